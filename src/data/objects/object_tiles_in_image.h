#pragma once
// Art that the game copies into video memory only once an object asks for
// it, after the level's start, so that the level's video memory at its
// start holds other tiles there: "sonic 1"'s giant ring, whose tiles its
// level animation code copies from the image, 14 a frame, once the ring
// asks for them (when Sonic holds 50 rings). An object whose art tile names
// the first tile of such art is drawn from the image for the tiles it
// covers.
#include <cstdint>
#include <span>

struct TilesInImage {
  uint32_t at = 0;    // the first tile's bytes in the image
  int firstTile = 0;  // the tile of video memory they go to
  int count = 0;      // how many (0: none found)
};

// The giant ring's art, found through the code that copies it:
//   subi.w #n,(flag).w; lea (art).l,a1; moveq #0,d0; move.w (flag).w,d0;
//   lea (a1,d0.w),a1; addi.w #vram,d0
// (the art's place and its place in video memory), with the count of bytes
// the ring's request gives (move.w #bytes,(flag).w); count 0 when either is
// not found or the art does not lie whole inside the image.
TilesInImage findSonic1GiantRingTiles(std::span<const uint8_t> rom);
