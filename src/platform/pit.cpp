#include "platform/pit.h"

#include <cmath>

namespace platform {

void Pit::reset(double now) {
  divisor_ = 65536;
  control_ = 0;
  pendingLow_ = 0;
  expectHigh_ = false;
  start_ = now_ = now;
  ticksGiven_ = 0;
}

void Pit::attachTo(PortBus& bus) {
  bus.attach(0x40, this);
  bus.attach(0x43, this);
}

uint8_t Pit::readPort(uint16_t) { return 0; }

void Pit::writePort(uint16_t port, uint8_t value) {
  if (port == 0x43) {
    control_ = value;
    expectHigh_ = false;
    return;
  }
  // Channel 0 in low-then-high access mode.
  if (!expectHigh_) {
    pendingLow_ = value;
    expectHigh_ = true;
    return;
  }
  expectHigh_ = false;
  uint32_t d = uint32_t(pendingLow_) | (uint32_t(value) << 8);
  divisor_ = d == 0 ? 65536 : d;
  start_ = now_;
  ticksGiven_ = 0;
}

int Pit::takeTicks(double now) {
  now_ = now;
  double elapsed = now - start_;
  if (elapsed <= 0) return 0;
  auto due = uint64_t(std::floor(elapsed * kInputClock / divisor_));
  if (due <= ticksGiven_) return 0;
  uint64_t fresh = due - ticksGiven_;
  ticksGiven_ = due;
  return fresh > 1000 ? 1000 : int(fresh);
}

}  // namespace platform
