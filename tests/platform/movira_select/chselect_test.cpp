// The selector interactor: registered on the host's interactor base, highlighting what the
// callback keeps.
#include <gtest/gtest.h>

#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"
#include "support/host_classes.h"

namespace {

using namespace chrono;

typedef HostClassesFixture ChSelectorTest;

TEST_F(ChSelectorTest, RegistersOnTheInteractorBaseAndHighlightsThroughItsCallback)
{
    ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
    ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app)) << "again at once";
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(ChCLID_SELECTOR, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_INTACT));
    ChSelector *sel = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);

    NqOBJ *outer = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(outer && inner);
    NqSendMsgA3(outer, NqLEVM_ADDTAIL, NULL, NULL, inner);
    ChSnapData snap;
    snap.object = inner;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), inner) << "without a callback: what was hit";
    snap.object = nullptr;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), nullptr);
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, NULL), nullptr) << "no snap: nothing";

    // A callback that keeps only levels finds the object itself; one for another class finds none.
    sel->hilight = [](ChSnapData *s, ChSelector *me) {
        stubCallbackHilight_Selectables(s, me);
        return stubCallbackHilight_Class(s, me, NqCLID_LEVEL);
    };
    snap.object = inner;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), inner);
    sel->hilight = [](ChSnapData *s, ChSelector *me) {
        stubCallbackHilight_Selectables(s, me);
        return stubCallbackHilight_Class(s, me, 2008);
    };
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), nullptr);
    EXPECT_EQ(sel->highlighted, nullptr);
    NqObjectDelete(ia);
    NqObjectDelete(outer);
}

// A copy of the interactor has a selector of its own, configured as the original's: deleting
// one leaves the other's selector whole.
TEST_F(ChSelectorTest, ACopyHasASelectorOfItsOwn)
{
    ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(ChCLID_SELECTOR, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    ChSelector *sel = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);
    sel->hilight = [](ChSnapData *, ChSelector *me) {
        me->highlighted = nullptr;
        return 0;
    };
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(ia, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    ChSelector *copied = nullptr;
    NqGetAttrs(copy, ChSELA_Selector, &copied, NqTAG_END);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, sel);
    EXPECT_EQ(copied->hilight, sel->hilight);
    NqObjectDelete(copy);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ChSnapData snap;
    snap.object = level;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), nullptr) << "the original's callback still";
    NqObjectDelete(level);
    NqObjectDelete(ia);
}

} // namespace
