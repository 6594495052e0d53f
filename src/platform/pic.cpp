#include "platform/pic.h"

namespace platform {

void Pic::reset() {
  master_ = Chip{};
  slave_ = Chip{};
  // As DOS leaves it: timer, keyboard and cascade open, the rest closed
  // until a driver opens its line.
  master_.mask = 0xF8;
  slave_.mask = 0xFF;
  eoiCount_ = 0;
}

void Pic::attachTo(PortBus& bus) {
  bus.attach(0x20, this);
  bus.attach(0x21, this);
  bus.attach(0xA0, this);
  bus.attach(0xA1, this);
}

uint8_t Pic::readPort(uint16_t port) {
  switch (port) {
    case 0x20: return master_.request;
    case 0x21: return master_.mask;
    case 0xA0: return slave_.request;
    case 0xA1: return slave_.mask;
  }
  return 0xFF;
}

void Pic::endOfInterrupt(Chip& chip, uint8_t command) {
  if (command == 0x20) {
    int level = highest(chip.inService);
    if (level >= 0) chip.inService &= uint8_t(~(1u << level));
  } else if ((command & 0xF8) == 0x60) {
    chip.inService &= uint8_t(~(1u << (command & 7)));
  }
}

void Pic::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x20: endOfInterrupt(master_, value); ++eoiCount_; break;
    case 0xA0: endOfInterrupt(slave_, value); ++eoiCount_; break;
    case 0x21: master_.mask = value; break;
    case 0xA1: slave_.mask = value; break;
  }
}

int Pic::highest(uint8_t bits) {
  for (int i = 0; i < 8; ++i)
    if (bits & (1u << i)) return i;
  return -1;
}

void Pic::raise(int irq) {
  if (irq < 0 || irq > 15) return;
  if (irq < 8) master_.request |= uint8_t(1u << irq);
  else slave_.request |= uint8_t(1u << (irq - 8));
}

int Pic::acknowledge() {
  // The slave's requests reach the master as IRQ 2.
  uint8_t slaveReady = slave_.request & uint8_t(~slave_.mask);
  int slaveLevel = highest(slaveReady);
  if (slaveLevel >= 0 && highest(slave_.inService) >= 0 &&
      highest(slave_.inService) <= slaveLevel)
    slaveLevel = -1;
  uint8_t masterReady = master_.request & uint8_t(~master_.mask);
  if (slaveLevel >= 0) masterReady |= 4;
  int level = highest(masterReady);
  if (level < 0) return -1;
  int busy = highest(master_.inService);
  if (busy >= 0 && busy <= level) return -1;
  master_.inService |= uint8_t(1u << level);
  if (level == 2 && slaveLevel >= 0) {
    slave_.request &= uint8_t(~(1u << slaveLevel));
    slave_.inService |= uint8_t(1u << slaveLevel);
    return 0x70 + slaveLevel;
  }
  master_.request &= uint8_t(~(1u << level));
  return 8 + level;
}

}  // namespace platform
