#include "support/browser_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/program_fixture.h"

namespace fs = std::filesystem;

std::string dosFolder(const fs::path& p) {
  std::string s = p.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.empty() || s.back() != '\\') s.push_back('\\');
  return s;
}

fs::path makeBrowseTree(const fs::path& parent) {
  const fs::path roms = parent / "Roms";
  fs::create_directories(roms / "States");
  fs::create_directories(roms / "empty");
  fs::create_directories(roms / "my.dir");
  fs::create_directories(roms / "Read Only");
  writeBytes((roms / "Sonic The Hedgehog 2.BIN").string(), "the rom of sonic 2");
  writeBytes((roms / "demo.bin").string(), "demo");
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, i % 2 ? "ROM %02d.bin" : "rom %02d.BIN", i);
    writeBytes((roms / name).string(), name);
  }
  writeBytes((roms / "Notes.TXT").string(), "notes");
  writeBytes((roms / "States" / "demo.gs0").string(), "state");
  writeBytes((roms / "States" / "Level 2.GS1").string(), "state 2");
  writeBytes((roms / "Read Only" / "locked.bin").string(), "locked");
  fs::permissions(roms / "Read Only", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  return roms;
}

void makeWritableAgain(const fs::path& root) {
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

bool asUnprivilegedUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
