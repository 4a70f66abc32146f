// The drag of a subdivision-surface tool-bar button: the macro object it becomes, what the first
// drag records under the macro's name, and a replay of the recorded macro.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqsubdiv.h"
#include "sdsgad/s3subdiv.h"
#include "s3subdivdata.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// Each test gets one bar on the fixture's window and layers, and drag() turns a button's method
// into a comparable result. A derived fixture can supply translations through catalogue(), which
// is read before the bar exists.
class SdsDrag : public SelGadTest {
  protected:
    // A test that deletes the bar itself must set this back to null, or TearDown() deletes it a
    // second time.
    NqOBJ *bar = nullptr;
    // Points into the bar's own data, so it is valid only as long as the bar lives.
    NqSUBDIVTOOLDATA *d = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        // A fatal failure inside the base set-up returns only from that function, so it has to be
        // asked for here before its window and layers are used.
        if (HasFatalFailure()) return;
        const std::string cat = catalogue();
        // The file is written before the class is registered and the bar is made, so the texts are
        // there whichever of the two looks them up. An empty string writes no file.
        if (!cat.empty()) {
            const std::string dir = home_.userFolder() + "/locale/english";
            std::filesystem::create_directories(dir);
            FILE *f = fopen((dir + "/nqsdsgad.cat").c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs(cat.c_str(), f);
            fclose(f);
        }
        ASSERT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
        bar = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                      NqPTGA_Layer, curlayer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        d = s3subdiv::data_of(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), bar);
    }
    void TearDown() override
    {
        // The bar goes before the base tears down the window and the layers it refers to.
        if (bar) NqObjectDelete(bar);
        SelGadTest::TearDown();
    }
    // The text of the bar's catalogue file, "" for none.
    virtual std::string catalogue() const { return ""; }

    // Drags the button of `method`: the macro's name and label ("" without a macro) and the
    // macro events the drag added.
    struct Dragged {
        std::string name, label;
        Events events;
        // The values of all NqMCT_ExecParam tags in the added events, in recording order.
        std::vector<intptr_t> params;
    };
    Dragged drag(int method)
    {
        const int before = NqMacroRecorderCount(recorder);
        // Sends the drag message straight to the bar with the button's method in the last
        // parameter, so methods that have no button can be tried as well.
        NqOBJ *macro = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(method));
        Dragged out;
        if (macro) {
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            out.name = name ? name : "";
            out.label = label ? label : "";
            // Name and label were copied above because the pointers came from the macro. Deleting
            // the object does not remove what was recorded under its name.
            NqObjectDelete(macro);
        }
        const Events all = recorded();
        for (int i = before; i < (int)all.size(); i++) {
            // Other records made by the drag are left out, so the events hold only what was added
            // to the macro.
            if (all[i].first != NqMCM_ADDMACEVENT) continue;
            out.events.push_back(all[i]);
            // recorded() and the recorder are indexed alike, so i names the same entry in both.
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            for (int t = 0; t < r->tagcount; t++)
                if (r->tags[t].ident == NqMCT_ExecParam) out.params.push_back(NqWordToInt(r->tags[t].value));
        }
        return out;
    }
};

// An operation on the primitive layer is recorded as three events, with the extension method
// between two fixed ones.
Events on_prims(const char *emth)
{
    return {{NqMCM_ADDMACEVENT, "#75018"}, {NqMCM_ADDMACEVENT, emth}, {NqMCM_ADDMACEVENT, "#75020"}};
}
// An operation on the current layer needs no surrounding events and is recorded as a single one.
Events on_layer(const char *emth) { return {{NqMCM_ADDMACEVENT, emth}}; }

TEST_F(SdsDrag, ADraggedButtonRecordsTheOperationItsActionFieldPicks)
{
    struct Case {
        int method;
        // The field of the bar's data that picks the operation, or null to leave the fields as
        // they are.
        int NqSUBDIVTOOLDATA::*action;
        int value;
        const char *label;
        Events events;
    } cases[] = {
        {NqSUBDIVTGM_ADD, &NqSUBDIVTOOLDATA::add_action, 1, "Add Face between Edges", on_prims("NqSubdivConnectEdges")},
        {NqSUBDIVTGM_ADD, &NqSUBDIVTOOLDATA::add_action, 2, "Add Edge", on_prims("NqSubdivAddEdge")},
        {NqSUBDIVTGM_EXTRUDE, &NqSUBDIVTOOLDATA::extrude_face, 5, "Extrude Face", on_layer("NqSubdivExtrudeFace")},
        {NqSUBDIVTGM_EXTRUDE, &NqSUBDIVTOOLDATA::extrude_face, 0, "Extrude Vertex", on_layer("NqSubdivExtrudeVertex")},
        {NqSUBDIVTGM_BEVEL, &NqSUBDIVTOOLDATA::bevel_edge, 0, "Bevel Vertex", on_layer("NqSubdivBevelVertex")},
        {NqSUBDIVTGM_UVSET, &NqSUBDIVTOOLDATA::uvset_action, 1, "Cubic UV Sets", on_prims("NqSubdivCubicUVSets")},
        {NqSUBDIVTGM_HIDESHOW, &NqSUBDIVTOOLDATA::hideshow_action, 1, "Show All Faces",
         on_prims("NqSubdivShowAllFaces")},
        // the buttons whose action fields stay 0 drag their first operation
        {NqSUBDIVTGM_DIVIDEFACE, nullptr, 0, "To Quads", on_prims("NqSubdivFaceToQuads")},
        {NqSUBDIVTGM_DESTROYFACE, nullptr, 0, "Destroy Face", on_prims("NqSubdivDestroyFaceAndVertices")},
        {NqSUBDIVTGM_MERGEOBJECTS, nullptr, 0, "Merge Objects", on_prims("NqSubdivMergeObjectsAll")},
        {NqSUBDIVTGM_SPLITEDGE, nullptr, 0, "Split Edge", on_layer("NqSubdivSplitEdge")},
        {NqSUBDIVTGM_CREASE, nullptr, 0, "Set Creases by Angle", on_layer("NqSubdivCrease")},
    };
    for (const Case &c : cases) {
        // Writes the field directly in place of a menu pick. The value stays for later rows, so
        // the extrude rows set 5 and then 0 explicitly.
        if (c.action) d->*c.action = c.value;
        // This counts as a first drag only because no two rows share a label; a repeated name
        // would find the earlier macro and record nothing.
        const Dragged first = drag(c.method);
        EXPECT_EQ(first.name, std::string("SDS ") + c.label) << c.method;
        EXPECT_EQ(first.label, c.label) << c.method;
        EXPECT_EQ(first.events, c.events) << c.label;
        // The second drag finds the macro and records nothing.
        const Dragged second = drag(c.method);
        EXPECT_EQ(second.name, first.name);
        EXPECT_EQ(second.events, Events{}) << c.label;
    }
}

// Two different operations are both a kind of flatten. Under one common name the second drag would
// find the first macro and add no events, so the recorded NqSubdivFlatten events prove the names
// are kept apart.
TEST_F(SdsDrag, FlattenAndTheFlattenOfShadingNormalsRecordUnderTheirOwnNames)
{
    d->smoothenflatten_action = NqSMOOTHENFLATTENACTION_FLATTEN;
    const Dragged normals = drag(NqSUBDIVTGM_SMOOTHENFLATTENVERTEXNORMALS);
    const Dragged parts = drag(NqSUBDIVTGM_FLATTEN);
    EXPECT_NE(normals.name, parts.name);
    EXPECT_EQ(normals.events, on_prims("NqSubdivFlattenVertexNormals"));
    EXPECT_EQ(parts.events, on_prims("NqSubdivFlatten")) << "recorded, not taken for the other macro";
    EXPECT_EQ(parts.name, "SDS Flatten selected parts");
}

TEST_F(SdsDrag, TheInvertMacroPassesTheClassIterations)
{
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, W(7), NqTAG_END);
    const Dragged invert = drag(NqSUBDIVTGM_INVERT);
    EXPECT_EQ(invert.events, on_prims("NqSubdivInvert"));
    // The middle value is the iteration count set on the class above; with the default it would be
    // 4.
    EXPECT_EQ(invert.params, (std::vector<intptr_t>{0, 7, 0}));
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, W(4), NqTAG_END);
}

TEST_F(SdsDrag, WhatIsNoDraggableButtonMakesNoMacro)
{
    // A refused drag must leave no trace, so the length of the recorder is compared as well as the
    // result.
    const int before = NqMacroRecorderCount(recorder);
    for (int method :
         {NqSUBDIVTGM_RESOLUTIONCHANGE, NqSUBDIVTGM_SHARPNESS, NqSUBDIVTGM_ADDFACE, NqSUBDIVTGM_SELECTINVALIDFACES, 0})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(method)), nullptr) << method;
    EXPECT_EQ(NqMacroRecorderCount(recorder), before);
    // The cycles are tried through the host's widget drag too, which fails because they have no
    // drag source.
    EXPECT_EQ(NqHostDragWidget(d->gad_resolution), nullptr);
    EXPECT_EQ(NqHostDragWidget(d->gad_sharpness), nullptr);
}

// A subdivision surface that notes the edit methods it is sent, with their last parameter.
constexpr NqCLID CLID_NOTEDSDS = 3291;

// Shared by the dispatcher, which adds to it, and the replay test, which empties it before each
// macro.
std::vector<std::pair<int, intptr_t>> &sds_calls()
{
    static std::vector<std::pair<int, intptr_t>> calls;
    return calls;
}

void *noted_sds_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Method ids are the class id times 1000 plus an offset; only offsets 1 to 499 of the
    // subdivision class are noted. The call still goes on to the superclass, so the edit is
    // carried out as usual.
    if (method > (int)NqCLID_SUBDIVISION * 1000 && method < (int)NqCLID_SUBDIVISION * 1000 + 500)
        sds_calls().push_back({method, NqWordToInt(p3)});
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(SdsDrag, ADraggedMacroReplaysItsOperationInAFreshScene)
{
    // The count is 7 while the buttons are dragged and 4 again before the replay. A 7 arriving at
    // the surfaces can therefore only come from the recorded macro.
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, W(7), NqTAG_END);
    for (NqOBJ *button : {d->gad_separatefaces, d->gad_invert}) {
        NqOBJ *macro = (NqOBJ *)NqHostDragWidget(button);
        ASSERT_NE(macro, nullptr);
        NqObjectDelete(macro);
    }
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, W(4), NqTAG_END);
    // The replay has to work from the recording alone, without the bar that made it.
    NqObjectDelete(bar);
    bar = nullptr;

    new_scene();
    // Being a subclass of the subdivision class, the noting surface is treated as a subdivision
    // surface by the operations.
    ASSERT_NE(NqClassCreate(NqCLID_SUBDIVISION, CLID_NOTEDSDS, noted_sds_dispatch, 0, NqTAG_END), nullptr);
    NqOBJ *a = add_prim(CLID_NOTEDSDS), *b = add_prim(CLID_NOTEDSDS);
    ASSERT_TRUE(a && b);
    struct Case {
        const char *name;
        int method;
        intptr_t param;
    } cases[] = {{"SDS Separate Faces", NqSUBDIVM_SEPARATEFACES, 0}, {"SDS Invert", NqSUBDIVM_INVERT, 7}};
    for (const Case &c : cases) {
        sds_calls().clear();
        // A macro object made under the recorded name picks up the events stored for that name.
        NqOBJ *macro = (NqOBJ *)NqObjectCreate(NqCLID_MACRO, NqRA_Name, c.name, NqTAG_END);
        // Three events are played, as many as on_prims() lists for an operation on the primitive
        // layer.
        EXPECT_EQ(NqMacroPlay(macro), 3) << c.name;
        NqObjectDelete(macro);
        // each selected surface once, with the recorded parameter
        std::vector<std::pair<int, intptr_t>> edits;
        // Other edit methods may have been noted during the replay; only those of the tested
        // operation are compared, and there must be one for each of the two surfaces.
        for (const auto &call : sds_calls())
            if (call.first == c.method) edits.push_back(call);
        EXPECT_EQ(edits, (std::vector<std::pair<int, intptr_t>>(2, {c.method, c.param}))) << c.name;
    }
}

// A selected unit cube of six quads in the primitive layer, its faces `selected` selected.
NqOBJ *selected_cube(NqOBJ *prims, std::initializer_list<int> selected)
{
    NqVECTOR points[8];
    // The bits of the index are the coordinates: point 5 is binary 101 and lies at x 1, y 0, z 1.
    for (int i = 0; i < 8; i++) points[i] = NqVECTOR{(double)(i & 1), (double)((i >> 1) & 1), (double)((i >> 2) & 1)};
    // The corners of each face run so that its normal points outwards. Face 0 is the side at z 0,
    // face 1 the one at z 1, and face 5 the one at x 1.
    static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    NqSUBDIVFACE faces[6] = {};
    for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, W(8), NqSUBDIVA_Points, points,
                                       NqSUBDIVA_FaceCount, W(6), NqSUBDIVA_Faces, faces, NqTAG_END);
    if (!o) return nullptr;
    // The handles below are face numbers, so the select resolution is set to faces first.
    NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(NqSUBDIVRES_FACE), NqTAG_END);
    for (int f : selected) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(f), NULL, W(NqSUBDIVRES_FACE));
    // The cube is put into the layer before the layer is asked to select it.
    NqSendMsgA(prims, NqOLAYM_INSERT, o);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
    return o;
}

std::string hidden_faces(NqOBJ *o)
{
    const NqUBYTE *b = nullptr;
    NqGetAttrs(o, NqSUBDIVA_HiddenFaces, &b, NqTAG_END);
    std::string out;
    // Gives one digit per face, with 1 for hidden. Without a hidden-faces array every digit is 0,
    // the same as an array that hides nothing.
    for (int f = 0; f < 6; f++) out += b && b[f] ? '1' : '0';
    return out;
}

TEST_F(SdsDrag, ADraggedHideMacroHidesTheFacesSelectedInEachSurfaceOfAFreshScene)
{
    d->hideshow_action = NqHIDESHOWACTION_HIDESELECTEDFACES;
    NqOBJ *macro = (NqOBJ *)NqHostDragWidget(d->gad_hide_show);
    ASSERT_NE(macro, nullptr);
    NqObjectDelete(macro);
    NqObjectDelete(bar);
    bar = nullptr;

    new_scene();
    // The two cubes have different faces selected, so the results show that the macro uses each
    // surface's own selection and not one fixed at the time of the drag.
    NqOBJ *a = selected_cube(prims, {1}), *b = selected_cube(prims, {2, 5});
    ASSERT_TRUE(a && b);
    macro = (NqOBJ *)NqObjectCreate(NqCLID_MACRO, NqRA_Name, "SDS Hide Faces", NqTAG_END);
    EXPECT_EQ(NqMacroPlay(macro), 3);
    NqObjectDelete(macro);
    // The digits count faces from 0: face 1 for the first cube, faces 2 and 5 for the second.
    EXPECT_EQ(hidden_faces(a), "010000");
    EXPECT_EQ(hidden_faces(b), "001001");
}

// Translations longer than the names' 80 characters make no macro rather than one under a cut
// name; a translation that just fits makes its macro.
class SdsDragTranslated : public SdsDrag {
  protected:
    std::string catalogue() const override
    {
        // The prefix "SDS " adds four characters to each translation: 77 gives 81 and is one too
        // long, 76 gives exactly 80 and fits, and 90 gives 94.
        return "[s3subdiv]\nMacroNameTriToQuad=" + std::string(77, 'q') + "\nMacroNameTunnel=" + std::string(76, 't') +
               "\nMacroNameWeld=" + std::string(90, 'w') + "\n";
    }
};

TEST_F(SdsDragTranslated, ANameThatDoesNotFitMakesNoMacro)
{
    struct Case {
        int method;
        bool made;
    } cases[] = {{NqSUBDIVTGM_TRIANGLESTOQUADS, false}, {NqSUBDIVTGM_WELD, false}, {NqSUBDIVTGM_MAKETUNNEL, true}};
    for (const Case &c : cases) {
        const Dragged dragged = drag(c.method);
        // drag() leaves the name empty when no macro came back, so an empty name stands for a
        // refused drag.
        EXPECT_EQ(!dragged.name.empty(), c.made) << c.method;
        EXPECT_EQ(dragged.events.size(), c.made ? 3u : 0u) << c.method;
        if (c.made) {
            // The full 80 characters must arrive, which shows that the name was not shortened to
            // fit.
            EXPECT_EQ(dragged.name.size(), 80u);
        }
    }
}

} // namespace
