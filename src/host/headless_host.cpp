#include "host/headless_host.h"

#include "host/png.h"
#include "platform/devices.h"
#include "shots/screenshot.h"

HeadlessHost::HeadlessHost() {
  platform::attachHost(this);
  platform::resetMachine();
}

HeadlessHost::~HeadlessHost() { platform::attachHost(nullptr); }

void HeadlessHost::sendScanCodes(int frame, std::vector<uint8_t> codes) {
  Input in;
  in.codes = std::move(codes);
  script_[frame].push_back(std::move(in));
}

void HeadlessHost::moveMouse(int frame, int dx, int dy) {
  Input in;
  in.dx = dx;
  in.dy = dy;
  script_[frame].push_back(in);
}

void HeadlessHost::setButtons(int frame, uint16_t bits) {
  Input in;
  in.setsButtons = true;
  in.buttons = bits;
  script_[frame].push_back(in);
}

void HeadlessHost::closeWindow(int frame) {
  Input in;
  in.closes = true;
  script_[frame].push_back(in);
}

void HeadlessHost::deliver(int frame) {
  auto it = script_.find(frame);
  if (it != script_.end()) {
    for (const Input& in : it->second) {
      for (uint8_t c : in.codes) {
        platform::keyboardController().pushScanCode(c);
        // F12, as on the window host: the frame shown now is saved.
        if (c == kScreenshotKey) requestScreenshot();
      }
      if (in.dx || in.dy) platform::mouseDriver().addMotion(in.dx, in.dy);
      if (in.setsButtons) platform::mouseDriver().setButtons(in.buttons);
      if (in.closes) platform::requestClose();
    }
  }
  if (frame + 1 >= frameLimit_) {
    hitLimit_ = true;
    platform::keyboardController().pushScanCode(0x01);
  }
}

void HeadlessHost::videoModeChanged(uint8_t mode) {
  modes_.push_back(mode);
  if (onModeChange_) onModeChange_(mode);
  if (mode == 0x13 && frames_ == 0) deliver(-1);
}

void HeadlessHost::videoMemoryWritten() {
  const int frame = frames_++;
  time_ += 1.0 / 70.0;
  if (onFrame_) onFrame_(frame);
  deliver(frame);
}

bool HeadlessHost::readTerminalLine(std::string& line) {
  ++terminalReads_;
  if (terminalNext_ >= terminal_.size()) return false;
  line = terminal_[terminalNext_++];
  return true;
}

void HeadlessHost::playSound(int samples) {
  time_ += samples / platform::soundCard().rate();
  platform::interruptPoint();
}

void HeadlessHost::soundPlayed(const uint8_t* samples, std::size_t count, double, uint8_t masterLeft,
                               uint8_t masterRight) {
  sound_.insert(sound_.end(), samples, samples + count);
  masterLeft_ = masterLeft;
  masterRight_ = masterRight;
}

const uint8_t* HeadlessHost::videoMemory() const {
  return platform::linearPointer(platform::kVideoMemory, platform::kVideoMemorySize);
}

uint8_t HeadlessHost::pixel(int x, int y) const {
  if (x < 0 || x >= 320 || y < 0 || y >= 200) return 0;
  return videoMemory()[y * 320 + x];
}

std::vector<uint8_t> HeadlessHost::dacSnapshot() const {
  std::vector<uint8_t> out(768);
  for (int i = 0; i < 256; ++i) {
    const auto& e = platform::vgaDac().entry(i);
    out[3 * i] = e.red;
    out[3 * i + 1] = e.green;
    out[3 * i + 2] = e.blue;
  }
  return out;
}

bool HeadlessHost::writeFrame(const std::string& path, int scale) const {
  std::vector<uint8_t> shown(videoMemory(), videoMemory() + 64000);
  const uint8_t mask = platform::vgaDac().pixelMask();
  for (auto& p : shown) p &= mask;
  return writeIndexedPng(path, shown.data(), 320, 200, dacSnapshot().data(), scale);
}
