// The host's objects that keep their own arrays (polygon, polyhedron, subdivision surface,
// triangle set, NURBS mesh, skeleton) save them into a real scene file and load every attribute
// and array back; a record cut short loads nothing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqlists.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace savedstores {

// Tags and message arguments are one pointer-sized word, so integers go through this packing. A
// bare int in a variadic tag list would not be sure to have the width of a pointer.
void *W(intptr_t v) { return NqIntToWord(v); }

// Holds one scene and one filer working on it. Tests build objects, add them to the scene, turn
// them into text, send them through the file at `path` and compare the text of what was loaded.
// The fixture deletes the scene and the filer; an object a test makes or copies outside the scene
// is the test's own to delete.
class SavedStores : public AppFixture {
  protected:
    NqOBJ *scene = nullptr, *filer = nullptr;
    std::string path;

    void SetUp() override
    {
        AppFixture::SetUp();
        // Classes have to be registered before the first NqObjectCreate that names them by class
        // ID.
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        // The scene comes first because the filer takes it as a creation attribute.
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        ASSERT_TRUE(scene && filer);
        // The folder is made here so that saving has somewhere to put the file.
        std::filesystem::create_directories(home.path() + "/scenes");
        path = home.path() + "/scenes/stores.nqd";
    }
    void TearDown() override
    {
        // Deleted in the reverse order of creation, since the filer was given the scene. The null
        // checks matter when a failed assertion ended SetUp early.
        if (filer) NqObjectDelete(filer);
        if (scene) NqObjectDelete(scene);
        AppFixture::TearDown();
    }
    // Hands the object back, so that a creation can be wrapped in the call. Nothing is checked
    // here: callers test the pointer afterwards where it matters.
    NqOBJ *add(NqOBJ *o)
    {
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    // Ordinals count from 0 in the order of adding. After a load that replaces the scene, objects
    // have to be fetched again this way, because pointers taken before the load name the old ones.
    NqOBJ *child(int i) { return (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(i)); }
    // Saved and loaded back in place of what the scene held.
    void round_trip()
    {
        // A failed assertion leaves just this helper, not the test that called it, so callers
        // still check the number of children before they use them.
        ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
        ASSERT_TRUE(NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, W(1), NqTAG_END));
        // A load can return success and still have reported something, so the error list is
        // checked as well.
        EXPECT_TRUE(errors().empty());
    }
};

// Text makes a mismatch readable and needs no pointers to stay alive. std::to_string writes six
// decimals, so smaller differences do not show. If the count is not answered it stays -1, the loop
// does not run and the text is "-1:".
std::string ring_of(NqOBJ *o)
{
    NqINT count = -1;
    NqVECTOR *points = nullptr;
    NqGetAttrs(o, NqPOLYGONA_Count, &count, NqPOLYGONA_Points, &points, NqTAG_END);
    std::string s = std::to_string(count) + ":";
    for (NqINT i = 0; points && i < count; i++)
        s += " " + std::to_string(points[i].r) + "," + std::to_string(points[i].s) + "," + std::to_string(points[i].t);
    return s;
}

// Everything of a surface a file keeps, as text.
std::string surface_of(NqOBJ *o)
{
    // The counts start at 0 so that unanswered queries skip the loops; the other numbers start at
    // -1 so that a missing answer stands out in the text.
    NqINT np = 0, nf = 0, type = -1, phong = -1, rendering = -1, resolution = -1;
    NqVECTOR *points = nullptr, *uvs = nullptr;
    NqSUBDIVFACE *faces = nullptr;
    NqUBYTE *hidden = nullptr;
    NqGetAttrs(o, NqSUBDIVA_PointCount, &np, NqSUBDIVA_FaceCount, &nf, NqSUBDIVA_Points, &points,
               NqSUBDIVA_PointwiseUVCoords, &uvs, NqSUBDIVA_Faces, &faces, NqSUBDIVA_Type, &type, NqSUBDIVA_PhongShade,
               &phong, NqSUBDIVA_MaterialRendering, &rendering, NqSUBDIVA_SelectResolution, &resolution,
               NqSUBDIVA_HiddenFaces, &hidden, NqTAG_END);
    std::string s = std::to_string(np) + "/" + std::to_string(nf) + " t" + std::to_string(type) + " p" +
                    std::to_string(phong) + " m" + std::to_string(rendering) + " r" + std::to_string(resolution);
    for (NqINT i = 0; points && i < np; i++)
        s += " " + std::to_string(points[i].r) + "," + std::to_string(uvs ? uvs[i].s : -1);
    // A face with id 7, corners 0 1 2 3 and sharpness 0 2 0 3 gives "[7 0s0 1s2 2s0 3s3", with an
    // h after the id if it is hidden. Sharpness is cut to a whole number, so use whole values in
    // tests.
    for (NqINT f = 0; faces && f < nf; f++) {
        s += " [" + std::to_string(faces[f].face_id) + (hidden && hidden[f] ? "h" : "");
        for (NqINT c = 0; c < faces[f].vcount; c++)
            s += " " + std::to_string(faces[f].vertexindices[c]) +
                 (faces[f].sharpness ? "s" + std::to_string((int)faces[f].sharpness[c]) : "");
        // The list ends at a node whose `next` is null; that node is an end marker and is not read
        // as a material. A null list writes no materials.
        NqLIST *l = (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, W(f));
        for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next)
            s += std::string(" ") + n->name + "@" + std::to_string(((NqFACEMATERIAL *)n)->uv[1].r);
        s += "]";
    }
    // Four doubles leave room for a value of several channels, though one is written. Point 2 is
    // asked for because that is where the test stores its weight; 0 remains if nothing is
    // answered.
    double w[4] = {0, 0, 0, 0};
    NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, W(2), W((NqINT)NqPRIMA_PointwiseWeight), w);
    return s + " w" + std::to_string(w[0]);
}

TEST_F(SavedStores, EveryStoreComesBackFromASceneFile)
{
    // The components differ (2, 3 and 0.5), so a swapped or dropped coordinate changes the text.
    const NqVECTOR square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0.5}};
    NqOBJ *polygon =
        add((NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(4), NqPOLYGONA_Points, square, NqTAG_END));
    // The extrusion is not part of ring_of, so the test reads it back separately after the load.
    const NqVECTOR lift = {0, 0, 4};
    NqOBJ *polyhedron = add((NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Count, W(4), NqPOLYGONA_Points,
                                                    square, NqPOLYHEDRONA_Extrusion, &lift, NqTAG_END));

    const NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                   uvs[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    NqINT ring[4] = {0, 1, 2, 3};
    NqFLOAT sharp[4] = {0, 2, 0, 3};
    // The face holds pointers to `ring` and `sharp`, so both arrays must outlive the creation call
    // that reads them.
    NqSUBDIVFACE face = {4, ring, sharp, nullptr, nullptr, 7};
    NqOBJ *sds = add((NqOBJ *)NqObjectCreate(
        NqCLID_SUBDIVISION, NqSUBDIVA_Type, W(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_PhongShade, W(1),
        NqSUBDIVA_MaterialRendering, W(NqSDSMATREN_FULL), NqSUBDIVA_PointCount, W(4), NqSUBDIVA_Points, points,
        NqSUBDIVA_PointwiseUVCoords, uvs, NqSUBDIVA_FaceCount, W(1), NqSUBDIVA_Faces, &face, NqTAG_END));
    ASSERT_TRUE(polygon && polyhedron && sds);
    // The selection array has one byte per face, and with a single face the address of one byte is
    // enough. This has to come before attaching the material and hiding, which both work on the
    // selected faces.
    NqUBYTE one = 1;
    NqSetAttrs(sds, NqSUBDIVA_SelectResolution, W(NqSUBDIVRES_FACE), NqSUBDIVA_SelectedFaces, &one, NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, W(0), (void *)"Brick", NULL));
    // A tag list describing the attribute: its ID, channel, type and name. It must be added to the
    // surface before a value can be set for it.
    NqTAG weight[] = {{NqSUBDIVA_PointwiseID, W((NqINT)NqPRIMA_PointwiseWeight)},
                      {NqSUBDIVA_PointwiseChannel, W(432)},
                      {NqSUBDIVA_PointwiseType, W(NqTID_FLOAT)},
                      {NqSUBDIVA_PointwiseName, (void *)"Weight"},
                      {NqTAG_END, nullptr}};
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, weight));
    // 0.125 is a power of two, so it passes from double to the float attribute and back without
    // rounding. The value goes in by address, as a double.
    double w = 0.125;
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_SETPOINTWISEVALUE, W(2), W((NqINT)NqPRIMA_PointwiseWeight), &w));
    NqSendMsgA3(sds, NqSUBDIVM_HIDESELECTEDFACES, NULL, NULL, NULL);

    // The texts are taken before the round trip, because the load replaces the objects these
    // pointers name.
    const std::string polygon_was = ring_of(polygon), polyhedron_was = ring_of(polyhedron), sds_was = surface_of(sds);
    // Guards against two equal failures: if the points count could not be read, both texts would
    // be "-1:" and would still match.
    ASSERT_EQ(polygon_was.substr(0, 2), "4:");
    round_trip();
    // Checked before child() is used, so that the ordinals 0, 1 and 2 below name real objects.
    ASSERT_EQ(NqHostLevelChildCount(scene), 3);
    EXPECT_EQ(ring_of(child(0)), polygon_was);
    EXPECT_EQ(ring_of(child(1)), polyhedron_was);
    NqVECTOR extrusion = {};
    NqGetAttrs(child(1), NqPOLYHEDRONA_Extrusion, &extrusion, NqTAG_END);
    EXPECT_EQ(extrusion.t, 4);
    ASSERT_TRUE(NqObjectIsOfKind(child(2), NqCLID_SUBDIVISION));
    EXPECT_EQ(surface_of(child(2)), sds_was);
}

// ---- triangle set, NURBS mesh and skeleton ----

const NqINT kWeight = (NqINT)NqPRIMA_PointwiseWeight;

// Each class has its own method and tag IDs for the same four facts, so the caller passes them in.
// A failed assertion returns from this helper alone.
void add_weight(NqOBJ *o, int add_method, NqINT id_tag, NqINT channel_tag, NqINT type_tag, NqINT name_tag)
{
    NqTAG weight[] = {{id_tag, W(kWeight)},
                      {channel_tag, W(432)},
                      {type_tag, W(NqTID_FLOAT)},
                      {name_tag, (void *)"Weight"},
                      {NqTAG_END, nullptr}};
    ASSERT_TRUE(NqSendMsgA3(o, add_method, NULL, NULL, weight));
}

std::string vec(const NqVECTOR &v)
{
    return std::to_string(v.r) + "," + std::to_string(v.s) + "," + std::to_string(v.t);
}

// The null test must come first: an unanswered count of -1 turns into a huge size_t, and the loop
// would then run on it. Any nonzero byte is written as 1, so two different nonzero marks compare
// as equal.
std::string bytes(const unsigned char *b, size_t n)
{
    if (!b) return "-";
    std::string s;
    for (size_t i = 0; i < n; i++) s += b[i] ? '1' : '0';
    return s;
}

// Everything of a triangle set a file keeps, as text.
std::string triset_of(NqOBJ *o)
{
    // Starting values of -1 show up in the text if an attribute is not answered.
    NqINT np = -1, nf = -1, resolution = -1;
    NqVECTOR *points = nullptr;
    NqTRISETFACE *faces = nullptr;
    unsigned char *sv = nullptr, *se = nullptr, *sf = nullptr;
    NqFLOAT phong = -1;
    // Edge selection has three bytes per triangle, against one per point and one per face, hence
    // the 3 * nf in the text below.
    NqGetAttrs(o, NqTRISA_PointCount, &np, NqTRISA_FaceCount, &nf, NqTRISA_Points, &points, NqTRISA_Faces, &faces,
               NqTRISA_SelectResolution, &resolution, NqTRISA_SelectedVertices, &sv, NqTRISA_SelectedEdges, &se,
               NqTRISA_SelectedFaces, &sf, NqTRISA_PhongCorrection, &phong, NqTAG_END);
    std::string s = std::to_string(np) + "/" + std::to_string(nf) + " r" + std::to_string(resolution) + " p" +
                    std::to_string(phong) + " v" + bytes(sv, (size_t)np) + " e" + bytes(se, 3 * (size_t)nf) + " f" +
                    bytes(sf, (size_t)nf);
    for (NqINT i = 0; points && i < np; i++) {
        // Refilled with -1 for each point, so a point whose weight cannot be read shows
        // "w-1.000000" and not the weight of the point before it.
        double w[4] = {-1, -1, -1, -1};
        NqSendMsgA3(o, NqTRISM_GETPOINTWISEVALUE, W(i), W(kWeight), w);
        s += " " + vec(points[i]) + "w" + std::to_string(w[0]);
    }
    for (NqINT f = 0; faces && f < nf; f++) {
        s += " [";
        // Normals belong to the corners of a face and not to the points, so a point shared by two
        // faces can have two different normals.
        for (int c = 0; c < 3; c++) s += std::to_string(faces[f].vertexind[c]) + ":" + vec(faces[f].normal[c]) + " ";
        s += "]";
    }
    return s;
}

// Everything of a NURBS mesh a file keeps, as text.
std::string mesh_of(NqOBJ *o)
{
    // The point grid has cu * cv entries, and a knot vector has count plus order entries: 3 points
    // of order 3 make 6 knots.
    NqINT cu = -1, cv = -1, ou = -1, ov = -1, clu = -1, clv = -1, resolution = -1;
    NqFLOAT *ku = nullptr, *kv = nullptr;
    NqVECTOR4 *points = nullptr;
    unsigned char *selected = nullptr;
    NqGetAttrs(o, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_OrderU, &ou, NqNUMA_OrderV, &ov, NqNUMA_ClosedU, &clu,
               NqNUMA_ClosedV, &clv, NqNUMA_KnotsU, &ku, NqNUMA_KnotsV, &kv, NqNUMA_Points, &points,
               NqNUMA_SelectResolution, &resolution, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    std::string s = std::to_string(cu) + "x" + std::to_string(cv) + " o" + std::to_string(ou) + "," +
                    std::to_string(ov) + " c" + std::to_string(clu) + std::to_string(clv) + " r" +
                    std::to_string(resolution) + " s" + bytes(selected, (size_t)(cu * cv)) + " ku";
    for (NqINT i = 0; ku && i < cu + ou; i++) s += " " + std::to_string(ku[i]);
    s += " kv";
    for (NqINT i = 0; kv && i < cv + ov; i++) s += " " + std::to_string(kv[i]);
    for (NqINT i = 0; points && i < cu * cv; i++) {
        double w[4] = {-1, -1, -1, -1};
        NqSendMsgA3(o, NqNUMM_GETPOINTWISEVALUE, W(i), W(kWeight), w);
        // Two weights meet here: points[i].w is the fourth coordinate of the control point, while
        // the number after the letter w is the pointwise attribute.
        s += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + "," + std::to_string(points[i].w) +
             "w" + std::to_string(w[0]);
    }
    // The wrap flags are kept for each attribute and direction, so they are asked for by the ID of
    // the weight, once for U and once for V.
    int wu = -1, wv = -1;
    NqSendMsgA3(o, NqNUMM_GETWRAPU, W(kWeight), NULL, &wu);
    NqSendMsgA3(o, NqNUMM_GETWRAPV, W(kWeight), NULL, &wv);
    return s + " wrap" + std::to_string(wu) + std::to_string(wv);
}

// A chain along the first axis: the third value is the index of the parent, -1 for the root, then
// 0 and 1. A parent stands before its child in the array.
std::vector<NqJOINT> arm()
{
    return {{"root", {0, 0, 0}, -1, 0}, {"elbow", {1, 0, 0}, 0, NqJOINTF_RIGID}, {"hand", {2, 0, 0}, 1, 0}};
}

// Three points close to the joints of arm() at 0, 1 and 2: x = 0.2 gives 0.2, 1.2 and 2.1. The
// result is in no scene yet, so the caller must add it somewhere or delete it.
NqOBJ *row_of_points(NqFLOAT x)
{
    const NqVECTOR points[] = {{x, 0.1, 0}, {x + 1, 0.1, 0}, {x + 1.9, -0.2, 0}};
    return (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, points, NqTAG_END);
}

// No length is passed, so the caller must supply a byte for each point, or for each joint if the
// object is a skeleton.
void select_bytes(NqOBJ *o, std::vector<unsigned char> b)
{
    NqSetAttrs(o, NqPRIMA_PointsSelection, b.data(), NqTAG_END);
}

// Everything of a skeleton a file keeps, as text; the bindings of every set, read through the
// skeleton's own queries, to each of `targets` (the selections of skeleton and targets are
// left changed).
std::string skeleton_of(NqOBJ *o, const std::vector<NqOBJ *> &targets)
{
    // Each target must have exactly three points, as row_of_points makes them: the selections set
    // and read below are three bytes long.
    NqINT n = -1, maps = -1, current = -1;
    const NqJOINT *joints = nullptr;
    NqGetAttrs(o, NqSKA_JointCount, &n, NqSKA_Joints, &joints, NqSKA_MapCount, &maps, NqSKA_CurrentMap, &current,
               NqTAG_END);
    const unsigned char *selected = nullptr;
    NqGetAttrs(o, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    // Copied now because the loops below overwrite the joint selection; a null selection gives an
    // empty copy.
    const std::vector<unsigned char> kept(selected, selected + (selected ? n : 0));
    // For the native matrix just its presence is written, as 1 or 0, not its contents.
    std::string s = std::to_string(n) + " s" + bytes(selected, (size_t)n) + " maps" + std::to_string(maps) + " cur" +
                    std::to_string(current) + " native" +
                    (NqSendMsgA3(o, NqTTM_FINDTAG, NULL, NULL, W(NqPRIMA_NativeMatrix)) ? "1" : "0");
    for (NqINT j = 0; joints && j < n; j++)
        s += std::string(" ") + joints[j].name + "@" + vec(joints[j].position) + "^" +
             std::to_string(joints[j].parent) + "f" + std::to_string(joints[j].flags);
    for (NqINT map = 0; map < maps; map++) {
        // The set is made current first, and then the queries below are sent.
        NqSetAttrs(o, NqSKA_CurrentMap, W(map), NqTAG_END);
        // Written as "is it positive" and not as the number, so the text does not depend on which
        // ID a loaded or copied skeleton was given.
        s += " {id" + std::to_string(NqWordToInt(NqSendMsgA(o, NqSKM_GETBINDINGID, NULL)) > 0);
        for (size_t t = 0; t < targets.size(); t++)
            for (NqINT j = 0; j < n; j++) {
                // One joint is selected at a time, so what the skeleton answers can be put down to
                // that joint.
                std::vector<unsigned char> only((size_t)n, 0);
                only[(size_t)j] = 1;
                select_bytes(o, only);
                // Cleared first, so that marks left by the joint before do not mix with those the
                // skeleton sets now.
                select_bytes(targets[t], {0, 0, 0});
                NqSendMsgA3(o, NqSKM_SELECTTARGETPOINTS, NULL, NULL, targets[t]);
                const unsigned char *b = nullptr;
                NqGetAttrs(targets[t], NqPRIMA_PointsSelection, &b, NqTAG_END);
                // The two queries below work from the selection, so the whole row is selected to
                // take in its three points.
                select_bytes(targets[t], {1, 1, 1});
                NqINT conflict = 0;
                // Reset to -1 for each joint and target, so a query that gives no answer cannot
                // repeat an earlier number.
                NqFLOAT fidelity = -1, weight = -1;
                NqSendMsgA3(o, NqSKM_GETFIDELITYFROMSELECTED, targets[t], &conflict, &fidelity);
                NqSendMsgA3(o, NqSKM_GETWEIGHTFROMSELECTED, targets[t], &conflict, &weight);
                s += " t" + std::to_string(t) + "j" + std::to_string(j) + ":" + bytes(b, 3) + "/" +
                     std::to_string(fidelity) + "/" + std::to_string(weight);
            }
        s += "}";
    }
    // The current set and the joint selection are put back, so a second call on the same skeleton
    // starts from the same state and gives the same header text.
    NqSetAttrs(o, NqSKA_CurrentMap, W(current), NqTAG_END);
    select_bytes(o, kept);
    return s;
}

class SavedMeshes : public SavedStores {
  protected:
    NqOBJ *triset = nullptr, *mesh = nullptr, *skel = nullptr, *before = nullptr, *after = nullptr, *own = nullptr;

    // A scene of: a row of points, a skeleton holding one of its own, a triangle set, a NURBS
    // mesh, another row. The skeleton binds the points of all three rows.
    void make_scene()
    {
        // A unit square cut into two triangles along the line from point 0 to point 2, with the
        // last point raised by 0.5.
        const NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}};
        NqTRISETFACE faces[2] = {{{0, 1, 2}, {{0, 0, 1}, {0, 0.6, 0.8}, {0, 0, 1}}},
                                 {{0, 2, 3}, {{0, 0, 1}, {0, 0, 1}, {0.6, 0, 0.8}}}};
        // Three edge bytes per triangle: index 1 is the second edge of the first triangle, index 5
        // = 3 * 1 + 2 the third edge of the second. The face selection marks just the second
        // triangle.
        const unsigned char edges[6] = {0, 1, 0, 0, 0, 1}, chosen[2] = {0, 1};
        // The order of the add() calls is fixed by texts() and the tests: row 0, skeleton 1,
        // triangle set 2, mesh 3, last row 4. An object added in between would shift these
        // ordinals.
        before = add(row_of_points(0));
        // arm() returns a temporary, whose data stays valid until the end of this full statement
        // and so through the creation.
        skel = add(
            (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_JointCount, W(3), NqSKA_Joints, arm().data(), NqTAG_END));
        own = row_of_points(0.2);
        // This row goes into the skeleton and not the scene, so the scene counts five children and
        // this one is child 0 of the skeleton.
        NqSendMsgA3(skel, NqLEVM_ADDTAIL, NULL, NULL, own);
        triset = add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, W(4), NqTRISA_Points, points,
                                             NqTRISA_FaceCount, W(2), NqTRISA_Faces, faces, NqTRISA_SelectResolution,
                                             W(NqTRISRES_EDGE), NqTRISA_SelectedEdges, edges, NqTRISA_SelectedFaces,
                                             chosen, NqTAG_END));
        ASSERT_TRUE(triset);
        // A tag value is one word, so the float is passed by its address.
        NqSetAttrs(triset, NqTRISA_PhongCorrection, &kPhong, NqTAG_END);
        add_weight(triset, NqTRISM_ADDPOINTWISEATTRIBUTE, NqTRISA_PointwiseID, NqTRISA_PointwiseChannel,
                   NqTRISA_PointwiseType, NqTRISA_PointwiseName);
        double w = 0.125;
        ASSERT_TRUE(NqSendMsgA3(triset, NqTRISM_SETPOINTWISEVALUE, W(3), W(kWeight), &w));

        // U runs fastest, so point (u, v) is at v * 3 + u: the raised point with weight 0.5 is u =
        // 1, v = 1, index 4, which is also the one selected below.
        const NqVECTOR4 grid[6] = {{0, 0, 0, 1}, {1, 0, 0, 2},   {2, 0, 0, 1},
                                   {0, 1, 0, 1}, {1, 1, 1, 0.5}, {2, 1, 0, 1}};
        // Count 3 plus order 3 gives the six knots; repeating each end three times clamps the
        // curve to its end points.
        const NqFLOAT knots_u[6] = {0, 0, 0, 2, 2, 2};
        mesh = add((NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, W(3), NqNUMA_CountV, W(2), NqNUMA_OrderU, W(3),
                                           NqNUMA_ClosedV, W(1), NqNUMA_KnotsU, knots_u, NqNUMA_Points, grid,
                                           NqNUMA_SelectResolution, W(NqNUMSR_POINT), NqTAG_END));
        ASSERT_TRUE(mesh);
        ASSERT_TRUE(NqSendMsgA3(mesh, NqPRIMM_SELECTHANDLE, W(4), NULL, NULL));
        add_weight(mesh, NqNUMM_ADDPOINTWISEATTRIBUTE, NqNUMA_PointwiseID, NqNUMA_PointwiseChannel,
                   NqNUMA_PointwiseType, NqNUMA_PointwiseName);
        // Set on the last point, index 5, so a weight array that came back too short would show.
        w = 0.75;
        ASSERT_TRUE(NqSendMsgA3(mesh, NqNUMM_SETPOINTWISEVALUE, W(5), W(kWeight), &w));
        ASSERT_TRUE(NqSendMsgA3(mesh, NqNUMM_SETWRAPU, W(kWeight), W(1), NULL));
        after = add(row_of_points(1));

        // The first set binds the whole of the row before and the skeleton's own row, the
        // second the row after, one point with a fidelity of its own; the pose is kept.
        ASSERT_TRUE(NqSendMsgA3(skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, before));
        ASSERT_TRUE(NqSendMsgA3(skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, own));
        // Must stand between the binds: what is bound after it belongs to the second set.
        ASSERT_TRUE(NqSendMsgA3(skel, NqSKM_NEWBIND, NULL, NULL, NULL));
        ASSERT_TRUE(NqSendMsgA3(skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, after));
        // The fidelity goes to the selected joints and points: elbow and hand, with the middle
        // point of the last row.
        select_bytes(skel, {0, 1, 1});
        select_bytes(after, {0, 1, 0});
        // 0.375 is exact in binary, so its text is stable and can be searched for.
        NqFLOAT fidelity = 0.375;
        ASSERT_TRUE(NqSendMsgA3(skel, NqSKM_SETFIDELITYTOSELECTED, after, NULL, &fidelity));
        ASSERT_TRUE(NqSendMsgA3(skel, NqPRIMM_BACKUPPOINTS, NULL, NULL, NULL));
    }
    // `first` is the ordinal at which a loaded scene starts: with 5, the skeleton is child 6, the
    // triangle set 7 and the mesh 8. Pass the two outer rows; the skeleton's own row is put
    // between them, giving before, own, after.
    std::vector<std::string> texts(int first, std::vector<NqOBJ *> rows)
    {
        rows.insert(rows.begin() + 1, child_of(child(first + 1), 0));
        return {triset_of(child(first + 2)), mesh_of(child(first + 3)), skeleton_of(child(first + 1), rows)};
    }
    NqOBJ *child_of(NqOBJ *level, int i)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(i));
    }
    // Its address is taken for the tag, so it needs storage; a static constexpr member has that
    // from C++17 on.
    static constexpr NqFLOAT kPhong = 0.3;
};

TEST_F(SavedMeshes, TriangleSetNurbsMeshAndSkeletonComeBackFromASceneFileLoadedAloneOrBesideOthers)
{
    make_scene();
    ASSERT_TRUE(errors().empty());
    const std::vector<std::string> was = texts(0, {before, after});
    // These three checks make sure the special values are in the text to begin with; otherwise two
    // equal texts that both lack them would pass.
    ASSERT_NE(was[0].find("w0.125"), std::string::npos) << was[0];
    ASSERT_NE(was[1].find("w0.75"), std::string::npos) << was[1];
    ASSERT_NE(was[2].find("0.375"), std::string::npos) << was[2];
    // Saved once, before the loop, so both loads read the same file.
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));

    // Loaded in place of the scene, and once more after what the scene holds: the skeleton of
    // each binds the rows loaded with it.
    for (int replace : {1, 0}) {
        SCOPED_TRACE(replace);
        ASSERT_TRUE(
            NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, W(replace), NqTAG_END));
        EXPECT_TRUE(errors().empty());
        // The first load leaves five children in place of the old ones, the second adds five more
        // behind them.
        ASSERT_EQ(NqHostLevelChildCount(scene), replace ? 5 : 10);
        const int first = replace ? 0 : 5;
        ASSERT_TRUE(NqObjectIsOfKind(child(first + 1), NqCLID_SKELETON));
        // The rows are taken from the same load as the skeleton, so a skeleton bound to the rows
        // of the other load would not match.
        EXPECT_EQ(texts(first, {child(first), child(first + 4)}), was);
    }
    // A copy keeps the same.
    NqOBJ *copies[2] = {(NqOBJ *)NqSendMsgA(child(2), NqRM_COPY, NULL), (NqOBJ *)NqSendMsgA(child(3), NqRM_COPY, NULL)};
    ASSERT_TRUE(copies[0] && copies[1]);
    EXPECT_EQ(triset_of(copies[0]), was[0]);
    EXPECT_EQ(mesh_of(copies[1]), was[1]);
    // The copies were not added to the scene, so they are deleted here.
    for (NqOBJ *c : copies) NqObjectDelete(c);
}

// A binding whose object is not in the skeleton's scene is not saved (it cannot be found again).
TEST_F(SavedMeshes, ABindingToAnObjectOutsideTheSceneIsLeftOut)
{
    make_scene();
    // Not added to the scene on purpose; the test owns it.
    NqOBJ *outside = row_of_points(3);
    ASSERT_TRUE(NqSendMsgA3(skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, outside));
    // Taken after the extra bind but asking about the three rows in the scene, so losing the
    // outside binding must leave this text the same.
    const std::string was = skeleton_of(skel, {before, own, after});
    round_trip();
    EXPECT_EQ(skeleton_of(child(1), {child(0), child_of(child(1), 0), child(4)}), was);
    // Deleted last, when the load has already replaced the skeleton that was bound to it.
    NqObjectDelete(outside);
}

// A copy of the skeleton binds the copy of the row it holds (and the rows beside it, as the
// skeleton does); a copy without what they hold has data of its own too.
TEST_F(SavedMeshes, ACopyBindsTheCopiesOfWhatTheSkeletonHolds)
{
    make_scene();
    const std::string was = skeleton_of(skel, {before, own, after});
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(skel, NqRM_COPY, NULL);
    ASSERT_TRUE(copy);
    NqOBJ *own_copy = child_of(copy, 0);
    // The row held by the copy must be a new object; if it were the same one, the comparison below
    // would prove nothing about the copied binding.
    ASSERT_TRUE(own_copy && own_copy != own);
    // The outer rows are not held by the skeleton, so the copy is checked against the same two
    // objects as the original.
    EXPECT_EQ(skeleton_of(copy, {before, own_copy, after}), was);
    NqObjectDelete(copy);
    for (NqOBJ *o : {skel, triset}) {
        NqOBJ *bare = (NqOBJ *)NqSendMsgA(o, NqPRIMM_COPYWITHOUTCHILDREN, NULL);
        ASSERT_TRUE(bare);
        EXPECT_EQ(NqHostLevelChildCount(bare), 0);
        NqObjectDelete(bare);
    }
    // Runs after the copies are deleted: had they shared arrays with the originals, deleting them
    // would have damaged what is read here.
    EXPECT_EQ(skeleton_of(skel, {before, own, after}), was);
    EXPECT_EQ(triset_of(triset).substr(0, 4), "4/2 ");
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
// which the size check in the test catches.
std::vector<char> file_bytes(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each record cut short at any byte loads nothing (the filer reports a damaged file).
TEST_F(SavedMeshes, ARecordCutShortAtAnyByteLoadsNothing)
{
    make_scene();
    const std::string record = home.path() + "/record.bin";
    for (NqOBJ *o : {triset, mesh, skel}) {
        SCOPED_TRACE(NqObjectIsOfKind(o, NqCLID_TRISET)   ? "triset"
                     : NqObjectIsOfKind(o, NqCLID_NUMESH) ? "mesh"
                                                          : "skel");
        // The object is saved straight into a file object, without the filer, so the file holds
        // this one record.
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, record.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        ASSERT_TRUE(w && NqObjectSave(o, NqRA_FileObject, w, NqTAG_END));
        // The writer is deleted before the file is read back, so that the record is completely
        // written out.
        NqObjectDelete(w);
        const std::vector<char> whole = file_bytes(record);
        // With an empty record the loop below would not run once and the test would pass without
        // testing anything.
        ASSERT_GT(whole.size(), 100u);
        // Every third byte of the class's own part at the end (each field is four bytes or more),
        // every 16th before it.
        const size_t own_part = std::min<size_t>(whole.size(), 400);
        // The condition picks the step. For 1000 bytes the size grows by 16 while it is below 600
        // (0, 16, ... 592, 608) and then by 3 up to 998; it never reaches the full length. A
        // record of 400 bytes or less goes by 3 from the start.
        for (size_t size = 0; size < whole.size(); size += size + own_part < whole.size() ? 16 : 3) {
            // The temporary stream closes at the end of the statement, so the shortened file is
            // complete before the reader opens it.
            std::ofstream(record, std::ios::binary | std::ios::trunc).write(whole.data(), (std::streamsize)size);
            NqOBJ *r =
                (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, record.c_str(), NqFIA_Mode, "rb", NqTAG_END);
            ASSERT_TRUE(r);
            NqOBJ *loaded = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END);
            NqObjectDelete(r);
            // An expectation and not an assertion, so the run goes on and reports each size that
            // loads by mistake; such an object is then deleted.
            EXPECT_EQ(loaded, nullptr) << size;
            if (loaded) NqObjectDelete(loaded);
        }
        // The whole record loads.
        std::ofstream(record, std::ios::binary | std::ios::trunc).write(whole.data(), (std::streamsize)whole.size());
        // Shows that the null results above come from the cut: the same steps with the full record
        // must give an object.
        NqOBJ *r = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, record.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *loaded = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END);
        NqObjectDelete(r);
        ASSERT_NE(loaded, nullptr);
        NqObjectDelete(loaded);
    }
    // Errors raised by the cut records are expected here, so they are dropped before the fixture
    // is torn down.
    clearErrors();
}

} // namespace savedstores
