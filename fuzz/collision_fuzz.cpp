// The collision of a level opened from a fixture ROM image and save state
// with fuzzed edits (the index pointers, the indexes and streams they name,
// the shape tables, the chunk entries): every block's shape on both paths,
// the view drawn over a few screens, a few edits, and the save, after which
// the level opens again with its collision. Nothing may be read or written
// outside the image.
#include "data/collision/collision_write_back.h"
#include "data/collision/level_collision.h"
#include "data/setup/level_setup.h"
#include "data/slots/rom_image.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "fuzz_support.h"
#include "gfx/frame_buffer.h"
#include "level_files.h"
#include "render/collision_view.h"
#include "render/map_view.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder("collision");
  fuzz::writeEditorResources();
  fuzz::baseLevels();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const fuzz::BaseLevel& base = fuzz::baseLevel(in.u8());
  fuzz::Bytes rom = base.rom, state = base.state;
  fuzz::editLevelFiles(in, base, rom, state);
  fuzz::EditorRun run;
  romSlot = fuzz::slotWith(rom);
  stateSlot = fuzz::slotWith(state);
  GameType = base.game;
  if (setUpLevel() != 1 || !collisionOpen()) return 0;
  unsigned sum = 0;
  for (int path = 0; path < 2; ++path)
    for (int block = -1; block <= kCollisionBlockCount; ++block) sum += unsigned(blockShape(path, block));
  createFrameBuffer();
  EditorMode = kModeLevelEditor;
  for (int k = 0; k < 3; ++k) {
    ScrollPosition = {int32_t(in.u16()), int32_t(in.u16() & 0xFFF)};
    DrawCollisionView(k & 1);
    const CollisionProbe p = probeCollision(k & 1, ScrollPosition.x + in.u8(), ScrollPosition.y + in.u8());
    sum += unsigned(p.shape);
  }
  for (int k = in.u8() % 4; k > 0; --k) {
    setBlockShape(in.u8() & 1, in.u16() % 0x300, in.u8());
    setShapeHeight(in.u8(), in.u8() % 16, int(in.u8() % 33) - 16);
  }
  std::string error;
  if (writeBackCollision(error)) {
    const std::span<uint8_t> saved = romImage();
    romSlot = fuzz::slotWith(fuzz::Bytes(saved.begin(), saved.end()));
    stateSlot = fuzz::slotWith(state);
    if (setUpLevel() == 1 && !collisionOpen()) std::abort();  // a save that does not open again
  }
  [[maybe_unused]] static volatile unsigned sink;
  sink = sum;
  return 0;
}
