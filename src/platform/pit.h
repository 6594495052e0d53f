#pragma once
#include <cstdint>

#include "platform/port_bus.h"

namespace platform {

// The 8253 interval timer, channel 0: control word on 0x43, divisor on 0x40
// (low byte, then high byte). Input clock 1,193,182 Hz; divisor 0 is 65,536.
class Pit : public PortDevice {
 public:
  static constexpr double kInputClock = 1193182.0;

  void reset(double now);
  void attachTo(PortBus& bus);
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  // Ticks of channel 0 that fell due since the last call.
  int takeTicks(double now);
  uint32_t divisor() const { return divisor_; }
  uint8_t lastControl() const { return control_; }

 private:
  uint32_t divisor_ = 65536;
  uint8_t control_ = 0;
  uint8_t pendingLow_ = 0;
  bool expectHigh_ = false;
  double start_ = 0, now_ = 0;
  uint64_t ticksGiven_ = 0;
};

}  // namespace platform
