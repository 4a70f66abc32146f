// The level tool bar (1442, "s3level"): the base's invisibility toggles, then a Simulation
// toggle, a separator, the boolean selector and an Invert toggle. The controls write their new
// value straight to every selected object; nothing goes through the macro recorder.
#include "selgad/s3level.h"

#include <stdio.h>

#include "nqgad/nqmxsuper.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

// The values index `texts`, so a new entry must go in at the same place in both: T_BOOLEAN is 2
// and picks the third text, T_INVERT is 12. T_COUNT stays last because it sizes the array.
enum {
    T_SIMULATION,
    T_SIMULATION_TIP,
    T_BOOLEAN,
    T_BOOLEAN_TIP,
    T_OR,
    T_OR_TIP,
    T_AND,
    T_AND_TIP,
    T_BOUNDARY,
    T_BOUNDARY_TIP,
    T_MAP,
    T_MAP_TIP,
    T_INVERT,
    T_INVERT_TIP,
    T_COUNT
};

// Each row pairs a catalogue key with its English text. The fixed size rejects a surplus row at
// compile time, but a missing one only leaves the last row zeroed and shifts the texts after the
// gap.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Simulation", (char *)"Simulation", 0},
    {(char *)"SimulationTip", (char *)"Activate simulation for the level", 0},
    {(char *)"Boolean", (char *)"Boolean", 0},
    {(char *)"BooleanTip", (char *)"Boolean operation for the sub objects", 0},
    {(char *)"OR", (char *)"Boolean OR", 0},
    {(char *)"ORTip", (char *)"Use OR (addition, union) to define new solid", 0},
    {(char *)"AND", (char *)"Boolean AND", 0},
    {(char *)"ANDTip", (char *)"Apply AND boolean operation (section) to define new solid", 0},
    {(char *)"BRT", (char *)"Boundary", 0},
    {(char *)"BRTTip", (char *)"Use the surface of the sub objects to define new solid", 0},
    {(char *)"MAP", (char *)"Material average map", 0},
    {(char *)"MAPTTip", (char *)"Average all material descriptions of the sub objects", 0},
    {(char *)"InvertVolume", (char *)"Invert", 0},
    {(char *)"InvertVolumeTip", (char *)"Invert volume", 0},
};

// 24 x 24 pictures, one character a pixel.
#define LEVEL_ICON_ROWS(mark)                                                                                          \
    "24 24 3 1", ". c None", "# c #000000", "o c #3060c0", "........................", "..####################..",     \
        "..#..................#..", "..#..................#..", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, mark, mark, "..#..................#..", "..#..................#..",              \
        "..####################..", "........................"

// The macro supplies the size line, three colour lines and the frame, and repeats the mark in the
// 16 middle rows (4 + 16 + 4 = 24), so a mark shows as vertical bars. A mark must be exactly 24
// characters and carry the frame's own '#' in the 3rd and 22nd places.
const char *simulation_xpm[] = {LEVEL_ICON_ROWS("..#...o..o..o..o.....#..")};
const char *boolor_xpm[] = {LEVEL_ICON_ROWS("..#...oooooooooooo...#..")};
const char *booland_xpm[] = {LEVEL_ICON_ROWS("..#.......oooo.......#..")};
const char *boolbndry_xpm[] = {LEVEL_ICON_ROWS("..#...o..........o...#..")};
const char *boolinv_xpm[] = {LEVEL_ICON_ROWS("..#ooo..........ooo..#..")};

using s3util::IconData;

// The tables below keep the addresses of these records, which therefore need static storage.
const IconData simulation_bits = {"nqselgad/simulation", simulation_xpm};
const IconData boolor_bits = {"nqselgad/boolor", boolor_xpm};
const IconData booland_bits = {"nqselgad/booland", booland_xpm};
const IconData boolbndry_bits = {"nqselgad/boolbndry", boolbndry_xpm};
const IconData boolinv_bits = {"nqselgad/boolinv", boolinv_xpm};

// The selector's entries in the order of NqLEVA_Boolean's values; the material average map
// shows the OR picture.
const s3bar::Icon *const boolean_icons[] = {&boolor_bits, &booland_bits, &boolbndry_bits, &boolor_bits};
// Position alone ties labels, tips and pictures together: index 2 is T_BOUNDARY, T_BOUNDARY_TIP
// and boolbndry_bits. Reorder all three arrays together or not at all.
const int boolean_labels[] = {T_OR, T_AND, T_BOUNDARY, T_MAP};
const int boolean_tips[] = {T_OR_TIP, T_AND_TIP, T_BOUNDARY_TIP, T_MAP_TIP};
// The count is written by hand; a fifth operation needs a new element in each array and a 5 here.
const s3bar::Entries boolean_entries = {4, boolean_icons, boolean_labels, boolean_tips};

// Offsets rather than pointers let one constant table describe the record of any gadget of the
// class.
#define AT(f) offsetof(NqLEVELTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims)};

// The controls write their value straight into the selected levels on their release.
const s3bar::Row rows[] = {
    s3bar::sticky(NqLEVELTOOLGADM_SIMULATION, T_SIMULATION, T_SIMULATION_TIP)
        .showing(&simulation_bits)
        .help_at("tools/miscellaneous/LevelSimulation")
        .writing(NqLEVA_Simulation)
        .separated()
        .kept_at(AT(gad_simulation)),
    s3bar::selector(NqLEVELTOOLGADM_BOOLEAN, T_BOOLEAN, T_BOOLEAN_TIP, &boolean_entries)
        .help_at("tools/boolean/Boolean")
        .writing(NqLEVA_Boolean)
        .packed_with(7)
        .kept_at(AT(gad_boolean)),
    s3bar::sticky(NqLEVELTOOLGADM_INVERT, T_INVERT, T_INVERT_TIP)
        .showing(&boolinv_bits)
        .help_at("tools/boolean/BoolInvert")
        .writing(NqPRIMA_BoolInvert)
        .kept_at(AT(gad_invert)),
};
#undef AT

// The list mixes attributes with a method id, NqTTM_ENDANIM. Its length is passed along with it,
// so it needs no terminator.
const NqINT watched[] = {NqLEVA_Simulation, NqPRIMA_Flags, NqPRIMA_BoolInvert, NqTTM_ENDANIM};

// The simulation query of the tools: a selection of at least one object.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    // False leaves `answer` untouched and marks the method as not handled here.
    if (method != NqLEVELTOOLGADCM_QUERYSIMULATION) return false;
    *answer = NqIntToWord(NqWordToInt(p1) > 0 && p3 != NULL);
    // True means answered, even when the answer is 0: a count of 3 with a non-null p3 gives 1, a
    // count of 0 or a null p3 gives 0. p3 is only compared with NULL, never read.
    return true;
}

// Built during static initialisation, which follows the order of definition within a file, so this
// must stay below the rows, texts, layout and watch list it uses.
s3bar::Bar level_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqLEVELTOOLDATA>("s3level", NqCLID_LEVELTOOLGADGET, NqCLID_LEVEL, rows, texts,
                                                      &layout, watched, s3bar::count_of(watched));
    // Set before the bar can be registered, so the simulation query has its handler from the
    // start.
    b.own = own;
    return b;
}();

} // namespace

// Passes on the scheme's result, 0 for failure. No extension method is added, since the controls
// write attributes directly.
int NqRegisterLevelToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &level_bar); }
