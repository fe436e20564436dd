/*
 * Moves elements between the document, a private copy in the app state and the system clipboard.
 * Copying writes a picture and the texts to the system clipboard, then keeps the nodes and
 * connectors themselves together with the clipboard's sequence number. Pasting compares that
 * number first: if it still matches, the kept elements are inserted, otherwise the text is turned
 * into a table import, a new text for the one selected node, children of it, or separate nodes.
 * While pasting, a running text edit ends before the undo snapshot is taken, and the snapshot
 * comes before the first change.
 */
#include "app/clipboard_commands.h"

#include <utility>
#include <vector>

#include "app/add_elements.h"
#include "app/delete_elements.h"
#include "app/new_element_rules.h"
#include "app/property_change.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "import/table_import.h"
#include "layout/auto_layout.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "model/id_index.h"
#include "model/text_measure.h"
#include "model/themes.h"
#include "model/ui_lang.h"
#include "platform/clipboard.h"
#include "platform/clipboard_image.h"

namespace corv {

namespace {

constexpr float PASTE_OFFSET = 30.0f;
constexpr float IMAGE_SCALE = 2.0f;
constexpr float LINE_SPACING = 84.0f;

ClipboardContent content_of_selection(const AppState& app) {
    const Doc& doc = app.doc;
    const IdIndex selected(app.selection);
    auto is_selected = [&](Id id) { return selected.find(id) != IdIndex::NONE; };
    ClipboardContent content;
    for (const Node& n : doc.nodes)
        if (is_selected(n.id)) content.nodes.push_back(n);
    // Both ends must be selected: a connector leading out of the selection would otherwise tie the
    // pasted copy to the original's neighbour.
    for (const Edge& e : doc.edges)
        if (is_selected(e.from) && is_selected(e.to)) content.edges.push_back(e);
    return content;
}

// For other programs: the copied texts, one element a line.
std::string plain_text_of(const ClipboardContent& content) {
    std::string text;
    for (const Node& n : content.nodes) {
        if (n.text.empty()) continue;
        if (!text.empty()) text += '\n';
        text += n.text;
    }
    return text;
}

// Appends copies of the content with new ids, 30 units right and down, and
// selects them.
void paste_content(AppState& app, const ClipboardContent& content) {
    finish_text_edit(app);
    push_undo(app, app.doc);
    Doc& doc = app.doc;
    std::vector<Id> old_ids;
    old_ids.reserve(content.nodes.size());
    for (const Node& n : content.nodes) old_ids.push_back(n.id);
    // A position in old_ids is also the position in new_ids, so looking up an old id here leads to
    // its replacement. With old ids 7 and 9 pasted as 20 and 21, a connector 7 -> 9 finds
    // positions 0 and 1 and becomes 20 -> 21.
    const IdIndex old_index(old_ids);

    std::vector<Id> new_ids;
    new_ids.reserve(content.nodes.size());
    for (const Node& stored : content.nodes) {
        Node n = stored;
        n.id = take_id(doc);
        n.x += PASTE_OFFSET;
        n.y += PASTE_OFFSET;
        new_ids.push_back(n.id);
        doc.nodes.push_back(std::move(n));
    }
    auto renamed = [&](Id id) {
        const std::uint32_t at = old_index.find(id);
        return at == IdIndex::NONE ? id : new_ids[at];
    };
    for (const Edge& stored : content.edges) {
        Edge e = stored;
        e.id = take_id(doc);
        e.from = renamed(e.from);
        e.to = renamed(e.to);
        doc.edges.push_back(std::move(e));
    }
    // Moved from only now, since renamed() reads new_ids for every connector above.
    app.selection = std::move(new_ids);
    app.selected_edge.reset();
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trim_end(s);
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return s;
}

// The views point into the caller's text, which must outlive them. Empty text gives one empty
// line, and "a\r\nb" gives "a" and "b"; a '\r' is dropped only in front of a '\n'.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

// The label a milestone dot carries, else the node itself.
Id label_of(const Doc& doc, Id id) {
    const Node* n = find_node(doc, id);
    if (!n || n->role != Role::Milestone) return id;
    for (const Edge& e : doc.edges)
        if (e.from == id) return e.to;
    return id;
}

// Does nothing when the id has no node. The size is fitted after the text is set because it
// depends on it.
void set_text_and_fit(Doc& doc, Id id, std::string_view text) {
    if (Node* n = find_node(doc, id)) {
        n->text = std::string(text);
        fit_node_to_text(*n);
    }
}

void paste_lines_as_children(AppState& app, const std::vector<std::string_view>& lines) {
    push_undo(app, app.doc);
    const bool timeline = app.doc.kind == DiagramKind::Timeline;
    // Outside a timeline the anchor stays the selected node, so every line becomes a child of that
    // same node.
    Id anchor = app.selection.front();
    std::vector<Id> added;
    for (std::string_view line : lines) {
        const std::optional<Id> id = insert_relative(app, anchor, true);
        if (!id) continue;
        // A timeline gives the new dot; its label takes the text, and the
        // next line follows this milestone so the lines keep their order.
        const Id target = label_of(std::as_const(app.doc), *id);
        set_text_and_fit(app.doc, target, line);
        added.push_back(target);
        if (timeline) anchor = *id;
    }
    // Laid out once after the loop, when all the new nodes have their final texts and sizes.
    if (app.doc.auto_layout) layout_doc(app.doc);
    app.selection = std::move(added);
}

void paste_lines_as_elements(AppState& app, const std::vector<std::string_view>& lines) {
    push_undo(app, app.doc);
    Doc& doc = app.doc;
    const Vec2 centre = view_centre(app.view);
    Style style;
    style.fill = theme_level_fill(doc, 2);
    // Made opaque before the text colour is chosen, so that the contrast is judged against the
    // fill that is stored.
    style.fill.a = 255;
    style.stroke = theme_stroke(doc);
    style.text = text_color_on(style.fill);
    style.stroke_width = 1.5f;
    style.font_size = 14.0f;
    std::vector<Id> added;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line sits on the view centre and each further one 84 units lower, so the third
        // is at centre.y + 168.
        const Id id = add_node(doc, Shape::Rounded, centre.x, centre.y + LINE_SPACING * static_cast<float>(i),
                               lines[i], style);
        // Relies on add_node appending the new node at the end of the list.
        fit_node_to_text(doc.nodes.back());
        added.push_back(id);
    }
    app.selection = std::move(added);
}

}  // namespace

void copy_selection(AppState& app) {
    finish_text_edit(app);
    SystemClipboard& clipboard = system_clipboard();
    if (app.selection.empty()) {
        // Only the picture is written here; app.clipboard and its number keep their earlier
        // values.
        const Result<void> copied = copy_image_to_clipboard(clipboard, app.doc, std::nullopt, IMAGE_SCALE);
        if (!copied) {
            app.error = copied.error();
            return;
        }
        app.status = tr("Diagramm als Bild kopiert – in Word, PowerPoint oder Mail einfügen.",
                        "Diagram copied as image – paste into Word, PowerPoint or mail.");
        return;
    }

    ClipboardContent content = content_of_selection(app);
    // One write carries the picture and the texts, and marks the clipboard
    // as holding our copy; the copy stands even when the picture fails.
    ClipboardOffer offer;
    if (std::string text = plain_text_of(content); !text.empty()) offer.text = std::move(text);
    Result<std::vector<std::uint8_t>> png = render_clipboard_png(app.doc, std::span<const Id>(app.selection), IMAGE_SCALE);
    // Holds the first error: a failed picture is reported even if the write fails as well, and the
    // write is still tried without the picture.
    std::optional<std::string> failure;
    if (png) offer.png = std::move(png).value();
    else failure = png.error();
    const Result<void> written = clipboard.write(offer);
    if (!written && !failure) failure = written.error();

    app.clipboard = std::move(content);
    // Read after our own write. A number taken before it would no longer match, and paste_internal
    // would refuse the copy just made.
    app.clipboard_seq = clipboard.sequence();
    if (failure) {
        app.error = std::move(*failure);
        app.status = tr("Kopiert.", "Copied.");
    } else {
        app.status = tr("Kopiert (auch als Bild in der Zwischenablage).", "Copied (also as image on the clipboard).");
    }
}

void cut_selection(AppState& app) {
    // The copy has to come first, because deleting nodes empties the selection it reads.
    copy_selection(app);
    delete_selection(app);
}

bool paste_internal(AppState& app) {
    if (!app.clipboard || app.clipboard_seq != system_clipboard().sequence()) return false;
    paste_content(app, *app.clipboard);
    // Shifting the stored nodes as well makes repeated pastes step away from each other: a node
    // copied at x = 100 lands at 130, the next paste at 160.
    for (Node& n : app.clipboard->nodes) {
        n.x += PASTE_OFFSET;
        n.y += PASTE_OFFSET;
    }
    return true;
}

void duplicate_selection(AppState& app) {
    // Pasted straight from a copy made here, so the private copy and its
    // number are never touched.
    paste_content(app, content_of_selection(app));
}

void paste_text(AppState& app, std::string_view text, bool button_held) {
    finish_text_edit(app);
    // Only the end is trimmed, as a leading tab may stand for an empty first cell. Without the
    // trim, the single row "a\tb\n" would count as two lines and be taken for a table.
    text = trim_end(text);
    if (text.empty()) return;
    std::vector<std::string_view> lines = split_lines(text);
    if (text.find('\t') != std::string_view::npos && lines.size() >= 2) {
        start_table_import(app, ClipboardTable{std::string(text)});
        return;
    }
    for (std::string_view& line : lines) line = trim(line);
    // At least one line is left: the text ends in a character that is not blank, so its last line
    // survives. The lines.front() below depends on this.
    std::erase_if(lines, [](std::string_view line) { return line.empty(); });

    if (lines.size() == 1 && app.selection.size() == 1) {
        // The whole document is kept from before the change, and record_change receives it
        // together with the button state instead of a plain push_undo.
        Doc before = app.doc;
        set_text_and_fit(app.doc, app.selection.front(), lines.front());
        record_change(app, std::move(before), button_held);
        return;
    }
    if (app.selection.size() == 1 && app.doc.kind != DiagramKind::Free) {
        paste_lines_as_children(app, lines);
        return;
    }
    paste_lines_as_elements(app, lines);
}

void paste(AppState& app, std::optional<std::string> event_text) {
    // Tried before any text, because a copy made here also offers its texts to the clipboard;
    // taking those first would turn copied elements into plain text nodes.
    if (paste_internal(app)) return;
    if (!event_text) event_text = system_clipboard().read_text();
    if (event_text) paste_text(app, *event_text, pointer_button_held());
}

}  // namespace corv
