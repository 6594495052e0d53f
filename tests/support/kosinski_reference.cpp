#include "support/kosinski_reference.h"

namespace {

struct Writer {
  std::vector<uint8_t> o = std::vector<uint8_t>(2, 0);
  uint32_t descriptor = 0;
  int count = 0;
  std::size_t d = 0;

  void bit(int b) {
    ++count;
    if (b) descriptor |= 1u << (count - 1);
    if (count == 16) {
      o[d] = uint8_t(descriptor & 0xFF);
      o[d + 1] = uint8_t(descriptor >> 8);
      descriptor = 0;
      count = 0;
      d = o.size();
      o.push_back(0);
      o.push_back(0);
    }
  }
  void byte(int v) { o.push_back(uint8_t(v)); }
  void copy(long n, long f) {
    bit(0);
    if (n <= 5 && f >= -127) {
      bit(0);
      bit(int(((n - 2) >> 1) & 1));
      bit(int((n - 2) & 1));
      byte(int(f & 0xFF));
    } else {
      bit(1);
      long hi = (f >> 5) & 0xF8;
      if (n <= 9) {
        byte(int(f & 0xFF));
        byte(int(hi | ((n - 2) & 7)));
      } else {
        byte(int(f & 0xFF));
        byte(int(hi));
        byte(int(n - 1));
      }
    }
  }
};

bool same(const uint8_t* b, long x, long y, long n) {
  for (long i = 0; i < n; ++i)
    if (b[x + i] != b[y + i]) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> referenceKosinskiEncode(const uint8_t* b, std::size_t s0, std::size_t e0) {
  const long S = long(s0), E = long(e0);
  Writer w;
  long F = 0;
  long P = S;
  while (P < E) {
    long R = 1;
    while (P + R < E && R < 256 && b[P + R] == b[P]) ++R;
    long n = R, Fp = 0, len = R;
    bool found = false;
    for (;;) {
      long limit = P - S < 4096 ? P - S : 4096;
      long hit = 0;
      for (long d = n; d <= limit; ++d)
        if (same(b, P - d, P, n)) {
          hit = d;
          break;
        }
      if (!hit) break;
      found = true;
      Fp = -hit;
      len = n;
      ++n;
      if (!(P + n <= E && n <= 256)) break;
    }
    if (found && -Fp == len)
      while (P + len < E && len < 256 && b[P + len - (-Fp)] == b[P + len]) ++len;
    if (!found && P > S && b[P - 1] == b[P]) {
      Fp = -1;
      len = R;
    }
    if (Fp != 0 && len >= 2 && (len > 2 || Fp >= -127)) {
      w.copy(len, Fp);
      F = Fp;
      P += len;
      continue;
    }
    w.bit(1);
    w.byte(b[P]);
    ++P;
    F = -1;
    long t = len == 2 ? 1 : len;
    if (P + t - 1 < E && b[P + t - 1] == b[P]) {
      if (t != 1) {
        w.copy(t, -1);
        P += t;
      }
    } else {
      --t;
      if (t != 0) {
        w.copy(t, -1);
        P += t;
      }
    }
  }
  w.bit(0);
  w.bit(1);
  w.byte(int(F & 0xFF));
  w.byte(int((F >> 5) & 0xF8));
  w.byte(0);
  w.o[w.d] = uint8_t(w.descriptor & 0xFF);
  w.o[w.d + 1] = uint8_t(w.descriptor >> 8);
  return w.o;
}
