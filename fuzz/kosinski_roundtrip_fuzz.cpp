// Any bytes, packed and unpacked again: the same bytes come back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/kosinski.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  const std::vector<uint8_t> packed = kosinskiEncodeBytes(input);
  std::vector<uint8_t> out(size);
  const KosinskiResult r = kosinskiDecodeBytes(packed, out);
  if (r.damaged() || r.written != size || r.consumed != packed.size() || out != input) std::abort();
  return 0;
}
