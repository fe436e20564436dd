#pragma once
// The wrapped lines of the diagram texts painted lately, so that a long text
// is not wrapped again in every frame. A text is found by its bytes and its
// wrapping inputs; entries that go unused for a whole frame are dropped, so
// the cache holds about what one frame paints.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corv {

class WrappedTextCache {
public:
    // wrap_text(text, size, bold, width), kept while it is asked for at least
    // once per frame; `frame` counts the frames. The reference stays valid
    // until the next call.
    const std::vector<std::string>& lines(std::string_view text, float size, bool bold, float width,
                                          int frame);

    std::size_t size() const { return current_.size() + previous_.size(); }

private:
    struct Entry {
        std::string text;
        float size, width;
        bool bold;
        std::vector<std::string> lines;
    };
    using Map = std::unordered_multimap<std::uint64_t, std::unique_ptr<Entry>>;
    Map current_, previous_;
    int frame_ = 0;
    bool started_ = false;
};

// The process's cache for canvas and preview text.
WrappedTextCache& wrapped_text_cache();

}  // namespace corv
