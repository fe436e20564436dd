// A settings file that opens saves to text that opens to equal settings and
// saves to the same text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "fuzz/decode_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corv;
    const Result<Settings> read = settings_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok()) {
        fuzz::check(!read.error().empty(), "a refusal without a message");
        return 0;
    }
    const std::string saved = settings_to_json(*read);
    const Result<Settings> reopened = settings_from_json(saved);
    fuzz::check(reopened.ok(), "saved settings do not open");
    fuzz::check(*reopened == *read, "the reopened settings differ");
    fuzz::check(settings_to_json(*reopened) == saved, "saving the reopened settings gives other text");
    return 0;
}
