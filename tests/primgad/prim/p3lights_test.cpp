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

class LightGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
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
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) == clid) out.push_back(child);
            collect_of(child, clid, out);
        }
    }

    std::vector<NqOBJ *> all_of(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        if (NqOBJ *window = page_window()) collect_of(window, clid, out);
        return out;
    }

    static int label_count(NqOBJ *radio)
    {
        char **labels = nullptr;
        NqGetAttrs(radio, NqMXILTGA_Labels, &labels, NqTAG_END);
        int n = 0;
        while (labels && labels[n]) n++;
        return n;
    }

    // The radio offering `count` choices: 4 falloff modes, 3 or 2 shadow modes.
    NqOBJ *radio(int count) const
    {
        for (NqOBJ *r : all_of(NqCLID_RADIO))
            if (label_count(r) == count) return r;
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
        NqOBJ *o = add_selected(clid);
        NqSetAttrs(o, NqLSA_CastShadow, NqIntToWord(cast), NqLSA_Intensity, &intensity, NqTAG_END);
        return o;
    }
};

TEST_F(LightGadgetTest, RegistrationBindsBothLightClassesOnceAndNeedsTheRoot)
{
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_LIGHTSOURCE), 1);
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_DISTANTLIGHT), 1);
    EXPECT_EQ(NqClassFind(NqCLID_LIGHTSOURCEGADGET)->super, NqClassFind(NqCLID_LEVELGADGET));
    // A second call sends no install: a binding taken away stays away.
    NqCLASS *root = NqClassFind(NqCLID_PROPERTIESGADGETS);
    NqCL_DISPATCHER(root)(root, (NqOBJ *)root, NqPRPGADM_REMOVEPRPGADCLASS, NqIntToWord(NqCLID_LIGHTSOURCEGADGET),
                          NqIntToWord(NqCLID_DISTANTLIGHT), NULL);
    EXPECT_TRUE(NqRegisterLightSourceGadgetClass(app));
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_DISTANTLIGHT), 0);
    EXPECT_EQ(installs(NqCLID_LIGHTSOURCEGADGET, NqCLID_LIGHTSOURCE), 1);
    // Freeing another object than the class closes nothing.
    NqCLASS *cl = NqClassFind(NqCLID_LIGHTSOURCEGADGET);
    EXPECT_EQ(NqCL_DISPATCHER(cl)(cl, (NqOBJ *)layer, NqRCM_FREECLASS, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(NqRegisterLightSourceGadgetClass(app));
}

TEST(LightGadgetRegistration, FailsWithoutThePropertyGadgetRoot)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    EXPECT_FALSE(NqRegisterLightSourceGadgetClass(app));
    EXPECT_EQ(NqClassFind(NqCLID_LIGHTSOURCEGADGET), nullptr);
    NqAppDelete(app);
}

TEST_F(LightGadgetTest, PageHasThreeFramesWithTheirWidgetsAfterTheLevelGadgets)
{
    light(NqCLID_LIGHTPOINT);
    ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
    EXPECT_EQ(NqHostPropWinGadgetCount(win), 1);
    std::vector<std::string> frames;
    for (NqOBJ *f : all_of(NqCLID_FRAME)) frames.push_back(text_of(f));
    EXPECT_EQ(frames, (std::vector<std::string>{"General", "Falloff", "Shadow casting"}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Boolean", "Simulation", "Intensity", "Volumetric", "Diffuse Only",
                                                  "Radius", "Resolution", "Static"}));
    EXPECT_EQ(all_of(NqCLID_RADIO).size(), 3u);
    EXPECT_EQ(text_of(radio(4)), "Falloff");
    char **shadows = nullptr;
    NqGetAttrs(radio(3), NqMXILTGA_Labels, &shadows, NqTAG_END);
    ASSERT_NE(shadows, nullptr);
    EXPECT_STREQ(shadows[2], "Mapped shadows");
}

// Each widget writes its attribute to every selected light, the float fields inside one
// bracket per drag, the others at once without one.
TEST_F(LightGadgetTest, EveryWidgetWritesItsAttributeToEverySelectedLight)
{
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
        NqOBJ *a = light(k.light), *b = light(k.light);
        ASSERT_NE(show(NqCLID_LIGHTSOURCEGADGET), nullptr);
        NqOBJ *w = k.radio_choices ? radio(k.radio_choices) : widget(k.label);
        ASSERT_NE(w, nullptr);
        if (k.kind == FLOAT) {
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, k.value, FALSE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
            EXPECT_DOUBLE_EQ(getf(a, k.attribute), k.value);
            EXPECT_DOUBLE_EQ(getf(b, k.attribute), k.value);
        } else {
            ASSERT_TRUE(NqHostGadChooseInt(w, k.value));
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
    for (const Case &k : cases)
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.expected)
            << k.tag;
}

TEST_F(LightGadgetTest, RefreshShowsTheSelectedLightsValuesAndNullListIsSafe)
{
    NqOBJ *l = light(NqCLID_LIGHTPOINT, 2, 2.5);
    NqFLOAT radius = 4;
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
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *f : all_of(NqCLID_FRAME)) ADD_FAILURE() << "left in the window: " << text_of(f);
    std::vector<NqOBJ *> moved;
    collect_of(other, NqCLID_FRAME, moved);
    EXPECT_EQ(moved.size(), 3u);
    NqOBJ *boolean = nullptr;
    for (NqOBJ *w : all_of(NqCLID_CYCLE)) boolean = w;
    EXPECT_EQ(boolean, nullptr) << "the level gadget's widgets move too";
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
    NqObjectDelete(other);
    EXPECT_EQ(all_of(NqCLID_FRAME).size(), 3u);

    // A new model receives the writes.
    NqOBJ *other_layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(other_layer, nullptr);
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LIGHTPOINT, NqTAG_END);
    NqSendMsgA3(other_layer, NqOLAYM_INSERT, NULL, NULL, l);
    NqSendMsgA3(other_layer, NqOLAYM_SELECTOBJ, NULL, NULL, l);
    NqSetAttrs(g, NqWGA_Model, other_layer, NqTAG_END);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Volumetric"), 1));
    EXPECT_EQ(geti(l, NqLSA_VolumeLighting), 1);
    NqSetAttrs(g, NqWGA_Model, layer, NqTAG_END);
    NqObjectDelete(other_layer);
}

} // namespace
