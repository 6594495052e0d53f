#include "core/program_files.h"

#include <system_error>

#include "platform/program_files.h"

#ifndef KAVEL_FILES_FROM_PROGRAM
// The share folder relative to the folder of an installed program.
#define KAVEL_FILES_FROM_PROGRAM "../share/kavel"
#endif

namespace fs = std::filesystem;

fs::path runningProgram() {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program;
}

void findProgramFiles(const fs::path& program) {
  platform::setProgramFilesFolder("");
  if (program.empty()) return;
  const fs::path beside = program.parent_path();
  for (const fs::path& folder : {beside / KAVEL_FILES_FROM_PROGRAM, beside}) {
    std::error_code ec;
    if (fs::is_regular_file(folder / "tedit.scr", ec)) {
      platform::setProgramFilesFolder(folder.lexically_normal().string());
      return;
    }
  }
}
