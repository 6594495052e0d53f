// The editor as `cmake --install` lays it out: started from a folder of the
// user's, it finds its pictures and sounds where it was installed and
// lists the folder it was started in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/picture.h"
#include "support/program_fixture.h"

namespace fs = std::filesystem;

namespace {

// A shell command line of its parts, each path in single quotes. (Built
// by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about the insert
// that "text" + std::string inlines.)
struct Line {
  std::string text;
  Line& operator<<(const char* s) { text += s; return *this; }
  Line& operator<<(const fs::path& p) {
    text += '\'';
    text += p.string();
    text += '\'';
    return *this;
  }
};

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Frame {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 6-bit red, green, blue of each entry
};

Frame loadShot(const fs::path& p) {
  Frame f;
  f.pixels.resize(kPictureBytes);
  Picture picture{};
  picture.pixels = f.pixels.data();
  EXPECT_EQ(loadPicture(p.string().c_str(), picture, false), 1) << p;
  f.pixels.resize(64000);
  for (const DacEntry& e : picture.palette) f.palette.insert(f.palette.end(), {e.red, e.green, e.blue});
  return f;
}

// Rows 16 and below: the title and the scrolling line above them move.
std::vector<uint8_t> belowTitle(const std::vector<uint8_t>& pixels) {
  return std::vector<uint8_t>(pixels.begin() + 16 * 320, pixels.end());
}

// The first frame the program on a fresh headless host shows in the current
// folder: the start-up open dialog listing it.
Frame headlessFirstFrame(HeadlessHost& host) {
  Frame f;
  host.onFrame([&](int frame) {
    if (frame != 1) return;
    f.pixels.assign(host.videoMemory(), host.videoMemory() + 64000);
    f.palette = host.dacSnapshot();
  });
  host.pressKey(1, 0x01);
  kavelMain();
  return f;
}

using InstalledEditorTest = ProgramTest;

}  // namespace

TEST_F(InstalledEditorTest, FindsItsFilesWhereInstalledAndListsTheFolderItStartedIn) {
  const fs::path prefix = folder.path() / "prefix";
  const fs::path work = folder.path() / "work";
  fs::create_directories(work);
  Line install;
  install << fs::path(KAVEL_CMAKE_COMMAND) << " --install " << buildFolder() << " --prefix " << prefix
          << " > install.log 2>&1";
  ASSERT_EQ(std::system(install.text.c_str()), 0) << contents("install.log");
  for (const char* name : {"bin/kavel", "bin/kaveltool", "share/kavel/tedit.scr", "share/kavel/small.fnt",
                           "share/kavel/objmenu.scr", "share/kavel/stuff.spr", "share/kavel/silence.wav",
                           "share/kavel/ring.wav", "share/kavel/theme.wav", "share/kavel/demo/demo.bin",
                           "share/kavel/demo/demo.gs0"})
    EXPECT_TRUE(fs::is_regular_file(prefix / name)) << name;

  // The same level in the folder the installed editor starts in and in the
  // one the headless program runs in (which holds its pictures as well).
  writeBytes((work / "probe.bin").string(), std::string(4096, '\x4E'));
  writeBytes("probe.bin", std::string(4096, '\x4E'));
  Line run;
  run << "cd " << work << " && env -u KAVEL_HOME SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"
      << " BLASTER='A220 I5 D1' LD_PRELOAD=" << fs::path(KAVEL_INPUT_SCRIPT) << " timeout 60 "
      << prefix / "bin/kavel" << " < /dev/null > " << folder.path() / "out.txt" << " 2> "
      << folder.path() / "err.txt";
  ASSERT_EQ(std::system(run.text.c_str()), 0) << contents("err.txt");

  // The sounds were found: without them start-up skips the card.
  EXPECT_NE(contents("out.txt").find("BLASTER = A220 I5 D1"), std::string::npos) << contents("out.txt");
  // The screenshot went to the home folder, the one it was started in.
  const fs::path shot = work / "SH000000.PCX";
  ASSERT_TRUE(fs::exists(shot)) << contents("err.txt");
  EXPECT_NE(contents("err.txt").find(shot.string()), std::string::npos) << contents("err.txt");

  copyInterfacePictures();
  const Frame reference = headlessFirstFrame(host);
  const Frame shown = loadShot(shot);
  EXPECT_EQ(shown.palette, reference.palette);
  EXPECT_EQ(belowTitle(shown.pixels), belowTitle(reference.pixels));
  // The comparison sees the listing: without the level the frame differs.
  fs::remove("probe.bin");
  resetProgramState();
  HeadlessHost another;
  EXPECT_NE(belowTitle(headlessFirstFrame(another).pixels), belowTitle(reference.pixels));
}
