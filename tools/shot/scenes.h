#pragma once
// Scenes the screenshot maker can set up after the first frame, on the demo
// level of the home folder ("demo.bin" and "demo.gs0", "sonic 2").
#include <string>

// Where the screenshot maker puts the pointer after the first frame; the
// scenes place what they show around it.
constexpr int kShotPointerX = 200, kShotPointerY = 130;

// False with a reason when the scene is unknown or its level cannot be
// opened.
bool setUpScene(const std::string& name, std::string& error);
