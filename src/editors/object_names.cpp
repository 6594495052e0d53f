#include "editors/object_names.h"

#include <cstdio>

#include "data/level/level_values.h"
#include "data/objects/object_art.h"
#include "data/objects/object_definitions.h"
#include "data/slots/slots.h"

char objectNameLine[kObjectNameLineSize] = "unknown";

namespace {

struct NamedSubtype {
  int32_t subtype;
  const char* name;
};

struct CatalogueRow {
  int32_t id;
  const NamedSubtype* named;
  int namedCount;
  const char* otherwise;
};

constexpr NamedSubtype kTwist[] = {{0x00, "ehz- twisted ramp"}, {0x80, "mz- spinning spiral tube"}};
constexpr NamedSubtype kSign[] = {{0x00, "end level sign"}};
constexpr NamedSubtype kBridge[] = {{0x08, "bridge- 8 blocks"},   {0x0A, "bridge- 10 blocks"},
                                    {0x0C, "bridge- 12 blocks"},  {0x0E, "bridge- 14 blocks"},
                                    {0x10, "bridge- 16 blocks"}};
constexpr NamedSubtype kEmerald[] = {{0x00, "hpz- emerald"}};
constexpr NamedSubtype kWheel[] = {{0x02, "cpz- wheel booster"}};
constexpr NamedSubtype kRing[] = {{0x02, "ring"}};
constexpr NamedSubtype kMonitor[] = {
    {0x00, "monitor- blank (harmful)"},          {0x01, "monitor- 1up"},
    {0x02, "monitor- tails icon (ineffective)"}, {0x03, "monitor- eggman icon (harmful)"},
    {0x04, "monitor- super ring (10 rings)"},    {0x05, "monitor- super sneakers"},
    {0x06, "monitor- shield"},                   {0x07, "monitor- invincibility"},
    {0x08, "monitor- warp"},                     {0x09, "monitor- mystery"}};
constexpr NamedSubtype kSpikes[] = {
    {0x00, "spikes- still 1 across"},    {0x01, "spikes- moving 1 across"},
    {0x10, "spikes- still 2 across"},    {0x11, "spikes- moving 2 across"},
    {0x20, "spikes- still 3 across"},    {0x21, "spikes- moving 3 across"},
    {0x30, "spikes- still 4 across"},    {0x31, "spikes- moving 4 across"},
    {0x40, "spikes- still 1 vertical"},  {0x41, "spikes- moving 1 vertical"},
    {0x50, "spikes- still 2 vertical"},  {0x51, "spikes- moving 2 vertical"},
    {0x60, "spikes- still 3 vertical"},  {0x61, "spikes- moving 3 vertical"},
    {0x70, "spikes- still 4 vertical"},  {0x71, "spikes- moving 4 vertical"}};
constexpr NamedSubtype kCapsule[] = {{0x00, "end level capsal"}};
constexpr NamedSubtype kSteamSpring[] = {{0x01, "mz- steam spring"}};
constexpr NamedSubtype kBumper[] = {{0x00, "cnz- bumper"}};
constexpr NamedSubtype kButton[] = {{0x00, "button"}};
constexpr NamedSubtype kWaterfall[] = {{0x00, "waterfall- tall"},
                                       {0x01, "waterfall- short"},
                                       {0x02, "waterfall- medium"},
                                       {0x03, "Waterfall- very tall"}};
constexpr NamedSubtype kOctus[] = {{0x00, "ooz- octus"}};
constexpr NamedSubtype kBuzzer[] = {{0x00, "ehz- buzzer"}};
constexpr NamedSubtype kBatbot[] = {{0x00, "hpz- batbot"}};
constexpr NamedSubtype kDinobot[] = {{0x00, "hpz- dinobot"}};
constexpr NamedSubtype kAquis[] = {{0x00, "ooz- aquis"}};
constexpr NamedSubtype kMasher[] = {{0x00, "ehz- masher"}};
constexpr NamedSubtype kGears[] = {{0x00, "mz- turning gears"}};
constexpr NamedSubtype kTower[] = {{0x00, "cpz- tall background tower"}};
constexpr NamedSubtype kWhisp[] = {{0x00, "arz- whisp"}};
constexpr NamedSubtype kSpiker[] = {{0x00, "htz- spiker"}};
constexpr NamedSubtype kCoconuts[] = {{0x1E, "ehz- coconuts"}};
constexpr NamedSubtype kCrawlton[] = {{0x00, "mcz- crawlton"}};
constexpr NamedSubtype kShellcracker[] = {{0x24, "mz- shellcracker"}};
constexpr NamedSubtype kFlasher[] = {{0x00, "mcz- flasher"}};
constexpr NamedSubtype kGrabber[] = {{0x00, "cpz- grabber"}};
constexpr NamedSubtype kPlain[] = {{0x52, "wfz- plain hit by laser"}};
constexpr NamedSubtype kLaser[] = {{0x76, "wfz- huge laser"}};

template <int N>
constexpr CatalogueRow row(int32_t id, const NamedSubtype (&named)[N], const char* otherwise) {
  return {id, named, N, otherwise};
}

constexpr CatalogueRow kCatalogue[] = {
    row(0x06, kTwist, "twist/tube- undefined"),
    row(0x0D, kSign, "sign- undefined"),
    row(0x11, kBridge, "bridge- undefined"),
    row(0x12, kEmerald, "emerald- undefined"),
    row(0x1B, kWheel, "wheel booster- undefined"),
    row(0x25, kRing, "ring- undefined"),
    row(0x26, kMonitor, "monitor- undefined"),
    row(0x36, kSpikes, "spikes- undefined"),
    row(0x3E, kCapsule, "capsal- undefined"),
    row(0x42, kSteamSpring, "steam spring- undefined"),
    row(0x44, kBumper, "bumper- undefined"),
    row(0x47, kButton, "button- undefined"),
    row(0x49, kWaterfall, "waterfall- undefined"),
    row(0x4A, kOctus, "octus- undefined"),
    row(0x4B, kBuzzer, "buzzer- undefined"),
    row(0x4C, kBatbot, "batbot- undefined"),
    row(0x4F, kDinobot, "dinobot- undefined"),
    row(0x50, kAquis, "aquis- undefined"),
    row(0x5C, kMasher, "masher- undefined"),
    row(0x70, kGears, "gears- undefined"),
    row(0x7C, kTower, "background tower- undefined"),
    row(0x8C, kWhisp, "whisp- undefined"),
    row(0x92, kSpiker, "spiker- undefined"),
    row(0x9D, kCoconuts, "coconuts- undefined"),
    row(0x9E, kCrawlton, "crawlton- undefined"),
    row(0x9F, kShellcracker, "shellcracker- undefined"),
    row(0xA3, kFlasher, "flasher- undefined"),
    row(0xA7, kGrabber, "grabber- undefined"),
    row(0xB2, kPlain, "plain hit- undefined"),
    row(0xB9, kLaser, "laser- undefined"),
};

void setNameLine(const char* name) { std::snprintf(objectNameLine, sizeof objectNameLine, "%s", name); }

}  // namespace

const char* sonic2ObjectName(int32_t id, int32_t subtype) {
  for (const CatalogueRow& r : kCatalogue) {
    if (r.id != id) continue;
    for (int i = 0; i < r.namedCount; ++i)
      if (r.named[i].subtype == subtype) return r.named[i].name;
    return r.otherwise;
  }
  return "unknown";
}

const char* objectNameOf(int32_t id, int32_t subtype) {
  // A definition's own name (a hack's object) comes first.
  const bool sonic1 = GameType == kGameSonic1Jap || GameType == kGameSonic1Usa;
  const ObjectDefinition* d = objectDefinitionsFor(GameType).find(int(id & (sonic1 ? 0x7F : 0xFF)));
  if (d && !d->name.empty()) return d->name.c_str();
  switch (GameType) {
    case kGameSonic1Jap:
    case kGameSonic1Usa: return sonic1ObjectName(id);
    case kGameSonic2: return sonic2ObjectName(id, subtype);
    case kGameSonic3: return sonic3ObjectName(id);
    case kGameSonic3k: return sonic3kObjectName(id, sonic3kLevelTakesSonic3Table(currentZone));
    default: return "unknown";
  }
}

bool openLevelObjectNeverDrawn(int32_t id, int32_t subtype) {
  return objectNeverDrawn(GameType, GameType == kGameSonic3k && sonic3kLevelTakesSonic3Table(currentZone), id,
                          subtype);
}

void ObjectName(int32_t id, int32_t subtype) { setNameLine(objectNameOf(id, subtype)); }

void resetObjectNames() { setNameLine("unknown"); }
