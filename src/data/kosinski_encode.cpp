#include <algorithm>
#include <cstring>
#include <vector>

#include "data/kosinski.h"

int32_t kosinskiOutputLength = 0;

namespace {

constexpr std::size_t kWindow = 4096;
constexpr std::size_t kMaxCount = 256;
constexpr std::size_t kPackingBufferSize = 0x10000;

// Descriptor bits fill from bit 0; a full descriptor is stored at its
// reserved place and the next one's two bytes are reserved after the data.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {
    out_.assign(2, 0);
  }
  void bit(int b) {
    descriptor_ |= uint32_t(b & 1) << count_;
    if (++count_ == 16) {
      store();
      descriptor_ = 0;
      count_ = 0;
      reserved_ = out_.size();
      out_.push_back(0);
      out_.push_back(0);
    }
  }
  void byte(uint8_t v) { out_.push_back(v); }
  void finish() { store(); }

 private:
  void store() {
    out_[reserved_] = uint8_t(descriptor_);
    out_[reserved_ + 1] = uint8_t(descriptor_ >> 8);
  }
  std::vector<uint8_t>& out_;
  uint32_t descriptor_ = 0;
  int count_ = 0;
  std::size_t reserved_ = 0;
};

void writeCopy(BitWriter& w, std::size_t n, int distance) {
  w.bit(0);
  if (n <= 5 && distance >= -127) {
    w.bit(0);
    w.bit(int((n - 2) >> 1) & 1);
    w.bit(int(n - 2) & 1);
    w.byte(uint8_t(distance & 0xFF));
    return;
  }
  w.bit(1);
  const uint8_t hi = uint8_t((distance >> 5) & 0xF8);
  if (n <= 9) {
    w.byte(uint8_t(distance & 0xFF));
    w.byte(uint8_t(hi | ((n - 2) & 7)));
  } else {
    w.byte(uint8_t(distance & 0xFF));
    w.byte(hi);
    w.byte(uint8_t(n - 1));
  }
}

// Finds what the greedy search of the format's encoder finds: for lengths
// n from the run length up, the nearest distance d >= n whose n bytes equal
// the n bytes at P, until a length fails. That is the largest
// min(match length, d, limit) over the window, at its nearest distance;
// hash chains over three-byte strings and the last places of every byte and
// byte pair find it without trying every distance.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> in)
      : in_(in), head_(1 << kHashBits, -1), prev_(in.size(), -1), lastByte_(256, -1),
        lastPair_(1 << 16, -1) {}

  // Makes every position before `p` a candidate.
  void advanceTo(std::size_t p) {
    for (; inserted_ < p; ++inserted_) {
      const std::size_t q = inserted_;
      if (q + 2 < in_.size()) {
        const uint32_t h = hash(q);
        prev_[q] = head_[h];
        head_[h] = int32_t(q);
      }
      lastByte_[in_[q]] = int32_t(q);
      if (q >= 1) lastPair_[pairAt(q - 1)] = int32_t(q - 1);
    }
  }

  struct Match { std::size_t length; std::size_t distance; };

  // The search at P with run length R; distance 0 when it failed.
  Match find(std::size_t p, std::size_t run) const {
    const std::size_t maxDistance = std::min(p, kWindow);
    const std::size_t limit = std::min(kMaxCount, in_.size() - p);
    if (limit >= 3) {
      Match m = longest(p, std::max<std::size_t>(run, 3), maxDistance, limit);
      if (m.distance) return m;
    }
    if (run <= 2 && limit >= 2) {
      const int32_t q = lastPair_[pairAt(p)];
      if (q >= 0 && p - std::size_t(q) <= maxDistance) return {2, p - std::size_t(q)};
    }
    if (run == 1) {
      const int32_t q = lastByte_[in_[p]];
      if (q >= 0 && p - std::size_t(q) <= maxDistance) return {1, p - std::size_t(q)};
    }
    return {0, 0};
  }

 private:
  static constexpr int kHashBits = 16;

  uint32_t hash(std::size_t q) const {
    const uint32_t v = uint32_t(in_[q]) << 16 | uint32_t(in_[q + 1]) << 8 | in_[q + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  uint32_t pairAt(std::size_t q) const { return uint32_t(in_[q]) << 8 | in_[q + 1]; }

  // The largest min(match, d, limit) of at least `atLeast`, nearest first.
  Match longest(std::size_t p, std::size_t atLeast, std::size_t maxDistance, std::size_t limit) const {
    const uint8_t* cur = in_.data() + p;
    std::size_t best = atLeast - 1, bestDistance = 0;
    for (int32_t q = head_[hash(p)]; q >= 0; q = prev_[std::size_t(q)]) {
      const std::size_t d = p - std::size_t(q);
      if (d > maxDistance) break;
      if (d <= best) continue;  // min(match, d) cannot beat what we have
      const uint8_t* cand = in_.data() + q;
      const std::size_t bound = std::min(d, limit);
      if (cand[best] != cur[best]) continue;
      std::size_t n = 0;
      while (n < bound && cand[n] == cur[n]) ++n;
      if (n > best) {
        best = n;
        bestDistance = d;
        if (best == limit) break;
      }
    }
    return {best, bestDistance};
  }

  std::span<const uint8_t> in_;
  std::vector<int32_t> head_, prev_, lastByte_, lastPair_;
  std::size_t inserted_ = 0;
};

}  // namespace

std::vector<uint8_t> kosinskiEncodeBytes(std::span<const uint8_t> in) {
  std::vector<uint8_t> out;
  out.reserve(in.size() + in.size() / 8 + 16);
  BitWriter w(out);
  MatchFinder finder(in);
  const std::size_t end = in.size();
  int last = 0;  // F: the distance of the last command written
  std::size_t p = 0;
  while (p < end) {
    finder.advanceTo(p);
    std::size_t run = 1;
    while (p + run < end && run < kMaxCount && in[p + run] == in[p]) ++run;
    const MatchFinder::Match m = finder.find(p, run);
    int distance = 0;
    std::size_t len = run;
    if (m.distance) {
      distance = -int(m.distance);
      len = m.length;
      if (m.distance == len)  // the copy ends where the encoded bytes start
        while (p + len < end && len < kMaxCount && in[p + len - m.distance] == in[p + len]) ++len;
    } else if (p > 0 && in[p - 1] == in[p]) {
      distance = -1;
      len = run;
    }
    if (distance != 0 && len >= 2 && (len > 2 || distance >= -127)) {
      writeCopy(w, len, distance);
      last = distance;
      p += len;
      continue;
    }
    w.bit(1);
    w.byte(in[p]);
    ++p;
    last = -1;
    // The rest of a run follows at once as a repeat of the byte before.
    std::size_t t = len == 2 ? 1 : len;
    if (!(p + t - 1 < end && in[p + t - 1] == in[p])) --t;
    if (t > 1) {
      writeCopy(w, t, -1);
      p += t;
    }
  }
  w.bit(0);
  w.bit(1);
  w.byte(uint8_t(last & 0xFF));
  w.byte(uint8_t((last >> 5) & 0xF8));
  w.byte(0);
  w.finish();
  return out;
}

namespace {
std::vector<uint8_t>& packingBuffer() {
  static std::vector<uint8_t> buffer(kPackingBufferSize, 0);
  return buffer;
}
}  // namespace

void kosinskiEncode(const uint8_t* buffer, std::size_t start, std::size_t end) {
  std::vector<uint8_t> packed =
      end > start ? kosinskiEncodeBytes({buffer + start, end - start}) : kosinskiEncodeBytes({});
  std::vector<uint8_t>& o = packingBuffer();
  if (packed.size() > o.size()) o.resize(packed.size());
  std::memcpy(o.data(), packed.data(), packed.size());
  kosinskiOutputLength = int32_t(packed.size());
}

void kosinskiEncodeBuffer(std::size_t length, const uint8_t* buffer) { kosinskiEncode(buffer, 0, length); }

std::span<const uint8_t> kosinskiPackingBuffer() {
  return {packingBuffer().data(), std::size_t(kosinskiOutputLength)};
}
