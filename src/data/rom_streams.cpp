#include "data/rom_streams.h"

#include "data/kosinski.h"

RomStreamDecoded decodeRomStream(RomSourceKind kind, std::span<const uint8_t> in, std::span<uint8_t> out,
                                 uint16_t) {
  switch (kind) {
    case RomSourceKind::kosinski: {
      const KosinskiResult r = kosinskiDecodeBytes(in, out);
      return {r.written, r.consumed, r.damaged() ? kosinskiDamageText(r.damage) : nullptr};
    }
    case RomSourceKind::nemesis:
    case RomSourceKind::enigma:
    case RomSourceKind::kosinskiModuled: return {0, 0, "the editor does not read this format yet"};
    case RomSourceKind::plain: break;
  }
  return {0, 0, "not a packed stream"};
}

std::vector<uint8_t> packRomStream(RomSourceKind kind, std::span<const uint8_t> bytes, uint16_t) {
  if (kind == RomSourceKind::kosinski) return kosinskiEncodeBytes(bytes);
  return {};
}
