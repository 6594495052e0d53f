// Loaded into an installed editor with LD_PRELOAD: its SDL_PollEvent passes
// on the real events, and after a number of event pumps adds a press of
// F12 (a screenshot) and then a quit, so that the editor shows its first
// frames, saves one and ends as a user would end it.
#include <SDL.h>
#include <dlfcn.h>

namespace {

using PollEvent = int (*)(SDL_Event*);

constexpr int kScreenshotAt = 30;
constexpr int kQuitAt = 60;

PollEvent realPollEvent() {
  static const PollEvent real = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
  return real;
}

void key(SDL_Event* event, Uint32 type) {
  *event = SDL_Event{};
  event->type = type;
  event->key.keysym.scancode = SDL_SCANCODE_F12;
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
  const PollEvent real = realPollEvent();
  if (real && real(event)) return 1;
  if (!event) return 0;
  // Every pump of the editor ends with a call that finds no event.
  static int pumps = 0;
  switch (++pumps) {
    case kScreenshotAt: key(event, SDL_KEYDOWN); return 1;
    case kScreenshotAt + 1: key(event, SDL_KEYUP); return 1;
    case kQuitAt:
      *event = SDL_Event{};
      event->type = SDL_QUIT;
      return 1;
    default: return 0;
  }
}
