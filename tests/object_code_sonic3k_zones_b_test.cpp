// "sonic 3k"'s objects of flying battery, sandopolis, lava reef, hidden
// palace, sky sanctuary and death egg, as their code in the public
// disassembly shows them.
#include <gtest/gtest.h>

#include "data/objects/objects_never_drawn.h"
#include "data/slots/slots.h"

TEST(Sonic3kLaterZonesTest, DeathEggsObjectsThatOnlyMoveThePlayersAreNeverDrawn) {
  // Teleporter, gravity tube, gravity swap, gravity hub, gravity room: no
  // mappings. Their neighbours in the list draw themselves.
  for (int id : {0x59, 0x5A, 0x5B, 0x5C, 0x5F}) EXPECT_TRUE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  for (int id : {0x57, 0x58, 0x5D, 0x5E, 0x60}) EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, false, id)) << id;
  // The Sonic 3 zones' objects of those ids are others.
  EXPECT_FALSE(objectNeverDrawn(kGameSonic3k, true, 0x59));
}
