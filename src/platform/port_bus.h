#pragma once
#include <array>
#include <cstdint>

namespace platform {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t readPort(uint16_t port) = 0;
  virtual void writePort(uint16_t port, uint8_t value) = 0;
};

// Dispatches port accesses to the device that answers on the port.
class PortBus {
 public:
  void attach(uint16_t port, PortDevice* device) { devices_[port] = device; }
  void clear() { devices_.fill(nullptr); }
  uint8_t read(uint16_t port) const {
    PortDevice* d = devices_[port];
    return d ? d->readPort(port) : 0xFF;
  }
  void write(uint16_t port, uint8_t value) const {
    if (PortDevice* d = devices_[port]) d->writePort(port, value);
  }

 private:
  std::array<PortDevice*, 0x10000> devices_{};
};

}  // namespace platform
