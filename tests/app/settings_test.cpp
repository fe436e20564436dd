/*
 * Checks the settings code from JSON text up to files on disk, then the recent-files list and the
 * choice of settings folder. Text tests mostly go through a helper that turns a refused text into
 * default settings, while tests about refusal look at the Result itself. Reading is all or
 * nothing: one bad value discards the good ones next to it. Tests that need real files or a
 * changed working folder build on a scratch folder fixture.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app_test_support.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// Members are initialised in declaration order and dir is taken from scratch, so scratch has to
// stay declared first.
class TempDir : public ::testing::Test {
protected:
    void write(const fs::path& file, std::string_view bytes) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the next load reads it. Opening truncates, so a second write replaces
        // the first content, and binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    const app_test::ScratchDir scratch{"corv-settings"};
    const fs::path dir = scratch.path();
};

// A refused text comes back as Settings{}, so a comparison proves a successful parse only when the
// expected value differs from the defaults.
Settings parsed(std::string_view text) {
    Result<Settings> s = settings_from_json(text);
    return s ? *s : Settings{};
}

TEST(Settings, Defaults) {
    const Settings s;
    EXPECT_FALSE(s.lang.has_value());
    EXPECT_TRUE(s.recent.empty());
    EXPECT_EQ(s.export_format, Format::Png);
    EXPECT_EQ(s.export_scale, 2.0f);
    EXPECT_FALSE(s.export_transparent);
    EXPECT_FALSE(s.export_dir.has_value());
    EXPECT_TRUE(s.grid && s.snap && s.show_library && s.show_props);
}

TEST(Settings, ReadForms) {
    EXPECT_EQ(parsed(R"({"grid": false})").grid, false);
    Settings only_grid;
    only_grid.grid = false;
    // Comparing the whole struct shows that the nine fields absent from the text kept their
    // defaults.
    EXPECT_EQ(parsed(R"({"grid": false})"), only_grid);

    Settings svg;
    svg.export_format = Format::Svg;
    // The array form fills fields by position, in the order they are written: null goes to lang,
    // [] to recent, "Svg" to export_format. The seven missing trailing fields take their defaults.
    EXPECT_EQ(parsed(R"([null, [], "Svg"])"), svg);

    // One text covers several liberties at once: keys in any order, an unknown key with nested
    // content that is skipped, an enum given as an object with one null member, and the integer 3
    // read as the float 3.0.
    const Settings full = parsed(
        R"({"show_props":false,"show_library":false,"snap":false,"grid":false,"export_dir":"/x/y",)"
        R"("export_transparent":true,"export_scale":3,"export_format":{"Drawio":null},)"
        R"("recent":["/a.corv","/b.corv"],"lang":{"En":null},"theme":{"ignored":[1,2]}})");
    EXPECT_EQ(full.lang, Lang::En);
    ASSERT_EQ(full.recent.size(), 2u);
    EXPECT_EQ(full.recent[1], "/b.corv");
    EXPECT_EQ(full.export_format, Format::Drawio);
    EXPECT_EQ(full.export_scale, 3.0f);
    EXPECT_TRUE(full.export_transparent);
    EXPECT_EQ(full.export_dir, fs::path("/x/y"));
    // The or is false only when all four flags are false, so one check covers them all.
    EXPECT_FALSE(full.grid || full.snap || full.show_library || full.show_props);

    EXPECT_EQ(parsed(R"({"lang":"De","export_dir":null})").lang, Lang::De);
    // Whitespace around the value is accepted, and ten elements are the full length of the array
    // form.
    EXPECT_TRUE(settings_from_json(" \t[null,[],\"Png\",2.0,false,null,true,true,true,true]\r\n").ok());
}

TEST(Settings, RefusedFilesGiveEveryDefault) {
    // Enum names are case-sensitive, so "de" and "png" fail where "De" and "Png" pass. null is
    // accepted for lang and export_dir but not for a bool, and 1e39 is beyond the largest float,
    // about 3.4e38. A byte order mark, text after the closing brace and an eleventh array element
    // are refused too.
    const char* const refused[] = {
        "",
        "   \n ",
        R"({"lang":"de","grid":false})",
        R"({"export_scale":"2","grid":false})",
        R"({"grid":false,"grid":false})",
        "\xEF\xBB\xBF{\"grid\":false}",
        R"({"grid":false} x)",
        R"([null,[],"Png",2,false,null,false,true,true,true,true])",
        R"({"export_format":"png","grid":false})",
        R"({"recent":"/a","grid":false})",
        R"({"recent":[1],"grid":false})",
        R"({"grid":null})",
        R"({"export_transparent":null})",
        R"({"lang":{"De":null,"En":null}})",
        R"({"export_scale":1e39})",
        "{\"recent\":[\"\xff\"]}",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(settings_from_json(text).ok()) << text;
    }
    // Columns count from 1. The opening brace, "grid":false and the comma take 14 characters, so
    // the second key begins at column 15.
    EXPECT_EQ(settings_from_json(R"({"grid":false,"grid":false})").error(),
              "duplicate field `grid` at line 1 column 15");
    // Column 49 is the first character of the eleventh element, the surplus false.
    EXPECT_EQ(settings_from_json(R"([null,[],"Png",2,false,null,true,true,true,true,false])").error(),
              "invalid length 11, expected fewer elements in array at line 1 column 49");
}

TEST(Settings, WrittenForm) {
    // Fields come in a fixed order with two spaces of indentation and no newline at the end. An
    // empty list stays on one line, and a whole float keeps its fraction, so 2 is written as 2.0.
    EXPECT_EQ(settings_to_json(Settings{}),
              "{\n"
              "  \"lang\": null,\n"
              "  \"recent\": [],\n"
              "  \"export_format\": \"Png\",\n"
              "  \"export_scale\": 2.0,\n"
              "  \"export_transparent\": false,\n"
              "  \"export_dir\": null,\n"
              "  \"grid\": true,\n"
              "  \"snap\": true,\n"
              "  \"show_library\": true,\n"
              "  \"show_props\": true\n"
              "}");
    Settings s;
    s.lang = Lang::En;
    // A quote and a backslash both need escaping in JSON, so C:\x\y.corv is written with each
    // backslash doubled.
    s.recent = {"/home/u/a \"b\".corv", "C:\\x\\y.corv"};
    s.export_format = Format::Webp;
    s.export_scale = 1.5f;
    s.export_transparent = true;
    s.export_dir = "/home/u/Bilder";
    s.grid = false;
    EXPECT_EQ(settings_to_json(s),
              "{\n"
              "  \"lang\": \"En\",\n"
              "  \"recent\": [\n"
              "    \"/home/u/a \\\"b\\\".corv\",\n"
              "    \"C:\\\\x\\\\y.corv\"\n"
              "  ],\n"
              "  \"export_format\": \"Webp\",\n"
              "  \"export_scale\": 1.5,\n"
              "  \"export_transparent\": true,\n"
              "  \"export_dir\": \"/home/u/Bilder\",\n"
              "  \"grid\": false,\n"
              "  \"snap\": true,\n"
              "  \"show_library\": true,\n"
              "  \"show_props\": true\n"
              "}");
    EXPECT_EQ(parsed(settings_to_json(s)), s);
}

// The reader refuses a text with invalid UTF-8, so a single such path written out would cost the
// user all settings at the next start. Leaving it out loses only that path.
TEST(Settings, PathsThatAreNotUtf8AreLeftOutOfTheText) {
    Settings s;
    // The byte E4 opens a three-byte UTF-8 sequence, and the dot after it cannot continue one. The
    // first entry holds the same letter properly encoded and must survive.
    s.recent = {"/ok/\u00e4.corv", "/bad/\xe4.corv", "/ok/b.corv"};
    s.export_dir = "/bad/\xff";
    const std::string text = settings_to_json(s);
    const Result<Settings> back = settings_from_json(text);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back->recent.size(), 2u);
    EXPECT_EQ(back->recent[0], "/ok/\u00e4.corv");
    EXPECT_EQ(back->recent[1], "/ok/b.corv");
    EXPECT_FALSE(back->export_dir.has_value());
}

// std::filesystem::path itself treats /a//b.corv and /a/b.corv as equal, so the inequality here
// shows that Settings compares the stored spelling instead.
TEST(Settings, EqualityComparesPathSpellings) {
    Settings a, b;
    a.recent = {"/a//b.corv"};
    b.recent = {"/a/b.corv"};
    EXPECT_NE(a, b);
    b.recent = a.recent;
    EXPECT_EQ(a, b);
    b.export_scale = 3.0f;
    EXPECT_NE(a, b);
}

TEST(RecentFiles, SamePath) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Both slash kinds separate, and repeated separators, "." parts and a trailing separator do
    // not count. Letter case does count, ".." is not resolved, and C:a differs from C:/a because
    // it is relative to the drive's current folder.
    const Case cases[] = {
        {"C:\\a\\b.corv", "C:/a/b.corv", true},
        {"/a//b/./c/", "/a/b/c", true},
        {"a/b", "./a/b", true},
        {"/a/b", "a/b", false},
        {"/a/B", "/a/b", false},
        {"C:/a", "D:/a", false},
        {"C:a", "C:/a", false},
        {"\\\\srv\\share\\x", "//srv/share/x", true},
        {"//srv/share/x", "//srv/other/x", false},
        {"\\\\srv\\share", "//srv/share/", true},
        {"/a/../b", "/b", false},
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(RecentFiles, AddRecentFile) {
    // An entry read from the file in another spelling of the same path goes.
    std::vector<fs::path> recent = {"/x.corv", "/a/./b.corv", "/y.corv"};
    // The entry /a/./b.corv is removed as the same path, and the new one goes to the front in
    // normalised form, so the list still has three entries.
    add_recent_file(recent, "/a//b.corv");
    EXPECT_EQ(recent, (std::vector<fs::path>{"/a/b.corv", "/x.corv", "/y.corv"}));

    recent.clear();
    // Each call inserts at the front, so the list runs from /f9 down to /f0 afterwards.
    for (int i = 0; i < 10; ++i) add_recent_file(recent, "/f" + std::to_string(i));
    ASSERT_EQ(recent.size(), RECENT_LIMIT);
    add_recent_file(recent, "/f4");  // already there: moves to the front, nothing dropped
    EXPECT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "/f4");
    EXPECT_EQ(recent.back(), "/f0");
    add_recent_file(recent, "/f10");  // an eleventh file drops the oldest
    EXPECT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "/f10");
    EXPECT_EQ(recent.back(), "/f1");

    // The list now begins /f10, /f4, /f9, /f8, so index 3 is /f8. The argument may refer into the
    // vector being rearranged, so its value must be secured before entries shift.
    add_recent_file(recent, recent[3]);  // the path may be one of the entries
    EXPECT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "/f8");
}

// Entries are made absolute against the working folder when they are added.
class RecentFromFolder : public TempDir {
protected:
    // The working folder belongs to the whole process, so it has to be put back or later tests
    // would run inside this scratch folder.
    void SetUp() override { fs::current_path(dir); }
    void TearDown() override { fs::current_path(previous); }
    // Initialised while the fixture is constructed, which GoogleTest does before SetUp, so it
    // holds the folder from before the change.
    const fs::path previous = fs::current_path();
};

TEST_F(RecentFromFolder, EntriesAreAbsoluteAndNormal) {
    struct Case {
        fs::path added;
        fs::path kept;
    };
    // Asked from the system rather than taken from dir, since a scratch path that runs through a
    // symbolic link can be reported under its resolved name.
    const fs::path here = fs::current_path();
    const Case cases[] = {
        {"files/hand.corv", here / "files" / "hand.corv"},
        {"hand.corv", here / "hand.corv"},
        {"./files/../hand.corv", here / "hand.corv"},
        {"../hand.corv", here.parent_path() / "hand.corv"},
        {"/data//plans/./b.corv", "/data/plans/b.corv"},  // absolute: only normalised
        {"/data/old/../b.corv", "/data/b.corv"},
        {"/data/b.corv", "/data/b.corv"},
    };
    for (const Case& c : cases) {
        std::vector<fs::path> recent;
        add_recent_file(recent, c.added);
        ASSERT_EQ(recent.size(), 1u);
        // native() compares the exact text. Comparing paths with == would let a leftover double
        // separator such as /data//plans pass.
        EXPECT_EQ(recent.front().native(), c.kept.native()) << c.added;
    }

    // A relative path and its absolute form are one entry.
    std::vector<fs::path> recent;
    add_recent_file(recent, here / "hand.corv");
    add_recent_file(recent, "hand.corv");
    EXPECT_EQ(recent, (std::vector<fs::path>{here / "hand.corv"}));

    // From another working folder the entry still names the same file.
    fs::create_directories("sub");
    fs::current_path("sub");
    // From sub, the ".." leads back to the starting folder, so the entry becomes files/hand.corv
    // below it and not below sub.
    add_recent_file(recent, "../files/hand.corv");
    EXPECT_EQ(recent.front().native(), (here / "files" / "hand.corv").native());
}

// Candidates are tried in the order given: the first two are used directly, the home folder gets
// .config added, and the temp folder is the last resort. An unset, empty, relative or non-UTF-8
// candidate falls through to the next one.
TEST(SettingsFolder, Choice) {
    const fs::path temp = "/tmp";
    EXPECT_EQ(settings_folder_in({"/win/AppData", "/xdg", "/home/u", temp}), "/win/AppData/Corvanelle");
    EXPECT_EQ(settings_folder_in({"/bad\xff", "/xdg", "/home/u", temp}), "/xdg/Corvanelle");
    EXPECT_EQ(settings_folder_in({"", "/xdg", "/home/u", temp}), "/xdg/Corvanelle");
    EXPECT_EQ(settings_folder_in({std::nullopt, "/xdg", "/home/u", temp}), "/xdg/Corvanelle");
    EXPECT_EQ(settings_folder_in({std::nullopt, "relative", "/home/u", temp}), "/home/u/.config/Corvanelle");
    EXPECT_EQ(settings_folder_in({std::nullopt, std::nullopt, "/home/u", temp}), "/home/u/.config/Corvanelle");
    EXPECT_EQ(settings_folder_in({std::nullopt, std::nullopt, "", temp}), "/tmp/Corvanelle");
    EXPECT_EQ(settings_folder_in({std::nullopt, std::nullopt, std::nullopt, "/var/tmp"}), "/var/tmp/Corvanelle");
}

TEST_F(TempDir, LoadSettingsFromFile) {
    const fs::path file = dir / "settings.json";
    EXPECT_EQ(load_settings_from(file), Settings{});  // missing
    write(file, R"({"grid": false, "theme": 3})");
    EXPECT_FALSE(load_settings_from(file).grid);
    // The lowercase "de" refuses the whole file, so the valid grid value is lost as well and the
    // result equals the defaults.
    write(file, "{\"grid\": false, \"lang\": \"de\"}");
    EXPECT_EQ(load_settings_from(file), Settings{});
    EXPECT_EQ(load_settings_from(dir), Settings{});  // a folder
}

// Three folder levels lie between the scratch folder and the file's name at most, and none below
// dir exists beforehand. The settings differ from the defaults, so a load that failed and returned
// defaults could not pass.
TEST_F(TempDir, WriteSettingsCreatesTheFolderAndReadsBack) {
    const fs::path file = dir / "deeper" / "Corvanelle" / "settings.json";
    Settings s;
    s.lang = Lang::De;
    s.recent = {"/a.corv"};
    s.snap = false;
    const Result<void> written = write_settings_to(file, s);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(load_settings_from(file), s);
}

}  // namespace
}  // namespace corv
