#include "editors/tile_editor_parts.h"

namespace tile_editor {

void drawLevelViews() {}
void resetClipWindowForEditorSwitch() {}

}  // namespace tile_editor
