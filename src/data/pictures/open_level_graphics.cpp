#include "data/pictures/open_level_graphics.h"

#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "data/history/edit_history.h"
#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/level/sonic2_store.h"
#include "data/objects/object_art.h"
#include "data/objects/object_children.h"
#include "data/rom_level/rom_level.h"
#include "data/slots/rom_image.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "gfx/palette.h"

namespace si = state_image;

namespace {

constexpr int kTileReach = 0x400;  // the tiles a pattern word's ten tile bits name
// The games' block tables hold at most 0x1800 bytes; the chunk tables end
// where the next table of the work memory begins.
constexpr int kMostBlocks = 0x1800 / si::kBlockBytes;

// How saving keeps what is written into the level's tables.
enum class Keeping : uint8_t {
  inSlots,      // the save state or the level's own files hold every byte
  sonic2Store,  // "sonic 2": the level store packs the tables whole, and the art as far as artLength
  romStreams,   // a level from the ROM image alone: only what its streams cover
};

struct Table {
  uint8_t slot = kNoSlot;
  int32_t base = 0;
  int count = 0;  // units the table has room for
  int unitBytes = 0;
  int32_t offset(int n) const { return base + unitBytes * n; }
};

struct Geometry {
  Table tiles, blocks, chunks;
  bool littleEndian = false;
  int firstChunk = 0, chunkSide = 8, hBit = 10, vBit = 11;
  // The layout bytes whose chunks the level shows, and the chunk bits of a cell.
  uint8_t layoutSlot = kNoSlot;
  int32_t layoutBegin = 0, layoutEnd = 0;
  uint8_t chunkMask = 0xFF;
  Keeping keeping = Keeping::inSlots;
  bool megaDrive = true;
};

int fitCount(uint8_t slot, int32_t base, int unitBytes, int most) {
  const int64_t size = int64_t(slotBytes(slot).size()) - base;
  return size <= 0 ? 0 : int(std::min<int64_t>(size / unitBytes, most));
}

bool geometryOf(Geometry& g) {
  const bool stateOpen = slotBytes(stateSlot).size() >= size_t(si::kSize);
  const Table videoRam = {stateSlot, si::kVideoRam, kTileReach, si::kTileBytes};
  g.keeping = levelIsFromRom() ? (GameType == kGameSonic2 ? Keeping::sonic2Store : Keeping::romStreams)
                               : (GameType == kGameSonic2 ? Keeping::sonic2Store : Keeping::inSlots);
  // "sonic 3" with its tables found (its layout came from the ROM image)
  // keeps its blocks, chunks and layout where the lock-on does.
  const uint32_t game = GameType == kGameSonic3 && layoutOffset != 0 ? kGameSonic3k : GameType;
  switch (game) {
    case kGameSonic1Jap:
      // Whose tables were not found (no layout from the ROM image): the
      // tiles alone.
      if (layoutOffset == 0) {
        if (!stateOpen) return false;
        g.tiles = videoRam;
        return true;
      }
      [[fallthrough]];
    case kGameSonic1Usa:
      if (!stateOpen) return false;
      g.tiles = videoRam;
      g.blocks = {stateSlot, si::kSonic1Blocks, kMostBlocks, si::kBlockBytes};
      g.chunks = {stateSlot, si::kSonic1Chunks + si::kSonic1ChunkBytes,
                  (si::kSonic1Layout - si::kSonic1Chunks - si::kSonic1ChunkBytes) / si::kSonic1ChunkBytes,
                  si::kSonic1ChunkBytes};
      g.firstChunk = 1;
      g.chunkSide = 16;
      g.hBit = 11;
      g.vBit = 12;
      g.layoutSlot = stateSlot;
      g.layoutBegin = si::kSonic1Layout;
      g.layoutEnd = si::kSonic1Layout + 8 * si::kSonic1LayoutRow;
      g.chunkMask = 0x7F;
      return true;
    case kGameSonic2:
    case kGameSonic3k:
      if (!stateOpen) return false;
      g.tiles = videoRam;
      g.blocks = {stateSlot, si::kSonic2Blocks, kMostBlocks, si::kBlockBytes};
      g.chunks = {stateSlot, si::kSonic2Chunks, si::kSonic2ChunkTableSize / si::kSonic2ChunkBytes,
                  si::kSonic2ChunkBytes};
      g.layoutSlot = stateSlot;
      if (GameType == kGameSonic2) {
        g.layoutBegin = si::kSonic2Layout;
        g.layoutEnd = si::kSonic2Layout + si::kSonic2LayoutSize;
      } else {
        g.layoutBegin = si::kSonic3kLayoutRows;
        g.layoutEnd = si::kSonic2Blocks;
      }
      return true;
    case kGameSonic3:
      // Its tables were not found: the tiles alone.
      if (!stateOpen) return false;
      g.tiles = videoRam;
      return true;
    case kGameSonicCd:
      g.megaDrive = false;
      g.littleEndian = true;
      g.tiles = {artSlot, cdTileDataOffset, fitCount(artSlot, cdTileDataOffset, si::kTileBytes, kTileReach),
                 si::kTileBytes};
      g.blocks = {blockSlot, 0, fitCount(blockSlot, 0, si::kBlockBytes, 1024), si::kBlockBytes};
      g.chunks = {chunkSlot, 0, fitCount(chunkSlot, 0, 512, 127), 512};
      g.firstChunk = 1;
      g.chunkSide = 16;
      g.hBit = 11;
      g.vBit = 12;
      g.layoutSlot = dllSlot;
      g.layoutBegin = cdLayoutOffset;
      g.layoutEnd = cdLayoutOffset + 64 * 8;
      g.chunkMask = 0x7F;
      return artSlot != kNoSlot && g.tiles.count > 0;
    default:
      return false;
  }
}

uint16_t readWord(uint8_t slot, int32_t at, bool littleEndian) {
  const std::span<uint8_t> b = slotBytes(slot);
  if (at < 0 || size_t(at) + 2 > b.size()) return 0;
  return littleEndian ? uint16_t(b[size_t(at)] | b[size_t(at) + 1] << 8) : uint16_t(b[size_t(at)] << 8 | b[size_t(at) + 1]);
}

void writeWord(uint8_t slot, int32_t at, uint16_t value, bool littleEndian) {
  if (littleEndian)
    writeSlotWordLittleEndian(slot, at, value);
  else
    writeSlotWordBigEndian(slot, at, value);
}

void readTables(const Geometry& g, LevelGraphics& art) {
  const std::span<uint8_t> tiles = slotBytes(g.tiles.slot);
  art.tiles.resize(size_t(g.tiles.count));
  for (int t = 0; t < g.tiles.count; ++t)
    std::copy_n(tiles.begin() + g.tiles.offset(t), si::kTileBytes, art.tiles[size_t(t)].begin());
  art.blocks.resize(size_t(g.blocks.count));
  for (int b = 0; b < g.blocks.count; ++b)
    for (int k = 0; k < 4; ++k) art.blocks[size_t(b)][size_t(k)] = readWord(g.blocks.slot, g.blocks.offset(b) + 2 * k, g.littleEndian);
  art.chunks.assign(size_t(g.chunks.count), std::vector<uint16_t>(size_t(g.chunkSide * g.chunkSide)));
  for (int c = 0; c < g.chunks.count; ++c)
    for (int e = 0; e < g.chunkSide * g.chunkSide; ++e)
      art.chunks[size_t(c)][size_t(e)] = readWord(g.chunks.slot, g.chunks.offset(c) + 2 * e, g.littleEndian);
  art.firstChunk = g.firstChunk;
  art.chunkSide = g.chunkSide;
  art.chunkHFlipBit = g.hBit;
  art.chunkVFlipBit = g.vBit;
  for (int i = 0; i < 64; ++i) {
    const DacEntry c = getDacEntry(i);
    art.colours[size_t(i)] = {uint8_t(4 * c.red), uint8_t(4 * c.green), uint8_t(4 * c.blue)};
  }
}

// ---- What the level uses ------------------------------------------------------------

void markRange(std::vector<uint8_t>& used, int64_t first, int64_t count) {
  for (int64_t t = std::max<int64_t>(first, 0); t < first + count && t < int64_t(used.size()); ++t) used[size_t(t)] = 1;
}

// The tiles the game's loads put into video RAM at the level's start.
void markLoadedTiles(const RomLevel& record, std::vector<uint8_t>& used) {
  const auto markBytes = [&used](int64_t stateOffset, int64_t length) {
    if (length <= 0) return;
    const int64_t first = (stateOffset - si::kVideoRam) / si::kTileBytes;
    const int64_t last = (stateOffset + length - 1 - si::kVideoRam) / si::kTileBytes;
    if (stateOffset + length <= si::kVideoRam || stateOffset >= si::kVideoRam + si::kVideoRamSize) return;
    markRange(used, first, last - first + 1);
  };
  for (const RomSource& s : record.sources) {
    if (s.kind == RomSourceKind::plain)
      for (const RomSpan& span : s.spans) markBytes(span.state, span.length);
    else
      markBytes(s.stateOffset, int64_t(s.bytes.size()) + romSourceGrownBy(s));
  }
}

void markFrameTiles(const SpriteFrame* frame, std::vector<uint8_t>& used) {
  if (!frame) return;
  for (const SpritePiece& p : frame->pieces)
    markRange(used, (frame->artTile + p.tile) & 0x7FF, int64_t(p.width) * p.height);
}

void markObjectTiles(std::vector<uint8_t>& used) {
  std::vector<PlacedSprite> children;
  for (int32_t i = 0; i < objectCount && i < kMaxLevelObjects; ++i) {
    const LevelObject& e = levelObjects[i];
    const SpriteFrame* f = objectFrameOf(e.id, e.subtype, entryFlipOf(e.y), e.x & 0xFFFF, entryYOf(e.y));
    markFrameTiles(f, used);
    children.clear();
    if (f && childSpritesOf(e, *f, children))
      for (const PlacedSprite& s : children) markFrameTiles(s.frame, used);
  }
  if (const LevelObjectArt* rings = ringArt()) {
    markFrameTiles(&rings->frame, used);
    for (const SpriteFrame& f : rings->frames) markFrameTiles(&f, used);
  }
}

// For a level from a save state, the same loads built from the ROM image.
bool loadRecordOfStateLevel(RomLevel& record) {
  if (!romLevelGame(GameType) || romSlot == kNoSlot) return false;
  std::vector<uint8_t> scratch;
  std::string error;
  return buildRomLevel(romImage(), GameType, currentZone, currentAct, scratch, record, error);
}

std::vector<uint8_t> usedTiles(const Geometry& g, const LevelGraphics& art) {
  std::vector<uint8_t> used(art.tiles.size(), 0);
  if (!used.empty()) used[0] = 1;
  for (const BlockWords& b : art.blocks)
    for (uint16_t w : b) markRange(used, patternTile(w), 1);
  if (!g.megaDrive) {
    for (size_t t = 0; t < art.tiles.size(); ++t)
      if (std::any_of(art.tiles[t].begin(), art.tiles[t].end(), [](uint8_t v) { return v != 0; })) used[t] = 1;
    return used;
  }
  markObjectTiles(used);
  if (levelIsFromRom()) {
    markLoadedTiles(openRomLevelRecord(), used);
    return used;
  }
  RomLevel record;
  if (loadRecordOfStateLevel(record)) markLoadedTiles(record, used);
  // What play has put into the state's video RAM besides.
  for (size_t t = 0; t < art.tiles.size(); ++t)
    if (std::any_of(art.tiles[t].begin(), art.tiles[t].end(), [](uint8_t v) { return v != 0; })) used[t] = 1;
  return used;
}

std::vector<uint8_t> usedBlocks(const LevelGraphics& art) {
  std::vector<uint8_t> used(art.blocks.size(), 0);
  if (!used.empty()) used[0] = 1;
  for (size_t b = 0; b < art.blocks.size(); ++b)
    if (art.blocks[b] != BlockWords{}) used[b] = 1;
  for (const std::vector<uint16_t>& c : art.chunks)
    for (uint16_t e : c) markRange(used, e & 0x3FF, 1);
  return used;
}

std::vector<uint8_t> usedChunks(const Geometry& g, const LevelGraphics& art) {
  std::vector<uint8_t> used(art.chunks.size(), 0);
  for (size_t k = 0; k < art.chunks.size(); ++k)
    if (std::any_of(art.chunks[k].begin(), art.chunks[k].end(), [](uint16_t e) { return e != 0; })) used[k] = 1;
  const std::span<uint8_t> layout = slotBytes(g.layoutSlot);
  for (int32_t at = g.layoutBegin; at < g.layoutEnd && at < int32_t(layout.size()); ++at)
    markRange(used, int64_t(layout[size_t(at)] & g.chunkMask) - g.firstChunk, 1);
  if (g.firstChunk == 0 && !used.empty()) used[0] = 1;
  return used;
}

// ---- What saving keeps ------------------------------------------------------------------

// Units of a table that saving keeps when new art goes there: every free
// one, except for a level from the ROM image alone, where a unit must lie
// inside a stream's bytes or right behind a stream's end (a run of free
// units behind an end is kept as the stream grows over it).
std::vector<uint8_t> keptFree(const Geometry& g, const Table& t, const std::vector<uint8_t>& used) {
  std::vector<uint8_t> free(used.size(), 0);
  for (size_t n = 0; n < used.size(); ++n) free[n] = !used[n];
  if (g.keeping != Keeping::romStreams) return free;
  std::set<int32_t> ends;
  for (int32_t e : growableRomSourceEnds()) ends.insert(e);
  std::vector<std::pair<int32_t, int32_t>> covered;
  for (const RomSource& s : openRomLevelRecord().sources)
    if (s.savedHere && s.kind != RomSourceKind::plain)
      covered.push_back({s.stateOffset, s.stateOffset + int32_t(s.bytes.size()) + romSourceGrownBy(s)});
  for (size_t n = 0; n < free.size(); ++n) {
    if (!free[n]) continue;
    const int32_t at = t.offset(int(n)), end = at + t.unitBytes;
    const bool inside = std::any_of(covered.begin(), covered.end(),
                                    [&](const std::pair<int32_t, int32_t>& r) { return at >= r.first && end <= r.second; });
    const bool behind = ends.count(at) > 0;
    if (behind) ends.insert(end);
    free[n] = inside || behind ? 1 : 0;
  }
  return free;
}

void growStreamsOver(const Table& t, std::vector<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  for (int n : numbers) {
    const int32_t at = t.offset(n);
    const std::vector<int32_t> ends = growableRomSourceEnds();
    const bool inside = std::any_of(openRomLevelRecord().sources.begin(), openRomLevelRecord().sources.end(),
                                    [&](const RomSource& s) {
                                      return s.savedHere && s.kind != RomSourceKind::plain && at >= s.stateOffset &&
                                             at + t.unitBytes <= s.stateOffset + int32_t(s.bytes.size()) + romSourceGrownBy(s);
                                    });
    if (inside) continue;
    // A run of free units between the stream's end and this one grows with it.
    int32_t from = -1;
    for (int32_t e : ends)
      if (e <= at && (at - e) % t.unitBytes == 0 && e > from) from = e;
    if (from >= 0) growRomSource(from, at + t.unitBytes);
  }
}

}  // namespace

bool readOpenLevelGraphics(LevelGraphics& art, std::string& error) {
  art = {};
  Geometry g;
  if (GameType == kGameNone || !geometryOf(g)) {
    error = "no level with graphics is open";
    return false;
  }
  readTables(g, art);
  art.tileFree = keptFree(g, g.tiles, usedTiles(g, art));
  art.blockFree = keptFree(g, g.blocks, usedBlocks(art));
  art.chunkFree = keptFree(g, g.chunks, usedChunks(g, art));
  return true;
}

void writeArtImport(const ArtImportPlan& plan) {
  Geometry g;
  if (!geometryOf(g)) return;
  std::vector<int> tiles, blocks, chunks;
  for (const auto& [t, bytes] : plan.newTiles) {
    for (int k = 0; k < si::kTileBytes; ++k) writeSlotByte(g.tiles.slot, g.tiles.offset(t) + k, bytes[size_t(k)]);
    tiles.push_back(t);
  }
  for (const auto& [b, words] : plan.newBlocks) {
    for (int k = 0; k < 4; ++k) writeWord(g.blocks.slot, g.blocks.offset(b) + 2 * k, words[size_t(k)], g.littleEndian);
    blocks.push_back(b);
  }
  for (const auto& [n, entries] : plan.newChunks) {
    const int k = n - g.firstChunk;
    for (size_t e = 0; e < entries.size(); ++e)
      writeWord(g.chunks.slot, g.chunks.offset(k) + 2 * int32_t(e), entries[e], g.littleEndian);
    chunks.push_back(k);
  }
  if (g.keeping == Keeping::sonic2Store && !tiles.empty() && currentZone < uint32_t(kSonic2Zones)) {
    int32_t& length = sonic2Store.artLength[currentZone];
    length = std::max(length, si::kTileBytes * (*std::max_element(tiles.begin(), tiles.end()) + 1));
  }
  if (g.keeping == Keeping::romStreams) {
    growStreamsOver(g.tiles, tiles);
    growStreamsOver(g.blocks, blocks);
    growStreamsOver(g.chunks, chunks);
  }
}

bool chunkPictureFits(const ArtImportPlan& plan, LayoutPlane plane, int32_t column, int32_t row, std::string& error) {
  const PlaneGrid grid = planeGrid(plane);
  if (grid.columns == 0 || grid.rows == 0) {
    error = std::string("the level has no ") + layoutPlaneName(plane) + " layout to place chunks in";
    return false;
  }
  bool inside = plan.columns > 0 && plan.rows > 0;
  for (int r = 0; r < plan.rows && inside; ++r)
    for (int c = 0; c < plan.columns && inside; ++c) inside = planeCellOffset(plane, column + c, row + r) >= 0;
  if (inside) return true;
  error = "the picture's " + std::to_string(plan.columns) + " x " + std::to_string(plan.rows) + " chunks at " +
          std::to_string(column) + "," + std::to_string(row) + " do not fit the layout of " +
          std::to_string(grid.columns) + " x " + std::to_string(grid.rows) + " chunks (" + layoutPlaneName(plane) + ")";
  return false;
}

bool placeChunkPicture(const ArtImportPlan& plan, LayoutPlane plane, int32_t column, int32_t row, std::string& error) {
  if (!chunkPictureFits(plan, plane, column, row, error)) return false;
  const uint8_t slot = planeGrid(plane).slot;
  for (int r = 0; r < plan.rows; ++r)
    for (int c = 0; c < plan.columns; ++c)
      writeSlotByte(slot, planeCellOffset(plane, column + c, row + r), uint8_t(plan.units[size_t(r * plan.columns + c)]));
  return true;
}
