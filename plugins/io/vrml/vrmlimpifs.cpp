// VRML97's IndexedFaceSet as a polygonal subdivision surface with per-point colours, per-point
// texture coordinates and, with materials imported, per-face material coordinates; the
// IndexedLineSet as a level of straight NURBS curves; the PointSet as particles. Every index a
// file gives is checked against the array it names before it is used: a set with an index
// outside is not converted.
#include <string.h>

#include "core/nqmatrix.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlimpgeom.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

namespace {

// The pointer can be null, so the code below tests it before reading a flag through it.
const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }

// The entries of an index field, closed by -1 when `close` and the last entry is not -1.
std::vector<int32_t> indices_of(const MFInt32 *f, bool close)
{
    std::vector<int32_t> out;
    const int n = f ? f->getSize() : 0;
    // The extra place is for the closing -1, so appending it needs no new allocation.
    out.reserve((size_t)n + 1);
    for (int i = 0; i < n; i++) out.push_back(f->get1Value(i));
    // An empty list stays empty, because Prepare takes emptiness to mean that no index was given
    // and then assigns values another way. A field 0 1 2 becomes 0 1 2 -1.
    if (close && !out.empty() && out.back() != -1) out.push_back(-1);
    return out;
}

// Every entry of the first `used` is -1 or names one of `count` values.
bool inside(const std::vector<int32_t> &list, size_t used, int count)
{
    // Stops at the shorter of `used` and the list, so an empty list passes. With a count of 4 the
    // accepted entries are -1 to 3.
    for (size_t k = 0; k < used && k < list.size(); k++)
        if (list[k] < -1 || list[k] >= count) return false;
    return true;
}

// A null node, or one that is not a Coordinate, gives an empty list; against a count of 0 inside()
// then refuses every index except -1.
std::vector<NqVECTOR> points_of(Node *coordinate)
{
    std::vector<NqVECTOR> out;
    if (!coordinate || !coordinate->isNode("Coordinate")) return out;
    const CoordinateNode *c = static_cast<CoordinateNode *>(coordinate);
    out.reserve((size_t)c->getNPoint());
    for (int i = 0; i < c->getNPoint(); i++) {
        float p[3] = {0, 0, 0};
        c->getPoint(i, p);
        out.push_back({p[0], p[1], p[2]});
    }
    return out;
}

// Turns the second coordinate over: (0.25, 0.25) in the file becomes (0.25, 0.75, 0). The
// coordinates Prepare generates itself are turned over in the same way, so both sources agree. k
// has to be in range already.
NqVECTOR texture_point(const TextureCoordinateNode *t, int k)
{
    float st[2] = {0, 0};
    t->getPoint(k, st);
    return {st[0], 1.0 - st[1], 0};
}

NqVECTOR color_at(const ColorNode *c, int k)
{
    float rgb[3] = {0, 0, 0};
    c->getColor(k, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

double axis_of(const NqVECTOR &v, int axis) { return axis == 0 ? v.r : axis == 1 ? v.s : v.t; }

} // namespace

bool CObjectImportIFS::IsKindOf(Node *node) { return node && node->isNode("IndexedFaceSet"); }
bool CObjectImportILS::IsKindOf(Node *node) { return node && node->isNode("IndexedLineSet"); }
bool CObjectImportPointSet::IsKindOf(Node *node) { return node && node->isNode("PointSet"); }

// Pairs with the NqRM_REF that Create sends. If no object was made there is no reference to give
// back.
CObjectImportIFS::~CObjectImportIFS()
{
    if (m_Object) NqSendMsgA3(m_Object, NqRM_UNREF, NULL, NULL, NULL);
}

// Checks the node and copies it into the arrays Create works from. All the checks come before the
// first member is written, so a refused node leaves the importer as it was, with m_Prepared still
// false.
void CObjectImportIFS::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    IndexedFaceSetNode *ifs = static_cast<IndexedFaceSetNode *>(m_Node);
    Node *coordinate = ifs->getCoordNode();
    if (!coordinate || !coordinate->isNode("Coordinate") || ifs->getNCoordIndex() == 0) return;
    const std::vector<int32_t> coord_index = indices_of(ifs->getCoordIndexField(), true);
    const std::vector<int32_t> tex_index = indices_of(ifs->getTexCoordIndexField(), true);
    const bool per_vertex = ifs->getColorPerVertex();
    // Per-face colours are listed one per face without separators, so that list is not closed.
    // Per-corner colours run in step with coord_index and are closed the same way.
    const std::vector<int32_t> color_index = indices_of(ifs->getColorIndexField(), per_vertex);
    const size_t count = coord_index.size();
    // The corner loops below walk `count` entries of both lists together, so a shorter list would
    // be read past its end. The seven entries 0 1 2 -1 2 3 0 count 8 once closed, and then 8 are
    // needed here too.
    if (!tex_index.empty() && tex_index.size() < count) return;
    if (!color_index.empty() && per_vertex && color_index.size() < count) return;

    std::vector<NqVECTOR> points = points_of(coordinate);
    Node *tex = ifs->getTexCoordNode();
    const TextureCoordinateNode *texture =
        tex && tex->isNode("TextureCoordinate") ? static_cast<TextureCoordinateNode *>(tex) : nullptr;
    Node *col = ifs->getColorNode();
    const ColorNode *color = col && col->isNode("Color") ? static_cast<ColorNode *>(col) : nullptr;
    int faces = 0;
    for (int32_t k : coord_index) faces += k == -1;
    // Indices past their arrays make the set unusable, as a too-short list does.
    if (!inside(coord_index, count, (int)points.size())) return;
    // The check covers the first `count` entries because the loops below read no further; what
    // follows in a longer list has no effect.
    if (texture && !inside(tex_index, count, texture->getNPoint())) return;
    if (color && !inside(color_index, per_vertex ? count : (size_t)faces, color->getNColor())) return;

    m_Name = "IndexedFaceSet";
    m_Points = std::move(points);
    m_Indices = coord_index;
    m_FaceCount = faces > 0 ? faces : 1;
    // The bounds come from points that some face names. A point no face uses does not widen them,
    // and its generated coordinates may fall outside 0 to 1.
    for (int32_t k : m_Indices)
        if (k >= 0) UpdateMinMax(m_Points[(size_t)k]);

    const int npoints = (int)m_Points.size();
    m_UVs.assign((size_t)npoints, NqVECTOR{0, 0, 0});
    // Without texture coordinates the set is mapped flat: u follows the longest side of the bounds
    // and v the second longest. The strict comparisons settle ties in the order r, s, t. Sides of
    // 4, 2 and 1 give u = 0 and v = 1.
    if (!texture) {
        const double d[3] = {m_Max.r - m_Min.r, m_Max.s - m_Min.s, m_Max.t - m_Min.t};
        int u, v;
        if (d[1] > d[0]) {
            if (d[2] > d[1])
                u = 2, v = 1;
            else if (d[2] > d[0])
                u = 1, v = 2;
            else
                u = 1, v = 0;
        } else {
            if (d[2] > d[0])
                u = 2, v = 0;
            else if (d[2] > d[1])
                u = 0, v = 2;
            else
                u = 0, v = 1;
        }
        // A flat set has no extent to divide by: it counts as one.
        const double extent = CObject::IsZero(d[u]) ? 1.0 : d[u];
        // Both directions are divided by the extent along u, which keeps the picture's
        // proportions. With sides 4 and 2, a point 1 away from the minimum on both axes gets
        // (0.25, 0.75), and v runs from 1 down to 0.5.
        for (int k = 0; k < npoints; k++) {
            const NqVECTOR &p = m_Points[(size_t)k];
            m_UVs[(size_t)k] = {(axis_of(p, u) - axis_of(m_Min, u)) / extent,
                                1.0 - (axis_of(p, v) - axis_of(m_Min, v)) / extent, 0};
        }
    } else if (tex_index.empty()) {
        for (int k = 0; k < npoints && k < texture->getNPoint(); k++) m_UVs[(size_t)k] = texture_point(texture, k);
    } else {
        // m_UVs has one entry per point, so where corners sharing a point name different
        // coordinates, the last one in the list wins.
        for (size_t k = 0; k < count; k++)
            if (tex_index[k] != -1 && m_Indices[k] >= 0)
                m_UVs[(size_t)m_Indices[k]] = texture_point(texture, tex_index[k]);
    }

    if (config() && config()->ImportMaterial) {
        // Runs in step with m_Indices, the -1 entries included, so the corners of a face lie side
        // by side and Create can find them by position. Corners sharing a point keep their own
        // coordinates here.
        m_CornerUVs.assign(count + 1, NqVECTOR{0, 0, 0});
        if (tex_index.empty()) {
            for (size_t k = 0; k < count; k++)
                if (m_Indices[k] >= 0) m_CornerUVs[k] = m_UVs[(size_t)m_Indices[k]];
        } else if (texture) {
            for (size_t k = 0; k < count; k++)
                if (tex_index[k] != -1) m_CornerUVs[k] = texture_point(texture, tex_index[k]);
        }
    }

    if (color) {
        // Points that receive no colour below stay black.
        m_Colors.assign((size_t)npoints, NqVECTOR{0, 0, 0});
        const int ncolors = color->getNColor();
        // Face f takes colour f. Colours are kept per point, so a point shared by two faces ends
        // up with the colour of the later one.
        if (!per_vertex && color_index.empty()) {
            int f = 0;
            for (int32_t k : m_Indices) {
                if (k == -1)
                    f++;
                else if (f < ncolors)
                    m_Colors[(size_t)k] = color_at(color, f);
            }
        } else if (!per_vertex) {
            int f = 0;
            for (int32_t k : m_Indices) {
                if (k == -1) {
                    // The colour list may hold fewer entries than there are faces, hence the test
                    // on its size. An entry of -1 leaves the points of that face unchanged.
                    f++;
                } else if (f < (int)color_index.size() && f < m_FaceCount && color_index[(size_t)f] >= 0) {
                    m_Colors[(size_t)k] = color_at(color, color_index[(size_t)f]);
                }
            }
        } else if (color_index.empty()) {
            for (int k = 0; k < npoints && k < ncolors; k++) m_Colors[(size_t)k] = color_at(color, k);
        } else {
            for (size_t k = 0; k < count; k++)
                if (color_index[k] != -1 && m_Indices[k] >= 0)
                    m_Colors[(size_t)m_Indices[k]] = color_at(color, color_index[k]);
        }
    }
    m_Prepared = true;
}

// Splits m_Indices at each -1 into face records and relies on the closing -1 that Prepare made
// sure of: corners after the last -1 would be lost.
void CObjectImportIFS::Create()
{
    std::vector<NqSUBDIVFACE> records;
    std::vector<std::vector<NqINT>> corners;
    std::vector<NqINT> face;
    for (int32_t k : m_Indices) {
        if (k != -1) {
            face.push_back(k);
            continue;
        }
        // Two -1 entries in a row give a face without corners. It is kept, so the record numbers
        // agree with f in the material loop below.
        corners.push_back(face);
        face.clear();
    }
    for (std::vector<NqINT> &c : corners) {
        NqSUBDIVFACE r;
        memset(&r, 0, sizeof r);
        r.vcount = (NqINT)c.size();
        // The record points into this vector's buffer without owning it, so `corners` must stay
        // unchanged until NqObjectCreate has returned.
        r.vertexindices = c.empty() ? nullptr : c.data();
        records.push_back(r);
    }
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)m_Points.size()),
                                       NqSUBDIVA_Points, m_Points.empty() ? nullptr : m_Points.data(),
                                       NqSUBDIVA_FaceCount, NqIntToWord((NqINT)records.size()), NqSUBDIVA_Faces,
                                       records.empty() ? nullptr : records.data(), NqSUBDIVA_Type,
                                       NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
    if (!m_Object) return;
    NqSendMsgA3(m_Object, NqRM_REF, NULL, NULL, NULL);
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    set_colors(m_Object, m_Colors);
    if (!m_UVs.empty()) NqSetAttrs(m_Object, NqSUBDIVA_UVCoords, m_UVs.data(), NqTAG_END);
    NqSetAttrs(m_Object, NqSUBDIVA_SelectResolution, NqIntToWord(0), NqTAG_END);

    if (config() && config()->ImportMaterial && GetMaterialName()[0] && !m_CornerUVs.empty()) {
        NqMATRIX inverse;
        // ParseAppearance fills m_TextureMatrix, so it has to run before Create. The coordinates
        // are changed in place; running this twice would apply the inverse twice.
        if (NqMxInvert(inverse, m_TextureMatrix))
            for (NqVECTOR &uv : m_CornerUVs) NqMxFTransform(&uv, inverse);
        // Every face record is a face of the surface, short ones included: f numbers them as
        // the surface does. The face's material is attached before its coordinates are set.
        int c = 0, f = 0;
        // c counts the corners since the last -1, so a face starts at slot k - c. In 0 1 2 -1 2 3
        // 0 -1 the second face ends at k = 7 with c = 3 and starts at slot 4.
        for (size_t k = 0; k < m_Indices.size(); k++) {
            if (m_Indices[k] != -1) {
                c++;
                continue;
            }
            if (c > 2) {
                // The face is selected at face resolution, then unselected and point resolution
                // put back, so the next attachment does not reach this face as well.
                NqSetAttrs(m_Object, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
                NqSendMsgA3(m_Object, NqPRIMM_SELECTHANDLE, NqIntToWord(f), NULL, NqIntToWord(NqSUBDIVRES_FACE));
                NqSendMsgA3(m_Object, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0),
                            (void *)GetMaterialName(), NULL);
                NqSendMsgA3(m_Object, NqSUBDIVM_SETFACEMATERIALUV, NqIntToWord(f), (void *)GetMaterialName(),
                            &m_CornerUVs[k - (size_t)c]);
                NqSendMsgA3(m_Object, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
                NqSetAttrs(m_Object, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_POINT), NqTAG_END);
            }
            NqSendMsgA3(m_Object, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
            c = 0;
            f++;
        }
    }
    if (config() && config()->ImportSmooth) smooth_all(m_Object, m_Points.size());
}

// Takes the coordinates and their index; the node's colours are not read.
void CObjectImportILS::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    IndexedLineSetNode *ils = static_cast<IndexedLineSetNode *>(m_Node);
    Node *coordinate = ils->getCoordNode();
    if (!coordinate || !coordinate->isNode("Coordinate") || ils->getNCoordIndex() == 0) return;
    const std::vector<NqVECTOR> points = points_of(coordinate);
    std::vector<int32_t> indices = indices_of(ils->getCoordIndexField(), true);
    if (!inside(indices, indices.size(), (int)points.size())) return;
    m_Name = "IndexedLineSet";
    m_Points.reserve(points.size());
    // Straight segments carry weight 1 at every point.
    for (const NqVECTOR &p : points) {
        m_Points.push_back({p.r, p.s, p.t, 1});
        // Unlike in the face set, points that no line uses widen the bounds too.
        UpdateMinMax(m_Points.back());
    }
    m_Indices = std::move(indices);
    m_Prepared = true;
}

void CObjectImportILS::Create()
{
    // The level is made even when no line has enough points for a curve; it then stays empty.
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "IndexedLineSet", NqTAG_END);
    if (!m_Object) return;
    std::vector<NqVECTOR4> line;
    for (int32_t k : m_Indices) {
        if (k != -1) {
            line.push_back(m_Points[(size_t)k]);
            continue;
        }
        // A line of one point makes no curve: 0 1 2 -1 3 -1 gives a single curve of three points.
        // Order 2 is degree 1, which joins the points by straight segments.
        if (line.size() > 1) {
            NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord((NqINT)line.size()),
                                                   NqNUA_Order, NqIntToWord(2), NqNUA_Points, line.data(), NqTAG_END);
            // By now m_Name may be the DEF name found by ParseDefName, which then replaces the
            // name given at creation.
            NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
            if (curve) {
                NqSendMsgA3(curve, NqPRIMM_CLEARFLAG, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE));
                NqSendMsgA3(m_Object, NqLEVM_ADDTAIL, NULL, NULL, curve);
            }
        }
        // Cleared outside the test, so that a point dropped above does not begin the next line.
        line.clear();
    }
}

// There is no index to check here. A Coordinate without points is accepted; the bounds then stay
// empty and Create passes a count of 0 with a null array.
void CObjectImportPointSet::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    Node *coordinate = static_cast<PointSetNode *>(m_Node)->getCoordNode();
    if (!coordinate || !coordinate->isNode("Coordinate")) return;
    m_Name = "PointSet";
    m_Points = points_of(coordinate);
    for (const NqVECTOR &p : m_Points) UpdateMinMax(p);
    m_Prepared = true;
}

void CObjectImportPointSet::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord((NqINT)m_Points.size()),
                                       NqPA1DA_Points, m_Points.empty() ? nullptr : m_Points.data(), NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}
