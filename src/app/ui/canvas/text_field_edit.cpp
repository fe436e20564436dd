/*
 * Edits a UTF-8 string that the caller owns, while the object keeps the caret, the anchor and the
 * undo and redo lists. The free functions find character and word boundaries, and the deletions
 * use them to choose their byte range. An edit records the old text with its caret and anchor
 * before it changes anything. Edits use the two offsets as they are, so clamp has to run first
 * when the text was changed elsewhere.
 */
#include "app/ui/canvas/text_field_edit.h"

#include <algorithm>
#include <utility>

#include "model/utf8.h"

namespace corv {

namespace {

constexpr std::size_t UNDO_STEPS = 100;

// Testing single bytes is enough: in UTF-8 the bytes of multi-byte characters are 0x80 or above
// and cannot match a blank.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::size_t next_char(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    return pos + decode_utf8(text, pos).size;
}

std::size_t char_floor(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    // Back over at most three continuation bytes to the character's lead,
    // checking that decoding from there reaches beyond `pos`.
    for (std::size_t back = 0; back <= 3 && back <= pos; ++back) {
        const std::size_t start = pos - back;
        const unsigned char c = static_cast<unsigned char>(text[start]);
        if ((c & 0xC0) != 0x80) {
            // The lead owns `pos` if its character reaches beyond it: for a two-byte character at
            // 0 and `pos` 1, 0 + 2 > 1 gives 0. Otherwise the byte at `pos` is a stray and counts
            // as a boundary itself.
            return start + decode_utf8(text, start).size > pos ? start : pos;
        }
    }
    return pos;
}

std::size_t prev_char(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    pos = std::min(pos, text.size());
    return char_floor(text, pos - 1);
}

std::size_t next_word(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    while (pos < text.size() && is_space(text[pos])) ++pos;
    while (pos < text.size() && !is_space(text[pos])) pos = next_char(text, pos);
    return pos;
}

// In "ab  cd " from 7, the blank is skipped back to 6, then the word back to 4.
std::size_t prev_word(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    while (pos > 0 && is_space(text[pos - 1])) --pos;
    while (pos > 0 && !is_space(text[pos - 1])) pos = prev_char(text, pos);
    return pos;
}

std::string TextFieldEdit::selected(std::string_view text) const {
    const std::size_t a = std::min(sel_begin(), text.size()), b = std::min(sel_end(), text.size());
    return std::string(text.substr(a, b - a));
}

void TextFieldEdit::clamp(std::string_view text) {
    cursor = char_floor(text, std::min(cursor, text.size()));
    anchor = char_floor(text, std::min(anchor, text.size()));
}

void TextFieldEdit::select_all(std::string_view text) {
    anchor = 0;
    cursor = text.size();
    typing_run_ = false;
}

void TextFieldEdit::move_to(std::size_t pos, bool extend) {
    cursor = pos;
    if (!extend) anchor = pos;
    typing_run_ = false;
}

void TextFieldEdit::record(const std::string& text, bool typing) {
    // Within a typing run the step pushed by the first character already holds the text before the
    // run, so typing "abc" adds one step. Other edits push a step and end the run.
    if (!(typing && typing_run_)) {
        undo_.push_back({text, cursor, anchor});
        if (undo_.size() > UNDO_STEPS) undo_.erase(undo_.begin());
    }
    // The undone steps lead on from a text that this edit replaces, so they can no longer be
    // redone.
    redo_.clear();
    typing_run_ = typing;
}

void TextFieldEdit::erase_range(std::string& text, std::size_t a, std::size_t b) {
    text.erase(a, b - a);
    cursor = anchor = a;
}

void TextFieldEdit::insert(std::string& text, std::string_view s, bool typing) {
    // An empty string still goes through when there is a selection, and then simply deletes it.
    if (s.empty() && !has_selection()) return;
    record(text, typing);
    const std::size_t a = sel_begin(), b = sel_end();
    text.replace(a, b - a, s);
    cursor = anchor = a + s.size();
}

void TextFieldEdit::erase_back(std::string& text, bool word) {
    if (has_selection()) {
        record(text, false);
        erase_range(text, sel_begin(), sel_end());
        return;
    }
    // Leaving before record keeps a key press that deletes nothing from adding an undo step or
    // clearing the redo list.
    if (cursor == 0) return;
    record(text, false);
    erase_range(text, word ? prev_word(text, cursor) : prev_char(text, cursor), cursor);
}

void TextFieldEdit::erase_forward(std::string& text, bool word) {
    if (has_selection()) {
        record(text, false);
        erase_range(text, sel_begin(), sel_end());
        return;
    }
    if (cursor >= text.size()) return;
    record(text, false);
    erase_range(text, cursor, word ? next_word(text, cursor) : next_char(text, cursor));
}

bool TextFieldEdit::undo(std::string& text) {
    if (undo_.empty()) return false;
    redo_.push_back({text, cursor, anchor});
    Step s = std::move(undo_.back());
    undo_.pop_back();
    text = std::move(s.text);
    cursor = s.cursor;
    anchor = s.anchor;
    // Otherwise characters typed right after an undo could join the old run and get no step of
    // their own.
    typing_run_ = false;
    return true;
}

bool TextFieldEdit::redo(std::string& text) {
    if (redo_.empty()) return false;
    undo_.push_back({text, cursor, anchor});
    Step s = std::move(redo_.back());
    redo_.pop_back();
    text = std::move(s.text);
    cursor = s.cursor;
    anchor = s.anchor;
    typing_run_ = false;
    return true;
}

}  // namespace corv
