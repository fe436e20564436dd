#pragma once
// The bytes of a text table file as text.

#include <string>
#include <string_view>

namespace corv {

// A UTF-16 file (it starts with its byte-order mark) is decoded from UTF-16;
// valid UTF-8 loses every byte-order mark at its start; any other bytes are
// read as Windows-1252, one character per byte, as spreadsheet programs on
// Windows save them.
std::string decode_table_bytes(std::string_view bytes);

}  // namespace corv
