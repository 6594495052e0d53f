#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/kosinski.h"
#include "data/slots/rom_kosinski.h"
#include "data/slots/slots.h"
#include "fixtures/codec_data.h"
#include "fixtures/game_files.h"
#include "support/kosinski_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size(); i += 3) out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

KosinskiResult decode(const Bytes& in, Bytes& out, size_t room = 0x20000) {
  out.assign(room, 0xCC);
  KosinskiResult r = kosinskiDecodeBytes(in, out);
  out.resize(r.written);
  return r;
}

Bytes pack(const Bytes& in) { return kosinskiEncodeBytes(in); }

}  // namespace

TEST(KosinskiDecode, SmallStreamsDecodeWithTheirConsumedLength) {
  const struct { const char* stream; Bytes expected; size_t consumed; } kCases[] = {
      {"02 00 00 F0 00", {}, 5},
      {"05 00 41 00 F0 00", {0x41}, 6},
      {"59 00 41 FF 00 F0 00", Bytes(6, 0x41), 7},
  };
  for (const auto& c : kCases) {
    Bytes out;
    KosinskiResult r = decode(hex(c.stream), out);
    EXPECT_FALSE(r.damaged()) << c.stream;
    EXPECT_EQ(out, c.expected) << c.stream;
    EXPECT_EQ(r.consumed, c.consumed) << c.stream;
  }
}

TEST(KosinskiDecode, FullCopyCountsIncludingTheExtraCountByte) {
  // Literal, full copy N = 255 (256 bytes at distance -1), full copy N = 1
  // (nothing, decoding goes on), literal, end.
  // Bits: 1 | 0 1 | 0 1 | 1 | 0 1 = 1,0,1,0,1,1,0,1 -> 0xB5
  Bytes s = hex("B5 00 41 FF F8 FF FF F8 01 42 00 F0 00");
  Bytes out;
  KosinskiResult r = decode(s, out);
  ASSERT_FALSE(r.damaged());
  ASSERT_EQ(out.size(), 258u);
  EXPECT_EQ(out[256], 0x41);
  EXPECT_EQ(out[257], 0x42);
  EXPECT_EQ(r.consumed, s.size());
}

TEST(KosinskiDecode, EndOnTheLastDescriptorBitCountsTheNextDescriptor) {
  // Fourteen literals then the end command's 0, 1 on bits 14 and 15.
  Bytes s = {0xFF, 0xBF};
  for (int i = 0; i < 14; ++i) s.push_back(uint8_t('a' + i));
  s.insert(s.end(), {0x00, 0x00});  // the descriptor read at once after bit 15
  s.insert(s.end(), {0x00, 0xF0, 0x00});
  Bytes out;
  KosinskiResult r = decode(s, out);
  ASSERT_FALSE(r.damaged());
  EXPECT_EQ(out.size(), 14u);
  EXPECT_EQ(r.consumed, s.size());
}

TEST(KosinskiDecode, DamagedStreamsAreReportedWithWhatWasDecoded) {
  const struct { const char* stream; KosinskiDamage damage; size_t written; } kCases[] = {
      {"05 00 41", KosinskiDamage::truncated, 1},  // no end command
      {"05", KosinskiDamage::truncated, 0},
      {"", KosinskiDamage::truncated, 0},
      {"02 00 FF F8 05", KosinskiDamage::distanceBeforeStart, 0},  // copy from before the start
      {"09 00 41 FE 00 F0 00", KosinskiDamage::distanceBeforeStart, 1},  // short copy at -2
  };
  for (const auto& c : kCases) {
    Bytes out;
    KosinskiResult r = decode(hex(c.stream), out);
    EXPECT_EQ(r.damage, c.damage) << c.stream;
    EXPECT_EQ(r.written, c.written) << c.stream;
    EXPECT_NE(std::string(kosinskiDamageText(r.damage)), "");
  }
  // More output than the destination holds.
  Bytes out;
  KosinskiResult r = decode(hex("59 00 41 FF 00 F0 00"), out, 4);
  EXPECT_EQ(r.damage, KosinskiDamage::outputOverflow);
  EXPECT_EQ(r.written, 1u);
}

TEST(KosinskiDecode, ProgramFormReadsTheRomSlotAtAnOffset) {
  resetFileSlots();
  createFileSlots();
  Bytes rom = {0xAA, 0xBB};
  Bytes s = hex("59 00 41 FF 00 F0 00");
  rom.insert(rom.end(), s.begin(), s.end());
  fillSlot(allocateSlot(), rom);
  Bytes out(64);
  KosinskiResult r = kosinskiDecode(2, out);
  EXPECT_EQ(r.written, 6u);
  EXPECT_EQ(kosinskiInputLength, 7);
  // An offset past the slot's end, or a stream running off it, is damage.
  EXPECT_TRUE(kosinskiDecode(9, out).damaged());
  EXPECT_TRUE(kosinskiDecode(-1, out).damaged());
  EXPECT_TRUE(kosinskiDecode(5, out).damaged());
  resetFileSlots();
}

TEST(KosinskiEncode, SmallInputsGiveTheFormatsExactBytes) {
  const struct { Bytes input; const char* packed; } kCases[] = {
      {{}, "02 00 00 00 00"},
      {{0x41}, "05 00 41 FF F8 00"},
      {Bytes(8, 0x41), "15 00 41 FF FD FF F8 00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(pack(c.input), hex(c.packed)) << c.packed;
}

TEST(KosinskiEncode, ShortMatchesOnlyReachBack127AndLongCopiesUseTheCountByte) {
  // A pair repeated at distance 127 is a short copy; at 128 it is not used.
  for (int gap : {127, 128}) {
    Bytes in(size_t(gap) + 2, 0);
    for (int i = 0; i < gap; ++i) in[size_t(i)] = uint8_t(i % 2 ? 0x10 + i % 7 : 0x80 + i % 11);
    in[0] = 0xAA;
    in[1] = 0xBB;
    in[size_t(gap)] = 0xAA;
    in[size_t(gap) + 1] = 0xBB;
    EXPECT_EQ(pack(in), referenceKosinskiEncode(in.data(), 0, in.size())) << gap;
    Bytes out;
    EXPECT_EQ((decode(pack(in), out), out), in);
  }
  // 256 equal bytes after a literal: the repeat of 255 writes 254 as its count.
  Bytes run(257, 0x33);
  Bytes packed = pack(run);
  EXPECT_EQ(packed[2], 0x33);
  EXPECT_EQ(packed[3], 0xFF);
  EXPECT_EQ(packed[4], 0xF8);
  EXPECT_EQ(packed[5], 255);  // a copy of 256 bytes writes 255
}

TEST(KosinskiEncode, MatchesTheDirectRulesOnManyKindsOfData) {
  std::mt19937 rng(7);
  auto random = [&](size_t n) {
    Bytes b(n);
    for (auto& v : b) v = uint8_t(rng());
    return b;
  };
  auto runHeavy = [&](size_t n) {
    Bytes b;
    while (b.size() < n) b.insert(b.end(), 1 + rng() % 300, uint8_t(rng() % 4));
    b.resize(n);
    return b;
  };
  auto patterned = [&](size_t n) {
    Bytes b(n);
    const size_t period = 2 + rng() % 40;
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i % period) * 7 + (rng() % 23 == 0 ? rng() : 0));
    return b;
  };
  auto fewSymbols = [&](size_t n) {
    Bytes b(n);
    for (auto& v : b) v = uint8_t(rng() % 3);
    return b;
  };
  const size_t kSizes[] = {0, 1, 2, 3, 255, 256, 257, 4095, 4096, 4097};
  for (int kind = 0; kind < 5; ++kind)
    for (size_t n : kSizes) {
      Bytes in = kind == 0 ? random(n) : kind == 1 ? runHeavy(n) : kind == 2 ? patterned(n)
               : kind == 3 ? fewSymbols(n) : fixtures::tileLikeData(n, uint32_t(n));
      const Bytes fast = pack(in);
      ASSERT_EQ(fast, referenceKosinskiEncode(in.data(), 0, in.size())) << "kind " << kind << " size " << n;
      Bytes out;
      ASSERT_FALSE(decode(fast, out).damaged());
      ASSERT_EQ(out, in) << "kind " << kind << " size " << n;
    }
}

TEST(KosinskiEncode, LargestInputsAndRangesInsideLargerBuffers) {
  std::mt19937 rng(11);
  Bytes tiles = fixtures::tileLikeData(65536, 5);
  Bytes noise(65536);
  for (auto& v : noise) v = uint8_t(rng());
  for (const Bytes& in : {tiles, noise, Bytes(65536, 0)}) {
    const Bytes fast = pack(in);
    ASSERT_EQ(fast, referenceKosinskiEncode(in.data(), 0, in.size()));
    Bytes out;
    ASSERT_FALSE(decode(fast, out).damaged());
    ASSERT_EQ(out, in);
  }
  // Incompressible input packs to more than 64 KB; the packing buffer grows.
  kosinskiEncodeBuffer(noise.size(), noise.data());
  EXPECT_GT(kosinskiOutputLength, 65536);
  EXPECT_LT(kosinskiOutputLength, 75000);
  EXPECT_EQ(Bytes(kosinskiPackingBuffer().begin(), kosinskiPackingBuffer().end()), pack(noise));
  // A range packs as a copy of itself would, never looking before its start.
  Bytes big = tiles;
  for (auto [s, e] : {std::pair<size_t, size_t>{1000, 5096}, {30000, 30001}, {4096, 4096}, {7, 65536}}) {
    kosinskiEncode(big.data(), s, e);
    Bytes alone(big.begin() + long(s), big.begin() + long(e));
    EXPECT_EQ(Bytes(kosinskiPackingBuffer().begin(), kosinskiPackingBuffer().end()), pack(alone));
    EXPECT_EQ(Bytes(kosinskiPackingBuffer().begin(), kosinskiPackingBuffer().end()),
              referenceKosinskiEncode(big.data(), s, e));
  }
}

TEST(KosinskiEncodeBest, RoundTripsAndIsNeverLargerThanThePlainPacker) {
  std::mt19937 rng(5);
  Bytes noise(5000);
  for (auto& b : noise) b = uint8_t(rng());
  // A block of noise again 8192 bytes on, and pairs again 256 bytes on:
  // reaches the plain packer leaves alone.
  Bytes far = noise;
  far.resize(8192, 0);
  far.insert(far.end(), noise.begin(), noise.begin() + 3000);
  // The same block 8193 bytes on, one byte out of reach.
  Bytes beyond = noise;
  beyond.resize(8193, 0);
  beyond.insert(beyond.end(), noise.begin(), noise.begin() + 3000);
  // Thousands of places that start alike before the one that matches far.
  Bytes alike(noise.begin(), noise.begin() + 400);
  for (int i = 0; i < 1700; ++i) alike.insert(alike.end(), {0x11, 0x22, 0x33, uint8_t(rng())});
  alike.insert(alike.end(), noise.begin(), noise.begin() + 400);
  Bytes pairs;
  for (int i = 0; i < 256; ++i) pairs.push_back(uint8_t(rng()));
  for (int i = 0; i < 256; i += 2) pairs.insert(pairs.end(), {pairs[size_t(i)], pairs[size_t(i + 1)], uint8_t(rng())});
  const struct {
    const char* what;
    Bytes data;
    bool smaller;  // strictly smaller than the plain packer's stream
  } kCases[] = {
      {"level art", fixtures::tileLikeData(0x4000, 2), true},
      {"runs and noise", fixtures::runAndNoiseArt(200, 3), true},
      {"block mappings", fixtures::blockMappings(500, 4), false},
      {"noise", noise, false},
      {"copy from 8192 back", far, true},
      {"pairs from 256 back", pairs, true},
      {"copy from 8193 back", beyond, false},
      {"many places alike", alike, true},
      {"art longer than the window twice", fixtures::tileLikeData(0x9000, 5), true},
      {"art beyond the parse by whole bytes", fixtures::tileLikeData(0x48000, 6), true},
      {"empty", {}, false},
      {"one byte", {0x41}, false},
      {"a long run", Bytes(70000, 9), false},
      // Pairs that only a copy from one byte back repeats (its bytes and
      // the one before them all alike), between bytes that differ.
      {"pairs from one byte back", {0, 1, 1, 1, 2, 2, 2, 0, 0, 2, 2, 1, 0, 2, 2, 2, 1}, false},
  };
  for (const auto& c : kCases) {
    const Bytes best = kosinskiEncodeBestBytes(c.data);
    const Bytes plain = kosinskiEncodeBytes(c.data);
    Bytes out;
    const KosinskiResult r = decode(best, out, std::max<size_t>(c.data.size(), 0x20000));
    ASSERT_FALSE(r.damaged()) << c.what << ": " << kosinskiDamageText(r.damage);
    EXPECT_EQ(out, c.data) << c.what;
    EXPECT_EQ(r.consumed, best.size()) << c.what;
    EXPECT_LE(best.size(), plain.size()) << c.what;
    if (c.smaller) {
      EXPECT_LT(best.size(), plain.size()) << c.what;
    }
  }
}
