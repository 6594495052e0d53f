#include <gtest/gtest.h>

#include <vector>

#include "host/headless_host.h"
#include "platform/devices.h"
#include "platform/machine.h"

using namespace platform;

class PlatformTest : public ::testing::Test {
 protected:
  HeadlessHost host;
};

TEST_F(PlatformTest, DacWritesAndReadsThreeComponentsPerEntryAndAdvances) {
  outp(0x3C8, 10);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) outp(0x3C9, v);
  EXPECT_EQ(vgaDac().entry(10).red, 1);
  EXPECT_EQ(vgaDac().entry(11).blue, 6);
  outp(0x3C9, 0xFF);  // only the low six bits are kept
  EXPECT_EQ(vgaDac().entry(12).red, 63);
  outp(0x3C7, 11);
  EXPECT_EQ(inp(0x3C9), 4);
  EXPECT_EQ(inp(0x3C9), 5);
  EXPECT_EQ(inp(0x3C9), 6);
  EXPECT_EQ(inp(0x3C9), 63);  // entry 12 red
  outp(0x3C8, 255);
  for (int i = 0; i < 6; ++i) outp(0x3C9, 9);  // wraps to entry 0
  EXPECT_EQ(vgaDac().entry(0).green, 9);
  outp(0x3C6, 0x0F);
  EXPECT_EQ(inp(0x3C6), 0x0F);
}

TEST_F(PlatformTest, UnknownPortsReadFFAndIgnoreWrites) {
  for (uint16_t port : {0x0100, 0x0278, 0x3B0, 0xFFFF}) {
    outp(port, 0x12);
    EXPECT_EQ(inp(port), 0xFF) << port;
  }
}

TEST_F(PlatformTest, TimerDivisorFollowsLowThenHighByte) {
  outp(0x43, 0x3C);
  outp(0x40, 0x5C);
  outp(0x40, 0x96);
  EXPECT_EQ(pit().divisor(), 0x965Cu);
  outp(0x43, 0x3C);
  outp(0x40, 0);
  outp(0x40, 0);
  EXPECT_EQ(pit().divisor(), 65536u);
}

int timerCalls = 0;
void countingTick() { ++timerCalls; }

TEST_F(PlatformTest, TimerInterruptCallsVector1CAtTheProgrammedRate) {
  timerCalls = 0;
  setProtectedModeVector(0x1C, countingTick);
  outp(0x43, 0x3C);
  outp(0x40, 0x5C);
  outp(0x40, 0x96);  // about 31 a second
  for (int i = 0; i < 70; ++i) {  // one second in frames
    host.advanceTime(1.0 / 70);
    interruptPoint();
  }
  EXPECT_NEAR(timerCalls, 31, 1);
  EXPECT_EQ(biosTickCount(), uint32_t(timerCalls));
}

std::vector<uint8_t> seenCodes;
void recordingKeyboard() {
  seenCodes.push_back(inp(0x60));
  outp(0x20, 0x20);
}

TEST_F(PlatformTest, KeyboardRaisesOneInterruptPerScanCodeByte) {
  seenCodes.clear();
  setProtectedModeVector(9, recordingKeyboard);
  for (uint8_t c : {0xE0, 0x48, 0xE0, 0xC8}) keyboardController().pushScanCode(c);
  interruptPoint();
  EXPECT_EQ(seenCodes, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
}

void silentKeyboard() {}  // never reads the code nor ends the interrupt

TEST_F(PlatformTest, InterruptWithoutEndOfInterruptBlocksFurtherOnes) {
  setProtectedModeVector(9, silentKeyboard);
  keyboardController().pushScanCode(0x1E);
  keyboardController().pushScanCode(0x9E);
  interruptPoint();
  EXPECT_TRUE(pic().masterInService() & 2);
  EXPECT_TRUE(keyboardController().outputFull());
}

TEST_F(PlatformTest, MaskedLineIsNotDelivered) {
  seenCodes.clear();
  setProtectedModeVector(9, recordingKeyboard);
  outp(0x21, 0xFF);
  keyboardController().pushScanCode(0x1E);
  interruptPoint();
  EXPECT_TRUE(seenCodes.empty());
  outp(0x21, 0xF8);
  EXPECT_EQ(seenCodes, std::vector<uint8_t>{0x1E});
}

TEST_F(PlatformTest, SystemKeyboardHandlerFillsTheBiosBufferThatReadKeyUses) {
  keyboardController().pushScanCode(0x1E);  // a
  keyboardController().pushScanCode(0x9E);
  interruptPoint();
  EXPECT_EQ(readSystemKey() & 0xFF, 'a');
  // Empty buffer: the terminal answers, and its end of input is a key too.
  host.typeLine("");
  readSystemKey();
  readSystemKey();
  EXPECT_EQ(host.terminalReads(), 2);
}

TEST_F(PlatformTest, VideoModeSetClearsVideoMemoryAndTellsTheHost) {
  uint8_t* vram = linearPointer(kVideoMemory, 64000);
  vram[5] = 7;
  Regs r;
  r.eax = 0x13;
  int386(0x10, r, r);
  EXPECT_EQ(vram[5], 0);
  EXPECT_EQ(videoBios().mode(), 0x13);
  r.eax = 0x4F05;
  r.ebx = 0;
  r.edx = 3;
  int386(0x10, r, r);
  EXPECT_EQ(r.ax(), 0x004F);
  EXPECT_EQ(videoBios().vesaWindow(), 3);
  r = Regs{};
  r.eax = 3;
  int386(0x10, r, r);
  EXPECT_EQ(host.modeChanges(), (std::vector<uint8_t>{0x13, 3}));
}

TEST_F(PlatformTest, MouseDriverReportsButtonsAndMotionSinceLastCall) {
  Regs r;
  r.eax = 0;
  int386(0x33, r, r);
  EXPECT_EQ(r.bx(), 3);
  mouseDriver().addMotion(5, -3);
  mouseDriver().setButtons(2);
  r = Regs{};
  r.eax = 3;
  int386(0x33, r, r);
  EXPECT_EQ(r.bx(), 2);
  r = Regs{};
  r.eax = 0x0B;
  int386(0x33, r, r);
  EXPECT_EQ(r.cx(), 5);
  EXPECT_EQ(r.dx(), 65533);
  r = Regs{};
  r.eax = 0x0B;
  int386(0x33, r, r);
  EXPECT_EQ(r.cx(), 0);
}

TEST_F(PlatformTest, DpmiDosBlocksAllocateFreeAndLock) {
  Regs r;
  r.eax = 0x0100;
  r.ebx = 0x1000;  // 64 KB
  int386(0x31, r, r);
  ASSERT_FALSE(r.carry);
  const uint16_t segment = r.ax(), selector = r.dx();
  uint8_t* block = linearPointer(uint32_t(segment) << 4, 0x10000);
  ASSERT_NE(block, nullptr);
  EXPECT_LE((uint32_t(segment) << 4) + 0x10000, kVideoMemory);

  Regs second;
  second.eax = 0x0100;
  second.ebx = 0x100;
  int386(0x31, second, second);
  ASSERT_FALSE(second.carry);
  EXPECT_NE(second.ax(), segment);

  Regs lock;
  lock.eax = 0x0600;
  lock.ebx = (uint32_t(segment) << 4) >> 16;
  lock.ecx = (uint32_t(segment) << 4) & 0xFFFF;
  lock.esi = 1;
  lock.edi = 0;
  int386(0x31, lock, r);
  EXPECT_FALSE(r.carry);
  EXPECT_TRUE(dosMemory().isLocked(uint32_t(segment) << 4, 0x10000));
  lock.eax = 0x0601;
  int386(0x31, lock, r);
  EXPECT_FALSE(r.carry);
  int386(0x31, lock, r);
  EXPECT_TRUE(r.carry);  // not locked any more

  Regs release;
  release.eax = 0x0101;
  release.edx = selector;
  int386(0x31, release, r);
  EXPECT_FALSE(r.carry);
  int386(0x31, release, r);
  EXPECT_TRUE(r.carry);

  Regs tooBig;
  tooBig.eax = 0x0100;
  tooBig.ebx = 0xFFFF;
  int386(0x31, tooBig, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 8);
  EXPECT_GT(r.bx(), 0x1000);  // the freed block is part of the largest room
}

TEST_F(PlatformTest, BlockMoveStaysInsideConventionalMemory) {
  std::vector<uint32_t> words(16, 0xAAAAAAAAu);
  blockMove32(kConventionalSize - 8, words.data(), words.size());  // would pass the end
  EXPECT_EQ(*linearPointer(kConventionalSize - 8, 8), 0);
  EXPECT_EQ(linearPointer(kConventionalSize - 4, 8), nullptr);
  blockMove32(kVideoMemory, words.data(), words.size());
  EXPECT_EQ(host.frameCount(), 1);
}
