#pragma once
// The selection the editors share: the chunk the level editor paints with,
// which the tile editor shows and steps as well. It survives switching
// editors and opening another level.
#include <cstdint>

extern int32_t SelectedChunk;

void resetSelection();
