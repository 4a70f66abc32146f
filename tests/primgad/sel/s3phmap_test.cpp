// The photon-map tool bar, shown by the host's selection gadget for two selected photon maps,
// driven through its widgets as a user would; and the background filtering it starts.
#include "nqcode/nqprogress.h"
#include "selgad/s3phmap.h"

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../../../primgad/sel/s3phfilter.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiaphmap.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqsystem/nqprocessorsstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqasync.h"
#include "oops/nqidle.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

std::vector<NqPHOTON> random_photons(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> at(-1, 1), power(0, 1);
    std::vector<NqPHOTON> out(n);
    for (NqPHOTON &p : out) {
        p = NqPHOTON{};
        for (float &c : p.pos) c = at(rng);
        p.dr = power(rng) * 0.1f;
        p.w = 0.5f;
        p.r = power(rng);
        p.g = power(rng);
        p.b = power(rng);
    }
    return out;
}

class PhotonMapBarTest : public SelGadTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        for (int i = 0; i < 2; i++) ASSERT_EQ(NqRegisterPhotonMapToolGadgetClass(app), 1); // again: nothing new
        // What the background work runs on: executors, memory pools and the search structure.
        ASSERT_TRUE(NqRegisterAsyncExecutorClass(app) && NqRegisterSystemClasses(app) &&
                    NqRegisterPhotonMapClass(app) && NqRegisterPhotonMapModelClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_PHOTONMAPMODEL),
                        W(NqCLID_PHOTONMAPTOOLGADGET), NqTAG_END);
    }
    void TearDown() override
    {
        NqHostSetKeyDown("Alt", 0);
        NqHostSetKeyDown("Shift", 0);
        NqHostSetProcessorCount(-1);
        drain();
        SelGadTest::TearDown();
    }

    // A selected photon map of `n` random photons.
    NqOBJ *add_map(int n, unsigned seed = 1)
    {
        NqOBJ *o = add_prim(NqCLID_PHOTONMAPMODEL);
        std::vector<NqPHOTON> photons = random_photons(n, seed);
        NqSetAttrs(o, NqPRIMA_PointCount, W(n), NqPHOA_Photons, n ? photons.data() : nullptr, NqPHOA_Sampling, W(20),
                   NqPHOA_LocalSampling, W(10), NqTAG_END);
        return o;
    }

    // Two selected photon maps and the bar the selection gadget shows for them.
    NqOBJ *open()
    {
        new_scene();
        a = add_map(30, 1);
        b = add_map(40, 2);
        if (!a || !b || NqSelGadShow(selgad) != 1) return nullptr;
        NqOBJ *bar = NqSelGadBar(selgad, 0);
        return bar && NqCL_ID(bar) == NqCLID_PHOTONMAPTOOLGADGET ? bar : nullptr;
    }

    static NqPHMAPTOOLDATA *data(NqOBJ *bar)
    {
        return (NqPHMAPTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PHOTONMAPTOOLGADGET), bar);
    }

    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }

    // Pumps the idle queue until `done` holds and nothing waits (at most 30 seconds: the workers
    // may be slow on a loaded machine, and the bound only stops a hang).
    template <typename Done>
    bool pump_until(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            while (NqAppDoIdle(app)) {}
            if (done() && !NqAppIdleMessagesPending(app)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Pumps until every operation started has ended and let go of what it held.
    void drain()
    {
        EXPECT_TRUE(pump_until([] { return s3phfilter::running_operations() == 0; }));
    }

    // Runs a photon-map extension method on the prim layer as the bar does; its answer.
    NqINT run(const char *emth)
    {
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqINT started = NqWordToInt(NqSendEMsgA3(prims, (char *)emth, NULL, NULL, NULL));
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
        return started;
    }

    static std::vector<NqPHOTON> photons_of(NqOBJ *map)
    {
        NqINT n = layer_int_of(map, NqPRIMA_PointCount);
        NqPHOTON *p = nullptr;
        NqGetAttrs(map, NqPHOA_Photons, &p, NqTAG_END);
        return p && n > 0 ? std::vector<NqPHOTON>(p, p + n) : std::vector<NqPHOTON>{};
    }
};

TEST_F(PhotonMapBarTest, TheBarShowsItsWidgetsBehindTheBaseButtons)
{
    EXPECT_EQ(NqClassFind(NqCLID_PHOTONMAPTOOLGADGET)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqPHMAPTOOLDATA *d = data(bar);
    struct Case {
        NqOBJ *widget;
        NqCLID clid;
        const char *label, *tip;
    } cases[] = {
        {d->gad_count, NqCLID_TEXT, "30", ""}, // the count text shows the first map's count
        {d->lightintensity, NqCLID_FLOATGADGET, "Brightness", "Scales brightness of photon map illumination"},
        {d->quality, NqCLID_INTGADGET, "Sampling", "Number of nearest photons for estimating lighting of a point"},
        {d->gad_step, NqCLID_INTGADGET, "Wire", "Controls drawing density of photons"},
        {d->gad_filter, 0, "Filter", "Prefilter photon map illumination"},
    };
    const std::vector<NqOBJ *> all = packer_slaves(bar_data(bar)->packer);
    ASSERT_GE(all.size(), 6u);
    const size_t first = all.size() - 5;
    EXPECT_EQ(NqCL_ID(all[first - 1]), NqCLID_SEPARATORGADGET);
    for (size_t i = 0; i < 5; i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(all[first + i], c.widget);
        if (c.clid) {
            EXPECT_EQ(NqCL_ID(c.widget), c.clid);
        }
        if (c.clid != NqCLID_TEXT) {
            EXPECT_EQ(text_of(c.widget), c.label);
        }
        EXPECT_EQ(text_of(c.widget, NqGA_ToolTip), c.tip);
    }
    EXPECT_EQ(text_of(d->gad_count, NqGTA_Text), "30");
    EXPECT_EQ(layer_int_of(d->gad_count, NqGA_Conflict), 1) << "the maps hold 30 and 40 photons";
    for (NqOBJ *f : {d->size, d->gad_add, d->gad_setrad}) EXPECT_EQ(f, nullptr);
    NqINT show_edit = -1;
    NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END);
    EXPECT_EQ(show_edit, 1);
}

TEST_F(PhotonMapBarTest, NeedsUpdateAnswersForThePhotonMapTagsAndLeavesTheRestToTheBase)
{
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    auto needs = [bar](NqINT tag) { return NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)) != NULL; };
    for (NqINT tag :
         {0, (int)NqPRIMA_PointCount, (int)NqPHOA_Photons, (int)NqPHOA_Sampling, 140183, 140066, (int)NqLSA_Intensity,
          (int)NqPHOA_MaxDist, (int)NqPHOA_Stepping, (int)NqPHOM_ADDPHOTONS, (int)NqPHOM_PREFILTER})
        EXPECT_TRUE(needs(tag)) << tag;
    EXPECT_FALSE(needs(NqPHOA_PreFiltered)) << "the next listed change refreshes the Filter button";
    EXPECT_TRUE(needs(NqPRIMA_RtInvisible)) << "the base's tags stay";
}

TEST_F(PhotonMapBarTest, FilterIsEnabledOnlyWhileEverySelectedObjectIsAMapNotYetFiltered)
{
    struct Case {
        const char *what;
        std::vector<int> objects; // 0 a photon map, 1 a pre-filtered one, 2 another object
        bool disabled;
    } cases[] = {
        {"two maps", {0, 0}, false},      {"one of them pre-filtered", {0, 1}, true},
        {"another object", {0, 2}, true}, {"another object first", {2, 0}, true},
        {"nothing selected", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_scene();
        for (int kind : c.objects) {
            NqOBJ *o = kind == 2 ? add_prim(NqCLID_PRIMITIVE) : add_map(5);
            if (kind == 1) puti(o, NqPHOA_PreFiltered, 1);
        }
        NqOBJ *bar =
            (NqOBJ *)NqObjectCreate(NqCLID_PHOTONMAPTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        puti(data(bar)->gad_filter, NqGA_Disabled, !c.disabled);
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        EXPECT_EQ(layer_int_of(data(bar)->gad_filter, NqGA_Disabled) != 0, c.disabled);
        NqObjectDelete(bar);
    }
}

// Without a select list (a bar on a layer that has none) the refresh leaves the widgets alone.
TEST_F(PhotonMapBarTest, AnUpdateWithoutASelectListChangesNothing)
{
    NqOBJ *bar =
        (NqOBJ *)NqObjectCreate(NqCLID_PHOTONMAPTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, curlayer, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    puti(data(bar)->gad_filter, NqGA_Disabled, 1);
    EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
    EXPECT_EQ(layer_int_of(data(bar)->gad_filter, NqGA_Disabled), 1);
    NqObjectDelete(bar);
}

TEST_F(PhotonMapBarTest, ACreationThatFailsLeavesNothing)
{
    for (NqCLID refused : {(NqCLID)NqCLID_TEXT, (NqCLID)NqCLID_FLOATGADGET, (NqCLID)NqCLID_INTGADGET}) {
        SCOPED_TRACE(refused);
        expect_refused_creation_leaves_nothing(NqCLID_PHOTONMAPTOOLGADGET, refused);
    }
}

// Filter: Alt runs the local radius estimation, Shift (without Alt) the colour from area at once
// and unrecorded, no key the pre-filtering; only the release acts.
TEST_F(PhotonMapBarTest, FilterRunsWhatTheHeldKeysChoose)
{
    struct Case {
        bool alt, shift;
        const char *emth; // "" the colour from area
    } cases[] = {
        {false, false, "NqPreFilterPhotonMap"},
        {true, false, "NqEstimateLocalRadiusPhotonMap"},
        {false, true, ""},
        {true, true, "NqEstimateLocalRadiusPhotonMap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.alt ? "Alt " : "") + (c.shift ? "Shift" : ""));
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        NqHostSetKeyDown("Alt", c.alt);
        NqHostSetKeyDown("Shift", c.shift);
        NqMacroRecorderClear(recorder);
        const NqINT steps = undo_steps();
        EXPECT_EQ(NqSendMsgA3(bar, NqPHMAPTGM_FILTER, W(NqOGM_GADGETDOWN), NULL, NULL), bar);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0) << "a press does nothing";
        NqHostClickGadget(data(bar)->gad_filter, 0);
        if (*c.emth) {
            EXPECT_EQ(recorded(), three(c.emth));
        } else {
            EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
            EXPECT_EQ(layer_int_of(a, NqPHOA_PreFiltered), 1);
            EXPECT_EQ(layer_int_of(a, NqPHOA_Sampling), 1);
            EXPECT_EQ(layer_int_of(b, NqPHOA_PreFiltered), 0) << "only the first selected map";
            EXPECT_EQ(undo_steps(), steps) << "no undo step";
        }
        drain();
    }
}

TEST_F(PhotonMapBarTest, ColourFromAreaGivesEachPhotonTheGreyOfItsRadius)
{
    new_scene();
    NqOBJ *m = add_map(100);
    const std::vector<NqPHOTON> before = photons_of(m);
    EXPECT_EQ(NqPhotonMapColourFromArea(prims), 0);
    const std::vector<NqPHOTON> after = photons_of(m);
    ASSERT_EQ(after.size(), 100u);
    for (size_t i = 0; i < after.size(); i++) {
        EXPECT_NEAR(after[i].r, 10 * before[i].dr, 1e-5);
        EXPECT_NEAR(after[i].g, 10 * before[i].dr, 1e-5);
        EXPECT_NEAR(after[i].b, 10 * before[i].dr, 1e-5);
    }
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
}

TEST_F(PhotonMapBarTest, AddStartsThePhotonInteractorAddingToTheSelectedMap)
{
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqMacroRecorderClear(recorder);
    EXPECT_EQ(NqSendMsgA3(bar, NqPHMAPTGM_ADD, W(NqOGM_GADGETUP), NULL, NULL), bar);
    ASSERT_EQ(NqMacroRecorderCount(recorder), 2) << "the start on the layer, the setting on the interactor";
    NqOBJ *ia = nullptr;
    const NqMACRORECORD *r = NqMacroRecorderAt(recorder, 1);
    for (int t = 0; t < r->tagcount; t++)
        if (r->tags[t].ident == NqMCT_ExecOn) ia = (NqOBJ *)r->tags[t].value;
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(NqCL_ID(ia), NqCLID_IAPHOTONMAP);
    EXPECT_EQ(layer_int_of(ia, NqIAPHMAPA_Add), 1);
}

// On two maps with different values: a click changes nothing, a relative drag moves each from
// its own value in one undo step, undo restores each and the refreshed bar shows them. The end
// of a Sampling drag also re-estimates the first map's radius in a step of its own.
TEST_F(PhotonMapBarTest, AValueFieldMovesEachSelectedMapFromItsOwnValue)
{
    struct Case {
        const char *what;
        NqOBJ *NqPHMAPTOOLDATA::*widget;
        NqINT attribute;
        bool is_float;
        int estimation_steps;
    } cases[] = {
        {"Brightness", &NqPHMAPTOOLDATA::lightintensity, NqLSA_Intensity, true, 0},
        {"Sampling", &NqPHMAPTOOLDATA::quality, NqPHOA_Sampling, false, 1},
        {"Wire", &NqPHMAPTOOLDATA::gad_step, NqPHOA_Stepping, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        auto get = [&](NqOBJ *o) { return c.is_float ? getf(o, c.attribute) : (double)layer_int_of(o, c.attribute); };
        auto put = [&](NqOBJ *o, int v) { c.is_float ? putf(o, c.attribute, v) : puti(o, c.attribute, v); };
        put(a, 10);
        put(b, 20);
        NqSelGadRefresh(selgad, c.attribute);
        NqOBJ *w = data(bar)->*c.widget;
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);

        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(get(a), 10) << "a click changed the value";
        EXPECT_EQ(get(b), 20);
        drain();

        const NqINT before = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        for (int i = 0; i < 2; i++) ASSERT_TRUE(c.is_float ? NqHostGadDragFloat(w, 1.5, TRUE) : NqHostGadStepInt(w, 3));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(get(a), c.is_float ? 13 : 16);
        EXPECT_EQ(get(b), c.is_float ? 23 : 26);
        // One step for the drag; Sampling's estimation adds its own once it has run. The depth is
        // read once the work has ended: its worker opens the layer's bracket while it assigns.
        drain();
        EXPECT_EQ(undo_depth(), 0);
        EXPECT_EQ(undo_steps(), before + 1 + c.estimation_steps);

        while (undo_steps() > before + 1) ASSERT_TRUE(undo());
        ASSERT_TRUE(undo());
        EXPECT_EQ(get(a), 10);
        EXPECT_EQ(get(b), 20);
        NqSelGadRefresh(selgad, c.attribute);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << "the bar shows the restored values";
        if (c.is_float)
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 10);
        else
            EXPECT_EQ(layer_int_of(w, NqINTGA_Int), 10);
    }
}

TEST_F(PhotonMapBarTest, ACountTypedBelowOneIsStoredAsOne)
{
    for (NqOBJ *NqPHMAPTOOLDATA::*field : {&NqPHMAPTOOLDATA::quality, &NqPHMAPTOOLDATA::gad_step}) {
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        const NqINT attribute = field == &NqPHMAPTOOLDATA::quality ? NqPHOA_Sampling : NqPHOA_Stepping;
        for (NqINT typed : {0, -3, 7}) {
            SCOPED_TRACE(typed);
            NqOBJ *w = data(bar)->*field;
            ASSERT_TRUE(NqHostGadDragInt(w, typed));
            EXPECT_EQ(layer_int_of(a, attribute), typed > 0 ? typed : 1);
            EXPECT_EQ(layer_int_of(b, attribute), typed > 0 ? typed : 1);
        }
        drain();
    }
}

TEST_F(PhotonMapBarTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    putf(a, NqLSA_Intensity, 1);
    putf(b, NqLSA_Intensity, 2);
    NqOBJ *w = data(bar)->lightintensity;
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE));
    EXPECT_EQ(undo_depth(), 1);
    NqObjectDelete(selgad);
    selgad = nullptr;
    NqObjectDelete(win);
    win = window(240, 40);
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqLSA_Intensity), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqLSA_Intensity), 2);
}

// ---- the background work ----

TEST_F(PhotonMapBarTest, TheRangesCoverThePhotonsInOrder)
{
    struct Case {
        uint32_t count, threads;
        std::vector<std::pair<uint32_t, uint32_t>> ranges; // empty: refused
    } cases[] = {
        {10, 4, {{0, 2}, {3, 4}, {5, 6}, {7, 9}}},
        {3, 8, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 2}}},
        {1, 1, {{0, 0}}},
        {0, 4, {}},
        {5, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " over " + std::to_string(c.threads));
        uint32_t first[32], last[32];
        ASSERT_EQ(s3phfilter::split_ranges(c.count, c.threads, first, last), !c.ranges.empty());
        for (size_t t = 0; t < c.ranges.size(); t++) {
            EXPECT_EQ(first[t], c.ranges[t].first) << t;
            EXPECT_EQ(last[t], c.ranges[t].second) << t;
        }
    }
    // A count whose products need more than 32 bits still ends at the last photon.
    uint32_t first[32], last[32];
    ASSERT_TRUE(s3phfilter::split_ranges(4000000000u, 32, first, last));
    EXPECT_EQ(last[31], 3999999999u);
    for (int t = 1; t < 32; t++) EXPECT_EQ(first[t], last[t - 1] + 1);
}

TEST_F(PhotonMapBarTest, PreFilteringGivesTheSameResultWithAnyNumberOfWorkers)
{
    std::vector<std::vector<NqPHOTON>> results;
    for (int workers : {1, 4, 32}) {
        SCOPED_TRACE(workers);
        NqHostSetProcessorCount(workers);
        new_scene();
        NqOBJ *m = add_map(300, 7);
        ASSERT_EQ(run("NqPreFilterPhotonMap"), 1);
        drain();
        ASSERT_EQ(layer_int_of(m, NqPHOA_PreFiltered), 1);
        EXPECT_EQ(layer_int_of(m, NqPHOA_Balanced), 1);
        EXPECT_EQ(layer_int_of(m, NqPHOA_Sampling), 10) << "the former local sampling";
        EXPECT_GT(getf(m, NqPHOA_MaxDist), 0);
        results.push_back(photons_of(m));
        for (const NqPHOTON &p : results.back()) EXPECT_EQ(p.w, 1.0f);
        EXPECT_EQ(run("NqPreFilterPhotonMap"), 0) << "a pre-filtered map is not filtered again";
    }
    ASSERT_EQ(results[0].size(), 300u);
    for (size_t k = 1; k < results.size(); k++)
        for (size_t i = 0; i < results[0].size(); i++) {
            EXPECT_EQ(results[k][i].r, results[0][i].r) << i;
            EXPECT_EQ(results[k][i].g, results[0][i].g) << i;
            EXPECT_EQ(results[k][i].b, results[0][i].b) << i;
        }
}

TEST_F(PhotonMapBarTest, PreFilteringWithoutPhotonsOrWorkersStartsNothing)
{
    struct Case {
        const char *what;
        int photons, workers;
    } cases[] = {{"no photons", 0, 4}, {"no worker", 10, 0}, {"a negative count of workers", 10, -5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqHostSetProcessorCount(c.workers);
        new_scene();
        NqOBJ *m = add_map(c.photons);
        EXPECT_EQ(run("NqPreFilterPhotonMap"), 0);
        EXPECT_EQ(layer_int_of(m, NqPHOA_PreFiltered), 0);
    }
    // With no photon map first in the selection nothing starts either.
    new_scene();
    add_prim(NqCLID_PRIMITIVE);
    add_map(10);
    for (const char *emth : {"NqPreFilterPhotonMap", "NqEstimateRadiusPhotonMap", "NqEstimateLocalRadiusPhotonMap"})
        EXPECT_EQ(run(emth), 0) << emth;
}

// The operation ends on its executor's worker; what it holds is let go on the main thread, once
// the idle queue is pumped (the sanitizer build checks that nothing is left).
TEST_F(PhotonMapBarTest, TheReleaseWaitsForTheIdleQueue)
{
    for (const char *emth : {"NqPreFilterPhotonMap", "NqEstimateRadiusPhotonMap", "NqEstimateLocalRadiusPhotonMap"}) {
        SCOPED_TRACE(emth);
        new_scene();
        NqOBJ *m = add_map(50);
        NqSendMsgA(m, NqRM_REF, NULL); // kept to see the operation's own reference go
        ASSERT_EQ(run(emth), 1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!NqAppIdleMessagesPending(app) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(NqAppIdleMessagesPending(app)) << "the release waits on the idle queue";
        drain();
        NqSendMsgA(prims, NqOLAYM_REMOVE, m);
        NqSendMsgA(m, NqRM_UNREF, NULL); // the last reference: the operation let go of its own
    }
}

// The layer's progress indicator shows what runs, and the radius an estimation found.
TEST_F(PhotonMapBarTest, TheLayersProgressIndicatorShowsTheWorkAndTheRadiusFound)
{
    NqOBJ *progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(progress, nullptr);
    struct Case {
        const char *emth;
        const char *shown_first; // the text as the work starts
        const char *shown_last;  // the start of the text when it has ended
    } cases[] = {{"NqPreFilterPhotonMap", "Filtering photons", "Filtering photons"},
                 {"NqEstimateRadiusPhotonMap", "Computing radius", "Radius ="}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emth);
        new_scene();
        NqSetAttrs(prims, NqOLAYA_ProgressIndicator, progress, NqTAG_END);
        add_map(200);
        errors().clear();
        ASSERT_EQ(run(c.emth), 1);
        // The workers may already have ended on a loaded machine: then the text is the last one.
        const std::string started = text_of(progress, NqPROGREA_InfoString);
        EXPECT_TRUE(started.rfind(c.shown_first, 0) == 0 || started.rfind(c.shown_last, 0) == 0) << started;
        drain();
        EXPECT_EQ(text_of(progress, NqPROGREA_InfoString).rfind(c.shown_last, 0), 0u)
            << text_of(progress, NqPROGREA_InfoString);
        EXPECT_TRUE(errors().empty()) << errors().front();
        NqSetAttrs(prims, NqOLAYA_ProgressIndicator, NULL, NqTAG_END);
    }
    NqObjectDelete(progress);
}

// The photons edited while the work runs: its result is for photons the map no longer holds.
TEST_F(PhotonMapBarTest, AnEditDuringTheWorkDropsTheStaleResult)
{
    for (const char *emth : {"NqPreFilterPhotonMap", "NqEstimateRadiusPhotonMap", "NqEstimateLocalRadiusPhotonMap"}) {
        SCOPED_TRACE(emth);
        new_scene();
        NqOBJ *m = add_map(50, 3);
        NqFLOAT radius = 0.125;
        NqSetAttrs(m, NqPHOA_MaxDist, &radius, NqTAG_END);
        // The assign step waits for the layer's lock, which the edit holds.
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        ASSERT_EQ(NqWordToInt(NqSendEMsgA3(prims, (char *)emth, NULL, NULL, NULL)), 1);
        const std::vector<NqPHOTON> edited = random_photons(50, 9);
        NqSetAttrs(m, NqPHOA_Photons, edited.data(), NqTAG_END);
        const NqINT steps = undo_steps();
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
        drain();
        EXPECT_EQ(layer_int_of(m, NqPHOA_PreFiltered), 0);
        EXPECT_DOUBLE_EQ(getf(m, NqPHOA_MaxDist), 0.125);
        EXPECT_EQ(undo_steps(), steps) << "no undo step";
        const std::vector<NqPHOTON> now = photons_of(m);
        ASSERT_EQ(now.size(), edited.size());
        for (size_t i = 0; i < now.size(); i++) {
            EXPECT_EQ(now[i].r, edited[i].r) << i;
            EXPECT_EQ(now[i].dr, edited[i].dr) << i;
        }
    }
}

// The pre-filter's step is undone whole: the photons get back their colours and their order
// with the flags, so that filtering again starts from the unfiltered map.
TEST_F(PhotonMapBarTest, UndoingThePreFilterGivesBackThePhotonsAsTheyWere)
{
    new_scene();
    NqOBJ *m = add_map(50, 3);
    const std::vector<NqPHOTON> before = photons_of(m);
    const NqINT steps = undo_steps();
    ASSERT_EQ(run("NqPreFilterPhotonMap"), 1);
    drain();
    ASSERT_EQ(layer_int_of(m, NqPHOA_PreFiltered), 1);
    ASSERT_EQ(undo_steps(), steps + 1);
    const std::vector<NqPHOTON> filtered = photons_of(m);
    ASSERT_EQ(filtered.size(), before.size());
    bool changed = false;
    for (size_t i = 0; i < filtered.size(); i++)
        changed = changed || filtered[i].r != before[i].r || filtered[i].pos[0] != before[i].pos[0];
    ASSERT_TRUE(changed) << "the filter changed the photons";
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer_int_of(m, NqPHOA_PreFiltered), 0);
    const std::vector<NqPHOTON> now = photons_of(m);
    ASSERT_EQ(now.size(), before.size());
    for (size_t i = 0; i < now.size(); i++) {
        EXPECT_EQ(now[i].pos[0], before[i].pos[0]) << i;
        EXPECT_EQ(now[i].r, before[i].r) << i;
        EXPECT_EQ(now[i].g, before[i].g) << i;
        EXPECT_EQ(now[i].dr, before[i].dr) << i;
    }
}

// While an operation's work runs, its photon map is written in place (Colour from area), the
// map is deleted, or the scene is closed: the completion drops the result, reads nothing
// freed, and lets go of what it held.
TEST_F(PhotonMapBarTest, WorkOutlivedByItsMapOrSceneOrOvertakenByAnInPlaceEditDropsItsResult)
{
    enum What { InPlace, MapDeleted, SceneClosed };
    for (const char *emth : {"NqPreFilterPhotonMap", "NqEstimateRadiusPhotonMap", "NqEstimateLocalRadiusPhotonMap"})
        for (What what : {InPlace, MapDeleted, SceneClosed}) {
            SCOPED_TRACE(std::string(emth) + " " + std::to_string((int)what));
            new_scene();
            NqOBJ *m = add_map(50, 3);
            NqFLOAT radius = 0.125;
            NqSetAttrs(m, NqPHOA_MaxDist, &radius, NqTAG_END);
            const int maps = NqClassFind(NqCLID_PHOTONMAPMODEL)->instances;
            // The assign step waits for the layer's lock, which the change takes first.
            NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
            ASSERT_EQ(NqWordToInt(NqSendEMsgA3(prims, (char *)emth, NULL, NULL, NULL)), 1);
            std::vector<NqPHOTON> coloured;
            if (what == InPlace) {
                NqPhotonMapColourFromArea(prims);
                coloured = photons_of(m);
            }
            if (what == MapDeleted) {
                NqSendMsgA(prims, NqOLAYM_REMOVE, m);
                NqObjectDelete(m);
            }
            NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
            if (what == SceneClosed) new_scene();
            drain();
            if (what == InPlace) {
                EXPECT_DOUBLE_EQ(getf(m, NqPHOA_MaxDist), 0.125);
                const std::vector<NqPHOTON> now = photons_of(m);
                ASSERT_EQ(now.size(), coloured.size());
                for (size_t i = 0; i < now.size(); i++) {
                    EXPECT_EQ(now[i].r, coloured[i].r) << i;
                    EXPECT_EQ(now[i].dr, coloured[i].dr) << i;
                }
            } else {
                EXPECT_EQ(NqClassFind(NqCLID_PHOTONMAPMODEL)->instances, maps - 1);
            }
        }
}

// Replacing the bar, as every new selection does, takes the old bar's widgets out of the
// window with it: the window's children and every class's instances stay where they were.
TEST_F(PhotonMapBarTest, ReplacingTheBarAThousandTimesLeavesTheWindowAndTheInstancesAsTheyWere)
{
    ASSERT_NE(open(), nullptr);
    auto child_count = [this] {
        NqLIST *children = nullptr;
        NqGetAttrs(win, NqWGA_Children, &children, NqTAG_END);
        int n = 0;
        for (NqNODE *c = children ? children->head : nullptr; c && c->next; c = c->next) n++;
        return n;
    };
    auto instances = [] {
        std::vector<int> counts;
        for (uint32_t id = 0; id < NqApplicationContext->lookupsize; id++) {
            NqCLASS *cl = NqClassFind((NqCLID)id);
            counts.push_back(cl ? cl->instances : -1);
        }
        return counts;
    };
    const int children = child_count();
    const std::vector<int> counts = instances();
    for (int i = 0; i < 1000; i++) ASSERT_EQ(NqSelGadShow(selgad), 1);
    EXPECT_EQ(child_count(), children);
    EXPECT_EQ(instances(), counts);
}

} // namespace
