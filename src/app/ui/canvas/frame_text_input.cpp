/*
 * Joins the text events of the latest recorded input into one string, empty if it had none; before
 * the first recording there is nullopt.
 */
#include "app/ui/canvas/frame_text_input.h"

#include <variant>

namespace corv {

namespace {

std::optional<std::u32string> g_text;

}  // namespace

void record_frame_text(const RawInput& input) {
    std::u32string text;
    for (const RawEvent& e : input.events)
        if (const auto* t = std::get_if<raw::Text>(&e)) text.push_back(static_cast<char32_t>(t->codepoint));
    g_text = std::move(text);
}

std::optional<std::u32string> frame_text() { return g_text; }

}  // namespace corv
