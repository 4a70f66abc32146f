// The inverse-kinematics wire (2470, "nqwiinvkin", a boolean wire): a handle is drawn by a
// wire object manager as a sphere of isoparametric curves; this wire draws its edit circle
// (the sphere's outline as the view sees it) and tests whether a click hits that circle.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "core/nqcolor.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqlists.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

// Registers a wire class on top of the boolean wire and makes it the one the handle class asks for
// its wires. That request arrives as a class method, which builds a wire object manager around the
// handle. Drawing the edit circle and testing a click arrive later at a wire instance; both fetch
// the handle from the wire and the axes from the camera, and take the radius as the distance
// between the handle's centre and its direction point. The registration record and the wire colour
// are shared by the whole class.
const int CIRCLEPOINTS = 20;
const int HITDIST = 4; // pixels
const NqFLOATCOLOR lightcol = {1, 1, 0, 1};

NqCLASSREG wire_reg;
NqWIRECOLOR color = NqWIRECOLOR_START;
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
// The wire keeps the handle's points for drawing, no attributes of its own.
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Inverse kinematics wire"); }

struct nqidata_wiinvkin {
    NqVECTOR position, direction;
};

// Gives NULL when the wire has no object to report, which both callers test before going on.
NqOBJ *handle_of(NqOBJ *wire)
{
    NqOBJ *h = NULL;
    NqGetAttrs(wire, NqWIREA_Object, &h, NqTAG_END);
    return h;
}

// Answers 1 when there is nothing to draw with (no handle, camera or points), the same as after a
// successful drawing; NULL comes back only when the renderer itself answers zero.
void *edit_circle(NqOBJ *wire, NqOBJ *dc)
{
    NqOBJ *h = handle_of(wire), *vcam = NULL;
    if (dc) NqGetAttrs(dc, NqWFDCA_VCam, &vcam, NqTAG_END);
    if (!h || !vcam) return (void *)1;
    NqVECTOR *p = NULL;
    NqGetAttrs(h, NqPRIMA_Points, &p, NqTAG_END);
    if (!p) return (void *)1;
    const NqVECTOR centre = p[0];
    // The second point is the direction point: with points (0,0,0) and (3,4,0) the radius is 5.
    const NqFLOAT r = VDist(&p[0], &p[1]);
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(vcam, NqVCA_CoordSys, &cs, NqTAG_END);
    // The camera's horizontal and vertical axes, stretched to the radius, span a circle that faces
    // the viewer. They are then taken into the handle's space, because the centre from its point
    // array is used there unconverted.
    NqVECTOR a = cs.hor, b = cs.vert;
    VFMul(&a, r);
    VFMul(&b, r);
    NqSendMsgA3(h, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &a);
    NqSendMsgA3(h, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &b);
    NqVECTOR points[CIRCLEPOINTS];
    // Asks for 19 points and repeats the first as the twentieth, so that the polyline closes.
    NqGetEllipse(points, CIRCLEPOINTS - 1, &centre, &a, &b, 0.0);
    points[CIRCLEPOINTS - 1] = points[0];
    NqLIST list;
    NqNewList(&list);
    NqPOINTARRAY outline;
    memset(&outline, 0, sizeof outline);
    outline.points = points;
    outline.pcount = CIRCLEPOINTS;
    NqAddTail(&list, &outline.node);
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&lightcol);
    return NqSendMsgA3(dc, NqWFDCM_RENDERPOINTARRAYS, NULL, NULL, &list) ? (void *)1 : NULL;
}

// A click at H (absolute) hits the outline when H, taken onto the plane of the outline through
// the centre (straight along the view in an orthographic view, along the eye's ray in a
// perspective one), and the outline's point nearest to it lie within HITDIST pixels.
void *hit_radius(NqOBJ *wire, const NqVECTOR *hit, NqOBJ *vcam)
{
    NqOBJ *h = handle_of(wire);
    if (!h || !hit || !vcam) return NULL;
    NqCOORDSYS cs;
    NqINT projection = NqVCP_PERSPECTIVE;
    NqFLOAT scale = 0;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(vcam, NqVCA_CoordSys, &cs, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR M = {0, 0, 0}, D = {0, 0, 0};
    NqGetAttrs(h, NqINVKINA_Position, &M, NqINVKINA_Direction, &D, NqTAG_END);
    const NqFLOAT R = VDist(&M, &D);
    NqVECTOR Q;
    if (projection == NqVCP_ORTHOGRAPHIC) {
        VPtoPlane(&Q, hit, &M, &cs.norm);
    } else {
        // The view ray from the eye, which lies Scale units in front of the view's origin.
        NqVECTOR E, eye = cs.norm;
        // The normal must be scaled before the origin is added: with normal (0,0,1), scale 10 and
        // origin (5,0,0) the eye is at (5,0,10).
        VFMul(&eye, scale);
        VAdd(&eye, &eye, &cs.origin);
        VSub(&E, &eye, hit);
        VNorm(&E);
        // A view line that does not meet the plane counts as a miss.
        if (!LinePlaneHit(&Q, hit, &E, &M, &cs.norm)) return NULL;
    }
    NqVECTOR toward;
    VSub(&toward, &M, &Q);
    VNorm(&toward);
    NqVECTOR S = M;
    VFMul(&toward, R);
    VAdd(&S, &S, &toward);
    NqVECTOR p3d[2] = {Q, S};
    Nq2DPOINT p2d[2] = {};
    NqVCAMMSG msg;
    memset(&msg, 0, sizeof msg);
    msg.p3d = p3d;
    msg.p2d = p2d;
    msg.count = 2;
    NqSendMsgA3(vcam, NqVCM_DO3DTO2DARRAY, NULL, NULL, &msg);
    // Each axis is compared by itself, so the tolerance is a square: an offset of (4,4) pixels
    // hits, one of (5,0) misses.
    return abs(p2d[0].x - p2d[1].x) <= HITDIST && abs(p2d[0].y - p2d[1].y) <= HITDIST ? (void *)1 : NULL;
}

// The two factors scale the wire's detail: d=1 and c=3 give densities 18 and 9 with 2 and 1
// curves, the same figures as the defaults at creation; d=2 and c=3 give 36, 18, 4 and 2. The
// curve counts depend on d alone.
void *wire_for_object(void *p1, void *p2, NqOBJ *h)
{
    if (!h || !NqClassFind(NqCLID_WIREOBJMANAGER)) return NULL;
    const intptr_t d = NqWordToInt(p1), c = NqWordToInt(p2);
    return NqObjectCreate(NqCLID_WIREOBJMANAGER, NqWMANAGA_WireClass, NqIntToWord(NqCLID_WIINVKIN), NqWIREA_Object, h,
                          NqWIREA_DensityU, NqIntToWord(6 * d * c), NqWIREA_DensityV, NqIntToWord(3 * d * c),
                          NqWIREA_IsopCurveU, NqIntToWord(2 * d), NqWIREA_IsopCurveV, NqIntToWord(d), NqTAG_END);
}

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        // The defaults stand ahead of the creator's own tags, which are chained on through
        // NqTAG_MORE.
        NqTAG tags[] = {{NqWIREA_DensityU, NqIntToWord(18)},
                        {NqWIREA_DensityV, NqIntToWord(9)},
                        {NqWIREA_IsopCurveU, NqIntToWord(2)},
                        {NqWIREA_IsopCurveV, NqIntToWord(1)},
                        {NqWIREA_ClosedU, NqIntToWord(1)},
                        {NqTAG_MORE, p3},
                        {NqTAG_END, NULL}};
        return NqAttrCreate(cl, obj, p1, p2, tags, wire_class());
    }
    case NqRCM_FREECLASS:
        // Only a message to the class itself tears down the shared state; resetting the colour
        // lets a later registration start from the initial one.
        if ((NqOBJ *)cl != obj) break;
        NqClassRegFree(&wire_reg);
        color = NqWIRECOLOR_START;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    case NqWIINVKINM_WIREFOROBJECT: return wire_for_object(p1, p2, (NqOBJ *)p3);
    // Answered here without drawing, so the boolean wire's own rendering is not reached.
    case NqWIREM_RENDER: return (void *)1;
    case NqWIREM_RENDEREDITHANDLES:
        // Sent to the class there is no instance to read a handle from, so the superclass gets the
        // message.
        if ((NqOBJ *)cl == obj) break;
        return edit_circle(obj, (NqOBJ *)p3);
    case NqWIINVKINM_HITRADIUSHANDLE:
        if ((NqOBJ *)cl == obj) break;
        return hit_radius(obj, (const NqVECTOR *)p1, (NqOBJ *)p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWiInvKinClass(NqAPP *app)
{
    // Static, because the class definition below keeps a pointer to these tags.
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)wire_class()->class_table}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIBOOLEAN,
                                   NqCLID_WIINVKIN,
                                   wire_dispatch,
                                   (int)sizeof(nqidata_wiinvkin),
                                   "nqwiinvkin",
                                   "nqinvkin",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    // A repeated call ends here, provided the record is filled and the class can still be found.
    if (wire_reg.cl && NqClassFind(NqCLID_WIINVKIN)) return 1;
    wire_reg.app = app;
    // The superclass has to exist before this class is registered, and the handle class before its
    // attributes are set below.
    if (!NqRegisterWiBooleanClass(app) || !NqRegisterInvKinClass(app)) return 0;
    NqSetClassAttrs(NqCLID_INVKIN, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WIINVKIN), NqPRIMCA_WireForObjMth,
                    NqIntToWord(NqWIINVKINM_WIREFOROBJECT), NqTAG_END);
    return NqClassRegister(app, &def, &wire_reg);
}
