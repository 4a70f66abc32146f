// The host's interactor gadgets and the control and status bars that show them while an
// interactor runs.
#include <functional>
#include <set>

#include "nqia/nqiagad.h"
#include "nqia/nqiastandin.h"
#include "oops/nqmodel.h"
#include "support/widget_fixture.h"

using namespace wtest;

namespace {

constexpr NqCLID CLID_RECGAD = 980001;  // an interactor gadget that records its updates
constexpr NqCLID CLID_FAILGAD = 980002; // one whose creation fails after its base made its part
constexpr NqCLID CLID_OTHERIA = 980003; // an interactor class the running one is not of

// One message a recording gadget received. The list keeps them in order of arrival, so a test can
// check both how many came and that the question came before the update.
struct Update {
    NqOBJ *gadget;
    int method;
    NqINT tag;
};
// The list, the tag set and the hook are function statics that outlive a test, so SetUp resets all
// three.
std::vector<Update> &updates_seen()
{
    static std::vector<Update> list;
    return list;
}
std::set<NqINT> &wanted() // the tags the recording gadgets show
{
    static std::set<NqINT> tags;
    return tags;
}
// Runs inside each recorded update, after it is logged. An empty function means nothing extra
// happens.
std::function<void(NqOBJ *)> &on_doupdate()
{
    static std::function<void(NqOBJ *)> hook;
    return hook;
}

// Both update messages carry the changed tag in p3. The question is answered from wanted(), so a
// test decides by tag whether an update should follow; everything else goes to the base class.
void *recgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqIAGADM_NEEDSUPDATE:
        updates_seen().push_back({obj, method, (NqINT)NqWordToInt(p3)});
        return NqIntToWord(wanted().count((NqINT)NqWordToInt(p3)) ? 1 : 0);
    case NqIAGADM_DOUPDATE:
        updates_seen().push_back({obj, method, (NqINT)NqWordToInt(p3)});
        // The hook may delete the bar and this gadget with it, so obj must not be touched after
        // this call.
        if (on_doupdate()) on_doupdate()(obj);
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *failgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        // The base class builds a complete object first, which is deleted again before NULL is
        // returned. The bar thus meets a creation that fails late, not one that never began.
        if (NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3)) NqObjectDelete(o);
        return NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class IaBar : public WidgetTest {
  protected:
    NqOBJ *win = nullptr, *interactor = nullptr;
    void SetUp() override
    {
        WidgetTest::SetUp();
        updates_seen().clear();
        // Tag 0 is the one the update at a bar's start carries, so by default the recorder accepts
        // that first update and no other.
        wanted() = {0};
        on_doupdate() = nullptr;
        ASSERT_TRUE(NqRegisterModelClass(app));
        ASSERT_TRUE(NqRegisterNumInteractorGadgetClass(app) && NqRegisterIaControlGadgetClass(app));
        ASSERT_TRUE(NqRegisterControlBarClass(app) && NqRegisterStatusBarClass(app));
        // The recorder derives from the number gadget, whose class therefore has to be registered
        // first.
        ASSERT_TRUE(NqClassCreate(NqCLID_NUMINTERACTORGADGET, CLID_RECGAD, recgad_dispatch, 0, NqRCA_Name, "recgad",
                                  NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_INTERACTORGADGET, CLID_FAILGAD, failgad_dispatch, 0, NqRCA_Name, "failgad",
                                  NqTAG_END));
        win = window();
        interactor = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END); // stands for a running interactor
    }
    void TearDown() override
    {
        // The hook can hold references to a test's locals, so it is dropped before anything is
        // deleted.
        on_doupdate() = nullptr;
        NqObjectDelete(interactor);
        NqObjectDelete(win);
        WidgetTest::TearDown();
    }
    NqOBJ *bar(NqCLID clid) { return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTAG_END); }
    // The message goes to the class object itself, not to a bar. An installation therefore serves
    // each bar of that class started later, as the two rounds of the stop and delete test rely on.
    static void install(NqCLID barclass, NqCLID iaclass, NqCLID gadclass)
    {
        NqSendMsgA3((NqOBJ *)NqClassFind(barclass), NqIBCM_INSTALLGADGET, NqIntToWord(iaclass), NULL,
                    NqIntToWord(gadclass));
    }
    void change(NqINT tag) { NqSendMsg(interactor, NqMM_CHANGED, tag, NULL, NqTAG_END); }
    // Counts over all recording gadgets together; which gadget got the message is not compared.
    int count(int method, NqINT tag) const
    {
        int n = 0;
        for (const Update &u : updates_seen()) n += u.method == method && u.tag == tag;
        return n;
    }
};

TEST_F(IaBar, ShowsTheGadgetsInstalledInItsOwnClassForTheInteractor)
{
    // Five installations go to the status bar but one gadget results: the duplicate counts once,
    // and the other interactor class, the failing gadget and the unknown class add nothing. Hence
    // the start below returns 1.
    install(NqCLID_STATUSBAR, NqCLID_MODEL, CLID_RECGAD);
    install(NqCLID_STATUSBAR, NqCLID_MODEL, CLID_RECGAD); // twice: one gadget
    install(NqCLID_STATUSBAR, CLID_OTHERIA, NqCLID_NUMINTERACTORGADGET);
    install(NqCLID_STATUSBAR, NqCLID_MODEL, CLID_FAILGAD);            // fails: skipped
    install(NqCLID_STATUSBAR, NqCLID_MODEL, 980099);                  // no such class: skipped
    install(NqCLID_CONTROLBAR, NqCLID_MODEL, NqCLID_IACONTROLGADGET); // the other bar
    NqOBJ *status = bar(NqCLID_STATUSBAR), *control = bar(NqCLID_CONTROLBAR);
    NqOBJ *layer = probe();

    EXPECT_EQ(NqIaBarStart(status, interactor, layer, NULL, NULL), 1);
    EXPECT_EQ(NqIaBarStart(control, interactor, layer, NULL, NULL), 1);
    NqOBJ *num = NqIaBarGadget(status, 0), *ctl = NqIaBarGadget(control, 0);
    ASSERT_TRUE(num && ctl);
    EXPECT_TRUE(NqObjectIsOfKind(num, CLID_RECGAD));
    EXPECT_TRUE(NqObjectIsOfKind(ctl, NqCLID_IACONTROLGADGET));
    // Starting from NULL makes an attribute that is not answered fail the checks below.
    NqOBJ *got_ia = NULL, *got_layer = NULL, *gmanager = NULL;
    NqGetAttrs(num, NqIAGADA_Interactor, &got_ia, NqIAGADA_CurrentLayer, &got_layer, NqIAGADA_Gmanager, &gmanager,
               NqTAG_END);
    EXPECT_EQ(got_ia, interactor);
    EXPECT_EQ(got_layer, layer);
    EXPECT_NE(gmanager, nullptr);
    EXPECT_EQ(count(NqIAGADM_DOUPDATE, 0), 1); // the first show updates everything

    NqIaBarStop(status);
    EXPECT_EQ(NqIaBarGadgetCount(status), 0);
    NqObjectDelete(status);
    NqObjectDelete(control); // a running bar deleted takes its gadgets with it
    NqObjectDelete(layer);
}

TEST_F(IaBar, EachChangeOfTheInteractorAsksThenUpdatesWhereWanted)
{
    install(NqCLID_STATUSBAR, NqCLID_MODEL, CLID_RECGAD);
    NqOBJ *status = bar(NqCLID_STATUSBAR);
    ASSERT_EQ(NqIaBarStart(status, interactor, NULL, NULL, NULL), 1);
    wanted() = {0, 77};
    // Drops the records of the update made at the start, so only the two changes are counted.
    updates_seen().clear();
    change(77);
    change(78);
    // Three records: 77 is asked and updated, 78 is only asked because it is not in wanted().
    ASSERT_EQ(updates_seen().size(), 3u);
    EXPECT_EQ(updates_seen()[0].method, NqIAGADM_NEEDSUPDATE);
    EXPECT_EQ(updates_seen()[1].method, NqIAGADM_DOUPDATE);
    EXPECT_EQ(updates_seen()[1].tag, 77);
    EXPECT_EQ(count(NqIAGADM_NEEDSUPDATE, 78), 1);
    EXPECT_EQ(count(NqIAGADM_DOUPDATE, 78), 0);

    NqIaBarStop(status); // stopped: the interactor's news reach nobody
    updates_seen().clear();
    change(77);
    EXPECT_TRUE(updates_seen().empty());
    NqObjectDelete(status);
}

TEST_F(IaBar, AGadgetThatStopsOrDeletesItsBarWhileUpdatedEndsTheWalk)
{
    install(NqCLID_STATUSBAR, NqCLID_MODEL, CLID_RECGAD);
    // A second gadget beside the recorder gives the bar more than one to walk when the hook takes
    // it away. It does not log, so the counts below concern the recorder alone.
    install(NqCLID_STATUSBAR, NqCLID_MODEL, NqCLID_NUMINTERACTORGADGET);
    struct Case {
        const char *name;
        bool delete_bar;
    } cases[] = {{"stop", false}, {"delete", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *status = bar(NqCLID_STATUSBAR);
        ASSERT_EQ(NqIaBarStart(status, interactor, NULL, NULL, NULL), 2);
        bool deleted = false;
        // Set only after the start, which itself sends an update with tag 0 and would fire the
        // hook too early.
        on_doupdate() = [&](NqOBJ *) {
            if (c.delete_bar) {
                NqObjectDelete(status);
                deleted = true;
            } else {
                NqIaBarStop(status);
            }
        };
        wanted() = {0, 77};
        updates_seen().clear();
        change(77);
        on_doupdate() = nullptr;
        EXPECT_EQ(count(NqIAGADM_DOUPDATE, 77), 1);
        // After the delete round status points to a freed bar, so only the stop round may query it
        // and delete it.
        if (!deleted) {
            EXPECT_EQ(NqIaBarGadgetCount(status), 0);
            NqObjectDelete(status);
        }
        updates_seen().clear();
        change(77); // the bar no longer follows the interactor
        EXPECT_TRUE(updates_seen().empty());
    }
}

TEST_F(IaBar, ControlGadgetKeepsWhatItsStripOffers)
{
    NqOBJ *g =
        (NqOBJ *)NqObjectCreate(NqCLID_IACONTROLGADGET, NqWGA_Parent, win, NqIACONTROLGADA_ShowAccept, W(1), NqTAG_END);
    ASSERT_NE(g, nullptr);
    // Each variable starts at the opposite of its expected value, so the checks prove that both
    // were written.
    NqBOOL accept = 0, cancel = 1;
    NqGetAttrs(g, NqIACONTROLGADA_ShowAccept, &accept, NqIACONTROLGADA_ShowCancel, &cancel, NqTAG_END);
    EXPECT_EQ(accept, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, NULL), nullptr); // shows nothing of its own
    NqObjectDelete(g);
}

} // namespace
