#pragma once
// The diagram file: one FileV1 record {"app", "version", "doc"} as JSON text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/result.h"
#include "model/types.h"

namespace corv {

inline constexpr std::string_view FILE_APP_NAME = "Corvanelle";
inline constexpr std::uint32_t FILE_VERSION = 1;

// The file's text, byte for byte the same for equal documents. Cannot fail.
std::string doc_to_json(const Doc& doc);

// The document of a file's text; `app` and `version` are read but not used.
// A refusal names the fault and ends with " at line L column C".
Result<Doc> doc_from_json(std::string_view text);

// How doc_from_json reads: the node and connector lists on `threads`
// threads (0: as many as the machine has, up to 8; 1: in one pass) in
// pieces of at least `piece_bytes`. Every plan gives the same document or
// the same refusal.
struct ReadPlan {
    unsigned threads = 0;
    std::size_t piece_bytes = std::size_t{1} << 20;
};
Result<Doc> doc_from_json(std::string_view text, const ReadPlan& plan);

}  // namespace corv
