// The dynamics property gadgets (physical and simulation flags, fan, distant gravity, drag,
// animated object, choreography) driven through the properties window as one family: their
// bindings, every field's write and refresh, drags on objects holding different values, undo,
// the class-wide frame state, the simulation registry, NEEDSUPDATE and creations that fail.
#include <algorithm>
#include <functional>
#include <string>

#include "nqgad/nqcurvegad.h"
#include "nqobj/nqaniobj.h"
#include "nqobj/nqdrag.h"
#include "nqobj/nqforces.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqmx.h"
#include "primgad/p3aniobj.h"
#include "primgad/p3choreo.h"
#include "primgad/p3dgrav.h"
#include "primgad/p3drag.h"
#include "primgad/p3fan.h"
#include "primgad/p3physic.h"
#include "primgad/p3simtgs.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Shared ground for the tests below: it registers the seven gadget classes on the fixture's
// application and finds fields by walking the widget tree. The lookups return plain pointers into
// the open window, so a test must not use one after close_window.
class PhysTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        // The base fixture goes first because the registrations need the application it sets up. A
        // failed ASSERT here is fatal, and googletest then skips the test body, so no test runs
        // with a class missing.
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterPhysicalflagspropgadgetClass(app));
        ASSERT_TRUE(NqRegisterSimulationflagspropgadgetClass(app));
        ASSERT_TRUE(NqRegisterFanGadgetClass(app));
        ASSERT_TRUE(NqRegisterDistantGravityGadgetClass(app));
        ASSERT_TRUE(NqRegisterDragPropGadgetClass(app));
        ASSERT_TRUE(NqRegisterAnimObjectGadgetClass(app));
        ASSERT_TRUE(NqRegisterChoreographyGadgetClass(app));
    }

    // Gives the list that DOUPDATE expects as its last argument, so a test can refresh a page by
    // hand after changing objects behind its back. The preset null remains if the layer answers
    // nothing.
    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // Tests that loop over many fields share one layer. Without this, objects selected in an
    // earlier round would still be selected and would take part in the next edit.
    void clear_selection() { NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL); }

    // The value or time field labelled `label` below `w`.
    static NqOBJ *field_in(NqOBJ *w, const std::string &label)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // A node without a successor is taken as the end marker of the list and not as a widget,
        // so the loop stops before casting it. An empty list gives no rounds.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            bool field = is_value_widget(child) || NqCL_ID(child) == NqCLID_TIMEGADGET;
            if (field && text_of(child) == label) return child;
            // The search goes depth first: a child is tested before its own children, and its
            // whole subtree before the next sibling. The first match wins, so two fields with one
            // label in the same window would give the earlier one.
            if (NqOBJ *inner = field_in(child, label)) return inner;
        }
        return nullptr;
    }

    // Makes the same walk as field_in with the same test for what counts as a field, but collects
    // each label instead of stopping at a match. Keep the two tests alike, or field_labels could
    // list a label that field cannot find.
    static void fields_in(NqOBJ *w, std::vector<std::string> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (is_value_widget(child) || NqCL_ID(child) == NqCLID_TIMEGADGET) out.push_back(text_of(child));
            fields_in(child, out);
        }
    }

    // The labels of the fields in the properties window, in creation order.
    std::vector<std::string> field_labels() const
    {
        std::vector<std::string> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) fields_in(window, out);
        return out;
    }

    // The field labelled `label` in the properties window.
    NqOBJ *field(const std::string &label) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqOBJ *found = window ? field_in(window, label) : nullptr;
        // A miss is recorded as a non-fatal failure and null is returned, so the caller still has
        // to assert the pointer before using it.
        if (!found) ADD_FAILURE() << "no field labelled " << label;
        return found;
    }
};

// Checks the table of bindings after registering some classes twice. A repeated registration must
// leave the count for a gadget and object class at 1, or the page would be offered twice for one
// object.
TEST_F(PhysTest, EachGadgetIsInstalledOnceForItsClassAndSection)
{
    struct Case {
        NqCLID gadget, object;
        NqINT type;
    } cases[] = {
        {NqCLID_PHYSICALFLAGSPROPGADGET, NqCLID_PRIMITIVE, NqPRPGADT_PHYSICAL},
        {NqCLID_SIMULATIONFLAGSPROPGADGET, NqCLID_PRIMITIVE, NqPRPGADT_SIMULATION},
        {NqCLID_FANGADGET, NqCLID_FAN, NqPRPGADT_SPECIFIC},
        {NqCLID_DISTANTGRAVITYGADGET, NqCLID_DISTANTGRAVITY, NqPRPGADT_SPECIFIC},
        {NqCLID_DRAGPROPGADGET, NqCLID_DRAG, NqPRPGADT_SPECIFIC},
        {NqCLID_ANIMOBJECTGADGET, NqCLID_ANIOBJ, NqPRPGADT_SPECIFIC},
        {NqCLID_CHOREOGADGET, NqCLID_CHOREOGRAPHER, NqPRPGADT_SPECIFIC},
    };
    // A second round of registrations answers the classes and installs nothing twice.
    EXPECT_TRUE(NqRegisterPhysicalflagspropgadgetClass(app));
    EXPECT_TRUE(NqRegisterSimulationflagspropgadgetClass(app));
    EXPECT_TRUE(NqRegisterFanGadgetClass(app));
    EXPECT_TRUE(NqRegisterDragPropGadgetClass(app));
    EXPECT_TRUE(NqRegisterChoreographyGadgetClass(app));
    for (const Case &k : cases) {
        EXPECT_EQ(installs(k.gadget, k.object), 1) << k.gadget;
        NqPRPGADBINDING b;
        // The binding is read only after the call reports that it filled b. If no entry matched,
        // this loop would check nothing, but the installs check above has then already failed.
        for (int i = 0; i < NqPrpGadBindingCount(); i++)
            if (NqPrpGadBinding(i, &b) && b.gadget_class == k.gadget) {
                EXPECT_EQ(b.type, k.type) << k.gadget;
            }
    }
    char *description = nullptr;
    NqGetClassAttrs(NqCLID_PHYSICALFLAGSPROPGADGET, NqRCA_Description, &description, NqTAG_END);
    EXPECT_STREQ(description, "Physical Properties");
}

// The kind selects how a value is passed, which widget attribute shows it and which gesture enters
// it. FLOAT and TIME share the default branch in value_of, put and enter; they differ in shown,
// where a time field has its own attribute.
enum Kind { FLOAT, VECTOR, TIME, CHOICE, SLIDER };

// One field of the family and the attribute it writes.
struct Field {
    // The object class is what gets selected and the gadget class is the page expected to show the
    // field. A label needs to be unique within its gadget only: "Weight" appears for both the
    // animated object and the choreographer.
    NqCLID object, gadget;
    const char *label;
    NqINT attribute;
    Kind kind;
    double value; // written through the widget
};

// The values are whole numbers or binary fractions such as 0.625, so the exact comparisons hold
// even after a trip through a narrower float. A CHOICE value must not be 0, because the refresh
// test uses 0 as the differing value.
const Field FIELDS[] = {
    {NqCLID_PRIMITIVE, NqCLID_PHYSICALFLAGSPROPGADGET, "Density:", NqPRIMA_Density, FLOAT, 1.25},
    {NqCLID_PRIMITIVE, NqCLID_PHYSICALFLAGSPROPGADGET, "Fluid Velocity:", NqPRIMA_FluidVelocity, FLOAT, 3.5},
    {NqCLID_PRIMITIVE, NqCLID_PHYSICALFLAGSPROPGADGET, "Fluid Pressure:", NqPRIMA_FluidPressure, FLOAT, 0.75},
    {NqCLID_PRIMITIVE, NqCLID_PHYSICALFLAGSPROPGADGET, "Fluid Friction:", NqPRIMA_FluidFrictionCoefficients, VECTOR, 2},
    {NqCLID_PRIMITIVE, NqCLID_PHYSICALFLAGSPROPGADGET, "Fluid Symmetricity:", NqPRIMA_FluidVelocityCoefficients, VECTOR,
     4},
    {NqCLID_PRIMITIVE, NqCLID_SIMULATIONFLAGSPROPGADGET, "Gravity", NqPRIMA_Gravity, CHOICE, NqSIMF_CAUSE},
    {NqCLID_PRIMITIVE, NqCLID_SIMULATIONFLAGSPROPGADGET, "Magnetism", NqPRIMA_Magnetism, CHOICE, NqSIMF_AFFECTED},
    {NqCLID_PRIMITIVE, NqCLID_SIMULATIONFLAGSPROPGADGET, "Fluid Dynamics", NqPRIMA_FluidDynamics, CHOICE, NqSIMF_BOTH},
    {NqCLID_PRIMITIVE, NqCLID_SIMULATIONFLAGSPROPGADGET, "Collision Detection:", NqPRIMA_Collision, CHOICE,
     NqSIMF_CAUSE},
    {NqCLID_PRIMITIVE, NqCLID_SIMULATIONFLAGSPROPGADGET, "Collision Accuracy", NqPRIMA_CollisionAccuracy, SLIDER, 12},
    {NqCLID_FAN, NqCLID_FANGADGET, "Turbulence", NqFANA_Turbulence, FLOAT, 0.5},
    {NqCLID_FAN, NqCLID_FANGADGET, "Radius", NqFANA_Radius, FLOAT, 2},
    {NqCLID_FAN, NqCLID_FANGADGET, "Velocity", NqPRIMA_FluidVelocity, FLOAT, 6},
    {NqCLID_FAN, NqCLID_FANGADGET, "Radial falloff", NqFANA_RadiusFalloff, CHOICE, 2},
    {NqCLID_FAN, NqCLID_FANGADGET, "Axis falloff", NqFANA_AxisFalloff, CHOICE, 1},
    {NqCLID_DISTANTGRAVITY, NqCLID_DISTANTGRAVITYGADGET, "Strength", NqDGRAVA_Strength, FLOAT, 9.75},
    {NqCLID_DRAG, NqCLID_DRAGPROPGADGET, "Friction", NqDRAGA_Friction, FLOAT, 0.25},
    {NqCLID_DRAG, NqCLID_DRAGPROPGADGET, "Rebound", NqDRAGA_Rebound, FLOAT, 0.625},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "Begin", NqAOA_TimeBeginAbsolute, TIME, 1.5},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "End", NqAOA_TimeEndAbsolute, TIME, 8},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "Frequency", NqAOA_Frequency, FLOAT, 2.5},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "Phase", NqAOA_Phase, FLOAT, 0.5},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "Weight", NqAOA_Weight, FLOAT, 0.75},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "Periodic", NqAOA_Periodic, CHOICE, 1},
    {NqCLID_ANIOBJ, NqCLID_ANIMOBJECTGADGET, "Enable Curve", NqAOA_EnableCurve, CHOICE, 1},
    {NqCLID_CHOREOGRAPHER, NqCLID_CHOREOGADGET, "Weight", NqAOA_Weight, FLOAT, 0.5},
    {NqCLID_CHOREOGRAPHER, NqCLID_CHOREOGADGET, "Periodic", NqAOA_Periodic, CHOICE, 1},
};

// Reads the object itself, not the widget. One component stands for a whole vector because put and
// enter set all three alike: a friction of 2 is written as {2, 2, 2} and read back as 2.
double value_of(NqOBJ *o, const Field &f)
{
    switch (f.kind) {
    case VECTOR: return GadgetTest::getv(o, f.attribute).s;
    case CHOICE:
    case SLIDER: return GadgetTest::geti(o, f.attribute);
    default: return GadgetTest::getf(o, f.attribute);
    }
}

// Writes to the object directly, without a widget or a bracket. Floats and vectors are passed by
// address, which is why the value is first copied into locals of the exact type, while integers
// travel inside the tag word itself.
void put(NqOBJ *o, const Field &f, double v)
{
    NqFLOAT x = v;
    NqVECTOR vec = {v, v, v};
    switch (f.kind) {
    case VECTOR: NqSetAttrs(o, f.attribute, &vec, NqTAG_END); break;
    case CHOICE:
    case SLIDER: NqSetAttrs(o, f.attribute, NqIntToWord((NqINT)v), NqTAG_END); break;
    default: NqSetAttrs(o, f.attribute, &x, NqTAG_END); break;
    }
}

// What the widget shows.
double shown(NqOBJ *w, const Field &f)
{
    switch (f.kind) {
    case VECTOR: return GadgetTest::getv(w, NqVCGA_Vector).s;
    case TIME: return GadgetTest::getf(w, NqTIMEGA_Seconds);
    case CHOICE: {
        // A choice can be a check box or a cycle, and the table does not say which, so the class
        // of the widget found decides the attribute to read.
        NqINT tag = NqCL_ID(w) == NqCLID_CHECKBOX ? NqGCBA_Checked : NqMXGA_Active;
        return GadgetTest::geti(w, tag);
    }
    case SLIDER: return GadgetTest::geti(w, NqGSLA_Level);
    default: return GadgetTest::getf(w, NqFLGA_Float);
    }
}

// Sets the widget to `v` as the user would: a choice is picked, a value dragged to it.
void enter(NqOBJ *w, const Field &f, double v)
{
    // The ASSERT macros return from the function they stand in, which must therefore be void. A
    // failure here ends enter but not the calling test, which goes on to compare the values.
    NqVECTOR vec = {v, v, v};
    switch (f.kind) {
    case CHOICE: ASSERT_TRUE(NqHostGadChooseInt(w, (NqINT)v)); break;
    case SLIDER:
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragInt(w, (NqINT)v));
        ASSERT_TRUE(NqHostGadRelease(w));
        break;
    case VECTOR:
        ASSERT_TRUE(NqHostGadPress(w));
        // The final FALSE makes the drag absolute, so the field lands on the value itself. The
        // tests that pass TRUE move each object by a step from its own value.
        ASSERT_TRUE(NqHostGadDragVector(w, &vec, FALSE));
        ASSERT_TRUE(NqHostGadRelease(w));
        break;
    default:
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
        ASSERT_TRUE(NqHostGadRelease(w));
        break;
    }
}

// Every kind but CHOICE is entered by press, drag and release, so its writes sit between an
// opening and a closing bracket message. A choice arrives as a single event and needs no bracket,
// yet still has to count as one undo step.
bool bracketed(const Field &f) { return f.kind != CHOICE; }

// Runs each table row through a full round: one edit in the widget must reach both selected
// objects as one undo step, and a later change to the objects must come back to the widget through
// DOUPDATE.
TEST_F(PhysTest, EveryFieldWritesEachSelectedObjectAndShowsTheirValue)
{
    for (const Field &f : FIELDS) {
        SCOPED_TRACE(f.label);
        clear_selection();
        NqOBJ *a = add_selected(f.object);
        NqOBJ *b = add_selected(f.object);
        ASSERT_NE(show(f.gadget), nullptr);
        NqOBJ *w = field(f.label);
        ASSERT_NE(w, nullptr);
        NqINT steps = undo_steps();
        enter(w, f, f.value);
        EXPECT_DOUBLE_EQ(value_of(a, f), f.value);
        EXPECT_DOUBLE_EQ(value_of(b, f), f.value);
        EXPECT_EQ(bracket_messages(), bracketed(f) ? concat(OPEN, CLOSE) : std::vector<int>{});
        EXPECT_EQ(undo_steps(), steps + 1) << "one edit, one step";
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);

        // The objects changed from outside: the refresh shows their common value, then the conflict.
        double other = f.kind == CHOICE ? 0 : f.value + 1;
        // With Density, both objects go from 1.25 to 2.25 and the field must show 2.25 without a
        // conflict. Then b alone returns to 1.25, and the next refresh must flag the conflict.
        put(a, f, other);
        put(b, f, other);
        NqSendMsgA3(gadget_of(f.gadget), NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_DOUBLE_EQ(shown(w, f), other);
        EXPECT_FALSE(conflict(w));
        put(b, f, f.value);
        NqSendMsgA3(gadget_of(f.gadget), NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_TRUE(conflict(w));
        NqSendMsgA3(gadget_of(f.gadget), NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no list: nothing to show
        close_window();
    }
}

// The fields a drag moves.
std::vector<Field> dragged_fields()
{
    // Sliders are left out because NqHostGadDragInt takes a level and has no relative form, and
    // choices because they are picked and not dragged.
    std::vector<Field> out;
    for (const Field &f : FIELDS)
        if (f.kind == FLOAT || f.kind == VECTOR || f.kind == TIME) out.push_back(f);
    return out;
}

TEST_F(PhysTest, OnDifferentValuesAClickKeepsEachAndARelativeDragMovesEachFromItsOwn)
{
    for (const Field &f : dragged_fields()) {
        SCOPED_TRACE(f.label);
        clear_selection();
        NqOBJ *a = add_selected(f.object);
        NqOBJ *b = add_selected(f.object);
        // The differing values are set before the page is shown, so the field starts out in
        // conflict. It then displays the value of a, and writing that display back on a mere click
        // would turn the 2 in b into 1.
        put(a, f, 1);
        put(b, f, 2);
        ASSERT_NE(show(f.gadget), nullptr);
        NqOBJ *w = field(f.label);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1) << "a click collapsed the selection";
        EXPECT_DOUBLE_EQ(value_of(b, f), 2);

        NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        // Two steps of 0.25 must add up: a goes 1, 1.25, 1.5 and b goes 2, 2.25, 2.5. If the
        // second step started again from the value at the press, a would end at 1.25; if both
        // followed the displayed value, b would end at 1.5.
        for (int i = 0; i < 2; i++) {
            if (f.kind == VECTOR) {
                NqVECTOR step = {0.25, 0.25, 0.25};
                ASSERT_TRUE(NqHostGadDragVector(w, &step, TRUE));
            } else {
                ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            }
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.5);
        EXPECT_DOUBLE_EQ(value_of(b, f), 2.5);
        EXPECT_EQ(undo_steps(), steps + 1) << "one drag, one step";

        // Undo takes the whole drag back, and the open page shows it.
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1);
        EXPECT_DOUBLE_EQ(value_of(b, f), 2);
        // The field is looked up again instead of reusing w, so the check holds whether or not the
        // undo rebuilt the page. It must show the value of a, which is 1, together with the
        // conflict mark.
        NqOBJ *after = field(f.label);
        ASSERT_NE(after, nullptr);
        EXPECT_DOUBLE_EQ(shown(after, f), 1);
        EXPECT_TRUE(conflict(after));
        close_window();
    }
}

// Covers a drag whose release never arrives. Closing the window has to end the bracket by itself,
// because an open bracket would swallow later edits into the same undo step.
TEST_F(PhysTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    for (const Field &f : dragged_fields()) {
        SCOPED_TRACE(f.label);
        clear_selection();
        NqOBJ *a = add_selected(f.object);
        add_selected(f.object);
        put(a, f, 1);
        ASSERT_NE(show(f.gadget), nullptr);
        NqOBJ *w = field(f.label);
        ASSERT_NE(w, nullptr);
        NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        if (f.kind == VECTOR) {
            NqVECTOR step = {0.5, 0.5, 0.5};
            ASSERT_TRUE(NqHostGadDragVector(w, &step, TRUE));
        } else {
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
        }
        // A depth of 1 confirms that the gesture really left a bracket open; without this check
        // the 0 after closing would prove little. The drag has already moved a from 1 to 1.5, and
        // closing keeps that value.
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
        close_window();
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.5);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0) << "the bracket stayed open";
        EXPECT_EQ(undo_steps(), steps + 1);
        // Later edits are steps of their own.
        put(a, f, 3);
        EXPECT_DOUBLE_EQ(value_of(a, f), 3);
    }
}

// Sends the release straight to the gadget's method, skipping the press. The value must still be
// written, but no bracket message may follow: a close without its open would unbalance the undo
// depth of the layer.
TEST_F(PhysTest, AReleaseWithoutPressWritesWithoutBracket)
{
    NqOBJ *o = add_selected(NqCLID_PRIMITIVE);
    NqOBJ *g = show(NqCLID_PHYSICALFLAGSPROPGADGET);
    ASSERT_NE(g, nullptr);
    NqFLOATGVAL v = {2.5, FALSE};
    NqSendMsgA3(g, NqPHYSGM_FLUIDDENS, NqIntToWord(NqOGM_GADGETUP), field("Density:"), &v);
    EXPECT_DOUBLE_EQ(getf(o, NqPRIMA_Density), 2.5);
    EXPECT_TRUE(bracket_messages().empty());
}

TEST_F(PhysTest, TheFluidDynamicsFrameStateIsClassWide)
{
    // The gadgets are made in a plain window instead of the properties window, so that three of
    // them can live side by side and share the class state.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // The frame of the gadget made last.
    auto last_frame = [&] {
        std::vector<NqOBJ *> frames;
        // The walk calls itself, which a lambda held in an auto variable cannot do by name, hence
        // std::function. Frames are collected in tree order, so the last one belongs to the newest
        // gadget as long as new children are appended.
        std::function<void(NqOBJ *)> walk = [&](NqOBJ *w) {
            NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
            for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
                if (NqCL_ID((NqOBJ *)n) == NqCLID_FRAME) frames.push_back((NqOBJ *)n);
                walk((NqOBJ *)n);
            }
        };
        walk(window);
        return frames.empty() ? nullptr : frames.back();
    };
    // The preset of -1 keeps an unanswered query from passing as either open or closed.
    NqINT open = -1;
    NqGetClassAttrs(NqCLID_PHYSICALFLAGSPROPGADGET, NqPHYSGCA_FluidDynamicsOpen, &open, NqTAG_END);
    EXPECT_EQ(open, 1);
    NqOBJ *first =
        (NqOBJ *)NqObjectCreate(NqCLID_PHYSICALFLAGSPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(first, nullptr);
    NqOBJ *frame = last_frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(geti(frame, NqFRA_HasCheckbox), 1);
    EXPECT_EQ(geti(frame, NqFRA_Checked), 1);

    // Closing the frame in one gadget: every gadget made afterwards starts closed.
    NqSendMsgA3(first, NqPHYSGM_FLUIDDYNAMICSFRAMECHANGED, NULL, NULL, NqIntToWord(0));
    NqGetClassAttrs(NqCLID_PHYSICALFLAGSPROPGADGET, NqPHYSGCA_FluidDynamicsOpen, &open, NqTAG_END);
    EXPECT_EQ(open, 0);
    NqOBJ *second =
        (NqOBJ *)NqObjectCreate(NqCLID_PHYSICALFLAGSPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(second, nullptr);
    // The first gadget is still alive here, and the second starts closed although nothing was sent
    // to it. The state must therefore be read from the class when a gadget is created.
    EXPECT_EQ(geti(last_frame(), NqFRA_Checked), 0);

    // Opened through the class attribute.
    NqSetClassAttrs(NqCLID_PHYSICALFLAGSPROPGADGET, NqPHYSGCA_FluidDynamicsOpen, NqIntToWord(1), NqTAG_END);
    NqOBJ *third =
        (NqOBJ *)NqObjectCreate(NqCLID_PHYSICALFLAGSPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(geti(last_frame(), NqFRA_Checked), 1);
    NqObjectDelete(third);
    NqObjectDelete(second);
    NqObjectDelete(first);
    NqObjectDelete(window);
}

// Asks each gadget directly which changed tags call for a refresh. A tag missing from a gadget's
// answer would leave its widget showing an old value after a change from outside.
TEST_F(PhysTest, NeedsUpdateClaimsTheShownTagsAndLeavesOthersToTheSuperclass)
{
    struct Case {
        NqCLID gadget;
        std::vector<NqINT> shown;
        bool claims_all;
    } cases[] = {
        {NqCLID_PHYSICALFLAGSPROPGADGET,
         {0, NqPRIMA_Density, NqPRIMA_FluidVelocity, NqPRIMA_FluidPressure, NqPRIMA_FluidFrictionCoefficients,
          NqPRIMA_FluidVelocityCoefficients},
         false},
        {NqCLID_SIMULATIONFLAGSPROPGADGET,
         {0, NqPRIMA_Gravity, NqPRIMA_Magnetism, NqPRIMA_Collision, NqPRIMA_LifeTime, NqPRIMA_FluidDynamics,
          NqPRIMA_ExplodeTime, NqPRIMA_ExplodeAtImpact, NqPRIMA_ExplodeParticleVelocity, NqPRIMA_ExplodeParticleCount,
          NqPRIMA_CollisionAccuracy},
         false},
        {NqCLID_FANGADGET, {0, NqFANA_Radius}, true},
        {NqCLID_DISTANTGRAVITYGADGET, {0, NqDGRAVA_Strength}, false},
        {NqCLID_DRAGPROPGADGET, {0, NqDRAGA_Friction, NqDRAGA_Rebound, NqPRIMM_TRANSFORM}, false},
        {NqCLID_ANIMOBJECTGADGET,
         {0, NqAOA_TimeBegin, NqAOA_TimeEnd, NqAOA_TimeBeginAbsolute, NqAOA_TimeEndAbsolute, NqAOA_Frequency,
          NqAOA_Phase, NqAOA_Weight, NqAOA_Periodic, NqAOA_EnableCurve, 70034, NqPRIMM_TRANSFORM},
         false},
        {NqCLID_CHOREOGADGET, {0, NqAOA_Weight}, false},
    };
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    const NqINT unshown = NqDGRAVA_Strength + 77; // no gadget of the family shows it
    for (const Case &k : cases) {
        NqOBJ *g = (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(g, nullptr) << k.gadget;
        for (NqINT tag : k.shown)
            EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << k.gadget << " " << tag;
        // The comparison works in both directions: the fan gadget must claim even this foreign
        // tag, while the other gadgets must refuse it.
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(unshown)) != nullptr, k.claims_all)
            << k.gadget;
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no select list: safe
        NqObjectDelete(g);
    }
    // The distant gravity's strength is not the physical gadget's business.
    NqOBJ *phys = (NqOBJ *)NqObjectCreate(NqCLID_PHYSICALFLAGSPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(phys, nullptr);
    EXPECT_FALSE(NqSendMsgA3(phys, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqDGRAVA_Strength)));
    NqObjectDelete(phys);
    NqObjectDelete(window);
}

TEST_F(PhysTest, TheChoreographerShowsTheAnimatedObjectWidgets)
{
    add_selected(NqCLID_ANIOBJ);
    ASSERT_NE(show(NqCLID_ANIMOBJECTGADGET), nullptr);
    // The labels of the animated object page serve as the reference, and the choreographer page
    // must repeat them in the same creation order. The named labels checked at the end keep two
    // empty lists from counting as equal.
    std::vector<std::string> animated = field_labels();
    clear_selection();
    add_selected(NqCLID_CHOREOGRAPHER);
    ASSERT_NE(show(NqCLID_CHOREOGADGET), nullptr);
    EXPECT_EQ(gadget_of(NqCLID_ANIMOBJECTGADGET), nullptr) << "the base gadget shown besides its subclass";
    EXPECT_EQ(field_labels(), animated);
    for (const char *label : {"Begin", "End", "Frequency", "Phase", "Weight", "Periodic", "Enable Curve"})
        EXPECT_NE(std::find(animated.begin(), animated.end(), label), animated.end()) << label;
}

TEST_F(PhysTest, EnableCurveWritesOnlyOnReleaseOrScroll)
{
    NqOBJ *o = add_selected(NqCLID_ANIOBJ);
    NqOBJ *g = show(NqCLID_ANIMOBJECTGADGET);
    ASSERT_NE(g, nullptr);
    struct Case {
        NqINT event;
        bool writes;
    } cases[] = {{NqOGM_GADGETDOWN, false},
                 {NqVALGAD_DRAG, false},
                 {NqOGM_INACTIVE, false},
                 {NqOGM_GADGETUP, true},
                 {NqOGM_GADGETSCROLL, true}};
    for (const Case &k : cases) {
        // The attribute is reset to 0 before each event, so a 1 found afterwards can only come
        // from that event. The method answers true for events it does not write on as well.
        NqSetAttrs(o, NqAOA_EnableCurve, NqIntToWord(0), NqTAG_END);
        EXPECT_TRUE(NqSendMsgA3(g, NqANIOBJGM_SETENABLECURVE, NqIntToWord(k.event), NULL, NqIntToWord(1)));
        EXPECT_EQ(geti(o, NqAOA_EnableCurve), k.writes ? 1 : 0) << k.event;
    }
}

TEST_F(PhysTest, ACurveEditedInPlaceIsAnnouncedToTheLayer)
{
    add_selected(NqCLID_ANIOBJ);
    NqOBJ *g = show(NqCLID_ANIMOBJECTGADGET);
    ASSERT_NE(g, nullptr);
    // Counts the change notices for the time curve in the layer's log. A curve edited in place
    // sets no attribute on the object, so such a notice is how the layer learns of it. The log is
    // cleared before each event, so notices do not add up.
    auto announced = [] {
        int n = 0;
        for (const LayerEvent &e : layer_log()) n += e.method == NqMM_CHANGED && e.tag == NqAOA_TimeCurve;
        return n;
    };
    struct Case {
        NqINT event;
        int announces;
    } cases[] = {{NqOGM_GADGETDOWN, 0}, {NqOGM_INACTIVE, 0}, {NqVALGAD_DRAG, 1}, {NqOGM_GADGETUP, 1}};
    for (const Case &k : cases) {
        layer_log().clear();
        EXPECT_TRUE(NqSendMsgA3(g, NqANIOBJGM_SETCURVE, NqIntToWord(k.event), NULL, NULL));
        EXPECT_EQ(announced(), k.announces) << k.event;
    }
}

TEST_F(PhysTest, ARegisteredSimulationGetsACycleThatWritesItsOwnTag)
{
    // Two simulations are registered so that a mix-up becomes visible: choosing in "Wind", the
    // second, must write the second tag and leave the first at 0. Both must be registered before
    // the page is shown, since its cycles are made with it.
    const NqINT first = NqTT_IMASK | 3900001, second = NqTT_IMASK | 3900002;
    char label[] = "Wind";
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_SIMULATIONFLAGSPROPGADGET, NqSIMTGCM_REGISTERSIMULATION, (void *)"Heat",
                                 NqIntToWord(first), NULL));
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_SIMULATIONFLAGSPROPGADGET, NqSIMTGCM_REGISTERSIMULATION, label,
                                 NqIntToWord(second), NULL));
    label[0] = 'X'; // the registry keeps its own copy of the label
    NqOBJ *a = add_selected(NqCLID_PRIMITIVE);
    NqOBJ *b = add_selected(NqCLID_PRIMITIVE);
    ASSERT_NE(show(NqCLID_SIMULATIONFLAGSPROPGADGET), nullptr);
    NqOBJ *wind = field("Wind");
    ASSERT_NE(wind, nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(wind, NqSIMF_AFFECTED));
    EXPECT_EQ(geti(a, second), NqSIMF_AFFECTED);
    EXPECT_EQ(geti(b, second), NqSIMF_AFFECTED);
    EXPECT_EQ(geti(a, first), 0) << "written by position instead of by the cycle's index";
    NqSetAttrs(b, first, NqIntToWord(NqSIMF_CAUSE), NqTAG_END);
    NqSetAttrs(a, first, NqIntToWord(NqSIMF_CAUSE), NqTAG_END);
    NqSendMsgA3(gadget_of(NqCLID_SIMULATIONFLAGSPROPGADGET), NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    EXPECT_EQ(geti(field("Heat"), NqMXGA_Active), NqSIMF_CAUSE);
}

std::vector<std::string> &reported()
{
    // The list lives in a function-local static because the error hook is a plain function with no
    // access to a fixture. It outlasts a single test, so a user has to clear it first.
    static std::vector<std::string> e;
    return e;
}

int capture(char *, int, char *text, void *)
{
    // A report without text is stored as an empty string, so the number of reports stays right and
    // no string is built from null.
    reported().push_back(text ? text : "");
    return 0;
}

// Uses its own application instead of the fixture, because it needs the error hook installed at
// creation and a registry that starts empty.
TEST(SimulationRegistry, The150thSimulationIsRefusedWithAReport)
{
    reported().clear();
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_ErrorHook, (void *)capture, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterGadClasses(app));
    ASSERT_TRUE(NqRegisterSimulationflagspropgadgetClass(app));
    // A new application's class starts with none.
    int added = 0;
    // The counter grows on success only, so it stops at 149 when the next call is refused. The
    // limit of 150 ends the loop even if nothing is refused, and the check below then fails with
    // 150 instead of running on.
    while (added < 150 && NqSendClassMsgA3(NqCLID_SIMULATIONFLAGSPROPGADGET, NqSIMTGCM_REGISTERSIMULATION,
                                           (void *)"Sim", NqIntToWord(NqTT_IMASK | (3800000 + added)), NULL))
        added++;
    EXPECT_EQ(added, 149);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_NE(reported()[0].find("Too many simulation handlers"), std::string::npos);
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_SIMULATIONFLAGSPROPGADGET, NqSIMTGCM_REGISTERSIMULATION, (void *)"Sim",
                                  NqIntToWord(NqTT_IMASK | 3899999), NULL));
    // A gadget made now has a cycle for each of the 149, besides its own four.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_SIMULATIONFLAGSPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> widgets;
    GadgetTest::collect(window, widgets);
    int cycles = 0;
    for (NqOBJ *w : widgets) cycles += NqCL_ID(w) == NqCLID_CYCLE;
    EXPECT_EQ(cycles, 4 + 149);
    NqObjectDelete(g);
    NqObjectDelete(window);
    NqAppDelete(app);
}

// Each part of a gadget's page failing in turn: the creation answers NULL and keeps nothing
// (LeakSanitizer checks the rest), until every part is made.
TEST_F(PhysTest, ACreationThatFailsPartWayKeepsNothing)
{
    for (NqCLID gadget :
         {NqCLID_PHYSICALFLAGSPROPGADGET, NqCLID_SIMULATIONFLAGSPROPGADGET, NqCLID_FANGADGET,
          NqCLID_DISTANTGRAVITYGADGET, NqCLID_DRAGPROPGADGET, NqCLID_ANIMOBJECTGADGET, NqCLID_CHOREOGADGET}) {
        SCOPED_TRACE(gadget);
        NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); // any object stands for one
        bool made = false;
        // Each round makes a later part fail. Once the number exceeds the parts of the page,
        // creation succeeds and the loop ends. A page with five parts fails in rounds 1 to 5 and
        // is made in round 6; one with more than 38 parts would need a higher bound.
        for (int fail = 1; fail < 40 && !made; fail++) {
            FailingParts parts({NqCLID_FRAME, NqCLID_PACKER, NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_CYCLE,
                                NqCLID_CHECKBOX, NqCLID_SLIDER, NqCLID_TIMEGADGET, NqCLID_CURVEGADGET});
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
            int before = -1, after = -1;
            // The instance count of the class is compared around the attempt: if a half-built
            // gadget were not freed, the count after the failure would be one higher.
            NqGetClassAttrs(gadget, NqRCA_Instances, &before, NqTAG_END);
            NqOBJ *g = (NqOBJ *)NqObjectCreate(gadget, NqWGA_Parent, window, NqWGA_Model, layer,
                                               NqPRPGADA_UnitConverter, converter, NqTAG_END);
            made = g != nullptr;
            if (!made) {
                NqGetClassAttrs(gadget, NqRCA_Instances, &after, NqTAG_END);
                EXPECT_EQ(after, before) << "failing part " << fail;
                std::vector<NqOBJ *> left;
                // Widgets that remain in the window are operated on purpose. One that still
                // pointed to the gadget that failed would send its message to a freed object.
                collect(window, left);
                for (NqOBJ *w : left) NqHostGadChooseInt(w, 1); // nobody is told any more
            }
            // Failing is switched off before the clean-up, so that nothing in the rest of the
            // round is hit by it.
            FailingParts::fail_at() = 0;
            if (g) NqObjectDelete(g);
            NqObjectDelete(window);
        }
        EXPECT_TRUE(made);
        NqObjectDelete(converter);
    }
}

// Checks both ends of the converter's life: it reaches the fields marked as taking it, and it is
// withdrawn when the gadget goes, since the fields can outlive the gadget.
TEST_F(PhysTest, TheUnitConverterGoesToTheFieldsThatTakeIt)
{
    struct Case {
        NqCLID gadget;
        const char *label;
        NqINT converter_tag;
        bool takes;
    } cases[] = {
        {NqCLID_PHYSICALFLAGSPROPGADGET, "Density:", NqFLGA_UnitConverter, true},
        {NqCLID_PHYSICALFLAGSPROPGADGET, "Fluid Friction:", NqVCGA_UnitConverter, true},
        {NqCLID_FANGADGET, "Radius", NqFLGA_UnitConverter, true},
        {NqCLID_FANGADGET, "Velocity", NqFLGA_UnitConverter, false},
        {NqCLID_DRAGPROPGADGET, "Rebound", NqFLGA_UnitConverter, true},
        {NqCLID_ANIMOBJECTGADGET, "Begin", NqTIMEGA_UnitConverter, true},
        {NqCLID_ANIMOBJECTGADGET, "Weight", NqFLGA_UnitConverter, true},
    };
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqPRPGADA_UnitConverter,
                                           converter, NqTAG_END);
        ASSERT_NE(g, nullptr);
        NqOBJ *field = field_in(window, k.label);
        ASSERT_NE(field, nullptr);
        NqOBJ *got = nullptr;
        NqGetAttrs(field, k.converter_tag, &got, NqTAG_END);
        EXPECT_EQ(got, k.takes ? converter : nullptr);
        // Only the gadget is deleted here. The field stays in the window until the window itself
        // is deleted, so it can still be asked for its converter.
        NqObjectDelete(g);
        got = nullptr;
        NqGetAttrs(field, k.converter_tag, &got, NqTAG_END);
        EXPECT_EQ(got, nullptr) << "the deleted gadget left its converter";
        NqObjectDelete(window);
    }
    NqObjectDelete(converter);
}

} // namespace

namespace {

// The control curve: with one animated object selected the curve gadget edits its curve
// (disabled while the object does not use it); with two it edits none, whatever their curves.
TEST_F(PhysTest, TheCurveGadgetEditsTheCurveOfASingleSelectedObjectOnly)
{
    NqOBJ *curve_one = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END); // any object stands for a curve
    NqOBJ *curve_two = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqOBJ *a = add_selected(NqCLID_ANIOBJ);
    NqSetAttrs(a, NqAOA_TimeCurve, curve_one, NqAOA_EnableCurve, NqIntToWord(1), NqTAG_END);
    auto curve_gadget = [&]() -> NqOBJ * {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        std::vector<NqOBJ *> found;
        std::function<void(NqOBJ *)> walk = [&](NqOBJ *w) {
            NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
            for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
                if (NqCL_ID((NqOBJ *)n) == NqCLID_CURVEGADGET) found.push_back((NqOBJ *)n);
                walk((NqOBJ *)n);
            }
        };
        if (window) walk(window);
        // Anything but exactly one curve gadget gives null, so a page that shows none, or shows it
        // twice, stops the test at the assertion.
        return found.size() == 1 ? found[0] : nullptr;
    };
    struct Case {
        bool second_selected;
        NqINT enabled;
        NqOBJ *model;
        NqINT disabled;
    } cases[] = {
        {false, 1, curve_one, 0},
        {false, 0, curve_one, 1},
        {true, 1, nullptr, 1},
    };
    NqOBJ *b = nullptr;
    // The rows depend on their order: once b is selected it stays selected, so the row with two
    // objects has to come last.
    for (const Case &k : cases) {
        NqSetAttrs(a, NqAOA_EnableCurve, NqIntToWord(k.enabled), NqTAG_END);
        if (k.second_selected && !b) {
            b = add_selected(NqCLID_ANIOBJ);
            NqSetAttrs(b, NqAOA_TimeCurve, curve_two, NqAOA_EnableCurve, NqIntToWord(1), NqTAG_END);
        }
        ASSERT_NE(show(NqCLID_ANIMOBJECTGADGET), nullptr);
        NqOBJ *curve = curve_gadget();
        ASSERT_NE(curve, nullptr);
        // The preset is a curve that no row expects, so a query left unanswered cannot pass as the
        // right result, not even where null is expected.
        NqOBJ *model = curve_two;
        NqGetAttrs(curve, NqWGA_Model, &model, NqTAG_END);
        EXPECT_EQ(model, k.model) << k.second_selected << k.enabled;
        EXPECT_EQ(geti(curve, NqGA_Disabled), k.disabled) << k.second_selected << k.enabled;
    }
    // The window closes before the curves are deleted, because the curve gadget may still hold one
    // of them as its model.
    close_window();
    NqObjectDelete(curve_one);
    NqObjectDelete(curve_two);
}

} // namespace

namespace {

// A gadget not yet given its layer takes every event of its widgets without writing or
// opening a bracket.
TEST_F(PhysTest, WithoutALayerTheFieldsWriteNothing)
{
    NqOBJ *o = add_selected(NqCLID_PRIMITIVE);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_PHYSICALFLAGSPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqFLOATGVAL v = {2.0, FALSE};
    // Plays a whole gesture of press, drag and release into a gadget created without a model. A
    // write would change the density from 0 to 2, and a bracket would show up in the message log.
    for (NqINT event : {NqOGM_GADGETDOWN, NqVALGAD_DRAG, NqOGM_GADGETUP})
        NqSendMsgA3(g, NqPHYSGM_FLUIDDENS, NqIntToWord(event), NULL, &v);
    EXPECT_DOUBLE_EQ(getf(o, NqPRIMA_Density), 0);
    EXPECT_TRUE(bracket_messages().empty());
    NqObjectDelete(g);
    NqObjectDelete(window);
}

} // namespace
