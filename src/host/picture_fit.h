#pragma once
// Where the window shows the 320 x 200 picture: at 4:3, as the VGA monitor
// showed it, sharp, centred, with black bars around it.

struct PictureRect {
  int x, y, w, h;
  bool operator==(const PictureRect&) const = default;
};

// The picture's place in an output of `width` x `height` pixels. It is
// 320n x 240n for the largest whole n that fits, so every column of the
// picture is exactly n pixels wide and its 200 rows share the 240n rows as
// evenly as whole pixels allow (every row 6 pixels at n = 5). An output
// smaller than 320 x 240 gets the largest 4:3 area that fits, so that the
// whole picture is still seen.
PictureRect fitPicture(int width, int height);
