// The mapping gadget and the default mapping gadget driven through the properties window: the
// panel, the fields' writes and refresh on a mixed selection, the selectors enabled by what the
// selection maps, the material filter, the mapping type and its channel, a drag cut short by
// closing the window, a failed creation, and what a subclass of the mapping gadget relies on.
#include <string.h>

#include "nqgad/nqchannelgad.h"
#include "nqobj/nqmapping.h"
#include "nqshade/nqmapsource.h"
#include "nqwin/nqosgadget.h"
#include "primgad/p3defmap.h"
#include "primgad/p3map.h"
#include "support/primgad_fixture.h"
#include "support/widget_fixture.h"

using namespace ptest;

namespace {

// The class registered under this id has no behaviour of its own; what matters is the id, which
// the material selector is expected to reject and the effect selector to accept.
constexpr NqCLID CLID_MATERIALLIBRARY = 847;
constexpr NqCLID CLID_EXTRAMAPGADGET = 3301; // a minimal mapping gadget subclass

// Forwards each message to the superclass unchanged, so an object of such a class acts like its
// parent class and differs just by its class id.
void *pass_on(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The tests compare this list with whole-vector equality, so both the wording and the creation
// order count: a widget added, dropped or moved in the base panel makes them fail.
const std::vector<std::string> BASE_LABELS = {
    "Material:", "Effect:",   "Translate:", "Scale:",    "Rotate:",  "Skew:",    "Scope:",
    "X Fading:", "Y Fading:", "Z Fading:",  "Priority:", "Finite X", "Finite Y", "Finite Z"};

// The toolkit gadgets of a window, in creation order.
void collect_gadgets(NqOBJ *w, std::vector<NqOBJ *> &out)
{
    // The child list ends in a node whose next pointer is null. That node is the end marker and
    // not a widget, so the loop stops before casting it to an object.
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
        NqOBJ *child = (NqOBJ *)n;
        // A gadget is recorded before its descendants, which gives a depth-first order. Widgets
        // that are not toolkit gadgets are left out of the result, but their children are still
        // searched.
        if (NqObjectIsOfKind(child, NqCLID_OSGADGET)) out.push_back(child);
        collect_gadgets(child, out);
    }
}

// A null window gives an empty list, so a comparison with expected labels fails normally instead
// of crashing.
std::vector<std::string> labels_in(NqOBJ *window)
{
    std::vector<NqOBJ *> all;
    if (window) collect_gadgets(window, all);
    std::vector<std::string> out;
    for (NqOBJ *g : all) out.push_back(GadgetTest::text_of(g));
    return out;
}

// Adds a materials, an effects and a channels layer to the base fixture and opens a properties
// window on them. A typical test selects mappings with select_mapping, calls show for a gadget
// class, then finds widgets by label with field and compares what they display with the attributes
// of the mappings.
class MappingGadgetTest : public GadgetTest {
  protected:
    // The fixture holds one reference to each layer and gives it up in TearDown. They start as
    // null so that TearDown can cope with a SetUp that stopped early.
    NqOBJ *materials = nullptr, *effects = nullptr, *channels = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterChannelGadgetClass(app));
        ASSERT_TRUE(NqRegisterMaterialBaseClass(app));
        ASSERT_TRUE(NqRegisterPostParticleEffectClass(app));
        // The lookup keeps a repeated SetUp from creating a second class under the same id.
        if (!NqClassFind(CLID_MATERIALLIBRARY)) {
            ASSERT_TRUE(
                NqClassCreate(NqCLID_ROOT, CLID_MATERIALLIBRARY, pass_on, 0, NqRCA_Name, "testmatlib", NqTAG_END));
        }
        ASSERT_TRUE(NqRegisterDefaultMappingpropgadgetClass(app));
        // The library sits between the two materials on purpose. Filtering it out must close the
        // gap: the selector then reads None, brick, glass, so glass is at position 2 in the
        // selector as well as index 2 in the layer.
        materials = named_layer(
            {{NqCLID_MATERIALBASE, "brick"}, {CLID_MATERIALLIBRARY, "library"}, {NqCLID_MATERIALBASE, "glass"}});
        // The second entry has the library class too, which shows that the effect selector does
        // not apply the material filter.
        effects = named_layer({{NqCLID_POSTPARTICLEEFFECTMODEL, "smoke"}, {CLID_MATERIALLIBRARY, "archive"}});
        // Starts empty; the channel test inserts its own entries before it opens the page.
        channels = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA(channels, NqRM_REF, NULL);
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Materials, materials,
                                      NqPRPWINA_PostEffects, effects, NqPRPWINA_Channels, channels, NqTAG_END);
        ASSERT_NE(win, nullptr);
    }

    // The window goes first because it was given these layers as attributes. The null check
    // matters when a failed assertion ended SetUp before the layers existed.
    void TearDown() override
    {
        close_window();
        for (NqOBJ *o : {materials, effects, channels})
            if (o) NqObjectDelete(o);
        GadgetTest::TearDown();
    }

    struct Named {
        NqCLID clid;
        const char *name;
    };

    // An object layer holding named objects; the test keeps a reference.
    static NqOBJ *named_layer(std::initializer_list<Named> entries)
    {
        // The caller must delete the returned layer. Entries keep the order given, and tests rely
        // on that when they fetch them by index or choose them by position.
        NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA(l, NqRM_REF, NULL);
        for (const Named &e : entries)
            NqSendMsgA3(l, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(e.clid, NqRA_Name, e.name, NqTAG_END));
        return l;
    }

    // Adds a mapping to the selection and sets the class id of what it maps. That id decides which
    // of the two selectors becomes usable; 0 names neither a material nor an effect.
    NqOBJ *select_mapping(NqCLID clid, NqINT source)
    {
        NqOBJ *m = add_selected(clid);
        NqSetAttrs(m, NqMAPA_SourceBaseClid, NqIntToWord(source), NqTAG_END);
        return m;
    }

    // Loops call this between cases, since mappings left selected from the previous case would
    // turn the next selection into a mixed one.
    void clear_selection() { NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL); }

    // Asks the properties window each time instead of caching the result, so it stays right after
    // a test closes and recreates the window.
    NqOBJ *window_of_widgets() const
    {
        NqOBJ *w = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &w, NqTAG_END);
        return w;
    }

    // The label array ends with a null pointer. A missing array gives an empty list.
    static std::vector<std::string> entries(NqOBJ *cycle)
    {
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
        return out;
    }

    // Turns a null string into an empty one, so an unset name and an empty name compare as equal.
    // The cases that choose None expect "" and depend on this.
    static std::string string_of(NqOBJ *o, NqINT tag)
    {
        const char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "";
    }

    // The toolkit gadget labelled `label` in `window`.
    static NqOBJ *field_in(NqOBJ *window, const std::string &label)
    {
        std::vector<NqOBJ *> all;
        if (window) collect_gadgets(window, all);
        // The first match wins, so a label has to be unique within the window for the lookup to
        // mean anything.
        for (NqOBJ *g : all)
            if (text_of(g) == label) return g;
        // Records a failure without ending the test, and the caller gets null back. Callers that
        // go on to use the widget directly may want their own assertion.
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }

    NqOBJ *field(const std::string &label) const { return field_in(window_of_widgets(), label); }

    static NqINT disabled(NqOBJ *w) { return geti(w, NqGA_Disabled); }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }
};

} // namespace

TEST(MappingGadgetRegistration, NeedsThePropertiesRootAndBindsEachGadgetOnce)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    // Both registrations must fail cleanly while the root class for property gadgets is absent,
    // and the two lookups below check that no half-registered class remains.
    EXPECT_FALSE(NqRegisterMappropgadgetClass(app)) << "no property-gadget root yet";
    EXPECT_FALSE(NqRegisterDefaultMappingpropgadgetClass(app));
    EXPECT_EQ(NqClassFind(NqCLID_MAPPROPGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_DEFAULTMAPPROPGADGET), nullptr);
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterGadClasses(app));
    // The second pass checks that registering again still reports success. The install counts
    // after the loop must stay at 1, so a repeat may not bind the gadget to its mapping class a
    // second time.
    for (int call = 0; call < 2; call++) {
        EXPECT_TRUE(NqRegisterDefaultMappingpropgadgetClass(app));
        EXPECT_TRUE(NqRegisterMappropgadgetClass(app));
    }
    EXPECT_NE(NqClassFind(NqCLID_MAPPROPGADGET), nullptr);
    EXPECT_EQ(GadgetTest::installs(NqCLID_MAPPROPGADGET, NqCLID_MAPPING), 1);
    EXPECT_EQ(GadgetTest::installs(NqCLID_DEFAULTMAPPROPGADGET, NqCLID_DEFAULTMAPPING), 1);
    NqAppDelete(app);
}

TEST_F(MappingGadgetTest, PanelsShowTheMappingWidgetsThenTheDefaultMappingsOwn)
{
    std::vector<std::string> with_default = BASE_LABELS;
    with_default.insert(with_default.end(), {"Mapping Type", "Channel"});
    // The labels member is a reference, which is sound because both BASE_LABELS and with_default
    // outlive the table.
    struct Case {
        NqCLID mapping, gadget;
        const std::vector<std::string> &labels;
    } cases[] = {{NqCLID_MAPPING, NqCLID_MAPPROPGADGET, BASE_LABELS},
                 {NqCLID_DEFAULTMAPPING, NqCLID_DEFAULTMAPPROPGADGET, with_default}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.gadget);
        clear_selection();
        select_mapping(k.mapping, 0);
        ASSERT_NE(show(k.gadget), nullptr);
        EXPECT_EQ(NqHostPropWinGadgetCount(win), 1) << "the default gadget already shows the base";
        EXPECT_EQ(labels_in(window_of_widgets()), k.labels);
    }
    // The units of the value fields, the tool tips and the help page.
    struct Unit {
        const char *label;
        NqINT tag, unit;
    } units[] = {{"Translate:", NqVCGA_UnitType, NqUNIU_DISTANCE}, {"Scale:", NqVCGA_UnitType, NqUNIU_ABSOLUTE},
                 {"Rotate:", NqVCGA_UnitType, NqUNIU_ANGLE},       {"Skew:", NqVCGA_UnitType, NqUNIU_ANGLE},
                 {"Scope:", NqFLGA_UnitType, NqUNIU_ABSOLUTE},     {"Z Fading:", NqFLGA_UnitType, NqUNIU_ABSOLUTE}};
    // The loop above ended on the default mapping's page, so these checks read the base widgets as
    // they appear inside the derived gadget.
    for (const Unit &u : units) EXPECT_EQ(geti(field(u.label), u.tag), u.unit) << u.label;
    EXPECT_EQ(text_of(field("Y Fading:"), NqGA_ToolTip), "Defines the width of smooth scope fading at Y edge");
    EXPECT_EQ(text_of(field("Mapping Type"), NqGA_ToolTip), "Selects which property defines mapping coordinates");
    // The order is part of the contract: another test chooses entries by using the type constants
    // as positions.
    EXPECT_EQ(entries(field("Mapping Type")),
              (std::vector<std::string>{"Surface", "Identity", "Null", "Camera", "Custom"}));
    EXPECT_EQ(geti(field("Channel"), NqCHANGA_NoneEnabled), 1);
}

// On two mappings with different values: the refresh marks the conflict, a click writes
// nothing, a relative drag moves each from its own value in one undo step, and undo restores
// both and refreshes the open page. The int fields write at once without a bracket.
TEST_F(MappingGadgetTest, FieldsEditEverySelectedMappingFromItsOwnValue)
{
    // The kind selects how a value is read, written and dragged: a vector or a float through a
    // pointer, an integer in the attribute word itself.
    enum Kind { VEC, FLT, INT };
    struct Case {
        const char *label;
        NqINT attribute;
        Kind kind;
    } cases[] = {
        {"Translate:", NqMAPA_Translate, VEC}, {"Scale:", NqMAPA_Scale, VEC},     {"Rotate:", NqMAPA_Rotate, VEC},
        {"Skew:", NqMAPA_Skew, VEC},           {"Scope:", NqMAPA_Scope, FLT},     {"X Fading:", NqMAPA_FadeX, FLT},
        {"Y Fading:", NqMAPA_FadeY, FLT},      {"Z Fading:", NqMAPA_FadeZ, FLT},  {"Priority:", NqMAPA_Priority, INT},
        {"Finite X", NqMAPA_FiniteX, INT},     {"Finite Y", NqMAPA_FiniteY, INT}, {"Finite Z", NqMAPA_FiniteZ, INT},
    };
    // Reads one component of a vector, which is enough because put and the drags change the three
    // components by equal amounts.
    auto value = [](NqOBJ *o, const Case &k) -> double {
        if (k.kind == VEC) return getv(o, k.attribute).s;
        if (k.kind == FLT) return getf(o, k.attribute);
        return geti(o, k.attribute);
    };
    // What the widget shows (its first value for a selection that differs).
    auto shown = [](NqOBJ *w, Kind kind) -> double {
        if (kind == VEC) return getv(w, NqVCGA_Vector).s;
        if (kind == FLT) return getf(w, NqFLGA_Float);
        // Priority is an integer gadget while the Finite fields are check boxes, so the attribute
        // to read depends on the widget's class.
        return geti(w, NqCL_ID(w) == NqCLID_INTEGER ? NqGIA_Number : NqGCBA_Checked);
    };
    // A vector field keeps a conflict mark per component; the Y mark is taken as the sample.
    auto marked = [](NqOBJ *w, Kind kind) { return (kind == VEC ? geti(w, NqVCGA_ConflictY) : conflict(w)) == 1; };
    auto put = [](NqOBJ *o, const Case &k, double v) {
        NqVECTOR vec = {v, v, v};
        NqFLOAT f = v;
        if (k.kind == VEC) NqSetAttrs(o, k.attribute, &vec, NqTAG_END);
        if (k.kind == FLT) NqSetAttrs(o, k.attribute, &f, NqTAG_END);
        if (k.kind == INT) NqSetAttrs(o, k.attribute, NqIntToWord((NqINT)v), NqTAG_END);
    };
    NqOBJ *a = select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
    NqOBJ *b = select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
    // For each field both mappings start at 1, which must show no conflict. Then the second one is
    // set apart, to 2 for vectors and floats or 0 for integers, and the page is shown again.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        put(a, k, 1);
        put(b, k, 1);
        ASSERT_NE(show(NqCLID_MAPPROPGADGET), nullptr);
        NqOBJ *w = field(k.label);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(marked(w, k.kind));
        EXPECT_DOUBLE_EQ(shown(w, k.kind), 1.0);
        // Integers use 0 because the Finite fields are on/off flags, where 2 would not be a
        // distinct state.
        put(b, k, k.kind == INT ? 0 : 2);
        ASSERT_NE(show(NqCLID_MAPPROPGADGET), nullptr);
        // The widget is looked up again after show instead of reusing the earlier pointer, which
        // may belong to a page that was replaced.
        w = field(k.label);
        EXPECT_TRUE(marked(w, k.kind)) << "a mixed selection is marked";
        const NqINT steps = undo_steps();
        if (k.kind == INT) {
            // Choosing 1 changes just the second mapping's value, from 0 to 1, yet both are
            // checked, so the choice must leave a matching mapping intact.
            ASSERT_TRUE(NqHostGadChooseInt(w, 1));
            EXPECT_TRUE(bracket_messages().empty());
            EXPECT_EQ(value(a, k), 1);
            EXPECT_EQ(value(b, k), 1);
            // The rest of the loop covers press, drag and release, which applies to the value
            // fields and not to the integer ones.
            continue;
        }
        // A press and release with no drag between them. Writing the displayed value here would
        // overwrite the second mapping's 2 with the first one's 1.
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(value(a, k), 1.0) << "a click changes nothing";
        EXPECT_DOUBLE_EQ(value(b, k), 2.0);
        // Drops whatever the click logged, so the bracket check below sees the messages of the
        // drag alone.
        layer_log().clear();
        const NqINT clicked = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        // Two relative moves of 0.25 add up to 0.5, taking 1 to 1.5 and 2 to 2.5. If the shown
        // value were written to both, the second mapping would end at 1.5. Quarters are exact in
        // binary, so the equality checks are not at the mercy of rounding.
        for (int i = 0; i < 2; i++) {
            if (k.kind == VEC) {
                const NqVECTOR step = {0.25, 0.25, 0.25};
                ASSERT_TRUE(NqHostGadDragVector(w, &step, TRUE));
            } else {
                ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            }
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        // Two moves still give a single open and close pair, which is what makes the whole drag
        // one undo step.
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_DOUBLE_EQ(value(a, k), 1.5);
        EXPECT_DOUBLE_EQ(value(b, k), 2.5);
        EXPECT_EQ(undo_steps(), clicked + 1) << "the drag is one step";
        // A click is allowed to add an undo step, but it must not remove one; the drag is
        // therefore counted from the value taken after the click.
        EXPECT_GE(clicked, steps);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_DOUBLE_EQ(value(a, k), 1.0);
        EXPECT_DOUBLE_EQ(value(b, k), 2.0);
        // There is no show call between the undo and this lookup, so the old value can appear only
        // if the open page refreshed itself.
        w = field(k.label);
        EXPECT_DOUBLE_EQ(shown(w, k.kind), 1.0) << "the open page is refreshed";
        EXPECT_TRUE(marked(w, k.kind));
    }
}

TEST_F(MappingGadgetTest, SelectorsAreUsableOnlyForTheKindTheSelectionMaps)
{
    const NqINT MAT = NqCLID_MATERIALBASE, EFF = NqCLID_POSTPARTICLEEFFECTMODEL;
    // The flags give the expected state of the Material and Effect selectors. Mixed sources
    // disable both. The EFF, MAT, EFF case has equal ends and a different middle, so a check that
    // compared just the first and last mapping would get it wrong.
    struct Case {
        NqCLID mapping;
        std::vector<NqINT> sources;
        bool material, effect;
    } cases[] = {
        {NqCLID_MAPPING, {MAT}, true, false},        {NqCLID_MAPPING, {EFF}, false, true},
        {NqCLID_MAPPING, {53}, false, false}, // a material that is no material base
        {NqCLID_MAPPING, {MAT, MAT}, true, false},   {NqCLID_MAPPING, {EFF, EFF}, false, true},
        {NqCLID_MAPPING, {MAT, EFF}, false, false},  {NqCLID_MAPPING, {EFF, MAT, EFF}, false, false},
        {NqCLID_DEFAULTMAPPING, {MAT}, true, false}, {NqCLID_DEFAULTMAPPING, {MAT, EFF}, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.mapping << " " << k.sources.size() << " " << k.sources[0]);
        clear_selection();
        // Selects one mapping per listed source, in order.
        for (NqINT s : k.sources) select_mapping(k.mapping, s);
        ASSERT_NE(show(k.mapping == NqCLID_MAPPING ? NqCLID_MAPPROPGADGET : NqCLID_DEFAULTMAPPROPGADGET), nullptr);
        EXPECT_EQ(disabled(field("Material:")), k.material ? 0 : 1);
        EXPECT_EQ(disabled(field("Effect:")), k.effect ? 0 : 1);
    }
}

TEST_F(MappingGadgetTest, MaterialSelectorNeverListsAMaterialLibraryTheEffectSelectorListsAll)
{
    select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
    NqOBJ *g = show(NqCLID_MAPPROPGADGET);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(entries(field("Material:")), (std::vector<std::string>{"None", "brick", "glass"}));
    EXPECT_EQ(entries(field("Effect:")), (std::vector<std::string>{"None", "smoke", "archive"}));
    // Index 1 is the library in the unfiltered layer. Asking the filter method directly confirms
    // that the missing entry was rejected by it, and that a null object is refused too.
    NqOBJ *library = NqObjectLayerGet(materials, 1);
    ASSERT_TRUE(NqObjectIsOfKind(library, CLID_MATERIALLIBRARY));
    EXPECT_FALSE(NqSendMsgA3(g, NqPMAPGM_FILTERMATERIAL, NULL, NULL, library));
    EXPECT_FALSE(NqSendMsgA3(g, NqPMAPGM_FILTERMATERIAL, NULL, NULL, NULL));
    EXPECT_TRUE(NqSendMsgA3(g, NqPMAPGM_FILTERMATERIAL, NULL, NULL, NqObjectLayerGet(materials, 0)));
}

// A choice writes the chosen name to every selected mapping without a bracket and tells the
// layer once that a name changed; the refresh shows the name in both selectors.
TEST_F(MappingGadgetTest, ChoosingAMaterialOrEffectNamesEverySelectedMapping)
{
    // Positions count the entries as displayed, with None at 0. Material 2 is therefore glass
    // because the library is skipped, Effect 1 is smoke, and Material 0 clears the name.
    struct Case {
        const char *selector;
        NqINT position;
        const char *name;
    } cases[] = {{"Material:", 2, "glass"}, {"Effect:", 1, "smoke"}, {"Material:", 0, ""}};
    NqOBJ *a = select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
    NqOBJ *b = select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
    // The first mapping has no name yet, so the first choice acts on a selection whose names
    // differ.
    NqSetAttrs(b, NqMAPA_Name, "brick", NqTAG_END);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(show(NqCLID_MAPPROPGADGET), nullptr);
        ASSERT_TRUE(NqHostGadChooseInt(field(k.selector), k.position));
        EXPECT_EQ(string_of(a, NqMAPA_Name), k.name);
        EXPECT_EQ(string_of(b, NqMAPA_Name), k.name);
        int name_changes = 0;
        // Each comparison adds 0 or 1. The total must be 1 although two mappings were written, so
        // the notice goes out per choice and not per mapping.
        for (const LayerEvent &e : layer_log()) name_changes += e.method == NqMM_CHANGED && e.tag == NqRA_Name;
        EXPECT_EQ(name_changes, 1);
        EXPECT_TRUE(bracket_messages().empty());
        ASSERT_NE(show(NqCLID_MAPPROPGADGET), nullptr);
        // With an empty name no entry is active and the label reads back as null. The same holds
        // after choosing smoke, since that name is not among the materials.
        const char *shown = *k.name ? k.name : nullptr;
        const char *label = nullptr;
        NqGetAttrs(field("Material:"), NqLLCA_ActiveByLabel, &label, NqTAG_END);
        EXPECT_STREQ(label, strcmp(k.selector, "Material:") == 0 ? shown : nullptr);
    }
    // The last case left both names empty, so naming just one of them creates the conflict checked
    // below.
    NqSetAttrs(a, NqMAPA_Name, "glass", NqTAG_END);
    ASSERT_NE(show(NqCLID_MAPPROPGADGET), nullptr);
    EXPECT_TRUE(conflict(field("Material:"))) << "different names are marked";
}

TEST_F(MappingGadgetTest, OnlyTheCustomTypeMakesTheChannelEditable)
{
    NqOBJ *a = select_mapping(NqCLID_DEFAULTMAPPING, NqCLID_MATERIALBASE);
    NqOBJ *b = select_mapping(NqCLID_DEFAULTMAPPING, NqCLID_MATERIALBASE);
    for (const char *name : {"uv1", "uv2"})
        NqSendMsgA3(channels, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END));
    ASSERT_NE(show(NqCLID_DEFAULTMAPPROPGADGET), nullptr);
    NqOBJ *type = field("Mapping Type"), *channel = field("Channel");
    NqOBJ *model = nullptr;
    NqGetAttrs(channel, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, channels) << "the channel widget lists the window's channels";
    // Custom comes both first and last, so the channel field must become usable again after the
    // other types disabled it.
    for (NqINT position : {NqDEFMAPTYPE_CUSTOM, NqDEFMAPTYPE_SURFACE, NqDEFMAPTYPE_IDENTITY, NqDEFMAPTYPE_NULL,
                           NqDEFMAPTYPE_CAMERA, NqDEFMAPTYPE_CUSTOM}) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(NqHostGadChooseInt(type, position));
        EXPECT_EQ(geti(a, NqDEFMAPA_Type), position);
        EXPECT_EQ(geti(b, NqDEFMAPA_Type), position);
        // The page is not shown again inside this loop, so the choice itself has to switch the
        // channel field on or off.
        EXPECT_EQ(disabled(channel), position == NqDEFMAPTYPE_CUSTOM ? 0 : 1);
    }
    // A chosen channel is written unchanged to both; None (the first entry) is written as none.
    struct Pick {
        // The loop above ended on Custom, so the channel is usable here. Position 2 is uv2 because
        // None takes 0 and uv1 takes 1; choosing None must write an empty name.
        int position;
        const char *name;
    } picks[] = {{2, "uv2"}, {0, ""}};
    for (const Pick &p : picks) {
        ASSERT_TRUE(NqHostGadChooseInt(channel, p.position));
        EXPECT_EQ(string_of(a, NqDEFMAPA_Channel), p.name);
        EXPECT_EQ(string_of(b, NqDEFMAPA_Channel), p.name);
    }
    EXPECT_TRUE(bracket_messages().empty());
    // The refresh: all custom enables the channel, one other type disables it.
    struct Refresh {
        NqINT type_a, type_b;
        bool enabled, mixed;
    } refreshes[] = {{NqDEFMAPTYPE_CUSTOM, NqDEFMAPTYPE_CUSTOM, true, false},
                     {NqDEFMAPTYPE_CUSTOM, NqDEFMAPTYPE_CAMERA, false, true},
                     {NqDEFMAPTYPE_NULL, NqDEFMAPTYPE_NULL, false, false}};
    // Here the mappings are changed directly and the page is then shown, which tests the refresh
    // path and not the choice path.
    for (const Refresh &r : refreshes) {
        SCOPED_TRACE(testing::Message() << r.type_a << " " << r.type_b);
        NqSetAttrs(a, NqDEFMAPA_Type, NqIntToWord(r.type_a), NqDEFMAPA_Channel, "uv1", NqTAG_END);
        // The mixed case also gives the second mapping another channel name, so both fields must
        // show a conflict while still displaying the first mapping's values.
        NqSetAttrs(b, NqDEFMAPA_Type, NqIntToWord(r.type_b), NqDEFMAPA_Channel, r.mixed ? "uv3" : "uv1", NqTAG_END);
        ASSERT_NE(show(NqCLID_DEFAULTMAPPROPGADGET), nullptr);
        type = field("Mapping Type");
        channel = field("Channel");
        EXPECT_EQ(disabled(channel), r.enabled ? 0 : 1);
        EXPECT_EQ(geti(type, NqMXGA_Active), r.type_a);
        EXPECT_EQ(string_of(channel, NqCHANGA_ChannelName), "uv1");
        EXPECT_EQ(conflict(type), r.mixed ? 1 : 0);
        EXPECT_EQ(conflict(channel), r.mixed ? 1 : 0);
    }
}

TEST_F(MappingGadgetTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    // One vector field and one float field stand for the two kinds of drag; the first letter of
    // the label picks the matching call below.
    for (const char *label : {"Translate:", "Scope:"}) {
        SCOPED_TRACE(label);
        clear_selection();
        NqOBJ *a = select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
        select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
        ASSERT_NE(show(NqCLID_MAPPROPGADGET), nullptr);
        NqOBJ *w = field(label);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        const NqVECTOR step = {1, 1, 1};
        ASSERT_TRUE(label[0] == 'T' ? NqHostGadDragVector(w, &step, TRUE) : NqHostGadDragFloat(w, 1, TRUE));
        // Closes the window with the button still down. No release will arrive, so closing has to
        // end the drag, or the layer's undo bracket would stay open.
        close_window();
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        // A depth of 0 confirms that no bracket is left open on the layer.
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        EXPECT_EQ(undo_steps(), steps + 1);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        // The fresh mapping started at 0 and was dragged by 1, so one undo must bring it back to
        // 0.
        EXPECT_DOUBLE_EQ(label[0] == 'T' ? getv(a, NqMAPA_Translate).r : getf(a, NqMAPA_Scope), 0.0);
        // The next pass needs a window again, as this one was closed on purpose.
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Materials, materials,
                                      NqPRPWINA_PostEffects, effects, NqPRPWINA_Channels, channels, NqTAG_END);
    }
}

TEST_F(MappingGadgetTest, ARefreshWithoutSelectListAndTheQuestionsItAnswers)
{
    select_mapping(NqCLID_DEFAULTMAPPING, NqCLID_MATERIALBASE);
    NqOBJ *g = show(NqCLID_DEFAULTMAPPROPGADGET);
    ASSERT_NE(g, nullptr);
    // The last argument, normally the select list, is null. The Material field must keep the
    // enabled state it got from the selection.
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no crash, nothing shown changes
    EXPECT_EQ(disabled(field("Material:")), 0);
    // The default mapping gadget must answer yes both for its own type and channel tags and for
    // those handled by its base. Tag 0 also counts as a reason to update.
    for (NqINT tag : {0, (int)NqMAPA_Scale, (int)NqMAPA_Name, (int)NqMAPA_Priority, (int)NqMAPA_FadeZ,
                      (int)NqDEFMAPA_Type, (int)NqDEFMAPA_Channel, (int)NqPRIMM_TRANSFORM})
        EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    // These tags belong to the mapping but do not call for a refresh of the panel, so the answer
    // must be no.
    for (NqINT tag : {(int)NqMAPA_MaterialName, (int)NqMAPA_SourceBaseClid, (int)NqMAPA_GeometryObject})
        EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    // The base alone does not answer for the default mapping's tags.
    clear_selection();
    select_mapping(NqCLID_MAPPING, NqCLID_MATERIALBASE);
    NqOBJ *base = show(NqCLID_MAPPROPGADGET);
    ASSERT_NE(base, nullptr);
    NqSendMsgA3(base, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_FALSE(NqSendMsgA3(base, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqDEFMAPA_Type)));
}

// Without the channel gadget the default mapping gadget cannot be made: it is deleted with the
// widgets the base made (LeakSanitizer sees what is left), and the window shows none.
TEST_F(GadgetTest, ADefaultMappingGadgetThatCannotBeMadeLeavesNothing)
{
    ASSERT_TRUE(NqRegisterDefaultMappingpropgadgetClass(app));
    // Makes creation of the channel widget fail while this object is in scope. The base part has
    // already built its widgets by then, so the failure leaves a half-made gadget to clean up.
    wtest::RefusedClass no_channels(NqCLID_CHANNELGADGET);
    add_selected(NqCLID_DEFAULTMAPPING);
    EXPECT_EQ(show(NqCLID_DEFAULTMAPPROPGADGET), nullptr);
    EXPECT_EQ(NqHostPropWinGadgetCount(win), 0);
    // The half-made gadget is gone from the window, not left in it with its widgets mapped.
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
    // Looks at the direct children of the window; a leftover property gadget would be among them.
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next)
        EXPECT_FALSE(NqObjectIsOfKind((NqOBJ *)n, NqCLID_PROPERTIESGADGETS));
}

// ---- a minimal subclass: what the mapping gadget promises the gadgets built on it ----
namespace {

// Instance data of the subclass. The update counter treats a null pointer as "own widget not made
// yet", so it depends on this data starting out zeroed.
struct ExtraData {
    NqOBJ *extra;
};

// Returns a reference so that the dispatcher can increment the counter and the test can reset it.
NqINT &updates_before_own_widget()
{
    static NqINT n = 0;
    return n;
}

void *extra_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // During creation obj is the class and not an instance, so this address must not be used
    // there; the create branch computes it again from the new object.
    ExtraData *d = (ExtraData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_CREATE: {
        // The base runs first and builds its widgets, which is why the subclass's own widget ends
        // up after them. If the base fails, nothing has been made here and null is passed on.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL), *packer = nullptr;
        // Asks the superclass for the packer that lays out the base's widgets, so the extra check
        // box can be inserted into the same layout.
        NqDoSuper(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &packer, NqTAG_END);
        d = (ExtraData *)NqCL_IADDR(cl, o);
        d->extra = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, "Extra", NqTAG_END);
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, d->extra, NqTAG_END);
        return o;
    }
    case NqRM_UPDATE:
        // An update during creation arrives from within the superclass call above, when the extra
        // widget does not exist yet. A real subclass must therefore tolerate null widget pointers
        // here. The message still goes on to the base afterwards.
        if ((NqOBJ *)cl != obj && !d->extra) updates_before_own_widget()++;
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

TEST_F(MappingGadgetTest, ASubclassGetsTheUpdateFirstAddsBelowAndPassesTheBaseItsTags)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_MAPPROPGADGET, CLID_EXTRAMAPGADGET, extra_dispatch, (int)sizeof(ExtraData),
                              NqRCA_Name, "extramap", NqTAG_END));
    // The counter is static and outlives a test, so it is reset before the gadget is made.
    updates_before_own_widget() = 0;
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // The gadget is created directly in a plain window, without a properties window, so it gets
    // just the attributes that the test sets.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(CLID_EXTRAMAPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(updates_before_own_widget(), 1) << "the base's update reaches the subclass before its widgets";
    std::vector<std::string> expected = BASE_LABELS;
    expected.push_back("Extra");
    EXPECT_EQ(labels_in(window), expected);

    // The layers reach the base's selectors; a new parent moves the base's widgets.
    NqSetAttrs(g, NqPRPGADA_Materials, materials, NqPRPGADA_PostEffects, effects, NqTAG_END);
    // The selectors were built before the layers were known, so setting the attributes later must
    // fill them, with the same material filter as before.
    EXPECT_EQ(entries(field_in(window, "Material:")), (std::vector<std::string>{"None", "brick", "glass"}));
    EXPECT_EQ(entries(field_in(window, "Effect:")), (std::vector<std::string>{"None", "smoke", "archive"}));
    // The unit converter reaches the vector and float fields.
    NqOBJ *converter = channels; // any object: the fields only keep it
    NqSetAttrs(g, NqPRPGADA_UnitConverter, converter, NqTAG_END);
    struct Converted {
        const char *label;
        NqINT tag;
    } converted[] = {{"Translate:", NqVCGA_UnitConverter},
                     {"Skew:", NqVCGA_UnitConverter},
                     {"Scope:", NqFLGA_UnitConverter},
                     {"Z Fading:", NqFLGA_UnitConverter}};
    for (const Converted &c : converted) {
        NqOBJ *kept = nullptr;
        NqGetAttrs(field_in(window, c.label), c.tag, &kept, NqTAG_END);
        EXPECT_EQ(kept, converter) << c.label;
    }
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END); // the same window: nothing moves
    EXPECT_EQ(labels_in(window), expected);
    // The subclass's dispatcher does not handle a change of parent, so the base moves the widgets
    // it made and the Extra check box stays behind in the first window.
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    std::vector<std::string> moved = labels_in(other);
    EXPECT_EQ(moved, BASE_LABELS) << "the subclass moves its own widgets itself";
    // The gadget is deleted while both windows still exist, since its widgets are now spread over
    // the two.
    NqObjectDelete(g);
    NqObjectDelete(window);
    NqObjectDelete(other);
}
