// The editor: the program on the window host.
#include <cstdio>

#include "core/app.h"
#include "core/program_files.h"
#include "host/window_host.h"

int main() {
  // Its pictures and sounds where it was installed or built; its home
  // folder is the one it was started in.
  findProgramFiles(runningProgram());
  WindowHost host;
  if (!host.ok()) {
    std::fprintf(stderr, "kavel: cannot open a display: %s\n", host.error().c_str());
    return 1;
  }
  host.attach();
  kavelMain();
  host.detach();
  return host.windowFailed() ? 1 : 0;
}
