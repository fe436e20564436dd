// The import dialog: its fields, the frame's changes and the answer.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/dialogs/import_dialog.h"
#include "model/kind_names.h"
#include "import/table_import.h"
#include "model/ui_lang.h"
#include "tests/app/headless_ui.h"

namespace corv {
namespace {

// Built from the source directory macro, not from the directory the tests are started in.
const std::filesystem::path FIXTURES = std::filesystem::path(CORVANELLE_SOURCE_DIR) / "tests/import/fixtures";

// Saves the global UI_LANG, switches it to 1 (English; 0 is German) and puts it back afterwards,
// so a test may change the language midway without affecting the next one. A derived fixture that
// overrides SetUp has to call this one first: otherwise `saved` stays 0 and TearDown writes that
// back.
struct English : ::testing::Test {
    void SetUp() override {
        saved = UI_LANG;
        UI_LANG = 1;
    }
    void TearDown() override { UI_LANG = saved; }
    std::uint8_t saved = 0;
};

using ImportDialogTexts = English;
using ImportDialogAnswer = English;

TEST_F(ImportDialogTexts, ColumnLettersNamesCountsAndCells) {
    // The letters count without a zero digit: 26 one-letter names (0 to 25) and 676 two-letter
    // names (26 to 701) come first, so 702 is the first with three. The pairs sit on both sides of
    // each such step.
    const std::pair<std::size_t, const char*> letters[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"},
                                                           {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [index, letter] : letters) EXPECT_EQ(column_letter(index), letter);
    // The rows differ in length on purpose. The names reach to the longest row, so there are four,
    // and a header cell that is blank (B) or absent (D) falls back to the numbered form.
    const TableRows rows = {{"Name", "", "Chef"}, {"a", "b", "c", "d"}};
    EXPECT_EQ(import_column_names(rows, 1),
              (std::vector<std::string>{"A: Name", "Column B", "C: Chef", "Column D"}));
    EXPECT_EQ(import_column_names(rows, 0),
              (std::vector<std::string>{"Column A", "Column B", "Column C", "Column D"}));
    UI_LANG = 0;
    EXPECT_EQ(import_column_names(rows, 0)[0], "Spalte A");
    EXPECT_STREQ(kind_display_name(DiagramKind::Mind), "Mindmap");
    UI_LANG = 1;
    // Forty characters are cut to 28 with no ellipsis added; a short text with multi-byte letters
    // comes back unchanged.
    EXPECT_EQ(preview_cell_text(std::string(40, 'x')), std::string(28, 'x'));
    EXPECT_EQ(preview_cell_text("äöü"), "äöü");
    // The count under a timeline: the labels, not the axis nor the milestones.
    AppState app;
    // One header row and two dated rows, so the expected count is 2 although the preview holds
    // more than the labels.
    start_table_import(app, ClipboardTable{"Datum\tTitel\n2024\tA\n2025\tB"});
    ASSERT_TRUE(app.import_dialog);
    EXPECT_EQ(import_element_count(app.import_dialog->preview), 2u);
}

// Every test starts with an open dialog on a header and three rows: a leads to b, while b and c
// lead nowhere.
class DialogState : public English {
protected:
    void SetUp() override {
        English::SetUp();
        start_table_import(app, ClipboardTable{"Schritt\tNächster\na\tb\nb\t\nc\t"});
        ASSERT_TRUE(app.import_dialog);
    }
    // One frame's answer on the open state, as the window would hand it in.
    template <class Edit>
    void frame(Edit edit, ImportAnswer answer = {}) {
        // Moving out of an optional leaves it engaged, so it is reset as well. After the call the
        // dialog is open only if apply_import_answer has put the state back, which is what the
        // tests check.
        ImportState state = std::move(*app.import_dialog);
        app.import_dialog.reset();
        // Copied before the edit runs, because apply_import_answer tells what the user changed by
        // comparing this with the state's mapping.
        const ImportMapping before = state.mapping;
        // An answer that names no sheet gets the current one, so the call does not count as a
        // change of sheet.
        answer.sheet = answer.sheet ? answer.sheet : state.table.sheet;
        edit(state);
        apply_import_answer(app, std::move(state), before, answer);
    }
    AppState app;
};

// Scheme 6 comes with the Mind kind only when the scheme was left alone: 0 becomes 6 on entering
// Mind and 0 again on leaving it. A scheme picked by hand, here 3, survives the change from Flow
// to Org.
TEST_F(DialogState, KindChangesBringAndDropTheColourfulScheme) {
    frame([](ImportState& s) { s.mapping.kind = DiagramKind::Mind; });
    EXPECT_EQ(app.import_dialog->mapping.theme, 6u);
    EXPECT_EQ(app.import_dialog->preview.kind, DiagramKind::Mind);
    frame([](ImportState& s) { s.mapping.kind = DiagramKind::Flow; });
    EXPECT_EQ(app.import_dialog->mapping.theme, 0u);
    frame([](ImportState& s) { s.mapping.theme = 3; });
    frame([](ImportState& s) { s.mapping.kind = DiagramKind::Org; });
    EXPECT_EQ(app.import_dialog->mapping.theme, 3u);
    // The kind and the scheme changed in one frame: the chosen scheme stays.
    frame([](ImportState& s) {
        s.mapping.kind = DiagramKind::Mind;
        s.mapping.theme = 2;
    });
    EXPECT_EQ(app.import_dialog->mapping.theme, 2u);
    EXPECT_EQ(app.import_dialog->preview.theme, 2u);
}

TEST_F(DialogState, HeaderToggleMakesTheFirstRowANode) {
    const std::size_t before = import_element_count(app.import_dialog->preview);
    // With no header row, "Schritt" and "Nächster" become data like the rest, hence exactly one
    // element more.
    frame([](ImportState& s) { s.mapping.header_rows = 0; });
    EXPECT_EQ(import_element_count(app.import_dialog->preview), before + 1);
    EXPECT_EQ(app.import_dialog->mapping.next, std::optional<ColumnIndex>(1));  // nothing re-guessed
}

TEST_F(DialogState, ImportReplacesTheDocumentAndKeepsTheOldOneForUndo) {
    // Gives the old document a node and a path, so the checks below can tell whether both were
    // really replaced.
    app.doc.nodes.push_back(Node{});
    app.doc.next_id = 2;
    app.path = "/tmp/old.corv";
    const std::size_t undo_before = app.undo.size();
    ImportAnswer answer;
    answer.import = true;
    answer.cancel = true;  // Import wins
    frame([](ImportState& s) { s.mapping.kind = DiagramKind::Block; }, answer);
    EXPECT_FALSE(app.import_dialog);
    EXPECT_EQ(app.doc.kind, DiagramKind::Block);  // the change of this frame is imported
    // Rows a, b and c give three nodes: the b named as successor of a is the same node as row b,
    // not a fourth.
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    EXPECT_FALSE(app.path);
    EXPECT_TRUE(app.modified);
    EXPECT_FALSE(app.start_page);
    EXPECT_EQ(app.undo.size(), undo_before + 1);
}

TEST_F(DialogState, CancelLeavesTheDocumentAlone) {
    const Doc before = app.doc;
    ImportAnswer answer;
    answer.cancel = true;
    frame([](ImportState&) {}, answer);
    EXPECT_FALSE(app.import_dialog);
    EXPECT_EQ(app.doc, before);
    EXPECT_FALSE(app.modified);
}

TEST_F(ImportDialogAnswer, AnotherSheetIsGuessedAfreshAndAFailureKeepsTheOldTable) {
    // Works on a copy in the temporary directory, since the test overwrites the workbook with
    // garbage further down.
    const std::filesystem::path copy = std::filesystem::temp_directory_path() / "corv_dialog_sheets.xlsx";
    std::filesystem::copy_file(FIXTURES / "cells.xlsx", copy, std::filesystem::copy_options::overwrite_existing);
    AppState app;
    start_table_import(app, TableFile{copy});
    ASSERT_TRUE(app.import_dialog);
    // A scheme other than the default, so that finding 0 after the switch shows the mapping was
    // guessed anew and not carried over.
    app.import_dialog->mapping.theme = 4;
    // Same hand-over as DialogState::frame but without an edit: `before` equals the state's
    // mapping, so the sheet is the only thing that can differ.
    const auto pick_sheet = [&](std::size_t sheet) {
        ImportState state = std::move(*app.import_dialog);
        app.import_dialog.reset();
        const ImportMapping before = state.mapping;
        apply_import_answer(app, std::move(state), before, ImportAnswer{sheet, false, false});
    };
    pick_sheet(1);
    EXPECT_EQ(app.import_dialog->table.sheet, 1u);
    EXPECT_EQ(app.import_dialog->mapping.kind, DiagramKind::Org);
    EXPECT_EQ(app.import_dialog->mapping.theme, 0u);
    EXPECT_EQ(app.import_dialog->preview.nodes.size(), 3u);
    // The file is damaged now: the reader's text alone, the old table stays.
    std::ofstream(copy, std::ios::trunc | std::ios::binary) << "broken";
    // Fails only because choosing a sheet reads the file again; the rows already loaded would not
    // notice the damage.
    pick_sheet(0);
    ASSERT_TRUE(app.error);
    EXPECT_TRUE(app.error->starts_with("Xlsx error: ")) << *app.error;
    EXPECT_EQ(app.import_dialog->table.sheet, 1u);
    // An empty sheet is accepted here and gives an empty preview.
    std::filesystem::copy_file(FIXTURES / "cells.xlsx", copy, std::filesystem::copy_options::overwrite_existing);
    pick_sheet(2);
    EXPECT_EQ(app.import_dialog->table.sheet, 2u);
    EXPECT_EQ(app.import_dialog->preview.nodes.size(), 0u);
    std::filesystem::remove(copy);
}

// The dialog drawn in a window, as the host will draw it.
class ImportDialogWindow : public English {
protected:
    // The `ui` member is constructed before SetUp runs, so the ImGui context that GetIO needs is
    // there. KeyMap ties each ImGui key to an index in KeysDown, and the tests pass these same
    // indices to draw().
    void SetUp() override {
        English::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_Enter] = 257;
        io.KeyMap[ImGuiKey_Escape] = 256;
        io.KeyMap[ImGuiKey_KeyPadEnter] = 335;
        start_table_import(app, ClipboardTable{"Name\tChef\nAnna\t\nBen\tAnna"});
        ASSERT_TRUE(app.import_dialog);
    }
    // Holds `key` down for one frame with the dialog, then runs an empty frame with the key up.
    // Without that second frame, the next draw() with the same key would look like a key still
    // held, not a new press. A negative key presses nothing.
    void draw(bool topmost, int key = -1) {
        ImGuiIO& io = ImGui::GetIO();
        if (key >= 0) io.KeysDown[key] = true;
        ui.frame([&] {
            ImGui::SetNextWindowSize(ImVec2(IMPORT_DIALOG_WIDTH, 0.0f));
            ImGui::Begin("##import_modal", nullptr, ImGuiWindowFlags_NoDecoration);
            import_dialog_ui(app, topmost);
            ImGui::End();
        });
        if (key >= 0) io.KeysDown[key] = false;
        ui.frame([] {});
    }
    testing::HeadlessUi ui;
    AppState app;
};

TEST_F(ImportDialogWindow, DrawsAndStaysOpenWithoutAnAnswer) {
    draw(true);
    ASSERT_TRUE(app.import_dialog);
    // ImGui keeps its record of a window after a frame that does not submit it, so the lookup by
    // name still succeeds after the empty frame that ends draw().
    EXPECT_TRUE(testing::HeadlessUi::drawn_window("##import_modal") || ImGui::FindWindowByName("##import_modal"));
    EXPECT_TRUE(app.start_page);
}

TEST_F(ImportDialogWindow, EnterImportsOnlyWhenTopmost) {
    draw(false, 257);
    EXPECT_TRUE(app.import_dialog);
    EXPECT_EQ(app.doc.nodes.size(), 0u);
    draw(true, 257);
    EXPECT_FALSE(app.import_dialog);
    // Anna and Ben make two nodes; Anna in Ben's second column refers to the existing one.
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    EXPECT_TRUE(app.modified);
}

TEST_F(ImportDialogWindow, EscapeCancelsOnlyWhenTopmost) {
    draw(false, 256);
    EXPECT_TRUE(app.import_dialog);
    draw(true, 256);
    EXPECT_FALSE(app.import_dialog);
    EXPECT_EQ(app.doc.nodes.size(), 0u);
}

// The mapping column in both languages and for every kind: the grid keeps
// to the column's 300 points, and every label, combo (its arrow at the
// combo's right end) and the check box lies wholly inside its cell.
class MappingColumn : public English {
protected:
    // Draws the dialog for a workbook with several sheets, so that the sheet
    // row shows too.
    void draw(DiagramKind kind, bool by_indent) {
        app.import_dialog->mapping.kind = kind;
        app.import_dialog->mapping.by_indent = by_indent;
        // ImGui fits the window's height (given as 0) to what the previous frame measured, so only
        // the second frame shows the settled layout for a new kind or language.
        for (int i = 0; i < 2; ++i)
            ui.frame([&] {
                ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f));
                ImGui::SetNextWindowSize(ImVec2(IMPORT_DIALOG_WIDTH, 0.0f));
                ImGui::Begin("##import_modal", nullptr, ImGuiWindowFlags_NoDecoration);
                import_dialog_ui(app, false);
                ImGui::End();
            });
    }
    static ImGuiTable* mapping_grid() {
        ImGuiWindow* window = ImGui::FindWindowByName("##import_modal");
        // Rebuilds the table's id as ImGui does, hashing each name with its parent's id as seed:
        // window, then "import_dialog", then the grid. The names must match the dialog's id stack;
        // if one changes, the lookup gives null and the test stops at its assertion on the grid.
        const ImGuiID id = ImHashStr("import_mapping_grid", 0, ImHashStr("import_dialog", 0, window->ID));
        return ImGui::TableFindByID(id);
    }
    testing::HeadlessUi ui;
    AppState app;
};

TEST_F(MappingColumn, EveryControlFitsItsCellInBothLanguagesAndEveryKind) {
    start_table_import(app, TableFile{FIXTURES / "cells.xlsx"});
    ASSERT_TRUE(app.import_dialog);
    ASSERT_GT(app.import_dialog->table.sheets.size(), 1u);
    for (const std::uint8_t lang : {std::uint8_t{0}, std::uint8_t{1}}) {
        UI_LANG = lang;
        for (const DiagramKind kind : {DiagramKind::Timeline, DiagramKind::Org, DiagramKind::Mind, DiagramKind::Flow,
                                       DiagramKind::Block})
            for (const bool by_indent : {false, true}) {
                draw(kind, by_indent);
                const std::string what = std::string(lang ? "English " : "German ") + kind_display_name(kind);
                ImGuiTable* grid = mapping_grid();
                ASSERT_TRUE(grid) << what;
                EXPECT_LE(grid->OuterRect.GetWidth(), 300.5f) << what;
                for (int c = 0; c < grid->ColumnsCount; ++c) {
                    const ImGuiTableColumn& column = grid->Columns[c];
                    // What the cells' items took up, against where the column is cut.
                    EXPECT_LE(column.ContentMaxXUnfrozen, column.ClipRect.Max.x + 0.5f) << what << " column " << c;
                    EXPECT_LE(column.ClipRect.Max.x, grid->OuterRect.Max.x + 0.5f) << what << " column " << c;
                }
                // The control column holds a whole combo of 180 points.
                EXPECT_GE(grid->Columns[1].ClipRect.GetWidth(), 180.0f) << what;
                // Nothing the dialog's list holds left of the preview is cut.
                const ImDrawList* list = ImGui::FindWindowByName("##import_modal")->DrawList;
                // Looks up each index as the renderer would, adding the command's index and vertex
                // offsets, and compares the vertex with the right edge (z) of that command's clip
                // rectangle.
                for (const ImDrawCmd& cmd : list->CmdBuffer)
                    for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
                            cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + k)])];
                        // Skips vertices above or below the grid and those more than 20 points to
                        // its right, which belong to the preview. With a grid ending at x 320, a
                        // vertex at 335 is still checked and one at 345 is not.
                        if (v.pos.y < grid->OuterRect.Min.y || v.pos.y > grid->OuterRect.Max.y ||
                            v.pos.x > grid->OuterRect.Max.x + 20.0f)
                            continue;
                        ASSERT_LE(v.pos.x, cmd.ClipRect.z + 1.0f) << what << ": something cut at x " << cmd.ClipRect.z;
                    }
            }
    }
}

// Where the last frame drew `text` in the dialog (its first glyph's box),
// in any of the interface fonts.
std::optional<ImVec2> drawn_text(std::string_view text) {
    // A draw list holds no text, only quads whose texture coordinates name a glyph in the font
    // atlas, so the search looks for a run of quads with the right coordinates. Each font has its
    // own places in the atlas and is tried in turn.
    const ImDrawList* list = ImGui::FindWindowByName("##import_modal")->DrawList;
    const ImDrawVert* v = list->VtxBuffer.Data;
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        std::vector<const ImFontGlyph*> glyphs;
        // Takes the text byte by byte, so it works for ASCII only. Glyphs without a visible shape,
        // such as the space, are left out because ImGui writes no quad for them.
        for (const char c : text)
            if (const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c)); g && g->Visible)
                glyphs.push_back(g);
        const auto quad_is = [&](int i, const ImFontGlyph* g) {
            // Vertices 0 and 2 of a glyph's quad are its top left and bottom right corners. The
            // coordinates are copied from the glyph unchanged, so comparing them exactly works.
            return i + 3 < list->VtxBuffer.Size && v[i].uv.x == g->U0 && v[i].uv.y == g->V0 && v[i + 2].uv.x == g->U1 &&
                   v[i + 2].uv.y == g->V1;
        };
        // Steps by single vertices because other shapes in the list use varying numbers of them,
        // so a quad need not start at a multiple of four. Glyph k is then expected 4 * k vertices
        // further on: "Erste" takes 20 in a row.
        for (int i = 0; i + 3 < list->VtxBuffer.Size; ++i) {
            bool all = !glyphs.empty();
            for (std::size_t k = 0; k < glyphs.size() && all; ++k) all = quad_is(i + 4 * static_cast<int>(k), glyphs[k]);
            if (all) return ImVec2((v[i].pos.x + v[i + 2].pos.x) * 0.5f, (v[i].pos.y + v[i + 2].pos.y) * 0.5f);
        }
    }
    return std::nullopt;
}

TEST_F(MappingColumn, AClickOnTheWrappedCheckBoxLabelTogglesTheHeaderRow) {
    UI_LANG = 0;
    start_table_import(app, ClipboardTable{"Name\tChef\nAnna\t\nBen\tAnna"});
    ASSERT_TRUE(app.import_dialog);
    ASSERT_EQ(app.import_dialog->mapping.header_rows, 1);
    draw(DiagramKind::Org, false);
    // "Erste Zeile =" on the first line, "Überschriften" wrapped below it.
    const std::optional<ImVec2> first = drawn_text("Erste");
    // Searched without its first letter, which is not ASCII. The point found is therefore the
    // middle of the "b", still inside the label.
    const std::optional<ImVec2> second = drawn_text("berschriften");
    ASSERT_TRUE(first && second);
    EXPECT_GT(second->y, first->y + 8.0f);
    // The first click takes the header row from 1 to 0, the second back to 1. Each click is hover,
    // press and release in separate draws, as ImGui reacts to the release over the item that was
    // pressed. draw() sets only the kind and the indent flag, so the toggled value stays.
    for (const std::uint8_t expected : {std::uint8_t{0}, std::uint8_t{1}}) {
        testing::HeadlessUi::set_mouse(*second, false);
        draw(DiagramKind::Org, false);
        testing::HeadlessUi::set_mouse(*second, true);
        draw(DiagramKind::Org, false);
        testing::HeadlessUi::set_mouse(*second, false);
        draw(DiagramKind::Org, false);
        EXPECT_EQ(app.import_dialog->mapping.header_rows, expected);
    }
}

}  // namespace
}  // namespace corv
