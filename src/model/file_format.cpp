/*
 * Turns a document into JSON text and back. Reading and writing mirror each other: one function
 * per record type, nested from the file through the document to nodes, connectors and their
 * styles. The readers are driven by key tables whose positions select the field to fill, while the
 * writers spell out the same keys in the same order. Parse errors travel as exceptions through the
 * readers and become an Error result at the outermost call.
 */
#include "model/file_format.h"

#include "model/json_reader.h"
#include "model/json_record.h"
#include "model/json_writer.h"
#include "model/run_pieces.h"

namespace corv {

namespace {

using json::Reader;
using json::RecordInfo;
using json::Writer;

// A key's position in its table is both the case number in the matching reader and the bit in the
// record's required mask, counted from the lowest. Moving or inserting a key means changing all
// three.
constexpr std::string_view FILE_KEYS[] = {"app", "version", "doc"};
constexpr std::string_view DOC_KEYS[] = {"kind", "nodes", "edges", "next_id",
                                         "theme", "dir", "auto_layout", "gap"};
constexpr std::string_view NODE_KEYS[] = {"id", "shape", "x", "y", "w", "h", "text", "style", "role"};
constexpr std::string_view EDGE_KEYS[] = {"id", "from", "to", "label", "style"};
constexpr std::string_view STYLE_KEYS[] = {"fill", "stroke", "text", "stroke_width",
                                           "font_size", "bold", "dashed", "shadow"};
constexpr std::string_view EDGE_STYLE_KEYS[] = {"color", "width", "dashed", "arrow_end",
                                                "arrow_start", "routing", "font_size"};

// Required masks: every field without a default in the file's tables.
constexpr RecordInfo FILE_RECORD{"FileV1", FILE_KEYS, 0b111};
// The low four bits require kind, nodes, edges and next_id. The other fields keep what a fresh Doc
// holds when the text leaves them out.
constexpr RecordInfo DOC_RECORD{"Doc", DOC_KEYS, 0b1111};
// Role, at position 8, has no bit here and may be absent.
constexpr RecordInfo NODE_RECORD{"Node", NODE_KEYS, 0b11111111};
// Bit 3 is clear, so a connector may come without a label.
constexpr RecordInfo EDGE_RECORD{"Edge", EDGE_KEYS, 0b10111};
// Only shadow, at position 7, is optional.
constexpr RecordInfo STYLE_RECORD{"Style", STYLE_KEYS, 0b1111111};
constexpr RecordInfo EDGE_STYLE_RECORD{"EdgeStyle", EDGE_STYLE_KEYS, 0b1111111};

// ---- reading ----

void read_rgba(Reader& r, Rgba& c) {
    // The four numbers stand in the order red, green, blue, alpha, the same order write_rgba uses.
    json::read_tuple(r, "tuple struct Rgba", 4, [&](std::size_t i) {
        const std::uint8_t v = r.read_u8();
        switch (i) {
        case 0: c.r = v; break;
        case 1: c.g = v; break;
        case 2: c.b = v; break;
        default: c.a = v; break;
        }
    });
}

template <class E, std::size_t N>
E read_enum(Reader& r, const std::array<std::string_view, N>& names, std::string_view enum_name) {
    // The cast takes the position of the matched name as the enumerator's value, so each name
    // table must follow the order of its enum.
    return static_cast<E>(r.read_enum(names, enum_name));
}

void read_style(Reader& r, Style& s) {
    json::read_record(r, STYLE_RECORD, [&](std::size_t i) {
        switch (i) {
        case 0: read_rgba(r, s.fill); break;
        case 1: read_rgba(r, s.stroke); break;
        case 2: read_rgba(r, s.text); break;
        case 3: s.stroke_width = r.read_f32(); break;
        case 4: s.font_size = r.read_f32(); break;
        case 5: s.bold = r.read_bool(); break;
        case 6: s.dashed = r.read_bool(); break;
        default: s.shadow = r.read_bool(); break;
        }
    });
}

void read_edge_style(Reader& r, EdgeStyle& s) {
    json::read_record(r, EDGE_STYLE_RECORD, [&](std::size_t i) {
        switch (i) {
        case 0: read_rgba(r, s.color); break;
        case 1: s.width = r.read_f32(); break;
        case 2: s.dashed = r.read_bool(); break;
        case 3: s.arrow_end = r.read_bool(); break;
        case 4: s.arrow_start = r.read_bool(); break;
        case 5: s.routing = read_enum<Routing>(r, ROUTING_NAMES, "Routing"); break;
        default: s.font_size = r.read_f32(); break;
        }
    });
}

void read_node(Reader& r, Node& n) {
    json::read_record(r, NODE_RECORD, [&](std::size_t i) {
        switch (i) {
        case 0: n.id = r.read_u64(); break;
        case 1: n.shape = read_enum<Shape>(r, SHAPE_NAMES, "Shape"); break;
        case 2: n.x = r.read_f32(); break;
        case 3: n.y = r.read_f32(); break;
        case 4: n.w = r.read_f32(); break;
        case 5: n.h = r.read_f32(); break;
        case 6: r.read_string(n.text); break;
        case 7: read_style(r, n.style); break;
        default: n.role = read_enum<Role>(r, ROLE_NAMES, "Role"); break;
        }
    });
}

void read_edge(Reader& r, Edge& e) {
    json::read_record(r, EDGE_RECORD, [&](std::size_t i) {
        switch (i) {
        case 0: e.id = r.read_u64(); break;
        case 1: e.from = r.read_u64(); break;
        case 2: e.to = r.read_u64(); break;
        case 3: r.read_string(e.label); break;
        default: read_edge_style(r, e.style); break;
        }
    });
}

// The text is passed beside the reader because the lists may be read in pieces; both must refer to
// the same input.
void read_doc(Reader& r, Doc& d, std::string_view text, const json::ListPlan& plan) {
    json::read_record(r, DOC_RECORD, [&](std::size_t i) {
        switch (i) {
        case 0: d.kind = read_enum<DiagramKind>(r, KIND_NAMES, "DiagramKind"); break;
        case 1:
            // Emptied first, so that nothing the list held before mixes with the elements read
            // now.
            d.nodes.clear();
            json::read_list_parallel<Node>(r, text, d.nodes, plan, read_node);
            break;
        case 2:
            d.edges.clear();
            json::read_list_parallel<Edge>(r, text, d.edges, plan, read_edge);
            break;
        case 3: d.next_id = r.read_u64(); break;
        case 4: d.theme = r.read_u64(); break;
        case 5: d.dir = read_enum<Dir>(r, DIR_NAMES, "Dir"); break;
        case 6: d.auto_layout = r.read_bool(); break;
        default: d.gap = r.read_f32(); break;
        }
    });
}

// ---- writing ----

void write_rgba(Writer& w, const Rgba& c) {
    // A plain array without keys, so the order of these four calls is the format.
    w.begin_array();
    w.u64(c.r);
    w.u64(c.g);
    w.u64(c.b);
    w.u64(c.a);
    w.end_array();
}

// Every field is written, even the one the reader treats as optional, so a saved style does not
// depend on defaults when it is read back.
void write_style(Writer& w, const Style& s) {
    w.begin_object();
    w.key("fill");
    write_rgba(w, s.fill);
    w.key("stroke");
    write_rgba(w, s.stroke);
    w.key("text");
    write_rgba(w, s.text);
    w.key("stroke_width");
    w.f32(s.stroke_width);
    w.key("font_size");
    w.f32(s.font_size);
    w.key("bold");
    w.boolean(s.bold);
    w.key("dashed");
    w.boolean(s.dashed);
    w.key("shadow");
    w.boolean(s.shadow);
    w.end_object();
}

void write_edge_style(Writer& w, const EdgeStyle& s) {
    w.begin_object();
    w.key("color");
    write_rgba(w, s.color);
    w.key("width");
    w.f32(s.width);
    w.key("dashed");
    w.boolean(s.dashed);
    w.key("arrow_end");
    w.boolean(s.arrow_end);
    w.key("arrow_start");
    w.boolean(s.arrow_start);
    w.key("routing");
    // Enums are stored by name, not by number. The value indexes the table directly and so must be
    // a listed enumerator.
    w.string(ROUTING_NAMES[static_cast<std::size_t>(s.routing)]);
    w.key("font_size");
    w.f32(s.font_size);
    w.end_object();
}

void write_node(Writer& w, const Node& n) {
    w.begin_object();
    w.key("id");
    w.u64(n.id);
    w.key("shape");
    w.string(SHAPE_NAMES[index_of(n.shape)]);
    w.key("x");
    w.f32(n.x);
    w.key("y");
    w.f32(n.y);
    w.key("w");
    w.f32(n.w);
    w.key("h");
    w.f32(n.h);
    w.key("text");
    w.string(n.text);
    w.key("style");
    write_style(w, n.style);
    w.key("role");
    w.string(ROLE_NAMES[static_cast<std::size_t>(n.role)]);
    w.end_object();
}

void write_edge(Writer& w, const Edge& e) {
    w.begin_object();
    w.key("id");
    w.u64(e.id);
    w.key("from");
    w.u64(e.from);
    w.key("to");
    w.u64(e.to);
    w.key("label");
    w.string(e.label);
    w.key("style");
    write_edge_style(w, e.style);
    w.end_object();
}

// At most 746 bytes per node and 479 per connector besides their texts, which
// need escaping rarely: a close bound keeps the large buffer small.
std::size_t text_size_hint(const Doc& doc) {
    // The 256 bytes cover the outer record. One node with a 5-byte text and one connector with an
    // empty label give 256 + 765 + 480 = 1501.
    std::size_t size = 256;
    for (const Node& n : doc.nodes) size += 760 + n.text.size();
    for (const Edge& e : doc.edges) size += 480 + e.label.size();
    return size;
}

}  // namespace

std::string doc_to_json(const Doc& doc) {
    Writer w(text_size_hint(doc));
    w.begin_object();
    w.key("app");
    w.string(FILE_APP_NAME);
    w.key("version");
    w.u64(FILE_VERSION);
    w.key("doc");
    w.begin_object();
    w.key("kind");
    w.string(KIND_NAMES[static_cast<std::size_t>(doc.kind)]);
    w.key("nodes");
    w.begin_array();
    for (const Node& n : doc.nodes) write_node(w, n);
    w.end_array();
    w.key("edges");
    w.begin_array();
    for (const Edge& e : doc.edges) write_edge(w, e);
    w.end_array();
    w.key("next_id");
    w.u64(doc.next_id);
    w.key("theme");
    w.u64(doc.theme);
    w.key("dir");
    w.string(DIR_NAMES[static_cast<std::size_t>(doc.dir)]);
    w.key("auto_layout");
    w.boolean(doc.auto_layout);
    w.key("gap");
    w.f32(doc.gap);
    w.end_object();
    w.end_object();
    // Finishing consumes the writer, so this has to be its last use.
    return std::move(w).finish();
}

Result<Doc> doc_from_json(std::string_view text) { return doc_from_json(text, ReadPlan{}); }

Result<Doc> doc_from_json(std::string_view text, const ReadPlan& plan) {
    // A thread count of 0 is replaced here, so the list readers get an actual number from
    // worker_threads().
    const json::ListPlan lists{plan.threads > 0 ? plan.threads : worker_threads(), plan.piece_bytes};
    Reader r(text);
    Doc doc;
    try {
        std::string app;
        json::read_record(r, FILE_RECORD, [&](std::size_t i) {
            switch (i) {
            case 0: r.read_string(app); break;
            // The value is dropped, but the call must stay: it moves the reader past the number.
            case 1: (void)r.read_u32(); break;
            default: read_doc(r, doc, text, lists); break;
            }
        });
        // Kept inside the try block so that an error raised at the end of the text is reported
        // like the others.
        r.finish();
    } catch (const json::ParseError& e) {
        // The text is handed over again so that the message can give a line and column. The partly
        // filled document is discarded.
        return Error{json::describe(text, e)};
    }
    return doc;
}

}  // namespace corv
