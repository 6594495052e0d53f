#pragma once
// The system's command interpreter, as the program runs it: one command line
// at a time, waited for. It knows the commands the program uses and nothing
// else:
//
//   X:                                    switch to drive X
//   cd                                    print the current drive and folder
//   cd "PATH"                             change folder
//   dir [MASK] /a-d /o /b /l              bare names of files, sorted, lower case
//   dir /ad /o /b /l                      bare names of folders, likewise
//   copy "SRC" DEST    attrib -r "NAME"    del NAME    expand SRC DEST
//
// each optionally followed by "> FILE" or "> NUL". A command that fails
// writes no file: its "> FILE" and copy's and expand's targets are left as
// they were. Nothing is written into a folder, through a link, or over the
// file being read. Quoted arguments carry
// spaces; an argument may not hold a double quotation mark or a control
// character, and a line that does not parse as one of the forms above runs
// nothing.
//
// Drives: the host's file system is drive C:, its root the host's root;
// folders are written with backslashes and names are matched without regard
// to case, so "C:\HOME\me" finds /home/me. No other drive exists. The
// current folder is the process's current folder.
#include <string>
#include <string_view>

namespace platform {

// Runs one command line; 0 when the command succeeded, non-zero otherwise.
int runCommandLine(std::string_view line);

// The current drive and folder as "cd" prints it, e.g. "C:\home\me"; empty
// when a folder on the way has a name no command can carry, or the current
// folder is gone ("cd" then fails and prints nothing).
std::string currentDosFolder();

// The host path that a DOS path ("C:\home\me\game.bin") names, matched as
// the commands match it: every folder on the way must exist, the last name
// may be new. Empty when it names none (another drive, a missing folder, a
// name no DOS file can have).
std::string hostPath(std::string_view dosPath);

}  // namespace platform
