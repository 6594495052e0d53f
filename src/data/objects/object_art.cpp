#include "data/objects/object_art.h"

#include <algorithm>
#include <array>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_index.h"
#include "data/objects/objects_never_drawn.h"
#include "data/objects/sonic3_object_index.h"
#include "data/slots/slots.h"

namespace {

// The console shows at most 80 sprites; a frame of more pieces is not one.
constexpr int kMostPieces = 80;
constexpr int kRingIdSonic2 = 0x25;
constexpr int kRingIdSonic3k = 0x00;

// "sonic 3k": the loader takes the table of the Sonic 3 levels for zones 0
// to 6 and 0x0E to 0x15 (the competition and bonus stages), the Sonic &
// Knuckles table for every other zone.
constexpr uint32_t kSonic3kLevelsTable = 0x94EA2;
constexpr uint32_t kSonicKnucklesTable = 0x952A2;
// The two-player flag words: "sonic 2"'s two-player mode, "sonic 3k"'s
// competition mode, both 0 in a game of one player.
constexpr uint32_t kSonic2TwoPlayerFlag = 0xFFD8;
constexpr uint32_t kSonic3kCompetitionFlag = 0xFFE8;
constexpr uint32_t kSonic3CompetitionFlag = 0xFFD8;  // "sonic 3" alone keeps it elsewhere
// "sonic 3" and "sonic 3k": the player mode word (0 Sonic and Tails, 3
// Knuckles), player 1's character byte (0 Sonic, 2 Knuckles), the reverse
// gravity flag and the lock-on's flag of Sonic & Knuckles alone (0: Sonic 3
// locked on). The editor shows the game of Sonic and Tails, and an object
// that only Knuckles' game shows as Knuckles' game does.
// The bytes of the slots of video memory some objects take (the first
// free slot of its kind is the one an object takes): none taken yet.
// A level played from its start has passed no star post yet
// (Last_star_post_hit 0), and is not in debug placement mode. The level's
// load clears the memory from Tails' helper's variables to the sprite
// table, which holds Level_trigger_array, the byte of each of 16 triggers
// that buttons, bridges and platforms read by their subtype: none is set
// before the objects first run.
constexpr uint32_t kPlayerMode = 0xFF08, kPlayer1Character = 0xB038, kReverseGravity = 0xF7C6,
                   kSonicKnucklesAlone = 0xFFAE, kSlottedObjectBits = 0xFA9A, kLastStarPostHit = 0xFE2A,
                   kDebugPlacementMode = 0xFE08, kLevelTriggers = 0xF7E0;
using RamFacts = std::array<ObjectCodeLayout::RamFact, ObjectCodeLayout::kRamFacts>;
// respawn_addr: the address of the object's entry in the respawn table.
constexpr int kSonic3RespawnField = 0x48;
constexpr RamFacts kSonicAndTails = [] {
  RamFacts facts = {{{kPlayerMode, 2, 0},
                     {kPlayer1Character, 1, 0},
                     {kReverseGravity, 1, 0},
                     {kSonicKnucklesAlone, 2, 0},
                     {kSlottedObjectBits, 2, 0},
                     {kSlottedObjectBits + 2, 2, 0},
                     {kSlottedObjectBits + 4, 2, 0},
                     {kSlottedObjectBits + 6, 2, 0},
                     {kLastStarPostHit, 1, 0},
                     {kDebugPlacementMode, 2, 0}}};
  for (uint32_t k = 0; k < 8; ++k) facts[10 + k] = {kLevelTriggers + 2 * k, 2, 0};
  return facts;
}();
// "sonic 2": the level's start clears the flags of the buttons and vines
// (ButtonVine_Trigger, a byte for each of 16 switches, which doors and
// bridges read by their subtype): none is pressed yet. The editor assumes
// a game of Sonic and Tails (Player_mode 0), as for "sonic 3k".
constexpr uint32_t kSonic2SwitchFlags = 0xF7E0, kSonic2PlayerMode = 0xFF70;
constexpr RamFacts kSonic2LevelStart = [] {
  RamFacts facts{};
  for (uint32_t k = 0; k < 8; ++k) facts[k] = {kSonic2SwitchFlags + 2 * k, 2, 0};
  facts[8] = {kSonic2PlayerMode, 2, 0};  // Sonic and Tails
  return facts;
}();
constexpr RamFacts kKnuckles = [] {
  RamFacts facts = kSonicAndTails;
  facts[0].value = 3;  // Knuckles alone
  facts[1].value = 2;  // player 1 is Knuckles
  return facts;
}();

struct ArtCache {
  uint32_t game = 0;  // the GameType the pictures were found for (0: none)
  ObjectCodeLayout layout;
  bool sonic3Levels = false;  // "sonic 3k" levels that take the Sonic 3 table
  std::array<LevelObjectArt, 256> ids;
  std::deque<SpriteFrame> framesBeside;  // objectFrameBeside's, damaged ones unread
  std::vector<TilesInImage> laterTiles;   // art put into video memory after the start
  std::vector<int> laterTilesAsker;       // the id that asks for each (-1: any whose art tile names it)
};

ArtCache& cache() {
  static ArtCache c;
  return c;
}

struct Reader {
  std::span<const uint8_t> rom;
  bool holds(int64_t at, int64_t length) const { return at >= 0 && length >= 0 && at + length <= int64_t(rom.size()); }
  int read8(int64_t at) const { return rom[size_t(at)]; }
  int read16(int64_t at) const { return rom[size_t(at)] << 8 | rom[size_t(at) + 1]; }
};

int sizeOfPiece(MappingFormat f) { return f == MappingFormat::sonic1 ? 5 : f == MappingFormat::sonic2 ? 8 : 6; }

void coverPiece(SpriteFrame& f, const SpritePiece& p) {
  const bool first = f.right < f.left;
  const int right = p.x + 8 * p.width - 1, bottom = p.y + 8 * p.height - 1;
  f.left = int16_t(first ? p.x : std::min<int>(f.left, p.x));
  f.top = int16_t(first ? p.y : std::min<int>(f.top, p.y));
  f.right = int16_t(first ? right : std::max(int(f.right), right));
  f.bottom = int16_t(first ? bottom : std::max(int(f.bottom), bottom));
}

bool readFrame(std::span<const uint8_t> rom, const ObjectArt& art, int frame, MappingFormat format, SpriteFrame& out) {
  out = SpriteFrame{};
  const bool read = art.staticMappings ? readStaticPiece(rom, art.mappings, out.pieces)
                                       : readMappingFrame(rom, art.mappings, frame, format, out.pieces);
  if (!read) return false;
  if (art.dplcTable != 0 && !readDplcTiles(rom, art.dplcArt, art.dplcTable, frame, out.imageTiles)) return false;
  for (const SpritePiece& p : out.pieces) coverPiece(out, p);
  out.read = true;
  out.mappings = art.mappings;
  out.artTile = art.artTile;
  out.number = uint8_t(frame);
  out.dx = art.dx;
  out.dy = art.dy;
  out.flipsKnown = art.flipsKnown;
  out.flipsSet = art.flipsSet;
  out.children = art.children;
  out.childCount = art.childCount;
  out.priority = art.priority;
  out.subSprites = art.subSprites;
  out.subSpriteCount = art.subSpriteCount;
  return true;
}

// The entry of the offset table a frame number reads: "sonic 1" doubles
// the number in a byte, so frames from 0x80 on read the entries 0x80 below.
int64_t frameEntry(int frame, MappingFormat format) {
  return 2 * int64_t(format == MappingFormat::sonic1 ? frame & 0x7F : frame);
}

// Where frame `frame` of a mapping table starts, or false when its offset
// word lies outside the image.
bool frameStart(const Reader& r, uint32_t mappings, int frame, MappingFormat format, int64_t& at) {
  const int64_t entry = int64_t(mappings) + frameEntry(frame, format);
  if (frame < 0 || !r.holds(entry, 2)) return false;
  at = int64_t(mappings) + int16_t(r.read16(entry));
  return true;
}

// Where frame `frame`'s tile loads start in a table of them, or -1 (no
// table, or its entry outside the image).
int64_t dplcLoadsOf(const Reader& r, uint32_t table, int frame) {
  const int64_t entry = int64_t(table) + 2 * int64_t(frame);
  if (table == 0 || !r.holds(entry, 2)) return -1;
  return int64_t(table) + int16_t(r.read16(entry));
}

// Every subtype's frame, each frame the table names (with the same tile
// loads) read once. Subtypes past the object's frames read damaged frames
// and keep the marker; the object has a picture when any subtype has one.
void readSubtypeFrames(std::span<const uint8_t> rom, MappingFormat format, LevelObjectArt& entry) {
  const Reader r{rom};
  struct Seen {
    int64_t at, loads;
    int16_t index;
  };
  std::vector<Seen> seen;
  entry.frameOfSubtype.assign(256, -1);
  for (int s = 0; s < 256; ++s) {
    int64_t at = 0;
    if (!frameStart(r, entry.art.mappings, s, format, at)) continue;
    const int64_t loads = dplcLoadsOf(r, entry.art.dplcTable, s);
    const auto known =
        std::find_if(seen.begin(), seen.end(), [at, loads](const Seen& k) { return k.at == at && k.loads == loads; });
    if (known != seen.end()) {
      entry.frameOfSubtype[size_t(s)] = known->index;
      continue;
    }
    SpriteFrame f;
    int16_t index = -1;
    if (readFrame(rom, entry.art, s, format, f)) {
      index = int16_t(entry.frames.size());
      entry.frames.push_back(std::move(f));
    }
    seen.push_back({at, loads, index});
    entry.frameOfSubtype[size_t(s)] = index;
  }
  entry.drawable = !entry.frames.empty();
}

// The walk of an object as the editor shows it: in the game of Sonic and
// Tails, and where that game draws nothing ("sonic 3" and "sonic 3k"'s
// objects that only Knuckles meets), as Knuckles' game draws it.
ObjectArt findObjectArtAsShown(std::span<const uint8_t> rom, const ObjectCodeLayout& layout, int id, int subtype,
                                int flips = -1, int32_t x = -1, int32_t y = -1) {
  const ObjectArt a = findObjectArt(rom, layout, id, subtype, flips, x, y);
  if (a.found || a.bySubtype || a.byFlips || a.byPlace || layout.ramFacts[0].at != kPlayerMode) return a;
  ObjectCodeLayout knuckles = layout;
  knuckles.ramFacts = kKnuckles;
  const ObjectArt other = findObjectArt(rom, knuckles, id, subtype, flips, x, y);
  return other.found || other.bySubtype || other.byFlips || other.byPlace ? other : a;
}

// "sonic 3" alone's table, as its object loader names it; the lock-on's
// the one its loader picks for the zone, or where the image keeps them
// when its loader is not found. False: no table.
bool findSonic3FamilyTable(std::span<const uint8_t> rom, ObjectCodeLayout& layout) {
  if (GameType == kGameSonic3) {
    const int64_t table = findSonic3ObjectTable(rom);
    if (table < 0) return false;
    layout.table = uint32_t(table);
    return true;
  }
  Sonic3kObjectTables tables;
  if (findSonic3kObjectTables(rom, tables))
    layout.table = sonic3kLevelTakesSonic3Table(uint32_t(layout.zone)) ? tables.sonic3Levels : tables.sonicKnuckles;
  return true;
}

// The picture of one subtype of an object whose walk depends on the
// subtype: that subtype walked on its own, each distinct picture (mappings,
// art tile, frame) read once. A subtype whose walk finds nothing, or whose
// frame is damaged, keeps the marker (so do "sonic 2"'s sub-objects of odd
// subtypes, whose table word lies at an odd address, which the console
// refuses to read).
// -3: the picture depends on the entry's flips too; -4: on its position.
int16_t walkSubtype(std::span<const uint8_t> rom, const ObjectCodeLayout& layout, int id, int subtype,
                    LevelObjectArt& entry, int flips = -1, int32_t x = -1, int32_t y = -1) {
  const ObjectArt a = findObjectArtAsShown(rom, layout, id, subtype, flips, x, y);
  if (a.byFlips && flips < 0) return -3;
  if (a.byPlace && x < 0) return -4;
  if (!a.found || a.bySubtype) return -1;
  std::vector<uint32_t> tiles;
  if (a.dplcTable != 0) readDplcTiles(rom, a.dplcArt, a.dplcTable, a.frame, tiles);
  const auto known = std::find_if(entry.frames.begin(), entry.frames.end(), [&a, &tiles](const SpriteFrame& f) {
    return f.mappings == a.mappings && f.artTile == a.artTile && f.number == a.frame && f.imageTiles == tiles &&
           f.dx == a.dx && f.dy == a.dy && f.flipsKnown == a.flipsKnown && f.flipsSet == a.flipsSet &&
           f.subSpriteCount == a.subSpriteCount && f.subSprites == a.subSprites;
  });
  if (known != entry.frames.end()) return int16_t(known - entry.frames.begin());
  SpriteFrame f;
  if (!readFrame(rom, a, a.frame, layout.format, f)) return -1;
  entry.frames.push_back(std::move(f));
  return int16_t(entry.frames.size() - 1);
}

// The list's id as the pointer table counts it: "sonic 1" keeps a flag of
// its own in bit 7.
bool sonic1Game() { return GameType == kGameSonic1Usa || GameType == kGameSonic1Jap; }


bool cacheIsForOpenLevel() { return cache().game != 0 && cache().game == GameType; }

int idWhoseCodeHolds(uint32_t at);

// "sonic 1"'s art put into video memory after the level's start: the cues
// of the signpost and of the boss (but for entries that go where the
// level's own art starts, whose objects keep it) and the giant ring's art,
// drawn for the giant ring alone.
// The art an object asks for comes first: it is that object's whatever
// else goes to the same tiles.
void findSonic1LaterTiles(std::span<const uint8_t> rom) {
  ArtCache& c = cache();
  if (TilesInImage ring = findSonic1GiantRingTiles(rom); ring.count > 0) {
    c.laterTilesAsker.push_back(idWhoseCodeHolds(ring.askedAt));
    c.laterTiles.push_back(std::move(ring));
  }
  const std::vector<int> start = sonic1LevelStartCueTiles(rom, currentZone);
  for (std::vector<TilesInImage> cue : {findSonic1SignpostTiles(rom), findSonic1BossTiles(rom)})
    for (TilesInImage& t : cue)
      if (std::find(start.begin(), start.end(), t.firstTile) == start.end()) {
        c.laterTiles.push_back(std::move(t));
        c.laterTilesAsker.push_back(-1);
      }
}

// The id whose code holds the instruction at `at`: the one whose code starts
// last before it, at most kObjectCodeReach before; -2 when none does (no
// id then matches).
constexpr uint32_t kObjectCodeReach = 0x800;
int idWhoseCodeHolds(uint32_t at) {
  int best = -2;
  uint32_t bestStart = 0;
  for (int id = 0; id < 256; ++id) {
    const uint32_t start = cache().ids[size_t(id)].art.code;
    if (start != 0 && start <= at && at - start < kObjectCodeReach && start >= bestStart) {
      best = id;
      bestStart = start;
    }
  }
  return best;
}

// The walks of the subtypes the open level's list places, so that the
// first frames drawn find them done.
void walkPlacedSubtypes() {
  const int32_t objects = std::clamp(objectCount, 0, kMaxLevelObjects);
  for (int32_t i = 0; i < objects; ++i) {
    const LevelObject& e = levelObjects[i];
    objectFrameOf(e.id, e.subtype, entryFlipOf(e.y), e.x & 0xFFFF, entryYOf(e.y));
  }
}

// The key of an entry's place among an object's walks by place.
uint64_t placeKey(int32_t subtype, unsigned flips, int32_t x, int32_t y) {
  return uint64_t(subtype & 0xFF) << 40 | uint64_t(flips & 3u) << 32 | uint64_t(x & 0xFFFF) << 16 |
         uint64_t(y & 0xFFFF);
}

}  // namespace

bool sonic3kLevelTakesSonic3Table(uint32_t zone) { return zone < 7 || (zone >= 0x0E && zone < 0x16); }

bool objectCodeLayoutFor(uint32_t gameType, uint32_t zone, ObjectCodeLayout& l) {
  switch (gameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa:
      l = {kSonic1FirstReleaseObjectIndex, 1, 0x02, 0x04, 0x1A, 0x24, 0x28, MappingFormat::sonic1, 0x01, int(zone), -1, 0, 0x1C, 0x1F};
      l.statusField = 0x22;
      // ObjPosLoad writes the x and y words and, for an entry it remembers,
      // the respawn index into a free slot, all of whose bytes are 0.
      l.freshFieldsZero = true;
      l.entryFields = {{{0x08, 2}, {0x0C, 2}, {0x23, 1}}};
      l.xField = 0x08;
      l.yField = 0x0C;
      return true;
    case kGameSonic2:
      l = {kSonic2Rev01ObjectIndex, 1, 0x02, 0x04, 0x1A, 0x24, 0x28, MappingFormat::sonic2, 0x01, int(zone), -1, kSonic2TwoPlayerFlag, 0x1C, 0x1F};
      l.statusField = 0x22;
      l.ramFacts = kSonic2LevelStart;
      l.priorityField = 0x18;
      // ChkLoadObj writes the x and y words and the respawn index into a
      // free slot, all of whose bytes are 0 (DeleteObject clears a slot).
      l.freshFieldsZero = true;
      l.entryFields = {{{0x08, 2}, {0x0C, 2}, {0x23, 1}}};
      l.xField = 0x08;
      l.yField = 0x0C;
      return true;
    case kGameSonic3:
    case kGameSonic3k: {
      const bool sonic3Level = gameType == kGameSonic3 || sonic3kLevelTakesSonic3Table(zone);
      l = {gameType == kGameSonic3 ? 0 : sonic3Level ? kSonic3kLevelsTable : kSonicKnucklesTable,
           0,
           0x0A,
           0x0C,
           0x22,
           0x05,
           0x2C,
           MappingFormat::sonic3k,
           0x04,
           int(zone),
           -1,
           gameType == kGameSonic3 ? kSonic3CompetitionFlag : kSonic3kCompetitionFlag,
           0x20,
           0x7F,
           kSonicAndTails};
      l.respawnField = kSonic3RespawnField;
      l.statusField = 0x2A;
      l.xField = 0x10;
      l.yField = 0x14;
      // Load_Sprites fills a free slot (its address 0), which the game
      // cleared whole ($4A bytes) when it deleted the object there, with the
      // entry's code address, position, flips, subtype and respawn entry.
      l.freshFieldsZero = true;
      l.entryFields = {{{0x00, 4}, {0x10, 2}, {0x14, 2}, {kSonic3RespawnField, 2}}};
      l.objectSize = 0x4A;
      l.subSpriteCountField = 0x16;  // mainspr_childsprites
      l.subSpritesField = 0x18;      // sub2_x_pos
      return true;
    }
    default:
      return false;
  }
}

bool readMappingFrame(std::span<const uint8_t> rom, uint32_t mappings, int frame, MappingFormat format,
                      std::vector<SpritePiece>& pieces) {
  pieces.clear();
  const Reader r{rom};
  int64_t at = 0;
  if (!frameStart(r, mappings, frame, format, at)) return false;
  const bool byteCount = format == MappingFormat::sonic1;
  if (!r.holds(at, byteCount ? 1 : 2)) return false;
  const int count = byteCount ? r.read8(at) : r.read16(at);
  const int size = sizeOfPiece(format);
  const int64_t first = at + (byteCount ? 1 : 2);
  if (count > kMostPieces || !r.holds(first, int64_t(count) * size)) return false;
  for (int k = 0; k < count; ++k) {
    const int64_t p = first + int64_t(k) * size;
    const int sizeByte = r.read8(p + 1);
    const int x = format == MappingFormat::sonic1 ? int8_t(r.read8(p + 4))
                  : format == MappingFormat::sonic2 ? int16_t(r.read16(p + 6))
                                                    : int16_t(r.read16(p + 4));
    pieces.push_back({int16_t(x), int16_t(int8_t(r.read8(p))), uint8_t(((sizeByte >> 2) & 3) + 1),
                      uint8_t((sizeByte & 3) + 1), uint16_t(r.read16(p + 2))});
  }
  return true;
}

bool readStaticPiece(std::span<const uint8_t> rom, uint32_t mappings, std::vector<SpritePiece>& pieces) {
  pieces.clear();
  const Reader r{rom};
  if (!r.holds(mappings, 6)) return false;
  const int sizeByte = r.read8(mappings + 1);
  pieces.push_back({int16_t(r.read16(mappings + 4)), int16_t(int8_t(r.read8(mappings))),
                    uint8_t(((sizeByte >> 2) & 3) + 1), uint8_t((sizeByte & 3) + 1), uint16_t(r.read16(mappings + 2))});
  return true;
}

bool readDplcTiles(std::span<const uint8_t> rom, uint32_t art, uint32_t table, int frame,
                   std::vector<uint32_t>& tiles) {
  tiles.clear();
  constexpr int64_t kTileBytes = 32, kVideoMemoryTiles = 0x800;
  const Reader r{rom};
  const int64_t entry = int64_t(table) + 2 * int64_t(frame);
  if (frame < 0 || !r.holds(entry, 2)) return false;
  const int64_t loads = int64_t(table) + int16_t(r.read16(entry));
  if (!r.holds(loads, 2)) return false;
  const int count = int16_t(r.read16(loads)) + 1;
  if (count > kVideoMemoryTiles || !r.holds(loads + 2, 2 * int64_t(std::max(count, 0)))) return false;
  for (int k = 0; k < count; ++k) {
    const int load = r.read16(loads + 2 + 2 * int64_t(k));
    const int64_t first = int64_t(art) + kTileBytes * (load >> 4);
    const int n = (load & 0xF) + 1;
    if (int64_t(tiles.size()) + n > kVideoMemoryTiles || !r.holds(first, kTileBytes * n)) {
      tiles.clear();
      return false;
    }
    for (int t = 0; t < n; ++t) tiles.push_back(uint32_t(first + kTileBytes * t));
  }
  return true;
}

void findLevelObjectArt() {
  resetObjectArt();
  ObjectCodeLayout layout;
  if (!objectCodeLayoutFor(GameType, currentZone, layout)) return;
  layout.act = int(currentAct);
  const std::span<const uint8_t> rom = slotBytes(romSlot);
  {
    // The release's own table, as its object run loop names it.
    const int64_t table = GameType == kGameSonic2      ? findSonic2ObjectIndex(rom)
                          : GameType == kGameSonic1Usa ? findSonic1ObjectIndex(rom)
                          : GameType == kGameSonic1Jap ? findObjectIndexThroughCode(rom)
                                                       : int64_t(layout.table);
    if (table < 0) return;
    layout.table = uint32_t(table);
  }
  if ((GameType == kGameSonic3 || GameType == kGameSonic3k) && !findSonic3FamilyTable(rom, layout)) return;
  ArtCache& c = cache();
  c.layout = layout;
  const bool sonic3Levels = GameType == kGameSonic3k && sonic3kLevelTakesSonic3Table(currentZone);
  c.sonic3Levels = sonic3Levels;
  for (int id = 0; id < 256; ++id) {
    LevelObjectArt& entry = c.ids[size_t(id)];
    if (objectNeverDrawn(GameType, sonic3Levels, id)) continue;  // the marker alone, as the game shows nothing
    entry.someSubtypesNeverDrawn = objectSubtypesNeverDrawn(GameType, sonic3Levels, id);
    entry.art = findObjectArtAsShown(rom, layout, id, -1);
    if (entry.art.byFlips && !entry.art.bySubtype) {
      entry.frameOfFlips.assign(4 * 256, -2);
      entry.drawable = true;
      continue;
    }
    if (entry.art.byPlace && !entry.art.bySubtype) {  // each entry's place walked when first shown
      entry.drawable = true;
      continue;
    }
    if (entry.art.bySubtype) {
      entry.frameOfSubtype.assign(256, -2);
      entry.drawable = true;
      continue;
    }
    if (!entry.art.found) continue;
    if (!entry.art.frameFromSubtype) {
      entry.drawable = readFrame(rom, entry.art, entry.art.frame, layout.format, entry.frame);
      continue;
    }
    readSubtypeFrames(rom, layout.format, entry);
  }
  if (sonic1Game()) findSonic1LaterTiles(rom);
  c.game = GameType;
  walkPlacedSubtypes();
}

void resetObjectArt() {
  ArtCache& c = cache();
  c.game = 0;
  for (LevelObjectArt& entry : c.ids) entry = LevelObjectArt{};
  c.framesBeside.clear();
  c.laterTiles.clear();
  c.laterTilesAsker.clear();
}

const LevelObjectArt* objectArtOf(int32_t listId) {
  if (!cacheIsForOpenLevel()) return nullptr;
  const LevelObjectArt& entry = cache().ids[size_t(objectTableIdOf(listId))];
  return entry.drawable ? &entry : nullptr;
}

const SpriteFrame* objectFrameOf(int32_t listId, int32_t subtype, unsigned flips, int32_t x, int32_t y) {
  if (!cacheIsForOpenLevel()) return nullptr;
  const int id = objectTableIdOf(listId);
  LevelObjectArt& art = cache().ids[size_t(id)];
  if (!art.drawable) return nullptr;
  if (art.someSubtypesNeverDrawn && objectNeverDrawn(GameType, cache().sonic3Levels, listId, subtype)) return nullptr;
  const bool byFlips = art.art.byFlips && !art.art.bySubtype;
  const bool byPlace = art.art.byPlace && !art.art.bySubtype && !byFlips;
  if (!byFlips && !byPlace && !art.art.frameFromSubtype && !art.art.bySubtype)
    return art.frame.read ? &art.frame : nullptr;
  int16_t index = byFlips ? -3 : byPlace ? -4 : art.frameOfSubtype[size_t(subtype & 0xFF)];
  if (index == -2) {
    index = walkSubtype(slotBytes(romSlot), cache().layout, id, int(subtype & 0xFF), art);
    art.frameOfSubtype[size_t(subtype & 0xFF)] = index;
  }
  if (index == -3) {  // the entry's flips choose: each of them walked on its own
    if (art.frameOfFlips.empty()) art.frameOfFlips.assign(4 * 256, -2);
    int16_t& byEntry = art.frameOfFlips[size_t(256 * (flips & 3u) + unsigned(subtype & 0xFF))];
    if (byEntry == -2)
      byEntry = walkSubtype(slotBytes(romSlot), cache().layout, id, int(subtype & 0xFF), art, int(flips & 3u));
    index = byEntry;
  }
  if (index == -4) {  // the entry's position chooses: each place walked on its own
    if (x < 0 || y < 0) return nullptr;
    const auto [at, added] = art.frameOfPlace.try_emplace(placeKey(subtype, flips, x, y), int16_t(-1));
    if (added)
      at->second = walkSubtype(slotBytes(romSlot), cache().layout, id, int(subtype & 0xFF), art, int(flips & 3u),
                               x & 0xFFFF, y & 0xFFFF);
    index = at->second;
  }
  return index < 0 ? nullptr : &art.frames[size_t(index)];
}

const SpriteFrame* objectFrameBeside(const SpriteFrame& shown, int frame) {
  return objectFrameBeside(shown, frame, shown.artTile);
}

const SpriteFrame* objectFrameBeside(const SpriteFrame& shown, int frame, uint16_t artTile) {
  if (!cacheIsForOpenLevel() || frame < 0 || frame > 0xFF) return nullptr;
  std::deque<SpriteFrame>& beside = cache().framesBeside;
  for (const SpriteFrame& f : beside)
    if (f.mappings == shown.mappings && f.artTile == artTile && f.number == frame) return f.read ? &f : nullptr;
  ObjectArt art;
  art.found = true;
  art.mappings = shown.mappings;
  art.artTile = artTile;
  SpriteFrame f;
  if (!readFrame(slotBytes(romSlot), art, frame, cache().layout.format, f)) {
    f = SpriteFrame{};
    f.mappings = shown.mappings;
    f.artTile = artTile;
    f.number = uint8_t(frame);
  }
  beside.push_back(std::move(f));
  return beside.back().read ? &beside.back() : nullptr;
}

const TilesInImage* tilesInImageOf(int32_t listId, const SpriteFrame& shown) {
  if (!cacheIsForOpenLevel()) return nullptr;
  const ArtCache& c = cache();
  for (size_t k = 0; k < c.laterTiles.size(); ++k) {
    const TilesInImage& t = c.laterTiles[k];
    const int asker = c.laterTilesAsker[k];
    if (t.count > 0 && int(shown.artTile & 0x7FF) == t.firstTile && (asker < 0 || asker == objectTableIdOf(listId)))
      return &t;
  }
  return nullptr;
}

const LevelObjectArt* ringArt() {
  if (GameType == kGameSonic2) return objectArtOf(kRingIdSonic2);
  if (GameType == kGameSonic3k || GameType == kGameSonic3) return objectArtOf(kRingIdSonic3k);
  return nullptr;
}

const SpriteFrame* ringFrame() {
  if (GameType == kGameSonic2) return objectFrameOf(kRingIdSonic2, 0);
  if (GameType == kGameSonic3k || GameType == kGameSonic3) return objectFrameOf(kRingIdSonic3k, 0);
  return nullptr;
}

int objectTableIdOf(int32_t listId) { return sonic1Game() ? int(listId & 0x7F) : int(listId & 0xFF); }

int32_t entryYOf(int32_t yWord) { return yWord & 0xFFF; }

unsigned entryFlipOf(int32_t yWord) {
  const int shift = sonic1Game() ? 14 : 13;
  return unsigned(yWord >> shift) & 3u;
}
