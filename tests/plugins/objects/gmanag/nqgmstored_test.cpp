// Managers saved by the tree before their classes were tables (tests/data/records/gmanag.rec:
// a level holding a packer of two cubes with its sizes (the minimum raised by its layout to the box), snap settings, defaults and per-child
// values, and a replicator of a pattern of one): they load with the values they were saved
// with, and written, read and written again they give the same bytes.
#include "support/gmanag_fixture.h"
#include "support/stored_records.h"

namespace {

class GmStored : public GmFixture {};

TEST_F(GmStored, ManagersLoadWithTheirValuesAndWriteTheSameBytes)
{
    const std::string file = storedrec::stored("gmanag.rec");
    NqOBJ *level = storedrec::read(file);
    ASSERT_NE(level, nullptr);
    NqOBJ *pack = child(level, 0), *repl = child(level, 1);
    ASSERT_TRUE(pack && repl);
    EXPECT_EQ(NqObjectIsOfKind(pack, NqCLID_GMPACKER), 1);
    EXPECT_EQ(NqObjectIsOfKind(repl, NqCLID_GMREPLICATOR), 1);
    const struct {
        NqINT tag;
        NqFLOAT value;
    } floats[] = {{NqGMA_MinWidth, 0.75},  {NqGMA_MinHeight, 1.75},  {NqGMA_MinDepth, 1},  {NqGMA_ModuloWidth, 0.75},
                  {NqGMA_ModuloHeight, 0}, {NqGMA_ModuloDepth, 0.5}, {NqGMA_SnapRange, 42}};
    for (auto f : floats) EXPECT_EQ(get_float(pack, f.tag), f.value) << f.tag;
    const struct {
        NqINT tag;
        NqINT value;
    } ints[] = {{NqGMA_Sampling, 3},           {NqGMA_Orientation, 2},
                {NqGMA_PrimarySnapDir, 1},     {NqGMA_SecondSnapDir, 4},
                {NqGMA_ThirdSnapDir, 6},       {NqGMA_RotateType, 2},
                {NqGMA_RotateAxis, 5},         {NqGMA_SnapContact, 2},
                {NqGMPACKERA_Orientation, 1},  {NqGMPACKERA_DefaultAnchor, 3},
                {NqGMPACKERA_DefaultFillX, 1}, {NqGMPACKERA_DefaultExpand, 0}};
    for (auto i : ints) EXPECT_EQ(get_int(pack, i.tag), i.value) << i.tag;
    EXPECT_EQ(children(pack), 2);
    EXPECT_EQ(get_indexed(pack, NqGMPACKERA_FillZ, 0), 1);
    EXPECT_EQ(get_indexed(pack, NqGMPACKERA_Anchor, 1), 4);
    NqFLOAT pad = -1;
    NqSendMsgA3(pack, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_PadY), NqIntToWord(1), &pad);
    EXPECT_EQ(pad, 0.125);
    EXPECT_EQ(get_int(repl, NqGMREPLICATORA_MinCount), 2);
    // The enabled state is the host's to give (a loaded manager is enabled as it enters the
    // scene): with it the managers write the bytes of the file.
    for (NqOBJ *gm : {pack, repl}) NqSetAttrs(gm, NqTTA_Enabled, nqw(1), NqTAG_END);
    EXPECT_TRUE(storedrec::rewrites_the_same(level));
    NqObjectDelete(level);
}

} // namespace
