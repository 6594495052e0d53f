#include <cstdio>
#include <new>

#include "platform/machine.h"
#include "platform/program_files.h"
#include "sound/sound.h"

namespace {

void report(const char* format, const char* name) {
  char line[320];
  std::snprintf(line, sizeof line, format, name);
  platform::consolePrint(line);
}

struct File {
  std::FILE* f;
  ~File() { if (f) std::fclose(f); }
};

}  // namespace

void FreeWave(SoundSample& sample) {
  delete[] sample.data;
  sample = SoundSample{};
}

int LoadWave(const char* name, SoundSample& sample) {
  File file{std::fopen(name, "rb")};
  if (!file.f) file.f = std::fopen(platform::programFile("silence.wav").c_str(), "rb");
  if (!file.f) return 0;
  unsigned char header[20];
  if (std::fread(header, 1, 20, file.f) != 20 || header[8] != 'W' || header[9] != 'A' ||
      header[10] != 'V' || header[11] != 'E') {
    report("%s isn't a wave file\n", name);
    return 0;
  }
  // The format chunk is not read: the first "d" starts the data chunk.
  int c;
  while ((c = std::fgetc(file.f)) != EOF && c != 'd') {}
  unsigned char chunk[8];
  if (c == EOF || std::fseek(file.f, -1, SEEK_CUR) != 0 || std::fread(chunk, 1, 8, file.f) != 8) {
    report("%s has no sound data\n", name);
    return 0;
  }
  const uint32_t length = uint32_t(chunk[4]) | uint32_t(chunk[5]) << 8 | uint32_t(chunk[6]) << 16 |
                          uint32_t(chunk[7]) << 24;
  FreeWave(sample);
  int8_t* data = length <= kMaxSampleBytes ? new (std::nothrow) int8_t[length ? length : 1] : nullptr;
  if (!data) {
    report("%s is too big to load into memory\n", name);
    return 0;
  }
  // A file cut short plays what it holds.
  const size_t got = std::fread(data, 1, length, file.f);
  for (size_t i = 0; i < got; ++i) data[i] = int8_t(uint8_t(data[i]) - 128);
  sample.data = data;
  sample.length = uint32_t(got);
  return 1;
}
