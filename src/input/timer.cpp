#include "input/timer.h"

#include "platform/machine.h"

int32_t tickFlag = 0;

namespace {
platform::InterruptHandler previousTickVector = nullptr;
}

void tickHandler() { tickFlag = 1; }

void installTimer(int ticksPerSecond) {
  previousTickVector = platform::getProtectedModeVector(0x1C);
  platform::setProtectedModeVector(0x1C, tickHandler);
  platform::outp(0x43, 0x3C);
  if (ticksPerSecond == 30) {  // divisor 0x965C: about 31.0 a second
    platform::outp(0x40, 0x5C);
    platform::outp(0x40, 0x96);
  } else if (ticksPerSecond == 60) {  // divisor 19,886: about 60.0 a second
    platform::outp(0x40, 0xAE);
    platform::outp(0x40, 0x4D);
  }
}

void restoreTimer() {
  platform::setProtectedModeVector(0x1C, previousTickVector);
  platform::outp(0x43, 0x3C);
  platform::outp(0x40, 0x00);
  platform::outp(0x40, 0x00);
}

void resetTimerState() {
  tickFlag = 0;
  previousTickVector = nullptr;
}
