#include <gtest/gtest.h>

#include <string>

#include "data/slots/slots.h"
#include "data/level/level_values.h"
#include "editors/object_names.h"
#include "support/program_fixture.h"

namespace {

class ObjectNamesTest : public ProgramTest {};

TEST_F(ObjectNamesTest, Sonic2NamesListedSubtypesAndFallsBackPerId) {
  struct Case {
    int id, subtype;
    const char* name;
  } const kCases[] = {
      {0x26, 0x05, "monitor- super sneakers"}, {0x26, 0x0A, "monitor- undefined"},
      {0x36, 0x41, "spikes- moving 1 vertical"}, {0x36, 0x02, "spikes- undefined"},
      {0x06, 0x80, "mz- spinning spiral tube"}, {0x06, 0x00, "ehz- twisted ramp"},
      {0x06, 0x01, "twist/tube- undefined"},    {0x25, 0x02, "ring"},
      {0x25, 0x00, "ring- undefined"},          {0x49, 0x03, "Waterfall- very tall"},
      {0x11, 0x10, "bridge- 16 blocks"},        {0x11, 0x09, "bridge- undefined"},
      {0xB9, 0x76, "wfz- huge laser"},          {0xB9, 0x00, "laser- undefined"},
      {0x9D, 0x1E, "ehz- coconuts"},            {0x3E, 0x00, "end level capsal"},
      {0x01, 0x00, "unknown"},                  {0xFF, 0xFF, "unknown"},
  };
  GameType = kGameSonic2;
  for (const Case& c : kCases) {
    ObjectName(c.id, c.subtype);
    EXPECT_STREQ(objectNameLine, c.name) << std::hex << c.id << " " << c.subtype;
  }
}

TEST_F(ObjectNamesTest, EveryGameNamesItsObjectsInItsOwnWordsAndSonicCdNone) {
  const struct {
    uint32_t game, zone;
    int32_t id;
    const char* name;
  } cases[] = {
      {kGameSonicCd, 0, 0x26, "unknown"},
      {kGameNone, 0, 0x26, "unknown"},
      {kGameSonic1Usa, 0, 0x25, "rings"},
      {kGameSonic1Usa, 0, 0xA5, "rings"},  // bit 7 is the game's own flag
      {kGameSonic1Jap, 0, 0x1C, "scenery"},
      {kGameSonic1Usa, 0, 0x01, "sonic"},
      {kGameSonic1Usa, 0, 0x7F, "special stage emeralds"},
      {kGameSonic1Usa, 0, 0x8C, "lz- flapping door"},
      {kGameSonic1Usa, 0, 0x00, "unknown"},
      // "sonic 3k": the Sonic 3 levels' table (zone 1), then Sonic &
      // Knuckles' (zone 7) for the same ids.
      {kGameSonic3k, 1, 0x2F, "still sprite"},
      {kGameSonic3k, 1, 0x05, "aiz/lrz/emz- rock"},
      {kGameSonic3k, 1, 0x3E, "hcz- conveyor belt"},
      {kGameSonic3k, 1, 0x98, "poindexter"},
      {kGameSonic3k, 1, 0x09, "object 09"},
      {kGameSonic3k, 7, 0x98, "soz- end boss"},
      {kGameSonic3k, 7, 0x03, "mhz- twisted vine"},
      {kGameSonic3k, 7, 0xB8, "ddz- missile"},
      {kGameSonic3k, 7, 0xB9, "unknown"},
      {kGameSonic3k, 0x16, 0xB5, "hpz- ss entry control"},  // Hidden Palace takes Sonic & Knuckles' table
      {kGameSonic3, 0, 0x0B, "sphere test"},
      {kGameSonic2, 0, 0x26, "monitor- super sneakers"},
  };
  for (const auto& c : cases) {
    GameType = c.game;
    currentZone = c.zone;
    ObjectName(c.id, 5);
    EXPECT_STREQ(objectNameLine, c.name) << c.game << " " << std::hex << c.id;
  }
}

TEST_F(ObjectNamesTest, ObjectsTheGameNeverDrawsAreKnownPerGameAndTable) {
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Usa, false, 0x71));  // invisible barrier
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Usa, false, 0xC9));  // sound, with the flag bit
  EXPECT_FALSE(objectNeverDrawn(kGameSonic1Usa, false, 0x25));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic1Usa, false, 0x1D));  // the switch draws itself wherever it stands
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Usa, false, 0x68));  // scrap brain's conveyor sets no mappings
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Usa, false, 0x72));  // nor does its teleporter
  // Star light's elevators draw themselves; from subtype 80 on they only
  // make elevators.
  EXPECT_FALSE(objectNeverDrawn(kGameSonic1Usa, false, 0x59));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic1Usa, false, 0x59, 0x7F));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Usa, false, 0x59, 0x80));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Jap, false, 0xD9, 0xFF));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic2, false, 0x59, 0x80));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic1Usa, false, 0x71, 0x00));  // an id never drawn, whatever its subtype
  EXPECT_TRUE(objectSubtypesNeverDrawn(kGameSonic1Usa, false, 0x59));
  EXPECT_FALSE(objectSubtypesNeverDrawn(kGameSonic1Usa, false, 0x71));
  EXPECT_FALSE(objectSubtypesNeverDrawn(kGameSonic1Usa, false, 0x25));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic2, false, 0x03));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic2, false, 0x26));
  for (int id : {0x07, 0x1E, 0x2C, 0x30, 0x66, 0x67, 0x72, 0xBD, 0xD9})  // no mappings, or never displayed at rest
    EXPECT_TRUE(objectNeverDrawn(kGameSonic2, false, id)) << id;
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, 0x02));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x26));  // object 26 in the Sonic 3 levels
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, false, 0x26));  // auto spin in Sonic & Knuckles'
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3, false, 0x98));  // "sonic 3" alone: it deletes itself at once
  // Hydrocity's conveyor belt only carries the players; in the Sonic &
  // Knuckles levels 3e is the pushable rock, which draws itself.
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, 0x3E));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3, false, 0x3E));
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, false, 0x3E));
  EXPECT_TRUE(objectNeverDrawn(kGameSonic3, false, 0x28));
  // Launch base's alarm and fall zone and carnival night's wheel, bumpers,
  // mud, spiral tube, wire cage and twisting loop set no mappings; in the
  // Sonic & Knuckles levels those ids are other objects.
  for (int id : {0x22, 0x23, 0x48, 0x49, 0x4B, 0x4C, 0x4E, 0x4F, 0x50}) {
    EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, true, id)) << id;
    EXPECT_TRUE(objectNeverDrawn(kGameSonic3, false, id)) << id;
    EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  }
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x4A));  // the bumper draws itself
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x98));  // poindexter
  EXPECT_FALSE(objectNeverDrawn(kGameSonicCd, false, 0x03));
  GameType = kGameSonic3k;
  currentZone = 7;
  EXPECT_TRUE(openLevelObjectNeverDrawn(0x14));
  currentZone = 1;
  EXPECT_FALSE(openLevelObjectNeverDrawn(0x14));
}

}  // namespace
