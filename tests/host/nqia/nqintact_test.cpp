// The interactor bases 126, 124 and 121: the points they collect from clicks and moves, the
// two-point interactor accepting by itself, and an accepted input as one undo step of the
// target layer while a cancelled one leaves it as it was.
#include "nqiatest.h"

#include "nqia/nqia2p.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"

namespace {

using namespace iatest;

enum : NqCLID { CLID_TEST2P = 3280, CLID_TESTNP = 3281 };

// The interactors under test build into their target layer on accept, inside the bracket the
// base opened: they insert a level and make two journalled writes to the selected one.
void *building_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqIAM_ACCEPT) {
        NqOBJ *layer = nullptr;
        NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
        NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqLEVA_Boolean, NqIntToWord(1), NqTAG_END);
        NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqLEVA_Boolean, NqIntToWord(2), NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class IntactTest : public IaTest {
  protected:
    NqOBJ *target = nullptr; // the selected level of the target layer

    void SetUp() override
    {
        IaTest::SetUp();
        target = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, target);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, target);
        ASSERT_TRUE(NqClassCreate(NqCLID_IA2P, CLID_TEST2P, building_dispatch, 0, NqRCA_Name, "test2p", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_IANP, CLID_TESTNP, building_dispatch, 0, NqRCA_Name, "testnp", NqTAG_END));
    }
    NqOBJ *make(NqCLID clid, NqINT onepoint = 0)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqIAA_Layer, prims, NqIA2PA_1P, NqIntToWord(onepoint), NqTAG_END);
    }
    static void click(NqOBJ *ia, NqFLOAT x, NqFLOAT z)
    {
        NqVECTOR p = {x, 0, z};
        NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p);
        NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &p);
    }
    static NqINT count2p(NqOBJ *ia) { return get_int(ia, NqIA2PA_Count); }
    static const NqVECTOR *points(NqOBJ *ia, NqINT tag)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(ia, tag, &p, NqTAG_END);
        return p;
    }
};

TEST_F(IntactTest, TheTwoPointInteractorAcceptsByItselfAsOneUndoStep)
{
    struct Case {
        const char *name;
        NqINT onepoint;
        int clicks, undos_after_first; // an undo after the first click takes it back
        int accepted_after;            // clicks until it accepted
    } cases[] = {
        {"two points", 0, 2, 0, 2},
        {"one point", 1, 1, 0, 1},
        {"first point taken back", 0, 3, 1, 3},
        {"clicks after accepting enter nothing", 0, 4, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before_steps = steps(prims), before_objs = NqObjectLayerCount(prims);
        NqOBJ *ia = make(CLID_TEST2P, c.onepoint);
        ASSERT_NE(ia, nullptr);
        for (int i = 0; i < c.clicks; ++i) {
            EXPECT_EQ(NqIaState(ia), i < c.accepted_after ? NqIASTATE_RUNNING : NqIASTATE_ACCEPTED) << i;
            click(ia, i + 1, -(i + 1));
            for (int u = 0; i == 0 && u < c.undos_after_first; ++u) {
                EXPECT_EQ(NqWordToInt(NqSendMsgA3(ia, NqIAM_UNDO, NULL, NULL, NULL)), 1);
            }
        }
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        EXPECT_EQ(count2p(ia), c.onepoint ? 1 : 2);
        const NqVECTOR *p = points(ia, NqIA2PA_Points);
        const int last = c.accepted_after; // the clicks that made the points: the last ones up to accepting
        EXPECT_EQ(p[c.onepoint ? 0 : 1].r, last);
        if (!c.onepoint) {
            EXPECT_EQ(p[0].r, last - 1);
        }
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(ia, NqIAM_UNDO, NULL, NULL, NULL)), 0); // nothing after accepting
        EXPECT_EQ(NqObjectLayerCount(prims), before_objs + 1);
        EXPECT_EQ(steps(prims), before_steps + 1);
        EXPECT_EQ(get_int(target, NqLEVA_Boolean), 2);
        EXPECT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
        EXPECT_EQ(get_int(target, NqLEVA_Boolean), 0); // both writes were one step
        NqObjectDelete(ia);
    }
}

TEST_F(IntactTest, ACancelledInteractionLeavesTheLayerAndReInitStartsAgain)
{
    NqOBJ *ia = make(CLID_TEST2P);
    click(ia, 1, 1);
    NqSendMsgA3(ia, NqIAM_CANCEL, NULL, NULL, NULL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_CANCELLED);
    EXPECT_EQ(NqObjectLayerCount(prims), 1); // the target level alone
    EXPECT_EQ(steps(prims), 0);
    NqSendMsgA3(ia, NqIAM_REINIT, NULL, NULL, NULL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
    EXPECT_EQ(count2p(ia), 0);
    click(ia, 2, 2);
    click(ia, 3, 3);
    EXPECT_EQ(NqObjectLayerCount(prims), 2);
    NqObjectDelete(ia);
}

TEST_F(IntactTest, TheNPointInteractorEndsItsPointsWithTheOneUnderThePointer)
{
    NqOBJ *ia = make(CLID_TESTNP);
    click(ia, 1, 0);
    click(ia, 2, 0);
    NqVECTOR pointer = {5, 0, 5};
    NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &pointer);
    ASSERT_EQ(get_int(ia, NqIANPA_PointCount), 2);
    const NqVECTOR *p = points(ia, NqIANPA_Points);
    EXPECT_EQ(p[0].r, 1);
    EXPECT_EQ(p[1].r, 2);
    EXPECT_EQ(p[2].r, 5);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING); // it never accepts by itself
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(ia, NqIAM_UNDO, NULL, NULL, NULL)), 1);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    EXPECT_EQ(points(ia, NqIANPA_Points)[1].r, 5); // the pointer's point stays the current one
    NqIaAcceptStep(ia, NULL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(steps(prims), 1);
    click(ia, 7, 0); // after accepting
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    NqSendMsgA3(ia, NqIAM_REINIT, NULL, NULL, NULL);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 0);
    NqObjectDelete(ia);
}

TEST_F(IntactTest, AnInteractorHasAnInteractiveLayerOfItsOwnUnlessGivenOne)
{
    NqOBJ *a = make(CLID_TEST2P), *b = make(CLID_TESTNP);
    NqOBJ *la = nullptr, *lb = nullptr;
    NqGetAttrs(a, NqIAA_InteractiveLayer, &la, NqTAG_END);
    NqGetAttrs(b, NqIAA_InteractiveLayer, &lb, NqTAG_END);
    ASSERT_TRUE(la && lb);
    EXPECT_NE(la, lb);
    EXPECT_TRUE(NqObjectIsOfKind(la, NqCLID_PRIMLAYER));
    NqSendMsgA3(la, NqPLAYM_RAWINSERT, NULL, NULL, NqObjectCreate(NqCLID_LEVEL, NqTAG_END)); // a preview
    NqObjectDelete(a); // its layer and preview go with it (the leak check sees them)
    NqOBJ *given = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *c = (NqOBJ *)NqObjectCreate(CLID_TEST2P, NqIAA_InteractiveLayer, given, NqTAG_END);
    NqSetAttrs(b, NqIAA_InteractiveLayer, given, NqTAG_END); // b's own layer goes now
    NqGetAttrs(c, NqIAA_InteractiveLayer, &la, NqTAG_END);
    EXPECT_EQ(la, given);
    NqObjectDelete(c);
    NqObjectDelete(b);
    EXPECT_EQ(NqObjectLayerCount(given), 0); // still there
    NqObjectDelete(given);
}

TEST_F(IntactTest, StatusTextsAreCopiedAndTypedInputEndsWithItsAccept)
{
    NqOBJ *ia = make(CLID_TEST2P);
    char text[16] = "Define P0";
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, text);
    text[0] = 'X';
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)"Ready");
    ASSERT_EQ(NqIaStatusCount(ia), 2);
    EXPECT_STREQ(NqIaStatusText(ia, 0), "Define P0");
    EXPECT_STREQ(NqIaStatusText(ia, -1), "Ready");
    EXPECT_EQ(NqIaStatusText(ia, 2), nullptr);
    NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIAA_UserInput), 1);
    NqSendMsgA3(ia, NqIAM_ACCEPTUSERINPUT, NULL, NULL, NULL);
    EXPECT_EQ(get_int(ia, NqIAA_UserInput), 0);
    NqCOORDSYS cs = {};
    NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
    EXPECT_EQ(cs.norm.s, 1); // the ground plane
    EXPECT_EQ(cs.vert.t, -1);
    NqObjectDelete(ia);
}

} // namespace
