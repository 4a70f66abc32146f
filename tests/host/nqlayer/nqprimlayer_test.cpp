// Placing objects through the primitive layer: a new level put beside the selection, the
// selection moved into it and made its only object, all one undo step; a move that would put
// an object inside itself is refused; placed objects keep their absolute placement.
#include <cmath>
#include <cstring>
#include <string>

#include "nqgad/nqeditmode.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class PrimLayer : public LayerTest {
  protected:
    NqOBJ *prims = nullptr;
    NqOBJ *level = nullptr, *a = nullptr, *c = nullptr, *b = nullptr;

    // A moved and turned level at the top holding a (a level), c and b; a and b selected.
    void SetUp() override
    {
        LayerTest::SetUp();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_NE(prims, nullptr);
        level = make(NqCLID_LEVEL, 1, 2, 3, 0.5);
        a = make(NqCLID_LEVEL, 4, 0, 0, 0.25);
        c = make(NqCLID_PRIMITIVE, 0, 5, 0, 0);
        b = make(NqCLID_PRIMITIVE, 0, 0, 6, 1);
        NqSendMsgA(prims, NqOLAYM_INSERT, level);
        for (NqOBJ *o : {a, c, b}) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, a);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, b);
    }
    void TearDown() override
    {
        NqObjectDelete(prims);
        LayerTest::TearDown();
    }

    // A new object of `clid` moved by (x, y, z) and turned by `angle` about the z axis.
    static NqOBJ *make(NqCLID clid, NqFLOAT x, NqFLOAT y, NqFLOAT z, NqFLOAT angle)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqMATRIX m;
        const NqVECTOR origin = {0, 0, 0}, axis = {0, 0, 1};
        NqMxRotate(m, &origin, &axis, angle);
        m[0][3] = x;
        m[1][3] = y;
        m[2][3] = z;
        NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
        return o;
    }
    static NqOBJ *parent(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
    static std::vector<NqOBJ *> children(NqOBJ *lev)
    {
        std::vector<NqOBJ *> kids;
        for (int i = 0; NqOBJ *k = (NqOBJ *)NqSendMsgA3(lev, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(i)); i++)
            kids.push_back(k);
        return kids;
    }
    std::vector<NqOBJ *> selection() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        std::vector<NqOBJ *> sel;
        for (int i = 0; i < NqSelectListCount(list); i++) sel.push_back(NqSelectListGet(list, i));
        return sel;
    }
    int prims_int(NqINT tag) const
    {
        NqINT n = -1;
        NqGetAttrs(prims, tag, &n, NqTAG_END);
        return n;
    }
    int steps() const { return prims_int(NqOLAYA_UndoSteps); }
    struct Matrix {
        NqMATRIX m;
    };
    static Matrix own(NqOBJ *o)
    {
        Matrix r;
        NqFLOAT(*kept)[4] = nullptr;
        NqGetAttrs(o, NqPRIMA_Matrix, &kept, NqTAG_END);
        NqMxCopy(r.m, kept);
        return r;
    }
    static Matrix absolute(NqOBJ *o)
    {
        Matrix r;
        NqMxIdentity(r.m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, r.m);
        return r;
    }
    static bool same(const Matrix &x, const Matrix &y) { return std::memcmp(x.m, y.m, sizeof x.m) == 0; }
    static void expect_near(const Matrix &x, const Matrix &y, const char *what)
    {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                EXPECT_NEAR(x.m[i][j], y.m[i][j], 1e-9) << what << " [" << i << "][" << j << "]";
    }
};

// What the volume measure does with the selection: one bracket, one undo step, and undo puts
// back the tree (order and matrices) and the selection exactly.
TEST_F(PrimLayer, WrappingTwoSelectedObjectsInANewLevelIsUndoneExactly)
{
    const Matrix own_a = own(a), own_b = own(b), abs_a = absolute(a), abs_b = absolute(b);
    NqOBJ *vm = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);

    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL), a);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, W(1)), level);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, vm), vm);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CUTPASTE2, NULL, NULL, vm), W(2));
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, vm), vm);
    // The new level takes a's space: its children's matrices change, their placement does not.
    NqMATRIX space;
    NqSendMsgA3(a, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, space);
    NqCOORDSYS cs;
    NqMxSpaceFromMatrix(space, &cs.origin, &cs.hor, &cs.vert, &cs.norm);
    ASSERT_TRUE(NqSendMsgA3(vm, NqPRIMM_NORMALIZESPACE, W(1), NULL, &cs));
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);

    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{c, vm}));
    EXPECT_EQ(children(vm), (std::vector<NqOBJ *>{a, b}));
    EXPECT_EQ(selection(), std::vector<NqOBJ *>{vm});
    expect_near(absolute(a), abs_a, "a under the new level");
    expect_near(absolute(b), abs_b, "b under the new level");
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(prims_int(NqOLAYA_LockDepth), 0);

    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, c, b})); // the new level is gone (LeakSanitizer checks)
    EXPECT_EQ(selection(), (std::vector<NqOBJ *>{a, b}));
    EXPECT_TRUE(same(own(a), own_a));
    EXPECT_TRUE(same(own(b), own_b));
    EXPECT_EQ(steps(), 0);
}

// Instances of the selection: one per selected object, where it lies and placed as it, named as
// it; a selected instance repeats what it shows unless instances are duplicated; the selection
// follows only with AutoSelect. One undo step takes them all out again.
TEST_F(PrimLayer, InstancesOfTheSelectionArePlacedAsTheirObjectsInOneUndoStep)
{
    NqSetAttrs(b, NqRA_Name, "lamp", NqTAG_END);
    NqTAG plain[] = {{NqPLAYA_AutoSelect, W(0)}, {NqPLAYA_DuplicateInstances, W(0)}, {NqTAG_END, NULL}};
    ASSERT_EQ(NqSendMsgA3(prims, NqPLAYM_MAKEINSTANCES, NULL, NULL, plain), W(2));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(selection(), (std::vector<NqOBJ *>{a, b}));
    const std::vector<NqOBJ *> kids = children(level);
    ASSERT_EQ(kids.size(), 5u);
    NqOBJ *of_a = kids[3], *of_b = kids[4];
    for (auto [inst, source] : {std::pair<NqOBJ *, NqOBJ *>{of_a, a}, {of_b, b}}) {
        ASSERT_TRUE(NqObjectIsOfKind(inst, NqCLID_INSTANCE));
        NqOBJ *shown = nullptr;
        NqGetAttrs(inst, NqINSTANCEA_SourceObject, &shown, NqTAG_END);
        EXPECT_EQ(shown, source);
        expect_near(absolute(inst), absolute(source), "the instance's placement");
    }
    const char *name = nullptr;
    NqGetAttrs(of_b, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "lamp");

    // An instance of an instance shows the original; duplicated, it shows the instance.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, of_b);
    NqTAG autoselect[] = {{NqPLAYA_AutoSelect, W(1)}, {NqTAG_END, NULL}};
    ASSERT_EQ(NqSendMsgA3(prims, NqPLAYM_MAKEINSTANCES, NULL, NULL, autoselect), W(1));
    NqOBJ *again = children(level).back(), *shown = nullptr;
    NqGetAttrs(again, NqINSTANCEA_SourceObject, &shown, NqTAG_END);
    EXPECT_EQ(shown, b);
    EXPECT_EQ(selection(), std::vector<NqOBJ *>{again});
    NqTAG duplicate[] = {{NqPLAYA_DuplicateInstances, W(1)}, {NqTAG_END, NULL}};
    ASSERT_EQ(NqSendMsgA3(prims, NqPLAYM_MAKEINSTANCES, NULL, NULL, duplicate), W(1));
    NqGetAttrs(children(level).back(), NqINSTANCEA_SourceObject, &shown, NqTAG_END);
    EXPECT_EQ(shown, again);

    for (int i = 0; i < 3; i++) ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, c, b}));
}

// Deleting the selection takes every selected object out in one step (a level's selected child
// leaves with it); undo puts them back in order.
TEST_F(PrimLayer, DeletingTheSelectionIsOneUndoStep)
{
    NqOBJ *inner = make(NqCLID_PRIMITIVE, 1, 1, 1, 0);
    NqSendMsgA3(a, NqLEVM_ADDTAIL, NULL, NULL, inner);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, inner);
    EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_DELETESELECTION, NULL), W(2));
    EXPECT_EQ(children(level), std::vector<NqOBJ *>{c});
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(steps(), 1);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, c, b}));
    EXPECT_EQ(children(a), std::vector<NqOBJ *>{inner});
}

TEST_F(PrimLayer, AMoveThatWouldMakeACycleIsRefusedAndChangesNothing)
{
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(a, NqLEVM_ADDTAIL, NULL, NULL, inner);
    const struct Case {
        const char *what;
        NqOBJ *target;
    } cases[] = {
        {"a selected object itself", a},
        {"a level inside a selected object", inner},
        {"an object that is no level", c},
        {"no object", nullptr},
    };
    const Matrix own_a = own(a), own_b = own(b);
    for (const Case &k : cases) {
        errors().clear();
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CUTPASTE2, NULL, NULL, k.target), nullptr) << k.what;
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
        EXPECT_FALSE(errors().empty()) << k.what;
        EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, c, b})) << k.what;
        EXPECT_EQ(children(a), std::vector<NqOBJ *>{inner}) << k.what;
        EXPECT_TRUE(same(own(a), own_a) && same(own(b), own_b)) << k.what;
        EXPECT_EQ(selection(), (std::vector<NqOBJ *>{a, b})) << k.what;
        EXPECT_EQ(steps(), 0) << k.what;
    }
    // Inserting a level into what it holds is refused as well.
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_INSERTTO, inner, NULL, a), nullptr);
    EXPECT_EQ(parent(a), level);
}

TEST_F(PrimLayer, SelectingOneObjectOnlyIsUndoneInsideABracket)
{
    const struct Case {
        const char *what;
        bool bracket;
        int steps;
    } cases[] = {
        {"outside a bracket: no undo step", false, 0},
        {"inside a bracket: undone", true, 1},
    };
    for (const Case &k : cases) {
        if (k.bracket) NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, c), c) << k.what;
        if (k.bracket) NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
        EXPECT_EQ(selection(), std::vector<NqOBJ *>{c}) << k.what;
        EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL), c) << k.what;
        EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, W(1)), level) << k.what;
        ASSERT_EQ(steps(), k.steps) << k.what;
        if (k.steps) {
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << k.what;
            EXPECT_EQ(selection(), (std::vector<NqOBJ *>{a, b})) << k.what;
        }
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, a);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, b);
    }
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(selection(), (std::vector<NqOBJ *>{a, b}));
}

// Placed under a moved and turned parent, or moved from one such parent to another, an object
// stays where it was; undo of the move gives back its own matrix.
TEST_F(PrimLayer, PlacedAndMovedObjectsKeepTheirAbsolutePlacement)
{
    NqOBJ *other = make(NqCLID_LEVEL, -7, 1, 2, -1.25);
    NqSendMsgA(prims, NqOLAYM_INSERT, other);
    NqOBJ *top = make(NqCLID_PRIMITIVE, 3, 3, 3, 2);
    NqSendMsgA(prims, NqOLAYM_INSERT, top);

    NqOBJ *fresh = make(NqCLID_PRIMITIVE, 9, 8, 7, 0.75);
    const Matrix at = absolute(fresh);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, fresh), fresh);
    EXPECT_EQ(parent(fresh), level);
    expect_near(absolute(fresh), at, "inserted under a moved level");
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, fresh), nullptr); // it lies there already

    const struct Case {
        const char *what;
        NqOBJ *object;
        NqOBJ *into;
    } cases[] = {
        {"from one moved level into another", b, other},
        {"from the top into a moved level", top, level},
        {"a level with its children", a, other},
    };
    for (const Case &k : cases) {
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, k.object);
        const Matrix before_own = own(k.object), before_abs = absolute(k.object);
        NqOBJ *was_in = parent(k.object);
        const int objects = prims_int(NqOLAYA_NumObjects), steps_before = steps();
        EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CUTPASTE2, NULL, NULL, k.into), W(1)) << k.what;
        EXPECT_EQ(parent(k.object), k.into) << k.what;
        expect_near(absolute(k.object), before_abs, k.what);
        EXPECT_EQ(steps(), steps_before + 1) << k.what; // a move outside a bracket is a step of its own

        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << k.what;
        EXPECT_EQ(parent(k.object), was_in) << k.what;
        EXPECT_TRUE(same(own(k.object), before_own)) << k.what;
        EXPECT_EQ(prims_int(NqOLAYA_NumObjects), objects) << k.what;
    }
}

} // namespace

namespace {

// Clearing the layer's top (what an interactive layer shows): every top object leaves the
// layer, it and the selected objects inside it leave the selection (they are freed with it),
// one nobody else holds is freed, one held elsewhere survives.
TEST_F(PrimLayer, DeletingTheRootEmptiesTheTopAndFreesWhatOnlyTheLayerHeld)
{
    NqOBJ *held = make(NqCLID_PRIMITIVE, 0, 0, 0, 0);
    NqSendMsgA(held, NqRM_REF, NULL); // a second holder
    NqSendMsgA(prims, NqOLAYM_INSERT, held);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, held);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL)), 2);
    EXPECT_EQ(prims_int(NqOLAYA_NumObjects), 0);
    EXPECT_TRUE(selection().empty());
    NqINT refs = -1;
    NqGetAttrs(held, NqRA_RefCount, &refs, NqTAG_END);
    EXPECT_EQ(refs, 1); // the level went with the layer's reference (LeakSanitizer checks the rest)
    NqSendMsgA(held, NqRM_UNREF, NULL);
    level = a = b = c = nullptr;
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL)), 0);
}

} // namespace

namespace {

bool flagged(NqOBJ *o) { return NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, W(NqPRIMF_SELECTED)) != NULL; }

// Every way the selection changes tells the objects whether they are selected; a copy of a
// selected object is not.
TEST_F(PrimLayer, ObjectsKnowWhetherTheyAreSelected)
{
    EXPECT_TRUE(flagged(a) && flagged(b));
    EXPECT_FALSE(flagged(c));
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, b);
    EXPECT_FALSE(flagged(b));
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJMUTEX, c);
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_FALSE(flagged(a));
    EXPECT_TRUE(flagged(c));
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_TRUE(flagged(a));
    EXPECT_FALSE(flagged(c));
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(a, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(flagged(copy));
    NqObjectDelete(copy);
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    EXPECT_FALSE(flagged(a));
}

} // namespace

namespace {

// A primitive that notes every pair call it receives; the one named `victim` of a pair leaves
// the layer when the first call arrives.
constexpr NqCLID CLID_PAIRPROBE = 973021;
constexpr int PAIR_METHOD = 973022;

struct PairCall {
    NqOBJ *first, *second;
    int lock_depth, undo_depth;
};
std::vector<PairCall> pair_calls;
NqOBJ *pair_layer = nullptr;
NqOBJ *pair_victim = nullptr;

void *pairprobe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != PAIR_METHOD) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    PairCall call = {obj, (NqOBJ *)p3, 0, 0};
    NqGetAttrs(pair_layer, NqOLAYA_LockDepth, &call.lock_depth, NqOLAYA_UndoDepth, &call.undo_depth, NqTAG_END);
    pair_calls.push_back(call);
    if (NqOBJ *victim = pair_victim) {
        pair_victim = nullptr;
        NqSendMsgA(pair_layer, NqOLAYM_REMOVE, victim); // the layer held its only reference
    }
    return obj;
}

class PairLayer : public LayerTest {
  protected:
    NqOBJ *prims = nullptr;
    std::vector<NqOBJ *> probes;

    void SetUp() override
    {
        LayerTest::SetUp();
        if (!NqClassFind(CLID_PAIRPROBE)) {
            ASSERT_NE(NqClassCreate(NqCLID_PRIMITIVE, CLID_PAIRPROBE, pairprobe_dispatch, 0, NqRCA_Name, "pairprobe",
                                    NqTAG_END),
                      nullptr);
        }
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_NE(prims, nullptr);
        pair_layer = prims;
        pair_calls.clear();
        for (int i = 0; i < 4; i++) {
            probes.push_back((NqOBJ *)NqObjectCreate(CLID_PAIRPROBE, NqTAG_END));
            NqSendMsgA(prims, NqOLAYM_INSERT, probes.back());
        }
    }
    void TearDown() override
    {
        pair_victim = nullptr;
        NqObjectDelete(prims);
        LayerTest::TearDown();
    }
};

// The pairs of the selection in selection order, each object with every later one, inside one
// bracket under the lock; a pair whose object left the layer during the walk is not called.
TEST_F(PairLayer, CallsTheMethodOnTheSelectedObjectsInPairs)
{
    struct Case {
        const char *what;
        std::vector<int> selected; // indexes of probes, in selection order
        int victim;                // probe removed by the first call, -1 none
        std::vector<std::pair<int, int>> pairs;
    } cases[] = {
        {"one object has no pair", {2}, -1, {}},
        {"two objects are one pair", {3, 1}, -1, {{3, 1}}},
        {"three objects in selection order", {2, 0, 3}, -1, {{2, 0}, {2, 3}, {0, 3}}},
        {"the partner removed during the walk", {2, 0, 3}, 0, {{2, 0}, {2, 3}}},
        {"the caller removed during the walk", {1, 2, 3}, 1, {{1, 2}, {2, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (int i : c.selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, probes[(size_t)i]);
        pair_calls.clear();
        pair_victim = c.victim >= 0 ? probes[(size_t)c.victim] : nullptr;
        void *answer = NqSendMsgA3(prims, NqPLAYM_CALLSELECTEDINPAIRS, W(PAIR_METHOD), NULL, NULL);
        EXPECT_EQ(I(answer), (intptr_t)c.pairs.size());
        ASSERT_EQ(pair_calls.size(), c.pairs.size());
        for (size_t k = 0; k < c.pairs.size(); k++) {
            EXPECT_EQ(pair_calls[k].first, probes[(size_t)c.pairs[k].first]) << "pair " << k;
            EXPECT_EQ(pair_calls[k].second, probes[(size_t)c.pairs[k].second]) << "pair " << k;
            EXPECT_GT(pair_calls[k].lock_depth, 0);
            EXPECT_GT(pair_calls[k].undo_depth, 0);
        }
        if (c.victim >= 0) { // put a fresh probe in the removed one's place for the next case
            probes[(size_t)c.victim] = (NqOBJ *)NqObjectCreate(CLID_PAIRPROBE, NqTAG_END);
            NqSendMsgA(prims, NqOLAYM_INSERT, probes[(size_t)c.victim]);
        }
    }
    int lock_depth = -1, undo_depth = -1;
    NqGetAttrs(prims, NqOLAYA_LockDepth, &lock_depth, NqOLAYA_UndoDepth, &undo_depth, NqTAG_END);
    EXPECT_EQ(lock_depth, 0);
    EXPECT_EQ(undo_depth, 0);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CALLSELECTEDINPAIRS, NULL, NULL, NULL), nullptr) << "no method";
}

// The layer names the scene's root level and keeps it alive while it does; it takes no other
// kind of object as its root.
TEST_F(PairLayer, TheRootIsALevelTheLayerHolds)
{
    auto root_of = [this] {
        NqOBJ *root = nullptr;
        NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
        return root;
    };
    EXPECT_EQ(root_of(), nullptr);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, root);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, (NqOBJ *)NqObjectCreate(NqCLID_LATTICE, NqTAG_END));
    NqSetAttrs(prims, NqPLAYA_Root, root, NqTAG_END);
    EXPECT_EQ(root_of(), root);

    errors().clear();
    NqSetAttrs(prims, NqPLAYA_Root, probes[0], NqTAG_END);
    EXPECT_FALSE(errors().empty()) << "a primitive that is no level was taken as the root";
    EXPECT_EQ(root_of(), root);

    // Taken out of the layer, the root is still there to walk.
    NqSendMsgA(prims, NqOLAYM_REMOVE, root);
    int lattices = 0;
    NqPRIMENUMHOOK count = [](NqOBJ *o, void *data) {
        if (NqObjectIsOfKind(o, NqCLID_LATTICE)) ++*(int *)data;
        return 1;
    };
    NqSendMsg(root_of(), NqPRIMM_ENUM, NqRA_Hook, (void *)count, NqRA_HookData, &lattices, NqTAG_END);
    EXPECT_EQ(lattices, 1);
    NqSetAttrs(prims, NqPLAYA_Root, NULL, NqTAG_END); // lets go of the last reference
    EXPECT_EQ(root_of(), nullptr);

    NqOBJ *held = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSetAttrs(prims, NqPLAYA_Root, held, NqTAG_END); // freed with the layer (LeakSanitizer)
}

} // namespace

// The layer edits points while one of its selected objects is in edit mode.
TEST_F(PrimLayer, EditingAnswersWhetherASelectedObjectIsBeingEdited)
{
    const struct Case {
        NqINT first, second;
        bool second_selected, editing;
    } cases[] = {
        {NqEDITMODE_OBJECT, NqEDITMODE_OBJECT, true, false},
        {NqEDITMODE_OBJECT, NqEDITMODE_POINTS, true, true},
        {NqEDITMODE_POINTS, NqEDITMODE_OBJECT, true, true},
        {NqEDITMODE_OBJECT, NqEDITMODE_POINTS, false, false}, // the edited one is not selected
    };
    NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(fresh, NqPLAYM_EDITING, NULL), nullptr); // nothing selected
    NqObjectDelete(fresh);
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    for (const Case &k : cases) {
        const NqVECTOR p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        NqOBJ *one = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, p, NqPOLYGONA_Count, W(3),
                                             NqPRIMA_EditResolution, W(k.first), NqTAG_END);
        NqOBJ *two = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, p, NqPOLYGONA_Count, W(3),
                                             NqPRIMA_EditResolution, W(k.second), NqTAG_END);
        for (NqOBJ *o : {one, two}) NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, one);
        if (k.second_selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, two);
        EXPECT_EQ(NqSendMsgA(prims, NqPLAYM_EDITING, NULL) != nullptr, k.editing) << k.first << " " << k.second;
        for (NqOBJ *o : {one, two}) NqSendMsgA(prims, NqOLAYM_REMOVE, o);
    }
}

namespace {

// Joining subdivision surfaces: each case puts two (or one) surfaces in the layer, selected,
// and joins them into the first.
class SdsJoin : public PrimLayerTest {
  protected:
    // A surface of unit faces: each face a list of (x, y) corners, moved by (dx, dy).
    NqOBJ *surface(const std::vector<std::vector<std::pair<int, int>>> &faces, NqFLOAT dx, NqFLOAT dy)
    {
        std::vector<NqVECTOR> pts;
        std::vector<std::vector<NqINT>> rings;
        std::vector<NqSUBDIVFACE> recs;
        for (const auto &f : faces) {
            rings.emplace_back();
            for (const auto &c : f) {
                rings.back().push_back((NqINT)pts.size());
                pts.push_back(NqVECTOR{(NqFLOAT)c.first, (NqFLOAT)c.second, 0});
            }
        }
        for (auto &r : rings) recs.push_back(NqSUBDIVFACE{(NqINT)r.size(), r.data(), nullptr, nullptr, nullptr, 0});
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, W((intptr_t)pts.size()),
                                           NqSUBDIVA_Points, pts.data(), NqSUBDIVA_FaceCount, W((intptr_t)recs.size()),
                                           NqSUBDIVA_Faces, recs.data(), NqTAG_END);
        NqMATRIX m;
        NqMxIdentity(m);
        m[0][3] = dx;
        m[1][3] = dy;
        NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    int selection_count() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        return NqSelectListCount(list);
    }
    static NqINT count(NqOBJ *o, NqINT tag)
    {
        NqINT n = -1;
        NqGetAttrs(o, tag, &n, NqTAG_END);
        return n;
    }
    // The points of `o` in absolute space, as "x,y" texts.
    static std::vector<std::string> absolute_points(NqOBJ *o)
    {
        const NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqSUBDIVA_Points, &p, NqTAG_END);
        std::vector<std::string> out;
        for (NqINT i = 0; i < count(o, NqSUBDIVA_PointCount); i++) {
            NqVECTOR v = p[i];
            NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            out.push_back(std::to_string((int)std::lround(v.r)) + "," + std::to_string((int)std::lround(v.s)));
        }
        return out;
    }
};

const std::vector<std::pair<int, int>> unit_tri = {{0, 0}, {1, 0}, {0, 1}};
const std::vector<std::pair<int, int>> unit_quad = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

TEST_F(SdsJoin, TheSelectedSurfacesJoinIntoTheFirstAsOneUndoStep)
{
    struct Case {
        const char *what;
        NqINT method;
        NqINT faces_joined, points_joined, faces_left;
        std::vector<std::string> added; // the second's points the first takes
    } cases[] = {
        {"every face", NqSUBDIVM_MERGEOBJECTS, 3, 10, 0, {"0,5", "1,5", "1,6", "0,6", "0,7", "1,7", "0,8"}},
        {"the selected face", NqSUBDIVM_MERGEOBJECTSSELECTED, 2, 6, 1, {"0,7", "1,7", "0,8"}},
    };
    for (const Case &c : cases) {
        NqOBJ *first = surface({unit_tri}, 10, 0);
        NqOBJ *second = surface({unit_quad, {{0, 2}, {1, 2}, {0, 3}}}, 0, 5);
        NqSendMsgA3(second, NqPRIMM_SELECTHANDLE, W(1), NULL, W(NqSUBDIVRES_FACE));
        const int top = NqObjectLayerCount(prims);
        EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONCATENATE, W(c.method), W(1), NULL), first) << c.what;
        EXPECT_EQ(count(first, NqSUBDIVA_FaceCount), c.faces_joined) << c.what;
        EXPECT_EQ(count(first, NqSUBDIVA_PointCount), c.points_joined) << c.what;
        std::vector<std::string> pts = absolute_points(first);
        ASSERT_EQ(pts.size(), (size_t)c.points_joined) << c.what;
        EXPECT_EQ(std::vector<std::string>(pts.begin() + 3, pts.end()), c.added) << c.what;
        EXPECT_EQ(count(second, NqSUBDIVA_FaceCount), c.faces_left) << c.what;
        // An emptied surface has no points left either, and is no longer selected.
        EXPECT_EQ(count(second, NqSUBDIVA_PointCount), c.faces_left ? 7 : 0) << c.what;
        EXPECT_EQ(selection_count(), c.faces_left ? 2 : 1) << c.what;
        EXPECT_EQ(NqObjectLayerCount(prims), top) << c.what;
        EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << c.what;
        EXPECT_EQ(selection_count(), 2) << c.what;
        EXPECT_EQ(count(second, NqSUBDIVA_PointCount), 7) << c.what;
        EXPECT_EQ(count(first, NqSUBDIVA_FaceCount), 1) << c.what;
        EXPECT_EQ(count(first, NqSUBDIVA_PointCount), 3) << c.what;
        EXPECT_EQ(count(second, NqSUBDIVA_FaceCount), 2) << c.what;
        for (NqOBJ *o : {first, second}) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
    }
}

TEST_F(SdsJoin, NothingIsJoinedWithoutTwoSurfacesOrForAnotherMethod)
{
    NqOBJ *only = surface({unit_tri}, 0, 0);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, other);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, other);
    const int steps = count(prims, NqOLAYA_UndoSteps);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONCATENATE, W(NqSUBDIVM_MERGEOBJECTS), W(1), NULL), nullptr);
    surface({unit_quad}, 0, 0);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONCATENATE, W(NqSUBDIVM_MELT), W(1), NULL), nullptr);
    EXPECT_EQ(count(only, NqSUBDIVA_FaceCount), 1);
    EXPECT_EQ(count(prims, NqOLAYA_UndoSteps), steps);
}
