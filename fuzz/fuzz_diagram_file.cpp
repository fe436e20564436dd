// A diagram file that opens saves to text that opens to an equal document
// and saves to the same text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/decode_input.h"
#include "model/doc_ops.h"
#include "model/file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corv;
    const Result<Doc> read = doc_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok()) {
        fuzz::check(!read.error().empty(), "a refusal without a message");
        return 0;
    }
    // The reader gives finite numbers only, so equality is meaningful.
    const std::string saved = doc_to_json(*read);
    const Result<Doc> reopened = doc_from_json(saved);
    fuzz::check(reopened.ok(), "a saved document does not open");
    fuzz::check(doc_eq(*reopened, *read), "the reopened document differs");
    fuzz::check(doc_to_json(*reopened) == saved, "saving the reopened document gives other text");
    return 0;
}
