// "sonic 3" and "sonic 3k" objects in the forms their own code takes (the
// public disassembly's instructions): tables of attribute tables chosen by
// the subtype, tables read through a1, the player mode and character the
// editor assumes, the object loaders that name the pointer tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/objects/sonic3_object_index.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_sonic3k.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kFormsAt = 0x1CA000;         // space the lock-on fixture leaves free
constexpr uint32_t kMovedTable = 0x1CB000, kLoaderAt = 0x1CBC00;
constexpr uint32_t kSonicKnucklesTable = 0x952A2;  // where the lock-on fixture keeps it
// "sonic 3" alone: its table, code and loader where its fixture leaves room.
constexpr uint32_t kSonic3Table = 0x1EF000, kSonic3Code = 0x1F0000, kSonic3Loader = 0x1EEF00;

bool spaceFree(const Bytes& rom, uint32_t at, uint32_t length) {
  return at + length <= rom.size() &&
         std::all_of(rom.begin() + at, rom.begin() + at + length, [](uint8_t b) { return b == 0; });
}

struct LockOn {
  Sonic3kRom r = buildSonic3kRom();
  Sonic3kFormFixture forms;
  LockOn() {
    EXPECT_TRUE(spaceFree(r.bytes, kFormsAt, 0x400));
    forms = placeSonic3kForms(r.bytes, kFormsAt, r.objectCode.mappings, r.objectCode.table);
    EXPECT_LT(forms.end, kFormsAt + 0x400);
  }
  Bytes state(int zone) const {
    return buildSaveState(Game::sonic3k, zone, 0, &r.artOf(zone), nullptr, r.layoutWidth, r.layoutHeight);
  }
};

class Sonic3PictureTest : public ObjectEditorTest {
 protected:
  void open(uint32_t game, const Bytes& rom, const Bytes& state) {
    openObjectEditor(game, rom, state);
  }
};

}  // namespace

TEST(Sonic3kObjectCodeTest, TheGamesOwnFormsGiveThePictureTheGameShows) {
  const LockOn g;
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.act = 0;
  const int* ids = Sonic3kFormFixture::kIds;
  for (const SubtypeFact& f : g.forms.facts) {
    if (f.id == ids[3]) continue;  // Knuckles' only: below
    SCOPED_TRACE(testing::Message() << "id " << f.id << " subtype " << f.subtype);
    const ObjectArt a = findObjectArt(g.r.bytes, l, f.id, f.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
  }
  // The tables chosen by the subtype ask for a walk of each subtype.
  EXPECT_TRUE(findObjectArt(g.r.bytes, l, ids[0]).bySubtype);
  EXPECT_TRUE(findObjectArt(g.r.bytes, l, ids[1]).bySubtype);
  // In the game of Sonic and Tails the Knuckles-only object deletes itself.
  EXPECT_FALSE(findObjectArt(g.r.bytes, l, ids[3], 0).found);
  // Without the player mode known the character's ways differ, without the
  // free slots each slot's art tile is another: no picture.
  l.ramFacts = {};
  EXPECT_FALSE(findObjectArt(g.r.bytes, l, ids[2], 0).found);
  EXPECT_FALSE(findObjectArt(g.r.bytes, l, ids[5], 0).found);
}

TEST(Sonic3kObjectCodeTest, TheZonesCommonObjectsDrawWhatTheirCodeSetsForTheZoneAndSubtype) {
  Sonic3kRom r = buildSonic3kRom();
  constexpr uint32_t kZoneObjectsAt = 0x1CA400;
  ASSERT_TRUE(spaceFree(r.bytes, kZoneObjectsAt, 0xC00));
  const Sonic3kZoneObjects objects =
      placeSonic3kZoneObjects(r.bytes, kZoneObjectsAt, r.objectCode.mappings, r.objectCode.table, kSonicKnucklesTable);
  ASSERT_LT(objects.end, kZoneObjectsAt + 0xC00);
  for (const Sonic3kZoneFact& f : objects.facts) {
    SCOPED_TRACE(testing::Message() << "id " << f.id << " subtype " << f.subtype << " zone " << f.zone << " act "
                                    << f.act);
    ObjectCodeLayout l;
    ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, uint32_t(f.zone), l));
    l.act = f.act;
    const ObjectArt a = findObjectArt(r.bytes, l, f.id, f.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
  }
}

TEST_F(Sonic3PictureTest, TheLevelShowsSonicAndTailsGameAndKnucklesOwnObjectsAsHisGameShowsThem) {
  const LockOn g;
  open(kGameSonic3k, g.r.bytes, g.state(1));
  const int* ids = Sonic3kFormFixture::kIds;
  for (const SubtypeFact& f : g.forms.facts) {
    SCOPED_TRACE(testing::Message() << "id " << f.id << " subtype " << f.subtype);
    const SpriteFrame* frame = objectFrameOf(f.id, f.subtype);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mappings, f.mappings);
    EXPECT_EQ(frame->artTile, f.artTile);
    EXPECT_EQ(frame->number, f.frame);
  }
  // Knuckles' object: frame 2, a 1 x 4 piece at (-4, -16) flipped both
  // ways from tile 12, in line 3 (art 0x6200).
  levelObjects[0] = {100, 100, ids[3], 0, 0, 0};
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
  EXPECT_EQ(pixel(103, 115), 48 + 1);
}

TEST(Sonic3kObjectCodeTest, TheObjectLoadersNameTheTables) {
  Bytes rom(0x1000, 0);
  placeSonic3kObjectLoader(rom, 0x100, 0x800, 0xC00);
  Sonic3kObjectTables t;
  ASSERT_TRUE(findSonic3kObjectTables(rom, t));
  EXPECT_EQ(t.sonic3Levels, 0x800u);
  EXPECT_EQ(t.sonicKnuckles, 0xC00u);
  placeSonic3ObjectLoader(rom, 0x300, 0x900);
  EXPECT_EQ(findSonic3ObjectTable(rom), 0x900);
  // A table past the image's end is not one.
  placeSonic3kObjectLoader(rom, 0x100, 0x800, 0x2000);
  EXPECT_FALSE(findSonic3kObjectTables(rom, t));
  EXPECT_EQ(findSonic3ObjectTable(Bytes(0x1000, 0)), -1);
}

TEST_F(Sonic3PictureTest, TheLockOnTakesTheTableItsLoaderNamesForTheZone) {
  LockOn g;
  Bytes& rom = g.r.bytes;
  ASSERT_TRUE(spaceFree(rom, kMovedTable, 0x400));
  ASSERT_TRUE(spaceFree(rom, kLoaderAt, 0x40));
  // The Sonic 3 levels' table moved (the old one cleared), as a hack built
  // from the disassembly may move it; the loader names its new place.
  const uint32_t old = g.r.objectCode.table;
  std::copy_n(rom.begin() + old, 0x400, rom.begin() + kMovedTable);
  std::fill_n(rom.begin() + old, 0x400, 0);
  placeSonic3kObjectLoader(rom, kLoaderAt, kMovedTable, kSonicKnucklesTable);
  open(kGameSonic3k, rom, g.state(1));
  const SpriteFrame* frame = objectFrameOf(Sonic3kFormFixture::kIds[4], 0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->artTile, 0x2200);
}

TEST_F(Sonic3PictureTest, Sonic3AloneDrawsItsObjectsThroughTheTableItsLoaderNames) {
  Sonic3kLevelRom level = buildSonic3LevelRom();
  Bytes& rom = level.base.bytes;
  ASSERT_TRUE(spaceFree(rom, kSonic3Loader, 0x100));
  ASSERT_TRUE(spaceFree(rom, kSonic3Table, 0x400));
  ASSERT_TRUE(spaceFree(rom, kSonic3Code, 0x8000));
  const ObjectCodeFixture code = placeObjectCodeAt(rom, Game::sonic3k, kSonic3Table, kSonic3Code);
  const Bytes state = buildSaveState(Game::sonic3k, 5, 1, &level.base.levelArt[2], nullptr, 48, 8);
  // Without the loader's code the image names no table: no pictures.
  open(kGameSonic3, rom, state);
  EXPECT_EQ(objectArtOf(0x05), nullptr);
  placeSonic3ObjectLoader(rom, kSonic3Loader, kSonic3Table);
  open(kGameSonic3, rom, state);
  for (int id : {0x05, 0x06}) {  // immediates, the routine index
    SCOPED_TRACE(id);
    ASSERT_EQ(code.ids[id].form, id == 0x05 ? CodeForm::immediates : CodeForm::routineIndex);
    const SpriteFrame* frame = objectFrameOf(id, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mappings, code.mappings);
    EXPECT_EQ(frame->artTile, code.ids[id].artTile);
    EXPECT_EQ(frame->number, code.ids[id].frame);
  }
  // Its rings are drawn with its ring object's picture.
  EXPECT_NE(ringFrame(), nullptr);
}
