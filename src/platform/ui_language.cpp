/*
 * Decides whether the session's language is German by cutting the language part from the first
 * usable locale variable.
 */
#include "platform/ui_language.h"

#include <cstdlib>

namespace corv {

namespace {

std::optional<std::string_view> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string_view(value);
}

// The language part of a locale name: "de" of "de_AT.UTF-8@euro".
std::string_view language_of(std::string_view locale) {
    const auto end = locale.find_first_of("_.@");
    return locale.substr(0, end);
}

}  // namespace

bool locale_is_german(const LocaleEnv& env) {
    for (const auto& value : {env.lc_all, env.lc_messages, env.lang}) {
        // The first non-empty value decides alone: LC_ALL "C" with LANG "de_DE" gives false,
        // because LANG is never looked at.
        if (value && !value->empty()) return language_of(*value) == "de";
    }
    return false;
}

bool system_language_is_german() {
    return locale_is_german({env_value("LC_ALL"), env_value("LC_MESSAGES"), env_value("LANG")});
}

}  // namespace corv
