// "sonic 3k" objects that read the level's triggers: the level's load
// clears them, so each shows the look it has before its trigger is set.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/objects/object_art.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_sonic3k_triggers.h"
#include "fixtures/object_code_sonic3k_zones.h"

using namespace fixtures;

namespace {

constexpr uint32_t kTriggerObjectsAt = 0x1CE000, kTriggerObjectsRoom = 0x400;  // space the lock-on fixture leaves free

struct TriggerRom {
  Sonic3kRom r = buildSonic3kRom();
  Sonic3kTriggerObjects objects;
  TriggerRom() {
    EXPECT_TRUE(std::all_of(r.bytes.begin() + kTriggerObjectsAt,
                            r.bytes.begin() + kTriggerObjectsAt + kTriggerObjectsRoom, [](uint8_t b) { return b == 0; }));
    objects = placeSonic3kTriggerObjects(r.bytes, kTriggerObjectsAt, r.objectCode.mappings, r.objectCode.table);
    EXPECT_LT(objects.end, kTriggerObjectsAt + kTriggerObjectsRoom);
  }
};

}  // namespace

TEST(Sonic3kTriggerObjectsTest, MarbleGardensHeadTriggerStandsUnhitWhateverTriggerItsSubtypeNames) {
  const TriggerRom g;
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, 2, l));
  l.act = 0;
  for (int subtype : {0x00, 0x03, 0x0F, 0x15}) {
    SCOPED_TRACE(subtype);
    // Walked at a place: the place of the base beside it is its own.
    const ObjectArt a = findObjectArt(g.r.bytes, l, Sonic3kTriggerObjects::kHeadTrigger, subtype, 0, 0x200, 0x180);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, g.r.objectCode.mappings);
    EXPECT_EQ(a.artTile, Sonic3kTriggerObjects::kHeadTriggerArt);
    EXPECT_EQ(a.frame, Sonic3kTriggerObjects::kHeadTriggerFrame);
  }
}

// Marble garden's trigger platform already let down (its trigger set) would
// move down by its height at once; at the level's start it stands at its
// entry's place.
TEST(Sonic3kTriggerObjectsTest, MarbleGardensTriggerPlatformStandsWhereItsEntryPutsIt) {
  Sonic3kRom r = buildSonic3kRom();
  constexpr uint32_t kAt = 0x1CC000;  // space the lock-on fixture leaves free
  const Sonic3kStageObjects objects = placeSonic3kStageObjects(r.bytes, kAt, r.objectCode.mappings, r.objectCode.table);
  ASSERT_LT(objects.end, kAt + 0x1000u);
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, 2, l));
  l.act = 0;
  for (int subtype : {0x11, 0x23}) {
    SCOPED_TRACE(subtype);
    const ObjectArt a = findObjectArt(r.bytes, l, 0x57, subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.dx, 0);
    EXPECT_EQ(a.dy, 0);
  }
}
