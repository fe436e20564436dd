/*
 * Hands an address to GIO's default handler and turns a failure into an Error with GIO's message
 * or a fixed text.
 */
#include "platform/web_address.h"

#include <gio/gio.h>

namespace corv {

Result<void> open_web_address(const std::string& address) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return {};
    std::string text = error && error->message ? error->message : "the address could not be opened";
    if (error) g_error_free(error);
    return Error{text};
}

}  // namespace corv
