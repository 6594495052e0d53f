#pragma once
// Where "sonic 3" and "sonic 3k" keep their object pointer tables, found
// through the object loader's code that names them, so that a hack built
// from the public disassembly (its tables moved) draws its own objects.
#include <cstdint>
#include <span>

// "sonic 3k": the loader takes the Sonic & Knuckles table and, for the
// zones of the Sonic 3 levels (sonic3kLevelTakesSonic3Table), the other:
//   move.l #SK,d0; move.b (Current_zone).w,d1; cmpi.b #$16,d1; bhs.s;
//   cmpi.b #$E,d1; bhs.s; cmpi.b #7,d1; bhs.s; move.l #S3,d0;
//   move.l d0,(Object_index_addr).w
// False when no code matches or a table lies outside the image.
struct Sonic3kObjectTables {
  uint32_t sonic3Levels = 0, sonicKnuckles = 0;
};
bool findSonic3kObjectTables(std::span<const uint8_t> rom, Sonic3kObjectTables& tables);

// "sonic 3" alone: its one table, which the loader's main part names
// before its test of the camera's top bound:
//   move.w d1,(Camera_X_pos_coarse_back).w; lea (table).l,a4;
//   tst.w (Camera_min_Y_pos).w; bpl.s; lea loc(pc),a6
// -1 when no code matches.
int64_t findSonic3ObjectTable(std::span<const uint8_t> rom);
