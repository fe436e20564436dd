// The dialog host: the stack of dialogs, which one reads Enter and Escape,
// the answers carried out in the same frame, and the new-diagram dialog.

#include "app/ui/dialogs/modal_dialogs.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "app/frame_ui.h"
#include "app/open_save.h"
#include "app/ui/dialogs/new_diagram_window.h"
#include "templates/template.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/headless_ui.h"

namespace corv {
namespace {

using command_test::node;
using dialog_test::FileDialogsScope;
using dialog_test::tap;
using testing::HeadlessUi;

// Fixture that runs the dialog host on one AppState. A test opens dialogs by filling fields of
// `app`, sends keys through frame(), and reads the answers from the same fields afterwards.
class ModalHost : public ::testing::Test {
protected:
    // Events hold for a single frame. They are cleared afterwards so that a key is not read again
    // by the next one.
    void frame(std::vector<RawEvent> events = {}) {
        app.frame_events = std::move(events);
        ui.frame([&] { show_modal_dialogs(app); });
        app.frame_events.clear();
    }
    // Place of a window in ImGui's list, which runs from back to front: the smaller index lies
    // beneath. Gives -1 when no window has that name.
    static int display_index(const char* name) {
        ImGuiWindow* w = ImGui::FindWindowByName(name);
        const ImVector<ImGuiWindow*>& all = GImGui->Windows;
        for (int i = 0; i < all.Size; ++i) {
            if (all[i] == w) return i;
        }
        return -1;
    }

    app_test::LangScope english{1};
    FileDialogsScope dialogs;
    HeadlessUi ui;
    AppState app;
};

TEST_F(ModalHost, OnlyTheTopmostDialogReadsEnterAndEscape) {
    for (const int key : {GLFW_KEY_ENTER, GLFW_KEY_KP_ENTER, GLFW_KEY_ESCAPE}) {
        SCOPED_TRACE(key);
        // The error box over the import dialog and over the prompt.
        app.import_dialog = ImportState{};
        // Three dialogs are open at once: the prompt for the pending quit, the import dialog, and
        // the error box on top. Whichever key is sent, only the error box may react.
        app.pending = FileCommand{file_command::Quit{}};
        app.error = "Something failed";
        frame(tap(key));
        EXPECT_FALSE(app.error) << "the error box closes";
        EXPECT_TRUE(app.import_dialog) << "the import dialog beneath stays";
        ASSERT_TRUE(app.pending) << "the prompt beneath is not answered";
        EXPECT_FALSE(app.quit_confirmed);
        app.pending.reset();
    }
}

TEST_F(ModalHost, EachDialogLiesOverTheOnesBeforeIt) {
    // The dialog holds the preview document together with the request it was built from; the two
    // have to match.
    app.new_dialog = NewDiagramDialog{build_template(template_defaults(DiagramKind::Flow)),
                                      template_defaults(DiagramKind::Flow)};
    app.error = "Broken";
    app.about_open = true;
    frame();
    frame();
    const int new_backdrop = display_index("##new_diagram_dialog##backdrop");
    const int new_window = display_index("##new_diagram_dialog");
    const int error_backdrop = display_index("##error_dialog##backdrop");
    const int error_window = display_index("##error_dialog");
    const int about_backdrop = display_index("##about_dialog##backdrop");
    // An absent window has index -1 and would pass a "less than" check. With the first index at
    // least 0 and each later one greater, this line proves that all five windows exist.
    ASSERT_GE(new_backdrop, 0);
    EXPECT_LT(new_backdrop, new_window);
    EXPECT_LT(new_window, error_backdrop);
    EXPECT_LT(error_backdrop, error_window);
    EXPECT_LT(error_window, about_backdrop);
    // Enter reaches only the about box, which Enter does not close.
    frame(tap(GLFW_KEY_ENTER));
    EXPECT_TRUE(app.about_open);
    EXPECT_TRUE(app.error);
    EXPECT_TRUE(app.new_dialog);
    // Escape would close the error box as well, so its staying open shows that one key press
    // closes a single dialog.
    frame(tap(GLFW_KEY_ESCAPE));
    EXPECT_FALSE(app.about_open);
    EXPECT_TRUE(app.error);
}

TEST_F(ModalHost, ABackdropSwallowsClicksAndWindowsThatAppearLaterStayBeneath) {
    app.error = "Broken";
    // The box is drawn before the panels exist. ImGui by default puts a newly created window in
    // front, so the panels would cover the box unless the host keeps it on top.
    frame();
    // The regions appear after the dialog: the canvas view with its panels.
    app.start_page = false;
    // frame_ui draws the regions and the dialogs together, whereas the fixture's frame() runs the
    // dialog host alone.
    ui.frame([&] { frame_ui(app); });
    ui.frame([&] { frame_ui(app); });
    EXPECT_LT(display_index("##left_panel"), display_index("##error_dialog##backdrop"));
    EXPECT_LT(display_index("##central"), display_index("##error_dialog##backdrop"));
    // A click far from the box lands on the backdrop and answers nothing.
    for (const bool down : {true, false}) {
        // Button down in the first pass and up in the second, which makes a full click.
        HeadlessUi::set_mouse(ImVec2(20.0f, 400.0f), down);
        ui.frame([&] { frame_ui(app); });
    }
    ASSERT_NE(GImGui->HoveredWindow, nullptr);
    EXPECT_STREQ(GImGui->HoveredWindow->Name, "##error_dialog##backdrop");
    EXPECT_TRUE(app.error);
}

TEST_F(ModalHost, PromptAnswersByKey) {
    app_test::ScratchDir dir("corvanelle-modal-host");
    // What one frame's keys should lead to: `answered` means the prompt is gone, `quits` that the
    // quit goes ahead. Quitting here goes through Save, so `quits` also says whether the file
    // exists afterwards.
    struct Case {
        std::vector<RawEvent> keys;
        bool answered;
        bool quits;
    };
    // Enter and Escape arrive in the same frame, Enter first, so the order of arrival must not
    // decide.
    std::vector<RawEvent> both = tap(GLFW_KEY_ENTER);
    both.push_back(dialog_test::press(GLFW_KEY_ESCAPE));
    const Case cases[] = {
        {tap(GLFW_KEY_ENTER), true, true},  // Save, then the quit
        {tap(GLFW_KEY_ESCAPE), true, false},
        {both, true, false},  // Escape wins
        {{}, false, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so no answer carries over. The fixture's frame() works on
        // `app` and cannot be used for it.
        AppState a;
        node(a.doc, 0, 0);
        a.modified = true;
        a.path = dir.path() / "plan.corv";
        // Clears away the file a previous case saved, or the existence check below would pass or
        // fail for the wrong reason. Removing a file that is not there is no error.
        std::filesystem::remove(*a.path);
        a.pending = FileCommand{file_command::Quit{}};
        a.frame_events = c.keys;
        ui.frame([&] { show_modal_dialogs(a); });
        EXPECT_EQ(!a.pending, c.answered);
        EXPECT_EQ(a.quit_confirmed, c.quits);
        EXPECT_EQ(std::filesystem::exists(*a.path), c.quits);
    }
}

TEST_F(ModalHost, AFailureOfAnAnswerShowsInTheSameFrameWithoutTakingItsKey) {
    node(app.doc, 0, 0);
    app.modified = true;
    app.pending = FileCommand{file_command::Quit{}};
    // The document has no path, so saving asks the file dialog, and the scripted answer lies in a
    // folder that does not exist. The write fails, which must stop the quit.
    dialogs.script().answer_save(std::filesystem::path("/no/such/folder/plan.corv"));
    frame(tap(GLFW_KEY_ENTER));
    // The prompt counts as answered although the save failed; the quit has to be asked for again.
    // The document stays marked as modified, since nothing was written.
    EXPECT_FALSE(app.pending);
    EXPECT_FALSE(app.quit_confirmed);
    ASSERT_TRUE(app.error) << "the Enter that answered the prompt leaves the error box open";
    EXPECT_NE(HeadlessUi::drawn_window("##error_dialog"), nullptr);
    EXPECT_TRUE(app.modified);
}

TEST_F(ModalHost, NewDiagramCreateAndCancel) {
    node(app.doc, 0, 0, "old");
    app.modified = true;
    const TemplateRequest org = template_defaults(DiagramKind::Org);
    app.new_dialog = NewDiagramDialog{build_template(org), org};
    frame();
    ASSERT_TRUE(app.new_dialog) << "stays open without an answer";
    frame(tap(GLFW_KEY_ENTER));
    EXPECT_FALSE(app.new_dialog);
    EXPECT_EQ(app.doc.kind, DiagramKind::Org);
    // A new diagram counts as unmodified and has no path, although the document before it had
    // unsaved changes. That one is not lost: it is the single entry in the undo list.
    EXPECT_FALSE(app.modified);
    EXPECT_FALSE(app.path);
    EXPECT_FALSE(app.start_page);
    ASSERT_EQ(app.undo.size(), 1u) << "the old document stays reachable";

    // Kept to show that Escape drops the preview and leaves the current document as it is.
    const Doc created = app.doc;
    app.new_dialog = NewDiagramDialog{build_template(org), org};
    frame(tap(GLFW_KEY_ESCAPE));
    EXPECT_FALSE(app.new_dialog);
    EXPECT_EQ(app.doc, created);
}

// Clicks a kind row: finds the first row by moving the pointer down the list.
TEST_F(ModalHost, ChoosingAKindRebuildsThePreviewInTheSameFrame) {
    const TemplateRequest flow = template_defaults(DiagramKind::Flow);
    app.new_dialog = NewDiagramDialog{build_template(flow), flow};
    frame();
    frame();
    ImGuiWindow* window = HeadlessUi::drawn_window("##new_diagram_dialog");
    ASSERT_NE(window, nullptr);
    // A column a little inside the left edge of the content, where the rows of kinds lie.
    const float x = window->Pos.x + window->WindowPadding.x + 40.0f;
    float first_row = -1.0f;
    // Moves the pointer down in steps of 2 pixels until ImGui reports a hovered item. That height
    // is at most a step below the top of the first row; if nothing is found it stays -1 and the
    // ASSERT stops the test.
    for (float y = window->Pos.y; y < window->Pos.y + 200.0f && first_row < 0.0f; y += 2.0f) {
        HeadlessUi::set_mouse(ImVec2(x, y), false);
        frame();
        if (GImGui->HoveredId != 0) first_row = y;
    }
    ASSERT_GE(first_row, 0.0f);
    // Row height plus the gap between rows. With a gap of 4 the step is 36, and the third row is
    // hit 2 * 36 + 10 = 82 pixels below the first; the extra 10 keeps the pointer well inside the
    // row. A change of row height or of the order of kinds has to be followed here.
    const float row_step = 32.0f + ImGui::GetStyle().ItemSpacing.y;
    const ImVec2 timeline(x, first_row + 2.0f * row_step + 10.0f);
    HeadlessUi::set_mouse(timeline, true);
    frame();
    HeadlessUi::set_mouse(timeline, false);
    frame();
    ASSERT_TRUE(app.new_dialog);
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Timeline);
    // Compared right after the frame of the release, so a preview rebuilt one frame late would
    // fail.
    EXPECT_EQ(app.new_dialog->preview, build_template(app.new_dialog->request));
}

TEST(NewDiagramRequest, ChoosingAKindKeepsTheThemeUnlessAMindMapIsInvolved) {
    TemplateRequest r = template_defaults(DiagramKind::Flow);
    r.theme = 3;
    // The 9 is a count that Org does not take over: switching gives 3, 2, 0.
    r.counts = {9, 2, 0};
    EXPECT_EQ(request_for_kind(r, DiagramKind::Flow), r) << "the current kind keeps every count";
    const TemplateRequest org = request_for_kind(r, DiagramKind::Org);
    EXPECT_EQ(org.theme, 3u);
    EXPECT_EQ(org.counts, (std::array<std::uint32_t, 3>{3, 2, 0}));
    EXPECT_EQ(request_for_kind(org, DiagramKind::Block).theme, 3u);
    // A mind map brings scheme 6 whatever was chosen before, and leaving it does not restore the
    // earlier 3 but gives the new kind's own scheme.
    const TemplateRequest mind = request_for_kind(org, DiagramKind::Mind);
    EXPECT_EQ(mind.theme, 6u);
    EXPECT_EQ(request_for_kind(mind, DiagramKind::Flow).theme, 0u) << "Flow's own theme after a mind map";
    TemplateRequest person = template_defaults(DiagramKind::Org);
    person.person_cards = true;
    person.dir = Dir::Right;
    // The detour through Flow loses the person cards and the direction: coming back to Org starts
    // from its defaults.
    const TemplateRequest back = request_for_kind(request_for_kind(person, DiagramKind::Flow), DiagramKind::Org);
    EXPECT_FALSE(back.person_cards);
    EXPECT_EQ(back.dir, Dir::Down);
}

TEST(NewDiagramRequest, TheElementCountLeavesOutDotsAndTheAxis) {
    TemplateRequest timeline = template_defaults(DiagramKind::Timeline);
    timeline.counts[0] = 4;
    const Doc doc = build_template(timeline);
    std::size_t labels = 0, others = 0;
    // The conditional picks the counter to raise: nodes with the normal role are labels, the rest
    // are the axis and the dots.
    for (const Node& n : doc.nodes) (n.role == Role::Normal ? labels : others) += 1;
    EXPECT_EQ(element_count(doc), labels);
    // Makes sure the timeline has such extra nodes at all; otherwise the comparison above would
    // prove nothing.
    EXPECT_GT(others, 0u);
    EXPECT_EQ(element_count(build_template(template_defaults(DiagramKind::Free))), 0u);
}

TEST(SmallDialogs, ThePromptNamesTheDocument) {
    app_test::LangScope english(1);
    AppState app;
    EXPECT_EQ(unsaved_changes_line(app), "Unsaved changes in \u201eUntitled\u201c");
    // The name in the prompt is the file name without folder and extension; without a path a
    // translated placeholder is used.
    app.path = std::filesystem::path("/x/Project plan.corv");
    EXPECT_EQ(unsaved_changes_line(app), "Unsaved changes in \u201eProject plan\u201c");
    app_test::LangScope german(0);
    EXPECT_EQ(unsaved_changes_line(AppState{}), "Ungespeicherte \u00c4nderungen in \u201eUnbenannt\u201c");
}

}  // namespace
}  // namespace corv

namespace corv {
namespace {

// A command-line file that cannot be read: the first frame shows why.
TEST(CommandLineFile, AnUnreadableFileShowsTheReadersTextInTheFirstFrame) {
    app_test::LangScope english(1);
    app_test::ScratchDir dir("corvanelle-command-line");
    // The JSON breaks off inside an object, so this file exists but cannot be parsed, while the
    // other path does not exist at all.
    const std::filesystem::path truncated = dir.write("cut.corv", "{\"version\": 1, \"doc\": {");
    for (const std::filesystem::path& file : {dir.path() / "missing.corv", truncated}) {
        SCOPED_TRACE(file.string());
        // A new UI and state for each file, so that the frame drawn below really is the first.
        HeadlessUi ui;
        AppState app;
        // Runs before any frame, so the failure has to wait in app.error until the first frame
        // draws the box.
        open_path(app, file);
        ui.frame([&] { frame_ui(app); });
        ASSERT_TRUE(app.error);
        EXPECT_TRUE(app.error->starts_with("The file could not be opened:\n"));
        // Longer than the fixed introduction, so the reader's own reason must follow it, whatever
        // its wording.
        EXPECT_GT(app.error->size(), std::string("The file could not be opened:\n").size()) << "the reader's text";
        EXPECT_NE(HeadlessUi::drawn_window("##error_dialog"), nullptr);
    }
}

}  // namespace
}  // namespace corv
