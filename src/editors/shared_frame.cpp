#include "editors/shared_frame.h"

#include "input/mouse.h"
#include "ui/shared_state.h"

void runSharedUiState(MenuBar bar) {
  (void)bar;
  switch (UiState) {
    case kUiWaitRelease:
      if (leftHeld == 0) UiState = kUiEditing;
      break;
    default:
      break;
  }
}
