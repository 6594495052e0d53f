#include "data/level/sonic1_tables.h"

#include <cstdlib>
#include <vector>

#include "data/level/code_search.h"

const Sonic1Tables kSonic1FirstRelease = {0x1D5A2, 0x1D612, 0x2168, 0x6D44, 0xD8FA, 0x6112, 0x38D5A, 0x338,
                                          {0x66AD6, 0x66CD6, 0x670D6, 0x67556, 0x67E56, 0x67856, 0x68156}};

namespace {

// lea (table).l,a1; lsl.w #3,d0; adda.w d0,a1: the palette loaders.
constexpr int kPaletteCode[] = {0x43, 0xF9, -1, -1, -1, -1, 0xE7, 0x48, 0xD2, 0xC0};
// lsl.b #6,d0; lsr.w #5,d0; move.w d0,d2; add.w d0,d0; add.w d2,d0;
// add.w d1,d0 (24 zone + 6 act + 2 which); lea (index).l,a1;
// move.w (a1,d0.w),d0; lea (a1,d0.w),a1: the layout load.
constexpr int kLayoutCode[] = {0xED, 0x08, 0xEA, 0x48, 0x34, 0x00, 0xD0, 0x40, 0xD0, 0x42, 0xD0, 0x41, 0x43,
                               0xF9, -1,   -1,   -1,   -1,   0x30, 0x31, 0x00, 0x00, 0x43, 0xF1, 0x00, 0x00};
// lsl.b #6,d0; lsr.w #4,d0; lea (index).l,a0; movea.l a0,a1;
// adda.w (a0,d0.w),a0: the object position load.
constexpr int kObjectCode[] = {0xED, 0x08, 0xE8, 0x48, 0x41, 0xF9, -1, -1, -1, -1, 0x22, 0x48, 0xD0, 0xF0, 0x00, 0x00};
// lsl.b #6,d0; lsr.w #4,d0; lea table(pc,d0.w),a1; tst.w (flag).w: the
// start position, the table the byte at 7 reaches from the index word.
constexpr int kStartCode[] = {0xED, 0x08, 0xE8, 0x48, 0x43, 0xFB, 0x00, -1, 0x4A, 0x78};
// move.l #$70000002,($C00004).l (video RAM 0xB000, tile 0x580);
// lea (art).l,a0: the title card.
constexpr int kTitleCardCode[] = {0x23, 0xFC, 0x70, 0x00, 0x00, 0x02, 0x00, 0xC0, 0x00, 0x04, 0x41, 0xF9};
// movea.l #$18E,a1; cmp.w (a1),d1; bne.w: the start-up checksum test (the
// compare, or the branch over the test that the editor puts in its place).
constexpr int kChecksumCode[] = {0x22, 0x7C, 0x00, 0x00, 0x01, 0x8E, -1, -1, 0x66, 0x00};

constexpr uint32_t kAnimatedArtTargets[kSonic1AnimatedArtCount] = {0x6F00, 0x6B80, 0x6D80, 0x5C40,
                                                                   0x5E40, 0x5A40, 0x8900};

int32_t longAt(std::span<const uint8_t> rom, size_t at) {
  return int32_t((uint32_t(rom[at]) << 24 | uint32_t(rom[at + 1]) << 16 | uint32_t(rom[at + 2]) << 8 | rom[at + 3]) &
                 0xFFFFFF);
}

// Each animated art's routine loads it (lea (art).l,a1; the magma's into
// a4) a few instructions before or after it sets the video RAM address
// (move.l #command,($C00004).l); the load nearest the address's first
// setting is the art's.
int64_t animatedArtThroughCode(std::span<const uint8_t> rom, int art) {
  const uint32_t vram = kAnimatedArtTargets[art];
  const uint32_t command = 0x40000000u | (vram & 0x3FFF) << 16 | vram >> 14;
  const int pattern[] = {0x23, 0xFC, int(command >> 24), int(command >> 16 & 0xFF), int(command >> 8 & 0xFF),
                         int(command & 0xFF), 0x00, 0xC0, 0x00, 0x04};
  const int64_t at = findCode(rom, pattern);
  if (at < 0) return -1;
  const uint8_t lea = art == kSonic1Magma ? 0x49 : 0x43;
  constexpr int64_t kNear = 0x30;
  int64_t best = -1;
  for (int64_t k = at - kNear; k <= at + kNear; k += 2) {
    if (k < 0 || k + 6 > int64_t(rom.size()) || rom[size_t(k)] != lea || rom[size_t(k) + 1] != 0xF9) continue;
    if (best < 0 || std::llabs(k - at) < std::llabs(best - at)) best = k;
  }
  return best < 0 ? -1 : longAt(rom, size_t(best) + 2);
}

}  // namespace

uint32_t sonic1AnimatedArtTarget(int art) { return kAnimatedArtTargets[art]; }

bool findSonic1Tables(std::span<const uint8_t> rom, Sonic1Tables& t, std::string& missing) {
  t = Sonic1Tables{};
  const auto none = [&missing](const char* what) {
    missing = std::string("no code in the rom image loads the ") + what;
    return false;
  };
  int64_t at = levelHeaderTableThroughCode(rom);
  if (at < 0) return none("level header table");
  t.levelHeaders = int32_t(at);
  if ((at = cueTableThroughCode(rom)) < 0) return none("pattern load cue table");
  t.cueTable = int32_t(at);
  if ((at = findCodeAddress(rom, kPaletteCode, 2)) < 0) return none("palette table");
  t.paletteTable = int32_t(at);
  if ((at = findCode(rom, kLayoutCode)) < 0) return none("layout index");
  t.layoutIndexSite = int32_t(at + 14);
  if ((at = findCode(rom, kObjectCode)) < 0) return none("object position index");
  t.objectIndexSite = int32_t(at + 6);
  if ((at = findCode(rom, kStartCode)) < 0) return none("start position table");
  t.startPositions = int32_t(at + 6 + int8_t(rom[size_t(at) + 7]));
  if ((at = findCode(rom, kTitleCardCode)) < 0 || size_t(at) + 16 > rom.size()) return none("title card art");
  t.titleCardArt = longAt(rom, size_t(at) + 12);
  if ((at = findCode(rom, kChecksumCode)) < 0) {
    missing = "no checksum test found in the rom image's start-up code";
    return false;
  }
  t.checksumTest = int32_t(at + 6);
  static constexpr const char* kArtNames[] = {"waterfall art", "big flower art", "small flower art",
                                              "lava surface art", "torch art", "magma art", "smoke art"};
  for (int k = 0; k < kSonic1AnimatedArtCount; ++k) {
    if ((at = animatedArtThroughCode(rom, k)) < 0) return none(kArtNames[k]);
    t.animatedArt[k] = int32_t(at);
  }
  return true;
}
