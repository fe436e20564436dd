#include "app/ui/dialogs/export_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/app/headless_ui.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;
using ::testing::ElementsAre;

// Slots in io.KeysDown. The fixture maps ImGui's Enter and Escape to them, so setting a slot
// counts as pressing that key.
constexpr int ENTER = 257, ESCAPE = 256;

class ExportDialog : public ::testing::Test {
protected:
    // Members are built before this body runs, so `ui` exists by the time ImGui::GetIO() is
    // called, which needs a current ImGui context.
    ExportDialog() {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_Enter] = ENTER;
        io.KeyMap[ImGuiKey_Escape] = ESCAPE;
        app.doc = sample_doc();
        // Opens the window. export_dialog is an optional bool: holding a value means open, and the
        // value itself is the "selected only" choice. EXPECT_TRUE(app.export_dialog) therefore
        // asks whether the window is open, even when the value is false.
        app.export_dialog = false;
        services.dialogs = &dialogs;
        services.show_file = [](const std::filesystem::path&) {};
        // Records the call before it reports copy_error, so failed copies are listed too. A
        // missing id list is stored as an empty one; the two cannot be told apart in `copies`.
        services.copy_image = [this](const Doc&, std::optional<std::span<const Id>> ids, float scale) -> Result<void> {
            copies.push_back({ids ? std::vector<Id>(ids->begin(), ids->end()) : std::vector<Id>{}, scale});
            if (copy_error) return Error{*copy_error};
            return {};
        };
        settle();
    }

    // An auto-sized window finds its size over a few frames after a change.
    void settle() {
        for (int i = 0; i < 3; ++i) frame();
    }

    // One frame of the window in a host window; `keys` are pressed in it.
    void frame(std::vector<int> keys = {}, bool topmost = true) {
        // Keys are down for exactly one frame. Releasing them afterwards lets the next frame see
        // them up, so a later press of the same key counts as a new one.
        ImGuiIO& io = ImGui::GetIO();
        for (int k : keys) io.KeysDown[k] = true;
        // The window adds its controls to this list. Without clearing, item() would find
        // rectangles and texts of an earlier frame first.
        items.clear();
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(50, 50));
            ImGui::Begin("export", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
            export_dialog_ui(app, topmost, services, &items);
            ImGui::End();
        });
        for (int k : keys) io.KeysDown[k] = false;
    }

    // The pointer leads into `items` and is dead after the next frame(), which clears the list.
    const ExportDialogItem* item(const std::string& name) const {
        for (const ExportDialogItem& i : items)
            if (i.name == name) return &i;
        return nullptr;
    }
    bool has(const std::string& name) const { return item(name) != nullptr; }
    // A missing control gives a visible marker, so a comparison fails with a readable message
    // instead of reading through a null pointer.
    std::string text(const std::string& name) const { return item(name) ? item(name)->text : "<absent>"; }

    // Press and release over the control, one frame each.
    void click(const std::string& name) {
        // ASSERT_NE leaves only click() when the control is missing; the calling test runs on.
        const ExportDialogItem* i = item(name);
        ASSERT_NE(i, nullptr) << name;
        // Worked out before the first frame below, because that frame invalidates `i`.
        const ImVec2 centre((i->min.x + i->max.x) / 2, (i->min.y + i->max.y) / 2);
        // One frame with the pointer over the control and the button up comes first, so that the
        // press lands on something already hovered.
        testing::HeadlessUi::set_mouse(centre, false);
        frame();
        testing::HeadlessUi::set_mouse(centre, true);
        frame();
        testing::HeadlessUi::set_mouse(centre, false);
        frame();
        // One more frame shows what the click changed everywhere in the window.
        testing::HeadlessUi::set_mouse(ImVec2(-100, -100), false);
        frame();
    }

    app_test::LangScope english{1};
    corv::testing::HeadlessUi ui;
    AppState app;
    ScriptedFileDialogs dialogs;
    ExportServices services;
    struct Copy {
        std::vector<Id> ids;
        float scale;
        bool operator==(const Copy&) const = default;
    };
    std::vector<Copy> copies;
    // Set by a test to make the next copies fail with this text; empty means they succeed.
    std::optional<std::string> copy_error;
    ExportDialogItems items;
    TempFolder dir;
};

TEST_F(ExportDialog, ShowsTheFormatsAndTheControlsOfTheCurrentOne) {
    EXPECT_EQ(text("heading"), "Export");
    std::vector<std::string> formats;
    // rfind with position 0 tests for a prefix. The texts are gathered in the order of drawing, so
    // the check below covers the order of the formats too.
    for (const ExportDialogItem& i : items)
        if (i.name.rfind("format:", 0) == 0) formats.push_back(i.text);
    EXPECT_THAT(formats, ElementsAre("PNG", "JPG", "WebP", "BMP", "TIFF", "SVG", "PDF", "draw.io"));
    EXPECT_EQ(text("description"), "Sharp image, optionally transparent \xE2\x80\x93 ideal for Office and web");
    EXPECT_EQ(text("scale:1"), "1\xC3\x97");
    EXPECT_TRUE(has("transparent"));
    EXPECT_TRUE(has("copy"));
    EXPECT_EQ(text("save"), "Save as \xE2\x80\xA6");
    EXPECT_EQ(text("cancel"), "Cancel");
    EXPECT_FALSE(has("selected_only"));  // nothing selected
    // The button row runs right to left: Save as … at the right edge.
    EXPECT_LT(item("cancel")->max.x, item("copy")->min.x);
    EXPECT_LT(item("copy")->max.x, item("save")->min.x);
    EXPECT_GE(item("format:PNG")->max.x - item("format:PNG")->min.x, 48.0f);
}

TEST_F(ExportDialog, SwitchingFormatsChangesWhatIsShown) {
    struct Case {
        const char* button;
        Format format;
        bool resolution, transparent, copy;
        const char* description;
    } cases[] = {
        {"format:JPG", Format::Jpg, true, false, true, "Compact image with white background"},
        {"format:SVG", Format::Svg, false, true, false,
         "Vector graphic \xE2\x80\x93 scales freely, editable in Illustrator, Inkscape, Office"},
        {"format:PDF", Format::Pdf, false, false, false, "Vector PDF in diagram size with embedded font"},
        {"format:draw.io", Format::Drawio, false, false, false, nullptr},
        {"format:TIFF", Format::Tiff, true, true, true, "For print and image editing"},
    };
    for (const Case& c : cases) {
        click(c.button);
        EXPECT_EQ(app.settings.export_format, c.format) << c.button;
        EXPECT_EQ(has("scale:2"), c.resolution) << c.button;
        EXPECT_EQ(has("transparent"), c.transparent) << c.button;
        EXPECT_EQ(has("copy"), c.copy) << c.button;
        // A null description marks a format whose text is not checked here.
        if (c.description) {
            EXPECT_EQ(text("description"), c.description);
        }
    }
    // TIFF was the last format clicked, so the German text expected below is its description. No
    // click is needed: the texts follow the language in the next frame.
    UI_LANG = 0;
    frame();
    EXPECT_EQ(text("description"), "F\xC3\xBCr Druck und Bildbearbeitung");
    EXPECT_EQ(text("save"), "Speichern unter \xE2\x80\xA6");
}

TEST_F(ExportDialog, SizeTextFollowsScaleAndSelection) {
    Doc d;
    // The nodes span 1100 by 200. The expected sizes add 48 to each side length before scaling:
    // (1100 + 48) * 2 = 2296 and (200 + 48) * 2 = 496. With node 1 alone the width is (300 + 48) *
    // 2 = 696, and at scale 3 the size is 348 * 3 = 1044 by 248 * 3 = 744.
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 300, 200));
    d.nodes.push_back(node(2, Shape::Rect, 1000, 0, 100, 50));
    app.doc = d;
    frame();
    EXPECT_EQ(text("size"), "2296 \xC3\x97 496 px");
    app.selection = {1};
    // The selection brings in a further control and changes the window's size, so its rectangle
    // must come to rest before the click.
    settle();
    click("selected_only");
    EXPECT_EQ(app.export_dialog, std::optional<bool>(true));
    EXPECT_EQ(text("size"), "696 \xC3\x97 496 px");
    click("scale:3");
    EXPECT_EQ(app.settings.export_scale, 3.0f);
    EXPECT_EQ(text("size"), "1044 \xC3\x97 744 px");
    // A stored scale that is no usable number is measured as 2.
    app.settings.export_scale = 0.0f;
    frame();
    EXPECT_EQ(text("size"), "696 \xC3\x97 496 px");
    // An empty document has no extent and gives an empty text rather than a size of the margin
    // alone.
    EXPECT_EQ(export_size_text(Doc{}, {}, false, 2.0f), "");
}

TEST_F(ExportDialog, EnterSavesOnlyWhenTopmostAndEscapeCloses) {
    dialogs.answer_save(dir / "a.png");
    // The save answer is already scripted, so an Enter wrongly taken here would show up as a
    // request and close the window.
    frame({ENTER}, false);
    EXPECT_TRUE(dialogs.save_requests().empty());
    EXPECT_TRUE(app.export_dialog);
    frame({ESCAPE}, false);
    EXPECT_TRUE(app.export_dialog);
    frame({ENTER});
    EXPECT_EQ(dialogs.save_requests().size(), 1u);
    EXPECT_FALSE(app.export_dialog);  // a name was chosen: the window closes
    EXPECT_TRUE(std::filesystem::exists(dir / "a.png"));
    EXPECT_EQ(app.status, "Exported: " + (dir / "a.png").string());
    // Opens the window again after the save closed it, so that Escape has something to close.
    app.export_dialog = false;
    frame({ESCAPE});
    EXPECT_FALSE(app.export_dialog);
}

TEST_F(ExportDialog, CancelledSaveDialogKeepsTheWindowOpen) {
    // No answer was scripted for the file dialog, which stands for the user cancelling it.
    click("save");
    EXPECT_EQ(dialogs.save_requests().size(), 1u);
    EXPECT_TRUE(app.export_dialog);
    click("cancel");
    EXPECT_FALSE(app.export_dialog);
}

TEST_F(ExportDialog, CopyIsOnWhiteAtTheChosenScaleAndFailuresAreErrors) {
    app.settings.export_transparent = true;
    app.selection = {3};
    // Opens the window with "selected only" already on, so the copy gets the id list {3}.
    app.export_dialog = true;
    settle();
    click("copy");
    EXPECT_EQ(copies, (std::vector<Copy>{{{3}, 2.0f}}));
    EXPECT_EQ(app.status, "Copied to the clipboard as image.");
    EXPECT_FALSE(app.export_dialog);

    // Opened again, this time for the whole document. The window is to close after a failed copy
    // too, with the service's text passed on unchanged as the error.
    app.export_dialog = false;
    copy_error = "The native clipboard is not accessible due to being held by another party.";
    settle();
    click("copy");
    EXPECT_EQ(app.error, copy_error);
    EXPECT_FALSE(app.export_dialog);
}

TEST_F(ExportDialog, ChoicesPersistAndSelectedOnlyStartsOffAgain) {
    app.selection = {1};
    settle();
    click("format:WebP");
    click("scale:4");
    click("transparent");
    click("selected_only");
    // Cancel closes the window but takes back none of the settings clicked before.
    click("cancel");
    EXPECT_FALSE(app.export_dialog);
    EXPECT_EQ(app.settings.export_format, Format::Webp);
    EXPECT_EQ(app.settings.export_scale, 4.0f);
    EXPECT_TRUE(app.settings.export_transparent);
    app.export_dialog = false;  // reopened the way openers do
    frame();
    // Format, scale and transparency live in the settings; "selected only" lives in export_dialog
    // itself and so starts at whatever the opener assigns, even though node 1 is still selected.
    EXPECT_EQ(app.export_dialog, std::optional<bool>(false));
}

}  // namespace
}  // namespace corv
