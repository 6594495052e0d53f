#pragma once
// The tile editor (EditorMode 3): one 8 x 8 tile shown enlarged pixel by
// pixel, one 16 x 16 block with its four tile cells, one chunk with its
// block cells, and the level's colours. Its state starts at 0 and lives
// for the whole run, through editor switches and level changes.
#include <cstdint>

#include "editors/key_latch.h"
#include "gfx/palette.h"

extern int32_t SelectedTile;    // 0..1023
extern int32_t SelectedBlock;   // 0..1023
extern uint8_t SelectedColour;  // screen colour 0..127; div 16 is the line shown and placed
extern uint8_t BlockCell;       // pattern word 0..3 of SelectedBlock chosen in select mode
extern uint8_t ChunkCell;       // entry of SelectedChunk chosen in select mode
extern uint8_t SelectMode;      // 0 draw mode, 1 select mode
extern uint8_t ChunkScrollX, ChunkScrollY;  // 0..8: first block column and row of a 256 x 256 chunk shown
extern KeyLatch tileEditorKeyLatch;  // a key action ran; cleared when no action key is held
extern DacEntry WorkingColour;              // screen colour SelectedColour, read every frame

// One frame of the tile editor.
void runTileEditor();

void resetTileEditorState();
