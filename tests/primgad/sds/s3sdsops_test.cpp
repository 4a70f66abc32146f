// The subdivision-surface bar's operations, driven through the host's selection gadget and
// macro recorder on two selected cubes: what each button, menu item and cycle records, and what
// its extension method sends to the surfaces, the primitive layer and the interactors.
#include "s3sdsops.h"

#include <memory>
#include <string>
#include <vector>

#include "nqia/nqiasubdiv.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqosgadget.h"
#include "s3subdivdata.h"
#include "support/sds_fixture.h"

using namespace sdstest;

namespace {

// Sends the bar the messages its buttons, menus and cycles would send, and compares three things:
// the events in the macro recorder, the messages a MessageSpy logs on watched objects, and the
// interactor left on the layer. Most operations are rows of a table, run in a loop on one bar and
// the same two cubes. State is therefore shared between rounds: the recorder and the spy log must
// be cleared, and action fields of the bar put back to 0, before the next row. UP is the release
// event that buttons act on; menu items are sent 0.
const intptr_t UP = NqOGM_GADGETUP, MENU = 0;

class SdsOps : public SdsTest {
  protected:
    NqOBJ *bar = nullptr;

    void SetUp() override
    {
        SdsTest::SetUp();
        bar = show_bar();
        ASSERT_NE(bar, nullptr);
        // Cleared after the bar is shown, so that events and messages from building it do not
        // count in a test.
        NqMacroRecorderClear(recorder);
        MessageSpy::log().clear();
    }

    // Gives the bar's live instance data, so a test can set an action field and have the next
    // press act on it. The pointer is good only while the bar exists.
    NqSUBDIVTOOLDATA *data() const { return s3subdiv::data_of(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), bar); }

    // The event travels in the first parameter, where a button looks for the release. choose below
    // leaves that one null and puts the entry in the last parameter, as a cycle does.
    void *press(int method, intptr_t event) { return NqSendMsgA3(bar, method, NqIntToWord(event), NULL, NULL); }
    void *choose(int method, intptr_t entry) { return NqSendMsgA3(bar, method, NULL, NULL, NqIntToWord(entry)); }

    // The parameter of the recorded event at `index`.
    intptr_t param_at(int index) const
    {
        // The record may be null, so the loop tests it before reading its tags. The first
        // NqMCT_ExecParam tag wins; -1 means there is no such record or it has no such tag.
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, index);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecParam) return NqWordToInt(r->tags[t].value);
        return -1;
    }

    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        // An attribute that the object does not answer reads as -1.
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    // The lock and release of the primitive layer around `method` (p1 0, p2 b) to each cube.
    std::vector<Sent> locked_to_both(int method, intptr_t b) const
    {
        // The order matters, because the logs are compared element by element: lock, first cube,
        // second cube, release. The value is expected in both last fields, so NqSUBDIVM_INVERT
        // with b at 4 gives 0, 4, 4 for each cube.
        return {{prims, NqOLAYM_LOCKEXCLUSIVE, 0, 0, 0},
                {cube_a, method, 0, b, b},
                {cube_b, method, 0, b, b},
                {prims, NqOLAYM_RELEASE, 0, 0, 0}};
    }
};

// ---- recorded operations ----

struct Recorded {
    int bar_method;
    // MENU for methods sent as menu items, UP for buttons that run their operation directly on
    // release.
    intptr_t event;
    const char *name;
    intptr_t param; // recorded with the extension method
    int sds_method;
    // The value the surfaces receive, which need not be the recorded parameter.
    intptr_t b;
};

// Two pairs of rows share a surface method and differ only in b: destroying a face sends 0, or 1
// to keep its vertices, and flipping sends 0, or 1 for regions. Their recorded parameter is 0 in
// both cases, so the extension method's name alone decides the 1. Invert is the row whose
// parameter, 4, is passed through to the surfaces.
const Recorded recorded_ops[] = {
    {NqSUBDIVTGM_ADDFACE, MENU, "NqSubdivAddFace", 0, NqSUBDIVM_ADDFACE, 0},
    {NqSUBDIVTGM_DESTROYFACEANDVERTICES, MENU, "NqSubdivDestroyFaceAndVertices", 0, NqSUBDIVM_DESTROYFACE, 0},
    {NqSUBDIVTGM_DESTROYFACEKEEPVERTICES, MENU, "NqSubdivDestroyFaceKeepVertices", 0, NqSUBDIVM_DESTROYFACE, 1},
    {NqSUBDIVTGM_MERGEVERTICES, MENU, "NqSubdivMergeVertices", 0, NqSUBDIVM_MERGEVERTICES, 0},
    {NqSUBDIVTGM_SUBDIVIDEWHOLEOBJECT, MENU, "NqSubdivSubdivide", 0, NqSUBDIVM_SUBDIVIDE, 0},
    {NqSUBDIVTGM_SUBDIVIDELOCALLY, MENU, "NqSubdivSubdivideLocally", 0, NqSUBDIVM_SUBDIVIDELOCALLY, 0},
    {NqSUBDIVTGM_ADDEDGE, MENU, "NqSubdivAddEdge", 0, NqSUBDIVM_DIVIDEFACE, 0},
    {NqSUBDIVTGM_MERGEFACES, MENU, "NqSubdivMergeFaces", 0, NqSUBDIVM_MERGEFACES, 0},
    {NqSUBDIVTGM_MERGEEDGES, MENU, "NqSubdivMergeEdges", 0, NqSUBDIVM_MERGEEDGES, 0},
    {NqSUBDIVTGM_SEPARATEFACES, UP, "NqSubdivSeparateFaces", 0, NqSUBDIVM_SEPARATEFACES, 0},
    {NqSUBDIVTGM_DELETESELECTED, MENU, "NqSubdivDelete", 0, NqSUBDIVM_MELT, 0},
    {NqSUBDIVTGM_DELETEORPHANVERTICES, MENU, "NqSubdivDeleteOrphanVertices", 0, NqSUBDIVM_DELETEORPHANVERTICES, 0},
    {NqSUBDIVTGM_HIDESELECTEDFACES, MENU, "NqSubdivHideSelectedFaces", 0, NqSUBDIVM_HIDESELECTEDFACES, 0},
    {NqSUBDIVTGM_SHOWALLFACES, MENU, "NqSubdivShowAllFaces", 0, NqSUBDIVM_SHOWALLFACES, 0},
    {NqSUBDIVTGM_CONNECTEDGES, MENU, "NqSubdivConnectEdges", 0, NqSUBDIVM_CONNECTEDGES, 0},
    {NqSUBDIVTGM_DUPLICATE, UP, "NqSubdivDuplicate", 0, NqSUBDIVM_DUPLICATEANDCONNECT, 0},
    {NqSUBDIVTGM_FLIPFACE, MENU, "NqSubdivFlipFace", 0, NqSUBDIVM_FLIPSELECTEDFACES, 0},
    {NqSUBDIVTGM_FLIPREGIONS, MENU, "NqSubdivFlipRegions", 0, NqSUBDIVM_FLIPSELECTEDFACES, 1},
    {NqSUBDIVTGM_MAKETUNNEL, UP, "NqSubdivMakeTunnel", 0, NqSUBDIVM_MAKETUNNEL, 0},
    {NqSUBDIVTGM_SMOOTHENVERTEXNORMALS, MENU, "NqSubdivSmoothenVertexNormals", 0, NqSUBDIVM_SMOOTHENVERTEXNORMALS, 0},
    {NqSUBDIVTGM_FLATTENVERTEXNORMALS, MENU, "NqSubdivFlattenVertexNormals", 0, NqSUBDIVM_FLATTENVERTEXNORMALS, 0},
    {NqSUBDIVTGM_TRIANGLESTOQUADS, UP, "NqSubdivTrianglesToQuads", 0, NqSUBDIVM_TRIANGLESTOQUADS, 0},
    {NqSUBDIVTGM_INVERT, UP, "NqSubdivInvert", 4, NqSUBDIVM_INVERT, 4},
    {NqSUBDIVTGM_UNWRAPGEOMETRY, UP, "NqSubdivUnwrapGeometry", 0, NqSUBDIVM_UNWRAPGEOMETRY, 0},
    {NqSUBDIVTGM_DUPLICATEANDMIRROR, UP, "NqSubdivDuplicateAndMirror", 0, NqSUBDIVM_DUPLICATEANDMIRROR, 0},
    {NqSUBDIVTGM_WELD, UP, "NqSubdivWeld", 0, NqSUBDIVM_WELD, 0},
    {NqSUBDIVTGM_FLATTEN, UP, "NqSubdivFlatten", 0, NqSUBDIVM_FLATTEN, 0},
    {NqSUBDIVTGM_SYMMETRY, UP, "NqSubdivSymmetry", 0, NqSUBDIVM_SYMMETRY, 0},
};

TEST_F(SdsOps, EachRecordedOperationSendsItsMethodToEverySelectedSurfaceBetweenLockAndRelease)
{
    // One bar and one pair of cubes serve all the rows, so later operations run on whatever the
    // earlier ones left. The checks look at messages and events, not at geometry.
    for (const Recorded &op : recorded_ops) {
        NqMacroRecorderClear(recorder);
        MessageSpy prim_spy({prims}, {NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_RELEASE});
        // Built anew for each row, because the surface method to watch changes with it.
        MessageSpy sds_spy({cube_a, cube_b}, {op.sds_method});
        MessageSpy::log().clear();
        EXPECT_EQ(press(op.bar_method, op.event), bar) << op.name;
        EXPECT_EQ(recorded(), three(op.name)) << op.name;
        // The event at index 1, the middle one of the three, carries the parameter.
        EXPECT_EQ(param_at(1), op.param) << op.name;
        // Comparing the whole log also catches a surface that gets the message twice, or after the
        // release.
        EXPECT_EQ(MessageSpy::log(), locked_to_both(op.sds_method, op.b)) << op.name;
    }
}

TEST_F(SdsOps, ButtonsActOnReleaseOnly)
{
    // Holds buttons that record an operation, that pick one from an action field and that start an
    // interactor, since all three kinds must ignore the press down.
    const int buttons[] = {NqSUBDIVTGM_ADD,
                           NqSUBDIVTGM_DESTROYFACE,
                           NqSUBDIVTGM_MERGE,
                           NqSUBDIVTGM_SUBDIVIDE,
                           NqSUBDIVTGM_EXTRUDE,
                           NqSUBDIVTGM_BEVEL,
                           NqSUBDIVTGM_DELETE,
                           NqSUBDIVTGM_MERGEOBJECTS,
                           NqSUBDIVTGM_HIDESHOW,
                           NqSUBDIVTGM_FLIP,
                           NqSUBDIVTGM_DIVIDEFACE,
                           NqSUBDIVTGM_SMOOTHENFLATTENVERTEXNORMALS,
                           NqSUBDIVTGM_SUBDIVIDEFACE,
                           NqSUBDIVTGM_SPLITEDGE,
                           NqSUBDIVTGM_SEPARATEFACES,
                           NqSUBDIVTGM_FACETOOL,
                           NqSUBDIVTGM_DUPLICATE,
                           NqSUBDIVTGM_MAKETUNNEL,
                           NqSUBDIVTGM_TRIANGLESTOQUADS,
                           NqSUBDIVTGM_INVERT,
                           NqSUBDIVTGM_JOINFACES,
                           NqSUBDIVTGM_FILLHOLES,
                           NqSUBDIVTGM_CREASE,
                           NqSUBDIVTGM_WELD,
                           NqSUBDIVTGM_FLATTEN,
                           NqSUBDIVTGM_SYMMETRY,
                           NqSUBDIVTGM_UNWRAPGEOMETRY,
                           NqSUBDIVTGM_DUPLICATEANDMIRROR};
    for (int method : buttons) {
        press(method, NqOGM_GADGETDOWN);
        // The recorder is not cleared between rounds, so a stray event fails this check for its
        // own method and for those after it. The first method reported is the one to look at.
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0) << method;
        EXPECT_EQ(NqHostLayerInteractor(curlayer), nullptr) << method;
    }
}

TEST_F(SdsOps, AMultiOperationButtonRunsTheOperationItsActionFieldNames)
{
    // Fetched once, as the bar stays the same for the whole test; the table below stores addresses
    // of fields inside this data.
    NqSUBDIVTOOLDATA *d = data();
    struct Case {
        int button;
        // The action field that the button reads when released.
        int *field;
        int value;
        const char *name;
    } cases[] = {
        {NqSUBDIVTGM_ADD, &d->add_action, NqADDACTION_FACE, "NqSubdivAddFace"},
        {NqSUBDIVTGM_ADD, &d->add_action, NqADDACTION_CONNECTEDGES, "NqSubdivConnectEdges"},
        {NqSUBDIVTGM_ADD, &d->add_action, NqADDACTION_EDGE, "NqSubdivAddEdge"},
        {NqSUBDIVTGM_DESTROYFACE, &d->destroyface_action, 0, "NqSubdivDestroyFaceAndVertices"},
        {NqSUBDIVTGM_MERGE, &d->merge_action, NqMERGEACTION_FACES, "NqSubdivMergeFaces"},
        {NqSUBDIVTGM_MERGE, &d->merge_action, NqMERGEACTION_EDGES, "NqSubdivMergeEdges"},
        {NqSUBDIVTGM_MERGE, &d->merge_action, NqMERGEACTION_VERTICES, "NqSubdivMergeVertices"},
        {NqSUBDIVTGM_SUBDIVIDE, &d->subdivide_action, NqSUBDIVIDEACTION_WHOLE, "NqSubdivSubdivide"},
        {NqSUBDIVTGM_SUBDIVIDE, &d->subdivide_action, NqSUBDIVIDEACTION_LOCALLY, "NqSubdivSubdivideLocally"},
        {NqSUBDIVTGM_DELETE, &d->delete_action, NqDELETEACTION_DELETESELECTED, "NqSubdivDelete"},
        {NqSUBDIVTGM_DELETE, &d->delete_action, NqDELETEACTION_DELETEORPHANVERTICES, "NqSubdivDeleteOrphanVertices"},
        {NqSUBDIVTGM_MERGEOBJECTS, &d->mergeobjects_action, 0, "NqSubdivMergeObjectsAll"},
        {NqSUBDIVTGM_HIDESHOW, &d->hideshow_action, NqHIDESHOWACTION_HIDESELECTEDFACES, "NqSubdivHideSelectedFaces"},
        {NqSUBDIVTGM_HIDESHOW, &d->hideshow_action, NqHIDESHOWACTION_SHOWALLFACES, "NqSubdivShowAllFaces"},
        {NqSUBDIVTGM_FLIP, &d->flip_action, NqFLIPACTION_SEPARATELY, "NqSubdivFlipFace"},
        {NqSUBDIVTGM_FLIP, &d->flip_action, NqFLIPACTION_REGIONS, "NqSubdivFlipRegions"},
        {NqSUBDIVTGM_DIVIDEFACE, &d->divideface_action, 0, "NqSubdivFaceToQuads"},
        {NqSUBDIVTGM_SMOOTHENFLATTENVERTEXNORMALS, &d->smoothenflatten_action, NqSMOOTHENFLATTENACTION_SMOOTHEN,
         "NqSubdivSmoothenVertexNormals"},
        {NqSUBDIVTGM_SMOOTHENFLATTENVERTEXNORMALS, &d->smoothenflatten_action, NqSMOOTHENFLATTENACTION_FLATTEN,
         "NqSubdivFlattenVertexNormals"},
    };
    // Each round writes the field, releases the button and sets the field back to 0. Several rows
    // share a button and a field, so only the value tells them apart.
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        *c.field = c.value;
        EXPECT_EQ(press(c.button, UP), bar) << c.name;
        EXPECT_EQ(recorded(), three(c.name)) << c.name;
        *c.field = 0;
    }
    // A value no operation stands for does nothing and says so.
    NqMacroRecorderClear(recorder);
    // 7 matches no add operation. The answer is then 1 instead of the bar, which the rows above
    // get, and the recorder stays empty.
    d->add_action = 7;
    EXPECT_EQ(press(NqSUBDIVTGM_ADD, UP), NqIntToWord(1));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    d->add_action = 0;
}

TEST_F(SdsOps, WithoutAPrimitiveLayerOrALayerNothingIsRecorded)
{
    // Made in the same window but given neither a layer nor a primitive layer, unlike the bar from
    // SetUp.
    NqOBJ *lone = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(lone, nullptr);
    // The five messages take different routes: a menu item, a button that goes through an action
    // field, the operation with a parameter, an interactor from a menu and an interactor from a
    // button.
    NqSendMsgA3(lone, NqSUBDIVTGM_ADDFACE, NULL, NULL, NULL);
    NqSendMsgA3(lone, NqSUBDIVTGM_DELETE, NqIntToWord(UP), NULL, NULL);
    NqSendMsgA3(lone, NqSUBDIVTGM_INVERT, NqIntToWord(UP), NULL, NULL);
    NqSendMsgA3(lone, NqSUBDIVTGM_EXTRUDEFACE, NULL, NULL, NULL);
    NqSendMsgA3(lone, NqSUBDIVTGM_FACETOOL, NqIntToWord(UP), NULL, NULL);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    // The scene does have a layer, so an interactor started on it in spite of the missing link
    // would be found here.
    EXPECT_EQ(NqHostLayerInteractor(curlayer), nullptr);
    NqObjectDelete(lone);
}

TEST_F(SdsOps, InvertRecordsTheClassWideIterations)
{
    // 0: the class took the tag.
    ASSERT_EQ(NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, NqIntToWord(7), NqTAG_END),
              0);
    // Only the surfaces are watched, so the log holds the two sends without the lock and release.
    MessageSpy sds_spy({cube_a, cube_b}, {NqSUBDIVM_INVERT});
    press(NqSUBDIVTGM_INVERT, UP);
    // The value belongs to the class and would outlast this bar. 4 is what the invert row of
    // recorded_ops expects, so it is put back as soon as the press is done.
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, NqIntToWord(4), NqTAG_END);
    EXPECT_EQ(param_at(1), 7);
    EXPECT_EQ(MessageSpy::log(),
              (std::vector<Sent>{{cube_a, NqSUBDIVM_INVERT, 0, 7, 7}, {cube_b, NqSUBDIVM_INVERT, 0, 7, 7}}));
}

TEST_F(SdsOps, MergeObjectsConcatenatesTheSelection)
{
    struct Case {
        int menu;
        const char *name;
        intptr_t method;
    } cases[] = {{NqSUBDIVTGM_MERGEOBJECTSALL, "NqSubdivMergeObjectsAll", NqSUBDIVM_MERGEOBJECTS},
                 {NqSUBDIVTGM_MERGEOBJECTSSELECTED, "NqSubdivMergeObjectsSelected", NqSUBDIVM_MERGEOBJECTSSELECTED}};
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        // Watches the primitive layer alone, because the merge goes to the layer as one message
        // and not to each cube in turn.
        MessageSpy prim_spy({prims}, {NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_RELEASE, NqPLAYM_CONCATENATE});
        MessageSpy::log().clear();
        press(c.menu, MENU);
        EXPECT_EQ(recorded(), three(c.name)) << c.name;
        // The surface method travels as the first parameter of the single concatenation, and it is
        // what separates merging whole objects from merging selected parts.
        EXPECT_EQ(MessageSpy::log(), (std::vector<Sent>{{prims, NqOLAYM_LOCKEXCLUSIVE, 0, 0, 0},
                                                        {prims, NqPLAYM_CONCATENATE, c.method, 1, 0},
                                                        {prims, NqOLAYM_RELEASE, 0, 0, 0}}))
            << c.name;
    }
}

TEST_F(SdsOps, FacesToTrianglesSurvivesASurfaceThatTakesTheNextOneOutOfTheScene)
{
    // Watching cube_a alone makes the hook below fire on the first surface, while the bar still
    // has cube_b to visit.
    MessageSpy sds_spy({cube_a}, {NqSUBDIVM_FACESTOTRIANGLES});
    // Runs as part of the send to cube_a and takes cube_b out of the layer, so a walk over the
    // selection loses its next object midway.
    MessageSpy::then() = [this](const Sent &) { NqSendMsgA(prims, NqOLAYM_REMOVE, cube_b); };
    press(NqSUBDIVTGM_FACETOTRIANGLES, MENU);
    // Removed at once, since the hook is static and captures this test object.
    MessageSpy::then() = nullptr;
    EXPECT_EQ(MessageSpy::log().size(), 1u);
    // cube_a is the object that remains, which shows that the hook did run.
    EXPECT_EQ(NqObjectLayerCount(prims), 1);
}

TEST_F(SdsOps, FacesToTrianglesAndQuadsConvertAllFacesOutsidePointEditAndTheSelectedOnesInIt)
{
    // cube_b stays outside point edit, so one press has to treat the two surfaces differently.
    NqSendMsgA3(cube_a, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1)); // cube_a is in point-edit mode
    struct Case {
        int menu;
        const char *name;
        int method;
    } cases[] = {{NqSUBDIVTGM_FACETOTRIANGLES, "NqSubdivFaceToTriangles", NqSUBDIVM_FACESTOTRIANGLES},
                 {NqSUBDIVTGM_FACETOQUADS, "NqSubdivFaceToQuads", NqSUBDIVM_SELECTEDFACESTOQUADS}};
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        // These conversions are wrapped in an undo bracket on the primitive layer, so that is
        // watched here instead of the lock.
        MessageSpy prim_spy({prims}, {NqOLAYM_BEGINATOMARYUNDO, NqOLAYM_ENDATOMARYUNDO});
        MessageSpy sds_spy({cube_a, cube_b}, {c.method});
        MessageSpy::log().clear();
        press(c.menu, MENU);
        EXPECT_EQ(recorded(), three(c.name)) << c.name;
        // The last field is decided for each surface by itself: 0 for cube_a, which is being
        // edited and converts its selected faces, and 1 for cube_b, which converts all of them.
        EXPECT_EQ(MessageSpy::log(), (std::vector<Sent>{{prims, NqOLAYM_BEGINATOMARYUNDO, 0, 0, 0},
                                                        {cube_a, c.method, 0, 0, 0},
                                                        {cube_b, c.method, 0, 0, 1},
                                                        {prims, NqOLAYM_ENDATOMARYUNDO, 0, 0, 0}}))
            << c.name;
    }
}

TEST_F(SdsOps, SharpnessFollowsTheResolutionAndIsRefusedForAMixedOne)
{
    // Point resolution leads to vertex sharpness, edge and face resolution to edge sharpness. The
    // last row is refused although face and edge use the same method when they stand alone: the
    // surfaces must agree on the resolution itself, not just on the method.
    struct Case {
        NqINT res_a, res_b;
        intptr_t value;
        int method; // 0: nothing is sent
    } cases[] = {
        {NqSUBDIVRES_POINT, NqSUBDIVRES_POINT, NqSDSVERTEXSHARPNESS_SHARP, NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS},
        {NqSUBDIVRES_EDGE, NqSUBDIVRES_EDGE, NqSDSEDGESHARPNESS_SEMISHARP, NqSUBDIVM_SETSELECTEDEDGESHARPNESS},
        {NqSUBDIVRES_FACE, NqSUBDIVRES_FACE, NqSDSEDGESHARPNESS_FREE, NqSUBDIVM_SETSELECTEDEDGESHARPNESS},
        {NqSUBDIVRES_POINT, NqSUBDIVRES_EDGE, NqSDSEDGESHARPNESS_SHARP, 0},
        {NqSUBDIVRES_FACE, NqSUBDIVRES_EDGE, NqSDSEDGESHARPNESS_SHARP, 0},
    };
    for (const Case &c : cases) {
        NqSetAttrs(cube_a, NqSUBDIVA_SelectResolution, NqIntToWord(c.res_a), NqTAG_END);
        NqSetAttrs(cube_b, NqSUBDIVA_SelectResolution, NqIntToWord(c.res_b), NqTAG_END);
        NqMacroRecorderClear(recorder);
        // Both sharpness methods are watched in each row, so sending the wrong one shows up as
        // well as sending none.
        MessageSpy sds_spy({cube_a, cube_b},
                           {NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS, NqSUBDIVM_SETSELECTEDEDGESHARPNESS});
        MessageSpy::log().clear();
        choose(NqSUBDIVTGM_SHARPNESS, c.value);
        // The choice is recorded even when the resolutions are mixed; the refusal comes later,
        // when the extension method runs.
        EXPECT_EQ(recorded(), three("NqSubdivSharpness")) << c.res_a << c.res_b;
        EXPECT_EQ(param_at(1), c.value);
        std::vector<Sent> expected;
        // For method 0 the expected log stays empty, so a single message to either cube fails the
        // row.
        if (c.method) expected = {{cube_a, c.method, 0, c.value, c.value}, {cube_b, c.method, 0, c.value, c.value}};
        EXPECT_EQ(MessageSpy::log(), expected) << c.res_a << c.res_b;
    }
}

TEST_F(SdsOps, ResolutionChangeEditsAtTheChosenResolutionAndTheObjectEntryTogglesEditing)
{
    // All three layer methods are watched in each row, so the toggle entry is also shown to send
    // neither of the other two.
    const std::vector<int> layer_methods = {NqPLAYM_EDITOBJECTS, NqOLAYM_SETONSELECTEDA, NqPLAYM_TOGGLEEDITOBJECTS};
    struct Case {
        // The cycle's entry is the resolution itself: point, edge and face arrive as 0, 1 and 2 in
        // the last field. Entry 3 lies past them and stands for the object.
        intptr_t entry;
        std::vector<Sent> sent; // to the primitive layer
    } cases[] = {
        {NqSUBDIVRES_POINT,
         {{prims, NqPLAYM_EDITOBJECTS, 0, 0, 0}, {prims, NqOLAYM_SETONSELECTEDA, NqSUBDIVA_SelectResolution, 1, 0}}},
        {NqSUBDIVRES_EDGE,
         {{prims, NqPLAYM_EDITOBJECTS, 0, 0, 0}, {prims, NqOLAYM_SETONSELECTEDA, NqSUBDIVA_SelectResolution, 1, 1}}},
        {NqSUBDIVRES_FACE,
         {{prims, NqPLAYM_EDITOBJECTS, 0, 0, 0}, {prims, NqOLAYM_SETONSELECTEDA, NqSUBDIVA_SelectResolution, 1, 2}}},
        {3, {{prims, NqPLAYM_TOGGLEEDITOBJECTS, 0, 0, 0}}}, // the resolution is left alone
    };
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        MessageSpy prim_spy({prims}, layer_methods);
        MessageSpy::log().clear();
        choose(NqSUBDIVTGM_RESOLUTIONCHANGE, c.entry);
        EXPECT_EQ(recorded(), three("NqSubdivResolutionChange")) << c.entry;
        EXPECT_EQ(param_at(1), c.entry);
        // The order is checked too: editing is switched on first and the resolution is set on the
        // selected objects after it.
        EXPECT_EQ(MessageSpy::log(), c.sent) << c.entry;
    }
}

// ---- interactive operations ----

struct Attr {
    // An interactor attribute and the value it must have once the operation has started.
    NqINT tag;
    NqINT value;
};

struct Interactive {
    int bar_method;
    intptr_t event;
    // A function and not an address, so the table needs no bar; the field is found through data()
    // when the row runs.
    int *(*action)(NqSUBDIVTOOLDATA *); // the action field to set to `value` first, or NULL
    int value;
    NqCLID clid;
    std::vector<Attr> attrs;
};

// Each of these picks one action field for the table below.
int *extrude_face(NqSUBDIVTOOLDATA *d) { return &d->extrude_face; }
int *bevel_edge(NqSUBDIVTOOLDATA *d) { return &d->bevel_edge; }
int *divideface(NqSUBDIVTOOLDATA *d) { return &d->divideface_action; }

TEST_F(SdsOps, EachInteractiveOperationStartsItsInteractorWithItsRowsAttributes)
{
    // Several operations appear twice, once from the menu and once from the button with its action
    // field set. For the extrude button 5 must start the face interactor and 0 the vertex one; for
    // the bevel button 1 gives edges and 0 vertices.
    const Interactive cases[] = {
        {NqSUBDIVTGM_SUBDIVIDEFACE,
         UP,
         nullptr,
         0,
         NqCLID_IASUBDIVEXTRUDE,
         {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_SUBDIVIDE},
          {NqIASUBDIVEXTA_RegionOption, NqSUBDIVEXTRREGIONOPT_SEPARATE}}},
        {NqSUBDIVTGM_EXTRUDEFACE,
         MENU,
         nullptr,
         0,
         NqCLID_IASUBDIVEXTRUDE,
         {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_EXTRUDE}}},
        {NqSUBDIVTGM_EXTRUDE,
         UP,
         extrude_face,
         5,
         NqCLID_IASUBDIVEXTRUDE,
         {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_EXTRUDE}}},
        {NqSUBDIVTGM_EXTRUDEVERTEX, MENU, nullptr, 0, NqCLID_IASUBDIVEXTRUDEVERTEX, {}},
        {NqSUBDIVTGM_EXTRUDE, UP, extrude_face, 0, NqCLID_IASUBDIVEXTRUDEVERTEX, {}},
        {NqSUBDIVTGM_SPLITEDGE, UP, nullptr, 0, NqCLID_IASDSSPLITEDGES, {}},
        {NqSUBDIVTGM_BEVELEDGE,
         MENU,
         nullptr,
         0,
         NqCLID_IASUBDIVBEVEL,
         {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELEDGE}}},
        {NqSUBDIVTGM_BEVEL,
         UP,
         bevel_edge,
         1,
         NqCLID_IASUBDIVBEVEL,
         {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELEDGE}}},
        {NqSUBDIVTGM_BEVELVERTEX,
         MENU,
         nullptr,
         0,
         NqCLID_IASUBDIVBEVEL,
         {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELVERTEX}}},
        {NqSUBDIVTGM_BEVEL,
         UP,
         bevel_edge,
         0,
         NqCLID_IASUBDIVBEVEL,
         {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELVERTEX}}},
        {NqSUBDIVTGM_TRIANGULATEFACES, MENU, nullptr, 0, NqCLID_IASDSTRIANGULATE, {}},
        {NqSUBDIVTGM_DIVIDEFACE, UP, divideface, NqDIVIDEFACEACTION_TRIANGULATEFACES, NqCLID_IASDSTRIANGULATE, {}},
        {NqSUBDIVTGM_FACETOOL, UP, nullptr, 0, NqCLID_IASUBDIVISION, {{NqIASUBDA_EditSelected, 1}}},
        {NqSUBDIVTGM_JOINFACES, UP, nullptr, 0, NqCLID_IASUBDIVJOINFACES, {}},
        {NqSUBDIVTGM_FILLHOLES, UP, nullptr, 0, NqCLID_IASDSFILLHOLES, {}},
        {NqSUBDIVTGM_CREASE, UP, nullptr, 0, NqCLID_IASDSAUTOCREASE, {}},
    };
    for (const Interactive &c : cases) {
        NqMacroRecorderClear(recorder);
        // Set just before the press and put back to 0 right after it, so no row inherits the
        // action of another.
        if (c.action) *c.action(data()) = c.value;
        press(c.bar_method, c.event);
        if (c.action) *c.action(data()) = 0;
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        // Fatal, because the attributes below are read from this object.
        ASSERT_NE(ia, nullptr) << c.bar_method;
        EXPECT_TRUE(NqObjectIsOfKind(ia, c.clid)) << c.bar_method;
        // One event for starting the interactor, then one for each attribute in the row. Subdivide
        // face has two attributes and so expects three events, while extrude vertex has none and
        // expects one.
        std::vector<std::pair<int, std::string>> expected = {{NqMCM_EXECSNDMSG, "#63000"}};
        for (const Attr &a : c.attrs) {
            EXPECT_EQ(int_of(ia, a.tag), a.value) << c.bar_method << " " << a.tag;
            expected.push_back({NqMCM_EXECSNDMSG, "#4"});
        }
        EXPECT_EQ(recorded(), expected) << c.bar_method;
        // The starting event carries the class ID of the interactor as its parameter.
        EXPECT_EQ(param_at(0), (intptr_t)c.clid) << c.bar_method;
    }
}

TEST_F(SdsOps, AnInteractiveOperationRefreshesTheBarAndSetsNothingWhenNoInteractorIsMade)
{
    // The same menu item runs twice, first with the interactor class available and then with it
    // refused.
    for (bool refused : {false, true}) {
        NqMacroRecorderClear(recorder);
        MessageSpy bar_spy({bar}, {NqRM_UPDATE});
        MessageSpy::log().clear();
        {
            // The refusal lives only to the end of this block, so the class can be created again
            // afterwards. A null pointer means nothing is refused in this round.
            std::unique_ptr<RefusedClass> refusal(refused ? new RefusedClass(NqCLID_IASUBDIVBEVEL) : nullptr);
            press(NqSUBDIVTGM_BEVELEDGE, MENU);
        }
        // When refused, the start is still recorded but the attribute is not, as there is no
        // object to set it on.
        const size_t events = refused ? 1 : 2; // the start and, with an interactor, its one attribute
        EXPECT_EQ(recorded().size(), events) << refused;
        // Exactly one update in both rounds: the bar refreshes whether or not an interactor came
        // into being.
        EXPECT_EQ(MessageSpy::log(), (std::vector<Sent>{{bar, NqRM_UPDATE, 0, 0, 0}})) << refused;
    }
}

TEST_F(SdsOps, TheToolListStartsTheInteractorsWithoutTheButtonsRegionOption)
{
    struct Case {
        const char *name;
        NqCLID clid;
        std::vector<Attr> attrs;
    } cases[] = {
        // Started from the tool list, subdivide face leaves the region option at its start value.
        {"NqSubdivSubdivideFace",
         NqCLID_IASUBDIVEXTRUDE,
         {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_SUBDIVIDE},
          {NqIASUBDIVEXTA_RegionOption, NqSUBDIVEXTRREGIONOPT_GROUPS}}},
        {"NqSubdivExtrudeFace", NqCLID_IASUBDIVEXTRUDE, {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_EXTRUDE}}},
        {"NqSubdivExtrudeVertex", NqCLID_IASUBDIVEXTRUDEVERTEX, {}},
        {"NqSubdivSplitEdge", NqCLID_IASDSSPLITEDGES, {}},
        {"NqSubdivBevelEdge", NqCLID_IASUBDIVBEVEL, {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELEDGE}}},
        {"NqSubdivBevelVertex", NqCLID_IASUBDIVBEVEL, {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELVERTEX}}},
        {"NqSubdivTriangulateFaces", NqCLID_IASDSTRIANGULATE, {}},
        {"NqSubdivFaceTool", NqCLID_IASUBDIVISION, {{NqIASUBDA_EditSelected, 1}}},
        {"NqSubdivJoinFaces", NqCLID_IASUBDIVJOINFACES, {}},
        {"NqSubdivFillHoles", NqCLID_IASDSFILLHOLES, {}},
        {"NqSubdivCrease", NqCLID_IASDSAUTOCREASE, {}},
    };
    // Here the operations are run by name on the layer, without a press on the bar, and the layer
    // must come back as the answer.
    for (const Case &c : cases) {
        EXPECT_EQ(run_on_layer(c.name), curlayer) << c.name;
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        ASSERT_NE(ia, nullptr) << c.name;
        EXPECT_TRUE(NqObjectIsOfKind(ia, c.clid)) << c.name;
        // The values are read back from the interactor, so an attribute that is left alone can be
        // checked as well as one that is set.
        for (const Attr &a : c.attrs) EXPECT_EQ(int_of(ia, a.tag), a.value) << c.name << " " << a.tag;
    }
}

} // namespace
