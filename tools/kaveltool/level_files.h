#pragma once
// Opening a level from the command line: the game by name or number, the
// ROM image and the save state read into their slots, the level set up as
// the editor sets it up.
#include <cstdint>
#include <string>

namespace kaveltool {

// "sonic 1 jap", "sonic 1 usa", "sonic 2", "sonic 3", "sonic 3k",
// "sonic cd" (any case) or their numbers 1 to 6.
bool parseGameName(const std::string& text, uint32_t& game);
const char* gameNameList();

// Gives back every slot's bytes when the command is done with the level.
struct LevelSession {
  LevelSession() = default;
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;
  ~LevelSession();
};

// Reads ROM and STATE and sets the level up. False with a reason (which
// file, or why the level data was refused).
bool openConsoleLevel(const std::string& romPath, const std::string& statePath, uint32_t game,
                      std::string& error);

// "sonic cd": the level key as the level dialog takes it, and the release.
struct CdLevelArguments {
  int level = 0, act = 0;
  char time = 0;        // 'a' to 'd'
  std::string release;  // "oem" or "dx"
};

// Opens a "sonic cd" level from the game folder (the one with
// "SONICCD.EXE"), as the editor opens it: the level's files from its level
// folder, the tile file expanded into `homeFolder` (where it stays, as the
// editor leaves it in its home folder) and the level's palette file
// "%d%d.pal" read from there. False with a reason.
bool openCdLevelFiles(const std::string& gameFolder, const std::string& homeFolder, const CdLevelArguments& key,
                      std::string& error);

}  // namespace kaveltool
