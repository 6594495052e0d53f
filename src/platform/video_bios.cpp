#include <cstring>

#include "platform/services.h"

namespace platform {

void VideoBios::call(const Regs& in, Regs& out) {
  out = in;
  if (in.ax() == 0x4F05) {
    // VESA window control: BH 0 sets window BL to position DX.
    if ((in.ebx >> 8 & 0xFF) == 0 && in.bl() == 0) vesaWindow_ = in.dx();
    out.eax = 0x004F;
    return;
  }
  switch (in.ah()) {
    case 0x00: {
      mode_ = in.al() & 0x7F;
      if (!(in.al() & 0x80)) {
        if (uint8_t* vram = linearPointer(kVideoMemory, kVideoMemorySize))
          std::memset(vram, 0, kVideoMemorySize);
      }
      host().videoModeChanged(mode_);
      break;
    }
    case 0x0F:
      out.eax = (in.eax & 0xFFFF0000u) | (80u << 8) | mode_;
      break;
  }
}

}  // namespace platform
