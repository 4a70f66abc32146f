// Classes, objects and messages: registration, layout, lookup, sending, the root's
// methods and attributes, reference counts, caller-supplied memory, extension methods.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "nqsystem/nqsystem.h"
#include "oops_fixture.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"

// The catalogue calls of this test program, recorded on their way to the host's catalogues.
struct CatalogueOpen {
    std::string library, section;
    NqLOCALE *table;
};
static std::vector<CatalogueOpen> g_opened;
static std::vector<NqLOCALE *> g_closed;

extern "C" NqLOCALE *NqAppOpenLocale(NqAPP *app, const char *library, const char *section, NqLOCALE *table, int count)
{
    using Open = NqLOCALE *(*)(NqAPP *, const char *, const char *, NqLOCALE *, int);
    static Open host_open = (Open)dlsym(RTLD_NEXT, "NqAppOpenLocale");
    NqLOCALE *opened = host_open(app, library, section, table, count);
    g_opened.push_back({library ? library : "", section ? section : "", opened});
    return opened;
}

extern "C" void NqAppCloseLocale(NqAPP *app, NqLOCALE *table, int count)
{
    using Close = void (*)(NqAPP *, NqLOCALE *, int);
    static Close host_close = (Close)dlsym(RTLD_NEXT, "NqAppCloseLocale");
    g_closed.push_back(table);
    host_close(app, table, count);
}

// The kernel's allocator, with a block a test may hand out next: as an allocator that reuses
// the address of memory given back to it.
static std::atomic<void *> g_reused_block{nullptr};

extern "C" void *NqAllocMem(size_t size, int flags)
{
    using Alloc = void *(*)(size_t, int);
    static Alloc kernel_alloc = (Alloc)dlsym(RTLD_NEXT, "NqAllocMem");
    void *reused = g_reused_block.exchange(nullptr);
    if (!reused) return kernel_alloc(size, flags);
    if (flags & NqMEMF_CLEAR) memset(reused, 0, size);
    return reused;
}

namespace {

// The box class's own instances, and the totals of the shape and root classes.
void expect_instances(int box, int shape_total, int root_total)
{
    int got_box = -1, got_shape = -1, got_root = -1;
    NqGetClassAttrs(CLID_BOX, NqRCA_Instances, &got_box, NqTAG_END);
    NqGetClassAttrs(CLID_SHAPE, NqRCA_TotalInstances, &got_shape, NqTAG_END);
    NqGetClassAttrs(NqCLID_ROOT, NqRCA_TotalInstances, &got_root, NqTAG_END);
    EXPECT_EQ(got_box, box);
    EXPECT_EQ(got_shape, shape_total);
    EXPECT_EQ(got_root, root_total);
}

NqCLASS *make_class(NqCLID super, NqCLID id, int isize, NqDISPATCHER d = NULL, const char *name = NULL)
{
    if (name) return NqClassCreate(super, id, d, isize, NqRCA_Name, name, NqTAG_END);
    return NqClassCreate(super, id, d, isize, NqTAG_END);
}

TEST_F(OopsTest, LayoutOfAChainFollowsTheRoot)
{
    NqCLASS *root = NqClassFind(NqCLID_ROOT);
    ASSERT_NE(root, nullptr);
    NqCLASS *a = make_class(NqCLID_ROOT, 3100, 20);
    NqCLASS *b = make_class(3100, 3101, 8);
    NqCLASS *c = make_class(3101, 3102, 0);
    ASSERT_TRUE(a && b && c);

    struct Row {
        NqCLASS *cl;
        int offset;
        int total;
    } rows[] = {
        {root, 0, (int)sizeof(NqOBJECT)},
        {a, (int)sizeof(NqOBJECT), (int)sizeof(NqOBJECT) + 24},
        {b, (int)sizeof(NqOBJECT) + 24, (int)sizeof(NqOBJECT) + 32},
        {c, (int)sizeof(NqOBJECT) + 32, (int)sizeof(NqOBJECT) + 32},
    };
    for (auto &r : rows) {
        EXPECT_EQ(r.cl->offset, r.offset) << r.cl->object.clid;
        EXPECT_EQ(r.cl->totalisize, r.total) << r.cl->object.clid;
    }
    EXPECT_STREQ(a->object.name, "private"); // registered without a name

    NqOBJ *o = NqObjectCreate(3101, NqTAG_END);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(NqCL_IADDR(b, o), (char *)o + sizeof(NqOBJECT) + 24);
    EXPECT_EQ(NqCL_OADDR(b, NqCL_IADDR(b, o)), o);
    int isize = 0;
    NqGetAttrs(o, NqRA_InstanceSize, &isize, NqTAG_END);
    EXPECT_EQ(isize, b->totalisize);
    NqObjectDelete(o);
}

TEST_F(OopsTest, KindTestsCountThePositionInTheChain)
{
    ASSERT_TRUE(RegisterBoxClass());
    make_class(NqCLID_ROOT, 3200, 4);
    NqOBJ *box = NqObjectCreate(CLID_BOX, NqTAG_END);
    ASSERT_NE(box, nullptr);
    struct {
        NqCLID id;
        int pos;
    } rows[] = {{CLID_BOX, 1}, {CLID_SHAPE, 2}, {NqCLID_ROOT, 3}, {3200, 0}, {4711, 0}};
    for (auto &r : rows) {
        EXPECT_EQ(NqObjectIsOfKind(box, r.id), r.pos) << r.id;
        EXPECT_EQ(NqClassIdIsOfKind(CLID_BOX, r.id), r.pos ? 1 : 0) << r.id;
    }
    EXPECT_EQ(NqClassIdIsOfKind(4711, NqCLID_ROOT), 0); // unregistered

    // ISYOURTAG: a class's own methods and attributes only.
    NqOBJ *shape = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    struct {
        unsigned tag;
        intptr_t mine;
    } tags[] = {{CLID_SHAPE * 1000 + 4, 1},
                {CLID_SHAPE * 1000 + 501, 1},
                {CLID_SHAPE * 1000, 0},
                {(CLID_SHAPE + 1) * 1000, 0},
                {501, 0}};
    for (auto &t : tags)
        EXPECT_EQ((intptr_t)NqSendMsgA(shape, NqRM_ISYOURTAG, (void *)(uintptr_t)t.tag), t.mine) << t.tag;
    NqObjectDelete(shape);
    NqObjectDelete(box);
}

TEST_F(OopsTest, SecondRegistrationKeepsTheFirstClass)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqCLASS *first = NqClassFind(CLID_SHAPE);
    int setups = g_counters.shape_setclattr;
    NqCLASS *again = NqClassCreate(NqCLID_ROOT, CLID_SHAPE, NULL, 999, NqRCA_Name, "other", NqTAG_END);
    EXPECT_EQ(again, first);
    EXPECT_EQ(g_counters.shape_setclattr, setups); // no second SETCLATTR
    EXPECT_STREQ(first->object.name, "shape");
    EXPECT_EQ(first->instancesize, (int)sizeof(ShapeData));

    // A class of another dispatcher claiming the id gets nothing, reported once; the registered
    // class stays as it was.
    NqCLASS *claim = NqClassCreate(NqCLID_ROOT, CLID_SHAPE, NqRootDispatch, 4096, NqTAG_END);
    EXPECT_EQ(claim, nullptr);
    EXPECT_EQ(error_count("Conflicting ClassID"), 1);
    EXPECT_EQ(NqClassFind(CLID_SHAPE), first);
    EXPECT_EQ(first->instancesize, (int)sizeof(ShapeData));
}

// A plug-in may still name its class the classic way: three defines and NqDEFAULTCLASSTAGS.
#define NqCLASSNAME "nqclassic"
#define NqORGANIZATIONNAME "Classic Maker"
#define NqLIBRARYNAME "nqclassiclib"
TEST_F(OopsTest, DefaultClassTagsNameTheClass)
{
    NqCLASS *cl = NqClassCreate(NqCLID_ROOT, CLID_SHAPE, NULL, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    ASSERT_NE(cl, nullptr);
    EXPECT_STREQ(cl->object.name, "nqclassic");
    EXPECT_STREQ(cl->organization, "Classic Maker");
    EXPECT_STREQ(cl->libraryname, "nqclassiclib");
}
#undef NqCLASSNAME
#undef NqORGANIZATIONNAME
#undef NqLIBRARYNAME

TEST_F(OopsTest, MissingSuperclassFailsAndLeavesNoEntry)
{
    EXPECT_EQ(make_class(4711, 3300, 8), nullptr);
    EXPECT_TRUE(error_contains("Class Not Installed: 4711 (?)"));
    EXPECT_EQ(NqClassFind(3300), nullptr);
}

TEST_F(OopsTest, TableEdgesAndBoundedIds)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(NqClassFind(5000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(NqClassFind(5001), nullptr);
    EXPECT_EQ(NqClassFind(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ASSERT_NE(make_class(NqCLID_ROOT, 5000, 4), nullptr);
    EXPECT_EQ(app.lookupsize, 5100u);
    EXPECT_EQ(app.max_clid, 5000u);

    // Absurd ids are refused instead of growing the table without bound.
    EXPECT_EQ(make_class(NqCLID_ROOT, 0xFFFFFFF0u, 4), nullptr);
    EXPECT_EQ(make_class(NqCLID_ROOT, NqCL_MAXCLID + 1, 4), nullptr);
    EXPECT_EQ(app.lookupsize, 5100u);
    EXPECT_TRUE(error_contains("out of range"));
}

TEST_F(OopsTest, NullDispatcherAnswersAsTheSuperclass)
{
    ASSERT_TRUE(RegisterShapeClass());
    ASSERT_NE(make_class(CLID_SHAPE, 3400, 4), nullptr);
    NqOBJ *o = NqObjectCreate(3400, SHA_Size, 7, NqTAG_END);
    ASSERT_NE(o, nullptr);
    int size = 0;
    EXPECT_EQ(NqGetAttrs(o, SHA_Size, &size, NqTAG_END), 0);
    EXPECT_EQ(size, 7);
    NqObjectDelete(o);
}

TEST_F(OopsTest, SetAppliesKnownTagsAndAnswersTheUnknownOne)
{
    ASSERT_TRUE(RegisterBoxClass());
    NqOBJ *o = NqObjectCreate(CLID_BOX, NqTAG_END);
    double depth = 2.5;
    NqTAG tags[] = {{SHA_Size, (void *)9},
                    {CLID_BOX * 1000 + 599, (void *)1},
                    {BOXA_Depth, &depth},
                    {NqRA_Name, (void *)"b1"},
                    {NqTAG_END, NULL}};
    EXPECT_NE(NqSetAttrsA(o, tags), nullptr);
    EXPECT_TRUE(error_contains("Undefined Attribute 3001:3001599"));
    ShapeData *d = (ShapeData *)NqCL_IADDR(NqClassFind(CLID_SHAPE), o);
    EXPECT_EQ(d->size, 9);
    EXPECT_EQ(((BoxData *)NqCL_IADDR(NqClassFind(CLID_BOX), o))->depth, 2.5);
    EXPECT_STREQ(((NqOBJECT *)o)->name, "b1");
    EXPECT_EQ(NqSetAttrs(o, NqTAG_END), 0);

    // Methods nobody handles are reported too.
    EXPECT_EQ(NqSendMsgA(o, NqRM_UPDATE, NULL), nullptr);
    EXPECT_TRUE(error_contains("Undefined Method 3001:8"));
    NqObjectDelete(o);
}

// A class that counts the entries of every SET it receives.
static int counted_entries = 0;
static void *counting_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SET) {
        counted_entries = 0;
        NqTAG *state = (NqTAG *)p3;
        while (NqTagNext(&state)) counted_entries++;
        return NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

#define P5(t) t, 1, t, 1, t, 1, t, 1, t, 1
#define P50(t) P5(t), P5(t), P5(t), P5(t), P5(t), P5(t), P5(t), P5(t), P5(t), P5(t)
#define P250(t) P50(t), P50(t), P50(t), P50(t), P50(t)

TEST_F(OopsTest, GatheringStopsAfter255Pairs)
{
    ASSERT_NE(make_class(NqCLID_ROOT, 3500, 0, counting_dispatch), nullptr);
    NqOBJ *o = NqObjectCreate(3500, NqTAG_END);
    NqSetAttrs(o, P250(600), P5(601), NqTAG_END);
    EXPECT_EQ(counted_entries, 255);
    EXPECT_FALSE(error_contains("too many tags"));
    NqSetAttrs(o, P250(600), P5(601), 602, 1, NqTAG_END);
    EXPECT_EQ(counted_entries, 255);
    EXPECT_TRUE(error_contains("too many tags"));
    NqObjectDelete(o);
}

TEST_F(OopsTest, LongSetListsReachTheSuperclassWhole)
{
    // A chained list longer than the collecting array: every pair the subclass does not
    // handle still reaches the superclass, nothing is written past the array.
    ASSERT_TRUE(RegisterBoxClass());
    NqOBJ *o = NqObjectCreate(CLID_BOX, NqTAG_END);
    std::vector<NqTAG> tags(600, NqTAG{SHA_Size, (void *)1});
    tags[599] = {SHA_Size, (void *)42};
    tags.push_back({NqTAG_END, NULL});
    EXPECT_EQ(NqSetAttrsA(o, tags.data()), nullptr);
    EXPECT_EQ(((ShapeData *)NqCL_IADDR(NqClassFind(CLID_SHAPE), o))->size, 42);
    NqObjectDelete(o);
}

TEST_F(OopsTest, ReferenceCountLifetimes)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqOBJ *fresh = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(fresh, NqRM_UNREF, NULL), nullptr); // a fresh object goes at once
    EXPECT_EQ(g_counters.shape_deletes, 1);

    NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(o, NqRM_REF, NULL), o);
    EXPECT_EQ(NqSendMsgA(o, NqRM_REF, NULL), o);
    int count = 0;
    NqGetAttrs(o, NqRA_RefCount, &count, NqTAG_END);
    EXPECT_EQ(count, 2);
    NqSetAttrs(o, NqRA_RefCount, 100, NqTAG_END);
    EXPECT_TRUE(error_contains("Cannot set refcount"));
    EXPECT_EQ(NqSendMsgA(o, NqRM_UNREF, NULL), o);
    EXPECT_EQ(NqSendMsgA(o, NqRM_UNREF, NULL), nullptr);
    EXPECT_EQ(g_counters.shape_deletes, 2);
}

// The root ends every chain: a SET answers NULL when it took each tag, else the entry of the one
// it refused; the links of a list are the list's (joined with List), not set by hand.
TEST_F(OopsTest, TheRootAnswersTheEntryItRefuses)
{
    NqLIST list;
    NqNewList(&list);
    NqOBJ *a = NqObjectCreate(NqCLID_ROOT, NqRA_List, &list, NqTAG_END);
    NqOBJ *b = NqObjectCreate(NqCLID_ROOT, NqTAG_END);
    ASSERT_TRUE(a && b);
    struct Case {
        const char *what;
        NqINT tag;
        void *value;
        bool refused;
        const char *report;
    } cases[] = {
        {"a name", NqRA_Name, (void *)"named", false, nullptr},
        {"a static name", NqRA_StaticName, (void *)"static", false, nullptr},
        {"the reference count", NqRA_RefCount, NqIntToWord(3), true, "Cannot set refcount"},
        {"the next of a list", NqRA_Next, a, true, nullptr},
        {"the previous of a list", NqRA_Previous, a, true, nullptr},
        {"the object itself", NqRA_Self, a, true, nullptr},
        {"the class id", NqRA_ClassID, NqIntToWord(3000), true, nullptr},
        {"a tag of no class", 424242, NqIntToWord(1), true, "Undefined Attribute"},
    };
    for (const Case &c : cases) {
        errors.clear();
        NqTAG tags[] = {{NqRA_Name, (void *)"b"}, {c.tag, c.value}, {NqTAG_END, NULL}};
        EXPECT_EQ(NqSetAttrsA(b, tags), c.refused ? (void *)&tags[1] : nullptr) << c.what;
        if (c.report) EXPECT_TRUE(error_contains(c.report)) << c.what;
    }
    NqOBJ *next = a, *self = nullptr;
    int count = -1;
    NqTAG get[] = {{NqRA_Next, &next}, {NqRA_Self, &self}, {NqRA_RefCount, &count}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqGetAttrsA(b, get), nullptr);
    EXPECT_EQ(next, nullptr); // in no list: the refused links left it alone
    EXPECT_EQ(self, b);
    EXPECT_EQ(count, 0);
    NqSetAttrs(b, NqRA_List, &list, NqTAG_END);
    NqGetAttrs(a, NqRA_Next, &next, NqTAG_END);
    EXPECT_EQ(next, b);
    NqRemove((NqNODE *)a);
    NqRemove((NqNODE *)b);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(OopsTest, ConcurrentUnrefDeletesExactlyOnce)
{
    ASSERT_TRUE(RegisterShapeClass());
    const int threads = 8, per_thread = 2000;
    for (int round = 0; round < 5; round++) {
        NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
        for (int i = 0; i < threads * per_thread; i++) NqSendMsgA(o, NqRM_REF, NULL);
        std::atomic<int> nulls{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; t++)
            pool.emplace_back([&] {
                for (int i = 0; i < per_thread; i++)
                    if (NqSendMsgA(o, NqRM_UNREF, NULL) == nullptr) nulls++;
            });
        for (auto &t : pool) t.join();
        EXPECT_EQ(nulls.load(), 1);
    }
    EXPECT_EQ(g_counters.shape_deletes, 5);
    EXPECT_EQ(NqClassFind(CLID_SHAPE)->instances, 0);
}

// An object deleted outright while references are held is taken apart at once, answers NULL
// with one report, and is freed by the last release (the sanitizer sees any early free or leak).
TEST_F(OopsTest, DeletedWhileReferencedIsTornDownAndFreedAtTheLastRelease)
{
    ASSERT_TRUE(RegisterBoxClass());
    NqOBJ *o = NqObjectCreate(CLID_BOX, NqRA_Name, "held", SHA_Size, 4, NqTAG_END);
    NqSendMsgA(o, NqRM_REF, NULL);
    NqSendMsgA(o, NqRM_REF, NULL);
    EXPECT_FALSE(NqObjectIsDeleted(o));
    EXPECT_EQ(NqObjectDelete(o), (void *)1);
    EXPECT_EQ(g_counters.shape_deletes, 1);
    EXPECT_TRUE(NqObjectIsDeleted(o));
    expect_instances(0, 0, 0);

    errors.clear();
    int size = -1;
    EXPECT_EQ(NqGetAttrs(o, SHA_Size, &size, NqTAG_END), 0);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(NqSendMsgA(o, NqRM_ISOFKIND, (void *)(uintptr_t)CLID_SHAPE), nullptr);
    EXPECT_EQ(NqObjectDelete(o), nullptr); // a second deletion does nothing
    EXPECT_EQ(g_counters.shape_deletes, 1);
    EXPECT_EQ(error_count("deleted object"), 1);

    EXPECT_EQ(NqSendMsgA(o, NqRM_UNREF, NULL), nullptr);
    EXPECT_TRUE(NqObjectIsDeleted(o)); // one reference is left
    EXPECT_EQ(NqSendMsgA(o, NqRM_UNREF, NULL), nullptr);

    // Without references the memory goes with the deletion, as before.
    NqOBJ *plain = NqObjectCreate(CLID_BOX, NqTAG_END);
    NqObjectDelete(plain);
    EXPECT_EQ(g_counters.shape_deletes, 2);
    expect_instances(0, 0, 0);
}

// A holder that releases while a deletion runs on another thread, or a deletion that races the
// last release: the object is taken apart once and freed once.
TEST_F(OopsTest, DeletionRacingReleasesTearsDownOnceAndFreesOnce)
{
    ASSERT_TRUE(RegisterShapeClass());
    const int holders = 4, per_holder = 500;
    for (int round = 0; round < 20; round++) {
        NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
        // The deleting thread holds a reference of its own, which it releases after the deletion.
        for (int i = 0; i < holders * per_holder + 1; i++) NqSendMsgA(o, NqRM_REF, NULL);
        std::vector<std::thread> pool;
        pool.emplace_back([o] {
            NqObjectDelete(o);
            NqSendMsgA(o, NqRM_UNREF, NULL);
        });
        for (int t = 0; t < holders; t++)
            pool.emplace_back([o] {
                for (int i = 0; i < per_holder; i++) NqSendMsgA(o, NqRM_UNREF, NULL);
            });
        for (auto &t : pool) t.join();
    }
    EXPECT_EQ(g_counters.shape_deletes, 20);
    EXPECT_EQ(NqClassFind(CLID_SHAPE)->instances, 0);
}

// Objects made in caller-supplied memory go back to it at the last release.
TEST_F(OopsTest, DeletedWhileReferencedInCallerMemoryIsFreedThroughIt)
{
    ASSERT_TRUE(RegisterShapeClass());
    struct Pool {
        int allocs = 0, frees = 0;
    } pool;
    NqMEMPARAM mem{[](void *key, NqSIZE size, int flags) -> void * {
                       ((Pool *)key)->allocs++;
                       return NqAllocMem(size, flags);
                   },
                   [](void *key, void *block, NqSIZE size) {
                       ((Pool *)key)->frees++;
                       NqFreeMem(block, size);
                   },
                   &pool};
    NqOBJ *o = NqAltObjectCreate(CLID_SHAPE, &mem, NqRA_Name, "pooled", NqTAG_END);
    NqSendMsgA(o, NqRM_REF, NULL);
    NqAltObjectDelete(o, &mem);
    EXPECT_EQ(pool.frees, 1); // the name
    NqSendMsgA(o, NqRM_UNREF, NULL);
    EXPECT_EQ(pool.allocs, 2);
    EXPECT_EQ(pool.frees, 2);
}

// A hold over a call: letting go never deletes what its owner keeps, deletes what all its
// referencing owners released during the hold, and frees what was deleted during it.
TEST_F(OopsTest, AHoldLetsGoAsTheOwnersLeftTheObject)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqOBJ *owned = NqObjectCreate(CLID_SHAPE, NqTAG_END); // its maker owns it at a count of 0
    {
        NqHeld held(owned);
        EXPECT_FALSE(held.deleted());
    }
    EXPECT_EQ(g_counters.shape_deletes, 0);
    EXPECT_EQ(((NqOBJECT *)owned)->ref_count, 0u);

    NqOBJ *referenced = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    NqSendMsgA(referenced, NqRM_REF, NULL); // a level's reference
    NqULONG from = NqObjectHold(referenced);
    EXPECT_EQ(from, 1u);
    NqSendMsgA(referenced, NqRM_UNREF, NULL); // the level lets it go during the hold
    EXPECT_EQ(g_counters.shape_deletes, 0);
    EXPECT_EQ(NqObjectLetGo(referenced, from), 0);
    EXPECT_EQ(g_counters.shape_deletes, 1);

    {
        NqHeld held(owned);
        NqObjectDelete(owned);
        EXPECT_TRUE(held.deleted());
        EXPECT_EQ(g_counters.shape_deletes, 2);
    } // freed here
    EXPECT_EQ(NqClassFind(CLID_SHAPE)->instances, 0);
}

// Holds that end out of order (a worker's hold outlasting the main thread's, two strips showing
// one interactor) decide as one hold would: the last of them keeps an object its owner keeps
// unreferenced, and deletes one its referencing owners released meanwhile. A kept hold answers
// NULL once its object was deleted, and lets go of it then.
TEST_F(OopsTest, HoldsEndingInAnyOrderLetGoAsOneHoldWould)
{
    ASSERT_TRUE(RegisterShapeClass());
    struct Case {
        const char *what;
        bool referenced;     // an owner's reference before the holds, released during them
        bool first_outlasts; // the first hold ends last
    } cases[] = {
        {"owned unreferenced, nested", false, true},
        {"owned unreferenced, crossed", false, false},
        {"released by its owner, nested", true, true},
        {"released by its owner, crossed", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int deletes = g_counters.shape_deletes;
        NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
        if (c.referenced) NqSendMsgA(o, NqRM_REF, NULL);
        const NqULONG first = NqObjectHold(o), second = NqObjectHold(o);
        if (c.referenced) NqSendMsgA(o, NqRM_UNREF, NULL);
        EXPECT_EQ(g_counters.shape_deletes, deletes);
        if (c.first_outlasts) {
            EXPECT_EQ(NqObjectLetGo(o, second), 1);
            EXPECT_EQ(NqObjectLetGo(o, first), c.referenced ? 0 : 1);
        } else {
            EXPECT_EQ(NqObjectLetGo(o, first), 1);
            EXPECT_EQ(NqObjectLetGo(o, second), c.referenced ? 0 : 1);
        }
        EXPECT_EQ(g_counters.shape_deletes, deletes + (c.referenced ? 1 : 0));
        if (!c.referenced) {
            EXPECT_EQ(((NqOBJECT *)o)->ref_count, 0u);
            NqObjectDelete(o);
        }
    }

    NqOBJ *shown = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    NqKEPTHOLD kept = {}, other = {};
    NqHoldKeep(&kept, shown);
    NqHoldKeep(&other, shown);
    EXPECT_EQ(NqHoldLive(&kept), shown);
    NqHoldDrop(&kept); // the first keeper goes first
    EXPECT_EQ(NqHoldLive(&other), shown);
    NqHoldKeep(&kept, shown);
    NqObjectDelete(shown); // its owner deletes it: taken apart, freed with the last keeper
    EXPECT_EQ(NqHoldLive(&kept), nullptr);
    EXPECT_EQ(kept.obj, nullptr);
    NqHoldKeep(&kept, shown); // a deleted object is not kept
    EXPECT_EQ(kept.obj, nullptr);
    EXPECT_EQ(NqHoldLive(&other), nullptr); // freed here
    EXPECT_EQ(NqClassFind(CLID_SHAPE)->instances, 0);
}

TEST_F(OopsTest, InstanceCountersFollowTheChain)
{
    ASSERT_TRUE(RegisterBoxClass());
    NqOBJ *boxes[3];
    for (auto &b : boxes) b = NqObjectCreate(CLID_BOX, NqTAG_END);
    NqOBJ *shape = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    NqObjectDelete(boxes[0]);
    expect_instances(2, 3, 3);
    int super_id = 0, root_super = 0, isize = 0;
    NqGetClassAttrs(CLID_SHAPE, NqRCA_SuperID, &super_id, NqRCA_ISize, &isize, NqTAG_END);
    NqGetClassAttrs(NqCLID_ROOT, NqRCA_SuperID, &root_super, NqTAG_END);
    EXPECT_EQ(super_id, 0);
    EXPECT_EQ(root_super, -1);
    EXPECT_EQ(isize, NqClassFind(CLID_SHAPE)->totalisize);
    NqObjectDelete(boxes[1]);
    NqObjectDelete(boxes[2]);
    NqObjectDelete(shape);
}

TEST_F(OopsTest, ReplacementRefusedWhileObjectsLive)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqCLASS *a = make_class(CLID_SHAPE, 3600, 8);
    NqCLASS *sub = make_class(3600, 3601, 16);
    ASSERT_TRUE(a && sub);
    int sub_offset = sub->offset;

    // An object of a subclass pins the layout as much as one of the class itself.
    NqOBJ *o = NqObjectCreate(3601, NqTAG_END);
    EXPECT_EQ(NqClassReplace(3600, 3650, NULL, 40, NqTAG_END), nullptr);
    EXPECT_TRUE(error_contains("Cannot Replace Class: 3600->3650"));
    NqObjectDelete(o);

    // An id held by another class is not taken over.
    EXPECT_EQ(NqClassReplace(3600, CLID_SHAPE, NULL, 40, NqTAG_END), nullptr);
    EXPECT_EQ(NqClassFind(CLID_SHAPE)->object.clid, (NqCLID)CLID_SHAPE);

    NqCLASS *r = NqClassReplace(3600, 3650, NULL, 40, NqTAG_END);
    ASSERT_EQ(r, a);
    EXPECT_EQ(NqClassFind(3650), a);
    EXPECT_EQ(NqClassFind(3600), a); // answers both ids
    EXPECT_EQ(sub->offset, sub_offset + 32);
    EXPECT_EQ(sub->totalisize, a->totalisize + 16);
}

TEST_F(OopsTest, ListMethodsAndNeighbours)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqLIST list;
    NqNewList(&list);
    NqOBJ *a = NqObjectCreate(CLID_SHAPE, NqRA_Name, "a", NqRA_List, &list, NqTAG_END);
    NqOBJ *b = NqObjectCreate(CLID_SHAPE, NqRA_Name, "x", NqRA_Name, "b", NqRA_List, &list, NqTAG_END);
    NqOBJ *c = NqObjectCreate(CLID_SHAPE, NqRA_Name, NULL, NqTAG_END);
    NqSendMsgA3(c, NqRM_INSERT, NULL, a, &list); // a, c, b
    EXPECT_STREQ(((NqOBJECT *)b)->name, "b");    // the second name wins
    EXPECT_EQ(((NqOBJECT *)c)->name, nullptr);

    NqOBJ *next = NULL, *prev = (NqOBJ *)1;
    NqGetAttrs(a, NqRA_Next, &next, NqRA_Previous, &prev, NqTAG_END);
    EXPECT_EQ(next, c);
    EXPECT_EQ(prev, nullptr);
    NqGetAttrs(b, NqRA_Next, &next, NqTAG_END);
    EXPECT_EQ(next, nullptr);

    // A copy gets no list links; a removed object reports no neighbours.
    NqOBJ *copy = NqSendMsgA(c, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqGetAttrs(copy, NqRA_Next, &next, NqRA_Previous, &prev, NqTAG_END);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(prev, nullptr);
    EXPECT_EQ(NqSendMsgA(c, NqRM_REMOVE, NULL), c);
    NqGetAttrs(c, NqRA_Next, &next, NqRA_Previous, &prev, NqTAG_END);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(prev, nullptr);
    EXPECT_EQ(NqNodeCount(&list), 2);

    // Enumeration over the list stops at the first 0.
    NqENUM e{[](NqOBJ *node, NqENUM *rec) {
                 (*(int *)rec->data)++;
                 return strcmp(((NqOBJECT *)node)->name, "a") == 0 ? 1 : 0;
             },
             NULL, &list};
    int calls = 0;
    e.data = &calls;
    EXPECT_EQ(NqSendClassMsgA(NqCLID_ROOT, NqRCM_ENUM, &e), (void *)0);
    EXPECT_EQ(calls, 2);

    for (NqOBJ *o : {a, b}) NqSendMsgA(o, NqRM_REMOVE, NULL);
    for (NqOBJ *o : {a, b, c, copy}) NqObjectDelete(o);
}

TEST_F(OopsTest, StaticNamesAreNotFreed)
{
    ASSERT_TRUE(RegisterShapeClass());
    static char label[] = "static label";
    NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    NqSetAttrs(o, NqRA_StaticName, label, NqTAG_END);
    EXPECT_EQ(((NqOBJECT *)o)->name, label);
    NqSetAttrs(o, NqRA_Name, "owned", NqTAG_END); // replacing a static name must not free it
    EXPECT_STREQ(label, "static label");
    NqSetAttrs(o, NqRA_StaticName, label, NqTAG_END);
    NqObjectDelete(o); // under the sanitizer a free of `label` would fail the test
    SUCCEED();
}

// Caller-supplied memory: counts of alloc and free through the parameters.
struct Pool {
    int allocs = 0, frees = 0;
    static void *alloc(void *key, NqSIZE size, int flags)
    {
        ((Pool *)key)->allocs++;
        void *p = malloc(size);
        if (p && (flags & NqMEMF_CLEAR)) memset(p, 0, size);
        return p;
    }
    static void release(void *key, void *mem, NqSIZE) { ((Pool *)key)->frees++, free(mem); }
};

TEST_F(OopsTest, CallerSuppliedMemoryIsUsedOnceEachWay)
{
    ASSERT_TRUE(RegisterShapeClass());
    Pool pool;
    NqMEMPARAM mp{Pool::alloc, Pool::release, &pool};
    NqCLASS *cl = NqClassFind(CLID_SHAPE);

    NqOBJ *o = NqAltObjectCreate(CLID_SHAPE, &mp, NqRA_Name, "pooled", NqTAG_END);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(pool.allocs, 2); // block and name
    EXPECT_EQ(cl->instances, 0);
    NqAltObjectDelete(o, &mp);
    EXPECT_EQ(pool.frees, 2);
    EXPECT_EQ(cl->instances, 0);
    EXPECT_EQ(cl->total_instances, 0);

    // Deleted without the parameters, it still goes back the way it came.
    NqOBJ *p = NqAltObjectCreate(CLID_SHAPE, &mp, NqTAG_END);
    NqSetAttrs(p, NqRA_Name, "renamed", NqTAG_END);
    NqObjectDelete(p);
    EXPECT_EQ(pool.allocs, 4);
    EXPECT_EQ(pool.frees, 4);
    EXPECT_EQ(cl->instances, 0);

    EXPECT_EQ(NqAltObjectCreate(4711, &mp, NqTAG_END), nullptr);
    EXPECT_TRUE(error_contains("Class Not Installed: 4711"));
}

// A memory pool: everything it handed out goes back at once when the pool is released, and its
// objects are never deleted one by one.
struct ReleasedPool {
    int allocs = 0, frees = 0;
    std::vector<void *> blocks;
    NqMEMPARAM param{alloc, release, this};

    static void *alloc(void *key, NqSIZE size, int)
    {
        ReleasedPool *pool = (ReleasedPool *)key;
        pool->allocs++;
        pool->blocks.push_back(calloc(1, size));
        return pool->blocks.back();
    }
    static void release(void *key, void *mem, NqSIZE)
    {
        ReleasedPool *pool = (ReleasedPool *)key;
        pool->frees++;
        pool->blocks.erase(std::find(pool->blocks.begin(), pool->blocks.end(), mem));
        free(mem);
    }
    // Gives back every block but `keep`, which the caller takes over.
    void release_all(void *keep = nullptr)
    {
        for (void *b : blocks)
            if (b != keep) free(b);
        blocks.clear();
    }
};

TEST_F(OopsTest, OrdinaryObjectAtAnAddressOfAReleasedPoolIsOrdinary)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqCLASS *cl = NqClassFind(CLID_SHAPE);
    struct Case {
        const char *what;
        bool tell; // the pool tells the object system that it releases its memory
    } cases[] = {{"pool that tells", true}, {"pool that does not tell", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReleasedPool pool;
        NqOBJ *pooled = NqAltObjectCreate(CLID_SHAPE, &pool.param, NqRA_Name, "pooled", NqTAG_END);
        ASSERT_NE(pooled, nullptr);
        if (c.tell) {
            EXPECT_EQ(NqAltMemoryReleased(&pool.param), 1);
        }
        pool.release_all(pooled);

        // The kernel's allocator hands out the pool object's old address to an ordinary object.
        g_reused_block = pooled;
        NqOBJ *plain = NqObjectCreate(CLID_SHAPE, NqRA_Name, "plain", NqTAG_END);
        ASSERT_EQ(plain, pooled);
        EXPECT_EQ(cl->instances, 1);
        NqSetAttrs(plain, NqRA_Name, "renamed", NqTAG_END);
        NqObjectDelete(plain);
        EXPECT_EQ(pool.allocs, 2); // the pool object's block and name, nothing of the plain object
        EXPECT_EQ(pool.frees, 0);
        EXPECT_EQ(cl->instances, 0);
        EXPECT_EQ(cl->total_instances, 0);
    }
}

TEST_F(OopsTest, ReleasingAPoolForgetsItsObjectsOnly)
{
    ASSERT_TRUE(RegisterShapeClass());
    ReleasedPool pool, other;
    NqOBJ *objects[3];
    for (NqOBJ *&o : objects) o = NqAltObjectCreate(CLID_SHAPE, &pool.param, NqRA_Name, "pooled", NqTAG_END);
    NqOBJ *kept = NqAltObjectCreate(CLID_SHAPE, &other.param, NqRA_Name, "kept", NqTAG_END);
    static char label[] = "label";
    NqSetAttrs(objects[1], NqRA_StaticName, label, NqTAG_END);
    NqAltObjectDelete(objects[0], &pool.param);

    EXPECT_EQ(NqAltMemoryReleased(&pool.param), 2);
    EXPECT_EQ(NqAltMemoryReleased(&pool.param), 0); // nothing left behind
    pool.release_all();

    // The other pool's object still goes back through its own memory.
    NqSetAttrs(kept, NqRA_Name, "renamed", NqTAG_END);
    NqObjectDelete(kept);
    EXPECT_EQ(other.allocs, 3);
    EXPECT_EQ(other.frees, 3);
    EXPECT_TRUE(other.blocks.empty());
    EXPECT_EQ(NqAltMemoryReleased(&other.param), 0);
}

TEST_F(OopsTest, InstanceCountersStayExactAcrossThreads)
{
    ASSERT_TRUE(RegisterBoxClass());
    const int threads = 8, pairs = 4000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++)
        workers.emplace_back([&] {
            for (int i = 0; i < pairs; i++) NqObjectDelete(NqObjectCreate(CLID_BOX, NqTAG_END));
        });
    for (auto &w : workers) w.join();
    expect_instances(0, 0, 0);
    EXPECT_NE(NqClassReplace(CLID_BOX, 3660, NULL, 16, NqTAG_END), nullptr); // no object is alive
}

// An id-to-name service that does not answer its method: the root passes it on as undefined.
static void *silent_service(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(OopsTest, IdToNameServiceWithoutAnAnswerFallsBackToNumbers)
{
    ASSERT_TRUE(RegisterShapeClass());
    ASSERT_NE(make_class(NqCLID_ROOT, 3800, 0, silent_service, "service"), nullptr);
    NqSetClassAttrs(NqCLID_ROOT, NqRCA_IdToStringClid, 3800, NqRCA_IdToStringMth, 3800001, NqTAG_END);
    NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);

    struct Case {
        const char *what;
        std::function<void()> act;
        const char *error;
    } cases[] = {
        {"method", [&] { NqSendMsgA(o, 3000077, NULL); }, "Undefined Method 3000:3000077"},
        {"attribute", [&] { NqSetAttrs(o, 3000599, 1, NqTAG_END); }, "Undefined Attribute 3000:3000599"},
        {"missing class", [&] { NqObjectCreate(4711, NqTAG_END); }, "Class Not Installed: 4711 (?)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        c.act();
        EXPECT_TRUE(error_contains(c.error));
    }
    NqSetClassAttrs(NqCLID_ROOT, NqRCA_IdToStringClid, 0, NqTAG_END);
    NqObjectDelete(o);
}

TEST_F(OopsTest, ClassesWithoutADispatcherAreRefused)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqCLASS *mute = make_class(CLID_SHAPE, 3810, 4, NULL, "mute");
    ASSERT_NE(mute, nullptr);
    NqDISPATCHER answering = mute->object.proc;
    NqSetClassAttrs(3810, NqRCA_Dispatcher, NULL, NqTAG_END); // the class answers nothing now

    struct Case {
        const char *what;
        NqCLID super, clid;
        NqDISPATCHER dispatcher;
    } cases[] = {
        {"no superclass, no dispatcher", NqCLID_GOD, 3811, NULL},
        {"superclass without dispatcher", 3810, 3812, NULL},
        {"own dispatcher below one without", 3810, 3813, silent_service},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        EXPECT_EQ(NqClassCreate(c.super, c.clid, c.dispatcher, 8, NqTAG_END), nullptr);
        EXPECT_TRUE(error_contains("no dispatcher"));
        EXPECT_EQ(NqClassFind(c.clid), nullptr);
    }
    mute->object.proc = answering; // the end of the object system sends the class its messages
}

static void *ext_shape(NqOBJ *, void *, void *, void *) { return (void *)1; }
static void *ext_shape_second(NqOBJ *, void *, void *, void *) { return (void *)2; }
static void *ext_box(NqOBJ *, void *, void *, void *p3) { return p3; }

TEST_F(OopsTest, ExtensionMethodsAlongTheChain)
{
    ASSERT_TRUE(RegisterBoxClass());
    EXPECT_EQ(NqClassAddExtensionMethod(CLID_SHAPE, NULL, ext_shape), 0);
    EXPECT_EQ(NqClassAddExtensionMethod(4711, (char *)"m", ext_shape), 0);
    ASSERT_EQ(NqClassAddExtensionMethod(CLID_SHAPE, (char *)"area", ext_shape), 1);
    ASSERT_EQ(NqClassAddExtensionMethod(CLID_SHAPE, (char *)"area", ext_shape_second), 1);
    ASSERT_EQ(NqClassAddExtensionMethod(CLID_BOX, (char *)"volume", ext_box), 1);
    ASSERT_EQ(NqClassAddExtensionMethod(CLID_BOX, (char *)"both", ext_box), 1);
    ASSERT_EQ(NqClassAddExtensionMethod(CLID_SHAPE, (char *)"both", ext_shape), 1);

    NqOBJ *box = NqObjectCreate(CLID_BOX, NqTAG_END);
    NqOBJ *shape = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    EXPECT_EQ(NqSendEMsgA(box, (char *)"area", NULL), (void *)1);      // inherited, first wins
    EXPECT_EQ(NqSendEMsgA(box, (char *)"both", (void *)7), (void *)7); // the subclass's hides
    EXPECT_EQ(NqSendEMsgA(shape, (char *)"both", NULL), (void *)1);
    EXPECT_EQ(NqSendEMsgA(shape, (char *)"volume", NULL), nullptr);
    EXPECT_TRUE(error_contains("Extension method volume not installed for class 3000"));
    NqObjectDelete(box);
    NqObjectDelete(shape);
}

TEST_F(OopsTest, ClassPathNamesAndLookupByName)
{
    ASSERT_TRUE(RegisterBoxClass());
    char path[256] = "untouched";
    EXPECT_EQ(NqMakeClassName(path, CLID_BOX), 1);
    EXPECT_STREQ(path, "/nqroot/shape/box");
    EXPECT_EQ(NqMakeClassName(path, NqCLID_ROOT), 1);
    EXPECT_STREQ(path, "/nqroot");
    strcpy(path, "untouched");
    EXPECT_EQ(NqMakeClassName(path, 4711), 0);
    EXPECT_STREQ(path, "untouched");
    EXPECT_EQ(NqClassFindByName((char *)"box"), NqClassFind(CLID_BOX));
    EXPECT_EQ(NqClassFindByName((char *)"Box"), nullptr);
    EXPECT_STREQ(NqGetStr(NqCLID_ROOT, 3), "Undefined Method");
}

TEST_F(OopsTest, RootStringsEndWithTheirTable)
{
    struct Case {
        int index;
        const char *text; // NULL: no such string
    } cases[] = {{0, "Undefined Attribute"}, {6, "Root"}, {7, NULL}, {1000, NULL}, {-1, NULL}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        errors.clear();
        if (c.text) {
            EXPECT_STREQ(NqGetStr(NqCLID_ROOT, c.index), c.text);
        } else {
            EXPECT_EQ(NqGetStr(NqCLID_ROOT, c.index), nullptr);
            EXPECT_TRUE(error_contains("not found"));
        }
    }
}

static void *answer_per_subclass(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == 3700000) {
        (*(int *)p3)++;
        return (void *)2;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(OopsTest, EnumerationOfSubclassesStopsOnAnAnswerOtherThanOne)
{
    ASSERT_TRUE(RegisterShapeClass());
    make_class(CLID_SHAPE, 3701, 0);
    make_class(CLID_SHAPE, 3702, 0);
    ASSERT_NE(make_class(NqCLID_ROOT, 3700, 0, answer_per_subclass), nullptr);
    NqOBJ *target = NqObjectCreate(3700, NqTAG_END);
    int calls = 0;
    void *r = NqSendClassMsgA3(CLID_SHAPE, NqRCM_ENUMSUBCLASSES, target, (void *)3700000, &calls);
    EXPECT_EQ(r, (void *)2);
    EXPECT_EQ(calls, 1);
    NqObjectDelete(target);
}

TEST_F(OopsTest, LookupsAfterShutdownFindNothing)
{
    ASSERT_TRUE(RegisterBoxClass());
    NqOopsFree(&app);
    EXPECT_EQ(NqClassFind(CLID_BOX), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_ROOT), nullptr);
    EXPECT_EQ(app.lookup, nullptr);
    // TearDown frees again: it must find nothing left to free.
    ASSERT_TRUE(NqOopsInit(&app));
}

TEST(OopsUtilities, UniqueIdsAndSeparatedLists)
{
    NqUINT a = NqUniqueId(), b = NqUniqueId();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(NqCopyUniqueId(5), 1029u);
    EXPECT_EQ(NqCopyUniqueId(1024), 3072u);

    char text[] = "a; b;;c", part[32];
    char *paths = text;
    std::vector<std::string> got;
    while (NqGetNextPath(part, &paths)) got.push_back(part);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "", "c"}));

    char trailing[] = "x;y;";
    paths = trailing;
    got.clear();
    while (NqGetNextPath(part, &paths)) got.push_back(part);
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y"}));

    char csv[] = "p,q";
    paths = csv;
    got.clear();
    while (NqStrNext(part, &paths, ',')) got.push_back(part);
    EXPECT_EQ(got, (std::vector<std::string>{"p", "q"}));

    char bytes[] = {1, 2, 3, 4};
    NqSwap(bytes, 4);
    EXPECT_EQ(memcmp(bytes, "\x04\x03\x02\x01", 4), 0);
    NqSwap(bytes, 1);
    EXPECT_EQ(bytes[0], 4);
    char eight[9] = "abcdefgh";
    NqSwap(eight, 12); // never past eight bytes
    EXPECT_STREQ(eight, "hgfedcba");
}

// ---------------------------------------------------------------------------
// Registration through NqClassRegister

enum : NqCLID { CLID_REGISTERED = 3500, CLID_REGISTERED_SUB = 3501 };

NqCLASSREG g_registered_reg;
int g_registered_setclattrs = 0;

void *registered_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SETCLATTR && (NqOBJ *)cl == obj) g_registered_setclattrs++;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&g_registered_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqLOCALE g_registered_texts[] = {{(char *)"First", (char *)"first text", 0}, {(char *)"Second", (char *)"second", 0}};
NqTAG g_registered_tags[] = {{NqRCA_Description, (void *)"Registered"}, {NqTAG_END, NULL}};

const NqCLASSDEF kRegisteredDef = {NqCLID_ROOT,         CLID_REGISTERED,
                                   registered_dispatch, 16,
                                   "nqregtest",         "nqtestlib",
                                   g_registered_texts,  2,
                                   g_registered_tags,   NULL};

class ClassRegisterTest : public OopsTest {
  protected:
    void SetUp() override
    {
        OopsTest::SetUp();
        g_registered_reg = NqCLASSREG();
        g_registered_setclattrs = 0;
        g_opened.clear();
        g_closed.clear();
    }

    bool was_closed(NqLOCALE *table) const
    {
        return std::find(g_closed.begin(), g_closed.end(), table) != g_closed.end();
    }
};

TEST_F(ClassRegisterTest, RegistersOnceWithItsNamesAndCatalogue)
{
    ASSERT_EQ(NqClassRegister(&app, &kRegisteredDef, &g_registered_reg), 1);
    NqCLASS *cl = NqClassFind(CLID_REGISTERED);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(g_registered_reg.cl, cl);
    EXPECT_EQ(g_registered_reg.app, &app);
    EXPECT_STREQ(cl->object.name, "nqregtest");
    EXPECT_STREQ(cl->organization, "Nordquil");
    EXPECT_STREQ(cl->libraryname, "nqtestlib");
    EXPECT_STREQ(cl->description, "Registered");
    EXPECT_EQ(cl->instancesize, 16);

    // The catalogue is the class's own: its library and its name as the section.
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].library, "nqtestlib");
    EXPECT_EQ(g_opened[0].section, "nqregtest");
    EXPECT_EQ(g_registered_reg.texts, g_opened[0].table);
    EXPECT_STREQ(NqClassRegText(&g_registered_reg, 1), "second");
    EXPECT_STREQ(NqClassRegText(&g_registered_reg, 2), "");
    EXPECT_STREQ(NqClassRegText(&g_registered_reg, -1), "");

    // Again: the same class, neither made nor set up a second time, no second catalogue.
    EXPECT_EQ(NqClassRegister(&app, &kRegisteredDef, &g_registered_reg), 1);
    EXPECT_EQ(NqClassFind(CLID_REGISTERED), cl);
    EXPECT_EQ(g_registered_setclattrs, 1);
    EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(ClassRegisterTest, AdoptsAClassRegisteredBeforeWithTheSameDispatcher)
{
    // Made elsewhere with a catalogue of its own, and a record left pointing at a stale class.
    NqCLASS *before = NqClassCreate(NqCLID_ROOT, CLID_REGISTERED, registered_dispatch, 16, NqRCA_Name, "earlier",
                                    NqRCA_Locale, g_registered_texts, NqTAG_END);
    ASSERT_NE(before, nullptr);
    NqCLASSREG stale = {NqClassFind(NqCLID_ROOT), NULL, NULL, 0};
    g_registered_reg = stale;
    EXPECT_EQ(NqClassRegister(&app, &kRegisteredDef, &g_registered_reg), 1);
    EXPECT_EQ(g_registered_reg.cl, before);
    EXPECT_EQ(g_registered_reg.app, &app);
    EXPECT_EQ(NqClassFind(CLID_REGISTERED), before);
    EXPECT_STREQ(before->object.name, "earlier");                 // left as it was
    EXPECT_STREQ(NqClassRegText(&g_registered_reg, 1), "second"); // read through the class
    EXPECT_TRUE(errors.empty());

    // The catalogue is the other maker's: forgetting the class does not close it.
    NqClassRegFree(&g_registered_reg);
    EXPECT_FALSE(was_closed(g_registered_texts));
    EXPECT_EQ(g_registered_reg.cl, nullptr);
}

TEST_F(ClassRegisterTest, ARecordOfAClassReplacedByAnotherDispatcherIsRefused)
{
    ASSERT_EQ(NqClassRegister(&app, &kRegisteredDef, &g_registered_reg), 1);
    NqCLASSDEF other = kRegisteredDef;
    other.dispatcher = NqRootDispatch;
    NqCLASSREG same_record = g_registered_reg; // a record that names the class already there
    EXPECT_EQ(NqClassRegister(&app, &other, &same_record), 0);
    EXPECT_TRUE(error_contains("Conflicting ClassID"));
}

TEST_F(ClassRegisterTest, RefusalsReportAndKeepWhatIsRegistered)
{
    static NqCLASSDEF missing_super = kRegisteredDef;
    missing_super.superid = 4711;
    static NqCLASSDEF out_of_range = kRegisteredDef;
    out_of_range.clid = NqCL_MAXCLID + 1;

    struct Case {
        const char *what;
        const NqCLASSDEF *def;
        bool id_taken; // another dispatcher holds the id before
        const char *error;
        bool opens_catalogue;
    } cases[] = {
        {"id held by another dispatcher", &kRegisteredDef, true, "Conflicting ClassID", false},
        {"missing superclass", &missing_super, false, "Class Not Installed: 4711", false},
        {"creation fails", &out_of_range, false, "out of range", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        NqCLASS *holder = c.id_taken ? make_class(NqCLID_ROOT, c.def->clid, 4, NqRootDispatch, "holder") : NULL;
        testing::internal::CaptureStdout(); // lookups of an id beyond the table are noisy
        EXPECT_EQ(NqClassRegister(&app, c.def, &g_registered_reg), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(error_count(c.error), 1); // one report per refusal
        EXPECT_EQ(g_registered_reg.cl, nullptr);
        EXPECT_EQ(g_registered_reg.texts, nullptr);
        if (c.def->clid <= NqCL_MAXCLID) {
            EXPECT_EQ(NqClassFind(c.def->clid), holder);
        }
        if (holder) {
            EXPECT_STREQ(holder->object.name, "holder");
        }
        // A catalogue opened for the class is closed again.
        EXPECT_EQ(g_opened.size(), c.opens_catalogue ? 1u : 0u);
        for (const CatalogueOpen &o : g_opened) EXPECT_TRUE(was_closed(o.table));
    }
}

TEST_F(ClassRegisterTest, FreeForgetsTheClassAndClosesItsCatalogue)
{
    NqCLASSDEF sub = {CLID_REGISTERED, CLID_REGISTERED_SUB, NULL, 0, "nqregsub", "nqtestlib", NULL, 0, NULL, NULL};
    NqCLASSREG sub_reg{};
    ASSERT_EQ(NqClassRegister(&app, &kRegisteredDef, &g_registered_reg), 1);
    ASSERT_EQ(NqClassRegister(&app, &sub, &sub_reg), 1);
    ASSERT_EQ(g_opened.size(), 1u); // the subclass opens none
    NqLOCALE *texts = g_registered_reg.texts;

    // The end of the object system frees the class through its dispatcher, which forgets it.
    NqOopsFree(&app);
    EXPECT_EQ(g_registered_reg.cl, nullptr);
    EXPECT_EQ(g_registered_reg.texts, nullptr);
    EXPECT_TRUE(was_closed(texts));
    EXPECT_STREQ(NqClassRegText(&g_registered_reg, 0), "");

    // A later object system gets the class afresh, with its catalogue opened again.
    ASSERT_TRUE(NqOopsInit(&app));
    ASSERT_TRUE(NqRegisterRootClass(&app));
    ASSERT_EQ(NqClassRegister(&app, &kRegisteredDef, &g_registered_reg), 1);
    EXPECT_EQ(g_registered_reg.cl, NqClassFind(CLID_REGISTERED));
    EXPECT_EQ(g_registered_setclattrs, 2);
    ASSERT_EQ(g_opened.size(), 3u); // the root's, then the class's
    EXPECT_EQ(g_opened[2].section, "nqregtest");
}

} // namespace

// The set of live objects answers for objects from CREATE to DELETE only, for any number asked,
// and for the object now at a reused address.
TEST_F(OopsTest, LiveSetHoldsObjectsFromCreateToDelete)
{
    ASSERT_TRUE(RegisterShapeClass());
    NqOBJ *plain = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(plain, NqRM_COPY, NULL);
    int local = 0;
    EXPECT_TRUE(NqObjectIsLive(plain));
    EXPECT_TRUE(NqObjectIsLive(copy));
    const void *made_up[] = {nullptr,
                             (void *)1,
                             (void *)7,
                             (char *)plain + 8,
                             &local,
                             (void *)~(uintptr_t)0,
                             (void *)(uintptr_t)0xdeadbeef000ull};
    for (const void *p : made_up) EXPECT_FALSE(NqObjectIsLive(p)) << p;

    // Deleted while held: torn down at once, out of the set before its memory goes.
    NqSendMsgA(copy, NqRM_REF, NULL);
    NqObjectDelete(copy);
    EXPECT_FALSE(NqObjectIsLive(copy));
    NqSendMsgA(copy, NqRM_UNREF, NULL);
    NqObjectDelete(plain);
    EXPECT_FALSE(NqObjectIsLive(plain));

    // An object of a pool is never in the set; an ordinary one later made at its address is.
    ReleasedPool pool;
    NqOBJ *pooled = NqAltObjectCreate(CLID_SHAPE, &pool.param, NqTAG_END);
    ASSERT_NE(pooled, nullptr);
    EXPECT_FALSE(NqObjectIsLive(pooled));
    EXPECT_EQ(NqAltMemoryReleased(&pool.param), 1);
    pool.release_all(pooled);
    g_reused_block = pooled;
    NqOBJ *reused = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    ASSERT_EQ(reused, pooled);
    EXPECT_TRUE(NqObjectIsLive(reused));
    NqObjectDelete(reused);
    EXPECT_FALSE(NqObjectIsLive(reused));

    // With the set switched off, new objects are not entered; those already made stay.
    NqOBJ *before = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    EXPECT_EQ(NqObjectLiveSetSwitch(0), 1);
    NqOBJ *during = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    EXPECT_EQ(NqObjectLiveSetSwitch(1), 0);
    EXPECT_TRUE(NqObjectIsLive(before));
    EXPECT_FALSE(NqObjectIsLive(during));
    NqObjectDelete(before);
    NqObjectDelete(during);
}

// The set grows past its first arrays and answers exactly while threads make and delete objects
// at once.
TEST_F(OopsTest, LiveSetGrowsAndAnswersAcrossThreads)
{
    ASSERT_TRUE(RegisterShapeClass());
    std::vector<NqOBJ *> many(100000);
    for (NqOBJ *&o : many) o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
    for (NqOBJ *o : many) ASSERT_TRUE(NqObjectIsLive(o));
    for (size_t i = 0; i < many.size(); i += 2) NqObjectDelete(many[i]);
    for (size_t i = 0; i < many.size(); i++) ASSERT_EQ(NqObjectIsLive(many[i]), (int)(i % 2)) << i;
    for (size_t i = 1; i < many.size(); i += 2) NqObjectDelete(many[i]);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 5000; i++) {
                NqOBJ *o = NqObjectCreate(CLID_SHAPE, NqTAG_END);
                if (!NqObjectIsLive(o)) wrong++;
                NqObjectDelete(o); // another thread's object may take its address at once
            }
        });
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    for (NqOBJ *o : many) EXPECT_FALSE(NqObjectIsLive(o)); // nothing is left
}
