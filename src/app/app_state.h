#pragma once
// The one application state: everything that lives longer than a frame.
// The panels, the canvas and the commands read and write its fields directly.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/clipboard_content.h"
#include "app/file_command.h"
#include "app/key_press.h"
#include "app/settings.h"
#include "app/text_edit.h"
#include "app/undo_step.h"
#include "app/ui/canvas/drag_state.h"
#include "app/ui/texture.h"
#include "app/ui/canvas/view.h"
#include "import/import_state.h"
#include "model/types.h"
#include "platform/raw_input.h"
#include "templates/new_diagram_dialog.h"

namespace corv {

// The fixed toolkit id of the canvas widget; no other widget may use it.
inline constexpr ImGuiID CANVAS_ID = 0x43616e76;  // "Canv"

struct AppState {
    // Document and history.
    Doc doc;
    std::optional<std::filesystem::path> path;
    // A sample's name for the title and the prompts until it is first saved;
    // never a place to write to (a plain save then asks for a file).
    std::optional<std::filesystem::path> display_name;
    bool modified = false;
    std::vector<UndoStep> undo;  // oldest first
    std::vector<UndoStep> redo;

    // Selection and pointer.
    std::vector<Id> selection;  // in selection order; the last one is the anchor
    std::optional<Id> selected_edge;
    std::optional<Id> hovered;
    DragState drag;
    std::optional<Shape> library_drag;
    bool space_pan = false;
    ImGuiID canvas_id = CANVAS_ID;

    View view;

    // Editing.
    TextEdit text_edit;
    bool drag_edit = false;
    std::vector<KeyPress> key_queue;  // empty between frames
    // This frame's keys and typed characters in arrival order, as typed:
    // also those the raw-input hook took away from the toolkit.
    std::vector<RawEvent> frame_events;
    // Keys whose press the hook took away: their release goes with them,
    // and no other release does, or the toolkit would see a key stuck down.
    std::vector<int> keys_taken;
    std::uint32_t add_count = 1;
    std::optional<ClipboardContent> clipboard;
    std::uint32_t clipboard_seq = 0;  // meaningful only while `clipboard` is set

    // Pages, dialogs and messages.
    bool start_page = true;
    std::optional<NewDiagramDialog> new_dialog;
    std::optional<ImportState> import_dialog;
    std::optional<bool> export_dialog;  // the bool: "selected elements only"
    bool about_open = false;
    std::optional<FileCommand> pending;
    bool quit_confirmed = false;
    std::optional<std::string> error;
    std::string status;

    // Settings: the live copy and the one last written (or loaded).
    Settings settings;
    Settings saved_settings;

    // Frame bookkeeping and resources.
    bool first_frame_done = false;
    std::string window_title;  // the title last sent to the window
    std::vector<TemplateEntry> template_previews;
    std::optional<UiTexture> logo;
};

// Any dialog request set: the keyboard belongs to the dialogs then.
bool dialog_open(const AppState& app);

}  // namespace corv
