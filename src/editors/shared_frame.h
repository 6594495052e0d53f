#pragma once
// What an editor's frame runs instead of its own editing while a shared
// interface element has the screen.

// The menu bar variant of the screen.
enum class MenuBar { object, level };

// One pass of the shared interface states: the menu bar, the open dialogs,
// the "not yet implemented" box, and waiting for the left button's release.
void runSharedUiState(MenuBar bar);
