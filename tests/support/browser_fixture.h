#pragma once
// Folders for the browser and the open dialogs to walk: long names, spaces,
// upper-case names, a read-only folder, an empty folder and more files than
// a list shows at once.
#include <filesystem>
#include <functional>
#include <string>

// The folder part of a path as the browser holds it: "\a\b\".
std::string dosFolder(const std::filesystem::path& p);

// Makes `parent`/Roms with
//   Sonic The Hedgehog 2.BIN ("the rom of sonic 2"), demo.bin,
//   ROM 01.bin .. rom 12.bin (mixed case), Notes.TXT,
//   States/ (demo.gs0, Level 2.GS1), empty/, my.dir/, Read Only/ (locked.bin, no write bits)
// and returns its path.
std::filesystem::path makeBrowseTree(const std::filesystem::path& parent);
// Gives every folder under `root` its owner's write bit back, so it can be removed.
void makeWritableAgain(const std::filesystem::path& root);

// Runs `check` as a user that permission bits bind: directly when this
// process is not root, otherwise in a child process as user "nobody".
// True when `check` returned true.
bool asUnprivilegedUser(const std::function<bool()>& check);
