#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/kosinski.h"
#include "fixtures/game_files.h"
#include "fixtures/pictures.h"
#include "support/program_fixture.h"

namespace {

class KaveltoolTest : public ::testing::Test {
 protected:
  // Runs the tool as a user would; returns its exit status.
  int run(const std::string& arguments) {
    const std::string command = std::string(KAVEL_TOOL_PATH) + " " + arguments + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string text(const char* name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fixtures::Bytes bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return fixtures::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ScratchFolder folder;
};

}  // namespace

TEST_F(KaveltoolTest, PacksAndUnpacksFilesAndStreamsInsideRomImages) {
  std::string error;
  const fixtures::Sonic2Rom rom = fixtures::buildSonic2Rom();
  ASSERT_TRUE(fixtures::writeFileWhole("rom.bin", rom.bytes, error));
  const uint32_t art = rom.art[3].offset;
  ASSERT_EQ(run("kos-decode rom.bin art.bin --offset " + std::to_string(art)), 0) << text("err.txt");
  EXPECT_EQ(bytes("art.bin"), rom.art[3].unpacked);
  EXPECT_NE(text("out.txt").find(std::to_string(rom.art[3].packedLength)), std::string::npos);

  char hexOffset[32];
  std::snprintf(hexOffset, sizeof hexOffset, "0x%x", rom.chunks[3].offset);
  ASSERT_EQ(run(std::string("kos-decode rom.bin chunks.bin --offset ") + hexOffset), 0);
  EXPECT_EQ(bytes("chunks.bin"), rom.chunks[3].unpacked);

  ASSERT_EQ(run("kos-encode art.bin art.kos"), 0);
  EXPECT_EQ(bytes("art.kos"), kosinskiEncodeBytes(rom.art[3].unpacked));
  ASSERT_EQ(run("kos-decode art.kos again.bin"), 0);
  EXPECT_EQ(bytes("again.bin"), rom.art[3].unpacked);
}

TEST_F(KaveltoolTest, DamagedStreamsAndWrongUseFailWithoutWritingOutput) {
  std::string error;
  ASSERT_TRUE(fixtures::writeFileWhole("bad.kos", {0x05, 0x00, 0x41}, error));
  EXPECT_EQ(run("kos-decode bad.kos out.bin"), 1);
  EXPECT_FALSE(std::filesystem::exists("out.bin"));
  EXPECT_NE(text("err.txt").find("bad.kos"), std::string::npos);
  EXPECT_EQ(text("err.txt").find('\n'), text("err.txt").size() - 1);  // one line

  EXPECT_EQ(run("kos-decode missing.kos out.bin"), 1);
  EXPECT_NE(text("err.txt").find("missing.kos"), std::string::npos);
  EXPECT_EQ(run("kos-decode bad.kos out.bin --offset 99"), 1);
  EXPECT_EQ(run("kos-decode bad.kos out.bin --offset -1"), 2);
  EXPECT_EQ(run("kos-decode bad.kos"), 2);
  EXPECT_EQ(run("kos-encode"), 2);
  EXPECT_EQ(run("unpack bad.kos"), 2);
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("kos-decode --help"), 0);
  EXPECT_NE(text("out.txt").find("--offset"), std::string::npos);
  EXPECT_EQ(run("kos-encode --help"), 0);
  EXPECT_FALSE(std::filesystem::exists("out.bin"));
}
