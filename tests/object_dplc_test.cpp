// "sonic 3k" objects that load their frame's tiles into video memory
// themselves (the special stage ring, cutscene knuckles): drawn from the
// art their code's table of loads names for the frame shown, in the forms
// the game's own code takes.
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
#include "fixtures/object_code_sonic3k.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kObjectsAt = 0x1CA000;  // space the lock-on fixture leaves free
constexpr int kIds[3] = {0x82, 0x85, 0x67};
constexpr int kZone = 1;  // a zone of the Sonic 3 levels' table

struct DplcRom {
  Sonic3kRom r = buildSonic3kRom();
  Sonic3kDplcObjects objects;
  DplcRom() {
    EXPECT_TRUE(std::all_of(r.bytes.begin() + kObjectsAt, r.bytes.begin() + kObjectsAt + 0x400,
                            [](uint8_t b) { return b == 0; }));
    objects = placeSonic3kDplcObjects(r.bytes, kObjectsAt, r.objectCode.table, kIds);
    EXPECT_LT(objects.end, kObjectsAt + 0x400);
  }
  uint32_t artTile(int t) const { return objects.art + 32 * uint32_t(t); }
};

class DplcPictureTest : public ObjectEditorTest {
 protected:
  void open(const DplcRom& g) {
    openObjectEditor(kGameSonic3k, g.r.bytes,
                     buildSaveState(Game::sonic3k, kZone, 0, &g.r.artOf(kZone), nullptr, g.r.layoutWidth,
                                    g.r.layoutHeight));
  }
};

}  // namespace

TEST(DplcTest, TheWalkNamesTheArtAndTableTheObjectLoadsItsTilesFrom) {
  const DplcRom g;
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, kZone, l));
  l.act = 0;
  struct Case {
    int id, flips, frame;
    bool loads;
  };
  // After its routine; only once on the screen (its first frame, off it,
  // draws without loading), also where the walk knows the whole of the
  // render flags (the entry's flips given); through a pair the walk does not
  // know.
  for (const Case& c : {Case{kIds[0], -1, 1, true}, Case{kIds[1], -1, 0, true}, Case{kIds[1], 0, 0, true},
                        Case{kIds[1], 3, 0, true}, Case{kIds[2], -1, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " flips " << c.flips);
    const ObjectArt a = findObjectArt(g.r.bytes, l, c.id, 0, c.flips);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, g.objects.mappings);
    EXPECT_EQ(a.artTile, 0x2200);
    EXPECT_EQ(a.frame, c.frame);
    EXPECT_EQ(a.dplcArt, c.loads ? g.objects.art : 0u);
    EXPECT_EQ(a.dplcTable, c.loads ? g.objects.table : 0u);
  }
}

TEST(DplcTest, AFramesLoadsNameItsTilesInTheArtAndDamagedLoadsAreRefused) {
  const DplcRom g;
  const std::vector<uint8_t>& rom = g.r.bytes;
  std::vector<uint32_t> tiles;
  ASSERT_TRUE(readDplcTiles(rom, g.objects.art, g.objects.table, 0, tiles));
  EXPECT_EQ(tiles, (std::vector<uint32_t>{g.artTile(4), g.artTile(5)}));
  ASSERT_TRUE(readDplcTiles(rom, g.objects.art, g.objects.table, 1, tiles));
  EXPECT_EQ(tiles, (std::vector<uint32_t>{g.artTile(0), g.artTile(1), g.artTile(6)}));
  ASSERT_TRUE(readDplcTiles(rom, g.objects.art, g.objects.table, 2, tiles));  // no loads
  EXPECT_TRUE(tiles.empty());
  // Art whose tiles run past the image's end, a table past it, a frame
  // whose loads would fill more than video memory.
  EXPECT_FALSE(readDplcTiles(rom, uint32_t(rom.size()) - 0x40, g.objects.table, 1, tiles));
  EXPECT_TRUE(tiles.empty());
  EXPECT_FALSE(readDplcTiles(rom, g.objects.art, uint32_t(rom.size()) - 1, 0, tiles));
  std::vector<uint8_t> huge = {0x00, 0x02, 0x7F, 0xFF};
  EXPECT_FALSE(readDplcTiles(huge, 0, 0, 0, tiles));
}

TEST_F(DplcPictureTest, AnObjectIsDrawnFromTheTilesItsFrameLoadsAndOtherwiseFromVideoMemory) {
  const DplcRom g;
  open(g);
  levelObjects[0] = {100, 100, kIds[0], 0, 0, 0};
  levelObjects[1] = {150, 100, kIds[2], 0, 0, 0};
  levelObjects[2] = {200, 100, kIds[1], 0, 0, 0};
  objectCount = 3;
  clearFrame(0);
  DrawObjectSprites(0);
  // Palette line 1; art tile t of the loads has every pixel 9 + t.
  // Frame 1, 3 tiles from x - 12: art tiles 0, 1 and 6.
  EXPECT_EQ(pixel(90, 95), 16 + 9);
  EXPECT_EQ(pixel(98, 95), 16 + 10);
  EXPECT_EQ(pixel(106, 95), 16 + 15);
  // The ring's frame 0, 2 tiles from x - 8: art tiles 4 and 5.
  EXPECT_EQ(pixel(194, 95), 16 + 13);
  EXPECT_EQ(pixel(202, 95), 16 + 14);
  // Loads not known: the object tiles video memory holds at 0x200.
  EXPECT_EQ(pixel(143, 93), 16 + objectTilePixel(0, 1, 1));
  EXPECT_EQ(pixel(151, 93), 16 + objectTilePixel(1, 1, 1));
}
