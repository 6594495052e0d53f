#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "gfx/frame_buffer.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "shots/pcx.h"
#include "support/files.h"
#include "support/program_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::array<DacEntry, 256> greyPalette() {
  std::array<DacEntry, 256> p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(i / 4), uint8_t(i / 4), uint8_t(i / 4)};
  return p;
}

// The coded pixels of a picture: the bytes between the header and the palette block.
Bytes codedPixels(const Bytes& file) { return Bytes(file.begin() + 128, file.end() - 769); }

Bytes encodeRows(int width, const Bytes& pixels) {
  const int height = int(pixels.size()) / width;
  const auto palette = greyPalette();
  return codedPixels(encodePcx(width, height, [&](int x, int y) { return pixels[size_t(y * width + x)]; },
                               palette));
}

int get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

class PcxTest : public ProgramTest {
 protected:
  PcxTest() { createFrameBuffer(); }
};

}  // namespace

TEST(PcxEncoding, AScreenOfColourZeroIsFiveRunsOf63AndOneOf5ARow) {
  const auto palette = greyPalette();
  const Bytes file = encodePcx(320, 200, [](int, int) { return uint8_t(0); }, palette);
  ASSERT_EQ(file.size(), 3297u);
  const Bytes row = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0};
  const Bytes coded = codedPixels(file);
  for (int y = 0; y < 200; ++y)
    ASSERT_EQ(Bytes(coded.begin() + 12 * y, coded.begin() + 12 * y + 12), row) << "row " << y;
  EXPECT_EQ(file[128 + 2400], 0x0C);
}

TEST(PcxEncoding, RunsSinglesAndRowEnds) {
  struct Case {
    const char* what;
    int width;
    Bytes pixels, coded;
  };
  const Case cases[] = {
      {"a lone 0xC5 is marked", 3, {1, 0xC5, 2}, {1, 0xC1, 0xC5, 2}},
      {"two 0xC5 are a run of 2", 3, {0xC5, 0xC5, 7}, {0xC2, 0xC5, 7}},
      {"a single value below 0xC0 is itself", 2, {0xBF, 0x00}, {0xBF, 0x00}},
      {"0xC0 alone is marked too", 1, {0xC0}, {0xC1, 0xC0}},
      {"the two last pixels of a row make a run", 3, {4, 9, 9}, {4, 0xC2, 9}},
      {"equal pixels across a row end are two codes", 2, {1, 6, 6, 2}, {1, 6, 6, 2}},
      {"a run stops at the row end", 3, {5, 5, 5, 5, 5, 5}, {0xC3, 5, 0xC3, 5}},
      {"64 equal pixels are 63 and a single", 64, Bytes(64, 3), {0xFF, 3, 3}},
      {"65 equal pixels are 63 and a pair", 65, Bytes(65, 0xD0), {0xFF, 0xD0, 0xC2, 0xD0}},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeRows(c.width, c.pixels), c.coded) << c.what;
}

TEST(PcxEncoding, PaletteComponentsAreWrittenTimesFour) {
  auto palette = greyPalette();
  palette[0] = {63, 32, 0};
  palette[255] = {1, 2, 3};
  const Bytes file = encodePcx(1, 1, [](int, int) { return uint8_t(0); }, palette);
  ASSERT_EQ(file.size(), 128u + 1 + 769);
  EXPECT_EQ(Bytes(file.begin() + 130, file.begin() + 133), (Bytes{252, 128, 0}));
  EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{4, 8, 12}));
}

TEST(PcxEncoding, SizesThatCannotBeWrittenGiveNothing) {
  const auto palette = greyPalette();
  auto zero = [](int, int) { return uint8_t(0); };
  EXPECT_TRUE(encodePcx(0, 5, zero, palette).empty());
  EXPECT_TRUE(encodePcx(5, -1, zero, palette).empty());
  EXPECT_TRUE(encodePcx(0x10000, 1, zero, palette).empty());
}

TEST(PcxEncoding, FileNamesHaveSixDigitsAtLeast) {
  EXPECT_EQ(screenshotFileName(7), "SH000007.PCX");
  EXPECT_EQ(screenshotFileName(0), "SH000000.PCX");
  EXPECT_EQ(screenshotFileName(1234567), "SH1234567.PCX");
}

TEST_F(PcxTest, SizedMemberWritesItsHeaderFieldByField) {
  for (int i = 0; i < 256 * 10; ++i) FrameBuffer[i] = uint8_t(i);
  ASSERT_EQ(writeSizedScreenShot(3, 256, 10), 1);
  const Bytes file = fileBytes("SH000003.PCX");
  ASSERT_GE(file.size(), 128u);
  const struct { size_t at; int value; bool word; } fields[] = {
      {0, 10, false}, {1, 5, false},   {2, 1, false},    {3, 8, false},  {4, 0, true},
      {6, 0, true},   {8, 255, true},  {10, 9, true},    {12, 144, true}, {14, 144, true},
      {64, 0, false}, {65, 1, false},  {66, 256, true},  {68, 1, true},
  };
  for (const auto& f : fields)
    EXPECT_EQ(f.word ? get16(file, f.at) : file[f.at], f.value) << "offset " << f.at;
  for (size_t i = 16; i < 64; ++i) EXPECT_EQ(file[i], 0) << i;
  for (size_t i = 70; i < 128; ++i) EXPECT_EQ(file[i], 0) << i;
  // Each row is 256 distinct values, the upper quarter marked.
  EXPECT_EQ(file.size(), 128u + 10 * (256 + 64) + 769);
}

TEST_F(PcxTest, SizedMemberRefusesMoreThanTheFrameBufferHolds) {
  EXPECT_EQ(writeSizedScreenShot(1, 321, 200), 0);
  EXPECT_EQ(writeSizedScreenShot(1, 0, 200), 0);
  EXPECT_FALSE(std::filesystem::exists("SH000001.PCX"));
}

TEST_F(PcxTest, SourceMemberReadsTheCallersPixels) {
  ASSERT_EQ(writeScreenShotFrom(12, 2, 2, [](int x, int y) { return uint8_t(x + 2 * y); }), 1);
  const Bytes file = fileBytes("SH000012.PCX");
  ASSERT_EQ(file.size(), 128u + 4 + 769);
  EXPECT_EQ(get16(file, 8), 1);
  EXPECT_EQ(get16(file, 66), 2);
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 132), (Bytes{0, 1, 2, 3}));
}

TEST_F(PcxTest, ScreenShotReadsBackThroughThePictureLoader) {
  for (int i = 0; i < kFrameBytes; ++i) FrameBuffer[i] = uint8_t((i * 7 + i / 320) % 256);
  for (int x = 100; x < 300; ++x) FrameBuffer[50 * 320 + x] = 0xC7;  // long runs too
  for (int i = 0; i < 256; ++i)
    setDacEntry(i, {uint8_t(i % 64), uint8_t((i * 5) % 64), uint8_t(63 - i % 64)});
  ASSERT_EQ(writeScreenShot(0), 1);
  const std::vector<DacEntry> written = screenPalette();
  for (int i = 0; i < 256; ++i) setDacEntry(i, {0, 0, 0});

  std::vector<uint8_t> pixels(kPictureBytes);
  Picture picture{};
  picture.pixels = pixels.data();
  ASSERT_EQ(loadPicture("SH000000.PCX", picture, false), 1);
  EXPECT_TRUE(std::equal(FrameBuffer, FrameBuffer + kFrameBytes, pixels.begin()));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(picture.palette[i], written[size_t(i)]) << i;
}

TEST_F(PcxTest, AFileThatCannotBeCreatedLeavesNothing) {
  std::filesystem::create_directory("SH000004.PCX");  // the name is taken by a folder
  EXPECT_EQ(writeScreenShot(4), 0);
  EXPECT_TRUE(std::filesystem::is_directory("SH000004.PCX"));
  EXPECT_EQ(writePcxFile("no-such-folder/x.pcx", 4, 4, [](int, int) { return uint8_t(1); }), 0);
  EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}
