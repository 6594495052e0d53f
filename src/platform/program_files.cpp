#include "platform/program_files.h"

#include <filesystem>
#include <utility>

namespace platform {

namespace {

std::string folderOfFiles;

}  // namespace

void setProgramFilesFolder(std::string folder) { folderOfFiles = std::move(folder); }

const std::string& programFilesFolder() { return folderOfFiles; }

std::string programFile(const char* name) {
  if (folderOfFiles.empty()) return name;
  return (std::filesystem::path(folderOfFiles) / name).string();
}

}  // namespace platform
