// The geometry-manager base (24) and the packer (22).
#include "support/widget_fixture.h"
#include "nqwin/nqframe.h"

using namespace wtest;

namespace {

class Packer : public WidgetTest {
  protected:
    static NqOBJ *packer(int orientation)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
    }
    static void request(NqOBJ *m, int *w, int *h) { NqGetAttrs(m, NqWGA_MinWidth, w, NqWGA_MinHeight, h, NqTAG_END); }
};

} // namespace

TEST_F(Packer, BaseManagerAnswersNeutrallyAndMergesRefreshes)
{
    NqOBJ *gm = (NqOBJ *)NqObjectCreate(NqCLID_GMANAGER, NqTAG_END);
    EXPECT_EQ(geti(gm, NqGMA_ShrinkIfLargerWidth), NqGM_NOTHRESHOLD);
    EXPECT_EQ(geti(gm, NqGMA_NoShrink), 0);
    EXPECT_EQ(NqSendMsg(gm, NqGMM_INSERT, NqTAG_END), gm);
    EXPECT_EQ(NqSendMsg(gm, NqGMM_SETINSERTPARAMS, NqTAG_END), gm);
    NqObjectDelete(gm);
}

// One slave that expands over the whole packer: its cell is the packer's rectangle
// (10, 20, 100 x 50), and the anchor and fill flags place it in there.
TEST_F(Packer, AnchorsAndFillsPlaceTheSlaveInItsCell)
{
    struct Case {
        int anchor, fill;
        Rect expect;
    } cases[] = {
        {NqPAAF_CENTER, 0, {50, 40, 20, 10}},
        {NqPAAF_N, 0, {50, 20, 20, 10}},
        {NqPAAF_NE, 0, {90, 20, 20, 10}},
        {NqPAAF_E, 0, {90, 40, 20, 10}},
        {NqPAAF_SE, 0, {90, 60, 20, 10}},
        {NqPAAF_S, 0, {50, 60, 20, 10}},
        {NqPAAF_SW, 0, {10, 60, 20, 10}},
        {NqPAAF_W, 0, {10, 40, 20, 10}},
        {NqPAAF_NW, 0, {10, 20, 20, 10}},
        {NqPAAF_CENTER, NqPAPF_FILLX, {10, 40, 100, 10}},
        {NqPAAF_S, NqPAPF_FILLY, {50, 20, 20, 50}},
        {NqPAAF_NW, NqPAPF_FILLX | NqPAPF_FILLY, {10, 20, 100, 50}},
        {42, 0, {0, 0, 20, 10}}, // an unknown anchor puts it at the origin
    };
    for (const Case &c : cases) {
        NqOBJ *p = packer(NqPAOF_HORIZONTAL);
        NqOBJ *s = widget(20, 10);
        insert(p, s, NqPAPF_EXPAND | c.fill, c.anchor);
        layout(p, 10, 20, 100, 50);
        EXPECT_TRUE(rect(s) == c.expect) << "anchor " << c.anchor << " fill " << c.fill << ": " << rect(s).left << ","
                                         << rect(s).top << " " << rect(s).width << "x" << rect(s).height;
        EXPECT_EQ(widget_record(s)->manager, p);
        NqObjectDelete(p);
    }
}

TEST_F(Packer, RequestSumsAlongAndSurplusGoesToExpandingSlaves)
{
    NqOBJ *p = packer(NqPAOF_HORIZONTAL);
    NqOBJ *a = widget(40, 20), *b = widget(60, 10), *c = widget(50, 10);
    insert(p, a, NqPAPF_EXPAND);
    insert(p, b, NqPAPF_EXPAND);
    int w, h;
    request(p, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 20);
    layout(p, 0, 0, 300, 20);
    EXPECT_TRUE(rect(a) == (Rect{50, 0, 40, 20})); // centred in a cell of 140
    EXPECT_TRUE(rect(b) == (Rect{140 + 80 - 30, 5, 60, 10}));

    // Three expanding slaves share a surplus of 200: 66 each, 2 pixels go to nobody.
    insert(p, c, NqPAPF_EXPAND | NqPAPF_FILLX);
    layout(p, 0, 0, 350, 20);
    EXPECT_EQ(rect(c).left, (40 + 66) + (60 + 66));
    EXPECT_EQ(rect(c).width, 50 + 66);
    NqObjectDelete(p);
}

TEST_F(Packer, PaddingSurroundsEveryCell)
{
    NqOBJ *p = packer(NqPAOF_HORIZONTAL);
    NqOBJ *a = widget(40, 10), *b = widget(60, 10);
    for (NqOBJ *s : {a, b})
        NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, s, NqPA_PadX, NqIntToWord(5), NqPA_Anchor, NqIntToWord(NqPAAF_NW),
                  NqTAG_END);
    int w, h;
    request(p, &w, &h);
    EXPECT_EQ(w, 120);
    layout(p, 0, 0, 120, 10);
    EXPECT_EQ(rect(a).left, 5);
    EXPECT_EQ(rect(b).left, 55);
    NqObjectDelete(p);
}

// A slave with one zero dimension is not counted when the surplus is shared,
// and so does not take a share it would overflow the packer with.
TEST_F(Packer, SlaveWithAZeroDimensionTakesNoSurplus)
{
    NqOBJ *p = packer(NqPAOF_HORIZONTAL);
    NqOBJ *a = widget(40, 20), *thin = widget(0, 20);
    insert(p, a, NqPAPF_EXPAND | NqPAPF_FILLX);
    insert(p, thin, NqPAPF_EXPAND | NqPAPF_FILLX);
    layout(p, 0, 0, 300, 20);
    EXPECT_EQ(rect(a).width, 300);
    EXPECT_LE(rect(thin).left + rect(thin).width, 300);

    // A slave of 0 x 0 is neither moved nor refreshed.
    NqOBJ *none = widget(0, 0);
    insert(p, none);
    refreshed().clear();
    layout(p, 0, 0, 300, 20);
    for (NqOBJ *r : refreshed()) EXPECT_NE(r, none);
    EXPECT_EQ(rect(none).left, 0);
    NqObjectDelete(p);
}

// Labelled fields in nested packers: the value parts line up at the largest
// label, and the request leaves room for the padding around aligned slaves.
TEST_F(Packer, AlignmentPointsLineUpThroughNestedPackers)
{
    NqOBJ *outer = packer(NqPAOF_VERTICAL);
    NqOBJ *row1 = packer(NqPAOF_HORIZONTAL), *row2 = packer(NqPAOF_HORIZONTAL);
    NqOBJ *f1 = widget(60, 10, 50), *f2 = widget(100, 10, 10);
    insert(row1, f1, 0, NqPAAF_NW);
    insert(row2, f2, 0, NqPAAF_NW);
    EXPECT_EQ(geti(row1, NqWGA_AlignX), 50); // along a horizontal packer: its slave's point
    for (NqOBJ *row : {row1, row2})
        NqSendMsg(outer, NqGMM_INSERT, NqGMA_Slave, row, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqPA_PadX,
                  NqIntToWord(4), NqTAG_END);
    int w, h;
    request(outer, &w, &h);
    EXPECT_EQ(geti(outer, NqWGA_AlignX), 50);
    EXPECT_EQ(w, 50 + (100 - 10) + 2 * 4);
    layout(outer, 10, 0, w, h);
    EXPECT_EQ(rect(f1).left + 50, rect(f2).left + 10);
    EXPECT_EQ(rect(row1).left, 10 + 4);
    EXPECT_EQ(rect(row2).left, 10 + 4 + 40);
    EXPECT_EQ(rect(row2).width, 100); // not clipped
    NqObjectDelete(outer);
}

// REMOVE names a slave anywhere in the tree: nested managers that do not hold
// it let the walk go on to the slaves after them.
TEST_F(Packer, RemoveReachesSlavesThroughAndAfterNestedManagers)
{
    NqOBJ *outer = packer(NqPAOF_VERTICAL);
    NqOBJ *placer = (NqOBJ *)NqObjectCreate(NqCLID_PLACER, NqTAG_END);
    NqOBJ *inner = packer(NqPAOF_HORIZONTAL);
    NqOBJ *bare = (NqOBJ *)NqObjectCreate(NqCLID_GMANAGER, NqTAG_END); // answers every REMOVE
    NqOBJ *a = widget(10, 10), *b = widget(10, 10), *c = widget(10, 10), *stranger = widget(10, 10);
    for (NqOBJ *s : {a, b, c, stranger}) NqSendMsgA(s, NqRM_REF, NULL);
    insert(placer, a);
    insert(outer, bare);
    insert(outer, placer);
    insert(outer, b);
    insert(outer, inner);
    insert(inner, c);
    NqOBJ *pm = NULL;
    NqGetAttrs(inner, NqGMA_ParentManager, &pm, NqTAG_END);
    EXPECT_EQ(pm, outer);

    for (NqOBJ *s : {b, c, a}) {
        EXPECT_EQ(refcount(s), 2);
        EXPECT_NE(remove(outer, s), nullptr);
        EXPECT_EQ(refcount(s), 1);
        EXPECT_EQ(widget_record(s)->manager, nullptr);
    }
    EXPECT_EQ(remove(outer, stranger), nullptr);
    NqObjectDelete(outer);
    for (NqOBJ *s : {a, b, c, stranger}) NqSendMsgA(s, NqRM_UNREF, NULL);
}

TEST_F(Packer, InsertAfterAndParametersPerOrientation)
{
    NqOBJ *p = packer(NqPAOF_VERTICAL);
    NqOBJ *a = widget(10, 10), *b = widget(10, 10), *c = widget(10, 10);
    insert(p, a);
    NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, b, NqPA_InsertAfter, NULL, NqTAG_END);
    NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, c, NqPA_InsertAfter, b, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(p, NqPAM_GETFIRSTSLAVE, NULL), b);
    layout(p, 0, 0, 10, 30);
    EXPECT_EQ(rect(b).top, 0);
    EXPECT_EQ(rect(c).top, 10);
    EXPECT_EQ(rect(a).top, 20);

    // Parameters of the other orientation change only that set and keep the cached request.
    int w, h;
    request(p, &w, &h);
    NqSendMsg(p, NqGMM_SETINSERTPARAMS, NqGMA_Slave, a, NqPA_Orientation, NqIntToWord(NqPAOF_HORIZONTAL), NqPA_PadY,
              NqIntToWord(7), NqTAG_END);
    int pady = -1;
    NqSendMsg(p, NqGMM_GETINSERTPARAMS, NqGMA_Slave, a, NqPA_PadY, &pady, NqTAG_END);
    EXPECT_EQ(pady, 0);
    NqSendMsg(p, NqGMM_GETINSERTPARAMS, NqGMA_Slave, a, NqPA_Orientation, NqIntToWord(NqPAOF_HORIZONTAL), NqPA_PadY,
              &pady, NqTAG_END);
    EXPECT_EQ(pady, 7);
    NqSetAttrs(p, NqPA_Orientation, NqIntToWord(NqPAOF_HORIZONTAL), NqTAG_END);
    request(p, &w, &h);
    EXPECT_EQ(h, 10 + 14);

    Nq2DPOINT before_all = {0, 0};
    EXPECT_EQ(NqSendMsgA(p, NqPAM_GETSLAVEBYPOSITION, &before_all), nullptr);
    NqObjectDelete(p);
}

TEST_F(Packer, StealthAndNoShrink)
{
    NqOBJ *p = packer(NqPAOF_HORIZONTAL);
    NqOBJ *a = widget(200, 10);
    insert(p, a);
    NqSetAttrs(p, NqGMA_Stealth, NqIntToWord(1), NqTAG_END);
    int w, h;
    request(p, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(geti(a, NqWGA_Visible), 0);
    NqSetAttrs(p, NqGMA_Stealth, NqIntToWord(0), NqGMA_NoShrink, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(geti(a, NqWGA_Visible), 1);

    request(p, &w, &h);
    EXPECT_EQ(w, 200);
    NqSetAttrs(a, NqWGA_MinWidth, NqIntToWord(150), NqWGA_Width, NqIntToWord(150), NqTAG_END);
    request(p, &w, &h);
    EXPECT_EQ(w, 200); // does not shrink
    NqSetAttrs(p, NqGMA_ShrinkIfLargerWidth, NqIntToWord(180), NqTAG_END);
    request(p, &w, &h);
    EXPECT_EQ(w, 150);
    NqObjectDelete(p);
}

TEST_F(Packer, FrameBordersAddToTheRequestAndSlavesSitInTheFrame)
{
    NqOBJ *win = window();
    NqOBJ *frame =
        (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, win, NqWGA_FrameWidth, NqIntToWord(2), NqTAG_END);
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, frame, NqTAG_END);
    NqOBJ *a = widget(40, 20);
    insert(p, a, 0, NqPAAF_NW);
    int w, h;
    request(p, &w, &h);
    EXPECT_EQ(w, 44);
    EXPECT_EQ(h, 24);
    layout(p, 30, 40, 44, 24);
    EXPECT_TRUE(rect(frame) == (Rect{30, 40, 44, 24}));
    EXPECT_TRUE(rect(a) == (Rect{2, 2, 40, 20})); // in the frame's coordinates
    NqObjectDelete(p);
    NqObjectDelete(win);
}

TEST_F(Packer, SlaveMayRemoveItselfTheNextSlaveOrThePackerInItsRefresh)
{
    check_slaves_changed_by_a_refresh(NqCLID_PACKER);
}

// Hiding, insert parameters, removals, gadget enumeration and recommended sizes
// all walk the slaves; a slave may change the packer on each of them.
TEST_F(Packer, SlaveMayRemoveItselfTheNextSlaveOrThePackerDuringEveryWalk)
{
    std::vector<Walk> walks = manager_walks();
    walks.push_back({"enumerate gadgets", [](NqOBJ *m) { NqSendMsgA3(m, NqGMM_ENUMGADGETS, NULL, W(PROBE_M1), NULL); },
                     [](int method, void *) { return method == NqGMM_ENUMGADGETS; }});
    walks.push_back(
        {"recommend a size", [](NqOBJ *m) { NqSetAttrs(m, NqWGA_RecommendedMinWidth, W(30), NqTAG_END); },
         [](int method, void *p3) { return method == NqRM_SET && NqTagFind(NqWGA_RecommendedMinWidth, (NqTAG *)p3); }});
    check_members_changed_during_walks(manager_owner(NqCLID_PACKER), walks);
}

// A copy of a packer manages none of the original's slaves: it answers an empty slave list,
// and going, it leaves the slaves with the original, which still lays them out.
TEST_F(Packer, ACopyManagesNoneOfTheOriginalsSlaves)
{
    NqOBJ *pk = packer(NqPAOF_HORIZONTAL);
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_MinWidth, NqIntToWord(30), NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_MinWidth, NqIntToWord(20), NqTAG_END);
    ASSERT_TRUE(pk && a && b);
    NqSendMsg(pk, NqGMM_INSERT, NqGMA_Slave, a, NqTAG_END);
    NqSendMsg(pk, NqGMM_INSERT, NqGMA_Slave, b, NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(pk, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqLIST *slaves = NULL;
    NqGetAttrs(copy, NqPA_SlaveList, &slaves, NqTAG_END);
    ASSERT_NE(slaves, nullptr);
    EXPECT_TRUE(NqListIsEmpty(slaves));
    EXPECT_EQ(NqSendMsgA(copy, NqPAM_GETFIRSTSLAVE, NULL), nullptr);
    NqObjectDelete(copy);
    EXPECT_EQ(NqSendMsgA(pk, NqPAM_GETFIRSTSLAVE, NULL), a);
    NqOBJ *manager = NULL;
    NqGetAttrs(b, NqWGA_Manager, &manager, NqTAG_END);
    EXPECT_EQ(manager, pk);
    int w = 0, h = 0;
    request(pk, &w, &h);
    EXPECT_EQ(w, 50);
    NqObjectDelete(pk);
}
