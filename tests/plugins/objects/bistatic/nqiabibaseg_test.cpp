// The site interactor gadget: its altitude field shows the running site interactor's altitude
// and gives it a value only at its release or when it loses focus, as one recorded NqRM_SET on
// "NqCurrentInteractor"; the field stands in the control gadget's packer, re-anchored with the
// orientation.
#include <dlfcn.h>

#include <string>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "plugins/objects/bistatic/nqiabibaseg.h"
#include "selgad/s3cgad.h"
#include "bistatic_fixture.h"

namespace {

// A site interactor stand-in: the n-point interactor keeping its altitude (set and read alone).
constexpr NqCLID SITE_IA = 3998;

// Handles a set or get whose tag list holds the altitude and nothing else; any other message, or a
// list with a second tag, goes on to the superclass. Messages to the class itself arrive with obj
// equal to cl and must pass on too, as a class has no altitude of its own.
void *site_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const NqTAG *t = (const NqTAG *)p3;
    // The order of the tests matters: t[1] is read once t[0] is known to be the altitude tag, so a
    // list that is just NqTAG_END is not read past its end.
    if ((NqOBJ *)cl != obj && (method == NqRM_SET || method == NqRM_GET) && t && t[0].ident == NqIABIBASEA_Altitude &&
        t[1].ident == NqTAG_END) {
        // The address of this class's own block inside the object, which SetUp sizes as one
        // NqFLOAT; storing more here needs a larger size at NqClassCreate.
        NqFLOAT *altitude = (NqFLOAT *)NqCL_IADDR(cl, obj);
        // The tag's value is a pointer both ways: a set reads the float through it, a get writes
        // through it. Callers pass the address of an NqFLOAT, not the number.
        if (method == NqRM_SET)
            *altitude = *(const NqFLOAT *)t->value;
        else
            *(NqFLOAT *)t->value = *altitude;
        return NqIntToWord(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class SiteIaGadget : public BistaticTest {
  protected:
    // Both start null because a failed assertion in SetUp still leads to TearDown, which tests
    // them before deleting.
    NqOBJ *window = nullptr, *ia = nullptr;

    void SetUp() override
    {
        BistaticTest::SetUp();
        // RTLD_NOLOAD returns a handle only if the plugin is already in the process, so the base
        // SetUp must come first. It also ensures that the function found belongs to the loaded
        // plugin and not to a fresh copy.
        void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqbistatic" NqPLUGIN_SUFFIX).c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        int (*registration)(NqAPP *) = (int (*)(NqAPP *))dlsym(lib, "NqRegisterIaBibaseGadgetClass");
        dlclose(lib); // the loader's handle keeps it open
        ASSERT_NE(registration, nullptr);
        ASSERT_EQ(registration(app), 1);
        ASSERT_EQ(registration(app), 1) << "a second registration finds the class";
        ASSERT_TRUE(NqClassCreate(NqCLID_IANP, SITE_IA, site_ia_dispatch, (NqINT)sizeof(NqFLOAT), NqRCA_Name,
                                  "testsiteia", NqTAG_END));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ia = (NqOBJ *)NqObjectCreate(SITE_IA, NqTAG_END);
        ASSERT_TRUE(window && ia);
        const NqFLOAT altitude = 12.5;
        NqSetAttrs(ia, NqIABIBASEA_Altitude, &altitude, NqTAG_END);
    }
    void TearDown() override
    {
        if (ia) NqObjectDelete(ia);
        if (window) NqObjectDelete(window);
        BistaticTest::TearDown();
    }
    // Builds the gadget under the shared window. A null interactor is allowed and gives a gadget
    // with nothing to act on. The caller deletes the result.
    NqOBJ *gadget(NqOBJ *interactor, NqINT orientation = 1)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_IABIBASEGADGET, NqWGA_Parent, window, NqWGA_Orientation, nqw(orientation),
                                       NqIAGADA_Interactor, interactor, NqIAGADA_Prims, prims, NqTAG_END);
    }
    // The instance block is looked up by the site gadget's class, which also works for an object
    // of a subclass. The pointer leads into the gadget and is dead once the gadget is deleted;
    // widgets[0] is the altitude field.
    static s3cgad::ControlData *data(NqOBJ *g)
    {
        return (s3cgad::ControlData *)NqCL_IADDR(NqClassFind(NqCLID_IABIBASEGADGET), g);
    }
    // The -1 remains if the field does not answer the tag, so a missing answer fails against the
    // values expected here.
    static NqFLOAT shown(NqOBJ *field)
    {
        NqFLOAT f = -1;
        NqGetAttrs(field, NqFLGA_Float, &f, NqTAG_END);
        return f;
    }
    NqFLOAT altitude() const { return get_float(ia, NqIABIBASEA_Altitude); }
    // The recorded actions' (object name, method, tag) and the value of the first parameter.
    struct Recorded {
        std::string name;
        NqINT method = 0, tag = 0, type = -1;
        NqFLOAT value = 0;
    };
    // Unpacks the tag list of the i-th record into a plain struct. A null record skips the loop
    // and yields the defaults, among them type -1. The parameter is read as a pointer to NqFLOAT,
    // so this suits actions with a float value.
    Recorded recorded(int i) const
    {
        Recorded out;
        const NqMACRORECORD *r = NqMacroRecorderAt(macros(), i);
        for (int t = 0; r && t < r->tagcount; t++) {
            const NqTAG &tag = r->tags[t];
            if (tag.ident == NqMCT_ObjName) out.name = (const char *)tag.value;
            if (tag.ident == NqMCT_ExecMth) out.method = (NqINT)NqWordToInt(tag.value);
            if (tag.ident == NqMCT_ExecTag) out.tag = (NqINT)NqWordToInt(tag.value);
            if (tag.ident == NqMCT_ExecType) out.type = (NqINT)NqWordToInt(tag.value);
            if (tag.ident == NqMCT_ExecParam) out.value = *(const NqFLOAT *)tag.value;
        }
        return out;
    }
    // One tag list carries both the question and the answer: the slave names the widget, and the
    // packer writes its anchor through the pointer. -1 means that no anchor was written.
    static NqINT anchor(NqOBJ *packer, NqOBJ *slave)
    {
        NqINT a = -1;
        NqSendMsg(packer, NqGMM_GETINSERTPARAMS, NqGMA_Slave, slave, NqPA_Anchor, &a, NqTAG_END);
        return a;
    }
};

TEST_F(SiteIaGadget, TheFieldShowsTheInteractorsAltitudeWithItsOwnUnit)
{
    NqOBJ *g = gadget(ia);
    ASSERT_NE(g, nullptr);
    NqOBJ *field = data(g)->widgets[0];
    ASSERT_NE(field, nullptr);
    const char *text = nullptr;
    NqINT unit = -1, fixed = -1;
    NqGetAttrs(field, NqGA_Text, &text, NqFLGA_UnitType, &unit, NqFLGA_UseFixedUnit, &fixed, NqTAG_END);
    EXPECT_STREQ(text, "ALtitude");
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(fixed, 1);
    // The tag asked about travels in the last argument. Both the altitude's own tag and 0 must be
    // accepted, and the two refreshes below use one of each.
    EXPECT_EQ(NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqIABIBASEA_Altitude)), nqw(1));
    EXPECT_EQ(NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(0)), nqw(1));
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
    EXPECT_EQ(shown(field), 12.5);
    const NqFLOAT now = -3.25;
    NqSetAttrs(ia, NqIABIBASEA_Altitude, &now, NqTAG_END);
    // The field still has 12.5 from the first refresh, so seeing -3.25 proves that this one read
    // the interactor again.
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(NqIABIBASEA_Altitude));
    EXPECT_EQ(shown(field), -3.25);
    NqObjectDelete(g);
}

TEST_F(SiteIaGadget, AnAltitudeIsRecordedOnlyAtReleaseOrLeave)
{
    NqOBJ *g = gadget(ia);
    ASSERT_NE(g, nullptr);
    NqOBJ *field = data(g)->widgets[0];
    ASSERT_NE(field, nullptr);
    // Brings the field to the interactor's 12.5 before the log is cleared, so what is counted
    // below comes from the user's actions alone.
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
    NqMacroRecorderClear(macros());
    NqHostGadPress(field);
    NqHostGadDragFloat(field, 40.0, FALSE);
    // An update message straight to the field, on top of the drag, must not pass the unfinished 40
    // on either.
    NqSendMsgA3(field, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(NqMacroRecorderCount(macros()), 0) << "a press or a drag records nothing";
    EXPECT_EQ(altitude(), 12.5);
    NqHostGadRelease(field);
    ASSERT_EQ(NqMacroRecorderCount(macros()), 1);
    const Recorded r = recorded(0);
    EXPECT_EQ(r.name, "NqCurrentInteractor");
    EXPECT_EQ(r.method, NqRM_SET);
    EXPECT_EQ(r.tag, NqIABIBASEA_Altitude);
    EXPECT_EQ(r.type, NqMCTP_FLOAT);
    EXPECT_EQ(r.value, 40.0);
    // The action is carried out as well as recorded: the interactor has moved from 12.5 to 40.
    EXPECT_EQ(altitude(), 40.0);
    // A press and a release that change nothing record nothing; a typed value left records it.
    NqHostGadPress(field);
    NqHostGadRelease(field);
    EXPECT_EQ(NqMacroRecorderCount(macros()), 1);
    ASSERT_TRUE(NqHostGadType(field, "-7.5"));
    // No release follows the typing, so the second record can come only from the loss of focus.
    NqHostGadLeave(field);
    ASSERT_EQ(NqMacroRecorderCount(macros()), 2);
    EXPECT_EQ(altitude(), -7.5);
    NqObjectDelete(g);
}

TEST_F(SiteIaGadget, WithoutAnInteractorTheFieldSetsNothing)
{
    NqOBJ *g = gadget(nullptr);
    ASSERT_NE(g, nullptr);
    NqOBJ *field = data(g)->widgets[0];
    ASSERT_NE(field, nullptr);
    NqMacroRecorderClear(macros());
    // A typed 5 gives the release a changed value to pass on; without it, an empty log would prove
    // nothing.
    ASSERT_TRUE(NqHostGadType(field, "5"));
    NqHostGadRelease(field);
    EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
    // Sent directly, the altitude message still answers 1 as handled, though there is no
    // interactor to set.
    EXPECT_EQ(NqSendMsgA3(g, NqIABIBASEGM_ALTITUDE, nqw(NqOGM_GADGETUP), NULL, NULL), nqw(1));
    // An interactor deleted while its gadget lives is forgotten.
    NqOBJ *gone = (NqOBJ *)NqObjectCreate(SITE_IA, NqTAG_END);
    NqOBJ *h = gadget(gone);
    ASSERT_NE(h, nullptr);
    // The interactor goes first while the gadget lives on. The release below would reach freed
    // memory if the gadget still held the old pointer.
    NqObjectDelete(gone);
    NqOBJ *other = data(h)->widgets[0];
    ASSERT_TRUE(NqHostGadType(other, "6"));
    NqHostGadRelease(other);
    EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
    NqObjectDelete(h);
    NqObjectDelete(g);
}

TEST_F(SiteIaGadget, TheFieldIsAnchoredByTheOrientation)
{
    struct Case {
        NqINT created, changed;
        NqINT anchor_created, anchor_changed;
    };
    // Orientation 1 anchors the field with NqPAAF_S and 0 with NqPAAF_ALIGN. The first row goes
    // from 1 to 0, the second from 0 to 1, so both the creation and the later change are checked
    // for each value.
    const Case cases[] = {{1, 0, NqPAAF_S, NqPAAF_ALIGN}, {0, 1, NqPAAF_ALIGN, NqPAAF_S}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.created);
        NqOBJ *g = gadget(ia, c.created);
        ASSERT_NE(g, nullptr);
        s3cgad::ControlData *d = data(g);
        ASSERT_TRUE(d->packer && d->widgets[0]);
        EXPECT_EQ(anchor(d->packer, d->widgets[0]), c.anchor_created);
        // The packer and field are read through the same d before and after, so the change has to
        // re-anchor the existing field in place.
        NqSetAttrs(g, NqWGA_Orientation, nqw(c.changed), NqTAG_END);
        EXPECT_EQ(anchor(d->packer, d->widgets[0]), c.anchor_changed);
        NqObjectDelete(g);
    }
}

} // namespace
