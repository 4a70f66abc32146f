// The room's tool bar 2658 ("s3room"): the switches of its wall, floor and ceiling coverings,
// Extend to Roof and measure lines, each written into every selected room.
#include "nqwallbar_util.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwallbar.h"

namespace {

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

NqCLASSREG bar_reg;

#define AT(f) offsetof(NqROOMTOOLDATA, f)
const wallbar::Field fields[] = {
    {AT(Wall), wallbar::CHECKBOX, E_WALL, E_WALLTIP, NqROOMTGM_WALL, NqROOMA_Wall, false, nullptr},
    {AT(Floor), wallbar::CHECKBOX, E_FLOOR, E_FLOORTIP, NqROOMTGM_FLOOR, NqROOMA_Floor, false, nullptr},
    {AT(Ceiling), wallbar::CHECKBOX, E_CEILING, E_CEILINGTIP, NqROOMTGM_CEILING, NqROOMA_Ceiling, false, nullptr},
    {AT(ExpandUp), wallbar::CHECKBOX, E_EXPANDUP, E_EXPANDUPTIP, NqROOMTGM_EXPANDUP, NqROOMA_ExpandUp, false, nullptr},
    {AT(Measures), wallbar::CHECKBOX, E_MEASURES, E_MEASURESTIP, NqROOMTGM_MEASURES, NqROOMA_Measures, false, nullptr},
};
const NqINT needs[] = {0, NqROOMA_Measures, NqROOMA_Floor, NqROOMA_Ceiling, NqROOMA_Wall, NqROOMA_ExpandUp};
const wallbar::Def bar = {&bar_reg,
                          "models/geometrics/primitives/roomobject",
                          nullptr,
                          0,
                          -1,
                          fields,
                          (int)(sizeof fields / sizeof fields[0]),
                          AT(window),
                          AT(packer),
                          AT(prims),
                          AT(layer),
                          needs,
                          (int)(sizeof needs / sizeof needs[0]),
                          nullptr};
#undef AT

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return wallbar::dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRoomToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_ROOMTOOLGADGET,
                                   bar_dispatch,
                                   (int)sizeof(NqROOMTOOLDATA),
                                   "s3room",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    if (bar_reg.cl) return 1;
    return NqRegisterPrimToolGadgetClass(app) && NqClassRegister(app, &def, &bar_reg);
}
