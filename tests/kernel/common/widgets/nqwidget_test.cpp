// The widget base (41), the gadget base (21), the canvas registry (264) and the
// plain draw context (267).
#include <string.h>

#include "support/widget_fixture.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"

using namespace wtest;

namespace {

// Tests the widget base through its public messages: ownership in the tree, visibility, mappings,
// the model, drag and drop, path names and colours, then the gadget base, the canvas registry and
// the plain draw context. Most tests build a small tree with plain() or widget() and look into
// widget_record() for links that attributes do not show. Probe objects stand at the receiving end:
// they log what reaches them in calls(), and answers() sets what they return. Because that log is
// shared, tests clear it before a step whose messages they count.
class Widget : public WidgetTest {};

// Without a parent the widget belongs to the caller, who must delete it. With one, it goes when
// the parent is deleted, unless something else holds a reference.
NqOBJ *plain(NqOBJ *parent = NULL, const char *name = NULL)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_Parent, parent, NqRA_Name, name, NqTAG_END);
}

} // namespace

// ---- tree and references ---------------------------------------------------

TEST_F(Widget, ParentHoldsOneReferenceAcrossReparentAndDelete)
{
    NqOBJ *p1 = plain(), *p2 = plain();
    NqOBJ *child = plain(p1);
    // The one reference is the parent's; the creator holds none.
    EXPECT_EQ(refcount(child), 1);
    // Moved while only its old parent holds it: the move keeps it alive.
    NqSetAttrs(child, NqWGA_Parent, p2, NqTAG_END);
    // The new parent must take its reference before the old one lets go, or the count would reach
    // 0 on the way and free the child.
    EXPECT_EQ(refcount(child), 1);
    EXPECT_TRUE(NqListIsEmpty(&widget_record(p1)->children));
    // The cast works because a widget's address is also that of its node in the parent's child
    // list.
    EXPECT_EQ((NqOBJ *)widget_record(p2)->children.head, child);

    // A child held elsewhere survives its parent, detached; one held by the parent alone goes with it.
    NqOBJ *only_child = plain(p2);
    // Raises the count to 2, so the release by p2 leaves 1 and the child survives.
    NqSendMsgA(child, NqRM_REF, NULL);
    const int before = instances(NqCLID_WIDGET);
    NqObjectDelete(p2);
    EXPECT_EQ(instances(NqCLID_WIDGET), before - 2); // p2 and only_child
    (void)only_child;
    EXPECT_EQ(refcount(child), 1);
    EXPECT_EQ(widget_record(child)->parent, nullptr);
    // Drops the last reference, which deletes the child.
    NqSendMsgA(child, NqRM_UNREF, NULL);
    NqObjectDelete(p1);
}

TEST_F(Widget, DeletedChildLeavesNoNodeInItsParent)
{
    NqOBJ *parent = plain();
    NqOBJ *child = plain(parent);
    NqObjectDelete(child); // deleted directly, while still a child
    EXPECT_TRUE(NqListIsEmpty(&widget_record(parent)->children));
    // Walks the child list again; a node left behind by the deleted child would be followed here.
    NqObjectDelete(parent);
}

// Nor a record in the manager that lays it out.
TEST_F(Widget, DeletedSlaveLeavesNoRecordInItsManager)
{
    for (NqCLID clid : {NqCLID_PACKER, NqCLID_PLACER}) {
        Owner manager = manager_owner(clid);
        NqOBJ *m = manager.make();
        NqOBJ *kept = widget(10, 10), *deleted = widget(10, 10);
        insert(m, kept);
        insert(m, deleted);
        NqObjectDelete(deleted); // deleted directly, while the manager holds it
        // The deleted slave must have taken its own record out, leaving only the one for kept.
        EXPECT_EQ(manager.count(m), 1) << clid;
        // A stale record would make the layout reach into the deleted widget.
        layout(m, 0, 0, 100, 100);
        NqObjectDelete(m);
    }
}

// A slave that outlives its manager keeps no link to it, whatever the manager's
// class, and is deleted later without reaching the deleted manager.
TEST_F(Widget, SlaveThatOutlivesItsManagerKeepsNoLinkToIt)
{
    for (NqCLID clid : {NqCLID_GMANAGER, NqCLID_PACKER, NqCLID_PLACER, NqCLID_ROWCOL}) {
        NqOBJ *m = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqOBJ *s = widget(10, 10);
        NqSendMsgA(s, NqRM_REF, NULL); // the test's own hold
        insert(m, s);
        // Makes sure the link was there at all; otherwise the null check after the deletion would
        // prove nothing.
        ASSERT_NE(widget_record(s)->manager, nullptr) << clid;
        NqObjectDelete(m);
        EXPECT_EQ(widget_record(s)->manager, nullptr) << clid;
        NqSendMsgA(s, NqRM_UNREF, NULL); // deletes the slave
    }
}

// A child may, while its parent sends a message to every child, leave the
// parent, take the next child away or delete the parent.
TEST_F(Widget, ChildMayLeaveTakeTheNextChildOrDeleteTheParentDuringEveryWalk)
{
    // In order: how to make the owner, how to make a member, how to add it, how to take it away
    // and how to count the members.
    Owner parent = {[] { return widget(10, 10); }, [] { return widget(10, 10); },
                    [](NqOBJ *p, NqOBJ *c) { NqSetAttrs(c, NqWGA_Parent, p, NqTAG_END); },
                    [](NqOBJ *, NqOBJ *c) { NqSetAttrs(c, NqWGA_Parent, NULL, NqTAG_END); },
                    [](NqOBJ *p) { return NqNodeCount(&widget_record(p)->children); }};
    // Both helpers capture their argument by value, because the lambda they return outlives the
    // call.
    auto is_method = [](int wanted) { return [wanted](int method, void *) { return method == wanted; }; };
    auto sending = [](int method) { return [method](NqOBJ *p) { NqSendMsgA3(p, method, NULL, NULL, NULL); }; };
    // Each walk has a name, an action that starts it and a test that recognises its message at a
    // child. The orientation has no method of its own: it reaches the children as an attribute
    // change, so its test looks for the tag.
    check_members_changed_during_walks(
        parent,
        {{"refresh", sending(NqWGM_REFRESH), is_method(NqWGM_REFRESH)},
         {"realize", sending(NqWGM_REALIZE), is_method(NqWGM_REALIZE)},
         {"palette changed", sending(NqWGM_PALETTECHANGED), is_method(NqWGM_PALETTECHANGED)},
         {"orientation", [](NqOBJ *p) { NqSetAttrs(p, NqWGA_Orientation, W(1), NqTAG_END); },
          [](int method, void *p3) { return method == NqRM_SET && NqTagFind(NqWGA_Orientation, (NqTAG *)p3); }}});
}

// A child that deletes itself outright as its parent lets it go is freed once,
// and the parent goes on with the children after it.
TEST_F(Widget, ChildMayDeleteItselfWhileItsParentIsDeleted)
{
    NqOBJ *parent = widget(10, 10);
    NqOBJ *children[] = {widget(10, 10), widget(10, 10), widget(10, 10)};
    for (NqOBJ *c : children) NqSetAttrs(c, NqWGA_Parent, parent, NqTAG_END);
    NqOBJ *middle = children[1];
    // The parent lets a child go by setting the child's parent attribute, and that message
    // triggers the deletion. The hook is installed only after the children were attached, since
    // attaching sends the same attribute and would set it off too early.
    on_message()[middle] = [middle](int method, void *p3) {
        if (method == NqRM_SET && NqTagFind(NqWGA_Parent, (NqTAG *)p3)) NqObjectDelete(middle);
    };
    const int before = instances(CLID_TESTWIDGET);
    NqObjectDelete(parent);
    // The parent and its three children, each counted once.
    EXPECT_EQ(instances(CLID_TESTWIDGET), before - 4);
}

TEST_F(Widget, SizeFollowsMinimum)
{
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_Width, NqIntToWord(100), NqTAG_END);
    // A width given at creation doubles as the minimum.
    EXPECT_EQ(geti(w, NqWGA_MinWidth), 100);
    NqSetAttrs(w, NqWGA_MinWidth, NqIntToWord(150), NqTAG_END);
    // Raising the minimum above the current width of 100 pulls the width up with it.
    EXPECT_EQ(geti(w, NqWGA_Width), 150);
    NqObjectDelete(w);
}

TEST_F(Widget, VisibilityOfAncestorsCounts)
{
    NqOBJ *root = plain(), *mid = plain(root), *leaf = plain(mid);
    // The message asks about the widget and its ancestors, while the attribute read below tells
    // only the widget's own flag. Hiding mid therefore changes the answer for leaf but leaves its
    // flag at 1.
    EXPECT_TRUE(NqSendMsgA(leaf, NqWGM_ISVISIBLE, NULL));
    NqSetAttrs(mid, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    EXPECT_FALSE(NqSendMsgA(leaf, NqWGM_ISVISIBLE, NULL));
    EXPECT_EQ(geti(leaf, NqWGA_Visible), 1);
    NqObjectDelete(root);
}

// A widget never becomes its own ancestor: the move is refused and the tree stays as it was.
TEST_F(Widget, WidgetCannotBecomeAChildOfItselfOrOfItsDescendant)
{
    NqOBJ *root = plain(), *mid = plain(root), *leaf = plain(mid);
    // The cases cover a widget moved to itself, to its child and to its grandchild. All share one
    // tree, so a move that wrongly succeeded would also upset the cases after it.
    struct Case {
        NqOBJ *widget, *new_parent;
    } cases[] = {{root, root}, {root, mid}, {root, leaf}, {mid, leaf}, {leaf, leaf}};
    for (const Case &c : cases) {
        // Cleared for each case, so that every refusal has to report its own error.
        errors().clear();
        NqOBJ *before = widget_record(c.widget)->parent;
        NqSetAttrs(c.widget, NqWGA_Parent, c.new_parent, NqTAG_END);
        EXPECT_EQ(widget_record(c.widget)->parent, before);
        EXPECT_TRUE(error_contains("child of itself"));
    }
    EXPECT_EQ(widget_record(leaf)->parent, mid);
    EXPECT_EQ(widget_record(mid)->parent, root);
    // Only mid is listed, so the refused moves added no second entry.
    EXPECT_EQ(NqNodeCount(&widget_record(root)->children), 1);
    EXPECT_TRUE(NqSendMsgA(leaf, NqWGM_ISVISIBLE, NULL)); // ends: the tree has no loop

    // Moving to a widget of another branch is still a move.
    NqOBJ *other = plain(root);
    NqSetAttrs(leaf, NqWGA_Parent, other, NqTAG_END);
    EXPECT_EQ(widget_record(leaf)->parent, other);
    NqObjectDelete(root);
}

// The toolkit-side companion hears of geometry, parent and visibility changes, and of nothing else.
TEST_F(Widget, ChangesReachTheCompanionOnlyWhenItHasSomethingToShow)
{
    NqOBJ *parent = plain();
    // forwarded lists what the companion must receive, in order. A new width also brings the
    // height, here the 20 given at creation.
    struct Case {
        NqINT tag;
        void *value;
        std::vector<std::pair<NqINT, void *>> forwarded;
    } cases[] = {
        {NqWGA_Model, NULL, {}},
        {NqWGA_Visible, NqIntToWord(1), {}}, // visible already
        {NqWGA_Visible, NqIntToWord(0), {{NqWGA_Visible, NqIntToWord(0)}}},
        {NqWGA_Left, NqIntToWord(5), {{NqWGA_Left, NqIntToWord(5)}}},
        {NqWGA_Width, NqIntToWord(30), {{NqWGA_Width, NqIntToWord(30)}, {NqWGA_Height, NqIntToWord(20)}}},
        {NqWGA_Parent, parent, {{NqWGA_Parent, parent}}},
    };
    for (const Case &c : cases) {
        NqOBJ *companion = probe();
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_Height, NqIntToWord(20), NqWGA_Extension, companion,
                                           NqTAG_END);
        // Drops what the companion heard during creation, leaving only the effect of the one
        // change.
        calls().clear();
        NqSetAttrs(w, c.tag, c.value, NqTAG_END);
        std::vector<std::pair<NqINT, void *>> got;
        for (const Call &call : calls_of(NqRM_SET))
            if (call.to == companion) got.push_back({(NqINT)NqWordToInt(call.p1), call.p3});
        EXPECT_EQ(got, c.forwarded) << "tag " << c.tag;
        // Only the visibility cases may alter the flag; after the others it is still 1.
        EXPECT_EQ(geti(w, NqWGA_Visible), c.tag == NqWGA_Visible ? NqWordToInt(c.value) : 1) << "tag " << c.tag;
        NqSetAttrs(w, NqWGA_Extension, NULL, NqTAG_END); // the toolkit side lets go before the widget goes
        NqObjectDelete(w);
        NqObjectDelete(companion);
    }
    NqObjectDelete(parent);
}

// ---- mappings and the model --------------------------------------------------

TEST_F(Widget, MappingsServeInOrderAndMayRemoveThemselves)
{
    // Receiver a gets two mappings with b's between them, so the order of the calls shows whether
    // the walk survives the first mapping removing itself.
    NqOBJ *w = plain(), *a = probe(), *b = probe();
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, a, NqWGA_MapToMethod, NqIntToWord(PROBE_UNMAPSELF), NqTAG_END);
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, b, NqWGA_MapToMethod, NqIntToWord(PROBE_M1), NqTAG_END);
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, a, NqWGA_MapToMethod, NqIntToWord(PROBE_M2), NqTAG_END);
    NqSendMsg(w, NqWGM_MAPCHANGES, NqTAG_END); // does nothing, stays

    // The arguments are the code, the kind of change and the value. A receiver gets the code, the
    // sending widget and the value.
    NqSendMsgA3(w, NqWGM_DOMAP, NqIntToWord(42003), NqIntToWord(NqWGMAPTYPE_VALUE), NqIntToWord(7));
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].method, PROBE_UNMAPSELF);
    EXPECT_EQ(calls()[1].method, PROBE_M1);
    EXPECT_EQ(calls()[2].method, PROBE_M2);
    EXPECT_EQ(NqWordToInt(calls()[1].p1), 42003);
    EXPECT_EQ(calls()[1].p2, w);
    EXPECT_EQ(NqWordToInt(calls()[1].p3), 7);

    // The self-removed mapping is gone; unmapping by receiver alone takes the first of a's.
    calls().clear();
    // Only b's mapping goes. Of the four made, a's second and the empty one are left, which is the
    // count of 2 checked below.
    NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, b, NqTAG_END);
    NqSendMsgA3(w, NqWGM_DOMAP, NqIntToWord(0), NqIntToWord(NqWGMAPTYPE_EVENT), NqIntToWord(8));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].method, PROBE_M2);
    EXPECT_EQ(NqNodeCount(&widget_record(w)->mappings), 2);
    NqObjectDelete(w);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

// The first receiver, while it is served, removes its own mapping or the next
// one, or deletes the sender: the walk serves only the mappings still there.
TEST_F(Widget, MappingReceiverMayUnmapItselfTheNextOrDeleteTheSender)
{
    enum Action { UnmapOwn, UnmapNext, DeleteSender };
    struct Case {
        Action action;
        // With UnmapNext the second receiver is gone before its turn, so 0 and 2 are served. With
        // DeleteSender the walk has to stop after 0.
        std::vector<int> served; // the receivers in order: 0, 1, 2
    } cases[] = {{UnmapOwn, {0, 1, 2}}, {UnmapNext, {0, 2}}, {DeleteSender, {0}}};
    for (const Case &c : cases) {
        calls().clear();
        NqOBJ *w = plain();
        NqOBJ *r[3] = {probe(), probe(), probe()};
        for (NqOBJ *to : r)
            NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, to, NqWGA_MapToMethod, NqIntToWord(PROBE_M1), NqTAG_END);
        bool sender_alive = true;
        // The hook captures this round's locals by reference, so it must be cleared before they go
        // out of scope.
        probe_hook() = [&](const Call &call) {
            // Only the first receiver acts; the others are just recorded.
            if (call.to != r[0]) return;
            if (c.action == UnmapOwn || c.action == UnmapNext)
                NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, c.action == UnmapOwn ? r[0] : r[1], NqTAG_END);
            if (c.action == DeleteSender) {
                NqObjectDelete(w);
                sender_alive = false;
            }
        };
        NqSendMsgA3(w, NqWGM_DOMAP, NqIntToWord(1), NqIntToWord(NqWGMAPTYPE_EVENT), NULL);
        probe_hook() = nullptr;
        std::vector<int> served;
        for (const Call &call : calls_of(PROBE_M1))
            for (int i = 0; i < 3; i++)
                if (call.to == r[i]) served.push_back(i);
        EXPECT_EQ(served, c.served) << "case " << c.action;
        if (sender_alive) {
            // Either kind of removal takes one of the three mappings. After DeleteSender the
            // record no longer exists and must not be read.
            EXPECT_EQ(NqNodeCount(&widget_record(w)->mappings), 2) << "case " << c.action;
            NqObjectDelete(w);
        }
        for (NqOBJ *to : r) NqObjectDelete(to);
    }
}

TEST_F(Widget, MappingPassesTheWidgetsOwnAttribute)
{
    NqOBJ *w = plain(), *r = probe();
    // The source tag makes the mapping read the widget's own attribute and pass that on instead of
    // the value sent. Here it is the widget itself, so w arrives and the 99 does not.
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, r, NqWGA_MapFromTag, NqIntToWord(NqRA_Self), NqWGA_MapToTag,
              NqIntToWord(PROBE_A_Value), NqWGA_MapToMethod, NqIntToWord(PROBE_M1), NqTAG_END);
    NqSendMsgA3(w, NqWGM_DOMAP, NqIntToWord(1), NqIntToWord(NqWGMAPTYPE_VALUE), NqIntToWord(99));
    // One mapping delivers twice: first the target tag is set, then the method is called.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].method, NqRM_SET);
    EXPECT_EQ(calls()[0].p3, w);
    EXPECT_EQ(calls()[1].p3, w);
    NqObjectDelete(w);
    NqObjectDelete(r);
}

TEST_F(Widget, ValueChangesWriteTheModelByTagIndexOrMethod)
{
    // The tag with index -1 is a plain set, and with index 3 an indexed one. Without a tag the
    // model method is called with the code and the value. An event does not write to the model at
    // all.
    struct Case {
        int tag, index, method, map_type;
        int expect_method; // what reaches the model; 0: nothing
    } cases[] = {
        {PROBE_A_Value, -1, 0, NqWGMAPTYPE_VALUE, NqRM_SET},
        {PROBE_A_Value, 3, 0, NqWGMAPTYPE_VALUE, NqRM_SETINDEXED},
        {0, -1, PROBE_M3, NqWGMAPTYPE_VALUE, PROBE_M3},
        {PROBE_A_Value, -1, 0, NqWGMAPTYPE_EVENT, 0},
    };
    for (const Case &c : cases) {
        calls().clear();
        NqOBJ *model = probe();
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_Model, model, NqWGA_ModelTag, NqIntToWord(c.tag),
                                           NqWGA_ModelIndex, NqIntToWord(c.index), NqWGA_ModelMethod,
                                           NqIntToWord(c.method), NqTAG_END);
        NqSendMsgA3(w, NqWGM_DOMAP, NqIntToWord(-5), NqIntToWord(c.map_type), NqIntToWord(77));
        if (!c.expect_method) {
            EXPECT_TRUE(calls().empty());
        } else {
            ASSERT_EQ(calls().size(), 1u);
            const Call &got = calls()[0];
            EXPECT_EQ(got.method, c.expect_method);
            EXPECT_EQ(NqWordToInt(got.p3), 77);
            if (c.expect_method == NqRM_SET) {
                EXPECT_EQ(NqWordToInt(got.p1), PROBE_A_Value);
            } else if (c.expect_method == NqRM_SETINDEXED) {
                EXPECT_EQ(NqWordToInt(got.p2), 3);
            } else {
                // Compared at pointer width: a code widened without its sign would arrive as a
                // large positive number.
                EXPECT_EQ((intptr_t)got.p1, -5); // the code, sign-extended
            }
        }
        NqObjectDelete(w);
        NqObjectDelete(model);
    }
}

TEST_F(Widget, ModelUnrefForgetsModelAndUserData)
{
    NqOBJ *model = probe(), *user = probe();
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_Model, model, NqWGA_UserData, user, NqTAG_END);
    // Two references, so that the UNREF below leaves one and the widget can still be inspected.
    NqSendMsgA(w, NqRM_REF, NULL);
    NqSendMsgA(w, NqRM_REF, NULL);
    // The argument names the object to forget. It matches the model, so that link is cleared,
    // while the user data is another object and stays.
    NqSendMsgA(w, NqRM_UNREF, model);
    EXPECT_EQ(widget_record(w)->model, nullptr);
    EXPECT_EQ(widget_record(w)->user, user);
    NqObjectDelete(w);
    NqObjectDelete(model);
    NqObjectDelete(user);
}

TEST_F(Widget, UpdateFromAnotherThreadArrivesLaterOnTheMainThread)
{
    NqOBJ *w = widget(10, 10);
    NqSendMsgA(w, NqRM_REF, NULL); // the idle queue takes and drops a reference of its own
    // On the main thread the update is delivered within the call, which answers 1.
    EXPECT_EQ(NqSendMsgA3(w, NqRM_UPDATE, NqIntToWord(5), NqIntToWord(2), NqIntToWord(PROBE_A_Value)), NqIntToWord(1));
    ASSERT_EQ(updates().size(), 1u);
    EXPECT_TRUE(updates()[0].on_main_thread);

    // Starts as neither possible answer, so the null checked below must come from the call. The
    // join comes first because the thread writes this variable.
    void *answer = NqIntToWord(-1);
    std::thread other(
        [&] { answer = NqSendMsgA3(w, NqRM_UPDATE, NqIntToWord(6), NqIntToWord(3), NqIntToWord(PROBE_A_Value)); });
    other.join();
    // Null means the update was queued rather than delivered.
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(updates().size(), 1u); // not yet

    // Runs the idle queue until nothing is left, which delivers the update here on the main
    // thread.
    while (NqAppDoIdle(app)) {}
    ASSERT_EQ(updates().size(), 2u);
    EXPECT_TRUE(updates()[1].on_main_thread);
    EXPECT_EQ(NqWordToInt(updates()[1].p1), 6);
    EXPECT_EQ(NqWordToInt(updates()[1].p2), 3);
    EXPECT_EQ(NqWordToInt(updates()[1].p3), PROBE_A_Value);
    NqSendMsgA(w, NqRM_UNREF, NULL);
}

TEST_F(Widget, ModelChangeReachesAWidgetDependent)
{
    ASSERT_TRUE(NqRegisterModelClass(app));
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
    NqOBJ *w = widget(10, 10);
    NqSendMsgA(w, NqRM_REF, NULL); // the model takes and drops a reference of its own
    // With the sync flag the change arrives inside the CHANGED call, so no idle loop is needed
    // before the check.
    NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC), NqIntToWord(4), w);
    NqSendMsg(model, NqMM_CHANGED, PROBE_A_Value, NqIntToWord(9), NqTAG_END);
    ASSERT_EQ(updates().size(), 1u);
    // The update carries the new value first and the tag last.
    EXPECT_EQ(NqWordToInt(updates()[0].p1), 9);
    EXPECT_EQ(NqWordToInt(updates()[0].p3), PROBE_A_Value);
    // Makes the model drop its reference, so that the UNREF after it is the last and deletes the
    // widget.
    NqSendMsgA3(model, NqMM_REMOVEDEPENDENT, NULL, NULL, w);
    NqSendMsgA(w, NqRM_UNREF, NULL);
    NqObjectDelete(model);
}

// ---- drag and drop ------------------------------------------------------------

TEST_F(Widget, DropHandlersVetoBeforeTheTargetButAfterItsCanDrop)
{
    NqOBJ *target = probe(), *handler = probe(), *dragged = probe();
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_DropTargetObj, target, NqWGA_CanDropMth,
                                       NqIntToWord(PROBE_M1), NqWGA_DropMth, NqIntToWord(PROBE_M2), NqTAG_END);
    // The handler is registered for the class of the dragged object, which is a probe.
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_WIDGET, NqWGCM_REGISTERCANDROPTOHANDLER, NqIntToWord(CLID_PROBE), handler,
                                 NqIntToWord(PROBE_M3)));
    Nq2DPOINT at = {5, 6};

    answers()[PROBE_M3] = NqIntToWord(0); // the handler vetoes
    EXPECT_EQ(NqSendMsgA3(w, NqWGM_CANDROP, dragged, &at, NULL), nullptr);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].method, PROBE_M1); // the target's can-drop first
    EXPECT_EQ(calls()[1].method, PROBE_M3);
    EXPECT_EQ(calls()[1].p3, target);

    calls().clear();
    // The drop asks the handler again by itself and does not repeat the target's can-drop method.
    EXPECT_EQ(NqSendMsgA3(w, NqWGM_DRAGDROP, dragged, &at, NULL), nullptr);
    ASSERT_EQ(calls().size(), 1u); // vetoed: the target's drop is never called
    EXPECT_EQ(calls()[0].method, PROBE_M3);

    calls().clear();
    answers()[PROBE_M3] = NqIntToWord(1);
    answers()[PROBE_M2] = NqIntToWord(11);
    // Once the handler agrees, the answer of the target's drop method is passed back unchanged.
    EXPECT_EQ(NqSendMsgA3(w, NqWGM_DRAGDROP, dragged, &at, NULL), NqIntToWord(11));
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].method, PROBE_M3);
    EXPECT_EQ(calls()[1].method, PROBE_M2);
    EXPECT_EQ(calls()[1].p1, dragged);
    // A drop without a dragged object is refused.
    EXPECT_EQ(NqSendMsgA3(w, NqWGM_DRAGDROP, NULL, &at, NULL), nullptr);
    NqObjectDelete(w);
    for (NqOBJ *o : {target, handler, dragged}) NqObjectDelete(o);
}

TEST_F(Widget, DropHandlerRegistryHoldsNinetyNine)
{
    NqOBJ *handler = probe();
    // Fills every slot, so the registry must be empty when the test starts. The same handler and
    // method are registered each time: duplicates are not merged but take a slot each.
    for (int i = 0; i < NqWG_MAXDROPHANDLERS; i++)
        ASSERT_TRUE(NqSendClassMsgA3(NqCLID_WIDGET, NqWGCM_REGISTERCANDROPTOHANDLER, NqIntToWord(1), handler,
                                     NqIntToWord(PROBE_M1)));
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_WIDGET, NqWGCM_REGISTERCANDROPTOHANDLER, NqIntToWord(1), handler,
                                  NqIntToWord(PROBE_M1)));
    EXPECT_TRUE(error_contains("too many handlers"));
    NqObjectDelete(handler);
}

// ---- names ----------------------------------------------------------------

TEST_F(Widget, PathNamesBuildAndResolve)
{
    // Two widgets are called ok, one under pack and one under other, so the lookups below have to
    // pick the right one.
    NqOBJ *win = plain(NULL, "win"), *pack = plain(win, "pack"), *ok = plain(pack, "ok");
    NqOBJ *other = plain(win, "other");
    plain(other, "ok");

    char buffer[64] = "";
    EXPECT_TRUE(NqSendMsgA3(ok, NqWGM_MAKENAME, NqIntToWord(sizeof buffer), NULL, buffer));
    EXPECT_STREQ(buffer, "/win/pack/ok");
    // The full name needs 12 characters and the terminator, 13 in all. In 11 bytes only
    // "/win/pack" fits, with 10, so the name ends after a whole component and the call reports
    // failure.
    char small[11] = "";
    EXPECT_FALSE(NqSendMsgA3(ok, NqWGM_MAKENAME, NqIntToWord(sizeof small), NULL, small));
    EXPECT_STREQ(small, "/win/pack");

    // A size below one fits nothing and leaves the buffer alone.
    for (int size : {0, -1, -100000}) {
        char tiny[4] = "";
        EXPECT_FALSE(NqSendMsgA3(ok, NqWGM_MAKENAME, NqIntToWord(size), NULL, tiny)) << size;
        EXPECT_STREQ(tiny, "") << size;
    }

    // An absolute path works from any branch. A relative path begins with the starting widget's
    // own name, so "pack/ok" is found from pack but not from ok. After ".." comes the parent's
    // name. Names must match in full: "pac" does not find pack.
    struct Case {
        NqOBJ *from;
        const char *path;
        NqOBJ *expect;
    } cases[] = {
        {other, "/win/pack/ok", ok}, {pack, "pack/ok", ok},   {ok, "../pack", pack},
        {pack, "./pack", pack},      {win, "/win/pac", NULL}, {ok, "pack/ok", NULL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NqSendMsgA3(c.from, NqWGM_FINDBYNAME, NULL, NULL, (void *)c.path), c.expect) << c.path;
    // The leading "a/b" matches nothing in the tree; only the last component counts. The ok under
    // pack is met before the one under other.
    EXPECT_EQ(NqSendMsgA3(other, NqWGM_FINDBYNAMEANYWHERE, NULL, NULL, (void *)"a/b/ok"), ok); // pre-order
    NqObjectDelete(win);
}

// ---- colours ------------------------------------------------------------------

TEST_F(Widget, BrightnessScalesAndClampsTheDefaults)
{
    // The brightness is set before the own colour scheme is switched on, and the colours read
    // below already reflect it.
    NqSendClassMsgA3(NqCLID_WIDGET, NqWGCM_SETBRIGHTNESS, NULL, NULL, NqIntToWord(200));
    NqSetClassAttrs(NqCLID_WIDGET, NqWGCA_DefineColorScheme, NqIntToWord(1), NqTAG_END);
    NqFLOATCOLOR bg = {}, down = {};
    NqGetClassAttrs(NqCLID_WIDGET, NqWGCA_BackgroundColorRGB, &bg, NqWGCA_DownColorRGB, &down, NqTAG_END);
    // Scaling takes the background up to the limit of 1.0, while a component of 0 such as the red
    // of the down colour stays 0.
    EXPECT_DOUBLE_EQ(bg.red, 1.0);
    EXPECT_DOUBLE_EQ(down.red, 0.0);
    EXPECT_DOUBLE_EQ(down.blue, 1.0);

    // Without the own scheme the host's colour is answered, whatever was set.
    NqFLOATCOLOR pink = {1, 0.5, 0.5, 1};
    NqSetClassAttrs(NqCLID_WIDGET, NqWGCA_BackgroundColorRGB, &pink, NqWGCA_DefineColorScheme, NqIntToWord(0),
                    NqTAG_END);
    NqFLOATCOLOR host = {}, got = {};
    NqGetBackgroundColor(&host);
    NqGetClassAttrs(NqCLID_WIDGET, NqWGCA_BackgroundColorRGB, &got, NqTAG_END);
    // The 0.5 set for green above must not show.
    EXPECT_DOUBLE_EQ(got.green, host.green);
}

// ---- gadget base ----------------------------------------------------------------

TEST_F(Widget, GadgetNeedsAWindowAndKeepsNeutralValues)
{
    // A gadget needs a window among its ancestors; without one, creation returns null and reports
    // an error.
    EXPECT_EQ(NqObjectCreate(NqCLID_GADGET, NqTAG_END), nullptr);
    EXPECT_TRUE(error_contains("No window for gadget"));

    NqOBJ *win = window();
    NqOBJ *menu1 = probe(), *menu2 = probe();
    // The test's own references keep both menus alive when the gadget lets them go, so their
    // counts stay readable.
    NqSendMsgA(menu1, NqRM_REF, NULL);
    NqSendMsgA(menu2, NqRM_REF, NULL);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_GADGET, NqWGA_Parent, win, NqGA_Selected, NqIntToWord(1), NqGA_PopupMenu,
                                       menu1, NqTAG_END);
    ASSERT_NE(g, nullptr);
    // The selected state passed at creation is not taken over.
    EXPECT_EQ(geti(g, NqGA_Selected), 0);
    // One reference is the test's and one the gadget's. Swapping the menu must release the old one
    // and take the new one, and setting null must only release.
    EXPECT_EQ(refcount(menu1), 2);
    NqSetAttrs(g, NqGA_PopupMenu, menu2, NqTAG_END);
    EXPECT_EQ(refcount(menu1), 1);
    EXPECT_EQ(refcount(menu2), 2);
    NqSetAttrs(g, NqGA_PopupMenu, NULL, NqTAG_END);
    EXPECT_EQ(refcount(menu2), 1);
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_GADGET, NqRCM_GETSTR, NULL, NULL, NqIntToWord(NqGADS_OK)), "OK");
    // The gadget is a child of the window and goes with it.
    NqObjectDelete(win);
    NqObjectDelete(menu1);
    NqObjectDelete(menu2);
}

TEST_F(Widget, ConflictColourFromText)
{
    // The colour belongs to the class and carries over, so the order of the cases matters. The
    // second text leaves the first colour as it was. The third has two numbers and changes only
    // red and green, so blue is still the 0.4 of the first.
    struct Case {
        const char *text;
        double r, g, b;
    } cases[] = {{"0.2,0.3,0.4", 0.2, 0.3, 0.4}, {"1,0,0", 0.2, 0.3, 0.4}, {"0.5,0.5", 0.5, 0.5, 0.4}};
    for (const Case &c : cases) {
        NqSetClassAttrs(NqCLID_GADGET, NqGCA_ConflictColor, c.text, NqTAG_END);
        NqFLOATCOLOR3 got = {};
        NqGetClassAttrs(NqCLID_GADGET, NqGCA_ConflictColorRGB, &got, NqTAG_END);
        EXPECT_DOUBLE_EQ(got.red, c.r) << c.text;
        EXPECT_DOUBLE_EQ(got.green, c.g) << c.text;
        EXPECT_DOUBLE_EQ(got.blue, c.b) << c.text;
    }
}

// ---- canvas registry and plain draw context -------------------------------------------

TEST_F(Widget, CanvasTypesEnumerateInOrderUntilRefused)
{
    NqOBJ *receiver = probe();
    // With no type registered the enumeration calls nobody and counts as complete, so this has to
    // run before the registrations.
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_ENUMTYPES, receiver, NqIntToWord(PROBE_M1), NULL));
    EXPECT_TRUE(calls().empty());
    NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_REGISTERTYPE, (void *)"Vulkan", NqIntToWord(3060), NULL);
    NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_REGISTERTYPE, (void *)"Other", NqIntToWord(3070), NULL);
    NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_REGISTERTYPE, (void *)"Third", NqIntToWord(3080), NULL);
    // An answer of 0 from the receiver stops the enumeration, so only the first of the three types
    // is reported and the call returns false.
    answers()[PROBE_M1] = NqIntToWord(0);
    EXPECT_FALSE(
        NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_ENUMTYPES, receiver, NqIntToWord(PROBE_M1), NqIntToWord(5)));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_STREQ((const char *)calls()[0].p1, "Vulkan");
    EXPECT_EQ(NqWordToInt(calls()[0].p2), 3060);
    // The last argument is handed through to the receiver untouched.
    EXPECT_EQ(NqWordToInt(calls()[0].p3), 5);
    NqObjectDelete(receiver);
}

TEST_F(Widget, PlainDrawContextDrawsNothing)
{
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_DRAWCONTEXT, NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_POLY, NqIntToWord(0), NULL, NULL), nullptr);
    // Unlike the polyline, setting a clip rectangle reports success even though nothing is drawn.
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_SETCLIPRECTANGLE, NULL, NULL, NULL), NqIntToWord(1));
    // The owner is the thread that created the context, here the one running the test.
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_GETOWNERTHREAD, NULL, NULL, NULL), NqFindTask(NULL));
    // Starts at 0, so the 1.0 must come from the context.
    double scale = 0;
    NqGetAttrs(dc, 267529, &scale, NqTAG_END);
    EXPECT_DOUBLE_EQ(scale, 1.0);
    NqObjectDelete(dc);
}
