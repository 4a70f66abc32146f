// Loads triangle-set, NURBS-mesh and skeleton records from arbitrary input with the host's scene
// classes registered: the input itself, or a valid record of each (saved at start, with points,
// faces, selections, point-wise values and bindings) damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqtriset.h"

namespace {

void *W(intptr_t v) { return NqIntToWord(v); }

// The triangle set and the mesh name the same four properties with different tags, so the caller
// passes the method and its tags, and the list is built here at run time.
void addWeight(NqOBJ *o, int method, NqINT id, NqINT channel, NqINT type, NqINT name)
{
    NqTAG tags[] = {{id, W(NqPRIMA_PointwiseWeight)},
                    {channel, W(432)},
                    {type, W(NqTID_FLOAT)},
                    {name, (void *)"Weight"},
                    {NqTAG_END, nullptr}};
    NqSendMsgA3(o, method, NULL, NULL, tags);
}

NqOBJ *triset()
{
    const NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The two triangles split the unit square along its diagonal 0-2; both run counter-clockwise
    // seen from +Z, which agrees with their (0, 0, 1) vectors.
    NqTRISETFACE faces[2] = {{{0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
                             {{0, 2, 3}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}};
    // Six flags are three edges for each of two faces, so this array has to grow with the face
    // count.
    const unsigned char edges[6] = {1, 0, 0, 0, 1, 0};
    NqOBJ *o =
        (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, W(4), NqTRISA_Points, points, NqTRISA_FaceCount,
                                W(2), NqTRISA_Faces, faces, NqTRISA_SelectedEdges, edges, NqTAG_END);
    addWeight(o, NqTRISM_ADDPOINTWISEATTRIBUTE, NqTRISA_PointwiseID, NqTRISA_PointwiseChannel, NqTRISA_PointwiseType,
              NqTRISA_PointwiseName);
    return o;
}

NqOBJ *mesh()
{
    // Three points in U are the fewest that an order of 3 allows.
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, W(3), NqNUMA_CountV, W(2), NqNUMA_OrderU, W(3),
                                       NqTAG_END);
    addWeight(o, NqNUMM_ADDPOINTWISEATTRIBUTE, NqNUMA_PointwiseID, NqNUMA_PointwiseChannel, NqNUMA_PointwiseType,
              NqNUMA_PointwiseName);
    // The wrap names the attribute by the identifier that addWeight gave it, so it comes after
    // that call.
    NqSendMsgA3(o, NqNUMM_SETWRAPU, W(NqPRIMA_PointwiseWeight), W(1), NULL);
    return o;
}

// A skeleton binding the points of a polygon it holds.
NqOBJ *skeleton()
{
    // The tip's 0 is the index of the root joint; the root has -1 because nothing is above it.
    const NqJOINT joints[2] = {{"root", {0, 0, 0}, -1, 0}, {"tip", {1, 0, 0}, 0, 0}};
    const NqVECTOR points[3] = {{0, 0.1, 0}, {1, 0.1, 0}, {0.5, 0.5, 0}};
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_JointCount, W(2), NqSKA_Joints, joints, NqTAG_END);
    NqOBJ *held = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, points, NqTAG_END);
    // The polygon goes into the skeleton before it is bound, and the caller reaches it only
    // through the skeleton returned.
    NqSendMsgA3(o, NqLEVM_ADDTAIL, NULL, NULL, held);
    NqSendMsgA3(o, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, held);
    return o;
}

struct Records {
    std::vector<uint8_t> triset, mesh, skeleton;
};

const Records &records()
{
    // Built on the first input and kept for the run. Registration comes first because the three
    // builders create objects of those classes.
    static const Records r = [] {
        if (!NqRegisterObjClasses(nqfuzz::kernel())) abort();
        // Values match the fields by position, and all have one type, so a changed order would
        // still compile.
        return Records{nqfuzz::savedRecordOf(triset()), nqfuzz::savedRecordOf(mesh()),
                       nqfuzz::savedRecordOf(skeleton())};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, {&saved.triset, &saved.mesh, &saved.skeleton});
}
