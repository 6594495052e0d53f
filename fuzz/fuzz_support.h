#pragma once
// What the fuzz targets share: a reader over the fuzzer's bytes, edits of
// a well-formed file steered by those bytes, a scratch folder per process
// and the editor started on the headless host.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Takes values from the front of the input; 0 once it runs out.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  size_t left() const { return empty() ? 0 : size_ - at_; }
  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() { return uint16_t(u8() << 8 | u8()); }
  uint32_t u24() { return uint32_t(u8()) << 16 | u16(); }
  uint32_t u32() { return uint32_t(u16()) << 16 | u16(); }
  Bytes take(size_t n) {
    n = std::min(n, left());
    Bytes out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }
  Bytes rest() { return take(left()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// One edit of `file`: a few bytes written near one of the `anchors` (the
// places whose bytes the program reads first: pointer tables and the data
// they name) or at any offset, or the file cut short.
inline void editFile(Reader& in, Bytes& file, const std::vector<uint32_t>& anchors) {
  const uint8_t kind = in.u8();
  if (kind % 8 == 7) {  // cut
    file.resize(size_t(uint64_t(file.size()) * in.u16() / 65536));
    return;
  }
  int64_t at;
  const uint8_t anchor = in.u8();
  if (anchor < anchors.size()) at = int64_t(anchors[anchor]) + int16_t(in.u16());
  else at = int64_t(in.u24());
  const size_t length = 1 + kind / 8 % 16;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t value = in.u8();
    if (at + int64_t(i) >= 0 && size_t(at) + i < file.size()) file[size_t(at) + i] = value;
  }
}

// A folder of this process's own under the system's temporary folder,
// made the current folder.
inline std::filesystem::path enterScratchFolder(const char* name) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("kavel-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(path);
  fs::create_directories(path);
  fs::current_path(path);
  return path;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the editor's pictures and sounds into the current folder.
void writeEditorResources();

// The editor started on a headless host for one input, with its state at
// start values; shut down and reset again at the end.
class EditorRun {
 public:
  EditorRun();
  ~EditorRun();
  EditorRun(const EditorRun&) = delete;
  EditorRun& operator=(const EditorRun&) = delete;

 private:
  struct Host;
  Host* host_;
};

// The level, its files and the editors' state back at their start values.
void resetLevelState();

// Puts the bytes into a new slot and returns its number.
uint8_t slotWith(const Bytes& bytes);

// With a level open: the editors' selections and the scroll position set
// from the input (inside the ranges the editors keep them in), one frame of
// each editing screen (object editor, level editor, tile editor), and the
// level editor's cell read at a few level positions around the layout.
void drawEditingScreens(Reader& in);

// Up to `most` edits through the editors' own writers: layout cells,
// tile pixels, block and chunk words, colours and object positions.
void editOpenLevel(Reader& in, int most);

}  // namespace fuzz
