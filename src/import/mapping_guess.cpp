/*
 * Proposes a first mapping from table columns to diagram roles. It decides whether the first row
 * holds headings, searches those headings for keywords, and then picks the diagram kind from the
 * columns found and from empty leading cells. The order matters: the date, parent, next and type
 * columns come first, because the text column must avoid them and the second-line column must
 * avoid the text column as well. Without headings no keyword can match, so only the indentation
 * check and the defaults decide.
 */
#include "import/mapping_guess.h"

#include <algorithm>
#include <array>

#include "import/unicode_text.h"

namespace corv {

namespace {

// The keyword lists must be lower case, since they are compared with lowered headings. Many are
// stems matched anywhere in a heading, so "vorgesetz" finds "Vorgesetzter".
constexpr std::array<std::string_view, 15> DATE_KEYWORDS = {
    "datum", "date", "zeit", "time", "wann", "when", "jahr", "year",
    "monat", "month", "quartal", "quarter", "termin", "deadline", "start"};
constexpr std::array<std::string_view, 14> PARENT_KEYWORDS = {
    "vorgesetz", "manager", "chef", "parent", "eltern", "übergeord", "uebergeord",
    "reports", "berichtet", "leiter", "unterstellt", "ast", "branch", "oberthema"};
constexpr std::array<std::string_view, 8> NEXT_KEYWORDS = {"nächst", "naechst", "next",       "weiter",
                                                           "folgt",  "nachfolger", "successor", "goto"};
constexpr std::array<std::string_view, 5> TYPE_KEYWORDS = {"typ", "type", "art", "form", "shape"};
constexpr std::array<std::string_view, 18> NAME_KEYWORDS = {
    "name",  "titel", "title",       "bezeichnung", "thema",    "topic", "schritt", "step",  "aufgabe",
    "task",  "meilenstein", "milestone", "ereignis", "event", "phase", "idee",    "idea", "text"};
constexpr std::array<std::string_view, 13> DESCRIPTION_KEYWORDS = {
    "funktion", "rolle", "role", "position", "beschreibung", "description", "details",
    "notiz",    "note",  "bemerkung", "comment", "abteilung", "department"};
constexpr std::array<std::string_view, 8> ORG_KEYWORDS = {"vorgesetz", "manager", "chef",      "funktion",
                                                          "rolle",     "role",    "mitarbeit", "employee"};

// Only `a` is lowered, so `b` must already be lower case.
bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != b[i]) return false;
    }
    return true;
}

bool contains_any(std::string_view lowered, std::span<const std::string_view> keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view k) { return lowered.find(k) != std::string_view::npos; });
}

}  // namespace

// Takes an optional sign, digits with an optional point, then an optional exponent, and must end
// at the last character. "-1.5e3", ".5" and "1." pass; "", ".", "1e", "1,5" and "2024-01" do not.
bool is_number_text(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::string_view word = s.substr(i);
    if (iequals_ascii(word, "inf") || iequals_ascii(word, "infinity") || iequals_ascii(word, "nan")) return true;
    const auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    bool digits = false;
    while (digit(i)) ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (digit(i)) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == s.size();
}

std::optional<ColumnIndex> find_column_by_keywords(std::span<const std::string> headings,
                                                   std::span<const std::string_view> keywords,
                                                   std::span<const ColumnIndex> excluded) {
    // The column position decides, not the order of the keywords: the leftmost heading that
    // contains one of them wins.
    for (ColumnIndex c = 0; c < headings.size(); ++c) {
        if (std::find(excluded.begin(), excluded.end(), c) != excluded.end()) continue;
        if (contains_any(unicode_lower(headings[c]), keywords)) return c;
    }
    return std::nullopt;
}

ImportMapping guess_import_mapping(const TableRows& rows) {
    ImportMapping m;
    std::vector<std::string> headings;
    if (!rows.empty()) {
        const TableRow& first = rows.front();
        std::size_t filled = 0;
        bool number = false;
        for (const std::string& cell : first) {
            if (cell.empty()) continue;
            ++filled;
            number = number || is_number_text(cell);
        }
        // Headings need at least two filled cells and no number. "Name | Chef" is a heading row,
        // while "Name | 2024" counts as data.
        if (filled >= 2 && !number) {
            m.header_rows = 1;
            headings = first;
        }
    }
    m.date = find_column_by_keywords(headings, DATE_KEYWORDS, {});
    m.parent = find_column_by_keywords(headings, PARENT_KEYWORDS, {});
    m.next = find_column_by_keywords(headings, NEXT_KEYWORDS, {});
    m.typ = find_column_by_keywords(headings, TYPE_KEYWORDS, {});

    // Keeps the text search off columns that already have a role. With "Oberthema | Thema" both
    // headings contain "thema"; column 0 is the parent, so the text becomes column 1.
    std::vector<ColumnIndex> excluded;
    for (const auto& found : {m.date, m.parent, m.next, m.typ})
        if (found) excluded.push_back(*found);
    if (const auto text = find_column_by_keywords(headings, NAME_KEYWORDS, excluded)) {
        m.text = *text;
    } else {
        // Rows can differ in length, so the widest one sets the range. The first free column
        // becomes the text, and column 0 stays when none is free.
        std::size_t width = 0;
        for (const TableRow& row : rows) width = std::max(width, row.size());
        m.text = 0;
        for (ColumnIndex c = 0; c < width; ++c) {
            if (std::find(excluded.begin(), excluded.end(), c) == excluded.end()) {
                m.text = c;
                break;
            }
        }
    }
    excluded.push_back(m.text);
    m.sub = find_column_by_keywords(headings, DESCRIPTION_KEYWORDS, excluded);

    const auto data_row_indented = [&] {
        // Starting at `header_rows` keeps an empty corner cell above the data from counting as
        // indentation. The check for an empty row must come before front().
        for (std::size_t r = m.header_rows; r < rows.size(); ++r)
            if (!rows[r].empty() && rows[r].front().empty()) return true;
        return false;
    };
    // A date column outranks a parent column, which outranks indentation. "Name | Vorgesetzter |
    // Funktion" gives text 0, parent 1, sub 2 and an Org chart.
    if (m.date) {
        m.kind = DiagramKind::Timeline;
    } else if (m.parent) {
        // Every heading is searched, not just the parent's, so "Parent | Role" also becomes an Org
        // chart.
        const bool org = std::any_of(headings.begin(), headings.end(), [](const std::string& h) {
            return contains_any(unicode_lower(h), ORG_KEYWORDS);
        });
        m.kind = org ? DiagramKind::Org : DiagramKind::Mind;
        m.theme = org ? 0 : 6;
    } else if (data_row_indented()) {
        m.kind = DiagramKind::Mind;
        m.theme = 6;
        m.by_indent = true;
    } else {
        m.kind = DiagramKind::Flow;
    }
    return m;
}

}  // namespace corv
