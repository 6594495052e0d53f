#include "ui/main_menu.h"

#include "gfx/font.h"
#include "input/mouse.h"
#include "ui/shared_state.h"

void drawPointer() { drawChar(kPointerChar, mouseX, mouseY); }

void runMainMenu() {
  switch (UiState) {
    case kUiEditing:
      EditorMode = kModeObjectEditor;
      break;
    case kUiWaitRelease:
      if (leftHeld == 0) UiState = kUiEditing;
      break;
    default:
      break;
  }
  pollMouse();
  drawPointer();
}
