#pragma once
// What every unpacker's fuzz target checks: decoded into destinations of
// several sizes, the unpacker stays inside its input and each destination,
// and a stream that unpacks whole unpacks the same into any room it fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {

// `decode(input, output)` returns a result with written, consumed and damaged().
template <typename Decode>
void checkUnpacker(const std::vector<uint8_t>& input, std::size_t largest, Decode decode) {
  std::vector<uint8_t> large(largest);
  const auto whole = decode(input, large);
  if (whole.consumed > input.size() || whole.written > large.size()) std::abort();
  for (std::size_t room : {std::size_t(0), std::size_t(1), std::size_t(32), std::size_t(4096), whole.written}) {
    std::vector<uint8_t> small(room);
    const auto r = decode(input, small);
    if (r.written > room || r.consumed > input.size()) std::abort();
    if (r.written && std::memcmp(small.data(), large.data(), r.written) != 0) std::abort();
    if (!whole.damaged() && whole.written <= room &&
        (r.damaged() || r.written != whole.written || r.consumed != whole.consumed))
      std::abort();
  }
}

// `unpack(packed, output)` must give back `input` from `packed` exactly.
template <typename Decode>
void checkRoundTrip(const std::vector<uint8_t>& input, const std::vector<uint8_t>& packed, Decode decode) {
  std::vector<uint8_t> out(input.size());
  const auto r = decode(packed, out);
  if (r.damaged() || r.written != input.size() || r.consumed != packed.size() || out != input) std::abort();
}

}  // namespace fuzz
