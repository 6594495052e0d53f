#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "codecs/enigma.h"
#include "codecs/enigma_format.h"
#include "codecs/msb_bit_writer.h"

// The packer tries a few incrementing words (the ones whose greedy walk
// through the map covers the most words) and for each a few common words:
// the most frequent of the rest, and the words that alone force inline
// values wider than all others need (as the common word they need no
// inline form). For each pair it takes the mask and bit count that make
// inline values cheapest while every word that needs one has one (a word
// that a counting run can reach from an earlier word needs only that
// word's inline form), and then finds the cheapest split of the map into
// runs by dynamic programming.
// That search writes the words the incrementing word reaches (greedily,
// from the start) as incrementing copies, which keeps that word's state
// out of it; the best plan of each incrementing word, when it is the best
// so far, is then parsed again with the state in (`BehindPlanner`).

namespace {

constexpr int kMaxRun = 16;
constexpr int kMaxList = 15;  // count 15 of the list code is the end code
constexpr int kShortCode = 6;  // 0, type, count
constexpr int kLongCode = 7;  // 1, two bits of type, count
constexpr uint32_t kInfinite = std::numeric_limits<uint32_t>::max() / 4;
constexpr int kMasks = 32;
constexpr int kIncrementCandidates = 4;
constexpr int kFrequentCommons = 2;
constexpr int kWidthCommons = 1;

enum class Op : uint8_t { increment, common, repeat, up, down, list };

int bitLength(uint32_t v) { return v ? 32 - std::countl_zero(v) : 0; }

struct Header {
  int inlineBits = 16;
  uint8_t mask = 0;
  int valueBits() const { return inlineBits + std::popcount(unsigned(mask)); }
};

// The distinct words of the map, and for each the fewest value bits that
// give it under every mask. Flags change a word only in its top five bits
// (each ORs or adds a multiple of 0x800 onto the base), so those bits and
// the bit length of the other eleven decide the row; there are at most
// 32 x 12 rows.
struct WordTable {
  std::vector<uint16_t> distinct;
  std::vector<uint32_t> index;  // per position, into distinct
  std::vector<uint16_t> rowOf;  // per distinct word, into rows
  std::vector<std::array<uint8_t, kMasks>> rows;

  const std::array<uint8_t, kMasks>& bits(std::size_t d) const { return rows[rowOf[d]]; }

  WordTable(const std::vector<uint16_t>& w, uint16_t base) {
    // Distinct words in ascending order, through a bit per word value and
    // the count of bits set before each 64 of them.
    std::array<uint64_t, 1024> seen{};
    for (uint16_t v : w) seen[v >> 6] |= uint64_t(1) << (v & 63);
    std::array<uint32_t, 1024> before;
    uint32_t count = 0;
    for (std::size_t k = 0; k < seen.size(); ++k) {
      before[k] = count;
      count += uint32_t(std::popcount(seen[k]));
      for (uint64_t rest = seen[k]; rest; rest &= rest - 1)
        distinct.push_back(uint16_t(k * 64 + std::size_t(std::countr_zero(rest))));
    }
    index.resize(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      const uint16_t v = w[i];
      index[i] = before[v >> 6] + uint32_t(std::popcount(seen[v >> 6] & ((uint64_t(1) << (v & 63)) - 1)));
    }
    // What each flag set takes off the top five bits.
    std::array<int, kMasks> top;
    for (int f = 0; f < kMasks; ++f) top[std::size_t(f)] = (uint16_t(enigmaFlagWord(uint8_t(f), base) - base) >> 11) & 31;
    constexpr int kLowBits = 11;
    rowOf.resize(distinct.size());
    std::array<bool, 32 * (kLowBits + 1)> used{};
    for (std::size_t d = 0; d < distinct.size(); ++d) {
      const uint16_t u = uint16_t(distinct[d] - base);
      rowOf[d] = uint16_t((u >> kLowBits) * (kLowBits + 1) + bitLength(u & 0x7FFu));
      used[rowOf[d]] = true;
    }
    // Only the rows the words take are worked out.
    rows.resize(used.size());
    for (std::size_t r = 0; r < used.size(); ++r) {
      if (!used[r]) continue;
      const int high = int(r) / (kLowBits + 1), low = int(r) % (kLowBits + 1);
      std::array<uint8_t, kMasks>& row = rows[r];
      for (int f = 0; f < kMasks; ++f) {
        const int left = (high - top[std::size_t(f)]) & 31;
        row[std::size_t(f)] = uint8_t(left ? kLowBits + bitLength(uint32_t(left)) : low);
      }
      // The fewest over every subset of each mask.
      for (std::size_t bit = 1; bit < kMasks; bit <<= 1)
        for (std::size_t m = 0; m < kMasks; ++m)
          if (m & bit) row[m] = std::min(row[m], row[m ^ bit]);
    }
  }
};

// The flags of a mask that give each word in the fewest value bits. Flags
// change a word only in its top five bits (as in `WordTable`), so those
// bits alone decide: the flags that leave the least of them, none when the
// word's own top bits can be given.
class FewestBitsFlags {
 public:
  FewestBitsFlags(uint8_t mask, uint16_t base) : base_(base) {
    for (int high = 0; high < 32; ++high) {
      int least = 32;
      for (uint8_t f = 0;; f = uint8_t((f - mask) & mask)) {  // every subset of the mask
        const int left = (high - ((uint16_t(enigmaFlagWord(f, base) - base) >> 11) & 31)) & 31;
        if (left < least) {
          least = left;
          flags_[std::size_t(high)] = f;
        }
        if (f == mask) break;
      }
    }
  }
  uint8_t operator()(uint16_t w) const { return flags_[uint16_t(w - base_) >> 11]; }

 private:
  uint16_t base_;
  std::array<uint8_t, 32> flags_{};
};

std::vector<uint8_t> incrementMarks(const std::vector<uint16_t>& w, uint16_t start) {
  std::vector<uint8_t> marks(w.size());
  uint16_t next = start;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (w[i] == next) {
      marks[i] = 1;
      ++next;
    }
  return marks;
}

// Per mask, the widest inline value the map needs, which word alone needs
// it (or none when several do), and the widest the other words need. A
// word a counting run can reach from an earlier word needs only that
// word's width.
struct Widths {
  std::array<uint8_t, kMasks> widest{}, second{};
  std::array<int32_t, kMasks> alone{};

  // Each need is a row of widths and the word needing it (kSeveral when
  // several words share the row).
  static constexpr uint32_t kSeveral = 0xFFFFFFFF;
  struct Need {
    const std::array<uint8_t, kMasks>* row;
    uint32_t word;
  };

  explicit Widths(const std::vector<Need>& needs) {
    // Two passes, each the same step for every mask: the widest, then
    // which words take it and the widest below it.
    for (const Need& n : needs)
      for (std::size_t m = 0; m < kMasks; ++m) widest[m] = std::max(widest[m], (*n.row)[m]);
    // The words taking the widest: alone when the least and the most of
    // their indexes agree.
    std::array<uint32_t, kMasks> least, most{};
    least.fill(kSeveral);
    for (const Need& n : needs) {
      const uint32_t low = n.word == kSeveral ? 0 : n.word;
      for (std::size_t m = 0; m < kMasks; ++m) {
        const uint8_t b = (*n.row)[m];
        const bool widestHere = b == widest[m];
        least[m] = std::min(least[m], widestHere ? low : kSeveral);
        most[m] = std::max(most[m], widestHere ? n.word : 0);
        second[m] = std::max(second[m], widestHere ? uint8_t(0) : b);
      }
    }
    for (std::size_t m = 0; m < kMasks; ++m) {
      const bool one = least[m] == most[m] && least[m] != kSeveral;
      alone[m] = one ? int32_t(least[m]) : -1;
      if (!one) second[m] = widest[m];
    }
  }

  // The widest value under `mask` when `common` needs no inline form.
  int width(int mask, int32_t common) const {
    const int w = common >= 0 && alone[std::size_t(mask)] == common ? second[std::size_t(mask)] : widest[std::size_t(mask)];
    return std::max(w, 1);
  }

  // The cheapest mask and width when `common` needs no inline form.
  Header cheapest(int32_t common) const {
    Header best;
    int bestCost = 17;
    for (int m = 0; m < kMasks; ++m) {
      const int bits = width(m, common);
      const int cost = bits + std::popcount(unsigned(m));
      if (cost < bestCost) {
        bestCost = cost;
        best = {bits, uint8_t(m)};
      }
    }
    return best;
  }
};

struct Step {
  Op op;
  uint8_t length;
};

struct Plan {
  uint32_t bits = kInfinite;
  uint16_t increment = 0, common = 0;
  Header header;
  std::vector<Step> steps;
};

// The runs each position starts, for one incrementing word.
struct Runs {
  std::vector<uint8_t> increment, same, up, down;  // same, up and down stop at marked words
  std::vector<uint8_t> upTo, downTo;  // the counting runs that end at each position

  Runs(const std::vector<uint16_t>& w, const std::vector<uint8_t>& marks) {
    const std::size_t n = w.size();
    increment.assign(n + 1, 0);
    same.assign(n + 1, 0);
    up.assign(n + 1, 0);
    down.assign(n + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
      if (marks[i]) {
        increment[i] = uint8_t(std::min(kMaxRun, increment[i + 1] + 1));
        continue;
      }
      const bool next = i + 1 < n && !marks[i + 1];
      same[i] = uint8_t(next && w[i + 1] == w[i] ? std::min(kMaxRun, same[i + 1] + 1) : 1);
      up[i] = uint8_t(next && w[i + 1] == uint16_t(w[i] + 1) ? std::min(kMaxRun, up[i + 1] + 1) : 1);
      down[i] = uint8_t(next && w[i + 1] == uint16_t(w[i] - 1) ? std::min(kMaxRun, down[i + 1] + 1) : 1);
    }
    upTo.assign(n, 0);
    downTo.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      if (marks[i]) continue;
      const bool before = i > 0 && !marks[i - 1];
      upTo[i] = uint8_t(before && w[i] == uint16_t(w[i - 1] + 1) ? std::min(kMaxRun, upTo[i - 1] + 1) : 1);
      downTo[i] = uint8_t(before && w[i] == uint16_t(w[i - 1] - 1) ? std::min(kMaxRun, downTo[i - 1] + 1) : 1);
    }
  }
};

class Planner {
 public:
  Planner(const std::vector<uint16_t>& words, const WordTable& table) : w_(words), table_(table) {}

  // The cheapest stream for these special words and header, or none when
  // it would take `bound` bits or more.
  Plan plan(uint16_t increment, uint16_t common, const Header& h, const std::vector<uint8_t>& marks, const Runs& runs,
            uint32_t bound) {
    const std::size_t n = w_.size();
    const uint32_t valueBits = uint32_t(h.valueBits());
    // Per position, how many of the words from it on have an inline form,
    // and how many are the common word (both stop at marked words).
    commonRun_.assign(n + 1, 0);
    inlineRun_.assign(n + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
      if (marks[i]) continue;
      commonRun_[i] = uint8_t(w_[i] == common ? std::min(kMaxRun, commonRun_[i + 1] + 1) : 0);
      const bool ok = table_.bits(table_.index[i])[h.mask] <= h.inlineBits;
      inlineRun_[i] = uint8_t(ok ? std::min(kMaxList, inlineRun_[i + 1] + 1) : 0);
    }
    best_.assign(n + 1, kInfinite);
    from_.assign(n + 1, {Op::list, 0});
    best_[0] = 0;
    uint32_t* best = best_.data();
    Step* from = from_.data();
    auto relax = [&](std::size_t i, std::size_t k, uint32_t c, Op op) {
      if (c < best[i + k]) {
        best[i + k] = c;
        from[i + k] = {op, uint8_t(k)};
      }
    };
    // A list from s to i costs the same as one from s to i - 1 and a value
    // more, so the cheapest start for i is the one whose cost less its
    // values up to i is least, among the last 15 places from which every
    // word has an inline form: a window whose least a queue keeps, as the
    // places in order whose costs so reckoned rise.
    starts_.resize(n + 1);
    std::size_t first = 0, end = 0;
    for (std::size_t i = 0;; ++i) {
      while (first < end && starts_[first] + kMaxList < i) ++first;
      if (first < end) {
        const std::size_t s = starts_[first];
        relax(s, i - s, best[s] + kLongCode + uint32_t(i - s) * valueBits, Op::list);
      }
      if (i == n) break;
      const uint32_t here = best[i];
      if (!inlineRun_[i]) first = end = 0;
      if (here >= bound) continue;
      if (marks[i]) {
        for (std::size_t k = 1; k <= runs.increment[i]; ++k) relax(i, k, here + kShortCode, Op::increment);
        continue;
      }
      for (std::size_t k = 1; k <= commonRun_[i]; ++k) relax(i, k, here + kShortCode, Op::common);
      if (!inlineRun_[i]) continue;
      while (first < end && best[starts_[end - 1]] + uint32_t(i - starts_[end - 1]) * valueBits >= here) --end;
      starts_[end++] = i;
      const uint32_t one = here + kLongCode + valueBits;
      for (std::size_t k = 1; k <= runs.same[i]; ++k) relax(i, k, one, Op::repeat);
      for (std::size_t k = 2; k <= runs.up[i]; ++k) relax(i, k, one, Op::up);
      for (std::size_t k = 2; k <= runs.down[i]; ++k) relax(i, k, one, Op::down);
    }
    Plan p;
    if (best[n] >= kInfinite || best[n] + kLongCode >= bound) return p;
    p.bits = best[n] + kLongCode;
    p.increment = increment;
    p.common = common;
    p.header = h;
    for (std::size_t i = n; i > 0; i -= from[i].length) p.steps.push_back(from[i]);
    std::reverse(p.steps.begin(), p.steps.end());
    return p;
  }

 private:
  const std::vector<uint16_t>& w_;
  const WordTable& table_;
  std::vector<uint8_t> commonRun_, inlineRun_;
  std::vector<uint32_t> best_;
  std::vector<Step> from_;
  std::vector<std::size_t> starts_;
};

// The parse again for the words and header chosen, free to write a word
// the incrementing word reaches by another run: its incrementing copy then
// comes later, from a later word of the same value, and the copies stay
// behind the greedy walk's until a run of them catches up. The state is
// how many copies behind the walk the parse is (up to kBehind: on maps of
// incrementing words among others, parses further behind gained little
// more, at much more work); a run that covers words the walk takes puts
// the parse that many further behind, and an incrementing copy of a word
// the walk took earlier brings it nearer. The greedy plan is the parse
// that is never behind, so this one is never larger.
class BehindPlanner {
 public:
  static constexpr std::size_t kBehind = 4;

  BehindPlanner(const std::vector<uint16_t>& words, const WordTable& table) : w_(words), table_(table) {}

  Plan plan(const Plan& greedy, const std::vector<uint8_t>& marks) {
    const std::size_t n = w_.size();
    const Header& h = greedy.header;
    const uint32_t valueBits = uint32_t(h.valueBits());
    // Runs from each position as the words give them, walk or not.
    taken_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) taken_[i + 1] = taken_[i] + marks[i];
    same_.assign(n + 1, 0);
    up_.assign(n + 1, 0);
    down_.assign(n + 1, 0);
    common_.assign(n + 1, 0);
    inline_.assign(n + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
      const bool next = i + 1 < n;
      same_[i] = uint8_t(next && w_[i + 1] == w_[i] ? std::min(kMaxRun, same_[i + 1] + 1) : 1);
      up_[i] = uint8_t(next && w_[i + 1] == uint16_t(w_[i] + 1) ? std::min(kMaxRun, up_[i + 1] + 1) : 1);
      down_[i] = uint8_t(next && w_[i + 1] == uint16_t(w_[i] - 1) ? std::min(kMaxRun, down_[i + 1] + 1) : 1);
      common_[i] = uint8_t(w_[i] == greedy.common ? std::min(kMaxRun, common_[i + 1] + 1) : 0);
      const bool ok = table_.bits(table_.index[i])[h.mask] <= h.inlineBits;
      inline_[i] = uint8_t(ok ? std::min(kMaxList, inline_[i + 1] + 1) : 0);
    }
    cost_.assign((n + 1) * kStates, kInfinite);
    from_.assign((n + 1) * kStates, {});
    cost_[0] = 0;
    for (Starts& q : starts_) q.first = q.end = 0;
    shift_ = 0;
    for (std::size_t i = 0;; ++i) {
      pullLists(i, valueBits);
      if (i == n) break;
      if (!inline_[i])
        for (Starts& q : starts_) q.first = q.end = 0;
      for (std::size_t d = 0; d < kStates; ++d) {
        const uint32_t here = cost_[i * kStates + d];
        if (here >= kInfinite) continue;
        // Runs that write no incrementing copy: each word the walk takes
        // among them puts the parse one further behind.
        auto run = [&](std::size_t k, uint32_t bits, Op op) {
          const std::size_t behind = d + taken_[i + k] - taken_[i];
          if (behind >= kStates) return false;
          relax(i + k, behind, here + bits, {op, uint8_t(k)}, d);
          return true;
        };
        // Incrementing copies, each of a word no earlier than the walk's.
        if (w_[i] == uint16_t(greedy.increment + taken_[i] - d))
          for (std::size_t k = 1; k <= up_[i]; ++k) {
            const std::size_t behind = taken_[i + k] + d - taken_[i] - k;
            if (behind < kStates) relax(i + k, behind, here + kShortCode, {Op::increment, uint8_t(k)}, d);
          }
        for (std::size_t k = 1; k <= common_[i] && run(k, kShortCode, Op::common); ++k) {}
        if (!inline_[i]) continue;
        pushList(i, d, here, valueBits);
        const uint32_t one = kLongCode + valueBits;
        for (std::size_t k = 1; k <= same_[i] && run(k, one, Op::repeat); ++k) {}
        for (std::size_t k = 2; k <= up_[i] && run(k, one, Op::up); ++k) {}
        for (std::size_t k = 2; k <= down_[i] && run(k, one, Op::down); ++k) {}
      }
      // Past a word the walk takes, a list from here in the last state
      // would leave the parse too far behind: its queue goes to the state
      // that is no longer behind at all.
      if (marks[i]) {
        starts_[slot(kBehind)].first = starts_[slot(kBehind)].end = 0;
        shift_ = shift_ ? shift_ - 1 : kStates - 1;
      }
    }
    std::size_t d = 0;
    for (std::size_t e = 1; e < kStates; ++e)
      if (cost_[n * kStates + e] < cost_[n * kStates + d]) d = e;
    Plan p = greedy;
    if (cost_[n * kStates + d] + kLongCode >= greedy.bits) return p;
    p.bits = cost_[n * kStates + d] + kLongCode;
    p.steps.clear();
    for (std::size_t i = n; i > 0;) {
      const From& f = from_[i * kStates + d];
      p.steps.push_back(f.step);
      i -= f.step.length;
      d = f.behind;
    }
    std::reverse(p.steps.begin(), p.steps.end());
    return p;
  }

 private:
  static constexpr std::size_t kStates = kBehind + 1;
  struct From {
    Step step{Op::list, 0};
    uint8_t behind = 0;  // the state the step left
  };

  // Lists, as in `Planner`, but a list from s in state d ends at i in
  // state d + taken[i] - taken[s]: the starts that can end in state e at i
  // are those of d - taken[s] = e - taken[i]. One queue per such value,
  // in a ring of kStates by the value (the values live at once are
  // kStates in a row).
  struct Starts {
    std::array<std::size_t, 16> place;  // the last 16 places at most, by place mod 16
    std::array<uint32_t, 16> cost;
    std::size_t first = 0, end = 0;
  };
  // The queue of state d at the place where `shift_` was last set: the
  // ring turns back by one at each word the walk takes.
  std::size_t slot(std::size_t d) const { return d + shift_ < kStates ? d + shift_ : d + shift_ - kStates; }

  void pullLists(std::size_t i, uint32_t valueBits) {
    for (std::size_t e = 0; e < kStates; ++e) {
      Starts& q = starts_[slot(e)];
      while (q.first < q.end && q.place[q.first % 16] + kMaxList < i) ++q.first;
      if (q.first == q.end) continue;
      const std::size_t s = q.place[q.first % 16];
      relax(i, e, q.cost[q.first % 16] + kLongCode + uint32_t(i - s) * valueBits, {Op::list, uint8_t(i - s)},
            e + taken_[s] - taken_[i]);
    }
  }

  void pushList(std::size_t i, std::size_t d, uint32_t here, uint32_t valueBits) {
    Starts& q = starts_[slot(d)];
    while (q.first < q.end && q.cost[(q.end - 1) % 16] + uint32_t(i - q.place[(q.end - 1) % 16]) * valueBits >= here) --q.end;
    q.place[q.end % 16] = i;
    q.cost[q.end % 16] = here;
    ++q.end;
  }

  void relax(std::size_t to, std::size_t behind, uint32_t c, Step step, std::size_t left) {
    if (c < cost_[to * kStates + behind]) {
      cost_[to * kStates + behind] = c;
      from_[to * kStates + behind] = {step, uint8_t(left)};
    }
  }

  const std::vector<uint16_t>& w_;
  const WordTable& table_;
  std::vector<uint32_t> taken_;
  std::vector<uint8_t> same_, up_, down_, common_, inline_;
  std::vector<uint32_t> cost_;
  std::vector<From> from_;
  std::array<Starts, kStates> starts_;
  std::size_t shift_ = 0;
};

// The incrementing words worth trying: the first words of the map and its
// smallest ones, ranked by how many words their greedy walk covers.
std::vector<uint16_t> incrementCandidates(const std::vector<uint16_t>& w, const WordTable& t) {
  std::vector<uint16_t> tried;
  for (std::size_t i = 0; i < w.size() && tried.size() < 8; ++i)
    if (std::find(tried.begin(), tried.end(), w[i]) == tried.end()) tried.push_back(w[i]);
  for (std::size_t i = 0; i < t.distinct.size() && i < 8; ++i)
    if (std::find(tried.begin(), tried.end(), t.distinct[i]) == tried.end()) tried.push_back(t.distinct[i]);
  std::vector<std::pair<std::size_t, uint16_t>> ranked;
  for (uint16_t s : tried) {
    std::size_t covered = 0;
    uint16_t next = s;
    for (uint16_t v : w)
      if (v == next) {
        ++covered;
        ++next;
      }
    ranked.push_back({covered, s});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<uint16_t> out;
  for (std::size_t i = 0; i < ranked.size() && i < kIncrementCandidates; ++i) out.push_back(ranked[i].second);
  if (out.empty()) out.push_back(0);
  return out;
}

// The common words worth trying with these marks, as indexes into the
// table: the most frequent words the incrementing word does not reach, and
// the words that alone force the widest inline values under the cheapest
// masks.
std::vector<int32_t> commonCandidates(const std::vector<uint32_t>& needed, const Widths& widths) {
  std::vector<int32_t> out;
  std::vector<int32_t> order;
  for (std::size_t d = 0; d < needed.size(); ++d)
    if (needed[d]) order.push_back(int32_t(d));
  const std::size_t frequent = std::min<std::size_t>(kFrequentCommons, order.size());
  std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(frequent), order.end(), [&](int32_t a, int32_t b) {
    return needed[std::size_t(a)] != needed[std::size_t(b)] ? needed[std::size_t(a)] > needed[std::size_t(b)] : a < b;
  });
  out.assign(order.begin(), order.begin() + std::ptrdiff_t(frequent));
  std::array<std::pair<int, int32_t>, kMasks> alone;
  for (int m = 0; m < kMasks; ++m)
    alone[std::size_t(m)] = {widths.width(m, widths.alone[std::size_t(m)]) + std::popcount(unsigned(m)),
                             widths.alone[std::size_t(m)]};
  std::sort(alone.begin(), alone.end());
  int added = 0;
  for (const auto& [cost, d] : alone) {
    if (added == kWidthCommons) break;
    if (d < 0 || std::find(out.begin(), out.end(), d) != out.end()) continue;
    out.push_back(d);
    ++added;
  }
  if (out.empty()) out.push_back(-1);
  return out;
}

void putInline(MsbBitWriter& bits, const Header& h, const FewestBitsFlags& fewest, uint16_t w, uint16_t base) {
  const uint8_t flags = fewest(w);
  for (int bit = 4; bit >= 0; --bit)
    if (h.mask >> bit & 1) bits.put(flags >> bit & 1, 1);
  bits.put(uint16_t(w - enigmaFlagWord(flags, base)), h.inlineBits);
}

std::vector<uint8_t> write(const Plan& p, const std::vector<uint16_t>& w, uint16_t base) {
  const uint16_t increment = uint16_t(p.increment - base), common = uint16_t(p.common - base);
  std::vector<uint8_t> out = {uint8_t(p.header.inlineBits), p.header.mask,  uint8_t(increment >> 8),
                              uint8_t(increment),          uint8_t(common >> 8), uint8_t(common)};
  out.reserve(out.size() + p.bits / 8 + 1);
  MsbBitWriter bits(out);
  const FewestBitsFlags fewest(p.header.mask, base);
  std::size_t i = 0;
  for (const Step& s : p.steps) {
    const uint32_t count = s.length - 1u;
    switch (s.op) {
      case Op::increment: bits.put(0b00, 2); bits.put(count, 4); break;
      case Op::common: bits.put(0b01, 2); bits.put(count, 4); break;
      case Op::repeat: bits.put(0b100, 3); bits.put(count, 4); putInline(bits, p.header, fewest, w[i], base); break;
      case Op::up: bits.put(0b101, 3); bits.put(count, 4); putInline(bits, p.header, fewest, w[i], base); break;
      case Op::down: bits.put(0b110, 3); bits.put(count, 4); putInline(bits, p.header, fewest, w[i], base); break;
      case Op::list:
        bits.put(0b111, 3);
        bits.put(count, 4);
        for (std::size_t k = 0; k < s.length; ++k) putInline(bits, p.header, fewest, w[i + k], base);
        break;
    }
    i += s.length;
  }
  bits.put(0x7F, 7);
  bits.flush();
  return out;
}

}  // namespace

std::vector<uint8_t> enigmaEncodeBytes(std::span<const uint8_t> input, uint16_t base) {
  if (input.size() % 2) return {};
  std::vector<uint16_t> w(input.size() / 2);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = uint16_t(input[2 * i] << 8 | input[2 * i + 1]);
  const WordTable table(w, base);
  Planner planner(w, table);
  BehindPlanner behind(w, table);
  Plan best;
  uint32_t greedyBits = kInfinite;  // the best greedy plan's
  std::vector<uint32_t> needed(table.distinct.size());
  constexpr uint32_t kNoWord = Widths::kSeveral - 1;
  std::vector<uint32_t> rowWord(table.rows.size());
  std::vector<Widths::Need> needs;
  std::vector<std::array<uint8_t, kMasks>> rows;
  for (uint16_t increment : incrementCandidates(w, table)) {
    const std::vector<uint8_t> marks = incrementMarks(w, increment);
    const Runs runs(w, marks);
    std::fill(needed.begin(), needed.end(), 0);
    for (std::size_t i = 0; i < w.size(); ++i)
      if (!marks[i]) ++needed[table.index[i]];
    // The width each word needs: its own, or the narrowest of the words
    // that start a counting run through it. Words of one row are one need.
    std::fill(rowWord.begin(), rowWord.end(), kNoWord);
    needs.clear();
    rows.resize(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (marks[i]) continue;
      const uint32_t d = table.index[i];
      const std::size_t reach = std::max(runs.upTo[i], runs.downTo[i]);
      if (reach < 2) {
        uint32_t& word = rowWord[table.rowOf[d]];
        word = word == kNoWord || word == d ? d : Widths::kSeveral;
        continue;
      }
      rows[i] = table.bits(d);
      for (std::size_t t = 1; t < reach; ++t)
        for (std::size_t m = 0; m < kMasks; ++m) rows[i][m] = std::min(rows[i][m], table.bits(table.index[i - t])[m]);
      needs.push_back({&rows[i], d});
    }
    for (std::size_t r = 0; r < rowWord.size(); ++r)
      if (rowWord[r] != kNoWord) needs.push_back({&table.rows[r], rowWord[r]});
    const Widths widths(needs);
    // The best greedy plan of this incrementing word, if it is the best so
    // far, parsed again free of the walk.
    Plan here;
    for (int32_t common : commonCandidates(needed, widths)) {
      const uint16_t word = common >= 0 ? table.distinct[std::size_t(common)] : base;
      Plan p = planner.plan(increment, word, widths.cheapest(common), marks, runs, std::min(here.bits, greedyBits));
      if (p.bits < here.bits) here = std::move(p);
    }
    if (here.bits >= kInfinite) continue;
    greedyBits = here.bits;
    here = behind.plan(here, marks);
    if (here.bits < best.bits) best = std::move(here);
  }
  return write(best, w, base);
}
