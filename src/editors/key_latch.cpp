#include "editors/key_latch.h"

#include "core/app.h"
#include "render/renderers.h"
#include "ui/shared_state.h"

void latchOnEntry(KeyLatch& latch, uint8_t editorMode) {
  if (screenOfLastPass != editorMode) latch.set = true;
}

void switchEditor(uint8_t editorMode) {
  EditorMode = editorMode;
  resetClipWindow();
}
