#pragma once
// The menu bar at the top of every editor screen, with its "file" and
// "editor" pull-downs, and the interface state switch the screens share.
#include <cstdint>

// 0 no pull-down open, 1 "file", 2 "editor".
enum : uint8_t { kMenuNone = 0, kMenuFile = 1, kMenuEditor = 2 };
extern uint8_t OpenMenu;

// One pass of the menu bar of the main menu and the object editor, of the
// level editor, and of the tile editor. They differ in the "editor" items.
void runObjectMenuBar();
void runLevelMenuBar();
void runTileMenuBar();

// The shared part of every screen's pass: by UiState, the menu bar given,
// the open dialogs, a message box, or the wait for the button's release.
// True in state 0 (editing): the screen then runs its own editing.
bool runInterfaceState(void (*menuBar)());

// "save": writes every edit of the open level back into its files. A save
// that fails says so in the failure box; true when it worked.
bool saveOpenLevel();

void resetMenuBar();
