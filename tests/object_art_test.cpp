// The objects' own pictures: found by following their code in the ROM
// image, read from their mappings, drawn as the console draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_tables.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "editors/object_names.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "gfx/frame_buffer.h"
#include "render/level_picture.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"
#include "support/files.h"
#include "support/object_editor_fixture.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

struct GameRom {
  Game game;
  uint32_t gameType;
  Bytes rom, state;
  ObjectCodeFixture code;
};

GameRom sonic1Files() {
  Sonic1Rom r = buildSonic1Rom();
  return {Game::sonic1, kGameSonic1Usa, r.bytes, buildSaveState(Game::sonic1, 0, 0, &r.levelArt[0]), r.objectCode};
}
GameRom sonic2Files() {
  Sonic2Rom r = buildSonic2Rom();
  return {Game::sonic2, kGameSonic2, r.bytes,
          buildSaveState(Game::sonic2, 0, 0, &r.levelArt[0], &r.layouts[0][0].unpacked), r.objectCode};
}
GameRom sonic3kFiles() {
  Sonic3kRom r = buildSonic3kRom();
  return {Game::sonic3k, kGameSonic3k, r.bytes,
          buildSaveState(Game::sonic3k, 1, 0, &r.levelArt[1], nullptr, r.layoutWidth, r.layoutHeight), r.objectCode};
}

const std::vector<GameRom>& allGames() {
  static const std::vector<GameRom> games = {sonic1Files(), sonic2Files(), sonic3kFiles()};
  return games;
}

ObjectCodeLayout layoutOf(const GameRom& g) {
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(g.gameType, g.game == Game::sonic3k ? 1 : 0, l));
  return l;
}

MappingFormat formatOf(Game game) {
  return game == Game::sonic1 ? MappingFormat::sonic1 : game == Game::sonic2 ? MappingFormat::sonic2
                                                                              : MappingFormat::sonic3k;
}

// A level of one game open in process, with only the entries a test puts.
class ObjectPictureTest : public ObjectEditorTest {
 protected:
  void open(const GameRom& g, const Bytes* rom = nullptr) {
    openObjectEditor(g.gameType, rom ? *rom : g.rom, g.state);
  }
  void putObject(int32_t x, int32_t y, int32_t id, int32_t subtype = 0) {
    levelObjects[objectCount++] = {x, y, id, subtype, 0, 0};
  }
  void putRing(int32_t x, int32_t y) { levelObjects[objectCount + ringCount++] = {x, y, 0, 0, 0, 0}; }
  // The frame after drawing one priority's pieces over colour 0.
  void drawPass(int plane) {
    clearFrame(0);
    DrawObjectSprites(plane);
  }
};

// Where the fixture's frames put known pixels: the object at screen
// (100, 100), its art tile word 0x2200 (line 1, tile 0x200); object tile k
// has 1 at its pixel (0, 0), 0 at (7, 7) and 2 + k % 13 elsewhere.
struct Probe {
  int x, y, plane, colour;
};
// Frame 1: a 3 x 2 piece at (-12, -16) from tile 4; a 1 x 1 piece at
// (12, -8), tile 10, flipped across and in line 3; a 2 x 1 piece at
// (-8, 8), tile 11, flipped upside down, high priority.
constexpr Probe kFrame1Plain[] = {
    {88, 84, 0, 17},   {89, 85, 0, 16 + 6},  {95, 91, 0, 0},      {88, 92, 0, 17},  {96, 84, 0, 17},
    {97, 85, 0, 16 + 8}, {105, 85, 0, 16 + 10}, {119, 92, 0, 49},  {118, 93, 0, 48 + 12}, {112, 99, 0, 0},
    {92, 115, 0, 0},   {92, 115, 1, 17},     {93, 114, 1, 16 + 13}, {101, 114, 1, 16 + 14}, {88, 84, 1, 0},
};
// The entry flipped across: the pieces' places mirrored, their flips toggled.
constexpr Probe kFrame1Across[] = {
    {111, 84, 0, 17}, {88, 91, 0, 0}, {94, 85, 0, 16 + 10}, {80, 92, 0, 49}, {92, 115, 1, 16 + 14}, {107, 115, 1, 17},
};
// The entry flipped upside down.
constexpr Probe kFrame1UpsideDown[] = {
    {88, 115, 0, 17}, {92, 84, 1, 17}, {88, 84, 0, 0},
};

void expectProbes(const Probe* probes, size_t n, const char* what) {
  for (int plane = 0; plane < 2; ++plane) {
    clearFrame(0);
    DrawObjectSprites(plane);
    for (size_t i = 0; i < n; ++i) {
      if (probes[i].plane != plane) continue;
      EXPECT_EQ(FrameBuffer[kScreenWidth * probes[i].y + probes[i].x], probes[i].colour)
          << what << ": (" << probes[i].x << ", " << probes[i].y << ") plane " << plane;
    }
  }
}

}  // namespace

TEST(ObjectCodeWalkTest, EachRecognisedFormGivesItsValuesAndTheUnrecognisedNone) {
  for (const GameRom& g : allGames()) {
    const ObjectCodeLayout l = layoutOf(g);
    int found = 0, unrecognised = 0;
    for (int id = l.firstId; id < 256; ++id) {
      const ObjectCodeFacts& facts = g.code.ids[id];
      const ObjectArt a = findObjectArt(g.rom, l, id);
      SCOPED_TRACE(std::to_string(int(g.game)) + " id " + std::to_string(id));
      EXPECT_EQ(a.code, facts.code);
      if (facts.form == CodeForm::unrecognised) {
        EXPECT_FALSE(a.found);
        ++unrecognised;
        continue;
      }
      ASSERT_TRUE(a.found);
      ++found;
      EXPECT_EQ(a.mappings, facts.mappings);
      EXPECT_EQ(a.artTile, facts.artTile);
      EXPECT_EQ(a.frameFromSubtype, facts.form == CodeForm::subtypeFrame);
      if (facts.form != CodeForm::subtypeFrame) {
        EXPECT_EQ(a.frame, facts.frame);
      }
    }
    EXPECT_GT(found, 150);
    EXPECT_GT(unrecognised, 40);
  }
  // The forms all appear: the attribute table in "sonic 3k", the shared
  // code behind a branch in the others.
  EXPECT_EQ(allGames()[2].code.ids[3].form, CodeForm::attributes);
  EXPECT_EQ(allGames()[1].code.ids[3].form, CodeForm::branch);
  EXPECT_EQ(allGames()[1].code.ids[0x25].form, CodeForm::ring);
}

TEST(ObjectCodeWalkTest, MappingFramesOfEachFormatReadWithTheirSizesFlipsAndOffsets) {
  for (const GameRom& g : allGames())
    for (int frame = 0; frame < 3; ++frame) {
      std::vector<SpritePiece> pieces;
      ASSERT_TRUE(readMappingFrame(g.rom, g.code.mappings, frame, formatOf(g.game), pieces));
      const std::vector<FixturePiece> expected = fixtureFrame(frame);
      ASSERT_EQ(pieces.size(), expected.size());
      for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(pieces[k].x, expected[k].x);
        EXPECT_EQ(pieces[k].y, expected[k].y);
        EXPECT_EQ(pieces[k].width, expected[k].width);
        EXPECT_EQ(pieces[k].height, expected[k].height);
        EXPECT_EQ(pieces[k].tile, expected[k].tile);
      }
      // "sonic 1" doubles the frame number in a byte before it reads the
      // offset table, so frames from 0x80 on are the frames 0x80 below.
      if (g.game != Game::sonic1) continue;
      std::vector<SpritePiece> high;
      ASSERT_TRUE(readMappingFrame(g.rom, g.code.mappings, frame + 0x80, MappingFormat::sonic1, high));
      ASSERT_EQ(high.size(), expected.size()) << frame + 0x80;
      for (size_t k = 0; k < high.size(); ++k) EXPECT_EQ(high[k].tile, expected[k].tile) << frame + 0x80;
    }
}

TEST(ObjectCodeWalkTest, SonicThreeAndKnucklesTakesTheTableOfTheZonesHalf) {
  const struct {
    uint32_t zone, table;
  } kCases[] = {{0, 0x94EA2}, {6, 0x94EA2}, {7, 0x952A2}, {0x0D, 0x952A2},
                {0x0E, 0x94EA2}, {0x15, 0x94EA2}, {0x16, 0x952A2}};
  for (const auto& c : kCases) {
    ObjectCodeLayout l;
    ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, c.zone, l));
    EXPECT_EQ(l.table, c.table) << c.zone;
    EXPECT_EQ(l.firstId, 0);
  }
  ObjectCodeLayout l;
  ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3, 0, l));  // its one table, found through its loader
  EXPECT_EQ(l.table, 0u);
  EXPECT_EQ(l.firstId, 0);
  EXPECT_FALSE(objectCodeLayoutFor(kGameSonicCd, 0, l));
}

// Small images cut exactly where the damage is, so that a read past the end
// is one past the buffer (AddressSanitizer sees it).
TEST(ObjectCodeWalkTest, DamagedCodeAndMappingsGiveNothingAndStayInsideTheImage) {
  const ObjectCodeLayout l{0x10, 1, 0x02, 0x04, 0x1A, 0x24, 0x28, MappingFormat::sonic2};
  auto image = [](std::vector<uint16_t> words) {
    Bytes b;
    for (uint16_t w : words) {
      b.push_back(uint8_t(w >> 8));
      b.push_back(uint8_t(w));
    }
    return b;
  };
  // Table at 0x10, id 1's long at 0x10: code at 0x14.
  const Bytes cutInstruction = image({0, 0, 0, 0, 0, 0, 0, 0, 0x0000, 0x0014, 0x217C, 0x0001});
  EXPECT_FALSE(findObjectArt(cutInstruction, l, 1).found);
  const Bytes pointerOutside = image({0, 0, 0, 0, 0, 0, 0, 0, 0x0010, 0x0000});
  EXPECT_FALSE(findObjectArt(pointerOutside, l, 1).found);
  EXPECT_FALSE(findObjectArt(pointerOutside, l, 2).found);  // the table itself runs past the end
  // A branch out of the image, after the values were set, keeps them.
  const Bytes branchOut = image({0, 0, 0, 0, 0, 0, 0, 0, 0x0000, 0x0014, 0x217C, 0x0000, 0x0010, 0x0004, 0x317C,
                                 0x2200, 0x0002, 0x6000, 0x7FF0});
  const ObjectArt kept = findObjectArt(branchOut, l, 1);
  EXPECT_TRUE(kept.found);
  EXPECT_EQ(kept.artTile, 0x2200);
  // Mappings pointing past the image are not a picture.
  const Bytes mappingsOutside = image({0, 0, 0, 0, 0, 0, 0, 0, 0x0000, 0x0014, 0x217C, 0x0001, 0x0000, 0x0004,
                                       0x317C, 0x2200, 0x0002, 0x4E75});
  EXPECT_FALSE(findObjectArt(mappingsOutside, l, 1).found);
  // A routine that jumps to itself ends the walk.
  const Bytes loop = image({0, 0, 0, 0, 0, 0, 0, 0, 0x0000, 0x0014, 0x60FE});
  EXPECT_FALSE(findObjectArt(loop, l, 1).found);

  std::vector<SpritePiece> pieces;
  // A frame whose count runs past the image: 2 pieces, one there.
  const Bytes countPast = image({0x0002, 0x0002, 0xF803, 0x0000, 0x0000, 0xFFF8});
  EXPECT_FALSE(readMappingFrame(countPast, 0, 0, MappingFormat::sonic2, pieces));
  EXPECT_TRUE(pieces.empty());
  const Bytes onePiece = image({0x0002, 0x0001, 0xF803, 0x0000, 0x0000, 0xFFF8});
  EXPECT_TRUE(readMappingFrame(onePiece, 0, 0, MappingFormat::sonic2, pieces));
  EXPECT_EQ(pieces.size(), 1u);
  EXPECT_FALSE(readMappingFrame(onePiece, 0, 3, MappingFormat::sonic2, pieces));  // the offset's word is past the end
  const Bytes offsetOutside = image({0x7F00});
  EXPECT_FALSE(readMappingFrame(offsetOutside, 0, 0, MappingFormat::sonic3k, pieces));
  const Bytes offsetBefore = image({0xFFF0});
  EXPECT_FALSE(readMappingFrame(offsetBefore, 0, 0, MappingFormat::sonic1, pieces));
  const Bytes tooMany = image({0x0002, 0x0051});
  EXPECT_FALSE(readMappingFrame(tooMany, 0, 0, MappingFormat::sonic3k, pieces));
  // "sonic 1" counts in a byte and keeps x in a byte.
  const Bytes sonic1 = {0x00, 0x02, 0x01, 0xF0, 0x05, 0x80, 0x10, 0xF4};
  ASSERT_TRUE(readMappingFrame(sonic1, 0, 0, MappingFormat::sonic1, pieces));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].y, -16);
  EXPECT_EQ(pieces[0].x, -12);
  EXPECT_EQ(pieces[0].width, 2);
  EXPECT_EQ(pieces[0].height, 2);
  EXPECT_EQ(pieces[0].tile, 0x8010);
}

TEST_F(ObjectPictureTest, EachGameDrawsItsObjectsPiecesWhereTheConsoleWould) {
  for (const GameRom& g : allGames()) {
    open(g);
    SCOPED_TRACE(int(g.game));
    // id 5: immediates, frame 1.
    const int32_t across = g.game == Game::sonic1 ? 0x4000 : 0x2000, down = across << 1;
    putObject(100, 100, 5);
    expectProbes(kFrame1Plain, std::size(kFrame1Plain), "plain");
    levelObjects[0].y = across | 100;
    expectProbes(kFrame1Across, std::size(kFrame1Across), "across");
    levelObjects[0].y = down | 100;
    expectProbes(kFrame1UpsideDown, std::size(kFrame1UpsideDown), "upside down");
    // id 12: the frame is the subtype; frame 2 is a 1 x 4 piece flipped both
    // ways in line 2, from tile 12.
    levelObjects[0] = {100, 100, 12, 2, 0, 0};
    drawPass(0);
    EXPECT_EQ(pixel(103, 115), 32 + 1);
    EXPECT_EQ(pixel(97, 85), 32 + 2 + 15 % 13);
    if (g.game == Game::sonic1) {  // subtype 0x82 sets frame 0x82, which "sonic 1" draws as frame 2
      levelObjects[0].subtype = 0x82;
      drawPass(0);
      EXPECT_EQ(pixel(103, 115), 32 + 1);
      EXPECT_EQ(pixel(97, 85), 32 + 2 + 15 % 13);
    }
    // id 4: unrecognised code, no picture.
    levelObjects[0].id = 4;
    drawPass(0);
    EXPECT_EQ(pixel(103, 115), 0);
    EXPECT_EQ(objectArtOf(4), nullptr);
    // Scrolled and clipped: the object 12 pixels left of the screen shows
    // only what reaches into it.
    levelObjects[0] = {100, 100, 5, 0, 0, 0};
    ScrollPosition = {100, 0};
    drawPass(0);
    EXPECT_EQ(pixel(19, 92), 49);
    EXPECT_EQ(pixel(4, 84), 17);  // column 2 of the wide piece
    ScrollPosition = {0, 0};
  }
}

TEST_F(ObjectPictureTest, RingListsDrawRingsAndSonic2RowsAndColumnsOfThem) {
  open(allGames()[1]);
  putRing(40, 0x1000 | 50);  // two in a row
  putRing(200, 0x8000 | 0x2000 | 50);  // three in a column
  drawPass(0);
  // Ring frame 0: a 2 x 2 piece at (-8, -8) from tile 0, line 1.
  EXPECT_EQ(pixel(32, 42), 17);
  EXPECT_EQ(pixel(32 + 0x18, 42), 17);
  EXPECT_EQ(pixel(32 + 0x30, 42), 0);
  EXPECT_EQ(pixel(192, 42 + 0x30), 17);
  EXPECT_EQ(pixel(192, 42 + 0x48), 0);
  EXPECT_EQ(pixel(201, 43), 16 + 2 + 2 % 13);  // column 1 of the piece: tile 2

  open(allGames()[2]);
  putRing(40, 0x1000 | 50);  // "sonic 3k" rings stand alone
  drawPass(0);
  EXPECT_EQ(pixel(32, 42), 17);
  EXPECT_EQ(pixel(32 + 0x18, 42), 0);
}

TEST_F(ObjectPictureTest, DamagedTablesLeaveTheMarkerAndNothingIsDrawn) {
  const GameRom& g = allGames()[1];
  // id 5's mappings lie at the image's last four bytes: frame 1's offset
  // (2) names a count of 2 whose pieces would lie past the end.
  Bytes rom = g.rom;
  ASSERT_EQ(get16(rom, g.code.ids[5].code + 4), 0x217Cu);
  put32(rom, g.code.ids[5].code + 6, uint32_t(rom.size() - 4));
  put16(rom, rom.size() - 2, 2);
  // id 10's table entry points past the image.
  put32(rom, 0x1600C + 4 * (10 - 1), 0x00FFFFF0);
  open(g, &rom);
  putObject(100, 100, 5);
  EXPECT_EQ(objectArtOf(5), nullptr);
  EXPECT_EQ(objectArtOf(10), nullptr);
  EXPECT_NE(objectArtOf(0x25), nullptr);  // the ring's frame 0 is whole
  for (int plane = 0; plane < 2; ++plane) {
    drawPass(plane);
    for (int i = 0; i < kFrameBytes; ++i) ASSERT_EQ(FrameBuffer[i], 0) << i;
  }
}

TEST_F(ObjectPictureTest, PicturesBelongToTheLevelTheyWereFoundFor) {
  open(allGames()[1]);
  EXPECT_NE(objectArtOf(5), nullptr);
  GameType = kGameSonicCd;  // a "sonic cd" level opened over it
  EXPECT_EQ(objectArtOf(5), nullptr);
  EXPECT_EQ(ringArt(), nullptr);
  GameType = kGameSonic2;
  // "sonic 1" ids keep a flag of their own in bit 7.
  open(allGames()[0]);
  EXPECT_EQ(objectArtOf(0x85), objectArtOf(0x05));
  EXPECT_NE(objectArtOf(0x05), nullptr);
  EXPECT_EQ(ringArt(), nullptr);
}

TEST_F(ObjectPictureTest, TheLevelPictureWithObjectsIsTheMapViewWithTheirPieces) {
  open(allGames()[1]);
  putObject(0x150, 0x120, 5);
  putRing(0x180, 0x120);
  LevelPicture picture;
  ASSERT_TRUE(drawLevelPicture(picture, {}, true));
  ScrollPosition = {0x100, 0x100};
  clearFrame(0);
  DrawMapView(0);
  DrawObjectSprites(0);
  DrawMapView(1);
  DrawObjectSprites(1);
  int differs = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    ASSERT_EQ(std::memcmp(FrameBuffer + kScreenWidth * y, &picture.pixels[size_t(0x100 + y) * 0x4000 + 0x100],
                          kScreenWidth),
              0)
        << "row " << y;
  }
  LevelPicture plain;
  ASSERT_TRUE(drawLevelPicture(plain));
  for (size_t i = 0; i < plain.pixels.size(); ++i) differs += plain.pixels[i] != picture.pixels[i];
  EXPECT_GT(differs, 50);
  EXPECT_LT(differs, 2000);
}

TEST_F(ObjectPictureTest, KaveltoolListsEveryEntryWithItsPictureAndRendersThem) {
  std::string error;
  ASSERT_TRUE(writeDemoLevel(folder.path().string(), error)) << error;
  ASSERT_EQ(runKaveltool("objects demo.bin demo.gs0 --game 'sonic 2'"), 0) << fileText("err.txt");
  const std::string out = fileText("out.txt");
  const Sonic2Rom rom = buildSonic2Rom(1);
  // Every entry on a line: the header, the objects, the rings, the start.
  size_t lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 1 + rom.objects[0][0].size() + rom.rings[0][0].size() + 1);
  for (size_t i = 0; i < rom.objects[0][0].size(); ++i) {
    const Thing& t = rom.objects[0][0][i];
    const ObjectCodeFacts& facts = rom.objectCode.ids[t.id];
    char begin[64], picture[48];
    std::snprintf(begin, sizeof begin, "%-5zu object %02x %02x      0x%04X 0x%04X ", i, t.id, t.subtype, t.x, t.y);
    if (facts.form == CodeForm::unrecognised)
      std::snprintf(picture, sizeof picture, " -        -      -\n");
    else
      std::snprintf(picture, sizeof picture, " 0x%06X 0x%04X %02x\n", facts.mappings, facts.artTile,
                    facts.form == CodeForm::subtypeFrame ? t.subtype : facts.frame);
    const size_t at = out.find(begin);
    ASSERT_NE(at, std::string::npos) << begin << "\n" << out;
    EXPECT_EQ(out.compare(out.find('\n', at) - std::strlen(picture) + 1, std::strlen(picture), picture), 0)
        << out.substr(at, 100);
  }
  const auto named = [](const std::string& name) { return name + std::string(33 - name.size(), ' '); };
  EXPECT_NE(out.find(" ring   -  -       "), std::string::npos);
  EXPECT_NE(out.find(named("sonic start") + "-        -      -\n"), std::string::npos);
  EXPECT_NE(out.find(named("ring") + "0x037000 0x2200 00\n"), std::string::npos);

  ASSERT_EQ(runKaveltool("render demo.bin demo.gs0 --game 'sonic 2' --objects with.pcx"), 0) << fileText("err.txt");
  ASSERT_EQ(runKaveltool("render demo.bin demo.gs0 --game 'sonic 2' without.pcx"), 0) << fileText("err.txt");
  EXPECT_NE(fileBytes("with.pcx"), fileBytes("without.pcx"));
  // The level built from the ROM image alone finds the same pictures.
  ASSERT_EQ(runKaveltool("objects demo.bin --game 'sonic 2' --zone 0 --act 0"), 0) << fileText("err.txt");
  EXPECT_EQ(fileText("out.txt"), out);
  EXPECT_EQ(runKaveltool("objects demo.bin --game 'sonic 2'"), 2);
  EXPECT_EQ(runKaveltool("objects demo.bin demo.gs0 --game 'sonic 9'"), 1);
}

namespace {

constexpr int kSubObjectIds[4] = {0x8C, 0x8D, 0x8E, 0x8F};
constexpr uint32_t kSubObjectCodeAt = 0x38000;

// The "sonic 2" fixture with four ids using the sub-object set-up.
struct SubObjectRom {
  Bytes rom;
  SubObjectFixture code;
};
SubObjectRom sonic2WithSubObjects() {
  const GameRom& g = allGames()[1];
  SubObjectRom r{g.rom, {}};
  for (uint32_t at = kSubObjectCodeAt; at < kSubObjectCodeAt + 0x200; ++at) EXPECT_EQ(r.rom[at], 0) << "space taken";
  r.code = placeSubObjectCode(r.rom, kSubObjectCodeAt, g.code.mappings, g.code.table, kSubObjectIds);
  return r;
}

}  // namespace

TEST(ObjectCodeWalkTest, SubObjectsTakeTheEntryTheirSubtypeSelects) {
  const SubObjectRom r = sonic2WithSubObjects();
  const ObjectCodeLayout l = layoutOf(allGames()[1]);
  const uint32_t mappings = allGames()[1].code.mappings;
  struct Case {
    int id, subtype;
    bool found;
    uint16_t art;
    int frame;
  };
  const Case cases[] = {
      // LoadSubObject and Part2: subtypes 0, 2 and 4 select the entries,
      // then the object sets frame 1.
      {0x8C, 0, true, 0x2200, 1}, {0x8C, 2, true, 0x4200, 1}, {0x8C, 4, true, 0x0200, 1},
      {0x8D, 0, true, 0x2200, 1}, {0x8D, 2, true, 0x4200, 1}, {0x8D, 4, true, 0x0200, 1},
      // An odd subtype reads a word at an odd address; subtype 6 reads
      // past the table's end (where its first entry starts).
      {0x8C, 1, false, 0, 0}, {0x8C, 6, false, 0, 0}, {0x8C, 0xFE, false, 0, 0}, {0x8D, 6, false, 0, 0},
      // Part3 with a1 set by lea: the object's own entry, any subtype.
      {0x8E, -1, true, 0x6200, 0}, {0x8E, 6, true, 0x6200, 0}, {0x8F, -1, true, 0x6200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " subtype " << c.subtype);
    const ObjectArt a = findObjectArt(r.rom, l, c.id, c.subtype);
    EXPECT_EQ(a.found, c.found);
    EXPECT_FALSE(a.bySubtype);
    if (!c.found) continue;
    EXPECT_EQ(a.mappings, mappings);
    EXPECT_EQ(a.artTile, c.art);
    EXPECT_EQ(a.frame, c.frame);
  }
  // Part3 reached through a stub that only jumps on.
  Bytes stubbed = r.rom;
  placeStubbedSubObjectCall(stubbed, r.code.end, r.code, allGames()[1].code.table, 0x90);
  const ObjectArt viaStub = findObjectArt(stubbed, l, 0x90);
  ASSERT_TRUE(viaStub.found);
  EXPECT_EQ(viaStub.mappings, mappings);
  EXPECT_EQ(viaStub.artTile, SubObjectFixture::kOwnArt);
  EXPECT_EQ(viaStub.frame, 1);
  // Without a subtype, LoadSubObject (and Part2 with the subtype in d0)
  // asks for a walk per subtype.
  for (int id : {0x8C, 0x8D}) {
    const ObjectArt a = findObjectArt(r.rom, l, id);
    EXPECT_FALSE(a.found);
    EXPECT_TRUE(a.bySubtype);
  }
}

TEST_F(ObjectPictureTest, SubObjectsDrawTheSpriteTheirSubtypeSelects) {
  const SubObjectRom r = sonic2WithSubObjects();
  open(allGames()[1], &r.rom);
  // Frame 1's top-left pixel is colour 1 of the entry's line: line 1, 2, 0.
  const int line[3] = {1, 2, 0};
  for (int id : {0x8C, 0x8D}) {
    // A frame handed out earlier still reads the same after later subtypes
    // added theirs.
    const SpriteFrame* first = objectFrameOf(id, 0);
    ASSERT_NE(first, nullptr);
    for (int k = 1; k < 3; ++k) ASSERT_NE(objectFrameOf(id, 2 * k), nullptr);
    EXPECT_EQ(first->artTile, SubObjectFixture::kArtOfEntry[0]);
    for (int k = 0; k < 3; ++k) {
      levelObjects[0] = {100, 100, id, 2 * k, 0, 0};
      objectCount = 1;
      const SpriteFrame* f = objectFrameOf(id, 2 * k);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->artTile, SubObjectFixture::kArtOfEntry[k]);
      drawPass(0);
      EXPECT_EQ(pixel(88, 84), 16 * line[k] + 1) << "id " << id << " subtype " << 2 * k;
    }
    // Past the table: the marker alone.
    levelObjects[0].subtype = 6;
    EXPECT_EQ(objectFrameOf(id, 6), nullptr);
    drawPass(0);
    EXPECT_EQ(pixel(88, 84), 0);
  }
  // Part3's own entry: frame 0, a 2 x 2 piece at (-8, -8) in line 3.
  levelObjects[0] = {100, 100, 0x8E, 0, 0, 0};
  drawPass(0);
  EXPECT_EQ(pixel(92, 92), 49);
}

// Small images cut where the damage is, so that a read past the end is one
// past the buffer (AddressSanitizer sees it): the table's words pointing out
// of the image, the table or an entry cut short.
TEST(ObjectCodeWalkTest, DamagedSubObjectTablesGiveNothingAndStayInsideTheImage) {
  const ObjectCodeLayout l{0x10, 1, 0x02, 0x04, 0x1A, 0x24, 0x28, MappingFormat::sonic2};
  const int ids[4] = {2, 3, 4, 5};
  Bytes whole(0x40, 0);
  const SubObjectFixture code = placeSubObjectCode(whole, 0x40, 0x24, 0x10, ids);
  // Id 1 at 0x30, before the routine: bsr.w LoadSubObject; rts.
  put32(whole, 0x10, 0x30);
  put16(whole, 0x30, 0x6100);
  put16(whole, 0x32, code.routine - 0x32);
  put16(whole, 0x34, 0x4E75);
  ASSERT_TRUE(findObjectArt(whole, l, 1, 2).found);  // undamaged, it has its values
  auto cutAt = [&whole](uint32_t end) { return Bytes(whole.begin(), whole.begin() + end); };
  auto patched = [&whole, &code](uint16_t firstWord) {
    Bytes b = whole;
    put16(b, code.table, firstWord);
    return b;
  };
  const struct {
    const char* what;
    Bytes image;
    std::vector<int> subtypes;
  } cases[] = {
      {"only the table's first word", cutAt(code.table + 2), {0, 2, 4, 0xFE}},
      {"the first entry cut short", cutAt(code.table + 6 + 5), {0, 2}},
      {"an offset past the image", patched(0x7FF0), {0}},
      {"an offset before the image", patched(0x8000), {0}},
      {"an odd offset", patched(0x0007), {0}},
      {"subtypes past the table", whole, {6, 8, 0x7E, 0xFE, 1}},
  };
  for (const auto& c : cases) {
    for (int subtype : c.subtypes) {
      EXPECT_FALSE(findObjectArt(c.image, l, 1, subtype).found) << c.what << ", subtype " << subtype;
    }
    EXPECT_TRUE(findObjectArt(c.image, l, 1).bySubtype) << c.what;
  }
}

namespace {

// Each game's fixture with the subtype forms placed in space it leaves free.
struct FormsRom {
  Bytes rom;
  SubtypeFormFixture forms;
};
uint32_t formsAt(Game game) { return game == Game::sonic3k ? 0x1C8000 : 0x38400; }
FormsRom withSubtypeForms(const GameRom& g, int zone) {
  FormsRom r{g.rom, {}};
  const uint32_t at = formsAt(g.game);
  for (uint32_t k = at; k < at + 0x400 && k < r.rom.size(); ++k) EXPECT_EQ(r.rom[k], 0) << "space taken";
  r.forms = placeSubtypeForms(r.rom, g.game, at, g.code.mappings, g.code.table, zone);
  EXPECT_LT(r.forms.end, at + 0x400);
  return r;
}
int zoneOf(const GameRom& g) { return g.game == Game::sonic3k ? 1 : 0; }

}  // namespace

TEST(ObjectCodeWalkTest, SubtypeTablesJumpTablesAndSharedSetUpsGiveThePictureTheGameShows) {
  for (const GameRom& g : allGames()) {
    SCOPED_TRACE(int(g.game));
    const FormsRom r = withSubtypeForms(g, zoneOf(g));
    ObjectCodeLayout l = layoutOf(g);
    l.act = 0;
    for (const SubtypeFact& f : r.forms.facts) {
      SCOPED_TRACE(testing::Message() << "id " << f.id << " subtype " << f.subtype);
      const ObjectArt a = findObjectArt(r.rom, l, f.id, f.subtype);
      ASSERT_EQ(a.found, f.found);
      if (!f.found) continue;
      EXPECT_EQ(a.mappings, f.mappings);
      EXPECT_EQ(a.artTile, f.artTile);
      EXPECT_EQ(a.frame, f.frame);
      EXPECT_EQ(a.staticMappings, f.staticMappings);
    }
    // Without a subtype, the forms that compute with it ask for a walk of
    // each; the others have their picture (or none) at once.
    const int* ids = SubtypeFormFixture::kIds;
    for (int k : {0, 1, 2, 3}) EXPECT_TRUE(findObjectArt(r.rom, l, ids[k]).bySubtype) << ids[k];
    EXPECT_TRUE(findObjectArt(r.rom, l, ids[4]).found);
    EXPECT_FALSE(findObjectArt(r.rom, l, ids[5]).found);
    EXPECT_FALSE(findObjectArt(r.rom, l, ids[5]).bySubtype);
    EXPECT_TRUE(findObjectArt(r.rom, l, ids[10]).bySubtype);  // the animation its subtype names
    if (g.game == Game::sonic1) {
      EXPECT_TRUE(findObjectArt(r.rom, l, ids[6]).bySubtype);
    }
  }
}

TEST(ObjectCodeWalkTest, TheZoneAndTheTwoPlayerFlagAreWhatTheLevelsStartLeaves) {
  const GameRom& g = allGames()[1];
  const int spring = SubtypeFormFixture::kIds[1];
  const FormsRom r = withSubtypeForms(g, 0);
  ObjectCodeLayout l = layoutOf(g);
  EXPECT_EQ(findObjectArt(r.rom, l, spring, 0x10).artTile, 0x4200);
  l.zone = 3;  // another zone: its own art tile
  EXPECT_EQ(findObjectArt(r.rom, l, spring, 0x10).artTile, 0x6200);
  l.zone = -1;  // the zone not known: two pictures, none drawn
  EXPECT_FALSE(findObjectArt(r.rom, l, spring, 0x10).found);
  l = layoutOf(g);
  l.twoPlayerFlag = 0;  // a flag the walk does not know: two mappings
  EXPECT_FALSE(findObjectArt(r.rom, l, spring, 0x10).found);
}

TEST_F(ObjectPictureTest, ObjectsDrawThePictureTheirSubtypeSelects) {
  for (const GameRom& g : allGames()) {
    SCOPED_TRACE(int(g.game));
    const FormsRom r = withSubtypeForms(g, zoneOf(g));
    open(g, &r.rom);
    const int* ids = SubtypeFormFixture::kIds;
    // The spring: upright (frame 0, a 2 x 2 piece at (-8, -8), line 1) and
    // sideways (frame 1, its top-left piece at (-12, -16), line 2); in
    // "sonic 3k"'s zone 1 the common part's art tile (line 3) for both.
    const int line = g.game == Game::sonic3k ? 3 : 1, sideLine = g.game == Game::sonic3k ? 3 : 2;
    levelObjects[0] = {100, 100, ids[1], 0x00, 0, 0};
    objectCount = 1;
    drawPass(0);
    EXPECT_EQ(pixel(92, 92), 16 * line + 1);
    EXPECT_EQ(pixel(88, 84), 0);
    levelObjects[0].subtype = 0x10;
    drawPass(0);
    EXPECT_EQ(pixel(88, 84), 16 * sideLine + 1);
    // The still sprite: subtype 2 is frame 2 (a 1 x 4 piece flipped both
    // ways from tile 12) in its table's art tile, line 3.
    levelObjects[0] = {100, 100, ids[2], 2, 0, 0};
    drawPass(0);
    EXPECT_EQ(pixel(103, 115), 48 + 1);
    // The monitor: subtype 2's animation shows frame 2 (line 1) most.
    levelObjects[0] = {100, 100, ids[10], 2, 0, 0};
    drawPass(0);
    EXPECT_EQ(pixel(103, 115), 16 + 1);
    // The two-way object keeps its marker.
    levelObjects[0] = {100, 100, ids[5], 0, 0, 0};
    drawPass(0);
    EXPECT_EQ(pixel(92, 92), 0);
    EXPECT_EQ(objectFrameOf(ids[5], 0), nullptr);
    if (g.game == Game::sonic1) {
      // A row of rings: its first ring, frame 0 from tile 4 (art 0x2204).
      levelObjects[0] = {100, 100, ids[6], 0x13, 0, 0};
      drawPass(0);
      EXPECT_EQ(pixel(92, 92), 17);
      EXPECT_EQ(pixel(93, 93), 16 + 2 + 4 % 13);
    }
    if (g.game == Game::sonic3k) {
      // Static mappings: the one piece, 2 x 2 at (-8, -8) from tile 4, line 2.
      levelObjects[0] = {100, 100, ids[7], 0, 0, 0};
      drawPass(0);
      EXPECT_EQ(pixel(92, 92), 33);
      EXPECT_EQ(pixel(93, 93), 32 + 2 + 4 % 13);
    }
  }
}

TEST_F(ObjectPictureTest, KaveltoolNamesSonic3kObjectsAndSaysWhichTheGameNeverDraws) {
  Sonic3kRom r = buildSonic3kRom();
  // The first object of zone 1 act 0 becomes a path swap, which the game
  // never draws.
  const Thing first = r.objects[1][0].at(0);
  const uint8_t entry[6] = {uint8_t(first.x >> 8), uint8_t(first.x), uint8_t(first.y >> 8), uint8_t(first.y),
                            first.id, first.subtype};
  const auto at = std::search(r.bytes.begin(), r.bytes.end(), std::begin(entry), std::end(entry));
  ASSERT_NE(at, r.bytes.end());
  at[4] = 0x02;
  writeFile("s3k.bin", r.bytes);
  writeFile("s3k.gs0", buildSaveState(Game::sonic3k, 1, 0, &r.levelArt[1], nullptr, r.layoutWidth, r.layoutHeight));
  ASSERT_EQ(runKaveltool("objects s3k.bin s3k.gs0 --game 'sonic 3k'"), 0) << fileText("err.txt");
  const std::string out = fileText("out.txt");
  const auto named = [](const std::string& name) { return name + std::string(33 - name.size(), ' '); };
  EXPECT_NE(out.find("object 02 " + std::string(first.subtype < 16 ? "0" : "")), std::string::npos) << out;
  EXPECT_NE(out.find(named("path swap") + "invisible\n"), std::string::npos) << out;
  for (size_t i = 1; i < r.objects[1][0].size(); ++i) {
    const Thing& t = r.objects[1][0][i];
    EXPECT_NE(out.find(named(sonic3kObjectName(t.id, true))), std::string::npos) << std::hex << int(t.id);
  }
}

TEST_F(ObjectPictureTest, Sonic1RingObjectsDrawTheRowTheirSubtypeLaysOut) {
  const GameRom& g = allGames()[0];
  FormsRom r = withSubtypeForms(g, 0);
  // The game's ring object, 0x25, runs the row-of-rings code.
  const auto ring = std::find_if(r.forms.code.begin(), r.forms.code.end(),
                                 [](const SubtypeFormFixture::Code& c) { return c.id == SubtypeFormFixture::kIds[6]; });
  ASSERT_NE(ring, r.forms.code.end());
  put32(r.rom, g.code.table + 4 * (0x25 - 1), ring->code);
  open(g, &r.rom);
  // Subtype 0x12: three rings, 0x18 across; each frame 0, a 2 x 2 piece at
  // (-8, -8) in line 1.
  levelObjects[0] = {60, 100, 0x25, 0x12, 0, 0};
  objectCount = 1;
  drawPass(0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel(52 + 0x18 * k, 92), 17) << k;
  EXPECT_EQ(pixel(52 + 0x18 * 3, 92), 0);
  // Subtype 0x47 (the count's 7 makes 7 rings): down, 0x18 apart; the
  // entry's remember bit (id 0xA5) changes nothing.
  levelObjects[0] = {60, 20, 0xA5, 0x47, 0, 0};
  drawPass(0);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(pixel(52, 12 + 0x18 * k), 17) << k;
  EXPECT_EQ(pixel(52 + 0x18, 12), 0);
}

TEST(ObjectCodeWalkTest, AWordReadOfTheSubtypeHoldsItInItsHighByte) {
  const ObjectCodeLayout l{0x10, 1, 0x02, 0x04, 0x1A, 0x24, 0x28, MappingFormat::sonic2};
  Bytes b(0x14, 0);
  put32(b, 0x10, 0x14);  // id 1's code at 0x14
  for (uint16_t w : {0x3028, 0x0028,              // move.w subtype(a0),d0
                     0xE048,                      // lsr.w #8,d0
                     0x1140, 0x001A,              // move.b d0,frame(a0)
                     0x217C, 0x0000, 0x0010, 0x0004,  // move.l #$10,mappings(a0)
                     0x317C, 0x2200, 0x0002,      // move.w #$2200,art(a0)
                     0x4E75}) {
    b.push_back(uint8_t(w >> 8));
    b.push_back(uint8_t(w));
  }
  const ObjectArt a = findObjectArt(b, l, 1, 5);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.frame, 5);
  EXPECT_TRUE(findObjectArt(b, l, 1).bySubtype);
}

TEST_F(ObjectPictureTest, RingListsDrawTheRingObjectsPictureOfSubtypeZeroWhereItDependsOnTheSubtype) {
  const GameRom& g = allGames()[1];
  FormsRom r = withSubtypeForms(g, 0);
  // The ring object, 0x25, runs the scenery table's code: its picture
  // depends on the subtype, and subtype 0's (frame 0, line 1) draws rings.
  const auto scenery = std::find_if(r.forms.code.begin(), r.forms.code.end(),
                                    [](const SubtypeFormFixture::Code& c) { return c.id == SubtypeFormFixture::kIds[0]; });
  ASSERT_NE(scenery, r.forms.code.end());
  put32(r.rom, g.code.table + 4 * (0x25 - 1), scenery->code);
  open(g, &r.rom);
  ASSERT_NE(ringFrame(), nullptr);
  putRing(40, 50);
  drawPass(0);
  EXPECT_EQ(pixel(32, 42), 17);
}

TEST_F(ObjectPictureTest, KaveltoolSummaryCountsEveryLevelsPlacedObjectsByHowTheyAreShown) {
  Sonic1LevelRom r = buildSonic1LevelRom();
  {
    // Green hill 1's first entry becomes an elevator maker, which the game
    // never draws though it draws the elevators of the same id.
    Thing& t = r.base.objects[0][0].at(0);
    const uint8_t entry[6] = {uint8_t(t.x >> 8), uint8_t(t.x), uint8_t(t.y >> 8), uint8_t(t.y), t.id, t.subtype};
    const auto at = std::search(r.base.bytes.begin(), r.base.bytes.end(), std::begin(entry), std::end(entry));
    ASSERT_NE(at, r.base.bytes.end());
    at[4] = t.id = 0x59;
    at[5] = t.subtype = 0x81;
  }
  writeFile("s1.bin", r.base.bytes);
  ASSERT_EQ(runKaveltool("objects s1.bin --game 'sonic 1 usa' --summary"), 0) << fileText("err.txt");
  const std::string out = fileText("out.txt");
  // What the fixture places: ids of the unrecognised form keep the marker,
  // the game's invisible objects say so, every other form is drawn.
  long placed = 0, drawn = 0, invisible = 0, marker = 0;
  std::map<int, long> missed;
  for (int z = 0; z < 6; ++z)
    for (int a = 0; a < levelActCount(kGameSonic1Usa, uint32_t(z)); ++a) {
      long levelCounts[4] = {};
      for (const Thing& t : r.base.objects[z][a]) {
        const int id = t.id & 0x7F;
        const int kind = objectNeverDrawn(kGameSonic1Usa, false, id, t.subtype)           ? 2
                         : r.base.objectCode.ids[id].form == CodeForm::unrecognised ? 3
                                                                                     : 1;
        ++levelCounts[0];
        ++levelCounts[kind];
        if (kind == 3) ++missed[id];
      }
      char counts[64];
      std::snprintf(counts, sizeof counts, " %7ld %7ld %9ld %7ld ", levelCounts[0], levelCounts[1], levelCounts[2],
                    levelCounts[3]);
      const LevelRow* row = findLevelRow(kGameSonic1Usa, uint32_t(z), uint32_t(a));
      char label[80];
      std::snprintf(label, sizeof label, "%4d %3d %s %s", z, a, row->id, row->name);
      const size_t at = out.find(label);
      ASSERT_NE(at, std::string::npos) << label << "\n" << out;
      EXPECT_EQ(out.substr(at + 36, std::strlen(counts)), counts) << out.substr(at, 100);
      placed += levelCounts[0], drawn += levelCounts[1], invisible += levelCounts[2], marker += levelCounts[3];
    }
  // Green hill 3 of this fixture: 7 objects, one of them invisible (0x49,
  // the waterfall sound), three of the unrecognised form.
  EXPECT_NE(out.find("   0   2 0002 green hill act 3             7       3         1       3    42.9 %    50.0 %\n"),
            std::string::npos)
      << out;
  char total[128];
  std::snprintf(total, sizeof total, "all levels %33ld %7ld %9ld %7ld", placed, drawn, invisible, marker);
  EXPECT_NE(out.find(total), std::string::npos) << total << "\n" << out;
  EXPECT_EQ(placed, drawn + invisible + marker);
  EXPECT_GT(invisible, 0);
  EXPECT_GT(marker, 0);
  // The ids that keep the marker, most first, with their counts.
  const auto most = std::max_element(missed.begin(), missed.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  char first[96];
  std::snprintf(first, sizeof first, "  %02x %-32s %7ld ", most->first, sonic1ObjectName(most->first), most->second);
  const size_t list = out.find("ids shown with the marker, most first:\n");
  ASSERT_NE(list, std::string::npos) << out;
  const size_t firstRow = out.find('\n', out.find('\n', list) + 1) + 1;  // after the columns' names
  EXPECT_EQ(out.compare(firstRow, std::strlen(first), first), 0) << first << "\n" << out;
  for (const auto& [id, count] : missed) {
    char line[96];
    std::snprintf(line, sizeof line, "  %02x %-32s %7ld ", id, sonic1ObjectName(id), count);
    EXPECT_NE(out.find(line, list), std::string::npos) << line;
  }

  // A level that does not open says so, and the status says one did not.
  Bytes cut = r.base.bytes;
  cut.resize(0x20000);
  writeFile("cut.bin", cut);
  EXPECT_EQ(runKaveltool("objects cut.bin --game 'sonic 1 usa' --summary"), 1);
  EXPECT_NE(fileText("out.txt").find("does not open: "), std::string::npos);
  EXPECT_EQ(runKaveltool("objects s1.bin --game 'sonic 1 usa' --zone 0 --act 0 --summary"), 2);
  EXPECT_EQ(runKaveltool("objects s1.bin --game 'sonic cd' --summary"), 1);
  ASSERT_EQ(runKaveltool("help"), 0);
  EXPECT_NE(fileText("out.txt").find("objects ROM --game NAME --summary"), std::string::npos);
}

namespace {

constexpr uint32_t kSonic2ObjectsAt = 0x39000;

// The "sonic 2" fixture with the game's own spring, monitor, platform and
// bridge stake code in place of the table's forms for their ids.
struct Sonic2ObjectsRom {
  Bytes rom;
  Sonic2ObjectFixture objects;
};
Sonic2ObjectsRom sonic2WithItsObjects() {
  const GameRom& g = allGames()[1];
  Sonic2ObjectsRom r{g.rom, {}};
  for (uint32_t at = kSonic2ObjectsAt; at < kSonic2ObjectsAt + 0x600; ++at) EXPECT_EQ(r.rom[at], 0) << "space taken";
  r.objects = placeSonic2Objects(r.rom, kSonic2ObjectsAt, g.code.mappings, g.code.table);
  EXPECT_LT(r.objects.end, kSonic2ObjectsAt + 0x600);
  return r;
}

}  // namespace

TEST(ObjectCodeWalkTest, Sonic2ObjectsGiveThePictureTheirOwnCodeSets) {
  const Sonic2ObjectsRom r = sonic2WithItsObjects();
  ObjectCodeLayout l = layoutOf(allGames()[1]);
  l.act = 0;
  for (const SubtypeFact& f : r.objects.facts) {
    SCOPED_TRACE(testing::Message() << "id " << std::hex << f.id << " subtype " << f.subtype);
    const ObjectArt a = findObjectArt(r.rom, l, f.id, f.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_FALSE(a.bySubtype);
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
  }
  // Each computes with its subtype: walked per subtype.
  for (int id : Sonic2ObjectFixture::kIds) EXPECT_TRUE(findObjectArt(r.rom, l, id).bySubtype) << id;
  // The seesaw's frame is its entry's flip across: each entry's flips
  // walked on their own; nobody stands on it yet, so its main routine
  // leaves the frame.
  EXPECT_TRUE(findObjectArt(r.rom, l, 0x14, 1).byFlips);
  for (int flips = 0; flips < 4; ++flips) {
    const ObjectArt seesaw = findObjectArt(r.rom, l, 0x14, 1, flips);
    ASSERT_TRUE(seesaw.found) << flips;
    EXPECT_FALSE(seesaw.byFlips);
    EXPECT_EQ(seesaw.frame, flips & 1 ? 2 : 0) << flips;
    EXPECT_EQ(seesaw.artTile, 0x4200);
  }
  // Aquatic ruin's platforms take their other mappings.
  l.zone = 0x0F;
  const ObjectArt ruin = findObjectArt(r.rom, l, 0x18, 0x10);
  ASSERT_TRUE(ruin.found);
  EXPECT_EQ(ruin.mappings, allGames()[1].code.mappings + 2);
  EXPECT_EQ(ruin.frame, 1);
}

TEST(ObjectCodeWalkTest, MoreSonic2ObjectsGiveThePictureTheirOwnCodeSets) {
  const GameRom& g = allGames()[1];
  Bytes rom = g.rom;
  for (uint32_t at = kSonic2ObjectsAt; at < kSonic2ObjectsAt + 0xA00; ++at) ASSERT_EQ(rom[at], 0) << "space taken";
  const SubtypeFormFixture more = placeSonic2MoreObjects(rom, kSonic2ObjectsAt, g.code.mappings, g.code.table);
  ASSERT_LT(more.end, kSonic2ObjectsAt + 0xA00);
  ObjectCodeLayout l = layoutOf(g);
  l.act = 0;
  for (const SubtypeFact& f : more.facts) {
    SCOPED_TRACE(testing::Message() << "id " << std::hex << f.id << " subtype " << f.subtype);
    const ObjectArt a = findObjectArt(rom, l, f.id, f.subtype);
    ASSERT_EQ(a.found, f.found);
    if (!f.found) continue;
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
  }
  // Mystic cave's crate: the other mappings and art tile, frame 0.
  l.zone = 0x0B;
  for (int subtype : {0x00, 0x18}) {
    const ObjectArt crate = findObjectArt(rom, l, 0x6A, subtype);
    ASSERT_TRUE(crate.found) << subtype;
    EXPECT_EQ(crate.mappings, g.code.mappings + 2);
    EXPECT_EQ(crate.artTile, 0x6200);
    EXPECT_EQ(crate.frame, 0);
  }
}

TEST_F(ObjectPictureTest, Sonic2SpringsMonitorsPlatformsAndStakesDrawWhatTheirCodeSets) {
  const Sonic2ObjectsRom r = sonic2WithItsObjects();
  open(allGames()[1], &r.rom);
  struct Case {
    int id, subtype;
    Probe probe;  // plane 0
  };
  const Case cases[] = {
      // A sideways spring: frame 3 (frame 0's 2 x 2 piece at (-8, -8)) in
      // its art tile's line 2; an upright one in line 0.
      {0x41, 0x10, {92, 92, 0, 33}},
      {0x41, 0x00, {92, 92, 0, 1}},
      // A monitor's icon: frame 2, a 1 x 4 piece flipped both ways, line 1.
      {0x26, 1, {103, 115, 0, 17}},
      // A platform of subtype 0x10: frame 1's 3 x 2 piece at (-12, -16), line 2.
      {0x18, 0x10, {88, 84, 0, 33}},
      // The bridge stake of subtype 1: frame 1 in line 2.
      {0x1C, 1, {88, 84, 0, 33}},
      // An unflipped seesaw: frame 0's 2 x 2 piece at (-8, -8), line 2.
      {0x14, 1, {92, 92, 0, 33}},
  };
  for (const Case& c : cases) {
    levelObjects[0] = {100, 100, c.id, c.subtype, 0, 0};
    objectCount = 1;
    drawPass(0);
    EXPECT_EQ(pixel(c.probe.x, c.probe.y), c.probe.colour) << std::hex << c.id << " subtype " << c.subtype;
  }
  // The seesaw flipped across (bit 13 of the entry's y word): frame 2's
  // 1 x 4 piece, mirrored, leaves frame 0's corner empty.
  levelObjects[0] = {100, 100 | 0x2000, 0x14, 1, 0, 0};
  const SpriteFrame* flipped = objectFrameOf(0x14, 1, 1);
  ASSERT_NE(flipped, nullptr);
  EXPECT_EQ(flipped->number, 2);
  drawPass(0);
  EXPECT_EQ(pixel(92, 92), 0);
}

TEST_F(ObjectPictureTest, Sonic2BridgesDrawTheLogsTheirSubtypeCounts) {
  const GameRom& g = allGames()[1];
  Bytes rom = g.rom;
  placeSonic2MoreObjects(rom, kSonic2ObjectsAt, g.code.mappings, g.code.table);
  open(g, &rom);
  // Frame 0's 2 x 2 piece at (-8, -8) in line 2 for each log, 16 pixels
  // apart from x - (subtype / 2) * 16: 12 logs for subtype 12; a bridge of
  // fewer still makes its first child's 8; more than 16 the two children's
  // 16.
  struct Case {
    int subtype, logs;
  };
  for (const Case& c : {Case{12, 12}, Case{4, 8}, Case{8, 8}, Case{16, 16}, Case{20, 16}}) {
    SCOPED_TRACE(c.subtype);
    const int first = 200 - (c.subtype / 2) * 16;
    levelObjects[0] = {200, 100, 0x11, c.subtype, 0, 0};
    objectCount = 1;
    drawPass(0);
    for (int k = 0; k < c.logs; ++k) EXPECT_EQ(pixel(first + 16 * k - 8, 92), 33) << k;
    EXPECT_EQ(pixel(first - 16 - 8, 92), 0);
    EXPECT_EQ(pixel(first + 16 * c.logs - 8, 92), 0);
  }
}

TEST_F(ObjectPictureTest, Sonic2DrawbridgesStandUpWithTheirLogsAboveThem) {
  const GameRom& g = allGames()[1];
  Bytes rom = g.rom;
  placeSonic2MoreObjects(rom, kSonic2ObjectsAt, g.code.mappings, g.code.table);
  open(g, &rom);
  // The object's frame 0 (its 2 x 2 piece at (-8, -8), line 3) 0x48
  // pixels above the entry, and 8 logs of frame 1 (a 3 x 2 piece at
  // (-12, -16)) 16 to 128 pixels above it, under the object; upside down,
  // below it. Neither is flipped (the object sets its render flags without
  // the flips), and nothing stands at the entry's own place.
  for (const int upsideDown : {0, 1}) {
    SCOPED_TRACE(upsideDown);
    const int y = upsideDown ? 60 : 200, direction = upsideDown ? 1 : -1;
    levelObjects[0] = {100, y | (upsideDown ? 0x4000 : 0), 0x81, 0, 0, 0};
    objectCount = 1;
    drawPass(0);
    EXPECT_EQ(pixel(92, y + direction * 0x48 - 8), 49);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(pixel(88, y + direction * 16 * k - 16), 49) << k;
    EXPECT_EQ(pixel(92, y - 8), 0);
  }
}

TEST_F(ObjectPictureTest, ObjectsTheGameNeverDrawsKeepTheirMarkerWhateverTheirCodeSets) {
  const GameRom& g = allGames()[1];
  // Id 0x1E (sonic 2's spin tube, which the game never draws) runs the
  // fixture's immediates here: the code sets a picture, the editor draws
  // none; id 0x23 beside it, of the same form, is drawn.
  ASSERT_TRUE(objectNeverDrawn(kGameSonic2, false, 0x1E));
  ASSERT_EQ(g.code.ids[0x1E].form, CodeForm::immediates);
  ASSERT_EQ(g.code.ids[0x23].form, CodeForm::immediates);
  EXPECT_TRUE(findObjectArt(g.rom, layoutOf(g), 0x1E).found);
  open(g);
  EXPECT_EQ(objectArtOf(0x1E), nullptr);
  EXPECT_EQ(objectFrameOf(0x1E, 0), nullptr);
  putObject(100, 100, 0x1E);
  drawPass(0);
  EXPECT_EQ(pixel(88, 84), 0);
  levelObjects[0].id = 0x23;
  drawPass(0);
  EXPECT_EQ(pixel(88, 84), 17);
}
