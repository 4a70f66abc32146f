// The distant-gravity, fan and input-plane tool bars, shown by the host's selection gadget for
// two selected objects of their kind and driven through their widgets as a user would.
#include "selgad/s3forces.h"

#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqmx.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// One table describes three tool bars, and each test loops over it, so a bar is covered by adding
// a case and not a test. The fixture registers the bars, makes a scene with two objects of a
// case's kind and fetches the bar the selection gadget shows for them. Widgets are found by their
// index in the case, which must match the bar's gadget array. The kind selects the gadget class,
// the attributes to read and the way to drive a widget: fields, angles and vectors are dragged,
// choices and check boxes get one integer. Results are read from the objects and the primitive
// layer's undo counters.
enum WidgetKind { FIELD, ANGLE, VECTOR, CHOICE, CHECK };

// One widget of a bar. It carries no slot: its position in the case's widget list is also its
// index in the bar's gadget array, so the rows must stay in tool-bar order.
struct WidgetCase {
    WidgetKind kind;
    const char *label;
    const char *tip; // "" none
    NqINT attribute;
    int method;
    NqINT unit;                      // fields
    int pack_flags;                  // 0: packed without parameters
    std::vector<std::string> labels; // choices
};

// One tool bar with the object class it serves. The registration function is kept as a pointer so
// the fixture can register the three bars in one loop.
struct BarCase {
    const char *name;
    int (*registration)(NqAPP *);
    NqCLID bar, object;
    const char *help;
    std::vector<WidgetCase> widgets;
    // Tags for which the bar must ask for a refresh. The list can go beyond the widgets' own
    // attributes: the input plane also watches its corner points, width and height, which have no
    // widget here.
    std::vector<NqINT> watched;
};

const std::vector<BarCase> &bars()
{
    // Built once, on the first call, and handed out by const reference, so references to a case
    // stay valid for the whole run. The gravity case has to stay first, because one test picks it
    // by index 0.
    static const std::vector<BarCase> cases = {
        {"gravity",
         NqRegisterGravityToolGadgetClass,
         NqCLID_GRAVITYTOOLGADGET,
         NqCLID_DISTANTGRAVITY,
         "models/geometrics/primitives/gravityobject",
         {{FIELD, "Strength", "", NqDGRAVA_Strength, NqDGRAVTGM_STRENGTH, NqUNIU_ABSOLUTE, 6, {}}},
         {0, NqDGRAVA_Strength}},
        {"fan",
         NqRegisterFanToolGadgetClass,
         NqCLID_FANTOOLGADGET,
         NqCLID_FAN,
         "models/geometrics/primitives/fanobject",
         {{FIELD, "Velocity", "Fluid velocity", NqPRIMA_FluidVelocity, NqFANTGM_SETVELOCITY, NqUNIU_ABSOLUTE, 2, {}},
          {FIELD,
           "Turbulence",
           "Specifies turbulence factor (0.0 ... 1.0)",
           NqFANA_Turbulence,
           NqFANTGM_SETTURBULENCE,
           NqUNIU_ABSOLUTE,
           2,
           {}},
          {FIELD, "Radius", "Radius of the fan", NqFANA_Radius, NqFANTGM_SETRADIUS, NqUNIU_DISTANCE, 2, {}},
          {CHOICE,
           "Radial falloff",
           "Defines how flow weakens by the distance from axis",
           NqFANA_RadiusFalloff,
           NqFANTGM_SETRADFALLOFF,
           0,
           0,
           {"Constant", "Linear", "Quadric"}},
          {CHOICE,
           "Axis falloff",
           "Defines how flow weakens along the axis",
           NqFANA_AxisFalloff,
           NqFANTGM_SETAXFALLOFF,
           0,
           0,
           {"Constant", "Linear"}}},
         {0, NqPRIMA_FluidVelocity, NqFANA_Turbulence, NqFANA_Radius, NqFANA_RadiusFalloff, NqFANA_AxisFalloff}},
        {"input plane",
         NqRegisterInputPlaneToolGadgetClass,
         NqCLID_IPLANETOOLGADGET,
         NqCLID_INPUTPLANEOBJECT,
         "models/geometrics/primitives/inputplaneobject",
         {{CHECK,
           "Current",
           "Make the input plane object the current input plane",
           NqIPLANEA_Current,
           NqIPLTGM_CURRENT,
           0,
           0,
           {}},
          {VECTOR,
           "Origin",
           "Control postion of the input plane",
           NqPRIMA_TotalTranslate,
           NqIPLTGM_ORIGIN,
           NqUNIU_DISTANCE,
           0,
           {}},
          {ANGLE, "Heading", "Control heading angle", NqIPLANEA_Heading, NqIPLTGM_HEADING, NqUNIU_ANGLE, 0, {}},
          {ANGLE, "Pitching", "Control pitching angle", NqIPLANEA_Pitching, NqIPLTGM_PITCHING, NqUNIU_ANGLE, 0, {}},
          {ANGLE, "Banking", "Banking angle", NqIPLANEA_Banking, NqIPLTGM_BANKING, NqUNIU_ANGLE, 0, {}}},
         {0, NqRECTA_P0, NqRECTA_P1, NqRECTA_P2, NqRECTA_Width, NqRECTA_Height, NqPRIMM_TRANSFORM,
          NqPRIMA_TotalTranslate, NqIPLANEA_Heading, NqIPLANEA_Pitching, NqIPLANEA_Banking, NqIPLANEA_Current}},
    };
    return cases;
}

NqCLID class_of(WidgetKind k)
{
    // Fields and angles are both float gadgets and differ only in unit and limits. There is no
    // default case; the 0 after the switch is reached only by a value outside the enum.
    switch (k) {
    case FIELD:
    case ANGLE: return NqCLID_FLOATGADGET;
    case VECTOR: return NqCLID_VECTORGADGET;
    case CHOICE: return NqCLID_CYCLE;
    case CHECK: return NqCLID_CHECKBOX;
    }
    return 0;
}

// Must name the same kinds that class_of() maps to the float gadget, since the tests use it to
// decide when to read float gadget attributes and when to pass a float value.
bool is_float(WidgetKind k) { return k == FIELD || k == ANGLE; }

class ForceBarTest : public SelGadTest {
  protected:
    // Both point to objects of the case last given to open(), so a loop over several bars must not
    // use them before its own open() call.
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        // Runs before the loop because the registrations need app, which the base fixture
        // provides.
        SelGadTest::SetUp();
        for (const BarCase &c : bars()) {
            for (int i = 0; i < 2; i++) ASSERT_EQ(c.registration(app), 1) << c.name; // a second call makes nothing
            // Maps the object class to its bar. Without this entry open() could not expect the
            // selection gadget to choose this bar for the two objects.
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object), W(c.bar), NqTAG_END);
        }
    }

    // Two selected objects of the case's kind and the bar the selection gadget shows for them.
    NqOBJ *open(const BarCase &c)
    {
        // Each call starts from a new scene, so values, selection and undo steps of an earlier
        // pass don't leak into the next. It also comes before selgad is used, which a previous
        // pass may have set to null.
        new_scene();
        a = add_prim(c.object);
        b = add_prim(c.object);
        if (!a || !b || NqSelGadShow(selgad) != 1) return nullptr;
        NqOBJ *bar = NqSelGadBar(selgad, 0);
        // The class check matters because widget() reads the bar's memory as a force tool
        // structure. A wrong or missing bar becomes null, on which the callers stop.
        return bar && NqCL_ID(bar) == c.bar ? bar : nullptr;
    }

    static NqOBJ *widget(NqOBJ *bar, size_t i)
    {
        // The class is looked up from the bar itself, which lets one helper serve the three bar
        // classes. It relies on them sharing this data structure.
        NqFORCETOOLDATA *d = (NqFORCETOOLDATA *)NqCL_IADDR(NqClassFind(NqCL_ID(bar)), bar);
        // An index past the gadget array gives null and not a read outside it.
        return i < NqFORCETOOL_MAXWIDGETS ? d->gad[i] : nullptr;
    }

    static std::vector<NqOBJ *> slaves(NqOBJ *bar) { return packer_slaves(bar_data(bar)->packer); }

    static NqVECTOR getv(NqOBJ *o, NqINT tag)
    {
        // Filled with -1 so that an attribute nobody answers shows up as a wrong value and not as
        // leftover memory.
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // The vector is taken by value, so callers can pass a braced list and the call still has an
    // address to hand over.
    static void putv(NqOBJ *o, NqINT tag, NqVECTOR v) { NqSetAttrs(o, tag, &v, NqTAG_END); }

    // The value of a float or vector field's attribute as one number (a vector by its x).
    static double value_of(NqOBJ *o, const WidgetCase &w)
    {
        // A vector is judged by its first component, which lets the drag tests treat the three
        // draggable kinds alike.
        return w.kind == VECTOR ? getv(o, w.attribute).r : getf(o, w.attribute);
    }
    static void put_value(NqOBJ *o, const WidgetCase &w, double v)
    {
        // The other two components get fixed values, 5 and 6, the same for both objects. Only x
        // can then conflict, and a drag that disturbs y is noticed.
        if (w.kind == VECTOR)
            putv(o, w.attribute, {(NqFLOAT)v, 5, 6});
        else
            putf(o, w.attribute, v);
    }
    // A relative drag of the field by `step` (a vector field's x only).
    static bool drag(NqOBJ *field, const WidgetCase &w, double step)
    {
        // The step is relative, so it is added to what each object holds. For a vector, y and z
        // are dragged by 0.
        if (w.kind != VECTOR) return NqHostGadDragFloat(field, step, TRUE);
        const NqVECTOR v = {(NqFLOAT)step, 0, 0};
        return NqHostGadDragVector(field, &v, TRUE);
    }

    // The tests take the difference of the step count around an action, and read the depth to see
    // whether a step is still open.
    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(ForceBarTest, EachBarShowsItsWidgetsInOrderBehindTheBaseToggles)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NqClassFind(c.bar)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        NqPRIMTOOLDATA *base = bar_data(bar);
        // These bars must come without the reset button, so the number of base gadgets differs
        // from a bar that has it.
        EXPECT_EQ(base->gad_resethandles, nullptr);
        EXPECT_NE(base->gad_rtinvisible, nullptr);
        EXPECT_NE(base->gad_wfinvisible, nullptr);

        const std::vector<NqOBJ *> all = slaves(bar);
        // One slave more than the widgets is required for the separator. This also guarantees that
        // first is at least 1, so the index first - 1 below can't wrap around.
        ASSERT_GE(all.size(), c.widgets.size() + 1);
        // Counted from the end, so the check does not depend on how many base gadgets come before.
        // For the fan's five widgets, first is the size minus 5 and the separator sits just before
        // it.
        const size_t first = all.size() - c.widgets.size();
        EXPECT_EQ(NqCL_ID(all[first - 1]), NqCLID_SEPARATORGADGET);
        for (size_t i = 0; i < c.widgets.size(); i++) {
            const WidgetCase &w = c.widgets[i];
            SCOPED_TRACE(w.label);
            NqOBJ *o = all[first + i];
            EXPECT_EQ(o, widget(bar, i));
            EXPECT_EQ(NqCL_ID(o), class_of(w.kind));
            EXPECT_EQ(text_of(o), w.label);
            EXPECT_EQ(text_of(o, NqGA_ToolTip), w.tip);
            // A widget packed without parameters must report flags of 0, so this comparison covers
            // both ways of packing.
            EXPECT_EQ(packer_slave(base->packer, o)->attrs[NqPAOF_HORIZONTAL].flags, w.pack_flags);
            if (is_float(w.kind)) {
                EXPECT_EQ(layer_int_of(o, NqFLGA_UnitType), w.unit);
                EXPECT_EQ(layer_int_of(o, NqFLGA_UseScaleCanvas), 1);
                EXPECT_NE(layer_int_of(o, NqFLGA_NoSlider), 1) << "a field with a slider reports its press";
            }
            if (w.kind == ANGLE) {
                // An angle field covers half a turn either way, in radians.
                EXPECT_DOUBLE_EQ(getf(o, NqFLGA_Min), -3.141592653589793);
                EXPECT_DOUBLE_EQ(getf(o, NqFLGA_Max), 3.141592653589793);
            }
            if (w.kind == VECTOR) {
                EXPECT_EQ(layer_int_of(o, NqVCGA_UnitType), w.unit);
            }
            if (w.kind == CHOICE) {
                // A null list leaves the result empty, which then fails against the expected
                // labels without being dereferenced.
                char **labels = nullptr;
                NqGetAttrs(o, NqMXILTGA_Labels, &labels, NqTAG_END);
                std::vector<std::string> got;
                for (int n = 0; labels && labels[n]; n++) got.push_back(labels[n]);
                EXPECT_EQ(got, w.labels);
            }
        }
    }
}

TEST_F(ForceBarTest, NeedsUpdateAnswersForTheBarsTagsAndLeavesTheRestToTheBase)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        auto needs = [bar](NqINT tag) { return NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)) != NULL; };
        // The watched list also holds 0, so a request without a particular tag must be answered
        // with yes as well.
        for (NqINT tag : c.watched) EXPECT_TRUE(needs(tag)) << tag;
        for (const WidgetCase &w : c.widgets) EXPECT_TRUE(needs(w.attribute)) << w.label;
        EXPECT_FALSE(needs(NqPRIMA_Flags)) << "a change the bar does not show";
        EXPECT_TRUE(needs(NqPRIMA_RtInvisible)) << "the base's tags stay";
    }
    // Picks the gravity case by its position in the table. The three bars share one data layout,
    // so this shows that the tags they answer for are still kept apart.
    NqOBJ *gravity = open(bars()[0]);
    ASSERT_NE(gravity, nullptr);
    EXPECT_FALSE(NqSendMsgA3(gravity, NqPTGM_NEEDSUPDATE, NULL, NULL, W(NqFANA_Radius)))
        << "the gravity bar does not watch the fan's radius";
}

// On two objects with different values: the refresh marks the conflict, a click changes
// nothing, a relative drag moves each from its own value in one undo step, and undo restores
// each and the refreshed bar shows them.
TEST_F(ForceBarTest, AValueFieldMovesEachSelectedObjectFromItsOwnValueInOneUndoStep)
{
    for (const BarCase &c : bars()) {
        for (size_t i = 0; i < c.widgets.size(); i++) {
            const WidgetCase &f = c.widgets[i];
            // Choices and check boxes have no drag and are covered by the next test.
            if (f.kind == CHOICE || f.kind == CHECK) continue;
            SCOPED_TRACE(std::string(c.name) + " " + f.label);
            NqOBJ *bar = open(c);
            ASSERT_NE(bar, nullptr);
            put_value(a, f, 1);
            put_value(b, f, 2);
            NqSelGadRefresh(selgad, f.attribute);
            NqOBJ *w = widget(bar, i);
            // A vector gadget marks conflicts per component. Only x differs between the two
            // objects, so its x mark is the one to read.
            const NqINT conflict = f.kind == VECTOR ? NqVCGA_ConflictX : NqGA_Conflict;
            EXPECT_EQ(layer_int_of(w, conflict), 1);

            // A click without movement may open and close a step but must not write a value.
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value_of(a, f), 1) << "a click changed the value";
            EXPECT_DOUBLE_EQ(value_of(b, f), 2);
            EXPECT_EQ(undo_depth(), 0);

            // Read after the click, so the count covers the drag alone.
            const NqINT before_drag = undo_steps();
            ASSERT_TRUE(NqHostGadPress(w));
            // Two moves of 0.25 make 0.5 in total: a goes from 1 to 1.5 and b from 2 to 2.5. The
            // distance between them staying 1 shows that each moved from its own value.
            ASSERT_TRUE(drag(w, f, 0.25));
            ASSERT_TRUE(drag(w, f, 0.25));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value_of(a, f), 1.5);
            EXPECT_DOUBLE_EQ(value_of(b, f), 2.5);
            EXPECT_EQ(undo_depth(), 0);
            EXPECT_EQ(undo_steps(), before_drag + 1) << "one drag, one undo step";
            if (f.kind == VECTOR) {
                EXPECT_DOUBLE_EQ(getv(a, f.attribute).s, 5) << "the other components stay";
            }

            ASSERT_TRUE(undo());
            EXPECT_DOUBLE_EQ(value_of(a, f), 1);
            EXPECT_DOUBLE_EQ(value_of(b, f), 2);
            // The undo changed the objects and not the widget, so the bar is refreshed before the
            // widget is read again.
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, conflict), 1) << "the bar shows the restored values";
            // Although the values disagree, the widget shows that of a, the object added first.
            if (f.kind == VECTOR)
                EXPECT_DOUBLE_EQ(getv(w, NqVCGA_Vector).r, 1);
            else
                EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1);
        }
    }
}

// Choice lists and check boxes write the chosen value to every selected object; a refresh
// shows the common value or marks the disagreement.
TEST_F(ForceBarTest, AChoiceOrCheckBoxWritesEverySelectedObjectAndARefreshShowsIt)
{
    for (const BarCase &c : bars()) {
        for (size_t i = 0; i < c.widgets.size(); i++) {
            const WidgetCase &f = c.widgets[i];
            if (f.kind != CHOICE && f.kind != CHECK) continue;
            SCOPED_TRACE(std::string(c.name) + " " + f.label);
            NqOBJ *bar = open(c);
            ASSERT_NE(bar, nullptr);
            NqOBJ *w = widget(bar, i);
            const NqINT shown = f.kind == CHOICE ? NqMXGA_Active : NqGCBA_Checked;
            // Both start at 0, so the 1 chosen below is a real change on each object.
            puti(a, f.attribute, 0);
            puti(b, f.attribute, 0);
            // Counted after the starting values are written, which keeps those writes out of the
            // comparison.
            const NqINT steps = undo_steps();
            ASSERT_TRUE(NqHostGadChooseInt(w, 1));
            EXPECT_EQ(layer_int_of(a, f.attribute), 1);
            EXPECT_EQ(layer_int_of(b, f.attribute), 1);
            EXPECT_EQ(undo_steps(), steps + 1);
            EXPECT_EQ(undo_depth(), 0);

            // Clears the widget's own state, so the 1 it shows after the refresh can only have
            // been read from the objects.
            puti(w, shown, 0);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, shown), 1);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 0);
            ASSERT_TRUE(undo());
            EXPECT_EQ(layer_int_of(a, f.attribute), 0);
            EXPECT_EQ(layer_int_of(b, f.attribute), 0);
            // After the undo both objects hold 0. Raising b alone to 1 is enough to make them
            // disagree.
            puti(b, f.attribute, 1);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);
        }
    }
}

// The bar goes while a field is held, with the window closed or the selection removed: the
// drag's undo step is closed and undo restores the values from before the drag.
TEST_F(ForceBarTest, ABarGoingMidDragClosesTheUndoStep)
{
    // Both ways of losing the bar are run for each draggable widget, with a fresh scene from
    // open() every time.
    for (bool close_window : {true, false}) {
        for (const BarCase &c : bars()) {
            for (size_t i = 0; i < c.widgets.size(); i++) {
                const WidgetCase &f = c.widgets[i];
                if (f.kind == CHOICE || f.kind == CHECK) continue;
                SCOPED_TRACE(std::string(c.name) + " " + f.label + (close_window ? ", window" : ", selection"));
                NqOBJ *bar = open(c);
                ASSERT_NE(bar, nullptr);
                put_value(a, f, 1);
                put_value(b, f, 2);
                NqOBJ *w = widget(bar, i);
                ASSERT_TRUE(NqHostGadPress(w));
                // Takes a from 1 to 1.75 and b from 2 to 2.75, which still lies below the angle
                // fields' upper limit of about 3.14.
                ASSERT_TRUE(drag(w, f, 0.75));
                // The step stays open because no release is sent. The teardown that follows must
                // close it.
                EXPECT_EQ(undo_depth(), 1);
                if (close_window) {
                    // The selection gadget is deleted before its window, and a new window is made
                    // because the next pass shows a bar again.
                    NqObjectDelete(selgad);
                    selgad = nullptr;
                    NqObjectDelete(win);
                    win = window(240, 40);
                } else {
                    // An empty selection leaves the gadget with no bar to show, so the held field
                    // goes while the window remains.
                    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
                    EXPECT_EQ(NqSelGadShow(selgad), 0);
                }
                EXPECT_EQ(undo_depth(), 0);
                // The primitive layer outlives the bar, so the closed step can still be undone, on
                // both objects at once.
                ASSERT_TRUE(undo());
                EXPECT_DOUBLE_EQ(value_of(a, f), 1);
                EXPECT_DOUBLE_EQ(value_of(b, f), 2);
            }
        }
    }
}

TEST_F(ForceBarTest, TheBaseTogglesActOnEverySelectedObject)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        // The shared helper gets the bar and both objects, since a toggle has to write to each of
        // them.
        expect_base_toggles_write_every(bar, {a, b});
    }
}

// A bar without a primitive layer, or on a layer without a selection: its widgets' methods
// write nothing and a refresh leaves the widgets as they are.
TEST_F(ForceBarTest, WithoutAPrimitiveLayerOrSelectionTheHandlersDoNothing)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        // The cast gives the two list entries one common type, which the braced list needs to
        // compile.
        for (NqOBJ *layer : {(NqOBJ *)nullptr, curlayer}) {
            NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, layer, NqTAG_END);
            ASSERT_NE(bar, nullptr);
            NqFLOATGVAL v = {1.5, FALSE};
            NqVECTGVAL vv = {{1, 2, 3}, 0, {0, 0, 0}};
            for (const WidgetCase &w : c.widgets) {
                // The argument must fit the handler: a pointer to a float value, a pointer to a
                // vector value, or the integer 1 packed into the pointer itself. A wrong kind in
                // the table would make a handler read the wrong type.
                void *value = is_float(w.kind) ? (void *)&v : w.kind == VECTOR ? (void *)&vv : W(1);
                // Press, intermediate and release codes are sent in the order of a drag. The bar
                // must answer with itself each time, even though there is nothing to write to.
                for (int code : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                    EXPECT_EQ(NqSendMsgA3(bar, w.method, W(code), NULL, value), bar) << w.label;
            }
            EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
            // An invalid starting value tells a null layer that was written from an attribute that
            // was not answered.
            NqOBJ *got = (NqOBJ *)W(-1);
            NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
            EXPECT_EQ(got, layer);
            // The bar was made here and not by the selection gadget, so the test deletes it.
            NqObjectDelete(bar);
        }
    }
}

// A new window reaches every widget; the scene layer's unit converter reaches the float and
// vector fields (not the choices) and is taken back when the bar goes.
TEST_F(ForceBarTest, ANewWindowAndLayerReachTheBarsWidgets)
{
    // One converter serves the three passes, so it is made before the loop and deleted after it.
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        NqOBJ *other = window(240, 40);
        NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
        for (size_t i = 0; i < c.widgets.size(); i++) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(widget(bar, i), NqWGA_Parent, &parent, NqTAG_END);
            EXPECT_EQ(parent, other) << c.widgets[i].label;
        }
        // Moved back before the other window is deleted, so the widgets don't keep a dead parent.
        NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);
        NqObjectDelete(other);

        // Set again in each pass because the end of the previous pass took it away from the layer.
        NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
        // Emptied so that only errors from passing the layer to the bar are seen below.
        errors().clear();
        NqSetAttrs(bar, NqPTGA_Layer, curlayer, NqTAG_END);
        EXPECT_FALSE(has_error("68503")) << "a choice or check box was offered a unit converter";
        std::vector<NqOBJ *> fields;
        for (size_t i = 0; i < c.widgets.size(); i++) {
            const WidgetCase &w = c.widgets[i];
            NqOBJ *had = nullptr;
            if (w.kind == CHOICE || w.kind == CHECK) continue;
            fields.push_back(widget(bar, i));
            // Float and vector gadgets keep the converter under different attributes, so the kind
            // decides which one is read.
            NqGetAttrs(widget(bar, i), w.kind == VECTOR ? NqVCGA_UnitConverter : NqFLGA_UnitConverter, &had, NqTAG_END);
            EXPECT_EQ(had, converter) << w.label;
        }
        NqObjectDelete(selgad); // the fields go with the bar
        selgad = nullptr;
        // The fields no longer exist; their old addresses are only looked up in the window.
        for (NqOBJ *f : fields) EXPECT_FALSE(window_lists(f)) << "a field of the deleted bar stayed in the window";
        // The layer lets go of the converter in each pass, so none still refers to it when it is
        // deleted after the loop.
        NqSetAttrs(curlayer, NqLAYA_UnitConverter, NULL, NqTAG_END);
    }
    NqObjectDelete(converter);
}

TEST_F(ForceBarTest, ACreationThatFailsDeletesWhatItMade)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        std::vector<NqCLID> refused;
        // Collects each gadget class of the bar once. The fan has three float fields and two
        // choices, which gives two classes and so two passes; the input plane gives three and
        // gravity one.
        for (const WidgetCase &w : c.widgets)
            if (std::find(refused.begin(), refused.end(), class_of(w.kind)) == refused.end())
                refused.push_back(class_of(w.kind));
        for (NqCLID r : refused) {
            SCOPED_TRACE(r);
            // The helper gets the same four gadget classes for each bar, including those a bar
            // does not use.
            expect_refused_creation_leaves_nothing(
                c.bar, r, {NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_CYCLE, NqCLID_CHECKBOX});
        }
    }
}

} // namespace
