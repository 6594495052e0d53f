#pragma once
// The PC the program runs on: port I/O, interrupt vectors, the BIOS, the
// mouse driver, DPMI memory services and the text console, as the program
// sees them.
//
// Threading rule: everything here runs on the program's one thread.
// Hardware interrupts are raised by the devices and delivered at interrupt
// points, which are the moments the program calls into the machine (a port
// access, a service call, a block move to memory). A handler therefore runs
// between two steps of the program, as on the PC, and never at the same
// time as program code. Hosts feed input and time into the machine only from
// inside the machine's own calls to them (frame presented, mode changed), so
// no other thread ever touches machine state.
// The sound card plays at interrupt points too; a host's audio thread only
// takes what it played out of the host's own queue.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using InterruptHandler = void (*)();

struct Regs {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
  bool carry = false;
  uint16_t ax() const { return uint16_t(eax); }
  uint16_t bx() const { return uint16_t(ebx); }
  uint16_t cx() const { return uint16_t(ecx); }
  uint16_t dx() const { return uint16_t(edx); }
  uint8_t ah() const { return uint8_t(eax >> 8); }
  uint8_t al() const { return uint8_t(eax); }
  uint8_t bl() const { return uint8_t(ebx); }
};

// What the machine asks of the host that shows it and feeds it input.
class HostLink {
 public:
  virtual ~HostLink() = default;
  // Seconds since some fixed moment; drives the interval timer.
  virtual double seconds() = 0;
  // The video BIOS switched modes (0x13 graphics, 3 text).
  virtual void videoModeChanged(uint8_t mode) = 0;
  // A block move wrote video memory: the frame may be shown and input
  // gathered (key codes, mouse motion) into the devices.
  virtual void videoMemoryWritten() = 0;
  // Text written to the console before graphics.
  virtual void printText(std::string_view text) = 0;
  // One line typed at the terminal; false at the end of input.
  virtual bool readTerminalLine(std::string& line) = 0;
  // Sound: how many samples the sound card may play now. `byClock` is what
  // the host's clock allows since the card's output began; a host with an
  // audio device of its own may answer with what that device needs.
  virtual uint64_t soundSamplesWanted(uint64_t byClock) { return byClock; }
  // Samples the card played: unsigned 8-bit mono (128 silence) at `rate`
  // a second, under the mixer's master volume registers (left, right).
  virtual void soundPlayed(const uint8_t* samples, std::size_t count, double rate,
                           uint8_t masterLeft, uint8_t masterRight) {
    (void)samples; (void)count; (void)rate; (void)masterLeft; (void)masterRight;
  }
};

// Port I/O. Unknown ports read 0xFF and ignore writes.
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

// Software interrupts served by the BIOS, the mouse driver and DPMI:
// 0x10 video, 0x16 keyboard, 0x31 DPMI, 0x33 mouse.
void int386(uint8_t number, const Regs& in, Regs& out);

// Protected-mode interrupt vectors (the DOS extender's get and set).
InterruptHandler getProtectedModeVector(uint8_t number);
void setProtectedModeVector(uint8_t number, InterruptHandler handler);

// The 1 MiB conventional address space; video memory lies at 0xA0000.
constexpr uint32_t kConventionalSize = 0x100000;
constexpr uint32_t kVideoMemory = 0xA0000;
constexpr uint32_t kVideoMemorySize = 0x10000;
uint8_t* linearPointer(uint32_t address, uint32_t length);  // null when out of range
// Copies dwords to conventional memory in one block move (rep movsd).
void blockMove32(uint32_t address, const void* source, std::size_t dwordCount);

// Text console of DOS: print before graphics, and read a key from the
// system keyboard (the BIOS buffer, or the terminal when it is empty).
void consolePrint(std::string_view text);
uint16_t readSystemKey();

// Gives every pending hardware interrupt to its handler (an interrupt point).
// The sound card plays what the host's clock or audio device asks for here.
void interruptPoint();
// The processor's interrupt flag (cli and sti): while it is clear no
// handler runs; setting it again is an interrupt point.
void disableInterrupts();
void enableInterrupts();
// Scoped cli ... sti around a few steps that a handler must not see half done.
class InterruptsOff {
 public:
  InterruptsOff() { disableInterrupts(); }
  ~InterruptsOff() { enableInterrupts(); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;
};

// For tests: every port write from now on is appended to `into` (null stops).
struct PortWrite {
  uint16_t port;
  uint8_t value;
  bool operator==(const PortWrite&) const = default;
};
void recordPortWrites(std::vector<PortWrite>* into);

// Host side.
void attachHost(HostLink* host);  // null: the built-in terminal host
HostLink& host();
// Puts the whole machine back to its power-on state (tests start from it).
void resetMachine();

// The window the machine is shown in was asked to close (its close button,
// the desktop's quit): the host says so, and the program takes the request
// once (true when one came since it last looked).
void requestClose();
bool takeCloseRequest();

}  // namespace platform
