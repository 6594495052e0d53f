#pragma once
// The hex editor: a read-only look at the first ten bytes of file slot 1,
// as two-digit hexadecimal numbers and as characters. F5 saves and plays
// the level here as in the other editors (core/test_play.h).
void runHexEditor();
