/*
 * Drives exporting from its smallest parts up to the whole save action: extension lookup, pixel
 * encoders on hand-made images of one to three pixels, export_to_file on a real folder, and
 * run_export_save with scripted dialogs. The save tests put format, transparency, selection and
 * path into an AppState and read the outcome back from its status, error and remembered folder,
 * and from the files on disk. A dialog's answer has to be queued before the save that uses it;
 * without one the dialog counts as cancelled.
 */
#include "export/export_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>

#include "export/export_format.h"
#include "export/export_save.h"
#include "export/image_encoders.h"
#include "tests/app/app_test_support.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Extensions are looked up without their dot, in either letter case and as a whole, so "pngx" is
// no PNG. Several spellings may lead to one format, as "drawio" and "xml" do.
TEST(ExportFormat, ExtensionsAndTransparency) {
    struct Case {
        const char* ext;
        std::optional<Format> format;
    } cases[] = {
        {"png", Format::Png},   {"PNG", Format::Png},    {"jpg", Format::Jpg},   {"JPEG", Format::Jpg},
        {"webp", Format::Webp}, {"bmp", Format::Bmp},    {"tif", Format::Tiff},  {"Tiff", Format::Tiff},
        {"svg", Format::Svg},   {"pdf", Format::Pdf},    {"drawio", Format::Drawio}, {"XML", Format::Drawio},
        {"txt", std::nullopt},  {"", std::nullopt},      {"pngx", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_from_extension(c.ext), c.format) << c.ext;
    // Indexed by the number of the format, so this list has to follow the order of the enumeration
    // and grow with FORMAT_COUNT; otherwise the loop reads past its end.
    const bool transparency[] = {true, false, true, false, true, true, false, false};
    for (std::size_t i = 0; i < FORMAT_COUNT; ++i) {
        EXPECT_EQ(supports_transparency(Format(i)), transparency[i]) << i;
        EXPECT_EQ(format_from_extension(FORMAT_EXTENSIONS[i]), Format(i));
        // Raster formats hold the numbers 0 to 4; a format added among them shifts this bound.
        EXPECT_EQ(is_raster_format(Format(i)), i < 5);
    }
}

// A known extension stays even if it differs from the chosen format, while an unknown one is
// replaced: notes.txt becomes notes.png. A leading dot starts a name, not an extension, so ".png"
// gets a second ".png".
TEST(ExportFormat, ChosenNamesGetTheFormatsExtensionWhenTheirsNamesNone) {
    struct Case {
        const char* chosen;
        Format format;
        const char* path;
    } cases[] = {
        {"/d/Plan", Format::Png, "/d/Plan.png"},
        {"/d/Plan.old", Format::Png, "/d/Plan.png"},
        {"/d/.png", Format::Png, "/d/.png.png"},
        {"/d/diagram.svg", Format::Png, "/d/diagram.svg"},
        {"/d/diagram.jpeg", Format::Webp, "/d/diagram.jpeg"},
        {"/d/notes.txt", Format::Png, "/d/notes.png"},
        {"/d/a.\xFF", Format::Pdf, "/d/a.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(export_path_for(c.chosen, c.format), fs::path(c.path)) << c.chosen;
}

// Pixels beyond the given bytes stay zero. The list must not be longer than size_bytes(), as the
// copy checks nothing.
RasterImage image_of(std::uint32_t w, std::uint32_t h, std::initializer_list<std::uint8_t> rgba) {
    RasterImage img;
    img.width = w;
    img.height = h;
    img.pixels = allocate_pixels(img.size_bytes(), 0);
    std::copy(rgba.begin(), rgba.end(), img.pixels.get());
    return img;
}

// Each channel is mixed as (c * a + 255 * (255 - a)) / 255: red at alpha 128 keeps 255 in red and
// gives 127 in green and blue. At alpha 0 the stored colour vanishes and white remains.
TEST(Encoders, FlattenOnWhite) {
    const RasterImage rgba = image_of(3, 1, {255, 0, 0, 128, 10, 20, 30, 0, 10, 20, 30, 255});
    const RasterImage rgb = flatten_on_white(rgba);
    ASSERT_EQ(rgb.channels, 3);
    const std::uint8_t expected[] = {255, 127, 127, 255, 255, 255, 10, 20, 30};
    EXPECT_EQ(std::memcmp(rgb.pixels.get(), expected, 9), 0);
}

// One pixel takes 3 bytes and each row is padded to 4, so two rows make 8 bytes after the 54 bytes
// of headers, 62 in all. The lower pixel 4, 5, 6 is stored first, as 6, 5, 4.
TEST(Encoders, BmpIsBottomUpBgrWithPaddedRows) {
    RasterImage rgb = flatten_on_white(image_of(1, 2, {1, 2, 3, 255, 4, 5, 6, 255}));
    rgb.scale = 1.0f;
    const Result<std::string> bmp = encode_bmp(rgb);
    ASSERT_TRUE(bmp.ok());
    ASSERT_EQ(bmp->size(), 54u + 8u);
    EXPECT_EQ(bmp->substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>((*bmp)[2]), 62);
    EXPECT_EQ(static_cast<unsigned char>((*bmp)[28]), 24);
    // 96 dots per inch: 3780 pixels per metre.
    EXPECT_EQ(static_cast<unsigned char>((*bmp)[38]) | static_cast<unsigned char>((*bmp)[39]) << 8, 3780);
    // The explicit length is needed because the padding zeros would end a plain C string.
    EXPECT_EQ(bmp->substr(54), std::string("\x06\x05\x04\0\x03\x02\x01\0", 8));
}

TEST(Encoders, JpegErrorsReturnInsteadOfEndingTheProgram) {
    // The buffer keeps its single pixel when the width is raised below, so the encoder has to
    // refuse the size before it reads a row.
    RasterImage rgb = flatten_on_white(image_of(1, 1, {0, 0, 0, 255}));
    rgb.width = 70000;  // beyond what the encoder takes; it must report, not exit
    const Result<std::string> jpg = encode_jpeg(rgb, 92);
    ASSERT_FALSE(jpg.ok());
    EXPECT_THAT(jpg.error(), HasSubstr("JPEG: "));
}

TEST(ExportFile, FilesAreReplacedWholeAndFailuresKeepTheOldOne) {
    TempFolder dir;
    const Doc d = sample_doc();
    const fs::path p = dir / "plan.svg";
    write_all(p, "old");
    ASSERT_TRUE(export_to_file(p, Format::Svg, d, std::nullopt, RasterOptions{}).ok());
    EXPECT_EQ(read_all(p).substr(0, 4), "<svg");
    // A folder where the file should go: the error is the system's, the folder stays.
    fs::create_directory(dir / "taken.png");
    const Result<void> r = export_to_file(dir / "taken.png", Format::Png, d, std::nullopt, RasterOptions{});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
    EXPECT_FALSE(export_to_file(dir / "missing" / "a.pdf", Format::Pdf, d, std::nullopt, RasterOptions{}).ok());
    // Nothing but the written files is left behind.
    int entries = 0;
    // Expected are plan.svg and the folder taken.png. A leftover temporary file, or a "missing"
    // folder created on the way, would raise the count.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
}

// A write cut short (the file-size limit stands in for a full disk): the old
// file stays, and the save action reports a failure, never "Exported:".
[[noreturn]] void export_with_a_size_limit(const fs::path& target) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past 4096 bytes returns an error instead of killing the
    // process. The limit applies to the whole process and an unprivileged one cannot raise it
    // again, so this belongs in the death test's child.
    const rlimit rl{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    AppState app;
    app.doc = sample_doc();
    app.settings.export_format = Format::Png;
    ScriptedFileDialogs dialogs;
    dialogs.answer_save(target);
    ExportServices services{&dialogs, nullptr, nullptr};
    const bool closed = run_export_save(app, false, services);
    // No LangScope is active here, so the heading is matched in German, unlike in the SaveAction
    // tests.
    const bool reported = app.error && app.error->rfind("Export fehlgeschlagen:\n", 0) == 0 && app.status.empty();
    std::_Exit(closed && reported && read_all(target) == "old" ? 0 : 5);
}

TEST(ExportFileDeathTest, ATruncatedWriteKeepsTheOldFileAndReportsFailure) {
    // This style starts the program anew and runs the test again up to EXPECT_EXIT, so the child
    // does the folder setup itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    write_all(dir / "plan.png", "old");
    EXPECT_EXIT(export_with_a_size_limit(dir / "plan.png"), ::testing::ExitedWithCode(0), "");
}

// Connects the save action to recorders: shown collects the paths that would be opened for the
// user, and dialogs keeps its requests and questions across several saves in one test.
class SaveAction : public ::testing::Test {
protected:
    SaveAction() {
        app.doc = sample_doc();
        services.dialogs = &dialogs;
        services.show_file = [this](const fs::path& p) { shown.push_back(p); };
    }
    // True once an export was attempted, even if it failed; false when the dialog is cancelled or
    // replacing a file is declined.
    bool save(bool selected_only = false) { return run_export_save(app, selected_only, services); }

    // The expected messages and titles are the English ones. Declared first, the scope is set
    // before the other members are built and ends after they are gone.
    app_test::LangScope english{1};
    AppState app;
    ScriptedFileDialogs dialogs;
    ExportServices services;
    std::vector<fs::path> shown;
    TempFolder dir;
};

TEST_F(SaveAction, CancelledDialogDoesNothing) {
    EXPECT_FALSE(save());
    EXPECT_EQ(app.status, "");
    EXPECT_FALSE(app.error);
    ASSERT_EQ(dialogs.save_requests().size(), 1u);
    const FileDialogRequest& r = dialogs.save_requests()[0];
    EXPECT_EQ(r.proposed_name, "Untitled.png");
    EXPECT_EQ(r.title, "Export diagram");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].name, "PNG");
    EXPECT_EQ(r.filters[0].extensions, std::vector<std::string>{"png"});
    EXPECT_FALSE(r.start_folder);
}

// Without a remembered export folder the dialog starts beside the document; once export_dir is
// set, it wins. Both saves are cancelled, so neither folder needs to exist.
TEST_F(SaveAction, ProposedNameAndStartFolder) {
    app.path = "/work/D/Plan.corv";
    app.settings.export_format = Format::Drawio;
    EXPECT_FALSE(save());
    EXPECT_EQ(dialogs.save_requests()[0].proposed_name, "Plan.drawio");
    EXPECT_EQ(dialogs.save_requests()[0].start_folder, fs::path("/work/D"));
    app.settings.export_dir = "/out";
    EXPECT_FALSE(save());
    EXPECT_EQ(dialogs.save_requests()[1].start_folder, fs::path("/out"));
}

TEST_F(SaveAction, SuccessReportsRemembersTheFolderAndShowsTheFile) {
    dialogs.answer_save(dir / "Plan");
    EXPECT_TRUE(save());
    const fs::path written = dir / "Plan.png";
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(app.status, "Exported: " + written.string());
    EXPECT_EQ(app.settings.export_dir, dir.path());
    EXPECT_EQ(shown, std::vector<fs::path>{written});
    EXPECT_FALSE(app.error);
}

TEST_F(SaveAction, TypedExtensionChoosesTheFormatAndTransparencyFollowsTheWindowsFormat) {
    // WebP chosen with a transparent background, plan.jpg typed: a JPG on white.
    app.settings.export_format = Format::Webp;
    // Stays on for the whole test. While JPG is the chosen format it has no effect, which is why
    // the PNG typed by name comes out opaque.
    app.settings.export_transparent = true;
    dialogs.answer_save(dir / "plan.jpg");
    EXPECT_TRUE(save());
    EXPECT_EQ(run_tool("identify -format '%m' '" + (dir / "plan.jpg").string() + "'").output, "JPEG");
    // JPG chosen, plan.png typed: a PNG without transparency.
    app.settings.export_format = Format::Jpg;
    dialogs.answer_save(dir / "plan.png");
    EXPECT_TRUE(save());
    EXPECT_EQ(run_tool("identify -format '%m %[opaque]' '" + (dir / "plan.png").string() + "'").output, "PNG true");
    // A typed extension counts for that one file and leaves the setting alone.
    EXPECT_EQ(app.settings.export_format, Format::Jpg);
    // SVG chosen with transparency: no background; PDF always white.
    app.settings.export_format = Format::Svg;
    dialogs.answer_save(dir / "a.svg");
    EXPECT_TRUE(save());
    EXPECT_THAT(read_all(dir / "a.svg"), ::testing::Not(HasSubstr("<rect width=\"100%\"")));
    dialogs.answer_save(dir / "diagram.XML");
    EXPECT_TRUE(save());
    EXPECT_EQ(read_all(dir / "diagram.XML").substr(0, 8), "<mxfile ");
}

// The selection stays set for both saves, so only the argument decides whether it narrows the
// export.
TEST_F(SaveAction, SelectedElementsOnlyExportsTheSelection) {
    app.selection = {3};
    app.settings.export_format = Format::Svg;
    dialogs.answer_save(dir / "part.svg");
    EXPECT_TRUE(save(true));
    EXPECT_THAT(read_all(dir / "part.svg"), ::testing::Not(HasSubstr("Decide")));
    dialogs.answer_save(dir / "all.svg");
    EXPECT_TRUE(save(false));
    EXPECT_THAT(read_all(dir / "all.svg"), HasSubstr("Decide"));
}

// The dialog asked about "Plan", not about the existing "Plan.png".
TEST_F(SaveAction, AnExistingFileNamedOnlyAfterTheDialogIsAskedAboutAgain) {
    write_all(dir / "Plan.png", "old");
    dialogs.answer_save(dir / "Plan");
    dialogs.answer_replace(false);
    EXPECT_FALSE(save());
    EXPECT_EQ(read_all(dir / "Plan.png"), "old");
    ASSERT_EQ(dialogs.replace_questions(), std::vector<fs::path>{dir / "Plan.png"});
    dialogs.answer_save(dir / "Plan");
    dialogs.answer_replace(true);
    EXPECT_TRUE(save());
    EXPECT_NE(read_all(dir / "Plan.png"), "old");
    // A name the dialog itself saw is not asked about twice.
    dialogs.answer_save(dir / "Plan.png");
    EXPECT_TRUE(save());
    // The two questions come from the two saves as "Plan"; the last save added none.
    EXPECT_EQ(dialogs.replace_questions().size(), 2u);
}

// A failed export still returns true, but the folder is not remembered and no file is shown. The
// size check makes sure that a reason follows the heading.
TEST_F(SaveAction, FailureGoesToTheErrorBox) {
    dialogs.answer_save(dir / "missing" / "x.png");
    EXPECT_TRUE(save());
    ASSERT_TRUE(app.error);
    EXPECT_EQ(app.error->rfind("Export failed:\n", 0), 0u);
    EXPECT_GT(app.error->size(), std::string("Export failed:\n").size());
    EXPECT_EQ(app.status, "");
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(app.settings.export_dir);
}

}  // namespace
}  // namespace corv
