#include "gfx/palette.h"

#include "platform/machine.h"

UiColourArrays uiColours{};
PaletteArrays savedPalette{};

void resetPaletteState() {
  uiColours = UiColourArrays{};
  savedPalette = PaletteArrays{};
}

void setDacEntry(int index, DacEntry colour) {
  platform::outp(0x3C8, uint8_t(index));
  platform::outp(0x3C9, colour.red);
  platform::outp(0x3C9, colour.green);
  platform::outp(0x3C9, colour.blue);
}

DacEntry getDacEntry(int index) {
  platform::outp(0x3C6, 0xFF);
  platform::outp(0x3C7, uint8_t(index));
  DacEntry e;
  e.red = platform::inp(0x3C9);
  e.green = platform::inp(0x3C9);
  e.blue = platform::inp(0x3C9);
  return e;
}

void saveUiColours() {
  for (int i = 192; i < 256; ++i) {
    DacEntry e = getDacEntry(i);
    uiColours.red[i - 192] = e.red;
    uiColours.green[i - 192] = e.green;
    uiColours.blue[i - 192] = e.blue;
  }
}

void restoreUiColours() {
  for (int i = 192; i < 256; ++i)
    setDacEntry(i, {uint8_t(uiColours.red[i - 192]), uint8_t(uiColours.green[i - 192]),
                    uint8_t(uiColours.blue[i - 192])});
}

void savePalette() {
  for (int i = 0; i < 256; ++i) {
    DacEntry e = getDacEntry(i);
    savedPalette.red[i] = e.red;
    savedPalette.green[i] = e.green;
    savedPalette.blue[i] = e.blue;
  }
}

static DacEntry savedEntry(int i) {
  return {uint8_t(savedPalette.red[i]), uint8_t(savedPalette.green[i]),
          uint8_t(savedPalette.blue[i])};
}

void restorePalette() {
  for (int i = 0; i < 256; ++i) setDacEntry(i, savedEntry(i));
}

void restoreEntry255() { setDacEntry(255, savedEntry(255)); }

namespace {

// One pass over entries 0 to 255: read, change, write. The change returns
// whether it counted a component for the effect's end test.
template <typename Change>
int palettePass(Change change) {
  int counted = 0;
  for (int i = 0; i < 256; ++i) {
    DacEntry e = getDacEntry(i);
    counted += change(i, e);
    setDacEntry(i, e);
  }
  return counted;
}

int lowerTowards(uint8_t& c, int target) {
  if (c > target) { --c; return 1; }
  return 0;
}
int raiseTowards(uint8_t& c, int target) {
  if (c < target) { ++c; return 1; }
  return 0;
}

}  // namespace

void fadeToBlack() {
  for (int pass = 0; pass < 255; ++pass)
    palettePass([](int, DacEntry& e) {
      return lowerTowards(e.red, 0) + lowerTowards(e.green, 0) + lowerTowards(e.blue, 0);
    });
}

void fadeToWhite() {
  for (int pass = 0; pass < 255; ++pass)
    palettePass([](int, DacEntry& e) {
      return raiseTowards(e.red, 63) + raiseTowards(e.green, 63) + raiseTowards(e.blue, 63);
    });
}

void flashToWhite() {
  palettePass([](int, DacEntry& e) {
    e = {63, 63, 63};
    return 0;
  });
}

void fadeInToSavedPalette() {
  for (int pass = 0; pass < 255; ++pass) {
    int below = palettePass([](int i, DacEntry& e) {
      return raiseTowards(e.red, savedPalette.red[i]) + raiseTowards(e.green, savedPalette.green[i]) +
             raiseTowards(e.blue, savedPalette.blue[i]);
    });
    if (below == 0) break;
  }
}

int stepDownToSavedPalette() {
  int above = palettePass([](int i, DacEntry& e) {
    return lowerTowards(e.red, savedPalette.red[i]) + lowerTowards(e.green, savedPalette.green[i]) +
           lowerTowards(e.blue, savedPalette.blue[i]);
  });
  return above == 0 ? 1 : 0;
}

void fadeDownToSavedPalette() {
  for (int pass = 0; pass < 255; ++pass)
    if (stepDownToSavedPalette()) break;
}

void fadeInChannel(Channel channel) {
  // Only the chosen channel moves; the other two keep their values.
  for (int pass = 0; pass < 255; ++pass)
    palettePass([channel](int i, DacEntry& e) {
      switch (channel) {
        case Channel::red: return raiseTowards(e.red, savedPalette.red[i]);
        case Channel::green: return raiseTowards(e.green, savedPalette.green[i]);
        case Channel::blue: return raiseTowards(e.blue, savedPalette.blue[i]);
      }
      return 0;
    });
}
