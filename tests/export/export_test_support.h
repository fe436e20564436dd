#pragma once
// Documents, temporary folders and outside programs shared by the export tests.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/colors.h"
#include "model/types.h"
#include "tests/model/doc_test_support.h"

namespace corv::export_test {

inline Style plain_style(float font_size = 14.0f) {
    Style s;
    s.fill = DEFAULT_FILL;
    s.stroke = DEFAULT_STROKE;
    s.text = TEXT_DARK;
    s.stroke_width = 1.5f;
    s.font_size = font_size;
    return s;
}

inline Node node(Id id, Shape shape, float x, float y, float w, float h, std::string text = {}) {
    Node n = doc_test::shaped_node(id, shape, x, y, w, h);
    n.text = std::move(text);
    n.style = plain_style();
    return n;
}

inline Edge edge(Id id, Id from, Id to, std::string label = {}) {
    Edge e;
    e.id = id;
    e.from = from;
    e.to = to;
    e.label = std::move(label);
    e.style.color = parse_hex_color("#607d8b");
    e.style.width = 2.0f;
    e.style.arrow_end = true;
    e.style.font_size = 12.0f;
    return e;
}

// Three shapes with texts, a shadow, a dashed outline and two labelled connectors.
inline Doc sample_doc() {
    Doc d;
    d.kind = DiagramKind::Flow;
    d.nodes.push_back(node(1, Shape::Rounded, 0, 0, 160, 64, "Start here"));
    d.nodes.push_back(node(2, Shape::Diamond, 260, 0, 150, 90, "Decide"));
    d.nodes.push_back(node(3, Shape::Person, 0, 160, 200, 64, "Anna Berg\nLead"));
    d.nodes[1].style.shadow = true;
    d.nodes[2].style.dashed = true;
    d.nodes[2].style.bold = true;
    d.edges.push_back(edge(4, 1, 2, "yes"));
    d.edges.push_back(edge(5, 1, 3, "later"));
    d.next_id = 6;
    return d;
}

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corv-export-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_all(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs a shell command line built by the test from fixed words and temporary paths.
inline ToolRun run_tool(const std::string& command) {
    ToolRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    r.status = ::pclose(pipe);
    return r;
}

inline bool have_tool(const std::string& name) { return run_tool("command -v " + name).status == 0; }

}  // namespace corv::export_test
