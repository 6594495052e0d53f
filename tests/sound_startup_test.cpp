// The sound step of start-up and shutdown, run headless end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/sound_cues.h"
#include "data/slots/shared_state.h"
#include "fixtures/game_files.h"
#include "fixtures/sounds.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "sound/sound.h"
#include "support/program_fixture.h"
#include "support/sound_setup.h"

namespace {

void writeWave(const std::string& name, const std::vector<uint8_t>& samples) {
  writeBytes(name, waveFile(samples));
}

class SoundStartupTest : public ProgramTest {
 protected:
  SoundStartupTest() { copyInterfacePictures(); }
  void copySounds() {
    for (const char* name : {"silence.wav", "ring.wav", "theme.wav"})
      std::filesystem::copy_file(buildFolder() / name, std::filesystem::current_path() / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void run(int frames) {
    host.pressKey(frames - 1, 0x01);
    kavelMain();
  }
};

}  // namespace

TEST_F(SoundStartupTest, TheBuildsSoundsAreUnsigned8BitMonoAt11025) {
  for (const char* name : {"silence.wav", "ring.wav", "theme.wav"}) {
    SoundSample s;
    std::filesystem::copy_file(buildFolder() / name, name);
    ASSERT_EQ(LoadWave(name, s), 1) << name;
    EXPECT_GT(s.length, 1000u) << name;
    FreeWave(s);
    std::ifstream in(name, std::ios::binary);
    unsigned char h[44];
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(h), 44));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h) + 12, 4), "fmt ");
    EXPECT_EQ(h[20] | h[21] << 8, 1) << name;             // PCM
    EXPECT_EQ(h[22] | h[23] << 8, 1) << name;             // mono
    EXPECT_EQ(h[24] | h[25] << 8 | h[26] << 16, 11025) << name;
    EXPECT_EQ(h[34] | h[35] << 8, 8) << name;             // bits a sample
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h) + 36, 4), "data");
  }
  const auto ring = fixtures::ringSamples(), theme = fixtures::themeSamples();
  int ringPeak = 0, themePeak = 0;
  for (uint8_t v : ring) ringPeak = std::max(ringPeak, std::abs(v - 128));
  for (uint8_t v : theme) themePeak = std::max(themePeak, std::abs(v - 128));
  EXPECT_GT(ringPeak, 20);
  EXPECT_LT(ringPeak, 64);  // room for the others in the mix
  EXPECT_GT(themePeak, 20);
  EXPECT_LT(themePeak, 64);
  // Both end where they start, so nothing clicks at the end or the loop.
  EXPECT_NEAR(ring.back(), 128, 1);
  EXPECT_NEAR(theme.front(), 128, 1);
  EXPECT_NEAR(theme.back(), 128, 2);
  for (uint8_t v : fixtures::silenceSamples()) ASSERT_EQ(v, 128);
}

TEST_F(SoundStartupTest, WithBlasterTheCardLoopsSilenceFromStartToExitWithCuesMixedIn) {
  BlasterVariable v("A220 I5 D1");
  copySounds();
  // A recognisable "silence" and a flat chime, so the card's output shows them.
  std::vector<uint8_t> silence(100);
  for (size_t i = 0; i < silence.size(); ++i) silence[i] = uint8_t(118 + i % 20);
  writeWave("silence.wav", silence);
  writeWave("ring.wav", std::vector<uint8_t>(300, 128 + 50));
  host.onFrame([&](int frame) {
    EXPECT_TRUE(soundRunning());
    if (frame == 30) playSaveCue();
  });
  run(60);
  EXPECT_EQ(host.printed(), "BLASTER = A220 I5 D1\n");
  EXPECT_EQ(host.terminalReads(), 0);
  EXPECT_FALSE(soundRunning());
  EXPECT_EQ(platform::getProtectedModeVector(0x0D), nullptr);

  const auto& out = host.soundOutput();
  // 60 frames at 70 a second, at 11,111 samples a second.
  ASSERT_GT(out.size(), 9000u);
  ASSERT_LT(out.size(), 9600u);
  size_t firstMixed = 0;
  while (firstMixed < out.size() && out[firstMixed] == 128) ++firstMixed;
  EXPECT_EQ(firstMixed % 256, 0u);  // the first block played the buffer as set up
  size_t ringAt = 0;
  for (size_t i = firstMixed; i < out.size(); ++i) {
    const uint8_t loop = silence[(i - firstMixed) % 100];
    if (out[i] != loop) {
      ringAt = i;
      break;
    }
  }
  ASSERT_GT(ringAt, firstMixed);
  for (size_t i = ringAt; i < ringAt + 300; ++i)
    ASSERT_EQ(out[i], silence[(i - firstMixed) % 100] + 50) << i;
  for (size_t i = ringAt + 300; i < out.size(); ++i)
    ASSERT_EQ(out[i], silence[(i - firstMixed) % 100]) << i;
}

TEST_F(SoundStartupTest, TheCardIsGivenBackBeforeTheTimerAndTheKeyboard) {
  BlasterVariable v("A220 I5 D1");
  copySounds();
  std::vector<platform::PortWrite> writes;
  host.onModeChange([&](uint8_t mode) { if (mode == 0x13) platform::recordPortWrites(&writes); });
  run(3);
  platform::recordPortWrites(nullptr);
  size_t speakerOff = writes.size(), timerBack = writes.size();
  for (size_t i = 0; i < writes.size(); ++i) {
    if (writes[i] == platform::PortWrite{0x22C, 0xD3}) speakerOff = i;
    if (writes[i] == platform::PortWrite{0x40, 0x00}) timerBack = std::min(timerBack, i);
  }
  ASSERT_LT(speakerOff, writes.size());
  EXPECT_LT(speakerOff, timerBack);
}

TEST_F(SoundStartupTest, WithoutUsableSoundTheMessagesTellWhyAndOneKeyIsAwaited) {
  struct Case { const char* blaster; bool soundFiles; std::string printed; int keyWaits; };
  const Case cases[] = {
      {nullptr, true, "Blaster variable not parsed. Sound will not be played.\n", 1},
      {"A220 I5 D1", false, "", 0},
      {"A240 I5 D1", true,
       "BLASTER = A240 I5 D1\n\nNo blaster found!Dig Init Failed! Sound will not be played.\n", 1},
      {"A220 I9 D1", true,
       "BLASTER = A220 I9 D1\n\nBlaster interrupt I9 not supported!Dig Init Failed! Sound will not be played.\n", 1},
  };
  for (const Case& c : cases) {
    HeadlessHost fresh;
    resetProgramState();
    for (const char* name : {"silence.wav", "ring.wav", "theme.wav"}) std::filesystem::remove(name);
    if (c.soundFiles) copySounds();
    BlasterVariable v(c.blaster);
    fresh.pressKey(2, 0x01);
    kavelMain();
    EXPECT_EQ(fresh.printed(), c.printed) << c.printed;
    EXPECT_EQ(fresh.terminalReads(), c.keyWaits) << c.printed;
    EXPECT_TRUE(platform::soundCard().dspWrites().empty()) << c.printed;
    EXPECT_TRUE(fresh.soundOutput().empty());
    EXPECT_EQ(ringSoundOff, 1);
    EXPECT_EQ(themeSoundOff, 1);
    EXPECT_EQ(fresh.frameCount(), 3);  // and the editor ran
  }
}

TEST_F(SoundStartupTest, StartUpWaitsForItsKeyBeforeTakingKeyboardMouseVideoAndTimerInThatOrder) {
  BlasterVariable v(nullptr);
  copySounds();
  bool atVideo = false, atFirstFrame = false;
  host.onModeChange([&](uint8_t mode) {
    if (mode != 0x13) return;
    atVideo = true;
    // The key wait read the system's keyboard, before the program's own
    // handler went in; keyboard and mouse come before the video mode.
    EXPECT_EQ(host.terminalReads(), 1);
    EXPECT_EQ(host.printed(), "Blaster variable not parsed. Sound will not be played.\n");
    EXPECT_EQ(platform::getProtectedModeVector(9), &keyboardHandler);
    EXPECT_EQ(platform::mouseDriver().resetCount(), 1);
    // The timer follows the video mode.
    EXPECT_EQ(platform::getProtectedModeVector(0x1C), &platform::systemUserTickHandler);
    EXPECT_EQ(platform::pit().divisor(), 65536u);
  });
  host.onFrame([&](int frame) {
    if (frame != 0) return;
    atFirstFrame = true;
    EXPECT_EQ(platform::getProtectedModeVector(0x1C), &tickHandler);
    EXPECT_EQ(platform::pit().divisor(), 0x965Cu);
    EXPECT_EQ(mouseX, 160);
    EXPECT_EQ(mouseY, 100);
  });
  run(2);
  EXPECT_TRUE(atVideo);
  EXPECT_TRUE(atFirstFrame);
  EXPECT_EQ(host.terminalReads(), 1);
}

TEST_F(SoundStartupTest, TheLevelCuePlaysTheThemeOnceInPlaceOfTheBackground) {
  BlasterVariable v("A220 I5 D1");
  copySounds();
  writeWave("theme.wav", std::vector<uint8_t>(500, 128 + 30));
  host.onFrame([&](int frame) {
    if (frame == 2) playLevelCue();
  });
  run(90);  // the fade takes 32 blocks
  const auto& out = host.soundOutput();
  size_t themed = 0;
  for (uint8_t s : out) themed += s == 128 + 30;
  EXPECT_EQ(themed, 500u);
  EXPECT_EQ(out.back(), 128);  // back to the silence loop
  EXPECT_EQ(host.soundMasterLeft(), 240);
}

namespace {

// The editor with sound on and a "sonic 2" level to open through the real
// dialogs; flat cues, so the card's output shows where each one played.
class SoundCueTest : public MainLoopTest {
 protected:
  SoundCueTest() {
    copyInterfacePictures();
    writeWave("silence.wav", std::vector<uint8_t>(64, 128));
    writeWave("ring.wav", std::vector<uint8_t>(300, 128 + 50));
    writeWave("theme.wav", std::vector<uint8_t>(500, 128 + 30));
    const auto rom = fixtures::buildSonic2Rom();
    const auto state = fixtures::buildSaveState(fixtures::Game::sonic2, 1, 0);
    writeBytes(folder.file("game.bin"), std::string(rom.bytes.begin(), rom.bytes.end()));
    writeBytes(folder.file("game.gs0"), std::string(state.begin(), state.end()));
    startUp();
  }
  void openTheLevel() {
    clickAt(282, 178);  // game "sonic 2"
    clickAt(20, 86);    // "game.bin"
    clickAt(125, 68);   // ok
    clickAt(20, 86);    // "game.gs0"
    clickAt(125, 68);   // ok
    ASSERT_EQ(UiState, kUiEditing);
  }
  void save() {
    EditorMode = kModeMainMenu;
    UiState = kUiMenuBar;
    clickAt(20, 24);  // "file"
    clickAt(20, 45);  // "save"
  }
  size_t played(uint8_t level) const {
    size_t n = 0;
    for (uint8_t s : host.soundOutput()) n += s == level;
    return n;
  }
  BlasterVariable blaster{"A220 I5 D1"};
};

}  // namespace

TEST_F(SoundCueTest, OpeningALevelPlaysTheThemeOnceAndOnlyAWorkingSaveRings) {
  ASSERT_TRUE(soundRunning());
  pass(10);
  EXPECT_EQ(played(128 + 30), 0u);
  openTheLevel();
  pass(80);  // the background fades out first
  EXPECT_EQ(played(128 + 30), 500u);

  save();
  pass(10);
  EXPECT_EQ(played(128 + 50), 300u);

  std::filesystem::remove(folder.file("game.bin"));
  std::filesystem::create_directory(folder.file("game.bin"));  // nothing can be written there
  save();
  pass(10);
  EXPECT_EQ(UiState, kUiFailureMessage);
  EXPECT_EQ(played(128 + 50), 300u);
  EXPECT_EQ(played(128 + 30), 500u);
}
