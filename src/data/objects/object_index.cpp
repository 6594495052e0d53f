#include "data/objects/object_index.h"

#include "data/level/code_search.h"
#include "data/level/sonic2_tables.h"

namespace {

// move.b (a0),d0; beq.s next; add.w d0,d0; add.w d0,d0;
// movea.l table-4(pc,d0.w),a1; jsr (a1): the id times four picks the long
// of the object's code, the table's first long being id 1's.
constexpr int kRunLoop[] = {0x10, 0x10, 0x67, -1, 0xD0, 0x40, 0xD0, 0x40, 0x22, 0x7B, 0x00, -1, 0x4E, 0x91};
constexpr int kExtensionAt = 10;  // the index word, whose low byte is the displacement

}  // namespace

int64_t findObjectIndexThroughCode(std::span<const uint8_t> rom) {
  const int64_t at = findCode(rom, kRunLoop);
  if (at < 0) return -1;
  // The displacement counts from the index word; it reaches the long
  // before the table.
  const int64_t table = at + kExtensionAt + int8_t(rom[size_t(at) + kExtensionAt + 1]) + 4;
  return table >= 0 && table < int64_t(rom.size()) ? table : -1;
}

int64_t findSonic1ObjectIndex(std::span<const uint8_t> rom) {
  const int64_t found = findObjectIndexThroughCode(rom);
  if (found >= 0) return found;
  constexpr size_t kFirstReleaseSize = 0x80000, kChecksumAt = 0x18E;
  constexpr uint32_t kFirstReleaseChecksum = 0x264A;
  const bool firstRelease = rom.size() == kFirstReleaseSize &&
                            uint32_t(rom[kChecksumAt] << 8 | rom[kChecksumAt + 1]) == kFirstReleaseChecksum;
  return firstRelease ? int64_t(kSonic1FirstReleaseObjectIndex) : -1;
}

int64_t findSonic2ObjectIndex(std::span<const uint8_t> rom) {
  const int64_t found = findObjectIndexThroughCode(rom);
  if (found >= 0) return found;
  return isKnownSonic2Rev01(rom) ? int64_t(kSonic2Rev01ObjectIndex) : -1;
}
