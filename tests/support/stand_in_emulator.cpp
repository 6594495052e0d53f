#include "support/stand_in_emulator.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

void writeStandInEmulator(const fs::path& script, const fs::path& report) {
  std::ofstream out(script);
  out << "#!/bin/sh\n"
      << "report='" << report.string() << "'\n"
      << "echo run >> \"$report.runs\"\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$report.tmp\"\n"
      << "cat > \"$report.stdin\"\n"
      << "echo 'the stand-in says something' ; echo 'and complains' >&2\n"
      << "mv \"$report.tmp\" \"$report\"\n";
  out.close();
  fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
}

std::vector<std::string> reportedArguments(const fs::path& report) {
  std::vector<std::string> lines;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}
