#pragma once
// Where the editor's pictures and sounds are. An installed editor finds
// them in its share folder (e.g. /usr/local/share/kavel beside
// /usr/local/bin/kavel), an editor run from its build folder beside the
// program; when neither holds them, the current folder, the home folder.
#include <filesystem>

// The path of the running program; empty when the system does not say.
std::filesystem::path runningProgram();

// Sets the program files folder (platform/program_files.h) for `program`:
// the first of its share folder and its own folder that holds "tedit.scr";
// unset when neither does or `program` is empty.
void findProgramFiles(const std::filesystem::path& program);
