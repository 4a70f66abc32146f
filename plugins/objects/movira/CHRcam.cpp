// The cam interactor (2092): a cam, its follower and the ground line built from a motion law
// with the multibody library's cam profile.
#include "plugins/objects/movira/CHRcam.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "chrono/chfunction.h"
#include "chrono/chgeometry.h"
#include "movira_select/chselect.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqownedstate.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRplot.h"
#include "plugins/objects/movira/CHglobalNqD.h"

// Builds a cam mechanism from a handful of settings: the cam profile with its hub, the follower
// and the ground line, each in a level of its own. configure() loads the settings into the
// library's cam, and make_objects() samples that cam and draws the result. A change of a setting
// passes through cam_changed(), which may refuse it and then has the preview redrawn in the
// interactive layer; accept() builds the same objects once more in the real layer. Sampling also
// fills the pressure and curvature recorders.
const char *const ChCamTypeLabels[5] = {"roller: oscillating", "roller: sliding", "roller: sliding eccentric",
                                        "flat: sliding", "flat: oscillating"};

namespace {

using namespace chrono;
using chrono::geometry::ChLineCam;

// Control points of a profile at most, whatever the resolution.
constexpr int kMaxProfilePoints = 1000;
// The recorders drop points closer than this in cam angle.
constexpr double kRecorderStep = 0.02;

// Owns law, pressure and curvature through plain pointers. Creation, copying and deletion
// therefore each treat them by hand, and a further owned pointer would need the same in
// cam_init(), the create and copy cases and release().
struct Data {
    NqVECTOR centre;
    NqINT type;
    ChFunction *law;
    NqFLOAT Rb, Rr, d, p, b0, e;
    NqINT curve, resolution;
    NqFLOAT phase;
    NqINT internal, negative;
    ChFunction_Recorder *pressure, *curvature;
    // The last settings that kept the slider on the base circle.
    NqINT kept_type;
    NqFLOAT kept_Rb, kept_e;
};

// Filled by position in the order of Data. The null pointers are placeholders for cam_init(), and
// the zeros in the kept values are replaced at the next keep().
const Data defaults = {{0, 0, 0}, 0,   nullptr, 0.1, 0.05,    0.5,     0.5, 0.3, 0.0, 0,
                       100,       0.0, 0,       0,   nullptr, nullptr, 0,   0.0, 0.0};

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// The law of a new cam: a sequence of one segment of the constant 0.
ChFunction *zero_law()
{
    ChFunction_Sequence *s = new ChFunction_Sequence();
    s->InsertFunct(new ChFunction(), 0.0, 1.0);
    return s;
}

// Hands out the cam's own function, not a copy: the caller must not delete it, and it dies when
// another law is set.
int law_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChFunction **)v = data_of(cl, obj)->law;
    return 1;
}

// The cam keeps a copy; the caller keeps its function. NULL is refused.
int law_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChFunction *given = *(ChFunction **)v;
    if (!given) return 0;
    Data *d = data_of(cl, obj);
    // Setting the pointer that law_get() gave out changes nothing and counts as success.
    if (given == d->law) return 1;
    // Copied before the old law is deleted, so a function that is part of the old law is still
    // alive when it is duplicated.
    ChFunction *copy = given->new_Duplicate();
    delete d->law;
    d->law = copy;
    return 1;
}

// Gives the recorder itself. It is emptied and refilled at each build, so the pointer stays good
// for the life of the cam while its contents change.
int pressure_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChFunction_Recorder **)v = data_of(cl, obj)->pressure;
    return 1;
}

int curvature_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChFunction_Recorder **)v = data_of(cl, obj)->curvature;
    return 1;
}

NqAttr owned(const char *name, NqINT tag, NqATTRACCESS get, NqATTRACCESS set)
{
    return NqAccess(name, tag, NqTID_OBJECT, get, set).flagged(NqTNF_OWNED).hidden();
}

// Rb and Rr must be greater than zero, whereas the distance and length may be zero. Type stays
// within 0 to 4, the indices of ChCamTypeLabels. The centre has no row, as it is moved by enter()
// alone.
const NqTAGNAME cam_attrs[] = {
    NqField("Type", ChCAMA_Type, NqTID_INTEGER, NqIN(Data, type)).range(0, 4),
    owned("Law", ChCAMA_Law, law_get, law_set),
    NqField("Rb", ChCAMA_Rb, NqTID_FLOAT, NqIN(Data, Rb)).above(0),
    NqField("Rr", ChCAMA_Rr, NqTID_FLOAT, NqIN(Data, Rr)).above(0),
    NqField("Distance", ChCAMA_Distance, NqTID_FLOAT, NqIN(Data, d)).floor(0),
    NqField("Length", ChCAMA_Length, NqTID_FLOAT, NqIN(Data, p)).floor(0),
    NqField("B0", ChCAMA_B0, NqTID_FLOAT, NqIN(Data, b0)),
    NqField("Curve", ChCAMA_Curve, NqTID_INTEGER, NqIN(Data, curve)),
    NqField("Resolution", ChCAMA_Resolution, NqTID_INTEGER, NqIN(Data, resolution)).floor(10),
    NqField("Eccentric", ChCAMA_Eccentric, NqTID_FLOAT, NqIN(Data, e)),
    NqField("Phase", ChCAMA_Phase, NqTID_FLOAT, NqIN(Data, phase)),
    NqField("Internal", ChCAMA_Internal, NqTID_INTEGER, NqIN(Data, internal)).range(0, 1),
    NqField("Negative", ChCAMA_Negative, NqTID_INTEGER, NqIN(Data, negative)).range(0, 1),
    owned("Pressure", ChCAMA_Pressure, pressure_get, nullptr).readonly(),
    owned("Curvature", ChCAMA_Curvature, curvature_get, nullptr).readonly(),
    NqTAGNAME{},
};

// Type, Rb and e are remembered together because the test in cam_changed() depends on the three of
// them.
void keep(Data *d) { d->kept_type = d->type, d->kept_Rb = d->Rb, d->kept_e = d->e; }

void cam_init(NqCLASS *cl, NqOBJ *obj)
{
    Data *d = data_of(cl, obj);
    d->law = zero_law();
    d->pressure = new ChFunction_Recorder();
    d->curvature = new ChFunction_Recorder();
    keep(d);
}

// An eccentric slider whose offset lies beyond the base radius has no place on the base circle
// (sqrt(Rb^2 - e^2) has no value): whatever the order of the values, a change that leaves it so
// is refused, the last settings that kept it there come back.
void cam_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    Data *d = data_of(cl, obj);
    // Written as a negated comparison so that a NaN is refused too. With Rb 0.1, an e of 0.15 or
    // -0.15 is refused, while e equal to 0.1 passes, as the root is then 0.
    if (d->type == 2 && !(fabs(d->e) <= d->Rb)) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("CHRcamInt: the eccentric %g lies beyond the base radius %g: refused", d->e, d->Rb);
        // Going back to the three values at once gives a consistent set whichever of them was
        // changed: a sliding cam of type 1 with Rb 0.1 and e 0.15 that is switched to type 2
        // becomes type 1 again and keeps its e.
        d->type = d->kept_type, d->Rb = d->kept_Rb, d->e = d->kept_e;
    }
    keep(d);
    // Only a real set redraws the preview; the other reasons for the call leave it alone.
    if (why == NqACH_SET) NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
}

const NqATTRCLASS cam_class = {cam_attrs, &defaults, "CHRcamInt", cam_init, cam_changed, nullptr};
NqCLASSREG cam_reg;

NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *v = nullptr;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

// An ellipse parallel to the xy plane, with half axes a along x and b along y; equal values give a
// circle.
NqOBJ *ellipse(const NqVECTOR &centre, double a, double b, NqINT quality)
{
    const NqVECTOR A = {a, 0, 0}, B = {0, b, 0};
    return (NqOBJ *)NqObjectCreate(NqCLID_ELLIPSE, NqELLIPSEA_Center, &centre, NqELLIPSEA_A, &A, NqELLIPSEA_B, &B,
                                   NqPRIMA_WireQuality, NqIntToWord(quality), NqTAG_END);
}

NqOBJ *level(const char *name) { return (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END); }

// A child for a level that could not be made goes.
void add(NqOBJ *level, NqOBJ *child)
{
    if (!child) return;
    if (level)
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    else
        NqObjectDelete(child);
}

void line(const double from[3], const double to[3], NqOBJ *level)
{
    if (level) ChMakeLine(from, to, level);
}

// The order is the degree plus one: 0 gives a cubic, 1 degree five, 2 degree seven, and other
// values straight pieces between the points. A curve needs at least as many points as its order,
// which the floor of 10 on the resolution keeps true for 8.
int order_of(NqINT curve)
{
    switch (curve) {
    case 0: return 4;
    case 1: return 6;
    case 2: return 8;
    default: return 2;
    }
}

// The cam of the record: its follower and law, Rb written back for the oscillating followers.
void configure(Data *d, ChLineCam &cam)
{
    cam.Set_Rb(d->Rb);
    cam.Set_Rr(d->Rr);
    cam.Set_center(ChVector<double>(d->centre.r, d->centre.s, d->centre.t));
    // The library's cam gets a duplicate, so the law in the record remains the record's own.
    cam.Set_motion_law(d->law ? d->law->new_Duplicate() : nullptr);
    cam.Set_Phase(-d->phase);
    switch (d->type) {
    case 0:
        cam.Set_type(ChLineCam::CAM_TYPE_ROTATEFOLLOWER);
        cam.Set_rotating_follower(d->p, d->d, d->b0);
        // With an oscillating follower the base radius results from the arm, the distance and the
        // start angle, so the Rb entered gives way to the library's. It is written straight into
        // the record: a set of the attribute would call cam_changed(), redraw and come back here.
        // kept_Rb follows, so a later refusal restores the current radius.
        d->Rb = d->kept_Rb = cam.Get_Rb();
        break;
    case 1: cam.Set_type(ChLineCam::CAM_TYPE_SLIDEFOLLOWER); break;
    case 2:
        cam.Set_type(ChLineCam::CAM_TYPE_ECCENTRICFOLLOWER);
        cam.Set_eccentric(d->e);
        break;
    case 3: cam.Set_type(ChLineCam::CAM_TYPE_FLAT); break;
    default:
        cam.Set_type(ChLineCam::CAM_TYPE_FLATOSCILLATE);
        cam.Set_flat_oscillate(d->e, d->d, d->b0);
        d->Rb = d->kept_Rb = cam.Get_Rb();
        break;
    }
    cam.Set_negative(d->negative);
    cam.Set_internal(d->internal);
}

// The mechanism into `target`: in the preview the layer is emptied first; the final build is one
// undo step of the layer and the model is rebuilt after it.
void make_objects(NqCLASS *cl, NqOBJ *ia, NqOBJ *target, bool preview)
{
    Data *d = data_of(cl, ia);
    ChLineCam cam;
    // Has to precede the drawing, which uses the Rb that configure() may have replaced.
    configure(d, cam);
    const int order = order_of(d->curve);
    // A resolution of 5000 is cut to 1000 points; the default of 100 passes unchanged.
    const int n = std::min<int>(std::max<NqINT>(d->resolution, 1), kMaxProfilePoints);
    d->pressure->Reset();
    d->curvature->Reset();
    // Four numbers for each point: x, y, z and a weight, which is 1 throughout.
    std::vector<NqFLOAT> points((size_t)n * 4);
    for (int i = 0; i < n; i++) {
        // Stops short of 1, with 100 points at 0.99. The curve is closed, so a point at u = 1
        // would only repeat the first.
        const double u = (double)i / n;
        ChVector<double> pt;
        double g = 0, q = 0;
        cam.EvaluateCamPoint(u, pt, g, q);
        // At 100 points the angles lie about 0.063 apart and stay clear of kRecorderStep; at 1000
        // they lie about 0.006 apart, so the recorder thins them out.
        d->pressure->AddPointClean(2 * M_PI * u, g, kRecorderStep);
        d->curvature->AddPointClean(2 * M_PI * u, q, kRecorderStep);
        points[i * 4 + 0] = pt.x, points[i * 4 + 1] = pt.y, points[i * 4 + 2] = pt.z, points[i * 4 + 3] = 1.0;
    }
    NqOBJ *profile = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(order), NqNUA_Count, NqIntToWord(n),
                                             NqNUA_Points, points.data(), NqNUA_Closed, NqIntToWord(1),
                                             NqNUA_Parametrization, NqIntToWord(0), NqTAG_END);
    const NqVECTOR c = d->centre;
    NqOBJ *hub = ellipse(c, d->Rb / 5, d->Rb / 5, 6);

    const double L = d->law ? d->law->Get_y(d->phase) : 0.0;
    // A negative cam mirrors the base position and the start angle, but not the value of the law
    // itself.
    const double sgn = d->negative ? -1.0 : 1.0, b = sgn * d->b0;
    NqVECTOR F = c;
    switch (d->type) {
    // The arm of length p turns about a pivot at distance d from the centre, its angle measured
    // from the line back to the centre. With d and p 0.5, b0 0.3, a law of 0 and the centre at the
    // origin, F is about (0.022, 0.148).
    case 0: F = {c.r + d->d - d->p * cos(L + b), c.s + d->p * sin(L + b), c.t}; break;
    case 1:
    case 2: F = {c.r + sgn * cam.Get_s() + L, c.s + (d->type == 2 ? d->e : 0.0), c.t}; break;
    // The flat face stands at the base radius plus the lift: Rb 0.1 and a law value of 0.02 give
    // 0.12 from the centre, or -0.08 for a negative cam.
    case 3: F = {c.r + sgn * d->Rb + L, c.s, c.t}; break;
    default: break;
    }
    NqOBJ *follower_geometry = nullptr;
    double face[2][3] = {}; // the face of the flat sliding follower
    if (d->type <= 2) {
        follower_geometry = ellipse(F, d->Rr, d->Rr, 32);
    } else if (d->type == 3) {
        // The last argument asks for the first derivative of the law. On a flat sliding follower
        // the contact moves sideways by that slope, so its extremes over one turn, sampled in
        // steps of 0.1, bound the face.
        const double top = d->law ? d->law->Compute_max(0, 2 * M_PI, 0.1, 1) : 0.0;
        const double bottom = d->law ? d->law->Compute_min(0, 2 * M_PI, 0.1, 1) : 0.0;
        face[0][0] = face[1][0] = F.r, face[0][2] = face[1][2] = F.t;
        face[0][1] = F.s + top, face[1][1] = F.s + bottom;
    } else {
        follower_geometry = level("follower geom.");
        const double theta = L + b;
        const double P0[3] = {c.r + d->d, c.s, c.t};
        // Steps off the pivot by e at right angles to the face. The face then runs from P1 for 1.3
        // times the distance d, so with d 0.5 it is 0.65 long and reaches beyond the cam centre.
        const double P1[3] = {P0[0] - d->e * sin(theta), P0[1] - d->e * cos(theta), P0[2]};
        const double end[3] = {P1[0] - 1.3 * d->d * cos(theta), P1[1] + 1.3 * d->d * sin(theta), P1[2]};
        ChMakeLine(P1, P0, follower_geometry);
        ChMakeLine(P1, end, follower_geometry);
    }
    const bool oscillating = d->type == 0 || d->type == 4;
    // The fixed point of the mechanism: the pivot of an oscillating follower, or, for a slider, a
    // spot five roller radii beyond the follower point.
    const NqVECTOR G = oscillating ? NqVECTOR{c.r + d->d, c.s, c.t} : NqVECTOR{F.r + 5 * d->Rr, F.s, F.t};
    NqOBJ *pivot = oscillating ? ellipse(G, d->Rr / 3, d->Rr / 3, 32) : nullptr;

    // The three levels are made whole, then placed: a level the layer refuses goes with what it
    // holds.
    NqOBJ *cam_level = level("cam"), *follower = level("follower"), *ground = level("ground");
    add(cam_level, profile);
    add(cam_level, hub);
    add(follower, follower_geometry);
    if (d->type == 3) line(face[0], face[1], follower);
    // The flat oscillating follower already has its link to the pivot in its geometry, and F was
    // left at the centre for it.
    if (d->type != 4) {
        const double f[3] = {F.r, F.s, F.t}, g[3] = {G.r, G.s, G.t};
        line(f, g, follower);
    }
    add(follower, pivot);
    const double from[3] = {c.r, c.s, c.t}, to[3] = {G.r, c.s, G.t};
    // Ends at the x of the fixed point but at the height of the centre, so the ground line stays
    // level under an eccentric follower as well.
    line(from, to, ground);
    auto place = [&] {
        for (NqOBJ *l : {cam_level, follower, ground})
            if (l && !NqSendMsgA3(target, NqOLAYM_INSERT, NULL, NULL, l)) NqObjectDelete(l);
        NqSendMsgA(target, NqOLAYM_CLEARSELECTION, NULL);
    };
    if (preview) {
        // Emptying and refilling happen under one exclusive lock, so the layer is not seen empty
        // in between. The release must stay last.
        NqSendMsgA(target, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(target, NqPLAYM_DELETEROOT, NULL);
        place();
        NqSendMsgA(target, NqOLAYM_RELEASE, NULL);
    } else {
        chr::ChIaEdit edit(target); // one undo step under the lock, the model rebuilt after it
        place();
    }
}

void *update_status(NqCLASS *cl, NqOBJ *ia)
{
    NqHeld held(ia);
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL,
                (void *)"Create a cam-follower mechanism. Set parameters then accept (optional, enter the center of "
                        "cam with the mouse)");
    if (held.deleted()) return NULL;
    NqOBJ *layer = object_attr(ia, NqIAA_Layer), *interactive = object_attr(ia, NqIAA_InteractiveLayer);
    // Always the interactive layer: a status update draws a preview and never changes the model.
    if (layer && interactive) make_objects(cl, ia, interactive, true);
    return NqIntToWord(1);
}

void *enter(NqCLASS *cl, NqOBJ *ia, void *p3)
{
    if (!NqDoSuperA3(cl, ia, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    // The fallbacks come first: the point of the message, or the present centre if there is none.
    // The snapped point then overwrites it when the selector supplies one.
    NqVECTOR at = p3 ? *(const NqVECTOR *)p3 : data_of(cl, ia)->centre;
    NqGetAttrs(ia, ChSELA_SnapPoint, &at, NqTAG_END); // the snapped point of the click
    // A point that fails the check leaves the centre where it was, and the preview is drawn there.
    if (NqValuesOk(&at.r, 3)) data_of(cl, ia)->centre = at;
    NqHeld held(ia);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    if (held.deleted()) return NULL;
    NqSendMsg(ia, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

void *accept(NqCLASS *cl, NqOBJ *ia)
{
    NqOBJ *layer = object_attr(ia, NqIAA_Layer), *interactive = object_attr(ia, NqIAA_InteractiveLayer);
    if (!layer || !interactive) return NqIntToWord(1);
    // An animation may have left the cam part of the way round; the final mechanism is built at
    // phase 0.
    data_of(cl, ia)->phase = 0;
    NqHeld held(ia);
    make_objects(cl, ia, layer, false);
    if (held.deleted()) return NULL;
    // Comes after the build, and nothing reads the interactor afterwards, since accepting may end
    // it.
    return NqDoSuperA3(cl, ia, NqIAM_ACCEPT, NULL, NULL, NULL);
}

// One turn of the preview in steps of 0.1 radians, shown at each; the phase back at 0 after.
void *animate(NqCLASS *cl, NqOBJ *ia)
{
    NqOBJ *layer = object_attr(ia, NqIAA_Layer), *interactive = object_attr(ia, NqIAA_InteractiveLayer);
    if (!layer || !interactive) return NqIntToWord(1);
    NqHeld held(ia);
    // 63 steps cover phases 0 to 6.2, just under a full turn of about 6.283, so the starting
    // position is not shown twice.
    for (int i = 0; i < 63 && !held.deleted(); i++) {
        const NqFLOAT phase = 0.1 * i;
        data_of(cl, ia)->phase = phase;
        make_objects(cl, ia, interactive, true);
        NqSetAttrs(ia, ChCAMA_Phase, &phase, NqTAG_END);
        if (!held.deleted()) NqSendMsgA(ia, NqIAM_REFRESH, NULL);
    }
    const NqFLOAT zero = 0;
    // Goes through the attribute, so cam_changed() redraws the preview at rest.
    if (!held.deleted()) NqSetAttrs(ia, ChCAMA_Phase, &zero, NqTAG_END);
    return NqIntToWord(1);
}

void release(Data *d)
{
    delete d->law;
    delete d->pressure;
    delete d->curvature;
    d->law = nullptr, d->pressure = d->curvature = nullptr;
}

void *cam_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = NULL;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"cam"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &cam_class);
        if (!o) return NULL;
        // A new cam starts from the table's values, whatever the tags gave.
        Data *d = data_of(cl, o);
        // The owned pointers are set aside because the assignment of the defaults overwrites them
        // with null. The recorders are put back, while the law, which the creation tags may have
        // supplied, is deleted and replaced by the zero law.
        ChFunction *law = d->law;
        ChFunction_Recorder *pressure = d->pressure, *curvature = d->curvature;
        *d = defaults;
        delete law;
        d->law = zero_law();
        d->pressure = pressure, d->curvature = curvature;
        NqHeld held(o);
        // Changes no value, but makes cam_changed() run, so the kept settings match the defaults
        // again after the assignment above set kept_Rb to 0.
        NqSetAttrs(o, ChCAMA_Type, NqIntToWord(0), NqTAG_END);
        if (held.deleted()) return NULL;
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    // Deletion and copying of an instance are taken before the attribute table sees them, because
    // the owned pointers need work of their own.
    if ((NqOBJ *)cl != obj) {
        switch (method) {
        // Released first: once the parent class has deleted the object, its record is gone.
        case NqRM_DELETE: release(data_of(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRM_COPY: {
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &cam_class);
            if (!c) return NULL;
            Data *from = data_of(cl, obj), *to = data_of(cl, c);
            // The copy needs a law and recorders of its own. If two cams shared them, deleting
            // both would free them twice.
            to->law = from->law ? from->law->new_Duplicate() : zero_law();
            to->pressure = new ChFunction_Recorder(*from->pressure);
            to->curvature = new ChFunction_Recorder(*from->curvature);
            return c;
        }
        default: break;
        }
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &cam_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&cam_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    // The parent class does the work, but its answer is dropped and a move always reports success.
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, NULL, NULL, p3); return NqIntToWord(1);
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO:
        NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    case NqIAM_UPDATESTATUS: return update_status(cl, obj);
    case ChCAMM_ANIMATE: return animate(cl, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int ChrRegisterCamInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {ChCLID_SELECTOR, ChCLID_CAMINT, cam_dispatch, (int)sizeof(Data),
                                   "CHRcamInt",     "movira",      NULL,         0,
                                   class_tags,      "Nordquil"};
    // A repeated call answers 1 without registering again. The two registrations that follow must
    // succeed first, as the cam derives from the selector class.
    if (cam_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app) || !ChrRegisterSelectorInteractorClass(app)) return 0;
    return NqClassRegister(app, &def, &cam_reg) ? 1 : 0;
}
