// The particle tools (emitter 2856, filler 2869, distributor 2872, entropizer 3064): rows of the
// construction-tool design, each starting its interactor on the current layer.
#include "plugins/tools/partic/nqpartic.h"
#include "selgad/s3ctool.h"

namespace {

// Describes four toolbar tools as data and exposes one registration function for each. A row ties
// a tool's class id to the interactor class it starts, the function that registers that
// interactor, its icon, help path and texts. The functions at the end hand their row to
// s3ctool::register_tool, which does the work common to them, so the tools differ only in their
// data. The rows and icons have static storage, so pointers to them stay valid while the module is
// loaded.
const char *const emit_xpm[] = {"16 16 2 1",        ". c None",         "# c #000000",      "................",
                                "......#.........", "...#..#..#......", "....#.#.#.......", ".....###........",
                                "..#########.....", ".....###........", "....#.#.#.......", "...#..#..#......",
                                "......#.........", "................", "....########....", "...#........#...",
                                "..#..........#..", ".##############.", "................"};

// XPM data, laid out like the other icons: "16 16 2 1" means 16 columns, 16 rows, 2 colours and 1
// character per pixel. The array therefore needs 1 + 2 + 16 = 19 strings, each pixel row exactly
// 16 characters long; a changed size or palette must be matched in the header. "None" makes the
// dots transparent.
const char *const fill_xpm[] = {"16 16 2 1",        ". c None",         "# c #000000",      "................",
                                "..############..", "..#..........#..", "..#.#..#..#..#..", "..#..........#..",
                                "..#.#..#..#..#..", "..#..........#..", "..#.#..#..#..#..", "..#..........#..",
                                "..#.#..#..#..#..", "..#..........#..", "..############..", "................",
                                "................", "................", "................"};

const char *const distr_xpm[] = {"16 16 2 1",        ". c None",         "# c #000000",      "................",
                                 "................", ".....######.....", "...##......##...", "..#..#..#....#..",
                                 ".#............#.", ".#.#...#...#..#.", "#..............#", "#...#.....#....#",
                                 ".#............#.", ".#..#...#...#.#.", "..#..........#..", "...##......##...",
                                 ".....######.....", "................", "................"};

const char *const toe_xpm[] = {"16 16 2 1",        ". c None",         "# c #000000",      "................",
                               ".#..............", ".#..#...........", ".#..#...#.......", ".####...#..#....",
                               ".#..#####..#....", ".#..#...####....", ".#..#...#..#####", ".#..#...#..#....",
                               ".#..#...#..#....", ".#..#...#..#....", ".#..............", "################",
                               "................", "................", "................"};

// Initialised by position, so the values must keep the member order of s3ctool::Tool.
// NqLibraryInit installs the tool by the same NqCLID_PAEMITTOOL, so the two must change together.
s3ctool::Tool emit_tool = {
    NqCLID_PAEMITTOOL,
    "nqpaemitt",
    "nqpartic",
    NqCLID_IAPAEMIT,
    NqRegisterIaPaEmitClass,
    {"nqpartic/paemit", emit_xpm, 16},
    "tools/particles/emittertool",
    {"Paemit", "Emitter", "Create particle emitter from the selected objects", "Particle Emitter", "PaEmit"},
    {},
    {},
    nullptr};
// NqCLID_IAPAFILL is also the key under which NqLibraryInit installs this interactor's control-bar
// gadget; another id here would part the tool from its gadget.
s3ctool::Tool fill_tool = {
    NqCLID_PAFILLTOOL,
    "nqpafillt",
    "nqpartic",
    NqCLID_IAPAFILL,
    NqRegisterIaPaFillClass,
    {"nqpartic/pafill", fill_xpm, 16},
    "tools/particles/fillertool",
    {"Pafill", "Filler", "Create particle filler for the selected objects", "Particle filler", "PaFill"},
    {},
    {},
    nullptr};
s3ctool::Tool distr_tool = {NqCLID_PADISTRTOOL,
                            "nqpadistrt",
                            "nqpartic",
                            NqCLID_IAPADISTR,
                            NqRegisterIaPaDistrClass,
                            {"nqpartic/padistr", distr_xpm, 16},
                            "tools/particles/distributortool",
                            {"Padistribute", "Distributor", "Create particle distibutor from the selected objects",
                             "Particle Distributor", "PaDistr"},
                            {},
                            {},
                            nullptr};
// The interactor id and the registration function beside it must name the same class.
s3ctool::Tool toe_tool = {
    NqCLID_PATOETOOL,
    "nqpatoet",
    "nqpartic",
    NqCLID_IATOETER,
    NqRegisterIaPaToeClass,
    {"nqpartic/patoe", toe_xpm, 16},
    "tools/particles/toetertool",
    {"Patoe", "Toeter", "Create particle toeter from the selected objects", "Particle Toeter", "PaToe"},
    {},
    {},
    nullptr};

} // namespace

// The result decides what follows: NqLibraryInit sends NqTOOLCM_INSTALLTOOLCLASS only after a
// nonzero answer, so a class that failed to register is not installed.
int NqRegisterPaEmitToolClass(NqAPP *app) { return s3ctool::register_tool(app, &emit_tool); }
int NqRegisterPaFillToolClass(NqAPP *app) { return s3ctool::register_tool(app, &fill_tool); }
int NqRegisterPaDistrToolClass(NqAPP *app) { return s3ctool::register_tool(app, &distr_tool); }
int NqRegisterPaToeToolClass(NqAPP *app) { return s3ctool::register_tool(app, &toe_tool); }
