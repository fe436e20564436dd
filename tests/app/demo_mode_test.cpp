/*
 * Checks what the program shows at its start: the sample a demo value selects, the template
 * gallery, and the file from the command line. The first tests pass the value straight to
 * apply_demo_mode; the StartContent tests set it in the environment with DemoEnv and call
 * fill_start_content, which fills the gallery, applies the demo and then opens the file. Expected
 * samples are built with build_template from the same request, so the tests compare whole
 * documents.
 */
#include "app/demo_mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <unordered_set>

#include "app/frame_logic.h"
#include "app/undo.h"
#include "app_test_support.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "templates/template.h"
#include "templates/template_gallery.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

using app_test::LangScope;

// Sets the demo variable for one scope. Null removes it, so a value from the surrounding shell
// cannot reach the test. The destructor unsets the variable and does not bring back an earlier
// value, so scopes must not be nested.
class DemoEnv {
public:
    explicit DemoEnv(const char* value) {
        if (value) {
            ::setenv("CORVANELLE_DEMO", value, 1);
        } else {
            ::unsetenv("CORVANELLE_DEMO");
        }
    }
    ~DemoEnv() { ::unsetenv("CORVANELLE_DEMO"); }
};

// The third count is fixed at 0, as the samples compared here use two at most.
TemplateRequest request(DiagramKind kind, std::uint64_t theme, std::uint32_t c0, std::uint32_t c1,
                        bool person_cards) {
    TemplateRequest r;
    r.kind = kind;
    r.theme = theme;
    r.counts = {c0, c1, 0};
    r.person_cards = person_cards;
    return r;
}

// One demo value and the state expected after it: the request that rebuilds the sample, the
// display name in each language, and which dialog is open on top.
struct DemoCase {
    const char* value;
    TemplateRequest request;
    const char* name_de;
    const char* name_en;
    bool export_open;
    bool dialog_open;
};

// Values are matched by exact case: "Timeline" gets the org sample without person cards, the
// fallback for unknown text. "export" shows the same sample as "org" and differs in the open
// dialog.
const DemoCase DEMO_CASES[] = {
    {"timeline", request(DiagramKind::Timeline, 2, 7, 0, false), "Projektplan.corv", "Project plan.corv", false,
     false},
    {"mind", request(DiagramKind::Mind, 6, 5, 3, false), "Projektideen.corv", "Project ideas.corv", false, false},
    {"flow", request(DiagramKind::Flow, 0, 4, 1, false), "Bestellprozess.corv", "Order process.corv", false,
     false},
    {"org", request(DiagramKind::Org, 0, 3, 2, true), "Organigramm.corv", "Org chart.corv", false, false},
    {"export", request(DiagramKind::Org, 0, 3, 2, true), "Organigramm.corv", "Org chart.corv", true, false},
    {"templates", request(DiagramKind::Org, 0, 3, 2, false), "Organigramm.corv", "Org chart.corv", false, true},
    {"Timeline", request(DiagramKind::Org, 0, 3, 2, false), "Organigramm.corv", "Org chart.corv", false, false},
    {"", request(DiagramKind::Org, 0, 3, 2, false), "Organigramm.corv", "Org chart.corv", false, false},
};

// The first node in node order that has the role Normal and a connector into
// it from another node.
bool is_first_connected_normal(const Doc& doc, Id id) {
    std::unordered_set<Id> targets;
    for (const Edge& e : doc.edges) {
        // A self-loop does not count as being connected.
        if (e.from != e.to) targets.insert(e.to);
    }
    for (const Node& n : doc.nodes) {
        // The first node that qualifies settles the answer, so a later one that also qualifies
        // gives false.
        if (n.role == Role::Normal && targets.contains(n.id)) return n.id == id;
    }
    return false;
}

TEST(DemoMode, EachValueInstallsItsSampleUnderADisplayName) {
    for (const std::uint8_t lang : {std::uint8_t{0}, std::uint8_t{1}}) {
        // The language has to be set before apply_demo_mode runs, because the display name is
        // chosen then.
        LangScope scope(lang);
        for (const DemoCase& c : DEMO_CASES) {
            SCOPED_TRACE(std::string("value \"") + c.value + "\", lang " + std::to_string(lang));
            AppState app;
            // A leftover connector selection, which installing the sample must clear.
            app.selected_edge = 5;
            apply_demo_mode(app, c.value);

            EXPECT_TRUE(doc_eq(app.doc, build_template(c.request)));
            EXPECT_FALSE(app.path.has_value());  // never a place to save to
            EXPECT_EQ(app.display_name, fs::path(lang == 1 ? c.name_en : c.name_de));
            EXPECT_FALSE(app.start_page);
            EXPECT_FALSE(app.modified);
            EXPECT_TRUE(app.undo.empty());
            EXPECT_TRUE(app.view.fit_request);
            ASSERT_EQ(app.selection.size(), 1u);
            EXPECT_TRUE(is_first_connected_normal(app.doc, app.selection[0]));
            EXPECT_FALSE(app.selected_edge.has_value());

            // An open export dialog is an optional that holds false, which is not equal to an
            // empty one; testing the inner value alone would miss the difference.
            EXPECT_EQ(app.export_dialog, c.export_open ? std::optional<bool>(false) : std::nullopt);
            ASSERT_EQ(app.new_dialog.has_value(), c.dialog_open);
            if (c.dialog_open) {
                // The dialog proposes 4 in the first count while the document behind it was built
                // with 3, so the two requests must not be mixed up.
                const TemplateRequest four = request(DiagramKind::Org, 0, 4, 2, false);
                EXPECT_EQ(app.new_dialog->request, four);
                EXPECT_TRUE(doc_eq(app.new_dialog->preview, build_template(four)));
            }
        }
    }
}

TEST(DemoMode, TheDisplayNameTitlesTheWindow) {
    LangScope german(0);
    AppState app;
    apply_demo_mode(app, "timeline");
    // The title drops the .corv extension of the display name and uses it although there is no
    // path.
    EXPECT_EQ(window_title(app), "Projektplan \u2013 Corvanelle");
    EXPECT_EQ(app.selection.size(), 1u);
    EXPECT_FALSE(app.selected_edge.has_value());
}

TEST(DemoMode, NoValueStartAndInvalidTextChangeNothing) {
    // No value, the word "start", and two bytes that can never occur in UTF-8: all three leave the
    // state as constructed.
    const std::optional<std::string_view> values[] = {std::nullopt, "start", "\xff\xfe"};
    for (const std::optional<std::string_view>& value : values) {
        AppState app;
        apply_demo_mode(app, value);
        EXPECT_TRUE(app.start_page);
        EXPECT_TRUE(app.doc.nodes.empty());
        EXPECT_FALSE(app.path.has_value());
        EXPECT_FALSE(app.display_name.has_value());
        EXPECT_FALSE(app.export_dialog.has_value());
        EXPECT_FALSE(app.new_dialog.has_value());
    }
    EXPECT_FALSE(demo_sample("start").has_value());
}

TEST(TemplateGallery, FiveDefaultSamplesInOrder) {
    AppState app;
    // A stale entry: were the gallery appended to instead of rebuilt, there would be six.
    app.template_previews.push_back(TemplateEntry{});
    build_template_gallery(app);
    const DiagramKind kinds[] = {DiagramKind::Flow, DiagramKind::Org, DiagramKind::Timeline, DiagramKind::Mind,
                                 DiagramKind::Block};
    ASSERT_EQ(app.template_previews.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(app.template_previews[i].kind, kinds[i]);
        EXPECT_TRUE(doc_eq(app.template_previews[i].doc, build_template(template_defaults(kinds[i]))));
    }
}

// Gives each test a diagram file with one node, whose text tells it apart from a demo sample.
// English is set for the whole test because a display name is compared.
class StartContent : public ::testing::Test {
protected:
    void SetUp() override {
        Doc doc;
        add_node(doc, Shape::Rect, 0.0f, 0.0f, "from the file", default_style());
        diagram = scratch.write("given.corv", doc_to_json(doc));
    }
    // Must stay declared before dir, which is initialised from it.
    const app_test::ScratchDir scratch{"corv-demo"};
    const fs::path dir = scratch.path();
    fs::path diagram;
    LangScope lang{1};
};

TEST_F(StartContent, TheCommandLineFileOpensAfterTheDemo) {
    DemoEnv env("flow");
    AppState app;
    fill_start_content(app, diagram);
    EXPECT_EQ(app.template_previews.size(), 5u);
    ASSERT_EQ(app.doc.nodes.size(), 1u);
    EXPECT_EQ(app.doc.nodes[0].text, "from the file");
    EXPECT_EQ(app.path, diagram);
    // The sample had a display name and no path; opening the file swaps that round.
    EXPECT_FALSE(app.display_name.has_value());
    EXPECT_FALSE(app.modified);
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.settings.recent.front(), diagram);

    // The sample became an undo step, and undoing brings back its name, not the file's path.
    ASSERT_EQ(app.undo.size(), 1u);
    // Passing true undoes. The step holds the name along with the document, so the flow sample
    // does not come back under the file's path, where a save would overwrite the file.
    undo_redo(app, true);
    EXPECT_EQ(app.doc.kind, DiagramKind::Flow);
    EXPECT_FALSE(app.path.has_value());
    EXPECT_EQ(app.display_name, fs::path("Order process.corv"));
}

TEST_F(StartContent, StartWithAFileOpensTheFile) {
    DemoEnv env("start");
    AppState app;
    fill_start_content(app, diagram);
    EXPECT_FALSE(app.start_page);
    EXPECT_EQ(app.path, diagram);
    // With "start" there is no sample to replace, so opening the file records no step, unlike
    // after "flow".
    EXPECT_TRUE(app.undo.empty());
}

TEST_F(StartContent, ATableOrAMissingFileLeavesTheStartPageAndAnError) {
    // The variable has to be unset, or a demo sample would take the place of the start page
    // expected below.
    DemoEnv env(nullptr);
    for (const fs::path& file : {dir / "table.csv", dir / "missing.corv"}) {
        SCOPED_TRACE(file.string());
        AppState app;
        fill_start_content(app, file);
        EXPECT_TRUE(app.start_page);
        EXPECT_TRUE(app.doc.nodes.empty());
        EXPECT_FALSE(app.path.has_value());
        ASSERT_TRUE(app.error.has_value());
        // A file that could not be opened must not enter the recent list.
        EXPECT_TRUE(app.settings.recent.empty());
    }
}

TEST_F(StartContent, NoFileAndNoDemoKeepTheStartValues) {
    DemoEnv env(nullptr);
    AppState app;
    fill_start_content(app, std::nullopt);
    EXPECT_TRUE(app.start_page);
    EXPECT_TRUE(app.doc.nodes.empty());
    EXPECT_FALSE(app.error.has_value());
    // The gallery is filled even when there is neither a demo nor a file.
    EXPECT_EQ(app.template_previews.size(), 5u);
}

}  // namespace
}  // namespace corv
