#pragma once
// The card's ports, as offsets from its base, and the engine's inner steps.
#include <cstdint>

constexpr uint16_t kMixerIndexPort = 0x4;
constexpr uint16_t kMixerDataPort = 0x5;
constexpr uint16_t kResetPort = 0x6;
constexpr uint16_t kReadDataPort = 0xA;
constexpr uint16_t kWritePort = 0xC;
constexpr uint16_t kReadStatusPort = 0xE;

// Writes the mixer's master volume for a volume step (step 17 writes nothing).
void applyVolumeStep(int step);
