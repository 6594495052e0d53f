#pragma once
// The machine's devices, for hosts and tests that look at or feed them.
#include <cstdint>
#include <deque>

#include "platform/dma.h"
#include "platform/keyboard_ctrl.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/services.h"
#include "platform/sound_card.h"
#include "platform/vga_dac.h"

namespace platform {

VgaDac& vgaDac();
KeyboardController& keyboardController();
Pic& pic();
Pit& pit();
DmaController& dmaController();
SoundCard& soundCard();

// The BIOS keyboard buffer that the system's keyboard handler fills.
std::deque<uint16_t>& biosKeyBuffer();
// BIOS timer ticks counted by the system's timer handler.
uint32_t biosTickCount();

// The system's own handlers, as the vector table holds them at power-on.
void systemTimerHandler();
void systemKeyboardHandler();
void systemUserTickHandler();

}  // namespace platform
