// Any bytes, decoded into destinations of several sizes: the decoder must
// stay inside both and agree with itself about what it decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/kosinski.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);  // exact bounds for the sanitizer
  std::vector<uint8_t> large(65536);
  const KosinskiResult whole = kosinskiDecodeBytes(input, large);
  if (whole.consumed > size || whole.written > large.size()) std::abort();
  for (size_t room : {size_t(0), size_t(1), size_t(17), size_t(4096)}) {
    std::vector<uint8_t> small(room);
    const KosinskiResult r = kosinskiDecodeBytes(input, small);
    if (r.written > room || r.consumed > size) std::abort();
    // A smaller destination decodes the same bytes as far as it goes.
    if (r.written && std::memcmp(small.data(), large.data(), r.written) != 0) std::abort();
    if (!whole.damaged() && whole.written <= room && (r.damaged() || r.written != whole.written)) std::abort();
  }
  return 0;
}
