#pragma once
// The pieces one tile editor frame is made of: the geometry of its views,
// painting, placing and picking up, the colours and the cell panels.
#include <cstdint>

#include "input/click_area.h"

namespace tile_editor {

constexpr Rect kBlockView{191, 18, 206, 33};
constexpr Rect kChunkView{191, 71, 318, 198};

// The cell 0..3 of the block view under (x, y), or -1.
int blockCellAt(int x, int y);
// The window cell (column, row 0..7) of the chunk view under (x, y).
bool chunkWindowCellAt(int x, int y, int& column, int& row);
// The entry of the shown chunk under (x, y), the chunk scroll applied for
// 256 x 256 chunks, or -1.
int chunkEntryAt(int x, int y);

// Painting, placing and picking up.
void drawEnlargedTile();
void paintTileAt(int x, int y);
void placeAt(int x, int y);
// True when (x, y) was over the block or chunk view and the cell was taken.
bool pickUpAt(int x, int y);

// The colour labels, buttons and grid.
void drawColourLabels();
void clickColourButtons(int x, int y);
void clickColourGrid(int x, int y);

// The block cell and chunk entry panels.
void drawCellPanels();
void clickCellPanels(int x, int y);

}  // namespace tile_editor

namespace tile_editor {

// The tile at size, the block view and the chunk view, drawn by the level
// renderers of the open game.
void drawLevelViews();

}  // namespace tile_editor
