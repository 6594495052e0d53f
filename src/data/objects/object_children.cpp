#include "data/objects/object_children.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/slots/slots.h"

namespace {

// sin(angle) * 256 of an angle in 256ths of a turn, as the games' sine
// table holds it (cut towards 0).
int32_t gameSine(int angle) {
  const int quarter = angle & 0x3F, half = angle & 0x7F;
  const int within = half < 0x40 ? quarter : half == 0x40 ? 0x40 : 0x40 - quarter;
  const int32_t magnitude = int32_t(std::floor(256.0 * std::sin(within * std::numbers::pi / 128.0) + 1e-9));
  return (angle & 0x80) ? -magnitude : magnitude;
}
int32_t gameCosine(int angle) { return gameSine(angle + 0x40); }

// The high word of a 16.16 sum (what swap takes): the sum's whole part, cut
// down.
int32_t wholeOf(int64_t fixed) { return int32_t(fixed >> 16); }

struct Chain {
  std::vector<PlacedSprite>& out;
  void add(const SpriteFrame* frame, int32_t x, int32_t y, unsigned flip = 0) {
    if (frame) out.push_back({frame, x, y, flip});
  }
};

// ---- "sonic 2" ----

constexpr int kSonic2BridgeId = 0x11, kSonic2SwingId = 0x15, kSonic2SpikeBlockId = 0x68, kSonic2BrickId = 0x75,
              kSonic2DrawbridgeId = 0x81;
// A multi-sprite object holds at most 8 sprites of its own in its slot.
constexpr int kMostChildSprites = 8;

// The bridge (0x11) never displays itself: its logs are the sprites of
// child objects it makes, 16 pixels apart from x - (subtype / 2) * 16, a
// first child of 8 logs and a second of the rest (each child holds at most
// 8), each log the object's frame.
void sonic2Bridge(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  constexpr int kLogWidth = 0x10, kLogsPerChild = 8;
  const int subtype = e.subtype & 0xFF;
  const int count = std::clamp(subtype, kLogsPerChild, 2 * kLogsPerChild);
  const int32_t first = e.x - (subtype >> 1) * kLogWidth;
  for (int k = 0; k < count; ++k) c.add(&shown, first + k * kLogWidth, e.y & 0xFFF, entryFlipOf(e.y));
}

// Mystic cave's drawbridge (0x81) stands up at the level's start: the
// object itself where its code moves it (above its place, below where the
// entry is upside down), over 8 logs, its frame 1, the sprites of a child
// object, 16 to 128 pixels above the entry's place (or below).
void sonic2Drawbridge(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  constexpr int kLogs = 8, kLogFrame = 1, kStep = 0x10;
  const int32_t y = e.y & 0xFFF;
  const int direction = (entryFlipOf(e.y) & 2) ? 1 : -1;
  const SpriteFrame* log = objectFrameBeside(shown, kLogFrame);
  for (int k = 1; k <= kLogs; ++k) c.add(log, e.x, y + direction * kStep * k);
  c.add(&shown, e.x + shown.dx, y + shown.dy, drawnFlipOf(shown, entryFlipOf(e.y)));
}

// The swinging platform (0x15) of aquatic ruin, mystic cave and oil ocean:
// its child holds the chain as sprites of its own, 16 pixels apart from the
// pivot, the anchor (frame 2) at the pivot, the links frame 1; the platform
// hangs half a link below the last. Subtype bits 0-3: the links; 4-6 the
// kind: 0x20 a single sprite (frame 3) 0x40 below, the platform 0x88 below;
// 0x40 the spiked ball (other mappings, the chain the zone's), which starts
// swung out to the side (angle 0x80, or 0 flipped across), where the others
// hang straight down (the oscillator they swing by starts at the angle they
// were set up with).
void sonic2Swing(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int subtype = e.subtype & 0xFF, kind = subtype & 0x70;
  const unsigned flips = entryFlipOf(e.y);
  const int32_t x = e.x, y = e.y & 0xFFF;
  const SpriteFrame* zone = kind == 0x40 ? objectFrameOf(e.id, subtype & 0x0F, flips) : &shown;
  const unsigned shownFlip = drawnFlipOf(shown, flips);
  if (!zone) return;
  if (kind == 0x20) {
    c.add(objectFrameBeside(*zone, 3), x, y + 0x40);
    c.add(&shown, x, y + 0x88, shownFlip);
    return;
  }
  const int links = std::min(subtype & 0x0F, kMostChildSprites);
  const int angle = kind == 0x40 ? ((flips & 1) ? 0x00 : 0x80) : 0x40;
  // The kinds whose first frame turns the chain to its angle (the others
  // keep it as set up, straight down, the same place).
  const bool turned = kind == 0x10 || kind == 0x30 || kind == 0x40;
  const int64_t stepX = int64_t(gameCosine(angle)) << 12, stepY = int64_t(gameSine(angle)) << 12;
  const auto at = [&](int64_t halves) {  // halves of a link from the pivot
    return std::pair{x + wholeOf(halves * stepX / 2), y + wholeOf(halves * stepY / 2)};
  };
  const SpriteFrame* anchor = objectFrameBeside(*zone, 2);
  const SpriteFrame* link = objectFrameBeside(*zone, 1);
  // The child's sprites as the console takes them, the first in front: its
  // own (the fifth link, which moves one past the last where the chain
  // holds five or more; a short chain's takes the end its set-up gave it,
  // straight down, or, kept as set up, lies at the level's corner and is
  // not drawn here), then the anchor and the links from the pivot out.
  std::vector<PlacedSprite> chain;
  const auto add = [&](const SpriteFrame* frame, std::pair<int32_t, int32_t> place) {
    if (frame) chain.push_back({frame, place.first, place.second, 0});
  };
  if (links >= 5)
    add(link, at(2 * 4));
  else if (turned)
    add(link, {x, y + 0x10 * links});
  for (int k = 0; k < links; ++k) add(k == 0 ? anchor : link, at(2 * (k == 4 ? links : k)));
  c.out.insert(c.out.end(), chain.rbegin(), chain.rend());
  const auto [px, py] = at(2 * links + 1);
  c.add(&shown, px, py, shownFlip);
}

// Mystic cave's brick on a chain (0x75): its child holds the chain's links
// (frame 1) as sprites of its own, 16 pixels apart from the pivot, the
// brick at the end; the angle starts where the entry's flips turn it (a
// quarter turn across, half upside down) and moves by the subtype's speed
// (bits 4-7, signed, times 8 in 256ths of a step) in the first frame.
// Subtype bits 0-3: the links; 15 a brick that stands alone.
bool sonic2Brick(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int subtype = e.subtype & 0xFF, links = std::min(subtype & 0x0F, kMostChildSprites);
  if ((subtype & 0x0F) == 0x0F || links == 0) return false;
  const unsigned flips = entryFlipOf(e.y);
  const int speed = int(int8_t(uint8_t(subtype & 0xF0))) * 8;
  const int angle = ((int((flips & 3) << 6) << 8) + speed) >> 8 & 0xFF;
  const int64_t stepX = int64_t(gameCosine(angle)) << 12, stepY = int64_t(gameSine(angle)) << 12;
  const int32_t x = e.x, y = e.y & 0xFFF;
  const SpriteFrame* link = objectFrameBeside(shown, 1);
  // The child's sprites from the pivot out, the first in front.
  for (int k = links - 1; k >= 0; --k) c.add(link, x + wholeOf(k * stepX), y + wholeOf(k * stepY));
  c.add(&shown, x + wholeOf(links * stepX), y + wholeOf(links * stepY), drawnFlipOf(shown, flips));
  return true;
}

// Whether the code of the object of `listId` holds `words` within its
// first bytes: the instruction a maker of children sets each up with.
bool codeHolds(int32_t listId, std::initializer_list<uint16_t> words) {
  constexpr size_t kFirstBytes = 0x200;
  const LevelObjectArt* art = objectArtOf(listId);
  const std::span<const uint8_t> rom = slotBytes(romSlot);
  if (!art || art->art.code == 0) return false;
  const size_t first = art->art.code, length = 2 * words.size();
  for (size_t at = first; at < first + kFirstBytes && at + length <= rom.size(); at += 2) {
    size_t k = 0;
    for (uint16_t w : words) {
      if (uint16_t(rom[at + 2 * k] << 8 | rom[at + 2 * k + 1]) != w) break;
      ++k;
    }
    if (k == words.size()) return true;
  }
  return false;
}

// "sonic 2": move.b d1,mainspr_childsprites(a1), the count of the sprites
// a multi-sprite child holds; "sonic 1": move.b d3,$3C(a1), each link's
// distance from the pivot.
bool setsUpChildSprites(int32_t listId) { return codeHolds(listId, {0x1341, 0x000F}); }
bool setsUpLinks(int32_t listId) { return codeHolds(listId, {0x1343, 0x003C}); }

// The art tile word a "sonic 2" object's code moves into its child's art
// tile field (move.w #imm,art_tile(a1)) within its first instructions, or
// -1.
int32_t sonic2ChildArtTile(int32_t listId) {
  constexpr uint32_t kMoveToA1Field = 0x337C, kArtField = 0x02;
  constexpr int kFirstBytes = 0x100;
  const LevelObjectArt* art = objectArtOf(listId);
  const std::span<const uint8_t> rom = slotBytes(romSlot);
  if (!art || art->art.code == 0) return -1;
  const auto word = [&rom](size_t at) { return at + 1 < rom.size() ? uint32_t(rom[at] << 8 | rom[at + 1]) : 0u; };
  for (size_t at = art->art.code; at < size_t(art->art.code) + kFirstBytes && at + 5 < rom.size(); at += 2)
    if (word(at) == kMoveToA1Field && word(at + 4) == kArtField) return int32_t(word(at + 2));
  return -1;
}

// The byte a "sonic 2" object's code moves into a field of its child
// (move.b #imm,field(a1)) within its first instructions, or -1.
int32_t sonic2ChildByte(int32_t listId, uint32_t field) {
  constexpr uint32_t kMoveByteToA1Field = 0x137C;
  constexpr int kFirstBytes = 0x100;
  const LevelObjectArt* art = objectArtOf(listId);
  const std::span<const uint8_t> rom = slotBytes(romSlot);
  if (!art || art->art.code == 0) return -1;
  const auto word = [&rom](size_t at) { return at + 1 < rom.size() ? uint32_t(rom[at] << 8 | rom[at + 1]) : 0u; };
  for (size_t at = art->art.code; at < size_t(art->art.code) + kFirstBytes && at + 5 < rom.size(); at += 2)
    if (word(at) == kMoveByteToA1Field && word(at + 4) == field && word(at + 2) <= 0xFF) return int32_t(word(at + 2));
  return -1;
}

// Hill top's Sol (0x95), a badnik made of sub-objects: its first routine
// makes four fireballs, children of its own id that run its orbit routine
// (move.b #6,routine(a1)) with its mappings and the frame its code gives
// them (move.b #imm,mapping_frame(a1)); in the same frame each takes its
// place on the orbit, a quarter turn apart from angle 0 (the sine table's
// value shifted down by 4: 16 pixels from the centre), behind the Sol.
constexpr int kSonic2SolId = 0x95;
bool sonic2Sol(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  constexpr uint32_t kRoutineField = 0x24, kFrameField = 0x1A;
  constexpr int kFireballs = 4, kOrbitRoutine = 6;
  const int32_t frame = sonic2ChildByte(e.id, kFrameField);
  if (frame < 0 || sonic2ChildByte(e.id, kRoutineField) != kOrbitRoutine) return false;
  const SpriteFrame* fireball = objectFrameBeside(shown, frame);
  const int32_t x = e.x, y = e.y & 0xFFF;
  for (int k = kFireballs - 1; k >= 0; --k) {  // made one after another: the last at the back
    const int angle = k * 0x100 / kFireballs;
    c.add(fireball, x + (gameCosine(angle) >> 4), y + (gameSine(angle) >> 4));
  }
  c.add(&shown, x + shown.dx, y + shown.dy, drawnFlipOf(shown, entryFlipOf(e.y)));
  return true;
}

// A child a "sonic 2" object's code sets up itself on a new object: the id
// it moves into it (move.b #id,(a1)), then, up to its rts, the frame and
// subtype it gives it (move.b #imm to those fields of a1), and its place,
// the object's own (move.w x_pos(a0),x_pos(a1), the same of y) moved by
// the immediates it adds or takes away (addq, subq, addi, subi .w). False
// where the code has no such child, gives it a routine of its own, or
// sets its place another way.
struct DirectChild {
  int id = 0, subtype = 0, frame = -1;
  int32_t dx = 0, dy = 0;
};
bool sonic2DirectChild(int32_t listId, DirectChild& child) {
  constexpr size_t kFirstBytes = 0x200, kMostSetUpBytes = 0x60;
  constexpr uint32_t kX = 0x08, kY = 0x0C, kFrame = 0x1A, kRoutine = 0x24, kSubtype = 0x28;
  const LevelObjectArt* art = objectArtOf(listId);
  const std::span<const uint8_t> rom = slotBytes(romSlot);
  if (!art || art->art.code == 0) return false;
  const auto word = [&rom](size_t at) { return at + 1 < rom.size() ? uint32_t(rom[at] << 8 | rom[at + 1]) : 0u; };
  size_t at = art->art.code;
  for (; at < size_t(art->art.code) + kFirstBytes; at += 2)
    if (word(at) == 0x12BC && word(at + 2) <= 0xFF) break;
  if (at >= size_t(art->art.code) + kFirstBytes) return false;
  child = {};
  child.id = int(word(at + 2));
  bool xSet = false, ySet = false;
  for (size_t end = at + kMostSetUpBytes, pc = at + 4; pc < end;) {
    const uint32_t op = word(pc), a = word(pc + 2), b = word(pc + 4);
    if (op == 0x4E75) return xSet && ySet;  // rts
    if (op == 0x137C) {  // move.b #imm,d16(a1)
      if (b == kRoutine) return false;
      if (b == kFrame) child.frame = int(a & 0xFF);
      if (b == kSubtype) child.subtype = int(a & 0xFF);
      pc += 6;
    } else if (op == 0x3368 && a == b && (a == kX || a == kY)) {  // move.w pos(a0),pos(a1)
      (a == kX ? xSet : ySet) = true;
      pc += 6;
    } else if ((op & 0xF0FF) == 0x5069 && (a == kX || a == kY)) {  // addq.w, subq.w #n,pos(a1)
      const int32_t n = ((op >> 9) & 7) ? int32_t((op >> 9) & 7) : 8;
      (a == kX ? child.dx : child.dy) += (op & 0x0100) ? -n : n;
      pc += 4;
    } else if ((op == 0x0669 || op == 0x0469) && (b == kX || b == kY)) {  // addi.w, subi.w #imm,pos(a1)
      (b == kX ? child.dx : child.dy) += op == 0x0469 ? -int32_t(int16_t(a)) : int32_t(int16_t(a));
      pc += 6;
    } else if ((op & 0xFFF8) == 0x3348 || (op & 0xFFF8) == 0x2348 || op == 0x3149 || op == 0x2149) {
      if ((op & 0xFFF8) == 0x3348 || (op & 0xFFF8) == 0x2348) {
        if (a == kX || a == kY || a == kX + 2 || a == kY + 2) return false;  // its place from a register
      }
      pc += 4;  // a pointer kept: move an,d16(a1), move a1,d16(a0)
    } else {
      return false;
    }
  }
  return false;
}

// Sky chase's Turtloid (0x9A), a badnik made of sub-objects: its first
// routine makes its rider on a new object it sets up itself (the rider's
// own code then takes its picture from its subtype's entry), in the frame
// and at the place the Turtloid's code gives it; the rider is drawn in
// front (the game's entries give it priority 4, the Turtloid 5).
constexpr int kSonic2TurtloidId = 0x9A;
bool sonic2Turtloid(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  DirectChild rider;
  if (!sonic2DirectChild(e.id, rider)) return false;
  const unsigned flips = entryFlipOf(e.y);
  const SpriteFrame* own = objectFrameOf(rider.id, rider.subtype, flips);
  if (!own) return false;
  const SpriteFrame* f = rider.frame >= 0 ? objectFrameBeside(*own, rider.frame) : own;
  if (!f) return false;
  const int32_t x = e.x + shown.dx, y = (e.y & 0xFFF) + shown.dy;
  c.add(&shown, x, y, drawnFlipOf(shown, flips));
  c.add(f, x + rider.dx + own->dx, y + rider.dy + own->dy, drawnFlipOf(*own, flips));
  return true;
}

// A part of a "sonic 2" badnik that its first routine makes as a child of
// its own id on a routine of the part's own (move.b #routine,routine(a1)),
// with its own mappings (move.l #imm,mappings(a1), the badnik's), the art
// tile, animation and priority its code gives it (move.w #imm,art_tile(a1),
// move.b #imm to anim(a1) and priority(a1)), at the badnik's place moved by
// the immediates its code adds (addi.w #imm to x_pos(a1) and y_pos(a1)),
// mirrored where the entry is flipped across, and the badnik's flips: it
// is drawn on the first frame of that animation's script in the table the
// badnik's code names (lea (abs).l,a1), in front of the badnik or behind
// it as the two priorities its code gives say (a lower number in front).
bool sonic2Part(const LevelObject& e, const SpriteFrame& shown, Chain& c, int routine) {
  constexpr size_t kFirstBytes = 0x200;
  constexpr uint32_t kX = 0x08, kY = 0x0C, kPriority = 0x18, kAnimField = 0x1C, kRoutineField = 0x24;
  const LevelObjectArt* art = objectArtOf(e.id);
  const std::span<const uint8_t> rom = slotBytes(romSlot);
  const int32_t anim = sonic2ChildByte(e.id, kAnimField), artTile = sonic2ChildArtTile(e.id);
  const int32_t priority = sonic2ChildByte(e.id, kPriority);
  if (!art || art->art.code == 0 || anim < 0 || artTile < 0 || sonic2ChildByte(e.id, kRoutineField) != routine)
    return false;
  const auto word = [&rom](size_t at) { return at + 1 < rom.size() ? uint32_t(rom[at] << 8 | rom[at + 1]) : 0u; };
  uint32_t table = 0;
  int32_t ownPriority = -1, dx = 0, dy = 0;
  bool ownMappings = false;
  for (size_t at = art->art.code; at < size_t(art->art.code) + kFirstBytes && at + 7 < rom.size(); at += 2) {
    const uint32_t op = word(at);
    if (op == 0x237C && word(at + 6) == 0x0004)  // move.l #imm,mappings(a1)
      ownMappings = ((word(at + 2) << 16 | word(at + 4)) & 0xFFFFFF) == shown.mappings;
    if (op == 0x43F9 && table == 0) table = (word(at + 2) << 16 | word(at + 4)) & 0xFFFFFF;  // lea (abs).l,a1
    if (op == 0x117C && word(at + 4) == kPriority && ownPriority < 0) ownPriority = int32_t(word(at + 2) & 0xFF);
    if (op == 0x0669 && (word(at + 4) == kX || word(at + 4) == kY))  // addi.w #imm,pos(a1)
      (word(at + 4) == kX ? dx : dy) += int16_t(word(at + 2));
  }
  if (!ownMappings || table == 0 || table + 2 * size_t(anim) + 1 >= rom.size()) return false;
  const size_t script = table + size_t(int16_t(word(table + 2 * size_t(anim))));
  if (script + 1 >= rom.size() || (rom[script + 1] & 0x80)) return false;
  const unsigned flips = entryFlipOf(e.y);
  const int32_t x = e.x + shown.dx, y = (e.y & 0xFFF) + shown.dy;
  const SpriteFrame* part = objectFrameBeside(shown, rom[script + 1], uint16_t(artTile));
  const bool inFront = priority >= 0 && ownPriority >= 0 && priority < ownPriority;
  if (!inFront) c.add(part, x + ((flips & 1) ? -dx : dx), y + dy, flips);
  c.add(&shown, x, y, drawnFlipOf(shown, flips));
  if (inFront) c.add(part, x + ((flips & 1) ? -dx : dx), y + dy, flips);
  return true;
}

// Emerald hill's Buzzer (0x4B) over its exhaust flame (its routine 4),
// which follows it from the level's next frame, while it roams; oil ocean's
// Aquis (0x50) under its wing (its routine 4), 10 pixels across and 6 up.
constexpr int kSonic2BuzzerId = 0x4B, kSonic2AquisId = 0x50, kPartRoutine = 4;

// Metropolis' block with a spike that comes out of each side in turn
// (0x68): its child is the spike, in its own art (an immediate of the
// block's code), pointing the way the subtype's bits 0-1 name (the level's
// frame counter starting at 0: up, right, down, left), its frame that
// number, 8 pixels out after its first frame's step; the block is drawn
// over it.
void sonic2SpikeBlock(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int32_t art = sonic2ChildArtTile(e.id);
  const int direction = e.subtype & 3;
  constexpr int kFirstStep = 8;
  const int32_t x = e.x + shown.dx, y = (e.y & 0xFFF) + shown.dy;
  if (art >= 0) {
    const int32_t dx = direction == 1 ? kFirstStep : direction == 3 ? -kFirstStep : 0;
    const int32_t dy = direction == 0 ? -kFirstStep : direction == 2 ? kFirstStep : 0;
    c.add(objectFrameBeside(shown, direction, uint16_t(art)), x + dx, y + dy);
  }
  c.add(&shown, x, y, drawnFlipOf(shown, entryFlipOf(e.y)));
}

// The helix of spikes on a pole ("sonic 1"'s 0x17, and "sonic 2"'s copy
// of it): child objects in a row 16 pixels apart from x - (n / 2) * 16 (n
// the subtype), the object itself the one at its own place, each spike
// turned one eighth further than the one on its left: the k-th from the
// left shows frame k & 7, the level's turn counter starting at 0. The code
// gives each child its turn with move.b d6,$3E(a1).
constexpr int kHelixId = 0x17;
bool helix(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int spikes = e.subtype & 0xFF;
  if ((e.id & 0x7F) != kHelixId || spikes < 2 || !codeHolds(e.id, {0x1346, 0x003E})) return false;
  const int32_t first = e.x - (spikes >> 1) * 16, y = e.y & 0xFFF;
  for (int k = 0; k < spikes; ++k) c.add(objectFrameBeside(shown, k & 7), first + 16 * k, y);
  return true;
}

bool sonic2Children(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  switch (e.id & 0xFF) {
    case kHelixId: return helix(e, shown, c);
    case kSonic2BridgeId: sonic2Bridge(e, shown, c); return true;
    case kSonic2DrawbridgeId: sonic2Drawbridge(e, shown, c); return true;
    case kSonic2SwingId:
      if (!setsUpChildSprites(e.id)) return false;
      sonic2Swing(e, shown, c);
      return true;
    case kSonic2BrickId: return setsUpChildSprites(e.id) && sonic2Brick(e, shown, c);
    case kSonic2SpikeBlockId: sonic2SpikeBlock(e, shown, c); return true;
    case kSonic2SolId: return sonic2Sol(e, shown, c);
    case kSonic2TurtloidId: return sonic2Turtloid(e, shown, c);
    case kSonic2BuzzerId:
    case kSonic2AquisId: return sonic2Part(e, shown, c, kPartRoutine);
    default: return false;
  }
}

// ---- "sonic 1" ----

constexpr int kSonic1SwingId = 0x15, kSonic1SpikeBallId = 0x57;
constexpr uint32_t kLabyrinth = 1;

// The place `radius` pixels from (x, y) at `angle`, as the games' swing
// code computes it (radius times the sine, then shifted down by 8).
std::pair<int32_t, int32_t> aroundPivot(int32_t x, int32_t y, int radius, int angle) {
  return {x + int32_t((int64_t(radius) * gameCosine(angle)) >> 8), y + int32_t((int64_t(radius) * gameSine(angle)) >> 8)};
}

// The swinging platform (0x15): its chain is made of child objects, links
// 16 pixels apart (frame 1, the art tile's palette bit 14 cleared) ending in
// the anchor at the pivot (frame 2, the bit set), the platform half a link
// past the last; the chain takes the mappings the zone gives it before the
// giant ball's (subtype bit 4) are set. The level's first frame places them
// all at the angle of the oscillator the level has just cleared (0, straight
// across; the other way where the entry is flipped across). Subtype bits
// 0-3: the links.
void sonic1Swing(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int subtype = e.subtype & 0xFF, links = subtype & 0x0F;
  const unsigned flips = entryFlipOf(e.y);
  const SpriteFrame* zone = (subtype & 0x10) ? objectFrameOf(e.id, links, flips) : &shown;
  if (!zone) return;
  const int angle = (flips & 1) ? 0x80 : 0x00;
  const int32_t x = e.x, y = e.y & 0xFFF;
  const SpriteFrame* link = objectFrameBeside(*zone, 1, uint16_t(zone->artTile & ~0x4000));
  const SpriteFrame* anchor = objectFrameBeside(*zone, 2, uint16_t(zone->artTile | 0x4000));
  // The links the first made in front (each a child object of its own,
  // made one after another from the farthest): the nearest at the back.
  for (int k = 1; k <= links; ++k) {
    const auto [lx, ly] = aroundPivot(x, y, 16 * k, angle);
    c.add(link, lx, ly);
  }
  c.add(anchor, x, y);
  const auto [px, py] = aroundPivot(x, y, 16 * links + 8, angle);
  c.add(&shown, px, py, drawnFlipOf(shown, flips));
}

// The spiked balls twirling on a chain (0x57): child objects of the same
// picture 16 pixels apart towards the pivot from the last ball, 16 *
// (bits 0-2) out (with bit 3, none at the pivot; in labyrinth the one at
// the pivot its base, frame 2), turned from the angle the entry's flips
// give (a quarter turn across, half upside down) by the subtype's speed
// (bits 4-7, signed, times 8 in 256ths) in the first frame.
void sonic1SpikeBalls(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int subtype = e.subtype & 0xFF, length = subtype & 7;
  const int children = (subtype & 8) ? length - 1 : length;
  const unsigned flips = entryFlipOf(e.y);
  const int speed = int(int8_t(uint8_t(subtype & 0xF0))) * 8;
  const int angle = ((int((flips & 3) << 6) << 8) + speed) >> 8 & 0xFF;
  const int32_t x = e.x, y = e.y & 0xFFF;
  const SpriteFrame* ball = objectFrameBeside(shown, 0);
  const SpriteFrame* base = currentZone == kLabyrinth ? objectFrameBeside(shown, 2) : ball;
  // The first made (the farthest) in front, the ball itself over them.
  for (int k = children; k >= 1; --k) {
    const int radius = 16 * (length - k);
    const auto [bx, by] = aroundPivot(x, y, radius, angle);
    c.add(radius == 0 ? base : ball, bx, by);
  }
  const auto [px, py] = aroundPivot(x, y, 16 * length, angle);
  c.add(&shown, px, py, drawnFlipOf(shown, flips));
}

bool sonic1Children(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int id = e.id & 0x7F;
  if (id == kHelixId) return helix(e, shown, c);
  if ((id != kSonic1SwingId && id != kSonic1SpikeBallId) || !setsUpLinks(e.id)) return false;
  if (id == kSonic1SwingId)
    sonic1Swing(e, shown, c);
  else
    sonic1SpikeBalls(e, shown, c);
  return true;
}

// ---- "sonic 3k" ----

constexpr int kSandopolisSwingId = 0x43;  // in the Sonic & Knuckles zones' table

// Sandopolis' swinging platform (0x43): its child holds the chain as
// sprites of its own, all set up at the pivot; the first frame turns them
// to the angle: the oscillator's (0 at the level's start) plus a half turn
// for a chain that swings by itself (subtype bits 4-7 clear), a quarter
// turn (straight down) for one that swings once ridden; mirrored (0x80
// minus it) where the entry is flipped across, negated upside down. The
// anchor (frame 2) stays at the pivot, the links (frame 1) lie 1.5 to
// n + 0.5 links out (16 pixels a link, n the subtype's bits 0-3), the
// platform n + 1 out, the ridden kind's 0x18 pixels back across. A chain
// of one link stays as set up.
void sonic3kSwing(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  const int subtype = e.subtype & 0xFF, links = subtype & 0x0F, kind = subtype & 0xF0;
  const unsigned flips = entryFlipOf(e.y);
  const int32_t x = e.x, y = e.y & 0xFFF;
  const SpriteFrame* anchor = objectFrameBeside(shown, 2);
  const SpriteFrame* link = objectFrameBeside(shown, 1);
  const unsigned shownFlip = drawnFlipOf(shown, flips);
  if (links < 2) {
    c.add(anchor, x, y);
    c.add(link, x, y);  // the child's own sprite
    c.add(&shown, x, y, shownFlip);
    return;
  }
  int angle = kind == 0 ? 0x80 : 0x40;
  if (flips & 1) angle = 0x80 - angle;
  if (flips & 2) angle = -angle;
  angle &= 0xFF;
  const int64_t stepX = int64_t(gameCosine(angle)) << 12, stepY = int64_t(gameSine(angle)) << 12;
  const auto at = [&](int64_t halves) {
    return std::pair{x + wholeOf(halves * stepX / 2), y + wholeOf(halves * stepY / 2)};
  };
  // As the console takes them, the first in front: the child's own sprite
  // (it takes the place of the third, which moves one past the last), the
  // anchor, then the links from the pivot out.
  std::vector<PlacedSprite> chain;
  const auto add = [&](const SpriteFrame* frame, std::pair<int32_t, int32_t> place) {
    if (frame) chain.push_back({frame, place.first, place.second, 0});
  };
  if (links >= 3) add(link, at(5));
  add(anchor, {x, y});
  for (int k = 1; k < links; ++k) add(link, at(k == 2 ? 2 * links + 1 : 2 * k + 1));
  c.out.insert(c.out.end(), chain.rbegin(), chain.rend());
  const auto [px, py] = at(2 * links + 2);
  const int32_t across = kind == 0 ? 0 : (flips & 1) ? 0x18 : -0x18;
  c.add(&shown, px + across, py, shownFlip);
}

constexpr int kMarbleGardenSwingId = 0x53;  // in the Sonic 3 zones' table

// Marble garden's swinging platform (0x53): its child holds 4 links
// (frame 0) as sprites of its own, 16 pixels apart from one link out of the
// pivot, at the angle the subtype starts it on, its own sprite the anchor
// at the pivot (frame 1; none upside down, where it sets frame 0, which the
// console does not draw for a child's own sprite); the platform (its frame)
// a fifth link out.
void marbleGardenSwing(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  constexpr int kLinks = 4;
  const int angle = e.subtype & 0xFF;
  const unsigned flips = entryFlipOf(e.y);
  const int32_t x = e.x, y = e.y & 0xFFF;
  const int64_t stepX = int64_t(gameCosine(angle)) << 12, stepY = int64_t(gameSine(angle)) << 12;
  const SpriteFrame* link = objectFrameBeside(shown, 0);
  for (int k = kLinks; k >= 1; --k) c.add(link, x + wholeOf(k * stepX), y + wholeOf(k * stepY));
  if (!(flips & 2)) c.add(objectFrameBeside(shown, 1), x, y);
  c.add(&shown, x + wholeOf((kLinks + 1) * stepX), y + wholeOf((kLinks + 1) * stepY), drawnFlipOf(shown, flips));
}

constexpr int kMarbleGardenSpikeBallId = 0x58;  // in the Sonic 3 zones' table

// Marble garden's swinging spike ball (0x58): its child holds the chain as
// sprites of its own, drawn with the entry's flips as the object's are.
// Subtype 0 swings across: its first frame lays 4 links (frame 0) 16 to 64
// pixels right of the pivot (the cosine of its angle, 0), the anchor (frame
// 1) at the pivot, the ball (its frame) 80 right, in front. Any other
// subtype swings up and down and starts at angle 0x80: the links 16 to 64
// above, the child's own sprite (frame 2) at the pivot, the ball 80 above,
// behind the chain.
void marbleGardenSpikeBall(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  constexpr int kLinks = 4, kStep = 16;
  const unsigned flips = entryFlipOf(e.y), flip = drawnFlipOf(shown, flips);
  const int32_t x = e.x, y = e.y & 0xFFF;
  const SpriteFrame* link = objectFrameBeside(shown, 0);
  if ((e.subtype & 0xFF) == 0) {
    c.add(objectFrameBeside(shown, 1), x, y, flip);
    for (int k = kLinks; k >= 1; --k) c.add(link, x + kStep * k, y, flip);
    c.add(&shown, x + kStep * (kLinks + 1), y, flip);
    return;
  }
  c.add(&shown, x, y - kStep * (kLinks + 1), flip);
  for (int k = kLinks; k >= 1; --k) c.add(link, x, y - kStep * k, flip);
  c.add(objectFrameBeside(shown, 2), x, y, flip);
}

// move.w d1,mainspr_childsprites(a1): the count of a multi-sprite child's
// sprites, a word in "sonic 3k".
bool sonic3kChildren(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  // move.w #4,mainspr_childsprites(a1): marble garden's chain of 4.
  const bool sonic3Levels = GameType == kGameSonic3 || sonic3kLevelTakesSonic3Table(currentZone);
  if ((e.id & 0xFF) == kMarbleGardenSwingId && sonic3Levels && codeHolds(e.id, {0x337C, 0x0004, 0x0016})) {
    marbleGardenSwing(e, shown, c);
    return true;
  }
  if ((e.id & 0xFF) == kMarbleGardenSpikeBallId && sonic3Levels && codeHolds(e.id, {0x337C, 0x0004, 0x0016})) {
    marbleGardenSpikeBall(e, shown, c);
    return true;
  }
  if (GameType != kGameSonic3k) return false;
  if ((e.id & 0xFF) != kSandopolisSwingId || sonic3kLevelTakesSonic3Table(currentZone) ||
      !codeHolds(e.id, {0x3341, 0x0016}))
    return false;
  sonic3kSwing(e, shown, c);
  return true;
}

// ---- children made through the game's child set-up ----

// The children an object's first routine makes through the game's shared
// child set-up ("sonic 2"'s LoadChildObject: chemical plant's grabber makes
// its box, legs and string), each at the object's place with an id and
// subtype of its own, set up by its own code: each is drawn with its own
// picture where its own first frame moves it, with the entry's flips (which
// the children take from their parent as they run), in the order the
// console draws them: a higher priority number further back, and of the
// same priority, the object in front of its children and each child in
// front of those made after it (later in the game's sprite order). A
// priority the walk does not know is taken as the object's.
bool madeChildren(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  if (shown.childCount == 0) return false;
  const unsigned flips = entryFlipOf(e.y);
  const int32_t x = e.x, y = e.y & 0xFFF;
  struct Made {
    PlacedSprite sprite;
    int priority, order;
  };
  std::vector<Made> made{{{&shown, x + shown.dx, y + shown.dy, drawnFlipOf(shown, flips)}, shown.priority, 0}};
  for (int k = 0; k < std::min<int>(shown.childCount, kMostObjectChildren); ++k) {
    const ObjectChild& child = shown.children[size_t(k)];
    if (const SpriteFrame* f = objectFrameOf(child.id, child.subtype, flips))
      made.push_back({{f, x + f->dx, y + f->dy, drawnFlipOf(*f, flips)}, f->priority < 0 ? shown.priority : f->priority,
                      k + 1});
  }
  std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
    return a.priority != b.priority ? a.priority > b.priority : a.order > b.order;  // back to front
  });
  for (const Made& m : made) c.add(m.sprite.frame, m.sprite.x, m.sprite.y, m.sprite.flip);
  return true;
}

// ---- sprites an object draws of its own ----

// An object in the multi-sprite form draws its frame (unless that is frame
// 0, which the sprite routine skips) at its place, then each sprite of its
// own at the place and in the frame its code leaves, all in its art tile
// and its flips: the console takes them in that order, the first in front.
bool ownSubSprites(const LevelObject& e, const SpriteFrame& shown, Chain& c) {
  if (shown.subSpriteCount == 0) return false;
  const unsigned flip = drawnFlipOf(shown, entryFlipOf(e.y));
  const int32_t x = e.x, y = e.y & 0xFFF;
  for (int k = std::min<int>(shown.subSpriteCount, kMostSubSprites) - 1; k >= 0; --k) {
    const ObjectSubSprite& s = shown.subSprites[size_t(k)];
    c.add(objectFrameBeside(shown, s.frame), x + s.dx, y + s.dy, flip);
  }
  if (shown.number != 0) c.add(&shown, x + shown.dx, y + shown.dy, flip);
  return true;
}

}  // namespace

bool childSpritesOf(const LevelObject& e, const SpriteFrame& shown, std::vector<PlacedSprite>& out) {
  Chain c{out};
  if (GameType == kGameSonic2) return sonic2Children(e, shown, c) || madeChildren(e, shown, c);
  if (GameType == kGameSonic1Usa || GameType == kGameSonic1Jap) return sonic1Children(e, shown, c);
  if (GameType == kGameSonic3k || GameType == kGameSonic3) return sonic3kChildren(e, shown, c) || ownSubSprites(e, shown, c);
  return false;
}
