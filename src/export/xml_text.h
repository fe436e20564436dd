#pragma once
// Text and numbers as the SVG and the exchange XML write them.

#include <string>
#include <string_view>

namespace corv {

// Escapes for element content and attribute values: & < > and the double
// quote become entities; the apostrophe and line breaks pass unchanged.
// Characters XML forbids (control characters other than TAB, LF and CR,
// U+FFFE, U+FFFF) and malformed UTF-8 become U+FFFD, so that any node text
// leaves a well-formed document.
std::string xml_escape(std::string_view text);
void append_xml_escaped(std::string& out, std::string_view text);

// `value` with exactly `decimals` digits after the point ("12.50", "-3.0").
void append_fixed(std::string& out, float value, int decimals);
// The shortest decimal form that reads back as `value`, without exponent:
// whole numbers without a point ("140", "45.5").
void append_shortest(std::string& out, double value);
void append_shortest(std::string& out, float value);
void append_unsigned(std::string& out, unsigned long long value);

// "#rrggbb" in lower case; alpha is not part of it.
void append_hex_colour(std::string& out, unsigned char r, unsigned char g, unsigned char b);

// True when the text holds nothing but white space.
bool is_blank(std::string_view text);

}  // namespace corv
