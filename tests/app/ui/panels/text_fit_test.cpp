// Every text of the window's furniture shows whole, in German and in
// English: the toolbar, the start page, the shape library, the status bar,
// every state of the properties panel, the main menu with its submenus and
// the canvas context menu, read from the frame's draw lists.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls_harness.h"
#include "model/ui_lang.h"
#include "text_fit.h"

namespace corv {
namespace {

using controls_test::ControlsTest;

// The library's shape tiles show their shape; the name they log is for the hover.
bool is_shape_tile(const std::string& name) {
    return name.size() > 8 && name.starts_with("library.") && name[8] >= '0' && name[8] <= '9';
}

class TextFit : public ControlsTest {
protected:
    // Tall enough that no panel scrolls a text out of sight.
    void SetUp() override { ImGui::GetIO().DisplaySize = ImVec2(1360.0f, 1800.0f); }

    // Fails with every text of the last frame that does not show whole.
    void expect_all_texts_whole(const std::string& scene) {
        SCOPED_TRACE(scene);
        const ImDrawData* data = ImGui::GetDrawData();
        ASSERT_TRUE(data);
        for (const std::string& fault : text_fit::glyphs_cut_by_their_clip(data)) ADD_FAILURE() << fault;
        for (const std::string& fault : text_fit::windows_wider_than_their_clip()) ADD_FAILURE() << fault;
        int captions = 0;
        for (const LoggedControl& c : log.controls()) {
            if (c.caption.empty() || is_shape_tile(c.name)) continue;
            ++captions;
            const std::string fault = text_fit::check_text_shown(data, c.caption);
            if (!fault.empty()) ADD_FAILURE() << c.name << ": " << fault;
        }
        EXPECT_GT(captions, 0) << "the frame drew no caption";
    }

    // A document that shows the panels; nothing selected.
    void open_document(DiagramKind kind) {
        give_document(kind);
        command_test::edge(app.doc, app.doc.nodes[0].id, app.doc.nodes[1].id, "label");
        app.selection.clear();
        app.selected_edge.reset();
        ImGui::ClosePopupsExceptModals();
        frames(3);
    }
    void right_click_at(ImVec2 p) {
        move_to(p);
        ImGui::GetIO().MouseDown[1] = true;
        frame();
        ImGui::GetIO().MouseDown[1] = false;
        frames(3);
    }
    ImVec2 canvas_point() const {
        const Rect& c = layout.central;
        return ImVec2(c.max.x - 40.0f, c.max.y - 40.0f);
    }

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
            expect_all_texts_whole(lang + " diagram settings, kind " + std::to_string(static_cast<int>(kind)));
        }

        open_document(DiagramKind::Flow);
        open_menu();
        frames(2);
        expect_all_texts_whole(lang + " main menu");
        for (const char* submenu : {"menu.recent", "menu.language"}) {
            hover(submenu);
            frames(3);
            ASSERT_TRUE(drawn(std::string(submenu) + (submenu == std::string("menu.recent") ? ".0" : ".en")))
                << submenu << " did not open";
            expect_all_texts_whole(lang + " " + submenu);
        }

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
        open_document(DiagramKind::Timeline);
        app.selection = {app.doc.nodes[0].id};
        frames(3);
        expect_all_texts_whole(lang + " properties of a timeline node");

        open_document(DiagramKind::Flow);
        right_click_at(canvas_point());
        expect_all_texts_whole(lang + " context menu of the canvas");
        ImGui::ClosePopupsExceptModals();
        app.selection = {app.doc.nodes[0].id};
        frames(2);
        right_click_at(canvas_point());
        expect_all_texts_whole(lang + " context menu with a selection");
    }
};

TEST_F(TextFit, EveryTextShowsWholeInGerman) {
    app_test::LangScope german{0};
    every_scene("German");
}

TEST_F(TextFit, EveryTextShowsWholeInEnglish) {
    every_scene("English");
}

}  // namespace
}  // namespace corv
