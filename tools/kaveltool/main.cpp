// kaveltool: the editor's codecs on the command line, for ROM hackers and
// scripts.
//   kaveltool kos-decode IN OUT [--offset N]      (and nem-, eni-, kosm-decode)
//   kaveltool kos-encode IN OUT [--best]          (and nem-, eni-, kosm-encode)
//   kaveltool info ROM STATE --game NAME
//   kaveltool level-state ROM --game NAME --zone Z --act A OUT
//   kaveltool objects ROM STATE --game NAME
//   kaveltool objects ROM --game NAME --summary
#include <cstdio>
#include <string>

#include "data/slots/slots.h"
#include "kaveltool/commands.h"
#include "kaveltool/files.h"

namespace {

using kaveltool::usageError;

const char* const kUsage =
    "usage: kaveltool COMMAND ...\n"
    "\n"
    "commands:\n"
    "  kos-decode IN OUT [--offset N]   unpack the Kosinski stream at byte N of IN\n"
    "  kos-encode IN OUT [--best]       pack all of IN (--best: the smallest stream)\n"
    "  nem-decode IN OUT [--offset N]   unpack the Nemesis art at byte N of IN\n"
    "  nem-encode IN OUT                pack whole tiles in the Nemesis format\n"
    "  eni-decode IN OUT [--offset N] [--base N]\n"
    "                                   unpack the Enigma mappings at byte N of IN\n"
    "  eni-encode IN OUT [--base N]     pack 16-bit words in the Enigma format\n"
    "  kosm-decode IN OUT [--offset N]  unpack the Kosinski Moduled art at byte N of IN\n"
    "  kosm-encode IN OUT               pack up to 65534 bytes in Kosinski Moduled\n"
    "  render ROM STATE --game NAME OUT draw a level's whole layout into a PNG or PCX\n"
    "  info ROM STATE --game NAME       what the editor finds for the level of a save state\n"
    "                                   (render and info take --zone Z --act A instead of\n"
    "                                   STATE for a level from the ROM image alone)\n"
    "  info ROM --game NAME             every level the image opens from the ROM image alone\n"
    "  level-state ROM --game NAME --zone Z --act A OUT\n"
    "                                   the level's memory, built from the ROM image, as a\n"
    "                                   save state file (no emulator can run it)\n"
    "  objects ROM STATE --game NAME    the level's entries and the pictures found for them\n"
    "                                   (also with --zone Z --act A instead of STATE)\n"
    "  objects ROM --game NAME --summary\n"
    "                                   how many placed objects of every level are drawn,\n"
    "                                   invisible or shown with the marker\n"
    "  rom-check ROM                    check the header's checksum and end address\n"
    "  export ROM STATE --game NAME --what tiles|blocks|chunks|palette OUT.png\n"
    "                                   the level's graphics as a PNG sheet\n"
    "  import ROM STATE --game NAME PICTURE.png --as tiles|blocks|chunks [--place C,R]\n"
    "         OUT-ROM [OUT-STATE]       a PNG picture brought into the level's art\n"
    "                                   (both also with --zone Z --act A instead of STATE)\n"
    "\n"
    "kaveltool COMMAND --help tells more.\n";

int runCommand(int argc, char** argv) {
  if (argc < 2) return usageError(kUsage);
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (int status = codecCommand(command, argc - 2, argv + 2); status >= 0) return status;
  if (command == "render") return renderCommand(argc - 2, argv + 2);
  if (command == "info") return infoCommand(argc - 2, argv + 2);
  if (command == "objects") return objectsCommand(argc - 2, argv + 2);
  if (command == "rom-check") return romCheckCommand(argc - 2, argv + 2);
  if (command == "level-state") return levelStateCommand(argc - 2, argv + 2);
  if (command == "export") return exportCommand(argc - 2, argv + 2);
  if (command == "import") return importCommand(argc - 2, argv + 2);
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
