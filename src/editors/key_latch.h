#pragma once
// The editors' key latch: a key action sets it, and it is cleared in a
// frame in which none of the editor's action keys is held; while it is set
// no key action runs, so a key press acts once however long it is held.
#include <cstdint>

struct KeyLatch {
  bool set = false;
};

// At the start of an editor's frame: an editor that was not the screen of
// the previous pass starts latched, so a key still held from the screen the
// user came from does not act again here.
void latchOnEntry(KeyLatch& latch, uint8_t editorMode);

// Leaves an editor for another by key: the other editor's mode, and the
// render clip window back to the whole screen.
void switchEditor(uint8_t editorMode);
