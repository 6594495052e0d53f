// "save" in the file menu, driven through the real dialogs and menus on the
// headless host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/app.h"
#include "data/level_setup.h"
#include "data/slots.h"
#include "data/state_image.h"
#include "editors/tile_editor.h"
#include "fixtures/game_files.h"
#include "input/mouse.h"
#include "support/program_fixture.h"
#include "ui/boxes.h"
#include "ui/shared_state.h"

namespace fs = std::filesystem;
namespace si = state_image;
using fixtures::Bytes;

namespace {

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

class SaveMenuTest : public ProgramTest {
 protected:
  SaveMenuTest() {
    copyInterfacePictures();
    writeFile(folder.file("game.bin"), rom.bytes);
    writeFile(folder.file("game.gs0"), fixtures::buildSaveState(fixtures::Game::sonic2, 1, 0));
    startUp();
  }

  void pass(int n = 1) {
    for (int i = 0; i < n; ++i) runMainLoopPass();
  }
  int next() const { return host.frameCount(); }
  void clickAt(int x, int y, uint16_t button = 1) {
    host.moveMouse(next(), x - mouseX, y - mouseY);
    host.setButtons(next(), button);
    host.setButtons(next() + 1, 0);
    pass(4);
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
  }

  // The menu bar of the main menu screen (the object bar, whose file menu
  // every editor's bar shares).
  void chooseSaveFromTheFileMenu() {
    EditorMode = kModeMainMenu;
    UiState = kUiMenuBar;
    clickAt(20, 24);  // "file"
    clickAt(20, 45);  // "save"
  }

  const fixtures::Sonic2Rom rom = fixtures::buildSonic2Rom();
};

}  // namespace

TEST_F(SaveMenuTest, APaintedTileIsSavedIntoTheRomImageAndOpensAgain) {
  openThroughTheDialog();
  EditorMode = kModeTileEditor;  // the object editor's menu leads here
  pass(2);
  clickAt(68, 23);  // colour 7 of line 0
  clickAt(5, 132);  // the tile's first pixel
  const uint8_t painted = slotBytes(stateSlot)[si::tileOffset(SelectedTile)];
  ASSERT_EQ(painted >> 4, 7);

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

TEST_F(SaveMenuTest, ASaveThatFailsShowsTheFailureBoxAndLeavesTheFile) {
  openThroughTheDialog();
  EditorMode = kModeTileEditor;
  pass(2);
  fs::remove(folder.file("game.bin"));
  fs::create_directory(folder.file("game.bin"));  // no file can be written there now
  chooseSaveFromTheFileMenu();
  EXPECT_EQ(UiState, kUiFailureMessage);
  EXPECT_STREQ(failureMessage(), "   SAVE FAILED, NO FILE WAS CHANGED   ");
  clickAt(160, 100);
  EXPECT_EQ(UiState, kUiEditing);
  EXPECT_TRUE(fs::is_directory(folder.file("game.bin")));
}
