#pragma once
// The software services of the machine: the video BIOS (INT 10h), the mouse
// driver (INT 33h) and the DPMI memory services (INT 31h).
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace platform {

class VideoBios {
 public:
  void reset() { mode_ = 3; vesaWindow_ = -1; }
  void call(const Regs& in, Regs& out);
  uint8_t mode() const { return mode_; }
  int vesaWindow() const { return vesaWindow_; }

 private:
  uint8_t mode_ = 3;
  int vesaWindow_ = -1;
};

class MouseDriver {
 public:
  void reset() { *this = MouseDriver{}; }
  void call(const Regs& in, Regs& out);
  // Host side: motion in mickeys and the button bits (1 left, 2 right).
  void addMotion(int dx, int dy) { countX_ += dx; countY_ += dy; }
  void setButtons(uint16_t bits) { buttons_ = bits; }
  int resetCount() const { return resets_; }

 private:
  int32_t countX_ = 0, countY_ = 0;
  uint16_t buttons_ = 0;
  int resets_ = 0;
};

// DOS memory blocks in conventional memory (DPMI 0x0100 and 0x0101) and
// page locks on linear regions (0x0600 and 0x0601).
class DosMemory {
 public:
  static constexpr uint32_t kFirstParagraph = 0x2000;  // 0x20000
  static constexpr uint32_t kEndParagraph = 0xA000;    // video memory

  void reset() { blocks_.clear(); locks_.clear(); nextSelector_ = 0x0100; }
  void call(const Regs& in, Regs& out);
  bool isLocked(uint32_t address, uint32_t size) const;

 private:
  struct Block { uint32_t segment, paragraphs; uint16_t selector; };
  struct Lock { uint32_t address, size; };
  void allocate(uint32_t paragraphs, Regs& out);
  void release(uint16_t selector, Regs& out);
  std::vector<Block> blocks_;  // sorted by segment
  std::vector<Lock> locks_;
  uint16_t nextSelector_ = 0x0100;
};

VideoBios& videoBios();
MouseDriver& mouseDriver();
DosMemory& dosMemory();

}  // namespace platform
