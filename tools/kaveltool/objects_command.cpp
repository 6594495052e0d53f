// kaveltool objects ROM STATE --game NAME: every entry of a level's lists
// with the picture the editor finds for it in the ROM image; with
// --summary, how many of the placed objects of every level the image opens
// from alone get their picture.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "data/level/level_objects.h"
#include "data/level/level_tables.h"
#include "data/objects/object_art.h"
#include "data/rom_level/rom_level.h"
#include "data/slots/slots.h"
#include "editors/object_editor.h"
#include "editors/object_names.h"
#include "kaveltool/commands.h"
#include "kaveltool/files.h"
#include "kaveltool/level_files.h"

namespace {

using kaveltool::fail;
using kaveltool::usageError;

const char* const kObjectsHelp =
    "usage: kaveltool objects ROM STATE --game NAME\n"
    "       kaveltool objects ROM --game NAME --zone Z --act A\n"
    "       kaveltool objects ROM --game NAME --summary\n"
    "\n"
    "Opens the level of the save state STATE in the ROM image ROM, or zone Z act\n"
    "A from the ROM image alone, as the editor opens it and lists every entry of its lists, one a line: index, kind\n"
    "(object, ring, start), id, subtype, x, y (the whole word), name, and the\n"
    "picture the editor draws it with, found by following the object's code in\n"
    "the ROM image: the mappings address, the art tile word and the mapping\n"
    "frame, or \"-\" where none was found (the editor then shows the plain\n"
    "marker), or \"invisible\" for an object the game never draws (a path\n"
    "marker, trigger, sound or invisible wall: it keeps its marker). Rings show\n"
    "the game's ring picture. NAME is the game as the open dialog names it or\n"
    "its number.\n"
    "\n"
    "With --summary, opens every level of the game from the ROM image alone and\n"
    "prints for each one, and for all of them together, the objects its object\n"
    "list places (ring lists not counted), how many of them are drawn with a\n"
    "picture found through their code, how many are \"invisible\" and how many\n"
    "show the marker, with the share drawn of all placed objects (\"% all\") and\n"
    "of those the game draws (\"% visible\"); then the ids that show the marker\n"
    "most, with their counts (\"sonic 1\" ids without the remember bit). A level\n"
    "that does not open says why, and the exit status is then 1.\n";

const char* kindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::object: return "object";
    case EntryKind::ring: return "ring";
    default: return "start";
  }
}

std::string nameOf(EntryKind kind, const LevelObject& e) {
  switch (kind) {
    case EntryKind::object: return objectNameOf(e.id, e.subtype);
    case EntryKind::ring: return "ring";
    case EntryKind::sonicStart: return "sonic start";
    default: return "knuckles start";
  }
}

// The frame an entry is drawn with, or null when it keeps its marker.
const SpriteFrame* drawnFrameOf(EntryKind kind, const LevelObject& e) {
  const LevelObjectArt* art = kind == EntryKind::object ? objectArtOf(e.id) : kind == EntryKind::ring ? ringArt() : nullptr;
  const SpriteFrame* frame = !art ? nullptr : kind == EntryKind::object ? objectFrameOf(e.id, e.subtype, entryFlipOf(e.y), e.x & 0xFFFF, entryYOf(e.y)) : ringFrame();
  return frame && frame->read ? frame : nullptr;
}

// The picture's columns: mappings, art tile and frame, or dashes.
std::string pictureOf(EntryKind kind, const LevelObject& e) {
  const LevelObjectArt* art = kind == EntryKind::object ? objectArtOf(e.id) : kind == EntryKind::ring ? ringArt() : nullptr;
  const SpriteFrame* frame = drawnFrameOf(kind, e);
  char text[48];
  if (kind == EntryKind::object && openLevelObjectNeverDrawn(e.id, e.subtype)) return "invisible";
  if (!art || !frame) return "-        -      -";
  const int shown = art->art.frameFromSubtype && kind == EntryKind::object ? int(e.subtype & 0xFF) : frame->number;
  std::snprintf(text, sizeof text, "0x%06X 0x%04X %02x", unsigned(frame->mappings), unsigned(frame->artTile),
                unsigned(shown));
  return text;
}

void printEntries() {
  std::printf("index kind   id subtype x      y      %-32s mappings art    frame\n", "name");
  for (int32_t i = 0; i < kMaxLevelObjects; ++i) {
    const EntryKind kind = entryKind(i);
    if (kind == EntryKind::none) break;
    const LevelObject& e = levelObjects[i];
    const bool object = kind == EntryKind::object;
    char id[8] = "-", subtype[8] = "-";
    if (object) {
      std::snprintf(id, sizeof id, "%02x", unsigned(e.id & 0xFF));
      std::snprintf(subtype, sizeof subtype, "%02x", unsigned(e.subtype & 0xFF));
    }
    std::printf("%-5d %-6s %-2s %-7s 0x%04X 0x%04X %-32s %s\n", int(i), kindName(kind), id, subtype,
                unsigned(e.x & 0xFFFF), unsigned(e.y & 0xFFFF), nameOf(kind, e).c_str(), pictureOf(kind, e).c_str());
  }
}

// How a level's placed objects are shown.
struct Coverage {
  long placed = 0, drawn = 0, invisible = 0, marker = 0;
  std::array<long, 256> missedById{};   // objects with the marker, by table id
  std::array<int, 256> levelsMissing{};  // levels in which that id shows the marker

  void add(const Coverage& level) {
    placed += level.placed;
    drawn += level.drawn;
    invisible += level.invisible;
    marker += level.marker;
    for (size_t id = 0; id < missedById.size(); ++id) {
      missedById[id] += level.missedById[id];
      levelsMissing[id] += level.missedById[id] > 0;
    }
  }
};

Coverage coverageOfOpenLevel() {
  Coverage c;
  for (int32_t i = 0; i < kMaxLevelObjects; ++i) {
    const EntryKind kind = entryKind(i);
    if (kind == EntryKind::none) break;
    if (kind != EntryKind::object) continue;
    const LevelObject& e = levelObjects[i];
    ++c.placed;
    if (openLevelObjectNeverDrawn(e.id, e.subtype))
      ++c.invisible;
    else if (drawnFrameOf(kind, e))
      ++c.drawn;
    else {
      ++c.marker;
      ++c.missedById[size_t(objectTableIdOf(e.id))];
    }
  }
  return c;
}

std::string percent(long part, long whole) {
  if (whole == 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * double(part) / double(whole));
  return text;
}

void printCoverageLine(const char* label, const Coverage& c) {
  std::printf("%-36s %7ld %7ld %9ld %7ld %9s %9s\n", label, c.placed, c.drawn, c.invisible, c.marker,
              percent(c.drawn, c.placed).c_str(), percent(c.drawn, c.placed - c.invisible).c_str());
}

// The ids that show the marker most, most first (the lower id first where
// they tie), each with its name as the last level that placed it names it.
void printMostMissed(const Coverage& total, const std::array<std::string, 256>& names) {
  std::vector<int> ids;
  for (int id = 0; id < 256; ++id)
    if (total.missedById[size_t(id)] > 0) ids.push_back(id);
  std::stable_sort(ids.begin(), ids.end(),
                   [&total](int a, int b) { return total.missedById[size_t(a)] > total.missedById[size_t(b)]; });
  if (ids.empty()) {
    std::printf("no object shows the marker\n");
    return;
  }
  std::printf("ids shown with the marker, most first:\n");
  std::printf("  id %-32s objects levels\n", "name");
  for (int id : ids)
    std::printf("  %02x %-32s %7ld %6d\n", unsigned(id), names[size_t(id)].c_str(), total.missedById[size_t(id)],
                total.levelsMissing[size_t(id)]);
}

int printCoverageSummary(const std::string& romPath, uint32_t game) {
  if (!romLevelGame(game))
    return fail(std::string(gameTypeName(game)) + " levels open from a save state, not the rom image alone");
  std::printf("placed objects of %s and their pictures, every level from the rom image alone:\n", gameTypeName(game));
  std::printf("%-36s %7s %7s %9s %7s %9s %9s\n", "zone act level", "objects", "drawn", "invisible", "marker",
              "% all", "% visible");
  Coverage total;
  std::array<std::string, 256> names;
  int refused = 0;
  for (int z = 0; z < romLevelZoneCount(game); ++z)
    for (int a = 0; a < romLevelActCount(game, uint32_t(z)); ++a) {
      const LevelRow* row = findLevelRow(game, uint32_t(z), uint32_t(a));
      char label[80];
      std::snprintf(label, sizeof label, "%4d %3d %s %s", z, a, row ? row->id : "-", row ? row->name : "");
      std::string error;
      const kaveltool::LevelSession session;
      if (!kaveltool::openRomOnlyLevel(romPath, game, z, a, error)) {
        std::printf("%-36s does not open: %s\n", label, error.c_str());
        ++refused;
        continue;
      }
      const Coverage level = coverageOfOpenLevel();
      for (int32_t i = 0; i < objectCount && i < kMaxLevelObjects; ++i)
        if (level.missedById[size_t(objectTableIdOf(levelObjects[i].id))] > 0)
          names[size_t(objectTableIdOf(levelObjects[i].id))] = objectNameOf(levelObjects[i].id, levelObjects[i].subtype);
      printCoverageLine(label, level);
      total.add(level);
    }
  printCoverageLine("all levels", total);
  printMostMissed(total, names);
  return refused ? 1 : 0;
}

}  // namespace

int objectsCommand(int argc, char** argv) {
  std::vector<char*> rest;
  bool summary = false;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--summary")
      summary = true;
    else
      rest.push_back(argv[i]);
  }
  kaveltool::ConsoleLevelArguments level;
  if (!kaveltool::parseConsoleLevelArguments(int(rest.size()), rest.data(), level)) return usageError(kObjectsHelp);
  if (level.help) {
    std::fputs(kObjectsHelp, stdout);
    return 0;
  }
  const bool summaryArguments = level.files.size() == 1 && level.zone < 0 && level.act < 0 && !level.gameName.empty();
  if (summary ? !summaryArguments : !kaveltool::namesOneConsoleLevel(level)) return usageError(kObjectsHelp);
  uint32_t game = 0;
  if (!kaveltool::parseGameName(level.gameName, game))
    return fail("unknown game '" + level.gameName + "'; the games are " + kaveltool::gameNameList());
  if (game == kGameSonicCd) return fail("sonic cd levels open from the game's own files, not a rom image");
  if (summary) return printCoverageSummary(level.files[0], game);
  const kaveltool::LevelSession session;
  std::string error;
  if (!kaveltool::openNamedConsoleLevel(level.files, game, level, error)) return fail(error);
  printEntries();
  return 0;
}
