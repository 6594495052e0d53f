#pragma once
// The host for users: an SDL2 window showing video memory through the DAC,
// the keyboard as set-1 scan codes, the mouse as mickeys.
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string error_;
};
