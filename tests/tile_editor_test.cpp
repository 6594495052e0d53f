// The tile editor driven through the real input path: mouse and keys
// scripted on the headless host, one main-loop pass per frame, the level
// data in slots laid out as the games lay theirs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app.h"
#include "data/history/edit_history.h"
#include "data/level/level_values.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "editors/selection.h"
#include "editors/tile_editor.h"
#include "editors/tile_editor_parts.h"
#include "editors/tile_sprites.h"
#include "fixtures/game_files.h"
#include "gfx/font.h"
#include "gfx/frame_buffer.h"
#include "gfx/palette.h"
#include "input/click_area.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "render/renderers.h"
#include "support/program_fixture.h"

namespace si = state_image;

namespace {

constexpr int32_t kP = 0x2000, kL = 0x2100, kW = 0x2200;  // palette offsets in the test ROM

constexpr uint8_t kKeyA = 0x1E, kKeyZ = 0x2C, kKeyS = 0x1F, kKeyX = 0x2D, kKeyD = 0x20, kKeyC = 0x2E;
constexpr uint8_t kKeyO = 0x18, kKeyP = 0x19, kKeyUp = 0x48, kKeyRight = 0x4D;

class TileEditorTest : public MainLoopTest {
 protected:
  TileEditorTest() {
    copyInterfacePictures();
    startUp();
    EditorMode = kModeTileEditor;
    UiState = kUiEditing;
    pass();
  }

  // A Mega Drive level: a state image of zeros (or the bytes given) and a
  // ROM image holding its colours at kP, kL and kW.
  void openMegaDrive(uint32_t game, bool water = false) {
    romSlot = allocateSlot();
    fillSlot(romSlot, std::vector<uint8_t>(0x10000, 0));
    stateSlot = allocateSlot();
    fillSlot(stateSlot, std::vector<uint8_t>(si::kSize, 0));
    artSlot = blockSlot = chunkSlot = layoutSlot = stateSlot;
    GameType = game;
    paletteLine0Offset = game >= kGameSonic3 ? si::kSonic3PaletteLine0Colour1 : kP;
    levelPaletteOffset = game >= kGameSonic3 ? si::kSonic3PaletteLine1Colour1 : kL;
    waterPaletteOffset = kW;
    hasWater = water;
  }
  // A "sonic cd" level: tile, block and chunk files of the sizes given.
  void openCd(size_t tileBytes, size_t blockBytes, size_t chunkBytes, int32_t tileStart = 24) {
    auto make = [](size_t n) {
      uint8_t slot = allocateSlot();
      fillSlot(slot, std::vector<uint8_t>(n, 0));
      return slot;
    };
    romSlot = make(16);
    artSlot = make(tileBytes);
    blockSlot = make(blockBytes);
    chunkSlot = make(chunkBytes);
    GameType = kGameSonicCd;
    cdTileDataOffset = tileStart;
  }
  uint8_t* state() { return slotBytes(stateSlot).data(); }
  uint8_t* rom() { return slotBytes(romSlot).data(); }
  static uint16_t big(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
  static void putBig(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }

  // Moves the pointer and lets the poll see it; the next pass acts there.
  void pointAt(int x, int y) {
    host.moveMouse(next(), x - mouseX, y - mouseY);
    pass(2);
    ASSERT_EQ(mouseX, x);
    ASSERT_EQ(mouseY, y);
  }
  void rightClickAt(int x, int y) { clickAt(x, y, 2); }

  static bool underPointer(int x, int y) { return x >= mouseX && x < mouseX + 8 && y >= mouseY && y < mouseY + 8; }
  // The text drawn at (x, y) is on the screen: every inked pixel of it (left
  // of xLimit) shows there.
  bool shows(const std::string& text, int x, int y, int xLimit = 319) {
    std::vector<uint8_t> screen(host.videoMemory(), host.videoMemory() + kFrameBytes);
    clearFrame(0);
    drawText(text.c_str(), x, y);
    bool all = true;
    int inked = 0;
    for (int yy = y; yy < y + 8 && yy < 200; ++yy)
      for (int xx = x; xx < x + 8 * int(text.size()) && xx <= xLimit; ++xx)
        if (uint8_t ink = FrameBuffer[320 * yy + xx]) {
          if (underPointer(xx, yy)) continue;
          ++inked;
          all = all && screen[size_t(320 * yy + xx)] == ink;
        }
    clearFrame(0);
    return all && inked > 0;
  }
  // A sprite's inked pixels show with its top-left corner at (x, y).
  bool showsSprite(const Sprite& s, int x, int y) {
    int inked = 0;
    for (int r = 0; r < s.height; ++r)
      for (int c = 0; c < s.width; ++c)
        if (uint8_t ink = s.frames[0][r * s.width + c]) {
          if (x + c > 319 || y + r > 199 || underPointer(x + c, y + r)) continue;
          ++inked;
          if (host.pixel(x + c, y + r) != ink) return false;
        }
    return inked > 0;
  }
};

// --- selectors, modes, cells, keys ---

TEST_F(TileEditorTest, SelectorsWrapAtTheirLimitsByArrowAndKey) {
  struct Case {
    uint32_t game;
    int32_t* value;
    int32_t from;
    int x, y;  // the arrow
    uint8_t key;
    int32_t to;
  };
  const Case cases[] = {
      {kGameSonic2, &SelectedChunk, 255, 90, 168, kKeyC, 0},
      {kGameSonic2, &SelectedChunk, 0, 90, 163, kKeyD, 255},
      {kGameSonic1Usa, &SelectedChunk, 127, 92, 170, kKeyC, 0},
      {kGameSonic1Usa, &SelectedChunk, 0, 89, 161, kKeyD, 127},
      {kGameSonicCd, &SelectedChunk, 127, 89, 166, kKeyC, 0},
      {kGameSonicCd, &SelectedChunk, 0, 92, 165, kKeyD, 127},
      {kGameSonic3, &SelectedChunk, 0, 89, 161, kKeyD, 255},
      {kGameSonic1Jap, &SelectedChunk, 127, 89, 166, kKeyC, 0},
      {kGameSonic2, &SelectedTile, 1023, 14, 125, kKeyZ, 0},
      {kGameSonic2, &SelectedTile, 0, 11, 116, kKeyA, 1023},
      {kGameSonic3k, &SelectedBlock, 1023, 212, 26, kKeyX, 0},
      {kGameSonic3k, &SelectedBlock, 0, 209, 17, kKeyS, 1023},
  };
  for (const Case& c : cases) {
    GameType = c.game;
    *c.value = c.from;
    clickAt(c.x, c.y);
    EXPECT_EQ(*c.value, c.to) << "arrow at " << c.x << "," << c.y << " game " << c.game;
    *c.value = c.from;
    tapKey(c.key);
    EXPECT_EQ(*c.value, c.to) << "key " << int(c.key) << " game " << c.game;
  }
  // A chunk the level editor left above this editor's range.
  GameType = kGameSonic1Usa;
  SelectedChunk = 0x85;
  tapKey(kKeyC);
  EXPECT_EQ(SelectedChunk, 0);
  SelectedChunk = 0x85;
  tapKey(kKeyD);
  EXPECT_EQ(SelectedChunk, 127);
}

TEST_F(TileEditorTest, ChunkScrollStaysInsideZeroToEight) {
  GameType = kGameSonic1Usa;
  ChunkScrollX = 8;
  clickAt(199, 69);  // right
  EXPECT_EQ(ChunkScrollX, 8);
  tapKey(kKeyRight);
  EXPECT_EQ(ChunkScrollX, 8);
  clickAt(190, 66);  // left
  EXPECT_EQ(ChunkScrollX, 7);
  clickAt(186, 70);  // up at 0
  EXPECT_EQ(ChunkScrollY, 0);
  tapKey(kKeyUp);
  EXPECT_EQ(ChunkScrollY, 0);
  clickAt(189, 79);  // down
  EXPECT_EQ(ChunkScrollY, 1);
}

TEST_F(TileEditorTest, AHeldKeyActsOncePerPressAndOAndPSwitchEditors) {
  GameType = kGameSonic2;
  tapKey(kKeyA, 10);
  EXPECT_EQ(SelectedTile, 1023);
  host.pressKey(next(), kKeyA);
  host.pressKey(next() + 3, kKeyZ);
  host.releaseKey(next() + 6, kKeyA);
  host.releaseKey(next() + 9, kKeyZ);
  pass(12);
  EXPECT_EQ(SelectedTile, 1022);  // A once; Z while the latch was set did nothing
  tapKey(kKeyZ);
  EXPECT_EQ(SelectedTile, 1023);
  tapKey(kKeyO);
  EXPECT_EQ(EditorMode, kModeObjectEditor);
  EditorMode = kModeTileEditor;
  tapKey(kKeyP);
  EXPECT_EQ(EditorMode, kModeLevelEditor);
}

TEST_F(TileEditorTest, OHeldFromTheLevelEditorOpensThisEditorAndActsNoMore) {
  openMegaDrive(kGameSonic2);
  EditorMode = kModeLevelEditor;
  pass();
  tapKey(kKeyO, 8);
  EXPECT_EQ(EditorMode, kModeTileEditor);
  RenderState.clipLeft = 191;  // as a 256 x 256 chunk view leaves it mid-frame
  tapKey(kKeyO);
  EXPECT_EQ(EditorMode, kModeObjectEditor);
  EXPECT_EQ(RenderState.clipLeft, 0);
}

TEST_F(TileEditorTest, ModeLabelsSwitchModesAndShowTheActiveOneInCapitals) {
  GameType = kGameSonic2;
  pass();
  EXPECT_TRUE(shows("DRAW MODE", 93, 131));
  EXPECT_TRUE(shows("select mode", 93, 141));
  clickAt(181, 149);
  EXPECT_EQ(SelectMode, 1);
  EXPECT_TRUE(shows("draw mode", 93, 131));
  EXPECT_TRUE(shows("SELECT MODE", 93, 141));
  clickAt(166, 139);  // just right of the draw-mode label
  EXPECT_EQ(SelectMode, 1);
  clickAt(165, 131);
  EXPECT_EQ(SelectMode, 0);
}

TEST_F(TileEditorTest, SelectModeClicksChooseTheCellUnderThePointer) {
  openMegaDrive(kGameSonic2);
  SelectMode = 1;
  struct Case {
    int x, y, cell;
  } blockCases[] = {{198, 25, 0}, {199, 26, 3}, {206, 33, 3}, {199, 18, 1}, {191, 33, 2}};
  for (const auto& c : blockCases) {
    BlockCell = 9;
    clickAt(c.x, c.y);
    EXPECT_EQ(BlockCell, c.cell) << c.x << "," << c.y;
  }
  clickAt(318, 198);
  EXPECT_EQ(ChunkCell, 63);
  clickAt(207, 87);
  EXPECT_EQ(ChunkCell, 9);

  // 256 x 256 chunks: the window shows blocks from the scroll position.
  openMegaDrive(kGameSonic1Usa);
  ChunkScrollX = 2;
  ChunkScrollY = 1;
  clickAt(191, 71);
  EXPECT_EQ(ChunkCell, 18);
  pointAt(60, 60);  // no hover marker in the window
  ChunkScrollX = 1;
  pass();
  EXPECT_TRUE(showsSprite(tileEditorSprites.largeMarker, 206, 70));
  ChunkScrollX = 3;
  pass();
  EXPECT_FALSE(showsSprite(tileEditorSprites.largeMarker, 190 - 16, 70));
  EXPECT_FALSE(showsSprite(tileEditorSprites.largeMarker, 190, 70));
}

TEST_F(TileEditorTest, ACellChosenUnderWideChunksIsLimitedUnderNarrowOnes) {
  openMegaDrive(kGameSonic1Usa);
  SelectMode = 1;
  clickAt(318, 198);
  EXPECT_EQ(ChunkCell, 119);
  openMegaDrive(kGameSonic2);
  pass();
  EXPECT_EQ(ChunkCell, 0);
}

TEST_F(TileEditorTest, RightClickInDrawModeOpensTheMenuBarAndChangesNoData) {
  openMegaDrive(kGameSonic2);
  SelectedChunk = 3;
  const std::vector<uint8_t> before(state(), state() + si::kSize);
  rightClickAt(250, 150);
  EXPECT_EQ(UiState, kUiMenuBar);
  EXPECT_EQ(std::memcmp(before.data(), state(), si::kSize), 0);
}

TEST_F(TileEditorTest, GamesWithoutViewsOfferOnlyTileColoursAndSelectors) {
  for (uint32_t game : {kGameSonic1Jap, kGameSonic3}) {
    openMegaDrive(game);
    putBig(state() + si::kSonic2Blocks, 0xE8FF);
    SelectMode = 1;
    BlockCell = 1;
    ChunkCell = 5;
    const std::vector<uint8_t> before(state(), state() + si::kSize);
    clickAt(192, 30);
    clickAt(250, 150);
    clickAt(210, 30);  // plane button
    EXPECT_EQ(BlockCell, 1);
    EXPECT_EQ(ChunkCell, 5);
    EXPECT_FALSE(shows("low plane", 213, 27));
    EXPECT_FALSE(shows("high plane", 213, 27));
    for (int y = 71; y < 199; y += 7)
      for (int x = 191; x < 319; x += 7) ASSERT_EQ(host.pixel(x, y), 0) << x << "," << y;
    SelectMode = 0;
    clickAt(200, 25);
    clickAt(250, 150);
    EXPECT_EQ(std::memcmp(before.data(), state(), si::kSize), 0);
    // The tile is still painted and stepped.
    SelectedColour = 0x07;
    clickAt(2, 130);
    EXPECT_EQ(state()[si::kVideoRam] >> 4, 7);
    clickAt(12, 122);
    EXPECT_EQ(SelectedTile, 1);
    SelectedTile = 0;
    resetFileSlots();
    createFileSlots();
  }
}

// --- painting, placing, picking up ---

TEST_F(TileEditorTest, PaintingSetsTheNibbleUnderThePointer) {
  openMegaDrive(kGameSonic2);
  SelectedTile = 3;
  SelectedColour = 0x25;
  uint8_t* tile = state() + si::tileOffset(3);
  struct Case {
    int x, y, byte;
    uint8_t after;
  } cases[] = {
      {20, 130, 1, 0x50},   // pixel 2 of row 0
      {12, 130, 0, 0x05},   // pixel 1
      {9, 128, 0, 0x50},    // the gap right of pixel 0
      {18, 135, 1, 0x50},   // the gap right of pixel 1 counts for pixel 2
      {71, 198, 31, 0x05},  // the last pixel
      {1, 137, 4, 0x50},    // first pixel of row 1
  };
  for (const Case& c : cases) {
    std::memset(tile, 0, 32);
    clickAt(c.x, c.y);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(tile[i], i == c.byte ? c.after : 0) << c.x << "," << c.y << " byte " << i;
  }
  // The lines between rows and the edges outside paint nothing.
  std::memset(tile, 0, 32);
  for (auto [x, y] : {std::pair{50, 136}, {30, 199}, {0, 130}, {72, 130}, {30, 127}}) clickAt(x, y);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(tile[i], 0);
  // The other nibble is kept; the enlarged view shows the tile in the line
  // of the selected colour.
  tile[5] = 0xA3;
  clickAt(28, 137);  // pixel 3 of row 1
  EXPECT_EQ(tile[5], 0xA5);
  pointAt(100, 10);
  EXPECT_EQ(host.pixel(1 + 9 * 3 + 4, 128 + 9 + 4), 0x25);
  EXPECT_EQ(host.pixel(1 + 9 * 2 + 4, 128 + 9 + 4), 0x2A);
}

TEST_F(TileEditorTest, AStrokePaintsEveryPixelItPassesAndIsOneEditStep) {
  openMegaDrive(kGameSonic2);
  SelectedColour = 0x0F;
  pointAt(1, 130);
  host.setButtons(next(), 1);
  for (int i = 1; i <= 70; ++i) host.moveMouse(next() + i, 1, 0);
  host.setButtons(next() + 71, 0);
  pass(74);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state()[si::kVideoRam + i], 0xFF) << i;
  EXPECT_EQ(state()[si::kVideoRam + 4], 0);
}

TEST_F(TileEditorTest, PlacingWritesTheTileAndLineOrTheBlockInTheFamilysByteOrder) {
  openMegaDrive(kGameSonic2);
  SelectedTile = 0x2A5;
  SelectedBlock = 0x11;
  uint8_t* word = state() + si::kSonic2Blocks + 8 * 0x11 + 6;
  struct Case {
    uint8_t colour;
    uint16_t placed;
  } cases[] = {{0x37, 0x62A5}, {0x57, 0x22A5}};
  for (const Case& c : cases) {
    putBig(word, 0xFFFF);
    SelectedColour = c.colour;
    clickAt(203, 30);
    EXPECT_EQ(big(word), c.placed);
    EXPECT_EQ(big(word - 2), 0);
  }
  // Select mode places nothing.
  SelectMode = 1;
  putBig(word, 0x1234);
  clickAt(203, 30);
  EXPECT_EQ(big(word), 0x1234);
  SelectMode = 0;

  // A block over a chunk entry clears its flags.
  SelectedChunk = 2;
  SelectedBlock = 0x1C3;
  uint8_t* entry = state() + si::kSonic2Chunks + 128 * 2 + 2 * (8 * 7 + 7);
  putBig(entry, 0x3C12);
  clickAt(318, 198);
  EXPECT_EQ(big(entry), 0x01C3);

  // "sonic cd" stores its words low byte first.
  openCd(24 + 32 * 16, 8 * 0x20, 512 * 2);
  SelectedColour = 0x37;
  SelectedBlock = 0x11;
  clickAt(203, 30);
  const uint8_t* cdWord = slotBytes(blockSlot).data() + 8 * 0x11 + 6;
  EXPECT_EQ(cdWord[0], 0xA5);
  EXPECT_EQ(cdWord[1], 0x62);
}

TEST_F(TileEditorTest, TheEmptyChunkOfSonic1TakesNoBlocks) {
  openMegaDrive(kGameSonic1Usa);
  std::memset(state(), 0x5A, si::kSize);
  const std::vector<uint8_t> before(state(), state() + si::kSize);
  SelectedChunk = 0;
  SelectedBlock = 0x77;
  clickAt(250, 150);
  EXPECT_EQ(std::memcmp(before.data(), state(), si::kSize), 0);
  SelectMode = 1;
  rightClickAt(250, 150);
  EXPECT_EQ(SelectedBlock, 0x77);
  EXPECT_EQ(UiState, kUiEditing);
  // Chunk 1 is the first stored one; the scroll shifts the entry.
  SelectMode = 0;
  SelectedChunk = 1;
  ChunkScrollX = 8;
  ChunkScrollY = 8;
  clickAt(318, 198);
  EXPECT_EQ(big(state() + si::kWorkRam + 510), 0x77);
}

TEST_F(TileEditorTest, RightClickInSelectModePicksUpWhatTheCellHolds) {
  openMegaDrive(kGameSonic3k);
  SelectMode = 1;
  SelectedBlock = 4;
  SelectedColour = 0x05;
  putBig(state() + si::kSonic2Blocks + 8 * 4 + 2, 0xE9F0);
  rightClickAt(200, 20);
  EXPECT_EQ(BlockCell, 1);
  EXPECT_EQ(SelectedTile, 0x1F0);
  EXPECT_EQ(SelectedColour, 0x35);
  EXPECT_EQ(UiState, kUiEditing);
  SelectedChunk = 0;
  putBig(state() + si::kSonic2Chunks + 2 * 9, 0xFD23);
  rightClickAt(207, 87);
  EXPECT_EQ(ChunkCell, 9);
  EXPECT_EQ(SelectedBlock, 0x123);
  rightClickAt(100, 50);
  EXPECT_EQ(UiState, kUiMenuBar);
}

// --- colours ---

constexpr int kRedRaise[2] = {3, 93}, kRedLower[2] = {5, 100}, kGreenRaise[2] = {46, 91},
              kGreenLower[2] = {50, 98}, kBlueRaise[2] = {95, 95}, kBlueLower[2] = {92, 97};

TEST_F(TileEditorTest, ComponentsStepThroughTheEightLevelsAndShowTheStoredDigit) {
  openMegaDrive(kGameSonic2);
  SelectedColour = 3;
  setDacEntry(3, {56, 0, 3});
  clickAt(kRedRaise[0], kRedRaise[1]);
  EXPECT_EQ(getDacEntry(3), (DacEntry{0, 0, 3}));
  EXPECT_TRUE(shows("r: 0", 6, 91));
  clickAt(kGreenLower[0], kGreenLower[1]);
  EXPECT_EQ(getDacEntry(3).green, 59);
  EXPECT_TRUE(shows("g: e", 51, 91));
  EXPECT_EQ(rom()[kP + 5], 0xE0);  // green level 7, red 0
  clickAt(kBlueLower[0], kBlueLower[1]);  // from 3
  EXPECT_EQ(getDacEntry(3).blue, 59);
  const char digits[] = "02468ace";
  for (int level = 0; level < 8; ++level) {  // raising from 59 wraps to 0, then up to 56
    clickAt(kBlueRaise[0], kBlueRaise[1]);
    EXPECT_EQ(getDacEntry(3).blue, 8 * level);
    EXPECT_TRUE(shows(std::string("b: ") + digits[level], 96, 91)) << level;
    EXPECT_EQ(rom()[kP + 4], 2 * level);
  }
  for (int level = 6; level >= 0; --level) {
    clickAt(kBlueLower[0], kBlueLower[1]);
    EXPECT_EQ(getDacEntry(3).blue, 8 * level);
    EXPECT_EQ(rom()[kP + 4], 2 * level);
  }
  clickAt(kRedLower[0], kRedLower[1]);
  clickAt(kGreenRaise[0], kGreenRaise[1]);
  EXPECT_EQ(getDacEntry(3), (DacEntry{59, 0, 0}));
  EXPECT_EQ(rom()[kP + 5], 0x0E);
}

TEST_F(TileEditorTest, EachColourIsStoredAtItsWordAndKeepsTheUpperNibble) {
  struct Case {
    uint32_t game;
    bool water;
    int colour;
    int32_t offset;
    std::vector<int> entries;  // screen entries that change
  };
  const int32_t s3P = si::kSonic3PaletteLine0Colour1, s3L = si::kSonic3PaletteLine1Colour1;
  const Case cases[] = {
      {kGameSonic2, false, 3, kP + 4, {3}},
      {kGameSonic2, false, 0x15, kL + 8, {0x15}},
      {kGameSonic2, false, 0x3F, kL + 0x5C, {0x3F}},
      {kGameSonic2, false, 32, kL + 0x1E, {0, 16, 32, 48}},
      {kGameSonic1Usa, false, 16, kL + 0x1E, {0, 16, 32, 48}},
      {kGameSonic2, true, 0x45, kW + 8, {0x45}},
      {kGameSonic2, true, 96, kW + 8, {64, 80, 96, 112}},
      {kGameSonic2, true, 0x7F, kW + 0x7C, {0x7F}},
      {kGameSonic3k, false, 0x21, s3L + 32, {0x21}},
      {kGameSonic3, false, 0x0F, s3P + 28, {0x0F}},
  };
  for (const Case& c : cases) {
    openMegaDrive(c.game, c.water);
    uint8_t* slot = c.game >= kGameSonic3 ? state() : rom();
    const std::vector<uint8_t> before(slot, slot + slotBytes(c.game >= kGameSonic3 ? stateSlot : romSlot).size());
    slot[c.offset] = 0x1E;  // blue level 7 and a bit above the colour
    SelectedColour = uint8_t(c.colour);
    for (int i = 0; i < 128; ++i) setDacEntry(i, {0, 0, 0});
    setDacEntry(c.colour, {8, 8, 16});
    clickAt(kBlueRaise[0], kBlueRaise[1]);
    EXPECT_EQ(slot[c.offset], 0x16) << "colour " << c.colour;  // blue level 3, upper nibble kept
    EXPECT_EQ(slot[c.offset + 1], 0x22) << "colour " << c.colour;
    int changedBytes = 0;
    for (size_t i = 0; i < before.size(); ++i) changedBytes += slot[i] != before[i];
    EXPECT_EQ(changedBytes, 2) << "colour " << c.colour;
    for (int i = 0; i < 128; ++i) {
      const bool named = std::find(c.entries.begin(), c.entries.end(), i) != c.entries.end();
      EXPECT_EQ(getDacEntry(i), (named ? DacEntry{8, 8, 24} : DacEntry{0, 0, 0})) << c.colour << " entry " << i;
    }
    resetFileSlots();
    createFileSlots();
  }
}

TEST_F(TileEditorTest, ColoursWithoutAStoredWordChangeOnlyTheScreen) {
  struct Case {
    uint32_t game;
    int colour;
  } cases[] = {{kGameSonicCd, 5}, {kGameSonic2, 0x45}, {kGameSonic1Jap, 5}};
  for (const Case& c : cases) {
    if (c.game == kGameSonicCd)
      openCd(64, 64, 64);
    else
      openMegaDrive(c.game, false);
    // A "sonic 1 jap" level whose tables were not found has no palette
    // positions, as its set-up leaves it.
    if (c.game == kGameSonic1Jap) paletteLine0Offset = levelPaletteOffset = 0;
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < slotCount(); ++i) {
      auto b = slotBytes(uint8_t(i));
      before.emplace_back(b.begin(), b.end());
    }
    SelectedColour = uint8_t(c.colour);
    setDacEntry(c.colour, {16, 16, 16});
    const int* buttons[] = {kRedLower, kRedRaise, kGreenLower, kGreenRaise, kBlueLower, kBlueRaise};
    for (const int* b : buttons) clickAt(b[0], b[1]);
    EXPECT_EQ(getDacEntry(c.colour), (DacEntry{16, 16, 16})) << c.game;  // each component down and up again
    clickAt(kRedRaise[0], kRedRaise[1]);
    EXPECT_EQ(getDacEntry(c.colour).red, 24) << c.game;
    for (int i = 0; i < slotCount(); ++i) {
      auto b = slotBytes(uint8_t(i));
      EXPECT_TRUE(std::equal(b.begin(), b.end(), before[size_t(i)].begin(), before[size_t(i)].end())) << c.game;
    }
    resetFileSlots();
    createFileSlots();
  }
}

TEST_F(TileEditorTest, TheGridChoosesAColourAndUnderwaterOnlyWithWater) {
  openMegaDrive(kGameSonic2, false);
  struct Case {
    int x, y, colour;
  } cases[] = {{1, 19, 0}, {9, 27, 0}, {10, 28, 17}, {143, 54, 63}, {60, 50, 0x36}};
  for (const Case& c : cases) {
    SelectedColour = 99;
    clickAt(c.x, c.y);
    EXPECT_EQ(SelectedColour, c.colour) << c.x << "," << c.y;
  }
  for (auto [x, y] : {std::pair{143, 90}, {1, 55}}) {
    clickAt(x, y);
    EXPECT_EQ(SelectedColour, 0x36);
  }
  for (auto [x, y] : {std::pair{0, 50}, {144, 50}, {50, 18}}) {
    clickAt(x, y);
    EXPECT_EQ(SelectedColour, 0x36);
  }
  hasWater = 1;
  clickAt(143, 90);
  EXPECT_EQ(SelectedColour, 127);
  pointAt(200, 10);
  EXPECT_TRUE(showsSprite(tileEditorSprites.smallMarker, 9 * 15, 9 * 7 + 18));
}

// --- cell panels ---

TEST_F(TileEditorTest, BlockCellPanelStepsPlanePaletteLineAndFlip) {
  openMegaDrive(kGameSonic2);
  SelectedBlock = 9;
  BlockCell = 2;
  uint8_t* word = state() + si::kSonic2Blocks + 8 * 9 + 4;
  putBig(word, 0xE8A7);
  pass();
  EXPECT_TRUE(shows("high plane", 213, 27));
  EXPECT_TRUE(shows("palette row 3", 213, 37));
  EXPECT_TRUE(shows("draw backwards", 213, 47));
  struct Step {
    int x, y;
    uint8_t high;
    const char* label;
    int labelY;
  } steps[] = {
      {209, 37, 0x88, "palette row 0", 37}, {212, 52, 0x80, "draw normal", 47},
      {210, 56, 0x98, "draw ud and b", 47}, {211, 47, 0x80, "draw normal", 47},
      {209, 46, 0xE0, "palette row 3", 37}, {212, 27, 0x60, "low plane", 27},
      {209, 36, 0xE0, "high plane", 27},
  };
  for (const Step& s : steps) {
    clickAt(s.x, s.y);
    EXPECT_EQ(word[0], s.high) << s.x << "," << s.y;
    EXPECT_EQ(word[1], 0xA7);
    EXPECT_TRUE(shows(s.label, 213, s.labelY)) << s.label;
  }
}

TEST_F(TileEditorTest, ChunkEntryPanelOfTheSonic1Family) {
  openMegaDrive(kGameSonic1Usa);
  SelectedChunk = 2;
  ChunkCell = 17;
  uint8_t* high = state() + si::kWorkRam + 512 + 2 * 17;
  high[1] = 0x3C;
  struct Case {
    uint8_t before;
    int x, y;
    uint8_t after;
  } cases[] = {
      {0x78, 89, 181, 0x18}, {0xF8, 92, 185, 0x98}, {0x18, 90, 190, 0x78}, {0x10, 89, 191, 0x18},
      {0x18, 92, 200, 0x10}, {0x00, 89, 171, 0x80}, {0x80, 92, 180, 0x00}, {0x00, 85, 171, 0x04},
      {0x04, 88, 180, 0x00}, {0x00, 84, 175, 0x00}, {0x00, 93, 175, 0x00},
  };
  for (const Case& c : cases) {
    high[0] = c.before;
    clickAt(c.x, c.y);
    EXPECT_EQ(high[0], c.after) << std::hex << int(c.before) << " at " << std::dec << c.x << "," << c.y;
    EXPECT_EQ(high[1], 0x3C);
  }
  high[0] = 0x78;
  pass();
  EXPECT_TRUE(shows("unknown: 0 0", 93, 171));
  EXPECT_TRUE(shows("all solid", 93, 181));
  EXPECT_TRUE(shows("draw ud and b", 93, 191, 189));
  EXPECT_TRUE(showsSprite(tileEditorSprites.barMarker, 85, 171));
  high[0] = 0x84;
  pass();
  EXPECT_TRUE(shows("unknown: 1 1", 93, 171));
  high[0] = 0x10;
  pass();
  EXPECT_TRUE(shows("draw u-down", 93, 191));
  EXPECT_TRUE(shows("not solid", 93, 181));

  // The empty chunk has no entry: no text, and its buttons change nothing,
  // while the block panel works.
  SelectedChunk = 0;
  std::memset(state(), 0x40, si::kSize);
  const std::vector<uint8_t> before(state(), state() + si::kSize);
  for (auto [x, y] : {std::pair{89, 171}, {85, 176}, {90, 183}, {90, 193}}) clickAt(x, y);
  EXPECT_EQ(std::memcmp(before.data(), state(), si::kSize), 0);
  EXPECT_FALSE(shows("unknown: 0 0", 93, 171));
  EXPECT_FALSE(shows("not solid", 93, 181));
  EXPECT_TRUE(shows("palette row 2", 213, 37));
  clickAt(210, 30);
  EXPECT_EQ(state()[si::kSonic1Blocks], 0xC0);
}

TEST_F(TileEditorTest, ChunkEntryPanelOfTheSonic2FamilyAndOfSonicCd) {
  openMegaDrive(kGameSonic3k);
  SelectedChunk = 255;
  ChunkCell = 63;
  uint8_t* high = state() + si::kSonic2Chunks + 128 * 255 + 126;
  high[0] = 0xC0;
  pass();
  EXPECT_TRUE(shows("p2 all solid", 93, 171));  // the second path's two bits
  EXPECT_FALSE(showsSprite(tileEditorSprites.barMarker, 85, 171));
  struct Case {
    uint8_t before;
    int x, y;
    uint8_t after;
  } cases[] = {
      {0xC0, 89, 171, 0x00}, {0x00, 92, 180, 0xC0}, {0x30, 89, 181, 0x00}, {0x00, 92, 190, 0x30},
      {0x0C, 89, 191, 0x00}, {0x04, 92, 200, 0x00}, {0x00, 85, 171, 0x00}, {0x00, 88, 178, 0x00},
  };
  for (const Case& c : cases) {
    high[0] = c.before;
    clickAt(c.x, c.y);
    EXPECT_EQ(high[0], c.after) << std::hex << int(c.before) << " at " << std::dec << c.x << "," << c.y;
  }
  high[0] = 0x28;  // solidity 2, vertical flip
  pass();
  EXPECT_TRUE(shows("p2 not solid", 93, 171));
  EXPECT_TRUE(shows("l/r solid", 93, 181));
  EXPECT_TRUE(shows("draw u-down", 93, 191));

  // "sonic cd": the high byte is the second byte of the word.
  openCd(64, 64, 1024);
  SelectedChunk = 1;
  ChunkCell = 5;
  uint8_t* chunks = slotBytes(chunkSlot).data();
  clickAt(86, 173);
  EXPECT_EQ(chunks[11], 4);
  EXPECT_EQ(chunks[10], 0);
  clickAt(86, 178);
  EXPECT_EQ(chunks[11], 0);
}

// --- the views ---

TEST_F(TileEditorTest, ViewsShowTheTileBlockAndChunkInTheirColours) {
  openMegaDrive(kGameSonic2);
  uint8_t* tile7 = state() + si::tileOffset(7);
  for (int i = 0; i < 32; ++i) tile7[i] = uint8_t(0x10 * (i % 16) + 0x0C);  // left pixels vary, right ones 12
  putBig(state() + si::kSonic2Blocks + 8 * 2, 0x6000);                     // block 2, top-left: tile 0, line 3
  putBig(state() + si::kSonic2Blocks + 8 * 2 + 2, 0x4007);                 // top-right: tile 7, line 2
  putBig(state() + si::kSonic2Chunks + 128 * 3 + 2 * (8 * 1 + 2), 0x0002);  // chunk 3, row 1 col 2: block 2
  SelectedTile = 7;
  SelectedBlock = 2;
  SelectedChunk = 3;
  SelectedColour = 0x57;
  pointAt(100, 10);
  EXPECT_EQ(host.pixel(1 + 2, 117), 0x51);        // row 0 byte 1: left pixel 1, underwater line 1
  EXPECT_EQ(host.pixel(1 + 1, 117 + 7), 0x5C);    // right pixels
  EXPECT_EQ(host.pixel(1 + 9 * 2 + 3, 128 + 4), 0x51);  // the enlarged pixel in the same line
  EXPECT_EQ(host.pixel(191 + 8 + 2, 18), 0x21);   // the block's tile in its own line 2
  EXPECT_EQ(host.pixel(191, 18), 0x30);           // tile 0 of zeros, drawn opaque
  EXPECT_EQ(host.pixel(191 + 32 + 8 + 2, 71 + 16), 0x21);

  // 256 x 256 chunks draw inside the window only, shifted by the scroll.
  openMegaDrive(kGameSonic1Usa);
  tile7 = state() + si::tileOffset(7);
  std::memset(tile7, 0x33, 32);
  putBig(state() + si::kSonic1Blocks + 8 * 2, 0x0007);
  for (int e = 0; e < 256; ++e) putBig(state() + si::kWorkRam + 2 * e, 0x0002);
  SelectedChunk = 1;
  ChunkScrollX = 8;
  ChunkScrollY = 8;
  pass();
  const uint8_t frame = tileEditorSprites.background.frames[0][320 * 70 + 190];
  EXPECT_EQ(host.pixel(191, 71), 0x03);
  EXPECT_EQ(host.pixel(318, 198), 0x00);  // bottom-right tile of block 2 is tile 0
  EXPECT_EQ(host.pixel(190, 70), frame);
  EXPECT_EQ(host.pixel(190, 100), tileEditorSprites.background.frames[0][320 * 100 + 190]);
}

// --- bad input ---

TEST_F(TileEditorTest, NumbersBeyondShortSonicCdFilesReadAndWriteNothing) {
  // One tile, two blocks, one chunk; the tile data starts after a header.
  openCd(24 + 32, 16, 512);
  std::vector<std::vector<uint8_t>> before;
  for (uint8_t slot : {artSlot, blockSlot, chunkSlot}) {
    auto b = slotBytes(slot);
    std::fill(b.begin(), b.end(), 0x99);
    before.emplace_back(b.begin(), b.end());
  }
  SelectedColour = 0x13;
  for (int limit : {1, 1023}) {
    SelectedTile = limit;
    SelectedBlock = limit == 1 ? 2 : 1023;
    SelectedChunk = limit == 1 ? 2 : 127;
    BlockCell = 3;
    ChunkCell = 255;
    SelectMode = 0;
    for (auto [x, y] : {std::pair{5, 130}, {70, 198}, {200, 25}, {250, 150}, {90, 173}, {210, 30}}) clickAt(x, y);
    SelectMode = 1;
    rightClickAt(200, 25);
    rightClickAt(300, 190);
    EXPECT_EQ(SelectedTile, limit);
    EXPECT_EQ(SelectedColour, 0x13);
    EXPECT_FALSE(shows("low plane", 213, 27));
    EXPECT_FALSE(shows("draw normal", 93, 191, 189));
  }
  int i = 0;
  for (uint8_t slot : {artSlot, blockSlot, chunkSlot}) {
    auto b = slotBytes(slot);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), before[size_t(i)].begin(), before[size_t(i)].end())) << i;
    ++i;
  }
  // What is not there draws as colour 0: the enlarged tile shows the
  // background's empty cells.
  SelectedColour = 0x03;
  pointAt(100, 10);
  EXPECT_EQ(host.pixel(5, 132), tileEditorSprites.background.frames[0][320 * 132 + 5]);
  // Inside the files the same clicks do edit.
  SelectedTile = 0;
  SelectedBlock = 1;
  SelectedChunk = 1;
  SelectMode = 0;
  clickAt(5, 130);
  EXPECT_EQ(slotBytes(artSlot)[24], 0x39);
  SelectedColour = 0x23;
  clickAt(195, 20);
  EXPECT_EQ(slotBytes(blockSlot)[8], 0x00);
  EXPECT_EQ(slotBytes(blockSlot)[9], 0x40);
}

TEST_F(TileEditorTest, Sonic1ChunksBeyondTheChunkTableLeaveTheLayoutAlone) {
  openMegaDrive(kGameSonic1Usa);
  // Layout bytes that, read as chunk entries, would name block 0x121 of
  // tile 1, whose pixels are all colour 1.
  std::memset(state() + si::kSonic1Layout, 0x21, 0x800);
  for (int cell = 0; cell < 4; ++cell) putBig(state() + si::kSonic1Blocks + 8 * 0x121 + 2 * cell, 0x0001);
  std::memset(state() + si::tileOffset(1), 0x11, 32);
  const std::vector<uint8_t> before(state(), state() + si::kSize);
  SelectedBlock = 5;
  for (int chunk : {83, 100, 127}) {
    SelectedChunk = chunk;
    clickAt(191, 71);
    clickAt(89, 181);
    pointAt(60, 60);
    for (int y = 71; y < 199; y += 5)  // the chunk view stays empty
      for (int x = 191; x < 319; x += 5) ASSERT_EQ(host.pixel(x, y), 0) << chunk << ": " << x << "," << y;
  }
  EXPECT_EQ(std::memcmp(before.data(), state(), si::kSize), 0);
  SelectedChunk = 82;  // the last chunk that fits ends where the layout starts
  ChunkScrollX = ChunkScrollY = 8;
  clickAt(318, 198);
  EXPECT_EQ(big(state() + si::kSonic1Layout - 2), 5);
}

TEST_F(TileEditorTest, NothingIsReadOrChangedBeforeALevelIsOpen) {
  // A ROM image loaded for "sonic 2" but no save state yet: the slot roles
  // still name the ROM's slot.
  romSlot = allocateSlot();
  fillSlot(romSlot, std::vector<uint8_t>(0x30000, 0x77));
  GameType = kGameSonic2;
  const std::vector<uint8_t> before(rom(), rom() + 0x30000);
  SelectedColour = 0x11;
  for (auto [x, y] : {std::pair{5, 130}, {200, 25}, {250, 150}, {210, 30}, {90, 183}, {3, 93}}) clickAt(x, y);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), rom()));
  EXPECT_FALSE(shows("low plane", 213, 27));
}

TEST_F(TileEditorTest, ClicksJustOutsideEveryHitRectangleChangeNothing) {
  openMegaDrive(kGameSonic1Usa, true);
  for (int i = 0; i < si::kSize; ++i) state()[i] = uint8_t(i * 7);
  SelectedChunk = 2;
  SelectedTile = SelectedBlock = 5;
  ChunkScrollX = ChunkScrollY = 4;
  SelectMode = 1;
  const Rect areas[] = {
      {1, 19, 143, 90},    {2, 91, 5, 95},      {2, 97, 5, 100},     {46, 91, 50, 95},   {46, 97, 50, 100},
      {92, 91, 95, 95},    {92, 97, 95, 100},   {11, 116, 14, 125},  {209, 17, 212, 56}, {191, 18, 206, 33},
      {186, 70, 189, 79},  {190, 66, 199, 69},  {191, 71, 318, 198}, {93, 131, 165, 139}, {93, 141, 181, 149},
      {89, 161, 92, 170},  {85, 171, 92, 199},  {1, 128, 71, 198},
  };
  auto inside = [&](int x, int y) {
    for (const Rect& r : areas)
      if (r.contains(x, y)) return true;
    return false;
  };
  const std::vector<uint8_t> before(state(), state() + si::kSize);
  const std::vector<uint8_t> romBefore(rom(), rom() + 0x10000);
  const auto dac = host.dacSnapshot();
  for (const Rect& r : areas)
    for (auto [x, y] : {std::pair{r.x0 - 1, r.y0}, {r.x0, r.y0 - 1}, {r.x1 + 1, r.y1}, {r.x1, r.y1 + 1},
                        {r.x0 - 1, r.y1}, {r.x1 + 1, r.y0}})
      if (x >= 0 && y >= 0 && x < 320 && y < 200 && !inside(x, y)) {
        clickAt(x, y);
        ASSERT_EQ(std::memcmp(before.data(), state(), si::kSize), 0) << x << "," << y;
        ASSERT_TRUE(std::equal(romBefore.begin(), romBefore.end(), rom())) << x << "," << y;
        ASSERT_EQ(host.dacSnapshot(), dac) << x << "," << y;
        ASSERT_EQ(SelectedTile, 5);
        ASSERT_EQ(SelectedBlock, 5);
        ASSERT_EQ(SelectedChunk, 2);
        ASSERT_EQ(SelectedColour, 0);
        ASSERT_EQ(BlockCell + ChunkCell + ChunkScrollX + ChunkScrollY, 8);
        ASSERT_EQ(SelectMode, 1);
        ASSERT_EQ(UiState, kUiEditing);
      }
}

// --- hand-over to the menu bar ---

TEST_F(TileEditorTest, WhileTheMenuBarIsOpenTheEditorOnlyDrawsAndItsItemsSwitchEditors) {
  openMegaDrive(kGameSonic2);
  SelectedColour = 0x0F;
  rightClickAt(30, 140);
  ASSERT_EQ(UiState, kUiMenuBar);
  EXPECT_EQ(host.pixel(300, 2), 231);     // the bar over the screen
  EXPECT_TRUE(shows("8 selector", 15, 106));  // and the editor drawn under it
  tapKey(kKeyA);
  clickAt(30, 140);  // below the bar: closes it, paints nothing
  EXPECT_EQ(SelectedTile, 0);
  EXPECT_EQ(state()[si::tileOffset(0) + 4 * 1 + 1], 0);
  EXPECT_EQ(UiState, kUiEditing);
  rightClickAt(30, 140);
  clickAt(60, 25);  // "editor"
  clickAt(60, 36);  // "level editor"
  EXPECT_EQ(EditorMode, kModeLevelEditor);
}

TEST_F(TileEditorTest, AfterAMenuChoiceTheHeldButtonActsOnlyOnceReleased) {
  openMegaDrive(kGameSonic2);
  SelectedColour = 0x0F;
  host.moveMouse(next(), 30 - mouseX, 140 - mouseY);
  host.setButtons(next(), 1);
  pass(2);
  UiState = kUiWaitRelease;  // as a menu item chosen by this press leaves it
  pass(5);
  EXPECT_EQ(state()[si::tileOffset(0) + 4 * 1 + 1], 0);
  EXPECT_EQ(UiState, kUiWaitRelease);
  host.setButtons(next(), 0);
  pass(3);
  EXPECT_EQ(UiState, kUiEditing);
  clickAt(30, 140);
  EXPECT_EQ(state()[si::tileOffset(0) + 4 * 1 + 1], 0x0F);
}

// --- a session on the demo level, set up as the open dialog sets it up ---

TEST_F(TileEditorTest, ASessionOnTheDemoLevelEditsItsStateAndRomImage) {
  std::string error;
  ASSERT_TRUE(fixtures::writeDemoLevel(folder.path().string(), error)) << error;
  auto readAll = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  romSlot = allocateSlot();
  fillSlot(romSlot, readAll(folder.file("demo.bin")));
  stateSlot = allocateSlot();
  fillSlot(stateSlot, readAll(folder.file("demo.gs0")));
  GameType = kGameSonic2;
  ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
  artSlot = blockSlot = chunkSlot = layoutSlot = stateSlot;

  // Pick up a block from chunk 1 and the tile of its first cell.
  SelectedChunk = 1;
  clickAt(181, 149);  // select mode
  rightClickAt(191, 71);
  const uint16_t entry = big(state() + si::kSonic2Chunks + 128);
  EXPECT_EQ(SelectedBlock, entry & 0x3FF);
  rightClickAt(191, 18);
  const uint16_t cell = big(state() + si::kSonic2Blocks + 8 * SelectedBlock);
  EXPECT_EQ(SelectedTile, cell & 0x3FF);
  EXPECT_EQ(SelectedColour / 16, (cell >> 13) & 3);

  // Paint its first pixel with colour 9 of that line, and lighten that colour.
  const int line = SelectedColour / 16;
  clickAt(1 + 9 * 9, 19 + 9 * line);
  ASSERT_EQ(SelectedColour, 16 * line + 9);
  clickAt(5, 130);
  EXPECT_EQ(state()[si::tileOffset(SelectedTile)] >> 4, 9);
  const DacEntry before = getDacEntry(SelectedColour);
  clickAt(kRedRaise[0], kRedRaise[1]);
  const int32_t word = line == 0 ? paletteLine0Offset + 16 : levelPaletteOffset + 32 * (line - 1) + 16;
  EXPECT_EQ(rom()[word + 1] & 0x0E, before.red >= 56 ? 0 : 2 * (before.red / 8 + 1));
  pointAt(100, 10);
  EXPECT_EQ(host.pixel(191, 18), 16 * line + 9);  // the block view shows the painted pixel

  // Step to the next block and place the tile into its last cell.
  clickAt(93, 131);  // draw mode
  const int placed = SelectedBlock = (SelectedBlock + 1) % 1024;
  clickAt(206, 33);
  EXPECT_EQ(big(state() + si::kSonic2Blocks + 8 * placed + 6), (SelectedTile | line << 13));
}

}  // namespace

// --- undo and redo ---

TEST_F(TileEditorTest, UUndoesAStrokeAndAColourAndRRedoesThem) {
  constexpr uint8_t kKeyU = 0x16, kKeyR = 0x13;
  openMegaDrive(kGameSonic2);
  SelectedColour = 0x0F;
  std::vector<uint8_t> stateBefore(state(), state() + si::kSize);
  std::vector<uint8_t> romBefore(rom(), rom() + 0x10000);
  const DacEntry colourBefore = getDacEntry(0x0F);

  pointAt(1, 130);  // a stroke along the tile's first row
  host.setButtons(next(), 1);
  for (int i = 1; i <= 70; ++i) host.moveMouse(next() + i, 1, 0);
  host.setButtons(next() + 71, 0);
  pass(74);
  clickAt(3, 93);  // red one level up: screen colour and colour word
  std::vector<uint8_t> stateAfter(state(), state() + si::kSize);
  std::vector<uint8_t> romAfter(rom(), rom() + 0x10000);
  const DacEntry colourAfter = getDacEntry(0x0F);
  ASSERT_NE(stateAfter, stateBefore);
  ASSERT_NE(romAfter, romBefore);

  tapKey(kKeyU, 5);  // held for five frames: one undo
  EXPECT_EQ(getDacEntry(0x0F), colourBefore);
  EXPECT_EQ(std::vector<uint8_t>(rom(), rom() + 0x10000), romBefore);
  EXPECT_EQ(std::vector<uint8_t>(state(), state() + si::kSize), stateAfter);
  EXPECT_TRUE(shows("undone", 112, 116));
  tapKey(kKeyU);  // the whole stroke at once
  EXPECT_EQ(std::vector<uint8_t>(state(), state() + si::kSize), stateBefore);
  tapKey(kKeyU);
  EXPECT_TRUE(shows("no undo", 112, 116));
  // The status stands on plain ground: no lettering or panel frame of the
  // picture runs through the longest status, which would garble it or join
  // it to the tile number.
  const Sprite& ground = tileEditorSprites.background;
  for (int y = 115; y < 125; ++y)
    for (int x = 111; x < 112 + 8 * 7; ++x)
      ASSERT_EQ(ground.frames[0][320 * y + x], ground.frames[0][320 * 115 + 111]) << x << "," << y;

  tapKey(kKeyR);
  tapKey(kKeyR);
  EXPECT_EQ(std::vector<uint8_t>(state(), state() + si::kSize), stateAfter);
  EXPECT_EQ(std::vector<uint8_t>(rom(), rom() + 0x10000), romAfter);
  EXPECT_EQ(getDacEntry(0x0F), colourAfter);
  EXPECT_TRUE(shows("redone", 112, 116));

  // A new edit after an undo: the undone step can no longer be redone.
  tapKey(kKeyU);
  clickAt(3, 99);  // red one level down
  tapKey(kKeyR);
  EXPECT_TRUE(shows("no redo", 112, 116));
  EXPECT_EQ(std::vector<uint8_t>(state(), state() + si::kSize), stateAfter);
}

TEST_F(TileEditorTest, AStrokeHeldWhileLeavingEndsThereAndTheNextEditorsEditIsAStepOfItsOwn) {
  openMegaDrive(kGameSonic2);
  SelectedColour = 0x0F;
  pointAt(1, 130);
  host.setButtons(next(), 1);
  pass(2);  // painting, button held
  host.pressKey(next(), kKeyP);
  pass(2);
  ASSERT_EQ(EditorMode, kModeLevelEditor);
  EXPECT_FALSE(editStepOpen());
  EXPECT_EQ(undoableSteps(), 1);
}
