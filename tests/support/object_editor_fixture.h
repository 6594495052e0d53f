#pragma once
// The object editor opened on a level of a fixture ROM image and save
// state, with no entries in it yet: the object pictures' tests put theirs
// in and read what is drawn.
#include <cstdint>
#include <vector>

#include "gfx/frame_buffer.h"
#include "support/program_fixture.h"

class ObjectEditorTest : public ProgramTest {
 protected:
  // Opens the level of `state` over `rom` as game `game` would, in the
  // object editor at the level's top left, its entries cleared.
  void openObjectEditor(uint32_t game, const std::vector<uint8_t>& rom, const std::vector<uint8_t>& state);
  // Makes one object of `id` and `subtype` at (x, y) the level's only
  // entry, clears the screen and draws the objects' first pass on it.
  void show(int32_t x, int32_t y, int32_t id, int32_t subtype = 0);
  static int pixel(int x, int y) { return FrameBuffer[kScreenWidth * y + x]; }
};
