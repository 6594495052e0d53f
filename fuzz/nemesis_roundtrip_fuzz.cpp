// Any bytes, cut to whole tiles, packed in Nemesis and unpacked again, also
// with other data after the stream.
#include <span>

#include "codec_fuzz.h"
#include "codecs/nemesis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> input(data, data + size / kNemesisTileBytes * kNemesisTileBytes);
  const std::vector<uint8_t> packed = nemesisEncodeBytes(input);
  if (input.empty() || input.size() > kNemesisMaxTiles * kNemesisTileBytes) {
    if (!packed.empty()) std::abort();
    return 0;
  }
  auto unpack = [](std::span<const uint8_t> in, std::span<uint8_t> out) { return nemesisDecodeBytes(in, out); };
  fuzz::checkRoundTrip(input, packed, unpack);
  // Past the stream the unpacker reads the next data's bits (ones here):
  // the stream unpacks the same and ends where it did.
  std::vector<uint8_t> followed = packed;
  followed.insert(followed.end(), 4, 0xFF);
  std::vector<uint8_t> out(input.size());
  const NemesisResult r = unpack(followed, out);
  if (r.damaged() || r.consumed != packed.size() || out != input) std::abort();
  return 0;
}
