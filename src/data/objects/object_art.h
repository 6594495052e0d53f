#pragma once
// The pictures of the open level's objects, found in the ROM image itself:
// every object id leads through the game's object pointer table to the
// object's code, which sets the object's mappings pointer and art tile word
// (and its mapping frame) in its first frame in the level. That code is
// followed without running it (object_code_walk.cpp says which forms are
// understood); an object whose values cannot be found with confidence, or
// whose mappings are damaged, has no picture and keeps its plain marker.
//
// Mappings: a table of signed 16-bit offsets, from the table's start, to
// frames. A frame is a piece count (a byte in "sonic 1", a word in the
// others) and then the pieces: "sonic 1" 5 bytes (y byte, size byte, tile
// word, x byte), "sonic 2" 8 bytes (y byte, size byte, tile word, two-player
// tile word, x word), "sonic 3k" 6 bytes (y byte, size byte, tile word,
// x word); offsets are signed. The size byte holds width - 1 in bits 2-3 and
// height - 1 in bits 0-1, in tiles, and a piece's tiles run column by column.
// Every read is checked against the ROM image.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

#include "data/objects/object_tiles_in_image.h"

// One piece of a mapping frame.
struct SpritePiece {
  int16_t x, y;           // top-left corner relative to the object's position
  uint8_t width, height;  // in tiles, 1 to 4
  uint16_t tile;          // pattern word, before the object's art tile word is added
};

enum class MappingFormat : uint8_t { sonic1, sonic2, sonic3k };

// Where a game keeps its objects' code and which fields of an object's
// status table the first routine sets.
struct ObjectCodeLayout {
  uint32_t table = 0;  // the object pointer table in the ROM image
  int firstId = 0;     // the id of the table's first long (1 or 0)
  int artField = 0, mappingsField = 0, frameField = 0;
  int routineField = 0, subtypeField = 0;
  MappingFormat format = MappingFormat::sonic2;
  int renderField = 1;
  // What the level's start leaves in the console's memory: the zone and act
  // (-1: not known) and the low word of the two-player flag's address (0:
  // the game has none), 0 in a game of one player.
  int zone = -1, act = -1;
  uint32_t twoPlayerFlag = 0;
  // The animation field the game's sprite animation routine reads (-1:
  // none), and the bits of a script's byte that name the frame.
  int animField = -1;
  int animFrameMask = 0x1F;
  // Other bytes and words (low word of the address) whose value the level's
  // start fixes in the game the editor assumes ("sonic 3" and "sonic 3k":
  // the player mode and player 1's character, Sonic and Tails, the
  // reverse gravity flag, off, the slots of video memory that objects
  // take, all free, the last star post passed, none, and the debug
  // placement mode, off, and the level's triggers, none set); entries of
  // size 0 are none.
  struct RamFact {
    uint32_t at = 0;
    int size = 0;
    uint32_t value = 0;
  };
  static constexpr size_t kRamFacts = 18;
  std::array<RamFact, kRamFacts> ramFacts{};
  // The status field, whose low bits the object loader sets to the entry's
  // flips as it does the render flags' (-1: not followed).
  int statusField = -1;
  // The field that holds the address of the object's entry in the respawn
  // table (-1: none), which at the level's start holds only the bit the
  // object loader sets (bit 7, loaded): "sonic 3" and "sonic 3k"'s
  // respawn_addr.
  int respawnField = -1;
  // The priority byte, which sets which sprites the console draws in front
  // (a lower number in front; -1: not followed).
  int priorityField = -1;
  // Whether the walk knows a new object's other fields: the game clears an
  // object's status table when it deletes it, and all of them at the
  // level's start, and its object loader fills in only the entry's fields
  // (those below, whose values the walk is not given, and the id, flips and
  // subtype): every other byte is 0 when the object first runs.
  bool freshFieldsZero = false;
  struct EntryField {
    int at = 0, size = 0;
  };
  std::array<EntryField, 4> entryFields{};  // size 0: none
  int objectSize = 0;  // the bytes of an object's status table, known 0 (0: every byte followed)
  // The object's x and y position words (-1: not followed), which the
  // object loader sets to the entry's: what the code adds to them, or
  // writes there computed from them, is where the game draws the object.
  int xField = -1, yField = -1;
  // The multi-sprite form's fields (render flags bit 6; -1: the game has
  // none the walk follows): the word that counts the object's own
  // sprites beside its frame, and the first of them, each 6 bytes: its x
  // and y words, a byte the sprite routine skips, and its frame.
  int subSpriteCountField = -1, subSpritesField = -1;
};

// "sonic 1" (both releases), "sonic 2", "sonic 3k" (whose loader takes one of two
// tables by zone) and "sonic 3" alone; false for the other games. The layout
// knows the zone; the act is the caller's to set. "sonic 2"'s table is
// REV01's, "sonic 1"'s the first release's, "sonic 3k"'s where the lock-on
// image keeps them, "sonic 3"'s 0 (none); the level's pictures of every one
// of them take the one the image's own object run loop or loader names.
bool objectCodeLayoutFor(uint32_t gameType, uint32_t zone, ObjectCodeLayout& layout);
// Whether a "sonic 3k" zone's objects come from the table of the Sonic 3
// levels (zones 0 to 6 and 0x0E to 0x15) rather than Sonic & Knuckles'.
bool sonic3kLevelTakesSonic3Table(uint32_t zone);

// An object an object's first routine makes through the game's shared
// child set-up ("sonic 2"'s LoadChildObject), at its own place, that its
// maker leaves to set itself up: the id and subtype the set-up's entry
// gives it.
struct ObjectChild {
  uint8_t id = 0, subtype = 0;
};
constexpr int kMostObjectChildren = 4;

// A sprite an object draws of its own beside its frame ("sonic 3" and
// "sonic 3k"'s multi-sprite form, render flags bit 6): its frame of the
// object's mappings and where it stands from the entry's place.
struct ObjectSubSprite {
  int16_t dx = 0, dy = 0;
  uint8_t frame = 0;
  bool operator==(const ObjectSubSprite&) const = default;
};
constexpr int kMostSubSprites = 8;  // as many as the object's slot holds

// What the walk of one object's code found.
struct ObjectArt {
  bool found = false;  // mappings and art tile set, the same by every way the code goes
  uint32_t code = 0;   // where the object's code starts (0: the table has no entry)
  uint32_t mappings = 0;
  uint16_t artTile = 0;
  uint8_t frame = 0;              // the first mapping frame (0 unless the routine sets one)
  bool frameFromSubtype = false;  // the routine sets the frame to the entry's subtype
  bool bySubtype = false;         // the values depend on the subtype (a table it indexes, a
                                  // comparison of it): each subtype walks on its own
  bool byFlips = false;           // the picture or frame depends on a test of the entry's
                                  // flips: each entry's flips walk on their own
  bool staticMappings = false;    // "sonic 3k"'s render flag 5: the mappings pointer is one
                                  // piece, with no frame table or count before it
  bool byPlace = false;            // the ways part on a test of the entry's position and end
                                   // with other pictures, or the places of the sprites it draws
                                   // beside its frame follow from it: each entry's place walks
                                   // on its own
  // "sonic 3k"'s tiles loaded frame by frame (Perform_DPLC): the art in the
  // image and the table of each frame's loads into video memory from the
  // art tile on (0: the object draws what video memory holds).
  uint32_t dplcArt = 0, dplcTable = 0;
  // Where the object stands from the entry's place once its first frame
  // has run (its code moves it there: a steam spring 16 pixels down).
  int16_t dx = 0, dy = 0;
  // The flip bits of the render flags the code leaves known (a move of the
  // flags over the entry's) and their values: the sprite is drawn with
  // those, and with the entry's flips elsewhere.
  uint8_t flipsKnown = 0, flipsSet = 0;
  // The children the first routine makes (the first made first).
  std::array<ObjectChild, kMostObjectChildren> children{};
  uint8_t childCount = 0;
  int16_t priority = -1;  // the priority byte the code leaves (-1: not known)
  // The sprites the object draws of its own beside its frame (the first in
  // front), where the code leaves their count, places and frames known;
  // such an object's frame 0 is not drawn.
  std::array<ObjectSubSprite, kMostSubSprites> subSprites{};
  uint8_t subSpriteCount = 0;
};

// Follows the code of object `id` (an id as the pointer table counts them),
// for an entry of `subtype` (-1: the subtype not known; a walk that needs
// it says so in bySubtype).
// `flips` are the entry's (bit 0 across, bit 1 upside down; -1: not known,
// and a walk whose picture depends on them says so in byFlips). `x` and
// `y` are the entry's position (-1: not known, and a walk whose picture
// depends on it says so in byPlace).
ObjectArt findObjectArt(std::span<const uint8_t> rom, const ObjectCodeLayout& layout, int id, int subtype = -1,
                        int flips = -1, int32_t x = -1, int32_t y = -1);

// The pieces of one frame, replacing `pieces` ("sonic 1" reads frames from
// 0x80 on as the frames 0x80 below, as its sprite code does). False, with
// `pieces` empty, when the table, the frame's offset or any piece lies
// outside the image, or the frame holds more pieces than the console can
// show (80).
bool readMappingFrame(std::span<const uint8_t> rom, uint32_t mappings, int frame, MappingFormat format,
                      std::vector<SpritePiece>& pieces);
// The one piece of static mappings ("sonic 3k"'s 6-byte piece at the
// mappings address), replacing `pieces`; false when it lies outside.
bool readStaticPiece(std::span<const uint8_t> rom, uint32_t mappings, std::vector<SpritePiece>& pieces);
// The tiles frame `frame` of "sonic 3k"'s frame-by-frame loads puts into
// video memory from the object's art tile on, as addresses of their 32
// bytes in the image, replacing `tiles`. A table entry is a word offset to
// the frame's loads: a word of their count less one (negative: none), then
// a word each, the first tile of the art in bits 4-15 and the count of
// tiles less one in bits 0-3. False, with `tiles` empty, when any of it lies
// outside the image or the frame loads more tiles than video memory holds.
bool readDplcTiles(std::span<const uint8_t> rom, uint32_t art, uint32_t table, int frame,
                   std::vector<uint32_t>& tiles);

// A frame ready to draw: its pieces and the box they cover around the
// object's position (inclusive; empty frames cover nothing).
struct SpriteFrame {
  bool read = false;  // the frame lay whole inside the image
  uint32_t mappings = 0;  // the mapping table it was read from
  uint16_t artTile = 0;   // the art tile word its pieces' tile words are added to
  uint8_t number = 0;     // its frame number in that table
  int16_t dx = 0, dy = 0;  // where the object stands from its entry's place (ObjectArt's)
  uint8_t flipsKnown = 0, flipsSet = 0;  // ObjectArt's
  std::vector<SpritePiece> pieces;
  // For an object that loads its frame's tiles itself: where in the image
  // each tile from the art tile on comes from (the tiles the frame's loads
  // put there, in their order); empty: the pieces draw what video memory
  // holds.
  std::vector<uint32_t> imageTiles;
  int16_t left = 0, top = 0, right = -1, bottom = -1;
  // The children the object's first routine makes, and its priority
  // (ObjectArt's).
  std::array<ObjectChild, kMostObjectChildren> children{};
  uint8_t childCount = 0;
  int16_t priority = -1;
  // The sprites of its own it draws beside this frame (ObjectArt's).
  std::array<ObjectSubSprite, kMostSubSprites> subSprites{};
  uint8_t subSpriteCount = 0;
};

// One id's picture in the open level.
struct LevelObjectArt {
  ObjectArt art;
  bool drawable = false;               // found, and its frame read whole (or, when the
                                       // subtype chooses the frame, at least one)
  SpriteFrame frame;                   // the frame drawn, when it is fixed
  // When the subtype chooses the frame (or, when the walk depends on the
  // subtype, the mappings and art tile too): the frames the subtypes name,
  // each read once, and each subtype's index into them (-1: no picture, or
  // a damaged frame; -2: that subtype not walked yet, which is done the
  // first time it is asked for). A deque: a frame handed out stays where it
  // is when a later subtype's frame is added.
  std::deque<SpriteFrame> frames;
  std::vector<int16_t> frameOfSubtype;
  // The same by the entry's flips and subtype (256 * flips + subtype), for
  // an object whose picture the flips choose (-3 in frameOfSubtype, or the
  // whole object when the walk of any subtype depends on them).
  std::vector<int16_t> frameOfFlips;
  // The same by the entry's place as well (its subtype, flips and position
  // packed into one key), for an object whose picture its position chooses
  // (-4 in the tables above, or the whole object), each place walked once.
  std::unordered_map<uint64_t, int16_t> frameOfPlace;
  // Some of the id's subtypes the game never draws (objects_never_drawn.h):
  // entries of those keep their marker.
  bool someSubtypesNeverDrawn = false;
};

// Finds the pictures of every id for the open level (GameType, zone,
// romSlot); the level set-up runs it once a level is open. Games without
// object tables get none.
void findLevelObjectArt();
// No pictures.
void resetObjectArt();

// The picture of an entry of the open level's object list (its id as the
// list stores it), or null when it has none.
const LevelObjectArt* objectArtOf(int32_t listId);
// The frame an entry of that id, subtype, flips (entryFlipOf of its y
// word) and position (its x word and entryYOf its y word; -1: not known)
// draws, or null (also for a subtype whose frame is damaged, and for an
// object whose picture its position chooses, asked without one). The frame
// stays valid until the level's pictures are found again or reset.
const SpriteFrame* objectFrameOf(int32_t listId, int32_t subtype, unsigned flips = 0, int32_t x = -1,
                                 int32_t y = -1);
// Frame `frame` of the mappings and art tile of `shown` (a frame one of
// the calls above handed out), for an object whose game draws other frames
// of its mappings beside its own (the logs of a drawbridge), or null where
// that frame is damaged. Each is read once for the open level and stays
// valid as the frames above do.
const SpriteFrame* objectFrameBeside(const SpriteFrame& shown, int frame);
// The same with another art tile word (a child whose code gives it the
// parent's mappings with art of its own).
const SpriteFrame* objectFrameBeside(const SpriteFrame& shown, int frame, uint16_t artTile);
// The art that `shown` (a frame an entry of `listId` draws, handed out
// above) takes from the image instead of the level's video memory at its
// start: art the game puts there only later, whose first tile the frame's
// art tile names, and where an object asks for the art, that object's
// ("sonic 1"'s giant ring and signpost); null for any other frame.
const TilesInImage* tilesInImageOf(int32_t listId, const SpriteFrame& shown);
// The picture the rings of a ring list are drawn with ("sonic 2": object
// 0x25, "sonic 3k": object 0x00, the games' own ring objects), or null.
const LevelObjectArt* ringArt();
// The frame the rings of a ring list are drawn with: the ring object's
// frame for subtype 0 (also where its picture depends on the subtype), or
// null.
const SpriteFrame* ringFrame();
// The id of the object pointer table that an object list entry's id names
// in the open level's game: "sonic 1" keeps its remember flag in bit 7.
int objectTableIdOf(int32_t listId);
// The flips an object list entry's y word gives its object (bit 0
// horizontal, bit 1 vertical): "sonic 1" bits 14 and 15, the others bits
// 13 and 14.
unsigned entryFlipOf(int32_t yWord);
// The flips `frame` is drawn with for an entry of those flips: the ones its
// code sets in the render flags, the entry's where it leaves them.
inline unsigned drawnFlipOf(const SpriteFrame& frame, unsigned entryFlips) {
  return (entryFlips & ~unsigned(frame.flipsKnown) & 3u) | (frame.flipsSet & frame.flipsKnown & 3u);
}
// The y position an object list entry's y word gives its object (its low
// 12 bits, as every game's loader takes them).
int32_t entryYOf(int32_t yWord);
