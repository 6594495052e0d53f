// The window host on SDL's off-screen driver: host input events become the
// scan codes and mickeys the PC's devices would see.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "host/window_host.h"
#include "input/keyboard.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "offscreen_video.h"

namespace {

class WindowHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { useOffscreenVideo(); }
  WindowHostTest() {
    host = std::make_unique<WindowHost>();
    if (!host->ok()) return;
    host->attach();
    platform::Regs r;
    r.eax = 0x13;
    platform::int386(0x10, r, r);
  }
  ~WindowHostTest() override {
    if (host->ok()) host->detach();
  }
  void key(SDL_Scancode code, bool down, bool repeat = false, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // One frame shown: the host takes the events queued so far.
  std::vector<uint8_t> frame() {
    host->videoMemoryWritten();
    std::vector<uint8_t> codes;
    auto& kbc = platform::keyboardController();
    while (kbc.latchNext()) codes.push_back(kbc.readPort(0x60));
    return codes;
  }
  std::pair<int, int> mickeys() {
    platform::Regs r;
    r.eax = 0x0B;
    platform::mouseDriver().call(r, r);
    return {int16_t(r.cx()), int16_t(r.dx())};
  }
  std::unique_ptr<WindowHost> host;
};

}  // namespace

TEST_F(WindowHostTest, KeysBecomeSetOneCodesWithPrefixesForTheGreyKeys) {
  ASSERT_TRUE(host->ok()) << host->error();
  frame();
  key(SDL_SCANCODE_A, true);
  key(SDL_SCANCODE_A, true, true);  // auto-repeat: another make code
  EXPECT_EQ(frame(), (std::vector<uint8_t>{0x1E, 0x1E}));
  key(SDL_SCANCODE_A, false);
  key(SDL_SCANCODE_UP, true);
  key(SDL_SCANCODE_KP_8, true);
  key(SDL_SCANCODE_RCTRL, true);
  key(SDL_SCANCODE_LALT, true);
  EXPECT_EQ(frame(), (std::vector<uint8_t>{0x9E, 0xE0, 0x48, 0x48, 0xE0, 0x1D, 0x38}));
  key(SDL_SCANCODE_UP, false);
  key(SDL_SCANCODE_RALT, false);
  EXPECT_EQ(frame(), (std::vector<uint8_t>{0xE0, 0xC8, 0xE0, 0xB8}));
  key(SDL_SCANCODE_F5, true);  // test play
  key(SDL_SCANCODE_F5, false);
  EXPECT_EQ(frame(), (std::vector<uint8_t>{0x3F}));
}

TEST_F(WindowHostTest, ATapWithinOneFrameIsReleasedOnTheNextAndClosingAsksTheProgram) {
  ASSERT_TRUE(host->ok()) << host->error();
  frame();
  key(SDL_SCANCODE_4, true);
  key(SDL_SCANCODE_4, false);
  EXPECT_EQ(frame(), std::vector<uint8_t>{0x05});
  EXPECT_EQ(frame(), std::vector<uint8_t>{0x85});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  platform::takeCloseRequest();
  EXPECT_EQ(frame(), std::vector<uint8_t>{}) << "no key: the program decides";
  EXPECT_TRUE(platform::takeCloseRequest());
  EXPECT_FALSE(platform::takeCloseRequest()) << "taken once";
}

TEST_F(WindowHostTest, PointerMotionBecomesScreenPixelsAndReachesTheEdges) {
  ASSERT_TRUE(host->ok()) << host->error();
  frame();
  mickeys();
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  ASSERT_GT(w, 0);
  motion(w / 2, h / 2);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(0, 0));  // the middle is where the pointer starts
  motion(0, 0);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(-160, -100));
  motion(w - 1, h - 1);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(319, 199));
  motion(w * 4, h * 4);  // beyond the window: held at the edge
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(0, 0));
}

// A resized window: the pointer is read on the picture between the bars,
// and a window too small to show any of the picture moves it nowhere.
TEST_F(WindowHostTest, AResizedWindowReadsThePointerOnThePictureBetweenItsBars) {
  ASSERT_TRUE(host->ok()) << host->error();
  frame();
  mickeys();
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1000, 500);  // the picture: 640 x 480 at (180, 10)
  frame();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(window), &w, &h);
  ASSERT_EQ(std::make_pair(w, h), std::make_pair(1000, 500));
  motion(180 + 320, 10 + 240);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(0, 0)) << "the picture's middle";
  motion(180, 10);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(-160, -100)) << "its top left corner";
  motion(100, 5);  // in the bar beside it: held at the edge
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(0, 0));
  motion(180 + 639, 10 + 479);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(319, 199));

  SDL_SetWindowSize(window, 1, 1);  // no whole row of the picture fits
  frame();
  motion(0, 0);
  frame();
  EXPECT_EQ(mickeys(), std::make_pair(0, 0));
}

TEST_F(WindowHostTest, FElevenAndAltEnterSwitchFullScreenAndBack) {
  ASSERT_TRUE(host->ok()) << host->error();
  frame();
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  auto fullScreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  EXPECT_FALSE(fullScreen());
  key(SDL_SCANCODE_F11, true);
  key(SDL_SCANCODE_F11, true, true);  // auto-repeat does not switch back
  frame();
  EXPECT_TRUE(fullScreen());
  key(SDL_SCANCODE_F11, false);
  key(SDL_SCANCODE_RETURN, true);  // Enter alone is only a key
  frame();
  EXPECT_TRUE(fullScreen());
  key(SDL_SCANCODE_RETURN, false);
  key(SDL_SCANCODE_LALT, true);
  key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
  frame();
  EXPECT_FALSE(fullScreen());
}

TEST(WindowHostFailureTest, AWindowThatCannotOpenTellsTheProgramToQuit) {
  useOffscreenVideo();
  WindowHost host;
  ASSERT_TRUE(host.ok()) << host.error();
  host.attach();
  resetKeyboardState();
  installKeyboard();  // as start-up has it when it sets the video mode
  // Video comes back on demand, with a driver that does not exist.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  setenv("SDL_VIDEODRIVER", "none-such", 1);
  platform::Regs r;
  r.eax = 0x13;
  platform::int386(0x10, r, r);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_TRUE(host.windowFailed());
  EXPECT_EQ(KeyState.esc, 1);
  restoreKeyboard();
  resetKeyboardState();
  host.detach();
}
