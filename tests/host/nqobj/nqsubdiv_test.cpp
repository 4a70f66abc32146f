// The host's subdivision surface: it keeps copies of the arrays it is given, its selections of
// points, edges and faces in step, the sharpness of each edge slot, and one undo step restores
// the arrays an edit changed.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"
#include "support/layer_fixture.h"

namespace {

// Faces as a mesh buffer holds them: one block of points followed by their UVs, one index run.
struct Buffer {
    // Point i has its UV at block[pcnt + i], so with 8 points the UV of point 1 is block[9].
    // Passing both halves out of one allocation means that wiping or freeing it takes away the
    // points and the UVs together.
    std::vector<NqVECTOR> block; // points, then as many UVs
    std::vector<NqINT> ind;
    // Each entry holds a raw pointer into ind, so a Buffer must stay where it was built: the faces
    // of a copied Buffer would still point into the index run of the original.
    std::vector<NqSUBDIVFACE> faces;
    int pcnt = 0;

    explicit Buffer(const std::vector<std::vector<NqVECTOR>> &polys)
    {
        for (const auto &p : polys) pcnt += (int)p.size();
        block.resize((size_t)pcnt * 2);
        // Reserving the full count first is what keeps the face pointers valid. A push_back that
        // had to reallocate would leave the faces made earlier pointing at freed memory.
        ind.reserve((size_t)pcnt);
        int k = 0;
        for (const auto &p : polys) {
            NqSUBDIVFACE f = {};
            f.vcount = (NqINT)p.size();
            // The end of the filled part of ind is where this face's first index is about to land.
            // With two quads the first face points at ind[0] and the second at ind[4].
            f.vertexindices = ind.data() + ind.size();
            for (const NqVECTOR &v : p) {
                block[(size_t)k] = v;
                // A UV is a tenth of the point's r and s, so a test can tell UVs from points:
                // point {2, 1, 0} gets the UV {0.2, 0.1, 0}.
                block[(size_t)(pcnt + k)] = NqVECTOR{v.r / 10, v.s / 10, 0};
                // Corners are never shared between faces here, even where two lie at the same
                // place, so the indices simply count up: two quads use 0 to 3 and 4 to 7. k may
                // only advance on this line, after both writes above have used it.
                ind.push_back(k++);
            }
            faces.push_back(f);
        }
    }
    // The surface is built from what the buffer holds at the moment of the call, so a test can
    // change ind and call this again. Empty arrays go in as null next to a count of 0.
    NqOBJ *realize() const
    {
        return (NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_MaterialRendering,
            NqIntToWord(NqSDSMATREN_SINGLE), NqSUBDIVA_PointCount, NqIntToWord(pcnt), NqSUBDIVA_Points,
            pcnt ? block.data() : nullptr, NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)faces.size()), NqSUBDIVA_Faces,
            faces.empty() ? nullptr : faces.data(), NqSUBDIVA_PointwiseUVCoords, pcnt ? block.data() + pcnt : nullptr,
            NqSUBDIVA_WrapU, NqIntToWord(0), NqSUBDIVA_WrapV, NqIntToWord(0), NqSUBDIVA_PhongShade, NqIntToWord(1),
            NqTAG_END);
    }
};

// Fixture for tests that need a surface but no layer. The base SetUp has to run first because both
// registrations take the inherited app, and a failed ASSERT here keeps the test body from running.
class Subdiv : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
};

// A snapshot of one surface's main attributes. The counts start at -1 and the pointers at null, so
// an attribute that was not filled in cannot pass for a real count of 0. The arrays are those the
// surface hands out, not copies, so they may only be read while the surface lives and before a
// change that may move them.
struct Got {
    NqINT pcnt = -1, fcnt = -1, type = -1, phong = -1;
    NqVECTOR *points = nullptr, *uvs = nullptr;
    NqSUBDIVFACE *faces = nullptr;
};

// Each tag is followed by the address that receives its value, and NqTAG_END closes the list. A
// new field in Got needs its pair here, otherwise it keeps its default.
Got get(NqOBJ *o)
{
    Got g;
    NqGetAttrs(o, NqSUBDIVA_PointCount, &g.pcnt, NqSUBDIVA_FaceCount, &g.fcnt, NqSUBDIVA_Points, &g.points,
               NqSUBDIVA_PointwiseUVCoords, &g.uvs, NqSUBDIVA_Faces, &g.faces, NqSUBDIVA_Type, &g.type,
               NqSUBDIVA_PhongShade, &g.phong, NqTAG_END);
    return g;
}

} // namespace

// Two quads sharing an edge in space: 8 points, 2 faces; the buffer is wiped and freed at once.
TEST_F(Subdiv, CreationCopiesPointsFacesAndCoordinates)
{
    struct Case {
        const char *what;
        std::vector<std::vector<NqVECTOR>> polys;
        int points, faces;
    } cases[] = {
        {"two quads",
         {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}},
         8,
         2},
        {"a triangle and a pentagon",
         {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}}},
         8,
         2},
        {"nothing", {}, 0, 0},
    };
    for (const Case &c : cases) {
        // The buffer lives on the heap so that it can be destroyed while the surface made from it
        // is still in use.
        Buffer *b = new Buffer(c.polys);
        NqOBJ *o = b->realize();
        ASSERT_NE(o, nullptr) << c.what;
        // This copy has to be taken before the wipe. It keeps the layout of block, points first
        // and UVs from index c.points on, which the comparisons below rely on.
        const std::vector<NqVECTOR> kept = b->block; // what the object must still hold
        // Overwriting before freeing matters: freed memory often still holds its old values, so a
        // surface that had kept the caller's pointers could pass by luck. After the wipe it would
        // show -9 in its points and -1 in its indices.
        std::fill(b->block.begin(), b->block.end(), NqVECTOR{-9, -9, -9});
        std::fill(b->ind.begin(), b->ind.end(), -1);
        delete b;
        const Got g = get(o);
        EXPECT_EQ(g.pcnt, c.points) << c.what;
        EXPECT_EQ(g.fcnt, c.faces) << c.what;
        EXPECT_EQ(g.type, NqSUBDIVTYPE_POLYGONAL) << c.what;
        EXPECT_EQ(g.phong, 1) << c.what;
        // An empty surface answers null for its arrays, not a pointer to an empty block. The loops
        // below then run zero times, so nothing is read through these pointers.
        if (!c.points) {
            EXPECT_EQ(g.points, nullptr);
            EXPECT_EQ(g.faces, nullptr);
        }
        for (int i = 0; i < c.points; i++) {
            EXPECT_EQ(memcmp(&g.points[i], &kept[(size_t)i], sizeof(NqVECTOR)), 0) << c.what << " point " << i;
            EXPECT_EQ(memcmp(&g.uvs[i], &kept[(size_t)(c.points + i)], sizeof(NqVECTOR)), 0) << c.what;
        }
        // next runs on across the faces and does not restart at 0, matching the way Buffer numbers
        // corners: the triangle must read 0 1 2 and the pentagon 3 4 5 6 7.
        int next = 0;
        for (int f = 0; f < c.faces; f++) {
            // This is an ASSERT because the loop below uses vcount as its limit; a wrong count
            // would make it read past the face's indices.
            ASSERT_EQ(g.faces[f].vcount, (NqINT)c.polys[(size_t)f].size()) << c.what;
            for (int v = 0; v < g.faces[f].vcount; v++) EXPECT_EQ(g.faces[f].vertexindices[v], next++) << c.what;
        }
        // A copy has arrays of its own.
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(o, NqRM_COPY, NULL, NULL, NULL);
        ASSERT_NE(copy, nullptr);
        // The original goes before the copy is read, so a copy that still leaned on the original's
        // arrays would be found out. From here on g may not be read through: expected values come
        // from kept, and g.faces serves only as an address to differ from.
        NqObjectDelete(o);
        const Got gc = get(copy);
        EXPECT_EQ(gc.pcnt, c.points);
        if (c.points) {
            EXPECT_EQ(gc.points[c.points - 1].r, kept[(size_t)c.points - 1].r) << c.what;
        }
        if (c.faces) {
            EXPECT_NE(gc.faces, g.faces);
            // The first corner of the last face is the point count less the size of that face: 8 -
            // 5 = 3 for the pentagon and 8 - 4 = 4 for the second quad.
            EXPECT_EQ(gc.faces[c.faces - 1].vertexindices[0], c.points - (int)c.polys.back().size()) << c.what;
        }
        NqObjectDelete(copy);
    }
}

// A face that names a point the surface does not have is refused, and nothing changes.
TEST_F(Subdiv, FacesOutsideThePointsAreRefused)
{
    Buffer b({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}});
    // With three points the valid indices are 0 to 2, so 3 is the first one outside. The face sees
    // the change because its pointer leads into ind.
    b.ind[2] = 3;
    // Errors are emptied before each attempt so that the check after it speaks for that attempt
    // alone.
    clearErrors();
    EXPECT_EQ(b.realize(), nullptr);
    EXPECT_FALSE(errors().empty());

    b.ind[2] = 2;
    NqOBJ *o = b.realize();
    ASSERT_NE(o, nullptr);
    struct Case {
        const char *what;
        // points also picks the kind of SET: 3, the present count, sends a face holding index,
        // while another value sends only the point count and leaves index unused.
        NqINT index, points;
    } cases[] = {
        {"an index beyond the points", 7, 3},
        {"a negative index", -1, 3},
        {"fewer points than the faces use", 2, 2},
    };
    // The cases share one surface, so each one also relies on the refusals before it having left
    // that surface alone.
    for (const Case &c : cases) {
        clearErrors();
        NqINT idx[3] = {0, 1, c.index};
        NqSUBDIVFACE f = {3, idx, nullptr, nullptr, nullptr, 0};
        if (c.points == 3)
            NqSetAttrs(o, NqSUBDIVA_FaceCount, NqIntToWord(1), NqSUBDIVA_Faces, &f, NqTAG_END);
        else
            NqSetAttrs(o, NqSUBDIVA_PointCount, NqIntToWord(c.points), NqTAG_END);
        EXPECT_FALSE(errors().empty()) << c.what;
        const Got g = get(o);
        // Whatever was refused, the surface must still be the one created above: three points and
        // one face whose last corner is point 2.
        EXPECT_EQ(g.pcnt, 3) << c.what;
        ASSERT_EQ(g.fcnt, 1) << c.what;
        EXPECT_EQ(g.faces[0].vertexindices[2], 2) << c.what;
    }
    NqObjectDelete(o);
}

namespace {

void *Wd(intptr_t v) { return NqIntToWord(v); }

// A triangle (points 0 1 2) and a quad (1 3 4 2) sharing the side 1-2: edges 0-2 are the
// triangle's sides, 3-6 the quad's.
NqOBJ *two_faces()
{
    static const NqVECTOR pts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    static NqINT tri[] = {0, 1, 2}, quad[] = {1, 3, 4, 2};
    // faces is a local that is gone once the function returns. That works because the surface
    // copies the faces and their index runs when it is created.
    NqSUBDIVFACE faces[] = {{3, tri, nullptr, nullptr, nullptr, 0}, {4, quad, nullptr, nullptr, nullptr, 0}};
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, Wd(5), NqSUBDIVA_Points, pts,
                                   NqSUBDIVA_FaceCount, Wd(2), NqSUBDIVA_Faces, faces, NqTAG_END);
}

// An attribute that is not answered reads as -1, so the loops below that take their limit from
// here run zero times instead of using an arbitrary count.
NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// The entries of a byte array attribute ("-" when the surface has none).
std::string bytes_of(NqOBJ *o, NqINT tag, NqINT count_tag)
{
    // count_tag must name the count that belongs to the array: FaceCount for face bytes,
    // PointCount for point bytes and EdgeCount for edge bytes. A larger count would read past the
    // end.
    const NqUBYTE *b = nullptr;
    NqGetAttrs(o, tag, &b, NqTAG_END);
    // A surface without the array and one whose array is all zeros are different results: "-"
    // against "00". The tests below use both, so the two must not be folded into one.
    if (!b) return "-";
    std::string out;
    for (NqINT i = 0; i < int_of(o, count_tag); i++) out += b[i] ? '1' : '0';
    return out;
}

// The sharpness of every edge slot, one digit each.
std::string edge_sharpness(NqOBJ *o)
{
    std::string out;
    for (NqINT e = 0; e < int_of(o, NqSUBDIVA_EdgeCount); e++) {
        NqINT v = -1;
        // A slot that gives no answer ends the text with "?", so the comparison fails and shows
        // how far the query got.
        if (!NqSendMsgA3(o, NqSUBDIVM_GETEDGESHARPNESS, Wd(e), NULL, &v)) return out + "?";
        // One character per slot only works for values 0 to 9. In the expected texts 1 stands for
        // semi-sharp and 2 for sharp.
        out += (char)('0' + v);
    }
    return out;
}

// Like edge_sharpness, but with one digit per point, so its length follows the point count and not
// the number of corners.
std::string vertex_sharpness(NqOBJ *o)
{
    std::string out;
    for (NqINT i = 0; i < int_of(o, NqSUBDIVA_PointCount); i++) {
        NqINT v = -1;
        if (!NqSendMsgA3(o, NqSUBDIVM_GETVERTEXSHARPNESS, Wd(i), NULL, &v)) return out + "?";
        out += (char)('0' + v);
    }
    return out;
}

// The faces as "012 1342" (corner indices, faces apart by a space).
std::string faces_of(NqOBJ *o)
{
    NqSUBDIVFACE *f = nullptr;
    NqGetAttrs(o, NqSUBDIVA_Faces, &f, NqTAG_END);
    std::string out;
    for (NqINT i = 0; i < int_of(o, NqSUBDIVA_FaceCount); i++) {
        if (i) out += ' ';
        // Indices are written as single digits, which holds for surfaces of up to ten points. A
        // test with a larger surface would need a separator between the corners.
        for (NqINT c = 0; c < f[i].vcount; c++) out += (char)('0' + f[i].vertexindices[c]);
    }
    return out;
}

// Selections add up over calls, and the order of the indices is the order of picking, which
// ADDFACE depends on. Replies are ignored, so a test about a refused handle has to send the
// message itself.
void select(NqOBJ *o, int kind, std::initializer_list<int> indices)
{
    for (int i : indices) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, Wd(i), NULL, Wd(kind));
}

} // namespace

TEST_F(Subdiv, SelectingAFaceSelectsItsPointsAndUnselectingAllClearsEveryKind)
{
    NqOBJ *o = two_faces();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedFaces, NqSUBDIVA_FaceCount), "-"); // nothing selected yet
    // The steps build on one another. Selecting the quad takes its points 1, 3, 4 and 2, giving
    // "01111", and the triangle adds point 0. Unselecting the quad drops 3 and 4 but keeps 1 and
    // 2, which the triangle still holds, hence "11100".
    struct Step {
        const char *what;
        NqINT method, index, kind;
        const char *faces, *points;
    } steps[] = {
        {"the quad", NqPRIMM_SELECTHANDLE, 1, NqSUBDIVRES_FACE, "01", "01111"},
        {"the triangle too", NqPRIMM_SELECTHANDLE, 0, NqSUBDIVRES_FACE, "11", "11111"},
        {"the quad no more: the shared points stay", NqPRIMM_UNSELECTHANDLE, 1, NqSUBDIVRES_FACE, "10", "11100"},
        {"a face that is not there", NqPRIMM_SELECTHANDLE, 2, NqSUBDIVRES_FACE, "10", "11100"},
    };
    for (const Step &s : steps) {
        NqSendMsgA3(o, s.method, Wd(s.index), NULL, Wd(s.kind));
        EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedFaces, NqSUBDIVA_FaceCount), s.faces) << s.what;
        EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedVertices, NqSUBDIVA_PointCount), s.points) << s.what;
    }
    // The surface has 3 + 4 = 7 edges, numbered 0 to 6, so 7 is the first one outside and gets a
    // null reply.
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, Wd(7), NULL, Wd(NqSUBDIVRES_EDGE)), nullptr);
    select(o, NqSUBDIVRES_EDGE, {6});
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedEdges, NqSUBDIVA_EdgeCount), "0000001");
    NqSendMsgA3(o, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    // Unselecting leaves the arrays in place, filled with zeros, so the text is "00" and not the
    // "-" of a surface on which nothing was ever selected.
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedFaces, NqSUBDIVA_FaceCount), "00");
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedEdges, NqSUBDIVA_EdgeCount), "0000000");
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedVertices, NqSUBDIVA_PointCount), "00000");
    NqObjectDelete(o);
}

// A SET takes what it names and keeps the rest where it is: the arrays handed out before stay
// those of the surface, counts resize the point and face arrays with their selections, and a
// refused SET leaves every array, selection and count as it was.
TEST_F(Subdiv, ASetTakesWhatItNamesAndARefusedSetChangesNothing)
{
    static const NqVECTOR uvs[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    // Only the second entry is unusable, which shows that the array is taken whole or not at all:
    // the four good entries must not get through either.
    static const NqVECTOR bad[] = {{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    static NqINT outside[] = {0, 1, 9};
    NqSUBDIVFACE outside_face[] = {{3, outside, nullptr, nullptr, nullptr, 0}};
    struct Case {
        const char *what;
        std::vector<NqTAG> tags;
        // refused means that the whole SET is dropped, reported that an error was raised. The last
        // case needs them apart: its coordinates are reported and skipped, yet the face selection
        // in the same SET is taken.
        bool refused, reported;
        NqINT points, faces;
        // A lower face count cuts the edge slots too, from 7 to the triangle's 3, but leaves the
        // point selection alone: "01111" stays although the quad that caused it is gone. In the
        // last case the face bytes are given directly, which does not select the points of the
        // faces, so point 0 stays 0.
        const char *face_text, *selected_points, *selected_faces, *selected_edges;
    } cases[] = {
        {"a flag alone", {{NqSUBDIVA_PhongShade, Wd(1)}}, false, false, 5, 2, "012 1342", "01111", "01", "1000000"},
        {"more points", {{NqSUBDIVA_PointCount, Wd(7)}}, false, false, 7, 2, "012 1342", "0111100", "01", "1000000"},
        {"fewer faces", {{NqSUBDIVA_FaceCount, Wd(1)}}, false, false, 5, 1, "012", "01111", "0", "100"},
        {"fewer points than a face uses",
         {{NqSUBDIVA_PointCount, Wd(3)}},
         true,
         true,
         5,
         2,
         "012 1342",
         "01111",
         "01",
         "1000000"},
        {"new points with a face outside them",
         {{NqSUBDIVA_Points, (void *)uvs}, {NqSUBDIVA_FaceCount, Wd(1)}, {NqSUBDIVA_Faces, outside_face}},
         true,
         true,
         5,
         2,
         "012 1342",
         "01111",
         "01",
         "1000000"},
        {"coordinates of which one is not a number (not taken, the rest is)",
         {{NqSUBDIVA_PointwiseUVCoords, (void *)bad}, {NqSUBDIVA_SelectedFaces, (void *)"\1\1"}},
         false,
         true,
         5,
         2,
         "012 1342",
         "01111",
         "11",
         "1000000"},
    };
    for (const Case &c : cases) {
        NqOBJ *o = two_faces();
        ASSERT_NE(o, nullptr);
        NqSetAttrs(o, NqSUBDIVA_PointwiseUVCoords, uvs, NqTAG_END);
        // Every case starts from the same selections: the quad gives faces "01" and points
        // "01111", and edge 0 gives "1000000". The expected texts are to be read as changes from
        // these.
        select(o, NqSUBDIVRES_FACE, {1});
        select(o, NqSUBDIVRES_EDGE, {0});
        const Got before = get(o);
        std::vector<NqTAG> tags = c.tags;
        // The terminator goes onto a copy of the case's tags, because NqSetAttrsA takes a list
        // with no length and reads up to NqTAG_END.
        tags.push_back({NqTAG_END, nullptr});
        clearErrors();
        NqSetAttrsA(o, tags.data());
        EXPECT_EQ(!errors().empty(), c.reported) << c.what;
        const Got g = get(o);
        EXPECT_EQ(g.pcnt, c.points) << c.what;
        EXPECT_EQ(g.fcnt, c.faces) << c.what;
        EXPECT_EQ(faces_of(o), c.face_text) << c.what;
        EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedVertices, NqSUBDIVA_PointCount), c.selected_points) << c.what;
        EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedFaces, NqSUBDIVA_FaceCount), c.selected_faces) << c.what;
        EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedEdges, NqSUBDIVA_EdgeCount), c.selected_edges) << c.what;
        for (NqINT i = 0; i < g.pcnt; i++) {
            // The coordinates set before the case must survive all of them, the one with the NAN
            // included. Growing from 5 to 7 points gives the two new ones zero coordinates.
            const NqVECTOR want = i < 5 ? uvs[i] : NqVECTOR{0, 0, 0};
            EXPECT_EQ(memcmp(&g.uvs[i], &want, sizeof want), 0) << c.what << " coordinate " << i;
        }
        // The addresses must hold whenever the point count does, and after each refusal. Only the
        // case that grows to 7 points is exempt, since larger arrays may have to move.
        if (c.refused || c.points == 5) {
            EXPECT_EQ(g.points, before.points) << c.what << ": the points stay where they were";
            EXPECT_EQ(g.uvs, before.uvs) << c.what;
        }
        NqObjectDelete(o);
    }
}

// A position edit moves the points of the selected faces by the components its mask names.
TEST_F(Subdiv, SelectedPointsTakeTheComponentsTheMaskNames)
{
    NqOBJ *o = two_faces();
    ASSERT_NE(o, nullptr);
    const NqVECTGVAL up = {{0, 5, 0}, 0, {0, 1, 0}};
    // With no point selected the edit answers null. The expected values at the end also show that
    // it moved nothing, since one more shift by 5 would appear in them.
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SETSELECTEDPOINTS, Wd(2), (void *)&up, NULL), nullptr) << "nothing selected";
    NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, Wd(0), NULL, Wd(NqSUBDIVRES_FACE)); // the triangle: points 0, 1, 2
    ASSERT_NE(NqSendMsgA3(o, NqPRIMM_SETSELECTEDPOINTS, Wd(2), (void *)&up, NULL), nullptr);
    // The 9s are there to be ignored: mask 1 names r only, so a 9 in s or t would mean that the
    // mask was not obeyed.
    const NqVECTGVAL x = {{7, 9, 9}, 0, {0, 0, 0}};
    ASSERT_NE(NqSendMsgA3(o, NqPRIMM_SETSELECTEDPOINTS, Wd(1), (void *)&x, NULL), nullptr);
    const Got g = get(o);
    // The values fit the first vector plus the third one times the old component. In s, points 0,
    // 1 and 2 go from 0, 0, 1 to 5 + 0, 5 + 0, 5 + 1; in r the factor is 0, so all three become 7.
    // Points 3 and 4 are not selected and stay.
    const NqVECTOR expected[] = {{7, 5, 0}, {7, 5, 0}, {7, 6, 0}, {2, 0, 0}, {2, 1, 0}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(g.points[i].r, expected[i].r) << i;
        EXPECT_EQ(g.points[i].s, expected[i].s) << i;
        EXPECT_EQ(g.points[i].t, expected[i].t) << i;
    }
    NqObjectDelete(o);
}

// A transformation of the whole geometry moves every point, one of the selected points the
// selected ones only; a move of the handle alone leaves every point where it stands in absolute
// space, and one of the object's space carries the points with it.
TEST_F(Subdiv, TransformationsMoveThePointsTheyName)
{
    struct Case {
        const char *what;
        NqINT flags, space;
        NqVECTOR shift;
        bool placed;  // the surface's space is moved and turned first
        // Used as a factor on the shift, 1 for a point that must move and 0 for one that must
        // stay.
        int moved[5]; // the points that move by the shift in absolute space
    };
    const Case cases[] = {
        {"whole geometry", NqPRTRF_OBJECT, NqSPACE_OBJECT, {0, 0, 1}, false, {1, 1, 1, 1, 1}},
        {"selected points", NqPRTRF_POINTS, NqSPACE_OBJECT, {0, 0, 1}, false, {1, 1, 1, 0, 0}},
        {"the handle alone",
         NqPRTRF_TRANSLATE | NqPRTRF_USEOPTIMIZATIONFLAGS,
         NqSPACE_MATRIX,
         {1, 2, 3},
         true,
         {0, 0, 0, 0, 0}},
        {"the object's space", 0, NqSPACE_ABSOLUTE, {0, 0, 1}, true, {1, 1, 1, 1, 1}},
    };
    auto absolute = [](NqOBJ *o) {
        const Got g = get(o);
        // The points are copied out before they are converted, because the message below rewrites
        // the vector it is given and would otherwise change the surface itself. The max turns an
        // unanswered count of -1 into an empty list.
        std::vector<NqVECTOR> out(g.points, g.points + std::max<NqINT>(g.pcnt, 0));
        for (NqVECTOR &p : out) NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *o = two_faces();
        ASSERT_NE(o, nullptr);
        if (c.placed) {
            // An offset of 5 and a quarter turn make object space and absolute space differ, so a
            // transformation applied in the wrong space gives other numbers.
            const NqVECTOR at = {5, 0, 0}, turn = {0, 0, M_PI / 2};
            NqSetAttrs(o, NqPRIMA_MatrixTranslate, &at, NqPRIMA_MatrixRotate, &turn, NqTAG_END);
        }
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, Wd(NqSUBDIVRES_FACE), NqTAG_END);
        // The triangle is selected in every case, not only in the one about selected points: the
        // whole-geometry case must move points 3 and 4 although they are not selected.
        NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, Wd(0), NULL, Wd(NqSUBDIVRES_FACE)); // the triangle: points 0, 1, 2
        const std::vector<NqVECTOR> before = absolute(o);
        ASSERT_EQ(before.size(), 5u);
        // Starting from zero leaves the fields that are not set below at 0 rather than undefined.
        NqPRIMTRANSFORM rec = {};
        NqMxTranslate(rec.tr, c.shift.r, c.shift.s, c.shift.t);
        rec.flags = c.flags;
        rec.space = c.space;
        ASSERT_NE(NqSendMsgA3(o, NqPRIMM_TRANSFORM, NULL, NULL, &rec), nullptr);
        const std::vector<NqVECTOR> after = absolute(o);
        ASSERT_EQ(after.size(), 5u);
        for (size_t i = 0; i < 5; i++) {
            const double k = c.moved[i];
            // The comparison has a tolerance because the turned space goes through a sine and a
            // cosine, which do not come out exact.
            EXPECT_NEAR(after[i].r, before[i].r + k * c.shift.r, 1e-12) << i;
            EXPECT_NEAR(after[i].s, before[i].s + k * c.shift.s, 1e-12) << i;
            EXPECT_NEAR(after[i].t, before[i].t + k * c.shift.t, 1e-12) << i;
        }
        NqObjectDelete(o);
    }
}

// Edges count the corners in face order; the sharpness methods follow the resolution.
TEST_F(Subdiv, SharpnessIsKeptPerEdgeSlotAndPerPoint)
{
    struct Case {
        const char *what;
        NqINT resolution, kind;
        std::initializer_list<int> picked;
        // The quad owns slots 3 to 6. Picking edge 4 sets that slot alone, while picking face 1
        // sets all four, giving "0002222". Side 1-2 also belongs to the triangle, yet the
        // triangle's slot for it, edge 1, stays 0.
        const char *edges, *points;
    } cases[] = {
        {"one edge of the quad", NqSUBDIVRES_EDGE, NqSUBDIVRES_EDGE, {4}, "0000200", "00000"},
        {"every side of the quad", NqSUBDIVRES_FACE, NqSUBDIVRES_FACE, {1}, "0002222", "00000"},
        {"points: the edges stay, the points change", NqSUBDIVRES_POINT, NqSUBDIVRES_POINT, {1, 4}, "0000000", "02002"},
    };
    for (const Case &c : cases) {
        NqOBJ *o = two_faces();
        ASSERT_EQ(int_of(o, NqSUBDIVA_EdgeCount), 7) << c.what;
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, Wd(c.resolution), NqTAG_END);
        select(o, c.kind, c.picked);
        // Sent under every resolution on purpose: with points as the resolution it must leave all
        // edges at 0, which the third case checks.
        NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NULL, Wd(NqSDSEDGESHARPNESS_SHARP), NULL);
        if (c.resolution == NqSUBDIVRES_POINT)
            NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, NULL, Wd(NqSDSVERTEXSHARPNESS_SHARP), NULL);
        EXPECT_EQ(edge_sharpness(o), c.edges) << c.what;
        EXPECT_EQ(vertex_sharpness(o), c.points) << c.what;
        NqINT v = -1;
        // Edge 7 is one past the last slot and point -1 one before the first, so the two queries
        // try both ends of the range.
        EXPECT_EQ(NqSendMsgA3(o, NqSUBDIVM_GETEDGESHARPNESS, Wd(7), NULL, &v), nullptr) << c.what;
        EXPECT_EQ(NqSendMsgA3(o, NqSUBDIVM_GETVERTEXSHARPNESS, Wd(-1), NULL, &v), nullptr) << c.what;
        NqObjectDelete(o);
    }
}

TEST_F(Subdiv, EditsOfTheSelectedFacesAndTheQueries)
{
    NqOBJ *o = two_faces();
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqSUBDIVM_GETMAXEDGESPERFACE, NULL, NULL, NULL)), 4);
    // An allocation answers the present id and then moves on by one, so starting from 7 the
    // replies are 7 and 8 and the attribute ends at 9.
    NqSetAttrs(o, NqSUBDIVA_NextFaceId, Wd(7), NqTAG_END);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqSUBDIVM_ALLOCFACEID, NULL, NULL, NULL)), 7);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqSUBDIVM_ALLOCFACEID, NULL, NULL, NULL)), 8);
    EXPECT_EQ(int_of(o, NqSUBDIVA_NextFaceId), 9);

    NqSetAttrs(o, NqSUBDIVA_SelectResolution, Wd(NqSUBDIVRES_FACE), NqTAG_END);
    select(o, NqSUBDIVRES_FACE, {1});
    NqSendMsgA3(o, NqSUBDIVM_HIDESELECTEDFACES, NULL, NULL, NULL);
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_HiddenFaces, NqSUBDIVA_FaceCount), "01");
    NqSendMsgA3(o, NqSUBDIVM_SHOWALLFACES, NULL, NULL, NULL);
    // Showing all faces leaves the surface without a hidden array, hence "-" and not "00".
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_HiddenFaces, NqSUBDIVA_FaceCount), "-");

    // Flipping the quad: its sharp side 3-4 (edge 4) is still the side between points 3 and 4.
    NqSetAttrs(o, NqSUBDIVA_SelectResolution, Wd(NqSUBDIVRES_EDGE), NqTAG_END);
    // The quad is still selected from above. With edges as the resolution only slot 4 becomes
    // sharp; under the face resolution all four sides of the quad would.
    select(o, NqSUBDIVRES_EDGE, {4});
    NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NULL, Wd(NqSDSEDGESHARPNESS_SEMISHARP), NULL);
    NqSetAttrs(o, NqSUBDIVA_SelectResolution, Wd(NqSUBDIVRES_FACE), NqTAG_END);
    NqSendMsgA3(o, NqSUBDIVM_FLIPSELECTEDFACES, NULL, NULL, NULL);
    // The quad 1 3 4 2 turns into 2 4 3 1. Its sides change slots with it: the old slots 3 and 5
    // trade places, while 4 and 6 keep theirs.
    EXPECT_EQ(faces_of(o), "012 2431");
    EXPECT_EQ(edge_sharpness(o), "0000100"); // 2-4, 4-3, 3-1, 1-2: side 4-3 is edge 4
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedEdges, NqSUBDIVA_EdgeCount), "0000100");

    // Faces to triangles: the selected faces (p3 0), or every face (p3 1); each triangle of a
    // hidden face is hidden.
    NqSendMsgA3(o, NqSUBDIVM_HIDESELECTEDFACES, NULL, NULL, NULL);
    NqSendMsgA3(o, NqSUBDIVM_FACESTOTRIANGLES, NULL, NULL, Wd(0));
    // The quad 2 4 3 1 is split from its first corner into 2 4 3 and 2 3 1. The triangle 0 1 2 was
    // not selected and keeps its place at the front.
    EXPECT_EQ(faces_of(o), "012 243 231");
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_SelectedFaces, NqSUBDIVA_FaceCount), "011");
    EXPECT_EQ(bytes_of(o, NqSUBDIVA_HiddenFaces, NqSUBDIVA_FaceCount), "011");
    // There are now 9 slots. The first new triangle has 2-4, 4-3 and 3-2 in slots 3, 4 and 5, so
    // side 4-3 is still slot 4; the diagonal 2-3 takes slots 5 and 6, both 0.
    EXPECT_EQ(edge_sharpness(o), "000010000"); // side 4-3 stays sharp, the new diagonal is not
    const int calls = NqHostSubdivCallCount(o);
    ASSERT_GE(calls, 4);
    // Index -1 reads the latest recorded call, while the count itself is already one past the end
    // and answers null.
    EXPECT_EQ(NqHostSubdivCall(o, -1)->method, NqSUBDIVM_FACESTOTRIANGLES);
    EXPECT_EQ(NqHostSubdivCall(o, calls), nullptr);
    NqObjectDelete(o);
}

// Two UV sets: the one made with a parent answers it.
TEST_F(Subdiv, AUVSetIsASurfaceThatKnowsItsParent)
{
    NqOBJ *parent = two_faces();
    static const NqVECTOR uv[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    static NqINT tri[] = {0, 1, 2};
    NqSUBDIVFACE face = {3, tri, nullptr, nullptr, nullptr, 0};
    NqOBJ *set =
        (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSDSUVSETA_Parent, parent, NqSUBDIVA_PointCount, Wd(3),
                                NqSUBDIVA_Points, uv, NqSUBDIVA_FaceCount, Wd(1), NqSUBDIVA_Faces, &face, NqTAG_END);
    ASSERT_NE(set, nullptr);
    // A set made without a parent is valid too and answers null when asked for one.
    NqOBJ *orphan = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(set, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), parent);
    EXPECT_EQ(NqSendMsgA3(orphan, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(faces_of(set), "012");
    EXPECT_TRUE(NqObjectIsOfKind(set, NqCLID_SUBDIVISION));
    // The sets are deleted before the surface that one of them names as its parent.
    for (NqOBJ *o : {orphan, set, parent}) NqObjectDelete(o);
}

namespace {

// Fixture for edits that go through a layer and its undo. The layer is made after the base is set
// up and deleted before the base is torn down, so it never outlives what the base provides.
class SubdivUndo : public ltest::LayerTest {
  protected:
    NqOBJ *prims = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_NE(prims, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(prims);
        LayerTest::TearDown();
    }
};

// Everything an edit may change, as text.
std::string state_of(NqOBJ *o)
{
    // The separators keep the parts apart, so a digit lost in one and gained in the next cannot
    // give the same text. Point positions and the point and edge selections are not included; a
    // test of an edit that changes those needs its own check.
    return faces_of(o) + " | " + edge_sharpness(o) + " | " + vertex_sharpness(o) + " | " +
           bytes_of(o, NqSUBDIVA_HiddenFaces, NqSUBDIVA_FaceCount) + " | " +
           bytes_of(o, NqSUBDIVA_SelectedFaces, NqSUBDIVA_FaceCount) + " | " +
           bytes_of(o, NqSUBDIVA_SmoothVertices, NqSUBDIVA_PointCount);
}

} // namespace

// Each edit, performed by the layer on the selected surface inside one bracket, is undone by one
// undo, whichever arrays it changed; the topology methods the host does not compute are logged.
TEST_F(SubdivUndo, OneUndoRestoresWhatAnEditChanged)
{
    struct Case {
        const char *what;
        // second is the argument that goes with the method, such as the sharpness to set. It is
        // only passed on when the layer performs the edit.
        NqINT method, second;
        bool by_layer; // else sent to the object inside the bracket
    } cases[] = {
        {"hide", NqSUBDIVM_HIDESELECTEDFACES, 0, true},
        {"flip", NqSUBDIVM_FLIPSELECTEDFACES, 0, true},
        {"edge sharpness", NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NqSDSEDGESHARPNESS_SHARP, true},
        {"smoothen", NqSUBDIVM_SMOOTHENVERTEXNORMALS, 0, true},
        {"melt (logged)", NqSUBDIVM_MELT, 0, true},
        {"invert (logged)", NqSUBDIVM_INVERT, 4, true},
        {"to triangles", NqSUBDIVM_FACESTOTRIANGLES, 0, false},
    };
    for (const Case &c : cases) {
        NqOBJ *o = two_faces();
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, Wd(NqSUBDIVRES_FACE), NqTAG_END);
        select(o, NqSUBDIVRES_FACE, {1});
        // Taken after the selection, so that the undo is measured against the surface with its
        // quad selected.
        const std::string before = state_of(o);
        // The bracket joins all that the edit changes into one step. Splitting to triangles, for
        // example, changes faces, edge slots, hidden faces and selection, and a single undo has to
        // bring all of them back.
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        if (c.by_layer)
            NqSendMsgA3(prims, NqOLAYM_PERFORMONSELECTEDA2, Wd(c.method), NULL, Wd(c.second));
        else
            NqSendMsgA3(o, c.method, NULL, NULL, Wd(0));
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
        const NqHOSTSUBDIVCALL *last = NqHostSubdivCall(o, -1);
        ASSERT_NE(last, nullptr) << c.what;
        EXPECT_EQ(last->method, c.method) << c.what;
        // The layer message's last argument reaches the surface as the method's p2. The direct
        // send passes NULL there, so 0 is expected.
        EXPECT_EQ(last->p2, c.by_layer ? c.second : 0) << c.what;
        // A logged edit changes nothing here; the surface still announces it, so it is a step.
        const bool logged_only = c.method == NqSUBDIVM_MELT || c.method == NqSUBDIVM_INVERT;
        EXPECT_EQ(state_of(o) != before, !logged_only) << c.what;
        EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL)) << c.what;
        EXPECT_EQ(state_of(o), before) << c.what;
        // The surface leaves the layer before the next case, because the layer's edits go to all
        // selected objects and would otherwise reach this one again.
        NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
    }
}

// The layer switches the selected surfaces between editing their points and the object.
TEST_F(SubdivUndo, EditModeFollowsTheLayersEditMethods)
{
    NqOBJ *a = two_faces(), *b = two_faces();
    for (NqOBJ *o : {a, b}) {
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
    }
    // Only a starts in edit mode, so the first toggle must turn a off and b on. This shows that
    // each surface flips its own state and is not set to one common value.
    NqSendMsgA3(a, NqPRIMM_SETEDIT, NULL, NULL, Wd(1));
    struct Step {
        NqINT method;
        bool a, b;
    } steps[] = {{NqPLAYM_TOGGLEEDITOBJECTS, false, true},
                 {NqPLAYM_EDITOBJECTS, true, true},
                 {NqPLAYM_TOGGLEEDITOBJECTS, false, false}};
    // The steps run in order on the same two surfaces: a toggle from on/off gives off/on, editing
    // puts both on whatever they were, and the next toggle turns both off.
    for (const Step &s : steps) {
        NqSendMsgA3(prims, s.method, NULL, NULL, NULL);
        EXPECT_EQ(NqSendMsgA(a, NqPRIMM_EDITING, NULL) != nullptr, s.a) << s.method;
        EXPECT_EQ(NqSendMsgA(b, NqPRIMM_EDITING, NULL) != nullptr, s.b) << s.method;
    }
}

// A new face takes the selected points in the order they were picked; fewer than three make no
// face and change nothing; one undo takes the face away.
TEST_F(SubdivUndo, AddFaceMakesAFaceOfThePickedPointsThatUndoRemoves)
{
    NqOBJ *o = two_faces();
    NqSendMsgA(prims, NqOLAYM_INSERT, o);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
    select(o, NqSUBDIVRES_POINT, {3, 0});
    const std::string before = state_of(o);
    const int calls = NqHostSubdivCallCount(o);
    EXPECT_EQ(NqSendMsgA3(o, NqSUBDIVM_ADDFACE, NULL, NULL, NULL), nullptr) << "two points make no face";
    EXPECT_EQ(state_of(o), before);
    // The refused call is not recorded either, so the count of calls only grows for an edit that
    // was carried out.
    EXPECT_EQ(NqHostSubdivCallCount(o), calls);
    // These picks join the 3 and 0 from before, so the order is now 3, 0, 4, 2.
    select(o, NqSUBDIVRES_POINT, {4, 2});
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(prims, NqOLAYM_PERFORMONSELECTEDA2, Wd(NqSUBDIVM_ADDFACE), NULL, Wd(0));
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    // The face reads 3042, the order of picking; sorted indices would have given 0234.
    EXPECT_EQ(faces_of(o), "012 1342 3042");
    // The new face brings a slot for each of its corners: 3 + 4 + 4 = 11.
    EXPECT_EQ(int_of(o, NqSUBDIVA_EdgeCount), 11);
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(faces_of(o), "012 1342");
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
}

// Merged points become one at their middle; the faces name it, a corner repeated next to itself
// goes, and a face of fewer than three corners goes.
TEST_F(Subdiv, MergeVerticesLeavesOnePointTheFacesShare)
{
    struct Case {
        const char *what;
        std::vector<NqVECTOR> points;
        std::vector<std::vector<NqINT>> faces;
        std::vector<int> merged;
        // In the seam case point 3 merges into point 1 and the old point 4 moves down to 3, so the
        // face 3 4 2 becomes 1 3 2.
        const char *faces_after;
        // For the quad, corners 1 and 2 become point 1 and the old 3 becomes 2. The face 0 1 2 3
        // turns into 0 1 1 2, and dropping the repeat leaves 0 1 2 on three points.
        NqINT points_after;
        // In the last case points 0 and 2 meet at {0, 0.5, 0}. The first triangle becomes 0 1 0,
        // whose last corner is next to its first, so two corners are left and it goes. The second,
        // 1 3 2, is renumbered to 1 2 0.
        NqVECTOR at; // where the first merged point is after it
    } cases[] = {
        {"two triangles with a seam of doubled points",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
         {{0, 1, 2}, {3, 4, 2}},
         {1, 3},
         "012 132",
         4,
         {1, 0, 0}},
        {"a quad whose two neighbouring corners meet",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
         {{0, 1, 2, 3}},
         {2, 1},
         "012",
         3,
         {2, 1, 0}},
        {"a triangle that shrinks to a side goes",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
         {{0, 1, 2}, {1, 3, 2}},
         {0, 2},
         "120",
         3,
         {0, 0.5, 0}},
    };
    for (const Case &c : cases) {
        std::vector<NqSUBDIVFACE> faces;
        // The faces need pointers to indices that are not const, hence a copy of the case's runs.
        // It must live until the surface has been created.
        std::vector<std::vector<NqINT>> runs = c.faces;
        for (auto &r : runs) faces.push_back({(NqINT)r.size(), r.data(), nullptr, nullptr, nullptr, 0});
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, Wd((int)c.points.size()),
                                           NqSUBDIVA_Points, c.points.data(), NqSUBDIVA_FaceCount,
                                           Wd((int)faces.size()), NqSUBDIVA_Faces, faces.data(), NqTAG_END);
        ASSERT_NE(o, nullptr) << c.what;
        for (int v : c.merged) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, Wd(v), NULL, Wd(NqSUBDIVRES_POINT));
        EXPECT_NE(NqSendMsgA3(o, NqSUBDIVM_MERGEVERTICES, NULL, NULL, NULL), nullptr) << c.what;
        EXPECT_EQ(faces_of(o), c.faces_after) << c.what;
        EXPECT_EQ(int_of(o, NqSUBDIVA_PointCount), c.points_after) << c.what;
        NqVECTOR *pts = nullptr;
        NqGetAttrs(o, NqSUBDIVA_Points, &pts, NqTAG_END);
        // The merged point takes the lowest index of its group whatever the picking order: the
        // quad case picks 2 before 1 and the result is point 1.
        const int first = *std::min_element(c.merged.begin(), c.merged.end());
        ASSERT_NE(pts, nullptr);
        // Exact comparison is fine here, since the middles in these cases (1, 2 and 0.5, for
        // instance) have exact binary values.
        EXPECT_EQ(pts[first].r, c.at.r) << c.what;
        EXPECT_EQ(pts[first].s, c.at.s) << c.what;
        EXPECT_EQ(pts[first].t, c.at.t) << c.what;
        NqObjectDelete(o);
    }
}

// Groups merged at once end as the same groups merged one after the other: the same faces, the
// same points at their groups' middles. An entry that names a later point, one that merges on,
// or a count that is not the point count is refused and changes nothing.
TEST_F(Subdiv, MergeVertexGroupsIsTheMergesOfEachGroup)
{
    // Points 1 and 3, 2 and 5, and 4 and 7 lie at the same places. These pairs are the groups
    // merged below, so each middle is the place both points already have.
    const std::vector<NqVECTOR> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0},
                                          {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 1, 0}};
    std::vector<std::vector<NqINT>> runs = {{0, 1, 2}, {3, 4, 5}, {3, 6, 7}};
    // Both surfaces come from the same arrays, so a difference at the end can only come from the
    // way they were merged.
    auto make = [&]() {
        std::vector<NqSUBDIVFACE> faces;
        for (auto &r : runs) faces.push_back({(NqINT)r.size(), r.data(), nullptr, nullptr, nullptr, 0});
        return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, Wd((int)points.size()),
                                       NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount, Wd((int)faces.size()),
                                       NqSUBDIVA_Faces, faces.data(), NqTAG_END);
    };
    auto points_of = [](NqOBJ *o) {
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqSUBDIVA_Points, &p, NqTAG_END);
        std::vector<std::vector<double>> out;
        for (int i = 0; p && i < int_of(o, NqSUBDIVA_PointCount); i++) out.push_back({p[i].r, p[i].s, p[i].t});
        return out;
    };
    NqOBJ *one_by_one = make(), *at_once = make();
    ASSERT_TRUE(one_by_one && at_once);
    // Groups {1, 3}, {2, 5} and {4, 7}, one by one: renumbered after each merge.
    for (const std::vector<int> &group : {std::vector<int>{1, 3}, std::vector<int>{2, 4}, std::vector<int>{3, 5}}) {
        // The numbers are those valid at each step. After {1, 3} the old 5 is 4, so the second
        // group is {2, 4}; after that the old 4 is 3 and the old 7 is 5, which makes the third
        // group {3, 5}.
        for (int v : group) NqSendMsgA3(one_by_one, NqPRIMM_SELECTHANDLE, Wd(v), NULL, Wd(NqSUBDIVRES_POINT));
        ASSERT_NE(NqSendMsgA3(one_by_one, NqSUBDIVM_MERGEVERTICES, NULL, NULL, NULL), nullptr);
        // Handles add to the selection, so without this the point left from one merge would be
        // drawn into the next.
        NqSendMsgA3(one_by_one, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    }
    const std::string before = faces_of(at_once);
    // Entry i names the point that i merges into, itself if it stays. In late, entry 1 names the
    // later point 3. In chained, entry 5 names 3 while 3 itself goes into 1.
    const NqINT late[] = {0, 3, 2, 3, 4, 5, 6, 7}, chained[] = {0, 1, 2, 1, 2, 3, 6, 7};
    EXPECT_EQ(NqSendMsgA3(at_once, NqSUBDIVM_MERGEVERTEXGROUPS, Wd(8), NULL, (void *)late), nullptr);
    EXPECT_EQ(NqSendMsgA3(at_once, NqSUBDIVM_MERGEVERTEXGROUPS, Wd(8), NULL, (void *)chained), nullptr);
    EXPECT_EQ(NqSendMsgA3(at_once, NqSUBDIVM_MERGEVERTEXGROUPS, Wd(7), NULL, (void *)late), nullptr);
    EXPECT_EQ(errors().size(), 3u);
    clearErrors();
    EXPECT_EQ(faces_of(at_once), before);
    EXPECT_EQ(int_of(at_once, NqSUBDIVA_PointCount), 8);
    // Points 3, 5 and 7 go into 1, 2 and 4, and the rest name themselves. Points 0, 1, 2, 4 and 6
    // remain and are renumbered 0 to 4, so the faces become 012, 132 and 143.
    const NqINT into[] = {0, 1, 2, 1, 4, 2, 6, 4};
    ASSERT_NE(NqSendMsgA3(at_once, NqSUBDIVM_MERGEVERTEXGROUPS, Wd(8), NULL, (void *)into), nullptr);
    EXPECT_EQ(faces_of(at_once), faces_of(one_by_one));
    EXPECT_EQ(points_of(at_once), points_of(one_by_one));
    EXPECT_EQ(int_of(at_once, NqSUBDIVA_PointCount), 5);
    NqObjectDelete(one_by_one);
    NqObjectDelete(at_once);
}
