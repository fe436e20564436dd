/*
 * Carries a table from its source to a filled import dialog: read, guess a mapping, build the
 * preview, install the state. A file also supplies title and path, which clipboard text leaves
 * unset. Failures found on the way set app.error and return before the dialog is assigned, and the
 * outer function turns exhausted memory into the same kind of message.
 */
#include "import/table_import.h"

#include <new>

#include "app/app_state.h"
#include "import/diagram_from_rows.h"
#include "import/mapping_guess.h"
#include "import/table_file.h"
#include "import/table_limits.h"
#include "import/text_table.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

std::string read_failure(const std::string& detail) {
    return std::string(tr("Die Tabelle konnte nicht gelesen werden:", "The table could not be read:")) + "\n" + detail;
}

void start_table_import_unguarded(AppState& app, const TableSource& source) {
    ImportState state;
    if (const TableFile* file = std::get_if<TableFile>(&source)) {
        // A workbook opens on its first sheet that has rows.
        Result<ImportTable> table = read_table_file(file->path, 0, SheetPick::FirstWithRows);
        if (!table) {
            app.error = read_failure(table.error());
            return;
        }
        state.table = std::move(*table);
        state.title = table_title(file->path);
        state.path = file->path;
    } else {
        Result<ImportTable> table = parse_text_table(std::get<ClipboardTable>(source).text);
        if (!table) {
            app.error = read_failure(table.error());
            return;
        }
        state.table = std::move(*table);
    }
    if (state.table.rows.empty()) {
        app.error = tr("Die Tabelle ist leer.", "The table is empty.");
        return;
    }
    state.mapping = guess_import_mapping(state.table.rows);
    // Needs the mapping and the title in place; for clipboard text the title is empty.
    state.preview = build_diagram_from_rows(state.table.rows, state.mapping, state.title);
    // The only write to the dialog, made last so that an earlier failure keeps the one already
    // open.
    app.import_dialog = std::move(state);
}

}  // namespace

void start_table_import(AppState& app, const TableSource& source) {
    try {
        start_table_import_unguarded(app, source);
    } catch (const std::bad_alloc&) {
        // The new state is gone with the stack; the document and an open
        // dialog were never touched.
        app.error = read_failure(table_too_large_text());
    }
}

}  // namespace corv
