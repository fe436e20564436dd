// Pictures and files leaving the real program: Ctrl+C puts a PNG on the
// clipboard that another program reads, and Ctrl+E with PDF chosen writes a
// PDF through the desktop's file chooser.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/colors.h"
#include "model/doc_ops.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

constexpr Rgba PLUM = parse_hex_color("#7b2d8e");
constexpr Rgba JADE = parse_hex_color("#1b8f6a");

class ExportWindowTest : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        if (IsSkipped()) return;
        Style style = default_style();
        style.fill = PLUM;
        add_node(doc_, Shape::Rect, 0.0f, 0.0f, "Export me", style);
        style.fill = JADE;
        add_node(doc_, Shape::Rect, 400.0f, 200.0f, "Second", style);
        file_ = write_doc(doc_);
        start({file_.string()});
        ASSERT_FALSE(HasFatalFailure());
        plum_ = find_on_canvas(shot("before"), PLUM);
        ASSERT_GT(plum_.count, 100);
    }

    Doc doc_;
    fs::path file_;
    Box plum_;
};

TEST_F(ExportWindowTest, CtrlCWithASelectionPutsAPngOnTheClipboard) {
    const ClipboardLock clipboard;
    xdo(click(plum_.cx(), plum_.cy()));
    keys("ctrl+c");
    const fs::path png = folder_ / "clipboard.png";
    // The program answers while it waits for input: nothing else happens meanwhile.
    run("timeout 10 xclip -selection clipboard -t image/png -o > '" + png.string() + "'");
    ASSERT_TRUE(fs::exists(png));
    ASSERT_GT(fs::file_size(png), 0u) << "nothing read from the clipboard";
    // The selected node alone, at scale 2 with a 12-unit margin.
    const Node& n = doc_.nodes[0];
    const std::string size = std::to_string(static_cast<int>(std::round((n.w + 24.0f) * 2.0f))) + "x" +
                             std::to_string(static_cast<int>(std::round((n.h + 24.0f) * 2.0f)));
    EXPECT_EQ(run("identify -format '%m %wx%h' '" + png.string() + "'"), "PNG " + size);
    // Plain text goes along for programs that take no pictures.
    EXPECT_EQ(run("timeout 10 xclip -selection clipboard -o"), "Export me");
}

TEST_F(ExportWindowTest, CtrlEWithPdfChosenWritesAPdf) {
    keys("ctrl+e");
    // The chosen format (PNG, the first) is filled with the primary colour;
    // the other labels follow in their row: JPG, WebP, BMP, TIFF, SVG, PDF.
    const Screenshot dialog = shot("dialog");
    const int cx = dialog.width() / 2, cy = dialog.height() / 2;
    const Box png = find_colour(dialog, PRIMARY, cx - 400, 0, cx + 400, cy, 0);
    ASSERT_GT(png.count, 100) << "no export window";
    const int row_y = (png.y0 + png.y1) / 2;
    std::vector<int> label_starts;
    int last_dark = -100;
    for (int x = png.x1 + 1; x < cx + 400; ++x) {
        bool dark = false;
        for (int y = png.y0; y <= png.y1 && !dark; ++y) dark = near(dialog.pixel(x, y), TEXT_DARK, 60);
        if (!dark) continue;
        if (x - last_dark > 10) label_starts.push_back(x);
        last_dark = x;
    }
    ASSERT_GE(label_starts.size(), 6u);
    const int pdf_x = label_starts[5] + 8;
    xdo(click(pdf_x, row_y));
    const Screenshot chosen = shot("pdf-chosen");
    // The window shrinks without the raster rows and moves; the chosen
    // button keeps its column.
    const Box pdf_button = find_colour(chosen, PRIMARY, cx - 400, 0, cx + 400, cy, 0);
    EXPECT_NEAR(pdf_button.cx(), pdf_x, 30) << "PDF is not the chosen format";

    const fs::path pdf = folder_ / "exported.pdf";
    const DisplayLock lock;
    xdo_locked("key Return", lock);
    const std::string chooser = second_window();
    ASSERT_FALSE(chooser.empty()) << "no file chooser appeared";
    choose_path(chooser, pdf);
    ASSERT_TRUE(eventually([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 30)) << "nothing written";
    // Written whole before it appears under its name.
    EXPECT_EQ(run("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1; echo $?"), "0")
        << run("qpdf --check '" + pdf.string() + "' 2>&1");
    EXPECT_NE(run("pdftotext '" + pdf.string() + "' - 2>/dev/null").find("Export me"), std::string::npos);
}

}  // namespace
}  // namespace corv
