#pragma once
// Scaffolding shared by the command tests: small documents built node by
// node, the ids and pairs to compare them by, and a scripted clipboard.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "model/doc_ops.h"
#include "model/types.h"
#include "platform/clipboard.h"
#include "tests/model/doc_test_support.h"

namespace corv::command_test {

// Appends a node with its top-left corner at (x, y), in the default style; its id.
inline Id node(Doc& doc, float x, float y, std::string text = "n", Shape shape = Shape::Rect, float w = 100.0f,
               float h = 50.0f, Role role = Role::Normal) {
    Node n = doc_test::shaped_node(doc.next_id++, shape, x, y, w, h, role);
    n.text = std::move(text);
    n.style = default_style();
    doc.nodes.push_back(n);
    return n.id;
}

// Appends a connector; its id.
inline Id edge(Doc& doc, Id from, Id to, std::string label = {}) {
    Edge e;
    e.id = doc.next_id++;
    e.from = from;
    e.to = to;
    e.label = std::move(label);
    e.style.width = 1.5f;
    e.style.font_size = 12.0f;
    doc.edges.push_back(e);
    return e.id;
}

inline std::vector<std::pair<Id, Id>> pairs(const Doc& doc) {
    std::vector<std::pair<Id, Id>> out;
    for (const Edge& e : doc.edges) out.emplace_back(e.from, e.to);
    return out;
}

inline std::vector<std::string> texts(const Doc& doc) {
    std::vector<std::string> out;
    for (const Node& n : doc.nodes) out.push_back(n.text);
    return out;
}

inline const Node& node_of(const Doc& doc, Id id) {
    static const Node none;
    const Node* n = find_node(doc, id);
    return n ? *n : none;
}

// A canvas of 800 x 600 at (100, 50), pan 0, zoom 1: the view centre is (400, 300).
inline void give_canvas(AppState& app) {
    app.view.canvas_rect = Rect{{100.0f, 50.0f}, {900.0f, 650.0f}};
    app.view.pan = {};
    app.view.zoom = 1.0f;
}

// Installs a scripted clipboard for the scope and restores the one before.
class ClipboardScope {
public:
    ClipboardScope() {
        auto fake = std::make_unique<MemoryClipboard>();
        fake_ = fake.get();
        previous_ = install_system_clipboard(std::move(fake));
    }
    ~ClipboardScope() { install_system_clipboard(std::move(previous_)); }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

    MemoryClipboard& fake() { return *fake_; }

private:
    MemoryClipboard* fake_ = nullptr;
    std::unique_ptr<SystemClipboard> previous_;
};

}  // namespace corv::command_test
