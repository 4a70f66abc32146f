// The plant tool bar 2558 ("s3plant"), shown for every plant object: Variate and Reset, each run
// on the primitive layer inside its atomic-undo bracket.
#include <stddef.h>

#include "nqplantops.h"
#include "plugins/objects/plant/nqplant.h"
#include "plugins/objects/plant/s3plant.h"
#include "s3planticons.h"
#include "s3plantbar.h"

namespace {

// Reset has no macro texts, in contrast to Variate, and its row accordingly makes no dragged_named
// call. The order must match texts.
enum { T_VARIATE, T_VARIATETIP, T_MACROLABELVARIATE, T_MACRONAMEVARIATE, T_RESET, T_RESETTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Variate", (char *)"Variate", 0},
    {(char *)"VariateTip", (char *)"Variates plant properties", 0},
    {(char *)"MacroLabelVariate", (char *)"Variate", 0},
    {(char *)"MacroNameVariate", (char *)"Variate Plants", 0},
    {(char *)"Reset", (char *)"Reset", 0},
    {(char *)"ResetTip", (char *)"Reset properties of selected plant items (not hierachical!)", 0},
};

// Both rows are marked atomic, which the buttons of the branch and seed bars are not. The
// operations may change many attributes of the selection, and the bracket joins these into one
// undo step.
const s3bar::Row rows[] = {
    s3bar::button(NqPLANTTGM_VARIATE, T_VARIATE, T_VARIATETIP)
        .showing(&planticons::plantvary)
        .help_at("tools/creation/PlantVariate")
        .on_prims("NqVariatePlant")
        .atomic()
        .dragged_named(T_MACROLABELVARIATE, T_MACRONAMEVARIATE)
        .kept_at(offsetof(NqPLANTTOOLDATA, gad_variate)),
    s3bar::button(NqPLANTTGM_RESET, T_RESET, T_RESETTIP)
        .showing(&planticons::plantreset)
        .help_at("tools/creation/PlantReset")
        .on_prims("NqResetPlant")
        .atomic()
        .kept_at(offsetof(NqPLANTTOOLDATA, gad_reset)),
};

// The undo_active offset is not listed and takes its default. It serves the drags of value fields,
// of which this bar has none.
const s3bar::Layout layout = {offsetof(NqPLANTTOOLDATA, window), offsetof(NqPLANTTOOLDATA, packer),
                              offsetof(NqPLANTTOOLDATA, layer), offsetof(NqPLANTTOOLDATA, prims)};

s3bar::Bar bar = {
    "s3plant", NqCLID_PLANTTOOLGADGET, NqCLID_PLANT, rows, 2, texts, T_COUNT, -1, nullptr, 0, "nqplant", {}, &layout};

// Without fields there is no separator (-1) and no attribute to refresh on, hence the null list
// with the count 0.
const plantbar::Def def = {&bar, -1, nullptr, 0};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return plantbar::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPlantToolGadgetClass(NqAPP *app)
{
    if (bar.reg.cl) return 1;
    if (!plantbar::register_class(app, def, (int)sizeof(NqPLANTTOOLDATA), dispatch)) return 0;
    // Both tools are entered for NqCLID_PLANT and not for a single kind of plant object. The names
    // must stay equal to those in rows, and the labels can be read only after the class is
    // registered.
    plantbar::install_tool(NqCLID_PLANT, NqClassRegText(&bar.reg, T_VARIATE), "NqVariatePlant", plantops::variate);
    plantbar::install_tool(NqCLID_PLANT, NqClassRegText(&bar.reg, T_RESET), "NqResetPlant", plantops::reset);
    return 1;
}
