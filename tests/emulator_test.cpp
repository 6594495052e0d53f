// The emulator test play starts: the user's command split into words, the
// program found on the path, and started beside us without a shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/emulator.h"
#include "support/files.h"
#include "support/program_fixture.h"
#include "support/stand_in_emulator.h"

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

class EmulatorTest : public ProgramTest {
 protected:
  // An executable file (or, with `executable` false, a plain one) in a
  // folder of the scratch folder.
  std::string program(const std::string& folderName, const std::string& name, bool executable = true) {
    const fs::path dir = folder.path() / folderName;
    fs::create_directories(dir);
    writeFile(dir / name, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    fs::permissions(dir / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    return (dir / name).string();
  }
  std::string folderPath(const std::string& folderName) const { return (folder.path() / folderName).string(); }
};

}  // namespace

TEST(CommandWordsTest, BlanksSeparateWordsAndQuotesAndBackslashesKeepThemTogether) {
  struct Case { const char* line; Words words; };
  const Case cases[] = {
      {"blastem", {"blastem"}},
      {"  mednafen\t-force_module md  ", {"mednafen", "-force_module", "md"}},
      {"'/opt/my emulator/run' -f", {"/opt/my emulator/run", "-f"}},
      {"\"a \\\"quoted\\\" \\\\ word\" b", {"a \"quoted\" \\ word", "b"}},
      {"'it''s' \"\"", {"its", ""}},           // quoted parts join; an empty quoted word stays
      {"one\\ word two", {"one word", "two"}},
      {"'$HOME' ~ *.bin a;b |c", {"$HOME", "~", "*.bin", "a;b", "|c"}},  // nothing a shell would expand
      {"'\\n' \"\\n\"", {"\\n", "\\n"}},       // a backslash stays before other characters
      {"", {}},
  };
  for (const Case& c : cases) {
    Words words;
    std::string problem;
    EXPECT_TRUE(splitCommandWords(c.line, words, problem)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  for (const char* bad : {"'open", "say \"open", "ends\\"}) {
    Words words;
    std::string problem;
    EXPECT_FALSE(splitCommandWords(bad, words, problem)) << bad;
    EXPECT_FALSE(problem.empty()) << bad;
  }
}

TEST_F(EmulatorTest, TheConfiguredCommandComesFirstThenBlastemThenMednafen) {
  const std::string blastem = program("a", "blastem");
  const std::string mednafen = program("b", "mednafen");
  program("c", "blastem", false);  // not executable: passed over
  const std::string path = folderPath("c") + "::" + folderPath("b") + ":" + folderPath("a");

  EXPECT_EQ(chooseEmulator(nullptr, path.c_str()).words, Words{blastem}) << "blastem before mednafen";
  EXPECT_EQ(chooseEmulator(" \t", path.c_str()).words, Words{blastem}) << "blank counts as not set";
  const std::string onlyMednafen = folderPath("b");
  EXPECT_EQ(chooseEmulator(nullptr, onlyMednafen.c_str()).words, Words{mednafen});
  EXPECT_EQ(chooseEmulator("mednafen -video.fs 1", path.c_str()).words, (Words{mednafen, "-video.fs", "1"}));
  const std::string byPath = "'" + blastem + "' -m gen";
  EXPECT_EQ(chooseEmulator(byPath.c_str(), "").words, (Words{blastem, "-m", "gen"}));
}

TEST_F(EmulatorTest, NoEmulatorSaysHowToSetOne) {
  program("c", "blastem", false);
  const std::string path = folderPath("c");
  struct Case { const char* configured; const char* says; };
  const Case cases[] = {
      {nullptr, "set KAVEL_EMULATOR"},
      {"gens -fullscreen", "names \"gens\", which is no program on the path"},
      {"/no/such/emulator", "which is no program that can be run"},
      {"'unclosed", "KAVEL_EMULATOR cannot be read: a ' is not closed"},
  };
  for (const Case& c : cases) {
    const EmulatorCommand command = chooseEmulator(c.configured, path.c_str());
    EXPECT_TRUE(command.words.empty());
    EXPECT_NE(command.problem.find(c.says), std::string::npos) << command.problem;
  }
}

TEST_F(EmulatorTest, TheRomPathIsOneArgumentThatNoShellReadsAndTheOutputIsNotOurs) {
  const fs::path script = folder.path() / "emu";
  const fs::path report = folder.path() / "args.txt";
  writeStandInEmulator(script, report);
  const std::string rom = (folder.path() / "it's $(touch pwned) `touch pwned`; touch pwned.bin").string();
  const EmulatorCommand command = chooseEmulator(("'" + script.string() + "' --flag 'two words'").c_str(), "");
  ASSERT_FALSE(command.words.empty()) << command.problem;

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string problem;
  EXPECT_GT(startEmulator(command, rom, problem), 0) << problem;
  EXPECT_EQ(emulatorsRunning(), 1);
  waitForEmulators();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(reportedArguments(report), (Words{"--flag", "two words", rom}));
  EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
  EXPECT_EQ(fileText(report.string() + ".stdin"), "") << "no input of ours";
  EXPECT_EQ(out.find("the stand-in"), std::string::npos) << out;
  EXPECT_EQ(err.find("complains"), std::string::npos) << err;
  EXPECT_EQ(emulatorsRunning(), 0);
}

TEST_F(EmulatorTest, EndedEmulatorsAreCollectedWithoutWaitingForTheOthers) {
  const fs::path quick = folder.path() / "quick";
  writeStandInEmulator(quick, folder.path() / "quick.txt");
  const fs::path slow = folder.path() / "slow";
  {
    std::ofstream out(slow);
    // Waits for the test's word, at most ten seconds.
    out << "#!/bin/sh\ni=0\nwhile [ ! -e '" << (folder.path() / "go").string()
        << "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n";
  }
  fs::permissions(slow, fs::perms::owner_all, fs::perm_options::replace);
  std::string problem;
  ASSERT_GT(startEmulator({{slow.string()}, ""}, "rom.bin", problem), 0) << problem;
  ASSERT_GT(startEmulator({{quick.string()}, ""}, "rom.bin", problem), 0) << problem;
  // Collecting never blocks on the slow one.
  for (int i = 0; i < 10000 && emulatorsRunning() > 1; ++i) {
    reapEmulators();
    usleep(1000);
  }
  EXPECT_EQ(emulatorsRunning(), 1) << "the quick one collected, the slow one still running";
  writeFile(folder.path() / "go", {});
  waitForEmulators();
  EXPECT_EQ(emulatorsRunning(), 0);
}
