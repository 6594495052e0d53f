#include "platform/machine.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/devices.h"
#include "platform/port_bus.h"

namespace platform {
namespace {

// Used when no other host is attached: the terminal and the real clock.
class TerminalHost : public HostLink {
 public:
  double seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void videoModeChanged(uint8_t) override {}
  void videoMemoryWritten() override {}
  void printText(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  bool readTerminalLine(std::string& line) override {
    if (!::isatty(STDIN_FILENO)) return false;  // no one to type: go on
    return bool(std::getline(std::cin, line));
  }
};

struct Machine;

// The card's DMA request and interrupt line, wired to the machine's devices.
class Lines : public IsaLines {
 public:
  explicit Lines(Machine& mc) : mc_(mc) {}
  bool dmaRead(int channel, uint8_t& byte) override;
  void raiseIrq(int line) override;

 private:
  Machine& mc_;
};

struct Machine {
  PortBus bus;
  DmaController dma;
  SoundCard card;
  Lines lines{*this};
  VgaDac dac;
  KeyboardController keyboard;
  Pic pic;
  Pit pit;
  VideoBios video;
  MouseDriver mouse;
  DosMemory dosMemory;
  std::array<InterruptHandler, 256> vectors{};
  std::vector<uint8_t> memory = std::vector<uint8_t>(kConventionalSize, 0);
  std::deque<uint16_t> keyBuffer;
  uint32_t biosTicks = 0;
  int pendingTicks = 0;
  bool inInterrupt = false;
  bool interruptsEnabled = true;
  bool closeRequested = false;
  std::vector<PortWrite>* portTrace = nullptr;
};

bool Lines::dmaRead(int channel, uint8_t& byte) { return mc_.dma.readForDevice(channel, byte); }
void Lines::raiseIrq(int line) {
  // Line 2 of the AT's bus arrives at the slave controller as line 9.
  mc_.pic.raise(line == 2 ? 9 : line);
}

TerminalHost terminalHost;
HostLink* currentHost = &terminalHost;

void powerOn(Machine& mc);

Machine& m() {
  static Machine* machine = [] {
    auto* created = new Machine;
    powerOn(*created);
    return created;
  }();
  return *machine;
}

// A line without a handler is ended by the machine itself.
void endUnhandled(int vector) {
  if (vector >= 0x70) outp(0xA0, 0x20);
  outp(0x20, 0x20);
}

// Set-1 make codes of the keys that type characters, for the system's
// keyboard handler.
char asciiFor(uint8_t code) {
  static const char kRow[] =
      "\0\x1b" "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
  if (code == 0x39) return ' ';
  if (code < sizeof kRow - 1) return kRow[code];
  return 0;
}

}  // namespace

VgaDac& vgaDac() { return m().dac; }
KeyboardController& keyboardController() { return m().keyboard; }
Pic& pic() { return m().pic; }
Pit& pit() { return m().pit; }
DmaController& dmaController() { return m().dma; }
SoundCard& soundCard() { return m().card; }
VideoBios& videoBios() { return m().video; }
MouseDriver& mouseDriver() { return m().mouse; }
DosMemory& dosMemory() { return m().dosMemory; }
std::deque<uint16_t>& biosKeyBuffer() { return m().keyBuffer; }
uint32_t biosTickCount() { return m().biosTicks; }

void systemUserTickHandler() {}

void systemTimerHandler() {
  ++m().biosTicks;
  if (InterruptHandler user = m().vectors[0x1C]) user();
  outp(0x20, 0x20);
}

void systemKeyboardHandler() {
  uint8_t code = inp(0x60);
  outp(0x20, 0x20);
  if (code & 0x80) return;
  char c = asciiFor(code);
  auto& buffer = m().keyBuffer;
  if (buffer.size() < 16) buffer.push_back(uint16_t(code << 8 | uint8_t(c)));
}

uint8_t inp(uint16_t port) {
  uint8_t v = m().bus.read(port);
  interruptPoint();
  return v;
}

void outp(uint16_t port, uint8_t value) {
  if (m().portTrace) m().portTrace->push_back({port, value});
  m().bus.write(port, value);
  interruptPoint();
}

void int386(uint8_t number, const Regs& in, Regs& out) {
  Regs result = in;
  switch (number) {
    case 0x10: m().video.call(in, result); break;
    case 0x31: m().dosMemory.call(in, result); break;
    case 0x33: m().mouse.call(in, result); break;
    case 0x16:
      if (in.ah() == 0x00 || in.ah() == 0x10) {
        result.eax = (in.eax & 0xFFFF0000u) | readSystemKey();
      }
      break;
  }
  out = result;
  interruptPoint();
}

InterruptHandler getProtectedModeVector(uint8_t number) { return m().vectors[number]; }

void setProtectedModeVector(uint8_t number, InterruptHandler handler) {
  m().vectors[number] = handler;
}

uint8_t* linearPointer(uint32_t address, uint32_t length) {
  if (address > kConventionalSize || length > kConventionalSize - address) return nullptr;
  return m().memory.data() + address;
}

void blockMove32(uint32_t address, const void* source, std::size_t dwordCount) {
  if (dwordCount > kConventionalSize / 4) return;
  uint32_t bytes = uint32_t(dwordCount * 4);
  uint8_t* target = linearPointer(address, bytes);
  if (!target) return;
  std::memcpy(target, source, bytes);
  if (address < kVideoMemory + kVideoMemorySize && address + bytes > kVideoMemory)
    currentHost->videoMemoryWritten();
  interruptPoint();
}

void consolePrint(std::string_view text) { currentHost->printText(text); }

uint16_t readSystemKey() {
  interruptPoint();
  auto& buffer = m().keyBuffer;
  if (!buffer.empty()) {
    uint16_t key = buffer.front();
    buffer.pop_front();
    return key;
  }
  // Nothing typed into the window: the terminal answers. The end of its
  // input counts as a key, so a wait never hangs.
  std::string line;
  currentHost->readTerminalLine(line);
  return 0x1C0D;
}

namespace {

void deliverInterrupts(Machine& mc) {
  for (int guard = 0; guard < 512; ++guard) {
    if (mc.pendingTicks > 0 && !(mc.pic.readPort(0x20) & 1)) {
      mc.pic.raise(0);
      --mc.pendingTicks;
    }
    if (mc.keyboard.latchNext()) mc.pic.raise(1);
    int vector = mc.pic.acknowledge();
    if (vector < 0) break;
    if (InterruptHandler handler = mc.vectors[uint8_t(vector)]) handler();
    else endUnhandled(vector);
  }
}

// The card plays what is due, one block at a time; the interrupt it raises
// at the end of a block is served before the next block plays, so the
// handler refills the buffer in time, as on the PC.
void runSoundCard(Machine& mc) {
  SoundCard& card = mc.card;
  if (card.outputJustStarted()) card.setStartedAt(currentHost->seconds());
  if (!card.outputRunning()) return;
  const double elapsed = currentHost->seconds() - card.startedAt();
  const auto byClockTotal = uint64_t(elapsed > 0 ? elapsed * card.rate() + 1e-3 : 0);
  const uint64_t byClock = byClockTotal > card.samplesPlayed() ? byClockTotal - card.samplesPlayed() : 0;
  uint64_t wanted = currentHost->soundSamplesWanted(byClock);
  uint8_t samples[512];
  while (wanted > 0 && card.outputRunning()) {
    size_t n = card.play(wanted < sizeof samples ? size_t(wanted) : sizeof samples, samples);
    if (n == 0) break;
    currentHost->soundPlayed(samples, n, card.rate(), card.mixerRegister(0x30), card.mixerRegister(0x31));
    wanted -= n;
    deliverInterrupts(mc);
  }
}

}  // namespace

void interruptPoint() {
  Machine& mc = m();
  if (mc.inInterrupt || !mc.interruptsEnabled) return;
  mc.inInterrupt = true;
  mc.pendingTicks += mc.pit.takeTicks(currentHost->seconds());
  if (mc.pendingTicks > 8) mc.pendingTicks = 8;  // the rest are lost, as on the PC
  deliverInterrupts(mc);
  runSoundCard(mc);
  mc.inInterrupt = false;
}

void disableInterrupts() { m().interruptsEnabled = false; }

void enableInterrupts() {
  m().interruptsEnabled = true;
  interruptPoint();
}

void recordPortWrites(std::vector<PortWrite>* into) { m().portTrace = into; }

void attachHost(HostLink* link) { currentHost = link ? link : &terminalHost; }
HostLink& host() { return *currentHost; }

void resetMachine() { powerOn(m()); }

void requestClose() { m().closeRequested = true; }

bool takeCloseRequest() {
  const bool asked = m().closeRequested;
  m().closeRequested = false;
  return asked;
}

namespace {
void powerOn(Machine& mc) {
  mc.bus.clear();
  mc.dac.attachTo(mc.bus);
  mc.keyboard.attachTo(mc.bus);
  mc.pic.attachTo(mc.bus);
  mc.pit.attachTo(mc.bus);
  mc.dma.attachTo(mc.bus, mc.memory);
  mc.card.attachTo(mc.bus, mc.lines);
  mc.dac.reset();
  mc.dma.reset();
  mc.card.reset();
  mc.keyboard.reset();
  mc.pic.reset();
  mc.pit.reset(currentHost->seconds());
  mc.video.reset();
  mc.mouse.reset();
  mc.dosMemory.reset();
  mc.vectors.fill(nullptr);
  mc.vectors[0x08] = systemTimerHandler;
  mc.vectors[0x09] = systemKeyboardHandler;
  mc.vectors[0x1C] = systemUserTickHandler;
  std::fill(mc.memory.begin(), mc.memory.end(), 0);
  mc.keyBuffer.clear();
  mc.biosTicks = 0;
  mc.pendingTicks = 0;
  mc.inInterrupt = false;
  mc.interruptsEnabled = true;
  mc.closeRequested = false;
  mc.portTrace = nullptr;
}
}  // namespace

}  // namespace platform
