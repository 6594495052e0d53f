#include "kaveltool/level_files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/app.h"
#include "data/level_setup.h"
#include "data/slots.h"
#include "data/state_image.h"

namespace kaveltool {

namespace {

constexpr const char* kGameNames[] = {"sonic 1 jap", "sonic 1 usa", "sonic 2", "sonic 3", "sonic 3k", "sonic cd"};

std::string lowerCase(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

}  // namespace

LevelSession::~LevelSession() { resetProgramState(); }

bool parseGameName(const std::string& text, uint32_t& game) {
  const std::string name = lowerCase(text);
  for (uint32_t i = 0; i < std::size(kGameNames); ++i)
    if (name == kGameNames[i] || name == std::to_string(i + 1)) {
      game = i + 1;
      return true;
    }
  return false;
}

const char* gameNameList() {
  return "\"sonic 1 jap\" (1), \"sonic 1 usa\" (2), \"sonic 2\" (3), \"sonic 3\" (4), \"sonic 3k\" (5), "
         "\"sonic cd\" (6)";
}

bool openConsoleLevel(const std::string& romPath, const std::string& statePath, uint32_t game,
                      std::string& error) {
  std::vector<uint8_t> rom;
  if (!readWhole(romPath, rom, error)) return false;
  if (rom.empty()) {
    error = romPath + ": the file is empty";
    return false;
  }
  std::vector<uint8_t> state;
  if (!readWhole(statePath, state, error)) return false;
  if (state.size() != size_t(state_image::kSize)) {
    error = statePath + ": not a save state (" + std::to_string(state.size()) + " bytes, a save state has " +
            std::to_string(state_image::kSize) + ")";
    return false;
  }
  resetProgramState();
  createFileSlots();
  // A slot is taken once it holds bytes, so each is filled before the next is asked for.
  romSlot = allocateSlot();
  const bool romRead = fillSlot(romSlot, rom);
  stateSlot = allocateSlot();
  if (!romRead || !fillSlot(stateSlot, state)) {
    error = "out of memory";
    return false;
  }
  GameType = game;
  if (setUpLevel() != 1) {
    error = std::string(levelSetUpError()) + ": " + levelSetUpDetail();
    return false;
  }
  return true;
}

}  // namespace kaveltool
