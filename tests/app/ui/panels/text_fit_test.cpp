// Every text of the window's furniture shows whole, in German and in
// English: the toolbar, the start page, the shape library, the status bar,
// every state of the properties panel, the main menu with its submenus and
// the canvas context menu, read from the frame's draw lists.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls_harness.h"
#include "app/ui/panels/diagram_settings.h"
#include "app/ui/regions.h"
#include "model/kind_names.h"
#include "model/shape_geometry.h"
#include "model/ui_lang.h"
#include "text_fit.h"

namespace corv {
namespace {

using controls_test::ControlsTest;

// The library's shape tiles show their shape; the name they log is for the hover.
bool is_shape_tile(const std::string& name) {
    // "library." has eight characters, so index 8 is the first one after the dot; the size check
    // keeps that index in range. "library.0.3" has a digit there and is a tile, while
    // "library.template.Timeline" and "library.import" have letters and keep their caption check.
    return name.size() > 8 && name.starts_with("library.") && name[8] >= '0' && name[8] <= '9';
}

// From this height on every_scene() also checks the texts that no control logs; lower windows skip
// them because they may be scrolled out of view.
inline constexpr float TALL = 1800.0f;

// The window's size and the widths the side panels are dragged to (0: as they start).
struct Window {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char* name;
    ImVec2 size;
    float library, properties;
};

// One window size and pair of panel widths per parameter. every_scene() puts the app into one
// state after another, draws a few frames, and lets expect_all_texts_whole() read the draw lists
// of the last one. A text that is cut off is reported without ending the run, while a list or menu
// that fails to open does end it, since the scenes after it would test the wrong picture.
class TextFit : public ControlsTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        ImGui::GetIO().DisplaySize = GetParam().size;
        give_document();
        // The panels' rectangles are known only after drawing, and the drags below start from
        // them.
        frames(2);
        if (GetParam().library > 0.0f) drag_splitter(layout.left_panel->max.x - 1.0f, GetParam().library - 1.0f);
        if (GetParam().properties > 0.0f) {
            const float right = layout.right_panel->max.x;
            // The right panel grows to the left, so its left edge is the one dragged. With the
            // right edge at 1360 and a width of 300 the release is at 1061; the grab was one point
            // inside the edge, which therefore ends at 1060.
            drag_splitter(layout.right_panel->min.x + 1.0f, right - GetParam().properties + 1.0f);
        }
        // Both widths are checked after both drags, so a second drag that disturbed the first
        // would be noticed. A fatal failure in SetUp() keeps the test body from running.
        if (GetParam().library > 0.0f) {
            ASSERT_NEAR(layout.left_panel->width(), GetParam().library, 1.5f);
        }
        if (GetParam().properties > 0.0f) {
            ASSERT_NEAR(layout.right_panel->width(), GetParam().properties, 1.5f);
        }
    }
    void drag_splitter(float from_x, float to_x) {
        const float y = (layout.central.min.y + layout.central.max.y) * 0.5f;
        drag(ImVec2(from_x, y), ImVec2(to_x, y));
        frames(2);
    }

    // Fails with every text of the last frame that does not show whole.
    void expect_all_texts_whole(const std::string& scene) {
        SCOPED_TRACE(scene);
        // The draw data is valid from the end of a rendered frame until the next one begins, so no
        // frame may be started while it is being read.
        const ImDrawData* data = ImGui::GetDrawData();
        ASSERT_TRUE(data);
        // The first two readings cover everything drawn, but a glyph that was never drawn leaves
        // no trace in them. The captions below are therefore looked up by their text.
        for (const std::string& fault : text_fit::glyphs_cut_by_their_clip(data)) ADD_FAILURE() << fault;
        for (const std::string& fault : text_fit::windows_wider_than_their_clip()) ADD_FAILURE() << fault;
        int captions = 0;
        for (const LoggedControl& c : log.controls()) {
            // Left out are controls without a caption, shape tiles, which draw a shape instead of
            // their name, and controls scrolled out of view, whose missing text is no fault.
            if (c.caption.empty() || is_shape_tile(c.name) || !text_fit::in_view_vertically(c.min, c.max)) continue;
            ++captions;
            const std::string fault = text_fit::check_text_shown(data, c.caption);
            if (!fault.empty()) ADD_FAILURE() << c.name << ": " << fault;
        }
        // If every control were skipped, the loop would pass without having checked anything.
        EXPECT_GT(captions, 0) << "the frame drew no caption";
    }

    // A document that shows the panels; nothing selected.
    void open_document(DiagramKind kind) {
        give_document(kind);
        // The connection gives the later scenes something to select, and its label is one more
        // text on the canvas.
        command_test::edge(app.doc, app.doc.nodes[0].id, app.doc.nodes[1].id, "label");
        // With neither a node nor a connection selected, the properties panel shows the settings
        // of the diagram.
        app.selection.clear();
        app.selected_edge.reset();
        // Closes a menu or list the previous scene left open, so that its texts are not counted
        // for this one.
        ImGui::ClosePopupsExceptModals();
        frames(3);
    }
    void right_click_at(ImVec2 p) {
        move_to(p);
        // The button state is written directly, with one frame between press and release: the
        // toolkit compares the state from frame to frame and would miss a click that began and
        // ended within one.
        ImGui::GetIO().MouseDown[1] = true;
        frame();
        ImGui::GetIO().MouseDown[1] = false;
        frames(3);
    }
    ImVec2 canvas_point() const {
        const Rect& c = layout.central;
        return ImVec2(c.max.x - 40.0f, c.max.y - 40.0f);
    }

    // Clicks the lowest `text` the properties panel shows (below a heading of
    // the same words); false when it shows none.
    bool click_panel_text(const char* text) {
        // Finds the text by its drawn glyphs, so a widget that logs no name can be clicked as
        // well.
        std::optional<ImVec2> at;
        for (const text_fit::Run& run : text_fit::runs_of(ImGui::GetDrawData(), text)) {
            const ImVec2 first = run.list->VtxBuffer[run.first].pos;
            const ImVec2 last = run.list->VtxBuffer[run.last].pos;
            // Skips the same words elsewhere in the window and any place higher than the one
            // already found. With a heading at y 100 and a combo box at y 130 showing the same
            // word, the combo box is clicked.
            if (first.x < layout.right_panel->min.x || (at && at->y > first.y)) continue;
            // Halfway between the first and the last vertex of the run, a point inside the text
            // itself.
            at = ImVec2((first.x + last.x) * 0.5f, (first.y + last.y) * 0.5f);
        }
        if (!at) return false;
        click_at(*at);
        frames(3);
        return true;
    }

    // The toolkit names the windows of its combo lists with this prefix. Closed ones stay in the
    // list of windows, so only an active one counts.
    static bool combo_list_open() {
        for (const ImGuiWindow* w : GImGui->Windows)
            if (w->Active && std::string_view(w->Name).starts_with("##Combo_")) return true;
        return false;
    }

    // The name serves only to label failures; the language of the texts is whatever the calling
    // test has set.
    void every_scene(const char* language) {
        const std::string lang = language;
        // A long and a short file name in the recent list.
        app.settings.recent = {"/data/Projekte/Projektplan Quartal 3 mit Meilensteinen.corv", "/data/org.corv"};
        app.start_page = true;
        frames(3);
        expect_all_texts_whole(lang + " start page");
        open_menu();
        frames(2);
        expect_all_texts_whole(lang + " main menu on the start page");

        for (DiagramKind kind : {DiagramKind::Flow, DiagramKind::Org, DiagramKind::Timeline, DiagramKind::Mind,
                                 DiagramKind::Block, DiagramKind::Free}) {
            open_document(kind);
            const std::string scene = lang + " diagram settings, kind " + std::to_string(static_cast<int>(kind));
            expect_all_texts_whole(scene);
            // Texts drawn by hand or wrapped, which no control logs; in a
            // window tall enough that none is scrolled out of view.
            if (GetParam().size.y < TALL) continue;
            // The wording has to match what the panel draws to the character, the run of three
            // spaces included, because the search compares glyph by glyph.
            std::vector<std::string> texts = {tr("Jetzt anordnen   (Strg+L)", "Arrange now   (Ctrl+L)"),
                                              tr("Beim Hinzuf\u00fcgen automatisch anordnen", "Auto-arrange when adding")};
            for (const ShortcutRow& r : SHORTCUT_LIST) {
                texts.push_back(tr(r.key_de, r.key_en));
                texts.push_back(tr(r.text_de, r.text_en));
            }
            // An empty result means the text was found whole, so any other result appears in the
            // failure as its explanation.
            for (const std::string& text : texts)
                EXPECT_EQ(text_fit::check_text_shown(ImGui::GetDrawData(), text), "") << scene;
        }

        open_document(DiagramKind::Flow);
        open_menu();
        frames(2);
        expect_all_texts_whole(lang + " main menu");
        for (const char* submenu : {"menu.recent", "menu.language"}) {
            hover(submenu);
            frames(3);
            // Proof that the submenu is open: its first recent file or its English entry must be
            // drawn. The recent entry exists because of the two paths set at the start. One side
            // is made a std::string so that the characters are compared and not the pointers.
            ASSERT_TRUE(drawn(std::string(submenu) + (submenu == std::string("menu.recent") ? ".0" : ".en")))
                << submenu << " did not open";
            expect_all_texts_whole(lang + " " + submenu);
        }

        // The selection is a function because the ids belong to the document that open_document()
        // creates in each round; it can be made only after that call.
        struct Selection {
            const char* name;
            std::function<void()> select;
        };
        for (const Selection& s :
             {Selection{"one node", [&] { app.selection = {app.doc.nodes[0].id}; }},
              Selection{"several nodes", [&] { app.selection = {app.doc.nodes[0].id, app.doc.nodes[1].id}; }},
              Selection{"a connection", [&] { app.selected_edge = app.doc.edges[0].id; }}}) {
            open_document(DiagramKind::Flow);
            s.select();
            frames(3);
            expect_all_texts_whole(lang + " properties of " + s.name);
        }
        // The lists of the two combo boxes.
        open_document(DiagramKind::Flow);
        // The combo box shows the current kind, so clicking that word opens its list.
        ASSERT_TRUE(click_panel_text(kind_display_name(DiagramKind::Flow)));
        ASSERT_TRUE(combo_list_open()) << "the kind list did not open";
        expect_all_texts_whole(lang + " list of kinds");
        // The open list has to go first, or the next click would only dismiss it and never reach
        // the shape's combo box.
        ImGui::ClosePopupsExceptModals();
        app.selection = {app.doc.nodes[0].id};
        frames(3);
        ASSERT_TRUE(click_panel_text(shape_display_name(app.doc.nodes[0].shape)));
        ASSERT_TRUE(combo_list_open()) << "the shape list did not open";
        expect_all_texts_whole(lang + " list of shapes");
        ImGui::ClosePopupsExceptModals();

        // Timeline nodes get a scene of their own, as the selections above were all made in a
        // flowchart.
        open_document(DiagramKind::Timeline);
        app.selection = {app.doc.nodes[0].id};
        frames(3);
        expect_all_texts_whole(lang + " properties of a timeline node");

        open_document(DiagramKind::Flow);
        // Nothing is selected yet, so this is the menu of the bare canvas. It is closed before a
        // node is selected and the same point is clicked again for the other menu.
        right_click_at(canvas_point());
        expect_all_texts_whole(lang + " context menu of the canvas");
        ImGui::ClosePopupsExceptModals();
        app.selection = {app.doc.nodes[0].id};
        frames(2);
        right_click_at(canvas_point());
        expect_all_texts_whole(lang + " context menu with a selection");
    }
};

TEST_P(TextFit, EveryTextShowsWholeInGerman) {
    // Must outlive the call, because the texts are chosen anew in every frame that is drawn.
    app_test::LangScope german{0};
    every_scene("German");
}

TEST_P(TextFit, EveryTextShowsWholeInEnglish) {
    // Needs no scope of its own: the fixture's texts are English unless a test changes the
    // language.
    every_scene("English");
}

// Four windows and two languages give eight runs. The tall ones include the texts drawn by hand;
// the 840-point ones bring in scroll bars, which take width from the texts; and the narrowest
// properties panel leaves them the least room.
INSTANTIATE_TEST_SUITE_P(Windows, TextFit,
                         ::testing::Values(Window{"Tall", {1360.0f, TALL}, 0.0f, 0.0f},
                                           Window{"Scrolling", {1360.0f, 840.0f}, 0.0f, 0.0f},
                                           Window{"NarrowestPropertiesTall", {1360.0f, TALL}, 0.0f,
                                                  RIGHT_PANEL_WIDTH.min},
                                           Window{"NarrowestPropertiesScrolling", {1360.0f, 840.0f}, 0.0f,
                                                  RIGHT_PANEL_WIDTH.min}),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corv
