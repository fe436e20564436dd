#include "app/delete_elements.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/doc_ops.h"
#include "model/id_index.h"

namespace corv {

namespace {

constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

// Numbers the ids added to it 0, 1, 2, ...: a flat table for the ids the
// document's counter has handed out, a hash map for stray large ones.
class IdSlots {
public:
    // Ids at or above the document's counter are rare and go to the map, so
    // the table needs no pass over the document to be sized.
    explicit IdSlots(const Doc& doc) {
        const Id cap = 4 * static_cast<Id>(doc.nodes.size() + doc.edges.size()) + 1024;
        dense_.assign(static_cast<std::size_t>(std::min(doc.next_id, cap)), NONE);
    }

    std::uint32_t find(Id id) const {
        if (id < dense_.size()) return dense_[id];
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? NONE : it->second;
    }
    bool contains(Id id) const { return find(id) != NONE; }
    // True when the id was new.
    bool add(Id id) {
        std::uint32_t& slot = id < dense_.size() ? dense_[id] : sparse_.try_emplace(id, NONE).first->second;
        if (slot != NONE) return false;
        slot = count_++;
        return true;
    }
    std::uint32_t size() const { return count_; }

private:
    std::vector<std::uint32_t> dense_;
    std::unordered_map<Id, std::uint32_t> sparse_;
    std::uint32_t count_ = 0;
};

// Positions of the connectors into or out of each numbered id, in connector
// order, in one flat array.
class Adjacency {
public:
    template <class SlotOf>
    Adjacency(const EdgeList& edges, std::uint32_t slots, SlotOf slot_of) : start_(slots + 1, 0) {
        for (const Edge& e : edges)
            if (const std::uint32_t s = slot_of(e); s != NONE) ++start_[s + 1];
        for (std::size_t s = 1; s < start_.size(); ++s) start_[s] += start_[s - 1];
        positions_.resize(start_.back());
        std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
        for (std::uint32_t i = 0; i < edges.size(); ++i)
            if (const std::uint32_t s = slot_of(edges[i]); s != NONE) positions_[fill[s]++] = i;
    }
    std::span<const std::uint32_t> of(std::uint32_t slot) const {
        return {positions_.data() + start_[slot], positions_.data() + start_[slot + 1]};
    }

private:
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> positions_;
};

// A set of (from, to) pairs in one flat table with open addressing: a
// large deletion tests and adds as many pairs as there are connectors.
class PairSet {
public:
    explicit PairSet(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected + 16) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    // True when the pair was new.
    bool insert(Id from, Id to) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        return place(from, to);
    }

private:
    struct Slot {
        Id from = 0, to = 0;
        bool used = false;
    };
    static std::size_t hash(Id from, Id to) {
        std::uint64_t h = from * 0x9e3779b97f4a7c15ull ^ (to + 0x632be59bd9b4e019ull) * 0xbf58476d1ce4e5b9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
    bool place(Id from, Id to) {
        for (std::size_t i = hash(from, to) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = Slot{from, to, true};
                ++count_;
                return true;
            }
            if (s.from == from && s.to == to) return false;
        }
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) place(s.from, s.to);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

// The deletion list without repeats, in list order: slot k is unique[k].
std::vector<Id> unique_ids(const std::vector<Id>& list, const IdSlots& slots) {
    std::vector<Id> unique(slots.size());
    for (Id id : list) unique[slots.find(id)] = id;
    return unique;
}

// Children of a deleted node with exactly one parent outside the deletion
// hang from that parent now. A repeated id would add nothing a second time:
// the connectors added here never touch a deleted node. Only ends that are
// nodes count: a dangling connector is neither a parent link nor a child
// link, so no new connector gets a missing end.
void reconnect(Doc& doc, const std::vector<Id>& list, const IdSlots& deleted) {
    const Doc& view = doc;
    const EdgeList& edges = view.edges;
    const std::vector<Id> ids = unique_ids(list, deleted);
    const IdIndex nodes(view.nodes);
    const auto is_node = [&](Id id) { return nodes.find(id) != IdIndex::NONE; };
    const Adjacency into(edges, deleted.size(), [&](const Edge& e) { return deleted.find(e.to); });
    const Adjacency out_of(edges, deleted.size(), [&](const Edge& e) { return deleted.find(e.from); });

    std::vector<std::uint32_t> parent_edge(ids.size(), NONE);
    IdSlots parents(view);
    for (std::uint32_t k = 0; k < ids.size(); ++k) {
        if (!is_node(ids[k])) continue;
        int count = 0;
        for (std::uint32_t i : into.of(k)) {
            if (deleted.contains(edges[i].from) || !is_node(edges[i].from)) continue;
            if (++count == 1) parent_edge[k] = i;
        }
        if (count != 1) parent_edge[k] = NONE;
        else parents.add(edges[parent_edge[k]].from);
    }
    if (parents.size() == 0) return;
    // The pairs already joined, for the parents only.
    PairSet joined(parents.size());
    for (const Edge& e : edges)
        if (parents.contains(e.from)) joined.insert(e.from, e.to);

    std::vector<Edge> added;
    for (std::uint32_t k = 0; k < ids.size(); ++k) {
        if (parent_edge[k] == NONE) continue;
        const Edge& incoming = edges[parent_edge[k]];
        for (std::uint32_t i : out_of.of(k)) {
            const Edge& out = edges[i];
            if (deleted.contains(out.to) || !is_node(out.to) || out.to == incoming.from) continue;
            if (!joined.insert(incoming.from, out.to)) continue;
            Edge e;
            e.from = incoming.from;
            e.to = out.to;
            e.label = out.label;
            e.style = incoming.style;
            added.push_back(std::move(e));
        }
    }
    // Appended only now: the references above point into the list. Each id
    // is taken once the connector before it is in the document.
    for (Edge& e : added) {
        e.id = take_id(doc);
        doc.edges.push_back(std::move(e));
    }
}

// Every descendant goes with its node; connectors are followed downwards only.
void add_branches(const Doc& doc, std::vector<Id>& list, IdSlots& deleted) {
    IdSlots sources(doc);
    for (const Edge& e : doc.edges) sources.add(e.from);
    const Adjacency out_of(doc.edges, sources.size(), [&](const Edge& e) { return sources.find(e.from); });
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::uint32_t s = sources.find(list[k]);
        if (s == NONE) continue;
        for (std::uint32_t i : out_of.of(s)) {
            const Id child = doc.edges[i].to;
            if (deleted.add(child)) list.push_back(child);
        }
    }
}

// A milestone and its label go together; the axis bar only when selected.
IdSlots add_milestone_partners(const Doc& doc, const std::vector<Id>& selection, std::vector<Id>& list,
                               const IdSlots& deleted) {
    const IdIndex index(doc.nodes);
    auto node = [&](Id id) -> const Node* {
        const std::uint32_t at = index.find(id);
        return at == IdIndex::NONE ? nullptr : &doc.nodes[at];
    };
    for (const Edge& e : doc.edges) {
        const Node* from = node(e.from);
        const Node* to = node(e.to);
        if (!from || !to || (from->role != Role::Milestone && to->role != Role::Milestone)) continue;
        if (deleted.contains(e.from)) list.push_back(e.to);
        else if (deleted.contains(e.to)) list.push_back(e.from);
    }
    IdSlots selected(doc);
    for (Id id : selection) selected.add(id);
    std::erase_if(list, [&](Id id) {
        if (selected.contains(id)) return false;
        const Node* n = node(id);
        return !n || n->role == Role::Axis;
    });
    IdSlots kept(doc);
    for (Id id : list) kept.add(id);
    return kept;
}

}  // namespace

void delete_selection(AppState& app) {
    finish_text_edit(app);
    if (const std::optional<Id> edge = std::exchange(app.selected_edge, std::nullopt)) {
        push_undo(app, app.doc);
        app.doc.edges.erase_where([&](const Edge& e) { return e.id == *edge; });
        return;
    }
    if (app.selection.empty()) return;

    push_undo(app, app.doc);
    Doc& doc = app.doc;
    std::vector<Id> list = app.selection;
    IdSlots deleted(std::as_const(doc));
    for (Id id : list) deleted.add(id);

    switch (doc.kind) {
    case DiagramKind::Free: break;
    case DiagramKind::Flow:
    case DiagramKind::Org:
    case DiagramKind::Block: reconnect(doc, list, deleted); break;
    case DiagramKind::Timeline: deleted = add_milestone_partners(std::as_const(doc), app.selection, list, deleted); break;
    case DiagramKind::Mind: add_branches(std::as_const(doc), list, deleted); break;
    }

    doc.nodes.erase_where([&](const Node& n) { return deleted.contains(n.id); });
    doc.edges.erase_where([&](const Edge& e) { return deleted.contains(e.from) || deleted.contains(e.to); });
    app.selection.clear();
    if (doc.auto_layout && doc.kind != DiagramKind::Free) layout_doc(doc);
}

}  // namespace corv
