// A scene with a file instance written by the tree before the file instance's attributes were a
// table (tests/data/fileinst) loads with its values; saved, loaded and saved again it gives the
// same bytes (the primitive's part of the record has grown since, so not the stored ones).
#include <gtest/gtest.h>

#include "nqfinst_fixture.h"
#include "support/nqtestdirs.h"

namespace finsttest {

using StoredScene = FinstTest;

TEST_F(StoredScene, AFileInstanceOfAnOlderTreeLoadsAndSavesToTheSameBytes)
{
    const std::string stored = std::string(nqtest::data_dir()) + "/fileinst/shelf_v4.nqd";
    NqOBJ *level = load(stored);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(children(level), 1);
    NqOBJ *f = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_TRUE(f && NqObjectIsOfKind(f, NqCLID_FILEINSTANCE));
    EXPECT_EQ(text(f, NqRA_Name), "Shelf");
    EXPECT_EQ(text(f, NqFINSTA_FileName), "models/shelf%03d.nqd");
    EXPECT_EQ(text(f, NqFINSTA_Format), "%04d");
    const struct {
        NqINT tag, value;
    } numbers[] = {{NqFINSTA_Geometrics, 1},    {NqFINSTA_Materials, 1},        {NqFINSTA_Effects, 1},
                   {NqFINSTA_FullGeometry, 1},  {NqFINSTA_RenderInstance, 1},   {NqFINSTA_TileAnimation, 1},
                   {NqFINSTA_FlipAnimation, 0}, {NqFINSTA_ReverseAnimation, 1}, {NqFINSTA_AnimationType, 2},
                   {NqFINSTA_NumFrames, 12},    {NqFINSTA_FormatType, 1},       {NqFINSTA_FormatDigits, 4},
                   {NqFINSTA_BaseIndex, 5}};
    for (const auto &n : numbers) EXPECT_EQ(num(f, n.tag), n.value) << n.tag;
    const struct {
        NqINT tag;
        NqVECTOR at;
    } corners[] = {
        {NqFINSTA_P0, {1, 2, 3}}, {NqFINSTA_P1, {3, 2, 3}}, {NqFINSTA_P2, {1, 3.5, 3}}, {NqFINSTA_P3, {1, 2, 4.25}}};
    for (const auto &c : corners) EXPECT_LT(dist(vec(f, c.tag), c.at), 1e-12) << c.tag;
    NqFLOAT width = 0;
    NqGetAttrs(f, NqFINSTA_Width, &width, NqTAG_END);
    EXPECT_DOUBLE_EQ(width, 2);

    // Saved again, then loaded and saved once more: the same bytes.
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path("again.nqd").c_str(), NqTAG_END));
    NqObjectDelete(filer);
    NqObjectDelete(level);
    level = load(path("again.nqd"));
    ASSERT_NE(level, nullptr);
    filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path("twice.nqd").c_str(), NqTAG_END));
    NqObjectDelete(filer);
    NqObjectDelete(level);
    EXPECT_TRUE(readBytes(path("twice.nqd")) == readBytes(path("again.nqd"))) << "save, load, save";
}

} // namespace finsttest
