// Reading the node and connector lists on several threads gives what
// reading them in one pass gives: the same document, or the same refusal
// at the same place (the first fault in the text). Small pieces make the
// threads start at many guessed element starts, right and wrong ones.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/doc_ops.h"
#include "model/file_format.h"
#include "model/json_record.h"

namespace corv {
namespace {

// Sizes from far below one written element to several times its length, so that both very many and
// few guessed starts are tried.
constexpr std::size_t PIECE_SIZES[] = {1, 7, 64, 300, 4096};

// Compares every plan with the one-pass reading; returns that reading.
Result<Doc> expect_same_reading(const std::string& text, const std::string& what) {
    // One thread is the reference; the ten combinations of threads and piece size below are
    // measured against it.
    const Result<Doc> one_pass = doc_from_json(text, ReadPlan{1, 0});
    for (const unsigned threads : {2u, 5u}) {
        for (const std::size_t piece : PIECE_SIZES) {
            const Result<Doc> parallel = doc_from_json(text, ReadPlan{threads, piece});
            // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this
            // way the remaining plans are still compared.
            EXPECT_EQ(parallel.ok(), one_pass.ok()) << what << " threads " << threads << " piece " << piece;
            if (parallel.ok() && one_pass.ok()) {
                // The saved texts hold every field, floats as their exact values.
                EXPECT_EQ(doc_to_json(*parallel), doc_to_json(*one_pass)) << what << " piece " << piece;
                EXPECT_TRUE(doc_eq(*parallel, *one_pass)) << what << " piece " << piece;
            } else if (!parallel.ok() && !one_pass.ok()) {
                // The error text includes line and column, so equal strings also mean the same
                // place.
                EXPECT_EQ(parallel.error(), one_pass.error()) << what << " threads " << threads << " piece " << piece;
            }
        }
    }
    return one_pass;
}

// Texts with commas and braces that look like element starts.
Doc sample_doc(int count) {
    Doc d;
    d.kind = DiagramKind::Flow;
    const Style style = default_style();
    const std::string texts[] = {"plain", ",{", "a,{\"id\":1}", "},{\"x\"", "\\\",{", "\u00e4,\n{", ""};
    for (int i = 0; i < count; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % 17) * 190.0f - 0.0f,
                 static_cast<float>(i / 17) * -130.5f, texts[static_cast<std::size_t>(i) % std::size(texts)] +
                 std::to_string(i), style);
    // Runs after the node loop, because an edge may point to a node with a higher index. Ids go on
    // from the nodes: with a count of 120, nodes have 1 to 120 and edges 121 to 240.
    for (int i = 0; i < count; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[static_cast<std::size_t>(i)].id;
        // Spreads the targets over the list: edge 0 goes to node index 3, edge 1 to index 10. With
        // 120 nodes, 7 shares no factor with the count, so each node is a target once.
        e.to = d.nodes[static_cast<std::size_t>((i * 7 + 3) % count)].id;
        // Seven texts taken in steps of three: edges 0, 1 and 2 get texts 0, 3 and 6. Text 6 is
        // empty, so every seventh edge from index 2 on has an empty label.
        e.label = texts[static_cast<std::size_t>(i * 3) % std::size(texts)];
        e.style.width = 1.5f;
        e.style.routing = static_cast<Routing>(i % 3);
        d.edges.push_back(e);
    }
    return d;
}

// Replaces one occurrence of `from`, where `nth` counts from 0. If there are too few, the test is
// marked as failed and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to, std::size_t nth) {
    std::size_t at = std::string::npos;
    // Goes on one character after the last hit, so overlapping occurrences count: "aa" is found in
    // "aaa" at 0 and at 1.
    for (std::size_t k = 0, from_at = 0; k <= nth; ++k, from_at = at + 1) {
        at = text.find(from, from_at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no occurrence " << nth << " of " << from;
            return text;
        }
    }
    return text.replace(at, from.size(), to);
}

TEST(ParallelReading, SameDocumentsAndFaultsAsOnePass) {
    const Doc doc = sample_doc(120);
    const std::string good = doc_to_json(doc);
    // Ids near the end of their lists, so that the faults lie far behind the place where reading
    // starts. The trailing comma makes the match cover the whole number.
    const std::string late_node = "\"id\": 115,";
    const std::string late_edge = "\"id\": 230,";
    struct Case {
        std::string what;
        std::string text;
    };
    // The order matters: entry 12, the one with two faults, is picked by index after the loop.
    // There the third "Rect" stands in an earlier node than id 115, so its fault comes first in
    // the text.
    const std::vector<Case> cases = {
        {"written file", good},
        {"no line breaks", [&] {
             // Only real line breaks go; those inside texts are written as a backslash and an n
             // and stay.
             std::string t;
             for (char c : good)
                 if (c != '\n') t += c;
             return t;
         }()},
        {"empty lists", doc_to_json(Doc{})},
        {"byte order mark", "\xEF\xBB\xBF" + good},
        {"late node: bad number", replaced(good, late_node, "\"id\": 11x5,", 0)},
        {"late node: duplicate key", replaced(good, late_node, "\"id\": 115, \"id\": 115,", 0)},
        {"late node: missing field", replaced(good, "\"shape\"", "\"shap\"", 110)},
        {"late node: unknown key with a node inside",
         replaced(good, late_node, late_node + " \"extra\": [1," + doc_to_json(sample_doc(2)) + "],", 0)},
        {"late node: array form", replaced(good, late_node, "\"id\": 115, \"role\": [1],", 0)},
        {"late edge: bad enumeration", replaced(good, "\"Curved\"", "\"Bent\"", 30)},
        {"late edge: duplicate key", replaced(good, late_edge, "\"id\": 230, \"from\": 1, \"from\": 2,", 0)},
        {"late edge: invalid UTF-8", replaced(good, "\"label\": \"\"", "\"label\": \"\xff\"", 15)},
        {"two faults: the earlier one counts", replaced(replaced(good, "\"Rect\"", "\"rect\"", 2), late_node,
                                                        "\"id\": -1,", 0)},
        {"fault in an edge and an earlier one in a node",
         replaced(replaced(good, late_edge, "\"id\": 2.5,", 0), "\"x\": ", "\"x\": +", 100)},
        {"trailing comma after the last node", replaced(good, "\n    ],\n    \"edges\"", ",\n    ],\n    \"edges\"", 0)},
        {"missing comma between nodes", replaced(good, "},\n      {", "}\n      {", 90)},
        {"a second node list", replaced(good, "\"next_id\"", "\"nodes\": [], \"next_id\"", 0)},
        {"cut inside a late node", good.substr(0, good.find(late_node) + 5)},
        {"cut inside a late edge", good.substr(0, good.find(late_edge) + 30)},
        {"trailing characters", good + " x"},
    };
    for (const Case& c : cases) (void)expect_same_reading(c.text, c.what);

    // The first fault in the text is the one reported.
    const Result<Doc> two = expect_same_reading(cases[12].text, cases[12].what);
    ASSERT_FALSE(two.ok());
    // rfind with start 0 tests for a prefix, since the list of variants and the position follow
    // this part of the message.
    EXPECT_EQ(two.error().rfind("unknown variant `rect`", 0), 0u) << two.error();
    // Without this, a reader that refused the written file under every plan would still pass the
    // comparisons.
    ASSERT_TRUE(expect_same_reading(good, "written file").ok());
}

// Every single byte changed in turn over a short file with many elements.
TEST(ParallelReading, SameResultForEveryCorruptedByte) {
    const std::string good = doc_to_json(sample_doc(6));
    const char replacements[] = {'{', '}', ',', '"', ']', 'x', '1'};
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string text = good;
        // The replacement may equal the byte already there; then the text is still valid and must
        // read as a document.
        text[i] = replacements[rng() % std::size(replacements)];
        const Result<Doc> one_pass = doc_from_json(text, ReadPlan{1, 0});
        const Result<Doc> parallel = doc_from_json(text, ReadPlan{3, 1 + rng() % 40});
        ASSERT_EQ(parallel.ok(), one_pass.ok()) << i;
        if (one_pass.ok()) ASSERT_EQ(doc_to_json(*parallel), doc_to_json(*one_pass)) << i;
        else ASSERT_EQ(parallel.error(), one_pass.error()) << i;
    }
}

TEST(ParallelReading, GuessesAreBracesAfterCommas) {
    const std::string text = R"([{"a":1}, {"b":"x,{"}, 7,{}, {"c":2}])";
    // The search begins after the opening bracket. Asking for as many pieces as there are
    // characters leaves no candidate out. The object right after the bracket does not count, as no
    // comma precedes it.
    const std::vector<std::size_t> all = json::element_start_guesses(text, 1, text.size());
    for (std::size_t at : all) {
        EXPECT_EQ(text[at], '{') << at;
        std::size_t before = at - 1;
        while (text[before] == ' ') --before;
        EXPECT_EQ(text[before], ',') << at;
    }
    // One in the string, three real ones; never more than one per piece.
    EXPECT_EQ(all.size(), 4u);
    // Two pieces need at most one start between them, and a single piece needs none. A list
    // without braces offers no guess, however many pieces are asked for.
    EXPECT_LE(json::element_start_guesses(text, 1, 2).size(), 1u);
    EXPECT_TRUE(json::element_start_guesses(text, 1, 1).empty());
    EXPECT_TRUE(json::element_start_guesses("[1, 2, 3]", 1, 9).empty());
}

}  // namespace
}  // namespace corv
