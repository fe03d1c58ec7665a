// The mouse and keyboard services over a scripted queue: one pointer change per poll,
// keys buffered behind the clicks before them, peeking without removing.
#include <gtest/gtest.h>

#include "platform/input.h"

namespace platform {
namespace {

// Checks how mouse reads, key reads and shift state draw on one ordered event queue. Tests push
// events into a scripted source, and the services take them from its front: a mouse read applies
// one pointer change, while a keyboard poll normally stops at such a change, so clicks and keys
// keep their order. The services keep their state outside the fixture, which is why it is reset
// before and after each test, with the source installed ahead of MouseReset.
struct Pointer {
    int x, y, buttons;
    bool operator==(const Pointer&) const = default;
};

// Each call can use up a pointer change, so a test calls it exactly once per step it expects.
Pointer Read() {
    Pointer p{};
    MouseRead(p.x, p.y, p.buttons);
    return p;
}

class InputServices : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetInputServices();
        SetInputSource(&script);
        ASSERT_TRUE(MouseReset());
    }
    void TearDown() override {
        // The services hold a pointer to the fixture's script, so it is detached before the
        // fixture is destroyed.
        SetInputSource(nullptr);
        ResetInputServices();
    }
    ScriptInput script;
};

TEST_F(InputServices, ResetCentresThePointer) {
    // The centre is rounded down: in 0..639 by 0..479 it is 639 / 2 = 319 and 479 / 2 = 239.
    EXPECT_EQ(Read(), (Pointer{319, 239, 0}));
}

TEST_F(InputServices, EveryMouseReadSeesOneChange) {
    for (auto e :
         {PointerMoveEvent(319, 239), PointerMoveEvent(10, 20), PointerMoveEvent(30, 40),
          ButtonsEvent(LeftButton), ButtonsEvent(0), ButtonsEvent(RightButton | LeftButton)})
        script.Push(e);
    // The first move goes nowhere and is no change.
    EXPECT_EQ(Read(), (Pointer{10, 20, 0}));
    EXPECT_EQ(Read(), (Pointer{30, 40, 0}));
    EXPECT_EQ(Read(), (Pointer{30, 40, LeftButton}));
    EXPECT_EQ(Read(), (Pointer{30, 40, 0}));
    EXPECT_EQ(Read(), (Pointer{30, 40, LeftButton | RightButton}));
    // The queue is empty by now, so the read repeats the last state.
    EXPECT_EQ(Read(), (Pointer{30, 40, LeftButton | RightButton}));
}

TEST_F(InputServices, KeysStayBehindTheClickBeforeThem) {
    script.Push(KeyPressEvent({30, 'a'}));
    script.Push(ButtonsEvent(LeftButton));
    script.Push(KeyPressEvent({48, 'b'}));
    ASSERT_TRUE(ConsoleKeyWaiting());
    EXPECT_EQ(KeyRead().character, 'a');
    EXPECT_FALSE(ConsoleKeyWaiting()) << "the b must wait until the press has been read";
    // Reading the press clears the way for the b.
    EXPECT_EQ(Read().buttons, LeftButton);
    ASSERT_TRUE(ConsoleKeyWaiting());
    Key key = KeyRead();
    EXPECT_EQ(key.scan, 48);
    EXPECT_EQ(key.character, 'b');
}

TEST_F(InputServices, KeyboardPollsDoNotSwallowAPressAndRelease) {
    script.Push(ButtonsEvent(LeftButton));
    script.Push(ButtonsEvent(0));
    EXPECT_FALSE(ConsoleKeyWaiting());
    Key key;
    EXPECT_FALSE(KeyPeek(key));
    // Had the two polls applied the queued changes, press and release would have merged and this
    // read would show no button.
    EXPECT_EQ(Read().buttons, LeftButton);
    EXPECT_FALSE(ConsoleKeyWaiting());
    EXPECT_EQ(Read().buttons, 0);
}

TEST_F(InputServices, AProgramPollingOnlyTheKeyboardStillGetsItsKeys) {
    script.Push(PointerMoveEvent(50, 60));
    script.Push(ButtonsEvent(LeftButton));
    script.Push(ButtonsEvent(0));
    script.Push(KeyPressEvent({1, 27}));
    bool seen = false;
    // Nobody reads the mouse here, so repeated polls must at some point apply the three pointer
    // changes themselves. That patience has to outlast the few polls of the previous test, or a
    // click would be lost there.
    for (int poll = 0; poll < 100 && !seen; ++poll) seen = ConsoleKeyWaiting();
    ASSERT_TRUE(seen) << "the Escape stays behind pointer changes nobody reads";
    EXPECT_EQ(KeyRead().character, 27);
    EXPECT_EQ(Read(), (Pointer{50, 60, 0})) << "the pointer changes were applied meanwhile";
}

TEST_F(InputServices, PeekLeavesTheKeyInTheBuffer) {
    script.Push(KeyPressEvent({72, 0}));
    script.Push(KeyPressEvent({28, 13}));
    Key key;
    ASSERT_TRUE(KeyPeek(key));
    EXPECT_EQ(key.scan, 72);
    ASSERT_TRUE(KeyPeek(key));
    EXPECT_EQ(key.scan, 72);
    EXPECT_EQ(KeyRead().scan, 72);
    ASSERT_TRUE(KeyPeek(key));
    EXPECT_EQ(key.scan, 28);
    EXPECT_EQ(key.character, 13);
    EXPECT_EQ(KeyRead().character, 13);
    // On an empty buffer a peek returns false at once, whereas KeyRead waits.
    EXPECT_FALSE(KeyPeek(key));
}

TEST_F(InputServices, ShiftStateFollowsTheQueueInOrder) {
    script.Push(ShiftEvent(LeftShift));
    script.Push(KeyPressEvent({30, 'A'}));
    script.Push(ShiftEvent(CapsLock));
    // Each shift event carries the whole state and replaces the one before, so LeftShift is gone.
    // The key between them is passed over without blocking.
    EXPECT_EQ(KeyShiftState(), CapsLock) << "both shift events come before any pointer change";
    script.Push(ButtonsEvent(LeftButton));
    script.Push(ShiftEvent(0));
    EXPECT_EQ(KeyShiftState(), CapsLock) << "the release of Caps waits behind the press";
    EXPECT_EQ(Read().buttons, LeftButton);
    EXPECT_EQ(KeyShiftState(), 0);
}

TEST_F(InputServices, KeyReadWaitsThroughTheStarvedCallback) {
    int starvedCalls = 0;
    // Called when the source has run dry. The first call adds nothing, so KeyRead must ask again;
    // the second supplies the key, and no third call may follow.
    script.starved = [&] {
        ++starvedCalls;
        if (starvedCalls == 2) script.Push(KeyPressEvent({19, 'r'}));
    };
    EXPECT_EQ(KeyRead().character, 'r');
    EXPECT_EQ(starvedCalls, 2);
}

TEST_F(InputServices, KeyReadAppliesPointerChangesAheadOfTheKey) {
    script.Push(PointerMoveEvent(5, 6));
    script.Push(ButtonsEvent(RightButton));
    script.Push(KeyPressEvent({57, ' '}));
    EXPECT_EQ(KeyRead().scan, 57);
    // KeyRead applied both changes on its way to the key, so one read shows their combined result.
    EXPECT_EQ(Read(), (Pointer{5, 6, RightButton}));
}

TEST_F(InputServices, RangesClampThePointer) {
    MouseSetRangeX(100, 200);
    MouseSetRangeY(50, 60);
    // Setting a range moves the pointer at once: 319 becomes 200 and 239 becomes 60.
    EXPECT_EQ(Read(), (Pointer{200, 60, 0}));
    script.Push(PointerMoveEvent(0, 1000));
    EXPECT_EQ(Read(), (Pointer{100, 60, 0}));
    // Direct positioning is clamped as well: y 0 becomes 50.
    MouseSetPosition(150, 0);
    EXPECT_EQ(Read(), (Pointer{150, 50, 0}));
}

TEST_F(InputServices, WithoutAMouseOnlyKeysArrive) {
    SetMouseAbsent(true);
    EXPECT_FALSE(MouseReset());
    script.Push(PointerMoveEvent(1, 2));
    script.Push(ButtonsEvent(LeftButton));
    script.Push(KeyPressEvent({1, 27}));
    ASSERT_TRUE(ConsoleKeyWaiting()) << "pointer events of an absent mouse do not hold keys back";
    EXPECT_EQ(KeyRead().character, 27);
    // The move and the press were dropped, not merely postponed.
    EXPECT_EQ(Read(), (Pointer{319, 239, 0}));
}

}  // namespace
}  // namespace platform
