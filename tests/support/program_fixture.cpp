#include "support/program_fixture.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  previous_ = fs::current_path();
  path_ = fs::temp_directory_path() /
          ("kavel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
  fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

fs::path buildFolder() {
  const char* home = std::getenv("KAVEL_HOME");
  return home ? fs::path(home) : fs::path(KAVEL_BUILD_DIR);
}

void copyInterfacePictures() {
  for (const char* name : {"tedit.scr", "small.fnt", "objmenu.scr", "stuff.spr"})
    fs::copy_file(buildFolder() / name, fs::current_path() / name, fs::copy_options::overwrite_existing);
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}
