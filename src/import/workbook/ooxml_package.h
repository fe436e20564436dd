#pragma once
// The package parts that the Office Open XML readers share: relationships,
// the workbook part and its sheet list, the styles' date flags.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/workbook/zip_archive.h"
#include "model/result.h"

namespace corv {

struct Relationship {
    std::string type;    // the relationship type URI
    std::string target;  // resolved part name
};
using Relationships = std::unordered_map<std::string, Relationship>;

// The relationships of a part; an absent relationships part gives none.
Result<Relationships> read_relationships(const ZipArchive& zip, std::string_view part, const std::string& prefix);

// The workbook part named by the package relationships, else the first of
// the fallbacks that exists.
Result<std::string> find_workbook_part(const ZipArchive& zip, std::initializer_list<std::string_view> fallbacks,
                                       const std::string& prefix);

// The target of the first relationship whose type ends with "/" + suffix.
const Relationship* relationship_of_type(const Relationships& rels, std::string_view suffix);

// A workbook package as the Office Open XML readers open it.
struct OoxmlBook {
    ZipArchive zip;
    std::vector<std::string> names;
    std::vector<std::string> sheet_parts;  // one per name; empty when the sheet has no part
    std::string shared_strings_part, styles_part;
    bool date1904 = false;
};

// A workbook package and the name of its workbook part.
struct OpenedWorkbook {
    OoxmlBook book;
    std::string workbook_part;
};
// Opens the package in `bytes`; `fallback_part` is where the workbook part
// lies when the package's relationships do not say. A compound file is
// refused as encrypted, or else as `not_this_kind`.
Result<OpenedWorkbook> open_workbook_package(std::string_view bytes, std::string_view fallback_part,
                                             std::string_view not_this_kind, const std::string& prefix);

// Takes the shared strings and styles parts from the workbook's relationships.
void find_strings_and_styles(const Relationships& workbook_rels, OoxmlBook& book);
// Fails unless sheet `index` exists and has its data part.
Result<void> check_sheet_part(const OoxmlBook& book, std::size_t index, const std::string& prefix);

// Decodes the _xHHHH_ escapes that OOXML writes for characters XML cannot hold.
std::string decode_ooxml_escapes(std::string text);

}  // namespace corv
