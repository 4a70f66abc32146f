// The triangle-set tool bar, driven through the host's selection gadget, its tool menu and the
// macro recorder, on real host triangle sets.
#include "support/selgad_fixture.h"
#include "support/fresh_process.h"

#include <string.h>

#include <string>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqia/nqiatriset.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqmx.h"
#include "selgad/s3triset.h"

using namespace stest;

namespace {

// Checks the triangle-set tool bar by building small triangle sets, selecting them in the
// primitive layer and comparing the bar, the tool menu, the macro recorder and the geometry with
// expected values. The tests share the fixture's layers, selection gadget and recorder, so the
// looping ones remove their object, and clear the recorder where they compare its list, before the
// next case. An object has to be selected before the selection gadget is shown, and the gadget
// shown before the bar's data is read. Menu queries work without a shown bar. Clicks are judged
// twice, by the recorded events and by the changed object.
typedef std::vector<std::vector<int32_t>> Faces;

// A selection written as one character a byte ("1" selected, "0" not); nullptr: none.
struct Bytes {
    // Null and a string of zeros mean different things: null passes no selection array at all,
    // while "00" passes an array in which nothing is selected.
    const char *text;
    std::vector<unsigned char> bytes() const
    {
        // Each character becomes one byte, so "010" gives 0, 1, 0. No length goes with the array,
        // so the text needs one character for each point, edge or face of the object.
        std::vector<unsigned char> out;
        for (const char *c = text; c && *c; c++) out.push_back(*c == '1');
        return out;
    }
};

class TrisetBarTest : public SelGadTest {
  protected:
    // The tool bar class is registered before its id is bound to the triangle-set class. The
    // assertion ends the setup early if the registration fails.
    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterTrisetToolGadgetClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_TRISET),
                        W(NqCLID_TRISETTOOLGADGET), NqTAG_END);
    }

    // A selected triangle set of `points` points on a line, with `faces` (each corner normal
    // up), the selections given and the resolution; edited when `editing`.
    NqOBJ *add_triset(int points, const Faces &faces, Bytes vertices, Bytes edges, Bytes facesel, int resolution,
                      bool editing = true)
    {
        // The y coordinate alternates between 0 and 1, giving (0,0), (1,1), (2,0), (3,1). Three
        // neighbouring points therefore span a real triangle, and every z is 0, so a face's own
        // normal lies along z.
        std::vector<NqVECTOR> p;
        for (int i = 0; i < points; i++) p.push_back({(NqFLOAT)i, (NqFLOAT)(i % 2), 0});
        std::vector<NqTRISETFACE> f;
        // Indices are copied unchecked, which lets a case hand over faces that point outside the
        // point array.
        for (const auto &face : faces) f.push_back({{face[0], face[1], face[2]}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
        // The arrays are named locals so that their storage outlives the create call that reads
        // them. Whether a selection is passed is decided by the text pointer, not by the vector,
        // because an empty vector's data pointer need not be null.
        std::vector<unsigned char> v = vertices.bytes(), e = edges.bytes(), fs = facesel.bytes();
        NqOBJ *o = (NqOBJ *)NqObjectCreate(
            NqCLID_TRISET, NqTRISA_PointCount, W(points), NqTRISA_Points, p.data(), NqTRISA_FaceCount,
            W((intptr_t)f.size()), NqTRISA_Faces, f.empty() ? NULL : f.data(), NqTRISA_SelectResolution, W(resolution),
            NqTRISA_SelectedVertices, vertices.text ? v.data() : NULL, NqTRISA_SelectedEdges,
            edges.text ? e.data() : NULL, NqTRISA_SelectedFaces, facesel.text ? fs.data() : NULL, NqTAG_END);
        // Edit mode is set apart from the resolution, so an object can hold a point resolution and
        // still not be edited.
        if (editing) NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, W(1));
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    // Returns the tool bar class's own part of the first bar's instance data, or null when the
    // selection gadget has no bar. It points into the live bar, and callers use it unchecked, so
    // they assert the show first.
    NqTRISETTOOLDATA *bar()
    {
        NqOBJ *b = NqSelGadBar(selgad, 0);
        return b ? (NqTRISETTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_TRISETTOOLGADGET), b) : nullptr;
    }

    // Whether the tool menu offers the tool named `label` for the selection. The binding table
    // lives as long as the process: the tools of this test's registration are the last ones.
    int tool_enabled(const char *label)
    {
        // The menu call supplies the number of entries and comes before the labels are read by
        // index. Labels are matched together with the object class, and the last match is kept.
        int n = NqSelGadToolMenu(selgad), found = -1;
        for (int i = 0; i < n; i++) {
            NqCLID objclid = 0;
            const char *l = NqSelGadToolLabel(selgad, i, &objclid, NULL);
            if (objclid == NqCLID_TRISET && strcmp(l, label) == 0) found = i;
        }
        // Stays -1 when no tool matches, which equals neither true nor false, so a missing tool
        // fails a check in either direction.
        int enabled = -1;
        if (found >= 0) NqSelGadToolLabel(selgad, found, NULL, &enabled);
        return enabled;
    }

    // Matches by label alone, without looking at the object class, and returns the last match. The
    // result is -1 for an unknown label, so callers assert it before running the tool.
    int tool_index(const char *label)
    {
        int n = NqSelGadToolMenu(selgad), found = -1;
        for (int i = 0; i < n; i++)
            if (strcmp(NqSelGadToolLabel(selgad, i, NULL, NULL), label) == 0) found = i;
        return found;
    }

    // Reads any integer attribute, the resolution as well as the counts. Starting from -1 keeps an
    // unanswered request apart from a real zero.
    static NqINT count_of(NqOBJ *o, NqINT tag)
    {
        NqINT n = -1;
        NqGetAttrs(o, tag, &n, NqTAG_END);
        return n;
    }

    // Returns a copy, so a test can edit the faces and write them back, or keep them while the
    // object changes. A null face array gives an empty vector.
    static std::vector<NqTRISETFACE> faces_of(NqOBJ *o)
    {
        const NqTRISETFACE *f = nullptr;
        NqGetAttrs(o, NqTRISA_Faces, &f, NqTAG_END);
        return f ? std::vector<NqTRISETFACE>(f, f + count_of(o, NqTRISA_FaceCount)) : std::vector<NqTRISETFACE>();
    }
};

} // namespace

TEST_F(TrisetBarTest, QueriesSayWhichOperationsApplyAndTheBarDisablesTheOthers)
{
    // One row holds an object and the five answers expected for it. For example, points 0 and 3 of
    // faces {0,1,2} and {3,4,5} may be merged, while points 0 and 1 of the single face {0,1,2} may
    // not, since they share it.
    struct Case {
        const char *what;
        int points;
        Faces faces;
        Bytes vertices, edges, facesel;
        int resolution;
        bool editing;
        // Smoothing can apply while deletion does not: with face resolution, point 0 selected and
        // no face selected, smoothing is offered because two corners use the point, but deleting
        // and flattening find no selected face.
        bool add_face, del, merge, smooth, flatten;
    } cases[] = {
        {"three points of one face", 4, {{0, 1, 2}}, {"1110"}, {}, {}, 0, true, true, true, false, false, true},
        {"four points, one shared",
         4,
         {{0, 1, 2}, {0, 2, 3}},
         {"1111"},
         {},
         {},
         0,
         true,
         false,
         true,
         false,
         true,
         true},
        {"two points on no common face",
         6,
         {{0, 1, 2}, {3, 4, 5}},
         {"100100"},
         {},
         {},
         0,
         true,
         false,
         true,
         true,
         false,
         true},
        {"two points of one face", 3, {{0, 1, 2}}, {"110"}, {}, {}, 0, true, false, true, false, false, true},
        {"a point used by two corners, face resolution",
         4,
         {{0, 1, 2}, {0, 2, 3}},
         {"1000"},
         {},
         {"00"},
         2,
         true,
         false,
         false,
         false,
         true,
         false},
        {"edge resolution, no edge or vertex selection",
         3,
         {{0, 1, 2}},
         {},
         {},
         {},
         1,
         true,
         false,
         false,
         false,
         false,
         false},
        {"face resolution, no face selection",
         3,
         {{0, 1, 2}},
         {"111"},
         {},
         {},
         2,
         true,
         false,
         false,
         false,
         false,
         false},
        {"a selected edge", 3, {{0, 1, 2}}, {}, {"010"}, {}, 1, true, false, true, false, false, true},
        {"a selected face", 3, {{0, 1, 2}}, {}, {}, {"1"}, 2, true, false, true, false, false, true},
        {"face indices out of range",
         3,
         {{7, 8, -9}, {0, 99, 2}},
         {"110"},
         {},
         {},
         0,
         true,
         false,
         true,
         true,
         false,
         true},
        {"no points", 0, {{0, 1, 2}}, {}, {}, {}, 0, true, false, false, false, false, false},
        {"not edited", 4, {{0, 1, 2}}, {"1110"}, {}, {}, 0, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly one object is selected while a row is checked, because the queries refuse a
        // selection of two.
        NqOBJ *o = add_triset(c.points, c.faces, c.vertices, c.edges, c.facesel, c.resolution, c.editing);
        EXPECT_EQ(tool_enabled("Add Face"), c.add_face);
        EXPECT_EQ(tool_enabled("Delete Points or Faces"), c.del);
        EXPECT_EQ(tool_enabled("Merge Vertices"), c.merge);
        EXPECT_EQ(tool_enabled("Smooth Normals"), c.smooth);
        EXPECT_EQ(tool_enabled("Flatten Normals"), c.flatten);
        ASSERT_EQ(NqSelGadShow(selgad), 1);
        NqTRISETTOOLDATA *d = bar();
        // The bar has to agree with the menu, with the sense reversed: an operation that applies
        // has a button whose disabled flag is 0.
        EXPECT_EQ(geti(d->gad_addface, NqGA_Disabled), !c.add_face);
        EXPECT_EQ(geti(d->gad_delete, NqGA_Disabled), !c.del);
        EXPECT_EQ(geti(d->gad_merge, NqGA_Disabled), !c.merge);
        EXPECT_EQ(geti(d->gad_smooth, NqGA_Disabled), !c.smooth);
        EXPECT_EQ(geti(d->gad_flatten, NqGA_Disabled), !c.flatten);
        // The angle and flip buttons stay enabled in every row, even for an object that has no
        // points or is not edited.
        EXPECT_EQ(geti(d->gad_angle, NqGA_Disabled), 0);
        EXPECT_EQ(geti(d->gad_flip, NqGA_Disabled), 0);
        // Outside edit mode the cycle shows the object entry, whatever resolution the object
        // stores.
        EXPECT_EQ(geti(d->gad_resolution, NqMXGA_Active), c.editing ? c.resolution : NqTRISRES_OBJECT);
        NqSendMsgA(prims, NqOLAYM_REMOVE, o);
    }
    // Two selected objects: no query applies.
    add_triset(4, {{0, 1, 2}}, {"1110"}, {}, {}, 0);
    // Either object alone would allow a new face, as the first row shows, so the refusal comes
    // from there being two.
    add_triset(4, {{0, 1, 2}}, {"1110"}, {}, {}, 0);
    EXPECT_EQ(tool_enabled("Add Face"), 0);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

TEST_F(TrisetBarTest, AnUpdateOverAMixedSelectionShowsTheConflictAndChangesNothing)
{
    NqOBJ *a = add_triset(3, {{0, 1, 2}}, {"111"}, {}, {}, 0);
    // The first object works on points and the second on faces, so no single resolution describes
    // the selection.
    NqOBJ *b = add_triset(3, {{0, 1, 2}}, {}, {}, {"1"}, 2);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    // Taken after the objects are in place and the bar is shown, so that a later difference could
    // only come from the refreshes.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    // Refreshes once for the resolution attribute and once with tag 0, so both kinds of update are
    // covered.
    EXPECT_EQ(NqSelGadRefresh(selgad, NqTRISA_SelectResolution), 1);
    EXPECT_EQ(NqSelGadRefresh(selgad, 0), 1);
    NqTRISETTOOLDATA *d = bar();
    for (NqOBJ *button : {d->gad_addface, d->gad_delete, d->gad_smooth, d->gad_flatten, d->gad_merge})
        EXPECT_EQ(geti(button, NqGA_Disabled), 1);
    EXPECT_EQ(geti(d->gad_resolution, NqGA_Conflict), 1);
    EXPECT_EQ(geti(d->gad_resolution, NqMXGA_Active), NqTRISRES_FACE); // the last object's
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    // The cycle shows the second object's value at this point. Reading both objects proves that
    // the displayed value was not written back to the first.
    EXPECT_EQ(count_of(a, NqTRISA_SelectResolution), NqTRISRES_POINT);
    EXPECT_EQ(count_of(b, NqTRISA_SelectResolution), NqTRISRES_FACE);
    // Out of edit mode the cycle shows "Object" without a conflict.
    NqSendMsgA3(a, NqPRIMM_SETEDIT, NULL, NULL, NULL);
    // Both objects must leave edit mode, after which they agree on the object entry and the
    // conflict can clear.
    NqSendMsgA3(b, NqPRIMM_SETEDIT, NULL, NULL, NULL);
    NqSelGadRefresh(selgad, 0);
    EXPECT_EQ(geti(d->gad_resolution, NqGA_Conflict), 0);
    EXPECT_EQ(geti(d->gad_resolution, NqMXGA_Active), NqTRISRES_OBJECT);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

TEST_F(TrisetBarTest, OneClickRecordsItsOperationOnceAndTheRecorderRunsItOnce)
{
    struct Case {
        const char *emth;
        // A pointer to member selects the button, so one loop can click six different gadgets of
        // whichever bar is shown.
        NqOBJ *NqTRISETTOOLDATA::*button;
        int points;
        Faces faces;
        Bytes vertices;
        // Deleting point 0 of four takes face {0,1,2} with it and leaves three points and one
        // face. Merging points 0 and 3 of six leaves five points and both faces.
        int points_after, faces_after;
    } cases[] = {
        {"NqTrisetAddFace", &NqTRISETTOOLDATA::gad_addface, 4, {{0, 1, 2}}, {"0111"}, 4, 2},
        {"NqTrisetDeletePointsOrFaces", &NqTRISETTOOLDATA::gad_delete, 4, {{0, 1, 2}, {1, 2, 3}}, {"1000"}, 3, 1},
        {"NqTrisetMerge", &NqTRISETTOOLDATA::gad_merge, 6, {{0, 1, 2}, {3, 4, 5}}, {"100100"}, 5, 2},
        {"NqTrisetFlip", &NqTRISETTOOLDATA::gad_flip, 3, {{0, 1, 2}}, {"111"}, 3, 1},
        {"NqTrisetSmooth", &NqTRISETTOOLDATA::gad_smooth, 4, {{0, 1, 2}, {0, 2, 3}}, {"1000"}, 4, 2},
        {"NqTrisetFlatten", &NqTRISETTOOLDATA::gad_flatten, 3, {{0, 1, 2}}, {"100"}, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emth);
        // The comparison below is with the whole recorded list, so events of the previous row have
        // to go first.
        NqMacroRecorderClear(recorder);
        NqOBJ *o = add_triset(c.points, c.faces, c.vertices, {}, {}, 0);
        // Normals the smoothing and flattening change: the first corner's normal leans.
        std::vector<NqTRISETFACE> before = faces_of(o);
        // Corner 0 of face 0 now has r = 1 while the other corners have r = 0. Without this
        // difference the smoothing and flattening checks would pass even if the click did nothing.
        before[0].normal[0] = {1, 0, 0};
        // No face count is passed, which fits because the array still has as many faces as were
        // read from the object.
        NqSetAttrs(o, NqTRISA_Faces, before.data(), NqTAG_END);
        ASSERT_EQ(NqSelGadShow(selgad), 1);
        NqHostClickGadget(bar()->*c.button, 0);
        EXPECT_EQ(recorded(), three(c.emth));
        // A depth of 0 shows that each lock taken on the layer during the operation was released.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
        EXPECT_EQ(count_of(o, NqTRISA_PointCount), c.points_after);
        EXPECT_EQ(count_of(o, NqTRISA_FaceCount), c.faces_after);
        const std::vector<NqTRISETFACE> after = faces_of(o);
        if (strcmp(c.emth, "NqTrisetFlip") == 0) { // flipped once: twice would turn it back
            // Face {0,1,2} has index 1 in this place before the flip. The normal is read at corner
            // 1 because corner 0 was tilted above and has no z part to turn.
            EXPECT_EQ(after[0].vertexind[1], 2);
            EXPECT_EQ(after[0].normal[1].t, -1);
        }
        if (strcmp(c.emth, "NqTrisetSmooth") == 0) {
            // Both corners belong to point 0 and started with r = 1 and r = 0, so they agree only
            // after being smoothed together.
            EXPECT_NEAR(after[0].normal[0].r, after[1].normal[0].r, 1e-12);
        }
        if (strcmp(c.emth, "NqTrisetFlatten") == 0) {
            // The tilted normal had r = 1. All points lie at z = 0, so the flat normal has no r
            // part.
            EXPECT_NEAR(after[0].normal[0].r, 0, 1e-12);
        }
        NqSendMsgA(prims, NqOLAYM_REMOVE, o);
    }
}

TEST_F(TrisetBarTest, ThePressAloneOrABarWithoutLayersRecordsNothing)
{
    // Points 1, 2 and 3 are selected, so adding a face would apply and the silence cannot be put
    // down to an operation that has nothing to do.
    add_triset(4, {{0, 1, 2}}, {"0111"}, {}, {}, 0);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqOBJ *b = NqSelGadBar(selgad, 0);
    // Made with a parent window but no layers. It is not the selection gadget's bar, so the test
    // deletes it itself.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_TRISETTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    for (int method : {NqTRISTGM_ADDFACE, NqTRISTGM_DELETE, NqTRISTGM_SMOOTH, NqTRISTGM_FLATTEN, NqTRISTGM_MERGE,
                       NqTRISTGM_FLIP, NqTRISTGM_ANGLE, NqTRISTGM_RESOLUTIONCHANGE}) {
        // The bar with layers gets every code except the release, and the bar without layers gets
        // the release. Each therefore lacks just one condition for acting. Both answer with
        // themselves.
        for (int code : {0, NqOGM_GADGETDOWN}) EXPECT_EQ(NqSendMsgA3(b, method, W(code), NULL, W(1)), b) << method;
        EXPECT_EQ(NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, W(1)), loose) << method;
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(loose);
}

TEST_F(TrisetBarTest, AutoSmoothStartsItsInteractorInTheCurrentLayer)
{
    add_triset(3, {{0, 1, 2}}, {"111"}, {}, {}, 0);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqHostClickGadget(bar()->gad_angle, 0);
    // Starting the interactor is recorded as one sent message, not as the three events of a direct
    // operation.
    EXPECT_EQ(recorded(), (std::vector<std::pair<int, std::string>>{{NqMCM_EXECSNDMSG, "#63000"}}));
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IATRISASMOOTH));
    // Starts at 0 so that an interactor which leaves the request unanswered fails the comparison
    // with 30.
    NqFLOAT angle = 0;
    NqGetAttrs(ia, NqIATRISASA_Angle, &angle, NqTAG_END);
    EXPECT_EQ(angle, 30.0);
    // The tool of the menu runs the same extension method on the current layer.
    int index = tool_index("Automatic smoothing by a threshold angle. Smooth normals of selected points or faces, "
                           "or the whole object");
    ASSERT_GE(index, 0);
    // The result is the layer the tool ran on: the current layer here, the primitive layer for a
    // tool such as Add Face.
    EXPECT_EQ(NqSelGadRunTool(selgad, index), curlayer);
    EXPECT_TRUE(NqObjectIsOfKind(NqHostLayerInteractor(curlayer), NqCLID_IATRISASMOOTH));
}

TEST_F(TrisetBarTest, AChosenResolutionIsRecordedWithItsValue)
{
    add_triset(3, {{0, 1, 2}}, {"111"}, {}, {}, 0);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    // The object starts at resolution 0, so choosing the edge entry is a real change.
    NqHostGadChooseInt(bar()->gad_resolution, NqTRISRES_EDGE);
    ASSERT_EQ(recorded(), three("NqTrisetResolutionChange"));
    // The middle one of the three events carries the method and its parameter. The assertion above
    // guarantees that it exists.
    const NqMACRORECORD *r = NqMacroRecorderAt(recorder, 1);
    // The point resolution is 0 and would look like a null parameter, so -1 marks the case where
    // no parameter tag is found.
    void *param = (void *)-1;
    for (int t = 0; t < r->tagcount; t++)
        if (r->tags[t].ident == NqMCT_ExecParam) param = r->tags[t].value;
    EXPECT_EQ(param, W(NqTRISRES_EDGE));
}

TEST_F(TrisetBarTest, TheToolsAreInstalledInOrderForTriangleSets)
{
    std::vector<std::string> labels;
    int n = NqSelGadToolMenu(selgad);
    for (int i = 0; i < n; i++) {
        NqCLID objclid = 0;
        const char *l = NqSelGadToolLabel(selgad, i, &objclid, NULL);
        // The menu can list tools bound to other object classes, so only those for triangle sets
        // are counted.
        if (objclid == NqCLID_TRISET) labels.push_back(l);
    }
    // The registration in this test's application installed the seven tools; the bindings of
    // earlier applications went with their classes.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0], "Add Face");
    EXPECT_EQ(labels[3], "Flatten Normals");
    EXPECT_EQ(labels[5], "Merge Vertices");
    EXPECT_EQ(labels[6], "Flip Normals");
    // Registering again changes nothing.
    EXPECT_EQ(NqRegisterTrisetToolGadgetClass(app), 1);
    // The whole menu is counted again, so a second registration that added a binding for any class
    // would show.
    EXPECT_EQ(NqSelGadToolMenu(selgad), n);
}

TEST_F(TrisetBarTest, TheMenuToolRunsTheOperationThroughTheRecorder)
{
    NqOBJ *o = add_triset(4, {{0, 1, 2}}, {"0111"}, {}, {}, 0);
    int index = tool_index("Add Face");
    ASSERT_GE(index, 0);
    // No bar is shown here. The menu runs the operation on the primitive layer and returns that
    // layer.
    EXPECT_EQ(NqSelGadRunTool(selgad, index), prims);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 3);
    // Points 1, 2 and 3 were selected, so the new face joins the existing {0,1,2} exactly once.
    EXPECT_EQ(count_of(o, NqTRISA_FaceCount), 2);
}

TEST_F(TrisetBarTest, ACreationThatFailsDeletesWhatItMade)
{
    expect_refused_creation_leaves_nothing(NqCLID_TRISETTOOLGADGET, NqCLID_CYCLE); // the bar's last widget
}

TEST_F(TrisetBarTest, EachApplicationInOneProcessHasOnlyItsOwnBindings)
{
    // Runs in a process of its own because the binding table is shared by the whole process and
    // the rounds below replace the application repeatedly.
    nqtest::in_fresh_process([&] {
        const int n = NqSelGadToolMenu(selgad);
        // With an empty menu the comparisons below would hold without proving anything.
        ASSERT_GT(n, 0);
        for (int round = 0; round < 12; round++) { // more applications than the table holds sets
            TearDown();                            // the next application starts from nothing
            selgad = prims = curlayer = win = recorder = nullptr;
            // Registers the class and binds it again, so every round adds one more set of bindings
            // to the process.
            SetUp();
            errors().clear();
            ASSERT_EQ(NqSelGadToolMenu(selgad), n) << round;
            EXPECT_FALSE(has_error("Too many tools")) << round;
            // Each tool's query is asked of a class of this application (a freed one would be
            // a use after free).
            for (int i = 0; i < n; i++) {
                // Keeps its -1 unless the query gives an answer, which tells an unasked tool from
                // a disabled one.
                int enabled = -1;
                NqSelGadToolLabel(selgad, i, NULL, &enabled);
                EXPECT_NE(enabled, -1) << round << " " << i;
            }
        }
    });
}
