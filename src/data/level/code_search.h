#pragma once
// Finding where a game keeps a table through the code that loads it: the
// instructions are known byte for byte but for the table's address, so a
// release whose tables lie elsewhere (or a hack built from the public
// disassembly) is read where its own code says.
#include <cstddef>
#include <cstdint>
#include <span>

// The address that the pieces of the game's code matching `pattern` hold
// (a long at `addressAt` bytes in, where the pattern has -1s), the one most
// of them name when they differ; -1 when no code matches. Code is searched
// on even offsets, as the processor runs it; the pattern's first byte is a
// known one (an instruction's first byte).
int64_t findCodeAddress(std::span<const uint8_t> rom, std::span<const int> pattern, size_t addressAt);

// Where the first piece of code matching `pattern` starts, searching from
// `from` on even offsets; -1 when none does.
int64_t findCode(std::span<const uint8_t> rom, std::span<const int> pattern, size_t from = 0);

// The pattern load cue table the "sonic 1" and "sonic 2" code loads (lea
// (table).l,a1; add.w d0,d0; move.w (a1,d0.w),d0; lea (a1,d0.w),a1), -1
// when no code matches.
int64_t cueTableThroughCode(std::span<const uint8_t> rom);
// "sonic 1"'s level header table (lsl.w #4,d0; lea (table).l,a2; lea
// (a2,d0.w),a2: 16 bytes a zone), -1 when no code matches.
int64_t levelHeaderTableThroughCode(std::span<const uint8_t> rom);
