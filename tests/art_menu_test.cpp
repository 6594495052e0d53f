// The file menu's pictures, driven through the real menus and dialogs on
// the headless host: "export" writes the chosen sheet into the home folder
// under the screenshots' next name, "import" in the level editor brings a
// picture's chunks to the cell the pointer was over, as one edit step.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app.h"
#include "data/history/edit_history.h"
#include "data/level/layout_planes.h"
#include "data/pictures/art_sheets.h"
#include "data/pictures/open_level_graphics.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "editors/level_editor.h"
#include "fixtures/game_files.h"
#include "fixtures/rng.h"
#include "gfx/png_file.h"
#include "input/mouse.h"
#include "render/map_view.h"
#include "support/files.h"
#include "support/program_fixture.h"
#include "ui/boxes.h"

namespace si = state_image;

namespace {

class ArtMenuTest : public MainLoopTest {
 protected:
  ArtMenuTest() {
    copyInterfacePictures();
    writeFile(folder.file("game.bin"), rom.bytes);
    writeFile(folder.file("game.gs0"), fixtures::buildSaveState(fixtures::Game::sonic2, 0, 0, &rom.levelArt[0],
                                                                &rom.layouts[0][0].unpacked));
    startUp();
  }
  void openLevelInLevelEditor() {
    ASSERT_EQ(UiState, kUiOpenDialog);
    clickAt(282, 178);  // "sonic 2"
    clickAt(20, 86);    // "game.bin"
    clickAt(125, 68);   // ok
    clickAt(20, 86);    // "game.gs0"
    clickAt(125, 68);   // ok
    ASSERT_EQ(UiState, kUiEditing);
    clickAt(100, 60, 2);  // "editor", "level editor"
    clickAt(60, 24);
    clickAt(60, 35);
    ASSERT_EQ(EditorMode, kModeLevelEditor);
    ScrollPosition = {0, 0};
  }
  void chooseFromTheFileMenu(int x, int y, int itemY) {
    clickAt(x, y, 2);
    ASSERT_EQ(UiState, kUiMenuBar);
    clickAt(20, 24);
    clickAt(20, itemY);
  }

  const fixtures::Sonic2Rom rom = fixtures::buildSonic2Rom();
};

}  // namespace

TEST_F(ArtMenuTest, ExportWritesTheChosenSheetUnderTheNextScreenshotNumberAndSaysItsName) {
  openLevelInLevelEditor();
  writeFile(folder.file("SH000000.PCX"), {1, 2, 3});
  chooseFromTheFileMenu(200, 150, 65);  // "export"
  ASSERT_EQ(UiState, kUiExportChoice);
  clickAt(80, 57);  // "tiles"
  ASSERT_EQ(UiState, kUiFailureMessage);
  EXPECT_EQ(std::string(failureMessage()), "        SAVED AS SH000001.PNG         ");
  PngPicture sheet;
  std::string error;
  ASSERT_TRUE(readPngFile(folder.file("SH000001.PNG"), sheet, error)) << error;
  EXPECT_EQ(sheet.width, 128);
  EXPECT_EQ(sheet.height, 512);
  EXPECT_EQ(sheet.palette.size(), 64u);
  clickAt(160, 100);
  // The whole level: one picture of its size with the screen's colours.
  chooseFromTheFileMenu(200, 150, 65);
  clickAt(80, 97);  // "whole level"
  EXPECT_EQ(std::string(failureMessage()), "        SAVED AS SH000002.PNG         ");
  PngPicture level;
  ASSERT_TRUE(readPngFile(folder.file("SH000002.PNG"), level, error)) << error;
  EXPECT_EQ(level.width, 0x4000);
  EXPECT_FALSE(hasUnsavedEdits());
}

TEST_F(ArtMenuTest, ImportPlacesThePictureAtThePointersCellAsOneStepThatUndoes) {
  openLevelInLevelEditor();
  // Chunks 1 and 2 of the level's sheet, side by side, as the picture.
  LevelGraphics graphics;
  std::string error;
  ASSERT_TRUE(readOpenLevelGraphics(graphics, error)) << error;
  const ArtSheet sheet = drawArtSheet(graphics, ArtSheetKind::chunks);
  std::vector<uint8_t> indexes;
  for (int y = 0; y < 128; ++y)
    indexes.insert(indexes.end(), sheet.indexes.begin() + y * sheet.width + 128,
                   sheet.indexes.begin() + y * sheet.width + 384);
  const std::vector<uint8_t> png = encodeIndexedPng(256, 128, indexes, sheetPalette(graphics));
  writeFile(folder.file("a.png"), fixtures::Bytes(png.begin(), png.end()));
  const std::vector<uint8_t> layoutBefore(slotBytes(stateSlot).begin() + si::kSonic2Layout,
                                          slotBytes(stateSlot).begin() + si::kSonic2Layout + si::kSonic2LayoutSize);

  // The pointer over cell (1, 1) when the menu opens.
  chooseFromTheFileMenu(200, 150, 55);  // "import"
  ASSERT_EQ(UiState, kUiOpenDialog);
  clickAt(20, 86);   // "a.png", the first file
  clickAt(125, 68);  // ok
  ASSERT_EQ(UiState, kUiFailureMessage);
  EXPECT_EQ(std::string(failureMessage()), "    NEW: 0 TILES 0 BLOCKS 0 CHUNKS    ");
  const std::span<uint8_t> state = slotBytes(stateSlot);
  EXPECT_EQ(state[size_t(si::kSonic2Layout + si::kSonic2LayoutRow + 1)], 1);
  EXPECT_EQ(state[size_t(si::kSonic2Layout + si::kSonic2LayoutRow + 2)], 2);
  EXPECT_TRUE(hasUnsavedEdits());
  clickAt(160, 100);  // the box goes
  ASSERT_EQ(undoEditStep(), 1);
  EXPECT_TRUE(std::equal(layoutBefore.begin(), layoutBefore.end(), state.begin() + si::kSonic2Layout));

  // A file that is no picture changes nothing and says so.
  writeFile(folder.file("a.png"), {'n', 'o'});
  chooseFromTheFileMenu(200, 150, 55);
  clickAt(20, 86);
  clickAt(125, 68);
  EXPECT_EQ(std::string(failureMessage()), "      PICTURE COULD NOT BE READ       ");
  EXPECT_FALSE(hasUnsavedEdits());
}

TEST_F(ArtMenuTest, ImportWhileTheBackgroundIsEditedPlacesThePictureInTheBackground) {
  openLevelInLevelEditor();
  LevelGraphics graphics;
  std::string error;
  ASSERT_TRUE(readOpenLevelGraphics(graphics, error)) << error;
  const std::span<uint8_t> state = slotBytes(stateSlot);
  const std::vector<uint8_t> before(state.begin() + si::kSonic2Layout,
                                    state.begin() + si::kSonic2Layout + si::kSonic2LayoutSize);
  const int32_t backgroundCell = planeCellOffset(LayoutPlane::background, 1, 1);
  const int32_t foregroundCell = planeCellOffset(LayoutPlane::foreground, 1, 1);
  ASSERT_GE(backgroundCell, 0);
  // A chunk of the first row of the level's sheet that neither plane has
  // in cell (1, 1), as the picture.
  int chunk = 1;
  while (chunk < 15 && (state[size_t(backgroundCell)] == chunk || state[size_t(foregroundCell)] == chunk)) ++chunk;
  const ArtSheet sheet = drawArtSheet(graphics, ArtSheetKind::chunks);
  std::vector<uint8_t> indexes;
  for (int y = 0; y < 128; ++y)
    indexes.insert(indexes.end(), sheet.indexes.begin() + y * sheet.width + 128 * chunk,
                   sheet.indexes.begin() + y * sheet.width + 128 * (chunk + 1));
  const std::vector<uint8_t> png = encodeIndexedPng(128, 128, indexes, sheetPalette(graphics));
  writeFile(folder.file("a.png"), fixtures::Bytes(png.begin(), png.end()));

  EditedLayoutPlane = LayoutPlane::background;
  chooseFromTheFileMenu(200, 150, 55);  // "import", the pointer over cell (1, 1)
  clickAt(20, 86);
  clickAt(125, 68);
  EXPECT_EQ(std::string(failureMessage()), "    NEW: 0 TILES 0 BLOCKS 0 CHUNKS    ");
  // The background's cell takes the chunk; nothing else of the layout changes.
  EXPECT_EQ(state[size_t(backgroundCell)], chunk);
  for (int32_t i = 0; i < si::kSonic2LayoutSize; ++i) {
    if (si::kSonic2Layout + i == backgroundCell) continue;
    ASSERT_EQ(state[size_t(si::kSonic2Layout + i)], before[size_t(i)]) << i;
  }
  clickAt(160, 100);
  ASSERT_EQ(undoEditStep(), 1);
  EXPECT_EQ(state[size_t(backgroundCell)], before[size_t(backgroundCell - si::kSonic2Layout)]);
}

TEST_F(ArtMenuTest, ImportInTheTileEditorAddsAPicturesBlocksToTheTables) {
  openLevelInLevelEditor();
  clickAt(200, 150, 2);  // "editor", "tile editor"
  clickAt(60, 24);
  clickAt(60, 45);
  ASSERT_EQ(EditorMode, kModeTileEditor);
  LevelGraphics before;
  std::string error;
  ASSERT_TRUE(readOpenLevelGraphics(before, error)) << error;
  // One block of four tiles of our own in line 2.
  fixtures::Rng rng(5);
  std::vector<uint8_t> indexes(16 * 16);
  for (uint8_t& i : indexes) i = uint8_t(32 + 1 + rng.below(15));
  const std::vector<uint8_t> png = encodeIndexedPng(16, 16, indexes, sheetPalette(before));
  writeFile(folder.file("a.png"), fixtures::Bytes(png.begin(), png.end()));

  clickAt(100, 60, 2);
  clickAt(20, 24);
  clickAt(20, 55);  // "import"
  ASSERT_EQ(UiState, kUiOpenDialog);
  clickAt(20, 86);
  clickAt(125, 68);
  EXPECT_EQ(std::string(failureMessage()), "        NEW: 4 TILES 1 BLOCKS         ");
  LevelGraphics after;
  ASSERT_TRUE(readOpenLevelGraphics(after, error)) << error;
  int added = 0;
  for (size_t b = 0; b < after.blocks.size(); ++b)
    if (after.blocks[b] != before.blocks[b]) {
      ++added;
      EXPECT_TRUE(before.blockFree[b]);
      EXPECT_EQ(patternLine(after.blocks[b][0]), 2);
    }
  EXPECT_EQ(added, 1);
  EXPECT_TRUE(hasUnsavedEdits());
  EXPECT_EQ(undoEditStep(), 1);
  EXPECT_FALSE(hasUnsavedEdits());
}
