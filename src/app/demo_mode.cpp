/*
 * Turns the value of an environment variable into a starting document and fills the application
 * state at launch. demo_sample maps the value to a template request with two display names, and
 * apply_demo_mode builds that template, installs it and then sets name, selection and dialog on
 * top. fill_start_content fixes the order: gallery, demo, then the command-line file, so a named
 * file is opened last, over any demo document.
 */
#include "app/demo_mode.h"

#include <string>
#include <unordered_set>

#include "app/open_save.h"
#include "app/undo.h"
#include "model/ui_lang.h"
#include "model/utf8.h"
#include "platform/env.h"
#include "templates/template.h"
#include "templates/template_gallery.h"

namespace corv {

namespace {

TemplateRequest request(DiagramKind kind, std::uint64_t theme, std::uint32_t c0, std::uint32_t c1,
                        bool person_cards = false) {
    TemplateRequest r;
    r.kind = kind;
    r.theme = theme;
    // The third count is zero for every sample; callers choose just the first two.
    r.counts = {c0, c1, 0};
    r.dir = Dir::Down;
    r.person_cards = person_cards;
    return r;
}

constexpr std::string_view ORG_NAME_DE = "Organigramm.corv";
constexpr std::string_view ORG_NAME_EN = "Org chart.corv";

// The first Normal node that a connector from another node points at.
std::optional<Id> first_connected_node(const Doc& doc) {
    // Self-loops are left out, so a node joined only to itself does not count. Node order decides,
    // not connector order: with connectors 5->3 and 5->2 and nodes listed 5, 2, 3, the result is
    // 2.
    std::unordered_set<Id> targets;
    for (const Edge& edge : doc.edges) {
        if (edge.from != edge.to) targets.insert(edge.to);
    }
    for (const Node& node : doc.nodes) {
        if (node.role == Role::Normal && targets.contains(node.id)) return node.id;
    }
    return std::nullopt;
}

}  // namespace

TemplateRequest demo_dialog_request() { return request(DiagramKind::Org, 0, 4, 2); }

std::optional<DemoSample> demo_sample(std::string_view value) {
    if (value == "start") return std::nullopt;
    if (value == "timeline") {
        return DemoSample{request(DiagramKind::Timeline, 2, 7, 0), "Projektplan.corv", "Project plan.corv"};
    }
    if (value == "mind") {
        return DemoSample{request(DiagramKind::Mind, 6, 5, 3), "Projektideen.corv", "Project ideas.corv"};
    }
    if (value == "flow") {
        return DemoSample{request(DiagramKind::Flow, 0, 4, 1), "Bestellprozess.corv", "Order process.corv"};
    }
    // Differs from the fallback at the end only in asking for person cards.
    if (value == "org") return DemoSample{request(DiagramKind::Org, 0, 3, 2, true), ORG_NAME_DE, ORG_NAME_EN};
    if (value == "export") {
        return DemoSample{request(DiagramKind::Org, 0, 3, 2, true), ORG_NAME_DE, ORG_NAME_EN,
                          DemoExtra::Export};
    }
    if (value == "templates") {
        return DemoSample{request(DiagramKind::Org, 0, 3, 2), ORG_NAME_DE, ORG_NAME_EN,
                          DemoExtra::NewDiagram};
    }
    return DemoSample{request(DiagramKind::Org, 0, 3, 2), ORG_NAME_DE, ORG_NAME_EN};
}

void apply_demo_mode(AppState& app, std::optional<std::string_view> value) {
    // Text that is not valid UTF-8 counts as no value at all, not as an unknown one, so it does
    // not bring up the fallback org chart.
    if (!value || !is_valid_utf8(*value)) return;
    const std::optional<DemoSample> sample = demo_sample(*value);
    if (!sample) return;

    // Must come before the steps below, which look at app.doc and set state for the new document.
    // No path is passed, so saving goes through save_as.
    replace_document(app, build_template(sample->request), std::nullopt);
    // Only a name to show: a plain save asks for a file as for an untitled document.
    app.display_name = std::filesystem::path(std::string(ui_english() ? sample->name_en : sample->name_de));

    app.selection.clear();
    if (const std::optional<Id> node = first_connected_node(app.doc)) app.selection.push_back(*node);
    // delete_selection looks at the selected connector before the selected nodes, so one left over
    // here would take precedence over the node just selected.
    app.selected_edge.reset();

    switch (sample->extra) {
    case DemoExtra::None: break;
    case DemoExtra::Export: app.export_dialog = false; break;
    case DemoExtra::NewDiagram: {
        const TemplateRequest dialog_request = demo_dialog_request();
        // The dialog gets the request together with the document built from it, so its preview and
        // its settings start out matching.
        app.new_dialog = NewDiagramDialog{build_template(dialog_request), dialog_request};
        break;
    }
    }
}

void open_command_line_file(AppState& app, const std::optional<std::filesystem::path>& file) {
    // Goes straight to open_path, without the unsaved-changes check of request_file_command.
    if (file) open_path(app, *file);
}

void fill_start_content(AppState& app, const std::optional<std::filesystem::path>& file) {
    build_template_gallery(app);
    const std::optional<std::string> demo = env_var("CORVANELLE_DEMO");
    // The view points into demo, which has to live until the call returns.
    apply_demo_mode(app, demo ? std::optional<std::string_view>(*demo) : std::nullopt);
    open_command_line_file(app, file);
}

}  // namespace corv
