#pragma once
// The emulator that test play starts on the saved ROM image: the user's
// command from KAVEL_EMULATOR, or else the first of blastem and mednafen on
// the path. It runs beside the editor as a program of its own: never
// through a shell, its standard input, output and error on /dev/null, in a
// process group of its own, and reaped without waiting once it ends.
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into words, the way a user writes one for
// KAVEL_EMULATOR: spaces and tabs separate words; within '...' every
// character is kept as it is; within "..." too, except that a backslash
// before " or before another backslash keeps that character alone;
// elsewhere a backslash keeps the next character as it is. Nothing else is special: no variables, no ~, no wildcards, no ; or |.
// False, with `problem`, for an unclosed quote or a backslash at the end.
bool splitCommandWords(std::string_view line, std::vector<std::string>& words, std::string& problem);

// The program file `name` names: `name` itself when it holds a '/', else
// the first executable file of that name in the folders of `path`
// (separated by ':'; empty entries are skipped). "" when there is none.
std::string findProgram(const std::string& name, const char* path);

// The program to start, with its first arguments; the ROM image's path is
// added as the last one. Empty, with `problem`, when there is none.
struct EmulatorCommand {
  std::vector<std::string> words;  // words[0] is the program's file
  std::string problem;
};
// `configured` is KAVEL_EMULATOR (null or blank: not set), `path` is PATH.
EmulatorCommand chooseEmulator(const char* configured, const char* path);

// Starts the command with `romPath` as its last argument and returns at
// once: the process id, or -1 with `problem`.
int startEmulator(const EmulatorCommand& command, const std::string& romPath, std::string& problem);
// Collects the emulators that have ended, without waiting for the others.
void reapEmulators();
// How many started emulators have not been collected yet.
int emulatorsRunning();
// Waits until every started emulator has ended (tests).
void waitForEmulators();
