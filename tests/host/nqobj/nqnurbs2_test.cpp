// The host's NURBS2 curve: one radius per control point beside the NURBS curve's points, read
// one by one and set on the selected points, undone with the layer's bracket.
#include <math.h>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqobj/nqnurbs2.h"
#include "nqobj/nqpolygon.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Tests on the layer fixture, whose layer supplies the undo bracket used in the second test.
typedef LayerTest Nurbs2;

// Reads the count and the radius row together and copies the row, so a result stays valid when the
// curve's own array changes later.
std::vector<double> radii_of(NqOBJ *c)
{
    NqINT n = 0;
    NqFLOAT *r = nullptr;
    NqGetAttrs(c, NqNUA_Count, &n, NqNURBS2A_Radius, &r, NqTAG_END);
    return r ? std::vector<double>(r, r + n) : std::vector<double>{};
}

TEST_F(Nurbs2, RadiiFollowTheCountAndAreReadOneByOne)
{
    const NqFLOAT given[] = {0.5, 1.5, 2.5};
    // The radii stand before the count in the list and all three still arrive, so the count has to
    // be applied first whatever the order of the tags.
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS2, NqNURBS2A_Radius, given, NqNUA_Count, W(3), NqTAG_END);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(c, NqCLID_NURBS));
    EXPECT_EQ(radii_of(c), (std::vector<double>{0.5, 1.5, 2.5}));
    struct Case {
        intptr_t index;
        bool found;
        double radius;
    } cases[] = {{0, true, 0.5}, {2, true, 2.5}, {3, false, 0}, {-1, false, 0}};
    for (const Case &k : cases) {
        NqFLOAT scratch = 0;
        // The point's index goes in the last parameter. A null answer means that there is no such
        // point, as for 3 and -1 on a curve with three points.
        const NqFLOAT *r = (const NqFLOAT *)NqSendMsgA3(c, NqNURBS2M_GETRADIUS, &scratch, NULL, W(k.index));
        ASSERT_EQ(r != nullptr, k.found) << k.index;
        if (r) {
            EXPECT_EQ(*r, k.radius) << k.index;
        }
    }
    // A point gained gets radius 1; the kept points keep theirs; its own row given back is kept.
    NqSetAttrs(c, NqNUA_Count, W(4), NqTAG_END);
    EXPECT_EQ(radii_of(c), (std::vector<double>{0.5, 1.5, 2.5, 1}));
    NqFLOAT *own = nullptr;
    NqGetAttrs(c, NqNURBS2A_Radius, &own, NqTAG_END);
    // The row handed back is the curve's own array of four values while five are wanted. The four
    // must survive the resizing and the fifth gets the default 1, without a read past the old end.
    NqSetAttrs(c, NqNURBS2A_Radius, own, NqNUA_Count, W(5), NqTAG_END);
    EXPECT_EQ(radii_of(c), (std::vector<double>{0.5, 1.5, 2.5, 1, 1}));
    NqFLOAT d = 3;
    NqSetAttrs(c, NqNURBS2A_Diameter, &d, NqNURBS2A_ScanLineQuality, W(40), NqTAG_END);
    EXPECT_EQ(get_float(c, NqNURBS2A_Diameter), 3.0);
    EXPECT_EQ(get_int(c, NqNURBS2A_ScanLineQuality), 40);
    NqObjectDelete(c);
}

TEST_F(Nurbs2, SetSelectedRadiusChangesOnlyTheSelectedPointsAndIsUndone)
{
    NqOBJ *c = add(NqCLID_NURBS2);
    NqSetAttrs(c, NqNUA_Count, W(3), NqTAG_END);
    // The record holds a value and a flag: FALSE sets the radius to the value, TRUE adds the value
    // to it.
    NqFLOATGVAL two = {2, FALSE};
    EXPECT_EQ(NqSendMsgA3(c, NqNURBS2M_SETSELECTEDRADIUS, &two, NULL, NULL), nullptr) << "no point selected";
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
    // The bracket makes the edit one step, so a single UNDO below brings back the radius 1 of
    // point 1.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    EXPECT_NE(NqSendMsgA3(c, NqNURBS2M_SETSELECTEDRADIUS, &two, NULL, NULL), nullptr);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(radii_of(c), (std::vector<double>{1, 2, 1}));
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(radii_of(c), (std::vector<double>{1, 1, 1}));
    // A relative record adds to each selected point's own radius; no number is refused.
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(2), NULL, NULL);
    // Points 1 and 2 are selected now, because undoing the radius did not drop the selection of
    // point 1. Adding 0.5 to {1, 3, 5} therefore gives {1, 3.5, 5.5}.
    NqFLOAT r[3] = {1, 3, 5};
    NqSetAttrs(c, NqNURBS2A_Radius, r, NqTAG_END);
    NqFLOATGVAL step = {0.5, TRUE}, none = {NAN, FALSE};
    EXPECT_NE(NqSendMsgA3(c, NqNURBS2M_SETSELECTEDRADIUS, &step, NULL, NULL), nullptr);
    EXPECT_EQ(radii_of(c), (std::vector<double>{1, 3.5, 5.5}));
    EXPECT_EQ(NqSendMsgA3(c, NqNURBS2M_SETSELECTEDRADIUS, &none, NULL, NULL), nullptr);
    EXPECT_EQ(radii_of(c), (std::vector<double>{1, 3.5, 5.5}));
}

} // namespace
