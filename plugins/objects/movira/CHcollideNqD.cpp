// Collision models from host geometry.
#include "plugins/objects/movira/CHcollideNqD.h"

#include <string.h>

#include <cmath>
#include <vector>

#include "chrono/chglobals.h"
#include "nqia/nqiatrimake.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "plugins/objects/movira/CHexternalNqD.h"

namespace chrono {

namespace {

using collision::ChCollisionModel;
using geometry::ChTriangleMesh;

// Fills a collision model with shapes taken from the host objects behind a body.
// CollideBuild::coll_model_from_nqd gets the host object from the body's external object and
// starts recurse_coll_model_from_nqd, which tests the object's class, adds a box, sphere,
// ellipsoid, cylinder or triangle mesh, and then visits the children of a level. Points go through
// Frame, built from the caller's pos and rot, before they reach the model. The last two functions
// draw a triangle outline in the scene and take no part in the model.
constexpr NqCLID kMarkerClass = 2012, kLinkClass = 2014, kShapeClass = 2297;
// The two messages form a pair on one Tessellation record: the first fills it, the second gets the
// same record back once the triangles have been read.
constexpr int kWireTessellate = 2299009, kWireRelease = 2299010;
// The most points and triangles a converted object may bring.
constexpr NqINT kMaxItems = 1 << 24;

// The tessellation record of a B-rep shape's wire object.
struct Tessellation {
    // Points are packed as three doubles each and triangles as three zero-based point indices
    // each, so triangle 2 is read from triangles[6] to triangles[8].
    int32_t point_count;
    double *points;
    int32_t triangle_count;
    int32_t *triangles;
};

struct Frame {
    ChVector<double> p;
    ChMatrix33<double> R;
    // Subtracts p and then applies the inverse rotation; with p = (1, 0, 0) and R the identity,
    // the point (3, 2, 0) becomes (2, 2, 0).
    ChVector<double> local(const NqVECTOR &x) const
    {
        return ChTrasform<double>::TrasformParentToLocal(ChVector<double>(x.r, x.s, x.t), p, R);
    }
    // A direction has no position, so the origin passed is zero and only R acts on it.
    ChVector<double> axis(const NqVECTOR &a) const
    {
        return ChTrasform<double>::TrasformParentToLocal(ChVector<double>(a.r, a.s, a.t), VNULL, R);
    }
};

// The class lookup comes first, so a class that is not registered answers false without the object
// being asked about it.
bool is(NqOBJ *obj, NqCLID clid) { return NqClassFind(clid) && NqObjectIsOfKind(obj, clid); }

int next_id() { return GLOBAL_Vars ? GLOBAL_Vars->GetUniqueIntID() : 0; }

void give_id(NqOBJ *obj) { NqSetAttrs(obj, ChCOLL_IDTAG, NqIntToWord(next_id()), NqTAG_END); }

NqVECTOR vector_attr(NqOBJ *obj, NqINT tag)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

// The host keeps an analytic primitive's points and axes in its own space, which its matrix
// carries to absolute space (the identity for an object that was never moved): they are taken
// through it, so that a moved object's shape is where the host shows it.
struct Placed {
    NqOBJ *obj;
    NqMATRIX toabs;
    explicit Placed(NqOBJ *o) : obj(o)
    {
        // Set before the message, so that an object that does not write the matrix is treated as
        // unmoved.
        NqMxIdentity(toabs);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    }
    NqVECTOR point(NqINT tag) const
    {
        NqVECTOR v = vector_attr(obj, tag), out;
        NqMxTransform(&out, toabs, &v);
        return out;
    }
    NqVECTOR axis(NqINT tag) const
    {
        NqVECTOR v = vector_attr(obj, tag), out;
        NqMxTransformL(&out, toabs, &v);
        return out;
    }
};

// v / |v|, (1, 0, 0) when shorter than 1e-20.
ChVector<double> unit(const ChVector<double> &v)
{
    const double l = v.Length();
    // The finite test is needed besides the length test: a NaN length compares false with 1e-20
    // and would otherwise spread into the rotation.
    return l < 1e-20 || !std::isfinite(l) ? ChVector<double>(1, 0, 0) : v * (1.0 / l);
}

ChMatrix33<double> columns(const ChVector<double> &a, const ChVector<double> &b, const ChVector<double> &c)
{
    // Only the lengths are normalized, so the result is a proper rotation only for axes that are
    // already perpendicular and right-handed.
    ChMatrix33<double> m;
    m.Set_A_axis(unit(a), unit(b), unit(c));
    return m;
}

void add_box(ChCollisionModel *model, NqOBJ *cube, const Frame &f)
{
    const Placed o(cube);
    ChVector<double> P0 = f.local(o.point(NqCUBEA_P0));
    const ChVector<double> a = f.local(o.point(NqCUBEA_P1)) - P0;
    const ChVector<double> b = f.local(o.point(NqCUBEA_P2)) - P0;
    ChVector<double> c = f.local(o.point(NqCUBEA_P3)) - P0;
    // A left-handed set of edges would give a mirrored matrix, so the same box is described from
    // the opposite end of c. With P0 at the origin and edges (2, 0, 0), (0, 4, 0), (0, 0, -6) the
    // product is -48: P0 moves to (0, 0, -6), c becomes (0, 0, 6), the centre is (1, 2, -3) and
    // the half sizes are 1, 2 and 3.
    if (a.Cross(b).Dot(c) < 0) {
        P0 = P0 + c;
        c = -c;
    }
    ChVector<double> centre = P0 + a * 0.5 + b * 0.5 + c * 0.5;
    ChMatrix33<double> rot = columns(a, b, c);
    model->AddBox(a.Length() / 2, b.Length() / 2, c.Length() / 2, &centre, &rot);
}

void add_sphere(ChCollisionModel *model, NqOBJ *sphere, const Frame &f)
{
    const Placed o(sphere);
    ChVector<double> centre = f.local(o.point(NqSPHA_Center));
    const ChVector<double> A = f.axis(o.axis(NqSPHA_A)), B = f.axis(o.axis(NqSPHA_B));
    ChVector<double> C = f.axis(o.axis(NqSPHA_C));
    NqFLOAT radius = 0;
    NqGetAttrs(sphere, NqSPHA_LengthA, &radius, NqTAG_END);
    // An ellipsoid is symmetric about its centre, so turning C round keeps the shape and makes the
    // axes right-handed.
    if (A.Cross(B).Dot(C) < 0) C = -C;
    const double la = A.Length(), lb = B.Length(), lc = C.Length();
    // The tolerances are absolute, not relative to the size. Perpendicular axes of length 1, 1 and
    // 1.00005 still count as a sphere, while 1, 1 and 1.01 become an ellipsoid.
    const bool round = std::fabs(la - lb) < 0.0001 && std::fabs(lb - lc) < 0.0001 && std::fabs(A.Dot(C)) < 0.0002 &&
                       std::fabs(B.Dot(C)) < 0.0002 && std::fabs(A.Dot(B)) < 0.0002;
    if (round) {
        model->AddSphere(radius, &centre);
        return;
    }
    ChMatrix33<double> rot = columns(A, B, C);
    model->AddEllipsoid(la, lb, lc, &centre, &rot);
}

void add_cylinder(ChCollisionModel *model, NqOBJ *cyl, const Frame &f)
{
    const Placed o(cyl);
    const ChVector<double> centre = f.local(o.point(NqCYLA_Center));
    const ChVector<double> A = f.axis(o.axis(NqCYLA_A)), B = f.axis(o.axis(NqCYLA_B));
    ChVector<double> C = f.axis(o.axis(NqCYLA_C));
    if (A.Cross(B).Dot(C) < 0) C = -C;
    ChVector<double> pos = centre + C * 0.5;
    ChMatrix33<double> rot = columns(A, C, B);
    // A and B give the two radii, so an elliptic base is kept; C spans the whole height, hence the
    // half.
    model->AddCylinder(A.Length(), B.Length(), C.Length() / 2, &pos, &rot);
}

// The triangles of a triangle set, in local points; faces naming a point outside the set's
// points are skipped.
void mesh_from_triset(NqOBJ *set, const Frame &f, ChTriangleMesh &mesh)
{
    NqINT np = 0, nf = 0;
    NqVECTOR *points = nullptr;
    NqTRISETFACE *faces = nullptr;
    NqGetAttrs(set, NqTRISA_PointCount, &np, NqTRISA_Points, &points, NqTRISA_FaceCount, &nf, NqTRISA_Faces, &faces,
               NqTAG_END);
    // A missing array or a count out of range leaves the mesh as it came in; the caller gets no
    // error.
    if (!points || !faces || np <= 0 || nf <= 0 || np > kMaxItems || nf > kMaxItems) return;
    for (NqINT i = 0; i < nf; i++) {
        const int32_t *v = faces[i].vertexind;
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] >= np || v[1] >= np || v[2] >= np) continue;
        mesh.addTriangle(f.local(points[v[0]]), f.local(points[v[1]]), f.local(points[v[2]]));
    }
}

// The subdivision surface as a triangle mesh through class 678; nothing when it gives no set.
void add_sds_mesh(ChCollisionModel *model, NqOBJ *sds, const Frame &f, bool fixed)
{
    NqOBJ *set = (NqOBJ *)NqSendClassMsgA3(NqCLID_IATRISET, NqIATRISETCM_TOTRISET, NqIntToWord(2), NqIntToWord(2), sds);
    if (!set) return;
    // The reference is held only while the points are read; they lie in the set's own arrays, so
    // the release has to come after mesh_from_triset.
    NqSendMsgA3(set, NqRM_REF, NULL, NULL, NULL);
    ChTriangleMesh mesh;
    mesh_from_triset(set, f, mesh);
    NqSendMsgA3(set, NqRM_UNREF, NULL, NULL, NULL);
    model->AddTriangleMesh(mesh, fixed, false, nullptr, nullptr);
}

void add_shape_mesh(ChCollisionModel *model, NqOBJ *shape, const Frame &f, bool fixed)
{
    NqOBJ *wire = nullptr;
    NqGetAttrs(shape, NqPRIMA_WireObject, &wire, NqTAG_END);
    if (!wire) return;
    Tessellation t;
    // Cleared so that a wire object that does not answer leaves null arrays and zero counts, which
    // the test before the loop turns away.
    memset(&t, 0, sizeof t);
    NqSendMsgA3(wire, kWireTessellate, NULL, NULL, &t);
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(shape, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    NqMxConcatScale(m, 1000.0, 1000.0, 1000.0);
    ChTriangleMesh mesh;
    if (t.points && t.triangles && t.point_count > 0 && t.triangle_count > 0 && t.point_count <= kMaxItems &&
        t.triangle_count <= kMaxItems)
        for (int32_t i = 0; i < t.triangle_count; i++) {
            const int32_t *tri = t.triangles + 3 * (size_t)i;
            // A triangle with an index outside the points is dropped alone; the rest of the shape
            // is kept.
            if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0 || tri[0] >= t.point_count || tri[1] >= t.point_count ||
                tri[2] >= t.point_count)
                continue;
            ChVector<double> c[3];
            for (int k = 0; k < 3; k++) {
                const double *p = t.points + 3 * (size_t)tri[k];
                NqVECTOR in = {p[0], p[1], p[2]}, out;
                NqMxTransform(&out, m, &in);
                c[k] = f.local(out);
            }
            mesh.addTriangle(c[0], c[1], c[2]);
        }
    model->AddTriangleMesh(mesh, fixed, false, nullptr, nullptr);
    // Reached also when the record was empty or turned down, so no return may be added between the
    // two wire messages.
    NqSendMsgA3(wire, kWireRelease, NULL, NULL, &t);
}

void add_converted(ChCollisionModel *model, NqOBJ *obj, const Frame &f, bool fixed)
{
    give_id(obj);
    NqOBJ *sds = (NqOBJ *)NqSendClassMsgA3(NqCLID_IATRISET, NqIATRISETCM_TOSDS, NqIntToWord(6), NqIntToWord(6), obj);
    // An object the host cannot convert adds no shape, though it has already been given its
    // identifier.
    if (!sds) return;
    NqSendMsgA3(sds, NqRM_REF, NULL, NULL, NULL);
    NqSetAttrs(sds, NqSUBDIVA_Type, NqIntToWord(3), NqTAG_END);
    add_sds_mesh(model, sds, f, fixed);
    NqSendMsgA3(sds, NqRM_UNREF, NULL, NULL, NULL);
}

bool body_fixed(ChBody *body) { return body && body->GetBodyFixed(); }

} // namespace

void recurse_coll_model_from_nqd(collision::ChCollisionModel *model, void *object, int level, ChVector<double> *pos,
                                 ChMatrix33<double> *rot, int *counter, ChBody *body)
{
    NqOBJ *obj = (NqOBJ *)object;
    if (!obj || !model) return;
    NqINT excluded = 0;
    NqGetAttrs(obj, ChCOLL_EXCLUDETAG, &excluded, NqTAG_END);
    // This comes before the descent, so excluding a level leaves out everything below it as well.
    if (excluded || is(obj, kMarkerClass) || is(obj, kLinkClass)) return;
    Frame f;
    if (pos) f.p = *pos;
    // Without rot the frame is unrotated; the matrix is filled here because the transforms use it
    // in either case.
    if (rot)
        f.R = *rot;
    else
        f.R.FillDiag(1);
    const bool fixed = body_fixed(body);
    const bool mapping = is(obj, NqCLID_MAPPING);
    bool handled = mapping;
    if (is(obj, NqCLID_NUMESH)) {
        give_id(obj);
        handled = true;
    } else if (is(obj, NqCLID_NURBS)) {
        if (!mapping) give_id(obj);
        handled = true;
    }
    const bool cylinder = is(obj, NqCLID_CYLINDER), shape = is(obj, kShapeClass);
    // The class tests from here on are separate rather than a chain, so an object that is of
    // several of these kinds adds a shape for each.
    if (is(obj, NqCLID_CUBE)) {
        add_box(model, obj, f);
        handled = true;
    }
    if (is(obj, NqCLID_SUBDIVISION)) {
        add_sds_mesh(model, obj, f, fixed);
        handled = true;
    }
    if (is(obj, NqCLID_SPHERE)) {
        add_sphere(model, obj, f);
        handled = true;
    }
    if (cylinder) add_cylinder(model, obj, f);
    if (shape) add_shape_mesh(model, obj, f, fixed);
    // The last resort, for an object that none of the tests above recognized. Mappings, NURBS
    // objects and NURBS meshes were marked as handled and do not come here.
    if (!cylinder && !shape && !handled) add_converted(model, obj, f, fixed);
    if (NqObjectIsOfKind(obj, NqCLID_LEVEL)) {
        for (intptr_t i = 0;; i++) {
            // Children are asked for by number from 0 until the host returns none. They get the
            // same pos and rot as the level, since the frame is that of the model and does not
            // build up with depth.
            NqOBJ *c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
            if (!c) break;
            recurse_coll_model_from_nqd(model, c, level, pos, rot, counter, body);
        }
    }
}

int CollideBuild::coll_model_from_nqd(collision::ChCollisionModel *model, ChBody *body, int level,
                                      ChVector<double> *pos, ChMatrix33<double> *rot)
{
    if (!body) return 0;
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(body->GetExternalObject());
    if (!ext || !ext->host_object) return 0;
    body->SetIdentifier(next_id());
    int counter = 0;
    recurse_coll_model_from_nqd(model, ext->host_object, level, pos, rot, &counter, body);
    // The answer tells that a host object was found and walked, not that any shape was added; a
    // null model also ends here, with the body's identifier already set.
    return 1;
}

void *DebugAddTriangleInLevel(void *level, ChVector<double> a, ChVector<double> b, ChVector<double> c, char *name)
{
    if (!level) return nullptr;
    NqFLOAT knots[6] = {0, 0, 0, 0, 0, 0};
    // Each point is x, y, z and a weight of 1; the curve of order 2 is closed, so three points
    // draw all three sides.
    NqFLOAT points[12] = {a.x, a.y, a.z, 1, b.x, b.y, b.z, 1, c.x, c.y, c.z, 1};
    NqOBJ *curve =
        (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Closed, NqIntToWord(1), NqNUA_Count,
                                NqIntToWord(3), NqNUA_Knots, knots, NqNUA_Points, points, NqTAG_END);
    if (!curve) return nullptr;
    if (name) NqSetAttrs(curve, NqRA_Name, name, NqTAG_END);
    NqSendMsgA3((NqOBJ *)level, NqPRIMM_INSERT, level, NULL, curve);
    return curve;
}

void *DebugAddTriangle(void *obj, ChVector<double> a, ChVector<double> b, ChVector<double> c)
{
    // The triangle becomes a sibling of obj; an obj that is null or has no parent gives a null
    // result.
    NqOBJ *parent = nullptr;
    if (obj) NqGetAttrs((NqOBJ *)obj, NqPRIMA_Parent, &parent, NqTAG_END);
    return DebugAddTriangleInLevel(parent, a, b, c, nullptr);
}

} // namespace chrono
