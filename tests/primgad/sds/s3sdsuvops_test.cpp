// The UV-set bar's operations on a host UV set tied to a cube: From View writes the view
// coordinates of the parent's corners, To Face Material copies each mapped face's UVs into face
// materials named by the set's texture mappings, Unwrap and Connect go to the selected sets.
#include <string>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqmapping.h"
#include "s3sdsuv.h"
#include "support/sdsuv_fixture.h"

using namespace sdstest;

namespace {

// One face-material write the parent received.
struct Written {
    int method;
    intptr_t face; // SETFACEMATERIALUV's face index, -1 for an attach
    std::string name;
    std::vector<NqVECTOR> uv; // the first four entries of the array given
};

class SdsUVSetOps : public SdsUVTest {
  protected:
    NqOBJ *set = nullptr;

    void SetUp() override
    {
        SdsUVTest::SetUp();
        ASSERT_TRUE(NqRegisterMappingClass(app));
        // The cube's faces get ids 1 to 6; the set's faces stand for ids 1, 2 and 99 (none).
        NqINT n = 0;
        NqSUBDIVFACE *faces = NULL;
        NqGetAttrs(cube_a, NqSUBDIVA_FaceCount, &n, NqSUBDIVA_Faces, &faces, NqTAG_END);
        std::vector<NqSUBDIVFACE> with_ids(faces, faces + n);
        for (NqINT f = 0; f < n; f++) with_ids[(size_t)f].face_id = f + 1;
        NqSetAttrs(cube_a, NqSUBDIVA_Faces, with_ids.data(), NqTAG_END);
        static NqINT quad[] = {0, 1, 2, 3}, triangle[] = {4, 5, 6}, other[] = {7, 8, 9};
        NqSUBDIVFACE uv_faces[3] = {
            {4, quad, NULL, NULL, NULL, 1}, {3, triangle, NULL, NULL, NULL, 2}, {3, other, NULL, NULL, NULL, 99}};
        std::vector<NqVECTOR> points(10, NqVECTOR{0.5, 0.5, 0});
        set = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSDSUVSETA_Parent, cube_a, NqSUBDIVA_PointCount,
                                      NqIntToWord(10), NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount,
                                      NqIntToWord(3), NqSUBDIVA_Faces, uv_faces, NqTAG_END);
        ASSERT_NE(set, nullptr);
        NqSendMsgA3(set, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NqIntToWord(1));
        NqSendMsgA(prims, NqOLAYM_INSERT, set);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, set);
    }

    void add_mapping(const char *name)
    {
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MAPPING, NqMAPA_Name, name, NqTAG_END);
        ASSERT_NE(m, nullptr);
        NqSendMsgA3(set, NqLEVM_ADDTAIL, NULL, NULL, m);
    }

    // The face-material writes To Face Material sends the cube, read while their texts and
    // arrays are alive.
    static std::vector<Written> &writes()
    {
        static std::vector<Written> w;
        return w;
    }
    static NqDISPATCHER &cube_dispatcher()
    {
        static NqDISPATCHER d;
        return d;
    }
    static void *watch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if (method == NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES) writes().push_back({method, -1, (const char *)p3, {}});
        if (method == NqSUBDIVM_SETFACEMATERIALUV) {
            const NqVECTOR *uv = (const NqVECTOR *)p3;
            writes().push_back({method, NqWordToInt(p1), (const char *)p2, std::vector<NqVECTOR>(uv, uv + 4)});
        }
        return cube_dispatcher()(cl, obj, method, p1, p2, p3);
    }
    std::vector<Written> to_face_material()
    {
        writes().clear();
        cube_dispatcher() = NqCL_DISPATCHER(cube_a);
        NqCL_DISPATCHER(cube_a) = watch;
        NqSDSUVSetToFaceMaterial(prims, NULL, NULL, NULL);
        NqCL_DISPATCHER(cube_a) = cube_dispatcher();
        return writes();
    }
};

TEST_F(SdsUVSetOps, FromViewGivesTheMappedCornersTheirParentsProjectionAndOneUndoTakesItBack)
{
    const std::vector<NqVECTOR> before = vectors(set, NqSUBDIVA_Points);
    NqSDSUVSetUVFromView(curlayer, NULL, NULL, NULL);
    const std::vector<NqVECTOR> cube = vectors(cube_a, NqSUBDIVA_Points), uv = vectors(set, NqSUBDIVA_Points);
    // Corner k of a UV face takes corner k of its parent face: face 0 {0, 2, 3, 1}, face 1 {4, 5, 7}.
    const int parent_corner[] = {0, 2, 3, 1, 4, 5, 7};
    for (int j = 0; j < 7; j++) EXPECT_TRUE(near(uv[(size_t)j], front_uv(cube[(size_t)parent_corner[j]]))) << j;
    for (int j = 7; j < 10; j++) EXPECT_TRUE(near(uv[(size_t)j], before[(size_t)j])) << j; // face of no parent face
    EXPECT_EQ(texts_shown(), std::vector<std::string>{"Info: UV coordinates set from view"});
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    const std::vector<NqVECTOR> undone = vectors(set, NqSUBDIVA_Points);
    for (size_t j = 0; j < 10; j++) EXPECT_TRUE(near(undone[j], before[j])) << j;
}

TEST_F(SdsUVSetOps, FromViewInEditModeMovesOnlySelectedMappedVertices)
{
    const std::vector<NqVECTOR> before = vectors(set, NqSUBDIVA_Points);
    NqSendMsgA3(set, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqUBYTE selected[10] = {0, 1, 0, 0, 0, 1, 0, 0, 1, 0}; // 8 is a corner of the unmapped face
    NqSetAttrs(set, NqSUBDIVA_SelectedVertices, selected, NqTAG_END);
    NqSDSUVSetUVFromView(curlayer, NULL, NULL, NULL);
    const std::vector<NqVECTOR> cube = vectors(cube_a, NqSUBDIVA_Points), uv = vectors(set, NqSUBDIVA_Points);
    EXPECT_TRUE(near(uv[1], front_uv(cube[2])));
    EXPECT_TRUE(near(uv[5], front_uv(cube[5])));
    for (size_t j : {0, 2, 3, 4, 6, 7, 8, 9}) EXPECT_TRUE(near(uv[j], before[j])) << j;
}

TEST_F(SdsUVSetOps, ToFaceMaterialWritesOneFaceMaterialPerNamedMappingOfEachMappedFace)
{
    std::vector<NqVECTOR> points;
    for (int j = 0; j < 10; j++) points.push_back(NqVECTOR{j / 10.0, 1 - j / 10.0, 0});
    NqSetAttrs(set, NqSUBDIVA_Points, points.data(), NqTAG_END);
    add_mapping("Wood");
    add_mapping(""); // names nothing
    add_mapping("Stone");
    MessageSpy changed({prims}, {NqMM_CHANGED});
    const std::vector<Written> written = to_face_material();
    // Faces 0 and 1 of the set stand for the cube's faces 0 and 1; face 2 for none.
    struct Expected {
        int method;
        intptr_t face;
        const char *name;
    } expected[] = {{NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, -1, "Wood"},  {NqSUBDIVM_SETFACEMATERIALUV, 0, "Wood"},
                    {NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, -1, "Stone"}, {NqSUBDIVM_SETFACEMATERIALUV, 0, "Stone"},
                    {NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, -1, "Wood"},  {NqSUBDIVM_SETFACEMATERIALUV, 1, "Wood"},
                    {NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, -1, "Stone"}, {NqSUBDIVM_SETFACEMATERIALUV, 1, "Stone"}};
    ASSERT_EQ(written.size(), 8u);
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(written[i].method, expected[i].method) << i;
        EXPECT_EQ(written[i].face, expected[i].face) << i;
        EXPECT_EQ(written[i].name, expected[i].name) << i;
    }
    // Face 0 {0, 1, 2, 3}; face 1 {4, 5, 6}, whose fourth entry starts from 0 rather than keep face 0's.
    for (int k = 0; k < 4; k++) EXPECT_TRUE(near(written[1].uv[(size_t)k], points[(size_t)k])) << k;
    for (int k = 0; k < 3; k++) EXPECT_TRUE(near(written[5].uv[(size_t)k], points[(size_t)(4 + k)])) << k;
    EXPECT_TRUE(near(written[5].uv[3], NqVECTOR{0, 0, 0}));
    NqINT resolution = -1;
    NqGetAttrs(cube_a, NqSUBDIVA_SelectResolution, &resolution, NqTAG_END);
    EXPECT_EQ(resolution, NqSUBDIVRES_FACE);
    int notices = 0;
    for (const Sent &s : MessageSpy::log()) notices += s.to == prims && s.method == NqMM_CHANGED;
    EXPECT_EQ(notices, 1);
}

TEST_F(SdsUVSetOps, ToFaceMaterialLeavesEachMappedParentFaceItsNamedFaceMaterials)
{
    std::vector<NqVECTOR> points;
    for (int j = 0; j < 10; j++) points.push_back(NqVECTOR{j / 10.0, 1 - j / 10.0, 0});
    NqSetAttrs(set, NqSUBDIVA_Points, points.data(), NqTAG_END);
    add_mapping("Wood");
    add_mapping("");
    add_mapping("Stone");
    NqSDSUVSetToFaceMaterial(prims, NULL, NULL, NULL);
    // Parent face f: its face materials by name, each with the UVs of UV face f's corners.
    for (NqINT f = 0; f < 6; f++) {
        NqLIST *list = (NqLIST *)NqSendMsgA3(cube_a, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(f));
        std::vector<std::string> names;
        std::vector<const NqFACEMATERIAL *> entries;
        for (NqNODE *n = list ? list->head : NULL; n && n->next; n = n->next) {
            names.push_back(n->name ? n->name : "");
            entries.push_back((const NqFACEMATERIAL *)n);
        }
        EXPECT_EQ(names, f < 2 ? (std::vector<std::string>{"Wood", "Stone"}) : std::vector<std::string>{}) << f;
        for (const NqFACEMATERIAL *e : entries) {
            ASSERT_NE(e->uv, nullptr);
            const int first = f == 0 ? 0 : 4, corners = f == 0 ? 4 : 3;
            for (int k = 0; k < corners; k++) EXPECT_TRUE(near(e->uv[k], points[(size_t)(first + k)])) << f << k;
        }
    }
}

TEST_F(SdsUVSetOps, ToFaceMaterialInEditModeTakesOnlyTheSelectedFaces)
{
    add_mapping("Wood");
    NqSendMsgA3(set, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqUBYTE selected[3] = {0, 1, 0};
    NqSetAttrs(set, NqSUBDIVA_SelectedFaces, selected, NqTAG_END);
    const std::vector<Written> written = to_face_material();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].face, 1);
}

TEST_F(SdsUVSetOps, ToFaceMaterialWithoutNamedMappingsChangesNothing)
{
    add_mapping("");
    MessageSpy changed({prims}, {NqMM_CHANGED});
    EXPECT_TRUE(to_face_material().empty());
    EXPECT_TRUE(MessageSpy::log().empty());
}

TEST_F(SdsUVSetOps, UnwrapAndConnectGoToEverySelectedSet)
{
    struct Case {
        void *(*operation)(NqOBJ *, void *, void *, void *);
        int method;
    } cases[] = {{NqSDSUVSetUnwrapUV, NqSUBDIVM_UNWRAPGEOMETRY}, {NqSDSUVSetConnect, NqSDSUVSETM_CONNECT}};
    for (const Case &c : cases) {
        MessageSpy spy({set, cube_a}, {c.method});
        MessageSpy::log().clear();
        EXPECT_EQ(c.operation(prims, NULL, NULL, NULL), prims);
        EXPECT_EQ(MessageSpy::log(), (std::vector<Sent>{{set, c.method, 0, 0, 0}}));
    }
}

TEST_F(SdsUVSetOps, TheSetsUnwrapLaysEachFaceInsideTheUnitSquare)
{
    NqSDSUVSetUnwrapUV(prims, NULL, NULL, NULL);
    for (const NqVECTOR &p : vectors(set, NqSUBDIVA_Points)) {
        EXPECT_GE(p.r, 0);
        EXPECT_LE(p.r, 1);
        EXPECT_GE(p.s, 0);
        EXPECT_LE(p.s, 1);
    }
}

} // namespace

// The set holds its parent surface: taken out of the layer the surface stays readable for the
// set, and deleted outright it is taken apart but not freed under the set, which then has no
// parent, and From View changes nothing.
TEST_F(SdsUVSetOps, FromViewAfterItsSurfaceLeftTheLayerOrWasDeletedReadsNothingFreed)
{
    NqSendMsgA(prims, NqOLAYM_REMOVE, cube_a);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, set);
    NqSDSUVSetUVFromView(curlayer, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA3(set, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), cube_a);

    NqObjectDelete(cube_a);
    EXPECT_EQ(NqSendMsgA3(set, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), nullptr);
    NqOBJ *parent = cube_a;
    NqGetAttrs(set, NqSDSUVSETA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, nullptr);
    const std::vector<NqVECTOR> before = vectors(set, NqSUBDIVA_Points);
    NqSDSUVSetUVFromView(curlayer, NULL, NULL, NULL);
    const std::vector<NqVECTOR> after = vectors(set, NqSUBDIVA_Points);
    for (size_t j = 0; j < before.size(); j++) EXPECT_TRUE(near(after[j], before[j])) << j;
    cube_a = nullptr;
}
