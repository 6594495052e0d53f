// Objects whose picture their own position chooses (a test of x_pos or
// y_pos in their first frame, which the object loader fills from the
// entry): each entry is walked at its place.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code_sonic3k.h"
#include "render/map_view.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kCodeAt = 0x1CA000;  // space the lock-on fixture leaves free
constexpr int kTeleporter = 0x79, kZone = 1;

struct TeleporterRom {
  Sonic3kRom r = buildSonic3kRom();
  TeleporterRom() {
    EXPECT_TRUE(std::all_of(r.bytes.begin() + kCodeAt, r.bytes.begin() + kCodeAt + 0x40,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_LT(placeSonic3kTeleporter(r.bytes, kCodeAt, r.objectCode.mappings, r.objectCode.table, kTeleporter),
              kCodeAt + 0x40);
  }
};

}  // namespace

TEST(ObjectPlaceTest, AnObjectThatTestsItsOwnPositionIsWalkedAtEachEntrysPlace) {
  const TeleporterRom g;
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, kZone, l));
  l.act = 0;
  // Not knowing the place, its ways end with two art tiles.
  const ObjectArt unplaced = findObjectArt(g.r.bytes, l, kTeleporter, 0);
  EXPECT_FALSE(unplaced.found);
  EXPECT_TRUE(unplaced.byPlace);
  struct Case {
    int32_t x, y;
    uint16_t art;
  };
  for (const Case& c : {Case{0x0100, 0x0200, 0x0300}, Case{0x1B00, 0x0600, 0x8300}, Case{0x1B00, 0x0700, 0x0300},
                        Case{0x1A00, 0x067F, 0x8300}, Case{0x19FF, 0x0100, 0x0300}}) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    const ObjectArt a = findObjectArt(g.r.bytes, l, kTeleporter, 0, 0, c.x, c.y);
    ASSERT_TRUE(a.found);
    EXPECT_FALSE(a.byPlace);
    EXPECT_EQ(a.mappings, g.r.objectCode.mappings);
    EXPECT_EQ(a.artTile, c.art);
  }
  // An object that never reads its position is not walked by place.
  EXPECT_FALSE(findObjectArt(g.r.bytes, l, 0x05, 0).byPlace);
}

TEST_F(ProgramTest, TheLevelDrawsAnObjectWhosePositionChoosesItsPictureAsEachEntryPlacesIt) {
  const TeleporterRom g;
  createFileSlots();
  romSlot = allocateSlot();
  ASSERT_TRUE(fillSlot(romSlot, g.r.bytes));
  stateSlot = allocateSlot();
  ASSERT_TRUE(fillSlot(stateSlot, buildSaveState(Game::sonic3k, kZone, 0, &g.r.artOf(kZone), nullptr,
                                                 g.r.layoutWidth, g.r.layoutHeight)));
  GameType = kGameSonic3k;
  ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
  ASSERT_NE(objectArtOf(kTeleporter), nullptr);
  const SpriteFrame* behind = objectFrameOf(kTeleporter, 0, 0, 0x0100, entryYOf(0x6200));
  const SpriteFrame* front = objectFrameOf(kTeleporter, 0, 0, 0x1B00, entryYOf(0x0600));
  ASSERT_NE(behind, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(behind->artTile, 0x0300);
  EXPECT_EQ(front->artTile, 0x8300);
  // The same place gives the same frame; no place, no picture.
  EXPECT_EQ(objectFrameOf(kTeleporter, 0, 0, 0x1B00, 0x0600), front);
  EXPECT_EQ(objectFrameOf(kTeleporter, 0), nullptr);
}
