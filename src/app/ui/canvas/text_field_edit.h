#pragma once
// The editing rules of the inline text field on a UTF-8 text: a caret and a
// selection anchor at character boundaries (byte offsets), moves by
// character and by word, insertion replacing the selection, deletion, and
// the field's own undo list.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corv {

// Byte offsets of the neighbouring character boundaries (clamped to the text).
std::size_t next_char(std::string_view text, std::size_t pos);
std::size_t prev_char(std::string_view text, std::size_t pos);
// The boundary at or before `pos`.
std::size_t char_floor(std::string_view text, std::size_t pos);
// Word moves: past the spaces, then past the word.
std::size_t next_word(std::string_view text, std::size_t pos);
std::size_t prev_word(std::string_view text, std::size_t pos);

class TextFieldEdit {
public:
    std::size_t cursor = 0;
    std::size_t anchor = 0;

    bool has_selection() const { return cursor != anchor; }
    std::size_t sel_begin() const { return cursor < anchor ? cursor : anchor; }
    std::size_t sel_end() const { return cursor < anchor ? anchor : cursor; }
    std::string selected(std::string_view text) const;

    // Keeps caret and anchor on boundaries inside `text` (which may have
    // changed outside the field).
    void clamp(std::string_view text);
    void select_all(std::string_view text);
    // Moves the caret; `extend` keeps the anchor (Shift).
    void move_to(std::size_t pos, bool extend);

    // Edits; each records the text before it for undo. `typing` merges a run
    // of typed characters into one undo step.
    void insert(std::string& text, std::string_view s, bool typing = false);
    void erase_back(std::string& text, bool word);
    void erase_forward(std::string& text, bool word);
    bool undo(std::string& text);
    bool redo(std::string& text);
    // A caret move ends a typing run.
    void end_typing_run() { typing_run_ = false; }

private:
    struct Step {
        std::string text;
        std::size_t cursor, anchor;
    };
    void record(const std::string& text, bool typing);
    void erase_range(std::string& text, std::size_t a, std::size_t b);
    std::vector<Step> undo_, redo_;
    bool typing_run_ = false;
};

}  // namespace corv
