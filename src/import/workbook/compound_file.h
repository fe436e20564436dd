#pragma once
// One stream of a compound file (the container of legacy Office files).

#include <string>
#include <string_view>

#include "import/table_limits.h"
#include "model/result.h"

namespace corv {

inline constexpr std::size_t MAX_STREAM_BYTES = MAX_TABLE_BYTES;

// The stream's bytes; none when the container or the stream is missing.
Result<std::string> read_compound_stream(std::string_view bytes, std::string_view stream, const std::string& prefix);

}  // namespace corv
