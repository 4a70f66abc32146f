// The branch (2538, "Branch"): the growth parameters of one generation of a plant's woody
// structure and its taper and leaf curves; creation with the defaults, set with the ranges and
// announcements, copies with curves of their own, and the file record.
#include "plugins/objects/plant/nqbranch.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

#include "nqbranchfields.h"
#include "nqplantclass.h"

namespace {

using nqidata = nqplant::BranchFields;

const NqFLOAT PI = 3.14159265358979323846;
// The highest version named by a saved() row of the table, 2 for GrowthByAge. Registration hands
// it out as NqRCA_Version, so a row saved from a later version needs this raised with it.
const int RECORD_VERSION = 2;
// Indexes into curve_slots, so the slots must stay in this order.
const int LEAF = 0, TAPER = 1;

NqLOCALE branch_texts[] = {{(char *)"Branch", (char *)"Branch", 0}};
// Its cl stays null until the class is registered; NqRegisterBranchClass reads that to tell a
// first registration from a repeated one.
NqCLASSREG branch_reg;
nqplant::ClassIcon class_icon;
int created = 0; // the name counter: every creation counts, a failed one too

using namespace nqplant;

// Each slot ties a curve pointer in the record to the two messages branch_dispatch answers before
// and after that curve changes.
const CurveSlot curve_slots[] = {
    {offsetof(nqidata, leafcurve), NqBRANCHM_PREPARELEAFCURVECHANGES, NqBRANCHM_LEAFCURVECHANGED},
    {offsetof(nqidata, tapercurve), NqBRANCHM_PREPARETAPERCURVECHANGES, NqBRANCHM_TAPERCURVECHANGED},
};
// The 2 is the number of slots and has to follow the array.
const Curves curves = {curve_slots, 2};

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #800000",      "                ", ".....       ....",
    ".....     ......", ".....   .....   ", "...........     ", "............    ", ".........   ..  ",
    ".......       . ", "......          ", ".....           ", ".....           ", ".....           ",
    ".....           ", ".....           ", "                ", "                ",
};
const void *const icon_data[] = {"nqplant2/clbranch", icon_xpm};

#define F(name) NqField(#name, NqBRANCHA_##name, NqTID_FLOAT, NqIN(nqidata, name)).animated()
// Serves NqWORD and NqUBYTE fields alike, so a row's range must fit the field behind it:
// LeafDensityU is a byte and stops at 100.
#define W(name) NqField(#name, NqBRANCHA_##name, NqTID_INTEGER, NqIN(nqidata, name)).animated()
#define B(name) NqField(#name, NqBRANCHA_##name, NqTID_BOOLEAN, NqIN(nqidata, name)).animated()

// In the order of the public table; the record's places are the fields' places in it (the two
// curves at 33 and 34, ActiveRnd to Bumpiness from version 1, GrowthByAge from 2). A word
// field keeps to its 16 bits.
const NqTAGNAME branch_attrs[] = {
    NqField("Geometry", NqBRANCHA_Geometry, NqTID_INTEGER, NqIN(nqidata, Geometry)).saved(6),
    F(HSpread).range(-1, 1).saved(29),
    F(HSpreadByAge).range(-1, 1).saved(30),
    W(SubCnt).range(0, 1000).saved(3),
    W(Cut).range(-32768, 32767).saved(9),
    F(CutRnd).range(0, 1).saved(10),
    W(ActiveFrom).range(0, 32767).saved(4),
    W(ActiveTo).range(0, 32767).saved(5),
    F(ActiveRnd).range(0, 1).saved(35, 1),
    B(ActiveByCut).saved(36, 1),
    B(OwnHierarchy).saved(37, 1),
    F(Branchless).floor(0).saved(7),
    F(Age).range(-1, 1000).saved(1),
    F(AgeRnd).range(0, 1).saved(8),
    F(Bumpiness).range(0, 2).saved(38, 1),
    F(SubCntRnd).range(0, 1).saved(11),
    F(Thickness).range(0.01, 1).saved(12),
    F(ThicknessRnd).range(0, 1).saved(13),
    F(ThicknessByAge).range(0, 0.99).saved(14),
    F(Density).range(0.01, 10).saved(15),
    F(SideShift).saved(16),
    F(Tapering).range(0, 0.99).saved(17),
    F(TaperingRnd).range(0, 1).saved(18),
    points_row<curves, TAPER, 0>("TaperCurvePoints", NqBRANCHA_TaperCurvePoints, NqBRANCHA_TaperCurvePointCount,
                                 NqBRANCHA_TaperCurvePointSize),
    count_row<curves, TAPER, 0>("TaperCurvePointCount", NqBRANCHA_TaperCurvePointCount),
    NqConstant("TaperCurvePointSize", NqBRANCHA_TaperCurvePointSize, 8),
    F(Growth).range(0.01, 100).saved(19),
    F(GrowthRnd).range(0, 1).saved(20),
    F(GrowthByAge).range(0.01, 100).saved(39, 2),
    F(Angle).range(0.01, PI).subtyped(NqTNS_ANGLE).saved(2),
    F(AngleRnd).range(0, 1).saved(21),
    F(AngleByAge).saved(22),
    F(Twist).saved(23),
    F(TwistRnd).range(0, 1).saved(24),
    F(Gravity).range(-100, 100).saved(25),
    F(GravityByAge).range(-100, 100).saved(26),
    F(NoiseScale).range(0.01, 100).saved(27),
    F(NoiseAmplitude).range(0, 100).saved(28),
    W(LeafDensityU).range(1, 100).saved(31),
    W(LeafDensityV).range(1, 100).saved(32),
    points_row<curves, LEAF, 0>("LeafCurvePoints", NqBRANCHA_LeafCurvePoints, NqBRANCHA_LeafCurvePointCount,
                                NqBRANCHA_LeafCurvePointSize),
    count_row<curves, LEAF, 0>("LeafCurvePointCount", NqBRANCHA_LeafCurvePointCount),
    NqConstant("LeafCurvePointSize", NqBRANCHA_LeafCurvePointSize, 8),
    // Not public: the curves themselves and the icon.
    curve_row<curves, LEAF>("LeafCurve", NqBRANCHA_LeafCurve, 33),
    curve_row<curves, TAPER>("TaperCurve", NqBRANCHA_TaperCurve, 34),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get<class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};

#undef F
#undef W
#undef B

// Fields not named here stay zero: every random share, ActiveFrom, the spreads, the flags and both
// curve pointers. The curves come from new_curves instead.
const nqidata branch_defaults = [] {
    nqidata d = {};
    d.SubCnt = 3;
    // At 1 the first step keeps its full length and may already bear sub-branches, since
    // grow_shape allows them once Branchless <= s + 1.
    d.Branchless = 1;
    // INIT refuses a sub-branch when ActiveTo <= s, so steps 0 to 99 qualify.
    d.ActiveTo = 100;
    d.Cut = 100;
    // Four steps, s = 0 to 3, unless the parent's MaxChildAge is lower: the step with age - s <= 1
    // is the last.
    d.Age = 4;
    d.Thickness = 1;
    // INIT scales the radius by 1 - 0.2 * (1 - a): a sub-branch starting at relative age 0 gets
    // 0.8 of its parent's radius, one at age 1 all of it.
    d.ThicknessByAge = 0.2;
    d.Density = 0.2;
    // Each full step ends at 0.7 of its starting radius, so two steps leave 0.49.
    d.Tapering = 0.3;
    d.Growth = 0.8;
    d.GrowthByAge = 1;
    d.Angle = PI / 3;
    // The angle becomes (1 - 0.5 * a) * Angle: 60 degrees at relative age 0, 30 at age 1.
    d.AngleByAge = 0.5;
    d.NoiseScale = 1;
    d.LeafDensityU = 3;
    // With the leaf curve at 1, leaf rows lie a tenth of the root length apart.
    d.LeafDensityV = 10;
    return d;
}();

// What a reset gives back, in its order (the geometry stays).
const NqINT reset_order[] = {
    NqBRANCHA_ActiveFrom,  NqBRANCHA_ActiveByCut,  NqBRANCHA_OwnHierarchy,   NqBRANCHA_ActiveRnd,
    NqBRANCHA_HSpread,     NqBRANCHA_HSpreadByAge, NqBRANCHA_AgeRnd,         NqBRANCHA_Bumpiness,
    NqBRANCHA_CutRnd,      NqBRANCHA_SubCntRnd,    NqBRANCHA_ThicknessRnd,   NqBRANCHA_SideShift,
    NqBRANCHA_TaperingRnd, NqBRANCHA_GrowthRnd,    NqBRANCHA_AngleRnd,       NqBRANCHA_Twist,
    NqBRANCHA_TwistRnd,    NqBRANCHA_Gravity,      NqBRANCHA_GravityByAge,   NqBRANCHA_NoiseAmplitude,
    NqBRANCHA_SubCnt,      NqBRANCHA_Branchless,   NqBRANCHA_ActiveTo,       NqBRANCHA_Cut,
    NqBRANCHA_Age,         NqBRANCHA_Thickness,    NqBRANCHA_ThicknessByAge, NqBRANCHA_Density,
    NqBRANCHA_Tapering,    NqBRANCHA_Growth,       NqBRANCHA_GrowthByAge,    NqBRANCHA_Angle,
    NqBRANCHA_AngleByAge,  NqBRANCHA_NoiseScale,   NqBRANCHA_LeafDensityU,   NqBRANCHA_LeafDensityV,
};

nqidata *bdata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// New curves: the leaf curve as the curve class makes it, the taper flat at 1.
void new_curves(NqCLASS *cl, NqOBJ *obj)
{
    // Growth divides the distance between leaf rows by this curve's value, so 0.5 doubles the gap.
    set_curve(curves, cl, obj, LEAF, new_curve(1, false));
    // Growth multiplies the radius by this curve, so at a flat 1 Tapering alone sets how a branch
    // thins.
    set_curve(curves, cl, obj, TAPER, new_curve(1, true));
}

// Creation, attribute access, copying, reset and the file record all work from this one
// description, so a new attribute goes into the table and its default into branch_defaults.
const NqATTRCLASS branch_class = {branch_attrs, &branch_defaults, "Branch", new_curves, announce_animated, nullptr};

const Record &record()
{
    // Built on first use, when branch_class is already set up, and then shared by reading and
    // writing, so both follow the same layout.
    static const Record r(branch_class);
    return r;
}

void *branch_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The number passed is the count before this creation: the first branch gets 0, the second 1.
    return create_numbered(cl, obj, p1, p2, tags, NqClassRegText(&branch_reg, 0), created++, branch_class);
}

bool lists(NqTAG *change, NqINT tag)
{
    // The walk moves a copy of the pointer. A null list skips the loop and answers false.
    NqTAG *state = change, *t;
    while (change && (t = NqTagNext(&state)) != NULL)
        if (t->ident == tag) return true;
    return false;
}

// The growth's output level: the record of the branch's own target id, or the shared one.
void *begin_grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td)
{
    nqidata *d = bdata(cl, obj);
    // Cleared first, so that a level from an earlier growth can't survive a missing tree or a
    // failed search.
    d->bl = NULL;
    if (!td) return NULL;
    // Id 0 stands for the shared level and is kept unless OwnHierarchy is set.
    NqINT id = 0;
    if (d->OwnHierarchy) NqGetAttrs(obj, NqPLANTA_TargetID, &id, NqTAG_END);
    // The node without a next only closes the list and is not a level, so the loop stops before
    // reading it.
    for (NqNODE *n = td->branchlevels.head; n && n->next; n = n->next)
        if (((NqBRANCHLEVEL *)n)->levelid == id) {
            d->bl = (NqBRANCHLEVEL *)n;
            break;
        }
    // NULL when no level has the id. INIT copies this pointer into each new record, and without it
    // tube and particle sections fail.
    return d->bl;
}

void *branch_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "Branch");
    // The superclass writes its part before the branch's own record; branch_read must keep the
    // same order.
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    return record().write(cl, obj, file) ? (void *)1 : NULL;
}

void *branch_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "Branch");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    // The version tells which places the file can hold: a version 1 record has 35 to 38 but not
    // 39.
    return record().read(cl, obj, file, NqVersionForClid(NqCLID_BRANCH, tags)) ? (void *)1 : NULL;
}

void *branch_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return branch_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return branch_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return branch_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &branch_class);
        if (c) copy_curves(curves, cl, c, obj);
        return c;
    }
    default: break;
    }
    // Each helper returns true when it took the method and has filled answer. The first to take it
    // wins, so the switch below sees only what all of them passed over.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &branch_class, &answer)) return answer;
    if (class_release_method(cl, obj, method, p1, p2, p3, class_icon, &branch_reg, &answer)) return answer;
    // A message to the class itself has no branch record behind it, and the growth methods read
    // that record at once.
    if ((NqOBJ *)cl != obj && branch_growth_method(cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    // The curves go first, because the record holding their pointers is gone once the superclass
    // has deleted the object.
    case NqRM_DELETE: release_curves(curves, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN:
        // An assignment from itself would copy the curves it has just released.
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_BRANCH)) {
            // This must come before the record is overwritten, which would lose the old curve
            // pointers.
            release_curves(curves, cl, obj);
            *bdata(cl, obj) = *bdata(cl, (NqOBJ *)p3);
            // After the plain assignment both records point at the same two curves; this gives the
            // target its own.
            copy_curves(curves, cl, obj, (NqOBJ *)p3);
        }
        // The superclass gets the assignment even when the source is not a branch and nothing was
        // copied here.
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqBRANCHM_PREPARELEAFCURVECHANGES:
    case NqBRANCHM_PREPARETAPERCURVECHANGES:
        // Only a change to the curve's points is announced, as those are what the branch exposes
        // as an animated attribute.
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
    case NqPLANTM_RESET:
        // New curves, then each default set and announced on its own.
        new_curves(cl, obj);
        // The count follows the array, so an attribute added to reset_order is reset without a
        // change here.
        reset_to_defaults(branch_class, obj, reset_order, (int)(sizeof reset_order / sizeof reset_order[0]));
        return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBranchClass(NqAPP *app)
{
    // Static, because the static class definition below keeps a pointer to these tags.
    static NqTAG tags[] = {
        {NqRCA_Name, (void *)"Branch"}, {NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PLANT, NqCLID_BRANCH, branch_dispatch, (int)sizeof(nqidata),
                                   "nqbranch",   "nqplant",     branch_texts,    1,
                                   tags,         NULL};
    // The plant class is the superclass named in the definition, so it has to be registered first.
    if (!NqRegisterPlantClass(app)) return 0;
    // Read before NqClassRegister fills branch_reg; afterwards a first call would look like a
    // repeated one. A repeated call leaves the name counter running.
    const bool fresh = !branch_reg.cl;
    if (!NqClassRegister(app, &def, &branch_reg)) return 0;
    if (fresh) {
        created = 0; // a class registered anew (a new application in the same process) numbers afresh
        NqSetClassAttrs(NqCLID_BRANCH, NqRCA_Description, NqClassRegText(&branch_reg, 0), NqTAG_END);
    }
    return 1;
}
