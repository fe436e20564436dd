/*
 * Parses one text element by matching the exact wording write_svg_text produces, attribute order
 * included, and collects its style and lines. The reader's cursor moves forward only on a match,
 * so alternatives such as bold and normal can be tried in turn. The first mismatch ends the
 * reading with no result, never with a partly filled block.
 */
#include "export/svg_text_block.h"

#include <charconv>

#include "export/svg_scanner.h"
#include "export/svg_writer.h"

namespace corv {

namespace {

class Reader : public SvgScanner {
public:
    using SvgScanner::SvgScanner;

    std::optional<unsigned char> hex_byte() {
        const std::optional<unsigned> v = hex(2);
        if (!v) return std::nullopt;
        return static_cast<unsigned char>(*v);
    }
    // Element content up to the next tag, with the writer's entities undone.
    std::optional<std::string> content() {
        std::string out;
        while (!s_.empty() && s_.front() != '<') {
            // Each entity is undone once and its character goes straight to the output, so an
            // escaped ampersand followed by lt; stays the text &lt; and is not undone again. An
            // unknown entity fails the whole read.
            if (s_.front() != '&') {
                out += s_.front();
                s_.remove_prefix(1);
                continue;
            }
            bool known = false;
            for (const auto& [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
                if (literal(entity)) {
                    out += c;
                    known = true;
                    break;
                }
            }
            if (!known) return std::nullopt;
        }
        return out;
    }
    // Compares all that is left, so anything after the line end makes the unit unreadable.
    bool at_line_end() const { return s_ == "\n" || s_ == "\r\n" || s_.empty(); }
};

}  // namespace

std::optional<SvgTextBlock> read_svg_text_block(std::string_view unit) {
    Reader in(unit);
    SvgTextBlock block;
    if (!in.literal("<text font-family=\"") || !in.literal(SVG_FONT_FAMILY_ATTRIBUTE) || !in.literal("\" font-size=\""))
        return std::nullopt;
    const std::optional<double> size = in.number();
    // Zero, negative and NaN sizes are refused here.
    if (!size || !(*size > 0.0) || !in.literal("\" font-weight=\"")) return std::nullopt;
    if (in.literal("bold")) block.bold = true;
    else if (!in.literal("normal")) return std::nullopt;
    if (!in.literal("\" fill=\"#")) return std::nullopt;
    // The three are read in this order from the same cursor, two digits each.
    const std::optional<unsigned char> r = in.hex_byte(), g = in.hex_byte(), b = in.hex_byte();
    if (!r || !g || !b || !in.literal("\" text-anchor=\"")) return std::nullopt;
    if (in.literal("middle")) block.centred = true;
    else if (!in.literal("start")) return std::nullopt;
    if (!in.literal("\" xml:space=\"preserve\">")) return std::nullopt;
    block.font_size = *size;
    block.r = *r;
    block.g = *g;
    block.b = *b;
    // A failed match consumes nothing, so the loop leaves the cursor on the closing tag checked
    // below.
    while (in.literal("<tspan x=\"")) {
        SvgTextLine line;
        const std::optional<double> x = in.number();
        if (!x || !in.literal("\" y=\"")) return std::nullopt;
        const std::optional<double> y = in.number();
        if (!y || !in.literal("\">")) return std::nullopt;
        std::optional<std::string> text = in.content();
        if (!text || !in.literal("</tspan>")) return std::nullopt;
        line.x = *x;
        line.y = *y;
        line.text = std::move(*text);
        block.lines.push_back(std::move(line));
    }
    if (block.lines.empty() || !in.literal("</text>") || !in.at_line_end()) return std::nullopt;
    return block;
}

}  // namespace corv
