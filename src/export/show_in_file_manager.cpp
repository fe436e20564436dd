#include "export/show_in_file_manager.h"

#include <gio/gio.h>

#include <cstdlib>
#include <system_error>

namespace corv {

namespace {

// Asks the file manager over the session bus; false when nobody answered.
// Without a session bus address nothing is tried, so that no bus is started.
bool show_items(const char* uri) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&items, "s", uri);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

}  // namespace

void show_in_file_manager(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) return;
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    const bool shown = uri && show_items(uri);
    g_free(uri);
    if (shown) return;
    // No file manager on the bus: open the folder with the default handler.
    gchar* folder = g_filename_to_uri(absolute.parent_path().c_str(), nullptr, nullptr);
    if (folder) g_app_info_launch_default_for_uri(folder, nullptr, nullptr);
    g_free(folder);
}

}  // namespace corv
