// Instruction forms of an object's code as the 68000 runs them. Values
// passed through the stack: a byte push takes a word of the stack with the
// byte in its high half, a long push two words, the high one on top; movem
// of words sign-extends the registers it takes back and moves its -(an)
// register down past them; movem, moves, calls and pea share one stack,
// which addq, subq and lea move. An index into the object reaches its
// field. Reads that take the subtype with the bytes beside it, and the
// object's own fields the code wrote, keep their values.
#include <gtest/gtest.h>

#include <span>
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

ObjectArt walkOf(const std::vector<uint16_t>& code, int subtype = 0) {
  Bytes rom(0x200, 0);
  put32(rom, 0x10 + 4, 0x40);  // id 1's code at 0x40
  placeSonic3kObjectRunning(rom, 0x40, 0x10, code);
  ObjectCodeLayout l;
  EXPECT_TRUE(objectCodeLayoutFor(kGameSonic3k, 1, l));
  l.table = 0x10;
  l.act = 0;
  return findObjectArt(rom, l, 1, subtype);
}

// Each case's code walked to a picture that ends on the case's frame.
void expectFrames(std::span<const FormCase> cases) {
  for (const FormCase& c : cases) {
    const ObjectArt a = walkOf(c.code);
    ASSERT_TRUE(a.found) << c.form;
    EXPECT_EQ(a.frame, c.frame) << c.form;
  }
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
  expectFrames(indexCases);
}

TEST(ObjectWalkFormsTest, MovemMovesCallsAndPeaShareOneStack) {
  const FormCase stackCases[] = {
      {"a word pushed by a move, taken back by movem",
       {0x7003,          // moveq #3,d0
        0x3F00,          // move.w d0,-(sp)
        0x4C9F, 0x0002,  // movem.w (sp)+,d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       3},
      {"registers movem saved, popped by a move: d0 lies lowest",
       {0x7002,          // moveq #2,d0
        0x7205,          // moveq #5,d1
        0x48E7, 0xC000,  // movem.l d0-d1,-(sp)
        0x241F,          // move.l (sp)+,d2
        0x588F,          // addq.l #4,sp
        0x1142, 0x0022}, // move.b d2,mapping_frame(a0)
       2},
      {"d16(sp) reads a register movem saved",
       {0x7002,          // moveq #2,d0
        0x7205,          // moveq #5,d1
        0x48E7, 0xC000,  // movem.l d0-d1,-(sp)
        0x142F, 0x0007,  // move.b 7(sp),d2: d1's low byte
        0x508F,          // addq.l #8,sp
        0x1142, 0x0022}, // move.b d2,mapping_frame(a0)
       5},
      {"lea d16(sp),sp drops what was pushed last",
       {0x7004,                  // moveq #4,d0
        0x3F00,                  // move.w d0,-(sp)
        0x2F3C, 0x0102, 0x0304,  // move.l #$01020304,-(sp)
        0x4FEF, 0x0004,          // lea 4(sp),sp
        0x321F,                  // move.w (sp)+,d1
        0x1141, 0x0022},         // move.b d1,mapping_frame(a0)
       4},
      {"subq makes room on the stack, (sp) fills it",
       {0x558F,          // subq.l #2,sp
        0x3EBC, 0x0006,  // move.w #6,(sp)
        0x301F,          // move.w (sp)+,d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       6},
      {"a byte pushed takes a whole word, read through d16(sp)",
       {0x7001,          // moveq #1,d0
        0x1F00,          // move.b d0,-(sp)
        0x7207,          // moveq #7,d1
        0x3F01,          // move.w d1,-(sp)
        0x342F, 0x0002,  // move.w 2(sp),d2: the byte's word
        0xE04A,          // lsr.w #8,d2
        0x588F,          // addq.l #4,sp
        0x1142, 0x0022}, // move.b d2,mapping_frame(a0)
       1},
      {"an address register movem saved comes back by a move, pointing at the object",
       {0x117C, 0x0002, 0x0022,  // move.b #2,mapping_frame(a0)
        0x2248,                  // movea.l a0,a1
        0x48E7, 0x0040,          // movem.l a1,-(sp)
        0x2268, 0x0030,          // movea.l $30(a0),a1: not known
        0x245F,                  // movea.l (sp)+,a2
        0x157C, 0x0003, 0x0022}, // move.b #3,mapping_frame(a2)
       3},
      {"a routine that drops its return address returns past its caller",
       {0x6108,                  // bsr.s set
        0x117C, 0x0001, 0x0022,  // move.b #1,mapping_frame(a0): never reached
        0x4E75,                  // rts
        0x117C, 0x0005, 0x0022,  // set: move.b #5,mapping_frame(a0)
        0x588F},                 // addq.l #4,sp; then rts
       5},
      {"pea, then rts, goes to the address pushed",
       {0x487A, 0x0004,          // pea there(pc)
        0x4E75,                  // rts
        0x117C, 0x0007, 0x0022}, // there: move.b #7,mapping_frame(a0)
       7},
  };
  expectFrames(stackCases);
}

TEST(ObjectWalkFormsTest, ReadsThatTakeTheSubtypeWithOtherBytesKeepIt) {
  struct SubtypeCase {
    const char* form;
    std::vector<uint16_t> code;
    int added;  // the frame is the subtype plus this
  };
  const SubtypeCase cases[] = {
      {"a word read of the byte before the subtype",
       {0x3028, 0x002B,  // move.w $2B(a0),d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       0},
      {"a long read with the subtype in its third byte",
       {0x2028, 0x002A,  // move.l status(a0),d0
        0xE088,          // lsr.l #8,d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       0},
      {"a word read of the subtype with the byte the code wrote after it",
       {0x117C, 0x0001, 0x002D,  // move.b #1,$2D(a0)
        0x3028, 0x002C,          // move.w subtype(a0),d0
        0x1200,                  // move.b d0,d1: the byte after it
        0xE048,                  // lsr.w #8,d0: the subtype
        0xD001,                  // add.b d1,d0
        0x1140, 0x0022},         // move.b d0,mapping_frame(a0)
       1},
      {"the subtype kept in a field of the object's own and read back",
       {0x1168, 0x002C, 0x0030,  // move.b subtype(a0),$30(a0)
        0x1028, 0x0030,          // move.b $30(a0),d0
        0x1140, 0x0022},         // move.b d0,mapping_frame(a0)
       0},
  };
  for (const SubtypeCase& c : cases) {
    const ObjectArt unknown = walkOf(c.code, -1);
    EXPECT_TRUE(unknown.bySubtype || unknown.frameFromSubtype) << c.form;
    for (int subtype : {3, 9}) {
      const ObjectArt a = walkOf(c.code, subtype);
      ASSERT_TRUE(a.found) << c.form << " " << subtype;
      EXPECT_EQ(a.frame, subtype + c.added) << c.form << " " << subtype;
    }
  }
  // A field the code wrote reads back what it wrote.
  const ObjectArt kept = walkOf({0x117C, 0x0006, 0x0030,  // move.b #6,$30(a0)
                                 0x1028, 0x0030,          // move.b $30(a0),d0
                                 0x1140, 0x0022});        // move.b d0,mapping_frame(a0)
  ASSERT_TRUE(kept.found);
  EXPECT_EQ(kept.frame, 6);
}

TEST(ObjectWalkFormsTest, DbccCmpaExgAndEorFollowTheirRegisters) {
  const FormCase cases[] = {
      {"dbeq ends its loop where its condition holds",
       {0x7000,          // moveq #0,d0
        0x7205,          // moveq #5,d1
        0x5200,          // loop: addq.b #1,d0
        0x0C00, 0x0003,  // cmpi.b #3,d0
        0x57C9, 0xFFF8,  // dbeq d1,loop
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       3},
      {"dbeq whose condition never holds counts its register down",
       {0x7000,          // moveq #0,d0
        0x7205,          // moveq #5,d1
        0x5200,          // loop: addq.b #1,d0
        0x0C00, 0x0009,  // cmpi.b #9,d0
        0x57C9, 0xFFF8,  // dbeq d1,loop
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       6},
      {"cmpa of a table's address with its own",
       {0x43F8, 0x0100,  // lea ($100).w,a1
        0x7001,          // moveq #1,d0
        0xB2FC, 0x0100,  // cmpa.w #$100,a1
        0x6602,          // bne.s +2
        0x7002,          // moveq #2,d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       2},
      {"exg of two data registers",
       {0x7004,          // moveq #4,d0
        0x7200,          // moveq #0,d1
        0xC141,          // exg d0,d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       4},
      {"exg of two address registers: the one that pointed at the object",
       {0x2248,                  // movea.l a0,a1
        0xC34A,                  // exg a1,a2
        0x157C, 0x0005, 0x0022}, // move.b #5,mapping_frame(a2)
       5},
      {"exg of a data and an address register: a place in the image",
       {0x7017,          // moveq #$17,d0: the low byte of id 1's pointer
        0xC189,          // exg d0,a1
        0x1211,          // move.b (a1),d1: $40
        0xE809,          // lsr.b #4,d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       4},
      {"eor of a data register into another",
       {0x7006,          // moveq #6,d0
        0x7203,          // moveq #3,d1
        0xB300,          // eor.b d1,d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       5},
  };
  expectFrames(cases);
}

TEST(ObjectWalkFormsTest, ACalledRoutineThatComputesItsFrameBeforeSettingItIsFollowed) {
  const std::vector<uint16_t> code = {
      0x6102,          // bsr.s frameOfSubtype
      0x4E75,          // rts
      0x7000,          // frameOfSubtype: moveq #0,d0
      0x1028, 0x002C,  // move.b subtype(a0),d0
      0xE208,          // lsr.b #1,d0
      0x1140, 0x0022}; // move.b d0,mapping_frame(a0); then rts
  EXPECT_TRUE(walkOf(code, -1).bySubtype);
  for (int subtype : {2, 6}) {
    const ObjectArt a = walkOf(code, subtype);
    ASSERT_TRUE(a.found) << subtype;
    EXPECT_EQ(a.frame, subtype / 2) << subtype;
  }
}

TEST(ObjectWalkFormsTest, MultipliesAndDividesKeepTheirKnownValues) {
  const FormCase cases[] = {
      {"divu: the quotient in the low word, the remainder in the high",
       {0x7007,          // moveq #7,d0
        0x80FC, 0x0002,  // divu.w #2,d0
        0x3200,          // move.w d0,d1: 3
        0x4840,          // swap d0: 1
        0xD200,          // add.b d0,d1
        0x1141, 0x0022}, // move.b d1,mapping_frame(a0)
       4},
      {"divs rounds toward zero",
       {0x70F9,          // moveq #-7,d0
        0x81FC, 0x0002,  // divs.w #2,d0: -3, remainder -1
        0x4440,          // neg.w d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       3},
      {"muls of two negative words",
       {0x70FD,          // moveq #-3,d0
        0xC1FC, 0xFFFE,  // muls.w #-2,d0
        0x1140, 0x0022}, // move.b d0,mapping_frame(a0)
       6},
      {"mulu of the low words",
       {0x203C, 0x0001, 0x0003,  // move.l #$10003,d0
        0xC0FC, 0x0002,          // mulu.w #2,d0
        0x1140, 0x0022},         // move.b d0,mapping_frame(a0)
       6},
  };
  expectFrames(cases);
}

TEST(ObjectWalkFormsTest, APositionKeptOnTheStackOrInAFieldOfItsOwnIsStillThePosition) {
  const struct {
    const char* form;
    std::vector<uint16_t> code;
    int dx;
  } cases[] = {
      {"pushed and popped",
       {0x3F28, 0x0010,  // move.w x_pos(a0),-(sp)
        0x301F,          // move.w (sp)+,d0
        0x5840,          // addq.w #4,d0
        0x3140, 0x0010}, // move.w d0,x_pos(a0)
       4},
      {"kept in a field of the object's own",
       {0x3168, 0x0010, 0x0030,  // move.w x_pos(a0),$30(a0)
        0x3028, 0x0030,          // move.w $30(a0),d0
        0x0640, 0x0010,          // addi.w #16,d0
        0x3140, 0x0010},         // move.w d0,x_pos(a0)
       16},
  };
  for (const auto& c : cases) {
    const ObjectArt a = walkOf(c.code);
    ASSERT_TRUE(a.found) << c.form;
    EXPECT_EQ(a.dx, c.dx) << c.form;
    EXPECT_EQ(a.dy, 0) << c.form;
  }
}

TEST(ObjectWalkFormsTest, ACalledRoutineThatHandsItsTableToTheSharedSetUpIsFollowed) {
  // init: lea its table into a1, then the set-up that reads the object's
  // mappings, art tile and frame from a1.
  const ObjectArt a = walkOf({0x6102,                  // bsr.s init
                              0x4E75,                  // rts
                              0x43FA, 0x0014,          // init: lea table(pc),a1
                              0x6102,                  // bsr.s setUp
                              0x4E75,                  // rts
                              0x2159, 0x000C,          // setUp: move.l (a1)+,mappings(a0)
                              0x3159, 0x000A,          // move.w (a1)+,art_tile(a0)
                              0x1159, 0x0022,          // move.b (a1)+,mapping_frame(a0)
                              0x4E75,                  // rts
                              0x0000, 0x0010, 0x2300,  // table: mappings, art tile,
                              0x0400});                // frame 4
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.artTile, 0x2300);
  EXPECT_EQ(a.frame, 4);
}
