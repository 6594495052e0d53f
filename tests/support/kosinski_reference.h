#pragma once
// The packing rules written out step by step, as slowly as they read: the
// oracle the real encoder must match byte for byte.
#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> referenceKosinskiEncode(const uint8_t* b, std::size_t s, std::size_t e);
