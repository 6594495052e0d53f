#include "core/emulator.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// The emulators tried, in this order, when KAVEL_EMULATOR is not set.
constexpr const char* kKnownEmulators[] = {"blastem", "mednafen"};

std::vector<pid_t> started;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool refuse(std::string& problem, const char* why) {
  problem = why;
  return false;
}

bool isExecutableFile(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

// Puts the child's end of things in order: no terminal input, no output
// mixed into ours, no descriptor of ours left open.
bool prepareFiles(posix_spawn_file_actions_t& files) {
  bool ok = posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  ok = ok && posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1) == 0;
#endif
  return ok;
}

// A process group of its own, so that Ctrl+C at the editor's terminal does
// not end the game too; no signal blocked or ignored on our account.
bool prepareAttributes(posix_spawnattr_t& attributes) {
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD}) sigaddset(&defaults, s);
  return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                   POSIX_SPAWN_SETSIGDEF) == 0 &&
         posix_spawnattr_setpgroup(&attributes, 0) == 0 && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(&attributes, &defaults) == 0;
}

}  // namespace

bool splitCommandWords(std::string_view line, std::vector<std::string>& words, std::string& problem) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (isBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos) return refuse(problem, "a ' is not closed");
      word.append(line.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return refuse(problem, "a \" is not closed");
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        word += line[i];
      }
    } else if (c == '\\') {
      if (++i >= line.size()) return refuse(problem, "it ends in a \\");
      word += line[i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return true;
}

std::string findProgram(const std::string& name, const char* path) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    if (folder.empty()) continue;
    std::string file(folder);
    if (file.back() != '/') file += '/';
    file += name;
    if (isExecutableFile(file)) return file;
  }
  return "";
}

EmulatorCommand chooseEmulator(const char* configured, const char* path) {
  EmulatorCommand command;
  const std::string_view line = configured ? configured : "";
  if (std::all_of(line.begin(), line.end(), isBlank)) {
    for (const char* name : kKnownEmulators) {
      std::string file = findProgram(name, path);
      if (file.empty()) continue;
      command.words = {file};
      return command;
    }
    command.problem =
        "no emulator to play the level in: set KAVEL_EMULATOR to the command that starts yours (the ROM "
        "image's path is added as its last argument), or install blastem or mednafen";
    return command;
  }
  std::vector<std::string> words;
  std::string why;
  if (!splitCommandWords(line, words, why)) {
    command.problem = "KAVEL_EMULATOR cannot be read: " + why;
    return command;
  }
  std::string file = findProgram(words[0], path);
  if (file.empty()) {
    command.problem = "KAVEL_EMULATOR names \"" + words[0] + "\", which is no program " +
                      (words[0].find('/') != std::string::npos ? "that can be run" : "on the path");
    return command;
  }
  words[0] = std::move(file);
  command.words = std::move(words);
  return command;
}

int startEmulator(const EmulatorCommand& command, const std::string& romPath, std::string& problem) {
  if (command.words.empty()) {
    problem = "no emulator";
    return -1;
  }
  std::vector<std::string> arguments = command.words;
  arguments.push_back(romPath);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  const bool filesMade = posix_spawn_file_actions_init(&files) == 0;
  const bool attributesMade = posix_spawnattr_init(&attributes) == 0;
  pid_t pid = -1;
  int error = filesMade && attributesMade && prepareFiles(files) && prepareAttributes(attributes) ? 0 : ENOMEM;
  if (error == 0) error = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
  if (attributesMade) posix_spawnattr_destroy(&attributes);
  if (filesMade) posix_spawn_file_actions_destroy(&files);
  if (error != 0) {
    problem = "the emulator " + command.words[0] + " could not be started: " + std::strerror(error);
    return -1;
  }
  started.push_back(pid);
  return int(pid);
}

void reapEmulators() {
  std::erase_if(started, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

int emulatorsRunning() { return int(started.size()); }

void waitForEmulators() {
  for (pid_t pid : started) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  started.clear();
}
