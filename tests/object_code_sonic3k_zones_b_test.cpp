// "sonic 3k"'s objects of flying battery, sandopolis, lava reef, hidden
// palace, sky sanctuary and death egg, as their code in the public
// disassembly shows them.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/objects/object_art.h"
#include "data/objects/objects_never_drawn.h"
#include "data/slots/slots.h"
#include "editors/object_names.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code_sonic3k.h"
#include "fixtures/object_code_sonic3k_lava_reef.h"

using namespace fixtures;

TEST(Sonic3kLaterZonesTest, ObjectsThatOnlyMoveThePlayersOrMakeOthersAreNeverDrawn) {
  // Teleporter, gravity tube, gravity swap, gravity hub, gravity room: no
  // mappings. Their neighbours in the list draw themselves.
  for (int id : {0x59, 0x5A, 0x5B, 0x5C, 0x5F}) EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  for (int id : {0x57, 0x58, 0x5D, 0x5E, 0x60}) EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  // The Sonic 3 zones' objects of those ids are others.
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x59));
  // Lava reef's lava fall only makes the falls, its corkscrew and wall ride
  // only carry the players; its sinking rock and spike balls are drawn.
  for (int id : {0x15, 0x16, 0x1F}) EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  for (int id : {0x17, 0x22}) EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  // The Sonic 3 zones' 15 and 16 are launch base's launcher and flame thrower.
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x16));
}

TEST(Sonic3kLaterZonesTest, FlyingBatterysCagesPoleAndHangingBarsAreNeverDrawn) {
  // Flying battery uses the Sonic 3 zones' table of the lock-on: the wire
  // cage, the cage the players twist round and the spinning pole set no
  // mappings; the platform and chain link beside them draw themselves.
  for (int id : {0x6F, 0x70, 0x7B}) EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, id)) << id;
  for (int id : {0x71, 0x7A, 0x7C}) EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, id)) << id;
  EXPECT_STREQ(sonic3kObjectName(0x6F, true), "fbz- wire cage");
  EXPECT_STREQ(sonic3kObjectName(0x7B, true), "fbz- spinning pole");
  // The chain link of a negative subtype is the bar the players hang from.
  EXPECT_TRUE(objectSubtypesNeverDrawn(kGameSonic3k, true, 0x72));
  for (const auto& [subtype, never] : {std::pair{0x80, true}, std::pair{0xC8, true}, std::pair{0x14, false}})
    EXPECT_EQ(objectNeverDrawn(kGameSonic3k, true, 0x72, subtype), never) << subtype;
  // "sonic 3" alone's table has rings at 72 and its snow piles at c2, not b9.
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3, false, 0x72, 0x80));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3, false, 0xB9, 0x18));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3, false, 0xC2, 0x98));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3, false, 0xC2, 0x10));
  EXPECT_FALSE(objectSubtypesNeverDrawn(kGameSonic3, false, 0xB9));
}

TEST(Sonic3kLaterZonesTest, ANewObjectsFieldsAreZeroSoASwingingSpikeBallStartsBehind) {
  Sonic3kRom r = buildSonic3kRom();
  constexpr uint32_t kAt = 0x1CA000;  // space the lock-on fixture leaves free
  constexpr int kSpikeBall = 0x22;
  ASSERT_TRUE(std::all_of(r.bytes.begin() + kAt, r.bytes.begin() + kAt + 0x40, [](uint8_t b) { return b == 0; }));
  ASSERT_LT(placeSonic3kSpikeBall(r.bytes, kAt, r.objectCode.mappings, r.objectCode.table, kSpikeBall), kAt + 0x40);
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.act = 0;
  for (const auto& [subtype, art] : {std::pair{0, 0xA300}, std::pair{1, 0x2300}, std::pair{0x40, 0x2300}}) {
    SCOPED_TRACE(subtype);
    const ObjectArt a = findObjectArt(r.bytes, l, kSpikeBall, subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.artTile, art);
  }
  // Not knowing the object's other fields, the swinging ones' ways part on
  // its angle, in front and behind: the ball is drawn all the same, with
  // the priority of one of them.
  l.freshFieldsZero = false;
  const ObjectArt unknown = findObjectArt(r.bytes, l, kSpikeBall, 1);
  ASSERT_TRUE(unknown.found);
  EXPECT_EQ(unknown.artTile & 0x7FFF, 0x2300);
}

TEST(Sonic3kLaterZonesTest, AButtonBesideASolidTestShowsUnpressedAsNoPlayerTouchesANewObject) {
  Sonic3kRom r = buildSonic3kRom();
  constexpr uint32_t kAt = 0x1CA000;  // space the lock-on fixture leaves free
  constexpr int kButton = 0x1C;
  constexpr int kLavaReef = 9;
  ASSERT_TRUE(std::all_of(r.bytes.begin() + kAt, r.bytes.begin() + kAt + 0x200, [](uint8_t b) { return b == 0; }));
  constexpr uint32_t kSonicKnucklesTable = 0x952A2;  // where the lock-on fixture keeps it
  const Sonic3kSolidObjects s = placeSonic3kSolidObjects(r.bytes, kAt, r.objectCode.mappings, kSonicKnucklesTable, kButton);
  ASSERT_LT(s.end, kAt + 0x200);
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, kLavaReef, l));
  // Whatever the trigger it names and whether it keeps it, the button has
  // never been drawn in its first frame: the solid test finds it off the
  // screen and no player pushing it.
  for (int act : {0, 1}) {
    l.act = act;
    for (int subtype : {0x00, 0x10, 0x43, 0x5F}) {
      SCOPED_TRACE(testing::Message() << "act " << act << " subtype " << subtype);
      const ObjectArt a = findObjectArt(r.bytes, l, kButton, subtype);
      ASSERT_TRUE(a.found);
      EXPECT_EQ(a.mappings, r.objectCode.mappings);
      EXPECT_EQ(a.artTile, Sonic3kSolidObjects::kButtonArt[act]);
      EXPECT_EQ(int(a.frame), 0);
    }
  }
}

TEST(Sonic3kLaterZonesTest, AnOrbitingSpikeBallInFrontOrBehindByItsPhaseIsDrawnAsItself) {
  // Its ways agree on all but the art tile's priority, which its place on
  // its orbit (the level's frame counter) decides: the ball is drawn.
  Sonic3kRom r = buildSonic3kRom();
  constexpr uint32_t kAt = 0x1CA000, kSonicKnucklesTable = 0x952A2;
  constexpr int kBall = 0x2B, kLavaReef = 9;
  ASSERT_TRUE(std::all_of(r.bytes.begin() + kAt, r.bytes.begin() + kAt + 0x100, [](uint8_t b) { return b == 0; }));
  ASSERT_LT(placeSonic3kOrbitingSpikeBall(r.bytes, kAt, r.objectCode.mappings, kSonicKnucklesTable, kBall), kAt + 0x100);
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, kLavaReef, l));
  l.act = 1;
  for (const auto& [subtype, frame] : {std::pair{0x00, 0}, std::pair{0x40, 0}, std::pair{0x01, 1}, std::pair{0xC1, 1}}) {
    SCOPED_TRACE(subtype);
    // It keeps its place to orbit round: walked at the entry's.
    const ObjectArt a = findObjectArt(r.bytes, l, kBall, subtype, 0, 0x0400, 0x0200);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, r.objectCode.mappings);
    EXPECT_EQ(a.artTile & 0x7FFF, kOrbitingSpikeBallArt);
    EXPECT_EQ(int(a.frame), frame);
  }
}
