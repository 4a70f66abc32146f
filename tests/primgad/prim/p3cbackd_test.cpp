// The camera-backdrop, effect and post-image pages driven through the properties window: their
// registration and panels, the backdrop's Distance drags on a mixed selection, the effect list
// of the post-effects layer and what a choice writes, the post-effects layer deleted before or
// after the page, and creations that fail part-way.
#include <initializer_list>
#include <map>

#include "nqobj/nqbackdrop.h"
#include "nqobj/nqeffect.h"
#include "nqobj/nqpostimage.h"
#include "oops/nqidle.h"
#include "primgad/p3cbackd.h"
#include "primgad/p3effect.h"
#include "primgad/p3posimp.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// One row for each page under test: the class ids the page must report, the object class it is
// bound to, its registered name (which also labels the traces) and its registration function. That
// function answers non-zero on success, and also when it is called a second time.
struct Page {
    NqCLID gadget, super, object;
    const char *name;
    int (*registration)(NqAPP *);
};

// The order of the rows matters. `made` in ThePagesOfTheRootNeedTheRoot and `shown_widget` in
// ARefreshWithoutASelectListChangesNothing are indexed in step with this table, and both loops run
// to 3, so a new or moved row needs matching changes there.
const Page PAGES[] = {
    {NqCLID_CAMERABACKDROPPROPGADGET, NqCLID_PROPERTIESGADGETS, NqCLID_CAMERABACKDROP, "p3cbackd",
     NqRegisterCamerabackdroppropgadgetClass},
    {NqCLID_EFFECTPROPGADGET, NqCLID_PROPERTIESGADGETS, NqCLID_EFFECT, "p3effect", NqRegisterEffectPropertyGadgetClass},
    {NqCLID_POSTIMAGEPRIMGADGET, NqCLID_LEVELGADGET, NqCLID_POSTIMAGEPRIM, "p3posimp",
     NqRegisterPostImagePrimGadgetClass},
};

class PageTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        // The base SetUp must come first, since registration needs its `app`. A failed assertion
        // returns from this function only; googletest then skips the test body.
        for (const Page &p : PAGES) ASSERT_TRUE(p.registration(app)) << p.name;
    }

    // Clearing first makes the selection exactly the `count` objects added here, whatever an
    // earlier case in the same test had selected.
    void select_only(NqCLID clid, int count)
    {
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (int i = 0; i < count; i++) add_selected(clid);
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // The attribute takes the address of an NqFLOAT, so the double is converted into a local
    // first. Passing `v` straight through the variadic call would hand over the wrong kind of
    // argument.
    static void putf(NqOBJ *o, NqINT tag, double v)
    {
        NqFLOAT f = v;
        NqSetAttrs(o, tag, &f, NqTAG_END);
    }

    // A null name reads as "(none)", because building a std::string from a null pointer is
    // undefined. The same text results when the object does not answer the tag, as `s` starts out
    // null.
    static std::string name_of(NqOBJ *o, NqINT tag)
    {
        const char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "(none)";
    }

    // Copies the labels out of the list's null-terminated array, so a result can still be compared
    // after the list is rebuilt. A list without an array gives an empty vector.
    static std::vector<std::string> entries(NqOBJ *list)
    {
        char **l = nullptr;
        NqGetAttrs(list, NqMXILTGA_Labels, &l, NqTAG_END);
        std::vector<std::string> out;
        for (; l && *l; l++) out.push_back(*l);
        return out;
    }

    // The first widget of `clid` in `window`.
    static NqOBJ *first_of(NqOBJ *window, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        // The last node of the list is an end marker with no `next`, not a widget, so the walk
        // stops before it. The test of `n` also covers an empty head.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            // The search is depth first: a child is tested before its own children, and they
            // before its next sibling. Ids are compared for equality, so a widget of a subclass
            // does not match, and `window` itself is never the answer.
            if (NqCL_ID((NqOBJ *)n) == clid) return (NqOBJ *)n;
            if (NqOBJ *inner = first_of((NqOBJ *)n, clid)) return inner;
        }
        return nullptr;
    }

    // The first widget of `clid` in the properties window.
    NqOBJ *shown_of(NqCLID clid) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window ? first_of(window, clid) : nullptr;
    }

    static int instances(NqCLID clid)
    {
        // Starts at -1 so that a class that does not answer cannot pass for one with no instances;
        // the failure test below relies on a real 0.
        int n = -1;
        NqGetClassAttrs(clid, NqRCA_Instances, &n, NqTAG_END);
        return n;
    }

    // The number of undo brackets still open on the layer. It must be back at 0 after each
    // finished edit; a higher value means that a press was never matched by its close.
    NqINT undo_depth() const { return geti(layer, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(PageTest, EachPageIsRegisteredOnceAndBoundToItsObjectClass)
{
    // Taken after SetUp has registered each page once, so an equal count at the end shows that the
    // second round added no binding.
    const int bindings = NqPrpGadBindingCount();
    for (const Page &p : PAGES) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(p.registration(app)) << "a second registration";
        EXPECT_EQ(installs(p.gadget, p.object), 1);
        char *name = nullptr, *library = nullptr;
        NqUINT super = 0;
        NqGetClassAttrs(p.gadget, NqRCA_Name, &name, NqRCA_Library, &library, NqRCA_SuperID, &super, NqTAG_END);
        EXPECT_STREQ(name, p.name);
        EXPECT_STREQ(library, "nqprimgad");
        EXPECT_EQ(super, p.super);
    }
    EXPECT_EQ(NqPrpGadBindingCount(), bindings) << "a second registration installs nothing";
}

// Without the property-gadget root the two pages derived from it are neither made nor bound;
// the post-image page registers the level gadget, which brings the root.
TEST(PageRegistration, ThePagesOfTheRootNeedTheRoot)
{
    NqTestHome home;
    // The application is built by hand instead of through PageTest, whose SetUp would already have
    // registered the pages. Only the window and object classes are present, not the
    // property-gadget root.
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    // The post-image row has to stay last. Its registration brings in the root, so if it ran
    // earlier the two pages before it would find the root and be made after all.
    const bool made[] = {false, false, true};
    for (size_t i = 0; i < 3; i++) {
        const Page &p = PAGES[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.registration(app) != 0, made[i]);
        EXPECT_EQ(NqClassFind(p.gadget) != nullptr, made[i]);
        EXPECT_EQ(GadgetTest::installs(p.gadget, p.object), made[i] ? 1 : 0);
    }
    NqAppDelete(app);
}

TEST_F(PageTest, EachPanelShowsItsWidgets)
{
    struct Case {
        NqCLID object, gadget;
        const char *label;
        NqCLID widget_class;
        const char *tip;
    } cases[] = {
        {NqCLID_CAMERABACKDROP, NqCLID_CAMERABACKDROPPROPGADGET, "Distance:", NqCLID_FLOATGADGET, ""},
        {NqCLID_EFFECT, NqCLID_EFFECTPROPGADGET, "Special Effect:", NqCLID_LISTLAYERCYCLE,
         "Choose Special Effect to be associated with this object"},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, "Boolean", NqCLID_CYCLE,
         "Defines how to combine sub objects"},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, "Simulation", NqCLID_CHECKBOX,
         "Enables simulation for the sub objects"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        select_only(k.object, 1);
        ASSERT_NE(show(k.gadget), nullptr);
        // A post image is also a level, so the plain level page could apply to it as well. A count
        // of 1 shows that only the more derived page was opened.
        EXPECT_EQ(NqHostPropWinGadgetCount(win), 1) << "the level page is not shown beside its subclass";
        NqOBJ *w = shown_of(k.widget_class);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text_of(w), k.label);
        EXPECT_EQ(text_of(w, NqGA_ToolTip), k.tip);
    }
    // These two settings belong to one widget each and do not fit the table: the distance field
    // works in distance units, and the effect list offers no extra entry for "none".
    select_only(NqCLID_CAMERABACKDROP, 1);
    show(NqCLID_CAMERABACKDROPPROPGADGET);
    EXPECT_EQ(geti(shown_of(NqCLID_FLOATGADGET), NqFLGA_UnitType), NqUNIU_DISTANCE);
    select_only(NqCLID_EFFECT, 1);
    show(NqCLID_EFFECTPROPGADGET);
    EXPECT_EQ(geti(shown_of(NqCLID_LISTLAYERCYCLE), NqLLCA_AddNoneSelection), 0);
}

TEST_F(PageTest, NeedsUpdateAnswersForWhatEachPageShows)
{
    // Each page has a row with tag 0, which must answer yes, beside tags it shows and tags it must
    // ignore. The tag may also be a method id: a transform concerns the backdrop page but not the
    // post-image page.
    struct Case {
        NqCLID object, gadget;
        NqINT tag;
        bool expected;
    } cases[] = {
        {NqCLID_CAMERABACKDROP, NqCLID_CAMERABACKDROPPROPGADGET, 0, true},
        {NqCLID_CAMERABACKDROP, NqCLID_CAMERABACKDROPPROPGADGET, NqCBACKDROPA_Distance, true},
        {NqCLID_CAMERABACKDROP, NqCLID_CAMERABACKDROPPROPGADGET, NqPRIMM_TRANSFORM, true},
        {NqCLID_CAMERABACKDROP, NqCLID_CAMERABACKDROPPROPGADGET, NqPRIMA_Illumination, false},
        {NqCLID_EFFECT, NqCLID_EFFECTPROPGADGET, 0, true},
        {NqCLID_EFFECT, NqCLID_EFFECTPROPGADGET, NqEFA_EffectName, true},
        {NqCLID_EFFECT, NqCLID_EFFECTPROPGADGET, NqRA_Name, false},
        {NqCLID_EFFECT, NqCLID_EFFECTPROPGADGET, NqCBACKDROPA_Distance, false},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, 0, true},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, NqLEVA_Boolean, true},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, NqLEVA_Simulation, true},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, NqPRIMM_TRANSFORM, false},
        {NqCLID_POSTIMAGEPRIM, NqCLID_POSTIMAGEPRIMGADGET, NqEFA_EffectName, false},
    };
    for (const Case &k : cases) {
        select_only(k.object, 1);
        NqOBJ *g = show(k.gadget);
        ASSERT_NE(g, nullptr);
        // The answer is the reply pointer itself: non-null means the page wants a refresh for this
        // tag.
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.expected)
            << k.gadget << " " << k.tag;
    }
}

// A refresh without a select list leaves every page as it shows it.
TEST_F(PageTest, ARefreshWithoutASelectListChangesNothing)
{
    // The widget to watch on each page, in the order of PAGES.
    const NqCLID shown_widget[] = {NqCLID_FLOATGADGET, NqCLID_LISTLAYERCYCLE, NqCLID_CYCLE};
    for (size_t i = 0; i < 3; i++) {
        const Page &p = PAGES[i];
        SCOPED_TRACE(p.name);
        select_only(p.object, 1);
        NqOBJ *g = show(p.gadget);
        ASSERT_NE(g, nullptr);
        NqOBJ *w = shown_of(shown_widget[i]);
        ASSERT_NE(w, nullptr);
        // Plants a conflict mark that a real refresh would clear, since a single selected object
        // cannot disagree with itself. If the mark is still 1 after the update, the widget was not
        // touched.
        NqSetAttrs(w, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
        // The null arguments are the missing select list. The page must still answer non-null,
        // that is, accept the message without acting on it.
        EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL), nullptr);
        EXPECT_EQ(conflict(w), 1);
    }
}

// ---- the camera backdrop's Distance ----

class BackdropTest : public PageTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr, *field = nullptr;
    void SetUp() override
    {
        PageTest::SetUp();
        a = add_selected(NqCLID_CAMERABACKDROP);
        b = add_selected(NqCLID_CAMERABACKDROP);
        // The distances differ before the page opens, so each test starts from a mixed selection:
        // the field shows the value of `a` and is marked as in conflict.
        putf(a, NqCBACKDROPA_Distance, 1);
        putf(b, NqCBACKDROPA_Distance, 2);
        ASSERT_NE(show(NqCLID_CAMERABACKDROPPROPGADGET), nullptr);
        field = widget("Distance:");
        ASSERT_NE(field, nullptr);
    }
};

TEST_F(BackdropTest, ATypedDistanceReachesEveryBackdropAndTheFieldShowsIt)
{
    EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), 1);
    EXPECT_EQ(conflict(field), 1);
    for (double v : {5.0, 0.25}) {
        // FALSE makes the value absolute, so both backdrops end at the same distance whatever they
        // had before: first 5, then 0.25.
        ASSERT_TRUE(NqHostGadDragFloat(field, v, FALSE));
        ASSERT_TRUE(NqHostGadRelease(field)); // typed: a release without a press
        EXPECT_DOUBLE_EQ(getf(a, NqCBACKDROPA_Distance), v);
        EXPECT_DOUBLE_EQ(getf(b, NqCBACKDROPA_Distance), v);
        // Puts a wrong value into the field, so that only the refresh on the next line can bring
        // `v` back.
        putf(field, NqFLGA_Float, -1);
        NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NqIntToWord(NqCBACKDROPA_Distance));
        EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), v);
        EXPECT_EQ(conflict(field), 0);
    }
    // The releases came without a press, so they must neither leave an undo bracket open nor close
    // one that was never opened.
    EXPECT_EQ(undo_depth(), 0);
}

// On two backdrops at different distances: a click changes nothing, a relative drag over three
// steps moves each from its own distance in one undo step, and undo restores both and refreshes
// the open page.
TEST_F(BackdropTest, ADragMovesEachBackdropFromItsOwnDistanceInOneUndoStep)
{
    // Steps are compared with this starting count, because setting up the objects may already have
    // left steps of its own.
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(field));
    ASSERT_TRUE(NqHostGadRelease(field));
    EXPECT_DOUBLE_EQ(getf(a, NqCBACKDROPA_Distance), 1) << "a click changed the distance";
    EXPECT_DOUBLE_EQ(getf(b, NqCBACKDROPA_Distance), 2);
    EXPECT_EQ(undo_steps(), steps);

    // Emptied so that the bracket messages read below belong to this drag alone and not to the
    // click before it.
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(field));
    // The bracket opens on the press, before any value moves; that is what lets the three drag
    // steps share one undo step.
    EXPECT_EQ(bracket_messages(), OPEN);
    // TRUE makes each value a step from the present distance. Three steps of 0.25 add 0.75, so 1
    // becomes 1.75 and 2 becomes 2.75; an absolute write would have made the two equal.
    for (int i = 0; i < 3; i++) ASSERT_TRUE(NqHostGadDragFloat(field, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(field));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_DOUBLE_EQ(getf(a, NqCBACKDROPA_Distance), 1.75);
    EXPECT_DOUBLE_EQ(getf(b, NqCBACKDROPA_Distance), 2.75);
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(undo_steps(), steps + 1) << "one drag, one undo step";
    EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), 1.75);

    // No refresh is sent by hand here, so the page has to learn of the undo through the layer and
    // then show 1 and the conflict mark again.
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqCBACKDROPA_Distance), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqCBACKDROPA_Distance), 2);
    EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), 1) << "the open page shows the restored distances";
    EXPECT_EQ(conflict(field), 1);
}

// No release ever arrives, so the page must close the bracket it opened on the press as it goes
// away. The distance dragged so far is kept (1 + 0.5 = 1.5) and remains one step that can be
// undone.
TEST_F(BackdropTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(field));
    ASSERT_TRUE(NqHostGadDragFloat(field, 0.5, TRUE));
    close_window();
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_DOUBLE_EQ(getf(a, NqCBACKDROPA_Distance), 1.5);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqCBACKDROPA_Distance), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqCBACKDROPA_Distance), 2);
}

// The unit converter the page is given reaches the field; the field, which its window keeps
// after the page is gone, lets go of it with the page.
TEST_F(BackdropTest, TheDistanceFieldHoldsTheUnitConverterWhileThePageLives)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); // any object stands for it
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // Built straight into a plain window rather than through the properties window, so that the
    // test decides when the page, the window and the converter go.
    NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_CAMERABACKDROPPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                          NqPRPGADA_UnitConverter, converter, NqTAG_END);
    ASSERT_NE(page, nullptr);
    // This local hides the fixture's `field`, which belongs to the page opened in SetUp.
    NqOBJ *field = first_of(window, NqCLID_FLOATGADGET);
    NqOBJ *held = nullptr;
    NqGetAttrs(field, NqFLGA_UnitConverter, &held, NqTAG_END);
    EXPECT_EQ(held, converter);
    // The field is a child of `window` and outlives the page, so it can still be asked. Keeping
    // the pointer would leave it dangling once the converter is deleted at the end.
    NqObjectDelete(page);
    NqGetAttrs(field, NqFLGA_UnitConverter, &held, NqTAG_END);
    EXPECT_EQ(held, nullptr);
    NqObjectDelete(window);
    NqObjectDelete(converter);
}

// ---- the effect list ----

class EffectTest : public PageTest {
  protected:
    NqOBJ *effects = nullptr; // the post-effects layer
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        PageTest::SetUp();
        effects = new_effects_layer({"Glow", "Lens", "Stars"});
        // The scene's reference: the window's is not the last.
        NqSendMsgA(effects, NqRM_REF, NULL);
        a = add_selected(NqCLID_EFFECT);
        b = add_selected(NqCLID_EFFECT);
        // "Stars" is the third entry, so choosing index 0 or 1 in the tests is a visible change.
        NqSetAttrs(a, NqEFA_EffectName, "Stars", NqTAG_END);
        NqSetAttrs(b, NqEFA_EffectName, "Stars", NqTAG_END);
        // The window is made here because the effect page gets its list from the layer given as
        // NqPRPWINA_PostEffects.
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_PostEffects, effects,
                                      NqTAG_END);
        ASSERT_NE(win, nullptr);
    }

    // The order matters: the window goes first, then queued updates run while the layer still
    // exists, and only then is the reference taken in SetUp dropped. `effects` is null if SetUp
    // stopped before making it.
    void TearDown() override
    {
        close_window();
        NqAppFlushIdle(app);
        if (effects) NqSendMsgA(effects, NqRM_UNREF, NULL);
        GadgetTest::TearDown();
    }

    // An object layer holding a named object per name, and one without a name.
    static NqOBJ *new_effects_layer(std::initializer_list<const char *> names)
    {
        NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        for (const char *name : names) add_named(l, name);
        // The nameless object must not show up in the list: a layer made from "Glow" and "Lens"
        // holds three objects but gives two entries.
        NqSendMsgA3(l, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END));
        return l;
    }

    static void add_named(NqOBJ *l, const char *name)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqRA_Name, name, NqTAG_END);
        NqSendMsgA3(l, NqOLAYM_INSERT, NULL, NULL, o);
    }

    // The objects following `model`.
    static int dependents(NqOBJ *model)
    {
        // Reads the model's own list of followers. A node without an `obj` follows nothing and is
        // not counted, and the end marker, which has no `next`, stops the loop.
        NqMODEL *m = (NqMODEL *)NqCL_IADDR(NqClassFind(NqCLID_MODEL), model);
        int n = 0;
        for (NqNODE *x = m->dependents.head; x->next; x = x->next)
            if (((NqDEPENDENT *)x)->obj) n++;
        return n;
    }

    NqOBJ *new_window() { return (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); }

    NqOBJ *effect_list() const { return shown_of(NqCLID_LISTLAYERCYCLE); }
};

TEST_F(EffectTest, TheListOffersThePostEffectsAndAChoiceNamesItOnEverySelectedEffect)
{
    ASSERT_NE(show(NqCLID_EFFECTPROPGADGET), nullptr);
    NqOBJ *list = effect_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"Glow", "Lens", "Stars"}));
    EXPECT_EQ(name_of(list, NqLLCA_ActiveByLabel), "Stars");

    const NqINT steps = undo_steps();
    // Index 0 is "Glow". One choice has to reach both selected effects, not just the one whose
    // name the list shows.
    ASSERT_TRUE(NqHostGadChooseInt(list, 0));
    EXPECT_EQ(name_of(a, NqEFA_EffectName), "Glow");
    EXPECT_EQ(name_of(b, NqEFA_EffectName), "Glow");
    EXPECT_EQ(name_of(list, NqLLCA_ActiveByLabel), "Glow");
    // The change is looked for under NqRA_Name, not NqEFA_EffectName, since the layer's followers
    // are to hear of it as a change of name.
    bool name_changed = false;
    for (const LayerEvent &e : layer_log())
        name_changed = name_changed || (e.method == NqMM_CHANGED && e.tag == NqRA_Name);
    EXPECT_TRUE(name_changed) << "the layer's dependents hear of the new name";

    // Both effects were renamed in a single step, so one undo brings back both names.
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(name_of(a, NqEFA_EffectName), "Stars");
    EXPECT_EQ(name_of(b, NqEFA_EffectName), "Stars");
    EXPECT_EQ(name_of(list, NqLLCA_ActiveByLabel), "Stars") << "the open page shows the restored name";
}

// A click on the list of two effects naming different effects names the chosen one on both.
TEST_F(EffectTest, EffectsOfDifferentNamesShowTheFirstAndAChoiceUnitesThem)
{
    NqSetAttrs(b, NqEFA_EffectName, "Lens", NqTAG_END);
    ASSERT_NE(show(NqCLID_EFFECTPROPGADGET), nullptr);
    NqOBJ *list = effect_list();
    EXPECT_EQ(name_of(list, NqLLCA_ActiveByLabel), "Stars");
    // Index 1 is "Lens", which `b` already has, so the visible effect of the choice is on `a`.
    ASSERT_TRUE(NqHostGadChooseInt(list, 1));
    EXPECT_EQ(name_of(a, NqEFA_EffectName), "Lens");
    EXPECT_EQ(name_of(b, NqEFA_EffectName), "Lens");
}

// While the page is open, effects added to the layer join the list; the chosen one stays.
TEST_F(EffectTest, TheListFollowsTheLayer)
{
    ASSERT_NE(show(NqCLID_EFFECTPROPGADGET), nullptr);
    NqOBJ *list = effect_list();
    add_named(effects, "Aura");
    // The list is rebuilt from the idle queue, so the new entry can be relied on only after a
    // flush.
    NqAppFlushIdle(app);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"Glow", "Lens", "Stars", "Aura"}));
    // The active entry is checked by its label, so the rebuild must keep the choice itself and not
    // merely some index.
    EXPECT_EQ(name_of(list, NqLLCA_ActiveByLabel), "Stars");
}

// The page follows the post-effects layer it was given; whichever of the two goes first, nothing
// reaches the other afterwards (the test build checks every access), and the page stays usable.
TEST_F(EffectTest, ThePageAndTheLayerMayBeDeletedInEitherOrder)
{
    // Each round builds its own window, layer and page, as both orders end by deleting all three.
    for (bool layer_first : {true, false}) {
        SCOPED_TRACE(layer_first ? "layer first" : "page first");
        NqOBJ *window = new_window();
        NqOBJ *fx = new_effects_layer({"Glow", "Lens"});
        NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_EFFECTPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                              NqPRPGADA_PostEffects, fx, NqTAG_END);
        ASSERT_NE(page, nullptr);
        NqOBJ *list = first_of(window, NqCLID_LISTLAYERCYCLE);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(entries(list).size(), 2u);
        EXPECT_EQ(dependents(fx), 1);
        add_named(fx, "Aura"); // a change waits in the idle queue
        if (layer_first) {
            NqObjectDelete(fx);
            // Runs the update queued by "Aura" after its layer is gone. The list must then be
            // empty and its user data null, so that nothing still points at the deleted layer.
            NqAppFlushIdle(app);
            EXPECT_TRUE(entries(list).empty());
            NqOBJ *data = nullptr;
            NqGetAttrs(list, NqWGA_UserData, &data, NqTAG_END);
            EXPECT_EQ(data, nullptr);
            // Still the window's: it answers, and a click on the empty list names nothing.
            EXPECT_NE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NULL), nullptr);
            ASSERT_TRUE(NqHostGadChooseInt(list, 0));
            EXPECT_EQ(name_of(a, NqEFA_EffectName), "Stars");
            NqObjectDelete(page);
        } else {
            NqObjectDelete(page);
            // Deleting the page must take it off the layer's followers at once. The flush and the
            // insertion of "Nova" that follow would otherwise reach a deleted page.
            EXPECT_EQ(dependents(fx), 0);
            NqAppFlushIdle(app);
            add_named(fx, "Nova");
            NqObjectDelete(fx);
        }
        NqObjectDelete(window);
    }
}

TEST_F(EffectTest, ANewPostEffectsLayerReplacesTheOld)
{
    NqOBJ *window = new_window();
    NqOBJ *first = new_effects_layer({"Glow"});
    NqOBJ *second = new_effects_layer({"Fog", "Rain"});
    NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_EFFECTPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                          NqPRPGADA_PostEffects, first, NqTAG_END);
    ASSERT_NE(page, nullptr);
    // The page must stop following the old layer before it follows the new one. The list is read
    // without a flush, so the swap has to refill it immediately, and `first` can then be deleted
    // while the page still lives.
    NqSetAttrs(page, NqPRPGADA_PostEffects, second, NqTAG_END);
    EXPECT_EQ(dependents(first), 0);
    EXPECT_EQ(dependents(second), 1);
    EXPECT_EQ(entries(first_of(window, NqCLID_LISTLAYERCYCLE)), (std::vector<std::string>{"Fog", "Rain"}));
    NqObjectDelete(first);
    NqObjectDelete(page);
    EXPECT_EQ(dependents(second), 0);
    NqObjectDelete(second);
    NqObjectDelete(window);
}

// Value edits of a page without a layer write nothing.
TEST_F(EffectTest, EditsWithoutALayerWriteNothing)
{
    NqOBJ *window = new_window();
    // This backdrop is selected beside the effects `a` and `b`, so there is something to change
    // for each page if it found a layer after all.
    NqOBJ *backdrop = add_selected(NqCLID_CAMERABACKDROP);
    putf(backdrop, NqCBACKDROPA_Distance, 1);
    NqOBJ *distance_page = (NqOBJ *)NqObjectCreate(NqCLID_CAMERABACKDROPPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    // The page has the post-effects layer but no model. Its list is therefore filled, and choosing
    // index 0 is a real choice of "Glow" that must still not replace "Stars".
    NqOBJ *effect_page = (NqOBJ *)NqObjectCreate(NqCLID_EFFECTPROPGADGET, NqWGA_Parent, window, NqPRPGADA_PostEffects,
                                                 effects, NqTAG_END);
    ASSERT_NE(distance_page, nullptr);
    ASSERT_NE(effect_page, nullptr);
    // Cleared after the set-up, so that an empty log at the end speaks only for the edits below.
    layer_log().clear();
    NqOBJ *field = first_of(window, NqCLID_FLOATGADGET);
    ASSERT_TRUE(NqHostGadPress(field));
    ASSERT_TRUE(NqHostGadDragFloat(field, 3, FALSE));
    ASSERT_TRUE(NqHostGadRelease(field));
    ASSERT_TRUE(NqHostGadChooseInt(first_of(window, NqCLID_LISTLAYERCYCLE), 0));
    EXPECT_DOUBLE_EQ(getf(backdrop, NqCBACKDROPA_Distance), 1);
    EXPECT_EQ(name_of(a, NqEFA_EffectName), "Stars");
    EXPECT_TRUE(layer_log().empty());
    NqObjectDelete(distance_page);
    NqObjectDelete(effect_page);
    NqObjectDelete(window);
}

// ---- the post image ----

TEST_F(PageTest, ThePostImagePageEditsTheLevelOfPostImagesAndMayHideIt)
{
    // Two objects are selected, so the loop below can tell an edit of the whole selection from an
    // edit of the first object alone.
    select_only(NqCLID_POSTIMAGEPRIM, 2);
    ASSERT_NE(show(NqCLID_POSTIMAGEPRIMGADGET), nullptr);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Boolean", "Simulation"}));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Boolean"), NqLEVELPROPG_INTERSECTION));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Simulation"), 1));
    NqOBJ *list = select_list();
    for (int i = 0; i < NqSelectListCount(list); i++) {
        EXPECT_EQ(geti(NqSelectListGet(list, i), NqLEVA_Boolean), NqLEVELPROPG_INTERSECTION);
        EXPECT_EQ(geti(NqSelectListGet(list, i), NqLEVA_Simulation), 1);
    }

    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // With both rows hidden the page is still created, but it must put no labelled widget into its
    // window.
    NqOBJ *hidden = (NqOBJ *)NqObjectCreate(NqCLID_POSTIMAGEPRIMGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                            NqLEVELPROPGA_HideBoolean, NqIntToWord(TRUE), NqLEVELPROPGA_HideSimulation,
                                            NqIntToWord(TRUE), NqTAG_END);
    ASSERT_NE(hidden, nullptr);
    std::vector<NqOBJ *> shown;
    collect(window, shown);
    EXPECT_TRUE(shown.empty());
    NqObjectDelete(hidden);
    NqObjectDelete(window);
}

// ---- creations that fail ----

// Whatever part cannot be made, the page is not made and leaves nothing behind: no page, no
// packer (the widgets made are the window's), and the post-effects layer is not followed.
TEST_F(EffectTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *window = new_window();
    // Compared as a difference from this starting count, since packers made elsewhere may already
    // exist.
    const int packers = instances(NqCLID_PACKER);
    // The classes whose creations are counted and can be made to fail; between them they cover the
    // packer and the widgets of the three pages.
    FailingParts parts({NqCLID_PACKER, NqCLID_FLOATGADGET, NqCLID_LISTLAYERCYCLE, NqCLID_CYCLE, NqCLID_CHECKBOX});
    for (const Page &p : PAGES) {
        SCOPED_TRACE(p.name);
        FailingParts::made() = 0;
        // With 0 no creation fails, so this first run builds the whole page and `made` tells how
        // many parts it takes.
        FailingParts::fail_at() = 0;
        NqOBJ *whole = (NqOBJ *)NqObjectCreate(p.gadget, NqWGA_Parent, window, NqWGA_Model, layer,
                                               NqPRPGADA_PostEffects, effects, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 2);
        // Fails each part in turn: for a page of three parts the creation is tried three times,
        // stopping at the first, the second and the third. Every attempt must answer null.
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(p.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqPRPGADA_PostEffects, effects,
                                     NqTAG_END),
                      nullptr)
                << fail;
        }
        // Checked after all the failed attempts on a page, so a single follower, page or packer
        // left by one of them shows up here.
        EXPECT_EQ(dependents(effects), 0);
        EXPECT_EQ(instances(p.gadget), 0);
        EXPECT_EQ(instances(NqCLID_PACKER), packers);
    }
    // Switches the failures off again, so that later creations are not affected.
    FailingParts::fail_at() = 0;
    NqObjectDelete(window);
}

} // namespace
