// The Sound Blaster engine: BLASTER, WAVE files, the card's set-up at the
// ports, the mixing and fading of the interrupt handler, and the voices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/machine.h"
#include "sound/sound.h"
#include "support/program_fixture.h"
#include "support/sound_setup.h"

using platform::PortWrite;

namespace {

// A sample of `length` signed values, all `value`.
struct OwnedSample {
  std::vector<int8_t> bytes;
  SoundSample sample;
  OwnedSample(size_t length, int value) : bytes(length, int8_t(value)) {
    sample.data = bytes.data();
    sample.length = uint32_t(length);
  }
};

class SoundTest : public ProgramTest {
 protected:
  std::vector<uint8_t> mixBlock() {
    std::vector<uint8_t> out(kSoundBlockLength);
    mixSoundBlock(out.data());
    return out;
  }
  // The engine as start-up leaves it, with the card at the factory setting.
  void startCard() {
    blasterSettings = {0x220, 5, 1};
    ASSERT_EQ(SoundInit(), 1);
  }
};

}  // namespace

TEST_F(SoundTest, BlasterWordsAreReadByTheirFirstLetterInAnyCase) {
  struct Case { const char* text; uint16_t base; uint8_t line, channel; };
  const Case cases[] = {
      {"A220 I5 D1 H5 T6", 0x220, 5, 1},
      {"a240 d3 i7", 0x240, 7, 3},
      {"A280\tI10  D0 P330", 0x280, 10, 0},
  };
  for (const Case& c : cases) {
    BlasterVariable v(c.text);
    ASSERT_EQ(ParseBlaster(), 1) << c.text;
    EXPECT_EQ(blasterSettings.basePort, c.base) << c.text;
    EXPECT_EQ(blasterSettings.interruptLine, c.line) << c.text;
    EXPECT_EQ(blasterSettings.dmaChannel, c.channel) << c.text;
  }
  BlasterVariable none(nullptr);
  EXPECT_EQ(ParseBlaster(), 0);
}

TEST_F(SoundTest, LoadWaveTurnsUnsignedSamplesIntoSignedOnes) {
  writeBytes("a.wav", waveFile({0, 127, 128, 129, 255}));
  SoundSample s;
  ASSERT_EQ(LoadWave("a.wav", s), 1);
  ASSERT_EQ(s.length, 5u);
  EXPECT_EQ(std::vector<int8_t>(s.data, s.data + 5), (std::vector<int8_t>{-128, -1, 0, 1, 127}));
  EXPECT_EQ(host.printed(), "");

  // A missing file plays "silence.wav" instead.
  writeBytes("silence.wav", waveFile({130, 130, 130}));
  ASSERT_EQ(LoadWave("missing.wav", s), 1);
  EXPECT_EQ(s.length, 3u);
  EXPECT_EQ(s.data[0], 2);
  FreeWave(s);
}

TEST_F(SoundTest, LoadWaveRefusesBrokenFilesWithTheirMessage) {
  std::string good = waveFile({140, 141, 142, 143});
  std::string notWave = good;
  notWave[8] = 'X';
  std::string noD = good.substr(0, 36);  // ends before the data chunk
  std::string huge = good;
  for (int i = 40; i < 44; ++i) huge[size_t(i)] = char(0xFF);  // the data chunk's size field
  struct Case { const char* name; std::string bytes; const char* message; bool keepsOld; };
  const Case cases[] = {
      {"notwave.wav", notWave, "notwave.wav isn't a wave file\n", true},
      {"short.wav", good.substr(0, 12), "short.wav isn't a wave file\n", true},
      {"nod.wav", noD, "nod.wav has no sound data\n", true},
      {"huge.wav", huge, "huge.wav is too big to load into memory\n", false},
  };
  for (const Case& c : cases) {
    writeBytes(c.name, c.bytes);
    SoundSample s;
    ASSERT_EQ(LoadWave("silence.wav", s), 0);  // none there yet: nothing to fall back on
    writeBytes("old.wav", good);
    ASSERT_EQ(LoadWave("old.wav", s), 1);
    const std::string before = host.printed();
    EXPECT_EQ(LoadWave(c.name, s), 0) << c.name;
    EXPECT_EQ(host.printed().substr(before.size()), c.message);
    EXPECT_EQ(s.length, c.keepsOld ? 4u : 0u) << c.name;
    EXPECT_EQ(s.data != nullptr, c.keepsOld) << c.name;
    FreeWave(s);
  }
}

TEST_F(SoundTest, ACutShortFilePlaysOnlyWhatItHolds) {
  std::string bytes = waveFile(std::vector<uint8_t>(100, 200));
  writeBytes("cut.wav", bytes.substr(0, bytes.size() - 60));
  SoundSample s;
  ASSERT_EQ(LoadWave("cut.wav", s), 1);
  EXPECT_EQ(s.length, 40u);
  FreeWave(s);
}

TEST_F(SoundTest, InitProgramsTheDmaChannelAndTheDspInOrder) {
  std::vector<PortWrite> writes;
  platform::recordPortWrites(&writes);
  startCard();
  platform::recordPortWrites(nullptr);

  const uint32_t buffer = soundEngine.bufferAddress;
  EXPECT_EQ(buffer >> 16, (buffer + 271) >> 16);
  const std::vector<PortWrite> dma = {
      {0x0A, 5}, {0x0C, 0}, {0x0B, 0x59}, {0x02, uint8_t(buffer)}, {0x02, uint8_t(buffer >> 8)},
      {0x83, uint8_t(buffer >> 16)}, {0x03, 0xFF}, {0x03, 0x00}, {0x0A, 1}};
  std::vector<PortWrite> dmaSeen;
  for (const PortWrite& w : writes)
    if (w.port <= 0x0F || w.port == 0x83) dmaSeen.push_back(w);
  EXPECT_EQ(dmaSeen, dma);
  EXPECT_EQ(platform::soundCard().dspWrites(), (std::vector<uint8_t>{0xD1, 0x40, 0xA6, 0x48, 0xFF, 0x00, 0x1C}));
  // The DSP's reset comes before everything else the card is told.
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[0], (PortWrite{0x226, 1}));

  EXPECT_EQ(platform::getProtectedModeVector(0x0D), soundInterruptHandler);
  EXPECT_EQ(platform::pic().masterMask() & 0x20, 0);
  EXPECT_TRUE(platform::dosMemory().isLocked(soundStateLockAddress(), sizeof soundEngine));
  const uint8_t* b = platform::linearPointer(buffer, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(b[i], 128) << i;
  EXPECT_TRUE(platform::soundCard().outputRunning());
  EXPECT_EQ(platform::soundCard().timeConstant(), 166);
  EXPECT_EQ(platform::soundCard().blockLength(), 256u);
}

TEST_F(SoundTest, ShutdownGivesEverythingBackInOrder) {
  const uint8_t maskBefore = platform::pic().masterMask();
  const auto vectorBefore = platform::getProtectedModeVector(0x0D);
  startCard();
  std::vector<PortWrite> writes;
  platform::recordPortWrites(&writes);
  SoundShutdown();
  platform::recordPortWrites(nullptr);
  ASSERT_GE(writes.size(), 4u);
  EXPECT_EQ(writes[0], (PortWrite{0x22C, 0xD3}));
  EXPECT_EQ(writes[1], (PortWrite{0x0A, 5}));
  EXPECT_EQ(writes[2], (PortWrite{0x21, maskBefore}));
  EXPECT_EQ(writes[3], (PortWrite{0x226, 1}));
  EXPECT_EQ(platform::getProtectedModeVector(0x0D), vectorBefore);
  EXPECT_FALSE(platform::soundCard().outputRunning());
  EXPECT_FALSE(platform::dosMemory().isLocked(soundStateLockAddress(), sizeof soundEngine));
  // The block is free again: the next one of the same size lands there.
  platform::Regs r;
  r.eax = 0x0100;
  r.ebx = 17;
  platform::int386(0x31, r, r);
  EXPECT_EQ(r.ax(), 0x2000);
}

TEST_F(SoundTest, BufferIsTakenInsideOne64KPageAndRejectedBlocksAreFreed) {
  platform::Regs r;
  r.eax = 0x0100;
  r.ebx = 0xFF0;  // leaves the next block at 0x2FF00, across a page end
  platform::int386(0x31, r, r);
  ASSERT_EQ(r.ax(), 0x2000);
  startCard();
  EXPECT_EQ(soundEngine.bufferAddress, 0x30010u);
  r.eax = 0x0100;
  r.ebx = 17;
  platform::int386(0x31, r, r);
  EXPECT_EQ(r.ax(), 0x2FF0);  // the rejected block was given back
}

TEST_F(SoundTest, InitRefusesWhatItCannotDriveAndLeavesTheMachineAlone) {
  struct Case { BlasterSettings settings; const char* message; };
  const Case cases[] = {
      {{0x220, 4, 1}, "\nBlaster interrupt I4 not supported!"},
      {{0x220, 10, 1}, "\nBlaster interrupt I10 not supported!"},
      {{0x220, 5, 5}, "\nBlaster DMA channel D5 not supported!"},
      {{0x000, 5, 1}, "\nBlaster address A0 not supported!"},
      {{0x240, 5, 1}, "\nNo blaster found!"},
  };
  const auto vector = platform::getProtectedModeVector(0x0D);
  const uint8_t mask = platform::pic().masterMask();
  for (const Case& c : cases) {
    blasterSettings = c.settings;
    const std::string before = host.printed();
    EXPECT_EQ(SoundInit(), 0) << c.message;
    EXPECT_EQ(host.printed().substr(before.size()), c.message);
    EXPECT_EQ(platform::getProtectedModeVector(0x0D), vector);
    EXPECT_EQ(platform::pic().masterMask(), mask);
    EXPECT_TRUE(platform::soundCard().dspWrites().empty());
  }
  platform::Regs r;
  r.eax = 0x0100;
  r.ebx = 17;
  platform::int386(0x31, r, r);
  EXPECT_EQ(r.ax(), 0x2000);  // no block was kept
}

TEST_F(SoundTest, InitFailsWithoutDosMemory) {
  platform::Regs r;
  r.eax = 0x0100;
  r.ebx = platform::DosMemory::kEndParagraph - platform::DosMemory::kFirstParagraph;
  platform::int386(0x31, r, r);
  ASSERT_FALSE(r.carry);
  blasterSettings = {0x220, 5, 1};
  EXPECT_EQ(SoundInit(), 0);
  EXPECT_EQ(soundEngine.bufferAddress, 0u);
  EXPECT_TRUE(platform::soundCard().dspWrites().empty());
}

TEST_F(SoundTest, VoicesAddUpAndClampAtBothEnds) {
  struct Case { int value; uint8_t expected; };
  for (const Case& c : {Case{100, 255}, Case{-100, 0}, Case{20, 188}, Case{-20, 68}}) {
    resetSoundState();
    OwnedSample a(1000, c.value), b(1000, c.value), d(1000, c.value);
    StartLoop(a.sample);
    PlayOnce(b.sample);
    PlayOnce(d.sample);
    EXPECT_EQ(mixBlock(), std::vector<uint8_t>(256, c.expected)) << c.value;
  }
}

TEST_F(SoundTest, AOneShotEndingMidBlockLeavesOnlyTheOthers) {
  OwnedSample background(1000, 5), shot(10, 30);
  StartLoop(background.sample);
  PlayOnce(shot.sample);
  const auto out = mixBlock();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(out[size_t(i)], i < 10 ? 128 + 35 : 128 + 5) << i;
  EXPECT_EQ(soundEngine.voiceCount, 1);
}

TEST_F(SoundTest, TheVoiceMovingIntoARemovedPlaceWaitsOneSample) {
  OwnedSample background(1000, 0), first(3, 10), second(1000, 1);
  StartLoop(background.sample);
  PlayOnce(first.sample);
  PlayOnce(second.sample);
  const auto out = mixBlock();
  EXPECT_EQ(out[1], 128 + 11);
  EXPECT_EQ(out[2], 128 + 10);  // the second voice skipped this sample
  EXPECT_EQ(out[3], 128 + 1);
  EXPECT_EQ(soundEngine.voices[1].remaining, 1000u - 255u);
}

TEST_F(SoundTest, BackgroundRestartsFromTheLoopSample) {
  std::vector<int8_t> intro = {1, 2, 3}, loop = {7, 8};
  StartLoop({intro.data(), 3});
  SetLoop({loop.data(), 2});
  const auto out = mixBlock();
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8),
            (std::vector<uint8_t>{129, 130, 131, 135, 136, 135, 136, 135}));
}

TEST_F(SoundTest, AnEmptyBackgroundSampleGoesOnWithTheLoopSample) {
  // A sound file that did not load leaves its sample empty: the background
  // has then run out at once and must not fall silent for good.
  std::vector<int8_t> loop = {7, 8};
  const SoundSample empty{};
  struct Case { const char* what; void (*start)(const SoundSample&, const SoundSample&); };
  const Case cases[] = {
      {"loop started empty, then a loop set",
       [](const SoundSample& first, const SoundSample& next) { StartLoop(first); SetLoop(next); }},
      {"a change of music to an empty first sample",
       [](const SoundSample& first, const SoundSample& next) {
         ChangeMusic(first, next);
         for (int i = 0; i <= kFullVolumeStep; ++i) advanceFade();
       }},
  };
  for (const Case& c : cases) {
    resetSoundState();
    c.start(empty, {loop.data(), 2});
    const auto out = mixBlock();
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{135, 136, 135, 136}))
        << c.what;
  }
  resetSoundState();
  StartLoop(empty);
  EXPECT_EQ(mixBlock(), std::vector<uint8_t>(256, 128));
}

TEST_F(SoundTest, FadeStepsDownPassingSeventeenSilentlyThenSwitchesAtFullVolume) {
  startCard();
  OwnedSample old(1000, 1), first(50, 40), next(1000, 2);
  StartLoop(old.sample);
  EXPECT_EQ(platform::soundCard().mixerRegister(0x30), 240);
  ChangeMusic(first.sample, next.sample);
  std::vector<int> levels;
  for (int i = 0; i < 32; ++i) {
    advanceFade();
    levels.push_back(platform::soundCard().mixerRegister(0x30));
    EXPECT_EQ(platform::soundCard().mixerRegister(0x31), levels.back());
  }
  std::vector<int> expected;
  for (int step = 30; step >= 0; --step) expected.push_back(step == 17 ? 136 : volumeTableValue(step));
  expected.push_back(240);
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(soundEngine.fadingOut, 0);
  const auto out = mixBlock();
  EXPECT_EQ(out[0], 128 + 40);
  EXPECT_EQ(out[49], 128 + 40);
  EXPECT_EQ(out[50], 128 + 2);  // then the new loop
}

TEST_F(SoundTest, TheSeventeenthVoiceDropsTheOldestAndTheNextBecomesBackground) {
  OwnedSample background(1000, 0);
  std::vector<OwnedSample> shots;
  for (int i = 0; i < 16; ++i) shots.emplace_back(size_t(100 + i), 1);
  StartLoop(background.sample);
  for (int i = 0; i < 15; ++i) PlayOnce(shots[size_t(i)].sample);
  ASSERT_EQ(soundEngine.voiceCount, 16);
  PlayOnce(shots[15].sample);
  EXPECT_EQ(soundEngine.voiceCount, 16);
  EXPECT_EQ(soundEngine.voices[0].position, shots[0].sample.data);
  EXPECT_EQ(soundEngine.voices[15].position, shots[15].sample.data);
  // The former first one-shot loops the background when it runs out.
  mixBlock();
  EXPECT_EQ(soundEngine.voices[0].position, background.sample.data + (256 - 100));
}

TEST_F(SoundTest, AOneShotWithNothingPlayingGetsAQuietBackgroundBelowIt) {
  OwnedSample shot(20, 9);
  PlayOnce(shot.sample);
  ASSERT_EQ(soundEngine.voiceCount, 2);
  const auto out = mixBlock();
  EXPECT_EQ(out[19], 128 + 9);
  EXPECT_EQ(out[20], 128);
  EXPECT_EQ(soundEngine.voiceCount, 1);
}

TEST_F(SoundTest, TheCardPlaysWhatTheHandlerMixesBlockAfterBlock) {
  startCard();
  std::vector<int8_t> pattern(300);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = int8_t(i % 50);
  StartLoop({pattern.data(), uint32_t(pattern.size())});
  host.playSound(4 * 256);
  const auto& out = host.soundOutput();
  ASSERT_EQ(out.size(), 4u * 256);
  // The first block is the buffer as set up; the handler fills each next one.
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(out[i], 128) << i;
  for (size_t i = 256; i < out.size(); ++i) ASSERT_EQ(out[i], 128 + (i - 256) % 300 % 50) << i;
  EXPECT_EQ(platform::pic().masterInService(), 0);  // every interrupt was ended
  EXPECT_EQ(host.soundMasterLeft(), 240);
}

TEST_F(SoundTest, InitFailsWhenEveryBlockItCanGetCrossesAPageEndAndFreesThemAll) {
  // Conventional memory taken but for 17-paragraph holes across each page end.
  auto allocate = [](uint32_t paragraphs) {
    platform::Regs r;
    r.eax = 0x0100;
    r.ebx = paragraphs;
    platform::int386(0x31, r, r);
    EXPECT_FALSE(r.carry);
    return r.dx();
  };
  std::vector<uint16_t> holes;
  uint32_t at = platform::DosMemory::kFirstParagraph;
  for (uint32_t page = 0x3000; page < platform::DosMemory::kEndParagraph; page += 0x1000) {
    allocate(page - 0x10 - at);
    holes.push_back(allocate(17));
    at = page - 0x10 + 17;
  }
  allocate(platform::DosMemory::kEndParagraph - at);
  for (uint16_t selector : holes) {
    platform::Regs r;
    r.eax = 0x0101;
    r.edx = selector;
    platform::int386(0x31, r, r);
  }
  blasterSettings = {0x220, 5, 1};
  EXPECT_EQ(SoundInit(), 0);
  EXPECT_EQ(soundEngine.bufferAddress, 0u);
  EXPECT_TRUE(platform::soundCard().dspWrites().empty());
  // Every hole is free again.
  for (size_t i = 0; i < holes.size(); ++i) {
    platform::Regs r;
    r.eax = 0x0100;
    r.ebx = 17;
    platform::int386(0x31, r, r);
    ASSERT_FALSE(r.carry) << i;
    EXPECT_EQ(r.ax(), 0x2FF0 + 0x1000 * i);
  }
}
