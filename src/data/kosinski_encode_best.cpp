#include "data/kosinski.h"

std::vector<uint8_t> kosinskiEncodeBestBytes(std::span<const uint8_t> input) { return kosinskiEncodeBytes(input); }
