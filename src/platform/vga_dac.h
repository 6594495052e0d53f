#pragma once
#include <array>
#include <cstdint>

#include "platform/port_bus.h"

namespace platform {

// The VGA colour table: 256 entries of three 6-bit components, reached
// through 0x3C6 (pixel mask), 0x3C7 (read index), 0x3C8 (write index) and
// 0x3C9 (data, red, green, blue; the index advances after the third).
class VgaDac : public PortDevice {
 public:
  struct Entry { uint8_t red, green, blue; };

  void reset();
  void attachTo(PortBus& bus);
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  const Entry& entry(int index) const { return entries_[index & 0xFF]; }
  uint8_t pixelMask() const { return mask_; }

 private:
  std::array<Entry, 256> entries_{};
  uint8_t mask_ = 0xFF;
  uint8_t readIndex_ = 0, readComponent_ = 0;
  uint8_t writeIndex_ = 0, writeComponent_ = 0;
  bool readMode_ = false;
};

}  // namespace platform
