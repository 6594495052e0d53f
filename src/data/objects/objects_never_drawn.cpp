#include "data/objects/objects_never_drawn.h"

#include <cstddef>

#include "data/slots/slots.h"

namespace {

// The objects the game never draws in a level: markers of paths, triggers,
// sounds and invisible walls. Their markers stay in the editor.
constexpr int kSonic1Invisible[] = {0x03, 0x13, 0x49, 0x4C, 0x54, 0x68, 0x71, 0x72, 0x7D};
// "sonic 2": also the oil's surface (07), the spin tubes (1E), the rising
// lava of the earthquake (30), the conveyor belts (72), wing fortress'
// spawner of rising and sinking platforms (BD), which only makes them, and
// its invisible handles (D9), whose code never sets mappings, and the leaf
// spawner (2C), the lava marker (31) and metropolis' spring walls (66),
// whose code sets mappings but never displays them, and metropolis' spin
// tubes (67), which show their flash only while a player is inside.
constexpr int kSonic2Invisible[] = {0x03, 0x06, 0x07, 0x1E, 0x2C, 0x30, 0x31, 0x66,
                                    0x67, 0x72, 0x74, 0x84, 0x8B, 0xBD, 0xD9};
// In the Sonic 3 zones also the falling logs' spawner of angel island (2d),
// which only makes the logs, hydrocity's conveyor belt (3e), which only
// carries the players along the belt the level's art draws, and carnival
// night's barber pole (4d), which only turns the players round the pole
// the level's art draws (its code sets no mappings). Launch base's 22 and
// 23 (the alarm, which only sends flybots at the players once touched, and
// a zone that makes the players fall) and carnival night's 48, 49, 4b, 4c,
// 4e, 4f and 50 (the giant wheel, the triangle bumpers, the sinking mud,
// the spiral tube, the wire cage and the twisting loop, whose code lies
// between the cylinder's and marble garden's objects beside the bumper's
// and the barber pole's) set no mappings either and only move the players:
// their routines end in the range test, never in a display. So do flying
// battery's wire cage (6f), its stationary cage the players twist round
// (70) and its spinning pole (7b), whose code lies among that zone's
// objects.
constexpr int kSonic3Invisible[] = {0x02, 0x22, 0x23, 0x24, 0x28, 0x2D, 0x3E, 0x48, 0x49, 0x4B,
                                    0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x6A, 0x6B, 0x6F, 0x70, 0x7B};
// "sonic 3" alone: those, and the ids whose routine deletes the object at once.
constexpr int kSonic3AloneInvisible[] = {0x02, 0x22, 0x23, 0x24, 0x28, 0x2D, 0x3E, 0x48, 0x49, 0x4B,
                                         0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x6A, 0x6B, 0x84, 0x90, 0x91,
                                         0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98};
// In the Sonic & Knuckles zones also lava reef's lava fall (1f), which only
// makes the falls of lava, lava reef's corkscrew (15) and wall ride (16)
// and death egg's teleporter (59), gravity tube (5a), gravity swap (5b),
// gravity hub (5c) and gravity room (5f), which only move the players
// (their code sets no mappings).
constexpr int kSonicKnucklesInvisible[] = {0x02, 0x14, 0x15, 0x16, 0x1F, 0x24, 0x26, 0x27, 0x28, 0x3A, 0x3B, 0x59,
                                           0x5A, 0x5B, 0x5C, 0x5F, 0x6A, 0x6B, 0x6D, 0x6E, 0x8B, 0x9E, 0xB1, 0xB3,
                                           0xB5};

// Ids the game draws for some subtypes and not others: an entry of that id
// whose subtype lies in the range draws nothing. "sonic 1"'s star light
// elevators (59) of subtype 80 and up only make elevators of subtype 0E
// from time to time: their first routine leaves the object's own routine by
// its caller's return address, past the display call, and the maker's
// routine returns the same way.
struct SubtypeRange {
  int id, first, last;
};
constexpr SubtypeRange kSonic1InvisibleSubtypes[] = {{0x59, 0x80, 0xFF}};
// The lock-on's Sonic 3 zones: carnival night's hover fans (46) of subtype
// 0 to 7F only lift the players over the fans the level's art draws (their
// routine ends with the range test and never displays them); those of
// subtype 80 and up are the fan platforms, drawn. Icecap's snow piles (b9)
// of subtype 18 (98 with bit 7, which the code clears) are the snowfall,
// which follows the camera and makes flakes without ever displaying
// itself. Flying battery's chain links (72) of subtype 80 and up are the
// bars the players hang from and move along, whose code sets no mappings;
// those below are the chains let down, drawn.
constexpr SubtypeRange kSonic3InvisibleSubtypes[] = {
    {0x46, 0x00, 0x7F}, {0x72, 0x80, 0xFF}, {0xB9, 0x18, 0x18}, {0xB9, 0x98, 0x98}};
// "sonic 3" alone, whose table has the hover fans at the same id and the
// snow piles at c2 (its b9 is icecap's platform that follows a path, and
// its 72 a ring).
constexpr SubtypeRange kSonic3AloneInvisibleSubtypes[] = {{0x46, 0x00, 0x7F}, {0xC2, 0x18, 0x18}, {0xC2, 0x98, 0x98}};

template <size_t N>
bool inRange(const SubtypeRange (&ranges)[N], int id, int subtype) {
  for (const SubtypeRange& r : ranges)
    if (r.id == id && subtype >= r.first && subtype <= r.last) return true;
  return false;
}

template <size_t N>
bool listed(const int (&ids)[N], int id) {
  for (int listedId : ids)
    if (listedId == id) return true;
  return false;
}

}  // namespace

bool objectNeverDrawn(uint32_t gameType, bool sonic3Levels, int32_t id, int32_t subtype) {
  switch (gameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa:
      return listed(kSonic1Invisible, int(id & 0x7F)) ||
             (subtype >= 0 && inRange(kSonic1InvisibleSubtypes, int(id & 0x7F), int(subtype & 0xFF)));
    case kGameSonic2: return listed(kSonic2Invisible, int(id & 0xFF));
    case kGameSonic3:
      return listed(kSonic3AloneInvisible, int(id & 0xFF)) ||
             (subtype >= 0 && inRange(kSonic3AloneInvisibleSubtypes, int(id & 0xFF), int(subtype & 0xFF)));
    case kGameSonic3k:
      if (!sonic3Levels) return listed(kSonicKnucklesInvisible, int(id & 0xFF));
      return listed(kSonic3Invisible, int(id & 0xFF)) ||
             (subtype >= 0 && inRange(kSonic3InvisibleSubtypes, int(id & 0xFF), int(subtype & 0xFF)));
    default: return false;
  }
}

namespace {

template <size_t N>
bool rangeListed(const SubtypeRange (&ranges)[N], int id) {
  for (const SubtypeRange& r : ranges)
    if (r.id == id) return true;
  return false;
}

}  // namespace

bool objectSubtypesNeverDrawn(uint32_t gameType, bool sonic3Levels, int32_t id) {
  if (objectNeverDrawn(gameType, sonic3Levels, id)) return false;
  switch (gameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: return rangeListed(kSonic1InvisibleSubtypes, int(id & 0x7F));
    case kGameSonic3: return rangeListed(kSonic3AloneInvisibleSubtypes, int(id & 0xFF));
    case kGameSonic3k: return sonic3Levels && rangeListed(kSonic3InvisibleSubtypes, int(id & 0xFF));
    default: return false;
  }
}
