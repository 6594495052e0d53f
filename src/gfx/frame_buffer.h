#pragma once
#include <cstdint>

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kFrameBytes = kScreenWidth * kScreenHeight;

// The off-screen picture every screen draws into: 320 x 200 palette
// indexes, pitch 320. Null until createFrameBuffer.
extern uint8_t* FrameBuffer;

void setVideoMode(uint8_t mode);
void createFrameBuffer();
void clearFrame(uint8_t colour);
void presentFrame();
