#include "render/object_sprite_draw.h"

#include <algorithm>
#include <span>
#include <vector>

#include "data/level/level_objects.h"
#include "data/objects/object_art.h"
#include "data/objects/object_children.h"
#include "data/slots/slots.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/render_context.h"

uint8_t ShowObjectSprites = 1;

namespace {

using render_detail::Context;

// "sonic 2" rings: a ring list entry stands for a row (or, with bit 15 of
// its y word, a column) of 1 + bits 12-14 rings, 0x18 pixels apart.
constexpr int kSonic2RingSpacing = 0x18;

// "sonic 1" rings: an entry of the ring object stands for a row of 1 +
// bits 0-2 of its subtype rings (at most 7), each the pair of the game's
// spacing table that bits 4-7 name from the one before.
constexpr int kSonic1RingId = 0x25;
constexpr int kSonic1RingSpacing[16][2] = {{0x10, 0},     {0x18, 0},     {0x20, 0},     {0, 0x10},
                                           {0, 0x18},     {0, 0x20},     {0x10, 0x10},  {0x18, 0x18},
                                           {0x20, 0x20},  {-0x10, 0x10}, {-0x18, 0x18}, {-0x20, 0x20},
                                           {0x10, 8},     {0x18, 0x10},  {-0x10, 8},    {-0x18, 0x10}};

struct Window {
  int32_t left, right, top, bottom;
};

constexpr int64_t kTileBytes = 32;

Window viewWindow() {
  return {ScrollPosition.x + std::max(RenderState.clipLeft, 0),
          ScrollPosition.x + std::min(RenderState.clipRight, kScreenWidth - 1),
          ScrollPosition.y + std::max(RenderState.clipTop, 0),
          ScrollPosition.y + std::min(RenderState.clipBottom, kScreenHeight - 1)};
}

// Whether a frame at level position (x, y), flipped, can touch the window.
bool touches(const SpriteFrame& f, int32_t x, int32_t y, unsigned flip, const Window& w) {
  if (f.right < f.left) return false;
  const int32_t left = x + ((flip & 1) ? -f.right - 1 : f.left), right = x + ((flip & 1) ? -f.left - 1 : f.right);
  const int32_t top = y + ((flip & 2) ? -f.bottom - 1 : f.top), bottom = y + ((flip & 2) ? -f.top - 1 : f.bottom);
  return right >= w.left && left <= w.right && bottom >= w.top && top <= w.bottom;
}

// Where a frame's tiles come from: the level's video memory, and for the
// tiles of art the game copies there after the level's start, the image.
struct TileSources {
  const Context& videoRam;
  const Context* image = nullptr;
  int first = 0, count = 0;  // the tiles the image gives
  const Context& of(int tile) const { return image && tile >= first && tile < first + count ? *image : videoRam; }
};

// A tile of a piece: from the image where the object's frame loads its
// own tiles there, else from where the sources above say.
void drawPieceTile(const TileSources& c, const SpriteFrame& f, int tile, int x, int y, unsigned line,
                   unsigned flip) {
  const size_t loaded = size_t((tile - (f.artTile & 0x7FF)) & 0x7FF);
  if (loaded < f.imageTiles.size()) {
    const std::span<const uint8_t> rom = slotBytes(romSlot);
    const uint32_t at = f.imageTiles[loaded];
    if (at + 32u <= rom.size()) render_detail::drawPattern(c.videoRam, rom.data() + at, x, y, line, flip);
    return;
  }
  render_detail::drawTile(c.of(tile), tile, x, y, line, flip);
}

// One piece: its pattern word is the piece's plus the object's art tile
// word; the object's flips mirror the piece's place and toggle its flips.
void drawPiece(const TileSources& c, const SpriteFrame& f, const SpritePiece& p, int sx, int sy, unsigned flip,
               int plane) {
  uint16_t word = uint16_t(p.tile + f.artTile);
  int px = p.x, py = p.y;
  if (flip & 1) {
    px = -px - 8 * p.width;
    word ^= 0x0800;
  }
  if (flip & 2) {
    py = -py - 8 * p.height;
    word ^= 0x1000;
  }
  if (int(word >> 15) != plane) return;
  const unsigned line = (word >> 13) & 3, tileFlip = (word >> 11) & 3;
  for (int column = 0; column < p.width; ++column)
    for (int row = 0; row < p.height; ++row) {
      const int tile = ((word & 0x7FF) + column * p.height + row) & 0x7FF;
      const int drawnColumn = (tileFlip & 1) ? p.width - 1 - column : column;
      const int drawnRow = (tileFlip & 2) ? p.height - 1 - row : row;
      drawPieceTile(c, f, tile, sx + px + 8 * drawnColumn, sy + py + 8 * drawnRow, line, tileFlip);
    }
}

void drawFrame(const Context& c, const SpriteFrame& f, int32_t x, int32_t y, unsigned flip, const Window& w,
               int plane, int32_t listId = -1) {
  if (!touches(f, x, y, flip, w)) return;
  Context image = c;
  const TilesInImage* later = listId >= 0 ? tilesInImageOf(listId, f) : nullptr;
  if (later) {
    image.art = {later->bytes.data(), int64_t(later->bytes.size())};
    image.tileBase = -int64_t(later->firstTile) * kTileBytes;
  }
  const TileSources sources = later ? TileSources{c, &image, later->firstTile, later->count} : TileSources{c};
  for (const SpritePiece& p : f.pieces)
    drawPiece(sources, f, p, int(x - ScrollPosition.x), int(y - ScrollPosition.y), flip, plane);
}

void drawRings(const Context& c, int32_t first, int32_t count, const Window& w, int plane) {
  const SpriteFrame* ring = ringFrame();
  if (!ring) return;
  const SpriteFrame& f = *ring;
  const bool groups = GameType == kGameSonic2;
  for (int32_t i = first; i < first + count; ++i) {
    const LevelObject& e = levelObjects[i];
    const int32_t y = e.y & 0xFFF;
    const int n = groups ? ((e.y >> 12) & 7) + 1 : 1;
    const bool column = groups && (e.y & 0x8000);
    for (int k = 0; k < n; ++k) {
      const int32_t step = kSonic2RingSpacing * k;
      drawFrame(c, f, column ? e.x : e.x + step, column ? y + step : y, 0, w, plane);
    }
  }
}

void drawSonic1RingRow(const Context& c, const SpriteFrame& f, const LevelObject& e, const Window& w, int plane) {
  const int count = std::min(int(e.subtype & 7), 6) + 1;
  const int* step = kSonic1RingSpacing[(e.subtype >> 4) & 0xF];
  for (int k = 0; k < count; ++k) drawFrame(c, f, e.x + k * step[0], (e.y & 0xFFF) + k * step[1], 0, w, plane);
}

}  // namespace

void DrawObjectSprites(int plane) {
  if (!FrameBuffer) return;
  Context c = render_detail::makeContext(LayoutFamily::sonic2);
  c.transparent = true;
  const Window w = viewWindow();
  const int32_t objects = std::clamp(objectCount, 0, kMaxLevelObjects);
  const int32_t rings = std::clamp(ringCount, 0, kMaxLevelObjects - objects);
  drawRings(c, objects, rings, w, plane & 1);
  const bool sonic1 = GameType == kGameSonic1Usa || GameType == kGameSonic1Jap;
  static std::vector<PlacedSprite> children;
  for (int32_t i = 0; i < objects; ++i) {
    const LevelObject& e = levelObjects[i];
    const SpriteFrame* f = objectFrameOf(e.id, e.subtype, entryFlipOf(e.y), e.x & 0xFFFF, entryYOf(e.y));
    if (!f) continue;
    if (sonic1 && (e.id & 0x7F) == kSonic1RingId) {
      drawSonic1RingRow(c, *f, e, w, plane & 1);
      continue;
    }
    // Children the game draws beside it, each a sprite of its own.
    children.clear();
    if (childSpritesOf(e, *f, children)) {
      for (const PlacedSprite& s : children) drawFrame(c, *s.frame, s.x, s.y, s.flip, w, plane & 1, e.id);
      continue;
    }
    // Where its code moves it, with the flips its code leaves it.
    drawFrame(c, *f, e.x + f->dx, (e.y & 0xFFF) + f->dy, drawnFlipOf(*f, entryFlipOf(e.y)), w, plane & 1, e.id);
  }
}

void resetObjectSprites() { ShowObjectSprites = 1; }
