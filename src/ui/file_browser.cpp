#include "ui/file_browser.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell.h"

char chosenFileName[kPathBuffer] = {};
std::vector<ListingRecord> fileList;
int32_t fileCount = 0;
std::vector<ListingRecord> folderList;
int32_t folderCount = 0;

namespace {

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
