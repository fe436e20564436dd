#include "platform/input_bridge.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_layout.h"

namespace corv {
namespace {

raw::Key key(int k, int action) { return raw::Key{k, k, 0, action, 0}; }

int key_of(const RawEvent& e) { return std::get<raw::Key>(e).key; }

TEST(InputBridge, AReleaseInThePressFrameWaitsForTheNextFrame) {
    const std::vector<RawEvent> events = {key(GLFW_KEY_B, GLFW_RELEASE), key(GLFW_KEY_A, GLFW_PRESS), raw::Text{'a'},
                                          key(GLFW_KEY_A, GLFW_RELEASE)};
    const BridgedEvents out = bridge_events(events);
    ASSERT_EQ(out.now.size(), 3u);
    EXPECT_EQ(key_of(out.now[0]), GLFW_KEY_B);  // its press came earlier
    EXPECT_EQ(key_of(out.now[1]), GLFW_KEY_A);
    EXPECT_TRUE(std::holds_alternative<raw::Text>(out.now[2]));
    ASSERT_EQ(out.next_frame.size(), 1u);
    EXPECT_EQ(key_of(out.next_frame[0]), GLFW_KEY_A);
    EXPECT_EQ(std::get<raw::Key>(out.next_frame[0]).action, GLFW_RELEASE);
    // Next frame the release passes.
    EXPECT_EQ(bridge_events(out.next_frame).now.size(), 1u);
}

// Shift went down in an earlier frame; Enter is pressed and released, then
// Shift, all in this one: Shift must still be down while Enter is, whichever
// key is let go first.
TEST(InputBridge, KeysAfterAWaitingReleaseKeepTheirOrder) {
    for (const int first_up : {GLFW_KEY_ENTER, GLFW_KEY_LEFT_SHIFT}) {
        const int second_up = first_up == GLFW_KEY_ENTER ? GLFW_KEY_LEFT_SHIFT : GLFW_KEY_ENTER;
        const std::vector<RawEvent> events = {key(GLFW_KEY_ENTER, GLFW_PRESS), raw::MouseButton{0, GLFW_PRESS, 0},
                                              key(first_up, GLFW_RELEASE), key(second_up, GLFW_RELEASE),
                                              key(GLFW_KEY_A, GLFW_PRESS)};
        const BridgedEvents out = bridge_events(events);
        ASSERT_EQ(out.now.size(), 2u);
        EXPECT_EQ(key_of(out.now[0]), GLFW_KEY_ENTER);
        EXPECT_TRUE(std::holds_alternative<raw::MouseButton>(out.now[1]));
        ASSERT_EQ(out.next_frame.size(), 3u);
        EXPECT_EQ(key_of(out.next_frame[0]), first_up);
        EXPECT_EQ(key_of(out.next_frame[1]), second_up);
        EXPECT_EQ(key_of(out.next_frame[2]), GLFW_KEY_A);
        EXPECT_EQ(bridge_events(out.next_frame).now.size(), 3u);
    }
}

TEST(InputBridge, OtherEventsPassInOrder) {
    const std::vector<RawEvent> events = {raw::MouseButton{0, GLFW_PRESS, 0}, raw::MouseButton{1, GLFW_RELEASE, 0},
                                          raw::Scroll{0, 1}, key(GLFW_KEY_ENTER, GLFW_REPEAT)};
    const BridgedEvents out = bridge_events(events);
    EXPECT_EQ(out.now.size(), 4u);
    EXPECT_TRUE(out.next_frame.empty());
}

// The events the toolkit gets frame by frame, each as a short label.
std::vector<std::vector<std::string>> frames_of(std::vector<RawEvent> events) {
    const auto label = [](const RawEvent& e) -> std::string {
        const auto change = [](int action) { return action == GLFW_PRESS ? "+" : action == GLFW_RELEASE ? "-" : "~"; };
        if (const auto* k = std::get_if<raw::Key>(&e)) {
            const std::string name = k->key == GLFW_KEY_ENTER        ? "Enter"
                                     : k->key == GLFW_KEY_LEFT_SHIFT ? "Shift"
                                                                     : std::string(1, static_cast<char>(k->key));
            return name + change(k->action);
        }
        if (const auto* b = std::get_if<raw::MouseButton>(&e))
            return "m" + std::string(1, static_cast<char>('0' + b->button)) + change(b->action);
        if (std::holds_alternative<raw::Text>(e)) return "text";
        return std::holds_alternative<raw::Scroll>(e) ? "scroll" : "other";
    };
    std::vector<std::vector<std::string>> frames;
    while (!events.empty() && frames.size() < 10) {
        const BridgedEvents out = bridge_events(events);
        std::vector<std::string> frame;
        for (const RawEvent& e : out.now) frame.push_back(label(e));
        frames.push_back(frame);
        events = out.next_frame;
    }
    return frames;
}

// Both clicks of a double click within one slow frame: each change of the
// button gets a frame of its own, in order, the other button unhindered.
TEST(InputBridge, AMouseButtonChangesOncePerFrame) {
    const std::vector<RawEvent> events = {raw::MouseButton{0, GLFW_PRESS, 0},   raw::MouseButton{0, GLFW_RELEASE, 0},
                                          raw::MouseButton{1, GLFW_PRESS, 0},   raw::MouseButton{0, GLFW_PRESS, 0},
                                          raw::MouseButton{0, GLFW_RELEASE, 0}, raw::Scroll{0, 1}};
    const std::vector<std::vector<std::string>> expected = {{"m0+", "m1+", "scroll"}, {"m0-"}, {"m0+"}, {"m0-"}};
    EXPECT_EQ(frames_of(events), expected);
}

// Keys and clicks in one slow frame: the keys keep their order with the
// clicks that wait, and a waiting key does not hold up a button.
TEST(InputBridge, KeysAndButtonsWaitTogether) {
    struct Case {
        const char* what;
        std::vector<RawEvent> events;
        std::vector<std::vector<std::string>> frames;
    };
    const std::vector<Case> cases = {
        {"Shift, down since an earlier frame, is let go after a double click",
         {raw::MouseButton{0, GLFW_PRESS, 0}, raw::MouseButton{0, GLFW_RELEASE, 0}, raw::MouseButton{0, GLFW_PRESS, 0},
          raw::MouseButton{0, GLFW_RELEASE, 0}, key(GLFW_KEY_LEFT_SHIFT, GLFW_RELEASE)},
         {{"m0+"}, {"m0-"}, {"m0+"}, {"m0-", "Shift-"}}},
        {"Enter typed during a click",
         {key(GLFW_KEY_ENTER, GLFW_PRESS), raw::MouseButton{0, GLFW_PRESS, 0}, key(GLFW_KEY_ENTER, GLFW_RELEASE),
          raw::MouseButton{0, GLFW_RELEASE, 0}, key(GLFW_KEY_A, GLFW_PRESS)},
         {{"Enter+", "m0+"}, {"Enter-", "m0-", "A+"}}},
        {"a key typed, then the other button and a character",
         {key(GLFW_KEY_A, GLFW_PRESS), key(GLFW_KEY_A, GLFW_RELEASE), raw::MouseButton{1, GLFW_PRESS, 0},
          raw::Text{'a'}},
         {{"A+", "m1+", "text"}, {"A-"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(frames_of(c.events), c.frames) << c.what;
}

TEST(KeyLayout, PrintableKeysAreNamedByTheirCharacter) {
    // The German keyboard's Z sits where a US keyboard has Y.
    EXPECT_EQ(key_for_name("z", GLFW_KEY_Y), GLFW_KEY_Z);
    EXPECT_EQ(key_for_name("y", GLFW_KEY_Z), GLFW_KEY_Y);
    EXPECT_EQ(key_for_name("Q", GLFW_KEY_A), GLFW_KEY_Q);
    EXPECT_EQ(key_for_name("0", GLFW_KEY_0), GLFW_KEY_0);
    EXPECT_EQ(key_for_name("-", GLFW_KEY_SLASH), GLFW_KEY_MINUS);
    EXPECT_EQ(key_for_name("+", GLFW_KEY_RIGHT_BRACKET), GLFW_KEY_KP_ADD);
    // Keys without a one-character name keep their position.
    EXPECT_EQ(key_for_name("\xc3\xbc", GLFW_KEY_LEFT_BRACKET), GLFW_KEY_LEFT_BRACKET);  // ü
    EXPECT_EQ(key_for_name(nullptr, GLFW_KEY_F2), GLFW_KEY_F2);
    EXPECT_EQ(key_for_name("", GLFW_KEY_TAB), GLFW_KEY_TAB);
}

}  // namespace
}  // namespace corv
