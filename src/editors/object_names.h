#pragma once
// Names of the placed objects, by id and subtype, for the object editor's
// name line and kaveltool: "sonic 2"'s catalogue, and the other games'
// objects by their own words (object_names_games.cpp).
#include <cstdint>

#include "data/objects/objects_never_drawn.h"

// The name line the object editor draws under the hovered object.
constexpr int kObjectNameLineSize = 40;
extern char objectNameLine[kObjectNameLineSize];

// The catalogue's name of (id, subtype) in "sonic 2": a listed subtype's
// name, the id's fallback for any other subtype, "unknown" for an id that
// is not listed.
const char* sonic2ObjectName(int32_t id, int32_t subtype);

// The names of the other games' objects by the id an object list entry
// holds ("unknown" past their tables). "sonic 3k" has one table for the
// levels of Sonic 3 and one for those of Sonic & Knuckles.
const char* sonic1ObjectName(int32_t id);
const char* sonic3ObjectName(int32_t id);
const char* sonic3kObjectName(int32_t id, bool sonic3Levels);

// Whether the game never draws the object in a level
// (data/objects/objects_never_drawn.h) for the open level (GameType,
// currentZone): an entry of that id and subtype (-1: any subtype).
bool openLevelObjectNeverDrawn(int32_t id, int32_t subtype = -1);

// The name of an object of the open level's game (GameType, and
// currentZone for "sonic 3k"): "unknown" in "sonic cd" and with no game.
const char* objectNameOf(int32_t id, int32_t subtype);

// Writes objectNameOf(id, subtype) into objectNameLine.
void ObjectName(int32_t id, int32_t subtype);

void resetObjectNames();
