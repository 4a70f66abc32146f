// The physics plug-in's utilities on whole objects: wrapping in a Body, and mass and inertia.
#include "plugins/objects/movira/CHRmass.h"

#include <limits.h>
#include <math.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "chrono/chnqconv.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRutils.h"
#include "primgad/p3physic.h"
#include "primgad/p3simtgs.h"

using namespace chrono;

namespace {

// The solid-modelling plug-in's shape: its volume properties, recomputed on request.
constexpr NqCLID kShapeClass = 2297;
constexpr int kShapeRecompute = 2297005;
constexpr NqINT kShapeVolume = 2297506, kShapeInertiaXX = 2297507, kShapeInertiaXY = 2297508, kShapeCentre = 2297509;
constexpr intptr_t kRtInvisible = 1 << 7;

using M3 = double[3][3];

void from_matrix(const ChMatrix33<double> &A, M3 out)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out[r][c] = A.GetElement(r, c);
}

// out = A^T v
void transposed_times(const M3 A, const double v[3], double out[3])
{
    for (int c = 0; c < 3; c++) out[c] = A[0][c] * v[0] + A[1][c] * v[1] + A[2][c] * v[2];
}

// The parallel-axis term of a mass m at d: m (|d|^2 1 - d d^T).
void add_parallel_axis(M3 I, double m, const double d[3], double sign = 1)
{
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) I[r][c] += sign * m * ((r == c ? dd : 0) - d[r] * d[c]);
}

// The layer's exclusive lock for the lifetime of the record.
struct LayerLock {
    NqOBJ *layer;
    explicit LayerLock(NqOBJ *l) : layer(l)
    {
        if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    }
    ~LayerLock()
    {
        if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    LayerLock(const LayerLock &) = delete;
    LayerLock &operator=(const LayerLock &) = delete;
};

// A progress step for the indicator: hundredths of a length, kept inside an int.
int steps_of(double length)
{
    const double v = length * 100;
    return v > 0 && v < (double)INT_MAX ? (int)v : (v >= (double)INT_MAX ? INT_MAX : 0);
}

} // namespace

NqOBJ *EncapsulateInBody(NqOBJ *obj)
{
    if (!obj) return nullptr;
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    NqOBJ *parent = nullptr;
    const char *name = nullptr;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqRA_Name, &name, NqTAG_END);
    if (!parent) return nullptr;
    NqOBJ *body = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
    if (!body) return nullptr;
    NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, body);
    // The origin and the rotation of M (its axes taken at unit length).
    ChCoordsys<double> frame;
    NqMatrix_To_Chrono(M, frame);
    frame.rot = Qnorm(frame.rot);
    double position[3] = {frame.pos.x, frame.pos.y, frame.pos.z};
    double rotation[4] = {frame.rot.e0, frame.rot.e1, frame.rot.e2, frame.rot.e3};
    NqSetAttrs(body, ChBODYA_Position, position, ChBODYA_Rotation, rotation, NqTAG_END);
    if (name) NqSetAttrs(body, NqRA_Name, name, NqTAG_END);
    NqSendMsgA(obj, NqRM_REF, NULL);
    NqSendMsgA3(parent, NqLEVM_REMOVE, NULL, NULL, obj);
    NqSendMsgA3(body, NqLEVM_ADDHEAD, NULL, NULL, obj);
    NqSendMsgA(obj, NqRM_UNREF, NULL);
    // obj keeps its absolute placement: its matrix becomes B^-1 M.
    NqMATRIX B, local;
    NqMxIdentity(B);
    NqSendMsgA3(body, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, B);
    NqMxFInvert(B);
    NqMxConcat(local, B, M);
    NqSetAttrs(obj, NqPRIMA_Matrix, local, NqTAG_END);
    return body;
}

void recurse_ChAddShapeInertia(NqOBJ *obj, double &density, const ChMatrix33<double> &A, ChMatrix33<double> &I,
                               ChVector<double> &cog, double &m)
{
    if (!obj) return;
    if (NqClassFind(kShapeClass) && NqObjectIsOfKind(obj, kShapeClass)) {
        NqSendMsgA3(obj, kShapeRecompute, NULL, NULL, NULL);
        double V = 0, D[3] = {0, 0, 0}, O[3] = {0, 0, 0}, c[3] = {0, 0, 0};
        NqGetAttrs(obj, kShapeVolume, &V, kShapeInertiaXX, D, kShapeInertiaXY, O, kShapeCentre, c, NqTAG_END);
        NqMATRIX S;
        NqMxIdentity(S);
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, S);
        M3 L, Ab;
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 3; k++) L[r][k] = S[r][k] * 1000.0;
        from_matrix(A, Ab);
        const double ms = density * V;
        double g[3];
        for (int r = 0; r < 3; r++) g[r] = S[r][3] + L[r][0] * c[0] + L[r][1] * c[1] + L[r][2] * c[2];
        if (NqValueOk(ms) && NqValuesOk(g, 3) && m + ms != 0) {
            const double mc[3] = {cog.x, cog.y, cog.z};
            double next[3];
            for (int r = 0; r < 3; r++) next[r] = (mc[r] * m + g[r] * ms) / (m + ms);
            cog = ChVector<double>(next[0], next[1], next[2]);
        }
        if (NqValueOk(ms)) {
            // J' = R J R^T with R = A^T L: the shape's tensor in the Body's axes.
            const M3 J = {{D[0] * density, O[0] * density, O[1] * density},
                          {O[0] * density, D[1] * density, O[2] * density},
                          {O[1] * density, O[2] * density, D[2] * density}};
            M3 R = {}, RJ = {}, T;
            for (int r = 0; r < 3; r++)
                for (int k = 0; k < 3; k++)
                    for (int j = 0; j < 3; j++) R[r][k] += Ab[j][r] * L[j][k];
            for (int r = 0; r < 3; r++)
                for (int k = 0; k < 3; k++)
                    for (int j = 0; j < 3; j++) RJ[r][k] += R[r][j] * J[j][k];
            from_matrix(I, T);
            for (int r = 0; r < 3; r++)
                for (int k = 0; k < 3; k++) {
                    double v = 0;
                    for (int j = 0; j < 3; j++) v += RJ[r][j] * R[k][j];
                    T[r][k] += v;
                }
            // Taken about the absolute origin, each term exact whatever comes later.
            double e[3];
            transposed_times(Ab, g, e);
            add_parallel_axis(T, ms, e);
            bool finite = true;
            for (int r = 0; r < 3; r++) finite = finite && NqValuesOk(T[r], 3);
            if (finite) {
                for (int r = 0; r < 3; r++)
                    for (int k = 0; k < 3; k++) I.SetElement(r, k, T[r][k]);
                m += ms;
            }
        }
        NqINT before = NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, (void *)kRtInvisible) ? ChRT_WASINVISIBLE : 0;
        NqSetAttrs(obj, ChRT_MARKERTAG, NqIntToWord(before), NqTAG_END);
        NqSendMsgA3(obj, NqPRIMM_SETFLAG, NULL, NULL, (void *)kRtInvisible);
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    // The children as they are now, each held: a shape's answer may change the level.
    std::vector<NqOBJ *> children;
    for (intptr_t i = 0; NqOBJ *c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i); i++)
        children.push_back(c);
    for (NqOBJ *c : children) {
        NqHeld held(c);
        recurse_ChAddShapeInertia(c, density, A, I, cog, m);
    }
}

int ChRecomputeMass(NqOBJ *layer, NqOBJ *body, double density)
{
    if (!body || !NqValueOk(density)) return 0;
    NqHeld held_body(body);
    LayerLock lock(layer);
    NqBOUNDINGBOX box = {0, 0, 0, 0, 0, 0};
    NqSendMsgA3(body, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box);
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(body, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    // The Body's axes are the rigid part of its absolute matrix (a scaled or skewed parent
    // scales the geometry, not the axes); the box is taken into those axes from its corners as
    // the scene shows them.
    const ChCoordsys<double> rigid = chr::abs_coord(body);
    const ChMatrix33<double> Ach(rigid.rot);
    const ChVector<double> pch = rigid.pos;
    {
        const double xs[2] = {box.minx, box.maxx}, ys[2] = {box.miny, box.maxy}, zs[2] = {box.minz, box.maxz};
        NqBOUNDINGBOX local = {INFINITY, -INFINITY, INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (double x : xs)
            for (double y : ys)
                for (double z : zs) {
                    NqVECTOR corner = {x, y, z}, abs;
                    NqMxTransform(&abs, M, &corner);
                    const ChVector<double> l = Ach.MatrT_x_Vect(ChVector<double>(abs.r, abs.s, abs.t) - pch);
                    local = {std::min(local.minx, l.x), std::max(local.maxx, l.x), std::min(local.miny, l.y),
                             std::max(local.maxy, l.y), std::min(local.minz, l.z), std::max(local.maxz, l.z)};
                }
        box = local;
    }
    M3 A;
    from_matrix(Ach, A);
    const double p[3] = {pch.x, pch.y, pch.z};

    // 250 steps across the largest extent, at least as fine across the other two.
    const double ex = box.maxx - box.minx, ey = box.maxy - box.miny, ez = box.maxz - box.minz;
    const double largest = std::max(ex, std::max(ey, ez));
    const bool empty = !(largest > 0) || !NqValueOk(largest);
    const double s = empty ? 0.3 : 0.3 * largest / ChMASS_GRIDSTEPS;
    const double sy = std::max(s, ey / ChMASS_GRIDSTEPS), sz = std::max(s, ez / ChMASS_GRIDSTEPS);

    // The shapes: their tensor about the absolute origin, then about their own centre of mass.
    double m = 0;
    ChVector<double> cog_ch(0, 0, 0);
    ChMatrix33<double> Ish;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) Ish.SetElement(r, c, 0);
    recurse_ChAddShapeInertia(body, density, Ach, Ish, cog_ch, m);
    const double ms = m;
    M3 I;
    from_matrix(Ish, I);
    const double cs[3] = {cog_ch.x, cog_ch.y, cog_ch.z};
    {
        double e[3];
        transposed_times(A, cs, e);
        add_parallel_axis(I, ms, e, -1);
    }
    double cog[3] = {cs[0], cs[1], cs[2]};

    struct Restore {
        NqOBJ *body;
        ~Restore() { recurse_ChRestoreRTflag(body); }
    } restore{body};
    struct Engine {
        NqOBJ *obj;
        ~Engine()
        {
            if (obj) NqObjectDelete(obj);
        }
    } engine{(NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END)};
    if (!engine.obj) {
        NqErrPos("CHRutils", 1118);
        Nq_Error("Cannot create rendering engine for inertia computation");
        return 0;
    }
    if (!NqSendMsgA3(engine.obj, NqFRM_BEGINWORLD, NULL, NULL, NULL)) return 0;
    NqSendMsg(body, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine.obj, NqTAG_END);
    if (!NqSendMsgA3(engine.obj, NqFRM_ENDWORLD, NULL, NULL, NULL)) return 0;
    NqSendMsgA3(engine.obj, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);

    NqOBJ *progress = nullptr;
    if (layer) NqGetAttrs(layer, NqOLAYA_ProgressIndicator, &progress, NqTAG_END);
    if (progress) {
        NqSetAttrs(progress, NqPROGREA_InfoString, "Computing mass and inertia tensor for new rigid body...",
                   NqTAG_END);
        NqSendMsgA3(progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(steps_of(ey)));
    }

    // Parallel rays along the Body's x axis over a grid in y and z; hits in pairs enter and
    // leave the solid. The sums about the Body's origin, in its axes.
    double V = 0, Ixx = 0, Iyy = 0, Izz = 0, Ixy = 0, Ixz = 0, Iyz = 0;
    NqVECTOR dir = {A[0][0], A[1][0], A[2][0]};
    const double w = density * sy * sz;
    std::vector<NqVECTOR> hits;
    if (!empty)
        for (double y = box.miny - sy; y <= box.maxy + sy; y += sy) {
            if (progress) NqSendMsgA3(progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(steps_of(y - box.miny)));
            for (double z = box.minz - sz; z <= box.maxz + sz; z += sz) {
                const double x0 = box.minx - 0.2 * fabs(ex);
                NqVECTOR origin = {A[0][0] * x0 + A[0][1] * y + A[0][2] * z + p[0],
                                   A[1][0] * x0 + A[1][1] * y + A[1][2] * z + p[1],
                                   A[2][0] * x0 + A[2][1] * y + A[2][2] * z + p[2]};
                hits.clear();
                NqVECTOR hit;
                while (hits.size() < (size_t)ChMASS_MAXHITSPERRAY &&
                       NqSendMsgA3(engine.obj, NqFRM_FINDHIT, &origin, &dir, &hit)) {
                    hits.push_back(hit);
                    origin = {hit.r + 1e-5 * dir.r, hit.s + 1e-5 * dir.s, hit.t + 1e-5 * dir.t};
                }
                for (size_t i = 0; i + 1 < hits.size(); i += 2) {
                    const double d1[3] = {hits[i].r - p[0], hits[i].s - p[1], hits[i].t - p[2]};
                    const double d2[3] = {hits[i + 1].r - p[0], hits[i + 1].s - p[1], hits[i + 1].t - p[2]};
                    double l1[3], l2[3];
                    transposed_times(A, d1, l1);
                    transposed_times(A, d2, l2);
                    const double x1 = l1[0], x2 = l2[0], L = x2 - x1, dm = w * L;
                    if (m + dm != 0) {
                        const double mid[3] = {(hits[i].r + hits[i + 1].r) / 2, (hits[i].s + hits[i + 1].s) / 2,
                                               (hits[i].t + hits[i + 1].t) / 2};
                        for (int k = 0; k < 3; k++) cog[k] = (cog[k] * m + dm * mid[k]) / (m + dm);
                    }
                    m += dm;
                    V += dm;
                    const double cube = (x2 * x2 * x2 - x1 * x1 * x1) / 3, square = (x2 * x2 - x1 * x1) / 2;
                    Ixx += w * (y * y + z * z) * L;
                    Iyy += w * (cube + z * z * L);
                    Izz += w * (cube + y * y * L);
                    Ixy -= w * y * square;
                    Ixz -= w * z * square;
                    Iyz -= w * y * z * L;
                }
            }
        }
    if (progress) {
        NqSendMsgA3(progress, NqPROGREM_END, NULL, NULL, NULL);
        NqSetAttrs(progress, NqPROGREA_InfoString, "Done! Mass and inertia for new rigid body have been computed.",
                   NqTAG_END);
        NqSendMsgA3(progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
    }
    if (m < 0) return 0;
    // Nothing to weigh: nothing is set and the Body stays where it is.
    if (empty || m == 0 || !NqValueOk(m) || !NqValuesOk(cog, 3)) return 1;

    // About the final centre of mass: the rays shifted from the Body's origin, the shapes from
    // their own centre of mass.
    const double back[3] = {p[0] - cog[0], p[1] - cog[1], p[2] - cog[2]},
                 apart[3] = {cs[0] - cog[0], cs[1] - cog[1], cs[2] - cog[2]};
    double d[3], e[3];
    transposed_times(A, back, d);
    transposed_times(A, apart, e);
    add_parallel_axis(I, ms, e);
    double diag[3] = {I[0][0] + Ixx - V * (d[1] * d[1] + d[2] * d[2]), I[1][1] + Iyy - V * (d[0] * d[0] + d[2] * d[2]),
                      I[2][2] + Izz - V * (d[0] * d[0] + d[1] * d[1])};
    double off[3] = {I[0][1] + Ixy + V * d[0] * d[1], I[0][2] + Ixz + V * d[0] * d[2], I[1][2] + Iyz + V * d[1] * d[2]};
    if (!NqValuesOk(diag, 3) || !NqValuesOk(off, 3)) return 1;
    NqFLOAT mass = m, rho = density;
    NqVECTOR inertia = {diag[0], diag[1], diag[2]};
    NqSetAttrs(body, ChBODYA_Mass, &m, ChBODYA_InertiaXX, diag, ChBODYA_InertiaXY, off, NqPRIMA_Mass, &mass,
               NqPRIMA_Density, &rho, NqPRIMA_Inertia, &inertia, NqTAG_END);

    // The origin goes to the centre of mass (the library body and the Body object together);
    // the children take the opposite step in the Body's new space, so the geometry stays where
    // it is.
    std::vector<NqOBJ *> children;
    for (intptr_t i = 0; NqOBJ *c = (NqOBJ *)NqSendMsgA3(body, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i); i++)
        children.push_back(c);
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *c : children) holds.emplace_back(new NqHeld(c));
    const ChQuaternion<double> q = rigid.rot;
    double rotation[4] = {q.e0, q.e1, q.e2, q.e3};
    NqSetAttrs(body, ChBODYA_Position, cog, ChBODYA_Rotation, rotation, NqTAG_END);
    if (held_body.deleted()) return 1;
    NqMATRIX moved, counter;
    NqMxIdentity(moved);
    NqSendMsgA3(body, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, moved);
    NqMxFInvert(moved);
    NqMxConcat(counter, moved, M);
    for (size_t i = 0; i < children.size(); i++)
        if (!holds[i]->deleted() && !held_body.deleted())
            NqSendMsgA3(children[i], NqPRIMM_PRECONCATMATRIX, NULL, NULL, counter);
    return 1;
}
