#pragma once
// The Sound Blaster engine: one looping background voice and up to fifteen
// one-shot voices of signed 8-bit samples, mixed by the card's interrupt
// handler into a 256-byte buffer that auto-initialised DMA plays over and
// over at about 11 kHz; and the reader of RIFF WAVE files.
#include <cstdint>

// Signed 8-bit samples (file value - 128). LoadWave allocates the data; the
// engine does not own it, the caller keeps it alive while it plays.
struct SoundSample {
  int8_t* data = nullptr;
  uint32_t length = 0;
};

// The card's settings, from the BLASTER variable.
struct BlasterSettings {
  uint16_t basePort = 0;
  uint8_t interruptLine = 0;
  uint8_t dmaChannel = 0;
};
extern BlasterSettings blasterSettings;

constexpr int kMaxVoices = 16;
constexpr int kFullVolumeStep = 31;
constexpr int kSoundBlockLength = 256;
// Largest sample the engine takes into memory.
constexpr uint32_t kMaxSampleBytes = 16u << 20;

struct Voice {
  const int8_t* position = nullptr;
  uint32_t remaining = 0;
};

// Everything the interrupt handler touches.
struct SoundEngineState {
  Voice voices[kMaxVoices];
  int32_t voiceCount = 0;
  SoundSample loop;
  int32_t fadingOut = 0;
  int32_t volumeStep = kFullVolumeStep;
  SoundSample pendingFirst, pendingLoop;
  uint32_t bufferAddress = 0;  // physical address of the DMA buffer
};
extern SoundEngineState soundEngine;

// 1 when BLASTER exists (settings filled from it), 0 otherwise.
int ParseBlaster();
// 1 on success; frees the sample's previous data before taking the new.
int LoadWave(const char* name, SoundSample& sample);
void FreeWave(SoundSample& sample);
// 1 when the card answered and output runs.
int SoundInit();
void StartLoop(const SoundSample& sample);
void SetLoop(const SoundSample& sample);
void ChangeMusic(const SoundSample& first, const SoundSample& loop);
void PlayOnce(const SoundSample& sample);
void SoundShutdown();
bool soundRunning();

// The card's interrupt handler and its parts.
void soundInterruptHandler();
void mixSoundBlock(uint8_t* out);
void advanceFade();
// The mixer value of a volume step; -1 for the step that writes nothing.
int volumeTableValue(int step);

// Linear address of the locked engine state (for the DPMI lock).
uint32_t soundStateLockAddress();
void resetSoundState();
