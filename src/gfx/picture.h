#pragma once
#include <cstdint>

#include "gfx/palette.h"

constexpr int kPictureBytes = 64001;

// The one shared load buffer of the interface pictures.
struct Picture {
  uint8_t header[128];
  DacEntry palette[256];
  uint8_t* pixels;  // kPictureBytes, pitch 320
};

extern Picture pictureBuffer;

// Allocates the pixels of pictureBuffer once; false when that fails.
bool createPictureBuffer();

// 1 when the file was read, 0 when it could not be opened (the picture is
// then unchanged). With applyPalette all 256 entries go to the DAC.
int loadPicture(const char* fileName, Picture& picture, bool applyPalette);

constexpr int kSpriteFrames = 24;

struct Sprite {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* frames[kSpriteFrames] = {};
  uint8_t currentFrame = 0;
  uint8_t frameCount = 0;
};

void initSprite(Sprite& sprite, int width, int height);
void cutSprite(const Picture& picture, Sprite& sprite, int frame, int x, int y);
void cutGridSprite(const Picture& picture, Sprite& sprite, int frame, int column, int row);
void drawSpriteOpaque(const Sprite& sprite, int originX, int originY, int x, int y);
int drawSprite(const Sprite& sprite, int originX, int originY, int x, int y);
