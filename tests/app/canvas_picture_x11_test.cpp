// The real program shows a diagram the same whether the canvas keeps its
// drawing as a picture or paints every frame afresh, at rest and after a
// pan with the right button.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/doc_ops.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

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

class CanvasPictureX11 : public x11::Session {
protected:
    void begin() override { file_ = write_doc(varied_doc(), "varied.corv"); }

    // The window at rest and after a pan with the right button, `extra` in
    // the program's environment.
    Shots shots(const std::string& name, const std::vector<std::string>& extra) {
        Shots s;
        start({file_.string()}, extra);
        if (HasFatalFailure()) return s;
        s.at_rest = program_->screenshot(folder_ / (name + "-rest.png"));
        const x11::WindowGeometry g = program_->geometry();
        std::string pan = at(g.width / 2 - 60, g.height / 2) + "mousedown 3";
        for (int i = 0; i < 10; ++i) pan += " mousemove_relative -- 4 2 sleep 0.03";
        pan += " mousemove_relative -- -3 1 sleep 0.1 mouseup 3";
        xdo(pan, 500);
        s.panned = program_->screenshot(folder_ / (name + "-panned.png"));
        program_.reset();
        return s;
    }

    fs::path file_;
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
