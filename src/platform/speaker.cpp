// The speaker: a square wave queued to an audio device opened at the first tone. Where no
// device can be opened the tone is silent; queueing never waits for the sound to play.
#include "platform/speaker.h"

#include <SDL.h>

#include <vector>

#include "platform/fault_trap.h"

namespace platform {
namespace {

constexpr int SampleRate = 22050;
constexpr Sint16 Amplitude = 6000;

struct Speaker {
    bool opened = false;  // the device was tried
    bool silent = false;
    SDL_AudioDeviceID device = 0;
    int count = 0;
};

Speaker& TheSpeaker() {
    static Speaker speaker;
    return speaker;
}

void OpenDevice(Speaker& s) {
    s.opened = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the exit routine owns SIGINT
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

void Tone(int frequencyHz, int durationMs) {
    Speaker& s = TheSpeaker();
    ++s.count;
    if (frequencyHz <= 0 || durationMs <= 0 || s.silent) return;
    MaskedFaults masked;
    if (!s.opened) OpenDevice(s);
    if (s.device == 0) return;
    // A burst of refusals must not pile up seconds of sound.
    if (SDL_GetQueuedAudioSize(s.device) > SampleRate * sizeof(Sint16) / 2) return;
    int samples = SampleRate * durationMs / 1000;
    int halfPeriod = SampleRate / (2 * frequencyHz);
    if (halfPeriod < 1) halfPeriod = 1;
    std::vector<Sint16> wave(samples);
    for (int i = 0; i < samples; ++i) wave[i] = (i / halfPeriod) % 2 == 0 ? Amplitude : -Amplitude;
    SDL_QueueAudio(s.device, wave.data(), static_cast<Uint32>(wave.size() * sizeof(Sint16)));
    SDL_PauseAudioDevice(s.device, 0);
}

int ToneCount() {
    return TheSpeaker().count;
}

void SetSpeakerSilent(bool silent) {
    TheSpeaker().silent = silent;
}

}  // namespace platform
