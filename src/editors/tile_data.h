#pragma once
// Where the tile editor finds a level's graphics in its slots: the tiles,
// the pattern words of the blocks, the entries of the chunks and the colour
// words, per game. Every position is checked against its slot and its
// table: a number beyond the data reads as absent and writes nothing.
// The edits go through the three writers below, which record them in the
// edit history.
#include <cstdint>

#include "gfx/palette.h"

// A 16-bit word of level data: its slot, its byte offset and byte order
// (big-endian in the Mega Drive games, little-endian in "sonic cd").
struct LevelWord {
  uint8_t slot = 0;
  int32_t offset = 0;
  bool littleEndian = false;
  // Where the word's high byte lies.
  int32_t highByteOffset() const { return littleEndian ? offset + 1 : offset; }
};

// How the open game arranges blocks and chunks in the tile editor.
struct TileFamily {
  bool views;       // blocks and chunks can be shown and edited
  int chunkSide;    // blocks per chunk row: 8 or 16
  bool oneBased;    // chunk 0 is the empty chunk, without entries
  int chunkTop;     // the highest chunk number the selector reaches
  int entryCount() const { return chunkSide * chunkSide; }
};
TileFamily tileFamily();

// 1 once a level has been opened and its slots hold its data; before that
// nothing reads slot data.
bool levelGraphicsOpen();

// Byte `index` (0..31) of a tile, or -1 when it is not there.
int readTileByte(int tile, int index);
// Sets pixel (px, py) of a tile to a value 0..15, keeping the other pixel
// of its byte: the one place tile pixels are written.
void writeTilePixel(int tile, int px, int py, int value);

// The pattern word of cell 0..3 of a block, and entry e of a chunk; false
// when the game has none or it lies outside its slot or table.
bool patternWordAt(int block, int cell, LevelWord& word);
bool chunkEntryAt(int chunk, int entry, LevelWord& word);
// The word's value, read in its byte order.
uint16_t readLevelWord(const LevelWord& word);
// The one place block and chunk words are written.
void writeLevelWord(const LevelWord& word, uint16_t value);

// The slot and offset of colour c's word (0..127); false when the colour
// has no stored word in the open level.
bool colourWordAt(int colour, uint8_t& slot, int32_t& offset);
// Changes colour c (0..127) of the level: the screen entry (colour 0 of
// the four lines is one backdrop, so all four of them above or under
// water) and its colour word, whose high byte keeps its upper nibble.
// Nothing is stored when the colour has no word. The one place colours
// are changed.
void changeLevelColour(int colour, DacEntry value);
