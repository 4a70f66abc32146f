// The host's creation tools and the interactors they start, the lathe tool and interactor, and
// the object layer's selected-of-kind query and removal of an object a level holds.
#include <math.h>
#include <string.h>

#include <string>

#include "nqia/nqiacreate.h"
#include "nqia/nqintact.h"
#include "nqiatest.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

namespace {

class CreationHostTest : public iatest::IaTest {
  protected:
    void SetUp() override
    {
        IaTest::SetUp();
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        ASSERT_TRUE(NqRegisterRectangleTool2Class(app) && NqRegisterSphereTool2Class(app) &&
                    NqRegisterCircleTool2Class(app) && NqRegisterNurbsToolClass(app) && NqRegisterLatheToolClass(app));
        ASSERT_TRUE(NqRegisterIaRect2Class(app) && NqRegisterIaSphere2Class(app) && NqRegisterIaCircle2Class(app) &&
                    NqRegisterIaNurbsClass(app));
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

// Each creation tool keeps its superclass attribute, names its interactor, starts it with a
// click through the recorder, records that start into a macro without running it and names the
// macro after its button, cut to the buffer's size.
TEST_F(CreationHostTest, TheCreationToolsStartRecordAndName)
{
    const struct {
        NqCLID tool, interactor;
        NqINT super;
    } cases[] = {{561, 1400, 561500}, {562, 1370, 562500}, {563, 1401, 563500}, {190, 120, 190500}};
    const std::string long_text(100, 'x');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        NqOBJ *win = window();
        NqOBJ *t = (NqOBJ *)NqObjectCreate(c.tool, NqWGA_Parent, win, NqTOOLA_Layer, current, c.super, NqIntToWord(1),
                                           NqGA_Text, long_text.c_str(), NqTAG_END);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(get_int(t, c.super), 1);
        EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)c.interactor);
        NqMacroRecorderClear(macros());
        NqHostClickGadget(t, 0);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, c.interactor));
        NqMacroRecorderClear(macros());
        NqSendMsgA3(t, NqTOOLM_RECORDMACROOPTIONS, NULL, NULL, NULL);
        ASSERT_EQ(NqMacroRecorderCount(macros()), 1);
        EXPECT_EQ(NqMacroRecorderAt(macros(), 0)->method, NqMCM_ADDMACEVENT);
        EXPECT_EQ(NqHostLayerInteractor(current), ia); // recorded, not run
        char name[NqTOOL_MACRONAMESIZE];
        NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, name, NULL, NULL);
        EXPECT_EQ(strlen(name), (size_t)NqTOOL_MACRONAMESIZE - 1);
        NqObjectDelete(t);
        NqObjectDelete(win);
    }
}

// The interactors keep the settings of their own number range; the lathe interactor keeps its
// numbers (refusing one that is no number), counts its methods, and its tool starts it.
TEST_F(CreationHostTest, TheInteractorsKeepTheirSettings)
{
    NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_IASPHERE2, 123511, NqIntToWord(4), NqTAG_END);
    ASSERT_NE(sphere, nullptr);
    NqSetAttrs(sphere, 123503, NqIntToWord(1), NqIAA_Identifier, NqIntToWord(1846), NqTAG_END);
    EXPECT_EQ(get_int(sphere, 123511), 4);
    EXPECT_EQ(get_int(sphere, 123503), 1);
    EXPECT_EQ(get_int(sphere, NqIAA_Identifier), 1846);
    EXPECT_EQ(get_int(sphere, 123599), -1); // never given: left as it was
    NqObjectDelete(sphere);

    NqOBJ *win = window();
    NqOBJ *lathe = (NqOBJ *)NqObjectCreate(NqCLID_LATHETOOL, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    ASSERT_NE(lathe, nullptr);
    NqSendMsgA3(lathe, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqHostLayerInteractor(current);
    ASSERT_TRUE(ia && NqObjectIsOfKind(ia, NqCLID_IALATHE));
    NqFLOAT d = 0.5, bad = NAN, got = -1;
    NqSetAttrs(ia, NqIALATHEA_D, &d, NqTAG_END);
    NqSetAttrs(ia, NqIALATHEA_D, &bad, NqTAG_END);
    NqGetAttrs(ia, NqIALATHEA_D, &got, NqTAG_END);
    EXPECT_EQ(got, 0.5);
    NqSendMsgA3(ia, NqIALATHEM_MOVEBYD, NULL, NULL, NULL);
    NqSendMsgA3(ia, NqIALATHEM_MOVEBYD, NULL, NULL, NULL);
    EXPECT_EQ(NqIaLatheCalls(ia, NqIALATHEM_MOVEBYD), 2);
    EXPECT_EQ(NqIaLatheCalls(ia, NqIALATHEM_ENTERBYRADIUS), 0);
    NqObjectDelete(lathe);
    NqObjectDelete(win);
}

// SELECTEDOFKIND answers a selected object of the class (or a subclass); REMOVE takes an
// object out of the level of the layer that holds it.
TEST_F(CreationHostTest, TheObjectLayerFindsAndRemovesHeldObjects)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, inner);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL)), nullptr);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, inner);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL)), inner);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_INTACT)), nullptr);
    NqSendMsgA(inner, NqRM_REF, NULL);
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, inner));
    EXPECT_EQ(get_int(level, NqLEVA_SubCount), 0);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL)), nullptr);
    NqSendMsgA(inner, NqRM_UNREF, NULL);
}

} // namespace
