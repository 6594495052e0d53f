// The Sound Blaster 16 and the DMA controller on their ports.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless_host.h"
#include "platform/devices.h"
#include "platform/machine.h"

using namespace platform;

namespace {

class SoundCardTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  void writeDsp(uint8_t v) {
    while (inp(0x22C) & 0x80) {}
    outp(0x22C, v);
  }
  // Channel 1, auto-initialised reads of `length` bytes at `address`.
  void programDma(uint32_t address, uint16_t length) {
    outp(0x0A, 5);
    outp(0x0C, 0);
    outp(0x0B, 0x59);
    outp(0x02, uint8_t(address));
    outp(0x02, uint8_t(address >> 8));
    outp(0x83, uint8_t(address >> 16));
    outp(0x03, uint8_t(length - 1));
    outp(0x03, uint8_t((length - 1) >> 8));
    outp(0x0A, 1);
  }
  void startOutput(uint16_t block) {
    writeDsp(0xD1);
    writeDsp(0x40);
    writeDsp(0xA6);
    writeDsp(0x48);
    writeDsp(uint8_t(block - 1));
    writeDsp(uint8_t((block - 1) >> 8));
    writeDsp(0x1C);
  }
};

int blocksSeen = 0;
bool acknowledge = true;
void countingCardHandler() {
  ++blocksSeen;
  if (acknowledge) inp(0x22E);
  outp(0x20, 0x20);
}

}  // namespace

TEST_F(SoundCardTest, DspAnswersTheResetWithAAOnlyAtItsOwnBase) {
  for (uint16_t base : {0x220, 0x240}) {
    outp(uint16_t(base + 6), 1);
    outp(uint16_t(base + 6), 0);
    const bool answered = (inp(uint16_t(base + 0xE)) & 0x80) && inp(uint16_t(base + 0xA)) == 0xAA;
    EXPECT_EQ(answered, base == 0x220) << std::hex << base;
  }
  EXPECT_EQ(inp(0x22E) & 0x80, 0);  // the answer has been read
}

TEST_F(SoundCardTest, WriteStatusIsBusyAfterEachByteAndABytePushedWhileBusyIsLost) {
  EXPECT_EQ(inp(0x22C) & 0x80, 0);
  outp(0x22C, 0xD1);
  outp(0x22C, 0xD3);  // no look at the status: the card was busy
  EXPECT_TRUE(soundCard().speakerOn());
  EXPECT_NE(inp(0x22C) & 0x80, 0);
  EXPECT_EQ(inp(0x22C) & 0x80, 0);
  EXPECT_EQ(soundCard().dspWrites(), std::vector<uint8_t>{0xD1});
  writeDsp(0xE1);  // version
  EXPECT_EQ(inp(0x22A), 4);
  EXPECT_EQ(inp(0x22A), 5);
}

TEST_F(SoundCardTest, MixerKeepsMasterVolumesAndResetsToFactoryValues) {
  outp(0x224, 0x30);
  outp(0x225, 0x88);
  outp(0x224, 0x31);
  outp(0x225, 0x10);
  EXPECT_EQ(soundCard().mixerRegister(0x30), 0x88);
  outp(0x224, 0x31);
  EXPECT_EQ(inp(0x225), 0x10);
  outp(0x224, 0x80);
  EXPECT_EQ(inp(0x225), 0x02);  // interrupt 5
  outp(0x224, 0x00);
  outp(0x225, 0x00);
  EXPECT_EQ(soundCard().mixerRegister(0x30), 0xC0);
  EXPECT_EQ(soundCard().mixerRegister(0x31), 0xC0);
}

TEST_F(SoundCardTest, DmaRegistersGoThroughTheFlipFlopAndAutoInitReloads) {
  programDma(0x12345, 4);
  const auto& c = dmaController().channel(1);
  EXPECT_EQ(c.baseAddress, 0x2345);
  EXPECT_EQ(c.page, 0x01);
  EXPECT_EQ(c.baseCount, 3);
  EXPECT_EQ(c.mode, 0x59);
  EXPECT_FALSE(c.masked);
  outp(0x0C, 0);
  EXPECT_EQ(inp(0x02), 0x45);
  EXPECT_EQ(inp(0x02), 0x23);

  uint8_t* memory = linearPointer(0x12345, 4);
  for (int i = 0; i < 4; ++i) memory[i] = uint8_t(10 + i);
  std::vector<uint8_t> got;
  uint8_t b;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(dmaController().readForDevice(1, b));
    got.push_back(b);
  }
  EXPECT_EQ(got, (std::vector<uint8_t>{10, 11, 12, 13, 10, 11}));
  EXPECT_EQ(inp(0x08) & 0x02, 0x02);  // terminal count reached on channel 1
  outp(0x0A, 5);
  EXPECT_FALSE(dmaController().readForDevice(1, b));
  EXPECT_FALSE(dmaController().readForDevice(2, b));  // never programmed
}

TEST_F(SoundCardTest, CardPlaysTheBufferAtItsRateAndInterruptsAfterEveryBlock) {
  blocksSeen = 0;
  acknowledge = true;
  uint8_t* buffer = linearPointer(0x30000, 256);
  for (int i = 0; i < 256; ++i) buffer[i] = uint8_t(i);
  setProtectedModeVector(0x0D, countingCardHandler);
  outp(0x21, inp(0x21) & ~0x20);
  programDma(0x30000, 256);
  startOutput(256);
  EXPECT_DOUBLE_EQ(soundCard().rate(), 1000000.0 / 90);

  host.playSound(100);
  EXPECT_EQ(host.soundOutput().size(), 100u);
  EXPECT_EQ(blocksSeen, 0);
  host.playSound(3 * 256 - 100);
  ASSERT_EQ(host.soundOutput().size(), 3u * 256);
  EXPECT_EQ(blocksSeen, 3);
  for (size_t i = 0; i < host.soundOutput().size(); ++i) ASSERT_EQ(host.soundOutput()[i], uint8_t(i)) << i;

  // A handler that never reads the status port leaves the line up: one
  // interrupt, however many blocks follow.
  acknowledge = false;
  host.playSound(4 * 256);
  EXPECT_EQ(blocksSeen, 4);

  writeDsp(0xD3);
  acknowledge = true;
  inp(0x22E);
  host.playSound(256);
  EXPECT_EQ(host.soundOutput().back(), 128);  // speaker off
  outp(0x226, 1);
  outp(0x226, 0);
  const size_t before = host.soundOutput().size();
  host.playSound(512);
  EXPECT_EQ(host.soundOutput().size(), before);  // reset stops output
}
