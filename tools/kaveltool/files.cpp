#include "kaveltool/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kaveltool {

int usageError(const char* usage) {
  std::fputs(usage, stderr);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "kaveltool: %s\n", message.c_str());
  return 1;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // Read in large blocks: a ROM image is megabytes.
  out.clear();
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(path, sizeError);
  if (!sizeError) out.reserve(std::size_t(size));
  uint8_t block[1 << 16];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.insert(out.end(), block, block + n);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

std::string temporaryFileFor(const std::string& path) { return path + ".kaveltool-part"; }

bool replaceWithTemporary(const std::string& temporary, const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

bool writeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  const std::string temporary = temporaryFileFor(path);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temporary);
      error = path + ": writing failed";
      return false;
    }
  }
  return replaceWithTemporary(temporary, path, error);
}

}  // namespace kaveltool
