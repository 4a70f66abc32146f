// Subdivision surfaces as VRML97 face sets, and the face-set builder that every evaluated
// primitive and mesh shares: vertices in the order the faces first use them, colours and
// texture coordinates from the surface's channels or its faces' materials, normals per corner,
// and one face set per face material when the options ask for it.
#include <math.h>
#include <string.h>

#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlexpgeom.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

// Turns subdivision surfaces into VRML97 shapes and builds the face sets of evaluated objects.
// ConvertToVRML sends a polygonal surface to ConvertPolySDS and other types to a smoothed triangle
// tessellation. The polygonal path and ConvertObjectToIFS meet in ConvertSDSToIFS, which sorts
// face numbers into groups by material and has CreateIFS build one set per group. The two static
// vectors here are shared by those conversions: entry i describes set i of the latest
// ConvertSDSToIFS call, so names must be read before the next one starts.
std::vector<std::string> CObjectExportSDS::c_PerFaceMaterials;
// Grows in step with c_PerFaceMaterials. False marks an entry without a name, which
// GetPerFaceMaterial reports as null instead of an empty string.
std::vector<bool> CObjectExportSDS::c_PerFaceNamed;

namespace {

const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }
// Without a configuration each switch counts as off.
bool option(NqINT CVRMLConfiguration::*field) { return config() && config()->*field; }

// The name of a face's first face material, NULL when it has none.
const NqFACEMATERIAL *material_of(const NqSUBDIVFACE &face)
{
    const NqLIST *list = (const NqLIST *)face.materials;
    // The list ends in a closing node whose next is null, so a head without a successor means an
    // empty list.
    if (!list || !list->head || !list->head->next) return nullptr;
    return (const NqFACEMATERIAL *)list->head;
}
const char *material_name(const NqSUBDIVFACE &face)
{
    const NqFACEMATERIAL *m = material_of(face);
    // An empty name counts as no name, so such a face stays in group 0.
    return m && m->n.name && *m->n.name ? m->n.name : nullptr;
}

// The values of one point-wise channel at the given vertices (three doubles each).
std::vector<NqVECTOR> channel_values(NqOBJ *surface, NqINT id, const std::vector<int> &vertices)
{
    std::vector<NqVECTOR> out;
    out.reserve(vertices.size());
    for (int v : vertices) {
        // Cleared for each vertex, so a component the message leaves unwritten reads as 0.
        double value[4] = {0, 0, 0, 0};
        NqSendMsgA3(surface, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(v), NqIntToWord(id), value);
        out.push_back({value[0], value[1], value[2]});
    }
    return out;
}

// Needs at least three corners with valid indices and looks at the first three alone. The
// direction follows the right-hand rule: corners (0,0,0), (1,0,0), (0,1,0) give (-1,1,0) x
// (-1,0,0) = (0,0,1).
NqVECTOR face_normal(const NqVECTOR *points, const NqSUBDIVFACE &face)
{
    const NqVECTOR &p0 = points[face.vertexindices[0]], &p1 = points[face.vertexindices[1]],
                   &p2 = points[face.vertexindices[2]];
    NqVECTOR n = cross(sub(p2, p1), sub(p0, p1));
    VNorm(&n);
    return n;
}

} // namespace

// The pointer leads into the static vector and lasts until the next ConvertSDSToIFS. One size
// check serves both vectors because they grow together.
const char *CObjectExportSDS::GetPerFaceMaterial(size_t i)
{
    return i < c_PerFaceMaterials.size() && c_PerFaceNamed[i] ? c_PerFaceMaterials[i].c_str() : nullptr;
}

void CObjectExportSDS::ConvertToVRML()
{
    if (!m_Object) return;
    if (int_of(m_Object, NqSUBDIVA_Type) == NqSUBDIVTYPE_POLYGONAL)
        ConvertPolySDS();
    else
        ConvertNormalSDS();
    // Null after ConvertPolySDS, whose shapes travel in m_ShapeList instead, and after a failed
    // tessellation. The base conversion runs in either case.
    m_Node = m_Shape;
    CObjectExportLevel::ConvertToVRML();
}

// Points, normals and texture coordinates share one numbering here: VRML reads normals and
// coordinates through coordIndex when they have no index of their own. Each list therefore needs
// one entry per tessellated point, in the same order.
void CObjectExportSDS::ConvertNormalSDS()
{
    m_Shape = nullptr;
    NqSDSTESSELLATION t;
    memset(&t, 0, sizeof t);
    NqINT flag = 0;
    if (!NqSendMsgA3(m_Object, NqSUBDIVM_SMOOTHTOTRISETS, &t, NULL, &flag)) return;
    // Rejects a negative count, or a count without its array, before a node exists that would have
    // to be freed.
    if (t.pcount < 0 || t.facecount < 0 || (t.pcount && !t.points) || (t.facecount && !t.faces)) return;
    ShapeNode *shape = new ShapeNode();
    IndexedFaceSetNode *ifs = new IndexedFaceSetNode();
    CoordinateNode *coord = new CoordinateNode();
    for (NqINT i = 0; i < t.pcount; i++)
        coord->addPoint((float)t.points[i].r, (float)t.points[i].s, (float)t.points[i].t);
    MFInt32 *index = ifs->getCoordIndexField();
    for (NqINT f = 0; f < t.facecount; f++) {
        bool inside = true;
        for (int k = 0; k < 3; k++)
            inside = inside && t.faces[f].vertexind[k] >= 0 && t.faces[f].vertexind[k] < t.pcount;
        // A triangle with a corner out of range is dropped whole. The points keep their numbers,
        // so the other triangles are unaffected.
        if (!inside) continue;
        for (int k = 0; k < 3; k++) index->addValue(t.faces[f].vertexind[k]);
        index->addValue(-1);
    }
    if (option(&CVRMLConfiguration::ExportNormals) && t.vertexnormals) {
        NormalNode *normal = new NormalNode();
        // These normals are written reversed, while CreateIFS writes its normals with their sign
        // unchanged.
        for (NqINT i = 0; i < t.pcount; i++)
            normal->addVector((float)-t.vertexnormals[i].r, (float)-t.vertexnormals[i].s, (float)-t.vertexnormals[i].t);
        ifs->setNormalPerVertex(true);
        // A refused child still belongs to this function and must be deleted; an accepted one
        // belongs to its parent. The other children follow the same rule.
        if (!ifs->addChildNode(normal)) delete normal;
    }
    if (option(&CVRMLConfiguration::ExportUVs) && t.uvpoints) {
        TextureCoordinateNode *uv = new TextureCoordinateNode();
        // Two numbers per point, so point 3 lies at 6 and 7. The vertical coordinate is turned
        // over: 0.25 becomes 0.75.
        for (NqINT i = 0; i < t.pcount; i++)
            uv->addPoint((float)t.uvpoints[2 * i], (float)(1.0 - t.uvpoints[2 * i + 1]));
        if (!ifs->addChildNode(uv)) delete uv;
    }
    // Tells the browser not to cull back faces, so both sides of the surface are drawn.
    ifs->setSolid(false);
    if (!ifs->addChildNode(coord)) delete coord;
    if (!shape->addChildNode(ifs)) delete ifs;
    m_Shape = shape;
}

// Keeps one slot per group, null ones included, so m_ShapeList[i] and m_ShapeMaterials[i] stay a
// pair. If separation is on and each face has a named material, group 0 is empty and slot 0 is
// null.
void CObjectExportSDS::ConvertPolySDS()
{
    const std::vector<IndexedFaceSetNode *> sets = ConvertSDSToIFS(m_Object, nullptr);
    m_Shape = nullptr;
    m_Node = nullptr;
    m_ShapeList.clear();
    m_ShapeMaterials.clear();
    for (size_t i = 0; i < sets.size(); i++) {
        ShapeNode *shape = nullptr;
        if (sets[i]) {
            shape = new ShapeNode();
            if (!shape->addChildNode(sets[i])) {
                delete sets[i];
                delete shape;
                shape = nullptr;
            }
        }
        m_ShapeList.push_back(shape);
        const char *name = GetPerFaceMaterial(i);
        m_ShapeMaterials.push_back(name ? name : "");
    }
}

// Group 0 takes the faces that are not separated; each further group takes one material name, in
// order of first use. When separating, faces 0 to 3 with materials A, none, B, A give the groups
// {1}, {0,3}, {2}. The result has at least one entry, and the caller owns the sets.
std::vector<IndexedFaceSetNode *> CObjectExportSDS::ConvertSDSToIFS(NqOBJ *surface, NqOBJ *source)
{
    c_PerFaceMaterials.assign(1, "");
    c_PerFaceNamed.assign(1, false);
    std::vector<std::vector<int>> groups(1);
    const NqINT count = int_of(surface, NqSUBDIVA_FaceCount);
    const NqSUBDIVFACE *faces = pointer_of<NqSUBDIVFACE>(surface, NqSUBDIVA_Faces);
    const bool uvs = option(&CVRMLConfiguration::ExportUVs), face_uvs = option(&CVRMLConfiguration::ExportFaceUVs),
               separate = option(&CVRMLConfiguration::ExportSeparate);
    for (NqINT f = 0; faces && f < count; f++) {
        const char *name = material_name(faces[f]);
        // With a source the faces stay together, because ConvertObjectToIFS returns a single set.
        if (!source && uvs && face_uvs && separate && name) {
            size_t g = 1;
            while (g < groups.size() && c_PerFaceMaterials[g] != name) g++;
            if (g == groups.size()) {
                groups.emplace_back();
                c_PerFaceMaterials.push_back(name);
                c_PerFaceNamed.push_back(true);
            }
            groups[g].push_back(f);
            continue;
        }
        groups[0].push_back(f);
        // Unseparated faces share one name and the last named face wins: A followed by B leaves B.
        if (name && uvs && face_uvs && !separate) {
            c_PerFaceMaterials[0] = name;
            c_PerFaceNamed[0] = true;
        }
    }
    std::vector<IndexedFaceSetNode *> out;
    // An empty group yields a null entry instead of being skipped, which keeps the sets aligned
    // with the material names.
    for (const std::vector<int> &g : groups) out.push_back(CreateIFS(surface, source, g));
    return out;
}

// The list holds face numbers that must be valid for the surface. A source means the surface was
// evaluated from that object: points are then converted to its space and normals are left out.
// Returns null for an empty list or a surface without points or faces.
IndexedFaceSetNode *CObjectExportSDS::CreateIFS(NqOBJ *surface, NqOBJ *source, const std::vector<int> &list)
{
    if (list.empty() || !surface) return nullptr;
    const NqINT pcount = int_of(surface, NqSUBDIVA_PointCount);
    const NqVECTOR *points = pointer_of<NqVECTOR>(surface, NqSUBDIVA_Points);
    const unsigned char *smooth = pointer_of<unsigned char>(surface, NqSUBDIVA_SmoothVertices);
    const NqSUBDIVFACE *faces = pointer_of<NqSUBDIVFACE>(surface, NqSUBDIVA_Faces);
    const NqLIST *channels = pointer_of<NqLIST>(surface, NqSUBDIVA_ChannelList);
    if (pcount <= 0 || !points || !faces) return nullptr;

    // The faces of the list whose corners all name points of the surface.
    std::vector<int> used_faces;
    used_faces.reserve(list.size());
    for (int f : list) {
        const NqSUBDIVFACE &face = faces[f];
        // A face without corners passes and later writes a lone -1 into each index list, which
        // keeps those lists in step.
        bool inside = face.vcount >= 0 && (face.vcount == 0 || face.vertexindices);
        for (NqINT k = 0; inside && k < face.vcount; k++)
            inside = face.vertexindices[k] >= 0 && face.vertexindices[k] < pcount;
        if (inside) used_faces.push_back(f);
    }

    IndexedFaceSetNode *ifs = new IndexedFaceSetNode();
    CoordinateNode *coord = new CoordinateNode();
    // One maps surface points to written points, with -1 for not yet written; the other maps back.
    // Faces 7 5 9 and 5 7 2 give the point order 7, 5, 9, 2 and the index 0 1 2 -1 1 0 3 -1.
    std::vector<int> renumbered((size_t)pcount, -1), used;
    MFInt32 *index = ifs->getCoordIndexField();
    for (int f : used_faces) {
        const NqSUBDIVFACE &face = faces[f];
        for (NqINT k = 0; k < face.vcount; k++) {
            const int v = face.vertexindices[k];
            if (renumbered[(size_t)v] < 0) {
                renumbered[(size_t)v] = (int)used.size();
                used.push_back(v);
                NqVECTOR p = points[v];
                // Converts the local copy, so the surface's own array is not changed.
                if (source) NqSendMsgA3(source, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
                coord->addPoint((float)p.r, (float)p.s, (float)p.t);
            }
            index->addValue(renumbered[(size_t)v]);
        }
        index->addValue(-1);
    }

    const bool uvs = option(&CVRMLConfiguration::ExportUVs), face_uvs = option(&CVRMLConfiguration::ExportFaceUVs);
    std::vector<NqVECTOR> channel_uv; // per surface vertex, empty without the channel
    for (const NqNODE *n = channels ? channels->head : nullptr; n && n->next; n = n->next) {
        const NqPWNODE *c = (const NqPWNODE *)n;
        if (!n->name) continue;
        if (!strcmp(n->name, "Color") && option(&CVRMLConfiguration::ExportColors)) {
            ColorNode *color = new ColorNode();
            // No colour index is written, so colours are looked up through coordIndex and must
            // follow the order of the written points.
            for (const NqVECTOR &rgb : channel_values(surface, c->id, used))
                color->addColor((float)rgb.r, (float)rgb.s, (float)rgb.t);
            ifs->setColorPerVertex(true);
            if (!ifs->addChildNode(color)) delete color;
        } else if (!strcmp(n->name, "UV coords") && uvs && channel_uv.empty()) {
            // Fetched for all surface points, because the lookups below use surface numbers and
            // not the renumbered ones.
            std::vector<int> all((size_t)pcount);
            for (NqINT i = 0; i < pcount; i++) all[(size_t)i] = i;
            channel_uv = channel_values(surface, c->id, all);
        }
    }
    // The surface's own per-point coordinates are its "UV coords" when it keeps them.
    if (uvs) {
        if (const NqVECTOR *own = pointer_of<NqVECTOR>(surface, NqSUBDIVA_PointwiseUVCoords))
            channel_uv.assign(own, own + pcount);
    }
    if (uvs && !face_uvs && !channel_uv.empty()) {
        TextureCoordinateNode *uv = new TextureCoordinateNode();
        for (int v : used) uv->addPoint((float)channel_uv[(size_t)v].r, (float)(1.0 - channel_uv[(size_t)v].s));
        if (!ifs->addChildNode(uv)) delete uv;
    }
    // Each corner gets its own coordinate, since faces that meet at a point may map it
    // differently. Two triangles are indexed 0 1 2 -1 3 4 5 -1. A material's coordinates are read
    // by corner number, the channel's by surface point; with neither, the corner gets 0, 0.
    if (uvs && face_uvs) {
        TextureCoordinateNode *uv = new TextureCoordinateNode();
        MFInt32 *uv_index = ifs->getTexCoordIndexField();
        int corner = 0;
        for (int f : used_faces) {
            const NqSUBDIVFACE &face = faces[f];
            const NqFACEMATERIAL *m = material_of(face);
            for (NqINT k = 0; k < face.vcount; k++) {
                double u = 0, v = 0;
                if (m && m->uv) {
                    u = m->uv[k].r;
                    v = 1.0 - m->uv[k].s;
                } else if (!channel_uv.empty()) {
                    u = channel_uv[(size_t)face.vertexindices[k]].r;
                    v = 1.0 - channel_uv[(size_t)face.vertexindices[k]].s;
                }
                uv->addPoint((float)u, (float)v);
                uv_index->addValue(corner++);
            }
            uv_index->addValue(-1);
        }
        if (!ifs->addChildNode(uv)) delete uv;
    }
    // Evaluated objects get no normals here, so the crease angle set by ConvertObjectToIFS decides
    // their shading.
    if (option(&CVRMLConfiguration::ExportNormals) && !source) {
        std::vector<NqVECTOR> vertex_normals((size_t)pcount, NqVECTOR{0, 0, 0});
        NqSendMsgA3(surface, NqSUBDIVM_CALCULATEVERTEXNORMALS, NULL, NULL, vertex_normals.data());
        NormalNode *normal = new NormalNode();
        MFInt32 *normal_index = ifs->getNormalIndexField();
        // A face of one or two corners has no normal of its own; its unsmoothed corners repeat the
        // last one written, or this value at the start.
        NqVECTOR previous = {0, 0, 1};
        int corner = 0;
        for (int f : used_faces) {
            const NqSUBDIVFACE &face = faces[f];
            const bool flat_known = face.vcount >= 3;
            const NqVECTOR flat = flat_known ? face_normal(points, face) : previous;
            for (NqINT k = 0; k < face.vcount; k++) {
                const int v = face.vertexindices[k];
                // Chosen per corner, so one face can mix smoothed corners with flat ones.
                const NqVECTOR n = smooth && smooth[v] ? vertex_normals[(size_t)v] : flat;
                normal->addVector((float)n.r, (float)n.s, (float)n.t);
                previous = n;
                normal_index->addValue(corner++);
            }
            normal_index->addValue(-1);
        }
        ifs->setNormalPerVertex(true);
        if (!ifs->addChildNode(normal)) delete normal;
    }
    ifs->setSolid(false);
    if (!ifs->addChildNode(coord)) delete coord;
    return ifs;
}

// A u or v of 0 asks for the configured tessellation, raised to at least 3, or for 10 without a
// configuration; other values pass unchanged. Returns null without an object, a primitive layer or
// an evaluated surface. The caller owns the result.
IndexedFaceSetNode *CObjectExportSDS::ConvertObjectToIFS(NqOBJ *object, double crease, int u, int v)
{
    if (!object) return nullptr;
    const int least_u = config() ? (int)config()->ExportU : 10, least_v = config() ? (int)config()->ExportV : 10;
    if (u == 0) u = least_u > 3 ? least_u : 3;
    if (v == 0) v = least_v > 3 ? least_v : 3;
    NqOBJ *layer = CVRMLConvertVRML::c_PrimLayer;
    if (!layer) return nullptr;
    NqOBJ *surface = (NqOBJ *)NqSendEMsgA3(layer, (char *)NqVRML_EVALTOSDS, NqIntToWord(u), NqIntToWord(v), object);
    if (!surface) return nullptr;
    // The object goes along as source, so the faces all land in group 0 and sets[0] is the
    // complete result.
    std::vector<IndexedFaceSetNode *> sets = ConvertSDSToIFS(surface, object);
    IndexedFaceSetNode *ifs = sets.empty() ? nullptr : sets[0];
    for (size_t i = 1; i < sets.size(); i++) delete sets[i];
    if (ifs) ifs->setCreaseAngle((float)crease);
    // The evaluated surface is temporary and can go now, since CreateIFS has copied its values
    // into the nodes.
    NqObjectDelete(surface);
    return ifs;
}
