// The mapping guessed from headings and row shapes.
#include <gtest/gtest.h>

#include "import/mapping_guess.h"

namespace corv {
namespace {

using Col = std::optional<ColumnIndex>;

// Passes small tables to guess_import_mapping and compares the whole mapping, so a changed heading
// rule shows up in the columns, the kind and the theme together. An empty optional means that no
// column was found for that role.
TEST(MappingGuess, ByHeadingLanguageAndContent) {
    // A first row with a number in it, "NaN" included, is not taken as a heading, nor is a row
    // with a single cell. "Start" is claimed as both date and type, so the text moves to column 1.
    // With both columns claimed, as in "Datum" and "Typ", it falls back to column 0. "Department"
    // contains "art", which is a type heading in the flow case.
    const struct {
        const char* what;
        TableRows rows;
        std::uint8_t header;
        ColumnIndex text;
        Col sub, date, parent, next, typ;
        DiagramKind kind;
        std::uint64_t theme;
        bool by_indent;
    } cases[] = {
        {"number heading", {{"2024", "Umsatz"}, {"a", "b"}}, 0, 0, {}, {}, {}, {}, {}, DiagramKind::Flow, 0, false},
        {"single heading", {{"Name"}, {"a"}}, 0, 0, {}, {}, {}, {}, {}, DiagramKind::Flow, 0, false},
        {"nan heading", {{"NaN", "Info"}, {"a"}}, 0, 0, {}, {}, {}, {}, {}, DiagramKind::Flow, 0, false},
        {"org", {{"Name", "Vorgesetzter", "Funktion"}}, 1, 0, 2, {}, 1, {}, {}, DiagramKind::Org, 0, false},
        {"mind", {{"Idee", "Oberthema"}}, 1, 0, {}, {}, 1, {}, {}, DiagramKind::Mind, 6, false},
        {"timeline", {{"Datum", "Meilenstein", "Beschreibung"}}, 1, 1, 2, 0, {}, {}, {}, DiagramKind::Timeline, 0,
         false},
        {"flow", {{"Schritt", "Art", "Nächster Schritt"}}, 1, 0, {}, {}, {}, 2, 1, DiagramKind::Flow, 0, false},
        {"start and end", {{"Start", "Ende"}}, 1, 1, {}, 0, {}, {}, 0, DiagramKind::Timeline, 0, false},
        {"department is a type", {{"Task", "Department"}}, 1, 0, {}, {}, {}, {}, 1, DiagramKind::Flow, 0, false},
        {"upper-case umlaut", {{"Name", "ÜBERGEORDNET"}}, 1, 0, {}, {}, 1, {}, {}, DiagramKind::Mind, 6, false},
        {"english org", {{"Employee", "Reports to", "Role"}}, 1, 0, 2, {}, 1, {}, {}, DiagramKind::Org, 0, false},
        {"indented", {{"Plan"}, {"", "Step"}}, 0, 0, {}, {}, {}, {}, {}, DiagramKind::Mind, 6, true},
        {"every column claimed", {{"Datum", "Typ"}, {"x"}}, 1, 0, {}, 0, {}, {}, 1, DiagramKind::Timeline, 0, false},
        {"no rows", {}, 0, 0, {}, {}, {}, {}, {}, DiagramKind::Flow, 0, false},
    };
    for (const auto& c : cases) {
        // The case without rows must return the defaults and not touch a first row.
        const ImportMapping m = guess_import_mapping(c.rows);
        EXPECT_EQ(m.header_rows, c.header) << c.what;
        EXPECT_EQ(m.text, c.text) << c.what;
        EXPECT_EQ(m.sub, c.sub) << c.what;
        EXPECT_EQ(m.date, c.date) << c.what;
        EXPECT_EQ(m.parent, c.parent) << c.what;
        EXPECT_EQ(m.next, c.next) << c.what;
        EXPECT_EQ(m.typ, c.typ) << c.what;
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.theme, c.theme) << c.what;
        EXPECT_EQ(m.by_indent, c.by_indent) << c.what;
    }
}

// The whole text must be a number. A dot needs a digit on at least one side and an exponent needs
// digits after it. "Info" begins like "inf" but is no number, and neither a decimal comma nor a
// trailing space is accepted.
TEST(MappingGuess, NumberSyntax) {
    for (const char* yes : {"5", "-5", "+.5", "5.", "1e3", "1E-3", "inf", "-Infinity", "NAN"})
        EXPECT_TRUE(is_number_text(yes)) << yes;
    for (const char* no : {"1,5", "12:30", "e3", ".", "1e", "Info", "5 ", ""}) EXPECT_FALSE(is_number_text(no)) << no;
}

}  // namespace
}  // namespace corv
