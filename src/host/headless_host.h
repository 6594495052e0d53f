#pragma once
// A host without a window for tests: scripted input per frame, virtual time
// (1/70 s a frame), and the frames as a user would see them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"

class HeadlessHost : public platform::HostLink {
 public:
  // Attaches itself and powers the machine on.
  HeadlessHost();
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Input that arrives while frame `afterFrame` is shown, right after the
  // pass that drew it presented it (-1: before the first pass). The end of
  // that pass sees the keys; the next pass's mouse poll sees the mouse.
  // The make code of F12 also saves the frame shown, as the window host does.
  void sendScanCodes(int afterFrame, std::vector<uint8_t> codes);
  void pressKey(int afterFrame, uint8_t makeCode) { sendScanCodes(afterFrame, {makeCode}); }
  void releaseKey(int afterFrame, uint8_t makeCode) { sendScanCodes(afterFrame, {uint8_t(makeCode | 0x80)}); }
  void moveMouse(int afterFrame, int dx, int dy);
  void setButtons(int afterFrame, uint16_t bits);
  // The window's close button, as the window host reports it.
  void closeWindow(int afterFrame);
  // Lines typed at the terminal; when they run out, input has ended.
  void typeLine(std::string line) { terminal_.push_back(std::move(line)); }
  // After this many frames Esc is pressed after every frame, so no run hangs.
  void setFrameLimit(int frames) { frameLimit_ = frames; }
  void onFrame(std::function<void(int frame)> callback) { onFrame_ = std::move(callback); }
  void onModeChange(std::function<void(uint8_t mode)> callback) { onModeChange_ = std::move(callback); }

  int frameCount() const { return frames_; }
  bool hitFrameLimit() const { return hitLimit_; }
  const std::string& printed() const { return printed_; }
  const std::vector<uint8_t>& modeChanges() const { return modes_; }
  int terminalReads() const { return terminalReads_; }

  // What the screen shows now.
  const uint8_t* videoMemory() const;
  uint8_t pixel(int x, int y) const;
  // The 6-bit red, green, blue of every DAC entry.
  std::vector<uint8_t> dacSnapshot() const;
  bool writeFrame(const std::string& path, int scale = 2) const;

  // Sound: what the card played (unsigned 8-bit, 128 silence) and the
  // master volume registers it last played under.
  const std::vector<uint8_t>& soundOutput() const { return sound_; }
  uint8_t soundMasterLeft() const { return masterLeft_; }
  uint8_t soundMasterRight() const { return masterRight_; }
  // Lets the card play `samples` more samples: the virtual clock moves on
  // by their time at the card's rate and the machine reaches an interrupt
  // point, where the card plays and its interrupts are served.
  void playSound(int samples);

  double seconds() override { return time_; }
  void advanceTime(double s) { time_ += s; }
  void videoModeChanged(uint8_t mode) override;
  void videoMemoryWritten() override;
  void printText(std::string_view text) override { printed_.append(text); }
  bool readTerminalLine(std::string& line) override;
  void soundPlayed(const uint8_t* samples, std::size_t count, double rate, uint8_t masterLeft,
                   uint8_t masterRight) override;

 private:
  struct Input {
    std::vector<uint8_t> codes;
    int dx = 0, dy = 0;
    bool setsButtons = false;
    uint16_t buttons = 0;
    bool closes = false;
  };
  void deliver(int frame);

  std::map<int, std::vector<Input>> script_;
  std::vector<std::string> terminal_;
  size_t terminalNext_ = 0;
  int terminalReads_ = 0;
  std::function<void(int)> onFrame_;
  std::function<void(uint8_t)> onModeChange_;
  std::string printed_;
  std::vector<uint8_t> modes_;
  int frames_ = 0;
  int frameLimit_ = 2000;
  bool hitLimit_ = false;
  double time_ = 0;
  std::vector<uint8_t> sound_;
  uint8_t masterLeft_ = 0, masterRight_ = 0;
};
