// Any bytes as a workbook of this kind, first and second sheet: a result or a
// refusal, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/workbook/spreadsheet_reader.h"

// libgsf's loss on a damaged compound-file directory is allocated inside
// GLib, which has no frame pointers: the fast unwinder stops at g_malloc0 and
// never reaches gsf_infile_msole_new, so the suppression cannot match and the
// first such input ends the run. Full unwinding of each allocation costs
// little at this harness's pace; an ASAN_OPTIONS setting still wins.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)corv::read_workbook(bytes, corv::WorkbookKind::Xls, 0);
    (void)corv::read_workbook(bytes, corv::WorkbookKind::Xls, 1);
    return 0;
}
