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

}  // namespace kaveltool
