// The file instance on real scene files: the box fitted and refitted, kept geometry that is
// never saved, records of every version, placement of flat contents, rendering and files that
// instance themselves; names beyond their bound refused where they are set and where they are
// read, and FIFOs among the files never waited on.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "nqfinst_fixture.h"
#include "nqraytr/nqfrengine.h"
#include "oops/nqpersist.h"

namespace {

using namespace finsttest;

class FileInstance : public FinstTest {};

TEST_F(FileInstance, TheFirstFileFitsTheBoxAndALaterOneKeepsThePlacement)
{
    ASSERT_TRUE(save_cube("a.nqd", {{1, 2, 3}, {2, 1, 4}}));
    ASSERT_TRUE(save_cube("b.nqd", {{0, 0, 0}, {1, 2, 1}}));
    NqOBJ *f = finst();
    EXPECT_EQ(text(f, NqFINSTA_Format), "%03d");
    EXPECT_EQ(num(f, NqFINSTA_Geometrics), 1);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), "");
    NqSetAttrs(f, NqFINSTA_FileName, path("a.nqd").c_str(), NqTAG_END);
    EXPECT_LT(dist(vec(f, NqFINSTA_P0), {1, 2, 3}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), {3, 2, 3}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P2), {1, 3, 3}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P3), {1, 2, 7}), 1e-9);
    // The user moves the box; the same name again changes nothing.
    const NqVECTOR p1 = {5, 2, 3};
    NqSetAttrs(f, NqFINSTA_P1, &p1, NqTAG_END);
    NqSetAttrs(f, NqFINSTA_FileName, path("a.nqd").c_str(), NqTAG_END);
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), p1), 1e-9);
    // A second file: P0 and P1 stay, height and depth follow its proportions to the width (4).
    NqSetAttrs(f, NqFINSTA_FileName, path("b.nqd").c_str(), NqTAG_END);
    EXPECT_LT(dist(vec(f, NqFINSTA_P0), {1, 2, 3}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), p1), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P2), {1, 10, 3}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P3), {1, 2, 7}), 1e-9);
    // A value that is no number is refused.
    const NqVECTOR bad = {NAN, 0, 0};
    NqSetAttrs(f, NqFINSTA_P1, &bad, NqTAG_END);
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), p1), 1e-9);
}

TEST_F(FileInstance, AFileThatCannotBeLoadedLeavesTheBox)
{
    NqOBJ *f = finst(path("missing.nqd"));
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), {1, 0, 0}), 1e-9);
    ASSERT_TRUE(save(path("empty.nqd"), {}));
    NqSetAttrs(f, NqFINSTA_FileName, path("empty.nqd").c_str(), NqTAG_END); // no bounding box
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), {1, 0, 0}), 1e-9);
    EXPECT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1); // nothing kept: nothing to load
}

TEST_F(FileInstance, FlatContentsArePlacedWithoutNaN)
{
    // A cube of no depth: the source system has a zero axis.
    ASSERT_TRUE(save_cube("flat.nqd", {{0, 0, 0}, {2, 2, 0}}));
    NqOBJ *f = finst(path("flat.nqd"));
    for (NqINT tag : {NqFINSTA_P0, NqFINSTA_P1, NqFINSTA_P2, NqFINSTA_P3}) EXPECT_TRUE(finite3(vec(f, tag)));
    NqSetAttrs(f, NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_NE(kept, nullptr);
    NqFLOAT(*m)[4] = NULL;
    NqGetAttrs(kept, NqPRIMA_Matrix, &m, NqTAG_END);
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 16; i++) EXPECT_TRUE(isfinite(m[i / 4][i % 4])) << i;
}

TEST_F(FileInstance, KeptGeometryIsHiddenNeverSavedAndFollowsTheFrame)
{
    ASSERT_TRUE(save_cube("k001.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(save_cube("k002.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(save(path("k003.nqd"), {cube({{0, 0, 0}, {1, 1, 1}}), cube({{2, 0, 0}, {1, 1, 1}})}));
    NqOBJ *f = finst(path("k001.nqd"));
    NqSetAttrs(f, NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    EXPECT_EQ(children(f), 0);
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    ASSERT_EQ(children(f), 1);
    EXPECT_EQ(num(f, NqLEVA_ChildrenHidden), 1);
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    EXPECT_EQ(children(kept), 1);

    ASSERT_TRUE(save(path("scene.nqd"), {(NqOBJ *)NqSendMsgA(f, NqRM_COPY, NULL)}));
    NqOBJ *loaded = load(path("scene.nqd"));
    ASSERT_NE(loaded, nullptr);
    NqOBJ *back = (NqOBJ *)NqSendMsgA3(loaded, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_TRUE(back && NqObjectIsOfKind(back, NqCLID_FILEINSTANCE));
    EXPECT_EQ(children(back), 0); // the kept geometry stayed out of the file
    EXPECT_EQ(text(back, NqFINSTA_FileName), path("k001.nqd"));
    NqObjectDelete(loaded);
    EXPECT_EQ(num(kept, NqPRIMA_NotSaved), 0); // the marks were taken back after the write

    // Automatic: the scene's frame chooses the file, and the next execution loads it.
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(NqFINSTANIM_AUTOMATIC), NqTAG_END);
    NqSendMsgA3(f, NqTTM_TIME, NULL, nqw(3), NULL);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("k003.nqd"));
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    ASSERT_EQ(children(f), 1);
    kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    EXPECT_EQ(children(kept), 2);
}

// Record bytes of one object written through a real file.
Bytes record_of(NqOBJ *o, const std::string &file)
{
    NqOBJ *fo = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    EXPECT_TRUE(NqObjectSave(o, NqRA_FileObject, fo, NqTAG_END));
    NqObjectDelete(fo);
    return readBytes(file);
}

NqOBJ *read_record(const std::string &file)
{
    NqOBJ *fo = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *o = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, fo, NqTAG_END);
    NqObjectDelete(fo);
    return o;
}

TEST_F(FileInstance, RecordsRoundTripAndDamagedOnesFail)
{
    ASSERT_TRUE(save_cube("r0005.nqd", {{0, 0, 0}, {3, 1, 1}}));
    NqOBJ *f = finst(path("r0005.nqd"));
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(2), NqFINSTA_FormatDigits, nqw(4), NqFINSTA_BaseIndex, nqw(3),
               NqFINSTA_NumFrames, nqw(9), NqFINSTA_TileAnimation, nqw(1), NqTAG_END);
    const Bytes first = record_of(f, path("rec1"));
    NqOBJ *back = read_record(path("rec1"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(text(back, NqFINSTA_FileName), path("r0005.nqd"));
    EXPECT_EQ(num(back, NqFINSTA_AnimationType), 2);
    EXPECT_EQ(num(back, NqFINSTA_BaseIndex), 3);
    EXPECT_EQ(num(back, NqFINSTA_NumFrames), 9);
    EXPECT_EQ(num(back, NqFINSTA_TileAnimation), 1);
    EXPECT_LT(dist(vec(back, NqFINSTA_P1), vec(f, NqFINSTA_P1)), 1e-12);
    const Bytes second = record_of(back, path("rec2"));
    NqObjectDelete(back);
    // The name is the one part that differs (each object is named by its creation count).
    EXPECT_EQ(first.size(), second.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.size() && i < second.size(); i++) differing += first[i] != second[i];
    EXPECT_LE(differing, 2u);
    // Cut short anywhere: refused, nothing crashes.
    for (size_t n = 0; n < first.size(); n += 7) {
        writeBytes(path("cut"), Bytes(first.begin(), first.begin() + (long)n));
        NqOBJ *o = read_record(path("cut"));
        EXPECT_EQ(o, nullptr) << n;
        if (o) NqObjectDelete(o);
    }
}

TEST_F(FileInstance, AFileThatInstancesItselfRendersAndEnds)
{
    // self.nqd holds a cube and a file instance of itself that keeps its geometry.
    const std::string self = path("self.nqd");
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, self.c_str(), NqTAG_END);
    NqSetAttrs(inner, NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    ASSERT_TRUE(save(self, {cube({{0, 0, 0}, {1, 1, 1}}), inner}));
    NqOBJ *f = finst(self);
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    ASSERT_NE(engine, nullptr);
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    EXPECT_TRUE(NqSendMsg(f, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END));
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    NqVECTOR from = {0.5, 0.5, -5}, dir = {0, 0, 1}, hit = {0, 0, 0};
    EXPECT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &from, &dir, &hit)); // the contents were rendered
    // Kept geometry: the file instance inside the kept copy does not load the file again.
    NqSetAttrs(f, NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_NE(kept, nullptr);
    NqOBJ *nested = (NqOBJ *)NqSendMsgA3(kept, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(1));
    ASSERT_TRUE(nested && NqObjectIsOfKind(nested, NqCLID_FILEINSTANCE));
    EXPECT_EQ(NqSendMsgA(nested, NqTTM_EXECUTE, NULL), nullptr);
    EXPECT_EQ(children(nested), 0);
    NqObjectDelete(engine);
}

TEST_F(FileInstance, RenderAsInstanceRegistersAFileOnce)
{
    ASSERT_TRUE(save_cube("inst.nqd", {{0, 0, 0}, {1, 1, 1}}));
    NqOBJ *a = finst(path("inst.nqd")), *b = finst(path("inst.nqd"));
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqFINSTA_RenderInstance, nqw(1), NqTAG_END);
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    EXPECT_TRUE(NqSendMsg(a, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END));
    EXPECT_NE(NqSendMsgA3(engine, NqFRM_FINDSTRING, NULL, NULL, (void *)path("inst.nqd").c_str()), nullptr);
    NqHostRenderClear(engine);
    EXPECT_TRUE(NqSendMsg(b, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END));
    const std::vector<NqRenderRecord> &log = NqHostRenderLog(engine);
    ASSERT_EQ(log.size(), 1u); // one compound instance, no surfaces
    EXPECT_EQ(log[0].method, NqFRM_CREATECOMPOUND);
    EXPECT_EQ(log[0].clid, 2638u);
    // A box scaled unevenly renders the geometry itself.
    const NqVECTOR p2 = {0, 3, 0};
    NqSetAttrs(b, NqFINSTA_P2, &p2, NqTAG_END);
    NqHostRenderClear(engine);
    EXPECT_TRUE(NqSendMsg(b, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END));
    bool surfaces = false;
    for (const NqRenderRecord &r : NqHostRenderLog(engine)) surfaces |= r.method == NqFRM_BEGINSURFACE;
    EXPECT_TRUE(surfaces);
    NqObjectDelete(engine);
}

TEST_F(FileInstance, PublicNamesAndOpenFlag)
{
    NqOBJ *f = finst();
    char name[64] = "";
    NqSendMsgA3(f, NqRM_NAMEFORTAG, nqw(NqFINSTA_FlipAnimation), NULL, name);
    EXPECT_STREQ(name, "PingPong");
    NqTAGNAME d = {};
    ASSERT_TRUE(NqSendMsgA3(f, NqRM_FINDTAGDESCRBYNAME, (void *)"RenderAsInstance", NULL, &d));
    EXPECT_EQ(d.tag, NqFINSTA_RenderInstance);
    EXPECT_EQ(d.type, NqTID_BOOLEAN);
    EXPECT_EQ(NqSendMsgA3(f, NqPRIMM_SETFLAG, NULL, NULL, nqw(4)), (void *)f);
    NqSetAttrs(f, NqFINSTA_NumFrames, nqw(-4), NqFINSTA_BaseIndex, nqw(-1), NqTAG_END);
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 1);
    EXPECT_EQ(num(f, NqFINSTA_BaseIndex), 0);
}

} // namespace

namespace {

using namespace finsttest;

// Older records made from a saved one: the header's version of the file instance lowered and
// the fields that version did not have taken off the end; a newer version is refused.
TEST_F(FileInstance, OlderRecordsLoadAndNewerOnesAreRefused)
{
    ASSERT_TRUE(save_cube("o0005.nqd", {{0, 0, 0}, {3, 1, 1}}));
    NqOBJ *f = finst(path("o0005.nqd"));
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(2), NqFINSTA_BaseIndex, nqw(3), NqTAG_END);
    const Bytes v4 = record_of(f, path("v4"));
    // The size of the source system's fields.
    NqOBJ *fo = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path("cs").c_str(), NqFIA_Mode, "wb", NqTAG_END);
    const NqCOORDSYS cs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ASSERT_TRUE(NqCsWrite(&cs, fo));
    NqObjectDelete(fo);
    const size_t cs_size = readBytes(path("cs")).size();
    // The header's entry of the file instance: its class id (32 bits), then its version (16).
    size_t at = 0;
    for (size_t i = 0; i + 6 <= v4.size() && !at; i++) {
        const bool big =
            v4[i] == 0 && v4[i + 1] == 0 && v4[i + 2] == 0x07 && v4[i + 3] == 0xCF && v4[i + 4] == 0 && v4[i + 5] == 4;
        const bool little =
            v4[i] == 0xCF && v4[i + 1] == 0x07 && v4[i + 2] == 0 && v4[i + 3] == 0 && v4[i + 4] == 4 && v4[i + 5] == 0;
        if (big) at = i + 5;
        if (little) at = i + 4;
    }
    ASSERT_NE(at, 0u);
    Bytes v3(v4.begin(), v4.end() - (long)cs_size);
    v3[at] = 3;
    writeBytes(path("v3"), v3);
    NqOBJ *o3 = read_record(path("v3"));
    ASSERT_NE(o3, nullptr);
    EXPECT_EQ(num(o3, NqFINSTA_AnimationType), 2);
    EXPECT_EQ(num(o3, NqFINSTA_BaseIndex), 3);
    EXPECT_EQ(text(o3, NqFINSTA_FileName), path("o0005.nqd"));
    NqObjectDelete(o3);
    // Version 2 has no sequence fields: the format ("%04d" and its NUL) and five longs go.
    Bytes v2(v3.begin(), v3.end() - 5 - 5 * 4);
    v2[at] = 2;
    writeBytes(path("v2"), v2);
    NqOBJ *o2 = read_record(path("v2"));
    ASSERT_NE(o2, nullptr);
    EXPECT_EQ(num(o2, NqFINSTA_AnimationType), 0); // the creation value
    EXPECT_EQ(text(o2, NqFINSTA_FileName), path("o0005.nqd"));
    NqObjectDelete(o2);
    Bytes v5 = v4;
    v5[at] = 5;
    writeBytes(path("v5"), v5);
    NqOBJ *o5 = read_record(path("v5"));
    EXPECT_EQ(o5, nullptr);
    if (o5) NqObjectDelete(o5);
}

// A name or format beyond the bound is refused where it is set: the file shown stays.
TEST_F(FileInstance, ALongNameIsRefusedAtSetAndTheOldFileStaysShown)
{
    ASSERT_TRUE(save_cube("shown.nqd", {{0, 0, 0}, {2, 1, 1}}));
    NqOBJ *f = finst(path("shown.nqd"));
    const NqVECTOR p1 = vec(f, NqFINSTA_P1);
    const std::string longname = dir + "/" + std::string(300 - dir.size() - 1, 'n');
    ASSERT_EQ(longname.size(), 300u);
    clearErrors();
    NqSetAttrs(f, NqFINSTA_FileName, longname.c_str(), NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_FileName), path("shown.nqd"));
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("shown.nqd"));
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), p1), 1e-12);
    EXPECT_TRUE(reported("FileName refuses a text of 300 characters, longer than 255"))
        << (errors().empty() ? "" : errors().back());

    clearErrors();
    const std::string format = "%d" + std::string(300, 'f');
    NqSetAttrs(f, NqFINSTA_Format, format.c_str(), NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_Format), "%03d");
    EXPECT_TRUE(reported("Format refuses a text of 302 characters, longer than 255"));
}

// A scene whose file instance names a file longer than the bound (as another program may have
// written it) loads without that one object; the objects around it, and a level's other
// children, are there.
TEST_F(FileInstance, ASceneHoldingALongNameLoadsWithoutThatObject)
{
    const std::string marker(254, 'Q');
    auto group = named(NqCLID_LEVEL, "group");
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL,
                NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, "inner", NqFINSTA_FileName, marker.c_str(), NqTAG_END));
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, named(NqCLID_CUBE, "kept child"));
    ASSERT_TRUE(save(path("long.nqd"), {named(NqCLID_CUBE, "first"),
                                        (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, "outer",
                                                                NqFINSTA_FileName, marker.c_str(), NqTAG_END),
                                        group, named(NqCLID_CUBE, "last")}));
    // Each stored name grows to 300 characters; the sizes of the chunks around it grow with it.
    Bytes scene = readBytes(path("long.nqd"));
    const Bytes more(46, 'Q');
    std::vector<size_t> at;
    for (size_t i = 0; i + marker.size() < scene.size(); i++)
        if (std::equal(marker.begin(), marker.end(), scene.begin() + (long)i) && scene[i + marker.size()] == 0)
            at.push_back(i);
    ASSERT_EQ(at.size(), 2u);
    // Sizes are big-endian, of 4 bytes in a "FORM" file and of 8 in an "NqD8" one.
    const size_t width = std::equal(scene.begin(), scene.begin() + 4, "NqD8") ? 8 : 4;
    auto size_at = [&](size_t at_byte) {
        unsigned long long v = 0;
        for (size_t k = 0; k < width; k++) v = v << 8 | scene[at_byte + k];
        return v;
    };
    auto grow = [&](size_t at_byte, size_t by) {
        const unsigned long long v = size_at(at_byte) + by;
        for (size_t k = 0; k < width; k++) scene[at_byte + k] = (unsigned char)(v >> (8 * (width - 1 - k)));
    };
    size_t chunk = 4 + width + 4; // the chunk of the objects: the one holding the names
    for (;;) {
        ASSERT_LT(chunk + 4 + width, scene.size());
        const unsigned long long size = size_at(chunk + 4);
        if (chunk + 4 + width + size > at[0]) break;
        chunk += 4 + width + size;
    }
    grow(4, 2 * more.size());
    grow(chunk + 4, 2 * more.size());
    for (auto it = at.rbegin(); it != at.rend(); ++it)
        scene.insert(scene.begin() + (long)*it, more.begin(), more.end());
    writeBytes(path("long.nqd"), scene);

    clearErrors();
    NqOBJ *loaded = load(path("long.nqd"));
    ASSERT_NE(loaded, nullptr) << (errors().empty() ? "" : errors().back());
    std::vector<std::string> names;
    for (NqOBJ *o = (NqOBJ *)NqSendMsgA3(loaded, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL); o;
         o = (NqOBJ *)NqSendMsgA3(loaded, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw((long long)names.size()))) {
        names.push_back(text(o, NqRA_Name));
        if (names.size() > 10) break;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "group", "last"}));
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(loaded, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(children(kept), 1);
    EXPECT_TRUE(reported("'outer' names a file or format longer than 255 characters"));
    EXPECT_TRUE(reported("'inner' names a file or format longer than 255 characters"));
    NqObjectDelete(loaded);
}

// Members of a sequence are probed without opening them, and a file instance naming a FIFO
// refuses it: neither waits on the FIFO.
TEST_F(FileInstance, AFifoAmongTheFilesIsNeverWaitedOn)
{
    ASSERT_TRUE(save_cube("seq01.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_EQ(mkfifo(path("seq02.nqd").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("pipe.nqd").c_str(), 0600), 0);
    alarm(20); // a file instance that waits ends the program rather than the run
    NqOBJ *f = finst(path("seq01.nqd"));
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 1) << "the FIFO is no member";
    clearErrors();
    NqSetAttrs(f, NqFINSTA_FileName, path("pipe.nqd").c_str(), NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    NqSendMsgA(f, NqTTM_EXECUTE, NULL);
    alarm(0);
    EXPECT_TRUE(reported("not a regular file"));
}

} // namespace
