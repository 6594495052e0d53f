#pragma once
#include "gfx/picture.h"

constexpr int kGlyphCount = 107;
constexpr int kPointerChar = 34;

extern Sprite glyphs[kGlyphCount];

void loadFont();
void drawChar(int character, int x, int y);
void drawText(const char* text, int x, int y);
void drawCharAt(int character, int x, int y, int originX, int originY);
void drawTextAt(const char* text, int x, int y, int originX, int originY);
