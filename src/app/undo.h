#pragma once
// The history (two lists of whole document copies) and the installing of a
// new document.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

inline constexpr std::size_t UNDO_LIMIT = 200;

// Records `snapshot` (normally the document just before a change) as the
// newest undo step: drops the oldest beyond UNDO_LIMIT, empties the redo
// list and marks the document modified. The snapshot shares the document's
// chunks: take references for writing into app.doc only after this call.
void push_undo(AppState& app, Doc snapshot);

// One step back (`undo` true) or forward. Finishes a running text edit first;
// an empty source list changes nothing else. Prunes the selection to nodes
// that still exist. The path changes only when the step crosses a document
// replacement.
void undo_redo(AppState& app, bool undo);

// Removes the newest undo step when it equals the open document: taking back
// the step of an edit or a gesture that changed nothing.
void drop_unchanged_undo(AppState& app);

// Makes `doc` the open document under `path`: abandons a text edit, keeps the
// previous document as an undo step when it has nodes, clears the modified
// flag, the display name and the selection, hides the start page and asks
// for a fitted view.
void replace_document(AppState& app, Doc doc, std::optional<std::filesystem::path> path);

}  // namespace corv
