// The gadgets of the mapping kinds driven through the properties window, one table over the
// kinds: registration, the panel below the mapping gadget's widgets, the fields' writes and
// refresh on two mappings that differ, the questions they answer, a drag cut short by closing
// the window and a creation that fails part-way.
#include <string>
#include <vector>

#include "nqobj/nqmapping.h"
#include "nqobj/nqshapemap.h"
#include "nqshade/nqmapsource.h"
#include "nqwin/nqframe.h"
#include "primgad/p3cubmap.h"
#include "primgad/p3map.h"
#include "primgad/p3parmap.h"
#include "primgad/p3pyrmap.h"
#include "primgad/p3sphmap.h"
#include "support/primgad_fixture.h"
#include "support/widget_fixture.h"

using namespace ptest;

namespace {

// SetUp registers a class under this id only when none is found, so the material layer can hold an
// entry that the cube's face choosers must leave out.
constexpr NqCLID CLID_MATERIALLIBRARY = 847;

// Handles nothing itself: the superclass answers each message, so a library object behaves like a
// plain root object and gets its name from there.
void *pass_on(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Compared as a whole, in order, with the labels collected from the window, so colons, spelling
// and position all count. The kind's own labels are appended after these fourteen.
const std::vector<std::string> BASE_LABELS = {
    "Material:", "Effect:",   "Translate:", "Scale:",    "Rotate:",  "Skew:",    "Scope:",
    "X Fading:", "Y Fading:", "Z Fading:",  "Priority:", "Finite X", "Finite Y", "Finite Z"};

// One mapping kind and its gadget.
struct MapKind {
    // Serves only to tell which row failed in the test output.
    const char *name;
    // Returns nonzero on success. The registration test also calls it before the property-gadget
    // root exists, where it has to return zero and register nothing.
    int (*reg)(NqAPP *);
    NqCLID mapping, gadget;
    std::vector<std::string> labels; // its own widgets (and frame titles), below the base's
    // A sample rather than the full set: the parallel row names P0 and P3 but not P1 or P2,
    // although the panel has fields for all four.
    std::vector<NqINT> watched;      // the mapping tags it refreshes on
};

// The order of the rows matters in two places: kind_of falls back on the first one, and the test
// of the update questions takes KINDS[1] to be the pyramid. The cube's first label is empty
// because its projection buttons carry no text of their own.
const MapKind KINDS[] = {
    {"parallel",
     NqRegisterParallelMappingpropgadgetClass,
     NqCLID_PARALLELMAPPING,
     NqCLID_PARALLELMAPPROPGADGET,
     {"Roll", "P0:", "P1:", "P2:", "P3:", "Width:", "Height:", "Depth:"},
     {NqPARMAPA_P0, NqPARMAPA_P3, NqPARMAPA_Width, NqPARMAPA_Depth, NqPARMAPA_Roll}},
    {"pyramid",
     NqRegisterPyramidMappingpropgadgetClass,
     NqCLID_PYRAMIDMAPPING,
     NqCLID_PYRAMIDMAPPROPGADGET,
     {"P0:", "P1:", "P2:", "P3:", "Width:", "Height:", "Depth:"},
     {NqPYRMAPA_P0, NqPYRMAPA_P2, NqPYRMAPA_Height, NqPYRMAPA_Depth}},
    {"cube",
     NqRegisterCubeMappingpropgadgetClass,
     NqCLID_CUBEMAPPING,
     NqCLID_CUBEMAPPROPGADGET,
     {"", "Front Material", "Back Material", "Top Material", "Bottom Material", "Left Material", "Right Material",
      "P0:", "P1:", "P2:", "P3:", "Width", "Height", "Depth"},
     {NqCUBMAPA_Projection, NqCUBMAPA_MatFront, NqCUBMAPA_MatRight, NqCUBMAPA_P1, NqCUBMAPA_Width, NqCUBMAPA_Depth}},
    {"sphere",
     NqRegisterSphereMappingpropgadgetClass,
     NqCLID_SPHEREMAPPING,
     NqCLID_SPHMAPPROPGADGET,
     {"Environment Map", "Axes", "Center:", "A:", "B:", "C:", "Lengths", "A:", "B:", "C:"},
     {NqSPHMAPA_EnvironmentMap, NqSPHMAPA_Center, NqSPHMAPA_C, NqSPHMAPA_LengthA, NqSPHMAPA_LengthC}},
};

const MapKind &kind_of(NqCLID gadget)
{
    // Linear search by gadget class, which is how a FieldCase or Unit row finds the mapping class
    // it has to select.
    for (const MapKind &k : KINDS)
        if (k.gadget == gadget) return k;
    // An unknown gadget class yields the parallel row instead of an error, so a new field row
    // needs its kind listed in KINDS to be tested against the right mapping.
    return KINDS[0];
}

// What a field writes and shows.
enum Type { VEC, FLT, INT };

// Ties one widget, found by label and class together, to the mapping attribute it edits and the
// gadget method it reports to. The loops over FIELDS run the same steps for each row and branch on
// type.
struct FieldCase {
    NqCLID gadget;
    const char *label;
    NqCLID widget_class; // labels repeat across classes (a sphere's "A:" axis and length)
    NqINT attribute;
    // Used where a test sends the message itself instead of working the widget. The value passed
    // along must then match type: a vector record, a float record or a plain integer word.
    int method; // of the gadget
    Type type;
};

// The INT rows are the switches and the projection buttons, which write on a single choice. The
// tests about drags skip them, since there is nothing to hold down.
const FieldCase FIELDS[] = {
    {NqCLID_PARALLELMAPPROPGADGET, "Roll", NqCLID_CHECKBOX, NqPARMAPA_Roll, NqPPARMAPGM_ROLL, INT},
    {NqCLID_PARALLELMAPPROPGADGET, "P0:", NqCLID_VECTORGADGET, NqPARMAPA_P0, NqPPARMAPGM_CPP0, VEC},
    {NqCLID_PARALLELMAPPROPGADGET, "P3:", NqCLID_VECTORGADGET, NqPARMAPA_P3, NqPPARMAPGM_CPP3, VEC},
    {NqCLID_PARALLELMAPPROPGADGET, "Width:", NqCLID_FLOATGADGET, NqPARMAPA_Width, NqPPARMAPGM_WIDTH, FLT},
    {NqCLID_PARALLELMAPPROPGADGET, "Depth:", NqCLID_FLOATGADGET, NqPARMAPA_Depth, NqPPARMAPGM_DEPTH, FLT},
    {NqCLID_PYRAMIDMAPPROPGADGET, "P1:", NqCLID_VECTORGADGET, NqPYRMAPA_P1, NqPPYRMAPGM_CPP1, VEC},
    {NqCLID_PYRAMIDMAPPROPGADGET, "P2:", NqCLID_VECTORGADGET, NqPYRMAPA_P2, NqPPYRMAPGM_CPP2, VEC},
    {NqCLID_PYRAMIDMAPPROPGADGET, "Height:", NqCLID_FLOATGADGET, NqPYRMAPA_Height, NqPPYRMAPGM_HEIGHT, FLT},
    {NqCLID_CUBEMAPPROPGADGET, "", NqCLID_RADIO, NqCUBMAPA_Projection, NqPCUBMAPGM_SETPROJECTION, INT},
    {NqCLID_CUBEMAPPROPGADGET, "P0:", NqCLID_VECTORGADGET, NqCUBMAPA_P0, NqPCUBMAPGM_CPP0, VEC},
    {NqCLID_CUBEMAPPROPGADGET, "Width", NqCLID_FLOATGADGET, NqCUBMAPA_Width, NqPCUBMAPGM_WIDTH, FLT},
    {NqCLID_SPHMAPPROPGADGET, "Environment Map", NqCLID_CHECKBOX, NqSPHMAPA_EnvironmentMap, NqPSPHMAPGM_SETENVIRONMENT,
     INT},
    {NqCLID_SPHMAPPROPGADGET, "Center:", NqCLID_VECTORGADGET, NqSPHMAPA_Center, NqPSPHMAPGM_SETCENTER, VEC},
    {NqCLID_SPHMAPPROPGADGET, "B:", NqCLID_VECTORGADGET, NqSPHMAPA_B, NqPSPHMAPGM_SETB, VEC},
    {NqCLID_SPHMAPPROPGADGET, "A:", NqCLID_FLOATGADGET, NqSPHMAPA_LengthA, NqPSPHMAPGM_LENGTHA, FLT},
    {NqCLID_SPHMAPPROPGADGET, "C:", NqCLID_FLOATGADGET, NqSPHMAPA_LengthC, NqPSPHMAPGM_LENGTHC, FLT},
};

class MapKindTest : public GadgetTest {
  protected:
    // A layer of its own, apart from the one holding the edited mappings. It is handed to the
    // properties window, so it has to outlive that window.
    NqOBJ *materials = nullptr;

    void SetUp() override
    {
        // The base set-up goes first because the registrations below use its app.
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterMaterialBaseClass(app));
        ASSERT_TRUE(NqRegisterPostParticleEffectClass(app));
        // The lookup lets a class still registered from an earlier test be used again instead of
        // being created twice under one id.
        if (!NqClassFind(CLID_MATERIALLIBRARY)) {
            ASSERT_TRUE(
                NqClassCreate(NqCLID_ROOT, CLID_MATERIALLIBRARY, pass_on, 0, NqRCA_Name, "testmatlib", NqTAG_END));
        }
        for (const MapKind &k : KINDS) ASSERT_TRUE(k.reg(app)) << k.name;
        materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA(materials, NqRM_REF, NULL);
        // The library stands between the two materials on purpose. In the layer glass has index 2,
        // in a chooser without the library it has index 1, so code that mixed up the two positions
        // would pick the wrong object.
        const std::pair<NqCLID, const char *> entries[] = {
            {NqCLID_MATERIALBASE, "brick"}, {CLID_MATERIALLIBRARY, "library"}, {NqCLID_MATERIALBASE, "glass"}};
        for (const auto &e : entries)
            NqSendMsgA3(materials, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(e.first, NqRA_Name, e.second, NqTAG_END));
        // Comes last, as the window is given the filled material layer and its panels need the
        // classes registered above.
        open_window();
    }

    void TearDown() override
    {
        // The window was given the material layer, so it is closed before that layer is deleted.
        close_window();
        if (materials) NqObjectDelete(materials);
        GadgetTest::TearDown();
    }

    // Also called inside a test, after it has closed the window in the middle of a drag. A failed
    // ASSERT here leaves only this helper, not its caller.
    void open_window()
    {
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Materials, materials,
                                      NqTAG_END);
        ASSERT_NE(win, nullptr);
    }

    // The loops call this before each round, because select adds to the selection and the mappings
    // of the previous row would otherwise be edited and compared too.
    void clear_selection() { NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL); }

    // The properties window object is not itself the parent of the widgets; it hands out the
    // window that is. Without an open window the result is null, and shown() then returns an empty
    // list.
    NqOBJ *window_of_widgets() const
    {
        NqOBJ *w = nullptr;
        if (win) NqGetAttrs(win, NqPRPWINA_Window, &w, NqTAG_END);
        return w;
    }

    // Compares the exact class id, so an instance of a subclass does not count. Widgets of other
    // classes are left out of the list, but collect_shown still descends into them.
    static bool shown_widget(NqOBJ *o)
    {
        switch (NqCL_ID(o)) {
        case NqCLID_CHECKBOX:
        case NqCLID_RADIO:
        case NqCLID_LISTLAYERCYCLE:
        case NqCLID_INTEGER:
        case NqCLID_FLOATGADGET:
        case NqCLID_VECTORGADGET:
        case NqCLID_FRAME: return true;
        default: return false;
        }
    }

    // The widgets and frames of a window, depth first in creation order.
    static void collect_shown(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        // Fetches the widget class's part of the instance, where the child list lives.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The walk ends at a node whose next is null: that node marks the end of the list and is
        // not a child. Testing n alone would treat it as a widget.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            // The cast relies on the list node lying at the very start of the object.
            NqOBJ *child = (NqOBJ *)n;
            // Added before its children, so a frame's title comes ahead of the fields inside it.
            // That is why the sphere row reads "Axes", "Center:", "A:" and so on.
            if (shown_widget(child)) out.push_back(child);
            collect_shown(child, out);
        }
    }

    std::vector<NqOBJ *> shown() const
    {
        std::vector<NqOBJ *> all;
        if (NqOBJ *w = window_of_widgets()) collect_shown(w, all);
        return all;
    }

    std::vector<std::string> shown_labels() const
    {
        std::vector<std::string> out;
        for (NqOBJ *w : shown()) out.push_back(text_of(w));
        return out;
    }

    // Returns the first match in depth-first order. A miss is recorded as a failure but does not
    // stop the test, so the caller gets null and has to check it before going on.
    NqOBJ *field(const std::string &label, NqCLID clid) const
    {
        for (NqOBJ *w : shown())
            if (text_of(w) == label && NqCL_ID(w) == clid) return w;
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }

    // Adds one more mapping to the selection, so two calls in a row give a selection of two. The
    // first one made is the one whose value a mixed field shows.
    NqOBJ *select(const MapKind &k)
    {
        NqOBJ *m = add_selected(k.mapping);
        NqSetAttrs(m, NqMAPA_SourceBaseClid, NqIntToWord(NqCLID_MATERIALBASE), NqTAG_END);
        return m;
    }
};

double value_of(NqOBJ *o, const FieldCase &f)
{
    // One component is enough to stand for the vector, as put writes the same number to all three
    // and the drags move all three by the same step.
    if (f.type == VEC) return GadgetTest::getv(o, f.attribute).s;
    if (f.type == FLT) return GadgetTest::getf(o, f.attribute);
    return GadgetTest::geti(o, f.attribute);
}

void put(NqOBJ *o, const FieldCase &f, double v)
{
    // Vectors and floats are passed by address and integers in the argument word itself, so each
    // type needs its own call. Passing the wrong form would make the attribute read a number as a
    // pointer or the reverse.
    NqVECTOR vec = {v, v, v};
    NqFLOAT fl = v;
    if (f.type == VEC) NqSetAttrs(o, f.attribute, &vec, NqTAG_END);
    if (f.type == FLT) NqSetAttrs(o, f.attribute, &fl, NqTAG_END);
    if (f.type == INT) NqSetAttrs(o, f.attribute, NqIntToWord((NqINT)v), NqTAG_END);
}

// What the widget shows (its first value when the selection differs).
double shown_value(NqOBJ *w, Type type)
{
    if (type == VEC) return GadgetTest::getv(w, NqVCGA_Vector).s;
    if (type == FLT) return GadgetTest::getf(w, NqFLGA_Float);
    // A checkbox and a row of buttons keep their state under different attributes, though both are
    // INT fields here.
    return GadgetTest::geti(w, NqCL_ID(w) == NqCLID_CHECKBOX ? NqGCBA_Checked : NqMXGA_Active);
}

bool marked(NqOBJ *w, Type type)
{
    // A vector widget marks conflicts by component, the other widgets as a whole. Y can stand for
    // the vector because put makes all three components agree or differ together.
    return (type == VEC ? GadgetTest::geti(w, NqVCGA_ConflictY) : GadgetTest::conflict(w)) == 1;
}

} // namespace

TEST(MapKindRegistration, NeedsThePropertiesRootAndBindsEachKindOnce)
{
    NqTestHome home;
    // Builds its own app instead of using the fixture, whose set-up already registers the kinds
    // and would hide the failure tested first.
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    // With only the window classes registered, each kind has to refuse and leave no
    // half-registered gadget class behind.
    for (const MapKind &k : KINDS) {
        EXPECT_FALSE(k.reg(app)) << k.name << ": no property-gadget root yet";
        EXPECT_EQ(NqClassFind(k.gadget), nullptr) << k.name;
    }
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterGadClasses(app));
    for (const MapKind &k : KINDS) {
        SCOPED_TRACE(k.name);
        // The second call must succeed as well but add nothing: the count of bindings between
        // gadget and mapping checked below stays at 1.
        for (int call = 0; call < 2; call++) EXPECT_TRUE(k.reg(app));
        ASSERT_NE(NqClassFind(k.gadget), nullptr);
        EXPECT_EQ(GadgetTest::installs(k.gadget, k.mapping), 1) << "bound once";
    }
    NqAppDelete(app);
}

TEST_F(MapKindTest, PanelsShowTheMappingWidgetsThenTheKindsOwn)
{
    for (const MapKind &k : KINDS) {
        SCOPED_TRACE(k.name);
        clear_selection();
        select(k);
        ASSERT_NE(show(k.gadget), nullptr);
        EXPECT_EQ(NqHostPropWinGadgetCount(win), 1);
        std::vector<std::string> expected = BASE_LABELS;
        // For the parallel kind this gives 14 + 8 = 22 labels, for the sphere 14 + 10 = 24. A
        // widget that is missing, extra or out of place fails the comparison.
        expected.insert(expected.end(), k.labels.begin(), k.labels.end());
        EXPECT_EQ(shown_labels(), expected);
    }
    // Points and sizes are distances.
    struct Unit {
        NqCLID gadget;
        const char *label;
        NqCLID clid;
        // Vector and float widgets hold their unit under different attributes, so each row names
        // the one that fits its class.
        NqINT tag;
    } units[] = {
        {NqCLID_PARALLELMAPPROPGADGET, "P2:", NqCLID_VECTORGADGET, NqVCGA_UnitType},
        {NqCLID_PARALLELMAPPROPGADGET, "Height:", NqCLID_FLOATGADGET, NqFLGA_UnitType},
        {NqCLID_PYRAMIDMAPPROPGADGET, "P0:", NqCLID_VECTORGADGET, NqVCGA_UnitType},
        {NqCLID_PYRAMIDMAPPROPGADGET, "Depth:", NqCLID_FLOATGADGET, NqFLGA_UnitType},
        {NqCLID_CUBEMAPPROPGADGET, "P3:", NqCLID_VECTORGADGET, NqVCGA_UnitType},
        {NqCLID_CUBEMAPPROPGADGET, "Height", NqCLID_FLOATGADGET, NqFLGA_UnitType},
        {NqCLID_SPHMAPPROPGADGET, "C:", NqCLID_VECTORGADGET, NqVCGA_UnitType},
        {NqCLID_SPHMAPPROPGADGET, "B:", NqCLID_FLOATGADGET, NqFLGA_UnitType},
    };
    for (const Unit &u : units) {
        SCOPED_TRACE(u.label);
        clear_selection();
        select(kind_of(u.gadget));
        ASSERT_NE(show(u.gadget), nullptr);
        EXPECT_EQ(geti(field(u.label, u.clid), u.tag), NqUNIU_DISTANCE);
    }
}

// On two mappings with different values: the refresh marks the conflict, a click writes
// nothing, a relative drag moves each from its own value in one undo step, and undo restores
// both and refreshes the open page. Switches and choices write at once without a bracket.
TEST_F(MapKindTest, FieldsEditEverySelectedMappingFromItsOwnValue)
{
    for (const FieldCase &f : FIELDS) {
        SCOPED_TRACE(f.label);
        const MapKind &k = kind_of(f.gadget);
        clear_selection();
        NqOBJ *a = select(k), *b = select(k);
        // Both start equal, so the field must first appear unmarked. Only then does b change,
        // which shows that the mark comes from the difference and not merely from selecting two
        // mappings.
        put(a, f, 1);
        put(b, f, 1);
        ASSERT_NE(show(f.gadget), nullptr);
        NqOBJ *w = field(f.label, f.widget_class);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(marked(w, f.type));
        EXPECT_DOUBLE_EQ(shown_value(w, f.type), 1.0);
        // The switches and buttons get 0 against a's 1, so choosing 1 below has to change b while
        // a keeps its value.
        put(b, f, f.type == INT ? 0 : 2);
        ASSERT_NE(show(f.gadget), nullptr);
        // Looked up afresh after the page is shown again, so the checks do not depend on the
        // earlier pointer still being the widget on display.
        w = field(f.label, f.widget_class);
        EXPECT_TRUE(marked(w, f.type)) << "a mixed selection is marked";
        if (f.type == INT) {
            ASSERT_TRUE(NqHostGadChooseInt(w, 1));
            EXPECT_TRUE(bracket_messages().empty());
            EXPECT_EQ(value_of(a, f), 1);
            EXPECT_EQ(value_of(b, f), 1);
            continue;
        }
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.0) << "a click changes nothing";
        EXPECT_DOUBLE_EQ(value_of(b, f), 2.0);
        // Drops whatever the click logged, so the comparison after the drag sees that drag's
        // bracket alone. The undo count is taken after the click for the same reason.
        layer_log().clear();
        const NqINT clicked = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        for (int i = 0; i < 2; i++) {
            // Two relative steps of 0.25 take a from 1 to 1.5 and b from 2 to 2.5. Had the shown
            // value been written to both, they would end up equal. Quarters are exact in binary,
            // so no rounding enters the comparison.
            const NqVECTOR step = {0.25, 0.25, 0.25};
            ASSERT_TRUE(f.type == VEC ? NqHostGadDragVector(w, &step, TRUE) : NqHostGadDragFloat(w, 0.25, TRUE));
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        // Two drag steps, yet one opening and one closing: the bracket spans the whole press, not
        // each movement.
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.5);
        EXPECT_DOUBLE_EQ(value_of(b, f), 2.5);
        EXPECT_EQ(undo_steps(), clicked + 1) << "the drag is one step";
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.0);
        EXPECT_DOUBLE_EQ(value_of(b, f), 2.0);
        // No show() comes between the undo and this lookup, so the value and the mark prove that
        // the undo itself refreshed the page.
        w = field(f.label, f.widget_class);
        EXPECT_DOUBLE_EQ(shown_value(w, f.type), 1.0) << "the open page is refreshed";
        EXPECT_TRUE(marked(w, f.type));
    }
}

TEST_F(MapKindTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    for (const FieldCase &f : FIELDS) {
        if (f.type == INT) continue;
        SCOPED_TRACE(f.label);
        clear_selection();
        NqOBJ *a = select(kind_of(f.gadget));
        select(kind_of(f.gadget));
        // Only a gets a known value, since it is the one checked after the undo. The second
        // mapping is there to make the drag act on a selection of two.
        put(a, f, 1);
        ASSERT_NE(show(f.gadget), nullptr);
        NqOBJ *w = field(f.label, f.widget_class);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        const NqVECTOR step = {1, 1, 1};
        ASSERT_TRUE(f.type == VEC ? NqHostGadDragVector(w, &step, TRUE) : NqHostGadDragFloat(w, 1, TRUE));
        // No release is sent, so closing the window is the only thing that can end the bracket
        // opened by the press.
        close_window();
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        // A depth left above 0 would mean the layer still had an open bracket after the window had
        // gone.
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        EXPECT_EQ(undo_steps(), steps + 1);
        // Undo works on the layer and needs no window: a went from 1 to 2 in the drag and must
        // return to 1.
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.0);
        // The next row needs a window to show its gadget in.
        open_window();
    }
}

// Leaving the field ends a drag as a release does; a release that follows no press writes its
// value to every selected mapping but opens no bracket.
TEST_F(MapKindTest, LeavingEndsTheDragAndAReleaseWithoutPressOpensNoBracket)
{
    for (const FieldCase &f : FIELDS) {
        if (f.type == INT) continue;
        SCOPED_TRACE(f.label);
        clear_selection();
        NqOBJ *a = select(kind_of(f.gadget)), *b = select(kind_of(f.gadget));
        put(a, f, 1);
        put(b, f, 2);
        ASSERT_NE(show(f.gadget), nullptr);
        NqOBJ *w = field(f.label, f.widget_class);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        const NqVECTOR step = {0.25, 0.25, 0.25};
        ASSERT_TRUE(f.type == VEC ? NqHostGadDragVector(w, &step, TRUE) : NqHostGadDragFloat(w, 0.25, TRUE));
        // Takes the place of the release: the one step of 0.25 must stay written, 1.25 and 2.25,
        // and the bracket must close.
        ASSERT_TRUE(NqHostGadLeave(w));
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_DOUBLE_EQ(value_of(a, f), 1.25);
        EXPECT_DOUBLE_EQ(value_of(b, f), 2.25);
        // A release no press came before: an absolute 5 written, no bracket opened.
        layer_log().clear();
        NqOBJ *g = gadget_of(f.gadget);
        // FALSE, like the three zeros in the vector record, marks the value as absolute. Both
        // mappings therefore end at 5, where relative values would give 6.25 and 7.25.
        NqFLOATGVAL fv = {5, FALSE};
        NqVECTGVAL vv = {{5, 5, 5}, -1, {0, 0, 0}};
        // Sent straight to the gadget so that no press comes before it.
        NqSendMsgA3(g, f.method, NqIntToWord(NqOGM_GADGETUP), NULL, f.type == VEC ? (void *)&vv : (void *)&fv);
        EXPECT_TRUE(bracket_messages().empty());
        EXPECT_DOUBLE_EQ(value_of(a, f), 5.0);
        EXPECT_DOUBLE_EQ(value_of(b, f), 5.0);
    }
}

// A kind answers for its own tags and the transform, the mapping gadget for the common ones;
// a refresh without a select list changes nothing.
TEST_F(MapKindTest, ARefreshWithoutSelectListAndTheQuestionsItAnswers)
{
    for (const MapKind &k : KINDS) {
        SCOPED_TRACE(k.name);
        clear_selection();
        select(k);
        NqOBJ *g = show(k.gadget);
        ASSERT_NE(g, nullptr);
        const std::vector<std::string> before = shown_labels();
        // The last argument, where a select list would go, is null. The gadget has to take that
        // without changing its widgets.
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
        EXPECT_EQ(shown_labels(), before);
        std::vector<NqINT> answered = k.watched;
        answered.insert(answered.end(), {0, (NqINT)NqPRIMM_TRANSFORM, (NqINT)NqMAPA_Scale, (NqINT)NqMAPA_Priority});
        for (NqINT tag : answered)
            EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
        // These two are mapping tags as well, so answering yes to just any tag of the mapping
        // class would fail here.
        for (NqINT tag : {(NqINT)NqMAPA_SourceBaseClid, (NqINT)NqMAPA_GeometryObject})
            EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    }
    // A kind does not answer for another kind's tags.
    clear_selection();
    select(KINDS[1]);
    NqOBJ *pyramid = show(NqCLID_PYRAMIDMAPPROPGADGET);
    ASSERT_NE(pyramid, nullptr);
    // Roll belongs to the parallel mapping alone, so a yes would mean that the pyramid gadget
    // claims a tag it has no field for.
    EXPECT_FALSE(NqSendMsgA3(pyramid, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqPARMAPA_Roll)));
}

// The sixth vector field (the base has four) cannot be made: each kind has made some widgets
// of its own by then. The gadget is deleted with what it made (LeakSanitizer sees what is
// left) and the window shows no gadget.
TEST_F(MapKindTest, AKindThatCannotBeMadeLeavesNothing)
{
    for (const MapKind &k : KINDS) {
        SCOPED_TRACE(k.name);
        clear_selection();
        select(k);
        {
            // Five vector fields succeed and the sixth is refused. The base uses four and the
            // kind's first point is the fifth, so the failure falls on its second: P1, or the
            // sphere's "A:" axis. The braces end the refusal before the retry below.
            wtest::RefusedClass sixth_vector(NqCLID_VECTORGADGET, 5);
            EXPECT_EQ(show(k.gadget), nullptr);
        }
        EXPECT_EQ(NqHostPropWinGadgetCount(win), 0);
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window_of_widgets());
        // The gadget count could read 0 while a half-made gadget still hung in the window, so the
        // window's direct children are checked as well.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next)
            EXPECT_FALSE(NqObjectIsOfKind((NqOBJ *)n, NqCLID_PROPERTIESGADGETS));
        // The selection is the same as before, so a failed attempt must not keep the kind from
        // being built later.
        ASSERT_NE(show(k.gadget), nullptr) << "made again once the fields can be";
    }
}

namespace {

std::vector<std::string> entries(NqOBJ *chooser)
{
    // The chooser hands out its own array, ended by a null pointer. The texts are copied into
    // strings, and a chooser without labels gives an empty list.
    char **labels = nullptr;
    NqGetAttrs(chooser, NqMXILTGA_Labels, &labels, NqTAG_END);
    std::vector<std::string> out;
    for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
    return out;
}

std::string string_of(NqOBJ *o, NqINT tag)
{
    const char *s = nullptr;
    NqGetAttrs(o, tag, &s, NqTAG_END);
    // An unset name reads as an empty string, because building a std::string from null is
    // undefined.
    return s ? s : "";
}

} // namespace

// Each face chooser lists the materials but no material library and no empty choice; a choice
// writes the material's name to every selected cube mapping without a bracket, and the refresh
// shows it (different names are marked).
TEST_F(MapKindTest, CubeFaceChoosersNameEverySelectedMappingsMaterial)
{
    struct Face {
        const char *label;
        NqINT attribute;
    } faces[] = {{"Front Material", NqCUBMAPA_MatFront}, {"Back Material", NqCUBMAPA_MatBack},
                 {"Top Material", NqCUBMAPA_MatTop},     {"Bottom Material", NqCUBMAPA_MatBottom},
                 {"Left Material", NqCUBMAPA_MatLeft},   {"Right Material", NqCUBMAPA_MatRight}};
    const MapKind &cube = kind_of(NqCLID_CUBEMAPPROPGADGET);
    NqOBJ *a = select(cube), *b = select(cube);
    for (const Face &f : faces) {
        SCOPED_TRACE(f.label);
        NqSetAttrs(a, f.attribute, "brick", NqTAG_END);
        NqSetAttrs(b, f.attribute, "glass", NqTAG_END);
        NqOBJ *g = show(NqCLID_CUBEMAPPROPGADGET);
        ASSERT_NE(g, nullptr);
        NqOBJ *w = field(f.label, NqCLID_LISTLAYERCYCLE);
        EXPECT_EQ(entries(w), (std::vector<std::string>{"brick", "glass"}));
        EXPECT_EQ(conflict(w), 1) << "different names are marked";
        // Entry 1 of the chooser is glass, while object 1 of the material layer is the library.
        // Getting "glass" below shows that the index was taken within the filtered list. Mapping a
        // changes from brick and b already has the name.
        ASSERT_TRUE(NqHostGadChooseInt(w, 1));
        EXPECT_EQ(string_of(a, f.attribute), "glass");
        EXPECT_EQ(string_of(b, f.attribute), "glass");
        EXPECT_TRUE(bracket_messages().empty());
        ASSERT_NE(show(NqCLID_CUBEMAPPROPGADGET), nullptr);
        w = field(f.label, NqCLID_LISTLAYERCYCLE);
        EXPECT_EQ(string_of(w, NqLLCA_ActiveByLabel), "glass");
        EXPECT_EQ(conflict(w), 0);
    }
    NqOBJ *g = show(NqCLID_CUBEMAPPROPGADGET);
    NqOBJ *library = NqObjectLayerGet(materials, 1);
    ASSERT_TRUE(NqObjectIsOfKind(library, CLID_MATERIALLIBRARY));
    // Asks the filter directly, apart from any chooser: the library and a null object are turned
    // away, and the brick at index 0 is let through.
    EXPECT_FALSE(NqSendMsgA3(g, NqPCUBMAPGM_FILTERMATERIAL, NULL, NULL, library));
    EXPECT_FALSE(NqSendMsgA3(g, NqPCUBMAPGM_FILTERMATERIAL, NULL, NULL, NULL));
    EXPECT_TRUE(NqSendMsgA3(g, NqPCUBMAPGM_FILTERMATERIAL, NULL, NULL, NqObjectLayerGet(materials, 0)));
}

// The buttons name the projections in their order; the third writes 2 to every selected cube
// mapping.
TEST_F(MapKindTest, CubeProjectionButtonsWriteTheirIndex)
{
    const MapKind &cube = kind_of(NqCLID_CUBEMAPPROPGADGET);
    NqOBJ *a = select(cube), *b = select(cube);
    // Gives the two mappings a projection to move away from, so that the choice below is seen to
    // reach b as well as a.
    NqSetAttrs(b, NqCUBMAPA_Projection, NqIntToWord(NqCUBMAPPROJ_ENVIRONMENT), NqTAG_END);
    ASSERT_NE(show(NqCLID_CUBEMAPPROPGADGET), nullptr);
    NqOBJ *buttons = field("", NqCLID_RADIO);
    EXPECT_EQ(entries(buttons), (std::vector<std::string>{"Volumetric Map", "Environment Map", "Surface Normal Map"}));
    char **tips = nullptr;
    NqGetAttrs(buttons, NqMXILTGA_ToolTips, &tips, NqTAG_END);
    ASSERT_NE(tips, nullptr);
    EXPECT_STREQ(tips[1], "Mapping by reflected ray direction");
    // Three buttons, three tips, then the null that ends the array.
    EXPECT_EQ(tips[3], nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(buttons, NqCUBMAPPROJ_NORMAL));
    EXPECT_EQ(geti(a, NqCUBMAPA_Projection), NqCUBMAPPROJ_NORMAL);
    EXPECT_EQ(geti(b, NqCUBMAPA_Projection), NqCUBMAPPROJ_NORMAL);
    EXPECT_TRUE(bracket_messages().empty());
}

// The sphere's vectors sit in the "Axes" frame and its lengths in "Lengths"; a new window takes
// the switch and the frames, the fields stay in their frames.
TEST_F(MapKindTest, SphereFieldsLiveInTheirFramesAndMoveWithThem)
{
    select(kind_of(NqCLID_SPHMAPPROPGADGET));
    NqOBJ *g = show(NqCLID_SPHMAPPROPGADGET);
    ASSERT_NE(g, nullptr);
    // Kept as pointers, since the parent checks below compare the frames by identity and not by
    // title.
    NqOBJ *axes = field("Axes", NqCLID_FRAME), *lengths = field("Lengths", NqCLID_FRAME);
    auto parent_of = [](NqOBJ *w) {
        NqOBJ *p = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &p, NqTAG_END);
        return p;
    };
    struct Placed {
        const char *label;
        NqCLID clid;
        NqOBJ *frame;
    } placed[] = {{"Center:", NqCLID_VECTORGADGET, axes},
                  {"C:", NqCLID_VECTORGADGET, axes},
                  {"A:", NqCLID_FLOATGADGET, lengths},
                  {"C:", NqCLID_FLOATGADGET, lengths}};
    NqOBJ *environment = field("Environment Map", NqCLID_CHECKBOX);
    std::vector<NqOBJ *> fields;
    for (const Placed &p : placed) {
        fields.push_back(field(p.label, p.clid));
        EXPECT_EQ(parent_of(fields.back()), p.frame) << p.label;
    }
    NqOBJ *window = window_of_widgets();
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    // Only the widgets placed directly in the window change parent. The fields keep their frame as
    // parent and travel with it, so reparenting them too would pull them out of the frames.
    for (NqOBJ *moved : {axes, lengths, environment}) EXPECT_EQ(parent_of(moved), other);
    for (size_t i = 0; i < fields.size(); i++) EXPECT_EQ(parent_of(fields[i]), placed[i].frame) << placed[i].label;
    // Moved back before the other window is deleted, so that none of the gadget's widgets are
    // still in it by then.
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
    EXPECT_EQ(parent_of(axes), window);
    NqObjectDelete(other);
}

// A gadget made without a layer to edit writes nothing and opens no bracket, whatever its
// widgets report.
TEST_F(MapKindTest, AGadgetWithoutModelWritesNothing)
{
    for (const FieldCase &f : FIELDS) {
        SCOPED_TRACE(f.label);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        // Created directly in a bare window instead of through the properties window, so no layer
        // is ever passed to it.
        NqOBJ *g = (NqOBJ *)NqObjectCreate(f.gadget, NqWGA_Parent, window, NqTAG_END);
        ASSERT_NE(g, nullptr);
        NqFLOATGVAL fv = {1, TRUE};
        NqVECTGVAL vv = {{1, 1, 1}, -1, {1, 1, 1}};
        void *value = f.type == VEC ? (void *)&vv : f.type == FLT ? (void *)&fv : NqIntToWord(1);
        // Goes through a whole interaction of press, movement and release, each with a real value.
        // Every one must return false, and the log of the fixture's layer must stay empty.
        for (NqINT event : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
            EXPECT_FALSE(NqSendMsgA3(g, f.method, NqIntToWord(event), NULL, value));
        EXPECT_TRUE(layer_log().empty());
        // The gadget goes first, while the window its widgets sit in still exists.
        NqObjectDelete(g);
        NqObjectDelete(window);
    }
}
