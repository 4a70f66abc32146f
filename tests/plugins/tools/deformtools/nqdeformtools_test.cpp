// The deformation tools loaded from the build's plug-in folder: the group and its nine tools,
// each tool's start through the recorder (on the release only), its macro options, names and
// icon, a recorded start replayed in a fresh scene, and hosts with fewer plain tools.
#include <dlfcn.h>

#include "nqia/nqiatransform.h"
#include "plugins/tools/deformtools/nqdeformtools.h"
#include "support/app_fixture.h"
#include "support/deform_scene.h"
#include "../ctool_checks.h"

namespace {

using ctooltest::Event;
using ctooltest::Pairs;

// The row of this plug-in, not ctooltest::Row: a tool here is checked by two classes, the
// transform interactor its layer starts and the deform interactor then created inside it. The
// fixture's own check methods take this type, so the shared check_row does not fit these tools.
struct Row {
    NqCLID clid, transform, deform;
    const char *label, *tip, *description;
};

// The order of the rows is part of the test: row i is compared with tool i of the group. Each tool
// pairs one of three transform classes (122, 113, 146) with one of three deform classes (184, 182,
// 183 for 1D, 2D, 3D), so Scale2D is 113 with 182.
const Row rows[] = {
    {1879, 122, 184, "Move1D", "Move with deformation as a function of projection to an axis", "Move 1D Deformation"},
    {1880, 122, 182, "Move2D", "Move with deformation as a function of distance to an axis", "Move 2D Deformation"},
    {1871, 122, 183, "Move3D", "Move with deformation as a function of distance to a point", "Move 3D Deformation"},
    {1877, 113, 184, "Scale1D", "Scale with deformation as a function of projection to an axis",
     "Scale 1D Deformation"},
    {1878, 113, 182, "Scale2D", "Scale with deformation as a function of distance to an axis", "Scale 2D Deformation"},
    {1873, 113, 183, "Scale3D", "Scale with deformation as a function of distance to a point", "Scale 3D Deformation"},
    {1875, 146, 184, "Rot1D", "Rotate with deformation as a function of projection to an axis",
     "Rotate 1D Deformation"},
    {1876, 146, 182, "Rot2D", "Rotate with deformation as a function of distance to an axis", "Rotate 2D Deformation"},
    {1874, 146, 183, "Rot3D", "Rotate with deformation as a function of distance to a point", "Rotate 3D Deformation"},
};

// The base SetUp loads the library named by plugin() and makes the window, and its TearDown
// deletes the tools made with tool(), so the tests never delete them. The check_start here hides
// the base one, which is not virtual; calls from the base class would still reach the base
// version.
class DeformToolsTest : public ctooltest::CToolTest {
  protected:
    const char *plugin() const override { return "nqdeformtools"; }
    NqCLID group() const override { return NqCLID_DEFORMATIONGROUP; }

    // The result is read out of the running transform interactor. It stays NULL if the query
    // stores nothing, which callers assert against before using it.
    NqOBJ *deform_of(NqOBJ *ia)
    {
        NqOBJ *d = nullptr;
        NqGetAttrs(ia, NqIATRANA_DeformInteractor, &d, NqTAG_END);
        return d;
    }

    // The three events of a start, in order; the interactor runs as a deformation.
    void check_start(const Row &row, NqOBJ *t)
    {
        // Events left from earlier checks would otherwise be counted as sent by the press or the
        // click below.
        NqMacroRecorderClear(macros());
        EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL), t);
        EXPECT_TRUE(ctooltest::events(macros()).empty()) << "a press starts nothing";
        NqHostClickGadget(t, 0);
        const std::vector<Event> sent = ctooltest::events(macros());
        // Fatal on a wrong count, because the lines below index the three events directly.
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0].objname, "NqCurrentLayer");
        EXPECT_EQ(sent[0].method, NqLAYM_NEWINTERACTOR);
        EXPECT_EQ(sent[0].params, (std::vector<intptr_t>{1, (intptr_t)row.transform}));
        EXPECT_EQ(sent[1].objname, "NqCurrentInteractor");
        EXPECT_EQ(sent[1].method, NqRM_SET);
        // Pairs compare in order, so the control flag has to be sent before the identifier. The
        // identifier is the tool's class, not the transform's, which is what tells a deformation
        // start from a plain one.
        EXPECT_TRUE(sent[1].pairs == (Pairs{{NqIATRANA_NoDeformationControl, 1}, {NqIAA_Identifier, (NqINT)row.clid}}));
        EXPECT_EQ(sent[2].method, NqIATRANM_CREATEDEFORMINTERACTOR);
        // The class arrives as a positional parameter, not as a tag and value pair, so it is
        // looked for in params.
        EXPECT_EQ(sent[2].params, (std::vector<intptr_t>{(intptr_t)row.deform}));
        // Each event names an object to run on, so it is carried out at once as well as recorded;
        // the interactor checked below exists only because of that.
        for (const Event &e : sent) EXPECT_TRUE(e.on);
        NqOBJ *ia = running();
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, row.transform));
        EXPECT_EQ(get_int(ia, NqIATRANA_NoDeformationControl), 1);
        EXPECT_EQ(get_int(ia, NqIAA_Identifier), (NqINT)row.clid);
        ASSERT_NE(deform_of(ia), nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(deform_of(ia), row.deform));
    }

    // Runs the tool's option recording twice, once with its own transform interactor on the layer
    // and once with a foreign one. The choice between the two outcomes rests on the class of the
    // running interactor, so each half starts the one it needs first.
    void check_options(const Row &row, NqOBJ *t)
    {
        // The plain interactor running: the identifier only, after the host tool's own event.
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(row.transform));
        // options_recorded clears the recorder, checks the host tool's event and removes it, so
        // index 0 is the first event added by the deformation tool itself.
        std::vector<Event> own = options_recorded(t);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_FALSE(own[0].on);
        EXPECT_TRUE(own[0].pairs == (Pairs{{NqIAA_Identifier, (NqINT)row.clid}}));
        // Another interactor running: the switch to the deformation, not run.
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_IANP));
        std::vector<Event> other = options_recorded(t);
        ASSERT_EQ(other.size(), 2u);
        EXPECT_EQ(other[0].method, NqRM_SET);
        EXPECT_EQ(other[1].method, NqIATRANM_CREATEDEFORMINTERACTOR);
        // No object to run on means the events are only written into the macro; the foreign
        // interactor must still be running afterwards.
        EXPECT_FALSE(other[0].on || other[1].on);
        EXPECT_FALSE(NqObjectIsOfKind(running(), row.transform)) << "recorded, not run";
    }

    // The running interactor decides who names the macro: with a foreign one both buffers get the
    // tool's description, with the tool's own transform the button label is used.
    void check_names(const Row &row, NqOBJ *t)
    {
        // Empty strings give the comparisons a terminated text to read even if the tool writes
        // nothing.
        char name[NqTOOL_MACRONAMESIZE] = "", full[NqTOOL_MACRONAMESIZE] = "";
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_IANP));
        EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, name, NULL, full), t);
        EXPECT_STREQ(name, row.description);
        EXPECT_STREQ(full, row.description);
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(row.transform));
        NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, name, NULL, full);
        // The buffer still held the description from the first call, so finding the label proves
        // that this call wrote it.
        EXPECT_STREQ(name, row.label) << "the plain tool names it after the button";
        EXPECT_STREQ((const char *)NqSendClassMsgA3(row.clid, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL), row.tip);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(row.clid, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL),
                     row.description);
    }
};

TEST_F(DeformToolsTest, TheGroupHoldsTheNineToolsInOrderAndThePlainToolsLoseTheirControls)
{
    EXPECT_STREQ(NqToolGroupName(NqCLID_DEFORMATIONGROUP), "Deformation");
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_DEFORMATIONGROUP), 9);
    for (int i = 0; i < 9; i++) EXPECT_EQ(NqToolGroupTool(NqCLID_DEFORMATIONGROUP, i), rows[i].clid) << i;
    for (NqINT attr :
         {NqMOVTOLCA_NoDeformationControls, NqSCLTOLCA_NoDeformationControls, NqROTTOLCA_NoDeformationControls}) {
        // Starts at 0 so that a query that stores nothing fails the check.
        NqINT flag = 0;
        // An attribute number is its class number times 1000 plus an offset, so the integer
        // division gives the class to ask.
        NqGetClassAttrs((NqCLID)(attr / 1000), attr, &flag, NqTAG_END);
        EXPECT_EQ(flag, 1) << attr;
    }
}

// A click of each button, then a drag from (1, 0, -1) to (2, 0, -2) over a mixed selection (soft
// weighted points of an edited triangle set, selected points of an edited mesh, a level as a
// whole): every point goes where the drag, its weight and the tool's falloff (radius 2.5) take
// it, and one undo gives every object back its saved record.
TEST_F(DeformToolsTest, EachToolDragsTheSelectionByItsFalloffAsOneStep)
{
    // Built once for all nine tools, so each pass relies on the undo of the one before it to put
    // the points back.
    dtest::Scene scene;
    scene.build(prims);
    // The world positions of the press and release pixels: (384 - 320) / 64 = 1 and (176 - 240) /
    // 64 = -1 give (1, 0, -1), and (448, 112) gives (2, 0, -2) likewise.
    const NqVECTOR a = {1, 0, -1}, b = {2, 0, -2};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        NqOBJ *t = tool(row.clid);
        ASSERT_NE(t, nullptr);
        NqHostClickGadget(t, 0);
        NqOBJ *ia = NqIaDriverAttach(driver);
        ASSERT_NE(ia, nullptr);
        NqOBJ *deform = deform_of(ia);
        ASSERT_NE(deform, nullptr);
        NqFLOAT radius = 2.5;
        // The attribute number is built from the deform class, 184 * 1000 + 500 = 184500 for the
        // 1D tools. The value is passed by address, and must agree with the 2.5 given to
        // expect_dragged below.
        NqSetAttrs(deform, (NqINT)(row.deform * 1000 + 500), &radius, NqTAG_END);
        // Counted after the click and the radius change, so the difference below covers the drag
        // alone.
        const int before = steps(prims);
        NqIaDriverPress(driver, 384, 176);
        // This point lies off the straight line from press to release (at x = 420 the line is at y
        // = 140), so the expected result, computed from a and b only, also shows that the path
        // does not matter.
        NqIaDriverMove(driver, 420, 150);
        NqIaDriverMove(driver, 448, 112);
        NqIaDriverRelease(driver, 448, 112);
        const dtest::Kind kind = row.transform == NqCLID_IAMOVE    ? dtest::MOVE
                                 : row.transform == NqCLID_IASCALE ? dtest::SCALE
                                                                   : dtest::TURN;
        scene.expect_dragged(kind, row.deform, 2.5, a, b);
        EXPECT_EQ(steps(prims), before + 1);
        NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
        EXPECT_TRUE(scene.as_saved());
    }
    EXPECT_EQ(wtest::errors(), std::vector<std::string>());
}

TEST_F(DeformToolsTest, EachToolStartsADeformationOnTheReleaseRecordsAndNamesIt)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        NqOBJ *t = tool(row.clid);
        ASSERT_NE(t, nullptr);
        char *text = nullptr, *tip = nullptr;
        NqGetAttrs(t, NqGA_Text, &text, NqGA_ToolTip, &tip, NqTAG_END);
        EXPECT_STREQ(text, row.label);
        EXPECT_STREQ(tip, row.tip);
        // The tool reports the plain transform as its interactor; the deform class appears only in
        // the third start event.
        EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)row.transform);
        check_start(row, t);
        check_options(row, t);
        check_names(row, t);
        NqOBJ *icon = nullptr, *again = nullptr;
        NqGetAttrs((NqOBJ *)NqClassFind(row.clid), NqRA_Icon, &icon, NqTAG_END);
        // The tool must hand out the very icon object of its class, not a copy, hence the pointer
        // comparison.
        NqGetAttrs(t, NqRA_Icon, &again, NqTAG_END);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon, again);
        EXPECT_EQ(get_int(icon, NqICONA_Width), 24);
    }
}

// Without a layer nothing is sent; a layer that starts nothing gets the start event only.
TEST_F(DeformToolsTest, NoInteractorNoFurtherEvents)
{
    NqOBJ *t = tool(rows[0].clid);
    NqMacroRecorderClear(macros());
    // An object layer is passed in place of an interactor layer, so the start event goes out but
    // no interactor results and the two follow-up events are held back.
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLCM_CREATEINTERACTOR, NULL, NULL, prims), t);
    EXPECT_EQ(ctooltest::events(macros()).size(), 1u);
    NqSetAttrs(t, NqTOOLA_Layer, NULL, NqTAG_END);
    NqMacroRecorderClear(macros());
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL), t);
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, NULL, NULL, NULL), t);
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_RECORDMACROOPTIONS, NULL, NULL, NULL), t);
    // The total over the three calls since the last clear: the action and the naming add nothing,
    // and the naming also accepts NULL for both buffers.
    EXPECT_EQ(ctooltest::events(macros()).size(), 1u) << "only the plain tool's own recorded start";
}

// A recorded click replays in a fresh scene to the same deformation interactor.
TEST_F(DeformToolsTest, ARecordedStartReplaysInAFreshScene)
{
    NqOBJ *t = tool(NqCLID_SCALE2DDEFORMATIONTOOL);
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    NqHostClickGadget(t, 0);
    // Ends the recording and names the macro in one call; the name is the key for the replay
    // below.
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "deform", NqTAG_END);
    NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
    // Redirects the recorder's current layer to the fresh one, so the replay starts its interactor
    // there and not in the scene it was recorded in.
    NqMacroRecorderSetScene(macros(), layer2, prims2);
    EXPECT_EQ(NqMacroRecorderPlay(macros(), "deform"), 3);
    NqOBJ *ia = NqHostLayerInteractor(layer2);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IASCALE));
    EXPECT_EQ(get_int(ia, NqIAA_Identifier), (NqINT)NqCLID_SCALE2DDEFORMATIONTOOL);
    EXPECT_EQ(get_int(ia, NqIATRANA_NoDeformationControl), 1);
    ASSERT_NE(deform_of(ia), nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(deform_of(ia), NqCLID_IADISTTOAXIS));
    // Must come before the deletes, or the recorder would be left pointing at deleted layers.
    NqMacroRecorderSetScene(macros(), current, prims);
    NqObjectDelete(layer2);
    NqObjectDelete(prims2);
}

TEST_F(DeformToolsTest, ASecondRegistrationChangesNothing)
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so this reaches
    // the copy the fixture loaded and never brings in a second one.
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqdeformtools.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto *reg = (int (*)(NqAPP *))dlsym(lib, "NqRegisterRotate3DDeformationToolClass");
    // Gives back only the reference taken above; the plug-in loader's own keeps the library
    // mapped, so reg can still be called.
    dlclose(lib);
    ASSERT_NE(reg, nullptr);
    NqCLASS *before = NqClassFind(1874);
    // Registering again reports success, yet the class pointer and the group's count of nine must
    // stay as they were.
    EXPECT_EQ(reg(app), 1);
    EXPECT_EQ(NqClassFind(1874), before);
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_DEFORMATIONGROUP), 9);
}

// A host with only the rotate tool: the rotate family installs the group and only its three
// tools exist; a host without the tool class gets nothing.
class DeformToolsFewerToolsTest : public AppFixture {};

TEST_F(DeformToolsFewerToolsTest, OnlyTheFamiliesOfThePlainToolsThere)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    // Has to precede the load, since the plug-in looks for the plain tool classes while it
    // registers its own.
    ASSERT_TRUE(NqRegisterRotateToolClass(app));
    ASSERT_EQ(NqClassFind(NqCLID_MOVETOOL), nullptr);
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqdeformtools")));
    EXPECT_STREQ(NqToolGroupName(NqCLID_DEFORMATIONGROUP), "Deformation");
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_DEFORMATIONGROUP), 3);
    EXPECT_EQ(NqToolGroupTool(NqCLID_DEFORMATIONGROUP, 0), (NqCLID)NqCLID_ROTATE1DDEFORMATIONTOOL);
    // One tool from each of the other two families stands for the family; the group count of 3
    // rules out the rest.
    EXPECT_EQ(NqClassFind(NqCLID_MOVE1DDEFORMATIONTOOL), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_SCALE3DDEFORMATIONTOOL), nullptr);
}

TEST_F(DeformToolsFewerToolsTest, WithoutTheToolClassNothing)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    // The load itself still succeeds; a host lacking the plain tools is not an error, it just
    // gains no classes and no tools in the group.
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqdeformtools")));
    EXPECT_EQ(NqClassFind(NqCLID_ROTATE1DDEFORMATIONTOOL), nullptr);
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_DEFORMATIONGROUP), 0);
}

} // namespace
