// The host's interactors that make NURBS meshes from the selected curves and meshes of their
// target layer, or edit the selected points' weights. Each is a two-point interactor (nqia2p);
// it acts when its input is complete and accepted, as one undo step of the target layer:
//  - extrude (672, "nqiaextrudeconstructor"): two points, the extrusion vector: each selected
//    curve becomes a mesh of two rows, the curve and the curve moved by the vector;
//  - rotate (670, "nqiarotateconstructor"): two points, the axis: each selected curve turned
//    once around the axis, eight rows of a closed quadratic direction that passes through the
//    turned curve at every eighth of the turn;
//  - sweep (664, "nqiasweep"): one click: the first selected curve (the profile) moved along the
//    second (the path), one row per point of the path;
//  - cross section (671, "nqiaxsectconstructor"): one click: a mesh through the selected curves
//    in their order, one row each (all of the same number of points);
//  - fillet (673, "nqiafillet"): one click: a mesh of four rows between the last row of the
//    first selected mesh and the first row of the second, leaving and reaching each in the
//    direction of its rows (both of the same number of points in U);
//  - weights (112, "nqiaweights"): two points: the selected points of every selected curve and
//    mesh get the drag's extent along x added to their weights.
// New meshes are inserted into the target layer, made its selection, and lie in absolute space.
// An input that makes nothing (points on one spot, too few or unfit objects) says why in the
// status line and changes nothing.
#include <cmath>
#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// One direction of a mesh to make and its rows of points (absolute space).
struct Direction {
    NqINT order = 2;
    bool closed = false;
    std::vector<NqFLOAT> knots; // empty: made by the mesh
};

struct Curve {
    std::vector<NqVECTOR4> points; // absolute space, with weights
    Direction dir;
};

void status(NqOBJ *ia, const char *text) { NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)text); }

NqOBJ *layer_of(NqOBJ *ia)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

std::vector<NqOBJ *> selected_of_kind(NqOBJ *layer, NqCLID clid)
{
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    std::vector<NqOBJ *> found;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqObjectIsOfKind(o, clid)) found.push_back(o);
    return found;
}

NqVECTOR4 to_abs(NqOBJ *obj, const NqVECTOR4 &p)
{
    NqVECTOR v = {p.x, p.y, p.z};
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    return {v.r, v.s, v.t, p.w};
}

Curve curve_of(NqOBJ *o)
{
    Curve c;
    NqINT count = 0, order = 2, closed = 0;
    const NqFLOAT *points = nullptr, *knots = nullptr;
    NqGetAttrs(o, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqNUA_Points, &points, NqNUA_Knots,
               &knots, NqTAG_END);
    for (NqINT i = 0; points && i < count; i++)
        c.points.push_back(to_abs(o, {points[4 * i], points[4 * i + 1], points[4 * i + 2], points[4 * i + 3]}));
    c.dir.order = order;
    c.dir.closed = closed != 0;
    if (knots) c.dir.knots.assign(knots, knots + count + order);
    return c;
}

// A row of a mesh (v = `row`; a negative row counts from the end), absolute space.
std::vector<NqVECTOR4> mesh_row(NqOBJ *o, NqINT row, Direction *u)
{
    NqINT cu = 0, cv = 0, ou = 2, clu = 0;
    const NqVECTOR4 *points = nullptr;
    const NqFLOAT *knots = nullptr;
    NqGetAttrs(o, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_OrderU, &ou, NqNUMA_ClosedU, &clu, NqNUMA_Points,
               &points, NqNUMA_KnotsU, &knots, NqTAG_END);
    std::vector<NqVECTOR4> out;
    if (row < 0) row += cv;
    if (!points || row < 0 || row >= cv) return out;
    for (NqINT i = 0; i < cu; i++) out.push_back(to_abs(o, points[(size_t)(i + cu * row)]));
    if (u) {
        u->order = ou;
        u->closed = clu != 0;
        u->knots.assign(knots, knots + (knots ? cu + ou : 0));
    }
    return out;
}

NqVECTOR4 moved(const NqVECTOR4 &p, const NqVECTOR &d) { return {p.x + d.r, p.y + d.s, p.z + d.t, p.w}; }

// Inserts a mesh of the rows (all of one length) into the layer and selects it; the accept's
// bracket makes it one undo step with the others. False (said) when it cannot be made.
bool make_mesh(NqOBJ *ia, NqOBJ *layer, const std::vector<std::vector<NqVECTOR4>> &rows, const Direction &u,
               const Direction &v)
{
    const NqINT cu = (NqINT)rows[0].size(), cv = (NqINT)rows.size();
    std::vector<NqVECTOR4> grid;
    for (const auto &row : rows) grid.insert(grid.end(), row.begin(), row.end());
    std::vector<NqTAG> tags = {{NqNUMA_CountU, NqIntToWord(cu)},
                               {NqNUMA_CountV, NqIntToWord(cv)},
                               {NqNUMA_OrderU, NqIntToWord(std::min(u.order, cu))},
                               {NqNUMA_OrderV, NqIntToWord(std::min(v.order, cv))},
                               {NqNUMA_ClosedU, NqIntToWord(u.closed)},
                               {NqNUMA_ClosedV, NqIntToWord(v.closed)},
                               {NqNUMA_Points, grid.data()}};
    if (u.order <= cu && u.knots.size() == (size_t)(cu + u.order))
        tags.push_back({NqNUMA_KnotsU, (void *)u.knots.data()});
    if (v.order <= cv && v.knots.size() == (size_t)(cv + v.order))
        tags.push_back({NqNUMA_KnotsV, (void *)v.knots.data()});
    tags.push_back({NqTAG_END, NULL});
    NqOBJ *mesh = (NqOBJ *)NqObjectCreateA(NqCLID_NUMESH, tags.data());
    if (!mesh) {
        status(ia, "No surface: the mesh could not be made");
        return false;
    }
    if (!NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, mesh)) {
        NqObjectDelete(mesh);
        status(ia, "No surface: the mesh could not be put into the scene");
        return false;
    }
    NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, mesh);
    return true;
}

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
NqVECTOR scaled(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }

// The interactor's two points, when its input is complete: false for one that is not.
bool two_points(NqOBJ *ia, NqVECTOR *a, NqVECTOR *b)
{
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqGetAttrs(ia, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqTAG_END);
    if (count < 2 || !points) {
        NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)"Nothing made: give two points");
        return false;
    }
    *a = points[0];
    *b = points[1];
    return true;
}

constexpr NqFLOAT kSpot = 1e-9; // two points nearer than this lie on one spot

std::vector<Curve> selected_curves(NqOBJ *layer)
{
    std::vector<Curve> curves;
    for (NqOBJ *o : selected_of_kind(layer, NqCLID_NURBS)) {
        Curve c = curve_of(o);
        if (c.points.size() >= 2) curves.push_back(std::move(c));
    }
    return curves;
}

void extrude(NqOBJ *ia, NqOBJ *layer)
{
    NqVECTOR a, b;
    if (!two_points(ia, &a, &b)) return;
    const NqVECTOR d = sub(b, a);
    if (std::sqrt(dot(d, d)) < kSpot) return status(ia, "No extrusion: the two points lie on one spot");
    const std::vector<Curve> curves = selected_curves(layer);
    if (curves.empty()) return status(ia, "No extrusion: no curve of two points or more is selected");
    for (const Curve &c : curves) {
        std::vector<NqVECTOR4> top;
        for (const NqVECTOR4 &p : c.points) top.push_back(moved(p, d));
        if (!make_mesh(ia, layer, {c.points, top}, c.dir, Direction{})) return;
    }
}

void rotate(NqOBJ *ia, NqOBJ *layer)
{
    NqVECTOR a, b;
    if (!two_points(ia, &a, &b)) return;
    NqVECTOR axis = sub(b, a);
    const NqFLOAT length = std::sqrt(dot(axis, axis));
    if (length < kSpot) return status(ia, "No rotation: the two points of the axis lie on one spot");
    axis = scaled(axis, 1 / length);
    const std::vector<Curve> curves = selected_curves(layer);
    if (curves.empty()) return status(ia, "No rotation: no curve of two points or more is selected");
    // A closed quadratic B-spline passes through the middles of its control polygon's sides:
    // the corners lie out by 1 / cos(pi / 8), so that the surface meets the turned curve.
    constexpr int kRows = 8;
    const NqFLOAT out = 1 / std::cos(M_PI / kRows);
    Direction v;
    v.order = 3;
    v.closed = true;
    for (const Curve &c : curves) {
        std::vector<std::vector<NqVECTOR4>> rows(kRows);
        for (const NqVECTOR4 &p : c.points) {
            const NqVECTOR rel = sub({p.x, p.y, p.z}, a);
            const NqVECTOR along = scaled(axis, dot(rel, axis));
            const NqVECTOR radial = sub(rel, along), side = cross(axis, radial);
            for (int k = 0; k < kRows; k++) {
                const NqFLOAT angle = 2 * M_PI * (k + 0.5) / kRows;
                const NqVECTOR turned =
                    plus(scaled(radial, std::cos(angle) * out), scaled(side, std::sin(angle) * out));
                const NqVECTOR q = plus(a, plus(along, turned));
                rows[(size_t)k].push_back({q.r, q.s, q.t, p.w});
            }
        }
        if (!make_mesh(ia, layer, rows, c.dir, v)) return;
    }
}

void sweep(NqOBJ *ia, NqOBJ *layer)
{
    const std::vector<Curve> curves = selected_curves(layer);
    if (curves.size() < 2) return status(ia, "No sweep: select a profile curve and then a path curve");
    const Curve &profile = curves[0], &path = curves[1];
    std::vector<std::vector<NqVECTOR4>> rows;
    const NqVECTOR start = {path.points[0].x, path.points[0].y, path.points[0].z};
    for (const NqVECTOR4 &p : path.points) {
        const NqVECTOR d = sub({p.x, p.y, p.z}, start);
        std::vector<NqVECTOR4> row;
        for (const NqVECTOR4 &q : profile.points) row.push_back(moved(q, d));
        rows.push_back(std::move(row));
    }
    make_mesh(ia, layer, rows, profile.dir, path.dir);
}

void cross_section(NqOBJ *ia, NqOBJ *layer)
{
    const std::vector<Curve> curves = selected_curves(layer);
    if (curves.size() < 2) return status(ia, "No cross section: select two curves or more");
    std::vector<std::vector<NqVECTOR4>> rows;
    for (const Curve &c : curves) {
        if (c.points.size() != curves[0].points.size())
            return status(ia, "No cross section: the selected curves have different numbers of points");
        rows.push_back(c.points);
    }
    Direction v;
    v.order = std::min<NqINT>(3, (NqINT)rows.size());
    make_mesh(ia, layer, rows, curves[0].dir, v);
}

void fillet(NqOBJ *ia, NqOBJ *layer)
{
    const std::vector<NqOBJ *> meshes = selected_of_kind(layer, NqCLID_NUMESH);
    if (meshes.size() < 2) return status(ia, "No fillet: select two meshes");
    Direction u;
    const std::vector<NqVECTOR4> a = mesh_row(meshes[0], -1, &u), a_in = mesh_row(meshes[0], -2, nullptr),
                                 b = mesh_row(meshes[1], 0, nullptr), b_in = mesh_row(meshes[1], 1, nullptr);
    if (a.empty() || b.empty() || a_in.empty() || b_in.empty())
        return status(ia, "No fillet: each mesh needs two rows of points or more");
    if (a.size() != b.size()) return status(ia, "No fillet: the two meshes have different numbers of points in U");
    // Each inner row continues its mesh by half the gap's length, in the direction of its rows.
    std::vector<NqVECTOR4> leave, reach;
    for (size_t i = 0; i < a.size(); i++) {
        const NqVECTOR pa = {a[i].x, a[i].y, a[i].z}, pb = {b[i].x, b[i].y, b[i].z};
        const NqVECTOR gap = sub(pb, pa);
        const NqFLOAT half = std::sqrt(dot(gap, gap)) / 2;
        auto toward = [half](const NqVECTOR4 &from, const NqVECTOR4 &inner) {
            NqVECTOR d = sub({from.x, from.y, from.z}, {inner.x, inner.y, inner.z});
            const NqFLOAT l = std::sqrt(dot(d, d));
            d = l > kSpot ? scaled(d, half / l) : NqVECTOR{0, 0, 0};
            return moved(from, d);
        };
        leave.push_back(toward(a[i], a_in[i]));
        reach.push_back(toward(b[i], b_in[i]));
    }
    Direction v;
    v.order = 4;
    make_mesh(ia, layer, {a, leave, reach, b}, u, v);
}

void weights(NqOBJ *ia, NqOBJ *layer)
{
    NqVECTOR a, b;
    if (!two_points(ia, &a, &b)) return;
    NqFLOAT difference = b.r - a.r;
    if (std::fabs(difference) < kSpot) return status(ia, "No weight change: the drag has no extent along x");
    int changed = 0;
    for (NqOBJ *c : selected_of_kind(layer, NqCLID_NURBS))
        changed += NqSendMsgA3(c, NqNUM_CHANGEWEIGHTS, NULL, &difference, NULL) != NULL;
    for (NqOBJ *m : selected_of_kind(layer, NqCLID_NUMESH))
        changed += NqSendMsgA3(m, NqNUMM_CHANGEWEIGHTS, &difference, NULL, NULL) != NULL;
    if (!changed) status(ia, "No weight change: no point of a selected curve or mesh is selected");
}

typedef void (*Action)(NqOBJ *ia, NqOBJ *layer);

// The accept of a running input acts once; the base's accept follows.
void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, Action act)
{
    if (NqIaState(obj) == NqIASTATE_RUNNING) {
        NqOBJ *layer = layer_of(obj);
        if (!layer)
            status(obj, "The interactor has no target layer");
        else
            act(obj, layer);
    }
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
}

void *dispatch(NqCLASSREG *reg, bool one_point, Action act, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2,
               void *p3)
{
    void *answer;
    if (method == NqRM_CREATE && one_point) {
        NqTAG tags[] = {{NqIA2PA_1P, NqIntToWord(1)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &NqHostNoAttrClass);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    switch (method) {
    case NqIAM_ACCEPT:
        if ((NqOBJ *)cl != obj) return accept(cl, obj, p1, p2, p3, act);
        break;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqCLASSREG extrude_reg, rotate_reg, sweep_reg, xsect_reg, fillet_reg, weights_reg;

void *extrude_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&extrude_reg, false, extrude, cl, obj, m, p1, p2, p3);
}
void *rotate_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&rotate_reg, false, rotate, cl, obj, m, p1, p2, p3);
}
void *sweep_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&sweep_reg, true, sweep, cl, obj, m, p1, p2, p3);
}
void *xsect_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&xsect_reg, true, cross_section, cl, obj, m, p1, p2, p3);
}
void *fillet_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&fillet_reg, true, fillet, cl, obj, m, p1, p2, p3);
}
void *weights_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&weights_reg, false, weights, cl, obj, m, p1, p2, p3);
}

int register_one(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg)
{
    const NqCLASSDEF def = {NqCLID_IA2P, clid, dispatcher, 0, name, "nqia", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, reg);
}

} // namespace

int NqRegisterIaConstructClasses(NqAPP *app)
{
    return NqRegisterIa2PClass(app) &&
           register_one(app, NqCLID_IAEXTRUDECONSTRUCTOR, extrude_dispatch, "nqiaextrudeconstructor", &extrude_reg) &&
           register_one(app, NqCLID_IAROTATECONSTRUCTOR, rotate_dispatch, "nqiarotateconstructor", &rotate_reg) &&
           register_one(app, NqCLID_IASWEEP, sweep_dispatch, "nqiasweep", &sweep_reg) &&
           register_one(app, NqCLID_IAXSECTCONSTRUCTOR, xsect_dispatch, "nqiaxsectconstructor", &xsect_reg) &&
           register_one(app, NqCLID_IAFILLET, fillet_dispatch, "nqiafillet", &fillet_reg) &&
           register_one(app, NqCLID_IAWEIGHTS, weights_dispatch, "nqiaweights", &weights_reg);
}
