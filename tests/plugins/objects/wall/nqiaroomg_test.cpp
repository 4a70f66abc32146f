// The room interactor's control-bar strip, shown by the host's control bar while the room
// interactor runs: its controls show the interactor's values, each change runs on the
// interactor through the macro recorder, the interactor's changes refresh the controls, and
// realizing or deleting the strip in any order leaves nothing behind.
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "support/wall_ia_fixture.h"

namespace {

// A control of the strip, the interactor attribute it edits and how the recorder types it.
struct ControlCase {
    // Doubles as the expected button text and as the trace label when a case fails.
    const char *label;
    // A pointer to member, so one table row works on the record of whichever strip a test has
    // made.
    NqOBJ *NqIAROOMGADDATA::*widget;
    NqINT attribute;
};
// The name field is left out because it carries a string; the tests handle it on its own. All four
// switches start at 1, which is why choosing 0 is a real change in the tests below.
const ControlCase switches[] = {
    {"Texture Walls", &NqIAROOMGADDATA::gad_wall, NqIAROOMA_Walls},
    {"Texture Floor", &NqIAROOMGADDATA::gad_floor, NqIAROOMA_Floor},
    {"Texture Ceiling", &NqIAROOMGADDATA::gad_ceiling, NqIAROOMA_Ceiling},
    {"Add Material Templates", &NqIAROOMGADDATA::gad_materials, NqIAROOMA_Materials},
};

// Returns the first tag with this ident, or null when the record is null or has no such tag.
const NqTAG *find_tag(const NqMACRORECORD *r, NqINT tag)
{
    for (int i = 0; r && i < r->tagcount; i++)
        if (r->tags[i].ident == tag) return &r->tags[i];
    return nullptr;
}

// Each test gets a running interactor with its strip already placed by the control bar. Tests that
// need another orientation, parent or missing attributes create their own strip beside this one
// and delete it themselves.
class RoomGadTest : public WallIaTest {
  protected:
    // Null until SetUp fills them: TearDown also runs after a failed ASSERT in SetUp and tests bar
    // before stopping it.
    NqOBJ *win = nullptr, *bar = nullptr, *ia = nullptr, *gadget = nullptr;

    void SetUp() override
    {
        WallIaTest::SetUp();
        win = window();
        bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        ia = NqIaDriverStart(top, NqCLID_IAROOM, 0);
        ASSERT_TRUE(win && bar && ia);
        ASSERT_GE(NqIaBarStart(bar, ia, current, prims, NULL), 1);
        // The bar may hold gadgets of other classes too, so the strip is found by its class ID and
        // not by position.
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            if (NqCL_ID(NqIaBarGadget(bar, i)) == NqCLID_IAROOMGADGET) gadget = NqIaBarGadget(bar, i);
        ASSERT_NE(gadget, nullptr);
        // Starting the interactor and the bar may have recorded something; from here the counts
        // cover only what the test does.
        NqMacroRecorderClear(macros());
    }
    void TearDown() override
    {
        // Teardown runs from the inside out: the bar lets go of the interactor's gadgets, then the
        // bar goes, then the window that is its parent.
        if (bar) NqIaBarStop(bar);
        NqObjectDelete(bar);
        NqObjectDelete(win);
        WallIaTest::TearDown();
    }

    static NqIAROOMGADDATA *record(NqOBJ *g)
    {
        // The strip's own data sits inside the object at a place its class knows, so the class is
        // looked up first. The pointer is good only while the strip lives.
        return (NqIAROOMGADDATA *)NqCL_IADDR(NqClassFind(NqCLID_IAROOMGADGET), g);
    }
    NqOBJ *control(NqOBJ *NqIAROOMGADDATA::*widget) const { return record(gadget)->*widget; }

    static std::string text_of(NqOBJ *w, NqINT tag)
    {
        // Stays null if the attribute gives no string, and then reads as empty, so comparisons
        // never build a std::string from null.
        const char *s = nullptr;
        NqGetAttrs(w, tag, &s, NqTAG_END);
        return s ? s : "";
    }
    std::string room_name() const
    {
        const char *name = nullptr;
        NqGetAttrs(ia, NqIAROOMA_Name, &name, NqTAG_END);
        return name ? name : "";
    }

    // The one message the recorder got: a recorded SET of `attribute` on the interactor.
    void expect_recorded_set(NqINT attribute, NqINT type)
    {
        // Exactly one record is required, so callers must clear the recorder before the change
        // they check. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(NqMacroRecorderCount(macros()), 1);
        const NqMACRORECORD *r = NqMacroRecorderAt(macros(), 0);
        EXPECT_EQ(r->method, NqMCM_EXECSNDMSG);
        const NqTAG *name = find_tag(r, NqMCT_ObjName), *on = find_tag(r, NqMCT_ExecOn),
                    *mth = find_tag(r, NqMCT_ExecMth), *tag = find_tag(r, NqMCT_ExecTag),
                    *typ = find_tag(r, NqMCT_ExecType);
        ASSERT_TRUE(name && on && mth && tag && typ);
        EXPECT_STREQ((const char *)name->value, "NqCurrentInteractor");
        // Compares the object pointer itself: the name alone would not show which interactor the
        // message goes to.
        EXPECT_EQ(on->value, (void *)ia);
        EXPECT_EQ(NqWordToInt(mth->value), NqRM_SET);
        EXPECT_EQ(NqWordToInt(tag->value), attribute);
        EXPECT_EQ(NqWordToInt(typ->value), type);
    }
};

TEST_F(RoomGadTest, TheControlsShowTheInteractorsNameAndSwitches)
{
    NqOBJ *name = control(&NqIAROOMGADDATA::gad_name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text_of(name, NqGA_Text), "Name");
    EXPECT_EQ(text_of(name, NqGSA_String), room_name());
    for (const ControlCase &c : switches) {
        SCOPED_TRACE(c.label);
        NqOBJ *w = control(c.widget);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text_of(w, NqGA_Text), c.label);
        EXPECT_EQ(get_int(w, NqGCBA_Checked), 1);
    }
}

TEST_F(RoomGadTest, EachSwitchRecordsOneSetOnTheInteractor)
{
    // The switches are not set back to 1, which is harmless here because each pass looks only at
    // its own attribute.
    for (const ControlCase &c : switches) {
        SCOPED_TRACE(c.label);
        NqMacroRecorderClear(macros());
        NqOBJ *w = control(c.widget);
        NqHostGadPress(w); // a press alone changes nothing
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        NqHostGadChooseInt(w, 0);
        EXPECT_EQ(get_int(ia, c.attribute), 0);
        expect_recorded_set(c.attribute, NqMCTP_INT);
        EXPECT_EQ(NqWordToInt(find_tag(NqMacroRecorderAt(macros(), 0), NqMCT_ExecParam)->value), 0);
    }
}

TEST_F(RoomGadTest, TheNameFieldRecordsTheTextTypedAsAString)
{
    // The same path as the switches, but the value travels as text, so the recorded type must be
    // the string one.
    NqHostGadChooseString(control(&NqIAROOMGADDATA::gad_name), "Kitchen");
    EXPECT_EQ(room_name(), "Kitchen");
    expect_recorded_set(NqIAROOMA_Name, NqMCTP_STRING);
    const NqTAG *param = find_tag(NqMacroRecorderAt(macros(), 0), NqMCT_ExecParam);
    ASSERT_NE(param, nullptr);
    EXPECT_STREQ((const char *)param->value, "Kitchen");
}

// A change made elsewhere (a script, a replayed macro) reaches the controls through the bar.
TEST_F(RoomGadTest, AChangeOfTheInteractorRefreshesItsControl)
{
    for (const ControlCase &c : switches) {
        SCOPED_TRACE(c.label);
        // Set directly on the interactor, not through the control, so the control can only learn
        // of it by a refresh.
        NqSetAttrs(ia, c.attribute, nqw(0), NqTAG_END);
        EXPECT_EQ(get_int(control(c.widget), NqGCBA_Checked), 0);
        for (const ControlCase &other : switches) {
            if (other.attribute == c.attribute) continue;
            EXPECT_EQ(get_int(control(other.widget), NqGCBA_Checked), 1) << other.label; // untouched
        }
        // Back to 1 before the next pass, whose inner loop expects the other three switches to be
        // on.
        NqSetAttrs(ia, c.attribute, nqw(1), NqTAG_END);
        EXPECT_EQ(get_int(control(c.widget), NqGCBA_Checked), 1);
    }
    NqSetAttrs(ia, NqIAROOMA_Name, "Hall", NqTAG_END);
    EXPECT_EQ(text_of(control(&NqIAROOMGADDATA::gad_name), NqGSA_String), "Hall");
    // Covers all nine sets above: two for each of the four switches and one for the name.
    EXPECT_EQ(NqMacroRecorderCount(macros()), 0); // a refresh records nothing
}

TEST_F(RoomGadTest, ItWantsTheRefreshesOfItsAttributesAndOfTheSelection)
{
    const struct {
        NqINT tag;
        bool wanted;
    } cases[] = {{0, true},
                 {NqOLAYM_SELECTOBJ, true},
                 {NqIAROOMA_Name, true},
                 {NqIAROOMA_Floor, true},
                 {NqIAROOMA_Ceiling, true},
                 {NqIAROOMA_Walls, true},
                 {NqIAROOMA_Materials, true},
                 {NqIAM_MOVE, false},
                 {NqIAA_Layer, false}};
    // The answer is a pointer used as a yes or no, so only null against non-null is compared.
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(gadget, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(c.tag)) != nullptr, c.wanted) << c.tag;
}

// Laid out along a horizontal bar the controls hang from the bottom; in a vertical one they
// align by their alignment points, also when the bar turns after creation.
TEST_F(RoomGadTest, TheControlsAreAnchoredForTheBarsOrientation)
{
    const struct {
        // The last orientation set decides: created with 1 and turned to 0 must give the same
        // anchor as created with 0.
        NqINT created, turned; // -1: not turned
        NqINT anchor;
    } cases[] = {{1, -1, NqPAAF_S}, {0, -1, NqPAAF_ALIGN}, {1, 0, NqPAAF_ALIGN}, {0, 1, NqPAAF_S}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.created << " " << c.turned);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_IAROOMGADGET, NqWGA_Parent, win, NqWGA_Orientation, nqw(c.created),
                                           NqIAGADA_Interactor, ia, NqIAGADA_CurrentLayer, current, NqTAG_END);
        ASSERT_NE(g, nullptr);
        if (c.turned >= 0) NqSetAttrs(g, NqWGA_Orientation, nqw(c.turned), NqTAG_END);
        NqOBJ *manager = nullptr;
        // The anchor is kept by the geometry manager for each control, not by the control, so the
        // manager is asked with the control as its slave.
        NqGetAttrs(g, NqIAGADA_Gmanager, &manager, NqTAG_END);
        ASSERT_NE(manager, nullptr);
        const NqIAROOMGADDATA *d = record(g);
        for (NqOBJ *w : {d->gad_name, d->gad_wall, d->gad_floor, d->gad_ceiling, d->gad_materials}) {
            NqINT anchor = -1;
            NqSendMsg(manager, NqGMM_GETINSERTPARAMS, NqGMA_Slave, w, NqPA_Anchor, &anchor, NqTAG_END);
            EXPECT_EQ(anchor, c.anchor);
        }
        NqObjectDelete(g);
    }
}

// A strip without an interactor (or without a layer) shows nothing new and sends nothing.
TEST_F(RoomGadTest, WithoutAnInteractorOrLayerNothingIsRefreshedOrRecorded)
{
    const struct {
        const char *name;
        bool with_interactor, with_layer;
    } cases[] = {{"neither", false, false}, {"interactor only", true, false}, {"layer only", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_IAROOMGADGET, NqWGA_Parent, win,
                                           c.with_interactor ? NqIAGADA_Interactor : NqTAG_IGNORE, ia,
                                           c.with_layer ? NqIAGADA_CurrentLayer : NqTAG_IGNORE, current, NqTAG_END);
        ASSERT_NE(g, nullptr);
        // Asks for the refresh directly, since this strip was not placed by the bar.
        NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
        EXPECT_EQ(text_of(record(g)->gad_name, NqGSA_String), "");
        // The primitive layer comes from the current layer alone, with or without an interactor.
        EXPECT_EQ(record(g)->primlayer, c.with_layer ? prims : nullptr);
        if (!c.with_interactor) {
            NqHostGadChooseInt(record(g)->gad_floor, 0);
            EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
            // The fixture's interactor is still running, so its unchanged value shows that the
            // control did not reach it by another way.
            EXPECT_EQ(get_int(ia, NqIAROOMA_Floor), 1);
        }
        NqObjectDelete(g);
    }
}

// Realized or not, moved to another window or not, a deleted strip leaves its controls
// unmapped: a control used after the strip went reaches nothing (AddressSanitizer).
TEST_F(RoomGadTest, RealizeAndDeleteInAnyOrderAreHarmless)
{
    const struct {
        const char *name;
        int realizes;
        bool reparent;
    } cases[] = {{"never realized", 0, false},
                 {"realized", 1, false},
                 {"realized twice", 2, false},
                 {"moved, then realized", 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *other = window();
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_IAROOMGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia,
                                           NqIAGADA_CurrentLayer, current, NqTAG_END);
        ASSERT_NE(g, nullptr);
        // Fetched now because the record goes with the strip; the pointer is used again after the
        // delete.
        NqOBJ *floor = record(g)->gad_floor;
        if (c.reparent) {
            NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
            // The stored window must follow the new parent at once, before any realize.
            EXPECT_EQ(record(g)->window, other);
        }
        // Realizing must answer with the strip itself, the second time as well; with a count of 0
        // the loop is skipped.
        for (int i = 0; i < c.realizes; i++) EXPECT_EQ(NqSendMsgA3(g, NqWGM_REALIZE, NULL, NULL, NULL), (void *)g);
        NqObjectDelete(g);
        // Whatever the creation, move or delete recorded is dropped, so the count below belongs to
        // the control alone.
        NqMacroRecorderClear(macros());
        NqHostGadChooseInt(floor, 0);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        EXPECT_EQ(get_int(ia, NqIAROOMA_Floor), 1);
        // Deleted last because in the moved case it is the strip's parent and has to outlive it.
        NqObjectDelete(other);
    }
}

} // namespace
