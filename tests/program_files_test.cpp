#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program_files.h"
#include "platform/program_files.h"
#include "support/program_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
  const char* what;
  const char* program;
  const char* picture;  // where "tedit.scr" lies; null: nowhere
  const char* found;    // the program files folder; "": the current folder
};

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  writeBytes(p.string(), "");
}

}  // namespace

TEST(ProgramFilesTest, TheShareFolderOfAnInstalledProgramThenTheProgramsOwnFolderThenTheCurrentOne) {
  const Layout layouts[] = {
      {"installed", "prefix/bin/kavel", "prefix/share/kavel/tedit.scr", "prefix/share/kavel"},
      {"built", "build/kavel", "build/tedit.scr", "build"},
      {"both: the share folder", "both/bin/kavel", "both/bin/tedit.scr", "both/share/kavel"},
      {"neither", "bare/bin/kavel", nullptr, ""},
  };
  ScratchFolder folder;
  touch(folder.path() / "both/share/kavel/tedit.scr");
  for (const Layout& l : layouts) {
    touch(folder.path() / l.program);
    if (l.picture) touch(folder.path() / l.picture);
  }
  for (const Layout& l : layouts) {
    findProgramFiles(folder.path() / l.program);
    const std::string expected = *l.found ? (folder.path() / l.found).string() : "";
    EXPECT_EQ(platform::programFilesFolder(), expected) << l.what;
    EXPECT_EQ(platform::programFile("ring.wav"), *l.found ? expected + "/ring.wav" : "ring.wav") << l.what;
  }
  findProgramFiles("");
  EXPECT_EQ(platform::programFilesFolder(), "");
}

TEST(ProgramFilesTest, TheRunningProgramIsTheOneThatRuns) {
  EXPECT_EQ(runningProgram().filename(), "kavel_tests");
  EXPECT_TRUE(fs::is_regular_file(runningProgram()));
}
