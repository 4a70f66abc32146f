// The wall interactor's strip in the host's control bar: the controls show the interactor's
// options and follow its changes, and each change the user makes reaches the interactor as a
// SET recorded by the application's macro recorder.
#include <math.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqmxsuper.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "support/wall_ia_fixture.h"

namespace {

std::string text_of(NqOBJ *w)
{
    char *t = nullptr;
    NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
    return t ? t : "";
}

// The widget of class `clid` labelled `label` in the window (NULL: any label; the mx group
// leaves its label to its member).
NqOBJ *find_labelled(NqOBJ *w, const char *label, NqCLID clid)
{
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
        NqOBJ *child = (NqOBJ *)n;
        if (NqObjectIsOfKind(child, clid) && (!label || text_of(child) == label)) return child;
        if (NqOBJ *inner = find_labelled(child, label, clid)) return inner;
    }
    return nullptr;
}

NqFLOAT class_float(NqINT tag)
{
    NqFLOAT v = 0;
    NqGetClassAttrs(NqCLID_WALL, tag, &v, NqTAG_END);
    return v;
}

// One SET the recorder ran on "NqCurrentInteractor": the attribute and its one parameter.
struct RecordedSet {
    NqINT tag = 0;
    NqINT type = -1;
    const void *param = nullptr;
};

std::vector<RecordedSet> recorded_sets(NqOBJ *recorder)
{
    std::vector<RecordedSet> out;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        if (r->method != NqMCM_EXECSNDMSG) continue;
        RecordedSet s;
        bool on_interactor = false, is_set = false;
        for (int t = 0; t < r->tagcount; t++) {
            const NqTAG &tag = r->tags[t];
            if (tag.ident == NqMCT_ObjName)
                on_interactor = std::string((const char *)tag.value) == "NqCurrentInteractor";
            if (tag.ident == NqMCT_ExecMth) is_set = NqWordToInt(tag.value) == NqRM_SET;
            if (tag.ident == NqMCT_ExecTag) s.tag = (NqINT)NqWordToInt(tag.value);
            if (tag.ident == NqMCT_ExecParam) s.param = tag.value;
            if (tag.ident == NqMCT_ExecType) s.type = (NqINT)NqWordToInt(tag.value);
        }
        if (on_interactor && is_set) out.push_back(s);
    }
    return out;
}

} // namespace

class IaWallGadTest : public WallIaTest {
  protected:
    NqOBJ *win = nullptr, *bar = nullptr, *ia = nullptr, *gadget = nullptr;
    NqOBJ *type = nullptr, *closing = nullptr, *texture = nullptr, *snapstart = nullptr, *snapend = nullptr,
          *thickness = nullptr;

    void SetUp() override
    {
        WallIaTest::SetUp();
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(800), NqWGA_Height, nqw(60), NqTAG_END);
        bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(win && bar);
        ia = NqIaDriverStart(top, NqCLID_IAWALL, 1);
        ASSERT_NE(ia, nullptr);
        ASSERT_GE(NqIaBarStart(bar, ia, current, prims, NULL), 1);
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            if (NqObjectIsOfKind(NqIaBarGadget(bar, i), NqCLID_IAWALLGADGET)) gadget = NqIaBarGadget(bar, i);
        ASSERT_NE(gadget, nullptr);
        type = find_labelled(win, NULL, NqCLID_MXSUPERGADGET);
        closing = find_labelled(win, "Closing", NqCLID_CYCLE);
        texture = find_labelled(win, "Auto Texture", NqCLID_CHECKBOX);
        snapstart = find_labelled(win, "Snap Start", NqCLID_CHECKBOX);
        snapend = find_labelled(win, "Snap End", NqCLID_CHECKBOX);
        thickness = find_labelled(win, "Wall Thickness", NqCLID_FLOATGADGET);
        ASSERT_TRUE(type && closing && texture && snapstart && snapend && thickness);
    }
    void TearDown() override
    {
        if (bar) NqObjectDelete(bar);
        if (win) NqObjectDelete(win);
        WallIaTest::TearDown();
    }

    // A pick of entry `position` in the type group, as its member reports it.
    void pick_type(NqINT position)
    {
        NqSendMsgA3(type, NqMXSPM_MEMBERCHANGED, nqw(NqOGM_GADGETUP), NqHostMxSuperMember(type), nqw(position));
    }
    NqFLOAT shown_thickness() const
    {
        NqFLOAT v = -1;
        NqGetAttrs(thickness, NqFLGA_Float, &v, NqTAG_END);
        return v;
    }
};

// The controls show the interactor's options and follow each change it announces: a rectangle
// has no closing mode, snapping is for sub-walls only and auto texture for new buildings only;
// sub-wall mode brings its own thickness.
TEST_F(IaWallGadTest, TheControlsFollowTheInteractor)
{
    EXPECT_NEAR(shown_thickness(), class_float(NqWALLCA_DefaultThickness), 1e-12);
    EXPECT_EQ(get_int(texture, NqGCBA_Checked), 1);
    struct Step {
        NqINT tag, value;
        NqINT type_active, closing_disabled, snap_disabled, texture_disabled;
    } steps[] = {
        {0, 0, NqIAWALLTYPE_RECTANGLE, 1, 1, 0}, // as shown at the start
        {NqIAWALLA_Type, NqIAWALLTYPE_POLYLINE, NqIAWALLTYPE_POLYLINE, 0, 1, 0},
        {NqIAWALLA_CreateSubWall, 1, NqIAWALLTYPE_POLYLINE, 0, 0, 1},
        {NqIAWALLA_Type, NqIAWALLTYPE_RECTANGLE, NqIAWALLTYPE_RECTANGLE, 1, 0, 1},
        {NqIAWALLA_CreateSubWall, 0, NqIAWALLTYPE_RECTANGLE, 1, 1, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.tag);
        if (s.tag) NqSetAttrs(ia, s.tag, nqw(s.value), NqTAG_END);
        EXPECT_EQ(get_int(type, NqMXGA_Active), s.type_active);
        EXPECT_EQ(get_int(closing, NqGA_Disabled), s.closing_disabled);
        EXPECT_EQ(get_int(snapstart, NqGA_Disabled), s.snap_disabled);
        EXPECT_EQ(get_int(snapend, NqGA_Disabled), s.snap_disabled);
        EXPECT_EQ(get_int(texture, NqGA_Disabled), s.texture_disabled);
        if (s.tag == NqIAWALLA_CreateSubWall && s.value) {
            EXPECT_NEAR(shown_thickness(), class_float(NqWALLCA_DefaultSubThickness), 1e-12);
        }
    }
    NqSetAttrs(ia, NqIAWALLA_Closed, nqw(NqIAWALL_CLOSED), NqIAWALLA_SnapEnd, nqw(1), NqTAG_END);
    EXPECT_EQ(get_int(closing, NqMXGA_Active), NqIAWALL_CLOSED);
    EXPECT_EQ(get_int(snapend, NqGCBA_Checked), 1);
}

// A rectangle whose corners lie on one line becomes a polyline, and the type group shows it.
TEST_F(IaWallGadTest, TheTypeGroupFollowsADegenerateRectangle)
{
    NqIaDriverClick(top, 320, 240);
    NqIaDriverClick(top, 448, 240);
    EXPECT_EQ(get_int(type, NqMXGA_Active), NqIAWALLTYPE_POLYLINE);
    EXPECT_EQ(get_int(closing, NqGA_Disabled), 0);
}

// Each control's change is recorded as a SET of its attribute on "NqCurrentInteractor" (the
// thickness with a float parameter) and reaches the interactor; a press records nothing.
TEST_F(IaWallGadTest, EachChangeIsARecordedSet)
{
    NqSetAttrs(ia, NqIAWALLA_CreateSubWall, nqw(1), NqTAG_END); // the snap boxes take input
    struct Case {
        const char *what;
        NqOBJ *control;
        NqINT attribute, value;
    } cases[] = {
        {"closing", closing, NqIAWALLA_Closed, NqIAWALL_OPEN}, {"texture", texture, NqIAWALLA_AutoTexture, 0},
        {"snap start", snapstart, NqIAWALLA_SnapStart, 1},     {"snap end", snapend, NqIAWALLA_SnapEnd, 1},
        {"type", type, NqIAWALLA_Type, NqIAWALLTYPE_POLYLINE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqMacroRecorderClear(macros());
        NqHostGadPress(c.control);
        EXPECT_TRUE(recorded_sets(macros()).empty());
        if (c.control == type)
            pick_type(c.value);
        else
            NqHostGadChooseInt(c.control, c.value);
        const std::vector<RecordedSet> sets = recorded_sets(macros());
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].tag, c.attribute);
        EXPECT_EQ(sets[0].type, NqMCTP_INT);
        EXPECT_EQ(NqWordToInt(sets[0].param), c.value);
        EXPECT_EQ(get_int(ia, c.attribute), c.value);
    }

    NqMacroRecorderClear(macros());
    NqHostGadPress(thickness);
    NqHostGadDragFloat(thickness, 0.375, FALSE);
    NqHostGadRelease(thickness);
    std::vector<RecordedSet> sets = recorded_sets(macros());
    ASSERT_FALSE(sets.empty());
    for (const RecordedSet &s : sets) {
        EXPECT_EQ(s.tag, NqIAWALLA_Thickness);
        EXPECT_EQ(s.type, NqMCTP_FLOAT);
    }
    EXPECT_EQ(*(const NqFLOAT *)sets.back().param, 0.375);
    EXPECT_EQ(get_float(ia, NqIAWALLA_Thickness), 0.375);
    // A relative drag moves the thickness by its step.
    NqHostGadPress(thickness);
    NqHostGadDragFloat(thickness, 0.125, TRUE);
    NqHostGadRelease(thickness);
    EXPECT_NEAR(get_float(ia, NqIAWALLA_Thickness), 0.5, 1e-12);

    // NaN, infinite or huge numbers, typed or dragged, are not recorded and leave the thickness.
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300})
        for (NqBOOL relative : {FALSE, TRUE}) {
            NqMacroRecorderClear(macros());
            NqHostGadPress(thickness);
            NqHostGadDragFloat(thickness, v, relative);
            NqHostGadRelease(thickness);
            EXPECT_TRUE(recorded_sets(macros()).empty()) << v << " " << relative;
            EXPECT_NEAR(get_float(ia, NqIAWALLA_Thickness), 0.5, 1e-12) << v << " " << relative;
        }
}

// Without an interactor the strip records nothing.
TEST_F(IaWallGadTest, WithoutAnInteractorNothingIsRecorded)
{
    NqSetAttrs(gadget, NqIAGADA_Interactor, NULL, NqTAG_END);
    NqMacroRecorderClear(macros());
    NqHostGadChooseInt(texture, 0);
    EXPECT_TRUE(recorded_sets(macros()).empty());
    EXPECT_EQ(get_int(ia, NqIAWALLA_AutoTexture), 1);
}

// The controls sit in the strip's packer anchored for its orientation: 5 side by side, 9 one
// above the other; a change of orientation anchors them again. A change of parent window
// takes the controls along.
TEST_F(IaWallGadTest, TheControlsFollowOrientationAndParent)
{
    NqOBJ *manager = nullptr;
    NqGetAttrs(gadget, NqIAGADA_Gmanager, &manager, NqTAG_END);
    ASSERT_NE(manager, nullptr);
    auto anchor = [manager](NqOBJ *slave) {
        NqINT a = -1;
        NqSendMsg(manager, NqGMM_GETINSERTPARAMS, NqGMA_Slave, slave, NqPA_Anchor, &a, NqTAG_END);
        return a;
    };
    for (NqOBJ *w : {closing, texture, snapstart, snapend, thickness}) EXPECT_EQ(anchor(w), 5);
    NqSetAttrs(gadget, NqWGA_Orientation, nqw(0), NqTAG_END);
    for (NqOBJ *w : {closing, texture, snapstart, snapend, thickness}) EXPECT_EQ(anchor(w), 9);

    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(300), NqWGA_Height, nqw(200), NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSetAttrs(gadget, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *w : {type, closing, texture, snapstart, snapend, thickness}) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    NqSetAttrs(gadget, NqWGA_Parent, win, NqTAG_END);
    NqObjectDelete(other);
}

// The window may go before the strip (the controls are its children): the strip still shows
// the interactor's changes and goes later without touching freed controls (AddressSanitizer).
TEST_F(IaWallGadTest, TheWindowMayGoBeforeTheStrip)
{
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(300), NqWGA_Height, nqw(200), NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSendMsgA(gadget, NqRM_REF, NULL); // the bar's hold, as a host keeps its strips
    NqSetAttrs(gadget, NqWGA_Parent, other, NqTAG_END);
    NqObjectDelete(other);
    NqSetAttrs(ia, NqIAWALLA_Type, nqw(NqIAWALLTYPE_POLYLINE), NqTAG_END);
    EXPECT_EQ(get_int(type, NqMXGA_Active), NqIAWALLTYPE_POLYLINE);
    NqIaBarStop(bar);
}

namespace {

// Every widget under `w` that takes the user's input.
void input_widgets(NqOBJ *w, std::vector<NqOBJ *> &out)
{
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
        NqOBJ *child = (NqOBJ *)n;
        if (NqObjectIsOfKind(child, NqCLID_CHECKBOX) || NqObjectIsOfKind(child, NqCLID_CYCLE) ||
            NqObjectIsOfKind(child, NqCLID_FLOATGADGET) || NqObjectIsOfKind(child, NqCLID_MXSUPERGADGET))
            out.push_back(child);
        input_widgets(child, out);
    }
}

// The messages the recorder ran on "NqCurrentInteractor".
int interactor_records(NqOBJ *recorder)
{
    int n = 0;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ObjName &&
                std::string((const char *)r->tags[t].value) == "NqCurrentInteractor")
                n++;
    }
    return n;
}

} // namespace

// The strips of the building interactors, in the control bar and the status bar, after the layer
// replaced their interactor mid-drag (a point clicked, a thickness or size dragged): each control
// the user works then reaches nothing and records nothing, the interactor's change notices reach
// no strip, and stopping or deleting the bar is clean (AddressSanitizer reads nothing freed).
TEST_F(WallIaTest, AStripForgetsTheInteractorItsLayerReplaced)
{
    struct Case {
        const char *what;
        NqCLID interactor, bar;
        bool stop_first; // the bar is stopped before it goes
    } cases[] = {
        {"wall strip", NqCLID_IAWALL, NqCLID_CONTROLBAR, false},
        {"wall strip, stopped", NqCLID_IAWALL, NqCLID_CONTROLBAR, true},
        {"room strip", NqCLID_IAROOM, NqCLID_CONTROLBAR, false},
        {"hole strip", NqCLID_IAHOLE, NqCLID_CONTROLBAR, true},
        {"hole numeric strip", NqCLID_IAHOLE, NqCLID_STATUSBAR, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(800), NqWGA_Height, nqw(60), NqTAG_END);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(win && bar);
        NqOBJ *ia = NqIaDriverStart(top, c.interactor, 1);
        ASSERT_NE(ia, nullptr);
        ASSERT_GE(NqIaBarStart(bar, ia, current, prims, NULL), 1);
        std::vector<NqOBJ *> widgets;
        input_widgets(win, widgets);
        NqIaDriverClick(top, 320, 240); // mid-drag: one point down
        for (NqOBJ *w : widgets)
            if (NqObjectIsOfKind(w, NqCLID_FLOATGADGET)) {
                NqHostGadPress(w);
                NqHostGadDragFloat(w, 0.125, TRUE);
            }
        NqOBJ *next = NqIaDriverStart(top, c.interactor, 1); // the old interactor is deleted
        ASSERT_NE(next, nullptr);
        NqMacroRecorderClear(macros());
        for (NqOBJ *w : widgets) {
            if (NqObjectIsOfKind(w, NqCLID_FLOATGADGET)) {
                NqHostGadDragFloat(w, 0.25, TRUE);
                NqHostGadRelease(w);
                NqHostGadType(w, "0.3");
                NqHostGadRelease(w);
            } else if (NqObjectIsOfKind(w, NqCLID_MXSUPERGADGET)) {
                NqSendMsgA3(w, NqMXSPM_MEMBERCHANGED, nqw(NqOGM_GADGETUP), NqHostMxSuperMember(w), nqw(1));
            } else {
                NqHostGadPress(w);
                NqHostGadChooseInt(w, 1);
                NqHostGadChooseInt(w, 0);
            }
        }
        EXPECT_EQ(interactor_records(macros()), 0);
        // The new interactor's notices go to no strip of the old one.
        NqSetAttrs(next, NqIAA_Layer, prims, NqTAG_END);
        if (c.stop_first) NqIaBarStop(bar);
        NqObjectDelete(bar);
        NqObjectDelete(win);
    }
}
