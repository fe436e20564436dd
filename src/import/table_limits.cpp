/*
 * Builds the user-facing refusals for oversized tables in the interface language, with the
 * exceeded limit passed in by the caller so that the message names the limit actually applied.
 */
#include "import/table_limits.h"

#include "model/ui_lang.h"

namespace corv {

std::string table_bytes_refusal(std::size_t limit) {
    // Whole units of 2^20 bytes, rounded down: 268435456 gives "256", and a limit below 1048576
    // gives "0".
    const std::string mb = std::to_string(limit >> 20);
    return ui_english() ? "The table is larger than " + mb + " MB."
                        : "Die Tabelle ist größer als " + mb + " MB.";
}

std::string table_filled_cells_refusal(std::size_t limit) {
    const std::string n = std::to_string(limit);
    return ui_english() ? "The table holds more than " + n + " filled cells."
                        : "Die Tabelle enthält mehr als " + n + " gefüllte Zellen.";
}

std::string table_cells_refusal(std::size_t limit) {
    const std::string n = std::to_string(limit);
    return ui_english() ? "The table holds more than " + n + " cells."
                        : "Die Tabelle enthält mehr als " + n + " Zellen.";
}

std::string table_too_large_text() { return tr("Die Tabelle ist zu groß.", "The table is too large."); }

}  // namespace corv
