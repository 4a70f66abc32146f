// The leaf (2539, "nqleaf"): one kind of foliage of a plant, its placement parameters, type,
// size, colours and three curves over the relative age (probability, colour and size weights);
// creation with the defaults, set with the ranges and announcements, copies with curves of their
// own, the curves' edits forwarded to the animation system, and the file record.
#include "plugins/objects/plant/nqleaf.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include "core/nqrandom.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

#include "nqplantclass.h"

namespace {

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
    NqLEAFLEVEL *ll;
};

const NqFLOAT PI = 3.14159265358979323846;
const int RECORD_VERSION = 5;
const int PROB = 0, COLOR = 1, SIZE = 2;

NqLOCALE leaf_texts[] = {{(char *)"DefaultName", (char *)"Leaf", 0}};
NqCLASSREG leaf_reg;
nqplant::ClassIcon class_icon;
int created = 0;

using namespace nqplant;

const NqUWORD ANIM = NqTNF_ANIMATEABLE;

#define F(name, lo, hi)                                                                                                \
    value_attr(#name, NqLEAFA_##name, NqTID_FLOAT, ANIM, S_FLOAT, offsetof(nqidata, name), true, lo, hi)

// In the order of the public table; the three curve objects are not public.
const AttrDef leaf_attrs[] = {
    value_attr("Type", NqLEAFA_Type, NqTID_INTEGER, 0, S_UBYTE, offsetof(nqidata, Type), true, NqLEAFTYPE_COPY,
               NqLEAFTYPE_NONE),
    value_attr("Size", NqLEAFA_Size, NqTID_VECTOR, ANIM, S_VECTOR, offsetof(nqidata, Size)),
    value_attr("SizeRnd", NqLEAFA_SizeRnd, NqTID_VECTOR, ANIM, S_VECTOR, offsetof(nqidata, SizeRnd)),
    value_attr("Angle", NqLEAFA_Angle, NqTID_FLOAT, ANIM, S_FLOAT, offsetof(nqidata, Angle), true, 0.01, PI,
               NqTNS_ANGLE),
    F(AngleRnd, 0, 1),
    F(PosRnd, 0, 1),
    F(HSpread, -1, 1),
    F(HSpreadByAge, -1, 1),
    value_attr("Gravity", NqLEAFA_Gravity, NqTID_FLOAT, ANIM, S_FLOAT, offsetof(nqidata, Gravity)),
    points_attr("LeafCurvePoints", NqLEAFA_ProbCurvePoints, PROB, 0, NqLEAFA_ProbCurvePointCount,
                NqLEAFA_ProbCurvePointSize),
    count_attr("LeafCurvePointCount", NqLEAFA_ProbCurvePointCount, PROB, 0),
    size_attr("LeafCurvePointSize", NqLEAFA_ProbCurvePointSize, 8),
    points_attr("ColorCurvePoints", NqLEAFA_ColorCurvePoints, COLOR, 0, NqLEAFA_ColorCurvePointCount,
                NqLEAFA_ColorCurvePointSize),
    count_attr("ColorCurvePointCount", NqLEAFA_ColorCurvePointCount, COLOR, 0),
    points_attr("ColorCurvePoints2", NqLEAFA_ColorCurvePoints2, COLOR, 1, NqLEAFA_ColorCurvePointCount2,
                NqLEAFA_ColorCurvePointSize),
    count_attr("ColorCurvePointCount2", NqLEAFA_ColorCurvePointCount2, COLOR, 1, true),
    points_attr("ColorCurvePoints3", NqLEAFA_ColorCurvePoints3, COLOR, 2, NqLEAFA_ColorCurvePointCount3,
                NqLEAFA_ColorCurvePointSize),
    count_attr("ColorCurvePointCount3", NqLEAFA_ColorCurvePointCount3, COLOR, 2, true),
    size_attr("ColorCurvePointSize", NqLEAFA_ColorCurvePointSize, 24),
    points_attr("SizeCurvePoints", NqLEAFA_SizeCurvePoints, SIZE, 0, NqLEAFA_SizeCurvePointCount,
                NqLEAFA_SizeCurvePointSize),
    count_attr("SizeCurvePointCount", NqLEAFA_SizeCurvePointCount, SIZE, 0),
    points_attr("SizeCurvePoints2", NqLEAFA_SizeCurvePoints2, SIZE, 1, NqLEAFA_SizeCurvePointCount2,
                NqLEAFA_SizeCurvePointSize),
    count_attr("SizeCurvePointCount2", NqLEAFA_SizeCurvePointCount2, SIZE, 1, true),
    points_attr("SizeCurvePoints3", NqLEAFA_SizeCurvePoints3, SIZE, 2, NqLEAFA_SizeCurvePointCount3,
                NqLEAFA_SizeCurvePointSize),
    count_attr("SizeCurvePointCount3", NqLEAFA_SizeCurvePointCount3, SIZE, 2, true),
    size_attr("SizeCurvePointSize", NqLEAFA_SizeCurvePointSize, 24),
    value_attr("LeafOwnHierarchy", NqLEAFA_OwnHierarchy, NqTID_BOOLEAN, 0, S_UBYTE, offsetof(nqidata, OwnHierarchy)),
    value_attr("LeafSeparateSizeRnd", NqLEAFA_SeparateSizeRnd, NqTID_BOOLEAN, 0, S_UBYTE,
               offsetof(nqidata, SeparateSizeRnd)),
    value_attr("Color1", NqLEAFA_Color1, NqTID_COLOR_RGB, ANIM, S_COLOR, offsetof(nqidata, Color1)),
    value_attr("Color2", NqLEAFA_Color2, NqTID_COLOR_RGB, ANIM, S_COLOR, offsetof(nqidata, Color2)),
    value_attr("Shift", NqLEAFA_Shift, NqTID_FLOAT, ANIM, S_FLOAT, offsetof(nqidata, Shift)),
    curve_attr(NqLEAFA_ProbCurve, PROB),
    curve_attr(NqLEAFA_ColorCurve, COLOR),
    curve_attr(NqLEAFA_SizeCurve, SIZE),
};

#undef F

const CurveSlot leaf_curves[] = {
    {offsetof(nqidata, probcurve), NqLEAFM_PREPAREPROBCURVECHANGES, NqLEAFM_PROBCURVECHANGED},
    {offsetof(nqidata, ColorCurve), NqLEAFM_PREPARECOLORCURVECHANGES, NqLEAFM_COLORCURVECHANGED},
    {offsetof(nqidata, SizeCurve), NqLEAFM_PREPARESIZECURVECHANGES, NqLEAFM_SIZECURVECHANGED},
};

ClassAttrs attrs = {"nqleaf", leaf_attrs, (int)(sizeof leaf_attrs / sizeof leaf_attrs[0]), leaf_curves, 3, {}};

const Default leaf_defaults[] = {
    {NqLEAFA_SeparateSizeRnd, {0}},
    {NqLEAFA_OwnHierarchy, {0}},
    {NqLEAFA_HSpread, {0}},
    {NqLEAFA_HSpreadByAge, {0}},
    {NqLEAFA_AngleRnd, {0}},
    {NqLEAFA_PosRnd, {0}},
    {NqLEAFA_Gravity, {0}},
    {NqLEAFA_Shift, {0}},
    {NqLEAFA_SizeRnd, {0, 0, 0}},
    {NqLEAFA_Size, {0.1, 0.01, 0.01}},
    {NqLEAFA_Angle, {PI / 4}},
    {NqLEAFA_Type, {NqLEAFTYPE_PARTICLELEAF}},
    {NqLEAFA_Color1, {0.4, 0.8, 0.3}},
    {NqLEAFA_Color2, {0.4, 0.8, 0.3}},
};

// The leaf tags of each curve's sub-curves.
const NqINT curve_tags[3][3] = {
    {NqLEAFA_ProbCurvePoints, 0, 0},
    {NqLEAFA_ColorCurvePoints, NqLEAFA_ColorCurvePoints2, NqLEAFA_ColorCurvePoints3},
    {NqLEAFA_SizeCurvePoints, NqLEAFA_SizeCurvePoints2, NqLEAFA_SizeCurvePoints3},
};

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #008000",      ".               ", " .              ",
    "  .             ", "   ....         ", "   .......      ", "   ........     ", "   .........    ",
    "   ..........   ", "    .........   ", "     .........  ", "     .........  ", "      ........  ",
    "        ....... ", "          ..... ", "            ... ", "              . ",
};
const void *const icon_data[] = {"nqplant2/clleaf", icon_xpm};

nqidata *ldata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void reset(NqCLASS *cl, NqOBJ *obj, bool quiet)
{
    set_curve(attrs, cl, obj, PROB, new_curve(1, true));
    set_curve(attrs, cl, obj, COLOR, new_curve(3, true));
    set_curve(attrs, cl, obj, SIZE, new_curve(3, true));
    apply_defaults(attrs, cl, obj, leaf_defaults, (int)(sizeof leaf_defaults / sizeof leaf_defaults[0]), quiet);
}

void *leaf_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = create_numbered(cl, obj, p1, p2, tags, NqClassRegText(&leaf_reg, 0), created++);
    if (!o) return NULL;
    memset(ldata(cl, o), 0, sizeof(nqidata));
    reset(cl, o, true);
    set_attrs(attrs, cl, o, tags, true);
    return o;
}

int curve_index(int method)
{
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
    const bool before = method <= NqLEAFM_PREPARESIZECURVECHANGES;
    if (!before && k == PROB)
        return NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqLEAFA_ProbCurvePoints));
    NqTAG *state = change, *t;
    while (change && (t = NqTagNext(&state)) != NULL) {
        const int sub = t->ident == NqCURVA_Points    ? 0
                        : t->ident == NqCURVA_Points1 ? 1
                        : t->ident == NqCURVA_Points2 ? 2
                                                      : -1;
        if (sub < 0 || !curve_tags[k][sub]) continue;
        if (before)
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(curve_tags[k][sub]), NqTAG_END);
        else
            NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(curve_tags[k][sub]));
    }
    return obj;
}

void *begin_grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td)
{
    nqidata *d = ldata(cl, obj);
    d->ll = NULL;
    if (!td) return NULL;
    NqINT id = 0;
    if (d->OwnHierarchy) NqGetAttrs(obj, NqPLANTA_TargetID, &id, NqTAG_END);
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
    const NqFLOAT r = NqRand((NqUINT)*key);
    *key = (NqINT)((NqUINT)*key + 1u);
    return r;
}

NqFLOAT tag_float(NqTAG *tags, NqINT tag)
{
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
    return count + 1 < *alloc || more(ll);
}

// The copy of one of the leaf's children placed on the leaf system L.
int grow_copy(NqOBJ *obj, nqidata *d, NqTREEDATA *td, NqINT *key, NqCOORDSYS L, const NqFLOAT s[3], const NqVECTOR &w,
              const NqFLOATCOLOR3 &col)
{
    NqINT n = 0;
    NqGetAttrs(obj, NqLEVA_SubCount, &n, NqTAG_END);
    if (n <= 0) return 1;
    NqINT j = (NqINT)floor(leafrand(key) * n);
    if (j == n) j = n - 1;
    NqOBJ *tmpl = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(j));
    if (!tmpl) return 1;
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(tmpl, NqRM_COPY, NULL, NULL, NULL);
    if (!copy) return 0;
    NqMATRIX M;
    if (!NqSendMsgA3(tmpl, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M)) NqMxIdentity(M);
    NqCOORDSYS F;
    NqCSIdentity(&F);
    NqMxFTransform(&F.origin, M);
    NqMxFTransformL(&F.hor, M);
    NqMxFTransformL(&F.vert, M);
    NqMxFTransformL(&F.norm, M);
    NqCsNormalize(&F);
    L.hor = times(L.hor, (1 - d->SizeRnd.r * s[0]) * w.r);
    L.vert = times(L.vert, (1 - d->SizeRnd.s * s[1]) * w.s);
    L.norm = times(L.norm, (1 - d->SizeRnd.t * s[2]) * w.t);
    NqMATRIX W;
    NqMxOrthoWarp(W, &F.origin, &F.hor, &F.vert, &F.norm, &L.origin, &L.hor, &L.vert, &L.norm);
    NqMxFConcat(W, M);
    NqSetAttrs(copy, NqPRIMA_Matrix, W, NqPLANTA_TargetID, NqIntToWord(td->tid), NqTAG_END);
    NqSendMsgA3(copy, NqPRIMM_PRECONCATMATRIX, NULL, NULL, d->ll->leafmatrix);
    NqSendMsgA3(d->ll->level, NqLEVM_ADDTAIL, d->ll->level, NULL, copy);
    if (td->SetColor) {
        NqFLOATCOLOR3 c = col;
        NqSetAttrs(copy, NqPRIMA_Color, &c, NqTAG_END);
    }
    return 1;
}

void *leaf_grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td, NqTAG *tags)
{
    nqidata *d = ldata(cl, obj);
    NqINT *key = (NqINT *)NqTagVal(tags, NqPLANTA_RandomKey, NULL);
    const NqCOORDSYS *o1 = (const NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation1, NULL);
    const NqCOORDSYS *o2 = (const NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation2, NULL);
    if (!td || !key || !o1 || !o2 || !d->ll) return NULL;
    const NqINT i = (NqINT)NqWordToInt(NqTagVal(tags, NqPLANTA_HorizontalIndex, NqIntToWord(0)));
    NqINT n = (NqINT)NqWordToInt(NqTagVal(tags, NqPLANTA_HorizontalCount, NqIntToWord(1)));
    if (n < 1) n = 1;
    const NqFLOAT age1 = tag_float(tags, NqLEAFA_Age1), age2 = tag_float(tags, NqLEAFA_Age2);
    const NqFLOAT r1 = tag_float(tags, NqLEAFA_R1), r2 = tag_float(tags, NqLEAFA_R2);
    const NqFLOAT c = tag_float(tags, NqLEAFA_VerticalCoverage), p = tag_float(tags, NqLEAFA_VerticalParam);
    // 1. - 3. Position, relative age, probability.
    const NqFLOAT t = p - c * (i * d->Shift / n + d->PosRnd * leafrand(key));
    const NqFLOAT a = (1 - t) * age1 + t * age2;
    NqFLOAT q = a;
    if (d->probcurve) NqSendMsgA3(d->probcurve, NqCURVM_TRANSFORM_F, NULL, NULL, &q);
    const bool dropped = leafrand(key) > q;
    // 4. The base system.
    NqCOORDSYS cs;
    VInterpolate(&cs.origin, &o1->origin, &o2->origin, t);
    VInterpolate(&cs.hor, &o1->hor, &o2->hor, t);
    VInterpolate(&cs.vert, &o1->vert, &o2->vert, t);
    VInterpolate(&cs.norm, &o1->norm, &o2->norm, t);
    VNorm(&cs.norm);
    cs.hor = plus(cs.hor, times(cs.norm, -dot3(cs.hor, cs.norm)));
    cs.vert = plus(cs.vert, times(cs.norm, -dot3(cs.vert, cs.norm)));
    cs.vert = plus(cs.vert, times(cs.hor, -dot3(cs.vert, cs.hor)));
    VNorm(&cs.hor);
    VNorm(&cs.vert);
    // 5. - 7. The leaf system.
    NqFLOAT r = (1 - t) * r1 + t * r2;
    NqFLOAT h = d->HSpread + d->HSpreadByAge * a;
    NqCOORDSYS L;
    NqCSIdentity(&L);
    NqSendMsg2(obj, NqPLANTM_SUBORIENTATION, td, NqPLANTA_Orientation1, &cs, NqPLANTA_Orientation2, &L,
               NqPLANTA_HorizontalIndex, NqIntToWord(i), NqPLANTA_HorizontalCount, NqIntToWord(n),
               NqPLANTA_HorizontalAngleRnd, &d->PosRnd, NqPLANTA_HorizontalSpread, &h, NqPLANTA_VerticalAngle,
               &d->Angle, NqPLANTA_VerticalAngleRnd, &d->AngleRnd, NqPLANTA_Radius, &r, NqPLANTA_Gravity, &d->Gravity,
               NqPLANTA_RandomKey, key, NqTAG_END);
    // 8. - 10. Size draws, colour, size weights.
    NqFLOAT s[3];
    s[0] = leafrand(key);
    if (d->SeparateSizeRnd) {
        s[1] = leafrand(key);
        s[2] = leafrand(key);
    } else {
        s[1] = s[2] = s[0];
    }
    NqFLOATCOLOR3 col = {1, 1, 1};
    if (td->SetColor) {
        NqFLOATCOLOR3 w = {a, a, a};
        if (d->ColorCurve) NqSendMsgA3(d->ColorCurve, NqCURVM_TRANSFORM_C, NULL, NULL, &w);
        const NqFLOAT u = leafrand(key);
        col = {w.red * ((1 - u) * d->Color1.red + u * d->Color2.red),
               w.green * ((1 - u) * d->Color1.green + u * d->Color2.green),
               w.blue * ((1 - u) * d->Color1.blue + u * d->Color2.blue)};
    }
    NqVECTOR w = {a, a, a};
    if (d->SizeCurve) NqSendMsgA3(d->SizeCurve, NqCURVM_TRANSFORM_V, NULL, NULL, &w);
    if (dropped) return (void *)1;
    // 11. What the leaf becomes.
    NqLEAFLEVEL *ll = d->ll;
    const NqFLOAT R = td->root_len;
    const NqFLOAT e1 = d->Size.r * R * (1 - d->SizeRnd.r * s[0]) * w.r;
    const NqFLOAT e2 = d->Size.s * R * (1 - d->SizeRnd.s * s[1]) * w.s;
    const NqFLOAT e3 = d->Size.t * R * (1 - d->SizeRnd.t * s[2]) * w.t;
    auto element = [&](NqCOORDSYS *to) {
        to->hor = times(L.norm, e1);
        to->vert = times(L.hor, e2);
        to->norm = times(L.vert, e3);
        to->origin = plus(L.origin, to->hor);
    };
    switch (d->Type) {
    case NqLEAFTYPE_PARTICLEQUAD:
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
    default: return (void *)1;
    }
}

void *leaf_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "nqleaf");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata *d = ldata(cl, obj);
    const bool ok =
        write_byte(file, d->Type) && NqVectorWrite(&d->Size, file) && NqVectorWrite(&d->SizeRnd, file) &&
        write_float(file, d->Angle) && write_float(file, d->AngleRnd) && write_float(file, d->PosRnd) &&
        write_float(file, d->HSpread) && write_float(file, d->HSpreadByAge) && write_float(file, d->Gravity) &&
        write_curve(file, d->probcurve, tags) && write_byte(file, d->SeparateSizeRnd) &&
        write_byte(file, d->OwnHierarchy) && NqColor3Write(&d->Color1, file) && NqColor3Write(&d->Color2, file) &&
        write_curve(file, d->ColorCurve, tags) && write_curve(file, d->SizeCurve, tags) && write_float(file, d->Shift);
    return ok ? (void *)1 : NULL;
}

struct Reader : FieldReader {
    NqCLASS *cl;
    NqOBJ *obj;
    bool v3(NqINT tag, bool colour)
    {
        NqFLOAT v[3];
        if (!(colour ? NqColor3Read((NqFLOATCOLOR3 *)v, file) : NqVectorRead((NqVECTOR *)v, file))) return false;
        store_read(attrs, ldata(cl, obj), tag, v);
        return true;
    }
    bool curve(int which)
    {
        NqOBJ *c = NULL;
        if (!read_curve(file, &c)) return false;
        if (c) set_curve(attrs, cl, obj, which, c);
        return true;
    }
};

void *leaf_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags, "nqleaf");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_LEAF, tags);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqleaf: a record of version %d is newer than %d", version, RECORD_VERSION);
    Reader r{{file, attrs, ldata(cl, obj)}, cl, obj};
    bool ok = r.b(NqLEAFA_Type) && r.v3(NqLEAFA_Size, false) && r.v3(NqLEAFA_SizeRnd, false) && r.f(NqLEAFA_Angle) &&
              r.f(NqLEAFA_AngleRnd) && r.f(NqLEAFA_PosRnd) && r.f(NqLEAFA_HSpread) && r.f(NqLEAFA_HSpreadByAge) &&
              r.f(NqLEAFA_Gravity) && r.curve(PROB);
    if (ok && version >= 1) ok = r.b(NqLEAFA_SeparateSizeRnd);
    if (ok && version >= 2) ok = r.b(NqLEAFA_OwnHierarchy);
    if (ok && version >= 3) ok = r.v3(NqLEAFA_Color1, true) && r.v3(NqLEAFA_Color2, true) && r.curve(COLOR);
    if (ok && version >= 4) ok = r.curve(SIZE);
    if (ok && version >= 5) ok = r.f(NqLEAFA_Shift);
    return ok ? (void *)1 : NULL;
}

void release_curves(NqCLASS *cl, NqOBJ *obj)
{
    for (int k = 0; k < 3; k++) set_curve(attrs, cl, obj, k, NULL);
}

void *leaf_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, attrs.table.data(), &answer)) return answer;
    if (class_release_method(cl, obj, method, p1, p2, p3, class_icon, &leaf_reg, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: return leaf_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE: release_curves(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(attrs, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(attrs, cl, obj, (NqTAG *)p3, class_icon, icon_data);
    case NqRM_READ: return leaf_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return leaf_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) copy_curves(attrs, cl, c, obj);
        return c;
    }
    case NqRM_ASSIGN:
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_LEAF)) {
            release_curves(cl, obj);
            *ldata(cl, obj) = *ldata(cl, (NqOBJ *)p3);
            copy_curves(attrs, cl, obj, (NqOBJ *)p3);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLEAFM_PREPAREPROBCURVECHANGES:
    case NqLEAFM_PREPARECOLORCURVECHANGES:
    case NqLEAFM_PREPARESIZECURVECHANGES:
    case NqLEAFM_PROBCURVECHANGED:
    case NqLEAFM_COLORCURVECHANGED:
    case NqLEAFM_SIZECURVECHANGED: return curve_edit(obj, method, (NqTAG *)p3);
    case NqPLANTM_BEGINGROW: return begin_grow(cl, obj, (NqTREEDATA *)p3);
    case NqLEAFM_GROW: return leaf_grow(cl, obj, (NqTREEDATA *)p1, (NqTAG *)p3);
    case NqPLANTM_RESET: reset(cl, obj, false); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterLeafClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_PLANT, NqCLID_LEAF, leaf_dispatch, (int)sizeof(nqidata), "nqleaf", "nqplant", leaf_texts, 1, tags, NULL};
    if (!NqRegisterPlantClass(app)) return 0;
    build_table(attrs);
    const bool fresh = !leaf_reg.cl;
    if (!NqClassRegister(app, &def, &leaf_reg)) return 0;
    if (fresh) {
        created = 0;
        NqSetClassAttrs(NqCLID_LEAF, NqRCA_Description, NqClassRegText(&leaf_reg, 0), NqTAG_END);
    }
    return 1;
}
