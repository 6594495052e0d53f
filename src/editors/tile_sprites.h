#pragma once
#include "gfx/picture.h"

// The tile editor's art, cut from its picture at start-up.
struct TileEditorSprites {
  Sprite background;  // 320 x 200
  Sprite cells[128];  // 8 x 8, cell 16i + j
  Sprite smallMarker;  // 10 x 10
  Sprite largeMarker;  // 18 x 18
  Sprite barMarker;  // 3 x 9
};
extern TileEditorSprites tileEditorSprites;

// Cut from the picture just loaded ("tedit.scr").
void cutTileEditorSprites(const Picture& picture);
