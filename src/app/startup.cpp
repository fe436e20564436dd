#include "app/startup.h"

#include <thread>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/demo_mode.h"
#include "app/logo.h"
#include "app/ui/canvas/canvas_picture.h"
#include "app/ui/glyph_cache.h"
#include "app/ui/ui_font_prebuild.h"
#include "app/ui/ui_fonts.h"
#include "export/export_fonts.h"
#include "app/ui/ui_style.h"
#include "model/ui_lang.h"
#include "model/utf8.h"
#include "platform/dpi_awareness.h"
#include "platform/file_dialogs_gtk.h"
#include "platform/gtk_events.h"
#include "platform/ui_language.h"

namespace corv {

std::optional<std::filesystem::path> command_line_file(std::span<const std::string_view> args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.size() >= 2 && arg.starts_with("--")) continue;
        // It is the file argument even when it cannot be opened: the later ones stay ignored.
        if (!is_valid_utf8(arg)) return std::nullopt;
        return std::filesystem::path(std::string(arg));
    }
    return std::nullopt;
}

std::uint8_t ui_lang_for(std::optional<Lang> setting, bool system_german) {
    if (setting) return *setting == Lang::En ? 1 : 0;
    return system_german ? 0 : 1;
}

WindowOptions window_options() {
    WindowOptions options;
    options.app_name = "Corvanelle";
    options.title = "Corvanelle";
    options.app_id = "Corvanelle";
    options.inner_width = WINDOW_WIDTH;
    options.inner_height = WINDOW_HEIGHT;
    options.min_width = WINDOW_MIN_WIDTH;
    options.min_height = WINDOW_MIN_HEIGHT;
    options.drag_and_drop = true;
    options.icon = decode_png(embedded_logo_png());
    options.before_window = start_ui_font_prebuild;
    options.shared_font_atlas = finish_ui_font_prebuild;
    return options;
}

std::string shell_failure_text(const ShellFailure& failure) {
    switch (failure.reason) {
    case ShellFailure::Reason::NoDisplayNamed:
        return tr("Kein X-Display gefunden: DISPLAY ist nicht gesetzt. DISPLAY muss ein X-Display nennen, etwa :0.",
                  "No X display was found: DISPLAY is not set. DISPLAY must name an X display, such as :0.");
    case ShellFailure::Reason::DisplayNotOpened:
        return tr("Kein X-Display gefunden: Das Display \u201e", "No X display was found: the display \u201c") +
               failure.display +
               tr("\u201c aus DISPLAY l\u00e4sst sich nicht \u00f6ffnen. DISPLAY muss ein laufendes X-Display nennen.",
                  "\u201d named by DISPLAY cannot be opened. DISPLAY must name a running X display.");
    case ShellFailure::Reason::NoWindow: break;
    }
    return tr("Das Fenster lie\u00df sich nicht anlegen (OpenGL 3.3 wird gebraucht).",
              "The window could not be created (OpenGL 3.3 is needed).");
}

std::unique_ptr<AppState> app_new(CreationContext& creation, std::optional<std::filesystem::path> file) {
    // 1. Fonts, baked for the window's scale (usually built already, while
    //    the window was being created).
    if (ui_fonts_pixels_per_point() == creation.pixels_per_point) {
        use_ui_fonts();
    } else {
        build_ui_fonts(*ImGui::GetIO().Fonts, creation.pixels_per_point);
    }
    // 2. Theme and style.
    apply_ui_style(ImGui::GetStyle());

    auto app = std::make_unique<AppState>();
    // 3. Settings; nothing is written until one changes.
    app->settings = load_settings();
    app->saved_settings = app->settings;
    // 4. The logo texture, decoded a second time (the icon had its own copy).
    if (creation.load_texture) {
        if (std::optional<RgbaImage> image = decode_png(embedded_logo_png())) {
            if (std::optional<ImTextureID> id = creation.load_texture(*image)) {
                app->logo = UiTexture{*id, image->width, image->height};
            }
        }
    }
    // The canvas rasterizes its own glyphs into textures of its own.
    if (creation.textures.create) {
        diagram_glyphs().set_texture_hooks(
            {creation.textures.create, creation.textures.update, creation.textures.destroy});
    }
    // The canvas keeps its drawing as a picture while only the view moves;
    // CORVANELLE_DIRECT_CANVAS paints every frame afresh (for comparing).
    if (!std::getenv("CORVANELLE_DIRECT_CANVAS")) set_canvas_pictures(creation.pictures);
    // 5. The one background thread: the export's fonts, so the first export
    //    does not wait for them.
    std::thread(preload_export_font_db).detach();
    // Other programs' clipboard requests wake the sleeping window.
    wake_on_gtk_events(creation.wake);
    // 6. Every other field keeps its start value from AppState's definition.
    // 7. The start-page samples, the demo mode, then the command-line file.
    fill_start_content(*app, file);
    return app;
}

std::unique_ptr<AppObject> create_app(CreationContext& creation, std::optional<std::filesystem::path> file) {
    return std::make_unique<App>(app_new(creation, std::move(file)));
}

int run_program(int argc, char** argv) {
    std::vector<std::string_view> args(argv, argv + argc);
    const std::optional<std::filesystem::path> file = command_line_file(args);
    // The answer does not matter: the window scales by its monitor either way.
    [[maybe_unused]] const bool aware = make_process_dpi_aware();
    UI_LANG.store(ui_lang_for(load_settings().lang, system_language_is_german()));

    install_file_dialogs(make_gtk_file_dialogs());
    const std::optional<ShellFailure> failure = run_window_shell(
        window_options(), [&file](CreationContext& creation) { return create_app(creation, file); });
    if (failure) {
        std::fputs(("corvanelle: " + shell_failure_text(*failure) + "\n").c_str(), stderr);
        return 1;
    }
    return 0;
}

}  // namespace corv
