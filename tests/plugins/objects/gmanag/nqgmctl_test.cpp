// The control-bar gadgets of the packer and snapping interactors, shown by the host's control
// bar while the interactor runs: an edit is recorded as a SET on "NqCurrentInteractor" and
// reaches the interactor, whose change notice refreshes the widgets; the snap axis is greyed
// while the rotation is none; a press records nothing.
#include "support/gmanag_ia_fixture.h"

#include "nqgad/nqvalgad.h"
#include "oops/nqhold.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqgmctl.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/gmanag/nqiasnap.h"

namespace gmctl_test {

class GmCtlTest : public gmia::IaGmTest {
  protected:
    NqOBJ *win = nullptr, *bar = nullptr;
    void SetUp() override
    {
        IaGmTest::SetUp();
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(800), NqWGA_Height, nqw(60), NqTAG_END);
        bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(win && bar);
    }
    void TearDown() override
    {
        NqIaBarStop(bar);
        NqObjectDelete(bar);
        NqObjectDelete(win);
        IaGmTest::TearDown();
    }
    // The interactor started with its control-bar gadget of class `clid` shown.
    NqOBJ *start(NqCLID ia_clid, NqCLID gadget_clid, NqOBJ **ia)
    {
        *ia = NqIaDriverStart(driver, ia_clid, 1);
        if (!*ia || NqIaBarStart(bar, *ia, current, prims, NULL) < 1) return nullptr;
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            if (((NqOBJECT *)NqIaBarGadget(bar, i))->clid == gadget_clid) return NqIaBarGadget(bar, i);
        return nullptr;
    }
    int recorded() const { return NqMacroRecorderCount(NqAppMacros(app)); }
};

TEST_F(GmCtlTest, PackerSettingsAreRecordedOnTheCurrentInteractor)
{
    NqOBJ *ia = nullptr;
    NqOBJ *gad = start(NqCLID_IAGMPACK, NqCLID_ICGMPACKERGADGET, &ia);
    ASSERT_NE(gad, nullptr);
    NqSetAttrs(ia, NqIAGMPACKA_Orientation, NqIntToWord(NqIAPO_NORMAL), NqTAG_END);
    const struct {
        int method;
        NqINT attribute, value;
    } cases[] = {{NqICGMPACKGADM_SETORIENTATION, NqIAGMPACKA_Orientation, NqIAPO_AUTODETECT},
                 {NqICGMPACKGADM_SETANCHOR, NqIAGMPACKA_Anchor, 9},
                 {NqICGMPACKGADM_SETFILLY, NqIAGMPACKA_FillY, 1}};
    for (const auto &c : cases) {
        const int before = recorded();
        NqSendMsgA3(gad, c.method, NqIntToWord(NqOGM_GADGETDOWN), NULL, NqIntToWord(c.value));
        EXPECT_EQ(recorded(), before) << "a press records nothing";
        NqSendMsgA3(gad, c.method, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(c.value));
        ASSERT_EQ(recorded(), before + 1);
        const NqMACRORECORD *r = NqMacroRecorderAt(NqAppMacros(app), before);
        EXPECT_EQ(r->method, NqMCM_EXECSNDMSG);
        EXPECT_STREQ((const char *)NqTagVal(r->tags, NqMCT_ObjName, NULL), "NqCurrentInteractor");
        EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecTag, NULL)), c.attribute);
        EXPECT_EQ(get_int(ia, c.attribute), c.value);
    }
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqIAGMPACKA_Orientation)));
}

TEST_F(GmCtlTest, SnapSettingsRefreshFromTheInteractor)
{
    NqOBJ *ia = nullptr;
    NqOBJ *gad = start(NqCLID_IASNAP, NqCLID_IASNAPGADGET, &ia);
    ASSERT_NE(gad, nullptr);
    NqSendMsgA3(gad, NqIASNAPGM_PrimarySnapDir, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(NqSNAPDIR_Y));
    EXPECT_EQ(get_int(ia, NqIASNAPA_PrimarySnapDir), NqSNAPDIR_Y);
    NqFLOATGVAL range = {25, 0};
    NqSendMsgA3(gad, NqIASNAPGM_SnapRange, NqIntToWord(NqOGM_GADGETUP), NULL, &range);
    NqFLOAT now = 0;
    NqGetAttrs(ia, NqIASNAPA_SnapRange, &now, NqTAG_END);
    EXPECT_EQ(now, 25.0);
    NqSendMsgA3(gad, NqIASNAPGM_Sampling, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(40));
    EXPECT_EQ(get_int(ia, NqIASNAPA_Sampling), 10) << "the interactor keeps its bounds";
    // the interactor's notices come back as refreshes
    NqSetAttrs(ia, NqIASNAPA_RotateType, NqIntToWord(NqSNAPROT_NONE), NqTAG_END);
    settle();
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NULL);
    // the widgets in table order: CSys, Dir1, Dir2, Dir3, Rotate, Axis, Fit, Range, Samples
    NqOBJ *manager = nullptr;
    NqGetAttrs(gad, NqIAGADA_Gmanager, &manager, NqTAG_END);
    ASSERT_NE(manager, nullptr);
    NqINT level = 0;
    NqOBJ *axis = nullptr, *dir1 = nullptr, *samples = nullptr;
    // the widgets as the gadget's record keeps them (window, model, layer, the held interactor,
    // the widgets in table order)
    NqCLASS *cl = NqClassFind(NqCLID_IASNAPGADGET);
    struct Data {
        NqOBJ *window, *model, *prims;
        NqKEPTHOLD interactor;
        NqOBJ *widgets[9];
    } *d = (Data *)NqCL_IADDR(cl, gad);
    dir1 = d->widgets[1];
    axis = d->widgets[5];
    samples = d->widgets[8];
    EXPECT_EQ(get_int(dir1, NqMXGA_Active), NqSNAPDIR_Y);
    EXPECT_EQ(get_int(axis, NqGA_Disabled), 1);
    NqGetAttrs(samples, NqGSLA_Level, &level, NqTAG_END);
    EXPECT_EQ(level, 10);
    NqSetAttrs(ia, NqIASNAPA_RotateType, NqIntToWord(NqSNAPROT_HEADONLY), NqTAG_END);
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(NqIASNAPA_RotateType));
    EXPECT_EQ(get_int(axis, NqGA_Disabled), 0);
}

// A bar turned vertical re-anchors the widgets in place (south to aligned); the same
// orientation again changes nothing.
TEST_F(GmCtlTest, ABarTurnedVerticalReanchorsTheWidgets)
{
    NqOBJ *ia = nullptr;
    NqOBJ *gad = start(NqCLID_IAGMPACK, NqCLID_ICGMPACKERGADGET, &ia);
    ASSERT_NE(gad, nullptr);
    NqOBJ *manager = nullptr;
    NqGetAttrs(gad, NqIAGADA_Gmanager, &manager, NqTAG_END);
    ASSERT_NE(manager, nullptr);
    NqOBJ *first = (NqOBJ *)NqSendMsgA3(manager, NqPAM_GETFIRSTSLAVE, NULL, NULL, NULL);
    ASSERT_NE(first, nullptr);
    auto anchor = [&] {
        NqINT a = -1;
        NqSendMsg(manager, NqGMM_GETINSERTPARAMS, NqGMA_Slave, first, NqPA_Anchor, &a, NqTAG_END);
        return a;
    };
    EXPECT_EQ(anchor(), NqPAAF_S);
    NqSetAttrs(gad, NqWGA_Orientation, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(anchor(), NqPAAF_ALIGN);
    EXPECT_EQ((NqOBJ *)NqSendMsgA3(manager, NqPAM_GETFIRSTSLAVE, NULL, NULL, NULL), first) << "not made again";
    NqSetAttrs(gad, NqWGA_Orientation, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(anchor(), NqPAAF_S);
}

} // namespace gmctl_test
