/*
 * Answers every import request with the same error text, whatever the source holds, and changes
 * nothing else in the app state.
 */
#include "import/table_import_stub.h"

#include "app/app_state.h"
#include "model/ui_lang.h"

namespace corv {

void start_table_import(AppState& app, const TableSource& /*source*/) {
    app.error = std::string(tr("Die Tabelle konnte nicht gelesen werden:", "The table could not be read:")) + "\n" +
                tr("Der Tabellenimport ist noch nicht verfügbar.", "Table import is not available yet.");
}

}  // namespace corv
