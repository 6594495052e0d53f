#include "editors/object_sprites.h"

ObjectEditorSprites objectEditorSprites;

namespace {
void cutOne(const Picture& picture, Sprite& sprite, int w, int h, int x, int y) {
  initSprite(sprite, w, h);
  cutSprite(picture, sprite, 0, x, y);
}
}  // namespace

void cutObjectMenuSprites(const Picture& picture) {
  ObjectEditorSprites& s = objectEditorSprites;
  cutOne(picture, s.panel, 184, 162, 69, 19);
  cutOne(picture, s.checkMark, 5, 4, 1, 1);
  cutOne(picture, s.wideButtons[0], 50, 13, 1, 6);
  cutOne(picture, s.wideButtons[1], 50, 13, 1, 20);
  cutOne(picture, s.wideButtons[2], 50, 13, 1, 34);
  cutOne(picture, s.middleButton, 26, 13, 13, 48);
  cutOne(picture, s.leftButton, 12, 13, 1, 48);
  cutOne(picture, s.rightButton, 12, 13, 39, 48);
}

void cutMarkerSprite(const Picture& picture) {
  cutOne(picture, objectEditorSprites.marker, 16, 16, 0, 0);
}
