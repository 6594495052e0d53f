// The card's interrupt handler with all sixteen voices mixing, and the card
// playing a second of output through the machine on the headless host:
// how long each takes against the time the sound lasts.
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/headless_host.h"
#include "platform/devices.h"
#include "sound/sound.h"

int main() {
  using clock = std::chrono::steady_clock;
  HeadlessHost host;
  blasterSettings = {0x220, 5, 1};
  if (!SoundInit()) {
    std::fprintf(stderr, "sound_bench: the card did not start\n");
    return 1;
  }
  std::vector<int8_t> data(1 << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = int8_t((i * 7) % 31 - 15);
  const SoundSample sample{data.data(), uint32_t(data.size())};
  StartLoop(sample);
  for (int i = 1; i < kMaxVoices; ++i) PlayOnce(sample);

  std::vector<uint8_t> out(kSoundBlockLength);
  constexpr int kBlocks = 4000;
  auto start = clock::now();
  for (int i = 0; i < kBlocks; ++i) mixSoundBlock(out.data());
  const double mixNs = std::chrono::duration<double, std::nano>(clock::now() - start).count() / kBlocks;
  const double blockNs = 1e9 * kSoundBlockLength / platform::soundCard().rate();
  std::printf("mix one block of 256 samples, 16 voices: %.0f ns (%.4f%% of the %.1f ms it plays)\n", mixNs,
              100 * mixNs / blockNs, blockNs / 1e6);

  const int seconds = 10;
  start = clock::now();
  for (int i = 0; i < seconds * 70; ++i) host.playSound(int(platform::soundCard().rate() / 70));
  const double playMs = std::chrono::duration<double, std::milli>(clock::now() - start).count();
  std::printf("card plays %d s (%zu samples) through the machine and handler: %.2f ms (%.4f%% of real time)\n",
              seconds, host.soundOutput().size(), playMs, 100 * playMs / (seconds * 1000.0));
  SoundShutdown();
  return 0;
}
