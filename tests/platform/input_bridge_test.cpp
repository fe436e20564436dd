#include "platform/input_bridge.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "platform/key_layout.h"

namespace corv {
namespace {

raw::Key key(int k, int action) { return raw::Key{k, k, 0, action, 0}; }

int key_of(const RawEvent& e) { return std::get<raw::Key>(e).key; }

TEST(InputBridge, AReleaseInThePressFrameWaitsForTheNextFrame) {
    const std::vector<RawEvent> events = {key(GLFW_KEY_A, GLFW_PRESS), raw::Text{'a'}, key(GLFW_KEY_A, GLFW_RELEASE),
                                          key(GLFW_KEY_B, GLFW_RELEASE)};
    const BridgedEvents out = bridge_events(events);
    ASSERT_EQ(out.now.size(), 3u);
    EXPECT_EQ(key_of(out.now[0]), GLFW_KEY_A);
    EXPECT_TRUE(std::holds_alternative<raw::Text>(out.now[1]));
    EXPECT_EQ(key_of(out.now[2]), GLFW_KEY_B);  // its press came earlier
    ASSERT_EQ(out.next_frame.size(), 1u);
    EXPECT_EQ(key_of(out.next_frame[0]), GLFW_KEY_A);
    EXPECT_EQ(std::get<raw::Key>(out.next_frame[0]).action, GLFW_RELEASE);
    // Next frame the release passes.
    EXPECT_EQ(bridge_events(out.next_frame).now.size(), 1u);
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
