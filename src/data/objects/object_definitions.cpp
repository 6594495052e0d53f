#include "data/objects/object_definitions.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/slots/slots.h"

namespace {

// The subtype bits of the common objects, as their code reads them.
constexpr const char* kSonic1 = R"(# sonic 1
object 18  # platform
  choice 0-3 movement: 0 still, 1 left and right, 2 up and down, 3 falls when stood on, 4 falls, 5 right and left, 6 down and up, 7 rises at a button, 8 rises, 9 still, 10 up and down slowly, 11 up and down, 12 down and up
  number 4-7 button
object 25  # rings: 7 makes as many as 6
  choice 0-2 rings: 0 1, 1 2, 2 3, 3 4, 4 5, 5 6, 6 7
  choice 4-7 spacing: 0 across tight, 1 across, 2 across wide, 3 down tight, 4 down, 5 down wide, 6 diagonal tight, 7 diagonal, 8 diagonal wide, 9 back diagonal tight, 10 back diagonal, 11 back diagonal wide, 12 slope tight, 13 slope, 14 back slope tight, 15 back slope
object 26  # monitor: the whole subtype names the contents
  choice 0-7 contents: 0 static, 1 eggman, 2 extra life, 3 speed shoes, 4 shield, 5 invincibility, 6 10 rings, 7 s, 8 goggles
object 36  # spikes
  choice 0-3 movement: 0 still, 1 up and down, 2 left and right
  choice 4-7 look: 0 3 upright, 1 3 sideways, 2 1 upright, 3 3 upright apart, 4 6 upright, 5 1 sideways
object 41  # springs
  choice 1 strength: 0 red, 1 yellow
  flag 4 sideways
  flag 5 upside down
)";

constexpr const char* kSonic2 = R"(# sonic 2
object 26  # monitor
  choice 0-7 contents: 0 static, 1 sonic 1up, 2 tails 1up, 3 eggman, 4 10 rings, 5 speed shoes, 6 shield, 7 invincibility, 8 teleport, 9 random
object 36  # spikes
  choice 0-3 movement: 0 still, 1 up and down, 2 left and right
  number 4-5 spikes +1
  choice 6 facing: 0 up, 1 sideways
object 41  # spring
  choice 1 strength: 0 red, 1 yellow
  choice 4-6 direction: 0 up, 1 sideways, 2 down, 3 diagonally up, 4 diagonally down
)";

// "sonic 3" and "sonic 3k": a monitor of contents 0 shows an icon of its own
// (its animation's frame 1) and hurts the player as the eggman monitor does
// (the contents routine's table names the same routine for 0 and 2).
// "sonic 3" alone moves its spikes in the ways 0 to 2 only.
constexpr const char* kSonic3 = R"(# sonic 3
object 01  # monitor
  choice 0-7 contents: 0 static (hurts), 1 extra life, 2 eggman, 3 10 rings, 4 speed shoes, 5 fire shield, 6 lightning shield, 7 bubble shield, 8 invincibility, 9 super
object 07  # spring
  choice 1 strength: 0 red, 1 yellow
  choice 4-6 direction: 0 up, 1 sideways, 2 down, 3 diagonally up, 4 diagonally down
object 08  # spikes
  choice 0-3 movement: 0 still, 1 up and down, 2 left and right
  number 4-5 spikes +1
  choice 6 facing: 0 up, 1 sideways
object 2f  # still sprite
  number 0-7 frame
)";

// "sonic 3k"'s spikes of movement 3 are pushed along by the player.
constexpr const char* kSonic3k = R"(# sonic 3k
object 01  # monitor
  choice 0-7 contents: 0 static (hurts), 1 extra life, 2 eggman, 3 10 rings, 4 speed shoes, 5 fire shield, 6 lightning shield, 7 bubble shield, 8 invincibility, 9 super
object 07  # spring
  choice 1 strength: 0 red, 1 yellow
  choice 4-6 direction: 0 up, 1 sideways, 2 down, 3 diagonally up, 4 diagonally down
object 08  # spikes
  choice 0-3 movement: 0 still, 1 up and down, 2 left and right, 3 pushed along
  number 4-5 spikes +1
  choice 6 facing: 0 up, 1 sideways
object 2f  # still sprite
  number 0-7 frame
)";

struct Read {
  bool done = false;
  ObjectDefinitions definitions;
};

std::array<Read, 8>& reads() {
  static std::array<Read, 8> r;
  return r;
}

std::string& problem() {
  static std::string p;
  return p;
}

bool readText(const char* name, std::string& text) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

const char* objectDefinitionFileFor(uint32_t gameType) {
  switch (gameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: return "sonic1.def";
    case kGameSonic2: return "sonic2.def";
    case kGameSonic3: return "sonic3.def";
    case kGameSonic3k: return "sonic3k.def";
    default: return nullptr;
  }
}

const char* builtInObjectDefinitions(uint32_t gameType) {
  switch (gameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: return kSonic1;
    case kGameSonic2: return kSonic2;
    case kGameSonic3: return kSonic3;
    case kGameSonic3k: return kSonic3k;
    default: return "";
  }
}

const ObjectDefinitions& objectDefinitionsFor(uint32_t gameType) {
  Read& r = reads()[gameType < 8 ? gameType : 0];
  if (r.done) return r.definitions;
  r.done = true;
  std::string error;
  parseObjectDefinitions(builtInObjectDefinitions(gameType), r.definitions, error);
  const char* file = objectDefinitionFileFor(gameType);
  std::string text;
  problem().clear();
  if (file && readText(file, text) && !parseObjectDefinitions(text, r.definitions, error)) {
    problem() = std::string(file) + ": " + error + "; the built-in definitions stay";
    std::fprintf(stderr, "%s\n", problem().c_str());
  }
  return r.definitions;
}

const std::string& objectDefinitionsProblem() { return problem(); }

void forgetObjectDefinitions() {
  for (Read& r : reads()) r = Read{};
  problem().clear();
}
