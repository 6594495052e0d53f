#pragma once
// 256-colour PCX pictures (version 5, one 8-bit plane, run-length coded,
// the palette appended) of the screen or of any pixel source, with the
// colours of the screen palette.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gfx/palette.h"

// Pixel (x, y) of a picture to be written.
using PcxPixelSource = std::function<uint8_t(int x, int y)>;

// "SH%06d.PCX" with the file number.
std::string screenshotFileName(int number);

// The whole file: header, coded rows, the palette block with each 6-bit
// component times 4. Empty when the size cannot be written (not 1 to
// 65,535 in each direction).
std::vector<uint8_t> encodePcx(int width, int height, const PcxPixelSource& pixel,
                               std::span<const DacEntry, 256> palette);

// The 256 entries of the screen palette as they stand now.
std::vector<DacEntry> screenPalette();

// Writes a picture with the screen palette to `path`, replacing a file of
// that name. 1 when the whole file was written; 0 when it could not be
// created or written, and then no file is left behind (errno says why).
int writePcxFile(const std::string& path, int width, int height, const PcxPixelSource& pixel);

// The members that name the file by number, in the current folder.
// The 320 x 200 FrameBuffer.
int writeScreenShot(int number);
// The first width x height bytes of the FrameBuffer as rows of width
// pixels; 0 (nothing written) when they are more than the buffer holds.
int writeSizedScreenShot(int number, int width, int height);
// width x height pixels read from a source the caller gives.
int writeScreenShotFrom(int number, int width, int height, const PcxPixelSource& pixel);
