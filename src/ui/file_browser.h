#pragma once
// The file browser: the folder being browsed, its file and folder listings,
// and the reading of a chosen file into a slot. It learns about folders only
// through the command interpreter: every operation changes to the browsed
// drive and folder, runs its commands there and changes back to the home
// folder before it returns, whether it succeeded or not.
#include <cstdint>
#include <vector>

constexpr int kPathBuffer = 256;  // every path and command line fits 255 characters

// The folder the program started in, where its own files live: drive letter
// and path with a trailing backslash, e.g. '\home\me\kavel\'.
extern char homeDrive;
extern char homeFolder[kPathBuffer];

extern char browseDrive;
extern char browseFolder[kPathBuffer];  // normally absolute, with a trailing backslash
extern char chosenFileName[kPathBuffer];

struct ListingRecord {
  char displayName[13];
  char fullName[kPathBuffer];  // lower case as listed; folders end in a backslash
};

extern std::vector<ListingRecord> fileList;    // files of the browsed folder that match the mask
extern int32_t fileCount;
extern std::vector<ListingRecord> folderList;  // "..\" and the sub-folders
extern int32_t folderCount;

// Reads the interpreter's current drive and folder into the browse location.
// 0 when it cannot be read (the browse location is then unchanged).
int readCurrentDirectory();
// Splits `s` in place into drive, folder and file name: sets browseDrive,
// browseFolder and chosenFileName as far as `s` holds them.
void splitPath(char* s);
// splitPath for a name that is known to be a folder or a drive ("my.dir\"):
// its dots do not make it a file name.
void splitFolderPath(char* s);
// Fills fileList and folderList from folder `folder` of drive `drive`; a
// folder that cannot be listed gives no files and only "..\".
void listDirectory(char drive, const char* folder, const char* mask);
// The names shown in the lists: a file's 8 characters and extension, a
// folder's 12 characters.
void fileDisplayName(const char* fullName, char out[13]);
void folderDisplayName(const char* fullName, char out[13]);
// Reads file `name` of folder `folder` on drive `drive` into a free slot;
// the slot number, or 255 when the file could not be read.
uint8_t loadFileIntoSlot(const char* name, char drive, const char* folder);

// Runs "X:" and 'cd "FOLDER"'; false when either fails (the folder is then
// not changed, or only the drive is).
bool changeToFolder(char drive, const char* folder);
// Changes back to the home drive and folder.
void changeToHomeFolder();
// Builds the command line `format` with one name in it; false, and nothing
// built, when the name cannot be carried (a quotation mark or a control
// character) or the line would not fit 255 characters.
bool buildCommand(char (&line)[kPathBuffer], const char* format, const char* name);
// Runs the command line built from `format` and `name`; non-zero when it
// could not be built or failed.
int runNamedCommand(const char* format, const char* name);

// Start-up: one record each, no browse location.
void createBrowserLists();
// Start-up: the current folder becomes the browse location and the home
// folder. 0 when the interpreter's current folder cannot be read.
int takeCurrentFolderAsHome();
void resetFileBrowser();
