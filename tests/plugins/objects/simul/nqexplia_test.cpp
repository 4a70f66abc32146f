// The explosion interactor and the layer method "NqCreateExplode": a macro with few tags takes
// the method's defaults, the creation over the selection is one undo step, and starting the
// interactor makes a constructor at the next idle moment from its settings.
#include <string>

#include "nqcode/nqmacro.h"
#include "nqia/nqselect.h"
#include "nqlayer/nqobjlayer.h"
#include "plugins/objects/simul/nqexpl.h"
#include "support/gmanag_ia_fixture.h"

namespace {

class ExplIa : public AppFixture {
  protected:
    NqOBJ *current = nullptr, *prims = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterWinClasses, NqRegisterObjClasses,
                                             NqRegisterLayerClasses,  NqRegisterGadClasses, NqRegisterWireClasses,
                                             NqRegisterCodeClasses,   NqRegisterIaClasses,  NqRegisterShadeClasses,
                                             NqRegisterRaytrClasses};
        for (auto reg : libraries) ASSERT_TRUE(reg(app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/nqsimul" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_TRUE(current && prims);
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
    }
    void TearDown() override
    {
        NqObjectDelete(current);
        NqObjectDelete(prims);
        NqAppSetMacros(app, NULL);
        AppFixture::TearDown();
    }
    NqOBJ *selected_cube(NqFLOAT x)
    {
        NqVECTOR p0 = {x, 0, 0}, p1 = {x + 1, 0, 0}, p2 = {x, 1, 0}, p3 = {x, 0, 1};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
        return c;
    }
    NqOBJ *first_selected() { return (NqOBJ *)NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL); }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT get_float(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    int top_count() { return NqObjectLayerCount(prims); }
};

TEST_F(ExplIa, MacroWithFewTagsUsesTheMethodsDefaultsAndUndoesInOneStep)
{
    selected_cube(0);
    selected_cube(3);
    const int before = top_count();
    NqINT steps0 = -1;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps0, NqTAG_END);
    ASSERT_TRUE(NqSendMsg(NqAppMacros(app), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth,
                          "NqCreateExplode", NqMCT_ExecTag, nqw(NqEXPLA_PartCount), NqMCT_ExecParam, nqw(5),
                          NqMCT_ExecType, nqw(NqMCTP_INT), NqTAG_END));
    NqOBJ *made = first_selected();
    ASSERT_TRUE(made && NqObjectIsOfKind(made, NqCLID_EXPL));
    EXPECT_EQ(get_int(made, NqEXPLA_PartCount), 5);
    EXPECT_EQ(get_int(made, NqEXPLA_MaxCount), 10000);
    EXPECT_DOUBLE_EQ(get_float(made, NqEXPLA_LifeTime), 1.0);
    EXPECT_DOUBLE_EQ(get_float(made, NqEXPLA_ExplodeTime), 1.0);
    // Left out: the constructor's own defaults, never an undefined value.
    EXPECT_DOUBLE_EQ(get_float(made, NqEXPLA_Spin), M_PI);
    EXPECT_DOUBLE_EQ(get_float(made, NqEXPLA_Velocity), 0.5);
    EXPECT_EQ(get_int(made, NqEXPLA_ExplodeAtImpact), 0);
    EXPECT_EQ(get_int(made, NqEXPLA_PartType), NqEXPLT_BOOLEAN);
    NqINT steps1 = -1;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps1, NqTAG_END);
    EXPECT_EQ(steps1, steps0 + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(top_count(), before);
}

TEST_F(ExplIa, StartingTheInteractorCreatesAtTheNextIdleMoment)
{
    selected_cube(0);
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, nqw(1), NULL, nqw(NqCLID_EXPLIA));
    ASSERT_NE(ia, nullptr);
    NqFLOAT lifetime = 5000.0;
    NqSetAttrs(ia, NqEXPLIAA_Mode, nqw(2), NqEXPLIAA_Type, nqw(4), NqEXPLIAA_LifeTime, &lifetime, NqTAG_END);
    EXPECT_FALSE(NqObjectIsOfKind(first_selected(), NqCLID_EXPL)); // nothing before the idle moment
    for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
    NqOBJ *made = first_selected();
    ASSERT_TRUE(made && NqObjectIsOfKind(made, NqCLID_EXPL));
    EXPECT_EQ(get_int(made, NqEXPLA_PartCount), 2);
    EXPECT_EQ(get_int(made, NqEXPLA_Mode), 1);     // 2 clamped by the constructor
    EXPECT_EQ(get_int(made, NqEXPLA_PartType), 3); // 4 clamped
    EXPECT_DOUBLE_EQ(get_float(made, NqEXPLA_LifeTime), 1000.0);
    EXPECT_DOUBLE_EQ(get_float(made, NqEXPLA_Velocity), 0.1);
}

// The part type is one of the constructor's four, which the control gadget offers: a type past
// them is kept as the last.
TEST_F(ExplIa, ThePartTypeIsOneTheGadgetOffers)
{
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_EXPLIA, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    for (NqINT type : {0, 3}) {
        NqSetAttrs(ia, NqEXPLIAA_Type, nqw(type), NqTAG_END);
        EXPECT_EQ(get_int(ia, NqEXPLIAA_Type), type);
    }
    NqSetAttrs(ia, NqEXPLIAA_Type, nqw(4), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqEXPLIAA_Type), NqEXPLT_NUMESH);
    NqObjectDelete(ia);
}

// A host without the selection class (no new-object list) loads the plug-in without the
// constructor class: a scene with explosions does not load there.
// Without a layer nothing is made, and the status says so rather than "Explode object created".
TEST_F(ExplIa, AcceptWithoutALayerShowsAFailure)
{
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_EXPLIA, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    NqSendMsgA(ia, NqRM_REF, NULL); // kept over the queued accept
    for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
    const int n = NqIaStatusCount(ia);
    ASSERT_GT(n, 0);
    EXPECT_STRNE(NqIaStatusText(ia, n - 1), "Explode object created");
    NqObjectDelete(ia);
    NqSendMsgA(ia, NqRM_UNREF, NULL);
}

class ExplBareHost : public AppFixture {};

TEST_F(ExplBareHost, WithoutTheSelectionClassGetsNoConstructor)
{
    for (auto reg : {NqRegisterSystemClasses, NqRegisterObjClasses, NqRegisterLayerClasses}) ASSERT_TRUE(reg(app));
    ASSERT_EQ(NqClassFind(NqCLID_SELECT), nullptr);
    const std::string file = std::string(nqtest::plugin_dir()) + "/nqsimul" + NqPLUGIN_SUFFIX;
    EXPECT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
    EXPECT_EQ(NqClassFind(NqCLID_EXPL), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_EXPLTOOL), nullptr);
}

} // namespace
