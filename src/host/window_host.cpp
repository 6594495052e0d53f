#include "host/window_host.h"

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <cstdlib>
#include <string>
#include <iostream>
#include <thread>
#include <vector>
#include <algorithm>

#include "host/picture_fit.h"
#include "platform/devices.h"
#include "shots/screenshot.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr double kRefresh = 70.0;  // mode 0x13 refreshes at 70 Hz

// Set-1 make codes; a code above 0xFF carries the 0xE0 prefix.
int scanCodeFor(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return 0x02 + (s - SDL_SCANCODE_1);
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return 0x3B + (s - SDL_SCANCODE_F1);
  static const struct { SDL_Scancode sdl; int code; } kTable[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
      {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
      {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
      {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
      {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
      {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
      {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
      {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
      {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
      {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
      {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
      {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
      {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
      {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
      {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
      {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_RCTRL, 0x11D}, {SDL_SCANCODE_RALT, 0x138}, {SDL_SCANCODE_KP_ENTER, 0x11C},
      {SDL_SCANCODE_KP_DIVIDE, 0x135}, {SDL_SCANCODE_HOME, 0x147}, {SDL_SCANCODE_UP, 0x148},
      {SDL_SCANCODE_PAGEUP, 0x149}, {SDL_SCANCODE_LEFT, 0x14B}, {SDL_SCANCODE_RIGHT, 0x14D},
      {SDL_SCANCODE_END, 0x14F}, {SDL_SCANCODE_DOWN, 0x150}, {SDL_SCANCODE_PAGEDOWN, 0x151},
      {SDL_SCANCODE_INSERT, 0x152}, {SDL_SCANCODE_DELETE, 0x153},
  };
  for (const auto& k : kTable)
    if (k.sdl == s) return k.code;
  return -1;
}

void sendKey(int code, bool release) {
  if (code < 0) return;
  auto& kbc = platform::keyboardController();
  if (code > 0xFF) kbc.pushScanCode(0xE0);
  kbc.pushScanCode(uint8_t((code & 0x7F) | (release ? 0x80 : 0)));
}

// The card's output on its way to the audio device. The program's thread
// puts in what the card played, at interrupt points; SDL's audio thread
// takes it out, resampled to the device's rate. Only this queue is shared,
// under its lock; the card and its handler stay on the program's thread.
class AudioQueue {
 public:
  static constexpr double kLatency = 0.06;  // seconds held ahead of the device
  static constexpr size_t kCapacity = 1 << 14;

  void setDeviceRate(int rate) { deviceRate_ = rate; }
  // Card samples wanted to keep the queue at its latency.
  uint64_t wanted() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto target = size_t(cardRate_ * kLatency);
    return size_ < target ? target - size_ : 0;
  }
  void push(const uint8_t* samples, size_t count, double rate, uint8_t left, uint8_t right) {
    const float gainLeft = gainOf(left), gainRight = gainOf(right);
    std::lock_guard<std::mutex> lock(mutex_);
    cardRate_ = rate;
    for (size_t i = 0; i < count && size_ < kCapacity; ++i) {
      const float v = (float(samples[i]) - 128.0f) / 128.0f;
      frames_[(head_ + size_) % kCapacity] = Frame{v * gainLeft, v * gainRight};
      ++size_;
    }
  }
  // Fills `count` stereo float frames; linear interpolation between card
  // samples. When the card falls behind, the last level dies away instead
  // of stopping dead, so a gap does not click.
  void pull(float* out, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double step = cardRate_ / deviceRate_;
    for (int i = 0; i < count; ++i) {
      if (size_ >= 2) {
        const Frame& a = frames_[head_];
        const Frame& b = frames_[(head_ + 1) % kCapacity];
        const auto t = float(phase_);
        last_ = Frame{a.left + (b.left - a.left) * t, a.right + (b.right - a.right) * t};
        phase_ += step;
        while (phase_ >= 1.0 && size_ >= 2) {
          phase_ -= 1.0;
          head_ = (head_ + 1) % kCapacity;
          --size_;
        }
      } else {
        last_.left *= 0.995f;
        last_.right *= 0.995f;
      }
      out[2 * i] = last_.left;
      out[2 * i + 1] = last_.right;
    }
  }

 private:
  struct Frame { float left = 0, right = 0; };
  // The Sound Blaster 16's master volume: five bits, 2 dB a step, 0 dB at
  // the top; the lowest step is silence.
  static float gainOf(uint8_t reg) {
    const int level = reg >> 3;
    return level == 0 ? 0.0f : 0.8f * float(std::pow(10.0, (level - 31) * 2.0 / 20.0));
  }
  std::mutex mutex_;
  std::vector<Frame> frames_ = std::vector<Frame>(kCapacity);
  size_t head_ = 0, size_ = 0;
  double phase_ = 0;
  double cardRate_ = 1000000.0 / 90;
  double deviceRate_ = 48000;
  Frame last_;
};

void audioCallback(void* user, Uint8* stream, int length) {
  static_cast<AudioQueue*>(user)->pull(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

}  // namespace

struct WindowHost::Impl {
  AudioQueue audio;
  SDL_AudioDeviceID audioDevice = 0;
  bool audioTried = false;
  bool openAudio();
  void closeAudio();

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point nextPresent = start;
  // Where the program's pointer is, as the host reckons it: the mouse
  // driver sends the difference to the real pointer's screen position.
  int pointerX = 160, pointerY = 100;
  uint16_t buttons = 0;
  // A press and its release that arrive in one pump (a quick tap, or input
  // sent by a tool) would fall between two looks of the program; the
  // release waits for the next frame, so every tap is seen.
  std::vector<int> pressedThisPump, releasesForNextPump;
  uint16_t buttonsPressedThisPump = 0, buttonReleasesForNextPump = 0;

  bool open(std::string& error);
  void close();
  void present();
  void pumpEvents();
  SDL_Rect viewport() const;
  void toggleFullScreen();
  void pointerTo(int windowX, int windowY);
};

WindowHost::WindowHost() : impl_(new Impl) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    error_ = "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return;
  }
  // Without a display SDL falls back to drawing off screen, where nobody
  // would see the editor; only an explicit choice of that driver counts.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (offscreen && !std::getenv("SDL_VIDEODRIVER")) {
    error_ = "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
    SDL_Quit();
    return;
  }
  ok_ = true;
}

WindowHost::~WindowHost() {
  impl_->closeAudio();
  impl_->close();
  if (ok_) SDL_Quit();
}

void WindowHost::attach() {
  platform::attachHost(this);
  platform::resetMachine();
}

void WindowHost::detach() { platform::attachHost(nullptr); }

double WindowHost::seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - impl_->start).count();
}

bool WindowHost::Impl::openAudio() {
  if (audioTried) return audioDevice != 0;
  audioTried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "kavel: no sound: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = audioCallback;
  want.userdata = &audio;
  audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audioDevice == 0) {
    std::fprintf(stderr, "kavel: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  audio.setDeviceRate(have.freq);
  SDL_PauseAudioDevice(audioDevice, 0);
  return true;
}

void WindowHost::Impl::closeAudio() {
  if (audioDevice) {
    SDL_CloseAudioDevice(audioDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  audioDevice = 0;
}

bool WindowHost::Impl::open(std::string& error) {
  if (window) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  window = SDL_CreateWindow("Kavel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                            SDL_WINDOW_RESIZABLE);
  if (!window) { error = SDL_GetError(); return false; }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) { error = SDL_GetError(); close(); return false; }
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kWidth, kHeight);
  if (!texture) { error = SDL_GetError(); close(); return false; }
  SDL_ShowCursor(SDL_DISABLE);
  nextPresent = std::chrono::steady_clock::now();
  return true;
}

void WindowHost::Impl::close() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

// The picture at 4:3 with whole-number scaling and black bars (picture_fit.h).
SDL_Rect WindowHost::Impl::viewport() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const PictureRect r = fitPicture(w, h);
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

namespace {

// F11, or Alt with Enter, as in other desktop programs and emulators.
bool isFullScreenToggle(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_F11) return true;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

}  // namespace

// Full screen on the desktop's own mode, so no mode switch flickers; the
// picture keeps its rule there.
void WindowHost::Impl::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    std::fprintf(stderr, "kavel: cannot switch full screen: %s\n", SDL_GetError());
}

void WindowHost::Impl::present() {
  const uint8_t* vram = platform::linearPointer(platform::kVideoMemory, kWidth * kHeight);
  const auto& dac = platform::vgaDac();
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const auto& e = dac.entry(i & dac.pixelMask());
    auto scale = [](uint8_t c) { return uint32_t((c << 2) | (c >> 4)); };
    colours[i] = 0xFF000000u | scale(e.red) << 16 | scale(e.green) << 8 | scale(e.blue);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < kWidth; ++x) row[x] = colours[vram[y * kWidth + x]];
    }
    SDL_UnlockTexture(texture);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_Rect view = viewport();
  SDL_RenderCopy(renderer, texture, nullptr, &view);
  SDL_RenderPresent(renderer);
}

void WindowHost::Impl::pointerTo(int windowX, int windowY) {
  // Window coordinates to renderer pixels (they differ on high-density screens).
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  SDL_Rect view = viewport();
  // A window too small to show a row of the picture points at nothing.
  if (view.w <= 0 || view.h <= 0 || ww <= 0 || wh <= 0) return;
  double px = double(windowX) * ow / ww, py = double(windowY) * oh / wh;
  int x = int((px - view.x) * kWidth / view.w);
  int y = int((py - view.y) * kHeight / view.h);
  x = x < 0 ? 0 : x > kWidth - 1 ? kWidth - 1 : x;
  y = y < 0 ? 0 : y > kHeight - 1 ? kHeight - 1 : y;
  platform::mouseDriver().addMotion(x - pointerX, y - pointerY);
  pointerX = x;
  pointerY = y;
}

void WindowHost::Impl::pumpEvents() {
  for (int code : releasesForNextPump) sendKey(code, true);
  releasesForNextPump.clear();
  pressedThisPump.clear();
  buttons &= uint16_t(~buttonReleasesForNextPump);
  buttonReleasesForNextPump = 0;
  buttonsPressedThisPump = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // The close button asks the program, which may ask the user first.
      case SDL_QUIT: platform::requestClose(); break;
      case SDL_KEYDOWN: {
        int code = scanCodeFor(e.key.keysym.scancode);
        // F12 saves the frame on the screen, F11 and Alt+Enter switch full
        // screen; the program sees the keys too.
        if (code == kScreenshotKey && !e.key.repeat) requestScreenshot();
        if (isFullScreenToggle(e.key.keysym) && !e.key.repeat) toggleFullScreen();
        sendKey(code, false);
        pressedThisPump.push_back(code);
        break;
      }
      case SDL_KEYUP: {
        int code = scanCodeFor(e.key.keysym.scancode);
        if (std::find(pressedThisPump.begin(), pressedThisPump.end(), code) != pressedThisPump.end())
          releasesForNextPump.push_back(code);
        else
          sendKey(code, true);
        break;
      }
      case SDL_MOUSEMOTION: pointerTo(e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint16_t bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          buttons |= bit;
          buttonsPressedThisPump |= bit;
        } else if (buttonsPressedThisPump & bit) {
          buttonReleasesForNextPump |= bit;
        } else {
          buttons &= uint16_t(~bit);
        }
        pointerTo(e.button.x, e.button.y);
        break;
      }
    }
  }
  platform::mouseDriver().setButtons(buttons);
}

void WindowHost::videoModeChanged(uint8_t mode) {
  if (mode == 0x13) {
    if (!impl_->open(error_)) {
      std::fprintf(stderr, "kavel: cannot open the window: %s\n", error_.c_str());
      // Nobody could see or reach the editor: Esc ends it after its first pass.
      windowFailed_ = true;
      sendKey(0x01, false);
    }
    // The driver's reset put the pointer in the middle, as the program does.
    impl_->pointerX = 160;
    impl_->pointerY = 100;
  } else {
    impl_->close();
  }
}

void WindowHost::videoMemoryWritten() {
  if (!impl_->window) return;
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / kRefresh));
  auto now = clock::now();
  if (impl_->nextPresent > now) std::this_thread::sleep_until(impl_->nextPresent);
  impl_->nextPresent = (now > impl_->nextPresent + period ? now : impl_->nextPresent) + period;
  impl_->present();
  impl_->pumpEvents();
}

void WindowHost::printText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// A start from a desktop or a script has no terminal to type into: the
// wait goes on at once.
bool WindowHost::readTerminalLine(std::string& line) {
  if (!::isatty(STDIN_FILENO)) return false;
  return bool(std::getline(std::cin, line));
}

// With an audio device, the card plays as fast as the device takes its
// output, a little ahead; without one, by the clock into nothing.
uint64_t WindowHost::soundSamplesWanted(uint64_t byClock) {
  if (!ok_ || !impl_->openAudio()) return byClock;
  return impl_->audio.wanted();
}

void WindowHost::soundPlayed(const uint8_t* samples, std::size_t count, double rate, uint8_t masterLeft,
                             uint8_t masterRight) {
  if (impl_->audioDevice) impl_->audio.push(samples, count, rate, masterLeft, masterRight);
}

bool WindowHost::audioOpen() const { return impl_->audioDevice != 0; }
