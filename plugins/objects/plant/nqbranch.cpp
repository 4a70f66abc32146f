// The branch (2538, "Branch"): the growth parameters of one generation of a plant's woody
// structure and its taper and leaf curves; creation with the defaults, set with the ranges and
// announcements, copies with curves of their own, and the file record.
#include "plugins/objects/plant/nqbranch.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

#include "nqbranchfields.h"
#include "nqplantclass.h"

namespace {

using nqidata = nqplant::BranchFields;

const NqFLOAT PI = 3.14159265358979323846;
const NqFLOAT FAR = 1e12; // no upper bound of its own
const int RECORD_VERSION = 2;
const int LEAF = 0, TAPER = 1;

NqLOCALE branch_texts[] = {{(char *)"Branch", (char *)"Branch", 0}};
NqCLASSREG branch_reg;
nqplant::ClassIcon class_icon;
int created = 0; // the name counter: every creation counts, a failed one too

using namespace nqplant;

#define F(name, lo, hi)                                                                                                \
    value_attr(#name, NqBRANCHA_##name, NqTID_FLOAT, NqTNF_ANIMATEABLE, S_FLOAT, offsetof(nqidata, name), true, lo, hi)
#define FREE(name) value_attr(#name, NqBRANCHA_##name, NqTID_FLOAT, NqTNF_ANIMATEABLE, S_FLOAT, offsetof(nqidata, name))
#define W(name, lo, hi)                                                                                                \
    value_attr(#name, NqBRANCHA_##name, NqTID_INTEGER, NqTNF_ANIMATEABLE, S_WORD, offsetof(nqidata, name), true, lo, hi)
#define B(name, type)                                                                                                  \
    value_attr(#name, NqBRANCHA_##name, type, NqTNF_ANIMATEABLE, S_UBYTE, offsetof(nqidata, name),                     \
               type == NqTID_INTEGER, 1, 100)

// In the order of the public table; the two curve objects are not public.
const AttrDef branch_attrs[] = {
    value_attr("Geometry", NqBRANCHA_Geometry, NqTID_INTEGER, 0, S_UBYTE, offsetof(nqidata, Geometry)),
    F(HSpread, -1, 1),
    F(HSpreadByAge, -1, 1),
    W(SubCnt, 0, 1000),
    W(Cut, -32768, 32767),
    F(CutRnd, 0, 1),
    W(ActiveFrom, 0, 32767),
    W(ActiveTo, 0, 32767),
    F(ActiveRnd, 0, 1),
    B(ActiveByCut, NqTID_BOOLEAN),
    B(OwnHierarchy, NqTID_BOOLEAN),
    F(Branchless, 0, FAR),
    F(Age, -1, 1000),
    F(AgeRnd, 0, 1),
    F(Bumpiness, 0, 2),
    F(SubCntRnd, 0, 1),
    F(Thickness, 0.01, 1),
    F(ThicknessRnd, 0, 1),
    F(ThicknessByAge, 0, 0.99),
    F(Density, 0.01, 10),
    FREE(SideShift),
    F(Tapering, 0, 0.99),
    F(TaperingRnd, 0, 1),
    points_attr("TaperCurvePoints", NqBRANCHA_TaperCurvePoints, TAPER, 0, NqBRANCHA_TaperCurvePointCount,
                NqBRANCHA_TaperCurvePointSize),
    count_attr("TaperCurvePointCount", NqBRANCHA_TaperCurvePointCount, TAPER, 0),
    size_attr("TaperCurvePointSize", NqBRANCHA_TaperCurvePointSize, 8),
    F(Growth, 0.01, 100),
    F(GrowthRnd, 0, 1),
    F(GrowthByAge, 0.01, 100),
    value_attr("Angle", NqBRANCHA_Angle, NqTID_FLOAT, NqTNF_ANIMATEABLE, S_FLOAT, offsetof(nqidata, Angle), true, 0.01,
               PI, NqTNS_ANGLE),
    F(AngleRnd, 0, 1),
    FREE(AngleByAge),
    FREE(Twist),
    F(TwistRnd, 0, 1),
    F(Gravity, -100, 100),
    F(GravityByAge, -100, 100),
    F(NoiseScale, 0.01, 100),
    F(NoiseAmplitude, 0, 100),
    B(LeafDensityU, NqTID_INTEGER),
    B(LeafDensityV, NqTID_INTEGER),
    points_attr("LeafCurvePoints", NqBRANCHA_LeafCurvePoints, LEAF, 0, NqBRANCHA_LeafCurvePointCount,
                NqBRANCHA_LeafCurvePointSize),
    count_attr("LeafCurvePointCount", NqBRANCHA_LeafCurvePointCount, LEAF, 0),
    size_attr("LeafCurvePointSize", NqBRANCHA_LeafCurvePointSize, 8),
    curve_attr(NqBRANCHA_TaperCurve, TAPER),
    curve_attr(NqBRANCHA_LeafCurve, LEAF),
};

#undef F
#undef FREE
#undef W
#undef B

const CurveSlot branch_curves[] = {
    {offsetof(nqidata, leafcurve), NqBRANCHM_PREPARELEAFCURVECHANGES, NqBRANCHM_LEAFCURVECHANGED},
    {offsetof(nqidata, tapercurve), NqBRANCHM_PREPARETAPERCURVECHANGES, NqBRANCHM_TAPERCURVECHANGED},
};

ClassAttrs attrs = {"Branch", branch_attrs, (int)(sizeof branch_attrs / sizeof branch_attrs[0]), branch_curves, 2, {}};

const Default branch_defaults[] = {
    {NqBRANCHA_ActiveFrom, {0}},   {NqBRANCHA_ActiveByCut, {0}},    {NqBRANCHA_OwnHierarchy, {0}},
    {NqBRANCHA_ActiveRnd, {0}},    {NqBRANCHA_HSpread, {0}},        {NqBRANCHA_HSpreadByAge, {0}},
    {NqBRANCHA_AgeRnd, {0}},       {NqBRANCHA_Bumpiness, {0}},      {NqBRANCHA_CutRnd, {0}},
    {NqBRANCHA_SubCntRnd, {0}},    {NqBRANCHA_ThicknessRnd, {0}},   {NqBRANCHA_SideShift, {0}},
    {NqBRANCHA_TaperingRnd, {0}},  {NqBRANCHA_GrowthRnd, {0}},      {NqBRANCHA_AngleRnd, {0}},
    {NqBRANCHA_Twist, {0}},        {NqBRANCHA_TwistRnd, {0}},       {NqBRANCHA_Gravity, {0}},
    {NqBRANCHA_GravityByAge, {0}}, {NqBRANCHA_NoiseAmplitude, {0}}, {NqBRANCHA_SubCnt, {3}},
    {NqBRANCHA_Branchless, {1}},   {NqBRANCHA_ActiveTo, {100}},     {NqBRANCHA_Cut, {100}},
    {NqBRANCHA_Age, {4}},          {NqBRANCHA_Thickness, {1}},      {NqBRANCHA_ThicknessByAge, {0.2}},
    {NqBRANCHA_Density, {0.2}},    {NqBRANCHA_Tapering, {0.3}},     {NqBRANCHA_Growth, {0.8}},
    {NqBRANCHA_GrowthByAge, {1}},  {NqBRANCHA_Angle, {PI / 3}},     {NqBRANCHA_AngleByAge, {0.5}},
    {NqBRANCHA_NoiseScale, {1}},   {NqBRANCHA_LeafDensityU, {3}},   {NqBRANCHA_LeafDensityV, {10}},
};

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #800000",      "                ", ".....       ....",
    ".....     ......", ".....   .....   ", "...........     ", "............    ", ".........   ..  ",
    ".......       . ", "......          ", ".....           ", ".....           ", ".....           ",
    ".....           ", ".....           ", "                ", "                ",
};
const void *const icon_data[] = {"nqplant2/clbranch", icon_xpm};

nqidata *bdata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void reset(NqCLASS *cl, NqOBJ *obj, bool quiet)
{
    set_curve(attrs, cl, obj, LEAF, new_curve(1, false));
    set_curve(attrs, cl, obj, TAPER, new_curve(1, true));
    apply_defaults(attrs, cl, obj, branch_defaults, (int)(sizeof branch_defaults / sizeof branch_defaults[0]), quiet);
}

void *branch_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = create_numbered(cl, obj, p1, p2, tags, NqClassRegText(&branch_reg, 0), created++);
    if (!o) return NULL;
    memset(bdata(cl, o), 0, sizeof(nqidata));
    reset(cl, o, true);
    set_attrs(attrs, cl, o, tags, true);
    return o;
}

bool lists(NqTAG *change, NqINT tag)
{
    NqTAG *state = change, *t;
    while (change && (t = NqTagNext(&state)) != NULL)
        if (t->ident == tag) return true;
    return false;
}

// The growth's output level: the record of the branch's own target id, or the shared one.
void *begin_grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td)
{
    nqidata *d = bdata(cl, obj);
    d->bl = NULL;
    if (!td) return NULL;
    NqINT id = 0;
    if (d->OwnHierarchy) NqGetAttrs(obj, NqPLANTA_TargetID, &id, NqTAG_END);
    for (NqNODE *n = td->branchlevels.head; n && n->next; n = n->next)
        if (((NqBRANCHLEVEL *)n)->levelid == id) {
            d->bl = (NqBRANCHLEVEL *)n;
            break;
        }
    return d->bl;
}

void *branch_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "Branch");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata *d = bdata(cl, obj);
    const bool ok =
        write_float(file, d->Age) && write_float(file, d->Angle) && write_word(file, d->SubCnt) &&
        write_word(file, d->ActiveFrom) && write_word(file, d->ActiveTo) && write_byte(file, d->Geometry) &&
        write_float(file, d->Branchless) && write_float(file, d->AgeRnd) && write_word(file, d->Cut) &&
        write_float(file, d->CutRnd) && write_float(file, d->SubCntRnd) && write_float(file, d->Thickness) &&
        write_float(file, d->ThicknessRnd) && write_float(file, d->ThicknessByAge) && write_float(file, d->Density) &&
        write_float(file, d->SideShift) && write_float(file, d->Tapering) && write_float(file, d->TaperingRnd) &&
        write_float(file, d->Growth) && write_float(file, d->GrowthRnd) && write_float(file, d->AngleRnd) &&
        write_float(file, d->AngleByAge) && write_float(file, d->Twist) && write_float(file, d->TwistRnd) &&
        write_float(file, d->Gravity) && write_float(file, d->GravityByAge) && write_float(file, d->NoiseScale) &&
        write_float(file, d->NoiseAmplitude) && write_float(file, d->HSpread) && write_float(file, d->HSpreadByAge) &&
        write_byte(file, d->LeafDensityU) && write_byte(file, d->LeafDensityV) &&
        write_curve(file, d->leafcurve, tags) && write_curve(file, d->tapercurve, tags) &&
        write_float(file, d->ActiveRnd) && write_byte(file, d->ActiveByCut) && write_byte(file, d->OwnHierarchy) &&
        write_float(file, d->Bumpiness) && write_float(file, d->GrowthByAge);
    return ok ? (void *)1 : NULL;
}

// One field of the record, read and stored with the set rule; false when the read failed.
struct Reader : FieldReader {
    NqCLASS *cl;
    NqOBJ *obj;
    bool curve(int which)
    {
        NqOBJ *c = NULL;
        if (!read_curve(file, &c)) return false;
        if (c) set_curve(attrs, cl, obj, which, c);
        return true;
    }
};

void *branch_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "Branch");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_BRANCH, tags);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "Branch: a record of version %d is newer than %d", version, RECORD_VERSION);
    Reader r{{file, attrs, bdata(cl, obj)}, cl, obj};
    bool ok = r.f(NqBRANCHA_Age) && r.f(NqBRANCHA_Angle) && r.w(NqBRANCHA_SubCnt) && r.w(NqBRANCHA_ActiveFrom) &&
              r.w(NqBRANCHA_ActiveTo) && r.b(NqBRANCHA_Geometry) && r.f(NqBRANCHA_Branchless) &&
              r.f(NqBRANCHA_AgeRnd) && r.w(NqBRANCHA_Cut) && r.f(NqBRANCHA_CutRnd) && r.f(NqBRANCHA_SubCntRnd) &&
              r.f(NqBRANCHA_Thickness) && r.f(NqBRANCHA_ThicknessRnd) && r.f(NqBRANCHA_ThicknessByAge) &&
              r.f(NqBRANCHA_Density) && r.f(NqBRANCHA_SideShift) && r.f(NqBRANCHA_Tapering) &&
              r.f(NqBRANCHA_TaperingRnd) && r.f(NqBRANCHA_Growth) && r.f(NqBRANCHA_GrowthRnd) &&
              r.f(NqBRANCHA_AngleRnd) && r.f(NqBRANCHA_AngleByAge) && r.f(NqBRANCHA_Twist) && r.f(NqBRANCHA_TwistRnd) &&
              r.f(NqBRANCHA_Gravity) && r.f(NqBRANCHA_GravityByAge) && r.f(NqBRANCHA_NoiseScale) &&
              r.f(NqBRANCHA_NoiseAmplitude) && r.f(NqBRANCHA_HSpread) && r.f(NqBRANCHA_HSpreadByAge) &&
              r.b(NqBRANCHA_LeafDensityU) && r.b(NqBRANCHA_LeafDensityV) && r.curve(LEAF) && r.curve(TAPER);
    if (ok && version >= 1)
        ok = r.f(NqBRANCHA_ActiveRnd) && r.b(NqBRANCHA_ActiveByCut) && r.b(NqBRANCHA_OwnHierarchy) &&
             r.f(NqBRANCHA_Bumpiness);
    if (ok && version >= 2) ok = r.f(NqBRANCHA_GrowthByAge);
    return ok ? (void *)1 : NULL;
}

void *branch_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, attrs.table.data(), &answer)) return answer;
    if (class_release_method(cl, obj, method, p1, p2, p3, class_icon, &branch_reg, &answer)) return answer;
    if ((NqOBJ *)cl != obj && branch_growth_method(cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: return branch_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE:
        set_curve(attrs, cl, obj, LEAF, NULL);
        set_curve(attrs, cl, obj, TAPER, NULL);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(attrs, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(attrs, cl, obj, (NqTAG *)p3, class_icon, icon_data);
    case NqRM_READ: return branch_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return branch_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) copy_curves(attrs, cl, c, obj);
        return c;
    }
    case NqRM_ASSIGN:
        // An assignment from itself would copy the curves it has just released.
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_BRANCH)) {
            set_curve(attrs, cl, obj, LEAF, NULL);
            set_curve(attrs, cl, obj, TAPER, NULL);
            *bdata(cl, obj) = *bdata(cl, (NqOBJ *)p3);
            copy_curves(attrs, cl, obj, (NqOBJ *)p3);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqBRANCHM_PREPARELEAFCURVECHANGES:
    case NqBRANCHM_PREPARETAPERCURVECHANGES:
        if (lists((NqTAG *)p3, NqCURVA_Points))
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag,
                      NqIntToWord(method == NqBRANCHM_PREPARELEAFCURVECHANGES ? NqBRANCHA_LeafCurvePoints
                                                                              : NqBRANCHA_TaperCurvePoints),
                      NqTAG_END);
        return obj;
    case NqBRANCHM_LEAFCURVECHANGED:
    case NqBRANCHM_TAPERCURVECHANGED:
        return NqSendMsgA3(
            obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL,
            NqIntToWord(method == NqBRANCHM_LEAFCURVECHANGED ? NqBRANCHA_LeafCurvePoints : NqBRANCHA_TaperCurvePoints));
    case NqPLANTM_BEGINGROW: return begin_grow(cl, obj, (NqTREEDATA *)p3);
    case NqPLANTM_RESET: reset(cl, obj, false); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBranchClass(NqAPP *app)
{
    static NqTAG tags[] = {
        {NqRCA_Name, (void *)"Branch"}, {NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PLANT, NqCLID_BRANCH, branch_dispatch, (int)sizeof(nqidata),
                                   "nqbranch",   "nqplant",     branch_texts,    1,
                                   tags,         NULL};
    if (!NqRegisterPlantClass(app)) return 0;
    build_table(attrs);
    const bool fresh = !branch_reg.cl;
    if (!NqClassRegister(app, &def, &branch_reg)) return 0;
    if (fresh) {
        created = 0; // a class registered anew (a new application in the same process) numbers afresh
        NqSetClassAttrs(NqCLID_BRANCH, NqRCA_Description, NqClassRegText(&branch_reg, 0), NqTAG_END);
    }
    return 1;
}
