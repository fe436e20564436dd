// A diagram file that opens saves to text that opens to an equal document
// and saves to the same text again; reading it in pieces on several threads
// gives the same document or the same refusal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/decode_input.h"
#include "model/doc_ops.h"
#include "model/file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<Doc> read = doc_from_json(text, ReadPlan{1, 0});
    // Reading the lists in small pieces on several threads gives the same.
    const Result<Doc> pieces = doc_from_json(text, ReadPlan{3, 1 + size % 61});
    fuzz::check(pieces.ok() == read.ok(), "reading in pieces succeeds where one pass fails, or fails where it succeeds");
    if (!read.ok())
        fuzz::check(pieces.error() == read.error(), "reading in pieces reports another fault");
    else
        fuzz::check(doc_to_json(*pieces) == doc_to_json(*read), "reading in pieces gives another document");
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
