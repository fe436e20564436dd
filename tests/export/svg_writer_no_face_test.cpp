// Without any measuring face the baseline sits one font size below the line's
// top. The faces are once per process, hence this own program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "export/svg_writer.h"
#include "model/fonts.h"

namespace corv {
namespace {

const bool prepared = [] {
    setenv("WINDIR", "/nonexistent-corvanelle-windir", 1);
    set_font_substitution_enabled(false);
    return true;
}();

TEST(SvgWriterWithoutFace, ThreeLinesOfSizeTenInAHundredHighBox) {
    ASSERT_TRUE(prepared);
    ASSERT_FALSE(REGULAR_FACE());
    std::string out;
    // Without a face each character measures 0.53 x size: one word per line.
    write_svg_text(out, "aaaa bbbb cccc", Rect{{0, 0}, {25, 100}}, 10.0f, false, {0, 0, 0, 255}, false, {0, 0});
    EXPECT_EQ(out,
              "<text font-family=\"&quot;Segoe UI&quot;, &quot;Noto Sans&quot;, DejaVu Sans, sans-serif\" font-size=\"10.0\" font-weight=\"normal\" fill=\"#000000\" "
              "text-anchor=\"middle\" xml:space=\"preserve\"><tspan x=\"12.50\" y=\"40.50\">aaaa</tspan>"
              "<tspan x=\"12.50\" y=\"53.50\">bbbb</tspan><tspan x=\"12.50\" y=\"66.50\">cccc</tspan></text>\n");
}

}  // namespace
}  // namespace corv
