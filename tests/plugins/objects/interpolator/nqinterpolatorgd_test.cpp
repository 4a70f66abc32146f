// The interpolator's page and tool bar over two selected interpolators with different values: a
// click writes nothing, a relative drag moves each from its own value in one undo step (also
// when the gadget closes mid-drag), an undo refreshes the open page, a check box sets every
// selected interpolator; and the entry binds both.
#include <string>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiastandin.h"
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "primgad/p3level.h"
#include "selgad/s3cgad.h"
#include "support/nqtestdirs.h"
#include "support/selgad_fixture.h"

namespace {

// The two gadgets that edit the same settings. Most tests below loop over both, so a new behaviour
// has to hold in the page and in the bar alike.
enum class Family { PAGE, BAR };
const Family families[] = {Family::PAGE, Family::BAR};
const char *name_of(Family f) { return f == Family::PAGE ? "page" : "bar"; }

// Loads the plugin into the base fixture's application and opens either gadget over the selected
// interpolators. A page lives in a property window kept in propwin, while a bar belongs to the
// test that opened it and goes through close().
class InterpolatorGad : public stest::SelGadTest {
  protected:
    NqOBJ *propwin = nullptr;
    void SetUp() override
    {
        SelGadTest::SetUp();
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqinterpolator" + NqPLUGIN_SUFFIX;
        // Asserted because the tests below create objects by the plugin's class ids; the path is
        // printed when the load fails.
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
    }
    void TearDown() override
    {
        // A failed assertion leaves a test before its close(), and some tests leave the page open
        // on purpose. The window goes before the base fixture takes down what it was opened on.
        if (propwin) NqObjectDelete(propwin);
        SelGadTest::TearDown();
    }
    NqOBJ *interpolator(double maxdist)
    {
        // The attribute is passed by address through a variable argument list, so the value needs
        // a variable of exactly the type NqFLOAT.
        NqFLOAT v = maxdist;
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_INTERPOLATOR, NqINTERPA_MaxDistance, &v, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        // Selecting adds to the selection, so two calls of this helper leave both interpolators
        // selected for the gadget.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    // The gadget of family `f` over the selection, and in `panel` the panel it embeds.
    NqOBJ *open(Family f, NqOBJ **panel)
    {
        // Stays null when no gadget is found or made; callers assert on the result before they use
        // it.
        NqOBJ *g = nullptr;
        if (f == Family::PAGE) {
            // Only one page is open at a time: opening another deletes the previous window, and
            // gadget pointers taken from that window must not be used afterwards.
            if (propwin) NqObjectDelete(propwin);
            propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
            for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
                if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), NqCLID_INTERPOLATORGADGET))
                    g = NqHostPropWinGadget(propwin, i);
        } else {
            g = (NqOBJ *)NqObjectCreate(NqCLID_INTERPOLATORTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                        NqPTGA_Layer, curlayer, NqTAG_END);
            // The bar is made directly here, not by the selection gadget, so the test sends the
            // update itself.
            if (g) NqSendMsgA(g, NqRM_UPDATE, NULL);
        }
        *panel = s3cgad::panel_of(g);
        return g;
    }
    void close(Family f, NqOBJ *g)
    {
        // A bar is deleted directly, a page by deleting its window. Clearing propwin afterwards
        // keeps TearDown and the next open() from deleting the window a second time.
        if (f == Family::BAR) NqObjectDelete(g);
        if (f == Family::PAGE && propwin) NqObjectDelete(propwin);
        if (f == Family::PAGE) propwin = nullptr;
    }
    int steps() const
    {
        // Reads as -1 if the layer leaves the attribute unwritten.
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    static double maxdist_of(NqOBJ *o) { return getf(o, NqINTERPA_MaxDistance); }
};

TEST_F(InterpolatorGad, ClickWritesNothingAndARelativeDragMovesEachInOneStep)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        // The distances differ on purpose: the field can show just one number, so writing the
        // shown number to both would make them equal and be noticed.
        NqOBJ *a = interpolator(1.0), *b = interpolator(2.0), *panel = nullptr;
        NqOBJ *g = open(f, &panel);
        ASSERT_TRUE(g && panel);
        NqOBJ *field = s3cgad::widget_for(panel, NqINTERPPA_MaxDistance);
        ASSERT_NE(field, nullptr);
        // Taken after the interpolators are inserted and the gadget is open, so that only the
        // edits below count.
        const int before = steps();
        NqHostGadPress(field);
        NqHostGadRelease(field);
        EXPECT_DOUBLE_EQ(maxdist_of(a), 1.0);
        EXPECT_DOUBLE_EQ(maxdist_of(b), 2.0);
        EXPECT_EQ(steps(), before);

        NqHostGadPress(field);
        // With 1 as the last argument the amount is added to each object's own value: 1.0 + 0.5 +
        // 0.5 = 2.0 and 2.0 + 0.5 + 0.5 = 3.0.
        NqHostGadDragFloat(field, 0.5, 1);
        NqHostGadDragFloat(field, 0.5, 1);
        NqHostGadRelease(field);
        EXPECT_DOUBLE_EQ(maxdist_of(a), 2.0);
        EXPECT_DOUBLE_EQ(maxdist_of(b), 3.0);
        // Two drag moves between one press and one release still make a single step.
        EXPECT_EQ(steps(), before + 1);
        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(maxdist_of(a), 1.0);
        EXPECT_DOUBLE_EQ(maxdist_of(b), 2.0);

        // Closing mid-drag closes the step: one undo takes the whole drag back.
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 1.0, 1);
        // No release is sent: closing has to end the drag. The field goes with its gadget, so
        // neither is touched after this.
        close(f, g);
        EXPECT_DOUBLE_EQ(maxdist_of(a), 2.0);
        // The undo above brought the count back to its start, so this drag makes it one more, not
        // two.
        EXPECT_EQ(steps(), before + 1);
        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(maxdist_of(a), 1.0);
        EXPECT_DOUBLE_EQ(maxdist_of(b), 2.0);
    }
}

// The Count field is an integer field: over interpolators that differ a click, Enter without
// typing and a loss of focus write nothing; a typed count is one step reaching both.
TEST_F(InterpolatorGad, ACountClickWritesNothingAndATypedCountReachesEach)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        NqOBJ *a = interpolator(1.0), *b = interpolator(1.0), *panel = nullptr;
        // Set on the objects themselves before the steps are counted; 3 and 5 differ so that an
        // unwanted write of either would show.
        NqSetAttrs(a, NqINTERPA_Count, nqw(3), NqTAG_END);
        NqSetAttrs(b, NqINTERPA_Count, nqw(5), NqTAG_END);
        NqOBJ *g = open(f, &panel);
        ASSERT_TRUE(g && panel);
        NqOBJ *field = s3cgad::widget_for(panel, NqINTERPPA_Count);
        ASSERT_NE(field, nullptr);
        const int before = steps();
        NqHostGadPress(field);
        NqHostGadRelease(field);
        // A second release with no press before it plays Enter without typing, and the leave after
        // it plays the loss of focus.
        NqHostGadRelease(field);
        NqHostGadLeave(field);
        EXPECT_EQ(geti(a, NqINTERPA_Count), 3);
        EXPECT_EQ(geti(b, NqINTERPA_Count), 5);
        EXPECT_EQ(steps(), before);
        // Typing alone is not yet the edit; the release that follows commits it. 4 differs from
        // both old counts, so each check proves a write.
        ASSERT_TRUE(NqHostGadType(field, "4"));
        NqHostGadRelease(field);
        EXPECT_EQ(geti(a, NqINTERPA_Count), 4);
        EXPECT_EQ(geti(b, NqINTERPA_Count), 4);
        EXPECT_EQ(steps(), before + 1);
        close(f, g);
    }
}

TEST_F(InterpolatorGad, UndoRefreshesTheOpenPage)
{
    NqOBJ *a = interpolator(1.0), *b = interpolator(1.0), *panel = nullptr;
    // The && makes open() fill in the panel before the panel is tested.
    ASSERT_TRUE(open(Family::PAGE, &panel) && panel);
    NqOBJ *field = s3cgad::widget_for(panel, NqINTERPPA_Random);
    ASSERT_NE(field, nullptr);
    NqHostGadPress(field);
    NqHostGadDragFloat(field, 0.25, 0);
    NqHostGadRelease(field);
    EXPECT_DOUBLE_EQ(getf(a, NqINTERPA_Random), 0.25);
    EXPECT_DOUBLE_EQ(getf(b, NqINTERPA_Random), 0.25);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    // The test sends no update after the undo, so the field must have followed by itself. It is
    // compared with the object's value, and the next check makes sure that value is no longer the
    // dragged 0.25.
    EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), getf(a, NqINTERPA_Random));
    EXPECT_NE(getf(field, NqFLGA_Float), 0.25);
}

TEST_F(InterpolatorGad, ACheckBoxSetsEverySelectedInterpolator)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        NqOBJ *a = interpolator(1.0), *b = interpolator(2.0), *panel = nullptr;
        NqOBJ *g = open(f, &panel);
        ASSERT_TRUE(g && panel);
        for (NqINT attr : {NqINTERPPA_Quads, NqINTERPPA_Closed}) {
            NqHostGadChooseInt(s3cgad::widget_for(panel, attr), 1);
            // The panel and the object use separate attribute ids for the same setting, so the
            // widget is found by one and the result read by the other.
            const NqINT object_attr = attr == NqINTERPPA_Quads ? NqINTERPA_Quads : NqINTERPA_Closed;
            EXPECT_EQ(layer_int_of(a, object_attr), 1);
            EXPECT_EQ(layer_int_of(b, object_attr), 1);
        }
        close(f, g);
    }
}

TEST_F(InterpolatorGad, ThePageIsALevelPageAndTheBarAPrimitiveToolBar)
{
    interpolator(1.0);
    NqOBJ *panel = nullptr;
    NqOBJ *g = open(Family::PAGE, &panel);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(g, NqCLID_LEVELGADGET));
    // The page stays open while the bar is checked; TearDown deletes it through propwin.
    g = open(Family::BAR, &panel);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(g, NqCLID_PRIMTOOLGADGET));
    close(Family::BAR, g);
}

// Both gadgets refresh on a change of any of the six settings.
TEST_F(InterpolatorGad, BothAskForAChangeOfEachSetting)
{
    interpolator(1.0);
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        NqOBJ *panel = nullptr;
        NqOBJ *g = open(f, &panel);
        ASSERT_NE(g, nullptr);
        // Each family is asked by its own message, but both take the changed tag as the last
        // argument.
        const int needs = f == Family::PAGE ? NqPRPGADM_NEEDSUPDATE : NqPTGM_NEEDSUPDATE;
        // Tag 0 has to be answered with yes as well as the six settings.
        for (NqINT tag : {0, NqINTERPA_Count, NqINTERPA_MaxDistance, NqINTERPA_MinDistance, NqINTERPA_Random,
                          NqINTERPA_Quads, NqINTERPA_Closed})
            EXPECT_NE(NqSendMsgA3(g, needs, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
        close(f, g);
    }
}

// The entry binds the bar to interpolators: the selection shows it (after the primitive tool
// gadget), and it edits the selection.
TEST_F(InterpolatorGad, TheSelectionShowsTheInterpolatorsBar)
{
    NqOBJ *a = interpolator(1.0);
    ASSERT_GE(NqSelGadShow(selgad), 1);
    NqOBJ *bar = nullptr;
    // The bar is looked up by its exact class id because other bars can come before it. It was
    // shown by the selection gadget, so the test does not delete it.
    for (int i = 0; i < NqSelGadBarCount(selgad); i++)
        if (NqCL_ID(NqSelGadBar(selgad, i)) == NqCLID_INTERPOLATORTOOLGADGET) bar = NqSelGadBar(selgad, i);
    ASSERT_NE(bar, nullptr);
    NqOBJ *count = s3cgad::widget_for(s3cgad::panel_of(bar), NqINTERPPA_Count);
    ASSERT_NE(count, nullptr);
    NqHostGadType(count, "7");
    NqHostGadRelease(count);
    EXPECT_EQ(layer_int_of(a, NqINTERPA_Count), 7);
}

// The bar's distance and scatter fields take the layer's unit converter.
TEST_F(InterpolatorGad, TheBarsFieldsTakeTheLayersUnitConverter)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    // Set before the bar opens, so the bar finds the converter when it fills its fields.
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
    interpolator(1.0);
    NqOBJ *panel = nullptr;
    NqOBJ *g = open(Family::BAR, &panel);
    ASSERT_TRUE(g && panel);
    for (NqINT attr : {NqINTERPPA_MaxDistance, NqINTERPPA_MinDistance, NqINTERPPA_Random}) {
        // Reset for each field, so a field that answers nothing cannot pass with the converter
        // read from the one before.
        NqOBJ *shown = nullptr;
        NqGetAttrs(s3cgad::widget_for(panel, attr), NqFLGA_UnitConverter, &shown, NqTAG_END);
        EXPECT_EQ(shown, converter) << attr;
    }
    close(Family::BAR, g);
    // The bar is closed and the layer lets go of the converter before it is deleted, so neither is
    // left pointing at a dead object.
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, NULL, NqTAG_END);
    NqObjectDelete(converter);
}

} // namespace
