// The host's UV set and what the UV operations ask of the subdivision surface, the primitive
// layer and the view models: face normals, box, face replacement, UV removal, parent faces by
// face id, mapping children, connect and unwrap, insertion into the current level.
#include "nqobj/nqsdsuvset.h"

#include <math.h>

#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqmapping.h"
#include "nqwin/nqcamera.h"
#include "support/layer_fixture.h"

namespace {

// The helpers build on each other: cube makes a parent surface, uvset hangs triangles on it that
// name parent faces by id, and parent_faces reads back which face index each triangle found. The
// objects returned are the test's to delete.
class SdsUVHost : public ltest::LayerTest {
  protected:
    // The unit cube of the bar's tests: six outward quads, face f with id `first_id` + f.
    static NqOBJ *cube(NqINT first_id = 0)
    {
        NqVECTOR points[8];
        // The bits of i are the coordinates: point 5 is binary 101, so x = 1, y = 0, z = 1.
        for (int i = 0; i < 8; i++)
            points[i] = NqVECTOR{(double)(i & 1), (double)((i >> 1) & 1), (double)((i >> 2) & 1)};
        // Corners run so that the right-hand rule points outwards: face 0 goes (0, 1, 0) then (1,
        // 0, 0), whose cross product is (0, 0, -1). The faces point into this table.
        static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        NqSUBDIVFACE faces[6] = {};
        // With first_id 0 every face keeps id 0; with 10 the ids are 10 to 15, so a face's id
        // differs from its index.
        for (int f = 0; f < 6; f++)
            faces[f].vcount = 4, faces[f].vertexindices = corners[f], faces[f].face_id = first_id ? first_id + f : 0;
        // The points serve as texture coordinates too, so the surface starts out with pointwise
        // UVs that a test can remove.
        return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points,
                                       points, NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces,
                                       NqSUBDIVA_PointwiseUVCoords, points, NqTAG_END);
    }

    // A UV set of `parent` with one triangle per face id given, over three points of its own each.
    static NqOBJ *uvset(NqOBJ *parent, const std::vector<NqINT> &ids)
    {
        std::vector<NqINT> corners;
        std::vector<NqSUBDIVFACE> faces;
        for (size_t f = 0; f < ids.size(); f++)
            for (NqINT c = 0; c < 3; c++) corners.push_back((NqINT)(3 * f) + c);
        // A second loop, because the faces keep pointers into corners: a push_back after the first
        // face was made could move the buffer and leave those pointers dangling.
        for (size_t f = 0; f < ids.size(); f++) faces.push_back({3, corners.data() + 3 * f, NULL, NULL, NULL, ids[f]});
        std::vector<NqVECTOR> points(corners.size());
        // UV vertex i starts at u = i / 10, so its place tells whether it was moved and onto which
        // vertex.
        for (size_t i = 0; i < points.size(); i++) points[i] = NqVECTOR{i / 10.0, 0, 0};
        return (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSDSUVSETA_Parent, parent, NqSUBDIVA_PointCount,
                                       NqIntToWord((intptr_t)points.size()), NqSUBDIVA_Points, points.data(),
                                       NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)faces.size()), NqSUBDIVA_Faces,
                                       faces.data(), NqTAG_END);
    }

    static std::vector<NqINT> parent_faces(NqOBJ *set)
    {
        // The index list carries no length of its own; it has one entry per face of the set, so
        // the face count is read with it. A null list comes back as an empty vector.
        NqINT n = 0, *pf = NULL;
        NqGetAttrs(set, NqSUBDIVA_FaceCount, &n, NqSDSUVSETA_ParentFaceIndices, &pf, NqTAG_END);
        return pf ? std::vector<NqINT>(pf, pf + n) : std::vector<NqINT>{};
    }
};

TEST_F(SdsUVHost, FaceNormalsPointOutOfTheCubeAndTheBoxHoldsItsPoints)
{
    NqOBJ *c = cube();
    // In the order of the faces in cube, so the index f serves both tables.
    const NqVECTOR normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; f++) {
        NqVECTOR centre, normal;
        ASSERT_NE(NqSendMsgA3(c, NqSUBDIVM_GETFACECENTERANDNORMAL, NqIntToWord(f), &centre, &normal), nullptr);
        EXPECT_NEAR(normal.r, normals[f].r, 1e-12) << f;
        EXPECT_NEAR(normal.s, normals[f].s, 1e-12) << f;
        EXPECT_NEAR(normal.t, normals[f].t, 1e-12) << f;
        // A face centre is the cube's centre plus half the normal, so its coordinates add up to
        // 1.5 plus half the normal's sum. Face 0 has its centre at (0.5, 0.5, 0): 1.5 - 0.5 = 1.
        EXPECT_NEAR(centre.r + centre.s + centre.t, 1.5 + 0.5 * (normals[f].r + normals[f].s + normals[f].t), 1e-12);
    }
    // Valid face numbers are 0 to 5; the first one past the end is refused.
    EXPECT_EQ(NqSendMsgA3(c, NqSUBDIVM_GETFACECENTERANDNORMAL, NqIntToWord(6), NULL, NULL), nullptr);
    NqBOUNDINGBOX box = {};
    ASSERT_NE(NqSendMsgA3(c, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
    EXPECT_EQ(box.minx, 0);
    EXPECT_EQ(box.maxx, 1);
    EXPECT_EQ(box.miny, 0);
    EXPECT_EQ(box.maxz, 1);
    NqObjectDelete(c);
}

TEST_F(SdsUVHost, SetFaceReplacesTheCornersAndRefusesWhatLiesOutside)
{
    NqOBJ *c = cube();
    // The cube's points are 0 to 7, so corner 8 is the first index outside.
    NqINT tri[] = {0, 1, 3}, outside[] = {0, 1, 8};
    struct Case {
        intptr_t face, count;
        NqINT *corners;
        bool taken;
    } cases[] = {{0, 3, tri, true}, {6, 3, tri, false}, {1, 3, outside, false}, {-1, 3, tri, false}};
    // Only the first case is valid. The others name a face past the end, a point past the end and
    // a negative face, and each must be answered with null.
    for (const Case &k : cases)
        EXPECT_EQ(NqSendMsgA3(c, NqSUBDIVM_SETFACE, NqIntToWord(k.face), NqIntToWord(k.count), k.corners) != nullptr,
                  k.taken)
            << k.face;
    NqSUBDIVFACE *faces = NULL;
    NqGetAttrs(c, NqSUBDIVA_Faces, &faces, NqTAG_END);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces[0].vcount, 3);
    EXPECT_EQ(faces[0].vertexindices[2], 3);
    // Face 1 was the target of the refused list with point 8, so its four corners show that a
    // refusal changes nothing.
    EXPECT_EQ(faces[1].vcount, 4);
    NqObjectDelete(c);
}

TEST_F(SdsUVHost, RemovingThePointwiseUVsLeavesTheSurfaceWithout)
{
    NqOBJ *c = cube();
    // The points are not an attribute that can be taken away: the call is refused, and the UVs
    // must still be there afterwards.
    EXPECT_EQ(NqSendMsgA3(c, NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE, NULL, NULL, NqIntToWord(NqSUBDIVA_Points)), nullptr);
    NqVECTOR *uvs = NULL;
    NqGetAttrs(c, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
    EXPECT_NE(uvs, nullptr);
    // The removal is asked for by the primitive's UV tag, while the result is read through the
    // subdivision surface's own tag.
    EXPECT_NE(NqSendMsgA3(c, NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE, NULL, NULL, NqIntToWord(NqPRIMA_UVCoords)), nullptr);
    // uvs still holds the old pointer here, so the getter has to write null for the check to pass.
    NqGetAttrs(c, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
    EXPECT_EQ(uvs, nullptr);
    NqObjectDelete(c);
}

TEST_F(SdsUVHost, UpdateFacesFindsEachParentFaceByItsId)
{
    // Faces 0 to 5 get the ids 10 to 15. Id 12 must lead to index 2 and id 15 to index 5, while
    // ids 0 and 99 belong to no face and give -1.
    NqOBJ *c = cube(10);
    struct Case {
        std::vector<NqINT> ids, expected;
    } cases[] = {{{12, 10, 15}, {2, 0, 5}}, {{0, 99, 11}, {-1, -1, 1}}};
    for (const Case &k : cases) {
        NqOBJ *set = uvset(c, k.ids);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(NqSendMsgA3(set, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), c);
        NqSendMsgA3(set, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NqIntToWord(1));
        EXPECT_EQ(parent_faces(set), k.expected);
        NqObjectDelete(set);
    }
    NqObjectDelete(c);
}

TEST_F(SdsUVHost, ChildrenAreHeldUntilTheSetGoesInEitherOrder)
{
    // The mapping class has to be registered before the first mapping is created below.
    ASSERT_TRUE(NqRegisterMappingClass(app));
    // Once the set is deleted while it still holds both children, once after they were taken out
    // one by one.
    for (bool set_first : {true, false}) {
        NqOBJ *c = cube(1), *set = uvset(c, {1});
        NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_MAPPING, NqMAPA_Name, "Wood", NqTAG_END);
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_MAPPING, NqMAPA_Name, "Stone", NqTAG_END);
        ASSERT_TRUE(set && a && b);
        EXPECT_EQ(NqSendMsgA3(set, NqLEVM_ADDTAIL, NULL, NULL, a), a);
        EXPECT_EQ(NqSendMsgA3(set, NqPRIMM_INSERT, NULL, NULL, b), b);
        // A second insertion of the same child is refused with null, and the count read next must
        // still be 2.
        EXPECT_EQ(NqSendMsgA3(set, NqLEVM_ADDTAIL, NULL, NULL, a), nullptr); // held once
        NqINT count = 0;
        NqOBJ *first = NULL;
        NqGetAttrs(set, NqLEVA_SubCount, &count, NqLEVA_Sub, &first, NqTAG_END);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(first, a);
        // Children are numbered from 0 in the order of insertion, so with two of them number 2
        // finds nothing.
        EXPECT_EQ(NqSendMsgA3(set, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(1)), b);
        EXPECT_EQ(NqSendMsgA3(set, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(2)), nullptr);
        if (!set_first) {
            NqSendMsgA3(set, NqLEVM_REMOVE, NqIntToWord(1), NULL, b); // deleted
            NqSendMsgA3(set, NqLEVM_REMOVE, NULL, NULL, a);           // let go: the last hold frees it
        }
        NqObjectDelete(set); // LeakSanitizer sees the children freed with it
        NqObjectDelete(c);
    }
}

TEST_F(SdsUVHost, ConnectMovesSelectedVerticesOntoTheFirstOfTheSameParentCorner)
{
    NqOBJ *c = cube(1);
    // Two triangles for faces 0 {0, 2, 3} and 2 {0, 1, 5}: parent corner 0 is UV vertex 0 and 3.
    NqOBJ *set = uvset(c, {1, 3});
    // Connect compares parent corners, so each triangle's parent face is looked up first.
    NqSendMsgA3(set, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NULL);
    // Vertices 3 and 4 are the first two corners of the second triangle and stand for parent
    // corners 0 and 1. Vertex 0 also stands for parent corner 0 but isn't selected, so it is the
    // one that stays.
    NqUBYTE selected[6] = {0, 0, 0, 1, 1, 0};
    NqSetAttrs(set, NqSUBDIVA_SelectedVertices, selected, NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(set, NqSDSUVSETM_CONNECT, NULL, NULL, NULL), set);
    NqVECTOR *p = NULL;
    NqGetAttrs(set, NqSUBDIVA_Points, &p, NqTAG_END);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p[3].r, 0.0); // took vertex 0's place
    EXPECT_DOUBLE_EQ(p[4].r, 0.4); // parent corner 1 appears once only
    NqObjectDelete(set);
    NqObjectDelete(c);
}

TEST_F(SdsUVHost, InsertPutsObjectsIntoTheCurrentLevelWhenThatIsALevel)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END), *c = cube();
    ASSERT_TRUE(prims && level && c);
    // Both go in while no current level has been set, so they lie at the top of the layer.
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqSendMsgA(prims, NqOLAYM_INSERT, c);
    struct Case {
        // A level takes new objects in. A surface can be made current too, but holds no children
        // this way, so the object goes to the top as it does with no current level.
        NqOBJ *current;
        bool into_level;
    } cases[] = {{level, true}, {c, false}, {NULL, false}};
    for (const Case &k : cases) {
        NqSetAttrs(prims, NqPLAYA_CurrentLevel, k.current, NqTAG_END);
        NqOBJ *got = NULL;
        NqGetAttrs(prims, NqPLAYA_CurrentLevel, &got, NqTAG_END);
        EXPECT_EQ(got, k.current);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        const int top = NqObjectLayerCount(prims);
        NqINT children = 0;
        // Counted on the same level in every case, so the two later cases also show that nothing
        // slipped into it.
        NqGetAttrs(level, NqLEVA_SubCount, &children, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o), o);
        NqINT after = 0;
        NqGetAttrs(level, NqLEVA_SubCount, &after, NqTAG_END);
        EXPECT_EQ(after, children + (k.into_level ? 1 : 0));
        // Exactly one of the two counts grows by one: the level's children or the layer's top
        // objects.
        EXPECT_EQ(NqObjectLayerCount(prims), top + (k.into_level ? 0 : 1));
    }
    NqObjectDelete(prims);
}

TEST_F(SdsUVHost, TheLayerLeadsToTheActiveViewsCamera)
{
    ASSERT_TRUE(NqRegisterVCamClass(app) && NqRegisterViewModelLayerClass(app) && NqRegisterViewModelClass(app));
    NqOBJ *camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
    NqOBJ *view = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqVMODA_VCam, camera, NqTAG_END);
    NqOBJ *views = (NqOBJ *)NqObjectCreate(NqCLID_VMODLAYER, NqTAG_END);
    NqOBJ *current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_ViewModels, views, NqTAG_END);
    ASSERT_TRUE(camera && view && views && current);
    NqSetAttrs(views, NqVMODLAYERA_Active3DViewModel, view, NqTAG_END);
    // Each link is read from the object the previous one returned, from the layer to its view
    // models, to the active 3D view and to its camera. The asserts stop the walk at the first
    // broken link.
    NqOBJ *v = NULL, *a = NULL, *cam = NULL;
    NqGetAttrs(current, NqLAYA_ViewModels, &v, NqTAG_END);
    ASSERT_EQ(v, views);
    NqGetAttrs(v, NqVMODLAYERA_Active3DViewModel, &a, NqTAG_END);
    ASSERT_EQ(a, view);
    NqGetAttrs(a, NqVMODA_VCam, &cam, NqTAG_END);
    EXPECT_EQ(cam, camera);
    EXPECT_NE(NqSendMsgA(views, NqOLAYM_LOCKSHARED, NULL), nullptr);
    // Gives back the shared lock taken just before; the layer is deleted below and should not be
    // locked by then.
    EXPECT_NE(NqSendMsgA(views, NqOLAYM_RELEASE, NULL), nullptr);
    // Whatever refers to another object goes before the object it refers to, with the camera last.
    for (NqOBJ *o : {current, views, view, camera}) NqObjectDelete(o);
}

} // namespace
