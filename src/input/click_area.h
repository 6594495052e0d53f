#pragma once
// Where the pointer acts on a screen: inclusive screen rectangles and the
// areas a click runs an action in.

// An inclusive screen rectangle.
struct Rect {
  int x0, y0, x1, y1;
  constexpr bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// An area and the action a click in it runs.
struct ClickArea {
  Rect area;
  void (*act)();
};
