#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "codecs/msb_bit_writer.h"
#include "codecs/nemesis.h"

// The packer sees the art as one stream of pixels (rows of 8, or in XOR
// mode each row XORed with the one before) cut into maximal runs of one
// value. A symbol is a value with a count of 1 to 8 pixels; a stream is a
// split of every run into symbols plus a code table. Both are chosen in
// turn, each best for the other: the split by dynamic programming over the
// code lengths, the table by a knapsack over the code space that weighs
// each code's table bytes against escaping its symbol. Each step can only
// shrink the stream, so a few rounds settle; the better mode then starts
// once more from a split that prices escapes lower, which finds codes for
// symbols the first split kept away from.
//
// The escape's prefix 111111 is read before the table, so codes leave it
// room: either all of them lie below it, or one code of 3 to 5 bits, all
// ones, takes the top of the code space over it. That code reads right
// unless the bits after it go on with ones up to the sixth, so the split
// never follows it with a code (or an escape) that starts that way. The
// packer tries both and keeps the smaller stream.
//
// The unpacker fills its table of 8-bit prefixes entry by entry, a later
// code overwriting an earlier one's prefixes, so the top code can give up
// more of its room: an 8-bit code listed after it, the top code's ones and
// a suffix, takes a prefix from under it. The top code then also reads
// right only where the bits after it do not begin that suffix, so the split
// bars after it every code that starts alike with the suffix (begins with
// it, or is the start of it); the packer adds such codes for escaped
// symbols one at a time while they shrink the stream. The stream never
// ends on the top code, as the bits after the stream are not its own.

namespace {

constexpr int kSymbols = 16 * 8;  // value * 8 + count - 1
constexpr int kEscapeBits = 13;  // 111111, count - 1, value
constexpr int kEscapePrefixBits = 6;
constexpr int kEntryBits = 16;  // a table entry: count and length, code
constexpr int kValueBits = 8;  // the table byte that starts a value's entries
constexpr int kMaxLength = 8;
// Code space in units of 2^-8; the escape's prefix takes 4 of them.
constexpr int kSpace = 256;
constexpr int kBelowEscape = kSpace - 4;
constexpr int kShortestTop = 3, kLongestTop = 5;
constexpr int kTopCandidates = 2;
constexpr int kRounds = 8;
// A mode whose first round gives this much of the other's stream or more
// is given up.
constexpr uint64_t kHopelessPercent = 103;
// What an escaped symbol is priced at for the second start.
constexpr int kHopefulEscapeBits = 11;
// Codes under the top code: at most this many, for symbols seen at least
// this often, each trying this many suffixes.
constexpr int kMostUnderTop = 16;
constexpr uint64_t kFewestUnderTop = 3;
constexpr std::size_t kSuffixesTried = 6;
constexpr uint32_t kInfinite = std::numeric_limits<uint32_t>::max() / 4;

struct Run {
  uint8_t value;
  uint32_t length;
};

struct Code {
  std::array<uint8_t, kSymbols> length{};  // 0: escaped
  std::array<uint8_t, kSymbols> bits{};
  uint64_t tableBits = 0;  // value bytes and entries, not the 0xFF
  int top = -1;  // the symbol whose code of all ones covers the escape's prefix
  // Symbols whose 8-bit code lies under the top code's: the top code's
  // ones and a suffix, listed after it in the table.
  std::array<uint8_t, kSymbols> underTop{};
  // The symbols that may not follow `top`: escaped ones, and those whose
  // code starts with the ones that make the escape's prefix after it, or
  // with the suffix of a code under it, or is the start of such a suffix.
  std::array<uint8_t, kSymbols> barred{};
};

using Counts = std::array<uint64_t, kSymbols>;

int symbol(int value, int count) { return value * 8 + count - 1; }
uint32_t cost(const Code& code, int s) { return code.length[std::size_t(s)] ? code.length[std::size_t(s)] : kEscapeBits; }

// The runs of one row of 8 pixels (`row`, first pixel in the top bits),
// the pixel before it being `last`: a nibble of `starts` is set where a
// pixel differs from the one before it, and each set nibble starts a run.
void addRowRuns(std::vector<Run>& runs, uint32_t row, uint32_t last) {
  uint32_t starts = row ^ (row >> 4 | last << 28);
  uint32_t done = 0;  // pixels of the row in runs so far
  while (starts) {
    const auto at = uint32_t(std::countl_zero(starts)) / 4;
    runs.back().length += at - done;
    runs.push_back({uint8_t(row >> (28 - 4 * at) & 0xF), 0});
    done = at;
    starts &= ~(0xF0000000u >> (4 * at));
  }
  runs.back().length += 8 - done;
}

// The pixels as rows of 8 (`runs[0]`), and in XOR mode each row XORed
// with the one before (`runs[1]`), cut into maximal runs of one value.
void pixelRuns(std::span<const uint8_t> in, std::vector<Run> (&runs)[2]) {
  // At most one run a pixel: the room is taken once, and only the pages the
  // runs fill are ever touched.
  for (std::vector<Run>& r : runs) {
    r.reserve(in.size() * 2);
    r.push_back({uint8_t(in[0] >> 4), 0});
  }
  uint32_t previous = 0, last[2] = {uint32_t(in[0] >> 4), uint32_t(in[0] >> 4)};
  for (std::size_t i = 0; i < in.size(); i += 4) {
    const uint32_t row = uint32_t(in[i]) << 24 | uint32_t(in[i + 1]) << 16 | uint32_t(in[i + 2]) << 8 | in[i + 3];
    const uint32_t written[2] = {row, row ^ previous};
    previous = row;
    for (int m = 0; m < 2; ++m) {
      addRowRuns(runs[m], written[m], last[m]);
      last[m] = written[m] & 0xF;
    }
  }
}

// The cheapest split of every run for `code`, as symbol counts and bits.
// The last run may end on a symbol longer than what is left: the unpacker
// drops the pixels past the last row. A run split after the top code is
// "barred": its first symbol may not be a barred one. Runs next to each
// other differ in value, so only a run of the top code's value can end on
// it, and only the run after it can be barred: each such pair of runs is
// settled on its own. Runs of one value and length split alike, so they
// are counted by kind rather than one by one.
class Splitter {
 public:
  explicit Splitter(const std::vector<Run>& runs) : runs_(runs) {
    longest_.fill(0);
    for (const Run& r : runs) longest_[r.value] = std::max(longest_[r.value], std::size_t(r.length));
    if (!runs.empty())
      longest_[runs.back().value] = std::max(longest_[runs.back().value], std::size_t(runs.back().length) + kMaxLength - 1);
    for (int v = 0; v < 16; ++v)
      if (longest_[std::size_t(v)]) kinds_[std::size_t(v)].assign(longest_[std::size_t(v)] + 1, 0);
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) ++kinds_[runs[i].value][runs[i].length];
  }

  // The stream's bits for `code` (kInfinite when no split avoids the
  // barred symbols), its symbol counts and, when `out` is given, its symbols.
  uint64_t split(const Code& code, Counts& counts, std::vector<uint8_t>* out) {
    counts.fill(0);
    const int states = code.top >= 0 ? 2 : 1;
    for (int v = 0; v < 16; ++v)
      if (longest_[std::size_t(v)]) splitRuns(code, v, states);
    if (runs_.empty()) return 0;
    if (out) return splitInOrder(code, counts, *out);
    for (int v = 0; v < 16; ++v) {
      Table& t = tables_[std::size_t(v)];
      t.runs.assign(t.size * 4, 0);
      for (std::size_t k = 0; k < kinds_[std::size_t(v)].size(); ++k) t.runs[k * 4] = kinds_[std::size_t(v)][k];
    }
    int lastEntry = 0;
    if (code.top >= 0) {
      const int topValue = code.top / 8;
      Table& a = tables_[std::size_t(topValue)];
      for (const Pair& p : pairsOf(topValue)) {
        Table& b = tables_[p.nextValue];
        const int exit = settle(a, p.length, b, p.nextLength, p.nextLast);
        if (exit < 0) return kInfinite;
        if (exit == 0) continue;
        a.runs[p.length * 4] -= p.times;
        a.runs[p.length * 4 + 1] += p.times;
        if (p.nextLast) {
          lastEntry = 1;
        } else {
          b.runs[p.nextLength * 4] -= p.times;
          b.runs[p.nextLength * 4 + 2] += p.times;
        }
      }
    }
    uint64_t total = 0;
    for (int v = 0; v < 16; ++v) {
      const Table& t = tables_[std::size_t(v)];
      for (std::size_t k = 0; k < t.runs.size(); ++k) {
        if (!t.runs[k]) continue;
        const RunPlan r = {uint8_t(k / 2 % 2), uint8_t(k % 2), uint32_t(k / 4)};
        const uint32_t c = t.cost(r.entry, r.length, r.exit);
        if (c >= kInfinite) return kInfinite;
        total += t.runs[k] * c;
        walk(uint8_t(v), r, t.runs[k], counts, nullptr);
      }
    }
    const Run& last = runs_.back();
    const RunPlan r = lastPlan(tables_[last.value], last.length, lastEntry);
    const uint32_t c = tables_[last.value].cost(r);
    if (c >= kInfinite) return kInfinite;
    walk(last.value, r, 1, counts, nullptr);
    return total + c;
  }

 private:
  struct RunPlan {
    uint8_t entry, exit;
    uint32_t length;
    bool none = false;  // no split of the run works
  };
  // What a value's table is made from.
  struct TableKey {
    std::array<uint32_t, kMaxLength + 1> cost{};  // per count of pixels
    std::array<uint8_t, kMaxLength + 1> barred{}, toTop{};
    int states = 0;  // 0: no table yet
    bool operator==(const TableKey&) const = default;
  };
  // Per value: from each entry state, the cheapest split of k pixels
  // ending in each state, and the last piece and the state before it.
  struct Table {
    TableKey key;
    std::size_t size = 0;
    std::vector<uint32_t> best;
    std::vector<uint8_t> choice;  // piece | state before << 4
    std::vector<uint64_t> runs;  // per length and states, the runs split so
    std::size_t at(int entry, std::size_t k, int state) const { return (std::size_t(entry) * size + k) * 2 + std::size_t(state); }
    uint32_t cost(int entry, std::size_t k, int state) const { return best[at(entry, k, state)]; }
    uint32_t cost(const RunPlan& r) const { return r.none ? kInfinite : cost(r.entry, r.length, r.exit); }
  };
  // A kind of run followed by a kind of run, and how often the runs show it.
  struct Pair {
    uint32_t length, nextLength;
    uint8_t nextValue;
    bool nextLast;
    uint64_t times;
  };

  // Lengths are under 2^20 pixels (0x1FFF tiles of 64), so the key is unique.
  static uint64_t pairKey(uint32_t length, uint32_t nextLength, uint32_t nextValue) {
    return uint64_t(length) << 24 | uint64_t(nextLength) << 4 | nextValue;
  }

  // The runs of value `v` but the last with the run after each, counted by
  // kind through a small open-addressed table (art shows a few hundred
  // kinds of pairs in thousands of runs); the pair that ends on the last
  // run is kept apart. Counted when `v` is first the top code's value.
  const std::vector<Pair>& pairsOf(int v) {
    std::vector<Pair>& pairs = pairs_[std::size_t(v)];
    if (pairsCounted_[std::size_t(v)]) return pairs;
    pairsCounted_[std::size_t(v)] = true;
    std::vector<uint64_t> keys(256, 0);
    std::vector<uint32_t> slots(keys.size());
    auto place = [&](uint64_t key) {
      std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & (keys.size() - 1);
      while (keys[i] && keys[i] != key) i = (i + 1) & (keys.size() - 1);
      return i;
    };
    for (std::size_t i = 0; i + 2 < runs_.size(); ++i) {
      if (runs_[i].value != v) continue;
      const uint64_t key = pairKey(runs_[i].length, runs_[i + 1].length, runs_[i + 1].value);
      const std::size_t at = place(key);
      if (keys[at]) {
        ++pairs[slots[at]].times;
        continue;
      }
      keys[at] = key;
      slots[at] = uint32_t(pairs.size());
      pairs.push_back({runs_[i].length, runs_[i + 1].length, runs_[i + 1].value, false, 1});
      if (pairs.size() * 2 > keys.size()) {
        keys.assign(keys.size() * 2, 0);
        slots.resize(keys.size());
        for (std::size_t k = 0; k < pairs.size(); ++k) {
          const uint64_t again = pairKey(pairs[k].length, pairs[k].nextLength, pairs[k].nextValue);
          const std::size_t j = place(again);
          keys[j] = again;
          slots[j] = uint32_t(k);
        }
      }
    }
    if (runs_.size() >= 2 && runs_[runs_.size() - 2].value == v)
      pairs.push_back({runs_[runs_.size() - 2].length, runs_.back().length, runs_.back().value, true, 1});
    return pairs;
  }

  void splitRuns(const Code& code, int v, int states) {
    Table& t = tables_[std::size_t(v)];
    TableKey key;
    key.states = states;
    for (int n = 1; n <= kMaxLength; ++n) {
      const int s = symbol(v, n);
      key.cost[std::size_t(n)] = cost(code, s);
      key.barred[std::size_t(n)] = states > 1 && code.barred[std::size_t(s)];
      key.toTop[std::size_t(n)] = s == code.top;
    }
    // The table depends on nothing else: one the last code left for the
    // same costs stands (the later rounds and the codes under the top code
    // change a few values' symbols at a time).
    if (t.key == key) return;
    t.key = key;
    const auto& c = key.cost;
    const auto& barred = key.barred;
    const auto& toTop = key.toTop;
    t.size = longest_[std::size_t(v)] + 1;
    t.best.assign(2 * t.size * 2, kInfinite);
    t.choice.assign(2 * t.size * 2, 0);
    for (int entry = 0; entry < states; ++entry) {
      uint32_t* best = t.best.data() + std::size_t(entry) * t.size * 2;
      uint8_t* choice = t.choice.data() + std::size_t(entry) * t.size * 2;
      best[std::size_t(entry)] = 0;
      for (std::size_t k = 1; k < t.size; ++k)
        for (int n = 1; n <= kMaxLength && std::size_t(n) <= k; ++n)
          for (int before = 0; before < states; ++before) {
            if (before && barred[std::size_t(n)]) continue;
            const uint32_t from = best[(k - std::size_t(n)) * 2 + std::size_t(before)];
            if (from >= kInfinite) continue;
            const std::size_t to = k * 2 + toTop[std::size_t(n)];
            if (from + c[std::size_t(n)] < best[to]) {
              best[to] = from + c[std::size_t(n)];
              choice[to] = uint8_t(n | before << 4);
            }
          }
    }
  }

  // The last run from `entry`: the cheapest length from its own to 7
  // pixels past it. It never ends on the top code: the unpacker reads that
  // code's prefix with the bits after it, and past the stream they are not
  // the packer's (the games' unpacker reads on into whatever data follows
  // it), so they could read as the escape or a code under the top code.
  // Nor does it end on a symbol wholly past the last pixel, which the
  // unpacker would never read: the stream ends where its last symbol does.
  static RunPlan lastPlan(const Table& t, uint32_t length, int entry) {
    RunPlan best = {uint8_t(entry), 0, length, true};
    uint32_t bestCost = kInfinite;
    for (uint32_t k = length; k < length + kMaxLength && k < t.size; ++k) {
      const uint32_t c = t.cost(entry, k, 0);
      if (c >= bestCost || k - (t.choice[t.at(entry, k, 0)] & 15u) >= length) continue;
      best = {uint8_t(entry), 0, k, false};
      bestCost = c;
    }
    return best;
  }

  // Whether a run of the top code's value (`a`, from state 0) ends on the
  // top code, weighed with the run after it (`b`): the state it ends in,
  // or -1 when neither way works.
  static int settle(const Table& a, uint32_t length, const Table& b, uint32_t nextLength, bool nextLast) {
    uint32_t c[2];
    for (int exit = 0; exit < 2; ++exit) {
      const RunPlan next = nextLast ? lastPlan(b, nextLength, exit) : RunPlan{uint8_t(exit), 0, nextLength};
      c[exit] = std::min(a.cost(0, length, exit) + b.cost(next), kInfinite);
    }
    if (std::min(c[0], c[1]) >= kInfinite) return -1;
    return c[1] < c[0] ? 1 : 0;
  }

  // The split run by run, in order, with its symbols.
  uint64_t splitInOrder(const Code& code, Counts& counts, std::vector<uint8_t>& out) {
    const int topValue = code.top >= 0 ? code.top / 8 : -1;
    uint64_t total = 0;
    int entry = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      const Run& run = runs_[i];
      const Table& t = tables_[run.value];
      RunPlan r = {uint8_t(entry), 0, run.length};
      if (i + 1 == runs_.size()) {
        r = lastPlan(t, run.length, entry);
      } else if (run.value == topValue) {
        const Run& next = runs_[i + 1];
        const int exit = settle(t, run.length, tables_[next.value], next.length, i + 2 == runs_.size());
        if (exit < 0) return kInfinite;
        r.exit = uint8_t(exit);
      }
      const uint32_t c = t.cost(r);
      if (c >= kInfinite) return kInfinite;
      total += c;
      walk(run.value, r, 1, counts, &out);
      entry = r.exit;
    }
    return total;
  }

  // The symbols of one run's split, counted `times`.
  void walk(uint8_t value, const RunPlan& r, uint64_t times, Counts& counts, std::vector<uint8_t>* out) {
    const Table& t = tables_[value];
    pieces_.clear();
    std::size_t k = r.length;
    int s = r.exit;
    while (k > 0) {
      const uint8_t c = t.choice[t.at(r.entry, k, s)];
      pieces_.push_back(uint8_t(c & 15));
      s = c >> 4;
      k -= std::size_t(c & 15);
    }
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
      const int sym = symbol(value, *it);
      counts[std::size_t(sym)] += times;
      if (out) out->push_back(uint8_t(sym));
    }
  }

  const std::vector<Run>& runs_;
  std::array<std::size_t, 16> longest_;
  std::array<std::vector<uint64_t>, 16> kinds_;  // per value and length, the runs but the last
  std::array<std::vector<Pair>, 16> pairs_;  // per value, its kinds of pairs of runs
  std::array<bool, 16> pairsCounted_{};
  std::array<Table, 16> tables_;
  std::vector<uint8_t> pieces_;
};

// A code of `length` bits for a symbol seen `count` times that costs more
// than escaping it (its table entry included) never helps: the same table
// without that code is smaller. The longest length worth trying, 0 for none.
int longestWorthCoding(int32_t count) {
  int l = kMaxLength;
  while (l > 0 && count * (kEscapeBits - l) < kEntryBits) --l;
  return l;
}

// One symbol's step of the knapsack below, over every amount of code
// space at once: from the cheapest bits for each amount with none and with
// some of its value's symbols coded, the cheapest with some after this
// symbol too (coded at some length or escaped), and which length and state
// it came from. Cells are padded to whole vectors and each length's loop
// has a fixed count, so that each runs branch-free in vector code.
class KnapsackStep {
 public:
  static constexpr std::size_t kCells = 264;  // the amounts 0 to kSpace, padded
  using Cells = std::array<int32_t, kCells>;
  static constexpr int32_t kNoWay = int32_t(kInfinite);

  // `none` and `some`: the cells before this symbol; `some` becomes the
  // cells after it, `length` and `fromSome` say how each was reached.
  // Lengths past `longest` are not tried.
  void apply(int32_t count, int longest, const Cells& none, Cells& some, uint8_t* length, uint8_t* fromSome) {
    for (std::size_t c = 0; c < kCells; ++c) {
      const bool someCheaper = some[c] < none[c];
      low_[kPad + c] = someCheaper ? some[c] : none[c];
      lowFromSome_[kPad + c] = someCheaper;
      best_[c] = some[c] + count * kEscapeBits;
      choice_[c] = 1;  // escaped, after some
    }
    static_assert(kMaxLength == 8);
    tryLengths<1, 2, 3, 4, 5, 6, 7, 8>(count, longest);
    for (std::size_t c = 0; c < kCells; ++c) {
      some[c] = std::min(best_[c], kNoWay);
      length[c] = uint8_t(choice_[c] >> 1);
      fromSome[c] = uint8_t(choice_[c] & 1);
    }
  }

  KnapsackStep() { std::fill(low_.begin(), low_.begin() + kPad, kUnreachable); }

 private:
  // Reads below amount 0 hit a cost no cell reaches: the 1 bit codes of
  // every pixel of the largest art are still far below it.
  static constexpr int32_t kUnreachable = 0x70000000;
  static constexpr std::size_t kPad = 8;

  template <int... L>
  void tryLengths(int32_t count, int longest) {
    ((L <= longest ? tryLength<L>(count) : void()), ...);
  }

  // Codes of L bits take `units` of the code space: the amounts below that
  // stay escaped, but for the narrowest codes, whose loops start at 0 over
  // the padding to keep their count whole vectors.
  template <int L>
  void tryLength(int32_t count) {
    constexpr std::size_t units = std::size_t(1) << (kMaxLength - L);
    constexpr std::size_t first = units >= kPad ? units : 0;
    const int32_t add = count * L + kEntryBits;
    for (std::size_t c = first; c < kCells; ++c) {
      const int32_t cost = low_[kPad + c - units] + add;
      const int32_t option = L << 1 | lowFromSome_[kPad + c - units];
      const bool take = cost < best_[c];
      best_[c] = take ? cost : best_[c];
      choice_[c] = take ? option : choice_[c];
    }
  }

  std::array<int32_t, kPad + kCells> low_, lowFromSome_;
  Cells best_, choice_;
};

// The code lengths that code `counts` in the fewest bits, table included:
// each symbol gets a length of 1 to 8 bits or is escaped, within each of
// `capacities` units of the code space (one knapsack serves all). The costs
// fit 32 bits: every pixel of the largest art escaped is under 2^23 bits.
template <std::size_t N>
std::array<std::array<uint8_t, kSymbols>, N> chooseLengths(const Counts& counts, const std::array<int, N>& capacities) {
  using Cells = KnapsackStep::Cells;
  struct Step { std::array<uint8_t, KnapsackStep::kCells> length, fromSome; };
  std::vector<Step> steps;  // one per symbol with a count
  steps.reserve(kSymbols);
  std::vector<int> stepSymbol;
  std::array<std::array<uint8_t, KnapsackStep::kCells>, 16> groupFromSome;
  std::array<std::pair<int, int>, 16> groupSteps;  // first step, step count

  KnapsackStep step;
  Cells dp;
  dp.fill(KnapsackStep::kNoWay);
  dp[0] = 0;
  for (int value = 0; value < 16; ++value) {
    Cells none = dp, some;
    some.fill(KnapsackStep::kNoWay);
    groupSteps[std::size_t(value)] = {int(steps.size()), 0};
    for (int n = 1; n <= kMaxLength; ++n) {
      const int s = symbol(value, n);
      const auto f = int32_t(counts[std::size_t(s)]);
      if (!f) continue;
      const int longest = longestWorthCoding(f);
      if (longest == 0) {  // escaped at every amount
        for (std::size_t c = 0; c < KnapsackStep::kCells; ++c)
          some[c] = std::min(some[c] + f * kEscapeBits, KnapsackStep::kNoWay);
        for (int32_t& c : none) c += f * kEscapeBits;
        continue;
      }
      Step& st = steps.emplace_back();
      step.apply(f, longest, none, some, st.length.data(), st.fromSome.data());
      for (int32_t& c : none) c += f * kEscapeBits;
      stepSymbol.push_back(s);
      ++groupSteps[std::size_t(value)].second;
    }
    for (std::size_t c = 0; c < KnapsackStep::kCells; ++c) {
      const int32_t withValue = some[c] + kValueBits;
      groupFromSome[std::size_t(value)][c] = withValue < none[c];
      dp[c] = std::min(withValue, none[c]);
    }
  }

  std::array<std::array<uint8_t, kSymbols>, N> lengths{};
  for (std::size_t k = 0; k < N; ++k) {
    std::array<uint8_t, kSymbols>& length = lengths[k];
    std::size_t c = std::size_t(std::min_element(dp.begin(), dp.begin() + capacities[k] + 1) - dp.begin());
    for (int value = 15; value >= 0; --value) {
      bool inSome = groupFromSome[std::size_t(value)][c];
      const auto [first, count] = groupSteps[std::size_t(value)];
      for (int i = first + count - 1; i >= first && inSome; --i) {
        const Step& step = steps[std::size_t(i)];
        const int l = step.length[c];
        if (l == 0) continue;  // escaped; still some included before
        length[std::size_t(stepSymbol[std::size_t(i)])] = uint8_t(l);
        inSome = step.fromSome[c];
        c -= std::size_t(1) << (kMaxLength - l);
      }
    }
  }
  return lengths;
}

// Whether a code of `length` bits `bits` and the `patternLength` bits
// `pattern` start alike: the one is the start of the other.
bool startAlike(int length, int bits, int patternLength, int pattern) {
  return length >= patternLength ? bits >> (length - patternLength) == pattern : pattern >> (patternLength - length) == bits;
}

// The symbols barred after the top code: escaped ones, and those whose
// code and the bits that would turn the top code's prefix into another
// (the escape's ones, or a code under it) start alike. A code shorter than
// such bits is barred too, whatever would come after it. No code but the
// top one is all ones, so none shorter than the escape's ones is barred by
// them.
void markBarred(Code& code) {
  const int topLength = code.length[std::size_t(code.top)];
  const int ones = kEscapePrefixBits - topLength, suffixLength = kMaxLength - topLength;
  std::array<int, kSymbols> suffixes;
  std::size_t under = 0;
  for (int s = 0; s < kSymbols; ++s)
    if (code.underTop[std::size_t(s)]) suffixes[under++] = code.bits[std::size_t(s)] & ((1 << suffixLength) - 1);
  for (int s = 0; s < kSymbols; ++s) {
    const int l = code.length[std::size_t(s)], bits = code.bits[std::size_t(s)];
    bool barred = !l || startAlike(l, bits, ones, (1 << ones) - 1);
    for (std::size_t i = 0; i < under && !barred; ++i) barred = startAlike(l, bits, suffixLength, suffixes[i]);
    code.barred[std::size_t(s)] = barred;
  }
}

// Codes for `length`: canonical (by length, then symbol) from the bottom of
// the code space, with `top` (if any) all ones at its top.
Code makeCode(const std::array<uint8_t, kSymbols>& length, int top) {
  Code code;
  code.length = length;
  code.top = top;
  std::vector<int> order;
  for (int s = 0; s < kSymbols; ++s)
    if (length[std::size_t(s)] && s != top) order.push_back(s);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return length[std::size_t(a)] < length[std::size_t(b)]; });
  uint32_t next = 0;
  int previousLength = 0;
  for (int s : order) {
    const int l = length[std::size_t(s)];
    next <<= (l - previousLength);
    previousLength = l;
    code.bits[std::size_t(s)] = uint8_t(next++);
  }
  bool valueUsed[16] = {};
  for (int s = 0; s < kSymbols; ++s)
    if (length[std::size_t(s)]) {
      code.tableBits += kEntryBits;
      valueUsed[s / 8] = true;
    }
  for (bool used : valueUsed) code.tableBits += used ? kValueBits : 0;
  if (top >= 0) {
    code.bits[std::size_t(top)] = uint8_t((1 << length[std::size_t(top)]) - 1);
    markBarred(code);
  }
  return code;
}

// `code` with escaped symbol `s` given the 8-bit code under the top code
// that ends in `suffix`.
Code withCodeUnderTop(const Code& base, int s, int suffix) {
  Code code = base;
  const int topLength = code.length[std::size_t(code.top)];
  bool valueUsed = false;
  for (int n = 1; n <= kMaxLength; ++n) valueUsed = valueUsed || code.length[std::size_t(symbol(s / 8, n))];
  code.tableBits += kEntryBits + (valueUsed ? 0 : kValueBits);
  code.length[std::size_t(s)] = kMaxLength;
  code.bits[std::size_t(s)] = uint8_t(((1 << topLength) - 1) << (kMaxLength - topLength) | suffix);
  code.underTop[std::size_t(s)] = 1;
  markBarred(code);
  return code;
}

// The codes worth trying for `counts`: all below the escape's prefix, and
// with the whole code space, a top code of 3 to 5 bits over it (the
// shortest of those first: the fewer ones after it complete the prefix).
std::vector<Code> chooseCodes(const Counts& counts) {
  const auto [below, whole] = chooseLengths<2>(counts, {kBelowEscape, kSpace});
  std::vector<Code> out = {makeCode(below, -1)};
  int units = 0;
  for (uint8_t l : whole) units += l ? 1 << (kMaxLength - l) : 0;
  if (units <= kBelowEscape) return out;
  std::vector<int> tops;
  for (int l = kShortestTop; l <= kLongestTop && int(tops.size()) < kTopCandidates; ++l)
    for (int s = 0; s < kSymbols && int(tops.size()) < kTopCandidates; ++s)
      if (whole[std::size_t(s)] == l) tops.push_back(s);
  for (int top : tops) out.push_back(makeCode(whole, top));
  return out;
}

struct Plan {
  Code code;
  uint64_t bits = kInfinite;  // table and stream
};

// The alternation of split and table for one stream of runs, a round at
// a time.
class Planner {
 public:
  explicit Planner(const std::vector<Run>& runs) : splitter_(runs) {
    Code escapesOnly;  // the first split: as few symbols as possible
    splitter_.split(escapesOnly, counts_, nullptr);
  }

  // One round: the best table for the last split's counts, then the best
  // split for it. False once another round cannot shrink the stream: this
  // one did not, or its split gave the counts it started from, for which
  // the next round would choose the same tables again.
  bool round() {
    Plan roundBest;
    Counts roundCounts{};
    for (const Code& code : chooseCodes(counts_)) {
      const uint64_t stream = splitter_.split(code, tried_, nullptr);
      if (stream >= kInfinite) continue;
      const uint64_t bits = code.tableBits + stream;
      if (bits < roundBest.bits) {
        roundBest = {code, bits};
        roundCounts = tried_;
      }
    }
    if (roundBest.bits >= best_.bits) return false;
    best_ = roundBest;
    const bool settled = roundCounts == counts_;
    counts_ = bestCounts_ = roundCounts;
    return !settled;
  }

  // The rounds can settle where a symbol left escaped never shows in the
  // split (its 13 bits keep the split away from it) although a code for it
  // would pay. One more start: the split for the best tables with escaped
  // symbols priced at `escapeGuess` bits, then rounds from its counts,
  // which only ever keep a smaller stream.
  void startAgainHopeful(int escapeGuess) {
    Code hopeful = best_.code;
    hopeful.top = -1;
    for (uint8_t& l : hopeful.length)
      if (!l) l = uint8_t(escapeGuess);
    splitter_.split(hopeful, counts_, nullptr);
    for (int r = 0; r < kRounds && round(); ++r) {
    }
  }

  // Codes under the top code of the best stream, one at a time while they
  // shrink it: for the escaped symbol seen most often, the free suffixes
  // tried from the one whose codes starting alike are seen least.
  void addCodesUnderTop() {
    for (int added = 0; added < kMostUnderTop && best_.code.top >= 0; ++added) {
      const Code base = best_.code;
      int escaped = -1;
      for (int s = 0; s < kSymbols; ++s)
        if (!base.length[std::size_t(s)] && bestCounts_[std::size_t(s)] >= kFewestUnderTop &&
            (escaped < 0 || bestCounts_[std::size_t(s)] > bestCounts_[std::size_t(escaped)]))
          escaped = s;
      if (escaped < 0) return;
      bool shrunk = false;
      for (int suffix : freeSuffixes(base))
        if (tryPlan(withCodeUnderTop(base, escaped, suffix))) {
          shrunk = true;
          break;
        }
      if (!shrunk) return;
    }
  }

  const Plan& best() const { return best_; }
  Splitter& splitter() { return splitter_; }

 private:
  // The suffixes free under the top code of `code` (not the escape's ones,
  // not another code's), the kSuffixesTried whose codes starting alike are
  // seen least first.
  std::vector<int> freeSuffixes(const Code& code) const {
    const int topLength = code.length[std::size_t(code.top)];
    const int ones = kEscapePrefixBits - topLength, suffixLength = kMaxLength - topLength;
    std::vector<std::pair<uint64_t, int>> weighed;  // seen, suffix
    for (int suffix = 0; suffix < 1 << suffixLength; ++suffix) {
      if (suffix >> (suffixLength - ones) == (1 << ones) - 1) continue;
      bool taken = false;
      uint64_t seen = 0;
      for (int s = 0; s < kSymbols; ++s) {
        const int l = code.length[std::size_t(s)], bits = code.bits[std::size_t(s)];
        taken = taken || (code.underTop[std::size_t(s)] && (bits & ((1 << suffixLength) - 1)) == suffix);
        if (l && !code.barred[std::size_t(s)] && startAlike(l, bits, suffixLength, suffix)) seen += bestCounts_[std::size_t(s)];
      }
      if (!taken) weighed.push_back({seen, suffix});
    }
    std::sort(weighed.begin(), weighed.end());
    std::vector<int> out;
    for (std::size_t i = 0; i < weighed.size() && i < kSuffixesTried; ++i) out.push_back(weighed[i].second);
    return out;
  }

  // Splits for `code`; keeps it when the stream is smaller.
  bool tryPlan(const Code& code) {
    const uint64_t stream = splitter_.split(code, tried_, nullptr);
    if (stream >= kInfinite || code.tableBits + stream >= best_.bits) return false;
    best_ = {code, code.tableBits + stream};
    bestCounts_ = tried_;
    return true;
  }

  Splitter splitter_;
  Counts counts_{}, tried_{}, bestCounts_{};
  Plan best_;
};

void writeStream(std::vector<uint8_t>& out, std::size_t tiles, bool xorMode, const Plan& p,
                 const std::vector<uint8_t>& symbols) {
  out.push_back(uint8_t((xorMode ? 0x80 : 0) | tiles >> 8));
  out.push_back(uint8_t(tiles));
  // The top code comes first, before the codes under it.
  std::vector<int> order;
  if (p.code.top >= 0) order.push_back(p.code.top);
  for (int s = 0; s < kSymbols; ++s)
    if (p.code.length[std::size_t(s)] && s != p.code.top) order.push_back(s);
  if (!order.empty()) {
    const int firstValue = order.front() / 8;
    std::stable_partition(order.begin(), order.end(), [&](int s) { return s / 8 == firstValue; });
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int s = order[i];
    if (i == 0 || order[i - 1] / 8 != s / 8) out.push_back(uint8_t(0x80 | s / 8));
    out.push_back(uint8_t((s % 8) << 4 | p.code.length[std::size_t(s)]));
    out.push_back(p.code.bits[std::size_t(s)]);
  }
  out.push_back(0xFF);
  MsbBitWriter w(out);
  for (uint8_t s : symbols) {
    const int l = p.code.length[s];
    if (l) {
      w.put(p.code.bits[s], l);
    } else {
      w.put(0x3F, 6);
      w.put(uint32_t(s % 8), 3);
      w.put(uint32_t(s / 8), 4);
    }
  }
  w.flush();
}

}  // namespace

std::vector<uint8_t> nemesisEncodeBytes(std::span<const uint8_t> input) {
  const std::size_t tiles = input.size() / kNemesisTileBytes;
  if (input.empty() || input.size() % kNemesisTileBytes || tiles > kNemesisMaxTiles) return {};
  // Both modes take a first round; a mode whose stream is then clearly
  // larger than the other's is not followed further.
  std::vector<Run> runs[2];
  pixelRuns(input, runs);
  Planner planners[2] = {Planner(runs[0]), Planner(runs[1])};
  bool going[2];
  for (int m = 0; m < 2; ++m) going[m] = planners[m].round();
  for (int m = 0; m < 2; ++m)
    if (planners[m].best().bits > planners[1 - m].best().bits * kHopelessPercent / 100) going[m] = false;
  for (int round = 1; round < kRounds; ++round)
    for (int m = 0; m < 2; ++m)
      if (going[m]) going[m] = planners[m].round();
  const int m = planners[1].best().bits < planners[0].best().bits ? 1 : 0;
  planners[m].startAgainHopeful(kHopefulEscapeBits);
  planners[m].addCodesUnderTop();
  const Plan& p = planners[m].best();
  std::vector<uint8_t> symbols;
  Counts counts;
  planners[m].splitter().split(p.code, counts, &symbols);
  std::vector<uint8_t> out;
  // Whole bytes: the header, the table with its 0xFF, the stream.
  out.reserve(3 + p.code.tableBits / 8 + (p.bits - p.code.tableBits + 7) / 8);
  writeStream(out, tiles, m == 1, p, symbols);
  return out;
}
