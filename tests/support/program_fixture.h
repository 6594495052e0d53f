#pragma once
// Tests start from a powered-on machine on the headless host and the
// program's state at its start values, in a folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app.h"
#include "host/headless_host.h"

// A fresh, empty folder that becomes the current one for the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The folder the build puts the editor's pictures in.
std::filesystem::path buildFolder();
// Copies the editor's pictures into the current folder.
void copyInterfacePictures();

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { resetProgramState(); }
  ~ProgramTest() override { resetProgramState(); }
  HeadlessHost host;
  ScratchFolder folder;
};

void writeBytes(const std::string& path, const std::string& bytes);
