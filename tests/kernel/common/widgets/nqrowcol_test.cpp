// The row/column manager (23).
#include <string.h>

#include <string>
#include <vector>

#include "support/widget_fixture.h"

using namespace wtest;

namespace {

// Checks how the row/column manager spreads its widgets over lines, either by a fixed count per
// line or by the recommended width. A test calls make() to build the manager and fill it, then
// lines() to read the result back as names and widgets. Changed attributes can make the manager
// rebuild its lines, so a test calls lines() again after each change. TearDown() deletes the
// manager, so the tests do not.
class RowCol : public WidgetTest {
  protected:
    NqOBJ *rc = nullptr;
    std::vector<NqOBJ *> widgets;

    // A rowscols of 0 selects wrapping by size against rec_width. The ASSERT below leaves only
    // this helper, so after a failed creation the calling test still runs on.
    void make(int orientation, int rowscols, int rec_width, int count, int min_w = 80)
    {
        rc = (NqOBJ *)NqObjectCreate(NqCLID_ROWCOL, NqPA_Orientation, NqIntToWord(orientation), NqRA_RowsCols,
                                     NqIntToWord(rowscols), NqWGA_RecommendedMinWidth, NqIntToWord(rec_width),
                                     NqTAG_END);
        ASSERT_NE(rc, nullptr);
        for (int i = 0; i < count; i++) {
            widgets.push_back(widget(min_w, 10));
            insert(rc, widgets.back(), 0, NqPAAF_NW);
        }
    }

    // The lines in order: their names and the widgets in each.
    struct Line {
        // A copy, so a snapshot can still be read after the manager has replaced its lines.
        std::string name;
        std::vector<NqOBJ *> widgets;
    };
    std::vector<Line> lines() const
    {
        std::vector<Line> out;
        NqLIST *outer = NULL;
        NqGetAttrs(rc, NqPA_SlaveList, &outer, NqTAG_END);
        // The loop ends at the node without a successor, the list's end marker, which must not be
        // cast to a slave.
        for (NqNODE *n = outer->head; n->next; n = n->next) {
            NqOBJ *line = ((NqPACKERSLAVE *)n)->obj;
            Line l;
            l.name = ((NqOBJECT *)line)->name ? ((NqOBJECT *)line)->name : "";
            NqLIST *inner = NULL;
            // A line is itself a manager with a slave list, so the widgets sit one level below the
            // outer list.
            NqGetAttrs(line, NqPA_SlaveList, &inner, NqTAG_END);
            for (NqNODE *m = inner->head; m->next; m = m->next) l.widgets.push_back(((NqPACKERSLAVE *)m)->obj);
            out.push_back(l);
        }
        return out;
    }

    void TearDown() override
    {
        if (rc) NqObjectDelete(rc);
        WidgetTest::TearDown();
    }
};

} // namespace

TEST_F(RowCol, FixedCountFillsRowsStackedVertically)
{
    make(NqPAOF_HORIZONTAL, 3, 0, 7);
    auto l = lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].name, "row0");
    EXPECT_EQ(l[2].name, "row2");
    EXPECT_EQ(l[0].widgets.size(), 3u);
    EXPECT_EQ(l[1].widgets.size(), 3u);
    EXPECT_EQ(l[2].widgets.size(), 1u);
    EXPECT_EQ(geti(rc, NqPA_Orientation), NqPAOF_HORIZONTAL); // the lines', not the outer packer's
    int w = 0, h = 0;
    NqGetAttrs(rc, NqWGA_MinWidth, &w, NqWGA_MinHeight, &h, NqTAG_END);
    // Three widgets of 80 side by side make 240, and three rows of 10 make 30.
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 30);
    layout(rc, 0, 0, w, h);
    // Index 4 is the second widget of the second row: one width in, one height down.
    EXPECT_EQ(rect(widgets[4]).left, 80);
    EXPECT_EQ(rect(widgets[4]).top, 10);
    EXPECT_EQ(rect(widgets[6]).top, 20);
}

TEST_F(RowCol, WrapsBySizeAgainstTheRecommendedWidth)
{
    make(NqPAOF_HORIZONTAL, 0, 200, 5);
    auto l = lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].widgets.size(), 2u); // 160; a third would make 240 > 200
    EXPECT_EQ(l[2].widgets.size(), 1u);

    // A new limit re-wraps while the count is 0; the same value again changes nothing.
    NqSetAttrs(rc, NqWGA_RecommendedMinWidth, NqIntToWord(300), NqTAG_END);
    l = lines();
    ASSERT_EQ(l.size(), 2u);
    // The first wrap used up row0 to row2, so a rebuild shows in the names. Three widgets make
    // 240, and a fourth would make 320 > 300.
    EXPECT_EQ(l[0].name, "row3");
    EXPECT_EQ(l[0].widgets.size(), 3u);
    NqSetAttrs(rc, NqWGA_RecommendedMinWidth, NqIntToWord(300), NqTAG_END);
    // A needless rebuild would have moved the name on to row5.
    EXPECT_EQ(lines()[0].name, "row3");
}

TEST_F(RowCol, ResetKeepsOrderAndParameters)
{
    // Five widgets at two per line give three lines, row0 to row2.
    make(NqPAOF_VERTICAL, 2, 0, 5);
    NqSendMsg(rc, NqGMM_SETINSERTPARAMS, NqGMA_Slave, widgets[3], NqPA_PadX, NqIntToWord(4), NqTAG_END);
    NqSetAttrs(rc, NqWGA_RecommendedMinWidth, NqIntToWord(999), NqTAG_END); // a fixed count: no reset
    EXPECT_EQ(lines()[0].name, "row0");

    NqSetAttrs(rc, NqRA_RowsCols, NqIntToWord(3), NqTAG_END);
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].name, "row3"); // the numbering goes on
    std::vector<NqOBJ *> order;
    for (const Line &line : l) order.insert(order.end(), line.widgets.begin(), line.widgets.end());
    // Joined line by line, the widgets must come out in the order of insertion.
    EXPECT_EQ(order, widgets);
    int padx = -1;
    NqSendMsg(rc, NqGMM_GETINSERTPARAMS, NqGMA_Slave, widgets[3], NqPA_PadX, &padx, NqTAG_END);
    EXPECT_EQ(padx, 4);
    // The manager's single reference is left: the move between lines neither leaked one nor
    // dropped one.
    for (NqOBJ *w : widgets) EXPECT_EQ(refcount(w), 1);

    // Removing through the lines reaches every widget.
    NqSendMsgA(widgets[4], NqRM_REF, NULL);
    // The reference taken above keeps the widget alive, so its count can still be read after the
    // removal.
    EXPECT_NE(remove(rc, widgets[4]), nullptr);
    EXPECT_EQ(refcount(widgets[4]), 1);
    NqSendMsgA(widgets[4], NqRM_UNREF, NULL);
}
