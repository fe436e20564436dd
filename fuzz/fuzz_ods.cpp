// Any bytes as a workbook of this kind, first and second sheet: a result or a
// refusal, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/workbook/spreadsheet_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)corv::read_workbook(bytes, corv::WorkbookKind::Ods, 0);
    (void)corv::read_workbook(bytes, corv::WorkbookKind::Ods, 1);
    return 0;
}
