#include "support/object_editor_fixture.h"

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/setup/level_setup.h"
#include "data/slots/shared_state.h"
#include "data/slots/slots.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"

void ObjectEditorTest::openObjectEditor(uint32_t game, const std::vector<uint8_t>& rom,
                                        const std::vector<uint8_t>& state) {
  createFileSlots();
  romSlot = allocateSlot();
  ASSERT_TRUE(fillSlot(romSlot, rom));
  stateSlot = allocateSlot();
  ASSERT_TRUE(fillSlot(stateSlot, state));
  GameType = game;
  ASSERT_EQ(setUpLevel(), 1) << levelSetUpDetail();
  createFrameBuffer();
  EditorMode = kModeObjectEditor;
  ScrollPosition = {0, 0};
  objectCount = ringCount = 0;
}

void ObjectEditorTest::show(int32_t x, int32_t y, int32_t id, int32_t subtype) {
  levelObjects[0] = {x, y, id, subtype, 0, 0};
  objectCount = 1;
  clearFrame(0);
  DrawObjectSprites(0);
}
