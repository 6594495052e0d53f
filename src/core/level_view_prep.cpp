#include "core/level_view_prep.h"

#include "editors/object_sprites.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "input/mouse.h"

void prepareLevelView() {
  loadPicture("objmenu.scr", pictureBuffer, false);
  cutObjectMenuSprites(pictureBuffer);
  loadPicture("stuff.spr", pictureBuffer, false);
  cutMarkerSprite(pictureBuffer);
  saveUiColours();
  restoreUiColours();
  mouseX = 160;
  mouseY = 100;
}
