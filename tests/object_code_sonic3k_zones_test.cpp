// Objects of the Sonic 3 zones of "sonic 3k" in their own code's forms (the
// public disassembly's instructions): each draws the mappings, art tile
// and frame the game gives it once it stands in the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/objects/object_art.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code.h"
#include "fixtures/object_code_sonic3k_zones.h"

using namespace fixtures;

namespace {

constexpr uint32_t kStageObjectsAt = 0x1CC000, kStageObjectsRoom = 0x1000;  // space the lock-on fixture leaves free

struct StageRom {
  Sonic3kRom r = buildSonic3kRom();
  Sonic3kStageObjects objects;
  StageRom() {
    EXPECT_TRUE(std::all_of(r.bytes.begin() + kStageObjectsAt, r.bytes.begin() + kStageObjectsAt + kStageObjectsRoom,
                            [](uint8_t b) { return b == 0; }));
    objects = placeSonic3kStageObjects(r.bytes, kStageObjectsAt, r.objectCode.mappings, r.objectCode.table);
    EXPECT_LT(objects.end, kStageObjectsAt + kStageObjectsRoom);
  }
};

}  // namespace

TEST(Sonic3kStageObjectsTest, EachDrawsThePictureItsCodeGivesItInItsZone) {
  const StageRom g;
  for (const Sonic3kStageFact& f : g.objects.facts) {
    SCOPED_TRACE(testing::Message() << "id " << std::hex << f.id << " subtype " << f.subtype << " zone " << f.zone);
    ObjectCodeLayout l;
    ASSERT_TRUE(objectCodeLayoutFor(kGameSonic3k, uint32_t(f.zone), l));
    l.act = 0;
    const ObjectArt a = findObjectArt(g.r.bytes, l, f.id, f.subtype);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.mappings, f.mappings);
    EXPECT_EQ(a.artTile, f.artTile);
    EXPECT_EQ(a.frame, f.frame);
  }
}
