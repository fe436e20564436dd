// The real program shows a diagram the same whether the canvas keeps its
// drawing as a picture or paints every frame afresh, at rest and after a
// pan with the right button.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/doc_ops.h"
#include "model/file_format.h"
#include "x11_program.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using x11::run;

// Shapes of every kind, dashed and labelled connectors, small text: the
// anti-aliased edges where rounding would show.
Doc varied_doc() {
    Doc d;
    d.kind = DiagramKind::Free;
    d.auto_layout = false;
    for (int i = 0; i < 40; ++i) {
        Style style = default_style();
        style.dashed = i % 5 == 0;
        style.shadow = i % 4 == 1;
        style.fill.a = i % 3 == 0 ? 160 : 255;
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % 8) * 170.0f,
                 static_cast<float>(i / 8) * 110.0f, "Node " + std::to_string(i), style);
    }
    for (int i = 0; i + 1 < 40; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[static_cast<std::size_t>(i)].id;
        e.to = d.nodes[static_cast<std::size_t>((i * 7 + 3) % 40)].id;
        e.style.width = 1.5f;
        e.style.arrow_end = true;
        e.style.dashed = i % 3 == 0;
        e.style.routing = static_cast<Routing>(i % 3);
        if (i % 4 == 0) e.label = "to " + std::to_string(i);
        d.edges.push_back(e);
    }
    return d;
}

struct Shots {
    std::optional<x11::Screenshot> at_rest, panned;
};

class CanvasPictureX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        folder_ = fs::temp_directory_path() / ("corvanelle-picture-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        file_ = folder_ / "varied.corv";
        std::ofstream(file_, std::ios::binary) << doc_to_json(varied_doc());
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    Shots shots(const std::string& name, std::vector<std::string> extra) {
        x11::Program program(CORVANELLE_BINARY, x11::english_environment(folder_ / name, extra), {file_.string()});
        Shots s;
        if (!program.started() || program.window().empty()) return s;
        program.settle();
        s.at_rest = program.screenshot(folder_ / (name + "-rest.png"));
        const x11::WindowGeometry g = program.geometry();
        const std::string w = program.window();
        run("xdotool mousemove --window " + w + " " + std::to_string(g.width / 2 - 60) + " " +
            std::to_string(g.height / 2));
        std::string drag = "xdotool mousedown 3";
        for (int i = 0; i < 10; ++i) drag += " mousemove_relative -- 4 2 sleep 0.03";
        drag += " mousemove_relative -- -3 1 sleep 0.1 mouseup 3";
        run(drag);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        s.panned = program.screenshot(folder_ / (name + "-panned.png"));
        return s;
    }

    fs::path folder_, file_;
};

// The largest difference of any channel of any pixel.
int largest_difference(const x11::Screenshot& a, const x11::Screenshot& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.image.pixels.size(); ++i)
        most = std::max(most, std::abs(int(a.image.pixels[i]) - int(b.image.pixels[i])));
    return most;
}

TEST_F(CanvasPictureX11, PictureShowsWhatDirectPaintingShows) {
    const Shots direct = shots("direct", {"CORVANELLE_DIRECT_CANVAS=1"});
    const Shots pictured = shots("pictured", {});
    ASSERT_TRUE(direct.at_rest && direct.panned && pictured.at_rest && pictured.panned) << "no screenshots";
    ASSERT_EQ(direct.at_rest->width(), pictured.at_rest->width());
    ASSERT_EQ(direct.at_rest->height(), pictured.at_rest->height());
    // The pan happened.
    EXPECT_GT(largest_difference(*direct.at_rest, *direct.panned), 100);
    // Premultiplied colours round once more: at most a step or two.
    EXPECT_LE(largest_difference(*direct.at_rest, *pictured.at_rest), 2);
    EXPECT_LE(largest_difference(*direct.panned, *pictured.panned), 2);
}

}  // namespace
}  // namespace corv
