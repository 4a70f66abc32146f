// What a file instance loads besides geometry, on real scene files: the file's materials and
// effects, renamed with the references to them, and contents that depend on the time, brought
// to the file instance's time when the scene's frame chooses another file.
#include <utility>

#include "nqcode/nqanimator.h"
#include "nqfinst_fixture.h"

namespace {

using namespace finsttest;

// A plug-in object whose look depends on the time: it notes each time it is brought to.
constexpr NqCLID CLID_TIMED = 990641u;
std::vector<std::pair<int, NqFLOAT>> heard; // (method, time)

void *timed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj) {
        if (method == NqTTM_ISTIMEBASED) return (void *)1;
        if ((method == NqTTM_TIME || method == NqPRIMM_CONSTRAINTS) && p3) heard.push_back({method, *(NqFLOAT *)p3});
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class FinstLayers : public FinstTest {
  protected:
    void SetUp() override
    {
        FinstTest::SetUp();
        heard.clear();
        ASSERT_NE(NqClassCreate(NqCLID_PRIMITIVE, CLID_TIMED, timed_dispatch, 0, NqRCA_Name, "timedthing", NqTAG_END),
                  nullptr);
    }

    static std::string mapped_material(NqOBJ *tree)
    {
        const std::vector<std::string> found = mapped_materials(tree);
        return found.empty() ? "(no mapping)" : found.back();
    }
    struct Layers {
        NqOBJ *root = nullptr, *prims = nullptr, *materials = nullptr, *effects = nullptr;
        ~Layers()
        {
            for (NqOBJ *o : {prims, materials, effects})
                if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
        }
    };
    static void get_layers(NqOBJ *f, NqINT flags, Layers &l)
    {
        l.root = NqGetLayers(NqClassFind(NqCLID_FILEINSTANCE), f, flags, &l.prims, &l.materials, &l.effects);
    }
};

// Flag bits of the file instance: geometry, materials, effects, kept geometry.
constexpr NqINT GEOMETRY = 1, MATERIALS = 2, EFFECTS = 4, KEPT = 8;

TEST_F(FinstLayers, LoadedMaterialsAndEffectsAreRenamedWithTheirReferences)
{
    ASSERT_TRUE(save_with_layers(path("m.nqd"), {mapped_group()}));
    NqOBJ *f = finst(path("m.nqd"));
    const std::string key = std::to_string(NqFinstNameKey(path("m.nqd").c_str()));
    {
        Layers l;
        get_layers(f, GEOMETRY | MATERIALS | EFFECTS, l);
        ASSERT_NE(l.root, nullptr);
        EXPECT_EQ(names(l.materials), (std::vector<std::string>{"Wood" + key}));
        EXPECT_EQ(names(l.effects), (std::vector<std::string>{"Glow" + key}));
        EXPECT_EQ(mapped_material(l.root), "Wood" + key); // the reference followed
    }
    // What the flags leave out is not loaded: no materials, no effects, or no geometry.
    struct Case {
        NqINT flags;
        bool geometry, materials, effects;
    } cases[] = {
        {GEOMETRY, true, false, false}, {GEOMETRY | EFFECTS, true, false, true}, {MATERIALS, false, true, false}};
    for (const Case &c : cases) {
        Layers l;
        get_layers(f, c.flags, l);
        EXPECT_EQ(l.root != nullptr, c.geometry) << c.flags;
        EXPECT_EQ(l.materials != nullptr, c.materials) << c.flags;
        EXPECT_EQ(l.effects != nullptr, c.effects) << c.flags;
        if (l.root) {
            EXPECT_EQ(mapped_material(l.root), "Wood") << c.flags; // no material: no rename
        }
    }
}

// Kept geometry meets the loaded materials once: its references follow their new names, and a
// later load renames the materials again without renaming the references twice.
TEST_F(FinstLayers, KeptGeometryFollowsTheLoadedMaterialsNames)
{
    ASSERT_TRUE(save_with_layers(path("m.nqd"), {mapped_group()}));
    NqOBJ *f = finst(path("m.nqd"));
    const std::string key = std::to_string(NqFinstNameKey(path("m.nqd").c_str()));
    NqSetAttrs(f, NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(mapped_material(kept), "Wood");
    for (int load = 0; load < 2; load++) {
        Layers l;
        get_layers(f, MATERIALS | KEPT | GEOMETRY, l);
        EXPECT_EQ(l.root, kept); // the kept geometry, not loaded again
        EXPECT_EQ(names(l.materials), (std::vector<std::string>{"Wood" + key}));
        EXPECT_EQ(mapped_material(kept), "Wood" + key) << load;
        EXPECT_EQ((NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL), kept); // back in its place
        EXPECT_EQ(children(f), 1);
    }
}

// In Automatic mode the scene's time, sent to its root, reaches the file instance through the
// levels: the frame chooses the file, and contents that depend on the time are brought to the
// file instance's time (and their constraints with them) when they are loaded; contents that do
// not are left alone. Kept geometry follows the frame on the next execution.
TEST_F(FinstLayers, TimeBasedContentsFollowTheFileInstancesTime)
{
    ASSERT_TRUE(save_cube("t001.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(save_cube("t002.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(save(path("t003.nqd"), {cube({{0, 0, 0}, {1, 1, 1}}), named(CLID_TIMED, "Clock")}));
    NqOBJ *f = finst(path("t001.nqd"));
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 3);
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(NqFINSTANIM_AUTOMATIC), NqTAG_END);
    {
        Layers l;
        get_layers(f, GEOMETRY, l);
        ASSERT_NE(l.root, nullptr);
        EXPECT_TRUE(heard.empty()); // nothing in t001 depends on the time
    }
    NqFLOAT t = 0.08;
    NqSendMsgA3(scene, NqTTM_TIME, NULL, nqw(2), &t);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("t003.nqd"));
    NqFLOAT own = -1;
    NqGetAttrs(f, NqTTA_Time, &own, NqTAG_END);
    EXPECT_FLOAT_EQ(own, 0.08);
    {
        Layers l;
        get_layers(f, GEOMETRY, l);
        ASSERT_NE(l.root, nullptr);
        EXPECT_EQ(heard, (std::vector<std::pair<int, NqFLOAT>>{{NqTTM_TIME, t}, {NqPRIMM_CONSTRAINTS, t}}));
    }
    NqSetAttrs(f, NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(children(kept), 2); // t003's cube and clock
    t = 0;
    NqSendMsgA3(scene, NqTTM_TIME, NULL, nqw(0), &t);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("t001.nqd"));
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(children(kept), 1);
}

// In the running scene the animator's time chooses the file: its frame reaches the file
// instance through the scene's levels, the kept geometry is loaded for it on the next execution
// and what is time-based in it follows the animator from then on.
TEST_F(FinstLayers, TheAnimatorsFrameChoosesTheFileInTheRunningScene)
{
    ASSERT_TRUE(save_cube("t001.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(save_cube("t002.nqd", {{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(save(path("t003.nqd"), {cube({{0, 0, 0}, {1, 1, 1}}), named(CLID_TIMED, "Clock")}));
    NqOBJ *animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    NqOBJ *cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqLAYA_Animator, animator, NqTAG_END);
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, cur, NqTAG_END);
    NqOBJ *nord = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
    ASSERT_TRUE(animator && cur && list && nord);
    NqAppSetRoot(app, nord);
    NqOBJ *f = finst(path("t001.nqd"));
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(NqFINSTANIM_AUTOMATIC), NqFINSTA_FullGeometry, nqw(1), NqTAG_END);
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);

    NqFLOAT t = 2.0 / NqAR_FRAMESPERSECOND; // frame 2
    NqSetAttrs(animator, NqARA_CurrentSeconds, &t, NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("t003.nqd"));
    ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(f, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(children(kept), 2);
    heard.clear();
    t = 3.0 / NqAR_FRAMESPERSECOND; // past the last file: it stays
    NqSetAttrs(animator, NqARA_CurrentSeconds, &t, NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("t003.nqd"));
    EXPECT_EQ(heard, (std::vector<std::pair<int, NqFLOAT>>{{NqTTM_TIME, t}}));

    NqAppSetRoot(app, NULL);
    for (NqOBJ *o : {nord, list, cur, animator}) NqObjectDelete(o);
}

} // namespace
