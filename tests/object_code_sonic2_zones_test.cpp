// "sonic 2"'s objects of metropolis, wing fortress and death egg, and its
// badniks made of sub-objects, in their own code's forms: the picture each
// shows at the level's start.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "data/level/level_objects.h"
#include "data/objects/object_art.h"
#include "data/objects/object_children.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_sonic2_zones.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kZoneObjectsAt = 0x39000, kZoneObjectsRoom = 0xC00;

struct ZoneRom {
  Bytes rom, state;
  ObjectCodeFixture code;
  Sonic2ZoneFixture objects;
};

const ZoneRom& zoneRom() {
  static const ZoneRom r = [] {
    Sonic2Rom s = buildSonic2Rom();
    ZoneRom z{s.bytes, buildSaveState(Game::sonic2, 0, 0, &s.levelArt[0], &s.layouts[0][0].unpacked), s.objectCode, {}};
    for (uint32_t at = kZoneObjectsAt; at < kZoneObjectsAt + kZoneObjectsRoom; ++at)
      EXPECT_EQ(z.rom[at], 0) << "space taken";
    z.objects = placeSonic2ZoneObjects(z.rom, kZoneObjectsAt, z.code.mappings, z.code.table);
    EXPECT_LT(z.objects.end, kZoneObjectsAt + kZoneObjectsRoom);
    return z;
  }();
  return r;
}

ObjectCodeLayout layoutIn(int zone) {
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic2, uint32_t(zone), l));
  l.table = zoneRom().code.table;
  l.act = 0;
  return l;
}

}  // namespace

TEST(Sonic2ZoneObjectsTest, EachShowsThePictureItsCodeSetsUpForItsZoneAndSubtype) {
  const ZoneRom& r = zoneRom();
  for (const Sonic2ZoneFact& f : r.objects.facts) {
    SCOPED_TRACE(testing::Message() << "id " << std::hex << f.id << " zone " << f.zone << " subtype " << f.subtype);
    const ObjectArt a = findObjectArt(r.rom, layoutIn(f.zone), f.id, f.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
    ASSERT_EQ(a.childCount, f.children.size());
    for (size_t k = 0; k < f.children.size(); ++k) {
      EXPECT_EQ(a.children[k].id, f.children[k].id) << k;
      EXPECT_EQ(a.children[k].subtype, f.children[k].subtype) << k;
    }
  }
}

TEST(Sonic2ZoneObjectsTest, AHookThatStartsLetDownHangsItsLengthBelowItsEntry) {
  // The hook's first routine adds its length to its y word; its main
  // routine, with no player hanging on it, leaves it there.
  const ZoneRom& r = zoneRom();
  struct Case {
    int zone, subtype, dy;
  };
  for (const Case& c : {Case{0x06, 0x10, 0xA0}, Case{0x06, 0x11, 0x60}, Case{0x06, 0x00, 0}, Case{0x0B, 0x10, 0xB0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << "zone " << c.zone << " subtype " << c.subtype);
    const ObjectArt a = findObjectArt(r.rom, layoutIn(c.zone), 0x80, c.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.dx, 0);
    EXPECT_EQ(a.dy, c.dy);
  }
}

TEST(Sonic2ZoneObjectsTest, BytesTheCodeWroteReadBackAndTheSubtypeCopiedStaysTheSubtype) {
  // An object that sets its picture, copies its subtype into objoff_38
  // and a known length into objoff_2E, then reads them back.
  struct Case {
    const char* what;
    std::vector<uint16_t> body;
    int subtype;
    bool frameFromSubtype, bySubtype;
    int frame;
  };
  const Case cases[] = {
      {"a word written, its low byte read back",
       {0x317C, 0x0305, 0x002E,   // move.w #$0305,objoff_2E(a0)
        0x1168, 0x002F, 0x001A},  // move.b objoff_2F(a0),mapping_frame(a0)
       0, false, false, 5},
      {"the subtype copied, read back as the frame",
       {0x1168, 0x0028, 0x0038,   // move.b subtype(a0),objoff_38(a0)
        0x1168, 0x0038, 0x001A},  // move.b objoff_38(a0),mapping_frame(a0)
       -1, true, false, 0},
      {"the subtype copied, read back as a word's high byte: walked per subtype",
       {0x1168, 0x0028, 0x0038,   // move.b subtype(a0),objoff_38(a0)
        0x3028, 0x0038,           // move.w objoff_38(a0),d0
        0x1140, 0x001A},          // move.b d0,mapping_frame(a0)
       -1, false, true, 0},
      {"the subtype copied, read back as a word's low byte: still the subtype",
       {0x1168, 0x0028, 0x0039,   // move.b subtype(a0),objoff_39(a0)
        0x3028, 0x0038,           // move.w objoff_38(a0),d0
        0x1140, 0x001A},          // move.b d0,mapping_frame(a0)
       -1, true, false, 0},
      {"a byte never written is a new object's, 0",
       {0x1168, 0x0030, 0x001A},  // move.b objoff_30(a0),mapping_frame(a0)
       0, false, false, 0},
      {"a byte a routine stepped over may have written is not known",
       {0x117C, 0x0003, 0x0030,   // move.b #3,objoff_30(a0)
        0x4EB9, 0x0000, 0x0120,   // jsr (a routine the walk steps over).l
        0x1168, 0x0030, 0x001A},  // move.b objoff_30(a0),mapping_frame(a0)
       0, false, false, 0},
      {"the art tile's adjustment for two players, followed, keeps the registers",
       {0x7003,                   // moveq #3,d0
        0x4EB9, 0x0000, 0x0100,   // jsr (Adjust2PArtPointer).l
        0x1140, 0x001A},          // move.b d0,mapping_frame(a0)
       0, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes rom(0x400, 0);
    put32(rom, 0x10, 0x40);  // id 1's code at 0x40
    std::vector<uint16_t> code = {0x217C, 0x0000, 0x0200, 0x0004,  // move.l #$200,mappings(a0)
                                  0x317C, 0x2200, 0x0002};         // move.w #$2200,art_tile(a0)
    code.insert(code.end(), c.body.begin(), c.body.end());
    code.push_back(0x4E75);  // rts
    for (size_t k = 0; k < code.size(); ++k) put16(rom, 0x40 + 2 * k, code[k]);
    put16(rom, 0x200, 2);  // a mappings table of one empty frame
    // Adjust2PArtPointer: tst.w (Two_player_mode).w; beq.s +; the art tile
    // moved to the half-height tiles; + rts.
    const uint16_t adjust[] = {0x4A78, 0xFFD8, 0x6714, 0x3028, 0x0002, 0x0240, 0x07FF,
                               0xE248, 0x0268, 0xF800, 0x0002, 0xD168, 0x0002, 0x4E75};
    for (size_t k = 0; k < std::size(adjust); ++k) put16(rom, 0x100 + 2 * k, adjust[k]);
    // A routine of the object's own that writes its bytes.
    const uint16_t own[] = {0x4228, 0x0030, 0x4E75};  // clr.b objoff_30(a0); rts
    for (size_t k = 0; k < std::size(own); ++k) put16(rom, 0x120 + 2 * k, own[k]);
    ObjectCodeLayout l = layoutIn(0);
    l.table = 0x10;
    const ObjectArt a = findObjectArt(rom, l, 1, c.subtype);
    EXPECT_EQ(a.bySubtype, c.bySubtype);
    if (c.bySubtype) continue;
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.frameFromSubtype, c.frameFromSubtype);
    EXPECT_EQ(a.frame, c.frame);
  }
}

namespace {

// The zone objects' image open in process as the level of the save state.
class Sonic2ZonePictureTest : public ObjectEditorTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    openObjectEditor(kGameSonic2, zoneRom().rom, zoneRom().state);
  }
};

}  // namespace

TEST_F(Sonic2ZonePictureTest, AGrabberIsDrawnWithTheBoxLegsAndStringItMakes) {
  const uint32_t mappings = zoneRom().code.mappings;
  const LevelObject grabber{100, 100, 0xA7, 0x36, 0, 0};
  const SpriteFrame* body = objectFrameOf(grabber.id, grabber.subtype, 0);
  ASSERT_NE(body, nullptr);
  std::vector<PlacedSprite> sprites;
  ASSERT_TRUE(childSpritesOf(grabber, *body, sprites));
  // Back to front: the string (priority 5, its own art tile, 8 pixels up),
  // the box (priority 4, as the body, but made after it: frame 2, 12 pixels
  // up), the body, the legs (priority 1: frame 3).
  struct Expected {
    uint16_t artTile;
    int frame, x, y;
  };
  const Expected expected[] = {{0x4200, 0, 100, 92}, {0x2200, 2, 100, 88}, {0x2200, 0, 100, 100},
                               {0x2200, 3, 100, 100}};
  ASSERT_EQ(sprites.size(), std::size(expected));
  for (size_t k = 0; k < sprites.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sprites[k].frame->mappings, mappings);
    EXPECT_EQ(sprites[k].frame->artTile, expected[k].artTile);
    EXPECT_EQ(sprites[k].frame->number, expected[k].frame);
    EXPECT_EQ(sprites[k].x, expected[k].x);
    EXPECT_EQ(sprites[k].y, expected[k].y);
  }
  // The box's 1 x 4 piece (frame 2, flipped both ways, tiles 12 to 15 in
  // line 1) stands from 16 pixels above the box's place, above the body:
  // its top tile is tile 15.
  levelObjects[0] = grabber;
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(99, 75), 16 + 2 + 15 % 13);
  EXPECT_EQ(pixel(99, 70), 0);
}

TEST_F(Sonic2ZonePictureTest, ASolIsDrawnWithItsFourFireballsOnTheirOrbit) {
  const LevelObject sol{100, 100, 0x95, 0, 0, 0};
  const SpriteFrame* body = objectFrameOf(sol.id, sol.subtype, 0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->number, 0);
  std::vector<PlacedSprite> sprites;
  ASSERT_TRUE(childSpritesOf(sol, *body, sprites));
  // Back to front: the fireballs (frame 3) from the last made, three
  // quarters of a turn on (above), to the first (to the right), 16 pixels
  // out; the Sol itself in front.
  struct Expected {
    int frame, x, y;
  };
  const Expected expected[] = {{3, 100, 84}, {3, 84, 100}, {3, 100, 116}, {3, 116, 100}, {0, 100, 100}};
  ASSERT_EQ(sprites.size(), std::size(expected));
  for (size_t k = 0; k < sprites.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sprites[k].frame->number, expected[k].frame);
    EXPECT_EQ(sprites[k].x, expected[k].x);
    EXPECT_EQ(sprites[k].y, expected[k].y);
  }
  // The fireball to the right: frame 3 is the fixture's frame 0, a 2 x 2
  // piece from 8 pixels up and left of its place in line 1, whose second
  // column's top tile is tile 2; the Sol's own piece ends 8 pixels right of
  // its place.
  levelObjects[0] = sol;
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(122, 96), 16 + 2 + 2);
}

TEST_F(Sonic2ZonePictureTest, ATurtloidIsDrawnUnderTheRiderItSetsUp) {
  const LevelObject turtloid{100, 100, 0x9A, 0x16, 0, 0};
  const SpriteFrame* body = objectFrameOf(turtloid.id, turtloid.subtype, 0);
  ASSERT_NE(body, nullptr);
  std::vector<PlacedSprite> sprites;
  ASSERT_TRUE(childSpritesOf(turtloid, *body, sprites));
  // Back to front: the Turtloid (frame 0), then its rider in front, frame
  // 2 as the Turtloid's code gives it, 4 right and $18 up.
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].frame, body);
  EXPECT_EQ(sprites[1].frame->number, 2);
  EXPECT_EQ(sprites[1].frame->artTile, 0x2200);
  EXPECT_EQ(sprites[1].x, 104);
  EXPECT_EQ(sprites[1].y, 100 - 0x18);
  // Its 1 x 4 piece (flipped both ways, tiles 12 to 15 in line 1) stands
  // from 16 pixels above the rider's place: its top tile is tile 15.
  levelObjects[0] = turtloid;
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(103, 62), 16 + 2 + 15 % 13);
}

TEST_F(Sonic2ZonePictureTest, ABuzzerIsDrawnOverItsExhaustFlame) {
  const LevelObject buzzer{100, 100 | 0x2000, 0x4B, 0, 0, 0};  // flipped across
  const SpriteFrame* body = objectFrameOf(buzzer.id, buzzer.subtype, 1);
  ASSERT_NE(body, nullptr);
  std::vector<PlacedSprite> sprites;
  ASSERT_TRUE(childSpritesOf(buzzer, *body, sprites));
  // Back to front: the flame on the first frame of its animation's script
  // (3), at the Buzzer's place with its flips, then the Buzzer.
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].frame->number, 3);
  EXPECT_EQ(sprites[0].frame->artTile, 0x2200);
  EXPECT_EQ(sprites[0].x, 100);
  EXPECT_EQ(sprites[0].y, 100);
  EXPECT_EQ(sprites[0].flip, 1u);
  EXPECT_EQ(sprites[1].frame, body);
}

TEST_F(Sonic2ZonePictureTest, AnAquisIsDrawnUnderItsWing) {
  // The wing (frame 2, the first of its animation's script) 10 pixels
  // across and 6 up, mirrored where the entry is flipped across, in front
  // (priority 3, the Aquis 4).
  for (const unsigned flips : {0u, 1u}) {
    SCOPED_TRACE(flips);
    const LevelObject aquis{100, 100 | int32_t(flips << 13), 0x50, 0, 0, 0};
    const SpriteFrame* body = objectFrameOf(aquis.id, aquis.subtype, flips);
    ASSERT_NE(body, nullptr);
    std::vector<PlacedSprite> sprites;
    ASSERT_TRUE(childSpritesOf(aquis, *body, sprites));
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].frame, body);
    EXPECT_EQ(sprites[1].frame->number, 2);
    EXPECT_EQ(sprites[1].x, flips ? 90 : 110);
    EXPECT_EQ(sprites[1].y, 94);
    EXPECT_EQ(sprites[1].flip, flips);
  }
}
