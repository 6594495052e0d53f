#include "editors/tile_sprites.h"

TileEditorSprites tileEditorSprites;

void cutTileEditorSprites(const Picture& picture) {
  TileEditorSprites& s = tileEditorSprites;
  initSprite(s.background, 320, 200);
  cutSprite(picture, s.background, 0, 0, 0);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 16; ++j) {
      Sprite& cell = s.cells[16 * i + j];
      initSprite(cell, 8, 8);
      cutSprite(picture, cell, 0, 1 + 9 * j, 19 + 9 * i);
    }
  initSprite(s.smallMarker, 10, 10);
  cutSprite(picture, s.smallMarker, 0, 0, 116);
  initSprite(s.largeMarker, 18, 18);
  cutSprite(picture, s.largeMarker, 0, 190, 17);
  initSprite(s.barMarker, 3, 9);
  cutSprite(picture, s.barMarker, 0, 186, 70);
}
