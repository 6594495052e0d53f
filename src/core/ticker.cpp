#include <cstddef>
#include <cstring>

#include "core/app.h"

namespace {

constexpr char kTickerLine[] =
    "kavel .19b   a level editor for sonic 1, sonic 2, sonic 3, sonic 3k and sonic cd   "
    "paint chunks, move objects, draw tiles, change colours   esc quits";
constexpr std::size_t kTickerLength = sizeof kTickerLine - 1;
char ticker[kTickerLength + 1];

}  // namespace

// The line is assembled one character at a time in a scrambled order of
// positions (a stride coprime to its length visits every position once).
void prepareTicker() {
  static_assert(kTickerLength % 7 != 0);
  std::size_t position = 0;
  for (std::size_t n = 0; n < kTickerLength; ++n) {
    ticker[position] = kTickerLine[position];
    position = (position + 7) % kTickerLength;
  }
  ticker[kTickerLength] = 0;
}

const char* tickerText() { return ticker; }
