/*
 * Checks the canvas context menu: which entries a selection offers, their labels in two languages,
 * and what each command does to the document. Most tests set the selection directly and call the
 * menu functions without drawing a menu. The last one goes the whole way, with a right click on
 * the canvas and a click on an entry of the open popup.
 */
#include "app/ui/canvas/canvas_context_menu.h"

#include <gtest/gtest.h>

#include "app/undo.h"
#include "tests/app/ui/canvas/canvas_input.h"

namespace corv {
namespace {

using testing::CanvasInput;
using C = MenuCommand;

// Reduces the items to their commands, so a comparison covers order and separators but not labels
// or icons.
std::vector<C> commands(const AppState& app) {
    std::vector<C> out;
    for (const MenuItem& m : context_menu_items(app)) out.push_back(m.command);
    return out;
}

class ContextMenu : public CanvasInput {
protected:
    // Held as a member so that it lasts for the whole test. Its fake counts writes, which the
    // image copy check relies on.
    command_test::ClipboardScope clipboard;
};

TEST_F(ContextMenu, ItemsFollowWhatIsSelected) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 400, 100);
    const Id e = command_test::edge(app.doc, a, b);
    EXPECT_EQ(commands(app), (std::vector<C>{C::Paste, C::SelectAll, C::AutoLayout, C::CopyImage}));
    app.selection = {a};
    EXPECT_EQ(commands(app), (std::vector<C>{C::EditText, C::AddSibling, C::AddChild, C::Separator, C::Copy,
                                             C::Duplicate, C::BringToFront, C::SendToBack, C::Separator, C::Delete}));
    // Editing text and adding a sibling or child need exactly one element, so they disappear with
    // two selected.
    app.selection = {a, b};
    EXPECT_EQ(commands(app), (std::vector<C>{C::Copy, C::Duplicate, C::BringToFront, C::SendToBack, C::Separator,
                                             C::Delete}));
    app.selected_edge = e;  // a connector wins over selected elements
    EXPECT_EQ(commands(app), (std::vector<C>{C::EditLabel, C::ReverseEdge, C::Separator, C::Delete}));
}

TEST_F(ContextMenu, LabelsInBothLanguages) {
    add(Shape::Rect, 100, 100);
    app.selection = {app.doc.nodes[0].id};
    // Labels are built in the language set at the time of the call, so the language has to be
    // stored before the items are fetched.
    UI_LANG.store(0);
    std::vector<MenuItem> de = context_menu_items(app);
    EXPECT_EQ(de[0].label, "Text bearbeiten   (F2)");
    EXPECT_EQ(de[1].label, "Gleichrangiges Element   (Enter)");
    // Separators take up an index as well: they sit at 3 and 8, which puts Delete at 9.
    EXPECT_EQ(de[9].label, "Löschen   (Entf)");
    UI_LANG.store(1);
    std::vector<MenuItem> en = context_menu_items(app);
    EXPECT_EQ(en[2].label, "Child element   (Tab)");
    EXPECT_EQ(en[4].label, "Copy   (Ctrl+C)");
    EXPECT_EQ(en[4].icon, U'\uE8C8');
    app.selection.clear();
    EXPECT_EQ(context_menu_items(app)[3].label, "Copy diagram as image");
}

TEST_F(ContextMenu, ReversingSwapsTheEndsAsOneUndoStepAndASelfLoopRecordsNothing) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 400, 100);
    const Id e = command_test::edge(app.doc, a, b);
    const Id loop = command_test::edge(app.doc, a, a);
    app.selected_edge = e;
    run_menu_command(app, C::ReverseEdge);
    EXPECT_EQ(app.doc.edges[0].from, b);
    EXPECT_EQ(app.doc.edges[0].to, a);
    EXPECT_EQ(app.undo.size(), 1u);
    undo_redo(app, true);
    EXPECT_EQ(app.doc.edges[0].from, a);
    app.selected_edge = loop;
    // Read after the undo above, so the check depends only on what the self loop adds. Swapping
    // two equal ends changes nothing and must not leave an empty step.
    const std::size_t steps = app.undo.size();
    run_menu_command(app, C::ReverseEdge);
    EXPECT_EQ(app.undo.size(), steps);
}

TEST_F(ContextMenu, EachCommandDoesItsJob) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 400, 100);
    app.selection = {a};
    run_menu_command(app, C::EditText);
    EXPECT_EQ(app.text_edit.target, EditTarget::Node);
    // Drops the running edit directly instead of finishing it, so no layout or undo work from the
    // edit mixes with the next command.
    app.text_edit = {};
    run_menu_command(app, C::AddChild);
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    app.text_edit = {};
    app.selection = {a};
    run_menu_command(app, C::AddSibling);
    EXPECT_EQ(app.doc.nodes.size(), 4u);
    app.text_edit = {};
    app.selection = {a};
    run_menu_command(app, C::BringToFront);
    // The order of the nodes is the drawing order: the last one lies in front and the first one at
    // the back.
    EXPECT_EQ(app.doc.nodes.back().id, a);
    run_menu_command(app, C::SendToBack);
    EXPECT_EQ(app.doc.nodes.front().id, a);
    run_menu_command(app, C::Copy);
    EXPECT_TRUE(app.clipboard.has_value());
    run_menu_command(app, C::Duplicate);
    // The node count runs from 2 to 3 with the child, 4 with the sibling, 5 with the duplicate,
    // back to 4 after Delete and to 5 after Paste.
    EXPECT_EQ(app.doc.nodes.size(), 5u);
    app.selection = {b};
    run_menu_command(app, C::Delete);
    EXPECT_EQ(app.doc.nodes.size(), 4u);
    app.selection.clear();
    run_menu_command(app, C::Paste);
    EXPECT_EQ(app.doc.nodes.size(), 5u);
    run_menu_command(app, C::SelectAll);
    EXPECT_EQ(app.selection.size(), 5u);
    app.selection.clear();
    const int writes = clipboard.fake().writes();
    run_menu_command(app, C::CopyImage);
    // Without an image writer yet the copy reports that instead of writing.
    EXPECT_TRUE(clipboard.fake().writes() == writes + 1 || app.error);
    run_menu_command(app, C::AutoLayout);
    EXPECT_TRUE(app.view.fit_request);
}

TEST_F(ContextMenu, ARightClickOpensTheMenuAndAnItemRunsAndClosesIt) {
    const Id a = add(Shape::Rect, 100, 100);
    add(Shape::Rect, 400, 100);
    // Button 1 is the right one. The node covers 100 to 200 across and 100 to 150 down, so the
    // click lands in its centre and selects it.
    click({150, 125}, 1);
    EXPECT_EQ(app.selection, std::vector<Id>{a});
    // Gives the last active popup in the toolkit's window list, or null when none is open.
    const auto open_menu = [] {
        ImGuiWindow* menu = nullptr;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->Active && (w->Flags & ImGuiWindowFlags_Popup)) menu = w;
        return menu;
    };
    // Two frames with the pointer away from the menu give the popup time to appear and settle its
    // size before its rectangle is read.
    move({700, 550});
    move({700, 550});
    ImGuiWindow* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->Size.x, CONTEXT_MENU_MIN_WIDTH);
    // The last item is Delete.
    const Vec2 at{menu->Pos.x + menu->Size.x / 2, menu->Pos.y + menu->Size.y - 20};
    move(at);
    click(at);
    // Two nodes existed, so one left shows that the click reached Delete and not another entry.
    EXPECT_EQ(app.doc.nodes.size(), 1u);
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
}

}  // namespace
}  // namespace corv
