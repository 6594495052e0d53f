#pragma once
#include "gfx/picture.h"

// The object editor's options panel and its buttons ("objmenu.scr") and the
// marker that stands for every entry ("stuff.spr").
struct ObjectEditorSprites {
  Sprite panel;  // 184 x 162
  Sprite checkMark;  // 5 x 4
  Sprite wideButtons[3];  // 50 x 13
  Sprite middleButton;  // 26 x 13
  Sprite leftButton;  // 12 x 13
  Sprite rightButton;  // 12 x 13
  Sprite marker;  // 16 x 16
};
extern ObjectEditorSprites objectEditorSprites;

void cutObjectMenuSprites(const Picture& picture);
void cutMarkerSprite(const Picture& picture);
