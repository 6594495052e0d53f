#include "ui/shared_state.h"

uint8_t EditorMode = kModeMainMenu;
uint32_t UiState = kUiEditing;
int32_t running = 1;

void resetSharedState() {
  EditorMode = kModeMainMenu;
  UiState = kUiEditing;
  running = 1;
}
