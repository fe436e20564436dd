// Editing with mouse and keyboard in the real program, checked in the file
// that Ctrl+S writes: a dragged node, a text typed in place, a node deleted
// from the context menu; Enter, Tab, Shift+Enter and Escape in the inline
// editor; Escape in the middle of a drag or a rubber band.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/ui/ui_colors.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

constexpr Rgba PLUM = parse_hex_color("#7b2d8e");
constexpr Rgba JADE = parse_hex_color("#1b8f6a");
constexpr Rgba RUST = parse_hex_color("#c4501b");

class EditingWindowTest : public Session {
protected:
    // Three coloured nodes: plum top left, rust top right, jade bottom right
    // (its text "Keep"); the file is opened from the command line.
    void begin() override {
        Doc doc;
        Style style = default_style();
        style.fill = PLUM;
        plum_id_ = add_node(doc, Shape::Rect, 0.0f, 0.0f, "", style);
        style.fill = RUST;
        rust_id_ = add_node(doc, Shape::Rect, 600.0f, 0.0f, "", style);
        style.fill = JADE;
        style.text = WHITE;
        jade_id_ = add_node(doc, Shape::Rect, 600.0f, 300.0f, "Keep", style);
        original_ = doc;
        file_ = write_doc(doc);
        start({file_.string()});
        ASSERT_FALSE(HasFatalFailure());
        before_ = shot("before");
        plum_ = find_on_canvas(before_, PLUM);
        rust_ = find_on_canvas(before_, RUST);
        jade_ = find_on_canvas(before_, JADE);
        ASSERT_GT(plum_.count, 100);
        ASSERT_GT(rust_.count, 100);
        ASSERT_GT(jade_.count, 100);
        // Screen points per document unit, from the nodes' 600-unit spacing.
        zoom_ = static_cast<float>(rust_.cx() - plum_.cx()) / 600.0f;
        ASSERT_GT(zoom_, 0.2f);
    }

    // Right-clicks the point and picks the menu's last item (Delete).
    void delete_from_menu(int x, int y) {
        xdo(click(x, y, 3));
        const MenuRows menu = menu_rows(shot("menu"), x, y);
        ASSERT_GT(menu.bottom - menu.top, 150) << "no menu below the pointer";
        xdo(click(x + 100, menu.bottom - 20));
    }

    const Node* saved(const Doc& doc, Id id) const {
        for (const Node& n : doc.nodes)
            if (n.id == id) return &n;
        return nullptr;
    }

    fs::path file_;
    Doc original_;
    Id plum_id_ = 0, rust_id_ = 0, jade_id_ = 0;
    Screenshot before_;
    Box plum_, rust_, jade_;
    float zoom_ = 1.0f;
};

TEST_F(EditingWindowTest, ADragATextTypedInPlaceAndADeleteFromTheMenuAreSaved) {
    const Node& plum_before = original_.nodes[0];
    // Drag the plum node 80 × 60 points.
    xdo(drag(plum_.cx(), plum_.cy(), plum_.cx() + 80, plum_.cy() + 60));
    // A new node on empty canvas between plum and jade, its text typed and
    // finished with Enter.
    const int ex = plum_.cx(), ey = jade_.y1 + 40;
    xdo(double_click(ex, ey));
    // xdotool types ü and ß through a spare key that it maps for the moment
    // of the press; a program reading the key after the mapping is undone
    // gets no character. The long delay keeps the mapping while a loaded
    // machine catches up.
    xdo("type --delay 600 'Grüße'");
    keys("Return");
    // A second one, finished by a click on empty canvas.
    xdo(double_click(rust_.cx(), jade_.y1 + 40));
    xdo("type --delay 80 'Hallo'");
    xdo(click((ex + rust_.cx()) / 2, rust_.y1 + 60));
    // The rust node goes through the context menu.
    delete_from_menu(rust_.cx(), rust_.cy());
    ASSERT_FALSE(HasFatalFailure());
    const Screenshot edited = shot("edited");
    EXPECT_LT(find_on_canvas(edited, RUST).count, 10) << "the rust node is still painted";

    const Doc doc = save_and_read(file_, [&](const Doc& d) {
        return d.nodes.size() == 4 && node_with_text(d, "Grüße") && node_with_text(d, "Hallo");
    });
    ASSERT_EQ(doc.nodes.size(), 4u);
    const Node* plum = saved(doc, plum_id_);
    ASSERT_NE(plum, nullptr);
    // Snapping puts the corner on the 10-unit grid.
    EXPECT_NEAR(plum->x - plum_before.x, 80.0f / zoom_, 10.0f / zoom_ + 10.0f);
    EXPECT_NEAR(plum->y - plum_before.y, 60.0f / zoom_, 10.0f / zoom_ + 10.0f);
    EXPECT_EQ(std::fmod(plum->x, 10.0f), 0.0f);
    EXPECT_EQ(saved(doc, rust_id_), nullptr);
    const Node* jade = saved(doc, jade_id_);
    ASSERT_NE(jade, nullptr);
    EXPECT_EQ(jade->x, original_.nodes[2].x);
    EXPECT_EQ(jade->text, "Keep");
    const Node* typed = node_with_text(doc, "Grüße");
    ASSERT_NE(typed, nullptr);
    // Placed where it was double-clicked.
    const float doc_x = (static_cast<float>(ex) - static_cast<float>(plum_.cx())) / zoom_ + plum_before.x + plum_before.w / 2;
    EXPECT_NEAR(typed->x + typed->w / 2, doc_x, typed->w / 2 + 10.0f);
    EXPECT_EQ(program_->title(), "plan \u2013 Corvanelle");
}

TEST_F(EditingWindowTest, EnterFinishesTabAddsAChildAndShiftEnterBreaksTheLine) {
    // Double-click an existing node: its whole text is selected, typing replaces it.
    xdo(double_click(jade_.cx(), jade_.cy()));
    xdo("type --delay 80 'One'");
    xdo(std::getenv("SLOW_SHIFT") ? "keydown shift sleep 0.2 key Return sleep 0.2 keyup shift" : "key shift+Return");
    xdo("type --delay 80 'Two'");
    // Tab ends the edit and adds a connected child, whose text is edited next.
    keys("Tab");
    xdo("type --delay 80 'Child'");
    keys("Return");
    const Doc doc = save_and_read(file_, [&](const Doc& d) { return node_with_text(d, "Child") != nullptr; });
    const Node* parent = saved(doc, jade_id_);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->text, "One\nTwo");
    const Node* child = node_with_text(doc, "Child");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(doc.edges.size(), 1u);
    EXPECT_EQ(doc.edges[0].from, jade_id_);
    EXPECT_EQ(doc.edges[0].to, child->id);
    EXPECT_EQ(doc.nodes.size(), 4u);

    // Enter ended the edit: Delete acts on the diagram, not in the text.
    keys("Delete");
    const Doc after = save_and_read(file_, [&](const Doc& d) { return d.nodes.size() == 3; });
    EXPECT_EQ(node_with_text(after, "Child"), nullptr);
    EXPECT_TRUE(after.edges.empty());
}

TEST_F(EditingWindowTest, EscapeCancelsAnInlineEditWithoutAnUndoStep) {
    // One undo step first: the jade node moves 10 to the right.
    xdo(click(jade_.cx(), jade_.cy()));
    keys("shift+Right");
    const float moved_x = original_.nodes[2].x + 10.0f;
    ASSERT_TRUE(save_and_read(file_, [&](const Doc& d) { return d.nodes[2].x == moved_x; }).nodes.size() == 3u);

    xdo(double_click(jade_.cx(), jade_.cy()));
    xdo("type --delay 80 'Gone'");
    shot("typing");
    keys("Escape");
    shot("cancelled");
    Doc doc = save_and_read(file_, [&](const Doc&) { return true; });
    ASSERT_EQ(doc.nodes.size(), 3u);
    EXPECT_EQ(doc.nodes[2].text, "Keep");
    EXPECT_EQ(doc.nodes[2].x, moved_x);
    // The cancelled edit left no step: Ctrl+Z undoes the move.
    keys("ctrl+z");
    doc = save_and_read(file_, [&](const Doc& d) { return d.nodes[2].x == original_.nodes[2].x; });
    ASSERT_EQ(doc.nodes.size(), 3u);
    EXPECT_EQ(doc.nodes[2].x, original_.nodes[2].x);
    EXPECT_EQ(doc.nodes[2].text, "Keep");
}

TEST_F(EditingWindowTest, EscapeInTheMiddleOfAGestureEndsIt) {
    // A move: Escape stops the node where it is; the rest of the motion does nothing.
    xdo(press_and_move(plum_.cx(), plum_.cy(), plum_.cx() + 60, plum_.cy()) + "sleep 0.2 key Escape sleep 0.2 " +
        at(plum_.cx() + 200, plum_.cy() + 150) + at(plum_.cx() + 240, plum_.cy() + 160) + "sleep 0.2 mouseup 1");
    const Screenshot after_move = shot("after-move");
    const Box plum = find_on_canvas(after_move, PLUM);
    EXPECT_NEAR(plum.cx() - plum_.cx(), 60, 14) << "the node followed the pointer after Escape";
    EXPECT_NEAR(plum.cy(), plum_.cy(), 14);

    // A rubber band around the jade node: Escape drops it, so the release
    // selects nothing and Delete removes nothing.
    const int x0 = jade_.x0 - 30, y0 = jade_.y0 - 30;
    xdo(press_and_move(x0, y0, jade_.x1 + 30, jade_.y1 + 30) + "sleep 0.2 key Escape sleep 0.2 " +
        at(jade_.x1 + 40, jade_.y1 + 40) + "sleep 0.2 mouseup 1");
    keys("Delete");
    EXPECT_GT(find_on_canvas(shot("after-band"), JADE).count, 100) << "the band selected the node";
    const Doc doc = save_and_read(file_, [&](const Doc&) { return true; });
    ASSERT_EQ(doc.nodes.size(), 3u);
    const Node* plum_saved = saved(doc, plum_id_);
    ASSERT_NE(plum_saved, nullptr);
    EXPECT_NEAR(plum_saved->x - original_.nodes[0].x, 60.0f / zoom_, 10.0f / zoom_ + 10.0f);
    EXPECT_NEAR(plum_saved->y, original_.nodes[0].y, 5.0f);
}

}  // namespace
}  // namespace corv
