#include "data/objects/sonic3_object_index.h"

#include "data/level/code_search.h"

namespace {

constexpr int kZoneChoice[] = {0x20, 0x3C, -1,   -1,   -1,   -1,   0x12, 0x38, 0xFE, 0x10, 0x0C, 0x01,
                               0x00, 0x16, 0x64, -1,   0x0C, 0x01, 0x00, 0x0E, 0x64, -1,   0x0C, 0x01,
                               0x00, 0x07, 0x64, -1,   0x20, 0x3C, -1,   -1,   -1,   -1,   0x21, 0xC0};
constexpr size_t kSonicKnucklesAt = 2, kSonic3LevelsAt = 30;

constexpr int kSonic3Loader[] = {0x31, 0xC1, -1,   -1, 0x49, 0xF9, -1, -1,   -1,
                                 -1,   0x4A, 0x78, -1, -1,   0x6A, -1, 0x4D, 0xFA};
constexpr size_t kSonic3TableAt = 6;

uint32_t longAt(std::span<const uint8_t> rom, int64_t at) {
  const uint8_t* p = rom.data() + at;
  return (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) & 0xFFFFFF;
}

bool inside(std::span<const uint8_t> rom, uint32_t table) { return table % 2 == 0 && table + 4 <= rom.size(); }

}  // namespace

bool findSonic3kObjectTables(std::span<const uint8_t> rom, Sonic3kObjectTables& tables) {
  const int64_t at = findCode(rom, kZoneChoice);
  if (at < 0) return false;
  const Sonic3kObjectTables found{longAt(rom, at + kSonic3LevelsAt), longAt(rom, at + kSonicKnucklesAt)};
  if (!inside(rom, found.sonic3Levels) || !inside(rom, found.sonicKnuckles)) return false;
  tables = found;
  return true;
}

int64_t findSonic3ObjectTable(std::span<const uint8_t> rom) {
  const int64_t table = findCodeAddress(rom, kSonic3Loader, kSonic3TableAt);
  return table >= 0 && inside(rom, uint32_t(table)) ? table : -1;
}
