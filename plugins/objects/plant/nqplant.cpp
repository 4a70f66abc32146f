// The plant class (2541, "Plant"): the level every seed, branch and leaf definition is, with the
// orientation step that places a child's coordinate system on its parent's, the repeatable
// random draw, and the records of one growth pass (the context and its level records).
#include "plugins/objects/plant/nqplant.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include "core/nqrandom.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"

#include "nqplantclass.h"

namespace {

NqLOCALE plant_texts[] = {{(char *)"DefaultName", (char *)"Plant", 0}};
NqCLASSREG plant_reg;
nqplant::ClassIcon class_icon;

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #008000",      "                ", "       ..       ",
    "      ....      ", "     ......     ", "    ..  ...     ", "   .    . ..    ", "        .  .    ",
    "   ..   .   ..  ", "  ....  .  .... ", "   ..   . ....  ", "      . . ..    ", "       ...      ",
    "        .       ", "        .       ", "      .....     ", "     .......    ",
};
const void *const icon_data[] = {"nqplant2/clplant", icon_xpm};

const NqFLOAT EPS = 1e-8;
const NqFLOAT PI = 3.14159265358979323846;

// The spread weight of a direction f = norm x up: 100 |f|^(1/4), at most 1.
NqFLOAT spread_weight(NqVECTOR *f)
{
    const NqFLOAT len = VLen(f);
    VNorm(f);
    return 100 * sqrt(sqrt(len));
}

NqFLOAT tag_float(NqTAG *tags, NqINT tag, NqFLOAT fallback)
{
    const NqFLOAT *v = (const NqFLOAT *)NqTagVal(tags, tag, NULL);
    return v ? *v : fallback;
}

void *suborientation(NqTREEDATA *td, NqTAG *tags)
{
    const NqCOORDSYS *o1 = (const NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation1, NULL);
    NqCOORDSYS *o2 = (NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation2, NULL);
    NqINT local_key = 0; // a caller without a key draws from the start of the table every time
    NqINT *key = (NqINT *)NqTagVal(tags, NqPLANTA_RandomKey, NULL);
    const NqVECTOR up = td ? td->up : NqVECTOR{0, 0, 1};
    const int ok =
        NqSubOrientation(&up, o1, o2, tag_float(tags, NqPLANTA_Gravity, 0),
                         (NqINT)NqWordToInt(NqTagVal(tags, NqPLANTA_HorizontalIndex, NqIntToWord(0))),
                         (NqINT)NqWordToInt(NqTagVal(tags, NqPLANTA_HorizontalCount, NqIntToWord(1))),
                         tag_float(tags, NqPLANTA_HorizontalAngleRnd, 0), tag_float(tags, NqPLANTA_HorizontalSpread, 0),
                         tag_float(tags, NqPLANTA_VerticalAngle, PI / 4), tag_float(tags, NqPLANTA_VerticalAngleRnd, 0),
                         tag_float(tags, NqPLANTA_Radius, 0), key ? key : &local_key);
    return (void *)(intptr_t)ok;
}

// The plant's one row: its icon (the level keeps the rest).
const NqTAGNAME plant_attrs[] = {
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqplant::icon_get<class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS plant_class = {plant_attrs, nullptr, "Plant", nullptr, nullptr, nullptr};

void *plant_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &plant_class, &answer)) return answer;
    if (nqplant::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &plant_reg, &answer)) return answer;
    switch (method) {
    case NqPLANTM_SUBORIENTATION: return suborientation((NqTREEDATA *)p1, (NqTAG *)p3);
    case NqPLANTM_BEGINGROW:
    case NqPLANTM_ENDGROW:
    case NqPLANTM_RESET:
    case NqPRIMM_ISCHILDDEPENDENT: return (void *)1;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- records ----

// The capacity an array grows to from `cap` entries: one chunk at first, then twice as many, so
// that filling an array copies each entry about once however large it grows; 0 when the count
// of entries would no longer fit.
size_t next_capacity(size_t cap)
{
    if (cap == 0) return SECTCHUNKSIZE;
    return cap <= (size_t)INT_MAX / 2 ? 2 * cap : 0;
}

// One array (and, when given, its colour array) grown to the next capacity. The arrays are not
// cleared: only their used entries are ever read.
template <typename T>
int more_entries(T **array, NqFLOATCOLOR3 **colours, NqINT used, NqINT *capacity)
{
    const size_t cap = (size_t)*capacity, more = next_capacity(cap);
    if (!more) return 0;
    T *a = (T *)NqAllocMem(more * sizeof(T), 0);
    NqFLOATCOLOR3 *c = colours && a ? (NqFLOATCOLOR3 *)NqAllocMem(more * sizeof(NqFLOATCOLOR3), 0) : NULL;
    if (!a || (colours && !c)) {
        if (a) NqFreeMem(a, more * sizeof(T));
        return 0;
    }
    if (*array) {
        memcpy(a, *array, (size_t)used * sizeof(T));
        NqFreeMem(*array, cap * sizeof(T));
    }
    *array = a;
    if (colours) {
        if (*colours) {
            memcpy(c, *colours, (size_t)used * sizeof(NqFLOATCOLOR3));
            NqFreeMem(*colours, cap * sizeof(NqFLOATCOLOR3));
        }
        *colours = c;
    }
    *capacity = (NqINT)more;
    return 1;
}

template <typename T>
void free_array(T *a, NqINT capacity)
{
    if (a) NqFreeMem(a, (size_t)capacity * sizeof(T));
}

} // namespace

extern "C" {

NqFLOAT plantrand(NqINT *key)
{
    const NqFLOAT r = NqRand((NqUINT)*key);
    *key += 1;
    return r;
}

int NqSubOrientation(const NqVECTOR *up, const NqCOORDSYS *o1, NqCOORDSYS *o2, NqFLOAT gravity, NqINT hindex,
                     NqINT hcount, NqFLOAT hanglernd, NqFLOAT hspread, NqFLOAT vangle, NqFLOAT vanglernd,
                     NqFLOAT radius, NqINT *key)
{
    if (!o1 || !o2 || !up || !key) return 0;
    if (hcount < 1) hcount = 1;
    const NqCOORDSYS parent = *o1; // o2 may be o1
    // 1. The horizontal direction round the parent's axis.
    const NqFLOAT a = ((plantrand(key) - 0.5) * 2 * hanglernd + hindex) * 2 * PI / hcount;
    NqVECTOR d, tmp;
    VAdd(&d, VMul(&d, &parent.hor, cos(a)), VMul(&tmp, &parent.vert, sin(a)));
    // 2. Spread towards the horizon.
    const bool spreading = fabs(hspread) > EPS;
    if (spreading) {
        NqVECTOR f;
        VCross(&f, &parent.norm, up);
        NqFLOAT w = spread_weight(&f);
        if (w > EPS) {
            if (PMul(&d, &f) < 0) VNeg(&f);
            if (w > 1) w = 1;
            const NqFLOAT t = w * hspread;
            VAdd(&d, VMul(&d, &d, 1 - t), VMul(&tmp, &f, t));
            VNorm(&d);
        }
    }
    // 3. The vertical direction, 4. gravity.
    const NqFLOAT v = (plantrand(key) - 0.5) * (vanglernd * PI) + vangle;
    NqVECTOR n;
    VAdd(&n, VMul(&n, &parent.norm, cos(v)), VMul(&tmp, &d, sin(v)));
    if (fabs(gravity) > EPS) {
        VSub(&n, VMul(&tmp, up, gravity), &n); // n - gravity up
        VNorm(&n);
    }
    // 5. The parent's frame turned onto the new axis.
    NqMATRIX m;
    NqMxRotate2V(m, &parent.norm, &n, &parent.hor);
    NqCOORDSYS c;
    NqMxTransformL(&c.hor, m, &parent.hor);
    NqMxTransformL(&c.vert, m, &parent.vert);
    NqMxTransformL(&c.norm, m, &parent.norm);
    // 6. Spin towards the horizon.
    if (spreading) {
        NqVECTOR f, b;
        VCross(&f, &c.norm, up);
        NqFLOAT w = spread_weight(&f);
        if (w > EPS) {
            VCross(&b, &c.norm, &f);
            if (PMul(&b, up) < 0) VNeg(&b);
            VCross(&f, &b, &c.norm);
            NqVECTOR hor = c.hor;
            VNorm(&hor);
            const NqFLOAT s = FindAngleUnit(&hor, &f, &b);
            if (w > 1) w = 1;
            NqMATRIX r;
            const NqVECTOR origin = {0, 0, 0};
            NqMxRotateUnit(r, &origin, &c.norm, w * s * hspread);
            NqMxFTransformL(&c.hor, r);
            NqMxFTransformL(&c.vert, r);
        }
    }
    // 7. The place on the parent.
    VAdd(&c.origin, &parent.origin, VMul(&tmp, &d, radius));
    NqCsNormalizeKeepSpin(&c);
    *o2 = c;
    return 1;
}

NqTREEDATA *NqNewTreeData(void)
{
    NqTREEDATA *td = (NqTREEDATA *)NqAllocMem(sizeof(NqTREEDATA), NqMEMF_CLEAR);
    if (!td) return NULL;
    NqNewList(&td->leaflevels);
    NqNewList(&td->branchlevels);
    return td;
}

void NqFreeTreeData(NqTREEDATA *td)
{
    if (!td) return;
    while (NqNODE *n = NqRemHead(&td->branchlevels)) {
        NqBRANCHLEVEL *bl = (NqBRANCHLEVEL *)n;
        free_array(bl->sectarray, bl->trunkpartalloccount);
        free_array(bl->points, 2 * bl->pointalloccount); // points and uvs in one block
        free_array(bl->indices, bl->alloccount);
        NqFreeMem(bl, sizeof(NqBRANCHLEVEL));
    }
    while (NqNODE *n = NqRemHead(&td->leaflevels)) {
        NqLEAFLEVEL *ll = (NqLEAFLEVEL *)n;
        free_array(ll->needlearray, ll->part2dalloccount);
        free_array(ll->part2dcol, ll->part2dalloccount);
        free_array(ll->leafparticles, ll->part3dalloccount);
        free_array(ll->part3dcol, ll->part3dalloccount);
        free_array(ll->quadparticles, ll->quadalloccount);
        free_array(ll->quadcol, ll->quadalloccount);
        NqFreeMem(ll, sizeof(NqLEAFLEVEL));
    }
    NqFreeMem(td, sizeof(NqTREEDATA));
}

NqBRANCHLEVEL *NqNewBranchLevel(NqTREEDATA *td, NqOBJ *level, NqINT levelid)
{
    NqBRANCHLEVEL *bl = td ? (NqBRANCHLEVEL *)NqAllocMem(sizeof(NqBRANCHLEVEL), NqMEMF_CLEAR) : NULL;
    if (!bl) return NULL;
    bl->level = level;
    bl->levelid = levelid;
    NqMxIdentity(bl->branchmatrix);
    NqAddTail(&td->branchlevels, &bl->n);
    return bl;
}

NqLEAFLEVEL *NqNewLeafLevel(NqTREEDATA *td, NqOBJ *level, NqINT levelid)
{
    NqLEAFLEVEL *ll = td ? (NqLEAFLEVEL *)NqAllocMem(sizeof(NqLEAFLEVEL), NqMEMF_CLEAR) : NULL;
    if (!ll) return NULL;
    ll->level = level;
    ll->levelid = levelid;
    NqMxIdentity(ll->leafmatrix);
    NqAddTail(&td->leaflevels, &ll->n);
    return ll;
}

int NqBranchLevelMoreSections(NqBRANCHLEVEL *bl)
{
    return bl && more_entries(&bl->sectarray, (NqFLOATCOLOR3 **)NULL, bl->trunkpartcount, &bl->trunkpartalloccount);
}

int NqBranchLevelMoreIndices(NqBRANCHLEVEL *bl)
{
    return bl && more_entries(&bl->indices, (NqFLOATCOLOR3 **)NULL, bl->count, &bl->alloccount);
}

// Points and their UVs share one block: the UVs start after `pointalloccount` points.
int NqBranchLevelMorePoints(NqBRANCHLEVEL *bl)
{
    if (!bl) return 0;
    const size_t cap = (size_t)bl->pointalloccount, more = next_capacity(cap);
    NqVECTOR *block = more ? (NqVECTOR *)NqAllocMem(2 * more * sizeof(NqVECTOR), 0) : NULL;
    if (!block) return 0;
    if (bl->points) {
        memcpy(block, bl->points, (size_t)bl->pcount * sizeof(NqVECTOR));
        memcpy(block + more, bl->uvs, (size_t)bl->pcount * sizeof(NqVECTOR));
        NqFreeMem(bl->points, 2 * cap * sizeof(NqVECTOR));
    }
    bl->points = block;
    bl->uvs = block + more;
    bl->pointalloccount = (NqINT)more;
    return 1;
}

int NqLeafLevelMoreNeedles(NqLEAFLEVEL *ll)
{
    return ll && more_entries(&ll->needlearray, &ll->part2dcol, ll->part2dcount, &ll->part2dalloccount);
}

int NqLeafLevelMoreLeafParticles(NqLEAFLEVEL *ll)
{
    return ll && more_entries(&ll->leafparticles, &ll->part3dcol, ll->part3dcount, &ll->part3dalloccount);
}

int NqLeafLevelMoreQuadParticles(NqLEAFLEVEL *ll)
{
    return ll && more_entries(&ll->quadparticles, &ll->quadcol, ll->quadcount, &ll->quadalloccount);
}

int NqRegisterPlantClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Plant"}, {NqRCA_Version, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_PLANT, plant_dispatch, 0, "nqplant", "nqplant", plant_texts, 1,
                                   tags,         NULL};
    if (plant_reg.cl && NqClassFind(NqCLID_PLANT) == plant_reg.cl) return 1;
    if (!NqClassFind(NqCLID_LEVEL) || !NqClassRegister(app, &def, &plant_reg)) return 0;
    NqSetClassAttrs(NqCLID_PLANT, NqRCA_Description, NqClassRegText(&plant_reg, 0), NqTAG_END);
    return 1;
}

} // extern "C"
