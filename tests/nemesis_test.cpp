#include <gtest/gtest.h>

#include <vector>

#include "codecs/nemesis.h"
#include "fixtures/codec_data.h"
#include "fixtures/game_files.h"
#include "fixtures/rng.h"
#include "support/stream_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

NemesisResult decode(const Bytes& in, Bytes& out, std::size_t room = 0x40000) {
  out.assign(room, 0xCC);
  NemesisResult r = nemesisDecodeBytes(in, out);
  out.resize(r.written);
  return r;
}

// The length of the table's code of all ones that covers the escape's
// prefix 111111 (3 to 5 bits), or 0 when every code lies below it.
int topCodeLength(const Bytes& stream) {
  int found = 0;
  std::size_t at = 2;
  for (uint8_t b = stream.at(at++); b != 0xFF;) {
    for (b = stream.at(at++); !(b & 0x80); b = stream.at(at++)) {
      const int length = b & 0x0F;
      const uint8_t code = stream.at(at++);
      if (length >= 3 && length <= 5 && code == (1 << length) - 1) found = length;
    }
  }
  return found;
}

// How many 8-bit codes the table lists after its top code (see
// topCodeLength) that start with the top code's ones: codes that take
// prefixes from under it.
int codesUnderTop(const Bytes& stream) {
  int topLength = 0, under = 0;
  std::size_t at = 2;
  for (uint8_t b = stream.at(at++); b != 0xFF;) {
    for (b = stream.at(at++); !(b & 0x80); b = stream.at(at++)) {
      const int length = b & 0x0F;
      const uint8_t code = stream.at(at++);
      if (!topLength && length >= 3 && length <= 5 && code == (1 << length) - 1) topLength = length;
      else if (topLength && length == 8 && code >> (8 - topLength) == (1 << topLength) - 1) ++under;
    }
  }
  return under;
}

Bytes rows(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words)
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(w >> s));
  return out;
}

}  // namespace

TEST(NemesisDecode, HandWorkedStreams) {
  const struct {
    const char* what;
    Bytes stream;
    Bytes expected;
  } kCases[] = {
      // Value 0 runs of 8 as code 0, value 1 runs of 8 as code 10: four
      // rows of each.
      {"plain", joined(hexBytes("00 01 80 71 00 81 72 02 FF"), bitBytes("0 0 0 0 10 10 10 10")),
       rows({0, 0, 0, 0, 0x11111111, 0x11111111, 0x11111111, 0x11111111})},
      // XOR mode: one row of 1s, then seven rows that change nothing.
      {"xor", joined(hexBytes("80 01 80 71 00 81 72 02 FF"), bitBytes("10 0 0 0 0 0 0 0")),
       rows({0x11111111, 0x11111111, 0x11111111, 0x11111111, 0x11111111, 0x11111111, 0x11111111, 0x11111111})},
      // The escape (count 3, value A), then runs of 8 threes that carry on
      // across rows; the last run ends 3 pixels past the tile and they are
      // dropped.
      {"escape", joined(hexBytes("00 01 83 71 00 FF"), bitBytes("111111 010 1010  0 0 0 0 0 0 0 0")),
       rows({0xAAA33333, 0x33333333, 0x33333333, 0x33333333, 0x33333333, 0x33333333, 0x33333333, 0x33333333})},
      // A later code overwrites the prefixes of an earlier one: 1 for
      // value 2 runs of 1, then 11 for value 4 runs of 2 leaves 1 only
      // before a 0. 00 is value 5 runs of 8.
      {"overwrite", joined(hexBytes("00 01 82 01 01 84 12 03 85 72 00 FF"), bitBytes("1 00 11 00 00 00 00 00 00 00")),
       rows({0x25555555, 0x54455555, 0x55555555, 0x55555555, 0x55555555, 0x55555555, 0x55555555, 0x55555555})},
  };
  for (const auto& c : kCases) {
    Bytes out;
    const NemesisResult r = decode(c.stream, out);
    EXPECT_FALSE(r.damaged()) << c.what << ": " << nemesisDamageText(r.damage);
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(r.consumed, c.stream.size()) << c.what;
  }
}

TEST(NemesisDecode, DamagedStreamsAreRefusedWithinTheBound) {
  const struct {
    const char* what;
    Bytes stream;
    NemesisDamage damage;
    std::size_t room = 32;
  } kCases[] = {
      {"no header", hexBytes("00"), NemesisDamage::truncated},
      {"no tiles", hexBytes("00 00 80 71 00 FF 00"), NemesisDamage::badHeader},
      {"more tiles than the games count", hexBytes("20 00 80 71 00 FF 00"), NemesisDamage::badHeader, 0x100000},
      {"tiles beyond the bound", hexBytes("00 02 80 71 00 FF 00 00"), NemesisDamage::outputOverflow},
      {"table without its end", hexBytes("00 01 80 71 00"), NemesisDamage::truncated},
      {"table cut inside an entry", hexBytes("00 01 80 71"), NemesisDamage::truncated},
      {"code of no bits", hexBytes("00 01 80 70 00 FF 00"), NemesisDamage::badCodeTable},
      {"code of 9 bits", hexBytes("00 01 80 79 00 FF 00 00"), NemesisDamage::badCodeTable},
      {"code wider than its length", hexBytes("00 01 80 71 02 FF 00"), NemesisDamage::badCodeTable},
      {"code not in the table", joined(hexBytes("00 01 80 71 00 FF"), bitBytes("0000 10")), NemesisDamage::badCode},
      {"codes cut short", hexBytes("00 01 80 71 00 FF"), NemesisDamage::truncated},
      {"escape cut short", joined(hexBytes("00 01 FF"), bitBytes("111111 111 0101  111111 1")), NemesisDamage::truncated},
  };
  for (const auto& c : kCases) {
    Bytes out(c.room + 8, 0xCC);
    const NemesisResult r = nemesisDecodeBytes(c.stream, std::span(out).first(c.room));
    EXPECT_EQ(r.damage, c.damage) << c.what << ": " << nemesisDamageText(r.damage);
    EXPECT_LE(r.consumed, c.stream.size()) << c.what;
    EXPECT_LE(r.written, c.room) << c.what;
    for (std::size_t i = c.room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << c.what;
  }
}

TEST(NemesisEncode, RoundTripsEveryKindOfArt) {
  const struct {
    const char* what;
    Bytes art;
  } kCases[] = {
      {"runs and noise", fixtures::runAndNoiseArt(300, 1)},
      {"rows repeating", fixtures::xorFriendlyArt(300, 2)},
      {"level art", fixtures::tileLikeData(0x4000, 3)},
      {"one blank tile", Bytes(32, 0)},
      {"the most tiles, runs of over 2^16 pixels around specks", [] {
         Bytes a(kNemesisMaxTiles * 32, 0x11);
         a[a.size() / 3] = 0x1F;
         a[a.size() / 3 * 2] = 0xE1;
         return a;
       }()},
      {"every value and run", [] {
         Bytes a;
         for (int v = 0; v < 256; ++v) a.insert(a.end(), 1 + v % 7, uint8_t(v));
         a.resize((a.size() + 31) / 32 * 32, 0x5A);
         return a;
       }()},
  };
  for (const auto& c : kCases) {
    const Bytes packed = nemesisEncodeBytes(c.art);
    ASSERT_FALSE(packed.empty()) << c.what;
    Bytes out;
    const NemesisResult r = decode(packed, out);
    ASSERT_FALSE(r.damaged()) << c.what << ": " << nemesisDamageText(r.damage);
    EXPECT_EQ(out, c.art) << c.what;
    EXPECT_EQ(r.consumed, packed.size()) << c.what;
  }
  // Rows that repeat the row above pack in XOR mode.
  EXPECT_EQ(nemesisEncodeBytes(fixtures::xorFriendlyArt(64, 4))[0] & 0x80, 0x80);
  // Level art takes the whole code space, one code over the escape's
  // prefix, and codes for more symbols from under that one.
  const Bytes levelArt = nemesisEncodeBytes(fixtures::tileLikeData(0x4000, 3));
  EXPECT_NE(topCodeLength(levelArt), 0);
  EXPECT_GT(codesUnderTop(levelArt), 0);
}

TEST(NemesisEncode, RoundTripsSmallArtOfManySeeds) {
  // Small art gives few symbols, where the code over the escape's prefix
  // and the symbols it bars after it meet most often.
  for (uint32_t seed = 0; seed < 60; ++seed) {
    for (const Bytes& art : {fixtures::runAndNoiseArt(1 + seed % 9, seed), fixtures::xorFriendlyArt(1 + seed % 5, seed),
                             fixtures::tileLikeData(32 * (1 + seed % 12), seed)}) {
      const Bytes packed = nemesisEncodeBytes(art);
      Bytes out;
      const NemesisResult r = decode(packed, out);
      ASSERT_FALSE(r.damaged()) << seed << ": " << nemesisDamageText(r.damage);
      ASSERT_EQ(out, art) << seed;
      ASSERT_EQ(r.consumed, packed.size()) << seed;
    }
  }
}

TEST(NemesisEncode, StreamsUnpackAlikeWhateverDataFollowsThem) {
  // The unpacker reads a code's prefix with the bits after it, and past the
  // stream those are the next data's (in the games, whatever follows the
  // stream in the image): no stream may end where they could turn its last
  // code into the escape or another code. Few colours at random make many
  // symbols and streams that end on any of them.
  std::vector<Bytes> arts;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    fixtures::Rng rng(seed);
    Bytes art(32 * (1 + seed % 40));
    const int colours = 2 + int(seed % 7);
    for (uint8_t& b : art) b = uint8_t(rng.below(colours) << 4 | rng.below(colours));
    arts.push_back(art);
  }
  // Three tiles whose best stream would end on the top code but for a
  // symbol past the last pixel, which the unpacker never reads.
  arts.push_back(hexBytes(
      "ef 48 b5 30 ef 48 b5 30 ef 48 b5 30 ef 28 b5 30 ef 48 b5 30 ef 48 b5 30 ef 48 b5 30 e0 48 b5 30 "
      "e0 48 b5 30 e0 48 b5 30 60 48 b5 30 60 48 b5 29 33 b5 60 60 30 48 48 45 33 60 48 45 33 60 48 30 "
      "b5 48 ef b5 ef 48 30 ef 48 b5 30 80 7a 4e 00 90 61 00 00 ef 48 b5 30 ef 48 b5 30 e0 48 b5 30 e0"));
  for (std::size_t seed = 0; seed < arts.size(); ++seed) {
    const Bytes& art = arts[seed];
    const Bytes packed = nemesisEncodeBytes(art);
    ASSERT_FALSE(packed.empty()) << seed;
    for (const uint8_t after : {0xFF, 0xFC, 0x55, 0x00}) {
      Bytes followed = packed;
      followed.insert(followed.end(), 4, after);
      Bytes out;
      const NemesisResult r = decode(followed, out);
      ASSERT_FALSE(r.damaged()) << seed << " " << int(after);
      ASSERT_EQ(out, art) << seed << " " << int(after);
      // The stream ends where its last symbol does: nothing after it is left unread.
      ASSERT_EQ(r.consumed, packed.size()) << seed << " " << int(after);
    }
  }
}

TEST(NemesisEncode, RefusesWhatIsNotWholeTiles) {
  EXPECT_TRUE(nemesisEncodeBytes({}).empty());
  EXPECT_TRUE(nemesisEncodeBytes(Bytes(33, 0)).empty());
  EXPECT_TRUE(nemesisEncodeBytes(Bytes((kNemesisMaxTiles + 1) * 32, 0)).empty());
  EXPECT_FALSE(nemesisEncodeBytes(Bytes(kNemesisMaxTiles * 32, 0)).empty());
}
