#include "platform/dma.h"

namespace platform {

namespace {
constexpr uint16_t kPagePorts[4] = {0x87, 0x83, 0x81, 0x82};
constexpr uint8_t kTransferRead = 0x08;  // mode bits 2-3: memory to device
constexpr uint8_t kAutoInit = 0x10;
constexpr uint8_t kDecrement = 0x20;
}  // namespace

void DmaController::reset() {
  for (Channel& c : channels_) c = Channel{};
  flipFlop_ = false;
  status_ = 0;
}

void DmaController::attachTo(PortBus& bus, std::span<const uint8_t> memory) {
  memory_ = memory;
  for (uint16_t port = 0x00; port <= 0x0F; ++port) bus.attach(port, this);
  for (uint16_t port : kPagePorts) bus.attach(port, this);
}

int DmaController::pagePortChannel(uint16_t port) {
  for (int i = 0; i < 4; ++i)
    if (kPagePorts[i] == port) return i;
  return -1;
}

void DmaController::writeWord(uint16_t& base, uint16_t& current, uint8_t value) {
  if (!flipFlop_) base = uint16_t((base & 0xFF00) | value);
  else base = uint16_t((base & 0x00FF) | (value << 8));
  current = base;
  flipFlop_ = !flipFlop_;
}

uint8_t DmaController::readWord(uint16_t value) {
  uint8_t byte = flipFlop_ ? uint8_t(value >> 8) : uint8_t(value);
  flipFlop_ = !flipFlop_;
  return byte;
}

uint8_t DmaController::readPort(uint16_t port) {
  if (int c = pagePortChannel(port); c >= 0) return channels_[c].page;
  if (port < 0x08) {
    Channel& c = channels_[port >> 1];
    return readWord(port & 1 ? c.currentCount : c.currentAddress);
  }
  if (port == 0x08) {
    uint8_t s = status_;
    status_ &= 0xF0;  // reading clears the terminal-count bits
    return s;
  }
  return 0xFF;
}

void DmaController::writePort(uint16_t port, uint8_t value) {
  if (int c = pagePortChannel(port); c >= 0) {
    channels_[c].page = value;
    return;
  }
  if (port < 0x08) {
    Channel& c = channels_[port >> 1];
    if (port & 1) writeWord(c.baseCount, c.currentCount, value);
    else writeWord(c.baseAddress, c.currentAddress, value);
    return;
  }
  switch (port) {
    case 0x0A: channels_[value & 3].masked = (value & 4) != 0; break;
    case 0x0B: channels_[value & 3].mode = value; break;
    case 0x0C: flipFlop_ = false; break;
    case 0x0D: reset(); break;
    case 0x0E: for (Channel& c : channels_) c.masked = false; break;
    case 0x0F:
      for (int i = 0; i < 4; ++i) channels_[i].masked = (value >> i) & 1;
      break;
  }
}

bool DmaController::readForDevice(int channel, uint8_t& byte) {
  if (channel < 0 || channel > 3) return false;
  Channel& c = channels_[channel];
  if (c.masked || (c.mode & 0x0C) != kTransferRead) return false;
  // Eight-bit channels count within one 64 KB page; the page never carries.
  uint32_t address = uint32_t(c.page) << 16 | c.currentAddress;
  byte = address < memory_.size() ? memory_[address] : 0xFF;
  c.currentAddress = uint16_t(c.mode & kDecrement ? c.currentAddress - 1 : c.currentAddress + 1);
  if (c.currentCount-- == 0) {
    status_ |= uint8_t(1u << channel);
    if (c.mode & kAutoInit) {
      c.currentAddress = c.baseAddress;
      c.currentCount = c.baseCount;
    } else {
      c.currentCount = 0xFFFF;
      c.masked = true;
    }
  }
  return true;
}

}  // namespace platform
