/*
 * Classifies a file by looking only at its bytes: the signature at the start, then a directory
 * entry name anywhere in the data.
 */
#include "import/workbook/cfb_probe.h"

namespace corv {

bool is_compound_file(std::string_view bytes) {
    return bytes.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

bool compound_file_is_encrypted(std::string_view bytes) {
    // Directory entry names are UTF-16LE.
    static constexpr char name[] = "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0";
    // The explicit length is needed because the name contains zero bytes; the subtraction drops
    // just the terminator the literal adds.
    return is_compound_file(bytes) && bytes.find(std::string_view(name, sizeof name - 1)) != std::string_view::npos;
}

}  // namespace corv
