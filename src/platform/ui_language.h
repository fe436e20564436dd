#pragma once
// The user-interface language of the session, from the locale variables.

#include <optional>
#include <string_view>

namespace corv {

// The locale variables that decide the language, in the order of precedence.
struct LocaleEnv {
    std::optional<std::string_view> lc_all;
    std::optional<std::string_view> lc_messages;
    std::optional<std::string_view> lang;
};

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names
// the locale; German ("de", "de_CH.UTF-8", ...) is true, anything else (or
// none) false.
bool locale_is_german(const LocaleEnv& env);

// The same for this process's environment.
bool system_language_is_german();

}  // namespace corv
