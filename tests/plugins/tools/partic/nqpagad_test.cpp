// The particle tools' gadgets: the filler's page, shown by the particle page for two selected
// "fill" systems with different values (a click writes nothing, a relative drag moves each from
// its own value in one undo step, closing mid-drag closes it, an undo refreshes the page), the
// entropizer's page, and the interactors' control-bar gadgets (shown and set through the running
// interactor, each of its own class below the base).
#include <dlfcn.h>

#include <string>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiastandin.h"
#include "nqobj/nqpaemit.h"
#include "nqobj/nqparticles.h"
#include "oops/nqwidget.h"
#include "plugins/tools/partic/nqpartic.h"
#include "primgad/p3pa1d.h"
#include "primgad/p3partic.h"
#include "selgad/s3cgad.h"
#include "support/nqtestdirs.h"
#include "support/selgad_fixture.h"

namespace {

class PaGad : public stest::SelGadTest {
  protected:
    NqOBJ *propwin = nullptr;
    void SetUp() override
    {
        SelGadTest::SetUp();
        // A host with the particle page, which shows the pages of the constructors.
        ASSERT_TRUE(NqRegisterParticle1DPropGadgetClass(app));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqpartic" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        NqSetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, NqIntToWord(NqPAPG_TAB_CONSTRUCTOR), NqTAG_END);
    }
    void TearDown() override
    {
        if (propwin) NqObjectDelete(propwin);
        SelGadTest::TearDown();
    }
    NqOBJ *system(double lifetime_rnd)
    {
        NqFLOAT v = lifetime_rnd;
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Constructor, "fill", NqPAA_LifeTimeRnd, &v, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    static NqOBJ *find_of_kind(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = w ? (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w) : nullptr;
        for (NqNODE *n = rec ? rec->children.head : nullptr; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqObjectIsOfKind(child, clid)) return child;
            if (NqOBJ *inner = find_of_kind(child, clid)) return inner;
        }
        return nullptr;
    }
    // The filler's page in the properties window of the selection, or NULL.
    NqOBJ *open_fill_page()
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        NqOBJ *window = nullptr;
        if (propwin) NqGetAttrs(propwin, NqPRPWINA_Window, &window, NqTAG_END);
        return find_of_kind(window, NqCLID_PARTICLEFILLGADGET);
    }
    int steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    static double rnd_of(NqOBJ *o) { return getf(o, NqPAA_LifeTimeRnd); }
    // Runs the plug-in's exported registration `name`.
    int call(const char *name)
    {
        void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqpartic" NqPLUGIN_SUFFIX).c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
        int (*registration)(NqAPP *) = lib ? (int (*)(NqAPP *))dlsym(lib, name) : nullptr;
        if (lib) dlclose(lib); // the loader's handle keeps it open
        return registration ? registration(app) : -1;
    }
};

TEST_F(PaGad, TheFillPageWritesADragAsOneStepFromEachSystemsOwnValue)
{
    NqOBJ *a = system(0.1), *b = system(0.3);
    NqOBJ *page = open_fill_page();
    ASSERT_NE(page, nullptr) << "the particle page shows the filler's page";
    NqOBJ *field = s3cgad::widget_for(s3cgad::panel_of(page), NqPAPGPA_LifeTimeRnd);
    ASSERT_NE(field, nullptr);
    const int before = steps();
    NqHostGadPress(field);
    NqHostGadRelease(field);
    EXPECT_DOUBLE_EQ(rnd_of(a), 0.1);
    EXPECT_DOUBLE_EQ(rnd_of(b), 0.3);
    EXPECT_EQ(steps(), before);

    NqHostGadPress(field);
    NqHostGadDragFloat(field, 0.25, 1);
    NqHostGadDragFloat(field, 0.25, 1);
    NqHostGadRelease(field);
    EXPECT_DOUBLE_EQ(rnd_of(a), 0.6);
    EXPECT_DOUBLE_EQ(rnd_of(b), 0.8);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(rnd_of(a), 0.1);
    EXPECT_DOUBLE_EQ(rnd_of(b), 0.3);
    NqINT conflict = 0;
    NqGetAttrs(field, NqGA_Conflict, &conflict, NqTAG_END);
    EXPECT_NE(conflict, 0) << "the open page shows the restored, differing values";

    // Closing mid-drag closes the step.
    NqHostGadPress(field);
    NqHostGadDragFloat(field, 0.5, 1);
    NqObjectDelete(propwin);
    propwin = nullptr;
    EXPECT_DOUBLE_EQ(rnd_of(a), 0.6);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(rnd_of(a), 0.1);
    EXPECT_DOUBLE_EQ(rnd_of(b), 0.3);
}

TEST_F(PaGad, TheColourSwitchSetsEverySelectedSystemAndAnUndoShowsItAgain)
{
    NqOBJ *a = system(0.1), *b = system(0.1);
    NqOBJ *page = open_fill_page();
    ASSERT_NE(page, nullptr);
    NqOBJ *box = s3cgad::widget_for(s3cgad::panel_of(page), NqPAPGPA_EmitColor);
    ASSERT_NE(box, nullptr);
    NqHostGadChooseInt(box, 1);
    EXPECT_EQ(layer_int_of(a, NqPAA_EmitColor), 1);
    EXPECT_EQ(layer_int_of(b, NqPAA_EmitColor), 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(layer_int_of(a, NqPAA_EmitColor), 0);
    EXPECT_EQ(layer_int_of(box, NqGCBA_Checked), 0);
}

// The page refreshes on a change of what it shows, the colour array included, and on no other.
TEST_F(PaGad, TheFillPageAsksForTheChangesItShows)
{
    system(0.1);
    NqOBJ *page = open_fill_page();
    ASSERT_NE(page, nullptr);
    const struct {
        NqINT tag;
        bool wanted;
    } rows[] = {{0, true},
                {NqPAA_LifeTimeRnd, true},
                {NqPAA_EmitColor, true},
                {NqPRIMA_PointwiseColor, true},
                {NqPAA_CreationRate, false}};
    for (const auto &r : rows)
        EXPECT_EQ(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(r.tag)) != nullptr, r.wanted)
            << r.tag;
}

// The entropizer's page is registered by its caller alone, and is the filler's twin.
TEST_F(PaGad, TheEntropizersPageExistsOnlyWhenRegistered)
{
    EXPECT_EQ(NqClassFind(NqCLID_PARTICLETOEGADGET), nullptr);
    ASSERT_EQ(call("NqRegisterParticleToeGadgetClass"), 1);
    NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLETOEGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(page, NqCLID_PROPERTIESGADGETS));
    EXPECT_NE(s3cgad::widget_for(s3cgad::panel_of(page), NqPAPGPA_LifeTimeRnd), nullptr);
    NqObjectDelete(page);
}

// The control bar shows each tool's own control gadget (the distributor's is the base's, the
// entropizer's is installed by its caller): it shows the running interactor's settings and sets
// them, a step from the interactor's own value.
TEST_F(PaGad, TheControlBarShowsAndSetsTheInteractor)
{
    ASSERT_EQ(call("NqRegisterIaPaToeClass"), 1);
    ASSERT_EQ(call("NqRegisterIaPaToeGadgetClass"), 1);
    NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IATOETER), NULL,
                     NqIntToWord(NqCLID_IAPATOEGADGET));
    const struct {
        NqCLID ia, gadget;
    } rows[] = {{NqCLID_IAPAEMIT, NqCLID_IAPAEMITGADGET},
                {NqCLID_IAPAFILL, NqCLID_IAPAFILLGADGET},
                {NqCLID_IAPADISTR, NqCLID_IAPABASEGADGET},
                {NqCLID_IATOETER, NqCLID_IAPATOEGADGET}};
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.gadget);
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(r.ia, NqTAG_END);
        ASSERT_NE(ia, nullptr);
        ASSERT_EQ(NqIaBarStart(bar, ia, curlayer, prims, NULL), 1);
        NqOBJ *strip = NqIaBarGadget(bar, 0);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(NqCL_ID(strip), r.gadget);
        EXPECT_TRUE(NqObjectIsOfKind(strip, NqCLID_IAPABASEGADGET));
        NqOBJ *panel = s3cgad::panel_of(strip);
        NqOBJ *maxcount = s3cgad::widget_for(panel, NqPACTLPA_MaxCount);
        ASSERT_NE(maxcount, nullptr);
        EXPECT_EQ(layer_int_of(maxcount, NqINTGA_Int), 20000);
        NqHostGadPress(maxcount);
        NqHostGadStepInt(maxcount, 5);
        NqHostGadRelease(maxcount);
        EXPECT_EQ(layer_int_of(ia, NqIAPABASEA_MaxCount), 20005);
        NqHostGadChooseInt(s3cgad::widget_for(panel, NqPACTLPA_Type), NqIAPABT_3D);
        EXPECT_EQ(layer_int_of(ia, NqIAPABASEA_Type), NqIAPABT_3D);
        NqIaBarStop(bar);
        NqObjectDelete(ia);
    }
    NqObjectDelete(bar);
}

} // namespace
