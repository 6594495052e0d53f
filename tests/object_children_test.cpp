// Objects drawn where their code puts them once they stand in the level,
// with the flips their code leaves them, and the child objects the games
// draw beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_children.h"
#include "fixtures/object_walk_forms.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

// "sonic 3k"'s fields: x_pos 0x10, y_pos 0x14, render_flags 4.
ObjectArt sonic3kWalkOf(const std::vector<uint16_t>& code, int flips = -1) {
  Bytes rom(0x200, 0);
  put32(rom, 0x10 + 4, 0x40);  // id 1's code at 0x40
  placeSonic3kObjectRunning(rom, 0x40, 0x10, code);
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.table = 0x10;
  l.act = 0;
  return findObjectArt(rom, l, 1, 0, flips);
}

}  // namespace

TEST(ObjectPlaceTest, TheWalkFollowsWhatTheCodeAddsToItsOwnPosition) {
  struct Case {
    const char* form;
    std::vector<uint16_t> code;
    int dx, dy;
  };
  const Case cases[] = {
      {"addq and subq of the position words", {0x5868, 0x0014, 0x5168, 0x0010}, -8, 4},
      {"addi and subi", {0x0668, 0x0010, 0x0014, 0x0468, 0x0048, 0x0010}, -0x48, 0x10},
      {"through a register: read, moved, written back",
       {0x3628, 0x0014,          // move.w y_pos(a0),d3
        0x0643, 0x0040,          // addi.w #$40,d3
        0x5043,                  // addq.w #8,d3
        0x3143, 0x0014},         // move.w d3,y_pos(a0)
       0, 0x48},
      {"a known word added to the position, and the position to a register of a known word",
       {0x7210,                  // moveq #$10,d1
        0xD368, 0x0010,          // add.w d1,x_pos(a0)
        0x7020,                  // moveq #$20,d0
        0xD068, 0x0014,          // add.w y_pos(a0),d0
        0x3140, 0x0014},         // move.w d0,y_pos(a0)
       0x10, 0x20},
      {"a copy of the other axis is not this one's",
       {0x3028, 0x0010,          // move.w x_pos(a0),d0
        0x3140, 0x0014},         // move.w d0,y_pos(a0)
       0, 0},
      {"a position computed from elsewhere: the entry's place",
       {0x5868, 0x0014,          // addq.w #4,y_pos(a0)
        0x3038, 0xF700,          // move.w ($F700).w,d0 (memory the walk does not know)
        0xD168, 0x0014},         // add.w d0,y_pos(a0)
       0, 0},
      {"a byte of the position written: not known",
       {0x5868, 0x0014,          // addq.w #4,y_pos(a0)
        0x117C, 0x0001, 0x0015}, // move.b #1,y_pos+1(a0)
       0, 0},
      {"the way that keeps it known decides over one that computes it",
       {0x5868, 0x0014,          // addq.w #4,y_pos(a0)
        0x4A28, 0x0030,          // tst.b $30(a0)
        0x6706,                  // beq.s past the move
        0x3168, 0x0032, 0x0014}, // move.w $32(a0),y_pos(a0)
       0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const ObjectArt a = sonic3kWalkOf(c.code);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.dx, c.dx);
    EXPECT_EQ(a.dy, c.dy);
  }
}

TEST(ObjectPlaceTest, TheRenderFlagsTheCodeMovesOverTheEntrysChooseTheFlipsDrawn) {
  struct Case {
    const char* form;
    std::vector<uint16_t> code;
    unsigned across, upsideDown;  // the flips drawn for an entry flipped across, upside down
  };
  const Case cases[] = {
      {"left as the loader put them", {0x0028, 0x0004, 0x0004}, 1, 2},          // ori.b #4,render_flags(a0)
      {"moved over them", {0x117C, 0x0004, 0x0004}, 0, 0},                      // move.b #4,render_flags(a0)
      {"one bit set, the other left", {0x08E8, 0x0001, 0x0004}, 3, 2},          // bset #1,render_flags(a0)
      {"one bit cleared, the other left", {0x08A8, 0x0000, 0x0004}, 0, 2},      // bclr #0,render_flags(a0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const ObjectArt a = sonic3kWalkOf(c.code);
    ASSERT_TRUE(a.found);
    SpriteFrame f;
    f.flipsKnown = a.flipsKnown;
    f.flipsSet = a.flipsSet;
    EXPECT_EQ(drawnFlipOf(f, 1), c.across);
    EXPECT_EQ(drawnFlipOf(f, 2), c.upsideDown);
  }
}

TEST(ObjectPlaceTest, PlacesThatDependOnTheEntrysFlipsAreWalkedPerFlip) {
  // btst #1,status(a0); beq.s +6; addi.w #$90,y_pos(a0) after subi.w
  // #$48,y_pos(a0): 0x48 above the entry's place, below where it is
  // upside down (a drawbridge standing up).
  const std::vector<uint16_t> code = {0x0468, 0x0048, 0x0014, 0x0828, 0x0001, 0x002A, 0x6706, 0x0668, 0x0090, 0x0014};
  EXPECT_TRUE(sonic3kWalkOf(code).byFlips);
  for (int flips = 0; flips < 4; ++flips) {
    const ObjectArt a = sonic3kWalkOf(code, flips);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.dy, flips & 2 ? 0x48 : -0x48) << flips;
  }
}

namespace {

// Fixture frames as drawn for an object at (x, y) with art line `line`:
// the colour-1 pixel of frame 0's 2 x 2 piece at (-8, -8), of frame 1's
// 3 x 2 piece at (-12, -16) and of frame 2's 1 x 4 piece, flipped both
// ways, at (3, 15).
struct Corner {
  int x, y, colour;
};
Corner cornerOf(int frame, int x, int y, int line) {
  switch (frame % 3) {
    case 0: return {x - 8, y - 8, 16 * line + 1};
    case 1: return {x - 12, y - 16, 16 * line + 1};
    default: return {x + 3, y + 15, 16 * line + 1};
  }
}

constexpr uint32_t kMovingAt = 0x3E000;  // space the "sonic 2" fixture leaves free

class ObjectPlacePictureTest : public ObjectEditorTest {
 protected:
  void openSonic2(const Bytes& rom) {
    openObjectEditor(kGameSonic2, rom,
                     buildSaveState(Game::sonic2, 0, 0, &sonic2_.levelArt[0], &sonic2_.layouts[0][0].unpacked));
  }
  void openSonic1(const Bytes& rom, int zone) {
    openObjectEditor(kGameSonic1Usa, rom, buildSaveState(Game::sonic1, zone, 0, &sonic1_.levelArt[size_t(zone)]));
  }
  void openSonic3k(const Bytes& rom, int zone) {
    openObjectEditor(kGameSonic3k, rom,
                     buildSaveState(Game::sonic3k, zone, 0, &sonic3k_.artOf(zone), nullptr, sonic3k_.layoutWidth,
                                    sonic3k_.layoutHeight));
  }
  static int pixelAt(const Corner& c) { return pixel(c.x, c.y); }
  Sonic2Rom sonic2_ = buildSonic2Rom();
  Sonic1Rom sonic1_ = buildSonic1Rom();
  Sonic3kRom sonic3k_ = buildSonic3kRom();
};

constexpr uint32_t kChildMakersAt = 0x3E400;  // after the moving objects
constexpr uint32_t kSonic1ChainsAt = 0x3E000;  // space the "sonic 1" fixture leaves free

bool spaceFree(const Bytes& rom, uint32_t at, uint32_t length) {
  return std::all_of(rom.begin() + at, rom.begin() + at + length, [](uint8_t b) { return b == 0; });
}


}  // namespace

TEST_F(ObjectPlacePictureTest, Sonic2SteamSpringsAndButtonsStandWhereTheirCodeMovesThem) {
  Bytes rom = sonic2_.bytes;
  ASSERT_TRUE(std::all_of(rom.begin() + kMovingAt, rom.begin() + kMovingAt + 0x200, [](uint8_t b) { return b == 0; }));
  EXPECT_LT(placeSonic2MovingObjects(rom, kMovingAt, sonic2_.objectCode.mappings, sonic2_.objectCode.table),
            kMovingAt + 0x200);
  openSonic2(rom);
  // The steam spring: frame 1's 3 x 2 piece at (-12, -16) in line 1, its
  // corner (colour 1) 16 pixels below where the entry would put it.
  show(100, 100, kSonic2SteamSpring);
  EXPECT_EQ(pixel(88, 84 + 16), 17);
  EXPECT_NE(pixel(88, 84), 17);
  // The button: frame 0's 2 x 2 piece at (-8, -8), 4 pixels down; flipped
  // across in the list, drawn unflipped as its code sets its render flags.
  for (const int32_t across : {0, 0x2000}) {
    SCOPED_TRACE(across);
    show(100, 100 | across, kSonic2Button);
    EXPECT_EQ(pixel(92, 92 + 4), 17);
    EXPECT_NE(pixel(92, 92), 17);
  }
}

TEST_F(ObjectPlacePictureTest, Sonic2SwingingPlatformsHangFromTheChainTheirChildHolds) {
  Bytes rom = sonic2_.bytes;
  ASSERT_TRUE(spaceFree(rom, kChildMakersAt, 0x600));
  EXPECT_LT(placeSonic2ChildMakers(rom, kChildMakersAt, sonic2_.objectCode.mappings, sonic2_.objectCode.table),
            kChildMakersAt + 0x600);
  openSonic2(rom);
  const int x = 100, y = 40;
  struct Case {
    int subtype, links;
  };
  // Straight down at the level's start: the anchor (frame 2) at the pivot,
  // links (frame 1) 16 pixels apart, the platform (frame 0) half a link
  // below the last; short and long chains (the child's own sprite is the
  // fifth link, moved one past the last of five or more).
  for (const Case c : {Case{3, 3}, Case{6, 6}, Case{0x16, 6}}) {
    SCOPED_TRACE(c.subtype);
    show(x, y, kSonic2Swing, c.subtype);
    EXPECT_EQ(pixelAt(cornerOf(2, x, y, 1)), 17);
    for (int k = 1; k <= (c.links >= 5 ? c.links : c.links - 1); ++k) EXPECT_EQ(pixelAt(cornerOf(1, x, y + 16 * k, 1)), 17) << k;
    EXPECT_EQ(pixelAt(cornerOf(0, x, y + 16 * c.links + 8, 1)), 17);
    EXPECT_NE(pixelAt(cornerOf(0, x, y, 1)), 17);  // nothing at the entry's own place
  }
  // Kind 0x20: one sprite (frame 3, the fixture's 0) 0x40 below, the
  // platform 0x88 below.
  show(x, y, kSonic2Swing, 0x23);
  EXPECT_EQ(pixelAt(cornerOf(0, x, y + 0x40, 1)), 17);
  EXPECT_EQ(pixelAt(cornerOf(0, x, y + 0x88, 1)), 17);
  // Kind 0x40, the spiked ball in its own art (line 3): swung out to the
  // left at the level's start (to the right flipped across), its chain in
  // the zone's art.
  for (const int across : {0, 1}) {
    SCOPED_TRACE(across);
    const int cx = 160, direction = across ? 1 : -1;
    show(cx, y, kSonic2Swing, 0x46);
    levelObjects[0].y = y | (across ? 0x2000 : 0);
    clearFrame(0);
    DrawObjectSprites(0);
    EXPECT_EQ(pixelAt(cornerOf(2, cx, y, 1)), 17);
    EXPECT_EQ(pixelAt(cornerOf(1, cx + direction * 16 * 6, y, 1)), 17);
    EXPECT_EQ(pixelAt(cornerOf(0, cx + direction * (16 * 6 + 8), y, 3)), 49);
  }
}

TEST_F(ObjectPlacePictureTest, Sonic2BricksAndSpikedBlocksDrawTheirChildren) {
  Bytes rom = sonic2_.bytes;
  placeSonic2ChildMakers(rom, kChildMakersAt, sonic2_.objectCode.mappings, sonic2_.objectCode.table);
  openSonic2(rom);
  // A brick flipped across starts a quarter turn round, straight down: its
  // 3 links (frame 1) 16 pixels apart from the pivot, the brick (frame 0)
  // past the last.
  const int x = 100, y = 40;
  show(x, y | 0x2000, kSonic2Brick, 0x03);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pixelAt(cornerOf(1, x, y + 16 * k, 1)), 17) << k;
  EXPECT_EQ(pixelAt(cornerOf(0, x, y + 48, 1)), 17);
  // Speed 2 turns it by one 256th in the first frame: sine 255 and cosine
  // -6 of the games' table, each link 16 of them, cut down.
  show(x, y | 0x2000, kSonic2Brick, 0x23);
  EXPECT_EQ(pixelAt(cornerOf(0, x - 2, y + 47, 1)), 17);
  // A brick that stands alone (subtype 0x0F) has no chain.
  show(x, y, kSonic2Brick, 0x0F);
  EXPECT_NE(pixelAt(cornerOf(1, x, y, 1)), 17);
  // The spiked block (frame 1 of the fixture, line 3) over its spike (line
  // 1 of the art its code names), 8 pixels out the way its subtype points:
  // down, frame 2.
  show(x, 100, kSonic2SpikeBlock, 2);
  EXPECT_EQ(pixelAt(cornerOf(1, x, 100, 3)), 49);
  EXPECT_EQ(pixelAt(cornerOf(2, x, 100 + 8, 1)), 17);
  EXPECT_EQ(pixel(x + 3, 100 + 24), 0);
}

TEST_F(ObjectPlacePictureTest, Sonic1ChainsLieWhereTheLevelsFirstFramePutsThem) {
  Bytes rom = sonic1_.bytes;
  ASSERT_TRUE(spaceFree(rom, kSonic1ChainsAt, 0x400));
  EXPECT_LT(placeSonic1ChainMakers(rom, kSonic1ChainsAt, sonic1_.objectCode.mappings, sonic1_.objectCode.table),
            kSonic1ChainsAt + 0x400);
  openSonic1(rom, 0);
  // The swinging platform of 3 links, straight across to the right (to the
  // left flipped across): links frame 1 in line 0 (bit 14 of the art tile
  // cleared), the anchor frame 2 at the pivot in line 2, the platform 56
  // pixels out, unflipped.
  const int y = 100;
  for (const int across : {0, 1}) {
    SCOPED_TRACE(across);
    const int x = 160, direction = across ? -1 : 1;
    show(x, y | (across ? 0x4000 : 0), kSonic1Swing, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(pixelAt(cornerOf(1, x + direction * 16 * k, y, 0)), 1) << k;
    EXPECT_EQ(pixelAt(cornerOf(2, x, y, 2)), 33);
    EXPECT_EQ(pixelAt(cornerOf(0, x + direction * 56, y, 2)), 33);
  }
  // The giant ball (bit 4) on the zone's chain.
  show(160, y, kSonic1Swing, 0x13);
  EXPECT_EQ(pixelAt(cornerOf(1, 160 + 16, y, 0)), 1);
  EXPECT_EQ(pixelAt(cornerOf(1, 160 + 56, y, 3)), 49);
  // The spiked balls: 3 of the same picture 16 apart from the pivot out,
  // the last 48 out (to the left upside down); bit 3 leaves none at the
  // pivot.
  for (const int upsideDown : {0, 1}) {
    SCOPED_TRACE(upsideDown);
    const int x = 160, direction = upsideDown ? -1 : 1;
    show(x, y | (upsideDown ? 0x8000 : 0), kSonic1SpikeBalls, 3);
    for (int r = 0; r <= 48; r += 16) EXPECT_EQ(pixelAt(cornerOf(0, x + direction * r, y, 1)), 17) << r;
    EXPECT_EQ(pixelAt(cornerOf(0, x + direction * 64, y, 1)), 0);
  }
  // The helix of 5 spikes: frames 0 to 4 (the fixture's 0, 1, 2, 0, 1) from
  // 32 pixels left of the entry to 32 right, 16 apart.
  show(160, y, kSonic1Helix, 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(pixelAt(cornerOf(k, 160 - 32 + 16 * k, y, 1)), 17) << k;
  show(160, y, kSonic1SpikeBalls, 0x0B);
  EXPECT_EQ(pixelAt(cornerOf(0, 160, y, 1)), 0);
  EXPECT_EQ(pixelAt(cornerOf(0, 160 + 16, y, 1)), 17);
}

TEST_F(ObjectPlacePictureTest, SandopolisSwingingPlatformsTurnTheirChainInTheFirstFrame) {
  constexpr uint32_t kSwingAt = 0x1CB000;  // space the lock-on fixture leaves free
  constexpr uint32_t kSonicKnucklesTable = 0x952A2;
  constexpr int kSandopolis = 8;
  Bytes rom = sonic3k_.bytes;
  ASSERT_TRUE(spaceFree(rom, kSwingAt, 0x100));
  EXPECT_LT(placeSonic3kSwing(rom, kSwingAt, sonic3k_.objectCode.mappings, sonic3k_.objectCode.table,
                              kSonicKnucklesTable),
            kSwingAt + 0x100);
  openSonic3k(rom, kSandopolis);
  // Ridden kind (0x10) of 4 links, straight down: the anchor (frame 2) at
  // the pivot, links (frame 1) 24, 40, 56 and 72 below, the platform 80
  // below and 0x18 to the left; upside down, all of it above.
  const int x = 160;
  for (const int upsideDown : {0, 1}) {
    SCOPED_TRACE(upsideDown);
    const int y = upsideDown ? 120 : 30, direction = upsideDown ? -1 : 1;
    show(x, y | (upsideDown ? 0x4000 : 0), kSonic3kSwing, 0x14);
    EXPECT_EQ(pixelAt(cornerOf(2, x, y, 1)), 17);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(pixelAt(cornerOf(1, x, y + direction * (16 * k + 8), 1)), 17) << k;
    EXPECT_EQ(pixelAt(cornerOf(0, x - 0x18, y + direction * 80, 1)), 17);
  }
  // The kind that swings by itself starts a half turn round: across to the
  // left, the platform 80 out, no shift across; flipped across, to the
  // right.
  for (const int across : {0, 1}) {
    SCOPED_TRACE(across);
    const int y = 100, direction = across ? 1 : -1;
    show(x, y | (across ? 0x2000 : 0), kSonic3kSwing, 0x04);
    EXPECT_EQ(pixelAt(cornerOf(0, x + direction * 80, y, 1)), 17);
    EXPECT_EQ(pixelAt(cornerOf(2, x, y, 1)), 17);
  }
}

TEST_F(ObjectPlacePictureTest, MarbleGardenSwingingPlatformsHangAtTheAngleTheirSubtypeGives) {
  constexpr uint32_t kSwingAt = 0x1CB100;  // after the sandopolis platform
  constexpr uint32_t kSonicKnucklesTable = 0x952A2;
  constexpr int kMarbleGarden = 2;
  Bytes rom = sonic3k_.bytes;
  ASSERT_TRUE(spaceFree(rom, kSwingAt, 0x100));
  EXPECT_LT(placeSonic3kMarbleSwing(rom, kSwingAt, sonic3k_.objectCode.mappings, sonic3k_.objectCode.table,
                                    kSonicKnucklesTable),
            kSwingAt + 0x100);
  openSonic3k(rom, kMarbleGarden);
  // Angle 0x40, straight down: 4 links (frame 0) 16 to 64 below, the
  // anchor (frame 1) at the pivot, the platform (frame 2) 80 below; upside
  // down, no anchor.
  const int x = 160, y = 30;
  for (const int upsideDown : {0, 1}) {
    SCOPED_TRACE(upsideDown);
    show(x, y | (upsideDown ? 0x4000 : 0), kSonic3kMarbleSwing, 0x40);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(pixelAt(cornerOf(0, x, y + 16 * k, 1)), 17) << k;
    EXPECT_EQ(pixelAt(cornerOf(1, x, y, 1)), upsideDown ? 0 : 17);
    EXPECT_EQ(pixelAt(cornerOf(2, x, y + 80, 1)), 17);
  }
  // Angle 0x20, an eighth of a turn: each link 181 / 16 pixels across and
  // down (the table's sine and cosine of it), cut down: the platform at
  // (x + 56, y + 56).
  show(x, y, kSonic3kMarbleSwing, 0x20);
  EXPECT_EQ(pixelAt(cornerOf(2, x + 56, y + 56, 1)), 17);
}

TEST_F(ObjectPlacePictureTest, MarbleGardenSpikeBallsStartAcrossOrAboveTheirPivot) {
  constexpr uint32_t kBallAt = 0x1CB200;  // after the swinging platforms
  constexpr uint32_t kSonicKnucklesTable = 0x952A2;
  Bytes rom = sonic3k_.bytes;
  ASSERT_TRUE(spaceFree(rom, kBallAt, 0x100));
  EXPECT_LT(placeSonic3kMarbleSpikeBall(rom, kBallAt, sonic3k_.objectCode.mappings, sonic3k_.objectCode.table,
                                        kSonicKnucklesTable),
            kBallAt + 0x100);
  openSonic3k(rom, 2);
  // Subtype 0: links (frame 0) 16 to 64 right, the anchor (frame 1) at the
  // pivot, the ball (frame 3, the fixture's 0) 80 right.
  const int x = 60, y = 100;
  show(x, y, kSonic3kMarbleSpikeBall, 0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pixelAt(cornerOf(0, x + 16 * k, y, 1)), 17) << k;
  EXPECT_EQ(pixelAt(cornerOf(1, x, y, 1)), 17);
  EXPECT_EQ(pixelAt(cornerOf(0, x + 80, y, 1)), 17);
  // Another subtype: links above, frame 2 at the pivot, the ball 80 above.
  show(x, y, kSonic3kMarbleSpikeBall, 1);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pixelAt(cornerOf(0, x, y - 16 * k, 1)), 17) << k;
  EXPECT_EQ(pixelAt(cornerOf(2, x, y, 1)), 17);
  EXPECT_EQ(pixelAt(cornerOf(0, x, y - 80, 1)), 17);
}
