#pragma once
// The renderers' inner steps, shared by the tile, block and chunk renderers
// and the map view: the data of one family resolved once per call, so that
// a pass over many chunks looks its slots up once.
#include <cstdint>

#include "render/renderers.h"

namespace render_detail {

struct FamilyLayout {
  int32_t blockTable;   // offset of block 0 in blockSlot
  bool littleEndian;    // byte order of pattern words and chunk entries
  int chunkSide;        // blocks per chunk row: 8 or 16
  int32_t chunkTable;   // offset of the first stored chunk in chunkSlot
  bool chunksFromOne;   // chunk 0 is the empty chunk and has no data
  int hFlipBit, vFlipBit;  // flip bits of a chunk entry
};

struct Span {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

struct Context {
  const FamilyLayout* family = nullptr;
  Span art, blocks, chunks;
  int64_t tileBase = 0;
  bool transparent = false;  // also: each pass draws only its priority
  uint8_t* frame = nullptr;
};

Context makeContext(LayoutFamily family);
// The data of a block or chunk, or null when it does not lie wholly inside
// its slot (or is the empty chunk 0 of a family that counts from 1).
const uint8_t* blockWords(const Context& c, int64_t block);
const uint8_t* chunkEntries(const Context& c, int64_t chunk);

void drawTile(const Context& c, int64_t tile, int x, int y, unsigned line, unsigned flip);
// The same for the 32 bytes of a tile held elsewhere (an object's own art in
// the ROM image).
void drawPattern(const Context& c, const uint8_t* pattern, int x, int y, unsigned line, unsigned flip);
void drawBlock(const Context& c, const uint8_t* words, int x, int y, unsigned blockFlip);
void drawChunk(const Context& c, const uint8_t* entries, int x, int y);
// RenderState as the last block or chunk drawn leaves it: the block flip of
// the last entry, palette line and tile flip of the last word of the last
// block that lies in the data (false when there is none, leaving them).
void noteBlockDrawn(const Context& c, const uint8_t* words, unsigned blockFlip);
bool noteTileState(const Context& c, const uint8_t* words, unsigned blockFlip);
bool noteChunkDrawn(const Context& c, const uint8_t* entries, bool withBlockFlip);

}  // namespace render_detail
