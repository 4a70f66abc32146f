// Planting seeds: the seed tool among the creation tools starts the seed interactor, whose
// points (given by clicks through the headless driver, at a top view where pixel (320, 240) is
// the origin and 64 pixels are one unit) plant a seed with a default trunk as one undo step;
// and the axis wire through which views draw seeds.
#include <math.h>

#include "host/nqia/nqiatest.h"
#include "nqcode/nqprogress.h"
#include "nqia/nqia2p.h"
#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqseedtool.h"
#include "support/nqtestdirs.h"

namespace {

// Runs the seed tool as a user would: seed_tool() picks it from the creation tools, press() clicks
// it and attaches the driver to the interactor this starts, and the clicks a test sends then plant
// into prims, where seeds() looks.
class SeedToolTest : public iatest::IaDriverTest {
  protected:
    NqOBJ *win = nullptr;
    // Tools handed out by seed_tool(). They stay alive until TearDown, so a test must not delete
    // them itself.
    std::vector<NqOBJ *> tools;

    // The base class goes first because app, current and prims, used right below, come from it.
    // The plugin library is loaded after the system and wire classes are registered.
    void SetUp() override
    {
        IaDriverTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqplant")));
        // Makes prims the primitive layer of current. The tool is given just current, so this link
        // is what leads its seeds into the layer the tests inspect.
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        win = window();
        ASSERT_NE(win, nullptr);
    }
    // Takes things down in the reverse order of their making: the tools, the window they were
    // created in, then the base fixture.
    void TearDown() override
    {
        for (NqOBJ *t : tools) NqObjectDelete(t);
        NqObjectDelete(win);
        IaDriverTest::TearDown();
    }
    // The seed tool of the creation tools, working on `current`.
    NqOBJ *seed_tool()
    {
        NqOBJ *made[64] = {};
        const int n = NqToolBoxCreate(NqCLID_CREATIONGROUP, win, current, made, 64);
        NqOBJ *found = nullptr;
        for (int i = 0; i < n; i++) {
            // Keeps the first seed tool and deletes the rest, a second seed tool included, since
            // the created objects belong to the caller.
            if (!found && NqObjectIsOfKind(made[i], NqCLID_SEEDTOOL))
                found = made[i];
            else
                NqObjectDelete(made[i]);
        }
        if (found) tools.push_back(found);
        return found;
    }
    // Each call makes and clicks another tool, so a test can plant repeatedly. The result is
    // nullptr if there is no seed tool.
    NqOBJ *press()
    {
        NqOBJ *t = seed_tool();
        if (!t) return nullptr;
        NqHostClickGadget(t, 0);
        return NqIaDriverAttach(driver);
    }
    // Seeds come in layer order, so back() is the one planted last as long as new objects are
    // appended.
    std::vector<NqOBJ *> seeds() const
    {
        std::vector<NqOBJ *> found;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), NqCLID_SEED)) found.push_back(NqObjectLayerGet(prims, i));
        return found;
    }
    // The seed's four points in absolute space.
    static std::vector<NqVECTOR> abs_points(NqOBJ *seed)
    {
        // If the seed delivers no points, p stays nullptr and the result is empty; callers
        // therefore assert a size of 4 before indexing.
        NqVECTOR *p = nullptr;
        NqGetAttrs(seed, NqPRIMA_Points, &p, NqTAG_END);
        std::vector<NqVECTOR> out;
        for (int i = 0; p && i < 4; i++) {
            // The message converts in place, so it gets a copy; given p[i] itself it would
            // overwrite the array the seed handed out.
            NqVECTOR a = p[i];
            NqSendMsgA3(seed, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &a);
            out.push_back(a);
        }
        return out;
    }
};

NqOBJ *get_obj(NqOBJ *o, NqINT tag)
{
    NqOBJ *v = nullptr;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// Checking this distance against a small bound limits the error of all three coordinates at once.
NqFLOAT dist(const NqVECTOR &a, const NqVECTOR &b)
{
    return sqrt((a.r - b.r) * (a.r - b.r) + (a.s - b.s) * (a.s - b.s) + (a.t - b.t) * (a.t - b.t));
}

TEST_F(SeedToolTest, TwoClicksPlantASeedWithADefaultTrunkInOneUndoStep)
{
    const int steps_before = steps(prims);
    NqOBJ *ia = press();
    ASSERT_NE(ia, nullptr);
    NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the point where growing starts");
    NqIaDriverClick(driver, 320, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define growing direction and speed");
    // 448 - 320 = 128 pixels, which at 64 pixels a unit puts the tip at (2, 0, 0). The second
    // point also accepts, with no separate message.
    NqIaDriverClick(driver, 448, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Planted");
    NqIaDriverClick(driver, 200, 300); // a click after the accept plants nothing more
    ASSERT_EQ(seeds().size(), 1u);
    NqOBJ *seed = seeds()[0];
    EXPECT_EQ(steps(prims), steps_before + 1);
    // The base, the tip 2 away, the thickness handles a tenth of that from the base, across.
    const std::vector<NqVECTOR> p = abs_points(seed);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(dist(p[0], NqVECTOR{0, 0, 0}), 0, 1e-9);
    EXPECT_NEAR(dist(p[1], NqVECTOR{2, 0, 0}), 0, 1e-9);
    EXPECT_NEAR(dist(p[2], p[0]), 0.2, 1e-9);
    EXPECT_NEAR(dist(p[3], p[0]), 0.2, 1e-9);
    // The axis runs along x, so an equal r means the handle lies straight across from the base.
    EXPECT_NEAR(p[2].r - p[0].r, 0, 1e-9);
    EXPECT_NEAR(p[3].r - p[0].r, 0, 1e-9);
    // One child: a branch with the defaults.
    ASSERT_EQ(get_int(seed, NqLEVA_SubCount) >= 1, true);
    NqOBJ *trunk = (NqOBJ *)NqSendMsgA3(seed, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    ASSERT_TRUE(trunk && NqObjectIsOfKind(trunk, NqCLID_BRANCH));
    NqFLOAT age = 0;
    NqGetAttrs(trunk, NqBRANCHA_Age, &age, NqTAG_END);
    EXPECT_EQ(age, 4);
    // One undo is enough to remove the seed together with its trunk, which matches the single step
    // counted above.
    EXPECT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
    EXPECT_TRUE(seeds().empty());
}

TEST_F(SeedToolTest, ARebuildShowsItsProgressOnTheLayersIndicator)
{
    NqOBJ *progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(progress, nullptr);
    NqSetAttrs(prims, NqOLAYA_ProgressIndicator, progress, NqTAG_END);
    press();
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 448, 240);
    ASSERT_EQ(seeds().size(), 1u);
    // Counted after planting, so progress already shown by then does not enter the differences
    // below.
    const int begins = get_int(progress, NqPROGREA_Begins), ends = get_int(progress, NqPROGREA_Ends);
    // Runs the rebuild directly. It should begin and end exactly once on the indicator and leave
    // it inactive.
    ASSERT_TRUE(NqSendMsgA3(seeds()[0], NqTTM_EXECUTE, NULL, NULL, NULL));
    EXPECT_EQ(get_int(progress, NqPROGREA_Begins), begins + 1);
    EXPECT_EQ(get_int(progress, NqPROGREA_Ends), ends + 1);
    EXPECT_EQ(get_int(progress, NqPROGREA_Range), 10000);
    EXPECT_EQ(get_int(progress, NqPROGREA_Active), 0);
    // Detached before it is deleted, so the layer is not left referring to a deleted indicator.
    NqSetAttrs(prims, NqOLAYA_ProgressIndicator, NULL, NqTAG_END);
    NqObjectDelete(progress);
}

TEST_F(SeedToolTest, OneOrEqualPointsPlantASeedOfHeightPointFourAlongY)
{
    // One click gives just the base and needs an explicit accept; a second click on the same pixel
    // accepts by itself but gives no direction. Both fall back to the same axis.
    for (int clicks : {1, 2}) {
        SCOPED_TRACE(clicks);
        NqOBJ *ia = press();
        ASSERT_NE(ia, nullptr);
        NqIaDriverClick(driver, 384, 240);
        if (clicks == 2)
            NqIaDriverClick(driver, 384, 240);
        else
            NqIaDriverSend(driver, NqIAM_ACCEPT);
        ASSERT_FALSE(seeds().empty());
        // The seed of the first pass is still in the layer during the second, hence back() and not
        // index 0. Pixel 384 is 64 to the right of the origin, so the base is at x = 1.
        const std::vector<NqVECTOR> p = abs_points(seeds().back());
        ASSERT_EQ(p.size(), 4u);
        EXPECT_NEAR(dist(p[0], NqVECTOR{1, 0, 0}), 0, 1e-9);
        EXPECT_NEAR(dist(p[1], NqVECTOR{1, 0.4, 0}), 0, 1e-9);
        EXPECT_NEAR(dist(p[2], p[0]), 0.04, 1e-9);
    }
}

TEST_F(SeedToolTest, ARecordedPressReplayedInAFreshScenePlantsTheSameSeed)
{
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(press(), nullptr);
    // Recording stops before the clicks, so the macro holds the press of the tool but not the
    // points; those are given again to the fresh driver below.
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "plant", NqTAG_END);
    NqIaDriverClick(driver, 320, 240);
    // 240 - 176 = 64 pixels, an axis one unit long.
    NqIaDriverClick(driver, 320, 176);
    ASSERT_EQ(seeds().size(), 1u);
    const std::vector<NqVECTOR> made = abs_points(seeds()[0]);

    NqOBJ *fresh_layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *fresh_prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(fresh_layer, NqLAYA_Prims, fresh_prims, NqTAG_END);
    NqIADRIVER *fresh = NqIaDriverCreate(fresh_layer, fresh_prims, NULL);
    // Playback acts on the scene the recorder is set to, so this has to come before the play;
    // otherwise the press would start in the fixture's scene.
    NqMacroRecorderSetScene(macros(), fresh_layer, fresh_prims);
    EXPECT_EQ(NqMacroRecorderPlay(macros(), "plant"), 1);
    // The interactor was started by the macro and not by a click, so the fresh driver still has to
    // be attached to it.
    NqOBJ *ia = NqIaDriverAttach(fresh);
    ASSERT_TRUE(ia && NqObjectIsOfKind(ia, NqCLID_IASEED));
    NqIaDriverClick(fresh, 320, 240);
    NqIaDriverClick(fresh, 320, 176);
    ASSERT_EQ(NqObjectLayerCount(fresh_prims), 1);
    NqOBJ *replayed = NqObjectLayerGet(fresh_prims, 0);
    ASSERT_TRUE(NqObjectIsOfKind(replayed, NqCLID_SEED));
    const std::vector<NqVECTOR> again = abs_points(replayed);
    ASSERT_EQ(again.size(), made.size());
    for (size_t i = 0; i < made.size(); i++) EXPECT_NEAR(dist(again[i], made[i]), 0, 1e-12);
    EXPECT_EQ(get_int(replayed, NqLEVA_SubCount), get_int(seeds()[0], NqLEVA_SubCount));
    NqIaDriverDelete(fresh);
    NqObjectDelete(fresh_layer);
    NqObjectDelete(fresh_prims);
    // The fresh layers are gone, so the recorder is pointed back at the scene the fixture still
    // owns.
    NqMacroRecorderSetScene(macros(), current, prims);
}

// An accept that cannot plant (here: no layer to plant into) says so and leaves nothing behind.
TEST_F(SeedToolTest, AnAcceptThatPlantsNothingSaysSo)
{
    // Created directly, without tool or driver, so nothing has given it a layer.
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_IASEED, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, NULL);
    NqSendMsgA3(ia, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    // Stops the test on an empty status list, where the index count - 1 below would be -1.
    ASSERT_GT(NqIaStatusCount(ia), 0);
    EXPECT_STREQ(NqIaStatusText(ia, NqIaStatusCount(ia) - 1), "Nothing was planted");
    EXPECT_TRUE(seeds().empty());
    NqObjectDelete(ia);
}

TEST_F(SeedToolTest, OnlyTheReleaseStartsTheInteractor)
{
    NqOBJ *t = seed_tool();
    ASSERT_NE(t, nullptr);
    // Pressing the gadget down must leave nothing to attach to; the interactor appears with the
    // release.
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
    EXPECT_EQ(NqIaDriverAttach(driver), nullptr);
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqIaDriverAttach(driver);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IASEED));
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_SEEDTOOL, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL),
                 "Fractal Plant");
}

TEST_F(SeedToolTest, TheAxisWireDrawsSeedsInItsOwnColourOnceDefined)
{
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(seed, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_TRUE(wire && NqObjectIsOfKind(wire, NqCLID_WIAXIS));
    EXPECT_EQ(get_int(wire, NqWIBOOLA_NoOwnWire), 1);
    EXPECT_EQ(get_int(wire, NqWIREA_DensityU), 2);
    EXPECT_EQ(get_int(wire, NqWIREA_DontDrawV), 1);
    // base is what the boolean wire answers, own is set on the axis wire, and got receives each
    // answer. The checks compare green alone.
    NqFLOATCOLOR3 base = {}, own = {0.25, 0.5, 0.75}, got = {};
    NqGetClassAttrs(NqCLID_WIBOOLEAN, NqWIRECA_Color, &base, NqTAG_END);
    NqSetClassAttrs(NqCLID_WIAXIS, NqWIRECA_Color, &own, NqTAG_END);
    // Answered by the boolean wire in the class's place, and then by the class: neither refused.
    EXPECT_EQ(NqGetClassAttrs(NqCLID_WIAXIS, NqWIRECA_Color, &got, NqTAG_END), 0);
    EXPECT_EQ(got.green, base.green);
    // The colour is not set again here: 0.5 shows that the one set earlier was kept while the
    // boolean wire was answering.
    NqSetClassAttrs(NqCLID_WIAXIS, NqWIRECA_DefineColor, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(NqGetClassAttrs(NqCLID_WIAXIS, NqWIRECA_Color, &got, NqTAG_END), 0);
    EXPECT_EQ(got.green, 0.5);
    // This switch belongs to the class and outlives the wire, so it is turned off again for
    // whatever uses the class next.
    NqSetClassAttrs(NqCLID_WIAXIS, NqWIRECA_DefineColor, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(get_obj(wire, NqWIREA_Object), seed);
    // The wire refers to the seed, so it is deleted first.
    NqObjectDelete(wire);
    NqObjectDelete(seed);
}

} // namespace
