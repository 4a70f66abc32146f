// The host's subdivision surface (1235, "nqsubdiv"): a mesh of polygonal faces over a point
// array with one texture coordinate per point, kept as copies of what it is given (see
// nqobj/nqsubdiv.h).
#include "nqobj/nqsubdiv.h"

#include <algorithm>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobjprivate.h"
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqerror.h"

using namespace nqobj;

namespace {

// One face's own data; the NqSUBDIVFACE records handed out point into it.
struct FaceData {
    std::vector<NqINT> indices;
    std::vector<NqFLOAT> sharpness, rounding; // empty when the face had none
    void *materials = nullptr;
    NqINT face_id = 0;
};

struct Mesh {
    std::vector<NqVECTOR> points;
    std::vector<NqVECTOR> uvs; // empty, or one per point
    std::vector<FaceData> faces;
    std::vector<NqSUBDIVFACE> records; // what GET of NqSUBDIVA_Faces hands out
    NqINT type = NqSUBDIVTYPE_SMOOTH;
    NqINT wrap_u = 0, wrap_v = 0, phong = 0, material_rendering = NqSDSMATREN_SINGLE;

    // The face records, pointing into the faces' own arrays.
    void link_records()
    {
        records.assign(faces.size(), NqSUBDIVFACE{});
        for (size_t i = 0; i < faces.size(); i++) {
            FaceData &f = faces[i];
            NqSUBDIVFACE &r = records[i];
            r.vcount = (NqINT)f.indices.size();
            r.vertexindices = f.indices.empty() ? nullptr : f.indices.data();
            r.sharpness = f.sharpness.empty() ? nullptr : f.sharpness.data();
            r.rounding = f.rounding.empty() ? nullptr : f.rounding.data();
            r.materials = f.materials;
            r.face_id = f.face_id;
        }
    }
};

struct SubdivData {
    Mesh *mesh;
};

const NqTAGNAME subdiv_attrs[] = {
    attr_descr("PointCount", NqSUBDIVA_PointCount, NqTID_INTEGER),
    array_descr("Points", NqSUBDIVA_Points, NqTID_VECTOR, NqSUBDIVA_PointCount),
    attr_descr("FaceCount", NqSUBDIVA_FaceCount, NqTID_INTEGER),
    attr_descr("Faces", NqSUBDIVA_Faces, NqTID_WORD, NqTNF_ARRAY),
    attr_descr("Type", NqSUBDIVA_Type, NqTID_ENUM),
    attr_descr("WrapU", NqSUBDIVA_WrapU, NqTID_BOOLEAN),
    attr_descr("WrapV", NqSUBDIVA_WrapV, NqTID_BOOLEAN),
    array_descr("PointwiseUVCoords", NqSUBDIVA_PointwiseUVCoords, NqTID_VECTOR, NqSUBDIVA_PointCount),
    attr_descr("PhongShade", NqSUBDIVA_PhongShade, NqTID_BOOLEAN),
    attr_descr("MaterialRendering", NqSUBDIVA_MaterialRendering, NqTID_ENUM),
    NqTAGNAME{},
};

NqCLASSREG subdiv_reg;

Mesh &mesh_of(NqCLASS *cl, NqOBJ *obj) { return *((SubdivData *)NqCL_IADDR(cl, obj))->mesh; }

// Copies `count` faces; false (and a report) when one names a point outside `points`.
bool copy_faces(const NqSUBDIVFACE *given, size_t count, size_t points, std::vector<FaceData> *out)
{
    out->assign(count, FaceData{});
    for (size_t i = 0; i < count; i++) {
        const NqSUBDIVFACE &g = given[i];
        if (g.vcount < 0 || (g.vcount > 0 && !g.vertexindices))
            NqFAIL(false, "nqsubdiv: face %d has no vertex indices", (int)i);
        FaceData &f = (*out)[i];
        f.indices.assign(g.vertexindices, g.vertexindices + g.vcount);
        for (NqINT v : f.indices)
            if (v < 0 || (size_t)v >= points)
                NqFAIL(false, "nqsubdiv: face %d names point %d of %d", (int)i, (int)v, (int)points);
        if (g.sharpness) f.sharpness.assign(g.sharpness, g.sharpness + g.vcount);
        if (g.rounding) f.rounding.assign(g.rounding, g.rounding + g.vcount);
        f.materials = g.materials;
        f.face_id = g.face_id;
    }
    return true;
}

// The whole new mesh is made apart and only then replaces the old one, so that a refused SET
// (*refused set) changes nothing.
void *subdiv_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating, bool *refused)
{
    *refused = true;
    Mesh &m = mesh_of(cl, obj);
    NqTAG *pcount = NqTagFind(NqSUBDIVA_PointCount, tags), *points = NqTagFind(NqSUBDIVA_Points, tags);
    NqTAG *fcount = NqTagFind(NqSUBDIVA_FaceCount, tags), *faces = NqTagFind(NqSUBDIVA_Faces, tags);
    NqTAG *uvs = NqTagFind(NqSUBDIVA_PointwiseUVCoords, tags);
    const size_t np = pcount ? (size_t)std::max(0, NqWordToInt(pcount->value)) : m.points.size();
    const size_t nf = fcount ? (size_t)std::max(0, NqWordToInt(fcount->value)) : m.faces.size();
    std::vector<NqVECTOR> new_points = m.points, new_uvs = m.uvs;
    std::vector<FaceData> new_faces = m.faces;
    if (points && points->value) {
        const NqVECTOR *p = (const NqVECTOR *)points->value;
        new_points.assign(p, p + np);
    } else {
        new_points.resize(np, NqVECTOR{0, 0, 0});
    }
    if (uvs) {
        if (uvs->value)
            new_uvs.assign((const NqVECTOR *)uvs->value, (const NqVECTOR *)uvs->value + np);
        else
            new_uvs.clear();
    } else if (!new_uvs.empty()) {
        new_uvs.resize(np, NqVECTOR{0, 0, 0});
    }
    if (faces && faces->value) {
        if (!copy_faces((const NqSUBDIVFACE *)faces->value, nf, np, &new_faces)) return NULL;
    } else {
        new_faces.resize(nf);
    }
    for (const FaceData &f : new_faces)
        for (NqINT v : f.indices)
            if ((size_t)v >= np) NqFAIL(NULL, "nqsubdiv: %d points leave a face without its point %d", (int)np, (int)v);
    *refused = false;
    const bool shape_changed = pcount || points || fcount || faces || uvs;
    m.points.swap(new_points);
    m.uvs.swap(new_uvs);
    m.faces.swap(new_faces);
    m.link_records();

    std::vector<NqTAG> changed;
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *field = nullptr;
        switch (t->ident) {
        case NqSUBDIVA_PointCount:
        case NqSUBDIVA_Points:
        case NqSUBDIVA_FaceCount:
        case NqSUBDIVA_Faces:
        case NqSUBDIVA_PointwiseUVCoords: break; // taken above
        case NqSUBDIVA_Type: field = &m.type; break;
        case NqSUBDIVA_WrapU: field = &m.wrap_u; break;
        case NqSUBDIVA_WrapV: field = &m.wrap_v; break;
        case NqSUBDIVA_PhongShade: field = &m.phong; break;
        case NqSUBDIVA_MaterialRendering: field = &m.material_rendering; break;
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        if (field && *field != (NqINT)NqWordToInt(t->value)) {
            *field = (NqINT)NqWordToInt(t->value);
            changed.push_back(*t);
        }
        result = t;
    }
    if (shape_changed) changed.push_back({NqSUBDIVA_Points, NULL});
    if (!creating && !changed.empty()) {
        changed.push_back({NqTAG_END, NULL});
        NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *subdiv_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Mesh &m = mesh_of(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *dest = t->value;
        switch (t->ident) {
        case NqSUBDIVA_PointCount:
        case NqPRIMA_PointCount:
            if (dest) *(NqINT *)dest = (NqINT)m.points.size();
            break;
        case NqSUBDIVA_Points:
            if (dest) *(NqVECTOR **)dest = m.points.empty() ? nullptr : m.points.data();
            break;
        case NqSUBDIVA_PointwiseUVCoords:
            if (dest) *(NqVECTOR **)dest = m.uvs.empty() ? nullptr : m.uvs.data();
            break;
        case NqSUBDIVA_FaceCount:
            if (dest) *(NqINT *)dest = (NqINT)m.faces.size();
            break;
        case NqSUBDIVA_Faces:
            if (dest) *(NqSUBDIVFACE **)dest = m.records.empty() ? nullptr : m.records.data();
            break;
        case NqSUBDIVA_Type:
            if (dest) *(NqINT *)dest = m.type;
            break;
        case NqSUBDIVA_WrapU:
            if (dest) *(NqINT *)dest = m.wrap_u;
            break;
        case NqSUBDIVA_WrapV:
            if (dest) *(NqINT *)dest = m.wrap_v;
            break;
        case NqSUBDIVA_PhongShade:
            if (dest) *(NqINT *)dest = m.phong;
            break;
        case NqSUBDIVA_MaterialRendering:
            if (dest) *(NqINT *)dest = m.material_rendering;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

void *subdiv_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, subdiv_attrs, &answer)) return answer;
    // A class object (this class's, or a subclass's passing its class messages on) has no mesh.
    if ((NqOBJ *)((NqOBJECT *)obj)->nqclass == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&subdiv_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((SubdivData *)NqCL_IADDR(cl, o))->mesh = new Mesh;
        bool refused = false;
        subdiv_set(cl, o, (NqTAG *)p3, true, &refused);
        if (refused) {
            NqObjectDelete(o); // its mesh was refused: nothing half made is handed out
            return NULL;
        }
        return o;
    }
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!c) return NULL;
        Mesh *copy = new Mesh(mesh_of(cl, obj));
        copy->link_records();
        ((SubdivData *)NqCL_IADDR(cl, c))->mesh = copy;
        return c;
    }
    case NqRM_DELETE:
        delete ((SubdivData *)NqCL_IADDR(cl, obj))->mesh;
        ((SubdivData *)NqCL_IADDR(cl, obj))->mesh = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    // Before its mesh is made (while the superclass creates the object) it is a primitive.
    if (!((SubdivData *)NqCL_IADDR(cl, obj))->mesh) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_SET: {
        bool refused = false;
        return subdiv_set(cl, obj, (NqTAG *)p3, false, &refused);
    }
    case NqRM_GET: return subdiv_get(cl, obj, (NqTAG *)p3);
    case NqPRIMM_RENDER: {
        // A polygonal surface shows its faces as they are: rays meet them. A smoothed one
        // shows a surface its faces only steer, which this host does not compute.
        const Mesh &m = mesh_of(cl, obj);
        if (m.type != NqSUBDIVTYPE_POLYGONAL) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        std::vector<std::vector<int>> rings;
        for (const FaceData &f : m.faces) rings.emplace_back(f.indices.begin(), f.indices.end());
        return NqHostRenderRings(obj, (NqTAG *)p3, m.points, rings) ? (void *)1 : NULL;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSubdivisionClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_SUBDIVISION,
                                   subdiv_dispatch,
                                   (int)sizeof(SubdivData),
                                   "nqsubdiv",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &subdiv_reg);
}

// The UV set: a subdivision surface of its own that also knows the surface it maps.
namespace {

struct UVSetData {
    NqOBJ *parent;
};

NqCLASSREG uvset_reg;

UVSetData *uvdata(NqCLASS *cl, NqOBJ *obj) { return (UVSetData *)NqCL_IADDR(cl, obj); }

// Takes (SET, also at creation) or answers (GET) the parent; the rest goes on to 1235.
void *uvset_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags)
{
    for (NqTAG *state = tags, *t; tags && (t = NqTagNext(&state)) != NULL;) {
        if (t->ident != NqSDSUVSETA_Parent) continue;
        if (method == NqRM_GET) {
            if (t->value) *(NqOBJ **)t->value = uvdata(cl, obj)->parent;
        } else {
            uvdata(cl, obj)->parent = (NqOBJ *)t->value;
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, tags);
}

void *uvset_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)((NqOBJECT *)obj)->nqclass == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&uvset_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        NqTAG *parent = NqTagFind(NqSDSUVSETA_Parent, (NqTAG *)p3);
        uvdata(cl, o)->parent = parent ? (NqOBJ *)parent->value : nullptr;
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return uvset_attrs(cl, obj, method, p1, p2, (NqTAG *)p3);
    case NqSDSUVSETM_GETPARENT: return uvdata(cl, obj)->parent;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSDSUVSetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_SUBDIVISION,
                                   NqCLID_SDSUVSET,
                                   uvset_dispatch,
                                   (int)sizeof(UVSetData),
                                   "nqsdsuvset",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterSubdivisionClass(app) && NqClassRegister(app, &def, &uvset_reg);
}
