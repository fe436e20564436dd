#pragma once
// A pull scanner over XML text for the large parts of a workbook (sheet
// data, shared strings, OpenDocument content), which a tree would multiply
// in memory. Names are compared without their namespace prefix; entities
// other than the five predefined ones and character references are kept as
// written, and document type declarations are skipped, never expanded.

#include <string>
#include <string_view>
#include <vector>

namespace corv {

class XmlScanner {
public:
    enum class Token { Start, End, Text, Done, Broken };

    explicit XmlScanner(std::string_view text) : text_(text) {}

    // A self-closing element gives Start, then End.
    Token next();

    // Local name of the element of the last Start or End.
    std::string_view name() const { return name_; }
    // Raw value of the attribute with this local name, if the last Start has it.
    const std::string_view* attribute(std::string_view local) const;
    // The last Text, decoded.
    void append_text(std::string& out) const;
    std::string_view raw_text() const { return raw_; }

    // Skips everything up to and including the End of the element whose
    // Start was just read.
    Token skip_element();

    struct Attribute {
        std::string_view name, value;  // the name as written, prefix included
    };
    const std::vector<Attribute>& attributes() const { return attributes_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string_view name_, raw_;
    bool cdata_ = false;
    bool pending_end_ = false;
    std::vector<Attribute> attributes_;
};

// Appends text with its entity and character references decoded.
void append_xml_decoded(std::string& out, std::string_view raw);
std::string xml_decoded(std::string_view raw);

// The part of a name after its namespace prefix.
std::string_view local_name(std::string_view name);

}  // namespace corv
