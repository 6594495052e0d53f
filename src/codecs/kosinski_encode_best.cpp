#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "codecs/kosinski.h"
#include "codecs/kosinski_bits.h"

// The smallest stream by an optimal parse: every command's cost is fixed
// by its form (its descriptor bits and data bytes), so the cheapest way to
// pack the bytes from each position to the end follows from the positions
// after it. The cost counts whole bytes: from each position, for each count
// of bits the current descriptor already holds, since a command whose bits
// fill the descriptor brings the next one's two bytes. A command's form
// depends on its length and on whether its distance is within 256, so per
// position the parse needs only the longest match within 256 bytes back
// and within 8 KB back (and of those, only the longest of each form: see
// `longest`). A binary tree of the window's places finds the
// longest within 8 KB exactly; hash chains over three-byte strings find the
// short copies within 256 bytes.

namespace {

constexpr std::size_t kFullWindow = 8192;
constexpr std::size_t kShortWindow = 256;
constexpr std::size_t kMaxCount = 256;
constexpr std::size_t kShortMax = 5;
constexpr std::size_t kInlineCountMax = 9;  // longer full copies take a count byte
constexpr uint32_t kLiteralBits = 1 + 8;
constexpr uint32_t kShortBits = 4 + 8;
constexpr uint32_t kFullBits = 2 + 16;
constexpr uint32_t kLongFullBits = 2 + 24;
constexpr uint32_t kEndBits = 2 + 24;
// Hash tables of three-byte strings: up to 2^16 heads, fewer for small
// input (a module of 4 KB), whose tables are then quick to set up.
int hashBits(std::size_t n) { return std::clamp(int(std::bit_width(n)), 10, 16); }
// Beyond this the parse's tables would take too much memory; such input
// gets the plain packer's stream.
constexpr std::size_t kLargestParsed = std::size_t(64) << 20;
// The parse by whole bytes keeps 40 bytes a position; beyond this size
// (four times the largest level stream) the parse by bits, 8 bytes a
// position, is taken, which may give a byte more.
constexpr std::size_t kLargestByteParse = std::size_t(256) << 10;

struct Matches {
  uint16_t shortLength = 0, shortDistance = 0;  // within 256, at most 5
  uint16_t length = 0, distance = 0;  // within 8 KB, at most 256
};

// Equal bytes from the start, at most `bound`; eight at a time.
std::size_t matchLength(const uint8_t* a, const uint8_t* b, std::size_t bound) {
  static_assert(std::endian::native == std::endian::little, "the first differing byte is the lowest");
  std::size_t n = 0;
  for (; n + 8 <= bound; n += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (const uint64_t diff = x ^ y) return n + std::size_t(std::countr_zero(diff) / 8);
  }
  while (n < bound && a[n] == b[n]) ++n;
  return n;
}

// The longest match within 8 KB, exactly: the places of the window in a
// binary tree per three-byte hash, ordered by the bytes from them on and
// newest at the root, so that the search for a place walks from its
// nearest neighbours in that order down to the window's end. Each place
// is then put at the root of its tree along the same walk. A place that
// matches as far as the search may look is dropped for the new one, which
// matches everything the same and is nearer.
class MatchTree {
 public:
  explicit MatchTree(std::span<const uint8_t> in)
      : b_(in.data()),
        bits_(hashBits(in.size())),
        slots_(std::min(kSlots, std::bit_ceil(std::max<std::size_t>(in.size(), 1)))),
        head_(std::size_t(1) << bits_, -1),
        child_(2 * slots_, -1) {}

  // Inserts `p` (bytes up to `limit` from it are compared) and returns the
  // longest match before it.
  std::pair<std::size_t, std::size_t> insert(std::size_t p, std::size_t limit) {
    const uint32_t h = hash(p);
    int32_t cur = head_[h];
    head_[h] = int32_t(p);
    int32_t* smaller = &child_[slot(p) * 2 + 1];  // where the next place below p in order goes
    int32_t* larger = &child_[slot(p) * 2];
    std::size_t smallerLength = 0, largerLength = 0, best = 0, bestDistance = 0;
    for (;;) {
      if (cur < 0 || p - std::size_t(cur) > kFullWindow) {
        *smaller = *larger = -1;
        break;
      }
      const std::size_t q = std::size_t(cur);
      std::size_t len = std::min(smallerLength, largerLength);
      len += matchLength(b_ + q + len, b_ + p + len, limit - len);
      if (len > best) {
        best = len;
        bestDistance = p - q;
      }
      int32_t* node = &child_[slot(q) * 2];
      if (len == limit) {  // q gives way to p
        *larger = node[0];
        *smaller = node[1];
        break;
      }
      if (b_[q + len] < b_[p + len]) {
        *smaller = cur;
        smaller = &node[0];  // q's larger side holds what lies between q and p
        smallerLength = len;
        cur = node[0];
      } else {
        *larger = cur;
        larger = &node[1];
        largerLength = len;
        cur = node[1];
      }
    }
    return {best, bestDistance};
  }

 private:
  // More than the window (or than the input): a slot is reused only once
  // its place is out of the window.
  static constexpr std::size_t kSlots = 16384;
  std::size_t slot(std::size_t p) const { return p & (slots_ - 1); }
  uint32_t hash(std::size_t q) const {
    const uint32_t v = uint32_t(b_[q]) << 16 | uint32_t(b_[q + 1]) << 8 | b_[q + 2];
    return (v * 2654435761u) >> (32 - bits_);
  }
  const uint8_t* b_;
  int bits_;
  std::size_t slots_;
  std::vector<int32_t> head_;
  std::vector<int32_t> child_;  // per slot: the larger side, then the smaller side
};

std::vector<Matches> findMatches(std::span<const uint8_t> in) {
  const std::size_t n = in.size();
  std::vector<Matches> out(n);
  MatchTree tree(in);
  // Within 256 bytes only matches up to 5 bytes count: the nearest places
  // of each three-byte hash, and the last place of each byte pair.
  const int bits = hashBits(n);
  std::vector<int32_t> head(std::size_t(1) << bits, -1), prev(n, -1);
  // The last place of each byte pair; kept from call to call and put back
  // to none for the pairs this one used.
  thread_local std::vector<int32_t> lastPair(1 << 16, -1);
  const uint8_t* b = in.data();
  auto hash = [&](std::size_t q) {
    const uint32_t v = uint32_t(b[q]) << 16 | uint32_t(b[q + 1]) << 8 | b[q + 2];
    return (v * 2654435761u) >> (32 - bits);
  };
  for (std::size_t p = 0; p < n; ++p) {
    Matches& m = out[p];
    const std::size_t limit = std::min(kMaxCount, n - p);
    if (limit >= 3) {
      const auto [length, distance] = tree.insert(p, limit);
      m.length = uint16_t(length);
      m.distance = uint16_t(distance);
      const uint32_t h = hash(p);
      const std::size_t shortMost = std::min(kShortMax, limit);
      if (distance <= kShortWindow) {
        m.shortLength = uint16_t(std::min(length, shortMost));
        m.shortDistance = uint16_t(distance);
      }
      for (int32_t q = head[h]; q >= 0 && m.shortLength < shortMost; q = prev[std::size_t(q)]) {
        const std::size_t d = p - std::size_t(q);
        if (d > kShortWindow) break;
        const std::size_t len = matchLength(b + q, b + p, shortMost);
        if (len > m.shortLength) {
          m.shortLength = uint16_t(len);
          m.shortDistance = uint16_t(d);
        }
      }
      prev[p] = head[h];
      head[h] = int32_t(p);
    }
    // The pair at p - 1 counts too: a copy from one byte back repeats it.
    if (p >= 1) lastPair[uint32_t(b[p - 1]) << 8 | b[p]] = int32_t(p - 1);
    if (limit >= 2 && m.shortLength < 2) {
      const int32_t q = lastPair[uint32_t(b[p]) << 8 | b[p + 1]];
      if (q >= 0 && p - std::size_t(q) <= kShortWindow) {
        m.shortLength = 2;
        m.shortDistance = uint16_t(p - std::size_t(q));
      }
    }
  }
  for (std::size_t p = 1; p < n; ++p) lastPair[uint32_t(b[p - 1]) << 8 | b[p]] = -1;
  return out;
}

struct Choice {
  uint16_t length = 1;  // 1: a literal
  bool isShort = false;
};

void writeStream(std::span<const uint8_t> in, const std::vector<Matches>& matches, const std::vector<Choice>& choice,
                 std::vector<uint8_t>& out) {
  KosinskiBitWriter w(out);
  for (std::size_t p = 0; p < in.size();) {
    const Choice c = choice[p];
    if (c.length == 1) {
      w.bit(1);
      w.byte(in[p]);
    } else if (c.isShort) {
      const std::size_t n = c.length - 2u;
      w.bit(0);
      w.bit(0);
      w.bit(int(n >> 1) & 1);
      w.bit(int(n) & 1);
      w.byte(uint8_t(-int(matches[p].shortDistance)));
    } else {
      const uint32_t d = uint32_t(-int32_t(matches[p].distance)) & 0x1FFF;
      w.bit(0);
      w.bit(1);
      w.byte(uint8_t(d));
      if (c.length <= kInlineCountMax) {
        w.byte(uint8_t((d >> 5 & 0xF8) | (c.length - 2u)));
      } else {
        w.byte(uint8_t(d >> 5 & 0xF8));
        w.byte(uint8_t(c.length - 1u));
      }
    }
    p += c.length;
  }
  w.bit(0);
  w.bit(1);
  w.byte(0x00);
  w.byte(0xF0);
  w.byte(0x00);
  w.finish();
}

// The cost to the end, in every state of the descriptor, never grows from
// one position to the next: a parse from p, its first command shortened
// by a byte (a copy keeps its distance, and is as long less one from
// p + 1 on), is a parse from p + 1 of no more descriptor bits and no more
// data bytes. A copy of length 2 becomes a literal, a full copy of 3
// beyond 256 bytes two literals (the same bits and bytes), a literal
// nothing. So of the copies of one kind (short, full with the count
// inline, full with a count byte), whose bits and bytes do not depend on
// their length, the longest is never worse, and each position has at most
// four commands to weigh.
struct Longest {
  std::size_t shortCopy = 0, inlineCopy = 0, countedCopy = 0;  // 0: none of the kind
};

Longest longest(const Matches& m) {
  Longest l;
  if (m.shortLength >= 2) l.shortCopy = m.shortLength;
  if (m.length >= 3) l.inlineCopy = std::min<std::size_t>(m.length, kInlineCountMax);
  if (m.length > kInlineCountMax) l.countedCopy = m.length;
  return l;
}

// The parse by bits alone, each descriptor bit an eighth of a byte: exact
// but for where the last descriptor ends.
std::vector<Choice> parseByBits(const std::vector<Matches>& matches) {
  const std::size_t n = matches.size();
  std::vector<uint32_t> cost(n + 1);
  std::vector<Choice> choice(n);
  cost[n] = kEndBits;
  for (std::size_t p = n; p-- > 0;) {
    uint32_t best = kLiteralBits + cost[p + 1];
    Choice c;
    const Longest l = longest(matches[p]);
    auto offer = [&](std::size_t length, uint32_t bits, bool isShort) {
      if (length && bits + cost[p + length] < best) {
        best = bits + cost[p + length];
        c = {uint16_t(length), isShort};
      }
    };
    offer(l.shortCopy, kShortBits, true);
    offer(l.inlineCopy, kFullBits, false);
    offer(l.countedCopy, kLongFullBits, false);
    cost[p] = best;
    choice[p] = c;
  }
  return choice;
}

// The descriptor bits of a parse, the end command's included.
std::size_t descriptorBits(const std::vector<Choice>& choice) {
  std::size_t bits = 2;
  for (std::size_t p = 0; p < choice.size(); p += choice[p].length)
    bits += choice[p].length == 1 ? 1 : choice[p].isShort ? 4 : 2;
  return bits;
}

// The parse by whole bytes: from each position, for each count of bits
// the current descriptor already holds, the fewest bytes to the end, a
// command's bytes being its data bytes and the next descriptor's two when
// its bits fill this one. A position's costs are kept as a base (its cost
// in the first state) and each state's 16-bit difference from it; the
// differences between the positions a command joins stay within a few
// hundred bytes, so the steps of the parse add and compare 16-bit lanes.
class ByteParse {
 public:
  static constexpr std::size_t kStates = 16;

  std::vector<Choice> parse(const std::vector<Matches>& matches) {
    const std::size_t n = matches.size();
    cost_.resize(n + 1);
    // The end command's two bits, in the last two states, fill the
    // descriptor and bring the next one.
    Lanes end{};
    end[kStates - 2] = end[kStates - 1] = 2;
    store(n, 3, end);
    for (std::size_t p = n; p-- > 0;) {
      const Longest l = longest(matches[p]);
      const int32_t base = cost_[p + 1].base;
      Lanes best;
      const Ahead& next = ring_[(p + 1) % kRing];
      for (std::size_t r = 0; r < kStates; ++r) best[r] = int16_t(next.lanes[r + 1] + 1);
      if (l.shortCopy) offer<4>(best, p + l.shortCopy, 1 - base);
      if (l.inlineCopy) offer<2>(best, p + l.inlineCopy, 2 - base);
      if (l.countedCopy) offer<2>(best, p + l.countedCopy, 3 - base);
      const int16_t first = best[0];
      for (int16_t& v : best) v = int16_t(v - first);
      store(p, base + first, best);
    }
    // Forward from the first descriptor's first bit: at each position the
    // first command (a literal, then the copies by kind) that gives the
    // least.
    std::vector<Choice> out(n);
    std::size_t r = 0;
    for (std::size_t p = 0; p < n;) {
      const int32_t want = cost(p, r);
      const Longest l = longest(matches[p]);
      auto gives = [&](std::size_t length, std::size_t bits, int32_t bytes) {
        return length && after(p + length, r, bits) + bytes == want;
      };
      Choice ch;
      std::size_t bits = 1;
      if (!gives(1, 1, 1)) {
        if (gives(l.shortCopy, 4, 1)) {
          ch = {uint16_t(l.shortCopy), true};
          bits = 4;
        } else {
          ch = {uint16_t(gives(l.inlineCopy, 2, 2) ? l.inlineCopy : l.countedCopy), false};
          bits = 2;
        }
      }
      out[p] = ch;
      r = (r + bits) % kStates;
      p += ch.length;
    }
    return out;
  }

 private:
  using Lanes = std::array<int16_t, kStates>;
  struct Position {
    int32_t base;
    Lanes lanes;
  };
  // For the positions a command may reach, the differences followed by
  // the same plus a descriptor's two bytes, so that a command of b bits in
  // state r finds what follows it at r + b.
  struct Ahead {
    int32_t base;
    std::array<int16_t, 2 * kStates> lanes;
  };
  static constexpr std::size_t kRing = 512;  // more than the longest copy

  void store(std::size_t p, int32_t base, const Lanes& lanes) {
    cost_[p] = {base, lanes};
    Ahead& a = ring_[p % kRing];
    a.base = base;
    for (std::size_t r = 0; r < kStates; ++r) {
      a.lanes[r] = lanes[r];
      a.lanes[r + kStates] = int16_t(lanes[r] + 2);
    }
  }

  int32_t cost(std::size_t p, std::size_t r) const { return cost_[p].base + cost_[p].lanes[r]; }
  int32_t after(std::size_t p, std::size_t r, std::size_t bits) const {
    return r + bits >= kStates ? cost(p, r + bits - kStates) + 2 : cost(p, r + bits);
  }

  // Offers in every state a command of `Bits` descriptor bits followed by
  // position q, `bytes` being its data bytes less the base of the costs
  // offered to.
  template <std::size_t Bits>
  void offer(Lanes& best, std::size_t q, int32_t bytes) const {
    const Ahead& a = ring_[q % kRing];
    const int16_t add = int16_t(a.base + bytes);
    for (std::size_t r = 0; r < kStates; ++r) best[r] = std::min(best[r], int16_t(a.lanes[r + Bits] + add));
  }

  std::vector<Position> cost_;
  std::vector<Ahead> ring_ = std::vector<Ahead>(kRing);
};

}  // namespace

std::vector<uint8_t> kosinskiEncodeBestBytes(std::span<const uint8_t> in) {
  if (in.size() > kLargestParsed) return kosinskiEncodeBytes(in);
  const std::vector<Matches> matches = findMatches(in);
  thread_local ByteParse parser;  // its tables are kept from call to call, written before they are read
  // The parse by bits is exact unless the last descriptor holds fewer than
  // 8 of its bits: only then can one by whole bytes save a byte.
  std::vector<Choice> choice = parseByBits(matches);
  if (in.size() <= kLargestByteParse && descriptorBits(choice) % 16 < 8) choice = parser.parse(matches);
  // The parse weighs every command the plain packer could take (its
  // copies reach less far back), so its stream is never the larger.
  std::vector<uint8_t> out;
  out.reserve(in.size() + in.size() / 8 + 16);
  writeStream(in, matches, choice, out);
  return out;
}
