#include <gtest/gtest.h>

#include "data/cd_level_table.h"
#include "fixtures/game_files.h"

TEST(CdLevelTable, BothReleasesAndKeysTheGamesDoNotHave) {
  struct Case { int level, act, time; CdRelease release; bool found; int32_t objects, layout; };
  const Case cases[] = {
      {3, 2, 2, CdRelease::oem, true, 0x1578A, 0x1920E},
      {3, 2, 2, CdRelease::dx, true, 0x191B8, 0x1CC98},
      {1, 1, 0, CdRelease::oem, true, 0x16092, 0x196B8},
      {8, 3, 3, CdRelease::dx, true, 0x190B8, 0x1D9B8},
      {6, 3, 2, CdRelease::oem, true, 0x1A5F8, 0x1A1E8},
      {2, 1, 0, CdRelease::oem, false, 0, 0},  // there is no level 2
      {4, 3, 0, CdRelease::oem, false, 0, 0},  // act 3 has no time "a"
      {4, 3, 1, CdRelease::dx, false, 0, 0},
      {9, 1, 0, CdRelease::oem, false, 0, 0},
      {1, 1, 4, CdRelease::oem, false, 0, 0},
  };
  for (const Case& c : cases) {
    CdLevelOffsets o{0, 0};
    EXPECT_EQ(findCdLevelOffsets(c.level, c.act, c.time, c.release, o), c.found) << c.level << c.act << c.time;
    EXPECT_EQ(o.objectList, c.objects) << c.level << c.act << c.time;
    EXPECT_EQ(o.layout, c.layout) << c.level << c.act << c.time;
  }
  // Every level the dialog can name has offsets in both releases, and they
  // agree with the ones the level fixtures lay out.
  for (int level : {1, 3, 4, 5, 6, 7, 8})
    for (int act = 1; act <= 3; ++act)
      for (int time = act == 3 ? 2 : 0; time < 4; ++time)
        for (CdRelease r : {CdRelease::oem, CdRelease::dx}) {
          CdLevelOffsets o{};
          ASSERT_TRUE(findCdLevelOffsets(level, act, time, r, o)) << level << act << time;
          uint32_t objects = 0, layout = 0;
          if (fixtures::cdLevelOffsets({level, act, char('a' + time)}, r == CdRelease::dx ? "dx" : "oem",
                                       objects, layout)) {
            EXPECT_EQ(uint32_t(o.objectList), objects);
            EXPECT_EQ(uint32_t(o.layout), layout);
          }
        }
}
