// Instance replacement through the layer's extension method on a real scene: nested instances
// deepest first, file instances whatever the depth, one undo step over the primitive, material
// and effects layers, the order the layers are locked in, the bound on the passes, an empty
// selection.
#include "nqfinst_fixture.h"
#include "nqobj/nqgeoprims.h"
#include "support/record_bytes.h"

#include <algorithm>
#include <utility>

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

// A file instance whose file is missing, cut short, empty, a folder or a scene without objects
// refuses the whole replacement, the user told: the scene's records, the selection and the undo
// steps stay as they were, the instance and the readable file instance beside it included. Sent
// its replacement directly, such a file instance stays where it is.
TEST_F(InstanceReplace, AnUnreadableFileRefusesTheWholeReplacement)
{
    ASSERT_TRUE(save_cube("good.nqd", {{0, 0, 0}, {1, 1, 1}}));
    const Bytes whole = readBytes(path("good.nqd"));
    ASSERT_GT(whole.size(), 16u);
    struct Case {
        const char *what;
        void (*make)(const std::string &file, const Bytes &whole);
    } cases[] = {
        {"missing", [](const std::string &, const Bytes &) {}},
        {"truncated",
         [](const std::string &f, const Bytes &w) { writeBytes(f, Bytes(w.begin(), w.begin() + w.size() / 2)); }},
        {"empty", [](const std::string &f, const Bytes &) { writeBytes(f, Bytes()); }},
        {"folder", [](const std::string &f, const Bytes &) { std::filesystem::create_directory(f); }},
        {"no objects", [](const std::string &f, const Bytes &) { ASSERT_TRUE(save(f, {})); }},
    };
    NqOBJ *p = in_scene(cube({{5, 0, 0}, {1, 1, 1}}));
    NqOBJ *list = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = path(std::string(c.what) + ".nqd");
        c.make(bad, whole);
        NqOBJ *group = in_scene(named(NqCLID_LEVEL, "Selected"));
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, instance_of(p));
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL,
                    NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, path("good.nqd").c_str(), NqTAG_END));
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, bad.c_str(), NqTAG_END);
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, f);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, group);
        const std::string before = rtest::record_of(scene);
        const NqINT steps = num(prims, NqOLAYA_UndoSteps);
        clearErrors();

        EXPECT_EQ(NqSendEMsgA(layer, (char *)"NqReplaceInstances", NULL), (void *)1);
        EXPECT_TRUE(rtest::record_of(scene) == before);
        EXPECT_EQ(NqSelectListCount(list), 1);
        EXPECT_EQ(NqSelectListGet(list, 0), group);
        EXPECT_EQ(num(prims, NqOLAYA_UndoSteps), steps);
        EXPECT_FALSE(errors().empty()) << "the user is told";

        EXPECT_EQ(NqSendMsgA(f, NqFINSTM_REPLACEWITHTARGET, NULL), nullptr);
        EXPECT_TRUE(rtest::record_of(scene) == before);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, group);
    }
}

// Object layers that note the exclusive locks taken and released on them.
constexpr NqCLID CLID_NOTEDLAYER = 990651u, CLID_NOTEDPRIMS = 990652u;
std::vector<std::pair<NqOBJ *, int>> locks;

void *noted_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && (method == NqOLAYM_LOCKEXCLUSIVE || method == NqOLAYM_RELEASE))
        locks.push_back({obj, method});
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A scene of its own whose primitive, material and effects layers note their locks.
class ReplaceLayers : public InstanceReplace {
  protected:
    NqOBJ *prims3 = nullptr, *root = nullptr, *mats = nullptr, *effs = nullptr, *cur = nullptr;
    void SetUp() override
    {
        InstanceReplace::SetUp();
        locks.clear();
        ASSERT_NE(NqClassCreate(NqCLID_OBJECTLAYER, CLID_NOTEDLAYER, noted_dispatch, 0, NqTAG_END), nullptr);
        ASSERT_NE(NqClassCreate(NqCLID_PRIMLAYER, CLID_NOTEDPRIMS, noted_dispatch, 0, NqTAG_END), nullptr);
        prims3 = (NqOBJ *)NqObjectCreate(CLID_NOTEDPRIMS, NqTAG_END);
        root = named(NqCLID_LEVEL, "Scene");
        ASSERT_TRUE(NqHostSetSceneRoot(prims3, root));
        mats = (NqOBJ *)NqObjectCreate(CLID_NOTEDLAYER, NqTAG_END);
        effs = (NqOBJ *)NqObjectCreate(CLID_NOTEDLAYER, NqTAG_END);
        cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims3, NqLAYA_Materials, mats,
                                      NqLAYA_PostParticleEffects, effs, NqTAG_END);
        ASSERT_TRUE(cur && mats && effs);
    }
    void TearDown() override
    {
        for (NqOBJ *o : {cur, mats, effs, prims3})
            if (o) NqObjectDelete(o);
        InstanceReplace::TearDown();
    }
    NqOBJ *add(NqOBJ *level, NqOBJ *o)
    {
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    NqOBJ *file_instance(const std::string &file)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, file.c_str(), NqTAG_END);
    }
    // The order in which the layers were first locked and last released.
    std::vector<NqOBJ *> order(int method, bool first)
    {
        std::vector<NqOBJ *> seen;
        auto note = [&](NqOBJ *o) {
            if (std::find(seen.begin(), seen.end(), o) == seen.end()) seen.push_back(o);
        };
        if (first) {
            for (auto &l : locks)
                if (l.second == method) note(l.first);
        } else {
            for (auto it = locks.rbegin(); it != locks.rend(); ++it)
                if (it->second == method) note(it->first);
        }
        return seen;
    }
};

// Nested instances and file instances become real objects, the materials and effects of the
// files whose options ask for them join the scene's layers (the references following their new
// names), and one undo of the primitive layer takes all three layers back to their saved bytes
// and the selection back; a redo brings everything again. The layers are locked primitive layer
// first, then effects, then materials, and released in the reverse order.
TEST_F(ReplaceLayers, OneUndoStepOverThreeLayersRestoresEverything)
{
    ASSERT_TRUE(save_with_layers(path("m.nqd"), {mapped_group()}));
    const std::string key = std::to_string(NqFinstNameKey(path("m.nqd").c_str()));
    NqOBJ *group = add(root, named(NqCLID_LEVEL, "Selected"));
    NqOBJ *p = add(root, cube({{5, 0, 0}, {1, 1, 1}}));
    NqOBJ *b = instance_of(p);
    add(group, instance_of(b));
    add(group, b);
    add(group, file_instance(path("m.nqd")));
    NqOBJ *plain = add(group, file_instance(path("m.nqd")));
    NqSetAttrs(plain, NqFINSTA_Materials, nqw(0), NqFINSTA_Effects, nqw(0), NqTAG_END);
    NqSendMsgA3(prims3, NqOLAYM_SELECTOBJ, NULL, NULL, group);
    const std::string before = rtest::record_of(root);
    locks.clear();

    EXPECT_EQ(NqSendEMsgA(cur, (char *)"NqReplaceInstances", NULL), (void *)1);
    EXPECT_EQ(order(NqOLAYM_LOCKEXCLUSIVE, true), (std::vector<NqOBJ *>{prims3, effs, mats}));
    EXPECT_EQ(order(NqOLAYM_RELEASE, false), (std::vector<NqOBJ *>{prims3, effs, mats})); // last first
    for (NqCLID k : kinds(group)) EXPECT_TRUE(k == NqCLID_CUBE || k == NqCLID_LEVEL) << k;
    EXPECT_EQ(names(mats), (std::vector<std::string>{"Wood" + key}));
    EXPECT_EQ(names(effs), (std::vector<std::string>{"Glow" + key}));
    EXPECT_EQ(mapped_materials(group), (std::vector<std::string>{"Wood" + key, "Wood"}));
    const std::string after = rtest::record_of(root);
    ASSERT_NE(after, before);

    NqOBJ *list = NULL;
    NqGetAttrs(prims3, NqOLAYA_SelectList, &list, NqTAG_END);
    EXPECT_EQ(NqSelectListCount(list), 0);

    ASSERT_TRUE(NqSendMsgA(prims3, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(rtest::record_of(root), before);
    EXPECT_TRUE(names(mats).empty());
    EXPECT_TRUE(names(effs).empty());
    ASSERT_EQ(NqSelectListCount(list), 1) << "the selection comes back with the step";
    EXPECT_EQ(NqSelectListGet(list, 0), group);
    ASSERT_TRUE(NqHostLayerRedo(prims3));
    EXPECT_EQ(NqSelectListCount(list), 0);
    EXPECT_EQ(rtest::record_of(root), after);
    EXPECT_EQ(names(mats), (std::vector<std::string>{"Wood" + key}));
    EXPECT_EQ(names(effs), (std::vector<std::string>{"Glow" + key}));
}

// A chain of instances deeper than the passes reach ends after the last pass, with what it
// replaced one undo step; a shallow chain is replaced whole.
TEST_F(ReplaceLayers, ThePassesAreBounded)
{
    for (int depth : {5, 70}) {
        NqOBJ *group = add(root, named(NqCLID_LEVEL, "Chain"));
        NqOBJ *source = add(root, cube({{0, 0, 0}, {1, 1, 1}}));
        for (int i = 0; i < depth; i++) source = add(group, instance_of(source));
        NqSendMsgA(prims3, NqOLAYM_CLEARSELECTION, NULL);
        NqSendMsgA3(prims3, NqOLAYM_SELECTOBJ, NULL, NULL, group);
        const std::string before = rtest::record_of(root);
        EXPECT_EQ(NqSendEMsgA(cur, (char *)"NqReplaceInstances", NULL), (void *)1);
        // The deepest chain of instances left in the group.
        int left = 0;
        for (int i = 0;; i++) {
            NqOBJ *o = (NqOBJ *)NqSendMsgA3(group, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i));
            if (!o) break;
            int d = 0;
            for (; o && NqObjectIsOfKind(o, NqCLID_INSTANCE) && d <= depth; d++) {
                NqOBJ *next = nullptr;
                NqGetAttrs(o, NqINSTANCEA_SourceObject, &next, NqTAG_END);
                o = next;
            }
            left = std::max(left, d);
        }
        if (depth == 5) {
            EXPECT_EQ(left, 0);
        } else {
            EXPECT_GT(left, 0); // the passes ended before the chain did, having replaced the deepest
            EXPECT_LT(left, depth);
        }
        ASSERT_TRUE(NqSendMsgA(prims3, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(rtest::record_of(root), before) << depth;
    }
}

} // namespace
