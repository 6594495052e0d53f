#pragma once
#include <cstdint>

extern int32_t tickFlag;

void installTimer(int ticksPerSecond);
void restoreTimer();
void tickHandler();
void resetTimerState();
