#pragma once
// The window host's tests draw on SDL's off-screen driver, whose renderer
// is Mesa's llvmpipe. Its own drawing threads are left out
// (LP_NUM_THREADS=0): ThreadSanitizer cannot follow how they meet the
// program's thread inside the uninstrumented driver, and reports races
// that are not ours.
#include <cstdlib>

inline void useOffscreenVideo() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LP_NUM_THREADS", "0", 1);
}
