// The physics System class, as the loaded plug-in registers it, on a real scene: the search for
// System objects and the rebuild of the scene system from the bodies, markers and links of the
// scene, reached also through the plug-in's globals.
#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqttag.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Builds small scenes, sets them in motion through messages, attributes, the animator's time and
// the plug-in's globals, and reads the outcome from the library objects behind the scene objects.
// The Systems of a scene stand for one shared working system, so what one test step leaves there
// is visible to the next; tests therefore reset the event recorder or the settings just before
// they measure. New bodies, markers and links come under the working system's control through a
// rebuild, which several tests ask for before they compare.
class MoviraSystem : public MoviraTest {
  protected:
    // The loaded plug-in's working system, as a System or a Body in it answers it.
    ChSystem *working()
    {
        // A System is asked first. Without one, the first Body leads to the system through its
        // library body, which gives null until a rebuild has placed that body.
        if (NqOBJ *sys = ChFindByClid(scene, ChCLID_SYSTEM)) return item<ChSystem>(sys, ChSYSA_System);
        NqOBJ *body = ChFindByClid(scene, ChCLID_BODY);
        return body ? item<ChBody>(body, ChBODYA_Body)->GetSystem() : nullptr;
    }
    // Moves the animator's time, which is how the working system is told to advance. The attribute
    // takes a pointer, hence the local copy in the host's own number type.
    void play_to(double t)
    {
        NqFLOAT time = t;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
    }
    // The event codes recorded since the events were last reset, oldest first.
    std::vector<int> events()
    {
        // Needs a working system that can be reached; there is no null check, so a test makes a
        // System or rebuilds with a Body first.
        ChEvents *e = working()->GetEvents();
        std::vector<int> codes;
        // The recorder is a ring: the count can pass the capacity, but only the newest entries are
        // still held, so the smaller of the two limits the walk. Index 0 is the newest; going down
        // from the last index to 0 gives the oldest first.
        for (int i = std::min(e->GetCount(), e->GetCapacity()) - 1; i >= 0; i--) codes.push_back(e->GetN(i));
        return codes;
    }
    // The caller ends the watch in two steps: it removes the dependent from the model and then
    // gives back the reference taken here.
    NqOBJ *watch(NqOBJ *model, std::vector<NqINT> *tags)
    {
        NqOBJ *d = listen_to(model, tags);
        if (d) NqSendMsgA(d, NqRM_REF, NULL); // the test's own, dropped after the model lets it go
        return d;
    }
    // Reads an attribute that answers a pointer. The tag and T must belong together, as nothing
    // checks the type behind the untyped call. The result is null when the object does not answer
    // the tag.
    template <class T>
    T *item(NqOBJ *obj, NqINT tag)
    {
        T *p = nullptr;
        NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
};

TEST_F(MoviraSystem, TheSearchFindsTheFirstSystemDepthFirst)
{
    ASSERT_NE(NqClassFind(ChCLID_SYSTEM), nullptr) << "registered by the loaded plug-in";
    // The inner System sits one level deeper but in the first branch, so a depth-first walk meets
    // it before the outer one; a walk level by level would give the outer.
    NqOBJ *a = make(NqCLID_LEVEL), *inner = make(ChCLID_SYSTEM, a), *outer = make(ChCLID_SYSTEM);
    NqOBJ *cube = make(NqCLID_CUBE);
    // A null start searches the whole scene, a System finds itself, and a cube has none below it.
    struct Case {
        NqOBJ *start, *expected;
    } cases[] = {{nullptr, inner}, {scene, inner}, {outer, outer}, {cube, nullptr}};
    for (const Case &k : cases) {
        NqOBJ *found = cube; // overwritten
        // The answer tells whether a search took place, not whether it found something: starting
        // at the cube it is still true, with null stored in found.
        EXPECT_TRUE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_GETSYSTEMLEVEL, &found, k.start, NULL));
        EXPECT_EQ(found, k.expected);
    }
    EXPECT_EQ(GLOBAL_VarsNqD->HI_GetSystemLevel(nullptr), inner);
    // Without a scene root nothing is searched.
    NqAppSetRoot(app, NULL);
    // Filled with a real object beforehand, so the null expected below must have been written by
    // the call.
    NqOBJ *found = cube;
    EXPECT_FALSE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_GETSYSTEMLEVEL, &found, NULL, NULL));
    EXPECT_EQ(found, nullptr);
    // Puts the scene back for whatever runs after this check.
    NqAppSetRoot(app, root);
}

// scene { System { Body { marker a }, marker g, link (a, g), link (a, lost) } }
TEST_F(MoviraSystem, ARebuildTwiceGivesTheSameLinksWithTheirMarkers)
{
    // The marker ma lies in the Body and mg directly in the System, so one ends up on a body and
    // the other on the ground.
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *ma = make(ChCLID_MARKER, body), *mg = make(ChCLID_MARKER, sys);
    NqOBJ *l1 = make(ChCLID_LINK, sys), *l2 = make(ChCLID_LINK, sys);
    ChMarker *a = item<ChMarker>(ma, ChMARKERA_Marker), *g = item<ChMarker>(mg, ChMARKERA_Marker);
    // The attribute answers the general link type, while the marker calls below need
    // ChLinkMarkers. A link of another kind would give null and stop at the assertion.
    ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(item<ChLink>(l1, ChLINKA_Link));
    ChLinkMarkers *lost = dynamic_cast<ChLinkMarkers *>(item<ChLink>(l2, ChLINKA_Link));
    ASSERT_TRUE(a && g && link && lost);
    // Markers have no identifier until the link builders give them one.
    NqSetAttrs(ma, ChMARKERA_MarkerID, (void *)11, NqTAG_END);
    NqSetAttrs(mg, ChMARKERA_MarkerID, (void *)12, NqTAG_END);
    link->ReferenceMarkers(a, g);
    // Its first marker is real and the second is named by -7, an identifier that no marker in this
    // scene has been given.
    lost->ReferenceMarkers(a, nullptr);
    lost->SetMarkID2(-7);
    ChSystem *first = nullptr;
    // The second round shows that a rebuild replaces what is there instead of adding to it: the
    // counts stay at one link, one body and two markers.
    for (int round = 0; round < 2; round++) {
        // With the pointers gone the rebuild must find the markers by identifier. The identifiers
        // are set after this call, so they hold whatever it does to them.
        link->ReferenceMarkers(nullptr, nullptr); // only the identifiers are kept
        link->SetMarkID1(a->GetIdentifier());
        link->SetMarkID2(g->GetIdentifier());
        EXPECT_EQ(GLOBAL_VarsNqD->HI_Rebuild(), 1);
        ChSystem *system = link->GetSystem();
        ASSERT_NE(system, nullptr) << round;
        // Remembers the system of round 0, to compare it with the one of round 1.
        if (!first) first = system;
        EXPECT_EQ(system, first) << "the same scene system";
        EXPECT_EQ(link->GetMarker1(), a) << round;
        EXPECT_EQ(link->GetMarker2(), g) << round;
        EXPECT_EQ(lost->GetSystem(), nullptr) << "a link on a marker that is not there goes";
        EXPECT_EQ(system->GetNlinks(), 1);
        EXPECT_EQ(system->GetNbodies(), 1);
        // Both markers count, although the one on the ground belongs to no body counted in the
        // line above.
        EXPECT_EQ(system->GetNmarkers(), 2);
        EXPECT_EQ(a->GetBody(), item<ChBody>(body, ChBODYA_Body));
        ASSERT_NE(g->GetBody(), nullptr);
        EXPECT_TRUE(g->GetBody()->GetBodyFixed()) << "a marker outside a body is on the ground";
    }
}

// scene { marker g, Body a { level { marker am }, force af }, creator { Body c { marker cm, force cf } },
//         System s1 { Body b { marker bm } }, System s2 }
TEST_F(MoviraSystem, TheScanPutsEachItemOnTheBodyAboveIt)
{
    // The scene needs this class, and a missing registration should be reported as such and not as
    // a wrong body count later.
    ASSERT_NE(NqClassFind(NqCLID_CREATOR), nullptr);
    // The plain level between a and its marker checks that the scan looks upward past levels that
    // are not bodies.
    NqOBJ *g = make(ChCLID_MARKER), *a = make(ChCLID_BODY), *inner = make(NqCLID_LEVEL, a);
    NqOBJ *am = make(ChCLID_MARKER, inner), *af = make(ChCLID_FORCE, a);
    NqOBJ *creator = make(NqCLID_CREATOR), *c = make(ChCLID_BODY, creator);
    NqOBJ *cm = make(ChCLID_MARKER, c), *cf = make(ChCLID_FORCE, c);
    NqOBJ *s1 = make(ChCLID_SYSTEM), *b = make(ChCLID_BODY, s1), *bm = make(ChCLID_MARKER, b);
    NqOBJ *s2 = make(ChCLID_SYSTEM);
    ASSERT_TRUE(g && am && af && cm && cf && bm && s2);
    ASSERT_TRUE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_REBUILD, NULL, NULL, NULL));
    // The ground is reached through the marker that lies in no Body, because it is not among the
    // working system's bodies and cannot be asked for there.
    ChBody *ground = item<ChMarker>(g, ChMARKERA_Marker)->GetBody();
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->GetBodyFixed()) << "the ground";
    EXPECT_NE(ground->GetSystem(), working()) << "is not in the working system";
    // The tag has two uses: it names the attribute to read and decides in the loop which library
    // type the answer is cast to.
    struct Case {
        const char *what;
        NqOBJ *obj;
        NqINT tag;
        ChBody *body;
    } cases[] = {
        {"a marker under a plain level in a Body joins that Body", am, ChMARKERA_Marker, item<ChBody>(a, ChBODYA_Body)},
        {"a force in a Body acts on it", af, ChFORCEA_Force, item<ChBody>(a, ChBODYA_Body)},
        {"a marker of a Body under a creator goes to the level above", cm, ChMARKERA_Marker, ground},
        {"so does its force", cf, ChFORCEA_Force, ground},
        {"a marker in a Body in a System", bm, ChMARKERA_Marker, item<ChBody>(b, ChBODYA_Body)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A marker and a force are different library types, so each needs its own instance of
        // item(); the tag chooses between them.
        if (k.tag == ChMARKERA_Marker)
            EXPECT_EQ(item<ChMarker>(k.obj, k.tag)->GetBody(), k.body);
        else
            EXPECT_EQ(item<ChForce>(k.obj, k.tag)->GetBody(), k.body);
    }
    EXPECT_EQ(working()->GetNbodies(), 2) << "a and b; the Body under the creator is left out";
    // The Body under the creator was not merely left uncounted: its library body is attached to no
    // system at all.
    EXPECT_EQ(item<ChBody>(c, ChBODYA_Body)->GetSystem(), nullptr);
    EXPECT_EQ(item<ChSystem>(s1, ChSYSA_System), working());
    EXPECT_EQ(item<ChSystem>(s2, ChSYSA_System), working()) << "two Systems share one working system";
    NqINT count = -1;
    // Asked of s2, which has no Body beneath it: the attribute answers for the shared working
    // system, hence 2 and not 0.
    NqGetAttrs(s2, ChSYSA_Bodies, &count, NqTAG_END);
    EXPECT_EQ(count, 2);
}

TEST_F(MoviraSystem, AMarkerTakesItsAbsolutePlaceOnItsBody)
{
    NqOBJ *b = make(ChCLID_BODY), *m = make(ChCLID_MARKER, b);
    // The marker's place is relative to its Body: (0, 0, 5) on a Body at (1, 2, 3) has to come out
    // as (1, 2, 8).
    NqVECTOR at = {1, 2, 3}, far = {0, 0, 5};
    NqSetAttrs(b, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    NqSetAttrs(m, NqPRIMA_MatrixTranslate, &far, NqTAG_END);
    // Both places are set before the rebuild, which carries them over to the library objects.
    GLOBAL_VarsNqD->HI_Rebuild();
    const ChCoordsys<double> abs = item<ChMarker>(m, ChMARKERA_Marker)->GetAbsCoord();
    EXPECT_NEAR(abs.pos.x, 1, 1e-12);
    EXPECT_NEAR(abs.pos.y, 2, 1e-12);
    EXPECT_NEAR(abs.pos.z, 8, 1e-12);
}

// Each case plays the time from `from` to `to` (first reaching `from`) on a System of that mode.
TEST_F(MoviraSystem, TheTimeStepsTheWorkingSystemByModeAndAdvance)
{
    // One System serves all cases; the mode is set anew at the start of each.
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    ASSERT_TRUE(body);
    double step = 1; // few steps a frame: the events of a frame stay within the recorder's ring
    NqSetAttrs(sys, ChSYSA_Step, &step, NqTAG_END);
    struct Case {
        const char *what;
        int mode;
        double from, to;
        bool frame;
    } cases[] = {
        {"dynamics forward", 1, 0.00, 0.04, true},
        {"dynamics, a jump", 1, 1.0, 2.0, false},
        {"dynamics, back", 1, 1.0, 0.96, false},
        {"kinematics, back", 2, 1.0, 0.96, true},
        {"kinematics, a jump back", 2, 5.0, 0.0, true},
        {"kinematics, a jump forward", 2, 1.0, 2.0, false},
        {"off", 0, 0.0, 0.04, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        NqSetAttrs(sys, ChSYSA_Mode, NqIntToWord(k.mode), NqTAG_END);
        // Adding 7 gives a time that is neither the start nor the end of a case. The first case
        // goes to 7, then 0, then 0.04.
        play_to(k.from + 7); // somewhere else first, so that reaching `from` is a time message
        play_to(k.from);
        // Reset after the start time is reached, so that only the last move, the one under test,
        // is recorded.
        working()->GetEvents()->Reset();
        play_to(k.to);
        const std::vector<int> codes = events();
        // Stops before front() is called on an empty list.
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), ChEvents::CHEVENT_NQSTEP) << "each time message is an event";
        // The time message accounts for one event by itself, so anything beyond it comes from a
        // frame. Dynamics runs for a short step forward, but not for a jump or a step back;
        // kinematics also runs backwards, even across 5 seconds, but not for a jump forward.
        EXPECT_EQ(codes.size() > 1, k.frame) << "a frame ran";
        double now = -1;
        NqGetAttrs(sys, ChSYSA_Time, &now, NqTAG_END);
        EXPECT_DOUBLE_EQ(now, k.to) << "the clock follows in every mode";
    }
}

TEST_F(MoviraSystem, ABodyFallsFreelyUnderTheGravitySet)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    // A gravity of -4 along z gives round numbers, and a step of 0.01 divides each frame of 0.04
    // into four steps.
    double g[3] = {0, 0, -4}, step = 0.01;
    NqSetAttrs(sys, ChSYSA_Gravity, g, ChSYSA_Step, &step, NqTAG_END);
    // Checked first, because every speed below depends on the gravity having arrived.
    ASSERT_EQ(working()->Get_G_acc().z, -4);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    for (int frame = 1; frame <= 10; frame++) {
        // Computed from the frame number instead of being summed up, so rounding errors do not
        // pile up over the ten frames.
        const double t = frame * 0.04;
        play_to(t);
        const ChBody *b = item<ChBody>(body, ChBODYA_Body);
        // Under constant acceleration the speed after time t is -4t, for frame 10 -4 * 0.4 = -1.6.
        // Stepping adds up to this apart from rounding, so the tolerance can be tight; the
        // position depends on the scheme, so below it is compared only with the library's own and
        // with 0.
        EXPECT_NEAR(b->GetPos_dt().z, -4 * t, 1e-9) << t;
        // Filled with a value the fall does not reach, so an attribute that is left unanswered
        // shows up.
        double speed[3] = {-99, -99, -99};
        NqGetAttrs(body, ChBODYA_Speed, speed, NqTAG_END);
        EXPECT_NEAR(speed[2], -4 * t, 1e-9) << "the Body's speed, at " << t;
        EXPECT_EQ(speed[0], 0);
        EXPECT_EQ(speed[1], 0);
        NqMATRIX m;
        NqSendMsgA3(body, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        // Element [2][3] is the z part of the translation in the Body's absolute matrix.
        EXPECT_NEAR(m[2][3], b->GetPos().z, 1e-12) << "the Body follows its library body";
        EXPECT_LT(b->GetPos().z, 0);
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
}

TEST_F(MoviraSystem, PlayingPreparesTheWorkingSystemOncePerPlay)
{
    make(ChCLID_SYSTEM);
    // Counts the setup events since the last reset; the comparison adds 1 for a match and 0
    // otherwise.
    auto setups = [&] {
        int n = 0;
        for (int c : events()) n += c == ChEvents::CHEVENT_SETUP;
        return n;
    };
    // A second play while already playing must not prepare again. Only after a stop does the next
    // play do so, which makes the expected counts 1, 0, 0, 1.
    struct Step {
        int method;
        int setups;
    } steps[] = {{NqARM_PLAY, 1}, {NqARM_PLAY, 0}, {NqARM_STOP, 0}, {NqARM_PLAY, 1}};
    for (const Step &s : steps) {
        // Each step is counted from zero, so a setup cannot be credited to the step after it.
        working()->GetEvents()->Reset();
        NqSendMsgA3(animator, s.method, NULL, NULL, NULL);
        EXPECT_EQ(setups(), s.setups) << s.method;
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
}

TEST_F(MoviraSystem, CommandsAnnounceTheirNotices)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    std::vector<NqINT> tags;
    NqOBJ *d = watch(sys, &tags);
    // The notices are compared as a whole and in order. Statics announces itself and then the
    // assembly, the removal of redundant links announces the tag of the check, and two commands
    // succeed without a notice.
    struct Case {
        int method;
        std::vector<NqINT> notices;
    } cases[] = {
        {ChSYSM_STATICS, {ChSYSM_STATICS, ChSYSM_ASSEMBLEALL}},
        {ChSYSM_ASSEMBLEALL, {ChSYSM_ASSEMBLEALL}},
        {ChSYSM_REMOVEREDUNDANT, {ChSYSM_CHECKREDUNDANT}},
        {ChSYSM_RESETTIMERS, {ChSYSM_RESETTIMERS}},
        {ChSYSM_ASSEMBLE, {}},
        {ChSYSM_UPDATE, {}},
    };
    for (const Case &k : cases) {
        tags.clear();
        EXPECT_TRUE(NqSendMsgA3(sys, k.method, NULL, NULL, NULL)) << k.method;
        EXPECT_EQ(tags, k.notices) << k.method;
    }
    // First the System lets go of the dependent, then the test gives up the reference it took in
    // watch(); until then the object stays valid.
    NqSendMsgA3(sys, NqMM_REMOVEDEPENDENT, NULL, NULL, d);
    NqSendMsgA(d, NqRM_UNREF, NULL);
}

TEST_F(MoviraSystem, TheClassAssemblesWithoutASystem)
{
    NqOBJ *body = make(ChCLID_BODY);
    ASSERT_TRUE(body);
    // Without a System, working() goes through the Body, and this leads to a system only after a
    // rebuild.
    GLOBAL_VarsNqD->HI_Rebuild();
    ASSERT_NE(working(), nullptr);
    make(ChCLID_BODY); // not in the model yet
    // Leaves only the events caused by the command, so the assembly event found below is its own.
    working()->GetEvents()->Reset();
    // Sent to the class and not to an object, as there is no System in this scene to receive it.
    EXPECT_TRUE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLE, NULL, NULL, NULL));
    const std::vector<int> codes = events();
    EXPECT_NE(std::find(codes.begin(), codes.end(), (int)ChEvents::CHEVENT_ASSEMBLY), codes.end());
    // The second Body was made after the first rebuild, so a count of 2 shows that the command
    // brought the model up to date itself.
    EXPECT_EQ(working()->GetNbodies(), 2) << "rebuilt first";
}

TEST_F(MoviraSystem, DeletingTheRecordedMotionTakesTheCurvesOfPositionAndRotation)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *recorded = make(ChCLID_BODY, sys), *plain = make(ChCLID_BODY, sys);
    // The recorded body: one curve on its position and rotation and one on its scale.
    NqSendMsgA3(recorded, NqTTM_NEWCHOR, NqIntToWord(NqCLID_ACPOINT), NULL, (void *)"recorded");
    // The first choreography gets three curves. Position and rotation are to be deleted and the
    // scale is to stay, so this choreography survives with one curve.
    for (NqINT tag : {NqPRIMA_MatrixTranslate, NqPRIMA_MatrixRotate, NqPRIMA_MatrixScale}) {
        NqANIMATEDTAG *t = (NqANIMATEDTAG *)NqSendMsgA3(recorded, NqTTM_NEWANIMTAG, NqIntToWord(tag), NULL, NULL);
        NqSendMsgA3(recorded, NqTTM_NEWCHOROBJ, t, NULL, NULL);
    }
    NqSendMsgA3(recorded, NqTTM_NEWCHOR, NqIntToWord(NqCLID_ACPOINT), NqIntToWord(1), (void *)"moves");
    NqANIMATEDTAG *t =
        (NqANIMATEDTAG *)NqSendMsgA3(recorded, NqTTM_NEWANIMTAG, NqIntToWord(NqPRIMA_MatrixTranslate), NULL, NULL);
    // The last argument picks the choreography by position: 1 is the second one, NULL above the
    // first. The second holds only a position curve and is empty once that goes.
    NqSendMsgA3(recorded, NqTTM_NEWCHOROBJ, t, NULL, NqIntToWord(1));
    // The plain body records too but has no curves, so the command must also cope with a body that
    // has nothing to delete.
    for (NqOBJ *b : {recorded, plain}) NqSetAttrs(b, NqTTA_AnimRecord, NqIntToWord(1), NqTAG_END);
    GLOBAL_VarsNqD->HI_Rebuild();
    EXPECT_TRUE(NqSendMsgA3(sys, ChSYSM_DELETERECORDED, NULL, NULL, NULL));
    // Asks the object whether a curve drives the given attribute; the attribute is passed in a tag
    // list closed by NqTAG_END.
    auto driven = [&](NqOBJ *b, NqINT tag) {
        NqTAG q[] = {{NqTTA_AniTag, NqIntToWord(tag)}, {NqTAG_END, NULL}};
        return NqSendMsgA3(b, NqTTM_ISMANAGED, NULL, NULL, q) != NULL;
    };
    EXPECT_FALSE(driven(recorded, NqPRIMA_MatrixTranslate));
    EXPECT_FALSE(driven(recorded, NqPRIMA_MatrixRotate));
    EXPECT_TRUE(driven(recorded, NqPRIMA_MatrixScale)) << "a curve of another attribute stays";
    // Two choreographies existed. The one with the scale curve remains and the emptied one is
    // gone, which leaves 1.
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(recorded, NqTTM_GETCHORCOUNT, NULL, NULL, NULL)), 1)
        << "the choreography left with no curve goes";
    for (NqOBJ *b : {recorded, plain}) {
        NqINT on = -1;
        NqGetAttrs(b, NqTTA_AnimRecord, &on, NqTAG_END);
        EXPECT_EQ(on, 0) << "no more recording";
    }
}

// A copy of a System stands for the same working system with the source's mode and stored
// integer; its processor times start at 0.
TEST_F(MoviraSystem, ACopySharesTheWorkingSystemWithTheModeAndStoredInteger)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    make(ChCLID_BODY, sys);
    // Time 7 is only the starting point; the short move to 7.04 is a step forward that dynamics
    // runs as a frame.
    play_to(7);
    play_to(7.04); // a dynamics frame, timed
    double spent = 0;
    NqGetAttrs(sys, ChSYSA_DynamicsTime, &spent, NqTAG_END);
    // Without time spent by the source, the zeros expected of the copy would prove nothing.
    ASSERT_GT(spent, 0);
    // Mode 2 differs from the 1 a new System starts with, so the copy cannot show it by default.
    NqSetAttrs(sys, ChSYSA_Mode, NqIntToWord(2), ChSYSA_Stored, NqIntToWord(8), NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(sys, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqINT mode = -1, stored = -1;
    double dynamics = -1, geometry = -1;
    NqGetAttrs(copy, ChSYSA_Mode, &mode, ChSYSA_Stored, &stored, ChSYSA_DynamicsTime, &dynamics, ChSYSA_GeometryTime,
               &geometry, NqTAG_END);
    EXPECT_EQ(item<ChSystem>(copy, ChSYSA_System), working());
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(stored, 8);
    EXPECT_EQ(dynamics, 0);
    EXPECT_EQ(geometry, 0);
    // The copy was not added to the scene, so the test deletes it itself.
    NqObjectDelete(copy);
}

// A System's record needs a file: without one WRITE and READ answer 0 and the group's own
// fields are neither written nor read.
TEST_F(MoviraSystem, ARecordWithoutAFileIsRefused)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    // A tag list holding nothing but its end: a valid list that names no file.
    NqTAG no_file[] = {{NqTAG_END, NULL}};
    for (int method : {NqRM_WRITE, NqRM_READ}) EXPECT_EQ(NqSendMsgA3(sys, method, NULL, NULL, no_file), nullptr);
    // Starts at -1, so the 1 below must have come from the System; it is also the mode a new
    // System has.
    NqINT mode = -1;
    NqGetAttrs(sys, ChSYSA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 1) << "nothing was read";
}

// Each class counts its own creations; a name among the caller's tags wins (and is counted).
TEST_F(MoviraSystem, ObjectsAreNamedFromTheirClassCounterUnlessNamed)
{
    // The word is the beginning of the default name; the class's number follows it.
    const struct {
        NqCLID clid;
        std::string word;
    } kinds[] = {{ChCLID_SYSTEM, "system"}, {ChCLID_BODY, "body"}, {ChCLID_MARKER, "marker"}, {ChCLID_FORCE, "force"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.word);
        NqOBJ *a = make(k.clid);
        // Created between the two unnamed objects. It keeps its own name but still uses up a
        // number, so the other two lie two apart, as 5 and 7 would.
        NqOBJ *named = add((NqOBJ *)NqObjectCreate(k.clid, NqRA_Name, "rig", NqTAG_END));
        NqOBJ *b = make(k.clid);
        ASSERT_TRUE(a && named && b);
        const std::string first = ((NqOBJECT *)a)->name, second = ((NqOBJECT *)b)->name;
        // The prefix is checked before the rest is turned into a number, because std::stoi throws
        // when no digits follow.
        ASSERT_EQ(first.rfind(k.word, 0), 0u) << first;
        ASSERT_EQ(second.rfind(k.word, 0), 0u) << second;
        EXPECT_EQ(std::stoi(second.substr(k.word.size())), std::stoi(first.substr(k.word.size())) + 2);
        EXPECT_STREQ(((NqOBJECT *)named)->name, "rig");
    }
}

// The settings' rules, each on a fresh System: what a SET leaves in the working system.
TEST_F(MoviraSystem, SettingsKeepTheirRules)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    // Each case names an attribute, the value to set, and a function that reads the matching
    // setting from the working system. The lambdas capture nothing and so convert to plain
    // function pointers.
    struct Case {
        const char *what;
        NqINT tag;
        double value;
        double (*engine)(const ChSystem &);
        double expected;
    } cases[] = {
        {"a step of 0 is refused", ChSYSA_Step, 0, [](const ChSystem &w) { return w.GetStep(); }, 0.001},
        {"a negative step is refused", ChSYSA_Step, -1, [](const ChSystem &w) { return w.GetStep(); }, 0.001},
        {"a step", ChSYSA_Step, 0.005, [](const ChSystem &w) { return w.GetStep(); }, 0.005},
        {"a largest step below the smallest is refused", ChSYSA_StepMax, 1e-7,
         [](const ChSystem &w) { return w.GetStepMax(); }, 0.1},
        {"a smallest step of 0 is refused", ChSYSA_StepMin, 0, [](const ChSystem &w) { return w.GetStepMin(); }, 1e-6},
        {"a tolerance", ChSYSA_Tolerance, 1e-4, [](const ChSystem &w) { return w.GetTol(); }, 1e-4},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The working system is shared and keeps the values of the case before. These starting
        // values are also what a refused setting must leave: a largest step of 1e-7 lies below the
        // smallest of 1e-6, so 0.1 stays.
        working()->SetStep(0.001), working()->SetStepMin(1e-6), working()->SetStepMax(0.1);
        NqOBJ *fresh = make(ChCLID_SYSTEM);
        NqSetAttrs(fresh, k.tag, &k.value, NqTAG_END);
        EXPECT_DOUBLE_EQ(k.engine(*working()), k.expected);
        double shown = -1;
        // Read back through the System as well, so a value kept there while the working system
        // refused it would be found.
        NqGetAttrs(fresh, k.tag, &shown, NqTAG_END);
        EXPECT_DOUBLE_EQ(shown, k.expected) << "the System shows the working system's value";
        // Takes the case's System out of the scene; the one made at the top stays, so working()
        // still finds a System.
        NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, fresh);
    }
    // The step control and contact settings: integers by value, doubles through a pointer; each
    // reaches the working system with its rule applied, and the System reads it back from there.
    using S = ChSystem::StepSettings;
    // is_double decides how the value is passed and read back. Some rules correct a value, as a
    // constraints factor of 0.5 becomes 1; others refuse it, as an over-relaxation of 0 leaves the
    // 1 set before.
    const struct Setting {
        const char *what;
        NqINT tag;
        bool is_double;
        double value;
        double (*engine)(const ChSystem &);
        double expected;
    } settings[] = {
        {"norm infinite", ChSYSA_ErrorNorm, false, 1,
         [](const ChSystem &w) { return (double)w.GetStepSettings().norm_type; }, 1},
        {"variable steps", ChSYSA_StepAdaption, false, 1,
         [](const ChSystem &w) { return (double)w.GetStepSettings().step_adaption; }, 1},
        {"Newton-Raphson closing", ChSYSA_NRClosure, false, 1,
         [](const ChSystem &w) { return (double)w.GetStepSettings().nr_closure; }, 1},
        {"a negative impact factor is 0", ChSYSA_ImpactTolFactor, true, -3,
         [](const ChSystem &w) { return w.GetStepSettings().impact_tol_factor; }, 0},
        {"a negative integration factor is 0", ChSYSA_IntegTolFactor, true, -3,
         [](const ChSystem &w) { return w.GetStepSettings().integration_tol_factor; }, 0},
        {"a constraints factor below 1 is 1", ChSYSA_ConstrTolFactor, true, 0.5,
         [](const ChSystem &w) { return w.GetStepSettings().constraint_tol_factor; }, 1},
        {"a constraints factor", ChSYSA_ConstrTolFactor, true, 2.5,
         [](const ChSystem &w) { return w.GetStepSettings().constraint_tol_factor; }, 2.5},
        {"stiff predictor", ChSYSA_StiffPredictor, false, 1,
         [](const ChSystem &w) { return (double)w.GetStepSettings().stiff_predictor; }, 1},
        {"predictor order", ChSYSA_PredictorOrder, false, 3,
         [](const ChSystem &w) { return (double)w.GetStepSettings().predictor_order; }, 3},
        {"a negative prediction factor is 0", ChSYSA_PredictTolFactor, true, -3,
         [](const ChSystem &w) { return w.GetStepSettings().prediction_tol_factor; }, 0},
        {"positions closed every 2 steps", ChSYSA_PosClosureCycle, false, 2,
         [](const ChSystem &w) { return (double)w.GetStepSettings().pos_closure_cycle; }, 2},
        {"a speed cycle of 0 is 1", ChSYSA_SpeedClosureCycle, false, 0,
         [](const ChSystem &w) { return (double)w.GetStepSettings().speed_closure_cycle; }, 1},
        {"collision prediction", ChSYSA_CollisionPrediction, false, 12,
         [](const ChSystem &w) { return (double)w.GetStepSettings().collision_prediction; }, 12},
        {"a bounce speed", ChSYSA_MinBounceSpeed, true, 0.25,
         [](const ChSystem &w) { return w.GetStepSettings().min_bounce_speed; }, 0.25},
        {"an over-relaxation", ChSYSA_LcpOmega, true, 1.25, [](const ChSystem &w) { return w.GetLcpOmega(); }, 1.25},
        {"an over-relaxation of 0 is refused", ChSYSA_LcpOmega, true, 0,
         [](const ChSystem &w) { return w.GetLcpOmega(); }, 1},
        {"the integers kept for callers", ChSYSA_Reserved1, false, -4,
         [](const ChSystem &w) { return (double)w.GetStepSettings().application[0]; }, -4},
        {"", ChSYSA_Reserved2, false, 7, [](const ChSystem &w) { return (double)w.GetStepSettings().application[1]; },
         7},
        {"", ChSYSA_Reserved3, false, 9, [](const ChSystem &w) { return (double)w.GetStepSettings().application[2]; },
         9},
    };
    for (const Setting &k : settings) {
        SCOPED_TRACE(k.what);
        // A second trace, because some cases have an empty text and are told apart only by their
        // tag.
        SCOPED_TRACE(k.tag);
        // Back to the default settings and an over-relaxation of 1, so no case sees what an
        // earlier one wrote.
        working()->SetStepSettings(S()), working()->SetLcpOmega(1);
        NqOBJ *fresh = make(ChCLID_SYSTEM);
        if (k.is_double)
            NqSetAttrs(fresh, k.tag, &k.value, NqTAG_END);
        else
            NqSetAttrs(fresh, k.tag, NqIntToWord((NqINT)k.value), NqTAG_END);
        // Compared exactly: a value is either passed on unchanged or replaced by a fixed one, so
        // no rounding comes in.
        EXPECT_EQ(k.engine(*working()), k.expected);
        // No case expects -99, so an attribute that is not answered cannot pass.
        double shown_double = -99;
        NqINT shown_int = -99;
        if (k.is_double)
            NqGetAttrs(fresh, k.tag, &shown_double, NqTAG_END);
        else
            NqGetAttrs(fresh, k.tag, &shown_int, NqTAG_END), shown_double = shown_int;
        EXPECT_EQ(shown_double, k.expected) << "the System shows the working system's value";
        NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, fresh);
    }
    // The script files are the working system's; one longer than it keeps is refused.
    NqSetAttrs(sys, ChSYSA_JsStart, "start.js", ChSYSA_Js3DStep, "frame.js", NqTAG_END);
    EXPECT_STREQ(working()->GetJsForStartFile(), "start.js");
    EXPECT_STREQ(working()->GetJsFor3DStepFile(), "frame.js");
    // One character more than the limit, the shortest name that has to be refused.
    const std::string too_long(ChControls::MAX_NAME + 1, 'a');
    NqSetAttrs(sys, ChSYSA_JsStart, too_long.c_str(), NqTAG_END);
    const char *start = nullptr;
    NqGetAttrs(sys, ChSYSA_JsStart, &start, NqTAG_END);
    // A refused name leaves the former one in place; it is neither cut to length nor cleared.
    EXPECT_STREQ(start, "start.js");
    EXPECT_STREQ(working()->GetJsForStartFile(), "start.js");
    double error = -1;
    NqGetAttrs(sys, ChSYSA_IntegError, &error, NqTAG_END);
    EXPECT_EQ(error, 0) << "no scheme estimates it";

    NqINT baumgarte = -1, mode = -1;
    NqGetAttrs(sys, ChSYSA_Baumgarte, &baumgarte, ChSYSA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(baumgarte, 0);
    EXPECT_EQ(mode, 1) << "a new System simulates dynamics";
    // The modes used in these tests are 0, 1 and 2. Setting 3 must leave the current mode as it
    // was.
    NqSetAttrs(sys, ChSYSA_Mode, NqIntToWord(3), NqTAG_END);
    NqGetAttrs(sys, ChSYSA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 1) << "no such mode";
}

} // namespace
