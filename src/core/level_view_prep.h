#pragma once

// The start-up level preparation: the object editor's pictures, the level
// set-up, the interface colours kept around it, the pointer centred.
void prepareLevelView();
