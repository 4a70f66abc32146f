// The Probe object: its limits and parent kinds, its recording step by output type (curve,
// recorder, trajectory, snapshots, script variable), the notices it gives, its expression, its
// record, copy and delete, its monitor windows, and probes recording a played simulation.
#include <math.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "chrono/chlinks.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqlink.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqwindow.h"
#include "oops/nqidle.h"
#include "oops/nqwidget.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Helpers shared by the tests below and by the two fixtures derived from this one. Most tests set
// up a probe with probe_in(), step it with record() or play_to(), and read the outcome back
// through its attributes.
class MoviraProbe : public MoviraTest {
  protected:
    NqOBJ *probe_in(NqOBJ *parent, NqINT type, NqINT index = 0)
    {
        NqOBJ *p = make(ChCLID_PROBE, parent);
        if (p) NqSetAttrs(p, ChPROBEA_Type, NqIntToWord(type), ChPROBEA_Index, NqIntToWord(index), NqTAG_END);
        return p;
    }
    // The time goes by address, as a double; the local copy lives until the message has returned.
    static void record(NqOBJ *p, double t) { NqSendMsgA3(p, ChPROBEM_RECORD, NULL, NULL, &t); }
    static NqINT integer(NqOBJ *o, NqINT tag)
    {
        // The odd start value makes a tag that is not answered stand out from a true 0 or 1.
        NqINT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static double number(NqOBJ *o, NqINT tag)
    {
        double v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static ChFunction_Recorder *recorder(NqOBJ *p)
    {
        ChFunction *f = nullptr;
        NqGetAttrs(p, ChPROBEA_Recorder, &f, NqTAG_END);
        // Null means either that the probe has no function or that its function is of another
        // kind; one test below relies on the second case.
        return dynamic_cast<ChFunction_Recorder *>(f);
    }
    static NqOBJ *curve(NqOBJ *p)
    {
        NqOBJ *c = nullptr;
        NqGetAttrs(p, ChPROBEA_Curve, &c, NqTAG_END);
        return c;
    }
    static std::vector<NqOBJ *> children(NqOBJ *level)
    {
        std::vector<NqOBJ *> list;
        // Asks for child 0, 1, 2 and so on until the answer is null. The list is a snapshot and
        // does not follow later changes of the level.
        for (intptr_t i = 0;; i++) {
            NqOBJ *k = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
            if (!k) break;
            list.push_back(k);
        }
        return list;
    }
    static NqINT mark(NqOBJ *o)
    {
        // 0 stands for an object without a mark; the tests take another value as the number of the
        // probe that made the object.
        NqINT m = 0;
        NqGetAttrs(o, ChPROBE_MARKTAG, &m, NqTAG_END);
        return m;
    }
    static int count_marked(NqOBJ *level, NqINT number)
    {
        int n = 0;
        for (NqOBJ *k : children(level))
            if (mark(k) == number) n++;
        return n;
    }
    // A link in `owner` to `source`.
    NqOBJ *link_to(NqOBJ *owner, NqOBJ *source)
    {
        return add((NqOBJ *)NqObjectCreate(NqCLID_LINK, NqLINKA_SourceObj, source, NqTAG_END), owner);
    }
    // The changes `model` tells of, in a list that outlives the model's last notice.
    std::vector<NqINT> &listen(NqOBJ *model)
    {
        told_lists.emplace_back();
        EXPECT_NE(listen_to(model, &told_lists.back()), nullptr);
        return told_lists.back();
    }
    // A std::list keeps its elements in place when more are added. A vector could move them, and
    // the references handed out by listen() and the pointers given to the listeners would dangle.
    std::list<std::vector<NqINT>> told_lists;
    // Setting the animator's time moves the played simulation on to `t`. The value is converted to
    // NqFLOAT first because it is passed by address.
    void play_to(double t)
    {
        NqFLOAT time = t;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
    }
};

TEST_F(MoviraProbe, TheLimitsOfPointsAndSnapshotsAreNoneOrAtLeastThree)
{
    NqOBJ *p = make(ChCLID_PROBE);
    ASSERT_NE(p, nullptr);
    // By default the points have no limit, written as 0, while snapshots stop at 10.
    EXPECT_EQ(integer(p, ChPROBEA_MaxPoints), 0);
    EXPECT_EQ(integer(p, ChPROBEA_MaxSnapshots), 10);
    // 0 is kept as "no limit"; 1, 2 and even -5 are raised to 3; from 3 on the value stays as
    // given.
    const struct {
        NqINT given, kept;
    } cases[] = {{1, 3}, {2, 3}, {-5, 3}, {0, 0}, {3, 3}, {7, 7}};
    for (NqINT tag : {ChPROBEA_MaxPoints, ChPROBEA_MaxSnapshots})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(tag) + " " + std::to_string(c.given));
            NqSetAttrs(p, tag, NqIntToWord(c.given), NqTAG_END);
            EXPECT_EQ(integer(p, tag), c.kept);
        }
}

TEST_F(MoviraProbe, ItsDefaultsAndTheKindOfItsParent)
{
    NqOBJ *a = make(ChCLID_PROBE), *b = make(ChCLID_PROBE);
    const std::string na = ((NqOBJECT *)a)->name, nb = ((NqOBJECT *)b)->name;
    ASSERT_EQ(na.compare(0, 5, "probe"), 0);
    // The first number is not assumed, since probes made earlier may have used some: if the first
    // is "probe7", the second must be "probe8".
    EXPECT_EQ("probe" + std::to_string(std::stoi(na.substr(5)) + 1), nb);
    EXPECT_EQ(integer(a, ChPROBEA_Active), 1);
    EXPECT_EQ(integer(a, ChPROBEA_Component), 1);
    EXPECT_EQ(integer(a, ChPROBEA_ValueType), ChPROBE_SCALAR);
    EXPECT_EQ(number(a, ChPROBEA_Stored), 1.0);
    EXPECT_EQ(number(a, ChPROBEA_Thickness), 0.02);
    const char *origin = nullptr;
    NqGetAttrs(a, ChPROBEA_Origin, &origin, NqTAG_END);
    EXPECT_STREQ(origin, "context().p.pos");
    EXPECT_NE(curve(a), nullptr);
    EXPECT_NE(recorder(a), nullptr);
    EXPECT_EQ(integer(a, ChPROBEA_ParentKind), ChPROBE_NOPARENT) << "under a plain level";

    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    EXPECT_EQ(integer(probe_in(sys, 0), ChPROBEA_ParentKind), ChPROBE_SYSTEM);
    EXPECT_EQ(integer(probe_in(body, 0), ChPROBEA_ParentKind), ChPROBE_BODY);
    EXPECT_EQ(integer(probe_in(make(ChCLID_MARKER, body), 0), ChPROBEA_ParentKind), ChPROBE_MARKER);
}

TEST_F(MoviraProbe, TheDataChangedSignalStoresNothingAndTellsTheDependents)
{
    NqOBJ *p = make(ChCLID_PROBE);
    std::vector<NqINT> &told = listen(p);
    NqSetAttrs(p, ChPROBEA_DataChanged, NULL, NqTAG_END);
    // Other notices may come along; it is enough that this one is among them.
    EXPECT_NE(std::find(told.begin(), told.end(), (NqINT)ChPROBEA_DataChanged), told.end());
}

TEST_F(MoviraProbe, AScalarForcesTheFirstComponentAndSystemCountsAreIntegers)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    const struct {
        NqINT index, tag;
    } cases[] = {{1, ChSYSA_Dof}, {2, ChSYSA_Doc}};
    for (const auto &c : cases) {
        NqOBJ *p = probe_in(sys, ChPROBE_DIGITS, c.index);
        // Component 3 is asked for on purpose. A count has one number, so the recording step must
        // put the component back to 1.
        NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(3), NqTAG_END);
        record(p, 0.5);
        EXPECT_EQ(integer(p, ChPROBEA_ValueType), ChPROBE_SCALAR);
        EXPECT_EQ(integer(p, ChPROBEA_Component), 1) << "a scalar shows its one number";
        EXPECT_EQ(number(p, ChPROBEA_C1), (double)integer(sys, c.tag));
        EXPECT_EQ(number(p, ChPROBEA_C2), 0);
        // The 0.5 given to record() is not what the probe reports here: under a System the time is
        // read from the System.
        EXPECT_EQ(number(p, ChPROBEA_Time), number(sys, ChSYSA_Time)) << "the System's time";
    }
    // The time step, and an index the System has no quantity for.
    double step = 0.0125;
    NqSetAttrs(sys, ChSYSA_Step, &step, NqTAG_END);
    // Index 0 is the time step. Recording it first leaves 0.0125 in the probe, so the 0 expected
    // for index 9 shows that an unknown index clears the old value.
    NqOBJ *p = probe_in(sys, ChPROBE_DIGITS, 0);
    record(p, 1);
    EXPECT_EQ(number(p, ChPROBEA_C1), step);
    NqSetAttrs(p, ChPROBEA_Index, NqIntToWord(9), NqTAG_END);
    record(p, 2);
    EXPECT_EQ(number(p, ChPROBEA_C1), 0);
}

TEST_F(MoviraProbe, ACurveProbeAddsAPointPerStepAndComponentZeroFillsAllThree)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    double at[3] = {1, 2, 3};
    NqSetAttrs(body, ChBODYA_Position, at, NqTAG_END);
    NqOBJ *p = probe_in(body, ChPROBE_CURVE, 0);
    // Asks for the curve anew at each call, so it stays valid if the probe changes its curve.
    auto counts = [&]() {
        std::vector<NqINT> n(3, -1);
        NqGetAttrs(curve(p), NqCURVA_PointCount0, &n[0], NqCURVA_PointCount1, &n[1], NqCURVA_PointCount2, &n[2],
                   NqTAG_END);
        return n;
    };
    // The counts are compared with this start and not with 0, since a new curve may already hold
    // points.
    const std::vector<NqINT> before = counts();
    // Component 2 is the one shown, yet each of the three point lists has to grow by one per step.
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(2), NqTAG_END);
    record(p, 0.1);
    EXPECT_EQ(integer(p, ChPROBEA_ValueType), ChPROBE_VECTORVALUE);
    EXPECT_EQ(number(p, ChPROBEA_C2), 2);
    for (int k = 0; k < 3; k++) EXPECT_EQ(counts()[k], before[k] + 1) << k;
    // The position is (1, 2, 3). The maximum is 3 although component 2 is selected, so the range
    // covers all components; the minimum is 0 and not 1 because the range starts from 0.
    EXPECT_EQ(number(p, ChPROBEA_Max), 3);
    EXPECT_EQ(number(p, ChPROBEA_Min), 0) << "the range holds 0";
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(0), NqTAG_END);
    record(p, 0.2);
    const std::vector<NqINT> after = counts();
    for (int k = 0; k < 3; k++) EXPECT_EQ(after[k], before[k] + 2) << k;
    // A reset: a new curve, the range back to 0, the recorder emptied.
    NqOBJ *old = curve(p);
    // The old pointer is kept just for comparison and is not followed after the reset.
    NqSendMsgA3(p, ChPROBEM_RESET, NULL, NULL, NULL);
    EXPECT_NE(curve(p), nullptr);
    EXPECT_NE(curve(p), old);
    EXPECT_EQ(number(p, ChPROBEA_Max), 0);
}

TEST_F(MoviraProbe, ARecorderProbeKeepsOnePointAStepButNoneForComponentZero)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *p = probe_in(body, ChPROBE_RECORDER, 0);
    // Component 0 stands for all three at once, which one recorded y value cannot hold, so no
    // point is added.
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(0), NqTAG_END);
    record(p, 0.1);
    ASSERT_NE(recorder(p), nullptr);
    EXPECT_EQ(recorder(p)->GetPointsCount(), 0);
    // Component 4 is the length of the vector: for (3, 4, 0) the square root of 9 + 16, which is
    // 5.
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(4), NqTAG_END);
    double at[3] = {3, 4, 0};
    NqSetAttrs(body, ChBODYA_Position, at, NqTAG_END);
    record(p, 0.2);
    record(p, 0.3);
    ASSERT_EQ(recorder(p)->GetPointsCount(), 2);
    EXPECT_NEAR(recorder(p)->Get_y(0.3), 5, 1e-12) << "the modulus";
    // A function of another kind given to it is replaced by a recorder at the next step.
    ChFunction_Const constant(2);
    // The function is now a constant, so the helper's cast gives null until the next step puts a
    // recorder in its place. That one starts empty: the count is 1, without the two points from
    // before.
    NqSetAttrs(p, ChPROBEA_Recorder, &constant, NqTAG_END);
    EXPECT_EQ(recorder(p), nullptr);
    record(p, 0.4);
    ASSERT_NE(recorder(p), nullptr);
    EXPECT_EQ(recorder(p)->GetPointsCount(), 1);
}

TEST_F(MoviraProbe, DependentsHearOfEveryStepButOfEverySixthInRecorderMode)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    // Both types run active and inactive, because the notice must go out at the same pace whether
    // or not the probe is active.
    for (NqINT type : {ChPROBE_DIGITS, ChPROBE_RECORDER})
        for (NqINT active : {1, 0}) {
            SCOPED_TRACE(std::to_string(type) + (active ? " active" : " inactive"));
            NqOBJ *p = probe_in(sys, type, 3);
            NqSetAttrs(p, ChPROBEA_Active, NqIntToWord(active), NqTAG_END);
            std::vector<NqINT> &told = listen(p);
            std::vector<int> heard;
            // Steps 0 to 12 take in 0, 6 and 12, so the test sees the first step told at once and
            // the gap of six twice.
            for (int i = 0; i < 13; i++) {
                // Emptied before each step, so that a notice is credited to the step that caused
                // it.
                told.clear();
                record(p, 0.1 * i);
                if (std::find(told.begin(), told.end(), (NqINT)ChPROBEA_DataChanged) != told.end()) heard.push_back(i);
            }
            const std::vector<int> every = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, sixth = {0, 6, 12};
            EXPECT_EQ(heard, type == ChPROBE_RECORDER ? sixth : every);
        }
}

TEST_F(MoviraProbe, AFullTrajectoryDropsItsOldestPoint)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *p = probe_in(body, ChPROBE_TRAJECTORY, 0);
    NqSetAttrs(p, ChPROBEA_MaxPoints, NqIntToWord(5), NqTAG_END);
    // Eight positions with x from 0 to 7 go into a limit of five. The first three must drop out,
    // which leaves x from 3 to 7.
    for (int i = 0; i < 8; i++) {
        double at[3] = {(double)i, 0, 0};
        NqSetAttrs(body, ChBODYA_Position, at, NqTAG_END);
        record(p, 0.1 * i);
    }
    // The container level in the System, linked from the probe; one curve of the probe's.
    NqOBJ *container = nullptr;
    // The curve does not lie in the probe itself; the probe holds a link, and the link's source is
    // the level with the curves.
    for (NqOBJ *k : children(p)) NqGetAttrs(k, NqLINKA_SourceObj, &container, NqTAG_END);
    ASSERT_NE(container, nullptr);
    EXPECT_STREQ(((NqOBJECT *)container)->name, "3d plotted curves");
    std::vector<NqOBJ *> curves;
    for (NqOBJ *k : children(container))
        if (NqObjectIsOfKind(k, NqCLID_NURBS)) curves.push_back(k);
    ASSERT_EQ(curves.size(), 1u);
    NqINT count = 0;
    const NqFLOAT *points = nullptr;
    NqGetAttrs(curves[0], NqNUA_Count, &count, NqNUA_Points, &points, NqTAG_END);
    ASSERT_EQ(count, 5);
    ASSERT_NE(points, nullptr);
    // Each point takes four numbers with x first, hence the step of 4 * i.
    for (int i = 0; i < 5; i++) EXPECT_NEAR(points[4 * i], 3 + i, 1e-9) << "the oldest went first";
    EXPECT_NE(mark(curves[0]), 0);
}

TEST_F(MoviraProbe, SnapshotsStayWithinTheirLimitAndLeaveForeignObjects)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *shape = make(NqCLID_CUBE);
    NqOBJ *container = make(NqCLID_LEVEL);
    // A cube without a mark, put in before the probes run. It is the oldest child, so trimming by
    // age alone would take it first.
    NqOBJ *foreign = make(NqCLID_CUBE, container);
    // Three probes share the container, each trims its own copies only.
    std::vector<NqOBJ *> probes;
    for (int i = 0; i < 3; i++) {
        NqOBJ *p = probe_in(body, ChPROBE_SNAPSHOTS);
        // The order of the links counts: the shape to copy comes first, the level that takes the
        // copies second.
        link_to(p, shape);
        link_to(p, container);
        NqSetAttrs(p, ChPROBEA_MaxSnapshots, NqIntToWord(3), NqTAG_END);
        probes.push_back(p);
    }
    // The probes record in turn, so their copies lie mixed in the container. A probe that trimmed
    // by position and not by its mark would remove copies of another.
    for (int step = 0; step < 6; step++)
        for (NqOBJ *p : probes) record(p, 0.1 * step);
    std::vector<NqINT> numbers;
    // Collects each mark once; three different numbers mean that no two probes share one.
    for (NqOBJ *k : children(container))
        if (mark(k) && std::find(numbers.begin(), numbers.end(), mark(k)) == numbers.end()) numbers.push_back(mark(k));
    ASSERT_EQ(numbers.size(), 3u) << "a number a probe";
    for (NqINT n : numbers) EXPECT_EQ(count_marked(container, n), 3);
    const std::vector<NqOBJ *> left = children(container);
    EXPECT_NE(std::find(left.begin(), left.end(), foreign), left.end()) << "what no probe made stays";
    // Three probes with three copies each, and the foreign cube: 3 * 3 + 1 = 10.
    EXPECT_EQ(left.size(), 10u);
}

TEST_F(MoviraProbe, ASnapshotProbeOnABodyRecordsDuringPlayback)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    double step = 0.01;
    NqSetAttrs(sys, ChSYSA_Step, &step, NqTAG_END);
    NqOBJ *shape = make(NqCLID_CUBE, body);
    NqOBJ *p = probe_in(body, ChPROBE_SNAPSHOTS);
    // Only the shape is linked here. The probe has to make the container on its own, and its link
    // then follows as the second child.
    link_to(p, shape);
    NqSetAttrs(p, ChPROBEA_MaxSnapshots, NqIntToWord(4), NqTAG_END);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    // With a step of 0.01 and frames 0.04 apart the run goes well past four steps, so the limit is
    // reached and trimming is at work.
    for (int frame = 1; frame <= 12; frame++) play_to(frame * 0.04);
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    NqOBJ *container = nullptr;
    // Ordinal 1 is the second child, the link to the container, since ordinals count from 0.
    NqOBJ *second = (NqOBJ *)NqSendMsgA3(p, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)1);
    ASSERT_NE(second, nullptr);
    NqGetAttrs(second, NqLINKA_SourceObj, &container, NqTAG_END);
    ASSERT_NE(container, nullptr);
    EXPECT_STREQ(((NqOBJECT *)container)->name, "snapshots");
    int copies = 0;
    for (NqOBJ *k : children(container))
        if (mark(k)) copies++;
    EXPECT_EQ(copies, 4);
}

TEST_F(MoviraProbe, AFreeFallSpeedProbeReadsMinusGTimesT)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    double g[3] = {0, 0, -4}, step = 0.01;
    NqSetAttrs(sys, ChSYSA_Gravity, g, ChSYSA_Step, &step, NqTAG_END);
    // Index 1 of a body is its speed, and component 3 picks z, the one direction in which gravity
    // acts here.
    NqOBJ *p = probe_in(body, ChPROBE_RECORDER, 1);
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(3), NqTAG_END);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    for (int frame = 1; frame <= 10; frame++) play_to(frame * 0.04);
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    ChFunction_Recorder *r = recorder(p);
    ASSERT_NE(r, nullptr);
    // More points than the ten frames show that the probe records at the steps of the simulation,
    // 0.01 apart, and not once per frame.
    ASSERT_GT(r->GetPointsCount(), 10);
    // From rest the speed is gravity times time, so with -4 the point at 0.1 must read -0.4.
    for (const auto &point : r->GetPoints()) EXPECT_NEAR(point.y, -4 * point.x, 1e-9) << point.x;
    EXPECT_NEAR(number(p, ChPROBEA_Time), 0.4, 1e-9);
}

// A revolute pendulum: a small bob on a massless arm of length 2; a recorder probe of the bob's
// position records x, whose zero crossings give the small-angle period lengthened by the bob's
// own inertia.
TEST_F(MoviraProbe, ARecorderProbeOnAPendulumMeasuresItsPeriod)
{
    // The inertia is that of a solid ball, 2/5 of the mass times the radius squared: 0.4 * 1 *
    // 0.15 * 0.15 = 0.009.
    const double G = 9.81, m = 1, L = 2, I = 0.4 * m * 0.15 * 0.15, theta0 = 0.05;
    NqOBJ *sys = make(ChCLID_SYSTEM), *ground = make(ChCLID_BODY, sys), *bob = make(ChCLID_BODY, sys);
    NqOBJ *hinge = make(ChCLID_MARKER, ground), *pin = make(ChCLID_MARKER, bob), *link = make(ChCLID_LINK, sys);
    double step = 0.001, g[3] = {0, -G, 0}, mass = m, inertia[3] = {I, I, I};
    // The bob starts at rest, two units from the origin and 0.05 radians off the vertical, so x
    // begins at about 0.1 and first crosses 0 after a quarter period.
    double pos[3] = {L * sin(theta0), -L * cos(theta0), 0}, origin[3] = {0, 0, 0};
    NqSetAttrs(sys, ChSYSA_Step, &step, ChSYSA_Gravity, g, ChSYSA_Mode, 1, NqTAG_END);
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    NqSetAttrs(bob, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, inertia, ChBODYA_Position, pos, NqTAG_END);
    // Both markers sit at the origin, so the joint is where the arm ends and the bob swings around
    // it at distance L.
    NqSetAttrs(hinge, ChMARKERA_AbsPos, origin, NqTAG_END);
    NqSetAttrs(pin, ChMARKERA_AbsPos, origin, NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(link, ChLINKM_JOIN, pin, hinge, (void *)(intptr_t)chrono::LNK_REVOLUTE));
    NqOBJ *p = probe_in(bob, ChPROBE_RECORDER, 0);
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    // 110 frames reach 4.4 seconds. With a period of about 2.84 the falling crossings come near
    // 0.71 and 3.55, so both fit in the run.
    for (int frame = 1; frame <= 110; frame++) play_to(frame * 0.04);
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    ChFunction_Recorder *r = recorder(p);
    ASSERT_NE(r, nullptr);
    std::vector<double> crossings;
    const auto &points = r->GetPoints();
    ASSERT_GT(points.size(), 100u);
    // Just the crossings from above to below count; taking both directions would give half
    // periods. The time between two points is interpolated: from 0.3 to -0.1 the zero lies three
    // quarters of the way along.
    for (size_t i = 1; i < points.size(); i++)
        if (points[i - 1].y > 0 && points[i].y <= 0)
            crossings.push_back(points[i - 1].x +
                                (points[i].x - points[i - 1].x) * points[i - 1].y / (points[i - 1].y - points[i].y));
    ASSERT_GE(crossings.size(), 2u);
    // A number of crossings spans one period fewer, hence the division by the count less one.
    const double period = (crossings.back() - crossings.front()) / (double)(crossings.size() - 1);
    // The plain small-angle period, times the factor for the bob's own inertia, times the first
    // correction for the size of the swing, theta0 squared over 16.
    EXPECT_NEAR(period, 2 * M_PI * sqrt(L / G) * sqrt(1 + I / (m * L * L)) * (1 + theta0 * theta0 / 16), 5e-3);
}

TEST_F(MoviraProbe, AFailingExpressionRecordsNothingAndIsLoggedOnce)
{
    ASSERT_NE(GLOBAL_Vars, nullptr);
    ASSERT_NE(GLOBAL_Vars->scripting_engine, nullptr);
    NqOBJ *sys = make(ChCLID_SYSTEM);
    NqOBJ *p = probe_in(sys, ChPROBE_RECORDER);
    // The expression takes the place of the quantity chosen by index, and its number becomes the
    // first component.
    NqSetAttrs(p, ChPROBEA_Expression, "2 * 21", NqTAG_END);
    record(p, 0.1);
    EXPECT_EQ(number(p, ChPROBEA_C1), 42);
    ASSERT_EQ(recorder(p)->GetPointsCount(), 1);
    NqSetAttrs(p, ChPROBEA_Expression, "no_such_thing.x", NqTAG_END);
    reports().clear();
    // Four failing steps in a row must give a single report, otherwise a played simulation would
    // repeat it at each step.
    for (int i = 2; i < 6; i++) record(p, 0.1 * i);
    EXPECT_EQ(recorder(p)->GetPointsCount(), 1) << "nothing recorded";
    // The value falls back to 0 and does not stay at the 42 of the last good step.
    EXPECT_EQ(number(p, ChPROBEA_C1), 0);
    ASSERT_EQ(reports().size(), 1u) << "told once";
    EXPECT_NE(reports()[0].text.find("no_such_thing.x"), std::string::npos) << reports()[0].text;
    // The scripts cannot reach files or processes: the engine has no such functions.
    for (const char *reach : {"load('/etc/passwd')", "File('/tmp/x')", "system('true')", "readline()"}) {
        NqSetAttrs(p, ChPROBEA_Expression, reach, NqTAG_END);
        record(p, 1);
        // The one point left by "2 * 21" is the measure: it must stay alone after each of these.
        EXPECT_EQ(recorder(p)->GetPointsCount(), 1) << reach;
    }
}

TEST_F(MoviraProbe, ItsRecordComesBackAndAWrittenAgainRecordHasTheSameBytes)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *p = probe_in(body, ChPROBE_RECORDER, 2);
    // The values differ from the defaults where those are known, such as 7 points against 0 and 0
    // snapshots against 10, so a field lost in the record would show.
    NqSetAttrs(p, ChPROBEA_Component, NqIntToWord(5), ChPROBEA_MaxPoints, NqIntToWord(7), ChPROBEA_MaxSnapshots,
               NqIntToWord(0), ChPROBEA_Variable, "v", ChPROBEA_Text, "notes", ChPROBEA_Expression, "1 + 1",
               ChPROBEA_AngleRep, NqIntToWord(2), NqTAG_END);
    double scale = 2.5;
    NqSetAttrs(p, ChPROBEA_Scale, &scale, NqTAG_END);
    for (int i = 0; i < 4; i++) record(p, 0.25 * i);
    NqOBJ *back = reread(p);
    ASSERT_NE(back, nullptr);
    for (NqINT tag : {ChPROBEA_Type, ChPROBEA_Index, ChPROBEA_Active, ChPROBEA_Component, ChPROBEA_MaxPoints,
                      ChPROBEA_MaxSnapshots, ChPROBEA_ValueType})
        EXPECT_EQ(integer(back, tag), integer(p, tag)) << tag;
    // It was set to 2 above, so the 0 shows that a reread probe starts with the default.
    EXPECT_EQ(integer(back, ChPROBEA_AngleRep), 0) << "not recorded";
    EXPECT_EQ(number(back, ChPROBEA_Scale), 2.5);
    const char *text = nullptr;
    NqGetAttrs(back, ChPROBEA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "notes");
    ASSERT_NE(recorder(back), nullptr);
    EXPECT_EQ(recorder(back)->GetPointsCount(), 4);
    // Comparing the written bytes also catches differences in parts for which no attribute is read
    // here.
    EXPECT_EQ(rtest::record_of(back), rtest::record_of(p));
    NqObjectDelete(back);
}

TEST_F(MoviraProbe, ACopyOwnsItsOwnAndASecondDeleteAnswersZero)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    NqOBJ *p = probe_in(sys, ChPROBE_RECORDER, 3);
    record(p, 0.5);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(p, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(recorder(c), recorder(p));
    EXPECT_NE(curve(c), curve(p));
    ChProbe *a = nullptr, *b = nullptr;
    NqGetAttrs(p, ChPROBEA_Probe, &a, NqTAG_END);
    NqGetAttrs(c, ChPROBEA_Probe, &b, NqTAG_END);
    // The ChProbe behind the object has to be a separate one too, or deleting one object would
    // take away the data of the other.
    EXPECT_NE(a, b);
    ASSERT_NE(recorder(c), nullptr);
    EXPECT_EQ(recorder(c)->GetPointsCount(), 1);
    // Records into the copy alone; if the two shared a recorder, the source would now have two
    // points.
    record(c, 0.75);
    EXPECT_EQ(recorder(p)->GetPointsCount(), 1) << "the source keeps its own";
    EXPECT_EQ(integer(c, ChPROBEA_Index), 3);
    // The extra reference keeps the object alive past the first delete, so that the second one
    // still has an object to reach. The unref at the end gives it back.
    NqSendMsgA3(c, NqRM_REF, NULL, NULL, NULL);
    EXPECT_NE(NqSendMsgA3(c, NqRM_DELETE, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(c, NqRM_DELETE, NULL, NULL, NULL), nullptr) << "once";
    NqSendMsgA3(c, NqRM_UNREF, NULL, NULL, NULL);
}

// The arrow of a vector probe: loaded once from the symbol file (found again by its tag), along
// the vector, its length the vector's times the scale.
class MoviraProbeSymbol : public MoviraProbe {
  protected:
    void SetUp() override
    {
        MoviraProbe::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be an array of its own
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/nqsymbolXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home_dir = tmpl;
        // An empty home of its own means that no symbol file is found until write_symbol() puts
        // one there.
        NqAppSetHome(app, &home_dir[0], &home_dir[0]);
    }
    void TearDown() override
    {
        // The base goes first, so the application is done with its home before the directory is
        // removed.
        MoviraProbe::TearDown();
        const std::string rm = "rm -rf '" + home_dir + "'";
        // The result is looked at just to use it; a failed removal does not fail the test.
        if (system(rm.c_str())) {}
    }
    std::string home_dir;
    // The symbol file: an arrow level carrying the symbol tag, holding a cube.
    void write_symbol()
    {
        char path[NqAPP_FILENAME_SIZE] = "";
        // The application builds the path from its home, so the file lands where the probe will
        // look for it.
        NqAppConfigFileName(app, path, (char *)"movira/symbols", (char *)"vector_symbol.nqd");
        const std::string file = path, mk = "mkdir -p '" + file.substr(0, file.rfind('/')) + "'";
        ASSERT_EQ(system(mk.c_str()), 0);
        NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *arrow = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "arrow", NqTAG_END);
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        ASSERT_TRUE(model && arrow && cube);
        // The tag goes on the arrow level and not on the model around it, since this is how the
        // probe finds the arrow in what it has read.
        NqSetAttrs(arrow, ChPROBE_SYMBOLTAG, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(arrow, NqLEVM_ADDTAIL, NULL, NULL, cube);
        NqSendMsgA3(model, NqLEVM_ADDTAIL, NULL, NULL, arrow);
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, model, NqTAG_END);
        EXPECT_TRUE(filer && NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END));
        // The filer was given the model as its scene, so it goes first.
        if (filer) NqObjectDelete(filer);
        NqObjectDelete(model);
    }
    static NqMATRIX *matrix_of(NqOBJ *o, NqMATRIX m)
    {
        // The result is delivered in `m`; the return value is null and the callers ignore it.
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return nullptr;
    }
    int symbols_in(NqOBJ *p)
    {
        int n = 0;
        for (NqOBJ *k : children(p))
            if (ChFindByNqTag(k, ChPROBE_SYMBOLTAG, 1)) n++;
        return n;
    }
};

TEST_F(MoviraProbeSymbol, TheArrowFollowsTheVectorAndIsLoadedOnce)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *p = probe_in(body, ChPROBE_VECTOR, 0);
    // Without the file: said, nothing made.
    reports().clear();
    // The home is still empty, so this step must report and leave the probe without children. The
    // steps after write_symbol() show that such a failure does not stop a later load.
    record(p, 0.1);
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().text.find("Could not read symbolic object"), std::string::npos);
    EXPECT_EQ(children(p).size(), 0u);

    write_symbol();
    double scale = 2;
    NqSetAttrs(p, ChPROBEA_Scale, &scale, NqTAG_END);
    // With scale 2 the vector (0, 0, 3) gives an X axis of length 6. A vector of 0.001 is taken as
    // 0.01 long, which gives 0.02. The Y axis keeps length 1 in each case.
    const struct {
        double v[3];
        double x[3], y[3]; // the arrow's X and Y axes
    } cases[] = {
        {{0, 0, 3}, {0, 0, 6}, {0, 1, 0}},        // along Z: world X gives the second axis
        {{0.001, 0, 0}, {0.02, 0, 0}, {0, 1, 0}}, // too short: along X, 0.01 long
        {{4, 0, 0}, {8, 0, 0}, {0, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v[2]);
        NqSetAttrs(body, ChBODYA_Position, c.v, NqTAG_END);
        record(p, 0.2);
        ASSERT_EQ(symbols_in(p), 1) << "loaded once";
        NqOBJ *arrow = ChFindByNqTag(p, ChPROBE_SYMBOLTAG, 1);
        ASSERT_NE(arrow, nullptr);
        NqMATRIX m;
        matrix_of(arrow, m);
        for (int r = 0; r < 3; r++) {
            // Column 0 of the matrix is where the arrow's X axis ends up and column 1 its Y axis,
            // so direction and length are checked together.
            EXPECT_NEAR(m[r][0], c.x[r], 1e-9) << r;
            EXPECT_NEAR(m[r][1], c.y[r], 1e-9) << r;
        }
    }
}

// The build writes the arrow into the home nqhost runs with: its head ends at the vector's end.
TEST_F(MoviraProbeSymbol, TheBuildsArrowEndsAtTheVector)
{
    // Replaces the temporary home from SetUp() with the build directory, where the real symbol
    // file is.
    NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir());
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *p = probe_in(body, ChPROBE_VECTOR, 0);
    double scale = 2;
    NqSetAttrs(p, ChPROBEA_Scale, &scale, NqTAG_END);
    const double v[3] = {0.5, 1, 3};
    NqSetAttrs(body, ChBODYA_Position, v, NqTAG_END);
    reports().clear();
    record(p, 0.1);
    // The text after the stream sign is evaluated on failure only, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports().empty()) << reports().front().text;
    NqOBJ *arrow = ChFindByNqTag(p, ChPROBE_SYMBOLTAG, 1);
    ASSERT_NE(arrow, nullptr);
    NqOBJ *head = nullptr;
    for (NqOBJ *k : children(arrow))
        if (NqObjectIsOfKind(k, NqCLID_CONE)) head = k;
    ASSERT_NE(head, nullptr);
    NqVECTOR apex = {0, 0, 0};
    NqGetAttrs(head, NqCONEA_Center, &apex, NqTAG_END);
    NqMATRIX m, placed;
    matrix_of(head, m);
    matrix_of(arrow, placed);
    const double local[3] = {apex.r, apex.s, apex.t};
    for (int r = 0; r < 3; r++) {
        // Carries the tip from the cone's own space to absolute space: the translation in column 3
        // plus the matrix times the local point. It must lie at the arrow's origin plus twice the
        // vector, an offset of (1, 2, 6).
        double at = m[r][3];
        for (int k = 0; k < 3; k++) at += m[r][k] * local[k];
        EXPECT_NEAR(at, placed[r][3] + scale * v[r], 1e-9) << r;
    }
}

// The monitor windows, made in the application's main window.
class MoviraProbeWindows : public MoviraProbe {
  protected:
    void SetUp() override
    {
        MoviraProbe::SetUp();
        main = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(main, nullptr);
        NqAppSetMainWindow(app, main);
    }
    void TearDown() override
    {
        if (main) {
            // The application gives up the window before it is deleted, and both happen while the
            // base fixture still has the application.
            NqAppSetMainWindow(app, NULL);
            NqObjectDelete(main);
        }
        MoviraProbe::TearDown();
    }
    // The windows of class `clid` right below the main window, oldest first.
    std::vector<NqOBJ *> windows(NqCLID clid)
    {
        std::vector<NqOBJ *> out;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), main);
        // Looks at direct children alone, so a window nested in another is not counted. The node
        // without a successor closes the list and is skipped.
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next)
            if (NqObjectIsOfKind((NqOBJ *)c, clid)) out.push_back((NqOBJ *)c);
        return out;
    }
    NqOBJ *main = nullptr;
};

TEST_F(MoviraProbeWindows, CurveMonitorsCascadeAndOnlyCurvesAndRecordersHaveOne)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(NqSendMsgA3(probe_in(sys, ChPROBE_CURVE), ChPROBEM_MONITOR, NULL, NULL, NULL), NqIntToWord(1));
    const std::vector<NqOBJ *> made = windows(NqCLID_WINDOW);
    ASSERT_EQ(made.size(), 3u);
    std::vector<NqINT> tops;
    for (NqOBJ *w : made) tops.push_back(integer(w, NqWGA_Top));
    // Each further monitor opens 10 lower than the one before, so that none hides another fully.
    // The first top is not fixed, it just has to be a multiple of 10.
    EXPECT_EQ(tops[1], tops[0] + 10);
    EXPECT_EQ(tops[2], tops[0] + 20);
    EXPECT_EQ(tops[0] % 10, 0);
    const char *title = nullptr;
    NqGetAttrs(made[0], NqWA_Title, &title, NqTAG_END);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title).compare(0, 5, "probe"), 0) << title;
    for (NqINT type : {ChPROBE_DIGITS, ChPROBE_TRAJECTORY, ChPROBE_VECTOR, ChPROBE_JSVARIABLE, ChPROBE_SNAPSHOTS}) {
        SCOPED_TRACE(type);
        // These types answer 1 like the others, so the answer does not tell whether a window came
        // up; the unchanged count of three does.
        EXPECT_EQ(NqSendMsgA3(probe_in(sys, type), ChPROBEM_MONITOR, NULL, NULL, NULL), NqIntToWord(1));
        EXPECT_EQ(windows(NqCLID_WINDOW).size(), 3u) << "none opened";
    }
    NqOBJ *r = probe_in(sys, ChPROBE_RECORDER);
    NqSendMsgA3(r, ChPROBEM_MONITOR, NULL, NULL, NULL);
    EXPECT_EQ(windows(CHRCLID_FUNCEDIT).size(), 1u) << "the function editor on the recorder";
    // A closed curve monitor goes.
    NqHeld held(made[0]);
    NqSendMsgA3(made[0], NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    // The window may go during idle work and not within the close message itself. The loop stops
    // when nothing is left to do, and after 50 rounds at the latest.
    for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
    EXPECT_TRUE(held.deleted());
}

} // namespace
