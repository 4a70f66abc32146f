// Faces of the host's point-ring shapes (polygons, extruded polygons, polygonal subdivision
// surfaces) rendered as triangles into a ray engine, so that rays hit what such a shape shows.
#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqcube.h"
#include "nqraytrstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

// Turns rings of point indices into one triangle surface and sends it to the render engine named
// in the tags, between a begin and an end message. Both entries share one path, the plain one
// passing no surface parameters. Corners are copied, transformed when the object answers with a
// matrix, and gathered over all rings before anything is sent, so many rings still make one body.
int NqHostRenderRings(NqOBJ *obj, const NqTAG *render_tags, const std::vector<NqVECTOR> &points,
                      const std::vector<std::vector<int>> &rings)
{
    return NqHostRenderRingsUV(obj, render_tags, points, rings, nullptr);
}

int NqHostRenderRingsUV(NqOBJ *obj, const NqTAG *render_tags, const std::vector<NqVECTOR> &points,
                        const std::vector<std::vector<int>> &rings, const std::vector<std::vector<NqVECTOR>> *uvs)
{
    NqOBJ *engine = (NqOBJ *)NqTagVal((NqTAG *)render_tags, NqPRIMA_RenderEngine, NULL);
    // Having nothing to render counts as success, so that 0 is left for an engine that refuses.
    if (!engine || !NqObjectIsOfKind(engine, NqCLID_FRENGINE) || NqHostHiddenFromRays(obj, render_tags)) return 1;
    NqMATRIX m;
    const bool placed = NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m) != NULL;
    std::vector<NqVECTOR> corners, corner_uvs;
    // A list of another length than rings is ignored as a whole; a single ring whose uvs differ in
    // number from its points is dropped.
    const bool with_uvs = uvs && uvs->size() == rings.size();
    for (size_t r = 0; r < rings.size(); r++) {
        const std::vector<int> &ring = rings[r];
        const int n = (int)ring.size();
        bool inside = n >= 3 && (!with_uvs || (*uvs)[r].size() == ring.size());
        for (int i : ring) inside = inside && i >= 0 && i < (int)points.size();
        if (!inside) continue;          // a ring with too few or unknown points shows nothing
        // Five points give k = 1 to 3 and the triangles (0,1,2), (0,2,3), (0,3,4): nine corners,
        // sent with a count of 3.
        for (int k = 1; k + 1 < n; k++) // a fan from the ring's first point
            for (int c : {0, k, k + 1}) {
                NqVECTOR p = points[ring[c]];
                if (placed) NqMxFTransform(&p, m);
                corners.push_back(p);
                if (with_uvs) corner_uvs.push_back((*uvs)[r][c]);
            }
    }
    if (corners.empty()) return 1;
    const bool begun =
        with_uvs ? NqSendMsg2(engine, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, corners.data(),
                              NqSTRIA_Count, NqIntToWord((intptr_t)corners.size() / 3), NqSTRIA_UVs, corner_uvs.data(),
                              NqTAG_END) != NULL
                 : NqSendMsg2(engine, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, corners.data(),
                              NqSTRIA_Count, NqIntToWord((intptr_t)corners.size() / 3), NqTAG_END) != NULL;
    // A refused begin is not followed by an end message.
    if (!begun) return 0;
    return NqSendMsgA2(engine, NqFRM_ENDSURFACE, NULL, NULL) != NULL;
}
