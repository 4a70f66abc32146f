// The shape object's wire: its edge polylines and face meshes drawn and hit-tested.
#include "plugins/objects/quarnex/QRX3shapeWire.h"

#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <math.h>

#include <vector>

#include "core/nqcolor.h"
#include "core/nqmatrix.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"

namespace {

// Draws a shape object's wireframes, tests picks against them, highlights their faces and edges
// and hands out their triangles. DOUPDATE fetches the wireframe pointer and the colour from the
// object into this data, and the other operations work from that pointer, so an update has to come
// first; until then they find nothing to work on. Highlight flags live in the object's wireframes,
// not in the wire, and a change to them is announced by an update message the wire sends to
// itself. Messages enter through the dispatcher near the end, which passes what it does not handle
// to the attribute tables and then to the superclass.
struct WireData {
    NqOBJ *object;
    // Written while drawing, from the Selected tag. When the tag is absent the last value stays in
    // force.
    NqINT selected;
    QrxWireframes *wireframes; // the object's; not owned
    NqFLOATCOLOR color;
};

NqCLASSREG shapewire_reg;

const NqFLOATCOLOR3 CLASS_COLOR = {0.3, 0.3, 0.3};
// The changeable copy behind the class's Color variable. The constant above is kept apart so that
// freeing the class can restore the original value.
NqFLOATCOLOR3 class_color = CLASS_COLOR;
const NqFLOATCOLOR SELECTED_OBJECT = {1, 1, 1, 1}, SELECTED_EDGE = {0.9, 0.3, 0.3, 1}, HILITE_EDGE = {0.5, 1, 1, 1};

WireData *data_of(NqCLASS *cl, NqOBJ *obj) { return (WireData *)NqCL_IADDR(cl, obj); }

int face_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The pointer is null until an update has found an object, and the count then reads 0.
    QrxWireframes *wf = data_of(cl, obj)->wireframes;
    *(NqINT *)v = wf ? (NqINT)wf->faces.size() : 0;
    return 1;
}
int edge_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    QrxWireframes *wf = data_of(cl, obj)->wireframes;
    *(NqINT *)v = wf ? (NqINT)wf->edges.size() : 0;
    return 1;
}

const NqTAGNAME shapewire_attrs[] = {
    NqAccess("FaceCount", QRX3SHAPEWIREA_FaceCount, NqTID_INTEGER, face_count_get, nullptr),
    NqAccess("EdgeCount", QRX3SHAPEWIREA_EdgeCount, NqTID_INTEGER, edge_count_get, nullptr),
    NqTAGNAME{},
};
const NqTAGNAME shapewire_class_attrs[] = {
    NqClassVar("Color", NqWIRECA_Color, NqTID_COLOR_RGB, &class_color),
    NqTAGNAME{},
};
const WireData shapewire_defaults = {nullptr, 0, nullptr, {1, 1, 1, 1}};
const NqATTRCLASS shapewire_class = {shapewire_attrs, &shapewire_defaults,  "ShapeWire", nullptr,
                                     nullptr,         shapewire_class_attrs};

// ---- drawing ----

void *set_color(NqOBJ *dc, const NqFLOATCOLOR &c)
{
    // The message takes a non-const pointer, so it gets a local copy and the constant colours are
    // not exposed to writing.
    NqFLOATCOLOR given = c;
    return NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &given);
}

NqUBYTE byte_of(double c)
{
    // The comparison is negated so that NaN also ends up as 0, since converting NaN to an integer
    // is undefined. In-range values are truncated: 0.3 gives 76.5 and so 76.
    if (!(c > 0)) return 0;
    if (c >= 1) return 255;
    return (NqUBYTE)(int)(c * 255);
}

void *draw_edges(WireData *d, NqOBJ *dc, const NqFLOATCOLOR &base)
{
    for (const auto &e : d->wireframes->edges) {
        // Highlight is set after selection, so an edge with both flags is drawn in the highlight
        // colour.
        if (e->selected) set_color(dc, SELECTED_EDGE);
        if (e->hilite) set_color(dc, HILITE_EDGE);
        if (!NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(e->Count()), NULL, e->points.data())) return NULL;
        // The context keeps the last colour set, so the base has to be put back or the next plain
        // edge would take over this one's.
        if (e->selected || e->hilite) set_color(dc, base);
    }
    return NqIntToWord(1);
}

void *draw_faces(WireData *d, NqOBJ *dc)
{
    for (const auto &m : d->wireframes->faces) {
        if (m->triangles.empty()) continue;
        const size_t n = m->points.size();
        // Faces use the colour fetched from the object, not the class colour the edges use.
        // Selection replaces red and green, then highlight sets red to 0, so a face with both
        // flags gets 0, 50 and the object's own blue.
        NqUBYTE rgb[3] = {byte_of(d->color.red), byte_of(d->color.green), byte_of(d->color.blue)};
        if (m->selected) rgb[0] = 200, rgb[1] = 50;
        if (m->hilite) rgb[0] = 0;
        // One colour triple and 16 zero bytes per point. The record below only points into these
        // vectors, which end with this pass of the loop, so the drawing message must be done with
        // them when it returns.
        std::vector<NqUBYTE> colors(3 * n), zeroes(16 * n, 0);
        for (size_t i = 0; i < n; i++)
            for (int k = 0; k < 3; k++) colors[3 * i + (size_t)k] = rgb[k];
        NqWFDCTRISETSHADED record = {};
        record.points = m->points.data();
        record.colors = colors.data();
        record.zeroes = zeroes.data();
        record.pointcount = (NqINT)n;
        record.triangles = m->triangles.data();
        record.trianglecount = m->TriangleCount();
        record.factor1 = record.factor2 = 1.0;
        if (!NqSendMsgA3(dc, NqWFDCM_RENDERTRISETSSHADED, NULL, NULL, &record)) return NULL;
    }
    return NqIntToWord(1);
}

void *render_geometry(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass call may lead to the object's deletion. The hold makes that detectable, and
    // the instance data is not touched until the check has passed.
    NqHeld held(obj);
    if (!NqDoSuperA3(cl, obj, NqWIREM_RENDERGEOMETRY, p1, p2, p3) || held.deleted()) return NULL;
    WireData *d = data_of(cl, obj);
    NqOBJ *dc = (NqOBJ *)p2;
    if (!dc) return NULL;
    if (NqTAG *t = NqTagFind(NqWIREA_Selected, (NqTAG *)p3)) d->selected = NqWordToInt(t->value) ? 1 : 0;
    // A selected wire is drawn in white, otherwise in the current class colour with a fourth
    // component of 1. Edge drawing also gets this value, to return to after a marked edge.
    const NqFLOATCOLOR base =
        d->selected ? SELECTED_OBJECT : NqFLOATCOLOR{class_color.red, class_color.green, class_color.blue, 1};
    set_color(dc, base);
    // Having no wireframes is not a failure: the colour is set, nothing is drawn, and the answer
    // is 1.
    if (!d->wireframes) return NqIntToWord(1);
    // A non-null p1 asks for shaded faces, a null one for edge polylines.
    if (!(p1 ? draw_faces(d, dc) : draw_edges(d, dc, base))) return NULL;
    return NqIntToWord(1);
}

void *do_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    WireData *d = data_of(cl, obj);
    NqOBJ *object = nullptr;
    NqGetAttrs(obj, NqWIREA_Object, &object, NqTAG_END);
    d->object = object;
    // Cleared before the query, so a wire that has lost its object does not keep a pointer into
    // the old object's wireframes.
    d->wireframes = nullptr;
    if (object) {
        QrxWireframes *wf = nullptr;
        // Filled with the present colour beforehand, so the colour survives if the object writes
        // nothing into it. Red, green and blue travel in r, s and t.
        NqVECTOR c = {d->color.red, d->color.green, d->color.blue};
        NqGetAttrs(object, QRX3SHAPEA_Wireframes, &wf, NqPRIMA_Color, &c, NqTAG_END);
        d->wireframes = wf;
        d->color = NqFLOATCOLOR{c.r, c.s, c.t, 1};
    }
    // The superclass runs last, when the wireframe pointer and colour are already up to date.
    return NqDoSuperA3(cl, obj, NqWIREM_DOUPDATE, p1, p2, p3);
}

// ---- hit tests ----

bool project(NqOBJ *camera, const NqVECTOR &p, double out[2])
{
    NqVECTOR point = p, result = {0, 0, 0};
    NqVCAMMSG msg = {};
    msg.p3d = &point;
    msg.to3d = &result;
    msg.count = 1;
    msg.viewmodelprojection = 4;
    NqSendMsgA3(camera, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg);
    out[0] = result.r;
    out[1] = result.s;
    // A projection that gives infinity or NaN counts as failed, and the callers then drop the
    // pick, triangle or segment concerned.
    return isfinite(out[0]) && isfinite(out[1]);
}

// A polyline's segment from a to b passes the pick within the pick distance.
bool near_segment(const double a[2], const double b[2], const double pick[2])
{
    // Here t is the pick's position along the segment and the cross product over the length is its
    // distance from the line. For a = (0,0), b = (10,0) and pick = (4,1), len2 is 100, t is 0.4
    // and the distance is 1.
    const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
    // Two points that project to the same place have no direction. They are rejected before the
    // divisions by len2 and its root.
    if (!(len2 > 0)) return false;
    const double px = pick[0] - a[0], py = pick[1] - a[1];
    const double t = (px * dx + py * dy) / len2;
    const double distance = fabs(px * dy - py * dx) / sqrt(len2);
    // The range of t cuts the line down to the segment: with the same a and b, a pick at (-0.5,0)
    // has distance 0 but t = -0.05, and misses.
    return t >= 0 && t <= 1 && distance <= QRX_EDGE_PICK_DISTANCE;
}

// The pick lies in the triangle (on an edge too), whichever way it winds.
bool in_triangle(const double c[3][2], const double pick[2])
{
    // Each cross product tells on which side of one edge the pick lies, and equal signs mean
    // inside. For corners (0,0), (4,0), (0,4) and pick (1,1) they are 4, 8 and 4; the opposite
    // winding makes all three negative, hence the two cases.
    double cross[3];
    for (int j = 0; j < 3; j++) {
        const double *u = c[j], *v = c[(j + 1) % 3];
        cross[j] = (u[0] - pick[0]) * (v[1] - pick[1]) - (u[1] - pick[1]) * (v[0] - pick[0]);
    }
    return (cross[0] >= 0 && cross[1] >= 0 && cross[2] >= 0) || (cross[0] <= 0 && cross[1] <= 0 && cross[2] <= 0);
}

void *hit(NqCLASS *cl, NqOBJ *obj, QrxWireHitData *h, bool face)
{
    WireData *d = data_of(cl, obj);
    // Both requests need a pick point and a camera from the caller, and an object and wireframes
    // from an earlier update.
    if (!h || !h->point || !h->camera || !d->object || !d->wireframes) return NULL;
    const size_t count = face ? d->wireframes->faces.size() : d->wireframes->edges.size();
    // Indices count from 1, so the valid range is 1 to count and the list is read at index - 1.
    if (h->index < 1 || (size_t)h->index > count) return NULL;
    NqMATRIX m;
    // Starting from identity leaves points where they are if the object does not fill in the
    // matrix.
    NqMxIdentity(m);
    NqSendMsgA3(d->object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    double pick[2];
    // The pick is projected as given, while wireframe points go through the object's matrix first.
    // Both then meet in the camera's 2D coordinates, where the comparison takes place.
    if (!project(h->camera, *h->point, pick)) return NULL;
    auto screen = [&](const NqVECTOR &p, double out[2]) {
        NqVECTOR abs;
        NqMxTransform(&abs, m, &p);
        return project(h->camera, abs, out);
    };
    bool found = false;
    if (face) {
        const QrxFaceMesh &mesh = *d->wireframes->faces[(size_t)h->index - 1];
        for (const NqTRISETFACE &t : mesh.triangles) {
            double c[3][2];
            bool ok = true;
            for (int k = 0; k < 3; k++) {
                const int32_t v = t.vertexind[k];
                // The vertex index is checked before it is used. After one bad or unprojectable
                // corner the remaining ones are skipped and the triangle is ignored, so c is only
                // read when all three were filled.
                ok = ok && v >= 0 && v < mesh.PointCount() && screen(mesh.points[(size_t)v], c[k]);
            }
            if (ok && in_triangle(c, pick)) {
                found = true;
                break;
            }
        }
    } else {
        const QrxEdgeWire &wire = *d->wireframes->edges[(size_t)h->index - 1];
        // Writing the bound as i + 1 < size keeps an empty wire from wrapping around, as size - 1
        // would on an unsigned type.
        for (size_t i = 0; i + 1 < wire.points.size() && !found; i++) {
            double a[2], b[2];
            found = screen(wire.points[i], a) && screen(wire.points[i + 1], b) && near_segment(a, b, pick);
        }
    }
    if (!found) return NULL;
    // The reported hit is the caller's own pick point, not a point computed on the face or edge.
    // On a miss this field is left alone.
    if (h->hit) *h->hit = *h->point;
    return NqIntToWord(1);
}

// The first segment of an edge wire the host's hit request meets: curve 0, the parameter along
// all of the wire's points.
void *hit_curve(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    WireData *d = data_of(cl, obj);
    NqTAG *tags = (NqTAG *)p3;
    NqFLOAT *param = (NqFLOAT *)NqTagVal(tags, NqWIREA_HitParam, NULL);
    NqWORD *box = (NqWORD *)NqTagVal(tags, NqWIREA_HitBox, NULL);
    NqMATRIX m;
    NqMxIdentity(m);
    // A miss or failure is -1 because 0 is a valid curve number. The superclass supplies the
    // matrix that brings wire points into the space of its line test.
    if (!NqDoSuperA3(cl, obj, NqWIREM_MATRIXFORWIREHIT, m, NULL, p3)) return NqIntToWord(-1);
    if (!d->wireframes) return NqIntToWord(-1);
    for (const auto &e : d->wireframes->edges) {
        const size_t n = e->points.size();
        for (size_t i = 0; n >= 2 && i + 1 < n; i++) {
            // Copies, since the transform works in place and the wireframe's points must stay in
            // object space.
            NqVECTOR a = e->points[i], b = e->points[i + 1];
            NqMxFTransform(&a, m);
            NqMxFTransform(&b, m);
            NqWIREHITLINE line = {(NqOBJ *)p2, box, (NqVECTOR *)p1, 0};
            if (!NqDoSuperA3(cl, obj, NqWIREM_HITLINE, &a, &b, &line)) continue;
            if (param) {
                param[0] = 0;
                // The segment number plus the position within it, divided by the number of
                // segments. With 5 points, a hit halfway along segment 2 gives 2.5 / 4 = 0.625.
                param[1] = ((double)i + line.param) / (double)(n - 1);
            }
            return NqIntToWord(0);
        }
    }
    return NqIntToWord(-1);
}

// ---- highlights ----

void *changed(NqOBJ *obj)
{
    // The wire sends this to itself and the dispatcher answers it with 1. The NULL returned here
    // means a highlight request gives the same answer whether or not it changed something.
    NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    return NULL;
}

// Serves faces and edges alike, as both lists hold items with a hilite flag. The position in p3
// counts from 1.
template <class List>
void *hilit_one(NqOBJ *obj, List *list, void *p3)
{
    const intptr_t at = NqWordToInt(p3);
    if (!list || at < 1 || at > (intptr_t)list->size()) return NULL;
    auto &item = (*list)[(size_t)(at - 1)];
    // An item already highlighted sends no update, so repeated requests cause no extra work for
    // the views.
    if (item->hilite) return NULL;
    item->hilite = 1;
    return changed(obj);
}

// Whether any flag of the wireframes is set.
int hilited(const QrxWireframes &wf)
{
    int n = 0;
    for (const auto &e : wf.edges) n += e->hilite;
    for (const auto &f : wf.faces) n += f->hilite;
    return n;
}

void *hilit_all(NqOBJ *obj, QrxWireframes *wf, bool on)
{
    if (!wf) return NULL;
    // The flags are totalled before and after, and an update goes out only when the total has
    // moved.
    const int before = hilited(*wf);
    if (on)
        wf->Hilit();
    else
        wf->ResetHilit();
    if (hilited(*wf) != before) changed(obj);
    return NULL;
}

bool same_face(const TopoDS_Shape &a, const TopoDS_Shape &b)
{
    // Two faces match when they share the underlying shape and the location. Orientation is left
    // out, so a face met reversed still matches. The null test keeps two null shapes from being
    // taken for the same face.
    return !a.IsNull() && a.TShape() == b.TShape() && a.Location().IsEqual(b.Location());
}

// Every face mesh of the first shell holding the mesh's face.
void *hilit_shell(WireData *d, NqOBJ *obj, void *p3)
{
    QrxWireframes *wf = d->wireframes;
    const intptr_t at = NqWordToInt(p3);
    if (!wf || !d->object || at < 1 || at > (intptr_t)wf->faces.size()) return NULL;
    const TopoDS_Face &face = wf->faces[(size_t)(at - 1)]->face;
    QrxShape *s = nullptr;
    // The wireframes hold only loose faces, so the object's shape is asked for to learn which
    // shell they belong to.
    NqGetAttrs(d->object, QRX3SHAPEA_Shape, &s, NqTAG_END);
    if (!s || face.IsNull()) return NULL;
    bool any = false;
    for (TopExp_Explorer shells(*s->shape, TopAbs_SHELL); shells.More() && !any; shells.Next()) {
        std::vector<TopoDS_Shape> faces;
        for (TopExp_Explorer f(shells.Current(), TopAbs_FACE); f.More(); f.Next()) faces.push_back(f.Current());
        bool holds = false;
        for (const TopoDS_Shape &f : faces) holds = holds || same_face(f, face);
        if (!holds) continue;
        // Meshes are matched to the shell's faces by identity, not by position in the list. Only
        // flags that were clear count as a change, so a shell already fully highlighted sends no
        // update.
        for (const auto &mesh : wf->faces)
            for (const TopoDS_Shape &f : faces)
                if (same_face(f, mesh->face) && !mesh->hilite) {
                    mesh->hilite = 1;
                    any = true;
                }
        break;
    }
    if (any) changed(obj);
    return NULL;
}

// ---- the triangle set ----

void *get_triset(WireData *d, QrxWireTriSet *t)
{
    if (!t) return NULL;
    *t = QrxWireTriSet{0, nullptr, 0, nullptr};
    if (!d->object || !d->wireframes) return NULL;
    size_t points = 0, triangles = 0;
    for (const auto &m : d->wireframes->faces) points += m->points.size(), triangles += m->triangles.size();
    // Counts and indices are 32-bit. Triangles have a third of the limit because each one takes
    // three entries in the index array.
    if (points > INT32_MAX || triangles > INT32_MAX / 3) return NULL;
    // At least one element is allocated, so both pointers are non-null on success even with no
    // geometry. The caller holds the arrays until it passes the record to FREETRISET.
    t->points = new NqVECTOR[points ? points : 1];
    t->triangles = new int32_t[triangles ? 3 * triangles : 1];
    size_t p = 0, k = 0;
    for (const auto &m : d->wireframes->faces) {
        // Each mesh numbers its vertices from 0, so its indices are shifted by the points already
        // written. If the first mesh has 4 points, vertex 0 of the second becomes 4.
        const int32_t offset = (int32_t)p;
        // Coordinates are handed out at a thousandth of their wireframe value: 2500 becomes 2.5.
        for (const NqVECTOR &v : m->points) t->points[p++] = NqVECTOR{v.r / 1000, v.s / 1000, v.t / 1000};
        for (const NqTRISETFACE &f : m->triangles)
            for (int c = 0; c < 3; c++) t->triangles[k++] = f.vertexind[c] + offset;
    }
    t->point_count = (int32_t)points;
    t->triangle_count = (int32_t)triangles;
    return NqIntToWord(1);
}

void *free_triset(WireData *d, QrxWireTriSet *t)
{
    if (!t || !d->object || !d->wireframes) return NULL;
    // The arrays came from new[] in get_triset and need the matching delete[]. The record is
    // cleared afterwards so it keeps no pointers to freed memory.
    delete[] t->points;
    delete[] t->triangles;
    *t = QrxWireTriSet{0, nullptr, 0, nullptr};
    return NqIntToWord(1);
}

void *shapewire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself arrives with the class as the object. There is no instance
    // data then, so data_of may only be used in the instance branch.
    const bool instance = (NqOBJ *)cl != obj;
    if (instance) {
        WireData *d = data_of(cl, obj);
        switch (method) {
        case NqRM_COPY: {
            // The copy draws in the same colour and finds its object at its first update.
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &shapewire_class);
            if (c) {
                data_of(cl, c)->object = nullptr;
                data_of(cl, c)->wireframes = nullptr;
            }
            return c;
        }
        case NqRM_UPDATE: return NqIntToWord(1); // the wire's note to the views after a highlight
        // Answered without the superclass; the drawing itself is done under RENDERGEOMETRY.
        case NqWIREM_RENDER: return NqIntToWord(1);
        case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, p2, p3);
        case NqWIREM_DOUPDATE: return do_update(cl, obj, p1, p2, p3);
        case NqWIREM_HITCURVEU: return hit_curve(cl, obj, p1, p2, p3);
        case QRX3SHAPEWIREM_HITFACE: return hit(cl, obj, (QrxWireHitData *)p3, true);
        case QRX3SHAPEWIREM_HITEDGE: return hit(cl, obj, (QrxWireHitData *)p3, false);
        // Without wireframes a null list is passed, which hilit_one turns into a NULL answer.
        case QRX3SHAPEWIREM_HILITFACE: return hilit_one(obj, d->wireframes ? &d->wireframes->faces : nullptr, p3);
        case QRX3SHAPEWIREM_HILITEDGE: return hilit_one(obj, d->wireframes ? &d->wireframes->edges : nullptr, p3);
        case QRX3SHAPEWIREM_HILITALL: return hilit_all(obj, d->wireframes, true);
        case QRX3SHAPEWIREM_RESETHILIT: return hilit_all(obj, d->wireframes, false);
        case QRX3SHAPEWIREM_HILITSHELL: return hilit_shell(d, obj, p3);
        case QRX3SHAPEWIREM_GETTRISET: return get_triset(d, (QrxWireTriSet *)p3);
        case QRX3SHAPEWIREM_FREETRISET: return free_triset(d, (QrxWireTriSet *)p3);
        default: break;
        }
    } else if (method == NqRCM_FREECLASS) {
        // The class colour is a plain variable that outlives the class, so it is reset for a later
        // registration.
        class_color = CLASS_COLOR;
        NqClassRegFree(&shapewire_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &shapewire_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int QrxRegisterShapeWireClass(NqAPP *app)
{
    if (shapewire_reg.cl) return 1;
    // The superclass must exist before this class can be registered on it, and the shape class
    // supplies the wireframes it draws.
    if (!QrxRegisterShapeClass(app) || !NqRegisterWireClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)shapewire_class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIRE,
                                   QRX3CLID_SHAPEWIRE,
                                   shapewire_dispatch,
                                   (int)sizeof(WireData),
                                   "QRX3shapeWire",
                                   "quarnex",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqClassRegister(app, &def, &shapewire_reg);
}
