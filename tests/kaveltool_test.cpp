#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/kosinski.h"
#include "fixtures/game_files.h"
#include "fixtures/pictures.h"
#include "support/files.h"
#include "support/program_fixture.h"

namespace {

class KaveltoolTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

}  // namespace

TEST_F(KaveltoolTest, PacksAndUnpacksFilesAndStreamsInsideRomImages) {
  std::string error;
  const fixtures::Sonic2Rom rom = fixtures::buildSonic2Rom();
  ASSERT_TRUE(fixtures::writeFileWhole("rom.bin", rom.bytes, error));
  const uint32_t art = rom.art[3].offset;
  ASSERT_EQ(runKaveltool("kos-decode rom.bin art.bin --offset " + std::to_string(art)), 0) << fileText("err.txt");
  EXPECT_EQ(fileBytes("art.bin"), rom.art[3].unpacked);
  EXPECT_NE(fileText("out.txt").find(std::to_string(rom.art[3].packedLength)), std::string::npos);

  char hexOffset[32];
  std::snprintf(hexOffset, sizeof hexOffset, "0x%x", rom.chunks[3].offset);
  ASSERT_EQ(runKaveltool(std::string("kos-decode rom.bin chunks.bin --offset ") + hexOffset), 0);
  EXPECT_EQ(fileBytes("chunks.bin"), rom.chunks[3].unpacked);

  ASSERT_EQ(runKaveltool("kos-encode art.bin art.kos"), 0);
  EXPECT_EQ(fileBytes("art.kos"), kosinskiEncodeBytes(rom.art[3].unpacked));
  ASSERT_EQ(runKaveltool("kos-decode art.kos again.bin"), 0);
  EXPECT_EQ(fileBytes("again.bin"), rom.art[3].unpacked);
}

TEST_F(KaveltoolTest, DamagedStreamsAndWrongUseFailWithoutWritingOutput) {
  std::string error;
  ASSERT_TRUE(fixtures::writeFileWhole("bad.kos", {0x05, 0x00, 0x41}, error));
  EXPECT_EQ(runKaveltool("kos-decode bad.kos out.bin"), 1);
  EXPECT_FALSE(std::filesystem::exists("out.bin"));
  EXPECT_NE(fileText("err.txt").find("bad.kos"), std::string::npos);
  EXPECT_EQ(fileText("err.txt").find('\n'), fileText("err.txt").size() - 1);  // one line

  EXPECT_EQ(runKaveltool("kos-decode missing.kos out.bin"), 1);
  EXPECT_NE(fileText("err.txt").find("missing.kos"), std::string::npos);
  EXPECT_EQ(runKaveltool("kos-decode bad.kos out.bin --offset 99"), 1);
  EXPECT_EQ(runKaveltool("kos-decode bad.kos out.bin --offset -1"), 2);
  EXPECT_EQ(runKaveltool("kos-decode bad.kos"), 2);
  EXPECT_EQ(runKaveltool("kos-encode"), 2);
  EXPECT_EQ(runKaveltool("unpack bad.kos"), 2);
  EXPECT_EQ(runKaveltool(""), 2);
  EXPECT_EQ(runKaveltool("kos-decode --help"), 0);
  EXPECT_NE(fileText("out.txt").find("--offset"), std::string::npos);
  EXPECT_EQ(runKaveltool("kos-encode --help"), 0);
  EXPECT_FALSE(std::filesystem::exists("out.bin"));
}
