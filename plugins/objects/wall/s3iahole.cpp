// The hole interactor 2564 ("s3iahole", a two-point interactor): two clicks define a rectangle
// lying in a wall of the selected building, which is put as a hole into the building's "holes"
// level. The clicks are projected onto the wall segment closest to the first one among the
// centre lines of the building's sub-walls: along the wall line at the base height in a plan
// view, into the wall's vertical plane in an elevation view.
#include "plugins/objects/wall/nqiahole.h"

#include <math.h>
#include <stdio.h>

#include <vector>

#include "core/nqvector.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiashared.h"
#include "nqwallclass.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqgrid.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"

namespace {

enum Entry { E_START, E_OPPOSITE, E_READY, E_NOTHING, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Define the point where the hole starts", 0},
    {(char *)"P1", (char *)"Define the opposite edge", 0},
    {(char *)"Ready", (char *)"Hole created", 0},
    {(char *)"Nothing", (char *)"No hole: its width or height is zero", 0},
};

constexpr NqFLOAT DEFAULT_SIZE = 0.8; // width, height and base of a new interactor
constexpr NqFLOAT NO_SEGMENT = 1e50;  // the closest-segment search starts this far away
constexpr NqFLOAT SNAP_MOVED = 1e-8;  // a snap-click moved farther than this loses the grid unit

NqCLASSREG ia_reg;

struct HoleData {
    NqFLOAT w, h;     // the hole's width and height
    NqFLOAT base;     // height of its lower edge above the floor plane
    NqFLOAT snapunit; // length the offsets and sizes snap to, 0 for none
    NqVECTOR orig;    // a point of the floor plane (the building's base point)
    NqVECTOR up;      // the floor plane's normal (the building's up direction)
    NqVECTOR hor;     // the width direction: that of the wall segment found
    NqVECTOR snapstart_pos;
    NqUBYTE done;       // accepted
    NqUBYTE nothing;    // accepted without a hole: it had no width or height
    NqUBYTE axis_set;   // the first point lies on a wall segment
    NqUBYTE projection; // NqIAHOLE_PROJECTTO...
    NqUBYTE projection_set;
    NqUBYTE snap_started; // a snap-click is being passed to the superclass
    NqVECTOR p1, p2;      // the first corner and the opposite point
    char holename[256];
    nqwallia::Preview pv;
};

HoleData *idata(NqCLASS *cl, NqOBJ *obj) { return (HoleData *)NqCL_IADDR(cl, obj); }

// ---- vectors ----

NqVECTOR operator+(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR operator-(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR operator*(NqFLOAT k, const NqVECTOR &a) { return {k * a.r, k * a.s, k * a.t}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR c;
    VCross(&c, &a, &b);
    return c;
}
NqVECTOR unit(NqVECTOR v)
{
    VNorm(&v);
    return v;
}
NqFLOAT length(const NqVECTOR &v) { return sqrt(dot(v, v)); }

// The part of v across the floor plane, and the part along its normal.
NqVECTOR horizontal(const HoleData *d, const NqVECTOR &v) { return v - dot(v, d->up) * d->up; }
NqVECTOR vertical(const HoleData *d, const NqVECTOR &v) { return dot(v, d->up) * d->up; }

bool snaps(const HoleData *d) { return d->snapunit > 1e-8; }
// A length snapped to the unit; halves go up.
NqFLOAT snapped(const HoleData *d, NqFLOAT x) { return floor(x / d->snapunit + 0.5) * d->snapunit; }

// ---- what the interactor reads ----

void *send(NqOBJ *obj, int method, void *p3 = NULL) { return NqSendMsgA3(obj, method, NULL, NULL, p3); }

NqOBJ *get_object(NqOBJ *o, NqINT tag)
{
    NqOBJ *v = NULL;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

NqINT clicked_count(NqOBJ *ia)
{
    NqINT c = 0;
    NqGetAttrs(ia, NqIA2PA_Count, &c, NqTAG_END);
    return c;
}

// The view's coordinate system and whether it is a perspective view: the camera's, or the
// interactor's construction plane seen orthographically without one.
NqCOORDSYS view_of(NqOBJ *ia, bool *perspective)
{
    NqCOORDSYS cs = {};
    NqINT projection = NqVCP_ORTHOGRAPHIC;
    if (NqOBJ *cam = get_object(ia, NqIAA_VCam))
        NqGetAttrs(cam, NqVCA_CoordSys, &cs, NqVCA_Projection, &projection, NqTAG_END);
    else
        NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
    if (perspective) *perspective = projection == NqVCP_PERSPECTIVE;
    return cs;
}

// The selected building: the first selected object when it is one, else its parent when that
// is one (the building's definitions, holes or generated levels count, a sub-wall does not).
NqOBJ *building_of(NqOBJ *selected)
{
    if (!selected) return NULL;
    if (NqObjectIsOfKind(selected, NqCLID_WALL)) return selected;
    NqOBJ *parent = get_object(selected, NqPRIMA_Parent);
    return parent && NqObjectIsOfKind(parent, NqCLID_WALL) ? parent : NULL;
}

// Tells the interactor's dependents of a change of `tag`, through the superclass.
void changed_up(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    NqTAG tags[] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqMM_CHANGED, NULL, NULL, tags);
}

// ---- the hole's points ----

// The first corner moved onto the floor plane and lifted by the base height.
void init_point1(HoleData *d) { d->p1 = d->orig + horizontal(d, d->p1 - d->orig) + d->base * d->up; }

// The opposite point at the hole's width along the wall (and its height up in an elevation).
void init_point2(HoleData *d)
{
    d->p2 = d->p1 + d->w * d->hor;
    if (d->projection == NqIAHOLE_PROJECTTOWALL) d->p2 = d->p2 + d->h * d->up;
}

// Plan or elevation: a plan view looks along the building's up axis. The floor plane is the
// building's; without a building the hole is drawn in the view.
void init_projection(NqOBJ *ia, HoleData *d)
{
    nqwallia::SharedLock lock(get_object(ia, NqIAA_Layer));
    NqOBJ *building = building_of(lock.first_selected());
    NqVECTOR *points = NULL;
    if (building) NqGetAttrs(building, NqPRIMA_Points, &points, NqTAG_END);
    if (!points) {
        d->projection = NqIAHOLE_PROJECTTOWALL;
    } else {
        d->orig = points[0];
        send(building, NqPRIMM_POINTTOABSSPACE, &d->orig);
        d->up = points[1] - points[0];
        send(building, NqPRIMM_POINTTOABSSPACEL, &d->up);
        VNorm(&d->up);
        const NqCOORDSYS view = view_of(ia, NULL);
        d->projection = fabs(dot(d->up, view.norm)) > 0.75 ? NqIAHOLE_PROJECTTOLINE : NqIAHOLE_PROJECTTOWALL;
    }
    d->projection_set = 1;
}

// The closest wall segment found so far.
struct LineData {
    NqVECTOR click;  // the point searched from
    NqVECTOR pos;    // the closest point found
    NqVECTOR p[2];   // the closest segment's end points
    NqFLOAT mindist; // the distance to it
};

// Looks at every segment of a NURBS curve (absolute space); a strictly closer one replaces the
// one found, so among equally distant segments the first one met wins.
void find_closest_line(NqOBJ *curve, LineData *rec)
{
    if (!NqObjectIsOfKind(curve, NqCLID_NURBS)) return;
    NqINT closed = 0, n = 0;
    NqFLOAT *p4 = NULL;
    NqGetAttrs(curve, NqPRIMA_ClosedU, &closed, NqPRIMA_PointCount, &n, NqNUA_Points, &p4, NqTAG_END);
    if (!p4 || n < 2) return;
    std::vector<NqVECTOR> pts(n);
    for (int i = 0; i < n; i++) {
        pts[i] = {p4[4 * i], p4[4 * i + 1], p4[4 * i + 2]};
        send(curve, NqPRIMM_POINTTOABSSPACE, &pts[i]);
    }
    auto consider = [rec](const NqVECTOR &a, const NqVECTOR &b) {
        NqVECTOR closest = a;
        NqFLOAT t = 0;
        const NqFLOAT dist = NqDistanceToLine(&a, &b, &rec->click, &closest, &t);
        if (dist < rec->mindist) {
            rec->mindist = dist;
            rec->p[0] = a;
            rec->p[1] = b;
            rec->pos = closest;
        }
    };
    for (int i = 1; i < n; i++) consider(pts[i - 1], pts[i]);
    if (closed) consider(pts[n - 1], pts[0]);
}

// The wall segment closest to `click` among the curves of the building's sub-walls, in the order
// sub-wall, curve, point. False when the building has none.
bool closest_wall_segment(NqOBJ *building, const NqVECTOR &click, LineData *rec)
{
    NqOBJ *first = get_object(building, NqWALLA_WallCurves);
    if (!first) return false;
    rec->mindist = NO_SEGMENT;
    rec->click = click;
    NqOBJ *defs = get_object(first, NqPRIMA_Parent);
    NqOBJ *sub;
    for (intptr_t i = 0; defs && (sub = (NqOBJ *)send(defs, NqLEVM_GETSUBBYORDNUM, NqIntToWord(i))); i++) {
        if (!NqObjectIsOfKind(sub, NqCLID_SUBWALL)) continue;
        NqOBJ *curve;
        for (intptr_t k = 0; (curve = (NqOBJ *)send(sub, NqLEVM_GETSUBBYORDNUM, NqIntToWord(k))); k++)
            find_closest_line(curve, rec);
    }
    return rec->mindist < 1e49;
}

// The first corner from a position: on the wall line in a plan view, at the hit
// point moved into the wall's plane in an elevation; the width direction becomes the closest
// segment's. Answers whether a segment was found.
bool project_point1(NqOBJ *ia, HoleData *d, NqVECTOR position)
{
    bool found = false;
    NqVECTOR a = d->orig; // the closest segment's start
    {
        nqwallia::SharedLock lock(get_object(ia, NqIAA_Layer));
        NqOBJ *building = building_of(lock.first_selected());
        if (d->projection == NqIAHOLE_PROJECTTOLINE) {
            d->p1 = d->orig + horizontal(d, position - d->orig);
        } else if (!building || !NqSendMsgA3(ia, NqIAM_HITOBJECT, building, &position, &d->p1)) {
            d->p1 = position;
        }
        LineData rec = {};
        if (building && closest_wall_segment(building, d->p1, &rec)) {
            a = rec.p[0];
            d->hor = unit(horizontal(d, rec.p[1] - a));
            if (d->projection == NqIAHOLE_PROJECTTOLINE) {
                d->p1 = a + horizontal(d, rec.pos - a);
            } else {
                const NqVECTOR n = unit(cross(d->up, d->hor)); // the wall's normal
                const NqVECTOR v = d->p1 - a;
                d->p1 = a + (v - dot(v, n) * n);
            }
            found = true;
        }
    }
    if (d->projection == NqIAHOLE_PROJECTTOWALL) {
        const NqVECTOR v = d->p1 - (found ? a : d->orig);
        d->base = dot(v, d->up);
        if (snaps(d)) {
            d->base = snapped(d, d->base);
            if (found)
                d->p1 = a + d->base * d->up + snapped(d, dot(v, d->hor)) * d->hor;
            else
                d->p1 = d->orig + d->base * d->up + (v - (dot(v, d->up) / dot(d->up, d->up)) * d->up);
        }
        changed_up(ia_reg.cl, ia, NqIAHOLEA_Base);
        init_point2(d);
    } else {
        if (found && snaps(d)) d->p1 = a + snapped(d, dot(d->p1 - a, d->hor)) * d->hor;
        init_point1(d);
        init_point2(d);
    }
    return found;
}

// The opposite point from a position, with the width and height it gives.
void project_point2(NqOBJ *ia, HoleData *d, const NqVECTOR &position)
{
    bool perspective = false;
    const NqCOORDSYS view = view_of(ia, &perspective);
    if (d->projection == NqIAHOLE_PROJECTTOLINE) {
        NqVECTOR v = position - d->p1;
        v = d->axis_set ? dot(v, d->hor) * d->hor : horizontal(d, v);
        d->w = length(v);
        if (snaps(d)) {
            d->w = snapped(d, d->w);
            v = d->w * unit(v);
        }
        d->p2 = d->p1 + v;
        return;
    }
    if (d->axis_set) {
        // Where the view ray through the position meets the wall's plane through p1.
        const NqVECTOR n = unit(cross(d->hor, d->up));
        const NqVECTOR from = perspective ? view.origin : position;
        const NqVECTOR dir = perspective ? position - view.origin : view.norm;
        if (!NqLinePlaneHitAll(&d->p2, &from, &dir, &d->p1, &n)) {
            const NqVECTOR v = position - d->p1;
            d->p2 = d->p1 + (v - dot(v, n) * n);
        }
    } else {
        d->p2 = position;
    }
    NqVECTOR v = d->p2 - d->p1;
    const NqVECTOR u = vertical(d, v);
    v = v - u;
    d->h = length(u);
    d->w = length(v);
    NqINT uniform = 0;
    NqGetAttrs(ia, NqIAA_UniformFlag, &uniform, NqTAG_END);
    if (uniform) d->w = d->h = fmax(d->w, d->h);
    if (snaps(d)) {
        d->w = snapped(d, d->w);
        d->h = snapped(d, d->h);
        d->p2 = d->p1 + d->w * unit(v) + d->h * unit(u);
    }
}

// ---- the preview ----

void update_preview(NqOBJ *ia, HoleData *d)
{
    if (!d->pv.ilayer) return;
    nqwallia::PreviewLock lock(&d->pv);
    nqwallia::preview_mark(&d->pv, clicked_count(ia), d->p1, d->p2, d->w, d->h);
    if (d->projection == NqIAHOLE_PROJECTTOLINE) {
        const NqVECTOR line[2] = {d->p1, d->p2};
        nqwallia::preview_outline(&d->pv, line, 2, 0);
    } else {
        const NqVECTOR v = d->p2 - d->p1;
        const NqVECTOR across = d->p1 + horizontal(d, v);
        const NqVECTOR corners[4] = {d->p1, across, across + vertical(d, v), d->p1 + vertical(d, v)};
        nqwallia::preview_outline(&d->pv, corners, 4, 1);
    }
    nqwallia::preview_color(&d->pv, -2, -2, -2);
}

void show_preview(NqOBJ *ia, HoleData *d)
{
    nqwallia::preview_insert(ia, &d->pv, true);
    update_preview(ia, d);
}

// ---- attributes ----

int base_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = idata(cl, obj)->base;
    return 1;
}
// The base moves both points.
int base_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    HoleData *d = idata(cl, obj);
    d->base = *(const NqFLOAT *)v;
    init_point1(d);
    init_point2(d);
    return 1;
}

// The base, the projection (chosen from the view: a SET is ignored) and the two points; the
// class publishes no table of them. The interactor snaps by itself.
const NqTAGNAME ia_attrs[] = {
    NqAccess("Base", NqIAHOLEA_Base, NqTID_FLOAT, base_get, base_set).hidden(),
    NqField("Projection", NqIAHOLEA_Projection, NqTID_INTEGER, NqIN(HoleData, projection)).readonly().hidden(),
    NqField("P1", NqIAHOLEA_P1, NqTID_VECTOR, NqIN(HoleData, p1)).hidden(),
    NqField("P2", NqIAHOLEA_P2, NqTID_VECTOR, NqIN(HoleData, p2)).hidden(),
    NqConstant("DoSnapDirection", NqIAA_DoSnapDirection, 0).hidden(),
    NqConstant("DoSnapGrid", NqIAA_DoSnapGrid, 0).hidden(),
    // Kept by the class itself (below); a negative size is 0.
    NqArgument("WidthHeight", NqIAHOLEA_WidthHeight, NqTID_FLOAT).floor(0),
    NqTAGNAME{},
};

const HoleData ia_defaults = [] {
    HoleData d = {};
    d.w = d.h = d.base = DEFAULT_SIZE;
    d.up = {0, 1, 0};
    d.hor = {1, 0, 0};
    d.projection = NqIAHOLE_PROJECTTOLINE;
    snprintf(d.holename, sizeof d.holename, "%s", "Hole");
    return d;
}();

void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_SET && NqTagFind(NqIAHOLEA_Base, taken)) update_preview(obj, idata(cl, obj));
}

const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "Hole", nullptr, ia_changed, nullptr};

// The width and the height, a pair of doubles (a value no row type holds), are the class's own:
// a list is handed to the table without them, and they are checked by their row. A negative
// size is 0 (the row's floor), like the building's, so the hole never reaches below its base;
// the size moves the opposite point. True when it was taken.
bool without_size(NqTAG &t) { return t.ident != NqIAHOLEA_WidthHeight; }

bool set_size(HoleData *d, NqTAG *tags)
{
    NqTAG *t = NqTagFind(NqIAHOLEA_WidthHeight, tags);
    if (!t || !t->value) return false;
    NqFLOAT size[2] = {((const NqFLOAT *)t->value)[0], ((const NqFLOAT *)t->value)[1]};
    if (NqAttrRefuses(&ia_class, NqIAHOLEA_WidthHeight, size, 2)) return false;
    d->w = size[0];
    d->h = size[1];
    init_point2(d);
    return true;
}

void get_size(const HoleData *d, NqTAG *tags)
{
    NqTAG *t = NqTagFind(NqIAHOLEA_WidthHeight, tags);
    if (!t || !t->value) return;
    ((NqFLOAT *)t->value)[0] = d->w;
    ((NqFLOAT *)t->value)[1] = d->h;
}

void *ia_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqwall::TagCopy rest(tags, without_size);
    void *answer;
    NqAttrHandle(cl, obj, NqRM_SET, NULL, NULL, rest.list(tags), &ia_class, &answer);
    if (set_size(idata(cl, obj), tags)) update_preview(obj, idata(cl, obj));
    return rest.answer(answer);
}

void *ia_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqwall::TagCopy rest(tags, without_size);
    void *answer;
    NqAttrHandle(cl, obj, NqRM_GET, NULL, NULL, rest.list(tags), &ia_class, &answer);
    get_size(idata(cl, obj), tags);
    return rest.answer(answer);
}

// ---- messages ----

void *ia_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG named[] = {{NqRA_Name, (void *)"Hole"}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    nqwall::TagCopy rest(named, without_size);
    NqOBJ *ia = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, rest.list(named), &ia_class);
    if (!ia) return NULL;
    HoleData *d = idata(cl, ia);
    set_size(d, (NqTAG *)p3);
    init_point1(d);
    init_point2(d);
    d->projection_set = 0;
    return ia;
}

// A snap-click the host's object snapping moved keeps its offsets as snapped: no grid unit.
void drop_unit_if_snap_moved(HoleData *d, const NqVECTOR *position)
{
    if (d->snap_started && position && VDist(position, &d->snapstart_pos) > SNAP_MOVED) d->snapunit = 0;
}

void *ia_move(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *position)
{
    HoleData *d = idata(cl, obj);
    if (!d->projection_set) {
        init_projection(obj, d);
        init_point1(d);
        init_point2(d);
    }
    const NqINT c = clicked_count(obj);
    NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, (void *)position);
    if (position && c == 0) project_point1(obj, d, *position);
    if (position && c == 1) {
        project_point2(obj, d, *position);
        changed_up(cl, obj, NqIAHOLEA_WidthHeight);
    }
    show_preview(obj, d);
    return NULL;
}

void *ia_enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, const NqVECTOR *position)
{
    HoleData *d = idata(cl, obj);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, (void *)position);
    const NqINT c = clicked_count(obj);
    NqVECTOR *points = NULL;
    NqGetAttrs(obj, NqIA2PA_Points, &points, NqTAG_END);
    send(obj, NqIAM_UPDATESTATUS);
    drop_unit_if_snap_moved(d, position);
    if (c == 1 && points) {
        init_projection(obj, d);
        d->axis_set = project_point1(obj, d, points[0]);
        init_point2(d);
    }
    if (!d->done) show_preview(obj, d);
    return answer;
}

// The hole's level in the building: its "holes" level, made (undoably) when it has none. NULL
// when none can be made.
NqOBJ *holes_level(NqOBJ *layer, NqOBJ *building)
{
    return nqwallia::target_level(layer, building, NqWTC_HOLES, true, "holes");
}

void *ia_accept(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *position)
{
    HoleData *d = idata(cl, obj);
    drop_unit_if_snap_moved(d, position);
    NqOBJ *layer = get_object(obj, NqIAA_Layer);
    if (clicked_count(obj) == 2 && position) project_point2(obj, d, *position);

    // A corner and the ends of its two edges.
    NqVECTOR q0 = d->p1, q1, q2;
    if (d->projection == NqIAHOLE_PROJECTTOLINE) {
        q1 = d->p2;
        q2 = d->p1 + d->h * d->up;
    } else {
        q1 = d->p1 + horizontal(d, d->p2 - d->p1);
        q2 = d->p1 + vertical(d, d->p2 - d->p1);
    }
    if (d->done) return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, (void *)position); // accepted already
    if (clicked_count(obj) == 2 && length(d->p2 - d->p1) <= SNAP_MOVED) {
        // Both clicks on one spot: a hole of no width or height cuts nothing and is not made.
        d->done = d->nothing = 1;
        send(obj, NqIAM_UPDATESTATUS);
        nqwallia::preview_remove(&d->pv);
        return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, (void *)position);
    }
    if (!layer) return NULL;
    NqOBJ *hole = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRA_Name, d->holename, NqRECTA_P0, &q0, NqRECTA_P1, &q1,
                                          NqRECTA_P2, &q2, NqTAG_END);
    if (!hole) return NULL;
    NqSetAttrs(hole, NqBBASA_TargetID, NqIntToWord(NqBBC_HOLE), NqPRIMA_Uncovered1, NqIntToWord(1), NqTAG_END);
    send(hole, NqPRIMM_NORMALIZESPACE);
    {
        nqwallia::UndoStep step(layer);
        NqOBJ *building = building_of(step.first_selected());
        NqOBJ *holes = building ? holes_level(layer, building) : NULL;
        if (!(holes && NqSendMsgA3(layer, NqPLAYM_INSERTTO, holes, NULL, hole)) && !send(layer, NqOLAYM_INSERT, hole))
            NqObjectDelete(hole); // the layer took it nowhere
    }
    d->done = 1;
    nqwallia::preview_remove(&d->pv);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, (void *)position);
}

void *ia_update_status(NqOBJ *obj, HoleData *d)
{
    int entry = -1;
    if (d->done)
        entry = d->nothing ? E_NOTHING : E_READY;
    else if (clicked_count(obj) == 0)
        entry = E_START;
    else if (clicked_count(obj) == 1)
        entry = E_OPPOSITE;
    if (entry >= 0) send(obj, NqIAM_STATUSMSG, NqClassRegText(&ia_reg, entry));
    return NqIntToWord(1);
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return ia_create(cl, obj, p1, p2, p3);
    case NqRM_SET: return ia_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return ia_get(cl, obj, (NqTAG *)p3);
    case NqRM_COPY: return nqwallia::copy<HoleData>(cl, obj);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return nqwallia::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    HoleData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: nqwallia::preview_remove(&d->pv); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return ia_move(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_ENTER: return ia_enter(cl, obj, p1, p2, (const NqVECTOR *)p3);
    case NqIAM_SNAPENTER: {
        if (p3) d->snapstart_pos = *(const NqVECTOR *)p3;
        d->snap_started = 1;
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        d->snap_started = 0;
        return answer;
    }
    case NqIAM_ACCEPT: return ia_accept(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_CANCEL: nqwallia::preview_remove(&d->pv); return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_UNDO: {
        void *answer = NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        d->axis_set = 0;
        NqTAG undone[] = {{NqIAM_UNDO, NULL}, {NqTAG_END, NULL}};
        send(obj, NqMM_CHANGED, undone);
        send(obj, NqIAM_UPDATESTATUS);
        nqwallia::preview_remove(&d->pv);
        show_preview(obj, d);
        return answer;
    }
    case NqIAM_REINIT:
        // The preview shown so far is released; the next motion shows a new one.
        nqwallia::preview_remove(&d->pv);
        d->axis_set = 0;
        d->done = d->nothing = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS: return ia_update_status(obj, d);
    case NqIAM_MAP2DTO3D: {
        NqOBJ *grid = (NqOBJ *)p1;
        d->snapunit = 0;
        if (grid) NqGetAttrs(grid, NqGRIDA_NormalSpacing, &d->snapunit, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, grid, NULL, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaHoleClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app) || !NqRegisterWallClass(app) || !NqRegisterRectangleClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IA2P, NqCLID_IAHOLE, ia_dispatch, (int)sizeof(HoleData),
                                   "s3iahole",  "nqwall",      texts,       E_COUNT,
                                   NULL,        NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
