#include "gfx/font.h"

#include "platform/program_files.h"

Sprite glyphs[kGlyphCount];

void loadFont() {
  loadPicture(platform::programFile("small.fnt").c_str(), pictureBuffer, true);
  for (Sprite& g : glyphs) initSprite(g, 8, 8);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 34; ++column)
      cutGridSprite(pictureBuffer, glyphs[34 * row + column], 0, column, row);
}

void drawCharAt(int character, int x, int y, int originX, int originY) {
  int glyph = (character & 0xFF) - 32;
  if (glyph < 0 || glyph >= kGlyphCount) return;
  drawSprite(glyphs[glyph], originX, originY, x, y);
}

void drawChar(int character, int x, int y) { drawCharAt(character, x, y, 0, 0); }

void drawTextAt(const char* text, int x, int y, int originX, int originY) {
  for (int k = 0; text[k]; ++k)
    drawCharAt((unsigned char)text[k], x + 8 * k, y, originX, originY);
}

void drawText(const char* text, int x, int y) { drawTextAt(text, x, y, 0, 0); }
