#pragma once
// Objects whose game draws more than their own frame at their place once
// they stand in the level: the child objects their first routine makes and
// places beside them (a swinging platform's chain, a spiked block's spike,
// a bridge's logs), each a sprite of its own, placed as the game's first
// frame places them, with the mappings and art tile the object's own code
// gives it (or, for a child whose art tile is an immediate of the code, that
// immediate).
#include <cstdint>
#include <vector>

struct LevelObject;
struct SpriteFrame;

struct PlacedSprite {
  const SpriteFrame* frame;
  int32_t x, y;    // level position
  unsigned flip;   // bit 0 across, bit 1 upside down
};

// The sprites of the open level's entry `e`, back to front, when its game
// draws it with children of its own; `shown` is the entry's frame
// (objectFrameOf's). False, with `out` untouched, for an object drawn as
// `shown` alone at the place its code moves it to.
bool childSpritesOf(const LevelObject& e, const SpriteFrame& shown, std::vector<PlacedSprite>& out);
