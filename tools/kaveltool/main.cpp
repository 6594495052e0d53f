// kaveltool: the editor's codecs on the command line, for ROM hackers and
// scripts.
//   kaveltool kos-decode IN OUT [--offset N]
//   kaveltool kos-encode IN OUT
//   kaveltool info ROM STATE --game NAME
//   kaveltool level-state ROM --game NAME --zone Z --act A OUT
//   kaveltool objects ROM STATE --game NAME
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/kosinski.h"
#include "data/slots.h"
#include "kaveltool/commands.h"
#include "kaveltool/files.h"

namespace {

using kaveltool::fail;
using kaveltool::readFile;
using kaveltool::usageError;
using kaveltool::writeFile;

using Bytes = std::vector<uint8_t>;
// The most a stream may unpack to here: far beyond any level stream.
constexpr std::size_t kLargestUnpacked = std::size_t(256) << 20;
// The first guess at a stream's unpacked size, per packed byte left in the
// file; the output grows from there when the stream needs more.
constexpr std::size_t kFirstGuessPerByte = 8;
constexpr std::size_t kSmallestGuess = 64u << 10;

const char* const kUsage =
    "usage: kaveltool COMMAND ...\n"
    "\n"
    "commands:\n"
    "  kos-decode IN OUT [--offset N]   unpack the Kosinski stream at byte N of IN\n"
    "  kos-encode IN OUT                pack all of IN\n"
    "  render ROM STATE --game NAME OUT draw a level's whole layout into a PNG or PCX\n"
    "  info ROM STATE --game NAME       what the editor finds for the level of a save state\n"
    "                                   (render and info take --zone Z --act A instead of\n"
    "                                   STATE for a level from the ROM image alone)\n"
    "  level-state ROM --game NAME --zone Z --act A OUT\n"
    "                                   the level's memory, built from the ROM image, as a\n"
    "                                   save state file (no emulator can run it)\n"
    "  objects ROM STATE --game NAME    the level's entries and the pictures found for them\n"
    "                                   (also with --zone Z --act A instead of STATE)\n"
    "  rom-check ROM                    check the header's checksum and end address\n"
    "\n"
    "kaveltool COMMAND --help tells more.\n";

const char* const kDecodeHelp =
    "usage: kaveltool kos-decode IN OUT [--offset N]\n"
    "\n"
    "Unpacks the Kosinski stream that starts at byte N of IN (default 0; decimal,\n"
    "or hexadecimal with 0x) into OUT, and prints the unpacked and packed lengths.\n"
    "A damaged stream is reported on standard error with exit status 1, and OUT\n"
    "is not written.\n";

const char* const kEncodeHelp =
    "usage: kaveltool kos-encode IN OUT\n"
    "\n"
    "Packs all of IN in the Kosinski format, byte for byte as the editor packs\n"
    "level data, into OUT, and prints the unpacked and packed lengths.\n";

bool parseOffset(const char* text, std::size_t& offset) {
  if (!*text || *text == '-') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (errno || *end) return false;
  offset = std::size_t(v);
  return true;
}

int decodeCommand(int argc, char** argv) {
  std::vector<std::string> files;
  std::size_t offset = 0;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kDecodeHelp, stdout);
      return 0;
    }
    if (a == "--offset") {
      if (i + 1 >= argc || !parseOffset(argv[i + 1], offset)) return usageError(kDecodeHelp);
      ++i;
    } else if (a.rfind("--", 0) == 0) {
      return usageError(kDecodeHelp);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return usageError(kDecodeHelp);
  Bytes in;
  std::string error;
  if (!readFile(files[0], in, error)) return fail(error);
  if (offset >= in.size())
    return fail(files[0] + ": offset " + std::to_string(offset) + " is past the end of the file (" +
                std::to_string(in.size()) + " bytes)");
  // The output is left uninitialised, so only the pages the stream writes
  // are ever touched; a stream that needs more room is unpacked again into
  // twice the room.
  const std::span<const uint8_t> stream = std::span(in).subspan(offset);
  std::size_t room = std::clamp(stream.size() * kFirstGuessPerByte, kSmallestGuess, kLargestUnpacked);
  std::unique_ptr<uint8_t[]> out;
  KosinskiResult r;
  for (;;) {
    out.reset(new uint8_t[room]);
    r = kosinskiDecodeBytes(stream, {out.get(), room});
    if (r.damage != KosinskiDamage::outputOverflow || room == kLargestUnpacked) break;
    room = std::min(room * 2, kLargestUnpacked);
  }
  if (r.damaged())
    return fail(files[0] + ": damaged stream at offset " + std::to_string(offset) + ": " +
                kosinskiDamageText(r.damage) + " (after " + std::to_string(r.written) + " bytes)");
  if (!writeFile(files[1], {out.get(), r.written}, error)) return fail(error);
  std::printf("unpacked %zu bytes from %zu packed bytes\n", r.written, r.consumed);
  return 0;
}

int encodeCommand(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kEncodeHelp, stdout);
      return 0;
    }
    if (a.rfind("--", 0) == 0) return usageError(kEncodeHelp);
    files.push_back(a);
  }
  if (files.size() != 2) return usageError(kEncodeHelp);
  Bytes in;
  std::string error;
  if (!readFile(files[0], in, error)) return fail(error);
  if (in.size() > kKosinskiMaxInput)
    return fail(files[0] + ": too large to pack (more than " + std::to_string(kKosinskiMaxInput) + " bytes)");
  const Bytes packed = kosinskiEncodeBytes(in);
  if (!writeFile(files[1], packed, error)) return fail(error);
  std::printf("packed %zu bytes into %zu bytes\n", in.size(), packed.size());
  return 0;
}

int runCommand(int argc, char** argv) {
  if (argc < 2) return usageError(kUsage);
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "kos-decode") return decodeCommand(argc - 2, argv + 2);
  if (command == "kos-encode") return encodeCommand(argc - 2, argv + 2);
  if (command == "render") return renderCommand(argc - 2, argv + 2);
  if (command == "info") return infoCommand(argc - 2, argv + 2);
  if (command == "objects") return objectsCommand(argc - 2, argv + 2);
  if (command == "rom-check") return romCheckCommand(argc - 2, argv + 2);
  if (command == "level-state") return levelStateCommand(argc - 2, argv + 2);
  std::fprintf(stderr, "kaveltool: unknown command '%s'\n", command.c_str());
  return usageError(kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  const int status = runCommand(argc, argv);
  // The files a command opened are given back, so that nothing is left
  // allocated at exit.
  resetFileSlots();
  return status;
}
