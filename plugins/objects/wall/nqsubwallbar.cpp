// The sub-wall's tool bar 2660 ("s3subwall"): thickness, side, the snapping switches of both
// ends, Extend to Roof, and the roof penetration and fitting density that only an extended wall
// uses; each written into every selected sub-wall.
#include "nqbarfields.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "selgad/s3primgd.h"

namespace {

enum Entry {
    E_PENETRATION,
    E_PENETRATIONTIP,
    E_FITDENSITY,
    E_FITDENSITYTIP,
    E_THICKNESS,
    E_THICKNESSTIP,
    E_EXPANDUP,
    E_EXPANDUPTIP,
    E_SNAPSTART,
    E_SNAPSTARTTIP,
    E_SNAPEND,
    E_SNAPENDTIP,
    E_SIDE,
    E_SIDETIP,
    E_RIGHT,
    E_LEFT,
    E_CENTER,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"RoofPenetration", (char *)"Penetration", 0},
    {(char *)"RoofPenetrationTip", (char *)"Height of wall area which penetrates roof", 0},
    {(char *)"FitDensity", (char *)"Fitting Density", 0},
    {(char *)"FitDensityTip", (char *)"Defines how densely wall is fitted to roof", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Thickness of the wall", 0},
    {(char *)"ExpandUp", (char *)"Extend to Roof", 0},
    {(char *)"ExpandUpTip", (char *)"Extends wall height to fit roof", 0},
    {(char *)"SnapStart", (char *)"Snap Start", 0},
    {(char *)"SnapStartTip", (char *)"Start of line is snapped to closest wall", 0},
    {(char *)"SnapEnd", (char *)"Snap End", 0},
    {(char *)"SnapEndTip", (char *)"End of line is snapped to closest wall", 0},
    {(char *)"Side", (char *)"Side", 0},
    {(char *)"SideTip", (char *)"Selects extrusion side", 0},
    {(char *)"Right", (char *)"Right", 0},
    {(char *)"Left", (char *)"Left", 0},
    {(char *)"Center", (char *)"Center", 0},
};

// The side choice's labels in the order of the NqWALLSIDE_ values, from the catalogue once the
// class exists.
char *side_labels[4];

#define AT(f) offsetof(NqSUBWALLTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims)};
s3bar::Bar bar_rows = {
    "s3subwall", NqCLID_SUBWALLTOOLGADGET, NqCLID_SUBWALL, NULL, 0, texts, E_COUNT, -1, NULL, 0, "nqwall", {}, &layout};
enum { F_THICKNESS, F_SIDE, F_SNAPSTART, F_SNAPEND, F_EXPANDUP, F_PENETRATION, F_FITDENSITY, F_COUNT };
const wallbar::Field fields[F_COUNT] = {
    {AT(Thickness), wallbar::FLOAT, E_THICKNESS, E_THICKNESSTIP, NqSUWATGM_Thickness, NqSUWA_Thickness, true, nullptr},
    {AT(Side), wallbar::CYCLE, E_SIDE, E_SIDETIP, NqSUWATGM_Side, NqSUWA_Side, false, side_labels},
    {AT(SnapStart), wallbar::CHECKBOX, E_SNAPSTART, E_SNAPSTARTTIP, NqSUWATGM_SnapStart, NqSUWA_SnapStart, false,
     nullptr},
    {AT(SnapEnd), wallbar::CHECKBOX, E_SNAPEND, E_SNAPENDTIP, NqSUWATGM_SnapEnd, NqSUWA_SnapEnd, false, nullptr},
    {AT(ExpandUp), wallbar::CHECKBOX, E_EXPANDUP, E_EXPANDUPTIP, NqSUWATGM_ExpandUp, NqSUWA_ExpandUp, false, nullptr},
    {AT(RoofPenetration), wallbar::FLOAT, E_PENETRATION, E_PENETRATIONTIP, NqSUWATGM_RoofPenetration,
     NqSUWA_RoofPenetration, true, nullptr},
    {AT(FitDensity), wallbar::FLOAT, E_FITDENSITY, E_FITDENSITYTIP, NqSUWATGM_FitDensity, NqSUWA_FitDensity, true,
     nullptr},
};
const NqINT needs[] = {0,           NqSUWA_Thickness, NqSUWA_RoofPenetration, NqSUWA_FitDensity,
                       NqSUWA_Side, NqSUWA_ExpandUp,  NqSUWA_SnapStart,       NqSUWA_SnapEnd};

NqOBJ *widget(void *rec, int i) { return wallbar::widget_of(fields[i], rec); }

void show(void *rec, int i, NqOBJ *list) { wallbar::show(fields[i], widget(rec, i), list); }

// The penetration and the fitting density mean something only for a wall extended to the roof:
// they are greyed when every selected sub-wall has Extend to Roof off, usable when every one has
// it on, and keep their state over a mixed selection.
void update(void *rec, NqOBJ *list)
{
    show(rec, F_FITDENSITY, list);
    show(rec, F_PENETRATION, list);
    show(rec, F_THICKNESS, list);
    if (wallbar::show(fields[F_EXPANDUP], widget(rec, F_EXPANDUP), list) == 0) {
        NqINT on = 0;
        NqGetAttrs(widget(rec, F_EXPANDUP), NqGCBA_Checked, &on, NqTAG_END);
        for (int i : {F_PENETRATION, F_FITDENSITY})
            NqSetAttrs(widget(rec, i), NqGA_Disabled, NqIntToWord(!on), NqTAG_END);
    }
    show(rec, F_SIDE, list);
    show(rec, F_SNAPSTART, list);
    show(rec, F_SNAPEND, list);
}

const wallbar::Def bar = {&bar_rows, "models/geometrics/primitives/wallobject", -1,    fields, F_COUNT,
                          needs,     (int)(sizeof needs / sizeof needs[0]),     update};
#undef AT

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS)
        for (char *&label : side_labels) label = nullptr; // the catalogue goes with the class
    return wallbar::dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSubWallToolGadgetClass(NqAPP *app)
{
    if (bar_rows.reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) ||
        !wallbar::register_class(app, bar, (int)sizeof(NqSUBWALLTOOLDATA), bar_dispatch))
        return 0;
    for (int i = 0; i < 3; i++) side_labels[i] = NqClassRegText(&bar_rows.reg, E_RIGHT + i);
    return 1;
}
