// Instruction forms of an object's code as the 68000 runs them. Values
// passed through the stack: a byte push takes a word of the stack with the
// byte in its high half, a long push two words, the high one on top; movem
// of words sign-extends the registers it takes back and moves its -(an)
// register down past them. An index into the object reaches its field.
#include <gtest/gtest.h>

#include <vector>

#include "data/objects/object_art.h"
#include "data/slots/slots.h"
#include "fixtures/game_files.h"
#include "fixtures/object_walk_forms.h"

using namespace fixtures;

namespace {

// The frame the code ends with.
struct FormCase {
  const char* form;
  std::vector<uint16_t> code;
  int frame;
};

ObjectArt walkOf(const std::vector<uint16_t>& code) {
  Bytes rom(0x200, 0);
  put32(rom, 0x10 + 4, 0x40);  // id 1's code at 0x40
  placeSonic3kObjectRunning(rom, 0x40, 0x10, code);
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.table = 0x10;
  l.act = 0;
  return findObjectArt(rom, l, 1, 0);
}

}  // namespace

TEST(ObjectWalkFormsTest, ValuesComeOffTheStackAsThe68000LaidThemThere) {
  const FormCase stackCases[] = {
      {"byte pushed, word popped: the byte is the high half",
       {0x7003,          // moveq #3,d0
        0x1F00,          // move.b d0,-(sp)
        0x321F,          // move.w (sp)+,d1
        0xE049,          // lsr.w #8,d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       3},
      {"word pushed, byte popped: the high half",
       {0x303C, 0x0204,  // move.w #$0204,d0
        0x3F00,          // move.w d0,-(sp)
        0x121F,          // move.b (sp)+,d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       2},
      {"long pushed, two words popped: the high word first",
       {0x203C, 0x0002, 0x0005,  // move.l #$00020005,d0
        0x2F00,                  // move.l d0,-(sp)
        0x321F,                  // move.w (sp)+,d1
        0x341F,                  // move.w (sp)+,d2
        0xD202,                  // add.b d2,d1
        0x1141, 0x0022},         // move.b d1,mapping_frame(a0)
       7},
      {"two words pushed, a long popped: the last pushed is the high word",
       {0x303C, 0x0005,  // move.w #5,d0
        0x3F00,          // move.w d0,-(sp)
        0x303C, 0x0002,  // move.w #2,d0
        0x3F00,          // move.w d0,-(sp)
        0x221F,          // move.l (sp)+,d1
        0x4841,          // swap d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       2},
      {"movem.w takes a word back sign-extended",
       {0x203C, 0x0001, 0x8002,  // move.l #$00018002,d0
        0x48A7, 0x8000,          // movem.w d0,-(sp)
        0x4C9F, 0x0001,          // movem.w (sp)+,d0
        0x4840,                  // swap d0
        0x5600,                  // addq.b #3,d0
        0x1140, 0x0022},         // move.b d0,mapping_frame(a0)
       2},
      {"movem to -(an) writes below an and moves it down",
       {0x117C, 0x0002, 0x0022,  // move.b #2,mapping_frame(a0)
        0x43E8, 0x0022,          // lea mapping_frame(a0),a1
        0x48A1, 0xC000,          // movem.w d0-d1,-(a1): 0x1E to 0x21
        0x137C, 0x0003, 0x0004}, // move.b #3,4(a1): the frame
       3},
  };
  for (const FormCase& c : stackCases) {
    const ObjectArt a = walkOf(c.code);
    ASSERT_TRUE(a.found) << c.form;
    EXPECT_EQ(a.frame, c.frame) << c.form;
    EXPECT_EQ(a.artTile, 0x2200) << c.form;
  }
}

TEST(ObjectWalkFormsTest, AnIndexIntoTheObjectWithItsIndexKnownIsThatField) {
  const FormCase indexCases[] = {
      {"d8(a0,dn)",
       {0x117C, 0x0002, 0x0022,  // move.b #2,mapping_frame(a0)
        0x7020,                  // moveq #$20,d0
        0x11BC, 0x0003, 0x0002}, // move.b #3,2(a0,d0.w)
       3},
      {"d8(a1,dn), a1 the object",
       {0x117C, 0x0002, 0x0022,  // move.b #2,mapping_frame(a0)
        0x2248,                  // movea.l a0,a1
        0x7024,                  // moveq #$24,d0
        0x13BC, 0x0003, 0x00FE}, // move.b #3,-2(a1,d0.w)
       3},
      {"d8(a1,dn), a1 the object, read back",
       {0x117C, 0x0004, 0x0020,  // move.b #4,$20(a0)
        0x2248,                  // movea.l a0,a1
        0x7020,                  // moveq #$20,d0
        0x1231, 0x0000,          // move.b (a1,d0.w),d1
        0x1141, 0x0022},         // move.b d1,mapping_frame(a0)
       4},
  };
  for (const FormCase& c : indexCases) {
    const ObjectArt a = walkOf(c.code);
    ASSERT_TRUE(a.found) << c.form;
    EXPECT_EQ(a.frame, c.frame) << c.form;
  }
}
