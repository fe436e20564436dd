#pragma once
// The process-wide language byte every text choice reads: 1 is English,
// every other value German. Written at start-up and by the language menu.

#include <atomic>
#include <cstdint>

namespace corv {

inline std::atomic<std::uint8_t> UI_LANG{0};

inline bool ui_english() { return UI_LANG.load(std::memory_order_relaxed) == 1; }

// Picks the German or the English twin of a user-visible text.
inline const char* tr(const char* de, const char* en) { return ui_english() ? en : de; }

}  // namespace corv
