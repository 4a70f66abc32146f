// The four light-source tool bars, shown by the host's selection gadget for two selected lights
// of their kind and driven through their widgets as a user would.
#include "selgad/s3lights.h"

#include <string>
#include <vector>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "oops/nqmx.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// ---- the four bars ----

enum WidgetKind { FIELD, CHOICE, CHECK, SLIDER };

// One row describes one widget. Its position in the case is also its index in the bar's gad array,
// and it fixes the place expected in the packer.
struct WidgetCase {
    WidgetKind kind;
    const char *label;
    const char *tip; // "" none
    NqINT attribute;
    int method;
};

// This table drives the tests, so a changed bar is mostly described in one place. A slider has to
// be the last widget of its bar, because the click test takes the slider's attribute and widget
// from the end of the list.
struct BarCase {
    const char *name;
    int (*registration)(NqAPP *);
    NqCLID bar, light;
    std::vector<WidgetCase> widgets;
    std::vector<NqINT> watched;
    NqINT slider_max; // 0: no slider
};

const char FALLOFF_TIP[] = "Defines the falloff distribution for light intensity reduction by distance";
const char RADIUS_TIP[] = "Defines how quickly light intensity is reduced by distance";
const char ANGLE_TIP[] = "Intensity falls to zero between these angles";

// The order of the entries counts. Two tests pick a bar by index, 0 for the point light and 1 for
// the spot light, and one of them also expects size and quality at positions 4 and 5 of the point
// bar.
const std::vector<BarCase> &bars()
{
    static const std::vector<BarCase> cases = {
        {"point",
         NqRegisterPointLightToolGadgetClass,
         NqCLID_POINTLIGHTTOOLGADGET,
         NqCLID_LIGHTPOINT,
         {{FIELD, "Intensity", "", NqLSA_Intensity, NqPLTGM_INTENSITY},
          {CHOICE, "Falloff", FALLOFF_TIP, NqLSA_Falloff, NqPLTGM_FALLOFF},
          {FIELD, "Falloff radius", RADIUS_TIP, NqLSA_FalloffRadius, NqPLTGM_FALLOFFRADIUS},
          {CHOICE, "Shadows", "", NqLSA_CastShadow, NqPLTGM_SHADOWCASTING},
          {FIELD, "Size", "Light emitting radius of the light source", NqLSPA_Size, NqPLTGM_SIZE},
          {SLIDER, "Quality", "If greater than zero, light source creates smooth ray traced shadows", NqLSPA_Quality,
           NqPLTGM_QUALITY}},
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSPA_Size, NqLSPA_Quality, NqLSPA_Center, NqPRIMA_Points,
          NqRM_TRANSFORM, NqLSA_CastShadow, NqLSA_Falloff, NqPRIMM_TRANSFORM},
         1000},
        {"spot",
         NqRegisterSpotLightToolGadgetClass,
         NqCLID_SPOTLIGHTTOOLGADGET,
         NqCLID_SPOTLIGHT,
         {{FIELD, "Intensity", "", NqLSA_Intensity, NqSLTGM_INTENSITY},
          {CHOICE, "Falloff", FALLOFF_TIP, NqLSA_Falloff, NqSLTGM_FALLOFF},
          {FIELD, "Falloff radius", RADIUS_TIP, NqLSA_FalloffRadius, NqSLTGM_FALLOFFRADIUS},
          {CHOICE, "Shadows", "", NqLSA_CastShadow, NqSLTGM_SHADOWCASTING},
          {FIELD, "Angle1", ANGLE_TIP, NqLSSA_Angle1, NqSLTGM_ANGLE1},
          {FIELD, "Angle2", ANGLE_TIP, NqLSSA_Angle2, NqSLTGM_ANGLE2}},
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSSA_Angle1, NqLSSA_A1, NqLSSA_Angle2, NqLSSA_A2, NqLSSA_Ray,
          NqLSSA_Center, NqPRIMA_Points, NqRM_TRANSFORM, NqLSA_CastShadow, NqLSA_Falloff, NqPRIMM_TRANSFORM},
         0},
        {"distant",
         NqRegisterDistantLightToolGadgetClass,
         NqCLID_DISTANTLIGHTTOOLGADGET,
         NqCLID_DISTANTLIGHT,
         {{FIELD, "Intensity", "", NqLSA_Intensity, NqDLTGM_INTENSITY},
          {CHECK, "Shadows", "", NqLSA_CastShadow, NqDLTGM_SHADOWS}},
         {0, NqLSA_Intensity, NqLSA_CastShadow},
         0},
        {"special",
         NqRegisterSpecialLightToolGadgetClass,
         NqCLID_SPECIALLIGHTTOOLGADGET,
         NqCLID_SPECIALLIGHT,
         {{FIELD, "Intensity", "", NqLSA_Intensity, NqSPELTGM_INTENSITY},
          {CHOICE, "Falloff", FALLOFF_TIP, NqLSA_Falloff, NqSPELTGM_FALLOFF},
          {FIELD, "Falloff radius", RADIUS_TIP, NqLSA_FalloffRadius, NqSPELTGM_FALLOFFRADIUS},
          {CHECK, "Shadows", "", NqLSA_CastShadow, NqSPELTGM_SHADOWCASTING},
          {SLIDER, "Quality", "Light sampling rate. Higher value renders better quality", NqLSSPEA_Quality,
           NqSPELTGM_QUALITY}},
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSSPEA_Quality, NqLSA_CastShadow, NqLSA_Falloff},
         100},
    };
    return cases;
}

// The same mapping gives the class expected of a widget and the classes whose creation is refused
// in the last test. The final return is reached only with a value outside the enumeration.
NqCLID class_of(WidgetKind k)
{
    switch (k) {
    case FIELD: return NqCLID_FLOATGADGET;
    case CHOICE: return NqCLID_CYCLE;
    case CHECK: return NqCLID_CHECKBOX;
    case SLIDER: return NqCLID_SLIDER;
    }
    return 0;
}

class LightBarTest : public SelGadTest {
  protected:
    // open() sets these anew for each bar. They belong to the current scene and must not be used
    // after the next call.
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        for (const BarCase &c : bars()) {
            for (int i = 0; i < 2; i++) ASSERT_EQ(c.registration(app), 1) << c.name; // a second call makes nothing
            // This ties each kind of light to its bar, so open() can leave the choice of bar to
            // the selection gadget.
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.light), W(c.bar), NqTAG_END);
        }
    }

    // Two selected lights of the case's kind and the bar the selection gadget shows for them.
    NqOBJ *open(const BarCase &c)
    {
        // A fresh scene keeps the lights of the previous bar out of the selection, where a mix of
        // kinds could bring up another bar or none.
        new_scene();
        a = add_prim(c.light);
        b = add_prim(c.light);
        if (!a || !b || NqSelGadShow(selgad) != 1) return nullptr;
        NqOBJ *bar = NqSelGadBar(selgad, 0);
        // The class must match exactly. A bar of another kind would otherwise be read with the
        // wrong table row.
        return bar && NqCL_ID(bar) == c.bar ? bar : nullptr;
    }

    static NqLIGHTTOOLDATA *light_data(NqOBJ *bar)
    {
        // The class is taken from the bar itself, so one function serves the four bars, which
        // share the same data structure.
        return (NqLIGHTTOOLDATA *)NqCL_IADDR(NqClassFind(NqCL_ID(bar)), bar);
    }

    // The slaves of the bar's packer, in order.
    static std::vector<NqOBJ *> slaves(NqOBJ *bar) { return packer_slaves(bar_data(bar)->packer); }
    static NqPACKERSLAVE *slave_of(NqOBJ *bar, NqOBJ *widget) { return packer_slave(bar_data(bar)->packer, widget); }

    // An index past the array gives NULL instead of a read beyond its end.
    static NqOBJ *widget(NqOBJ *bar, size_t i)
    {
        return i < NqLIGHTTOOL_MAXWIDGETS ? light_data(bar)->gad[i] : nullptr;
    }

    // The first counts finished undo steps, the second the steps still open. A drag in progress
    // shows a depth of 1, and after the release the depth must be 0 again.
    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(LightBarTest, EachBarShowsItsWidgetsInOrderBehindTheBaseButtons)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NqClassFind(c.bar)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        NqPRIMTOOLDATA *base = bar_data(bar);
        EXPECT_EQ(base->gad_resethandles, nullptr);
        EXPECT_NE(base->gad_rtinvisible, nullptr);
        EXPECT_NE(base->gad_wfinvisible, nullptr);
        // Starting from -1 tells a real answer from a get that was ignored.
        NqINT show_edit = -1;
        NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END);
        EXPECT_EQ(show_edit, 1) << "the base's answer";

        // The bar's widgets follow the base's separator, in the order of the case.
        const std::vector<NqOBJ *> all = slaves(bar);
        // The extra one is the separator in front of the bar's own widgets. The check also keeps
        // the index first - 1 below from running under 0.
        ASSERT_GE(all.size(), c.widgets.size() + 1);
        // The widgets are counted from the end, so the number of base buttons does not matter.
        // With six widgets in a packer of ten, the first is at index 4 and the separator at 3.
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
            EXPECT_EQ(slave_of(bar, o)->attrs[NqPAOF_HORIZONTAL].flags, NqPAPF_FILLX);
            if (w.kind == SLIDER) {
                EXPECT_EQ(layer_int_of(o, NqGSLA_Min), 0);
                EXPECT_EQ(layer_int_of(o, NqGSLA_Max), c.slider_max);
            }
            if (w.kind == CHOICE) {
                char **labels = nullptr;
                // If the list is not answered, the pointer stays NULL, the loop does not run, and
                // the comparison fails on an empty list instead of crashing.
                NqGetAttrs(o, NqMXILTGA_Labels, &labels, NqTAG_END);
                std::vector<std::string> got;
                for (int n = 0; labels && labels[n]; n++) got.push_back(labels[n]);
                const std::vector<std::string> want =
                    w.attribute == NqLSA_Falloff
                        ? std::vector<std::string>{"None", "Local", "Distance", "Distance squared"}
                        : std::vector<std::string>{"No shadows", "Ray traced", "Mapped"};
                EXPECT_EQ(got, want);
            }
            if (w.kind == FIELD) {
                const bool angle = w.attribute == NqLSSA_Angle1 || w.attribute == NqLSSA_Angle2;
                // Angles and intensity have units of their own. The remaining fields, falloff
                // radius and size, are distances.
                const NqINT unit = angle                            ? NqUNIU_ANGLE
                                   : w.attribute == NqLSA_Intensity ? NqUNIU_ABSOLUTE
                                                                    : NqUNIU_DISTANCE;
                EXPECT_EQ(layer_int_of(o, NqFLGA_UnitType), unit);
                // Only the spot bar's falloff radius (and the intensity and angles) have a slider.
                const bool no_slider = (w.attribute == NqLSA_FalloffRadius && c.bar != NqCLID_SPOTLIGHTTOOLGADGET) ||
                                       w.attribute == NqLSPA_Size;
                EXPECT_EQ(layer_int_of(o, NqFLGA_NoSlider) == 1, no_slider);
                // The limits are in radians, from 0 to pi.
                if (angle) {
                    EXPECT_DOUBLE_EQ(getf(o, NqFLGA_Min), 0.0);
                    EXPECT_DOUBLE_EQ(getf(o, NqFLGA_Max), 3.141592653589793);
                }
            }
        }
    }
}

TEST_F(LightBarTest, NeedsUpdateAnswersForTheBarsTagsAndLeavesTheRestToTheBase)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        auto needs = [bar](NqINT tag) { return NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)) != NULL; };
        // The watched tags include some that no widget edits, such as the points and the
        // transforms, besides the attributes checked in the next loop.
        for (NqINT tag : c.watched) EXPECT_TRUE(needs(tag)) << tag;
        for (const WidgetCase &w : c.widgets) EXPECT_TRUE(needs(w.attribute)) << w.label;
        EXPECT_FALSE(needs(NqLSPA_Type)) << "a change of type alone needs no refresh";
        EXPECT_TRUE(needs(NqPRIMA_RtInvisible)) << "the base's tags stay";
    }
}

// The point bar's quality slider and size field, for a selection of point lights (and an
// object that is no light, which takes no part).
TEST_F(LightBarTest, ThePointBarEnablesSizeAndQualityByTheSelectedLights)
{
    struct Light {
        NqINT shadow, type;
        double size;
    };
    const Light radial = {1, NqLSPTYPE_RADIAL, 0.5};
    // Size is disabled as soon as one selected light is ambient or diffuse ambient. Quality needs
    // more: shadows set to 1, a radial type and a size that is not practically zero, so 0.5e-8
    // counts as none. With no point light selected, both stay enabled.
    struct Case {
        const char *what;
        std::vector<Light> lights;
        bool size_disabled, quality_disabled;
    } cases[] = {
        {"radial, ray traced, of a size", {radial}, false, false},
        {"no size", {{1, NqLSPTYPE_RADIAL, 0.0}}, false, true},
        {"a size just below the least", {{1, NqLSPTYPE_RADIAL, 0.5e-8}}, false, true},
        {"mapped shadows", {{2, NqLSPTYPE_RADIAL, 0.5}}, false, true},
        {"ambient", {{1, NqLSPTYPE_AMBIENT, 0.5}}, true, true},
        {"diffuse ambient", {{0, NqLSPTYPE_DIFFUSEAMBIENT, 0.5}}, true, true},
        {"one ambient among radial ones", {radial, {1, NqLSPTYPE_AMBIENT, 0.5}, radial}, true, true},
        {"no point light", {}, false, false},
    };
    const BarCase &c = bars()[0];
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        new_scene();
        // A plain primitive is selected in each case, so the bar must skip it while it looks
        // through the selection. In the last case it is the only object.
        add_prim(NqCLID_PRIMITIVE);
        for (const Light &l : k.lights) {
            NqOBJ *o = add_prim(c.light);
            puti(o, NqLSA_CastShadow, l.shadow);
            puti(o, NqLSPA_Type, l.type);
            putf(o, NqLSPA_Size, l.size);
        }
        // The bar is created directly, so the test does not depend on whether the selection gadget
        // offers a bar for this mixed selection.
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        // A disabled widget is enabled again by a selection that allows it.
        for (size_t i : {4, 5}) puti(widget(bar, i), NqGA_Disabled, 1);
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        EXPECT_EQ(layer_int_of(widget(bar, 4), NqGA_Disabled) != 0, k.size_disabled);
        EXPECT_EQ(layer_int_of(widget(bar, 5), NqGA_Disabled) != 0, k.quality_disabled);
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        // An exclusive lock can be had only when no shared lock is left over. It is released right
        // away so that the bar's deletion does not meet it.
        EXPECT_NE(NqSendMsgA(list, NqSLIM_LOCKEXCLUSIVE, NULL), nullptr) << "the shared lock was released";
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
        NqObjectDelete(bar);
    }
}

// On two lights with different values: a click changes nothing, a relative drag moves each from
// its own value in one undo step, and undo restores each and the refreshed bar shows them.
TEST_F(LightBarTest, AValueFieldMovesEachSelectedLightFromItsOwnValueInOneUndoStep)
{
    for (const BarCase &c : bars()) {
        for (size_t i = 0; i < c.widgets.size(); i++) {
            const WidgetCase &f = c.widgets[i];
            if (f.kind != FIELD) continue;
            SCOPED_TRACE(std::string(c.name) + " " + f.label);
            NqOBJ *bar = open(c);
            ASSERT_NE(bar, nullptr);
            // The two values differ, so the field is in conflict. They also leave room for the
            // drag in the angle fields, whose limit is pi: the larger one ends at 2.5.
            putf(a, f.attribute, 1);
            putf(b, f.attribute, 2);
            NqSelGadRefresh(selgad, f.attribute);
            NqOBJ *w = widget(bar, i);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);

            // A press and release without a move must not write the shown value, which would level
            // both lights to 1.
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1) << "a click changed the value";
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);

            // The count is read after the click, so it covers the drag only.
            const NqINT before_drag = undo_steps();
            ASSERT_TRUE(NqHostGadPress(w));
            // The two relative moves add up to 0.5 and apply to each light's own value: 1 becomes
            // 1.5 and 2 becomes 2.5. The difference between the lights survives, which an absolute
            // write would destroy.
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1.5);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2.5);
            EXPECT_EQ(undo_depth(), 0);
            EXPECT_EQ(undo_steps(), before_drag + 1) << "one drag, one undo step";

            // A single undo must take back both moves on both lights, and each light returns to
            // its own start value.
            ASSERT_TRUE(undo());
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << "the bar shows the restored values";
            // In conflict the field shows the first light's value, here 1.
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1);
        }
    }
}

// Choice lists, check boxes and sliders write the chosen value to every selected light as one
// undo step; a refresh shows the common value or marks the disagreement.
TEST_F(LightBarTest, AChoiceWritesEverySelectedLightAndARefreshShowsIt)
{
    for (const BarCase &c : bars()) {
        for (size_t i = 0; i < c.widgets.size(); i++) {
            const WidgetCase &f = c.widgets[i];
            if (f.kind == FIELD) continue;
            SCOPED_TRACE(std::string(c.name) + " " + f.label);
            NqOBJ *bar = open(c);
            ASSERT_NE(bar, nullptr);
            NqOBJ *w = widget(bar, i);
            // The three kinds keep the value they show under different tags, so the one to read is
            // chosen here.
            const NqINT shown = f.kind == CHOICE ? NqMXGA_Active : f.kind == CHECK ? NqGCBA_Checked : NqGSLA_Level;
            // The level 40 fits both sliders, whose maxima are 1000 and 100. For choices and check
            // boxes, 1 is a valid entry that differs from the 0 set below.
            const NqINT chosen = f.kind == SLIDER ? 40 : 1;
            puti(a, f.attribute, 0);
            puti(b, f.attribute, 0);
            const NqINT steps = undo_steps();
            if (f.kind == SLIDER) {
                ASSERT_TRUE(NqHostGadPress(w));
                // The drag passes through 20 and ends at 40. The last level must win, and both
                // moves together must make a single undo step.
                ASSERT_TRUE(NqHostGadDragInt(w, chosen / 2));
                ASSERT_TRUE(NqHostGadDragInt(w, chosen));
                ASSERT_TRUE(NqHostGadRelease(w));
            } else {
                ASSERT_TRUE(NqHostGadChooseInt(w, chosen));
            }
            EXPECT_EQ(layer_int_of(a, f.attribute), chosen);
            EXPECT_EQ(layer_int_of(b, f.attribute), chosen);
            EXPECT_EQ(undo_steps(), steps + 1);
            EXPECT_EQ(undo_depth(), 0);

            // The widget is set back to 0 by hand, so the refresh has to fetch the value from the
            // lights for the next check to pass.
            puti(w, shown, 0);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, shown), chosen);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 0);
            // Undo brings both lights back to 0. Giving only b the chosen value afterwards makes
            // them disagree, and the refresh has to mark that.
            ASSERT_TRUE(undo());
            EXPECT_EQ(layer_int_of(a, f.attribute), 0);
            puti(b, f.attribute, chosen);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);
        }
    }
}

// A quality slider on two lights of different quality: a click (press and release without a
// move) leaves each light its own quality and makes no undo step.
TEST_F(LightBarTest, AClickOnAQualitySliderChangesNothing)
{
    for (const BarCase &c : bars()) {
        // Bars without a slider, the spot and the distant one, have nothing to test here.
        if (!c.slider_max) continue;
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        const NqINT quality = c.widgets.back().attribute;
        NqOBJ *w = widget(bar, c.widgets.size() - 1);
        // The slider can show only one level for two different lights, so a release that wrote the
        // shown level would make them equal.
        puti(a, quality, 10);
        puti(b, quality, 20);
        NqSelGadRefresh(selgad, quality);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(layer_int_of(a, quality), 10);
        EXPECT_EQ(layer_int_of(b, quality), 20);
        EXPECT_EQ(undo_steps(), steps);
        EXPECT_EQ(undo_depth(), 0);
        // The next drag still writes its level to both, in one step.
        ASSERT_TRUE(NqHostGadPress(w));
        // Unlike the relative drag of a value field, a slider drag writes its level itself, so
        // both lights end at 30. It also shows that the click before left nothing open that would
        // hinder the next step.
        ASSERT_TRUE(NqHostGadDragInt(w, 30));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(layer_int_of(a, quality), 30);
        EXPECT_EQ(layer_int_of(b, quality), 30);
        EXPECT_EQ(undo_steps(), steps + 1);
    }
}

TEST_F(LightBarTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        // The different intensities let the undo at the end show that each light gets its own
        // value back.
        putf(a, NqLSA_Intensity, 1);
        putf(b, NqLSA_Intensity, 2);
        NqOBJ *w = widget(bar, 0);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, TRUE));
        // The drag has opened an undo step, and no release follows. Deleting the bar is then the
        // only thing that can close it.
        EXPECT_EQ(undo_depth(), 1);
        // The host closes the selection window: its gadget and bars go, then the window.
        NqObjectDelete(selgad);
        // The gadget is gone, and the pointer would otherwise dangle until the next scene or the
        // end of the test.
        selgad = nullptr;
        NqObjectDelete(win);
        // The fixture's window was deleted too, and bars opened later need a valid one as their
        // parent.
        win = window(240, 40);
        EXPECT_EQ(undo_depth(), 0);
        // The step must be closed and kept, not dropped, so the half-finished drag can still be
        // undone as a whole.
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 1);
        EXPECT_DOUBLE_EQ(getf(b, NqLSA_Intensity), 2);
    }
}

TEST_F(LightBarTest, TheBaseTogglesActOnEverySelectedLight)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        // The bars take these toggles from their base class, so the shared check is run with both
        // lights as the objects to be written.
        expect_base_toggles_write_every(bar, {a, b});
    }
}

// A bar without a primitive layer, or on a layer without a selection: its widgets' methods
// write nothing and a refresh leaves the widgets as they are.
TEST_F(LightBarTest, WithoutAPrimitiveLayerOrSelectionTheHandlersDoNothing)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        for (NqOBJ *layer : {(NqOBJ *)nullptr, curlayer}) {
            NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, layer, NqTAG_END);
            ASSERT_NE(bar, nullptr);
            // Value fields take the address of this structure, while the other kinds take the
            // number itself in the pointer argument. The loop below passes whichever the widget's
            // handler expects.
            NqFLOATGVAL v = {1.5, FALSE};
            // The gadget-up code is included, so the handlers are also tried with the code that
            // would normally write, and still have to answer with the bar.
            for (const WidgetCase &w : c.widgets)
                for (int code : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                    EXPECT_EQ(NqSendMsgA3(bar, w.method, W(code), NULL, w.kind == FIELD ? (void *)&v : W(1)), bar)
                        << w.label;
            EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
            // The start value is neither NULL nor a layer. In the first round NULL is the right
            // answer, and a get that was ignored would otherwise look the same.
            NqOBJ *got = (NqOBJ *)W(-1);
            NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
            EXPECT_EQ(got, layer);
            NqObjectDelete(bar);
        }
    }
}

TEST_F(LightBarTest, ANewWindowAndLayerReachTheBarsWidgets)
{
    const BarCase &c = bars()[1]; // the spot: every kind of float field
    NqOBJ *bar = open(c);
    ASSERT_NE(bar, nullptr);
    NqOBJ *other = window(240, 40);
    // The bar has to pass the new window on to each of its widgets, or they would go on using the
    // old one.
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (size_t i = 0; i < c.widgets.size(); i++) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(widget(bar, i), NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // The bar goes back to the first window because the other one is deleted further down, while
    // the widgets would still refer to it.
    NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);

    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    // The converter is put on the layer first. The bar takes it from the layer when it is given
    // one, and hands it to its value fields.
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
    NqSetAttrs(bar, NqPTGA_Layer, curlayer, NqTAG_END);
    for (size_t i = 0; i < c.widgets.size(); i++) {
        if (c.widgets[i].kind != FIELD) continue;
        NqOBJ *had = (NqOBJ *)W(-1);
        NqGetAttrs(widget(bar, i), NqFLGA_UnitConverter, &had, NqTAG_END);
        EXPECT_EQ(had, converter) << c.widgets[i].label;
    }
    // The order of deletion matters: the converter goes last, after the bar whose fields still
    // hold it.
    NqObjectDelete(other);
    NqObjectDelete(selgad); // the bar takes the converter back from its fields
    selgad = nullptr;
    NqObjectDelete(converter);
}

TEST_F(LightBarTest, ACreationThatFailsDeletesWhatItMade)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        // Each widget class is refused once, however many widgets use it. The spot bar has six
        // widgets but only two classes, value field and choice list, so it runs two rounds.
        std::vector<NqCLID> refused;
        for (const WidgetCase &w : c.widgets)
            if (std::find(refused.begin(), refused.end(), class_of(w.kind)) == refused.end())
                refused.push_back(class_of(w.kind));
        for (NqCLID r : refused) {
            SCOPED_TRACE(r);
            expect_refused_creation_leaves_nothing(c.bar, r,
                                                   {NqCLID_FLOATGADGET, NqCLID_CYCLE, NqCLID_CHECKBOX, NqCLID_SLIDER});
        }
    }
}

} // namespace
