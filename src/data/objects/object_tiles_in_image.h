#pragma once
// Art that the game puts into video memory only after the level's start,
// so that the level's video memory at its start holds other tiles there:
// "sonic 1"'s giant ring, whose tiles its level animation code copies from
// the image, 14 a frame, once the ring asks for them (when Sonic holds 50
// rings), its signpost, whose pattern load cue (with the hidden bonuses'
// points and the giant ring's flash) its code adds once the screen reaches
// the act's end, and its prison capsule, whose art comes with the boss's.
// An object whose art tile names the first tile of such art is drawn from
// it for the tiles it covers; art an object asks for is drawn so for that
// object alone (green hill's crabmeat keeps the tiles the giant ring's go
// over later).
#include <cstdint>
#include <span>
#include <vector>

struct TilesInImage {
  int firstTile = 0;            // the tile of video memory they go to
  int count = 0;                // how many (0: none found)
  std::vector<uint8_t> bytes;   // their 32 bytes each, unpacked
  uint32_t askedAt = 0;         // the object code that asks for them (0: the level's code loads them)
};

// The giant ring's art, found through the code that copies it:
//   subi.w #n,(flag).w; lea (art).l,a1; moveq #0,d0; move.w (flag).w,d0;
//   lea (a1,d0.w),a1; addi.w #vram,d0
// (the art's place and its place in video memory), with the count of bytes
// the ring's request gives (move.w #bytes,(flag).w); count 0 when either is
// not found or the art does not lie whole inside the image.
TilesInImage findSonic1GiantRingTiles(std::span<const uint8_t> rom);

// The art of the cue list the signpost's loader adds, found through its
// code (cmp.w (limit).w,d1; bcc.s; move.w d1,(limit).w; moveq #cue,d0),
// each entry of the list from the pattern load cue table the game's code
// loads, unpacked; none where the code or the table is not found or an
// entry's stream is damaged.
std::vector<TilesInImage> findSonic1SignpostTiles(std::span<const uint8_t> rom);

// The art of the cue list the act's end loads with its boss, as its loaders
// name it (move.b #1,(lock).w; addq.b #2,(routine).w; moveq #cue,d0: the
// cue most of them name), unpacked as above: the boss and the prison
// capsule.
std::vector<TilesInImage> findSonic1BossTiles(std::span<const uint8_t> rom);

// The first tiles of the art the level's start loads for `zone`: the
// standard cues (0 to 2) and the two its level header names (its first and
// fifth byte), each entry's first tile. Art loaded later whose first tile
// is one of these goes over art the level's own objects start with there,
// which keeps the level's video memory.
std::vector<int> sonic1LevelStartCueTiles(std::span<const uint8_t> rom, uint32_t zone);
