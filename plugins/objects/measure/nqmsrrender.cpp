// What the measures' renderings share: see nqmsrrender.h.
#include "nqmsrrender.h"

#include <stdio.h>

#include "nqcode/nqunitconv.h"
#include "nqraytr/nqcurvefont.h"
#include "nqraytr/nqrender.h"

namespace nqmsr {

// Lays out and draws the value texts, lines and arrow heads of measures for a render engine. A
// text comes from value_text, gets its matrix cd->A from layout_text on a line or from place_label
// at a point, and then goes to draw_text. place_label reads V and Vinv only in the view form, so
// label_in_view has to fill them first. particle_line and render_arrow answer 0 as soon as the
// engine refuses a message; when that happens inside an open surface, refused_inside ends it and
// ignores the engine's answer.
int refused_inside(NqOBJ *rt)
{
    NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL);
    return 0;
}

// Packs the list from the front, so the 0 follows the last class set: both switches fill all three
// places, and neither gives an empty list.
void particle_classes(int flags, NqCLID classes[3])
{
    int c = 0;
    if (flags & NqMEF_RENDERSCANLINE) classes[c++] = NqCLID_SCANLINE;
    if (flags & NqMEF_RENDERPOSTPR) classes[c++] = NqCLID_POSTPROCESSING;
    classes[c] = 0;
}

// The result is a distance, so the sign of offset is lost. Under a view that enlarges evenly by 2,
// an offset of 1 gives 0.5 in the scene.
NqFLOAT view_length(const NqMATRIX V, const NqMATRIX Vinv, const NqVECTOR &p, NqFLOAT offset)
{
    NqVECTOR q, back;
    NqMxTransform(&q, V, &p);
    q.r += offset;
    NqMxTransform(&back, Vinv, &q);
    return VDist(&p, &back);
}

void value_text(NqOBJ *converter, int kind, NqFLOAT value, char text[256])
{
    // A text still empty after the message counts as no conversion, even if the converter
    // answered, and leads to the %g form.
    text[0] = 0;
    if (converter && NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(kind), &value, text) != NULL &&
        text[0])
        return;
    snprintf(text, 256, "%g", value);
}

void layout_text(nqrendercurvedata *cd, const NqMATRIX M, const NqMATRIX *V, const NqCOORDSYS *view, const NqVECTOR &P0,
                 const NqVECTOR &P1, const NqVECTOR &mid, const NqVECTOR &dir, NqFLOAT ts, int n, NqFLOAT *r,
                 NqFLOAT *arrow, NqFLOAT arrowsize)
{
    if (V && (cd->flags & NqMEF_PSEUDO3D)) {
        NqVECTOR Q0, Q1, e, Qc;
        NqMxTransform(&Q0, *V, &P0);
        NqMxTransform(&Q1, *V, &P1);
        VSub(&e, &Q0, &Q1);
        VNorm(&e);
        // With Q0.r = 5 and Q1.r = 2 the difference points to positive X and is turned round.
        // Since the scale mirrors glyph X, the text then runs towards positive view X whichever
        // end is P0.
        if (Q0.r > Q1.r) VNeg(&e);
        VMid(&Qc, &Q0, &Q1);
        NqMATRIX Vi, step;
        NqMxInvert(Vi, *V);
        NqMxScale(cd->A, -ts, ts, ts);
        // Centres the text, counting one ts per character: for n = 4 and ts = 2, glyph X from 0 to
        // 4 becomes 4 to -4. Each further matrix acts after those before it.
        NqMxTranslate(step, 0.5 * n * ts, ts, 0);
        NqMxFConcatLeft(cd->A, step);
        NqMxRotate2VUnit(step, VIdentityX(), &e, VIdentityZ());
        NqMxFConcatLeft(cd->A, step);
        NqMxTranslate(step, Qc.r, Qc.s, Qc.t);
        NqMxFConcatLeft(cd->A, step);
        NqMxFConcatLeft(cd->A, Vi);
        // Lengths along the view's X axis at the middle, brought back into the scene.
        *r = view_length(*V, Vi, mid, *r);
        // Must follow the conversion of *r, because it adds the line radius already measured in
        // the scene.
        if (arrow) *arrow = view_length(*V, Vi, mid, arrowsize / 1000) + *r;
        return;
    }
    NqCOORDSYS plane;
    const NqVECTOR z = {0, 0, 1}, y = {0, 1, 0};
    NqMxTransformL(&plane.hor, M, &z);
    NqMxTransformL(&plane.vert, M, &y);
    NqCsNormalize(&plane);
    // A view whose horizontal axis runs against dir drops the mirroring in X, and one whose
    // vertical axis runs against the plane's turns Y over. The shift below takes the same signs,
    // so the text stays centred along the line.
    const NqFLOAT xflip = view && PMul(&view->hor, &dir) < 0 ? 1 : -1;
    const NqFLOAT yflip = view && PMul(&view->vert, &plane.vert) < 0 ? -1 : 1;
    NqMATRIX step;
    NqMxScale(cd->A, xflip * ts, yflip * ts, ts);
    NqMxTranslate(step, -0.5 * xflip * n * ts, yflip * ts, 0);
    NqMxFConcatLeft(cd->A, step);
    NqMxSpace(step, &mid, &plane.hor, &plane.vert, &plane.norm);
    NqMxFConcatLeft(cd->A, step);
    if (arrow) *arrow = *r + arrowsize / 1000;
}

bool label_in_view(const NqFLOAT (*view)[4], int flags, NqMATRIX V, NqMATRIX Vinv)
{
    if (!view || !(flags & NqMEF_PSEUDO3D) || !NqMxInvert(Vinv, view)) return false;
    NqMxCopy(V, view);
    return true;
}

void place_label(nqrendercurvedata *cd, bool in_view, const NqMATRIX V, const NqMATRIX Vinv, const NqMATRIX M,
                 const NqCOORDSYS *space, const NqVECTOR &C0, NqFLOAT ts)
{
    NqMATRIX scale;
    NqMxScale(scale, -ts, ts, ts);
    if (in_view) {
        NqVECTOR Q;
        NqMxTransform(&Q, V, &C0);
        NqMATRIX place, A;
        NqMxTranslate(place, Q.r, Q.s, Q.t);
        NqMxConcat(A, Vinv, place);
        NqMxConcat(cd->A, A, scale);
        return;
    }
    NqMATRIX base;
    // Without a space C0 is not used, and the label sits at the origin of M.
    if (space)
        NqMxSpace(base, &C0, &space->hor, &space->vert, &space->norm);
    else
        NqMxCopy(base, M);
    NqMxConcat(cd->A, base, scale);
}

namespace {

int text_outline(NqFLOAT *xy, NqINT cnt, NqFLOAT offset, void *data)
{
    return NqRenderTextCurve(xy, cnt, offset, (nqrendercurvedata *)data);
}

} // namespace

int draw_text(const char *text, nqrendercurvedata *cd) { return NqEnumStringCurves(text, text_outline, cd); }

int particle_line(NqOBJ *rt, const NqVECTOR *points, int count, NqFLOAT divisor, NqFLOAT d1, NqFLOAT d2, int flags,
                  NqTAG *tags)
{
    NqVECTOR4 np[32];
    NqFLOAT knots[34];
    // A curve of order 2 needs count + 2 knots: 3 points with divisor 4 give 0, 0.25, 0.5, 0.75,
    // 1. The divisor must not be 0.
    const int nk = count + 2;
    for (int i = 0; i < count; i++) np[i] = NqVECTOR4{points[i].r, points[i].s, points[i].t, 1};
    for (int i = 0; i < nk; i++) knots[i] = (NqFLOAT)i / divisor;
    NqCLID classes[3];
    particle_classes(flags, classes);
    // Without extra tags more() yields NqTAG_END, so the null pointer after it is not read. A
    // refusal here opened no surface, so there is none to end.
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_FRPARTICLECURVE), NqFPCUA_Width,
                             NqIntToWord(count), NqFPCUA_Points, np, NqFPCUA_Knots, knots, NqFPCUA_Order,
                             NqIntToWord(2), NqFPCUA_Diameter1, &d1, NqFPCUA_Diameter2, &d2, NqFRPAA_RenderClasses,
                             classes, more(tags), tags, NqTAG_END)))
        return 0;
    return accepted(NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL));
}

int render_arrow(NqOBJ *rt, NqVECTOR apex, NqVECTOR dir, NqFLOAT length, NqVECTOR u, NqVECTOR v)
{
    NqVECTOR slice = along({0, 0, 0}, dir, length), k = along(apex, dir, length);
    NqVECTOR mask[5];
    NqRectMidMask(&k, &u, &v, mask);
    mask[4] = apex;
    NqFLOAT ratio = ARROW_CONE_RATIO;
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_SCONE), NqSCONEA_Center, &apex, NqSCONEA_A,
                             &dir, NqSCONEA_R, &ratio, NqSURFA_Mask, mask, NqSURFA_MaskPoints, NqIntToWord(5),
                             NqTAG_END)))
        return 0;
    // The slice that cuts the cone to its length has to be begun and ended while the cone's
    // surface is open.
    if (!accepted(NqSendMsg2(rt, NqFRM_BEGINVOLUME, NqIntToWord(NqCLID_VSLICE), NqVSLA_Center, &apex, NqVSLA_Direction,
                             &slice, NqTAG_END)))
        return refused_inside(rt);
    if (!accepted(NqSendMsgA2(rt, NqFRM_ENDVOLUME, NULL, NULL))) return refused_inside(rt);
    if (!accepted(NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL))) return 0;
    return accepted(NqSendMsg2(rt, NqFRM_CREATECOMPOUND, NqIntToWord(NqCLID_CDISK), NqCDISKA_Center, &k, NqCDISKA_A, &u,
                               NqCDISKA_B, &v, NqCDISKA_Normal, &dir, NqCDISKA_OneSided, NqIntToWord(0), NqTAG_END))
               ? 1
               : 0;
}

} // namespace nqmsr
