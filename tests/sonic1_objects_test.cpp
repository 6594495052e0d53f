// "sonic 1" objects whose set-up the object code walk follows as the
// game's own code runs it: bits set in a field's byte, a subtype the
// object writes over before reading it, an entry that makes itself another
// subtype of its own, a value pushed on the stack and popped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/files.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kFormsAt = 0x38C00;

struct FormsRom {
  Sonic1Rom base;
  Sonic1FormFixture forms;
};

FormsRom withSonic1Forms(int zone) {
  FormsRom r{buildSonic1Rom(), {}};
  for (uint32_t k = kFormsAt; k < kFormsAt + 0x400; ++k) EXPECT_EQ(r.base.bytes[k], 0) << "space taken";
  r.forms = placeSonic1Forms(r.base.bytes, kFormsAt, r.base.objectCode.mappings, r.base.objectCode.table, zone);
  EXPECT_LT(r.forms.forms.end, kFormsAt + 0x400);
  return r;
}

ObjectCodeLayout layoutIn(int zone) {
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic1Usa, uint32_t(zone), l));
  l.act = 0;
  return l;
}

}  // namespace

TEST(Sonic1ObjectCodeTest, SpringsWaterfallsPlatformsConveyorsAndSwingsGiveThePictureTheirSubtypeSelects) {
  for (int zone : {0, 3}) {
    SCOPED_TRACE(zone);
    const FormsRom r = withSonic1Forms(zone);
    const ObjectCodeLayout l = layoutIn(zone);
    for (const SubtypeFact& f : r.forms.forms.facts) {
      SCOPED_TRACE(testing::Message() << "id " << f.id << " subtype " << f.subtype);
      const ObjectArt a = findObjectArt(r.base.bytes, l, f.id, f.subtype);
      ASSERT_TRUE(a.found);
      EXPECT_EQ(a.mappings, f.mappings);
      EXPECT_EQ(a.artTile, f.artTile);
      EXPECT_EQ(a.frame, f.frame);
    }
    // The spring and the waterfall read their subtype everywhere; star
    // light's platforms do not, as the zone's code writes it first.
    EXPECT_TRUE(findObjectArt(r.base.bytes, l, Sonic1FormFixture::kSpring).bySubtype);
    EXPECT_TRUE(findObjectArt(r.base.bytes, l, Sonic1FormFixture::kWaterfall).bySubtype);
    EXPECT_TRUE(findObjectArt(r.base.bytes, l, Sonic1FormFixture::kConveyor).bySubtype);
    EXPECT_TRUE(findObjectArt(r.base.bytes, l, Sonic1FormFixture::kSwing).bySubtype);
    // The seesaw's frame is its entry's flips': each flip walked on its own.
    EXPECT_TRUE(findObjectArt(r.base.bytes, l, Sonic1FormFixture::kSeesaw, 1).byFlips);
    for (int flips = 0; flips < 4; ++flips) {
      const ObjectArt seesaw = findObjectArt(r.base.bytes, l, Sonic1FormFixture::kSeesaw, 1, flips);
      EXPECT_FALSE(seesaw.byFlips);
      ASSERT_TRUE(seesaw.found);
      EXPECT_EQ(seesaw.frame, flips & 1 ? 2 : 0) << flips;
      EXPECT_EQ(seesaw.artTile, 0x4200);
    }
    const ObjectArt platform = findObjectArt(r.base.bytes, l, Sonic1FormFixture::kPlatform);
    EXPECT_EQ(platform.bySubtype, zone != 3);
    EXPECT_EQ(platform.found, zone == 3);
  }
}

namespace {

class Sonic1ObjectPictureTest : public ObjectEditorTest {
 protected:
  void open(const FormsRom& r, int zone) {
    openObjectEditor(kGameSonic1Usa, r.base.bytes, buildSaveState(Game::sonic1, zone, 0, &r.base.levelArt[zone]));
  }
  void show(int32_t id, int32_t subtype) {
    levelObjects[0] = {100, 100, id, subtype, 0, 0};
    objectCount = 1;
  }
  // The colour at (92, 92), the top-left pixel of frame 0's 2 x 2 piece at
  // (-8, -8) (object tile 0's pixel (0, 0), colour 1 of its line), after
  // drawing one priority's pieces.
  static int topLeft(int plane) {
    clearFrame(0);
    DrawObjectSprites(plane);
    return FrameBuffer[kScreenWidth * 92 + 92];
  }
};

}  // namespace

TEST_F(Sonic1ObjectPictureTest, YellowSpringsTakeTheNextLineAndWaterfallsOfBitSevenComeInFront) {
  const FormsRom r = withSonic1Forms(0);
  open(r, 0);
  show(Sonic1FormFixture::kSpring, 0x00);  // red: line 0
  EXPECT_EQ(topLeft(0), 1);
  show(Sonic1FormFixture::kSpring, 0x02);  // yellow: line 1
  EXPECT_EQ(topLeft(0), 17);
  show(0xC1, 0x02);  // the remember bit changes nothing
  EXPECT_EQ(topLeft(0), 17);
  show(Sonic1FormFixture::kWaterfall, 0x03);  // frame 3 (frame 0's pieces), behind
  EXPECT_EQ(topLeft(0), 1);
  EXPECT_EQ(topLeft(1), 0);
  show(Sonic1FormFixture::kWaterfall, 0x83);  // in front
  EXPECT_EQ(topLeft(0), 0);
  EXPECT_EQ(topLeft(1), 1);
}

TEST_F(Sonic1ObjectPictureTest, ASeesawFlippedAcrossStartsOnItsOtherSlope) {
  const FormsRom r = withSonic1Forms(0);
  open(r, 0);
  show(Sonic1FormFixture::kSeesaw, 0);
  EXPECT_EQ(topLeft(0), 33);  // frame 0, line 2
  for (unsigned flips = 0; flips < 4; ++flips) {
    const SpriteFrame* f = objectFrameOf(Sonic1FormFixture::kSeesaw, 0, flips);
    ASSERT_NE(f, nullptr) << flips;
    EXPECT_EQ(f->number, flips & 1 ? 2 : 0) << flips;
  }
  // The entry's y word holds the flip across in bit 14: frame 2's 1 x 4
  // piece, mirrored, leaves frame 0's corner empty.
  levelObjects[0].y = 100 | 0x4000;
  EXPECT_EQ(topLeft(0), 0);
}

TEST_F(Sonic1ObjectPictureTest, ElevatorMakersKeepTheirMarkerAndElevatorsDrawTheirPlatform) {
  const FormsRom r = withSonic1Forms(0);
  open(r, 0);
  show(Sonic1FormFixture::kElevator, 0x10);  // frame 0 in line 2
  EXPECT_EQ(topLeft(0), 33);
  ASSERT_NE(objectFrameOf(Sonic1FormFixture::kElevator, 0x7F), nullptr);
  for (int32_t subtype : {0x80, 0x8A, 0xFF}) {
    show(Sonic1FormFixture::kElevator, subtype);
    EXPECT_EQ(objectFrameOf(Sonic1FormFixture::kElevator, subtype), nullptr) << subtype;
    EXPECT_EQ(topLeft(0), 0) << subtype;
  }
  // With the remember bit too.
  EXPECT_EQ(objectFrameOf(0x80 | Sonic1FormFixture::kElevator, 0x80), nullptr);
  EXPECT_NE(objectFrameOf(0x80 | Sonic1FormFixture::kElevator, 0x10), nullptr);
}

TEST_F(Sonic1ObjectPictureTest, KaveltoolSaysElevatorMakersAreInvisible) {
  FormsRom r = withSonic1Forms(0);
  // Green hill 1's first two entries become an elevator maker and an
  // elevator.
  for (int k = 0; k < 2; ++k) {
    const Thing& t = r.base.objects[0][0].at(size_t(k));
    const uint8_t entry[6] = {uint8_t(t.x >> 8), uint8_t(t.x), uint8_t(t.y >> 8), uint8_t(t.y), t.id, t.subtype};
    const auto at = std::search(r.base.bytes.begin(), r.base.bytes.end(), std::begin(entry), std::end(entry));
    ASSERT_NE(at, r.base.bytes.end()) << k;
    at[4] = uint8_t(Sonic1FormFixture::kElevator);
    at[5] = k == 0 ? 0x81 : 0x10;
  }
  writeFile("s1.bin", r.base.bytes);
  writeFile("s1.gs0", buildSaveState(Game::sonic1, 0, 0, &r.base.levelArt[0]));
  ASSERT_EQ(runKaveltool("objects s1.bin s1.gs0 --game 'sonic 1 usa'"), 0) << fileText("err.txt");
  const std::string out = fileText("out.txt");
  const std::string name = std::string("slz- elevator") + std::string(33 - 13, ' ');
  EXPECT_NE(out.find("59 81      "), std::string::npos) << out;
  const size_t maker = out.find("59 81      ");
  ASSERT_NE(maker, std::string::npos);
  EXPECT_NE(out.find(name + "invisible\n", maker), std::string::npos) << out;
  const size_t elevator = out.find("59 10      ");
  ASSERT_NE(elevator, std::string::npos) << out;
  EXPECT_EQ(out.compare(out.find(name, elevator) + name.size(), 2, "0x"), 0) << out.substr(elevator, 100);
}
