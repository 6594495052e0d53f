// "sonic 1 jap" keeps the first release's tables at other offsets: each is
// read where its own code says, and its levels open from the ROM image
// alone and from a save state as the first release's do, and save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_tables.h"
#include "data/level/level_values.h"
#include "data/level/sonic1_tables.h"
#include "data/objects/object_art.h"
#include "data/objects/object_index.h"
#include "data/pictures/open_level_graphics.h"
#include "data/rom_level/rom_level.h"
#include "data/saving/save_level.h"
#include "data/setup/level_setup.h"
#include "data/setup/open_rom_level.h"
#include "data/slots/rom_image.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "fixtures/game_files.h"
#include "gfx/palette.h"
#include "support/program_fixture.h"

using namespace fixtures;
namespace si = state_image;

namespace {

struct OpenedLevel {
  Bytes state;
  std::vector<DacEntry> colours;
  int objects = 0, startX = 0, startY = 0;
  std::string id, name;
};

class Sonic1JapTest : public ProgramTest {
 protected:
  Sonic1JapTest() { createFileSlots(); }

  void openRom(uint32_t game, const Bytes& rom) {
    resetProgramState();
    createFileSlots();
    romSlot = allocateSlot();
    fillSlot(romSlot, rom);
    GameType = game;
  }
  static OpenedLevel opened() {
    OpenedLevel l;
    const std::span<uint8_t> s = slotBytes(stateSlot);
    l.state.assign(s.begin() + si::kWorkRam, s.begin() + si::kVideoRam + si::kVideoRamSize);
    for (int c = 0; c < 128; ++c) l.colours.push_back(getDacEntry(c));
    l.objects = objectCount;
    l.startX = sonicStartX;
    l.startY = sonicStartY;
    l.id = levelId;
    l.name = levelName;
    return l;
  }
  OpenedLevel openFromRom(uint32_t game, const Bytes& rom, uint32_t zone, uint32_t act) {
    openRom(game, rom);
    EXPECT_EQ(openRomLevel(zone, act), 1) << levelSetUpDetail();
    return opened();
  }
  Bytes romBytes() const {
    const std::span<uint8_t> r = romImage();
    return Bytes(r.begin(), r.end());
  }
};

void expectSameLevel(const OpenedLevel& a, const OpenedLevel& b) {
  EXPECT_TRUE(a.state == b.state);
  EXPECT_TRUE(a.colours == b.colours);
  EXPECT_EQ(a.objects, b.objects);
  EXPECT_EQ(a.startX, b.startX);
  EXPECT_EQ(a.startY, b.startY);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.name, b.name);
}

}  // namespace

TEST_F(Sonic1JapTest, ItsCodeNamesEveryTableWhereTheImageKeepsIt) {
  const Sonic1LevelRom jap = buildSonic1JapLevelRom();
  const Sonic1JapPlaces& p = kSonic1JapPlaces;
  Sonic1Tables t;
  std::string missing;
  ASSERT_TRUE(findSonic1Tables(jap.base.bytes, t, missing)) << missing;
  EXPECT_EQ(t.levelHeaders, int32_t(p.levelHeaders));
  EXPECT_EQ(t.cueTable, int32_t(p.cueTable));
  EXPECT_EQ(t.paletteTable, int32_t(p.paletteTable));
  EXPECT_EQ(get32(jap.base.bytes, uint32_t(t.layoutIndexSite)), p.layoutIndex);
  EXPECT_EQ(get32(jap.base.bytes, uint32_t(t.objectIndexSite)), p.objectIndex);
  EXPECT_EQ(t.startPositions, int32_t(p.startPositions));
  EXPECT_EQ(t.titleCardArt, int32_t(p.titleCard));
  const int32_t firstRelease[] = {0x66AD6, 0x66CD6, 0x670D6, 0x67556, 0x67E56, 0x67856, 0x68156};
  for (int k = 0; k < kSonic1AnimatedArtCount; ++k)
    EXPECT_EQ(t.animatedArt[k], firstRelease[k] - 0x66AD6 + int32_t(p.animatedArt)) << k;
  // The first release's own image names none of them through such code.
  EXPECT_FALSE(findSonic1Tables(buildSonic1LevelRom().bytes(), t, missing));
  EXPECT_EQ(missing, "no code in the rom image loads the layout index");
}

TEST_F(Sonic1JapTest, EveryKindOfLevelOpensAsTheFirstReleasesFromTheRomAloneAndFromASaveState) {
  const Bytes usa = buildSonic1LevelRom().bytes(), jap = buildSonic1JapLevelRom().bytes();
  // Green hill (three animated arts), the labyrinth (water) and scrap brain
  // 3 (its own colours), marble (the magma's strips), scrap brain 2 (the
  // smoke, its own colours).
  for (const auto& [zone, act] :
       {std::pair<uint32_t, uint32_t>{0, 0}, {1, 0}, {1, 3}, {2, 1}, {5, 1}}) {
    SCOPED_TRACE(std::to_string(zone) + " " + std::to_string(act));
    const OpenedLevel expected = openFromRom(kGameSonic1Usa, usa, zone, act);
    const OpenedLevel got = openFromRom(kGameSonic1Jap, jap, zone, act);
    expectSameLevel(got, expected);
    EXPECT_EQ(openRomLevelRecord().recognition, RomRecognition::foundThroughCode);
    EXPECT_EQ(sonicStartOffset, int32_t(kSonic1JapPlaces.startPositions + 16 * zone + 4 * act));
    EXPECT_GT(layoutOffset, int32_t(kSonic1JapPlaces.layoutIndex));
    // The checksum test is passed over where this image has it.
    Sonic1Tables t;
    std::string missing;
    ASSERT_TRUE(findSonic1Tables(jap, t, missing));
    EXPECT_EQ(romImage()[size_t(t.checksumTest)], 0x60);
    // The same level from a save state taken in it.
    stateSlot = allocateSlot();
    fillSlot(stateSlot, buildSaveState(Game::sonic1, int(zone), int(act)));
    ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
    EXPECT_EQ(objectCount, expected.objects);
    EXPECT_EQ(sonicStartX, expected.startX);
    EXPECT_STREQ(levelId, expected.id.c_str());
    EXPECT_EQ(getDacEntry(1), expected.colours[1]);
    EXPECT_EQ(getDacEntry(17), expected.colours[17]);
  }
  // The pictures menu reads its tiles, blocks and chunks as the first
  // release's, with the same ones free for new art.
  LevelGraphics usaArt, japArt;
  std::string error;
  openFromRom(kGameSonic1Usa, usa, 2, 1);
  ASSERT_TRUE(readOpenLevelGraphics(usaArt, error)) << error;
  openFromRom(kGameSonic1Jap, jap, 2, 1);
  ASSERT_TRUE(readOpenLevelGraphics(japArt, error)) << error;
  EXPECT_FALSE(japArt.blocks.empty());
  EXPECT_EQ(japArt.chunks, usaArt.chunks);
  EXPECT_EQ(japArt.blockFree, usaArt.blockFree);
  EXPECT_EQ(japArt.tileFree, usaArt.tileFree);
  // Every level the first release has is offered.
  for (uint32_t z = 0; z < 6; ++z) EXPECT_EQ(romLevelActCount(kGameSonic1Jap, z), romLevelActCount(kGameSonic1Usa, z));
}

TEST_F(Sonic1JapTest, EditsSaveIntoTheImageThroughItsOwnTablesAndOpenAgain) {
  const Sonic1LevelRom rom = buildSonic1JapLevelRom();
  openFromRom(kGameSonic1Jap, rom.base.bytes, 2, 1);
  std::span<uint8_t> state = slotBytes(stateSlot);
  // Blocks of noise grow their Enigma stream past its place.
  uint32_t x = 7;
  for (size_t k = 0; k < rom.blocks[2].unpacked.size(); ++k)
    state[si::kSonic1Blocks + k] = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  state[size_t(si::kSonic1Layout + 2)] = 0x05;
  const int32_t magma = si::kVideoRam + 32 * 0x2D2 + 128 * 2 + 4 * 3 + 1;
  state[size_t(magma)] ^= 0x33;
  romImage()[size_t(levelPaletteOffset + 4)] ^= 0x02;
  levelObjects[0].x = uint16_t(levelObjects[0].x + 0x40);
  const Bytes edited(state.begin(), state.end());
  const uint16_t movedX = levelObjects[0].x;
  const int32_t palette = levelPaletteOffset;
  ASSERT_EQ(writeBackLevel(), 1) << saveFailureDetail();
  const Bytes saved = romBytes();
  EXPECT_GT(saved.size(), rom.base.bytes.size());
  // The level header names the moved blocks, in this image's header table,
  // the second cue id kept in its top byte.
  const uint32_t blocks = get32(saved, kSonic1JapPlaces.levelHeaders + 16 * 2 + 4);
  EXPECT_EQ(blocks >> 24, 5u + 2 * 2);
  EXPECT_GE(blocks & 0xFFFFFF, uint32_t(rom.base.bytes.size()));
  EXPECT_EQ(saved[size_t(rom.base.layoutOffsets[2][1] + 2 + 2)], 0x05);
  EXPECT_EQ(saved[size_t(palette + 4)], uint8_t(rom.base.bytes[size_t(palette + 4)] ^ 0x02));

  openFromRom(kGameSonic1Jap, saved, 2, 1);
  for (int32_t at : {si::kSonic1Blocks, si::kSonic1Blocks + int32_t(rom.blocks[2].unpacked.size()) - 1,
                     si::kSonic1Layout + 2, magma})
    EXPECT_EQ(slotBytes(stateSlot)[size_t(at)], edited[size_t(at)]) << at;
  EXPECT_EQ(levelObjects[0].x, movedX);
}

TEST_F(Sonic1JapTest, AnImageWithoutTheCodeThatLoadsATableIsRefusedNamingIt) {
  const Sonic1JapPlaces& p = kSonic1JapPlaces;
  // The second instruction of each loader made another; the start position
  // loader lies right after its table, the animated arts' after the others.
  const struct {
    uint32_t at;
    const char* said;
  } cases[] = {{p.code + 2, "level header table"},
               {p.code + 0x20 + 6, "pattern load cue table"},
               {p.code + 0x40 + 6, "palette table"},
               {p.code + 0x60 + 2, "layout index"},
               {p.code + 0x80 + 2, "object position index"},
               {p.code + 0xA0 + 10, "title card art"},
               {p.startPositions + 6 * 16 + 0x10 + 2, "start position table"},
               {p.code + 0xE0 + 0x40 * 5 + 10, "magma art"}};
  const Bytes intact = buildSonic1JapLevelRom().bytes();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.said);
    Bytes rom = intact;
    rom[k.at] ^= 0xFF;
    openRom(kGameSonic1Jap, rom);
    EXPECT_EQ(openRomLevel(0, 0), 0);
    EXPECT_EQ(std::string(levelSetUpDetail()), std::string("sonic 1 jap: no code in the rom image loads the ") + k.said);
  }
}

// Each placed object's picture: its mappings, art tile, frame and piece
// count, or none (the marker).
static std::vector<std::vector<uint32_t>> placedPictures() {
  std::vector<std::vector<uint32_t>> pictures;
  for (int32_t i = 0; i < objectCount; ++i) {
    const SpriteFrame* f = objectFrameOf(levelObjects[i].id, levelObjects[i].subtype);
    if (!f) pictures.push_back({});
    else pictures.push_back({f->mappings, f->artTile, f->number, uint32_t(f->pieces.size())});
  }
  return pictures;
}

TEST_F(Sonic1JapTest, TheFirstReleasesObjectsAreDrawnThroughTheTableItsRunLoopNames) {
  const Bytes first = buildSonic1LevelRom().bytes();
  openFromRom(kGameSonic1Usa, first, 1, 0);
  const auto expected = placedPictures();
  ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](const auto& p) { return !p.empty(); }), 0);
  // A hack built from the disassembly: the table and its run loop moved,
  // nothing left where the first release keeps them.
  constexpr uint32_t kMoved = 0x7400C;
  const uint32_t from = kSonic1FirstReleaseObjectIndex - kRunLoopBefore, length = kRunLoopBefore + 4 * 255;
  Bytes moved = first;
  std::copy_n(first.begin() + from, length, moved.begin() + (kMoved - kRunLoopBefore));
  std::fill_n(moved.begin() + from, length, 0);
  openFromRom(kGameSonic1Usa, moved, 1, 0);
  EXPECT_TRUE(placedPictures() == expected);
  // The first release itself keeps its table where it is, even where the
  // run loop is not found.
  Bytes noLoop = first;
  put16(noLoop, from + 8, 0x4E71);
  openFromRom(kGameSonic1Usa, noLoop, 1, 0);
  EXPECT_TRUE(placedPictures() == expected);
  // Another image without the loop has no table: markers.
  put16(noLoop, 0x18E, 0x1234);
  openFromRom(kGameSonic1Usa, noLoop, 1, 0);
  const auto none = placedPictures();
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](const auto& p) { return p.empty(); }));
}

TEST_F(Sonic1JapTest, ItsObjectsAreDrawnThroughTheTableItsRunLoopNames) {
  const Sonic1LevelRom jap = buildSonic1JapLevelRom();
  openFromRom(kGameSonic1Usa, buildSonic1LevelRom().bytes(), 0, 0);
  const auto expected = placedPictures();
  ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](const auto& p) { return !p.empty(); }), 0);
  ASSERT_EQ(get32(jap.base.bytes, kSonic1FirstReleaseObjectIndex), 0u);
  openFromRom(kGameSonic1Jap, jap.base.bytes, 0, 0);
  EXPECT_TRUE(placedPictures() == expected);
  // Without the run loop there is no table to read: markers.
  Bytes rom = jap.base.bytes;
  put16(rom, kSonic1JapObjectPointers - kRunLoopBefore + 8, 0x4E71);
  openFromRom(kGameSonic1Jap, rom, 0, 0);
  const auto pictures = placedPictures();
  EXPECT_TRUE(std::all_of(pictures.begin(), pictures.end(), [](const auto& p) { return p.empty(); }));
}
