#pragma once
// Recognising a compound file (the container of legacy workbooks and of
// password-protected Office Open XML files) without opening it.

#include <string_view>

namespace corv {

bool is_compound_file(std::string_view bytes);
// A compound file holding the streams of an encrypted Office Open XML package.
bool compound_file_is_encrypted(std::string_view bytes);

}  // namespace corv
