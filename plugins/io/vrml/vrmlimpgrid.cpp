// VRML97's ElevationGrid and Extrusion as polygonal subdivision surfaces: the points, a face
// index list and texture coordinates computed when the node is read, the faces added in Create
// by selecting each face's points.
#include <math.h>

#include <algorithm>

#include "core/nqmatrix.h"
#include "core/nqquat.h"
#include "nqdtype/nqchannel.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "nqshade/nqmapsource.h"
#include "oops/nqvaltype.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlimpgeom.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

namespace {

// Turns an elevation grid or an extrusion node into a polygonal surface in two stages. Prepare
// checks the node's counts, then fills the shared arrays of points, texture coordinates, optional
// colours and face indices, with -1 closing each face. Create reads those arrays and not the
// node's fields, so Prepare has to run first. It makes the object from the points, attaches the
// colours and coordinates, then adds each face by selecting its points. Smoothing comes after the
// faces, and the destructor gives back the reference Create took.
const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }

// The id of the "Color" channel the importers add.
constexpr NqINT kColorChannelId = 2169600;

NqVECTOR vec3(const MFVec3f *f, int k)
{
    float v[3] = {0, 0, 0};
    f->get1Value(k, v);
    return {v[0], v[1], v[2]};
}
NqVECTOR norm(NqVECTOR v)
{
    VNorm(&v);
    return v;
}
// The test is exact, with no tolerance: a nearly straight stretch of spine still uses its own tiny
// cross product.
bool is_null(const NqVECTOR &v) { return v.r == 0 && v.s == 0 && v.t == 0; }
NqVECTOR neg(const NqVECTOR &v) { return {-v.r, -v.s, -v.t}; }

} // namespace

// Value i belongs to point i, so the colours must be in the order of the surface's points. Nothing
// is written if the surface refuses the channel.
void vrmlgeom::set_colors(NqOBJ *surface, const std::vector<NqVECTOR> &colors)
{
    if (!surface || colors.empty()) return;
    NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(kColorChannelId)},
                    {NqSUBDIVA_PointwiseChannel, NqIntToWord(NqCLID_COLORCHANNEL)},
                    {NqSUBDIVA_PointwiseType, NqIntToWord(NqTID_VECTOR)},
                    {NqSUBDIVA_PointwiseName, (void *)"Color"},
                    {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(surface, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags)) return;
    for (size_t i = 0; i < colors.size(); i++) {
        // The components are widened to doubles because the message receives only an untyped
        // pointer to three of them.
        const double rgb[3] = {colors[i].r, colors[i].s, colors[i].t};
        NqSendMsgA3(surface, NqSUBDIVM_SETPOINTWISEVALUE, NqIntToWord((NqINT)i), NqIntToWord(kColorChannelId),
                    (void *)rgb);
    }
}

void vrmlgeom::smooth_all(NqOBJ *surface, size_t points)
{
    if (!surface || points == 0) return;
    // One byte for each point, all set, so the count passed in must be the surface's own point
    // count.
    const std::vector<unsigned char> all(points, 1);
    NqSetAttrs(surface, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_POINT), NqSUBDIVA_SelectedVertices,
               all.data(), NqTAG_END);
    NqSendMsgA3(surface, NqSUBDIVM_SMOOTHENVERTEXNORMALS, NULL, NULL, NULL);
    NqSendMsgA3(surface, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
}

bool CObjectImportElevationGrid::IsKindOf(Node *node) { return node && node->isNode("ElevationGrid"); }
bool CObjectImportExtrusion::IsKindOf(Node *node) { return node && node->isNode("Extrusion"); }

CObjectImportGrid::~CObjectImportGrid()
{
    if (m_Object) NqSendMsgA3(m_Object, NqRM_UNREF, NULL, NULL, NULL);
}

void CObjectImportElevationGrid::Prepare(SceneGraph &)
{
    // The indices are appended, so a second run would add every face again; the flag stops that.
    if (m_Prepared || !IsKindOf(m_Node)) return;
    ElevationGridNode *grid = static_cast<ElevationGridNode *>(m_Node);
    const long long nx = grid->getXDimension(), nz = grid->getZDimension();
    const int heights = grid->getNHeight();
    // The counts multiply in 64 bits: a product that only wraps to the number of heights in 32
    // bits must not pass.
    if (nx < 2 || nz < 2 || nx * nz != (long long)heights) return;
    const long long cells = (nx - 1) * (nz - 1);
    Node *tex = m_Node->getChildNode("TextureCoordinate");
    const TextureCoordinateNode *texture = tex ? static_cast<TextureCoordinateNode *>(tex) : nullptr;
    // Coordinates are read with the point's own index, so there must be exactly one for each
    // height.
    if (texture && texture->getNPoint() != heights) return;
    Node *col = m_Node->getChildNode("Color");
    const ColorNode *color = col ? static_cast<ColorNode *>(col) : nullptr;
    const bool per_vertex = grid->getColorPerVertex();
    // A grid of 3 by 2 points needs 6 colours per vertex, or 2 per cell.
    if (color && color->getNColor() != (per_vertex ? (long long)heights : cells)) return;
    m_Name = "ElevationGrid";

    // Both counts are at least 2 and their product equals an int, so neither loses anything when
    // narrowed.
    const int x_count = (int)nx, z_count = (int)nz;
    const float dx = grid->getXSpacing(), dz = grid->getZSpacing();
    m_Points.resize((size_t)heights);
    float zpos = 0;
    // Points run along x first, then z, the same order as the heights, so k indexes both.
    for (int z = 0; z < z_count; z++) {
        float xpos = 0;
        for (int x = 0; x < x_count; x++) {
            const int k = z * x_count + x;
            m_Points[(size_t)k] = {xpos, grid->getHeight(k), zpos};
            UpdateMinMax(m_Points[(size_t)k]);
            xpos += dx;
        }
        zpos += dz;
    }
    m_Indices.reserve((size_t)cells * 5);
    // A cell goes round its four corners and ends with -1. With 3 by 2 points the cells are 0, 1,
    // 4, 3 and 1, 2, 5, 4.
    for (int z = 0; z + 1 < z_count; z++)
        for (int x = 0; x + 1 < x_count; x++) {
            const int i = z * x_count + x;
            for (int k : {i, i + 1, i + 1 + x_count, i + x_count, -1}) m_Indices.push_back(k);
        }
    m_UVs.resize((size_t)heights);
    for (int z = 0; z < z_count; z++)
        for (int x = 0; x < x_count; x++) {
            const int k = z * x_count + x;
            if (texture) {
                float st[2] = {0, 0};
                texture->getPoint(k, st);
                // The second coordinate is turned over, so 0 becomes 1, as in the default
                // coordinates below.
                m_UVs[(size_t)k] = {st[0], 1.0 - st[1], 0};
            } else {
                // Both divisors are at least 1, since grids with fewer than two points on a side
                // were refused.
                m_UVs[(size_t)k] = {(double)x / (x_count - 1), 1.0 - (double)z / (z_count - 1), 0};
            }
        }
    if (color) {
        m_Colors.assign((size_t)heights, NqVECTOR{0, 0, 0});
        float rgb[3];
        if (per_vertex) {
            for (int k = 0; k < heights; k++) {
                color->getColor(k, rgb);
                m_Colors[(size_t)k] = {rgb[0], rgb[1], rgb[2]};
            }
        } else {
            // Cell colours end up on points, and a shared point keeps the colour of the last face
            // that names it. With 3 by 2 points, points 1 and 4 take the second cell's colour.
            int face = 0;
            for (int32_t k : m_Indices) {
                if (k < 0) {
                    face++;
                    continue;
                }
                color->getColor(face, rgb);
                m_Colors[(size_t)k] = {rgb[0], rgb[1], rgb[2]};
            }
        }
    }
    m_Prepared = true;
}

void CObjectImportExtrusion::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    ExtrusionNode *ex = static_cast<ExtrusionNode *>(m_Node);
    const int n = ex->getNSpine(), m = ex->getNCrossSection(), scales = ex->getNScale(), turns = ex->getNOrientation();
    // Scales and orientations may each be absent, a single one for the whole spine, or one for
    // each spine point.
    if (m < 2 || n < 2 || (scales > 1 && scales != n) || (turns > 1 && turns != n)) return;
    if ((long long)n * m > kMostSweptPoints) return;
    m_Name = "Extrusion";
    const MFVec3f *spine = ex->getSpineField();
    std::vector<NqVECTOR> S((size_t)n), Y((size_t)n), Z((size_t)n, NqVECTOR{0, 0, 0});
    for (int i = 0; i < n; i++) S[(size_t)i] = vec3(spine, i);
    float first[3], last[3];
    spine->get1Value(0, first);
    spine->get1Value(n - 1, last);
    const bool closed = first[0] == last[0] && first[1] == last[1] && first[2] == last[2];

    if (closed) {
        // The last point repeats the first, so the neighbour before point 0 is n - 2, not n - 1.
        Y[0] = sub(S[1], S[(size_t)n - 2]);
        Z[0] = cross(sub(S[1], S[0]), sub(S[(size_t)n - 2], S[0]));
    } else {
        Y[0] = sub(S[1], S[0]);
    }
    for (int i = 1; i + 1 < n; i++) {
        const size_t k = (size_t)i;
        Y[k] = sub(S[k + 1], S[k - 1]);
        Z[k] = cross(sub(S[k + 1], S[k]), sub(S[k - 1], S[k]));
        // A straight stretch gives a null cross product and no direction, so the previous Z
        // carries on; the first inner point has none to inherit and takes the z axis.
        if (is_null(Z[k])) Z[k] = i == 1 ? NqVECTOR{0, 0, 1} : Z[k - 1];
        // An open spine's first point has no neighbour before it, so it borrows Z[1]. This must
        // precede the sign test, which reads Z[0].
        if (!closed && i == 1) Z[0] = Z[1];
        // Where the spine bends the other way the cross product reverses; flipping it keeps the
        // section from turning half round between neighbouring rings.
        if (dot(Z[k], Z[k - 1]) < 0) Z[k] = neg(Z[k]);
    }
    const size_t end = (size_t)n - 1;
    if (closed) {
        Y[end] = Y[0];
        Z[end] = Z[0];
    } else {
        Y[end] = sub(S[end], S[end - 1]);
        // With two points the loop above never ran, so Z has to come from the spine's direction
        // alone.
        if (n == 2) {
            Z[0] = horizontal_perpendicular(Y[0]);
            Z[1] = Z[0];
        } else {
            Z[end] = Z[end - 1];
        }
    }

    m_Points.reserve((size_t)n * (size_t)m);
    const NqVECTOR origin = {0, 0, 0};
    for (int i = 0; i < n; i++) {
        const size_t k = (size_t)i;
        const NqVECTOR y = norm(Y[k]), z = norm(Z[k]), x = cross(y, z);
        NqMATRIX M;
        NqMxIdentity(M);
        // M shapes the section in its own plane before it is placed: the scale's two values act on
        // x and z, and the turn is about the origin.
        if (scales > 0) {
            float s[2] = {1, 1};
            ex->getScale(scales == 1 ? 0 : i, s);
            NqMxConcatScale(M, s[0], 1, s[1]);
        }
        if (turns > 0) {
            float o[4] = {0, 0, 1, 0};
            ex->getOrientation(turns == 1 ? 0 : i, o);
            const NqVECTOR axis = {o[0], o[1], o[2]};
            NqMxConcatRotate(M, &origin, &axis, o[3]);
        }
        // The frame's axes are converted to three angles and then to one axis and angle, the form
        // the rotation about S[k] takes.
        NqFLOAT h = 0, p = 0, b = 0;
        NqHPBFromXYZ(&x, &y, &z, &h, &p, &b);
        const NqVECTOR hpb = {h, p, b};
        NqVECTOR axis = {0, 0, 1};
        const NqFLOAT angle = NqHPBToAxAngle(&axis, &hpb);
        NqMATRIX R;
        NqMxIdentity(R);
        NqMxRotate(R, &S[k], &axis, angle);
        for (int j = 0; j < m; j++) {
            float c[2] = {0, 0};
            ex->getCrossSection(j, c);
            NqVECTOR q = {c[0], 0, c[1]};
            NqMxFTransform(&q, M);
            // R turns about S[k], so the section point must be moved there before R is applied.
            NqVECTOR point = {S[k].r + q.r, S[k].s, S[k].t + q.t};
            NqMxFTransform(&point, R);
            m_Points.push_back(point);
        }
    }
    const bool begin_cap = ex->getBeginCap(), end_cap = ex->getEndCap();
    // Each quad takes 5 entries and each cap m + 1. With n = 3, m = 5 and both caps that is 40 + 6
    // + 6 = 52.
    m_Indices.reserve((size_t)(n - 1) * (size_t)(m - 1) * 5 + (begin_cap ? m + 1 : 0) + (end_cap ? m + 1 : 0));
    // Ring i starts at index i * m, so with m = 5 the first quad is 0, 1, 6, 5.
    for (int i = 0; i + 1 < n; i++)
        for (int j = 0; j + 1 < m; j++)
            for (int k : {i * m + j, i * m + j + 1, (i + 1) * m + j + 1, (i + 1) * m + j, -1}) m_Indices.push_back(k);
    if (begin_cap) {
        for (int j = 0; j < m; j++) m_Indices.push_back(j);
        m_Indices.push_back(-1);
    }
    // The end cap is the last ring: points 10 to 14 when n = 3 and m = 5.
    if (end_cap) {
        for (int j = 0; j < m; j++) m_Indices.push_back((n - 1) * m + j);
        m_Indices.push_back(-1);
    }
    m_UVs.reserve(m_Points.size());
    // The first coordinate runs across the section and the second down from 1 along the spine.
    // With m = 5, j = 1 gives 0.25.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++) m_UVs.push_back({(double)j / (m - 1), 1.0 - (double)i / (n - 1), 0});
    m_Prepared = true;
}

void CObjectImportGrid::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)m_Points.size()),
                                       NqSUBDIVA_Points, m_Points.empty() ? nullptr : m_Points.data(), NqSUBDIVA_Type,
                                       NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
    if (!m_Object) return;
    // This reference is the one the destructor releases.
    NqSendMsgA3(m_Object, NqRM_REF, NULL, NULL, NULL);
    set_colors(m_Object, m_Colors);
    if (!m_UVs.empty()) NqSetAttrs(m_Object, NqSUBDIVA_UVCoords, m_UVs.data(), NqTAG_END);
    NqSetAttrs(m_Object, NqSUBDIVA_SelectResolution, NqIntToWord(0), NqTAG_END);
    // The range counts the -1 entries too, matching the one step taken for each entry below.
    if (c_ProgressBar) c_ProgressBar->SetSubRange((int)m_Indices.size());
    // The handles this face selected (a point named twice in a face is selected once).
    std::vector<int32_t> selected;
    for (int32_t k : m_Indices) {
        // Only -1 completes a face, so the last face needs one as well. Fewer than three distinct
        // points add nothing, but the selection is still cleared so that they don't leak into the
        // next face.
        if (k == -1) {
            if (selected.size() > 2) NqSendMsgA3(m_Object, NqSUBDIVM_ADDFACE, NULL, NULL, NULL);
            NqSendMsgA3(m_Object, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
            selected.clear();
        } else if (std::find(selected.begin(), selected.end(), k) == selected.end() &&
                   NqSendMsgA3(m_Object, NqPRIMM_SELECTHANDLE, NqIntToWord(k), NULL, NULL)) {
            // Reached only when the surface accepted the selection, so a refused point does not
            // count towards the three.
            selected.push_back(k);
        }
        if (c_ProgressBar) c_ProgressBar->SubAdvance();
    }
    // Vertex normals depend on the surrounding faces, so this has to follow the loop.
    if (config() && config()->ImportSmooth) smooth_all(m_Object, m_Points.size());
    if (config() && config()->ImportMaterial && GetMaterialName()[0])
        m_Mapping = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_SourceBaseClid, NqCLID_MATERIALBASE,
                                            NqMAPA_Name, GetMaterialName(), NqTAG_END);
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}
