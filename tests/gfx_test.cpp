#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "gfx/font.h"
#include "gfx/frame_buffer.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "platform/devices.h"
#include "support/program_fixture.h"

namespace {

class GfxTest : public ProgramTest {
 protected:
  GfxTest() {
    createFrameBuffer();
    createPictureBuffer();
  }
};

void fillDac(int seed) {
  for (int i = 0; i < 256; ++i)
    setDacEntry(i, {uint8_t((i + seed) % 64), uint8_t((i * 3 + seed) % 64), uint8_t((i * 7) % 64)});
}

// A picture file: 128 header bytes, the given pixel codes, a marker, a palette.
std::string pictureFile(const std::string& codes, bool withPalette = true) {
  std::string f(128, 'h');
  f += codes;
  if (withPalette) {
    f += '\x0C';
    for (int i = 0; i < 768; ++i) f += char(i % 256);
  }
  return f;
}

// Sprites of the program live for the whole run; those of a test give their
// frames back when it ends.
struct TestSprite : Sprite {
  ~TestSprite() { initSprite(*this, 0, 0); }
};

}  // namespace

TEST_F(GfxTest, FadeToBlackEndsAllBlackAfter255Passes) {
  fillDac(5);
  setDacEntry(3, {63, 63, 63});
  fadeToBlack();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(getDacEntry(i), (DacEntry{0, 0, 0})) << i;
}

TEST_F(GfxTest, GetDacEntrySetsThePixelMaskFirst) {
  platform::outp(0x3C6, 0x0F);
  setDacEntry(7, {1, 2, 3});
  EXPECT_EQ(getDacEntry(7), (DacEntry{1, 2, 3}));
  EXPECT_EQ(platform::vgaDac().pixelMask(), 0xFF);
}

TEST_F(GfxTest, UiColoursRoundTripWithoutTouchingTheGameColours) {
  fillDac(1);
  saveUiColours();
  fillDac(9);
  restoreUiColours();
  for (int i = 0; i < 192; ++i)
    EXPECT_EQ(getDacEntry(i).red, (i + 9) % 64) << i;
  for (int i = 192; i < 256; ++i) EXPECT_EQ(getDacEntry(i).red, (i + 1) % 64) << i;
}

TEST_F(GfxTest, FadeEffectsTowardsTheSavedPalette) {
  fillDac(2);
  savePalette();
  fadeToBlack();
  fadeInToSavedPalette();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(getDacEntry(i).green, (i * 3 + 2) % 64);
  fadeToWhite();
  EXPECT_EQ(getDacEntry(0), (DacEntry{63, 63, 63}));
  EXPECT_EQ(stepDownToSavedPalette(), 0);
  fadeDownToSavedPalette();
  EXPECT_EQ(stepDownToSavedPalette(), 1);
  EXPECT_EQ(getDacEntry(100).blue, (100 * 7) % 64);
  flashToWhite();
  restoreEntry255();
  EXPECT_EQ(getDacEntry(254), (DacEntry{63, 63, 63}));
  EXPECT_EQ(getDacEntry(255), (DacEntry{uint8_t(257 % 64), uint8_t((255 * 3 + 2) % 64), uint8_t((255 * 7) % 64)}));
  fadeToBlack();
  fadeInChannel(Channel::green);
  EXPECT_EQ(getDacEntry(10), (DacEntry{0, uint8_t(32), 0}));
  restorePalette();
  EXPECT_EQ(getDacEntry(10).red, 12);
}

TEST_F(GfxTest, PresentCopiesTheWholeBufferAndClearStartsTheNextFrameBlack) {
  FrameBuffer[319 + 199 * 320] = 42;
  FrameBuffer[0] = 7;
  presentFrame();
  const uint8_t* vram = host.videoMemory();
  EXPECT_EQ(vram[63999], 42);
  EXPECT_EQ(vram[0], 7);
  clearFrame(0);
  for (int i = 0; i < kFrameBytes; ++i) ASSERT_EQ(FrameBuffer[i], 0);
}

TEST_F(GfxTest, LoadPictureDecodesRunsLiteralsAndTheEndPalette) {
  // 0xC3 0x05: three pixels of 5; 0xC0 0x09: a count of 0 writes nothing;
  // 0x07 literal; then runs of 63 up to the end.
  std::string codes = "\xC3\x05\xC0\x09\x07";
  codes += std::string(2100, '\0');
  for (int i = 0; i < 2100; ++i) codes[5 + i] = i % 2 ? '\x01' : '\xFF';
  writeBytes("a.scr", pictureFile(codes));
  ASSERT_EQ(loadPicture("a.scr", pictureBuffer, true), 1);
  EXPECT_EQ(pictureBuffer.header[0], 'h');
  const uint8_t* p = pictureBuffer.pixels;
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[2], 5);
  EXPECT_EQ(p[3], 7);
  EXPECT_EQ(p[4], 1);
  EXPECT_EQ(p[64000], 1);
  // Palette: bytes 0, 1, 2, ... from 768 before the end, each shifted by 2.
  EXPECT_EQ(pictureBuffer.palette[1].red, 3 >> 2);
  EXPECT_EQ(pictureBuffer.palette[255].blue, (767 % 256) >> 2);
  EXPECT_EQ(getDacEntry(255).blue, (767 % 256) >> 2);
}

TEST_F(GfxTest, UncompressedPictureTakesTheMarkerAsItsLastPixel) {
  std::string codes;
  for (int i = 0; i < 64000; ++i) codes += char(i % 0xC0);
  writeBytes("raw.scr", pictureFile(codes));
  ASSERT_EQ(loadPicture("raw.scr", pictureBuffer, false), 1);
  EXPECT_EQ(pictureBuffer.pixels[63999], 63999 % 0xC0);
  EXPECT_EQ(pictureBuffer.pixels[64000], 0x0C);
}

TEST_F(GfxTest, ShortEmptyAndMissingPicturesStayInsideTheirBounds) {
  std::memset(pictureBuffer.pixels, 3, kPictureBytes);
  pictureBuffer.palette[0] = {1, 1, 1};
  EXPECT_EQ(loadPicture("missing.scr", pictureBuffer, true), 0);
  EXPECT_EQ(pictureBuffer.pixels[0], 3);
  EXPECT_EQ(pictureBuffer.palette[0], (DacEntry{1, 1, 1}));

  std::filesystem::create_directory("folder.scr");
  EXPECT_EQ(loadPicture("folder.scr", pictureBuffer, false), 0);

  // Pixel data ends early: the rest of the pixels are 255.
  writeBytes("short.scr", pictureFile("\xC2\x04\x09", false));
  ASSERT_EQ(loadPicture("short.scr", pictureBuffer, false), 1);
  EXPECT_EQ(pictureBuffer.pixels[0], 4);
  EXPECT_EQ(pictureBuffer.pixels[2], 9);
  EXPECT_EQ(pictureBuffer.pixels[3], 255);
  EXPECT_EQ(pictureBuffer.pixels[64000], 255);

  for (const std::string& bytes : {std::string(), std::string(40, 'x'), std::string(800, '\xC5')}) {
    writeBytes("odd.scr", bytes);
    ASSERT_EQ(loadPicture("odd.scr", pictureBuffer, true), 1);
    EXPECT_EQ(pictureBuffer.pixels[64000], 255);
  }
}

TEST_F(GfxTest, AHugePictureFileIsReadOnlyWhereItsPixelsAndPaletteLie) {
  // A picture file of 5 GiB, almost all of it a hole: the loader reads the
  // pixels from the front and the palette from the end, and nothing between.
  std::string front = pictureFile("\xC4\x06\x02", false);
  writeBytes("huge.pal", front);
  const std::uintmax_t size = std::uintmax_t(5) << 30;
  std::error_code ec;
  std::filesystem::resize_file("huge.pal", size, ec);
  struct stat st {};
  if (ec || ::stat("huge.pal", &st) != 0 || st.st_blocks * 512 > (1 << 20))
    GTEST_SKIP() << "no sparse files here";
  {
    std::FILE* f = std::fopen("huge.pal", "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::fseeko(f, off_t(size - 3), SEEK_SET), 0);
    std::fputs("\x04\x08\xFC", f);
    std::fclose(f);
  }
  ASSERT_EQ(loadPicture("huge.pal", pictureBuffer, true), 1);
  EXPECT_EQ(pictureBuffer.pixels[3], 6);
  EXPECT_EQ(pictureBuffer.pixels[4], 2);
  EXPECT_EQ(pictureBuffer.pixels[5], 0);  // the hole reads as zeros
  EXPECT_EQ(pictureBuffer.palette[0], (DacEntry{0, 0, 0}));
  EXPECT_EQ(pictureBuffer.palette[255], (DacEntry{1, 2, 63}));
  EXPECT_EQ(getDacEntry(255), (DacEntry{1, 2, 63}));
}

TEST_F(GfxTest, SpriteClippingAtEveryEdge) {
  std::memset(pictureBuffer.pixels, 0, kPictureBytes);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pictureBuffer.pixels[y * 320 + x] = uint8_t(1 + y * 4 + x);
  TestSprite s;
  initSprite(s, 4, 4);
  cutSprite(pictureBuffer, s, 0, 0, 0);
  // Position, the transparent draw's result, pixels to look at (x, y, value).
  struct Case { int x, y, result; std::vector<std::tuple<int, int, int>> expect; };
  const Case kCases[] = {
      {-4, 10, 0, {{0, 10, 0}}},
      {10, -4, 0, {{10, 0, 0}}},
      {-3, 10, 1, {{0, 10, 4}, {0, 13, 16}, {1, 10, 0}}},
      {319, 199, 1, {{319, 199, 1}, {318, 199, 0}}},
      {320, 0, 0, {{319, 0, 0}}},
      {100, 198, 1, {{100, 198, 1}, {103, 199, 8}}},
  };
  for (const Case& c : kCases) {
    clearFrame(0);
    EXPECT_EQ(drawSprite(s, 0, 0, c.x, c.y), c.result) << c.x << "," << c.y;
    for (const auto& [x, y, v] : c.expect) EXPECT_EQ(FrameBuffer[y * 320 + x], v) << c.x << "," << c.y;
    clearFrame(0);
    drawSpriteOpaque(s, 0, 0, c.x, c.y);
    for (const auto& [x, y, v] : c.expect) EXPECT_EQ(FrameBuffer[y * 320 + x], v) << "opaque " << c.x;
  }
  // Origins are subtracted.
  clearFrame(0);
  drawSprite(s, 100, 50, 110, 60);
  EXPECT_EQ(FrameBuffer[10 * 320 + 10], 1);
}

TEST_F(GfxTest, TransparentDrawSkipsZeroAndReportsAnOnScreenBlankSprite) {
  std::memset(pictureBuffer.pixels, 0, kPictureBytes);
  pictureBuffer.pixels[1] = 9;
  TestSprite s;
  initSprite(s, 8, 8);
  cutSprite(pictureBuffer, s, 0, 0, 0);
  clearFrame(4);
  EXPECT_EQ(drawSprite(s, 0, 0, 50, 50), 1);
  EXPECT_EQ(FrameBuffer[50 * 320 + 50], 4);
  EXPECT_EQ(FrameBuffer[50 * 320 + 51], 9);
  drawSpriteOpaque(s, 0, 0, 50, 50);  // the 8 x 8 fast path copies zeros too
  EXPECT_EQ(FrameBuffer[50 * 320 + 50], 0);
  TestSprite blank;
  initSprite(blank, 8, 8);
  cutSprite(pictureBuffer, blank, 0, 100, 100);
  EXPECT_EQ(drawSprite(blank, 0, 0, 316, 196), 1);
}

TEST_F(GfxTest, OpaqueDrawOfSmallAndLargeSpritesCopiesExactlyTheirSize) {
  std::memset(pictureBuffer.pixels, 6, kPictureBytes);
  TestSprite small, large;
  initSprite(small, 5, 4);
  cutSprite(pictureBuffer, small, 0, 0, 0);
  initSprite(large, 20, 12);
  cutSprite(pictureBuffer, large, 0, 0, 0);
  clearFrame(0);
  drawSpriteOpaque(small, 0, 0, 40, 40);
  EXPECT_EQ(FrameBuffer[40 * 320 + 44], 6);
  EXPECT_EQ(FrameBuffer[40 * 320 + 45], 0);
  EXPECT_EQ(FrameBuffer[44 * 320 + 40], 0);
  drawSpriteOpaque(large, 0, 0, 100, 100);
  EXPECT_EQ(FrameBuffer[111 * 320 + 119], 6);
  EXPECT_EQ(FrameBuffer[112 * 320 + 100], 0);
}

TEST_F(GfxTest, GridCutsTakeTheCellBehindTheOnePixelLines) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pictureBuffer.pixels[y * 320 + x] = uint8_t(x + y * 7);
  TestSprite g;
  initSprite(g, 8, 8);
  cutGridSprite(pictureBuffer, g, 0, 2, 1);  // x 19 to 26, y 10 to 17
  EXPECT_EQ(g.frames[0][0], uint8_t(19 + 10 * 7));
  EXPECT_EQ(g.frames[0][63], uint8_t(26 + 17 * 7));
  EXPECT_EQ(g.frameCount, 1);
  // Frames beyond 24 and cuts reaching past the picture stay in bounds.
  cutSprite(pictureBuffer, g, 24, 0, 0);
  cutSprite(pictureBuffer, g, 1, 315, 199);
  EXPECT_EQ(g.frames[1][8], 0);
  initSprite(g, 8, 8);
  EXPECT_EQ(g.frames[0], nullptr);
  EXPECT_EQ(g.frameCount, 0);
}

TEST_F(GfxTest, TextAdvancesEightPixelsAndClipsAtTheRightEdge) {
  copyInterfacePictures();
  loadFont();
  auto columnHasInk = [](int x) {
    for (int y = 0; y < 8; ++y)
      if (FrameBuffer[y * 320 + x]) return true;
    return false;
  };
  clearFrame(0);
  drawText("AB", 0, 0);
  bool a = false, b = false;
  for (int x = 0; x < 8; ++x) a |= columnHasInk(x);
  for (int x = 8; x < 16; ++x) b |= columnHasInk(x);
  EXPECT_TRUE(a && b);
  clearFrame(0);
  drawText(" A", 0, 0);
  for (int x = 0; x < 8; ++x) EXPECT_FALSE(columnHasInk(x));
  EXPECT_TRUE(columnHasInk(8));
  clearFrame(0);
  drawText("M", 316, 0);  // only its first four columns show
  EXPECT_TRUE(columnHasInk(316));
  clearFrame(0);
  for (int c : {0, 31, 134, 200, 255}) drawChar(c, 50, 0);
  for (int x = 50; x < 58; ++x) EXPECT_FALSE(columnHasInk(x));
  // Capitals and small letters are different glyphs.
  for (char c = 'a'; c <= 'z'; ++c)
    EXPECT_NE(std::memcmp(glyphs[c - 32].frames[0], glyphs[c - 32 - 32].frames[0], 64), 0) << c;
}
