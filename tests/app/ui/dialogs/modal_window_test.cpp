// Every dialog as the whole window meets it: a backdrop over all of the
// window that nothing under it sees the pointer through, the dialog's own
// width, the keys that answer it and nothing else, and the new-diagram
// dialog's button row.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "app/ui/dialogs/import_dialog.h"
#include "app/ui/dialogs/modal_layer.h"
#include "app/ui/dialogs/new_diagram_window.h"
#include "app/ui/dialogs/small_dialogs.h"
#include "app/ui/dialogs/export_dialog.h"
#include "app/ui/panels/control_log.h"
#include "import/table_import.h"
#include "templates/template.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/window_frames.h"

namespace corv {
namespace {

using dialog_test::press;
using dialog_test::tap;
using testing::HeadlessUi;
using testing::WindowFrames;

// Stands for no upper bound: far wider than either display used below, so the upper width check
// always passes for a dialog that may grow with its contents.
constexpr float UNLIMITED = 1e9f;

// The name is used twice: as it stands to find the dialog, and with "##backdrop" appended to find
// the backdrop behind it. Opening a case only sets state in AppState, so the windows exist only
// after further frames are drawn.
struct DialogCase {
    const char* name;  // the dialog window's id
    std::function<void(AppState&)> open;
    // Compared with the width of ImGui's content region, so window padding does not count. Equal
    // bounds pin an exact width.
    float min_width, max_width;  // of the contents
};

// The second line is wider than the error box may be. Its case sets both bounds to
// ERROR_MIN_WIDTH, so the text has to wrap instead of widening the dialog, while the short
// "Broken" may use any width from the minimum up.
const std::string LONG_ERROR =
    "The file could not be opened:\nThe reader stopped at a character it did not expect, far into a line that goes "
    "on and on well past the width of the box";

std::vector<DialogCase> dialogs() {
    // Two entries share the id "##error_dialog", so a failure trace by name alone does not tell
    // the short error from the long one. For the export dialog it is the assignment that opens it,
    // although the value assigned is false.
    return {
        {"##new_diagram_dialog",
         [](AppState& app) {
             const TemplateRequest org = template_defaults(DiagramKind::Org);
             app.new_dialog = NewDiagramDialog{build_template(org), org};
         },
         NEW_DIAGRAM_WIDTH, NEW_DIAGRAM_WIDTH},
        {"##import_dialog",
         [](AppState& app) { start_table_import(app, ClipboardTable{"Name\tChef\nAnna\t\nBen\tAnna"}); },
         IMPORT_DIALOG_WIDTH, IMPORT_DIALOG_WIDTH},
        {"##export_dialog", [](AppState& app) { app.export_dialog = false; }, EXPORT_DIALOG_MIN_WIDTH, UNLIMITED},
        {"##unsaved_changes_dialog", [](AppState& app) { app.pending = FileCommand{file_command::Quit{}}; },
         UNSAVED_MIN_WIDTH, UNLIMITED},
        {"##error_dialog", [](AppState& app) { app.error = "Broken"; }, ERROR_MIN_WIDTH, UNLIMITED},
        {"##error_dialog", [](AppState& app) { app.error = LONG_ERROR; }, ERROR_MIN_WIDTH, ERROR_MIN_WIDTH},
        {"##about_dialog", [](AppState& app) { app.about_open = true; }, ABOUT_WIDTH, ABOUT_WIDTH},
    };
}

// What a click that reached the window under a dialog could have changed.
struct Seen {
    Doc doc;
    std::vector<Id> selection;
    std::optional<Id> selected_edge;
    // Only the number of steps is kept; the copied document shows whether the contents changed.
    std::size_t undo = 0, redo = 0;
    bool modified = false, start_page = false;
    Settings settings;
    float zoom = 0.0f;
    Vec2 pan;
    // The defaulted comparison covers each member, so a field added here takes part in it without
    // further code.
    bool operator==(const Seen&) const = default;
};

// The values are matched to the members of Seen by position, so both lists must keep the same
// order.
Seen seen(const AppState& app) {
    return {app.doc,      app.selection,  app.selected_edge, app.undo.size(), app.redo.size(),
            app.modified, app.start_page, app.settings,      app.view.zoom,   app.view.pan};
}

class ModalWindow : public ::testing::Test {
protected:
    // Tests that loop over the dialogs call reset() again for each case, so that an open dialog or
    // a changed setting does not leak into the next one.
    void SetUp() override { reset(); }
    // A flowchart of two nodes on the canvas, the first one selected.
    void reset() {
        app = AppState{};
        a = testing::selected_pair_on_canvas(app);
    }
    static ImGuiWindow* window(const std::string& name) { return HeadlessUi::drawn_window(name.c_str()); }
    // Reads ImGui's internal state, so a context must be current. The dialogs do not count as
    // popups here: this is expected to be false even while one is open.
    static bool any_popup_open() { return GImGui->OpenPopupStack.Size > 0; }

    app_test::LangScope english{1};
    dialog_test::FileDialogsScope file_dialogs;
    command_test::ClipboardScope clipboard;
    AppState app;
    Id a = 0;
};

TEST_F(ModalWindow, EveryDialogHasABackdropOverTheWholeWindowAndItsOwnWidth) {
    for (const ImVec2 display : {ImVec2(1360.0f, 840.0f), ImVec2(1920.0f, 1080.0f)}) {
        for (const DialogCase& d : dialogs()) {
            SCOPED_TRACE(::testing::Message() << d.name << " in " << display.x << " x " << display.y);
            HeadlessUi ui(display);
            reset();
            WindowFrames frames(ui, app);
            frames.frame();
            d.open(app);
            // An auto-sized ImGui window takes its size from contents measured in an earlier
            // frame, so width and centring are read only after a few frames.
            for (int i = 0; i < 3; ++i) frames.frame();
            ImGuiWindow* backdrop = window(std::string(d.name) + "##backdrop");
            ImGuiWindow* dialog = window(d.name);
            ASSERT_NE(backdrop, nullptr);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(backdrop->Pos.x, 0.0f);
            EXPECT_EQ(backdrop->Pos.y, 0.0f);
            EXPECT_EQ(backdrop->Size.x, display.x);
            EXPECT_EQ(backdrop->Size.y, display.y);
            // The first vertex in the draw list belongs to the first shape drawn, here the
            // backdrop's fill.
            EXPECT_EQ(backdrop->DrawList->VtxBuffer[0].col, BACKDROP_COLOUR);
            const float content = dialog->ContentRegionRect.GetWidth();
            EXPECT_GE(content, d.min_width);
            EXPECT_LE(content, d.max_width);
            // Centred in the window.
            EXPECT_NEAR(dialog->Pos.x + dialog->Size.x * 0.5f, display.x * 0.5f, 1.0f);
        }
    }
}

// The controls in the window's corners: the menu button, the properties
// toggle, the status line and zoom in.
std::vector<ImVec2> corners(ImVec2 display) {
    // Callers rely on this order by index. For 1600 x 900 the points are (27, 21), (1574, 21),
    // (20, 881) and (1576, 881).
    return {ImVec2(27.0f, 21.0f), ImVec2(display.x - 26.0f, 21.0f), ImVec2(20.0f, display.y - 19.0f),
            ImVec2(display.x - 24.0f, display.y - 19.0f)};
}

// Counterpart to the next test: it shows that clicks at these points do act when no dialog is
// open. Without it, a moved button would let the backdrop test pass on empty space.
TEST_F(ModalWindow, TheCornersHoldControlsWithoutADialog) {
    const ImVec2 display(1600.0f, 900.0f);
    HeadlessUi ui(display);
    WindowFrames frames(ui, app);
    frames.frame();
    frames.frame();
    const std::vector<ImVec2> at = corners(display);
    frames.click(at[0]);
    EXPECT_TRUE(any_popup_open()) << "the menu opened";
    // The menu has to be closed again before the other corners are tried, since an open popup
    // would get in the way of the next click.
    frames.click(at[0]);
    EXPECT_FALSE(any_popup_open());
    frames.click(at[1]);
    EXPECT_FALSE(app.settings.show_props);
    const float zoom = app.view.zoom;
    frames.click(at[3]);
    EXPECT_GT(app.view.zoom, zoom);
}

TEST_F(ModalWindow, NothingUnderTheBackdropTakesThePointer) {
    const ImVec2 display(1600.0f, 900.0f);
    for (const DialogCase& d : dialogs()) {
        SCOPED_TRACE(d.name);
        HeadlessUi ui(display);
        reset();
        WindowFrames frames(ui, app);
        frames.frame();
        frames.frame();
        d.open(app);
        for (int i = 0; i < 3; ++i) frames.frame();
        // Taken once the dialog is open and settled, so that changes made by opening it are not
        // blamed on the clicks.
        const Seen before = seen(app);
        ImGuiWindow* dialog = window(d.name);
        ASSERT_NE(dialog, nullptr);
        const ImRect box = dialog->Rect();
        const std::string backdrop = std::string(d.name) + "##backdrop";

        // Wherever the pointer is outside the dialog, it is over the backdrop and over no control.
        for (float y = 2.0f; y < display.y; y += 44.0f) {
            // On 1600 x 900 the grid runs over x = 2, 62, ... 1562 and y = 2, 46, ... 882: 27 by
            // 21 points, less those inside the dialog.
            for (float x = 2.0f; x < display.x; x += 60.0f) {
                if (box.Contains(ImVec2(x, y))) continue;
                frames.pointer(ImVec2(x, y));
                ASSERT_NE(GImGui->HoveredWindow, nullptr);
                EXPECT_EQ(GImGui->HoveredWindow->Name, backdrop) << "at " << x << ", " << y;
                // An id of 0 means that ImGui has no hovered item.
                EXPECT_EQ(GImGui->HoveredId, 0u) << "at " << x << ", " << y;
            }
        }
        // Left and right clicks on the controls in the corners.
        for (const ImVec2 corner : corners(display)) {
            SCOPED_TRACE(::testing::Message() << "click at " << corner.x << ", " << corner.y);
            frames.click(corner);
            frames.click(corner, true);
            EXPECT_TRUE(seen(app) == before);
            EXPECT_FALSE(any_popup_open());
            // Looked up afresh, as the earlier pointer would not tell whether the dialog is still
            // drawn.
            EXPECT_NE(window(d.name), nullptr) << "the dialog stays open";
        }
    }
}

TEST_F(ModalWindow, TheEscapeThatClosesADialogActsOnNothingElse) {
    for (const DialogCase& d : dialogs()) {
        SCOPED_TRACE(d.name);
        HeadlessUi ui;
        reset();
        WindowFrames frames(ui, app);
        frames.frame();
        d.open(app);
        frames.frame();
        // While it is open no canvas key nor shortcut acts.
        frames.frame({press(GLFW_KEY_A, GLFW_MOD_CONTROL)});
        frames.frame(tap(GLFW_KEY_DELETE));
        frames.frame(tap(GLFW_KEY_BACKSPACE));
        // Select-all would have put both nodes here, and either delete key would have emptied the
        // selection and left one node in the document.
        EXPECT_EQ(app.selection, std::vector<Id>{a});
        EXPECT_EQ(app.doc.nodes.size(), 2u);
        EXPECT_TRUE(app.undo.empty());
        frames.frame(tap(GLFW_KEY_ESCAPE));
        EXPECT_FALSE(dialog_open(app)) << "Escape closes it";
        EXPECT_EQ(app.selection, std::vector<Id>{a}) << "and does not also clear the selection";
        // The next Escape is the canvas's again.
        frames.frame();
        frames.frame(tap(GLFW_KEY_ESCAPE));
        // Shows that Escape does clear the selection when no dialog is open, which gives the check
        // after the first Escape its meaning.
        EXPECT_TRUE(app.selection.empty());
    }
}

TEST_F(ModalWindow, NewDiagramButtonsReadCreateCancelThenTheHint) {
    for (const std::uint8_t lang : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(lang));
        // Lies over the fixture's English for this pass; 0 is German and 1 English, as the
        // captions below expect.
        app_test::LangScope language(lang);
        HeadlessUi ui;
        WindowFrames frames(ui, app);
        const TemplateRequest flow = template_defaults(DiagramKind::Flow);
        app.new_dialog = NewDiagramDialog{build_template(flow), flow};
        frames.frame();
        frames.frame();
        ControlLog log;
        {
            // The first two frames let the layout settle; only the third is drawn under this
            // scope, and the log is read after the block has ended.
            const ControlLogScope scope(log);
            frames.frame();
        }
        const LoggedControl* create = log.find("new_diagram.create");
        const LoggedControl* cancel = log.find("new_diagram.cancel");
        const LoggedControl* hint = log.find("new_diagram.hint");
        // The pointers are dereferenced below, so a control missing from the log has to stop the
        // test here.
        ASSERT_TRUE(create && cancel && hint);
        EXPECT_EQ(create->caption, lang ? "Create" : "Erstellen");
        EXPECT_EQ(cancel->caption, lang ? "Cancel" : "Abbrechen");
        EXPECT_TRUE(hint->caption.starts_with(lang ? "Extend later:" : "Sp\u00e4ter erweitern:"));
        const ImGuiWindow* dialog = window("##new_diagram_dialog");
        ASSERT_NE(dialog, nullptr);
        // From the left edge of the contents: Create, Cancel, the hint, all inside.
        EXPECT_EQ(create->min.x, dialog->ContentRegionRect.Min.x);
        EXPECT_LT(create->max.x, cancel->min.x);
        EXPECT_LT(cancel->max.x, hint->min.x);
        EXPECT_LE(hint->max.x, dialog->ContentRegionRect.Max.x);
        // One row, centred on the buttons.
        EXPECT_EQ(create->min.y, cancel->min.y);
        EXPECT_GE(create->max.y - create->min.y, 30.0f);
        EXPECT_GE(cancel->max.y - cancel->min.y, 30.0f);
        // Centres are compared, not top edges, because the hint need not be as tall as the
        // buttons.
        EXPECT_NEAR(hint->centre().y, create->centre().y, 1.0f);
    }
}

}  // namespace
}  // namespace corv
