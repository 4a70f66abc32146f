// The tube and lathe gadgets in the host's status and control bars while their interactors run:
// enabled states by point count, typed input taking the focus once, mode choices, the radius
// field's drags recorded as absolute radii, and the lathe fields' events.
#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiagad.h"
#include "plugins/tools/analytictools/i3ialathe.h"
#include "plugins/tools/analytictools/i3iatube.h"
#include "plugins/tools/analytictools/n3ialathe.h"
#include "plugins/tools/analytictools/n3iatube.h"
#include "plugins/tools/analytictools/nqiatube.h"
#include "../ctool_checks.h"

namespace {

class BarsTest : public ctooltest::CToolTest {
  protected:
    NqOBJ *ia = nullptr, *statusbar = nullptr, *controlbar = nullptr;
    const char *plugin() const override { return "nqanalytictools"; }
    NqCLID group() const override { return 1832; }

    void start(NqCLID clid, NqOBJ *converter = NULL)
    {
        ia = NqIaDriverStart(driver, clid, 1);
        ASSERT_NE(ia, nullptr);
        statusbar = (NqOBJ *)NqObjectCreate(NqCLID_STATUSBAR, NqWGA_Parent, win, NqTAG_END);
        controlbar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(statusbar && controlbar);
        ASSERT_EQ(NqIaBarStart(statusbar, ia, current, prims, converter), 1);
        ASSERT_EQ(NqIaBarStart(controlbar, ia, current, prims, converter), 1);
    }
    void TearDown() override
    {
        if (statusbar) NqObjectDelete(statusbar);
        if (controlbar) NqObjectDelete(controlbar);
        CToolTest::TearDown();
    }

    template <typename Record>
    Record *record_of(NqOBJ *bar)
    {
        NqOBJ *g = NqIaBarGadget(bar, 0);
        return g ? (Record *)NqCL_IADDR(NqClassFind(NqCL_ID(g)), g) : nullptr;
    }

    void click(double x) { NqIaDriverClick(driver, (int)(320 + 64 * x), 240); }
    void announce(NqINT tag) { NqSendMsg(ia, NqMM_CHANGED, tag, NqIntToWord(0), NqTAG_END); }

    // The values the recorder set on "NqCurrentInteractor" for `tag`, in order.
    std::vector<NqINT> recorded_ints(NqINT tag) const
    {
        std::vector<NqINT> out;
        for (const ctooltest::Event &e : ctooltest::events(macros()))
            for (const ctooltest::Pair &p : e.pairs)
                if (e.objname == "NqCurrentInteractor" && p.tag == tag) out.push_back(p.value);
        return out;
    }
    int recorded_count(NqINT tag) const { return (int)recorded_ints(tag).size(); }

    NqFLOAT ia_float(NqINT tag) const
    {
        NqFLOAT v = -1;
        NqGetAttrs(ia, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT shown(NqOBJ *field)
    {
        NqFLOAT v = -1;
        NqGetAttrs(field, NqFLGA_Float, &v, NqTAG_END);
        return v;
    }
};

// The angle field is enabled from three points on (and the interactor then lets it take typed
// input); typed input moves the focus into it once; a typed angle is recorded and ends the
// input; while the field is active a changed angle does not overwrite it.
TEST_F(BarsTest, TheTubeAngleFieldFollowsThePointsAndTheTyping)
{
    start(NqCLID_IATUBE);
    NqNUMIATUBEGADDATA *num = record_of<NqNUMIATUBEGADDATA>(statusbar);
    ASSERT_TRUE(num && num->angle);
    for (int points = 0; points <= 3; points++) {
        if (points) click(points);
        EXPECT_EQ(get_int(num->angle, NqGA_Disabled), points < 3 ? 1 : 0) << points;
        EXPECT_EQ(get_int(ia, NqIAA_UserInputHandled), points < 3 ? 0 : 1) << points;
    }
    NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
    announce(NqIAA_UserInput);
    EXPECT_EQ(num->focus_set, 1);
    announce(NqIAA_UserInput);
    EXPECT_EQ(num->focus_set, 1);

    NqMacroRecorderClear(macros());
    ASSERT_TRUE(NqHostGadType(num->angle, "0.5"));
    NqHostGadRelease(num->angle);
    EXPECT_EQ(recorded_count(NqIATUBEA_Angle), 1);
    EXPECT_NEAR(ia_float(NqIATUBEA_Angle), shown(num->angle), 1e-9);
    EXPECT_NE(shown(num->angle), 0);
    EXPECT_EQ(get_int(ia, NqIAA_UserInput), 0);
    EXPECT_EQ(num->focus_set, 0);

    NqSendMsgA3(NqIaBarGadget(statusbar, 0), NqNUMIATUBEGADM_ANGLE, NqIntToWord(NqOGM_ACTIVE), NULL, NULL);
    const NqFLOAT typed = shown(num->angle);
    NqFLOAT elsewhere = typed + 1;
    NqSetAttrs(ia, NqIATUBEA_Angle, &elsewhere, NqTAG_END);
    EXPECT_EQ(shown(num->angle), typed);
    NqSendMsgA3(NqIaBarGadget(statusbar, 0), NqNUMIATUBEGADM_ANGLE, NqIntToWord(NqOGM_INACTIVE), NULL, NULL);
    announce(NqIATUBEA_Angle);
    EXPECT_EQ(shown(num->angle), elsewhere);
}

// A choice entry records mode 1 for entry 1 and mode 0 for every other, and the interactor
// takes it.
TEST_F(BarsTest, TheModeChoiceRecordsSharpOrRounded)
{
    start(NqCLID_IATUBE);
    NqIATUBEGADDATA *ctl = record_of<NqIATUBEGADDATA>(controlbar);
    ASSERT_TRUE(ctl && ctl->type);
    const struct {
        NqINT entry, mode;
    } cases[] = {{1, 1}, {0, 0}, {1, 1}, {2, 0}, {1, 1}, {-1, 0}};
    for (const auto &c : cases) {
        NqMacroRecorderClear(macros());
        NqSendMsgA3(NqIaBarGadget(controlbar, 0), NqIATUBEGM_SETTYPE, NqIntToWord(NqOGM_GADGETUP), NULL,
                    NqIntToWord(c.entry));
        EXPECT_EQ(recorded_ints(NqIATUBEA_Mode), std::vector<NqINT>{c.mode}) << c.entry;
        EXPECT_EQ(get_int(ia, NqIATUBEA_Mode), c.mode);
        EXPECT_EQ(get_int(ctl->type, NqMXGA_Active), c.mode); // refreshed from the interactor
    }
}

// The radius field: a press and a release change nothing and record nothing; each relative
// step of a drag moves from the interactor's radius (the recorder carries the value alone); a
// bar closed mid-drag leaves no undo step open; a radius changed elsewhere shows in the field.
TEST_F(BarsTest, TheRadiusFieldRecordsAbsoluteRadii)
{
    start(NqCLID_IATUBE);
    NqIATUBEGADDATA *ctl = record_of<NqIATUBEGADDATA>(controlbar);
    ASSERT_TRUE(ctl && ctl->gad_radius);
    NqMacroRecorderClear(macros());
    NqHostGadPress(ctl->gad_radius);
    EXPECT_EQ(recorded_count(NqIATUBEA_Radius), 0);
    NqHostGadDragFloat(ctl->gad_radius, 0.25, TRUE);
    EXPECT_NEAR(ia_float(NqIATUBEA_Radius), 0.26, 1e-12);
    NqHostGadDragFloat(ctl->gad_radius, 0.25, TRUE);
    EXPECT_NEAR(ia_float(NqIATUBEA_Radius), 0.51, 1e-12);
    NqHostGadRelease(ctl->gad_radius);
    EXPECT_EQ(recorded_count(NqIATUBEA_Radius), 2);
    EXPECT_NEAR(shown(ctl->gad_radius), 0.51, 1e-12);

    NqFLOAT elsewhere = 0.7;
    NqSetAttrs(ia, NqIATUBEA_Radius, &elsewhere, NqTAG_END);
    EXPECT_NEAR(shown(ctl->gad_radius), 0.7, 1e-12);

    NqHostGadPress(ctl->gad_radius);
    NqHostGadDragFloat(ctl->gad_radius, 0.1, TRUE);
    NqIaBarStop(controlbar);
    EXPECT_EQ(get_int(prims, NqOLAYA_UndoDepth), 0);
    EXPECT_NEAR(ia_float(NqIATUBEA_Radius), 0.8, 1e-12);
}

// The lathe fields: disabled by point count (all with one point, the angle still with two),
// and what each event of each field sends the interactor.
TEST_F(BarsTest, TheLatheFieldsFollowTheirEventTable)
{
    start(NqCLID_IALATHE);
    NqNUMIALATHEGADDATA *num = record_of<NqNUMIALATHEGADDATA>(statusbar);
    ASSERT_TRUE(num && num->angle && num->d && num->radius);
    for (int points = 1; points <= 3; points++) {
        click(points);
        EXPECT_EQ(get_int(num->angle, NqGA_Disabled), points < 3 ? 1 : 0) << points;
        EXPECT_EQ(get_int(num->d, NqGA_Disabled), points < 2 ? 1 : 0) << points;
        EXPECT_EQ(get_int(num->radius, NqGA_Disabled), points < 2 ? 1 : 0) << points;
    }
    NqOBJ *gadget = NqIaBarGadget(statusbar, 0);
    const struct Case {
        int method, event;
        NqINT mode;
        NqINT recorded; // the attribute recorded, 0: none
        int calls[3];   // ENTERBYRADIUS, MOVEBYD, MOVEBYANGLE sent
        NqINT userinput;
    } cases[] = {
        {NqNUMIALATHEGADM_ANGLE, NqOGM_GADGETUP, NqIALATHEMODE_C0, NqIALATHEA_Angle, {0, 0, 1}, 0},
        {NqNUMIALATHEGADM_ANGLE, NqOGM_GADGETUP, NqIALATHEMODE_C1, NqIALATHEA_Angle, {0, 0, 0}, 0},
        {NqNUMIALATHEGADM_D, NqOGM_GADGETUP, NqIALATHEMODE_C0, NqIALATHEA_D, {0, 1, 0}, 0},
        {NqNUMIALATHEGADM_R, NqOGM_GADGETUP, NqIALATHEMODE_C0, NqIALATHEA_Radius, {1, 0, 0}, 0},
        {NqNUMIALATHEGADM_D, NqOGM_INACTIVE, NqIALATHEMODE_C0, 0, {0, 1, 0}, 0},
        {NqNUMIALATHEGADM_R, NqOGM_INACTIVE, NqIALATHEMODE_C0, 0, {0, 0, 0}, 0},
        {NqNUMIALATHEGADM_ANGLE, NqOGM_ACTIVE, NqIALATHEMODE_C0, 0, {0, 0, 0}, 1},
        {NqNUMIALATHEGADM_R, NqOGM_GADGETDOWN, NqIALATHEMODE_C0, 0, {0, 0, 0}, 1},
    };
    const int methods[3] = {NqIALATHEM_ENTERBYRADIUS, NqIALATHEM_MOVEBYD, NqIALATHEM_MOVEBYANGLE};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " event " << c.event << " mode " << c.mode);
        NqSetAttrs(ia, NqIALATHEA_Mode, NqIntToWord(c.mode), NqIAA_UserInput, NqIntToWord(1 - c.userinput), NqTAG_END);
        int before[3];
        for (int m = 0; m < 3; m++) before[m] = NqIaLatheCalls(ia, methods[m]);
        NqMacroRecorderClear(macros());
        NqFLOATGVAL value = {0.375, FALSE};
        NqSendMsgA3(gadget, c.method, NqIntToWord(c.event), NULL, &value);
        for (NqINT tag : {NqIALATHEA_Angle, NqIALATHEA_D, NqIALATHEA_Radius})
            EXPECT_EQ(recorded_count(tag), tag == c.recorded ? 1 : 0) << tag;
        if (c.recorded) {
            EXPECT_NEAR(ia_float(c.recorded), 0.375, 1e-12);
        }
        for (int m = 0; m < 3; m++) EXPECT_EQ(NqIaLatheCalls(ia, methods[m]) - before[m], c.calls[m]) << m;
        EXPECT_EQ(get_int(ia, NqIAA_UserInput), c.userinput);
    }
}

// The lathe choice records mode C1 for entry 1 and C0 for every other.
TEST_F(BarsTest, TheLatheChoiceRecordsTheContinuity)
{
    start(NqCLID_IALATHE);
    NqOBJ *gadget = NqIaBarGadget(controlbar, 0);
    ASSERT_NE(gadget, nullptr);
    for (NqINT entry : {1, 0, 1, 3}) {
        NqMacroRecorderClear(macros());
        NqSendMsgA3(gadget, NqIALATHEGADM_SETTYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(entry));
        EXPECT_EQ(recorded_ints(NqIALATHEA_Mode), std::vector<NqINT>{entry == 1 ? 1 : 0}) << entry;
    }
}

// A copy of a strip shows none of its fields: deleting the copy leaves the original's number
// fields with the bar's unit converter.
TEST_F(BarsTest, ACopyOfAStripLeavesTheOriginalsFieldsTheirConverter)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    start(NqCLID_IATUBE, converter);
    const struct {
        const char *name;
        NqOBJ *bar;
        NqOBJ *field;
    } cases[] = {{"status bar", statusbar, record_of<NqNUMIATUBEGADDATA>(statusbar)->angle},
                 {"control bar", controlbar, record_of<NqIATUBEGADDATA>(controlbar)->gad_radius}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.field, nullptr);
        NqOBJ *given = nullptr;
        NqGetAttrs(c.field, NqFLGA_UnitConverter, &given, NqTAG_END);
        EXPECT_EQ(given, converter);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(NqIaBarGadget(c.bar, 0), NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqObjectDelete(copy);
        given = nullptr;
        NqGetAttrs(c.field, NqFLGA_UnitConverter, &given, NqTAG_END);
        EXPECT_EQ(given, converter) << "the original's field keeps the converter";
    }
    NqIaBarStop(statusbar);
    NqIaBarStop(controlbar);
    NqObjectDelete(converter);
}

} // namespace
