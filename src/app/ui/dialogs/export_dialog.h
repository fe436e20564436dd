#pragma once
// The export window's contents: format, resolution, background and scope,
// then save a file or copy a picture. Drawn inside a window the dialog host
// opens; the host calls export_dialog_ui every frame while
// AppState.export_dialog is set.

#include <array>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/app_state.h"
#include "export/export_save.h"

namespace corv {

inline constexpr float EXPORT_DIALOG_MIN_WIDTH = 470.0f;

// The controls the window added in a frame, by name ("format:PNG",
// "scale:2", "size", "description", "transparent", "selected_only", "save",
// "copy", "cancel"), with their texts and rectangles: what tests look at.
struct ExportDialogItem {
    std::string name;
    std::string text;
    ImVec2 min, max;
};
using ExportDialogItems = std::vector<ExportDialogItem>;

// What the window works on for one frame.
struct ExportDialogState {
    Format& format;
    float& scale;
    bool& transparent;
    const Doc& doc;
    std::span<const Id> selection;
    bool selected_only = false;
    bool save_requested = false;
    bool copy_requested = false;
    bool close = false;
    ExportDialogItems* items = nullptr;  // filled when set
};

// The line under the format buttons, in the interface language.
const char* format_description(Format format);

// "696 × 496 px": the size of a raster export of the scope at `scale`,
// before the renderer's cap; empty when there is nothing to measure.
std::string export_size_text(const Doc& doc, std::span<const Id> selection, bool selected_only, float scale);

// Everything inside the window. Enter and Escape count only when the window
// is the topmost dialog.
void export_dialog_body(ExportDialogState& state, bool is_topmost);

// Takes the request, shows the contents and carries out Save as … and Copy;
// stores the request back unless the window closed.
void export_dialog_ui(AppState& app, bool is_topmost, ExportServices& services, ExportDialogItems* items = nullptr);
void export_dialog_ui(AppState& app, bool is_topmost);

}  // namespace corv
