// The host's NURBS curve: its points, order and knots as real data, and the operations the
// tool bars run on it.
#include <math.h>

#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Tests of the NURBS curve on the layer fixture. Most build a curve on the x axis with line_curve,
// send it a message or attributes, and read the result back through the small readers below; along
// a line the expected points can be worked out by hand.
typedef LayerTest Nurbs;

// A curve through the points (x, 0, 0) for each x given.
NqOBJ *line_curve(const std::vector<double> &xs, int order, int closed = 0)
{
    std::vector<NqVECTOR> pts;
    for (double x : xs) pts.push_back(NqVECTOR{x, 0, 0});
    // The count is deliberately last in the list. Creation has to take the count and the order
    // before it reads the points, or it would not know how many to copy. The caller deletes the
    // curve.
    return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Points3, pts.data(), NqNUA_Closed, W(closed), NqNUA_Order,
                                   W(order), NqNUA_Count, W((intptr_t)pts.size()), NqTAG_END);
}

std::vector<double> xs_of(NqOBJ *c)
{
    NqINT n = 0;
    NqFLOAT *p = nullptr;
    // The points are read as a flat row of floats, four to a point: x, y, z and the weight. Point
    // i therefore starts at 4 * i.
    NqGetAttrs(c, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
    std::vector<double> out;
    for (int i = 0; i < n; i++) out.push_back(p[4 * i]);
    return out;
}

std::vector<double> knots_of(NqOBJ *c)
{
    NqINT n = 0, k = 0;
    NqFLOAT *knots = nullptr;
    NqGetAttrs(c, NqNUA_Count, &n, NqNUA_Order, &k, NqNUA_Knots, &knots, NqTAG_END);
    // A curve has count + order knots, so both numbers are read along with the row; 4 points of
    // order 3 give 7 knots.
    return std::vector<double>(knots, knots + n + k);
}

// Checks the points, the order and the knots that the curve makes for itself when none are given.
TEST_F(Nurbs, CreationTakesCountAndOrderFirstAndMakesClampedKnots)
{
    NqOBJ *c = line_curve({0, 1, 2, 3}, 3);
    EXPECT_EQ(xs_of(c), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(get_int(c, NqNUA_Order), 3);
    // Clamped knots repeat each end value as often as the order. With 4 points of order 3 there
    // are 4 - 3 + 1 = 2 spans, so the row runs from 0 to 2 with one inner knot at 1.
    EXPECT_EQ(knots_of(c), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
    EXPECT_EQ(p[3], 1.0); // 3D points get weight 1
    // Closing the curve makes its knots uniform.
    NqSetAttrs(c, NqNUA_Closed, W(1), NqTAG_END);
    EXPECT_EQ(knots_of(c), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    NqObjectDelete(c);
}

// Guards against reading a source array that is resized by the same call: the pointer given is the
// curve's own and holds fewer values than the new count or order asks for.
TEST_F(Nurbs, ItsOwnArraysGivenBackWithAnotherCountKeepWhatTheyHold)
{
    NqOBJ *c = line_curve({0, 1, 2}, 2);
    for (NqINT tag : {NqNUA_Points, NqNUA_Points3}) {
        void *own = nullptr;
        NqGetAttrs(c, tag, &own, NqTAG_END);
        // Three points are held and five wanted. The first three are kept and the two gained lie
        // at x = 0; nothing may be read beyond the old array.
        NqSetAttrs(c, NqNUA_Count, W(5), tag, own, NqTAG_END); // more than the array holds
        EXPECT_EQ(xs_of(c), (std::vector<double>{0, 1, 2, 0, 0})) << tag;
        // Back to three points, so that the second tag starts from the same curve.
        NqSetAttrs(c, NqNUA_Count, W(3), NqTAG_END);
    }
    NqFLOAT *knots = nullptr;
    NqGetAttrs(c, NqNUA_Knots, &knots, NqTAG_END);
    // Raising the order from 2 to 3 needs 3 + 3 = 6 knots, while the row handed back has only 3 +
    // 2 = 5.
    NqSetAttrs(c, NqNUA_Order, W(3), NqNUA_Knots, knots, NqTAG_END); // one knot more wanted
    EXPECT_EQ(knots_of(c).size(), 6u);
    NqObjectDelete(c);
}

// The order kept is at least 2 and at most the number of points or NqNU_MAXORDER, whichever is
// smaller.
TEST_F(Nurbs, TheOrderStaysWithinTheLimitsOfThePoints)
{
    struct Case {
        // Four points cap an asked 5 at 4, and an asked 1 is raised to 2. With one point or none
        // the lower limit wins, so 2 is kept although there are fewer points than that.
        int points, asked, kept;
    } cases[] = {{4, 4, 4}, {4, 5, 4}, {4, 1, 2}, {1, 3, 2}, {0, 4, 2}, {20, 12, NqNU_MAXORDER}};
    for (const Case &k : cases) {
        std::vector<double> xs;
        for (int i = 0; i < k.points; i++) xs.push_back(i);
        NqOBJ *c = line_curve(xs, k.asked);
        EXPECT_EQ(get_int(c, NqNUA_Order), k.kept) << k.points << " points, order " << k.asked;
        EXPECT_EQ(knots_of(c).size(), (size_t)(k.points + k.kept));
        NqObjectDelete(c);
    }
}

// One table drives many operations. For each it checks the answer, the points, the order and the
// number of knots, so a refused operation is also shown to leave the curve alone.
TEST_F(Nurbs, OperationsChangeTheCurveOrAnswerNullWhenThereIsNothingToDo)
{
    struct Case {
        const char *what;
        std::vector<double> xs;
        int order, closed;
        int method;
        // p2 goes out as the first message parameter and p3 as both the second and the third, so a
        // row can reach whichever of the two its method reads.
        intptr_t p2, p3;
        // Tells whether a non-null answer is expected; null stands for nothing to do.
        bool changed;
        std::vector<double> xs_after;
        int order_after;
    } cases[] = {
        {"swap", {0, 1, 5}, 2, 0, NqNUM_SWAPDIRECTION, 0, 0, true, {5, 1, 0}, 2},
        {"swap one point", {7}, 2, 0, NqNUM_SWAPDIRECTION, 0, 0, false, {7}, 2},
        {"raise order", {0, 1, 2}, 2, 0, NqNUM_CHANGEORDER, 1, 1, true, {0, 1, 2}, 3},
        {"raise past the points", {0, 1, 2}, 3, 0, NqNUM_CHANGEORDER, 1, 1, false, {0, 1, 2}, 3},
        {"lower order", {0, 1, 2}, 3, 0, NqNUM_CHANGEORDER, -1, -1, true, {0, 1, 2}, 2},
        {"lower below 2", {0, 1, 2}, 2, 0, NqNUM_CHANGEORDER, -1, -1, false, {0, 1, 2}, 2},
        {"elevate", {0, 1, 2, 3}, 3, 0, NqNUM_ELEVATEDEGREE, 0, 0, true, {0, 1, 2, 3}, 4},
        {"open exact", {0, 1, 2}, 2, 1, NqNUM_OPEN, 0, 1, true, {0, 1, 2, 0}, 2},
        {"open", {0, 1, 2}, 2, 1, NqNUM_OPEN, 0, 0, true, {0, 1, 2}, 2},
        {"open an open curve", {0, 1, 2}, 2, 0, NqNUM_OPEN, 0, 1, false, {0, 1, 2}, 2},
        {"distribute", {0, 1, 4}, 2, 0, NqNUM_DISTRIBUTEEVENLY, 0, 0, true, {0, 2, 4}, 2},
        {"distribute two points", {0, 4}, 2, 0, NqNUM_DISTRIBUTEEVENLY, 0, 0, false, {0, 4}, 2},
        {"simplify", {0, 1, 2, 6}, 2, 0, NqNUM_SIMPLIFY, 0, 0, true, {0, 2, 6}, 2},
        {"simplify a segment", {0, 6}, 2, 0, NqNUM_SIMPLIFY, 0, 0, false, {0, 6}, 2},
        {"simplify lowers the order", {0, 1, 3}, 3, 0, NqNUM_SIMPLIFY, 0, 0, true, {0, 3}, 2},
    };
    // Some results worked out: opening exactly repeats the first point, so {0, 1, 2} ends in
    // another 0. Distributing {0, 1, 4} puts the middle point at half the length, 2. Simplifying
    // {0, 1, 3} leaves two points, which cannot carry order 3, so the order drops to 2.
    for (const Case &k : cases) {
        NqOBJ *c = line_curve(k.xs, k.order, k.closed);
        void *r = NqSendMsgA3(c, k.method, W(k.p2), W(k.p3), W(k.p3));
        EXPECT_EQ(r != nullptr, k.changed) << k.what;
        EXPECT_EQ(xs_of(c), k.xs_after) << k.what;
        EXPECT_EQ(get_int(c, NqNUA_Order), k.order_after) << k.what;
        // Each change of the count or the order has to resize the knots with it, or later reads of
        // count + order values would run past the row.
        EXPECT_EQ(knots_of(c).size(), k.xs_after.size() + (size_t)k.order_after) << k.what;
        NqObjectDelete(c);
    }
}

// Two side effects that the table above does not see: the values of the knots after a swap and the
// closed flag after opening.
TEST_F(Nurbs, SwapMirrorsTheKnotsAndOpenClearsTheFlag)
{
    NqOBJ *c = line_curve({0, 1, 2, 3}, 3);
    NqFLOAT *knots = nullptr;
    NqGetAttrs(c, NqNUA_Knots, &knots, NqTAG_END);
    // Written straight into the curve's own array, without setting an attribute.
    knots[3] = 0.25; // an uneven row
    NqSendMsgA3(c, NqNUM_SWAPDIRECTION, NULL, NULL, NULL);
    // Reversing the direction turns a knot k into first + last - k: 0 + 2 - 0.25 = 1.75. With
    // seven knots the changed one sits in the middle and stays at index 3.
    EXPECT_EQ(knots_of(c), (std::vector<double>{0, 0, 0, 1.75, 2, 2, 2}));
    NqSetAttrs(c, NqNUA_Closed, W(1), NqTAG_END);
    NqSendMsgA3(c, NqNUM_OPEN, NULL, NULL, NULL);
    EXPECT_EQ(get_int(c, NqNUA_Closed), 0);
    NqObjectDelete(c);
}

// The method adds to the number it is given and does not replace it, so the lengths of several
// curves can be summed in one variable.
TEST_F(Nurbs, MeasureAddsTheLengthOfTheCurve)
{
    struct Case {
        std::vector<double> xs;
        int order, closed;
        // A closed curve includes the way back: points 0 and 5 of order 2 give 5 + 5 = 10. A
        // single point has length 0 but is still answered.
        double length;
    } cases[] = {{{0, 3, 7}, 2, 0, 7}, {{0, 1, 2, 3, 4}, 3, 0, 4}, {{0, 5}, 2, 1, 10}, {{2}, 2, 0, 0}};
    for (const Case &k : cases) {
        NqOBJ *c = line_curve(k.xs, k.order, k.closed);
        // Starting at 1 would expose a method that overwrites the value.
        NqFLOAT length = 1; // added to
        EXPECT_NE(NqSendMsgA3(c, NqNUM_MEASURELENGTH, NULL, NULL, &length), nullptr);
        EXPECT_NEAR(length, 1 + k.length, 1e-9) << k.xs.size() << " points";
        NqObjectDelete(c);
    }
    // A curve of order 3 through a corner is shorter than its control polygon.
    std::vector<NqVECTOR> corner = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W(3), NqNUA_Order, W(3), NqNUA_Points3, corner.data(),
                                       NqTAG_END);
    NqFLOAT length = 0;
    NqSendMsgA3(c, NqNUM_MEASURELENGTH, NULL, NULL, &length);
    // The curve starts at (0, 0, 0) and ends at (1, 1, 0), so it is longer than the straight
    // distance of about 1.414 and shorter than the two sides of the polygon, 1 + 1 = 2.
    EXPECT_GT(length, sqrt(2.0));
    EXPECT_LT(length, 2.0);
    NqObjectDelete(c);
}

// Both methods take a unit parameter in the first component of uvw and answer a vector in the
// space asked for, here the object's own.
TEST_F(Nurbs, DeriveAndNormalAnswerTheTangentAndTheCurvatureDirection)
{
    // A quadratic arc through a corner: tangent 2 (1 - u) (P1 - P0) + 2 u (P2 - P1), normal towards P1's inside.
    std::vector<NqVECTOR> corner = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    NqOBJ *arc = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W(3), NqNUA_Order, W(3), NqNUA_Points3,
                                         corner.data(), NqTAG_END);
    NqOBJ *line = line_curve({0, 3}, 2);
    // The middle of the arc has the tangent (1, 1, 0). The unit vector across it, towards the
    // inside of the bend, is (-r, r, 0).
    const double r = 1 / sqrt(2.0);
    struct Case {
        NqOBJ *curve;
        int method;
        double u;
        NqVECTOR want;
    } cases[] = {
        {arc, NqPRIMM_DERIVE, 0.5, {1, 1, 0}},   {arc, NqPRIMM_DERIVE, 0, {2, 0, 0}},
        {arc, NqPRIMM_DERIVE, 1, {0, 2, 0}},     {arc, NqPRIMM_NORMAL, 0.5, {-r, r, 0}},
        {line, NqPRIMM_DERIVE, 0.25, {3, 0, 0}}, {line, NqPRIMM_NORMAL, 0.5, {0, 0, 0}},
    };
    for (const Case &k : cases) {
        // The 9s matter for the straight line: its normal is zero because it has no curvature, and
        // that zero has to be written by the method.
        NqVECTOR uvw{k.u, 0, 0}, out{9, 9, 9};
        ASSERT_NE(NqSendMsgA3(k.curve, k.method, W(NqSPACE_OBJECT), &uvw, &out), nullptr);
        EXPECT_NEAR(out.r, k.want.r, 1e-3) << k.method << " at " << k.u;
        EXPECT_NEAR(out.s, k.want.s, 1e-3) << k.method << " at " << k.u;
        EXPECT_NEAR(out.t, k.want.t, 1e-3) << k.method << " at " << k.u;
    }
    NqVECTOR out{9, 9, 9};
    EXPECT_EQ(NqSendMsgA3(line, NqPRIMM_DERIVE, W(NqSPACE_OBJECT), NULL, &out), nullptr);
    // The primitive's closed flag is the curve's own.
    NqSetAttrs(line, NqPRIMA_ClosedU, W(1), NqTAG_END);
    // Set through the primitive's tag and read through the curve's, so two separate flags would be
    // noticed.
    EXPECT_EQ(get_int(line, NqNUA_Closed), 1);
    NqObjectDelete(arc);
    NqObjectDelete(line);
}

// The points given are positions to pass through; the message replaces them with control points
// whose curve does so.
TEST_F(Nurbs, InterpolateMakesTheCurvePassThroughItsPoints)
{
    std::vector<NqVECTOR> pts = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 2, 0}};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W(4), NqNUA_Order, W(3), NqNUA_Points3, pts.data(),
                                       NqTAG_END);
    ASSERT_NE(NqSendMsgA3(c, NqNUM_INTERPOLATE, W(1), NULL, NULL), nullptr);
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
    // The curve of order 3 does not reach its inner control points. To pass through y = 2 at point
    // 1 its control point must lie above 2, and likewise point 2 must go below 0.
    EXPECT_GT(p[4 * 1 + 1], 2.0); // the inner control points move outwards
    EXPECT_LT(p[4 * 2 + 1], 0.0);
    EXPECT_EQ(p[0], 0.0); // the ends stay
    NqObjectDelete(c);
}

// Joining appends the points of the other curve, and unifying brings the curves of a list to one
// order.
TEST_F(Nurbs, ConcatenateAndUnifyWorkAcrossCurves)
{
    // The orders 2, 4 and 3 differ on purpose, so it can be seen which curves set the common
    // order.
    NqOBJ *a = line_curve({0, 1}, 2), *b = line_curve({2, 3, 4, 5}, 4), *x = line_curve({9, 9, 9}, 3);
    EXPECT_NE(NqSendMsgA3(a, NqNUM_CONCATENATE, NULL, NULL, b), nullptr);
    EXPECT_EQ(xs_of(a), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    // A curve cannot be joined to itself; its points would be source and target at once.
    EXPECT_EQ(NqSendMsgA3(a, NqNUM_CONCATENATE, NULL, NULL, a), nullptr);
    // The list ends with a null pointer. Only a and x are in it, so the common order is the larger
    // of 2 and 3, and the 4 of b plays no part.
    NqOBJ *list[] = {a, x, nullptr};
    EXPECT_NE(NqSendClassMsgA3(NqCLID_NURBS, NqNUCM_UNIFY, NULL, NULL, list), nullptr);
    EXPECT_EQ(get_int(a, NqNUA_Order), 3);
    EXPECT_EQ(get_int(x, NqNUA_Order), 3);
    // b is deleted on its own, because joining copied its points and left the object with the
    // caller.
    for (NqOBJ *o : {a, b, x}) NqObjectDelete(o);
}

// Changes the closed flag through the layer and takes it back with one UNDO.
TEST_F(Nurbs, LayerWritesOfTheCurveAreJournalledAndUndone)
{
    NqOBJ *c = line_curve({0, 1, 2}, 2);
    NqSendMsgA(layer, NqOLAYM_INSERT, c);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, c);
    // The call names the layer and not the curve, so the curve has to be inserted and selected
    // before it.
    EXPECT_EQ(NqOWuSetInt(layer, NqNUA_Closed, 1), 1);
    EXPECT_EQ(get_int(c, NqNUA_Closed), 1);
    NqSendMsgA(layer, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(get_int(c, NqNUA_Closed), 0);
}

} // namespace

// A class below the curve without a dispatcher of its own: the messages to its class record
// reach the curve's dispatcher on their way up and are not taken for a curve's.
void *plain_subclass(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Everything goes up unchanged, with the class as it was received, including messages whose
    // receiver is the class record and not an object.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(Nurbs, ClassMessagesOfASubclassAreNoCurvesMessages)
{
    constexpr NqCLID CLID_SUBCURVE = 990301u;
    // The instance size of 0 adds no data of its own, and the dispatcher is the plain one above.
    NqCLASS *sub = NqClassCreate(NqCLID_NURBS, CLID_SUBCURVE, plain_subclass, 0, NqRCA_Name, "subcurve", NqTAG_END);
    ASSERT_NE(sub, nullptr);
    NqINT order = 0;
    // Two curve methods and one class method. A dispatcher that took the receiver for a curve
    // would read curve data out of a class record.
    const int methods[] = {NqNUM_SWAPDIRECTION, NqNUM_ELEVATEDEGREE, NqRCM_FREECACHE};
    for (int method : methods) {
        SCOPED_TRACE(method);
        NqTAG tags[] = {{NqNUA_Order, &order}, {NqTAG_END, NULL}};
        // The class record itself is the receiver, hence the cast. No answer is checked: the point
        // is that the messages come back and that the class can still create a curve afterwards.
        NqSendMsgA3((NqOBJ *)sub, method, NULL, NULL, tags);
    }
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(CLID_SUBCURVE, NqNUA_Count, NqIntToWord(3), NqTAG_END);
    ASSERT_NE(curve, nullptr);
    NqObjectDelete(curve);
}

// Snapping moves one point to an absolute position; the curve lies in a moved, turned level.
TEST_F(Nurbs, SetPointMovesOnePointToAnAbsolutePosition)
{
    NqMATRIX m;
    NqMxIdentity(m);
    // A point (x, y, z) of the level lies at (10 - y, x, z) in absolute space.
    m[0][0] = 0, m[0][1] = -1, m[1][0] = 1, m[1][1] = 0, m[0][3] = 10; // a quarter turn about z, then x + 10
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Matrix, m, NqTAG_END);
    NqOBJ *c = line_curve({0, 1, 2}, 2);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c);
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
    // An uneven weight shows whether moving a point resets it; index 4 + 3 is the weight of point
    // 1.
    p[4 + 3] = 2; // point 1 weighs 2
    struct Case {
        int index;
        NqVECTOR at;
        bool moves;
        NqVECTOR object; // point 1 afterwards, in the curve's own space
    } cases[] = {
        {1, {5, 5, 5}, true, {5, 5, 5}}, // (5, 5, 5) absolute is (5, 5, 5) in the turned level
        {1, {10, 3, 0}, true, {3, 0, 0}},
        {3, {0, 0, 0}, false, {3, 0, 0}}, // no such point
        {-1, {0, 0, 0}, false, {3, 0, 0}},
    };
    // The curve must take the absolute position back through the level. For (10, 3, 0) this gives
    // x = 3 and y = 10 - 10 = 0, so the point is stored as (3, 0, 0). The refused indices 3 and -1
    // then have to leave that value in place.
    for (const Case &k : cases) {
        EXPECT_EQ(NqSendMsgA3(c, NqPRIMM_SETPOINT, NqIntToWord(k.index), NULL, (void *)&k.at) != nullptr, k.moves)
            << k.index;
        NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
        EXPECT_NEAR(p[4], k.object.r, 1e-12) << k.index;
        EXPECT_NEAR(p[5], k.object.s, 1e-12) << k.index;
        EXPECT_NEAR(p[6], k.object.t, 1e-12) << k.index;
        EXPECT_EQ(p[7], 2.0) << k.index; // the weight stays
        EXPECT_EQ(p[0], 0.0) << k.index; // the other points stay
    }
    EXPECT_EQ(get_int(c, NqPRIMA_PointCount), 3);
    NqObjectDelete(level);
}

// A saved curve reads back with its points, weights, knots and flags, by the record's version.
TEST_F(Nurbs, RecordKeepsThePointsKnotsAndFlags)
{
    NqOBJ *c = line_curve({0, 1, 2, 5}, 3, 1);
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
    // Makes the weight of point 0 and the z of point 1 differ from what creation gives, so values
    // that were not saved could not pass as defaults.
    p[3] = 0.5;
    p[6] = 7;
    const std::string path = home_.path() + "/curve.rec";
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(NqWordToInt(NqObjectSave(c, NqRA_FileObject, out, NqTAG_END)));
    // Deleting the file object before the path is read makes sure that the record is completely
    // written.
    NqObjectDelete(out);
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char *what;
        // A version of 0 or more is patched into the saved header before loading.
        int version; // of the curve in the header (-1: as written)
        bool loads;
        std::vector<double> xs;
    } cases[] = {
        {"as written", -1, true, {0, 1, 2, 5}},
        {"a curve of version 0 has no fields", 0, true, {}},
        {"a newer curve", 2, false, {}},
    };
    for (const Case &k : cases) {
        std::string bytes = saved;
        // The entries start after the first four bytes and take six each, four for the class id
        // and two for the version. A version of -1 skips the loop, and the bytes stay as saved.
        for (size_t at = 4; k.version >= 0 && at + 6 <= bytes.size(); at += 6) { // chain entries: id, version
            NqUINT id;
            // Copied out with memcpy because the entries are six bytes apart, so an id need not be
            // aligned.
            memcpy(&id, &bytes[at], 4);
            if (id != NqCLID_NURBS) continue;
            const uint16_t v = (uint16_t)k.version;
            memcpy(&bytes[at + 4], &v, 2);
        }
        // The stream is a temporary and closes at the end of this statement, before the file is
        // opened for loading.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        // A version above the known one makes the whole load fail, whereas version 0 gives a curve
        // that loads but has no points.
        ASSERT_EQ(back != nullptr, k.loads) << k.what;
        if (!back) continue;
        EXPECT_EQ(xs_of(back), k.xs) << k.what;
        if (!k.xs.empty()) {
            EXPECT_EQ(get_int(back, NqNUA_Order), 3);
            EXPECT_EQ(get_int(back, NqPRIMA_ClosedU), 1);
            // The original curve is still alive and serves as the reference for the knots.
            EXPECT_EQ(knots_of(back), knots_of(c));
            NqGetAttrs(back, NqNUA_Points, &p, NqTAG_END);
            EXPECT_EQ(p[3], 0.5);
            EXPECT_EQ(p[6], 7.0);
        }
        NqObjectDelete(back);
    }
    NqObjectDelete(c);
}

namespace {

std::vector<double> weights_of(NqOBJ *c)
{
    NqINT n = 0;
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
    std::vector<double> out;
    // The weight is the fourth value of each point.
    for (int i = 0; i < n; i++) out.push_back(p[4 * i + 3]);
    return out;
}

std::vector<int> selection_of(NqOBJ *c)
{
    NqINT n = 0;
    unsigned char *s = nullptr;
    NqGetAttrs(c, NqNUA_Count, &n, NqPRIMA_PointsSelection, &s, NqTAG_END);
    std::vector<int> out;
    // A curve without a selection row gives an empty list, which differs from a row of zeros.
    for (int i = 0; s && i < n; i++) out.push_back(s[i]);
    return out;
}

// A new point count resamples the curve: the new points lie on the old curve (so a straight
// curve keeps its ends), with weight 1 and none selected.
TEST_F(Nurbs, ReparamResamplesTheCurveToTheNewCount)
{
    // The new points sit at equal steps of the parameter. With {0, 1, 4} of order 2 and five
    // points, the parameters 0, 0.25, 0.5, 0.75 and 1 give 0, 0.5, 1, 2.5 and 4.
    struct Case {
        const char *what;
        std::vector<double> xs;
        int order, count;
        bool changes;
        std::vector<double> want;
    } cases[] = {
        {"more points on a line", {0, 2, 4}, 2, 5, true, {0, 1, 2, 3, 4}},
        {"equal parameter steps, not lengths", {0, 1, 4}, 2, 5, true, {0, 0.5, 1, 2.5, 4}},
        {"fewer points on a line", {0, 1, 2, 3, 4}, 2, 3, true, {0, 2, 4}},
        {"order 3 keeps its ends", {0, 2, 4, 6}, 3, 2, true, {0, 6}},
        {"the same count", {0, 1, 2}, 2, 3, false, {0, 1, 2}},
        {"too few points", {0, 1, 2}, 2, 1, false, {0, 1, 2}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        NqOBJ *c = line_curve(k.xs, k.order);
        // Point 0 is selected beforehand; otherwise the check for an empty selection would hold
        // without anything being cleared.
        NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(0), NULL, NULL);
        EXPECT_EQ(NqSendMsgA3(c, NqPRIMM_REPARAM, W(k.count), NULL, NULL) != NULL, k.changes);
        const std::vector<double> xs = xs_of(c);
        ASSERT_EQ(xs.size(), k.want.size());
        for (size_t i = 0; i < xs.size(); i++) EXPECT_NEAR(xs[i], k.want[i], 1e-9) << i;
        if (k.changes) {
            EXPECT_EQ(weights_of(c), std::vector<double>(k.want.size(), 1.0));
            EXPECT_EQ(selection_of(c), std::vector<int>(k.want.size(), 0));
            // The order is read back and not taken from the case, because going from order 3 to
            // two points must lower it.
            EXPECT_EQ(knots_of(c).size(), k.want.size() + (size_t)get_int(c, NqNUA_Order));
        }
        NqObjectDelete(c);
    }
}

// The handles are the control points: SETSELECTEDPOINTS and CHANGEWEIGHTS touch only the
// selected ones, and inside the layer's bracket they are undone.
TEST_F(Nurbs, SelectedPointsAndWeightsAreEditedAndUndone)
{
    NqOBJ *c = line_curve({0, 1, 2, 3}, 2);
    NqSendMsgA(layer, NqOLAYM_INSERT, c);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, c);
    // The curve has points 0 to 3, so 7 is refused and selects nothing, which the next check
    // relies on.
    EXPECT_EQ(NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(7), NULL, NULL), nullptr) << "no such point";
    EXPECT_EQ(NqSendMsgA3(c, NqNUM_CHANGEWEIGHTS, W(1), NULL, NULL), nullptr);
    ASSERT_NE(NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL), nullptr);
    ASSERT_NE(NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(3), NULL, NULL), nullptr);
    EXPECT_EQ(selection_of(c), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(get_int(c, NqPRIMA_CountU), 4);

    // All edits up to the end of the bracket become a single undo step, points and weights
    // together.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    struct Edit {
        // Picks the components to write: bit 1 for x, 2 for y and 4 for z. The 7 means all three;
        // 8 matches none and so changes nothing.
        NqINT mask;
        NqVECTGVAL v;
    } edits[] = {
        {1, {{10, 20, 30}, 0, {0, 0, 0}}},  // x only, absolute
        {7, {{1, 1, 1}, -1, {1, 0, 0}}},    // all three: x moved, y and z set
        {0, {{99, 99, 99}, -1, {0, 0, 0}}}, // no component: nothing
        {8, {{99, 99, 99}, 3, {0, 0, 0}}},
    };
    // On points 1 and 3, x is first set to 10. The second edit then adds 1 to it, giving 11, and
    // sets y and z to 1. The last two must not let a 99 through.
    for (const Edit &e : edits) NqSendMsgA3(c, NqPRIMM_SETSELECTEDPOINTS, W(e.mask), (void *)&e.v, NULL);
    NqFLOAT more = 0.25, set = 2;
    // With a first parameter of 1 the weight is set, and with NULL the value is added: 2 + 0.25 =
    // 2.25 on the selected points.
    NqSendMsgA3(c, NqNUM_CHANGEWEIGHTS, W(1), &set, NULL);
    NqSendMsgA3(c, NqNUM_CHANGEWEIGHTS, NULL, &more, NULL);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(xs_of(c), (std::vector<double>{0, 11, 2, 11}));
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
    EXPECT_EQ(p[4 * 1 + 1], 1.0);
    EXPECT_EQ(p[4 * 2 + 1], 0.0) << "an unselected point stays";
    EXPECT_EQ(weights_of(c), (std::vector<double>{1, 2.25, 1, 2.25}));

    // One UNDO has to restore both kinds of edit, as they were made within one bracket.
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(xs_of(c), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(weights_of(c), (std::vector<double>{1, 1, 1, 1}));
    NqSendMsgA3(c, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    EXPECT_EQ(selection_of(c), (std::vector<int>{0, 0, 0, 0}));
}

// The rendering settings are kept as given.
TEST_F(Nurbs, RenderingSettingsAreKept)
{
    NqOBJ *c = line_curve({0, 1}, 2);
    NqFLOAT d1 = 0.004, disp = 2.5;
    // Floats are passed by address, integers in the tag value and the channel as a string, and
    // each is read back in its own way.
    NqSetAttrs(c, NqNUA_Diameter1, &d1, NqNUA_MaxDisplacement, &disp, NqNUA_Ends, W(1), NqNUA_RenderScanline, W(1),
               NqNUA_DiameterChannel, "width", NqTAG_END);
    EXPECT_EQ(get_float(c, NqNUA_Diameter1), 0.004);
    EXPECT_EQ(get_float(c, NqNUA_MaxDisplacement), 2.5);
    EXPECT_EQ(get_int(c, NqNUA_Ends), 1);
    EXPECT_EQ(get_int(c, NqNUA_RenderScanline), 1);
    char *name = nullptr;
    NqGetAttrs(c, NqNUA_DiameterChannel, &name, NqTAG_END);
    EXPECT_STREQ(name, "width");
    NqObjectDelete(c);
}

} // namespace

namespace {

// Knots of which one is NaN, infinite or too large are refused whole: the curve keeps its own.
TEST_F(Nurbs, NonFiniteKnotsAreRefusedWhole)
{
    NqOBJ *c = line_curve({0, 1, 2, 3}, 3);
    const std::vector<double> before = knots_of(c);
    // 1e300 is a finite number, so a test for NAN and infinity alone would let it through.
    for (double bad : {(double)NAN, (double)INFINITY, -(double)INFINITY, 1e300}) {
        std::vector<NqFLOAT> knots = {0, 0, 0, 1, 2, 2, 2};
        // Only the inner knot is spoilt and the other six are valid; the curve must not take those
        // six either.
        knots[3] = bad;
        NqSetAttrs(c, NqNUA_Knots, knots.data(), NqTAG_END);
        EXPECT_EQ(knots_of(c), before) << bad;
    }
    // An uneven but valid row is accepted afterwards, so the refusals above come from the values
    // and not from the tag.
    std::vector<NqFLOAT> fine = {0, 0, 0, 1.5, 2, 2, 2};
    NqSetAttrs(c, NqNUA_Knots, fine.data(), NqTAG_END);
    EXPECT_EQ(knots_of(c), (std::vector<double>{0, 0, 0, 1.5, 2, 2, 2}));
    NqObjectDelete(c);
}

// The knots are count + order values: the journal keeps and compares all of them, so that an
// edit of the last ones alone is an undo step and undo gives every knot back, whether the step
// kept the curve's state (a SET in a bracket) or a copy of its arrays (a change in place).
TEST_F(Nurbs, AnEditOfTheLastKnotsIsUndoneWithEveryKnot)
{
    NqOBJ *c = line_curve({0, 1, 2, 3}, 3);
    NqSendMsgA(layer, NqOLAYM_INSERT, c);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, c);
    const std::vector<double> before = knots_of(c);
    const struct Case {
        const char *what;
        // A plain function pointer; the lambdas capture nothing and receive the layer and the
        // curve as parameters.
        void (*edit)(NqOBJ *layer, NqOBJ *c);
    } cases[] = {
        {"a SET in a bracket",
         [](NqOBJ *layer, NqOBJ *c) {
             std::vector<double> k = knots_of(c);
             // The last of the 4 + 3 = 7 knots. A journal that compared only as many knots as
             // there are points would look at 0 to 3 and see no change.
             k[6] = 2.5;
             NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
             NqSetAttrs(c, NqNUA_Knots, k.data(), NqTAG_END);
             NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
         }},
        {"a change in place after the arrays were copied",
         [](NqOBJ *layer, NqOBJ *c) {
             // The copy has to be taken before the write below, because a write straight into the
             // array sends no message that the layer could record.
             NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL);
             NqFLOAT *k = nullptr;
             NqGetAttrs(c, NqNUA_Knots, &k, NqTAG_END);
             k[5] = k[6] = 3;
         }},
    };
    for (const Case &e : cases) {
        SCOPED_TRACE(e.what);
        // The count is taken anew for each case, so exactly one more step is expected whatever
        // came before.
        const NqINT steps = get_int(layer, NqOLAYA_UndoSteps);
        e.edit(layer, c);
        EXPECT_EQ(get_int(layer, NqOLAYA_UndoSteps), steps + 1);
        // Confirms that the edit took hold; without it, an edit that did nothing would make the
        // undo check pass.
        EXPECT_NE(knots_of(c), before);
        EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(knots_of(c), before);
        EXPECT_EQ(get_int(c, NqNUA_Order), 3);
    }
    NqSendMsgA(layer, NqOLAYM_REMOVE, c);
}

// A point of the curve at unit parameter u, absolute.
NqVECTOR at(NqOBJ *c, double u)
{
    // u runs from 0 to 1 over the whole curve, whatever its knot values are.
    NqVECTOR uvw = {u, 0, 0}, p = {0, 0, 0};
    NqSendMsgA3(c, NqPRIMM_EVALUATE, W(NqSPACE_ABSOLUTE), &uvw, &p);
    return p;
}

// A cut at unit parameter u keeps the rest of the curve's shape, weights included: after a head
// cut the curve runs over what lay from u to the end, after a tail cut over what lay before u.
// A closed curve, and a place at an end, are refused.
TEST_F(Nurbs, CutsKeepTheRestOfTheShape)
{
    struct Case {
        int order;
        std::vector<double> weights;
        double u;
        // Chooses the part that goes: true cuts away what lies before u, false what lies after it.
        bool head;
    };
    // The clamped knots of six points make 5 spans for order 2, 4 for order 3 and 3 for order 4.
    // So 0.4, 0.5 and 0.25 in the rows of order 2 and 3 fall on inner knots, while 0.3, 0.7 and
    // 0.5 in those of order 4 fall inside a span. The uneven weights check the rational case.
    const Case cases[] = {
        {4, {1, 1, 1, 1, 1, 1}, 0.3, true},   {4, {1, 1, 1, 1, 1, 1}, 0.7, false},
        {3, {1, 2, 0.5, 1, 3, 1}, 0.5, true}, {3, {1, 2, 0.5, 1, 3, 1}, 0.25, false},
        {2, {1, 1, 1, 1, 1, 1}, 0.4, true},   {4, {1, 1, 1, 1, 1, 1}, 0.5, false}, // a knot already there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.u);
        std::vector<NqFLOAT> points;
        // Makes a curve that bends in space: y runs through 0, 1, 4, 4, 1, 0 while x and z rise
        // evenly.
        for (int i = 0; i < 6; i++)
            points.insert(points.end(), {(double)i, (double)(i * i % 5), 0.5 * i, c.weights[i]});
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W(6), NqNUA_Order, W(c.order), NqNUA_Points,
                                               points.data(), NqTAG_END);
        // An uncut copy is the reference for the shape, so it has to be taken before the cut.
        NqOBJ *whole = (NqOBJ *)NqSendMsgA(curve, NqRM_COPY, NULL);
        ASSERT_TRUE(curve && whole);
        NqFLOAT u = c.u;
        ASSERT_NE(NqSendMsgA3(curve, c.head ? NqNUM_CUTHEAD : NqNUM_CUTTAIL, NULL, NULL, &u), nullptr);
        EXPECT_EQ(get_int(curve, NqNUA_Order), c.order);
        for (int i = 0; i <= 20; i++) {
            // Maps the parameter v of the cut curve to the whole one. Halfway along, a head cut at
            // 0.3 gives 0.3 + 0.5 * 0.7 = 0.65, and a tail cut at 0.7 gives 0.5 * 0.7 = 0.35.
            const double v = i / 20.0, w = c.head ? c.u + v * (1 - c.u) : v * c.u;
            const NqVECTOR got = at(curve, v), want = at(whole, w);
            EXPECT_NEAR(got.r, want.r, 1e-9) << v;
            EXPECT_NEAR(got.s, want.s, 1e-9) << v;
            EXPECT_NEAR(got.t, want.t, 1e-9) << v;
        }
        NqObjectDelete(whole);
        NqObjectDelete(curve);
    }
    NqOBJ *closed = line_curve({0, 1, 2, 3}, 3, 1), *open = line_curve({0, 1, 2, 3}, 3);
    // The closed curve refuses every value, even 0.5. On the open one 0.5 would be a valid cut, so
    // only the ends and the value outside the range are tried there.
    for (NqFLOAT u : {0.5, 0.0, 1.0, -1.0}) {
        EXPECT_EQ(NqSendMsgA3(closed, NqNUM_CUTHEAD, NULL, NULL, &u), nullptr) << u;
        if (u != 0.5) {
            EXPECT_EQ(NqSendMsgA3(open, NqNUM_CUTTAIL, NULL, NULL, &u), nullptr) << u;
        }
    }
    // After all the refusals the open curve must still have its four points.
    EXPECT_EQ(xs_of(open), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(NqSendMsgA3(open, NqNUM_CUTHEAD, NULL, NULL, NULL), nullptr);
    NqObjectDelete(closed);
    NqObjectDelete(open);
}

// The curve's box is the box of its control points, in its own space.
TEST_F(Nurbs, TheBoxHoldsTheControlPoints)
{
    // The extremes are spread over the three points: the smallest x comes from the last, the
    // largest from the second and the smallest y from the first, so each point has to be looked
    // at.
    std::vector<NqVECTOR> pts = {{1, -2, 0}, {4, 5, -1}, {-3, 0, 2}};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Points3, pts.data(), NqNUA_Count, W(3), NqTAG_END);
    NqBOUNDINGBOX b = {};
    ASSERT_NE(NqSendMsgA3(c, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b), nullptr);
    EXPECT_EQ(std::vector<double>({b.minx, b.maxx, b.miny, b.maxy, b.minz, b.maxz}),
              std::vector<double>({-3, 4, -2, 5, -1, 2}));
    NqObjectDelete(c);
    // Without points there is no box, and the message answers null instead of an empty box.
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(empty, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b), nullptr);
    NqObjectDelete(empty);
}

} // namespace
