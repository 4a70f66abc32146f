// The host's wire base (139, "nqwire"): draws its object's points as curves into a wireframe
// draw context in the colour of its class, and answers the hit tests its subclasses build on.
#include "nqwire/nqwire.h"

#include <math.h>
#include <stdlib.h>

#include <vector>

#include "core/nqcolor.h"
#include "core/nqmatrix.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

// The points of a scene object, as the objects with points answer them.
#ifndef NqPRIMA_Points
#define NqPRIMA_Points 140526 /* NqVECTOR *: the object's points, object space */
#endif

namespace {

struct WireData {
    NqOBJ *object;
    NqINT densityu, densityv;
    NqINT isopu, isopv;
    NqINT dontdrawu, dontdrawv;
    NqINT updated;
    NqINT closedu, closedv, pattern, drawcoord; // kept for the subclasses' stripes
    NqVECTOR *coordorigin;
    NqFLOAT startv, endv;
    NqINT shaded;
};

// The colour of every wire whose class defines none of its own.
const NqFLOATCOLOR3 HOST_WIRE_COLOR = {0, 0, 0};
NqFLOATCOLOR3 wire_color = HOST_WIRE_COLOR;

NqCLASSREG wire_reg;

WireData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WireData *)NqCL_IADDR(cl, obj); }

int object_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = wdata(cl, obj)->object;
    return 1;
}

// A new object needs a new wire.
int object_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    WireData *d = wdata(cl, obj);
    if (*(NqOBJ **)v != d->object) d->updated = 0;
    d->object = *(NqOBJ **)v;
    return 1;
}

const NqTAGNAME wire_attrs[] = {
    NqAccess("Object", NqWIREA_Object, NqTID_OBJECT, object_get, object_set),
    NqField("DensityU", NqWIREA_DensityU, NqTID_INTEGER, NqIN(WireData, densityu)),
    NqField("DensityV", NqWIREA_DensityV, NqTID_INTEGER, NqIN(WireData, densityv)),
    NqField("IsopCurveU", NqWIREA_IsopCurveU, NqTID_INTEGER, NqIN(WireData, isopu)),
    NqField("IsopCurveV", NqWIREA_IsopCurveV, NqTID_INTEGER, NqIN(WireData, isopv)),
    NqField("DontDrawU", NqWIREA_DontDrawU, NqTID_INTEGER, NqIN(WireData, dontdrawu)),
    NqField("DontDrawV", NqWIREA_DontDrawV, NqTID_INTEGER, NqIN(WireData, dontdrawv)),
    NqField("ClosedU", NqWIREA_ClosedU, NqTID_INTEGER, NqIN(WireData, closedu)),
    NqField("ClosedV", NqWIREA_ClosedV, NqTID_INTEGER, NqIN(WireData, closedv)),
    NqField("Pattern", NqWIREA_Pattern, NqTID_INTEGER, NqIN(WireData, pattern)),
    NqField("DrawCoord", NqWIREA_DrawCoord, NqTID_INTEGER, NqIN(WireData, drawcoord)),
    NqField("CoordOrigin", NqWIREA_CoordOrigin, NqTID_WORD, NqIN(WireData, coordorigin)),
    NqField("StartV", NqWIREA_StartV, NqTID_FLOAT, NqIN(WireData, startv)),
    NqField("EndV", NqWIREA_EndV, NqTID_FLOAT, NqIN(WireData, endv)),
    NqField("RenderShaded", NqWIREA_RenderShaded, NqTID_INTEGER, NqIN(WireData, shaded)),
    NqTAGNAME{},
};
const WireData wire_defaults = {nullptr, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0};

// The class attributes the user may change (kept as class defaults).
const NqTAGNAME wire_class_attrs[] = {
    NqClassVar("Color", NqWIRECA_Color, NqTID_COLOR_RGB, &wire_color),
    NqTAGNAME{},
};
const NqATTRCLASS wire_class = {wire_attrs, &wire_defaults, "Wire", nullptr, nullptr, wire_class_attrs};

// The colour the wire's own class answers: its own when it defines one, else the host's.
void set_draw_color(NqOBJ *wire, NqOBJ *dc)
{
    NqFLOATCOLOR3 c = wire_color;
    NqTAG tags[] = {{NqWIRECA_Color, &c}, {NqTAG_END, NULL}};
    NqSendMsgA3(((NqOBJECT *)wire)->nqclass, NqRM_GETCLATTR, NULL, NULL, tags);
    NqFLOATCOLOR rgba = {c.red, c.green, c.blue, 1};
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &rgba);
}

void draw_poly(NqOBJ *dc, std::vector<NqVECTOR> &points)
{
    if (points.size() >= 2)
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord((intptr_t)points.size()), NULL, points.data());
}

// The object's points as a grid of DensityV rows of DensityU points: a curve along U per row
// and one along V per column, each as the switches allow. The points are copied first, so a
// draw context that changes the object does not change what is being drawn.
void *render_geometry(NqCLASS *cl, NqOBJ *wire, NqOBJ *dc)
{
    WireData *d = wdata(cl, wire);
    if (!dc) return NULL;
    if (!d->object) return NqIntToWord(1);
    NqVECTOR *source = NULL;
    NqINT count = 0;
    NqGetAttrs(d->object, NqPRIMA_Points, &source, NqPRIMA_PointCount, &count, NqTAG_END);
    int nu = d->densityu > 0 ? d->densityu : 1, nv = d->densityv > 0 ? d->densityv : 1;
    if (count > 0 && nu * nv > count) { // never past the object's points
        if (nu > count) nu = count;
        nv = count / nu;
    }
    set_draw_color(wire, dc);
    if (!source) return NqIntToWord(1);
    const std::vector<NqVECTOR> grid(source, source + nu * nv);
    const bool draw_u = d->isopu && !d->dontdrawu, draw_v = d->isopv && !d->dontdrawv;
    std::vector<NqVECTOR> curve;
    for (int row = 0; draw_u && row < nv; row++) {
        curve.assign(grid.begin() + row * nu, grid.begin() + (row + 1) * nu);
        draw_poly(dc, curve);
    }
    for (int column = 0; draw_v && column < nu; column++) {
        curve.clear();
        for (int row = 0; row < nv; row++) curve.push_back(grid[(size_t)(row * nu + column)]);
        draw_poly(dc, curve);
    }
    return NqIntToWord(1);
}

void *matrix_for_hit(NqCLASS *cl, NqOBJ *wire, NqFLOAT (*m)[4])
{
    if (!m) return NULL;
    NqMxIdentity(m);
    NqOBJ *object = wdata(cl, wire)->object;
    if (!object) return NULL;
    return NqSendMsgA3(object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m) ? NqIntToWord(1) : NULL;
}

bool project(NqOBJ *vcam, const NqVECTOR *p, NqVECTOR *pixels)
{
    NqVECTOR point = *p;
    NqVCAMMSG msg = {};
    msg.p3d = &point;
    msg.to3d = pixels;
    msg.count = 1;
    return NqSendMsgA3(vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg) != NULL;
}

// A point is hit when its projection lies in the hit box, or without a box near the projected
// hit point.
void *hit_point(const NqVECTOR *point, const NqHITDATA *hd)
{
    if (!point || !hd || !hd->vcam) return NULL;
    NqVECTOR at;
    if (!project(hd->vcam, point, &at)) return NULL;
    if (hd->hitrect) {
        const NqWORD *r = hd->hitrect;
        const bool in = at.r >= r[0] && at.r <= r[2] && at.s >= r[1] && at.s <= r[3];
        return in ? NqIntToWord(1) : NULL;
    }
    NqVECTOR hit;
    if (!hd->hitpoint || !project(hd->vcam, hd->hitpoint, &hit)) return NULL;
    const NqFLOAT dx = at.r - hit.r, dy = at.s - hit.s;
    return dx * dx + dy * dy <= NqWIRE_HITDISTANCE * NqWIRE_HITDISTANCE ? NqIntToWord(1) : NULL;
}

// A segment is hit where its projection meets the hit box (the first place along it), or
// without a box where it passes nearest to the projected hit point, within the hit distance.
void *hit_line(const NqVECTOR *a, const NqVECTOR *b, NqWIREHITLINE *h)
{
    if (!a || !b || !h || !h->vcam) return NULL;
    NqVECTOR pa, pb;
    if (!project(h->vcam, a, &pa) || !project(h->vcam, b, &pb)) return NULL;
    const double dx = pb.r - pa.r, dy = pb.s - pa.s, len2 = dx * dx + dy * dy;
    if (h->hitbox) {
        // Liang-Barsky: the part of the segment inside the box.
        const NqWORD *r = h->hitbox;
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy}, q[4] = {pa.r - r[0], r[2] - pa.r, pa.s - r[1], r[3] - pa.s};
        for (int k = 0; k < 4; k++) {
            if (p[k] == 0) {
                if (q[k] < 0) return NULL;
                continue;
            }
            const double t = q[k] / p[k];
            if (p[k] < 0)
                t0 = fmax(t0, t);
            else
                t1 = fmin(t1, t);
            if (t0 > t1) return NULL;
        }
        h->param = t0;
        return NqIntToWord(1);
    }
    NqVECTOR hit;
    if (!h->hitpoint || !project(h->vcam, h->hitpoint, &hit)) return NULL;
    double t = len2 > 0 ? ((hit.r - pa.r) * dx + (hit.s - pa.s) * dy) / len2 : 0;
    t = fmin(1, fmax(0, t));
    const double ex = pa.r + t * dx - hit.r, ey = pa.s + t * dy - hit.s;
    if (ex * ex + ey * ey > NqWIRE_HITDISTANCE * NqWIRE_HITDISTANCE) return NULL;
    h->param = t;
    return NqIntToWord(1);
}

// The eight corners of a box projected into the view; false when one lies behind the eye.
bool project_box(const NqBOUNDINGBOX *b, NqOBJ *vcam, NqFLOAT (*matrix)[4], NqVECTOR out[8])
{
    NqVECTOR c[8];
    for (int k = 0; k < 8; k++)
        c[k] = {k & 1 ? b->maxx : b->minx, k & 2 ? b->maxy : b->miny, k & 4 ? b->maxz : b->minz};
    NqVCAMMSG m = {};
    m.p3d = c;
    m.to3d = out;
    m.matrix = matrix;
    m.count = 8;
    return vcam && NqSendMsgA3(vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m) != NULL;
}

} // namespace

static void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wire_class, &answer)) return answer;
    switch (method) {
    case NqWIREM_RENDER: return NqIntToWord(1);
    case NqWIREM_RENDERCONTROLPOLY: return NqIntToWord(1); // a subclass draws a control polygon
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, (NqOBJ *)p2);
    case NqWIREM_ISUPDATED: return NqIntToWord(wdata(cl, obj)->updated);
    case NqWIREM_DOUPDATE: {
        WireData *d = wdata(cl, obj);
        d->updated = d->object != NULL;
        return NqIntToWord(1);
    }
    case NqPRIMM_UPDATEWIRE:
        // The object's points changed: the next draw makes the wire again (DOUPDATE).
        wdata(cl, obj)->updated = 0;
        return NqIntToWord(1);
    case NqWIREM_HITCURVEU: return NqIntToWord(-1); // the base tests no curves of its own
    case NqWIREM_MATRIXFORWIREHIT: return matrix_for_hit(cl, obj, (NqFLOAT(*)[4])p1);
    case NqWIREM_HITPOINT: return hit_point((const NqVECTOR *)p1, (const NqHITDATA *)p3);
    case NqWIREM_HITLINE: return hit_line((const NqVECTOR *)p1, (const NqVECTOR *)p2, (NqWIREHITLINE *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&wire_reg);
            wire_color = HOST_WIRE_COLOR;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWireClass(NqAPP *app)
{
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Wire"}, {NqRCA_ClassAttrs, (void *)wire_class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_WIRE, wire_dispatch, (int)sizeof(WireData), "nqwire", "nqwire", NULL, 0, tags, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &wire_reg);
}

void NqEvalBoundingBox(NqBOUNDINGBOX *box, const NqVECTOR *points, int count)
{
    if (!box) return;
    *box = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (int i = 0; points && i < count; i++) {
        const NqVECTOR &p = points[i];
        *box = {fmin(box->minx, p.r), fmax(box->maxx, p.r), fmin(box->miny, p.s),
                fmax(box->maxy, p.s), fmin(box->minz, p.t), fmax(box->maxz, p.t)};
    }
}

int NqWireHitTestBBWithDragBox(const NqBOUNDINGBOX *box, const NqWORD *hitbox, NqOBJ *vcam, NqFLOAT (*matrix)[4])
{
    if (!box || !hitbox || box->minx > box->maxx) return 0;
    NqVECTOR s[8];
    if (!project_box(box, vcam, matrix, s)) return 1; // partly behind the eye: the points decide
    double l = HUGE_VAL, r = -HUGE_VAL, t = HUGE_VAL, b = -HUGE_VAL;
    for (const NqVECTOR &p : s) l = fmin(l, p.r), r = fmax(r, p.r), t = fmin(t, p.s), b = fmax(b, p.s);
    return !(r < hitbox[0] || l > hitbox[2] || b < hitbox[1] || t > hitbox[3]);
}

int NqWireHitTestBBWithPoint(const NqBOUNDINGBOX *box, NqWORD x, NqWORD y, NqOBJ *vcam, NqFLOAT (*matrix)[4])
{
    const NqWORD d = NqWIRE_HITDISTANCE;
    const NqWORD hitbox[4] = {(NqWORD)(x - d), (NqWORD)(y - d), (NqWORD)(x + d), (NqWORD)(y + d)};
    return NqWireHitTestBBWithDragBox(box, hitbox, vcam, matrix);
}
