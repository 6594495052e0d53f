// Any name the file browser splits (splitPath, splitFolderPath) or shows
// (fileDisplayName, folderDisplayName): every buffer stays inside its size
// and ends in its terminator.
#include <cstring>

#include "fuzz_support.h"
#include "ui/file_browser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool folder = data[0] & 1;
  // A name of up to 255 characters in a buffer of exactly its size.
  const size_t length = std::min(size - 1, size_t(kPathBuffer - 1));
  std::vector<char> name(data + 1, data + 1 + length);
  name.push_back('\0');
  const size_t shown = std::strlen(name.data());
  char out[13];
  fileDisplayName(name.data(), out);
  if (std::strlen(out) > 12 || std::strlen(out) > shown) std::abort();
  folderDisplayName(name.data(), out);
  if (std::strlen(out) != 12) std::abort();
  resetFileBrowser();
  if (folder) splitFolderPath(name.data());
  else splitPath(name.data());
  if (std::strlen(browseFolder) >= kPathBuffer || std::strlen(chosenFileName) >= kPathBuffer) std::abort();
  return 0;
}
