#include <gtest/gtest.h>

#include <vector>

#include "codecs/enigma.h"
#include "fixtures/codec_data.h"
#include "fixtures/game_files.h"
#include "support/stream_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

EnigmaResult decode(const Bytes& in, Bytes& out, uint16_t base, std::size_t room = 0x20000) {
  out.assign(room, 0xCC);
  EnigmaResult r = enigmaDecodeBytes(in, out, base);
  out.resize(r.written);
  return r;
}

Bytes words(std::initializer_list<uint16_t> list) {
  Bytes out;
  for (uint16_t w : list) {
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
  }
  return out;
}

}  // namespace

TEST(EnigmaDecode, HandWorkedStreams) {
  const struct {
    const char* what;
    Bytes stream;
    uint16_t base;
    Bytes expected;
  } kCases[] = {
      // 4-bit values, no flags, incrementing word 0x10, common word 0.
      // Incrementing x3, common x2, 5 repeated x2, 7 counting up x3, 9
      // counting down x2, the list 1 2, the incrementing word again, end.
      {"every run", joined(hexBytes("04 00 00 10 00 00"),
                           bitBytes("00 0010  01 0001  100 0001 0101  101 0010 0111  110 0001 1001"
                                    "  111 0001 0001 0010  00 0000  111 1111")),
       0, words({0x10, 0x11, 0x12, 0, 0, 5, 5, 7, 8, 9, 9, 8, 1, 2, 0x13})},
      // Flags for priority, the high palette bit and horizontal flip; base
      // 0x2001 (palette 1, tile 1) goes into both header words and every
      // inline value: 0x2001 | 0x8000, + 0x4000, | 0x0800, + 2.
      {"flags and base", joined(hexBytes("03 19 00 00 FF FF"), bitBytes("01 0000  00 0000  111 0000 1 1 1 010  111 1111")),
       0x2001, words({0x2000, 0x2001, 0xE803})},
      // The palette bits are added, not ORed: on a base of palette 3 they
      // carry into the priority bit.
      {"palette carry", joined(hexBytes("01 0C 00 00 00 00"), bitBytes("111 0001 1 0 1  1 1 0  111 1111")),
       0x6000, words({0xA001, 0xC000})},
  };
  for (const auto& c : kCases) {
    Bytes out;
    const EnigmaResult r = decode(c.stream, out, c.base);
    EXPECT_FALSE(r.damaged()) << c.what << ": " << enigmaDamageText(r.damage);
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(r.consumed, c.stream.size()) << c.what;
  }
}

TEST(EnigmaDecode, DamagedStreamsAreRefusedWithinTheBound) {
  const struct {
    const char* what;
    Bytes stream;
    EnigmaDamage damage;
    std::size_t room = 8;
  } kCases[] = {
      {"header cut short", hexBytes("04 00 00 10 00"), EnigmaDamage::truncated},
      {"no end code", joined(hexBytes("04 00 00 10 00 00"), bitBytes("00 0001")), EnigmaDamage::truncated},
      {"inline value cut short", joined(hexBytes("0B 00 00 10 00 00"), bitBytes("100 0000 0000")), EnigmaDamage::truncated},
      {"values of no bits", hexBytes("00 00 00 00 00 00 FE"), EnigmaDamage::badHeader},
      {"values wider than a word", hexBytes("0C 1F 00 00 00 00 FE"), EnigmaDamage::badHeader},
      {"run past the bound", joined(hexBytes("04 00 00 10 00 00"), bitBytes("01 1111 111 1111")), EnigmaDamage::outputOverflow},
      {"list past the bound", joined(hexBytes("04 00 00 10 00 00"), bitBytes("111 0100 0001 0001 0001 0001 0001 111 1111")),
       EnigmaDamage::outputOverflow},
  };
  for (const auto& c : kCases) {
    Bytes out(c.room + 8, 0xCC);
    const EnigmaResult r = enigmaDecodeBytes(c.stream, std::span(out).first(c.room), 0);
    EXPECT_EQ(r.damage, c.damage) << c.what << ": " << enigmaDamageText(r.damage);
    EXPECT_LE(r.consumed, c.stream.size()) << c.what;
    EXPECT_LE(r.written, c.room) << c.what;
    for (std::size_t i = c.room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << c.what;
  }
}

TEST(EnigmaEncode, RoundTripsBlockMapsWithAnyBase) {
  const fixtures::LevelArt art = fixtures::makeLevelArt(2, 8, 7);
  Bytes levelBlocks;
  for (uint16_t w : art.blocks) {
    levelBlocks.push_back(uint8_t(w >> 8));
    levelBlocks.push_back(uint8_t(w));
  }
  const struct {
    const char* what;
    Bytes map;
    uint16_t base;
  } kCases[] = {
      {"incrementing runs and flags", fixtures::blockMappings(600, 1), 0},
      {"with a base", fixtures::blockMappings(600, 2), 0x2345},
      {"level blocks", levelBlocks, 0},
      {"empty", {}, 0},
      // Words a counting run reaches need no inline form of their own, so
      // the packer may take inline values too narrow for them.
      {"counting runs past a power of two", [] {
         Bytes b;
         for (int r = 0; r < 20; ++r) {
           for (int i = 0; i < 12; ++i) b.insert(b.end(), {0, uint8_t(0x20 + (r * 7 + i * 13) % 0x60)});
           for (int v = 0xF8; v < 0x108; ++v) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
         }
         return b;
       }(), 0},
      // One word that alone is wide, as the common word, and the same with
      // counting runs down through it.
      {"one wide word", [] {
         Bytes b;
         for (int r = 0; r < 60; ++r) {
           for (int i = 0; i < 7; ++i) b.insert(b.end(), {0, uint8_t(0x10 + (r * 7 + i * 13) % 0x30)});
           b.insert(b.end(), {0x07, 0xFF});
         }
         for (int v = 0x104; v > 0xF0; --v) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
         return b;
       }(), 0x1000},
      // The word the incrementing copies start from, first in a run of
      // itself: the run takes it, and the copies start at its later place
      // (twice over, and with a base under the words).
      {"incrementing word first in a run", [] {
         Bytes b;
         for (int r = 0; r < 2; ++r) {
           for (int i = 0; i < 9; ++i) b.insert(b.end(), {0x01, uint8_t(0x10 + r)});
           for (int i = 0; i < 6; ++i) b.insert(b.end(), {0x01, uint8_t(0x40 + i * 5)});
         }
         for (int v = 0x110; v < 0x130; ++v) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
         return b;
       }(), 0x0100},
      // Runs of each of four incrementing words in turn, then their copies:
      // the parse falls as far behind the walk as it may.
      {"runs of four incrementing words", [] {
         Bytes b;
         for (int r = 0; r < 4; ++r) {
           for (int i = 0; i < 6; ++i) b.insert(b.end(), {0x00, uint8_t(0x20 + r)});
           b.insert(b.end(), {0x00, uint8_t(0x70 + r * 3)});
         }
         for (int v = 0x20; v < 0x50; ++v) b.insert(b.end(), {0x00, uint8_t(v)});
         return b;
       }(), 0},
      {"every word once", [] {
         Bytes b;
         for (uint32_t w = 0; w < 0x10000; w += 0x101) b.insert(b.end(), {uint8_t(w >> 8), uint8_t(w)});
         return b;
       }(), 0x8001},
  };
  for (const auto& c : kCases) {
    const Bytes packed = enigmaEncodeBytes(c.map, c.base);
    Bytes out;
    const EnigmaResult r = decode(packed, out, c.base);
    ASSERT_FALSE(r.damaged()) << c.what << ": " << enigmaDamageText(r.damage);
    EXPECT_EQ(out, c.map) << c.what;
    EXPECT_EQ(r.consumed, packed.size()) << c.what;
  }
  EXPECT_TRUE(enigmaEncodeBytes(Bytes(3, 0), 0).empty());
}
