// The objects' pictures from fuzzed ROM bytes: every id's code followed
// from a pointer table at a fuzzed offset, in the field layout of a fuzzed
// game, and the frames it names read from its mappings; then the pictures
// of a level opened over the same bytes drawn at a fuzzed scroll position.
// Nothing may be read outside the image.
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/slots/slots.h"
#include "data/slots/state_image.h"
#include "fuzz_support.h"
#include "gfx/frame_buffer.h"
#include "render/map_view.h"
#include "render/object_sprite_draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  constexpr uint32_t kGames[] = {kGameSonic1Usa, kGameSonic2, kGameSonic3k};
  const uint32_t game = kGames[in.u8() % 3];
  const uint32_t zone = in.u8();
  const uint32_t table = in.u24();
  const int32_t scrollX = int32_t(in.u16() % 0x800) - 0x400, scrollY = int32_t(in.u16() % 0x800) - 0x400;
  const fuzz::Bytes rom = in.rest();

  ObjectCodeLayout layout;
  if (!objectCodeLayoutFor(game, zone, layout)) return 0;
  layout.table = table;
  std::vector<SpritePiece> pieces;
  for (int id = layout.firstId; id < 256; ++id) {
    const ObjectArt art = findObjectArt(rom, layout, id);
    if (!art.found) continue;
    for (int frame : {int(art.frame), 1, 0x7FFF}) readMappingFrame(rom, art.mappings, frame, layout.format, pieces);
    std::vector<uint32_t> tiles;
    if (art.dplcTable != 0)
      for (int frame : {int(art.frame), 1, 0x7FFF}) readDplcTiles(rom, art.dplcArt, art.dplcTable, frame, tiles);
  }

  // The level's cache over the same bytes, drawn: objects of every id, a
  // ring, at the fuzzed place.
  resetFileSlots();
  createFileSlots();
  createFrameBuffer();
  romSlot = fuzz::slotWith(rom);
  // Video RAM of every tile number the pieces can name.
  static const fuzz::Bytes state = [] {
    fuzz::Bytes s(state_image::kSize);
    for (size_t i = 0; i < s.size(); ++i) s[i] = uint8_t(i * 7);
    return s;
  }();
  artSlot = fuzz::slotWith(state);
  GameType = game;
  currentZone = zone;
  findLevelObjectArt();
  objectCount = 256;
  ringCount = 1;
  for (int i = 0; i < 257; ++i) levelObjects[i] = {0x100 + (i % 16) * 24, (0x100 + (i / 16) * 24) | (i % 4) << 13, i, i, 0, 0};
  ScrollPosition = {scrollX + 0x100, scrollY + 0x100};
  DrawObjectSprites(0);
  DrawObjectSprites(1);
  resetObjectArt();
  resetLevelObjects();
  resetFileSlots();
  return 0;
}
