// Instance replacement through the layer's extension method on a real scene: nested instances
// deepest first, file instances whatever the depth, one undo step, an empty selection.
#include "nqfinst_fixture.h"
#include "nqobj/nqgeoprims.h"

namespace {

using namespace finsttest;

class InstanceReplace : public FinstTest {
  protected:
    NqOBJ *layer = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqReplaceInstances", NqReplaceInstances));
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override
    {
        if (layer) NqObjectDelete(layer);
        FinstTest::TearDown();
    }
    static NqOBJ *instance_of(NqOBJ *source)
    {
        NqOBJ *i = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqTAG_END);
        NqSendMsgA3(i, NqINSTANCEM_ATTACH, NULL, NULL, source);
        return i;
    }
    static std::vector<NqCLID> kinds(NqOBJ *level)
    {
        std::vector<NqCLID> out;
        for (int i = 0;; i++) {
            NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i));
            if (!c) break;
            out.push_back(((NqOBJECT *)c)->clid);
        }
        return out;
    }
};

TEST_F(InstanceReplace, NestedInstancesAndFileInstancesBecomeRealObjectsInOneStep)
{
    ASSERT_TRUE(save_cube("c.nqd", {{0, 0, 0}, {1, 1, 1}}));
    NqOBJ *group = in_scene((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *p = cube({{5, 0, 0}, {1, 1, 1}});
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, p);
    NqOBJ *b = instance_of(p), *a = instance_of(b);
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, a);
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, b);
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, path("c.nqd").c_str(), NqTAG_END);
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, f);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, group);
    const std::vector<NqCLID> before = kinds(group);

    EXPECT_EQ(NqSendEMsgA(layer, (char *)"NqReplaceInstances", NULL), (void *)1);
    const std::vector<NqCLID> after = kinds(group);
    ASSERT_EQ(after.size(), 3u);
    for (NqCLID k : after) EXPECT_EQ(k, NqCLID_CUBE);
    NqOBJ *list = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    EXPECT_EQ(NqSelectListCount(list), 0);

    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(kinds(group), before);
}

TEST_F(InstanceReplace, NothingSelectedChangesNothing)
{
    NqOBJ *p = in_scene(cube({{0, 0, 0}, {1, 1, 1}}));
    in_scene(instance_of(p));
    EXPECT_EQ(NqSendEMsgA(layer, (char *)"NqReplaceInstances", NULL), (void *)1);
    EXPECT_EQ(kinds(scene), (std::vector<NqCLID>{NqCLID_CUBE, NqCLID_INSTANCE}));
}

} // namespace
