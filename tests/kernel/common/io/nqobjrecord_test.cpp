// Object records (header bytes, loading with class versions, refusals, hostile records) and
// class defaults saved in the user registry across two runs of the kernel.
#include <sys/stat.h>

#include <filesystem>

#include "support/file_fixture.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"

namespace {

// ---- a recorded class: "rec" (3100), version 3, fields count (LONG) and weight (FLOAT) ----

constexpr NqCLID CLID_REC = 3100;
// The ids are the class id times 1000 plus an offset, so RECA_Count is 3100500 and RECA_Weight
// 3100501.
enum { RECA_Count = CLID_REC * 1000 + 500, RECA_Weight };
constexpr double kDefaultWeight = 0.5; // what records before version 3 load with

// Per-object data of "rec". registerRec passes its size to the kernel, and NqCL_IADDR finds it
// inside an object.
struct RecData {
    int count;
    double weight;
};

// Filled in by recDispatch and by the callbacks of MemoryParametersAndCallbacks, and reset in
// SetUp. A version of -1 means that READ did not get past its superclass call.
struct RecSeen {
    int version = -1;     // NqVersionForClid of the class during READ
    int rootVersion = -1; // of the root
    bool failRead = false;
    int readCallbacks = 0, writeCallbacks = 0;
} seen;

void *recDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    RecData *d = static_cast<RecData *>(NqCL_IADDR(cl, obj));
    NqTAG *tags = static_cast<NqTAG *>(p3);
    switch (method) {
    case NqRM_CREATE: {
        // The superclass makes the object, so the fields are set through the object it returns and
        // not through d, which was computed from the obj argument.
        NqOBJ *o = static_cast<NqOBJ *>(NqDoSuperA3(cl, obj, method, p1, p2, p3));
        if (!o) return nullptr;
        RecData *od = static_cast<RecData *>(NqCL_IADDR(cl, o));
        // The integer travels in the tag's pointer-sized value itself, so a missing tag gives 0.
        // The weight travels as the address of a double, and without that tag the field is left as
        // the superclass created it.
        od->count = static_cast<int>(reinterpret_cast<intptr_t>(NqTagVal(tags, RECA_Count, nullptr)));
        if (double *w = static_cast<double *>(NqTagVal(tags, RECA_Weight, nullptr))) od->weight = *w;
        return o;
    }
    case NqRM_SET: {
        NqTAG *state = tags, *t;
        while ((t = NqTagNext(&state)) != nullptr) {
            if (t->ident == RECA_Count)
                d->count = static_cast<int>(reinterpret_cast<intptr_t>(t->value));
            else if (t->ident == RECA_Weight)
                d->weight = *static_cast<double *>(t->value);
            else {
                // A foreign attribute goes up alone in a list of its own, so the superclass does
                // not see this class's tags again.
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
                NqDoSuperA3(cl, obj, method, p1, p2, one);
            }
        }
        return nullptr;
    }
    case NqRM_WRITE: {
        // The superclass writes first, and READ calls it first too. Both sides must keep the order
        // superclass, count, weight, because the record has no marks between the fields.
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return nullptr;
        NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
        return (NqSendMsgA(file, NqFM_WRITELONG, nqword(d->count)) && NqSendMsgA(file, NqFM_WRITEFLOAT, &d->weight))
                   ? nqword(1)
                   : nullptr;
    }
    case NqRM_READ: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return nullptr;
        // Both versions are noted before failRead is looked at, so a test can still see them when
        // it makes READ fail. The failure comes after the superclass part has been read and before
        // count.
        seen.version = NqVersionForClid(CLID_REC, tags);
        seen.rootVersion = NqVersionForClid(NqCLID_ROOT, tags);
        if (seen.failRead) return nullptr;
        NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
        NqLONG count = 0;
        if (!NqSendMsgA(file, NqFM_READLONG, &count)) return nullptr;
        d->count = count;
        // The default goes in before the version check. A version 2 record ends after count, so
        // nothing more is read and the weight stays 0.5; from version 3 on, the stored value
        // replaces it.
        d->weight = kDefaultWeight;
        if (seen.version >= 3 && !NqSendMsgA(file, NqFM_READFLOAT, &d->weight)) return nullptr;
        return nqword(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int registerRec(int version = 3)
{
    return NqClassCreate(NqCLID_ROOT, CLID_REC, recDispatch, sizeof(RecData), NqRCA_Name, "rec", NqRCA_Version, version,
                         NqTAG_END) != nullptr;
}

class RecordTest : public KernelFileTest {
  protected:
    // The base class sets up first, as registering a class needs a running kernel. Clearing seen
    // keeps values of an earlier test out of this one.
    void SetUp() override
    {
        KernelFileTest::SetUp();
        seen = RecSeen();
        ASSERT_TRUE(registerRec());
    }

    NqOBJ *newRec(const char *name, int count, double weight)
    {
        // The weight is passed by address. CREATE copies the double during the call, so the
        // address of a parameter is good enough.
        return NqObjectCreate(CLID_REC, NqRA_Name, name, RECA_Count, count, RECA_Weight, &weight, NqTAG_END);
    }

    // One record in a plain file.
    void save(NqOBJ *obj, const std::string &name)
    {
        // A failed ASSERT leaves only this helper and not the calling test. The file object is
        // deleted here so that the caller can read the finished file.
        NqOBJ *f = openFile(path(name), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(NqObjectSave(obj, NqRA_FileObject, f, NqTAG_END), nqword(1));
        NqObjectDelete(f);
    }

    // Without a target a new object is made, which the caller must delete. With one, the same
    // pointer comes back on success. A refused record gives null in both cases.
    NqOBJ *load(const std::string &name, NqOBJ *into = nullptr)
    {
        NqOBJ *f = openFile(path(name), "rb");
        NqOBJ *o = static_cast<NqOBJ *>(NqObjectLoad(into, NqRA_FileObject, f, NqTAG_END));
        NqObjectDelete(f);
        return o;
    }

    static RecData *data(NqOBJ *o) { return static_cast<RecData *>(NqCL_IADDR(NqClassFind(CLID_REC), o)); }
    static int instances()
    {
        // Starting at -1 keeps a query that stores nothing from passing as zero instances.
        int n = -1;
        NqGetClassAttrs(CLID_REC, NqRCA_Instances, &n, NqTAG_END);
        return n;
    }
};

TEST_F(RecordTest, HeaderHasExactBytes)
{
    NqOBJ *o = newRec("ab", 5, 2.0);
    save(o, "r");
    NqObjectDelete(o);
    // The class id comes low byte first: 0x0c1c is 3100. Byte 8 is the class version 3, the name
    // starts at byte 16 and ends with a zero, count 5 follows at 19 and the weight at 23, 31 bytes
    // in all. Other tests patch these offsets, so a change of layout must be carried over to them.
    Bytes expected = {0x1c, 0x0c, 0, 0, 0x1c, 0x0c, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 'a', 'b', 0, 5, 0, 0, 0};
    // The weight is compared with the bytes of a double in this machine's memory, as the plain
    // file stores it unchanged.
    double w = 2.0;
    const unsigned char *wb = reinterpret_cast<const unsigned char *>(&w);
    expected.insert(expected.end(), wb, wb + 8);
    EXPECT_EQ(readBytes(path("r")), expected);
}

TEST_F(RecordTest, RoundTripInsideABigEndianChunk)
{
    NqINT outer = NqIFF_FORM64, type = NqIFF_SCENE, id = 0;
    // With NqIFFA_Native at 0 the numbers must be swapped on a little-endian machine when writing
    // and again when reading. A swap on one side only would turn count 5 into 83886080.
    NqOBJ *w = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("s.iff").c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID,
                              &outer, NqIFFA_SubID, &type, NqIFFA_Native, 0, NqTAG_END);
    NqOBJ *o = newRec("ab", 5, 2.25);
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(MakeID('O', 'B', 'J', ' ')));
    EXPECT_EQ(NqObjectSave(o, NqRA_FileObject, w, NqTAG_END), nqword(1));
    NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
    // The writer is deleted before the file is opened again, so that the reader finds it complete.
    NqObjectDelete(w);
    NqObjectDelete(o);

    NqOBJ *r = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("s.iff").c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                              &outer, NqIFFA_SubID, &type, NqIFFA_Native, 0, NqTAG_END);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(NqSendMsgA(r, NqIFFM_BEGINREAD, &id));
    NqOBJ *back = static_cast<NqOBJ *>(NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(NqSendMsgA(r, NqIFFM_ENDREAD, nullptr)); // the record filled its chunk exactly
    NqObjectDelete(r);
    EXPECT_STREQ(static_cast<NqOBJECT *>(back)->name, "ab");
    EXPECT_EQ(data(back)->count, 5);
    // 2.25 has an exact binary form, so comparing for equality is right here.
    EXPECT_EQ(data(back)->weight, 2.25);
    EXPECT_EQ(seen.version, 3);
    EXPECT_EQ(seen.rootVersion, 1);
    NqObjectDelete(back);
}

// The record's version of the object's class decides: newer is refused, older read with defaults.
TEST_F(RecordTest, ClassVersionsOfRecords)
{
    NqOBJ *o = newRec("ab", 5, 2.0);
    save(o, "r");
    NqObjectDelete(o);
    Bytes record = readBytes(path("r"));
    struct Case {
        int version;
        bool loads;
        double weight;
    } cases[] = {{4, false, 0}, {3, true, 2.0}, {2, true, kDefaultWeight}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        errors.clear();
        Bytes patched = record;
        // Byte 8 is the low byte of the class version in the header, so one byte is enough to
        // change it.
        patched[8] = static_cast<unsigned char>(c.version);
        if (c.version == 2) patched.resize(patched.size() - 8); // version 2 wrote no weight
        writeBytes(path("v"), patched);
        NqOBJ *back = load("v");
        EXPECT_EQ(back != nullptr, c.loads);
        if (!back) {
            // The message gives the registered version first and the record's version second.
            EXPECT_TRUE(errorContains("Cannot Read Object 'ab', Need Newer Version (class 3100/rec: 3 < 4)"))
                << (errors.empty() ? "" : errors.front());
            // The original was deleted before the loop, so any instance counted here would be one
            // left by the refused load.
            EXPECT_EQ(instances(), 0);
            continue;
        }
        EXPECT_EQ(seen.version, c.version);
        EXPECT_EQ(data(back)->weight, c.weight);
        NqObjectDelete(back);
    }
}

TEST_F(RecordTest, UnregisteredClassIsReportedByNameUnlessSilenced)
{
    NqOBJ *o = newRec("ab", 5, 2.0);
    save(o, "r");
    NqObjectDelete(o);
    Bytes patched = readBytes(path("r"));
    // The low byte 0x1c becomes 0x1f, which makes the id 0x0c1f, or 3103. The second copy of the
    // id at byte 4 stays 3100, so the test also shows that the first one selects the class.
    patched[0] = 0x1f; // 3103
    writeBytes(path("u"), patched);
    EXPECT_EQ(load("u"), nullptr);
    EXPECT_TRUE(errorContains("Cannot Read Object 'ab', Class Not Installed (3103 ?)"))
        << (errors.empty() ? "" : errors.front());

    errors.clear();
    // The switch belongs to the root class and covers loading in general. It is turned on again
    // below because the last load of this test expects a report.
    NqSetClassAttrs(NqCLID_ROOT, NqRCA_ReportMissingClasses, 0, NqTAG_END);
    EXPECT_EQ(load("u"), nullptr);
    EXPECT_TRUE(errors.empty());
    NqSetClassAttrs(NqCLID_ROOT, NqRCA_ReportMissingClasses, 1, NqTAG_END);

    // Setting the top byte makes the id 0x7f000c1f, or 2130709535.
    patched[3] = 0x7f; // an absurd id from a hostile file: no table panic
    writeBytes(path("u"), patched);
    errors.clear();
    EXPECT_EQ(load("u"), nullptr);
    EXPECT_TRUE(errorContains("Class Not Installed"));
    EXPECT_FALSE(errorContains("PANIC"));
}

TEST_F(RecordTest, NamesAndLoadingIntoAGivenObject)
{
    NqOBJ *nameless = newRec(nullptr, 1, 1.0);
    save(nameless, "n");
    EXPECT_EQ(readBytes(path("n"))[16], 0);
    // 16 header bytes and the closing zero of the empty name make 17; count and weight add 4 and
    // 8.
    EXPECT_EQ(readBytes(path("n")).size(), 17u + 12);
    NqOBJ *back = load("n");
    ASSERT_NE(back, nullptr);
    // An empty name in the record loads as a null pointer and not as an empty string.
    EXPECT_EQ(static_cast<NqOBJECT *>(back)->name, nullptr);

    // Into a given object: neither created nor deleted, also when READ fails.
    NqOBJ *named = newRec("target", 9, 9.0);
    save(named, "t");
    EXPECT_EQ(load("t", nameless), nameless);
    EXPECT_STREQ(static_cast<NqOBJECT *>(nameless)->name, "target");
    EXPECT_EQ(data(nameless)->count, 9);
    seen.failRead = true;
    // Three objects are alive here: nameless, back and named. Neither failing load may change that
    // number.
    int before = instances();
    EXPECT_EQ(load("t", back), nullptr);
    EXPECT_EQ(instances(), before);
    EXPECT_EQ(load("t"), nullptr); // created, READ refused, deleted again
    EXPECT_EQ(instances(), before);
    // The load into nameless returned the same pointer, so it is listed, and deleted, just once.
    for (NqOBJ *o : {nameless, back, named}) NqObjectDelete(o);

    // A name longer than the reader's buffer keeps the stream in step.
    seen.failRead = false;
    std::string longName(300, 'n');
    NqOBJ *f = openFile(path("l"), "wb");
    // The two records follow each other with nothing between them. The second can be read only if
    // the first load used up all 300 characters and the closing zero, whatever it kept of them.
    NqOBJ *first = newRec(longName.c_str(), 1, 1.0), *second = newRec("second", 2, 2.0);
    NqObjectSave(first, NqRA_FileObject, f, NqTAG_END);
    NqObjectSave(second, NqRA_FileObject, f, NqTAG_END);
    NqObjectDelete(f);
    f = openFile(path("l"), "rb");
    NqOBJ *a = static_cast<NqOBJ *>(NqObjectLoad(nullptr, NqRA_FileObject, f, NqTAG_END));
    NqOBJ *b = static_cast<NqOBJ *>(NqObjectLoad(nullptr, NqRA_FileObject, f, NqTAG_END));
    NqObjectDelete(f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(static_cast<NqOBJECT *>(a)->name), longName);
    EXPECT_STREQ(static_cast<NqOBJECT *>(b)->name, "second");
    EXPECT_EQ(data(b)->count, 2);
    for (NqOBJ *o : {first, second, a, b}) NqObjectDelete(o);
}

// The reader takes names of up to 65535 characters: a longer name is refused when saving,
// before anything is written, and a record with one (from a hostile file) is refused without
// losing the next record, which the enclosing chunk leads to.
TEST_F(RecordTest, LongNamesAreRefusedWhenSavingAndSkippedWhenLoading)
{
    struct Case {
        size_t length;
        // 65535 is the longest name that is accepted and 65536 the shortest that is refused, so
        // the first two cases fix the limit from both sides.
        bool saves;
    } cases[] = {{65535, true}, {65536, false}, {70000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        errors.clear();
        const std::string name(c.length, 'n');
        NqOBJ *o = newRec(name.c_str(), 4, 1.0);
        NqOBJ *f = openFile(path("long"), "wb");
        EXPECT_EQ(NqObjectSave(o, NqRA_FileObject, f, NqTAG_END), nqword(c.saves ? 1 : 0));
        NqObjectDelete(f);
        NqObjectDelete(o);
        if (!c.saves) {
            EXPECT_TRUE(errorContains("name")) << (errors.empty() ? "no report" : errors.front());
            // The file exists, as openFile created it, but must be empty: the length check has to
            // come before the first header byte, or a stream would be left with half a record.
            EXPECT_EQ(readBytes(path("long")).size(), 0u);
            continue;
        }
        NqOBJ *back = load("long");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(static_cast<NqOBJECT *>(back)->name), name);
        EXPECT_EQ(data(back)->count, 4);
        NqObjectDelete(back);
    }

    // A record as a hostile writer would make it: the name "ab" replaced by 70000 characters.
    NqOBJ *o = newRec("ab", 5, 2.0);
    save(o, "r");
    NqObjectDelete(o);
    Bytes good = readBytes(path("r")), hostile = good;
    // Only the two letters at 16 and 17 are removed. The closing zero stays and ends the new name,
    // so the record is well formed apart from its length: 31 - 2 + 70000 = 70029 bytes.
    hostile.erase(hostile.begin() + 16, hostile.begin() + 18);
    hostile.insert(hostile.begin() + 16, 70000, 'n');

    NqINT outer = NqIFF_FORM64, type = NqIFF_SCENE, id = 0;
    NqOBJ *w = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("h.iff").c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID,
                              &outer, NqIFFA_SubID, &type, NqTAG_END);
    // The ready-made bytes are written raw, each record in a chunk of its own. The chunk bounds
    // are what lets the reader find the second record after refusing the first.
    for (const Bytes *record : {&hostile, &good}) {
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(MakeID('O', 'B', 'J', ' ')));
        NqSendMsg(w, NqFM_WRITE, NqFIA_Buffer, record->data(), NqFIA_Size, static_cast<int>(record->size()), NqTAG_END);
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
    }
    NqObjectDelete(w);

    errors.clear();
    NqOBJ *r = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("h.iff").c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                              &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(NqSendMsgA(r, NqIFFM_BEGINREAD, &id));
    EXPECT_EQ(NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END), nullptr);
    EXPECT_TRUE(errorContains("name")) << (errors.empty() ? "no report" : errors.front());
    EXPECT_EQ(instances(), 0);
    // The refused load stopped somewhere inside the chunk. SKIP moves on to its end, so the next
    // BEGINREAD finds the good record.
    EXPECT_TRUE(NqSendMsgA(r, NqIFFM_SKIP, nullptr));
    ASSERT_TRUE(NqSendMsgA(r, NqIFFM_BEGINREAD, &id));
    NqOBJ *back = static_cast<NqOBJ *>(NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(static_cast<NqOBJECT *>(back)->name, "ab");
    EXPECT_EQ(data(back)->count, 5);
    EXPECT_TRUE(NqSendMsgA(r, NqIFFM_ENDREAD, nullptr));
    NqObjectDelete(back);
    NqObjectDelete(r);
}

int allocations = 0;
// Counts the call and hands it on to the kernel's allocator. countingFree must stay its
// counterpart and use NqFreeMem.
void *countingAlloc(void *, NqSIZE size, int flags)
{
    ++allocations;
    return NqAllocMem(size, flags);
}
void countingFree(void *, void *memory, NqSIZE size) { NqFreeMem(memory, size); }

TEST_F(RecordTest, MemoryParametersAndCallbacks)
{
    NqOBJ *o = newRec("ab", 5, 2.0);
    NqOBJ *f = openFile(path("c"), "wb");
    // The data pointer itself carries the number to write, 77. The lambda captures nothing, which
    // lets it become a plain function pointer; it reaches seen because that is a global.
    auto writeCb = [](NqOBJ *, NqOBJ *file, void *data) {
        ++seen.writeCallbacks;
        NqSendMsgA(file, NqFM_WRITELONG, data);
    };
    // The conversion to a function pointer is made here, since a variable argument list would pass
    // the lambda object itself.
    NqFILEOBJECTCALLBACK cb = writeCb;
    NqObjectSave(o, NqRA_FileObject, f, NqRA_FileWriteObjectCallback, cb, NqRA_FileWriteObjectData, nqword(77),
                 NqTAG_END);
    NqObjectDelete(f);
    NqObjectDelete(o);
    EXPECT_EQ(seen.writeCallbacks, 1);

    NqMEMPARAM mem = {countingAlloc, countingFree, nullptr};
    allocations = 0;
    f = openFile(path("c"), "rb");
    NqFILEOBJECTCALLBACK readCb = [](NqOBJ *, NqOBJ *file, void *data) {
        NqLONG v = 0;
        NqSendMsgA(file, NqFM_READLONG, &v);
        // Adding the data value 1 to the stored 77 gives 78, so a single check proves that both
        // the number in the file and the data pointer arrived. The callback must read exactly what
        // the write callback wrote.
        seen.readCallbacks = v + static_cast<int>(reinterpret_cast<intptr_t>(data));
    };
    NqTAG tags[] = {{NqRA_FileObject, f},
                    {NqRA_FileReadObjectCallback, reinterpret_cast<void *>(readCb)},
                    {NqRA_FileReadObjectData, nqword(1)},
                    {NqTAG_END, nullptr}};
    // The message goes straight to the root class because NqObjectLoad, as used in load, has no
    // place for memory parameters. The null after them means that there is no target object.
    NqOBJ *back = static_cast<NqOBJ *>(NqSendClassMsgA3(NqCLID_ROOT, NqRCM_LOADOBJECT, &mem, nullptr, tags));
    NqObjectDelete(f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(seen.readCallbacks, 78);
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(static_cast<NqOBJECT *>(back)->name, nullptr); // not named with memory parameters
    EXPECT_EQ(data(back)->count, 5);
    // The object came from countingAlloc, so it must be deleted with the same memory parameters.
    NqAltObjectDelete(back, &mem);
}

// Every cut of a record fails without a crash, a leak or an object left behind.
TEST_F(RecordTest, TruncatedRecordsFailCleanly)
{
    NqOBJ *o = newRec("ab", 5, 2.0);
    save(o, "r");
    NqObjectDelete(o);
    Bytes record = readBytes(path("r"));
    // Covers the lengths 0 to 30 of the 31 bytes. At 23 the rest looks like a whole version 2
    // record, but the header still says 3, so the missing weight must make READ fail.
    for (size_t cut = 0; cut < record.size(); ++cut) {
        writeBytes(path("cut"), Bytes(record.begin(), record.begin() + static_cast<long>(cut)));
        EXPECT_EQ(load("cut"), nullptr) << cut;
        EXPECT_EQ(instances(), 0) << cut;
    }
}

// ---- class defaults: "prefs" (3300) publishes its class attributes ----

constexpr NqCLID CLID_PREFS = 3300;
enum {
    PREFA_Count = CLID_PREFS * 1000 + 500,
    PREFA_On,
    PREFA_Scale,
    PREFA_Tint,
    PREFA_Dir,
    PREFA_Label,
    PREFA_Mode,
};

// The class attributes live in this one global and not in objects. Its scale of 1.0 differs from
// the 2.0 given at registration and from the saved value, so a test can tell which of them was
// applied.
struct Prefs {
    int count = 1, on = 0;
    double scale = 1.0, tint[4] = {1, 1, 1, 1}, dir[3] = {0, 0, 1};
    char label[64] = "none";
    int mode = 0;
} prefs;

// The names become the keys in the registry text, as in "Count=7", and the type decides how a
// value is turned into text and back. Mode has a type that this conversion does not support, on
// purpose. The empty entry ends the table.
NqTAGNAME prefsAttrs[] = {
    NqTagDescr("Count", PREFA_Count, NqTID_INTEGER), NqTagDescr("On", PREFA_On, NqTID_BOOLEAN),
    NqTagDescr("Scale", PREFA_Scale, NqTID_FLOAT),   NqTagDescr("Tint", PREFA_Tint, NqTID_COLOR_RGBA),
    NqTagDescr("Dir", PREFA_Dir, NqTID_VECTOR),      NqTagDescr("Label", PREFA_Label, NqTID_STRING),
    NqTagDescr("Mode", PREFA_Mode, NqTID_ENUM),      NqTAGNAME{},
};

// SETCLATTR takes values (ints) and pointers (the rest); GETCLATTR stores values.
void *prefsDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_SETCLATTR && method != NqRM_GETCLATTR) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    const bool set = method == NqRM_SETCLATTR;
    void *result = nullptr;
    NqTAG *state = static_cast<NqTAG *>(p3), *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        void *v = t->value;
        switch (t->ident) {
        case PREFA_Count:
        case PREFA_On:
        case PREFA_Mode: {
            // The reference picks one of the three integer fields, so setting and getting share
            // one piece of code.
            int &field = t->ident == PREFA_Count ? prefs.count : t->ident == PREFA_On ? prefs.on : prefs.mode;
            if (set)
                field = static_cast<int>(reinterpret_cast<intptr_t>(v));
            else
                *static_cast<int *>(v) = field;
            break;
        }
        case PREFA_Scale:
            if (set)
                prefs.scale = *static_cast<double *>(v);
            else
                *static_cast<double *>(v) = prefs.scale;
            break;
        case PREFA_Tint:
            // The caller's array must hold four doubles here and three for PREFA_Dir, as the size
            // is taken from the field.
            if (set)
                memcpy(prefs.tint, v, sizeof prefs.tint);
            else
                memcpy(v, prefs.tint, sizeof prefs.tint);
            break;
        case PREFA_Dir:
            if (set)
                memcpy(prefs.dir, v, sizeof prefs.dir);
            else
                memcpy(v, prefs.dir, sizeof prefs.dir);
            break;
        case PREFA_Label:
            // Setting copies at most what fits into the 64 bytes of label. Getting hands out the
            // address of the buffer itself, so the text seen through it changes with the next set.
            if (set)
                NqStrCpy(prefs.label, static_cast<char *>(v), sizeof prefs.label);
            else
                *static_cast<char **>(v) = prefs.label;
            break;
        default: {
            NqTAG one[] = {{t->ident, v}, {NqTAG_END, nullptr}};
            // The result becomes non-null only when the superclass answers a forwarded tag; this
            // class's own attributes leave it null.
            if (NqDoSuperA3(cl, obj, method, p1, p2, one)) result = t;
        }
        }
    }
    return result;
}

int registerPrefs()
{
    // The instance size is 0, as the class keeps no data in its objects. Count and scale are set
    // during registration, and saved defaults must have replaced them by the time NqClassCreate
    // returns.
    double scale = 2.0;
    return NqClassCreate(NqCLID_ROOT, CLID_PREFS, prefsDispatch, 0, NqRCA_Name, "prefs", NqRCA_ClassAttrs, prefsAttrs,
                         PREFA_Count, 1, PREFA_Scale, &scale, NqTAG_END) != nullptr;
}

using ClassDefaultsTest = KernelFileTest;

int countOf(const std::vector<std::string> &texts, const std::string &needle)
{
    int n = 0;
    // Counts texts and not matches: a text that contains the needle twice adds 1.
    for (const std::string &t : texts) n += t.find(needle) != std::string::npos;
    return n;
}

std::vector<std::string> appErrors;
int collectAppError(char *, int, char *text, void *)
{
    // The text is copied into a string, so it can be checked after the hook has returned.
    appErrors.push_back(text);
    return 0;
}

NqAPP *createApplication()
{
    return NqAppCreate(nullptr, nullptr, NqAA_Gui, 0, NqAA_ErrorHook, collectAppError, NqTAG_END);
}

// Two runs of the application in one HOME: what the first saves, the second applies over
// the registration values; the kernel's classes register afresh in the second run.
TEST(ClassDefaults, SavedAtTheEndAndAppliedInTheNextApplicationRun)
{
    // Declared first so that the folder outlives both applications; the second run must find the
    // registry file of the first.
    NqTestHome home;
    prefs = Prefs();
    appErrors.clear();
    NqAPP *app = createApplication();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(registerPrefs());
    EXPECT_EQ(prefs.scale, 2.0);                            // nothing saved yet: the registration values
    EXPECT_EQ(countOf(appErrors, "Type not supported"), 0); // no key yet: nothing is read
    double third = 1.0 / 3, tint[4] = {0.1, 0.25, 1.0 / 3, 1}, dir[3] = {1, -2, 0.5};
    NqSetClassAttrs(CLID_PREFS, PREFA_Count, 7, PREFA_On, 1, PREFA_Scale, &third, PREFA_Tint, tint, PREFA_Dir, dir,
                    PREFA_Label, "hello world", PREFA_Mode, 2, NqTAG_END);
    NqAppDelete(app); // the first run ends: the defaults are saved
    // One report for the seven attributes: saving skips Mode and still writes the other six.
    EXPECT_EQ(countOf(appErrors, "Type not supported"), 1);

    Bytes saved = readBytes(home.userFolder() + "/registry-user.txt");
    std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("[/nqroot/prefs]"), std::string::npos) << text;
    // Scale is saved with at least ten digits but Tint with six, so 1/3 becomes 0.333333 there.
    // That is why the checks after reloading allow 1e-10 for scale and 1e-6 for tint.
    for (const char *line :
         {"Count=7", "On=1", "Scale=0.3333333333", "Tint=0.1 0.25 0.333333 1", "Dir=1 -2 0.5", "Label=hello world"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_EQ(text.find("Mode="), std::string::npos);

    // Stands in for a new process: without it the values of the first run would still be in memory
    // and the checks below would prove nothing.
    prefs = Prefs();
    appErrors.clear();
    app = createApplication();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(NqClassFind(NqCLID_FILE), nullptr);
    EXPECT_TRUE(NqRegisterIFFClass(app));
    EXPECT_NE(NqClassFind(NqCLID_IFF), nullptr);
    ASSERT_TRUE(registerPrefs());
    EXPECT_EQ(prefs.count, 7);
    EXPECT_EQ(prefs.on, 1);
    EXPECT_NEAR(prefs.scale, third, 1e-10);
    EXPECT_NEAR(prefs.tint[2], third, 1e-6);
    EXPECT_EQ(prefs.dir[1], -2);
    EXPECT_STREQ(prefs.label, "hello world");
    // Mode was set to 2 in the first run but not saved, so it keeps its initial 0.
    EXPECT_EQ(prefs.mode, 0);
    // Counted before the application is deleted, so this report comes from reading the defaults
    // and not from saving them.
    EXPECT_EQ(countOf(appErrors, "Type not supported"), 1);
    NqAppDelete(app);
}

TEST_F(ClassDefaultsTest, EmptyAndShortTexts)
{
    // The key is filled and closed before the class is registered, because registration is the
    // moment when the defaults are read.
    void *key = NqAppCreateRegistry(&app, NqREG_USER, "/nqroot/prefs");
    ASSERT_NE(key, nullptr);
    NqAppWriteRegistryString(&app, key, "Tint", "");
    NqAppWriteRegistryString(&app, key, "Dir", "1 2"); // one number short: not applied
    NqAppWriteRegistryString(&app, key, "Label", "");
    NqAppCloseRegistry(&app, key);
    prefs = Prefs();
    ASSERT_TRUE(registerPrefs());
    // An empty text is no value for a color, so tint keeps its 1.0. For a string it is a valid
    // value, and label changes from "none" to empty.
    EXPECT_EQ(prefs.tint[0], 1.0);
    EXPECT_EQ(prefs.dir[2], 1.0);
    EXPECT_STREQ(prefs.label, "");
}

} // namespace
