// The file instance on real scene files: the box fitted and refitted, kept geometry that is
// never saved, records of every version, placement of flat contents, rendering and files that
// instance themselves.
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

} // namespace
