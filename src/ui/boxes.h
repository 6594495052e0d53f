#pragma once
#include <cstdint>
// Bevelled boxes drawn straight into the frame buffer: a fill ringed light,
// white, light, with a two-pixel shadow right and below; the pull-down
// panel with its tab; and the message boxes.

// Interface colours.
constexpr int kBoxFill = 231;
constexpr int kBoxLight = 229;
constexpr int kBoxWhite = 255;
constexpr int kBoxShadow = 240;

// The box whose fill covers x .. x + w - 1, y .. y + h - 1.
void drawBox(int x, int y, int w, int h);
// A pull-down menu: a tab of width a open at the top (x .. x + a - 1,
// y .. y + 11) on a panel b wide whose fill covers rows y + 12 .. y + c + 11.
void drawMenuPanel(int x, int y, int a, int b, int c);
// A field filled white with a one-pixel sunken frame.
void drawInsetField(int x, int y, int w, int h);

// One pass of the "not yet implemented" box; a click anywhere dismisses it.
void showNotImplemented();

// The failure message: a box like the one above with one line of capitals,
// until a click, which returns to `returnState` (the dialog the failure
// happened in). `reason` goes to standard error.
constexpr const char* kFileNotReadMessage = "        FILE COULD NOT BE READ        ";
constexpr const char* kLevelDamagedMessage = "          LEVEL DATA DAMAGED          ";
void reportFailure(const char* message, const char* reason, uint32_t returnState);
const char* failureMessage();
void showFailureMessage();

// The window is closing with unsaved edits: the box asks first, over
// whatever the screen was doing, which resumes when the user stays.
// A left click on the box quits; any other click closes the box.
constexpr const char* kUnsavedEditsMessage = "  UNSAVED EDITS: CLICK AGAIN TO QUIT  ";
void askBeforeClosing();
void showCloseQuestion();
void resetBoxes();
