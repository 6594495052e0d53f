#pragma once
// Reading back and writing the files a test works with.
#include <filesystem>
#include <string>

#include "fixtures/game_files.h"

// The file's bytes; none when it cannot be read.
fixtures::Bytes fileBytes(const std::filesystem::path& path);
// The file as text; empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);
// Writes BYTES as the whole file; a failure shows in what a test reads back.
void writeFile(const std::filesystem::path& path, const fixtures::Bytes& bytes);

// Runs kaveltool as a user would, with ARGUMENTS as a shell reads them, its
// standard output into "out.txt" and its standard error into "err.txt" of
// the current folder; returns its exit status, -1 when it did not exit.
int runKaveltool(const std::string& arguments);
