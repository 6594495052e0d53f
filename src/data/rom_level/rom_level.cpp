#include "data/rom_level/rom_level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/history/edit_history.h"
#include "data/level/level_tables.h"
#include "data/level/sonic2_store.h"
#include "data/rom_level/rom_streams.h"
#include "data/slots/rom_image.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"

namespace {

namespace si = state_image;
using rom_level_detail::Builder;

RomLevel openLevel;
bool fromRom = false;
uint8_t builtSlot = kNoSlot;  // the slot the open ROM level's state image lives in

std::string hex(int64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<long long>(v));
  return text;
}

// The state image offset of each byte a source put there, in order.
template <typename F>
void forEachStateByte(const RomSource& s, F&& f) {
  if (s.kind == RomSourceKind::plain) {
    size_t k = 0;
    for (const RomSpan& span : s.spans)
      for (int32_t i = 0; i < span.length; ++i) f(k++, span.state + i);
  } else {
    const size_t length = s.bytes.size() + size_t(std::max(romSourceGrownBy(s), 0));
    for (size_t k = 0; k < length; ++k) f(k, s.stateOffset + int32_t(k));
  }
}

bool growable(const RomSource& s) { return s.savedHere && s.kind != RomSourceKind::plain; }
int32_t sourceEnd(const RomSource& s) { return s.stateOffset + int32_t(s.bytes.size()) + romSourceGrownBy(s); }

}  // namespace

int32_t romSourceGrownBy(const RomSource& s) {
  int32_t bytes = 0;
  for (const RomGrowth& g : s.growths)
    if (editStepInEffect(g.step)) bytes += g.bytes;
  return bytes;
}

const char* romSourceKindName(RomSourceKind kind) {
  switch (kind) {
    case RomSourceKind::nemesis: return "nemesis";
    case RomSourceKind::enigma: return "enigma";
    case RomSourceKind::kosinski: return "kosinski";
    case RomSourceKind::kosinskiModuled: return "kosinski moduled";
    case RomSourceKind::plain: return "plain";
  }
  return "?";
}

// ---- The builder's shared steps ---------------------------------------------------

namespace rom_level_detail {

Builder::Builder(std::span<const uint8_t> rom, std::vector<uint8_t>& state, RomLevel& level)
    : rom_(rom), state_(state), level_(level) {}

void Builder::fail(std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
}

bool Builder::holds(int64_t at, int64_t length) const {
  return at >= 0 && length >= 0 && at + length <= int64_t(rom_.size());
}

void Builder::failOutside(int64_t at, const char* what) {
  fail(std::string(what) + " at " + hex(at) + ": outside the rom image (" + std::to_string(rom_.size()) + " bytes)");
}

uint32_t Builder::byte(int64_t at, const char* what) {
  if (holds(at, 1)) return rom_[size_t(at)];
  failOutside(at, what);
  return 0;
}

uint32_t Builder::word(int64_t at, const char* what) {
  if (holds(at, 2)) return uint32_t(rom_[size_t(at)]) << 8 | rom_[size_t(at) + 1];
  failOutside(at, what);
  return 0;
}

uint32_t Builder::longword(int64_t at, const char* what) {
  if (holds(at, 4)) return word(at, what) << 16 | word(at + 2, what);
  failOutside(at, what);
  return 0;
}

int32_t Builder::unpack(RomSourceKind kind, int32_t romOffset, int32_t stateOffset, int32_t room,
                        const std::string& what, uint16_t enigmaBase, bool movable) {
  if (failed()) return -1;
  if (romOffset <= 0 || romOffset >= int32_t(rom_.size())) {
    fail(what + ": the stream at " + hex(romOffset) + " is outside the rom image");
    return -1;
  }
  if (stateOffset < 0 || room < 0 || int64_t(stateOffset) + room > int64_t(state_.size())) {
    fail(what + ": its place in memory is outside the level's memory");
    return -1;
  }
  const RomStreamDecoded d = decodeRomStream(kind, rom_.subspan(size_t(romOffset)),
                           std::span(state_).subspan(size_t(stateOffset), size_t(room)), enigmaBase);
  if (d.damage) {
    fail(what + " at " + hex(romOffset) + ": " + d.damage);
    return -1;
  }
  RomSource s;
  s.kind = kind;
  s.what = what;
  s.romOffset = romOffset;
  s.packedLength = int32_t(d.consumed);
  s.stateOffset = stateOffset;
  s.enigmaBase = enigmaBase;
  s.movable = movable;
  s.bytes.assign(state_.begin() + stateOffset, state_.begin() + stateOffset + int64_t(d.written));
  level_.sources.push_back(std::move(s));
  return int32_t(d.written);
}

void Builder::copyPlain(std::vector<RomSpan> spans, const std::string& what) {
  if (failed()) return;
  RomSource s;
  s.kind = RomSourceKind::plain;
  s.what = what;
  for (const RomSpan& span : spans) {
    if (!holds(span.rom, span.length)) {
      fail(what + " at " + hex(span.rom) + ": outside the rom image");
      return;
    }
    if (span.state < 0 || int64_t(span.state) + span.length > int64_t(state_.size())) {
      fail(what + ": its place in memory is outside the level's memory");
      return;
    }
    std::copy_n(rom_.begin() + span.rom, span.length, state_.begin() + span.state);
    s.bytes.insert(s.bytes.end(), rom_.begin() + span.rom, rom_.begin() + span.rom + span.length);
  }
  s.spans = std::move(spans);
  level_.sources.push_back(std::move(s));
}

void Builder::loadCues(int32_t table, uint32_t id, const char* game) {
  if (failed()) return;
  const std::string cue = std::string(game) + " cue " + hex(id);
  const int64_t list = table + int64_t(word(table + 2 * int64_t(id), "the pattern load cue table"));
  const uint32_t count = word(list, cue.c_str());
  if (failed() || count & 0x8000) return;  // an empty list
  for (uint32_t e = 0; e <= count && !failed(); ++e) {
    const int64_t entry = list + 2 + 6 * int64_t(e);
    const int32_t art = int32_t(longword(entry, cue.c_str()) & 0xFFFFFF);
    const uint32_t vram = word(entry + 4, cue.c_str());
    if (failed()) return;
    unpack(RomSourceKind::nemesis, art, vramOffset(vram), si::kVideoRamSize - int32_t(vram),
           cue + " entry " + std::to_string(e));
  }
}

void Builder::noteCueTablePointers(int32_t table) {
  // The first list starts right after the table of its offsets.
  const uint32_t first = word(table, "the pattern load cue table");
  if (failed()) return;
  for (uint32_t id = 0; id < first / 2; ++id) {
    const int64_t list = table + int64_t(word(table + 2 * int64_t(id), "the pattern load cue table"));
    if (!holds(list, 2)) continue;
    const uint32_t count = word(list, "a cue list");
    if (count & 0x8000) continue;
    for (uint32_t e = 0; e <= count; ++e)
      if (holds(list + 2 + 6 * int64_t(e), 6)) notePointerSite(int32_t(list + 2 + 6 * int64_t(e)));
  }
}

void Builder::loadPalette(int32_t table, uint32_t id, int32_t lower) {
  if (failed()) return;
  const int64_t entry = table + 8 * int64_t(id);
  const char* what = "the palette table";
  const int32_t source = int32_t(longword(entry, what) & 0xFFFFFF);
  const uint32_t ram = word(entry + 4, what);
  const int32_t length = 4 * (int32_t(word(entry + 6, what)) + 1);
  if (failed()) return;
  const int32_t at = ramOffset(ram) - lower;
  if (at < si::kWorkRam || at + length > si::kWorkRam + si::kWorkRamSize) {
    fail("palette " + hex(id) + ": its place in memory (" + hex(ram) + ") is outside work memory");
    return;
  }
  copyPlain({{source, at, length}}, "palette " + hex(id));
}

std::string hexText(int64_t value) { return hex(value); }

int64_t paletteTableThroughCode(std::span<const uint8_t> rom) {
  static constexpr int kPattern[] = {0x43, 0xF9, -1, -1, -1, -1, 0xE7, 0x48, 0xD2, 0xC0};
  return findCodeAddress(rom, kPattern, 2);
}

std::vector<FreeRun> sonic3kFreeSpace(std::span<const uint8_t> rom) {
  std::vector<FreeRun> runs;
  for (const int32_t end : {0x200000, 0x400000}) {
    if (int64_t(rom.size()) < end) continue;
    int32_t start = end;
    while (start > 0 && rom[size_t(start - 1)] == 0xFF) --start;
    // A stream placed here keeps a word of 0 after it, so that bytes of
    // 0xFF at its own end are never taken for free space.
    start = (start + 3) & ~1;
    if (start < end) runs.push_back({start, end});
  }
  return runs;
}

}  // namespace rom_level_detail

// ---- Which games and levels ---------------------------------------------------------

bool romLevelGame(uint32_t game) {
  return game == kGameSonic1Jap || game == kGameSonic1Usa || game == kGameSonic2 || game == kGameSonic3 ||
         game == kGameSonic3k;
}

int romLevelZoneCount(uint32_t game) {
  switch (game) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: return 6;
    case kGameSonic2: return kSonic2Zones;
    case kGameSonic3:
    case kGameSonic3k: return 24;  // the level load block table's 48 entries
    default: return 0;
  }
}

int romLevelActCount(uint32_t game, uint32_t zone) {
  if (!romLevelGame(game) || zone >= uint32_t(romLevelZoneCount(game))) return 0;
  return levelActCount(game, zone);  // 0 for a zone the game does not load as a level
}

bool buildRomLevel(std::span<const uint8_t> rom, uint32_t game, uint32_t zone, uint32_t act,
                   std::vector<uint8_t>& state, RomLevel& level, std::string& error) {
  level = RomLevel{};
  level.game = game;
  level.zone = zone;
  level.act = act;
  if (act >= uint32_t(romLevelActCount(game, zone))) {
    error = "zone " + std::to_string(zone) + " act " + std::to_string(act) + " is not a level of " +
            gameTypeName(game);
    return false;
  }
  state.assign(si::kSize, 0);
  // The emulator's header: a state of the layout the editor reads.
  static constexpr char kMagic[] = "GST\x40\xE0";
  std::memcpy(state.data(), kMagic, 5);
  state[si::kCurrentZone] = uint8_t(zone);
  state[si::kCurrentAct] = uint8_t(act);
  Builder b(rom, state, level);
  bool built = false;
  switch (game) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: built = rom_level_detail::buildSonic1(b, zone, act); break;
    case kGameSonic2: built = rom_level_detail::buildSonic2(b, zone, act); break;
    case kGameSonic3:
    case kGameSonic3k: built = rom_level_detail::buildSonic3k(b, zone, act); break;
    default: b.fail(std::string(gameTypeName(game)) + " levels do not open from the rom image alone"); break;
  }
  if (!built || b.failed()) {
    error = b.failed() ? b.problem() : "the level could not be built";
    return false;
  }
  std::sort(level.pointerSites.begin(), level.pointerSites.end());
  level.pointerSites.erase(std::unique(level.pointerSites.begin(), level.pointerSites.end()),
                           level.pointerSites.end());
  return true;
}

bool levelIsFromRom() { return fromRom; }
const RomLevel& openRomLevelRecord() { return openLevel; }

void forgetRomLevel() {
  fromRom = false;
  openLevel = RomLevel{};
}

uint8_t romLevelSlot() { return fromRom ? builtSlot : kNoSlot; }

void keepRomLevel(RomLevel level, uint8_t slot) {
  openLevel = std::move(level);
  fromRom = true;
  builtSlot = slot;
}

// ---- Saving --------------------------------------------------------------------------------

namespace {

// Points every table long that names `from` at `to`, keeping its top byte.
void repoint(const RomLevel& level, int32_t from, int32_t to) {
  for (const int32_t site : level.pointerSites) {
    if (!romHolds(site, 4)) continue;
    const uint32_t value = romRead32(site);
    if (int32_t(value & 0xFFFFFF) == from) romWrite32(site, (value & 0xFF000000u) | uint32_t(to));
  }
}

// Finds a new place for a grown stream of `length` bytes, or "" with the
// reason in `error`.
bool placeGrownStream(const RomLevel& level, const RomSource& s, int32_t length, int32_t& at, std::string& error) {
  if (!s.movable) {
    error = s.what + " grew past its place, and the game's code, not a table, points at it";
    return false;
  }
  switch (level.game) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: {
      at = (int32_t(romImage().size()) + 1) & ~1;
      if (!resizeRomImage(at + length)) {
        error = s.what + ": the rom image cannot grow to hold it";
        return false;
      }
      return true;
    }
    case kGameSonic3:
    case kGameSonic3k:
      for (const rom_level_detail::FreeRun& run : rom_level_detail::sonic3kFreeSpace(romImage()))
        if (run.end - run.start >= length + 2) {
          at = run.start;
          return true;
        }
      error = s.what + " grew to " + std::to_string(length) + " packed bytes (from " +
              std::to_string(s.packedLength) + "), more than the image's free space holds";
      return false;
    default:
      error = s.what + " grew to " + std::to_string(length) + " packed bytes (from " +
              std::to_string(s.packedLength) + "), past its place";
      return false;
  }
}

bool writeSource(RomLevel& level, RomSource& s, const std::vector<uint8_t>& merged, std::string& error) {
  const std::span<uint8_t> rom = romImage();
  if (s.kind == RomSourceKind::plain) {
    size_t k = 0;
    for (const RomSpan& span : s.spans) {
      if (!romHolds(span.rom, span.length)) {
        error = s.what + ": its place is outside the rom image";
        return false;
      }
      std::copy_n(merged.begin() + long(k), span.length, rom.begin() + span.rom);
      k += size_t(span.length);
    }
    s.bytes = merged;
    return true;
  }
  const std::vector<uint8_t> packed = packRomStream(s.kind, merged, s.enigmaBase);
  if (packed.empty()) {
    error = s.what + ": its bytes cannot be packed";
    return false;
  }
  int32_t at = s.romOffset;
  if (int32_t(packed.size()) > s.packedLength) {
    if (!placeGrownStream(level, s, int32_t(packed.size()), at, error)) return false;
    repoint(level, s.romOffset, at);
    // Another load of the same stream now reads it from its new place.
    for (RomSource& other : level.sources)
      if (&other != &s && other.kind == s.kind && other.romOffset == s.romOffset) {
        other.romOffset = at;
        other.packedLength = int32_t(packed.size());
      }
  }
  if (!romHolds(at, int64_t(packed.size()))) {
    error = s.what + ": its place is outside the rom image";
    return false;
  }
  std::copy(packed.begin(), packed.end(), romImage().begin() + at);
  if ((level.game == kGameSonic3 || level.game == kGameSonic3k) && at != s.romOffset) {
    romImage()[size_t(at) + packed.size()] = 0;
    if (romHolds(at + int64_t(packed.size()) + 1, 1)) romImage()[size_t(at) + packed.size() + 1] = 0;
  }
  s.romOffset = at;
  s.packedLength = int32_t(packed.size());
  s.bytes = merged;
  s.growths.clear();
  return true;
}

// Whether two sources read the same bytes of the ROM image: one stream that
// two cue lists load, one plain run copied twice.
bool samePlace(const RomSource& a, const RomSource& b) {
  if (a.kind != b.kind) return false;
  if (a.kind != RomSourceKind::plain) return a.romOffset == b.romOffset;
  return std::equal(a.spans.begin(), a.spans.end(), b.spans.begin(), b.spans.end(),
                    [](const RomSpan& x, const RomSpan& y) { return x.rom == y.rom && x.length == y.length; });
}

// What the source's place in the ROM image gives now (a packed stream
// unpacked, plain runs one after the other); empty when it does not unpack
// or lies outside the image.
std::vector<uint8_t> bytesAtPlace(const RomSource& s) {
  const std::span<const uint8_t> rom = romImage();
  std::vector<uint8_t> out;
  if (s.kind == RomSourceKind::plain) {
    for (const RomSpan& span : s.spans) {
      if (!romHolds(span.rom, span.length)) return {};
      out.insert(out.end(), rom.begin() + span.rom, rom.begin() + span.rom + span.length);
    }
    return out;
  }
  if (s.romOffset <= 0 || s.romOffset >= int32_t(rom.size())) return {};
  // One byte more than the stream gave, so that a longer one shows.
  out.resize(s.bytes.size() + 1);
  const RomStreamDecoded d = decodeRomStream(s.kind, rom.subspan(size_t(s.romOffset)), out, s.enigmaBase);
  if (d.damage) return {};
  out.resize(d.written);
  return out;
}

// Whether the ROM image still holds the source as the level was opened from
// it or as the last save wrote it (its own bytes, or those of a load of the
// same place). Another image loaded in its place, or bytes changed under it,
// would otherwise take the level's streams at places that are not theirs.
bool romStillHolds(const RomLevel& level, const RomSource& s) {
  const std::vector<uint8_t> now = bytesAtPlace(s);
  if (now.empty()) return false;
  return std::any_of(level.sources.begin(), level.sources.end(),
                     [&](const RomSource& o) { return samePlace(o, s) && o.bytes == now; });
}

}  // namespace

int writeBackRomLevel(std::string& error) {
  if (!fromRom) return 1;
  const std::span<const uint8_t> state = slotBytes(stateSlot);
  if (state.size() < size_t(si::kSize)) {
    error = "the level's memory is gone";
    return 0;
  }
  RomLevel& level = openLevel;
  // The last source to put a byte into memory is the one that shows there.
  std::vector<int32_t> shownBy(size_t(si::kSize), -1);
  for (size_t i = 0; i < level.sources.size(); ++i)
    forEachStateByte(level.sources[i], [&](size_t, int32_t at) {
      if (at >= 0 && at < si::kSize) shownBy[size_t(at)] = int32_t(i);
    });
  // Each source's bytes as the editors left them where it still shows.
  std::vector<std::vector<uint8_t>> mergedBytes(level.sources.size());
  for (size_t i = 0; i < level.sources.size(); ++i) {
    const RomSource& s = level.sources[i];
    if (!s.savedHere) continue;
    std::vector<uint8_t> merged = s.bytes;
    if (s.kind != RomSourceKind::plain) merged.resize(s.bytes.size() + size_t(std::max(romSourceGrownBy(s), 0)), 0);
    forEachStateByte(s, [&](size_t k, int32_t at) {
      if (shownBy[size_t(at)] == int32_t(i)) merged[k] = state[size_t(at)];
    });
    if (merged == s.bytes) continue;  // untouched: left as it lies, byte for byte
    if (!romStillHolds(level, s)) {
      const int32_t at = s.kind == RomSourceKind::plain && !s.spans.empty() ? s.spans[0].rom : s.romOffset;
      error = s.what + " at " + hex(at) +
              ": the rom image no longer holds what the level was opened from; open the level from this rom image again";
      return 0;
    }
    mergedBytes[i] = std::move(merged);
  }
  const std::span<uint8_t> now = romImage();
  const std::vector<uint8_t> before(now.begin(), now.end());
  const RomLevel recordBefore = level;
  for (size_t i = 0; i < level.sources.size(); ++i) {
    RomSource& s = level.sources[i];
    if (mergedBytes[i].empty()) continue;
    if (!writeSource(level, s, mergedBytes[i], error)) {
      if (resizeRomImage(int32_t(before.size()))) std::copy(before.begin(), before.end(), romImage().begin());
      level = recordBefore;
      return 0;
    }
  }
  return 1;
}

std::vector<int32_t> growableRomSourceEnds() {
  std::vector<int32_t> ends;
  if (!fromRom) return ends;
  for (const RomSource& s : openLevel.sources)
    if (growable(s)) ends.push_back(sourceEnd(s));
  return ends;
}

bool growRomSource(int32_t stateEnd, int32_t newEnd) {
  if (!fromRom || newEnd < stateEnd || newEnd > si::kSize) return false;
  for (RomSource& s : openLevel.sources)
    if (growable(s) && sourceEnd(s) == stateEnd) {
      s.growths.push_back({openEditStepId(), newEnd - stateEnd});
      return true;
    }
  return false;
}

void resetRomLevel() {
  forgetRomLevel();
  builtSlot = kNoSlot;
}
