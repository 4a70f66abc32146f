// The enabling queries of the subdivision-surface tool bar, asked as the tool list asks them: as
// class methods of the bar's class with the select list's count and nodes, on host subdivision
// surfaces with selections of each kind.
#include <string>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqsubdiv.h"
#include "s3sdsquery.h"
#include "sdsgad/s3subdiv.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// The meshes of the cases. M: a quad 0-1-2-3, a triangle 1-4-2 and a pentagon 4-5-6-7-8 (edge
// slots 0-3, 4-6 and 7-11). T: two triangles and a quad. E: points but no face.
enum MeshKind { M, T, E };

// One selected object: its mode, resolution and selection flags ("" leaves the array unset, a
// string of 0 and 1 gives one flag per entry).
struct Sel {
    // The order of the fields matters: the helpers below and several rows of the case table fill
    // this struct by position, so moving or inserting a field silently shifts their values.
    MeshKind mesh = M;
    bool edit = true;
    NqINT resolution = NqSUBDIVRES_POINT;
    // An unset array and an array of zeros are different inputs. With one corner selected, the
    // destroy query answers 1 when the face flags are "000" and 0 when they are "".
    std::string vertices, edges, faces;
};

// Each of these three helpers puts the object in edit mode, picks the resolution that goes with
// its array and leaves the other two arrays unset. Passing "" therefore gives a surface with no
// selection arrays at all. Rows that need a mismatched resolution or several arrays spell out the
// whole struct instead.
Sel points(const std::string &v, MeshKind mesh = M) { return {mesh, true, NqSUBDIVRES_POINT, v, "", ""}; }
Sel edges(const std::string &e, MeshKind mesh = M) { return {mesh, true, NqSUBDIVRES_EDGE, "", e, ""}; }
Sel faces(const std::string &f, MeshKind mesh = M) { return {mesh, true, NqSUBDIVRES_FACE, "", "", f}; }
// Takes its argument by value, so the selection and resolution carry over unchanged and the mode
// is the one difference from the edit-mode case.
Sel object_mode(Sel s)
{
    s.edit = false;
    return s;
}

// Each test builds its selection with add_sds and reads the answer with ask. Both work on the
// fixture's primitive layer, so surfaces added one after another are all part of the next
// question.
class SdsQuery : public SelGadTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the registration below takes the fixture's app. The
        // class must be registered before ask looks it up by name, and a failed ASSERT here keeps
        // the test body from running.
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
    }
    void TearDown() override { SelGadTest::TearDown(); }

    // The edge slots are counted per face, so an edge shared by two faces has two slots: M has 4 +
    // 3 + 5 = 12 and T has 3 + 3 + 4 = 10. Flag strings for edges are indexed by these slots,
    // those for vertices by point number and those for faces by position in the returned list.
    static std::vector<std::vector<NqINT>> mesh_faces(MeshKind kind)
    {
        switch (kind) {
        case M: return {{0, 1, 2, 3}, {1, 4, 2}, {4, 5, 6, 7, 8}};
        case T: return {{0, 1, 2}, {0, 2, 3}, {1, 4, 5, 2}};
        default: return {};
        }
    }

    // A selected surface of `kind` over nine points with the selection `s`.
    NqOBJ *add_sds(const Sel &s, NqVECTOR *uv = nullptr)
    {
        // Every mesh gets the same nine points, whether its faces use them or not. T uses points 0
        // to 5 and E uses none. Vertex flag strings can thus have nine entries for any mesh.
        std::vector<NqVECTOR> pts(9);
        for (int i = 0; i < 9; i++) pts[i] = NqVECTOR{(double)i, (double)(i % 3), 0};
        // The face records point into these vectors, so runs has to outlive the create call.
        std::vector<std::vector<NqINT>> runs = mesh_faces(s.mesh);
        std::vector<NqSUBDIVFACE> recs;
        // The loop variable must be a reference: a copy would be destroyed at the end of each pass
        // and leave the record with a dangling pointer to its corner numbers.
        for (auto &r : runs) recs.push_back(NqSUBDIVFACE{(NqINT)r.size(), r.data(), nullptr, nullptr, nullptr, 0});
        // Mesh E passes a face count of 0 and a null face pointer. A null uv stands for a surface
        // without texture coordinates, which is what every caller but the UV test wants.
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, W(9), NqSUBDIVA_Points, pts.data(),
                                    NqSUBDIVA_FaceCount, W((intptr_t)recs.size()), NqSUBDIVA_Faces,
                                    recs.empty() ? nullptr : recs.data(), NqSUBDIVA_PointwiseUVCoords, uv, NqTAG_END);
        // This is an EXPECT because the ASSERT macros return void and cannot be used in a function
        // that returns a value.
        EXPECT_NE(o, nullptr);
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(s.resolution), NqTAG_END);
        set_flags(o, NqSUBDIVA_SelectedVertices, s.vertices);
        set_flags(o, NqSUBDIVA_SelectedEdges, s.edges);
        set_flags(o, NqSUBDIVA_SelectedFaces, s.faces);
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, W(s.edit));
        // The object joins the layer before it is selected. A further call adds to the selection
        // and does not replace it, which the cases with two objects depend on.
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    // A string shorter than the mesh selects just the leading entries: "1" flags vertex 0 and
    // leaves the rest at zero. The string must not be longer than the 16-byte buffer.
    void set_flags(NqOBJ *o, NqINT tag, const std::string &flags)
    {
        // Returning early keeps the attribute unset. Sending a zeroed array instead would erase
        // the difference between "no array" and "nothing selected" that some cases test.
        if (flags.empty()) return;
        std::vector<NqUBYTE> bytes(16, 0); // more than any mesh has entries: the rest unselected
        for (size_t i = 0; i < flags.size(); i++) bytes[i] = flags[i] == '1';
        NqSetAttrs(o, tag, bytes.data(), NqTAG_END);
    }

    // The answer of `query` on the primitive layer's selection.
    int ask(int query)
    {
        // The select list is fetched anew on every call, so a test may change an object or add one
        // between two questions. The null and zero starting values describe an empty selection.
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        NqINT count = 0;
        NqLIST *nodes = nullptr;
        NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
        // The message goes to the class, not to a gadget, so no tool bar has to be created. The
        // arguments have the same order as in s3sds::query: count, a zero, then the nodes.
        return NqWordToInt(NqSendMsgA3(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), query, W(count), W(0), nodes));
    }
};

// Every query the bar's class answers.
const int all_queries[] = {
    NqSUBDIVTGCM_QUERYADDFACE,
    NqSUBDIVTGCM_QUERYDESTROYFACE,
    NqSUBDIVTGCM_QUERYMERGEVERTICES,
    NqSUBDIVTGCM_QUERYSUBDIVIDE,
    NqSUBDIVTGCM_QUERYSUBDIVIDEFACE,
    NqSUBDIVTGCM_QUERYEXTRUDEFACE,
    NqSUBDIVTGCM_QUERYSPLITEDGE,
    NqSUBDIVTGCM_QUERYADDEDGE,
    NqSUBDIVTGCM_QUERYMERGEFACES,
    NqSUBDIVTGCM_QUERYSEPARATEFACES,
    NqSUBDIVTGCM_QUERYDELETE,
    NqSUBDIVTGCM_QUERYEXTRUDEVERTEX,
    NqSUBDIVTGCM_QUERYMERGEOBJECTS,
    NqSUBDIVTGCM_QUERYHIDESELECTEDFACES,
    NqSUBDIVTGCM_QUERYSHOWALLFACES,
    NqSUBDIVTGCM_QUERYCONNECTEDGES,
    NqSUBDIVTGCM_QUERYFACETOOL,
    NqSUBDIVTGCM_QUERYDUPLICATE,
    NqSUBDIVTGCM_QUERYBEVELEDGE,
    NqSUBDIVTGCM_QUERYBEVELVERTEX,
    NqSUBDIVTGCM_QUERYFLIPFACE,
    NqSUBDIVTGCM_QUERYMERGEEDGES,
    NqSUBDIVTGCM_QUERYDIVIDEFACE,
    NqSUBDIVTGCM_QUERYMAKETUNNEL,
    NqSUBDIVTGCM_QUERYSUBDIVIDELOCALLY,
    NqSUBDIVTGCM_QUERYSELECTINVALIDFACES,
    NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS,
    NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS,
    NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS,
    NqSUBDIVTGCM_QUERYINVERT,
    NqSUBDIVTGCM_QUERYSHARPNESS,
    NqSUBDIVTGCM_QUERYJOINFACES,
    NqSUBDIVTGCM_QUERYFILLHOLES,
    NqSUBDIVTGCM_QUERYUNWRAPUV,
    NqSUBDIVTGCM_QUERYDEFAULTUV,
    NqSUBDIVTGCM_QUERYFLIPREGIONS,
    NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES,
    NqSUBDIVTGCM_QUERYUVSETSELECTED,
    NqSUBDIVTGCM_QUERYCUBICUVSETS,
    NqSUBDIVTGCM_QUERYDUPLICATEANDMIRROR,
    NqSUBDIVTGCM_QUERYWELD,
    NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY,
    NqSUBDIVTGCM_QUERYFLATTEN,
    NqSUBDIVTGCM_QUERYCREASE,
    NqSUBDIVTGCM_QUERYUVFROMVIEW,
    NqSUBDIVTGCM_QUERYSYMMETRY,
};

TEST_F(SdsQuery, NothingSelectedAllowsNothing)
{
    // The query's number is printed on failure, since one loop covers the whole list.
    for (int q : all_queries) EXPECT_EQ(ask(q), 0) << q;
}

// The queries that need point-edit mode refuse an object that is not in it, however much of it
// is selected; the others look at the object alone.
TEST_F(SdsQuery, ObjectModeRefusesTheEditOperations)
{
    // All nine vertices, twelve edge slots and three faces are selected, so a refusal can come
    // from the mode alone and not from too small a selection.
    add_sds(object_mode({M, true, NqSUBDIVRES_FACE, "111111111", "111111111111", "111"}));
    const int need_edit[] = {
        NqSUBDIVTGCM_QUERYADDFACE,     NqSUBDIVTGCM_QUERYDESTROYFACE,   NqSUBDIVTGCM_QUERYMERGEVERTICES,
        NqSUBDIVTGCM_QUERYEXTRUDEFACE, NqSUBDIVTGCM_QUERYMERGEFACES,    NqSUBDIVTGCM_QUERYDELETE,
        NqSUBDIVTGCM_QUERYFACETOOL,    NqSUBDIVTGCM_QUERYDUPLICATE,     NqSUBDIVTGCM_QUERYFLIPREGIONS,
        NqSUBDIVTGCM_QUERYSHARPNESS,   NqSUBDIVTGCM_QUERYUVSETSELECTED, NqSUBDIVTGCM_QUERYSELECTINVALIDFACES};
    for (int q : need_edit) EXPECT_EQ(ask(q), 0) << q;
    // These answer 1 for the same object. Divide face belongs here although it does look at the
    // selection in edit mode: the case table has it refuse selected points there and accept a
    // selected face.
    const int any_mode[] = {NqSUBDIVTGCM_QUERYSUBDIVIDE,   NqSUBDIVTGCM_QUERYINVERT,
                            NqSUBDIVTGCM_QUERYJOINFACES,   NqSUBDIVTGCM_QUERYFILLHOLES,
                            NqSUBDIVTGCM_QUERYDIVIDEFACE,  NqSUBDIVTGCM_QUERYDEFAULTUV,
                            NqSUBDIVTGCM_QUERYCUBICUVSETS, NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY,
                            NqSUBDIVTGCM_QUERYCREASE,      NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES};
    for (int q : any_mode) EXPECT_EQ(ask(q), 1) << q;
}

// One row of the table below: the text printed on failure, the query to ask, one Sel per selected
// object and the expected answer, 0 or 1.
struct Case {
    const char *what;
    int query;
    std::vector<Sel> selection;
    int allowed;
};

// Most rows come in pairs that differ in one respect, so that each limit is seen from both sides.
// Splitting needs neighbouring corners: points 0 and 3 pass because the quad's last corner is next
// to its first, while 0 and 2 are opposite and fail. Joining two corners by an edge accepts 0 and
// 2, but refuses two corners that lie together only in a triangle.
TEST_F(SdsQuery, AnswersFollowTheSelection)
{
    // Counts may apply per object or to the whole selection. Add face wants three vertices in each
    // object, so 2 + 1 is refused. Sharpness needs one selected vertex among objects that share a
    // resolution. For triangles to quads, "101" on T picks a triangle and the quad, one triangle
    // too few, while "110" picks both triangles. The bare resolutions 1 and 2 stand for edge and
    // face, as the row texts say.
    const Case cases[] = {
        {"add face: three vertices", NqSUBDIVTGCM_QUERYADDFACE, {points("111000000")}, 1},
        {"add face: three in the sum only", NqSUBDIVTGCM_QUERYADDFACE, {points("110000000"), points("100000000")}, 0},
        {"add face: three in each", NqSUBDIVTGCM_QUERYADDFACE, {points("111000000"), points("000000111")}, 1},
        {"add face: not at point resolution", NqSUBDIVTGCM_QUERYADDFACE, {{M, true, 1, "111000000", "", ""}}, 0},
        {"destroy: a corner selected", NqSUBDIVTGCM_QUERYDESTROYFACE, {{M, true, 0, "000010000", "", "000"}}, 1},
        {"destroy: no face array", NqSUBDIVTGCM_QUERYDESTROYFACE, {points("000010000")}, 0},
        {"destroy: an edge", NqSUBDIVTGCM_QUERYDESTROYFACE, {edges("000000000001")}, 1},
        {"destroy: no face", NqSUBDIVTGCM_QUERYDESTROYFACE, {faces("000")}, 0},
        {"merge vertices: two at edge resolution",
         NqSUBDIVTGCM_QUERYMERGEVERTICES,
         {{M, true, 1, "100000001", "", ""}},
         1},
        {"merge vertices: one", NqSUBDIVTGCM_QUERYMERGEVERTICES, {points("100000000")}, 0},
        {"split: consecutive corners", NqSUBDIVTGCM_QUERYSPLITEDGE, {points("110000000")}, 1},
        {"split: across the wrap", NqSUBDIVTGCM_QUERYSPLITEDGE, {points("100100000")}, 1},
        {"split: opposite corners", NqSUBDIVTGCM_QUERYSPLITEDGE, {points("101000000")}, 0},
        {"add edge: quad, two corners", NqSUBDIVTGCM_QUERYADDEDGE, {points("101000000")}, 1},
        {"add edge: quad, three corners", NqSUBDIVTGCM_QUERYADDEDGE, {points("111100000")}, 0},
        {"add edge: pentagon, two corners", NqSUBDIVTGCM_QUERYADDEDGE, {points("000010100")}, 1},
        {"add edge: pentagon, four corners", NqSUBDIVTGCM_QUERYADDEDGE, {points("000011110")}, 0},
        {"add edge: two corners of a triangle only", NqSUBDIVTGCM_QUERYADDEDGE, {points("100100000", T)}, 0},
        {"connect: one edge", NqSUBDIVTGCM_QUERYCONNECTEDGES, {edges("100000000000")}, 0},
        {"connect: two edges", NqSUBDIVTGCM_QUERYCONNECTEDGES, {edges("100000000001")}, 1},
        {"connect: three edges", NqSUBDIVTGCM_QUERYCONNECTEDGES, {edges("110000000001")}, 0},
        {"extrude vertex: no vertex array", NqSUBDIVTGCM_QUERYEXTRUDEVERTEX, {faces("100")}, 1},
        {"extrude vertex: none selected", NqSUBDIVTGCM_QUERYEXTRUDEVERTEX, {points("000000000")}, 0},
        {"merge faces: two", NqSUBDIVTGCM_QUERYMERGEFACES, {faces("011")}, 1},
        {"merge faces: one", NqSUBDIVTGCM_QUERYMERGEFACES, {faces("010")}, 0},
        {"hide: a vertex at point resolution", NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, {points("000000001")}, 1},
        {"hide: an edge array at face resolution",
         NqSUBDIVTGCM_QUERYHIDESELECTEDFACES,
         {{M, true, 2, "", "1", "000"}},
         0},
        {"show all: nothing hidden", NqSUBDIVTGCM_QUERYSHOWALLFACES, {faces("111")}, 0},
        {"face tool: two objects", NqSUBDIVTGCM_QUERYFACETOOL, {points(""), points("")}, 0},
        {"face tool: one object", NqSUBDIVTGCM_QUERYFACETOOL, {points("")}, 1},
        {"duplicate: no face", NqSUBDIVTGCM_QUERYDUPLICATE, {points("", E)}, 0},
        {"bevel edge: point resolution", NqSUBDIVTGCM_QUERYBEVELEDGE, {points("111111111")}, 0},
        {"bevel edge: a face", NqSUBDIVTGCM_QUERYBEVELEDGE, {faces("001")}, 1},
        {"merge edges: two edges", NqSUBDIVTGCM_QUERYMERGEEDGES, {edges("010000000010")}, 1},
        {"merge edges: one edge", NqSUBDIVTGCM_QUERYMERGEEDGES, {edges("010000000000")}, 0},
        {"merge edges: a face", NqSUBDIVTGCM_QUERYMERGEEDGES, {faces("100")}, 1},
        {"divide: object mode, faces", NqSUBDIVTGCM_QUERYDIVIDEFACE, {object_mode(points(""))}, 1},
        {"divide: edit mode, points", NqSUBDIVTGCM_QUERYDIVIDEFACE, {points("111111111")}, 0},
        {"divide: edit mode, a face", NqSUBDIVTGCM_QUERYDIVIDEFACE, {faces("100")}, 1},
        {"tunnel: one face", NqSUBDIVTGCM_QUERYMAKETUNNEL, {faces("100")}, 0},
        {"tri to quad: edge resolution counts every triangle", NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, {edges("", T)}, 1},
        {"tri to quad: one triangle", NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, {edges("", M)}, 0},
        {"tri to quad: object mode", NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, {object_mode(points("", T))}, 1},
        {"tri to quad: one selected triangle", NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, {faces("101", T)}, 0},
        {"tri to quad: two selected triangles", NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, {faces("110", T)}, 1},
        {"tri to quad: point resolution", NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, {points("111111111", T)}, 0},
        {"sharpness: one resolution, a vertex", NqSUBDIVTGCM_QUERYSHARPNESS, {points("1"), points("")}, 1},
        {"sharpness: no vertex", NqSUBDIVTGCM_QUERYSHARPNESS, {points("0")}, 0},
        {"sharpness: point and edge resolutions",
         NqSUBDIVTGCM_QUERYSHARPNESS,
         {points("1"), {M, true, 1, "1", "1", ""}},
         0},
        {"merge objects: one", NqSUBDIVTGCM_QUERYMERGEOBJECTS, {object_mode(points(""))}, 0},
        {"merge objects: two in any mode", NqSUBDIVTGCM_QUERYMERGEOBJECTS, {object_mode(points("")), points("")}, 1},
        {"join: two faces", NqSUBDIVTGCM_QUERYJOINFACES, {points("", T)}, 1},
        {"fill holes: three faces", NqSUBDIVTGCM_QUERYFILLHOLES, {points("", T)}, 1},
        {"fill holes: no face", NqSUBDIVTGCM_QUERYFILLHOLES, {points("", E)}, 0},
        {"unwrap geometry: points without faces", NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY, {points("", E)}, 1},
        {"unwrap uv: no coordinates", NqSUBDIVTGCM_QUERYUNWRAPUV, {points("")}, 0},
        {"uv set: a face", NqSUBDIVTGCM_QUERYUVSETSELECTED, {faces("010")}, 1},
    };
    for (const Case &c : cases) {
        // Objects of an earlier row must not stay selected: the face tool row with one object
        // follows the row with two and expects the opposite answer.
        new_scene();
        // No coordinates are passed, so every surface in the table lacks them. That is the reason
        // the unwrap row expects 0.
        for (const Sel &s : c.selection) add_sds(s);
        EXPECT_EQ(ask(c.query), c.allowed) << c.what;
    }
}

// The object count alone is not enough: two cubes are refused, and adding one surface to them
// turns the answer to 1. Cubes count as partners, and the surface may be in object mode.
TEST_F(SdsQuery, MergeObjectsNeedsOneSubdivisionSurface)
{
    add_prim(NqCLID_CUBE);
    add_prim(NqCLID_CUBE);
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYMERGEOBJECTS), 0);
    add_sds(object_mode(points("")));
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYMERGEOBJECTS), 1);
    // Any other query refuses a selected object that is no surface only by its own condition.
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYADDFACE), 0);
}

TEST_F(SdsQuery, UVQueriesNeedCoordinates)
{
    // One coordinate per point, all of them equal. The queries answer 1 even for this collapsed
    // layout, so it is the presence of coordinates that counts. The same surface without them is
    // refused in the case table.
    std::vector<NqVECTOR> uv(9, NqVECTOR{0.5, 0.5, 0});
    add_sds(points(""), uv.data());
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYUNWRAPUV), 1);
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYUVFROMVIEW), 1);
}

// Smoothen wants a selected vertex that is not smooth, flatten one that is, both on a polygonal
// Phong-shaded surface.
TEST_F(SdsQuery, ShadingNormalQueriesFollowTheSmoothFlags)
{
    // Vertices 0 and 1 are selected. The object is kept so that its shading attributes can be
    // changed step by step while the selection stays the same.
    NqOBJ *o = add_sds(points("110000000"));
    NqSetAttrs(o, NqSUBDIVA_Type, W(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_PhongShade, W(1), NqTAG_END);
    // With no smooth array set, the selected vertices count as not smooth, hence 1 here and 0 for
    // flattening.
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS), 1);
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS), 0) << "no smooth array";
    // Exactly the two selected vertices are marked smooth, which swaps both answers. The
    // unselected ones remain not smooth and must not make smoothening available.
    NqUBYTE smooth[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    NqSetAttrs(o, NqSUBDIVA_SmoothVertices, smooth, NqTAG_END);
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS), 0) << "every selected vertex smooth";
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS), 1);
    // The selection and the smooth flags still meet the condition for flattening, so the refusal
    // that follows is due to the shading alone.
    NqSetAttrs(o, NqSUBDIVA_PhongShade, W(0), NqTAG_END);
    EXPECT_EQ(ask(NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS), 0) << "not Phong-shaded";
}

TEST_F(SdsQuery, OtherMethodsAreNotQueries)
{
    // Starts as true so that the check below passes only if the call itself writes false.
    bool handled = true;
    // The function is called directly because the flag is not visible through a message. The count
    // of 1 comes with a null node list, so the answer has to follow from the method number without
    // walking the nodes.
    EXPECT_EQ(s3sds::query(NqSUBDIVTGM_ADDFACE, 1, 0, nullptr, &handled), 0);
    EXPECT_FALSE(handled);
}

} // namespace
