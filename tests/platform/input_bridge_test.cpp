#include "platform/input_bridge.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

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
    const std::vector<RawEvent> events = {raw::MouseButton{0, GLFW_PRESS, 0}, raw::MouseButton{0, GLFW_RELEASE, 0},
                                          raw::Scroll{0, 1}, key(GLFW_KEY_ENTER, GLFW_REPEAT)};
    const BridgedEvents out = bridge_events(events);
    EXPECT_EQ(out.now.size(), 4u);
    EXPECT_TRUE(out.next_frame.empty());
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
