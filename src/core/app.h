#pragma once
#include <cstdint>

extern int32_t tickerX;
extern uint8_t ringSoundOff;
extern uint8_t themeSoundOff;

// The program: start-up, the main loop until `running` is 0, shutdown.
int kavelMain();

void startUp();
void runMainLoopPass();
void shutDown();

// The scrolling line drawn at y 8, assembled at start-up.
void prepareTicker();
const char* tickerText();

// Puts every module's state back to its start value.
void resetProgramState();
