// What a subdivision surface holds beside its points and faces comes through every operation:
// face materials sit on the faces that came from the face they were given to (with one UV per
// corner), point-wise values stay, a UV set's parent data follows its own faces, joins carry
// both, and one undo gives back the exact surface. Sharpness outside its values and NURBS mesh
// grids past their bound are refused.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"
#include "support/layer_fixture.h"

namespace sdskeep {

constexpr NqINT WEIGHT = (NqINT)NqPRIMA_PointwiseWeight;

void *W(intptr_t v) { return NqIntToWord(v); }

// Six quads over a 4 x 3 grid of points, face f with id 10 + f; UV (x/3, y/2) at each point.
NqOBJ *make_grid(NqCLID clid, NqOBJ *parent = nullptr)
{
    std::vector<NqVECTOR> points, uvs;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) {
            points.push_back(NqVECTOR{(NqFLOAT)x, (NqFLOAT)y, 0});
            uvs.push_back(NqVECTOR{x / 3.0, y / 2.0, 0});
        }
    std::vector<std::vector<NqINT>> rings;
    std::vector<NqSUBDIVFACE> faces;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            const NqINT a = y * 4 + x;
            rings.push_back({a, a + 1, a + 5, a + 4});
        }
    for (size_t f = 0; f < rings.size(); f++)
        faces.push_back(NqSUBDIVFACE{4, rings[f].data(), nullptr, nullptr, nullptr, (NqINT)(10 + f)});
    return (NqOBJ *)NqObjectCreate(clid, NqSDSUVSETA_Parent, parent, NqSUBDIVA_Type, W(NqSUBDIVTYPE_POLYGONAL),
                                   NqSUBDIVA_PhongShade, W(1), NqSUBDIVA_PointCount, W(12), NqSUBDIVA_Points,
                                   points.data(), NqSUBDIVA_PointwiseUVCoords, uvs.data(), NqSUBDIVA_FaceCount, W(6),
                                   NqSUBDIVA_Faces, faces.data(), NqTAG_END);
}

NqINT count_of(NqOBJ *o, NqINT tag)
{
    NqINT n = 0;
    NqGetAttrs(o, tag, &n, NqTAG_END);
    return n;
}

NqSUBDIVFACE *faces_of(NqOBJ *o)
{
    NqSUBDIVFACE *f = nullptr;
    NqGetAttrs(o, NqSUBDIVA_Faces, &f, NqTAG_END);
    return f;
}

NqLIST *materials_of(NqOBJ *o, NqINT face)
{
    return (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, W(face));
}

void select_all_faces(NqOBJ *o, bool on = true)
{
    std::vector<NqUBYTE> sel((size_t)count_of(o, NqSUBDIVA_FaceCount), on ? 1 : 0);
    NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(NqSUBDIVRES_FACE), NqSUBDIVA_SelectedFaces, sel.data(), NqTAG_END);
}

// Face f gets the material "M<id>" (its UVs the points' UVs at its corners); point i the weight i / 10.
void dress(NqOBJ *o)
{
    const NqINT faces = count_of(o, NqSUBDIVA_FaceCount);
    for (NqINT f = 0; f < faces; f++) {
        std::vector<NqUBYTE> sel((size_t)faces, 0);
        sel[(size_t)f] = 1;
        NqSetAttrs(o, NqSUBDIVA_SelectedFaces, sel.data(), NqTAG_END);
        const std::string name = "M" + std::to_string(faces_of(o)[f].face_id);
        ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, W(0), (void *)name.c_str(), NULL));
    }
    NqTAG tags[] = {{NqSUBDIVA_PointwiseID, W(WEIGHT)},
                    {NqSUBDIVA_PointwiseChannel, W(432)},
                    {NqSUBDIVA_PointwiseType, W(NqTID_FLOAT)},
                    {NqSUBDIVA_PointwiseName, (void *)"Weight"},
                    {NqTAG_END, nullptr}};
    ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags));
    for (NqINT i = 0; i < count_of(o, NqSUBDIVA_PointCount); i++) {
        double v = i / 10.0;
        ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_SETPOINTWISEVALUE, W(i), W(WEIGHT), &v));
    }
}

double weight(NqOBJ *o, NqINT point)
{
    double v[4] = {-1, -1, -1, -1};
    if (!NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, W(point), W(WEIGHT), v)) return -1;
    return v[0];
}

// Every face holds exactly its origin's material "M<id>" with one UV per corner, each the UV of
// the point at that corner; "" when so, else what is wrong.
std::string materials_follow(NqOBJ *o)
{
    const NqSUBDIVFACE *faces = faces_of(o);
    const NqVECTOR *uvs = nullptr;
    NqGetAttrs(o, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
    for (NqINT f = 0; f < count_of(o, NqSUBDIVA_FaceCount); f++) {
        NqLIST *l = materials_of(o, f);
        const std::string want = "M" + std::to_string(faces[f].face_id);
        if (!l || !l->head->next || l->head->next->next || want != l->head->name)
            return "face " + std::to_string(f) + " lacks " + want;
        if ((NqLIST *)faces[f].materials != l) return "face " + std::to_string(f) + "'s record names another list";
        const NqFACEMATERIAL *e = (const NqFACEMATERIAL *)l->head;
        for (NqINT c = 0; c < faces[f].vcount; c++) {
            const NqVECTOR &a = e->uv[c], &b = uvs[faces[f].vertexindices[c]];
            if (a.r != b.r || a.s != b.s) return "face " + std::to_string(f) + " corner " + std::to_string(c);
        }
    }
    return "";
}

// Everything an operation or an undo may change, as text.
std::string state_of(NqOBJ *o)
{
    std::string s;
    char buf[64];
    const NqSUBDIVFACE *faces = faces_of(o);
    const NqINT nf = count_of(o, NqSUBDIVA_FaceCount), np = count_of(o, NqSUBDIVA_PointCount);
    for (NqINT f = 0; f < nf; f++) {
        s += "[" + std::to_string(faces[f].face_id) + ":";
        for (NqINT c = 0; c < faces[f].vcount; c++) {
            s += std::to_string(faces[f].vertexindices[c]) + ",";
            if (faces[f].sharpness) s += "s" + std::to_string((int)faces[f].sharpness[c]) + ",";
        }
        for (NqNODE *n = materials_of(o, f)->head; n->next; n = n->next) {
            const NqFACEMATERIAL *e = (const NqFACEMATERIAL *)n;
            s += std::string(" ") + n->name;
            for (NqINT c = 0; e->uv && c < faces[f].vcount; c++) {
                snprintf(buf, sizeof buf, "(%g %g)", e->uv[c].r, e->uv[c].s);
                s += buf;
            }
        }
        s += "]";
    }
    for (NqINT tag : {NqSUBDIVA_SelectedFaces, NqSUBDIVA_HiddenFaces, NqSUBDIVA_SmoothVertices}) {
        const NqUBYTE *b = nullptr;
        NqGetAttrs(o, tag, &b, NqTAG_END);
        const NqINT n = tag == NqSUBDIVA_SmoothVertices ? np : nf;
        s += " |";
        for (NqINT i = 0; b && i < n; i++) s += std::to_string(b[i]);
    }
    s += " |";
    for (NqINT i = 0; i < np; i++) {
        NqINT v = 0;
        NqSendMsgA3(o, NqSUBDIVM_GETVERTEXSHARPNESS, W(i), NULL, &v);
        snprintf(buf, sizeof buf, "%d/%g ", (int)v, weight(o, i));
        s += buf;
    }
    return s;
}

// The UV set's parent face indices match its faces: one per face, each the parent face of the
// same id; "" when so.
std::string parent_data_matches(NqOBJ *set, NqOBJ *parent)
{
    const NqINT *of = nullptr;
    NqGetAttrs(set, NqSDSUVSETA_ParentFaceIndices, &of, NqTAG_END);
    if (!of) return "no parent data";
    const NqSUBDIVFACE *faces = faces_of(set), *pfaces = faces_of(parent);
    for (NqINT f = 0; f < count_of(set, NqSUBDIVA_FaceCount); f++)
        if (of[f] < 0 || of[f] >= count_of(parent, NqSUBDIVA_FaceCount) || pfaces[of[f]].face_id != faces[f].face_id)
            return "face " + std::to_string(f) + " stands for " + std::to_string(of[f]);
    return "";
}

class SdsKeep : public ltest::PrimLayerTest {
  protected:
    NqOBJ *insert(NqOBJ *o)
    {
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    // One operation on `o` as the tool bar runs it: an undo bracket around the layer's
    // PERFORMONSELECTEDA2, or around the message sent to the object itself.
    void run(NqOBJ *o, NqINT method, intptr_t second, bool by_layer)
    {
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        if (by_layer)
            NqSendMsgA3(prims, NqOLAYM_PERFORMONSELECTEDA2, W(method), NULL, W(second));
        else
            NqSendMsgA3(o, method, NULL, NULL, W(second));
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
};

struct Op {
    const char *what;
    NqINT method;
    intptr_t second;
    bool by_layer;
    bool half_selected; // the first three faces selected, else all
};

const Op kOps[] = {
    {"hide", NqSUBDIVM_HIDESELECTEDFACES, 0, true, true},
    {"show all", NqSUBDIVM_SHOWALLFACES, 0, true, false},
    {"flip", NqSUBDIVM_FLIPSELECTEDFACES, 0, true, true},
    {"edge sharpness", NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NqSDSEDGESHARPNESS_SHARP, true, true},
    {"vertex sharpness", NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, NqSDSVERTEXSHARPNESS_SEMISHARP, true, true},
    {"smoothen", NqSUBDIVM_SMOOTHENVERTEXNORMALS, 0, true, true},
    {"flatten", NqSUBDIVM_FLATTENVERTEXNORMALS, 0, true, false},
    {"all faces to triangles", NqSUBDIVM_FACESTOTRIANGLES, 1, false, false},
    {"selected faces to triangles", NqSUBDIVM_FACESTOTRIANGLES, 0, false, true},
    {"melt (logged)", NqSUBDIVM_MELT, 0, true, true},
    {"subdivide (logged)", NqSUBDIVM_SUBDIVIDE, 0, true, false},
    {"invert (logged)", NqSUBDIVM_INVERT, 4, true, false},
    {"to quads (logged)", NqSUBDIVM_SELECTEDFACESTOQUADS, 0, false, true},
};

void select_ops_faces(NqOBJ *o, const Op &op)
{
    std::vector<NqUBYTE> sel((size_t)count_of(o, NqSUBDIVA_FaceCount), 1);
    if (op.half_selected)
        for (size_t f = 3; f < sel.size(); f++) sel[f] = 0;
    NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(NqSUBDIVRES_FACE), NqSUBDIVA_SelectedFaces, sel.data(), NqTAG_END);
}

// Each operation on a dressed surface: its materials on the faces that came from theirs, the
// weights kept, and one undo gives back the exact surface.
TEST_F(SdsKeep, EveryOperationKeepsFaceMaterialsAndWeightsAndUndoRestoresTheSurface)
{
    for (const Op &op : kOps) {
        SCOPED_TRACE(op.what);
        NqOBJ *o = insert(make_grid(NqCLID_SUBDIVISION));
        dress(o);
        select_ops_faces(o, op);
        const std::string before = state_of(o);
        ASSERT_EQ(materials_follow(o), "");
        run(o, op.method, op.second, op.by_layer);
        EXPECT_EQ(materials_follow(o), "");
        for (NqINT i = 0; i < 12; i++) EXPECT_DOUBLE_EQ(weight(o, i), i / 10.0) << i;
        if (state_of(o) != before) {
            EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        }
        EXPECT_EQ(state_of(o), before);
        EXPECT_EQ(materials_follow(o), "");
        NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
    }
}

// Triangulation puts the material of old face 5 on its two triangles, 10 and 11; a material
// attached afterwards and the triangulation are undone one by one, and the quad then takes one
// UV per corner of its material.
TEST_F(SdsKeep, TrianglesCarryTheirFacesMaterialAndUndoLeavesOneUVPerCorner)
{
    NqOBJ *o = insert(make_grid(NqCLID_SUBDIVISION));
    dress(o);
    run(o, NqSUBDIVM_FACESTOTRIANGLES, 1, false);
    ASSERT_EQ(count_of(o, NqSUBDIVA_FaceCount), 12);
    for (NqINT f : {10, 11}) EXPECT_STREQ(materials_of(o, f)->head->name, "M15") << f;
    EXPECT_STREQ(materials_of(o, 5)->head->name, "M12");

    std::vector<NqUBYTE> sel(12, 0);
    sel[0] = 1;
    NqSetAttrs(o, NqSUBDIVA_SelectedFaces, sel.data(), NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, W(0), (void *)"T", NULL));
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqFindName(materials_of(o, 0), "T"), nullptr);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    ASSERT_EQ(count_of(o, NqSUBDIVA_FaceCount), 6);
    EXPECT_EQ(materials_follow(o), "");

    const NqVECTOR uv[4] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_SETFACEMATERIALUV, W(0), (void *)"M10", (void *)uv));
    const NqFACEMATERIAL *e = (const NqFACEMATERIAL *)materials_of(o, 0)->head;
    for (int c = 0; c < 4; c++) EXPECT_EQ(e->uv[c].r, c + 1) << c;
}

// A face given a new corner count keeps its materials with one UV per corner.
TEST_F(SdsKeep, AFaceSetAnewKeepsItsMaterialsWithOneUVPerCorner)
{
    NqOBJ *o = insert(make_grid(NqCLID_SUBDIVISION));
    dress(o);
    const NqINT ring[] = {0, 1, 2, 6, 5, 4};
    ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_SETFACE, W(0), W(6), (void *)ring));
    const NqVECTOR uv[6] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    ASSERT_TRUE(NqSendMsgA3(o, NqSUBDIVM_SETFACEMATERIALUV, W(0), (void *)"M10", (void *)uv));
    const NqFACEMATERIAL *e = (const NqFACEMATERIAL *)materials_of(o, 0)->head;
    for (int c = 0; c < 6; c++) EXPECT_EQ(e->uv[c].r, c + 1) << c;
}

// Joining two surfaces brings the second one's face materials and weights along; one undo
// gives both surfaces back.
TEST_F(SdsKeep, AJoinKeepsTheSecondSurfacesMaterialsAndWeights)
{
    NqOBJ *a = insert(make_grid(NqCLID_SUBDIVISION)), *b = insert(make_grid(NqCLID_SUBDIVISION));
    dress(a);
    dress(b);
    for (NqINT i = 0; i < 12; i++) {
        double v = 0.9 - i / 100.0;
        NqSendMsgA3(b, NqSUBDIVM_SETPOINTWISEVALUE, W(i), W(WEIGHT), &v);
    }
    const std::string before_a = state_of(a), before_b = state_of(b);
    ASSERT_EQ(NqSendMsgA3(prims, NqPLAYM_CONCATENATE, W(NqSUBDIVM_MERGEOBJECTS), W(1), NULL), a);
    ASSERT_EQ(count_of(a, NqSUBDIVA_FaceCount), 12);
    ASSERT_EQ(count_of(a, NqSUBDIVA_PointCount), 24);
    EXPECT_EQ(materials_follow(a), "");
    const NqVECTOR *at = nullptr;
    NqGetAttrs(a, NqSUBDIVA_Points, &at, NqTAG_END);
    for (NqINT i = 0; i < 12; i++) {
        EXPECT_DOUBLE_EQ(weight(a, i), i / 10.0) << i;
        // b's point at (x, y) was number y * 4 + x.
        const NqVECTOR &p = at[12 + i];
        EXPECT_DOUBLE_EQ(weight(a, 12 + i), 0.9 - (p.s * 4 + p.r) / 100.0) << i;
    }
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(state_of(a), before_a);
    EXPECT_EQ(state_of(b), before_b);
}

// A UV set's parent face indices follow its own faces through each operation and its undo;
// a set whose parent data does not fit its faces hands none out.
TEST_F(SdsKeep, AUVSetsParentDataFollowsItsOwnFaces)
{
    NqOBJ *parent = insert(make_grid(NqCLID_SUBDIVISION));
    NqOBJ *set = make_grid(NqCLID_SDSUVSET, parent);
    ASSERT_NE(set, nullptr);
    objs.push_back(set);
    NqSendMsgA3(set, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NULL);
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, parent);
    insert(set);
    ASSERT_EQ(parent_data_matches(set, parent), "");
    for (const Op &op : kOps) {
        SCOPED_TRACE(op.what);
        select_ops_faces(set, op);
        const std::string before = state_of(set);
        run(set, op.method, op.second, op.by_layer);
        EXPECT_EQ(parent_data_matches(set, parent), "");
        if (state_of(set) != before) {
            EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        }
        EXPECT_EQ(count_of(set, NqSUBDIVA_FaceCount), 6);
        EXPECT_EQ(parent_data_matches(set, parent), "");
    }
    run(set, NqSUBDIVM_FACESTOTRIANGLES, 1, false);
    EXPECT_EQ(count_of(set, NqSUBDIVA_FaceCount), 12);
    EXPECT_EQ(parent_data_matches(set, parent), "");

    NqOBJ *untied = make_grid(NqCLID_SDSUVSET, parent); // never asked for its parent faces
    const NqINT *of = (const NqINT *)1;
    NqGetAttrs(untied, NqSDSUVSETA_ParentFaceIndices, &of, NqTAG_END);
    EXPECT_EQ(of, nullptr);
    NqObjectDelete(untied);
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, set);
    objs.pop_back();
}

// Sharpness values the surface has no entry for are refused and change nothing.
TEST_F(SdsKeep, SharpnessOutsideItsValuesIsRefused)
{
    NqOBJ *o = insert(make_grid(NqCLID_SUBDIVISION));
    select_all_faces(o);
    std::vector<NqUBYTE> points(12, 1);
    NqSetAttrs(o, NqSUBDIVA_SelectedVertices, points.data(), NqTAG_END);
    struct Case {
        NqINT method;
        intptr_t value;
        bool kept;
    } cases[] = {
        {NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, 258, false}, {NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, -1, false},
        {NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, 3, false},   {NqSUBDIVM_SETSELECTEDEDGESHARPNESS, -2, false},
        {NqSUBDIVM_SETSELECTEDEDGESHARPNESS, 4, false},     {NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, 2, true},
        {NqSUBDIVM_SETSELECTEDEDGESHARPNESS, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.value);
        const std::string before = state_of(o);
        const bool answered = NqSendMsgA3(o, c.method, NULL, W(c.value), NULL) != nullptr;
        EXPECT_EQ(answered, c.kept);
        if (!c.kept) {
            EXPECT_EQ(state_of(o), before);
        }
        NqINT v = -1;
        const NqINT probe = c.method == NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS ? NqSUBDIVM_GETVERTEXSHARPNESS
                                                                             : NqSUBDIVM_GETEDGESHARPNESS;
        ASSERT_TRUE(NqSendMsgA3(o, probe, W(0), NULL, &v));
        EXPECT_GE(v, 0);
        EXPECT_LE(v, probe == NqSUBDIVM_GETVERTEXSHARPNESS ? 2 : 3);
    }
}

// A NURBS mesh refuses a grid of more points than it holds, by REPARAM or by its counts.
TEST_F(SdsKeep, ANurbsMeshRefusesAGridPastItsBound)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, W(3), NqNUMA_CountV, W(3), NqTAG_END);
    ASSERT_NE(m, nullptr);
    const NqINT cu = count_of(m, NqNUMA_CountU), cv = count_of(m, NqNUMA_CountV);
    EXPECT_EQ(NqSendMsgA3(m, NqNUMM_REPARAM, W(50000), W(50000), NULL), nullptr);
    NqSetAttrs(m, NqNUMA_CountU, W(50000), NqNUMA_CountV, W(50000), NqTAG_END);
    EXPECT_EQ(count_of(m, NqNUMA_CountU), cu);
    EXPECT_EQ(count_of(m, NqNUMA_CountV), cv);
    EXPECT_TRUE(NqSendMsgA3(m, NqNUMM_REPARAM, W(4), W(5), NULL));
    EXPECT_EQ(count_of(m, NqNUMA_CountU) * count_of(m, NqNUMA_CountV), 20);
    NqObjectDelete(m);
}

} // namespace sdskeep
