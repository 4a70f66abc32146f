// The kinds of laws beyond the basic ones: their values and derivatives against closed forms,
// their type codes, their records read back through the class factory, copies that own their
// operands, the script law, and the sequence's nodes.
#include <gtest/gtest.h>
#include <math.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "chrono/chglobals.h"
#include "chrono/chlog.h"

namespace chfunction_kinds {

using namespace chrono;

// One row of the table test: how to build a law, and the closed forms its value and first two
// derivatives must follow at the points in "at".
struct Kind {
    const char *name;
    int type;
    // Each call gives a new object that belongs to the caller.
    std::function<ChFunction *()> make;
    std::vector<double> at; // three points
    std::function<double(double)> y, dy, ddy;
    double tol_ddy; // second derivatives by differences are near only
};

// c[i] is the factor of x to the power i, so at 0.3 the law gives 1 - 0.6 + 0.045 + 0.081 = 0.526.
ChFunction *poly()
{
    auto *p = new ChFunction_Poly();
    p->Set_order(3);
    const double c[] = {1, -2, 0.5, 3};
    for (int i = 0; i < 4; i++) p->Set_coeff(c[i], i);
    p->Set_coeff(100, 5); // beyond the order: no part of the law
    return p;
}

// Both operands pass to the operation, which frees them; the caller owns the operation alone and
// must not delete a or b.
ChFunction_Operation *operation(int op, ChFunction *a, ChFunction *b)
{
    auto *o = new ChFunction_Operation();
    o->Set_optype(op);
    o->Set_fa(a);
    o->Set_fb(b);
    return o;
}

// Builds a law of class T around one operand and hands the operand over to it. T cannot be deduced
// from the argument, so callers name it, as in on<ChFunction_Mirror>(f).
template <class T>
T *on(ChFunction *operand)
{
    T *f = new T();
    f->Set_fa(operand);
    return f;
}

std::vector<Kind> kinds()
{
    // The lambdas outlive this function inside the returned vector, so they capture pi by value; a
    // reference would dangle.
    const double pi = M_PI;
    auto zero = [](double) { return 0.0; };
    return {
        {"poly",
         FUNCT_POLY,
         poly,
         {-0.5, 0.3, 1.7},
         [](double x) { return 1 - 2 * x + 0.5 * x * x + 3 * x * x * x; },
         [](double x) { return -2 + x + 9 * x * x; },
         [](double x) { return 1 + 18 * x; },
         1e-9},
        {"sigma",
         FUNCT_SIGMA,
         [] { return new ChFunction_Sigma(2, 0.2, 1.2); },
         {0.3, 0.7, 1.1},
         [](double x) {
             // The rise lasts from 0.2 to 1.2, exactly 1, so t needs no division by the duration.
             // Halfway, at 0.7, t is 0.5 and the value 2 (0.75 - 0.25) = 1, half of the height.
             double t = x - 0.2;
             return 2 * (3 * t * t - 2 * t * t * t);
         },
         [](double x) {
             double t = x - 0.2;
             return 2 * (6 * t - 6 * t * t);
         },
         [](double x) { return 2 * (6 - 12 * (x - 0.2)); },
         1e-9},
        // h 2 over [0, 2]: accelerating until 0.5, cruising until 1.5, then braking; the cruise
        // speed V makes the area V (0.5 / 2 + 1 + 0.5 / 2) = 2.
        {"constacc",
         FUNCT_CONSTACC,
         [] { return new ChFunction_ConstAcc(2, 0.25, 0.75, 2); },
         {0.25, 1.0, 1.75},
         [](double x) {
             // The arguments 0.25 and 0.75 are fractions of the duration 2 and give the times 0.5
             // and 1.5. Here v is 1.333 and a is 2.667: at 1.0 the value is 0.333 from the
             // acceleration plus 0.667 from the cruise, which is 1, half of the height.
             const double v = 2 / 1.5, a = v / 0.5;
             if (x < 0.5) return a * x * x / 2;
             if (x <= 1.5) return a * 0.5 * 0.5 / 2 + v * (x - 0.5);
             return 2 - a * (2 - x) * (2 - x) / 2;
         },
         [](double x) {
             const double v = 2 / 1.5, a = v / 0.5;
             return x < 0.5 ? a * x : (x <= 1.5 ? v : a * (2 - x));
         },
         [](double x) {
             const double a = (2 / 1.5) / 0.5;
             return x < 0.5 ? a : (x <= 1.5 ? 0 : -a);
         },
         1e-9},
        {"poly345",
         FUNCT_POLY345,
         [] { return new ChFunction_Poly345(3, 2); },
         {0.2, 1.0, 1.9},
         [](double x) {
             // The rise of 3 takes 2 units of x, so t runs from 0 to 1. At x = 1, t is 0.5 and the
             // bracket is 1.25 - 0.9375 + 0.1875 = 0.5, which gives 1.5.
             double t = x / 2;
             return 3 * (10 * pow(t, 3) - 15 * pow(t, 4) + 6 * pow(t, 5));
         },
         [](double x) {
             // Each derivative by x brings a factor dt/dx = 1/2, hence the division by 2 here and
             // by 4 in the second derivative.
             double t = x / 2;
             return 3 * (30 * t * t - 60 * pow(t, 3) + 30 * pow(t, 4)) / 2;
         },
         [](double x) {
             double t = x / 2;
             return 3 * (60 * t - 180 * t * t + 120 * pow(t, 3)) / 4;
         },
         1e-9},
        // From 1 to 3 over [0, 2] with flat ends: the smooth step 1 + 2 (3 s^2 - 2 s^3), s = x / 2.
        {"fillet3",
         FUNCT_FILLET3,
         [] {
             auto *f = new ChFunction_Fillet3();
             // No end slopes are set, so this row also relies on a new fillet having flat ends.
             f->Set_end(2), f->Set_y1(1), f->Set_y2(3);
             return f;
         },
         {0.4, 1.0, 1.5},
         [](double x) {
             double s = x / 2;
             return 1 + 2 * (3 * s * s - 2 * s * s * s);
         },
         [](double x) {
             double s = x / 2;
             return 2 * (6 * s - 6 * s * s) / 2;
         },
         [](double x) { return 2 * (6 - 12 * x / 2) / 4; },
         1e-9},
        {"operation *",
         FUNCT_OPERATION,
         [] { return operation(ChOP_MUL, new ChFunction_Ramp(1, 2), new ChFunction_Sine(0, 0.5, 1)); },
         {0.2, 0.5, 1.3},
         [pi](double x) { return (1 + 2 * x) * sin(pi * x); },
         [pi](double x) { return 2 * sin(pi * x) + (1 + 2 * x) * pi * cos(pi * x); },
         [pi](double x) { return 4 * pi * cos(pi * x) - (1 + 2 * x) * pi * pi * sin(pi * x); },
         1e-9},
        {"operation fa(fb)",
         FUNCT_OPERATION,
         [] { return operation(ChOP_FUNCT, new ChFunction_Sine(0, 0.5, 1), new ChFunction_Ramp(0, 2)); },
         {0.1, 0.6, 1.2},
         [pi](double x) { return sin(2 * pi * x); },
         [pi](double x) { return 2 * pi * cos(2 * pi * x); },
         [pi](double x) { return -4 * pi * pi * sin(2 * pi * x); },
         1e-9},
        {"operation max",
         FUNCT_OPERATION,
         [] { return operation(ChOP_MAX, new ChFunction_Ramp(0, 1), new ChFunction_Const(0.5)); },
         {0.2, 0.8, 1.5},
         [](double x) { return x > 0.5 ? x : 0.5; },
         [](double x) { return x > 0.5 ? 1.0 : 0.0; },
         zero,
         1e-4},
        {"matlab",
         FUNCT_MATLAB,
         [] {
             auto *m = new ChFunction_Matlab();
             // The expected law is 0 and not the square: at 2 the command would give 4, so the row
             // shows that its text is kept but not evaluated.
             m->Set_Command("y = x^2");
             return m;
         },
         {0, 1, 2},
         zero,
         zero,
         zero,
         1e-12},
        // The derivative of 2 sin(pi x); its own second derivative comes from differences.
        {"derive",
         FUNCT_DERIVE,
         [] { return on<ChFunction_Derive>(new ChFunction_Sine(0, 0.5, 2)); },
         {0.1, 0.5, 0.9},
         [pi](double x) { return 2 * pi * cos(pi * x); },
         [pi](double x) { return -2 * pi * pi * sin(pi * x); },
         [pi](double x) { return -2 * pi * pi * pi * cos(pi * x); },
         0.2},
        // 0.5 plus the integral of 1 + 2 x from 0: exact under the trapezoid rule.
        {"integrate",
         FUNCT_INTEGRATE,
         [] {
             auto *f = on<ChFunction_Integrate>(new ChFunction_Ramp(1, 2));
             // The constant 0.5 is the value at the start of the range, so at 1 the law gives 0.5
             // + 1 + 1 = 2.5.
             f->Set_C_start(0.5), f->Set_x_start(0), f->Set_x_end(2);
             return f;
         },
         {0.3, 1.0, 1.7},
         [](double x) { return 0.5 + x + x * x; },
         [](double x) { return 1 + 2 * x; },
         [](double) { return 2.0; },
         1e-9},
        {"mirror",
         FUNCT_MIRROR,
         [] {
             // Right of the axis at 1 the ramp is read at 2 - x, which gives 1 + 2 (2 - x) = 5 - 2
             // x. At 1.5 that is the ramp's value at 0.5, namely 2.
             auto *f = on<ChFunction_Mirror>(new ChFunction_Ramp(1, 2));
             f->Set_mirror_axis(1);
             return f;
         },
         {0.5, 1.5, 1.9},
         [](double x) { return x <= 1 ? 1 + 2 * x : 5 - 2 * x; },
         [](double x) { return x <= 1 ? 2.0 : -2.0; },
         zero,
         1e-9},
        {"repeat",
         FUNCT_REPEAT,
         [] {
             auto *f = on<ChFunction_Repeat>(new ChFunction_Poly345(1, 1));
             f->Set_window_start(0.25), f->Set_window_length(0.5);
             return f;
         },
         {-0.3, 0.1, 1.35},
         [](double x) {
             // x is folded into a window of length 0.5 that starts at 0.25. floor rounds down for
             // negative x too: -0.3 / 0.5 gives -1, so x becomes 0.2 and u 0.45. For 1.35 two
             // windows are taken off, leaving 0.35 and u = 0.6.
             double u = 0.25 + (x - 0.5 * floor(x / 0.5)), t = u;
             return 10 * pow(t, 3) - 15 * pow(t, 4) + 6 * pow(t, 5);
         },
         [](double x) {
             double t = 0.25 + (x - 0.5 * floor(x / 0.5));
             return 30 * t * t - 60 * pow(t, 3) + 30 * pow(t, 4);
         },
         [](double x) {
             double t = 0.25 + (x - 0.5 * floor(x / 0.5));
             return 60 * t - 180 * t * t + 120 * pow(t, 3);
         },
         1e-9},
    };
}

// Writes f with its class name to memory and has the class factory build a new law from those
// bytes. f stays with the caller; the result is a separate object.
std::unique_ptr<ChFunction> round_trip(ChFunction *f)
{
    ChStreamOutBinaryMemory out;
    StreamOutFunction(out, f);
    ChStreamInBinaryMemory in(out.GetBytes());
    std::unique_ptr<ChFunction> back(StreamInFunction(in));
    // The reader must use up exactly what the writer wrote. A field written but not read would
    // shift whatever follows the law in a larger stream.
    EXPECT_EQ(in.Remaining(), 0);
    return back;
}

TEST(ChFunctionKinds, FollowTheirClosedFormsThroughRecordsAndCopies)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<ChFunction> f(k.make());
        EXPECT_EQ(f->Get_Type(), k.type);
        // The record and the copy must both be made before f is freed below, since they are what
        // the closed forms are checked on.
        std::unique_ptr<ChFunction> back = round_trip(f.get());
        // Fatal on purpose: if the factory built another class, comparing its values would say
        // nothing.
        ASSERT_EQ(back->GetRTTI(), f->GetRTTI());
        std::unique_ptr<ChFunction> copy(f->new_Duplicate());
        f.reset(); // a copy and a record read back hold operands of their own
        for (double x : k.at) {
            // The original is gone by now. If either law still shared an operand with it, these
            // calls would read freed memory.
            for (ChFunction *g : {copy.get(), back.get()}) {
                EXPECT_NEAR(g->Get_y(x), k.y(x), 1e-9) << x;
                EXPECT_NEAR(g->Get_y_dx(x), k.dy(x), 1e-9) << x;
                EXPECT_NEAR(g->Get_y_dxdx(x), k.ddy(x), k.tol_ddy) << x;
            }
        }
    }
}

TEST(ChFunctionKinds, TypeCodesAndNewValues)
{
    // The codes are compared with plain numbers and not with the FUNCT_ names, so a changed value
    // of a name shows up here. The base class and the constant share code 0.
    EXPECT_EQ(ChFunction().Get_Type(), 0);
    EXPECT_EQ(ChFunction_Const().Get_Type(), 0);
    EXPECT_EQ(ChFunction_Ramp().Get_Type(), 1);
    EXPECT_EQ(ChFunction_Sine().Get_Type(), 2);
    EXPECT_EQ(ChFunction_Mocap().Get_Type(), 3);
    EXPECT_EQ(ChFunction_Sequence().Get_Type(), 7);
    EXPECT_EQ(ChFunction_Recorder().Get_Type(), 11);
    EXPECT_EQ(ChFunction_Noise().Get_Type(), 15);
    EXPECT_EQ(ChFunction_Jscript().Get_Type(), 14);
    ChFunction_ConstAcc acc;
    EXPECT_EQ(acc.Get_h(), 1);
    EXPECT_EQ(acc.Get_av(), 0.5);
    EXPECT_EQ(acc.Get_aw(), 0.5);
    EXPECT_EQ(acc.Get_end(), 1);
    ChFunction_Operation op;
    EXPECT_EQ(op.Get_optype(), ChOP_ADD);
    // A new operation already has operands, so it can be evaluated before either is set; here the
    // first one gives 0.
    ASSERT_NE(op.Get_fa(), nullptr);
    EXPECT_EQ(op.Get_fa()->Get_y(3), 0);
    // Setters refuse a bad value by returning false: 10 is no operator code, and an operand may
    // not be null.
    EXPECT_FALSE(op.Set_optype(10));
    EXPECT_FALSE(op.Set_fa(nullptr));
    ChFunction_Derive d;
    EXPECT_EQ(d.Get_order(), 1);
    EXPECT_EQ(ChFunction_Repeat().Get_window_length(), 1);
}

TEST(ChFunctionKinds, ClampsKeepTheLawsWellFormed)
{
    ChFunction_ConstAcc acc; // av 0.5, aw 0.5
    // av is cut to the present aw, so whoever wants to raise both must set aw first: here 0.8
    // becomes 0.5.
    acc.Set_av(0.8);
    EXPECT_EQ(acc.Get_av(), 0.5) << "av never beyond aw";
    acc.Set_aw(-0.2);
    EXPECT_EQ(acc.Get_aw(), 0.5) << "aw never below av";
    // A negative duration becomes 0 and is not refused, which leads to the step checked next.
    acc.Set_end(-1);
    EXPECT_EQ(acc.Get_end(), 0);
    // With no duration the rise is a step at 0, never a division by 0.
    EXPECT_EQ(acc.Get_y(-0.1), 0);
    EXPECT_EQ(acc.Get_y(0.1), 1);
    EXPECT_EQ(acc.Get_y_dx(0.1), 0);
    // All acceleration or all cruise: still finite and rising to h.
    ChFunction_ConstAcc cruise(2, 0, 1, 2);
    // With av 0 and aw 1 the whole duration is cruise: the speed is 2 / 2 = 1, so at 1 both the
    // value and the slope are 1.
    EXPECT_DOUBLE_EQ(cruise.Get_y(1), 1);
    EXPECT_DOUBLE_EQ(cruise.Get_y_dx(1), 1);

    ChFunction_Poly p;
    p.Set_order(6);
    // An order above 5 is cut to 5, which makes 5 the last valid index; a coefficient at index 6
    // is refused, not dropped silently.
    EXPECT_EQ(p.Get_order(), 5);
    EXPECT_FALSE(p.Set_coeff(1, 6));
    EXPECT_FALSE(p.Set_coeff(NAN, 0));

    ChFunction_Repeat r;
    // A negative length is refused, while the 0 set below is accepted; folding x by it must then
    // avoid a division by 0.
    EXPECT_FALSE(r.Set_window_length(-1));
    r.Set_fa(new ChFunction_Ramp(0, 1));
    r.Set_window_length(0);
    EXPECT_EQ(r.Get_y(7.3), 0) << "a window of no length holds its start";

    ChFunction_Sigma step(1, 1, 1); // no rise time: a step
    EXPECT_EQ(step.Get_y(0.9), 0);
    // At the very place of the step the value is already the upper one.
    EXPECT_EQ(step.Get_y(1), 1);

    ChFunction_Integrate i;
    i.Set_fa(new ChFunction_Const(1));
    // The end now lies before the start at 0, so there is nothing to integrate, and the constant
    // is 0 here.
    i.Set_x_end(-1); // no range: the constant alone
    EXPECT_EQ(i.Get_y(0.5), 0);
    i.Set_x_end(1);
    EXPECT_NEAR(i.Get_y(0.5), 0.5, 1e-12) << "a setter makes the table anew";
    // A table needs at least one sample, so 0 is raised to 1.
    i.Set_num_samples(0);
    EXPECT_EQ(i.Get_num_samples(), 1);
}

TEST(ChFunctionKinds, NoiseIsRepeatableAndBounded)
{
    ChFunction_Noise n;
    n.Set_amp(2), n.Set_freq(3), n.Set_amp_ratio(0.5), n.Set_octaves(3);
    std::unique_ptr<ChFunction> back = round_trip(&n);
    double lo = 0, hi = 0;
    for (int i = 0; i <= 1000; i++) {
        const double x = i * 0.01, y = n.Get_y(x);
        // Compared exactly, not nearly: the noise must follow from its settings and x alone, so a
        // law read back from its record repeats each value over 0 to 10.
        EXPECT_EQ(back->Get_y(x), y);
        lo = std::min(lo, y), hi = std::max(hi, y);
    }
    // Each harmonic lies within half its amplitude: 2 (1 + 0.5 + 0.25) / 2 at most.
    EXPECT_LE(hi, 1.75);
    EXPECT_GE(lo, -1.75);
    EXPECT_GT(hi - lo, 0.5) << "it varies";
    // No number as input gives 0, so it does not spread into whatever uses the noise.
    EXPECT_EQ(n.Get_y(NAN), 0);
    n.Set_octaves(100);
    EXPECT_EQ(n.Get_octaves(), ChFunction_Noise::MAX_OCTAVES);
}

TEST(ChFunctionKinds, OperandsAreOwnedByEachCopy)
{
    // inner stays a bare pointer to a law that m owns soon after; it may be used until m is reset,
    // and not beyond.
    auto *inner = operation(ChOP_ADD, new ChFunction_Ramp(0, 1), new ChFunction_Const(2));
    std::unique_ptr<ChFunction_Mirror> m(on<ChFunction_Mirror>(inner));
    // With the axis far to the right, x = 1 passes through unchanged and the mirror gives just the
    // sum: 1 + 2 = 3.
    m->Set_mirror_axis(10);
    std::unique_ptr<ChFunction> dup(m->new_Duplicate());
    auto *dm = static_cast<ChFunction_Mirror *>(dup.get());
    EXPECT_NE(dm->Get_fa(), m->Get_fa());
    // Checks one level deeper: the copy needs its own operation and also its own ramp inside it.
    EXPECT_NE(static_cast<ChFunction_Operation *>(dm->Get_fa())->Get_fa(), inner->Get_fa());
    // Replacing an operand of the original leaves the copy's alone.
    inner->Set_fb(new ChFunction_Const(5));
    // The original now gives 1 + 5 = 6, while the copy still adds its own 2 and gives 3.
    EXPECT_EQ(m->Get_y(1), 6);
    EXPECT_EQ(dup->Get_y(1), 3);
    m.reset();
    EXPECT_EQ(dup->Get_y(1), 3);
    // Copy takes deep copies too.
    ChFunction_Mirror other;
    other.Copy(dup.get());
    // The source is deleted before the value is read, so operands that were merely shared would
    // show up here.
    dup.reset();
    EXPECT_EQ(other.Get_y(1), 3);
}

TEST(ChFunctionKinds, RecordsThatAreWrongOrTooDeepAreRefused)
{
    // A chain of derivatives far deeper than any law: refused when read, not a stack overflow.
    std::unique_ptr<ChFunction> deep(new ChFunction_Const(1));
    // release hands the chain so far to the new derivative and leaves deep empty, so reset takes
    // the longer chain without deleting the old one. The loop adds 200 levels.
    for (int i = 0; i < 200; i++) deep.reset(on<ChFunction_Derive>(deep.release()));
    ChStreamOutBinaryMemory out;
    StreamOutFunction(out, deep.get());
    ChStreamInBinaryMemory in(out.GetBytes());
    // The delete matters when nothing is thrown: the test then fails, but the law that was read is
    // not leaked.
    EXPECT_THROW(delete StreamInFunction(in), ChException);
    // A reasonable nesting still reads.
    std::unique_ptr<ChFunction> some(new ChFunction_Const(1));
    for (int i = 0; i < 20; i++) some.reset(on<ChFunction_Mirror>(some.release()));
    // Mirroring a constant changes nothing, so the value stays 1 whatever the axes are, and the
    // nesting alone is tested.
    EXPECT_EQ(round_trip(some.get())->Get_y(0), 1);

    // An operator code beyond the table.
    ChFunction_Operation op;
    ChStreamOutBinaryMemory o2;
    StreamOutFunction(o2, &op);
    std::vector<char> bytes = o2.GetBytes();
    // After the class name (an int length and the text) come the two versions, then the operator.
    const size_t at = 4 + strlen("ChFunction_Operation") + 8;
    const int bad = 42;
    // Only the operator's four bytes change; the rest of the record stays valid, so the exception
    // must come from the operator code.
    memcpy(&bytes[at], &bad, 4);
    ChStreamInBinaryMemory in2(bytes);
    EXPECT_THROW(delete StreamInFunction(in2), ChException);
}

TEST(ChFunctionKinds, ASequenceOfThreeSegmentsAndItsNodes)
{
    ChFunction_Sequence seq;
    // The sequence takes over the laws it is given; the number after each law is its duration.
    seq.InsertFunct(new ChFunction_Ramp(0, 1), 1);
    seq.InsertFunct(new ChFunction_Poly345(2, 1), 1, 1, true);
    // The last argument is the position, and without it a segment goes to the end. The first flag
    // asks for a value that joins on to the segment before, which lifts this constant 0 to 1.
    seq.InsertFunct(new ChFunction_Const(0), 0.5, 1, true, false, false, 1); // between the two
    ASSERT_EQ(seq.GetCount(), 3);
    EXPECT_EQ(seq.GetNthFunction(1)->Get_Type(), FUNCT_CONST);
    // Ramp to 1, held at 1 for 0.5, then the 3-4-5 rise of 2 from there.
    EXPECT_DOUBLE_EQ(seq.Get_y(1.2), 1);
    // The rise now runs from 1.5 to 2.5, so 2.0 is its middle: 1 + 2 * 0.5 = 2.
    EXPECT_DOUBLE_EQ(seq.Get_y(2.0), 2);
    std::unique_ptr<ChFunction> back = round_trip(&seq);
    ASSERT_EQ(back->Get_Type(), FUNCT_SEQUENCE);
    // 3.0 lies beyond the end at 2.5, so the behaviour after the last segment must survive the
    // record too.
    for (double x : {0.5, 1.2, 2.0, 3.0}) EXPECT_EQ(back->Get_y(x), seq.Get_y(x)) << x;

    ChFseqNode *node = seq.GetNthNode(1);
    ASSERT_NE(node, nullptr);
    EXPECT_DOUBLE_EQ(node->GetEnd(), 1.5);
    EXPECT_FALSE(node->SetDuration(-1));
    EXPECT_TRUE(node->SetDuration(1));
    // After a change on a node, Setup works out the starts anew: the second segment now lasts from
    // 1 to 2, the rise starts at 2, and its middle, with the value 2, moves to 2.5.
    seq.Setup();
    EXPECT_DOUBLE_EQ(seq.GetNthNode(2)->t_start, 2);
    EXPECT_DOUBLE_EQ(seq.Get_y(2.5), 2);
    EXPECT_EQ(seq.GetNthNode(3), nullptr);
    EXPECT_TRUE(seq.KillFunct(0));
    EXPECT_EQ(seq.GetCount(), 2);
    // With the ramp removed the held segment comes first and lasts 1, so the rise moves from 2 to
    // 1.
    EXPECT_DOUBLE_EQ(seq.GetNthNode(1)->t_start, 1);
}

// A log that collects its output in memory instead of passing it on.
class CaptureLog : public ChLog {
  public:
    std::string text;
    // The length comes with the data, so the text needs no terminating zero.
    void Output(const char *data, int n) override { text.append(data, (size_t)n); }
};

TEST(ChFunctionKinds, ScriptLawsEvaluateThroughTheEngineAndFlagErrors)
{
    CaptureLog log;
    SetLog(log);
    ASSERT_NE(DLL_CreateGlobals(), nullptr);
    // The engine is kept here while the global is null and put back after the block; otherwise the
    // scripts further down would have no engine.
    ChJavascriptEngine *engine = GLOBAL_Vars->scripting_engine;
    GLOBAL_Vars->scripting_engine = nullptr; // a library without its engine
    {
        ChFunction_Jscript none;
        none.Set_Command("x*3");
        // The flag is already up after Set_Command, before any evaluation. The value then is 0,
        // where x*3 would give 6.
        EXPECT_EQ(none.Get_js_error(), 1) << "no engine";
        EXPECT_EQ(none.Get_y(2), 0);
    }
    GLOBAL_Vars->scripting_engine = engine;
    ChFunction_Jscript f;
    f.Set_Command("3*x*x + 1");
    EXPECT_EQ(f.Get_js_error(), 0);
    EXPECT_EQ(f.Get_Type(), FUNCT_JSCRIPT);
    for (double x : {-1.0, 0.5, 2.0}) {
        EXPECT_DOUBLE_EQ(f.Get_y(x), 3 * x * x + 1);
        // The derivatives are given a tolerance of 1e-2, while the value itself must match to a
        // double's last digits.
        EXPECT_NEAR(f.Get_y_dx(x), 6 * x, 1e-2);
        EXPECT_NEAR(f.Get_y_dxdx(x), 6, 1e-2);
    }
    std::unique_ptr<ChFunction> back = round_trip(&f);
    // The record carries the command's text, and the law read back evaluates it again: 3 * 4 + 1 =
    // 13.
    EXPECT_STREQ(static_cast<ChFunction_Jscript *>(back.get())->Get_Command(), "3*x*x + 1");
    EXPECT_DOUBLE_EQ(back->Get_y(2), 13);
    ChFunction_Jscript bad;
    bad.Set_Command("x +* 2");
    EXPECT_EQ(bad.Get_js_error(), 1);
    EXPECT_EQ(bad.Get_y(1), 0);
    // This script is valid but yields a text, which counts as an error just like the syntax error
    // above.
    bad.Set_Command("'text'");
    EXPECT_EQ(bad.Get_js_error(), 1) << "no number";
    // The flag describes the latest command: a good one clears the error of the one before.
    bad.Set_Command("x");
    EXPECT_EQ(bad.Get_js_error(), 0);
    // The log is a local object, so the global log must be set back before this test ends and
    // destroys it.
    SetLogDefault();
}

} // namespace chfunction_kinds
