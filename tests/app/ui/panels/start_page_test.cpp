// The start page: the column and card geometry, the cards and their clicks
// under the unsaved-changes rule, the recent files and the way back.

#include "app/ui/panels/start_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/dialogs/modal_dialogs.h"
#include "controls_harness.h"
#include "templates/template_gallery.h"

namespace corv {
namespace {

using controls_test::ControlsTest;
using Names = std::vector<std::string>;

// The column follows the available width up to 1100 points and is centred beyond that. Its content
// is 20 points narrower but never negative, and the cards share the content with 14 points between
// neighbours.
TEST(StartColumn, WidthRuleAndCardsPerRow) {
    struct Case {
        float available;
        float width, margin, content;
        int per_row;
        float card;
    };
    // At 1500 the margin is (1500 - 1100) / 2 = 200, the content 1080, and three cards share 1080
    // less two gaps of 14. At 680 two cards fit: (660 - 14) / 2 = 323. At 0 the content stays 0
    // instead of becoming -20, and one card per row remains, so the card width has a divisor.
    for (const Case& c : {Case{1500, 1100, 200, 1080, 3, (1080.0f - 28.0f) / 3.0f}, Case{300, 300, 0, 280, 1, 280},
                          Case{680, 680, 0, 660, 2, 323}, Case{0, 0, 0, 0, 1, 0}}) {
        SCOPED_TRACE(c.available);
        const StartColumn col = start_column(c.available);
        EXPECT_FLOAT_EQ(col.width, c.width);
        EXPECT_FLOAT_EQ(col.margin, c.margin);
        EXPECT_FLOAT_EQ(col.content, c.content);
        EXPECT_EQ(col.cards_per_row, c.per_row);
        EXPECT_FLOAT_EQ(col.card_width, c.card);
    }
}

// Tests begin with the start page already drawn over an empty document, so they may click a card
// at once. After changing the app's state by hand they draw a frame first, because the control log
// describes the last drawn frame.
class StartPage : public ControlsTest {
protected:
    void SetUp() override {
        // The gallery is built before the first frame, so the cards never get drawn without it.
        build_template_gallery(app);
        // Tall enough that the whole page shows without scrolling.
        ImGui::GetIO().DisplaySize = ImVec2(1360.0f, 1600.0f);
        frames(2);
    }
    // A modified document with nodes behind the start page.
    void give_unsaved_work() {
        // The document comes first and the two flags after it, so they hold whatever
        // give_document() itself sets.
        give_document();
        app.modified = true;
        app.start_page = true;
    }
    std::vector<std::filesystem::path> ten_paths() const {
        std::vector<std::filesystem::path> paths;
        // Ten entries are more than the page lists, so the limit of six is really reached.
        for (int i = 0; i < 10; ++i) paths.push_back("/data/plans/plan " + std::to_string(i) + ".corv");
        return paths;
    }
};

TEST_F(StartPage, SevenCardsInRowsOfTheColumn) {
    // The names are compared as a whole list, so the order of the cards counts as well as their
    // number.
    EXPECT_EQ(log.names("start.card."),
              (Names{"start.card.flow", "start.card.org", "start.card.timeline", "start.card.mind", "start.card.block",
                     "start.card.import", "start.card.free"}));
    // The page fits without a scroll bar: the column is 1100 wide, three cards a row.
    const StartColumn col = start_column(1360.0f);
    const LoggedControl& flow = control("start.card.flow");
    EXPECT_NEAR(flow.max.x - flow.min.x, col.card_width, 0.01f);
    EXPECT_NEAR(flow.max.y - flow.min.y, CARD_HEIGHT, 0.01f);
    // With 1360 points available the margin is (1360 - 1100) / 2 = 130. The first card starts at
    // 140, as the content is inset by 10 on each side.
    EXPECT_NEAR(flow.min.x, col.margin + 10.0f, 0.5f);
    EXPECT_NEAR(control("start.card.org").min.x - flow.max.x, CARD_SPACING, 0.01f);
    // Seven cards in rows of three: mind is the fourth and opens the second row, free is the
    // seventh and stands alone in the third.
    EXPECT_NEAR(control("start.card.mind").min.y - flow.max.y, CARD_SPACING, 0.5f);
    EXPECT_NEAR(control("start.card.free").min.x, flow.min.x, 0.01f) << "the last row starts at the left";
    struct Case {
        const char* name;
        const char* title;
    };
    for (const Case& c : {Case{"start.card.flow", "Flowchart"}, Case{"start.card.org", "Org chart"},
                          Case{"start.card.timeline", "Timeline"}, Case{"start.card.mind", "Mind map"},
                          Case{"start.card.block", "Block diagram"}, Case{"start.card.import", "Import from Excel"},
                          Case{"start.card.free", "Free diagram"}})
        EXPECT_EQ(control(c.name).caption, c.title) << c.name;
    // Set after the English titles were compared; the frame that follows logs the German ones.
    app_test::LangScope german{0};
    frame();
    EXPECT_EQ(control("start.card.import").caption, "Aus Excel importieren");
    EXPECT_EQ(control("start.card.free").caption, "Freies Diagramm");
}

TEST_F(StartPage, ImportCardAsksForATableFileAtOnce) {
    // The start page shows no document to lose: no prompt first.
    app.modified = true;
    // Only the flag is set; the document still has no nodes, unlike after give_unsaved_work().
    frame();
    EXPECT_TRUE(control("start.card.import").enabled);
    click("start.card.import");
    EXPECT_EQ(dialogs.script().open_requests().size(), 1u);
    EXPECT_FALSE(app.pending);
}

TEST_F(StartPage, SampleCardOpensTheDialogAtItsKind) {
    click("start.card.timeline");
    ASSERT_TRUE(app.new_dialog);
    // The whole request is compared, not only its kind, so the card must fill in every default of
    // its template.
    EXPECT_EQ(app.new_dialog->request, template_defaults(DiagramKind::Timeline));
    EXPECT_TRUE(app.start_page) << "the document stays until the dialog creates one";
}

TEST_F(StartPage, FreeCardReplacesAnUnmodifiedDocumentAtOnce) {
    give_document();
    app.start_page = true;
    frame();
    click("start.card.free");
    EXPECT_FALSE(app.start_page);
    EXPECT_EQ(app.doc, Doc{});
    EXPECT_FALSE(app.modified);
    // The size is asserted because back() on an empty list is undefined.
    ASSERT_EQ(app.undo.size(), 1u) << "the old document is an undo step";
    // The undo step must hold the replaced document with its three nodes, not the empty new one.
    EXPECT_EQ(app.undo.back().doc.nodes.size(), 3u);
}

// Mend: the free card and Create after a sample card replaced a modified
// document without asking, and cleared the modified flag.
TEST_F(StartPage, CardsAskBeforeReplacingUnsavedWork) {
    // The two cards end differently once allowed: free replaces the document directly, flow opens
    // a dialog first. The question has to come before either.
    for (const char* card : {"start.card.free", "start.card.flow"}) {
        SCOPED_TRACE(card);
        // Each round gets its own unsaved work, so the second card does not depend on what the
        // first left behind.
        give_unsaved_work();
        frame();
        click(card);
        EXPECT_TRUE(app.pending) << "the prompt asks first";
        EXPECT_FALSE(app.new_dialog);
        EXPECT_EQ(app.doc.nodes.size(), 3u);
        EXPECT_TRUE(app.modified);
        // Without this reset the second round would find the first round's command and pass even
        // if its card asked nothing.
        app.pending.reset();
    }
}

TEST_F(StartPage, AfterTheAnswerTheCardCarriesOn) {
    give_unsaved_work();
    frame();
    click("start.card.flow");
    ASSERT_TRUE(app.pending);
    // "Don't save": the dialog of the card's kind opens; Create installs the sample.
    answer_unsaved_changes(app, *app.pending, UnsavedChoice::DontSave);
    // The answer is given directly, without the prompt, so the test clears the command itself. The
    // later check of pending then sees only what the free card put there.
    app.pending.reset();
    ASSERT_TRUE(app.new_dialog);
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Flow);
    // Cancel leaves everything as it was.
    app.new_dialog.reset();
    frame();
    click("start.card.free");
    // "Don't save" only opened the dialog; nothing was replaced yet. The document is therefore
    // still modified, and the next card has to ask again.
    ASSERT_TRUE(app.pending);
    answer_unsaved_changes(app, *app.pending, UnsavedChoice::Cancel);
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    EXPECT_TRUE(app.modified);
}

// Here the page is reached through the menu instead of by setting the flag, and the cards must
// still ask.
TEST_F(StartPage, MenuWayToTheStartPageKeepsTheRule) {
    give_document();
    app.modified = true;
    frame();
    open_menu();
    click("menu.start_page");
    ASSERT_TRUE(app.start_page);
    // The cards have to be drawn before one of them can be clicked.
    frames(2);
    click("start.card.free");
    EXPECT_TRUE(app.pending);
    EXPECT_EQ(app.doc.nodes.size(), 3u);
}

TEST_F(StartPage, RecentFilesShowTheFirstSix) {
    app.settings.recent = ten_paths();
    frame();
    EXPECT_EQ(log.names("start.recent.").size(), START_PAGE_RECENT_COUNT);
    // The caption is the bare file name; the full path is left to the hover text.
    EXPECT_EQ(control("start.recent.0").caption, "plan 0.corv");
    EXPECT_EQ(control("start.recent.5").hover, "/data/plans/plan 5.corv");
    // Modified with nodes: the command waits; the remaining entries are still drawn.
    give_unsaved_work();
    // The list is set again after the document was given, so the click does not rely on it having
    // survived.
    app.settings.recent = ten_paths();
    frame();
    click("start.recent.2");
    // The entry's position must lead to its own path: entry 2 opens plan 2. An empty pending fails
    // the comparison too.
    EXPECT_EQ(app.pending, FileCommand{file_command::Open{std::filesystem::path("/data/plans/plan 2.corv")}});
    EXPECT_EQ(log.names("start.recent.").size(), START_PAGE_RECENT_COUNT);
    // Nothing recent: no section.
    app.settings.recent.clear();
    frame();
    EXPECT_TRUE(log.names("start.recent.").empty());
}

TEST_F(StartPage, WayBackOnlyWithADocument) {
    EXPECT_FALSE(drawn("start.back")) << "an empty document";
    give_document();
    app.start_page = true;
    frame();
    EXPECT_EQ(control("start.back").caption, "Back to the current diagram");
    click("start.back");
    EXPECT_FALSE(app.start_page);
    // Going back only leaves the page; the document behind it keeps its nodes.
    EXPECT_EQ(app.doc.nodes.size(), 3u);
}

}  // namespace
}  // namespace corv
