/*
 * Opens and saves real files in a scratch folder and checks what happens to the application state.
 * A file name's extension decides between the table import and the diagram reader, and a diagram
 * that is read gets its id counter repaired before it replaces the current one. The fixture starts
 * with unsaved work, an undo step, a selection and a recent list, so that a change to any of them
 * shows. Tests of refused files and failed saves take a copy with observe before the call and
 * compare it afterwards; the error text is checked separately.
 */
#include "app/open_save.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "app_test_support.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "platform/read_file.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

using app_test::LangScope;

// The two nodes get the ids 1 and 2, which later tests rely on. The text of the first one tells
// which document ended up in the state.
Doc sample_doc(std::string_view text = "node") {
    Doc doc;
    doc.kind = DiagramKind::Flow;
    add_node(doc, Shape::Rounded, 0.0f, 0.0f, text, default_style());
    add_node(doc, Shape::Diamond, 0.0f, 200.0f, "two", default_style());
    return doc;
}

// Everything open_path and save_document may change, for before/after checks.
struct Observed {
    // The error and the import dialog are left out on purpose: they are what a refused file or a
    // table may set while all of this stays equal.
    Doc doc;
    std::optional<fs::path> path;
    std::optional<fs::path> display_name;
    bool modified;
    std::vector<UndoStep> undo, redo;
    std::vector<Id> selection;
    std::vector<fs::path> recent;
    std::string status;
    bool start_page;
    // The default compares member by member, so a field added here is compared without further
    // work, as long as observe fills it.
    bool operator==(const Observed&) const = default;
};

// The values are matched to the members by position, so this list must keep the order of the
// declarations in Observed.
Observed observe(const AppState& app) {
    return Observed{app.doc,  app.path,      app.display_name,    app.modified, app.undo,
                    app.redo, app.selection, app.settings.recent, app.status,   app.start_page};
}

class OpenSave : public ::testing::Test {
protected:
    void SetUp() override {
        // A state with something to lose.
        app.doc = sample_doc("current");
        // Only a name: the setup writes no file there. It lets a test see whether the path was
        // replaced or kept.
        app.path = dir / "current.corv";
        app.modified = true;
        // One step with an empty document, so the history has a known length of 1 and a lost or
        // extra step can be counted.
        push_undo(app, Doc{});
        app.selection = {1};
        app.settings.recent = {dir / "earlier.corv"};
        app.status = "status before";
        app.start_page = false;
    }
    fs::path write(std::string_view name, std::string_view bytes) { return scratch.write(name, bytes); }

    const app_test::ScratchDir scratch{"corv-open-save"};
    // Built from scratch, which therefore has to be declared above it, since members are
    // initialised in the order of their declaration.
    const fs::path dir = scratch.path();
    AppState app;
    // The expected messages are English; a test of the German ones puts a second scope with 0
    // inside its own block.
    LangScope lang{1};
};

TEST(PathExtension, TakesTheTextAfterTheLastDotOfTheFinalComponent) {
    // The letter case is kept as written. A dot at the start of the name or at its end gives no
    // extension, nor do the special names "." and "..", a path that ends in a slash, or an
    // extension that is not valid UTF-8. In ".hidden.csv" the first dot is only the leading one,
    // so "csv" counts.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"a.corv", "corv"},
        {"/x/Q1.report.corv", "corv"},
        {"A.CSV", "CSV"},
        {"noext", std::nullopt},
        {".csv", std::nullopt},
        {"dir.d/file", std::nullopt},
        {"/x/..", std::nullopt},
        {"/x/.", std::nullopt},
        {"name.", std::nullopt},
        {".hidden.csv", "csv"},
        {"a.c\xff", std::nullopt},
        {"/x/", std::nullopt},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(path_extension(path), expected) << path;
}

// The names mix upper and lower case, so the choice of the table import must not depend on it. In
// each round the document, its path and its history stay as they were, whether the import succeeds
// or not.
TEST_F(OpenSave, TablePathsGoToTheTableImportAndTouchNothingElse) {
    for (const char* name : {"a.CSV", "b.Xlsx", "c.txt", "d.tsv", "e.xls", "f.ods", "g.xlsm", "h.xlsb"}) {
        SCOPED_TRACE(name);
        const fs::path file = write(name, doc_to_json(sample_doc()));
        const Observed before = observe(app);
        // Both results are cleared before each name, because one left from the round before would
        // pass for the result of this one.
        app.error.reset();
        app.import_dialog.reset();
        open_path(app, file);
        // Text tables read the JSON as rows; workbooks refuse it.
        const std::string_view ext = fs::path(name).extension().native();
        if (ext == ".CSV" || ext == ".txt" || ext == ".tsv") {
            EXPECT_TRUE(app.import_dialog.has_value());
            EXPECT_FALSE(app.error.has_value());
        } else {
            ASSERT_TRUE(app.error.has_value());
            EXPECT_TRUE(app.error->starts_with("The table could not be read:\n")) << *app.error;
            // Longer than the fixed first line, so a reason must follow it.
            EXPECT_GT(app.error->size(), std::string_view("The table could not be read:\n").size());
        }
        EXPECT_TRUE(observe(app) == before);
    }
    LangScope german(0);
    // This file was never written. A missing table is reported with the table message too, not
    // with the one for diagrams.
    open_path(app, dir / "x.csv");
    EXPECT_TRUE(app.error->starts_with("Die Tabelle konnte nicht gelesen werden:\n")) << *app.error;
}

TEST_F(OpenSave, OtherNamesAreReadAsDiagrams) {
    // None of these has an extension of the table import: "xlam" is not among them, and ".csv" is
    // a name that starts with a dot and so has no extension at all.
    for (const char* name : {"plain.corv", "noext", "book.xlam", ".csv"}) {
        SCOPED_TRACE(name);
        AppState fresh;
        open_path(fresh, write(name, doc_to_json(sample_doc(name))));
        EXPECT_FALSE(fresh.error.has_value()) << fresh.error.value_or("");
        ASSERT_EQ(fresh.doc.nodes.size(), 2u);
        EXPECT_EQ(fresh.doc.nodes[0].text, name);
        EXPECT_EQ(fresh.path, dir / name);
    }
    // Not a diagram: refused by the reader.
    open_path(app, write("book2.xlam", "PK\x03\x04"));
    // The message shows which way the file went: the table import would have begun with "The table
    // could not be read".
    ASSERT_TRUE(app.error.has_value());
    EXPECT_TRUE(app.error->starts_with("The file could not be opened:\n"));
}

// The counter becomes the largest id in use plus one, over nodes and connectors together, unless
// the stored value is higher already. Ids up to 10 with 3 stored give 11, while a stored 50 stays
// 50.
TEST_F(OpenSave, RepairsTheIdCounter) {
    struct Case {
        const char* name;
        std::vector<Id> node_ids, edge_ids;
        Id stored, expected;
    };
    // Read as a signed number this id would be negative, 5 would count as the largest, and the
    // counter would end at 6, below an id in use.
    const Id high = Id{1} << 63;  // above every signed 64-bit value
    const Case cases[] = {
        {"ids up to 10, stored 3", {1, 4, 7}, {10, 2}, 3, 11},
        {"node id largest", {9}, {2}, 3, 10},
        {"stored 50 stays", {1, 4, 7}, {10, 2}, 50, 50},
        {"empty, stored 0", {}, {}, 0, 1},
        {"empty, stored 8", {}, {}, 8, 8},
        {"unsigned comparison", {high, 5}, {}, 3, high + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc;
        for (const Id id : c.node_ids) {
            Node node;
            node.id = id;
            node.w = node.h = 10.0f;
            doc.nodes.push_back(node);
        }
        for (const Id id : c.edge_ids) {
            Edge edge;
            edge.id = id;
            // Each connector starts and ends at the first node, so a case with edge ids also needs
            // at least one node id; front() on an empty list is undefined.
            edge.from = edge.to = c.node_ids.front();
            doc.edges.push_back(edge);
        }
        doc.next_id = c.stored;
        // Checked twice: the function by itself, then the same document through a file, which
        // shows that opening really applies the repair.
        EXPECT_EQ(repaired_next_id(doc), c.expected);
        AppState fresh;
        open_path(fresh, write("ids.corv", doc_to_json(doc)));
        ASSERT_FALSE(fresh.error.has_value()) << *fresh.error;
        EXPECT_EQ(fresh.doc.next_id, c.expected);
    }
}

TEST_F(OpenSave, RefusesADiagramWhoseIdsLeaveNoneFree) {
    // One more than this value wraps round to 0, so no counter above it exists. The id is tried on
    // a node and on a connector, because both draw on the same counter.
    constexpr Id TOP = std::numeric_limits<Id>::max();
    for (const bool as_connector : {false, true}) {
        SCOPED_TRACE(as_connector ? "connector" : "node");
        Doc top = sample_doc();
        if (as_connector) {
            Edge edge;
            edge.id = TOP;
            edge.from = 1;
            edge.to = 2;
            top.edges.push_back(edge);
        } else {
            top.nodes.back().id = TOP;
        }
        // An empty result is how the repair reports that no id is free; open_path turns it into
        // the error below and keeps the current document.
        EXPECT_FALSE(repaired_next_id(top).has_value());
        const fs::path file = write("top.corv", doc_to_json(top));
        const Observed before = observe(app);
        open_path(app, file);
        ASSERT_TRUE(app.error.has_value());
        EXPECT_EQ(*app.error,
                  "The file could not be opened:\nan element holds the largest possible id "
                  "(18446744073709551615), leaving none free for new elements");
        app.error.reset();
        EXPECT_TRUE(observe(app) == before);
    }
    LangScope german(0);
    // Reads the file left by the last round, the one with the connector.
    open_path(app, dir / "top.corv");
    EXPECT_TRUE(app.error->starts_with("Die Datei konnte nicht geöffnet werden:\nein Element trägt die "
                                       "größte mögliche Kennung"))
        << *app.error;
}

TEST_F(OpenSave, ACounterStoredAtTheTopStillGivesNewIds) {
    Doc doc = sample_doc();  // ids 1 and 2
    // Here only the counter is at the top and no element holds that id, so the file is accepted
    // and the value kept. Counting on from it would wrap, yet the new node gets 3, the free id
    // after 1 and 2.
    doc.next_id = std::numeric_limits<Id>::max();
    open_path(app, write("counter.corv", doc_to_json(doc)));
    ASSERT_FALSE(app.error.has_value()) << *app.error;
    EXPECT_EQ(app.doc.next_id, std::numeric_limits<Id>::max());
    EXPECT_EQ(add_node(app.doc, Shape::Rect, 0, 0, "new", default_style()), 3u);
}

TEST_F(OpenSave, ASuccessfulOpenReplacesTheDocumentAndLeavesTheStatus) {
    const fs::path file = write("opened.corv", doc_to_json(sample_doc("opened")));
    // The replaced document, with its unsaved changes, must become one further undo step, so that
    // opening a file can be taken back.
    const std::size_t steps = app.undo.size();
    open_path(app, file);

    EXPECT_FALSE(app.error.has_value());
    EXPECT_EQ(app.doc.nodes[0].text, "opened");
    EXPECT_EQ(app.path, file);
    EXPECT_FALSE(app.modified);
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.status, "status before");
    ASSERT_EQ(app.undo.size(), steps + 1);
    EXPECT_EQ(app.undo.back().doc.nodes[0].text, "current");
    // The opened file goes to the front of the recent list, ahead of the earlier entry.
    EXPECT_EQ(app.settings.recent, (std::vector<fs::path>{file, dir / "earlier.corv"}));

    // Into an empty document: the earlier steps stay as they were.
    AppState empty;
    // An empty document is not worth a step: the history keeps its length of 1 and its content.
    // The document is emptied after push_undo, so the state is an empty page with a past.
    push_undo(empty, sample_doc("old step"));
    empty.doc = Doc{};
    open_path(empty, file);
    ASSERT_EQ(empty.undo.size(), 1u);
    EXPECT_EQ(empty.undo[0].doc.nodes[0].text, "old step");
}

TEST_F(OpenSave, AFailedOpenOnlySetsTheError) {
    struct Case {
        const char* name;
        fs::path path;
        std::string_view detail;  // a part of the error text after the line break
    };
    const Case cases[] = {
        {"missing file", dir / "missing.corv", "No such file or directory"},
        {"a folder", dir, "Is a directory"},
        {"bad JSON", write("bad.corv", "{\n  \"app\": \"Corvanelle\",\n  oops\n}"), " at line 3 column "},
        {"not a diagram", write("list.corv", "[1, 2]"), " at line 1 column "},
        {"not UTF-8", write("latin1.corv", "{\"app\": \"Corvan\xe9lle\"}"), "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error of the round before is still set here. The details differ from case to case,
        // so finding the right one shows that a new message replaced it.
        const Observed before = observe(app);
        open_path(app, c.path);
        ASSERT_TRUE(app.error.has_value());
        const std::string prefix = "The file could not be opened:\n";
        EXPECT_TRUE(app.error->starts_with(prefix)) << *app.error;
        // The search starts behind the prefix, so the detail must come from the reason and not
        // from the fixed first line.
        EXPECT_NE(app.error->find(c.detail, prefix.size()), std::string::npos) << *app.error;
        EXPECT_TRUE(observe(app) == before);
    }
    LangScope german(0);
    open_path(app, dir / "missing.corv");
    EXPECT_TRUE(app.error->starts_with("Die Datei konnte nicht geöffnet werden:\n")) << *app.error;
}

TEST_F(OpenSave, ASuccessfulSaveWritesTheFileAndUpdatesTheState) {
    // Set so that its removal can be seen: after a save the document goes by its new path.
    app.display_name = fs::path("Org chart.corv");
    const fs::path file = dir / "saved.corv";
    ASSERT_TRUE(save_document(app, file));

    const Result<std::string> written = read_file(file);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, doc_to_json(app.doc));
    EXPECT_EQ(app.path, file);
    EXPECT_FALSE(app.display_name.has_value());
    EXPECT_FALSE(app.modified);
    EXPECT_EQ(app.status, "Saved: " + file.string());
    EXPECT_EQ(app.settings.recent.front(), file);
    EXPECT_FALSE(app.error.has_value());
    EXPECT_EQ(app.undo.size(), 1u);  // the history stays

    // Twice to the same path: the same text.
    ASSERT_TRUE(save_document(app, file));
    EXPECT_EQ(*read_file(file), *written);
    EXPECT_EQ(app.settings.recent.size(), 2u);

    LangScope german(0);
    ASSERT_TRUE(save_document(app, file));
    EXPECT_EQ(app.status, "Gespeichert: " + file.string());
}

TEST_F(OpenSave, SavingDuringATextEditSavesTheTypedText) {
    // The edit is still running when the save begins. Saving ends it, and the file is read back to
    // show that "typed", not "current", reached the disk.
    start_text_edit(app, EditTarget::Node, 1, std::string("typed"));
    const fs::path file = dir / "typed.corv";
    ASSERT_TRUE(save_document(app, file));
    EXPECT_FALSE(app.text_edit.running());
    const Result<Doc> read = doc_from_json(*read_file(file));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->nodes[0].text, "typed");
}

TEST_F(OpenSave, AFailedSaveOnlySetsTheSystemsErrorText) {
    fs::create_directory(dir / "folder");
    // Two ways to fail: the parent folder does not exist, or the target is itself a folder.
    for (const fs::path& target : {dir / "missing" / "x.corv", dir / "folder"}) {
        SCOPED_TRACE(target.string());
        app.display_name = fs::path("Org chart.corv");
        app.error.reset();
        const Observed before = observe(app);
        EXPECT_FALSE(save_document(app, target));
        ASSERT_TRUE(app.error.has_value());
        EXPECT_FALSE(app.error->empty());
        // Unlike the errors of opening, which put a message and a line break in front, a failed
        // save gives the reason alone.
        EXPECT_EQ(app.error->find('\n'), std::string::npos) << *app.error;  // no message in front
        EXPECT_TRUE(observe(app) == before);
    }
    EXPECT_TRUE(fs::is_empty(dir / "folder"));  // no temporary file left behind

    // The edit is finished all the same.
    start_text_edit(app, EditTarget::Node, 1, std::string("typed"));
    EXPECT_FALSE(save_document(app, dir / "missing" / "x.corv"));
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.doc.nodes[0].text, "typed");
}

}  // namespace
}  // namespace corv
