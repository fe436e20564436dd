/*
 * Draws a table import form beside a preview and turns the outcome of each frame into a kept
 * state, a new document or a closed dialog. import_dialog_ui takes the ImportState out of the
 * AppState, lets the drawing helpers edit its mapping in place through WindowRefs, and collects
 * sheet choice and button presses in an ImportAnswer. apply_import_answer then runs after the
 * drawing: it reloads the table if needed, rebuilds the preview and puts the state back unless the
 * dialog ends. The preview drawn in a frame is therefore the one built at the end of an earlier
 * frame. The helpers follow ImGui's stack rules, so each push needs its matching pop on every
 * path.
 */
#include "app/ui/dialogs/import_dialog.h"

#include <algorithm>

#include <imgui.h>

#include "app/undo.h"
#include "app/ui/canvas/fitted_preview.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/widgets.h"
#include "import/diagram_from_rows.h"
#include "import/mapping_guess.h"
#include "import/table_file.h"
#include "model/doc_ops.h"
#include "model/kind_names.h"
#include "model/themes.h"
#include "model/ui_lang.h"
#include "model/utf8.h"

namespace corv {

namespace {

// The widths depend on each other: the panel (300), the gap of 8 in window_body and the table's
// child window (620 + 16) add up to 944, which has to fit into IMPORT_DIALOG_WIDTH (960).
constexpr float PANEL_WIDTH = 300.0f;
constexpr float COMBO_WIDTH = 180.0f;
constexpr float PREVIEW_TABLE_WIDTH = 620.0f;
constexpr float PREVIEW_TABLE_MAX_HEIGHT = 130.0f;
constexpr float PREVIEW_WIDTH = 634.0f;
constexpr float PREVIEW_HEIGHT = 290.0f;

// The contents' view of the state for one frame.
struct WindowRefs {
    // Edited in place by the form; the table and the preview are read-only here, so anything that
    // needs a reload or rebuild goes through the mapping or the answer. The references point at
    // locals of import_dialog_ui and must not outlive its call.
    ImportMapping& mapping;
    const ImportTable& table;
    const Doc& preview;
    const std::optional<std::filesystem::path>& path;
    ImportAnswer& answer;
    bool is_topmost;
};

// The preview diagram's scene and picture, kept while the dialog is open.
FittedPreview& preview_painter() {
    // A function static, so one painter serves successive frames; import_dialog_ui clears it once
    // the dialog is gone.
    static FittedPreview preview(PictureSlot::Preview);
    return preview;
}

const char* none_text() { return tr("– keine –", "– none –"); }

// A row's label in the label cell, wrapped at the cell's width so that the
// control cell keeps its room; its first line stands level with the control.
void row_label(const char* label) {
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    // The label is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    ImGui::TextWrapped("%s", label);
}

// A selectable label that wraps at the cell's width.
bool wrapped_selectable(const char* id, const char* label, bool selected) {
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 size = ImGui::CalcTextSize(label, nullptr, false, width);
    // The position is taken before Selectable moves the cursor. The id starts with "##", so
    // Selectable shows no text of its own, and the wrapped label is drawn over it from this point.
    // The row is as high as the wrapped text, so all its lines can be clicked.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable(id, selected, ImGuiSelectableFlags_None, ImVec2(width, size.y));
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        label, nullptr, width);
    return clicked;
}

// What a column combo did in this frame: no change, cleared to no column, or set to another
// column.
enum class ColumnChoice { Unchanged, None, Column };

// Edits the field directly and finds the result by comparing it with its old value, so picking the
// entry that is already chosen counts as Unchanged. The salt becomes the hidden ImGui id and must
// differ between combos of the same form.
ColumnChoice column_combo(const char* salt, const char* label, std::optional<ColumnIndex>& field,
                          const std::vector<std::string>& names, bool offer_none) {
    const std::optional<ColumnIndex> old = field;
    row_label(label);
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(COMBO_WIDTH);
    // An index past the last name, which a narrower table can leave behind, is shown as none, but
    // the field keeps its value until the user picks something.
    const char* closed = field && *field < names.size() ? names[*field].c_str() : none_text();
    const std::string id = std::string("##") + salt;
    if (ImGui::BeginCombo(id.c_str(), closed)) {
        if (offer_none && ImGui::Selectable(none_text(), !field)) field.reset();
        for (std::size_t c = 0; c < names.size(); ++c) {
            // The column index in the id keeps the entries apart whatever text the headings
            // contain.
            ImGui::PushID(static_cast<int>(c));
            if (ImGui::Selectable(names[c].c_str(), field && *field == c)) field = c;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (field == old) return ColumnChoice::Unchanged;
    return field ? ColumnChoice::Column : ColumnChoice::None;
}

// Writes the choice to the answer alone. The table stays as it is while the frame is drawn, and
// apply_import_answer loads the other sheet afterwards.
void sheet_combo(const ImportTable& table, ImportAnswer& answer) {
    row_label(tr("Tabellenblatt", "Sheet"));
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(COMBO_WIDTH);
    const char* closed = answer.sheet < table.sheets.size() ? table.sheets[answer.sheet].c_str() : "";
    if (ImGui::BeginCombo("##sheet", closed)) {
        for (std::size_t s = 0; s < table.sheets.size(); ++s) {
            ImGui::PushID(static_cast<int>(s));
            if (ImGui::Selectable(table.sheets[s].c_str(), s == answer.sheet)) answer.sheet = s;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

void kind_combo(ImportMapping& mapping) {
    row_label(tr("Diagramm", "Diagram"));
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(COMBO_WIDTH);
    if (ImGui::BeginCombo("##ikind", kind_display_name(mapping.kind))) {
        // Free is left out: it has no column rows of its own in mapping_form and cannot be chosen
        // for an import here.
        for (const DiagramKind kind : {DiagramKind::Timeline, DiagramKind::Org, DiagramKind::Mind, DiagramKind::Flow,
                                       DiagramKind::Block}) {
            if (ImGui::Selectable(kind_display_name(kind), mapping.kind == kind)) mapping.kind = kind;
        }
        ImGui::EndCombo();
    }
}

void mapping_form(WindowRefs& w, const std::vector<std::string>& names) {
    ImportMapping& m = w.mapping;
    if (w.table.sheets.size() > 1) sheet_combo(w.table, w.answer);
    kind_combo(m);
    // The first call leaves the label cell empty, the second moves to the control cell, so the
    // checkbox lines up with the combos.
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    bool headers = m.header_rows == 1;
    if (wrapping_checkbox(tr("Erste Zeile = Überschriften##headers", "First row = headers##headers"), &headers))
        m.header_rows = headers ? 1 : 0;
    // The text column is mandatory and not an optional, so the combo works on a copy. With
    // offer_none false the copy cannot become empty, and it is written back only after a real
    // change.
    std::optional<ColumnIndex> text = m.text;
    if (column_combo("c_text", tr("Text / Name", "Text / name"), text, names, false) == ColumnChoice::Column)
        m.text = *text;
    column_combo("c_sub", tr("Zweite Zeile", "Second line"), m.sub, names, true);
    // Runs after kind_combo, so a new kind shows its own rows in the same frame. Columns set for
    // another kind stay in the mapping and are back when the user returns to that kind, unless a
    // new sheet has replaced the mapping.
    switch (m.kind) {
    case DiagramKind::Org:
    case DiagramKind::Mind:
        row_label(tr("Hierarchie", "Hierarchy"));
        ImGui::TableNextColumn();
        // The two selectables act as a pair of radio buttons over by_indent. The parent combo is
        // shown just for the first choice, since indentation takes the hierarchy from the cell
        // positions.
        if (wrapped_selectable("##by_parent", tr("über Spalte „übergeordnet“", "via “parent” column"), !m.by_indent))
            m.by_indent = false;
        if (wrapped_selectable("##by_indent", tr("über Einrückung (Spalten)", "via indentation (columns)"), m.by_indent))
            m.by_indent = true;
        if (!m.by_indent) column_combo("c_parent", tr("Übergeordnet", "Parent"), m.parent, names, true);
        break;
    case DiagramKind::Timeline: column_combo("c_date", tr("Datum", "Date"), m.date, names, true); break;
    case DiagramKind::Flow:
    case DiagramKind::Block:
        column_combo("c_next", tr("Nachfolger", "Next"), m.next, names, true);
        column_combo("c_typ", tr("Art (Start, Entscheidung …)", "Type (start, decision …)"), m.typ, names, true);
        break;
    case DiagramKind::Free: break;
    }
}

// A row of the seven theme swatches that wraps at the panel's width.
void theme_row(std::uint64_t& theme) {
    const float left = ImGui::GetCursorPosX();
    for (std::size_t t = 0; t < THEMES.size(); ++t) {
        if (t > 0) {
            ImGui::SameLine();
            // SameLine has already put the cursor behind the previous swatch; if 52 more units
            // would pass the panel's edge, the row breaks. With left at 8 the edge is 308, so a
            // swatch may start at 256 but not at 257.
            if (ImGui::GetCursorPosX() + 52.0f > left + PANEL_WIDTH) ImGui::NewLine();
        }
        const std::string id = "##theme" + std::to_string(t);
        const Response r = palette_swatch(id.c_str(), THEMES[t], theme == t);
        hover_text(r, ui_english() ? THEMES[t].name_en : THEMES[t].name_de);
        if (r.clicked) theme = t;
    }
}

void mapping_panel(WindowRefs& w) {
    ImGui::BeginGroup();
    // An empty item of full width keeps the group at least PANEL_WIDTH wide, so the preview beside
    // it does not move when the form's content changes.
    ImGui::Dummy(ImVec2(PANEL_WIDTH, 0.0f));
    // Built before the form runs, so toggling the header checkbox changes the names in the combos
    // from the next frame on.
    const std::vector<std::string> names = import_column_names(w.table.rows, w.mapping.header_rows);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.0f, 3.0f));
    if (ImGui::BeginTable("import_mapping_grid", 2, ImGuiTableFlags_None, ImVec2(PANEL_WIDTH, 0.0f))) {
        // The controls keep their width; the labels take what is left and wrap.
        ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("control", ImGuiTableColumnFlags_WidthFixed, COMBO_WIDTH);
        mapping_form(w, names);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    section_caption(tr("Farbschema", "Colour scheme"));
    theme_row(w.mapping.theme);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    push_ui_font(FontFamily::Proportional, 12.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(TEXT_MUTED));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + PANEL_WIDTH);
    // Read after the form, so the text already fits a kind chosen in this frame.
    ImGui::TextUnformatted(import_kind_explanation(w.mapping.kind));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::EndGroup();
}

void preview_rows(const ImportTable& table, bool bold_first) {
    std::size_t width = 0;
    // The width comes from the longest of all rows, not just of those shown, and is then capped. A
    // table without cells returns before anything is pushed, because ImGui's BeginTable needs at
    // least one column.
    for (const TableRow& row : table.rows) width = std::max(width, row.size());
    width = std::min(width, PREVIEW_COLUMNS);
    if (width == 0) return;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0f, 1.0f));
    if (ImGui::BeginTable("import_preview_grid", static_cast<int>(width),
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        const std::size_t rows = std::min(table.rows.size(), PREVIEW_ROWS);
        for (std::size_t r = 0; r < rows; ++r) {
            ImGui::TableNextRow();
            const bool bold = bold_first && r == 0;
            push_ui_font(bold ? FontFamily::Strong : FontFamily::Proportional, 12.0f);
            for (std::size_t c = 0; c < width; ++c) {
                ImGui::TableNextColumn();
                const TableRow& row = table.rows[r];
                // Rows may differ in length; a missing cell becomes an empty text so that the grid
                // stays regular.
                const std::string text = c < row.size() ? preview_cell_text(row[c]) : std::string();
                note_ui_text(text);
                ImGui::TextUnformatted(text.c_str());
            }
            ImGui::PopFont();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

void preview_frame(WindowRefs& w) {
    ImGui::BeginGroup();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, im_color_vec(WHITE));
    ImGui::PushStyleColor(ImGuiCol_Border, im_color_vec(BORDER));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
    const float line = ImGui::GetTextLineHeight() + 2.0f;
    // The height follows the number of rows up to the maximum. With a line of 17, three rows give
    // 55, while twelve would give 208 and are cut to 130, leaving the rest to scrolling. The 16
    // added below makes room for the padding of 8 on both sides.
    const float table_height =
        std::min(PREVIEW_TABLE_MAX_HEIGHT, static_cast<float>(std::min(w.table.rows.size(), PREVIEW_ROWS)) * line + 4.0f);
    ImGui::BeginChild("import_preview_scroll", ImVec2(PREVIEW_TABLE_WIDTH + 16.0f, table_height + 16.0f), true,
                      ImGuiWindowFlags_HorizontalScrollbar);
    preview_rows(w.table, w.mapping.header_rows == 1);
    // EndChild has to follow BeginChild whatever that returned. The pops after it match the three
    // style variables and two colours pushed above.
    ImGui::EndChild();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    // The corner is read before Dummy reserves the area and moves the cursor on; the background,
    // the frame and the diagram are then painted straight into that rectangle.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + PREVIEW_WIDTH, min.y + PREVIEW_HEIGHT);
    ImGui::Dummy(ImVec2(PREVIEW_WIDTH, PREVIEW_HEIGHT));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, im_color(CANVAS_BG), 10.0f);
    draw->AddRect(min, max, im_color(BORDER), 10.0f, 0, 1.0f);
    // A framebuffer scale of zero would be useless as a factor, so 1 takes its place.
    Painter painter{draw, nullptr, ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f};
    preview_painter().paint(painter, w.preview, Rect{{min.x + 12.0f, min.y + 12.0f}, {max.x - 12.0f, max.y - 12.0f}},
                            1.0f);
    ImGui::EndGroup();
}

// Key repeat is off, so holding a key down counts as one press.
bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

void dialog_buttons(WindowRefs& w) {
    const char* import_label = tr("Importieren", "Import");
    const char* cancel_label = tr("Abbrechen", "Cancel");
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The labels are measured in the font the buttons are drawn with; with another font the widths
    // would not fit the text.
    push_ui_font(FontFamily::Proportional, BODY_TEXT_SIZE);
    const float import_w = std::max(ImGui::CalcTextSize(import_label).x + 2.0f * pad.x, 96.0f);
    const float cancel_w = ImGui::CalcTextSize(cancel_label).x + 2.0f * pad.x;
    ImGui::PopFont();
    const std::string count =
        std::to_string(import_element_count(w.preview)) + " " + tr("Elemente", "elements");
    const float count_w = ImGui::CalcTextSize(count.c_str()).x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    const float top = ImGui::GetCursorPosY();
    // Laid out from the right edge: Import, then Cancel, then the count.
    const float import_x = right - import_w, cancel_x = import_x - spacing - cancel_w,
                count_x = cancel_x - spacing - count_w;
    ImGui::SetCursorPos(ImVec2(count_x, top + (30.0f - ImGui::GetTextLineHeight()) * 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(TEXT_MUTED));
    ImGui::TextUnformatted(count.c_str());
    ImGui::PopStyleColor();
    ImGui::SetCursorPos(ImVec2(cancel_x, top));
    push_ui_font(FontFamily::Proportional, BODY_TEXT_SIZE);
    if (ImGui::Button(cancel_label, ImVec2(cancel_w, 30.0f))) w.answer.cancel = true;
    ImGui::PopFont();
    ImGui::SetCursorPos(ImVec2(import_x, top));
    if (primary_button(import_label).clicked) w.answer.import = true;
    if (w.is_topmost) {
        // Enter and Escape can both arrive in one frame; both flags are then set, and
        // apply_import_answer lets the import win.
        if (key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeyPadEnter)) w.answer.import = true;
        if (key_pressed(ImGuiKey_Escape)) w.answer.cancel = true;
    }
}

void window_body(WindowRefs& w) {
    add_label(heading_label(tr("Aus Tabelle importieren", "Import from spreadsheet")));
    const std::string source = w.path ? lossy_utf8(w.path->native()) : tr("Zwischenablage", "Clipboard");
    add_label(StyledText{source, FontFamily::Proportional, 12.5f, TEXT_MUTED});
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    // The panel comes before the preview, so the bold heading row already follows a header
    // checkbox toggled in this frame.
    mapping_panel(w);
    ImGui::SameLine(0.0f, 8.0f);
    preview_frame(w);
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    dialog_buttons(w);
}

}  // namespace

// Builds the name from its last letter forwards. The minus one is there because the letters have
// no zero: 26 gives "A", then 26 / 26 - 1 = 0 gives another "A", so "AA"; 701 gives "ZZ" and 702
// "AAA".
std::string column_letter(std::size_t a) {
    std::string out;
    for (;;) {
        out.insert(out.begin(), static_cast<char>('A' + a % 26));
        if (a < 26) break;
        a = a / 26 - 1;
    }
    return out;
}

std::vector<std::string> import_column_names(const TableRows& rows, std::uint8_t header_rows) {
    std::size_t width = 0;
    for (const TableRow& row : rows) width = std::max(width, row.size());
    std::vector<std::string> names;
    names.reserve(width);
    for (std::size_t c = 0; c < width; ++c) {
        const std::string letter = column_letter(c);
        // With no rows the width is 0 and the loop does not run, so front() is never called on an
        // empty table. The first row may be shorter than the widest: headings "Name" and "" above
        // a row of three cells give "A: Name", "Column B" and "Column C".
        if (header_rows == 1 && c < rows.front().size() && !rows.front()[c].empty())
            names.push_back(letter + ": " + rows.front()[c]);
        else
            names.push_back(std::string(tr("Spalte", "Column")) + " " + letter);
    }
    return names;
}

const char* import_kind_explanation(DiagramKind kind) {
    switch (kind) {
    case DiagramKind::Flow:
        return tr("Je Zeile ein Schritt, der Reihe nach verbunden. Optional: Art (Start, Entscheidung, Ende) und "
                  "Nachfolger („Ja: Schritt 4, Nein: Schritt 2“).",
                  "One step per row, connected in order. Optional: type (start, decision, end) and next (“Yes: Step 4, "
                  "No: Step 2”).");
    case DiagramKind::Org:
        return tr("Je Zeile eine Person: Name, Funktion, Vorgesetzte(r) – oder eingerückt in Spalten.",
                  "One person per row: name, role, manager – or indented across columns.");
    case DiagramKind::Timeline:
        return tr("Je Zeile ein Meilenstein: Datum, Titel, optional Beschreibung.",
                  "One milestone per row: date, title, optional description.");
    case DiagramKind::Mind:
        return tr("Eingerückte Gliederung (Spalte A = Zentrum, B = Äste …) oder Spalte „übergeordnet“.",
                  "Indented outline (column A = centre, B = branches …) or a “parent” column.");
    case DiagramKind::Block:
    case DiagramKind::Free:
        return tr("Je Zeile ein Block, optional mit Nachfolger-Spalte.", "One block per row, optionally with a next column.");
    }
    // Reached just for a value outside the enumerators above; callers get an empty text, not a
    // null pointer.
    return "";
}

std::size_t import_element_count(const Doc& preview) {
    std::size_t n = 0;
    // The comparison adds 1 or 0, so nodes with another role are left out of the count.
    for (const Node& node : preview.nodes) n += node.role == Role::Normal;
    return n;
}

std::string preview_cell_text(const std::string& cell) {
    std::size_t pos = 0;
    // Steps over whole decoded characters and counts them, not bytes, so the cut does not split a
    // character: thirty "é" of two bytes each end after 28 characters, at byte 56.
    for (std::size_t k = 0; k < PREVIEW_CELL_CHARS && pos < cell.size(); ++k) pos += decode_utf8(cell, pos).size;
    return cell.substr(0, pos);
}

// The order matters: first the sheet, which may replace the whole mapping, then the theme rule,
// then the preview, and last the buttons, so that an import takes over this frame's changes too.
void apply_import_answer(AppState& app, ImportState state, const ImportMapping& before, const ImportAnswer& answer) {
    bool changed = !(state.mapping == before);
    if (answer.sheet != state.table.sheet) {
        changed = true;
        if (state.path) {
            Result<ImportTable> table = read_table_file(*state.path, answer.sheet);
            if (!table) {
                // On failure the old table and mapping stay. The next frame starts its answer from
                // the old table's sheet again, so the combo falls back and the failed read is not
                // repeated by itself.
                app.error = table.error();
            } else {
                // The guess must come before the move, which empties the rows it reads. It
                // replaces all settings made for the previous sheet.
                state.mapping = guess_import_mapping(table->rows);
                state.table = std::move(*table);
            }
        }
    }
    // Applies when the kind changed but the theme did not, so a theme picked in the same frame is
    // kept. Org with theme 2 switched to Mind gets 6; switched back later it gets 0, not the
    // earlier 2.
    if (state.mapping.kind != before.kind && state.mapping.theme == before.theme) {
        if (state.mapping.kind == DiagramKind::Mind) state.mapping.theme = 6;
        else if (state.mapping.theme == 6) state.mapping.theme = 0;
    }
    // Rebuilding only after a change spares the work in idle frames.
    if (changed || !(state.mapping == before))
        state.preview = build_diagram_from_rows(state.table.rows, state.mapping, state.title);
    if (answer.import) {
        Doc doc;
        doc.nodes = clone_nodes(state.preview.nodes);
        doc.edges = clone_edges(state.preview.edges);
        doc.kind = state.preview.kind;
        doc.next_id = state.preview.next_id;
        doc.theme = state.preview.theme;
        doc.dir = state.preview.dir;
        doc.auto_layout = state.preview.auto_layout;
        doc.gap = state.preview.gap;
        replace_document(app, std::move(doc), std::nullopt);
        // Set after the replacement, so the imported document counts as modified whatever state
        // replace_document leaves; it has no path yet and is not saved anywhere.
        app.modified = true;
        return;
    }
    // Returning without storing the state is what closes the dialog, here as after an import.
    if (answer.cancel) return;
    app.import_dialog = std::move(state);
}

void import_dialog_ui(AppState& app, bool is_topmost) {
    if (!app.import_dialog) return;
    // The state is moved out and the optional emptied at once, so the dialog counts as closed
    // unless apply_import_answer puts the state back.
    ImportState state = std::move(*app.import_dialog);
    app.import_dialog.reset();
    // A copy made before drawing, since the form edits the mapping in place and the changes are
    // found by comparison.
    const ImportMapping before = state.mapping;
    // Starting from the table's current sheet means that an untouched combo does not cause a
    // reload.
    ImportAnswer answer{state.table.sheet, false, false};
    WindowRefs refs{state.mapping, state.table, state.preview, state.path, answer, is_topmost};
    ImGui::PushID("import_dialog");
    window_body(refs);
    ImGui::PopID();
    // The state is moved away here, so refs must not be used after this call.
    apply_import_answer(app, std::move(state), before, answer);
    if (!app.import_dialog) preview_painter().clear();
}

}  // namespace corv
