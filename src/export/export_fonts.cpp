/*
 * Builds one fontconfig configuration for exports on first use and keeps it for the life of the
 * process. The fonts of the measuring chains, and those added for tests, are put into in-memory
 * files; the first file of each chain is renamed to the SVG's font family and the others serve as
 * fallbacks. With no such first file, the installed fonts are loaded instead. Since the build runs
 * once, a test font has to be added before anything asks for the configuration.
 */
#include "export/export_fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>
#include <string>

#include "export/svg_writer.h"
#include "export/xml_text.h"
#include "model/fonts.h"

namespace corv {

namespace {

std::mutex test_fonts_mutex;
std::vector<std::vector<std::uint8_t>>& test_fonts() {
    static std::vector<std::vector<std::uint8_t>> fonts;
    return fonts;
}

// The bytes live only in memory; the font machinery reads files by path, so
// each becomes an anonymous in-memory file that lasts as long as the process.
std::string memory_file_path(std::span<const std::uint8_t> bytes) {
    // On success the descriptor stays open on purpose: the returned path names it (descriptor 7
    // gives /proc/self/fd/7), and closing it would leave the path dead. An empty result means
    // failure.
    const int fd = ::memfd_create("corvanelle-export-font", MFD_CLOEXEC);
    if (fd < 0) return {};
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so the loop goes on from where the last one
    // stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return {};
        }
        done += static_cast<std::size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string family_of(const std::string& path) {
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!pattern) return {};
    FcChar8* family = nullptr;
    std::string name;
    // The family string belongs to the pattern, so it is copied before the pattern is destroyed.
    // Only the file's first face and its first family name are read.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch) name = reinterpret_cast<char*>(family);
    FcPatternDestroy(pattern);
    return name;
}

struct Built {
    FcConfig* config = nullptr;
    ExportFontSummary summary;
};

Built build() {
    struct File {
        std::span<const std::uint8_t> bytes;
        bool primary;
    };
    std::vector<File> files;
    // Drops a file with the same bytes as an earlier one. The first entry wins, so the primary
    // files have to be added before the rest to keep their mark.
    const auto add = [&](std::span<const std::uint8_t> bytes, bool primary) {
        for (const File& f : files) {
            if (f.bytes.size() == bytes.size() && std::memcmp(f.bytes.data(), bytes.data(), bytes.size()) == 0)
                return;
        }
        files.push_back({bytes, primary});
    };
    const auto& regular = REGULAR_FACE_FILES();
    const auto& bold = BOLD_FACE_FILES();
    // This order becomes the fallback order. Regular A, X, Y and bold B, X, Z give A, B, X, Y, Z.
    if (!regular.empty()) add(regular.front(), true);
    if (!bold.empty()) add(bold.front(), true);
    for (std::size_t i = 1; i < regular.size(); ++i) add(regular[i], false);
    for (std::size_t i = 1; i < bold.size(); ++i) add(bold[i], false);
    {
        std::lock_guard lock(test_fonts_mutex);
        for (const auto& f : test_fonts()) add(f, false);
    }

    Built built;
    const bool have_primary = std::any_of(files.begin(), files.end(), [](const File& f) { return f.primary; });
    if (!have_primary) {
        // Without a measuring face the installed fonts stand in.
        built.config = FcInitLoadConfigAndFonts();
        built.summary.system_fonts = true;
        return built;
    }

    std::vector<std::string> paths;
    std::string rules = "<?xml version=\"1.0\"?><fontconfig>";
    std::vector<std::string> fallback_families;
    for (const File& f : files) {
        std::string path = memory_file_path(f.bytes);
        if (path.empty()) continue;
        if (f.primary) {
            // Both primary files get the same family name, so a request for the SVG's family finds
            // regular and bold by weight.
            rules += "<match target=\"scan\"><test name=\"file\"><string>";
            append_xml_escaped(rules, path);
            rules += "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>";
            append_xml_escaped(rules, SVG_FONT_FAMILY);
            rules += "</string></edit></match>";
        } else {
            std::string family = family_of(path);
            // Each family is listed once, at its first place. A fallback whose name cannot be read
            // is still added as a file, but not named in the list.
            if (!family.empty() && std::find(fallback_families.begin(), fallback_families.end(), family) ==
                                       fallback_families.end())
                fallback_families.push_back(std::move(family));
        }
        paths.push_back(std::move(path));
    }
    // Characters the measuring font lacks come from the fallbacks in the
    // measuring order; every generic family means the measuring font.
    rules += "<alias binding=\"strong\"><family>";
    append_xml_escaped(rules, SVG_FONT_FAMILY);
    rules += "</family><accept>";
    for (const std::string& family : fallback_families) {
        rules += "<family>";
        append_xml_escaped(rules, family);
        rules += "</family>";
    }
    rules += "</accept></alias>";
    for (const char* generic : {"sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui"}) {
        rules += "<alias binding=\"strong\"><family>";
        rules += generic;
        rules += "</family><prefer><family>";
        append_xml_escaped(rules, SVG_FONT_FAMILY);
        rules += "</family></prefer></alias>";
    }
    rules += "</fontconfig>";

    FcConfig* config = FcConfigCreate();
    // The rules must be loaded before the files are added: renaming happens while a file is
    // scanned, and a later rule would miss it.
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
    for (const std::string& path : paths) {
        if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
            ++built.summary.files;
    }
    // Zero turns off fontconfig's periodic check for changes, so the set of fonts stays as built.
    FcConfigSetRescanInterval(config, 0);
    built.config = config;
    return built;
}

const Built& built_fonts() {
    // Initialised once even when several threads arrive together; the others wait for the build.
    // Callers share this configuration and must not destroy it.
    static const Built built = build();
    return built;
}

}  // namespace

FcConfig* EXPORT_FONT_DB() { return built_fonts().config; }

// Runs the build ahead of time, so that the first export does not wait for it.
void preload_export_font_db() { (void)EXPORT_FONT_DB(); }

ExportFontSummary export_font_summary() { return built_fonts().summary; }

void add_export_font_for_testing(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(test_fonts_mutex);
    test_fonts().push_back(std::move(bytes));
}

}  // namespace corv
