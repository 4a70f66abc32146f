// The target: its model, the RCS bounds, the track over time steps with its curve and curtain,
// the model turned along the track, the reset and its undo, and the target wire.
#include <math.h>

#include "core/nqcoordsys.h"
#include "core/nqvector4.h"
#include "nqwire/nqwirestandin.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqttag.h"
#include "nqwire/nqwire.h"
#include "radar_fixture.h"

namespace {

// Moves a target and sends it time steps, then checks the track it records and what is derived
// from it: the model's orientation, the curve, the curtain and the wire. A step samples the
// position the target has at that moment, so a move must come before its step. A later time adds a
// position, while an equal or earlier one restarts the track at the current position. The tests
// find the parts by child index: model 0, curve 1, curtain 2.
class Target : public RadarTest {
  protected:
    static NqOBJ *target(const NqVECTOR &at = {6.4, 0, 0})
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqPRIMA_Position, &at, NqTAG_END);
    }
    static void step(NqOBJ *t, NqFLOAT time) { NqSendMsgA3(t, NqTTM_TIME, NULL, NULL, &time); }
    static void move(NqOBJ *t, const NqVECTOR &to) { NqSetAttrs(t, NqPRIMA_Position, &to, NqTAG_END); }
    static int count(NqOBJ *t) { return get_int(t, NqTARGETA_TrackCount); }
    static NqCOORDSYS space(NqOBJ *o)
    {
        NqCOORDSYS cs = {};
        NqGetAttrs(o, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
        return cs;
    }
    // A target started at time 0 that then moves along +Z to n positions in all.
    static NqOBJ *tracked(int n)
    {
        NqOBJ *t = target();
        step(t, 0);
        // Position i is recorded at time i, so the times run from 0 to n - 1 and a caller
        // continues the track with time n. The step before the loop always runs, so the track has
        // at least one position.
        for (int i = 1; i < n; i++) {
            move(t, {6.4, 0, 0.01 * i});
            step(t, i);
        }
        return t;
    }
};

TEST_F(Target, ANewTargetCarriesItsModelAndDefaults)
{
    NqOBJ *t = target();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(name(t).rfind("Target", 0), 0u);
    NqOBJ *model = child(t, 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(((NqOBJECT *)model)->clid, NqCLID_FILEINSTANCE);
    EXPECT_EQ(name(model), "F18");
    // The attribute hands out a pointer, which the test only reads and does not free.
    char *file = nullptr;
    NqGetAttrs(model, NqFINSTA_FileName, &file, NqTAG_END);
    EXPECT_STREQ(file, "./models/bistatic/F18.nqd");
    EXPECT_EQ(get_int(t, NqTARGETA_Tracking), 1);
    EXPECT_EQ(get_float(t, NqTARGETA_RCS), 0.5);
    EXPECT_EQ(count(t), 0);
    NqObjectDelete(t);
}

TEST_F(Target, TheRcsStaysWithinItsRange)
{
    NqOBJ *t = target();
    // The range is 0.01 to 1 with both ends allowed: 0.005 is raised to 0.01 and 5 lowered to 1.
    struct Case {
        NqFLOAT given, kept;
    } cases[] = {{0.0, 0.01}, {-1, 0.01}, {0.005, 0.01}, {5.0, 1.0}, {1.0, 1.0}, {0.3, 0.3}};
    for (const Case &c : cases) {
        NqSetAttrs(t, NqTARGETA_RCS, &c.given, NqTAG_END);
        // Starts outside the range, so a message that wrote nothing could not pass for a result.
        NqFLOAT rcs = -1;
        NqSendMsgA3(t, NqTARGETM_GETRCS, NULL, NULL, &rcs);
        EXPECT_EQ(get_float(t, NqTARGETA_RCS), c.kept) << c.given;
        EXPECT_EQ(rcs, c.kept) << c.given;
    }
    NqObjectDelete(t);
}

TEST_F(Target, AdvancingStepsGrowTheTrackAndOthersRestartIt)
{
    NqOBJ *t = target();
    step(t, 0);
    EXPECT_EQ(count(t), 1) << "the first step only starts the track";
    for (int i = 1; i <= 3; i++) {
        move(t, {6.4, 0, 0.01 * i});
        step(t, i);
    }
    EXPECT_EQ(count(t), 4);
    const NqVECTOR *track = nullptr;
    NqGetAttrs(t, NqTARGETA_Track, &track, NqTAG_END);
    ASSERT_NE(track, nullptr);
    for (int i = 0; i < 4; i++) EXPECT_VEC_EQ(track[i], (NqVECTOR{6.4, 0, 0.01 * i}));
    // Time 3 is not later than the last step's 3, so the track restarts with the position the
    // target has now, the 0.03 of the last move.
    step(t, 3); // time stands still
    EXPECT_EQ(count(t), 1);
    // The pointer fetched before the restart is read again, so this relies on the track keeping
    // its storage.
    EXPECT_VEC_EQ(track[0], (NqVECTOR{6.4, 0, 0.03}));
    // Time 4 brings the count to 2, so the drop to 1 at time 2 shows a restart.
    step(t, 4);
    step(t, 2); // time runs back
    EXPECT_EQ(count(t), 1);
    // Tracking off freezes the track.
    step(t, 5);
    NqSetAttrs(t, NqTARGETA_Tracking, nqw(0), NqTAG_END);
    step(t, 6);
    EXPECT_EQ(count(t), 2);
    NqObjectDelete(t);
}

TEST_F(Target, TheThousandAndFirstPositionRestartsTheTrack)
{
    // The full track ends at time MAXTRACK - 1, so the next step does advance in time. Only the
    // full track can cause the restart, and the new position becomes its first entry.
    NqOBJ *t = tracked(NqTARGET_MAXTRACK);
    EXPECT_EQ(count(t), NqTARGET_MAXTRACK);
    move(t, {6.4, 0, 20});
    step(t, NqTARGET_MAXTRACK);
    EXPECT_EQ(count(t), 1);
    const NqVECTOR *track = nullptr;
    NqGetAttrs(t, NqTARGETA_Track, &track, NqTAG_END);
    EXPECT_VEC_EQ(track[0], (NqVECTOR{6.4, 0, 20}));
    NqObjectDelete(t);
}

// Moving along +Z: the model turns about its origin o so that its axes become up = o / |o|
// (away from the earth's centre), side = up x (0, 0, 1) and forward = side x up. A vertical step
// turns nothing; a restart turns it back.
TEST_F(Target, TheModelTurnsAlongTheTrackAndKeepsItsOrientationGoingStraightUp)
{
    NqOBJ *t = target();
    NqOBJ *model = child(t, 0);
    step(t, 0);
    // Taken after the first step, as this is the orientation that the restart at the end must
    // bring back.
    const NqCOORDSYS start = space(model);
    move(t, {6.4, 0, 0.01});
    step(t, 1);
    NqCOORDSYS turned = space(model);
    // With up = (1, 0, 0), side is (0, -1, 0) and forward is (0, 0, 1), the direction of the move.
    // They are compared with the model's vert, hor and norm in that order.
    const Eigen::Vector3d up = eig(turned.origin).normalized();
    const Eigen::Vector3d side = up.cross(Eigen::Vector3d(0, 0, 1)).normalized();
    const Eigen::Vector3d forward = side.cross(up).normalized();
    EXPECT_NEAR((eig(turned.hor) - side).norm(), 0, 1e-9);
    EXPECT_NEAR((eig(turned.vert) - up).norm(), 0, 1e-9);
    EXPECT_NEAR((eig(turned.norm) - forward).norm(), 0, 1e-9);
    EXPECT_GT((eig(start.vert) - up).norm(), 0.5) << "the model did turn";
    // Straight up, then straight down: along the line from the earth's centre through the model.
    NqVECTOR at = {6.4, 0, 0.01};
    // Both moves run along up and have no part across it, so they give no heading to turn to. The
    // second goes 0.2 back down, past where the first began.
    for (NqFLOAT k : {0.1, -0.2}) {
        SCOPED_TRACE(k);
        at = NqVECTOR{at.r + k * up.x(), at.s + k * up.y(), at.t + k * up.z()};
        move(t, at);
        // Times 2 and 3 both advance. An equal time would restart the track and undo the turn
        // being checked.
        step(t, k > 0 ? 2 : 3);
        const NqCOORDSYS now = space(model);
        EXPECT_VEC_EQ(now.hor, turned.hor);
        EXPECT_VEC_EQ(now.vert, turned.vert);
        EXPECT_VEC_EQ(now.norm, turned.norm);
    }
    step(t, 3); // a restart: the orientation of the reset comes back
    const NqCOORDSYS back = space(model);
    EXPECT_VEC_EQ(back.hor, start.hor);
    EXPECT_VEC_EQ(back.vert, start.vert);
    EXPECT_VEC_EQ(back.norm, start.norm);
    NqObjectDelete(t);
}

// The curve holds the track in the target's object space, the curtain the track and below it
// each point 1 % of the way to the earth's centre, half transparent.
TEST_F(Target, TheCurveAndCurtainFollowTheTrack)
{
    NqOBJ *t = tracked(3);
    NqOBJ *curve = child(t, 1), *curtain = child(t, 2);
    ASSERT_TRUE(curve && curtain);
    EXPECT_EQ(((NqOBJECT *)curve)->clid, NqCLID_NURBS);
    EXPECT_EQ(((NqOBJECT *)curtain)->clid, NqCLID_NUMESH);
    EXPECT_EQ(get_int(curve, NqNUA_Count), 3);
    EXPECT_EQ(get_int(curtain, NqNUMA_CountU), 3);
    EXPECT_EQ(get_int(curtain, NqNUMA_CountV), 2);
    EXPECT_NEAR(get_float(curtain, NqPRIMA_Fade), 0.5, 0);
    NqMATRIX M;
    NqSendMsgA3(t, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, M);
    NqVECTOR o;
    // The world's origin, the earth's centre, expressed in the target's object space, where the
    // curtain's lower edge is worked out.
    NqMxTransform(&o, M, VIdentityO());
    // The curve gives its points as a flat array with four numbers to a point, hence the stride of
    // 4, while the mesh gives them as NqVECTOR4.
    const NqFLOAT *cp = nullptr;
    const NqVECTOR4 *mp = nullptr;
    NqGetAttrs(curve, NqNUA_Points, &cp, NqTAG_END);
    NqGetAttrs(curtain, NqNUMA_Points, &mp, NqTAG_END);
    ASSERT_TRUE(cp && mp);
    for (int i = 0; i < 3; i++) {
        NqVECTOR w = {6.4, 0, 0.01 * i}, p;
        NqMxTransform(&p, M, &w);
        EXPECT_VEC_EQ((NqVECTOR{cp[4 * i], cp[4 * i + 1], cp[4 * i + 2]}), p);
        EXPECT_VEC_EQ((NqVECTOR{mp[i].x, mp[i].y, mp[i].z}), p);
        // The weights add up to 1, so blending in object space matches blending in the world:
        // (6.4, 0, 0) drops to (6.336, 0, 0).
        const NqVECTOR low = {0.99 * p.r + 0.01 * o.r, 0.99 * p.s + 0.01 * o.s, 0.99 * p.t + 0.01 * o.t};
        // The mesh stores all three U points of the upper row first, so the lower row starts at
        // index 3.
        EXPECT_VEC_EQ((NqVECTOR{mp[3 + i].x, mp[3 + i].y, mp[3 + i].z}), low);
    }
    NqObjectDelete(t);
}

TEST_F(Target, AResetUndoneGivesTheTrackBack)
{
    NqOBJ *t = selected(tracked(5));
    ASSERT_EQ(count(t), 5);
    // The reset runs inside the lock and between the begin and end of one undo step, so the single
    // undo after the release reverts it whole.
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(t, NqTARGETM_RESET, NULL);
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    // A reset leaves the current position as the first entry and not an empty track.
    EXPECT_EQ(count(t), 1);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(count(t), 5);
    const NqVECTOR *track = nullptr;
    NqGetAttrs(t, NqTARGETA_Track, &track, NqTAG_END);
    EXPECT_VEC_EQ(track[4], (NqVECTOR{6.4, 0, 0.04}));
}

TEST_F(Target, AModellessTargetNeverTracksAndACopyStartsAfresh)
{
    NqOBJ *t = tracked(3);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(t, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(count(copy), 0);
    EXPECT_EQ(get_float(copy, NqTARGETA_RCS), 0.5);
    // The copy has no earlier step, so time 10 only starts its track, although the source had
    // already reached time 2.
    step(copy, 10);
    EXPECT_EQ(count(copy), 1);
    // Takes out the model, the curve and the curtain, so the reset and the two advancing steps
    // that follow run without a model. None of them may change the 3 recorded positions or put a
    // child back.
    for (NqOBJ *c : children(t)) NqSendMsgA3(t, NqLEVM_REMOVE, nqw(1), NULL, c);
    NqSendMsgA(t, NqTARGETM_RESET, NULL);
    step(t, 20);
    step(t, 21);
    EXPECT_EQ(count(t), 3) << "without a model nothing is tracked";
    EXPECT_EQ(child(t, 0), nullptr);
    NqObjectDelete(copy);
    NqObjectDelete(t);
}

// The wire draws n - 1 segments of the track, as one open polyline in yellow.
TEST_F(Target, TheWireDrawsTheTrackAsOneOpenLine)
{
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    for (int n : {0, 1, 2, 5}) {
        SCOPED_TRACE(n);
        // tracked(0) would still take its first step and record one position, so an empty track
        // needs a target that was never stepped.
        NqOBJ *t = n ? tracked(n) : target();
        NqOBJ *wire = (NqOBJ *)NqSendMsgA3(t, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
        ASSERT_NE(wire, nullptr);
        EXPECT_EQ(((NqOBJECT *)wire)->clid, NqCLID_WITARGET);
        NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL);
        // The context is shared by all rounds, and calls left from the round before would be found
        // by the search below.
        NqWireDCClear(dc);
        EXPECT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL));
        const NqWIREDRAWCALL *line = nullptr;
        // Picks the track's line out of the recorded calls by method and colour, red 1 and blue 0.
        // If several match, the last one is kept.
        for (int i = 0; i < NqWireDCCount(dc); i++)
            if (NqWireDCCall(dc, i)->method == NqWFDCM_RENDERPOINTARRAYS && NqWireDCCall(dc, i)->color.blue == 0 &&
                NqWireDCCall(dc, i)->color.red == 1)
                line = NqWireDCCall(dc, i);
        // One position makes no segment, so with 0 or 1 no yellow line may be drawn.
        if (n < 2) {
            EXPECT_EQ(line, nullptr);
        } else {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->count, n) << "n points, n - 1 segments";
            NqMATRIX M;
            NqSendMsgA3(t, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, M);
            NqVECTOR last = {6.4, 0, 0.01 * (n - 1)}, p;
            NqMxTransform(&p, M, &last);
            // The wire's points are in the target's object space, so the world position is
            // transformed before comparing. For n = 5 the last one is (6.4, 0, 0.04).
            EXPECT_VEC_EQ(line->points[n - 1], p);
        }
        NqObjectDelete(wire);
        NqObjectDelete(t);
    }
    NqObjectDelete(dc);
}

} // namespace
