#include "platform/keyboard_ctrl.h"

namespace platform {

void KeyboardController::reset() {
  queue_.clear();
  output_ = 0;
  full_ = false;
  portB_ = 0;
  portBWrites_.clear();
}

void KeyboardController::attachTo(PortBus& bus) {
  bus.attach(0x60, this);
  bus.attach(0x61, this);
  bus.attach(0x64, this);
}

uint8_t KeyboardController::readPort(uint16_t port) {
  switch (port) {
    case 0x60: full_ = false; return output_;
    case 0x61: return portB_;
    case 0x64: return full_ ? 1 : 0;
  }
  return 0xFF;
}

void KeyboardController::writePort(uint16_t port, uint8_t value) {
  if (port == 0x61) {
    portB_ = value;
    if (portBWrites_.size() < 4096) portBWrites_.push_back(value);
  }
}

bool KeyboardController::latchNext() {
  if (full_ || queue_.empty()) return false;
  output_ = queue_.front();
  queue_.pop_front();
  full_ = true;
  return true;
}

}  // namespace platform
