// The tile editor's collision mode: the selected block's shape id stepped
// and typed on each path, columns set from the bottom and from the top,
// each one undo step, and the panel naming what is shared.
#include <gtest/gtest.h>

#include <string>

#include "core/app.h"
#include "data/collision/level_collision.h"
#include "data/history/edit_history.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "editors/selection.h"
#include "editors/tile_editor.h"
#include "fixtures/game_files.h"
#include "gfx/font.h"
#include "gfx/frame_buffer.h"
#include "input/mouse.h"
#include "render/collision_view.h"
#include "support/program_fixture.h"

using namespace fixtures;

namespace {

constexpr uint8_t kKeyK = 0x25, kKeyJ = 0x24, kKey4 = 0x05, kKeyA = 0x1E;

class TileCollisionTest : public MainLoopTest {
 protected:
  TileCollisionTest() {
    copyInterfacePictures();
    startUp();
    const Sonic2Rom rom = buildSonic2Rom();
    primary = rom.collision.primary[13];
    secondary = rom.collision.secondary[13];
    romSlot = allocateSlot();
    fillSlot(romSlot, rom.bytes);
    stateSlot = allocateSlot();
    fillSlot(stateSlot, buildSaveState(Game::sonic2, 13, 0));
    GameType = kGameSonic2;
    EXPECT_EQ(setUpLevel(), 1);
    EditorMode = kModeTileEditor;
    UiState = kUiEditing;
    SelectedBlock = 0x21;
    pass();
  }
  bool shows(const std::string& text, int x, int y) {
    std::vector<uint8_t> screen(host.videoMemory(), host.videoMemory() + kFrameBytes);
    clearFrame(0);
    drawText(text.c_str(), x, y);
    bool all = true;
    int inked = 0;
    for (int yy = y; yy < y + 8; ++yy)
      for (int xx = x; xx < x + 8 * int(text.size()); ++xx)
        if (uint8_t ink = FrameBuffer[320 * yy + xx]) {
          if (xx >= mouseX && xx < mouseX + 8 && yy >= mouseY && yy < mouseY + 8) continue;
          ++inked;
          all = all && screen[size_t(320 * yy + xx)] == ink;
        }
    clearFrame(0);
    return all && inked > 0;
  }
  Bytes primary, secondary;
};

TEST_F(TileCollisionTest, ShapeIdsAreSteppedAndTypedOnTheChosenPath) {
  tapKey(kKeyK);
  ASSERT_EQ(ShowCollision, 1);
  char line[24];
  std::snprintf(line, sizeof line, "shape:%02x", primary[0x21]);
  EXPECT_TRUE(shows("collision path 1", 1, 19));
  EXPECT_TRUE(shows(line, 9, 30));
  clickAt(5, 30);  // up
  EXPECT_EQ(blockShape(0, 0x21), (primary[0x21] + 1) & 0xFF);
  EXPECT_EQ(blockShape(1, 0x21), secondary[0x21]);
  tapKey(kKeyJ);
  EXPECT_TRUE(shows("collision path 2", 1, 19));
  clickAt(20, 33);  // the id field: type two digits
  tapKey(kKey4);
  EXPECT_EQ(EditorMode, kModeTileEditor);  // a digit here, not the hex editor
  tapKey(kKeyA);
  EXPECT_EQ(blockShape(1, 0x21), 0x4A);
  EXPECT_EQ(SelectedTile, 0);  // A was a digit, not the tile step
  EXPECT_TRUE(shows("shape:4a", 9, 30));
  EXPECT_EQ(undoableSteps(), 2);
  EXPECT_TRUE(shows("index also:", 1, 51));
  EXPECT_EQ(collisionSharers(1, 0x21), "chemical plant act 2 (secondary), death egg (secondary)");
  undoEditStep();
  EXPECT_EQ(blockShape(1, 0x21), secondary[0x21]);
}

TEST_F(TileCollisionTest, ClicksInTheEnlargedBlockSetColumnsFromTheBottomAndTheTop) {
  tapKey(kKeyK);
  ASSERT_TRUE(setBlockShape(0, 0x21, kShapeHalf));
  const int steps = undoableSteps();
  // Column 2, row 5 of the block: x 4 + 4 * 2, y 132 + 4 * 5.
  clickAt(13, 153);
  EXPECT_EQ(shapeHeights(kShapeHalf)[2], 11);
  clickAt(13, 153, 2);  // the right button: from the top down to row 5
  EXPECT_EQ(shapeHeights(kShapeHalf)[2], -6);
  EXPECT_EQ(UiState, kUiEditing);  // no menu bar over the block
  clickAt(13, 153, 2);  // again: the column empties
  EXPECT_EQ(shapeHeights(kShapeHalf)[2], 0);
  EXPECT_EQ(undoableSteps(), steps + 3);
  // The rotated map follows: row 10 is solid from the right up to column 2.
  EXPECT_EQ(shapeRotatedHeights(kShapeHalf)[10], 13);
  EXPECT_TRUE(shows("shapes: all levels", 1, 92));
  // Off, the enlarged tile is painted again: no shape edit there.
  tapKey(kKeyK);
  clickAt(13, 153);
  EXPECT_EQ(shapeHeights(kShapeHalf)[2], 0);
}

TEST_F(TileCollisionTest, TheOwnIndexCommandIsOneStepAndSaysWhatItDid) {
  tapKey(kKeyK);
  EXPECT_TRUE(shows("[give own index]", 1, 81));
  clickAt(20, 84);
  EXPECT_TRUE(collisionOwnIndexAsked(0));
  EXPECT_TRUE(shows("own index given", 1, 81));
  EXPECT_TRUE(shows("own index: made", 1, 51));
  clickAt(20, 84);  // the note stands; nothing more happens
  EXPECT_EQ(undoableSteps(), 1);
  undoEditStep();
  EXPECT_FALSE(collisionOwnIndexAsked(0));
}

TEST_F(TileCollisionTest, TheSecondPathsSolidityShowsInTheChunkPanel) {
  ChunkCell = 0;
  SelectedChunk = 3;
  uint8_t* high = slotBytes(stateSlot).data() + 0x2478 + 128 * 3;
  high[0] = 0x90;  // secondary lrb, primary top
  pass();
  EXPECT_TRUE(shows("p2 l/r solid", 93, 171));
  EXPECT_TRUE(shows("top solid", 93, 181));
}

}  // namespace
