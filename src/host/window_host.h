#pragma once
// The host for users: an SDL2 window showing video memory through the DAC,
// the keyboard as set-1 scan codes, the mouse as mickeys, the sound card
// through the audio device.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine.h"

class WindowHost : public platform::HostLink {
 public:
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  void attach();
  void detach();

  double seconds() override;
  void videoModeChanged(uint8_t mode) override;
  void videoMemoryWritten() override;
  void printText(std::string_view text) override;
  bool readTerminalLine(std::string& line) override;
  uint64_t soundSamplesWanted(uint64_t byClock) override;
  void soundPlayed(const uint8_t* samples, std::size_t count, double rate, uint8_t masterLeft,
                   uint8_t masterRight) override;
  // Whether an audio device plays the card (opened when the card first plays).
  bool audioOpen() const;
  // Whether the window could not be opened when the program set its video
  // mode; the program was then told to quit.
  bool windowFailed() const { return windowFailed_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  bool windowFailed_ = false;
  std::string error_;
};
