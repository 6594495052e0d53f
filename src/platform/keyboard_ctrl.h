#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/port_bus.h"

namespace platform {

// The keyboard controller: scan code bytes from the keyboard wait in a
// queue; one at a time is latched into the output buffer (port 0x60) and
// raises IRQ 1. The next byte is latched once the last one has been read.
// Port 0x61 is system control port B, whose bit 7 pulse acknowledges a code
// on the older machines; its writes are kept so the sequence can be checked.
class KeyboardController : public PortDevice {
 public:
  void reset();
  void attachTo(PortBus& bus);
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  void pushScanCode(uint8_t code) { queue_.push_back(code); }
  // Latches the next byte when the output buffer is free; true when a new
  // byte was latched (the caller raises IRQ 1).
  bool latchNext();
  bool outputFull() const { return full_; }
  const std::vector<uint8_t>& portBWrites() const { return portBWrites_; }

 private:
  std::deque<uint8_t> queue_;
  uint8_t output_ = 0;
  bool full_ = false;
  uint8_t portB_ = 0;
  std::vector<uint8_t> portBWrites_;
};

}  // namespace platform
