// The compass input device (899).
#include <math.h>
#include <string.h>

#include "nqwin/nqwinstandin.h"
#include "support/widget_fixture.h"
#include "nqwin/nqfont.h"
#include "nqwin/nqrecdc.h"

using namespace wtest;

namespace {

// The compass opens a popup as a child of win, follows the mouse with a needle and reports choices
// to target as PROBE_M1 calls, which the tests read back through calls(). A session runs from OPEN
// through MOVE to ACCEPT or CANCEL. What the popup draws is read from the calls recorded by its
// draw context.
class Compass : public WidgetTest {
  protected:
    NqOBJ *win = nullptr, *target = nullptr, *compass = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        win = window(1000, 1000);
        target = probe();
        compass = (NqOBJ *)NqObjectCreate(NqCLID_COMPASS, NqCOMPASSA_Window, win, NqCOMPASSA_Target, target,
                                          NqCOMPASSA_TargetMethod, NqIntToWord(PROBE_M1), NqTAG_END);
        ASSERT_NE(compass, nullptr);
    }

    void TearDown() override
    {
        // A test may end with the popup still open, so it is closed first. The compass goes before
        // the window and the target it refers to.
        NqSendMsgA(compass, NqCOMPASSM_CANCEL, NULL);
        NqObjectDelete(compass);
        NqObjectDelete(win);
        NqObjectDelete(target);
        WidgetTest::TearDown();
    }

    void send(int method, int x, int y)
    {
        NqWINDOWEVENT ev = {};
        ev.type = NqWM_MOUSEMOVE;
        ev.u.mouse.xy.x = (Nq1DPOINT)x;
        ev.u.mouse.xy.y = (Nq1DPOINT)y;
        NqSendMsgA3(compass, method, NULL, NULL, &ev);
    }

    // The accepted choice for a needle at (dx, dy) from the centre (mouse speed 0.5).
    std::pair<int, int> accepted(int dx, int dy)
    {
        // Reports from an earlier session would otherwise be found first.
        calls().clear();
        send(NqCOMPASSM_OPEN, 500, 500);
        // The needle moves half as far as the mouse, so the offset is doubled: a needle at (64, 0)
        // needs the mouse at (628, 500).
        send(NqCOMPASSM_MOVE, 500 + 2 * dx, 500 + 2 * dy);
        NqSendMsgA(compass, NqCOMPASSM_ACCEPT, NULL);
        // Moves report through PROBE_M1 too; a first parameter of 1 marks the accepted choice. The
        // second is the ring and the third the direction.
        for (const Call &c : calls())
            if (c.method == PROBE_M1 && NqWordToInt(c.p1) == 1) return {NqWordToInt(c.p2), NqWordToInt(c.p3)};
        // No real choice looks like this, since the dead zone itself reports (-1, -1).
        return {-99, -99};
    }

    // The window has no children of its own, so its first child is the popup.
    NqOBJ *popup() const
    {
        NqWIDGET *w = widget_record(win);
        return NqListIsEmpty(&w->children) ? NULL : (NqOBJ *)w->children.head;
    }

    // Needs an open popup.
    NqOBJ *popup_dc() const
    {
        NqOBJ *dc = NULL;
        NqGetAttrs(popup(), NqWA_DrawContext, &dc, NqTAG_END);
        return dc;
    }
};

} // namespace

TEST_F(Compass, ChoiceOfDeadZoneRingsAndDirections)
{
    NqSetAttrs(compass, NqCOMPASSA_Circles, NqIntToWord(2), NqTAG_END);
    // Directions count clockwise from 0, which is up, in steps of 45 degrees; y grows downwards.
    // The rings fit a dead radius of 5 and a ring width of 60: length 4 is no choice, 5 to 64 is
    // ring 0 and 65 starts ring 1. With two circles, length 400 still gives ring 1.
    struct Case {
        int dx, dy, ring, direction;
    } cases[] = {
        {0, -4, -1, -1}, {0, -5, 0, 0},   {64, 0, 0, 2},    {65, 0, 1, 2},  {100, 0, 1, 2},
        {400, 0, 1, 2},  {21, -21, 0, 1}, {30, 0, 0, 2},    {21, 21, 0, 3}, {0, 30, 0, 4},
        {-21, 21, 0, 5}, {-30, 0, 0, 6},  {-21, -21, 0, 7}, {0, 0, -1, -1},
    };
    for (const Case &c : cases) {
        auto got = accepted(c.dx, c.dy);
        EXPECT_EQ(got.first, c.ring) << c.dx << "," << c.dy;
        EXPECT_EQ(got.second, c.direction) << c.dx << "," << c.dy;
    }
}

// Each direction spans 45 degrees centred on its axis: the boundaries lie at 22.5 degrees.
TEST_F(Compass, DirectionsChangeAtTheTwentyTwoAndAHalfDegreeBoundaries)
{
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 8; k++) {
        const double boundary = (22.5 + 45 * k) * pi / 180; // clockwise from up
        // One degree to either side of each boundary is tested. For k = 0 the angles 21.5 and 23.5
        // give (73, -186) and (80, -183), directions 0 and 1. At length 200, rounding to whole
        // pixels shifts the angle by about 0.2 degrees at most, too little to cross the boundary.
        for (int side : {-1, 1}) {
            const double phi = boundary + side * pi / 180;
            const int dx = (int)lround(200 * sin(phi)), dy = (int)lround(-200 * cos(phi));
            // Past the last boundary, at 337.5 degrees, the direction wraps from 7 to 0.
            const int expect = side < 0 ? k : (k + 1) % 8;
            EXPECT_EQ(accepted(dx, dy).second, expect) << "boundary " << k << " side " << side;
        }
    }
}

TEST_F(Compass, PopupIsCentredOnTheMouseInsideTheWindow)
{
    send(NqCOMPASSM_OPEN, 500, 500);
    ASSERT_NE(popup(), nullptr);
    // Half of 170 x 140 is 85 x 70, so the popup starts at (415, 430).
    EXPECT_TRUE(rect(popup()) == (Rect{500 - 85, 500 - 70, 170, 140}));
    NqSendMsgA(compass, NqCOMPASSM_CANCEL, NULL);
    EXPECT_EQ(popup(), nullptr);

    const char *labels[8] = {};
    NqSetAttrs(compass, NqCOMPASSA_Labels, labels, NqTAG_END);
    send(NqCOMPASSM_OPEN, 20, 500);
    // Centring would put the left edge at 20 - 85 = -65, so it is moved to 0.
    EXPECT_TRUE(rect(popup()) == (Rect{0, 430, 170, 140}));
    NqSendMsgA(compass, NqCOMPASSM_REFRESH, NULL);
    // The needle starts at the dial's centre, 85 pixels from the window's edge.
    NqOBJ *dc = popup_dc();
    bool found = false;
    for (int i = 0; i < NqRecDCCount(dc) && !found; i++) {
        const NqDRAWCALL *call = NqRecDCCall(dc, i);
        // A polygon of two points is the simple needle, and its first point is the centre.
        if (call->method == NqDCM_POLY && call->count == 2) {
            EXPECT_EQ(call->points[0].x, 85);
            EXPECT_EQ(call->points[0].y, 70);
            found = true;
        }
    }
    EXPECT_TRUE(found);

    // The popup is still open, so a second OPEN is reported as an error.
    send(NqCOMPASSM_OPEN, 20, 500);
    EXPECT_TRUE(error_contains("compass already open"));
}

TEST_F(Compass, OnlyTheTextAfterTheKeyIsShown)
{
    // The part before the colon is the key. Index 2 is the direction to the right, where the moves
    // below point.
    const char *labels[8] = {NULL, NULL, "copy:Duplicate", NULL, NULL, NULL, NULL, NULL};
    NqSetAttrs(compass, NqCOMPASSA_Labels, labels, NqTAG_END);
    send(NqCOMPASSM_OPEN, 500, 500);
    send(NqCOMPASSM_MOVE, 560, 500);
    send(NqCOMPASSM_MOVE, 562, 500); // reports the choice of the needle before this move
    ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
    EXPECT_EQ(NqWordToInt(calls_of(PROBE_M1)[0].p3), 2);
    NqOBJ *dc = popup_dc();
    int texts = 0;
    for (int i = 0; i < NqRecDCCount(dc); i++) {
        const NqDRAWCALL *call = NqRecDCCall(dc, i);
        if (call->method != NqDCM_TEXT) continue;
        texts++;
        EXPECT_STREQ(call->text, "Duplicate");
    }
    // The seven null labels draw no text.
    EXPECT_EQ(texts, 1);
}

TEST_F(Compass, SmallMovesAndBadRadiiAreHarmless)
{
    send(NqCOMPASSM_OPEN, 500, 500);
    send(NqCOMPASSM_MOVE, 501, 500); // half a pixel of needle: it does not move
    EXPECT_TRUE(calls_of(PROBE_M1).empty());
    NqSendMsgA(compass, NqCOMPASSM_CANCEL, NULL);

    // Values out of range are raised to the smallest usable ones: the radius to 1 and the dead
    // radius to 0.
    NqSetClassAttrs(NqCLID_COMPASS, NqCOMPASSCA_Radius, NqIntToWord(0), NqCOMPASSCA_DeadRadius, NqIntToWord(-3),
                    NqTAG_END);
    int radius = -1, dead = -1;
    NqGetClassAttrs(NqCLID_COMPASS, NqCOMPASSCA_Radius, &radius, NqCOMPASSCA_DeadRadius, &dead, NqTAG_END);
    EXPECT_EQ(radius, 1);
    EXPECT_EQ(dead, 0);
    // Zero circles still leave one ring: with radius 1, a needle of length 40 lands in ring 0.
    NqSetAttrs(compass, NqCOMPASSA_Circles, NqIntToWord(0), NqTAG_END);
    const char *labels[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    NqSetAttrs(compass, NqCOMPASSA_Labels, labels, NqTAG_END);
    auto got = accepted(40, 0);
    EXPECT_EQ(got.first, 0);
    EXPECT_EQ(got.second, 2);
    // These values belong to the class and not to this compass, so they are put back.
    NqSetClassAttrs(NqCLID_COMPASS, NqCOMPASSCA_Radius, NqIntToWord(60), NqCOMPASSCA_DeadRadius, NqIntToWord(5),
                    NqTAG_END);
}

// The arrow needle: with (dx, dy) from the centre M to the tip N, the tail Q lies
// a third behind the centre and the barbs R, L a sixth across, truncated towards zero.
TEST_F(Compass, ArrowNeedleHasItsTailBehindTheCentre)
{
    NqSetClassAttrs(NqCLID_COMPASS, NqCOMPASSCA_SimpleNeedle, NqIntToWord(0), NqTAG_END);
    // For the mouse at (560, 530) the needle is (30, 15), so N = (115, 85) and Q = (85 - 10, 70 -
    // 5) = (75, 65). A sixth across is 15 / 6 = 2 and 30 / 6 = 5, which gives R = (87, 65) and L =
    // (83, 75).
    struct Case {
        int mouse_x, mouse_y;
        Nq2DPOINT arrow[6]; // Q, N, R, Q, L, N in popup coordinates; the centre is (85, 70)
    } cases[] = {
        {560, 530, {{75, 65}, {115, 85}, {87, 65}, {75, 65}, {83, 75}, {115, 85}}},
        {438, 562, {{95, 60}, {54, 101}, {90, 75}, {95, 60}, {80, 65}, {54, 101}}},
    };
    for (const Case &c : cases) {
        send(NqCOMPASSM_OPEN, 500, 500);
        send(NqCOMPASSM_MOVE, c.mouse_x, c.mouse_y);
        NqOBJ *dc = popup_dc();
        const NqDRAWCALL *needle = NULL;
        for (int i = 0; i < NqRecDCCount(dc); i++) {
            const NqDRAWCALL *call = NqRecDCCall(dc, i);
            // There is no break, so the last arrow drawn wins, which is the one after the move.
            if (call->method == NqDCM_POLY && call->count == 6) needle = call;
        }
        ASSERT_NE(needle, nullptr) << c.mouse_x;
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(needle->points[k].x, c.arrow[k].x) << c.mouse_x << " point " << k;
            EXPECT_EQ(needle->points[k].y, c.arrow[k].y) << c.mouse_x << " point " << k;
        }
        NqSendMsgA(compass, NqCOMPASSM_CANCEL, NULL);
    }
    NqSetClassAttrs(NqCLID_COMPASS, NqCOMPASSCA_SimpleNeedle, NqIntToWord(1), NqTAG_END);
}

// Near the owner window's right and bottom edges the popup moves inside and the
// dial's centre with it.
TEST_F(Compass, PopupStaysInsideTheRightAndBottomEdges)
{
    // The last position that fits is 1000 - 170 = 830 across and 1000 - 140 = 860 down. For x =
    // 995 centring would give 910, so 830 is used, while x = 500 stays at 415.
    struct Case {
        int x, y;
        Rect popup;
    } cases[] = {
        {995, 500, {830, 430, 170, 140}},
        {500, 990, {415, 860, 170, 140}},
        {999, 999, {830, 860, 170, 140}},
    };
    const char *labels[8] = {};
    NqSetAttrs(compass, NqCOMPASSA_Labels, labels, NqTAG_END);
    for (const Case &c : cases) {
        send(NqCOMPASSM_OPEN, c.x, c.y);
        ASSERT_NE(popup(), nullptr);
        EXPECT_TRUE(rect(popup()) == c.popup) << c.x << "," << c.y;
        NqSendMsgA(compass, NqCOMPASSM_REFRESH, NULL);
        NqOBJ *dc = popup_dc();
        for (int i = 0; i < NqRecDCCount(dc); i++) {
            const NqDRAWCALL *call = NqRecDCCall(dc, i);
            if (call->method != NqDCM_POLY || call->count != 2) continue;
            EXPECT_EQ(call->points[0].x, 85) << c.x << "," << c.y; // the needle starts at the dial's centre
            EXPECT_EQ(call->points[0].y, 70) << c.x << "," << c.y;
            // Only the first needle recorded is checked.
            break;
        }
        // Closed so that the next case can open it again.
        NqSendMsgA(compass, NqCOMPASSM_CANCEL, NULL);
    }
}

// Label boxes that would cross the popup's right or bottom edge end one pixel inside it.
TEST_F(Compass, LabelBoxesStayInsideThePopupsRightAndBottomEdges)
{
    // The window is lower than the usual 140 pixels, so the popup shrinks to 90 and its centre
    // lies at (85, 45).
    NqOBJ *low = window(1000, 90); // the popup is 170 x 90
    NqSetAttrs(compass, NqCOMPASSA_Window, low, NqTAG_END);
    const char *labels[8] = {NULL, NULL, "Duplicate", NULL, "Duplicate", NULL, NULL, NULL};
    NqSetAttrs(compass, NqCOMPASSA_Labels, labels, NqTAG_END);
    // The popup belongs to low here, so popup() and popup_dc(), which look in win, cannot be used.
    NqWINDOWEVENT ev = {};
    ev.u.mouse.xy.x = 500;
    ev.u.mouse.xy.y = 45;
    NqSendMsgA3(compass, NqCOMPASSM_OPEN, NULL, NULL, &ev);
    NqSendMsgA(compass, NqCOMPASSM_REFRESH, NULL);
    NqOBJ *dc = NULL;
    NqOBJ *pop = (NqOBJ *)widget_record(low)->children.head;
    NqGetAttrs(pop, NqWA_DrawContext, &dc, NqTAG_END);
    std::vector<Rect> boxes; // left, top, right, bottom
    for (int i = 0; i < NqRecDCCount(dc); i++) {
        const NqDRAWCALL *call = NqRecDCCall(dc, i);
        if (call->method == NqDCM_RECTFILL)
            boxes.push_back({(int)call->rect[0], (int)call->rect[1], (int)call->rect[2], (int)call->rect[3]});
    }
    // "Duplicate" has nine characters of a fixed width.
    const int w = 9 * NqFONT_CHARWIDTH, h = NqFONT_LINEHEIGHT;
    ASSERT_EQ(boxes.size(), 2u);
    // A box is the text plus 2 pixels on each side. To end at 169, a box w + 4 wide starts at 165
    // - w, which is 170 - w - 5; in the same way the lower box ends at 89 and starts at 85 - h.
    EXPECT_TRUE(boxes[0] == (Rect{170 - w - 5, 45 - h / 2 - 2, 169, 45 + h / 2 + 2}));   // direction 2: right edge
    EXPECT_TRUE(boxes[1] == (Rect{85 - w / 2 - 2, 90 - h - 5, 85 - w / 2 + w + 2, 89})); // direction 4: bottom edge
    // The popup is closed before its owner window is deleted.
    NqSendMsgA(compass, NqCOMPASSM_CANCEL, NULL);
    NqObjectDelete(low);
}
