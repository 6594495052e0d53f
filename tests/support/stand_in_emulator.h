#pragma once
// A small script standing in for an emulator: it writes the arguments it
// was started with, one a line, into a report file (REPORT), a line for
// each start into REPORT.runs, what it read
// on standard input into REPORT.stdin, and says something on standard
// output and standard error.
#include <filesystem>
#include <string>
#include <vector>

// Writes the script as `script` (executable); it reports into `report`.
void writeStandInEmulator(const std::filesystem::path& script, const std::filesystem::path& report);
// The lines of a report.
std::vector<std::string> reportedArguments(const std::filesystem::path& report);

// Sets an environment variable for the life of the object, then puts back
// what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};
