// The status and zoom bar: the zoom buttons and their percent text, the
// status message, the kind, the counts and the hints.

#include "app/ui/panels/status_bar.h"

#include <gtest/gtest.h>

#include "controls_harness.h"

namespace corv {
namespace {

using controls_test::ControlsTest;

TEST(ZoomPercent, WholePercentWithASpace) {
    EXPECT_EQ(zoom_percent_text(1.0f), "100 %");
    EXPECT_EQ(zoom_percent_text(1.2f), "120 %");
    // One step out from 100 % is 83.33 %, shown without decimals.
    EXPECT_EQ(zoom_percent_text(1.0f / 1.2f), "83 %");
    EXPECT_EQ(zoom_percent_text(0.1f), "10 %");
    EXPECT_EQ(zoom_percent_text(5.0f), "500 %");
}

// The plural form stays even for one, as in "1 elements". The German scope is opened while the
// English one is still alive, and the newer one decides.
TEST(CountText, WordsDoNotChangeWithTheCount) {
    app_test::LangScope english{1};
    EXPECT_EQ(count_text(1, 0), "1 elements · 0 connections");
    app_test::LangScope german{0};
    EXPECT_EQ(count_text(12, 3), "12 Elemente · 3 Verbindungen");
}

class StatusBar : public ControlsTest {
protected:
    // Three nodes without connections, which the counts in the tests below rely on.
    void SetUp() override { give_document(); }
};

TEST_F(StatusBar, ZoomButtonsStepClampAndKeepTheCentre) {
    // The first frame's canvas fits the view after the bar was drawn.
    frames(2);
    EXPECT_EQ(control("status.zoom_reset").caption, zoom_percent_text(app.view.zoom));
    struct Case {
        const char* button;
        float from, to;
    };
    // One step multiplies or divides by 1.2 and stops at the limits 0.1 and 5: 4.5 x 1.2 would be
    // 5.4 and becomes 5, while 0.1 / 1.2 would be 0.083 and stays 0.1. Reset goes to 1 from
    // wherever the zoom is.
    for (const Case& c : {Case{"status.zoom_in", 1.0f, 1.2f}, Case{"status.zoom_out", 1.0f, 1.0f / 1.2f},
                          Case{"status.zoom_in", 4.5f, 5.0f}, Case{"status.zoom_in", 5.0f, 5.0f},
                          Case{"status.zoom_out", 0.1f, 0.1f}, Case{"status.zoom_reset", 2.5f, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.button << " from " << c.from);
        app.view.zoom = c.from;
        app.view.pan = {40.0f, -30.0f};
        frame();
        // The canvas and the document point at its centre are taken before the click. The uneven
        // pan keeps that point from lying at the origin, where a wrong pan could go unnoticed.
        const Rect canvas = app.view.canvas_rect;
        const Vec2 centre_doc = app.view.to_doc(canvas.center());
        app.view.fit_request = true;
        app.view.keep_fitted = true;
        // The canvas fits at once when asked; the press frames must not see the request.
        const ImVec2 at = control(c.button).centre();
        testing::HeadlessUi::set_mouse(at, true);
        app.view.fit_request = false;
        frame();
        // The button acts on the release, so the request is put back for this frame. The bar is
        // drawn before the canvas, so the button has to withdraw the request in time; otherwise
        // the canvas would fit the view and overwrite the new zoom.
        app.view.fit_request = true;
        testing::HeadlessUi::set_mouse(at, false);
        frame();
        EXPECT_FLOAT_EQ(app.view.zoom, c.to);
        EXPECT_FALSE(app.view.fit_request);
        EXPECT_FALSE(app.view.keep_fitted);
        const Vec2 after = app.view.to_doc(canvas.center());
        EXPECT_NEAR(after.x, centre_doc.x, 0.01f);
        EXPECT_NEAR(after.y, centre_doc.y, 0.01f);
        // The percent text is compared one frame later, when the whole bar has been drawn with the
        // new zoom.
        frame();
        EXPECT_EQ(control("status.zoom_reset").caption, zoom_percent_text(c.to));
    }
}

TEST_F(StatusBar, ControlsInOrderFromTheRightWithTheirHoverTexts) {
    frame();
    // The controls are placed from the right edge of the 1360 wide window inwards: zoom in,
    // percent, zoom out, fit.
    const float right = 1360.0f - BOTTOM_BAR_MARGINS.right;
    EXPECT_NEAR(control("status.zoom_in").max.x, right, 0.5f);
    EXPECT_LT(control("status.zoom_reset").max.x, control("status.zoom_in").min.x);
    EXPECT_LT(control("status.zoom_out").max.x, control("status.zoom_reset").min.x);
    EXPECT_LT(control("status.fit").max.x, control("status.zoom_out").min.x);
    // Minimum widths: the text inside may make a button wider, but not narrower than 26 or 56
    // points.
    EXPECT_GE(control("status.zoom_in").max.x - control("status.zoom_in").min.x, 26.0f);
    EXPECT_GE(control("status.zoom_reset").max.x - control("status.zoom_reset").min.x, 56.0f);
    EXPECT_EQ(control("status.zoom_in").hover, "Zoom in (Ctrl++)");
    EXPECT_EQ(control("status.zoom_reset").hover, "Actual size (Ctrl+1)");
    EXPECT_EQ(control("status.zoom_out").hover, "Zoom out (Ctrl+-)");
    EXPECT_EQ(control("status.fit").hover, "Show whole diagram (Ctrl+0)");
    EXPECT_EQ(control("status.fit").caption, "Fit");
    app_test::LangScope german{0};
    frame();
    EXPECT_EQ(control("status.fit").caption, "Einpassen");
    EXPECT_EQ(control("status.zoom_in").hover, "Vergrößern (Strg++)");
    EXPECT_EQ(control("status.zoom_reset").hover, "Originalgröße (Strg+1)");
}

TEST_F(StatusBar, FitOnlyAsksForAFit) {
    // A zoom that the fit of this small diagram does not give, so that a change proves the request
    // was carried out.
    app.view.zoom = 2.0f;
    app.view.keep_fitted = false;
    frame();
    click("status.fit");
    // The canvas takes the request in the frame after the click.
    EXPECT_FALSE(app.view.keep_fitted);
    EXPECT_NE(app.view.zoom, 2.0f);
}

TEST_F(StatusBar, StatusLineByTheSituation) {
    frame();
    EXPECT_EQ(control("status.kind").caption, "Flowchart");
    EXPECT_EQ(control("status.counts").caption, "3 elements · 0 connections");
    EXPECT_EQ(control("status.hint").caption,
              "Double-click: new element · blue arrows: connected element · Ctrl+wheel: zoom · Space+drag: pan");
    // One selected node replaces the general hint by the keys that work on that node.
    app.selection = {app.doc.nodes[0].id};
    frame();
    EXPECT_EQ(control("status.hint").caption,
              "Enter: same level · Tab: child · Type: text · Arrows: navigate · Shift+arrow: move");
    // The node stays selected while its text is edited, so this also checks that the editing hint
    // goes before the selection's.
    app.text_edit.target = EditTarget::Node;
    app.text_edit.id = app.doc.nodes[0].id;
    app.text_edit.start_text = app.doc.nodes[0].text;
    frame();
    EXPECT_EQ(control("status.hint").caption, "Enter: done · Shift+Enter: new line · Tab: child element · Esc: cancel");
    // Editing and selection are ended along with the document, because both name a node that the
    // empty one no longer has.
    app.text_edit = TextEdit{};
    app.doc = Doc{};
    app.selection.clear();
    frame();
    EXPECT_EQ(control("status.counts").caption, "0 elements · 0 connections");
    // The kind is read from the document, and a default Doc is a free diagram.
    EXPECT_EQ(control("status.kind").caption, "Free diagram");
}

TEST_F(StatusBar, StartPageShowsItsHintAndTheMessageButNoZoom) {
    app.start_page = true;
    app.status = "Saved: plan.corv";
    frame();
    EXPECT_FALSE(drawn("status.zoom_in"));
    EXPECT_FALSE(drawn("status.kind"));
    EXPECT_EQ(control("status.hint").caption, "Choose a template, set the number of elements – done.");
    EXPECT_EQ(control("status.message").caption, "Saved: plan.corv");
    // With the zoom controls gone, the message moves to the right end, where zoom in otherwise
    // stands.
    EXPECT_NEAR(control("status.message").max.x, 1360.0f - BOTTOM_BAR_MARGINS.right, 0.5f);
}

TEST_F(StatusBar, LongTextsAreCutAndTheZoomKeepsItsPlace) {
    // 400 characters are far wider than the 860 point window, so the message cannot fit uncut.
    app.status = std::string(400, 'x');
    resize(860.0f, 520.0f);
    EXPECT_NEAR(control("status.zoom_in").max.x, 860.0f - BOTTOM_BAR_MARGINS.right, 0.5f);
    EXPECT_GE(control("status.message").min.x, BOTTOM_BAR_MARGINS.left - 0.5f);
    // The message gives way to the controls: it has to end before the leftmost of them, the fit
    // button, and may not push them aside.
    EXPECT_LE(control("status.message").max.x, control("status.fit").min.x);
}

}  // namespace
}  // namespace corv
