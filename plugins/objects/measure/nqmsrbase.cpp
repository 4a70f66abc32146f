// The measure base class (2827, "nqmsrbase"): the text size, line radius and render switches
// that every measure shares, their attributes and file record, the render guard that skips a
// measure with no render switch on, and the functions that draw measures into a render
// engine as tubes, balls and glyph outlines.
#include "plugins/objects/measure/nqmsrbase.h"

#include <math.h>
#include <string.h>

#include "core/nqvector.h"
#include "nqraytr/nqrender.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqfile.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrtable.h"

#include "nqmsrclass.h"
#include "nqmsrrender.h"

namespace {

// The instance record: the class's own business, kept out of its public header.
struct nqidata {
    NqFLOAT textsize; // 15.0
    NqFLOAT radius;   // 1.0
    // One byte holds the switches: the Flags attribute and the four render switch rows all read
    // and write this same field.
    NqUBYTE flags;    // NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D
};

NqLOCALE msrbase_texts[] = {{(char *)"Measure", (char *)"Measure", 0}};

NqCLASSREG msrbase_reg;
nqmsr::ClassIcon class_icon; // made on the first icon request, held by one reference

// The newest record layout this class reads.
const int RECORD_VERSION = 0;
// Passed with the radius by msrbase_changed; the text size passes -1 in the same place.
const int ANIMTYPE_RADIUS = 2;

// The class icon: its name and a 16 x 16 picture.
const char *const icon_xpm[] = {
    "16 16 2 1",        "  c black",        ". c none",         "................", "..... ... ......",
    "...... . .......", "....... ........", "...... . .......", ".. .. ... .... .", ". ............. ",
    "                ", ". ............. ", ".. ........... .", "................", "................",
    "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clmeasure", icon_xpm};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The record after the primitive's: the switches (a byte), the text size and the radius. The
// public table is the text size and the thickness; the switches are the class's own.
const NqTAGNAME msrbase_attrs[] = {
    NqField("TextSize", NqMSRBASEA_TextSize, NqTID_FLOAT, NqIN(nqidata, textsize)).animated().saved(2),
    NqField("Thickness", NqMSRBASEA_Radius, NqTID_FLOAT, NqIN(nqidata, radius)).animated().saved(3),
    NqField("Flags", NqMSRBASEA_Flags, NqTID_INTEGER, NqIN(nqidata, flags)).hidden().saved(1),
    nqmsr::render_switch<&nqidata::flags>(0),
    nqmsr::render_switch<&nqidata::flags>(1),
    nqmsr::render_switch<&nqidata::flags>(2),
    nqmsr::render_switch<&nqidata::flags>(3),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqmsr::icon_get<&class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};

// Initialised by position, so the order here must follow the members of nqidata.
const nqidata msrbase_defaults = {15.0, 1.0, NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D};

// The text size and the radius are animated; a record read leaves the animation alone.
void msrbase_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    // Telling others of an animated change can end in the measure's deletion, so the loop asks the
    // hold before each further tag. Tags other than the two sizes, such as the switches, pass
    // through without an animation step.
    NqHeld held(obj);
    for (NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++)
        if (t->ident == NqMSRBASEA_TextSize)
            nqmsr::animated_change(obj, t->ident, -1);
        else if (t->ident == NqMSRBASEA_Radius)
            nqmsr::animated_change(obj, t->ident, ANIMTYPE_RADIUS);
}

const NqATTRCLASS msrbase_class = {msrbase_attrs, &msrbase_defaults, "Measure", nullptr, msrbase_changed, nullptr};

// The record after the primitive's. A record written before the class existed has none of its
// fields; one without the loader's version table is not guessed at.
void *msrbase_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // Tested before the superclass reads, so a call without a file or version table fails with the
    // measure untouched.
    NqOBJ *file = nqmsr::record_file(tags, true, "nqmsrbase");
    if (!file) return NULL;
    // The primitive's part lies first in the record, so it has to be read before this class's
    // fields.
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    int version = 0;
    // A table that does not name this class means an older record: the read succeeds, takes
    // nothing more from the file and leaves the three fields at the values they had.
    if (!nqmsr::version_in_table(tags, NqCLID_MEASUREBASE, &version)) return (void *)1;
    nqmsr::RecordReader record(cl, obj, file, version, &msrbase_class);
    return record.saved_rows() && record.keep() ? (void *)1 : NULL;
}

// The order of the tests matters: a read goes to msrbase_read before the attribute table can
// answer it, then come the attribute methods, then the class object's release methods, and only
// what is left reaches the switch.
void *msrbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_READ) return msrbase_read(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &msrbase_class, &answer)) return answer;
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, NULL, &msrbase_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_ASSIGN:
        // Copies the whole instance record, then lets the superclass assign its own part; without
        // a source nothing is copied here, but the message still goes up.
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        // Answers 1, not NULL, because a measure with nothing to draw is a success and not a
        // failed render.
        if (!(idata(cl, obj)->flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- drawing ----

using nqmsr::accepted;
using nqmsr::more;
using nqmsr::refused_inside;

// Takes point i from the flat x, y pairs (i = 3 reads xy[6] and xy[7]) and puts it through the
// glyph matrix at height 0. The offset is added before the transform, so it is measured in glyph
// units and scales with the text.
void glyph_point(NqVECTOR *p, const nqrendercurvedata *cd, const NqFLOAT *xy, int i, NqFLOAT offset)
{
    NqVECTOR g = {xy[2 * i] + offset, xy[2 * i + 1], 0};
    NqMxTransform(p, cd->A, &g);
}

// Puts a ball at each point after the first and a cylinder between neighbours; the first point's
// ball waits until the end. Three open points give two cylinders and three balls. A triangle whose
// fourth point repeats the first gives three cylinders and three balls, the last ball covering the
// start. A single point draws nothing and still answers 1.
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
        // The length is taken before VNorm, which discards it; NqRenderCylinder wants a unit axis
        // and multiplies it by the length itself. Two equal neighbours give length 0, which it
        // accepts without drawing.
        const NqFLOAT len = VLen(&d);
        VNorm(&d);
        if (!NqRenderCylinder(cd->rt, &prev, &d, len, cd->radius, cd->tags)) return 0;
        prev = p;
    }
    if (VDist(&prev, &first) > 1e-12 && !NqRenderSphere(cd->rt, &first, cd->radius, cd->tags)) return 0;
    return 1;
}

// Draws the outline as one curve of order 2, that is, straight pieces between the points, for the
// engines that take particles.
int curve_outline(const NqFLOAT *xy, int cnt, NqFLOAT offset, nqrendercurvedata *cd)
{
    const bool closed =
        cnt >= 3 && fabs(xy[0] - xy[2 * (cnt - 1)]) < 1e-12 && fabs(xy[1] - xy[2 * (cnt - 1) + 1]) < 1e-12;
    // A closed outline drops its repeated last point and takes one knot more than an open one.
    // Five points with the last on the first give n = 4 and nk = 7; five open points give n = 5
    // and also nk = 7.
    const int n = closed ? cnt - 1 : cnt;
    const int nk = closed ? n + 3 : n + 2;
    NqFLOAT *knots = cd->knots;
    NqVECTOR4 *np = cd->np;
    // One test serves both arrays, since n is at least two less than nk. Longer outlines get their
    // own memory, which this function must free on every way out.
    const bool allocated = nk > NqRENDERCURVE_BUFFER;
    if (allocated) {
        knots = (NqFLOAT *)NqAllocMem(sizeof(NqFLOAT) * nk, 0);
        np = (NqVECTOR4 *)NqAllocMem(sizeof(NqVECTOR4) * n, 0);
        // Either allocation may have failed alone, so the other is given back with the size it was
        // asked for.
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
    // Evenly spaced knots rising from -1 and ending below 0: for nk = 7 they run -1, -6/7 and so
    // on to -1/7. The cast comes before the division, which would otherwise be done in integers
    // and give 0 each time.
    for (int i = 0; i < nk; i++) knots[i] = (NqFLOAT)i / nk - 1;
    NqCLID classes[3];
    nqmsr::particle_classes(cd->flags, classes);
    NqFLOAT radius = cd->radius;
    int ok = accepted(NqSendMsg2(cd->rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_FRPARTICLECURVE), NqFPCUA_Width,
                                 NqIntToWord(n), NqFPCUA_Points, np, NqFPCUA_Knots, knots, NqFPCUA_Order,
                                 NqIntToWord(2), NqFPCUA_Closed, NqIntToWord(closed ? 1 : 0), NqFPCUA_Diameter1,
                                 &radius, NqFPCUA_Diameter2, &radius, NqFRPAA_RenderClasses, classes, NqFPCUA_RenderUV,
                                 NqIntToWord(1), more(cd->tags), cd->tags, NqTAG_END));
    // The surface is ended only if its beginning was accepted. The outcome is kept in ok instead
    // of being returned at once, so that the arrays are freed after a refusal too.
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
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE, NqCLID_MEASUREBASE,
                                   msrbase_dispatch, (int)sizeof(nqidata),
                                   "nqmsrbase",      "nqmeasure",
                                   msrbase_texts,    1,
                                   version,          NULL};
    // The primitive class is the superclass named in def, so it is registered first; if that
    // fails, this class is not tried.
    if (!NqRegisterPrimitiveClass(app) || !NqClassRegister(app, &def, &msrbase_reg)) return 0;
    NqSetClassAttrs(NqCLID_MEASUREBASE, NqRCA_Description, NqClassRegText(&msrbase_reg, 0), NqTAG_END);
    return 1;
}

// Describes a piece of cylinder in two parts: the surface gets only a centre, an axis and a
// radius, and a slice volume nested inside it gives the length. The axis must be a unit vector, as
// it is multiplied by len here.
int NqRenderCylinder(NqOBJ *rt, NqVECTOR *base, NqVECTOR *axis, NqFLOAT len, NqFLOAT radius, NqTAG *tags)
{
    // A vanishing piece counts as drawn, so an outline with repeated points goes on instead of
    // failing.
    if (len <= 1e-12) return 1;
    NqVECTOR u, v, a, h, mid, mask[8];
    VGetPerpVect(axis, &u, &v);
    VFMul(&u, radius);
    VFMul(&v, radius);
    VMul(&a, axis, len);
    VMul(&h, &a, 0.5);
    VAdd(&mid, base, &h);
    // The eight mask points come from a box about the middle of the piece, with half sides u, v
    // and h. For len = 4 the middle lies 2 along the axis from base and h is 2 long, so the box
    // reaches from base to the far end.
    NqBoxMidMask(&mid, &u, &v, &h, mask);
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_SCYLINDER), NqSCYLA_Center, base, NqSCYLA_A,
                             axis, NqSCYLA_R, &radius, NqSURFA_Mask, mask, NqSURFA_MaskPoints, NqIntToWord(8),
                             more(tags), tags, NqTAG_END)))
        return 0;
    // From here on a surface is open in the engine, so a refusal leaves through refused_inside and
    // not with a plain 0 as above.
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINVOLUME, NqIntToWord(NqCLID_VSLICE), NqVSLA_Center, base, NqVSLA_Direction,
                             &a, NqTAG_END)))
        return refused_inside(rt);
    if (!accepted(NqSendMsgA2(rt, NqFRM_ENDVOLUME, NULL, NULL))) return refused_inside(rt);
    return accepted(NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL)) ? 1 : 0;
}

// A ball bounds itself, so unlike the cylinder it needs no volume between the beginning and the
// end of its surface.
int NqRenderSphere(NqOBJ *rt, NqVECTOR *center, NqFLOAT radius, NqTAG *tags)
{
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_SBALL), NqSBALLA_Center, center, NqSBALLA_R,
                             &radius, more(tags), tags, NqTAG_END)))
        return 0;
    return accepted(NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL)) ? 1 : 0;
}

// An outline without points is a success with nothing drawn. The two forms are independent: with
// ray tracing and scanline both on, the glyph is sent as tubes and again as a curve, while
// scanline and post-processing share one curve.
int NqRenderTextCurve(NqFLOAT *xy, NqINT cnt, NqFLOAT offset, nqrendercurvedata *cd)
{
    if (!xy || !cd || cnt < 1) return 1;
    if ((cd->flags & NqMEF_RENDERRAYTRACE) && !tube_outline(xy, cnt, offset, cd)) return 0;
    if ((cd->flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR)) && !curve_outline(xy, cnt, offset, cd)) return 0;
    return 1;
}
