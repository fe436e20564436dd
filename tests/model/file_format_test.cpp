/*
 * Pins down the JSON form of a document in both directions. The writer is compared with fixed
 * texts and the same text is read back, so a mistake shared by writer and reader does not cancel
 * out. The reading tests build one-line files from small constant pieces and swap parts of them,
 * to check either the resulting value or the message and column of a refusal. At the end, random
 * documents are written, read and written again, with some floats compared by bit pattern.
 */
#include "model/file_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/doc_ops.h"

namespace corv {
namespace {

// ---- the writer's exact text ----

TEST(DocToJson, EmptyDocument) {
    // Also fixes the defaults of a new document and three details of layout: empty lists stay on
    // one line, a whole float keeps its ".0", and no line break follows the last brace.
    EXPECT_EQ(doc_to_json(Doc{}),
              "{\n"
              "  \"app\": \"Corvanelle\",\n"
              "  \"version\": 1,\n"
              "  \"doc\": {\n"
              "    \"kind\": \"Free\",\n"
              "    \"nodes\": [],\n"
              "    \"edges\": [],\n"
              "    \"next_id\": 1,\n"
              "    \"theme\": 0,\n"
              "    \"dir\": \"Down\",\n"
              "    \"auto_layout\": true,\n"
              "    \"gap\": 1.0\n"
              "  }\n"
              "}");
}

// Sets the document's fields to values that differ from the defaults, so that a field dropped in
// writing or reading is noticed. The values must stay in step with EVERY_FIELD_TEXT.
Doc every_field_doc() {
    Doc d;
    d.kind = DiagramKind::Timeline;
    Node n;
    n.id = 7;
    n.shape = Shape::ManualInput;
    n.x = 140.0f;
    n.y = -1.5f;
    // Large and small magnitudes switch to exponent form: this one becomes 1e+13 with a plus sign,
    // and the height below becomes 1e-7.
    n.w = 1e13f;
    n.h = 1e-7f;
    n.text = "Zeile 1\nGr\u00fc\u00dfe \"q\" \\ \t\x01";
    n.style.fill = {30, 136, 229, 255};
    n.style.stroke = {0, 0, 0, 0};
    n.style.text = {1, 2, 3, 4};
    // Must come out as 0.1, the shortest decimal that gives this float again. Widened to double
    // first, it would show digits such as 0.10000000149.
    n.style.stroke_width = 0.1f;
    n.style.font_size = 14.0f;
    n.style.bold = true;
    n.style.dashed = false;
    n.style.shadow = true;
    n.role = Role::Milestone;
    d.nodes.push_back(n);
    Edge e;
    // The largest 64-bit id. A double cannot hold it exactly, so ids must be written and read as
    // integers.
    e.id = 18446744073709551615u;
    e.from = 7;
    // No node has id 0; the file keeps such an end as it is.
    e.to = 0;
    e.label = "ja";
    e.style.color = {255, 255, 255, 128};
    e.style.width = 2.5e20f;
    e.style.dashed = true;
    e.style.arrow_end = false;
    e.style.arrow_start = true;
    e.style.routing = Routing::Orthogonal;
    // Stays in plain notation as 0.000001, while 1e-7 above takes an exponent; the switch lies
    // between the two.
    e.style.font_size = 0.000001f;
    d.edges.push_back(e);
    d.next_id = 8;
    d.theme = 3;
    d.dir = Dir::Right;
    d.auto_layout = false;
    d.gap = 0.45f;
    return d;
}

// The exact text for every_field_doc(), with keys in the writer's order and colours as arrays with
// one number per line. It serves as the expected output in one test and as the input in another.
const char* const EVERY_FIELD_TEXT =
    "{\n"
    "  \"app\": \"Corvanelle\",\n"
    "  \"version\": 1,\n"
    "  \"doc\": {\n"
    "    \"kind\": \"Timeline\",\n"
    "    \"nodes\": [\n"
    "      {\n"
    "        \"id\": 7,\n"
    "        \"shape\": \"ManualInput\",\n"
    "        \"x\": 140.0,\n"
    "        \"y\": -1.5,\n"
    "        \"w\": 1e+13,\n"
    "        \"h\": 1e-7,\n"
    "        \"text\": \"Zeile 1\\nGr\u00fc\u00dfe \\\"q\\\" \\\\ \\t\\u0001\",\n"
    "        \"style\": {\n"
    "          \"fill\": [\n"
    "            30,\n"
    "            136,\n"
    "            229,\n"
    "            255\n"
    "          ],\n"
    "          \"stroke\": [\n"
    "            0,\n"
    "            0,\n"
    "            0,\n"
    "            0\n"
    "          ],\n"
    "          \"text\": [\n"
    "            1,\n"
    "            2,\n"
    "            3,\n"
    "            4\n"
    "          ],\n"
    "          \"stroke_width\": 0.1,\n"
    "          \"font_size\": 14.0,\n"
    "          \"bold\": true,\n"
    "          \"dashed\": false,\n"
    "          \"shadow\": true\n"
    "        },\n"
    "        \"role\": \"Milestone\"\n"
    "      }\n"
    "    ],\n"
    "    \"edges\": [\n"
    "      {\n"
    "        \"id\": 18446744073709551615,\n"
    "        \"from\": 7,\n"
    "        \"to\": 0,\n"
    "        \"label\": \"ja\",\n"
    "        \"style\": {\n"
    "          \"color\": [\n"
    "            255,\n"
    "            255,\n"
    "            255,\n"
    "            128\n"
    "          ],\n"
    "          \"width\": 2.5e+20,\n"
    "          \"dashed\": true,\n"
    "          \"arrow_end\": false,\n"
    "          \"arrow_start\": true,\n"
    "          \"routing\": \"Orthogonal\",\n"
    "          \"font_size\": 0.000001\n"
    "        }\n"
    "      }\n"
    "    ],\n"
    "    \"next_id\": 8,\n"
    "    \"theme\": 3,\n"
    "    \"dir\": \"Right\",\n"
    "    \"auto_layout\": false,\n"
    "    \"gap\": 0.45\n"
    "  }\n"
    "}";

TEST(DocToJson, EveryFieldExactText) {
    EXPECT_EQ(doc_to_json(every_field_doc()), EVERY_FIELD_TEXT);
}

TEST(DocToJson, EveryFieldReadsBack) {
    const Result<Doc> back = doc_from_json(EVERY_FIELD_TEXT);
    ASSERT_TRUE(back.ok()) << back.error();
    // The text read here is the constant and not fresh output of the writer, so this also covers
    // files saved earlier in the same form.
    EXPECT_TRUE(doc_eq(*back, every_field_doc()));
}

TEST(DocToJson, NonFiniteFloatsAreWrittenSoTheFileOpensAgain) {
    Doc d;
    Node n;
    // JSON has no notation for NaN or infinity. NaN is written as 0.0 and an infinity as the
    // largest finite float of its sign, so the file stays readable at the price of the original
    // value.
    n.x = std::numeric_limits<float>::quiet_NaN();
    n.y = std::numeric_limits<float>::infinity();
    n.w = -std::numeric_limits<float>::infinity();
    n.style = default_style();
    d.nodes.push_back(n);
    const std::string text = doc_to_json(d);
    // The comma belongs to the search text, so that 0.0 is matched as the complete number and not
    // as the start of a longer one.
    EXPECT_NE(text.find("\"x\": 0.0,"), std::string::npos);
    EXPECT_NE(text.find("\"y\": 3.4028235e+38,"), std::string::npos);
    EXPECT_NE(text.find("\"w\": -3.4028235e+38,"), std::string::npos);
    const Result<Doc> back = doc_from_json(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->nodes[0].x, 0.0f);
    EXPECT_EQ(back->nodes[0].y, std::numeric_limits<float>::max());
    EXPECT_EQ(back->nodes[0].w, -std::numeric_limits<float>::max());
}

TEST(DocToJson, InvalidUtf8InTextIsReplacedSoTheFileOpensAgain) {
    Doc d;
    Node n;
    // \xff cannot occur in UTF-8, and \xc3 opens a two-byte character that is cut off by the end.
    // The literal is split because the b would otherwise be read as another hex digit.
    n.text = "a\xff" "b\xc3";
    d.nodes.push_back(n);
    const Result<Doc> back = doc_from_json(doc_to_json(d));
    ASSERT_TRUE(back.ok()) << back.error();
    // Each bad byte has become one U+FFFD, the bytes EF BF BD, while the letters between them are
    // kept.
    EXPECT_EQ(back->nodes[0].text, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

// ---- reading: accepted forms ----

const std::string STYLE =
    R"({"fill":[1,2,3,4],"stroke":[5,6,7,8],"text":[9,10,11,12],"stroke_width":1.5,"font_size":14,"bold":true,"dashed":false})";
// These pieces are edited by searching for exact substrings, so changing their spelling or spacing
// breaks the tests that replace parts of them.
const std::string EDGE_STYLE =
    R"({"color":[1,2,3,255],"width":2,"dashed":false,"arrow_end":true,"arrow_start":false,"routing":"Curved","font_size":12})";
// Leaves out `role`, and its style leaves out `shadow`; the test of defaults depends on both. It
// must be defined after STYLE, since constants of one file are initialised in order and this one
// is built from the other.
const std::string NODE = R"({"id":1,"shape":"Rect","x":1,"y":2,"w":3,"h":4,"text":"t","style":)" + STYLE + "}";
const std::string EDGE = R"({"id":2,"from":1,"to":1,"label":"l","style":)" + EDGE_STYLE + "}";

std::string file_with(const std::string& doc) {
    return R"({"app":"Corvanelle","version":1,"doc":)" + doc + "}";
}
// `rest` goes in behind next_id and therefore has to begin with a comma, as in ,"gap":2. The id 3
// follows from NODE using 1 and EDGE using 2.
std::string doc_with(const std::string& nodes, const std::string& edges, const std::string& rest = "") {
    return file_with(R"({"kind":"Flow","nodes":[)" + nodes + R"(],"edges":[)" + edges + R"(],"next_id":3)" +
                     rest + "}");
}

Doc read_ok(const std::string& text) {
    const Result<Doc> doc = doc_from_json(text);
    EXPECT_TRUE(doc.ok()) << doc.error() << "\n" << text;
    // A failed reading yields an empty document, because the value of a failed result must not be
    // taken. The failure is already recorded by then.
    return doc.ok() ? *doc : Doc{};
}

TEST(DocFromJson, DefaultsOfMissingKeys) {
    // Neither the role, the shadow nor the last four document keys are in this text, so the values
    // checked for them are defaults.
    const Doc d = read_ok(doc_with(NODE, EDGE));
    EXPECT_EQ(d.kind, DiagramKind::Flow);
    EXPECT_EQ(d.next_id, 3u);
    EXPECT_EQ(d.theme, 0u);
    EXPECT_EQ(d.dir, Dir::Down);
    EXPECT_TRUE(d.auto_layout);
    EXPECT_EQ(d.gap, 1.0f);
    ASSERT_EQ(d.nodes.size(), 1u);
    EXPECT_EQ(d.nodes[0].role, Role::Normal);
    EXPECT_FALSE(d.nodes[0].style.shadow);
    EXPECT_EQ(d.nodes[0].w, 3.0f);
    EXPECT_EQ(d.nodes[0].style.text, (Rgba{9, 10, 11, 12}));
    ASSERT_EQ(d.edges.size(), 1u);
    EXPECT_EQ(d.edges[0].style.routing, Routing::Curved);

    // The label is missing here; it reads as an empty string and not as a refusal.
    const Doc no_label = read_ok(doc_with("", R"({"id":2,"from":1,"to":1,"style":)" + EDGE_STYLE + "}"));
    EXPECT_EQ(no_label.edges[0].label, "");
}

TEST(DocFromJson, KeysInAnyOrderAndUnknownKeysSkipped) {
    // The document comes before `version` and `app`, and `nodes` follows `edges`. The version is
    // the largest 32-bit value and the app name is a different one, so neither is compared with
    // what the writer puts there.
    const std::string text =
        R"({"doc":{"extra":{"a":[1,{"b":null}],"c":"x"},"next_id":3,"edges":[],"nodes":[)" + NODE +
        R"(],"kind":"Mind","gap":2},"version":4294967295,"app":"Other","more":[[[]]]})";
    const Doc d = read_ok(text);
    EXPECT_EQ(d.kind, DiagramKind::Mind);
    EXPECT_EQ(d.gap, 2.0f);
    ASSERT_EQ(d.nodes.size(), 1u);
    // Unknown keys are gone after the next save.
    EXPECT_EQ(doc_to_json(d).find("extra"), std::string::npos);
}

TEST(DocFromJson, ArrayForms) {
    // A record may also be an array of its values in field order, and optional values at the end
    // may be left out: style7 lacks the shadow, node8 uses it and lacks the role as well.
    const std::string style8 = "[[1,2,3,4],[5,6,7,8],[9,10,11,12],1.5,14,true,false,true]";
    const std::string style7 = "[[1,2,3,4],[5,6,7,8],[9,10,11,12],1.5,14,true,false]";
    const std::string node8 = R"([5,"Note",1,2,3,4,"t",)" + style7 + "]";
    const std::string node9 = R"([6,"Note",1,2,3,4,"t",)" + style8 + R"(,"Axis"])";
    const std::string edge5 = R"([9,5,6,"l",[[1,2,3,4],2,false,true,false,"Straight",12]])";
    // The document itself is an array here and stops after next_id, 10, so theme, dir, auto_layout
    // and gap keep their defaults.
    const Doc d = read_ok(file_with(R"(["Block",[)" + node8 + "," + node9 + "],[" + edge5 + "],10]"));
    EXPECT_EQ(d.kind, DiagramKind::Block);
    ASSERT_EQ(d.nodes.size(), 2u);
    EXPECT_EQ(d.nodes[0].role, Role::Normal);
    EXPECT_FALSE(d.nodes[0].style.shadow);
    EXPECT_EQ(d.nodes[1].role, Role::Axis);
    EXPECT_TRUE(d.nodes[1].style.shadow);
    EXPECT_EQ(d.edges[0].id, 9u);
    EXPECT_EQ(d.next_id, 10u);
    EXPECT_EQ(d.dir, Dir::Down);

    // The outermost record takes the array form too: app, version, document. The inner array gives
    // all eight values, so 2 is the theme and 0.5 the gap.
    const Doc top = read_ok(R"(["x",0,)" + std::string(R"(["Free",[],[],1,2,"Right",false,0.5])") + "]");
    EXPECT_EQ(top.theme, 2u);
    EXPECT_EQ(top.dir, Dir::Right);
    EXPECT_FALSE(top.auto_layout);
    EXPECT_EQ(top.gap, 0.5f);
}

TEST(DocFromJson, EnumerationAsOneKeyObject) {
    std::string node = NODE;
    // The 6 is the length of the name with its quotes. An enumeration value may be an object whose
    // one key is the name and whose value is null.
    node.replace(node.find(R"("Rect")"), 6, R"({ "Ellipse" : null })");
    const Doc d = read_ok(doc_with(node, "", R"(,"dir":{"Right":null})"));
    EXPECT_EQ(d.nodes[0].shape, Shape::Ellipse);
    EXPECT_EQ(d.dir, Dir::Right);
}

TEST(DocFromJson, NumbersAndStrings) {
    std::string node = NODE;
    // The lengths 5 and 10 passed to replace cover the old key and value together, so they have to
    // change along with NODE.
    node.replace(node.find(R"("x":1)"), 5, R"("x":0.1)");
    node.replace(node.find(R"("y":2)"), 5, R"("y":-2.5E+2)");
    // Too small for a float, so it becomes 0. The other direction is refused: 1e39 is out of
    // range.
    node.replace(node.find(R"("w":3)"), 5, R"("w":1e-50)");
    node.replace(node.find(R"("text":"t")"), 10, R"("text":"a\"\\\/\b\f\n\r\t\u00fc\ud83d\ude00Ü")");
    // -0 is spelt as an integer but still has to give a negative zero for a float field.
    const Doc d = read_ok(doc_with(node, "", R"(,"theme":18446744073709551615,"gap":-0)"));
    EXPECT_EQ(d.nodes[0].x, 0.1f);
    EXPECT_EQ(d.nodes[0].y, -250.0f);
    EXPECT_EQ(d.nodes[0].w, 0.0f);
    EXPECT_EQ(d.nodes[0].text, "a\"\\/\b\f\n\r\t\u00fc\U0001F600\u00dc");
    EXPECT_EQ(d.theme, 18446744073709551615u);
    // The sign bit is tested because -0 == 0 holds and a plain comparison would not notice a lost
    // sign.
    EXPECT_TRUE(std::signbit(d.gap));
}

TEST(DocFromJson, FloatsRoundOnceFromTheDecimalText) {
    // Halfway between two floats in decimal: rounding via double would land
    // on the other neighbour.
    std::string node = NODE;
    // 1 + 2^-24 is 1.000000059604644775390625, exactly between 1 and the next float. The final 1
    // lifts the value above the middle, so it rounds up. A double drops that digit, and the tie
    // would then go to the even neighbour, 1.
    node.replace(node.find(R"("x":1)"), 5, R"("x":1.00000005960464477539062500001)");
    const Doc d = read_ok(doc_with(node, ""));
    EXPECT_EQ(d.nodes[0].x, std::nextafter(1.0f, 2.0f));
}

TEST(DocFromJson, WhiteSpaceBetweenTokens) {
    // The four kinds of white space JSON allows, here before and after the document.
    const Doc d = read_ok(" \t\r\n" + doc_with(NODE, EDGE) + "\n\r\t ");
    EXPECT_EQ(d.nodes.size(), 1u);
}

TEST(DocFromJson, DeeplyNestedUnknownValueIsSkippedWithoutRecursion) {
    // With one call per level, a million levels would need far more stack than a thread normally
    // has.
    const std::size_t depth = 1'000'000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    const Doc d = read_ok(doc_with(NODE, "", R"(,"deep":)" + deep));
    EXPECT_EQ(d.nodes.size(), 1u);

    const std::string objects = [&] {
        // Builds {"a":{"a": and so on around a 1, since objects go through keys and colons that
        // the nested arrays do not touch.
        std::string s;
        for (std::size_t i = 0; i < depth; ++i) s += R"({"a":)";
        s += "1";
        s += std::string(depth, '}');
        return s;
    }();
    EXPECT_TRUE(doc_from_json(doc_with(NODE, "", R"(,"deep":)" + objects)).ok());

    // Leaves the million lists open, so the end of the text is met at full depth. The refusal
    // names the innermost open value, a list, and points one column past the end.
    const std::string unclosed_text = R"({"app":"x","version":1,"doc":{"deep":)" + std::string(depth, '[');
    const Result<Doc> unclosed = doc_from_json(unclosed_text);
    ASSERT_FALSE(unclosed.ok());
    EXPECT_EQ(unclosed.error(),
              "EOF while parsing a list at line 1 column " + std::to_string(unclosed_text.size() + 1));
}

// ---- reading: refusals ----

struct Refusal {
    // Has to be a single line with plain ASCII before the marked place, because the expected
    // column is computed from a byte offset while the reader counts characters.
    std::string text;
    std::string message;  // the error text without its position
    std::string at;       // the first occurrence of this marks the position
    bool last = false;    // the last occurrence instead
};

// Replaces the first occurrence, and `from` has to exist. For [1,2,3,4] that is the fill colour of
// the node.
std::string with(std::string base, const std::string& from, const std::string& to) {
    const std::size_t at = base.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return base.replace(at, from.size(), to);
}

// Returns void so that ASSERT can be used: a text that is accepted, or a mark that is not found,
// ends the list at once, since the comparison after it would make no sense.
void expect_refusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        const Result<Doc> doc = doc_from_json(c.text);
        ASSERT_FALSE(doc.ok()) << c.text;
        const std::size_t at = c.last ? c.text.rfind(c.at) : c.text.find(c.at);
        ASSERT_NE(at, std::string::npos) << c.at;
        // Columns count from 1: a mark at offset 0, as with the byte order mark, is column 1.
        EXPECT_EQ(doc.error(), c.message + " at line 1 column " + std::to_string(at + 1)) << c.text;
    }
}

TEST(DocFromJson, RefusesFaultsOfTheJsonText) {
    const std::string good = doc_with(NODE, EDGE);
    const std::string shape_names =
        "`Rect`, `Rounded`, `Ellipse`, `Circle`, `Diamond`, `Parallelogram`, `Terminator`, `Document`, "
        "`Cylinder`, `Hexagon`, `Triangle`, `Subprocess`, `ManualInput`, `Note`, `Cloud`, `Star`, `Arrow`, "
        "`Chevron`, `Person`, `Text`";
    (void)shape_names;
    // The mark shows where reading stopped making sense, which is not always the start of the
    // value. 01 is refused at the 1 and "tru" at the comma behind it, but a number out of range at
    // its first character and a lone surrogate at its backslash. Marks carry some following text
    // where a single character would be found too early.
    expect_refusals({
        {"\xEF\xBB\xBF" + good, "expected value", "\xEF"},
        {good + " @", "trailing characters", "@"},
        {good + "[]", "trailing characters", "[]"},
        {with(good, R"("x":1)", R"("x":+1)"), "expected value", "+1"},
        {with(good, R"("x":1)", R"("x":.5)"), "expected value", ".5"},
        {with(good, R"("x":1)", R"("x":01)"), "invalid number", "1,\"y\""},
        {with(good, R"("x":1)", R"("x":1.e)"), "invalid number", "e,"},
        {with(good, R"("x":1)", R"("x":1e39)"), "number out of range", "1e39"},
        {with(good, R"("x":1)", R"("x":-3.5e38)"), "number out of range", "-3.5e38"},
        {with(good, R"("x":1)",
              R"("x":1000000000000000000000000000000000000000)"),
         "number out of range", "1000000000000000000000000000000000000000"},
        {with(good, R"("x":1)", R"("x":1e400)"), "number out of range", "1e400"},
        {with(good, R"("text":"t")", "\"text\":\"a\tb\""), "control character (\\u0000-\\u001F) found while parsing a string", "\t"},
        {with(good, R"("text":"t")", R"("text":"a\qb")"), "invalid escape", "qb"},
        {with(good, R"("text":"t")", R"("text":"a\u12G4")"), "invalid escape", "G4"},
        {with(good, R"("text":"t")", R"("text":"a\ud800b")"), "lone leading surrogate in hex escape", "\\ud800"},
        {with(good, R"("text":"t")", R"("text":"a\ud800\u0041")"), "lone leading surrogate in hex escape", "\\ud800"},
        {with(good, R"("text":"t")", R"("text":"a\udc00")"), "lone trailing surrogate in hex escape", "\\udc00"},
        {with(good, R"("text":"t")", "\"text\":\"a\xff\""), "invalid UTF-8 in string", "\xff"},
        {with(good, R"("text":"t")", "\"text\":\"\xed\xa0\x80\""), "invalid UTF-8 in string", "\xed"},
        {with(good, R"("bold":true)", R"("bold":tru)"), "expected ident", ",\"dashed"},
        {with(good, R"("bold":true)", R"("bold":True)"), "expected value", "True"},
        {with(good, R"("x":1,)", R"("x":1 "y":2,)"), "expected `,` or `}`", "\"y\":2"},
        {with(good, R"("x":1)", R"("x" 1)"), "expected `:`", "1,\"y\""},
        {with(good, R"({"id":1)", R"({1:1)"), "key must be a string", "1:1"},
        {with(good, R"(,"style":{"color")", R"(,"style":{"color",)"), "expected `:`", ",:["},
        {with(good, R"([1,2,3,4])", R"([1,2,3,4,])"), "trailing comma", "]"},
        {with(good, R"("dashed":false})", R"("dashed":false,})"), "trailing comma", "}"},
        {with(good, R"([1,2,3,4])", R"([1 2,3,4])"), "expected `,` or `]`", "2,3,4]"},
    });
}

TEST(DocFromJson, RefusesTextThatEndsInsideAValue) {
    const std::string good = doc_with(NODE, EDGE);
    struct Cut {
        std::string prefix;
        std::string message;
    };
    // The message names what was open when the text ended: after a key or a comma it is the
    // object, after a colon the missing value. A lone minus or half of "true" counts as a value
    // that has not ended.
    const Cut cuts[] = {
        {"", "EOF while parsing a value"},
        {"  ", "EOF while parsing a value"},
        {R"({"app":"Corv)", "EOF while parsing a string"},
        {R"({"app")", "EOF while parsing an object"},
        {R"({"app":"x",)", "EOF while parsing an object"},
        {R"({"app":)", "EOF while parsing a value"},
        {R"({"app":"x","version":1,"doc":{"kind":"Free","nodes":[)", "EOF while parsing a list"},
        {R"({"app":"x","version":1,"doc":{"kind":"Free","nodes":[[1)", "EOF while parsing a list"},
        {R"({"app":"x","version":1,"doc":{"kind":"Free","nodes":[],"next_id":-)", "EOF while parsing a value"},
        {R"({"app":"x","version":1,"doc":{"kind":"Free","auto_layout":tr)", "EOF while parsing a value"},
    };
    for (const Cut& c : cuts) {
        const Result<Doc> doc = doc_from_json(c.prefix);
        ASSERT_FALSE(doc.ok()) << c.prefix;
        // The position is one past the last character, so even the empty text has a column, 1.
        EXPECT_EQ(doc.error(), c.message + " at line 1 column " + std::to_string(c.prefix.size() + 1))
            << c.prefix;
    }
}

TEST(DocFromJson, RefusesValuesThatDoNotFitTheRecords) {
    const std::string good = doc_with(NODE, EDGE);
    // Refused shape names are answered with this whole list in this order, so a new shape has to
    // be added here too.
    const std::string shape_names =
        "`Rect`, `Rounded`, `Ellipse`, `Circle`, `Diamond`, `Parallelogram`, `Terminator`, `Document`, "
        "`Cylinder`, `Hexagon`, `Triangle`, `Subprocess`, `ManualInput`, `Note`, `Cloud`, `Star`, `Arrow`, "
        "`Chevron`, `Person`, `Text`";
    const std::string style7 = "[[1,2,3,4],[5,6,7,8],[9,10,11,12],1.5,14,true,false]";
    expect_refusals({
        // missing keys, reported at the closing brace of their record
        {with(good, R"("kind":"Flow",)", ""), "missing field `kind`", "}}", true},
        {with(good, R"("id":1,)", ""), "missing field `id`", "}],\"edges\""},
        {with(good, R"(,"style":{"color")", R"(,"styl":{"color")"), "missing field `style`", "}],\"next_id\""},
        {with(good, R"(,"dashed":false})", "}"), "missing field `dashed`", "}}],\"edges\""},
        {R"({"app":"x","doc":{}})", "missing field `kind`", "}}"},
        // repeated keys, at the second one
        {with(good, R"("x":1,)", R"("x":1,"x":1,)"), "duplicate field `x`", "\"x\":1,\"y\""},
        {with(good, R"("app":"Corvanelle")", R"("app":"a","app":"b")"), "duplicate field `app`", "\"app\":\"b\""},
        // enumeration names
        {with(good, R"("Rect")", R"("rect")"), "unknown variant `rect`, expected one of " + shape_names, "\"rect\""},
        {with(good, R"("Rect")", R"({"RECT":null})"), "unknown variant `RECT`, expected one of " + shape_names, "\"RECT\""},
        {with(good, R"("Curved")", R"("Bent")"), "unknown variant `Bent`, expected one of `Straight`, `Orthogonal`, `Curved`", "\"Bent\""},
        {with(good, R"("Flow")", R"("Gantt")"),
         "unknown variant `Gantt`, expected one of `Free`, `Flow`, `Org`, `Timeline`, `Mind`, `Block`", "\"Gantt\""},
        {good.substr(0, good.size() - 2) + R"(,"dir":"Up"}})", "unknown variant `Up`, expected `Down` or `Right`", "\"Up\""},
        {with(good, R"("Rect")", R"({"Rect":1})"), "invalid type: integer `1`, expected unit", "1},\"x\""},
        {with(good, R"("Rect")", R"({"Rect":null,"Circle":null})"), "expected `}`", ",\"Circle\""},
        {with(good, R"("Rect")", "3"), "invalid type: integer `3`, expected enum Shape", "3,\"x\""},
        // array lengths
        {with(good, "[1,2,3,4]", "[1,2,3]"), "invalid length 3, expected tuple struct Rgba with 4 elements", "],\"stroke\""},
        {with(good, "[1,2,3,4]", "[1,2,3,4,5]"), "invalid length 5, expected fewer elements in array", "5]"},
        {with(good, NODE, R"([1,"Rect",1,2,3,4,"t"])"), "invalid length 7, expected struct Node with 9 elements", "]],"},
        {with(good, NODE, R"([1,"Rect",1,2,3,4,"t",)" + style7 + R"(,"Normal",0])"),
         "invalid length 10, expected fewer elements in array", "0]]"},
        {with(good, EDGE, R"([2,1,1,"l"])"), "invalid length 4, expected struct Edge with 5 elements", "]],\"next"},
        {with(good, EDGE, R"([2,1,1])"), "invalid length 3, expected struct Edge with 5 elements", "]],\"next"},
        {file_with(R"(["Free",[],[]])"), "invalid length 3, expected struct Doc with 8 elements", "]}"},
        {R"(["Corvanelle",1])", "invalid length 2, expected struct FileV1 with 3 elements", "]"},
        // wrong JSON types
        {R"("x")", "invalid type: string \"x\", expected struct FileV1", "\"x\""},
        {file_with("5"), "invalid type: integer `5`, expected struct Doc", "5}"},
        {with(good, NODE, R"("n")"), "invalid type: string \"n\", expected struct Node", "\"n\""},
        {with(good, EDGE, "true"), "invalid type: boolean `true`, expected struct Edge", "true]"},
        {with(good, "\"style\":" + STYLE, R"("style":null)"), "invalid type: null, expected struct Style", "null"},
        {with(good, "\"style\":" + EDGE_STYLE, R"("style":1.5)"), "invalid type: floating point `1.5`, expected struct EdgeStyle", "1.5}"},
        {with(good, "[1,2,3,4]", R"({"r":1,"g":2,"b":3,"a":4})"), "invalid type: map, expected tuple struct Rgba", "{\"r\""},
        {with(good, "\"nodes\":[", R"("nodes":{"a":[)"), "invalid type: map, expected a sequence", "{\"a\""},
        {with(good, R"("x":1)", R"("x":"1")"), "invalid type: string \"1\", expected f32", "\"1\""},
        {with(good, R"("x":1)", R"("x":null)"), "invalid type: null, expected f32", "null"},
        {with(good, R"("text":"t")", R"("text":7)"), "invalid type: integer `7`, expected a string", "7,"},
        {with(good, R"("bold":true)", R"("bold":1)"), "invalid type: integer `1`, expected a boolean", "1,\"dashed\""},
        {with(good, R"("bold":true)", R"("bold":[])"), "invalid type: sequence, expected a boolean", "[],\"dashed\""},
        {with(good, R"("app":"Corvanelle")", R"("app":1)"), "invalid type: integer `1`, expected a string", "1,"},
        // integers
        {with(good, R"("id":1)", R"("id":1.0)"), "invalid type: floating point `1.0`, expected u64", "1.0"},
        {with(good, R"("id":1)", R"("id":1e2)"), "invalid type: floating point `1e2`, expected u64", "1e2"},
        {with(good, R"("id":1)", R"("id":-1)"), "invalid value: integer `-1`, expected u64", "-1"},
        {with(good, R"("id":1)", R"("id":18446744073709551616)"),
         "invalid value: integer `18446744073709551616`, expected u64", "18446744073709551616"},
        {with(good, R"("version":1)", R"("version":4294967296)"),
         "invalid value: integer `4294967296`, expected u32", "4294967296"},
        {with(good, "[1,2,3,4]", "[1,256,3,4]"), "invalid value: integer `256`, expected u8", "256"},
        {with(good, "[1,2,3,4]", "[1,-2,3,4]"), "invalid value: integer `-2`, expected u8", "-2"},
        {with(good, "[1,2,3,4]", "[1,2.5,3,4]"), "invalid type: floating point `2.5`, expected u8", "2.5"},
        {with(good, R"("next_id":3)", R"("next_id":null)"), "invalid type: null, expected u64", "null"},
        {with(good, R"("id":1)", R"("id":01)"), "invalid number", "1,\"shape\""},
        {with(good, R"("id":1)", R"("id":0.5)"), "invalid type: floating point `0.5`, expected u64", "0.5"},
        {with(good, R"("id":1)", R"("id":0e1)"), "invalid type: floating point `0e1`, expected u64", "0e1"},
        {with(good, R"("id":1)", R"("id":99999999999999999999)"),
         "invalid value: integer `99999999999999999999`, expected u64", "99999999999999999999"},
        {with(good, R"("id":1)", R"("id":1234567890123456789E1)"),
         "invalid type: floating point `1234567890123456789E1`, expected u64", "1234567890123456789E1"},
        // a key spelt with an escape is the same key
        {with(good, R"("id":1)", R"("id":1,"\u0069d":2)"), "duplicate field `id`", "\"\\u0069d\""},
        {with(good, R"("id":1)", R"("i\u0064":1,"id":2)"), "duplicate field `id`", "\"id\":2"},
    });
}

TEST(DocFromJson, PositionsCountLinesAndCharacters) {
    const std::string text = "{\n  \"app\": \"\u00e4\u00f6\",\n  \"version\": -1\n}";
    const Result<Doc> doc = doc_from_json(text);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error(), "invalid value: integer `-1`, expected u32 at line 3 column 14");

    // The x is the 14th character but the 16th byte, as ä and ö take two bytes each; the column
    // counts characters.
    const Result<Doc> after_umlauts = doc_from_json("{\"app\": \"\u00e4\u00f6\" x");
    ASSERT_FALSE(after_umlauts.ok());
    EXPECT_EQ(after_umlauts.error(), "expected `,` or `}` at line 1 column 14");
}

TEST(DocFromJson, RelationsBetweenValuesAreNotChecked) {
    std::string node = NODE;
    node = with(node, R"("w":3)", R"("w":-3)");
    // The same node twice gives a repeated id and a negative width, the edge points to ids 40 and
    // 41, which no node has, and next_id stays 3. The reader checks types and ranges and leaves
    // such relations to the caller.
    const Doc d = read_ok(doc_with(node + "," + node, R"({"id":1,"from":40,"to":41,"style":)" + EDGE_STYLE + "}",
                                   R"(,"theme":99)"));
    EXPECT_EQ(d.nodes.size(), 2u);
    EXPECT_EQ(d.next_id, 3u);
    EXPECT_EQ(d.theme, 99u);
}

// ---- round trip ----

float random_float(std::mt19937_64& rng) {
    // Mixes plain values with awkward ones: whole numbers up to 2000, numbers with two decimals up
    // to 1000, arbitrary bit patterns, scaled powers of two, both zeros and an even spread.
    switch (rng() % 6) {
    case 0: return static_cast<float>(static_cast<int>(rng() % 4001) - 2000);
    case 1: return static_cast<float>(static_cast<int>(rng() % 200001) - 100000) / 100.0f;
    case 2: {
        // any finite bit pattern
        for (;;) {
            const auto bits = static_cast<std::uint32_t>(rng());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            if (std::isfinite(f)) return f;
        }
    }
    // Exponents run from -140 to 59, which reaches below 2^-126 into the subnormal floats and
    // stays far from overflow at the top.
    case 3: return std::ldexp(static_cast<float>(rng() % 1000) + 1.0f, static_cast<int>(rng() % 200) - 140);
    case 4: return (rng() % 2 ? -1.0f : 1.0f) * 0.0f;
    // The standard leaves the method of this distribution to the library, so the same seed can
    // give other documents on another platform.
    default: return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
    }
}

std::string random_text(std::mt19937_64& rng) {
    // Pieces of one to four bytes, with characters that need escapes and others that look like
    // JSON structure. They are all valid UTF-8; an invalid one would be replaced on writing and
    // the comparison would fail.
    static const std::string pieces[] = {"a", "Z", " ", "\n", "\t", "\"", "\\", "/", "\x01", "\x1f",
                                         "\u00e4", "\u00df", "\u20ac", "\U0001F600", "\xEF\xBF\xBD", "{", "]"};
    std::string s;
    const std::size_t n = rng() % 12;
    for (std::size_t i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
    return s;
}

Rgba random_rgba(std::mt19937_64& rng) {
    // One draw supplies four channels, the lowest byte first.
    const auto v = rng();
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

Doc random_doc(std::mt19937_64& rng) {
    Doc d;
    // The bound comes from the table of names, so a new name is drawn without a change here.
    d.kind = static_cast<DiagramKind>(rng() % KIND_NAMES.size());
    // Up to seven of each; 0 is possible, so empty lists are written and read as well.
    const std::size_t nodes = rng() % 8, edges = rng() % 8;
    for (std::size_t i = 0; i < nodes; ++i) {
        Node n;
        // Two thirds of the ids are below 100 and may repeat, the rest use the full 64 bits.
        n.id = rng() % 3 ? rng() % 100 : rng();
        n.shape = static_cast<Shape>(rng() % SHAPE_COUNT);
        n.x = random_float(rng);
        n.y = random_float(rng);
        n.w = random_float(rng);
        n.h = random_float(rng);
        n.text = random_text(rng);
        n.style.fill = random_rgba(rng);
        n.style.stroke = random_rgba(rng);
        n.style.text = random_rgba(rng);
        n.style.stroke_width = random_float(rng);
        n.style.font_size = random_float(rng);
        n.style.bold = rng() % 2;
        n.style.dashed = rng() % 2;
        n.style.shadow = rng() % 2;
        n.role = static_cast<Role>(rng() % ROLE_NAMES.size());
        d.nodes.push_back(n);
    }
    for (std::size_t i = 0; i < edges; ++i) {
        Edge e;
        e.id = rng();
        // The ends are drawn without regard to the nodes, so many edges point to ids that do not
        // exist. Reading does not check them.
        e.from = rng() % 100;
        e.to = rng() % 100;
        e.label = random_text(rng);
        e.style.color = random_rgba(rng);
        e.style.width = random_float(rng);
        e.style.dashed = rng() % 2;
        e.style.arrow_end = rng() % 2;
        e.style.arrow_start = rng() % 2;
        e.style.routing = static_cast<Routing>(rng() % ROUTING_NAMES.size());
        e.style.font_size = random_float(rng);
        d.edges.push_back(e);
    }
    d.next_id = rng();
    d.theme = rng() % 10;
    d.dir = static_cast<Dir>(rng() % 2);
    d.auto_layout = rng() % 2;
    d.gap = random_float(rng);
    return d;
}

// Floats must come back bit for bit (doc_eq alone would let -0 pass for 0).
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DocJsonRoundTrip, GeneratedDocuments) {
    // A fixed seed, so that a failing round fails again in the next run.
    std::mt19937_64 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        const Doc d = random_doc(rng);
        const std::string text = doc_to_json(d);
        const Result<Doc> back = doc_from_json(text);
        // Stops at the first refusal, because the lines below take the value out of the result.
        ASSERT_TRUE(back.ok()) << back.error() << "\n" << text;
        ASSERT_TRUE(doc_eq(*back, d)) << text;
        ASSERT_TRUE(same_bits(back->gap, d.gap));
        for (std::size_t i = 0; i < d.nodes.size(); ++i) {
            // A sample of the float fields, one directly in the node and one in its style.
            ASSERT_TRUE(same_bits(back->nodes[i].x, d.nodes[i].x)) << text;
            ASSERT_TRUE(same_bits(back->nodes[i].style.font_size, d.nodes[i].style.font_size)) << text;
        }
        // Saving twice writes the same text.
        ASSERT_EQ(doc_to_json(*back), text);
    }
}

}  // namespace
}  // namespace corv
