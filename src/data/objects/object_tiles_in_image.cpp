#include "data/objects/object_tiles_in_image.h"

#include "codecs/nemesis.h"
#include "data/level/code_search.h"

namespace {

constexpr int kTileBytes = 32;
constexpr int kVideoRamTiles = 0x800;

// The giant ring's loader: the flag word at 4 and 16, the art's long at 8,
// its video memory address at 24.
constexpr int kGiantRingLoader[] = {0x04, 0x78, -1,   -1,   -1,   -1,   0x43, 0xF9, -1,   -1,   -1,   -1,   0x70,
                                    0x00, 0x30, 0x38, -1,   -1,   0x43, 0xF1, 0x00, 0x00, 0x06, 0x40, -1,   -1};
constexpr size_t kFlagAt = 4, kFlagAgainAt = 16, kArtAt = 8, kVideoRamAt = 24;

// The signpost's loader: cmp.w (limit).w,d1; bcc.s; move.w d1,(limit).w;
// moveq #cue,d0, the limit word at 2 and 8, the cue at 11.
constexpr int kSignpostLoader[] = {0xB2, 0x78, -1, -1, -1, -1, 0x31, 0xC1, -1, -1, 0x70, -1};
constexpr size_t kLimitAt = 2, kLimitAgainAt = 8, kCueAt = 11;

// The boss's loader: move.b #1,(lock).w; addq.b #2,(routine).w;
// moveq #cue,d0, the cue at 11.
constexpr int kBossLoader[] = {0x11, 0xFC, 0x00, 0x01, -1, -1, 0x54, 0x38, -1, -1, 0x70, -1};
constexpr size_t kBossCueAt = 11;
constexpr size_t kLevelHeaderBytes = 16;
constexpr uint32_t kStandardCues = 3;

uint32_t wordAt(std::span<const uint8_t> rom, int64_t at) { return uint32_t(rom[size_t(at)] << 8 | rom[size_t(at) + 1]); }
uint32_t longAt(std::span<const uint8_t> rom, int64_t at) { return wordAt(rom, at) << 16 | wordAt(rom, at + 2); }
bool holds(std::span<const uint8_t> rom, int64_t at, int64_t n) { return at >= 0 && at + n <= int64_t(rom.size()); }

// The tiles of one cue entry: its stream unpacked, bounded by the end of
// video memory; count 0 when the stream is damaged.
TilesInImage cueEntryTiles(std::span<const uint8_t> rom, uint32_t art, uint32_t videoRam) {
  TilesInImage t;
  if (videoRam % kTileBytes || art >= rom.size()) return t;
  const int first = int(videoRam / kTileBytes);
  std::vector<uint8_t> out(size_t(kVideoRamTiles - first) * kTileBytes);
  const NemesisResult r = nemesisDecodeBytes(rom.subspan(art), out);
  if (r.damaged() || r.written < size_t(kTileBytes)) return t;
  out.resize(r.written - r.written % kTileBytes);
  t.firstTile = first;
  t.count = int(out.size() / kTileBytes);
  t.bytes = std::move(out);
  return t;
}

}  // namespace

TilesInImage findSonic1GiantRingTiles(std::span<const uint8_t> rom) {
  TilesInImage none;
  for (int64_t at = findCode(rom, kGiantRingLoader); at >= 0; at = findCode(rom, kGiantRingLoader, size_t(at) + 2)) {
    const uint32_t flag = wordAt(rom, at + kFlagAt);
    if (wordAt(rom, at + kFlagAgainAt) != flag) continue;
    const uint32_t art = longAt(rom, at + kArtAt) & 0xFFFFFF;
    const uint32_t videoRam = wordAt(rom, at + kVideoRamAt);
    // The request: move.w #bytes,(flag).w.
    const std::vector<int> request = {0x31, 0xFC, -1, -1, int(flag >> 8), int(flag & 0xFF)};
    const int64_t asks = findCode(rom, request);
    if (asks < 0) return none;
    const int count = int(wordAt(rom, asks + 2) / kTileBytes), first = int(videoRam / kTileBytes);
    if (count == 0 || videoRam % kTileBytes || first + count > kVideoRamTiles ||
        !holds(rom, art, int64_t(count) * kTileBytes))
      return none;
    TilesInImage t;
    t.firstTile = first;
    t.count = count;
    t.askedAt = uint32_t(asks);
    t.bytes.assign(rom.begin() + art, rom.begin() + art + int64_t(count) * kTileBytes);
    return t;
  }
  return none;
}

namespace {

// The entries of cue list `cue` of the table at `table`: each one's place
// in the image and in video memory, false where the table or the list
// does not lie inside the image (an empty list has none).
struct CueEntry {
  uint32_t art, videoRam;
};
bool cueEntries(std::span<const uint8_t> rom, int64_t table, uint32_t cue, std::vector<CueEntry>& entries) {
  entries.clear();
  if (table < 0 || !holds(rom, table + 2 * int64_t(cue), 2)) return false;
  const int64_t list = table + int64_t(wordAt(rom, table + 2 * int64_t(cue)));
  if (!holds(rom, list, 2)) return false;
  if (wordAt(rom, list) & 0x8000) return true;
  const uint32_t last = wordAt(rom, list);
  for (uint32_t e = 0; e <= last; ++e) {
    const int64_t entry = list + 2 + 6 * int64_t(e);
    if (!holds(rom, entry, 6)) return false;
    entries.push_back({longAt(rom, entry) & 0xFFFFFF, wordAt(rom, entry + 4)});
  }
  return true;
}

// Cue list `cue` of the game's cue table, unpacked; none where any of it
// is damaged.
std::vector<TilesInImage> cueTiles(std::span<const uint8_t> rom, uint32_t cue) {
  std::vector<CueEntry> entries;
  if (!cueEntries(rom, cueTableThroughCode(rom), cue, entries)) return {};
  std::vector<TilesInImage> found;
  for (const CueEntry& e : entries) {
    TilesInImage t = cueEntryTiles(rom, e.art, e.videoRam);
    if (t.count == 0) return {};
    found.push_back(std::move(t));
  }
  return found;
}

}  // namespace

std::vector<TilesInImage> findSonic1SignpostTiles(std::span<const uint8_t> rom) {
  for (int64_t at = findCode(rom, kSignpostLoader); at >= 0; at = findCode(rom, kSignpostLoader, size_t(at) + 2))
    if (wordAt(rom, at + kLimitAt) == wordAt(rom, at + kLimitAgainAt) && (rom[size_t(at) + 4] & 0xF0) == 0x60)
      return cueTiles(rom, rom[size_t(at) + kCueAt]);
  return {};
}

std::vector<TilesInImage> findSonic1BossTiles(std::span<const uint8_t> rom) {
  int votes[256] = {};
  int best = -1;
  for (int64_t at = findCode(rom, kBossLoader); at >= 0; at = findCode(rom, kBossLoader, size_t(at) + 2)) {
    const int cue = rom[size_t(at) + kBossCueAt];
    ++votes[cue];
    if (best < 0 || votes[cue] > votes[best]) best = cue;
  }
  return best < 0 ? std::vector<TilesInImage>{} : cueTiles(rom, uint32_t(best));
}

std::vector<int> sonic1LevelStartCueTiles(std::span<const uint8_t> rom, uint32_t zone) {
  std::vector<uint32_t> cues;
  for (uint32_t c = 0; c < kStandardCues; ++c) cues.push_back(c);
  const int64_t headers = levelHeaderTableThroughCode(rom);
  const int64_t header = headers + int64_t(kLevelHeaderBytes) * zone;
  if (headers >= 0 && holds(rom, header, 8)) {
    cues.push_back(rom[size_t(header)]);
    cues.push_back(rom[size_t(header) + 4]);
  }
  std::vector<int> tiles;
  std::vector<CueEntry> entries;
  const int64_t table = cueTableThroughCode(rom);
  for (uint32_t cue : cues)
    if (cueEntries(rom, table, cue, entries))
      for (const CueEntry& e : entries) tiles.push_back(int(e.videoRam / kTileBytes));
  return tiles;
}
