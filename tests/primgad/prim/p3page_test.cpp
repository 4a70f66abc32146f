// A property page given as a table alone (primgad/p3page.h, no hand code) in the host's headless
// properties window: it is registered and bound, shows its fields for a selected object, a drag
// is one undo step that gives the saved record back, a mixed selection marks the conflict and
// asks the enabling rule, and closing the window mid-drag closes the step. A page of choosers
// offers "None" and lists another layer, keeps its layers from its superclass and may ignore a
// change of the transform.
#include <functional>
#include <string>
#include <vector>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqmapping.h"
#include "nqshade/nqmapsource.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"
#include "nqobj/nqcube.h"
#include "nqgad/nqtabbed.h"
#include "primgad/p3aniobj.h"
#include "primgad/p3simtgs.h"
#include "primgad/p3page.h"
#include "support/primgad_fixture.h"
#include "support/record_bytes.h"
#include "support/widget_fixture.h"

using namespace ptest;

namespace {

constexpr NqCLID CLID_TABLEPAGE = 3301;
constexpr NqCLID CLID_TABLEBALL = 3302; // a sphere of the test's own, so that only this page binds to it
// Method ids are the class id times 1000 plus a small offset, here 3301000 to 3301002. The pages
// below number theirs the same way, so two pages stay apart as long as offsets stay under 1000.
constexpr int M_CENTER = (int)CLID_TABLEPAGE * 1000, M_LENGTH = M_CENTER + 1, M_WIDTH = M_CENTER + 2;

// The entries index the table below, so the two must keep the same order; E_COUNT sizes the table
// and is what the page definition gets as its length.
enum Entry { E_SIZE, E_CENTER, E_LENGTH, E_WIDTH, E_COUNT };
// The second string of an entry is the text the tests find a widget by, colon included, so
// changing "Length:" here means changing the lookups too.
NqLOCALE texts[E_COUNT] = {{(char *)"Size", (char *)"Size", 0},
                           {(char *)"Center", (char *)"Center:", 0},
                           {(char *)"Length", (char *)"Length:", 0},
                           {(char *)"Width", (char *)"Width:", 0}};

// Width is offered for one object at a time.
bool one_selected(const p3page::Page &, const p3page::Data *, NqOBJ *list)
{
    // The list ends in a node whose next is null, which is not an object. The loop stops on it
    // uncounted, so an empty list gives 0 and two objects give 2. The rule is false for both, as
    // it wants exactly one.
    int n = 0;
    NqLIST *nodes = nullptr;
    // The shared lock spans the fetch of the node list and the whole walk; the nodes may only be
    // followed until the release below.
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *node = nodes ? nodes->head : nullptr; node && node->next; node = node->next) n++;
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return n == 1;
}

// SIZE is the position of the frame in the table below, and the fields name their box by it. A box
// put in front of the frame would need its own entry here first.
enum { SIZE };
constexpr p3page::Box boxes[] = {p3page::frame_box(E_SIZE, 1)};
// Width alone is given Route::EVENT, while Center and Length keep the route their builders set, so
// that the drag test covers both kinds. Width also carries the rule that disables it for more than
// one object.
constexpr p3page::Field fields[] = {
    p3page::vector_field(E_CENTER, p3page::WINDOW, p3page::PAGE, NqSPHA_Center, M_CENTER),
    p3page::float_field(E_LENGTH, SIZE, SIZE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthA, M_LENGTH),
    p3page::enabled_when(p3page::float_field(E_WIDTH, SIZE, SIZE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthB,
                                             M_WIDTH, p3page::Route::EVENT),
                         one_selected),
};
// The range includes both ends and counts on the order of the attribute ids: NqSPHA_LengthB is
// watched and NqSPHA_LengthC lies outside, which the first test checks from both sides.
constexpr p3page::TagRange watched[] = {{NqSPHA_Center, NqSPHA_LengthB}};

NqCLASSREG table_reg;
// The page is built once from the tables above by chained calls that each hand on the page so far.
// Its class id, its superclass and the object class it binds to are given in the first call, and
// table_reg is the registration record of this one page.
const p3page::Page table_page = p3page::define(CLID_TABLEPAGE, NqCLID_PROPERTIESGADGETS, "p3tablepage", CLID_TABLEBALL,
                                               "test/tablepage", texts, E_COUNT, &table_reg)
                                    .with_boxes(boxes)
                                    .with_fields(fields)
                                    .watching(watched);

// Passing every method to the superclass gives a class that behaves like its parent under an id of
// its own. The other test classes that need no behaviour share this function too.
void *ball_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class TablePageTest : public GadgetTest {
  protected:
    // Only a is made in SetUp. A test that wants a mixed selection adds b itself.
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        // The object class is created before the page that binds to it is registered and before
        // the first object of it is made.
        ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_TABLEBALL, ball_dispatch, 0, NqRCA_Name, "tableball", NqTAG_END));
        ASSERT_TRUE(p3page::page_register(table_page, app));
        ASSERT_TRUE(p3page::page_register(table_page, app)) << "a second registration keeps the class";
        a = add_selected(CLID_TABLEBALL);
        // Every value the page writes is in the object's record before the test looks at it.
        put_length(a, 1.0);
        // These start values are chosen to differ from where the drags end: lengths of 1.0 against
        // 1.5, and a centre of (1, 2, 3) against (1.5, 1.5, 1.5). Otherwise a drag would leave the
        // record equal and the comparison would fail.
        NqFLOAT width = 1.0;
        NqVECTOR center = {1, 2, 3};
        NqSetAttrs(a, NqSPHA_LengthB, &width, NqTAG_END);
        NqSetAttrs(a, NqSPHA_Center, &center, NqTAG_END);
    }

    // Float attributes are handed over by address, so v has to be a variable; integers go through
    // NqIntToWord instead, as in put_open further down.
    static void put_length(NqOBJ *o, NqFLOAT v) { NqSetAttrs(o, NqSPHA_LengthA, &v, NqTAG_END); }
    // The result keeps the order of the first list, not of the wanted one, so comparing it checks
    // the order of the labels on the page as well as their presence. A label that occurs twice on
    // the page also comes out twice.
    static std::vector<std::string> only(std::vector<std::string> all, const std::vector<std::string> &wanted)
    {
        std::vector<std::string> out;
        for (const std::string &s : all)
            for (const std::string &w : wanted)
                if (s == w) out.push_back(s);
        return out;
    }
};

TEST_F(TablePageTest, ShowsItsFieldsForTheSelectedObjectAndWatchesItsTags)
{
    // 2.5 replaces the 1.0 from SetUp before the page opens, so the value in the field must have
    // been read from the object.
    put_length(a, 2.5);
    NqOBJ *g = show(CLID_TABLEPAGE);
    ASSERT_NE(g, nullptr);
    // Filtering first drops other labels of the window, such as the frame's "Size", which this
    // check is not about.
    EXPECT_EQ(only(labels(), {"Center:", "Length:", "Width:"}),
              (std::vector<std::string>{"Center:", "Length:", "Width:"}));
    EXPECT_DOUBLE_EQ(getf(widget("Length:"), NqFLGA_Float), 2.5);
    EXPECT_EQ(conflict(widget("Length:")), 0);
    EXPECT_EQ(geti(widget("Width:"), NqGA_Disabled), 0);
    // The attribute that changed travels in the last argument. LengthB is the last id of the
    // watched range and LengthC is not in it, so the pair tests the range's upper end.
    EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqSPHA_LengthB)));
    EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqSPHA_LengthC)));
}

TEST_F(TablePageTest, ADragOfEitherRouteIsOneUndoStepThatGivesTheRecordBack)
{
    // Each label runs a whole cycle of opening, dragging and undoing. The undo at the end puts the
    // object back, so the next label starts from the same values.
    for (const char *label : {"Length:", "Width:", "Center:"}) {
        SCOPED_TRACE(label);
        ASSERT_NE(show(CLID_TABLEPAGE), nullptr);
        NqOBJ *w = widget(label);
        ASSERT_NE(w, nullptr);
        // The record and the step count are taken after the page is shown and before the press, so
        // the differences below come from the drag alone.
        const std::string before = rtest::record_of(a);
        const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
        ASSERT_TRUE(NqHostGadPress(w));
        // The middle value equals the starting length, so for Length and Width it is the last one,
        // 1.5, that makes the record differ. Three moves also show that the moves do not become
        // steps of their own.
        for (double v : {0.5, 1.0, 1.5}) {
            const NqVECTOR vec = {v, v, v};
            // The vector widget needs a drag call that takes a vector by address. It gets the same
            // number in all three components.
            if (NqCL_ID(w) == NqCLID_VECTORGADGET)
                ASSERT_TRUE(NqHostGadDragVector(w, &vec, FALSE));
            else
                ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_NE(rtest::record_of(a), before);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1) << "the drag is one step";
        // A depth of 0 means that the release closed the bracket the drag had opened.
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        // A single undo must bring back the saved record, which would fail if the moves had been
        // split over several steps.
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_EQ(rtest::record_of(a), before);
    }
}

TEST_F(TablePageTest, AMixedSelectionIsMarkedAndAClickOrRefreshWritesNothing)
{
    put_length(a, 1.0);
    // The new object joins a in the selection, so the lengths shown are 1.0 and 3.0 and the count
    // seen by one_selected is 2.
    b = add_selected(CLID_TABLEBALL);
    put_length(b, 3.0);
    NqOBJ *g = show(CLID_TABLEPAGE);
    ASSERT_NE(g, nullptr);
    NqOBJ *w = widget("Length:");
    EXPECT_NE(conflict(w), 0);
    EXPECT_NE(geti(widget("Width:"), NqGA_Disabled), 0) << "the enabling rule is asked at the refresh";
    // Both records are kept, because a write of the displayed value to the whole selection would
    // leave one object as it was and change the other.
    const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    // A press and release without a move between them must not write the field's value to the
    // selection, nor add an undo step.
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    // This message has the window show the selection again, which must only read. The mark is
    // still expected afterwards, as the lengths still differ.
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
    EXPECT_NE(conflict(widget("Length:")), 0);
    // Once both agree the mark goes.
    put_length(b, 1.0);
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    EXPECT_EQ(conflict(widget("Length:")), 0);
}

TEST_F(TablePageTest, ClosingTheWindowMidDragClosesTheStep)
{
    ASSERT_NE(show(CLID_TABLEPAGE), nullptr);
    NqOBJ *w = widget("Length:");
    const std::string before = rtest::record_of(a);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 4.0, FALSE));
    // The window goes away with the button still down, so no release follows. The step has to be
    // closed by the page as it is torn down.
    close_window();
    // The comparison is exact, so it refuses a missing close as well as a second open or close.
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    // The undo shows that the interrupted drag became a real step: the 4.0 already written goes
    // back to the saved value.
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(rtest::record_of(a), before);
}

// ---- a page of choosers ----

constexpr NqCLID CLID_CHOOSERPAGE = 3303;
constexpr NqCLID CLID_HEARINGSUPER = 3304; // hears which tags a SET passes on
constexpr NqCLID CLID_MATERIALLIBRARY = 847;
// M_FILTER belongs to no field; the page takes it through filtering_with as the method that
// filters a chooser's entries.
constexpr int M_MATERIAL = (int)CLID_CHOOSERPAGE * 1000, M_EFFECT = M_MATERIAL + 1, M_FILTER = M_MATERIAL + 2;

enum ChooserEntry { C_MATERIAL, C_EFFECT, C_COUNT };
NqLOCALE chooser_texts[C_COUNT] = {{(char *)"Material", (char *)"Material:", 0},
                                   {(char *)"Effect", (char *)"Effect:", 0}};

// The outer calls each take a field and return it altered, so they can be nested. The first
// chooser gets a "None" entry and the NAME route; the second lists the layer held in
// NqPRPGADA_PostEffects instead of the materials.
constexpr p3page::Field chooser_fields[] = {
    p3page::offering_none(
        p3page::routed(p3page::material_field(C_MATERIAL, p3page::WINDOW, p3page::PAGE, NqMAPA_Name, M_MATERIAL),
                       p3page::Route::NAME)),
    p3page::listing(p3page::material_field(C_EFFECT, p3page::WINDOW, p3page::PAGE, NqMAPA_MaterialName, M_EFFECT),
                    NqPRPGADA_PostEffects),
};
// The watched attributes are given as single ids here, where the table page above gives a range.
constexpr NqINT chooser_watched[] = {NqMAPA_Name, NqMAPA_MaterialName};
// The page holds these two attributes back from its superclass when they are set. The test checks
// this by what the superclass hears.
constexpr NqINT chooser_kept[] = {NqPRPGADA_Materials, NqPRPGADA_PostEffects};

NqCLASSREG chooser_reg;
// The object class is 0, so nothing binds this page to a selection and the test creates the page
// object itself. Its superclass is the listening class, which has to exist before the page is
// registered.
const p3page::Page chooser_page = p3page::define(CLID_CHOOSERPAGE, CLID_HEARINGSUPER, "p3chooserpage", 0,
                                                 "test/chooserpage", chooser_texts, C_COUNT, &chooser_reg)
                                      .with_fields(chooser_fields)
                                      .watching(chooser_watched)
                                      .filtering_with(M_FILTER)
                                      .keeping(chooser_kept)
                                      .blind_to_transform();

// The list is shared by the dispatcher and the test, and it only grows; whoever reads it must
// clear it first.
std::vector<NqINT> &heard()
{
    static std::vector<NqINT> tags;
    return tags;
}

void *hearing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message whose object is the class itself sets class attributes, so it is left out and only
    // SETs on page objects are recorded.
    if (method == NqRM_SET && (NqOBJ *)cl != obj) {
        // NqTagNext moves the state variable along the tag list. It works on a local copy, so p3
        // still points to the start of the list when it goes to the superclass.
        NqTAG *state = (NqTAG *)p3, *t;
        while (state && (t = NqTagNext(&state)) != NULL) heard().push_back(t->ident);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Objects are inserted in the order given, and the choosers list them in that order, so the
// positions picked in the test depend on the order of this argument.
NqOBJ *named_layer(std::initializer_list<std::pair<NqCLID, const char *>> entries)
{
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    // The layer takes a reference before it is filled; the test deletes it at its end.
    NqSendMsgA(l, NqRM_REF, NULL);
    for (const auto &e : entries)
        NqSendMsgA3(l, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(e.first, NqRA_Name, e.second, NqTAG_END));
    return l;
}

std::vector<std::string> entries(NqOBJ *chooser)
{
    // The labels come as an array of strings ended by a null pointer. They are copied into the
    // result, and a chooser without an array gives an empty list.
    char **texts = nullptr;
    NqGetAttrs(chooser, NqMXILTGA_Labels, &texts, NqTAG_END);
    std::vector<std::string> out;
    for (int i = 0; texts && texts[i]; i++) out.push_back(texts[i]);
    return out;
}

std::string name_of(NqOBJ *o, NqINT tag)
{
    // A null name is turned into an empty string, so an object without a name can be compared with
    // "" like the others.
    const char *s = nullptr;
    NqGetAttrs(o, tag, &s, NqTAG_END);
    return s ? s : "";
}

TEST_F(GadgetTest, ChoosersOfferNoneListAnotherLayerAndKeepTheirLayers)
{
    ASSERT_TRUE(NqRegisterMaterialBaseClass(app));
    ASSERT_TRUE(NqRegisterPostParticleEffectClass(app));
    // The library class is made only if no class has that id yet. It derives from the root class
    // and so is no material, which is why its object is expected to drop out of the material
    // chooser.
    if (!NqClassFind(CLID_MATERIALLIBRARY)) {
        ASSERT_TRUE(
            NqClassCreate(NqCLID_ROOT, CLID_MATERIALLIBRARY, ball_dispatch, 0, NqRCA_Name, "testmatlib", NqTAG_END));
    }
    ASSERT_TRUE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_HEARINGSUPER, hearing_dispatch, 0, NqRCA_Name,
                              "hearingsuper", NqTAG_END));
    ASSERT_TRUE(p3page::page_register(chooser_page, app));
    NqOBJ *materials = named_layer(
        {{NqCLID_MATERIALBASE, "brick"}, {CLID_MATERIALLIBRARY, "library"}, {NqCLID_MATERIALBASE, "glass"}});
    NqOBJ *effects = named_layer({{NqCLID_POSTPARTICLEEFFECTMODEL, "smoke"}, {CLID_MATERIALLIBRARY, "archive"}});
    // The selected mapping starts with the name "brick", so picking "glass" and then "None" are
    // both real changes.
    NqOBJ *m = add_selected(NqCLID_MAPPING);
    NqSetAttrs(m, NqMAPA_Name, "brick", NqTAG_END);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(CLID_CHOOSERPAGE, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(g, nullptr);
    // Creating the page may already have sent SETs to the superclass; the list is emptied so that
    // only the next call counts.
    heard().clear();
    // NqPRPGADA_Channels is not among the kept attributes and serves as the control: it must reach
    // the superclass, while the two layers set in the same call must not. Any object will do as
    // its value.
    NqSetAttrs(g, NqPRPGADA_Materials, materials, NqPRPGADA_PostEffects, effects, NqPRPGADA_Channels, effects,
               NqTAG_END);
    EXPECT_EQ(heard(), std::vector<NqINT>{NqPRPGADA_Channels}) << "the listed layers stop at the page";
    NqOBJ *material = find_labelled(window, "Material:"), *effect = find_labelled(window, "Effect:");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(entries(material), (std::vector<std::string>{"None", "brick", "glass"}));
    EXPECT_EQ(entries(effect), (std::vector<std::string>{"smoke", "archive"})) << "another layer is not filtered";
    // A name is chosen on its release; "None" writes no name.
    struct Pick {
        // The position counts from 0 in the list as shown. With "None" in front, position 2 of the
        // material chooser is "glass" and position 0 is no name; the effect chooser has no "None",
        // so its position 1 is "archive".
        NqOBJ *chooser;
        int position;
        NqINT attribute;
        const char *name;
    } picks[] = {{material, 2, NqMAPA_Name, "glass"},
                 {material, 0, NqMAPA_Name, ""},
                 {effect, 1, NqMAPA_MaterialName, "archive"}};
    for (const Pick &p : picks) {
        // The log is emptied for each pick, so the count below belongs to that pick alone.
        layer_log().clear();
        ASSERT_TRUE(NqHostGadChooseInt(p.chooser, p.position));
        EXPECT_EQ(name_of(m, p.attribute), p.name);
        int name_changes = 0;
        // The comparison yields 0 or 1 and is added up. Picking "None" must also tell of the name
        // once, while the effect chooser, which has no NAME route, must not tell of it at all.
        for (const LayerEvent &e : layer_log()) name_changes += e.method == NqMM_CHANGED && e.tag == NqRA_Name;
        EXPECT_EQ(name_changes, p.chooser == material ? 1 : 0) << "a NAME route tells of the new name once";
    }
    EXPECT_TRUE(bracket_messages().empty());
    EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqMAPA_Name)));
    EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqPRIMM_TRANSFORM)))
        << "the page ignores the transform";
    // The page goes first, then its parent window, and the layers it was listing last.
    NqObjectDelete(g);
    NqObjectDelete(window);
    NqObjectDelete(materials);
    NqObjectDelete(effects);
}

// A page with two choice lists of its own labels, a size that a switch greys while off, and its
// catalogue in a library of its own.
constexpr NqCLID CLID_GATEPAGE = 3305;
constexpr NqCLID CLID_GATEBALL = 3306;
constexpr int M_OPEN = (int)CLID_GATEPAGE * 1000, M_COVER = M_OPEN + 1, M_SIDES = M_OPEN + 2, M_DEPTH = M_OPEN + 3;

// One catalogue holds both the labels of the fields and the labels inside the choice lists; the
// entries from G_CLOSED on are used only by the lists below.
enum GateEntry { G_OPEN, G_COVER, G_SIDES, G_DEPTH, G_CLOSED, G_OPENED, G_ONE, G_TWO, G_THREE, G_COUNT };
NqLOCALE gate_texts[G_COUNT] = {{(char *)"Open", (char *)"Open", 0},     {(char *)"Cover", (char *)"Cover:", 0},
                                {(char *)"Sides", (char *)"Sides:", 0},  {(char *)"Depth", (char *)"Depth:", 0},
                                {(char *)"Closed", (char *)"Closed", 0}, {(char *)"Opened", (char *)"Opened", 0},
                                {(char *)"One", (char *)"One", 0},       {(char *)"Two", (char *)"Two", 0},
                                {(char *)"Three", (char *)"Three", 0}};
// These are indexes into the catalogue, not texts; the labels are looked up through them.
const int cover_entries[] = {G_CLOSED, G_OPENED};
const int sides_entries[] = {G_ONE, G_TWO, G_THREE};
// Each array has one place more than its list has entries, 3 for 2 and 4 for 3, for the null
// pointer that ends the labels. The two lists need arrays of their own, or one would overwrite the
// labels of the other.
char *cover_slots[3], *sides_slots[4];
const p3page::Choices cover_labels = {cover_entries, nullptr, 2, cover_slots, nullptr};
const p3page::Choices sides_labels = {sides_entries, nullptr, 3, sides_slots, nullptr};

// The names are positions in the field table, and the gate on Depth refers to the switch by
// F_OPEN. A change of order there has to be made here as well.
enum { F_OPEN, F_COVER, F_SIDES, F_DEPTH };
// The switch and both choice lists show the same attribute. That is enough here, because the tests
// only read the labels of the lists and not what they select.
const p3page::Field gate_fields[] = {
    p3page::check_field(G_OPEN, p3page::WINDOW, p3page::PAGE, NqCUBEA_Uncovered1, M_OPEN),
    p3page::choosing(p3page::cycle_field(G_COVER, p3page::WINDOW, p3page::PAGE, NqCUBEA_Uncovered1, M_COVER),
                     &cover_labels),
    p3page::choosing(p3page::cycle_field(G_SIDES, p3page::WINDOW, p3page::PAGE, NqCUBEA_Uncovered1, M_SIDES),
                     &sides_labels),
    p3page::gated_by(p3page::float_field(G_DEPTH, p3page::WINDOW, p3page::PAGE, p3page::FILLX, NqUNIU_DISTANCE,
                                         NqCUBEA_Depth, M_DEPTH),
                     F_OPEN),
};

NqCLASSREG gate_reg;
// No watched attributes are given, so the page falls back on those its fields show.
const p3page::Page gate_page = p3page::define(CLID_GATEPAGE, NqCLID_PROPERTIESGADGETS, "p3gatepage", CLID_GATEBALL,
                                              "test/gatepage", gate_texts, G_COUNT, &gate_reg)
                                   .with_fields(gate_fields)
                                   .from_library("nqtestpages");

class GatePageTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqClassCreate(NqCLID_CUBE, CLID_GATEBALL, ball_dispatch, 0, NqRCA_Name, "gateball", NqTAG_END));
        ASSERT_TRUE(p3page::page_register(gate_page, app));
    }
    // An integer attribute is passed in the argument word itself, not by address as the floats
    // are.
    static void put_open(NqOBJ *o, NqINT v) { NqSetAttrs(o, NqCUBEA_Uncovered1, NqIntToWord(v), NqTAG_END); }
    static std::vector<std::string> labels_of(NqOBJ *cycle)
    {
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        std::vector<std::string> out;
        for (char **l = labels; l && *l; l++) out.push_back(*l);
        return out;
    }
};

TEST_F(GatePageTest, EachChoiceListsItsOwnLabelsAndTheCatalogueIsItsLibrarys)
{
    add_selected(CLID_GATEBALL);
    ASSERT_NE(show(CLID_GATEPAGE), nullptr);
    EXPECT_EQ(labels_of(widget("Cover:")), (std::vector<std::string>{"Closed", "Opened"}));
    EXPECT_EQ(labels_of(widget("Sides:")), (std::vector<std::string>{"One", "Two", "Three"}));
    const char *library = nullptr;
    // The library is an attribute of the page's class, so it is asked of the class id and needs no
    // page object.
    NqGetClassAttrs(CLID_GATEPAGE, NqRCA_Library, &library, NqTAG_END);
    EXPECT_STREQ(library, "nqtestpages");
}

// The page watches what its fields show, and nothing else.
TEST_F(GatePageTest, APageWatchingItsFieldsAsksForARefreshOnTheirAttributes)
{
    add_selected(CLID_GATEBALL);
    NqOBJ *g = show(CLID_GATEPAGE);
    ASSERT_NE(g, nullptr);
    for (NqINT tag : {NqCUBEA_Uncovered1, NqCUBEA_Depth})
        EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    // The cube's width is an attribute of the selected object, but no field shows it, so it must
    // not ask for a refresh.
    EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqCUBEA_Width)));
}

// The size is greyed while the switch is off for the whole selection and enabled while it is
// on; a selection that disagrees leaves it as it was.
TEST_F(GatePageTest, ASwitchTheSelectionAgreesOnGreysItsSizeWhileOff)
{
    NqOBJ *a = add_selected(CLID_GATEBALL), *b = add_selected(CLID_GATEBALL);
    ASSERT_NE(show(CLID_GATEPAGE), nullptr);
    // After the first row, each row changes just one object, so no agreement arises halfway. From
    // 0,0 to 1,0 the selection disagrees and Depth stays disabled; 1,1 enables it; 0,1 disagrees
    // again and it stays enabled; 0,0 disables it.
    const struct {
        NqINT a, b, disabled;
    } steps[] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto &s : steps) {
        put_open(a, s.a);
        put_open(b, s.b); // the page watches the switch: each change refreshes it
        EXPECT_EQ(geti(widget("Depth:"), NqGA_Disabled), s.disabled) << s.a << s.b;
    }
}

// A page of a plug-in's kind: its own catalogue library and description, a switch the page
// opens without when no check box can be made, a binding as a wire page, and a field whose widget gets creation tags of
// its own (a maximum without a minimum).
constexpr NqCLID CLID_EXTRAPAGE = 3307, CLID_EXTRABALL = 3308;
constexpr int M_CLOSED = (int)CLID_EXTRAPAGE * 1000, M_RADIUS = M_CLOSED + 1;
// X_DESC labels no field: the page definition names it as the entry that holds the class
// description.
enum ExtraEntry { X_DESC, X_CLOSED, X_RADIUS, X_COUNT };
NqLOCALE extra_texts[X_COUNT] = {{(char *)"ClassDescription", (char *)"Extra Page", 0},
                                 {(char *)"Closed", (char *)"Closed", 0},
                                 {(char *)"Radius", (char *)"Radius:", 0}};
// The tag below holds the address of this number, so it has to be a lasting object and not a
// temporary.
const NqFLOAT most = 2.0;
const NqTAG at_most[] = {{NqFLGA_Max, (void *)&most}, {NqTAG_END, nullptr}};
// The check box may be left out when its widget cannot be made, without the page failing to open.
// The radius gets the extra creation tag for its maximum.
const p3page::Field extra_fields[] = {
    p3page::skippable(p3page::check_field(X_CLOSED, p3page::WINDOW, p3page::PAGE, NqPRIMA_Hollow, M_CLOSED)),
    p3page::with_tags(
        p3page::float_field(X_RADIUS, p3page::WINDOW, p3page::PAGE, 0, NqUNIU_DISTANCE, NqSPHA_LengthA, M_RADIUS),
        at_most),
};
NqCLASSREG extra_reg;
constexpr NqCLID extra_models[] = {CLID_EXTRABALL};
// The object class in the first call is 0 and the binding is made by the last one, which takes a
// list of classes and a page type.
const p3page::Page extra_page = p3page::define(CLID_EXTRAPAGE, NqCLID_PROPERTIESGADGETS, "p3extrapage", 0,
                                               "test/extrapage", extra_texts, X_COUNT, &extra_reg)
                                    .with_fields(extra_fields)
                                    .from_library("nqtestpages")
                                    .described_by(X_DESC)
                                    .binding(extra_models, NqPRPGADT_WIRE);

TEST_F(TablePageTest, APageOfItsOwnLibraryOpensWithoutASkippableSwitchAndKeepsItsFieldsTags)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_EXTRABALL, ball_dispatch, 0, NqRCA_Name, "extraball", NqTAG_END));
    ASSERT_TRUE(p3page::page_register(extra_page, app));
    const char *library = nullptr, *description = nullptr;
    NqGetClassAttrs(CLID_EXTRAPAGE, NqRCA_Library, &library, NqRCA_Description, &description, NqTAG_END);
    EXPECT_STREQ(library, "nqtestpages");
    EXPECT_STREQ(description, "Extra Page");
    int bound = 0;
    NqPRPGADBINDING b;
    // The host's table holds the bindings of other pages too, so entries are picked by page class.
    // The count makes sure that the single model class was bound once and not twice.
    for (int i = 0; i < NqPrpGadBindingCount(); i++)
        if (NqPrpGadBinding(i, &b) && b.gadget_class == CLID_EXTRAPAGE) {
            EXPECT_EQ(b.object_class, CLID_EXTRABALL);
            EXPECT_EQ(b.type, NqPRPGADT_WIRE);
            bound++;
        }
    EXPECT_EQ(bound, 1);
    NqOBJ *ball = add_selected(CLID_EXTRABALL);
    // The object from SetUp is of another class, so it is taken out of the selection to leave only
    // the ball this page binds to.
    NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, a);
    put_length(ball, 1.0);
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "no check boxes" : "all widgets");
        // The page is closed and built again for each pass, since a refused class only matters
        // while the widgets are being created.
        close_window();
        {
            // In the first pass frames are refused instead, which this page's table does not ask
            // for, so both passes run the same code. The inner block ends the refusal as soon as
            // the page is open.
            wtest::RefusedClass no_boxes(refused ? NqCLID_CHECKBOX : NqCLID_FRAME);
            ASSERT_NE(show(CLID_EXTRAPAGE), nullptr);
        }
        bool has_box = false;
        for (NqOBJ *w : widgets()) has_box = has_box || NqObjectIsOfKind(w, NqCLID_CHECKBOX);
        EXPECT_EQ(has_box, !refused);
        NqOBJ *radius = widget("Radius:");
        ASSERT_NE(radius, nullptr);
        // The typed 3 is above the limit of 2.0 and is refused, while 1.5 is taken and reaches the
        // object when the field is left. The -1 further down must be accepted, because only a
        // maximum was given.
        EXPECT_FALSE(NqHostGadType(radius, "3")) << "above the maximum";
        ASSERT_TRUE(NqHostGadType(radius, "1.5"));
        ASSERT_TRUE(NqHostGadLeave(radius));
        EXPECT_DOUBLE_EQ(getf(ball, NqSPHA_LengthA), 1.5);
        EXPECT_TRUE(NqHostGadType(radius, "-1")) << "no minimum";
        // The length goes back to 1.0, so the 1.5 typed in the second pass is a change again.
        put_length(ball, 1.0);
    }
}

// A page given a new layer mid-drag ends the drag's step on the layer it began on: the bracket
// is not left open there, nor closed on the new one.
TEST_F(TablePageTest, ANewModelMidDragClosesTheStepOnTheOldLayer)
{
    NqOBJ *g = show(CLID_TABLEPAGE);
    ASSERT_NE(g, nullptr);
    NqOBJ *w = widget("Length:");
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 4.0, FALSE));
    // The first move has opened the bracket. Without this check the 0 expected below could also
    // mean that no step was ever begun.
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    // Taking the layer away has to close the bracket on the old layer at once, while the page can
    // still reach it.
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1);
    // The button comes up after the layer is gone. The drag has already ended, so the release must
    // not send a second close.
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    // With the layer back, closing the window is another chance to close the step by mistake; the
    // messages must still be one open and one close.
    NqSetAttrs(g, NqWGA_Model, layer, NqTAG_END);
    close_window();
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE)) << "closed twice";
}

// The time fields of a page (the animated-object page's Begin and End) are handed the animator
// its superclass keeps, follow a new one and let go of it with the page; a page that keeps the
// animator from its superclass (the simulation page) leaves the superclass without one.
TEST_F(TablePageTest, TimeFieldsFollowThePagesAnimator)
{
    ASSERT_TRUE(NqRegisterAnimObjectGadgetClass(app));
    ASSERT_TRUE(NqRegisterSimulationflagspropgadgetClass(app));
    // Only the pointers are compared, so plain windows will do.
    NqOBJ *first = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); // any objects stand for animators
    NqOBJ *second = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_ANIMOBJECTGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                       NqPRPGADA_Animator, first, NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> times;
    // The lambda is a std::function so that it can call itself. It goes down through the children
    // of each widget and collects the time fields at any depth.
    std::function<void(NqOBJ *)> walk = [&](NqOBJ *w) {
        // The widget class's own part of the object is looked up to reach its list of children. As
        // in one_selected, the last node has a null next and is not a widget.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == NqCLID_TIMEGADGET) times.push_back((NqOBJ *)n);
            walk((NqOBJ *)n);
        }
    };
    walk(window);
    ASSERT_EQ(times.size(), 2u);
    auto animator_of = [](NqOBJ *w) {
        NqOBJ *got = nullptr;
        NqGetAttrs(w, NqTIMEGA_Animator, &got, NqTAG_END);
        return got;
    };
    for (NqOBJ *t : times) EXPECT_EQ(animator_of(t), first);
    NqSetAttrs(g, NqPRPGADA_Animator, second, NqTAG_END);
    for (NqOBJ *t : times) EXPECT_EQ(animator_of(t), second);
    // The time fields are children of the window, which still exists, so they can be asked after
    // the page is gone. They must not keep a pointer to an animator that the page no longer
    // vouches for.
    NqObjectDelete(g);
    for (NqOBJ *t : times) EXPECT_EQ(animator_of(t), nullptr) << "the deleted page left its animator";

    NqOBJ *sim = (NqOBJ *)NqObjectCreate(NqCLID_SIMULATIONFLAGSPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(sim, nullptr);
    // Both attributes go in one call on purpose: holding back the animator must not make the page
    // drop the model that comes with it.
    NqSetAttrs(sim, NqPRPGADA_Animator, second, NqWGA_Model, layer, NqTAG_END);
    // The variable starts as a valid pointer, so a null afterwards shows that the answer was
    // written and not merely left unset.
    NqOBJ *kept = first;
    NqGetAttrs(sim, NqPRPGADA_Animator, &kept, NqTAG_END);
    EXPECT_EQ(kept, nullptr);
    NqOBJ *model = nullptr;
    NqGetAttrs(sim, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, layer) << "the other tags of the same set were taken";
    NqObjectDelete(sim);
    NqObjectDelete(window);
    NqObjectDelete(second);
    NqObjectDelete(first);
}

// A page of two frames that open and close: each frame's check box shows the class's open state,
// a click hides or shows what is inside and is what the next page opens with, and the class
// attributes read and set the same states.
constexpr NqCLID CLID_FOLDPAGE = 3309, CLID_FOLDBALL = 3310;
constexpr int M_FOLD_LENGTH = (int)CLID_FOLDPAGE * 1000, M_FOLD_WIDTH = M_FOLD_LENGTH + 1,
              M_FIRST_FOLDED = M_FOLD_LENGTH + 2, M_SECOND_FOLDED = M_FOLD_LENGTH + 3;
// The class attributes start at offset 500, so 3309500 and 3309501, well away from the method ids
// that count up from 3309000.
constexpr NqINT A_FIRST_OPEN = (NqINT)CLID_FOLDPAGE * 1000 + 500, A_SECOND_OPEN = A_FIRST_OPEN + 1;
enum FoldEntry { F_FIRST, F_SECOND, F_LENGTH, F_WIDTH, F_COUNT };
NqLOCALE fold_texts[F_COUNT] = {{(char *)"First", (char *)"First", 0},
                                {(char *)"Second", (char *)"Second", 0},
                                {(char *)"Length", (char *)"Length:", 0},
                                {(char *)"Width", (char *)"Width:", 0}};
// These variables hold the open state for the whole class: the fold table points to them, so all
// pages of this class read and change the same two.
NqINT first_open = 1, second_open = 0;
// Each frame is followed by the packer for its inside. The numbers are positions in the box table
// and are used as the parent and the packer of the fields.
enum { FIRST, FIRST_INSIDE, SECOND, SECOND_INSIDE };
constexpr NqINT INSIDE_FLAGS = NqPAPF_EXPAND | NqPAPF_FILLX;
constexpr p3page::Box fold_boxes[] = {
    p3page::frame_box(F_FIRST, 0), p3page::packer_box(NqPAOF_VERTICAL, FIRST, INSIDE_FLAGS, 0),
    p3page::frame_box(F_SECOND, 1), p3page::packer_box(NqPAOF_VERTICAL, SECOND, INSIDE_FLAGS, 1)};
constexpr p3page::Field fold_fields[] = {
    p3page::float_field(F_LENGTH, FIRST, FIRST_INSIDE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthA, M_FOLD_LENGTH),
    p3page::float_field(F_WIDTH, SECOND, SECOND_INSIDE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthB, M_FOLD_WIDTH),
};
// A row ties together the frame with the check box, the packer to hide, the class attribute, the
// method that a click sends and the variable with the state. All five must belong to the same
// frame.
constexpr p3page::Fold folds[] = {{FIRST, FIRST_INSIDE, A_FIRST_OPEN, M_FIRST_FOLDED, &first_open},
                                  {SECOND, SECOND_INSIDE, A_SECOND_OPEN, M_SECOND_FOLDED, &second_open}};
// The empty last element ends the list of names. The list reaches the class through the
// registration tags below, which is how the two attributes become known to it.
NqTAGNAME fold_attr_names[] = {
    NqTagDescr("FirstOpen", A_FIRST_OPEN, NqTID_BOOLEAN),
    NqTagDescr("SecondOpen", A_SECOND_OPEN, NqTID_BOOLEAN),
    NqTAGNAME{},
};
NqTAG fold_class_tags[] = {{NqRCA_ClassAttrs, fold_attr_names}, {NqTAG_END, nullptr}};
NqCLASSREG fold_reg;
const p3page::Page fold_page = p3page::define(CLID_FOLDPAGE, NqCLID_PROPERTIESGADGETS, "p3foldpage", CLID_FOLDBALL,
                                              "test/foldpage", fold_texts, F_COUNT, &fold_reg)
                                   .with_boxes(fold_boxes)
                                   .with_fields(fold_fields)
                                   .folding(folds)
                                   .registering_with(fold_class_tags);

TEST_F(GadgetTest, FramesThatFoldShareTheirOpenStateOverTheClass)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_FOLDBALL, ball_dispatch, 0, NqRCA_Name, "foldball", NqTAG_END));
    ASSERT_TRUE(p3page::page_register(fold_page, app));
    struct AsAtFirst { // the states are the class's: the test leaves them as it found them
        // The reset sits in a destructor so that it also runs when an ASSERT leaves the test
        // early.
        ~AsAtFirst() { first_open = 1, second_open = 0; }
    } restore;
    add_selected(CLID_FOLDBALL);
    NqCLASS *cl = NqClassFind(CLID_FOLDPAGE);
    // What the page shows: each frame's check box, and whether its inside is hidden.
    auto shown = [&](NqOBJ *g) {
        const p3page::Data *d = p3page::data_of(cl, g);
        std::vector<NqINT> out;
        // Two flags are packed into one number: 11 is a frame with a check box that is checked, 10
        // one that is not checked. With the two hidden flags after them, 11, 10, 0, 1 reads as
        // first frame open, second closed and its inside hidden.
        for (int box : {FIRST, SECOND})
            out.push_back(geti(d->frames[box], NqFRA_HasCheckbox) * 10 + geti(d->frames[box], NqFRA_Checked));
        for (int inside : {FIRST_INSIDE, SECOND_INSIDE}) out.push_back(geti(d->packers[inside], NqGMA_Stealth));
        return out;
    };
    NqOBJ *g = show(CLID_FOLDPAGE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(shown(g), (std::vector<NqINT>{11, 10, 0, 1}));
    ASSERT_NE(widget("Width:"), nullptr) << "a closed frame's fields are made all the same";

    // The methods are sent directly with the new state, as a click would send them. The check
    // boxes themselves are not touched, so they still read 11 and 10 while the insides have
    // already swapped.
    NqSendMsgA3(g, M_FIRST_FOLDED, NULL, NULL, NqIntToWord(0));
    NqSendMsgA3(g, M_SECOND_FOLDED, NULL, NULL, NqIntToWord(1));
    EXPECT_EQ(shown(g), (std::vector<NqINT>{11, 10, 1, 0})) << "the insides follow the clicks";
    // Both start at -1, which is neither state, so an attribute that was not answered would show.
    NqINT first = -1, second = -1;
    NqGetClassAttrs(CLID_FOLDPAGE, A_FIRST_OPEN, &first, A_SECOND_OPEN, &second, NqTAG_END);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    close_window();
    g = show(CLID_FOLDPAGE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(shown(g), (std::vector<NqINT>{10, 11, 1, 0})) << "the next page opens as the last left them";

    // Setting the class attributes changes the stored states; the test looks at their effect on a
    // page opened afterwards.
    NqSetClassAttrs(CLID_FOLDPAGE, A_FIRST_OPEN, NqIntToWord(1), A_SECOND_OPEN, NqIntToWord(0), NqTAG_END);
    close_window();
    g = show(CLID_FOLDPAGE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(shown(g), (std::vector<NqINT>{11, 10, 0, 1}));
    const char *name = nullptr;
    NqGetClassAttrs(CLID_FOLDPAGE, NqRCA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "p3foldpage") << "other class attributes go to the superclass";
}

// ---- a page of tabs ----

// A tabbed box holds the packers of its tabs; its fields are children of the tabbed widget, it
// opens on the page's tab state and its choices come to the page's method.
constexpr NqCLID CLID_TABPAGE = 3311, CLID_TABBALL = 3312;
constexpr int M_TAB = (int)CLID_TABPAGE * 1000, M_TABLENGTH = M_TAB + 1, M_TABWIDTH = M_TAB + 2;
enum TabEntry { T_TABS, T_FIRST, T_SECOND, T_LENGTH, T_WIDTH, T_COUNT };
NqLOCALE tab_texts[T_COUNT] = {{(char *)"Tabs", (char *)"Tabs", 0},
                               {(char *)"First", (char *)"First", 0},
                               {(char *)"Second", (char *)"Second", 0},
                               {(char *)"Length", (char *)"Length:", 0},
                               {(char *)"Width", (char *)"Width:", 0}};
const int tab_entries[] = {T_FIRST, T_SECOND};
char *tab_slots[3];
const p3page::Choices tab_choices = {tab_entries, nullptr, 2, tab_slots, nullptr};
// The page opens on the second tab, which tells it apart from a tabbed widget that simply starts
// on the first.
int tab_state = 1;
std::vector<NqINT> &tabs_chosen()
{
    static std::vector<NqINT> chosen;
    return chosen;
}

// The packers follow in the order of the tab labels, so TAB_FIRST is the inside of "First". Both
// have TABS as their parent.
enum { TABS, TAB_FIRST, TAB_SECOND };
constexpr p3page::Box tab_boxes[] = {p3page::tabbed_box(T_TABS, 0, &tab_choices, &tab_state, M_TAB),
                                     p3page::packer_box(NqPAOF_VERTICAL, TABS, 7, 0),
                                     p3page::packer_box(NqPAOF_VERTICAL, TABS, 7, 0)};
constexpr p3page::Field tab_fields[] = {
    p3page::float_field(T_LENGTH, TABS, TAB_FIRST, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthA, M_TABLENGTH),
    p3page::float_field(T_WIDTH, TABS, TAB_SECOND, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthB, M_TABWIDTH)};

bool tab_methods(const p3page::Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    // Returning false leaves a method to the page's usual handling. For the tab method the chosen
    // index is recorded, a result is set and true tells the page that it has been answered.
    if (method != M_TAB) return false;
    tabs_chosen().push_back(NqWordToInt(p3));
    *result = NqIntToWord(1);
    return true;
}

NqCLASSREG tab_reg;
const p3page::Page tab_page = p3page::define(CLID_TABPAGE, NqCLID_PROPERTIESGADGETS, "p3tabpage", CLID_TABBALL,
                                             "test/tabpage", tab_texts, T_COUNT, &tab_reg)
                                  .with_boxes(tab_boxes)
                                  .with_fields(tab_fields)
                                  .answering(tab_methods);

TEST_F(GadgetTest, ATabbedBoxHoldsItsTabsFieldsAndReportsTheChosenTab)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_TABBALL, ball_dispatch, 0, NqRCA_Name, "tabball", NqTAG_END));
    ASSERT_TRUE(p3page::page_register(tab_page, app));
    NqOBJ *a = add_selected(CLID_TABBALL);
    NqFLOAT length = 2.5;
    NqSetAttrs(a, NqSPHA_LengthA, &length, NqTAG_END);
    NqOBJ *g = show(CLID_TABPAGE);
    ASSERT_NE(g, nullptr);
    NqOBJ *tabbed = nullptr;
    // The parent is asked of the field itself and must be the tabbed widget, since the packer only
    // arranges the fields.
    NqGetAttrs(widget("Length:"), NqWGA_Parent, &tabbed, NqTAG_END);
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(NqCL_ID(tabbed), NqCLID_TABBED);
    NqOBJ *width_parent = nullptr;
    NqGetAttrs(widget("Width:"), NqWGA_Parent, &width_parent, NqTAG_END);
    EXPECT_EQ(width_parent, tabbed);
    char **labels = nullptr;
    NqGetAttrs(tabbed, NqTABA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels[0], "First");
    EXPECT_STREQ(labels[1], "Second");
    EXPECT_EQ(labels[2], nullptr);
    EXPECT_EQ(geti(tabbed, NqTABA_Active), 1) << "it opens on the page's state";
    // Length lies on the first tab while the second is active, so this shows that fields on a tab
    // that is not in front are filled too.
    EXPECT_DOUBLE_EQ(getf(widget("Length:"), NqFLGA_Float), 2.5) << "its fields are refreshed";
    // Opening the page may have reported a tab, so the list is emptied before the click that is
    // counted.
    tabs_chosen().clear();
    ASSERT_NE(NqHostClickGadget(tabbed, 0), nullptr);
    EXPECT_EQ(tabs_chosen(), (std::vector<NqINT>{0}));
    close_window();
    tabs_chosen().clear();
}

// A page below the table page (both on the scheme): one refresh shows the fields of both pages
// over a selection where only the third object differs, and in one component of the vector.
constexpr NqCLID CLID_KINDSPAGE = 3313, CLID_KINDSBALL = 3314;
constexpr int M_KNAME = (int)CLID_KINDSPAGE * 1000, M_KRADIUS = M_KNAME + 1;
enum KindsEntry { K_NAME, K_RADIUS, K_COUNT };
NqLOCALE kinds_texts[K_COUNT] = {{(char *)"Name", (char *)"Name:", 0}, {(char *)"Radius", (char *)"Radius:", 0}};
// Radius shows NqSPHA_LengthC, an attribute that the page above neither shows nor watches, so each
// page brings fields of its own.
constexpr p3page::Field kinds_fields[] = {p3page::text_field(K_NAME, p3page::WINDOW, p3page::PAGE, NqRA_Name, M_KNAME),
                                          p3page::float_field(K_RADIUS, p3page::WINDOW, p3page::PAGE, p3page::FILLX,
                                                              NqUNIU_DISTANCE, NqSPHA_LengthC, M_KRADIUS)};
// The page below calls this when it is registered, so the test registers only that page and its
// superclass follows.
int register_table_page(NqAPP *app) { return p3page::page_register(table_page, app); }
NqCLASSREG kinds_reg;
const p3page::Page kinds_page = p3page::define(CLID_KINDSPAGE, CLID_TABLEPAGE, "p3kindspage", CLID_KINDSBALL,
                                               "test/kindspage", kinds_texts, K_COUNT, &kinds_reg)
                                    .with_fields(kinds_fields)
                                    .registering_super(register_table_page);

TEST_F(GadgetTest, APageAndTheTablePageAboveItShowWhereTheSelectionDiffersAndForgetItOnceItAgrees)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_TABLEBALL, ball_dispatch, 0, NqRCA_Name, "tableball", NqTAG_END));
    ASSERT_TRUE(NqClassCreate(NqCLID_SPHERE, CLID_KINDSBALL, ball_dispatch, 0, NqRCA_Name, "kindsball", NqTAG_END));
    ASSERT_TRUE(p3page::page_register(kinds_page, app));
    NqOBJ *balls[3];
    // All three balls start with the same values, and then only the last is changed. A comparison
    // that stopped after the second object would find no difference.
    for (NqOBJ *&o : balls) {
        o = add_selected(CLID_KINDSBALL);
        const NqFLOAT length = 2.0;
        const NqVECTOR center = {1, 2, 3};
        NqSetAttrs(o, NqSPHA_LengthA, &length, NqSPHA_LengthC, &length, NqSPHA_Center, &center, NqRA_Name, "ball",
                   NqTAG_END);
    }
    const NqFLOAT longer = 4.0;
    const NqVECTOR moved = {1, 5, 3};
    // The centre moves from (1, 2, 3) to (1, 5, 3), so only y may be marked. LengthC is left at
    // 2.0 so that Radius stays free of a mark.
    NqSetAttrs(balls[2], NqSPHA_LengthA, &longer, NqSPHA_Center, &moved, NqRA_Name, "other", NqTAG_END);
    ASSERT_NE(show(CLID_KINDSPAGE), nullptr);
    NqOBJ *center = widget("Center:");
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(geti(center, NqVCGA_ConflictX), 0);
    EXPECT_NE(geti(center, NqVCGA_ConflictY), 0) << "the third object's y differs";
    EXPECT_EQ(geti(center, NqVCGA_ConflictZ), 0);
    EXPECT_DOUBLE_EQ(getf(widget("Length:"), NqFLGA_Float), 2.0) << "the first object's value is shown";
    EXPECT_NE(conflict(widget("Length:")), 0);
    EXPECT_NE(geti(widget("Width:"), NqGA_Disabled), 0) << "the enabling rule of the page above is asked";
    EXPECT_EQ(text_of(any_widget("Name:"), NqGSA_String), "ball");
    EXPECT_NE(conflict(any_widget("Name:")), 0);
    EXPECT_DOUBLE_EQ(getf(widget("Radius:"), NqFLGA_Float), 2.0);
    EXPECT_EQ(conflict(widget("Radius:")), 0) << "the selection agrees on it";
    // Once the third agrees every mark goes, on both pages' fields.
    const NqFLOAT length = 2.0;
    const NqVECTOR same = {1, 2, 3};
    NqSetAttrs(balls[2], NqSPHA_LengthA, &length, NqSPHA_Center, &same, NqRA_Name, "ball", NqTAG_END);
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    EXPECT_EQ(conflict(widget("Center:")), 0);
    EXPECT_EQ(conflict(widget("Length:")), 0);
    EXPECT_EQ(conflict(any_widget("Name:")), 0);
    close_window();
}

// ---- the unit converter reaches the fields before or after the superclass ----

constexpr NqCLID CLID_CONVERTSUPER = 3315; // tells what the page's field has when it hears the converter
constexpr NqCLID CLID_FIRSTPAGE = 3316, CLID_AFTERPAGE = 3317, CLID_NEVERPAGE = 3318;

enum ConvertEntry { V_LENGTH, V_COUNT };
NqLOCALE convert_texts[V_COUNT] = {{(char *)"Length", (char *)"Length:", 0}};
// The method id is 0, as this field needs none. That lets the three pages share one table.
constexpr p3page::Field convert_fields[] = {
    p3page::float_field(V_LENGTH, p3page::WINDOW, p3page::PAGE, p3page::FILLX, NqUNIU_DISTANCE, NqSPHA_LengthA, 0)};
NqCLASSREG first_reg, after_reg, never_reg;
// The pages differ only in their ids, names, registration records and in when the converter is
// passed on, so a different result can only come from that setting.
const p3page::Page convert_pages[] = {
    p3page::define(CLID_FIRSTPAGE, CLID_CONVERTSUPER, "p3firstpage", 0, "test/first", convert_texts, V_COUNT,
                   &first_reg)
        .with_fields(convert_fields)
        .converting(p3page::Converter::FIRST),
    p3page::define(CLID_AFTERPAGE, CLID_CONVERTSUPER, "p3afterpage", 0, "test/after", convert_texts, V_COUNT,
                   &after_reg)
        .with_fields(convert_fields)
        .converting(p3page::Converter::AFTER),
    p3page::define(CLID_NEVERPAGE, CLID_CONVERTSUPER, "p3neverpage", 0, "test/never", convert_texts, V_COUNT,
                   &never_reg)
        .with_fields(convert_fields)
        .converting(p3page::Converter::NEVER),
};

// A fresh value with only the field given resets the count and the noted converter at the same
// time.
struct ConverterHeard {
    NqOBJ *field = nullptr; // the page's length field
    int times = 0;
    NqOBJ *field_had = nullptr; // the field's converter then
} converter_heard;

NqOBJ *converter_of(NqOBJ *field)
{
    NqOBJ *c = nullptr;
    NqGetAttrs(field, NqFLGA_UnitConverter, &c, NqTAG_END);
    return c;
}

void *convert_super_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Nothing is noted while no field is set, which leaves out the SETs during creation. The field
    // is looked at before the call goes on to the superclass, so the note shows what the page
    // itself had done by then.
    if (method == NqRM_SET && (NqOBJ *)cl != obj && NqTagFind(NqPRPGADA_UnitConverter, (NqTAG *)p3) &&
        converter_heard.field) {
        converter_heard.times++;
        converter_heard.field_had = converter_of(converter_heard.field);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(GadgetTest, TheUnitConverterReachesTheFieldsBeforeOrAfterTheSuperclass)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_CONVERTSUPER, convert_super_dispatch, 0, NqRCA_Name,
                              "convertsuper", NqTAG_END));
    struct Case {
        const p3page::Page &page;
        // FIRST tells the superclass before the fields, so it is heard once with the field still
        // without the new converter. AFTER is heard once with the field already served. NEVER is
        // not heard at all, yet the field must still get the converter.
        int heard;         // SETs the superclass hears the converter in
        bool field_had_it; // the field had the new converter by then
    } const cases[] = {{convert_pages[0], 1, false}, {convert_pages[1], 1, true}, {convert_pages[2], 0, false}};
    ASSERT_TRUE(NqRegisterUnitConversionClass(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page.name);
        ASSERT_TRUE(p3page::page_register(c.page, app));
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(c.page.clid, NqWGA_Parent, window, NqTAG_END);
        ASSERT_NE(g, nullptr);
        converter_heard = ConverterHeard{find_labelled(window, "Length:")};
        ASSERT_NE(converter_heard.field, nullptr);
        NqSetAttrs(g, NqPRPGADA_UnitConverter, converter, NqTAG_END);
        EXPECT_EQ(converter_heard.times, c.heard);
        // What the field had is only known if the superclass heard something, so the comparison is
        // skipped for NEVER.
        if (c.heard) {
            EXPECT_EQ(converter_heard.field_had == converter, c.field_had_it);
        }
        EXPECT_EQ(converter_of(converter_heard.field), converter) << "the field has it in the end";
        // The record is cleared before the page and window are deleted, so no later SET is counted
        // and no pointer to a deleted field is left in it.
        converter_heard = ConverterHeard{};
        NqObjectDelete(g);
        NqObjectDelete(window);
    }
    // The converter goes last, after the pages that were given it have been deleted in the loop.
    NqObjectDelete(converter);
}

} // namespace
