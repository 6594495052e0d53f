#pragma once
// Test play: F5 in any editor (level, object, tile, hex) saves the level as
// "save" does and, when the save worked, starts the emulator (emulator.h)
// on the saved ROM image. Without an emulator a message box says how to
// set one, and nothing is saved.

// The box lines, 38 characters.
constexpr const char* kNoEmulatorMessage = " NO EMULATOR FOUND: SET KAVEL_EMULATOR";
constexpr const char* kEmulatorFailedMessage = "    EMULATOR COULD NOT BE STARTED     ";
constexpr const char* kNoRomToPlayMessage = "   TEST PLAY NEEDS A MEGA DRIVE ROM   ";

// Once per pass, after the screen's: acts on a press of F5 (once however
// long it is held) and collects emulators that have ended.
void runTestPlayKey();
void testPlay();

void resetTestPlay();
