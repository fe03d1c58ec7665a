// The speaker never fails or waits, with or without an audio device.
#include "platform/speaker.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Speaker, TonesAreCountedAndNeverBlock) {
    int before = ToneCount();
    for (int i = 0; i < 200; ++i) Tone(1000, 10);  // far more sound than may be queued
    Tone(0, 10);
    Tone(1000, 0);
    EXPECT_EQ(ToneCount(), before + 202);
}

TEST(Speaker, ASilentSpeakerStillCountsItsTones) {
    SetSpeakerSilent(true);
    const int before = ToneCount();
    Tone(1000, 10);
    SetSpeakerSilent(false);
    EXPECT_EQ(ToneCount(), before + 1);
}

}  // namespace
}  // namespace platform
