// The leaf (2539, "nqleaf"): one kind of foliage of a plant, its placement parameters, type,
// size, colours and three curves over the relative age (probability, colour and size weights);
// creation with the defaults, set with the ranges and announcements, copies with curves of their
// own, the curves' edits forwarded to the animation system, and the file record.
#include "plugins/objects/plant/nqleaf.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "core/nqrandom.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

#include "nqplantclass.h"

namespace {

// Instance data of one leaf object. The attribute table reaches the parameters by their offsets,
// and the growth code reads them directly. The three curves are separate objects held by pointer,
// so copying this struct shares them until copy_curves gives the target its own.
struct nqidata {
    NqUBYTE Type;
    NqUBYTE SeparateSizeRnd;
    NqUBYTE OwnHierarchy;
    NqFLOAT HSpread, HSpreadByAge, Angle, AngleRnd, PosRnd, Gravity, Shift;
    NqOBJ *probcurve;
    NqOBJ *ColorCurve;
    NqOBJ *SizeCurve;
    NqVECTOR Size;
    NqVECTOR SizeRnd;
    NqFLOATCOLOR3 Color1;
    NqFLOATCOLOR3 Color2;
    // Working state of a growth pass, not a parameter: begin_grow sets it, leaf_grow and grow_copy
    // add to it, and the attribute table has no row for it, so it is not in the file record.
    NqLEAFLEVEL *ll;
};

const NqFLOAT PI = 3.14159265358979323846;
const int RECORD_VERSION = 5;
// Indices into both curve_slots and the rows of curve_tags, so the order here and in those two
// tables must stay the same.
const int PROB = 0, COLOR = 1, SIZE = 2;

NqLOCALE leaf_texts[] = {{(char *)"DefaultName", (char *)"Leaf", 0}};
NqCLASSREG leaf_reg;
nqplant::ClassIcon class_icon;
// Running number handed to create_numbered for each new leaf; it starts again at 0 when the class
// is freshly registered.
int created = 0;

using namespace nqplant;

// One row per curve in the order PROB, COLOR, SIZE: where its pointer lies in nqidata, then the
// message sent before an edit and the one sent after it.
const CurveSlot curve_slots[] = {
    {offsetof(nqidata, probcurve), NqLEAFM_PREPAREPROBCURVECHANGES, NqLEAFM_PROBCURVECHANGED},
    {offsetof(nqidata, ColorCurve), NqLEAFM_PREPARECOLORCURVECHANGES, NqLEAFM_COLORCURVECHANGED},
    {offsetof(nqidata, SizeCurve), NqLEAFM_PREPARESIZECURVECHANGES, NqLEAFM_SIZECURVECHANGED},
};
const Curves curves = {curve_slots, 3};

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #008000",      ".               ", " .              ",
    "  .             ", "   ....         ", "   .......      ", "   ........     ", "   .........    ",
    "   ..........   ", "    .........   ", "     .........  ", "     .........  ", "      ........  ",
    "        ....... ", "          ..... ", "            ... ", "              . ",
};
const void *const icon_data[] = {"nqplant2/clleaf", icon_xpm};

// Builds a float row from one word, so the field in nqidata must be spelled exactly like the end
// of its NqLEAFA_ tag.
#define F(name) NqField(#name, NqLEAFA_##name, NqTID_FLOAT, NqIN(nqidata, name)).animated()
// In the order of the public table; the record's places are the fields' places in it (the
// curves at 10, 15 and 16). A type beyond the last is the last.
const NqTAGNAME leaf_attrs[] = {
    NqField("Type", NqLEAFA_Type, NqTID_INTEGER, NqIN(nqidata, Type)).range(NqLEAFTYPE_COPY, NqLEAFTYPE_NONE).saved(1),
    NqField("Size", NqLEAFA_Size, NqTID_VECTOR, NqIN(nqidata, Size)).animated().saved(2),
    NqField("SizeRnd", NqLEAFA_SizeRnd, NqTID_VECTOR, NqIN(nqidata, SizeRnd)).animated().saved(3),
    F(Angle).range(0.01, PI).subtyped(NqTNS_ANGLE).saved(4),
    F(AngleRnd).range(0, 1).saved(5),
    F(PosRnd).range(0, 1).saved(6),
    F(HSpread).range(-1, 1).saved(7),
    F(HSpreadByAge).range(-1, 1).saved(8),
    F(Gravity).saved(9),
    points_row<curves, PROB, 0>("LeafCurvePoints", NqLEAFA_ProbCurvePoints, NqLEAFA_ProbCurvePointCount,
                                NqLEAFA_ProbCurvePointSize),
    count_row<curves, PROB, 0>("LeafCurvePointCount", NqLEAFA_ProbCurvePointCount),
    NqConstant("LeafCurvePointSize", NqLEAFA_ProbCurvePointSize, 8),
    points_row<curves, COLOR, 0>("ColorCurvePoints", NqLEAFA_ColorCurvePoints, NqLEAFA_ColorCurvePointCount,
                                 NqLEAFA_ColorCurvePointSize),
    count_row<curves, COLOR, 0>("ColorCurvePointCount", NqLEAFA_ColorCurvePointCount),
    points_row<curves, COLOR, 1>("ColorCurvePoints2", NqLEAFA_ColorCurvePoints2, NqLEAFA_ColorCurvePointCount2,
                                 NqLEAFA_ColorCurvePointSize),
    count_row<curves, COLOR, 1>("ColorCurvePointCount2", NqLEAFA_ColorCurvePointCount2),
    points_row<curves, COLOR, 2>("ColorCurvePoints3", NqLEAFA_ColorCurvePoints3, NqLEAFA_ColorCurvePointCount3,
                                 NqLEAFA_ColorCurvePointSize),
    count_row<curves, COLOR, 2>("ColorCurvePointCount3", NqLEAFA_ColorCurvePointCount3),
    NqConstant("ColorCurvePointSize", NqLEAFA_ColorCurvePointSize, 24),
    points_row<curves, SIZE, 0>("SizeCurvePoints", NqLEAFA_SizeCurvePoints, NqLEAFA_SizeCurvePointCount,
                                NqLEAFA_SizeCurvePointSize),
    count_row<curves, SIZE, 0>("SizeCurvePointCount", NqLEAFA_SizeCurvePointCount),
    points_row<curves, SIZE, 1>("SizeCurvePoints2", NqLEAFA_SizeCurvePoints2, NqLEAFA_SizeCurvePointCount2,
                                NqLEAFA_SizeCurvePointSize),
    count_row<curves, SIZE, 1>("SizeCurvePointCount2", NqLEAFA_SizeCurvePointCount2),
    points_row<curves, SIZE, 2>("SizeCurvePoints3", NqLEAFA_SizeCurvePoints3, NqLEAFA_SizeCurvePointCount3,
                                NqLEAFA_SizeCurvePointSize),
    count_row<curves, SIZE, 2>("SizeCurvePointCount3", NqLEAFA_SizeCurvePointCount3),
    NqConstant("SizeCurvePointSize", NqLEAFA_SizeCurvePointSize, 24),
    NqField("LeafOwnHierarchy", NqLEAFA_OwnHierarchy, NqTID_BOOLEAN, NqIN(nqidata, OwnHierarchy)).saved(12, 2),
    NqField("LeafSeparateSizeRnd", NqLEAFA_SeparateSizeRnd, NqTID_BOOLEAN, NqIN(nqidata, SeparateSizeRnd)).saved(11, 1),
    NqField("Color1", NqLEAFA_Color1, NqTID_COLOR_RGB, NqIN(nqidata, Color1)).animated().saved(13, 3),
    NqField("Color2", NqLEAFA_Color2, NqTID_COLOR_RGB, NqIN(nqidata, Color2)).animated().saved(14, 3),
    F(Shift).saved(17, 5),
    // Not public: the curves themselves and the icon.
    curve_row<curves, PROB>("ProbCurve", NqLEAFA_ProbCurve, 10),
    curve_row<curves, COLOR>("ColorCurve", NqLEAFA_ColorCurve, 15, 3),
    curve_row<curves, SIZE>("SizeCurve", NqLEAFA_SizeCurve, 16, 4),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get<class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};

#undef F

// Fields not named here stay zero: no random variation, spread, gravity or shift. The curve
// pointers are null too, which is why new_curves is needed beside these defaults. PI / 4 is 45
// degrees and lies inside the range the table gives for Angle.
const nqidata leaf_defaults = [] {
    nqidata d = {};
    d.Size = {0.1, 0.01, 0.01};
    d.Angle = PI / 4;
    d.Type = NqLEAFTYPE_PARTICLELEAF;
    d.Color1 = {0.4, 0.8, 0.3};
    d.Color2 = {0.4, 0.8, 0.3};
    return d;
}();

// What a reset gives back, in its order.
const NqINT reset_order[] = {
    NqLEAFA_SeparateSizeRnd, NqLEAFA_OwnHierarchy, NqLEAFA_HSpread, NqLEAFA_HSpreadByAge, NqLEAFA_AngleRnd,
    NqLEAFA_PosRnd,          NqLEAFA_Gravity,      NqLEAFA_Shift,   NqLEAFA_SizeRnd,      NqLEAFA_Size,
    NqLEAFA_Angle,           NqLEAFA_Type,         NqLEAFA_Color1,  NqLEAFA_Color2,
};

// The leaf tags of each curve's sub-curves.
const NqINT curve_tags[3][3] = {
    {NqLEAFA_ProbCurvePoints, 0, 0},
    {NqLEAFA_ColorCurvePoints, NqLEAFA_ColorCurvePoints2, NqLEAFA_ColorCurvePoints3},
    {NqLEAFA_SizeCurvePoints, NqLEAFA_SizeCurvePoints2, NqLEAFA_SizeCurvePoints3},
};

nqidata *ldata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// New curves, each flat at 1.
void new_curves(NqCLASS *cl, NqOBJ *obj)
{
    // The probability needs one sub-curve; colour and size need three each, one per colour channel
    // or axis.
    set_curve(curves, cl, obj, PROB, new_curve(1, true));
    set_curve(curves, cl, obj, COLOR, new_curve(3, true));
    set_curve(curves, cl, obj, SIZE, new_curve(3, true));
}

// Ties the attribute table, the defaults and the curve creation together for the shared attribute
// code; creation, copying, attribute handling, reset and the file record all work from this one
// description.
const NqATTRCLASS leaf_class = {leaf_attrs, &leaf_defaults, "nqleaf", new_curves, announce_animated, nullptr};

const Record &record()
{
    // Built on the first call and then reused, so reading and writing follow the same layout.
    static const Record r(leaf_class);
    return r;
}

void *leaf_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The counter moves on with every call, whether or not creation succeeds, so numbers may be
    // skipped. The first leaf after a fresh registration gets 0.
    return create_numbered(cl, obj, p1, p2, tags, NqClassRegText(&leaf_reg, 0), created++, leaf_class);
}

int curve_index(int method)
{
    // Anything not listed counts as SIZE, so call this only with the six curve messages, as
    // leaf_dispatch does.
    switch (method) {
    case NqLEAFM_PREPAREPROBCURVECHANGES:
    case NqLEAFM_PROBCURVECHANGED: return PROB;
    case NqLEAFM_PREPARECOLORCURVECHANGES:
    case NqLEAFM_COLORCURVECHANGED: return COLOR;
    default: return SIZE;
    }
}

// A curve's edit: each changed sub-curve announced (before) or reported (after) under its tag.
void *curve_edit(NqOBJ *obj, int method, NqTAG *change)
{
    const int k = curve_index(method);
    // Relies on the numeric order of the message ids: the three PREPARE ids must not exceed
    // NqLEAFM_PREPARESIZECURVECHANGES, and the three CHANGED ids must lie above it.
    const bool before = method <= NqLEAFM_PREPARESIZECURVECHANGES;
    // The probability curve has a single sub-curve, so its change is reported without looking at
    // the tag list, even when that list is null. The announcement before the edit does go through
    // the list.
    if (!before && k == PROB)
        return NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqLEAFA_ProbCurvePoints));
    NqTAG *state = change, *t;
    while (change && (t = NqTagNext(&state)) != NULL) {
        // The curve's own tags count from Points, Points1, Points2, while the leaf's count from
        // Points, Points2, Points3. An edit of NqCURVA_Points1 on the colour curve gives sub 1 and
        // so NqLEAFA_ColorCurvePoints2.
        const int sub = t->ident == NqCURVA_Points    ? 0
                        : t->ident == NqCURVA_Points1 ? 1
                        : t->ident == NqCURVA_Points2 ? 2
                                                      : -1;
        // Skips tags that are not point lists, and the zero entries of curve_tags, which mark
        // sub-curves the probability curve does not have.
        if (sub < 0 || !curve_tags[k][sub]) continue;
        if (before)
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(curve_tags[k][sub]), NqTAG_END);
        else
            NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(curve_tags[k][sub]));
    }
    return obj;
}

// Chooses the leaf level that the following leaf_grow calls fill. It must run first in each pass:
// the old pointer is cleared at once, so if no level matches, leaf_grow finds null and returns
// NULL instead of writing to a level of an earlier pass.
void *begin_grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td)
{
    nqidata *d = ldata(cl, obj);
    d->ll = NULL;
    if (!td) return NULL;
    NqINT id = 0;
    // Leaves without their own hierarchy use the level with id 0; the others look for the one
    // carrying their own target id.
    if (d->OwnHierarchy) NqGetAttrs(obj, NqPLANTA_TargetID, &id, NqTAG_END);
    // The list ends in a node whose next is null. That node is only an end mark and must not be
    // read as a NqLEAFLEVEL.
    for (NqNODE *n = td->leaflevels.head; n && n->next; n = n->next)
        if (((NqLEAFLEVEL *)n)->levelid == id) {
            d->ll = (NqLEAFLEVEL *)n;
            break;
        }
    return d->ll;
}

// ---- growth ----

NqFLOAT leafrand(NqINT *key)
{
    // The number depends on the key alone, so the same starting key repeats the same growth. Key
    // 41 gives NqRand(41) and leaves 42 for the next draw; adding as unsigned lets the key wrap
    // without signed overflow.
    const NqFLOAT r = NqRand((NqUINT)*key);
    *key = (NqINT)((NqUINT)*key + 1u);
    return r;
}

NqFLOAT tag_float(NqTAG *tags, NqINT tag)
{
    // Float tags carry a pointer to the value, not the value itself; a missing tag reads as 0.
    const NqFLOAT *v = (const NqFLOAT *)NqTagVal(tags, tag, NULL);
    return v ? *v : 0;
}

NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR times(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot3(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }

// Room for one more element (and its colour) in a pair of leaf arrays.
template <typename T>
bool room(T **array, NqFLOATCOLOR3 **colours, NqINT count, NqINT *alloc, NqLEAFLEVEL *ll, int (*more)(NqLEAFLEVEL *))
{
    (void)array, (void)colours;
    // Asks for more space while one slot is still free: with 100 allocated, count 98 passes and
    // count 99 calls more. Callers must take the array address from the level after this call,
    // since growing may move the arrays.
    return count + 1 < *alloc || more(ll);
}

// The copy of one of the leaf's children placed on the leaf system L.
int grow_copy(NqOBJ *obj, nqidata *d, NqTREEDATA *td, NqINT *key, NqCOORDSYS L, const NqFLOAT s[3], const NqVECTOR &w,
              const NqFLOATCOLOR3 &col)
{
    NqINT n = 0;
    NqGetAttrs(obj, NqLEVA_SubCount, &n, NqTAG_END);
    // A leaf without children has nothing to copy, which counts as success and uses no random
    // number. Only a failed copy makes this method return 0.
    if (n <= 0) return 1;
    // Picks a child evenly: with 3 children a draw of 0.5 gives child 1. A draw of exactly 1 would
    // give 3, so the next line brings it back to 2.
    NqINT j = (NqINT)floor(leafrand(key) * n);
    if (j == n) j = n - 1;
    NqOBJ *tmpl = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(j));
    if (!tmpl) return 1;
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(tmpl, NqRM_COPY, NULL, NULL, NULL);
    if (!copy) return 0;
    NqMATRIX M;
    // M takes the child from its own space to absolute space; if the child cannot supply it,
    // identity is used.
    if (!NqSendMsgA3(tmpl, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M)) NqMxIdentity(M);
    NqCOORDSYS F;
    NqCSIdentity(&F);
    // F becomes the child's own system in absolute space, the origin moved as a point and the axes
    // as directions. Normalizing it drops the axis lengths, so the warp below does not cancel the
    // child's own scale.
    NqMxFTransform(&F.origin, M);
    NqMxFTransformL(&F.hor, M);
    NqMxFTransformL(&F.vert, M);
    NqMxFTransformL(&F.norm, M);
    NqCsNormalize(&F);
    // Size is not used for copies; only the random reduction and the curve weight scale the child.
    // With SizeRnd.r 0.5, a draw of 0.4 and weight 1, the factor is 0.8. L is passed by value, so
    // the caller's system keeps its lengths.
    L.hor = times(L.hor, (1 - d->SizeRnd.r * s[0]) * w.r);
    L.vert = times(L.vert, (1 - d->SizeRnd.s * s[1]) * w.s);
    L.norm = times(L.norm, (1 - d->SizeRnd.t * s[2]) * w.t);
    NqMATRIX W;
    // W maps the child's system F onto the scaled leaf system L; joined with M it takes the
    // child's object space straight to its place on the plant.
    NqMxOrthoWarp(W, &F.origin, &F.hor, &F.vert, &F.norm, &L.origin, &L.hor, &L.vert, &L.norm);
    NqMxFConcat(W, M);
    NqSetAttrs(copy, NqPRIMA_Matrix, W, NqPLANTA_TargetID, NqIntToWord(td->tid), NqTAG_END);
    // Must follow the setting of NqPRIMA_Matrix, which would otherwise overwrite the level's
    // matrix applied here.
    NqSendMsgA3(copy, NqPRIMM_PRECONCATMATRIX, NULL, NULL, d->ll->leafmatrix);
    NqSendMsgA3(d->ll->level, NqLEVM_ADDTAIL, d->ll->level, NULL, copy);
    if (td->SetColor) {
        NqFLOATCOLOR3 c = col;
        NqSetAttrs(copy, NqPRIMA_Color, &c, NqTAG_END);
    }
    return 1;
}

// Grows one leaf between two orientations of the stem. It returns 1 when the leaf was placed or
// deliberately left out, and NULL when input is missing or an element could not be made. The key
// belongs to the caller and advances through the pointer, so the order and number of draws decide
// every later leaf; moving a draw changes the look of existing plants.
void *leaf_grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td, NqTAG *tags)
{
    nqidata *d = ldata(cl, obj);
    NqINT *key = (NqINT *)NqTagVal(tags, NqPLANTA_RandomKey, NULL);
    const NqCOORDSYS *o1 = (const NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation1, NULL);
    const NqCOORDSYS *o2 = (const NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation2, NULL);
    if (!td || !key || !o1 || !o2 || !d->ll) return NULL;
    const NqINT i = (NqINT)NqWordToInt(NqTagVal(tags, NqPLANTA_HorizontalIndex, NqIntToWord(0)));
    NqINT n = (NqINT)NqWordToInt(NqTagVal(tags, NqPLANTA_HorizontalCount, NqIntToWord(1)));
    // The index is divided by n below, so a count under 1 is raised to 1.
    if (n < 1) n = 1;
    const NqFLOAT age1 = tag_float(tags, NqLEAFA_Age1), age2 = tag_float(tags, NqLEAFA_Age2);
    const NqFLOAT r1 = tag_float(tags, NqLEAFA_R1), r2 = tag_float(tags, NqLEAFA_R2);
    const NqFLOAT c = tag_float(tags, NqLEAFA_VerticalCoverage), p = tag_float(tags, NqLEAFA_VerticalParam);
    // 1. - 3. Position, relative age, probability.
    const NqFLOAT t = p - c * (i * d->Shift / n + d->PosRnd * leafrand(key));
    // t blends the values at the two orientations: 0 gives the first, 1 the second. With ages 0.2
    // and 0.6 and t 0.75, a is 0.5.
    const NqFLOAT a = (1 - t) * age1 + t * age2;
    // The curve replaces the age in q by the probability. Without a curve the age itself serves as
    // the probability.
    NqFLOAT q = a;
    if (d->probcurve) NqSendMsgA3(d->probcurve, NqCURVM_TRANSFORM_F, NULL, NULL, &q);
    // With q 0.3 a draw of 0.5 drops the leaf. The result is only remembered here, so that a
    // dropped leaf still makes the draws for orientation, size and colour.
    const bool dropped = leafrand(key) > q;
    // 4. The base system.
    NqCOORDSYS cs;
    VInterpolate(&cs.origin, &o1->origin, &o2->origin, t);
    VInterpolate(&cs.hor, &o1->hor, &o2->hor, t);
    VInterpolate(&cs.vert, &o1->vert, &o2->vert, t);
    VInterpolate(&cs.norm, &o1->norm, &o2->norm, t);
    // Blended axes are in general neither of unit length nor at right angles. norm is brought to
    // length 1 first because the next two lines subtract the parts along it, and the dot product
    // measures those parts correctly only for a unit vector.
    VNorm(&cs.norm);
    cs.hor = plus(cs.hor, times(cs.norm, -dot3(cs.hor, cs.norm)));
    cs.vert = plus(cs.vert, times(cs.norm, -dot3(cs.vert, cs.norm)));
    cs.vert = plus(cs.vert, times(cs.hor, -dot3(cs.vert, cs.hor)));
    VNorm(&cs.hor);
    VNorm(&cs.vert);
    // 5. - 7. The leaf system.
    NqFLOAT r = (1 - t) * r1 + t * r2;
    // The spread changes linearly with age: HSpread 0.2, HSpreadByAge 0.5 and age 0.5 give 0.45.
    NqFLOAT h = d->HSpread + d->HSpreadByAge * a;
    NqCOORDSYS L;
    NqCSIdentity(&L);
    // The object works out its own side orientation: cs goes in and L is filled with the result.
    // Floats are passed by address, so r and h must be variables that outlive the call. PosRnd,
    // already used along the stem, also serves as the horizontal angle variation.
    NqSendMsg2(obj, NqPLANTM_SUBORIENTATION, td, NqPLANTA_Orientation1, &cs, NqPLANTA_Orientation2, &L,
               NqPLANTA_HorizontalIndex, NqIntToWord(i), NqPLANTA_HorizontalCount, NqIntToWord(n),
               NqPLANTA_HorizontalAngleRnd, &d->PosRnd, NqPLANTA_HorizontalSpread, &h, NqPLANTA_VerticalAngle,
               &d->Angle, NqPLANTA_VerticalAngleRnd, &d->AngleRnd, NqPLANTA_Radius, &r, NqPLANTA_Gravity, &d->Gravity,
               NqPLANTA_RandomKey, key, NqTAG_END);
    // 8. - 10. Size draws, colour, size weights.
    NqFLOAT s[3];
    s[0] = leafrand(key);
    // Separate variation takes three draws, one per axis; otherwise a single draw serves all axes
    // and the random reduction uses the same number throughout. The setting therefore also shifts
    // the keys of later draws.
    if (d->SeparateSizeRnd) {
        s[1] = leafrand(key);
        s[2] = leafrand(key);
    } else {
        s[1] = s[2] = s[0];
    }
    // Stays white when the tree does not ask for colours; in that case no colour draw is made
    // either.
    NqFLOATCOLOR3 col = {1, 1, 1};
    if (td->SetColor) {
        NqFLOATCOLOR3 w = {a, a, a};
        if (d->ColorCurve) NqSendMsgA3(d->ColorCurve, NqCURVM_TRANSFORM_C, NULL, NULL, &w);
        // One draw for all channels keeps the colour on the straight line between Color1 and
        // Color2. With u 0.25 and reds of 0.4 and 0.8, red is 0.5 before the curve's weight.
        const NqFLOAT u = leafrand(key);
        col = {w.red * ((1 - u) * d->Color1.red + u * d->Color2.red),
               w.green * ((1 - u) * d->Color1.green + u * d->Color2.green),
               w.blue * ((1 - u) * d->Color1.blue + u * d->Color2.blue)};
    }
    // All three components start as the age, and the curve turns them into one weight per axis;
    // without a curve the leaf scales with its age.
    NqVECTOR w = {a, a, a};
    if (d->SizeCurve) NqSendMsgA3(d->SizeCurve, NqCURVM_TRANSFORM_V, NULL, NULL, &w);
    if (dropped) return (void *)1;
    // 11. What the leaf becomes.
    NqLEAFLEVEL *ll = d->ll;
    // Size is relative to root_len: Size.r 0.1 with a root_len of 200 gives 20 before the random
    // reduction and the weight.
    const NqFLOAT R = td->root_len;
    const NqFLOAT e1 = d->Size.r * R * (1 - d->SizeRnd.r * s[0]) * w.r;
    const NqFLOAT e2 = d->Size.s * R * (1 - d->SizeRnd.s * s[1]) * w.s;
    const NqFLOAT e3 = d->Size.t * R * (1 - d->SizeRnd.t * s[2]) * w.t;
    // Size.r runs along L.norm, the other two sizes along L.hor and L.vert. The origin is moved
    // out by the whole of hor, so L.origin lies at the end of the opposite half axis and not at
    // the element's centre.
    auto element = [&](NqCOORDSYS *to) {
        to->hor = times(L.norm, e1);
        to->vert = times(L.hor, e2);
        to->norm = times(L.vert, e3);
        to->origin = plus(L.origin, to->hor);
    };
    switch (d->Type) {
    case NqLEAFTYPE_PARTICLEQUAD:
        // Room is made before the element's address is taken, and the count rises only once
        // element and colour are written, so a failed enlargement leaves the level's count
        // unchanged. The leaf and needle cases work the same way.
        if (!room(&ll->quadparticles, &ll->quadcol, ll->quadcount, &ll->quadalloccount, ll,
                  NqLeafLevelMoreQuadParticles))
            return NULL;
        element(&ll->quadparticles[ll->quadcount]);
        ll->quadcol[ll->quadcount++] = col;
        return (void *)1;
    case NqLEAFTYPE_PARTICLELEAF:
        if (!room(&ll->leafparticles, &ll->part3dcol, ll->part3dcount, &ll->part3dalloccount, ll,
                  NqLeafLevelMoreLeafParticles))
            return NULL;
        element(&ll->leafparticles[ll->part3dcount]);
        ll->part3dcol[ll->part3dcount++] = col;
        return (void *)1;
    // Here Size.r is the full length from p1 to p2, and Size.s and Size.t become the radii at the
    // two ends.
    case NqLEAFTYPE_PARTICLENEEDLE: {
        if (!room(&ll->needlearray, &ll->part2dcol, ll->part2dcount, &ll->part2dalloccount, ll, NqLeafLevelMoreNeedles))
            return NULL;
        NqSECTDATA &nd = ll->needlearray[ll->part2dcount];
        nd.p1 = L.origin;
        nd.p2 = plus(L.origin, times(L.norm, e1));
        nd.r1 = e2;
        nd.r2 = e3;
        ll->part2dcol[ll->part2dcount++] = col;
        return (void *)1;
    }
    case NqLEAFTYPE_COPY: return grow_copy(obj, d, td, key, L, s, w, col) ? (void *)1 : NULL;
    // A type without geometry, such as NqLEAFTYPE_NONE, adds nothing but still succeeds.
    default: return (void *)1;
    }
}

void *leaf_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "nqleaf");
    // The superclass writes its part before the leaf's record. leaf_read must keep the same order,
    // or the two parts would be read from the wrong places.
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    return record().write(cl, obj, file) ? (void *)1 : NULL;
}

void *leaf_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "nqleaf");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    // The version stored for the leaf class is passed on, so the record can tell which fields an
    // older file holds.
    return record().read(cl, obj, file, NqVersionForClid(NqCLID_LEAF, tags)) ? (void *)1 : NULL;
}

// Creation, file access and copying are handled before the shared attribute code sees the message,
// then the class and icon code gets its turn. What remains falls to the second switch and finally
// to the superclass.
void *leaf_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return leaf_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return leaf_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return leaf_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &leaf_class);
        // Target first, source second: the copy c gets curves of its own, made from those of obj.
        if (c) copy_curves(curves, cl, c, obj);
        return c;
    }
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &leaf_class, &answer)) return answer;
    if (class_release_method(cl, obj, method, p1, p2, p3, class_icon, &leaf_reg, &answer)) return answer;
    switch (method) {
    // The curves go first, because the instance data holding their pointers must not be used once
    // the superclass has deleted the object.
    case NqRM_DELETE: release_curves(curves, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN:
        // Assigning an object to itself would release the curves about to be copied, and another
        // kind of object has no leaf data to read. In both cases only the superclass part runs.
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_LEAF)) {
            // Must come before the struct copy, which overwrites the old pointers. After that copy
            // both leaves point to the same curves until copy_curves replaces them in obj.
            release_curves(curves, cl, obj);
            *ldata(cl, obj) = *ldata(cl, (NqOBJ *)p3);
            copy_curves(curves, cl, obj, (NqOBJ *)p3);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLEAFM_PREPAREPROBCURVECHANGES:
    case NqLEAFM_PREPARECOLORCURVECHANGES:
    case NqLEAFM_PREPARESIZECURVECHANGES:
    case NqLEAFM_PROBCURVECHANGED:
    case NqLEAFM_COLORCURVECHANGED:
    case NqLEAFM_SIZECURVECHANGED: return curve_edit(obj, method, (NqTAG *)p3);
    // The tree data arrives in p3 here, but in p1 for NqLEAFM_GROW, where p3 carries the tags.
    case NqPLANTM_BEGINGROW: return begin_grow(cl, obj, (NqTREEDATA *)p3);
    case NqLEAFM_GROW: return leaf_grow(cl, obj, (NqTREEDATA *)p1, (NqTAG *)p3);
    case NqPLANTM_RESET:
        // New curves, then each default set and announced on its own.
        new_curves(cl, obj);
        reset_to_defaults(leaf_class, obj, reset_order, (int)(sizeof reset_order / sizeof reset_order[0]));
        return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterLeafClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_PLANT, NqCLID_LEAF, leaf_dispatch, (int)sizeof(nqidata), "nqleaf", "nqplant", leaf_texts, 1, tags, NULL};
    // The plant class is the superclass named in def, so it has to be registered first.
    if (!NqRegisterPlantClass(app)) return 0;
    // Read before NqClassRegister fills leaf_reg. A repeated registration then leaves the
    // numbering and the description as they are.
    const bool fresh = !leaf_reg.cl;
    if (!NqClassRegister(app, &def, &leaf_reg)) return 0;
    if (fresh) {
        created = 0;
        NqSetClassAttrs(NqCLID_LEAF, NqRCA_Description, NqClassRegText(&leaf_reg, 0), NqTAG_END);
    }
    return 1;
}
