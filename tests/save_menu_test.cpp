// "save" in the file menu, driven through the real dialogs and menus on the
// headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/app.h"
#include "core/emulator.h"
#include "core/test_play.h"
#include "data/history/edit_history.h"
#include "data/level/level_objects.h"
#include "data/setup/cd_level.h"
#include "data/setup/level_setup.h"
#include "data/slots/rom_image.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "editors/level_editor.h"
#include "editors/object_editor.h"
#include "editors/selection.h"
#include "editors/tile_editor.h"
#include "fixtures/game_files.h"
#include "input/mouse.h"
#include "render/map_view.h"
#include "support/files.h"
#include "support/program_fixture.h"
#include "support/stand_in_emulator.h"
#include "ui/boxes.h"
#include "ui/file_browser.h"

namespace fs = std::filesystem;
namespace si = state_image;
using fixtures::Bytes;

namespace {

constexpr uint8_t kF5 = 0x3F;

class SaveMenuTest : public MainLoopTest {
 protected:
  SaveMenuTest() {
    copyInterfacePictures();
    writeFile(folder.file("game.bin"), rom.bytes);
    writeFile(folder.file("game.gs0"), fixtures::buildSaveState(fixtures::Game::sonic2, 1, 0));
    startUp();
  }

  // The open dialog as a user works it: game "sonic 2", the ROM image,
  // then the save state, each the first file of its list.
  void openThroughTheDialog() {
    ASSERT_EQ(UiState, kUiOpenDialog);
    clickAt(282, 178);  // the game to the right: "sonic 2"
    clickAt(20, 86);    // "game.bin"
    clickAt(125, 68);   // ok
    clickAt(20, 86);    // "game.gs0"
    clickAt(125, 68);   // ok
    ASSERT_EQ(GameType, kGameSonic2);
    ASSERT_EQ(UiState, kUiEditing);
    pass(2);
  }

  // The tile editor by its menu, and colour 7 painted into the tile's
  // first pixel: one edit.
  void paintATile() {
    clickAt(100, 60, 2);  // the object editor's menu: "editor", "tile editor"
    clickAt(60, 24);
    clickAt(60, 45);
    ASSERT_EQ(EditorMode, kModeTileEditor);
    clickAt(68, 23);  // colour 7 of line 0
    clickAt(5, 132);  // the tile's first pixel
    ASSERT_EQ(slotBytes(stateSlot)[si::tileOffset(SelectedTile)] >> 4, 7);
  }

  void closeWindow() {
    host.closeWindow(next());
    pass(2);
  }

  // A right click in the tile editor, away from its views, opens the bar.
  void chooseSaveFromTheFileMenu() {
    clickAt(100, 60, 2);
    ASSERT_EQ(UiState, kUiMenuBar);
    clickAt(20, 24);  // "file"
    clickAt(20, 45);  // "save"
  }

  const fixtures::Sonic2Rom rom = fixtures::buildSonic2Rom();
};

}  // namespace

TEST_F(SaveMenuTest, APaintedTileIsSavedIntoTheRomImageAndOpensAgain) {
  openThroughTheDialog();
  paintATile();
  const uint8_t painted = slotBytes(stateSlot)[si::tileOffset(SelectedTile)];

  chooseSaveFromTheFileMenu();
  EXPECT_NE(UiState, kUiFailureMessage) << failureMessage();
  EXPECT_EQ(fileBytes(folder.file("game.bin.bak")), rom.bytes);
  const Bytes saved = fileBytes(folder.file("game.bin"));
  ASSERT_NE(saved, rom.bytes);

  // The saved image, opened with the untouched save state, shows the pixel.
  resetFileSlots();
  createFileSlots();
  romSlot = allocateSlot();
  fillSlot(romSlot, saved);
  stateSlot = allocateSlot();
  fillSlot(stateSlot, fileBytes(folder.file("game.gs0")));
  GameType = kGameSonic2;
  ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
  EXPECT_EQ(slotBytes(stateSlot)[si::tileOffset(SelectedTile)], painted);
}

TEST_F(SaveMenuTest, ClosingTheWindowWithEverythingSavedQuitsAtOnce) {
  openThroughTheDialog();
  closeWindow();
  EXPECT_EQ(running, 0);
}

TEST_F(SaveMenuTest, ClosingTheWindowWithUnsavedEditsAsksAndAnotherClickGoesBack) {
  openThroughTheDialog();
  paintATile();
  const int steps = undoableSteps();
  closeWindow();
  ASSERT_EQ(UiState, kUiCloseQuestion);
  EXPECT_EQ(running, 1);
  clickAt(5, 140);  // not on the box: the editor resumes, and the click paints nothing
  EXPECT_EQ(running, 1);
  EXPECT_EQ(UiState, kUiEditing);
  EXPECT_EQ(undoableSteps(), steps);

  closeWindow();
  ASSERT_EQ(UiState, kUiCloseQuestion);
  clickAt(160, 98);  // on the box
  EXPECT_EQ(running, 0);
}

TEST_F(SaveMenuTest, ASecondCloseQuitsAndASaveOrAnUndoLeavesNothingToAskAbout) {
  openThroughTheDialog();
  paintATile();
  closeWindow();
  ASSERT_EQ(UiState, kUiCloseQuestion);
  closeWindow();
  EXPECT_EQ(running, 0);

  running = 1;
  UiState = kUiEditing;
  chooseSaveFromTheFileMenu();
  ASSERT_NE(UiState, kUiFailureMessage) << failureMessage();
  closeWindow();
  EXPECT_EQ(running, 0) << "saved";

  running = 1;
  clickAt(50, 23);  // paint again with colour 5, then undo it: nothing is unsaved
  clickAt(5, 132);
  ASSERT_TRUE(hasUnsavedEdits());
  undoEditStep();
  closeWindow();
  EXPECT_EQ(running, 0) << "undone back to the save";
}

TEST_F(SaveMenuTest, FFiveSavesAndStartsTheConfiguredEmulatorOnTheSavedImageOncePerPress) {
  const fs::path script = folder.path() / "stand-in emulator";
  const fs::path report = folder.path() / "args.txt";
  writeStandInEmulator(script, report);
  const ScopedEnvironment emulator("KAVEL_EMULATOR", ("'" + script.string() + "' --fullscreen").c_str());
  openThroughTheDialog();
  paintATile();

  host.pressKey(next(), kF5);
  pass(6);  // held for several passes
  host.releaseKey(next(), kF5);
  pass(2);
  waitForEmulators();
  EXPECT_EQ(UiState, kUiEditing) << failureMessage();
  EXPECT_FALSE(hasUnsavedEdits());
  EXPECT_NE(fileBytes(folder.file("game.bin")), rom.bytes) << "saved first";
  const auto arguments = reportedArguments(report);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "--fullscreen");
  EXPECT_TRUE(fs::equivalent(arguments[1], folder.file("game.bin"))) << arguments[1];
  EXPECT_EQ(fileText(report.string() + ".runs"), "run\n") << "one start for one press";

  // A save that fails starts nothing.
  fs::remove(folder.file("game.bin"));
  fs::create_directory(folder.file("game.bin"));
  tapKey(kF5);
  waitForEmulators();
  EXPECT_STREQ(failureMessage(), "   SAVE FAILED, NO FILE WAS CHANGED   ");
  EXPECT_EQ(UiState, kUiFailureMessage);
  EXPECT_EQ(fileText(report.string() + ".runs"), "run\n");
}

TEST_F(SaveMenuTest, FFiveWithoutAnEmulatorSaysHowToSetOneAndChangesNothingElse) {
  const ScopedEnvironment noEmulator("KAVEL_EMULATOR", nullptr);
  fs::create_directory(folder.file("empty"));
  const ScopedEnvironment path("PATH", folder.file("empty").c_str());
  openThroughTheDialog();
  paintATile();
  const int steps = undoableSteps();

  tapKey(kF5);
  EXPECT_EQ(UiState, kUiFailureMessage);
  EXPECT_STREQ(failureMessage(), kNoEmulatorMessage);
  EXPECT_EQ(std::string(kNoEmulatorMessage).size(), 38u);
  EXPECT_EQ(fileBytes(folder.file("game.bin")), rom.bytes) << "nothing saved";
  EXPECT_FALSE(fs::exists(folder.file("game.bin.bak")));
  EXPECT_TRUE(hasUnsavedEdits());
  EXPECT_EQ(undoableSteps(), steps);
  EXPECT_EQ(EditorMode, kModeTileEditor);
  clickAt(160, 98);
  EXPECT_EQ(UiState, kUiEditing);
}

// The hex editor has no way back to the others, so F5 is where its level
// is saved; the boxes it may bring show over the hex editor and go away.
TEST_F(SaveMenuTest, FFiveInTheHexEditorSavesAndPlaysAndItsBoxesShowThere) {
  const fs::path script = folder.path() / "emu";
  const fs::path report = folder.path() / "args.txt";
  writeStandInEmulator(script, report);
  fs::create_directory(folder.file("empty"));
  openThroughTheDialog();
  paintATile();
  tapKey(0x05);  // 4
  ASSERT_EQ(EditorMode, kModeHexEditor);
  {
    const ScopedEnvironment noEmulator("KAVEL_EMULATOR", nullptr);
    const ScopedEnvironment path("PATH", folder.file("empty").c_str());
    tapKey(kF5);
    EXPECT_STREQ(failureMessage(), kNoEmulatorMessage);
    EXPECT_EQ(host.pixel(5, 98), kBoxWhite) << "the box is drawn";
    clickAt(160, 98);
    EXPECT_EQ(UiState, kUiEditing);
    EXPECT_TRUE(hasUnsavedEdits());
  }
  closeWindow();
  ASSERT_EQ(UiState, kUiCloseQuestion);
  EXPECT_EQ(host.pixel(5, 98), kBoxWhite);
  clickAt(5, 140);  // not on the box: the hex editor again
  EXPECT_EQ(UiState, kUiEditing);

  const ScopedEnvironment emulator("KAVEL_EMULATOR", script.c_str());
  tapKey(kF5);
  waitForEmulators();
  EXPECT_EQ(UiState, kUiEditing) << failureMessage();
  EXPECT_FALSE(hasUnsavedEdits());
  EXPECT_NE(fileBytes(folder.file("game.bin")), rom.bytes);
  const auto arguments = reportedArguments(report);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_TRUE(fs::equivalent(arguments[0], folder.file("game.bin"))) << arguments[0];
  EXPECT_EQ(EditorMode, kModeHexEditor);
}

TEST_F(SaveMenuTest, TheOpenDialogRefusesAStateOfAnotherSizeAndSaysHowToMakeOne) {
  Bytes state = fileBytes(folder.file("game.gs0"));
  state.resize(si::kSize + 4096);  // as another emulator's own format might be
  state[0] = 'B';
  writeFile(folder.file("game.gs0"), state);
  testing::internal::CaptureStderr();
  clickAt(282, 178);  // "sonic 2"
  clickAt(20, 86);    // "game.bin"
  clickAt(125, 68);
  clickAt(20, 86);    // "game.gs0"
  clickAt(125, 68);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(UiState, kUiFailureMessage);
  EXPECT_STREQ(failureMessage(), kLevelDamagedMessage);
  EXPECT_NE(said.find("game.gs0: a save state has 140,408 bytes; this one has 144,504,"), std::string::npos) << said;
  EXPECT_NE(said.find("blastem.cfg"), std::string::npos) << said;
}

TEST_F(SaveMenuTest, ASaveThatFailsShowsTheFailureBoxAndLeavesTheFile) {
  openThroughTheDialog();
  tapKey(0x19);  // P: the level editor
  tapKey(0x18);  // O: the tile editor
  fs::remove(folder.file("game.bin"));
  fs::create_directory(folder.file("game.bin"));  // no file can be written there now
  chooseSaveFromTheFileMenu();
  EXPECT_EQ(UiState, kUiFailureMessage);
  EXPECT_STREQ(failureMessage(), "   SAVE FAILED, NO FILE WAS CHANGED   ");
  clickAt(160, 100);
  EXPECT_EQ(UiState, kUiEditing);
  EXPECT_TRUE(fs::is_directory(folder.file("game.bin")));
}

namespace {

struct Journey {
  const char* name;
  uint32_t game;
  int gameClicks;  // clicks on the game selector's right arrow from "sonic 1 usa"
  Bytes rom, state;
  int32_t colourArea, colourAreaSize;  // where the colours lie
  bool coloursInRom;
};

Bytes copyOf(std::span<const uint8_t> b) { return Bytes(b.begin(), b.end()); }

class SaveJourneyTest : public MainLoopTest {
 protected:
  void moveTo(int x, int y) {
    host.moveMouse(next(), x - mouseX, y - mouseY);
    pass(2);
  }
  void clickAt(int x, int y, uint16_t button = 1) {
    moveTo(x, y);
    host.setButtons(next(), button);
    host.setButtons(next() + 1, 0);
    pass(4);
  }

  // Drags the first object whose marker shows on the screen 16 right and
  // 8 down; false when none shows.
  bool dragAnObject() {
    // The view scrolled to the first object, as the arrow keys take it there.
    if (objectCount > 0) ScrollPosition = {std::max(0, levelObjects[0].x - 100), std::max(0, (levelObjects[0].y & 0xFFF) - 100)};
    pass(2);
    for (int32_t i = 0; i < objectCount; ++i)
      for (int d = 0; d < 8; ++d) {
        const int x = levelObjects[i].x - ScrollPosition.x + d, y = (levelObjects[i].y & 0xFFF) - ScrollPosition.y + d;
        if (x < 40 || x > 260 || y < 40 || y > 160) continue;
        if (entryAt(ScrollPosition.x + x, ScrollPosition.y + y) != i) continue;
        moveTo(x, y);
        host.setButtons(next(), 1);
        pass(2);
        moveTo(x + 8, y + 4);
        moveTo(x + 16, y + 8);
        host.setButtons(next(), 0);
        pass(3);
        return true;
      }
    return false;
  }
};

}  // namespace

TEST_F(SaveJourneyTest, EveryKindOfEditMadeInTheEditorsIsInTheSavedFiles) {
  const fixtures::Sonic2Rom s2 = fixtures::buildSonic2Rom();
  const fixtures::Sonic1Rom s1 = fixtures::buildSonic1Rom();
  const fixtures::Sonic3kRom s3k = fixtures::buildSonic3kRom();
  const Journey journeys[] = {
      {"sonic 2", kGameSonic2, 1, s2.bytes, fixtures::buildSaveState(fixtures::Game::sonic2, 0, 1), 0x29E2, 0x700,
       true},
      {"sonic 1 usa", kGameSonic1Usa, 0, s1.bytes,
       fixtures::buildSaveState(fixtures::Game::sonic1, 2, 0, &s1.levelArt[2]), 0x2388, 0x400, true},
      {"sonic 3k", kGameSonic3k, 3, s3k.bytes,
       fixtures::buildSaveState(fixtures::Game::sonic3k, 0, 0, &s3k.levelArt[0], nullptr, s3k.layoutWidth,
                                s3k.layoutHeight),
       si::kSonic3Palette, 128, false},
  };
  copyInterfacePictures();
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.name);
    resetProgramState();
    writeFile(folder.file("level.bin"), j.rom);
    writeFile(folder.file("level.gs0"), j.state);
    startUp();

    // The open dialog: the game, the ROM image, the save state.
    for (int k = 0; k < j.gameClicks; ++k) clickAt(282, 178);
    clickAt(20, 86);
    clickAt(125, 68);
    clickAt(20, 86);
    clickAt(125, 68);
    ASSERT_EQ(GameType, j.game);
    pass(3);
    ASSERT_EQ(EditorMode, kModeObjectEditor);
    const Bytes opened = copyOf(slotBytes(stateSlot));
    const Bytes openedColours = j.coloursInRom
                                    ? copyOf(romImage().subspan(size_t(j.colourArea), size_t(j.colourAreaSize)))
                                    : Bytes(opened.begin() + j.colourArea, opened.begin() + j.colourArea + j.colourAreaSize);
    const std::vector<LevelObject> openedObjects(levelObjects, levelObjects + objectCount);

    // Object editor: drag an object.
    ASSERT_TRUE(dragAnObject());
    // Level editor: paint a chunk into the layout.
    tapKey(0x19);  // P
    ASSERT_EQ(EditorMode, kModeLevelEditor);
    // A chunk other than the one under the pointer.
    SelectedChunk = readLayoutCell(layoutCellAt(ScrollPosition.x + 150, ScrollPosition.y + 100)) == 3 ? 4 : 3;
    clickAt(150, 100);
    // Tile editor: a level colour, a pixel, the tile into a block cell, the
    // block into a chunk entry, the colour's red component raised.
    tapKey(0x18);  // O
    ASSERT_EQ(EditorMode, kModeTileEditor);
    SelectedTile = 9;
    SelectedBlock = 4;
    SelectedChunk = 2;
    clickAt(68, 32);   // colour 7 of line 1
    clickAt(5, 132);   // the tile's first pixel
    clickAt(195, 22);  // block view, cell 0
    clickAt(200, 80);  // chunk view, first entry
    clickAt(3, 93);    // red up
    clickAt(3, 93);

    const Bytes state = copyOf(slotBytes(stateSlot));
    const Bytes colours = j.coloursInRom ? copyOf(romImage().subspan(size_t(j.colourArea), size_t(j.colourAreaSize)))
                                         : Bytes(state.begin() + j.colourArea,
                                                 state.begin() + j.colourArea + j.colourAreaSize);
    const std::vector<LevelObject> objects(levelObjects, levelObjects + objectCount + ringCount + 2);
    // Every kind of edit took place.
    EXPECT_EQ(state[size_t(si::tileOffset(9))] >> 4, 7);
    const int32_t layoutAt = j.game == kGameSonic2 ? si::kSonic2Layout
                             : j.game == kGameSonic1Usa ? si::kSonic1Layout : si::kSonic3kLayoutRows;
    const int32_t blocksAt = j.game == kGameSonic1Usa ? si::kSonic1Blocks : si::kSonic2Blocks;
    const int32_t layoutSize = j.game == kGameSonic2 ? 4096 : j.game == kGameSonic1Usa ? 128 * 16 : 3960;
    const int32_t chunkSize = j.game == kGameSonic1Usa ? si::kSonic1ChunkBytes : si::kSonic2ChunkBytes;
    const int32_t chunksAt = (j.game == kGameSonic1Usa ? si::kSonic1Chunks : si::kSonic2Chunks) + 2 * chunkSize;
    auto changed = [&](int32_t from, int32_t size) {
      return !std::equal(state.begin() + from, state.begin() + from + size, opened.begin() + from);
    };
    EXPECT_TRUE(changed(layoutAt, layoutSize)) << "layout";
    EXPECT_TRUE(changed(blocksAt + 8 * 4, 8)) << "block 4";
    EXPECT_TRUE(changed(chunksAt, chunkSize)) << "chunk 2";
    EXPECT_NE(colours, openedColours);
    EXPECT_FALSE(std::equal(openedObjects.begin(), openedObjects.end(), levelObjects,
                            [](const LevelObject& a, const LevelObject& b) { return a.x == b.x && a.y == b.y; }))
        << "objects";

    // "save" through the tile editor's menu bar.
    clickAt(100, 60, 2);
    ASSERT_EQ(UiState, kUiMenuBar);
    clickAt(20, 24);
    clickAt(20, 45);
    ASSERT_NE(UiState, kUiFailureMessage) << failureMessage();
    shutDown();

    // Open the saved files again.
    resetProgramState();
    createFileSlots();
    romSlot = allocateSlot();
    fillSlot(romSlot, fileBytes(folder.file("level.bin")));
    stateSlot = allocateSlot();
    // "sonic 2" keeps nothing in the state: the untouched one shows every edit.
    fillSlot(stateSlot, j.game == kGameSonic2 ? j.state : fileBytes(folder.file("level.gs0")));
    GameType = j.game;
    ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
    const Bytes reopened = copyOf(slotBytes(stateSlot));
    // The level's areas of the state: chunks, layout, blocks and tiles.
    auto area = [](const Bytes& b, int32_t from, int32_t size) {
      return Bytes(b.begin() + from, b.begin() + from + size);
    };
    EXPECT_EQ(area(reopened, si::kWorkRam, si::kWorkRamSize), area(state, si::kWorkRam, si::kWorkRamSize));
    EXPECT_EQ(area(reopened, si::kVideoRam, si::kVideoRamSize), area(state, si::kVideoRam, si::kVideoRamSize));
    EXPECT_EQ(j.coloursInRom ? copyOf(romImage().subspan(size_t(j.colourArea), size_t(j.colourAreaSize)))
                             : area(reopened, j.colourArea, j.colourAreaSize),
              colours);
    ASSERT_EQ(objectCount + ringCount + 2, int32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
      EXPECT_EQ(levelObjects[i].x, objects[i].x) << "entry " << i;
      EXPECT_EQ(levelObjects[i].y, objects[i].y) << "entry " << i;
      EXPECT_EQ(levelObjects[i].id, objects[i].id) << "entry " << i;
    }
    if (j.game != kGameSonic3k) {
      const Bytes saved = fileBytes(folder.file("level.bin"));
      EXPECT_EQ(fixtures::get16(saved, 0x18E), romChecksum(saved));
    }
    fs::remove(folder.file("level.bin.bak"));
    fs::remove(folder.file("level.gs0.bak"));
  }
}

TEST_F(SaveJourneyTest, SonicCdEditsMadeInTheEditorsAreInTheSavedLevelFiles) {
  copyInterfacePictures();
  const fixtures::CdLevelKey key{1, 1, 'a'};
  std::string error;
  ASSERT_TRUE(fixtures::writeCdLevel(folder.path().string(), folder.path().string(), key, "oem", 4, error)) << error;
  startUp();
  // The open dialog's game selector to "sonic cd" brings the level dialog;
  // "soniccd.exe" and ok open level 1, act 1, time "a".
  for (int k = 0; k < 4; ++k) clickAt(282, 178);
  ASSERT_EQ(UiState, kUiCdOpenDialog);
  clickAt(20, 86);
  clickAt(125, 68);
  ASSERT_EQ(GameType, kGameSonicCd) << cdLevelErrorDetail();
  pass(3);
  ASSERT_EQ(EditorMode, kModeObjectEditor);
  auto files = [] {
    std::vector<Bytes> f;
    for (uint8_t s : {dllSlot, blockSlot, chunkSlot, artSlot}) f.push_back(copyOf(slotBytes(s)));
    return f;
  };
  const std::vector<Bytes> opened = files();
  const std::vector<LevelObject> openedObjects(levelObjects, levelObjects + objectCount);

  ASSERT_TRUE(dragAnObject());
  tapKey(0x19);  // P
  SelectedChunk = readLayoutCell(layoutCellAt(ScrollPosition.x + 150, ScrollPosition.y + 100)) == 3 ? 4 : 3;
  clickAt(150, 100);
  tapKey(0x18);  // O
  ASSERT_EQ(EditorMode, kModeTileEditor);
  SelectedTile = 9;
  SelectedBlock = 4;
  SelectedChunk = 2;
  clickAt(68, 32);
  clickAt(5, 132);
  clickAt(195, 22);
  clickAt(200, 80);
  clickAt(100, 60, 2);
  ASSERT_EQ(UiState, kUiMenuBar);
  clickAt(20, 24);
  clickAt(20, 45);
  ASSERT_NE(UiState, kUiFailureMessage) << failureMessage();
  const std::vector<Bytes> saved = files();
  const std::vector<LevelObject> objects(levelObjects, levelObjects + objectCount);
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_NE(saved[i], opened[i]) << "file " << i << " was not edited";
  EXPECT_FALSE(std::equal(openedObjects.begin(), openedObjects.end(), objects.begin(),
                          [](const LevelObject& a, const LevelObject& b) { return a.x == b.x && a.y == b.y; }));
  shutDown();

  // The level dialog's files again, the tiles expanded from the saved "tcmp11a.cm_".
  resetProgramState();
  createFileSlots();
  createBrowserLists();
  ASSERT_EQ(takeCurrentFolderAsHome(), 1);
  cdLevelChoice = {1, 1, 0, CdRelease::oem};
  ASSERT_EQ(openCdLevel(), 1) << cdLevelErrorDetail();
  EXPECT_EQ(files(), saved);
  ASSERT_EQ(objectCount, int32_t(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(levelObjects[i].x, objects[i].x) << "entry " << i;
    EXPECT_EQ(levelObjects[i].y, objects[i].y) << "entry " << i;
  }
}
