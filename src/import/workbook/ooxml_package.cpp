#include "import/workbook/ooxml_package.h"

#include <pugixml.hpp>

#include "import/unicode_text.h"
#include "import/workbook/cfb_probe.h"
#include "import/workbook/xml_scanner.h"

namespace corv {

namespace {

bool ends_with_ci(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char a = text[i], b = suffix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Result<Relationships> read_relationships(const ZipArchive& zip, std::string_view part, const std::string& prefix) {
    Relationships rels;
    const std::string name = rels_part_of(part);
    if (!zip.has(name)) return rels;
    Result<std::string> xml = zip.read(name);
    if (!xml) return Error{xml.error()};
    pugi::xml_document doc;
    if (!doc.load_buffer(xml->data(), xml->size(), pugi::parse_default & ~pugi::parse_doctype))
        return Error{prefix + "the part " + name + " is not well-formed XML"};
    const std::string folder = part_folder(part);
    for (pugi::xml_node node = doc.document_element().first_child(); node; node = node.next_sibling()) {
        if (local_name(node.name()) != "Relationship") continue;
        const std::string id = node.attribute("Id").value();
        if (id.empty()) continue;
        Relationship rel{node.attribute("Type").value(), {}};
        const std::string_view mode = node.attribute("TargetMode").value();
        if (mode == "External") continue;
        rel.target = resolve_part_name(folder, node.attribute("Target").value());
        rels.try_emplace(id, std::move(rel));
    }
    return rels;
}

Result<OpenedWorkbook> open_workbook_package(std::string_view bytes, std::string_view fallback_part,
                                             std::string_view not_this_kind, const std::string& prefix) {
    if (is_compound_file(bytes))
        return Error{prefix + (compound_file_is_encrypted(bytes)
                                   ? std::string("the workbook is encrypted; save it without a password first")
                                   : std::string(not_this_kind))};
    Result<ZipArchive> zip = ZipArchive::open(bytes, prefix);
    if (!zip) return Error{zip.error()};
    OpenedWorkbook opened{{std::move(*zip), {}, {}, {}, {}, false}, {}};
    Result<std::string> part = find_workbook_part(opened.book.zip, {fallback_part}, prefix);
    if (!part) return Error{part.error()};
    opened.workbook_part = std::move(*part);
    return opened;
}

void find_strings_and_styles(const Relationships& workbook_rels, OoxmlBook& book) {
    if (const Relationship* r = relationship_of_type(workbook_rels, "sharedStrings"))
        book.shared_strings_part = r->target;
    if (const Relationship* r = relationship_of_type(workbook_rels, "styles")) book.styles_part = r->target;
}

Result<void> check_sheet_part(const OoxmlBook& book, std::size_t index, const std::string& prefix) {
    if (index >= book.sheet_parts.size()) return Error{prefix + "the sheet does not exist"};
    const std::string& part = book.sheet_parts[index];
    if (part.empty() || !book.zip.has(part))
        return Error{prefix + "the sheet \"" + book.names[index] + "\" has no data part"};
    return {};
}

const Relationship* relationship_of_type(const Relationships& rels, std::string_view suffix) {
    const Relationship* best = nullptr;
    std::string tail(1, '/');
    tail.append(suffix);
    for (const auto& [id, rel] : rels) {
        if (!ends_with_ci(rel.type, tail)) continue;
        // Several of one type: the lowest id, so the choice does not depend on hashing.
        if (!best || rel.target < best->target) best = &rel;
    }
    return best;
}

Result<std::string> find_workbook_part(const ZipArchive& zip, std::initializer_list<std::string_view> fallbacks,
                                       const std::string& prefix) {
    Result<Relationships> root = read_relationships(zip, "", prefix);
    if (!root) return Error{root.error()};
    if (const Relationship* rel = relationship_of_type(*root, "officeDocument"); rel && zip.has(rel->target))
        return rel->target;
    for (std::string_view name : fallbacks)
        if (zip.has(name)) return std::string(name);
    return Error{prefix + "the workbook part is missing"};
}

std::string decode_ooxml_escapes(std::string text) {
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            int value = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6; ++k) {
                const int h = hex_value(text[i + k]);
                if (h < 0) ok = false;
                value = value * 16 + (h < 0 ? 0 : h);
            }
            if (ok) {
                append_utf8(out, (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD : static_cast<char32_t>(value));
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace corv
