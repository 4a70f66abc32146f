// The angle measure wire (2584, "nqwianglemeasure"): the wire base draws the measure's points;
// this class adds an arc between the legs, reaching a little past both, and the angle. A view
// that sees the angle edge-on draws nothing of it.
#include "plugins/objects/measure/nqmsranglewire.h"

#include <math.h>

#include "nqmsrwire.h"
#include "plugins/objects/measure/nqmsrangle.h"

using namespace msrwire;

namespace {

const double ARC_EXTENSION = M_PI * 0.1; // how far the arc reaches past each leg
const int ARC_POINTS = 32;
const double ARC_POSITION = 0.25; // the arc's radius, as a part of the shorter leg
const double PARALLEL = 1e-8;

} // namespace

static void *wiangle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static WireClass wiangle = {
    NqCLID_WIANGLEMEASURE,
    NqCLID_ANGLEMEASURE,
    NqWIAMEM_WIREFOROBJECT,
    "nqwianglemeasure",
    "Angle Measure Wire",
    {{NqWIREA_IsopCurveU, NqIntToWord(1)},
     {NqWIREA_IsopCurveV, NqIntToWord(1)},
     {NqWIREA_DensityU, NqIntToWord(3)},
     {NqWIREA_DensityV, NqIntToWord(1)},
     {NqWIREA_DontDrawV, NqIntToWord(1)},
     // The points' row P0, P1, P2 would join the ends: the legs are drawn here instead.
     {NqWIREA_DontDrawU, NqIntToWord(1)},
     {NqTAG_END, NULL}},
    {},
    NqWIRECOLOR_START,
};

// The vector from `from` to `to` as a direction in absolute space.
static NqVECTOR abs_direction(NqOBJ *object, const NqVECTOR &from, const NqVECTOR &to)
{
    NqVECTOR d;
    VSub(&d, &from, &to);
    NqSendMsgA3(object, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &d);
    return d;
}

// Whether the view sees the angle's plane edge-on (or, with parallel legs, along the first leg).
static bool seen_edge_on(NqOBJ *vcam, const NqVECTOR &a, const NqVECTOR &b, NqFLOAT threshold)
{
    NqCOORDSYS cs = {};
    NqGetAttrs(vcam, NqVCA_CoordSys, &cs, NqTAG_END);
    NqVECTOR n;
    VCross(&n, &a, &b);
    NqFLOAT v;
    if (VLen(&n) < PARALLEL) {
        v = fabs(PMul(&cs.norm, &a));
    } else {
        VNorm(&n);
        v = 1 - fabs(PMul(&cs.norm, &n));
    }
    return v > threshold;
}

// The second axis of the arc's plane: the part of b across a, or when the legs are parallel a
// direction across a taken from the object's X axis or from the horizontal.
static NqVECTOR arc_second_axis(NqOBJ *object, const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR e2;
    VOrt(&e2, &b, &a);
    if (VLen(&e2) >= PARALLEL) {
        VNorm(&e2);
        return e2;
    }
    NqVECTOR x = {1, 0, 0};
    NqSendMsgA3(object, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &x);
    VCross(&e2, &x, &a);
    if (VLen(&e2) < PARALLEL) {
        NqVECTOR h, side;
        VGetPerpVect(&a, &h, &side);
        VCross(&e2, &a, &h);
    }
    VNorm(&e2);
    return e2;
}

static void *render_geometry(NqCLASS *cl, NqOBJ *wire, void *p1, NqOBJ *dc, NqTAG *tags)
{
    NqOBJ *object = drawn_object(cl, wire);
    if (!object || !dc) return NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags); // nothing of its own
    NqOBJ *converter = unit_converter(tags);
    NqVECTOR *points = NULL;
    NqFLOAT angle = 0, textsize = 0, threshold = 1;
    NqGetAttrs(object, NqPRIMA_Points, &points, NqAMEA_Angle, &angle, NqMSRBASEA_TextSize, &textsize, NqAMEA_Threshold,
               &threshold, NqTAG_END);
    if (!points) return NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags);
    NqVECTOR p0 = points[0], p1pt = points[1];
    NqVECTOR a = abs_direction(object, p0, points[1]), b = abs_direction(object, p0, points[2]);
    const NqFLOAT la = VLen(&a), lb = VLen(&b);
    VNorm(&a);
    VNorm(&b);
    const NqFLOAT radius = ARC_POSITION * (la < lb ? la : lb);
    if (NqOBJ *vcam = view_camera(dc))
        if (seen_edge_on(vcam, a, b, threshold)) return NqIntToWord(1);

    if (!NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags)) return NULL;
    NqVECTOR legs[3] = {points[1], p0, points[2]}; // from the first end over the vertex to the second
    NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(3), NULL, legs);
    NqVECTOR e1, e2 = arc_second_axis(object, a, b);
    VMul(&e1, &a, radius);
    VFMul(&e2, radius);
    NqVECTOR arc[ARC_POINTS];
    const NqFLOAT step = (angle + 2 * ARC_EXTENSION) / (ARC_POINTS - 1);
    NqFLOAT t = -ARC_EXTENSION;
    for (NqVECTOR &q : arc) {
        NqVECTOR u, v;
        VMul(&u, &e1, cos(t));
        VMul(&v, &e2, sin(t));
        VAdd(&q, &u, &v);
        NqSendMsgA3(object, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &q);
        VFAdd(&q, &p0);
        t += step;
    }
    NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(ARC_POINTS), NULL, arc);
    const std::string text = float_text(converter, NqUNIT_ANGLE, angle);
    draw_string(dc, &p0, &p1pt, text.c_str(), &textsize, 1, -1, &textsize);
    return NqIntToWord(1);
}

static void *wiangle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    bool handled;
    void *answer = dispatch_common<wiangle>(cl, obj, method, p1, p2, p3, &handled);
    if (handled) return answer;
    switch (method) {
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) free_class(wiangle);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWiAngleMeasureClass(NqAPP *app)
{
    return register_class<wiangle>(app, wiangle_dispatch, NqRegisterAngleMeasureClass);
}
