/*
 * Feeds raw input into a queue and checks what each frame then shows of it. Events that would hide
 * one another within a frame, such as a press and its release, are spread over later frames, so a
 * test queues its events first and then steps with BeginFrame, reading after each step.
 */
#include "engine/input/input.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;

class Inputs : public testing::Test {
protected:
    Inputs() { InputQueue::Reset(); }

    /// What `read` gives in each of the next frames.
    template <class Read>
    static auto NextFrames(int count, Read read) {
        std::vector<decltype(read())> seen;
        for (int i = 0; i < count; ++i) {
            InputQueue::BeginFrame();
            seen.push_back(read());
        }
        return seen;
    }

    static std::string FirstTouch() {
        if (Input::touchCount() == 0) return "none";
        static constexpr const char* Phases[] = {"began", "moved", "rests", "ended", "cancelled"};
        const Touch& touch = Input::GetTouch(0);
        return Phases[static_cast<int>(touch.phase)] + (" " + std::to_string(static_cast<int>(touch.position.x)));
    }
};

TEST_F(Inputs, AGestureQuickerThanAFrameKeepsEachOfItsSteps) {
    InputQueue::MoveMouse({10, 0});
    InputQueue::SetMouseButton(0, true);
    InputQueue::MoveMouse({20, 0});
    InputQueue::MoveMouse({30, 0});
    InputQueue::SetMouseButton(0, false);
    InputQueue::MoveMouse({40, 0});
    InputQueue::SetMouseButton(0, true);
    // The first move and the press share a frame, the moves to 20 and 30 merge, and the move to 40
    // waits to join the second press.
    EXPECT_THAT(NextFrames(5, &FirstTouch), ElementsAre("began 10", "moved 30", "ended 30", "began 40", "rests 40"));
}

TEST_F(Inputs, TheFirstFingerIsTheMouseAndOthersNeedMultiTouch) {
    Input::SetMultiTouchEnabled(false);
    InputQueue::PushTouch(4, TouchPhase::Began, {5, 6});
    InputQueue::PushTouch(9, TouchPhase::Began, {70, 80});
    InputQueue::PushTouch(9, TouchPhase::Ended, {70, 80});
    InputQueue::BeginFrame();
    // Finger 4 came first and stands for the mouse; finger 9 is dropped while multi-touch is off.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{5, 6}));
}

TEST_F(Inputs, LosingTheFocusCancelsTheTouchAndLetsGoOfKeys) {
    InputQueue::SetMouseButton(0, true);
    InputQueue::SetKey(Key::Shift, true);
    InputQueue::ReleaseAll();
    // The press and its loss fell in one frame, yet the touch still begins before it is cancelled.
    EXPECT_THAT(NextFrames(3, &FirstTouch), ElementsAre("began 0", "cancelled 0", "none"));
    EXPECT_FALSE(Input::GetKey(Key::Shift));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(Inputs, TypingAndEditingKeysKeepTheirOrder) {
    InputQueue::Type("a\t");
    InputQueue::Type("é");
    InputQueue::SetKey(Key::Backspace, true);
    InputQueue::SetKey(Key::Backspace, true);
    InputQueue::Type("c");
    const auto edit = [] { return Input::inputString() + (Input::GetKeyRepeat(Key::Backspace) ? "<" : ""); };
    // The tab is left out of the text, and each Backspace takes a frame of its own, so "c" does
    // not overtake them.
    EXPECT_THAT(NextFrames(5, edit), ElementsAre("aé", "<", "<", "c", ""));
}

TEST_F(Inputs, AQuickShortcutStillHasItsModifierHeld) {
    InputQueue::SetKey(Key::Control, true);
    InputQueue::BeginFrame();
    InputQueue::SetKey(Key::V, true);
    InputQueue::SetKey(Key::Control, false);
    // The release of Control waits for the frame after the one that shows V going down.
    EXPECT_THAT(NextFrames(2, [] { return Input::GetKey(Key::Control) && Input::GetKeyDown(Key::V); }),
                ElementsAre(true, false));
}

}  // namespace
}  // namespace Engine
