// Draws the editor's pictures, makes its sounds and writes the demo level
// into its home folder.
#include <cstdio>
#include <string>

#include "fixtures/game_files.h"
#include "fixtures/pictures.h"
#include "fixtures/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kavel_resgen FOLDER\n");
    return 2;
  }
  std::string error;
  if (!fixtures::writeInterfacePictures(argv[1], error) || !fixtures::writeSounds(argv[1], error) ||
      !fixtures::writeDemoLevel(argv[1], error)) {
    std::fprintf(stderr, "kavel_resgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
