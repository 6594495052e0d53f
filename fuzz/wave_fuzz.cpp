// Any file read by the WAVE loader: either refused, or a sample of at most
// the bytes the file holds after its data header, which the mixer can play.
#include "fuzz_support.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder("wave");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile("sound.wav", fuzz::Bytes(data, data + size));
  SoundSample sample;
  if (LoadWave("sound.wav", sample) == 1) {
    if (!sample.data || sample.length > size) std::abort();
    resetSoundState();
    PlayOnce(sample);
    uint8_t block[kSoundBlockLength];
    for (int k = 0; k < 4; ++k) mixSoundBlock(block);
    resetSoundState();
  }
  FreeWave(sample);
  return 0;
}
