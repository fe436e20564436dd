#pragma once
// What the program shows right after start: the start-page samples, the demo
// sample chosen by CORVANELLE_DEMO, then the file named on the command line.

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/app_state.h"
#include "templates/template_request.h"

namespace corv {

enum class DemoExtra : std::uint8_t { None, Export, NewDiagram };

struct DemoSample {
    TemplateRequest request;
    std::string_view name_de;  // the display name, a bare file name
    std::string_view name_en;
    DemoExtra extra = DemoExtra::None;
};

// The sample for a CORVANELLE_DEMO value (exact, case-sensitive); none for
// "start". Unknown values give the org chart without person cards.
std::optional<DemoSample> demo_sample(std::string_view value);

// The request the "templates" demo opens the new-diagram dialog with.
TemplateRequest demo_dialog_request();

// Installs the demo sample for `value` (no value: nothing happens): the
// document under its display name, the first connected Normal node selected,
// and the dialog the value asks for.
void apply_demo_mode(AppState& app, std::optional<std::string_view> value);

// Opens the command-line file, when there is one.
void open_command_line_file(AppState& app, const std::optional<std::filesystem::path>& file);

// The last step of building the application state: start-page samples, the
// demo mode from the environment, the command-line file, in that order.
void fill_start_content(AppState& app, const std::optional<std::filesystem::path>& file);

}  // namespace corv
