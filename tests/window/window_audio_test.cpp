// The window host plays the sound card through SDL's audio, here its disk
// driver, which writes what the device would have played into a file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "host/window_host.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "offscreen_video.h"

namespace {

void writeDsp(uint8_t v) {
  while (platform::inp(0x22C) & 0x80) {}
  platform::outp(0x22C, v);
}

// The card playing a steady level out of its DMA buffer; no handler is
// needed for that, auto-initialised DMA repeats the buffer.
void playSteadyLevel(uint8_t level) {
  using platform::outp;
  uint8_t* buffer = platform::linearPointer(0x30000, 256);
  for (int i = 0; i < 256; ++i) buffer[i] = level;
  outp(0x0A, 5);
  outp(0x0C, 0);
  outp(0x0B, 0x59);
  outp(0x02, 0x00);
  outp(0x02, 0x00);
  outp(0x83, 0x03);
  outp(0x03, 0xFF);
  outp(0x03, 0x00);
  outp(0x0A, 1);
  for (uint8_t b : {0xD1, 0x40, 0xA6, 0x48, 0xFF, 0x00, 0x1C}) writeDsp(b);
}

}  // namespace

TEST(WindowAudioTest, TheCardsOutputReachesTheDeviceOnBothSidesUnderTheMasterVolume) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("kavel-audio-" + std::to_string(::getpid()) + ".raw");
  useOffscreenVideo();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    WindowHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    host.attach();
    playSteadyLevel(128 + 64);
    for (int i = 0; i < 40; ++i) {
      platform::interruptPoint();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(host.audioOpen());
    host.detach();
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::vector<float> samples(std::filesystem::file_size(file) / sizeof(float));
  std::ifstream(file, std::ios::binary)
      .read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
  std::filesystem::remove(file);
  // Half scale under the factory master volume (step 24 of 31, -14 dB).
  const float expected = 0.5f * 0.8f * float(std::pow(10.0, -14.0 / 20));
  size_t steady = 0;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    ASSERT_FLOAT_EQ(samples[i], samples[i + 1]) << i;
    ASSERT_LE(samples[i], expected + 1e-4f) << i;
    steady += std::fabs(samples[i] - expected) < 1e-4f;
  }
  EXPECT_GT(steady, 4000u);  // a good part of the 0.4 s played
}
