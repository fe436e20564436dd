// The file commands and the unsaved-changes rule: every answer of the prompt
// with every kind of command, the save dialog cancelled, the open failing.

#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/frame_logic.h"
#include "app/ui/dialogs/modal_dialogs.h"
#include "app_test_support.h"
#include "command_test_support.h"
#include "dialog_test_support.h"
#include "model/file_format.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using command_test::node;
using dialog_test::FileDialogsScope;

// Reads in binary mode so that the bytes are compared as written. A file that cannot be opened
// gives an empty string, not an error.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test starts with unsaved work: one node "old" in a modified document without a path. That
// is the state in which request_file_command parks a command instead of running it. A second
// diagram with the single node "other" lies on disk, so the node texts alone tell which document
// is loaded.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("APPDATA", dir.path().c_str(), 1);
        node(app.doc, 0, 0, "old");
        app.modified = true;
        app.start_page = false;
        other = dir.write("other.corv", doc_to_json(other_doc()));
    }
    // Without this, later tests in the same process would still see this test's scratch folder in
    // the variable.
    void TearDown() override { ::unsetenv("APPDATA"); }
    static Doc other_doc() {
        Doc d;
        node(d, 10, 10, "other");
        return d;
    }
    std::vector<std::string> texts() const { return command_test::texts(app.doc); }

    // The tests compare dialog titles, filter names and the status line word for word, so the
    // language has to be fixed.
    app_test::LangScope english{1};
    app_test::ScratchDir dir{"corvanelle-file-commands"};
    // Takes the place of the real file dialogs for the whole test. A dialog without a scripted
    // answer counts as cancelled, which several tests use on purpose.
    FileDialogsScope dialogs;
    AppState app;
    fs::path other;
};

TEST_F(FileCommands, RequestsRunAtOnceWithoutUnsavedWorkOrWithoutNodes) {
    struct Case {
        bool modified;
        bool nodes;
    };
    // Work needs guarding only when the document is both modified and has nodes. These are the
    // three other combinations, so the command must run without a prompt.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "modified " << c.modified << " nodes " << c.nodes);
        AppState fresh;
        if (c.nodes) node(fresh.doc, 0, 0);
        fresh.modified = c.modified;
        request_file_command(fresh, file_command::Open{other});
        EXPECT_FALSE(fresh.pending);
        EXPECT_EQ(command_test::texts(fresh.doc), std::vector<std::string>{"other"});
        EXPECT_EQ(fresh.path, other);
    }
}

TEST_F(FileCommands, ALaterRequestReplacesTheParkedOne) {
    request_file_command(app, file_command::Import{});
    // There is one slot for a waiting command. The second request overwrites the import, and
    // neither of them touches the document yet.
    request_file_command(app, file_command::Open{other});
    ASSERT_TRUE(app.pending);
    EXPECT_EQ(*app.pending, FileCommand{file_command::Open{other}});
    EXPECT_EQ(texts(), std::vector<std::string>{"old"});
}

// Every answer with every command: what runs, and whether the old work is
// still guarded afterwards.
TEST_F(FileCommands, EveryAnswerWithEveryCommand) {
    const fs::path saved = dir.path() / "saved.corv";
    struct Case {
        const char* name;
        FileCommand command;
        UnsavedChoice choice;
        bool dialog_opens;  // New: the new-diagram dialog
        bool replaced;      // Open: the other file is the document
        bool quits;
    };
    // Three commands times three answers. New never replaces the document here, because it only
    // opens its dialog, so its rows differ from those of Open.
    const Case cases[] = {
        {"save new", file_command::New{DiagramKind::Flow}, UnsavedChoice::Save, true, false, false},
        {"don't save new", file_command::New{DiagramKind::Flow}, UnsavedChoice::DontSave, true, false, false},
        {"cancel new", file_command::New{DiagramKind::Flow}, UnsavedChoice::Cancel, false, false, false},
        {"save open", file_command::Open{other}, UnsavedChoice::Save, false, true, false},
        {"don't save open", file_command::Open{other}, UnsavedChoice::DontSave, false, true, false},
        {"cancel open", file_command::Open{other}, UnsavedChoice::Cancel, false, false, false},
        {"save quit", file_command::Quit{}, UnsavedChoice::Save, false, false, true},
        {"don't save quit", file_command::Quit{}, UnsavedChoice::DontSave, false, false, true},
        {"cancel quit", file_command::Quit{}, UnsavedChoice::Cancel, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scope of its own for each case keeps an unused save answer from reaching the next
        // case.
        FileDialogsScope script;
        AppState a;
        node(a.doc, 0, 0, "old");
        a.modified = true;
        // The file left by an earlier Save case would make the exists check below pass or fail for
        // the wrong reason. Removing a file that is not there is no error.
        fs::remove(saved);
        // Scripted for every case, though only the Save answer should use it: the document has no
        // path, so saving has to ask for one.
        script.script().answer_save(saved);
        request_file_command(a, c.command);
        ASSERT_TRUE(a.pending);
        // Copied before the reset, which destroys the stored command. The answer is then given
        // with nothing parked, so a command that is still waiting afterwards could not go
        // unnoticed as a leftover.
        const FileCommand taken = *a.pending;
        a.pending.reset();
        answer_unsaved_changes(a, taken, c.choice);

        const bool saving = c.choice == UnsavedChoice::Save;
        EXPECT_EQ(fs::exists(saved), saving);
        if (saving) {
            // For "save open" the document already holds "other" by now, so finding "old" in the
            // file proves that the save ran before the open.
            EXPECT_NE(read_text(saved).find("\"old\""), std::string::npos);
        }
        EXPECT_EQ(a.new_dialog.has_value(), c.dialog_opens);
        if (c.dialog_opens) {
            EXPECT_EQ(a.new_dialog->request.kind, DiagramKind::Flow);
        }
        EXPECT_EQ(command_test::texts(a.doc), std::vector<std::string>{c.replaced ? "other" : "old"});
        EXPECT_EQ(a.quit_confirmed, c.quits);
        // Unsaved work stays marked until it is saved, replaced or given up by quitting.
        const bool guarded = !saving && !c.replaced && !c.quits;
        // For example "don't save new" stays guarded, since the old document is still there behind
        // the dialog, while "don't save open" does not, since the old document is gone.
        EXPECT_EQ(a.modified, guarded);
    }
}

TEST_F(FileCommands, DroppedFileGoesThroughTheSameAnswers) {
    const fs::path dropped = dir.write("dropped.corv", doc_to_json(other_doc()));
    for (const UnsavedChoice choice : {UnsavedChoice::DontSave, UnsavedChoice::Cancel}) {
        AppState a;
        node(a.doc, 0, 0, "old");
        a.modified = true;
        // The dropped path enters through the frame's input, not through a direct request, so this
        // also covers the way from frame_logic to the parked command.
        FrameContext frame(FrameInput{false, {dropped}, 1.0f, 1.0f});
        frame_logic(a, frame);
        ASSERT_TRUE(a.pending);
        const FileCommand taken = *a.pending;
        a.pending.reset();
        answer_unsaved_changes(a, taken, choice);
        EXPECT_EQ(command_test::texts(a.doc),
                  std::vector<std::string>{choice == UnsavedChoice::DontSave ? "other" : "old"});
    }
}

// Don't save followed by a command that ends in nothing must not leave the
// old work unguarded: a later close would lose it without a prompt.
TEST_F(FileCommands, DontSaveThenNothingKeepsTheWorkGuarded) {
    struct Case {
        const char* name;
        FileCommand command;
    };
    // No dialog answer is scripted, so Open and Import without a path end as cancelled; the middle
    // case names a file that was never written.
    const Case cases[] = {
        {"open dialog cancelled", file_command::Open{}},
        {"open fails", file_command::Open{dir.path() / "missing.corv"}},
        {"import dialog cancelled", file_command::Import{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState a;
        node(a.doc, 0, 0, "old");
        a.modified = true;
        answer_unsaved_changes(a, c.command, UnsavedChoice::DontSave);
        EXPECT_EQ(command_test::texts(a.doc), std::vector<std::string>{"old"});
        EXPECT_TRUE(a.modified);
        // Checks the guard by its effect, not just by the flag: a quit request must be parked
        // again and not confirmed.
        request_file_command(a, file_command::Quit{});
        EXPECT_TRUE(a.pending) << "closing now asks again";
        EXPECT_FALSE(a.quit_confirmed);
    }
    // The new-diagram dialog cancelled: the host drops it, the work stays guarded.
    AppState a;
    node(a.doc, 0, 0, "old");
    a.modified = true;
    // New differs from the cases above because it leaves a dialog open. The reset below stands for
    // the user cancelling it.
    answer_unsaved_changes(a, file_command::New{}, UnsavedChoice::DontSave);
    ASSERT_TRUE(a.new_dialog);
    a.new_dialog.reset();
    EXPECT_TRUE(a.modified);
}

TEST_F(FileCommands, SaveAnswerWithTheSaveDialogCancelledOrFailingDropsTheCommand) {
    // Cancelled: nothing happens, the prompt is gone, still modified.
    dialogs.script().answer_save(std::nullopt);
    // The quit depends on the save: with no file chosen nothing was written, so quitting now would
    // lose the work. Cancelling is a choice and sets no error.
    answer_unsaved_changes(app, file_command::Quit{}, UnsavedChoice::Save);
    EXPECT_FALSE(app.quit_confirmed);
    EXPECT_TRUE(app.modified);
    EXPECT_FALSE(app.error);
    // A folder that does not exist: the error, no quit.
    dialogs.script().answer_save(dir.path() / "no folder" / "plan.corv");
    // The folder was never created, so writing fails after a path was chosen. The open must not
    // run then, or it would replace the only copy of the work.
    answer_unsaved_changes(app, file_command::Open{other}, UnsavedChoice::Save);
    EXPECT_TRUE(app.error);
    EXPECT_EQ(texts(), std::vector<std::string>{"old"});
    EXPECT_TRUE(app.modified);
}

TEST_F(FileCommands, NewOpensTheDialogWithTheKindsDefaults) {
    // run_file_command does not ask about unsaved work, although the document is modified; that
    // check belongs to request_file_command.
    run_file_command(app, file_command::New{DiagramKind::Timeline});
    ASSERT_TRUE(app.new_dialog);
    EXPECT_EQ(app.new_dialog->request, template_defaults(DiagramKind::Timeline));
    // Pins the actual default, because the comparison above would still pass if template_defaults
    // itself changed.
    EXPECT_EQ(app.new_dialog->request.counts[0], 6u);
    EXPECT_FALSE(app.new_dialog->preview.nodes.empty());
    // A New without a kind falls back to Org and replaces the dialog state left by the Timeline
    // request.
    run_file_command(app, file_command::New{});
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Org);
    EXPECT_EQ(texts(), std::vector<std::string>{"old"}) << "the document waits for Create";
}

TEST_F(FileCommands, OpenAndImportAskWithTheirFiltersAndPurpose) {
    dialogs.script().answer_open(other);
    run_file_command(app, file_command::Open{});
    ASSERT_EQ(dialogs.script().open_requests().size(), 1u);
    const std::vector<FileFilter>& open = dialogs.script().open_requests()[0].filters;
    // The order counts: the filter that combines diagrams and tables comes first, followed by one
    // for each group.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].name, "All supported files");
    EXPECT_EQ(open[0].extensions, (std::vector<std::string>{"corv", "xlsx", "xlsm", "xls", "ods", "csv"}));
    EXPECT_EQ(open[1].name, "Corvanelle");
    EXPECT_EQ(open[2].name, "Excel / CSV");
    EXPECT_FALSE(dialogs.script().open_requests()[0].start_folder);
    EXPECT_EQ(dialogs.script().open_requests()[0].title, "Open diagram");
    EXPECT_EQ(texts(), std::vector<std::string>{"other"});

    // The one scripted answer was used by the open above, so this dialog is cancelled. The request
    // is recorded all the same, and no error is set.
    run_file_command(app, file_command::Import{});  // cancelled
    ASSERT_EQ(dialogs.script().open_requests().size(), 2u);
    const std::vector<FileFilter>& import = dialogs.script().open_requests()[1].filters;
    ASSERT_EQ(import.size(), 1u);
    EXPECT_EQ(import[0].name, "Excel / OpenDocument / CSV");
    // Import accepts more than Open offers: the combined filter above lists five table extensions
    // besides corv, this one has eight.
    EXPECT_EQ(import[0].extensions.size(), 8u);
    EXPECT_EQ(dialogs.script().open_requests()[1].title, "Import table");
    EXPECT_FALSE(app.error);
}

TEST_F(FileCommands, SaveAsProposesTheDocumentNameAndAddsTheExtension) {
    struct Case {
        std::optional<fs::path> path;
        const char* proposed;
        const char* typed;
        const char* written;
    };
    // The extension is added only when the typed name has none: "plan" becomes "plan.corv", while
    // "notes.txt" keeps its own. The proposed name is the last part of the current path, without
    // the folder, or the untitled name when there is no path.
    const Case cases[] = {
        {std::nullopt, "Untitled.corv", "plan", "plan.corv"},
        {fs::path("/x/Q1.report.corv"), "Q1.report.corv", "notes.txt", "notes.txt"},
        {std::nullopt, "Untitled.corv", "kept.corv", "kept.corv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FileDialogsScope script;
        AppState a;
        node(a.doc, 0, 0, "old");
        a.path = c.path;
        script.script().answer_save(dir.path() / c.typed);
        EXPECT_TRUE(save_as(a));
        ASSERT_EQ(script.script().save_requests().size(), 1u);
        EXPECT_EQ(script.script().save_requests()[0].proposed_name, c.proposed);
        EXPECT_EQ(script.script().save_requests()[0].filters[0].extensions, std::vector<std::string>{"corv"});
        EXPECT_EQ(script.script().save_requests()[0].title, "Save diagram");
        // The document takes over the path actually written, with the added extension, so that the
        // next save goes to the same file.
        EXPECT_EQ(a.path, dir.path() / c.written);
        // The content does not depend on the extension: notes.txt must hold a readable diagram
        // too.
        EXPECT_TRUE(doc_from_json(read_text(dir.path() / c.written))) << "diagram content";
        // None of the written files existed before, so there is nothing to ask about.
        EXPECT_TRUE(script.script().replace_questions().empty());
    }
}

// The dialog confirmed "plan", not "plan.corv": an existing plan.corv is not
// replaced without asking.
TEST_F(FileCommands, SaveAsAsksBeforeReplacingTheNameWithTheAddedExtension) {
    const fs::path existing = dir.write("plan.corv", "keep me");
    dialogs.script().answer_save(dir.path() / "plan");
    dialogs.script().answer_replace(false);
    // The refusal counts as not saved: the old file, the modified mark and the missing path all
    // stay as they were.
    EXPECT_FALSE(save_as(app));
    // The question must name the path with the added extension, since that is the file at risk.
    ASSERT_EQ(dialogs.script().replace_questions(), std::vector<fs::path>{existing});
    EXPECT_EQ(read_text(existing), "keep me");
    EXPECT_TRUE(app.modified);
    EXPECT_FALSE(app.path);

    // The same name again, this time with consent: the file is replaced and becomes the document's
    // path.
    dialogs.script().answer_save(dir.path() / "plan");
    dialogs.script().answer_replace(true);
    EXPECT_TRUE(save_as(app));
    EXPECT_NE(read_text(existing), "keep me");
    EXPECT_EQ(app.path, existing);
}

TEST_F(FileCommands, SaveWritesToThePathOrAsksWithoutOne) {
    app.path = dir.path() / "mine.corv";
    EXPECT_TRUE(save(app));
    // With a path set, saving must not open a dialog at all. This also keeps the count of requests
    // further down at one.
    EXPECT_TRUE(dialogs.script().save_requests().empty());
    EXPECT_FALSE(app.modified);
    EXPECT_EQ(app.status, "Saved: " + app.path->string());

    AppState untitled;
    node(untitled.doc, 0, 0);
    untitled.modified = true;
    // Without a path save falls back to the dialog, and its cancellation comes back as false.
    EXPECT_FALSE(save(untitled));  // the scripted dialog is cancelled
    EXPECT_EQ(dialogs.script().save_requests().size(), 1u);
    EXPECT_TRUE(untitled.modified);
}

}  // namespace
}  // namespace corv
