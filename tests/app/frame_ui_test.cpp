/*
 * Lays out whole frames with frame_ui in a toolkit context without a window, and checks the
 * rectangles it returns against the toolkit windows that were drawn and their background colours.
 * The context and the state live through a whole test, so bar heights measured in one frame and
 * panel widths dragged in another carry over to the next. The free function at the end of the
 * suite's path, side_panel_width, is checked alone with plain numbers.
 */
#include "app/frame_ui.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/ui/ui_colors.h"
#include "headless_ui.h"

namespace corv {
namespace {

using testing::HeadlessUi;

// The display size in points; the right-hand expectations are worked out from W.
constexpr float W = 1360.0f;
constexpr float H = 840.0f;

class FrameUiTest : public ::testing::Test {
protected:
    RegionLayout frame() {
        return ui.frame([&] { return frame_ui(app); });
    }
    HeadlessUi ui{ImVec2(W, H)};
    AppState app;
};

TEST_F(FrameUiTest, StartPageFillsTheAreaBetweenTheBarsWithoutSidePanels) {
    // The bars take their height from what their bodies used in the frame before.
    frame();
    const RegionLayout layout = frame();
    EXPECT_EQ(layout.top_bar.min, (Vec2{0, 0}));
    EXPECT_EQ(layout.top_bar.max.x, W);
    EXPECT_GE(layout.top_bar.height(), 20.0f);
    // One standard row between the margins 7 and 7.
    EXPECT_GE(layout.top_bar.height(), 14.0f + MIN_WIDGET_HEIGHT);
    EXPECT_EQ(layout.bottom_bar.max, (Vec2{W, H}));
    EXPECT_EQ(layout.bottom_bar.min.x, 0.0f);
    EXPECT_GE(layout.bottom_bar.height(), 6.0f + MIN_WIDGET_HEIGHT);
    EXPECT_FALSE(layout.left_panel);
    EXPECT_FALSE(layout.right_panel);
    // The central area takes exactly what the bars leave, with no gap or overlap, and the full
    // width because no panel is shown.
    EXPECT_EQ(layout.central, (Rect{{0, layout.top_bar.max.y}, {W, layout.bottom_bar.min.y}}));

    EXPECT_EQ(layout.central_fill, START_PAGE_BG);
    EXPECT_EQ(HeadlessUi::background_of("##central"), im_color(START_PAGE_BG));
    EXPECT_EQ(HeadlessUi::background_of("##top_bar"), im_color(PANEL_BG));
    EXPECT_EQ(HeadlessUi::background_of("##bottom_bar"), im_color(PANEL_BG));
    // The lookup gives null both for a window that was never made and for one that was not drawn
    // in the last frame.
    EXPECT_EQ(HeadlessUi::drawn_window("##left_panel"), nullptr);
    EXPECT_EQ(HeadlessUi::drawn_window("##right_panel"), nullptr);
}

TEST_F(FrameUiTest, CanvasViewHasTheLibraryLeftAndThePropertiesRight) {
    app.start_page = false;
    const RegionLayout layout = frame();
    ASSERT_TRUE(layout.left_panel);
    ASSERT_TRUE(layout.right_panel);
    EXPECT_EQ(layout.left_panel->min, (Vec2{0, layout.top_bar.max.y}));
    EXPECT_EQ(layout.left_panel->width(), LEFT_PANEL_WIDTH.initial);
    EXPECT_EQ(layout.left_panel->max.y, layout.bottom_bar.min.y);
    EXPECT_EQ(layout.right_panel->max.x, W);
    EXPECT_EQ(layout.right_panel->width(), RIGHT_PANEL_WIDTH.initial);
    // 206 and 290 are the initial panel widths as plain numbers, so the central area runs from 206
    // to 1070. A changed initial width has to be followed here, in the table below and in the drag
    // tests.
    EXPECT_EQ(layout.central.min.x, 206.0f);
    EXPECT_EQ(layout.central.max.x, W - 290.0f);

    EXPECT_EQ(layout.central_fill, CANVAS_BG);
    EXPECT_EQ(HeadlessUi::background_of("##central"), im_color(CANVAS_BG));
    // The library shares the start page's colour, while the properties have that of the bars.
    EXPECT_EQ(HeadlessUi::background_of("##left_panel"), im_color(START_PAGE_BG));
    EXPECT_EQ(HeadlessUi::background_of("##right_panel"), im_color(PANEL_BG));
}

TEST_F(FrameUiTest, PanelSettingsShowAndHideTheirPanelsInTheSameFrame) {
    struct Case {
        bool library, props;
        float central_left, central_right;
    };
    // The cases run in one context, so the second must hide a library that was drawn just one
    // frame earlier. With both panels off, the central area spans 0 to 1360.
    for (const Case& c : {Case{true, false, 206.0f, W}, Case{false, true, 0.0f, W - 290.0f},
                          Case{false, false, 0.0f, W}}) {
        SCOPED_TRACE(::testing::Message() << "library " << c.library << " props " << c.props);
        app.start_page = false;
        app.settings.show_library = c.library;
        app.settings.show_props = c.props;
        const RegionLayout layout = frame();
        EXPECT_EQ(layout.left_panel.has_value(), c.library);
        EXPECT_EQ(layout.right_panel.has_value(), c.props);
        EXPECT_EQ(HeadlessUi::drawn_window("##left_panel") != nullptr, c.library);
        EXPECT_EQ(HeadlessUi::drawn_window("##right_panel") != nullptr, c.props);
        EXPECT_EQ(layout.central.min.x, c.central_left);
        EXPECT_EQ(layout.central.max.x, c.central_right);
    }
}

TEST_F(FrameUiTest, LeavingTheStartPageBringsBackOnlyTheSetPanelsAndSwitchesTheFill) {
    // The setting is changed while the start page hides both panels anyway; it must still hold
    // once the canvas appears.
    app.settings.show_library = false;
    EXPECT_EQ(frame().central_fill, START_PAGE_BG);
    app.start_page = false;
    const RegionLayout layout = frame();
    EXPECT_FALSE(layout.left_panel);
    EXPECT_TRUE(layout.right_panel);
    EXPECT_EQ(HeadlessUi::background_of("##central"), im_color(CANVAS_BG));
}

// Drags a panel's inner edge from `from` to each x in turn and returns the
// panel widths seen after each step.
std::vector<float> drag_edge(HeadlessUi& ui, AppState& app, bool left, float from, std::initializer_list<float> to) {
    auto width = [&](const RegionLayout& l) { return left ? l.left_panel->width() : l.right_panel->width(); };
    // The first frame has the button up over the edge. A click is a change from up to down, and
    // the toolkit finds the window under the pointer among those of earlier frames, so pressing at
    // once could miss the splitter.
    HeadlessUi::set_mouse(ImVec2(from, 400.0f), false);
    ui.frame([&] { return frame_ui(app); });
    HeadlessUi::set_mouse(ImVec2(from, 400.0f), true);
    ui.frame([&] { return frame_ui(app); });
    std::vector<float> widths;
    for (float x : to) {
        HeadlessUi::set_mouse(ImVec2(x, 400.0f), true);
        ui.frame([&] { return frame_ui(app); });
        // The width is read from one more frame with the pointer at rest, because a drag may
        // change it after the panel has been laid out.
        widths.push_back(width(ui.frame([&] { return frame_ui(app); })));
    }
    // Letting go ends the drag, so the frames a caller runs afterwards no longer follow the
    // pointer.
    HeadlessUi::set_mouse(ImVec2(0.0f, 400.0f), false);
    ui.frame([&] { return frame_ui(app); });
    return widths;
}

TEST_F(FrameUiTest, LeftSplitterKeepsTheLibraryBetween150And380) {
    app.start_page = false;
    // The grab at 204 is 2 inside the edge at 206. The panel starts at x = 0, so the pointer's x
    // is the wanted width: 300 fits, 900 is cut to 380 and 40 is raised to 150.
    const std::vector<float> widths = drag_edge(ui, app, true, 204.0f, {300.0f, 900.0f, 40.0f});
    EXPECT_EQ(widths, (std::vector<float>{300.0f, 380.0f, 150.0f}));
    // The dragged width stays when the pointer is gone.
    EXPECT_EQ(frame().left_panel->width(), 150.0f);
}

TEST_F(FrameUiTest, RightSplitterKeepsThePropertiesBetween220And560) {
    app.start_page = false;
    const float edge = W - 290.0f;
    // Here the width is W minus the pointer's x: 960 gives 400, 100 would give 1260 and is cut to
    // 560, and 1350 would give 10 and is raised to 220.
    const std::vector<float> widths = drag_edge(ui, app, false, edge + 2.0f, {W - 400.0f, 100.0f, W - 10.0f});
    EXPECT_EQ(widths, (std::vector<float>{400.0f, 560.0f, 220.0f}));
}

TEST(SidePanelWidth, KeepsTheLimitsAndTheSpaceLeft) {
    EXPECT_EQ(side_panel_width(206.0f, LEFT_PANEL_WIDTH, 1360.0f), 206.0f);
    EXPECT_EQ(side_panel_width(10.0f, LEFT_PANEL_WIDTH, 1360.0f), 150.0f);
    EXPECT_EQ(side_panel_width(1000.0f, RIGHT_PANEL_WIDTH, 1360.0f), 560.0f);
    // A window narrower than both panels: the later panel gets what is left.
    EXPECT_EQ(side_panel_width(560.0f, RIGHT_PANEL_WIDTH, 480.0f), 480.0f);
    // The space left outranks the panel's minimum of 220, and a negative space counts as none, so
    // the width never turns negative.
    EXPECT_EQ(side_panel_width(560.0f, RIGHT_PANEL_WIDTH, -5.0f), 0.0f);
}

TEST_F(FrameUiTest, TheFrameEmptiesTheKeyQueue) {
    // A press that no part of the frame used must not linger and act in a later one.
    app.key_queue.push_back(KeyPress{});
    frame();
    EXPECT_TRUE(app.key_queue.empty());
}

}  // namespace
}  // namespace corv
