/*
 * Checks the decisions taken at program start: which argument names the file to open, which
 * interface language applies, and how the window is set up. The language is settled in two stages,
 * first whether the locale variables mean German, then whether a stored setting overrides that
 * answer.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui_language.h"

namespace corv {
namespace {

// Puts a program name in front, because the first argument is not considered as a file. An empty
// list in a case therefore stands for a start without arguments.
std::optional<std::filesystem::path> file_of(std::vector<std::string_view> args) {
    args.insert(args.begin(), "corvanelle");
    return command_line_file(args);
}

TEST(CommandLine, TakesTheFirstArgumentThatIsNotAnOption) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<std::string> file;
    };
    // The first argument not beginning with two dashes decides alone. If it is not valid UTF-8 the
    // answer is none, and the search does not go on to a later, usable name.
    const std::vector<Case> cases = {
        {{"--verbose", "a.corv", "b.corv"}, "a.corv"},
        {{"--a", "--b"}, std::nullopt},
        {{}, std::nullopt},
        {{"x"}, "x"},                // shorter than two characters
        {{"-"}, "-"},
        {{"--", "a.corv"}, "a.corv"},  // "--" alone is an option too
        {{"-v", "a.corv"}, "-v"},    // one dash is a file name
        {{"a.corv", "--late"}, "a.corv"},
        {{"plan.xlsx", "b.corv"}, "plan.xlsx"},
        {{"\xff\xfe.corv", "ok.corv"}, std::nullopt},  // never opened, and the later ones stay ignored
        {{"--\xff", "ok.corv"}, "ok.corv"},           // an option whatever its bytes
    };
    for (const Case& c : cases) {
        const auto file = file_of(c.args);
        // Stops here when only one side has a value, so the dereference of file below is valid.
        ASSERT_EQ(file.has_value(), c.file.has_value()) << (c.file ? *c.file : "none");
        if (c.file) {
            EXPECT_EQ(file->string(), *c.file);
        }
    }
}

// 1 is English and 0 is German, while the flag says whether the session is German. Without a
// setting, true therefore gives 0.
TEST(Language, TheSettingWinsOverTheSession) {
    EXPECT_EQ(ui_lang_for(Lang::En, true), 1);
    EXPECT_EQ(ui_lang_for(Lang::De, false), 0);
    EXPECT_EQ(ui_lang_for(std::nullopt, true), 0);
    EXPECT_EQ(ui_lang_for(std::nullopt, false), 1);
}

TEST(Language, LocaleVariablesInOrderOfPrecedence) {
    struct Case {
        LocaleEnv env;
        bool german;
    };
    // The variables stand in the order LC_ALL, LC_MESSAGES, LANG, and the first non-empty one
    // decides alone: en_US in LC_ALL outweighs German in both others. "dex" shows that "de" must
    // be the whole language part and not just a prefix.
    const std::vector<Case> cases = {
        {{"de_CH.UTF-8", std::nullopt, std::nullopt}, true},   // German (Switzerland)
        {{std::nullopt, std::nullopt, "fr_FR.UTF-8"}, false},  // French
        {{"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8"}, false},  // LC_ALL first
        {{"", "de_AT@euro", "en_GB"}, true},                   // an empty one does not count
        {{std::nullopt, std::nullopt, "de"}, true},
        {{std::nullopt, std::nullopt, "C"}, false},
        {{std::nullopt, std::nullopt, "dex"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locale_is_german(c.env), c.german)
            << c.env.lc_all.value_or("-") << " " << c.env.lc_messages.value_or("-") << " " << c.env.lang.value_or("-");
    }
}

TEST(WindowOptions, NameSizeDropAndIcon) {
    const WindowOptions options = window_options();
    EXPECT_EQ(options.app_name, "Corvanelle");
    EXPECT_EQ(options.title, "Corvanelle");
    EXPECT_EQ(options.app_id, "Corvanelle");
    EXPECT_EQ(options.inner_width, 1360.0f);
    EXPECT_EQ(options.inner_height, 840.0f);
    EXPECT_EQ(options.min_width, 860.0f);
    EXPECT_EQ(options.min_height, 520.0f);
    EXPECT_TRUE(options.drag_and_drop);
    // The icon is optional, so the test stops here before the lines below dereference it.
    ASSERT_TRUE(options.icon);
    EXPECT_EQ(options.icon->width, 256);
    EXPECT_EQ(options.icon->height, 256);
    // Four bytes per pixel, 262144 in total.
    EXPECT_EQ(options.icon->pixels.size(), 256u * 256u * 4u);
}

}  // namespace
}  // namespace corv
