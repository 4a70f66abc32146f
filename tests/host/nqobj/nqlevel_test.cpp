// The host's deferred rebuilds, animated-tag messages and the level's children, kind of
// combination and copies.
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqobj/nqcube.h"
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
        {"a newer primitive", NqCLID_PRIMITIVE, 2, false, 0},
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
