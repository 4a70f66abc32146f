// The OBJ writer: one object of the scene at a time as v, vt, vn, f and l lines, with numbers
// that read back as the doubles they were, and indices only for the lines that were written.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqcode/nqimpexp.h"
#include "nqia/nqiatrimake.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqobjpriv.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqobj {

namespace {

constexpr NqCLID CLID_TRIMMEDNURBS = 215;

ObjData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ObjData *)NqCL_IADDR(cl, obj); }

bool put(ObjData *self, const char *text, size_t n) { return n > 0 && fwrite(text, 1, n, self->fp) == n; }
bool put(ObjData *self, const std::string &line) { return put(self, line.data(), line.size()); }

char *put_int(char *p, long long v) { return std::to_chars(p, p + 24, v).ptr; }

// "<key> a b c\n" of 2 or 3 numbers.
bool write_numbers(ObjData *self, const char *key, const double *v, int count)
{
    char line[8 + 3 * 34];
    char *p = line;
    for (const char *k = key; *k; k++) *p++ = *k;
    for (int i = 0; i < count; i++) {
        *p++ = ' ';
        p = put_number(p, v[i]);
    }
    *p++ = '\n';
    return put(self, line, (size_t)(p - line));
}

bool write_vertex(ObjData *self, const NqVECTOR &v)
{
    const double s = self->exportScale;
    const double xyz[3] = {v.r * s, v.s * s, v.t * s};
    if (!write_numbers(self, "v", xyz, 3)) return false;
    self->nvx++;
    return true;
}

bool write_vertex_normal(ObjData *self, const NqVECTOR &v)
{
    const double xyz[3] = {v.r, v.s, v.t};
    if (!write_numbers(self, "vn", xyz, 3)) return false;
    self->nvn++;
    return true;
}

bool write_uv(ObjData *self, double u, double v)
{
    const double uv[2] = {u, v};
    if (!write_numbers(self, "vt", uv, 2)) return false;
    self->nvt++;
    return true;
}

bool write_uvw(ObjData *self, const NqVECTOR &v)
{
    const double uvw[3] = {v.r, v.s, v.t};
    if (!write_numbers(self, "vt", uvw, 3)) return false;
    self->nvt++;
    return true;
}

bool write_material(ObjData *self, const std::string &name) { return put(self, "usemtl " + clean(name) + "\n"); }

bool write_object(ObjData *self, NqOBJ *prim)
{
    if (self->objectsMethod == OBJ_OBJ_O) return put(self, "o " + getName(self, prim, false) + "\n");
    return put(self, "g " + getName(self, prim, true) + "\n");
}

// A face of point indices: v, v/t, v//n or v/t/n per corner.
bool write_face(ObjData *self, int count, const NqINT *indices, bool normals, bool uv)
{
    std::string line;
    line.reserve(2 + (size_t)count * 36);
    line += 'f';
    char buf[80];
    for (int k = 0; k < count; k++) {
        char *p = buf;
        *p++ = ' ';
        p = put_int(p, (long long)self->startovx + indices[k]);
        if (uv) {
            *p++ = '/';
            p = put_int(p, (long long)self->startovt + indices[k]);
        } else if (normals) {
            *p++ = '/';
        }
        if (normals) {
            *p++ = '/';
            p = put_int(p, (long long)self->startovn + indices[k]);
        }
        line.append(buf, (size_t)(p - buf));
    }
    line += '\n';
    return put(self, line);
}

// A face whose texture coordinates were written for it, the first corner's as number startvt.
bool write_face2(ObjData *self, int count, const NqINT *indices, NqINT startvt, bool normals)
{
    std::string line = "f";
    char buf[80];
    for (int k = 0; k < count; k++) {
        char *p = buf;
        *p++ = ' ';
        p = put_int(p, (long long)self->startovx + indices[k]);
        *p++ = '/';
        p = put_int(p, (long long)startvt + k);
        if (normals) {
            *p++ = '/';
            p = put_int(p, (long long)self->startovn + indices[k]);
        }
        line.append(buf, (size_t)(p - buf));
    }
    line += '\n';
    return put(self, line);
}

bool write_line(ObjData *self, int count, const NqINT *indices)
{
    std::string line = "l";
    char buf[32];
    for (int k = 0; k < count; k++) {
        char *p = buf;
        *p++ = ' ';
        p = put_int(p, (long long)self->startovx + indices[k]);
        line.append(buf, (size_t)(p - buf));
    }
    line += '\n';
    return put(self, line);
}

void abs_matrix(NqOBJ *obj, NqMATRIX m)
{
    NqMxIdentity(m);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
}

NqVECTOR mixed(const NqVECTOR &x, const NqVECTOR &y, const NqVECTOR &z)
{
    NqVECTOR v;
    VSet(&v, x.r, y.s, z.t);
    return v;
}

// Corners (already absolute) and faces of local indices.
bool write_shape(ObjData *self, const std::vector<NqVECTOR> &corners, const std::vector<std::vector<NqINT>> &faces)
{
    for (const NqVECTOR &c : corners)
        if (!write_vertex(self, c)) return false;
    for (const std::vector<NqINT> &f : faces)
        if (!write_face(self, (int)f.size(), f.data(), false, false)) return false;
    return true;
}

// The corners of the analytic primitives are made in object space and then mapped.
std::vector<NqVECTOR> to_abs(NqOBJ *obj, std::vector<NqVECTOR> corners)
{
    NqMATRIX m;
    abs_matrix(obj, m);
    for (NqVECTOR &c : corners) NqMxFTransform(&c, m);
    return corners;
}

std::vector<NqVECTOR> object_points(NqOBJ *obj, NqINT least)
{
    NqVECTOR *points = NULL;
    NqINT count = 0;
    NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqPRIMA_Points, &points, NqTAG_END);
    if (!points || count < least) return {};
    return std::vector<NqVECTOR>(points, points + count);
}

// The points an analytic primitive keeps under tags of its own (object space).
std::vector<NqVECTOR> tagged_points(NqOBJ *obj, std::initializer_list<NqINT> tags)
{
    std::vector<NqVECTOR> out;
    for (NqINT tag : tags) {
        NqVECTOR v;
        VSet(&v, 0, 0, 0);
        NqGetAttrs(obj, tag, &v, NqTAG_END);
        out.push_back(v);
    }
    return out;
}

// A polygon's points (object space).
std::vector<NqVECTOR> polygon_points(NqOBJ *obj)
{
    NqVECTOR *points = NULL;
    NqINT count = 0;
    NqGetAttrs(obj, NqPOLYGONA_Count, &count, NqPOLYGONA_Points, &points, NqTAG_END);
    if (!points || count <= 0) return {};
    return std::vector<NqVECTOR>(points, points + count);
}

// A polymid's or polyhedron's base points and, last, its apex or the point its first point is
// swept to, in absolute space.
std::vector<NqVECTOR> base_and_top(NqOBJ *obj, NqINT top_tag)
{
    std::vector<NqVECTOR> p = polygon_points(obj);
    if (p.empty()) return p;
    NqVECTOR top;
    VSet(&top, 0, 0, 0);
    NqGetAttrs(obj, top_tag, &top, NqTAG_END);
    p.push_back(top);
    return to_abs(obj, p);
}

int WriteRectangle(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P = tagged_points(prim, {NqRECTA_P0, NqRECTA_P1, NqRECTA_P2});
    return write_shape(self, to_abs(prim, {P[0], P[2], mixed(P[1], P[2], P[2]), P[1]}), {{0, 1, 2, 3}});
}

int WriteCube(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P = object_points(prim, 4);
    if (P.empty()) return 1;
    return write_shape(self,
                       to_abs(prim, {P[0], P[2], mixed(P[2], P[2], P[3]), P[3], mixed(P[1], P[2], P[2]),
                                     mixed(P[1], P[2], P[3]), mixed(P[1], P[1], P[3]), P[1]}),
                       {{0, 1, 2, 3}, {2, 5, 6, 3}, {5, 4, 7, 6}, {0, 7, 4, 1}, {1, 4, 5, 2}, {0, 3, 6, 7}});
}

int WritePyramid(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P = tagged_points(prim, {NqPYRAA_P0, NqPYRAA_P1, NqPYRAA_P2, NqPYRAA_P3});
    return write_shape(self, to_abs(prim, {P[0], P[2], mixed(P[1], P[2], P[2]), P[1], P[3]}),
                       {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

int WriteCutPyramid(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P =
        tagged_points(prim, {NqCUTPA_P0, NqCUTPA_P1, NqCUTPA_P2, NqCUTPA_P3, NqCUTPA_P4, NqCUTPA_P5});
    return write_shape(
        self, to_abs(prim, {P[0], P[2], mixed(P[1], P[2], P[2]), P[1], P[3], P[5], mixed(P[4], P[5], P[5]), P[4]}),
        {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}});
}

int WritePolygon(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P = to_abs(prim, polygon_points(prim));
    if (P.size() < 3) return 1; // nothing that is a face
    std::vector<NqINT> face(P.size());
    for (size_t i = 0; i < P.size(); i++) face[i] = (NqINT)i;
    return write_shape(self, P, {face});
}

int WritePolymid(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P = base_and_top(prim, NqPOLYMIDA_Apex);
    const NqINT n = (NqINT)P.size();
    if (n < 4) return 1; // a base of at least three points and the apex
    std::vector<std::vector<NqINT>> faces;
    for (NqINT i = 1; i <= n - 2; i++) faces.push_back({i - 1, i, n - 1});
    faces.push_back({n - 2, 0, n - 1});
    std::vector<NqINT> base;
    for (NqINT i = n - 2; i >= 0; i--) base.push_back(i);
    faces.push_back(base);
    return write_shape(self, P, faces);
}

int WritePolyhedron(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    const std::vector<NqVECTOR> P = base_and_top(prim, NqPOLYHEDRONA_Extrusion);
    const NqINT n = (NqINT)P.size();
    if (n < 4) return 1; // a base of at least three points and the extrusion's end
    NqVECTOR d;
    VSub(&d, &P[(size_t)n - 1], &P[0]);
    std::vector<NqVECTOR> corners;
    for (NqINT i = 0; i <= n - 2; i++) {
        NqVECTOR top;
        VAdd(&top, &P[(size_t)i], &d);
        corners.push_back(P[(size_t)i]);
        corners.push_back(top);
    }
    std::vector<std::vector<NqINT>> faces;
    for (NqINT i = 0; i <= n - 3; i++) faces.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    faces.push_back({2 * n - 4, 0, 1, 2 * n - 3});
    std::vector<NqINT> bottom, top;
    for (NqINT i = 2 * n - 4; i >= 0; i -= 2) bottom.push_back(i);
    for (NqINT i = 1; i <= 2 * n - 3; i += 2) top.push_back(i);
    faces.push_back(bottom);
    faces.push_back(top);
    return write_shape(self, corners, faces);
}

int WriteTriset(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    NqVECTOR *points = NULL;
    NqTRISETFACE *faces = NULL;
    NqINT pcount = 0, fcount = 0;
    NqGetAttrs(prim, NqTRISA_PointCount, &pcount, NqTRISA_Points, &points, NqTRISA_FaceCount, &fcount, NqTRISA_Faces,
               &faces, NqTAG_END);
    if (!points) pcount = 0;
    if (!faces) fcount = 0;
    NqMATRIX m;
    abs_matrix(prim, m);
    for (NqINT i = 0; i < pcount; i++) {
        NqVECTOR v;
        if (!write_vertex(self, *NqMxTransform(&v, m, &points[i]))) return 0;
    }
    for (NqINT f = 0; f < fcount; f++) {
        const NqINT idx[3] = {faces[f].vertexind[0], faces[f].vertexind[1], faces[f].vertexind[2]};
        if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= pcount || idx[1] >= pcount || idx[2] >= pcount)
            continue; // a face naming no point of the set
        if (!write_face(self, 3, idx, false, false)) return 0;
    }
    return 1;
}

// The object converted to triangles at the resolution (678's conversion) and written as such.
int writeAsTriset(NqCLASS *cl, NqOBJ *obj, NqOBJ *prim, ObjData *self)
{
    const int res = (int)usable_density(self->density);
    NqOBJ *triset =
        (NqOBJ *)NqSendClassMsgA3(NqCLID_IATRISET, NqIATRISETCM_TOTRISET, NqIntToWord(res), NqIntToWord(res), prim);
    if (!triset) return 0;
    const int ok = WriteTriset(cl, obj, triset, self);
    NqObjectDelete(triset);
    return ok;
}

int WriteControlPolygon(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    NqVECTOR *points = NULL, *uvw = NULL;
    NqSUBDIVFACE *faces = NULL;
    NqINT pcount = 0, fcount = 0;
    NqGetAttrs(prim, NqSUBDIVA_PointCount, &pcount, NqSUBDIVA_Points, &points, NqSUBDIVA_FaceCount, &fcount,
               NqSUBDIVA_Faces, &faces, NqSUBDIVA_PointwiseUVCoords, &uvw, NqTAG_END);
    if (!points) pcount = 0;
    if (!faces) fcount = 0;
    NqMATRIX m;
    abs_matrix(prim, m);
    for (NqINT i = 0; i < pcount; i++) {
        NqVECTOR v;
        if (!write_vertex(self, *NqMxTransform(&v, m, &points[i]))) return 0;
    }
    const bool per_face = self->exportUVCoords && self->uvMethod == OBJ_UV_PERFACE;
    // Point-wise coordinates (also the surface's UV set under OBJ_UV_SETS), when it has them.
    bool pointwise = false;
    if (self->exportUVCoords && !per_face && uvw && pcount > 0) {
        for (NqINT i = 0; i < pcount; i++)
            if (!write_uvw(self, uvw[i])) return 0;
        pointwise = true;
    }
    bool normals = false;
    if (self->exportNormals && pcount > 0) {
        std::vector<NqVECTOR> n((size_t)pcount);
        if (NqSendMsgA3(prim, NqSUBDIVM_CALCULATEVERTEXNORMALS, NULL, NULL, n.data())) {
            for (NqVECTOR &v : n) {
                // The surface's own turn of the normal (NqPRIMM_POINTTOABSSPACEL), without a
                // message per point.
                NqMxFTransformL(&v, m);
                VNorm(&v);
                if (!write_vertex_normal(self, v)) return 0;
            }
            normals = true;
        }
    }
    std::string current;
    for (NqINT f = 0; f < fcount; f++) {
        const NqSUBDIVFACE &face = faces[f];
        if (face.vcount <= 0 || !face.vertexindices) continue;
        if (!per_face) {
            if (!write_face(self, face.vcount, face.vertexindices, normals, pointwise)) return 0;
            continue;
        }
        const NqLIST *list = (const NqLIST *)face.materials;
        const NqFACEMATERIAL *first =
            list && list->head && list->head->next ? (const NqFACEMATERIAL *)list->head : NULL;
        if (!first || !first->uv) {
            if (self->exportMaterials && current != "default") {
                if (!write_material(self, "default")) return 0;
                current = "default";
            }
            if (!write_face(self, face.vcount, face.vertexindices, normals, false)) return 0;
            continue;
        }
        const NqINT T = self->nvt;
        for (NqINT k = 0; k < face.vcount; k++)
            if (!write_uvw(self, first->uv[k])) return 0;
        const std::string name = first->n.name ? std::string(first->n.name).substr(0, 255) : std::string();
        if (self->exportMaterials && name != current) {
            if (!write_material(self, name)) return 0;
            current = name;
        }
        if (!write_face2(self, face.vcount, face.vertexindices, T, normals)) return 0;
    }
    return 1;
}

int WriteTrisets(NqCLASS *cl, NqOBJ *obj, NqOBJ *prim, ObjData *self)
{
    NqSDSTESSELLATION t{};
    NqINT unused = 0;
    if (!NqSendMsgA3(prim, NqSUBDIVM_SMOOTHTOTRISETS, &t, NULL, &unused)) {
        // No smooth tessellation in this host: the control mesh's faces as triangles.
        return writeAsTriset(cl, obj, prim, self);
    }
    if (!t.points) t.pcount = 0;
    if (!t.faces) t.facecount = 0;
    NqMATRIX m;
    abs_matrix(prim, m);
    for (NqINT i = 0; i < t.pcount; i++) {
        NqVECTOR v;
        if (!write_vertex(self, *NqMxTransform(&v, m, &t.points[i]))) return 0;
    }
    const bool uv = self->exportUVCoords && t.uvpoints && t.pcount > 0;
    if (uv)
        for (NqINT i = 0; i < t.pcount; i++)
            if (!write_uv(self, t.uvpoints[2 * i], t.uvpoints[2 * i + 1])) return 0;
    const bool normals = self->exportNormals && t.vertexnormals && t.pcount > 0;
    if (normals)
        for (NqINT i = 0; i < t.pcount; i++)
            if (!write_vertex_normal(self, t.vertexnormals[i])) return 0;
    for (NqINT f = 0; f < t.facecount; f++) {
        const NqINT idx[3] = {t.faces[f].vertexind[0], t.faces[f].vertexind[1], t.faces[f].vertexind[2]};
        if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= t.pcount || idx[1] >= t.pcount || idx[2] >= t.pcount)
            continue;
        if (!write_face(self, 3, idx, normals, uv)) return 0;
    }
    return 1;
}

int WriteSubdiv(NqCLASS *cl, NqOBJ *obj, NqOBJ *prim, ObjData *self)
{
    NqINT type = NqSUBDIVTYPE_SMOOTH;
    NqGetAttrs(prim, NqSUBDIVA_Type, &type, NqTAG_END);
    if (type == NqSUBDIVTYPE_POLYGONAL || !self->sdsToTriset) return WriteControlPolygon(cl, obj, prim, self);
    return WriteTrisets(cl, obj, prim, self);
}

// A NURBS curve as one polyline: its control points below order 3, else sampled.
int WriteCurve(NqCLASS *, NqOBJ *, NqOBJ *prim, ObjData *self)
{
    NqINT order = 0, closed = 0;
    NqFLOAT tmin = 0, tmax = 0;
    NqGetAttrs(prim, NqNUA_Order, &order, NqNUA_Closed, &closed, NqNUA_Min, &tmin, NqNUA_Max, &tmax, NqTAG_END);
    NqINT count = 0;
    if (order < 3) {
        NqFLOAT *points = NULL;
        NqGetAttrs(prim, NqPRIMA_PointCount, &count, NqNUA_Points, &points, NqTAG_END);
        if (!points || count < 0) count = 0;
        NqMATRIX m;
        abs_matrix(prim, m);
        for (NqINT i = 0; i < count; i++) {
            NqVECTOR p, v;
            VSet(&p, points[4 * i], points[4 * i + 1], points[4 * i + 2]);
            if (!write_vertex(self, *NqMxTransform(&v, m, &p))) return 0;
        }
    } else {
        const double step = 1.0 / usable_density(self->density);
        // t grows by repeated addition; a t that no longer grows (a Min too large for the
        // step to change it) ends the curve, and so does the largest number of points.
        for (double t = tmin; t <= tmax && count < NqOBJFMT_MAXCURVEPOINTS;) {
            NqVECTOR at, p;
            VSet(&at, t, 0, 0);
            VSet(&p, 0, 0, 0);
            NqSendMsgA3(prim, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &at, &p);
            if (!write_vertex(self, p)) return 0;
            count++;
            const double next = t + step;
            if (!(next > t)) break;
            t = next;
        }
    }
    if (count == 0) return 1;
    std::vector<NqINT> indices((size_t)count + (closed ? 1 : 0));
    for (NqINT i = 0; i < count; i++) indices[(size_t)i] = i;
    if (closed) indices.back() = 0;
    return write_line(self, (int)indices.size(), indices.data());
}

typedef int (*WRITER)(NqCLASS *, NqOBJ *, NqOBJ *, ObjData *);

WRITER writer_of(NqCLID clid)
{
    switch (clid) {
    case NqCLID_NUMESH:
    case NqCLID_SPHERE:
    case NqCLID_ELLIPSE:
    case NqCLID_CYLINDER:
    case NqCLID_CONE:
    case NqCLID_CUTCONE:
    case NqCLID_HYPERBOLOID:
    case NqCLID_ELLIPSOIDSEGMENT: return writeAsTriset;
    case NqCLID_NURBS:
    case CLID_TRIMMEDNURBS: return WriteCurve;
    case NqCLID_RECT: return WriteRectangle;
    case NqCLID_CUBE: return WriteCube;
    case NqCLID_PYRAMID: return WritePyramid;
    case NqCLID_CUTPYRAMID: return WriteCutPyramid;
    case NqCLID_TRISET: return WriteTriset;
    case NqCLID_SUBDIVISION: return WriteSubdiv;
    case NqCLID_POLYGON: return WritePolygon;
    case NqCLID_POLYHEDRON: return WritePolyhedron;
    case NqCLID_POLYMID: return WritePolymid;
    default: return nullptr;
    }
}

bool invisible(NqOBJ *prim)
{
    for (int depth = 0; prim && depth < 100000; depth++) {
        NqINT wf = 0, rt = 0;
        NqOBJ *parent = NULL;
        NqGetAttrs(prim, NqPRIMA_WfInvisible, &wf, NqPRIMA_RtInvisible, &rt, NqPRIMA_Parent, &parent, NqTAG_END);
        if (wf || rt) return true;
        prim = parent;
    }
    return false;
}

int export_obj(NqCLASS *cl, NqOBJ *obj, NqOBJ *prim)
{
    ObjData *self = data_of(cl, obj);
    NqCLID clid = 0;
    NqGetAttrs(prim, NqRA_ClassID, &clid, NqTAG_END);
    WRITER writer = writer_of(clid);
    if (!writer) return 1;
    if (self->suppressInvisible && invisible(prim)) return 1;
    if (!write_object(self, prim)) return 0;
    const int ok = writer(cl, obj, prim, self);
    self->exportedObjects++;
    return ok;
}

int add_to_set(NqOBJ *obj, void *data)
{
    ((std::set<NqOBJ *> *)data)->insert(obj);
    return 1;
}

// The selected objects of the primitive layer, with everything below a selected level.
std::set<NqOBJ *> selected_set(ObjData *self)
{
    std::set<NqOBJ *> set;
    NqOBJ *list = NULL;
    if (self->prim_layer) NqGetAttrs(self->prim_layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return set;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        if (NqObjectIsOfKind(o, NqCLID_LEVEL) > 0) {
            NqTAG hook[] = {{NqRA_Hook, (void *)add_to_set}, {NqRA_HookData, &set}, {NqTAG_END, NULL}};
            NqSendMsgA3(o, NqPRIMM_ENUM, NULL, NULL, hook);
        }
        set.insert(o);
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return set;
}

// The options a running write takes from the model for each object.
void read_model(ObjData *self)
{
    if (!self->model) return;
    NqGetAttrs(self->model, OBJIMPEXPMA_ExportUVCoords, &self->exportUVCoords, OBJIMPEXPMA_ExportMaterials,
               &self->exportMaterials, OBJIMPEXPMA_SelectedObjects, &self->selectedObjects, OBJIMPEXPMA_UniqueObjects,
               &self->uniqueObjects, OBJIMPEXPMA_Normals, &self->exportNormals, OBJIMPEXPMA_UVMethod, &self->uvMethod,
               OBJIMPEXPMA_ObjectsMethod, &self->objectsMethod, OBJIMPEXPMA_SdsToTriset, &self->sdsToTriset,
               OBJIMPEXPMA_ExportScale, &self->exportScale, OBJIMPEXPMA_Density, &self->density,
               OBJIMPEXPMA_GroupMethod, &self->groupMethod, OBJIMPEXPMA_SuppressInvisible, &self->suppressInvisible,
               OBJIMPEXPMA_ExportHierarchy, &self->exportHierarchy, NqTAG_END);
}

} // namespace

double usable_density(double density)
{
    if (!(density >= 1)) return 1;
    return density > NqOBJFMT_MAXDENSITY ? NqOBJFMT_MAXDENSITY : density;
}

char *put_number(char *buf, double v) { return std::to_chars(buf, buf + 32, v).ptr; }

bool write_comment(ObjData *self, const char *text) { return put(self, std::string("# ") + text + "\n"); }

int nqiem_saveobjects(NqCLASS *cl, NqOBJ *obj, NqOBJ *prim)
{
    ObjData *self = data_of(cl, obj);
    progress(self);
    if (!prim) return 1;
    self->startovx = self->nvx;
    self->startovt = self->nvt;
    self->startovn = self->nvn;
    read_model(self);
    if (!self->selectedObjects) return export_obj(cl, obj, prim);
    const std::set<NqOBJ *> set = selected_set(self);
    return set.count(prim) ? export_obj(cl, obj, prim) : 1;
}

} // namespace nqobj
