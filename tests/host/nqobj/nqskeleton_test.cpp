// The host's skeleton: its joints and their flags, the binding sets that tie points of other
// objects to its bones, the native pose, the undo of every edit and the walk that reaches the
// other skeletons of the scene.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "support/layer_fixture.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqskeleton.h"

using namespace ltest;

namespace {

// Tests the skeleton object through messages and attributes, mostly while it lies in a primitive
// layer that keeps the undo steps. The fixture builds small skeletons, sets selections by byte
// arrays and reads joints, bindings and ids back. A watcher object made a dependent of a skeleton
// writes the tags it is told about into one shared list, which has to be cleared before an edit
// whose announcement is checked. The largest test runs a table of edits through the same path:
// prepare, read, edit inside an undo bracket, read again, undo. The others cover refused input,
// the walk over skeletons, binding ids, the native pose and mirrored copies.
constexpr NqCLID CLID_WATCHER = 3290;

// One list serves all watchers, so it does not tell which object announced a tag. It also outlives
// a single test, which is why SetUp empties it.
std::vector<NqINT> &changes()
{
    static std::vector<NqINT> c;
    return c;
}

// Only the update message is handled here, with the changed tag in p3. The rest goes to the
// superclass, which creation and deletion of the watcher depend on.
void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_UPDATE) {
        changes().push_back((NqINT)NqWordToInt(p3));
        return W(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

bool announced(NqINT tag) { return std::find(changes().begin(), changes().end(), tag) != changes().end(); }

// A skeleton lying in a scene: the skeleton (an arm of three joints along x), a polygon under
// it whose points lie near its two bones, and a sub-skeleton under it near its last joint.
struct Scene {
    // Plain pointers: skel holds target as child 0 and sub as child 1, and the tests rely on that
    // order.
    NqOBJ *skel, *target, *sub;
};

class SkeletonTest : public LayerTest {
  protected:
    NqOBJ *prims = nullptr;

    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterSkeletonClass(app));
        ASSERT_TRUE(NqRegisterPolygonObjectClass(app));
        // The class may still be registered from an earlier test, so it is created only when the
        // lookup fails.
        if (!NqClassFind(CLID_WATCHER)) {
            ASSERT_NE(NqClassCreate(NqCLID_ROOT, CLID_WATCHER, watcher_dispatch, 0, NqRCA_Name, "watcher", NqTAG_END),
                      nullptr);
        }
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_NE(prims, nullptr);
        changes().clear();
    }
    void TearDown() override
    {
        // The layer goes first, while the application that the base fixture tears down still
        // exists.
        NqObjectDelete(prims);
        LayerTest::TearDown();
    }

    static NqOBJ *skeleton(const std::vector<NqJOINT> &joints)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_JointCount, W((intptr_t)joints.size()), NqSKA_Joints,
                                       joints.data(), NqTAG_END);
    }
    // The third value of a joint is its parent's index, -1 for the root. A bone is known by the
    // joint at its end, so three joints make two bones: elbow holds x0 to x0 + 1 and hand x0 + 1
    // to x0 + 2.
    static std::vector<NqJOINT> arm(NqFLOAT x0 = 0)
    {
        return {{"root", {x0, 0, 0}, -1, 0}, {"elbow", {x0 + 1, 0, 0}, 0, 0}, {"hand", {x0 + 2, 0, 0}, 1, 0}};
    }

    Scene scene()
    {
        Scene s;
        s.skel = skeleton(arm());
        // The first point lies over the bone from 0 to 1, the other two over the bone from 1 to 2.
        // They are at most 0.2 off the axis, so a binding radius of 0.5 reaches them.
        const NqVECTOR points[] = {{0.5, 0.1, 0}, {1.5, 0.1, 0}, {1.9, -0.2, 0}};
        s.target =
            (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, points, NqPOLYGONA_Count, W(3), NqTAG_END);
        // The root of the sub-skeleton at x 2.2 is nearest to the hand at x 2, so attaching it to
        // its parent has to give joint index 2.
        s.sub = skeleton({{"tip", {2.2, 0, 0}, -1, 0}, {"nail", {2.5, 0, 0}, 0, 0}});
        NqSendMsgA3(s.skel, NqLEVM_ADDTAIL, NULL, NULL, s.target);
        NqSendMsgA3(s.skel, NqLEVM_ADDTAIL, NULL, NULL, s.sub);
        NqSendMsgA(prims, NqOLAYM_INSERT, s.skel);
        // Operations sent through the layer act on its selected objects, so inserting the skeleton
        // is not enough.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, s.skel);
        return s;
    }

    // Tags are recorded only from here on, so the watcher has to be in place before the edit under
    // test.
    static void watch(NqOBJ *o)
    {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(CLID_WATCHER, NqTAG_END);
        NqSendMsgA3(o, NqMM_ADDDEPENDENT, W(NqMF_SYNC | NqMF_NOGUI), NULL, w);
    }

    NqINT steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }

    // Copies the records out, so a list read before an edit keeps its old values. It is empty when
    // the skeleton gives no joints, and callers that index it count on the joint being there.
    static std::vector<NqJOINT> joints_of(NqOBJ *skel)
    {
        NqINT n = 0;
        const NqJOINT *j = nullptr;
        NqGetAttrs(skel, NqSKA_JointCount, &n, NqSKA_Joints, &j, NqTAG_END);
        return j ? std::vector<NqJOINT>(j, j + n) : std::vector<NqJOINT>();
    }
    // One byte for each joint, in joint order, 1 for selected. Only a bare pointer is passed, so
    // the list has to be as long as the joint count.
    static void select_joints(NqOBJ *skel, std::vector<unsigned char> bytes)
    {
        NqSetAttrs(skel, NqPRIMA_PointsSelection, bytes.data(), NqTAG_END);
    }
    static void select_points(NqOBJ *target, std::vector<unsigned char> bytes)
    {
        NqSetAttrs(target, NqPRIMA_PointsSelection, bytes.data(), NqTAG_END);
    }
    static std::vector<unsigned char> points_selected(NqOBJ *target)
    {
        const unsigned char *b = nullptr;
        NqGetAttrs(target, NqPRIMA_PointsSelection, &b, NqTAG_END);
        // The length is fixed at the three points that scene() gives the target.
        return b ? std::vector<unsigned char>(b, b + 3) : std::vector<unsigned char>();
    }
    // The fidelity (weight) of the bindings of the target's selected points to the selected
    // bones; -1 when none is bound.
    static double point_value(NqOBJ *skel, NqOBJ *target, int method = NqSKM_GETFIDELITYFROMSELECTED)
    {
        NqINT conflict = 0;
        NqFLOAT v = -1;
        // The answer of the message, not the value, tells whether a binding was found: a bound
        // point may well have a value of 0. The conflict is dropped here; the binding test below
        // reads it itself.
        return NqSendMsgA3(skel, method, target, &conflict, &v) ? v : -1;
    }
    // The id is that of the current binding set, so it changes when another set becomes current.
    static intptr_t binding_id(NqOBJ *skel) { return NqWordToInt(NqSendMsgA(skel, NqSKM_GETBINDINGID, NULL)); }
};

// Every edit of the skeleton, made inside an atomic-undo bracket of the layer, changes what it
// names, announces its tag, makes one undo step, and one undo brings the value back.
TEST_F(SkeletonTest, EachEditChangesTheSkeletonAnnouncesItAndIsUndoneAsOneStep)
{
    using Step = std::function<void(const Scene &)>;
    using Read = std::function<double(const Scene &)>;
    // Reads the whole flag word. Comparing it with a single flag therefore also proves that the
    // edit set no other flag on that joint.
    auto flags_of = [](int joint) {
        return [joint](const Scene &s) { return (double)joints_of(s.skel)[(size_t)joint].flags; };
    };
    // Sees only bindings between selected points and selected bones, so the cases that use it
    // select everything first; otherwise a bound point would read as 0.
    auto bound = [](const Scene &s) { return point_value(s.skel, s.target) >= 0 ? 1.0 : 0.0; };
    auto map_count = [](const Scene &s) { return (double)get_int(s.skel, NqSKA_MapCount); };
    auto select_all = [](const Scene &s) {
        select_joints(s.skel, {1, 1, 1});
        select_points(s.target, {1, 1, 1});
    };
    auto bind_all = [select_all](const Scene &s) {
        select_all(s);
        NqSendMsgA3(s.skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, s.target);
    };
    // The method and its argument are captured by value, because the returned step is stored in
    // the table and runs after this call has ended.
    auto send = [](int method, intptr_t p3) {
        return [method, p3](const Scene &s) { NqSendMsgA3(s.skel, method, NULL, NULL, W(p3)); };
    };
    // Static, so the lambdas below can take their addresses without capturing them.
    static const NqFLOAT quarter = 0.25, half = 0.5;
    // prepare runs before the watcher is attached and the steps are counted, so its own edits do
    // not count. read has to differ from after once prepare is done. on_sub picks the sub-skeleton
    // as the object whose announcement is awaited.
    const struct Case {
        const char *name;
        Step prepare, edit;
        Read read;
        double after;
        NqINT tag;
        bool on_sub;
    } cases[] = {
        {"no head ik",
         [](const Scene &s) {
             // The flag messages act on the selected joints, so the joint selected here is the one
             // that flags_of reads.
             select_joints(s.skel, {0, 1, 0});
         },
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_SETJOINTFLAG, W(NqJOINTF_NOHEADIK), NULL, W(1)); }, flags_of(1),
         NqJOINTF_NOHEADIK, NqSKM_SETJOINTFLAG, false},
        {"rigid",
         [](const Scene &s) {
             select_joints(s.skel, {0, 1, 0});
         },
         send(NqSKM_RIGIDJOINT, 1), flags_of(1), NqJOINTF_RIGID, NqSKM_RIGIDJOINT, false},
        {"anchor",
         [](const Scene &s) {
             select_joints(s.skel, {0, 0, 1});
         },
         send(NqSKM_ANCHORJOINT, 1), flags_of(2), NqJOINTF_ANCHOR, NqSKM_ANCHORJOINT, false},
        {"ik target",
         [](const Scene &s) {
             select_joints(s.skel, {1, 0, 0});
         },
         send(NqSKM_ANIMJOINTASIK, 1), flags_of(0), NqJOINTF_IK, NqSKM_ANIMJOINTASIK, false},
        {"angle",
         [](const Scene &s) {
             select_joints(s.skel, {1, 0, 0});
         },
         send(NqSKM_ANIMJOINTASANGLE, 1), flags_of(0), NqJOINTF_ANGLE, NqSKM_ANIMJOINTASANGLE, false},
        {"new binding set", [](const Scene &) {}, send(NqSKM_NEWBIND, 0), map_count, 2, NqSKM_NEWBIND, false},
        {"delete binding set", [](const Scene &s) { NqSendMsgA(s.skel, NqSKM_NEWBIND, NULL); }, send(NqSKM_DELBIND, 0),
         map_count, 1, NqSKM_DELBIND, false},
        {"current set",
         [](const Scene &s) {
             // A new set becomes current at once, with index 1. Going back to 0 makes the edit to
             // 1 a real change.
             NqSendMsgA(s.skel, NqSKM_NEWBIND, NULL);
             NqSetAttrs(s.skel, NqSKA_CurrentMap, W(0), NqTAG_END);
         },
         [](const Scene &s) { NqSetAttrs(s.skel, NqSKA_CurrentMap, W(1), NqTAG_END); },
         [](const Scene &s) { return (double)get_int(s.skel, NqSKA_CurrentMap); }, 1, NqSKA_CurrentMap, false},
        {"bind object", select_all,
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, s.target); }, bound, 1,
         NqSKM_BINDOBJECTTOSKELETON, false},
        {"bind selected", select_all,
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_BINDSELECTED, NULL, NULL, s.target); }, bound, 1,
         NqSKM_BINDSELECTED, false},
        {"bind siblings", select_all, send(NqSKM_BINDSKELETONNEAREST, 0), bound, 1, NqSKM_BINDSKELETONNEAREST, false},
        {"bind by volume",
         [select_all](const Scene &s) {
             select_all(s);
             // Without a radius that reaches the points, binding by volume could leave them
             // unbound.
             NqSetAttrs(s.skel, NqSKA_MapRadius, &half, NqTAG_END);
         },
         send(NqSKM_BINDSKELETONBYVOLUME, 0), bound, 1, NqSKM_BINDSKELETONBYVOLUME, false},
        {"fidelity", bind_all,
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_SETFIDELITYTOSELECTED, s.target, NULL, (void *)&quarter); },
         [](const Scene &s) { return point_value(s.skel, s.target); }, 0.25, NqSKM_SETFIDELITYTOSELECTED, false},
        {"weight", bind_all,
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_SETWEIGHTTOSELECTED, s.target, NULL, (void *)&half); },
         [](const Scene &s) { return point_value(s.skel, s.target, NqSKM_GETWEIGHTFROMSELECTED); }, 0.5,
         NqSKM_SETWEIGHTTOSELECTED, false},
        {"unbind selected", bind_all,
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_UNBINDSELECTED, NULL, NULL, s.target); }, bound, 0,
         NqSKM_UNBINDSELECTED, false},
        {"unbind object", bind_all,
         [](const Scene &s) { NqSendMsgA3(s.skel, NqSKM_UNBINDOBJECTFROMSKELETON, NULL, NULL, s.target); }, bound, 0,
         NqSKM_UNBINDOBJECTFROMSKELETON, false},
        {"unbind skeleton", bind_all, send(NqSKM_UNBINDSKELETON, 1), bound, 0, NqSKM_UNBINDSKELETON, false},
        {"store native", [](const Scene &) {}, send(NqPRIMM_BACKUPPOINTS, 0),
         [](const Scene &s) {
             return NqSendMsgA3(s.skel, NqPRIMM_FINDVARATTR, NULL, NULL, W(NqPRIMA_OrigPoints)) ? 1.0 : 0.0;
         },
         1, NqPRIMM_BACKUPPOINTS, false},
        {"restore native",
         [](const Scene &s) {
             // Stores the pose with the elbow at x 1, then moves the arm so that it reads 6.
             // Restoring gives 1 again, and undoing the restore gives 6.
             NqSendMsgA(s.skel, NqPRIMM_BACKUPPOINTS, NULL);
             std::vector<NqJOINT> moved = arm(5);
             NqSetAttrs(s.skel, NqSKA_JointCount, W(3), NqSKA_Joints, moved.data(), NqTAG_END);
         },
         send(NqPRIMM_RESTOREBACKUPPOINTS, 0), [](const Scene &s) { return (double)joints_of(s.skel)[1].position.r; },
         1, NqPRIMM_RESTOREBACKUPPOINTS, false},
        {"joints set", [](const Scene &) {},
         [](const Scene &s) {
             std::vector<NqJOINT> four = arm();
             four.push_back({"finger", {3, 0, 0}, 2, 0});
             // Count and joints are two attributes in one write, yet they have to end up as one
             // undo step.
             NqSetAttrs(s.skel, NqSKA_JointCount, W(4), NqSKA_Joints, four.data(), NqTAG_END);
         },
         [](const Scene &s) { return (double)joints_of(s.skel).size(); }, 4, NqSKA_Joints, false},
        {"delete selected joints",
         [](const Scene &s) {
             // With editing on, the layer's delete takes the selected joints instead of the
             // skeleton itself. Root and elbow are selected but only the elbow goes, so the count
             // falls from 3 to 2.
             NqSendMsgA3(s.skel, NqPRIMM_SETEDIT, NULL, NULL, W(1));
             select_joints(s.skel, {1, 1, 0}); // the root stays
         },
         [this](const Scene &) { NqSendMsgA(prims, NqPLAYM_DELETECONDITIONAL, NULL); },
         [](const Scene &s) { return (double)joints_of(s.skel).size(); }, 2, NqSKA_JointCount, false},
        {"set joint", [](const Scene &) {},
         [](const Scene &s) {
             // The record's parent is not taken: the joint keeps its place in the hierarchy.
             NqJOINT moved = {"wrist", {7, 0, 0}, -1, NqJOINTF_RIGID};
             // The first tag names the joint by index and the second points to its new record;
             // both go in the tag list of a single message.
             NqTAG tags[] = {{NqSKA_JNumber, W(1)}, {NqSKA_JValue, &moved}, {NqTAG_END, NULL}};
             NqSendMsgA3(s.skel, NqSKM_SETJOINT, tags, NULL, NULL);
         },
         [](const Scene &s) {
             const NqJOINT j = joints_of(s.skel)[1];
             // Folds three checks into one number: a wrong parent or name gives -1. Before the
             // edit the name is still elbow, so the reading is -1 and differs from 7.
             return j.parent == 0 && strcmp(j.name, "wrist") == 0 ? (double)j.position.r : -1.0;
         },
         7, NqSKM_SETJOINT, false},
        {"ik sampling", [](const Scene &) {},
         [](const Scene &s) { NqSetAttrs(s.skel, NqSKA_IKSampling, W(40), NqTAG_END); },
         [](const Scene &s) { return (double)get_int(s.skel, NqSKA_IKSampling); }, 40, NqSKA_IKSampling, false},
        {"parent offset", [](const Scene &) {},
         [](const Scene &s) {
             const NqVECTOR offset = {1, 2, 3};
             NqSetAttrs(s.sub, NqSKA_ParentOffset, &offset, NqTAG_END);
         },
         [](const Scene &s) {
             NqVECTOR v = {0, 0, 0};
             NqGetAttrs(s.sub, NqSKA_ParentOffset, &v, NqTAG_END);
             // The middle component stands for the whole offset, so 2 is expected from {1, 2, 3}.
             return (double)v.s;
         },
         2, NqSKA_ParentOffset, true},
        {"attach", [](const Scene &) {},
         [](const Scene &s) { NqSendMsgA3(s.sub, NqSKM_ATTACHTOPARENT, NULL, NULL, W(1)); },
         [](const Scene &s) { return (double)get_int(s.sub, NqSKA_ParentIndex); }, 2, NqSKM_ATTACHTOPARENT, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new scene, so no selection, binding or pose is carried over from the
        // one before.
        Scene s = scene();
        c.prepare(s);
        const double before = c.read(s);
        // If the value were already the expected one, the case would pass without the edit doing
        // anything.
        ASSERT_NE(before, c.after);
        watch(c.on_sub ? s.sub : s.skel);
        // Drops tags left by earlier cases, since the list is shared and the same tag may have
        // been announced before.
        changes().clear();
        const NqINT steps_before = steps();
        // Whatever undo records the edit makes between begin and end are joined into one step, so
        // a single undo has to take back the whole edit.
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        c.edit(s);
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
        EXPECT_DOUBLE_EQ(c.read(s), c.after);
        EXPECT_TRUE(announced(c.tag));
        EXPECT_EQ(steps(), steps_before + 1);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_DOUBLE_EQ(c.read(s), before);
        // Takes the skeleton out of the layer, so that the next case has only its own skeleton
        // there and in the selection.
        NqSendMsgA(prims, NqOLAYM_REMOVE, s.skel);
    }
}

// What the skeleton operations send through the layer: a method or a write on every selected
// skeleton, each one undo step for all of them.
// A joint count past what a skeleton keeps, or joints or values that are no numbers, are refused
// whole: nothing is allocated and the skeleton keeps what it had.
TEST_F(SkeletonTest, ARefusedCountJointOrValueLeavesTheSkeleton)
{
    NqOBJ *skel = skeleton(arm());
    ASSERT_NE(skel, nullptr);
    std::vector<NqJOINT> bad = arm();
    // One bad coordinate in one joint is enough: the other joints are valid, and still none of the
    // records may be taken.
    bad[1].position.s = NAN;
    const NqFLOAT radius = 0.5, no_radius = INFINITY;
    const NqVECTOR offset = {1, 2, 3}, no_offset = {0, NAN, 0};
    // Sets values that are told apart from a reset, so the loop can see that a refused write kept
    // them.
    NqSetAttrs(skel, NqSKA_MapRadius, &radius, NqSKA_ParentOffset, &offset, NqTAG_END);
    const struct {
        const char *name;
        // The closures refer to the locals above by reference and have to run inside this test.
        std::function<void()> set;
    } cases[] = {
        {"count past the most", [&] { NqSetAttrs(skel, NqSKA_JointCount, W((intptr_t)1 << 30), NqTAG_END); }},
        {"negative count", [&] { NqSetAttrs(skel, NqSKA_JointCount, W(-1), NqTAG_END); }},
        {"a joint no number", [&] { NqSetAttrs(skel, NqSKA_JointCount, W(3), NqSKA_Joints, bad.data(), NqTAG_END); }},
        {"a count after joints no number",
         [&] { NqSetAttrs(skel, NqSKA_Joints, bad.data(), NqSKA_JointCount, W(3), NqTAG_END); }},
        {"a current set past the sets", [&] { NqSetAttrs(skel, NqSKA_CurrentMap, W(1), NqTAG_END); }},
        {"radius no number", [&] { NqSetAttrs(skel, NqSKA_MapRadius, &no_radius, NqTAG_END); }},
        {"offset no number", [&] { NqSetAttrs(skel, NqSKA_ParentOffset, &no_offset, NqTAG_END); }},
    };
    // The cases share one skeleton and nothing is set up again between them, so damage done by one
    // would also show in those that follow.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        // The results start at 0 and null, which differ from the expected count, pointer, radius
        // and offset, so a get that writes nothing fails.
        NqINT count = 0;
        NqJOINT *joints = nullptr;
        NqFLOAT r = 0;
        NqVECTOR o = {0, 0, 0};
        NqGetAttrs(skel, NqSKA_JointCount, &count, NqSKA_Joints, &joints, NqSKA_MapRadius, &r, NqSKA_ParentOffset, &o,
                   NqTAG_END);
        ASSERT_EQ(count, 3);
        ASSERT_NE(joints, nullptr);
        EXPECT_EQ(joints[1].position.s, 0);
        EXPECT_EQ(r, radius);
        EXPECT_EQ(o.s, offset.s);
    }
    NqObjectDelete(skel);
}

// The layer takes the method or attribute in the first argument and the value in the last, and
// applies it to the selected skeletons. Two operations on two skeletons make two steps, not four.
TEST_F(SkeletonTest, MethodsAndWritesThroughTheLayerAreOneUndoStepForEverySkeleton)
{
    NqOBJ *skels[2];
    for (int i = 0; i < 2; i++) {
        skels[i] = skeleton(arm(5.0 * i));
        NqSendMsgA(skels[i], NqSKM_NEWBIND, NULL); // two binding sets, the second current
        // The elbow is selected in the first skeleton and the hand in the second, so the results
        // show that each one uses its own joint selection.
        select_joints(skels[i], {0, (unsigned char)(i == 0), (unsigned char)(i == 1)});
        NqSendMsgA(prims, NqOLAYM_INSERT, skels[i]);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, skels[i]);
    }
    // Counted after the setup, so inserting and selecting the skeletons does not enter the sum.
    const NqINT before = steps();
    NqSendMsgA3(prims, NqOLAYM_PERFORMONSELECTEDA2, W(NqSKM_RIGIDJOINT), NULL, W(1));
    EXPECT_EQ(joints_of(skels[0])[1].flags, NqJOINTF_RIGID);
    EXPECT_EQ(joints_of(skels[1])[2].flags, NqJOINTF_RIGID);
    NqSendMsgA3(prims, NqOLAYM_SETONSELECTEDA, W(NqSKA_CurrentMap), NULL, W(0));
    for (NqOBJ *s : skels) EXPECT_EQ(get_int(s, NqSKA_CurrentMap), 0);
    EXPECT_EQ(steps(), before + 2);
    // Undo goes backwards: the first takes back the current set, the second the rigid flags. Each
    // time both skeletons have to follow.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    for (NqOBJ *s : skels) EXPECT_EQ(get_int(s, NqSKA_CurrentMap), 1);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(joints_of(skels[0])[1].flags, 0);
    EXPECT_EQ(joints_of(skels[1])[2].flags, 0);
}

// The flag of the selected joints, and whether they disagree.
TEST_F(SkeletonTest, GetJointFlagReadsTheSelectedJointsAndTheirConflict)
{
    // The answer tells whether a joint is selected and value whether the flag is set, as 1 and not
    // as the flag's bit. So one selected joint without the flag gives a true answer and value 0.
    // In the last case the flags are 18 and 16: both contain 16, and the differing bit 2 makes no
    // conflict.
    const struct Case {
        std::vector<unsigned char> selected;
        std::vector<NqINT> flags;
        NqINT flag;
        bool answer;
        NqINT value, conflict;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, 1, false, 0, 0},       // nothing selected
        {{1, 1, 0}, {2, 2, 0}, 2, true, 1, 0},        // the selected agree
        {{1, 1, 1}, {2, 2, 0}, 2, true, 1, 1},        // the last one differs
        {{0, 0, 1}, {2, 2, 0}, 2, true, 0, 0},        // one without the flag
        {{1, 1, 0}, {16 | 2, 16, 0}, 16, true, 1, 0}, // only the flag asked counts
    };
    for (const Case &c : cases) {
        std::vector<NqJOINT> j = arm();
        for (size_t i = 0; i < j.size(); i++) j[i].flags = c.flags[i];
        NqOBJ *skel = skeleton(j);
        select_joints(skel, c.selected);
        // Value starts at -1 while the first case expects 0, so the method has to write it even
        // when it answers NULL.
        NqINT value = -1, conflict = 0;
        EXPECT_EQ(NqSendMsgA3(skel, NqSKM_GETJOINTFLAG, W(c.flag), &conflict, &value) != nullptr, c.answer);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(conflict, c.conflict);
        EXPECT_EQ(NqSendMsgA(skel, NqSKM_ISJOINTSSELECTED, NULL) != nullptr,
                  std::count(c.selected.begin(), c.selected.end(), 1) > 0);
        NqObjectDelete(skel);
    }
}

// A hook for the walk: nonzero goes on, 0 ends it. The limit of 100 stops a walk that would
// otherwise run in circles and turns it into a failed comparison.
int count_skeletons(NqOBJ *obj, void *data)
{
    auto *seen = (std::vector<NqOBJ *> *)data;
    if (NqObjectIsOfKind(obj, NqCLID_SKELETON)) seen->push_back(obj);
    return seen->size() < 100;
}

// From one skeleton the walk meets every skeleton of the scene once: its own sub-skeleton and
// the skeletons that lie elsewhere; a hook answering 0 ends it.
TEST_F(SkeletonTest, EnumReachesEveryOtherSkeletonOnceAndStopsWhenTheHookSays)
{
    Scene s = scene();
    NqOBJ *apart = skeleton(arm(10)), *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *nested = skeleton(arm(20));
    // Puts this skeleton one level deeper than the others, so the walk has to go down into plain
    // levels as well.
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, nested);
    NqSendMsgA(prims, NqOLAYM_INSERT, apart);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    // Starts from the top, from inside another skeleton and from inside a level, so the walk also
    // has to find what lies above and beside its start.
    for (NqOBJ *from : {s.skel, s.sub, nested}) {
        std::vector<NqOBJ *> seen;
        EXPECT_NE(NqSendMsg(from, NqPRIMM_ENUM, NqRA_Hook, (void *)count_skeletons, NqRA_HookData, &seen, NqTAG_END),
                  nullptr);
        EXPECT_EQ(seen.front(), from);
        // Apart from the starting skeleton, which comes first, the order is left open, so both
        // lists are sorted. A skeleton met twice would make the lists differ in length.
        std::sort(seen.begin(), seen.end());
        std::vector<NqOBJ *> all = {s.skel, s.sub, apart, nested};
        std::sort(all.begin(), all.end());
        EXPECT_EQ(seen, all);
    }
    // A hook that deletes a skeleton the walk has not met yet: the walk leaves it out.
    struct Deleting {
        NqOBJ *victim;
        std::vector<NqOBJ *> met;
    } deleting = {skeleton(arm(30)), {}};
    auto delete_victim = [](NqOBJ *o, void *data) {
        Deleting *d = (Deleting *)data;
        d->met.push_back(o);
        // Deletes on the first call only; clearing the pointer keeps later calls from deleting it
        // again.
        if (d->victim) NqObjectDelete(d->victim);
        d->victim = nullptr;
        return 1;
    };
    // The hook clears its own pointer, so the address is kept here. Afterwards it is only
    // compared, not followed.
    NqOBJ *victim = deleting.victim;
    // The plus turns the lambda into a plain function pointer, which the cast to void * needs.
    EXPECT_NE(NqSendMsg(s.skel, NqPRIMM_ENUM, NqRA_Hook, (void *)+delete_victim, NqRA_HookData, &deleting, NqTAG_END),
              nullptr);
    EXPECT_EQ(std::count(deleting.met.begin(), deleting.met.end(), victim), 0);
    // A skeleton still to come is met once, so the deletion did not end the walk early.
    EXPECT_EQ(std::count(deleting.met.begin(), deleting.met.end(), nested), 1);
    int calls = 0;
    // Returns 1 on the first call and 0 on the second. A walk ended by its hook answers NULL,
    // while a full one does not.
    auto stop = [](NqOBJ *, void *data) { return ++*(int *)data < 2 ? 1 : 0; };
    EXPECT_EQ(NqSendMsg(s.skel, NqPRIMM_ENUM, NqRA_Hook, (void *)+stop, NqRA_HookData, &calls, NqTAG_END), nullptr);
    EXPECT_EQ(calls, 2);
}

// A copy shares the binding ids; an unbind that another skeleton shares keeps the id, one that
// nobody shares gives the set a fresh id. New sets have ids of their own.
TEST_F(SkeletonTest, BindingIdsAreSharedByCopiesAndReleasedOnlyByAnUnsharedUnbind)
{
    NqOBJ *skel = skeleton(arm());
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(skel, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    const intptr_t id = binding_id(skel);
    EXPECT_NE(id, 0);
    EXPECT_EQ(binding_id(copy), id);
    // With 0 the copy keeps the shared id; with 1 it leaves the sharing and gets an id of its own.
    // The original keeps its id both times.
    NqSendMsgA3(copy, NqSKM_UNBINDSKELETON, NULL, NULL, W(0));
    EXPECT_EQ(binding_id(copy), id);
    NqSendMsgA3(copy, NqSKM_UNBINDSKELETON, NULL, NULL, W(1));
    EXPECT_NE(binding_id(copy), id);
    EXPECT_EQ(binding_id(skel), id);
    // The new set becomes current, and the id read next is that of set 1 instead of set 0.
    NqSendMsgA(skel, NqSKM_NEWBIND, NULL);
    EXPECT_EQ(get_int(skel, NqSKA_CurrentMap), 1);
    EXPECT_NE(binding_id(skel), id);
    // The skeleton has sets 0 and 1, so index 5 is refused and set 1 stays current.
    NqSetAttrs(skel, NqSKA_CurrentMap, W(5), NqTAG_END); // no such set: refused
    EXPECT_EQ(get_int(skel, NqSKA_CurrentMap), 1);
    NqObjectDelete(copy);
    NqObjectDelete(skel);
}

// Points are bound to their nearest bone; the values of the selected bindings read with a
// conflict when they differ, and the bound points of selected bones are selected and deselected.
TEST_F(SkeletonTest, BindingsFollowTheNearestBoneAndTheSelections)
{
    Scene s = scene();
    select_joints(s.skel, {1, 1, 1});
    ASSERT_NE(NqSendMsgA3(s.skel, NqSKM_BINDOBJECTTOSKELETON, NULL, NULL, s.target), nullptr);
    const NqFLOAT low = 0.1;
    // The joints select bones by their end joint. The third case meets 0.1 on point 0 and 1 on
    // point 1: it reports a conflict and gives 0.1. The root is no bone's end, so the fourth finds
    // nothing.
    const struct Case {
        std::vector<unsigned char> joints, points;
        double fidelity;
        NqINT conflict;
    } cases[] = {
        {{0, 1, 0}, {1, 1, 1}, 0.1, 0}, // the first bone holds point 0 only
        {{0, 0, 1}, {1, 1, 1}, 1, 0},   // the second bone points 1 and 2
        {{1, 1, 1}, {1, 1, 0}, 0.1, 1}, // points 0 and 1 differ
        {{1, 0, 0}, {1, 1, 1}, -1, 0},  // the root ends no bone
    };
    // With only the elbow's bone selected, the low value reaches point 0 alone, although all three
    // points are selected. Points 1 and 2 keep a fidelity of 1.
    select_joints(s.skel, {0, 1, 0});
    select_points(s.target, {1, 1, 1});
    NqSendMsgA3(s.skel, NqSKM_SETFIDELITYTOSELECTED, s.target, NULL, (void *)&low);
    for (const Case &c : cases) {
        select_joints(s.skel, c.joints);
        select_points(s.target, c.points);
        NqINT conflict = 0;
        NqFLOAT v = -1;
        const bool found = NqSendMsgA3(s.skel, NqSKM_GETFIDELITYFROMSELECTED, s.target, &conflict, &v) != nullptr;
        // 0.1 has no exact binary form, so the tolerance leaves room for a value kept in lower
        // precision.
        EXPECT_NEAR(found ? v : -1, c.fidelity, 1e-6);
        EXPECT_EQ(conflict, c.conflict);
    }
    // Selecting starts from no points and adds 1 and 2, which hang on the hand's bone. Deselecting
    // then starts from all points and takes away point 0, so both end in the same selection.
    select_joints(s.skel, {0, 0, 1});
    select_points(s.target, {0, 0, 0});
    NqSendMsgA3(s.skel, NqSKM_SELECTTARGETPOINTS, NULL, NULL, s.target);
    EXPECT_EQ(points_selected(s.target), (std::vector<unsigned char>{0, 1, 1}));
    select_joints(s.skel, {0, 1, 0});
    select_points(s.target, {1, 1, 1});
    NqSendMsgA3(s.skel, NqSKM_DESELECTTARGETPOINTS, NULL, NULL, s.target);
    EXPECT_EQ(points_selected(s.target), (std::vector<unsigned char>{0, 1, 1}));
}

// The native pose: found by its matrix and its original points only after it was stored.
TEST_F(SkeletonTest, TheNativePoseIsFoundOnceStored)
{
    NqOBJ *skel = skeleton(arm());
    // Starts as a non-null dummy, so reading null proves that the attribute was written and not
    // just left alone.
    NqFLOAT(*m)[4] = (NqFLOAT(*)[4])1;
    NqGetAttrs(skel, NqPRIMA_NativeMatrix, &m, NqTAG_END);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(NqSendMsgA3(skel, NqTTM_FINDTAG, NULL, NULL, W(NqPRIMA_NativeMatrix)), nullptr);
    EXPECT_EQ(NqSendMsgA(skel, NqPRIMM_RESTOREBACKUPPOINTS, NULL), nullptr);
    NqVECTOR at = {3, 0, 0};
    // Moves the skeleton before the pose is stored, so the stored matrix can be told from an
    // identity: its first row has to end in 3.
    NqSetAttrs(skel, NqPRIMA_Position, &at, NqTAG_END);
    NqSendMsgA(skel, NqPRIMM_BACKUPPOINTS, NULL);
    EXPECT_NE(NqSendMsgA3(skel, NqTTM_FINDTAG, NULL, NULL, W(NqPRIMA_NativeMatrix)), nullptr);
    NqGetAttrs(skel, NqPRIMA_NativeMatrix, &m, NqTAG_END);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0][3], 3);
    NqObjectDelete(skel);
}

// Each sub-skeleton gets a copy mirrored across the plane the axis names; another value
// changes nothing.
TEST_F(SkeletonTest, DupMirAddsAMirroredCopyOfEachSubSkeleton)
{
    // row is the coordinate that changes sign, 0 for r and 2 for t; -1 marks an axis that is
    // refused.
    const struct Case {
        intptr_t axis;
        int row;
    } cases[] = {{NqSKA_AngleA, 0}, {NqSKA_AngleB, 2}, {12345, -1}};
    for (const Case &c : cases) {
        Scene s = scene();
        // Both r and t are 1, so whichever is mirrored turns into -1 and cannot be mistaken for an
        // unchanged 0.
        NqVECTOR at = {1, 0, 1};
        NqSetAttrs(s.sub, NqPRIMA_Position, &at, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(s.skel, NqSKM_DUPMIRCHILDS, NULL, NULL, W(c.axis)) != nullptr, c.row >= 0);
        // The polygon and the sub-skeleton make two children. Only the skeleton is copied, so the
        // count is 3 and not 4.
        EXPECT_EQ(NqHostLevelChildCount(s.skel), c.row >= 0 ? 3 : 2);
        if (c.row >= 0) {
            // Children are numbered from 0 and the copy is added at the end, which makes it number
            // 2.
            NqOBJ *copy = (NqOBJ *)NqSendMsgA3(s.skel, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(2));
            NqVECTOR p = get_vector(copy, NqPRIMA_Position);
            EXPECT_EQ(c.row == 0 ? p.r : p.t, -1);
            EXPECT_EQ(joints_of(copy).size(), 2u);
        }
        NqSendMsgA(prims, NqOLAYM_REMOVE, s.skel);
    }
}

// Inside an undo bracket the copies are one undo step, and undo takes them out again.
TEST_F(SkeletonTest, DupMirIsUndoneWithItsStep)
{
    Scene s = scene();
    const NqINT steps = get_int(prims, NqOLAYA_UndoSteps);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(s.skel, NqSKM_DUPMIRCHILDS, NULL, NULL, W(NqSKA_AngleA));
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(NqHostLevelChildCount(s.skel), 3);
    EXPECT_EQ(get_int(prims, NqOLAYA_UndoSteps), steps + 1);
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqHostLevelChildCount(s.skel), 2);
    // Child 1 is still the same object, so undo took out the copy and not the sub-skeleton it was
    // made from.
    EXPECT_EQ(NqSendMsgA3(s.skel, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(1)), s.sub);
}

} // namespace
