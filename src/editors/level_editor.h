#pragma once
// The level editor (EditorMode 2): paints the level's chunk layout with the
// selected chunk.
#include <cstdint>

// Whether the editors draw their status lines; toggled in the object
// editor's options panel.
extern uint8_t ShowStatus;

// The layout cell under a level position: where it is, where its byte
// lies, and whether it belongs to the open level's layout at all.
struct LayoutCell {
  int32_t column = 0, row = 0;
  int32_t size = 128;            // 128 or 256 pixels
  int32_t layoutIndex = 0;       // byte offset of the cell in `slot`
  uint8_t slot = 255;
  bool inLayout = false;         // false: nothing is read or written there
};
LayoutCell layoutCellAt(int32_t levelX, int32_t levelY);
// The cell's byte, or -1 outside the layout.
int32_t readLayoutCell(const LayoutCell& cell);
// The one place the editor changes a cell: writes all 8 bits, inside the
// layout only, as part of the open edit step. 1 when written.
int writeLayoutCell(const LayoutCell& cell, uint8_t chunk);

void runLevelEditor();
void resetLevelEditor();
