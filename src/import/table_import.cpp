/*
 * Turns a file or clipboard text into the state of an open import dialog. Each step feeds the
 * next: the rows give the mapping, and rows, mapping and title give the preview.
 */
#include "import/table_import.h"

#include "app/app_state.h"
#include "import/diagram_from_rows.h"
#include "import/mapping_guess.h"
#include "import/table_file.h"
#include "import/text_table.h"
#include "model/ui_lang.h"

namespace corv {

void start_table_import(AppState& app, const TableSource& source) {
    // The state is built locally and moved into the app as the last step, so a failed read or an
    // empty table sets only the error and leaves a dialog that is already open as it was.
    ImportState state;
    if (const TableFile* file = std::get_if<TableFile>(&source)) {
        Result<ImportTable> table = read_table_file(file->path, 0);
        if (!table) {
            app.error = std::string(tr("Die Tabelle konnte nicht gelesen werden:", "The table could not be read:")) +
                        "\n" + table.error();
            return;
        }
        state.table = std::move(*table);
        state.title = table_title(file->path);
        state.path = file->path;
    } else {
        state.table = parse_text_table(std::get<ClipboardTable>(source).text);
    }
    if (state.table.rows.empty()) {
        app.error = tr("Die Tabelle ist leer.", "The table is empty.");
        return;
    }
    state.mapping = guess_import_mapping(state.table.rows);
    state.preview = build_diagram_from_rows(state.table.rows, state.mapping, state.title);
    app.import_dialog = std::move(state);
}

}  // namespace corv
