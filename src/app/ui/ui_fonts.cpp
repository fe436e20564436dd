#include "app/ui/ui_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>

#include <bitset>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/icon_glyphs.h"
#include "model/fonts.h"
#include "model/utf8.h"
#include "platform/font_lookup.h"

namespace corv {

namespace {

constexpr std::array<float, 6> PROPORTIONAL_SIZES = {12.0f, 12.5f, 13.0f, 14.0f, 15.0f, 16.0f};
constexpr std::array<float, 7> STRONG_SIZES = {12.0f, 12.5f, 16.0f, 17.0f, 20.0f, 22.0f, 24.0f};
// Canvas text is rasterised at the drawn size by the canvas itself; these
// serve the toolkit's own use of the families (the inline text field).
constexpr std::array<float, 1> DIAGRAM_SIZES = {14.0f};
constexpr std::array<float, 2> ICON_SIZES = {15.0f, 40.0f};

// Glyph ranges. Each glyph is rasterised once per size, so the ranges hold
// what the interface shows, not whole blocks where few characters are used.
// All texts: Latin-1 and Latin Extended-A (document and file names),
// general punctuation (– “ „ • …), the euro sign, the replacement character.
#define CORV_TEXT_BASE 0x0020, 0x017F, 0x2010, 0x205E, 0x20AC, 0x20AC, 0xFFFD, 0xFFFD
// The proportional family adds the symbols: arrows (← ↑ → ↓ ↔ ↕ ⇤ ⇥), a few
// operators (− ∞ ≈ ≠ ≤ ≥ ⋮ ⋯), geometric shapes (▣ ▶ ◀), ⤒ ⤓.
constexpr ImWchar PROPORTIONAL_RANGES[] = {
    CORV_TEXT_BASE, 0x2190, 0x21FF, 0x2212, 0x2212, 0x221E, 0x221E, 0x2248, 0x2248, 0x2260, 0x2260,
    0x2264, 0x2265, 0x22EE, 0x22EF, 0x25A0, 0x25FF, 0x2912, 0x2913, 0,
};
// Headings, captions and diagram text.
constexpr ImWchar TEXT_RANGES[] = {CORV_TEXT_BASE, 0};
// The fallback behind the icons: plain Latin for a label written in that family.
constexpr ImWchar ICON_FALLBACK_RANGES[] = {0x0020, 0x00FF, 0};
#undef CORV_TEXT_BASE

// The Material glyphs that stand in for the Windows icon code points.
const ImWchar* icon_ranges() {
    static const std::vector<ImWchar> ranges = [] {
        std::vector<ImWchar> r;
        for (const IconGlyph& g : ICON_GLYPHS) {
            r.push_back(static_cast<ImWchar>(g.material));
            r.push_back(static_cast<ImWchar>(g.material));
        }
        r.push_back(0);
        return r;
    }();
    return ranges.data();
}

// One font file held in memory for the life of the process.
struct FontSource {
    std::vector<std::uint8_t> owned;    // empty when the bytes live elsewhere
    std::span<const std::uint8_t> bytes;
    // Dear ImGui sizes a font by ascender - descender; this turns an em size
    // into that height.
    float height_per_em = 1.0f;
};

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes;
}

// Checks that FreeType reads the bytes (the atlas build fails whole on one bad
// font) and measures them. `bytes` must outlive the process's fonts.
std::optional<FontSource> make_source(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    if (!library) return std::nullopt;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
        return std::nullopt;
    FontSource source;
    if (face->units_per_EM > 0 && face->ascender - face->descender > 0) {
        source.height_per_em = static_cast<float>(face->ascender - face->descender) /
                               static_cast<float>(face->units_per_EM);
    }
    FT_Done_Face(face);
    source.bytes = bytes;
    return source;
}

std::optional<FontSource> source_of(const std::optional<FontBytes>& bytes) {
    if (!bytes) return std::nullopt;
    return make_source(*bytes);
}

std::optional<FontSource> source_from_file(const std::string& path) {
    auto bytes = read_file(path);
    if (!bytes) return std::nullopt;
    auto source = make_source(*bytes);
    if (!source) return std::nullopt;
    source->owned = std::move(*bytes);  // the vector's buffer moves along, the span stays valid
    source->bytes = source->owned;
    return source;
}

// The font matcher names a fallback family when the wanted one is missing;
// only a file of the wanted family is taken.
std::string matched_file(std::string_view family, std::string_view file_prefix) {
    std::string path = font_file_path(family, FontWeight::Regular);
    const auto slash = path.find_last_of('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const bool wanted = name.starts_with(file_prefix) && (name.ends_with(".ttf") || name.ends_with(".otf"));
    return wanted ? path : std::string();
}

// Debian's Material Icons package; the font matcher would also offer its
// web-font files, which the rasteriser cannot read.
constexpr const char* MATERIAL_ICONS_FILE =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

struct FontFiles {
    std::optional<FontSource> ui, strong, diagram, diagram_bold, icons, symbols, math;
};

const FontFiles& font_files() {
    static const FontFiles files = [] {
        FontFiles f;
        // The interface font is the measuring font itself (Noto Sans here), so
        // the file is read once for both uses.
        f.diagram = source_of(REGULAR_FONT_BYTES());
        f.diagram_bold = source_of(BOLD_FONT_BYTES());
        f.ui = f.diagram;
        f.strong = f.diagram_bold;
        f.icons = source_from_file(MATERIAL_ICONS_FILE);
        if (!f.icons) f.icons = source_from_file(matched_file("Material Icons", "MaterialIcons"));
        f.symbols = source_from_file(matched_file("DejaVu Sans", "DejaVuSans"));
        f.math = source_from_file(matched_file("Noto Sans Math", "NotoSansMath"));
        return f;
    }();
    return files;
}

// The characters added to the text families beyond their ranges, and the
// diagram faces' chain files they are drawn from.
struct ExtraChars {
    std::mutex mutex;
    std::bitset<0x10000> known;     // in the ranges, added, waiting, or in no diagram face
    std::vector<ImWchar> chars;     // added at the last build or waiting for the next
    bool pending = false;
    std::deque<std::optional<FontSource>> regular_files, bold_files;  // chain files 1 on, in place
};

void mark_ranges(std::bitset<0x10000>& bits, const ImWchar* ranges) {
    for (; ranges[0]; ranges += 2)
        for (unsigned c = ranges[0]; c <= ranges[1]; ++c) bits.set(c);
}

ExtraChars& extra_chars() {
    static ExtraChars* extra = [] {
        auto* e = new ExtraChars;
        mark_ranges(e->known, TEXT_RANGES);
        return e;
    }();
    return *extra;
}

// The chain files after the measuring font itself, as the canvas draws
// them, each measured once.
const std::deque<std::optional<FontSource>>& chain_sources(ExtraChars& extra, bool bold) {
    const FaceFiles& files = bold ? BOLD_FACE_FILES() : REGULAR_FACE_FILES();
    std::deque<std::optional<FontSource>>& sources = bold ? extra.bold_files : extra.regular_files;
    while (sources.size() + 1 < files.size()) sources.push_back(make_source(files[sources.size() + 1]));
    return sources;
}

struct BakedFont {
    FontFamily family;
    float size;
    ImFont* font;
    float height_per_em;  // of the font's first source
};

struct Registry {
    float pixels_per_point = 0.0f;
    std::vector<BakedFont> fonts;
    // Ranges of the last build; the atlas reads them until it is cleared.
    std::vector<ImWchar> proportional_ranges, text_ranges, extra_ranges;
};
Registry& registry() {
    static Registry r;
    return r;
}

// Adds one font of an ImFont: the first source creates it, later ones merge
// into it, and a glyph already present is kept (the family order).
class FontBuilder {
public:
    FontBuilder(ImFontAtlas& atlas, float em_pixels) : atlas_(atlas), em_pixels_(em_pixels) {}

    void add(const std::optional<FontSource>& source, const ImWchar* ranges) {
        if (!source) return;
        ImFontConfig cfg;
        cfg.FontData = const_cast<std::uint8_t*>(source->bytes.data());
        cfg.FontDataSize = static_cast<int>(source->bytes.size());
        cfg.FontDataOwnedByAtlas = false;  // kept for rebuilds at another scale
        cfg.SizePixels = em_pixels_ * source->height_per_em;
        cfg.GlyphRanges = ranges;
        cfg.MergeMode = font_ != nullptr;
        ImFont* f = atlas_.AddFont(&cfg);
        if (!font_) {
            font_ = f;
            height_per_em_ = source->height_per_em;
        }
    }

    void add_builtin() {
        ImFontConfig cfg;
        cfg.SizePixels = std::round(em_pixels_);
        cfg.MergeMode = font_ != nullptr;
        ImFont* f = atlas_.AddFontDefault(&cfg);
        if (!font_) font_ = f;
    }

    ImFont* font() const { return font_; }
    float height_per_em() const { return height_per_em_; }

private:
    ImFontAtlas& atlas_;
    float em_pixels_;
    ImFont* font_ = nullptr;
    float height_per_em_ = 1.0f;  // the built-in font is baked at its em size
};

}  // namespace

std::span<const float> font_sizes(FontFamily family) {
    switch (family) {
        case FontFamily::Proportional: return PROPORTIONAL_SIZES;
        case FontFamily::Strong: return STRONG_SIZES;
        case FontFamily::Diagram:
        case FontFamily::DiagramBold: return DIAGRAM_SIZES;
        case FontFamily::Icons: return ICON_SIZES;
    }
    return {};
}

bool build_ui_font_atlas(ImFontAtlas& atlas, float pixels_per_point) {
    const FontFiles& files = font_files();
    Registry& reg = registry();
    atlas.Clear();
    reg.fonts.clear();
    reg.pixels_per_point = 0.0f;
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;

    // Ranges with the extra characters, and the chain files behind them.
    ExtraChars& extra = extra_chars();
    std::lock_guard extra_lock(extra.mutex);
    extra.pending = false;
    const auto with_extra = [&](std::vector<ImWchar>& out, const ImWchar* base) {
        out.clear();
        for (; base[0]; base += 2) out.insert(out.end(), {base[0], base[1]});
        for (ImWchar c : extra.chars) out.insert(out.end(), {c, c});
        out.push_back(0);
        return out.data();
    };
    const ImWchar* proportional_ranges = with_extra(reg.proportional_ranges, PROPORTIONAL_RANGES);
    const ImWchar* text_ranges = with_extra(reg.text_ranges, TEXT_RANGES);
    const ImWchar* extra_ranges = nullptr;
    if (!extra.chars.empty()) {
        constexpr ImWchar NONE[] = {0};
        extra_ranges = with_extra(reg.extra_ranges, NONE);
    }
    // Only the chain files that hold one of them: each font costs every size a setup.
    std::vector<bool> used[2];
    for (const bool bold : {false, true}) {
        if (!extra_ranges) break;  // nothing to look up: the faces stay unforced at start-up
        const std::optional<FontFace>& face = bold ? BOLD_FACE() : REGULAR_FACE();
        used[bold].assign(chain_sources(extra, bold).size(), false);
        if (!face) continue;
        for (ImWchar c : extra.chars) {
            const std::size_t file = face->source(face->glyph(c)).file;
            if (file >= 1 && file - 1 < used[bold].size()) used[bold][file - 1] = true;
        }
    }
    const auto add_chain = [&](FontBuilder& b, bool bold) {
        if (!extra_ranges) return;
        const std::deque<std::optional<FontSource>>& sources = chain_sources(extra, bold);
        for (std::size_t i = 0; i < sources.size() && i < used[bold].size(); ++i)
            if (used[bold][i]) b.add(sources[i], extra_ranges);
    };

    auto add_family = [&](FontFamily family, auto&& fill) {
        for (float size : font_sizes(family)) {
            FontBuilder builder(atlas, size * pixels_per_point);
            fill(builder);
            reg.fonts.push_back({family, size, builder.font(), builder.height_per_em()});
        }
    };
    // The proportional fonts come first: the first font is the toolkit's default.
    add_family(FontFamily::Proportional, [&](FontBuilder& b) {
        b.add(files.ui, proportional_ranges);
        b.add_builtin();
        b.add(files.symbols, PROPORTIONAL_RANGES);
        b.add(files.math, PROPORTIONAL_RANGES);
        add_chain(b, false);
    });
    add_family(FontFamily::Strong, [&](FontBuilder& b) {
        b.add(files.strong, text_ranges);
        b.add(files.ui, TEXT_RANGES);
        b.add_builtin();
        add_chain(b, true);
    });
    add_family(FontFamily::Diagram, [&](FontBuilder& b) {
        b.add(files.diagram, text_ranges);
        b.add(files.ui, TEXT_RANGES);
        b.add_builtin();
        add_chain(b, false);
    });
    add_family(FontFamily::DiagramBold, [&](FontBuilder& b) {
        b.add(files.diagram_bold, text_ranges);
        b.add(files.strong, TEXT_RANGES);
        b.add(files.ui, TEXT_RANGES);
        b.add_builtin();
        add_chain(b, true);
    });
    add_family(FontFamily::Icons, [&](FontBuilder& b) {
        b.add(files.icons, icon_ranges());
        b.add(files.ui, ICON_FALLBACK_RANGES);
        b.add_builtin();
    });

    if (!atlas.Build()) {
        // Only the built-in font is left; the families then all use it.
        atlas.Clear();
        reg.fonts.clear();
        atlas.AddFontDefault();
        if (!atlas.Build()) return false;
    }
    // The program writes icons by their Windows code points.
    for (const BakedFont& baked : reg.fonts) {
        if (baked.family != FontFamily::Icons || !files.icons) continue;
        for (const IconGlyph& g : ICON_GLYPHS) {
            baked.font->AddRemapChar(static_cast<ImWchar>(g.windows), static_cast<ImWchar>(g.material));
        }
    }
    reg.pixels_per_point = pixels_per_point;
    return true;
}

void use_ui_fonts() {
    const Registry& reg = registry();
    ImGuiIO& io = ImGui::GetIO();
    // Without the program's fonts only the built-in one is left, at its own size.
    io.FontGlobalScale = reg.fonts.empty() || reg.pixels_per_point <= 0.0f ? 1.0f : 1.0f / reg.pixels_per_point;
    io.FontDefault = ui_font(FontFamily::Proportional, BODY_TEXT_SIZE);
}

bool build_ui_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    const bool built = build_ui_font_atlas(atlas, pixels_per_point);
    use_ui_fonts();
    return built;
}

float ui_fonts_pixels_per_point() { return registry().pixels_per_point; }

void note_ui_text(std::string_view text) {
    ExtraChars* extra = nullptr;
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Utf8Char c = decode_utf8(text, pos);
        pos += c.size;
        if (c.value > 0xFFFF) continue;  // beyond the toolkit's characters
        if (!extra) {
            extra = &extra_chars();
            extra->mutex.lock();
        }
        if (extra->known.test(c.value)) continue;
        extra->known.set(c.value);
        if (extra->chars.size() >= MAX_EXTRA_UI_CHARS) continue;
        const std::optional<FontFace>& regular = REGULAR_FACE();
        const std::optional<FontFace>& bold = BOLD_FACE();
        // Both weights look it up, so both chains hold its font at the build.
        const bool in_regular = regular && regular->glyph(c.value) != 0;
        const bool in_bold = bold && bold->glyph(c.value) != 0;
        if (!in_regular && !in_bold) continue;
        extra->chars.push_back(static_cast<ImWchar>(c.value));
        extra->pending = true;
    }
    if (extra) extra->mutex.unlock();
}

bool ui_font_chars_pending() {
    ExtraChars& extra = extra_chars();
    std::lock_guard lock(extra.mutex);
    return extra.pending;
}

bool refresh_ui_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    if (pixels_per_point == ui_fonts_pixels_per_point() && !ui_font_chars_pending()) return false;
    return build_ui_fonts(atlas, pixels_per_point);
}

ImFont* ui_font(FontFamily family, float size) {
    ImFont* best = nullptr;
    float best_distance = 0.0f;
    for (const BakedFont& baked : registry().fonts) {
        if (baked.family != family) continue;
        const float distance = std::fabs(baked.size - size);
        if (!best || distance < best_distance) {
            best = baked.font;
            best_distance = distance;
        }
    }
    return best;
}

float ui_font_size(const ImFont* font) {
    for (const BakedFont& baked : registry().fonts) {
        if (baked.font == font) return baked.size;
    }
    return 0.0f;
}

float toolkit_text_size(const ImFont* font, float em_size) {
    for (const BakedFont& baked : registry().fonts) {
        if (baked.font == font) return em_size * baked.height_per_em;
    }
    return em_size;
}

void push_ui_font(FontFamily family, float size) { ImGui::PushFont(ui_font(family, size)); }

UiFontAvailability ui_font_availability() {
    const FontFiles& f = font_files();
    return {f.ui.has_value(),    f.strong.has_value(),  f.diagram.has_value(), f.diagram_bold.has_value(),
            f.icons.has_value(), f.symbols.has_value(), f.math.has_value()};
}

}  // namespace corv
