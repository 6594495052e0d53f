// Objects of the Sonic 3 zones of "sonic 3k" in their own code's forms (the
// public disassembly's instructions): each draws the mappings, art tile
// and frame the game gives it once it stands in the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/objects/object_art.h"
#include "data/objects/objects_never_drawn.h"
#include "data/setup/level_setup.h"
#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_sonic3k_zones.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kStageObjectsAt = 0x1CC000, kStageObjectsRoom = 0x1000;  // space the lock-on fixture leaves free

struct StageRom {
  Sonic3kRom r = buildSonic3kRom();
  Sonic3kStageObjects objects;
  StageRom() {
    EXPECT_TRUE(std::all_of(r.bytes.begin() + kStageObjectsAt, r.bytes.begin() + kStageObjectsAt + kStageObjectsRoom,
                            [](uint8_t b) { return b == 0; }));
    objects = placeSonic3kStageObjects(r.bytes, kStageObjectsAt, r.objectCode.mappings, r.objectCode.table);
    EXPECT_LT(objects.end, kStageObjectsAt + kStageObjectsRoom);
  }
};

}  // namespace

TEST(Sonic3kStageObjectsTest, EachDrawsThePictureItsCodeGivesItInItsZone) {
  const StageRom g;
  for (const Sonic3kStageFact& f : g.objects.facts) {
    SCOPED_TRACE(testing::Message() << "id " << std::hex << f.id << " subtype " << f.subtype << " zone " << f.zone);
    ObjectCodeLayout l;
    ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, uint32_t(f.zone), l));
    l.act = 0;
    const ObjectArt a = findObjectArt(g.r.bytes, l, f.id, f.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
  }
}

namespace {

class Sonic3kStagePictureTest : public ObjectEditorTest {
 protected:
  void open(const StageRom& g, int zone) {
    openObjectEditor(kGameSonic3k, g.r.bytes,
                     buildSaveState(Game::sonic3k, zone, 0, &g.r.artOf(zone), nullptr, g.r.layoutWidth,
                                    g.r.layoutHeight));
  }
};

}  // namespace

TEST_F(Sonic3kStagePictureTest, HoverFansThatOnlyLiftThePlayersKeepTheirMarkerAndThePlatformsDrawTheirFrame) {
  const StageRom g;
  open(g, 3);
  for (int subtype : {0x00, 0x05, 0x7F}) {
    SCOPED_TRACE(subtype);
    EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, 0x46, subtype));
    EXPECT_EQ(objectFrameOf(0x46, subtype), nullptr);
  }
  EXPECT_TRUE(objectSubtypesNeverDrawn(kGameSonic3k, true, 0x46));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x46));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, false, 0x46, 0x05));  // the Sonic & Knuckles zones' 46 is another object
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3, false, 0x46, 0x05));
  for (int subtype : {0x80, 0xA0}) {
    SCOPED_TRACE(subtype);
    const SpriteFrame* frame = objectFrameOf(0x46, subtype);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mappings, g.r.objectCode.mappings);
    EXPECT_EQ(frame->artTile, 0x4497);
    EXPECT_EQ(frame->number, subtype == 0x80 ? 0 : 2);
  }
  // Icecap's snowfall, a snow pile of subtype 18, never displays itself.
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, 0xB9, 0x18));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, 0xB9, 0x98));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0xB9, 0x10));
  EXPECT_EQ(objectFrameOf(0xB9, 0x18), nullptr);
  EXPECT_NE(objectFrameOf(0xB9, 0x10), nullptr);
  // The barber pole only turns the players round the pole the level's art draws.
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, 0x4D));
  EXPECT_EQ(objectArtOf(0x4D), nullptr);
}

TEST_F(Sonic3kStagePictureTest, TheBubblesBadnikInTheFirstFreeSlotIsDrawnFromTheTilesItLoadsForItsFrame) {
  const StageRom g;
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, 2, l));
  l.act = 0;
  const ObjectArt a = findObjectArt(g.r.bytes, l, 0x9B, 0);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.artTile, 0xA500);  // the first slot's, every slot free at the level's start
  EXPECT_EQ(a.dplcArt, g.objects.bubblesArt);
  EXPECT_EQ(a.dplcTable, g.objects.bubblesTable);
  open(g, 2);
  const SpriteFrame* frame = objectFrameOf(0x9B, 0);
  ASSERT_NE(frame, nullptr);
  levelObjects[0] = {100, 100, 0x9B, 0, 0, 0};
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(1);  // its art tile has the priority bit
  // Frame 0, 2 x 1 tiles from (-8, -4) on palette line 1: the badnik's own
  // tiles 0 and 1, not what video memory holds at its slot.
  EXPECT_EQ(pixel(93, 97), 16 + int(kBubblesArtPixel));
  EXPECT_EQ(pixel(104, 101), 16 + int(kBubblesArtPixel) + 1);
}
