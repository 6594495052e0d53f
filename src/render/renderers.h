#pragma once
// Tiles, blocks and chunks of the open level drawn into the FrameBuffer.
//
// Tiles are 8 x 8 pixels of 4 bits, 32 bytes each. A block is 16 x 16
// pixels: four pattern words (top-left, top-right, bottom-left,
// bottom-right), each with priority (bit 15), palette line (13-14),
// vertical flip (12), horizontal flip (11) and tile index (0-9). A chunk is
// 8 x 8 or 16 x 16 block entries, each with its flips and a block index
// (0-9). The games keep these in four ways, one LayoutFamily each.
//
// Data is read through the slot roles: artSlot (tiles), blockSlot and
// chunkSlot. A tile, block or chunk that does not lie wholly inside its
// slot, or has a negative number, draws nothing.
#include <cstdint>

enum class LayoutFamily : uint8_t {
  sonic1,   // 256 x 256 chunks from 1, big-endian words
  sonic2,   // 128 x 128 chunks from 0, big-endian words
  sonic3k,  // as sonic 2 over the same tables
  sonicCd,  // 256 x 256 chunks from 1, little-endian words, separate files
};

// Flip codes: bit 0 horizontal, bit 1 vertical.
enum : uint8_t { kFlipNone = 0, kFlipHorizontal = 1, kFlipVertical = 2, kFlipBoth = 3 };

// The values every renderer reads. The block renderer sets paletteLine and
// tileFlip from each pattern word, the chunk renderer sets blockFlip from
// each entry, so after a call they hold those of the last one. Callers that
// draw a bare tile set paletteLine and tileFlip; callers that draw a bare
// block set blockFlip (normally 0). The clip window is inclusive.
struct RenderStateValues {
  int32_t clipLeft, clipRight, clipTop, clipBottom;
  uint8_t paletteLine;    // 0..3
  uint8_t tileFlip;       // flip code
  uint8_t blockFlip;      // flip code
  uint8_t planeSelector;  // 0 low-priority pass, 1 high-priority pass
};
extern RenderStateValues RenderState;

// The clip window back to the whole 320 x 200 screen.
void resetClipWindow();
// Clip window, palette line, flips and plane selector to their start values.
void resetRenderState();

// The family of a game for drawing its chunks; "sonic 3" draws as
// "sonic 3k". False for no game.
bool layoutFamilyOf(uint32_t gameType, LayoutFamily& family);

// Pixels and sizes of a family.
int chunkPixels(LayoutFamily family);   // 128 or 256
int chunkBlocksPerRow(LayoutFamily family);  // 8 or 16

// In the main menu and the object editor a pixel of value 0 is transparent
// and each pass draws only the tiles of its priority; in every other mode
// every pixel and every tile is drawn.
bool renderHonoursPlanes();

// Top-left corner at screen (x, y). The "sonic cd" family reads tiles from
// cdTileDataOffset in its tile file, the others from video RAM of the state.
void DrawTile(LayoutFamily family, int tile, int x, int y);
void DrawBlock(LayoutFamily family, int block, int x, int y);
void DrawChunk(LayoutFamily family, int chunk, int x, int y);
