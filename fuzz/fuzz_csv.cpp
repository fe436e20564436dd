// Any bytes as a text table file: decoded, parsed, tidied and guessed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/mapping_guess.h"
#include "import/text_decode.h"
#include "import/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const corv::Result<corv::ImportTable> table = corv::parse_text_table(corv::decode_table_bytes(bytes));
    if (!table) return 0;
    for (const corv::TableRow& row : table->rows)
        if (row.empty() || row.back().empty()) __builtin_trap();  // tidying promises both
    (void)corv::guess_import_mapping(table->rows);
    return 0;
}
