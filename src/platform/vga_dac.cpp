#include "platform/vga_dac.h"

namespace platform {

void VgaDac::reset() {
  entries_.fill(Entry{0, 0, 0});
  mask_ = 0xFF;
  readIndex_ = readComponent_ = writeIndex_ = writeComponent_ = 0;
  readMode_ = false;
}

void VgaDac::attachTo(PortBus& bus) {
  for (uint16_t p = 0x3C6; p <= 0x3C9; ++p) bus.attach(p, this);
}

static uint8_t& component(VgaDac::Entry& e, int which) {
  return which == 0 ? e.red : which == 1 ? e.green : e.blue;
}

uint8_t VgaDac::readPort(uint16_t port) {
  switch (port) {
    case 0x3C6: return mask_;
    case 0x3C7: return readMode_ ? 3 : 0;
    case 0x3C8: return writeIndex_;
    case 0x3C9: {
      uint8_t v = component(entries_[readIndex_], readComponent_);
      if (++readComponent_ == 3) { readComponent_ = 0; ++readIndex_; }
      return v;
    }
  }
  return 0xFF;
}

void VgaDac::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C6: mask_ = value; break;
    case 0x3C7: readIndex_ = value; readComponent_ = 0; readMode_ = true; break;
    case 0x3C8: writeIndex_ = value; writeComponent_ = 0; readMode_ = false; break;
    case 0x3C9:
      component(entries_[writeIndex_], writeComponent_) = value & 0x3F;
      if (++writeComponent_ == 3) { writeComponent_ = 0; ++writeIndex_; }
      break;
  }
}

}  // namespace platform
