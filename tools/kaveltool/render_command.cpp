// kaveltool render ROM STATE --game NAME OUT: the level's whole foreground
// layout as one picture, PNG or PCX by OUT's ending.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/level_values.h"
#include "gfx/palette.h"
#include "kaveltool/commands.h"
#include "kaveltool/level_files.h"
#include "render/level_picture.h"
#include "shots/pcx.h"

namespace {

const char* const kRenderHelp =
    "usage: kaveltool render ROM STATE --game NAME OUT\n"
    "\n"
    "Draws the whole foreground layout of the level that the save state STATE\n"
    "was taken in, as the object editor shows it (low-priority tiles, then\n"
    "high-priority ones), into one picture of the level's extent in pixels,\n"
    "with the level's colours. OUT ending in .png writes a PNG, ending in .pcx\n"
    "a 256-colour PCX as the editor's screenshots are written.\n"
    "\n"
    "NAME is the game as the open dialog names it, or its number:\n"
    "\"sonic 1 jap\" (1), \"sonic 1 usa\" (2), \"sonic 2\" (3), \"sonic 3\" (4),\n"
    "\"sonic 3k\" (5). Levels that have no layout to draw (\"sonic 1 jap\",\n"
    "\"sonic 3\") are refused.\n";

enum class PictureKind { none, png, pcx };

PictureKind kindOf(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  std::string lower;
  for (char c : ext) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".png" ? PictureKind::png : lower == ".pcx" ? PictureKind::pcx : PictureKind::none;
}

int usageError() {
  std::fputs(kRenderHelp, stderr);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "kaveltool: %s\n", message.c_str());
  return 1;
}

// A temporary file next to OUT, renamed over it once written whole.
bool writePng(const std::string& path, const LevelPicture& picture, std::string& error) {
  const std::vector<DacEntry> palette = screenPalette();
  std::vector<uint8_t> colourMap(3 * 256);
  for (size_t i = 0; i < 256; ++i) {
    colourMap[3 * i] = uint8_t(palette[i].red * 4);
    colourMap[3 * i + 1] = uint8_t(palette[i].green * 4);
    colourMap[3 * i + 2] = uint8_t(palette[i].blue * 4);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  const std::string temporary = path + ".kaveltool-part";
  if (!png_image_write_to_file(&image, temporary.c_str(), 0, picture.pixels.data(), picture.width,
                               colourMap.data())) {
    error = path + ": " + image.message;
    std::filesystem::remove(temporary);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

bool writePcx(const std::string& path, const LevelPicture& picture, std::string& error) {
  const uint8_t* pixels = picture.pixels.data();
  const size_t width = size_t(picture.width);
  if (writePcxFile(path, picture.width, picture.height,
                   [pixels, width](int x, int y) { return pixels[size_t(y) * width + size_t(x)]; }))
    return true;
  error = path + ": " + (errno ? std::strerror(errno) : "cannot be written");
  return false;
}

// Progress on standard error for pictures that take a moment: one line that
// counts up on a terminal, a line at the start and the end otherwise.
class Progress {
 public:
  Progress(int32_t width, int32_t height) : big_(int64_t(width) * height >= (int64_t(4) << 20)) {
    if (big_) std::fprintf(stderr, "drawing %d x %d pixels\n", width, height);
  }
  void rows(int32_t done, int32_t height) {
    if (!big_ || !isatty(2)) return;
    std::fprintf(stderr, "\rdrawing: %3d%%", int(int64_t(done) * 100 / height));
    if (done == height) std::fputc('\n', stderr);
  }
  void writing(const std::string& path) {
    if (big_) std::fprintf(stderr, "writing %s\n", path.c_str());
  }

 private:
  bool big_;
};

}  // namespace

int renderCommand(int argc, char** argv) {
  std::vector<std::string> files;
  std::string gameName;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kRenderHelp, stdout);
      return 0;
    }
    if (a == "--game") {
      if (i + 1 >= argc) return usageError();
      gameName = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return usageError();
    } else {
      files.push_back(a);
    }
  }
  uint32_t game = 0;
  if (files.size() != 3 || gameName.empty()) return usageError();
  if (!kaveltool::parseGameName(gameName, game) || game == 6) {
    std::fprintf(stderr, "kaveltool: unknown game '%s'; the games are %s\n", gameName.c_str(),
                 kaveltool::gameNameList());
    return 2;
  }
  const std::string& out = files[2];
  const PictureKind kind = kindOf(out);
  if (kind == PictureKind::none) {
    std::fprintf(stderr, "kaveltool: %s: the picture's name must end in .png or .pcx\n", out.c_str());
    return 2;
  }
  std::string error;
  const kaveltool::LevelSession session;
  if (!kaveltool::openConsoleLevel(files[0], files[1], game, error)) return fail(error);
  LevelPicture picture;
  Progress progress(mapExtentX, mapExtentY);
  if (!drawLevelPicture(picture, [&progress](int32_t done, int32_t height) { progress.rows(done, height); }))
    return fail(std::string("level ") + levelId + " has no layout to draw (" + std::to_string(mapExtentX) + " x " +
                std::to_string(mapExtentY) + " pixels)");
  progress.writing(out);
  const bool written = kind == PictureKind::png ? writePng(out, picture, error) : writePcx(out, picture, error);
  if (!written) return fail(error);
  std::printf("level %s \"%s\": %d x %d pixels written to %s\n", levelId, levelName, picture.width, picture.height,
              out.c_str());
  return 0;
}
