/*
 * Runs frame_logic on an AppState with hand-made input and checks both what the frame asks of the
 * window (title, zoom factor, cancelling or closing) and what it leaves in the state. Consecutive
 * calls of run() share one app and so act as consecutive frames: what one frame remembers decides
 * what the next one sends. Settings are written to real files below a temporary folder that
 * APPDATA names. The two suites without the fixture check the number parser and the settings
 * comparison on their own.
 */
#include "app/frame_logic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/file_format.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// Settings go to a folder of the test's own.
class FrameLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // get the same path, so leftovers are removed before the folder is made.
        folder_ = fs::temp_directory_path() / ("corvanelle-frame-logic-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ::setenv("APPDATA", folder_.c_str(), 1);
        ::unsetenv("CORVANELLE_PPP");
        // The expected texts below are the English ones, which 1 selects; 0 gives the German ones.
        // The value is global, so TearDown sets it to 0 for whatever runs next.
        UI_LANG = 1;
    }
    void TearDown() override {
        ::unsetenv("APPDATA");
        ::unsetenv("CORVANELLE_PPP");
        fs::remove_all(folder_);
        UI_LANG = 0;
    }
    fs::path settings_file() const { return folder_ / "Corvanelle" / "settings.json"; }
    // A missing file gives an empty text, so the searches in it then fail instead of throwing.
    std::string settings_text() const {
        std::ifstream in(settings_file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Without an argument this is a quiet frame: no close request and nothing dropped. The context
    // lasts for one call, while app carries over to the next.
    FrameRequests run(FrameInput input = {}) {
        FrameContext frame(std::move(input));
        frame_logic(app, frame);
        return frame.requests();
    }

    fs::path folder_;
    AppState app;
};

// The id is enough here: the tests need a document that has a node, not one with a particular
// shape or text.
Node node_with_id(Id id) {
    Node n;
    n.id = id;
    return n;
}

TEST_F(FrameLogicTest, TheFirstFrameSendsTheTitleAndLaterFramesOnlyChanges) {
    EXPECT_EQ(run().title, "Untitled \u2013 Corvanelle");
    EXPECT_EQ(app.window_title, "Untitled \u2013 Corvanelle");
    // An empty title means nothing to send: the text equals app.window_title, which the first
    // frame stored.
    EXPECT_FALSE(run().title);
    app.modified = true;
    EXPECT_EQ(run().title, "\u2022 Untitled \u2013 Corvanelle");
    app.path = "/tmp/Plan.corv";
    app.modified = false;
    EXPECT_EQ(run().title, "Plan \u2013 Corvanelle");
    // The language is read anew for each title, so the switch shows in the next frame without a
    // restart.
    UI_LANG = 0;
    app.path.reset();
    app.modified = true;
    EXPECT_EQ(run().title, "\u2022 Unbenannt \u2013 Corvanelle");
    // Just the last extension goes: "Q1.report.corv" becomes "Q1.report", not "Q1".
    app.path = "/data/Q1.report.corv";
    EXPECT_EQ(window_title(app), "\u2022 Q1.report \u2013 Corvanelle");
}

TEST_F(FrameLogicTest, PppOverrideRunsOnceOnTheFirstFrame) {
    ::setenv("CORVANELLE_PPP", "2", 1);
    // The wanted 2 pixels per point are divided by the 1.5 the screen has already, which gives a
    // zoom of about 1.33.
    const FrameRequests first = run(FrameInput{false, {}, 1.5f, 1.0f});
    ASSERT_TRUE(first.zoom_factor);
    EXPECT_FLOAT_EQ(*first.zoom_factor, 2.0f / 1.5f);
    EXPECT_TRUE(app.first_frame_done);
    // The variable is still set, but first_frame_done keeps it from being applied again over a
    // zoom changed later.
    EXPECT_FALSE(run(FrameInput{false, {}, 1.5f, 1.0f}).zoom_factor);
}

TEST_F(FrameLogicTest, UnusablePppChangesNothing) {
    for (const char* text : {" 2", "2 ", "two", "", "2x"}) {
        // Each text needs a state that has had no frame yet; with a shared one, first_frame_done
        // would hide every text after the first.
        AppState fresh;
        ::setenv("CORVANELLE_PPP", text, 1);
        FrameContext frame(FrameInput{false, {}, 1.0f, 1.0f});
        frame_logic(fresh, frame);
        EXPECT_FALSE(frame.requests().zoom_factor) << "'" << text << "'";
        // A bad value uses up the one attempt too.
        EXPECT_TRUE(fresh.first_frame_done);
    }
    // The zoom the toolkit has already is not sent again.
    ::setenv("CORVANELLE_PPP", "1", 1);
    EXPECT_FALSE(run(FrameInput{false, {}, 1.0f, 1.0f}).zoom_factor);
}

TEST(ParsePpp, WholeTextAsANumber) {
    EXPECT_EQ(parse_ppp("2"), 2.0f);
    EXPECT_EQ(parse_ppp("1.25"), 1.25f);
    EXPECT_EQ(parse_ppp("1e1"), 10.0f);
    EXPECT_FALSE(parse_ppp(" 2"));
    EXPECT_FALSE(parse_ppp("2,5"));
    EXPECT_FALSE(parse_ppp(""));
    // One leading plus is accepted, but a digit must follow it: a second sign or nothing at all
    // makes the text invalid.
    EXPECT_EQ(parse_ppp("+2"), 2.0f);
    EXPECT_FALSE(parse_ppp("+-2"));
    EXPECT_FALSE(parse_ppp("++2"));
    EXPECT_FALSE(parse_ppp("+"));
}

TEST_F(FrameLogicTest, CloseOfAModifiedDocumentWithNodesAsksFirst) {
    app.modified = true;
    app.doc.nodes.push_back(node_with_id(1));
    // The close is held back and remembered as a pending Quit, so that the prompt's answer can
    // carry it out. Asking to close in the same frame would defeat the prompt.
    const FrameRequests asked = run(FrameInput{true, {}, 1.0f, 1.0f});
    EXPECT_TRUE(asked.cancel_close);
    ASSERT_TRUE(app.pending);
    EXPECT_TRUE(std::holds_alternative<file_command::Quit>(*app.pending));
    EXPECT_FALSE(asked.close_window);
}

TEST_F(FrameLogicTest, CloseGoesAheadWithoutChangesOrWithoutNodes) {
    // The prompt needs both the modified flag and at least one node. Here both are absent, and
    // below the flag alone is not enough.
    EXPECT_FALSE(run(FrameInput{true, {}, 1.0f, 1.0f}).cancel_close);
    app.modified = true;  // everything deleted: nothing to lose
    EXPECT_FALSE(run(FrameInput{true, {}, 1.0f, 1.0f}).cancel_close);
    EXPECT_FALSE(app.pending);
}

TEST_F(FrameLogicTest, ConfirmedQuitClosesTheWindowEveryFrame) {
    app.modified = true;
    app.doc.nodes.push_back(node_with_id(1));
    app.quit_confirmed = true;
    // The document is still modified and has a node, so without the confirmation this close would
    // be cancelled.
    const FrameRequests asked = run(FrameInput{true, {}, 1.0f, 1.0f});
    EXPECT_FALSE(asked.cancel_close);
    EXPECT_TRUE(asked.close_window);
    // This frame has no close request of its own: the confirmation alone keeps asking.
    EXPECT_TRUE(run().close_window);
}

TEST_F(FrameLogicTest, AFileDroppedOnUnsavedWorkWaitsForThePrompt) {
    app.modified = true;
    app.doc.nodes.push_back(node_with_id(1));
    // An older command is waiting already; the drop replaces it instead of queueing behind it.
    app.pending = FileCommand{file_command::Import{}};
    run(FrameInput{false, {"/tmp/first.corv", "/tmp/second.corv"}, 1.0f, 1.0f});
    ASSERT_TRUE(app.pending);
    const auto* open = std::get_if<file_command::Open>(&*app.pending);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->path, fs::path("/tmp/first.corv"));
}

TEST_F(FrameLogicTest, AFileDroppedWithoutUnsavedWorkOpensAtOnce) {
    Doc dropped;
    dropped.kind = DiagramKind::Flow;
    dropped.nodes.push_back(node_with_id(7));
    const fs::path file = folder_ / "dropped.corv";
    std::ofstream(file) << doc_to_json(dropped);
    struct Case {
        const char* what;
        bool modified;
    };
    // Either case lacks one of the two conditions for the prompt, so the open must run within the
    // same frame.
    for (const Case& c : {Case{"unchanged document", false}, Case{"modified but empty document", true}}) {
        SCOPED_TRACE(c.what);
        AppState fresh;
        fresh.modified = c.modified;
        // An item without a path is skipped; the second path is ignored.
        FrameContext frame(FrameInput{false, {fs::path(), file, folder_ / "second.corv"}, 1.0f, 1.0f});
        frame_logic(fresh, frame);
        EXPECT_FALSE(fresh.pending);
        EXPECT_FALSE(fresh.error);
        EXPECT_EQ(fresh.path, file);
        EXPECT_EQ(fresh.doc.kind, DiagramKind::Flow);
        ASSERT_EQ(fresh.doc.nodes.size(), 1u);
        EXPECT_FALSE(fresh.start_page);
        EXPECT_EQ(fresh.settings.recent, (std::vector<fs::path>{file}));
    }
    // A file that cannot be opened is reported by the open itself.
    AppState fresh;
    // The failed open leaves the start page up and puts its message in error.
    FrameContext frame(FrameInput{false, {folder_ / "missing.corv"}, 1.0f, 1.0f});
    frame_logic(fresh, frame);
    ASSERT_TRUE(fresh.error);
    EXPECT_TRUE(fresh.error->starts_with("The file could not be opened:\n"));
    EXPECT_TRUE(fresh.start_page);
}

TEST_F(FrameLogicTest, SettingsAreWrittenOnlyAfterAChange) {
    run();
    EXPECT_FALSE(fs::exists(settings_file()));  // nothing changed: no file

    app.settings.grid = false;
    run();
    EXPECT_NE(settings_text().find("\"grid\": false"), std::string::npos);
    // The written settings become the new reference, so a following frame without a change finds
    // no difference and writes nothing.
    EXPECT_TRUE(app.saved_settings == app.settings);

    app.settings.grid = true;
    run();
    EXPECT_NE(settings_text().find("\"grid\": true"), std::string::npos);

    // A recent-files change alone writes too.
    app.settings.recent.push_back("/tmp/a.corv");
    run();
    EXPECT_NE(settings_text().find("/tmp/a.corv"), std::string::npos);
}

TEST_F(FrameLogicTest, AFailedWriteIsNotRetriedUntilTheNextChange) {
    // A file where the settings folder should be: the folder cannot be made.
    ::setenv("APPDATA", (folder_ / "blocked").c_str(), 1);
    // The settings folder would have to be made below "blocked", which is a regular file, so
    // creating it fails.
    std::ofstream(folder_ / "blocked") << "x";
    app.settings.snap = false;
    run();
    // The values count as saved although nothing reached the disk. Otherwise each later frame
    // would see a difference and try the write again.
    EXPECT_TRUE(app.saved_settings == app.settings);
    EXPECT_FALSE(app.settings.snap);
}

// Repeated slashes, "." parts and a trailing slash make no difference, but upper and lower case
// do. The path class's own == would tell "/x" from "/x/", because the latter ends in an empty
// element.
TEST(SettingsEquivalent, PathsCompareAsPathsAndEveryFieldCounts) {
    Settings a;
    Settings b;
    EXPECT_TRUE(settings_equivalent(a, b));
    a.recent = {"/a//b/./c.corv"};
    b.recent = {"/a/b/c.corv"};
    EXPECT_TRUE(settings_equivalent(a, b));
    b.recent = {"/a/b/C.corv"};
    EXPECT_FALSE(settings_equivalent(a, b));
    // Starting again from a copy leaves one differing field per check, so a field left out of the
    // comparison cannot hide behind another.
    b = a;
    b.export_dir = "/x";
    EXPECT_FALSE(settings_equivalent(a, b));
    a.export_dir = "/x/";
    EXPECT_TRUE(settings_equivalent(a, b));
    b = a;
    b.lang = Lang::De;
    EXPECT_FALSE(settings_equivalent(a, b));
    b = a;
    b.export_scale = 3.0f;
    EXPECT_FALSE(settings_equivalent(a, b));
    b = a;
    b.show_props = false;
    EXPECT_FALSE(settings_equivalent(a, b));
    b = a;
    b.export_format = Format::Svg;
    EXPECT_FALSE(settings_equivalent(a, b));
}

}  // namespace
}  // namespace corv
