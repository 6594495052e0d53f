#pragma once
// The folder the program's own files (its pictures, font and sounds) are
// read from, as a PC program knows the folder it was started from. Unset,
// they are read from the current folder.
#include <string>

namespace platform {

void setProgramFilesFolder(std::string folder);
const std::string& programFilesFolder();
// The host path of the program's file `name`: in the program files folder,
// or `name` itself (the current folder) when none is set.
std::string programFile(const char* name);

}  // namespace platform
