#include "platform/services.h"

namespace platform {

void MouseDriver::call(const Regs& in, Regs& out) {
  out = in;
  switch (in.ax()) {
    case 0x0000:  // reset: installed, three buttons
      countX_ = countY_ = 0;
      ++resets_;
      out.eax = 0xFFFF;
      out.ebx = 3;
      break;
    case 0x0003:  // button status
      out.ebx = buttons_;
      out.ecx = 0;
      out.edx = 0;
      break;
    case 0x000B:  // motion counters since the last call, as 16-bit words
      out.ecx = uint16_t(countX_);
      out.edx = uint16_t(countY_);
      countX_ = countY_ = 0;
      break;
  }
}

}  // namespace platform
