// The names of the objects of "sonic 1", "sonic 3" and "sonic 3k" by the
// id their object pointer tables count, in the games' own words: the labels
// the routines of their code carry, split into words, with the zone
// abbreviations they start with set before a dash as the names of "sonic 2"
// have them ("aiz- hollow tree"). Objects whose routine has no name of its
// own are named by their number ("object 09"). "sonic 3k" takes one table
// for the levels of Sonic 3 and another for those of Sonic & Knuckles, as
// its object loader does.
#include <cstddef>

#include "data/slots/slots.h"
#include "editors/object_names.h"

namespace {

// "sonic 1", from id 1 (bit 7 of an entry's id is a flag of the game's own).
constexpr const char* kSonic1[140] = {
    "sonic",  // 01
    "object 02",  // 02
    "path swapper",  // 03
    "object 04",  // 04
    "object 05",  // 05
    "object 06",  // 06
    "object 07",  // 07
    "splash",  // 08
    "sonic in special stage",  // 09
    "drowning countdown",  // 0a
    "lz- pole that breaks",  // 0b
    "lz- flapping door",  // 0c
    "signpost",  // 0d
    "title screen sonic",  // 0e
    "press start and tm",  // 0f
    "object 10",  // 10
    "ghz- bridge",  // 11
    "syz- spinning light",  // 12
    "mz/slz- lava ball maker",  // 13
    "mz/slz- lava ball",  // 14
    "swinging platform",  // 15
    "lz- harpoon",  // 16
    "ghz- spiked pole helix",  // 17
    "platform",  // 18
    "object 19",  // 19
    "ghz- collapsing ledge",  // 1a
    "lz- water surface",  // 1b
    "scenery",  // 1c
    "magic switch",  // 1d
    "ball hog",  // 1e
    "crabmeat",  // 1f
    "cannonball",  // 20
    "hud",  // 21
    "buzz bomber",  // 22
    "buzz bomber missile",  // 23
    "missile dissolve",  // 24
    "rings",  // 25
    "monitor",  // 26
    "explosion",  // 27
    "animals",  // 28
    "points",  // 29
    "sbz- small door",  // 2a
    "chopper",  // 2b
    "jaws",  // 2c
    "burrobot",  // 2d
    "monitor contents",  // 2e
    "mz- large grassy platform",  // 2f
    "mz- large green glass block",  // 30
    "mz- chained stomper",  // 31
    "button",  // 32
    "pushable block",  // 33
    "title card",  // 34
    "mz- burning grass",  // 35
    "spikes",  // 36
    "lost rings",  // 37
    "shield and invincibility",  // 38
    "game over",  // 39
    "got through card",  // 3a
    "ghz- purple rock",  // 3b
    "ghz/slz- smashable wall",  // 3c
    "boss- green hill",  // 3d
    "prison capsule",  // 3e
    "explosion from a boss",  // 3f
    "moto bug",  // 40
    "springs",  // 41
    "newtron",  // 42
    "roller",  // 43
    "ghz- edge walls",  // 44
    "mz- side stomper",  // 45
    "mz- marble brick",  // 46
    "syz- bumper",  // 47
    "boss- wrecking ball",  // 48
    "waterfall sound",  // 49
    "vanishing sonic",  // 4a
    "giant ring",  // 4b
    "mz- geyser maker",  // 4c
    "mz- lava geyser",  // 4d
    "mz- lava wall",  // 4e
    "object 4f",  // 4f
    "yadrin",  // 50
    "mz- smashable block",  // 51
    "moving block",  // 52
    "collapsing floor",  // 53
    "mz- lava tag",  // 54
    "basaran",  // 55
    "syz- floating block",  // 56
    "spike ball",  // 57
    "big spike ball",  // 58
    "slz- elevator",  // 59
    "slz- circling platform",  // 5a
    "slz- staircase",  // 5b
    "slz- pylon",  // 5c
    "slz- fan",  // 5d
    "slz- seesaw",  // 5e
    "bomb",  // 5f
    "orbinaut",  // 60
    "lz- labyrinth block",  // 61
    "lz- gargoyle",  // 62
    "lz- labyrinth conveyor",  // 63
    "lz- bubbles",  // 64
    "lz- waterfall",  // 65
    "sbz- junction",  // 66
    "sbz- running disc",  // 67
    "sbz- conveyor",  // 68
    "sbz- spinning platform",  // 69
    "sbz- saws",  // 6a
    "sbz- stomper",  // 6b
    "sbz- vanishing platform",  // 6c
    "sbz- flamethrower",  // 6d
    "sbz- electrocuter",  // 6e
    "sbz- spin conveyor",  // 6f
    "sbz- girder",  // 70
    "invisible barrier",  // 71
    "sbz- teleporter",  // 72
    "boss- marble",  // 73
    "boss- fire",  // 74
    "boss- spring yard",  // 75
    "boss- block",  // 76
    "boss- labyrinth",  // 77
    "caterkiller",  // 78
    "lamppost",  // 79
    "boss- star light",  // 7a
    "boss- spikeball",  // 7b
    "ring flash",  // 7c
    "hidden bonus",  // 7d
    "special stage result",  // 7e
    "special stage emeralds",  // 7f
    "continue screen item",  // 80
    "continue screen sonic",  // 81
    "sbz- eggman",  // 82
    "sbz- false floor",  // 83
    "fz- eggman cylinder",  // 84
    "boss- final",  // 85
    "fz- plasma",  // 86
    "ending sonic",  // 87
    "ending emeralds",  // 88
    "ending sonic the hedgehog",  // 89
    "credits text",  // 8a
    "ending eggman",  // 8b
    "try again emeralds",  // 8c
};

constexpr const char* kSonic3kSonic3Levels[256] = {
    "ring",  // 00
    "monitor",  // 01
    "path swap",  // 02
    "aiz- hollow tree",  // 03
    "collapsing platform",  // 04
    "aiz/lrz/emz- rock",  // 05
    "aiz- ride vine",  // 06
    "spring",  // 07
    "spikes",  // 08
    "object 09",  // 09
    "object 0a",  // 0a
    "ring",  // 0b
    "aiz- giant ride vine",  // 0c
    "breakable wall",  // 0d
    "object 0e",  // 0e
    "collapsing bridge",  // 0f
    "lbz- tube elevator",  // 10
    "lbz- moving platform",  // 11
    "object 12",  // 12
    "lbz- exploding trigger",  // 13
    "lbz- trigger bridge",  // 14
    "lbz- player launcher",  // 15
    "lbz- flame thrower",  // 16
    "lbz- ride grapple",  // 17
    "lbz- cup elevator",  // 18
    "lbz- cup elevator pole",  // 19
    "object 1a",  // 1a
    "lbz- pipe plug",  // 1b
    "ring",  // 1c
    "object 1d",  // 1d
    "lbz- spin launcher",  // 1e
    "lbz- lowering grapple",  // 1f
    "mgz/lbz- smashing pillar",  // 20
    "lbz- gate laser",  // 21
    "object 22",  // 22
    "object 23",  // 23
    "automatic tunnel",  // 24
    "ring",  // 25
    "object 26",  // 26
    "object 27",  // 27
    "invisible barrier",  // 28
    "aiz- disappearing floor",  // 29
    "cork floor",  // 2a
    "aiz- flipping bridge",  // 2b
    "aiz- collapsing log bridge",  // 2c
    "aiz- falling log",  // 2d
    "aiz- spiked log",  // 2e
    "still sprite",  // 2f
    "animated still sprite",  // 30
    "object 31",  // 31
    "aiz- draw bridge",  // 32
    "button",  // 33
    "star post",  // 34
    "aiz- foreground plant",  // 35
    "breakable bar",  // 36
    "object 37",  // 37
    "hcz/cgz- fan",  // 38
    "hcz- large fan",  // 39
    "hcz- hand launcher",  // 3a
    "hcz- water wall",  // 3b
    "door",  // 3c
    "retracting spring",  // 3d
    "hcz- conveyor belt",  // 3e
    "hcz- conveyor spike",  // 3f
    "hcz- block",  // 40
    "cnz- balloon",  // 41
    "cnz- cannon",  // 42
    "cnz- rising platform",  // 43
    "cnz- trap door",  // 44
    "cnz- light bulb",  // 45
    "cnz- hover fan",  // 46
    "cnz- cylinder",  // 47
    "object 48",  // 48
    "object 49",  // 49
    "bumper",  // 4a
    "object 4b",  // 4b
    "object 4c",  // 4c
    "cnz- barber pole sprite",  // 4d
    "object 4e",  // 4e
    "object 4f",  // 4f
    "object 50",  // 50
    "floating platform",  // 51
    "mgz/lbz- smashing pillar",  // 52
    "mgz- swinging platform",  // 53
    "bubbler",  // 54
    "mgz- head trigger",  // 55
    "mgz- moving spike platform",  // 56
    "mgz- trigger platform",  // 57
    "mgz- swinging spike ball",  // 58
    "mgz- dash trigger",  // 59
    "mgz- pulley",  // 5a
    "mgz- top platform",  // 5b
    "mgz- top launcher",  // 5c
    "object 5d",  // 5d
    "cgz- blade platform",  // 5e
    "2pretractingspring",  // 5f
    "bpz- elephant block",  // 60
    "bpz- balloon",  // 61
    "dpz- dissolving sand bar",  // 62
    "dpz- button",  // 63
    "2pitem",  // 64
    "2pgoalmarker",  // 65
    "emz- dripper",  // 66
    "hcz- snake blocks",  // 67
    "hcz- spinning column",  // 68
    "object 69",  // 69
    "invisible hurt block horizontal",  // 6a
    "invisible hurt block vertical",  // 6b
    "tension bridge",  // 6c
    "hcz- water splash",  // 6d
    "water drop",  // 6e
    "fbz- wire cage",  // 6f
    "fbz- twisting cylinders",  // 70
    "fbz- floating platform",  // 71
    "fbz- chain link",  // 72
    "fbz- magnetic spike ball",  // 73
    "fbz- magnetic platform",  // 74
    "fbz- snake platform",  // 75
    "fbz- bent pipe",  // 76
    "fbz- rotating platform",  // 77
    "fbz/dez- player launcher",  // 78
    "fbz- disappearing platform",  // 79
    "fbz- screw door",  // 7a
    "fbz- spinning pole",  // 7b
    "fbz- propeller",  // 7c
    "fbz- piston",  // 7d
    "fbz- platform blocks",  // 7e
    "fbz- missile launcher",  // 7f
    "hidden monitor",  // 80
    "object 81",  // 81
    "cutscene knuckles",  // 82
    "object 83",  // 83
    "aiz- plane intro",  // 84
    "ss entry ring",  // 85
    "object 86",  // 86
    "object 87",  // 87
    "object 88",  // 88
    "object 89",  // 89
    "object 8a",  // 8a
    "object 8b",  // 8b
    "bloominator",  // 8c
    "rhinobot",  // 8d
    "monkey dude",  // 8e
    "cater killer jr",  // 8f
    "aiz- miniboss cutscene",  // 90
    "aiz- miniboss",  // 91
    "aiz- end boss",  // 92
    "jawz",  // 93
    "blastoid",  // 94
    "buggernaut",  // 95
    "turbo spiker",  // 96
    "mega chopper",  // 97
    "poindexter",  // 98
    "hcz- miniboss",  // 99
    "hcz- end boss",  // 9a
    "bubbles badnik",  // 9b
    "spiker",  // 9c
    "mantis",  // 9d
    "mgz- mini boss",  // 9e
    "object 9f",  // 9f
    "mgz2- drilling eggman",  // a0
    "mgz2- boss",  // a1
    "object a2",  // a2
    "clamer",  // a3
    "sparkle",  // a4
    "batbot",  // a5
    "cnz- miniboss",  // a6
    "cnz- end boss",  // a7
    "blaster",  // a8
    "techno squeek",  // a9
    "fbz1- boss",  // aa
    "fbz- laser boss",  // ab
    "fbz- end boss",  // ac
    "penguinator",  // ad
    "star pointer",  // ae
    "icz- crushing column",  // af
    "icz- path follow platform",  // b0
    "icz- breakable wall",  // b1
    "icz- freezer",  // b2
    "icz- segment column",  // b3
    "icz- swinging platform",  // b4
    "icz- stalactite",  // b5
    "icz- ice cube",  // b6
    "icz- ice spikes",  // b7
    "icz- harmful ice",  // b8
    "icz- snow pile",  // b9
    "icz- tension platform",  // ba
    "object bb",  // bb
    "icz- miniboss",  // bc
    "icz- end boss",  // bd
    "snale blaster",  // be
    "ribot",  // bf
    "orbinaut",  // c0
    "corkey",  // c1
    "flybot767",  // c2
    "object c3",  // c3
    "object c4",  // c4
    "object c5",  // c5
    "object c6",  // c6
    "ring",  // c7
    "object c8",  // c8
    "lbz- miniboss",  // c9
    "lbz- final boss1",  // ca
    "lbz- end boss",  // cb
    "lbz- final boss2",  // cc
    "lbz2- tall boss",  // cd
    "fbz- exit door",  // ce
    "fbz- egg prison",  // cf
    "fbz- spring plunger",  // d0
    "ring",  // d1
    "ring",  // d2
    "ring",  // d3
    "ring",  // d4
    "ring",  // d5
    "ring",  // d6
    "ring",  // d7
    "ring",  // d8
    "ring",  // d9
    "ring",  // da
    "ring",  // db
    "ring",  // dc
    "ring",  // dd
    "ring",  // de
    "ring",  // df
    "fbz- wall missile",  // e0
    "fbz- mine",  // e1
    "fbz- elevator",  // e2
    "fbz- trap spring",  // e3
    "fbz- flamethrower",  // e4
    "fbz- spider crane",  // e5
    "pachinko triangle bumper",  // e6
    "pachinko flipper",  // e7
    "pachinko energy trap",  // e8
    "pachinko invisible unknown",  // e9
    "pachinko platform",  // ea
    "gumball item",  // eb
    "object ec",  // ec
    "pachinko item orb",  // ed
    "ring",  // ee
    "ring",  // ef
    "ring",  // f0
    "ring",  // f1
    "ring",  // f2
    "ring",  // f3
    "ring",  // f4
    "ring",  // f5
    "ring",  // f6
    "ring",  // f7
    "ring",  // f8
    "ring",  // f9
    "ring",  // fa
    "ring",  // fb
    "ring",  // fc
    "ring",  // fd
    "ring",  // fe
    "fbz- magnetic pendulum",  // ff
};

constexpr const char* kSonic3kSonicKnucklesLevels[185] = {
    "ring",  // 00
    "monitor",  // 01
    "path swap",  // 02
    "mhz- twisted vine",  // 03
    "collapsing platform",  // 04
    "aiz/lrz/emz- rock",  // 05
    "mhz- pulley lift",  // 06
    "spring",  // 07
    "spikes",  // 08
    "mhz- curled vine",  // 09
    "mhz- sticky vine",  // 0a
    "mhz- swing bar horizontal",  // 0b
    "mhz- swing bar vertical",  // 0c
    "breakable wall",  // 0d
    "twisted ramp",  // 0e
    "collapsing bridge",  // 0f
    "mhz- swing vine",  // 10
    "mhz- mushroom platform",  // 11
    "mhz- mushroom parachute",  // 12
    "mhz- mushroom catapult",  // 13
    "updraft",  // 14
    "lrz- corkscrew",  // 15
    "lrz- wall ride",  // 16
    "lrz- sinking rock",  // 17
    "lrz- falling spike",  // 18
    "lrz- door",  // 19
    "lrz- big door",  // 1a
    "lrz- fireball launcher",  // 1b
    "lrz- button horizontal",  // 1c
    "lrz- shooting trigger",  // 1d
    "lrz- dash elevator",  // 1e
    "lrz- lava fall",  // 1f
    "lrz- swinging spike ball",  // 20
    "lrz- smashing spike platform",  // 21
    "lrz- spike ball",  // 22
    "mhz- mushroom cap",  // 23
    "automatic tunnel",  // 24
    "lrz- chained platforms",  // 25
    "auto spin",  // 26
    "s2 lava marker",  // 27
    "invisible block",  // 28
    "lrz- flame thrower",  // 29
    "cork floor",  // 2a
    "lrz- orbiting spike ball horizontal",  // 2b
    "lrz- orbiting spike ball vertical",  // 2c
    "lrz- solid moving platforms",  // 2d
    "lrz- solid rock",  // 2e
    "still sprite",  // 2f
    "animated still sprite",  // 30
    "lrz- collapsing bridge",  // 31
    "lrz- turbine sprites",  // 32
    "button",  // 33
    "star post",  // 34
    "aiz- foreground plant",  // 35
    "hcz- breakable bar",  // 36
    "lrz- spike ball launcher",  // 37
    "soz- quicksand",  // 38
    "soz- spawning sand blocks",  // 39
    "soz- path swap",  // 3a
    "soz- loop fallthrough",  // 3b
    "door",  // 3c
    "retracting spring",  // 3d
    "soz- pushable rock",  // 3e
    "soz- spring vine",  // 3f
    "soz- rising sand wall",  // 40
    "soz- light switch",  // 41
    "soz- floating pillar",  // 42
    "soz- swinging platform",  // 43
    "soz- breakable sand rock",  // 44
    "soz- push switch",  // 45
    "soz- door",  // 46
    "soz- sand cork",  // 47
    "soz- rapel wire",  // 48
    "soz- solid sprites",  // 49
    "dez- floating platform",  // 4a
    "dez- tilting bridge",  // 4b
    "dez- hang carrier",  // 4c
    "dez- torpedo launcher",  // 4d
    "dez- lift pad",  // 4e
    "dez- staircase",  // 4f
    "dez- conveyor belt",  // 50
    "floating platform",  // 51
    "dez- lightning",  // 52
    "dez- conveyor pad",  // 53
    "bubbler",  // 54
    "dez- energy bridge",  // 55
    "dez- energy bridge curved",  // 56
    "dez- tunnel launcher",  // 57
    "dez- gravity switch",  // 58
    "dez- teleporter",  // 59
    "dez- gravity tube",  // 5a
    "dez- gravity swap",  // 5b
    "dez- gravity hub",  // 5c
    "dez- retracting spring",  // 5d
    "dez- hover machine",  // 5e
    "dez- gravity room",  // 5f
    "dez- bumper wall",  // 60
    "dez- gravity puzzle",  // 61
    "ring",  // 62
    "ring",  // 63
    "ring",  // 64
    "ring",  // 65
    "ring",  // 66
    "ring",  // 67
    "ring",  // 68
    "ring",  // 69
    "invisible hurt block horizontal",  // 6a
    "invisible hurt block vertical",  // 6b
    "tension bridge",  // 6c
    "invisible shock block",  // 6d
    "invisible lava block",  // 6e
    "ring",  // 6f
    "ring",  // 70
    "ring",  // 71
    "ring",  // 72
    "ring",  // 73
    "ssz- retracting spring",  // 74
    "ssz- swinging carrier",  // 75
    "ssz- rotating platform",  // 76
    "ssz- cutscene bridge",  // 77
    "fbz/dez- player launcher",  // 78
    "ssz/hpz- teleporter",  // 79
    "ssz- elevator bar",  // 7a
    "ssz- collapsing bridge diagonal",  // 7b
    "ssz- collapsing bridge",  // 7c
    "ssz- bouncy cloud",  // 7d
    "ssz- collapsing column",  // 7e
    "ssz- floating platform",  // 7f
    "hidden monitor",  // 80
    "egg capsule",  // 81
    "cutscene knuckles",  // 82
    "cutscene button",  // 83
    "aiz- plane intro",  // 84
    "ss entry ring",  // 85
    "gumball machine",  // 86
    "gumball triangle bumper",  // 87
    "cnz- water level cork floor",  // 88
    "cnz- water level button",  // 89
    "fbz- exit hall",  // 8a
    "sprite mask",  // 8b
    "madmole",  // 8c
    "mushmeanie",  // 8d
    "dragonfly",  // 8e
    "butterdroid",  // 8f
    "cluckoid",  // 90
    "mhz- miniboss tree",  // 91
    "mhz- miniboss",  // 92
    "mhz- end boss",  // 93
    "skorp",  // 94
    "sandworm",  // 95
    "rockn",  // 96
    "soz- miniboss",  // 97
    "soz- end boss",  // 98
    "fireworm",  // 99
    "iwamodoki",  // 9a
    "toxomister",  // 9b
    "lrz- rock crusher",  // 9c
    "lrz- miniboss",  // 9d
    "lrz3- autoscroll",  // 9e
    "ring",  // 9f
    "egg robo",  // a0
    "ssz/ghz- boss",  // a1
    "ssz/mtz- boss",  // a2
    "ssz- end boss",  // a3
    "spikebonker",  // a4
    "chainspike",  // a5
    "dez- miniboss",  // a6
    "dez- end boss",  // a7
    "mhz1- cutscene knuckles",  // a8
    "mhz1- cutscene button",  // a9
    "hyudoro",  // aa
    "set soz capsule hyudoro cg",  // ab
    "soz- capsule",  // ac
    "lrz3- platform",  // ad
    "lrz2- cutscene knuckles",  // ae
    "ssz- cutscene button",  // af
    "hpz- master emerald",  // b0
    "hpz- palette control",  // b1
    "knux final boss crane",  // b2
    "start new level",  // b3
    "hpz- super emerald",  // b4
    "hpz- ss entry control",  // b5
    "ddz- end boss",  // b6
    "ddz- asteroid",  // b7
    "ddz- missile",  // b8
};

constexpr const char* kSonic3Alone[212] = {
    "ring",  // 00
    "monitor",  // 01
    "path swap",  // 02
    "aiz- hollow tree",  // 03
    "collapsing platform",  // 04
    "aiz/lrz/emz- rock",  // 05
    "aiz- ride vine",  // 06
    "spring",  // 07
    "spikes",  // 08
    "object 09",  // 09
    "object 0a",  // 0a
    "sphere test",  // 0b
    "aiz- giant ride vine",  // 0c
    "breakable wall",  // 0d
    "object 0e",  // 0e
    "collapsing bridge",  // 0f
    "lbz- tube elevator",  // 10
    "lbz- moving platform",  // 11
    "object 12",  // 12
    "lbz- exploding trigger",  // 13
    "lbz- trigger bridge",  // 14
    "lbz- player launcher",  // 15
    "lbz- flame thrower",  // 16
    "lbz- ride grapple",  // 17
    "lbz- cup elevator",  // 18
    "lbz- cup elevator pole",  // 19
    "object 1a",  // 1a
    "lbz- pipe plug",  // 1b
    "object 1c",  // 1c
    "object 1d",  // 1d
    "lbz- spin launcher",  // 1e
    "lbz- lowering grapple",  // 1f
    "mgz/lbz- smashing pillar",  // 20
    "lbz- gate laser",  // 21
    "object 22",  // 22
    "object 23",  // 23
    "automatic tunnel",  // 24
    "ring",  // 25
    "object 26",  // 26
    "object 27",  // 27
    "invisible barrier",  // 28
    "aiz- disappearing floor",  // 29
    "cork floor",  // 2a
    "aiz- flipping bridge",  // 2b
    "aiz- collapsing log bridge",  // 2c
    "aiz- falling log",  // 2d
    "aiz- spiked log",  // 2e
    "still sprite",  // 2f
    "animated still sprite",  // 30
    "object 31",  // 31
    "aiz- draw bridge",  // 32
    "button",  // 33
    "star post",  // 34
    "aiz- foreground plant",  // 35
    "breakable bar",  // 36
    "object 37",  // 37
    "hcz/cgz- fan",  // 38
    "hcz- large fan",  // 39
    "hcz- hand launcher",  // 3a
    "hcz- water wall",  // 3b
    "door",  // 3c
    "retracting spring",  // 3d
    "hcz- conveyor belt",  // 3e
    "hcz- conveyor spike",  // 3f
    "hcz- block",  // 40
    "cnz- balloon",  // 41
    "cnz- cannon",  // 42
    "cnz- rising platform",  // 43
    "cnz- trap door",  // 44
    "cnz- light bulb",  // 45
    "cnz- hover fan",  // 46
    "cnz- cylinder",  // 47
    "object 48",  // 48
    "object 49",  // 49
    "bumper",  // 4a
    "object 4b",  // 4b
    "object 4c",  // 4c
    "cnz- barber pole sprite",  // 4d
    "object 4e",  // 4e
    "object 4f",  // 4f
    "object 50",  // 50
    "floating platform",  // 51
    "mgz/lbz- smashing pillar",  // 52
    "mgz- swinging platform",  // 53
    "bubbler",  // 54
    "mgz- head trigger",  // 55
    "mgz- moving spike platform",  // 56
    "mgz- trigger platform",  // 57
    "mgz- swinging spike ball",  // 58
    "mgz- dash trigger",  // 59
    "mgz- pulley",  // 5a
    "mgz- top platform",  // 5b
    "mgz- top launcher",  // 5c
    "object 5d",  // 5d
    "cgz- blade platform",  // 5e
    "2pretractingspring",  // 5f
    "bpz- elephant block",  // 60
    "bpz- balloon",  // 61
    "dpz- dissolving sand bar",  // 62
    "dpz- button",  // 63
    "2pitem",  // 64
    "2pgoalmarker",  // 65
    "emz- dripper",  // 66
    "hcz- snake blocks",  // 67
    "hcz- spinning column",  // 68
    "object 69",  // 69
    "invisible hurt block horizontal",  // 6a
    "invisible hurt block vertical",  // 6b
    "tension bridge",  // 6c
    "hcz- water splash",  // 6d
    "water drop",  // 6e
    "ring",  // 6f
    "ring",  // 70
    "ring",  // 71
    "ring",  // 72
    "ring",  // 73
    "ring",  // 74
    "ring",  // 75
    "ring",  // 76
    "ring",  // 77
    "ring",  // 78
    "ring",  // 79
    "ring",  // 7a
    "ring",  // 7b
    "ring",  // 7c
    "ring",  // 7d
    "ring",  // 7e
    "ring",  // 7f
    "aiz- miniboss cutscene",  // 80
    "tulipon",  // 81
    "rhino bot",  // 82
    "monkey dude",  // 83
    "nothing (deletes itself)",  // 84
    "lbz- miniboss",  // 85
    "lbz- final boss1",  // 86
    "snale blaster",  // 87
    "ribot",  // 88
    "orbinaut",  // 89
    "corkey",  // 8a
    "flybot767",  // 8b
    "lbz- end boss",  // 8c
    "cnz- end boss",  // 8d
    "cnz- miniboss",  // 8e
    "fbz1- boss",  // 8f
    "nothing (deletes itself)",  // 90
    "nothing (deletes itself)",  // 91
    "nothing (deletes itself)",  // 92
    "nothing (deletes itself)",  // 93
    "nothing (deletes itself)",  // 94
    "nothing (deletes itself)",  // 95
    "nothing (deletes itself)",  // 96
    "nothing (deletes itself)",  // 97
    "nothing (deletes itself)",  // 98
    "jawz",  // 99
    "blastoid",  // 9a
    "buggernaut",  // 9b
    "turbo spiker",  // 9c
    "mega chomper",  // 9d
    "poindexter",  // 9e
    "cater killer jr",  // 9f
    "clamer",  // a0
    "cnz- blastoid",  // a1
    "batbot",  // a2
    "bubbles badnik",  // a3
    "mgz- mini boss",  // a4
    "spiker",  // a5
    "mantis",  // a6
    "blaster",  // a7
    "techno squeek",  // a8
    "aiz- end boss",  // a9
    "penguinator",  // aa
    "star pointer",  // ab
    "aiz- miniboss",  // ac
    "hcz- miniboss",  // ad
    "object c3",  // ae
    "mgz2- drilling eggman",  // af
    "mgz2- boss",  // b0
    "object a2",  // b1
    "icz- end boss",  // b2
    "icz- miniboss",  // b3
    "fbz- end boss",  // b4
    "hcz- end boss",  // b5
    "fbz- laser boss",  // b6
    "object c6",  // b7
    "icz- crushing column",  // b8
    "icz- path follow platform",  // b9
    "icz- breakable wall",  // ba
    "icz- freezer",  // bb
    "icz- segment column",  // bc
    "icz- swinging platform",  // bd
    "icz- stalactite",  // be
    "icz- ice cube",  // bf
    "icz- ice spikes",  // c0
    "icz- harmful ice",  // c1
    "icz- snow pile",  // c2
    "icz- tension platform",  // c3
    "object 9f",  // c4
    "hidden monitor",  // c5
    "object 81",  // c6
    "cutscene knuckles",  // c7
    "object bb",  // c8
    "object 83",  // c9
    "aiz- plane intro",  // ca
    "ss entry ring",  // cb
    "object c4",  // cc
    "fleeing robotnik unused",  // cd
    "object 86",  // ce
    "object 87",  // cf
    "lbz- final boss2",  // d0
    "object 88",  // d1
    "object 89",  // d2
    "object c8",  // d3
};

template <size_t N>
const char* nameIn(const char* const (&names)[N], int index) {
  return index >= 0 && size_t(index) < N ? names[index] : "unknown";
}

}  // namespace

const char* sonic1ObjectName(int32_t id) { return nameIn(kSonic1, int(id & 0x7F) - 1); }

const char* sonic3kObjectName(int32_t id, bool sonic3Levels) {
  return sonic3Levels ? nameIn(kSonic3kSonic3Levels, int(id & 0xFF)) : nameIn(kSonic3kSonicKnucklesLevels, int(id & 0xFF));
}

const char* sonic3ObjectName(int32_t id) { return nameIn(kSonic3Alone, int(id & 0xFF)); }

