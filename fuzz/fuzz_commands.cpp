// Opens a document decoded from the bytes the way a file is opened, then runs
// the editing commands the rest of the bytes choose, as the keyboard, the
// canvas and the panels call them. After every command: no id is held twice
// that the opened file did not hold twice, the counter stays above every id,
// no connector gains an end that names no node, a changed document is one
// undo step, undo and redo give back both documents, and the saved text opens
// as the same document.
//
// The bytes: a document (a diagram file or the compact form) and the
// commands after a line "---"; without that line the compact document is
// read from the front and the commands follow it.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/add_elements.h"
#include "app/app_state.h"
#include "app/arrow_navigation.h"
#include "app/clipboard_commands.h"
#include "app/connect_elements.h"
#include "app/delete_elements.h"
#include "app/open_save.h"
#include "app/selection_ops.h"
#include "app/text_edit_ops.h"
#include "app/ui/canvas/canvas_context_menu.h"
#include "app/ui/panels/align_tools.h"
#include "app/ui/panels/connection_editor.h"
#include "app/ui/panels/node_editor.h"
#include "app/undo.h"
#include "fuzz/decode_input.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "model/ui_lang.h"
#include "platform/clipboard.h"

namespace {

using namespace corv;
using fuzz::check;
using fuzz::FuzzInput;

constexpr std::string_view SEPARATOR = "\n---\n";
constexpr std::size_t MAX_COMMANDS = 96;  // far below the undo limit
constexpr Id TOP = std::numeric_limits<Id>::max();

// Texts as a user types or pastes them: valid UTF-8, sometimes several
// lines, rarely a table.
constexpr std::string_view TEXTS[] = {
    "",         "A",      "Ja",        "Yes",         "Nein",   "Läuft gut", "😀 𝐀",
    "a\nb",     "x\ny\nz", "  Gamma  ", "one\r\ntwo", "a\tb",   "a\tb\nc\td", "Neues Element",
    "New element",
};

std::string_view pick_text(FuzzInput& in) { return TEXTS[in.below(std::size(TEXTS))]; }

std::string file_text(const Doc& doc) { return doc_to_json(doc); }

std::vector<Id> element_ids(const Doc& doc) {
    std::vector<Id> ids;
    for (const Node& n : doc.nodes) ids.push_back(n.id);
    for (const Edge& e : doc.edges) ids.push_back(e.id);
    return ids;
}

std::unordered_map<Id, std::size_t> id_counts(const Doc& doc) {
    std::unordered_map<Id, std::size_t> counts;
    for (Id id : element_ids(doc)) ++counts[id];
    return counts;
}

// (connector id, end id) for every connector end that names no node.
std::set<std::pair<Id, Id>> missing_ends(const Doc& doc) {
    std::set<Id> nodes;
    for (const Node& n : doc.nodes) nodes.insert(n.id);
    std::set<std::pair<Id, Id>> missing;
    for (const Edge& e : doc.edges) {
        if (!nodes.contains(e.from)) missing.emplace(e.id, e.from);
        if (!nodes.contains(e.to)) missing.emplace(e.id, e.to);
    }
    return missing;
}

// Mostly a node of the document, sometimes an id that names none.
Id pick_node(FuzzInput& in, const Doc& doc) {
    const std::uint8_t b = in.byte();
    if (doc.nodes.empty() || b >= 240) return b >= 252 ? TOP - 1 : 77;
    return doc.nodes[b % doc.nodes.size()].id;
}

// What the pointer, the arrow keys and the panel's sliders give: finite
// numbers, some far out.
float finite_number(FuzzInput& in) {
    const float v = in.number();
    return std::isfinite(v) ? v : 10.0f;
}

std::optional<Vec2> pick_point(FuzzInput& in) {
    if (!in.flag()) return std::nullopt;
    const float x = finite_number(in);
    return Vec2{x, finite_number(in)};
}

// A number that is not a number makes a document unequal even to itself,
// so an undo step of an unchanged edit is not taken back.
bool holds_nan(const Doc& doc) {
    const auto nan = [](float v) { return std::isnan(v); };
    if (nan(doc.gap)) return true;
    for (const Node& n : doc.nodes)
        if (nan(n.x) || nan(n.y) || nan(n.w) || nan(n.h) || nan(n.style.stroke_width) || nan(n.style.font_size))
            return true;
    for (const Edge& e : doc.edges)
        if (nan(e.style.width) || nan(e.style.font_size)) return true;
    return false;
}

Rgba pick_colour(FuzzInput& in) {
    return Rgba{in.byte(), in.byte(), in.byte(), static_cast<std::uint8_t>(in.flag() ? 255 : in.byte())};
}

// What copying the selection leaves in the state; the picture that goes to
// other programs belongs to the export and is left out here.
void copy_without_picture(AppState& app) {
    std::set<Id> selected(app.selection.begin(), app.selection.end());
    ClipboardContent content;
    for (const Node& n : app.doc.nodes)
        if (selected.contains(n.id)) content.nodes.push_back(n);
    for (const Edge& e : app.doc.edges)
        if (selected.contains(e.from) && selected.contains(e.to)) content.edges.push_back(e);
    app.clipboard = std::move(content);
    app.clipboard_seq = system_clipboard().sequence();
}

// CORVANELLE_FUZZ_TRACE=1 prints each command and the document after it.
bool tracing() {
    static const bool on = std::getenv("CORVANELLE_FUZZ_TRACE") != nullptr;
    return on;
}

std::filesystem::path scratch_file() {
    return std::filesystem::temp_directory_path() / ("corvanelle-fuzz-commands-" + std::to_string(::getpid()) + ".corv");
}

// The saved text opens with the same counter and writes back the same text.
void check_reopens(const std::string& text) {
    Result<Doc> read = parse_diagram(text);
    check(read.ok(), "the saved text does not open");
    const std::optional<Id> counter = repaired_next_id(read.value());
    check(counter.has_value(), "the saved text holds the largest possible id");
    check(*counter == read.value().next_id, "the saved counter is not above every id");
    check(file_text(read.value()) == text, "the saved text reopens as another document");
}

void check_ids(const Doc& doc, const std::unordered_map<Id, std::size_t>& opened) {
    for (const auto& [id, count] : id_counts(doc)) {
        check(id < doc.next_id, "an id is not below the counter");
        if (count > 1) {
            const auto it = opened.find(id);
            check(it != opened.end() && count <= it->second, "an id is held twice");
        }
    }
}

// One editing command; true when it was a forward command (not undo, redo,
// saving or a mere selection change), whose undo steps are checked.
bool run_command(AppState& app, FuzzInput& in) {
    const Doc& doc = app.doc;
    const std::size_t command = in.below(28);
    if (tracing()) std::fprintf(stderr, "command %zu\n", command);
    switch (command) {
    case 0: select_node(app, pick_node(in, doc)); return false;
    case 1: app.selection.push_back(pick_node(in, doc)); return false;
    case 2: select_all(app); return false;
    case 3:
        if (!doc.edges.empty()) app.selected_edge = doc.edges[in.below(doc.edges.size())].id;
        return false;
    case 4: add_elements(app, false, 1); return true;
    case 5: add_elements(app, true, 1); return true;
    case 6: add_elements(app, in.flag(), static_cast<std::uint32_t>(in.below(6))); return true;
    case 7: duplicate_selection(app); return true;
    case 8: copy_without_picture(app); return false;
    case 9: paste_internal(app); return true;
    case 10: paste_text(app, pick_text(in), false); return true;
    case 11: delete_selection(app); return true;
    case 12: {
        // The canvas connects the two nodes under the pointer.
        if (doc.nodes.empty()) return false;
        const Id from = doc.nodes[in.below(doc.nodes.size())].id;
        connect_nodes(app, from, doc.nodes[in.below(doc.nodes.size())].id);
        return true;
    }
    case 13: {
        const Shape shape = static_cast<Shape>(in.below(SHAPE_COUNT));
        app.settings.snap = in.flag();
        add_shape_node(app, shape, pick_point(in));
        return true;
    }
    case 14: {
        const Id node = pick_node(in, doc);
        const Side side = static_cast<Side>(in.below(4));
        add_connected_element(app, node, side, pick_point(in));
        return true;
    }
    case 15: {
        const float dx = finite_number(in);
        nudge_selection(app, dx, finite_number(in), false);
        return true;
    }
    case 16: restack_selection(app, in.flag()); return true;
    case 17: set_selected_shape(app, static_cast<Shape>(in.below(SHAPE_COUNT))); return true;
    case 18: {
        const NodeColour which = static_cast<NodeColour>(in.below(3));
        set_selected_colour(app, which, pick_colour(in));
        return true;
    }
    case 19: {
        if (doc.edges.empty()) return false;
        const Edge& e = doc.edges[in.below(doc.edges.size())];
        EdgeStyle style = e.style;
        style.width = static_cast<float>(in.below(200)) / 10.0f;
        style.dashed = in.flag();
        style.routing = static_cast<Routing>(in.below(3));
        apply_edge_style(app, e.id, style, in.flag());
        return true;
    }
    case 20: reverse_selected_edge(app, false); return true;
    case 21: run_align_tool(app, static_cast<AlignTool>(in.below(ALIGN_TOOL_COUNT))); return true;
    case 22: {
        const bool label = in.flag() && !doc.edges.empty();
        const Id id = label ? doc.edges[in.below(doc.edges.size())].id : pick_node(in, doc);
        start_text_edit(app, label ? EditTarget::Edge : EditTarget::Node, id, std::nullopt);
        return true;
    }
    case 23: auto_layout_now(app); return true;
    case 24: arrow_navigate(app, Vec2{static_cast<float>(in.below(3)) - 1.0f, static_cast<float>(in.below(3)) - 1.0f}); return false;
    case 25: undo_redo(app, true); return false;
    case 26: undo_redo(app, false); return false;
    default: {
        const std::filesystem::path path = scratch_file();
        check(save_document(app, path), "saving failed");
        AppState reopened;
        open_path(reopened, path);
        std::filesystem::remove(path);
        check(!reopened.error.has_value(), "a saved file does not open");
        check(file_text(reopened.doc) == file_text(app.doc), "a saved file opens as another document");
        return false;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_system_clipboard(std::make_unique<MemoryClipboard>());
    UI_LANG.store(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find(SEPARATOR);
    Doc decoded;
    FuzzInput in(data, size);
    if (split != std::string_view::npos) {
        decoded = fuzz::decode_doc(data, split, true);
        const std::size_t start = split + SEPARATOR.size();
        in = FuzzInput(data + start, size - start);
    } else {
        decoded = fuzz::decode_compact_doc(in);
    }

    AppState app;
    app.start_page = false;
    app.view.canvas_rect = Rect{{0, 0}, {800, 600}};
    install_diagram(app, parse_diagram(file_text(decoded)), "fuzz.corv");
    if (app.error) {
        const std::vector<Id> ids = element_ids(decoded);
        check(std::find(ids.begin(), ids.end(), TOP) != ids.end(), "a saved document does not open");
        return 0;
    }
    const std::unordered_map<Id, std::size_t> opened = id_counts(app.doc);
    std::string current = file_text(app.doc);
    check_ids(app.doc, opened);
    check_reopens(current);

    for (std::size_t step = 0; step < MAX_COMMANDS && !in.empty(); ++step) {
        const std::string before = std::move(current);
        const bool was_empty = app.doc.nodes.empty();
        const std::set<Id> old_ids = [&] {
            const std::vector<Id> ids = element_ids(app.doc);
            return std::set<Id>(ids.begin(), ids.end());
        }();
        const std::set<std::pair<Id, Id>> old_missing = missing_ends(app.doc);
        const std::set<Id> old_selection(app.selection.begin(), app.selection.end());
        const std::size_t steps = app.undo.size();

        const bool was_editing = app.text_edit.running();
        const bool forward = run_command(app, in);
        // The text field types into the document. Mostly the edit ends with
        // the command, so the steps it records count with it; now and then
        // it stays open while later commands run (connecting, pasting and
        // duplicating leave it open).
        bool typed = false;
        if (app.text_edit.running()) {
            if (in.flag()) {
                set_element_text(app, app.text_edit.target, app.text_edit.id, std::string(pick_text(in)));
                typed = true;
            }
            if (in.byte() < 224) finish_text_edit(app);
        }

        current = file_text(app.doc);
        if (tracing()) std::fprintf(stderr, "%s\n", current.c_str());
        check_ids(app.doc, opened);
        check_reopens(current);
        if (!forward) continue;

        for (const auto& end : missing_ends(app.doc))
            check(old_missing.contains(end), "a connector got an end that names no node");
        for (Id id : app.selection) {
            if (old_ids.contains(id) || old_selection.contains(id)) continue;
            const auto holders = std::count_if(app.doc.nodes.begin(), app.doc.nodes.end(),
                                               [&](const Node& n) { return n.id == id; });
            check(holders == 1, "a new selected id does not name one node");
        }

        // An edit open across commands records its step where it started.
        if (was_editing || app.text_edit.running()) continue;
        const std::string& after = current;
        check(app.undo.size() >= steps, "a command took an undo step away");
        const std::size_t grown = app.undo.size() - steps;
        if (after == before) {
            check(grown <= 1, "an unchanged document recorded several undo steps");
            continue;
        }
        if (tracing()) std::fprintf(stderr, "undo steps %zu -> %zu\n", steps, app.undo.size());
        // The first element of an empty document keeps its edit's step.
        check(grown == 1 || (was_empty && typed && grown == 2) || (grown == 2 && holds_nan(app.doc)),
              "a changed document is not one undo step");
        check(file_text(app.undo[steps].doc) == before, "the undo step is not the document before");
        const std::size_t redo_before = app.redo.size();
        for (std::size_t i = 0; i < grown; ++i) undo_redo(app, true);
        check(file_text(app.doc) == before, "undo does not give the document before");
        for (std::size_t i = 0; i < grown; ++i) undo_redo(app, false);
        check(file_text(app.doc) == after, "redo does not give the document after");
        check(app.undo.size() == steps + grown && app.redo.size() == redo_before,
              "undo then redo changed the history");
    }
    return 0;
}
