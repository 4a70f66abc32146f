// The wall interactor 2568 ("nqiawall", an n-point interactor): the user draws a rectangle (two
// corners) or a polyline in a construction plane, sees the outline, a position mark and
// alignment dots, and the accept makes a building whose one sub-wall holds the drawn outline as
// its curve, plus the building's four materials. In sub-wall mode the sub-wall goes into the
// selected building instead.
#include <math.h>
#include <string.h>

#include <vector>

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiashared.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"

using nqwallia::Plane;
using nqwallia::Preview;

namespace {

enum Entry { E_START, E_READY, E_NOTHING, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Define wall points", 0},
    {(char *)"Ready", (char *)"Building created", 0},
    {(char *)"Nothing", (char *)"No building: the points do not span a wall", 0},
};

NqCLASSREG ia_reg;

// A new building's top point lies this far above its base along the plane's normal.
const NqFLOAT BUILDING_HEIGHT = 2.5;
// Corners closer than this along an axis count as one.
const NqFLOAT EPS = 1e-8;
// An automatically closed polyline: the last click lies within this share of the drawing's
// radius from the first.
const NqFLOAT AUTOCLOSE_SHARE = 0.02;
// Alignment dots: at most this many steps along one line and this many dots in all.
const int MAX_DOT_STEPS = 200;
const int MAX_DOTS = 999;

struct IaWallData {
    NqBYTE closed;  // NqIAWALL_...
    NqBYTE done;    // accepted: the status says so and clicks leave the preview alone
    NqBYTE nothing; // accepted without a building: the points spanned no wall
    NqBYTE type;    // NqIAWALLTYPE_...
    NqBYTE subwall;
    NqBYTE autotexture;
    NqBYTE axis_defined; // the construction plane is fixed
    NqBYTE snapstart, snapend;
    NqFLOAT thickness;
    NqVECTOR p1; // the first corner: the cursor before any click, then the first click
    NqVECTOR p2; // the cursor
    Plane plane;
    Preview pv;
};

IaWallData *idata(NqCLASS *cl, NqOBJ *obj) { return (IaWallData *)NqCL_IADDR(cl, obj); }

void *send(NqOBJ *obj, int method, void *p3 = NULL) { return NqSendMsgA3(obj, method, NULL, NULL, p3); }

NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR scale(const NqVECTOR &a, NqFLOAT k) { return NqVECTOR{a.r * k, a.s * k, a.t * k}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqFLOAT length(const NqVECTOR &a) { return sqrt(dot(a, a)); }

NqINT get_int(NqOBJ *obj, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

NqOBJ *get_obj(NqOBJ *obj, NqINT tag)
{
    NqOBJ *v = NULL;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

// The point buffer: the clicked points followed by the cursor point.
NqVECTOR *points_of(NqOBJ *ia)
{
    NqVECTOR *p = NULL;
    NqGetAttrs(ia, NqIANPA_Points, &p, NqTAG_END);
    return p;
}

NqFLOAT class_float(NqINT tag)
{
    NqFLOAT v = 0;
    NqGetClassAttrs(NqCLID_WALL, tag, &v, NqTAG_END);
    return v;
}

// The plane follows the cursor q with the axes of the view's construction plane until the first
// click fixes it; in sub-wall mode with a building selected it is the building's base plane.
void init_projection(NqOBJ *ia, IaWallData *d, const NqVECTOR &q)
{
    NqCOORDSYS cs = {};
    NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
    d->plane.orig = q;
    if (d->subwall) {
        nqwallia::SharedLock lock(get_obj(ia, NqIAA_Layer));
        NqOBJ *selected = lock.first_selected();
        if (selected && NqObjectIsOfKind(selected, NqCLID_WALL)) {
            nqwallia::plane_of_object(selected, 0, &cs);
            d->plane.orig = cs.origin;
            d->axis_defined = 1;
        }
    }
    if (get_int(ia, NqIANPA_PointCount) != 0) d->axis_defined = 1;
    d->plane.up = cs.norm;
    d->plane.hor = cs.hor;
    d->plane.vert = cs.vert;
}

// The corners of the rectangle from p1 to the opposite corner q, in outline order.
void rectangle_points(const IaWallData *d, const NqVECTOR &q, NqVECTOR out[4])
{
    const NqVECTOR diff = sub(q, d->p1);
    const NqVECTOR along_hor = scale(d->plane.hor, dot(diff, d->plane.hor));
    const NqVECTOR along_vert = scale(d->plane.vert, dot(diff, d->plane.vert));
    out[0] = d->p1;
    out[1] = add(out[0], along_hor);
    out[2] = add(out[1], along_vert);
    out[3] = add(out[0], along_vert);
}

// The dots from point `from` to the cursor P: k steps, k growing with the distance.
void append_dots(std::vector<NqVECTOR> &dots, const NqVECTOR &from, const NqVECTOR &to, NqFLOAT distance)
{
    int steps = (int)(50 * log(distance + 1));
    if (steps > MAX_DOT_STEPS) steps = MAX_DOT_STEPS;
    for (int j = 1; j < steps && (int)dots.size() < MAX_DOTS; j++) {
        const NqFLOAT f = (NqFLOAT)j / steps;
        dots.push_back(add(scale(from, 1 - f), scale(to, f)));
    }
}

// Dotted lines from the earlier clicked points the cursor lies exactly beside (along the
// plane's horizontal) or above (along its vertical): the first of each.
std::vector<NqVECTOR> alignment_dots(const IaWallData *d, const NqVECTOR *p, int n)
{
    std::vector<NqVECTOR> dots;
    if (d->type != NqIAWALLTYPE_POLYLINE || n <= 3) return dots;
    const NqVECTOR cursor = p[n - 1];
    if (length(sub(cursor, p[n - 2])) <= EPS) return dots;
    bool hor_found = false, vert_found = false;
    for (int i = 0; i <= n - 3 && !(hor_found && vert_found); i++) {
        const NqVECTOR v = sub(cursor, p[i]);
        const NqFLOAT distance = length(v);
        if (distance < EPS) continue;
        bool matched = false;
        if (!hor_found && fabs(dot(v, d->plane.hor)) < EPS) hor_found = matched = true;
        if (!vert_found && fabs(dot(v, d->plane.vert)) < EPS) vert_found = matched = true;
        if (matched) append_dots(dots, p[i], cursor, distance);
    }
    return dots;
}

// The dots shown so far take the new places; they leave the preview when there are none.
void update_dots(IaWallData *d, const NqVECTOR *p, int n)
{
    Preview *pv = &d->pv;
    std::vector<NqVECTOR> dots = alignment_dots(d, p, n);
    if (pv->dots && !dots.empty()) {
        NqSetAttrs(pv->dots, NqPAA_Count, NqIntToWord((intptr_t)dots.size()), NqPA1DA_Points, dots.data(), NqTAG_END);
        return;
    }
    if (pv->dots) {
        send(pv->ilayer, NqOLAYM_REMOVE, pv->dots);
        send(pv->dots, NqRM_UNREF);
        pv->dots = NULL;
    }
    if (dots.empty()) {
        nqwallia::preview_color(pv, 1, 1, 1);
        return;
    }
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord((intptr_t)dots.size()),
                                       NqPA1DA_Points, dots.data(), NqTAG_END);
    if (o) pv->dots = nqwallia::preview_add(pv, o);
}

// The preview follows the cursor: the mark with the extent from the base point, the outline as
// it would be made, the alignment dots.
void update_preview(NqOBJ *ia, IaWallData *d)
{
    if (!d->pv.ilayer) return;
    const int c = get_int(ia, NqIANPA_PointCount);
    const NqVECTOR *p = points_of(ia);
    if (!p) return;
    const NqVECTOR base = c > 0 ? p[c - 1] : p[c];
    nqwallia::PreviewLock lock(&d->pv);
    const NqVECTOR extent = sub(d->p2, base);
    nqwallia::preview_mark(&d->pv, c, d->p1, d->p2, dot(extent, d->plane.hor), dot(extent, d->plane.vert));
    if (d->type == NqIAWALLTYPE_RECTANGLE) {
        NqVECTOR corners[4];
        rectangle_points(d, d->p2, corners);
        nqwallia::preview_outline(&d->pv, corners, 4, 1);
    } else {
        const int closed = d->closed == NqIAWALL_CLOSED;
        if (c == 0) {
            const NqVECTOR twice[2] = {d->p2, d->p2};
            nqwallia::preview_outline(&d->pv, twice, 2, closed);
        } else {
            nqwallia::preview_outline(&d->pv, p, c + 1, closed);
        }
    }
    update_dots(d, p, c + 1);
}

void show_preview(NqOBJ *ia, IaWallData *d)
{
    if (!d->pv.ilayer) nqwallia::preview_insert(ia, &d->pv, true);
    update_preview(ia, d);
}

void notify(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG tags[] = {{tag, value}, {NqTAG_END, NULL}};
    send(obj, NqMM_CHANGED, tags);
}

// The drawing's settings; the class publishes no table of them. The switches are stored as 0 or
// 1; once the plane is fixed the superclass is told to do no snapping of its own.
const NqTAGNAME ia_attrs[] = {
    NqField("Closed", NqIAWALLA_Closed, NqTID_INTEGER, NqIN(IaWallData, closed)).hidden(),
    NqField("Type", NqIAWALLA_Type, NqTID_INTEGER, NqIN(IaWallData, type)).hidden(),
    NqField("CreateSubWall", NqIAWALLA_CreateSubWall, NqTID_BOOLEAN, NqIN(IaWallData, subwall)).hidden(),
    NqField("AutoTexture", NqIAWALLA_AutoTexture, NqTID_BOOLEAN, NqIN(IaWallData, autotexture)).hidden(),
    NqField("SnapStart", NqIAWALLA_SnapStart, NqTID_BOOLEAN, NqIN(IaWallData, snapstart)).hidden(),
    NqField("SnapEnd", NqIAWALLA_SnapEnd, NqTID_BOOLEAN, NqIN(IaWallData, snapend)).hidden(),
    NqField("Thickness", NqIAWALLA_Thickness, NqTID_FLOAT, NqIN(IaWallData, thickness)).hidden(),
    nqwallia::snapping_row<IaWallData>(false),
    nqwallia::snapping_row<IaWallData>(true),
    NqTAGNAME{},
};

const IaWallData ia_defaults = [] {
    IaWallData d = {};
    d.type = NqIAWALLTYPE_RECTANGLE;
    d.autotexture = 1;
    d.plane.up = NqVECTOR{0, 1, 0};
    return d;
}();

// The closing mode is the superclass's automatic closing too; the shape and the closing are
// drawn at once. Switching the sub-wall mode on gives the default sub-wall thickness, unless the
// same list gives a thickness after it.
void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    IaWallData *d = idata(cl, obj);
    for (NqBYTE *b : {&d->subwall, &d->autotexture, &d->snapstart, &d->snapend}) *b = *b != 0;
    bool preview = false, thickness_after = false;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        if (t->ident == NqIAWALLA_Closed) {
            NqTAG autoclose[] = {{NqIANPA_AutoClose, NqIntToWord(d->closed == NqIAWALL_AUTOCLOSE)}, {NqTAG_END, NULL}};
            NqDoSuperA(cl, obj, NqRM_SET, autoclose);
        }
        preview = preview || t->ident == NqIAWALLA_Closed || t->ident == NqIAWALLA_Type;
        if (t->ident == NqIAWALLA_CreateSubWall) thickness_after = false;
        if (t->ident == NqIAWALLA_Thickness) thickness_after = true;
    }
    if (NqTagFind(NqIAWALLA_CreateSubWall, taken) && d->subwall && !thickness_after)
        d->thickness = class_float(NqWALLCA_DefaultSubThickness);
    if (preview) update_preview(obj, d);
}

const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "Wall tool", nullptr, ia_changed, nullptr};

void *ia_move(NqCLASS *cl, NqOBJ *obj, IaWallData *d, void *p3)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, p3);
    if (!p3) return NqIntToWord(1);
    const NqVECTOR pos = *(const NqVECTOR *)p3;
    if (get_int(obj, NqIANPA_PointCount) == 0) {
        d->p1 = pos;
        init_projection(obj, d, pos);
    }
    d->p2 = pos;
    show_preview(obj, d);
    return NqIntToWord(1);
}

// A click. The second corner of a rectangle accepts it, unless the corners lie on one line of
// the plane: then the drawing goes on as a polyline.
void *ia_enter(NqCLASS *cl, NqOBJ *obj, IaWallData *d, void *p1, void *p2, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    send(obj, NqIAM_UPDATESTATUS);
    if (!p3) return answer;
    if (d->done) return answer; // a click after the accept draws nothing more
    const NqVECTOR pos = *(const NqVECTOR *)p3;
    const int c = get_int(obj, NqIANPA_PointCount);
    if (c == 1) {
        init_projection(obj, d, pos);
        d->p1 = pos;
        d->p2 = pos; // the cursor is on the click until it moves
    }
    if (!d->done) show_preview(obj, d);
    if (c == 2 && d->type == NqIAWALLTYPE_RECTANGLE) {
        const NqVECTOR diff = sub(pos, d->p1);
        if (fabs(dot(diff, d->plane.hor)) > EPS && fabs(dot(diff, d->plane.vert)) > EPS)
            return send(obj, NqIAM_ACCEPT, p3);
        NqSetAttrs(obj, NqIAWALLA_Type, NqIntToWord(NqIAWALLTYPE_POLYLINE), NqTAG_END);
    }
    return answer;
}

// The level of the building that holds its sub-walls; made (and inserted undoably) when the
// building has none. NULL when it cannot be made.
NqOBJ *definitions_of(NqOBJ *layer, NqOBJ *building)
{
    return nqwallia::target_level(layer, building, NqWTC_WALLCURVES, false, "wall definitions");
}

// The outline curve of the accepted drawing under the sub-wall; `m` is the mean of the clicks.
void make_curve(NqOBJ *layer, IaWallData *d, NqVECTOR *p, int c, const NqVECTOR *last, NqOBJ *subwall,
                const NqVECTOR &m)
{
    NqVECTOR corners[4];
    NqVECTOR *points = p;
    int n;
    int closed;
    if (d->type == NqIAWALLTYPE_RECTANGLE) {
        rectangle_points(d, last ? *last : d->p2, corners);
        points = corners;
        n = 4;
        closed = 1;
    } else {
        if (c == 1) return; // a single point makes no curve
        n = c;
        closed = d->closed == NqIAWALL_CLOSED;
        if (n > 3 && d->closed == NqIAWALL_AUTOCLOSE) {
            NqFLOAT radius = 0;
            for (int i = 1; i < n; i++) {
                const NqFLOAT r = length(sub(p[i], p[0]));
                if (r > radius) radius = r;
            }
            if (AUTOCLOSE_SHARE * radius > length(sub(p[n - 1], p[0]))) {
                n--; // the last click closes the loop
                closed = 1;
            }
        }
    }
    nqwallia::project_onto_plane(points, n, d->plane);
    // A single segment turns about the middle of the clicks: its points are given from there and
    // its origin is put there.
    NqVECTOR segment[2];
    if (n == 2) {
        segment[0] = sub(points[0], m);
        segment[1] = sub(points[1], m);
        points = segment;
    }
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(n),
                                           NqNUA_Points3, points, NqNUA_Closed, NqIntToWord(closed), NqTAG_END);
    if (!curve) return;
    if (n == 2) NqSetAttrs(curve, NqPRIMA_Position, &m, NqTAG_END);
    send(curve, NqPRIMM_NORMALIZESPACE);
    if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, subwall, NULL, curve)) NqObjectDelete(curve);
}

// The sub-wall of the accepted drawing with its curve, in the building's definitions level.
void make_subwall(NqOBJ *layer, IaWallData *d, NqOBJ *building, NqVECTOR *p, int c, const NqVECTOR *last)
{
    NqOBJ *defs = definitions_of(layer, building);
    if (!defs) return;
    NqVECTOR m = {0, 0, 0};
    for (int i = 0; i < c; i++) m = add(m, p[i]);
    m = scale(m, 1.0 / c);
    NqOBJ *subwall = (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqSUWA_Thickness, &d->thickness, NqSUWA_SnapStart,
                                             NqIntToWord(d->snapstart), NqSUWA_SnapEnd, NqIntToWord(d->snapend),
                                             NqPRIMA_Position, &m, NqTAG_END);
    if (!subwall) return;
    if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, defs, NULL, subwall)) {
        NqObjectDelete(subwall);
        return;
    }
    make_curve(layer, d, p, c, last, subwall, m);
}

// The four materials of a new building, in the order wall, ceiling, floor, base (NULL where one
// could not be made).
void make_materials(NqOBJ *building, NqOBJ *materials[4])
{
    const int methods[4] = {NqWALLM_WALLMATERIALNAME, NqWALLM_CEILINGMATERIALNAME, NqWALLM_FLOORMATERIALNAME,
                            NqWALLM_BASEMATERIALNAME};
    for (int i = 0; i < 4; i++) {
        char name[256] = "";
        send(building, methods[i], name);
        name[sizeof name - 1] = 0;
        materials[i] = NqWallMaterial(name);
    }
}

// The accept: one undo step of the target layer makes the building (or, in sub-wall mode, uses
// the selected one), its sub-wall and curve; the materials go into the material layer as one
// undo step of their own afterwards.
// Whether an accepted drawing spans a wall: a rectangle's corners differ along both axes of the
// plane; a polyline's clicks do not all lie on one spot (one with fewer than two clicks is
// built as drawn).
bool spans_a_wall(const IaWallData *d, const NqVECTOR *p, int c, const NqVECTOR *last)
{
    if (d->type != NqIAWALLTYPE_RECTANGLE) {
        for (int i = 1; p && i < c; i++)
            if (length(sub(p[i], p[0])) > EPS) return true;
        return c < 2;
    }
    if (c < 1) return false;
    const NqVECTOR diff = sub(last ? *last : d->p2, d->p1);
    return fabs(dot(diff, d->plane.hor)) > EPS && fabs(dot(diff, d->plane.vert)) > EPS;
}

void *ia_accept(NqCLASS *cl, NqOBJ *obj, IaWallData *d, void *p3)
{
    if (d->done) return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, p3); // accepted already
    NqVECTOR *p = points_of(obj);
    const int c = get_int(obj, NqIANPA_PointCount);
    d->done = 1;
    if (!spans_a_wall(d, p, c, (const NqVECTOR *)p3)) {
        // A press without a drawing, or corners on one spot: nothing is built.
        d->nothing = 1;
        send(obj, NqIAM_UPDATESTATUS);
        nqwallia::preview_remove(&d->pv);
        return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, p3);
    }
    send(obj, NqIAM_UPDATESTATUS);
    NqOBJ *layer = get_obj(obj, NqIAA_Layer);
    NqOBJ *material_layer = NULL;
    NqOBJ *materials[4] = {};
    if (layer) {
        nqwallia::UndoStep step(layer);
        NqOBJ *building = NULL;
        NqOBJ *selected = d->subwall ? step.first_selected() : NULL;
        if (selected && NqObjectIsOfKind(selected, NqCLID_WALL)) {
            building = selected;
        } else {
            const NqVECTOR ends[2] = {d->p1, add(d->p1, scale(d->plane.up, BUILDING_HEIGHT))};
            building = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqPRIMA_Points, ends, NqWALLA_AutoTexture,
                                               NqIntToWord(d->autotexture), NqTAG_END);
            if (building) {
                send(building, NqPRIMM_NORMALIZESPACE);
                if (!send(layer, NqOLAYM_INSERT, building)) {
                    NqObjectDelete(building);
                    building = NULL;
                }
            }
        }
        if (building && c > 0 && p) make_subwall(layer, d, building, p, c, (const NqVECTOR *)p3);
        if (building && d->autotexture && !d->subwall) {
            material_layer = get_obj(obj, NqIAA_MaterialLayer);
            if (material_layer) make_materials(building, materials);
        }
    }
    nqwallia::preview_remove(&d->pv);
    if (material_layer) nqwallia::insert_materials(material_layer, materials, 4);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, p3);
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqTAG tags[] = {
            {NqRA_Name, (void *)"Wall"}, {NqIANPA_AutoClose, NqIntToWord(1)}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        NqOBJ *ia = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &ia_class);
        if (ia) idata(cl, ia)->thickness = class_float(NqWALLCA_DefaultThickness); // wins over a creation tag
        return ia;
    }
    case NqRM_COPY: return nqwallia::copy<IaWallData>(cl, obj);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return nqwallia::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    IaWallData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: nqwallia::preview_remove(&d->pv); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return ia_move(cl, obj, d, p3);
    case NqIAM_ENTER: return ia_enter(cl, obj, d, p1, p2, p3);
    case NqIAM_ACCEPT: return ia_accept(cl, obj, d, p3);
    case NqIAM_CANCEL: nqwallia::preview_remove(&d->pv); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UNDO: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        notify(obj, NqIAM_UNDO, NULL);
        send(obj, NqIAM_UPDATESTATUS);
        return answer;
    }
    case NqIAM_REINIT:
        // The preview objects are released here; the next preview empties the layer.
        nqwallia::preview_remove(&d->pv);
        d->axis_defined = 0;
        d->done = d->nothing = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS:
        send(obj, NqIAM_STATUSMSG, NqClassRegText(&ia_reg, d->nothing ? E_NOTHING : d->done ? E_READY : E_START));
        return NqIntToWord(1);
    case NqIAM_MAP2DTO3D:
        return nqwallia::map_in_plane(cl, obj, (NqOBJ *)p1, (NqOBJ *)p2, (NqVCAMMSG *)p3, d->plane,
                                      d->axis_defined != 0);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaWallClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    if (!NqRegisterIaNpClass(app) || !NqRegisterWallClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IANP, NqCLID_IAWALL, ia_dispatch, (int)sizeof(IaWallData),
                                   "nqiawall",  "nqwall",      texts,       E_COUNT,
                                   NULL,        NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
