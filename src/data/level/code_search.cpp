#include "data/level/code_search.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

int64_t findCode(std::span<const uint8_t> rom, std::span<const int> pattern, size_t from) {
  if (rom.size() < pattern.size() || pattern.empty() || pattern[0] < 0) return -1;
  // The image is searched for the first byte, which the library finds far
  // faster than a loop over every offset; code lies on even offsets.
  const size_t last = rom.size() - pattern.size();
  while (from <= last) {
    const void* hit = std::memchr(rom.data() + from, pattern[0], last + 1 - from);
    if (!hit) break;
    const size_t at = size_t(static_cast<const uint8_t*>(hit) - rom.data());
    from = at + 1;
    if (at % 2 != 0) continue;
    bool match = true;
    for (size_t k = 1; k < pattern.size() && match; ++k) match = pattern[k] < 0 || rom[at + k] == pattern[k];
    if (match) return int64_t(at);
  }
  return -1;
}

int64_t cueTableThroughCode(std::span<const uint8_t> rom) {
  static constexpr int kPattern[] = {0x43, 0xF9, -1, -1, -1, -1, 0xD0, 0x40, 0x30, 0x31,
                                     0x00, 0x00, 0x43, 0xF1, 0x00, 0x00};
  return findCodeAddress(rom, kPattern, 2);
}

int64_t levelHeaderTableThroughCode(std::span<const uint8_t> rom) {
  static constexpr int kPattern[] = {0xE9, 0x48, 0x45, 0xF9, -1, -1, -1, -1, 0x45, 0xF2, 0x00, 0x00};
  return findCodeAddress(rom, kPattern, 4);
}

int64_t findCodeAddress(std::span<const uint8_t> rom, std::span<const int> pattern, size_t addressAt) {
  // Several routines load the same table (the palette loaders, the cue
  // loaders); the address most of them name is the table's.
  std::vector<std::pair<int64_t, int>> seen;
  for (int64_t at = findCode(rom, pattern); at >= 0; at = findCode(rom, pattern, size_t(at) + 2)) {
    const uint8_t* p = rom.data() + at + addressAt;
    const int64_t address = int64_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) & 0xFFFFFF;
    auto it = std::find_if(seen.begin(), seen.end(), [address](const auto& e) { return e.first == address; });
    if (it == seen.end()) seen.push_back({address, 1});
    else ++it->second;
  }
  if (seen.empty()) return -1;
  return std::max_element(seen.begin(), seen.end(), [](const auto& x, const auto& y) { return x.second < y.second; })
      ->first;
}
