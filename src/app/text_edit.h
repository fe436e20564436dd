#pragma once
// The running inline text edit of a node text or a connector label.

#include <cstdint>
#include <string>

#include "model/types.h"

namespace corv {

enum class EditTarget : std::uint8_t { None, Node, Edge };

struct TextEdit {
    EditTarget target = EditTarget::None;  // None: no edit runs
    Id id = 0;
    std::string start_text;  // the text as it was when the edit started
    // First-frame requests to the text field, which clears them.
    bool focus_pending = false;
    bool select_all = false;
    bool cursor_to_end = false;

    bool running() const { return target != EditTarget::None; }
    bool operator==(const TextEdit&) const = default;
};

}  // namespace corv
