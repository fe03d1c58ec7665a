// The speaker: a short tone, silent where no audio device exists.
#pragma once

namespace platform {

void Tone(int frequencyHz, int durationMs);
int ToneCount();  // tones sounded so far (tests read it)

}  // namespace platform
