// The spot, point and special light gadgets driven through the properties window: registration
// and binding, the group each adds after the light-source gadget's frames, writes to every
// selected light in one undo step per drag, the spot's points moved through the layer, the
// enabling rules of size and quality, the spot's material selector, refreshes without a select
// list, edits without a layer and creations that fail part-way.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "nqobj/nqlight.h"
#include "nqshade/nqshadestandin.h"
#include "primgad/p3lights.h"
#include "primgad/p3lse.h"
#include "primgad/p3lsp.h"
#include "primgad/p3lss.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Ties a light class to the gadget bound to it, so that a test can run the same checks over
// several kinds. The name is used for traces only.
struct Kind {
    const char *name;
    NqCLID light, gadget;
};

const Kind SPOT = {"spot", NqCLID_SPOTLIGHT, NqCLID_SPOTLIGHTSOURCEGADGET};
const Kind POINT = {"point", NqCLID_LIGHTPOINT, NqCLID_LIGHTPOINTGADGET};
const Kind SPECIAL = {"special", NqCLID_SPECIALLIGHT, NqCLID_SPECIALLIGHTSOURCEGADGET};
const Kind KINDS[] = {SPOT, POINT, SPECIAL};

// Brings up the spot, point and special light gadgets on a layer of the common fixture. As these
// gadgets inherit the light-source gadget's page, their widgets stand in the window among
// inherited ones, and the helpers search by class, text or position to tell them apart.
class LightKindGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterShadeClasses(app));
        ASSERT_TRUE(NqRegisterSpotLightSourceGadgetClass(app));
        ASSERT_TRUE(NqRegisterLightPointGadgetClass(app));
        ASSERT_TRUE(NqRegisterSpecialLightSourceGadgetClass(app));
    }

    // Two selected lights of the kind, shown; answers the kind's gadget.
    NqOBJ *show_two(const Kind &k, NqOBJ **a, NqOBJ **b)
    {
        // Clearing first makes the helper fit for loops: each call leaves exactly two selected
        // lights, whatever an earlier case had selected.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        *a = add_selected(k.light);
        *b = add_selected(k.light);
        return show(k.gadget);
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // The first widget of class `clid` in the properties window, with `text` as its `tag` when
    // a text is given.
    NqOBJ *find_widget(NqCLID clid, NqINT tag = 0, const char *text = nullptr) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        // This search records a failure when nothing is found. A test that expects a widget to be
        // absent has to call `find_in` itself, which answers null silently.
        NqOBJ *found = window ? find_in(window, clid, tag, text) : nullptr;
        if (!found) ADD_FAILURE() << "no widget of class " << clid << " " << (text ? text : "");
        return found;
    }

    static NqOBJ *find_in(NqOBJ *w, NqCLID clid, NqINT tag, const char *text)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The closing node of the child list has no successor and is no widget, so the loop ends
        // before it.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            // The child is compared before its own contents, so the first match from the top wins.
            // Without a text the class alone decides.
            if (NqCL_ID(child) == clid && (!text || text_of(child, tag) == text)) return child;
            if (NqOBJ *inner = find_in(child, clid, tag, text)) return inner;
        }
        return nullptr;
    }

    // Counts at all depths, not only direct children, so that a widget left inside a frame or a
    // packer shows up as well. The window itself is not counted.
    static size_t descendants(NqOBJ *w)
    {
        size_t n = 0;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *node = rec->children.head; node && node->next; node = node->next)
            n += 1 + descendants((NqOBJ *)node);
        return n;
    }

    // The inherited frames contain radios too, so the class alone would find one of those first.
    // The tool tip singles out the radio of the point light's type.
    NqOBJ *type_radio() const { return find_widget(NqCLID_RADIO, NqGA_ToolTip, "Point light specific properties"); }
    NqOBJ *material_selector() const { return find_widget(NqCLID_LISTLAYERCYCLE); }

    static NqINT disabled(NqOBJ *w) { return geti(w, NqGA_Disabled); }

    NqINT undo_depth() const { return geti(layer, NqOLAYA_UndoDepth); }

    // Floats and vectors are passed by address. Taking the argument by value gives it an address
    // for the length of the call, so callers may pass literals.
    static void set_float(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void set_vector(NqOBJ *o, NqINT tag, NqVECTOR v) { NqSetAttrs(o, tag, &v, NqTAG_END); }

    std::vector<std::string> own_labels(size_t count) const
    {
        std::vector<std::string> all = labels();
        // The gadget's own group comes last, so its labels are the last `count` ones. If the page
        // has fewer, the whole list is returned: the comparison then fails and shows it, instead
        // of stepping back past the beginning.
        return count <= all.size() ? std::vector<std::string>(all.end() - (long)count, all.end()) : all;
    }
};

void expect_vector(const NqVECTOR &got, const NqVECTOR &want, const char *what)
{
    EXPECT_DOUBLE_EQ(got.r, want.r) << what;
    EXPECT_DOUBLE_EQ(got.s, want.s) << what;
    EXPECT_DOUBLE_EQ(got.t, want.t) << what;
}

TEST_F(LightKindGadgetTest, EachGadgetIsBoundOnceToItsLightBelowTheLightSourceGadget)
{
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        // Being of that kind is what gives the three gadgets the inherited frames, and what makes
        // them pass on the tags and methods that they do not handle.
        EXPECT_TRUE(NqClassIdIsOfKind(k.gadget, NqCLID_LIGHTSOURCEGADGET));
        EXPECT_EQ(installs(k.gadget, k.light), 1);
    }
    // A second registration binds nothing again.
    EXPECT_TRUE(NqRegisterSpotLightSourceGadgetClass(app));
    // The counts below must still be 1. A second install of the same pair would show as 2.
    EXPECT_TRUE(NqRegisterLightPointGadgetClass(app));
    EXPECT_TRUE(NqRegisterSpecialLightSourceGadgetClass(app));
    for (const Kind &k : KINDS) EXPECT_EQ(installs(k.gadget, k.light), 1) << k.name;
}

TEST_F(LightKindGadgetTest, EachGadgetAddsItsGroupAfterTheLightSourceFrames)
{
    // The special light adds a single slider without a frame around it, so only its label is
    // checked.
    const struct {
        Kind kind;
        const char *frame; // NULL: no frame of its own
        std::vector<std::string> labels;
    } cases[] = {
        {SPOT, "Spot light properties", {"Position", "Aimpoint", "Angle 1", "Angle 2", "Size", "Quality"}},
        {POINT, "Point light properties", {"Position", "Size", "Quality"}},
        {SPECIAL, nullptr, {"Quality"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.name);
        NqOBJ *a, *b;
        ASSERT_NE(show_two(c.kind, &a, &b), nullptr);
        EXPECT_EQ(own_labels(c.labels.size()), c.labels);
        if (c.frame) {
            EXPECT_NE(find_widget(NqCLID_FRAME, NqGA_Text, c.frame), nullptr);
        }
        NqOBJ *quality = widget("Quality");
        // The slider of the special light ends at 100 and the other two at 1000. A value above 100
        // is therefore no good for a test that runs over all three kinds.
        EXPECT_EQ(geti(quality, NqGSLA_Max), c.kind.gadget == SPECIAL.gadget ? 100 : 1000);
    }
    // The angles run from 0 to pi; the point light's radio offers two of its three types.
    NqOBJ *a, *b;
    ASSERT_NE(show_two(SPOT, &a, &b), nullptr);
    for (const char *angle : {"Angle 1", "Angle 2"}) {
        EXPECT_DOUBLE_EQ(getf(widget(angle), NqFLGA_Min), 0.0);
        EXPECT_DOUBLE_EQ(getf(widget(angle), NqFLGA_Max), 3.141592653589793);
    }
    ASSERT_NE(show_two(POINT, &a, &b), nullptr);
    char **types = nullptr;
    NqGetAttrs(type_radio(), NqMXILTGA_Labels, &types, NqTAG_END);
    ASSERT_NE(types, nullptr);
    // These two checks stop the test on failure, because entry 2 may be read only if the first two
    // are there: the array ends at its first null entry.
    ASSERT_STREQ(types[0], "Point light");
    ASSERT_STREQ(types[1], "Ambient light");
    // The list ends after two entries although a light can hold a third type, 2, which the
    // enabling rules below use. That type can be set on the light but not chosen on the page.
    EXPECT_EQ(types[2], nullptr);
    NqGetAttrs(type_radio(), NqMXILTGA_ToolTips, &types, NqTAG_END);
    ASSERT_NE(types, nullptr);
    EXPECT_STREQ(types[0], "Normal point light");
    EXPECT_EQ(types[2], nullptr);
}

// Each field writes to every selected light inside one undo step per drag.
TEST_F(LightKindGadgetTest, EachFieldWritesItsAttributeToEverySelectedLight)
{
    enum { FLOAT, SLIDER, VECTOR };
    const struct {
        Kind kind;
        const char *label;
        NqINT attribute;
        int type;
    } cases[] = {
        {SPOT, "Angle 1", NqLSSA_Angle1, FLOAT},    {SPOT, "Angle 2", NqLSSA_Angle2, FLOAT},
        {SPOT, "Size", NqLSSA_Size, FLOAT},         {SPOT, "Quality", NqLSSA_Quality, SLIDER},
        {POINT, "Size", NqLSPA_Size, FLOAT},        {POINT, "Quality", NqLSPA_Quality, SLIDER},
        {POINT, "Position", NqLSPA_Center, VECTOR}, {SPECIAL, "Quality", NqLSSPEA_Quality, SLIDER},
        {SPOT, "Position", NqLSSA_Center, VECTOR},  {SPOT, "Aimpoint", NqLSSA_Ray, VECTOR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + c.label);
        NqOBJ *a, *b;
        ASSERT_NE(show_two(c.kind, &a, &b), nullptr);
        NqOBJ *w = widget(c.label);
        ASSERT_NE(w, nullptr);
        const NqINT steps = undo_steps();
        // The test values fit all the fields they are used on: 0.75 lies between 0 and pi for the
        // angles, and 42 lies below both slider limits, 100 and 1000.
        const NqVECTOR v = {0.5, -2, 3};
        ASSERT_TRUE(NqHostGadPress(w));
        // Read between the press and the first move, so the bracket has to be open before any
        // value is written. The `min` keeps the range valid if fewer than three messages were
        // sent; the comparison with OPEN then fails in the normal way.
        std::vector<int> sent = bracket_messages();
        EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + (long)std::min<size_t>(3, sent.size())), OPEN);
        switch (c.type) {
        // The drags are absolute, so both lights must end at the same value, whatever they held
        // before.
        case FLOAT: ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE)); break;
        case SLIDER: ASSERT_TRUE(NqHostGadDragInt(w, 42)); break;
        case VECTOR: ASSERT_TRUE(NqHostGadDragVector(w, &v, FALSE)); break;
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        // Checked after the release: the step counts as one for both lights, and a depth of 0
        // shows that the bracket was closed.
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(undo_depth(), 0);
        for (NqOBJ *o : {a, b}) {
            switch (c.type) {
            case FLOAT: EXPECT_DOUBLE_EQ(getf(o, c.attribute), 0.75); break;
            case SLIDER: EXPECT_EQ(geti(o, c.attribute), 42); break;
            case VECTOR: expect_vector(getv(o, c.attribute), v, "moved"); break;
            }
        }
    }
}

// A refresh shows the selected lights' common values in the gadget's fields.
TEST_F(LightKindGadgetTest, RefreshShowsTheSelectedLightsValues)
{
    enum { FLOAT, INT, VECTOR };
    const struct {
        Kind kind;
        const char *label; // NULL: the point light's type radio
        // `attribute` is where the light holds the value and `shown` is where the widget displays
        // it. The refresh has to carry the one to the other.
        NqINT attribute, shown;
        int type;
    } cases[] = {
        {SPOT, "Position", NqLSSA_Center, NqVCGA_Vector, VECTOR},
        {SPOT, "Aimpoint", NqLSSA_Ray, NqVCGA_Vector, VECTOR},
        {SPOT, "Angle 1", NqLSSA_Angle1, NqFLGA_Float, FLOAT},
        {SPOT, "Angle 2", NqLSSA_Angle2, NqFLGA_Float, FLOAT},
        {SPOT, "Size", NqLSSA_Size, NqFLGA_Float, FLOAT},
        {SPOT, "Quality", NqLSSA_Quality, NqGSLA_Level, INT},
        {POINT, "Position", NqLSPA_Center, NqVCGA_Vector, VECTOR},
        {POINT, "Size", NqLSPA_Size, NqFLGA_Float, FLOAT},
        {POINT, "Quality", NqLSPA_Quality, NqGSLA_Level, INT},
        {POINT, nullptr, NqLSPA_Type, NqMXGA_Active, INT},
        {SPECIAL, "Quality", NqLSSPEA_Quality, NqGSLA_Level, INT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + (c.label ? c.label : "type"));
        NqOBJ *a, *b;
        NqOBJ *g = show_two(c.kind, &a, &b);
        ASSERT_NE(g, nullptr);
        const NqVECTOR v = {3, -1, 0.5};
        // Both lights get the same value, since only a common one can be expected in the field.
        // For whole numbers 1 suits the sliders and the type radio alike, as the radio has only
        // the entries 0 and 1.
        for (NqOBJ *o : {a, b}) {
            switch (c.type) {
            case FLOAT: set_float(o, c.attribute, 0.625); break;
            case INT: NqSetAttrs(o, c.attribute, NqIntToWord(1), NqTAG_END); break;
            case VECTOR: set_vector(o, c.attribute, v); break;
            }
        }
        // The refresh is sent by hand with the layer's list, so the test does not depend on
        // whether the writes above already caused one.
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        NqOBJ *w = c.label ? widget(c.label) : type_radio();
        switch (c.type) {
        case FLOAT: EXPECT_DOUBLE_EQ(getf(w, c.shown), 0.625); break;
        case INT: EXPECT_EQ(geti(w, c.shown), 1); break;
        case VECTOR: expect_vector(getv(w, c.shown), v, "shown"); break;
        }
    }
}

// The spot's position and aim point are moved as its points 0 and 1 through the layer.
TEST_F(LightKindGadgetTest, SpotPositionAndAimMoveThroughTheLayerAsPoints)
{
    const struct {
        const char *label;
        NqINT moved, kept;
    } cases[] = {{"Position", NqLSSA_Center, NqLSSA_Ray}, {"Aimpoint", NqLSSA_Ray, NqLSSA_Center}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        NqOBJ *a, *b;
        ASSERT_NE(show_two(SPOT, &a, &b), nullptr);
        // Only the first light gets a distinctive value at the point that is to stay. If the drag
        // wrote both points, or the wrong one, the 9s would be lost.
        set_vector(a, c.kept, {9, 9, 9});
        NqOBJ *w = widget(c.label);
        const NqVECTOR v = {1, 2, 3};
        ASSERT_TRUE(NqHostGadPress(w));
        // Emptied after the press, so that the messages of the opening bracket do not mix with
        // those of the move.
        layer_log().clear();
        ASSERT_TRUE(NqHostGadDragVector(w, &v, FALSE));
        std::vector<int> sent;
        // Change notices are left out: they report the writes, while the sequence checked here is
        // what the gadget sends. It must be one lock, one message for the whole selection and one
        // release, not a set per light.
        for (const LayerEvent &e : layer_log())
            if (e.method != NqMM_CHANGED) sent.push_back(e.method);
        EXPECT_EQ(sent, (std::vector<int>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_RELEASE}));
        ASSERT_TRUE(NqHostGadRelease(w));
        expect_vector(getv(a, c.moved), v, "first");
        expect_vector(getv(b, c.moved), v, "second");
        expect_vector(getv(a, c.kept), {9, 9, 9}, "the other point");
    }
}

// On two lights with different values: a click changes nothing, a relative drag moves each
// from its own value in one undo step, an undo refreshes the open page, and closing the window
// mid-drag closes the step.
TEST_F(LightKindGadgetTest, MixedSelectionsMoveEachLightFromItsOwnValue)
{
    const struct {
        Kind kind;
        const char *label;
        NqINT attribute;
        bool vector;
    } cases[] = {
        {SPOT, "Angle 2", NqLSSA_Angle2, false},
        {POINT, "Size", NqLSPA_Size, false},
        {SPOT, "Position", NqLSSA_Center, true},
        {POINT, "Position", NqLSPA_Center, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + c.label);
        // Written out instead of using `show_two`, because the two lights must already hold
        // different values when the page opens.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = add_selected(c.kind.light), *b = add_selected(c.kind.light);
        const NqFLOAT fa = 0.25, fb = 1.5;
        const NqVECTOR va = {1, 2, 3}, vb = {-4, 5, 6};
        if (c.vector) {
            set_vector(a, c.attribute, va);
            set_vector(b, c.attribute, vb);
        } else {
            set_float(a, c.attribute, fa);
            set_float(b, c.attribute, fb);
        }
        ASSERT_NE(show(c.kind.gadget), nullptr);
        // Used after the click and after each undo, so the start values are compared in the same
        // way three times. Captures by reference, as do the calls around it, so `a` and `b` are
        // those of the current case.
        auto expect_start = [&](const char *what) {
            if (c.vector) {
                expect_vector(getv(a, c.attribute), va, what);
                expect_vector(getv(b, c.attribute), vb, what);
            } else {
                EXPECT_DOUBLE_EQ(getf(a, c.attribute), fa) << what;
                EXPECT_DOUBLE_EQ(getf(b, c.attribute), fb) << what;
            }
        };
        auto drag = [&](NqOBJ *w) {
            // Applied twice, the step gives (1, 0, -2): (1, 2, 3) becomes (2, 2, 1) and (-4, 5, 6)
            // becomes (-3, 5, 4). Floats move by 2 times 0.5, so 0.25 becomes 1.25 and 1.5 becomes
            // 2.5, which is still below the limit of pi for the angle.
            const NqVECTOR step = {0.5, 0, -1};
            return c.vector ? NqHostGadDragVector(w, &step, TRUE) : NqHostGadDragFloat(w, 0.5, TRUE);
        };
        NqOBJ *w = widget(c.label);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        expect_start("after a click");

        // Read after the click, so that the difference below belongs to the drag alone.
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(drag(w));
        ASSERT_TRUE(drag(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(undo_steps(), steps + 1);
        if (c.vector) {
            expect_vector(getv(a, c.attribute), {2, 2, 1}, "first moved");
            expect_vector(getv(b, c.attribute), {-3, 5, 4}, "second moved");
        } else {
            EXPECT_DOUBLE_EQ(getf(a, c.attribute), fa + 1);
            EXPECT_DOUBLE_EQ(getf(b, c.attribute), fb + 1);
        }

        // A single undo has to take back both moves on both lights, as they belong to one step.
        ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
        expect_start("after the undo");
        w = widget(c.label); // the page may have been rebuilt
        if (c.vector) {
            expect_vector(getv(w, NqVCGA_Vector), va, "the page shows the first light again");
        } else {
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), fa) << "the page shows the first light again";
        }

        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(drag(w));
        // Closed without a release, so the gadget itself has to close the bracket when it is taken
        // down.
        close_window();
        EXPECT_EQ(undo_depth(), 0) << "closing the window mid-drag closes the step";
        // The undo above brought the number back to `steps`, and the interrupted drag adds one
        // step again.
        EXPECT_EQ(undo_steps(), steps + 1);
        ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
        expect_start("after undoing the interrupted drag");
    }
}

// The spot's cone angles stay inside 0..pi: a relative drag over two spots stops each at the
// range's end, a NaN or an infinity leaves both as they were.
TEST_F(LightKindGadgetTest, SpotConeAnglesStayInsideHalfATurn)
{
    for (const char *label : {"Angle 1", "Angle 2"}) {
        SCOPED_TRACE(label);
        NqOBJ *a, *b;
        ASSERT_NE(show_two(SPOT, &a, &b), nullptr);
        const NqINT tag = strcmp(label, "Angle 1") == 0 ? NqLSSA_Angle1 : NqLSSA_Angle2;
        set_float(a, tag, 0.25);
        set_float(b, tag, 1.5);
        NqOBJ *w = widget(label);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(NqHostGadPress(w));
        // The first angle goes from 0.25 to 2.25. The second would reach 3.5 and stops at pi. Each
        // light is limited by itself, so the one at the end does not hold back the other.
        ASSERT_TRUE(NqHostGadDragFloat(w, 2.0, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, tag), 2.25);
        EXPECT_DOUBLE_EQ(getf(b, tag), M_PI);
        // Limiting to the range alone would not do: it would turn the infinities into pi and 0.
        // Such values have to be dropped before the write, and the drag as a whole still ends in
        // the normal way.
        for (NqFLOAT bad : {NAN, INFINITY, -INFINITY}) {
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, bad, FALSE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, tag), 2.25);
            EXPECT_DOUBLE_EQ(getf(b, tag), M_PI);
        }
        ASSERT_TRUE(NqHostGadPress(w));
        // The lower end: 2.25 - 3 would be -0.75 and stops at 0, while pi - 3, about 0.14, is
        // inside the range and is kept exactly.
        ASSERT_TRUE(NqHostGadDragFloat(w, -3.0, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, tag), 0.0);
        EXPECT_DOUBLE_EQ(getf(b, tag), M_PI - 3.0);
        close_window();
    }
}

// Size and quality of point lights: the radio switches both at once; a refresh disables the
// quality while some selected light is not a point light, has mapped shadows or no size, and
// lets the size follow the type only where all selected lights have the same one.
TEST_F(LightKindGadgetTest, PointLightEnablingRules)
{
    // Marks a row in which the refresh must not touch the size field. The value lies outside 0 and
    // 1, so it cannot be taken for a real state.
    constexpr int KEEP = -1;
    struct Light {
        NqINT type, shadow;
        NqFLOAT size;
    };
    // Types 1 and 2 disable both fields when the two lights share them. Different types keep the
    // size as it was but still disable the quality. The limit for the size is inclusive: 0.9e-08
    // disables the quality and 1e-08 does not.
    const struct {
        const char *what;
        Light a, b;
        int size_disabled; // KEEP: as it was
        int quality_disabled;
    } cases[] = {
        {"point lights", {0, 0, 1}, {0, 1, 2}, 0, 0},
        {"ambient lights", {1, 0, 1}, {1, 0, 1}, 1, 1},
        {"diffuse ambient lights", {2, 0, 1}, {2, 0, 1}, 1, 1},
        {"one ambient", {0, 0, 1}, {1, 0, 1}, KEEP, 1},
        {"one diffuse ambient", {2, 0, 1}, {0, 0, 1}, KEEP, 1},
        {"mapped shadows", {0, 0, 1}, {0, 2, 1}, 0, 1},
        {"a size below the limit", {0, 0, 1}, {0, 0, 0.9e-08}, 0, 1},
        {"a size at the limit", {0, 0, 1e-08}, {0, 0, 1}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *a, *b;
        NqOBJ *g = show_two(POINT, &a, &b);
        ASSERT_NE(g, nullptr);
        // Each row runs with the size field enabled and then disabled beforehand. For KEEP the
        // preset has to come through unchanged; for the other rows the result has to be the same
        // from both starting points.
        for (int preset : {0, 1}) {
            const Light *lights[] = {&c.a, &c.b};
            NqOBJ *objects[] = {a, b};
            for (int i = 0; i < 2; i++)
                NqSetAttrs(objects[i], NqLSPA_Type, NqIntToWord(lights[i]->type), NqLSA_CastShadow,
                           NqIntToWord(lights[i]->shadow), NqLSPA_Size, &lights[i]->size, NqTAG_END);
            // Set after the lights are changed and right before the refresh, so that nothing
            // caused by those changes can overwrite the preset.
            NqSetAttrs(widget("Size"), NqGA_Disabled, NqIntToWord(preset), NqTAG_END);
            NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
            EXPECT_EQ(disabled(widget("Size")), c.size_disabled == KEEP ? preset : c.size_disabled) << preset;
            EXPECT_EQ(disabled(widget("Quality")), c.quality_disabled) << preset;
        }
    }

    NqOBJ *a, *b;
    ASSERT_NE(show_two(POINT, &a, &b), nullptr);
    NqOBJ *radio = type_radio();
    const NqINT steps = undo_steps();
    // The test sends no refresh here: the choice itself has to write the type to both lights and
    // leave the two fields in the right state.
    ASSERT_TRUE(NqHostGadChooseInt(radio, NqLSPTYPE_AMBIENT));
    EXPECT_EQ(geti(a, NqLSPA_Type), NqLSPTYPE_AMBIENT);
    EXPECT_EQ(geti(b, NqLSPA_Type), NqLSPTYPE_AMBIENT);
    EXPECT_EQ(disabled(widget("Size")), 1);
    EXPECT_EQ(disabled(widget("Quality")), 1);
    EXPECT_TRUE(bracket_messages().empty()) << "a choice is no drag";
    // No bracket was sent, and yet both lights change in one step, so a single undo would cover
    // the whole choice.
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(NqHostGadChooseInt(radio, NqLSPTYPE_RADIAL));
    EXPECT_EQ(geti(a, NqLSPA_Type), NqLSPTYPE_RADIAL);
    EXPECT_EQ(disabled(widget("Size")), 0);
}

TEST_F(LightKindGadgetTest, SpotQualityNeedsRayTracedShadowsAndASize)
{
    // The first light always qualifies, so each result is decided by the second one alone. Only
    // mode 2, mapped shadows, disables the quality: the last row has mode 0 and stays enabled,
    // because its size reaches the limit of 1e-08.
    const struct {
        const char *what;
        NqINT shadow_b;
        NqFLOAT size_b;
        int disabled;
    } cases[] = {
        {"ray traced with a size", 1, 2, 0},
        {"mapped shadows", 2, 2, 1},
        {"a size below the limit", 1, 0.5e-08, 1},
        {"a size at the limit", 0, 1e-08, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *a, *b;
        NqOBJ *g = show_two(SPOT, &a, &b);
        ASSERT_NE(g, nullptr);
        const NqFLOAT size_a = 1;
        NqSetAttrs(a, NqLSA_CastShadow, NqIntToWord(1), NqLSSA_Size, &size_a, NqTAG_END);
        NqSetAttrs(b, NqLSA_CastShadow, NqIntToWord(c.shadow_b), NqLSSA_Size, &c.size_b, NqTAG_END);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_EQ(disabled(widget("Quality")), c.disabled);
    }
}

// A gadget's refresh looks only at lights of its own kind: another kind's light that would
// disable the quality changes nothing.
TEST_F(LightKindGadgetTest, RefreshesLookOnlyAtTheirOwnKindOfLight)
{
    for (const Kind &k : {SPOT, POINT}) {
        SCOPED_TRACE(k.name);
        NqOBJ *a, *b;
        NqOBJ *g = show_two(k, &a, &b);
        ASSERT_NE(g, nullptr);
        const NqFLOAT size = 1;
        // Both lights of the gadget's own kind get a size well above the limit, so that a missing
        // size cannot be what disables the quality.
        for (NqOBJ *o : {a, b})
            NqSetAttrs(o, k.light == NqCLID_SPOTLIGHT ? NqLSSA_Size : NqLSPA_Size, &size, NqTAG_END);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(CLID_WATCHEDLAYER, NqTAG_END);
        ASSERT_NE(other, nullptr);
        // Mapped shadows would disable the quality if this light were of the gadget's own kind.
        // The field staying enabled thus shows that the light was passed over.
        NqOBJ *stranger = (NqOBJ *)NqObjectCreate(k.light == NqCLID_SPOTLIGHT ? NqCLID_LIGHTPOINT : NqCLID_SPOTLIGHT,
                                                  NqLSA_CastShadow, NqIntToWord(2), NqTAG_END);
        NqSendMsgA3(other, NqOLAYM_INSERT, NULL, NULL, stranger);
        NqSendMsgA3(other, NqOLAYM_SELECTOBJ, NULL, NULL, stranger);
        NqOBJ *list = nullptr;
        NqGetAttrs(other, NqOLAYA_SelectList, &list, NqTAG_END);
        // The list comes from the other layer and holds nothing but the foreign light. It is valid
        // only until that layer is deleted below.
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, list);
        EXPECT_EQ(disabled(widget("Quality")), 0);
        NqObjectDelete(other);
    }
}

// Adds a layer of materials and opens the window with it, which the spot gadget needs to fill its
// material selector. The layer is kept alive by the test itself and deleted after the window.
class SpotMaterialTest : public LightKindGadgetTest {
  protected:
    NqOBJ *materials = nullptr;
    void SetUp() override
    {
        LightKindGadgetTest::SetUp();
        materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(materials, nullptr);
        NqSendMsgA(materials, NqRM_REF, NULL); // the test's own: the window's is not the last
        // A failed assertion inside the lambda leaves only the lambda, not the set-up. The failure
        // is still recorded, but the materials after it are added all the same.
        auto add = [&](NqCLID clid, const char *name, bool volume) {
            NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqRA_Name, (void *)name, NqTAG_END);
            ASSERT_NE(o, nullptr);
            if (volume) {
                ASSERT_NE(NqHostMaterialAddPhase(o, 1, NqCLID_PHASEVOLUME), nullptr);
            }
            NqSendMsgA3(materials, NqOLAYM_INSERT, NULL, NULL, o);
        };
        // Each entry stands for one reason: "Plain" has no volume phase, "Library" has one but is
        // a library, and "Channel" is no material at all. "Fog" and "Smoke" are the ones to be
        // listed, with unsuitable entries between them so that positions in the layer and in the
        // list differ.
        add(NqCLID_VOV, "Plain", false);
        add(NqCLID_VOV, "Fog", true);
        add(NqCLID_MATERIALLIBRARY, "Library", true);
        add(NqCLID_COLORCHANNEL, "Channel", false);
        add(NqCLID_VOV, "Smoke", true);
    }
    void TearDown() override
    {
        // The window refers to the materials layer, so it is closed before that layer is deleted.
        // The base tear-down follows last.
        close_window();
        NqObjectDelete(materials);
        LightKindGadgetTest::TearDown();
    }
    // Opens the properties window with the materials layer on two selected spot lights.
    void open(NqOBJ **a, NqOBJ **b)
    {
        *a = add_selected(NqCLID_SPOTLIGHT);
        *b = add_selected(NqCLID_SPOTLIGHT);
        // Created directly, because the materials layer is given as an attribute when the window
        // is made. The lights are selected beforehand, so that the message below has something to
        // show.
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Materials, materials,
                                      NqTAG_END);
        ASSERT_NE(win, nullptr);
        NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        ASSERT_NE(gadget_of(NqCLID_SPOTLIGHTSOURCEGADGET), nullptr);
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        char **labels = nullptr;
        NqGetAttrs(material_selector(), NqMXILTGA_Labels, &labels, NqTAG_END);
        for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
        return out;
    }
    static std::string material_of(NqOBJ *light)
    {
        const char *name = nullptr;
        NqGetAttrs(light, NqLSA_Material, &name, NqTAG_END);
        // A light without a name and one with an empty name look the same to the tests, as both
        // give an empty string.
        return name ? name : "";
    }
};

// Only materials with a volume phase are listed (never a material library, never anything that
// is no material); choosing one names it on every selected spot light.
TEST_F(SpotMaterialTest, OffersVolumetricMaterialsAndWritesTheChosenName)
{
    NqOBJ *a, *b;
    open(&a, &b);
    EXPECT_EQ(entries(), (std::vector<std::string>{"None", "Fog", "Smoke"}));
    NqOBJ *selector = material_selector();
    // The number is a position in the filtered list: 0 "None", 1 "Fog", 2 "Smoke". In the layer
    // "Smoke" is the fifth object, so a gadget that used the number on the layer directly would
    // name the wrong material.
    ASSERT_TRUE(NqHostGadChooseInt(selector, 2));
    EXPECT_EQ(material_of(a), "Smoke");
    EXPECT_EQ(material_of(b), "Smoke");
    // Looked up again, since the write may have led to a new page and the old pointer would then
    // be stale.
    selector = material_selector();
    EXPECT_EQ(text_of(selector, NqLLCA_ActiveByLabel), "Smoke") << "the page shows the choice";
    // Entry 0 is no material of the layer. Choosing it has to clear the name on both lights and
    // must not write the word "None".
    ASSERT_TRUE(NqHostGadChooseInt(selector, 0));
    EXPECT_EQ(material_of(a), "");
    EXPECT_EQ(material_of(b), "");
}

TEST_F(SpotMaterialTest, ShowsTheSelectedLightsMaterial)
{
    NqOBJ *a, *b;
    open(&a, &b);
    NqOBJ *g = gadget_of(NqCLID_SPOTLIGHTSOURCEGADGET);
    // When the lights differ, the first one's material is shown and the conflict is marked. With
    // no material on either light the label is empty and there is no conflict.
    const struct {
        const char *a, *b, *shown;
        NqINT conflict;
    } cases[] = {{"Fog", "Fog", "Fog", 0}, {"Smoke", "Fog", "Smoke", 1}, {"", "", "", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        NqSetAttrs(a, NqLSA_Material, (void *)c.a, NqTAG_END);
        NqSetAttrs(b, NqLSA_Material, (void *)c.b, NqTAG_END);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        NqOBJ *selector = material_selector();
        EXPECT_EQ(text_of(selector, NqLLCA_ActiveByLabel), c.shown);
        EXPECT_EQ(conflict(selector), c.conflict);
    }
}

// A new unit converter reaches the gadget's own value fields and the light-source gadget's; a
// new window takes the gadget's group along.
TEST_F(LightKindGadgetTest, SetHandsTheConverterAndTheWindowOn)
{
    // "Intensity" belongs to the inherited page, so its presence in each row checks that the
    // converter is passed on to the superclass as well. The special light has no frame, so its
    // slider stands for the group.
    const struct {
        Kind kind;
        std::vector<const char *> floats, vectors;
        NqCLID top; // what the window holds of the group
        const char *top_text;
    } cases[] = {
        {SPOT,
         {"Angle 1", "Angle 2", "Size", "Intensity"},
         {"Position", "Aimpoint"},
         NqCLID_FRAME,
         "Spot light properties"},
        {POINT, {"Size", "Intensity"}, {"Position"}, NqCLID_FRAME, "Point light properties"},
        {SPECIAL, {"Intensity"}, {}, NqCLID_SLIDER, "Quality"},
    };
    int converter = 0; // any address will do: the fields only keep it
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.name);
        NqOBJ *a, *b;
        NqOBJ *g = show_two(c.kind, &a, &b);
        ASSERT_NE(g, nullptr);
        NqSetAttrs(g, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
        for (const char *f : c.floats) {
            void *got = nullptr;
            NqGetAttrs(widget(f), NqFLGA_UnitConverter, &got, NqTAG_END);
            EXPECT_EQ(got, &converter) << f;
        }
        for (const char *v : c.vectors) {
            void *got = nullptr;
            NqGetAttrs(widget(v), NqVCGA_UnitConverter, &got, NqTAG_END);
            EXPECT_EQ(got, &converter) << v;
        }
        // Kept to be compared after both moves: the same object has to turn up in the new parent
        // and again in the old one, so the group is moved and not made anew.
        NqOBJ *top = find_widget(c.top, NqGA_Text, c.top_text);
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqTAG_END);
        ASSERT_NE(other, nullptr);
        NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
        EXPECT_EQ(find_in(window, c.top, NqGA_Text, c.top_text), nullptr) << "left in the window";
        EXPECT_EQ(find_in(other, c.top, NqGA_Text, c.top_text), top);
        // The group returns before `other` is deleted, because it would otherwise still be a child
        // of the widget being deleted.
        NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
        NqObjectDelete(other);
        EXPECT_EQ(find_widget(c.top, NqGA_Text, c.top_text), top);
    }
}

// A refresh without a select list leaves the widgets alone; edits without a layer write
// nothing and send nothing.
TEST_F(LightKindGadgetTest, RefreshWithoutAListAndEditsWithoutALayerAreSafe)
{
    const struct {
        Kind kind;
        const char *label;
        NqINT attribute;
    } cases[] = {
        {SPOT, "Size", NqLSSA_Size},
        {SPOT, "Aimpoint", NqLSSA_Ray},
        {POINT, "Position", NqLSPA_Center},
        {SPECIAL, "Quality", NqLSSPEA_Quality},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + c.label);
        NqOBJ *a, *b;
        NqOBJ *g = show_two(c.kind, &a, &b);
        ASSERT_NE(g, nullptr);
        // Sent while the model is still set, so the null list is the only thing missing. There is
        // no result to compare; the edits below also show that the gadget still works afterwards.
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
        NqSetAttrs(g, NqWGA_Model, nullptr, NqTAG_END);
        // Emptied once the model is gone, so that every entry found later would come from an edit
        // without a layer.
        layer_log().clear();
        NqOBJ *w = widget(c.label);
        const NqVECTOR v = {7, 7, 7};
        // The rows mix three widget classes, and the class decides which drag call and which
        // comparison is right for the value.
        const NqCLID clid = NqCL_ID(w);
        ASSERT_TRUE(NqHostGadPress(w));
        if (clid == NqCLID_VECTORGADGET)
            NqHostGadDragVector(w, &v, FALSE);
        else if (clid == NqCLID_SLIDER)
            NqHostGadDragInt(w, 7);
        else
            NqHostGadDragFloat(w, 7, FALSE);
        ASSERT_TRUE(NqHostGadRelease(w));
        // Not even a bracket or a lock may be sent: the gadget has to notice the missing layer at
        // the press and not only when it writes.
        EXPECT_TRUE(layer_log().empty());
        if (clid == NqCLID_VECTORGADGET) {
            EXPECT_NE(getv(a, c.attribute).r, 7.0);
        } else if (clid == NqCLID_SLIDER) {
            EXPECT_NE(geti(a, c.attribute), 7);
        } else {
            EXPECT_NE(getf(a, c.attribute), 7.0);
        }
    }
    NqOBJ *a, *b;
    NqOBJ *g = show_two(POINT, &a, &b);
    NqSetAttrs(g, NqWGA_Model, nullptr, NqTAG_END);
    // The radio writes without a drag, so it needs a check of its own. The light has to keep its
    // radial type although the radio itself accepts the choice.
    ASSERT_TRUE(NqHostGadChooseInt(type_radio(), NqLSPTYPE_AMBIENT));
    EXPECT_EQ(geti(a, NqLSPA_Type), NqLSPTYPE_RADIAL);
}

// Whatever part cannot be made, the gadget is not made and leaves nothing behind (the test
// build checks for leaks).
TEST_F(LightKindGadgetTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *a, *b;
    ASSERT_NE(show_two(SPOT, &a, &b), nullptr);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    FailingParts parts({NqCLID_PACKER, NqCLID_FRAME, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX,
                        NqCLID_CYCLE, NqCLID_SLIDER, NqCLID_RADIO, NqCLID_LISTLAYERCYCLE, NqCLID_INTEGER});
    // The parts before this class's own are the superclasses': their failures are theirs to
    // clean up.
    FailingParts::made() = 0;
    // The superclass gadget is made alone to count its parts. A derived gadget makes the inherited
    // parts first, so a failure with a number up to this count happens before its own code makes
    // anything.
    NqOBJ *base =
        (NqOBJ *)NqObjectCreate(NqCLID_LIGHTSOURCEGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(base, nullptr);
    NqObjectDelete(base);
    const int inherited_parts = FailingParts::made();
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        // A complete creation per kind tells how many parts there are, as each kind adds a
        // different group. `fail_at` is 0 here, so nothing fails during the count.
        NqOBJ *whole = (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GT(parts_made, inherited_parts);
        // Lets each part fail once, the inherited ones too. The creation has to answer null every
        // time; the count of widgets is compared only where the failing part is one of the
        // gadget's own.
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            // Taken anew before each try, so that one failing number does not spoil the comparison
            // for the numbers after it.
            const size_t before = descendants(window);
            EXPECT_EQ(NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END), nullptr) << fail;
            if (fail > inherited_parts) {
                EXPECT_EQ(descendants(window), before) << "left in the window, part " << fail;
            }
        }
    }
    // The setting is static, so it is reset to keep creations after this test from failing.
    FailingParts::fail_at() = 0;
}

TEST_F(LightKindGadgetTest, EachGadgetAsksForARefreshOnItsOwnAttributes)
{
    // Tag 0 stands in each row and must be answered with yes. The spot gadget also answers for
    // `NqLSA_Material`, which the light-source gadget alone turns down, because only the spot has
    // a selector to show it.
    const struct {
        Kind kind;
        std::vector<NqINT> tags;
    } cases[] = {
        {SPOT,
         {0, NqLSSA_Angle1, NqLSSA_Angle2, NqLSSA_A1, NqLSSA_A2, NqLSA_CastShadow, NqLSA_Material, NqLSSA_Size,
          NqLSSA_Quality, NqPRIMM_TRANSFORM, NqLSSA_Center, NqLSSA_Ray}},
        {POINT, {0, NqPRIMM_TRANSFORM, NqLSPA_Size, NqLSA_CastShadow, NqLSPA_Type, NqLSPA_Center, NqLSPA_Quality}},
        {SPECIAL, {0, NqLSSPEA_Quality}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.name);
        NqOBJ *a, *b;
        NqOBJ *g = show_two(c.kind, &a, &b);
        ASSERT_NE(g, nullptr);
        for (NqINT tag : c.tags)
            EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
    }
}

} // namespace
