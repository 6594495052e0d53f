#pragma once
// Where a game keeps its object pointer table, found through the loop that
// runs the objects: "sonic 1" and "sonic 2" take each object's code from a
// long of the table that the object's id picks, and the releases (or a hack
// built from the public disassembly) keep the table at other offsets.
#include <cstdint>
#include <span>

// The table that the run loop in `rom` indexes (its first long is id 1's),
// -1 when no code matches.
int64_t findObjectIndexThroughCode(std::span<const uint8_t> rom);

// "sonic 2"'s table: the one its code names, else where the known REV01
// image keeps it (its code may differ from the loop searched for), else -1.
int64_t findSonic2ObjectIndex(std::span<const uint8_t> rom);

// "sonic 1 usa"'s table: the one its code names, else where the first
// release keeps it when the image is that release (512 KiB, header checksum
// 0x264A), else -1. The Japanese release's is the one its code names.
int64_t findSonic1ObjectIndex(std::span<const uint8_t> rom);

constexpr uint32_t kSonic2Rev01ObjectIndex = 0x1600C;
constexpr uint32_t kSonic1FirstReleaseObjectIndex = 0xD382;
