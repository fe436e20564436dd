/*
 * Opens a zip archive over bytes in memory through libzip, indexes its entries by a normalized
 * name, and unpacks single parts on request. Opening fills the index once; every later lookup
 * normalizes the asked name in the same way, so case, slash style and leading slashes do not
 * matter. The free functions at the end compute part names from relationship targets and need no
 * archive.
 */
#include "import/workbook/zip_archive.h"

#include <zip.h>

#include <vector>

namespace corv {

namespace {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// "\XL\Workbook.xml" becomes "xl/workbook.xml". Index keys and lookups must both pass through
// here, or they would not meet.
std::string normal_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) out += c == '\\' ? '/' : c;
    while (out.starts_with('/')) out.erase(0, 1);
    return lower_ascii(out);
}

}  // namespace

// Closes the archive without writing anything back and releases its source.
void ZipArchive::Closer::operator()(zip* archive) const { zip_discard(archive); }

Result<ZipArchive> ZipArchive::open(std::string_view bytes, std::string prefix) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it reads from the caller's bytes in place.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Error{prefix + "the file cannot be read as a zip archive"};
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // The archive takes over the source only when opening succeeds, so on failure it is still
        // ours to free.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return Error{prefix + (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                                   ? "the file is not a zip archive or it is damaged"
                                   : "the zip archive cannot be opened")};
    }
    zip_error_fini(&error);
    ZipArchive result;
    // From here the result owns the archive, so the early return below closes it too.
    result.archive_.reset(archive);
    result.prefix_ = std::move(prefix);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > MAX_ZIP_ENTRIES)
        return Error{result.prefix_ + "the zip archive holds too many parts"};
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // When two entries normalize to the same name, the first keeps the place.
        if (name) result.index_.try_emplace(normal_name(name), static_cast<std::uint64_t>(i));
    }
    return result;
}

bool ZipArchive::has(std::string_view name) const { return index_.contains(normal_name(name)); }

Result<std::string> ZipArchive::read(std::string_view name) const {
    const auto found = index_.find(normal_name(name));
    if (found == index_.end()) return Error{prefix_ + "the part " + std::string(name) + " is missing"};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), found->second, 0, &stat) != 0)
        return Error{prefix_ + "the part " + std::string(name) + " cannot be read"};
    // The bits in stat.valid tell which fields libzip has filled in; a field is read only if its
    // bit is set.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return Error{prefix_ + "the workbook is encrypted; save it without a password first"};
    const std::string too_large = prefix_ + "the part " + std::string(name) + " is larger than " +
                                  std::to_string(MAX_PART_BYTES >> 20) + " MB when unpacked";
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MAX_PART_BYTES) return Error{too_large};
    zip_file_t* file = zip_fopen_index(archive_.get(), found->second, 0);
    if (!file) return Error{prefix_ + "the part " + std::string(name) + " cannot be unpacked"};
    std::string data;
    // The stated size is only a hint: a damaged or hostile archive may lie.
    const std::uint64_t hint = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    // Reserves at most 64 MB up front. The extra byte lets a truthful hint finish without growing:
    // for 1000 bytes the buffer has 1001, and the next read returns 0 and ends the loop.
    data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(hint, 64ull << 20)) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            // Growth stops at one byte over the limit, so a full buffer of that size proves the
            // part is too large.
            if (data.size() > MAX_PART_BYTES) {
                zip_fclose(file);
                return Error{too_large};
            }
            data.resize(std::min<std::size_t>(data.size() * 2, MAX_PART_BYTES + 1));
        }
        const zip_int64_t n = zip_fread(file, data.data() + used, data.size() - used);
        if (n < 0) {
            zip_fclose(file);
            return Error{prefix_ + "the part " + std::string(name) + " is damaged"};
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    zip_fclose(file);
    if (used > MAX_PART_BYTES) return Error{too_large};
    data.resize(used);
    return data;
}

std::string part_folder(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::string rels_part_of(std::string_view name) {
    // A name without a folder works too: "a.xml" gives "_rels/a.xml.rels", and an empty name gives
    // "_rels/.rels".
    const std::string folder = part_folder(name);
    return folder + "_rels/" + std::string(name.substr(folder.size())) + ".rels";
}

std::string resolve_part_name(std::string_view base_folder, std::string_view target) {
    std::string joined;
    std::string t;
    for (const char c : target) t += c == '\\' ? '/' : c;
    // The base folder is joined as it is, so it must be empty or end in '/', as part_folder
    // returns it.
    if (t.starts_with('/')) joined = t.substr(1);
    else joined = std::string(base_folder) + t;
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= joined.size()) {
        std::size_t slash = joined.find('/', begin);
        if (slash == std::string::npos) slash = joined.size();
        const std::string part = joined.substr(begin, slash - begin);
        // "xl/worksheets/" with "../media/a.png" gives "xl/media/a.png"; a ".." at the root is
        // dropped.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

}  // namespace corv
