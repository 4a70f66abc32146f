// The measure base class (2827, "nqmsrbase"): the text size, line radius and render switches
// that every measure shares, their attributes and file record, the render guard that skips a
// measure with no render switch on, and the functions that draw measures into a render
// engine as tubes, balls and glyph outlines.
#include "plugins/objects/measure/nqmsrbase.h"

#include <math.h>
#include <string.h>

#include "core/nqvector.h"
#include "nqraytr/nqrender.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

#include "nqmsrclass.h"
#include "nqmsrrender.h"

namespace {

// The instance record: the class's own business, kept out of its public header.
struct nqidata {
    NqFLOAT textsize; // 15.0
    NqFLOAT radius;   // 1.0
    NqUBYTE flags;    // NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D
};

NqLOCALE msrbase_texts[] = {{(char *)"Measure", (char *)"Measure", 0}};

NqCLASSREG msrbase_reg;
nqmsr::ClassIcon class_icon; // made on the first icon request, held by one reference

const NqFLOAT DEFAULT_TEXTSIZE = 15.0;
const NqFLOAT DEFAULT_RADIUS = 1.0;
const NqUBYTE DEFAULT_FLAGS = NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D;
// The newest record layout this class reads.
const int RECORD_VERSION = 0;

const NqTAGNAME msrbase_attrs[] = {
    NqTagDescr("TextSize", NqMSRBASEA_TextSize, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(nqidata, textsize)),
    NqTagDescr("Thickness", NqMSRBASEA_Radius, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(nqidata, radius)),
    NqTAGNAME{},
};

// The class icon: its name and a 16 x 16 picture.
const char *const icon_xpm[] = {
    "16 16 2 1",        "  c black",        ". c none",         "................", "..... ... ......",
    "...... . .......", "....... ........", "...... . .......", ".. .. ... .... .", ". ............. ",
    "                ", ". ............. ", ".. ........... .", "................", "................",
    "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clmeasure", icon_xpm};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

int switch_bit(NqINT tag)
{
    switch (tag) {
    case NqMSRBASEA_RenderRaytrace: return NqMEF_RENDERRAYTRACE;
    case NqMSRBASEA_RenderScanline: return NqMEF_RENDERSCANLINE;
    case NqMSRBASEA_RenderPostProc: return NqMEF_RENDERPOSTPR;
    case NqMSRBASEA_Pseudo3D: return NqMEF_PSEUDO3D;
    default: return 0;
    }
}

void announce(NqOBJ *obj, NqTAG *t) { NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END); }

// SET, and at creation the creation tags (without change notes, and without handing the
// other tags to the superclass, which has seen them all).
void *msrbase_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqMSRBASEA_TextSize:
            if (t->value && NqRefuseValue("nqmsrbase", "TextSize", *(NqFLOAT *)t->value)) break;
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqMSRBASEA_TextSize), NqTAG_END);
            if (t->value) d->textsize = *(NqFLOAT *)t->value;
            if (!creating) announce(obj, t);
            NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqMSRBASEA_TextSize));
            break;
        case NqMSRBASEA_Radius:
            if (t->value && NqRefuseValue("nqmsrbase", "Thickness", *(NqFLOAT *)t->value)) break;
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqMSRBASEA_Radius), NqTTA_AniTagType,
                      NqIntToWord(2), NqTAG_END);
            if (t->value) d->radius = *(NqFLOAT *)t->value;
            NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqMSRBASEA_Radius));
            break;
        case NqMSRBASEA_RenderRaytrace:
        case NqMSRBASEA_RenderScanline:
        case NqMSRBASEA_RenderPostProc:
        case NqMSRBASEA_Pseudo3D:
            if (t->value)
                d->flags |= (NqUBYTE)switch_bit(t->ident);
            else
                d->flags &= (NqUBYTE)~switch_bit(t->ident);
            if (!creating) announce(obj, t);
            break;
        case NqMSRBASEA_Flags:
            d->flags = (NqUBYTE)(NqWordToInt(t->value) & 0xff);
            if (!creating) announce(obj, t);
            break;
        default:
            if (!creating) {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
        }
    }
    return result;
}

void *msrbase_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqidata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqMSRBASEA_TextSize: *(NqFLOAT *)t->value = d->textsize; break;
        case NqMSRBASEA_Radius: *(NqFLOAT *)t->value = d->radius; break;
        case NqMSRBASEA_RenderRaytrace:
        case NqMSRBASEA_RenderScanline:
        case NqMSRBASEA_RenderPostProc:
        case NqMSRBASEA_Pseudo3D: *(NqINT *)t->value = (d->flags & switch_bit(t->ident)) ? 1 : 0; break;
        case NqMSRBASEA_Flags: *(NqINT *)t->value = d->flags; break;
        case NqRA_Icon: *(NqOBJ **)t->value = class_icon.get(icon_data); break;
        default: {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
        }
    }
    return result;
}

// The record after the primitive's: flags (byte), text size and radius (8-byte floats).
void *msrbase_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqmsrbase");
    if (!file) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    int version = 0;
    if (!nqmsr::version_in_table(tags, NqCLID_MEASUREBASE, &version))
        return (void *)1; // written before the class existed: no fields
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqmsrbase: record version %d is newer than %d", version, RECORD_VERSION);
    NqUBYTE flags = 0;
    NqFLOAT textsize = 0, radius = 0;
    if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &flags) ||
        !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &textsize) ||
        !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &radius))
        return NULL;
    nqidata *d = idata(cl, obj);
    d->flags = flags;
    // A non-finite size in the record leaves the one the measure had.
    if (!NqRefuseValue("nqmsrbase", "TextSize", textsize)) d->textsize = textsize;
    if (!NqRefuseValue("nqmsrbase", "Thickness", radius)) d->radius = radius;
    return (void *)1;
}

void *msrbase_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, false, "nqmsrbase");
    if (!file) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata *d = idata(cl, obj);
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(d->flags)) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->textsize) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->radius))
        return NULL;
    return (void *)1;
}

void *msrbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, msrbase_attrs, &answer)) return answer;
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, NULL, &msrbase_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        nqidata *d = idata(cl, o);
        d->textsize = DEFAULT_TEXTSIZE;
        d->radius = DEFAULT_RADIUS;
        d->flags = DEFAULT_FLAGS;
        msrbase_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return msrbase_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return msrbase_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return msrbase_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return msrbase_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_ASSIGN:
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        if (!(idata(cl, obj)->flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- drawing ----

using nqmsr::accepted;
using nqmsr::more;
using nqmsr::refused_inside;

void glyph_point(NqVECTOR *p, const nqrendercurvedata *cd, const NqFLOAT *xy, int i, NqFLOAT offset)
{
    NqVECTOR g = {xy[2 * i] + offset, xy[2 * i + 1], 0};
    NqMxTransform(p, cd->A, &g);
}

int tube_outline(const NqFLOAT *xy, int cnt, NqFLOAT offset, nqrendercurvedata *cd)
{
    NqVECTOR first, prev, p;
    glyph_point(&first, cd, xy, 0, offset);
    prev = first;
    for (int i = 1; i < cnt; i++) {
        glyph_point(&p, cd, xy, i, offset);
        if (!NqRenderSphere(cd->rt, &p, cd->radius, cd->tags)) return 0;
        NqVECTOR d;
        VSub(&d, &prev, &p);
        const NqFLOAT len = VLen(&d);
        VNorm(&d);
        if (!NqRenderCylinder(cd->rt, &prev, &d, len, cd->radius, cd->tags)) return 0;
        prev = p;
    }
    if (VDist(&prev, &first) > 1e-12 && !NqRenderSphere(cd->rt, &first, cd->radius, cd->tags)) return 0;
    return 1;
}

int curve_outline(const NqFLOAT *xy, int cnt, NqFLOAT offset, nqrendercurvedata *cd)
{
    const bool closed =
        cnt >= 3 && fabs(xy[0] - xy[2 * (cnt - 1)]) < 1e-12 && fabs(xy[1] - xy[2 * (cnt - 1) + 1]) < 1e-12;
    const int n = closed ? cnt - 1 : cnt;
    const int nk = closed ? n + 3 : n + 2;
    NqFLOAT *knots = cd->knots;
    NqVECTOR4 *np = cd->np;
    const bool allocated = nk > NqRENDERCURVE_BUFFER;
    if (allocated) {
        knots = (NqFLOAT *)NqAllocMem(sizeof(NqFLOAT) * nk, 0);
        np = (NqVECTOR4 *)NqAllocMem(sizeof(NqVECTOR4) * n, 0);
        if (!knots || !np) {
            if (knots) NqFreeMem(knots, sizeof(NqFLOAT) * nk);
            if (np) NqFreeMem(np, sizeof(NqVECTOR4) * n);
            return 0;
        }
    }
    for (int i = 0; i < n; i++) {
        NqVECTOR p;
        glyph_point(&p, cd, xy, i, offset);
        np[i] = NqVECTOR4{p.r, p.s, p.t, 1};
    }
    for (int i = 0; i < nk; i++) knots[i] = (NqFLOAT)i / nk - 1;
    NqCLID classes[3];
    nqmsr::particle_classes(cd->flags, classes);
    NqFLOAT radius = cd->radius;
    int ok = accepted(NqSendMsg2(cd->rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_FRPARTICLECURVE), NqFPCUA_Width,
                                 NqIntToWord(n), NqFPCUA_Points, np, NqFPCUA_Knots, knots, NqFPCUA_Order,
                                 NqIntToWord(2), NqFPCUA_Closed, NqIntToWord(closed ? 1 : 0), NqFPCUA_Diameter1,
                                 &radius, NqFPCUA_Diameter2, &radius, NqFRPAA_RenderClasses, classes, NqFPCUA_RenderUV,
                                 NqIntToWord(1), more(cd->tags), cd->tags, NqTAG_END));
    if (ok) ok = accepted(NqSendMsgA2(cd->rt, NqFRM_ENDSURFACE, NULL, NULL));
    if (allocated) {
        NqFreeMem(knots, sizeof(NqFLOAT) * nk);
        NqFreeMem(np, sizeof(NqVECTOR4) * n);
    }
    return ok;
}

} // namespace

int NqRegisterMeasureBaseClass(NqAPP *app)
{
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE, NqCLID_MEASUREBASE,
                                   msrbase_dispatch, (int)sizeof(nqidata),
                                   "nqmsrbase",      "nqmeasure",
                                   msrbase_texts,    1,
                                   version,          NULL};
    if (!NqRegisterPrimitiveClass(app) || !NqClassRegister(app, &def, &msrbase_reg)) return 0;
    NqSetClassAttrs(NqCLID_MEASUREBASE, NqRCA_Description, NqClassRegText(&msrbase_reg, 0), NqTAG_END);
    return 1;
}

int NqRenderCylinder(NqOBJ *rt, NqVECTOR *base, NqVECTOR *axis, NqFLOAT len, NqFLOAT radius, NqTAG *tags)
{
    if (len <= 1e-12) return 1;
    NqVECTOR u, v, a, h, mid, mask[8];
    VGetPerpVect(axis, &u, &v);
    VFMul(&u, radius);
    VFMul(&v, radius);
    VMul(&a, axis, len);
    VMul(&h, &a, 0.5);
    VAdd(&mid, base, &h);
    NqBoxMidMask(&mid, &u, &v, &h, mask);
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_SCYLINDER), NqSCYLA_Center, base, NqSCYLA_A,
                             axis, NqSCYLA_R, &radius, NqSURFA_Mask, mask, NqSURFA_MaskPoints, NqIntToWord(8),
                             more(tags), tags, NqTAG_END)))
        return 0;
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINVOLUME, NqIntToWord(NqCLID_VSLICE), NqVSLA_Center, base, NqVSLA_Direction,
                             &a, NqTAG_END)))
        return refused_inside(rt);
    if (!accepted(NqSendMsgA2(rt, NqFRM_ENDVOLUME, NULL, NULL))) return refused_inside(rt);
    return accepted(NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL)) ? 1 : 0;
}

int NqRenderSphere(NqOBJ *rt, NqVECTOR *center, NqFLOAT radius, NqTAG *tags)
{
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_SBALL), NqSBALLA_Center, center, NqSBALLA_R,
                             &radius, more(tags), tags, NqTAG_END)))
        return 0;
    return accepted(NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL)) ? 1 : 0;
}

int NqRenderTextCurve(NqFLOAT *xy, NqINT cnt, NqFLOAT offset, nqrendercurvedata *cd)
{
    if (!xy || !cd || cnt < 1) return 1;
    if ((cd->flags & NqMEF_RENDERRAYTRACE) && !tube_outline(xy, cnt, offset, cd)) return 0;
    if ((cd->flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR)) && !curve_outline(xy, cnt, offset, cd)) return 0;
    return 1;
}
