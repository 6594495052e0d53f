#pragma once
// The object editor's options panel: counts, the scroll position and the
// level's name, the plane and status switches, and its buttons (the first
// quits the program). Runs while UiState is kUiOptionsPanel.
#include <cstdint>

// The button held down since the click that pressed it; 0 for none.
extern int32_t pressedOptionsButton;

void runOptionsPanel();
void resetOptionsPanel();
