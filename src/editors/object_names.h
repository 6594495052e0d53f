#pragma once
// Names of the placed objects of "sonic 2", by id and subtype, for the
// object editor's name line.
#include <cstdint>

// The name line the object editor draws under the hovered object.
constexpr int kObjectNameLineSize = 40;
extern char objectNameLine[kObjectNameLineSize];

// The catalogue's name of (id, subtype) in "sonic 2": a listed subtype's
// name, the id's fallback for any other subtype, "unknown" for an id that
// is not listed.
const char* sonic2ObjectName(int32_t id, int32_t subtype);

// Writes the object's name into objectNameLine: the catalogue's name in
// "sonic 2", "unknown" in "sonic cd" and with no game set. The other games
// have no names, and the line is left as it was.
void ObjectName(int32_t id, int32_t subtype);

void resetObjectNames();
