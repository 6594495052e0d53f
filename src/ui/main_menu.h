#pragma once

// The screen of the main menu: the shared interface state machine alone.
void runMainMenu();
// Draws the mouse pointer, the font's glyph 34, at the pointer position.
void drawPointer();
