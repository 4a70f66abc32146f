// The sub-wall (2655, "Wall"): a level whose NURBS children are the centre lines of walls, with
// the thickness, side, snapping and roof parameters of the walls a building builds along them.
// It adds no methods: attributes, its record and its descriptor tables.
#include "plugins/objects/wall/nqsubwall.h"

#include <string.h>

#include <atomic>

#include "nqwallclass.h"
#include "oops/nqhold.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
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

const NqFLOAT DEFAULT_THICKNESS = 0.2;

const NqTAGNAME subwall_attrs[] = {
    NqTagDescr("FitDensity", NqSUWA_FitDensity, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(SubWallData, fitdensity)),
    NqTagDescr("Thickness", NqSUWA_Thickness, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(SubWallData, thickness)),
    NqTagDescr("WallSide", NqSUWA_Side, NqTID_INTEGER),
    NqTagDescr("ExpandUp", NqSUWA_ExpandUp, NqTID_BOOLEAN),
    NqTagDescr("SnapStart", NqSUWA_SnapStart, NqTID_BOOLEAN),
    NqTagDescr("SnapEnd", NqSUWA_SnapEnd, NqTID_BOOLEAN),
    NqTagDescr("Virtual", NqSUWA_Virtual, NqTID_BOOLEAN),
    NqTagDescr("RoofPenetration", NqSUWA_RoofPenetration, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(SubWallData, roofpenetration)),
    NqTAGNAME{},
};

NqTAGNAME subwall_class_attrs[] = {
    NqTagDescr("DefaultFitDensity", NqSUWCA_DefaultFitDensity, NqTID_FLOAT),
    NqTagDescr("DefaultSide", NqSUWCA_DefaultSide, NqTID_INTEGER),
    NqTagDescr("DefaultRoofPenetration", NqSUWCA_DefaultRoofPenetration, NqTID_FLOAT),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c black",        ". c none",         "X c white",        "o c gray76",
    "................", "................", "................", "  ......  ......", " X      XX      ",
    " XooooooXXoooooo", " XooooooXXoooooo", "                ", "......  ......  ", "     XX      XX ",
    "ooooooXXooooooXX", "ooooooXXooooooXX", "                ", "................", "................",
    "................", "................",
};
const void *const icon_data[] = {"nqwall2/clsubwall", icon_xpm};

SubWallData *idata(NqCLASS *cl, NqOBJ *obj) { return (SubWallData *)NqCL_IADDR(cl, obj); }

NqUBYTE *flag_field(SubWallData *d, NqINT tag)
{
    switch (tag) {
    case NqSUWA_Side: return &d->side;
    case NqSUWA_ExpandUp: return &d->expandup;
    case NqSUWA_SnapStart: return &d->snapstart;
    case NqSUWA_SnapEnd: return &d->snapend;
    case NqSUWA_Virtual: return &d->is_virtual;
    default: return NULL;
    }
}

NqFLOAT *float_field(SubWallData *d, NqINT tag)
{
    switch (tag) {
    case NqSUWA_Thickness: return &d->thickness;
    case NqSUWA_FitDensity: return &d->fitdensity;
    case NqSUWA_RoofPenetration: return &d->roofpenetration;
    default: return NULL;
    }
}

void *subwall_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    SubWallData *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    // Each change is announced once its own writes are done: a dependent may delete the object
    // then, and nothing more is sent to it.
    NqHeld held(obj);
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        if (NqUBYTE *flag = flag_field(d, t->ident)) {
            *flag = (NqUBYTE)NqWordToInt(t->value);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (NqFLOAT *field = float_field(d, t->ident)) {
            if (!t->value || NqRefuseValue("SubWall", nqwall::attr_name(subwall_attrs, t->ident), *(NqFLOAT *)t->value))
                continue;
            nqwall::prepare(obj, t->ident, NqTID_FLOAT);
            NqFLOAT v = *(NqFLOAT *)t->value;
            if (v < 0 && t->ident != NqSUWA_RoofPenetration) v = 0;
            *field = v;
            nqwall::record(obj, t->ident);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (!creating && nqwall::super_unhandled(cl, obj, NqRM_SET, t)) {
            result = t;
        }
    }
    return result;
}

void *subwall_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    SubWallData *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        if (t->ident == NqRA_Icon)
            *(NqOBJ **)t->value = class_icon.get(icon_data);
        else if (NqUBYTE *flag = flag_field(d, t->ident))
            *(NqINT *)t->value = *flag;
        else if (NqFLOAT *field = float_field(d, t->ident))
            *(NqFLOAT *)t->value = *field;
        else if (nqwall::super_unhandled(cl, obj, NqRM_GET, t))
            result = t;
    }
    return result;
}

// The class defaults by tag.
int *class_int(NqINT tag) { return tag == NqSUWCA_DefaultSide ? &defaults.side : NULL; }

NqFLOAT *class_float(NqINT tag)
{
    switch (tag) {
    case NqSUWCA_DefaultFitDensity: return &defaults.fitdensity;
    case NqSUWCA_DefaultRoofPenetration: return &defaults.roofpenetration;
    default: return NULL;
    }
}

// The record: the level's, then the three doubles and the five bytes. The layout is the one of
// the version the record was written with (version 0 has no Virtual byte); without the
// record's version table it is unknown and not guessed.
void *subwall_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqsubwall: NqRM_READ without a file object");
    if (!NqTagFind(NqRA_ClidVersionTagList, tags)) NqFAIL(NULL, "nqsubwall: NqRM_READ without a version table");
    const int version = NqVersionForClid(NqCLID_SUBWALL, tags);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqsubwall: record version %d is newer than %d", version, RECORD_VERSION);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    SubWallData *d = idata(cl, obj);
    using nqwall::read_byte;
    using nqwall::read_value;
    const char *w = "SubWall";
    if (!read_value(file, &d->thickness, w, "Thickness") ||
        !read_value(file, &d->roofpenetration, w, "RoofPenetration") ||
        !read_value(file, &d->fitdensity, w, "FitDensity") || !read_byte(file, &d->side) ||
        !read_byte(file, &d->expandup) || !read_byte(file, &d->snapstart) || !read_byte(file, &d->snapend))
        return NULL;
    if (version > 0 && !read_byte(file, &d->is_virtual)) return NULL;
    return (void *)1;
}

void *subwall_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqsubwall: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    SubWallData *d = idata(cl, obj);
    using nqwall::write_byte;
    using nqwall::write_float;
    if (!write_float(file, &d->thickness) || !write_float(file, &d->roofpenetration) ||
        !write_float(file, &d->fitdensity) || !write_byte(file, d->side) || !write_byte(file, d->expandup) ||
        !write_byte(file, d->snapstart) || !write_byte(file, d->snapend) || !write_byte(file, d->is_virtual))
        return NULL;
    return (void *)1;
}

void *subwall_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, subwall_attrs, &answer)) return answer;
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
    case NqRM_CREATE: {
        NqOBJ *o = nqwall::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&subwall_reg, NqSTR_DEFAULTNAME),
                                           instance_counter++);
        if (!o) return NULL;
        SubWallData *d = idata(cl, o);
        memset(d, 0, sizeof *d);
        d->side = (NqUBYTE)defaults.side;
        d->thickness = DEFAULT_THICKNESS;
        d->roofpenetration = defaults.roofpenetration;
        d->fitdensity = defaults.fitdensity;
        subwall_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return nqwall::class_attrs_method(cl, obj, method, (NqTAG *)p3, class_int, class_float);
    case NqRM_SET: return subwall_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return subwall_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return subwall_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return subwall_write(cl, obj, p1, p2, (NqTAG *)p3);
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
                           {NqRCA_ClassAttrs, subwall_class_attrs},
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
