#pragma once
#include <cstdint>
#include <string>

// Writes an 8-bit indexed PNG with the given 6-bit palette (768 bytes),
// each pixel repeated `scale` times across and down.
bool writeIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const uint8_t* palette6, int scale);
