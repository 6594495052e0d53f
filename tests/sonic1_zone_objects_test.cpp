// "sonic 1" zones' objects in their own code's forms: the frame each shows
// once it stands in the level, from the fields a new object starts with
// (all 0 but the entry's) and, where the game draws nothing until the
// player comes near, the frames it shows when it does.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code_sonic1.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kObjectsAt = 0x3A000, kObjectsSpace = 0x1800;
using Z = Sonic1ZoneObjectFixture;
// subi.w #14*32,(v_gfxbigring).w: the loader's first instruction.
constexpr uint8_t kLoaderStart[] = {0x04, 0x78, 0x01, 0xC0, 0xF7, 0xBE};

struct ZoneRom {
  Sonic1Rom base = buildSonic1Rom();
  Z objects;
  ZoneRom() {
    EXPECT_TRUE(std::all_of(base.bytes.begin() + kObjectsAt, base.bytes.begin() + kObjectsAt + kObjectsSpace,
                            [](uint8_t b) { return b == 0; }));
    objects = placeSonic1ZoneObjects(base.bytes, kObjectsAt, base.objectCode.table);
    EXPECT_LT(objects.end, kObjectsAt + kObjectsSpace);
  }
};

ObjectCodeLayout starLight() {
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic1Usa, 3, l));
  l.act = 0;
  return l;
}

}  // namespace

TEST(Sonic1ZoneObjectsTest, FansShowTheFrameTheirFirstFrameSetsBySubtype) {
  const ZoneRom r;
  const ObjectCodeLayout l = starLight();
  EXPECT_TRUE(findObjectArt(r.base.bytes, l, Z::kFan).bySubtype);
  // Timed fans start switched off on frame 0; fans always on have turned
  // to the next frame of their own run (0-2, or 2-4 where bit 0 is set).
  const struct {
    int subtype, frame;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {0x10, 0}, {0x12, 1}};
  for (const auto& c : cases) {
    for (int flips = 0; flips < 2; ++flips) {
      SCOPED_TRACE(testing::Message() << "subtype " << c.subtype << " flips " << flips);
      const ObjectArt a = findObjectArt(r.base.bytes, l, Z::kFan, c.subtype, flips);
      ASSERT_TRUE(a.found);
      EXPECT_EQ(a.mappings, r.objects.fanMappings);
      EXPECT_EQ(a.artTile, Z::kFanArt);
      EXPECT_EQ(a.frame, c.frame);
    }
  }
}

TEST(Sonic1ZoneObjectsTest, NewtronsShowHowTheyAppearNotTheirBlankFrame) {
  const ZoneRom r;
  const ObjectCodeLayout l = starLight();
  EXPECT_TRUE(findObjectArt(r.base.bytes, l, Z::kNewtron).bySubtype);
  // Far from Sonic a newtron shows its blank frame; near him, subtype 0
  // drops (its script comes to rest on frame 5), any other fires from
  // palette line 1 (frame 1 the most of its script).
  const struct {
    int subtype;
    uint16_t art;
    int frame;
  } cases[] = {{0, Z::kNewtronArt, 5}, {1, Z::kFiringNewtronArt, 1}, {0x80, Z::kFiringNewtronArt, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    const ObjectArt a = findObjectArt(r.base.bytes, l, Z::kNewtron, c.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, r.objects.newtronMappings);
    EXPECT_EQ(a.artTile, c.art);
    EXPECT_EQ(a.frame, c.frame);
    EXPECT_FALSE(a.byFlips);
  }
}

namespace {

class Sonic1ZoneObjectPictureTest : public ProgramTest {
 protected:
  void open(const Bytes& rom, int zone) {
    createFileSlots();
    romSlot = allocateSlot();
    ASSERT_TRUE(fillSlot(romSlot, rom));
    stateSlot = allocateSlot();
    ASSERT_TRUE(fillSlot(stateSlot, buildSaveState(Game::sonic1, zone, 0, &base.levelArt[zone])));
    GameType = kGameSonic1Usa;
    ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
  }
  const Sonic1Rom& base = rom.base;
  ZoneRom rom;
};

}  // namespace

TEST_F(Sonic1ZoneObjectPictureTest, TheLevelDrawsEachPlacedSubtypesFrame) {
  open(rom.base.bytes, 3);
  const SpriteFrame* fan = objectFrameOf(Z::kFan, 3);
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->number, 3);
  EXPECT_FALSE(fan->pieces.empty());
  const SpriteFrame* newtron = objectFrameOf(0x80 | Z::kNewtron, 1);
  ASSERT_NE(newtron, nullptr);
  EXPECT_EQ(newtron->number, 1);
  EXPECT_EQ(newtron->artTile, Z::kFiringNewtronArt);
}

TEST_F(Sonic1ZoneObjectPictureTest, AGiantRingIsDrawnFromTheArtItsLoaderCopiesNotTheLevelStartsVideoMemory) {
  const TilesInImage found = findSonic1GiantRingTiles(rom.base.bytes);
  EXPECT_EQ(found.firstTile, Z::kGiantRingFirstTile);
  ASSERT_EQ(found.count, Z::kGiantRingTiles);
  const auto art = rom.base.bytes.begin() + rom.objects.giantRingArt;
  EXPECT_TRUE(std::equal(found.bytes.begin(), found.bytes.end(), art, art + 32 * Z::kGiantRingTiles));
  open(rom.base.bytes, 0);
  createFrameBuffer();
  EditorMode = kModeObjectEditor;
  ScrollPosition = {0, 0};
  ringCount = 0;
  levelObjects[0] = {100, 100, Z::kGiantRing, 0, 0, 0};
  objectCount = 1;
  const SpriteFrame* f = objectFrameOf(Z::kGiantRing, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->artTile, Z::kGiantRingArt);
  // Frame 0: one 2 x 2 piece of tiles 0-3 at (-8, -8), palette line 1;
  // tiles run column by column.
  clearFrame(0);
  DrawObjectSprites(0);
  const auto pixel = [](int x, int y) { return int(FrameBuffer[kScreenWidth * y + x]); };
  EXPECT_EQ(pixel(92, 92), 16 + Z::giantRingPixel(0));
  EXPECT_EQ(pixel(92, 100), 16 + Z::giantRingPixel(1));
  EXPECT_EQ(pixel(107, 107), 16 + Z::giantRingPixel(3));
  // The crabmeat, whose art the giant ring's goes over later, keeps the
  // level's video memory there.
  levelObjects[0] = {100, 100, Z::kCrabmeat, 0, 0, 0};
  clearFrame(0);
  DrawObjectSprites(0);
  const Bytes state = buildSaveState(Game::sonic1, 0, 0, &base.levelArt[0]);
  EXPECT_EQ(pixel(92, 92), state[state_image::kVideoRam + 32 * 0x400] >> 4);  // tile 0x400's pixel (0, 0)
  // In a zone whose own art leaves those tiles free the boss's art goes
  // there too; the ring is still drawn from its own.
  open(rom.base.bytes, 1);
  levelObjects[0] = {100, 100, Z::kGiantRing, 0, 0, 0};
  objectCount = 1;
  ringCount = 0;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(92, 92), 16 + Z::giantRingPixel(0));
  // An image whose loader is missing draws the level's video memory there.
  Bytes withoutLoader = rom.base.bytes;
  const auto loader = std::search(withoutLoader.begin(), withoutLoader.end(), std::begin(kLoaderStart),
                                  std::end(kLoaderStart));
  ASSERT_NE(loader, withoutLoader.end());
  *loader = 0x4E;  // no longer subi.w
  EXPECT_EQ(findSonic1GiantRingTiles(withoutLoader).count, 0);
  open(withoutLoader, 0);
  levelObjects[0] = {100, 100, Z::kGiantRing, 0, 0, 0};
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_NE(pixel(92, 92), 16 + Z::giantRingPixel(0));
}

TEST_F(Sonic1ZoneObjectPictureTest, ASignpostIsDrawnFromTheCueItsLoaderAddsAtTheActsEnd) {
  const std::vector<TilesInImage> found = findSonic1SignpostTiles(rom.base.bytes);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].firstTile, Z::kSignpostFirstTile);
  EXPECT_EQ(found[0].bytes, rom.objects.signpostTiles);
  EXPECT_EQ(found[1].firstTile, Z::kBonusFirstTile);
  EXPECT_EQ(found[1].bytes, rom.objects.bonusTiles);
  open(rom.base.bytes, 0);
  createFrameBuffer();
  EditorMode = kModeObjectEditor;
  ScrollPosition = {0, 0};
  ringCount = 0;
  levelObjects[0] = {100, 100, Z::kSignpost, 0, 0, 0};
  objectCount = 1;
  const auto pixel = [](int x, int y) { return int(FrameBuffer[kScreenWidth * y + x]); };
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(92, 92), Z::laterPixel(0));  // palette line 0
  EXPECT_EQ(pixel(100, 100), Z::laterPixel(3));
  // A damaged stream in the list: none of it is taken.
  Bytes damaged = rom.base.bytes;
  put32(damaged, rom.objects.signpostCueEntry, 0x70000);  // zeros: a stream of no tiles
  EXPECT_TRUE(findSonic1SignpostTiles(damaged).empty());
}

TEST_F(Sonic1ZoneObjectPictureTest, APrisonCapsuleIsDrawnFromTheBossCueButNotArtOverTheLevelsOwn) {
  const std::vector<TilesInImage> boss = findSonic1BossTiles(rom.base.bytes);
  ASSERT_EQ(boss.size(), 2u);
  EXPECT_EQ(boss[1].firstTile, Z::kPrisonFirstTile);
  EXPECT_EQ(boss[1].bytes, rom.objects.prisonTiles);
  // Green hill's own cue (its level header's) starts at the boss art's tile.
  const std::vector<int> start = sonic1LevelStartCueTiles(rom.base.bytes, 0);
  EXPECT_NE(std::find(start.begin(), start.end(), boss[0].firstTile), start.end());
  EXPECT_EQ(std::find(start.begin(), start.end(), Z::kPrisonFirstTile), start.end());
  open(rom.base.bytes, 0);
  createFrameBuffer();
  EditorMode = kModeObjectEditor;
  ScrollPosition = {0, 0};
  ringCount = 0;
  const auto pixel = [](int x, int y) { return int(FrameBuffer[kScreenWidth * y + x]); };
  for (int subtype : {0, 1}) {  // the capsule and its button, frames 0 and 1
    const SpriteFrame* f = objectFrameOf(Z::kPrison, subtype);
    ASSERT_NE(f, nullptr) << subtype;
    EXPECT_EQ(f->number, subtype);
  }
  levelObjects[0] = {100, 100, Z::kPrison, 0, 0, 0};
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(92, 92), Z::laterPixel(7));
  EXPECT_EQ(pixel(92, 100), Z::laterPixel(8));
}
