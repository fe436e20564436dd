#pragma once
// A zip container read from memory, its parts found by name whatever their
// letter case, each unpacked up to a size limit.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "import/table_limits.h"
#include "model/result.h"

struct zip;

namespace corv {

inline constexpr std::uint64_t MAX_PART_BYTES = MAX_TABLE_BYTES;
inline constexpr std::uint64_t MAX_ZIP_ENTRIES = 100'000;

class ZipArchive {
public:
    // The bytes must outlive the archive. `prefix` starts every failure text.
    static Result<ZipArchive> open(std::string_view bytes, std::string prefix);

    bool has(std::string_view name) const;
    // The unpacked part; none (with `missing` left to the caller) when absent.
    Result<std::string> read(std::string_view name) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, Closer> archive_;
    std::unordered_map<std::string, std::uint64_t> index_;  // lower-cased name -> entry
    std::string prefix_;
};

// "xl/worksheets/sheet1.xml" from a relationship target and the folder of the
// part that names it; absolute targets start at the root.
std::string resolve_part_name(std::string_view base_folder, std::string_view target);
// The folder of a part name, with its final '/', or empty.
std::string part_folder(std::string_view name);
// The relationships part of a part: "xl/_rels/workbook.xml.rels".
std::string rels_part_of(std::string_view name);

}  // namespace corv
