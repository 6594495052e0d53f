#pragma once
#include <cstdint>
#include <span>

#include "platform/port_bus.h"

namespace platform {

// The first 8237 DMA controller of the PC AT: channels 0 to 3, 8-bit
// transfers. Ports 0x00 to 0x07 hold each channel's address and count
// (low byte, then high byte, as the flip-flop says), 0x08 the status,
// 0x0A the single mask bit, 0x0B the mode, 0x0C clears the flip-flop,
// 0x0D is the master clear and 0x0F the mask of all four. The page
// registers (0x87, 0x83, 0x81, 0x82) give address bits 16 to 23.
class DmaController : public PortDevice {
 public:
  struct Channel {
    uint16_t baseAddress = 0, currentAddress = 0;
    uint16_t baseCount = 0, currentCount = 0;
    uint8_t page = 0;
    uint8_t mode = 0;
    bool masked = true;
  };

  void reset();
  void attachTo(PortBus& bus, std::span<const uint8_t> memory);
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  // A device's request on `channel` for one byte from memory (a memory
  // read transfer). False when the channel is masked or not set to read.
  bool readForDevice(int channel, uint8_t& byte);

  const Channel& channel(int n) const { return channels_[n & 3]; }
  bool flipFlopHigh() const { return flipFlop_; }

 private:
  static int pagePortChannel(uint16_t port);
  void writeWord(uint16_t& base, uint16_t& current, uint8_t value);
  uint8_t readWord(uint16_t value);
  Channel channels_[4];
  bool flipFlop_ = false;
  uint8_t status_ = 0;
  std::span<const uint8_t> memory_;
};

}  // namespace platform
