// The physics plug-in's ways into the host on a real scene: the context chain, the three
// searches, ancestors, linked parameters, the animator's transport and time, the status line,
// the wireframe refresh and the first selected object.
#include <math.h>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqttag.h"
#include "oops/nqmodel.h"
#include "plugins/objects/movira/CHRutils.h"
#include "support/hostile_dependent.h"
#include "movira_fixture.h"

namespace {

// Exercises the plug-in's host helpers on a small live scene inherited from the base fixture. The
// tests add levels, cubes and an instance, call the helpers and compare the results with the
// objects they built. Several helpers find their way through the current layer to its animator or
// primitive layer, so some tests detach or replace those links and check what comes back without
// them. Others watch the primitive layer through dependents to see that a refresh is announced.
class MoviraUtils : public MoviraTest {
  protected:
    NqOBJ *level(const char *name, NqOBJ *parent = nullptr)
    {
        return add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END), parent);
    }
    NqOBJ *cube(const char *name, NqOBJ *parent = nullptr)
    {
        return add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, name, NqTAG_END), parent);
    }
};

// scene { a { a1 (cube, Id 5) }, b (cube, "twin"), c { twin (cube, Id 5) } }
TEST_F(MoviraUtils, SearchesGoDepthFirstInChildOrder)
{
    const NqINT id = NqTT_MAKEID(NqTT_I, 'P', 'I', 'D');
    // The declarators are initialised from left to right, so a exists before a1 is put under it,
    // and the creation order gives the child order the searches rely on.
    NqOBJ *a = level("a"), *a1 = cube("a1", a), *b = cube("twin"), *c = level("c"), *c1 = cube("twin", c);
    NqINT five = 5;
    NqSetAttrs(a1, id, five, NqTAG_END);
    NqSetAttrs(c1, id, five, NqTAG_END);
    // The searches run while this table is being filled; the loop only compares. Both a1 and c1
    // carry 5, and a1 wins because branch a comes before c. For "twin" the cube b precedes c1,
    // which is found only when the search starts at c.
    struct Case {
        const char *what;
        NqOBJ *root, *expected, *found;
    } cases[] = {
        {"tag: the first met wins", scene, a1, ChFindByNqTag(scene, id, 5)},
        {"tag: an absent attribute reads 0, the root matches", scene, scene, ChFindByNqTag(scene, id, 0)},
        {"tag: no match", scene, nullptr, ChFindByNqTag(scene, id, 6)},
        {"class: a cube", scene, a1, ChFindByClid(scene, NqCLID_CUBE)},
        {"class: a subclass of the primitive", c, c, ChFindByClid(c, NqCLID_PRIMITIVE)},
        {"class: a root that is no level and does not match", b, nullptr, ChFindByClid(b, NqCLID_LEVEL)},
        {"name: the earlier branch", scene, b, ChFindByName(scene, "twin")},
        {"name: inside a branch", c, c1, ChFindByName(c, "twin")},
        {"name: none", scene, nullptr, ChFindByName(scene, "nobody")},
    };
    for (const Case &k : cases) EXPECT_EQ(k.found, k.expected) << k.what;
    // The slot already holds a, so the walk leaves it alone although "twin" exists. A caller must
    // therefore start with a null slot to get a result.
    NqOBJ *slot = a;
    recurse_ChFindByName(scene, "twin", &slot);
    EXPECT_EQ(slot, a) << "a filled slot ends the walk";
}

TEST_F(MoviraUtils, AncestorsAndLinkedParameters)
{
    NqOBJ *outer = level("outer"), *inner = level("inner", outer), *leaf = cube("leaf", inner);
    EXPECT_EQ(HI_GetParNqD(leaf, NqCLID_LEVEL, nullptr), inner);
    EXPECT_EQ(HI_GetParNqD(inner, NqCLID_LEVEL, nullptr), outer) << "obj itself is never tested";
    // The leaf is itself a cube but has none above it, so the search runs out of parents and
    // returns the given default.
    EXPECT_EQ(HI_GetParNqD(leaf, NqCLID_CUBE, scene), scene) << "the default without one";
    EXPECT_EQ(HI_GetParNqD(nullptr, NqCLID_LEVEL, scene), scene);

    NqOBJ *source = cube("source");
    // The instance becomes the second child of outer, after inner. Index 1 therefore leads to
    // source, index 0 to the plain level and index 7 past the last child.
    NqOBJ *instance = add((NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, source, NqTAG_END), outer);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Ch_GetLinkedParamObject(outer, 1), source) << "an instance stands for its source";
    EXPECT_EQ(Ch_GetLinkedParamObject(outer, 0), nullptr) << "a level stands for nothing";
    EXPECT_EQ(Ch_GetLinkedParamObject(outer, 7), nullptr);
    EXPECT_EQ(Ch_GetLinkedParamObject(nullptr, 0), nullptr);
}

TEST_F(MoviraUtils, TheAnimatorIsReachedThroughTheCurrentLayer)
{
    EXPECT_EQ(ChCurrentAnimator(), animator);
    EXPECT_EQ(ChAnimatorIsPlaying(), 0);
    EXPECT_EQ(ChAnimatorPlay(), animator);
    EXPECT_EQ(ChAnimatorIsPlaying(), 1);
    EXPECT_EQ(ChAnimatorStop(), animator);
    EXPECT_EQ(ChAnimatorIsPlaying(), 0);
    EXPECT_TRUE(ChAnimatorSetTime(2.5));
    EXPECT_EQ(ChAnimatorGetTime(), 2.5);
    // Not a number, infinity and a finite but huge value must all leave the earlier 2.5 in place.
    for (double bad : {(double)NAN, (double)INFINITY, 1e300}) {
        ChAnimatorSetTime(bad);
        EXPECT_EQ(ChAnimatorGetTime(), 2.5) << bad << " is refused";
    }
    EXPECT_EQ(ChWireRefreshForced(), 1);
    EXPECT_EQ(ChAnimatorGetTime(), 0.0) << "the forced refresh rewinds";

    // Without an animator the getters answer 0, play returns null and setting a time reports 0,
    // yet the forced refresh still reports 1.
    NqSetAttrs(layer, NqLAYA_Animator, NULL, NqTAG_END);
    EXPECT_EQ(ChAnimatorGetTime(), 0.0);
    EXPECT_EQ(ChAnimatorIsPlaying(), 0);
    EXPECT_EQ(ChAnimatorPlay(), nullptr);
    EXPECT_EQ(ChAnimatorSetTime(1.0), 0);
    EXPECT_EQ(ChWireRefreshForced(), 1);
}

TEST_F(MoviraUtils, TimesAreScaledOnlyOnNewerHosts)
{
    // This points at the plug-in's shared state, so writing host_version below changes what the
    // next call sees.
    chrono::ChGlobalsNqD *g = chrono::GLOBAL_VarsNqD;
    EXPECT_EQ(g->host_version, NqTTAG_VERSION) << "read from the host's tagged-value class";
    NqOBJ *obj = cube("timed");
    double t1 = 0, t2 = 0;
    ChGetAbsoluteTime(obj, &t1, &t2, 0.25, 0.5);
    EXPECT_EQ(t1, 0.25) << "this host's factor is 1";
    EXPECT_EQ(t2, 0.5);
    g->host_version = 12;
    // With version 12 the given 3 and 4 come out unchanged, and no object is needed to get them.
    ChGetAbsoluteTime(nullptr, &t1, &t2, 3, 4);
    EXPECT_EQ(t1, 3);
    EXPECT_EQ(t2, 4);
}

TEST_F(MoviraUtils, StatusAndWireRefreshReachTheScene)
{
    EXPECT_EQ(ChStatusMsg("assembling"), 1);
    EXPECT_EQ(status(), "assembling");
    EXPECT_EQ(ChCurrentPrimLayer(), prims);
    // This dependent only notes what it is told, so its stored tag shows which refresh reached it.
    NqOBJ *wire = hostile::watch(prims, hostile::Act::Nothing);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(ChWireRefresh(), 1);
    EXPECT_EQ(hostile::data(wire)->tag, ChWIRE_REFRESHTAG) << "the primitive layer's dependents are told";
    // Detached before it is released, so the primitive layer keeps no pointer to a freed
    // dependent.
    NqSendMsgA3(prims, NqMM_REMOVEDEPENDENT, NULL, NULL, wire);
    hostile::release(wire);
    // With no primitive layer there is nothing to refresh and no root; putting it back makes the
    // same scene root reachable again.
    NqSetAttrs(layer, NqLAYA_Prims, NULL, NqTAG_END);
    EXPECT_EQ(ChWireRefresh(), 0);
    EXPECT_EQ(ChCurrentRoot(), nullptr);
    NqSetAttrs(layer, NqLAYA_Prims, prims, NqTAG_END);
    EXPECT_EQ(ChCurrentRoot(), scene);
}

// A dependent of the primitive layer that deletes the layer, or takes itself and the next
// dependent away, when the refresh announces: the refresh touches nothing afterwards.
TEST_F(MoviraUtils, ARefreshSurvivesDependentsThatDeleteWhenTold)
{
    // A separate primitive layer is sacrificed here, so the fixture's own survives for the second
    // half.
    NqOBJ *doomed = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(doomed, nullptr);
    NqSetAttrs(layer, NqLAYA_Prims, doomed, NqTAG_END);
    NqOBJ *killer = hostile::watch(doomed, hostile::Act::DeleteModel);
    ASSERT_NE(killer, nullptr);
    // The refresh still reports 1 although the layer it was announcing for is deleted during the
    // call.
    EXPECT_EQ(ChWireRefresh(), 1);
    EXPECT_TRUE(hostile::data(killer)->acted);
    hostile::release(killer);
    // Replaces the deleted primitive layer before anything else goes through the current layer.
    NqSetAttrs(layer, NqLAYA_Prims, prims, NqTAG_END);

    NqOBJ *leaving = hostile::watch(prims, hostile::Act::RemoveSelfAndNext);
    NqOBJ *next = hostile::watch(prims, hostile::Act::Nothing);
    ASSERT_TRUE(leaving && next);
    // Names the dependent that leaving takes away together with itself while the announcement is
    // under way.
    hostile::data(leaving)->next = next;
    EXPECT_EQ(ChWireRefresh(), 1);
    EXPECT_TRUE(hostile::data(leaving)->acted);
    EXPECT_EQ(ChWireRefresh(), 1) << "both are gone from the layer";
    EXPECT_EQ(hostile::updates(leaving), 1);
    // The order in which dependents are told is left open: next may hear the first refresh before
    // it is removed, or none, but never the second.
    EXPECT_LE(hostile::updates(next), 1);
    hostile::release(leaving);
    hostile::release(next);
}

TEST_F(MoviraUtils, TheFirstSelectedObject)
{
    NqOBJ *list = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(NqOfirstInSelList(list), nullptr) << "an empty selection";
    NqOBJ *first = cube("first"), *second = cube("second");
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, first);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, second);
    // The list was fetched once while empty, and the same pointer now shows the later selections;
    // the second one does not displace the first.
    EXPECT_EQ(NqOfirstInSelList(list), first);
    EXPECT_EQ(NqOfirstInSelList(nullptr), nullptr);
}

} // namespace
