// The room's tool bar 2658 ("s3room"): the switches of its wall, floor and ceiling coverings,
// Extend to Roof and measure lines, each written into every selected room.
#include "nqbarfields.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "selgad/s3primgd.h"

namespace {

// Positions in texts, where a label is followed by its tip; a new entry goes at the same place in
// both, or the texts after it shift onto the wrong widgets.
enum Entry {
    E_EXPANDUP,
    E_EXPANDUPTIP,
    E_FLOOR,
    E_FLOORTIP,
    E_CEILING,
    E_CEILINGTIP,
    E_WALL,
    E_WALLTIP,
    E_MEASURES,
    E_MEASURESTIP,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"ExpandUp", (char *)"Extend to Roof", 0},
    {(char *)"ExpandUpTip", (char *)"Extends wall height to fit roof", 0},
    {(char *)"TextureFloor", (char *)"Floor", 0},
    {(char *)"TextureFloorTip", (char *)"Add local texture for floor", 0},
    {(char *)"TextureCeiling", (char *)"Ceiling", 0},
    {(char *)"TextureCeilingTip", (char *)"Add local texture for ceiling", 0},
    {(char *)"TextureWall", (char *)"Walls", 0},
    {(char *)"TextureWallTip", (char *)"Add local texture for walls", 0},
    {(char *)"Measures", (char *)"Measure Lines", 0},
    {(char *)"MeasuresTip", (char *)"Inserts visual measuring lines", 0},
};

// Byte offset of a member of NqROOMTOOLDATA, so the shared bar code can find a widget without
// knowing this struct.
#define AT(f) offsetof(NqROOMTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims)};
// Not const, because its reg member records the registration that NqRegisterRoomToolGadgetClass
// tests.
s3bar::Bar bar_rows = {"s3room", NqCLID_ROOMTOOLGADGET, NqCLID_ROOM, NULL, 0, texts, E_COUNT, -1, NULL, 0, "nqwall", {},
                       &layout};
// The rows need not follow the order of Entry, since each names its texts; a row pairs a
// checkbox's method with the room attribute it switches.
const wallbar::Field fields[] = {
    {AT(Wall), wallbar::CHECKBOX, E_WALL, E_WALLTIP, NqROOMTGM_WALL, NqROOMA_Wall, false, nullptr},
    {AT(Floor), wallbar::CHECKBOX, E_FLOOR, E_FLOORTIP, NqROOMTGM_FLOOR, NqROOMA_Floor, false, nullptr},
    {AT(Ceiling), wallbar::CHECKBOX, E_CEILING, E_CEILINGTIP, NqROOMTGM_CEILING, NqROOMA_Ceiling, false, nullptr},
    {AT(ExpandUp), wallbar::CHECKBOX, E_EXPANDUP, E_EXPANDUPTIP, NqROOMTGM_EXPANDUP, NqROOMA_ExpandUp, false, nullptr},
    {AT(Measures), wallbar::CHECKBOX, E_MEASURES, E_MEASURESTIP, NqROOMTGM_MEASURES, NqROOMA_Measures, false, nullptr},
};
// After the leading 0 come the same five attributes that fields writes, so a new switch belongs in
// both tables.
const NqINT needs[] = {0, NqROOMA_Measures, NqROOMA_Floor, NqROOMA_Ceiling, NqROOMA_Wall, NqROOMA_ExpandUp};
const wallbar::Def bar = {
    &bar_rows, "models/geometrics/primitives/roomobject", -1,     fields, (int)(sizeof fields / sizeof fields[0]),
    needs,     (int)(sizeof needs / sizeof needs[0]),     nullptr};
#undef AT

// Binds the constant bar to the shared dispatcher, as the callback's parameters have no place for
// it.
void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return wallbar::dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRoomToolGadgetClass(NqAPP *app)
{
    // A repeated call succeeds at once instead of registering the class again.
    if (bar_rows.reg.cl) return 1;
    // The base gadget class comes first; if it fails, && skips this class and the result is 0.
    return NqRegisterPrimToolGadgetClass(app) &&
           wallbar::register_class(app, bar, (int)sizeof(NqROOMTOOLDATA), bar_dispatch);
}
