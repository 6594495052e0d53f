#include "support/sound_setup.h"

#include <cstdlib>

#include "fixtures/sounds.h"

BlasterVariable::BlasterVariable(const char* value) {
  if (const char* old = std::getenv("BLASTER")) old_ = old;
  if (value) setenv("BLASTER", value, 1);
  else unsetenv("BLASTER");
}

BlasterVariable::~BlasterVariable() {
  if (old_) setenv("BLASTER", old_->c_str(), 1);
  else unsetenv("BLASTER");
}

std::string waveFile(const std::vector<uint8_t>& samples) {
  auto bytes = fixtures::encodeWave(samples);
  return std::string(bytes.begin(), bytes.end());
}
