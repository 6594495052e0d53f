#pragma once
// The objects a game never draws in a level (path markers, triggers,
// sounds, invisible walls, and objects whose code sets a picture it never
// displays): they keep their marker, the editor draws no picture for them
// and kaveltool objects says "invisible".
#include <cstdint>

// By the id an object list entry holds and its subtype, for the ids the
// game draws for some subtypes only (-1: true only for an id never drawn
// whatever its subtype); "sonic 3k" has one list for the levels of Sonic 3
// and one for those of Sonic & Knuckles.
bool objectNeverDrawn(uint32_t gameType, bool sonic3Levels, int32_t id, int32_t subtype = -1);
// Whether the game leaves some of the id's subtypes undrawn (and draws
// others).
bool objectSubtypesNeverDrawn(uint32_t gameType, bool sonic3Levels, int32_t id);
