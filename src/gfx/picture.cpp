#include "gfx/picture.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "gfx/frame_buffer.h"

Picture pictureBuffer{};

bool createPictureBuffer() {
  if (!pictureBuffer.pixels) {
    pictureBuffer.pixels = new (std::nothrow) uint8_t[kPictureBytes];
    if (!pictureBuffer.pixels) return false;
    std::memset(pictureBuffer.pixels, 0, kPictureBytes);
  }
  return true;
}

namespace {

// A picture file read as a stream: only the header, the pixel codes and the
// palette at the end are read, whatever the file's size. A read past the
// end gives 255, the end-of-file value cut to a byte.
class PictureFile {
 public:
  explicit PictureFile(const char* fileName) {
    // Only a plain file can be a picture; a folder or a device is refused
    // as a file that cannot be opened.
    std::error_code ec;
    if (std::filesystem::is_regular_file(fileName, ec)) file_ = std::fopen(fileName, "rb");
  }
  ~PictureFile() {
    if (file_) std::fclose(file_);
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool open() const { return file_ != nullptr; }
  uint8_t next() {
    const int c = std::getc(file_);
    return c == EOF ? 0xFF : uint8_t(c);
  }
  // The last `count` bytes of the file; those that would lie before its
  // start read as 255.
  void readEnd(uint8_t* out, int count) {
    long long size = -1;
    if (std::fseek(file_, 0, SEEK_END) == 0) size = ::ftello(file_);
    int missing = count;
    if (size >= 0) {
      missing = size < count ? int(count - size) : 0;
      if (::fseeko(file_, off_t(size - (count - missing)), SEEK_SET) != 0) missing = count;
    }
    for (int i = 0; i < count; ++i) out[i] = i < missing ? 0xFF : next();
  }

 private:
  std::FILE* file_ = nullptr;
};

void decodePixels(PictureFile& file, uint8_t* pixels) {
  int written = 0;
  while (written <= 64000) {
    uint8_t code = file.next();
    if (code < 0xC0) {
      pixels[written++] = code;
      continue;
    }
    int count = code - 0xC0;
    uint8_t value = file.next();
    while (count-- > 0 && written < kPictureBytes) pixels[written++] = value;
  }
}

}  // namespace

int loadPicture(const char* fileName, Picture& picture, bool applyPalette) {
  PictureFile file(fileName);
  if (!file.open()) return 0;
  for (int i = 0; i < 128; ++i) picture.header[i] = file.next();
  if (picture.pixels) decodePixels(file, picture.pixels);
  uint8_t palette[768];
  file.readEnd(palette, 768);
  for (int i = 0; i < 256; ++i) {
    picture.palette[i].red = palette[3 * i] >> 2;
    picture.palette[i].green = palette[3 * i + 1] >> 2;
    picture.palette[i].blue = palette[3 * i + 2] >> 2;
  }
  if (applyPalette)
    for (int i = 0; i < 256; ++i) setDacEntry(i, picture.palette[i]);
  return 1;
}

void initSprite(Sprite& sprite, int width, int height) {
  sprite.width = width < 0 ? 0 : width;
  sprite.height = height < 0 ? 0 : height;
  for (auto& frame : sprite.frames) {
    delete[] frame;
    frame = nullptr;
  }
  sprite.currentFrame = 0;
  sprite.frameCount = 0;
}

void cutSprite(const Picture& picture, Sprite& sprite, int frame, int x, int y) {
  if (frame < 0 || frame >= kSpriteFrames) return;
  const int w = sprite.width, h = sprite.height;
  delete[] sprite.frames[frame];
  auto* bitmap = new uint8_t[size_t(w) * size_t(h) + 1]();
  // The rectangle is addressed with the picture's pitch of 320; whatever
  // would lie outside the picture's pixels reads as 0.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      long long source = (long long)(y + row) * kScreenWidth + x + col;
      if (picture.pixels && source >= 0 && source < kPictureBytes)
        bitmap[size_t(row) * w + col] = picture.pixels[source];
    }
  sprite.frames[frame] = bitmap;
  ++sprite.frameCount;
}

void cutGridSprite(const Picture& picture, Sprite& sprite, int frame, int column, int row) {
  cutSprite(picture, sprite, frame, 1 + column * (sprite.width + 1), 1 + row * (sprite.height + 1));
}

namespace {

struct Clip {
  int firstCol, colLimit, firstRow, rowLimit;
};

bool clipSprite(const Sprite& s, int sx, int sy, Clip& clip) {
  const int w = s.width, h = s.height;
  if (sx <= -w || sx > kScreenWidth - 1 || sy <= -h || sy > kScreenHeight - 1) return false;
  clip.firstCol = sx < 0 ? -sx : 0;
  clip.colLimit = w < kScreenWidth - sx ? w : kScreenWidth - sx;
  clip.firstRow = sy < 0 ? -sy : 0;
  clip.rowLimit = h < kScreenHeight - sy ? h : kScreenHeight - sy;
  return true;
}

const uint8_t* currentBitmap(const Sprite& s) {
  if (s.currentFrame >= kSpriteFrames) return nullptr;
  return s.frames[s.currentFrame];
}

}  // namespace

void drawSpriteOpaque(const Sprite& sprite, int originX, int originY, int x, int y) {
  const uint8_t* bitmap = currentBitmap(sprite);
  if (!bitmap || !FrameBuffer) return;
  const int sx = x - originX, sy = y - originY, w = sprite.width, h = sprite.height;
  // Fast path: an 8 x 8 sprite clear of the edges goes as two dwords a row.
  if (w == 8 && h == 8 && sx > 0 && sx + w <= 318 && sy > 0 && sy + h <= 198) {
    for (int row = 0; row < 8; ++row) {
      uint32_t words[2];
      std::memcpy(words, bitmap + row * 8, 8);
      std::memcpy(FrameBuffer + (sy + row) * kScreenWidth + sx, words, 8);
    }
    return;
  }
  Clip c;
  if (!clipSprite(sprite, sx, sy, c)) return;
  for (int row = c.firstRow; row < c.rowLimit; ++row)
    std::memcpy(FrameBuffer + (sy + row) * kScreenWidth + sx + c.firstCol,
                bitmap + size_t(row) * w + c.firstCol, size_t(c.colLimit - c.firstCol));
}

int drawSprite(const Sprite& sprite, int originX, int originY, int x, int y) {
  const int sx = x - originX, sy = y - originY, w = sprite.width;
  Clip c;
  if (!clipSprite(sprite, sx, sy, c)) return 0;
  const uint8_t* bitmap = currentBitmap(sprite);
  if (!bitmap || !FrameBuffer) return 1;
  for (int row = c.firstRow; row < c.rowLimit; ++row) {
    const uint8_t* src = bitmap + size_t(row) * w;
    uint8_t* dst = FrameBuffer + (sy + row) * kScreenWidth + sx;
    for (int col = c.firstCol; col < c.colLimit; ++col)
      if (src[col]) dst[col] = src[col];
  }
  return 1;
}
