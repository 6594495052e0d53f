// Runs the editor on the headless host for a number of frames and writes
// the last one as a PNG: kavel_shot OUT.png [FRAMES]. Run it in the home
// folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/app.h"
#include "host/headless_host.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kavel_shot OUT.png [FRAMES]\n");
    return 2;
  }
  const int frames = argc == 3 ? std::atoi(argv[2]) : 200;
  HeadlessHost host;
  std::string out = argv[1];
  bool written = false;
  host.moveMouse(0, 40, 30);
  host.onFrame([&](int frame) {
    if (frame == frames - 1) written = host.writeFrame(out, 1);
  });
  host.pressKey(frames - 1, 0x01);
  kavelMain();
  if (!written) {
    std::fprintf(stderr, "kavel_shot: %s: cannot be written\n", out.c_str());
    return 1;
  }
  return 0;
}
