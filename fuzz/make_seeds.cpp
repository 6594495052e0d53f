// Writes the seed corpus of every fuzz target into FOLDER/corpus-TARGET,
// made by the fixture code: the editor's own pictures and sounds, packed
// tile files, object lists cut from a fixture ROM image, the command lines
// the file browser runs, and edit scripts over the fixture levels.
#include <cstdio>
#include <filesystem>
#include <string>

#include "codecs/enigma.h"
#include "codecs/kosinski_moduled.h"
#include "codecs/nemesis.h"
#include "codecs/szdd.h"
#include "fixtures/codec_data.h"
#include "fixtures/game_files.h"
#include "fixtures/object_code_children.h"
#include "fixtures/object_code_sonic1.h"
#include "fixtures/object_code_sonic2_zones.h"
#include "fixtures/object_code_sonic3k.h"
#include "fixtures/object_code_sonic3k_lava_reef.h"
#include "fixtures/object_code_sonic3k_triggers.h"
#include "fixtures/object_code_sonic3k_zones.h"
#include "fixtures/object_walk_forms.h"
#include "fixtures/pictures.h"
#include "gfx/png_file.h"
#include "fixtures/sounds.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;
using fuzz::Bytes;

namespace {

fs::path root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = root / ("corpus-" + target);
  fs::create_directories(folder);
  fuzz::writeFile((folder / name).string(), bytes);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A level target's input: the base level, no file edits, then `tail`.
void levelSeeds(const std::string& target, int levels, const Bytes& tail) {
  for (int l = 0; l < levels; ++l) {
    Bytes b{uint8_t(l), 0};
    b.insert(b.end(), tail.begin(), tail.end());
    seed(target, "level" + std::to_string(l), b);
    // One edit: the zone byte of the save state, or a table entry cut.
    Bytes zone{uint8_t(l), 1, 1, 0x08, 0, 0, 0, 1};
    zone.insert(zone.end(), tail.begin(), tail.end());
    seed(target, "zone" + std::to_string(l), zone);
  }
}

// Packed and unpacked art and block mappings; the Enigma targets take a
// base word first.
void codecSeeds() {
  const Bytes art = fixtures::runAndNoiseArt(40, 1), xorArt = fixtures::xorFriendlyArt(40, 2);
  const Bytes blocks = fixtures::blockMappings(200, 3);
  Bytes based = {0x20, 0x00};
  based.insert(based.end(), blocks.begin(), blocks.end());
  Bytes basedStream = {0x20, 0x00};
  const Bytes eni = enigmaEncodeBytes(blocks, 0x2000);
  basedStream.insert(basedStream.end(), eni.begin(), eni.end());
  seed("nemesis_decode_fuzz", "art", nemesisEncodeBytes(art));
  seed("nemesis_decode_fuzz", "xor", nemesisEncodeBytes(xorArt));
  seed("nemesis_roundtrip_fuzz", "art", art);
  seed("nemesis_roundtrip_fuzz", "xor", xorArt);
  seed("enigma_decode_fuzz", "blocks", basedStream);
  seed("enigma_roundtrip_fuzz", "blocks", based);
  seed("kosinski_moduled_decode_fuzz", "art", kosinskiModuledEncodeBytes(fixtures::tileLikeData(0x1800, 4)));
  seed("kosinski_moduled_roundtrip_fuzz", "art", fixtures::tileLikeData(0x1800, 5));
  seed("kosinski_best_roundtrip_fuzz", "art", art);
  seed("kosinski_best_roundtrip_fuzz", "blocks", blocks);
}

// "sonic 2" zone 0 act 0's object and ring lists, cut from the fixture ROM
// image into the object list target's input.
void objectListSeeds() {
  const fixtures::Sonic2Rom rom = fixtures::buildSonic2Rom(1);
  const Bytes& r = rom.bytes;
  const uint32_t objects = fixtures::get32(r, 0x17AC6), rings = fixtures::get32(r, 0x172D0);
  const uint32_t o = objects + fixtures::get16(r, objects), g = rings + fixtures::get16(r, rings);
  const size_t objectBytes = 6 * rom.objects[0][0].size() + 2, ringBytes = 4 * rom.rings[0][0].size() + 2;
  Bytes file(r.begin() + long(o), r.begin() + long(o + objectBytes));
  const uint32_t ringAt = uint32_t(file.size());
  file.insert(file.end(), r.begin() + long(g), r.begin() + long(g + ringBytes));
  const uint32_t startAt = uint32_t(file.size());
  file.insert(file.end(), r.begin() + 0xC1D0, r.begin() + 0xC1D0 + 8);
  for (uint8_t game : {0, 1, 2, 3}) {
    Bytes b{game, 0, 0, uint8_t(ringAt >> 8), uint8_t(ringAt), uint8_t(startAt >> 8), uint8_t(startAt),
            uint8_t(startAt >> 8), uint8_t(startAt + 4), 0};
    b.insert(b.end(), file.begin(), file.end());
    seed("object_lists_fuzz", "lists" + std::to_string(game), b);
  }
}

// Each game's object code in a small image: the pointer table at 0, the
// code from 0x400; the target's input is game, zone, table offset, scroll.
void objectArtSeeds() {
  const fixtures::Game games[] = {fixtures::Game::sonic1, fixtures::Game::sonic2, fixtures::Game::sonic3k};
  for (uint8_t g = 0; g < 3; ++g) {
    Bytes image(0x400, 0);
    fixtures::placeObjectCodeAt(image, games[g], 0, 0x400);
    Bytes b{g, 1, 0, 0, 0, 0x04, 0, 0x04, 0};
    b.insert(b.end(), image.begin(), image.end());
    seed("object_art_fuzz", "code" + std::to_string(g), b);
  }
  // "sonic 2"'s own spring, monitor, platform and bridge stake after it,
  // then its cog, gate bridge, bridge, moving platform and drawbridge.
  Bytes image(0x400, 0);
  const fixtures::ObjectCodeFixture code = fixtures::placeObjectCodeAt(image, fixtures::Game::sonic2, 0, 0x400);
  const uint32_t at = (uint32_t(image.size()) + 1) & ~1u;
  image.resize(at + 0x600, 0);
  const uint32_t more = (fixtures::placeSonic2Objects(image, at, code.mappings, 0).end + 1) & ~1u;
  image.resize(more + 0xA00, 0);
  image.resize(fixtures::placeSonic2MoreObjects(image, more, code.mappings, 0).end, 0);
  Bytes b{1, 0, 0, 0, 0, 0x04, 0, 0x04, 0};
  b.insert(b.end(), image.begin(), image.end());
  seed("object_art_fuzz", "code1-own", b);
  // "sonic 2"'s wing fortress hook and plating and the grabber with its
  // parts after its table's forms (zone 6, wing fortress).
  Bytes zones(0x400, 0);
  const fixtures::ObjectCodeFixture zoneCode = fixtures::placeObjectCodeAt(zones, fixtures::Game::sonic2, 0, 0x400);
  const uint32_t zonesAt = (uint32_t(zones.size()) + 1) & ~1u;
  zones.resize(fixtures::placeSonic2ZoneObjects(zones, zonesAt, zoneCode.mappings, 0).end, 0);
  Bytes bz{1, 6, 0, 0, 0, 0x04, 0, 0x04, 0};
  bz.insert(bz.end(), zones.begin(), zones.end());
  seed("object_art_fuzz", "code1-zones", bz);
  // "sonic 1"'s own springs, waterfalls, platforms, conveyors, swings,
  // seesaws and elevators after its table's forms, then star light's fan
  // and green hill's newtron (zone 3).
  Bytes image1(0x400, 0);
  const fixtures::ObjectCodeFixture code1 = fixtures::placeObjectCodeAt(image1, fixtures::Game::sonic1, 0, 0x400);
  const uint32_t at1 = (uint32_t(image1.size()) + 1) & ~1u;
  const uint32_t zoneObjects = (fixtures::placeSonic1Forms(image1, at1, code1.mappings, 0, 3).forms.end + 1) & ~1u;
  image1.resize(fixtures::placeSonic1ZoneObjects(image1, zoneObjects, 0).end, 0);
  Bytes b1{0, 3, 0, 0, 0, 0x04, 0, 0x04, 0};
  b1.insert(b1.end(), image1.begin(), image1.end());
  seed("object_art_fuzz", "code0-own", b1);
  // "sonic 3k"'s zones' own objects after its table's forms, in both halves
  // of its table (the one table here).
  Bytes image3(0x400, 0);
  const fixtures::ObjectCodeFixture code3 = fixtures::placeObjectCodeAt(image3, fixtures::Game::sonic3k, 0, 0x400);
  const uint32_t at3 = (uint32_t(image3.size()) + 1) & ~1u;
  image3.resize(fixtures::placeSonic3kZoneObjects(image3, at3, code3.mappings, 0, 0).end, 0);
  Bytes b3{2, 1, 0, 0, 0, 0x04, 0, 0x04, 0};
  b3.insert(b3.end(), image3.begin(), image3.end());
  seed("object_art_fuzz", "code2-own", b3);
  // "sonic 3k"'s objects that load their frame's tiles themselves.
  Bytes image4(0x400, 0);
  fixtures::placeObjectCodeAt(image4, fixtures::Game::sonic3k, 0, 0x400);
  const uint32_t at4 = (uint32_t(image4.size()) + 1) & ~1u;
  constexpr int kDplcIds[3] = {0x70, 0x71, 0x72};
  image4.resize(fixtures::placeSonic3kDplcObjects(image4, at4, 0, kDplcIds).end, 0);
  Bytes b4{2, 1, 0, 0, 0, 0x04, 0, 0x04, 0};
  b4.insert(b4.end(), image4.begin(), image4.end());
  seed("object_art_fuzz", "code2-dplc", b4);
  // Its objects of the Sonic 3 zones' stages (doors, hover fans, snow
  // piles, harmful ice, grapples, trigger platforms, head triggers), in
  // carnival night.
  Bytes image5(0x400, 0);
  const fixtures::ObjectCodeFixture code5 = fixtures::placeObjectCodeAt(image5, fixtures::Game::sonic3k, 0, 0x400);
  const uint32_t at5 = (uint32_t(image5.size()) + 1) & ~1u;
  const uint32_t triggers5 = (fixtures::placeSonic3kStageObjects(image5, at5, code5.mappings, 0).end + 1) & ~1u;
  image5.resize(fixtures::placeSonic3kTriggerObjects(image5, triggers5, code5.mappings, 0).end, 0);
  Bytes b5{2, 3, 0, 0, 0, 0x04, 0, 0x04, 0};
  b5.insert(b5.end(), image5.begin(), image5.end());
  seed("object_art_fuzz", "code2-stages", b5);
  // Objects that move themselves in their first frame or make children the
  // game draws beside them: "sonic 2"'s (zone 0), "sonic 1"'s (zone 0),
  // "sonic 3k"'s of marble garden (zone 2) and sandopolis (zone 8).
  const auto childSeed = [](fixtures::Game game, uint8_t gameByte, uint8_t zone, const char* name, auto place) {
    Bytes image(0x400, 0);
    const fixtures::ObjectCodeFixture c = fixtures::placeObjectCodeAt(image, game, 0, 0x400);
    const uint32_t at = (uint32_t(image.size()) + 1) & ~1u;
    image.resize(at, 0);
    place(image, at, c.mappings);
    Bytes b{gameByte, zone, 0, 0, 0, 0x04, 0, 0x04, 0};
    b.insert(b.end(), image.begin(), image.end());
    seed("object_art_fuzz", name, b);
  };
  childSeed(fixtures::Game::sonic2, 1, 0, "code1-children", [](Bytes& image, uint32_t at, uint32_t mappings) {
    const uint32_t next = fixtures::placeSonic2MovingObjects(image, at, mappings, 0);
    fixtures::placeSonic2ChildMakers(image, (next + 1) & ~1u, mappings, 0);
  });
  childSeed(fixtures::Game::sonic1, 0, 0, "code0-children", [](Bytes& image, uint32_t at, uint32_t mappings) {
    fixtures::placeSonic1ChainMakers(image, at, mappings, 0);
  });
  childSeed(fixtures::Game::sonic3k, 2, 2, "code2-children", [](Bytes& image, uint32_t at, uint32_t mappings) {
    const uint32_t swing = fixtures::placeSonic3kMarbleSwing(image, at, mappings, 0, 0);
    fixtures::placeSonic3kMarbleSpikeBall(image, swing, mappings, 0, 0);
  });
  childSeed(fixtures::Game::sonic3k, 2, 8, "code2-sandopolis", [](Bytes& image, uint32_t at, uint32_t mappings) {
    fixtures::placeSonic3kSwing(image, at, mappings, 0, 0);
  });
  // Lava reef's button beside the solid-object test and its orbiting spike
  // ball (zone 9).
  childSeed(fixtures::Game::sonic3k, 2, 9, "code2-lava-reef", [](Bytes& image, uint32_t at, uint32_t mappings) {
    const uint32_t end = fixtures::placeSonic3kSolidObjects(image, at, mappings, 0, 0x1C).end;
    fixtures::placeSonic3kOrbitingSpikeBall(image, (end + 1) & ~1u, mappings, 0, 0x2B);
  });
  // The walk's own forms (the stack, loops, compares, exchanges,
  // arithmetic, reads of the subtype with other bytes) as "sonic 3k"
  // objects, over a mappings table of one empty frame.
  Bytes image6(0x800, 0);
  fixtures::placeSonic3kWalkForms(image6, 0, 0x400, 0x700);
  fixtures::put16(image6, 0x700, 2);
  Bytes b6{2, 1, 0, 0, 0, 0x04, 0, 0x04, 0};
  b6.insert(b6.end(), image6.begin(), image6.end());
  seed("object_art_fuzz", "code2-forms", b6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds FOLDER\n");
    return 2;
  }
  root = argv[1];
  const auto palette = fixtures::interfacePalette();
  seed("picture_fuzz", "font", fixtures::encodePcx(fixtures::drawFontSheet(), palette));
  seed("picture_fuzz", "marker", fixtures::encodePcx(fixtures::drawMarker(), palette));
  {
    std::vector<uint8_t> indexes(16 * 16);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = uint8_t(i % 64);
    std::vector<PngColour> colours(64);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = {uint8_t(4 * i), uint8_t(8 * i), 0, 255};
    seed("png_fuzz", "sheet", encodeIndexedPng(16, 16, indexes, colours));
  }
  seed("wave_fuzz", "ring", fixtures::encodeWave(fixtures::ringSamples()));
  seed("wave_fuzz", "silence", fixtures::encodeWave(fixtures::silenceSamples()));
  const Bytes tiles = fixtures::cdTileFile({1, 1, 'a'}, 4);
  const Bytes someTiles(tiles.begin(), tiles.begin() + 700);
  seed("szdd_fuzz", "packed", szddPack(someTiles, 'p'));
  seed("szdd_fuzz", "literals", fixtures::szddCompress(Bytes(tiles.begin(), tiles.begin() + 100)));
  seed("szdd_fuzz", "tiles", Bytes(tiles.begin(), tiles.begin() + 300));
  seed("paths_fuzz", "file", text(std::string(1, '\0') + "C:\\games\\sonic\\sonic2.bin"));
  seed("paths_fuzz", "folder", text(std::string(1, '\1') + "..\\my.dir\\"));
  seed("paths_fuzz", "drive", text(std::string(1, '\0') + "D:sonic.gs0"));
  seed("shell_fuzz", "browse",
       text("cd > dir.tmp\ndir *.bin /a-d /o /b /l > dir.txt\ndir /ad /o /b /l > dir.txt\ndel dir.txt"));
  seed("shell_fuzz", "read", text("C:\ncd \"\\scratch\\Sub Folder\"\ncopy \"notes.txt\" lfn.tmp > NUL\n"
                                  "attrib -r \"notes.txt\" > NUL"));
  seed("shell_fuzz", "expand", text("expand \"tcmp11a.cm_\" tcmp11a.cmp > NUL\nattrib -r \"locked.dat\"\n"
                                    "del locked.dat\ncd .."));
  objectListSeeds();
  objectArtSeeds();
  // Screens: selections and scroll; edits: a cell, a pixel, a colour, an object.
  const Bytes screens{0, 5, 0, 7, 3, 1, 9, 0, 2, 3, 40, 1, 0, 2, 0, 0x80, 0, 0x80, 0, 0x90, 0x10, 0x81, 0};
  const Bytes edits{4, 0, 1, 0, 1, 0, 7, 1, 0, 10, 33, 5, 4, 17, 60, 10, 20, 5, 0, 0, 0x10, 0x40, 0x10, 0x80, 9};
  levelSeeds("level_setup_fuzz", 5, screens);
  levelSeeds("write_back_fuzz", 5, edits);
  levelSeeds("collision_fuzz", 5, edits);
  // Each base image's level as it is, and with an edit of its first table.
  for (uint8_t base : {0, 1, 2}) {
    Bytes b{base, 0, 0};
    b.insert(b.end(), edits.begin(), edits.end());
    seed("rom_level_fuzz", "level" + std::to_string(base), b);
    Bytes table{base, 1, 0x08, 0, 0, 2, 0x7F, 0xFF, 0};
    table.insert(table.end(), edits.begin(), edits.end());
    seed("rom_level_fuzz", "table" + std::to_string(base), table);
  }
  for (uint8_t base : {0, 1, 2}) {
    Bytes b{base, 0, 0};
    b.insert(b.end(), screens.begin(), screens.end());
    seed("cd_level_fuzz", "level" + std::to_string(base), b);
  }
  seed("kosinski_decode_fuzz", "empty", {});
  seed("kosinski_roundtrip_fuzz", "tiles", Bytes(tiles.begin(), tiles.begin() + 2000));
  codecSeeds();
  return 0;
}
