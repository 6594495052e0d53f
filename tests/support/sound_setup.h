#pragma once
// What the sound tests set up: the BLASTER variable and WAVE files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sets BLASTER (or unsets it, for null) for one test and puts the old value
// back afterwards.
class BlasterVariable {
 public:
  explicit BlasterVariable(const char* value);
  ~BlasterVariable();
  BlasterVariable(const BlasterVariable&) = delete;
  BlasterVariable& operator=(const BlasterVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

// A WAVE file's bytes holding unsigned 8-bit SAMPLES.
std::string waveFile(const std::vector<uint8_t>& samples);
