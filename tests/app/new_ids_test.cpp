// Every adding command in a document whose counter opened at the top of the
// id space: the new elements get ids no element or connector end holds, the
// counter stays above every id, and the saved file opens again.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "app/add_elements.h"
#include "app/clipboard_commands.h"
#include "app/connect_elements.h"
#include "app/delete_elements.h"
#include "app/open_save.h"
#include "app/text_edit_ops.h"
#include "app_test_support.h"
#include "command_test_support.h"
#include "model/doc_ops.h"
#include "model/file_format.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// No id can be higher, so a counter standing here cannot hand out ids by counting up; commands
// have to find free ones below it.
constexpr Id TOP = std::numeric_limits<Id>::max();

// A flowchart Start -> Step -> End whose End holds the id 2^64 - 2, and a
// connector into Step from the missing node 3.
Doc top_fixture() {
    // The ids in use are 1, 2 and TOP - 1 for nodes and 4, 5 and 6 for connectors, while 3 appears
    // solely as a connector's start. That makes 3 the trap: it looks free to a search through the
    // elements alone.
    Doc doc;
    doc.kind = DiagramKind::Flow;
    doc.auto_layout = false;
    const auto add = [&](Id id, float y, const char* text) {
        Node n;
        n.id = id;
        n.shape = Shape::Rect;
        n.y = y;
        n.w = 140;
        n.h = 64;
        n.text = text;
        n.style = default_style();
        doc.nodes.push_back(n);
    };
    add(1, 0, "Start");
    add(2, 124, "Step");
    add(TOP - 1, 248, "End");
    const auto link = [&](Id id, Id from, Id to) {
        Edge e;
        e.id = id;
        e.from = from;
        e.to = to;
        e.style.width = 1.6f;
        e.style.font_size = 12;
        doc.edges.push_back(e);
    };
    link(4, 1, 2);
    link(5, 2, TOP - 1);
    link(6, 3, 2);
    // This value goes stale on opening: the highest id is TOP - 1, so SetUp expects the counter
    // one above it, at TOP, and not at 7.
    doc.next_id = 7;
    return doc;
}

// Nodes come first, then connectors, in one list because both draw from the same id space.
// Connector ends are left out, so the missing node 3 is not in the result.
std::vector<Id> element_ids(const Doc& doc) {
    std::vector<Id> ids = node_ids(doc.nodes);
    for (const Edge& e : doc.edges) ids.push_back(e.id);
    return ids;
}

// Takes its own copy, since sorting to bring equal ids together would otherwise reorder the
// caller's list.
bool all_unique(std::vector<Id> ids) {
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

class NewIdsAtTheTop : public ::testing::Test {
protected:
    void SetUp() override {
        open_path(app, scratch.write("top.corv", doc_to_json(top_fixture())));
        ASSERT_FALSE(app.error.has_value()) << *app.error;
        // The precondition of every test here: with a lower counter the commands could just count
        // upwards and the search for free ids would go untested.
        ASSERT_EQ(app.doc.next_id, TOP);
        command_test::give_canvas(app);
    }

    // The new ids are unique, name no element or connector end of the
    // opened file, the counter stays on top, and the saved file reopens
    // as the same document.
    void expect_sound(const Doc& opened) {
        // Pass a copy of the document taken before the command ran; ids found in it count as old,
        // the rest as new.
        const std::vector<Id> ids = element_ids(app.doc);
        EXPECT_TRUE(all_unique(ids));
        EXPECT_EQ(app.doc.next_id, TOP);
        const std::vector<Id> kept = element_ids(opened);
        std::vector<Id> named = kept;
        for (const Edge& e : opened.edges) {
            named.push_back(e.from);
            named.push_back(e.to);
        }
        // TOP itself is barred because the counter rests there and must stay above every id. Old
        // ids are skipped; a new element with id 3 would fail, as connector 6 would suddenly start
        // from it.
        for (Id id : ids) {
            EXPECT_NE(id, TOP);
            if (std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
            EXPECT_EQ(std::find(named.begin(), named.end(), id), named.end()) << "a new element took " << id;
        }
        // A count of 0 would mean a selected element that no longer exists, 2 an ambiguous one.
        for (Id id : app.selection) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;

        const fs::path saved = scratch.path() / "saved.corv";
        ASSERT_TRUE(save_document(app, saved)) << app.error.value_or("");
        AppState reopened;
        open_path(reopened, saved);
        ASSERT_FALSE(reopened.error.has_value()) << *reopened.error;
        EXPECT_TRUE(doc_eq(reopened.doc, app.doc));
    }

    const app_test::ScratchDir scratch{"corv-new-ids"};
    app_test::LangScope lang{1};
    command_test::ClipboardScope clipboard;
    AppState app;
};

TEST_F(NewIdsAtTheTop, ThreeDuplicatesGetUniqueIdsAndTheFileReopens) {
    const Doc opened = app.doc;
    app.selection = {1, 2, TOP - 1};
    for (int i = 0; i < 3; ++i) duplicate_selection(app);
    EXPECT_EQ(app.doc.nodes.size(), 3u + 3 * 3);
    // Each pass adds two connectors, the copies of Start to Step and Step to End. Connector 6 is
    // not copied, as its start, node 3, is not among the selected nodes.
    EXPECT_EQ(app.doc.edges.size(), 3u + 3 * 2);
    EXPECT_EQ(app.undo.size(), 3u);
    // The selection names the last copies, each the node drawn last.
    ASSERT_EQ(app.selection.size(), 3u);
    // With 12 nodes the last copies sit at indices 9, 10 and 11, in the order of the selection.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(app.selection[i], app.doc.nodes[app.doc.nodes.size() - 3 + i].id);
    expect_sound(opened);
}

TEST_F(NewIdsAtTheTop, EveryAddingCommandTakesAFreeId) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> run;
    };
    const std::vector<Case> cases = {
        {"paste",
         [](AppState& app) {
             copy_selection(app);
             paste_internal(app);
             paste_internal(app);
         }},
        {"Enter", [](AppState& app) { add_elements(app, false, 1); }},
        {"Tab", [](AppState& app) { add_elements(app, true, 1); }},
        {"Ctrl+Enter", [](AppState& app) { add_elements(app, true, 3); }},
        {"lines pasted as children", [](AppState& app) { paste_text(app, "a\nb\nc", false); }},
        {"connecting",
         [](AppState& app) {
             // None of the fixture's connectors starts at End, so finding one that does under the
             // selected id shows that the id leads to the new connector.
             connect_nodes(app, TOP - 1, 1);
             ASSERT_TRUE(app.selected_edge.has_value());
             ASSERT_NE(find_edge(std::as_const(app.doc), *app.selected_edge), nullptr);
             EXPECT_EQ(find_edge(std::as_const(app.doc), *app.selected_edge)->from, TOP - 1);
         }},
        {"shape library", [](AppState& app) { add_shape_node(app, Shape::Diamond, std::nullopt); }},
        {"connection handle", [](AppState& app) { add_connected_element(app, 2, Side::Right, std::nullopt); }},
        {"reconnecting delete",
         [](AppState& app) {
             add_elements(app, false, 1);  // Start -> new -> Step
             finish_text_edit(app);
             app.selection = {2};
             delete_selection(app);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test, so each case resets the state and calls it by
        // hand; otherwise elements and undo steps of the previous case would carry over.
        app = AppState{};
        SetUp();
        const Doc opened = app.doc;
        app.selection = {1};
        c.run(app);
        const std::vector<Id> before = element_ids(opened);
        const std::vector<Id> after = element_ids(app.doc);
        // Guards against an empty pass: expect_sound skips old ids, so a command that added
        // nothing would satisfy it.
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](Id id) {
            return std::find(before.begin(), before.end(), id) == before.end();
        }));
        expect_sound(opened);
    }
}

}  // namespace
}  // namespace corv
