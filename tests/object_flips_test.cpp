// The entry's flips as the games' object loaders put them in an object's
// status and render flags before its first frame: an object whose code
// tests them is drawn with the frame its flips select.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_flip_code.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kFlipCodeAt = 0x1CA800;  // space the lock-on fixture leaves free
constexpr int kFlipTestId = 0x67;

// Frame by the entry's flips: across, frame 2; upside down, frame 1 (also
// when flipped both ways); neither, frame 0.
int frameOfFlips(int flips) { return flips & 2 ? 1 : flips & 1 ? 2 : 0; }

}  // namespace

TEST(ObjectFlipsTest, Sonic3kObjectsReadTheEntrysFlipsFromTheirStatusAndRenderFlags) {
  Bytes rom(0x100, 0);
  put32(rom, 0x10 + 4, 0x40);  // id 1's code at 0x40
  placeSonic3kFlipTest(rom, 0x40, 0x10);
  for (uint32_t game : {kGameSonic3k, kGameSonic3}) {
    ObjectCodeLayout l;
    ASSERT_TRUE(objectCodeLayoutFor(game, 1, l));
    l.table = 0x10;
    l.act = 0;
    EXPECT_TRUE(findObjectArt(rom, l, 1, 0).byFlips) << game;
    for (int flips = 0; flips < 4; ++flips) {
      const ObjectArt a = findObjectArt(rom, l, 1, 0, flips);
      ASSERT_TRUE(a.found) << game << " " << flips;
      EXPECT_FALSE(a.byFlips);
      EXPECT_EQ(a.frame, frameOfFlips(flips)) << game << " " << flips;
      EXPECT_EQ(a.artTile, 0x2200);
    }
  }
}

class ObjectFlipsPictureTest : public ProgramTest {};

TEST_F(ObjectFlipsPictureTest, ASonic3kEntrysYWordFlipsChooseTheFrameItsCodeTestsFor) {
  Sonic3kRom r = buildSonic3kRom();
  ASSERT_TRUE(std::all_of(r.bytes.begin() + kFlipCodeAt, r.bytes.begin() + kFlipCodeAt + 0x40,
                          [](uint8_t b) { return b == 0; }));
  placeSonic3kFlipTest(r.bytes, kFlipCodeAt, r.objectCode.mappings);
  put32(r.bytes, r.objectCode.table + 4 * kFlipTestId, kFlipCodeAt);
  createFileSlots();
  romSlot = allocateSlot();
  ASSERT_TRUE(fillSlot(romSlot, r.bytes));
  stateSlot = allocateSlot();
  ASSERT_TRUE(fillSlot(stateSlot, buildSaveState(Game::sonic3k, 1, 0, &r.artOf(1), nullptr, r.layoutWidth,
                                                 r.layoutHeight)));
  GameType = kGameSonic3k;
  ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
  // Bits 13 (across) and 14 (upside down) of the entry's y word, as the
  // loader reads them; bit 15 (no y check) and the position are no flips.
  struct Case {
    int32_t y;
    int frame;
  };
  for (const Case& c : {Case{0x0100, 0}, Case{0x2100, 2}, Case{0x4100, 1}, Case{0x6100, 1}, Case{0x8FFF, 0},
                        Case{0xA000, 2}}) {
    const SpriteFrame* f = objectFrameOf(kFlipTestId, 0, entryFlipOf(c.y));
    ASSERT_NE(f, nullptr) << std::hex << c.y;
    EXPECT_EQ(f->number, c.frame) << std::hex << c.y;
    EXPECT_EQ(f->artTile, 0x2200);
  }
}
