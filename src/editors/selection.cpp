#include "editors/selection.h"

int32_t SelectedChunk = 0;

void resetSelection() { SelectedChunk = 0; }
