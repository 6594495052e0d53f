// Following an object's code through the ROM image, without running it on
// a console, to the values it puts into the object's mappings, art tile,
// mapping frame and render flags fields in its first frame in the level.
//
// The walk starts where the object pointer table points, with the object's
// fields as the object loader leaves them (routine counter 0, the entry's
// subtype, the mapping frame and the render flags above the flip bits 0,
// every other field not known), the registers not known, and what the
// level's start leaves in the console's memory: the zone and act bytes
// (0xFE10 and 0xFE11), in the games that have one, the two-player flag
// word, 0 in a game of one player, and the layout's other facts (the
// player mode and character the editor assumes). Where the layout says so
// (every game's), the object's other bytes are known as
// a new object has them: 0, but for the fields its loader fills from the
// entry (its position); a call stepped over leaves them not known. Every value is tracked bit by bit (a
// byte moved into a register keeps the register's other bytes, a mask
// makes the bits it clears known), so that a value computed from the
// subtype, the zone or a table is known where the game's is. What the code
// writes into the subtype field is what its later reads of the field find.
//
// Instructions are decoded by their forms, not by where they lie:
//   move, movea, moveq, clr, tst, cmp, cmpa, cmpi, add, sub, and, or, eor
//   (to and from data registers and the effective addresses below), addq,
//   subq, addi, subi, andi, ori, eori, ext, swap, exg, mulu, muls, divu,
//   divs, lsl, lsr,
//   asl, asr, rol, ror, neg, not, scc, btst, bset, bclr, bchg, lea, pea,
//   movem, nop, bra, bsr, Bcc, dbf and dbcc, jmp, jsr (absolute, pc-relative, pc-indexed, and
//   through an address register that holds a place in the image), rts
// on the addressing modes dn, an, (an), (an)+, -(an), d16(an), d8(an,dn),
// abs.w, abs.l, d16(pc), d8(pc,dn) and immediates. a0 is the object; d16(a0)
// and d8(a0,dn) with dn known its fields (a byte of a field the walk notes, such as the art tile's
// palette bit set by bset, is that byte of it). a1 to a6 are followed where
// the code sets them: a table (lea of the image, lea d8(pc,dn) or
// d8(an,dn) with dn known, movea.l of a known long such as one read from a
// table of tables; (an)+ and d8(an,dn) read it), the object
// itself (movea.l a0,an or lea (a0),an: its writes are the object's), or a
// word of the console's memory a lea names (its reads, and those of
// d8(an,dn) with dn known, are the level's facts there), or the object's entry in the respawn table (movea.w
// respawn_addr(a0),an: at the level's start it holds only the loaded bit).
// The stack is memory of its own, the stack pointer (a7) a register over
// it that starts at its top: moves to -(sp) and from (sp)+, d16(sp),
// movem, pea, and the return addresses calls push all lay their bytes
// there as the 68000 does (a byte pushed takes a word, its high half; a
// long's high word lies lowest), and addq, subq, adda, suba and lea move
// the stack pointer; an address register saved there comes back pointing
// where it pointed. rts goes to the address on top: past the stack's top,
// out of the object's code, the path ends (a routine that drops its return
// address with addq.l #4,sp leaves its caller too). The object's bytes
// outside the fields above read back what the code wrote there (a
// position word kept on the stack or there is still the position), until a
// call the walk steps over (which may write them). Reads
// of the image are the image's bytes; reads of the console's memory other
// than the level's facts above are not known. A read that takes the
// subtype with other bytes (a word of the byte before it and the
// subtype) knows the subtype where the walk was given it, and needs it
// where not.
//
// The condition codes are known bit by bit as the values are: a test of a
// byte whose top bit is known gives N, one with a bit known set gives Z
// clear. A conditional branch whose condition is known goes its one way. One whose
// condition is not known (a test of memory the walk does not know, the
// entry's flips) is followed both ways, each a path of its own, up to a
// number of paths and steps; the values of every path that set them must
// agree, or the object has no picture (the game would draw one of two
// pictures, and which is not known); where they agree on all but the frame,
// the frame most of them end with is drawn, and where they agree on all but
// the art tile's priority bit (an object that passes in front of the level
// and behind it in turn), the priority most of them end with. Paths that end on a frame of
// no pieces (an object hidden until the player comes near) give way to
// those that draw something, where there are any.
//
// A call through a table the pc indexes (jsr Index(pc,d1.w): the object's
// routine its routine counter picks, whose caller goes on to the despawn
// test) is followed.
// A call to a stub that only jumps on is a call to where it jumps.
// A call (bsr, jsr) is followed when the routine called starts by setting
// a field from a1's table ((a1)+, the attribute set-up of "sonic 3k" and
// its entry points, or its slotted set-up, which reads a count of slots
// from the table first) or by moving a value into the mappings, art tile or
// frame field (a shared set-up with its values in registers or its own
// immediates, also after other moves of immediates into the object's
// fields, and through a register that points at the object), when its
// straight code (up to its first branch, jump, call or return) writes one
// of those fields after computing it (a frame from the subtype) or ends in
// a call or jump to such a set-up (its attribute table put into a1 first
// by lea), and when it is "sonic 2"'s sub-object set-up, known by its
// instructions wherever it lies (its table of entries by subtype is read
// with the same checks as before), and when it is a solid-object test that
// gives up on an object off the screen ("sonic 3k"'s SolidObjectFull,
// known by its first instructions), which on the object's first frame
// finds it never drawn (its render flags' on-screen bit clear) and
// reports no player touching it; any other routine is stepped over, as
// if it changed none of the fields the walk notes, but any register, the
// condition codes and the object's other bytes.
//
// When the walk needs the subtype's value (an index, a comparison, a shift
// of it) and was not given one, it ends and says so: each subtype is then
// walked on its own. A walk given a subtype knows it.
//
// A call to the sprite animation routine (known by its first instructions,
// with a1 at the object's scripts) sets the frame the script of the
// object's animation shows most; ways that ran an animation decide the
// frame before the others. "sonic 3k"'s routine of scripts that give each
// frame its own delay (the frame index doubled before the script is read:
// add.w d1,d1; move.b (a1,d1.w),d0) reads a script of frame and delay
// pairs.
//
// A call to "sonic 3k"'s routine that loads the tiles of the object's frame
// into video memory from its art tile on (Perform_DPLC, known by its
// instructions: the frame into d0, then the two longs of a2's pair, the art
// and the table of each frame's loads) notes that pair, where a2 holds a
// place in the image (lea DPLCPtr(pc),a2); the object's ways must agree on
// it. An object whose ways read the render flags' on-screen bit and load no
// tiles is walked again as one that stands on the screen (the special
// stage ring loads its tiles only then): its pair counts where that walk
// finds the same picture.
//
// A routine called that takes its return address off the stack (move.l
// (sp)+: "sonic 3k"'s wait until the object comes on screen) leaves the
// rest of its caller to a later frame; the walk goes on there at once.
//
// An object whose ways set no picture but give it another subtype of its
// own, keeping its id and its routine counter at 0 (a placed entry that
// makes itself the first of a list of platforms it reads from the image),
// runs as that subtype from the next frame: its picture is that subtype's.
//
// Where the layout names the status field (every game's: its object loader
// copies the flips of the entry's y word into status and render flags), the
// entry's flips are in it and in the render flags, its other bits clear (no
// player stands on the object yet): a walk given them knows them, and a
// walk not given them whose ways part on a test of one and end with other
// pictures or frames says so, and each entry's flips are walked on their
// own (a seesaw's frame is the other slope's where it is flipped across).
//
// Where the layout names the position words, each starts as the entry's
// place: an add or subtract of a known amount to it (addq, addi, add of a
// register known), also in a register it was read into and written back
// from, keeps it a place of its own; any other write makes it not known.
// The object stands where the ways that keep it known end most, and is
// drawn with the flip bits its code leaves known in the render flags (a
// move of the flags over the entry's clears them).
//
// A path ends at its last rts, at an instruction outside these forms, at a
// read outside the image or where its steps run out. The object has a
// picture when its paths agree on a mappings pointer (inside the image, not
// 0: an object that deletes itself draws nothing) and an art tile word.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "data/objects/object_art.h"

namespace {

constexpr int kMostStepsPerPath = 512;
constexpr int kMostSteps = 4096;
constexpr int kMostPaths = 48;
constexpr int kMostCallDepth = 6;
constexpr uint32_t kZoneByte = 0xFE10, kActByte = 0xFE11;
// The bytes of an object's status table the walk follows beyond its noted
// fields (every game's table is shorter).
constexpr int kObjectBytes = 0x50;
constexpr uint16_t kPriorityBit = 0x8000;  // art tile: the sprite in front of the level's high plane
constexpr uint32_t kOnScreenBit = 0x80;  // render flags: the sprite routine drew the object

constexpr uint32_t maskOf(int size) { return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
constexpr uint32_t signOf(int size) { return size == 1 ? 0x80u : size == 2 ? 0x8000u : 0x80000000u; }

// A value bit by bit: `known` says which bits of `bits` are known.
// `subtype`: the low byte is the entry's subtype, not known to this walk.
// `axis` (1 x, 2 y): the low word is the entry's position on that axis
// plus the low word of `bits` (none of it known: the entry's place is the
// editor's, not the walk's).
struct Value {
  uint32_t bits = 0, known = 0;
  bool subtype = false;
  uint8_t axis = 0;
  static Value of(uint32_t v) { return {v, 0xFFFFFFFFu, false}; }
  static Value position(uint8_t axis, uint32_t offset) { return {offset & 0xFFFF, 0, false, axis}; }
  bool knownIn(int size) const { return !subtype && (known & maskOf(size)) == maskOf(size); }
  uint32_t in(int size) const { return bits & maskOf(size); }
};

// A word's value in a whole long, its sign bit (known or not) above it.
Value signExtended(const Value& v) {
  const uint32_t known = v.known & 0xFFFF;
  return {uint32_t(int32_t(int16_t(v.bits))), known & 0x8000 ? known | 0xFFFF0000u : known, v.subtype};
}

// A data register after a move of `size` bytes of `v` into it.
Value mergeInto(const Value& r, const Value& v, int size) {
  if (size == 4) return v;
  const uint32_t m = maskOf(size);
  Value out{(r.bits & ~m) | (v.bits & m), (r.known & ~m) | (v.known & m), v.subtype};
  if (r.subtype && size == 1) out.subtype = v.subtype;
  if (size == 2) out.axis = v.axis;
  return out;
}

// An add (or subtract) of a word known to a position, or of a position to
// a word known: still a position, moved by that much; false for any other.
bool movedPosition(const Value& a, const Value& b, int size, bool subtract, Value& out) {
  if (size != 2 || (a.axis != 0) == (b.axis != 0) || a.subtype || b.subtype) return false;
  if (a.axis && b.knownIn(2)) {
    out = Value::position(a.axis, subtract ? a.bits - b.bits : a.bits + b.bits);
    return true;
  }
  if (b.axis && !subtract && a.knownIn(2)) {
    out = Value::position(b.axis, a.bits + b.bits);
    return true;
  }
  return false;
}

struct Flags {
  enum : uint8_t { N = 1, Z = 2, V = 4, C = 8 };
  uint8_t known = 0, set = 0;
  bool subtype = false;  // from the subtype's value, not known
  bool has(uint8_t f) const { return known & f; }
  bool is(uint8_t f) const { return set & f; }
};

Flags logicFlags(const Value& r, int size) {
  Flags f;
  if (r.subtype) {
    f.subtype = true;
    return f;
  }
  // N is the sign bit's, where that is known; Z is known clear where any
  // bit known is set, as a test of a byte whose low bits are not known
  // still says whether its top bit is set.
  f.known = Flags::V | Flags::C;
  const uint32_t sign = signOf(size);
  if (r.known & sign) {
    f.known |= Flags::N;
    if (r.bits & sign) f.set |= Flags::N;
  }
  if (r.knownIn(size)) {
    f.known |= Flags::Z;
    if (r.in(size) == 0) f.set |= Flags::Z;
  } else if (r.bits & r.known & maskOf(size)) {
    f.known |= Flags::Z;
  }
  return f;
}

// Flags of a - b (sub, cmp) or a + b (add).
Flags arithmeticFlags(const Value& a, const Value& b, int size, bool subtract, uint32_t& result) {
  Flags f;
  if (a.subtype || b.subtype) {
    f.subtype = true;
    return f;
  }
  if (!a.knownIn(size) || !b.knownIn(size)) return f;
  const uint32_t m = maskOf(size), s = signOf(size), x = a.in(size), y = b.in(size);
  result = (subtract ? x - y : x + y) & m;
  f.known = Flags::N | Flags::Z | Flags::V | Flags::C;
  if (result & s) f.set |= Flags::N;
  if (result == 0) f.set |= Flags::Z;
  const bool carry = subtract ? y > x : result < x;
  const bool overflow = subtract ? ((x ^ y) & (x ^ result) & s) != 0 : (~(x ^ y) & (x ^ result) & s) != 0;
  if (carry) f.set |= Flags::C;
  if (overflow) f.set |= Flags::V;
  return f;
}

// The condition `cc` (2 to 15) of the flags: 1 true, 0 false, -1 not known.
int condition(int cc, const Flags& f) {
  auto need = [&f](uint8_t which) { return (f.known & which) == which; };
  const bool n = f.is(Flags::N), z = f.is(Flags::Z), v = f.is(Flags::V), c = f.is(Flags::C);
  switch (cc) {
    case 2: return need(Flags::C | Flags::Z) ? !c && !z : -1;  // hi
    case 3: return need(Flags::C | Flags::Z) ? c || z : -1;    // ls
    case 4: return need(Flags::C) ? !c : -1;                   // cc
    case 5: return need(Flags::C) ? c : -1;                    // cs
    case 6: return need(Flags::Z) ? !z : -1;                   // ne
    case 7: return need(Flags::Z) ? z : -1;                    // eq
    case 8: return need(Flags::V) ? !v : -1;                   // vc
    case 9: return need(Flags::V) ? v : -1;                    // vs
    case 10: return need(Flags::N) ? !n : -1;                  // pl
    case 11: return need(Flags::N) ? n : -1;                   // mi
    case 12: return need(Flags::N | Flags::V) ? n == v : -1;   // ge
    case 13: return need(Flags::N | Flags::V) ? n != v : -1;   // lt
    case 14: return need(Flags::N | Flags::V | Flags::Z) ? !z && n == v : -1;  // gt
    case 15: return need(Flags::N | Flags::V | Flags::Z) ? z || n != v : -1;   // le
    default: return -1;
  }
}

// Where a1 (or a2 to a6, or the stack pointer) points.
struct A1 {
  enum Kind : uint8_t { unknown, image, object, ram, respawn, stack, child } kind = unknown;
  int64_t at = 0;  // the address in the image, the offset in the object, the
                   // low word of an address of the console's memory, the
                   // offset from the object's respawn entry, the offset
                   // in the stack area, or the number of the child made
                   // by the shared child set-up
};

// One byte of memory the walk follows: a byte of the object outside the
// noted fields, or a byte of the stack.
struct Cell {
  enum : uint8_t {
    kSubtype = 2,       // the entry's subtype, not known to this walk
    kReturn = 4,        // a byte of a return address a call pushed
    kPointerShift = 4,  // bits 4-6: the kind of the address register a long of the stack holds
  };
  uint8_t bits = 0, known = 0, tag = 0;
  uint8_t axis = 0;  // a byte of a word that holds the entry's position on this axis
  A1::Kind pointer() const { return A1::Kind((tag >> kPointerShift) & 7); }
};

// The stack the object's code runs on: an area of its own, the stack
// pointer starting at its top; what lies above it (the object run loop's
// frames) is not known.
constexpr int kStackBytes = 256;

struct Noted {
  bool set = false;
  Value v;
  // A field of one byte written whole as a byte of a position word (a
  // sprite's place the multi-sprite form keeps over it): that word's axis.
  uint8_t byteAxis = 0;
};

// A call of "sonic 3k"'s routine that loads an object's tiles frame by
// frame (Perform_DPLC), with a2 at the pair of longs it reads: the art in
// the image and the table of each frame's loads.
struct Dplc {
  enum State : uint8_t { none, known, unknown } state = none;
  uint32_t art = 0, table = 0;
  bool operator==(const Dplc&) const = default;
};

struct Path {
  uint32_t pc = 0;
  std::array<Value, 8> d{};
  A1 a1;
  std::array<A1, 5> high{};  // a2 to a6, followed as a1 is
  A1 sp{A1::stack, kStackBytes};
  // Where address register `reg` points, or null for a0, which the walk
  // does not move.
  A1* an(int reg) {
    return reg == 1 ? &a1 : reg >= 2 && reg <= 6 ? &high[size_t(reg - 2)] : reg == 7 ? &sp : nullptr;
  }
  const A1* an(int reg) const { return const_cast<Path*>(this)->an(reg); }
  std::array<Cell, kStackBytes> stack{};
  // The object's bytes outside the noted fields, known where the layout
  // knows a new object's fields (0) and where the code has written known
  // values since.
  std::array<Cell, kObjectBytes> object{};
  Noted mappings, art, frame, routine, render, anim;
  Noted subtype;  // the entry's subtype until the code writes the field
  Noted id;       // the id byte ("sonic 1" and "sonic 2"), once the code writes it
  Noted status;   // the flips, where the layout names the status field
  Noted x, y;     // the position words, where the layout names them
  // The children the shared child set-up made, and whether the code then
  // wrote into each through the register that points at it (its routine,
  // its place: the child does not set itself up as made).
  std::array<ObjectChild, kMostObjectChildren> children{};
  std::array<bool, kMostObjectChildren> childTouched{};
  uint8_t childCount = 0;
  Flags flags;
  int steps = 0;
  bool animated = false;  // the frame is the one an animation script shows
  Dplc dplc;              // the frame-by-frame tile loads the path asked for
};

struct Outcome {
  uint32_t mappings = 0;
  uint16_t art = 0;
  Value frame;
  Value x, y;  // the position words (positions where the code keeps them so)
  Value render;
  bool staticMappings = false;
  bool animated = false;
  Dplc dplc;
  std::array<ObjectChild, kMostObjectChildren> children{};
  uint8_t childCount = 0;
  int priority = -1;
  std::array<ObjectSubSprite, kMostSubSprites> subSprites{};
  uint8_t subSpriteCount = 0;
};

// One operand: a register, a field of the object, a place in the image, or
// something the walk does not follow.
struct Operand {
  enum Kind : uint8_t { none, data, address, field, image, ram, respawn, stack, child, immediate, elsewhere } kind = none;
  int reg = 0;
  int64_t at = 0;  // field offset, image address or memory address
  Value value;     // an immediate
};

Operand operandOf(Operand::Kind kind, int reg = 0, int64_t at = 0) {
  Operand o;
  o.kind = kind;
  o.reg = reg;
  o.at = at;
  return o;
}

class Walk {
 public:
  // `onScreen`: the object stands on the screen already (its render
  // flags' bit 7, which the sprite routine sets once it has drawn it).
  // `x`, `y`: the entry's position (-1: not known).
  Walk(std::span<const uint8_t> rom, const ObjectCodeLayout& layout, int subtype, int id, int flips,
       bool onScreen = false, int32_t x = -1, int32_t y = -1)
      : rom_(rom), l_(layout), subtype_(subtype), id_(id), flips_(l_.statusField >= 0 ? flips : -1),
        onScreen_(onScreen), x_(l_.xField >= 0 && l_.yField >= 0 ? x : -1), y_(x_ >= 0 ? y : -1) {}

  void run(uint32_t at) {
    Path start;
    start.pc = at;
    start.routine = {true, Value::of(0)};
    start.frame = {true, Value::of(0)};
    const uint32_t flipsKnown = flips_ >= 0 ? 3u : 0u, flipBits = flips_ >= 0 ? uint32_t(flips_ & 3) : 0u;
    start.render = {true, Value{flipBits | (onScreen_ ? kOnScreenBit : 0u), 0xFFFFFFFCu | flipsKnown, false}};
    // The loader writes the whole status byte: above the flips, nothing is
    // set yet (no player stands on the object).
    start.status = {true, Value{flipBits, 0xFCu | flipsKnown, false}};
    start.anim = {true, Value::of(0)};
    start.subtype = {true, subtype_ < 0 ? Value{0, 0, true} : Value::of(uint32_t(subtype_))};
    if (l_.freshFieldsZero) {
      const int size = l_.objectSize > 0 ? std::min(l_.objectSize, kObjectBytes) : kObjectBytes;
      for (int b = 0; b < size; ++b) start.object[size_t(b)] = Cell{0, 0xFF, 0};
      for (const ObjectCodeLayout::EntryField& f : l_.entryFields)
        for (int b = f.at; b < f.at + f.size && b < kObjectBytes; ++b) start.object[size_t(b)] = {};
    }
    if (x_ >= 0) {  // the entry's position, as the loader puts it
      start.x = {true, Value::of(uint32_t(x_) & 0xFFFF)};
      start.y = {true, Value::of(uint32_t(y_) & 0xFFFF)};
    } else {
      start.x = {true, Value::position(1, 0)};
      start.y = {true, Value::position(2, 0)};
    }
    pending_.reserve(kMostPaths);
    pending_.push_back(std::move(start));
    while (!pending_.empty() && steps_ < kMostSteps && !needsSubtype_) {
      Path p = std::move(pending_.back());
      pending_.pop_back();
      walkPath(p);
      ++paths_;
    }
    keepDrawnWays();
  }

  ObjectArt result(uint32_t code) const {
    ObjectArt a;
    a.code = code;
    a.bySubtype = needsSubtype_;
    a.byFlips = flipTested_ && (conflict_ || prioritiesDiffer_ || framesDiffer() || placesDiffer());
    a.byPlace = placeRead_ && x_ < 0 && !needsSubtype_ && (conflict_ || prioritiesDiffer_ || subSpritesNeedPlace_);
    if (needsSubtype_ || outcomes_.empty() || conflict_ || a.byPlace) return a;
    const Outcome& o = mostCommonFrame();
    a.found = true;
    a.mappings = o.mappings;
    a.artTile = uint16_t((o.art & ~kPriorityBit) | mostCommonPriority(o));
    a.frame = uint8_t(o.frame.bits);
    a.frameFromSubtype = o.frame.subtype;
    a.staticMappings = o.staticMappings;
    a.children = o.children;
    a.childCount = o.childCount;
    a.priority = int16_t(o.priority);
    a.subSprites = o.subSprites;
    a.subSpriteCount = o.subSpriteCount;
    const Dplc d = agreedDplc();
    a.dplcArt = d.art;
    a.dplcTable = d.table;
    a.dx = offsetOn(&Outcome::x);
    a.dy = offsetOn(&Outcome::y);
    a.flipsKnown = uint8_t(o.render.subtype ? 0 : o.render.known & 3);
    a.flipsSet = uint8_t(o.render.bits & a.flipsKnown);
    return a;
  }

  // The tile loads of the ways that ask for them, where they all name the
  // same pair and none asks through a pair the walk does not know.
  Dplc agreedDplc() const {
    Dplc agreed;
    for (const Outcome& o : outcomes_) {
      if (o.dplc.state == Dplc::none) continue;
      if (o.dplc.state == Dplc::unknown || (agreed.state == Dplc::known && !(agreed == o.dplc))) return {};
      agreed = o.dplc;
    }
    return agreed;
  }

  // Whether a way read the render flags' on-screen bit (tst.b, btst #7) as
  // the level's start leaves it: clear, before the object is first drawn.
  bool readOnScreenBit() const { return onScreenRead_; }

  // Where the ways that keep the object's position on an axis known leave
  // it from the entry's place: the offset most of them end with (the
  // first's of those most common); 0 where none keeps it (a way that
  // writes a position computed from elsewhere there, such as the floor's).
  int16_t offsetOn(Value Outcome::*axis) const {
    int16_t best = 0;
    size_t bestCount = 0;
    for (const Outcome& o : outcomes_) {
      if (!(o.*axis).axis) continue;
      const auto same = [&](const Outcome& k) { return (k.*axis).axis && (k.*axis).bits == (o.*axis).bits; };
      const size_t count = size_t(std::count_if(outcomes_.begin(), outcomes_.end(), same));
      if (count > bestCount) {
        best = int16_t((o.*axis).bits);
        bestCount = count;
      }
    }
    return best;
  }

  // Whether the ways that keep the position known end at other places.
  bool placesDiffer() const {
    const auto differ = [this](Value Outcome::*axis) {
      const Outcome* first = nullptr;
      for (const Outcome& o : outcomes_) {
        if (!(o.*axis).axis) continue;
        if (first && (first->*axis).bits != (o.*axis).bits) return true;
        if (!first) first = &o;
      }
      return false;
    };
    return differ(&Outcome::x) || differ(&Outcome::y);
  }

  // Whether the ways that set the picture end with other frames.
  bool framesDiffer() const {
    return std::any_of(outcomes_.begin(), outcomes_.end(), [this](const Outcome& o) {
      return o.frame.bits != outcomes_.front().frame.bits || o.frame.subtype != outcomes_.front().frame.subtype;
    });
  }

  // The subtype the object gives itself when no way sets a picture, or -1.
  int becomes() const { return outcomes_.empty() && !needsSubtype_ ? becomes_ : -1; }

 private:
  // ---- the image ----
  bool holds(int64_t at, int64_t n) const { return at >= 0 && n >= 0 && at + n <= int64_t(rom_.size()); }
  bool word(int64_t at, uint32_t& v) const {
    if (!holds(at, 2)) return false;
    v = uint32_t(rom_[size_t(at)] << 8 | rom_[size_t(at) + 1]);
    return true;
  }
  bool wordIs(int64_t at, uint32_t expected) const {
    uint32_t v = 0;
    return word(at, v) && v == expected;
  }
  bool read(int64_t at, int size, uint32_t& v) const {
    if (!holds(at, size)) return false;
    v = 0;
    for (int k = 0; k < size; ++k) v = v << 8 | rom_[size_t(at + k)];
    return true;
  }

  // ---- the object's fields ----
  struct FieldSpan {
    int at, size;
    Noted Path::*noted;
  };
  std::array<FieldSpan, 11> notedFields() const {
    constexpr int kNone = -0x10000;  // a field no instruction reaches
    return {{{l_.mappingsField, 4, &Path::mappings},
             {l_.xField >= 0 ? l_.xField : kNone, 2, &Path::x},
             {l_.yField >= 0 ? l_.yField : kNone, 2, &Path::y},
             {l_.artField, 2, &Path::art},
             {l_.frameField, 1, &Path::frame},
             {l_.routineField, 1, &Path::routine},
             {l_.renderField, 1, &Path::render},
             {l_.animField >= 0 ? l_.animField : kNone, 1, &Path::anim},
             {l_.subtypeField, 1, &Path::subtype},
             {0, 1, &Path::id},
             {l_.statusField >= 0 ? l_.statusField : kNone, 1, &Path::status}}};
  }

  // A read of `size` bytes at `field`: a noted field's value, or its bytes
  // and those of the object's other bytes the code wrote, each as the
  // field it lies in holds it (the high byte of the art tile word, the
  // subtype with the byte before it).
  Value fieldRead(const Path& p, int64_t field, int size) const {
    notePlaceRead(p, field, size);
    for (const FieldSpan& f : notedFields()) {
      const Noted& n = p.*f.noted;
      if (n.set && field == f.at && size == f.size) return n.v;
    }
    return bytesRead(field, size, [this, &p](int64_t at) { return objectByte(p, at); });
  }

  // A read of the entry's position while the walk does not know it (the
  // position words still the loader's, not known): each entry's place may
  // have to walk on its own.
  void notePlaceRead(const Path& p, int64_t field, int size) const {
    if (x_ >= 0) return;
    const auto covers = [field, size](int at) { return at >= 0 && field < at + 2 && at < field + size; };
    if ((covers(l_.xField) && p.x.v.axis) || (covers(l_.yField) && p.y.v.axis)) placeRead_ = true;
  }

  // The byte of the object at `at`.
  Cell objectByte(const Path& p, int64_t at) const {
    for (const FieldSpan& f : notedFields()) {
      if (at < f.at || at >= f.at + f.size) continue;
      const Noted& n = p.*f.noted;
      if (!n.set) return {};
      const int shift = 8 * int(f.at + f.size - 1 - at);
      if (n.v.subtype) return shift == 0 ? Cell{0, 0, Cell::kSubtype} : Cell{};
      return {uint8_t(n.v.bits >> shift), uint8_t(n.v.known >> shift), 0, f.size == 1 ? n.byteAxis : uint8_t(0)};
    }
    return at >= 0 && at < kObjectBytes ? p.object[size_t(at)] : Cell{};
  }

  // `size` bytes from `at` on, big-endian, each from `byteAt`. The subtype
  // (not known) as the lowest byte makes a value of the subtype; anywhere
  // else the walk needs its value.
  template <typename ByteAt>
  Value bytesRead(int64_t at, int size, ByteAt byteAt) const {
    Value v;
    for (int k = 0; k < size; ++k) {
      const Cell c = byteAt(at + k);
      const int shift = 8 * (size - 1 - k);
      if (c.tag & Cell::kSubtype) {
        if (k < size - 1) {
          needsSubtype_ = true;
          return {};
        }
        v.subtype = true;
        continue;
      }
      v.bits |= uint32_t(c.bits) << shift;
      v.known |= uint32_t(c.known) << shift;
    }
    if (size == 2) {  // a position kept whole comes back as one
      const Cell high = byteAt(at), low = byteAt(at + 1);
      if (high.axis != 0 && high.axis == low.axis) v.axis = high.axis;
    }
    return v;
  }

  // The bytes of `v` as a write of `size` bytes lays them out, the first
  // the highest: a value of the subtype is its lowest byte, the others not
  // known.
  static Cell cellOf(const Value& v, int size, int k) {
    const int shift = 8 * (size - 1 - k);
    if (v.subtype) return k == size - 1 ? Cell{0, 0, Cell::kSubtype} : Cell{};
    return {uint8_t(v.bits >> shift), uint8_t(v.known >> shift), 0, size == 2 ? v.axis : uint8_t(0)};
  }

  // A write of `size` bytes of `v` at `field`: the noted fields it covers
  // take their bytes of it, a field it covers in part the bytes it writes
  // (a bit set in the art tile word's high byte), the others as they were;
  // the object's other bytes it covers keep theirs.
  void fieldWrite(Path& p, int64_t field, int size, const Value& v) {
    const auto fields = notedFields();
    for (int k = 0; k < size; ++k) {
      const int64_t at = field + k;
      if (at < 0 || at >= kObjectBytes) continue;
      const bool noted =
          std::any_of(fields.begin(), fields.end(), [at](const FieldSpan& f) { return at >= f.at && at < f.at + f.size; });
      if (!noted) p.object[size_t(at)] = cellOf(v, size, k);
    }
    for (const FieldSpan& f : fields) {
      if (field + size <= f.at || f.at + f.size <= field) continue;
      Noted& n = p.*f.noted;
      if (field <= f.at && f.at + f.size <= field + size) {
        const int shift = 8 * int((field + size) - (f.at + f.size));
        const uint32_t m = maskOf(f.size);
        n.set = true;
        n.v = {(v.bits >> shift) & m, (v.known >> shift) & m, v.subtype && shift == 0 && f.size == 1};
        if (v.subtype && !n.v.subtype) n.v.known = 0;
        if (shift == 0 && size == 2 && f.size == 2) n.v.axis = v.axis;  // a position written whole
        n.byteAxis = f.size == 1 && size == 2 ? v.axis : 0;
        continue;
      }
      Value merged = n.set ? n.v : Value{};
      merged.axis = 0;
      n.byteAxis = 0;
      for (int64_t b = std::max(field, int64_t(f.at)); b < std::min(field + size, int64_t(f.at + f.size)); ++b) {
        const int from = 8 * int(field + size - 1 - b), to = 8 * int(f.at + f.size - 1 - b);
        const uint32_t known = v.subtype ? 0 : (v.known >> from) & 0xFF;
        merged.bits = (merged.bits & ~(0xFFu << to)) | ((v.bits >> from) & 0xFF) << to;
        merged.known = (merged.known & ~(0xFFu << to)) | known << to;
      }
      n.set = true;
      n.v = merged;
    }
  }

  // ---- the stack ----
  // `size` bytes of the stack area at `at`; above its top, not known.
  Value stackRead(const Path& p, int64_t at, int size) const {
    return bytesRead(at, size, [&p](int64_t b) { return b >= 0 && b < kStackBytes ? p.stack[size_t(b)] : Cell{}; });
  }

  // Writes `size` bytes of `v` into the stack area at `at`, a long of an
  // address register with where it points (`pointer`). False: below the
  // area (the stack ran over). Above its top, the bytes are passed by.
  static bool stackWrite(Path& p, int64_t at, int size, const Value& v, const A1* pointer = nullptr,
                         uint8_t tag = 0) {
    if (at < 0) return false;
    for (int k = 0; k < size; ++k) {
      if (at + k >= kStackBytes) continue;
      Cell c = cellOf(v, size, k);
      c.tag |= tag;
      if (pointer && size == 4) c.tag |= uint8_t(pointer->kind << Cell::kPointerShift);
      p.stack[size_t(at + k)] = c;
    }
    return true;
  }

  // Where a long of the stack at `at` points as an address register: a
  // pointer saved there, or an address of the image or the console's memory.
  A1 stackPointerAt(const Path& p, int64_t at) const {
    if (at < 0 || at + 4 > kStackBytes) return {};
    const A1::Kind kind = p.stack[size_t(at)].pointer();
    const Value v = stackRead(p, at, 4);
    for (int k = 1; k < 4; ++k)
      if (p.stack[size_t(at + k)].pointer() != kind) return pointerOf(v);
    if (kind == A1::unknown || kind == A1::image || kind == A1::ram) return pointerOf(v);
    return {kind, int64_t(int32_t(v.bits))};
  }

  // A1 of an address register loaded with `v`.
  A1 pointerOf(const Value& v) const {
    if (!v.knownIn(4)) return {};
    const uint32_t a = v.bits & 0xFFFFFF;
    if (a >= 0xFF0000) return {A1::ram, int64_t(a & 0xFFFF)};
    return holds(a, 1) ? A1{A1::image, a} : A1{};
  }

  // The value a long of an address register holds: known for the image and
  // the console's memory, and with the offset where it points otherwise
  // (kept in the stack with the pointer's kind).
  static Value valueOfPointer(const A1& a) {
    if (a.kind == A1::image) return Value::of(uint32_t(a.at));
    if (a.kind == A1::ram) return Value::of(0xFF0000u | uint32_t(a.at & 0xFFFF));
    return {uint32_t(a.at), 0};
  }

  // Whether the long at `at` is a return address a call pushed.
  static bool returnAddressAt(const Path& p, int64_t at) {
    if (at < 0 || at + 4 > kStackBytes) return false;
    for (int k = 0; k < 4; ++k)
      if (!(p.stack[size_t(at + k)].tag & Cell::kReturn)) return false;
    return true;
  }

  // The calls the path is in: the return addresses above the stack pointer.
  static int callDepth(const Path& p) {
    if (p.sp.kind != A1::stack) return kMostCallDepth;
    int bytes = 0;
    for (int64_t at = std::max<int64_t>(p.sp.at, 0); at < kStackBytes; ++at)
      bytes += (p.stack[size_t(at)].tag & Cell::kReturn) != 0;
    return bytes / 4;
  }

  // A call pushes its return address. False: the stack ran over.
  static bool pushReturn(Path& p, uint32_t next) {
    if (p.sp.kind != A1::stack || !stackWrite(p, p.sp.at - 4, 4, Value::of(next), nullptr, Cell::kReturn))
      return false;
    p.sp.at -= 4;
    return true;
  }

  // The step of (an)+ and -(an): the stack pointer keeps to words.
  static int stepOf(int reg, int size) { return reg == 7 && size == 1 ? 2 : size; }

  // ---- operands ----
  // Decodes the effective address `mode`/`reg` of an instruction whose
  // extension words start at `ext`, moving `ext` past them.
  bool operand(const Path& p, int mode, int reg, int size, uint32_t& ext, Operand& o) const {
    uint32_t w = 0;
    switch (mode) {
      case 0: o = operandOf(Operand::data, reg); return true;
      case 1: o = operandOf(Operand::address, reg); return true;
      case 2:
      case 3:
      case 4:
      case 5: {
        int64_t offset = 0;
        if (mode == 5) {
          if (!word(ext, w)) return false;
          offset = int16_t(w);
          ext += 2;
        } else if (mode == 4) {
          offset = -stepOf(reg, size);
        }
        if (reg == 0) {
          o = operandOf(Operand::field, 0, offset);
        } else if (const A1* r = p.an(reg); r && r->kind == A1::object) {
          o = operandOf(Operand::field, reg, r->at + offset);
        } else if (r && r->kind == A1::image) {
          o = operandOf(Operand::image, reg, r->at + offset);
        } else if (r && r->kind == A1::ram) {
          o = operandOf(Operand::ram, reg, (r->at + offset) & 0xFFFF);
        } else if (r && r->kind == A1::respawn) {
          o = operandOf(Operand::respawn, reg, r->at + offset);
        } else if (r && r->kind == A1::stack) {
          o = operandOf(Operand::stack, reg, r->at + offset);
        } else if (r && r->kind == A1::child) {
          o = operandOf(Operand::child, reg, r->at);  // a field of a child made: which is not followed
        } else {
          o = operandOf(Operand::elsewhere, reg);
        }
        o.reg = reg;
        return true;
      }
      case 6: {
        if (!word(ext, w)) return false;
        int64_t target = 0;
        if (const A1* r = p.an(reg); r && r->kind == A1::image && indexedFrom(p, ext, r->at, target)) {
          ext += 2;
          o = operandOf(Operand::image, reg, target);  // an entry of the register's table
          return true;
        }
        if (const A1* r = p.an(reg); r && r->kind == A1::ram && indexedFrom(p, ext, r->at, target)) {
          ext += 2;
          o = operandOf(Operand::ram, reg, target & 0xFFFF);  // a byte of a table in memory
          return true;
        }
        if (const A1* r = p.an(reg); r && r->kind == A1::stack && indexedFrom(p, ext, r->at, target)) {
          ext += 2;
          o = operandOf(Operand::stack, reg, target);
          return true;
        }
        // a0, or a register that points at the object: a field of it where
        // the index is known.
        const A1* r = p.an(reg);
        const bool object = reg == 0 || (r && r->kind == A1::object);
        if (object && indexedFrom(p, ext, reg == 0 ? 0 : r->at, target)) {
          ext += 2;
          o = operandOf(Operand::field, reg, target);
          return true;
        }
        ext += 2;
        o = operandOf(Operand::elsewhere, reg);
        o.at = object ? -1 : 0;  // an index into the object itself
        return true;
      }
      case 7:
        switch (reg) {
          case 0:  // abs.w
            if (!word(ext, w)) return false;
            ext += 2;
            o = operandOf(int16_t(w) < 0 ? Operand::ram : Operand::image, 0, int64_t(w));
            return true;
          case 1:  // abs.l
            if (!read(ext, 4, w)) return false;
            ext += 4;
            w &= 0xFFFFFF;
            o = operandOf(w >= 0xFF0000 ? Operand::ram : Operand::image, 0, w >= 0xFF0000 ? int64_t(w & 0xFFFF) : int64_t(w));
            return true;
          case 2:  // d16(pc)
            if (!word(ext, w)) return false;
            o = operandOf(Operand::image, 0, int64_t(ext) + int16_t(w));
            ext += 2;
            return true;
          case 3: {  // d8(pc,xn)
            int64_t target = 0;
            if (!indexed(p, ext, target)) return false;
            o = operandOf(Operand::image, 0, target);
            ext += 2;
            return true;
          }
          case 4:  // #imm
            if (size == 4) {
              if (!read(ext, 4, w)) return false;
              ext += 4;
            } else {
              if (!word(ext, w)) return false;
              ext += 2;
              w &= maskOf(size);
            }
            o = operandOf(Operand::immediate);
            o.value = Value::of(w);
            return true;
          default: return false;
        }
      default: return false;
    }
  }

  // The target of a brief index extension word at `ext` (pc-relative), or
  // false when its register is not known (needing the subtype's value is
  // noted).
  bool indexed(const Path& p, uint32_t ext, int64_t& target) const { return indexedFrom(p, ext, ext, target); }

  // The same from the address `base` (a table an address register points
  // at: d8(an,dn)).
  bool indexedFrom(const Path& p, uint32_t ext, int64_t base, int64_t& target) const {
    uint32_t e = 0;
    if (!word(ext, e) || (e & 0x0700) != 0) return false;  // the 68000's brief form
    const bool addressReg = e & 0x8000;
    const bool longIndex = e & 0x0800;
    Value r = addressReg ? Value{} : p.d[(e >> 12) & 7];
    if (r.subtype) needsSubtype_ = true;
    if (!r.knownIn(longIndex ? 4 : 2)) return false;
    const int64_t index = longIndex ? int64_t(int32_t(r.bits)) : int64_t(int16_t(r.bits));
    target = base + int8_t(e & 0xFF) + index;
    return true;
  }

  Value ramRead(int64_t at, int size) const {
    const uint32_t a = uint32_t(at) & 0xFFFF;
    const bool zoneKnown = l_.zone >= 0, actKnown = l_.act >= 0;
    if (a == kZoneByte && size == 1 && zoneKnown) return Value::of(uint32_t(l_.zone));
    if (a == kActByte && size == 1 && actKnown) return Value::of(uint32_t(l_.act));
    if (a == kZoneByte && size == 2 && zoneKnown && actKnown) return Value::of(uint32_t(l_.zone << 8 | l_.act));
    if (l_.twoPlayerFlag != 0 && (a == l_.twoPlayerFlag || (size == 1 && a == l_.twoPlayerFlag + 1u)))
      return Value::of(0);
    for (const ObjectCodeLayout::RamFact& f : l_.ramFacts) {
      if (f.size == 0) continue;
      if (a == f.at && size == f.size) return Value::of(f.value);
      if (f.size == 2 && size == 1 && (a == f.at || a == f.at + 1u))  // a byte of the word
        return Value::of(a == f.at ? (f.value >> 8) & 0xFF : f.value & 0xFF);
    }
    return {};
  }

  // Reads an operand (moving a1 past an (a1)+ read).
  bool load(Path& p, const Operand& o, int size, int mode, Value& v) const {
    switch (o.kind) {
      case Operand::data: v = p.d[size_t(o.reg)]; return true;
      case Operand::address: {
        const A1* a = p.an(o.reg);
        v = a && (a->kind == A1::image || a->kind == A1::ram) ? valueOfPointer(*a) : Value{};
        return true;
      }
      case Operand::stack: v = stackRead(p, o.at, size); break;
      case Operand::field: v = fieldRead(p, o.at, size); break;
      case Operand::image: {
        uint32_t w = 0;
        if (!read(o.at, size, w)) return false;
        v = Value::of(w);
        break;
      }
      case Operand::ram: v = ramRead(o.at, size); return true;
      case Operand::respawn: v = o.at == 0 && size == 1 ? Value::of(0x80) : Value{}; break;
      case Operand::immediate: v = o.value; return true;
      default: v = {}; break;
    }
    step(p, o, size, mode);
    return true;
  }

  // The post-increment and pre-decrement of a1 to a7.
  static void step(Path& p, const Operand& o, int size, int mode) {
    A1* r = p.an(o.reg);
    if (!r || (mode != 3 && mode != 4)) return;
    if (r->kind == A1::unknown || r->kind == A1::child) return;
    r->at += mode == 3 ? stepOf(o.reg, size) : -stepOf(o.reg, size);
  }

  // Writes an operand: data registers, the object's fields, a1 (movea);
  // anything else is passed by. False: the write could reach a field the
  // walk notes in a way it cannot tell.
  bool store(Path& p, const Operand& o, int size, int mode, const Value& v) {
    switch (o.kind) {
      case Operand::data: p.d[size_t(o.reg)] = mergeInto(p.d[size_t(o.reg)], v, size); return true;
      case Operand::address:
        if (o.reg == 0 || o.reg == 7) return false;  // the object pointer or the stack pointer changed
        if (A1* r = p.an(o.reg)) *r = pointerOf(v);
        return true;
      case Operand::field:
        fieldWrite(p, o.at, size, v);
        step(p, o, size, mode);
        return true;
      case Operand::stack:
        if (!stackWrite(p, o.at, size, v)) return false;
        step(p, o, size, mode);
        return true;
      case Operand::elsewhere:
        if (o.at < 0) return false;  // an index into the object
        return true;
      case Operand::child:
        if (o.at >= 0 && o.at < p.childCount) p.childTouched[size_t(o.at)] = true;
        return true;
      default:
        step(p, o, size, mode);
        return true;
    }
  }

  // "sonic 2"'s LoadChildObject at `at`, by its instructions: a new object
  // (a call and bne.s), then from a2's entry the offset of the parent's
  // field for it (move.w (a2)+,d0; move.w a1,(a0,d0.w)), its id (move.b
  // (a2)+,(a1)) and its subtype (move.b (a2)+,subtype(a1)).
  bool childSetUp(int64_t at) const {
    int64_t next = at;
    if (wordIs(next, 0x4EB9))
      next += 6;
    else if (wordIs(next, 0x6100))
      next += 4;
    else
      return false;
    uint32_t branch = 0;
    return word(next, branch) && (branch & 0xFF00) == 0x6600 && wordIs(next + 2, 0x301A) &&
           wordIs(next + 4, 0x3189) && wordIs(next + 6, 0x0000) && wordIs(next + 8, 0x129A) &&
           wordIs(next + 10, 0x135A) && wordIs(next + 12, uint32_t(l_.subtypeField));
  }

  // A call to the child set-up with a2 at its entry: the child is noted
  // (while the object has room for it), a1 points at it, the object's
  // field the entry names holds a pointer to it, and the registers the
  // set-up used are not known after it. 1 done, -1 not one.
  int childCall(Path& p, int64_t target) {
    const A1& entry = p.high[0];
    uint32_t field = 0, id = 0, subtype = 0;
    if (!childSetUp(target) || entry.kind != A1::image || !read(entry.at, 2, field) ||
        !read(entry.at + 2, 1, id) || !read(entry.at + 3, 1, subtype))
      return -1;
    fieldWrite(p, int16_t(field), 2, Value{});
    for (Value& r : p.d) r = {};
    p.a1 = {};
    p.high = {};
    p.flags = {};
    if (p.childCount < kMostObjectChildren) {
      p.children[p.childCount] = {uint8_t(id), uint8_t(subtype)};
      p.childTouched[p.childCount] = false;
      p.a1 = {A1::child, p.childCount};
      ++p.childCount;
    }
    return 1;
  }

  // ---- calls ----
  // LoadSubObject_Part3's shape at `at`: the entry's mappings and art tile
  // into the fields, an optional call, then its render flags or-ed in.
  bool subObjectEntryRoutine(int64_t at) const {
    if (!wordIs(at, 0x2159) || !wordIs(at + 2, uint32_t(l_.mappingsField)) || !wordIs(at + 4, 0x3159) ||
        !wordIs(at + 6, uint32_t(l_.artField)))
      return false;
    int64_t next = at + 8;
    if (wordIs(next, 0x4EB9))
      next += 6;
    else if (wordIs(next, 0x6100))
      next += 4;
    uint32_t orOp = 0;
    return wordIs(next, 0x1019) && word(next + 2, orOp) && orOp == 0x8128;
  }

  // LoadSubObject_Part2's shape at `at`: the table both instructions name,
  // with the entry routine after them.
  bool subObjectTableRoutine(int64_t at, int64_t& table) const {
    uint32_t e1 = 0, e2 = 0;
    if (!wordIs(at, 0x303B) || !word(at + 2, e1) || !wordIs(at + 4, 0x43FB) || !word(at + 6, e2)) return false;
    if ((e1 & 0xFF00) != 0 || (e2 & 0xFF00) != 0) return false;  // d0.w, brief form
    table = at + 2 + int8_t(e1 & 0xFF);
    return table == at + 6 + int8_t(e2 & 0xFF) && subObjectEntryRoutine(at + 8);
  }

  // LoadSubObject's shape: the subtype into d0, then Part2.
  bool subObjectRoutine(int64_t at, int64_t& table) const {
    return wordIs(at, 0x7000) && wordIs(at + 2, 0x1028) && wordIs(at + 4, uint32_t(l_.subtypeField)) &&
           subObjectTableRoutine(at + 6, table);
  }

  // The entry at byte `index` of the table of word offsets at `table`, or
  // false when the table's word or the entry is damaged. The table ends
  // where its first entry after it starts: the word read must lie before
  // every entry the words up to it point to after the table's start.
  bool subObjectEntry(int64_t table, uint32_t index, int64_t& entry) const {
    const int64_t at = table + index;
    if ((at & 1) || index > 0xFF || !holds(at, 2)) return false;
    for (int64_t before = table; before <= at; before += 2) {
      uint32_t v = 0;
      const int64_t points = table + int16_t(word(before, v) ? v : 0);
      if (points > table && points < at + 2) return false;
    }
    uint32_t v = 0;
    if (!word(at, v)) return false;
    entry = table + int16_t(v);
    return (entry & 1) == 0 && holds(entry, 10);
  }

  // The entry's mappings and art tile set, then the rest of the routine
  // passed by as a call stepped over.
  // The entry's mappings and art tile, its render flags or-ed in, its
  // priority, width and collision bytes set and the routine counter moved
  // on, as the set-up's own instructions do; the registers it used are not
  // known after it.
  bool subObjectSetUp(Path& p, int64_t entry) {
    constexpr int kPriority = 0x18, kWidth = 0x19, kCollision = 0x20;  // "sonic 2"'s fields
    uint32_t mappings = 0, art = 0, render = 0, priority = 0, width = 0, collision = 0;
    if (!read(entry, 4, mappings) || !word(entry + 4, art) || !read(entry + 6, 1, render) ||
        !read(entry + 7, 1, priority) || !read(entry + 8, 1, width) || !read(entry + 9, 1, collision))
      return false;
    fieldWrite(p, l_.mappingsField, 4, Value::of(mappings));
    fieldWrite(p, l_.artField, 2, Value::of(art));
    fieldWrite(p, l_.renderField, 1, logic(0, fieldRead(p, l_.renderField, 1), Value::of(render)));
    fieldWrite(p, kPriority, 1, Value::of(priority));
    fieldWrite(p, kWidth, 1, Value::of(width));
    fieldWrite(p, kCollision, 1, Value::of(collision));
    uint32_t routineAfter = 0;
    const Value routine = fieldRead(p, l_.routineField, 1);
    const Flags moved = arithmeticFlags(routine, Value::of(2), 1, false, routineAfter);
    fieldWrite(p, l_.routineField, 1, moved.known ? Value::of(routineAfter) : Value{});
    for (Value& r : p.d) r = {};
    p.a1 = {};
    p.high = {};
    p.flags = {};
    return true;
  }

  // A routine stepped over leaves the registers, the condition codes and
  // the object's bytes outside the noted fields not known; the stack
  // pointer where it was.
  static void steppedOver(Path& p) {
    for (Value& r : p.d) r = {};
    p.a1 = {};
    p.high = {};
    p.flags = {};
    p.object = {};
  }

  // "sonic 3k"'s search for a free object slot, by its instructions: after
  // the current object (movea.l a0,a1; move.w #end,d0; sub.w a0,d0; lsr.w
  // #6,d0; move.b lookup(pc,d0.w),d0) or from the first (lea (first).w,a1;
  // moveq #n,d0; bra.s into the same loop: lea next_object(a1),a1; tst.l
  // (a1); dbeq d0). It changes only d0, a1 and the condition codes.
  bool allocatesObject(int64_t at) const {
    const auto slotLoop = [this](int64_t loop) {
      return wordIs(loop, 0x43E9) && wordIs(loop + 4, 0x4A91) && wordIs(loop + 6, 0x57C8);
    };
    if (wordIs(at, 0x2248) && wordIs(at + 2, 0x303C) && wordIs(at + 6, 0x9048) && wordIs(at + 8, 0xEC48) &&
        wordIs(at + 10, 0x103B))
      return true;
    uint32_t moveq = 0, branch = 0;
    if (!wordIs(at, 0x43F8) || !word(at + 4, moveq) || (moveq & 0xFF00) != 0x7000 || !word(at + 6, branch) ||
        (branch & 0xFF00) != 0x6000 || (branch & 0xFF) == 0)
      return false;
    return slotLoop(at + 8 + int8_t(branch & 0xFF));
  }

  // A call to the sub-object set-up: 1 followed, 0 the path ends, -1 not
  // one.
  int subObjectCall(Path& p, int64_t target) {
    int64_t table = 0, entry = 0;
    if (subObjectRoutine(target, table)) {
      if (subtype_ < 0) {
        needsSubtype_ = true;
        return 0;
      }
      return subObjectEntry(table, uint32_t(subtype_), entry) && subObjectSetUp(p, entry) ? 1 : 0;
    }
    if (subObjectTableRoutine(target, table)) {
      const Value& d0 = p.d[0];
      if (d0.subtype) needsSubtype_ = true;
      return d0.knownIn(2) && subObjectEntry(table, d0.bits & 0xFFFF, entry) && subObjectSetUp(p, entry) ? 1 : 0;
    }
    if (subObjectEntryRoutine(target))
      return p.a1.kind == A1::image && holds(p.a1.at, 10) && (p.a1.at & 1) == 0 && subObjectSetUp(p, p.a1.at) ? 1 : 0;
    return -1;
  }

  // Whether a routine starting at `at` sets the object up: its first
  // instruction moves a value from a1's table into a field, or it moves any
  // value into the mappings, art tile or frame field, or it is one of the
  // moves of immediates into the object's fields the routine starts with.
  // The object's fields are d16(a0) and those of a register that points at
  // the object (movea.l a0,a1 before a shared set-up through a1).
  bool setsUp(const Path& p, int64_t at) const {
    return slottedSetUp(p, at) || leadingMovesSetUp(p, at) || setsPictureInStraightCode(p, at);
  }

  bool leadingMovesSetUp(const Path& p, int64_t at) const {
    constexpr int kMostLeadingMoves = 8;
    for (int k = 0; k < kMostLeadingMoves; ++k) {
      uint32_t op = 0;
      if (!word(at, op)) return false;
      const int size = sizeOfMove(op);
      const int dstReg = (op >> 9) & 7;
      const A1* dst = p.an(dstReg);
      const bool toObject = dstReg == 0 || (dst && dst->kind == A1::object && dst->at == 0);
      if (!size || ((op >> 6) & 7) != 5 || !toObject) return false;  // move to d16 of the object
      const int srcMode = (op >> 3) & 7, srcReg = op & 7;
      if (k == 0 && (srcMode == 3 || srcMode == 2) && srcReg == 1) return p.a1.kind == A1::image;
      int64_t ext = at + 2;
      if (srcMode == 5 || srcMode == 6 || (srcMode == 7 && srcReg != 4)) ext += srcMode == 7 && srcReg == 1 ? 4 : 2;
      if (srcMode == 7 && srcReg == 4) ext += size == 4 ? 4 : 2;
      uint32_t field = 0;
      if (!word(ext, field)) return false;
      const int f = int16_t(field);
      if ((f == l_.mappingsField && size == 4) || (f == l_.artField && size == 2) || (f == l_.frameField && size == 1))
        return true;
      if (srcMode != 7 || srcReg != 4) return false;  // only moves of immediates lead on
      at = ext + 2;
    }
    return false;
  }

  // Whether a routine's straight code from `at` (up to its first branch,
  // jump, call or return) writes the mappings, art tile or frame field of
  // the object: a set-up that computes its values first (a frame from the
  // subtype) is followed. So is one whose straight code ends in a call or
  // jump to a set-up (lea of its attribute table into a1, then the shared
  // set-up routine), looked into once more.
  bool setsPictureInStraightCode(const Path& p, int64_t at, int depth = 0) const {
    constexpr int kMostInstructions = 16, kMostLooks = 2;
    A1 table = p.a1;  // a1 as the straight code sets it
    for (int k = 0; k < kMostInstructions; ++k) {
      uint32_t op = 0;
      int length = 0;
      if (!word(at, op)) return false;
      if (endsStraightCode(op)) {
        int64_t to = 0;
        if (depth + 1 >= kMostLooks || !callTargetOf(at, op, to)) return false;
        if (table.kind == p.a1.kind && table.at == p.a1.at)
          return slottedSetUp(p, to) || leadingMovesSetUp(p, to) || setsPictureInStraightCode(p, to, depth + 1);
        Path q = p;  // a1 at the table the straight code named
        q.a1 = table;
        return slottedSetUp(q, to) || leadingMovesSetUp(q, to) || setsPictureInStraightCode(q, to, depth + 1);
      }
      if (!lengthOf(op, length)) return false;
      int64_t field = 0;
      int size = 0;
      if (objectFieldWritten(p, at, op, field, size) &&
          ((field == l_.mappingsField && size == 4) || (field == l_.artField && size == 2) ||
           (field == l_.frameField && size == 1)))
        return true;
      if ((op & 0xFFC0) == 0x43C0) table = tableOf(at, op);  // lea <ea>,a1
      at += length;
    }
    return false;
  }

  // Where bsr, bra, jsr or jmp (absolute, pc-relative) at `at` goes, past
  // stubs that only jump on; false for the others.
  bool callTargetOf(int64_t at, uint32_t op, int64_t& to) const {
    uint32_t w = 0;
    if ((op & 0xFE00) == 0x6000) {  // bra, bsr
      if ((op & 0xFF) == 0xFF) return false;
      if ((op & 0xFF) == 0) {
        if (!word(at + 2, w)) return false;
        to = at + 2 + int16_t(w);
      } else {
        to = at + 2 + int8_t(op & 0xFF);
      }
    } else if ((op & 0xFFBF) == 0x4EB9) {  // jsr, jmp (abs).l
      if (!read(at + 2, 4, w)) return false;
      to = w & 0xFFFFFF;
    } else if ((op & 0xFFBF) == 0x4EB8) {  // (abs).w
      if (!word(at + 2, w)) return false;
      to = int64_t(int16_t(w)) & 0xFFFFFF;
    } else if ((op & 0xFFBF) == 0x4EBA) {  // d16(pc)
      if (!word(at + 2, w)) return false;
      to = at + 2 + int16_t(w);
    } else {
      return false;
    }
    to = pastStubs(to);
    return holds(to, 2);
  }

  // Where lea <ea>,a1 at `at` points, as a table of the image (not known
  // for other addresses).
  A1 tableOf(int64_t at, uint32_t op) const {
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t w = 0;
    if (mode == 7 && reg == 2 && word(at + 2, w)) return {A1::image, at + 2 + int16_t(w)};
    if (mode == 7 && reg == 1 && read(at + 2, 4, w) && holds(w & 0xFFFFFF, 1)) return {A1::image, w & 0xFFFFFF};
    if (mode == 7 && reg == 0 && word(at + 2, w) && int16_t(w) >= 0) return {A1::image, int64_t(w)};
    return {};
  }

  // rts, bra, bsr, Bcc, dbcc, jmp, jsr: where straight code ends.
  static bool endsStraightCode(uint32_t op) {
    return op == 0x4E75 || (op >> 12) == 6 || (op & 0xF0F8) == 0x50C8 || (op & 0xFF80) == 0x4E80;
  }

  // The bytes of the extension words of effective address `mode`/`reg`
  // for an operation of `size` bytes; -1 for a mode the 68000 lacks.
  static int extensionBytes(int mode, int reg, int size) {
    if (mode <= 4) return 0;
    if (mode == 5 || mode == 6) return 2;
    switch (reg) {
      case 0: case 2: case 3: return 2;
      case 1: return 4;
      case 4: return size == 4 ? 4 : 2;
      default: return -1;
    }
  }

  // The length of the instruction `op` at `at` among the forms that write
  // to memory or registers without leaving straight code; false for others.
  static bool lengthOf(uint32_t op, int& length) {
    const int hi = int(op >> 12), mode = (op >> 3) & 7, reg = op & 7;
    auto with = [&length](int base, int ext) {
      length = base + ext;
      return ext >= 0;
    };
    if (hi >= 1 && hi <= 3) {  // move, movea
      const int size = sizeOfMove(op);
      const int src = extensionBytes(mode, reg, size), dst = extensionBytes((op >> 6) & 7, (op >> 9) & 7, size);
      return src >= 0 && with(2 + src, dst);
    }
    if ((op & 0xF100) == 0x7000 || op == 0x4E71 || (op & 0xFFF8) == 0x4840 || (op & 0xFFB8) == 0x4880) {
      length = 2;  // moveq, nop, swap, ext
      return true;
    }
    if ((op & 0xF1C0) == 0x41C0 || ((op & 0xFFC0) == 0x4840 && mode >= 2)) return with(2, extensionBytes(mode, reg, 4));
    const uint32_t unary = op & 0xFF00;
    if ((unary == 0x4200 || unary == 0x4400 || unary == 0x4600 || unary == 0x4A00) && ((op >> 6) & 3) != 3)
      return with(2, extensionBytes(mode, reg, sizeOfField(op)));  // clr, neg, not, tst
    if ((op & 0xFB80) == 0x4880 && mode >= 2) return with(4, extensionBytes(mode, reg, (op & 0x40) ? 4 : 2));
    if (hi == 0 && (op & 0x0100) == 0 && ((op >> 9) & 7) != 4 && ((op >> 9) & 7) != 7) {  // immediate operations
      const int size = sizeOfField(op);
      if (mode == 7 && reg == 4) return false;  // to the condition codes or the status register
      return size && with(2 + (size == 4 ? 4 : 2), extensionBytes(mode, reg, size));
    }
    if (hi == 0 && (op & 0x0F00) == 0x0800) return with(4, extensionBytes(mode, reg, 1));  // static bit operations
    if (hi == 0 && (op & 0x0100) && mode != 1) return with(2, extensionBytes(mode, reg, 1));  // dynamic
    if (hi == 5) return with(2, extensionBytes(mode, reg, ((op >> 6) & 3) == 3 ? 1 : sizeOfField(op)));
    if (hi == 0x8 || hi == 0x9 || hi == 0xB || hi == 0xC || hi == 0xD) {
      const int opmode = (op >> 6) & 7;
      const bool multiplyOrDivide = (hi == 0x8 || hi == 0xC) && (opmode == 3 || opmode == 7);  // word sources
      const int size = multiplyOrDivide || opmode == 3 ? 2 : opmode == 7 ? 4 : opmode % 4 == 0 ? 1 : opmode % 4 == 1 ? 2 : 4;
      return with(2, extensionBytes(mode, reg, size));
    }
    if (hi == 0xE && ((op >> 6) & 3) != 3) {  // shifts and rotations of a register
      length = 2;
      return true;
    }
    return false;
  }

  // The field of the object a move, clr, addq, subq or immediate operation
  // at `at` writes through d16(a0) (or a register that points at the
  // object), with the size it writes.
  bool objectFieldWritten(const Path& p, int64_t at, uint32_t op, int64_t& field, int& size) const {
    const int hi = int(op >> 12);
    int mode = 0, reg = 0;
    int64_t ext = at + 2;
    if (hi >= 1 && hi <= 3) {
      size = sizeOfMove(op);
      mode = (op >> 6) & 7;
      reg = (op >> 9) & 7;
      ext += extensionBytes((op >> 3) & 7, op & 7, size);
    } else if ((op & 0xFF00) == 0x4200 || (hi == 5 && ((op >> 6) & 3) != 3)) {  // clr, addq, subq
      size = sizeOfField(op);
      mode = (op >> 3) & 7;
      reg = op & 7;
    } else if (hi == 0 && (op & 0x0100) == 0 && ((op >> 9) & 7) != 4 && ((op >> 9) & 7) < 6) {  // ori to eori
      size = sizeOfField(op);
      mode = (op >> 3) & 7;
      reg = op & 7;
      ext += size == 4 ? 4 : 2;
    } else {
      return false;
    }
    const A1* r = p.an(reg);
    const bool object = reg == 0 || (r && r->kind == A1::object);
    uint32_t w = 0;
    if (mode != 5 || !object || !word(ext, w)) return false;
    field = int16_t(w) + (reg == 0 ? 0 : r->at);
    return true;
  }

  // "sonic 3k"'s set-up of an object that takes one of a few slots of
  // video memory: moveq #0,d0 (the slot's number), then the count of slots
  // read from a1's table (move.w (a1)+,dn) before the art tile, the slot's
  // offset and the table of attributes.
  bool slottedSetUp(const Path& p, int64_t at) const {
    uint32_t first = 0, second = 0;
    return p.a1.kind == A1::image && word(at, first) && word(at + 2, second) && first == 0x7000 &&
           sizeOfMove(second) == 2 && (second & 0x01FF) == 0x0019;
  }

  // A call: the sub-object and set-up routines are followed, any other
  // stepped over. False: the path ends.
  // Where a call lands past the stubs that only jump on (jmp (abs).l,
  // jmp d16(pc), bra: the "sonic 2" JmpTo routines that reach a routine
  // too far for a short call).
  int64_t pastStubs(int64_t target) const {
    for (int k = 0; k < 4; ++k) {
      uint32_t op = 0, w = 0;
      if (!word(target, op)) return target;
      if (op == 0x4EF9 && read(target + 2, 4, w))
        target = w & 0xFFFFFF;
      else if ((op == 0x4EFA || op == 0x6000) && word(target + 2, w))
        target = target + 2 + int16_t(w);
      else if ((op & 0xFF00) == 0x6000 && (op & 0xFF) != 0 && (op & 0xFF) != 0xFF)
        target = target + 2 + int8_t(op & 0xFF);
      else
        return target;
    }
    return target;
  }

  // tst.w (two-player flag).w; beq.s to an rts.
  bool returnsInAGameOfOne(int64_t at) const {
    uint32_t branch = 0;
    return l_.twoPlayerFlag != 0 && wordIs(at, 0x4A78) && wordIs(at + 2, l_.twoPlayerFlag & 0xFFFF) &&
           word(at + 4, branch) && (branch & 0xFF00) == 0x6700 && (branch & 0xFF) != 0 && (branch & 0xFF) != 0xFF &&
           wordIs(at + 6 + int8_t(branch & 0xFF), 0x4E75);
  }

  // The solid-object tests that give up at once on an object off the
  // screen, known by their first instructions: the one for a player
  // (btst d6,status(a0): does the player d6 names stand on it?, then where
  // not, tst.b render_flags(a0); bpl.w: no contact off the screen) and the
  // one for both players that calls it (lea of player 1 into a1, moveq of
  // its standing bit into d6, movem.l d1-d4,-(sp), bsr.s to it:
  // "sonic 3k"'s SolidObjectFull). They report what touches the object in
  // d6's high word and d4. The tests without that check (which reach the
  // players wherever the object is) are stepped over.
  bool solidObjectTest(int64_t at) const {
    uint32_t standingBit = 0, branch = 0;
    if (wordIs(at, 0x43F8) && word(at + 4, standingBit) && (standingBit & 0xFFF8) == 0x7C00 &&
        wordIs(at + 6, 0x48E7) && wordIs(at + 8, 0x7800) && word(at + 10, branch) && (branch & 0xFF00) == 0x6100 &&
        (branch & 0xFF) != 0 && (branch & 0xFF) != 0xFF)
      return solidTestForAPlayer(at + 12 + int8_t(branch & 0xFF));
    return solidTestForAPlayer(at);
  }

  bool solidTestForAPlayer(int64_t at) const {
    uint32_t notStanding = 0;
    if (l_.statusField < 0 || !wordIs(at, 0x0D28) || !wordIs(at + 2, uint32_t(l_.statusField)) ||
        !wordIs(at + 4, 0x6700) || !word(at + 6, notStanding))
      return false;
    const int64_t gate = at + 6 + int16_t(notStanding);
    return wordIs(gate, 0x4A28) && wordIs(gate + 2, uint32_t(l_.renderField)) && wordIs(gate + 4, 0x6A00);
  }

  bool call(Path& p, int64_t target, uint32_t next, bool dispatch = false) {
    if (!holds(target, 2)) return false;
    target = pastStubs(target);
    if (!holds(target, 2)) return false;
    // A call through a table the pc indexes (jsr Index(pc,d1.w)) runs the
    // object's own routine its routine counter picks: followed.
    if (dispatch && callDepth(p) < kMostCallDepth) {
      if (!pushReturn(p, next)) return false;
      p.pc = uint32_t(target);
      return true;
    }
    if (performsDplc(target)) {
      noteDplc(p);
      steppedOver(p);
      p.pc = next;
      return true;
    }
    // A routine that returns at once in a game of one player (the art
    // tile's adjustment for a game of two) is followed rather than stepped
    // over, so that the registers and fields it leaves alone stay known.
    if (returnsInAGameOfOne(target) && callDepth(p) < kMostCallDepth) {
      if (!pushReturn(p, next)) return false;
      p.pc = uint32_t(target);
      return true;
    }
    // The solid-object tests that look at the on-screen bit run as the game
    // runs them: on its first frame the object was never drawn (the bit
    // clear) and no player stands on it, so they report no contact.
    if (solidObjectTest(target) && callDepth(p) < kMostCallDepth) {
      if (!pushReturn(p, next)) return false;
      p.pc = uint32_t(target);
      return true;
    }
    if (childCall(p, target) > 0) {
      p.pc = next;
      return true;
    }
    if (allocatesObject(target)) {  // finds a free slot: the object itself untouched
      p.d[0] = {};
      p.a1 = {};
      p.flags = {};
      p.pc = next;
      return true;
    }
    const int sub = subObjectCall(p, target);
    if (sub >= 0) {
      if (sub == 0) return false;
      p.pc = next;
      return true;
    }
    const int animation = animationCall(p, target);
    if (animation >= 0) {
      if (animation == 0) return false;
      steppedOver(p);
      p.pc = next;
      return true;
    }
    if (!setsUp(p, target) || callDepth(p) >= kMostCallDepth) {
      steppedOver(p);
      p.pc = next;
      return true;
    }
    if (!pushReturn(p, next)) return false;
    p.pc = uint32_t(target);
    return true;
  }

  // "sonic 3k"'s routine that loads the tiles of the object's frame
  // (Perform_DPLC), known by its instructions: the frame into d0 (moveq
  // #0,d0; move.b mapping_frame(a0),d0), then within its first words the
  // two longs of a2's pair (movea.l (a2)+,a3; movea.l (a2)+,a2) and the
  // frame's entry of the table (adda.w (a2,d0.w),a2).
  bool performsDplc(int64_t at) const {
    if (l_.format != MappingFormat::sonic3k || !wordIs(at, 0x7000) || !wordIs(at + 2, 0x1028) ||
        !wordIs(at + 4, uint32_t(l_.frameField)))
      return false;
    constexpr int kFirstWords = 20;
    constexpr uint32_t kArtLong = 0x265A, kTableLong = 0x245A, kFrameEntry = 0xD4F2;
    int seen = 0;  // 1: the art's long read, 2: the table's, 3: the frame's entry
    for (int k = 3; k < kFirstWords && seen < 3; ++k) {
      uint32_t w = 0;
      if (!word(at + 2 * k, w)) return false;
      if (seen == 0 && w == kArtLong) seen = 1;
      else if (seen == 1 && w == kTableLong) seen = 2;
      else if (seen == 2 && w == kFrameEntry && wordIs(at + 2 * k + 2, 0x0000)) seen = 3;
    }
    return seen == 3;
  }

  // The pair a2 points at when the path asks for its frame's tiles: the
  // last one asked for is what video memory holds when the frame is drawn.
  void noteDplc(Path& p) const {
    const A1& a2 = p.high[0];
    uint32_t art = 0, table = 0;
    if (a2.kind == A1::image && read(a2.at, 4, art) && read(a2.at + 4, 4, table))
      p.dplc = {Dplc::known, art & 0xFFFFFF, table & 0xFFFFFF};
    else
      p.dplc = {Dplc::unknown};
  }

  // A call to the sprite animation routine (it starts by taking the
  // animation number from the object: moveq #0,d0; move.b anim(a0),d0)
  // with a1 at the object's table of scripts: the frame becomes the one the
  // script of its animation shows most (its first where they tie), read
  // from the script's bytes up to the first command (a byte of bit 7); a
  // script that ends by going back (0xFE, then a count) shows the frames
  // it goes back over, where it comes to rest (a door's closing).
  // 1 done, 0 the path ends, -1 not one.
  int animationCall(Path& p, int64_t target) {
    if (l_.animField < 0 || !wordIs(target, 0x7000) || !wordIs(target + 2, 0x1028) ||
        !wordIs(target + 4, uint32_t(l_.animField)) || p.a1.kind != A1::image)
      return -1;
    const Value& anim = p.anim.v;
    if (anim.subtype) {
      needsSubtype_ = true;
      return 0;
    }
    if (!anim.knownIn(1)) return 0;
    uint32_t offset = 0;
    if (!word(p.a1.at + 2 * int64_t(anim.bits & 0xFF), offset)) return 0;
    const int64_t script = p.a1.at + int16_t(offset);
    const bool pairs = readsFramesInPairs(target);
    constexpr int kMostFrames = 32;
    constexpr uint32_t kGoBack = 0xFE;
    int frames[kMostFrames] = {}, length = 0;
    uint32_t command = 0;
    for (int k = 0; k < kMostFrames; ++k) {
      uint32_t b = 0;
      if (!read(script + (pairs ? 2 * k : k + 1), 1, b)) break;
      if (b & 0x80) {
        command = b;
        break;
      }
      frames[length++] = int(b) & l_.animFrameMask;
    }
    // A script of one byte a frame that ends by going back n frames plays
    // the frames before once and then those n over and over: the object
    // shows those.
    int from = 0;
    uint32_t back = 0;
    if (!pairs && command == kGoBack && read(script + 1 + length + 1, 1, back) && back >= 1 && int(back) <= length)
      from = length - int(back);
    int counts[256] = {}, order[kMostFrames] = {}, seen = 0;
    for (int k = from; k < length; ++k)
      if (counts[frames[k]]++ == 0) order[seen++] = frames[k];
    if (seen == 0) return 0;
    int best = order[0];
    for (int k = 1; k < seen; ++k)
      if (counts[order[k]] > counts[best]) best = order[k];
    p.frame = {true, Value::of(uint32_t(best))};
    p.animated = true;
    return 1;
  }

  // Whether the sprite animation routine at `at` reads its scripts as frame
  // and delay pairs: within its first instructions it doubles the frame
  // index (add.w d1,d1) just before it reads the frame (move.b (a1,d1.w),d0).
  bool readsFramesInPairs(int64_t at) const {
    constexpr int kFirstWords = 24;
    for (int k = 0; k + 1 < kFirstWords; ++k)
      if (wordIs(at + 2 * k, 0xD241) && wordIs(at + 2 * k + 2, 0x1031) && wordIs(at + 2 * k + 4, 0x1000)) return true;
    return false;
  }

  static int sizeOfMove(uint32_t op) {
    switch ((op >> 12) & 3) {
      case 1: return 1;
      case 3: return 2;
      case 2: return 4;
      default: return 0;
    }
  }
  static int sizeOfField(uint32_t op) {  // bits 6-7: 0 byte, 1 word, 2 long
    const int s = (op >> 6) & 3;
    return s == 0 ? 1 : s == 1 ? 2 : s == 2 ? 4 : 0;
  }

  // ---- paths ----
  void walkPath(Path& p) {
    for (;;) {
      if (p.steps++ >= kMostStepsPerPath || steps_++ >= kMostSteps) break;
      const int s = instruction(p);
      if (s == 0) continue;
      break;  // 1: returned or ended, either way the path ends here
    }
    record(p);
  }

  void record(const Path& p) {
    if (!p.mappings.set) noteBecoming(p);
    if (!p.mappings.set || !p.art.set || !p.mappings.v.knownIn(4) || !p.art.v.knownIn(2)) return;
    const uint32_t mappings = p.mappings.v.bits & 0xFFFFFF;
    if (mappings == 0 || !holds(mappings, 2)) return;
    Outcome o;
    o.mappings = mappings;
    o.art = uint16_t(p.art.v.bits);
    o.frame = p.frame.v.subtype ? p.frame.v : p.frame.v.knownIn(1) ? p.frame.v : Value::of(0);
    o.staticMappings = l_.format == MappingFormat::sonic3k && p.render.v.known & 0x20 && p.render.v.bits & 0x20;
    o.x = p.x.v;
    o.y = p.y.v;
    o.render = p.render.v;
    o.animated = p.animated;
    if (l_.priorityField >= 0) {
      const Value priority = fieldRead(p, l_.priorityField, 1);
      if (priority.knownIn(1)) o.priority = int(priority.bits & 0xFF);
    }
    for (int k = 0; k < p.childCount; ++k)
      if (!p.childTouched[size_t(k)]) o.children[o.childCount++] = p.children[size_t(k)];
    o.dplc = p.dplc;
    readSubSprites(p, o);
    if (!outcomes_.empty()) {
      const Outcome& first = outcomes_.front();
      if (first.mappings != o.mappings || ((first.art ^ o.art) & ~kPriorityBit) || first.staticMappings != o.staticMappings)
        conflict_ = true;
      else if (first.art != o.art)
        prioritiesDiffer_ = true;
    }
    outcomes_.push_back(o);
  }

  // A word of the object the path leaves: known (`axis` 0), or the entry's
  // position on `axis` moved by `v`. False for anything else.
  bool wordLeft(const Path& p, int64_t at, uint32_t& v, uint8_t& axis) const {
    const Cell high = objectByte(p, at), low = objectByte(p, at + 1);
    if (((high.tag | low.tag) & Cell::kSubtype) != 0) return false;
    v = uint32_t(high.bits) << 8 | low.bits;
    axis = high.axis == low.axis ? high.axis : 0;
    return axis != 0 || (high.known == 0xFF && low.known == 0xFF);
  }

  // The sprites of its own the path leaves the object drawing beside its
  // frame (render flags bit 6 set, in the level's coordinates: bit 2): the
  // count word and each sprite's place and frame, where all are known and
  // each place follows the entry's (or, walked at a known place, is
  // known). None where any is not. Where the code read the entry's
  // position, the places may follow from it by ways the walk can follow
  // only knowing it (a table its low bits index): walked at each entry's
  // place.
  void readSubSprites(const Path& p, Outcome& o) {
    constexpr uint32_t kMultiSprite = 0x40, kLevelCoordinates = 0x04;
    constexpr int kSubSpriteBytes = 6, kFrameByte = 5;
    if (l_.subSpriteCountField < 0 || l_.subSpritesField < 0) return;
    const Value& render = p.render.v;
    if (render.subtype || !(render.known & render.bits & kMultiSprite) ||
        ((render.known & kLevelCoordinates) && !(render.bits & kLevelCoordinates)))
      return;
    uint32_t count = 0;
    uint8_t axis = 0;
    if (!wordLeft(p, l_.subSpriteCountField, count, axis) || axis != 0 || count == 0 || count > kMostSubSprites)
      return;
    if (x_ < 0 && placeRead_) {  // the places may follow from the entry's: walked at each
      subSpritesNeedPlace_ = true;
      return;
    }
    std::array<ObjectSubSprite, kMostSubSprites> subs{};
    for (uint32_t k = 0; k < count; ++k) {
      const int64_t at = l_.subSpritesField + int64_t(k) * kSubSpriteBytes;
      int32_t place[2] = {};
      for (int i = 0; i < 2; ++i) {
        uint32_t v = 0;
        uint8_t a = 0;
        if (!wordLeft(p, at + 2 * i, v, a)) {
          if (x_ < 0) subSpritesNeedPlace_ = true;
          return;
        }
        const int32_t entry = i == 0 ? x_ : y_;
        if (a == i + 1)
          place[i] = int16_t(v);
        else if (a == 0 && entry >= 0)
          place[i] = int16_t(v - uint32_t(entry));
        else
          return;
      }
      const Cell frame = objectByte(p, at + kFrameByte);
      if (frame.known != 0xFF || (frame.tag & Cell::kSubtype)) return;
      subs[k] = {int16_t(place[0]), int16_t(place[1]), frame.bits};
    }
    o.subSprites = subs;
    o.subSpriteCount = uint8_t(count);
  }

  // A path that set no picture but wrote another subtype of its own into
  // the object, which keeps its id and its routine counter at 0: the next
  // frame runs the object's first routine again as that subtype ("sonic
  // 1"'s conveyor platforms, whose placed entry makes itself the first
  // platform of a list in the image). Only in the games whose object
  // starts with its id byte.
  void noteBecoming(const Path& p) {
    const Value& s = p.subtype.v;
    const bool sameId = !p.id.set || (p.id.v.knownIn(1) && int(p.id.v.bits & 0xFF) == id_);
    const bool firstRoutine = p.routine.v.knownIn(1) && (p.routine.v.bits & 0xFF) == 0;
    if (l_.firstId != 1 || !sameId || !firstRoutine || !s.knownIn(1) || int(s.bits & 0xFF) == subtype_) return;
    becomes_ = becomes_ == -1 || becomes_ == int(s.bits & 0xFF) ? int(s.bits & 0xFF) : -2;
  }

  // Of paths that agree on the picture but not on its frame, the frame most
  // of them end with (the first path's of those most common): a way the
  // level's start seldom takes (a monitor already broken) ends early, the
  // object's own way forks on.
  // Ways that ran the object's animation show its frame from then on, and
  // come before the others.
  // The art tile's priority bit most of the ways that end on `drawn`'s
  // frame leave (the first of them where as many leave it clear).
  uint16_t mostCommonPriority(const Outcome& drawn) const {
    int front = 0, behind = 0;
    for (const Outcome& o : outcomes_) {
      if (o.frame.subtype != drawn.frame.subtype || o.frame.bits != drawn.frame.bits) continue;
      (o.art & kPriorityBit ? front : behind) += 1;
    }
    if (front == behind) return uint16_t(drawn.art & kPriorityBit);
    return front > behind ? kPriorityBit : 0;
  }

  const Outcome& mostCommonFrame() const {
    const bool anyAnimated =
        std::any_of(outcomes_.begin(), outcomes_.end(), [](const Outcome& o) { return o.animated; });
    size_t best = 0, bestCount = 0;
    for (size_t i = 0; i < outcomes_.size(); ++i) {
      if (anyAnimated && !outcomes_[i].animated) continue;
      size_t count = 0;
      for (const Outcome& o : outcomes_)
        count += (!anyAnimated || o.animated) && o.frame.subtype == outcomes_[i].frame.subtype &&
                 o.frame.bits == outcomes_[i].frame.bits;
      if (count > bestCount) {
        best = i;
        bestCount = count;
      }
    }
    return outcomes_[best];
  }

  // Ways that end on a frame of no pieces draw nothing (a badnik that stays
  // hidden until the player comes near): where other ways draw the object,
  // those are what the game shows of it, and only they must agree.
  void keepDrawnWays() {
    const auto blank = [this](const Outcome& o) {
      std::vector<SpritePiece> pieces;
      return !o.staticMappings && !o.frame.subtype &&
             readMappingFrame(rom_, o.mappings, int(o.frame.bits & 0xFF), l_.format, pieces) && pieces.empty();
    };
    if (std::none_of(outcomes_.begin(), outcomes_.end(), blank) ||
        std::all_of(outcomes_.begin(), outcomes_.end(), blank))
      return;
    std::erase_if(outcomes_, blank);
    const Outcome& first = outcomes_.front();
    conflict_ = std::any_of(outcomes_.begin(), outcomes_.end(), [&first](const Outcome& o) {
      return o.mappings != first.mappings || o.art != first.art || o.staticMappings != first.staticMappings;
    });
  }

  void fork(const Path& p, uint32_t target) {
    if (paths_ + int(pending_.size()) + 1 >= kMostPaths) return;
    pending_.push_back(p);
    pending_.back().pc = target;
  }

  // A conditional branch (or a dbf's end test) taken or not; 0 goes on,
  // 1 ends the path.
  int branch(Path& p, int taken, uint32_t target, uint32_t next) {
    if (taken < 0) {
      if (p.flags.subtype) {
        needsSubtype_ = true;
        return 1;
      }
      fork(p, target);
      p.pc = next;
      return 0;
    }
    p.pc = taken ? target : next;
    return holds(p.pc, 2) ? 0 : 1;
  }

  // One instruction: 0 the path goes on, 1 it ends.
  int instruction(Path& p) {
    uint32_t op = 0;
    if (!word(p.pc, op)) return 1;
    const uint32_t pc = p.pc;
    uint32_t ext = pc + 2;
    const int hi = int(op >> 12);
    const int mode = (op >> 3) & 7, reg = op & 7;

    if (op == 0x4E75) return returnFrom(p);
    if (op == 0x4E71) {  // nop
      p.pc += 2;
      return 0;
    }
    // move, movea
    if (hi >= 1 && hi <= 3) return move(p, op, ext);
    // moveq
    if ((op & 0xF100) == 0x7000) {
      p.d[(op >> 9) & 7] = Value::of(uint32_t(int32_t(int8_t(op & 0xFF))));
      p.flags = logicFlags(p.d[(op >> 9) & 7], 4);
      p.pc += 2;
      return 0;
    }
    // bra, bsr, Bcc
    if (hi == 6) return branchInstruction(p, op);
    // dbf, dbcc
    if ((op & 0xF0F8) == 0x50C8) return decrementAndBranch(p, op);
    // jmp, jsr
    if ((op & 0xFF80) == 0x4E80) return jump(p, op);
    // lea
    if ((op & 0xF1C0) == 0x41C0) {
      Operand o;
      if (!operand(p, mode, reg, 4, ext, o)) return 1;
      const int an = (op >> 9) & 7;
      if (an == 0) return 1;
      A1* r = p.an(an);
      const A1 to = addressOf(o, mode);
      if (an == 7 && to.kind != A1::stack) return 1;  // the stack pointer moved elsewhere
      *r = to;
      p.pc = ext;
      return 0;
    }
    // clr, tst
    if ((op & 0xFF00) == 0x4200 || (op & 0xFF00) == 0x4A00) {
      const int size = sizeOfField(op);
      if (!size) return 1;
      Operand o;
      if (!operand(p, mode, reg, size, ext, o) || o.kind == Operand::address) return 1;
      if ((op & 0xFF00) == 0x4200) {
        if (!store(p, o, size, mode, Value::of(0))) return 1;
        p.flags = logicFlags(Value::of(0), size);
      } else {
        Value v;
        if (!load(p, o, size, mode, v)) return 1;
        p.flags = logicFlags(v, size);
        if (o.kind == Operand::field && o.at == l_.renderField && size == 1) onScreenRead_ = true;
      }
      p.pc = ext;
      return 0;
    }
    // movem
    if ((op & 0xFB80) == 0x4880 && mode >= 2) return movem(p, op);
    // pea
    if ((op & 0xFFC0) == 0x4840 && mode >= 2) return pushAddress(p, op);
    // ext, swap
    if ((op & 0xFFF8) == 0x4880 || (op & 0xFFF8) == 0x48C0 || (op & 0xFFF8) == 0x4840) {
      Value& r = p.d[op & 7];
      if (r.subtype) {
        needsSubtype_ = true;
        return 1;
      }
      r.axis = 0;  // a position's word is no longer one
      if ((op & 0xFFF8) == 0x4840) {
        r = {r.bits << 16 | r.bits >> 16, r.known << 16 | r.known >> 16};
        p.flags = logicFlags(r, 4);
      } else if ((op & 0xFFF8) == 0x4880) {
        const bool signKnown = r.known & 0x80;
        const uint32_t high = (r.bits & 0x80) ? 0xFF00u : 0;
        r.bits = (r.bits & 0xFFFF00FFu) | high;
        r.known = (r.known & 0xFFFF00FFu) | (signKnown ? 0xFF00u : 0);
        p.flags = logicFlags(r, 2);
      } else {
        const bool signKnown = r.known & 0x8000;
        const uint32_t high = (r.bits & 0x8000) ? 0xFFFF0000u : 0;
        r.bits = (r.bits & 0xFFFFu) | high;
        r.known = (r.known & 0xFFFFu) | (signKnown ? 0xFFFF0000u : 0);
        p.flags = logicFlags(r, 4);
      }
      p.pc += 2;
      return 0;
    }
    // immediate arithmetic and logic: ori, andi, subi, addi, eori, cmpi
    if (hi == 0 && (op & 0x0100) == 0 && ((op >> 9) & 7) != 4 && ((op >> 9) & 7) != 7) return immediateOp(p, op);
    // btst, bchg, bclr, bset, static and dynamic
    if (hi == 0) return bitOp(p, op);
    // addq, subq
    if (hi == 5 && ((op >> 6) & 3) != 3) return quickOp(p, op);
    // Scc (dbcc other than dbf are not followed)
    if (hi == 5 && ((op >> 6) & 3) == 3 && ((op >> 3) & 7) != 1) return setByCondition(p, op);
    // neg, not
    if (((op & 0xFF00) == 0x4400 || (op & 0xFF00) == 0x4600) && ((op >> 6) & 3) != 3) return negateOrInvert(p, op);
    // add, sub, and, or, cmp (with a data register)
    if (hi == 0xD || hi == 0x9 || hi == 0xC || hi == 0x8 || hi == 0xB) return registerOp(p, op);
    // lsl, lsr, asl, asr on a data register
    if (hi == 0xE && ((op >> 6) & 3) != 3) return shift(p, op);
    return 1;
  }

  // rts: to the address on top of the stack; past the stack's top, out of
  // the object's code (the path ends).
  int returnFrom(Path& p) const {
    if (p.sp.kind != A1::stack || p.sp.at + 4 > kStackBytes) return 1;
    const Value to = stackRead(p, p.sp.at, 4);
    p.sp.at += 4;
    if (!to.knownIn(4) || !holds(to.bits & 0xFFFFFF, 2)) return 1;
    p.pc = to.bits & 0xFFFFFF;
    return 0;
  }

  // pea: the address its operand names pushed as a long, with where it
  // points.
  int pushAddress(Path& p, uint32_t op) {
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    Operand o;
    if (!operand(p, mode, reg, 4, ext, o) || p.sp.kind != A1::stack) return 1;
    const A1 a = addressOf(o, mode);
    if (!stackWrite(p, p.sp.at - 4, 4, valueOfPointer(a), &a)) return 1;
    p.sp.at -= 4;
    p.pc = ext;
    return 0;
  }

  // Where the effective address of a lea or pea points.
  static A1 addressOf(const Operand& o, int mode) {
    switch (o.kind) {
      case Operand::image: return {A1::image, o.at};
      case Operand::field: return {A1::object, o.at};
      case Operand::stack: return {A1::stack, o.at};
      case Operand::ram: return mode == 7 ? A1{A1::ram, o.at} : A1{};  // a word of memory it names
      default: return {};
    }
  }

  // dbf and dbcc: the condition (dbcc) ends the loop, or else the count
  // register's low word counts down and ends it at -1. A condition not
  // known is followed both ways; so is a count not known.
  int decrementAndBranch(Path& p, uint32_t op) {
    const uint32_t pc = p.pc;
    uint32_t w = 0;
    if (!word(pc + 2, w)) return 1;
    const uint32_t target = uint32_t(int64_t(pc) + 2 + int16_t(w));
    const int cc = int(op >> 8) & 0xF;
    if (cc != 1) {
      if (cc >= 2 && p.flags.subtype) {
        needsSubtype_ = true;
        return 1;
      }
      const int ends = cc == 0 ? 1 : condition(cc, p.flags);
      if (ends == 1) {
        p.pc = pc + 4;
        return 0;
      }
      if (ends < 0) fork(p, pc + 4);  // the way where it holds
    }
    Value& r = p.d[op & 7];
    if (r.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    if (!r.knownIn(2)) {
      r = mergeInto(r, Value{0, 0}, 2);
      fork(p, target);
      p.pc = pc + 4;
      return 0;
    }
    const uint32_t count = (r.bits - 1) & 0xFFFF;
    r = mergeInto(r, Value::of(count), 2);
    p.pc = count != 0xFFFF ? target : pc + 4;
    return 0;
  }

  int move(Path& p, uint32_t op, uint32_t ext) {
    const int size = sizeOfMove(op);
    if (!size) return 1;
    const int srcMode = (op >> 3) & 7, srcReg = op & 7;
    const int dstMode = (op >> 6) & 7, dstReg = (op >> 9) & 7;
    Operand src, dst;
    if (!operand(p, srcMode, srcReg, size, ext, src)) return 1;
    Value v;
    if (!load(p, src, size, srcMode, v)) return 1;
    if (dstMode == 1) {  // movea
      if (dstReg == 0) return 1;
      A1 to;
      if (srcMode == 1 && size == 4)
        to = srcReg == 0 ? A1{A1::object, 0} : *p.an(srcReg);  // a copy of the object or another pointer
      else if (src.kind == Operand::stack && size == 4)
        to = stackPointerAt(p, src.at);  // a pointer saved there
      else if (src.kind == Operand::field && src.reg == 0 && size == 2 && l_.respawnField >= 0 &&
               src.at == l_.respawnField)
        to = {A1::respawn, 0};  // the object's entry in the respawn table
      else
        to = pointerOf(size == 2 ? signExtended(v) : v);
      if (dstReg == 7 && to.kind != A1::stack) return 1;  // the stack pointer moved elsewhere
      *p.an(dstReg) = to;
      p.pc = ext;
      return 0;
    }
    if (!operand(p, dstMode, dstReg, size, ext, dst) || dst.kind == Operand::immediate) return 1;
    if (srcMode == 1 && size == 4 && dst.kind == Operand::stack) {  // a pointer saved with where it points
      const A1 a = srcReg == 0 ? A1{A1::object, 0} : *p.an(srcReg);
      if (!stackWrite(p, dst.at, 4, v, &a)) return 1;
      step(p, dst, size, dstMode);
    } else if (!store(p, dst, size, dstMode, v)) {
      return 1;
    }
    p.flags = logicFlags(v, size);
    p.pc = ext;
    // A routine that takes its own return address off the stack (a wait
    // until the object comes on screen) hands the rest of its caller to a
    // later frame: the walk goes on there, as the game will.
    if (size == 4 && srcMode == 3 && src.kind == Operand::stack && returnAddressAt(p, src.at) && v.knownIn(4))
      p.pc = v.bits & 0xFFFFFF;
    return 0;
  }

  // movem: registers written to memory in order (d0 lowest, a7 highest;
  // -(an) below an, which moves down past them) and read back the same way
  // ((an)+ moves an up past them). The stack keeps their values and where
  // the address registers point, the object's fields the data registers'
  // values; registers read from the image take its words (sign-extended);
  // any other register read is not known.
  int movem(Path& p, uint32_t op) {
    const bool toRegisters = op & 0x0400;
    const int size = (op & 0x0040) ? 4 : 2;
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t mask = 0;
    if (!word(p.pc + 2, mask)) return 1;
    uint32_t ext = p.pc + 4;
    if ((toRegisters && mode == 4) || (!toRegisters && mode == 3)) return 1;
    Operand o;
    if (!operand(p, mode, reg, size, ext, o) || o.kind == Operand::immediate || o.kind == Operand::address) return 1;
    // The registers in order, d0 first: the mask of -(an) runs from a7 down.
    std::array<int, 16> regs{};
    int count = 0;
    for (int r = 0; r < 16; ++r)
      if (mask & (1u << (mode == 4 ? 15 - r : r))) regs[size_t(count++)] = r;
    const int64_t bytes = int64_t(size) * count;
    int64_t at = mode == 4 ? o.at + size - bytes : o.at;
    A1* an = p.an(reg);
    for (int k = 0; k < count; ++k, at += size) {
      const int r = regs[size_t(k)];
      if (!toRegisters) {
        const A1 a = r == 8 ? A1{A1::object, 0} : r > 8 ? *p.an(r - 8) : A1{};
        const Value v = r < 8 ? p.d[size_t(r)] : valueOfPointer(a);
        if (o.kind == Operand::stack && !stackWrite(p, at, size, v, r >= 8 ? &a : nullptr)) return 1;
        if (o.kind == Operand::field) fieldWrite(p, at, size, r < 8 ? v : Value{});
        continue;
      }
      Value v;
      A1 a;
      if (o.kind == Operand::stack) {
        v = stackRead(p, at, size);
        if (size == 4) a = stackPointerAt(p, at);
      } else if (o.kind == Operand::field) {
        v = fieldRead(p, at, size);
      } else if (o.kind == Operand::image) {
        uint32_t w = 0;
        if (!read(at, size, w)) return 1;
        v = Value::of(w);
      }
      if (size == 2)  // a word is sign-extended into the whole register
        v = signExtended(v);
      if (r < 8) {
        p.d[size_t(r)] = v;
      } else if (r == 8) {
        if (a.kind != A1::object || a.at != 0) return 1;  // the object pointer taken from elsewhere
      } else if (r < 15) {
        *p.an(r - 8) = a.kind != A1::unknown ? a : pointerOf(v);
      }
    }
    if (an && an->kind != A1::unknown && mode == 4) an->at -= bytes;
    if (an && an->kind != A1::unknown && mode == 3 && !(mask & (1u << (8 + reg)))) an->at += bytes;
    p.pc = ext;
    return 0;
  }

  int branchInstruction(Path& p, uint32_t op) {
    const uint32_t pc = p.pc;
    const int cc = int(op >> 8) & 0xF;
    int64_t target = 0;
    uint32_t next = pc + 2;
    if ((op & 0xFF) == 0) {
      uint32_t w = 0;
      if (!word(pc + 2, w)) return 1;
      target = int64_t(pc) + 2 + int16_t(w);
      next = pc + 4;
    } else if ((op & 0xFF) == 0xFF) {
      return 1;  // the 68020's long form
    } else {
      target = int64_t(pc) + 2 + int8_t(op & 0xFF);
    }
    if (!holds(target, 2)) return 1;
    if (cc == 0) {  // bra
      if (childCall(p, pastStubs(target)) > 0) return returnFrom(p);  // the child set-up returns for the caller
      p.pc = uint32_t(target);
      return 0;
    }
    if (cc == 1) return call(p, target, next) ? 0 : 1;  // bsr
    return branch(p, condition(cc, p.flags), uint32_t(target), next);
  }

  int jump(Path& p, uint32_t op) {
    const bool isCall = (op & 0xFFC0) == 0x4E80;
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    int64_t target = 0;
    if (mode == 7 && (reg == 0 || reg == 1)) {
      Operand o;
      if (!operand(p, mode, reg, 4, ext, o)) return 1;
      target = o.kind == Operand::ram ? -1 : o.at;
    } else if (mode == 7 && reg == 2) {
      uint32_t w = 0;
      if (!word(ext, w)) return 1;
      target = int64_t(ext) + int16_t(w);
      ext += 2;
    } else if (mode == 7 && reg == 3) {
      if (!indexed(p, ext, target)) return 1;
      ext += 2;
    } else if (const A1* r = p.an(reg); (mode == 2 || mode == 5) && r && r->kind == A1::image) {
      // (an), d16(an): a routine of the image an address register holds,
      // such as one a long of a table by the subtype named
      uint32_t w = 0;
      if (mode == 5 && !word(ext, w)) return 1;
      target = r->at + (mode == 5 ? int16_t(w) : 0);
      ext += mode == 5 ? 2 : 0;
    } else {
      return 1;
    }
    if (!holds(target, 2)) return 1;
    if (isCall) return call(p, target, ext, mode == 7 && reg == 3) ? 0 : 1;
    if (childCall(p, pastStubs(target)) > 0) return returnFrom(p);
    p.pc = uint32_t(target);
    return 0;
  }

  static uint32_t apply(int kind, uint32_t a, uint32_t b) {  // 0 or, 1 and, 5 eor
    return kind == 0 ? a | b : kind == 1 ? a & b : a ^ b;
  }

  // The known bits of a logic operation.
  static Value logic(int kind, const Value& a, const Value& b) {
    Value r;
    r.bits = apply(kind, a.bits, b.bits);
    if (kind == 0)  // or: a known 1 on either side is a known 1
      r.known = (a.known & b.known) | (a.known & a.bits) | (b.known & b.bits);
    else if (kind == 1)  // and: a known 0 on either side is a known 0
      r.known = (a.known & b.known) | (a.known & ~a.bits) | (b.known & ~b.bits);
    else
      r.known = a.known & b.known;
    return r;
  }

  // A read-modify-write of `o` with `size` bytes; `combine` makes the new
  // value from the old.
  template <typename F>
  int modify(Path& p, const Operand& o, int size, int mode, uint32_t ext, F combine) {
    if (o.kind == Operand::immediate || o.kind == Operand::address) return 1;
    Value old;
    Operand loadFrom = o;
    if (!load(p, loadFrom, size, mode == 3 || mode == 4 ? 0 : mode, old)) return 1;
    if (old.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    Value now;
    p.flags = combine(old, now);
    // A data register keeps its bytes above the size.
    if (!store(p, o, size, mode, now)) return 1;
    p.pc = ext;
    return 0;
  }

  int immediateOp(Path& p, uint32_t op) {
    const int kind = (op >> 9) & 7;  // 0 ori, 1 andi, 2 subi, 3 addi, 5 eori, 6 cmpi
    const int size = sizeOfField(op);
    const int mode = (op >> 3) & 7, reg = op & 7;
    if (!size || mode == 1) return 1;
    if (mode == 7 && reg == 4) return 1;  // to the condition codes or the status register
    uint32_t ext = p.pc + 2;
    Operand imm, o;
    if (!operand(p, 7, 4, size, ext, imm) || !operand(p, mode, reg, size, ext, o)) return 1;
    const Value b = imm.value;
    if (kind == 6) {  // cmpi
      Value a;
      if (!load(p, o, size, mode, a)) return 1;
      uint32_t r = 0;
      p.flags = arithmeticFlags(a, b, size, true, r);
      if (a.subtype) {
        needsSubtype_ = true;
        return 1;
      }
      p.pc = ext;
      return 0;
    }
    return modify(p, o, size, mode, ext, [&](const Value& a, Value& out) {
      if (kind == 0 || kind == 1 || kind == 5) {
        out = logic(kind, a, b);
        return logicFlags(out, size);
      }
      if (movedPosition(a, b, size, kind == 2, out)) return Flags{};
      uint32_t r = 0;
      const Flags f = arithmeticFlags(a, b, size, kind == 2, r);
      out = f.known ? Value::of(r) : Value{};
      return f;
    });
  }

  int bitOp(Path& p, uint32_t op) {
    const bool dynamic = op & 0x0100;
    if (!dynamic && (op & 0x0F00) != 0x0800) return 1;
    const int kind = (op >> 6) & 3;  // 0 btst, 1 bchg, 2 bclr, 3 bset
    const int mode = (op >> 3) & 7, reg = op & 7;
    if (mode == 1) return 1;
    uint32_t ext = p.pc + 2;
    Value number;
    if (dynamic) {
      number = p.d[(op >> 9) & 7];
    } else {
      uint32_t w = 0;
      if (!word(ext, w)) return 1;
      number = Value::of(w & 0xFF);
      ext += 2;
    }
    const int size = mode == 0 ? 4 : 1;
    Operand o;
    if (!operand(p, mode, reg, size, ext, o)) return 1;
    if (number.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    Value v;
    if (!load(p, o, size, mode == 3 || mode == 4 ? 0 : mode, v)) return 1;
    if (v.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    const bool numberKnown = number.knownIn(1);
    const uint32_t bit = numberKnown ? 1u << (number.bits & (size == 4 ? 31 : 7)) : 0;
    Flags f = p.flags;
    f.subtype = false;
    f.known &= uint8_t(~Flags::Z);
    f.set &= uint8_t(~Flags::Z);
    if (numberKnown && (v.known & bit)) {
      f.known |= Flags::Z;
      if (!(v.bits & bit)) f.set |= Flags::Z;
    }
    const bool flipBit = o.kind == Operand::field && (o.at == l_.statusField || o.at == l_.renderField) &&
                         numberKnown && (number.bits & 7) < 2;
    if (flipBit && l_.statusField >= 0 && flips_ < 0 && !(v.known & bit)) flipTested_ = true;
    if (kind == 0 && o.kind == Operand::field && o.at == l_.renderField && numberKnown && (number.bits & 7) == 7)
      onScreenRead_ = true;
    p.flags = f;
    if (kind != 0) {
      Value now = v;
      now.axis = 0;
      if (!numberKnown) {
        now.known = 0;
      } else if (kind == 1) {
        now.bits ^= bit;
      } else if (kind == 2) {
        now.bits &= ~bit;
        now.known |= bit;
      } else {
        now.bits |= bit;
        now.known |= bit;
      }
      if (!store(p, o, size, mode, now)) return 1;
    } else if (mode == 3 || mode == 4) {
      step(p, o, size, mode);
    }
    p.pc = ext;
    return 0;
  }

  int quickOp(Path& p, uint32_t op) {
    const bool subtract = op & 0x0100;
    const uint32_t n = ((op >> 9) & 7) ? (op >> 9) & 7 : 8;
    const int size = sizeOfField(op);
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    if (mode == 1) {  // an address register: a1 moves, the flags stay
      if (reg == 0) return 1;
      if (A1* r = p.an(reg); r && r->kind == A1::child) *r = {};  // into the child: not followed
      if (A1* r = p.an(reg); r && r->kind != A1::unknown) r->at += subtract ? -int64_t(n) : int64_t(n);
      p.pc = ext;
      return 0;
    }
    Operand o;
    if (!operand(p, mode, reg, size, ext, o)) return 1;
    return modify(p, o, size, mode, ext, [&](const Value& a, Value& out) {
      if (movedPosition(a, Value::of(n), size, subtract, out)) return Flags{};
      uint32_t r = 0;
      const Flags f = arithmeticFlags(a, Value::of(n), size, subtract, r);
      out = f.known ? Value::of(r) : Value{};
      return f;
    });
  }

  // add, sub, and, or, eor, cmp with a data register on one side.
  int registerOp(Path& p, uint32_t op) {
    const int hi = int(op >> 12);
    const int dn = (op >> 9) & 7, opmode = (op >> 6) & 7;
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    if ((hi == 0xC || hi == 0x8) && (opmode == 3 || opmode == 7)) return multiplyOrDivide(p, op);
    if ((hi == 0xD || hi == 0x9) && (opmode == 3 || opmode == 7)) return addressArithmetic(p, op);
    if (hi == 0xB && (opmode == 3 || opmode == 7)) return compareAddress(p, op);
    if (opmode == 3 || opmode == 7) return 1;  // muls, divu, divs
    if (hi == 0xC && ((op >> 3) & 0x3F) == 0x28) return exchange(p, op);  // exg dx,dy
    if (hi == 0xC && ((op >> 3) & 0x3F) == 0x29) return exchange(p, op);  // exg ax,ay
    if (hi == 0xC && ((op >> 3) & 0x3F) == 0x31) return exchange(p, op);  // exg dx,ay
    if ((hi == 0xC || hi == 0x8) && opmode >= 4 && mode <= 1) return 1;  // abcd, sbcd
    if ((hi == 0xD || hi == 0x9) && opmode >= 4 && mode <= 1) return 1;  // addx, subx
    if (hi == 0xB && opmode >= 4 && mode == 1) return 1;                  // cmpm
    const int size = opmode % 4 == 0 ? 1 : opmode % 4 == 1 ? 2 : 4;
    Operand o;
    if (!operand(p, mode, reg, size, ext, o)) return 1;
    const bool toRegister = opmode < 4;
    const bool exclusiveOr = hi == 0xB && opmode >= 4;  // eor dn,<ea>
    auto combine = [&](const Value& a, const Value& b, Value& out) {
      if (hi == 0xC || hi == 0x8 || exclusiveOr) {
        out = logic(hi == 0xC ? 1 : hi == 0x8 ? 0 : 5, a, b);
        return logicFlags(out, size);
      }
      if (hi != 0xB && movedPosition(a, b, size, hi != 0xD, out)) return Flags{};
      uint32_t r = 0;
      const Flags f = arithmeticFlags(a, b, size, hi != 0xD, r);
      out = f.known ? Value::of(r) : Value{};
      return f;
    };
    if (toRegister) {
      Value b;
      if (!load(p, o, size, mode, b)) return 1;
      Value& r = p.d[size_t(dn)];
      if (r.subtype || b.subtype) {
        needsSubtype_ = true;
        return 1;
      }
      Value out;
      p.flags = combine(r, b, out);
      if (hi != 0xB) r = mergeInto(r, out, size);
      p.pc = ext;
      return 0;
    }
    const Value b = p.d[size_t(dn)];
    if (b.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    return modify(p, o, size, mode, ext, [&](const Value& a, Value& out) { return combine(a, b, out); });
  }

  // mulu, muls (16 by 16 bits into 32) and divu, divs (32 by 16 bits: the
  // quotient in the low word, the remainder in the high), known where both
  // sides are; a division by 0 (a trap) ends the path, one whose quotient
  // does not fit leaves the register as it was.
  int multiplyOrDivide(Path& p, uint32_t op) {
    const bool divide = (op >> 12) == 0x8, isSigned = ((op >> 6) & 7) == 7;
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    Operand o;
    Value src;
    if (!operand(p, mode, reg, 2, ext, o) || !load(p, o, 2, mode, src)) return 1;
    Value& r = p.d[size_t((op >> 9) & 7)];
    if (r.subtype || src.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    p.pc = ext;
    if (!r.knownIn(divide ? 4 : 2) || !src.knownIn(2)) {
      r = {};
      p.flags = {};
      return 0;
    }
    const int64_t by = isSigned ? int64_t(int16_t(src.bits)) : int64_t(src.bits & 0xFFFF);
    if (!divide) {
      const int64_t of = isSigned ? int64_t(int16_t(r.bits)) : int64_t(r.bits & 0xFFFF);
      r = Value::of(uint32_t(of * by));
      p.flags = logicFlags(r, 4);
      return 0;
    }
    if (by == 0) return 1;
    const int64_t of = isSigned ? int64_t(int32_t(r.bits)) : int64_t(r.bits);
    const int64_t quotient = of / by, remainder = of % by;
    if (isSigned ? quotient < -0x8000 || quotient > 0x7FFF : quotient > 0xFFFF) {
      p.flags = {};
      p.flags.known = Flags::V | Flags::C;
      p.flags.set = Flags::V;
      return 0;
    }
    r = Value::of(uint32_t(remainder & 0xFFFF) << 16 | uint32_t(quotient & 0xFFFF));
    p.flags = logicFlags(r, 2);
    return 0;
  }

  // cmpa: the flags of an address register less a value, known where
  // both are known as numbers (a place in the image or the console's
  // memory).
  int compareAddress(Path& p, uint32_t op) {
    const int an = (op >> 9) & 7, size = ((op >> 6) & 7) == 3 ? 2 : 4;
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    Operand o;
    Value v;
    if (!operand(p, mode, reg, size, ext, o) || !load(p, o, size, mode, v)) return 1;
    if (v.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    if (size == 2) v = signExtended(v);
    const A1* a = p.an(an);
    const Value address = a && (a->kind == A1::image || a->kind == A1::ram) ? valueOfPointer(*a) : Value{};
    uint32_t r = 0;
    p.flags = arithmeticFlags(address, v, 4, true, r);
    p.pc = ext;
    return 0;
  }

  // exg: two data registers, two address registers, or a data and an
  // address register trade values (an address register with where it
  // points). The object pointer and the stack pointer stay where they are,
  // or the path ends.
  int exchange(Path& p, uint32_t op) {
    const int x = (op >> 9) & 7, y = op & 7, kind = (op >> 3) & 0x1F;
    if (kind == 0x08) {
      std::swap(p.d[size_t(x)], p.d[size_t(y)]);
    } else if (kind == 0x09) {
      const A1 ax = x == 0 ? A1{A1::object, 0} : *p.an(x), ay = y == 0 ? A1{A1::object, 0} : *p.an(y);
      const auto keeps = [](int reg, const A1& to) {
        return (reg != 0 || (to.kind == A1::object && to.at == 0)) && (reg != 7 || to.kind == A1::stack);
      };
      if (!keeps(x, ay) || !keeps(y, ax)) return 1;
      if (x != 0) *p.an(x) = ay;
      if (y != 0) *p.an(y) = ax;
    } else {
      if (y == 0 || y == 7) return 1;
      A1& a = *p.an(y);
      const Value d = p.d[size_t(x)];
      p.d[size_t(x)] = valueOfPointer(a);
      a = pointerOf(d);
    }
    p.pc += 2;
    return 0;
  }

  // adda, suba: a1 moved through its table by a known amount.
  int addressArithmetic(Path& p, uint32_t op) {
    const int an = (op >> 9) & 7, size = ((op >> 6) & 7) == 3 ? 2 : 4;
    const int mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = p.pc + 2;
    Operand o;
    Value v;
    if (!operand(p, mode, reg, size, ext, o) || !load(p, o, size, mode, v)) return 1;
    if (an == 0) return 1;
    if (v.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    if (A1* r = p.an(an); r && r->kind == A1::child) *r = {};  // into the child: not followed
    if (A1* r = p.an(an); r && r->kind != A1::unknown) {
      if (!v.knownIn(size)) {
        *r = {};
      } else {
        const int64_t by = size == 2 ? int64_t(int16_t(v.bits)) : int64_t(int32_t(v.bits));
        r->at += (op >> 12) == 0xD ? by : -by;
      }
    }
    p.pc = ext;
    return 0;
  }

  // The count of a shift or rotation: its immediate (1 to 8), or the low six
  // bits of its count register; kCountNotKnown where that register's value
  // is not known, kCountOfSubtype where it comes from the subtype.
  static constexpr int kCountNotKnown = -1, kCountOfSubtype = -2;
  static int shiftCountOf(const Path& p, uint32_t op) {
    if (!(op & 0x0020)) return ((op >> 9) & 7) ? int((op >> 9) & 7) : 8;
    const Value& c = p.d[(op >> 9) & 7];
    if (c.subtype) return kCountOfSubtype;
    return c.knownIn(1) ? int(c.bits & 63) : kCountNotKnown;
  }
  // A register shifted or rotated by a count not known: its bits are not
  // known either, nor are the flags.
  static int shiftedOutOfKnowing(Path& p, int size, Value& r) {
    r = mergeInto(r, Value{}, size);
    p.flags = {};
    p.pc += 2;
    return 0;
  }

  int shift(Path& p, uint32_t op) {
    const int size = sizeOfField(op);
    const bool left = op & 0x0100;
    const int type = (op >> 3) & 3;  // 0 arithmetic, 1 logical
    Value& r = p.d[op & 7];
    if (type == 3) return rotate(p, op, size, left, r);
    if (type > 1) {  // rotations through the extend bit: not followed
      if (r.subtype) needsSubtype_ = true;
      r = mergeInto(r, Value{}, size);
      p.flags = {};
      p.pc += 2;
      return r.subtype ? 1 : 0;
    }
    const int count = shiftCountOf(p, op);
    if (count == kCountOfSubtype) {
      needsSubtype_ = true;
      return 1;
    }
    if (count == kCountNotKnown) return shiftedOutOfKnowing(p, size, r);
    if (r.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    const uint64_t m = maskOf(size), sign = signOf(size);
    const int bits = 8 * size;
    uint64_t v = r.bits & m, k = r.known & m;
    bool carryKnown = false, carry = false;
    if (count > bits) {
      v = left || type == 1 ? 0 : ((v & sign) ? m : 0);
      k = left || type == 1 ? m : ((k & sign) ? m : 0);
    } else if (count > 0) {
      const uint64_t low = (uint64_t(1) << count) - 1;
      if (left) {
        carryKnown = (k >> (bits - count)) & 1;
        carry = (v >> (bits - count)) & 1;
        v = (v << count) & m;
        k = ((k << count) | low) & m;
      } else {
        carryKnown = (k >> (count - 1)) & 1;
        carry = (v >> (count - 1)) & 1;
        const bool signKnown = k & sign, negative = v & sign;
        const uint64_t fill = m & ~(m >> count);
        v >>= count;
        k >>= count;
        if (type == 1) {
          k |= fill;
        } else {
          if (signKnown) k |= fill;
          if (negative) v |= fill;
        }
      }
    }
    Value out{uint32_t(v), uint32_t(k)};
    r = mergeInto(r, out, size);
    Flags f = logicFlags(out, size);
    if (count > 0 && carryKnown) {
      f.known |= Flags::C;
      if (carry) f.set |= Flags::C;
    } else if (count > 0) {
      f.known &= uint8_t(~Flags::C);
    }
    if (type == 0 && left) f.known &= uint8_t(~Flags::V);  // asl's overflow is not followed
    p.flags = f;
    p.pc += 2;
    return 0;
  }

  // rol, ror on a data register: the known bits go round with the others
  // (the game's index of zone and act: ror.b #1 of the act into the zone
  // word's bit 7, then a shift right); the carry is the last bit rotated.
  int rotate(Path& p, uint32_t op, int size, bool left, Value& r) {
    const int count = shiftCountOf(p, op);
    if (count == kCountOfSubtype || r.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    if (count == kCountNotKnown) return shiftedOutOfKnowing(p, size, r);
    const int bits = 8 * size, by = count % bits;
    const uint64_t m = maskOf(size);
    auto round = [&](uint64_t x) {
      x &= m;
      if (by == 0) return x;
      return (left ? (x << by) | (x >> (bits - by)) : (x >> by) | (x << (bits - by))) & m;
    };
    const Value out{uint32_t(round(r.bits)), uint32_t(round(r.known))};
    r = mergeInto(r, out, size);
    Flags f = logicFlags(out, size);
    if (count > 0) {  // the carry: the bit that came round last
      const uint32_t last = left ? 1u : signOf(size);
      f.known &= uint8_t(~Flags::C);
      f.set &= uint8_t(~Flags::C);
      if (out.known & last) {
        f.known |= Flags::C;
        if (out.bits & last) f.set |= Flags::C;
      }
    }
    p.flags = f;
    p.pc += 2;
    return 0;
  }

  // neg, not of a data register or a field: the value's two's complement
  // or its bits turned over, known where the value is.
  int negateOrInvert(Path& p, uint32_t op) {
    const bool invert = (op & 0xFF00) == 0x4600;
    const int size = sizeOfField(op);
    const int mode = (op >> 3) & 7, reg = op & 7;
    if (!size || mode == 1) return 1;
    uint32_t ext = p.pc + 2;
    Operand o;
    if (!operand(p, mode, reg, size, ext, o)) return 1;
    return modify(p, o, size, mode, ext, [&](const Value& a, Value& out) {
      if (invert) {
        out = {~a.bits, a.known};
        return logicFlags(out, size);
      }
      uint32_t result = 0;
      const Flags f = arithmeticFlags(Value::of(0), a, size, true, result);
      out = f.known ? Value::of(result) : Value{};
      return f;
    });
  }

  // Scc: a byte of all ones where the condition holds, zero where not, not
  // known where the condition is not.
  int setByCondition(Path& p, uint32_t op) {
    const int cc = int(op >> 8) & 0xF;
    const int mode = (op >> 3) & 7, reg = op & 7;
    if (mode == 1) return 1;
    if (cc >= 2 && p.flags.subtype) {
      needsSubtype_ = true;
      return 1;
    }
    const int holds = cc == 0 ? 1 : cc == 1 ? 0 : condition(cc, p.flags);
    uint32_t ext = p.pc + 2;
    Operand o;
    if (!operand(p, mode, reg, 1, ext, o) || o.kind == Operand::immediate) return 1;
    if (!store(p, o, 1, mode, holds < 0 ? Value{} : Value::of(holds ? 0xFF : 0))) return 1;
    p.pc = ext;
    return 0;
  }

  std::span<const uint8_t> rom_;
  const ObjectCodeLayout& l_;
  int subtype_ = -1;
  int id_ = 0;
  int flips_ = -1;
  bool onScreen_ = false;
  bool onScreenRead_ = false;
  bool subSpritesNeedPlace_ = false;  // a sprite beside the frame at a place not known
  int32_t x_ = -1, y_ = -1;
  mutable bool placeRead_ = false;  // a read of the entry's position, not known
  mutable bool flipTested_ = false;  // a bit test of a flip not known decided a way
  int becomes_ = -1;  // the subtype the object gives itself (-1: none, -2: not one)
  mutable bool needsSubtype_ = false;
  bool conflict_ = false;
  bool prioritiesDiffer_ = false;  // ways that agree but for the art tile's priority bit
  int steps_ = 0, paths_ = 0;
  std::vector<Path> pending_;
  std::vector<Outcome> outcomes_;
};

// An object that loads its frame's tiles only once it stands on the
// screen ("sonic 3k"'s special stage ring): the walk again with the
// on-screen bit set, whose tile loads count where its picture is the same.
void loadsOnScreen(std::span<const uint8_t> rom, const ObjectCodeLayout& layout, int id, int subtype, int flips,
                   int32_t x, int32_t y, uint32_t code, ObjectArt& a) {
  Walk shown(rom, layout, subtype, id, flips, true, x, y);
  shown.run(code);
  const ObjectArt b = shown.result(code);
  if (!b.found || b.mappings != a.mappings || b.artTile != a.artTile || b.staticMappings != a.staticMappings) return;
  a.dplcArt = b.dplcArt;
  a.dplcTable = b.dplcTable;
}

}  // namespace

ObjectArt findObjectArt(std::span<const uint8_t> rom, const ObjectCodeLayout& layout, int id, int subtype, int flips,
                        int32_t x, int32_t y) {
  ObjectArt none;
  const int64_t entry = int64_t(layout.table) + 4 * int64_t(id - layout.firstId);
  if (id < layout.firstId || id > 255 || entry < 0 || entry + 4 > int64_t(rom.size())) return none;
  const uint8_t* p = rom.data() + entry;
  const uint32_t code = (uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
  if (code == 0 || code + 2 > rom.size() || (code & 1)) return none;
  Walk walk(rom, layout, subtype, id, flips, false, x, y);
  walk.run(code);
  ObjectArt a = walk.result(code);
  if (a.found && a.dplcTable == 0 && walk.readOnScreenBit() && layout.format == MappingFormat::sonic3k)
    loadsOnScreen(rom, layout, id, subtype, flips, x, y, code, a);
  if (a.found || walk.becomes() < 0) return a;
  // The object makes itself another subtype of its own: its picture is
  // that subtype's.
  Walk next(rom, layout, walk.becomes(), id, flips, false, x, y);
  next.run(code);
  const ObjectArt b = next.result(code);
  return b.found ? b : a;
}
