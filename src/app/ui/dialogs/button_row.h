#pragma once
// Dialog button rows, laid out from right to left: the first button added
// sits at the right edge. The toolkit fills rows from the left, so the row's
// width is measured first and the buttons placed after it.

#include <string>
#include <string_view>
#include <vector>

namespace corv {

struct RowButton {
    std::string label;
    bool primary = false;  // white on PRIMARY, at least 96 × 30; others at least 30 high
};

// Adds the buttons, first one rightmost, ending at the right edge of the
// window's content; returns which were clicked, in the order given.
std::vector<bool> right_to_left_buttons(const std::vector<RowButton>& buttons);

}  // namespace corv
