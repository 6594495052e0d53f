#include "render/renderers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "data/level/level_values.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "gfx/frame_buffer.h"
#include "render/render_context.h"

static_assert(std::endian::native == std::endian::little, "tile rows are assembled as little-endian words");

RenderStateValues RenderState = {0, kScreenWidth - 1, 0, kScreenHeight - 1, 0, 0, 0, 0};

void resetClipWindow() {
  RenderState.clipLeft = 0;
  RenderState.clipRight = kScreenWidth - 1;
  RenderState.clipTop = 0;
  RenderState.clipBottom = kScreenHeight - 1;
}

void resetRenderState() {
  resetClipWindow();
  RenderState.paletteLine = 0;
  RenderState.tileFlip = RenderState.blockFlip = 0;
  RenderState.planeSelector = 0;
}

bool layoutFamilyOf(uint32_t gameType, LayoutFamily& family) {
  switch (gameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: family = LayoutFamily::sonic1; return true;
    case kGameSonic2: family = LayoutFamily::sonic2; return true;
    case kGameSonic3:
    case kGameSonic3k: family = LayoutFamily::sonic3k; return true;
    case kGameSonicCd: family = LayoutFamily::sonicCd; return true;
    default: return false;
  }
}

bool renderHonoursPlanes() { return EditorMode == kModeMainMenu || EditorMode == kModeObjectEditor; }

namespace render_detail {

namespace {

using namespace state_image;

constexpr FamilyLayout kFamilies[] = {
    // block table, little-endian, chunk side, chunk table, from 1, h bit, v bit
    {kSonic1Blocks, false, 16, kWorkRam, true, 11, 12},
    {kSonic2Blocks, false, 8, kWorkRam, false, 10, 11},
    {kSonic2Blocks, false, 8, kWorkRam, false, 10, 11},
    {0, true, 16, 0, true, 11, 12},
};

// Byte b of a tile row as its two pixels in screen order (left pixel in the
// low byte).
constexpr std::array<uint16_t, 256> kPixelPairs = [] {
  std::array<uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[size_t(b)] = uint16_t((b >> 4) | ((b & 15) << 8));
  return t;
}();

constexpr uint64_t kEachByte = 0x0101010101010101ull;

// The eight pixel values of a source row, left to right, one per byte.
inline uint64_t tileRow(const uint8_t* row) {
  return uint64_t(kPixelPairs[row[0]]) | uint64_t(kPixelPairs[row[1]]) << 16 |
         uint64_t(kPixelPairs[row[2]]) << 32 | uint64_t(kPixelPairs[row[3]]) << 48;
}

// 0xFF in every byte whose pixel value (0..15) is not 0.
inline uint64_t opaqueMask(uint64_t pixels) {
  const uint64_t high = ((pixels + 0x7F * kEachByte) | pixels) & (0x80 * kEachByte);
  return (high >> 7) * 0xFF;
}

inline Span slotSpan(uint8_t slot) {
  auto bytes = slotBytes(slot);
  return {bytes.data(), int64_t(bytes.size())};
}

inline bool holds(const Span& s, int64_t offset, int64_t length) {
  return s.data && offset >= 0 && offset + length <= s.size;
}

inline uint32_t readWord(const uint8_t* p, bool littleEndian) {
  return littleEndian ? uint32_t(p[0] | p[1] << 8) : uint32_t(p[0] << 8 | p[1]);
}

// The window a pass may write: the clip window within the screen.
struct Window {
  int32_t left, right, top, bottom;
};

inline Window drawWindow() {
  return {std::max(RenderState.clipLeft, 0), std::min(RenderState.clipRight, kScreenWidth - 1),
          std::max(RenderState.clipTop, 0), std::min(RenderState.clipBottom, kScreenHeight - 1)};
}

inline bool outside(const Window& w, int x, int y, int side) {
  return x > w.right || x + side - 1 < w.left || y > w.bottom || y + side - 1 < w.top;
}

void drawTileRows(const Context& c, const Window& w, const uint8_t* tile, int x, int y, unsigned line,
                  unsigned flip) {
  const uint64_t colourBase = uint64_t(line) * 16 * kEachByte;
  const bool whole = x >= w.left && x + 7 <= w.right && y >= w.top && y + 7 <= w.bottom;
  for (int r = 0; r < 8; ++r) {
    const int screenY = (flip & kFlipVertical) ? y + 7 - r : y + r;
    if (!whole && (screenY < w.top || screenY > w.bottom)) continue;
    uint64_t pixels = tileRow(tile + 4 * r);
    if (flip & kFlipHorizontal) pixels = __builtin_bswap64(pixels);
    if (whole) {
      uint8_t* out = c.frame + kScreenWidth * screenY + x;
      const uint64_t colours = pixels | colourBase;
      if (c.transparent) {
        if (!pixels) continue;
        const uint64_t mask = opaqueMask(pixels);
        uint64_t old;
        std::memcpy(&old, out, 8);
        const uint64_t merged = (old & ~mask) | (colours & mask);
        std::memcpy(out, &merged, 8);
      } else {
        std::memcpy(out, &colours, 8);
      }
      continue;
    }
    uint8_t* row = c.frame + kScreenWidth * screenY;
    for (int i = 0; i < 8; ++i) {
      const int screenX = x + i;
      if (screenX < w.left || screenX > w.right) continue;
      const unsigned v = unsigned(pixels >> (8 * i)) & 0xFF;
      if (v == 0 && c.transparent) continue;
      row[screenX] = uint8_t(16 * line + v);
    }
  }
}

}  // namespace

Context makeContext(LayoutFamily family) {
  Context c;
  c.family = &kFamilies[int(family)];
  c.art = slotSpan(artSlot);
  c.blocks = slotSpan(blockSlot);
  c.chunks = slotSpan(chunkSlot);
  c.tileBase = family == LayoutFamily::sonicCd ? cdTileDataOffset : kVideoRam;
  c.transparent = renderHonoursPlanes();
  c.frame = FrameBuffer;
  return c;
}

void drawTile(const Context& c, int64_t tile, int x, int y, unsigned line, unsigned flip) {
  const int64_t at = c.tileBase + kTileBytes * tile;
  if (!c.frame || tile < 0 || !holds(c.art, at, kTileBytes)) return;
  const Window w = drawWindow();
  if (outside(w, x, y, 8)) return;
  drawTileRows(c, w, c.art.data + at, x, y, line, flip);
}

void drawPattern(const Context& c, const uint8_t* pattern, int x, int y, unsigned line, unsigned flip) {
  if (!c.frame || !pattern) return;
  const Window w = drawWindow();
  if (outside(w, x, y, 8)) return;
  drawTileRows(c, w, pattern, x, y, line, flip);
}

const uint8_t* blockWords(const Context& c, int64_t block) {
  if (block < 0) return nullptr;
  const int64_t at = c.family->blockTable + kBlockBytes * block;
  return holds(c.blocks, at, kBlockBytes) ? c.blocks.data + at : nullptr;
}

void drawBlock(const Context& c, const uint8_t* words, int x, int y, unsigned blockFlip) {
  const Window w = drawWindow();
  if (!c.frame || outside(w, x, y, 16)) return;
  for (unsigned k = 0; k < 4; ++k) {
    const uint32_t word = readWord(words + 2 * k, c.family->littleEndian);
    if (c.transparent && (word >> 15) != RenderState.planeSelector) continue;
    const unsigned column = (k & 1) ^ (blockFlip & 1), row = (k >> 1) ^ ((blockFlip >> 1) & 1);
    const int tx = x + 8 * int(column), ty = y + 8 * int(row);
    if (outside(w, tx, ty, 8)) continue;
    const int64_t at = c.tileBase + kTileBytes * int64_t(word & 0x3FF);
    if (!holds(c.art, at, kTileBytes)) continue;
    const unsigned flip = ((word >> 11) & 3) ^ blockFlip;
    drawTileRows(c, w, c.art.data + at, tx, ty, (word >> 13) & 3, flip);
  }
}

void noteBlockDrawn(const Context& c, const uint8_t* words, unsigned blockFlip) {
  RenderState.blockFlip = uint8_t(blockFlip);
  noteTileState(c, words, blockFlip);
}

bool noteTileState(const Context& c, const uint8_t* words, unsigned blockFlip) {
  if (!words) return false;
  const uint32_t last = readWord(words + 6, c.family->littleEndian);
  RenderState.paletteLine = uint8_t((last >> 13) & 3);
  RenderState.tileFlip = uint8_t(((last >> 11) & 3) ^ blockFlip);
  return true;
}

const uint8_t* chunkEntries(const Context& c, int64_t chunk) {
  const FamilyLayout& f = *c.family;
  const int64_t bytes = 2 * f.chunkSide * f.chunkSide;
  if (chunk < (f.chunksFromOne ? 1 : 0)) return nullptr;
  const int64_t at = f.chunkTable + bytes * (f.chunksFromOne ? chunk - 1 : chunk);
  return holds(c.chunks, at, bytes) ? c.chunks.data + at : nullptr;
}

unsigned entryFlip(const FamilyLayout& f, uint32_t entry) {
  return ((entry >> f.hFlipBit) & 1) | ((entry >> f.vFlipBit) & 1) << 1;
}

void drawChunk(const Context& c, const uint8_t* entries, int x, int y) {
  const FamilyLayout& f = *c.family;
  const int side = f.chunkSide;
  const Window w = drawWindow();
  if (!c.frame || outside(w, x, y, 16 * side)) return;
  // Only the rows and columns of blocks that touch the window.
  const int firstRow = std::max(0, (w.top - y) >> 4), lastRow = std::min(side - 1, (w.bottom - y) >> 4);
  const int firstColumn = std::max(0, (w.left - x) >> 4), lastColumn = std::min(side - 1, (w.right - x) >> 4);
  for (int i = firstRow; i <= lastRow; ++i)
    for (int j = firstColumn; j <= lastColumn; ++j) {
      const uint32_t entry = readWord(entries + 2 * (side * i + j), f.littleEndian);
      const uint8_t* words = blockWords(c, entry & 0x3FF);
      if (words) drawBlock(c, words, x + 16 * j, y + 16 * i, entryFlip(f, entry));
    }
}

bool noteChunkDrawn(const Context& c, const uint8_t* entries, bool withBlockFlip) {
  const FamilyLayout& f = *c.family;
  const int count = f.chunkSide * f.chunkSide;
  if (withBlockFlip) RenderState.blockFlip = uint8_t(entryFlip(f, readWord(entries + 2 * (count - 1), f.littleEndian)));
  // Palette line and tile flip are those of the last block that lies in the data.
  for (int k = count - 1; k >= 0; --k) {
    const uint32_t entry = readWord(entries + 2 * k, f.littleEndian);
    if (noteTileState(c, blockWords(c, entry & 0x3FF), entryFlip(f, entry))) return true;
  }
  return false;
}

}  // namespace render_detail

using namespace render_detail;

int chunkBlocksPerRow(LayoutFamily family) { return kFamilies[int(family)].chunkSide; }
int chunkPixels(LayoutFamily family) { return 16 * chunkBlocksPerRow(family); }

void DrawTile(LayoutFamily family, int tile, int x, int y) {
  const Context c = makeContext(family);
  drawTile(c, tile, x, y, RenderState.paletteLine & 3u, RenderState.tileFlip & 3u);
}

void DrawBlock(LayoutFamily family, int block, int x, int y) {
  const Context c = makeContext(family);
  const uint8_t* words = blockWords(c, block);
  if (!words) return;
  const unsigned flip = RenderState.blockFlip & 3u;
  drawBlock(c, words, x, y, flip);
  noteBlockDrawn(c, words, flip);
}

void DrawChunk(LayoutFamily family, int chunk, int x, int y) {
  const Context c = makeContext(family);
  const uint8_t* entries = chunkEntries(c, chunk);
  if (!entries) return;
  drawChunk(c, entries, x, y);
  noteChunkDrawn(c, entries, true);
}
