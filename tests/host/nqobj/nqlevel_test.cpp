// The host's deferred rebuilds, animated-tag messages and the level's children, kind of
// combination and copies.
#include <string.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtriset.h"
#include "nqlayer/nqprimlayer.h"
#include "nqraytr/nqfrengine.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqidle.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

constexpr NqCLID CLID_REBUILDER = 990111u; // a level that rebuilds, as the volume measure does

struct Rebuilder {
    int executed;
    int ask_again;       // asks for another rebuild from inside this many rebuilds
    NqOBJ *delete_other; // deleted during its rebuild
};

void *rebuilder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Rebuilder *d = (Rebuilder *)NqCL_IADDR(cl, obj);
    if (method == NqTTM_EXECUTE) {
        d->executed++;
        if (d->ask_again > 0) {
            d->ask_again--;
            NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1));
        }
        if (NqOBJ *other = d->delete_other) {
            d->delete_other = nullptr;
            NqObjectDelete(other);
        }
        return NqIntToWord(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class LevelTest : public AppFixture {
  protected:
    std::vector<NqOBJ *> made;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_NE(NqClassCreate(NqCLID_LEVEL, CLID_REBUILDER, rebuilder_dispatch, (int)sizeof(Rebuilder), NqRCA_Name,
                                "rebuilder", NqTAG_END),
                  nullptr);
    }
    void TearDown() override
    {
        for (NqOBJ *o : made)
            if (o) NqObjectDelete(o);
        AppFixture::TearDown();
    }
    NqOBJ *make(NqCLID clid)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        made.push_back(o);
        return o;
    }
    Rebuilder *rb(NqOBJ *o) { return (Rebuilder *)NqCL_IADDR(NqClassFind(CLID_REBUILDER), o); }
    void reconstruct(NqOBJ *o) { ASSERT_TRUE(NqSendMsgA3(o, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1))); }
};

} // namespace

TEST_F(LevelTest, RebuildsAreDeliveredOncePerObject)
{
    struct Case {
        const char *what;
        int asks, ask_again;
        bool idle_loop; // delivered by the idle loop rather than at the test's call
        int first_run, second_run;
    } cases[] = {
        {"asked once", 1, 0, false, 1, 0},
        {"asked three times", 3, 0, false, 1, 0},
        {"through the idle loop", 2, 0, true, 1, 0},
        {"asks again while rebuilding", 1, 1, false, 1, 1},
    };
    for (const Case &c : cases) {
        NqOBJ *a = make(CLID_REBUILDER);
        rb(a)->ask_again = c.ask_again;
        for (int i = 0; i < c.asks; i++) reconstruct(a);
        if (c.idle_loop)
            while (NqAppDoIdle(app)) {}
        else
            NqHostRunReconstructs();
        EXPECT_EQ(rb(a)->executed, c.first_run) << c.what;
        NqHostRunReconstructs();
        EXPECT_EQ(rb(a)->executed, c.first_run + c.second_run) << c.what;
        EXPECT_EQ(NqHostRunReconstructs(), 0) << c.what;
    }
}

TEST_F(LevelTest, DeletedObjectsLeaveTheRebuildQueue)
{
    NqOBJ *a = make(CLID_REBUILDER), *b = make(CLID_REBUILDER), *c = make(CLID_REBUILDER);
    reconstruct(a);
    reconstruct(b);
    reconstruct(c);
    NqObjectDelete(b); // waiting
    made[1] = nullptr;
    rb(a)->delete_other = c; // in the batch being delivered
    made[2] = nullptr;
    EXPECT_EQ(NqHostRunReconstructs(), 1);
    EXPECT_EQ(rb(a)->executed, 1);
    while (NqAppDoIdle(app)) { // the idle delivery finds nothing left
    }
    EXPECT_EQ(rb(a)->executed, 1);
}

TEST_F(LevelTest, AnimatedTagMessagesAreAcceptedAndChangeNothing)
{
    NqOBJ *a = make(NqCLID_LEVEL);
    NqSetAttrs(a, NqLEVA_Boolean, NqIntToWord(NqBOOL_AND), NqTAG_END);
    EXPECT_TRUE(NqSendMsg(a, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqLEVA_Boolean), NqTTA_AniTagType,
                          NqIntToWord(2), NqTAG_END));
    EXPECT_TRUE(NqSendMsgA3(a, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqLEVA_Boolean)));
    NqINT kind = -1;
    NqGetAttrs(a, NqLEVA_Boolean, &kind, NqTAG_END);
    EXPECT_EQ(kind, NqBOOL_AND);
}

TEST_F(LevelTest, KindOfCombinationAndChildCount)
{
    NqOBJ *level = make(NqCLID_LEVEL);
    for (NqINT kind : {NqBOOL_OR, NqBOOL_AND, NqBOOL_BRT, NqBOOL_MAP}) {
        NqSetAttrs(level, NqLEVA_Boolean, NqIntToWord(kind), NqTAG_END);
        NqINT got = -1;
        NqGetAttrs(level, NqLEVA_Boolean, &got, NqTAG_END);
        EXPECT_EQ(got, kind);
    }
    NqOBJ *kids[3];
    for (NqOBJ *&k : kids) k = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    struct Step {
        int method;
        int which;
        int destroy;
        int count;
    } steps[] = {
        {NqLEVM_ADDTAIL, 0, 0, 1}, {NqLEVM_ADDTAIL, 1, 0, 2}, {NqLEVM_ADDTAIL, 1, 0, 2}, // twice: kept once
        {NqLEVM_ADDHEAD, 2, 0, 3}, {NqLEVM_REMOVE, 1, 1, 2},  {NqLEVM_REMOVE, 1, 1, 2},  // not a child any more
    };
    for (const Step &s : steps) {
        NqSendMsgA3(level, s.method, NqIntToWord(s.destroy), NULL, kids[s.which]);
        NqINT n = -1;
        NqGetAttrs(level, NqLEVA_SubCount, &n, NqTAG_END);
        EXPECT_EQ(n, s.count) << (&s - steps);
    }
    EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)), kids[2]);
    EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(1)), kids[0]);
    EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(2)), nullptr);
}

TEST_F(LevelTest, CopiesWithAndWithoutChildren)
{
    NqOBJ *level = make(NqCLID_LEVEL);
    NqSetAttrs(level, NqLEVA_Boolean, NqIntToWord(NqBOOL_AND), NqTAG_END);
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(level, NqPRIMA_Position, &at, NqTAG_END);
    NqOBJ *kid = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(kid, NqLEVM_ADDTAIL, NULL, NULL, NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END));
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, kid);
    struct Case {
        int method;
        NqINT children;
    } cases[] = {{NqPRIMM_COPYWITHOUTCHILDREN, 0}, {NqRM_COPY, 1}};
    for (const Case &c : cases) {
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(level, c.method, NULL, NULL, NULL);
        ASSERT_NE(copy, nullptr);
        made.push_back(copy);
        NqINT n = -1, kind = -1;
        NqVECTOR pos = {};
        NqOBJ *parent = level;
        NqGetAttrs(copy, NqLEVA_SubCount, &n, NqLEVA_Boolean, &kind, NqPRIMA_Position, &pos, NqPRIMA_Parent, &parent,
                   NqTAG_END);
        EXPECT_EQ(n, c.children);
        EXPECT_EQ(kind, NqBOOL_AND);
        EXPECT_EQ(pos.t, 3);
        EXPECT_EQ(parent, nullptr);
        NqSetAttrs(copy, NqLEVA_Boolean, NqIntToWord(NqBOOL_OR), NqTAG_END); // its own store
        NqGetAttrs(level, NqLEVA_Boolean, &kind, NqTAG_END);
        EXPECT_EQ(kind, NqBOOL_AND);
        if (!c.children) continue;
        NqOBJ *kid_copy = (NqOBJ *)NqSendMsgA3(copy, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
        ASSERT_NE(kid_copy, nullptr);
        EXPECT_NE(kid_copy, kid);
        NqGetAttrs(kid_copy, NqPRIMA_Parent, &parent, NqLEVA_SubCount, &n, NqTAG_END);
        EXPECT_EQ(parent, copy);
        EXPECT_EQ(n, 1); // copied all the way down
    }
    EXPECT_EQ(NqHostLevelChildCount(level), 1);
}

TEST_F(LevelTest, RecordsAreReadByTheirVersion)
{
    NqOBJ *level = make(NqCLID_LEVEL);
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(level, NqLEVA_Boolean, NqIntToWord(NqBOOL_AND), NqPRIMA_Position, &at, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END));
    const std::string path = home.path() + "/level.rec";
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(NqWordToInt(NqObjectSave(level, NqRA_FileObject, out, NqTAG_END)));
    NqObjectDelete(out);
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        const char *what;
        NqCLID clid; // whose version in the header is changed (0: none)
        int version;
        bool loads;
        NqINT children;
    } cases[] = {
        {"as written", 0, 0, true, 1},
        {"a level of version 0 has no children", NqCLID_LEVEL, 0, true, 0},
        {"a newer level", NqCLID_LEVEL, 2, false, 0},
        {"a newer primitive", NqCLID_PRIMITIVE, 3, false, 0},
    };
    for (const Case &c : cases) {
        std::string bytes = saved;
        for (size_t at = 4; c.clid && at + 6 <= bytes.size(); at += 6) { // chain entries: id, version
            NqUINT id;
            memcpy(&id, &bytes[at], 4);
            if (id != c.clid) continue;
            const uint16_t v = (uint16_t)c.version;
            memcpy(&bytes[at + 4], &v, 2);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        ASSERT_EQ(back != nullptr, c.loads) << c.what;
        if (!back) continue;
        made.push_back(back);
        NqINT kind = -1;
        NqVECTOR pos = {};
        NqGetAttrs(back, NqLEVA_Boolean, &kind, NqPRIMA_Position, &pos, NqTAG_END);
        EXPECT_EQ(kind, NqBOOL_AND) << c.what;
        EXPECT_EQ(pos.s, 2) << c.what;
        EXPECT_EQ(NqHostLevelChildCount(back), c.children) << c.what;
    }
    // Read without the record's versions, the layout is not guessed.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << saved;
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *blank = make(NqCLID_LEVEL);
    NqTAG tags[] = {{NqRA_FileObject, file}, {NqTAG_END, nullptr}};
    clearErrors();
    EXPECT_EQ(NqSendMsgA3(blank, NqRM_READ, NULL, NULL, tags), nullptr);
    EXPECT_FALSE(errors().empty());
    NqObjectDelete(file);
}

// A level measures its children as one body, combined by its kind: two unit cubes overlapping
// in an eighth of each.
TEST_F(LevelTest, VolumeAndAreaOfTheChildrenAsOneBody)
{
    ASSERT_TRUE(NqRegisterRaytrClasses(app));
    struct Case {
        int boolean, cubes;
        NqFLOAT volume, area;
    };
    const Case cases[] = {
        {NqBOOL_OR, 2, 1.875, 10.5},
        {NqBOOL_AND, 2, 0.125, 1.5},
        {NqBOOL_OR, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.boolean * 10 + c.cubes);
        NqOBJ *level = make(NqCLID_LEVEL);
        NqSetAttrs(level, NqLEVA_Boolean, NqIntToWord(c.boolean), NqTAG_END);
        for (int i = 0; i < c.cubes; i++) {
            const NqFLOAT o = 0.5 * i;
            NqVECTOR p0 = {o, o, o}, p1 = {o + 1, o, o}, p2 = {o, o + 1, o}, p3 = {o, o, o + 1};
            NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                                  NqCUBEA_P3, &p3, NqTAG_END);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
        }
        NqFLOAT volume = -1, area = -1;
        EXPECT_TRUE(NqSendMsgA3(level, NqPRIMM_COMPUTEVOLUME, NqIntToWord(50), NULL, &volume));
        EXPECT_TRUE(NqSendMsgA3(level, NqPRIMM_COMPUTEAREA, NqIntToWord(50), NULL, &area));
        EXPECT_NEAR(volume, c.volume, 0.04);
        EXPECT_NEAR(area, c.area, 0.2);
    }
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

// Rendered into the ray engine, a level draws its children's surfaces and leaves out the children
// that are invisible to the ray tracer, with all they hold.
TEST_F(LevelTest, RenderLeavesOutRayTracerInvisibleChildren)
{
    ASSERT_TRUE(NqRegisterRaytrClasses(app));
    // A square of one polygonal face at height y, across the ray.
    auto square = [](NqFLOAT y) {
        NqVECTOR points[4] = {{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}};
        NqINT ind[4] = {0, 1, 2, 3};
        NqSUBDIVFACE face = {4, ind, NULL, NULL, NULL, 0};
        return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
                                       NqSUBDIVA_PointCount, NqIntToWord(4), NqSUBDIVA_Points, points,
                                       NqSUBDIVA_FaceCount, NqIntToWord(1), NqSUBDIVA_Faces, &face, NqTAG_END);
    };
    struct Case {
        int invisible;
        NqFLOAT hit_y;
    } cases[] = {{0, 5}, {1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.invisible);
        NqOBJ *level = make(NqCLID_LEVEL), *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *top = square(5);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, top);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, inner);
        NqSendMsgA3(inner, NqLEVM_ADDTAIL, NULL, NULL, square(3));
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, square(0));
        NqSetAttrs(top, NqPRIMA_RtInvisible, NqIntToWord(c.invisible), NqTAG_END);
        NqSetAttrs(inner, NqPRIMA_RtInvisible, NqIntToWord(c.invisible), NqTAG_END);

        NqOBJ *engine = make(NqCLID_FRENGINE);
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL));
        EXPECT_TRUE(NqSendMsg(level, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END));
        NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
        NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
        NqVECTOR from = {0.25, 10, 0.5}, down = {0, -1, 0}, hit = {0, 0, 0};
        ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &from, &down, &hit));
        EXPECT_NEAR(hit.s, c.hit_y, 1e-12);
    }
}

// A copy of a morphing object keeps knots of its own: changing or deleting one leaves the other.
TEST_F(LevelTest, MorphingCopyHasKnotsOfItsOwn)
{
    NqFLOAT knots[] = {0, 1, 2};
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MORPHING, NqMORPHINGA_KnotCount, NqIntToWord(3), NqMORPHINGA_Knots, knots,
                                       NqTAG_END);
    ASSERT_NE(m, nullptr);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(m, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(c, nullptr);
    NqFLOAT changed[] = {5, 6, 7};
    NqSetAttrs(m, NqMORPHINGA_Knots, changed, NqTAG_END);
    NqObjectDelete(m);
    NqFLOAT *copied = nullptr;
    NqGetAttrs(c, NqMORPHINGA_Knots, &copied, NqTAG_END);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied[0], 0);
    EXPECT_EQ(copied[2], 2);
    NqObjectDelete(c);
}

// The ordinals follow every add and remove, asked in any order.
TEST_F(LevelTest, ChildrenByOrdinalFollowAddsAndRemoves)
{
    NqOBJ *level = make(NqCLID_LEVEL);
    std::vector<NqOBJ *> model, pool;
    for (int i = 0; i < 8; i++) { // held by the test: a child removed with p1 0 stays
        pool.push_back((NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END));
        NqSendMsgA(pool.back(), NqRM_REF, NULL);
    }
    auto listing = [&](bool backwards) {
        std::vector<NqOBJ *> seen(model.size());
        for (size_t k = 0; k < model.size(); k++) {
            const size_t i = backwards ? model.size() - 1 - k : k;
            seen[i] = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord((intptr_t)i));
        }
        return seen;
    };
    struct Step {
        int method; // ADDTAIL, ADDHEAD or REMOVE
        int child;  // index into the pool
    } steps[] = {
        {NqLEVM_ADDTAIL, 0}, {NqLEVM_ADDTAIL, 1}, {NqLEVM_ADDTAIL, 2}, {NqLEVM_ADDHEAD, 3}, {NqLEVM_ADDTAIL, 4},
        {NqLEVM_REMOVE, 1},  {NqLEVM_ADDHEAD, 5}, {NqLEVM_REMOVE, 5},  {NqLEVM_REMOVE, 4},  {NqLEVM_ADDTAIL, 6},
        {NqLEVM_REMOVE, 3},  {NqLEVM_ADDTAIL, 7}, {NqLEVM_REMOVE, 2},
    };
    for (const Step &s : steps) {
        NqOBJ *c = pool[(size_t)s.child];
        NqSendMsgA3(level, s.method, NULL, NULL, c);
        if (s.method == NqLEVM_REMOVE)
            model.erase(std::find(model.begin(), model.end(), c));
        else
            model.insert(s.method == NqLEVM_ADDHEAD ? model.begin() : model.end(), c);
        // Asked from the middle (where the last step left off), forwards and backwards.
        if (!model.empty()) {
            EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord((intptr_t)model.size() / 2)),
                      model[model.size() / 2]);
        }
        EXPECT_EQ(listing(false), model) << "after " << s.method << " of " << s.child;
        EXPECT_EQ(listing(true), model) << "after " << s.method << " of " << s.child;
        NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord((intptr_t)model.size() / 2));
        EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord((intptr_t)model.size())), nullptr);
        EXPECT_EQ(NqHostLevelChildCount(level), (int)model.size());
    }
    // A walk that removes each child it meets asks the same ordinal again; one that takes the
    // next child before removing the current one asks the next ordinal.
    for (bool next_first : {false, true}) {
        for (NqOBJ *c : pool)
            if (std::find(model.begin(), model.end(), c) == model.end()) {
                NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c);
                model.push_back(c);
            }
        int i = 0, removed = 0;
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
        while (c) {
            const bool remove = std::find(model.begin(), model.end(), c) - model.begin() < 4;
            NqOBJ *next = next_first
                              ? (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i + 1))
                              : nullptr;
            if (remove) {
                NqSendMsgA3(level, NqLEVM_REMOVE, NULL, NULL, c);
                removed++;
            }
            if (!next_first) {
                if (!remove) i++;
                next = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            } else if (!remove) {
                i++;
            }
            c = next;
        }
        EXPECT_EQ(removed, 4) << next_first;
        model.erase(model.begin(), model.begin() + 4);
        EXPECT_EQ(listing(false), model) << next_first;
    }
    for (NqOBJ *c : pool) NqSendMsgA(c, NqRM_UNREF, NULL);
}

namespace {

// What one walk over a tree saw, and what its hook does on the way.
struct EnumRun {
    std::map<NqOBJ *, std::string> names;
    std::vector<std::string> seen;
    std::string at;          // the object whose visit acts
    NqOBJ *level = nullptr;  // the level the action removes from
    NqOBJ *victim = nullptr; // the object it removes and deletes (NULL: stop the walk)
};

int enum_hook(NqOBJ *obj, void *data)
{
    EnumRun *run = (EnumRun *)data;
    const std::string name = run->names[obj];
    run->seen.push_back(name);
    if (name != run->at) return 1;
    if (!run->victim) return 0;
    NqSendMsgA3(run->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, run->victim);
    return 1;
}

} // namespace

// The walk over a level and its descendants survives its hook deleting the object it was
// given, its next sibling, or the level being walked.
TEST_F(LevelTest, EnumerationSurvivesItsHookRemovingObjects)
{
    struct Case {
        const char *at, *level, *victim;
        const char *seen;
        bool completes;
    } cases[] = {
        {"", "", "", "top a b sub c d e", true},
        {"a", "top", "a", "top a b sub c d e", true}, // itself
        {"a", "top", "b", "top a sub c d e", true},   // the next sibling
        {"c", "sub", "d", "top a b sub c e", true},   // the next child of an inner level
        {"c", "top", "sub", "top a b sub c e", true}, // the level that walks its children
        {"d", "top", "e", "top a b sub c d", true},   // the next sibling of an ancestor
        {"b", "", "", "top a b", false},              // the hook stops the walk
    };
    for (const Case &c : cases) {
        EnumRun run;
        auto make_named = [&](NqCLID clid, const char *name, NqOBJ *parent) {
            NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
            run.names[o] = name;
            if (parent) NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, o);
            return o;
        };
        NqOBJ *top = make_named(NqCLID_LEVEL, "top", nullptr);
        make_named(NqCLID_PRIMITIVE, "a", top);
        make_named(NqCLID_PRIMITIVE, "b", top);
        NqOBJ *sub = make_named(NqCLID_LEVEL, "sub", top);
        make_named(NqCLID_PRIMITIVE, "c", sub);
        make_named(NqCLID_PRIMITIVE, "d", sub);
        make_named(NqCLID_PRIMITIVE, "e", top);
        run.at = c.at;
        for (auto &kv : run.names) {
            if (kv.second == c.level) run.level = kv.first;
            if (kv.second == c.victim) run.victim = kv.first;
        }
        const bool completed =
            NqSendMsg(top, NqPRIMM_ENUM, NqRA_Hook, (void *)&enum_hook, NqRA_HookData, &run, NqTAG_END) != nullptr;
        std::string seen;
        for (const std::string &s : run.seen) seen += (seen.empty() ? "" : " ") + s;
        EXPECT_EQ(seen, c.seen) << c.at << " removes " << c.victim;
        EXPECT_EQ(completed, c.completes) << c.at << " removes " << c.victim;
        NqObjectDelete(top);
    }
}

namespace {

// Replaces the object named `at` by a new primitive at the end of its level, deleting it, and
// checks the object the hook was given is still there (deleted, not freed) after it.
struct ReplaceRun {
    std::map<NqOBJ *, std::string> names;
    std::vector<std::string> seen;
    std::string at;
    NqOBJ *level = nullptr;
    bool readable = true;
};

int replace_hook(NqOBJ *obj, void *data)
{
    ReplaceRun *run = (ReplaceRun *)data;
    const std::string name = run->names.count(obj) ? run->names[obj] : "new";
    run->seen.push_back(name);
    if (name != run->at) return 1;
    NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(run->level, NqLEVM_ADDTAIL, NULL, NULL, fresh);
    NqSendMsgA3(run->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, obj);
    run->readable = NqObjectIsDeleted(obj) != 0; // taken apart, not freed while the walk holds it
    return 1;
}

} // namespace

// A hook may replace the object it is given (a level with children too): the walk goes over the
// children the levels held when it began, passes over what the replaced object held, and never
// reaches the objects a hook added.
TEST_F(LevelTest, EnumerationSurvivesItsHookReplacingObjects)
{
    struct Case {
        const char *at, *level, *seen;
    } cases[] = {
        {"b", "top", "top a b sub c d e"},
        {"sub", "top", "top a b sub e"},
        {"c", "sub", "top a b sub c d e"},
    };
    for (const Case &c : cases) {
        ReplaceRun run;
        auto make_named = [&](NqCLID clid, const char *name, NqOBJ *parent) {
            NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
            run.names[o] = name;
            if (parent) NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, o);
            return o;
        };
        NqOBJ *top = make_named(NqCLID_LEVEL, "top", nullptr);
        make_named(NqCLID_PRIMITIVE, "a", top);
        make_named(NqCLID_PRIMITIVE, "b", top);
        NqOBJ *sub = make_named(NqCLID_LEVEL, "sub", top);
        make_named(NqCLID_PRIMITIVE, "c", sub);
        make_named(NqCLID_PRIMITIVE, "d", sub);
        make_named(NqCLID_PRIMITIVE, "e", top);
        run.at = c.at;
        run.level = std::string(c.level) == "top" ? top : sub;
        EXPECT_NE(NqSendMsg(top, NqPRIMM_ENUM, NqRA_Hook, (void *)&replace_hook, NqRA_HookData, &run, NqTAG_END),
                  nullptr);
        std::string seen;
        for (const std::string &s : run.seen) seen += (seen.empty() ? "" : " ") + s;
        EXPECT_EQ(seen, c.seen) << c.at;
        EXPECT_TRUE(run.readable) << c.at;
        // The replacement took the place: the level holds as many children as before.
        EXPECT_EQ(NqHostLevelChildCount(run.level), std::string(c.level) == "top" ? 4 : 2) << c.at;
        NqObjectDelete(top);
    }
}

// INSERT puts a child at the end as ADDTAIL does; neither moves the child within its new parent.
TEST_F(LevelTest, InsertAndAddTailKeepTheChildsMatrix)
{
    NqMATRIX lm, cm;
    NqMxTranslate(lm, 10, 0, 0);
    NqMxTranslate(cm, 0, 2, 0);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Matrix, lm, NqTAG_END);
    made.push_back(level);
    NqOBJ *first = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, first);
    for (int method : {NqLEVM_ADDTAIL, NqPRIMM_INSERT}) {
        NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqPRIMA_Matrix, cm, NqTAG_END);
        ASSERT_EQ(NqSendMsgA3(level, method, level, NULL, child), child) << method;
        NqINT n = 0;
        NqGetAttrs(level, NqLEVA_SubCount, &n, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(n - 1)), child) << method;
        NqFLOAT(*kept)[4] = nullptr;
        NqGetAttrs(child, NqPRIMA_Matrix, &kept, NqTAG_END);
        EXPECT_EQ(kept[1][3], 2) << method;
        NqVECTOR origin = {0, 0, 0};
        NqSendMsgA3(child, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
        EXPECT_EQ(origin.r, 10) << method;
        EXPECT_EQ(origin.s, 2) << method;
    }
    // Nothing to insert, or a primitive that takes no children: ignored, without an error.
    NqINT before = NqHostLevelChildCount(level);
    clearErrors();
    EXPECT_TRUE(NqSendMsgA3(level, NqTTM_RECONSTRUCTOPTIMIZED, NULL, NULL, NULL)); // as a building sends them
    EXPECT_EQ(NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(first, NqPRIMM_INSERT, NULL, NULL, make(NqCLID_PRIMITIVE)), nullptr);
    EXPECT_EQ(NqHostLevelChildCount(level), before);
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

// Rebuilds that ask for more rebuilds run until none asks again, within a bound of rounds.
TEST_F(LevelTest, RebuildsRunUntilQuietWithinABoundOfRounds)
{
    struct Case {
        const char *what;
        int ask_again;
        bool idle_loop;
        int executed, waiting;
        bool reported;
    } cases[] = {
        {"settles at the call", 3, false, 4, 0, false},
        {"does not settle at the call", 50, false, 10, 1, false},
        {"settles in the idle loop", 20, true, 21, 0, false},
        {"does not settle in the idle loop", 1000, true, 32, 1, true},
    };
    for (const Case &c : cases) {
        clearErrors();
        NqOBJ *a = make(CLID_REBUILDER);
        rb(a)->ask_again = c.ask_again;
        reconstruct(a);
        if (c.idle_loop) {
            while (NqAppDoIdle(app)) {}
        } else {
            EXPECT_EQ(NqHostRunReconstructsUntilQuiet(10), c.executed) << c.what;
        }
        EXPECT_EQ(rb(a)->executed, c.executed) << c.what;
        EXPECT_EQ(NqHostReconstructsWaiting(), c.waiting) << c.what;
        EXPECT_EQ(!errors().empty(), c.reported) << c.what;
        rb(a)->ask_again = 0;
        NqHostRunReconstructs(); // the next test starts with an empty queue
    }
}

namespace {

// A primitive whose box is the unit cube of its own space.
constexpr NqCLID CLID_UNITBOX = 3320;
void *unitbox_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqPRIMM_COMPUTEBOUNDINGBOX && (NqOBJ *)cl != obj && p3) {
        *(NqBOUNDINGBOX *)p3 = {0, 1, 0, 1, 0, 1};
        return (void *)1;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A unit box that deletes `box_victim` while it answers its box (once).
NqOBJ *box_victim = nullptr;
constexpr NqCLID CLID_DELETINGBOX = 3321;
void *deletingbox_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqPRIMM_COMPUTEBOUNDINGBOX && (NqOBJ *)cl != obj && p3) {
        if (NqOBJ *victim = box_victim) {
            box_victim = nullptr;
            NqObjectDelete(victim);
        }
        *(NqBOUNDINGBOX *)p3 = {0, 1, 0, 1, 0, 1};
        return (void *)1;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A level's box holds its children's boxes carried through their matrices (also of a level
// inside it); a level without such children leaves the box as given.
TEST_F(LevelTest, TheBoundingBoxHoldsTheChildrenInTheLevelsSpace)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_PRIMITIVE, CLID_UNITBOX, unitbox_dispatch, 0, NqRCA_Name, "unitbox", NqTAG_END));
    NqOBJ *outer = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *a = (NqOBJ *)NqObjectCreate(CLID_UNITBOX, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(CLID_UNITBOX, NqTAG_END);
    NqOBJ *plain = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqMATRIX m;
    NqMxIdentity(m);
    m[0][0] = 2; // a stretched along x
    NqSetAttrs(a, NqPRIMA_Matrix, m, NqTAG_END);
    NqMxIdentity(m);
    m[1][3] = -3; // the inner level moved down
    NqSetAttrs(inner, NqPRIMA_Matrix, m, NqTAG_END);
    NqSendMsgA3(inner, NqLEVM_ADDTAIL, NULL, NULL, b);
    for (NqOBJ *o : {a, inner, plain}) NqSendMsgA3(outer, NqLEVM_ADDTAIL, NULL, NULL, o);

    NqBOUNDINGBOX box = {7, 7, 7, 7, 7, 7};
    ASSERT_TRUE(NqSendMsgA3(outer, NqPRIMM_COMPUTEBOUNDINGBOX, NULL, NULL, &box));
    const NqFLOAT got[] = {box.minx, box.maxx, box.miny, box.maxy, box.minz, box.maxz};
    const NqFLOAT want[] = {0, 2, -3, 1, 0, 1};
    for (int i = 0; i < 6; i++) EXPECT_DOUBLE_EQ(got[i], want[i]) << i;

    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(empty, NqLEVM_ADDTAIL, NULL, NULL, (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END));
    box = {7, 8, 7, 8, 7, 8};
    ASSERT_TRUE(NqSendMsgA3(empty, NqPRIMM_COMPUTEBOUNDINGBOX, NULL, NULL, &box));
    EXPECT_EQ(box.minx, 7);
    EXPECT_EQ(box.maxz, 8);
    NqObjectDelete(empty);
    NqObjectDelete(outer);
}

} // namespace

// The walk over the children for the box survives a child that, while it answers, deletes
// itself, the next child or the level: a deleted child adds nothing, and a deleted level has
// no box (AddressSanitizer reads nothing freed).
TEST_F(LevelTest, TheBoundingBoxWalkSurvivesAChildDeletingWhatItWalks)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_PRIMITIVE, CLID_UNITBOX, unitbox_dispatch, 0, NqRCA_Name, "unitbox", NqTAG_END));
    ASSERT_TRUE(NqClassCreate(NqCLID_PRIMITIVE, CLID_DELETINGBOX, deletingbox_dispatch, 0, NqRCA_Name, "deletingbox",
                              NqTAG_END));
    enum class Victim { Itself, Next, Level };
    struct Case {
        const char *what;
        Victim victim;
        bool answered;
        NqFLOAT maxx; // of the box answered
    } cases[] = {{"itself", Victim::Itself, true, 1},
                 {"the next child", Victim::Next, true, 1},
                 {"the level", Victim::Level, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *first = (NqOBJ *)NqObjectCreate(CLID_DELETINGBOX, NqTAG_END);
        NqOBJ *next = (NqOBJ *)NqObjectCreate(CLID_UNITBOX, NqTAG_END);
        NqMATRIX m;
        NqMxIdentity(m);
        m[0][3] = 5; // the next child lies further along x
        NqSetAttrs(next, NqPRIMA_Matrix, m, NqTAG_END);
        for (NqOBJ *o : {first, next}) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        box_victim = c.victim == Victim::Itself ? first : c.victim == Victim::Next ? next : level;
        NqBOUNDINGBOX box = {7, 7, 7, 7, 7, 7};
        const bool answered = NqSendMsgA3(level, NqPRIMM_COMPUTEBOUNDINGBOX, NULL, NULL, &box) != nullptr;
        EXPECT_EQ(answered, c.answered);
        if (c.victim == Victim::Next) {
            EXPECT_EQ(box.maxx, c.maxx);
        } else if (c.victim == Victim::Itself) {
            EXPECT_EQ(box.minx, 5); // only the next child's box
        }
        if (c.victim != Victim::Level) NqObjectDelete(level);
    }
    box_victim = nullptr;
}

namespace {

// A copied level holds copies of its shapes that own their points: editing a copy leaves the
// original alone, and the original and the copy go away apart (a shared curve, polygon,
// triangle set or group was freed twice); a copied group holds its targets itself.
TEST_F(LevelTest, ACopiedLevelHoldsShapesOfItsOwn)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    const NqVECTOR line[2] = {{0, 0, 0}, {1, 0, 0}};
    NqOBJ *curve =
        (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(2), NqNUA_Points3, line, NqTAG_END);
    NqOBJ *polygon = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, nqw(4), NqTAG_END);
    NqOBJ *triset = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTAG_END);
    NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqOBJ *targets[] = {target, NULL};
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_GROUP, NqGROUPA_Targets, targets, NqTAG_END);
    ASSERT_TRUE(level && curve && polygon && triset && target && group);
    NqSendMsgA(target, NqRM_REF, NULL); // the test's own hold
    for (NqOBJ *o : {curve, polygon, triset, group}) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA(level, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqOBJ *curve2 = (NqOBJ *)NqSendMsgA3(copy, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(0));
    NqOBJ *polygon2 = (NqOBJ *)NqSendMsgA3(copy, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(1));
    ASSERT_TRUE(curve2 && polygon2 && curve2 != curve && polygon2 != polygon);
    const NqVECTOR moved[3] = {{5, 5, 5}, {6, 5, 5}, {7, 5, 5}};
    NqSetAttrs(curve2, NqNUA_Count, nqw(3), NqNUA_Points3, moved, NqTAG_END);
    NqSetAttrs(polygon2, NqPOLYGONA_Count, nqw(6), NqTAG_END);
    NqINT count = 0, corners = 0;
    NqGetAttrs(curve, NqNUA_Count, &count, NqTAG_END);
    NqGetAttrs(polygon, NqPOLYGONA_Count, &corners, NqTAG_END);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(corners, 4);

    NqObjectDelete(level);
    NqINT refs = 0;
    NqGetAttrs(target, NqRA_RefCount, &refs, NqTAG_END);
    EXPECT_EQ(refs, 2); // the test and the copied group
    NqObjectDelete(copy);
    NqGetAttrs(target, NqRA_RefCount, &refs, NqTAG_END);
    EXPECT_EQ(refs, 1);
    NqSendMsgA(target, NqRM_UNREF, NULL);
}

} // namespace

TEST_F(LevelTest, AChildGoesInAfterItsPredecessorAndTheRemoveNoteTakesItOut)
{
    NqOBJ *level = make(NqCLID_LEVEL);
    NqOBJ *a = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END), *b = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END),
          *c = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END), *stray = make(NqCLID_PRIMITIVE);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, a);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, b);
    EXPECT_EQ(NqSendMsgA3(level, NqLEVM_INSERT, NULL, a, c), c);
    EXPECT_EQ(NqSendMsgA3(level, NqLEVM_INSERT, NULL, stray, make(NqCLID_PRIMITIVE)), nullptr); // not a child
    const NqOBJ *order[] = {a, c, b};
    for (int i = 0; i < 3; i++) EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i)), order[i]);
    NqSendMsgA3(level, NqPRIMM_REMOVE, NULL, NULL, c);
    EXPECT_EQ(NqHostLevelChildCount(level), 2);
    EXPECT_EQ(NqSendMsgA3(level, NqPRIMM_REMOVE, NULL, NULL, NULL), nullptr); // a note without a child
    NqOBJ *head = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_INSERT, NULL, NULL, head); // no predecessor: at the head
    EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(0)), head);
}

namespace {

// A child whose deletion looks at the level it lay in: at that moment the level must no longer
// list it (whatever the child's own deletion sends the level, it meets a consistent list).
constexpr NqCLID CLID_WATCHER = 990112u;
NqOBJ *watched_level = nullptr;
int listed_while_deleted = -1;
void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_DELETE && (NqOBJ *)cl != obj && watched_level) {
        listed_while_deleted = 0;
        for (intptr_t i = 0;
             NqOBJ *c = (NqOBJ *)NqSendMsgA3(watched_level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i); i++)
            listed_while_deleted += c == obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(LevelTest, ARemovedChildIsUnlinkedBeforeItsLastReferenceGoes)
{
    ASSERT_NE(NqClassCreate(NqCLID_PRIMITIVE, CLID_WATCHER, watcher_dispatch, 0, NqRCA_Name, "watcher", NqTAG_END),
              nullptr);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_NE(level, nullptr);
    for (int p1 : {0, 1}) {
        NqOBJ *child = (NqOBJ *)NqObjectCreate(CLID_WATCHER, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
        watched_level = level;
        listed_while_deleted = -1;
        NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(p1), NULL, child); // the level held the only reference
        watched_level = nullptr;
        EXPECT_EQ(listed_while_deleted, 0) << "p1 " << p1 << ": deleted, and no longer listed then";
        EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL), nullptr);
    }
    NqObjectDelete(level);
}

} // namespace
