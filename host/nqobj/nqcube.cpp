// The host's cube (152, "nqcube"): a parallelepiped spanned by P0 and its three neighbour
// corners, rendered as real triangles so that ray engines can hit it and measure it. Its
// width, height and depth are the lengths of its three edges.
#include "nqobj/nqcube.h"

#include "core/nqmatrix.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqraytrstandin.h"

using namespace nqobj;

namespace {

const NqTAGNAME cube_attrs[] = {
    attr_descr("P0", NqCUBEA_P0, NqTID_VECTOR),
    attr_descr("P1", NqCUBEA_P1, NqTID_VECTOR),
    attr_descr("P2", NqCUBEA_P2, NqTID_VECTOR),
    attr_descr("P3", NqCUBEA_P3, NqTID_VECTOR),
    attr_descr("Width", NqCUBEA_Width, NqTID_FLOAT),
    attr_descr("Height", NqCUBEA_Height, NqTID_FLOAT),
    attr_descr("Depth", NqCUBEA_Depth, NqTID_FLOAT),
    attr_descr("Infinite", NqCUBEA_Infinite, NqTID_BOOLEAN),
    attr_descr("Uncovered1", NqCUBEA_Uncovered1, NqTID_BOOLEAN),
    attr_descr("Uncovered2", NqCUBEA_Uncovered2, NqTID_BOOLEAN),
    attr_descr("Rounding", NqCUBEA_Rounding, NqTID_FLOAT),
    attr_descr("Hollow", NqPRIMA_Hollow, NqTID_BOOLEAN),
    NqTAGNAME{},
};

const DerivedRules cube_sizes = {{},
                                 {{NqCUBEA_Width, NqCUBEA_P0, NqCUBEA_P1, 0},
                                  {NqCUBEA_Height, NqCUBEA_P0, NqCUBEA_P2, 1},
                                  {NqCUBEA_Depth, NqCUBEA_P0, NqCUBEA_P3, 2}}};

NqCLASSREG cube_reg;

const NqINT CORNER_TAGS[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};
const NqVECTOR DEFAULT_CORNERS[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The six faces as corner numbers (bit 0: along P1, bit 1: along P2, bit 2: along P3), each
// turning counter-clockwise seen from outside a right-handed cube.
const int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// The eight corners in absolute space.
void corners(NqOBJ *obj, NqVECTOR out[8])
{
    NqVECTOR p[4];
    for (int i = 0; i < 4; i++) {
        p[i] = DEFAULT_CORNERS[i];
        NqGetAttrs(obj, CORNER_TAGS[i], &p[i], NqTAG_END);
    }
    NqMATRIX m;
    const bool placed = NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m) != NULL;
    for (int c = 0; c < 8; c++) {
        NqVECTOR v = p[0];
        for (int axis = 0; axis < 3; axis++)
            if (c & (1 << axis)) {
                v.r += p[axis + 1].r - p[0].r;
                v.s += p[axis + 1].s - p[0].s;
                v.t += p[axis + 1].t - p[0].t;
            }
        if (placed)
            NqMxTransform(&out[c], m, &v);
        else
            out[c] = v;
    }
}

void *render(NqOBJ *obj, NqTAG *tags)
{
    NqOBJ *rt = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
    if (!rt || NqHostHiddenFromRays(obj, tags)) return (void *)1;
    NqVECTOR c[8], points[36];
    corners(obj, c);
    int n = 0;
    for (const int *face : FACES) {
        const int tri[6] = {face[0], face[1], face[2], face[0], face[2], face[3]};
        for (int k : tri) points[n++] = c[k];
    }
    if (!NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, points, NqSTRIA_Count,
                    NqIntToWord(12), NqTAG_END))
        return NULL;
    return NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL) ? (void *)1 : NULL;
}

void *cube_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, cube_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        // The sizes given are measured on the corners, the default ones among them.
        std::vector<NqTAG> sizes;
        std::vector<NqTAG> kept = kept_tags(cube_sizes, (NqTAG *)p3, &sizes);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, kept.data());
        if (!o) return NULL;
        for (int i = 0; i < 4; i++)
            if (!NqTagFind(CORNER_TAGS[i], (NqTAG *)p3)) {
                NqTAG corner[] = {{CORNER_TAGS[i], (void *)&DEFAULT_CORNERS[i]}, {NqTAG_END, NULL}};
                NqDoSuperA(cl, o, NqRM_SET, corner);
            }
        set_lengths(cl, o, cube_sizes, sizes);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return handle_derived(cl, obj, method, p1, p2, p3, cube_sizes, &answer) ? answer : NULL;
    case NqPRIMM_RENDER: return render(obj, (NqTAG *)p3);
    case NqPRIMM_COMPUTEVOLUME: return NqHostComputeVolume(obj, NqWordToInt(p1), (NqFLOAT *)p3) ? (void *)1 : NULL;
    case NqPRIMM_COMPUTEAREA: return NqHostComputeArea(obj, NqWordToInt(p1), (NqFLOAT *)p3) ? (void *)1 : NULL;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&cube_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCubeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_CUBE, cube_dispatch, 0, "nqcube", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &cube_reg);
}
