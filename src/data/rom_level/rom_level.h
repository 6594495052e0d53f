#pragma once
// A level opened from the ROM image alone. The state image is filled as the
// game fills its memory when the level starts: the art in video RAM (the
// pattern load cues and frame 0 of the animated art included), the blocks,
// the chunks, the layout, the colours and the zone and act. Every source the
// build read is recorded (its kind, where it lies in the ROM image, how long
// it is packed and where its bytes landed), so that saving can carry the
// bytes the editors left there back into the image.
//
// Building knows nothing of the level set-up: opening such a level
// (data/setup/open_rom_level.h) builds the image, sets it up as a save
// state's and then notes the record here.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/level/code_search.h"
#include "data/slots/state_image.h"

enum class RomSourceKind : uint8_t { nemesis, enigma, kosinski, kosinskiModuled, plain };
const char* romSourceKindName(RomSourceKind kind);

// A run of plain bytes: `length` ROM bytes from `rom` copied to the state
// image at `state`.
struct RomSpan {
  int32_t rom = 0, state = 0, length = 0;
};

struct RomGrowth {
  uint64_t step = 0;  // the edit step that made it; 0: none was open
  int32_t bytes = 0;
};

struct RomSource {
  RomSourceKind kind = RomSourceKind::plain;
  std::string what;             // what the game loads it as, for messages
  int32_t romOffset = 0;        // packed: where the stream starts
  int32_t packedLength = 0;     // packed: the bytes the stream took
  int32_t stateOffset = 0;      // packed: where its first unpacked byte landed
  uint16_t enigmaBase = 0;
  std::vector<RomSpan> spans;   // plain: each run, in order
  // The bytes the source put into the state image (a packed stream's
  // unpacked bytes; a plain source's runs one after the other).
  std::vector<uint8_t> bytes;
  // False for sources that another writer carries back (the "sonic 2"
  // level data, which the level store repacks).
  bool savedHere = true;
  // False for a stream whose pointer lives in the game's code rather than
  // in a table: it is written back only where it fits.
  bool movable = true;
  // Bytes of the state image right after a packed stream's own that it has
  // taken since it was read or last saved (new art put behind it), each
  // growth with the edit step that made it: it counts while that step
  // stands (romSourceGrownBy), and is saved with the stream.
  std::vector<RomGrowth> growths;
};

// The bytes a packed stream has taken behind its own that count now: the
// growths whose edit steps stand (an undone step's are given back).
int32_t romSourceGrownBy(const RomSource& s);

// How the image was recognised: as one of the images the editor knows, by
// its size and header checksum, or by the game's own code pointing at the
// tables.
enum class RomRecognition : uint8_t { knownImage, foundThroughCode };

struct RomLevel {
  uint32_t game = 0, zone = 0, act = 0;
  RomRecognition recognition = RomRecognition::knownImage;
  std::vector<RomSource> sources;  // in the order the game loads them
  // ROM offsets of every long in the game's tables that may point at a
  // packed stream (the low 24 bits; the top byte is an id of the game's).
  std::vector<int32_t> pointerSites;
};

// The zones a game has, and how many acts a zone has, for the level dialog
// and kaveltool; the zone names come from the level tables.
bool romLevelGame(uint32_t game);
int romLevelZoneCount(uint32_t game);
int romLevelActCount(uint32_t game, uint32_t zone);

// Builds the state image of (zone, act) from `rom`. False with `error`
// saying what was not found or which data is damaged; `state` and `level`
// are then unspecified.
bool buildRomLevel(std::span<const uint8_t> rom, uint32_t game, uint32_t zone, uint32_t act,
                   std::vector<uint8_t>& state, RomLevel& level, std::string& error);

// Whether the open level was opened from the ROM image alone, and its record.
bool levelIsFromRom();
const RomLevel& openRomLevelRecord();
// A level set up from a save state is not one from the ROM image.
void forgetRomLevel();
// Notes that the level just set up was built from the ROM image, its state
// image in `slot`.
void keepRomLevel(RomLevel level, uint8_t slot);
// The slot the open ROM level's state image lives in; kNoSlot when the open
// level is not from the ROM image.
uint8_t romLevelSlot();

// Carries the open ROM level's sources back into the ROM image in romSlot:
// every packed stream whose bytes the editors changed, where it still shows
// in the state image, is packed again and written in its place, or, when
// it has grown, moved ("sonic 1": to the end of the image; "sonic 3" and
// "sonic 3k": into the free space the image keeps) with every table pointer to it changed;
// every changed plain run is written back. A source to be written whose
// place in the image no longer holds what the level was opened from (another
// image loaded in its place) refuses the save. 1 when done, 0 with the image
// as it was and `error` saying why.
int writeBackRomLevel(std::string& error);

void resetRomLevel();

// Where the packed streams that saving writes back from the open ROM
// level's memory end (state image offsets, each stream's bytes and what it
// has taken since): a stream may take the bytes right behind it.
std::vector<int32_t> growableRomSourceEnds();
// The stream that ends at `stateEnd` takes the bytes up to `newEnd` too, so
// that saving packs them with it, as part of the open edit step (undoing the
// step gives them back). False when no such stream ends there.
bool growRomSource(int32_t stateEnd, int32_t newEnd);

// ---- Shared by the games' builders -------------------------------------------

namespace rom_level_detail {

// One build: bounds-checked reads of the image, the state image being
// filled, the sources noted, the first problem kept.
class Builder {
 public:
  Builder(std::span<const uint8_t> rom, std::vector<uint8_t>& state, RomLevel& level);

  bool failed() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }
  void fail(std::string why);

  bool holds(int64_t at, int64_t length) const;
  // Reads that note "WHAT at 0x...: outside the rom image" when they fall
  // outside it, and give 0 then.
  uint32_t byte(int64_t at, const char* what);
  uint32_t word(int64_t at, const char* what);
  uint32_t longword(int64_t at, const char* what);

  // Unpacks the stream at `romOffset` to state offset `stateOffset`, with
  // room for at most `room` bytes, and notes it. The unpacked length, or -1
  // when it is damaged (noted).
  int32_t unpack(RomSourceKind kind, int32_t romOffset, int32_t stateOffset, int32_t room, const std::string& what,
                 uint16_t enigmaBase = 0, bool movable = true);
  // Copies plain runs and notes them as one source.
  void copyPlain(std::vector<RomSpan> spans, const std::string& what);
  // A pattern load cue list: each entry's Nemesis art to its video RAM address.
  void loadCues(int32_t table, uint32_t id, const char* game);
  // A palette entry: its colour words to its RAM address, moved `lower`
  // bytes lower (the underwater copy).
  void loadPalette(int32_t table, uint32_t id, int32_t lower = 0);
  // Every long of every list of a cue table, as pointer sites.
  void noteCueTablePointers(int32_t table);
  void notePointerSite(int32_t at) { level_.pointerSites.push_back(at); }

  std::span<const uint8_t> rom() const { return rom_; }
  std::vector<uint8_t>& state() { return state_; }
  RomLevel& level() { return level_; }

 private:
  void failOutside(int64_t at, const char* what);
  std::span<const uint8_t> rom_;
  std::vector<uint8_t>& state_;
  RomLevel& level_;
  std::string problem_;
};

// "0x1D5A2"
std::string hexText(int64_t value);

// State image offsets of RAM address 0xFFxxxx and of a video RAM byte address.
constexpr int32_t ramOffset(uint32_t ram) { return state_image::kWorkRam + int32_t(ram & 0xFFFF); }
constexpr int32_t vramOffset(uint32_t byteAddress) {
  return state_image::kVideoRam + int32_t(byteAddress & 0xFFFF);
}

// The builders find tables through the game's code (data/level/code_search.h).
using ::findCode;
using ::findCodeAddress;

// The tables the "sonic 1" and "sonic 2" code loads: the pattern load cue
// table (data/level/code_search.h) and the palette table (lea (table).l,a1;
// lsl.w #3,d0; adda.w d0,a1).
using ::cueTableThroughCode;
int64_t paletteTableThroughCode(std::span<const uint8_t> rom);
// "sonic 1": the level header table (data/level/code_search.h).
using ::levelHeaderTableThroughCode;

bool buildSonic1(Builder& b, uint32_t zone, uint32_t act);
bool buildSonic2(Builder& b, uint32_t zone, uint32_t act);
bool buildSonic3k(Builder& b, uint32_t zone, uint32_t act);

// The free space of a "sonic 3" or "sonic 3k" image where grown streams can
// go: runs of 0xFF that end each half (the Sonic 3 image is one half).
struct FreeRun {
  int32_t start = 0, end = 0;
};
std::vector<FreeRun> sonic3kFreeSpace(std::span<const uint8_t> rom);

}  // namespace rom_level_detail
