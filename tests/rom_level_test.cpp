// Levels opened from the ROM image alone: the state image built as the game
// fills its memory, the level set-up on it, refusals that keep the open
// level, and saving every kind of edit into the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/level_objects.h"
#include "data/level_setup.h"
#include "data/level_values.h"
#include "data/rom_image.h"
#include "data/rom_level.h"
#include "data/save_level.h"
#include "data/slots.h"
#include "data/sonic2_store.h"
#include "data/state_image.h"
#include "fixtures/game_files.h"
#include "support/program_fixture.h"

using namespace fixtures;
namespace si = state_image;

namespace {

int32_t ram(uint32_t address) { return si::kWorkRam + int32_t(address & 0xFFFF); }

class RomLevelTest : public ProgramTest {
 protected:
  RomLevelTest() { createFileSlots(); }

  // The image becomes the open ROM image of `game`, as "rom" in the dialog.
  void openRom(uint32_t game, const Bytes& rom) {
    romSlot = allocateSlot();
    fillSlot(romSlot, rom);
    GameType = game;
  }
  Bytes stateBytes(int32_t at, size_t length) const {
    const std::span<uint8_t> s = slotBytes(stateSlot);
    return Bytes(s.begin() + at, s.begin() + at + long(length));
  }
  Bytes romBytes() const {
    const std::span<uint8_t> r = romImage();
    return Bytes(r.begin(), r.end());
  }
  static Bytes words(const std::vector<uint16_t>& w) {
    Bytes out;
    for (uint16_t v : w) {
      out.push_back(uint8_t(v >> 8));
      out.push_back(uint8_t(v));
    }
    return out;
  }
  static Bytes range(const Bytes& b, size_t at, size_t length) {
    return Bytes(b.begin() + long(at), b.begin() + long(at + length));
  }
};

}  // namespace

TEST_F(RomLevelTest, Sonic2LevelOpensFromTheRomImageAloneWithItsArtBlocksChunksLayoutAndColours) {
  const Sonic2Rom rom = buildSonic2Rom();
  openRom(kGameSonic2, rom.bytes);
  ASSERT_EQ(openRomLevel(13, 1), 1) << levelSetUpDetail();
  EXPECT_TRUE(levelIsFromRom());
  EXPECT_EQ(slotBytes(stateSlot).size(), size_t(si::kSize));
  EXPECT_NE(stateSlot, romSlot);
  EXPECT_EQ(currentZone, 13u);
  EXPECT_EQ(currentAct, 1u);
  EXPECT_STREQ(levelId, "0d01");
  EXPECT_EQ(stateBytes(si::kCurrentZone, 2), (Bytes{13, 1}));
  const Sonic2Rom::Stream& art = rom.art[13];
  EXPECT_EQ(stateBytes(si::kVideoRam, art.unpacked.size()), art.unpacked);
  EXPECT_EQ(stateBytes(si::kSonic2Blocks, rom.blocks[13].unpacked.size()), rom.blocks[13].unpacked);
  EXPECT_EQ(stateBytes(si::kSonic2Chunks, rom.chunks[13].unpacked.size()), rom.chunks[13].unpacked);
  EXPECT_EQ(stateBytes(si::kSonic2Layout, si::kSonic2LayoutSize), rom.layouts[13][1].unpacked);
  // The palette buffer: Sonic's two lines, then the zone's three over lines 1 to 3.
  EXPECT_EQ(stateBytes(ram(0xFB00), 32), range(rom.bytes, 0x29E2, 32));
  EXPECT_EQ(stateBytes(ram(0xFB20), 96), range(rom.bytes, sonic2LevelPalette(13) - 2, 96));
  // The objects as from a state, and the set-up's values.
  EXPECT_EQ(objectCount, int(rom.objects[13][1].size()));
  EXPECT_EQ(sonicStartX, rom.starts[13][1].x);
}

TEST_F(RomLevelTest, AStateOpenedAfterwardsIsNoLongerALevelFromTheRom) {
  const Sonic2Rom rom = buildSonic2Rom();
  openRom(kGameSonic2, rom.bytes);
  ASSERT_EQ(openRomLevel(0, 0), 1) << levelSetUpDetail();
  stateSlot = allocateSlot();
  fillSlot(stateSlot, buildSaveState(Game::sonic2, 1, 0));
  ASSERT_EQ(setUpLevel(), 1);
  EXPECT_FALSE(levelIsFromRom());
}

TEST_F(RomLevelTest, DamagedImagesAreRefusedWithTheReasonAndTheOpenLevelIsKept) {
  const Sonic2Rom good = buildSonic2Rom();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"art pointer past the end", [](Bytes& b) { put32(b, 0x42594 + 12 * 2, 0x08F00000); }, "outside the rom image"},
      {"stream that does not unpack",
       [&good](Bytes& b) { std::fill_n(b.begin() + good.blocks[2].offset, good.blocks[2].packedLength, 0); },
       "the blocks at"},
      {"cue list running off the image",
       [](Bytes& b) {
         // One entry, whose art lies past the image's end (set here, so that
         // the case does not hang on what the bytes there happen to be).
         put16(b, kSonic2CueTable + 2 * 0x0A, 0xFFF0);
         put16(b, kSonic2CueTable + 0xFFF0, 0);
         put32(b, kSonic2CueTable + 0xFFF2, 0x00FFFFF0);
       },
       "outside the rom image"},
      {"no code loads the cue table", [](Bytes& b) { std::fill_n(b.begin() + 0x1000, 20, 0); },
       "no code in the rom image loads a pattern load cue table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetProgramState();
    createFileSlots();
    openRom(kGameSonic2, good.bytes);
    ASSERT_EQ(openRomLevel(0, 1), 1) << levelSetUpDetail();
    const uint8_t openState = stateSlot;
    const Bytes stateBefore = stateBytes(0, si::kSize);
    const int slotsBefore = slotCount();
    Bytes bad = good.bytes;
    c.damage(bad);
    openRom(kGameSonic2, bad);
    EXPECT_EQ(openRomLevel(2, 0), 0);
    EXPECT_STREQ(levelSetUpError(), "level data damaged");
    EXPECT_NE(std::string(levelSetUpDetail()).find(c.reason), std::string::npos) << levelSetUpDetail();
    EXPECT_EQ(stateSlot, openState);
    EXPECT_EQ(stateBytes(0, si::kSize), stateBefore);
    EXPECT_STREQ(levelId, "0001");
    EXPECT_TRUE(levelIsFromRom());
    EXPECT_LE(slotCount(), slotsBefore + 1);  // the refused level's slot is given back
  }
}

TEST_F(RomLevelTest, LevelsOtherGamesOrUnlistedZonesAreRefused) {
  const Sonic2Rom rom = buildSonic2Rom();
  openRom(kGameSonic2, rom.bytes);
  EXPECT_EQ(openRomLevel(9, 0), 0);  // no level in zone 9
  EXPECT_NE(std::string(levelSetUpDetail()).find("not a level of sonic 2"), std::string::npos);
  EXPECT_EQ(openRomLevel(0, 2), 0);
  GameType = kGameSonic1Jap;
  EXPECT_EQ(openRomLevel(0, 0), 0);
  EXPECT_FALSE(levelIsFromRom());
}

TEST_F(RomLevelTest, Sonic2LevelFromTheRomSavesItsLayoutIntoTheImageOnlyAndOpensAgain) {
  const Sonic2Rom rom = buildSonic2Rom();
  openRom(kGameSonic2, rom.bytes);
  ASSERT_EQ(openRomLevel(4, 0), 1) << levelSetUpDetail();
  slotBytes(stateSlot)[si::kSonic2Layout + 3] ^= 0x05;
  const uint8_t cell = slotBytes(stateSlot)[si::kSonic2Layout + 3];
  ASSERT_EQ(writeBackLevel(), 1) << saveFailureDetail();
  const Bytes saved = romBytes();
  resetProgramState();
  createFileSlots();
  openRom(kGameSonic2, saved);
  ASSERT_EQ(openRomLevel(4, 0), 1) << levelSetUpDetail();
  EXPECT_EQ(slotBytes(stateSlot)[si::kSonic2Layout + 3], cell);
}
