#include "model/fonts.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "model/utf8.h"
#include "platform/font_lookup.h"
#include "platform/read_file.h"

namespace corv {

namespace {

// Stands in for the Segoe UI files where the Windows fonts are absent.
constexpr std::string_view SUBSTITUTE_FAMILY = "Noto Sans";

std::atomic<bool> substitution_enabled{true};

// Not std::ifstream: its stream buffer throws when the path is a directory.
std::optional<FontBytes> read_font_file(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    const Result<std::string> text = read_file(path);
    if (!text) return std::nullopt;
    return FontBytes(text->begin(), text->end());
}

std::optional<FontBytes> load_font_bytes(const char* file_name, FontWeight weight) {
    if (auto bytes = read_font_file(fonts_folder() / file_name)) return bytes;
    if (!substitution_enabled.load()) return std::nullopt;
    return read_font_file(font_file_path(SUBSTITUTE_FAMILY, weight));
}

// The installed fonts a face takes the characters from that none of its
// fonts holds: the font matcher's fallback order for the measuring family,
// asked once, then per character the first font in it that covers the
// character, loaded when first needed (at most MAX_LATE_FONTS of them).
class InstalledFallbacks final : public LateFallbacks {
public:
    InstalledFallbacks(FontWeight weight, FaceFiles& files) : weight_(weight), files_(files) {}

    std::optional<Found> find(char32_t c) override {
        if (!list_) {
            list_ = fallback_font_list(SUBSTITUTE_FAMILY, weight_);
            fonts_.resize(list_->size());
        }
        // Most characters no font has end here.
        if (!list_->any_covers(c)) return std::nullopt;
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            if (!list_->covers(i, c)) continue;
            const Loaded* font = load(i);
            if (!font) continue;
            const FontFace::Metrics m = font->face.metrics(c);
            if (m.glyph == 0) continue;  // the coverage promised more than the font maps
            return Found{font->file, m.glyph, m.advance, font->face.units_per_em()};
        }
        return std::nullopt;
    }

private:
    struct Loaded {
        FontBytes bytes;
        FontFace face;
        std::size_t file;
    };
    enum class State { Untried, Loaded, Failed };
    struct Slot {
        State state = State::Untried;
        std::unique_ptr<Loaded> font;
    };

    const Loaded* load(std::size_t i) {
        Slot& slot = fonts_[i];
        if (slot.state == State::Loaded) return slot.font.get();
        if (slot.state == State::Failed || loaded_ >= MAX_LATE_FONTS) return nullptr;
        slot.state = State::Failed;
        // Only the first face of a file is parsed; collections' other faces are left.
        if (list_->face_index(i) != 0) return nullptr;
        std::optional<FontBytes> bytes = read_font_file(list_->file(i));
        if (!bytes) return nullptr;
        std::optional<FontFace> face = FontFace::parse(*bytes);
        if (!face) return nullptr;
        auto font = std::make_unique<Loaded>(Loaded{std::move(*bytes), std::move(*face), 0});
        const std::optional<std::size_t> file = files_.add(font->bytes);
        if (!file) return nullptr;
        font->file = *file;
        ++loaded_;
        slot.font = std::move(font);
        slot.state = State::Loaded;
        return slot.font.get();
    }

    FontWeight weight_;
    FaceFiles& files_;
    std::unique_ptr<FallbackFontList> list_;
    std::vector<Slot> fonts_;  // per font of the list
    std::size_t loaded_ = 0;
};

// A measuring face with its fallbacks, and the files it draws from.
struct FaceChain {
    std::vector<FontBytes> fallback_bytes;
    std::optional<FontFace> face;
    FaceFiles files;
};

void load_chain(FaceChain& chain, const std::optional<FontBytes>& bytes, FontWeight weight) {
    if (!bytes) return;
    chain.face = FontFace::parse(*bytes);
    if (!chain.face) return;
    chain.files.add(*bytes);
    if (!substitution_enabled.load()) return;
    std::vector<FontFace> fallbacks;
    for (const char* family : FALLBACK_FAMILIES) {
        std::optional<FontBytes> fb = read_font_file(family_font_file_path(family, weight));
        if (!fb) continue;
        std::optional<FontFace> face = FontFace::parse(*fb);
        if (!face) continue;
        fallbacks.push_back(std::move(*face));
        chain.fallback_bytes.push_back(std::move(*fb));
    }
    if (!fallbacks.empty()) {
        std::vector<const FontFace*> order;
        for (const FontFace& f : fallbacks) order.push_back(&f);
        chain.face = chain.face->with_fallbacks(order);
        // The vectors are in place now, so the spans stay valid.
        for (const FontBytes& b : chain.fallback_bytes) chain.files.add(b);
    }
    chain.face = chain.face->with_late_fallbacks(std::make_shared<InstalledFallbacks>(weight, chain.files));
}

// Built in place: the late fallbacks add to the chain's files.
const FaceChain& regular_chain() {
    static const FaceChain* chain = [] {
        auto* c = new FaceChain;
        load_chain(*c, REGULAR_FONT_BYTES(), FontWeight::Regular);
        return c;
    }();
    return *chain;
}

const FaceChain& bold_chain() {
    static const FaceChain* chain = [] {
        auto* c = new FaceChain;
        load_chain(*c, BOLD_FONT_BYTES(), FontWeight::Bold);
        return c;
    }();
    return *chain;
}

}  // namespace

std::filesystem::path fonts_folder() {
    const char* windir = std::getenv("WINDIR");
    const std::string_view base = windir && is_valid_utf8(windir) ? windir : "C:\\Windows";
    return std::filesystem::path(base) / "Fonts";
}

// Function statics: initialised once, thread-safe, and a second thread
// waits for the first one's result.
const std::optional<FontBytes>& REGULAR_FONT_BYTES() {
    static const std::optional<FontBytes> bytes = load_font_bytes("segoeui.ttf", FontWeight::Regular);
    return bytes;
}

const std::optional<FontBytes>& BOLD_FONT_BYTES() {
    static const std::optional<FontBytes> bytes = load_font_bytes("segoeuib.ttf", FontWeight::Bold);
    return bytes;
}

const std::optional<FontFace>& REGULAR_FACE() { return regular_chain().face; }
const std::optional<FontFace>& BOLD_FACE() { return bold_chain().face; }

const FaceFiles& REGULAR_FACE_FILES() { return regular_chain().files; }
const FaceFiles& BOLD_FACE_FILES() { return bold_chain().files; }

void set_font_substitution_enabled(bool enabled) { substitution_enabled.store(enabled); }

}  // namespace corv
