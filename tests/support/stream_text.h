#pragma once
// Packed streams written out by hand in the tests: bytes as hex pairs, and
// bit streams as 0s and 1s (spaces ignored), padded with 0s to whole bytes.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> hexBytes(const std::string& text);
std::vector<uint8_t> bitBytes(const std::string& text);
// `a` then `b`.
std::vector<uint8_t> joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b);
