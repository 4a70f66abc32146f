// The host's objects that keep their own arrays (polygon, polyhedron, subdivision surface) save
// them into a real scene file and load every attribute and array back.
#include <filesystem>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace savedstores {

void *W(intptr_t v) { return NqIntToWord(v); }

class SavedStores : public AppFixture {
  protected:
    NqOBJ *scene = nullptr, *filer = nullptr;
    std::string path;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        ASSERT_TRUE(scene && filer);
        std::filesystem::create_directories(home.path() + "/scenes");
        path = home.path() + "/scenes/stores.nqd";
    }
    void TearDown() override
    {
        if (filer) NqObjectDelete(filer);
        if (scene) NqObjectDelete(scene);
        AppFixture::TearDown();
    }
    NqOBJ *add(NqOBJ *o)
    {
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    NqOBJ *child(int i) { return (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(i)); }
    // Saved and loaded back in place of what the scene held.
    void round_trip()
    {
        ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
        ASSERT_TRUE(NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, W(1), NqTAG_END));
        EXPECT_TRUE(errors().empty());
    }
};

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
    for (NqINT f = 0; faces && f < nf; f++) {
        s += " [" + std::to_string(faces[f].face_id) + (hidden && hidden[f] ? "h" : "");
        for (NqINT c = 0; c < faces[f].vcount; c++)
            s += " " + std::to_string(faces[f].vertexindices[c]) +
                 (faces[f].sharpness ? "s" + std::to_string((int)faces[f].sharpness[c]) : "");
        NqLIST *l = (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, W(f));
        for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next)
            s += std::string(" ") + n->name + "@" + std::to_string(((NqFACEMATERIAL *)n)->uv[1].r);
        s += "]";
    }
    double w[4] = {0, 0, 0, 0};
    NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, W(2), W((NqINT)NqPRIMA_PointwiseWeight), w);
    return s + " w" + std::to_string(w[0]);
}

TEST_F(SavedStores, EveryStoreComesBackFromASceneFile)
{
    const NqVECTOR square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0.5}};
    NqOBJ *polygon =
        add((NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(4), NqPOLYGONA_Points, square, NqTAG_END));
    const NqVECTOR lift = {0, 0, 4};
    NqOBJ *polyhedron = add((NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Count, W(4), NqPOLYGONA_Points,
                                                    square, NqPOLYHEDRONA_Extrusion, &lift, NqTAG_END));

    const NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                   uvs[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    NqINT ring[4] = {0, 1, 2, 3};
    NqFLOAT sharp[4] = {0, 2, 0, 3};
    NqSUBDIVFACE face = {4, ring, sharp, nullptr, nullptr, 7};
    NqOBJ *sds = add((NqOBJ *)NqObjectCreate(
        NqCLID_SUBDIVISION, NqSUBDIVA_Type, W(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_PhongShade, W(1),
        NqSUBDIVA_MaterialRendering, W(NqSDSMATREN_FULL), NqSUBDIVA_PointCount, W(4), NqSUBDIVA_Points, points,
        NqSUBDIVA_PointwiseUVCoords, uvs, NqSUBDIVA_FaceCount, W(1), NqSUBDIVA_Faces, &face, NqTAG_END));
    ASSERT_TRUE(polygon && polyhedron && sds);
    NqUBYTE one = 1;
    NqSetAttrs(sds, NqSUBDIVA_SelectResolution, W(NqSUBDIVRES_FACE), NqSUBDIVA_SelectedFaces, &one, NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, W(0), (void *)"Brick", NULL));
    NqTAG weight[] = {{NqSUBDIVA_PointwiseID, W((NqINT)NqPRIMA_PointwiseWeight)},
                      {NqSUBDIVA_PointwiseChannel, W(432)},
                      {NqSUBDIVA_PointwiseType, W(NqTID_FLOAT)},
                      {NqSUBDIVA_PointwiseName, (void *)"Weight"},
                      {NqTAG_END, nullptr}};
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, weight));
    double w = 0.125;
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_SETPOINTWISEVALUE, W(2), W((NqINT)NqPRIMA_PointwiseWeight), &w));
    NqSendMsgA3(sds, NqSUBDIVM_HIDESELECTEDFACES, NULL, NULL, NULL);

    const std::string polygon_was = ring_of(polygon), polyhedron_was = ring_of(polyhedron), sds_was = surface_of(sds);
    ASSERT_EQ(polygon_was.substr(0, 2), "4:");
    round_trip();
    ASSERT_EQ(NqHostLevelChildCount(scene), 3);
    EXPECT_EQ(ring_of(child(0)), polygon_was);
    EXPECT_EQ(ring_of(child(1)), polyhedron_was);
    NqVECTOR extrusion = {};
    NqGetAttrs(child(1), NqPOLYHEDRONA_Extrusion, &extrusion, NqTAG_END);
    EXPECT_EQ(extrusion.t, 4);
    ASSERT_TRUE(NqObjectIsOfKind(child(2), NqCLID_SUBDIVISION));
    EXPECT_EQ(surface_of(child(2)), sds_was);
}

} // namespace savedstores
