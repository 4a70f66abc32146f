// The mesh property gadget driven through the properties window on two selected meshes with
// different values: its frames and fields, writes to every selected mesh with one undo step per
// drag, the recorded re-parametrisation and its replay in another scene, the point, weight and
// constructor fields, refreshes without a select list and creations that fail part-way.
#include "primgad/p3numesh.h"

#include <string>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqchannel.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqshade/nqshadestandin.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqidle.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class NuMeshPageTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr, *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        NqHostNurbsMeshClearConstructors();
        for (int i = 0; i < 2; i++) ASSERT_TRUE(NqRegisterNuMeshPropgadgetClass(app)); // again: nothing new
    }
    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        NqHostNurbsMeshClearConstructors();
        GadgetTest::TearDown();
    }

    // A cu x cv mesh in the layer, selected, with point (u, v) at (u + shift, v, 0) of weight 1.
    NqOBJ *add_mesh(int cu, int cv, double shift)
    {
        std::vector<NqVECTOR4> points;
        for (int v = 0; v < cv; v++)
            for (int u = 0; u < cu; u++) points.push_back(NqVECTOR4{u + shift, (double)v, 0, 1});
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(cu), NqNUMA_CountV,
                                           NqIntToWord(cv), NqNUMA_Points, points.data(), NqTAG_END);
        EXPECT_NE(m, nullptr);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, m);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, m);
        return m;
    }

    // Two selected meshes that differ (3 x 2 and 4 x 2 points), shown; answers the page.
    NqOBJ *show_two()
    {
        a = add_mesh(3, 2, 0);
        b = add_mesh(4, 2, 10);
        return show(NqCLID_NUMESHPROPGADGET);
    }

    // The gadget's own field of that label: the last one (the level gadget's come first).
    NqOBJ *field(const std::string &label) const
    {
        std::vector<NqOBJ *> all = widgets();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (text_of(*it) == label) return *it;
        ADD_FAILURE() << "no field labelled " << label;
        return nullptr;
    }

    // The first widget of class `clid` labelled `label` anywhere in the window.
    NqOBJ *find(NqCLID clid, const std::string &label) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window ? find_in(window, clid, label) : nullptr;
    }
    static NqOBJ *find_in(NqOBJ *w, NqCLID clid, const std::string &label)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) == clid && text_of(child) == label) return child;
            if (NqOBJ *found = find_in(child, clid, label)) return found;
        }
        return nullptr;
    }

    // Every widget of class `clid` in the window, in creation order.
    std::vector<NqOBJ *> all_of(NqCLID clid) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        std::vector<NqOBJ *> out;
        if (window) all_in(window, clid, out);
        return out;
    }
    static void all_in(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == clid) out.push_back((NqOBJ *)n);
            all_in((NqOBJ *)n, clid, out);
        }
    }

    static void putf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void puti(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }
    NqINT undo_depth() const { return geti(layer, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
    void refresh() { NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL); }
    void clear_selection() { NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL); }

    static std::vector<double> point_of(NqOBJ *mesh, int index)
    {
        NqINT count = 0;
        const NqVECTOR4 *p = nullptr;
        NqGetAttrs(mesh, NqPRIMA_PointCount, &count, NqNUMA_Points, &p, NqTAG_END);
        if (!p || index >= count) return {};
        return {p[index].x, p[index].y, p[index].z, p[index].w};
    }

    // The recorded steps: the method each performs and the object name it runs on.
    std::vector<std::pair<NqINT, std::string>> recorded() const
    {
        std::vector<std::pair<NqINT, std::string>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            NqINT method = 0;
            std::string name;
            for (int t = 0; t < r->tagcount; t++) {
                if (r->tags[t].ident == NqMCT_ExecMth) method = NqWordToInt(r->tags[t].value);
                if (r->tags[t].ident == NqMCT_ObjName) name = (const char *)r->tags[t].value;
            }
            out.push_back({method, name});
        }
        return out;
    }

    // The tagged parameters (ExecTag, ExecParam) of the recorded step that performs `method`.
    std::vector<std::pair<NqINT, NqINT>> tagged_params(NqINT method) const
    {
        std::vector<std::pair<NqINT, NqINT>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            NqINT tag = 0, performs = 0;
            for (int t = 0; t < r->tagcount; t++) {
                const NqTAG &item = r->tags[t];
                if (item.ident == NqMCT_ExecMth) performs = NqWordToInt(item.value);
                if (item.ident == NqMCT_ExecTag) tag = NqWordToInt(item.value);
                if (item.ident == NqMCT_ExecParam && tag && performs == method)
                    out.push_back({tag, NqWordToInt(item.value)}), tag = 0;
            }
        }
        return out;
    }
};

// The fields below the point-wise frame's.
const std::vector<std::string> OWN_FIELDS = {"Wrap U",
                                             "Wrap V",
                                             "Count U",
                                             "V",
                                             "Selected",
                                             "Position",
                                             "Weight",
                                             "Constructor",
                                             "Selection",
                                             "U Parametrization",
                                             "V Parametrization",
                                             "Boolean",
                                             "Invert Boolean",
                                             "Quality",
                                             "Max. Displacement"};

TEST_F(NuMeshPageTest, ThePageIsBoundOnceAndShowsItsFiveFrames)
{
    EXPECT_EQ(installs(NqCLID_NUMESHPROPGADGET, NqCLID_NUMESH), 1);
    ASSERT_NE(show_two(), nullptr);
    std::vector<std::string> all = labels();
    ASSERT_GE(all.size(), OWN_FIELDS.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - (ptrdiff_t)OWN_FIELDS.size(), all.end()), OWN_FIELDS);
    for (const char *frame : {"Vertex Channels", "Points", "Evaluation", "Trimming", "Rendering"})
        EXPECT_NE(find(NqCLID_FRAME, frame), nullptr) << frame;
    const std::vector<NqOBJ *> texts = all_of(NqCLID_TEXT);
    ASSERT_GE(texts.size(), 2u);
    NqOBJ *order_u = texts[texts.size() - 2];
    EXPECT_EQ(text_of(field("Count U"), NqGA_ToolTip),
              "Number of control points in the 'u' direction. Modify this to make the mesh more/less dense");
    EXPECT_EQ(geti(field("Quality"), NqGSLA_Max), 4);
    // The counts and orders show each mesh's own, in conflict where the meshes differ.
    EXPECT_EQ(geti(field("V"), NqGIA_Number), 2);
    EXPECT_EQ(conflict(field("V")), 0);
    EXPECT_EQ(conflict(field("Count U")), 1);
    EXPECT_EQ(text_of(order_u, NqGTA_Text), "2");
    NqSetAttrs(a, NqNUMA_OrderV, NqIntToWord(1 + 1), NqNUMA_OrderU, NqIntToWord(3), NqTAG_END);
    NqSetAttrs(b, NqNUMA_OrderU, NqIntToWord(3), NqTAG_END);
    refresh(); // the window builds its pages anew
    const std::vector<NqOBJ *> shown = all_of(NqCLID_TEXT);
    EXPECT_EQ(text_of(shown[shown.size() - 2], NqGTA_Text), "3");
    EXPECT_EQ(text_of(shown.back(), NqGTA_Text), "2");
}

// The cycles, check box and slider write their choice to every selected mesh.
TEST_F(NuMeshPageTest, EachChoiceIsWrittenToEverySelectedMesh)
{
    struct Case {
        const char *label;
        NqINT attribute, value;
    } cases[] = {
        {"U Parametrization", NqNUMA_ParametrizationU, 3}, {"V Parametrization", NqNUMA_ParametrizationV, 5},
        {"Selection", NqNUMA_SelectResolution, 2},         {"Boolean", NqNUMA_TrimBoolean, 1},
        {"Invert Boolean", NqNUMA_TrimInvert, 1},          {"Quality", NqNUMA_Quality, 3},
    };
    ASSERT_NE(show_two(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(NqHostGadChooseInt(field(c.label), c.value));
        EXPECT_EQ(geti(a, c.attribute), c.value);
        EXPECT_EQ(geti(b, c.attribute), c.value);
        while (NqAppDoIdle(app)) {}
        EXPECT_EQ(geti(field(c.label), c.label == std::string("Quality")          ? NqGSLA_Level
                                       : c.label == std::string("Invert Boolean") ? NqGCBA_Checked
                                                                                  : NqMXGA_Active),
                  c.value)
            << "the page shows the new value";
    }
}

// On two meshes whose values differ: a click changes nothing, a drag is one undo step (the
// displacement moving each mesh from its own value), and undo restores both while the open
// page shows them again.
TEST_F(NuMeshPageTest, ADragIsOneUndoStepOnEachMeshFromItsOwnValue)
{
    ASSERT_NE(show_two(), nullptr);
    putf(a, NqNUMA_MaxDisplacement, 1);
    putf(b, NqNUMA_MaxDisplacement, 2);
    puti(a, NqNUMA_Quality, 1);
    puti(b, NqNUMA_Quality, 2);
    refresh();
    NqOBJ *disp = field("Max. Displacement");
    EXPECT_EQ(conflict(disp), 1);
    ASSERT_TRUE(NqHostGadPress(disp));
    ASSERT_TRUE(NqHostGadRelease(disp));
    EXPECT_DOUBLE_EQ(getf(a, NqNUMA_MaxDisplacement), 1) << "a click changed the value";
    EXPECT_DOUBLE_EQ(getf(b, NqNUMA_MaxDisplacement), 2);

    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(disp));
    ASSERT_TRUE(NqHostGadDragFloat(disp, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(disp, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(disp));
    EXPECT_DOUBLE_EQ(getf(a, NqNUMA_MaxDisplacement), 1.5);
    EXPECT_DOUBLE_EQ(getf(b, NqNUMA_MaxDisplacement), 2.5);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqNUMA_MaxDisplacement), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqNUMA_MaxDisplacement), 2);
    while (NqAppDoIdle(app)) {}
    EXPECT_EQ(conflict(field("Max. Displacement")), 1) << "the open page shows the restored values";

    NqOBJ *quality = field("Quality");
    steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(quality));
    ASSERT_TRUE(NqHostGadDragInt(quality, 3));
    ASSERT_TRUE(NqHostGadDragInt(quality, 4));
    ASSERT_TRUE(NqHostGadRelease(quality));
    EXPECT_EQ(geti(a, NqNUMA_Quality), 4);
    EXPECT_EQ(geti(b, NqNUMA_Quality), 4);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(geti(a, NqNUMA_Quality), 1);
    EXPECT_EQ(geti(b, NqNUMA_Quality), 2);
}

TEST_F(NuMeshPageTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    ASSERT_NE(show_two(), nullptr);
    putf(a, NqNUMA_MaxDisplacement, 1);
    putf(b, NqNUMA_MaxDisplacement, 2);
    NqOBJ *w = field("Max. Displacement");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE));
    EXPECT_EQ(undo_depth(), 1);
    close_window();
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqNUMA_MaxDisplacement), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqNUMA_MaxDisplacement), 2);
}

// A new count is three recorded steps on "NqCurrentPrims"; the macro made of them rebuilds the
// meshes selected in another scene the same way.
TEST_F(NuMeshPageTest, ACountIsRecordedOnTheSelectionAndReplaysInAFreshScene)
{
    struct Case {
        const char *label;
        NqINT count, msg, msg2;
    } cases[] = {{"Count U", 12, 12, 0}, {"V", 7, 0, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        clear_selection();
        NqOBJ *mesh = add_mesh(3, 2, 0);
        ASSERT_NE(show(NqCLID_NUMESHPROPGADGET), nullptr);
        NqMacroRecorderClear(recorder);
        NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        // A click into the field, or leaving it, enters no count.
        ASSERT_TRUE(NqHostGadPress(field(c.label)));
        ASSERT_TRUE(NqHostGadRelease(field(c.label)));
        ASSERT_TRUE(NqHostGadLeave(field(c.label)));
        EXPECT_TRUE(recorded().empty());
        ASSERT_TRUE(NqHostGadChooseInt(field(c.label), c.count));
        NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "counts", NqTAG_END);
        EXPECT_EQ(recorded(), (std::vector<std::pair<NqINT, std::string>>{{NqOLAYM_LOCKEXCLUSIVE, "NqCurrentPrims"},
                                                                          {NqOLAYM_PERFORMONSELECTED, "NqCurrentPrims"},
                                                                          {NqOLAYM_RELEASE, "NqCurrentPrims"}}));
        EXPECT_EQ(tagged_params(NqOLAYM_PERFORMONSELECTED),
                  (std::vector<std::pair<NqINT, NqINT>>{
                      {NqOLAYA_PMethod, NqNUMM_REPARAM}, {NqOLAYA_PMsg, c.msg}, {NqOLAYA_PMsg2, c.msg2}}));
        const NqINT cu = c.msg ? c.msg : 3, cv = c.msg2 ? c.msg2 : 2;
        EXPECT_EQ(geti(mesh, NqNUMA_CountU), cu);
        EXPECT_EQ(geti(mesh, NqNUMA_CountV), cv);
        // The same steps on a mesh of another scene give it the same grid.
        NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA(scene, NqRM_REF, NULL);
        std::vector<NqVECTOR4> points;
        for (int v = 0; v < 2; v++)
            for (int u = 0; u < 3; u++) points.push_back(NqVECTOR4{(double)u, (double)v, 0, 1});
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(3), NqNUMA_CountV,
                                               NqIntToWord(2), NqNUMA_Points, points.data(), NqTAG_END);
        NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, other);
        NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, other);
        NqMacroRecorderSetScene(recorder, NULL, scene);
        EXPECT_EQ(NqMacroRecorderPlay(recorder, "counts"), 3);
        EXPECT_EQ(geti(other, NqNUMA_CountU), cu);
        EXPECT_EQ(geti(other, NqNUMA_CountV), cv);
        for (int i = 0; i < cu * cv; i++) EXPECT_EQ(point_of(other, i), point_of(mesh, i)) << i;
        NqMacroRecorderSetScene(recorder, NULL, layer);
        NqObjectDelete(scene);
    }
}

// An index typed into "Selected" makes that point the only handle of every selected mesh under
// one lock; nothing is recorded and no undo step is made.
TEST_F(NuMeshPageTest, ChoosingAnIndexSelectsThatPointOfEveryMesh)
{
    ASSERT_NE(show_two(), nullptr);
    NqSendMsgA3(a, NqPRIMM_SELECTHANDLE, NqIntToWord(0), NULL, NULL);
    NqMacroRecorderClear(recorder);
    const NqINT steps = undo_steps();
    layer_log().clear();
    ASSERT_TRUE(NqHostGadChooseInt(field("Selected"), 2));
    std::vector<int> sent;
    for (const LayerEvent &e : layer_log()) sent.push_back(e.method == NqMM_CHANGED ? -e.tag : e.method);
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + 5),
              (std::vector<int>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_PERFORMONSELECTED,
                                -(int)NqOLAYM_SELECTOBJ, NqOLAYM_RELEASE}));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(undo_steps(), steps);
    for (NqOBJ *o : {a, b}) {
        const unsigned char *selected = nullptr;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(std::string(selected, selected + 6), std::string("\0\0\1\0\0\0", 6));
    }
}

// "Position" writes the component the record names (all three for a record naming none) to the
// selected points of every mesh, each drag one undo step.
TEST_F(NuMeshPageTest, ThePositionMaskFollowsTheChangedComponent)
{
    struct Case {
        int ordnum;
        std::vector<double> a2, b2; // point 2 of each mesh afterwards
    } cases[] = {
        {0, {7, 0, 0, 1}, {7, 0, 0, 1}},
        {1, {2, 7, 0, 1}, {12, 7, 0, 1}},
        {2, {2, 0, 7, 1}, {12, 0, 7, 1}},
        {-1, {7, 7, 7, 1}, {7, 7, 7, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ordnum);
        clear_selection();
        NqOBJ *page = show_two();
        ASSERT_NE(page, nullptr);
        for (NqOBJ *o : {a, b}) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, NqIntToWord(2), NULL, NULL);
        NqVECTGVAL v = {};
        v.value = NqVECTOR{7, 7, 7};
        v.ordnum = c.ordnum;
        const NqINT steps = undo_steps();
        NqSendMsgA3(page, NqNUMGDM_SETPOINT, NqIntToWord(NqOGM_GADGETDOWN), NULL, &v);
        NqSendMsgA3(page, NqNUMGDM_SETPOINT, NqIntToWord(NqVALGAD_DRAG), NULL, &v);
        NqSendMsgA3(page, NqNUMGDM_SETPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
        EXPECT_EQ(point_of(a, 2), c.a2);
        EXPECT_EQ(point_of(b, 2), c.b2);
        EXPECT_EQ(point_of(a, 1), (std::vector<double>{1, 0, 0, 1})) << "an unselected point moved";
        EXPECT_EQ(undo_steps(), steps + 1);
    }
}

// Without a selected point at the last refresh, or without a layer, "Weight" shows a conflict
// and writes nothing.
TEST_F(NuMeshPageTest, AWeightWithoutASelectedPointIsAConflictAndWritesNothing)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    NqOBJ *weight = field("Weight");
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(weight));
    ASSERT_TRUE(NqHostGadDragFloat(weight, 3, FALSE));
    ASSERT_TRUE(NqHostGadRelease(weight));
    EXPECT_EQ(conflict(weight), 1);
    for (NqOBJ *o : {a, b})
        for (int i = 0; i < 6; i++) EXPECT_EQ(point_of(o, i)[3], 1) << i;
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(undo_depth(), 0);
    // A page without a layer: the position field too.
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_NUMESHPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    NqVECTGVAL v = {};
    NqFLOATGVAL f = {2, 0};
    NqSendMsgA3(loose, NqNUMGDM_SETPOINT, NqIntToWord(NqOGM_GADGETDOWN), NULL, &v);
    NqSendMsgA3(loose, NqNUMGDM_SETWEIGHT, NqIntToWord(NqOGM_GADGETDOWN), NULL, &f);
    NqMacroRecorderClear(recorder);
    NqSendMsgA3(loose, NqNUMGDM_REPARAMU, NULL, NULL, NqIntToWord(6));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(undo_depth(), 0);
    NqObjectDelete(loose);
}

// "Constructor" lists the mesh class's constructors: a choice writes the id to every selected
// mesh, meshes with different constructors show a conflict, and an empty selection or an
// unknown id shows the first entry.
TEST_F(NuMeshPageTest, TheConstructorCycleShowsAndWritesTheConstructorIds)
{
    NqHostNurbsMeshAddConstructor("Standard", "nqstandard", 0);
    NqHostNurbsMeshAddConstructor("Loft", "nqloft", 1);
    NqHostNurbsMeshAddConstructor("Sweep", "nqsweep", 1);
    ASSERT_NE(show_two(), nullptr);
    NqOBJ *type = field("Constructor");
    char **shown = nullptr;
    NqGetAttrs(type, NqMXILTGA_Labels, &shown, NqTAG_END);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown[2], "Sweep");
    EXPECT_EQ(shown[3], nullptr);

    ASSERT_TRUE(NqHostGadChooseInt(type, 2));
    for (NqOBJ *o : {a, b}) {
        char *id = nullptr;
        NqGetAttrs(o, NqNUMA_Constructor, &id, NqTAG_END);
        EXPECT_STREQ(id, "nqsweep");
    }
    struct Case {
        const char *a_id, *b_id;
        NqINT position, conflicting;
    } cases[] = {{"nqloft", "nqloft", 1, 0}, {"nqloft", "nqsweep", -1, 1}, {"unknown", "nqstandard", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a_id) + " " + c.b_id);
        NqSetAttrs(a, NqNUMA_Constructor, c.a_id, NqTAG_END);
        NqSetAttrs(b, NqNUMA_Constructor, c.b_id, NqTAG_END);
        refresh();
        EXPECT_EQ(conflict(field("Constructor")), c.conflicting);
        if (c.position >= 0) {
            EXPECT_EQ(geti(field("Constructor"), NqMXGA_Active), c.position);
        }
    }
    clear_selection();
    refresh();
    NqOBJ *page = gadget_of(NqCLID_NUMESHPROPGADGET);
    if (page) {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
        EXPECT_EQ(conflict(field("Constructor")), 0);
        EXPECT_EQ(geti(field("Constructor"), NqMXGA_Active), 0);
    }
}

// The constructor lists hold 49 constructors beside their closing NULL; more are left out.
TEST_F(NuMeshPageTest, TheConstructorListIsBounded)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60; i++) names.push_back("pen" + std::to_string(i));
    for (const std::string &n : names) NqHostNurbsMeshAddConstructor(n.c_str(), n.c_str(), 0);
    ASSERT_NE(show_two(), nullptr);
    char **shown = nullptr;
    NqGetAttrs(field("Constructor"), NqMXILTGA_Labels, &shown, NqTAG_END);
    ASSERT_NE(shown, nullptr);
    int count = 0;
    while (shown[count]) count++;
    EXPECT_EQ(count, 49);
    EXPECT_STREQ(shown[48], "pen48");
    ASSERT_TRUE(NqHostGadChooseInt(field("Constructor"), 48));
    char *id = nullptr;
    NqGetAttrs(a, NqNUMA_Constructor, &id, NqTAG_END);
    EXPECT_STREQ(id, "pen48");
}

TEST_F(NuMeshPageTest, NeedsUpdateAnswersForTheMeshTagsAndTheWrapsFollowTheAttribute)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    auto needs = [page](NqINT tag) {
        return NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)) != NULL;
    };
    for (NqINT tag : {0, (int)NqPRIMA_CountU, (int)NqPRIMA_CountV, (int)NqNUMA_Quality, (int)NqNUMA_Constructor,
                      (int)NqNUMM_CHANGEWEIGHTS, (int)NqPRIMM_SETSELECTEDPOINTS, (int)NqNUMM_SETWRAPV,
                      (int)NqNUMM_ADDPOINTWISEATTRIBUTE, (int)NqOLAYM_INSERT})
        EXPECT_TRUE(needs(tag)) << tag;
    EXPECT_FALSE(needs(NqNUMA_CountU)) << "the mesh announces its counts as the primitive's too";
    EXPECT_FALSE(needs(NqNUMA_KnotsU));
    // No point-wise attribute is current: the wrap switches are disabled and write nothing.
    EXPECT_EQ(geti(field("Wrap U"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(field("Wrap V"), NqGA_Disabled), 1);
    layer_log().clear();
    NqSendMsgA3(page, NqNUMGDM_WRAPU, NULL, NULL, NqIntToWord(1));
    EXPECT_TRUE(layer_log().empty());
    // A refresh without a select list leaves the widgets as they are.
    NqOBJ *count = field("Count U");
    NqSetAttrs(count, NqGIA_Number, NqIntToWord(99), NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(count, NqGIA_Number), 99);
}

TEST_F(NuMeshPageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqHostNurbsMeshAddConstructor("Standard", "nqstandard", 0);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    {
        FailingParts parts({NqCLID_PACKER, NqCLID_FRAME, NqCLID_CYCLE, NqCLID_BUTTON, NqCLID_FLOATGADGET,
                            NqCLID_COLORGADGET, NqCLID_VECTORGADGET, NqCLID_CHECKBOX, NqCLID_INTEGER, NqCLID_TEXT,
                            NqCLID_SLIDER});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole =
            (NqOBJ *)NqObjectCreate(NqCLID_NUMESHPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 30);
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_NUMESHPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END),
                      nullptr)
                << fail;
        }
        FailingParts::fail_at() = 0;
    }
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(window);
}

// With a point selected in each mesh, "Weight" shows the first mesh's weight and a typed weight
// moves each selected point by the same difference, in one undo step.
TEST_F(NuMeshPageTest, ATypedWeightMovesEachSelectedPointByTheSameDifference)
{
    a = add_mesh(3, 2, 0);
    b = add_mesh(4, 2, 10);
    for (NqOBJ *o : {a, b}) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, NqIntToWord(2), NULL, NULL);
    NqFLOAT two = 2;
    NqSendMsgA3(b, NqNUMM_CHANGEWEIGHTS, &two, NULL, NULL); // b's point 2 weighs 3
    ASSERT_NE(show(NqCLID_NUMESHPROPGADGET), nullptr);
    NqOBJ *weight = field("Weight");
    EXPECT_DOUBLE_EQ(getf(weight, NqFLGA_Float), 1);
    EXPECT_EQ(conflict(weight), 1);
    EXPECT_EQ(geti(field("Selected"), NqGIA_Number), 2);
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(weight));
    ASSERT_TRUE(NqHostGadRelease(weight));
    EXPECT_DOUBLE_EQ(point_of(a, 2)[3], 1) << "a click changed the weight";
    EXPECT_DOUBLE_EQ(point_of(b, 2)[3], 3);
    ASSERT_TRUE(NqHostGadPress(weight));
    ASSERT_TRUE(NqHostGadDragFloat(weight, 1.25, FALSE));
    ASSERT_TRUE(NqHostGadDragFloat(weight, 1.5, FALSE));
    ASSERT_TRUE(NqHostGadRelease(weight));
    EXPECT_DOUBLE_EQ(point_of(a, 2)[3], 1.5);
    EXPECT_DOUBLE_EQ(point_of(b, 2)[3], 3.5);
    EXPECT_DOUBLE_EQ(point_of(a, 1)[3], 1) << "an unselected point changed";
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(point_of(a, 2)[3], 1);
    EXPECT_DOUBLE_EQ(point_of(b, 2)[3], 3);
}

// A point-wise attribute chosen in "Attribute" and given a value is added to every selected
// mesh and set at the selected point; the wrap switches then show each mesh's own wrap (in
// conflict where they differ) and write every mesh; "Clear" removes the attribute again. (The
// adding runs as an extension method of a primitive layer.)
TEST_F(NuMeshPageTest, APointwiseChannelIsAddedShownWrappedAndRemoved)
{
    ASSERT_TRUE(NqRegisterColorChannelClass(app) && NqRegisterFloatChannelClass(app) && NqRegisterLscChannelClass(app));
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(prims, nullptr);
    NqSendMsgA(prims, NqRM_REF, NULL);
    std::vector<NqOBJ *> meshes;
    for (int i = 0; i < 2; i++) {
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(3), NqNUMA_CountV, NqIntToWord(2),
                                           NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, m);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, m);
        NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, NqIntToWord(4), NULL, NULL);
        meshes.push_back(m);
    }
    NqMacroRecorderSetScene(recorder, NULL, prims);
    win = NqHostPropWinOpen(prims, NULL, NULL);
    ASSERT_NE(win, nullptr);
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    ASSERT_NE(gadget_of(NqCLID_NUMESHPROPGADGET), nullptr);
    auto value_at = [](NqOBJ *o, int point) {
        double v[4] = {-1, -1, -1, -1};
        return NqSendMsgA3(o, NqNUMM_GETPOINTWISEVALUE, NqIntToWord(point), NqIntToWord(NqPRIMA_PointwiseWeight), v)
                   ? v[0]
                   : -1;
    };
    // The host's bindings: UV coordinates, colour, weight.
    ASSERT_TRUE(NqHostGadChooseInt(field("Attribute"), 2));
    EXPECT_EQ(geti(field("Wrap U"), NqGA_Disabled), 0);
    NqOBJ *value = nullptr;
    for (NqOBJ *w : widgets())
        if (NqCL_ID(w) == NqCLID_FLOATGADGET && text_of(w) == "Value") value = w;
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(NqHostGadPress(value));
    ASSERT_TRUE(NqHostGadDragFloat(value, 0.25, FALSE));
    ASSERT_TRUE(NqHostGadRelease(value));
    for (NqOBJ *o : meshes) {
        EXPECT_DOUBLE_EQ(value_at(o, 4), 0.25);
        EXPECT_DOUBLE_EQ(value_at(o, 3), 0.5) << "an unselected point took the value";
    }
    // Each mesh's own wrap; a switch writes every mesh.
    EXPECT_NE(NqSendMsgA3(meshes[0], NqNUMM_SETWRAPU, NqIntToWord(NqPRIMA_PointwiseWeight), NqIntToWord(1), NULL),
              nullptr);
    NqOBJ *list = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(gadget_of(NqCLID_NUMESHPROPGADGET), NqPRPGADM_DOUPDATE, NULL, NULL, list);
    EXPECT_EQ(conflict(field("Wrap U")), 1);
    EXPECT_EQ(conflict(field("Wrap V")), 0);
    // A press or the loss of focus of a switch chooses nothing.
    ASSERT_TRUE(NqHostGadPress(field("Wrap U")));
    ASSERT_TRUE(NqHostGadLeave(field("Wrap U")));
    int unwrapped = 1;
    EXPECT_NE(NqSendMsgA3(meshes[1], NqNUMM_GETWRAPU, NqIntToWord(NqPRIMA_PointwiseWeight), NULL, &unwrapped), nullptr);
    EXPECT_EQ(unwrapped, 0);
    ASSERT_TRUE(NqHostGadChooseInt(field("Wrap V"), 1));
    for (NqOBJ *o : meshes) {
        int wrap = 0;
        EXPECT_NE(NqSendMsgA3(o, NqNUMM_GETWRAPV, NqIntToWord(NqPRIMA_PointwiseWeight), NULL, &wrap), nullptr);
        EXPECT_EQ(wrap, 1);
    }
    NqSendMsgA3(gadget_of(NqCLID_NUMESHPROPGADGET), NqNUMGDM_CLEARTAG, NULL, NULL, NULL); // "Clear"
    for (NqOBJ *o : meshes) EXPECT_DOUBLE_EQ(value_at(o, 4), -1) << "the attribute is still there";
    close_window();
    NqMacroRecorderSetScene(recorder, NULL, layer);
    NqObjectDelete(prims);
}

} // namespace
