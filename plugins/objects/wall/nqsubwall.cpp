// The sub-wall (2655, "Wall"): a level whose NURBS children are the centre lines of walls, with
// the thickness, side, snapping and roof parameters of the walls a building builds along them.
// It adds no methods: its attribute tables, and its record read through them.
#include "plugins/objects/wall/nqsubwall.h"

#include <string.h>

#include <atomic>

#include "nqwallclass.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace {

NqLOCALE subwall_texts[] = {{(char *)"Wall", (char *)"Wall", 0}};
const int NqSTR_DEFAULTNAME = 0;

// The newest record layout: version 1 added the Virtual byte.
const int RECORD_VERSION = 1;

struct SubWallData {
    NqFLOAT thickness;
    NqUBYTE side;
    NqUBYTE expandup, snapstart, snapend, is_virtual;
    NqFLOAT fitdensity;
    NqFLOAT roofpenetration;
};

NqCLASSREG subwall_reg;
nqwall::ClassIcon class_icon;
std::atomic<int> instance_counter{0}; // numbers the default names

// The values new sub-walls get (class attributes).
struct Defaults {
    NqFLOAT fitdensity = 2.0, roofpenetration = 0.01;
    int side = NqWALLSIDE_RIGHT;
} defaults;

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c black",        ". c none",         "X c white",        "o c gray76",
    "................", "................", "................", "  ......  ......", " X      XX      ",
    " XooooooXXoooooo", " XooooooXXoooooo", "                ", "......  ......  ", "     XX      XX ",
    "ooooooXXooooooXX", "ooooooXXooooooXX", "                ", "................", "................",
    "................", "................",
};
const void *const icon_data[] = {"nqwall2/clsubwall", icon_xpm};

SubWallData *idata(NqCLASS *cl, NqOBJ *obj) { return (SubWallData *)NqCL_IADDR(cl, obj); }

// The public table; the record after the level's is the three doubles and the five bytes
// (version 0 has no Virtual byte). A thickness or a fit interval below 0 is stored as 0.
const NqTAGNAME subwall_attrs[] = {
    NqField("FitDensity", NqSUWA_FitDensity, NqTID_FLOAT, NqIN(SubWallData, fitdensity)).animated().floor(0).saved(3),
    NqField("Thickness", NqSUWA_Thickness, NqTID_FLOAT, NqIN(SubWallData, thickness)).animated().floor(0).saved(1),
    NqField("WallSide", NqSUWA_Side, NqTID_INTEGER, NqIN(SubWallData, side)).saved(4),
    NqField("ExpandUp", NqSUWA_ExpandUp, NqTID_BOOLEAN, NqIN(SubWallData, expandup)).saved(5),
    NqField("SnapStart", NqSUWA_SnapStart, NqTID_BOOLEAN, NqIN(SubWallData, snapstart)).saved(6),
    NqField("SnapEnd", NqSUWA_SnapEnd, NqTID_BOOLEAN, NqIN(SubWallData, snapend)).saved(7),
    NqField("Virtual", NqSUWA_Virtual, NqTID_BOOLEAN, NqIN(SubWallData, is_virtual)).saved(8, 1),
    NqField("RoofPenetration", NqSUWA_RoofPenetration, NqTID_FLOAT, NqIN(SubWallData, roofpenetration))
        .animated()
        .saved(2),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqwall::icon_get<&class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};

// The class defaults new sub-walls get, published as the class's attributes.
const NqTAGNAME subwall_class_attrs[] = {
    NqClassVar("DefaultFitDensity", NqSUWCA_DefaultFitDensity, NqTID_FLOAT, &defaults.fitdensity),
    NqClassVar("DefaultSide", NqSUWCA_DefaultSide, NqTID_INTEGER, &defaults.side),
    NqClassVar("DefaultRoofPenetration", NqSUWCA_DefaultRoofPenetration, NqTID_FLOAT, &defaults.roofpenetration),
    NqTAGNAME{},
};

const SubWallData subwall_defaults = {0.2, NqWALLSIDE_RIGHT, 0, 0, 0, 0, 2.0, 0.01};

void subwall_init(NqCLASS *cl, NqOBJ *obj)
{
    SubWallData *d = idata(cl, obj);
    d->side = (NqUBYTE)defaults.side;
    d->roofpenetration = defaults.roofpenetration;
    d->fitdensity = defaults.fitdensity;
}

// The sizes are animated values; the switches are not.
void subwall_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    NqHeld held(obj);
    for (NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++)
        if (t->ident == NqSUWA_Thickness || t->ident == NqSUWA_FitDensity || t->ident == NqSUWA_RoofPenetration)
            nqwall::animated_change(obj, t->ident, NqTID_FLOAT);
}

const NqATTRCLASS subwall_class = {subwall_attrs, &subwall_defaults, "SubWall",
                                   subwall_init,  subwall_changed,   subwall_class_attrs};

void *subwall_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
        return nqwall::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&subwall_reg, NqSTR_DEFAULTNAME),
                                       instance_counter++, &subwall_class);
    case NqRM_READ:
        return nqwall::read_record(cl, obj, p1, p2, (NqTAG *)p3, &subwall_class, RECORD_VERSION) < 0 ? NULL : (void *)1;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &subwall_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            class_icon.release();
            NqClassRegFree(&subwall_reg);
            return NULL;
        }
        if (method == NqRCM_FREECACHE) {
            class_icon.release();
            return (void *)1;
        }
    }
    switch (method) {
    case NqRM_ASSIGN:
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSubWallClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Wall"},
                           {NqRCA_Version, NqIntToWord(RECORD_VERSION)},
                           {NqRCA_ClassAttrs, (void *)subwall_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   NqCLID_SUBWALL,
                                   subwall_dispatch,
                                   (int)sizeof(SubWallData),
                                   "nqsubwall",
                                   "nqwall",
                                   subwall_texts,
                                   1,
                                   tags,
                                   NULL};
    if (!NqClassFind(NqCLID_LEVEL)) return 0;
    if (subwall_reg.cl) return 1;
    // A class registered anew (a new application in the same process) numbers its objects and
    // takes its defaults from the start, before the registration applies the user's saved ones.
    instance_counter = 0;
    defaults = Defaults{};
    if (!NqClassRegister(app, &def, &subwall_reg)) return 0;
    NqSetClassAttrs(NqCLID_SUBWALL, NqRCA_Description, NqClassRegText(&subwall_reg, NqSTR_DEFAULTNAME), NqTAG_END);
    return 1;
}
