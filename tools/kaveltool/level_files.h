#pragma once
// Opening a level from the command line: the game by name or number, the
// ROM image and the save state read into their slots, the level set up as
// the editor sets it up.
#include <cstdint>
#include <string>
#include <vector>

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

// Reads ROM and opens (zone, act) of it from the ROM image alone, as the
// editor's level dialog does. False with a reason.
bool openRomOnlyLevel(const std::string& romPath, uint32_t game, int zone, int act, std::string& error);

// The level named on a command line: ROM STATE, or ROM with --zone Z
// --act A (zone < 0: none given).
struct ConsoleLevelArguments {
  int zone = -1, act = -1;
  std::vector<std::string> files;
  std::string gameName;
  bool help = false;
};
// Reads FILES, --game NAME, --zone Z, --act A and --help; false on wrong use.
bool parseConsoleLevelArguments(int argc, char** argv, ConsoleLevelArguments& out);
// Whether they name one level and its game: ROM STATE, or ROM with both
// --zone and --act; and --game.
bool namesOneConsoleLevel(const ConsoleLevelArguments& level);
// A zone or act number, 0 to 99; false for anything else.
bool parseLevelNumber(const char* text, int& out);
bool openNamedConsoleLevel(const std::vector<std::string>& files, uint32_t game, const ConsoleLevelArguments& level,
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
