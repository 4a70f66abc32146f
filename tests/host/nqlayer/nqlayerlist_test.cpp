// The way from the application to its scene as nqhost lays it out: the root object answers its
// layer list, the layer list every layer of the scene and the current one. The layer list holds
// its layers, so one deleted meanwhile drops out of it; nothing is owned by the lists.
#include <gtest/gtest.h>

#include "nqlayer/nqlayerlist.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "support/host_classes.h"

#include <stdlib.h>
#include <string>

namespace {

using LayerList = HostClassesFixture;

TEST_F(LayerList, RootObjectLeadsToTheCurrentLayer)
{
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
    ASSERT_TRUE(layer && other && list && root);
    NqAppSetRoot(app, root);

    auto current = [this] {
        NqOBJ *l = nullptr, *cur = nullptr;
        NqGetAttrs(NqAppGetRoot(app), NqNORDA_LayerList, &l, NqTAG_END);
        if (l) NqGetAttrs(l, NqLAYLA_CurrentLayer, &cur, NqTAG_END);
        return cur;
    };
    EXPECT_TRUE(NqObjectIsOfKind(NqAppGetRoot(app), NqCLID_NORD));
    EXPECT_EQ(current(), layer);
    NqSetAttrs(list, NqLAYLA_CurrentLayer, other, NqTAG_END);
    EXPECT_EQ(current(), other);
    NqSetAttrs(list, NqLAYLA_CurrentLayer, NULL, NqTAG_END);
    EXPECT_EQ(current(), nullptr);

    // Both layers became the list's, in the order they were named.
    NqINT count = -1;
    NqGetAttrs(list, NqLAYLA_LayerCount, &count, NqTAG_END);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(NqSendMsgA3(list, NqLAYLM_LAYERAT, NqIntToWord(0), NULL, NULL), layer);
    EXPECT_EQ(NqSendMsgA3(list, NqLAYLM_LAYERAT, NqIntToWord(1), NULL, NULL), other);
    EXPECT_EQ(NqSendMsgA3(list, NqLAYLM_LAYERAT, NqIntToWord(2), NULL, NULL), nullptr);

    // The owners keep owning them: the lists go first, the layers outlive them.
    NqAppSetRoot(app, NULL);
    NqAppSetRoot(app, NULL);
    NqObjectDelete(root);
    NqObjectDelete(list);
    NqObjectDelete(other);
    NqObjectDelete(layer);
}

TEST_F(LayerList, HoldsEveryLayerAndDropsDeletedOnes)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *notalayer = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqTAG_END);
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqTAG_END);
    ASSERT_TRUE(a && b && notalayer && list);
    auto count = [list] {
        NqINT n = -1;
        NqGetAttrs(list, NqLAYLA_LayerCount, &n, NqTAG_END);
        return n;
    };
    auto current = [list] {
        NqOBJ *cur = nullptr;
        NqGetAttrs(list, NqLAYLA_CurrentLayer, &cur, NqTAG_END);
        return cur;
    };
    EXPECT_EQ(count(), 0);
    struct Step {
        int method;
        NqOBJ *layer;
        bool answer;
        NqINT count;
    } steps[] = {
        {NqLAYLM_ADDLAYER, a, true, 1},          {NqLAYLM_ADDLAYER, a, true, 1}, // once
        {NqLAYLM_ADDLAYER, notalayer, false, 1}, {NqLAYLM_ADDLAYER, nullptr, false, 1}, {NqLAYLM_ADDLAYER, b, true, 2},
        {NqLAYLM_REMOVELAYER, a, true, 1},       {NqLAYLM_REMOVELAYER, a, false, 1},    {NqLAYLM_ADDLAYER, a, true, 2},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(NqSendMsgA3(list, s.method, NULL, NULL, s.layer) != nullptr, s.answer) << s.method;
        EXPECT_EQ(count(), s.count) << s.method;
    }
    // Naming something else current is refused and leaves the current layer.
    NqSetAttrs(list, NqLAYLA_CurrentLayer, b, NqTAG_END);
    EXPECT_NE(NqSetAttrs(list, NqLAYLA_CurrentLayer, notalayer, NqTAG_END), 0);
    EXPECT_EQ(current(), b);
    NqSendMsgA3(list, NqLAYLM_REMOVELAYER, NULL, NULL, b);
    EXPECT_EQ(current(), nullptr);

    // A layer deleted while held drops out; so does the current layer.
    NqSetAttrs(list, NqLAYLA_CurrentLayer, b, NqTAG_END);
    NqObjectDelete(b);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(NqSendMsgA3(list, NqLAYLM_LAYERAT, NqIntToWord(0), NULL, NULL), a);

    NqObjectDelete(list); // lets go of a, which its owner still has
    EXPECT_FALSE(NqObjectIsDeleted(a));
    NqObjectDelete(a);
    NqObjectDelete(notalayer);
}

} // namespace

namespace {

// A private scene: NqOLAYM_NEWOBJECT makes a layer with its own primitive, material and effects
// layers; the list's filer loads into it; a layer the caller referenced outlives the list.
TEST_F(LayerList, APrivateSceneLoadsIntoItsOwnLayers)
{
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    NqOBJ *saver = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
    const std::string file = std::string(getenv("HOME")) + "/private.nqd";
    ASSERT_TRUE(NqSendMsg(saver, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END));
    NqObjectDelete(saver);
    NqObjectDelete(level);

    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_Stripped, nqw(NqSTRIPPEDLAYER), NqTAG_END);
    NqINT stripped = 0;
    NqGetAttrs(list, NqLAYLA_Stripped, &stripped, NqTAG_END);
    EXPECT_EQ(stripped, NqSTRIPPEDLAYER);
    NqOBJ *layer = (NqOBJ *)NqSendMsgA(list, NqOLAYM_NEWOBJECT, NULL);
    ASSERT_NE(layer, nullptr);
    NqOBJ *current = NULL, *filer = NULL, *prims = NULL, *materials = NULL, *effects = NULL, *root = NULL;
    NqGetAttrs(list, NqLAYLA_CurrentLayer, &current, NqLAYLA_Filer, &filer, NqTAG_END);
    EXPECT_EQ(current, layer);
    ASSERT_NE(filer, nullptr);
    NqGetAttrs(layer, NqLAYA_Prims, &prims, NqLAYA_Materials, &materials, NqLAYA_PostParticleEffects, &effects,
               NqTAG_END);
    ASSERT_TRUE(prims && materials && effects);
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END));
    NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    ASSERT_NE(root, nullptr);
    NqINT n = 0;
    NqGetAttrs(root, NqLEVA_SubCount, &n, NqTAG_END);
    EXPECT_EQ(n, 1);
    NqSetAttrs(layer, NqLAYA_UndoDepth, nqw(0), NqTAG_END);
    NqINT depth = -1;
    NqGetAttrs(layer, NqLAYA_UndoDepth, &depth, NqTAG_END);
    EXPECT_EQ(depth, 0);

    NqSendMsgA(prims, NqRM_REF, NULL);
    NqObjectDelete(list);
    EXPECT_FALSE(NqObjectIsDeleted(prims)); // the caller's reference keeps it
    NqSendMsgA(prims, NqRM_UNREF, NULL);
}

// A private layer removed from its list goes at once with what it names, unless the caller
// referenced part of it; the other layer and the list's filer stay usable.
TEST_F(LayerList, APrivateLayerRemovedFromItsListGoes)
{
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_Stripped, nqw(NqSTRIPPEDLAYER), NqTAG_END);
    ASSERT_NE(list, nullptr);
    const NqINT layers_before = NqClassFind(NqCLID_LAYER)->instances;
    const NqINT prims_before = NqClassFind(NqCLID_PRIMLAYER)->instances;
    NqOBJ *kept = (NqOBJ *)NqSendMsgA(list, NqOLAYM_NEWOBJECT, NULL);
    NqOBJ *gone = (NqOBJ *)NqSendMsgA(list, NqOLAYM_NEWOBJECT, NULL);
    ASSERT_TRUE(kept && gone);
    NqOBJ *kept_prims = NULL, *gone_prims = NULL;
    NqGetAttrs(kept, NqLAYA_Prims, &kept_prims, NqTAG_END);
    NqGetAttrs(gone, NqLAYA_Prims, &gone_prims, NqTAG_END);
    NqSendMsgA(gone_prims, NqRM_REF, NULL); // the caller keeps this part
    EXPECT_TRUE(NqSendMsgA3(list, NqLAYLM_REMOVELAYER, NULL, NULL, gone));
    EXPECT_EQ(NqClassFind(NqCLID_LAYER)->instances, layers_before + 1);
    EXPECT_FALSE(NqObjectIsDeleted(gone_prims));
    NqSendMsgA(gone_prims, NqRM_UNREF, NULL);
    EXPECT_EQ(NqClassFind(NqCLID_PRIMLAYER)->instances, prims_before + 1);
    NqINT count = 0;
    NqGetAttrs(list, NqLAYLA_LayerCount, &count, NqTAG_END);
    EXPECT_EQ(count, 1);
    NqSetAttrs(list, NqLAYLA_CurrentLayer, kept, NqTAG_END);
    NqOBJ *filer = NULL, *root = NULL;
    NqGetAttrs(list, NqLAYLA_Filer, &filer, NqTAG_END);
    NqGetAttrs(kept_prims, NqPLAYA_Root, &root, NqTAG_END);
    NqOBJ *scene = NULL;
    NqGetAttrs(filer, NqFIRA_Scene, &scene, NqTAG_END);
    EXPECT_EQ(scene, root);
    NqObjectDelete(list);
    EXPECT_EQ(NqClassFind(NqCLID_LAYER)->instances, layers_before);
}

// ENUMOBJECTS hands every top object to the hook, which may remove the one it is given.
TEST_F(LayerList, ObjectLayersEnumerateAndIndexTheirObjects)
{
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *objs[3];
    for (NqOBJ *&o : objs) {
        o = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
    }
    EXPECT_EQ(NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, nqw(1)), objs[1]);
    EXPECT_EQ(NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, nqw(3)), nullptr);
    struct Seen {
        NqOBJ *layer;
        int count;
    } seen = {layer, 0};
    auto hook = [](NqOBJ *o, void *data) -> int {
        Seen *s = (Seen *)data;
        s->count++;
        NqSendMsgA3(s->layer, NqOLAYM_REMOVE, NULL, NULL, o);
        return 1;
    };
    NqOLAYENUMHOOK h = hook;
    EXPECT_TRUE(NqSendMsg(layer, NqOLAYM_ENUMOBJECTS, NqRA_Hook, (void *)h, NqRA_HookData, &seen, NqTAG_END));
    EXPECT_EQ(seen.count, 3);
    EXPECT_EQ(NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, nqw(0)), nullptr);
    NqObjectDelete(layer);
}

} // namespace
