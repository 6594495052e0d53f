#pragma once
#include <cstdint>

extern int32_t mouseX, mouseY;
extern int32_t leftHeld, leftClick, rightClick, rightHeld;

void resetMouse();
void pollMouse();
void resetMouseState();
