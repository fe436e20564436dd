/*
 * Drives the text field that edits node texts and connector labels in place, using simulated keys,
 * mouse and clipboard. Typed text lands in the document while the edit is still running, and
 * text_editor_view() exposes the caret, selection and row layout that the tests compare with it.
 * Caret positions are byte offsets into UTF-8 text, so one step can cover several bytes.
 */
#include "app/ui/canvas/inline_text_editor.h"

#include <gtest/gtest.h>

#include "app/text_edit_ops.h"
#include "app/ui/canvas/text_field_edit.h"
#include "app/ui/ui_colors.h"
#include "model/route_bounds.h"
#include "model/shape_geometry.h"
#include "model/text_measure.h"
#include "tests/app/ui/canvas/canvas_input.h"

namespace corv {
namespace {

using testing::CanvasInput;

class Editor : public CanvasInput {
protected:
    // Adds a node holding the text, selects it and starts an edit without an initial text, which
    // leaves the whole text selected. The pointer is then parked far from the node's corner at
    // (100, 100).
    Id editing(std::string text, float w = 140, float h = 64, Shape shape = Shape::Rect) {
        const Id id = add(shape, 100, 100, w, h, Role::Normal, std::move(text));
        app.selection = {id};
        start_text_edit(app, EditTarget::Node, id, std::nullopt);
        move({700, 550});
        return id;
    }
    command_test::ClipboardScope clipboard;
};

TEST(TextFieldEdit, MovesAndDeletesByCharacterOverUmlautsAndEmoji) {
    const std::string text = "Grüße 😀!";  // ü and ß take 2 bytes, the emoji 4
    std::vector<std::size_t> stops;
    // The stops are the byte offsets at which a character starts: ü covers 2 and 3, ß covers 4 and
    // 5, and the emoji covers 8 to 11.
    for (std::size_t p = 0; p < text.size(); p = next_char(text, p)) stops.push_back(p);
    EXPECT_EQ(stops, (std::vector<std::size_t>{0, 1, 2, 4, 6, 7, 8, 12}));
    for (std::size_t i = 1; i < stops.size(); ++i) EXPECT_EQ(prev_char(text, stops[i]), stops[i - 1]);
    // Byte 10 is inside the emoji, so it is rounded down to its first byte. Word steps stop at 7,
    // the end of the first word, and going back from the end at 8, behind the space.
    EXPECT_EQ(char_floor(text, 10), 8u);
    EXPECT_EQ(next_word(text, 0), 7u);
    EXPECT_EQ(prev_word(text, text.size()), 8u);

    std::string t = text;
    TextFieldEdit e;
    // Offset 12 is between the emoji and the exclamation mark, so one backward erase has to remove
    // four bytes.
    e.move_to(12, false);
    e.erase_back(t, false);
    EXPECT_EQ(t, "Grüße !");
    e.move_to(2, false);
    e.erase_forward(t, false);
    EXPECT_EQ(t, "Grße !");
    e.insert(t, "ü", true);
    e.insert(t, "ü", true);
    EXPECT_EQ(t, "Grüüße !");
    // Undo takes back both inserts but leaves the earlier deletion of ü in place.
    EXPECT_TRUE(e.undo(t));  // one step for the typed run
    EXPECT_EQ(t, "Grße !");
    EXPECT_TRUE(e.redo(t));
    EXPECT_EQ(t, "Grüüße !");
}

TEST_F(Editor, TypingGoesIntoTheDocumentAtOnceAndTheNodeGrows) {
    const Id id = editing("Alt");
    EXPECT_TRUE(text_editor_view().focused);
    EXPECT_EQ(text_editor_view().anchor, 0u);  // the whole text selected
    EXPECT_EQ(text_editor_view().cursor, 3u);
    type("N");  // replaces the selection
    EXPECT_EQ(node(id).text, "N");
    type("eu ü");
    EXPECT_EQ(node(id).text, "Neu ü");
    // The height is read before the long text is typed, since the node grows during the edit and
    // not at its end.
    const float h = node(id).h;
    type(" und noch viel mehr Text, der nicht in eine Zeile passt und umbricht");
    EXPECT_GT(node(id).h, h);
    EXPECT_TRUE(app.text_edit.running());
}

TEST_F(Editor, RowsAreWrappedAndCentredWhereThePainterPutsThem) {
    const Id id = editing("Ein langer Text, der umbricht");
    const Node& n = node(id);
    const Rect box = shape_text_box(n.shape, node_box(n));
    const TextEditorView v = text_editor_view();
    const std::vector<std::string> lines = wrap_text(n.text, n.style.font_size, false, box.width());
    // These are assertions because the loop below indexes the layout rows by line number.
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(v.layout.rows.size(), lines.size());
    const float l = 1.3f * n.style.font_size;
    // The block of rows is centred vertically. With 3 rows at font size 10, l is 13 and the first
    // row starts 19.5 above the centre of the box.
    EXPECT_FLOAT_EQ(v.layout.top, box.center().y - static_cast<float>(lines.size()) * l / 2.0f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FieldRow& r = v.layout.rows[i];
        EXPECT_EQ(n.text.substr(r.start, r.end - r.start), lines[i]);
        EXPECT_NEAR(r.pos.x + r.width / 2.0f, box.center().x, 0.01f);  // centred
    }
}

TEST_F(Editor, APersonsTextIsLeftAligned) {
    const Id id = editing("Name", 200, 64, Shape::Person);
    const Rect box = shape_text_box(Shape::Person, node_box(node(id)));
    EXPECT_FLOAT_EQ(text_editor_view().layout.rows[0].pos.x, box.min.x);
}

TEST_F(Editor, KeysMoveByCharacterAndShiftEnterBreaksTheLine) {
    const Id id = editing("Grüße 😀");
    key(GLFW_KEY_END);
    key(GLFW_KEY_LEFT);
    EXPECT_EQ(text_editor_view().cursor, 8u);  // before the emoji
    // The caret has gone from 12 to 8, 7 and then 6, which is between ß and e, so the Backspace
    // removes both bytes of ß.
    key(GLFW_KEY_LEFT);
    key(GLFW_KEY_LEFT);
    EXPECT_EQ(text_editor_view().cursor, 6u);  // before the space, after ß
    key(GLFW_KEY_BACKSPACE);
    EXPECT_EQ(node(id).text, "Grüe 😀");
    mods.shift = true;
    key(GLFW_KEY_ENTER);
    EXPECT_EQ(node(id).text, "Grü\ne 😀");
    EXPECT_EQ(text_editor_view().layout.rows.size(), 2u);
    key(GLFW_KEY_UP);
    EXPECT_EQ(text_editor_view().layout.rows[0].begin, 0u);
    // Shift has to be released first, because Shift+Enter would break the line again.
    mods.shift = false;
    // Enter, Tab and Escape belong to the edit commands, not to the field.
    for (int k : {GLFW_KEY_ENTER, GLFW_KEY_TAB, GLFW_KEY_ESCAPE}) key(k);
    EXPECT_EQ(node(id).text, "Grü\ne 😀");
    EXPECT_TRUE(app.text_edit.running());
    EXPECT_TRUE(text_editor_view().focused);
}

TEST_F(Editor, ALineBreakAtTheEndGivesTheCaretARowBelow) {
    editing("Zeile");
    key(GLFW_KEY_END);
    mods.shift = true;
    key(GLFW_KEY_ENTER);
    const TextEditorView v = text_editor_view();
    // The second row holds no characters, but it must exist for the caret behind the line break to
    // have a place.
    ASSERT_EQ(v.layout.rows.size(), 2u);
    EXPECT_EQ(v.layout.row_of(v.cursor), 1u);
    EXPECT_GT(v.layout.rows[1].slot_top, v.layout.rows[0].slot_top);
}

TEST_F(Editor, ClipboardGoesThroughThePlatformClipboard) {
    const Id id = editing("kopiert");
    // Ctrl stays down for copy, paste and undo. The whole text is still selected, so the copy
    // takes all of it and the paste replaces it.
    mods.ctrl = true;
    key(GLFW_KEY_C);
    EXPECT_EQ(clipboard.fake().content().text, "kopiert");
    clipboard.fake().copy_from_other_program("A\r\nB");
    key(GLFW_KEY_V);
    // The CR LF pair from the other program arrives as a single line feed.
    EXPECT_EQ(node(id).text, "A\nB");
    key(GLFW_KEY_Z);
    EXPECT_EQ(node(id).text, "kopiert");
}

TEST_F(Editor, FocusLostOnAPressFinishesTheEditOnceTheButtonIsUp) {
    other_windows = [] {  // a side panel with a button
        ImGui::SetNextWindowPos(ImVec2(600, 0));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        // NoFocusOnAppearing keeps the panel from taking the focus by merely showing up; only the
        // press on its button may do that.
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoFocusOnAppearing);
        ImGui::Button("Knopf", ImVec2(150, 50));
        ImGui::End();
    };
    frame();
    const Id id = editing("x");
    type("neu");
    mouse = Vec2{650, 20};
    buttons[0] = true;
    frame();  // the button takes the focus on the press
    EXPECT_FALSE(text_editor_view().focused);
    EXPECT_TRUE(app.text_edit.running());
    frame();  // still held: the edit waits
    EXPECT_TRUE(app.text_edit.running());
    buttons[0] = false;
    frame();
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(node(id).text, "neu");
    // The whole edit ends up as one undo step.
    EXPECT_EQ(app.undo.size(), 1u);
}

TEST_F(Editor, AClickIntoTheFieldPlacesTheCaretAndKeepsTheEdit) {
    editing("abcdef");
    const TextEditorView v = text_editor_view();
    const FieldRow& r = v.layout.rows[0];
    // One point into the first letter is nearer to its left edge, so the caret goes to 0 and the
    // initial selection collapses.
    click({r.pos.x + 1.0f, r.slot_top + 2.0f});
    EXPECT_TRUE(app.text_edit.running());
    EXPECT_EQ(text_editor_view().cursor, 0u);
    EXPECT_FALSE(text_editor_view().cursor != text_editor_view().anchor);
}

TEST_F(Editor, AVanishedNodeEndsTheEditWithoutWriting) {
    const Id id = editing("weg");
    const std::size_t steps = app.undo.size();
    // The edited node disappears from the document during the edit; the next input must end the
    // edit and add no undo step.
    app.doc.nodes.erase(app.doc.nodes.begin());
    type("x");
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.undo.size(), steps);
    (void)id;
}

TEST_F(Editor, AnEmptyLabelIsEditedInAWhiteBoxAsWideAsThePlaceholder) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 500, 100);
    const Id e = command_test::edge(app.doc, a, b);
    start_text_edit(app, EditTarget::Edge, e, std::nullopt);
    move({700, 550});
    const TextEditorView v = text_editor_view();
    ASSERT_EQ(v.background_box_fill, WHITE);
    // Only the width of this box is compared. The label is empty, so the placeholder text
    // determines it, with 40 added; the height is one row of 15.6 plus 4.
    const Rect label = edge_label_box("Beschriftung", 12.0f, {350, 125});
    EXPECT_FLOAT_EQ(v.background_box.width(), label.width() + 40.0f);
    EXPECT_NEAR(v.background_box.height(), 1.3f * 12.0f + 4.0f, 1e-3f);
    type("ja");
    EXPECT_EQ(app.doc.edges[0].label, "ja");
}

TEST_F(Editor, AnInitialTextPutsTheCaretAtItsEnd) {
    const Id id = add(Shape::Rect, 100, 100, 140, 64, Role::Normal, "alt");
    start_text_edit(app, EditTarget::Node, id, std::string("q"));
    move({700, 550});
    // Unlike an edit started without an initial text, nothing is selected here, so the next letter
    // is appended instead of replacing q.
    EXPECT_EQ(text_editor_view().cursor, 1u);
    EXPECT_EQ(text_editor_view().anchor, 1u);
    type("u");
    EXPECT_EQ(node(id).text, "qu");
}

}  // namespace
}  // namespace corv
