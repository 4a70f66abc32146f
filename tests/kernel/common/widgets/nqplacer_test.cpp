// The placer (25) and the splitters between its panes.
#include "support/widget_fixture.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqsplitter.h"

using namespace wtest;

namespace {

class Placer : public WidgetTest {
  protected:
    NqOBJ *placer = nullptr, *left = nullptr, *right = nullptr, *splitter = nullptr;

    static NqOBJ *new_placer() { return (NqOBJ *)NqObjectCreate(NqCLID_PLACER, NqTAG_END); }

    // Two panes of half the width each, at least 100 wide, with a splitter between them.
    void two_panes(NqOBJ *frame = NULL)
    {
        placer = (NqOBJ *)NqObjectCreate(NqCLID_PLACER, NqGMA_Frame, frame, NqTAG_END);
        left = widget(100, 10);
        right = widget(100, 10);
        splitter = (NqOBJ *)NqObjectCreate(NqCLID_SPLITTER, NqTAG_END);
        NqSendMsg(placer, NqGMM_INSERT, NqGMA_Slave, left, NqPA_RX, NqIntToWord(0), NqPA_RWidth, NqIntToWord(50),
                  NqPA_RHeight, NqIntToWord(100), NqTAG_END);
        NqSendMsg(placer, NqGMM_INSERT, NqGMA_Slave, right, NqPA_RX, NqIntToWord(50), NqPA_RWidth, NqIntToWord(50),
                  NqPA_RHeight, NqIntToWord(100), NqTAG_END);
        NqSendMsg(placer, NqGMM_INSERT, NqGMA_Slave, splitter, NqPA_Splitter, NqIntToWord(1), NqPA_SplitterLeft, left,
                  NqPA_SplitterRight, right, NqTAG_END);
    }

    void mouse(int method, int x)
    {
        NqWINDOWEVENT ev = {};
        ev.type = method;
        ev.u.mouse.xy.x = (Nq1DPOINT)x;
        ev.u.mouse.xy.y = 50;
        NqSendMsgA3(splitter, method, NULL, NULL, &ev);
    }
};

} // namespace

TEST_F(Placer, RelativeGeometryIsFractionsOfTheInnerSizeRoundedHalfUp)
{
    struct Case {
        int rx, ry, rw, rh; // percent
        int width, height;
        Rect expect;
    } cases[] = {
        {25, 0, 50, 100, 400, 300, {10 + 100, 20, 200, 300}}, {0, 0, 25, 25, 10, 10, {10, 20, 3, 3}}, // 2.5 rounds up
    };
    for (const Case &c : cases) {
        NqOBJ *p = new_placer();
        NqOBJ *s = widget(0, 0);
        NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, s, NqPA_RX, NqIntToWord(c.rx), NqPA_RY, NqIntToWord(c.ry), NqPA_RWidth,
                  NqIntToWord(c.rw), NqPA_RHeight, NqIntToWord(c.rh), NqTAG_END);
        layout(p, 10, 20, c.width, c.height);
        EXPECT_TRUE(rect(s) == c.expect) << rect(s).left << "," << rect(s).top << " " << rect(s).width << "x"
                                         << rect(s).height;
        NqObjectDelete(p);
    }
}

TEST_F(Placer, PercentagesAtInsertAndThroughParameters)
{
    NqOBJ *p = new_placer();
    NqOBJ *s = widget(0, 0);
    NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, s, NqPA_X, NqIntToWord(5), NqPA_Y, NqIntToWord(6), NqPA_Width,
              NqIntToWord(30), NqPA_Height, NqIntToWord(40), NqPA_RWidth, NqIntToWord(-1), NqTAG_END);
    layout(p, 0, 0, 100, 100);
    EXPECT_TRUE(rect(s) == (Rect{0, 0, 0, 0})); // the relative values 0 still rule
    NqSendMsg(p, NqGMM_SETINSERTPARAMS, NqGMA_Slave, s, NqPA_X, NqIntToWord(5), NqPA_Y, NqIntToWord(6), NqPA_Width,
              NqIntToWord(30), NqPA_Height, NqIntToWord(40), NqPA_RX, NqIntToWord(-1), NqPA_RY, NqIntToWord(-1),
              NqPA_RWidth, NqIntToWord(-1), NqPA_RHeight, NqIntToWord(-1), NqTAG_END);
    layout(p, 0, 0, 100, 100);
    EXPECT_TRUE(rect(s) == (Rect{5, 6, 30, 40}));
    int percent = 0;
    double fraction = 0;
    NqSendMsg(p, NqGMM_GETINSERTPARAMS, NqGMA_Slave, s, NqPA_RWidth, &percent, NqPA_FRWidth, &fraction, NqTAG_END);
    EXPECT_EQ(percent, -1);
    EXPECT_DOUBLE_EQ(fraction, -0.01);
    NqObjectDelete(p);
}

// A drag is cut where a pane would fall below its minimum; the rest stays with the splitter.
TEST_F(Placer, SplitterDragsStopAtBothMinimumWidths)
{
    two_panes();
    int w = 0;
    NqGetAttrs(placer, NqWGA_MinWidth, &w, NqTAG_END);
    EXPECT_EQ(w, 200 + SPLITTER_SIZE);
    layout(placer, 0, 0, 400, 100);
    EXPECT_TRUE(rect(left) == (Rect{0, 0, 197, 100}));
    EXPECT_TRUE(rect(splitter) == (Rect{197, 0, 6, 100}));
    EXPECT_TRUE(rect(right) == (Rect{203, 0, 197, 100}));

    mouse(NqWM_LMBDOWN, 200);
    mouse(NqWM_MOUSEMOVE, 350); // +150, of which 97 fit
    EXPECT_EQ(geti(splitter, NqSPLTA_Delta), 53);
    EXPECT_TRUE(rect(right) == (Rect{300, 0, 100, 100}));
    EXPECT_EQ(rect(splitter).left, 294);

    mouse(NqWM_MOUSEMOVE, -400); // far to the left: the left pane stops at its minimum
    EXPECT_EQ(rect(left).width, 100);
    EXPECT_TRUE(rect(right) == (Rect{106, 0, 294, 100}));
    EXPECT_EQ(geti(splitter, NqSPLTA_Delta), 53 - 750 + 194);
    mouse(NqWM_LMBUP, -400);

    // Only a change of the delta moves anything.
    EXPECT_EQ(NqSendMsgA3(placer, NqPLM_SPLITCHANGED, NqIntToWord(NqWGA_Left), splitter, NULL), nullptr);
    EXPECT_TRUE(rect(right) == (Rect{106, 0, 294, 100}));
    NqObjectDelete(placer);
}

TEST_F(Placer, SplittersSitInTheFramesCoordinatesLikeTheirPanes)
{
    NqOBJ *win = window(600, 400);
    NqOBJ *frame =
        (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, win, NqWGA_FrameWidth, NqIntToWord(2), NqTAG_END);
    two_panes(frame);
    layout(placer, 50, 60, 404, 104);
    EXPECT_TRUE(rect(left) == (Rect{2, 2, 197, 100}));
    EXPECT_EQ(rect(splitter).left, rect(left).left + rect(left).width);
    EXPECT_EQ(rect(splitter).top, rect(left).top);
    EXPECT_EQ(rect(right).left, rect(splitter).left + SPLITTER_SIZE);
    NqObjectDelete(placer);
    NqObjectDelete(win);
}

TEST_F(Placer, SplitterVisibilityAndThickness)
{
    two_panes();
    NqSetAttrs(placer, NqPA_SplittersVisible, NqIntToWord(0), NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(geti(splitter, NqWGA_Visible), 0);
    EXPECT_EQ(geti(left, NqWGA_Visible), 0);
    NqSetAttrs(placer, NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(geti(left, NqWGA_Visible), 1);
    EXPECT_EQ(geti(splitter, NqWGA_Visible), 0); // left as it was

    NqSetClassAttrs(NqCLID_PLACER, NqPCA_SplitterSize, NqIntToWord(10), NqTAG_END);
    layout(placer, 0, 0, 400, 100);
    EXPECT_EQ(rect(splitter).width, 10);
    EXPECT_EQ(rect(left).width, 195);
    NqObjectDelete(placer);
}

// Removing a pane leaves the splitter without links to it: layout and drags go on safely.
TEST_F(Placer, RemovedPaneIsForgottenByItsSplitter)
{
    two_panes();
    layout(placer, 0, 0, 400, 100);
    NqSendMsgA(splitter, NqRM_REF, NULL);
    NqSendMsgA(left, NqRM_REF, NULL);
    EXPECT_EQ(remove(placer, left), placer);
    EXPECT_EQ(remove(placer, left), nullptr);
    layout(placer, 0, 0, 400, 100);
    EXPECT_TRUE(rect(right) == (Rect{203, 0, 197, 100})); // still beside its splitter
    mouse(NqWM_LMBDOWN, 200);
    mouse(NqWM_MOUSEMOVE, 250); // a splitter with one pane moves nothing
    EXPECT_TRUE(rect(right) == (Rect{203, 0, 197, 100}));
    EXPECT_EQ(geti(splitter, NqSPLTA_Delta), 0);
    EXPECT_EQ(remove(placer, splitter), placer);
    layout(placer, 0, 0, 400, 100);
    EXPECT_TRUE(rect(right) == (Rect{200, 0, 200, 100}));
    mouse(NqWM_MOUSEMOVE, 260); // no longer mapped to the placer
    EXPECT_EQ(geti(splitter, NqSPLTA_Delta), 10);
    NqObjectDelete(placer);
    NqSendMsgA(splitter, NqRM_UNREF, NULL);
    NqSendMsgA(left, NqRM_UNREF, NULL);
}

TEST_F(Placer, SlaveMayRemoveItselfTheNextSlaveOrThePlacerInItsRefresh)
{
    check_slaves_changed_by_a_refresh(NqCLID_PLACER);
}

TEST_F(Placer, SlaveMayRemoveItselfTheNextSlaveOrThePlacerDuringEveryWalk)
{
    check_members_changed_during_walks(manager_owner(NqCLID_PLACER), manager_walks());
}

// Fractions that no pixel count can follow (NaN, infinite, far too large or
// too small) give a request and a geometry in a bounded range.
TEST_F(Placer, OutOfRangeFractionsGiveBoundedSizes)
{
    const int kLargest = 1 << 24; // the largest size the placer asks for or hands out
    const double inf = HUGE_VAL, nan = NAN;
    struct Case {
        NqINT tag;
        double fraction;
        int request, width; // the placer's minimum width; the slave's width in a placer 100 wide
    } cases[] = {
        {NqPA_FRWidth, nan, 10, 10},         {NqPA_FRWidth, inf, 10, kLargest}, {NqPA_FRWidth, 1e300, 10, kLargest},
        {NqPA_FRWidth, 1e-300, kLargest, 0}, {NqPA_FRWidth, -inf, 10, 10},      {NqPA_FRX, 1 - 1e-16, kLargest, 0},
    };
    for (const Case &c : cases) {
        NqOBJ *p = new_placer();
        NqOBJ *s = widget(10, 10);
        NqFLOAT fraction = c.fraction;
        NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, s, NqPA_X, NqIntToWord(0), NqPA_Y, NqIntToWord(0), c.tag, &fraction,
                  NqTAG_END);
        int w = 0;
        NqGetAttrs(p, NqWGA_MinWidth, &w, NqTAG_END);
        EXPECT_EQ(w, c.request) << c.fraction;
        layout(p, 0, 0, 100, 100);
        EXPECT_EQ(rect(s).width, c.width) << c.fraction;
        NqObjectDelete(p);
    }
}

// A pane that grows beyond its share after the first layout takes room from the
// pane beyond its splitter; the placer keeps its size.
TEST_F(Placer, GrowingPaneWidensAtTheExpenseOfItsPartner)
{
    two_panes();
    int w = 0;
    NqGetAttrs(placer, NqWGA_MinWidth, &w, NqTAG_END);
    layout(placer, 0, 0, 400, 100);
    NqSetAttrs(left, NqWGA_MinWidth, NqIntToWord(250), NqTAG_END);
    NqGetAttrs(placer, NqWGA_MinWidth, &w, NqTAG_END);
    layout(placer, 0, 0, 400, 100);
    EXPECT_TRUE(rect(left) == (Rect{0, 0, 250, 100}));
    EXPECT_EQ(rect(splitter).left, 250);
    EXPECT_TRUE(rect(right) == (Rect{256, 0, 144, 100}));

    // Grown beyond what both can share, the panes split the room by their minimum
    // widths: the right pane keeps 100 / (400 + 100 + splitter) of it.
    NqSetAttrs(left, NqWGA_MinWidth, NqIntToWord(400), NqTAG_END);
    NqGetAttrs(placer, NqWGA_MinWidth, &w, NqTAG_END);
    layout(placer, 0, 0, 400, 100);
    const double right_share = 100.0 / (400 + 100 + SPLITTER_SIZE);
    EXPECT_EQ(rect(left).width, (int)((1 - right_share) * 400 + 0.5) - SPLITTER_SIZE / 2);
    EXPECT_EQ(rect(right).left, rect(left).width + SPLITTER_SIZE);
    NqObjectDelete(placer);
}

// A splitter between a pane above and one below: it lies across the full width
// and a vertical drag moves the boundary, stopped at the minimum heights.
TEST_F(Placer, TopAndBottomPanesShareASplitter)
{
    placer = new_placer();
    left = widget(10, 100);  // the top pane
    right = widget(10, 100); // the bottom pane
    splitter = (NqOBJ *)NqObjectCreate(NqCLID_SPLITTER, NqTAG_END);
    NqSendMsg(placer, NqGMM_INSERT, NqGMA_Slave, left, NqPA_RWidth, NqIntToWord(100), NqPA_RHeight, NqIntToWord(50),
              NqTAG_END);
    NqSendMsg(placer, NqGMM_INSERT, NqGMA_Slave, right, NqPA_RY, NqIntToWord(50), NqPA_RWidth, NqIntToWord(100),
              NqPA_RHeight, NqIntToWord(50), NqTAG_END);
    NqSendMsg(placer, NqGMM_INSERT, NqGMA_Slave, splitter, NqPA_Splitter, NqIntToWord(1), NqPA_SplitterTop, left,
              NqPA_SplitterBottom, right, NqTAG_END);
    int h = 0;
    NqGetAttrs(placer, NqWGA_MinHeight, &h, NqTAG_END);
    EXPECT_EQ(h, 200 + SPLITTER_SIZE);
    layout(placer, 0, 0, 300, 400);
    EXPECT_TRUE(rect(left) == (Rect{0, 0, 300, 197}));
    EXPECT_TRUE(rect(splitter) == (Rect{0, 197, 300, 6}));
    EXPECT_TRUE(rect(right) == (Rect{0, 203, 300, 197}));

    NqWINDOWEVENT ev = {};
    for (int method : {NqWM_LMBDOWN, NqWM_MOUSEMOVE}) {
        ev.type = method;
        ev.u.mouse.xy.x = 150;
        ev.u.mouse.xy.y = (Nq1DPOINT)(method == NqWM_LMBDOWN ? 200 : 400); // +200, of which 97 fit
        NqSendMsgA3(splitter, method, NULL, NULL, &ev);
    }
    EXPECT_TRUE(rect(right) == (Rect{0, 300, 300, 100}));
    EXPECT_EQ(rect(splitter).top, 294);
    EXPECT_EQ(geti(splitter, NqSPLTA_Delta), 103);
    NqObjectDelete(placer);
}
