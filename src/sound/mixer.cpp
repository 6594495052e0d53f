// The card's interrupt handler and the calls that change what it plays.
#include <cstring>

#include "platform/machine.h"
#include "sound/sound.h"
#include "sound/sound_ports.h"

SoundEngineState soundEngine;

namespace {

void restartBackground(Voice& v) {
  v.position = soundEngine.loop.data;
  v.remaining = soundEngine.loop.length;
}

void removeVoice(int j) {
  SoundEngineState& e = soundEngine;
  for (int k = j; k + 1 < e.voiceCount; ++k) e.voices[k] = e.voices[k + 1];
  e.voices[--e.voiceCount] = Voice{};
}

uint8_t mixOneSample() {
  SoundEngineState& e = soundEngine;
  int acc = 128;
  for (int j = 0; j < e.voiceCount; ++j) {
    Voice& v = e.voices[j];
    if (v.remaining == 0) {
      // Only an empty sample gets here. The background has run out at
      // once and goes on with the loop sample (quiet while that is empty
      // too); an empty one-shot goes.
      if (j > 0) {
        removeVoice(j);
        continue;
      }
      restartBackground(v);
      if (v.remaining == 0) continue;
    }
    acc += *v.position++;
    if (--v.remaining == 0) {
      if (j == 0) {
        restartBackground(v);
      } else {
        // The voice that moves into place j waits for the next sample.
        removeVoice(j);
      }
    }
  }
  return uint8_t(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

}  // namespace

int volumeTableValue(int step) {
  if (step == 17) return -1;
  return step <= 16 ? 8 * step : 8 * (step - 1);
}

void applyVolumeStep(int step) {
  const int value = volumeTableValue(step);
  if (value < 0) return;
  // Both master registers, right then left: the card's mono output goes
  // to both speakers.
  const uint16_t base = blasterSettings.basePort;
  platform::outp(uint16_t(base + kMixerIndexPort), 0x31);
  platform::outp(uint16_t(base + kMixerDataPort), uint8_t(value));
  platform::outp(uint16_t(base + kMixerIndexPort), 0x30);
  platform::outp(uint16_t(base + kMixerDataPort), uint8_t(value));
}

void mixSoundBlock(uint8_t* out) {
  for (int i = 0; i < kSoundBlockLength; ++i) out[i] = mixOneSample();
}

void advanceFade() {
  SoundEngineState& e = soundEngine;
  if (!e.fadingOut) return;
  if (e.volumeStep > 0) {
    applyVolumeStep(--e.volumeStep);
    return;
  }
  e.voices[0].position = e.pendingFirst.data;
  e.voices[0].remaining = e.pendingFirst.length;
  if (e.voiceCount == 0) e.voiceCount = 1;
  e.loop = e.pendingLoop;
  e.volumeStep = kFullVolumeStep;
  e.fadingOut = 0;
  applyVolumeStep(e.volumeStep);
}

void soundInterruptHandler() {
  const BlasterSettings& s = blasterSettings;
  if (uint8_t* out = platform::linearPointer(soundEngine.bufferAddress, kSoundBlockLength))
    mixSoundBlock(out);
  advanceFade();
  if (s.interruptLine > 8) platform::outp(0xA0, 0x20);
  platform::inp(uint16_t(s.basePort + kReadStatusPort));
  platform::outp(0x20, 0x20);
}

void StartLoop(const SoundSample& sample) {
  platform::InterruptsOff off;
  SoundEngineState& e = soundEngine;
  e.voices[0].position = sample.data;
  e.voices[0].remaining = sample.length;
  if (e.voiceCount < 1) e.voiceCount = 1;
  e.loop = sample;
  e.fadingOut = 0;
  e.volumeStep = kFullVolumeStep;
  if (soundRunning()) applyVolumeStep(e.volumeStep);
}

void SetLoop(const SoundSample& sample) {
  platform::InterruptsOff off;
  soundEngine.loop = sample;
}

void ChangeMusic(const SoundSample& first, const SoundSample& loop) {
  platform::InterruptsOff off;
  soundEngine.pendingFirst = first;
  soundEngine.pendingLoop = loop;
  soundEngine.fadingOut = 1;
}

void PlayOnce(const SoundSample& sample) {
  if (!sample.data || sample.length == 0) return;
  platform::InterruptsOff off;
  SoundEngineState& e = soundEngine;
  if (e.voiceCount == 0) {
    // A one-shot needs a background voice below it, quiet if nothing loops.
    restartBackground(e.voices[0]);
    e.voiceCount = 1;
  }
  if (e.voiceCount == kMaxVoices) {
    for (int k = 0; k + 1 < kMaxVoices; ++k) e.voices[k] = e.voices[k + 1];
    e.voiceCount = kMaxVoices - 1;
  }
  e.voices[e.voiceCount].position = sample.data;
  e.voices[e.voiceCount].remaining = sample.length;
  ++e.voiceCount;
}
