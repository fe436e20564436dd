#include "app/ui/canvas/wrapped_text_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/text_measure.h"

namespace corv {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Only the length, the ends and a few samples of the bytes: the key must
// not cost a pass over a long text in every frame. Entries that share a key
// are told apart by their bytes.
std::uint64_t key_of(std::string_view text, float size, bool bold, float width) {
    std::uint64_t h = mix(text.size(), std::bit_cast<std::uint32_t>(size));
    h = mix(h, std::bit_cast<std::uint32_t>(width));
    h = mix(h, bold ? 1 : 0);
    constexpr std::size_t ENDS = 64, SAMPLES = 64;
    const std::size_t n = text.size();
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])); };
    for (std::size_t i = 0; i < std::min(n, ENDS); ++i) h = mix(h, byte(i));
    for (std::size_t i = n > ENDS ? std::max(ENDS, n - ENDS) : n; i < n; ++i) h = mix(h, byte(i));
    if (n > 2 * ENDS)
        for (std::size_t k = 1; k <= SAMPLES; ++k) h = mix(h, byte(n / (SAMPLES + 1) * k));
    return h;
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

const std::vector<std::string>& WrappedTextCache::lines(std::string_view text, float size, bool bold, float width,
                                                        int frame) {
    if (!started_ || frame != frame_) {
        // What the last frame did not ask for goes; what it did is kept one more frame.
        previous_ = std::move(current_);
        current_.clear();
        frame_ = frame;
        started_ = true;
    }
    const std::uint64_t key = key_of(text, size, bold, width);
    const auto matches = [&](const Entry& e) {
        return e.bold == bold && same_bits(e.size, size) && same_bits(e.width, width) && e.text == text;
    };
    for (auto [it, end] = current_.equal_range(key); it != end; ++it)
        if (matches(*it->second)) return it->second->lines;
    for (auto [it, end] = previous_.equal_range(key); it != end; ++it)
        if (matches(*it->second)) {
            auto node = previous_.extract(it);
            return current_.insert(std::move(node))->second->lines;
        }
    auto entry = std::make_unique<Entry>(Entry{std::string(text), size, width, bold, wrap_text(text, size, bold, width)});
    return current_.emplace(key, std::move(entry))->second->lines;
}

WrappedTextCache& wrapped_text_cache() {
    static WrappedTextCache cache;
    return cache;
}

}  // namespace corv
