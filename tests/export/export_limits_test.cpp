// Drawings far out in the float range: every format is refused with one
// message or written with finite numbers only, never "inf" or an empty file
// reported as success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "export/export_file.h"
#include "export/export_format.h"
#include "export/export_limits.h"
#include "export/export_save.h"
#include "export/exchange_xml.h"
#include "tests/app/app_test_support.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;

// Both nodes are 100 by 50 with their top at y 0, and x0 and x1 are their left edges. So the
// drawing reaches from x0 to x1 + 100 when x0 is the smaller, and the callers push its width out
// of range through these two values alone.
Doc two_nodes(float x0, float x1) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rounded, x0, 0, 100, 50, "A"));
    d.nodes.push_back(node(2, Shape::Rect, x1, 0, 100, 50, "B"));
    d.nodes[0].style.shadow = true;
    d.edges.push_back(edge(3, 1, 2, "label"));
    // One past the highest id in use, the edge's 3.
    d.next_id = 4;
    return d;
}

// Tells whether the format turned the drawing down, and checks either outcome on the way: an error
// must carry the expected message, a success must hold bytes. The checks are not fatal, so the
// caller still gets its answer and goes on to the next format.
bool refused(Format f, const Doc& d, const std::string& expected) {
    const Result<std::string> bytes = export_bytes(f, d, std::nullopt, RasterOptions{2.0f, EXPORT_MARGIN, false});
    if (bytes) {
        // What is written holds finite numbers only.
        if (f == Format::Svg) {
            EXPECT_TRUE(svg_numbers_finite(*bytes));
        }
        if (f == Format::Drawio) {
            // A number counts only right after a coordinate attribute or a style key ending in
            // Size or Width. A node text such as "inf nan" therefore does not match.
            const char* number = "( (x|y|width|height)=\"|(Size|Width)=)-?(inf|nan)";
            EXPECT_THAT(*bytes, ::testing::Not(::testing::ContainsRegex(number)));
        }
        EXPECT_FALSE(bytes->empty());
        return false;
    }
    EXPECT_EQ(bytes.error(), expected) << format_label(f);
    return true;
}

TEST(ExportLimits, FarOutDrawingsAreRefusedOrWrittenWithFiniteNumbers) {
    app_test::LangScope english{1};
    const std::string message = "the drawing is too large to export";
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    Doc text_centre;  // finite size, but the text's centre x0 + x1 overflows
    // The right edge is 2e38 + 1.2e38 = 3.2e38, still below the float maximum of about 3.4e38, but
    // the sum of both edges is 5.2e38.
    text_centre.nodes.push_back(node(1, Shape::Rect, 2e38f, 0, 1.2e38f, 50, "A"));
    Doc texts = two_nodes(0, 300);  // a text is no number
    texts.nodes[0].text = "inf nan <inf>";
    texts.edges[0].label = "nan";
    struct Case {
        const char* name;
        Doc doc;
        // One expectation per column; raster stands for all five pixel formats.
        bool svg, pdf, raster, exchange;  // refused
    } cases[] = {
        {"both ends of the float range (width inf)", two_nodes(-3e38f, 3e38f), true, true, true, false},
        {"a text centre beyond the float range", text_centre, true, true, true, false},
        // The PDF converter ended the program; scaled to 16000 pixels the image was one row.
        {"ten million units wide", two_nodes(0, 1e7f), false, true, true, false},
        {"a million units wide", two_nodes(0, 1e6f), false, false, false, false},
        {"a node at no number", two_nodes(0, NaN), true, true, true, true},
        {"texts that read inf and nan", texts, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refused(Format::Svg, c.doc, message), c.svg);
        EXPECT_EQ(refused(Format::Pdf, c.doc, message), c.pdf);
        // The ten million unit drawing is 10000148 by 98 units with its margins. At 16000 pixels
        // across, its height comes to 0.16 of a pixel; at a million units it is 1.6.
        for (Format f : {Format::Png, Format::Jpg, Format::Webp, Format::Bmp, Format::Tiff})
            EXPECT_EQ(refused(f, c.doc, message), c.raster) << format_label(f);
        // At -3e38 and 3e38 each coordinate is finite and only the width between them overflows,
        // so this format accepts what the others refuse. NaN is itself a coordinate, so it is
        // refused here too.
        EXPECT_EQ(refused(Format::Drawio, c.doc, message), c.exchange);
    }
}

// A page just inside the converter's range is drawn.
TEST(ExportLimits, LargestPdfPageIsDrawn) {
    ASSERT_TRUE(have_tool("pdfinfo"));
    // 148 is the second node's width of 100 plus a margin of 24 on both sides, which makes the
    // page exactly MAX_PDF_SIDE wide.
    const Doc d = two_nodes(0, static_cast<float>(MAX_PDF_SIDE) - 148.0f);
    TempFolder dir;
    ASSERT_TRUE(export_to_file(dir / "a.pdf", Format::Pdf, d, std::nullopt, RasterOptions{}).ok());
    // The height is the node's 50 plus the two margins, 98.
    EXPECT_THAT(run_tool("pdfinfo '" + (dir / "a.pdf").string() + "'").output,
                ::testing::ContainsRegex("Page size: +8e\\+06 x 98 pts"));
}

TEST(ExportLimits, TheSaveActionShowsTheMessageInTheInterfaceLanguage) {
    const std::pair<std::uint8_t, const char*> languages[] = {
        {1, "Export failed:\nthe drawing is too large to export"},
        {0, "Export fehlgeschlagen:\ndie Zeichnung ist zu groß für den Export"},
    };
    for (const auto& [lang, expected] : languages) {
        // Must outlive the saves below, since the message is worded while they run.
        app_test::LangScope scope{lang};
        TempFolder dir;
        AppState app;
        app.doc = two_nodes(-3e38f, 3e38f);
        ScriptedFileDialogs dialogs;
        ExportServices services;
        services.dialogs = &dialogs;
        for (Format f : {Format::Svg, Format::Png, Format::Pdf}) {
            app.settings.export_format = f;
            // Without the reset, the message left by the previous format would pass for this
            // one's.
            app.error.reset();
            dialogs.answer_save(dir / "far");
            // The action returns true although the export fails; the failure shows only in
            // app.error.
            EXPECT_TRUE(run_export_save(app, false, services));
            EXPECT_EQ(app.error, std::optional<std::string>(expected)) << format_label(f);
            // A refused export leaves nothing behind, not even an empty or partial file.
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        }
    }
}

}  // namespace
}  // namespace corv
