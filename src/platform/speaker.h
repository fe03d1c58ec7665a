// The speaker: a short tone, silent where no audio device exists.
#pragma once

namespace platform {

void Tone(int frequencyHz, int durationMs);
// Without a window nobody is there to hear: tones are counted but no audio device is opened
// (which on a machine without sound would also fill the standard error with its complaints).
void SetSpeakerSilent(bool silent);
int ToneCount();  // tones sounded so far (tests read it)

}  // namespace platform
