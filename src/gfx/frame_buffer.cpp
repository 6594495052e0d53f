#include "gfx/frame_buffer.h"

#include <cstring>

#include "platform/machine.h"

uint8_t* FrameBuffer = nullptr;

void setVideoMode(uint8_t mode) {
  platform::Regs r;
  r.eax = mode;  // AH = 0: set mode
  platform::int386(0x10, r, r);
}

void createFrameBuffer() {
  // Allocated once and kept for the whole run.
  if (!FrameBuffer) FrameBuffer = new uint8_t[kFrameBytes];
  std::memset(FrameBuffer, 0, kFrameBytes);
}

void clearFrame(uint8_t colour) {
  if (FrameBuffer) std::memset(FrameBuffer, colour, kFrameBytes);
}

void presentFrame() {
  if (FrameBuffer) platform::blockMove32(platform::kVideoMemory, FrameBuffer, kFrameBytes / 4);
}
