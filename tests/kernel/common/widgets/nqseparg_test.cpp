// The separator (1465) and the spacer (43).
#include <vector>

#include "nqwin/nqwinstandin.h"
#include "support/widget_fixture.h"
#include "nqwin/nqrecdc.h"

using namespace wtest;

namespace {

// Checks what the separator draws and how it stretches, and that the spacer keeps only plain
// gadget attributes. Each test creates its gadget as a child of the window from SetUp().
// TearDown() deletes that window and its children with it, so the tests delete no gadgets
// themselves. The drawing is read from the separator's recording draw context, fetched with
// dc_of() and compared call by call in expect_groove().
class Separator : public WidgetTest {
  protected:
    NqOBJ *win = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        win = window();
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        WidgetTest::TearDown();
    }

    static NqOBJ *dc_of(NqOBJ *o)
    {
        NqOBJ *dc = NULL;
        NqGetAttrs(o, NqWA_DrawContext, &dc, NqTAG_END);
        return dc;
    }

    struct P {
        int x, y;
    };

    // The drawing of one groove: clear, the shadow edges, the foreground colour, swap.
    static void expect_groove(NqOBJ *dc, int first, std::vector<P> a, std::vector<P> b)
    {
        // One groove is seven calls starting at index first. A failed ASSERT leaves only this
        // helper, not the test.
        ASSERT_GE(NqRecDCCount(dc), first + 7);
        const int methods[7] = {NqDCM_CLEAR, NqDCM_SETCOLORINDEX, NqDCM_POLY,       NqDCM_SETCOLORINDEX,
                                NqDCM_POLY,  NqDCM_SETCOLORINDEX, NqDCM_SWAPBUFFERS};
        // A -1 marks a call whose value is not compared.
        const int values[7] = {NqWCOL_BACKGROUND, NqWCOL_BOTTOMSHADOW, -1, NqWCOL_TOPSHADOW, -1, NqWCOL_FOREGROUND, -1};
        for (int i = 0; i < 7; i++) {
            const NqDRAWCALL *c = NqRecDCCall(dc, first + i);
            EXPECT_EQ(c->method, methods[i]) << i;
            if (values[i] >= 0) {
                EXPECT_EQ(c->value, values[i]) << i;
            }
        }
        // Calls 2 and 4 are the two polylines: a is drawn in the bottom shadow colour, b in the
        // top shadow colour.
        for (int k : {2, 4}) {
            const NqDRAWCALL *c = NqRecDCCall(dc, first + k);
            const std::vector<P> &want = k == 2 ? a : b;
            // Checked before the points are read, so the loop stays within the recorded ones.
            ASSERT_EQ(c->count, 3);
            for (int i = 0; i < 3; i++) {
                EXPECT_EQ(c->points[i].x, want[i].x) << k << "/" << i;
                EXPECT_EQ(c->points[i].y, want[i].y) << k << "/" << i;
            }
        }
    }
};

} // namespace

TEST_F(Separator, DrawsASunkenGrooveOfItsWindowSize)
{
    NqOBJ *sep = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(sep, nullptr);
    NqOBJ *dc = dc_of(sep);
    NqSendMsgA(sep, NqWGM_REALIZE, NULL);
    // Drops whatever realizing drew, so that only the resize is counted.
    NqRecDCClear(dc);
    // Both sizes go in one call, and exactly one groove of seven calls must follow.
    NqSetAttrs(sep, NqWGA_Width, NqIntToWord(40), NqWGA_Height, NqIntToWord(3),
               NqTAG_END); // the toolkit reports the new size
    EXPECT_EQ(NqRecDCCount(dc), 7);
    // A size of 40 x 3 puts the last pixels at x = 39 and y = 2.
    expect_groove(dc, 0, {{0, 2}, {0, 0}, {39, 0}}, {{0, 2}, {39, 2}, {39, 0}});

    // The same orientation again draws nothing but still reaches the window; another one redraws.
    NqRecDCClear(dc);
    NqSetAttrs(sep, NqWGA_Orientation, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(NqRecDCCount(dc), 0);
    NqSetAttrs(sep, NqWGA_Orientation, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(widget_record(sep)->orientation, 0);
    // The size is still 40 x 3, but with orientation 0 both lines start at the right end, x = 39,
    // instead of the left.
    expect_groove(dc, 0, {{39, 0}, {0, 0}, {0, 2}}, {{39, 0}, {39, 2}, {0, 2}});
}

TEST_F(Separator, StretchesAcrossItsLayoutDirection)
{
    NqOBJ *sep = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, win, NqWGA_Orientation, NqIntToWord(0),
                                         NqTAG_END);
    EXPECT_EQ(geti(sep, NqWGA_ExpandX), 1);
    EXPECT_EQ(geti(sep, NqWGA_ExpandY), 0);
    EXPECT_EQ(geti(sep, NqWGA_MinWidth), 3);
    EXPECT_EQ(geti(sep, NqWGA_MinHeight), 3);
    // The answer follows the direction passed in, not the separator's own orientation, which is 0
    // for both calls.
    EXPECT_EQ(NqSendMsgA(sep, NqWGM_GETEXPANDFLAGS, NqIntToWord(1)), NqIntToWord(2));
    EXPECT_EQ(NqSendMsgA(sep, NqWGM_GETEXPANDFLAGS, NqIntToWord(0)), NqIntToWord(1));

    // Before any size event the groove is drawn with a size of 0: points at -1.
    NqOBJ *dc = dc_of(sep);
    NqSendMsgA(sep, NqWM_REFRESHWINDOW, NULL);
    // With width and height 0, the last pixel works out as 0 - 1 = -1. The record is not cleared
    // first, so this refresh must be the first drawing since creation.
    expect_groove(dc, 0, {{-1, 0}, {0, 0}, {0, -1}}, {{-1, 0}, {-1, -1}, {0, -1}});
}

TEST_F(Separator, SpacerIsAPlainGadget)
{
    NqOBJ *sp = (NqOBJ *)NqObjectCreate(NqCLID_SPGADGET, NqWGA_Parent, win, NqWGA_Width, NqIntToWord(10), NqWGA_Height,
                                        NqIntToWord(5), NqGA_Selected, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(sp, nullptr);
    // The width given at creation also becomes the minimum.
    EXPECT_EQ(geti(sp, NqWGA_MinWidth), 10);
    // The selection passed at creation is ignored, while the active-report flag set below is kept.
    EXPECT_EQ(geti(sp, NqGA_Selected), 0);
    NqSetAttrs(sp, NqGA_ReportActive, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(geti(sp, NqGA_ReportActive), 1);
    // Without a parent there is no window, and creation fails.
    EXPECT_EQ(NqObjectCreate(NqCLID_SPGADGET, NqTAG_END), nullptr);
}
