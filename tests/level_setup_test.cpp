#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/level_view_prep.h"
#include "data/level_objects.h"
#include "data/level_setup.h"
#include "data/level_values.h"
#include "data/object_lists.h"
#include "data/slots.h"
#include "data/sonic2_store.h"
#include "data/state_image.h"
#include "fixtures/game_files.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "input/mouse.h"
#include "support/program_fixture.h"

using namespace fixtures;
namespace si = state_image;

namespace {

// The display colour a console colour word shows as.
DacEntry shown(uint32_t word) {
  return {uint8_t((word >> 1 & 7) * 8), uint8_t((word >> 5 & 7) * 8), uint8_t((word >> 9 & 7) * 8)};
}

class LevelSetUpTest : public ProgramTest {
 protected:
  LevelSetUpTest() { createFileSlots(); }

  // Loads the pair into two new slots, makes them the open files and sets
  // the level up, as the open dialog does.
  int open(uint32_t game, const Bytes& rom, const Bytes& state) {
    romSlot = allocateSlot();
    if (!rom.empty()) fillSlot(romSlot, rom);
    stateSlot = allocateSlot();
    fillSlot(stateSlot, state);
    GameType = game;
    return setUpLevel();
  }
  Bytes slot(uint8_t n) {
    std::span<uint8_t> b = slotBytes(n);
    return Bytes(b.begin(), b.end());
  }
  void expectObjects(const std::vector<Thing>& things, int first) {
    for (size_t i = 0; i < things.size(); ++i) {
      const LevelObject& o = levelObjects[first + int(i)];
      EXPECT_EQ(o.x, things[i].x) << i;
      EXPECT_EQ(o.y, things[i].y) << i;
      EXPECT_EQ(o.id, things[i].id) << i;
      EXPECT_EQ(o.subtype, things[i].subtype) << i;
    }
  }
};

}  // namespace

TEST_F(LevelSetUpTest, Sonic2LevelUnpacksEveryZoneAndCopiesItsOwnIntoTheState) {
  const Sonic2Rom rom = buildSonic2Rom();
  Bytes state = buildSaveState(Game::sonic2, 13, 1);
  ASSERT_EQ(open(kGameSonic2, rom.bytes, state), 1) << levelSetUpDetail();
  EXPECT_STREQ(levelSetUpError(), "");
  EXPECT_EQ(currentZone, 13u);
  EXPECT_EQ(currentAct, 1u);
  EXPECT_STREQ(levelId, "0d01");
  EXPECT_STREQ(levelName, "chemical plant act 2");
  EXPECT_EQ(levelPaletteOffset, 0x2E04);
  EXPECT_EQ(waterPaletteOffset, 0x2E64);
  EXPECT_EQ(hasWater, 1);
  EXPECT_EQ(layoutRowLength, 256);
  EXPECT_EQ(layoutRows, 16);
  EXPECT_EQ(mapExtentX, 0x4000);
  EXPECT_EQ(mapExtentY, 0x800);
  EXPECT_EQ(layoutRegionBase, int32_t(get32(rom.bytes, 0xE46E)));
  EXPECT_EQ(layoutOffset, int32_t(rom.layouts[13][1].offset));

  for (int z = 0; z < 17; ++z) {
    for (int a = 0; a < 2; ++a) {
      const auto& s = rom.layouts[z][a];
      ASSERT_EQ(sonic2Store.layoutPackedLength[z][a], int32_t(s.packedLength)) << z;
      EXPECT_EQ(0, std::memcmp(sonic2Store.layouts[z][a], s.unpacked.data(), s.unpacked.size())) << z;
      EXPECT_EQ(0, std::memcmp(sonic2Store.packedLayouts[z][a], rom.bytes.data() + s.offset, s.packedLength)) << z;
    }
    EXPECT_EQ(sonic2Store.artLength[z], int32_t(rom.art[z].unpacked.size()));
    EXPECT_EQ(sonic2Store.artPackedLength[z], int32_t(rom.art[z].packedLength));
    EXPECT_EQ(sonic2Store.blockPackedLength[z], int32_t(rom.blocks[z].packedLength));
    EXPECT_EQ(sonic2Store.chunkPackedLength[z], int32_t(rom.chunks[z].packedLength));
    EXPECT_EQ(0, std::memcmp(sonic2Store.chunks[z], rom.chunks[z].unpacked.data(), rom.chunks[z].unpacked.size()));
    EXPECT_EQ(0, std::memcmp(sonic2Store.packedArt[z], rom.bytes.data() + rom.art[z].offset, rom.art[z].packedLength));
  }
  const Bytes s = slot(stateSlot);
  EXPECT_EQ(0, std::memcmp(&s[si::kSonic2Layout], sonic2Store.layouts[13][1], 4096));
  EXPECT_EQ(0, std::memcmp(&s[si::kVideoRam], sonic2Store.art[13], 65536));
  EXPECT_EQ(0, std::memcmp(&s[si::kSonic2Blocks], sonic2Store.blocks[13], 8192));
  EXPECT_EQ(0, std::memcmp(&s[si::kSonic2Chunks], sonic2Store.chunks[13], 32768));
  EXPECT_EQ(artSlot, stateSlot);
  EXPECT_EQ(chunkSlot, stateSlot);

  // Objects, then rings, then the start entry.
  ASSERT_EQ(objectCount, int32_t(rom.objects[13][1].size()));
  ASSERT_EQ(ringCount, int32_t(rom.rings[13][1].size()));
  expectObjects(rom.objects[13][1], 0);
  for (int i = 0; i < ringCount; ++i) {
    EXPECT_EQ(levelObjects[objectCount + i].x, rom.rings[13][1][size_t(i)].x);
    EXPECT_EQ(levelObjects[objectCount + i].id, 0);
  }
  EXPECT_EQ(levelObjects[objectCount + ringCount].x, rom.starts[13][1].x);
  EXPECT_EQ(levelObjects[objectCount + ringCount].y, rom.starts[13][1].y);
  EXPECT_EQ(sonicStartOffset, 0xC1D0 + 8 * 13 + 4);
  EXPECT_EQ(knucklesStartOffset, 0);

  // Colours: the player's line, the level's lines and the water lines.
  EXPECT_EQ(getDacEntry(1), shown(get16(rom.bytes, 0x29E4)));
  EXPECT_EQ(getDacEntry(17), shown(get16(rom.bytes, 0x2E04)));
  EXPECT_EQ(getDacEntry(65), shown(get16(rom.bytes, 0x2E64)));
}
