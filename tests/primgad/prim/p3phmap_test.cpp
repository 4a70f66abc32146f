// The photon-map gadget driven through the properties window on two selected photon maps with
// different values: binding, its widgets, writes to every selected map in one undo step per
// drag, the recorded radius estimation at the end of a Sampling change, the Sharpen Shadows
// rule, refreshes without a select list and creations that fail part-way.
#include "primgad/p3phmap.h"

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqphotonmap.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqidle.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class PhotonMapPageTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr, *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        for (int i = 0; i < 2; i++) ASSERT_TRUE(NqRegisterPhotonMapGadgetClass(app)); // again: nothing new
    }
    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        GadgetTest::TearDown();
    }

    // Two selected photon maps whose values differ, shown; answers the page.
    NqOBJ *show_two()
    {
        a = add_selected(NqCLID_PHOTONMAPMODEL);
        b = add_selected(NqCLID_PHOTONMAPMODEL);
        int n = 10;
        for (NqOBJ *m : {a, b}) {
            std::vector<NqPHOTON> photons(n, NqPHOTON{});
            NqSetAttrs(m, NqPRIMA_PointCount, NqIntToWord(n), NqPHOA_Photons, photons.data(), NqTAG_END);
            n += 10;
        }
        return show(NqCLID_PHOTONMAPGADGET);
    }

    static void putf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void puti(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }
    NqINT undo_depth() const { return geti(layer, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
    void refresh() { NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL); }

    // The extension methods the recorder was asked to run, in order.
    std::vector<std::string> recorded_methods() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            for (int t = 0; t < r->tagcount; t++) {
                if (r->tags[t].ident == NqMCT_ExecEMth) out.push_back((const char *)r->tags[t].value);
                if (r->tags[t].ident == NqMCT_ExecMth)
                    out.push_back("#" + std::to_string(NqWordToInt(r->tags[t].value)));
            }
        }
        return out;
    }
};

TEST_F(PhotonMapPageTest, ThePageIsBoundOnceAndShowsItsWidgets)
{
    EXPECT_EQ(installs(NqCLID_PHOTONMAPGADGET, NqCLID_PHOTONMAPMODEL), 1);
    ASSERT_NE(show_two(), nullptr);
    const std::vector<std::string> want = {"Sampling", "Brightness", "Radius", "Sharpen Shadows"};
    for (const std::string &label : want) {
        NqOBJ *w = widget(label);
        ASSERT_NE(w, nullptr) << label;
    }
    EXPECT_EQ(text_of(widget("Sharpen Shadows"), NqGA_ToolTip),
              "Filter which reduces shadow inaccuracy at low density photon areas");
    EXPECT_EQ(geti(widget("Sampling"), NqGSLA_Max), 1000);
}

TEST_F(PhotonMapPageTest, NeedsUpdateAnswersForThePhotonMapTags)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    auto needs = [page](NqINT tag) {
        return NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)) != NULL;
    };
    for (NqINT tag : {0, (int)NqPRIMA_PointCount, (int)NqPHOA_Photons, (int)NqPHOA_Sampling, 140183, 140066,
                      (int)NqLSA_Intensity, (int)NqPHOA_MaxDist, (int)NqPHOM_ADDPHOTONS, (int)NqPHOA_SharpenShadows})
        EXPECT_TRUE(needs(tag)) << tag;
    EXPECT_FALSE(needs(NqPHOA_PreFiltered));
}

// A click changes nothing, a relative drag moves each map from its own value in one undo step,
// and undo restores each while the refreshed page shows them.
TEST_F(PhotonMapPageTest, AFloatFieldMovesEachSelectedMapFromItsOwnValue)
{
    struct Case {
        const char *label;
        NqINT attribute;
    } cases[] = {{"Brightness", NqLSA_Intensity}, {"Radius", NqPHOA_MaxDist}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(show_two(), nullptr);
        putf(a, c.attribute, 1);
        putf(b, c.attribute, 2);
        refresh();
        NqOBJ *w = widget(c.label);
        EXPECT_EQ(conflict(w), 1);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), 1) << "a click changed the value";
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), 2);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), 1.5);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), 2.5);
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(undo_depth(), 0);
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), 1);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), 2);
        while (NqAppDoIdle(app)) {}
        EXPECT_EQ(conflict(widget(c.label)), 1) << "the open page shows the restored values";
        EXPECT_DOUBLE_EQ(getf(widget(c.label), NqFLGA_Float), 1);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    }
}

// The Sampling slider: a click writes nothing but still re-estimates; a drag writes the level to
// every map in one undo step and its release records the estimation between lock and release.
TEST_F(PhotonMapPageTest, TheSamplingSliderRecordsTheRadiusEstimationAtItsEnd)
{
    ASSERT_NE(show_two(), nullptr);
    puti(a, NqPHOA_Sampling, 50);
    puti(b, NqPHOA_Sampling, 70);
    refresh();
    NqOBJ *w = widget("Sampling");
    const std::vector<std::string> estimation = {"#" + std::to_string(NqOLAYM_LOCKEXCLUSIVE),
                                                 "NqEstimateRadiusPhotonMap", "#" + std::to_string(NqOLAYM_RELEASE)};
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(geti(a, NqPHOA_Sampling), 50) << "a click changed the value";
    EXPECT_EQ(geti(b, NqPHOA_Sampling), 70);
    EXPECT_EQ(recorded_methods(), estimation);

    NqMacroRecorderClear(recorder);
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragInt(w, 120));
    ASSERT_TRUE(NqHostGadDragInt(w, 200));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(geti(a, NqPHOA_Sampling), 200);
    EXPECT_EQ(geti(b, NqPHOA_Sampling), 200);
    EXPECT_EQ(recorded_methods(), estimation) << "one estimation per change";
    // The drag is one step; the estimation writes its own once its background work has run
    // (on a prim layer: this layer has no photon-map methods, so it adds none).
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(geti(a, NqPHOA_Sampling), 50);
    EXPECT_EQ(geti(b, NqPHOA_Sampling), 70);
}

TEST_F(PhotonMapPageTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    ASSERT_NE(show_two(), nullptr);
    putf(a, NqLSA_Intensity, 1);
    putf(b, NqLSA_Intensity, 2);
    NqOBJ *w = widget("Brightness");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE));
    EXPECT_EQ(undo_depth(), 1);
    close_window();
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqLSA_Intensity), 2);
}

TEST_F(PhotonMapPageTest, SharpenShadowsIsDisabledWhileAPreFilteredMapIsSelected)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    for (NqINT prefiltered : {1, 0}) {
        SCOPED_TRACE(prefiltered);
        puti(b, NqPHOA_PreFiltered, prefiltered);
        refresh();
        EXPECT_EQ(geti(widget("Sharpen Shadows"), NqGA_Disabled), prefiltered);
    }
    // The box writes every selected map.
    ASSERT_TRUE(NqHostGadChooseInt(widget("Sharpen Shadows"), 1));
    EXPECT_EQ(geti(a, NqPHOA_SharpenShadows), 1);
    EXPECT_EQ(geti(b, NqPHOA_SharpenShadows), 1);
    // A refresh without a select list leaves the widgets as they are.
    page = gadget_of(NqCLID_PHOTONMAPGADGET);
    NqOBJ *box = widget("Sharpen Shadows");
    NqSetAttrs(box, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(box, NqGA_Disabled), 1);
}

TEST_F(PhotonMapPageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    {
        FailingParts parts({NqCLID_PACKER, NqCLID_TEXT, NqCLID_FLOATGADGET, NqCLID_SLIDER, NqCLID_CHECKBOX});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole =
            (NqOBJ *)NqObjectCreate(NqCLID_PHOTONMAPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 6);
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_PHOTONMAPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END),
                      nullptr)
                << fail;
        }
        FailingParts::fail_at() = 0;
    }
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(window);
}

} // namespace
