// The "sonic 2" level set-up at its largest: every zone's layouts, art,
// blocks and chunks as large as their store entries (4, 64, 8 and 32 KB),
// packed about as well as real level data packs. One core.
// Run: build/bench/level_setup_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "data/kosinski.h"
#include "data/level_setup.h"
#include "data/slots.h"
#include "data/sonic2_store.h"
#include "fixtures/game_files.h"

namespace {

using namespace fixtures;
using Clock = std::chrono::steady_clock;

// Tile-like bytes with every third byte of noise: packs to about half.
Bytes levelLikeData(size_t length, uint32_t seed) {
  Bytes data = tileLikeData(length, seed);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < data.size(); ++i) {
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % 3 == 0) data[i] = uint8_t(x >> 24);
  }
  return data;
}

// The demo image with full-size streams appended and the tables pointed at
// them.
Bytes fullSizeImage(size_t& unpackedTotal) {
  const Sonic2Rom base = buildSonic2Rom(1);
  Bytes rom = base.bytes;
  size_t at = rom.size();
  auto place = [&](const Bytes& unpacked) {
    const Bytes packed = kosinskiEncodeBytes(unpacked);
    const size_t offset = at;
    rom.resize(at + packed.size());
    std::copy(packed.begin(), packed.end(), rom.begin() + long(offset));
    at = (at + packed.size() + 15) & ~size_t(15);
    unpackedTotal += unpacked.size();
    return uint32_t(offset);
  };
  const uint32_t layoutTable = uint32_t(at);
  at += 0x100;
  rom.resize(at);
  put32(rom, 0xE46E, layoutTable);
  for (int z = 0; z < kSonic2Zones; ++z)
    for (int a = 0; a < 2; ++a)
      put16(rom, layoutTable + 4 * size_t(z) + 2 * size_t(a),
            place(makeLayout(128, 16, base.levelArt[z].chunkCount, z, a, true)) - layoutTable);
  for (int z = 0; z < kSonic2Zones; ++z) {
    put32(rom, 0x42594 + 12 * size_t(z), place(levelLikeData(kSonic2ArtBytes, uint32_t(z))));
    put32(rom, 0x42594 + 12 * size_t(z) + 4, place(levelLikeData(kSonic2BlockBytes, uint32_t(z + 40))));
    put32(rom, 0x42594 + 12 * size_t(z) + 8, place(levelLikeData(kSonic2ChunkBytes, uint32_t(z + 80))));
  }
  return rom;
}

}  // namespace

int main() {
  size_t unpacked = 0;
  const Bytes rom = fullSizeImage(unpacked);
  createFileSlots();
  romSlot = allocateSlot();
  fillSlot(romSlot, rom);
  stateSlot = allocateSlot();
  fillSlot(stateSlot, buildSaveState(Game::sonic2, 0, 0));
  GameType = kGameSonic2;
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) {
    const auto t0 = Clock::now();
    if (setUpLevel() != 1) {
      std::fprintf(stderr, "set-up refused: %s\n", levelSetUpDetail());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const double first = ms[0];
  std::sort(ms.begin(), ms.end());
  std::printf("sonic 2 set-up, full-size streams (%zu bytes unpacked from a %zu-byte image): %.2f ms "
              "(median of %zu, first %.2f ms)\n",
              unpacked, rom.size(), ms[ms.size() / 2], ms.size(), first);
  resetFileSlots();
  return 0;
}
