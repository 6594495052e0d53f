#pragma once
// Tests start from a powered-on machine on the headless host and the
// program's state at its start values, in a folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app.h"
#include "host/headless_host.h"
#include "input/mouse.h"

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

// The main loop run pass by pass, with keys and clicks scripted on the
// headless host.
class MainLoopTest : public ProgramTest {
 protected:
  void pass(int n = 1) {
    for (int i = 0; i < n; ++i) runMainLoopPass();
  }
  int next() const { return host.frameCount(); }
  // Presses and releases a button at (x, y): one frame acts on the click
  // with the button held, the next sees it released.
  void clickAt(int x, int y, uint16_t button = 1) {
    host.moveMouse(next(), x - mouseX, y - mouseY);
    host.setButtons(next(), button);
    host.setButtons(next() + 1, 0);
    pass(4);
  }
  // Presses a key, keeps it held for `frames` passes, releases it.
  void tapKey(uint8_t code, int frames = 1) {
    host.pressKey(next(), code);
    host.releaseKey(next() + frames, code);
    pass(frames + 2);
  }
};

void writeBytes(const std::string& path, const std::string& bytes);
