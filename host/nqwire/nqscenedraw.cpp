// The wireframe drawing of a scene: each object drawn into a wireframe draw context as a
// wireframe view draws it, and the lines it drew collected in absolute space.
#include <algorithm>
#include <set>
#include <utility>

#include "core/nqmatrix.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqwire/nqscenepicture.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqtags.h"

#ifndef NqPRIMA_RenderControlPoly
#define NqPRIMA_RenderControlPoly 141247 /* 1: the object's control polygon is drawn always */
#endif

namespace {

using nqwire::WireStroke;

NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }

void draw_poly(NqOBJ *dc, std::vector<NqVECTOR> points)
{
    if (points.size() >= 2)
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord((intptr_t)points.size()), NULL, points.data());
}

void draw_ring(NqOBJ *dc, std::vector<NqVECTOR> ring)
{
    if (ring.size() >= 3) ring.push_back(ring.front());
    draw_poly(dc, ring);
}

// The host's wire colour (the wire base's class attribute), in which its geometry is drawn.
void set_host_color(NqOBJ *dc)
{
    NqFLOATCOLOR3 c = {0, 0, 0};
    if (NqCLASS *wire = NqClassFind(NqCLID_WIRE)) {
        NqTAG tags[] = {{NqWIRECA_Color, &c}, {NqTAG_END, NULL}};
        NqSendMsgA3((NqOBJ *)wire, NqRM_GETCLATTR, NULL, NULL, tags);
    }
    NqFLOATCOLOR rgba = {c.red, c.green, c.blue, 1};
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &rgba);
}

// The twelve edges of the cube spanned from P0 by P1, P2 and P3 (corner c lies along P(k+1)
// when bit k of c is set).
void draw_cube(NqOBJ *obj, NqOBJ *dc)
{
    NqVECTOR p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqGetAttrs(obj, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[2], NqCUBEA_P3, &p[3], NqTAG_END);
    NqVECTOR corner[8];
    for (int c = 0; c < 8; c++) {
        corner[c] = p[0];
        for (int k = 0; k < 3; k++)
            if (c & (1 << k)) corner[c] = plus(corner[c], minus(p[k + 1], p[0]));
    }
    for (int c = 0; c < 8; c++)
        for (int k = 0; k < 3; k++)
            if (!(c & (1 << k))) draw_poly(dc, {corner[c], corner[c | (1 << k)]});
}

void draw_rect(NqOBJ *obj, NqOBJ *dc)
{
    NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0};
    NqGetAttrs(obj, NqRECTA_P0, &p0, NqRECTA_P1, &p1, NqRECTA_P2, &p2, NqTAG_END);
    draw_ring(dc, {p0, p1, plus(p1, minus(p2, p0)), p2});
}

std::vector<NqVECTOR> polygon_points(NqOBJ *obj)
{
    NqVECTOR *points = NULL;
    NqINT count = 0;
    NqGetAttrs(obj, NqPOLYGONA_Points, &points, NqPOLYGONA_Count, &count, NqTAG_END);
    if (!points || count < 1) return {};
    return std::vector<NqVECTOR>(points, points + count);
}

// The ring, for a polyhedron also the ring swept by its extrusion and the sides between, for a
// polygon pyramid the lines from the ring to its apex.
void draw_polygon(NqOBJ *obj, NqOBJ *dc)
{
    const std::vector<NqVECTOR> ring = polygon_points(obj);
    if (ring.empty()) return;
    draw_ring(dc, ring);
    if (NqObjectIsOfKind(obj, NqCLID_POLYHEDRON)) {
        NqVECTOR top = ring[0];
        NqGetAttrs(obj, NqPOLYHEDRONA_Extrusion, &top, NqTAG_END);
        const NqVECTOR lift = minus(top, ring[0]);
        std::vector<NqVECTOR> swept;
        for (const NqVECTOR &p : ring) swept.push_back(plus(p, lift));
        draw_ring(dc, swept);
        for (size_t i = 0; i < ring.size(); i++) draw_poly(dc, {ring[i], swept[i]});
    } else if (NqObjectIsOfKind(obj, NqCLID_POLYMID)) {
        NqVECTOR apex = ring[0];
        NqGetAttrs(obj, NqPOLYMIDA_Apex, &apex, NqTAG_END);
        for (const NqVECTOR &p : ring) draw_poly(dc, {p, apex});
    }
}

// A curve as the line through its control points, closed when the curve is.
void draw_curve(NqOBJ *obj, NqOBJ *dc)
{
    NqVECTOR *points = NULL;
    NqINT count = 0, closed = 0;
    NqGetAttrs(obj, NqNUA_Count, &count, NqNUA_Closed, &closed, NqNUA_Points3, &points, NqTAG_END);
    if (!points || count < 2) return;
    const std::vector<NqVECTOR> line(points, points + count);
    if (closed)
        draw_ring(dc, line);
    else
        draw_poly(dc, line);
}

// The edge a-b of a mesh over `npoints` points, unless it was drawn already (or names no point).
void draw_edge_once(NqOBJ *dc, const NqVECTOR *points, NqINT npoints, int32_t a, int32_t b,
                    std::set<std::pair<int32_t, int32_t>> *drawn)
{
    if (a < 0 || b < 0 || a >= npoints || b >= npoints) return;
    if (!drawn->insert({std::min(a, b), std::max(a, b)}).second) return;
    draw_poly(dc, {points[a], points[b]});
}

// Every edge of the triangles once, however many triangles share it.
void draw_triset(NqOBJ *obj, NqOBJ *dc)
{
    NqVECTOR *points = NULL;
    NqTRISETFACE *faces = NULL;
    NqINT npoints = 0, nfaces = 0;
    NqGetAttrs(obj, NqTRISA_Points, &points, NqTRISA_PointCount, &npoints, NqTRISA_Faces, &faces, NqTRISA_FaceCount,
               &nfaces, NqTAG_END);
    if (!points || !faces) return;
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (NqINT f = 0; f < nfaces; f++)
        for (int k = 0; k < 3; k++)
            draw_edge_once(dc, points, npoints, faces[f].vertexind[k], faces[f].vertexind[(k + 1) % 3], &drawn);
}

// A subdivision surface as the edges of its control faces, each once (the building's walls, roof
// and room surfaces are such meshes).
void draw_subdivision(NqOBJ *obj, NqOBJ *dc)
{
    NqVECTOR *points = NULL;
    NqSUBDIVFACE *faces = NULL;
    NqINT npoints = 0, nfaces = 0;
    NqGetAttrs(obj, NqSUBDIVA_Points, &points, NqSUBDIVA_PointCount, &npoints, NqSUBDIVA_Faces, &faces,
               NqSUBDIVA_FaceCount, &nfaces, NqTAG_END);
    if (!points || !faces) return;
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (NqINT f = 0; f < nfaces; f++) {
        const NqSUBDIVFACE &face = faces[f];
        for (NqINT k = 0; face.vertexindices && k < face.vcount; k++)
            draw_edge_once(dc, points, npoints, face.vertexindices[k], face.vertexindices[(k + 1) % face.vcount],
                           &drawn);
    }
}

// A sphere as its three great circles through the ends of its axes (the equator and two
// meridians), at the points the sphere's own evaluation gives for its parameters.
void draw_sphere(NqOBJ *obj, NqOBJ *dc)
{
    const int kSegments = 32, kHalf = kSegments / 2;
    auto at = [obj](double u, double v) {
        NqVECTOR uvw = {u, v, 0}, p = {0, 0, 0};
        NqSendMsgA3(obj, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uvw, &p);
        return p;
    };
    std::vector<NqVECTOR> equator;
    for (int i = 0; i < kSegments; i++) equator.push_back(at((double)i / kSegments, 0.5));
    draw_ring(dc, equator);
    for (double u : {0.0, 0.25}) { // a meridian: down one side from pole to pole, up the other
        std::vector<NqVECTOR> meridian;
        for (int j = 0; j <= kHalf; j++) meridian.push_back(at(u, (double)j / kHalf));
        for (int j = kHalf - 1; j > 0; j--) meridian.push_back(at(u + 0.5, (double)j / kHalf));
        draw_ring(dc, meridian);
    }
}

// Any other object with points: the wire base draws them as one curve.
void draw_points(NqOBJ *obj, NqOBJ *dc)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqTAG_END);
    if (count < 2 || !NqClassFind(NqCLID_WIRE)) return;
    NqOBJ *wire =
        (NqOBJ *)NqObjectCreate(NqCLID_WIRE, NqWIREA_Object, obj, NqWIREA_DensityU, NqIntToWord(count), NqTAG_END);
    if (!wire) return;
    NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL);
    NqObjectDelete(wire);
}

void draw_host_geometry(NqOBJ *obj, NqOBJ *dc)
{
    set_host_color(dc);
    if (NqObjectIsOfKind(obj, NqCLID_CUBE))
        draw_cube(obj, dc);
    else if (NqObjectIsOfKind(obj, NqCLID_SPHERE))
        draw_sphere(obj, dc);
    else if (NqObjectIsOfKind(obj, NqCLID_RECT))
        draw_rect(obj, dc);
    else if (NqObjectIsOfKind(obj, NqCLID_POLYGON))
        draw_polygon(obj, dc);
    else if (NqObjectIsOfKind(obj, NqCLID_NURBS))
        draw_curve(obj, dc);
    else if (NqObjectIsOfKind(obj, NqCLID_TRISET)) // a level, drawn with its children
        draw_triset(obj, dc);
    else if (NqObjectIsOfKind(obj, NqCLID_SUBDIVISION))
        draw_subdivision(obj, dc);
    else if (!NqObjectIsOfKind(obj, NqCLID_LEVEL))
        draw_points(obj, dc);
}

// The polylines recorded in dc, taken from the object's space to absolute space.
void collect(NqOBJ *dc, const NqMATRIX to_absolute, std::vector<WireStroke> *strokes)
{
    for (int i = 0; i < NqWireDCCount(dc); i++) {
        const NqWIREDRAWCALL *call = NqWireDCCall(dc, i);
        if (call->method != NqWFDCM_DRAWPOLY || call->count < 2) continue;
        WireStroke stroke;
        stroke.color = call->color;
        for (int k = 0; k < call->count; k++) {
            NqVECTOR p = call->points[k];
            NqMxFTransform(&p, to_absolute);
            stroke.points.push_back(p);
        }
        strokes->push_back(std::move(stroke));
    }
}

// A new wire of the object's own wire class, NULL when its class has none.
NqOBJ *own_wire(NqOBJ *obj)
{
    NqINT wire_class = 0;
    NqTAG tags[] = {{NqPRIMCA_WireForObjClass, &wire_class}, {NqTAG_END, NULL}};
    NqSendMsgA3((NqOBJ *)((NqOBJECT *)obj)->nqclass, NqRM_GETCLATTR, NULL, NULL, tags);
    return wire_class ? (NqOBJ *)NqSendMsgA3(obj, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL) : NULL;
}

bool hidden_in_wireframe(NqOBJ *obj)
{
    NqINT invisible = 0;
    NqGetAttrs(obj, NqPRIMA_WfInvisible, &invisible, NqTAG_END);
    return invisible != 0;
}

void draw_object(NqOBJ *obj, NqOBJ *dc, std::vector<WireStroke> *strokes)
{
    if (hidden_in_wireframe(obj)) return;
    const bool level = NqObjectIsOfKind(obj, NqCLID_LEVEL);
    NqWireDCClear(dc);
    if (NqOBJ *wire = own_wire(obj)) {
        if (!NqSendMsgA3(wire, NqWIREM_ISUPDATED, NULL, NULL, NULL))
            NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
        NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL);
        NqINT control = 0;
        NqGetAttrs(obj, NqPRIMA_RenderControlPoly, &control, NqTAG_END);
        if (control == 1) NqSendMsgA3(wire, NqWIREM_RENDERCONTROLPOLY, NULL, dc, NULL); // drawn always
        NqObjectDelete(wire);
    } else {
        draw_host_geometry(obj, dc);
    }
    NqMATRIX m;
    if (!NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m)) NqMxIdentity(m);
    collect(dc, m, strokes);
    NqWireDCClear(dc);
    if (level)
        for (intptr_t i = 0;; i++) {
            NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!child) break;
            draw_object(child, dc, strokes);
        }
}

} // namespace

void nqwire::draw_scene(NqOBJ *scene, NqOBJ *dc, std::vector<WireStroke> *strokes)
{
    if (!scene || !dc) return;
    for (intptr_t i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child) break;
        draw_object(child, dc, strokes);
    }
}
