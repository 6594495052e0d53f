#include "platform/services.h"

namespace platform {

void DosMemory::call(const Regs& in, Regs& out) {
  out = in;
  out.carry = false;
  switch (in.ax()) {
    case 0x0100: allocate(in.bx(), out); break;
    case 0x0101: release(in.dx(), out); break;
    case 0x0600: {
      uint32_t address = (in.ebx & 0xFFFF) << 16 | (in.ecx & 0xFFFF);
      uint32_t size = (in.esi & 0xFFFF) << 16 | (in.edi & 0xFFFF);
      locks_.push_back({address, size});
      break;
    }
    case 0x0601: {
      uint32_t address = (in.ebx & 0xFFFF) << 16 | (in.ecx & 0xFFFF);
      uint32_t size = (in.esi & 0xFFFF) << 16 | (in.edi & 0xFFFF);
      for (auto it = locks_.begin(); it != locks_.end(); ++it) {
        if (it->address == address && it->size == size) {
          locks_.erase(it);
          return;
        }
      }
      out.carry = true;
      out.eax = 0x8025;  // invalid linear address
      break;
    }
    default:
      out.carry = true;
      out.eax = 0x8001;  // unsupported function
  }
}

bool DosMemory::isLocked(uint32_t address, uint32_t size) const {
  for (const Lock& l : locks_)
    if (address >= l.address && address + size <= l.address + l.size) return true;
  return false;
}

void DosMemory::allocate(uint32_t paragraphs, Regs& out) {
  // First fit between the blocks already given out.
  uint32_t at = kFirstParagraph;
  size_t insertAt = 0;
  uint32_t largest = 0;
  for (size_t i = 0; i <= blocks_.size(); ++i) {
    uint32_t end = i < blocks_.size() ? blocks_[i].segment : kEndParagraph;
    uint32_t room = end - at;
    if (paragraphs != 0 && room >= paragraphs) {
      insertAt = i;
      uint16_t selector = nextSelector_;
      nextSelector_ = uint16_t(nextSelector_ + 8);
      blocks_.insert(blocks_.begin() + long(insertAt), Block{at, paragraphs, selector});
      out.eax = (out.eax & 0xFFFF0000u) | at;
      out.edx = (out.edx & 0xFFFF0000u) | selector;
      return;
    }
    if (room > largest) largest = room;
    if (i < blocks_.size()) at = blocks_[i].segment + blocks_[i].paragraphs;
  }
  out.carry = true;
  out.eax = (out.eax & 0xFFFF0000u) | 0x0008;  // insufficient memory
  out.ebx = (out.ebx & 0xFFFF0000u) | largest;
}

void DosMemory::release(uint16_t selector, Regs& out) {
  for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
    if (it->selector == selector) {
      blocks_.erase(it);
      return;
    }
  }
  out.carry = true;
  out.eax = (out.eax & 0xFFFF0000u) | 0x8022;  // invalid selector
}

}  // namespace platform
