// The window's rule for placing the picture: 4:3, whole-number scaling,
// centred between black bars.
#include <gtest/gtest.h>

#include "host/picture_fit.h"

TEST(PictureFitTest, TheLargestWholeScaleOfTheFourThreeFrameSitsCentred) {
  struct Case { int width, height; PictureRect expected; };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},         // the window as it opens: three times
      {1920, 1080, {320, 60, 1280, 960}},   // full screen on a wide monitor: four times, bars all round
      {1600, 1200, {0, 0, 1600, 1200}},     // five times: every row 6 pixels tall
      {800, 600, {80, 60, 640, 480}},       // between two scales: the smaller, not stretched
      {1000, 500, {180, 10, 640, 480}},     // a wide window: the height decides
      {500, 1000, {90, 380, 320, 240}},     // a tall window: the width decides
      {320, 240, {0, 0, 320, 240}},
      {200, 300, {0, 75, 200, 150}},        // smaller than the frame: the largest 4:3 that fits
      {0, 0, {0, 0, 0, 0}},                 // a minimised window
  };
  for (const Case& c : cases) {
    const PictureRect r = fitPicture(c.width, c.height);
    EXPECT_EQ(r, c.expected) << c.width << " x " << c.height;
    EXPECT_LE(r.x + r.w, c.width);
    EXPECT_LE(r.y + r.h, c.height);
    if (r.w >= 320) {
      EXPECT_EQ(r.w % 320, 0) << "whole columns";
    }
    EXPECT_EQ(r.w * 3, r.h * 4) << "4:3";
  }
}
