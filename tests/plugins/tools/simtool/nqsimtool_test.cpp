// The four simulation-attribute families as one table: gathering over selections (agreeing,
// within the tolerance, differing; vectors compared exactly), the default modes, the stored-charge
// rule, edits clearing conflicts, the accept that writes agreed and edited values in one undo
// step, the extension methods replayed from macros, the mode gadget, the interactor gadgets and
// the plug-in entry in hosts with and without the bars.
#include <math.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "nqlayer/nqobjlayer.h"
#include "plugins/tools/simtool/nqsimtool.h"
#include "primgad/p3physic.h"
#include "primgad/p3simtgs.h"
#include "selgad/s3cgad.h"
#include "support/gmanag_ia_fixture.h"

namespace {

enum Kind { MODE, INT, FLOAT, VECTOR };
struct Q {
    Kind kind;
    NqINT prim, ia, conflict;
};
struct Fam {
    const char *name;
    NqCLID ia_id, iagadget_id, gadget_id;
    const char *method;
    int default_mode;
    std::vector<Q> q;
};

const std::vector<Fam> &families()
{
    static const std::vector<Fam> f = {
        {"collision",
         NqCLID_COLLIDEIA,
         NqCLID_COLLIDEIAGADGET,
         NqCLID_COLLIDEGADGET,
         "NqCollisionSet",
         1,
         {{MODE, NqPRIMA_Collision, NqCOLLIDEIAA_Mode, NqCOLLIDEIAA_ModeConflict},
          {INT, NqPRIMA_CollisionAccuracy, NqCOLLIDEIAA_Accuracy, NqCOLLIDEIAA_AccuracyConflict},
          {VECTOR, NqPRIMA_Inertia, NqCOLLIDEIAA_Inertia, NqCOLLIDEIAA_InertiaConflict},
          {FLOAT, NqPRIMA_SurfaceFriction, NqCOLLIDEIAA_Friction, NqCOLLIDEIAA_FrictionConflict},
          {FLOAT, NqPRIMA_ReboundEnergy, NqCOLLIDEIAA_Rebound, NqCOLLIDEIAA_ReboundConflict},
          {FLOAT, NqPRIMA_Elasticity, NqCOLLIDEIAA_Elasticity, NqCOLLIDEIAA_ElasticityConflict},
          {FLOAT, NqPRIMA_Rigidity, NqCOLLIDEIAA_Rigidity, NqCOLLIDEIAA_RigidityConflict}}},
        {"gravity",
         NqCLID_GRAVITYIA,
         NqCLID_GRAVITYIAGADGET,
         NqCLID_GRAVITYGADGET,
         "NqGravitySet",
         1,
         {{MODE, NqPRIMA_Gravity, NqGRAVITYIAA_Mode, NqGRAVITYIAA_ModeConflict},
          {FLOAT, NqPRIMA_Mass, NqGRAVITYIAA_Mass, NqGRAVITYIAA_MassConflict}}},
        {"magnetism",
         NqCLID_MAGNETISMIA,
         NqCLID_MAGNETISMIAGADGET,
         NqCLID_MAGNETISMGADGET,
         "NqMagnetismSet",
         1,
         {{MODE, NqPRIMA_Magnetism, NqMAGNETISMIAA_Mode, NqMAGNETISMIAA_ModeConflict},
          {FLOAT, NqPRIMA_Charge, NqMAGNETISMIAA_Charge, NqMAGNETISMIAA_ChargeConflict}}},
        {"fluid",
         NqCLID_FLUIDIA,
         NqCLID_FLUIDIAGADGET,
         NqCLID_FLUIDGADGET,
         "NqFluidSet",
         3,
         {{MODE, NqPRIMA_FluidDynamics, NqFLUIDIAA_Mode, NqFLUIDIAA_ModeConflict},
          {FLOAT, NqPRIMA_Density, NqFLUIDIAA_Density, NqFLUIDIAA_DensityConflict},
          {FLOAT, NqPRIMA_FluidPressure, NqFLUIDIAA_Pressure, NqFLUIDIAA_PressureConflict},
          {FLOAT, NqPRIMA_FluidVelocity, NqFLUIDIAA_Velocity, NqFLUIDIAA_VelocityConflict},
          {VECTOR, NqPRIMA_FluidFrictionCoefficients, NqFLUIDIAA_Friction, NqFLUIDIAA_FrictionConflict},
          {VECTOR, NqPRIMA_FluidVelocityCoefficients, NqFLUIDIAA_Symmetricity, NqFLUIDIAA_SymmetricityConflict}}},
    };
    return f;
}

class SimTool : public AppFixture {
  protected:
    NqOBJ *current = nullptr, *prims = nullptr;
    bool gui = true;
    void SetUp() override
    {
        AppFixture::SetUp();
        std::vector<int (*)(NqAPP *)> libraries = {NqRegisterSystemClasses, NqRegisterWinClasses,
                                                   NqRegisterObjClasses,    NqRegisterLayerClasses,
                                                   NqRegisterGadClasses,    NqRegisterCodeClasses};
        if (gui) libraries.push_back(NqRegisterIaClasses);
        for (auto reg : libraries) ASSERT_TRUE(reg(app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        const std::string file = std::string(nqtest::plugin_dir()) + "/nqsimtool" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_TRUE(current && prims);
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
    }
    void TearDown() override
    {
        for (NqOBJ *ia : made) NqObjectDelete(ia);
        NqObjectDelete(current);
        NqObjectDelete(prims);
        NqAppSetMacros(app, NULL);
        AppFixture::TearDown();
    }
    std::vector<NqOBJ *> made;
    NqOBJ *interactor(const Fam &f)
    {
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(f.ia_id, NqIAA_Layer, prims, NqTAG_END);
        if (ia) made.push_back(ia);
        return ia;
    }
    NqOBJ *selected_cube(NqOBJ *level = nullptr)
    {
        NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        if (level)
            NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, c);
        else
            NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
        return c;
    }
    // Gives quantity q of `o` the value `v` (ints and modes take v as a whole number; vectors
    // (v, 0, extra)).
    static void put(NqOBJ *o, const Q &q, NqFLOAT v, NqFLOAT extra = 0)
    {
        if (q.kind == FLOAT) {
            NqSetAttrs(o, q.prim, &v, NqTAG_END);
        } else if (q.kind == VECTOR) {
            NqVECTOR vec = {v, 0, extra};
            NqSetAttrs(o, q.prim, &vec, NqTAG_END);
        } else {
            NqSetAttrs(o, q.prim, nqw((long long)v), NqTAG_END);
        }
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT get_float(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqVECTOR get_vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-99, -99, -99};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static void gather(NqOBJ *ia) { NqSendMsgA3(ia, NqRM_UPDATE, NULL, NULL, NULL); }
};

// Two selected objects at mode 0 whose quantity agrees, agrees within 1e-8, or differs; a
// vector differing in its last component by 1e-12 differs.
TEST_F(SimTool, GatheringMarksConflictsPerFamily)
{
    struct Case {
        const char *what;
        NqFLOAT a, b, b_extra;
        bool conflict;
    } cases[] = {
        {"equal", 2.0, 2.0, 0, false},
        {"within the tolerance", 1.0, 1.000000001, 0, false},
        {"different", 1.0, 1.1, 0, true},
        {"vector off by 1e-12", 1.0, 1.0, 1e-12, true},
    };
    for (const Fam &f : families()) {
        for (size_t k = 1; k < f.q.size(); k++) {
            for (const Case &c : cases) {
                const Q &q = f.q[k];
                if (c.b_extra != 0 && q.kind != VECTOR) continue;
                if (q.kind == INT && c.a != c.b && fabs(c.a - c.b) < 0.5) continue; // no fraction for an int
                SCOPED_TRACE(testing::Message() << f.name << " quantity " << k << " " << c.what);
                NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
                NqOBJ *a = selected_cube(), *b = selected_cube();
                put(a, q, q.kind == INT ? 2 : c.a);
                put(b, q, q.kind == INT ? (c.conflict ? 3 : 2) : c.b, c.b_extra);
                NqOBJ *ia = interactor(f);
                ASSERT_NE(ia, nullptr);
                gather(ia);
                // Vectors are compared exactly: any difference is a conflict.
                const bool expect = q.kind == VECTOR ? c.a != c.b || c.b_extra != 0 : c.conflict;
                EXPECT_EQ(get_int(ia, q.conflict), expect ? 1 : 0);
                EXPECT_EQ(get_int(ia, f.q[0].conflict), 0);
                // All at mode 0: the mode stays the one a user would get, the family's default.
                EXPECT_EQ(get_int(ia, f.q[0].ia), f.default_mode);
                if (q.kind == FLOAT && !(f.q[0].ia == NqMAGNETISMIAA_Mode && !expect)) {
                    EXPECT_DOUBLE_EQ(get_float(ia, q.ia), c.a);
                }
                // An edit clears the conflict.
                if (q.kind == FLOAT) {
                    NqFLOAT v = 5.0;
                    NqSetAttrs(ia, q.ia, &v, NqTAG_END);
                } else if (q.kind == VECTOR) {
                    NqVECTOR v = {5, 5, 5};
                    NqSetAttrs(ia, q.ia, &v, NqTAG_END);
                } else {
                    NqSetAttrs(ia, q.ia, nqw(5), NqTAG_END);
                }
                EXPECT_EQ(get_int(ia, q.conflict), 0);
            }
        }
    }
}

TEST_F(SimTool, EmptySelectionModesAndTheStoredChargeRule)
{
    for (const Fam &f : families()) {
        SCOPED_TRACE(f.name);
        NqOBJ *ia = interactor(f);
        gather(ia);
        EXPECT_EQ(get_int(ia, f.q[0].ia), f.default_mode);
        // A conflict flag set from outside: the mode's always clears.
        NqSetAttrs(ia, f.q[0].conflict, nqw(1), NqTAG_END);
        EXPECT_EQ(get_int(ia, f.q[0].conflict), 0);
    }
    // Charges that agree and are not stored: the shown charge stays 1.0; a stored one is shown.
    const Fam &m = families()[2];
    NqOBJ *a = selected_cube();
    selected_cube();
    NqOBJ *ia = interactor(m);
    gather(ia);
    EXPECT_DOUBLE_EQ(get_float(ia, NqMAGNETISMIAA_Charge), 1.0);
    EXPECT_EQ(get_int(ia, NqMAGNETISMIAA_ChargeConflict), 0);
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, a);
    NqFLOAT two = 2.0;
    NqSetAttrs(a, NqPRIMA_Charge, &two, NqTAG_END);
    gather(ia);
    EXPECT_DOUBLE_EQ(get_float(ia, NqMAGNETISMIAA_Charge), 2.0);
    // Collision: a flag of a float stores what it is given.
    NqOBJ *c = interactor(families()[0]);
    NqSetAttrs(c, NqCOLLIDEIAA_FrictionConflict, nqw(1), NqCOLLIDEIAA_AccuracyConflict, nqw(1), NqTAG_END);
    EXPECT_EQ(get_int(c, NqCOLLIDEIAA_FrictionConflict), 1);
    EXPECT_EQ(get_int(c, NqCOLLIDEIAA_AccuracyConflict), 0);
}

// Accept writes the agreed and the edited values, never a conflicting one the user left; the
// parents are marked for simulation; one undo takes it all back.
TEST_F(SimTool, AcceptWritesAgreedAndEditedValuesInOneUndoStep)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, level);
    NqOBJ *a = selected_cube(level), *b = selected_cube(level);
    NqFLOAT m1 = 1.0, m2 = 1.1;
    NqSetAttrs(a, NqPRIMA_Mass, &m1, NqPRIMA_Gravity, nqw(2), NqTAG_END);
    NqSetAttrs(b, NqPRIMA_Mass, &m2, NqPRIMA_Gravity, nqw(3), NqTAG_END);
    NqOBJ *ia = interactor(families()[1]);
    gather(ia);
    EXPECT_EQ(get_int(ia, NqGRAVITYIAA_Mode), 2);
    EXPECT_EQ(get_int(ia, NqGRAVITYIAA_ModeConflict), 1);
    EXPECT_EQ(get_int(ia, NqGRAVITYIAA_MassConflict), 1);
    NqSetAttrs(ia, NqGRAVITYIAA_Mode, nqw(NqSIT_OBJECT), NqTAG_END); // picked: written to both
    NqINT steps0 = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps0, NqTAG_END);
    NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, NULL);
    EXPECT_EQ(get_int(a, NqPRIMA_Gravity), NqSIT_OBJECT);
    EXPECT_EQ(get_int(b, NqPRIMA_Gravity), NqSIT_OBJECT);
    EXPECT_DOUBLE_EQ(get_float(a, NqPRIMA_Mass), 1.0); // the conflicting mass stays each object's
    EXPECT_DOUBLE_EQ(get_float(b, NqPRIMA_Mass), 1.1);
    EXPECT_EQ(get_int(level, NqLEVA_Simulation), 1);
    NqINT steps1 = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps1, NqTAG_END);
    EXPECT_EQ(steps1, steps0 + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_int(a, NqPRIMA_Gravity), 2);
    EXPECT_EQ(get_int(b, NqPRIMA_Gravity), 3);
    EXPECT_EQ(get_int(level, NqLEVA_Simulation), 0);
}

TEST_F(SimTool, AcceptWithoutALayerShowsAFailure)
{
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_FLUIDIA, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    made.push_back(ia);
    NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, NULL);
    const int n = NqIaStatusCount(ia);
    ASSERT_GT(n, 0);
    EXPECT_STRNE(NqIaStatusText(ia, n - 1), "Fluid attributes set");
}

// The extension methods run from macros (as recorded and replayed): parameters by tag, doubles
// and vectors by address; a second scene replays the same action.
TEST_F(SimTool, ExtensionMethodsReplayFromMacros)
{
    NqOBJ *a = selected_cube();
    NqFLOAT mass = 2.5;
    auto run = [&]() {
        return NqSendMsg(NqAppMacros(app), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth,
                         "NqGravitySet", NqMCT_ExecTag, nqw(NqGRAVITYIAA_Mode), NqMCT_ExecParam, nqw(2), NqMCT_ExecType,
                         nqw(NqMCTP_INT), NqMCT_ExecTag, nqw(NqGRAVITYIAA_Mass), NqMCT_ExecParam, &mass, NqMCT_ExecType,
                         nqw(NqMCTP_FLOAT), NqTAG_END);
    };
    ASSERT_TRUE(run());
    EXPECT_EQ(get_int(a, NqPRIMA_Gravity), 2);
    EXPECT_DOUBLE_EQ(get_float(a, NqPRIMA_Mass), 2.5);
    // A fresh scene.
    NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
    NqMacroRecorderSetScene(NqAppMacros(app), layer2, prims2);
    std::swap(prims, prims2);
    NqOBJ *b = selected_cube();
    std::swap(prims, prims2);
    ASSERT_TRUE(run());
    EXPECT_EQ(get_int(b, NqPRIMA_Gravity), 2);
    EXPECT_DOUBLE_EQ(get_float(b, NqPRIMA_Mass), 2.5);
    NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
    NqObjectDelete(layer2);
    NqObjectDelete(prims2);
}

// Values a macro or script hands the extension methods pass the interactor's own rule: a mode
// outside the four modes, a NaN or infinite double and a vector with a NaN component are
// refused, and every selected object keeps what it had; the interactor's SET refuses the same.
TEST_F(SimTool, ExtensionMethodsAndTheInteractorRefuseWhatTheRuleRefuses)
{
    const NqFLOAT nan = NAN, inf = INFINITY;
    for (const Fam &f : families()) {
        for (const Q &q : f.q) {
            if (q.kind == INT) continue;
            struct Bad {
                const char *what;
                NqINT mode;
                NqFLOAT value;
                int channel; // the vector's component that is bad
            };
            const std::vector<Bad> bads =
                q.kind == MODE
                    ? std::vector<Bad>{{"mode 99", 99, 0, 0}, {"mode -1", -1, 0, 0}}
                    : std::vector<Bad>{
                          {"NaN", 0, nan, 0}, {"+inf", 0, inf, 1}, {"-inf", 0, -inf, 2}, {"too large", 0, 1e300, 0}};
            for (const Bad &bad : bads) {
                SCOPED_TRACE(testing::Message() << f.name << " " << bad.what);
                NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
                NqOBJ *a = selected_cube();
                put(a, q, q.kind == MODE ? 2 : 0.25, 0.5);
                NqVECTOR vec = {0.25, 0.25, 0.25};
                (&vec.r)[bad.channel] = bad.value;
                NqFLOAT value = bad.value;
                void *given = q.kind == MODE ? nqw(bad.mode) : q.kind == VECTOR ? (void *)&vec : (void *)&value;
                // Every other quantity is marked as a conflict, so only this one is written.
                std::vector<NqTAG> tags = {{q.ia, given}};
                for (const Q &other : f.q)
                    if (other.ia != q.ia) tags.push_back({other.conflict, nqw(1)});
                tags.push_back({NqTAG_END, NULL});
                NqSendEMsgA(prims, (char *)f.method, tags.data());
                if (q.kind == MODE) {
                    EXPECT_EQ(get_int(a, q.prim), 2);
                } else if (q.kind == FLOAT) {
                    EXPECT_EQ(get_float(a, q.prim), 0.25);
                } else {
                    const NqVECTOR v = get_vec(a, q.prim);
                    EXPECT_EQ(v.r, 0.25);
                    EXPECT_EQ(v.s, 0.0);
                    EXPECT_EQ(v.t, 0.5);
                }
                NqOBJ *ia = interactor(f);
                ASSERT_NE(ia, nullptr);
                gather(ia);
                NqSetAttrs(ia, q.ia, given, NqTAG_END);
                if (q.kind == MODE)
                    EXPECT_EQ(get_int(ia, q.ia), 2);
                else if (q.kind == FLOAT)
                    EXPECT_EQ(get_float(ia, q.ia), 0.25);
                else
                    EXPECT_EQ(get_vec(ia, q.ia).t, 0.5);
            }
        }
    }
}

TEST_F(SimTool, ModeGadgetReportsAndShowsTheMode)
{
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(400), NqWGA_Height, nqw(100), NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_SIMMODEGADGET, NqWGA_Parent, win, NqSIMMODEGA_Mode, nqw(3), NqTAG_END);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(get_int(g, NqSIMMODEGA_Mode), 3);
    NqOBJ *packer = nullptr;
    NqSetAttrs(g, NqSIMMODEGA_Gmanager, &packer, NqTAG_END);
    EXPECT_NE(packer, nullptr);
    NqObjectDelete(g);
    NqObjectDelete(win);
}

// The chain of a user's edit: the mode gadget reports a choice to the attribute gadget, which
// reports it to the strip, which sets the interactor; a float edit clears its conflict; the
// strip shows the interactor's values; the fluid gadget's vector field reaches the interactor
// only with its press or release.
TEST_F(SimTool, InteractorGadgetKeepsGadgetAndInteractorInStep)
{
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(400), NqWGA_Height, nqw(100), NqTAG_END);
    NqOBJ *a = selected_cube(), *b = selected_cube();
    NqFLOAT m1 = 1.0, m2 = 3.0;
    NqSetAttrs(a, NqPRIMA_Mass, &m1, NqTAG_END);
    NqSetAttrs(b, NqPRIMA_Mass, &m2, NqTAG_END);
    NqOBJ *ia = interactor(families()[1]);
    gather(ia);
    ASSERT_EQ(get_int(ia, NqGRAVITYIAA_MassConflict), 1);
    NqOBJ *strip =
        (NqOBJ *)NqObjectCreate(NqCLID_GRAVITYIAGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia, NqTAG_END);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(NqSendMsgA3(strip, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqGRAVITYIAA_Mass)));
    EXPECT_FALSE(NqSendMsgA3(strip, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqOLAYM_SELECTOBJ)));
    EXPECT_TRUE(NqSendMsgA3(strip, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqGRAVITYIAA_MassConflict)));
    EXPECT_TRUE(NqSendMsgA3(strip, NqIAGADM_DOUPDATE, NULL, NULL, NULL));
    // The strip's panel shows the gathered values and their conflicts.
    NqOBJ *shown = ((s3cgad::ControlData *)NqCL_IADDR(NqClassFind(NqCLID_GRAVITYIAGADGET), strip))->gad;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(get_int(shown, NqGRAVITYGA_MassConflict), 1);
    EXPECT_DOUBLE_EQ(get_float(shown, NqGRAVITYGA_Mass), get_float(ia, NqGRAVITYIAA_Mass));
    const int recorded = NqMacroRecorderCount(NqAppMacros(app));

    NqOBJ *gadget = (NqOBJ *)NqObjectCreate(NqCLID_GRAVITYGADGET, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *mode = (NqOBJ *)NqObjectCreate(NqCLID_SIMMODEGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(gadget && mode);
    NqSendMsg(gadget, NqWGM_MAPCHANGES, NqWGA_MapToObj, strip, NqWGA_MapToMethod, nqw(NqGRAVITYTGM_SETGRAVITY),
              NqTAG_END);
    NqSendMsg(mode, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, nqw(NqGRAVITYGM_GRAVITY), NqTAG_END);
    NqSendMsgA3(mode, NqSIMMODEGM_MODE, nqw(NqOGM_GADGETUP), NULL, nqw(NqSIT_SUBJECT)); // "Cause"
    EXPECT_EQ(get_int(ia, NqGRAVITYIAA_Mode), NqSIT_SUBJECT);
    NqFLOATGVAL edited = {4.0, 0};
    NqSendMsgA3(gadget, NqGRAVITYGM_MASS, nqw(NqOGM_GADGETUP), NULL, &edited);
    EXPECT_DOUBLE_EQ(get_float(ia, NqGRAVITYIAA_Mass), 4.0);
    EXPECT_EQ(get_int(ia, NqGRAVITYIAA_MassConflict), 0);
    // The strip sets the interactor itself: nothing is recorded.
    EXPECT_EQ(NqMacroRecorderCount(NqAppMacros(app)), recorded);
    // The strip's own gadget shows the interactor after a refresh, its conflict cleared.
    NqSendMsgA3(strip, NqIAGADM_DOUPDATE, NULL, NULL, nqw(NqGRAVITYIAA_Mass));
    NqSendMsgA3(strip, NqIAGADM_DOUPDATE, NULL, NULL, nqw(NqGRAVITYIAA_MassConflict));
    EXPECT_EQ(get_int(shown, NqGRAVITYGA_MassConflict), 0);
    NqSetAttrs(gadget, NqGRAVITYGA_Mass, &m2, NqTAG_END);
    EXPECT_DOUBLE_EQ(get_float(gadget, NqGRAVITYGA_Mass), 3.0);
    NqObjectDelete(mode);
    NqObjectDelete(gadget);
    NqObjectDelete(strip);

    NqOBJ *fia = interactor(families()[3]);
    NqOBJ *fstrip =
        (NqOBJ *)NqObjectCreate(NqCLID_FLUIDIAGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, fia, NqTAG_END);
    NqOBJ *fg = (NqOBJ *)NqObjectCreate(NqCLID_FLUIDGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(fstrip && fg);
    NqSendMsg(fg, NqWGM_MAPCHANGES, NqWGA_MapToObj, fstrip, NqWGA_MapToMethod, nqw(NqFLUIDTGM_SETFLUID), NqTAG_END);
    struct {
        NqINT event;
        bool arrives;
    } events[] = {{0, false}, {NqOGM_GADGETDOWN, true}, {NqOGM_GADGETUP, true}};
    for (const auto &e : events) {
        SCOPED_TRACE(e.event);
        NqVECTOR none = {0, 0, 0};
        NqSetAttrs(fia, NqFLUIDIAA_Friction, &none, NqTAG_END);
        NqVECTGVAL v = {{0.5, 0.25, 0}, 0, {0, 0, 0}};
        NqSendMsgA3(fg, NqFLUIDGM_FLUIDFRICT, nqw(e.event), NULL, &v);
        const NqVECTOR got = get_vec(fia, NqFLUIDIAA_Friction);
        EXPECT_DOUBLE_EQ(got.r, e.arrives ? 0.5 : 0.0);
    }
    // The fluid strip follows the objects' fluid attributes, not the selection.
    EXPECT_TRUE(NqSendMsgA3(fstrip, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqPRIMA_Density)));
    EXPECT_FALSE(NqSendMsgA3(fstrip, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqOLAYM_SELECTOBJ)));
    NqObjectDelete(fg);
    NqObjectDelete(fstrip);

    // The collision strip also follows the selection and the objects' collision attributes.
    NqOBJ *cia = interactor(families()[0]);
    NqOBJ *cstrip =
        (NqOBJ *)NqObjectCreate(NqCLID_COLLIDEIAGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, cia, NqTAG_END);
    ASSERT_NE(cstrip, nullptr);
    for (NqINT tag : {(NqINT)NqOLAYM_SELECTOBJ, (NqINT)NqPRIMA_Inertia, (NqINT)NqCOLLIDEIAA_RigidityConflict})
        EXPECT_TRUE(NqSendMsgA3(cstrip, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(tag))) << tag;
    NqObjectDelete(cstrip);
    NqObjectDelete(win);
}

// The four tools: a 32 pixel wide icon, and a release starts the family's interactor on the layer.
TEST_F(SimTool, ToolsStartTheirInteractors)
{
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(400), NqWGA_Height, nqw(100), NqTAG_END);
    const NqCLID tools[] = {NqCLID_COLLIDETOOL, NqCLID_GRAVITYTOOL, NqCLID_MAGNETISMTOOL, NqCLID_FLUIDTOOL};
    for (size_t i = 0; i < 4; i++) {
        const Fam &f = families()[i];
        SCOPED_TRACE(f.name);
        NqOBJ *t = (NqOBJ *)NqObjectCreate(tools[i], NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
        ASSERT_NE(t, nullptr);
        NqOBJ *icon = nullptr;
        NqGetAttrs(t, NqRA_Icon, &icon, NqTAG_END);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(get_int(icon, NqICONA_Width), 32);
        NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, f.ia_id));
        NqObjectDelete(t);
    }
    NqObjectDelete(win);
}

class SimToolNoBars : public SimTool {
  protected:
    void SetUp() override
    {
        gui = false;
        SimTool::SetUp();
    }
};

// A host with layers but without tool bar and control bar gets the interactors (and their
// extension methods) only.
TEST_F(SimToolNoBars, LoadsWithoutTheBars)
{
    ASSERT_EQ(NqClassFind(NqCLID_CONTROLBAR), nullptr);
    ASSERT_EQ(NqClassFind(NqCLID_TOOLBAR), nullptr);
    for (const Fam &f : families()) {
        EXPECT_NE(NqClassFind(f.ia_id), nullptr) << f.name;
        EXPECT_EQ(NqClassFind(f.iagadget_id), nullptr) << f.name;
        EXPECT_EQ(NqClassFind(f.gadget_id), nullptr) << f.name;
    }
    EXPECT_EQ(NqClassFind(NqCLID_COLLIDETOOL), nullptr);
    NqOBJ *a = selected_cube();
    NqFLOAT mass = 2.0;
    ASSERT_TRUE(
        NqSendEMsg(prims, (char *)"NqGravitySet", NqGRAVITYIAA_Mode, nqw(3), NqGRAVITYIAA_Mass, &mass, NqTAG_END));
    EXPECT_EQ(get_int(a, NqPRIMA_Gravity), 3);
}

TEST_F(SimTool, EntryRegistersTheFamiliesInAFullHost)
{
    const NqCLID tools[] = {NqCLID_COLLIDETOOL, NqCLID_GRAVITYTOOL, NqCLID_MAGNETISMTOOL, NqCLID_FLUIDTOOL};
    for (NqCLID t : tools) EXPECT_NE(NqClassFind(t), nullptr) << t;
    for (const Fam &f : families()) {
        EXPECT_NE(NqClassFind(f.ia_id), nullptr) << f.name;
        EXPECT_NE(NqClassFind(f.iagadget_id), nullptr) << f.name;
        EXPECT_NE(NqClassFind(f.gadget_id), nullptr) << f.name;
    }
    EXPECT_NE(NqClassFind(NqCLID_SIMMODEGADGET), nullptr);
}

} // namespace
