// The selection tool bars of the physics objects, from the loaded plug-in, shown by the host's
// selection gadget over two selected objects: switches and fields write every selected object,
// push buttons reach the first one through a recorded step, the opening buttons are disabled
// while the first object has nothing to open, and a bar without a primitive layer does nothing.
#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "oops/nqmx.h"
#include "oops/nqplugins.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRreadme.h"
#include "plugins/objects/movira/CHRselbars.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "primgad/s3bar.h"
#include "support/nqtestdirs.h"
#include "support/selgad_fixture.h"

namespace {

// Each test builds a fresh scene with two selected objects of one class, asks the selection gadget
// for the matching bar, drives the bar's widgets as a user would, and then reads the objects, the
// recorder or the list of shown documents. Widgets are reached by row number in the bar's instance
// data. Their enabled state follows the objects only after NqRM_UPDATE, so a test that changes an
// attribute behind the bar sends that message before it looks again.
class MoviraBars : public stest::SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        const std::string file = std::string(nqtest::plugin_dir()) + "/movira" + NqPLUGIN_SUFFIX;
        // A failed assertion here ends SetUp, and the test body is then not run, so the tests can
        // count on the bar classes being registered.
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        // The list of shown documents outlives a single call, so it is emptied on both sides of a
        // test; a count of 1 then means one document opened by that test.
        NqHostShownHtmlClear();
    }
    void TearDown() override
    {
        NqHostShownHtmlClear();
        SelGadTest::TearDown();
    }
    // Two new objects of `clid`, both selected, `first` first.
    std::vector<NqOBJ *> two(NqCLID clid)
    {
        // The earlier scene is replaced, so object and bar pointers from before this call must not
        // be used again. The braced list is evaluated left to right, which makes element 0 the
        // object added first.
        new_scene();
        return {add_prim(clid), add_prim(clid)};
    }
    // The bar of class `bar` the selection gadget shows for the selection.
    NqOBJ *shown(NqCLID bar)
    {
        if (NqSelGadShow(selgad) < 1) return nullptr;
        // The walk ends at the first index for which the gadget returns null, so a bar class that
        // is not shown gives null after all shown bars were looked at.
        for (int i = 0; NqOBJ *b = NqSelGadBar(selgad, i); i++)
            if (NqObjectIsOfKind(b, bar)) {
                // The bar is brought up to date before it is handed out, so a test can read its
                // flags at once.
                NqSendMsgA3(b, NqRM_UPDATE, NULL, NULL, NULL);
                return b;
            }
        return nullptr;
    }
    static NqOBJ *widget(NqOBJ *bar, int row)
    {
        // The offset comes from the object's own class, so this holds only for bars whose class
        // keeps an s3bar::Data as its instance data. The row is not checked against the number of
        // widgets.
        const s3bar::Data *d = (const s3bar::Data *)NqCL_IADDR(((NqOBJECT *)bar)->nqclass, bar);
        return d->widget[row];
    }
    static NqINT flag(NqOBJ *w, NqINT tag)
    {
        // An attribute the widget does not answer leaves -1, which matches neither the 0 nor the 1
        // the tests expect.
        NqINT v = -1;
        NqGetAttrs(w, tag, &v, NqTAG_END);
        return v;
    }
    int recorded() const { return NqMacroRecorderCount(recorder); }
    // The extension method the recorded message `i` runs ("" for none).
    std::string emethod_of(int i) const
    {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        // A missing record is treated as an empty tag list, so an index past the end gives ""
        // rather than a crash.
        for (const NqTAG *t = r ? r->tags : nullptr; t && t->ident != NqTAG_END; t++)
            if (t->ident == NqMCT_ExecEMth) return (const char *)t->value;
        return "";
    }
};

TEST_F(MoviraBars, EachObjectClassShowsItsBar)
{
    const struct {
        NqCLID object, bar;
        const char *name;
    } bars[] = {
        {ChCLID_SYSTEM, ChCLID_SYSTEMSELGAD, "CHRsystemSelgad"},
        {ChCLID_BODY, ChCLID_BODYSELGAD, "CHRbodySelgad"},
        {ChCLID_LINK, ChCLID_LINKSELGAD, "CHRlinkSelgad"},
        {ChCLID_PROBE, ChCLID_MEASURESELGAD, "CHRmeasureSelgad"},
        {ChCLID_CONTROLS, ChCLID_CONTROLSSELGAD, "CHRcontrolsSelgad"},
        {ChCLID_README, ChCLID_README_SELGAD, "CHRreadmeSelgad"},
        {ChCLID_PLACER, ChCLID_PLACERSELGAD, "CHRplacerSelgad"},
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(b.name);
        two(b.object);
        NqOBJ *bar = shown(b.bar);
        // A bar that is not shown ends the whole test, leaving the remaining classes of the table
        // unchecked; the trace names the class it stopped at.
        ASSERT_NE(bar, nullptr);
        const char *name = nullptr;
        NqGetClassAttrs(b.bar, NqRCA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, b.name);
    }
}

TEST_F(MoviraBars, TheSystemBarWritesTheModeToEachAndRunsItsButtonsOnceThroughTheFirst)
{
    std::vector<NqOBJ *> s = two(ChCLID_SYSTEM);
    NqOBJ *bar = shown(ChCLID_SYSTEMSELGAD);
    ASSERT_NE(bar, nullptr);
    // The choice goes to the object behind the widget, not to the widget itself. The 2 sent here
    // is the value both systems must then hold as their mode.
    NqSendMsgA3(NqHostMxSuperMember(widget(bar, 0)), NqMXBUTTONM_SELECT, NULL, NULL, NqIntToWord(2));
    for (NqOBJ *o : s) EXPECT_EQ(layer_int_of(o, ChSYSA_Mode), 2);
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        const int before = recorded();
        NqHostClickGadget(widget(bar, row), 0);
        // Two objects are selected, yet only three records may appear. With 4 records before the
        // click, the new ones are 4, 5 and 6, and the method is number 5, hence before + 1 below.
        ASSERT_EQ(recorded(), before + 3) << "lock, the method, release: one step";
        EXPECT_EQ(emethod_of(before + 1), row == 1 ? "ChrSystemAssembly" : "ChrSystemResetProbes");
    }
}

TEST_F(MoviraBars, FixedAndCollideShowAndWriteEverySelectedBody)
{
    std::vector<NqOBJ *> b = two(ChCLID_BODY);
    // The two switches start in opposite states, so a bar that mixed up its rows would show it,
    // and the clicks below test one switch going on and the other going off.
    for (NqOBJ *o : b) NqSetAttrs(o, ChBODYA_Fixed, NqIntToWord(1), ChBODYA_Collide, NqIntToWord(0), NqTAG_END);
    NqOBJ *bar = shown(ChCLID_BODYSELGAD);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Selected), 1) << "both fixed";
    EXPECT_EQ(flag(widget(bar, 1), NqGA_Selected), 0);
    NqHostClickGadget(widget(bar, 1), 0);
    for (NqOBJ *o : b) EXPECT_EQ(layer_int_of(o, ChBODYA_Collide), 1);
    NqHostClickGadget(widget(bar, 0), 0);
    for (NqOBJ *o : b) EXPECT_EQ(layer_int_of(o, ChBODYA_Fixed), 0);
    const int before = recorded();
    NqHostClickGadget(widget(bar, 2), 0);
    ASSERT_EQ(recorded(), before + 3);
    EXPECT_EQ(emethod_of(before + 1), "ChbomSetNative");
}

TEST_F(MoviraBars, TheOpeningButtonsReachTheFirstObjectAndAreDisabledWithNothingToOpen)
{
    // A Readme: the first one's document only.
    std::vector<NqOBJ *> r = two(ChCLID_README);
    NqOBJ *bar = shown(ChCLID_README_SELGAD);
    ASSERT_NE(bar, nullptr);
    // Neither Readme has an address yet, so this is the state of a newly added object.
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Disabled), 1) << "no address";
    NqSetAttrs(r[0], ChREADMEA_Address, "http://a", NqTAG_END);
    NqSetAttrs(r[1], ChREADMEA_Address, "http://b", NqTAG_END);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Disabled), 0);
    NqHostClickGadget(widget(bar, 0), 0);
    ASSERT_EQ(NqHostShownHtmlCount(), 1);
    EXPECT_STREQ(NqHostShownHtml(0), "http://a");

    // A Probe: enabled only for a recorder.
    std::vector<NqOBJ *> p = two(ChCLID_PROBE);
    // Only the second probe is made a recorder: the button must stay disabled, which shows that
    // the first object alone decides.
    NqSetAttrs(p[1], ChPROBEA_Type, NqIntToWord(ChPROBE_RECORDER), NqTAG_END);
    bar = shown(ChCLID_MEASURESELGAD);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Disabled), 1) << "the first is a curve probe";
    NqSetAttrs(p[0], ChPROBEA_Type, NqIntToWord(ChPROBE_RECORDER), NqTAG_END);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Disabled), 0);

    // Controls: enabled once the first names a panel file.
    std::vector<NqOBJ *> c = two(ChCLID_CONTROLS);
    // The bar is fetched again because two() has put new objects in a new scene.
    bar = shown(ChCLID_CONTROLSSELGAD);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Disabled), 1);
    NqSetAttrs(c[0], ChCONTROLSA_Panel, "panel.win", NqTAG_END);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(flag(widget(bar, 0), NqGA_Disabled), 0);
}

TEST_F(MoviraBars, TheLinkAndPlacerBarsWriteEverySelectedObject)
{
    std::vector<NqOBJ *> l = two(ChCLID_LINK);
    NqOBJ *bar = shown(ChCLID_LINKSELGAD);
    ASSERT_NE(bar, nullptr);
    NqHostClickGadget(widget(bar, 0), 0);
    for (NqOBJ *o : l) EXPECT_EQ(layer_int_of(o, ChLINKA_Disabled), 1);

    std::vector<NqOBJ *> p = two(ChCLID_PLACER);
    bar = shown(ChCLID_PLACERSELGAD);
    ASSERT_NE(bar, nullptr);
    // The count is taken after the objects were added, so that only the edit of the field is
    // measured.
    const int steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    ASSERT_TRUE(NqHostGadType(widget(bar, 0), "2.5"));
    // The values and the undo count are checked only after the field is left, once the typed text
    // has been entered.
    NqHostGadLeave(widget(bar, 0));
    for (NqOBJ *o : p) {
        double d = 0;
        NqGetAttrs(o, ChPLACERA_Dist, &d, NqTAG_END);
        // 2.5 has an exact binary form, so plain equality is enough.
        EXPECT_EQ(d, 2.5);
    }
    // Two objects change in one step: from 2 the count must go to 3, not to 4.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "one undo step";
}

TEST_F(MoviraBars, ABarWithoutAPrimitiveLayerDoesNothing)
{
    std::vector<NqOBJ *> r = two(ChCLID_README);
    NqSetAttrs(r[0], ChREADMEA_Address, "http://a", NqTAG_END);
    // The bar is created directly in the window instead of by the selection gadget, so it has no
    // layer to take objects from. The selected Readme has an address, so a click that did find it
    // would open a document and fail the test.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(ChCLID_README_SELGAD, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    NqSendMsgA3(loose, NqRM_UPDATE, NULL, NULL, NULL);
    const int before = recorded();
    NqHostClickGadget(widget(loose, 0), 0);
    EXPECT_EQ(recorded(), before);
    EXPECT_EQ(NqHostShownHtmlCount(), 0);
    // The test created this bar itself, so it also deletes it.
    NqObjectDelete(loose);
}

} // namespace
