#include "host/picture_fit.h"

#include <algorithm>

namespace {

constexpr int kFrameWidth = 320, kFrameHeight = 240;  // the 4:3 frame, in picture columns

}  // namespace

PictureRect fitPicture(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int n = std::min(width / kFrameWidth, height / kFrameHeight);
  int w = kFrameWidth * n, h = kFrameHeight * n;
  if (n == 0) {
    w = std::min(width, height * 4 / 3);
    h = w * 3 / 4;
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}
