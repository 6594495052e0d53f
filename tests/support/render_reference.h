#pragma once
// The drawing rules of tiles, blocks and chunks, followed step by step and
// pixel by pixel with no shortcuts: what the renderers must match.
#include <cstdint>

#include "render/renderers.h"

namespace render_reference {

struct Result {
  RenderStateValues state;  // as the drawing leaves it
};

// kind 0 a tile, 1 a block, 2 a chunk; draws into `frame` (320 x 200) from
// the slots the roles name, under `state` and the current EditorMode.
Result draw(LayoutFamily family, int kind, int index, int x, int y, RenderStateValues state, uint8_t* frame);

}  // namespace render_reference
