/*
 * Reads XML text once from front to back, giving one token per next() call and building no tree.
 * Names, attribute values and raw text are views into the scanned text, which must outlive them;
 * references are decoded only when text is appended or through the free functions. A Broken result
 * leaves the position unchanged, so a further call gives Broken again.
 */
#include "import/workbook/xml_scanner.h"

#include <charconv>

#include "import/unicode_text.h"

namespace corv {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool ends_name(char c) { return is_space(c) || c == '>' || c == '/' || c == '='; }

}  // namespace

std::string_view local_name(std::string_view name) {
    // "x:row" gives "row"; a name without a colon is returned whole.
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

void append_xml_decoded(std::string& out, std::string_view raw) {
    std::size_t pos = 0;
    while (pos < raw.size()) {
        const std::size_t amp = raw.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(pos));
            return;
        }
        out.append(raw.substr(pos, amp - pos));
        const std::size_t semi = raw.find(';', amp);
        // The semicolon may lie at most 12 bytes after the ampersand; in "&#x10FFFF;" it lies 9
        // after. Otherwise the ampersand is plain text and scanning resumes right behind it.
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            pos = amp + 1;
            continue;
        }
        const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
            // The digits must be used up to the last one and give a code point up to 0x10FFFF that
            // is no surrogate. "&#x41;" gives 65 and becomes "A", while "&#xD800;" or an
            // overflowing number stays as written.
            if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || value > 0x10FFFF ||
                (value >= 0xD800 && value <= 0xDFFF))
                out.append(raw.substr(amp, semi - amp + 1));
            else
                append_utf8(out, value);
        } else {
            out.append(raw.substr(amp, semi - amp + 1));
        }
        pos = semi + 1;
    }
}

std::string xml_decoded(std::string_view raw) {
    std::string out;
    append_xml_decoded(out, raw);
    return out;
}

const std::string_view* XmlScanner::attribute(std::string_view local) const {
    // The first match wins. The pointer leads into attributes_, so it must not be kept across a
    // call to next().
    for (const Attribute& a : attributes_)
        if (local_name(a.name) == local) return &a.value;
    return nullptr;
}

void XmlScanner::append_text(std::string& out) const {
    // Inside CDATA a reference has no meaning: "&lt;" there stays four characters.
    if (cdata_) out.append(raw_);
    else append_xml_decoded(out, raw_);
}

XmlScanner::Token XmlScanner::next() {
    // Pays the End owed by a self-closing element; name_ still holds the name from its Start.
    if (pending_end_) {
        pending_end_ = false;
        attributes_.clear();
        return Token::End;
    }
    const std::size_t n = text_.size();
    for (;;) {
        if (pos_ >= n) return Token::Done;
        if (text_[pos_] != '<') {
            const std::size_t lt = text_.find('<', pos_);
            const std::size_t end = lt == std::string_view::npos ? n : lt;
            raw_ = text_.substr(pos_, end - pos_);
            cdata_ = false;
            pos_ = end;
            return Token::Text;
        }
        const std::string_view rest = text_.substr(pos_);
        if (rest.starts_with("<?")) {
            const std::size_t end = text_.find("?>", pos_ + 2);
            if (end == std::string_view::npos) return Token::Broken;
            pos_ = end + 2;
            continue;
        }
        if (rest.starts_with("<!--")) {
            // The search begins behind the opening four characters, so their dashes cannot count
            // as the close: "<!-->" alone is unfinished.
            const std::size_t end = text_.find("-->", pos_ + 4);
            if (end == std::string_view::npos) return Token::Broken;
            pos_ = end + 3;
            continue;
        }
        // Must come before the plain "<!" test, which would match it too. Comments and CDATA split
        // a run of text, so the content of one element can arrive as several Text tokens.
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = text_.find("]]>", pos_ + 9);
            if (end == std::string_view::npos) return Token::Broken;
            raw_ = text_.substr(pos_ + 9, end - pos_ - 9);
            cdata_ = true;
            pos_ = end + 3;
            return Token::Text;
        }
        if (rest.starts_with("<!")) {
            // A document type declaration, internal subset included.
            std::size_t k = pos_ + 2;
            // A '>' inside the square brackets belongs to the internal subset; only one at depth 0
            // ends the declaration.
            int depth = 0;
            while (k < n && !(text_[k] == '>' && depth == 0)) {
                if (text_[k] == '[') ++depth;
                else if (text_[k] == ']' && depth > 0) --depth;
                ++k;
            }
            if (k >= n) return Token::Broken;
            pos_ = k + 1;
            continue;
        }
        if (rest.starts_with("</")) {
            std::size_t k = pos_ + 2;
            while (k < n && !ends_name(text_[k])) ++k;
            name_ = local_name(text_.substr(pos_ + 2, k - pos_ - 2));
            const std::size_t gt = text_.find('>', k);
            if (gt == std::string_view::npos) return Token::Broken;
            pos_ = gt + 1;
            attributes_.clear();
            return Token::End;
        }
        // A start tag and its attributes.
        std::size_t k = pos_ + 1;
        while (k < n && !ends_name(text_[k])) ++k;
        // A '<' with no name behind it, as in "a < b", is Broken, not text.
        if (k == pos_ + 1) return Token::Broken;
        name_ = local_name(text_.substr(pos_ + 1, k - pos_ - 1));
        attributes_.clear();
        for (;;) {
            while (k < n && is_space(text_[k])) ++k;
            if (k >= n) return Token::Broken;
            if (text_[k] == '>') {
                pos_ = k + 1;
                return Token::Start;
            }
            if (text_[k] == '/') {
                if (k + 1 >= n || text_[k + 1] != '>') return Token::Broken;
                pos_ = k + 2;
                pending_end_ = true;
                return Token::Start;
            }
            const std::size_t name_begin = k;
            while (k < n && !ends_name(text_[k])) ++k;
            const std::string_view attr_name = text_.substr(name_begin, k - name_begin);
            while (k < n && is_space(text_[k])) ++k;
            if (k >= n || text_[k] != '=' || attr_name.empty()) return Token::Broken;
            ++k;
            while (k < n && is_space(text_[k])) ++k;
            if (k >= n || (text_[k] != '"' && text_[k] != '\'')) return Token::Broken;
            const char quote = text_[k];
            // Only the same quote character closes the value, so the other quote, '>' and '/' may
            // stand inside it.
            const std::size_t close = text_.find(quote, k + 1);
            if (close == std::string_view::npos) return Token::Broken;
            attributes_.push_back({attr_name, text_.substr(k + 1, close - k - 1)});
            k = close + 1;
        }
    }
}

XmlScanner::Token XmlScanner::skip_element() {
    // Counts the element already entered. In "<a><b/></a>", after the Start of a, b raises it to 2
    // and lowers it to 1, and the End of a brings 0.
    std::size_t depth = 1;
    for (;;) {
        const Token t = next();
        if (t == Token::Start) ++depth;
        else if (t == Token::End && --depth == 0) return t;
        else if (t == Token::Done || t == Token::Broken) return t;
    }
}

}  // namespace corv
