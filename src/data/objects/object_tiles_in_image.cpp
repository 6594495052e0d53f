#include "data/objects/object_tiles_in_image.h"

#include <vector>

#include "data/level/code_search.h"

namespace {

constexpr int kTileBytes = 32;
constexpr int kVideoRamTiles = 0x800;

// The giant ring's loader: the flag word at 4 and 16, the art's long at 8,
// its video memory address at 24.
constexpr int kGiantRingLoader[] = {0x04, 0x78, -1,   -1,   -1,   -1,   0x43, 0xF9, -1,   -1,   -1,   -1,   0x70,
                                    0x00, 0x30, 0x38, -1,   -1,   0x43, 0xF1, 0x00, 0x00, 0x06, 0x40, -1,   -1};
constexpr size_t kFlagAt = 4, kFlagAgainAt = 16, kArtAt = 8, kVideoRamAt = 24;

uint32_t wordAt(std::span<const uint8_t> rom, int64_t at) { return uint32_t(rom[size_t(at)] << 8 | rom[size_t(at) + 1]); }

}  // namespace

TilesInImage findSonic1GiantRingTiles(std::span<const uint8_t> rom) {
  TilesInImage none;
  for (int64_t at = findCode(rom, kGiantRingLoader); at >= 0; at = findCode(rom, kGiantRingLoader, size_t(at) + 2)) {
    const uint32_t flag = wordAt(rom, at + kFlagAt);
    if (wordAt(rom, at + kFlagAgainAt) != flag) continue;
    const uint32_t art = (wordAt(rom, at + kArtAt) << 16 | wordAt(rom, at + kArtAt + 2)) & 0xFFFFFF;
    const uint32_t videoRam = wordAt(rom, at + kVideoRamAt);
    // The request: move.w #bytes,(flag).w.
    const std::vector<int> request = {0x31, 0xFC, -1, -1, int(flag >> 8), int(flag & 0xFF)};
    const int64_t asks = findCode(rom, request);
    if (asks < 0) return none;
    const uint32_t bytes = wordAt(rom, asks + 2);
    const int count = int(bytes / kTileBytes), first = int(videoRam / kTileBytes);
    if (count == 0 || videoRam % kTileBytes || first + count > kVideoRamTiles ||
        int64_t(art) + int64_t(count) * kTileBytes > int64_t(rom.size()))
      return none;
    return {art, first, count};
  }
  return none;
}
