// Starting and stopping the card: the DMA buffer in DOS memory, the DSP,
// the interrupt line and the DMA channel.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "sound/sound.h"
#include "sound/sound_ports.h"

namespace {

constexpr uint16_t kBufferParagraphs = 17;
constexpr int kBufferTries = 10;
constexpr int kResetPolls = 65535;
constexpr uint8_t kTimeConstant = uint8_t(256 - 1000000 / (11025 * 1));

struct DmaPorts { uint16_t address, count, page; };
constexpr DmaPorts kDmaPorts[4] = {{0x00, 0x01, 0x87}, {0x02, 0x03, 0x83}, {0x04, 0x05, 0x81}, {0x06, 0x07, 0x82}};
constexpr uint16_t kDmaMask = 0x0A, kDmaMode = 0x0B, kDmaFlipFlop = 0x0C;

struct CardLink {
  bool running = false;
  uint16_t bufferSelector = 0;
  platform::InterruptHandler previousVector = nullptr;
  uint8_t savedMasterMask = 0;
};
CardLink card;

void print(const char* text) { platform::consolePrint(text); }

uint16_t port(uint16_t offset) { return uint16_t(blasterSettings.basePort + offset); }
uint8_t vectorOf(uint8_t line) { return uint8_t(8 + line); }

bool supported(const BlasterSettings& s) {
  char line[80];
  if (s.basePort < 0x210 || s.basePort > 0x280 || (s.basePort & 0xF) != 0) {
    std::snprintf(line, sizeof line, "\nBlaster address A%x not supported!", s.basePort);
  } else if (s.interruptLine != 2 && s.interruptLine != 3 && s.interruptLine != 5 && s.interruptLine != 7) {
    std::snprintf(line, sizeof line, "\nBlaster interrupt I%u not supported!", unsigned(s.interruptLine));
  } else if (s.dmaChannel > 3) {
    std::snprintf(line, sizeof line, "\nBlaster DMA channel D%u not supported!", unsigned(s.dmaChannel));
  } else {
    return true;
  }
  print(line);
  return false;
}

bool dpmi(uint16_t function, platform::Regs in, platform::Regs& out) {
  in.eax = function;
  platform::int386(0x31, in, out);
  return !out.carry;
}

void freeDosBlock(uint16_t selector) {
  platform::Regs in, out;
  in.edx = selector;
  dpmi(0x0101, in, out);
}

// A DOS block whose 272 bytes lie in one 64 KB page, as the DMA controller
// cannot cross a page. Rejected blocks stay taken while trying, so the
// next try lands elsewhere, and are given back afterwards.
bool allocateBuffer() {
  uint16_t rejected[kBufferTries];
  int rejectedCount = 0;
  bool found = false;
  for (int attempt = 0; attempt < kBufferTries && !found; ++attempt) {
    platform::Regs in, out;
    in.ebx = kBufferParagraphs;
    if (!dpmi(0x0100, in, out)) break;
    const uint32_t address = uint32_t(out.ax()) << 4;
    const uint16_t selector = out.dx();
    if ((address >> 16) == ((address + kBufferParagraphs * 16 - 1) >> 16)) {
      soundEngine.bufferAddress = address;
      card.bufferSelector = selector;
      found = true;
    } else {
      rejected[rejectedCount++] = selector;
    }
  }
  for (int i = 0; i < rejectedCount; ++i) freeDosBlock(rejected[i]);
  return found;
}

void lockState(uint16_t function) {
  const uint32_t address = soundStateLockAddress();
  const uint32_t size = sizeof soundEngine;
  platform::Regs in, out;
  in.ebx = address >> 16;
  in.ecx = address & 0xFFFF;
  in.esi = size >> 16;
  in.edi = size & 0xFFFF;
  dpmi(function, in, out);
}

bool resetDsp() {
  platform::outp(port(kResetPort), 1);
  for (int i = 0; i < 6; ++i) platform::inp(port(kResetPort));
  platform::outp(port(kResetPort), 0);
  for (int i = 0; i < kResetPolls; ++i)
    if ((platform::inp(port(kReadStatusPort)) & 0x80) && platform::inp(port(kReadDataPort)) == 0xAA)
      return true;
  return false;
}

void writeDsp(uint8_t value) {
  for (int i = 0; i < kResetPolls && (platform::inp(port(kWritePort)) & 0x80); ++i) {}
  platform::outp(port(kWritePort), value);
}

void programDma() {
  const uint8_t channel = blasterSettings.dmaChannel;
  const DmaPorts& p = kDmaPorts[channel];
  const uint32_t address = soundEngine.bufferAddress;
  const uint16_t count = kSoundBlockLength - 1;
  platform::outp(kDmaMask, uint8_t(4 + channel));
  platform::outp(kDmaFlipFlop, 0);
  platform::outp(kDmaMode, uint8_t(0x58 + channel));
  platform::outp(p.address, uint8_t(address));
  platform::outp(p.address, uint8_t(address >> 8));
  platform::outp(p.page, uint8_t(address >> 16));
  platform::outp(p.count, uint8_t(count));
  platform::outp(p.count, uint8_t(count >> 8));
  platform::outp(kDmaMask, channel);
}

void giveBackBuffer() {
  lockState(0x0601);
  freeDosBlock(card.bufferSelector);
  card.bufferSelector = 0;
  soundEngine.bufferAddress = 0;
}

}  // namespace

uint32_t soundStateLockAddress() {
  return uint32_t(reinterpret_cast<uintptr_t>(&soundEngine));
}

bool soundRunning() { return card.running; }

int SoundInit() {
  if (card.running) return 1;
  soundEngine.voiceCount = 0;
  const BlasterSettings s = blasterSettings;
  if (!supported(s) || !allocateBuffer()) return 0;
  lockState(0x0600);
  if (uint8_t* buffer = platform::linearPointer(soundEngine.bufferAddress, kSoundBlockLength))
    std::memset(buffer, 128, kSoundBlockLength);
  if (!resetDsp()) {
    print("\nNo blaster found!");
    giveBackBuffer();
    return 0;
  }
  card.previousVector = platform::getProtectedModeVector(vectorOf(s.interruptLine));
  platform::setProtectedModeVector(vectorOf(s.interruptLine), soundInterruptHandler);
  card.savedMasterMask = platform::inp(0x21);
  platform::outp(0x21, uint8_t(card.savedMasterMask & ~(1u << s.interruptLine)));
  card.running = true;
  writeDsp(0xD1);
  programDma();
  writeDsp(0x40);
  writeDsp(kTimeConstant);
  writeDsp(0x48);
  writeDsp(uint8_t(kSoundBlockLength - 1));
  writeDsp(uint8_t((kSoundBlockLength - 1) >> 8));
  writeDsp(0x1C);
  return 1;
}

void SoundShutdown() {
  if (!card.running) return;
  const BlasterSettings s = blasterSettings;
  writeDsp(0xD3);
  platform::outp(kDmaMask, uint8_t(4 + s.dmaChannel));
  platform::setProtectedModeVector(vectorOf(s.interruptLine), card.previousVector);
  const uint8_t bit = uint8_t(1u << s.interruptLine);
  platform::outp(0x21, uint8_t((platform::inp(0x21) & ~bit) | (card.savedMasterMask & bit)));
  resetDsp();
  giveBackBuffer();
  card.running = false;
  platform::InterruptsOff off;
  soundEngine.voiceCount = 0;
}

void resetSoundState() {
  card = CardLink{};
  soundEngine = SoundEngineState{};
  blasterSettings = BlasterSettings{};
}
