// The packing commands of kaveltool as whole processes, the way a build
// script runs them: start-up, reading the input, packing and writing the
// output, on fixture data: 28,224 bytes of art for Nemesis and 4,816 bytes
// of block mappings for Enigma (the sizes of the games' largest streams of
// each), 64 KB of art for Kosinski's smallest stream. Each command is
// started with posix_spawn, the commands taking turns, and its wall time
// from the spawn to its exit is kept; "kaveltool help" shows what the start
// alone costs and /bin/true the floor of any process. Prints the best and
// the median of each, and the load average at the end. Pin it to one core
// to compare figures: taskset -c 14 build/bench/pack_process_bench [RUNS [KAVELTOOL]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/enigma.h"
#include "codecs/kosinski.h"
#include "codecs/nemesis.h"
#include "fixtures/codec_data.h"
#include "fixtures/game_files.h"

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

struct Command {
  std::string name;
  std::vector<std::string> argv;
  std::string removedFirst;  // a file removed before each run (not timed)
  std::vector<double> seconds;
  bool failed = false;
};

void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The wall time of one run, or a negative time when it could not be
// started or did not exit with status 0. Its standard output goes to
// /dev/null.
double runOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  int status = 0;
  if (!error) waitpid(pid, &status, 0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  return !error && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

// Whether the packed files the commands left unpack to their inputs.
bool outputsUnpack(const fs::path& dir, const Bytes& art, const Bytes& mappings, const Bytes& kosArt) {
  Bytes nem(art.size()), eni(mappings.size()), kos(kosArt.size());
  const Bytes nemPacked = readBytes(dir / "art.nem"), eniPacked = readBytes(dir / "map.eni");
  const Bytes kosPacked = readBytes(dir / "art.kos");
  return !nemesisDecodeBytes(nemPacked, nem).damaged() && nem == art &&
         !enigmaDecodeBytes(eniPacked, eni, 0).damaged() && eni == mappings &&
         !kosinskiDecodeBytes(kosPacked, kos).damaged() && kos == kosArt;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const std::string tool = argc > 2 ? argv[2] : KAVELTOOL;
  std::string dirTemplate = (fs::temp_directory_path() / "pack_process_bench.XXXXXX").string();
  if (!mkdtemp(dirTemplate.data())) {
    std::perror("pack_process_bench: mkdtemp");
    return 1;
  }
  const fs::path dir = dirTemplate;
  const Bytes art = fixtures::tileLikeData(28224, 1);
  const Bytes mappings = fixtures::blockMappings(602, 1);
  const Bytes kosArt = fixtures::tileLikeData(65536, 3);
  writeBytes(dir / "art.bin", art);
  writeBytes(dir / "map.bin", mappings);
  writeBytes(dir / "kosart.bin", kosArt);
  auto in = [&](const char* name) { return (dir / name).string(); };

  // From the second run on, each command replaces the file it wrote
  // before, as a build script run again does; the second Nemesis line
  // writes a file that is not there yet, which shows what replacing costs.
  std::vector<Command> commands = {
      {"/bin/true", {"/bin/true"}, "", {}},
      {"kaveltool help", {tool, "help"}, "", {}},
      {"nem-encode, 28224 bytes of art", {tool, "nem-encode", in("art.bin"), in("art.nem")}, "", {}},
      {"  the same into a new file", {tool, "nem-encode", in("art.bin"), in("new.nem")}, in("new.nem"), {}},
      {"eni-encode, 4816 bytes of mappings", {tool, "eni-encode", in("map.bin"), in("map.eni")}, "", {}},
      {"kos-encode --best, 65536 bytes of art", {tool, "kos-encode", in("kosart.bin"), in("art.kos"), "--best"}, "", {}},
  };
  for (int r = 0; r < runs; ++r)
    for (Command& c : commands) {
      if (!c.removedFirst.empty()) fs::remove(c.removedFirst);
      const double s = runOnce(c.argv);
      if (s < 0) c.failed = true;
      else c.seconds.push_back(s);
    }
  const bool unpacked = outputsUnpack(dir, art, mappings, kosArt);
  std::printf("whole processes, %d runs each, wall time from spawn to exit:\n", runs);
  for (const Command& c : commands) {
    const double best = c.seconds.empty() ? 0 : *std::min_element(c.seconds.begin(), c.seconds.end());
    std::printf("  %-40s best %6.2f ms  median %6.2f ms%s\n", c.name.c_str(), best * 1e3, median(c.seconds) * 1e3,
                c.failed ? "  FAILED" : "");
  }
  std::printf("outputs unpack to their inputs: %s\nload average: %s\n", unpacked ? "yes" : "NO", loadAverage().c_str());
  std::error_code ec;
  fs::remove_all(dir, ec);
  return unpacked ? 0 : 1;
}
