// Objects that draw sprites of their own beside their frame (the
// multi-sprite form of "sonic 3" and "sonic 3k", render flags bit 6): the
// count, places and frames their code leaves in their own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/objects/object_children.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_multi_sprite.h"
#include "fixtures/object_code_sonic3k_triggers.h"
#include "fixtures/object_walk_forms.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

// "sonic 3k"'s fields: render_flags 4, x_pos 0x10, y_pos 0x14,
// mainspr_childsprites 0x16, sub2_x_pos 0x18 (6 bytes a sprite).
ObjectArt sonic3kWalkOf(const std::vector<uint16_t>& code, int32_t x = -1, int32_t y = -1) {
  Bytes rom(0x200, 0);
  put32(rom, 0x10 + 4, 0x40);  // id 1's code at 0x40
  placeSonic3kObjectRunning(rom, 0x40, 0x10, code);
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.table = 0x10;
  l.act = 0;
  return findObjectArt(rom, l, 1, 0, 0, x, y);
}

// bset #6,render_flags(a0); ori.b #4,render_flags(a0) (the level's
// coordinates); move.w #count,mainspr_childsprites(a0); lea
// sub2_x_pos(a0),a2; then the sprites' words through (a2)+.
std::vector<uint16_t> multiSprite(uint16_t count, std::initializer_list<uint16_t> sprites) {
  std::vector<uint16_t> code = {0x08E8, 0x0006, 0x0004, 0x0028, 0x0004, 0x0004, 0x317C, count, 0x0016, 0x45E8, 0x0018};
  code.insert(code.end(), sprites);
  return code;
}

// Two sprites: at (x, y - 16) frame 6, and at (x + 32, y) frame 1.
constexpr std::initializer_list<uint16_t> kTwoSprites = {
    0x34E8, 0x0010,                  // move.w x_pos(a0),(a2)+
    0x3028, 0x0014, 0x0440, 0x0010,  // move.w y_pos(a0),d0; subi.w #$10,d0
    0x34C0, 0x34FC, 0x0006,          // move.w d0,(a2)+; move.w #6,(a2)+
    0x3028, 0x0010, 0x0640, 0x0020,  // move.w x_pos(a0),d0; addi.w #$20,d0
    0x34C0, 0x34E8, 0x0014,          // move.w d0,(a2)+; move.w y_pos(a0),(a2)+
    0x34FC, 0x0001};                 // move.w #1,(a2)+

}  // namespace

TEST(ObjectSubSpriteTest, TheWalkReadsTheSpritesTheCodeLeavesBesideTheFrame) {
  // Placed from the entry's position: walked at each entry's place.
  EXPECT_TRUE(sonic3kWalkOf(multiSprite(2, kTwoSprites)).byPlace);
  const ObjectArt a = sonic3kWalkOf(multiSprite(2, kTwoSprites), 0x180, 0x2A0);
  ASSERT_TRUE(a.found);
  ASSERT_EQ(a.subSpriteCount, 2);
  EXPECT_EQ(a.subSprites[0], (ObjectSubSprite{0, -16, 6}));
  EXPECT_EQ(a.subSprites[1], (ObjectSubSprite{32, 0, 1}));
  // Placed by immediates alone, the same without the entry's place.
  const ObjectArt fixed = sonic3kWalkOf(multiSprite(1, {0x34FC, 0x0123, 0x34FC, 0x0045, 0x34FC, 0x0002}));
  ASSERT_TRUE(fixed.found);
  EXPECT_EQ(fixed.subSpriteCount, 0);  // a place in the level, not beside the entry's
  const ObjectArt there = sonic3kWalkOf(multiSprite(1, {0x34FC, 0x0123, 0x34FC, 0x0045, 0x34FC, 0x0002}), 0x100, 0x40);
  ASSERT_EQ(there.subSpriteCount, 1);
  EXPECT_EQ(there.subSprites[0], (ObjectSubSprite{0x23, 0x05, 2}));
}

TEST(ObjectSubSpriteTest, SpritesWhoseCountPlaceOrFlagIsNotKnownAreNotDrawn) {
  struct Case {
    const char* what;
    std::vector<uint16_t> code;
  };
  std::vector<uint16_t> noFlag = multiSprite(2, kTwoSprites);
  noFlag.erase(noFlag.begin(), noFlag.begin() + 3);
  std::vector<uint16_t> screenPlaced = multiSprite(2, kTwoSprites);
  screenPlaced.erase(screenPlaced.begin() + 3, screenPlaced.begin() + 6);
  const std::vector<Case> cases = {
      {"the flag never set", noFlag},
      {"placed on the screen, not in the level", screenPlaced},
      {"no sprites counted", multiSprite(0, kTwoSprites)},
      {"a count the slot cannot hold", multiSprite(9, kTwoSprites)},
      {"a place from a register not known",
       multiSprite(1, {0x34C1, 0x34E8, 0x0014, 0x34FC, 0x0001})},  // move.w d1,(a2)+ ...
      {"the count in a register not known",
       {0x08E8, 0x0006, 0x0004, 0x0028, 0x0004, 0x0004, 0x3141, 0x0016, 0x3168, 0x0010, 0x0018, 0x3168, 0x0014, 0x001A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A place not known while the code read the entry's is walked at one.
    ObjectArt a = sonic3kWalkOf(c.code);
    if (a.byPlace) a = sonic3kWalkOf(c.code, 0x180, 0x2A0);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.subSpriteCount, 0);
  }
}

// Mushroom hill's pulley lift lays its rope and halves out from its own
// position in its first frame: the halves' distance apart comes from a
// table by y's low bits, so each entry's place is walked on its own.
TEST(ObjectSubSpriteTest, SpritesPlacedByTheEntrysPositionAreWalkedAtEachPlace) {
  Bytes rom(0x400, 0);
  placeSonic3kPulleyLift(rom, 0x40, 0x10, 0x10, 1);
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.table = 0x10;
  l.act = 0;
  EXPECT_TRUE(findObjectArt(rom, l, 1, 0).byPlace);
  struct Place {
    int32_t y;
    int16_t apart;  // 16 and the table's byte of (y + 0x40) & 0xF
  };
  for (const Place& place : {Place{0x105, 16 + 8}, Place{0x10C, 16 + 1}, Place{0x10F, 16}}) {
    SCOPED_TRACE(place.y);
    const ObjectArt a = findObjectArt(rom, l, 1, 0, 0, 0x300, place.y);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.frame, kSonic3kPulleyLiftFrame);
    ASSERT_EQ(a.subSpriteCount, 3);
    const ObjectSubSprite expected[] = {{0, 0x40, 0}, {int16_t(-place.apart), 0x78, 5}, {place.apart, 0x78, 6}};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.subSprites[size_t(k)], expected[k]) << k;
  }
}

namespace {

// Fixture frames as drawn for an object at (x, y) in art tile 0x2200: the
// colour-1 pixel of frame 0's 2 x 2 piece at (-8, -8) and of frame 2's
// 1 x 4 piece, flipped both ways, at (3, 15); frames beyond the fixture's
// three repeat them.
struct Corner {
  int x, y;
};
Corner cornerOf(int frame, int x, int y) { return frame % 3 == 0 ? Corner{x - 8, y - 8} : Corner{x + 3, y + 15}; }
constexpr int kLineOneColour = 17;

class ObjectSubSpritePictureTest : public ObjectEditorTest {
 protected:
  void open(const Bytes& rom, int zone) {
    openObjectEditor(kGameSonic3k, rom,
                     buildSaveState(Game::sonic3k, zone, 0, &sonic3k_.artOf(zone), nullptr, sonic3k_.layoutWidth,
                                    sonic3k_.layoutHeight));
  }
  static int pixelAt(const Corner& c) { return FrameBuffer[kScreenWidth * c.y + c.x]; }
  Sonic3kRom sonic3k_ = buildSonic3kRom();
};

constexpr int kMarbleGarden = 2;
constexpr uint32_t kMultiSpriteAt = 0x1CF000;  // space the lock-on fixture leaves free

bool spaceFree(const Bytes& rom, uint32_t at, uint32_t length) {
  return std::all_of(rom.begin() + at, rom.begin() + at + length, [](uint8_t b) { return b == 0; });
}

}  // namespace

// Marble garden's head trigger stands on its frame 2 over its base, frame
// 6, a sprite of its own at its own place.
TEST_F(ObjectSubSpritePictureTest, MarbleGardensHeadTriggerStandsOverItsBase) {
  Bytes rom = sonic3k_.bytes;
  ASSERT_TRUE(spaceFree(rom, kMultiSpriteAt, 0x100));
  EXPECT_LT(placeSonic3kTriggerObjects(rom, kMultiSpriteAt, sonic3k_.objectCode.mappings, sonic3k_.objectCode.table).end,
            kMultiSpriteAt + 0x100);
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, kMarbleGarden, l));
  l.act = 0;
  EXPECT_TRUE(findObjectArt(rom, l, Sonic3kTriggerObjects::kHeadTrigger, 0x03).byPlace);
  const ObjectArt a = findObjectArt(rom, l, Sonic3kTriggerObjects::kHeadTrigger, 0x03, 0, 0x400, 0x300);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.frame, Sonic3kTriggerObjects::kHeadTriggerFrame);
  ASSERT_EQ(a.subSpriteCount, 1);
  EXPECT_EQ(a.subSprites[0].dx, 0);
  EXPECT_EQ(a.subSprites[0].dy, 0);
  EXPECT_EQ(a.subSprites[0].frame, 6);
  // Drawn back to front: the base, then the trigger over it, both at the
  // entry's place.
  open(rom, kMarbleGarden);
  const LevelObject e{120, 90, Sonic3kTriggerObjects::kHeadTrigger, 0x03, 0, 0};
  const SpriteFrame* shown = objectFrameOf(e.id, e.subtype, 0, e.x, e.y);
  ASSERT_NE(shown, nullptr);
  std::vector<PlacedSprite> sprites;
  ASSERT_TRUE(childSpritesOf(e, *shown, sprites));
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].frame->number, 6);
  EXPECT_EQ(sprites[1].frame, shown);
  for (const PlacedSprite& s : sprites) {
    EXPECT_EQ(s.x, e.x);
    EXPECT_EQ(s.y, e.y);
  }
}

// Entries at places whose sprites lie apart otherwise each draw their own.
TEST_F(ObjectSubSpritePictureTest, EachPlaceOfAnObjectKeepsTheSpritesItsPlaceGives) {
  constexpr int kId = 0x71;  // an id the game draws
  Bytes rom = sonic3k_.bytes;
  ASSERT_TRUE(spaceFree(rom, kMultiSpriteAt, 0x200));
  EXPECT_LT(placeSonic3kPulleyLift(rom, kMultiSpriteAt, sonic3k_.objectCode.mappings, sonic3k_.objectCode.table, kId),
            kMultiSpriteAt + 0x200);
  open(rom, kMarbleGarden);
  const SpriteFrame* near = objectFrameOf(kId, 0, 0, 0x300, 0x10F);
  const SpriteFrame* far = objectFrameOf(kId, 0, 0, 0x300, 0x105);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(near->subSprites[2].dx, 16);
  EXPECT_EQ(far->subSprites[2].dx, 24);
}

// An object in the form whose own frame is 0 draws only the sprites beside
// it: the sprite routine skips frame 0.
TEST_F(ObjectSubSpritePictureTest, FrameZeroIsNotDrawnBesideTheSprites) {
  constexpr int kId = 0x71;  // an id the game draws
  Bytes rom = sonic3k_.bytes;
  ASSERT_TRUE(spaceFree(rom, kMultiSpriteAt, 0x100));
  // One sprite 40 right of the object, frame 2.
  const uint32_t end = placeSonic3kObjectRunning(
      rom, kMultiSpriteAt, sonic3k_.objectCode.mappings,
      {0x08E8, 0x0006, 0x0004, 0x0028, 0x0004, 0x0004, 0x317C, 0x0001, 0x0016, 0x3028, 0x0010, 0x0640, 0x0028, 0x3140, 0x0018, 0x3168,
       0x0014, 0x001A, 0x117C, 0x0002, 0x001D});
  EXPECT_LT(end, kMultiSpriteAt + 0x100);
  put32(rom, sonic3k_.objectCode.table + 4 * kId, kMultiSpriteAt);
  open(rom, kMarbleGarden);
  const int x = 100, y = 100;
  show(x, y, kId);
  EXPECT_EQ(pixelAt(cornerOf(2, x + 40, y)), kLineOneColour);
  EXPECT_NE(pixelAt(cornerOf(0, x, y)), kLineOneColour);
}
