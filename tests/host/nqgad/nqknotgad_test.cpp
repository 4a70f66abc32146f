// The knot gadget reports a dragged knot to its mappings: the press and the release with the
// dragged knot's value, the drag as NqKGM_SETKNOTS with the whole row of knots.
#include <math.h>

#include <functional>
#include <vector>

#include "support/layer_fixture.h"

using namespace ltest;

typedef LayerTest KnotGad;

TEST_F(KnotGad, ADragReachesTheMappedMethodAsSetKnotsWithTheRow)
{
    NqOBJ *win = window(), *owner = probe();
    NqOBJ *kg = (NqOBJ *)NqObjectCreate(NqCLID_KNOTGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(win && owner && kg);
    NqSendMsg(kg, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    const NqFLOAT knots[] = {0, 0, 0.5, 1, 1};
    NqSendMsgA3(kg, NqKGM_SETKNOTS, W(5), NULL, (void *)knots);
    EXPECT_TRUE(calls_of(PROBE_M1).empty()); // a knot row set by the program is not reported

    // What each report carried, read while it is served.
    struct Report {
        int event;
        std::vector<NqFLOAT> values; // the row of a SETKNOTS report, else the dragged knot's value
    };
    std::vector<Report> reports;
    probe_hook() = [&](const Call &c) {
        if (c.method != PROBE_M1 || !c.p3) return;
        const int event = I(c.p1);
        if (event == NqKGM_SETKNOTS) {
            const NqFLOAT *row = (const NqFLOAT *)c.p3;
            reports.push_back({event, std::vector<NqFLOAT>(row, row + get_int(kg, NqKGA_KnotCnt))});
        } else {
            reports.push_back({event, {((const NqFLOATGVAL *)c.p3)->f}});
        }
    };
    ASSERT_TRUE(NqHostGadPress(kg));
    ASSERT_TRUE(NqHostGadDragKnot(kg, 2, 0.25));
    ASSERT_TRUE(NqHostGadDragKnot(kg, 2, 0.75));
    ASSERT_TRUE(NqHostGadRelease(kg));
    probe_hook() = nullptr;
    const Report expected[] = {{NqOGM_GADGETDOWN, {0}},
                               {NqKGM_SETKNOTS, {0, 0, 0.25, 1, 1}},
                               {NqKGM_SETKNOTS, {0, 0, 0.75, 1, 1}},
                               {NqOGM_GADGETUP, {0.75}}};
    ASSERT_EQ(reports.size(), 4u);
    for (size_t i = 0; i < reports.size(); i++) {
        EXPECT_EQ(reports[i].event, expected[i].event) << i;
        EXPECT_EQ(reports[i].values, expected[i].values) << i;
    }
    NqObjectDelete(kg);
    NqObjectDelete(owner);
    NqObjectDelete(win);
}

// A count of knots is taken from 0 to its bound: a negative or huge count is refused and the
// knots stay; knots given with a count of the same SET are that many, each finite.
TEST_F(KnotGad, ACountOutsideItsBoundAndKnotsThatAreNotFiniteAreRefused)
{
    NqOBJ *win = window();
    NqOBJ *kg = (NqOBJ *)NqObjectCreate(NqCLID_KNOTGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(kg);
    const NqFLOAT knots[] = {0, 0.5, 1};
    NqSetAttrs(kg, NqKGA_KnotCnt, W(3), NqKGA_Knots, knots, NqTAG_END);
    for (NqINT bad : {-1, -1000, 1 << 30}) {
        NqSetAttrs(kg, NqKGA_KnotCnt, W(bad), NqTAG_END);
        EXPECT_EQ(get_int(kg, NqKGA_KnotCnt), 3) << bad;
    }
    const NqFLOAT not_finite[] = {0, NAN, 1};
    NqSetAttrs(kg, NqKGA_Knots, not_finite, NqTAG_END);
    const NqFLOAT *now = nullptr;
    NqGetAttrs(kg, NqKGA_Knots, &now, NqTAG_END);
    ASSERT_TRUE(now);
    EXPECT_EQ(std::vector<NqFLOAT>(now, now + 3), std::vector<NqFLOAT>(knots, knots + 3));
    const NqFLOAT two[] = {0.25, 0.75};
    NqSetAttrs(kg, NqKGA_Knots, two, NqKGA_KnotCnt, W(2), NqTAG_END);
    NqGetAttrs(kg, NqKGA_Knots, &now, NqTAG_END);
    ASSERT_EQ(get_int(kg, NqKGA_KnotCnt), 2);
    EXPECT_EQ(std::vector<NqFLOAT>(now, now + 2), std::vector<NqFLOAT>(two, two + 2));
    NqObjectDelete(kg);
}
