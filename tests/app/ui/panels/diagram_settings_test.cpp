/*
 * Draws the properties panel in headless frames and works the diagram settings it shows while no
 * element is selected. A test places a small diagram, clicks or drags what the last frame drew,
 * then compares node positions, the undo count and the fit request with what they were before. The
 * order matters: controls are found in the draw data of the last frame, so state set by hand shows
 * only after another frame. Texts are looked up by their wording, so the language in force decides
 * which ones can be found.
 */
#include "app/ui/panels/diagram_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/undo.h"
#include "model/themes.h"
#include "panel_harness.h"
#include "text_fit.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using app_test::LangScope;
using command_test::edge;
using command_test::node;

class DiagramSettings : public panel_test::PanelHarness {
protected:
    // A chain of three nodes placed apart from any layout.
    void chain(DiagramKind kind) {
        // The offsets are uneven on purpose: (0, 0), (500, 13) and (37, 400) lie on no common row
        // or column, so an arrangement shows up as changed positions. The frame at the end draws
        // the panel, without which the first click would find no text.
        app.doc.kind = kind;
        app.doc.auto_layout = false;
        const Id a = node(app.doc, 0, 0), b = node(app.doc, 500, 13), c = node(app.doc, 37, 400);
        edge(app.doc, a, b);
        edge(app.doc, b, c);
        app.view.fit_request = false;
        frame();
    }
    std::vector<std::pair<float, float>> positions() const {
        std::vector<std::pair<float, float>> out;
        for (const Node& n : app.doc.nodes) out.emplace_back(n.x, n.y);
        return out;
    }
    // The filled part of the spacing slider, looked for by colour between the bottom of its label
    // and the top of the arrange button, so that other fills of the same colour on the panel are
    // not taken for it. Empty when either label or the fill is not drawn.
    std::optional<panel_test::Found> spacing_grab() {
        const auto top = find_text("Spacing");
        const auto bottom = find_text("Arrange now");
        if (!top || !bottom) return std::nullopt;
        return find_colour(PRIMARY, top->max.y, bottom->min.y);
    }

    LangScope english{1};
};

TEST_F(DiagramSettings, AnotherKindMovesNothingAndHidesTheDirectionAtOnce) {
    chain(DiagramKind::Org);
    EXPECT_TRUE(shows("Direction"));
    const auto before = positions();
    click("Org chart");
    // The first click opens the list of kinds; its entries have to be drawn before the next click
    // can find one by its text.
    frame();
    click("Timeline");
    EXPECT_EQ(app.doc.kind, DiagramKind::Timeline);
    EXPECT_FALSE(shows("Direction"));  // in the frame of the change
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(app.undo.size(), 1u);
    undo_redo(app, true);
    EXPECT_EQ(app.doc.kind, DiagramKind::Org);
}

TEST_F(DiagramSettings, ADirectionArrangesAndFitsWhateverAutoLayoutSays) {
    chain(DiagramKind::Flow);
    const auto before = positions();
    // The chain was placed with auto layout off and the fit request cleared, so the new positions
    // and the request can only come from this click.
    click("Left to right");
    EXPECT_EQ(app.doc.dir, Dir::Right);
    EXPECT_NE(positions(), before);
    EXPECT_TRUE(app.view.fit_request);
    EXPECT_EQ(app.undo.size(), 1u);
    // The chosen direction again: no step, but the view is fitted anew.
    app.view.fit_request = false;
    click("Left to right");
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_FALSE(app.view.fit_request);
}

TEST_F(DiagramSettings, TheSpacingSliderArrangesEvenAFreeDiagramInOneStep) {
    chain(DiagramKind::Free);
    const auto before = positions();
    const auto grab = spacing_grab();
    ASSERT_TRUE(grab);
    // The button is held over several frames while the value changes, yet the count below allows
    // one undo step for the whole drag.
    drag(grab->centre(), ImVec2(grab->centre().x + 60.0f, grab->centre().y));
    EXPECT_GT(app.doc.gap, 1.0f);
    EXPECT_LE(app.doc.gap, 2.5f);
    EXPECT_NE(positions(), before);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_FALSE(app.view.fit_request);
    undo_redo(app, true);
    EXPECT_EQ(app.doc.gap, 1.0f);
    EXPECT_EQ(positions(), before);
}

// Fault: a stored spacing outside the slider's range re-arranged the
// diagram and marked it modified as soon as nothing was selected.
TEST_F(DiagramSettings, ShowingASpacingOutsideTheRangeChangesNothing) {
    // Set before the chain is placed, because that already draws the panel once and the very first
    // frame must leave the value alone too. 3.0 lies above the slider's upper end of 2.5.
    app.doc.gap = 3.0f;
    chain(DiagramKind::Flow);
    const auto before = positions();
    frames(3);
    EXPECT_EQ(app.doc.gap, 3.0f);
    EXPECT_EQ(positions(), before);
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
}

TEST_F(DiagramSettings, AutoArrangeOffAndOnIsTwoStepsAndMovesNothing) {
    chain(DiagramKind::Flow);
    const auto before = positions();
    click("Auto-arrange when adding");
    EXPECT_TRUE(app.doc.auto_layout);
    // Switching on is checked together with switching off: positions are compared after both, so
    // neither may arrange.
    click("Auto-arrange when adding");
    EXPECT_FALSE(app.doc.auto_layout);
    EXPECT_EQ(app.undo.size(), 2u);
    EXPECT_EQ(positions(), before);
}

TEST_F(DiagramSettings, ALongCheckBoxLabelWrapsInsideThePanel) {
    LangScope german{0};
    chain(DiagramKind::Flow);
    frame();
    const char* label = "Beim Hinzuf\u00fcgen automatisch anordnen";
    const std::vector<text_fit::Run> runs = text_fit::runs_of(ImGui::GetDrawData(), label);
    ASSERT_EQ(runs.size(), 1u) << "drawn whole, once";
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // A run's last index is inclusive and belongs to its last glyph, so the box spans the corners
    // of the whole label, both lines included.
    for (int i = runs[0].first; i <= runs[0].last; ++i) {
        const ImVec2 p = runs[0].list->VtxBuffer[i].pos;
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    EXPECT_GE(left, panel_test::PANEL_LEFT);
    EXPECT_LE(right, panel_test::PANEL_LEFT + panel_test::PANEL_WIDTH);
    EXPECT_GT(bottom - top, 1.5f * ImGui::GetFontSize()) << "on two lines";
    const auto direction = find_text("Richtung");
    ASSERT_TRUE(direction);
    EXPECT_GT(direction->min.y, bottom) << "what follows starts below the label";
    // The second line toggles the box like the first.
    const auto second_line = find_text("anordnen");
    ASSERT_TRUE(second_line);
    EXPECT_GT(second_line->min.y, top + ImGui::GetFontSize());
    // The point lies in the second line, more than one font height below the label's top, so a hit
    // area one line high would miss it.
    click_at(second_line->centre());
    EXPECT_TRUE(app.doc.auto_layout);
    EXPECT_EQ(app.undo.size(), 1u);
}

TEST_F(DiagramSettings, ArrangeNowAlwaysRecordsAStep) {
    chain(DiagramKind::Flow);
    click("Arrange now   (Ctrl+L)");
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_TRUE(app.view.fit_request);
    // No node has moved since the first click, and still a second step is expected.
    click("Arrange now   (Ctrl+L)");
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(DiagramSettings, AColourSchemeRecoloursAndAgainResetsHandMadeColours) {
    chain(DiagramKind::Flow);
    // The swatch is found by the first level colour of scheme 1, searched only below the heading
    // so that the same colour higher up does not match.
    const auto teal = find_colour(THEMES[1].levels[0], find_text("Colour scheme")->max.y);
    ASSERT_TRUE(teal);
    click_at(teal->centre());
    EXPECT_EQ(app.doc.theme, 1u);
    const Rgba themed = app.doc.nodes[0].style.fill;
    EXPECT_EQ(app.doc.edges[0].style.color, THEMES[1].connector);
    // The scheme already chosen: nothing changes, nothing is recorded.
    click_at(teal->centre());
    EXPECT_EQ(app.undo.size(), 1u);
    // Written straight into the document, so it adds no undo step; the second step counted below
    // is the reset by the click.
    app.doc.nodes[0].style.fill = parse_hex_color("#e53935");
    click_at(teal->centre());
    EXPECT_EQ(app.doc.nodes[0].style.fill, themed);
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(DiagramSettings, ShortcutKeysFollowTheLanguageOnlyWhereTheyAreWords) {
    frame();
    for (const char* text : {"Strg+Enter", "Type / F2", "Arrow keys", "Double-click", "Alt+drag", "Strg+L",
                             "Strg+Z / Y", "undo / redo", "Arrange now   (Ctrl+L)"})
        EXPECT_TRUE(shows(text)) << text;
    LangScope german{0};
    frame();
    for (const char* text : {"Strg+Enter", "Tippen / F2", "Pfeiltasten", "Doppelklick", "Alt+Ziehen", "Strg+L",
                             "r\u00fcckg\u00e4ngig / wiederholen", "Jetzt anordnen   (Strg+L)"})
        EXPECT_TRUE(shows(text)) << text;
}

}  // namespace
}  // namespace corv
