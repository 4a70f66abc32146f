// The light-source gadget driven through the properties window: its registration and binding,
// the three frames and their widgets, the writes to every selected light, the shadow radios
// and the fields enabled by the selection, drags on lights holding different values, undo, and
// a creation that fails part-way.
#include <map>

#include "nqobj/nqlight.h"
#include "nqwin/nqframe.h"
#include "primgad/p3lights.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Adds the light-source gadget's class to the common fixture and finds the page's widgets by
// walking the open window. Nothing found is kept in a member: each helper searches again, so a
// test may reopen the window or move the page between two calls.
class LightGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to come first: the registration below needs `app` and the
        // properties-gadget root class, and is refused without that root.
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterLightSourceGadgetClass(app));
    }

    NqOBJ *page_window() const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window;
    }

    // Every widget below `w` of class `clid`, in creation order.
    static void collect_of(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        // The children hang on the widget class's own part of the object, so the record is fetched
        // through that class whatever the class of `w` is.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The node that ends the list has no successor and is not a child, hence the test of
        // `n->next`; an empty list stops at once. The cast below relies on a child's list node
        // standing at the address of the object itself.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) == clid) out.push_back(child);
            // Going down right after the child itself gives parents before their contents and
            // earlier siblings before later ones. The tests that compare lists of frame titles
            // depend on this order.
            collect_of(child, clid, out);
        }
    }

    std::vector<NqOBJ *> all_of(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        // With no window the answer is an empty list, so a loop over it checks nothing. Tests
        // therefore assert that `show` succeeded before they count on the result.
        if (NqOBJ *window = page_window()) collect_of(window, clid, out);
        return out;
    }

    static int label_count(NqOBJ *radio)
    {
        char **labels = nullptr;
        NqGetAttrs(radio, NqMXILTGA_Labels, &labels, NqTAG_END);
        // The label array ends with a null entry, and a radio that gives no array counts as 0
        // choices.
        int n = 0;
        while (labels && labels[n]) n++;
        return n;
    }

    // The radio offering `count` choices: 4 falloff modes, 3 or 2 shadow modes.
    NqOBJ *radio(int count) const
    {
        // The number of choices is enough to tell the page's three radios apart. Visibility is not
        // looked at, so the shadow radio that is hidden at the moment is found too, which the
        // tests of `visible` need.
        for (NqOBJ *r : all_of(NqCLID_RADIO))
            if (label_count(r) == count) return r;
        // The failure is recorded but does not end the test, so the caller still gets a null
        // pointer and goes on with it.
        ADD_FAILURE() << "no radio of " << count << " choices";
        return nullptr;
    }

    static NqINT visible(NqOBJ *w) { return geti(w, NqWGA_Visible); }
    static NqINT disabled(NqOBJ *w) { return geti(w, NqGA_Disabled); }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // A light of `clid`, selected, with these settings.
    NqOBJ *light(NqCLID clid, NqINT cast = 0, NqFLOAT intensity = 1)
    {
        // The new light joins the selection and does not replace it: two calls give two selected
        // lights. Tests that loop over cases clear the selection first, or the lights of earlier
        // cases would take part as well.
        NqOBJ *o = add_selected(clid);
        // Whole numbers travel in the tag value itself, floats by address. The address is that of
        // a parameter, good only until this call returns.
        NqSetAttrs(o, NqLSA_CastShadow, NqIntToWord(cast), NqLSA_Intensity, &intensity, NqTAG_END);
        return o;
    }
};

TEST_F(LightGadgetTest, RegistrationBindsBothLightClassesOnceAndNeedsTheRoot)
{
    // One gadget class serves two bindings. The distant light has its own entry beside the general
    // light source, and each has to be installed exactly once.
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_LIGHTSOURCE), 1);
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_DISTANTLIGHT), 1);
    EXPECT_EQ(NqClassFind(NqCLID_LIGHTSOURCEGADGET)->super, NqClassFind(NqCLID_LEVELGADGET));
    // A second call sends no install: a binding taken away stays away.
    NqCLASS *root = NqClassFind(NqCLID_PROPERTIESGADGETS);
    // The message goes to the class and not to an instance, so `root` is passed both as the class
    // and as the object. It removes the distant light's binding only; the general one must still
    // count 1 below.
    NqCL_DISPATCHER(root)(root, (NqOBJ *)root, NqPRPGADM_REMOVEPRPGADCLASS, NqIntToWord(NqCLID_LIGHTSOURCEGADGET),
                          NqIntToWord(NqCLID_DISTANTLIGHT), NULL);
    EXPECT_TRUE(NqRegisterLightSourceGadgetClass(app));
    // The count stays 0 although the second registration answered TRUE. Had it run the installs
    // again, this would be 1 and the general light's count 2.
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_DISTANTLIGHT), 0);
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_LIGHTSOURCE), 1);
    // Freeing another object than the class closes nothing.
    NqCLASS *cl = NqClassFind(NqCLID_LIGHTSOURCEGADGET);
    // The object passed is the layer and not the class, so the answer is null and the class stays
    // usable, as the registration after it shows.
    EXPECT_EQ(NqCL_DISPATCHER(cl)(cl, (NqOBJ *)layer, NqRCM_FREECLASS, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(NqRegisterLightSourceGadgetClass(app));
}

// A plain test without the fixture, because the fixture's registration needs the very root class
// that has to be absent here.
TEST(LightGadgetRegistration, FailsWithoutThePropertyGadgetRoot)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    // The window classes are registered, so the refusal below does not come from a lack of them.
    ASSERT_TRUE(NqRegisterWinClasses(app));
    EXPECT_FALSE(NqRegisterLightSourceGadgetClass(app));
    // A refused registration must not leave a class behind that could be found by its id.
    EXPECT_EQ(NqClassFind(NqCLID_LIGHTSOURCEGADGET), nullptr);
    NqAppDelete(app);
}

TEST_F(LightGadgetTest, PageHasThreeFramesWithTheirWidgetsAfterTheLevelGadgets)
{
    light(NqCLID_LIGHTPOINT);
    ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
    // The level gadget's widgets come through the superclass and not from a second gadget, so the
    // window counts one gadget although "Boolean" and "Simulation" are on the page.
    EXPECT_EQ(NqHostPropWinGadgetCount(win), 1);
    std::vector<std::string> frames;
    for (NqOBJ *f : all_of(NqCLID_FRAME)) frames.push_back(text_of(f));
    EXPECT_EQ(frames, (std::vector<std::string>{"General", "Falloff", "Shadow casting"}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Boolean", "Simulation", "Intensity", "Volumetric", "Diffuse Only",
                                                  "Radius", "Resolution", "Static"}));
    // One falloff radio and two shadow radios. Both shadow radios exist from the start, with three
    // and with two choices, and a refresh shows one and hides the other.
    EXPECT_EQ(all_of(NqCLID_RADIO).size(), 3u);
    EXPECT_EQ(text_of(radio(4)), "Falloff");
    char **shadows = nullptr;
    NqGetAttrs(radio(3), NqMXILTGA_Labels, &shadows, NqTAG_END);
    ASSERT_NE(shadows, nullptr);
    // The position in the list is the value written to the light: entry 2 is the mode 2 that other
    // tests set for mapped shadows.
    EXPECT_STREQ(shadows[2], "Mapped shadows");
}

// Each widget writes its attribute to every selected light, the float fields inside one
// bracket per drag, the others at once without one.
TEST_F(LightGadgetTest, EveryWidgetWritesItsAttributeToEverySelectedLight)
{
    // The kind picks both the way the widget is driven and the way the result is read: FLOAT by
    // press, drag and release, INT by a single choice.
    enum Kind { FLOAT, INT };
    struct Case {
        const char *label; // or the radio's choice count
        int radio_choices;
        NqCLID light;
        NqINT attribute;
        Kind kind;
        NqINT value;
    } cases[] = {
        {"Intensity", 0, NqCLID_LIGHTPOINT, NqLSA_Intensity, FLOAT, 3},
        {"Radius", 0, NqCLID_LIGHTPOINT, NqLSA_FalloffRadius, FLOAT, 7},
        {"Volumetric", 0, NqCLID_LIGHTPOINT, NqLSA_VolumeLighting, INT, 1},
        {"Diffuse Only", 0, NqCLID_LIGHTPOINT, NqLSA_DiffuseOnly, INT, 1},
        {"Resolution", 0, NqCLID_LIGHTPOINT, NqLSA_MapResolution, INT, 512},
        {"Static", 0, NqCLID_LIGHTPOINT, NqLSA_StaticMap, INT, 1},
        {"falloff", 4, NqCLID_LIGHTPOINT, NqLSA_Falloff, INT, 3},
        {"shadow", 3, NqCLID_LIGHTPOINT, NqLSA_CastShadow, INT, 2},
        {"shadow without maps", 2, NqCLID_LIGHTSOURCE, NqLSA_CastShadow, INT, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        // Two lights of the same class, so that a write reaching only the first one is noticed.
        // The last case takes the plain light source, because only a light that cannot use shadow
        // maps brings up the radio of two choices.
        NqOBJ *a = light(k.light), *b = light(k.light);
        ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
        // For a radio the label serves only as the trace text; the search goes by the number of
        // choices, and 0 means a widget found by its label.
        NqOBJ *w = k.radio_choices ? radio(k.radio_choices) : widget(k.label);
        ASSERT_NE(w, nullptr);
        if (k.kind == FLOAT) {
            ASSERT_TRUE(NqHostGadPress(w));
            // FALSE makes the drag absolute: both lights end at the value itself, 3 for
            // "Intensity", whatever they held before.
            ASSERT_TRUE(NqHostGadDragFloat(w, k.value, FALSE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
            EXPECT_DOUBLE_EQ(getf(a, k.attribute), k.value);
            EXPECT_DOUBLE_EQ(getf(b, k.attribute), k.value);
        } else {
            ASSERT_TRUE(NqHostGadChooseInt(w, k.value));
            // A choice is complete in one message, so no bracket may be opened for it. One that
            // was opened would have no release to close it.
            EXPECT_TRUE(bracket_messages().empty());
            EXPECT_EQ(geti(a, k.attribute), k.value);
            EXPECT_EQ(geti(b, k.attribute), k.value);
        }
    }
}

TEST_F(LightGadgetTest, NeedsUpdateAnswersForTheLightAttributesAndPassesTheRestOn)
{
    light(NqCLID_LIGHTPOINT);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    // Tag 0 names no attribute and has to be answered with yes. The last three tags belong to
    // lights too, but the page has no widget for them, so a change of them must not cause a
    // refresh.
    struct Case {
        NqINT tag;
        bool expected;
    } cases[] = {
        {0, true},
        {NqLSA_Intensity, true},
        {NqLSA_Falloff, true},
        {NqLSA_CastShadow, true},
        {NqLSA_FalloffRadius, true},
        {NqLSA_VolumeLighting, true},
        {NqLSA_MapResolution, true},
        {NqLSA_DiffuseOnly, true},
        {NqLSA_StaticMap, true},
        {NqPRIMM_TRANSFORM, true},
        {NqLEVA_Boolean, true}, // the level gadget's
        {NqLSA_HotPoint, false},
        {NqLSA_Material, false},
        {NqLSA_MaterialSensitive, false},
    };
    // The tag goes in the last argument and any non-null answer means yes. "Boolean" is known only
    // to the level gadget, so its yes shows that tags the page does not know are handed to the
    // superclass.
    for (const Case &k : cases)
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.expected)
            << k.tag;
}

TEST_F(LightGadgetTest, RefreshShowsTheSelectedLightsValuesAndNullListIsSafe)
{
    NqOBJ *l = light(NqCLID_LIGHTPOINT, 2, 2.5);
    NqFLOAT radius = 4;
    // Set before the page is opened, so the values seen below come from its first fill. "Diffuse
    // Only" is left out on purpose: it has to show 0 while the other two check boxes show 1.
    NqSetAttrs(l, NqLSA_FalloffRadius, &radius, NqLSA_Falloff, NqIntToWord(3), NqLSA_VolumeLighting, NqIntToWord(1),
               NqLSA_MapResolution, NqIntToWord(256), NqLSA_StaticMap, NqIntToWord(1), NqTAG_END);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(getf(widget("Intensity"), NqFLGA_Float), 2.5);
    EXPECT_DOUBLE_EQ(getf(widget("Radius"), NqFLGA_Float), 4);
    EXPECT_EQ(geti(radio(4), NqMXGA_Active), 3);
    EXPECT_EQ(geti(radio(3), NqMXGA_Active), 2);
    EXPECT_EQ(geti(widget("Volumetric"), NqGCBA_Checked), 1);
    EXPECT_EQ(geti(widget("Diffuse Only"), NqGCBA_Checked), 0);
    EXPECT_EQ(geti(widget("Resolution"), NqGIA_Number), 256);
    EXPECT_EQ(geti(widget("Static"), NqGCBA_Checked), 1);
    // Without a select list there is nothing to read. The refresh still has to answer non-null and
    // leave the 2.5 in the field instead of resetting it.
    EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL), nullptr);
    EXPECT_DOUBLE_EQ(getf(widget("Intensity"), NqFLGA_Float), 2.5);
}

TEST_F(LightGadgetTest, SetKeepsModelAndParentAndPassesTheRestOn)
{
    light(NqCLID_LIGHTPOINT);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    NqOBJ *window = page_window();
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqTAG_END);
    ASSERT_NE(other, nullptr);
    // A new parent has to take along the page's three frames and also the widgets made by the
    // superclass, which the search for a cycle gadget below covers.
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    // The loop body runs only for a frame that stayed behind, so passing means that it never runs;
    // a failure names the frame.
    for (NqOBJ *f : all_of(NqCLID_FRAME)) ADD_FAILURE() << "left in the window: " << text_of(f);
    std::vector<NqOBJ *> moved;
    collect_of(other, NqCLID_FRAME, moved);
    EXPECT_EQ(moved.size(), 3u);
    NqOBJ *boolean = nullptr;
    for (NqOBJ *w : all_of(NqCLID_CYCLE)) boolean = w;
    EXPECT_EQ(boolean, nullptr) << "the level gadget's widgets move too";
    // The page goes back before `other` is deleted, as its frames would otherwise still be
    // children of a widget that is going away.
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
    NqObjectDelete(other);
    EXPECT_EQ(all_of(NqCLID_FRAME).size(), 3u);

    // A new model receives the writes.
    NqOBJ *other_layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(other_layer, nullptr);
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LIGHTPOINT, NqTAG_END);
    NqSendMsgA3(other_layer, NqOLAYM_INSERT, NULL, NULL, l);
    NqSendMsgA3(other_layer, NqOLAYM_SELECTOBJ, NULL, NULL, l);
    // From here on the edits go to the selection of the other layer. The new light is selected
    // there and nowhere else, so its changed value shows that the new model was used.
    NqSetAttrs(g, NqWGA_Model, other_layer, NqTAG_END);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Volumetric"), 1));
    EXPECT_EQ(geti(l, NqLSA_VolumeLighting), 1);
    // The old layer is put back first, so that the gadget does not keep a pointer to a deleted
    // one. The light is not deleted separately, since it was inserted into that layer.
    NqSetAttrs(g, NqWGA_Model, layer, NqTAG_END);
    NqObjectDelete(other_layer);
}

// The methods sent to a class's objects, recorded on the way to its own dispatcher (a swap of
// the class's dispatcher for the test's lifetime).
struct Recorder {
    // One recorded message with its arguments as they arrived. The pointers are kept and not
    // followed, so they may be compared later but not read after their target is gone.
    struct Call {
        NqOBJ *obj;
        int method;
        void *p1, *p2, *p3;
    };
    // The originals, the calls and the switch are static, because a dispatcher is a plain function
    // without room for a pointer to its recorder. All recorders therefore share one call list, and
    // making a new one empties it.
    static std::map<NqCLASS *, NqDISPATCHER> &originals()
    {
        static std::map<NqCLASS *, NqDISPATCHER> m;
        return m;
    }
    static std::vector<Call> &calls()
    {
        static std::vector<Call> c;
        return c;
    }
    static bool &recording()
    {
        static bool on = false;
        return on;
    }
    static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        // Messages whose object is the class itself, not an instance, are left out, so `count`
        // speaks of instances only.
        if (recording() && (NqOBJ *)cl != obj) calls().push_back({obj, method, p1, p2, p3});
        // The original is looked up by class and called in any case, recorded or not. Entries are
        // never removed from the map, because objects made under a recorder still arrive here
        // after it is gone.
        return originals()[cl](cl, obj, method, p1, p2, p3);
    }
    // The objects of class `clid` made from now on.
    explicit Recorder(NqCLID clid) : Recorder(NqClassFind(clid), &NqClassFind(clid)->object.proc) {}
    // What `sub` passes to its superclass.
    static Recorder super_of(NqCLID sub) { return Recorder(NqClassFind(sub)->super, &NqClassFind(sub)->superproc); }
    // Objects made meanwhile keep the wrapper as their dispatcher, so the original stays known.
    ~Recorder()
    {
        recording() = false;
        *slot = originals()[cl];
    }
    // The key under which `dispatch` finds the original. For `super_of` it is the superclass,
    // while `slot` lies in the record of the subclass, so the two need not belong to the same
    // class.
    NqCLASS *cl;
    NqDISPATCHER *slot;

    static int count(int method)
    {
        int n = 0;
        for (const Call &c : calls()) n += c.method == method;
        return n;
    }

  private:
    Recorder(NqCLASS *c, NqDISPATCHER *s) : cl(c), slot(s)
    {
        calls().clear();
        // The original has to be saved before the slot is overwritten. A second recorder on the
        // same slot while the first one lives would save `dispatch` as the original, and the next
        // message would call itself without end.
        originals()[cl] = *slot;
        *slot = dispatch;
        recording() = true;
    }
};

// An object layer of its own holding objects of these classes, all selected: a select list for
// a refresh sent by hand.
struct OtherSelection {
    // Made by the member's initializer, so the layer already exists when the constructor's body
    // inserts into it. The select list handed out belongs to this layer and must not be used after
    // the struct is gone.
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    explicit OtherSelection(std::initializer_list<NqCLID> classes)
    {
        for (NqCLID c : classes) {
            NqOBJ *o = (NqOBJ *)NqObjectCreate(c, NqTAG_END);
            NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        }
    }
    ~OtherSelection() { NqObjectDelete(layer); }
    NqOBJ *list() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }
};

// One light that cannot use shadow maps shows the radio of the two modes without maps; other
// objects and an empty selection do not count. The frame is refitted only when this changes.
TEST_F(LightGadgetTest, ShadowRadioFollowsWhetherEverySelectedLightCanUseShadowMaps)
{
    struct Case {
        std::vector<NqCLID> lights;
        bool maps;
    } cases[] = {
        {{NqCLID_LIGHTPOINT}, true},
        {{NqCLID_LIGHTPOINT, NqCLID_SPOTLIGHT, NqCLID_DISTANTLIGHT}, true},
        {{NqCLID_LIGHTPOINT, NqCLID_LIGHTSOURCE}, false},
        {{NqCLID_SPECIALLIGHT, NqCLID_SPOTLIGHT}, false},
        {{NqCLID_LIGHTSOURCE}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.lights.size());
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqCLID c : k.lights) light(c);
        // This has to come before `show`, because a frame takes its dispatcher when it is made;
        // frames already there would not be recorded.
        Recorder frames(NqCLID_FRAME);
        NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(visible(radio(3)), k.maps);
        EXPECT_EQ(visible(widget("Resolution")), k.maps);
        EXPECT_EQ(visible(widget("Static")), k.maps);
        EXPECT_EQ(visible(radio(2)), !k.maps);
        // A page starts in the layout with maps. Lights that all can use them need no change and
        // so no fit, while the first refresh for a light that cannot switches the layout and fits
        // the frame once.
        EXPECT_EQ(Recorder::count(NqWGM_FIT), k.maps ? 0 : 1);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_EQ(Recorder::count(NqWGM_FIT), k.maps ? 0 : 1) << "no change, no refit";
    }

    // From the two-mode radio back: a selection without lights, or none at all, allows maps.
    NqOBJ *g = gadget_of(NqCLID_LIGHTSOURCEGADGET);
    // The layer still has the last case's plain light source selected, so a refresh with its own
    // list brings back the two-mode radio before each of the two foreign lists is tried.
    for (OtherSelection *other : {new OtherSelection({NqCLID_LEVEL}), new OtherSelection({})}) {
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        ASSERT_EQ(visible(radio(2)), 1);
        // The frames of the open page were made under the last case's recorder and still call
        // `dispatch`. That is why a recorder made only now sees them; its constructor empties the
        // list, so the fit of the refresh above is not counted.
        Recorder frames(NqCLID_FRAME);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, other->list());
        EXPECT_EQ(visible(radio(3)), 1);
        EXPECT_EQ(visible(widget("Resolution")), 1);
        EXPECT_EQ(visible(radio(2)), 0);
        EXPECT_EQ(Recorder::count(NqWGM_FIT), 1);
        delete other;
    }
}

// Resolution and Static are for mapped shadows: enabled when every light maps its shadows,
// disabled when all agree on another mode, left as they were while the lights disagree.
TEST_F(LightGadgetTest, ResolutionAndStaticAreEnabledOnlyForMappedShadows)
{
    NqOBJ *a = light(NqCLID_LIGHTPOINT), *b = light(NqCLID_SPOTLIGHT);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    // The order of the rows matters. Where the lights disagree the fields keep the state of the
    // row before: {0, 2} stays enabled after {2, 2}, and {2, 1} stays disabled after {1, 1}. A row
    // moved elsewhere may need another expected value.
    struct Case {
        NqINT a, b;
        NqINT disabled;
    } cases[] = {
        {2, 2, 0}, {0, 2, 0}, {1, 1, 1}, {2, 1, 1}, {0, 0, 1}, {2, 2, 0}, {1, 2, 0},
    };
    for (const Case &k : cases) {
        NqSetAttrs(a, NqLSA_CastShadow, NqIntToWord(k.a), NqTAG_END);
        NqSetAttrs(b, NqLSA_CastShadow, NqIntToWord(k.b), NqTAG_END);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_EQ(disabled(widget("Resolution")), k.disabled) << k.a << " " << k.b;
        EXPECT_EQ(disabled(widget("Static")), k.disabled) << k.a << " " << k.b;
        // The radio marks the disagreement itself, even in the rows where the two fields do not
        // change.
        EXPECT_EQ(conflict(radio(3)), k.a != k.b);
    }
}

TEST_F(LightGadgetTest, DistantLightsAloneHaveNoFalloff)
{
    // The falloff fields are disabled only if every selected light is a distant one. A single
    // point light beside it is enough to enable them, and the intensity stays enabled in all rows.
    struct Case {
        std::vector<NqCLID> lights;
        NqINT disabled;
    } cases[] = {
        {{NqCLID_DISTANTLIGHT}, 1},
        {{NqCLID_DISTANTLIGHT, NqCLID_DISTANTLIGHT}, 1},
        {{NqCLID_DISTANTLIGHT, NqCLID_LIGHTPOINT}, 0},
        {{NqCLID_SPOTLIGHT}, 0},
        {{NqCLID_LIGHTSOURCE}, 0},
    };
    for (const Case &k : cases) {
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqCLID c : k.lights) light(c);
        ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
        EXPECT_EQ(disabled(radio(4)), k.disabled) << k.lights.size();
        EXPECT_EQ(disabled(widget("Radius")), k.disabled) << k.lights.size();
        EXPECT_EQ(disabled(widget("Intensity")), 0);
    }
}

// Two lights with different values: a click of a value field writes nothing, a relative drag
// moves each light from its own value as one undo step, and undo shows the old values again.
TEST_F(LightGadgetTest, OnLightsHoldingDifferentValuesEachMovesFromItsOwn)
{
    struct Case {
        const char *label;
        NqINT attribute;
    } cases[] = {{"Intensity", NqLSA_Intensity}, {"Radius", NqLSA_FalloffRadius}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = light(NqCLID_LIGHTPOINT), *b = light(NqCLID_LIGHTPOINT);
        NqFLOAT one = 1, three = 3;
        NqSetAttrs(a, k.attribute, &one, NqTAG_END);
        NqSetAttrs(b, k.attribute, &three, NqTAG_END);
        ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
        NqOBJ *w = widget(k.label);
        EXPECT_EQ(conflict(w), 1);

        // A press and a release without a drag between them. If the release wrote the shown value,
        // the second light would fall from 3 to 1.
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, k.attribute), 1);
        EXPECT_DOUBLE_EQ(getf(b, k.attribute), 3);

        // Both readings are taken after the click, so that neither its brackets nor a step it may
        // have left are counted with the drag.
        const NqINT steps = undo_steps();
        layer_log().clear();
        ASSERT_TRUE(NqHostGadPress(w));
        // Two moves of 0.25 add up to 0.5 on each light's own value: 1 becomes 1.5 and 3 becomes
        // 3.5. Both moves lie in one bracket, so the number of undo steps grows by one and not by
        // two.
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_DOUBLE_EQ(getf(a, k.attribute), 1.5);
        EXPECT_DOUBLE_EQ(getf(b, k.attribute), 3.5);
        EXPECT_EQ(undo_steps(), steps + 1);

        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(getf(a, k.attribute), 1);
        EXPECT_DOUBLE_EQ(getf(b, k.attribute), 3);
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1) << "the open page shows the undone values";
        EXPECT_EQ(conflict(w), 1);
    }
}

TEST_F(LightGadgetTest, TheUnitConverterReachesBothValueFields)
{
    int made_with = 0, later = 0; // any address will do: the fields only keep it
    light(NqCLID_LIGHTPOINT);
    // The window is opened here by hand to pass it a converter, which the page has to hand to its
    // fields while it is being made. The second half of the test replaces it on a finished page.
    win = NqHostPropWinOpen(layer, (NqOBJ *)&made_with, NULL);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    auto converter_of = [](NqOBJ *o, NqINT tag) {
        void *got = nullptr;
        NqGetAttrs(o, tag, &got, NqTAG_END);
        return got;
    };
    for (const char *label : {"Intensity", "Radius"})
        EXPECT_EQ(converter_of(widget(label), NqFLGA_UnitConverter), &made_with) << label;
    NqSetAttrs(g, NqPRPGADA_UnitConverter, &later, NqTAG_END);
    for (const char *label : {"Intensity", "Radius"})
        EXPECT_EQ(converter_of(widget(label), NqFLGA_UnitConverter), &later) << label;
    EXPECT_EQ(converter_of(g, NqPRPGADA_UnitConverter), &later) << "the superclass keeps it too";
}

// A drag ends with the release or when the field loses the drag; closing the window ends it too.
TEST_F(LightGadgetTest, ALostDragClosesTheStep)
{
    NqOBJ *a = light(NqCLID_LIGHTPOINT);
    ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
    NqOBJ *w = widget("Radius");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 2, TRUE));
    // The field loses the drag without a release, and the bracket still has to be closed. An undo
    // depth other than 0 would mean that later edits fall into the same step.
    ASSERT_TRUE(NqHostGadLeave(w));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_FalloffRadius), 2);
}

TEST_F(LightGadgetTest, ClosingTheWindowMidDragClosesTheStep)
{
    NqOBJ *a = light(NqCLID_LIGHTPOINT, 0, 1), *b = light(NqCLID_LIGHTPOINT, 0, 2);
    ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
    NqOBJ *w = widget("Intensity");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
    // Neither a release nor a loss of the drag was sent, so taking the page down is the only thing
    // that can close the bracket. The values reached so far, 1.5 and 2.5, are kept.
    close_window();
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 1.5);
    EXPECT_DOUBLE_EQ(getf(b, NqLSA_Intensity), 2.5);
    // One undo brings back both lights although the page is gone: the step was complete and does
    // not depend on the window.
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqLSA_Intensity), 2);
}

// A release without a press writes and closes no bracket; without a model nothing is written
// and no bracket is opened.
TEST_F(LightGadgetTest, EditsNeedAModelAndAReleaseAloneOpensNoStep)
{
    NqOBJ *a = light(NqCLID_LIGHTPOINT);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    NqFLOATGVAL typed = {4, FALSE};
    // Sent straight to the gadget, with the event first and the address of the value last. The
    // gadget saw no press, so it must write the 4 without sending a closing bracket that has no
    // opening one.
    NqSendMsgA3(g, NqLSGM_SETINTENSITY, NqIntToWord(NqOGM_GADGETUP), NULL, &typed);
    EXPECT_TRUE(bracket_messages().empty());
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 4);

    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    NqFLOATGVAL five = {5, FALSE};
    // The events of a whole drag in their order, so that without a model the opening, the writing
    // and the closing are each tried. The intensity must stay at the 4 from above.
    for (NqINT event : {(NqINT)NqOGM_GADGETDOWN, (NqINT)NqVALGAD_DRAG, (NqINT)NqOGM_GADGETUP}) {
        NqSendMsgA3(g, NqLSGM_SETINTENSITY, NqIntToWord(event), NULL, &five);
        NqSendMsgA3(g, NqLSGM_SETFALLOFFRAD, NqIntToWord(event), NULL, &five);
    }
    for (int method : {NqLSGM_SETFALLOFF, NqLSGM_SETCASTSHADOW, NqLSGM_VOLUMETRIC, NqLSGM_SETRESOL, NqLSGM_DIFFUSE,
                       NqLSGM_STATICMAP})
        NqSendMsgA3(g, method, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    EXPECT_TRUE(bracket_messages().empty());
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 4);
    EXPECT_EQ(geti(a, NqLSA_Falloff), 0);
    EXPECT_EQ(geti(a, NqLSA_VolumeLighting), 0);
}

// Methods the page does not answer reach the level gadget unchanged, the reserved one too.
TEST_F(LightGadgetTest, OtherMethodsReachTheLevelGadgetUnchanged)
{
    light(NqCLID_LIGHTPOINT);
    NqOBJ *g = show(NqCLID_LIGHTSOURCEGADGET);
    ASSERT_NE(g, nullptr);
    // The recorder sits where the page's class calls its superclass, so it sees what the page
    // passes on and not what is sent to the page.
    Recorder level = Recorder::super_of(NqCLID_LIGHTSOURCEGADGET);
    int value = 0;
    for (int method : {NqLSGM_SETMATSENSITIVE, 377999}) {
        // Emptied for each method, so that entry 0 is the call just made and a method forwarded
        // twice shows as a size of 2.
        Recorder::calls().clear();
        // Three different arguments, so that a swapped or a dropped one is noticed.
        NqSendMsgA3(g, method, NqIntToWord(7), &value, NqIntToWord(1));
        ASSERT_EQ(Recorder::calls().size(), 1u) << method;
        const Recorder::Call &c = Recorder::calls()[0];
        EXPECT_EQ(c.obj, g);
        EXPECT_EQ(c.method, method);
        EXPECT_EQ(c.p1, NqIntToWord(7));
        EXPECT_EQ(c.p2, &value);
        EXPECT_EQ(c.p3, NqIntToWord(1));
    }
    Recorder::calls().clear();
    NqSendMsgA3(g, NqLSGM_VOLUMETRIC, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    EXPECT_EQ(Recorder::count(NqLSGM_VOLUMETRIC), 0) << "the page's own";
}

// Whatever part cannot be made, the page is not made and leaves nothing in the window (the
// test build also checks for leaks).
TEST_F(LightGadgetTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    light(NqCLID_LIGHTPOINT);
    ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
    NqOBJ *window = page_window();
    ASSERT_NE(window, nullptr);
    // Counts over the whole window, with the page that is already open, so only a comparison with
    // an earlier count says anything.
    auto children = [&] { return all_of(NqCLID_FRAME).size() + widgets().size() + all_of(NqCLID_RADIO).size(); };
    FailingParts parts(
        {NqCLID_PACKER, NqCLID_FRAME, NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_INTEGER, NqCLID_RADIO});
    // A first run without a failure counts the parts, 20 in all. The loop below then lets the
    // first, the second and so on up to the last one fail, which covers each point at which the
    // creation can stop.
    FailingParts::made() = 0;
    NqOBJ *whole =
        (NqOBJ *)NqObjectCreate(NqCLID_LIGHTSOURCEGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(whole, nullptr);
    NqObjectDelete(whole);
    const int parts_made = FailingParts::made();
    EXPECT_EQ(parts_made, 2 + 18) << "the level gadget's two widgets and the page's parts";
    // The first two parts are the level gadget's: its own failure is its own to clean up.
    const int level_parts = 2;
    for (int fail = 1; fail <= parts_made; fail++) {
        FailingParts::made() = 0;
        FailingParts::fail_at() = fail;
        const size_t before = children();
        EXPECT_EQ(NqObjectCreate(NqCLID_LIGHTSOURCEGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END),
                  nullptr)
            << fail;
        // When part 1 or 2 fails, only the null answer is checked. From part 3 on the level gadget
        // is complete, and the page has to remove that part along with its own.
        if (fail > level_parts) {
            EXPECT_EQ(children(), before) << fail;
        }
    }
    // The setting is static and outlives this test's objects, so it is put back to 0, which lets
    // every part be made.
    FailingParts::fail_at() = 0;
}

} // namespace
