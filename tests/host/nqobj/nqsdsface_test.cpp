// The subdivision surface's UV spaces and face materials: adding and deleting UV spaces with the
// current name following, attaching, detaching and reordering face materials, their UVs, face ids
// written in place, and copies that own what they hold (LeakSanitizer checks the freeing).
#include <string.h>

#include <string>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsface.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

// Drives one small subdivision surface through messages and attributes and checks what it then
// reports. SetUp registers the classes and builds the surface, the tests change it through the
// helpers, and its state is read back as plain names, so expectations compare simple vectors. The
// surface keeps state between calls: attaching and detaching act on the faces selected beforehand,
// and setting a UV acts on the current material, so the selection has to come first. A test that
// deletes the surface itself must clear the shared pointer, or TearDown deletes it again.
class SdsFaces : public AppFixture {
  protected:
    NqOBJ *sds = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        // Both registrations have to come before make_surface, which creates its object by class
        // id.
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        sds = make_surface();
        ASSERT_NE(sds, nullptr);
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early or a test has already deleted the surface;
        // otherwise the surface goes before the base fixture is torn down.
        if (sds) NqObjectDelete(sds);
        AppFixture::TearDown();
    }

    // Three quads over 8 points (two share edges); UV (i, 0, 0) at point i.
    static NqOBJ *make_surface()
    {
        static NqVECTOR points[8], uvs[8];
        for (int i = 0; i < 8; i++) points[i] = NqVECTOR{(NqFLOAT)i, 0, 0}, uvs[i] = NqVECTOR{(NqFLOAT)i, 0, 0};
        // Faces 0 and 1 share the edge between points 1 and 2, faces 1 and 2 the edge between 4
        // and 5, each running the opposite way in its neighbour.
        static NqINT ind[3][4] = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}};
        NqSUBDIVFACE faces[3] = {};
        for (int f = 0; f < 3; f++) faces[f].vcount = 4, faces[f].vertexindices = ind[f];
        return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points,
                                       points, NqSUBDIVA_PointwiseUVCoords, uvs, NqSUBDIVA_FaceCount, NqIntToWord(3),
                                       NqSUBDIVA_Faces, faces, NqTAG_END);
    }

    // Takes one byte per face, so the vector needs three entries for the surface built here; the
    // new flags replace the earlier selection.
    void select_faces(NqOBJ *o, std::vector<NqUBYTE> sel)
    {
        NqSetAttrs(o, NqSUBDIVA_SelectedFaces, sel.data(), NqTAG_END);
    }
    void send(NqOBJ *o, int method, const void *p1, const void *p2)
    {
        // p2 goes out as both the second and the third argument, so one helper serves methods that
        // read it from either place.
        NqSendMsgA3(o, method, (void *)p1, (void *)p2, (void *)p2);
    }
    std::vector<std::string> names_of(NqOBJ *o, int face)
    {
        std::vector<std::string> v;
        NqLIST *l = (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(face));
        // The node without a next is the list's end marker and not an entry, so the walk stops
        // before it. A null list also gives an empty vector, so a face that doesn't exist looks
        // here like one without materials.
        for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next) v.push_back(n->name);
        return v;
    }
    std::vector<std::string> uv_spaces(NqOBJ *o)
    {
        std::vector<std::string> v;
        NqLIST *l = nullptr;
        NqGetAttrs(o, NqSUBDIVA_ChannelList, &l, NqTAG_END);
        // The channel list can hold channels that aren't UV spaces, hence the is_uv test.
        for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next)
            if (((NqPWNODE *)n)->is_uv) v.push_back(n->name);
        return v;
    }
    std::string current_uv(NqOBJ *o)
    {
        const char *name = nullptr;
        NqGetAttrs(o, NqSUBDIVA_CurrentUVName, &name, NqTAG_END);
        // A std::string can't be built from a null pointer, so a missing name becomes a text that
        // can be compared.
        return name ? name : "(none)";
    }
    void add_uv(NqOBJ *o, NqINT id, const char *name)
    {
        NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(id)},
                        {NqSUBDIVA_PointwiseChannel, NqIntToWord(446)},
                        {NqSUBDIVA_PointwiseType, NqIntToWord(0)},
                        {NqSUBDIVA_PointwiseName, (void *)name},
                        {NqTAG_END, NULL}};
        send(o, NqSUBDIVM_ADDUVWCHANNEL, name, tags);
    }
};

TEST_F(SdsFaces, UVSpacesAreAddedInOrderAndTheCurrentNameFollowsADeletion)
{
    // The surface was created with point UVs, yet these alone don't give it a named UV space.
    EXPECT_EQ(current_uv(sds), "(none)");
    add_uv(sds, (NqINT)NqPRIMA_PointwiseUVCoords, "UV Coord");
    add_uv(sds, 0x30000005, "Second");
    add_uv(sds, 0x30000005, "Second"); // once only
    EXPECT_EQ(uv_spaces(sds), (std::vector<std::string>{"UV Coord", "Second"}));
    EXPECT_EQ(current_uv(sds), "UV Coord"); // the first becomes current

    // Makes the space about to be deleted the current one, so that its deletion has to move the
    // current name back to the one left.
    NqSetAttrs(sds, NqSUBDIVA_CurrentUVName, "Second", NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(sds, NqSUBDIVM_DELUVWCHANNEL, (void *)"UV Coord", NULL, NULL), nullptr); // default stays
    EXPECT_NE(NqSendMsgA3(sds, NqSUBDIVM_DELUVWCHANNEL, (void *)"Second", NULL, NULL), nullptr);
    EXPECT_EQ(uv_spaces(sds), (std::vector<std::string>{"UV Coord"}));
    EXPECT_EQ(current_uv(sds), "UV Coord");
    EXPECT_EQ(NqSendMsgA3(sds, NqSUBDIVM_DELUVWCHANNEL, (void *)"Missing", NULL, NULL), nullptr);
}

TEST_F(SdsFaces, FaceMaterialsAreAttachedDetachedAndMoved)
{
    select_faces(sds, {1, 1, 0});
    send(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), "M1");
    send(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(1), "tex.png");
    // This selection overlaps the first one at face 1, which therefore ends up with all three
    // materials in the order they were attached.
    select_faces(sds, {0, 1, 1});
    send(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), "M3");
    EXPECT_EQ(names_of(sds, 0), (std::vector<std::string>{"M1", "tex.png"}));
    EXPECT_EQ(names_of(sds, 1), (std::vector<std::string>{"M1", "tex.png", "M3"}));
    EXPECT_EQ(names_of(sds, 2), (std::vector<std::string>{"M3"}));
    // Faces run from 0 to 2, so 3 is the first index out of range. The pointer is tested directly
    // because names_of would hide the null.
    EXPECT_EQ(NqSendMsgA3(sds, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(3)), nullptr);
    NqLIST *l = (NqLIST *)NqSendMsgA3(sds, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(0));
    // The second entry is tex.png, attached with 1 as the first argument where the others had 0;
    // that is what sets the image flag.
    EXPECT_EQ(((NqFACEMATERIAL *)l->head->next)->flags & NqFACEMATF_IMAGE, NqFACEMATF_IMAGE);

    // The rows build on each other. In the second, face 0 has no M3 and stays as it is, while face
    // 1 goes from tex.png, M1, M3 to M1, M3, tex.png. The third changes nothing, as M1 already
    // stands before M3, and the last restores the starting order. Face 0 isn't selected meanwhile,
    // so moving doesn't depend on the selection.
    struct Case {
        int method;
        const char *target, *moved;
        std::vector<std::string> face0, face1;
    } cases[] = {
        {NqSUBDIVM_MOVEFACEMATERIALBEFORE, "M1", "tex.png", {"tex.png", "M1"}, {"tex.png", "M1", "M3"}},
        {NqSUBDIVM_MOVEFACEMATERIALAFTER, "M3", "tex.png", {"tex.png", "M1"}, {"M1", "M3", "tex.png"}},
        {NqSUBDIVM_MOVEFACEMATERIALBEFORE, "M3", "M1", {"tex.png", "M1"}, {"M1", "M3", "tex.png"}},
        {NqSUBDIVM_MOVEFACEMATERIALAFTER, "M1", "tex.png", {"M1", "tex.png"}, {"M1", "tex.png", "M3"}},
    };
    for (const Case &c : cases) {
        send(sds, c.method, c.target, c.moved);
        EXPECT_EQ(names_of(sds, 0), c.face0) << c.target << " " << c.moved;
        EXPECT_EQ(names_of(sds, 1), c.face1) << c.target << " " << c.moved;
    }

    select_faces(sds, {1, 0, 0});
    NqSendMsgA3(sds, NqSUBDIVM_DETACHMATFROMSELFACES, NULL, (void *)"M1", NULL);
    EXPECT_EQ(names_of(sds, 0), (std::vector<std::string>{"tex.png"}));
    EXPECT_EQ(names_of(sds, 1), (std::vector<std::string>{"M1", "tex.png", "M3"}));
    // Face 1 isn't selected but loses tex.png too, unlike in the detach above, which left its M1
    // alone.
    NqSendMsgA3(sds, NqSUBDIVM_DETACHMATFROMALLFACES, NULL, (void *)"tex.png", NULL);
    EXPECT_EQ(names_of(sds, 0), (std::vector<std::string>{}));
    EXPECT_EQ(names_of(sds, 1), (std::vector<std::string>{"M1", "M3"}));
}

TEST_F(SdsFaces, TheSelectedCornersOfTheCurrentFaceMaterialTakeTheMaskedUV)
{
    select_faces(sds, {1, 0, 0});
    send(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), "M1");
    const char *current = nullptr;
    // Attaching made M1 current. This matters below, because the UV message names no material.
    NqGetAttrs(sds, NqSUBDIVA_CurrentFaceMaterialName, &current, NqTAG_END);
    ASSERT_STREQ(current, "M1");
    // One flag per corner over all faces: 3 faces of 4 corners make 12.
    std::vector<NqUBYTE> corners(12, 0);
    corners[2] = 1; // face 0, corner 2 (point 2)
    NqSetAttrs(sds, NqSUBDIVA_SelectedFaceVertices, corners.data(), NqTAG_END);
    NqVECTGVAL v = {};
    v.value = NqVECTOR{9, 8, 7};
    // With mask 2 just the 8 is taken from (9, 8, 7), so corner 2 goes from (2, 0, 0) to (2, 8,
    // 0).
    NqSendMsgA3(sds, NqSUBDIVM_SETSELECTEDFACEMATERIALUV, NqIntToWord(2), &v, &v); // V only
    NqLIST *l = (NqLIST *)NqSendMsgA3(sds, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(0));
    const NqFACEMATERIAL *e = (const NqFACEMATERIAL *)l->head;
    ASSERT_NE(e->uv, nullptr);
    EXPECT_EQ(e->uv[2].r, 2); // from the point's UV
    EXPECT_EQ(e->uv[2].s, 8);
    EXPECT_EQ(e->uv[2].t, 0);
    EXPECT_EQ(e->uv[1].s, 0); // not selected
}

TEST_F(SdsFaces, AFaceIdWrittenIntoTheFaceArrayIsKept)
{
    NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(sds, NqSUBDIVA_Faces, &faces, NqTAG_END);
    // A plain memory write, of which the surface gets no notice; the id must survive the next
    // message and a copy.
    faces[1].face_id = 7;
    NqSetAttrs(sds, NqSUBDIVA_Quality, NqIntToWord(2), NqTAG_END); // any later message
    // The array is fetched again instead of trusting the old pointer across a message.
    NqGetAttrs(sds, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[1].face_id, 7);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(sds, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqGetAttrs(copy, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[1].face_id, 7);
    NqObjectDelete(copy);
}

TEST_F(SdsFaces, ACopyOwnsItsOwnFaceMaterialsAndUVSpaces)
{
    select_faces(sds, {1, 1, 1});
    send(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), "M1");
    add_uv(sds, (NqINT)NqPRIMA_PointwiseUVCoords, "UV Coord");
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(sds, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    // If the two shared a material list, this would empty the copy's faces as well.
    NqSendMsgA3(sds, NqSUBDIVM_DETACHMATFROMALLFACES, NULL, (void *)"M1", NULL);
    EXPECT_EQ(names_of(copy, 2), (std::vector<std::string>{"M1"}));
    EXPECT_EQ(uv_spaces(copy), (std::vector<std::string>{"UV Coord"}));
    NqObjectDelete(sds); // the original first: the copy keeps its own
    // Keeps TearDown from deleting the surface a second time.
    sds = nullptr;
    EXPECT_EQ(names_of(copy, 0), (std::vector<std::string>{"M1"}));
    NqObjectDelete(copy);
}

TEST_F(SdsFaces, TheFaceMaterialObjectCarriesAName)
{
    NqOBJ *drag = (NqOBJ *)NqObjectCreate(NqCLID_SDSFACEMATERIAL, NqRA_Name, "M2", NqTAG_END);
    ASSERT_NE(drag, nullptr);
    const char *name = nullptr;
    NqGetAttrs(drag, NqRA_Name, &name, NqTAG_END);
    // Compares the text, so the object may hand back a different pointer from the one it was
    // given.
    EXPECT_STREQ(name, "M2");
    EXPECT_TRUE(NqObjectIsOfKind(drag, NqCLID_SDSFACEMATERIAL));
    NqObjectDelete(drag);
}

} // namespace
