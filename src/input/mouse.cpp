#include "input/mouse.h"

#include "platform/machine.h"

int32_t mouseX = 160, mouseY = 100;
int32_t leftHeld = 0, leftClick = 0, rightClick = 0, rightHeld = 0;

void resetMouseState() {
  mouseX = 160;
  mouseY = 100;
  leftHeld = leftClick = rightClick = rightHeld = 0;
}

void resetMouse() {
  platform::Regs r;
  r.eax = 0;
  platform::int386(0x33, r, r);
}

namespace {

void trackButton(bool down, int32_t& held, int32_t& click) {
  if (down) {
    if (held == 0) click = 1;
    held = 1;
  } else {
    held = 0;
  }
}

// The driver's counts are 16-bit; 1000 and above stand for a move left or up.
int32_t motionOf(uint32_t count) {
  count &= 0xFFFF;
  return count < 1000 ? int32_t(count) : int32_t(count) - 65536;
}

int32_t clamp(int32_t v, int32_t high) { return v > high ? high : v < 0 ? 0 : v; }

}  // namespace

void pollMouse() {
  platform::Regs r;
  r.eax = 3;
  platform::int386(0x33, r, r);
  leftClick = 0;
  rightClick = 0;
  trackButton(r.ebx & 1, leftHeld, leftClick);
  trackButton(r.ebx & 2, rightHeld, rightClick);
  r = platform::Regs{};
  r.eax = 0x0B;
  platform::int386(0x33, r, r);
  mouseX = clamp(mouseX + motionOf(r.ecx), 319);
  mouseY = clamp(mouseY + motionOf(r.edx), 199);
}
