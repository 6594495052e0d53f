#pragma once
// The fixture levels the Mega Drive targets start from, and the fuzzed
// edits of their ROM image and save state.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"

namespace fuzz {

struct BaseLevel {
  uint32_t game = 0;
  Bytes rom, state;
  std::vector<uint32_t> romAnchors, stateAnchors;
};

// "sonic 2", "sonic 1 usa", "sonic 3k", "sonic 1 jap" (on the sonic 1
// files) and "sonic 3" (on the sonic 3k files); built once.
const std::vector<BaseLevel>& baseLevels();
const BaseLevel& baseLevel(uint8_t choice);

// Up to `most` edits: the count from the input, then each edit's target
// (ROM image or save state) and the edit.
void editLevelFiles(Reader& in, const BaseLevel& base, Bytes& rom, Bytes& state, int most = 12);

}  // namespace fuzz
