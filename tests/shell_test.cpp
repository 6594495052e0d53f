// The command interpreter: the command lines the browser and the "sonic cd"
// loader run, and the lines it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/game_files.h"
#include "platform/shell.h"
#include "support/program_fixture.h"

namespace fs = std::filesystem;
using platform::runCommandLine;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string dosForm(const fs::path& p) {
  std::string s = p.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return "C:" + s;
}

class ShellTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

}  // namespace

TEST_F(ShellTest, CdPrintsTheDriveAndFolderWithBackslashesAndCrLf) {
  ASSERT_EQ(runCommandLine("cd > dir.tmp"), 0);
  EXPECT_EQ(readAll("dir.tmp"), dosForm(fs::current_path()) + "\r\n");
  ASSERT_EQ(runCommandLine("cd \"\\\""), 0);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  EXPECT_EQ(platform::currentDosFolder(), "C:\\");
}

TEST_F(ShellTest, CdPrintsNothingForAFolderItCannotName) {
  // A name the interpreter cannot carry, anywhere on the way, or a folder
  // that is gone: no path is printed rather than a different one.
  const fs::path start = fs::current_path();
  for (const char* name : {"car\rriage", "new\nline", "quo\"te", "back\\slash", "pipe|d"}) {
    fs::create_directories(start / name / "inner");
    fs::current_path(start / name / "inner");
    EXPECT_NE(runCommandLine("cd > dir.tmp"), 0) << name;
    EXPECT_FALSE(fs::exists("dir.tmp")) << name;
    EXPECT_EQ(platform::currentDosFolder(), "") << name;
  }
  fs::create_directories(start / "gone");
  fs::current_path(start / "gone");
  fs::remove(start / "gone");
  EXPECT_NE(runCommandLine("cd > NUL"), 0);
  fs::current_path(start);
  EXPECT_EQ(runCommandLine("cd > NUL"), 0);
}

TEST_F(ShellTest, CdFindsFoldersWhateverTheirCaseAndStaysPutOnFailure) {
  fs::create_directories("Roms/Sonic Two");
  writeBytes("plain.bin", "x");
  const fs::path start = fs::current_path();
  struct Case { std::string line; int status; fs::path after; };
  const Case cases[] = {
      {"cd \"roms\\sonic two\\\"", 0, start / "Roms/Sonic Two"},
      {"cd \"..\\..\\\"", 0, start},
      {"cd \"c:" + dosForm(start).substr(2) + "\\ROMS\"", 0, start / "Roms"},
      {"cd \"..\"", 0, start},
      {"cd \"missing\\\"", 1, start},
      {"cd \"plain.bin\"", 1, start},
      {"cd \"d:\\\"", 1, start},
      {"cd \"\"", 1, start},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runCommandLine(c.line), c.status) << c.line;
    EXPECT_EQ(fs::current_path(), c.after) << c.line;
  }
}

TEST_F(ShellTest, OnlyDriveCExists) {
  EXPECT_EQ(runCommandLine("c:"), 0);
  EXPECT_EQ(runCommandLine("C:"), 0);
  EXPECT_NE(runCommandLine("d:"), 0);
  EXPECT_NE(runCommandLine("Z:"), 0);
}

TEST_F(ShellTest, DirListsBareLowerCaseSortedNamesOfFilesOrFolders) {
  for (const char* name : {"Zeta.BIN", "alpha.bin", "Beta Two.bin", "save.GS0", "save.gs12", "README",
                           ".hidden.bin", "quote\".bin", "line\nbreak.bin", "back\\slash.bin"})
    writeBytes(name, "x");
  fs::create_directories("Levels");
  fs::create_directories("my.dir");
  fs::create_directories("empty");
  struct Case { const char* line; const char* listing; };
  const Case cases[] = {
      {"dir *.bin /a-d /o /b /l > dir.txt", ".hidden.bin\r\nalpha.bin\r\nbeta two.bin\r\nzeta.bin\r\n"},
      {"dir *.gs? /a-d /o /b /l > dir.txt", "save.gs0\r\n"},
      {"dir *.* /a-d /o /b /l > dir.txt",
       ".hidden.bin\r\nalpha.bin\r\nbeta two.bin\r\nreadme\r\nsave.gs0\r\nsave.gs12\r\nzeta.bin\r\n"},
      {"dir /ad /o /b /l > dir.txt", "empty\r\nlevels\r\nmy.dir\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(runCommandLine(c.line), 0) << c.line;
    EXPECT_EQ(readAll("dir.txt"), c.listing) << c.line;
    fs::remove("dir.txt");
  }
  ASSERT_EQ(runCommandLine("cd \"empty\""), 0);
  ASSERT_EQ(runCommandLine("dir *.* /a-d /o /b /l > dir.txt"), 0);
  EXPECT_EQ(readAll("dir.txt"), "");
}

TEST_F(ShellTest, CopyAttribDelAndExpandTouchOnlyTheNamedFiles) {
  writeBytes("Sonic The Hedgehog 2.BIN", "rom bytes");
  writeBytes("keep.txt", "keep");
  fs::permissions("Sonic The Hedgehog 2.BIN", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(runCommandLine("copy \"sonic the hedgehog 2.bin\" lfn.tmp > NUL"), 0);
  EXPECT_EQ(readAll("lfn.tmp"), "rom bytes");
  ASSERT_EQ(runCommandLine("attrib -r \"sonic the hedgehog 2.bin\" > NUL"), 0);
  EXPECT_NE(fs::status("Sonic The Hedgehog 2.BIN").permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_EQ(runCommandLine("del lfn.tmp > NUL"), 0);
  EXPECT_FALSE(fs::exists("lfn.tmp"));

  const fixtures::Bytes tiles = fixtures::tileLikeData(5000, 7);
  const fixtures::Bytes packed = fixtures::szddCompress(tiles);
  fs::create_directories("R1/11A");
  writeBytes("R1/11A/TCMP11A.CM_", std::string(packed.begin(), packed.end()));
  const std::string src = dosForm(fs::current_path()) + "\\r1\\11a\\tcmp11a.cm_";
  ASSERT_EQ(runCommandLine("expand " + src + " tcmp11a.cmp > NUL"), 0);
  EXPECT_EQ(readAll("tcmp11a.cmp"), std::string(tiles.begin(), tiles.end()));
  EXPECT_NE(runCommandLine("expand keep.txt broken.cmp > NUL"), 0);  // not SZDD
  EXPECT_FALSE(fs::exists("broken.cmp"));

  // A target that is the source itself, or a folder, is left as it is.
  EXPECT_NE(runCommandLine("expand " + src + " " + src + " > NUL"), 0);
  EXPECT_TRUE(readAll("R1/11A/TCMP11A.CM_") == std::string(packed.begin(), packed.end()));
  fs::create_directories("lfn.tmp");
  fs::create_directories("out.cmp");
  EXPECT_NE(runCommandLine("copy \"keep.txt\" lfn.tmp > NUL"), 0);
  EXPECT_NE(runCommandLine("expand " + src + " out.cmp > NUL"), 0);
  EXPECT_TRUE(fs::is_directory("lfn.tmp"));
  EXPECT_TRUE(fs::is_directory("out.cmp"));
  fs::remove("lfn.tmp");

  EXPECT_NE(runCommandLine("copy \"missing.bin\" lfn.tmp > NUL"), 0);
  EXPECT_FALSE(fs::exists("lfn.tmp"));
  EXPECT_NE(runCommandLine("del r1"), 0);  // a folder is not deleted
  EXPECT_TRUE(fs::exists("R1/11A"));
  EXPECT_EQ(readAll("keep.txt"), "keep");
}

TEST_F(ShellTest, LinesOutsideTheKnownFormsRunNothing) {
  writeBytes("keep.txt", "keep");
  writeBytes("a.bin", "a");
  const char* lines[] = {
      "del *.*",
      "del keep.txt extra",
      "copy \"a.bin\" lfn.tmp\" & del \"keep.txt",
      "copy \"a.bin lfn.tmp",
      "copy a\"b lfn.tmp",
      "del \"keep.txt\"\r\ndel a.bin",
      "rm keep.txt",
      "\"del\" keep.txt",
      "del > keep.txt",
      "cd > ..\\x\\..\\keep.txt extra",
      "dir /ad /o /l > dir.txt",  // not bare
      "dir /ad /a-d /o /b /l > dir.txt",
      "dir *.* keep.txt /a-d /o /b /l > a.bin",  // one mask only
      "copy \"a.bin\" \"a.bin\"",
      "cd \"..\\..\" \"x\"",
  };
  for (const char* line : lines) EXPECT_NE(runCommandLine(line), 0) << line;
  EXPECT_EQ(readAll("keep.txt"), "keep");
  EXPECT_EQ(readAll("a.bin"), "a");
  EXPECT_FALSE(fs::exists("lfn.tmp"));
}

TEST_F(ShellTest, NothingIsWrittenThroughALinkOrIntoAFolder) {
  writeBytes("keep.txt", "keep");
  writeBytes("a.bin", "a");
  fs::create_symlink("keep.txt", "lfn.tmp");
  fs::create_symlink("nowhere.txt", "dir.txt");  // a link whose file does not exist yet
  fs::create_directories("dir.tmp");
  const char* lines[] = {"copy \"a.bin\" lfn.tmp > NUL", "cd > lfn.tmp", "cd > dir.txt",
                         "dir /ad /o /b /l > dir.tmp"};
  for (const char* line : lines) EXPECT_NE(runCommandLine(line), 0) << line;
  EXPECT_EQ(readAll("keep.txt"), "keep");
  EXPECT_FALSE(fs::exists("nowhere.txt"));
  EXPECT_TRUE(fs::is_directory("dir.tmp"));
}

TEST_F(ShellTest, RedirectionToNulDiscardsAndToAFileReplacesIt) {
  writeBytes("dir.txt", "old contents that are longer");
  ASSERT_EQ(runCommandLine("cd > NUL"), 0);
  ASSERT_EQ(runCommandLine("cd > nul"), 0);
  EXPECT_FALSE(fs::exists("NUL"));
  EXPECT_FALSE(fs::exists("nul"));
  ASSERT_EQ(runCommandLine("dir /ad /o /b /l > DIR.TXT"), 0);  // the existing file, whatever the case
  EXPECT_EQ(readAll("dir.txt"), "");
  EXPECT_FALSE(fs::exists("DIR.TXT"));
}
