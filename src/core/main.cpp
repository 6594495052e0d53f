// The editor: the program on the window host.
#include <cstdio>

#include "core/app.h"
#include "host/window_host.h"

int main() {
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
