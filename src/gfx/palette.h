#pragma once
#include <cstdint>

struct DacEntry {
  uint8_t red, green, blue;
  bool operator==(const DacEntry&) const = default;
};

struct PaletteArrays {
  int32_t red[256], green[256], blue[256];
};
struct UiColourArrays {
  int32_t red[64], green[64], blue[64];  // entries 192 to 255
};

extern UiColourArrays uiColours;
extern PaletteArrays savedPalette;

void setDacEntry(int index, DacEntry colour);
DacEntry getDacEntry(int index);

void saveUiColours();
void restoreUiColours();
void savePalette();
void restorePalette();
void restoreEntry255();

void fadeToBlack();
void fadeToWhite();
void flashToWhite();
void fadeInToSavedPalette();
void fadeDownToSavedPalette();
int stepDownToSavedPalette();
enum class Channel { red, green, blue };
void fadeInChannel(Channel channel);

void resetPaletteState();
