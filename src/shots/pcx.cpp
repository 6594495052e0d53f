#include "shots/pcx.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "gfx/frame_buffer.h"

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kLongestRun = 63;

void put16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = uint8_t(value & 0xFF);
  out[at + 1] = uint8_t((value >> 8) & 0xFF);
}

void writeHeader(std::vector<uint8_t>& out, int width, int height) {
  out.assign(kHeaderBytes, 0);
  out[0] = 10;  // maker mark
  out[1] = 5;   // version
  out[2] = 1;   // run-length coding
  out[3] = 8;   // bits per pixel
  put16(out, 8, width - 1);
  put16(out, 10, height - 1);
  put16(out, 12, 144);
  put16(out, 14, 144);
  out[65] = 1;  // planes
  put16(out, 66, width);
  put16(out, 68, 1);  // palette kind
}

// One row: runs of 2 to 63 equal pixels as 0xC0 + count and the value, a
// single pixel as itself, behind 0xC1 when it would read as a count.
void encodeRow(std::vector<uint8_t>& out, int width, int y, const PcxPixelSource& pixel) {
  int x = 0;
  uint8_t value = pixel(0, y);
  while (x < width) {
    const uint8_t next = x + 1 < width ? pixel(x + 1, y) : 0;
    if (x + 1 < width && next == value) {
      int count = 2;
      x += 2;
      uint8_t after = x < width ? pixel(x, y) : 0;
      while (x < width && after == value && count < kLongestRun) {
        ++count;
        ++x;
        after = x < width ? pixel(x, y) : 0;
      }
      out.push_back(uint8_t(0xC0 + count));
      out.push_back(value);
      value = after;
      continue;
    }
    if (value >= 0xC0) out.push_back(0xC1);
    out.push_back(value);
    ++x;
    value = next;
  }
}

void writePaletteBlock(std::vector<uint8_t>& out, std::span<const DacEntry, 256> palette) {
  out.push_back(0x0C);
  for (const DacEntry& e : palette) {
    out.push_back(uint8_t(e.red * 4));
    out.push_back(uint8_t(e.green * 4));
    out.push_back(uint8_t(e.blue * 4));
  }
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  const int reason = errno ? errno : EIO;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  errno = reason;
  return false;
}

uint8_t frameBufferPixel(int width, int x, int y) {
  return FrameBuffer ? FrameBuffer[size_t(y) * size_t(width) + size_t(x)] : 0;
}

}  // namespace

std::string screenshotFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "SH%06d.PCX", number);
  return name;
}

std::vector<uint8_t> encodePcx(int width, int height, const PcxPixelSource& pixel,
                               std::span<const DacEntry, 256> palette) {
  std::vector<uint8_t> out;
  if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) return out;
  writeHeader(out, width, height);
  for (int y = 0; y < height; ++y) encodeRow(out, width, y, pixel);
  writePaletteBlock(out, palette);
  return out;
}

std::vector<DacEntry> screenPalette() {
  std::vector<DacEntry> palette(256);
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = getDacEntry(i);
  return palette;
}

int writePcxFile(const std::string& path, int width, int height, const PcxPixelSource& pixel) {
  if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) return 0;
  const std::vector<DacEntry> palette = screenPalette();
  const std::vector<uint8_t> bytes =
      encodePcx(width, height, pixel, std::span<const DacEntry, 256>(palette.data(), 256));
  return writeWholeFile(path, bytes) ? 1 : 0;
}

int writeScreenShot(int number) { return writeSizedScreenShot(number, kScreenWidth, kScreenHeight); }

int writeSizedScreenShot(int number, int width, int height) {
  if (width < 1 || height < 1 || (long long)width * height > kFrameBytes) return 0;
  return writePcxFile(screenshotFileName(number), width, height,
                      [width](int x, int y) { return frameBufferPixel(width, x, y); });
}

int writeScreenShotFrom(int number, int width, int height, const PcxPixelSource& pixel) {
  if (!pixel) return 0;
  return writePcxFile(screenshotFileName(number), width, height, pixel);
}
