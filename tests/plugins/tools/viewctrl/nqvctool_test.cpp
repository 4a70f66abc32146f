// The view-control tools as a user meets them at a view: a press records exactly one action on
// the view model (or acts on the view), the recorded action replays on another view with the
// same result, and the buttons show the view model's state as it changes.
#include <string>

#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqopengl.h"
#include "oops/nqmodel.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "vctool_fixture.h"

namespace {

using vctest::VcToolTest;

// The dependents a model still has.
int dependents(NqOBJ *model)
{
    // The dependents list sits in the instance data of the model class, so that class's part of
    // the object is looked up first. The class must be registered by then.
    const NqMODEL *m = (const NqMODEL *)NqCL_IADDR(NqClassFind(NqCLID_MODEL), model);
    int n = 0;
    // Stops at the sentinel, the node without a `next`; an entry whose object is null does not
    // count.
    for (const NqNODE *d = m->dependents.head; d && d->next; d = d->next)
        if (((const NqDEPENDENT *)d)->obj) n++;
    return n;
}

// One expected parameter of a recorded action: a tag (0 for a plain parameter) and its value.
struct Param {
    NqINT tag;
    NqINT value;
};

// One press: `before` is applied to the view model, Shift is held as `shift` says, and the press
// must record `method` on `target` with `params` in that order.
struct PressCase {
    NqCLID clid;
    const char *target; // "NqCurrentView" or "NqViewModels"
    int method;
    std::vector<Param> params;
    std::vector<Param> before; // the view model's settings before the press
    bool shift;
};

// The view model's state a press can change, for comparing two views.
std::vector<double> state(NqOBJ *vmod)
{
    std::vector<double> out;
    for (NqINT tag : {NqVMODA_Projection, NqVMODA_GridDraw, NqVMODA_GridSnap, NqVMODA_AttachToCamera,
                      NqVMODA_TransformType, NqVMODA_RenderBoxActive, NqVMODA_CanvasClass, NqVMODA_ShadingMode}) {
        NqINT v = -1;
        NqGetAttrs(vmod, tag, &v, NqTAG_END);
        out.push_back(v);
    }
    for (NqINT tag : {NqVMODA_RelHeading, NqVMODA_RelPitching}) {
        // NaN is unequal to itself, so if a heading or a pitching were left unread, comparing two
        // states would fail instead of matching on a shared starting value.
        NqFLOAT f = NAN;
        NqGetAttrs(vmod, tag, &f, NqTAG_END);
        out.push_back(f);
    }
    return out;
}

// Switches are listed with the value they go to: projection 0 goes to 1 and, with 1 set before,
// back to 0. The box-render tool sends two attributes in one message, hence two parameters and
// still one action. The shaded tool gets its canvas class set before, because on another canvas
// its press would record two actions. Shift turns the first parameter of the fit tool from 0 to 1.
const PressCase press_cases[] = {
    {NqCLID_VCPROJTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_Projection, 1}}, {}, false},
    {NqCLID_VCPROJTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_Projection, 0}}, {{NqVMODA_Projection, 1}}, false},
    {NqCLID_VCFITTOOL, "NqCurrentView", NqVMODM_FITOBJECTS, {{0, 1}, {0, 1}}, {}, true},
    {NqCLID_VCFITTOOL, "NqCurrentView", NqVMODM_FITOBJECTS, {{0, 0}, {0, 1}}, {}, false},
    {NqCLID_VCFROMOBJTOOL, "NqCurrentView", NqVMODM_SPACEFROMOBJECTS, {{0, 1}}, {}, false},
    {NqCLID_VCTOOBJTOOL, "NqCurrentView", NqVMODM_SPACETOOBJECTS, {{0, 0}}, {}, false},
    {NqCLID_VCFRONTTOOL, "NqCurrentView", NqVMODM_FRONT, {{0, 1}}, {}, true},
    {NqCLID_VCSIDETOOL, "NqCurrentView", NqVMODM_SIDE, {{0, 0}}, {}, false},
    {NqCLID_VCTOPTOOL, "NqCurrentView", NqVMODM_TOP, {{0, 0}}, {}, false},
    {NqCLID_VCGRIDSHOWTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_GridDraw, 0}}, {{NqVMODA_GridDraw, 1}}, false},
    {NqCLID_VCGRIDSNAPTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_GridSnap, 1}}, {}, false},
    {NqCLID_VCRESETTOOL, "NqCurrentView", NqVMODM_RESET, {{0, 1}}, {}, false},
    {NqCLID_VCTRACKTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_AttachToCamera, 1}}, {}, false},
    {NqCLID_VCBOXRENTOOL,
     "NqCurrentView",
     NqRM_SET,
     {{NqVMODA_RenderBoxActive, 1}, {NqVMODA_TransformType, NqVMTT_DEFINEBOX}},
     {},
     false},
    {NqCLID_VCBOXRENTOOL,
     "NqCurrentView",
     NqRM_SET,
     {{NqVMODA_RenderBoxActive, 0}, {NqVMODA_TransformType, NqVMTT_ROTATE}},
     {{NqVMODA_TransformType, NqVMTT_DEFINEBOX}, {NqVMODA_RenderBoxActive, 1}},
     false},
    {NqCLID_VCPANZOOMTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_TransformType, NqVMTT_RECTZOOMINOUT}}, {}, false},
    {NqCLID_VCIPBYNTOOL, "NqCurrentView", NqRM_SET, {{NqVMODA_TransformType, NqVMTT_DEFINEZBYRAYHIT}}, {}, false},
    {NqCLID_VCOPENGLTOOL,
     "NqCurrentView",
     NqRM_SET,
     {{NqVMODA_ShadingMode, NqVMS_SHADED}},
     {{NqVMODA_CanvasClass, (NqINT)NqCLID_OPENGL}},
     true},
    {NqCLID_VCQVMODETOOL, "NqViewModels", NqVMODLAYERM_TOGGLEMULTIVIEW, {{0, 0}}, {}, false},
};

// The parameters of a recorded action in their order: ExecTag, ExecParam, ExecType triples or
// ExecParam, ExecType pairs, every type NqMCTP_INT.
std::vector<Param> recorded_params(const NqMACRORECORD *rec, bool *all_int)
{
    std::vector<Param> out;
    NqINT tag = 0;
    *all_int = true;
    for (int i = 0; i < rec->tagcount; i++) {
        const NqTAG &t = rec->tags[i];
        if (t.ident == NqMCT_ExecTag) tag = NqWordToInt(t.value);
        if (t.ident == NqMCT_ExecParam) {
            out.push_back({tag, NqWordToInt(t.value)});
            // The tag covers the one parameter after it. Without this reset, a tag T with value 1
            // followed by a plain 0 would come out as {T, 1}, {T, 0} instead of {T, 1}, {0, 0}.
            tag = 0;
        }
        if (t.ident == NqMCT_ExecType && NqWordToInt(t.value) != NqMCTP_INT) *all_int = false;
    }
    return out;
}

// Each table row runs in three parts: press and inspect the record, replay it in a second scene
// and compare, then restore the first scene for the next row.
TEST_F(VcToolTest, APressRecordsItsOneActionAndTheActionReplaysOnAnotherView)
{
    // The class must exist before the shaded tool is made, or that tool would be greyed.
    ASSERT_TRUE(NqRegisterOpenGLCanvasClass(app));
    for (const PressCase &c : press_cases) {
        SCOPED_TRACE(std::to_string(c.clid) + " " + std::to_string(c.method));
        // The starting state is set before the recorder is cleared and switched on, so it is no
        // part of the macro.
        for (const Param &p : c.before) NqSetAttrs(scene.vmod, p.tag, NqIntToWord(p.value), NqTAG_END);
        NqOBJ *t = tool(c.clid);
        ASSERT_NE(t, nullptr);
        NqMacroRecorderClear(macros());
        NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqHostSetKeyDown("Shift", c.shift);
        const std::vector<double> before = state(scene.vmod);
        press(t);
        NqHostSetKeyDown("Shift", 0);
        NqSetAttrs(macros(), NqMCT_MacroName, "press", NqTAG_END);
        const auto recorded = actions();
        ASSERT_EQ(recorded.size(), 1u);
        const NqMACRORECORD *rec = recorded[0];
        const NqTAG *name = NqTagFind(NqMCT_ObjName, rec->tags), *on = NqTagFind(NqMCT_ExecOn, rec->tags),
                    *mth = NqTagFind(NqMCT_ExecMth, rec->tags);
        ASSERT_TRUE(name && on && mth);
        EXPECT_STREQ((const char *)name->value, c.target);
        EXPECT_EQ(on->value, std::string(c.target) == "NqViewModels" ? scene.views : scene.vmod);
        EXPECT_EQ(NqWordToInt(mth->value), c.method);
        bool all_int = false;
        const std::vector<Param> params = recorded_params(rec, &all_int);
        // Equal sizes are asserted, not just expected, because the loop below indexes both vectors
        // with the same `i`.
        ASSERT_EQ(params.size(), c.params.size());
        for (size_t i = 0; i < params.size(); i++) {
            EXPECT_EQ(params[i].tag, c.params[i].tag) << i;
            EXPECT_EQ(params[i].value, c.params[i].value) << i;
        }
        EXPECT_TRUE(all_int);

        // The same macro in another scene: its view gets what the first one got.
        NqOBJ *other_layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        vctest::Scene other;
        other.make(other_layer);
        // Both views start alike, so that equal states afterwards mean the replay did what the
        // press did.
        for (const Param &p : c.before) NqSetAttrs(other.vmod, p.tag, NqIntToWord(p.value), NqTAG_END);
        // The replay has to find its target by name in this layer, as the object in the record
        // belongs to the first scene. The recorder goes back to `current` before the other layer
        // is deleted.
        NqMacroRecorderSetScene(macros(), other_layer, prims);
        EXPECT_EQ(NqMacroRecorderPlay(macros(), "press"), 1);
        EXPECT_EQ(state(other.vmod), state(scene.vmod));
        // The multi-view switch is kept by the view model layer and not by the view model, so
        // state() does not cover it.
        NqINT multi = -1, mine = -1;
        NqGetAttrs(other.views, NqVMODLAYERA_MultiView, &multi, NqTAG_END);
        NqGetAttrs(scene.views, NqVMODLAYERA_MultiView, &mine, NqTAG_END);
        EXPECT_EQ(multi, mine);
        NqMacroRecorderSetScene(macros(), current, prims);
        idle();
        other.release();
        NqObjectDelete(other_layer);
        // Back to the defaults for the next case.
        (void)before;
        for (NqINT tag : {NqVMODA_Projection, NqVMODA_GridDraw, NqVMODA_GridSnap, NqVMODA_AttachToCamera,
                          NqVMODA_TransformType, NqVMODA_RenderBoxActive, NqVMODA_ShadingMode})
            NqSetAttrs(scene.vmod, tag, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(scene.vmod, NqVMODA_CanvasClass, NqIntToWord(264), NqTAG_END);
        // The message is a toggle: sent without the check, it would switch multi-view on after the
        // rows that left it off.
        if (mine) NqSendMsgA3(scene.views, NqVMODLAYERM_TOGGLEMULTIVIEW, NULL, NULL, NULL);
        // Heading and pitching are not in the loop above; bringing the view back from the front,
        // side and top rows is left to the reset message.
        NqSendMsgA3(scene.vmod, NqVMODM_RESET, NULL, NULL, NULL);
        idle();
    }
}

struct ShowCase {
    NqCLID clid;
    NqINT attr, value;      // set on the view model
    NqINT gadget, expected; // what the button shows then
};

// The projection tool is the inverted one: selected at 0, unselected at 1. For the shaded tool,
// Selected follows the shading and Conflict the canvas class, so they are tested in separate rows.
const ShowCase show_cases[] = {
    {NqCLID_VCPROJTOOL, NqVMODA_Projection, 0, NqGA_Selected, 1},
    {NqCLID_VCPROJTOOL, NqVMODA_Projection, 1, NqGA_Selected, 0},
    {NqCLID_VCGRIDSHOWTOOL, NqVMODA_GridDraw, 1, NqGA_Selected, 1},
    {NqCLID_VCGRIDSNAPTOOL, NqVMODA_GridSnap, 1, NqGA_Selected, 1},
    {NqCLID_VCTRACKTOOL, NqVMODA_AttachToCamera, 1, NqGA_Selected, 1},
    {NqCLID_VCBOXRENTOOL, NqVMODA_TransformType, NqVMTT_DEFINEBOX, NqGA_Selected, 1},
    {NqCLID_VCBOXRENTOOL, NqVMODA_TransformType, NqVMTT_RECTZOOMINOUT, NqGA_Selected, 0},
    {NqCLID_VCOPENGLTOOL, NqVMODA_Shaded, 1, NqGA_Selected, 1},
    {NqCLID_VCOPENGLTOOL, NqVMODA_CanvasClass, 264, NqGA_Conflict, 1},
    {NqCLID_VCOPENGLTOOL, NqVMODA_CanvasClass, (NqINT)NqCLID_OPENGL, NqGA_Conflict, 0},
    {NqCLID_VCFITTOOL, NqVMODA_Locking, NqVMLOCK_ALL, NqGA_Disabled, 1},
};

TEST_F(VcToolTest, TheButtonShowsTheViewModelAsItChanges)
{
    ASSERT_TRUE(NqRegisterOpenGLCanvasClass(app));
    for (const ShowCase &c : show_cases) {
        SCOPED_TRACE(std::to_string(c.clid) + " " + std::to_string(c.attr) + "=" + std::to_string(c.value));
        NqOBJ *t = tool(c.clid);
        ASSERT_NE(t, nullptr);
        // The opposite first, so that the change is what the button follows.
        NqSetAttrs(t, c.gadget, NqIntToWord(!c.expected), NqTAG_END);
        NqSetAttrs(scene.vmod, c.attr, NqIntToWord(c.value), NqTAG_END);
        // The button gets an idle pass to catch up with the view model before its state is read.
        idle();
        EXPECT_EQ(value(t, c.gadget), c.expected);
        // Put back by kind, 264 for the canvas class and 0 otherwise, since the rows share one
        // scene.
        NqSetAttrs(scene.vmod, c.attr, NqIntToWord(c.attr == NqVMODA_CanvasClass ? 264 : 0), NqTAG_END);
        idle();
    }
}

TEST_F(VcToolTest, ALockedViewGreysTheToolsThatWouldTurnIt)
{
    const NqCLID turning[] = {NqCLID_VCFITTOOL,  NqCLID_VCFROMOBJTOOL, NqCLID_VCFRONTTOOL,
                              NqCLID_VCSIDETOOL, NqCLID_VCTOPTOOL,     NqCLID_VCNAVIGTOOL};
    std::vector<NqOBJ *> made;
    // `made` runs parallel to `turning`, so index i names the same tool in both. The tools are
    // made on an unlocked view and must start enabled.
    for (NqCLID clid : turning) made.push_back(tool(clid));
    for (NqOBJ *t : made) EXPECT_EQ(value(t, NqGA_Disabled), 0);
    NqSetAttrs(scene.vmod, NqVMODA_Locking, NqIntToWord(NqVMLOCK_DIRECTION), NqTAG_END);
    idle();
    for (size_t i = 0; i < made.size(); i++)
        EXPECT_EQ(value(made[i], NqGA_Disabled), turning[i] == NqCLID_VCFITTOOL ? 0 : 1) << turning[i];
    NqSetAttrs(scene.vmod, NqVMODA_Locking, NqIntToWord(NqVMLOCK_ALL), NqTAG_END);
    idle();
    for (size_t i = 0; i < made.size(); i++) EXPECT_EQ(value(made[i], NqGA_Disabled), 1) << turning[i];
    // Unlocking must enable the tools again, so the grey state follows the view and does not
    // stick.
    NqSetAttrs(scene.vmod, NqVMODA_Locking, NqIntToWord(NqVMLOCK_NONE), NqTAG_END);
    idle();
    for (size_t i = 0; i < made.size(); i++) EXPECT_EQ(value(made[i], NqGA_Disabled), 0) << turning[i];
}

TEST_F(VcToolTest, AnotherProjectionShowsUnselectedAndAPressMakesItPerspective)
{
    NqOBJ *t = tool(NqCLID_VCPROJTOOL);
    EXPECT_EQ(value(t, NqGA_Selected), 1);
    // 2 is neither of the values the tool switches between. From 1 a press goes to 0 and from 0 to
    // 1; from 2 it goes to NqVC_PERSPECTIVE.
    NqSetAttrs(scene.vmod, NqVMODA_Projection, NqIntToWord(2), NqTAG_END);
    idle();
    EXPECT_EQ(value(t, NqGA_Selected), 0);
    press(t);
    EXPECT_EQ(value(scene.vmod, NqVMODA_Projection), NqVC_PERSPECTIVE);
}

TEST_F(VcToolTest, TheShadedToolSetsTheCanvasFirstAndStepsTheShading)
{
    ASSERT_TRUE(NqRegisterOpenGLCanvasClass(app));
    NqOBJ *t = tool(NqCLID_VCOPENGLTOOL);
    EXPECT_EQ(value(t, NqGA_Disabled), 0);
    EXPECT_EQ(value(t, NqGA_Conflict), 1) << "the view draws on another canvas";
    NqMacroRecorderClear(macros());
    press(t);
    // Setting the canvas costs a message of its own. The canvas class must be recorded before the
    // shading mode, so that a replay sets them in that order too.
    const auto two = actions();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecTag, two[0]->tags)->value), NqVMODA_CanvasClass);
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecParam, two[0]->tags)->value), (NqINT)NqCLID_OPENGL);
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecTag, two[1]->tags)->value), NqVMODA_ShadingMode);
    EXPECT_EQ(value(scene.vmod, NqVMODA_ShadingMode), NqVMS_WIREONSHADED) << "from wireframe, without Shift";
    // The rule behind the rows: from NqVMS_WIRE or NqVMS_HIDDENLINE, Shift gives NqVMS_SHADED and
    // no Shift gives NqVMS_WIREONSHADED. From NqVMS_SHADED or NqVMS_WIREONSHADED, Shift gives
    // NqVMS_HIDDENLINE and no Shift gives NqVMS_WIRE.
    struct Step {
        NqINT from;
        bool shift;
        NqINT to;
    } steps[] = {{NqVMS_WIRE, true, NqVMS_SHADED},        {NqVMS_WIRE, false, NqVMS_WIREONSHADED},
                 {NqVMS_SHADED, false, NqVMS_WIRE},       {NqVMS_SHADED, true, NqVMS_HIDDENLINE},
                 {NqVMS_WIREONSHADED, false, NqVMS_WIRE}, {NqVMS_WIREONSHADED, true, NqVMS_HIDDENLINE},
                 {NqVMS_HIDDENLINE, true, NqVMS_SHADED},  {NqVMS_HIDDENLINE, false, NqVMS_WIREONSHADED}};
    for (const Step &s : steps) {
        NqSetAttrs(scene.vmod, NqVMODA_ShadingMode, NqIntToWord(s.from), NqTAG_END);
        NqHostSetKeyDown("Shift", s.shift);
        NqMacroRecorderClear(macros());
        press(t);
        NqHostSetKeyDown("Shift", 0);
        EXPECT_EQ(actions().size(), 1u) << "the canvas is OpenGL now: one message";
        EXPECT_EQ(value(scene.vmod, NqVMODA_ShadingMode), s.to) << s.from << (s.shift ? " with Shift" : "");
    }
}

TEST_F(VcToolTest, WithoutTheOpenGLCanvasTheShadedToolIsGreyed)
{
    ASSERT_EQ(NqClassFind(NqCLID_OPENGL), nullptr);
    NqOBJ *t = tool(NqCLID_VCOPENGLTOOL);
    EXPECT_EQ(value(t, NqGA_Disabled), 1);
}

TEST_F(VcToolTest, RenderWithShiftOnlySwitchesRayTracingOnAndRecordsNothing)
{
    NqOBJ *t = tool(NqCLID_VCRENDERTOOL);
    NqMacroRecorderClear(macros());
    NqHostSetKeyDown("Shift", 1);
    press(t);
    NqHostSetKeyDown("Shift", 0);
    EXPECT_EQ(value(scene.vmod, NqVMODA_RayTrace), 1);
    EXPECT_EQ(NqHostViewMessageCount(scene.view), 0) << "the view is not asked to render";
    press(t);
    // The press without Shift both clears the switch and asks the view to render.
    EXPECT_EQ(value(scene.vmod, NqVMODA_RayTrace), 0);
    ASSERT_EQ(NqHostViewMessageCount(scene.view), 1);
    EXPECT_EQ(NqHostViewMessageAt(scene.view, 0)->method, NqVM_REFRESHRAYTRACE2);
    press(tool(NqCLID_VCPOSTPROCTOOL));
    ASSERT_EQ(NqHostViewMessageCount(scene.view), 2);
    EXPECT_EQ(NqHostViewMessageAt(scene.view, 1)->method, NqVM_REFRESHPOSTPROCESS);
    EXPECT_TRUE(actions().empty()) << "the render and post-process tools record nothing";
}

TEST_F(VcToolTest, TheWalkThroughToolStartsTheWalkOnItsLayerOnly)
{
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_VCNAVIGTOOL, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    // This tool is created directly, so that it has no layer; it joins the fixture's list beside
    // those made by tool().
    tools.push_back(loose);
    EXPECT_EQ(value(loose, NqTOOLA_Interactor), (NqINT)NqCLID_IANAVIG);
    NqMacroRecorderClear(macros());
    press(loose);
    EXPECT_TRUE(actions().empty()) << "no layer, nothing to start";
    // With a layer but no view model: the button is greyed, the press still starts the walk.
    scene.release();
    // Made after the release above, so this tool has a layer but finds no view model.
    NqOBJ *t = tool(NqCLID_VCNAVIGTOOL);
    EXPECT_EQ(value(t, NqGA_Disabled), 1);
    press(t);
    const auto started = actions();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_STREQ((const char *)NqTagFind(NqMCT_ObjName, started[0]->tags)->value, "NqCurrentLayer");
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecMth, started[0]->tags)->value), NqLAYM_NEWINTERACTOR);
    NqOBJ *running = NqHostLayerInteractor(current);
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(running, NqCLID_IANAVIG));
    // The press left a walk running on the fixture's layer; it is cancelled so that it does not
    // outlive the test.
    NqSendMsgA3(running, NqIAM_CANCEL, NULL, NULL, NULL);
}

TEST_F(VcToolTest, ADeletedViewModelIsForgottenAndPressesSendNothing)
{
    NqOBJ *t = tool(NqCLID_VCGRIDSHOWTOOL);
    NqOBJ *vm = nullptr;
    NqGetAttrs(t, NqVCTOOLA_ViewModel, &vm, NqTAG_END);
    EXPECT_EQ(vm, scene.vmod);
    // The layer lets go of the view model before it is deleted, which leaves the tool's own
    // reference as the one under test.
    NqSetAttrs(scene.views, NqVMODLAYERA_Active3DViewModel, NULL, NqTAG_END);
    NqObjectDelete(scene.vmod);
    scene.vmod = nullptr;
    // `vm` still holds the old address here, so null can come from the tool's answer alone.
    NqGetAttrs(t, NqVCTOOLA_ViewModel, &vm, NqTAG_END);
    EXPECT_EQ(vm, nullptr);
    NqMacroRecorderClear(macros());
    press(t);
    idle();
    EXPECT_TRUE(actions().empty());
}

TEST_F(VcToolTest, TheToolFollowsTheActiveViewOfItsKindAndDropsWhatItFollowsWhenDeleted)
{
    // One tool follows the active 3D view, the other a view of whatever kind, so the same changes
    // to the layer must reach them differently.
    NqOBJ *t3 = tool(NqCLID_VCFRONTTOOL), *tany = tool(NqCLID_VCIPBY3PTOOL);
    NqOBJ *second = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
    NqSetAttrs(scene.views, NqVMODLAYERA_Active2DViewModel, second, NqTAG_END);
    idle();
    NqOBJ *vm = nullptr;
    NqGetAttrs(t3, NqVCTOOLA_ViewModel, &vm, NqTAG_END);
    EXPECT_EQ(vm, scene.vmod) << "a 3D tool ignores the 2D view";
    NqSendMsgA3(scene.views, NqOLAYM_SELECTOBJ, NULL, NULL, second);
    idle();
    NqGetAttrs(tany, NqVCTOOLA_ViewModel, &vm, NqTAG_END);
    EXPECT_EQ(vm, second) << "any view: the first selected";
    NqSetAttrs(scene.views, NqVMODLAYERA_Active3DViewModel, second, NqTAG_END);
    idle();
    NqGetAttrs(t3, NqVCTOOLA_ViewModel, &vm, NqTAG_END);
    EXPECT_EQ(vm, second);
    // Deleted while it follows: the view model, its layer and the layer forget it.
    EXPECT_EQ(dependents(second), 2);
    // The two dependents counted above are the two tools, both following `second` by now: one as
    // the active 3D view, the other as the selected one. The loop takes the entries by reference
    // and nulls them, and the list is then emptied, so no tool is left to be deleted twice.
    for (NqOBJ *&t : tools) {
        NqObjectDelete(t);
        t = nullptr;
    }
    tools.clear();
    EXPECT_EQ(dependents(second), 0);
    EXPECT_EQ(dependents(scene.views), 0);
    // From here on the models change with no tool left. A dependent that stayed behind would be
    // notified through a deleted object.
    NqSetAttrs(second, NqVMODA_GridDraw, NqIntToWord(1), NqTAG_END);
    idle();
    NqSendMsgA3(scene.views, NqOLAYM_SELECTOBJ, NULL, NULL, NULL);
    idle();
    NqSetAttrs(scene.views, NqVMODLAYERA_Active3DViewModel, scene.vmod, NqTAG_END);
    NqObjectDelete(second);
    EXPECT_TRUE(ltest::errors().empty()) << (ltest::errors().empty() ? "" : ltest::errors().front());
}

TEST_F(VcToolTest, SettingTheLayerToNoneDropsTheViewsAndTheQuadToolForgetsItsViewModels)
{
    NqOBJ *quad = tool(NqCLID_VCQVMODETOOL);
    NqSetAttrs(quad, NqTOOLA_Layer, NULL, NqTAG_END);
    // Both start as real objects, so null afterwards shows that the tool answered for both
    // attributes.
    NqOBJ *vm = scene.vmod, *views = scene.views;
    NqGetAttrs(quad, NqVCTOOLA_ViewModel, &vm, NqVCTOOLA_ViewModelLayer, &views, NqTAG_END);
    EXPECT_EQ(vm, nullptr);
    EXPECT_EQ(views, nullptr);
    NqMacroRecorderClear(macros());
    press(quad);
    EXPECT_TRUE(actions().empty()) << "without a layer the quad tool has no views to switch";
    // Giving back the layer is enough for the tool to find its views: one press records one
    // action, and the button shows selected after idle.
    NqSetAttrs(quad, NqTOOLA_Layer, current, NqTAG_END);
    press(quad);
    EXPECT_EQ(actions().size(), 1u);
    idle();
    EXPECT_EQ(value(quad, NqGA_Selected), 1);
}

} // namespace
