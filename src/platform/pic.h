#pragma once
#include <cstdint>

#include "platform/port_bus.h"

namespace platform {

// The two 8259 interrupt controllers: master on 0x20/0x21 (IRQ 0 to 7,
// vectors 8 to 15), slave on 0xA0/0xA1 (IRQ 8 to 15, vectors 0x70 to 0x77)
// cascaded on IRQ 2. Writing 0x20 to a command port ends the interrupt in
// service with the highest priority.
class Pic : public PortDevice {
 public:
  void reset();
  void attachTo(PortBus& bus);
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  void raise(int irq);
  // The vector of the next interrupt to deliver, marking it in service;
  // -1 when none may be delivered now.
  int acknowledge();

  uint8_t masterMask() const { return master_.mask; }
  uint8_t slaveMask() const { return slave_.mask; }
  uint8_t masterInService() const { return master_.inService; }
  int endOfInterruptCount() const { return eoiCount_; }

 private:
  struct Chip { uint8_t mask = 0, request = 0, inService = 0; };
  static int highest(uint8_t bits);
  static void endOfInterrupt(Chip& chip, uint8_t command);
  Chip master_, slave_;
  int eoiCount_ = 0;
};

}  // namespace platform
