// Painting the pixels of the selected tile, placing tiles into block cells
// and blocks into chunk entries, and picking them up again.
#include "editors/selection.h"
#include "editors/tile_data.h"
#include "editors/tile_editor.h"
#include "editors/tile_editor_parts.h"
#include "editors/tile_sprites.h"

namespace tile_editor {

namespace {

constexpr Rect kEnlargedTile{1, 128, 71, 198};

int shownLine() { return SelectedColour / 16; }

}  // namespace

int blockCellAt(int x, int y) {
  if (!kBlockView.contains(x, y)) return -1;
  return 2 * ((y - kBlockView.y0) / 8) + (x - kBlockView.x0) / 8;
}

bool chunkWindowCellAt(int x, int y, int& column, int& row) {
  if (!kChunkView.contains(x, y)) return false;
  column = (x - kChunkView.x0) / 16;
  row = (y - kChunkView.y0) / 16;
  return true;
}

int chunkEntryAt(int x, int y) {
  int column, row;
  if (!chunkWindowCellAt(x, y, column, row)) return -1;
  const TileFamily family = tileFamily();
  if (family.chunkSide == 8) return 8 * row + column;
  return 16 * (row + ChunkScrollY) + column + ChunkScrollX;
}

void drawEnlargedTile() {
  for (int index = 0; index < 32; ++index) {
    const int stored = readTileByte(SelectedTile, index);
    const int value = stored < 0 ? 0 : stored;
    const int py = index / 4, bx = index % 4;
    const int pixels[2] = {value >> 4, value & 0x0F};
    for (int half = 0; half < 2; ++half) {
      const int px = 2 * bx + half;
      drawSprite(tileEditorSprites.cells[16 * shownLine() + pixels[half]], 0, 0, 1 + 9 * px, 128 + 9 * py);
    }
  }
}

// The rows of enlarged pixels are 9 apart with a one-pixel line between
// them, which paints nothing; across a row, a pixel takes the gap on its
// right, so a stroke along a row leaves no pixel out.
void paintTileAt(int x, int y) {
  if (!kEnlargedTile.contains(x, y) || y % 9 == 1) return;
  const int row = (y - 127) / 9;
  const int px = 2 * (x / 18) + (x % 18 < 10 ? 0 : 1);
  writeTilePixel(SelectedTile, px, row, SelectedColour % 16);
}

void placeAt(int x, int y) {
  LevelWord word;
  const int cell = blockCellAt(x, y);
  if (cell >= 0) {
    if (patternWordAt(SelectedBlock, cell, word))
      writeLevelWord(word, uint16_t(SelectedTile | (shownLine() % 4) << 13));
    return;
  }
  const int entry = chunkEntryAt(x, y);
  if (entry >= 0 && chunkEntryAt(SelectedChunk, entry, word)) writeLevelWord(word, uint16_t(SelectedBlock));
}

bool pickUpAt(int x, int y) {
  LevelWord word;
  const int cell = blockCellAt(x, y);
  if (cell >= 0) {
    BlockCell = uint8_t(cell);
    if (patternWordAt(SelectedBlock, cell, word)) {
      const uint16_t value = readLevelWord(word);
      SelectedTile = value & 0x3FF;
      SelectedColour = uint8_t(16 * ((value >> 13) & 3) + SelectedColour % 16);
    }
    return true;
  }
  const int entry = chunkEntryAt(x, y);
  if (entry < 0) return false;
  ChunkCell = uint8_t(entry);
  if (chunkEntryAt(SelectedChunk, entry, word)) SelectedBlock = readLevelWord(word) & 0x3FF;
  return true;
}

}  // namespace tile_editor
