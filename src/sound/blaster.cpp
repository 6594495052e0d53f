#include <cctype>
#include <cstdlib>
#include <string>

#include "sound/sound.h"

BlasterSettings blasterSettings;

int ParseBlaster() {
  const char* text = std::getenv("BLASTER");
  if (!text) return 0;
  blasterSettings = BlasterSettings{};
  std::string s(text);
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find_first_of(" \t", at);
    if (end == std::string::npos) end = s.size();
    if (end > at) {
      const std::string rest = s.substr(at + 1, end - at - 1);
      switch (std::toupper(static_cast<unsigned char>(s[at]))) {
        case 'A': blasterSettings.basePort = uint16_t(std::strtoul(rest.c_str(), nullptr, 16)); break;
        case 'I': blasterSettings.interruptLine = uint8_t(std::strtoul(rest.c_str(), nullptr, 10)); break;
        case 'D': blasterSettings.dmaChannel = uint8_t(std::strtoul(rest.c_str(), nullptr, 10)); break;
      }
    }
    at = end + 1;
  }
  return 1;
}
