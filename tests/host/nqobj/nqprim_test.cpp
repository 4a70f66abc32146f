// The host's primitive and level: object spaces, point conversions, transformations and the
// normal form of a space.
#include <cmath>
#include <vector>

#include "core/nqmatrix.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

constexpr NqCLID CLID_TWOPOINTS = 990101u; // a plug-in's object with two points of its own
constexpr NqCLID CLID_WATCHER = 990102u;   // a dependent that notes every change it is told of

struct TwoPoints {
    NqVECTOR p[2];
};

// As a measure keeps its points: handles enumerated in the space asked for, and a
// transformation of the object's points applied after the primitive answered.
void *twopoints_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    TwoPoints *d = (TwoPoints *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqPRIMM_ENUMHANDLES: {
        NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal((NqTAG *)p3, NqRA_Hook, NULL);
        void *data = NqTagVal((NqTAG *)p3, NqRA_HookData, NULL);
        const int space = NqWordToInt(NqTagVal((NqTAG *)p3, NqPRIMA_PointSpace, NULL));
        for (int i = 0; hook && i < 2; i++) {
            NqVECTOR v = d->p[i];
            if (space == NqSPACE_ABSOLUTE) NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            if (!hook(data, obj, &v, i, 0)) return NULL;
        }
        return NqIntToWord(1);
    }
    case NqRM_TRANSFORM: {
        NqPRIMTRANSFORM *rec = (NqPRIMTRANSFORM *)p3;
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        if (!(rec->flags & NqPRTRF_OBJECT)) return NqIntToWord(1);
        NqMATRIX m, mi;
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        NqMxInvert(mi, m);
        for (NqVECTOR &v : d->p) NqPrimTransformPoint(&v, rec, m, mi);
        NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

std::vector<NqINT> &changes()
{
    static std::vector<NqINT> seen;
    return seen;
}

void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_UPDATE) {
        changes().push_back((NqINT)NqWordToInt(p3));
        return NqIntToWord(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqVECTOR abs_of(NqOBJ *obj, NqVECTOR v)
{
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    return v;
}

::testing::AssertionResult near(const NqVECTOR &a, const NqVECTOR &b)
{
    if (std::fabs(a.r - b.r) < 1e-9 && std::fabs(a.s - b.s) < 1e-9 && std::fabs(a.t - b.t) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.s << ", " << a.t << ") is not (" << b.r << ", "
                                         << b.s << ", " << b.t << ")";
}

class PrimSpace : public AppFixture {
  protected:
    NqOBJ *level = nullptr, *child = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        changes().clear();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_NE(NqClassCreate(NqCLID_PRIMITIVE, CLID_TWOPOINTS, twopoints_dispatch, (int)sizeof(TwoPoints),
                                NqRCA_Name, "twopoints", NqTAG_END),
                  nullptr);
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, CLID_WATCHER, watcher_dispatch, 0, NqRCA_Name, "watcher", NqTAG_END),
                  nullptr);
        // The level: scaled by 2 about its origin, turned a quarter about z, moved to (10, 0, 0).
        NqMATRIX m;
        NqMxIdentity(m);
        m[0][0] = 0, m[0][1] = -2, m[1][0] = 2, m[1][1] = 0, m[2][2] = 2, m[0][3] = 10;
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Matrix, m, NqTAG_END);
        child = (NqOBJ *)NqObjectCreate(CLID_TWOPOINTS, NqTAG_END);
        ASSERT_TRUE(level && child);
        NqVECTOR at = {0, 0, 1};
        NqSetAttrs(child, NqPRIMA_Position, &at, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    }
    void TearDown() override
    {
        if (level) NqObjectDelete(level);
        AppFixture::TearDown();
    }
    TwoPoints *points(NqOBJ *obj) { return (TwoPoints *)NqCL_IADDR(NqClassFind(CLID_TWOPOINTS), obj); }
    NqOBJ *watch(NqOBJ *obj)
    {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(CLID_WATCHER, NqTAG_END);
        NqSendMsgA3(obj, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NULL, w);
        return w;
    }
};

} // namespace

TEST_F(PrimSpace, ConversionsFollowTheParentAndRoundTrip)
{
    NqOBJ *parent = nullptr;
    NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, level);
    // (1, 2, 3) of the child is (1, 2, 4) in the level: (10 - 4, 2, 8) absolute.
    struct Case {
        int there, back;
        NqVECTOR in, out;
    } cases[] = {
        {NqPRIMM_POINTTOABSSPACE, NqPRIMM_POINTTOOBJSPACE, {1, 2, 3}, {6, 2, 8}},
        {NqPRIMM_POINTTOABSSPACEL, NqPRIMM_POINTTOOBJSPACEL, {1, 2, 3}, {-4, 2, 6}}, // no translation
        {NqPRIMM_POINTFROMOBJTOPARENT, 0, {1, 2, 3}, {1, 2, 4}},
    };
    for (const Case &c : cases) {
        NqVECTOR v = c.in;
        ASSERT_TRUE(NqSendMsgA3(child, c.there, NULL, NULL, &v)) << c.there;
        EXPECT_TRUE(near(v, c.out)) << c.there;
        if (!c.back) continue;
        ASSERT_TRUE(NqSendMsgA3(child, c.back, NULL, NULL, &v)) << c.back;
        EXPECT_TRUE(near(v, c.in)) << c.back;
    }
    NqMATRIX toabs, toobj, product;
    ASSERT_TRUE(NqSendMsgA3(child, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs));
    ASSERT_TRUE(NqSendMsgA3(child, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj));
    NqMxConcat(product, toabs, toobj);
    NqMATRIX id;
    NqMxIdentity(id);
    EXPECT_TRUE(NqMxAlmostEqual(product, id));

    // Out of the level the child's space is its own matrix again.
    NqSendMsgA3(child, NqRM_REF, NULL, NULL, NULL);
    NqSendMsgA3(level, NqLEVM_REMOVE, NULL, NULL, child);
    EXPECT_TRUE(near(abs_of(child, {1, 2, 3}), {1, 2, 4}));
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqSendMsgA3(child, NqRM_UNREF, NULL, NULL, NULL);
}

TEST_F(PrimSpace, TransformPointAcceptsMissingMatrices)
{
    NqMATRIX toabs, toobj;
    NqSendMsgA3(child, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    NqMxInvert(toobj, toabs);
    NqPRIMTRANSFORM move = {};
    NqMxTranslate(move.tr, 0, 0, 4); // 4 up in absolute space is 2 up in the child (the level scales by 2)
    NqPRIMTRANSFORM local = move;
    local.space = NqSPACE_OBJECT;
    struct Case {
        NqPRIMTRANSFORM *rec;
        bool toabs, toobj;
        int selected;
        NqVECTOR out;
        int answer;
    } cases[] = {
        {&move, true, true, 1, {1, 2, 5}, 1},   // through absolute space
        {&move, true, false, 1, {1, 2, 5}, 1},  // the inverse is worked out
        {&move, false, false, 1, {1, 2, 7}, 1}, // no matrices: the point is taken as it is
        {&local, true, true, 1, {1, 2, 7}, 1},  // object space ignores the matrices
        {&move, true, true, 0, {1, 2, 3}, 0},   // not selected: not moved
    };
    for (const Case &c : cases) {
        NqVECTOR p = {1, 2, 3};
        EXPECT_EQ(
            NqPrimTransformPointSelected(&p, c.rec, c.toabs ? toabs : nullptr, c.toobj ? toobj : nullptr, c.selected),
            c.answer);
        EXPECT_TRUE(near(p, c.out)) << (&c - cases);
    }
    EXPECT_EQ(NqPrimTransformPoint(nullptr, &move, nullptr, nullptr), 0);
    NqVECTOR p = {1, 2, 3};
    EXPECT_EQ(NqPrimTransformPoint(&p, nullptr, toabs, toobj), 0);
    EXPECT_TRUE(near(p, {1, 2, 3}));
}

TEST_F(PrimSpace, TransformMovesTheSpaceOrLeavesItToThePointsAndAnnouncesIt)
{
    points(child)->p[0] = {1, 0, 0};
    NqOBJ *w = watch(child);
    struct Case {
        NqINT flags;
        NqVECTOR origin, point; // absolute, after moving 4 along absolute x
    } cases[] = {
        {0, {14, 0, 2}, {14, 2, 2}},              // the space moves, the point with it
        {NqPRTRF_OBJECT, {14, 0, 2}, {18, 2, 2}}, // the space stays, the point moves
    };
    for (const Case &c : cases) {
        changes().clear();
        NqPRIMTRANSFORM move = {};
        NqMxTranslate(move.tr, 4, 0, 0);
        move.flags = c.flags;
        ASSERT_TRUE(NqSendMsgA3(child, NqRM_TRANSFORM, NULL, NULL, &move));
        EXPECT_TRUE(near(abs_of(child, {0, 0, 0}), c.origin)) << c.flags;
        EXPECT_TRUE(near(abs_of(child, points(child)->p[0]), c.point)) << c.flags;
        EXPECT_EQ(changes(), (std::vector<NqINT>{NqPRIMM_TRANSFORM, NqRM_TRANSFORM})) << c.flags;
    }
    // Setting the space announces a change only when it is one.
    NqVECTOR at = {1, 1, 1};
    struct Step {
        NqVECTOR position;
        size_t announced;
    } steps[] = {{at, 1}, {at, 0}, {{1, 1, 2}, 1}};
    for (const Step &s : steps) {
        changes().clear();
        NqSetAttrs(child, NqPRIMA_Position, &s.position, NqTAG_END);
        EXPECT_EQ(changes().size(), s.announced);
    }
    NqSendMsgA3(child, NqMM_REMOVEDEPENDENT, NULL, NULL, w);
    NqObjectDelete(w);
}

TEST_F(PrimSpace, NormalizeSpaceKeepsTheAbsoluteGeometry)
{
    points(child)->p[0] = {1, 0, 0};
    points(child)->p[1] = {3, 2, 0};
    NqCOORDSYS cs = {{5, 5, 5}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    struct Case {
        NqCOORDSYS *cs;
        NqVECTOR origin; // absolute, after
    } cases[] = {
        {nullptr, {8, 4, 2}}, // the middle of the points: (2, 1, 1) in the level
        {&cs, {5, 5, 5}},
    };
    for (const Case &c : cases) {
        const NqVECTOR a0 = abs_of(child, points(child)->p[0]), a1 = abs_of(child, points(child)->p[1]);
        ASSERT_TRUE(NqSendMsgA3(child, NqPRIMM_NORMALIZESPACE, NqIntToWord(c.cs ? 1 : 0), NULL, c.cs));
        EXPECT_TRUE(near(abs_of(child, {0, 0, 0}), c.origin));
        EXPECT_TRUE(near(abs_of(child, points(child)->p[0]), a0));
        EXPECT_TRUE(near(abs_of(child, points(child)->p[1]), a1));
    }
    // Without a system the space takes the level's axes: the child's matrix is a translation.
    ASSERT_TRUE(NqSendMsgA3(child, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL));
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(child, NqPRIMA_Matrix, &m, NqTAG_END);
    ASSERT_NE(m, nullptr);
    NqMATRIX expect;
    NqMxTranslate(expect, 2, 1, 1);
    EXPECT_TRUE(NqMxAlmostEqual(m, expect));

    // A level keeps its children where they are.
    const NqVECTOR before = abs_of(child, points(child)->p[1]);
    ASSERT_TRUE(NqSendMsgA3(level, NqPRIMM_NORMALIZESPACE, NqIntToWord(1), NULL, &cs));
    EXPECT_TRUE(near(abs_of(level, {0, 0, 0}), {5, 5, 5}));
    EXPECT_TRUE(near(abs_of(child, points(child)->p[1]), before));
}

// A translation flagged for the handle alone moves the object's origin by it in absolute space;
// the object's points and a level's children stay where they are.
TEST_F(PrimSpace, AHandleMoveKeepsTheGeometry)
{
    points(child)->p[0] = {1, 0, 0};
    points(child)->p[1] = {3, 2, 0};
    for (NqOBJ *o : {child, level}) {
        const NqVECTOR a0 = abs_of(child, points(child)->p[0]), a1 = abs_of(child, points(child)->p[1]);
        const NqVECTOR origin = abs_of(o, {0, 0, 0});
        NqPRIMTRANSFORM t = {};
        NqMxTranslate(t.tr, 1, 2, 3);
        t.flags = NqPRTRF_TRANSLATE | NqPRTRF_USEOPTIMIZATIONFLAGS;
        t.space = NqSPACE_MATRIX;
        ASSERT_TRUE(NqSendMsgA3(o, NqPRIMM_TRANSFORM, NULL, NULL, &t));
        EXPECT_TRUE(near(abs_of(o, {0, 0, 0}), {origin.r + 1, origin.s + 2, origin.t + 3}));
        EXPECT_TRUE(near(abs_of(child, points(child)->p[0]), a0));
        EXPECT_TRUE(near(abs_of(child, points(child)->p[1]), a1));
    }
}

// The notes an object sends itself after a change of its geometry and the point queries of
// the tool bars: a plain primitive answers each without an error.
// The host's curve and rectangle hand out their points as handles: without a system the origin
// goes to the middle of them, the points stay where they are in absolute space, and no class
// is asked for a method it lacks.
TEST_F(PrimSpace, NormalizeSpaceOfACurveAndARectangleFindsTheirMiddle)
{
    const NqVECTOR curve_points[3] = {{1, 0, 0}, {3, 2, 0}, {3, 4, 2}}; // in the level
    const NqVECTOR corners[3] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(3),
                                           NqNUA_Points3, curve_points, NqTAG_END);
    NqOBJ *rect = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &corners[0], NqRECTA_P1, &corners[1], NqRECTA_P2,
                                          &corners[2], NqTAG_END);
    ASSERT_TRUE(curve && rect);
    struct Case {
        NqOBJ *obj;
        std::vector<NqVECTOR> points; // in the level, before
        NqVECTOR middle;              // in the level
    } cases[] = {
        {curve, {curve_points, curve_points + 3}, {2, 2, 1}},
        {rect, {corners, corners + 3}, {2, 1, 0}},
    };
    clearErrors();
    for (const Case &c : cases) {
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c.obj);
        std::vector<NqVECTOR> before;
        for (const NqVECTOR &p : c.points) before.push_back(abs_of(level, p));
        ASSERT_TRUE(NqSendMsgA3(c.obj, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL));
        EXPECT_TRUE(near(abs_of(c.obj, {0, 0, 0}), abs_of(level, c.middle)));
        std::vector<NqVECTOR> handles;
        NqTAG tags[] = {{NqRA_Hook,
                         (void *)+[](void *data, NqOBJ *, NqVECTOR *p, NqINT, NqINT) {
                             ((std::vector<NqVECTOR> *)data)->push_back(*p);
                             return 1;
                         }},
                        {NqRA_HookData, &handles},
                        {NqPRIMA_PointSpace, NqIntToWord(NqSPACE_ABSOLUTE)},
                        {NqTAG_END, NULL}};
        ASSERT_TRUE(NqSendMsgA3(c.obj, NqPRIMM_ENUMHANDLES, NULL, NULL, tags));
        ASSERT_EQ(handles.size(), before.size());
        for (size_t i = 0; i < before.size(); i++) EXPECT_TRUE(near(handles[i], before[i])) << i;
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(PrimSpace, ChangeNotesAndPointQueriesAreAnswered)
{
    struct Case {
        int method;
        void *p1, *p3;
        bool answer;
    };
    const Case cases[] = {
        {NqPRIMM_CLEARFLAG, NqIntToWord(1), NqIntToWord(1 << 28), true},
        {NqPRIMM_UPDATEWIRE, NULL, NqIntToWord(NqPRIMA_Matrix), true},
        {NqPRIMM_SIZECHANGED, NULL, NULL, true},
        {NqPRIMM_COGCHANGED, NULL, NULL, true},
        {NqPRIMM_MATRIXCHANGED, NULL, NULL, true},
        {NqPRIMM_CHILDCHANGED, NULL, NULL, true},
        {NqPRIMM_EDITING, NULL, NULL, false},
        {NqPRIMM_SELECTCOUNT, NULL, NULL, false},
        {NqPRIMM_DELETABLESELECTCOUNT, NULL, NULL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        clearErrors();
        EXPECT_EQ(NqSendMsgA3(child, c.method, c.p1, NULL, c.p3) != NULL, c.answer);
        EXPECT_TRUE(errors().empty()) << errors()[0];
    }
}

TEST_F(PrimSpace, ClearFlagClearsOnlyTheBitsGiven)
{
    NqSetAttrs(child, NqPRIMA_Flags, NqIntToWord(0x13), NqTAG_END);
    NqSendMsgA3(child, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(0x11));
    NqINT flags = -1;
    NqGetAttrs(child, NqPRIMA_Flags, &flags, NqTAG_END);
    EXPECT_EQ(flags, 0x2);
}

// The selected bit is the layer's: a SET of the flags keeps it as the layer left it.
TEST_F(PrimSpace, SettingTheFlagsLeavesTheSelectionToTheLayer)
{
    struct Case {
        bool selected;   // as the layer left it
        NqINT given;     // the flags set
        NqINT read_back; // what the object answers
    } cases[] = {
        {false, 0x5, 0x4},
        {false, 0x4, 0x4},
        {true, 0x4, 0x5},
        {true, 0x0, 0x1},
    };
    for (const Case &c : cases) {
        NqSendMsgA3(child, c.selected ? NqPRIMM_SETFLAG : NqPRIMM_CLEARFLAG, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED));
        NqSetAttrs(child, NqPRIMA_Flags, NqIntToWord(c.given), NqTAG_END);
        NqINT flags = -1;
        NqGetAttrs(child, NqPRIMA_Flags, &flags, NqTAG_END);
        EXPECT_EQ(flags, c.read_back) << (&c - cases);
    }
}

// The matrix is handed out by its address, the object's own; a SET copies the 16 values in and
// refuses a matrix holding a value that is no number, keeping the one it had.
TEST_F(PrimSpace, MatrixIsCopiedInAndRefusedWithAValueThatIsNoNumber)
{
    NqMATRIX given;
    NqMxTranslate(given, 1, 2, 3);
    NqSetAttrs(child, NqPRIMA_Matrix, given, NqTAG_END);
    given[0][3] = 7; // the object's is a copy
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(child, NqPRIMA_Matrix, &m, NqTAG_END);
    ASSERT_NE(m, nullptr);
    NqMATRIX expect;
    NqMxTranslate(expect, 1, 2, 3);
    EXPECT_TRUE(NqMxEqual(m, expect));
    struct Case {
        int row, col;
        NqFLOAT value;
    } cases[] = {{0, 0, NAN}, {2, 3, INFINITY}, {3, 3, -INFINITY}};
    for (const Case &c : cases) {
        NqMATRIX bad;
        NqMxIdentity(bad);
        bad[c.row][c.col] = c.value;
        clearErrors();
        NqSetAttrs(child, NqPRIMA_Matrix, bad, NqTAG_END);
        EXPECT_EQ(errors().size(), 1u) << (&c - cases);
        NqFLOAT(*now)[4] = nullptr;
        NqGetAttrs(child, NqPRIMA_Matrix, &now, NqTAG_END);
        EXPECT_EQ(now, m) << (&c - cases);
        EXPECT_TRUE(NqMxEqual(now, expect)) << (&c - cases);
    }
}

// A child change told to a level reaches the levels above it with the same child.
TEST_F(PrimSpace, ChildChangesArePassedUpToTheParent)
{
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, inner);
    NqCLASS *sub = NqClassCreate(
        NqCLID_LEVEL, 990103u,
        [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
            if (method == NqPRIMM_CHILDCHANGED) changes().push_back((NqINT)(intptr_t)p3);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        },
        0, NqRCA_Name, "childwatch", NqTAG_END);
    ASSERT_NE(sub, nullptr);
    NqOBJ *top = (NqOBJ *)NqObjectCreate(990103u, NqTAG_END);
    NqSendMsgA3(top, NqLEVM_ADDTAIL, NULL, NULL, level);
    level = nullptr; // the top level deletes it
    changes().clear();
    clearErrors();
    EXPECT_TRUE(NqSendMsgA3(inner, NqPRIMM_CHILDCHANGED, NULL, NULL, child));
    ASSERT_EQ(changes().size(), 1u);
    EXPECT_EQ(changes()[0], (NqINT)(intptr_t)child);
    EXPECT_TRUE(errors().empty()) << errors()[0];
    NqObjectDelete(top);
}

// The position is the absolute origin of the object's space, read and written, whatever level
// holds it.
TEST_F(PrimSpace, PositionIsTheAbsoluteOrigin)
{
    // The child's origin (0, 0, 1) in the level is (10, 0, 2) absolute.
    // The axes stay as they were: only the origin moves.
    struct Case {
        NqOBJ *obj;
        NqVECTOR read, write, unit_x;
    } cases[] = {
        {child, {10, 0, 2}, {3, 4, 5}, {3, 6, 5}},
        {level, {10, 0, 0}, {-1, 2, 0}, {-1, 4, 0}},
    };
    for (const Case &c : cases) {
        NqVECTOR pos = {};
        NqGetAttrs(c.obj, NqPRIMA_Position, &pos, NqTAG_END);
        EXPECT_TRUE(near(pos, c.read));
        NqSetAttrs(c.obj, NqPRIMA_Position, &c.write, NqTAG_END);
        NqGetAttrs(c.obj, NqPRIMA_Position, &pos, NqTAG_END);
        EXPECT_TRUE(near(pos, c.write));
        EXPECT_TRUE(near(abs_of(c.obj, {0, 0, 0}), c.write));
        EXPECT_TRUE(near(abs_of(c.obj, {1, 0, 0}), c.unit_x));
    }
}

// The object space is the object's frame in absolute space: its origin and the images of its
// unit axes, as long as the parent's turn and scale make them.
TEST_F(PrimSpace, ObjectSpaceIsTheFrameInAbsoluteSpace)
{
    for (NqOBJ *o : {child, level}) {
        NqCOORDSYS cs = {};
        NqGetAttrs(o, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
        const NqVECTOR origin = abs_of(o, {0, 0, 0});
        EXPECT_TRUE(near(cs.origin, origin));
        const NqVECTOR *axes[3] = {&cs.hor, &cs.vert, &cs.norm};
        const NqVECTOR units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; i++) {
            const NqVECTOR end = abs_of(o, units[i]);
            EXPECT_TRUE(near(*axes[i], {end.r - origin.r, end.s - origin.s, end.t - origin.t})) << i;
        }
    }
}

// Pre-concatenation puts the matrix given in front of the object's own (object to parent).
TEST_F(PrimSpace, PreconcatenatedMatrixActsAfterTheOwnMatrix)
{
    NqMATRIX own, m, expect;
    NqMxIdentity(own);
    own[0][1] = -1, own[1][0] = 1, own[0][3] = 1; // a quarter turn, then one along x
    NqSetAttrs(child, NqPRIMA_Matrix, own, NqTAG_END);
    NqMxScale(m, 1, 1, 3);
    m[0][3] = 5;
    NqMxConcat(expect, m, own);
    ASSERT_TRUE(NqSendMsgA3(child, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m));
    NqFLOAT(*kept)[4] = nullptr;
    NqGetAttrs(child, NqPRIMA_Matrix, &kept, NqTAG_END);
    NqMATRIX got;
    NqMxCopy(got, kept);
    EXPECT_TRUE(NqMxAlmostEqual(got, expect));
    EXPECT_EQ(NqSendMsgA3(child, NqPRIMM_PRECONCATMATRIX, NULL, NULL, NULL), nullptr);
}

// Post-concatenation puts the matrix given behind the object's own: it acts first, in the
// object's space. A cube whose corners lie about (5, 0, 0), turned a quarter, moved by minus its
// box centre that way, has its box centre at the parent's origin (a pre-concatenation would not).
TEST_F(PrimSpace, PostconcatenatedMatrixActsBeforeTheOwnMatrix)
{
    NqVECTOR p0 = {4, -1, -1}, p1 = {6, -1, -1}, p2 = {4, 1, -1}, p3 = {4, -1, 1};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                          &p3, NqTAG_END);
    ASSERT_NE(cube, nullptr);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    NqMATRIX turn;
    const NqVECTOR o = {0, 0, 0}, y = {0, 1, 0};
    NqMxRotate(turn, &o, &y, M_PI / 2);
    NqSetAttrs(cube, NqPRIMA_Matrix, turn, NqTAG_END);
    NqBOUNDINGBOX box;
    ASSERT_TRUE(NqSendMsgA3(cube, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box));
    const NqVECTOR centre = {(box.minx + box.maxx) / 2, (box.miny + box.maxy) / 2, (box.minz + box.maxz) / 2};
    EXPECT_TRUE(near(centre, {5, 0, 0}));
    NqMATRIX back;
    NqMxTranslate(back, -centre.r, -centre.s, -centre.t);
    ASSERT_TRUE(NqSendMsgA3(cube, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, back));
    NqVECTOR at = centre, origin = {0, 0, 0};
    NqSendMsgA3(cube, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &at);
    NqSendMsgA3(level, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    EXPECT_TRUE(near(at, origin));
    EXPECT_EQ(NqSendMsgA3(cube, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, NULL), nullptr);
}

TEST_F(PrimSpace, FlagsAreSetClearedAndAskedByBits)
{
    struct Step {
        int method;
        NqINT bits;
        NqINT flags; // NqPRIMA_Flags afterwards
        bool answer; // of the method
    } steps[] = {
        {NqPRIMM_FLAGISSET, NqPRIMF_SELECTED, 0, false},
        {NqPRIMM_SETFLAG, NqPRIMF_NONSELECTABLE, NqPRIMF_NONSELECTABLE, true},
        {NqPRIMM_SETFLAG, NqPRIMF_SELECTED | 4, NqPRIMF_NONSELECTABLE | NqPRIMF_SELECTED | 4, true},
        {NqPRIMM_FLAGISSET, NqPRIMF_SELECTED, NqPRIMF_NONSELECTABLE | NqPRIMF_SELECTED | 4, true},
        {NqPRIMM_FLAGISSET, NqPRIMF_SELECTED | 8, NqPRIMF_NONSELECTABLE | NqPRIMF_SELECTED | 4, false}, // all bits
        {NqPRIMM_CLEARFLAG, NqPRIMF_SELECTED, NqPRIMF_NONSELECTABLE | 4, true},
        {NqPRIMM_FLAGISSET, NqPRIMF_SELECTED, NqPRIMF_NONSELECTABLE | 4, false},
        {NqPRIMM_FLAGISSET, 0, NqPRIMF_NONSELECTABLE | 4, false}, // no bits asked
    };
    for (const Step &s : steps) {
        EXPECT_EQ(NqSendMsgA3(child, s.method, NULL, NULL, NqIntToWord(s.bits)) != nullptr, s.answer)
            << s.method << " " << s.bits;
        NqINT flags = -1;
        NqGetAttrs(child, NqPRIMA_Flags, &flags, NqTAG_END);
        EXPECT_EQ(flags, s.flags) << s.method << " " << s.bits;
    }
    // The ray switch is an attribute of every primitive's class, set by name as well.
    NqTAGNAME descr = {};
    EXPECT_TRUE(NqSendMsgA3(child, NqRM_FINDTAGDESCRBYNAME, (void *)"HitInvisible", NULL, &descr));
    EXPECT_EQ(descr.tag, NqPRIMA_HitInvisible);
}

namespace {

// Who deletes what while a child's change is announced.
struct Deletion {
    NqOBJ *by_dependent_level = nullptr; // the dependent removes `victim` from this level, deleting it
    NqOBJ *by_rule_level = nullptr;      // the middle level's rule does so
    NqOBJ *victim = nullptr;
    std::vector<NqOBJ *> heard; // what the top level heard of, in order
};

Deletion &deletion()
{
    static Deletion d;
    return d;
}

void remove_victim(NqOBJ *&level)
{
    NqOBJ *from = level;
    level = nullptr; // once
    NqSendMsgA3(from, NqLEVM_REMOVE, NqIntToWord(1), NULL, deletion().victim);
}

} // namespace

// Every level above hears of a change at once; an object deleted on the way is not announced
// further, and nothing reads it after it is gone.
TEST_F(PrimSpace, ChildChangesSurviveTheChangedObjectBeingDeleted)
{
    constexpr NqCLID CLID_TOP = 990104u, CLID_MIDDLE = 990105u, CLID_DELETER = 990106u;
    ASSERT_NE(NqClassCreate(
                  NqCLID_LEVEL, CLID_TOP,
                  [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
                      // As a building's rule does: the changed object is looked at.
                      if (method == NqPRIMM_CHILDCHANGED && NqObjectIsOfKind(p3, NqCLID_PRIMITIVE))
                          deletion().heard.push_back((NqOBJ *)p3);
                      return NqDoSuperA3(cl, obj, method, p1, p2, p3);
                  },
                  0, NqRCA_Name, "top", NqTAG_END),
              nullptr);
    ASSERT_NE(NqClassCreate(
                  NqCLID_LEVEL, CLID_MIDDLE,
                  [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
                      if (method == NqPRIMM_CHILDCHANGED && deletion().by_rule_level)
                          remove_victim(deletion().by_rule_level);
                      return NqDoSuperA3(cl, obj, method, p1, p2, p3);
                  },
                  0, NqRCA_Name, "middle", NqTAG_END),
              nullptr);
    ASSERT_NE(NqClassCreate(
                  NqCLID_ROOT, CLID_DELETER,
                  [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
                      if (method == NqRM_UPDATE && deletion().by_dependent_level)
                          remove_victim(deletion().by_dependent_level);
                      return NqDoSuperA3(cl, obj, method, p1, p2, p3);
                  },
                  0, NqRCA_Name, "deleter", NqTAG_END),
              nullptr);
    enum Who { NOBODY, DEPENDENT_DELETES_CHILD, DEPENDENT_DELETES_MIDDLE, RULE_DELETES_CHILD };
    struct Case {
        Who who;
        std::vector<int> heard; // 0 the child, 1 the middle level
    } cases[] = {
        {NOBODY, {0}},
        {DEPENDENT_DELETES_CHILD, {1}}, // only the middle level's loss of it
        {DEPENDENT_DELETES_MIDDLE, {}}, // the top's own change is its dependents' news
        {RULE_DELETES_CHILD, {1}},
    };
    for (const Case &c : cases) {
        NqOBJ *top = (NqOBJ *)NqObjectCreate(CLID_TOP, NqTAG_END);
        NqOBJ *middle = (NqOBJ *)NqObjectCreate(CLID_MIDDLE, NqTAG_END);
        NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA3(top, NqLEVM_ADDTAIL, NULL, NULL, middle);
        NqSendMsgA3(middle, NqLEVM_ADDTAIL, NULL, NULL, leaf);
        NqOBJ *dependent = (NqOBJ *)NqObjectCreate(CLID_DELETER, NqTAG_END);
        NqSendMsgA3(leaf, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NULL, dependent);
        Deletion &d = deletion();
        d = Deletion{};
        if (c.who == DEPENDENT_DELETES_CHILD) d.by_dependent_level = middle, d.victim = leaf;
        if (c.who == DEPENDENT_DELETES_MIDDLE) d.by_dependent_level = top, d.victim = middle;
        if (c.who == RULE_DELETES_CHILD) d.by_rule_level = middle, d.victim = leaf;
        const NqVECTOR at = {1, 2, 3};
        NqSetAttrs(leaf, NqPRIMA_TotalTranslate, &at, NqTAG_END);
        std::vector<NqOBJ *> expect;
        for (int who : c.heard) expect.push_back(who ? middle : leaf);
        EXPECT_EQ(d.heard, expect) << c.who;
        if (c.who == NOBODY) NqSendMsgA3(leaf, NqMM_REMOVEDEPENDENT, NULL, NULL, dependent);
        NqObjectDelete(dependent);
        NqObjectDelete(top);
    }
}

// The building tools colour their previews and mark uncovered areas on the selection: the
// primitive keeps the colour's three values (not the caller's address) and the flag, and the
// layer's undo puts both back.
class PrimTagStore : public AppFixture {
  protected:
    NqOBJ *layer = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterObjClasses(app) && NqRegisterLayerClasses(app));
        layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(layer);
        AppFixture::TearDown();
    }
};

TEST_F(PrimTagStore, KeepsTheColourCoverAndBooleanInvertFlagsSetOnTheSelection)
{
    std::vector<NqOBJ *> objs;
    for (NqCLID clid : {NqCLID_PRIMITIVE, NqCLID_LEVEL, NqCLID_CUBE}) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        ASSERT_NE(o, nullptr) << clid;
        NqSendMsgA(layer, NqOLAYM_INSERT, o);
        NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
        objs.push_back(o);
    }
    NqVECTOR colour = {0.25, 0.5, 0.75};
    NqTAG set[] = {{NqPRIMA_Color, &colour},
                   {NqPRIMA_Uncovered1, NqIntToWord(1)},
                   {NqPRIMA_BoolInvert, NqIntToWord(1)},
                   {NqTAG_END, NULL}};
    NqSendMsgA(layer, NqOLAYM_SETONSELECTED, set);
    colour = {9, 9, 9}; // the caller's record is gone
    for (NqOBJ *o : objs) {
        NqVECTOR got = {-1, -1, -1};
        NqINT uncovered = 0, inverted = 0;
        NqGetAttrs(o, NqPRIMA_Color, &got, NqPRIMA_Uncovered1, &uncovered, NqPRIMA_BoolInvert, &inverted, NqTAG_END);
        EXPECT_EQ(got.r, 0.25);
        EXPECT_EQ(got.s, 0.5);
        EXPECT_EQ(got.t, 0.75);
        EXPECT_EQ(uncovered, 1);
        EXPECT_EQ(inverted, 1);
    }
    EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    for (NqOBJ *o : objs) {
        NqVECTOR got = {-1, -1, -1};
        NqINT uncovered = -1, inverted = -1;
        NqGetAttrs(o, NqPRIMA_Color, &got, NqPRIMA_Uncovered1, &uncovered, NqPRIMA_BoolInvert, &inverted, NqTAG_END);
        EXPECT_EQ(got.r + got.s + got.t, 0);
        EXPECT_EQ(uncovered, 0);
        EXPECT_EQ(inverted, 0);
    }
}

// The parts of a space reset one at a time (translation, scale, rotation, skew, all) and the
// pivot moved to the middle: the cube's corners stay where they are in absolute space, the
// parts reset read as the identity's in the matrix's intuitive form and the others are kept.
TEST_F(PrimSpace, ResetPartsOfTheSpaceAndPivotToCentreKeepTheGeometry)
{
    const NqVECTOR p[4] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {0, 0, 6}};
    auto make_cube = [&]() {
        NqMATRIX m, intui;
        NqMxIntuiIdentity(intui);
        intui[0][0] = 1, intui[0][1] = 2, intui[0][2] = 3;         // position
        intui[1][0] = 2, intui[1][1] = 3, intui[1][2] = 0.5;       // scale
        intui[2][0] = 0.3, intui[2][1] = -0.2, intui[2][2] = 0.7;  // heading, pitch, bank
        intui[3][0] = 0.25, intui[3][1] = 0.1, intui[3][2] = 0.05; // skew
        NqMxFromIntui(m, intui);
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[2],
                                           NqCUBEA_P3, &p[3], NqPRIMA_Matrix, m, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c);
        return c;
    };
    auto corners = [](NqOBJ *c) {
        std::vector<NqVECTOR> out;
        for (NqINT tag : {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3}) {
            NqVECTOR v = {};
            NqGetAttrs(c, tag, &v, NqTAG_END);
            out.push_back(abs_of(c, v));
        }
        return out;
    };
    auto intui_of = [](NqOBJ *c, NqMATRIX out) {
        NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(c, NqPRIMA_Matrix, &m, NqTAG_END);
        NqMxToIntui(out, m, NULL);
    };
    const NqINT rows[4] = {NqPRTRF_TRANSLATE, NqPRTRF_SCALE, NqPRTRF_ROTATE, NqPRTRF_SKEW};
    NqMATRIX identity;
    NqMxIntuiIdentity(identity);
    for (NqINT mask : {NqPRTRF_TRANSLATE, NqPRTRF_SCALE, NqPRTRF_ROTATE, NqPRTRF_SKEW, 0x3C0}) {
        NqOBJ *c = make_cube();
        const std::vector<NqVECTOR> before = corners(c);
        NqMATRIX old_form, new_form;
        intui_of(c, old_form);
        ASSERT_TRUE(NqSendMsgA3(c, NqPRIMM_RESETTRANSFORMATIONCOMPONENTS, NqIntToWord(1), NULL, NqIntToWord(mask)));
        const std::vector<NqVECTOR> after = corners(c);
        for (size_t i = 0; i < before.size(); i++) EXPECT_TRUE(near(after[i], before[i])) << mask << " corner " << i;
        intui_of(c, new_form);
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(new_form[r][k], (mask & rows[r]) ? identity[r][k] : old_form[r][k], 1e-9)
                    << "mask " << mask << " row " << r;
    }
    // Without keeping the geometry the corners move with the space: reset translation only
    // shifts every corner by the same vector.
    NqOBJ *moved = make_cube();
    const std::vector<NqVECTOR> before = corners(moved);
    ASSERT_TRUE(NqSendMsgA3(moved, NqPRIMM_RESETTRANSFORMATIONCOMPONENTS, NULL, NULL, NqIntToWord(NqPRTRF_TRANSLATE)));
    const std::vector<NqVECTOR> after = corners(moved);
    NqVECTOR d0, d;
    VSub(&d0, &after[0], &before[0]);
    EXPECT_FALSE(near(d0, {0, 0, 0}));
    for (size_t i = 1; i < after.size(); i++) {
        VSub(&d, &after[i], &before[i]);
        EXPECT_TRUE(near(d, d0)) << i;
    }

    // The pivot goes to the middle of the box, (1, 2, 3) of the cube's own space.
    NqOBJ *c = make_cube();
    const std::vector<NqVECTOR> corners_before = corners(c);
    const NqVECTOR middle = abs_of(c, {1, 2, 3});
    ASSERT_TRUE(NqSendMsgA3(c, NqPRIMM_SETSPACETOCOG, NULL, NULL, NULL));
    EXPECT_TRUE(near(abs_of(c, {0, 0, 0}), middle));
    const std::vector<NqVECTOR> corners_after = corners(c);
    for (size_t i = 0; i < corners_before.size(); i++) EXPECT_TRUE(near(corners_after[i], corners_before[i])) << i;
    // An object without a box keeps its space.
    EXPECT_EQ(NqSendMsgA3(child, NqPRIMM_SETSPACETOCOG, NULL, NULL, NULL), nullptr);

    // The native space is the one NORMALIZESPACE gives without a system: the level's axes.
    ASSERT_TRUE(NqSendMsgA3(c, NqPRIMM_RESTORENATIVESPACE, NULL, NULL, NULL));
    NqMATRIX form;
    intui_of(c, form);
    for (int r = 1; r < 4; r++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(form[r][k], identity[r][k], 1e-9) << r;
    const std::vector<NqVECTOR> corners_native = corners(c);
    for (size_t i = 0; i < corners_before.size(); i++) EXPECT_TRUE(near(corners_native[i], corners_before[i])) << i;
}
