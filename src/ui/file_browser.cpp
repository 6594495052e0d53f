#include "ui/file_browser.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "data/slots.h"
#include "platform/shell.h"

char homeDrive = 0;
char homeFolder[kPathBuffer] = {};
char browseDrive = 0;
char browseFolder[kPathBuffer] = {};
char chosenFileName[kPathBuffer] = {};
std::vector<ListingRecord> fileList;
int32_t fileCount = 0;
std::vector<ListingRecord> folderList;
int32_t folderCount = 0;

namespace {

// Copies `from` into `to` when it fits; false and `to` unchanged otherwise.
bool copyBounded(char* to, size_t room, const char* from) {
  const size_t n = std::strlen(from);
  if (n >= room) return false;
  std::memcpy(to, from, n + 1);
  return true;
}

bool carriable(const char* name) {
  for (const char* p = name; *p; ++p)
    if (*p == '"' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
  return true;
}

int runLine(const char* line) { return platform::runCommandLine(line); }

// Reads the lines of a listing file, each ended by CR LF; a last line
// without its carriage return is not a line. A line too long for a name
// is left out whole.
std::vector<std::string> readListing(const char* path, size_t longest) {
  std::vector<std::string> lines;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return lines;
  std::string line;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\r') {
      if (line.size() <= longest && !line.empty()) lines.push_back(line);
      line.clear();
      int next = std::fgetc(f);
      if (next != '\n' && next != EOF) std::ungetc(next, f);
    } else {
      line.push_back(char(c));
    }
  }
  std::fclose(f);
  return lines;
}

ListingRecord parentRecord() {
  ListingRecord r{};
  std::strcpy(r.displayName, "..\\");
  std::strcpy(r.fullName, "..\\");
  return r;
}

void emptyListings() {
  fileList.clear();
  fileCount = 0;
  folderList.assign(1, parentRecord());
  folderCount = 1;
}

void splitPathTaking(char* s, bool fileNames) {
  size_t colon = 0, backslash = 0, dot = 0;
  for (size_t i = 0; s[i]; ++i) {
    if (s[i] == ':') colon = i;
    if (s[i] == '\\') backslash = i;
    if (s[i] == '.' && (i == 0 || s[i - 1] != '.')) dot = i;
  }
  size_t folderStart = 0;
  if (colon) {
    browseDrive = s[colon - 1];
    folderStart = colon + 1;
  }
  if (dot && fileNames) {
    size_t lastBackslashBeforeDot = 0;
    for (size_t i = 0; i < dot; ++i)
      if (s[i] == '\\') lastBackslashBeforeDot = i;
    size_t start = 0;
    if (lastBackslashBeforeDot) {
      start = lastBackslashBeforeDot + 1;
    } else if (colon) {
      start = colon + 1;
      std::strcpy(browseFolder, ".");
    }
    copyBounded(chosenFileName, sizeof chosenFileName, s + start);
    s[start] = 0;
  }
  if (backslash) copyBounded(browseFolder, sizeof browseFolder, s + folderStart);
}

}  // namespace

bool buildCommand(char (&line)[kPathBuffer], const char* format, const char* name) {
  if (!carriable(name)) return false;
  int n = std::snprintf(line, sizeof line, format, name);
  if (n < 0 || n >= int(sizeof line)) {
    line[0] = 0;
    return false;
  }
  return true;
}

int runNamedCommand(const char* format, const char* name) {
  char line[kPathBuffer];
  if (!buildCommand(line, format, name)) return 1;
  return runLine(line);
}

bool changeToFolder(char drive, const char* folder) {
  char line[kPathBuffer];
  std::snprintf(line, sizeof line, "%c:", drive);
  if (runLine(line) != 0) return false;
  return runNamedCommand("cd \"%s\"", folder) == 0;
}

void changeToHomeFolder() { changeToFolder(homeDrive, homeFolder); }

int readCurrentDirectory() {
  const int wrote = runLine("cd > dir.tmp");
  char line[kPathBuffer] = {};
  bool fits = false;
  if (wrote == 0) {
    std::vector<std::string> lines = readListing("dir.tmp", kPathBuffer - 2);
    if (!lines.empty()) {
      std::string path = lines.front();
      if (path.back() != '\\') path.push_back('\\');
      fits = copyBounded(line, sizeof line, path.c_str());
    }
  }
  // A command that failed wrote no "dir.tmp": one that is there is not ours.
  if (wrote == 0) runLine("del dir.tmp");
  if (!fits) return 0;
  // The line names a folder: a dot in it ("C:\\games\\kavel-1.0\\") is part
  // of a folder name, never the start of a file name.
  splitFolderPath(line);
  return 1;
}

void splitPath(char* s) { splitPathTaking(s, true); }
void splitFolderPath(char* s) { splitPathTaking(s, false); }

void fileDisplayName(const char* n, char out[13]) {
  size_t len = 0;
  while (len < 12 && n[len] && n[len] != '.') ++len;
  if (len > 8) len = 8;
  std::memcpy(out, n, len);
  const char* lastDot = std::strrchr(n, '.');
  if (lastDot && lastDot > n) {
    size_t ext = 0;
    while (ext < 4 && lastDot[ext]) ++ext;
    std::memcpy(out + len, lastDot, ext);
    len += ext;
  }
  out[len] = 0;
}

void folderDisplayName(const char* n, char out[13]) {
  size_t len = 0;
  while (len < 12 && n[len] && n[len] != '.') ++len;
  std::memcpy(out, n, len);
  std::memset(out + len, ' ', 12 - len);
  out[12] = 0;
  const char* dot = n[0] ? std::strchr(n + 1, '.') : nullptr;  // the first dot after the start
  if (dot) {
    for (size_t i = 0; i < 4 && dot[i]; ++i) out[8 + i] = dot[i];
  }
}

void listDirectory(char drive, const char* folder, const char* mask) {
  emptyListings();
  if (changeToFolder(drive, folder)) {
    bool listed = false;  // a "dir.txt" of ours to delete
    if (runNamedCommand("dir %s /a-d /o /b /l > dir.txt", mask) == 0) {
      listed = true;
      for (const std::string& name : readListing("dir.txt", kPathBuffer - 1)) {
        ListingRecord r{};
        std::memcpy(r.fullName, name.c_str(), name.size() + 1);
        fileDisplayName(r.fullName, r.displayName);
        fileList.push_back(r);
      }
    }
    if (runLine("dir /ad /o /b /l > dir.txt") == 0) {
      listed = true;
      for (const std::string& name : readListing("dir.txt", kPathBuffer - 2)) {
        ListingRecord r{};
        std::memcpy(r.fullName, name.c_str(), name.size());
        r.fullName[name.size()] = '\\';
        folderDisplayName(r.fullName, r.displayName);
        folderList.push_back(r);
      }
    }
    if (listed) runLine("del dir.txt");
  }
  fileCount = int32_t(fileList.size());
  folderCount = int32_t(folderList.size());
  changeToHomeFolder();
}

namespace {

// The bytes of "lfn.tmp", or false when it cannot be read: counted first,
// so that a file larger than a slot holds, or than memory can be had for,
// is refused before its bytes are read.
bool readCopy(std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen("lfn.tmp", "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = size >= 0 && size <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    try {
      bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  ok = ok && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fgetc(f) == EOF;
  std::fclose(f);
  if (!ok) bytes.clear();
  return ok;
}

uint8_t readIntoSlot(const char* name, char drive, const char* folder) {
  char probe[kPathBuffer];
  if (!buildCommand(probe, "copy \"%s\" lfn.tmp > NUL", name) || std::strlen(folder) >= sizeof probe ||
      !changeToFolder(drive, folder))
    return kNoSlot;
  const uint8_t slot = allocateSlot();
  FileSlot* record = slotRecord(slot);
  if (!record) return kNoSlot;
  std::vector<uint8_t> bytes;
  // A copy that failed made no "lfn.tmp"; one that is there then is not
  // ours to delete (it may be the very file that was chosen).
  const bool copied = runLine(probe) == 0;
  const bool read = copied && readCopy(bytes);
  if (copied) runLine("del lfn.tmp > NUL");
  if (!read) return kNoSlot;
  runNamedCommand("attrib -r \"%s\" > NUL", name);
  if (!bytes.empty()) {
    try {
      if (!fillSlot(slot, bytes)) return kNoSlot;
    } catch (const std::bad_alloc&) {
      return kNoSlot;  // no memory for a second copy: the slot stays free
    }
  }
  record->stream = nullptr;
  record->drive = drive;
  copyBounded(record->directory, sizeof record->directory, folder);
  copyBounded(record->longName, sizeof record->longName, name);
  fileDisplayName(name, record->shortName);
  std::memcpy(record->shortNameCopy, record->shortName, sizeof record->shortName);
  return slot;
}

}  // namespace

uint8_t loadFileIntoSlot(const char* name, char drive, const char* folder) {
  const uint8_t slot = readIntoSlot(name, drive, folder);
  changeToHomeFolder();
  return slot;
}

void createBrowserLists() {
  fileList.assign(1, ListingRecord{});
  folderList.assign(1, ListingRecord{});
  fileCount = folderCount = 0;
}

int takeCurrentFolderAsHome() {
  char back[kPathBuffer];  // every operation must be able to come back here
  if (!readCurrentDirectory() || !buildCommand(back, "cd \"%s\"", browseFolder)) {
    std::fprintf(stderr,
                 "kavel: the current folder cannot be named as a drive and folder (a name with a quotation "
                 "mark or a control character, or a path longer than 250 characters); start kavel from "
                 "another folder\n");
    return 0;
  }
  homeDrive = browseDrive;
  std::memcpy(homeFolder, browseFolder, sizeof homeFolder);
  return 1;
}

void resetFileBrowser() {
  homeDrive = browseDrive = 0;
  homeFolder[0] = browseFolder[0] = chosenFileName[0] = 0;
  fileList.clear();
  folderList.clear();
  fileCount = folderCount = 0;
}
