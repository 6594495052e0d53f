// Any file loaded as one of the editor's pictures (PCX): into the shared
// buffer, palette applied, then cut into sprites as the editors cut theirs.
#include "fuzz_support.h"
#include "gfx/palette.h"
#include "gfx/picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder("picture");
  if (!createPictureBuffer()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile("picture.scr", fuzz::Bytes(data, data + size));
  if (loadPicture("picture.scr", pictureBuffer, true) != 1) std::abort();
  for (int i = 0; i < 256; ++i)
    if (pictureBuffer.palette[i].red > 63 || pictureBuffer.palette[i].green > 63 || pictureBuffer.palette[i].blue > 63)
      std::abort();
  static Sprite sprite;
  if (!sprite.frames[0]) initSprite(sprite, 16, 16);
  cutSprite(pictureBuffer, sprite, 0, 304, 184);
  cutGridSprite(pictureBuffer, sprite, 1, 19, 11);
  return 0;
}
