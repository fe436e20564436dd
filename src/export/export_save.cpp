/*
 * Carries one export from the save dialog to the written file. run_export_save takes format and
 * scope from the settings and the selection, asks for a name, lets export_path_for settle the
 * extension, writes through export_to_file and leaves the outcome in the AppState's status or
 * error text. The final path decides the format, so it has to be settled before the replace
 * question and before the format is read back from it.
 */
#include "export/export_save.h"

#include "platform/clipboard_image.h"

#include <string>

#include "app/document_name.h"
#include "export/export_file.h"
#include "export/export_format.h"
#include "export/show_in_file_manager.h"
#include "model/ui_lang.h"
#include "model/utf8.h"

namespace corv {

// One shared, changeable set, built on the first call: a field altered through the reference stays
// altered for later callers.
ExportServices& default_export_services() {
    static ExportServices services{
        nullptr,
        [](const std::filesystem::path& file) { show_in_file_manager(file); },
        [](const Doc& doc, std::optional<std::span<const Id>> ids, float scale) {
            return copy_image_to_clipboard(system_clipboard(), doc, ids, scale);
        },
    };
    return services;
}

// The span points into app.selection and owns nothing, so the selection must not change while the
// result is in use.
std::optional<std::span<const Id>> export_scope(const AppState& app, bool selected_only) {
    if (selected_only && !app.selection.empty()) return std::span<const Id>(app.selection);
    return std::nullopt;
}

// Only the last extension counts: if "v2" names no format and the format's extension is "png",
// "plan.v2" becomes "plan.png".
std::filesystem::path export_path_for(const std::filesystem::path& chosen, Format format) {
    const std::string ext = chosen.extension().string();
    const std::string bare = ext.empty() ? std::string() : ext.substr(1);
    if (!bare.empty() && is_valid_utf8(bare) && format_from_extension(bare)) return chosen;
    std::filesystem::path path = chosen;
    path.replace_extension(std::string(format_extension(format)));
    return path;
}

bool run_export_save(AppState& app, bool selected_only, ExportServices& services) {
    FileDialogs& dialogs = services.dialogs ? *services.dialogs : file_dialogs();
    const Format chosen_format = app.settings.export_format;
    const bool transparent = app.settings.export_transparent && supports_transparency(chosen_format);
    const std::optional<std::span<const Id>> scope = export_scope(app, selected_only);

    FileDialogRequest request;
    request.title = tr("Diagramm exportieren", "Export diagram");
    request.filters.push_back(
        FileFilter{std::string(format_label(chosen_format)), {std::string(format_extension(chosen_format))}});
    request.proposed_name = document_name(app) + "." + std::string(format_extension(chosen_format));
    if (app.settings.export_dir) request.start_folder = app.settings.export_dir;
    else if (app.path && app.path->has_parent_path()) request.start_folder = app.path->parent_path();

    const std::optional<std::filesystem::path> chosen = dialogs.save_file(request);
    if (!chosen) return false;
    const std::filesystem::path path = export_path_for(*chosen, chosen_format);
    // The dialog's own overwrite question was about the name before the
    // extension was added.
    std::error_code ec;
    if (path != *chosen && std::filesystem::exists(path, ec) && !dialogs.confirm_replace(path)) return false;

    // substr(1) needs an extension to be there, which export_path_for sees to. A known one that
    // the user typed outranks the format in the settings.
    const Format format = format_from_extension(path.extension().string().substr(1)).value_or(chosen_format);
    const RasterOptions options{app.settings.export_scale, EXPORT_MARGIN, transparent};
    const Result<void> written = export_to_file(path, format, app.doc, scope, options);
    const std::string shown = lossy_utf8(path.native());
    if (written) {
        app.status = std::string(tr("Exportiert:", "Exported:")) + " " + shown;
        // Set only after a successful write, so a folder where writing failed is not proposed next
        // time.
        if (path.has_parent_path()) app.settings.export_dir = path.parent_path();
        else app.settings.export_dir.reset();
        if (services.show_file) services.show_file(path);
    } else {
        app.error = std::string(tr("Export fehlgeschlagen:", "Export failed:")) + "\n" + written.error();
    }
    return true;
}

}  // namespace corv
