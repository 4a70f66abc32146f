// The layer: it names its primitive layer, the scene's material layer (its own unless given
// one) and the scene's unit converter, given at creation or set later, passes its other
// attributes on, and gives the interactors it starts the primitive layer to work on, the
// material layer and the unit converter.
#include "nqia/nqiastandin.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqmapping.h"
#include "nqshade/nqmapsource.h"
#include "support/layer_fixture.h"
#include "support/record_bytes.h"

using namespace ltest;

namespace {

typedef LayerTest Layer;

TEST_F(Layer, NamesItsPrimitiveLayerAndUnitConverter)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
    ASSERT_NE(cur, nullptr);
    NqOBJ *got = nullptr;
    NqGetAttrs(cur, NqLAYA_Prims, &got, NqTAG_END);
    EXPECT_EQ(got, prims);
    NqSetAttrs(cur, NqLAYA_Prims, NULL, NqTAG_END);
    NqGetAttrs(cur, NqLAYA_Prims, &got, NqTAG_END);
    EXPECT_EQ(got, nullptr);
    NqSetAttrs(cur, NqLAYA_Prims, layer, NqTAG_END);
    NqGetAttrs(cur, NqLAYA_Prims, &got, NqTAG_END);
    EXPECT_EQ(got, layer);
    // The converter beside another layer tag, each kept apart.
    NqOBJ *converter = layer; // any object: the layer keeps it unreferenced
    NqSetAttrs(cur, NqLAYA_UnitConverter, converter, NqLAYA_Prims, prims, NqTAG_END);
    NqOBJ *got_converter = nullptr;
    NqGetAttrs(cur, NqLAYA_UnitConverter, &got_converter, NqLAYA_Prims, &got, NqTAG_END);
    EXPECT_EQ(got_converter, converter);
    EXPECT_EQ(got, prims);
    NqObjectDelete(cur);
    NqObjectDelete(prims);
}

TEST_F(Layer, AnInteractorItStartsWorksOnItsPrimitiveLayer)
{
    ASSERT_TRUE(NqRegisterIaClasses(app));
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
    ASSERT_NE(cur, nullptr);
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(cur, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_INTACT));
    ASSERT_NE(ia, nullptr);
    NqOBJ *target = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &target, NqTAG_END);
    EXPECT_EQ(target, prims);
    NqObjectDelete(cur); // deletes its interactor
    NqObjectDelete(prims);
}

NqOBJ *materials_of(NqOBJ *cur)
{
    NqOBJ *m = nullptr;
    NqGetAttrs(cur, NqLAYA_Materials, &m, NqTAG_END);
    return m;
}

TEST_F(Layer, MakesAndOwnsAMaterialLayerUnlessGivenOne)
{
    // Its own: an object layer, deleted with it (the leak check sees one left behind).
    NqOBJ *cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    ASSERT_NE(cur, nullptr);
    NqOBJ *own = materials_of(cur);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(own, NqCLID_OBJECTLAYER));
    NqObjectDelete(cur);

    // Given at creation or set later: kept, never deleted by the layer.
    NqOBJ *given = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *with = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Materials, given, NqTAG_END);
    NqOBJ *later = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    ASSERT_TRUE(given && other && with && later);
    EXPECT_EQ(materials_of(with), given);
    NqSetAttrs(later, NqLAYA_Materials, other, NqTAG_END); // its own one goes now
    EXPECT_EQ(materials_of(later), other);
    NqSetAttrs(with, NqLAYA_Materials, other, NqTAG_END);
    EXPECT_EQ(materials_of(with), other);
    NqObjectDelete(with);
    NqObjectDelete(later);
    EXPECT_EQ(NqObjectLayerCount(given), 0); // both still there
    EXPECT_EQ(NqObjectLayerCount(other), 0);
    NqObjectDelete(given);
    NqObjectDelete(other);
}

TEST_F(Layer, AnInteractorItStartsGetsTheMaterialLayerAndItsPreviewTheUnitConverter)
{
    ASSERT_TRUE(NqRegisterIaClasses(app));
    NqOBJ *converter = layer; // any object: nobody references it
    NqOBJ *cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_UnitConverter, converter, NqTAG_END);
    ASSERT_NE(cur, nullptr);
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(cur, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_IANP));
    ASSERT_NE(ia, nullptr);
    NqOBJ *materials = nullptr, *ilayer = nullptr, *ilayer_converter = nullptr;
    NqGetAttrs(ia, NqIAA_MaterialLayer, &materials, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    EXPECT_EQ(materials, materials_of(cur));
    ASSERT_NE(ilayer, nullptr);
    NqGetAttrs(ilayer, NqOLAYA_UnitConverter, &ilayer_converter, NqTAG_END);
    EXPECT_EQ(ilayer_converter, converter);
    NqObjectDelete(cur);
}

} // namespace

namespace {

// A layer over a scene (a primitive layer whose root holds a cube) and material and effects
// layers of its own.
class LayerScene : public LayerTest {
  protected:
    NqOBJ *prims = nullptr, *root = nullptr, *mats = nullptr, *effs = nullptr, *cur = nullptr, *box = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterMaterialBaseClass(app) && NqRegisterPostParticleEffectClass(app));
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(NqHostSetSceneRoot(prims, root));
        box = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqTAG_END);
        NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, box);
        mats = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        effs = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        cur = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqLAYA_Materials, mats,
                                      NqLAYA_PostParticleEffects, effs, NqTAG_END);
        ASSERT_TRUE(cur && mats && effs);
    }
    void TearDown() override
    {
        for (NqOBJ *o : {cur, mats, effs, prims})
            if (o) NqObjectDelete(o);
        LayerTest::TearDown();
    }
    static NqOBJ *named(NqCLID clid, const char *name)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
    }
};

// One bracket of the layer is one undo step over its primitive, material and effects layers:
// an undo of any of them takes the others back with it, and so does a redo; brackets nest.
TEST_F(LayerScene, OneBracketIsOneUndoStepOverThreeLayers)
{
    const std::string before = rtest::record_of(root);
    ASSERT_EQ(NqSendMsgA(cur, NqLAYM_BEGINATOMARYUNDO, NULL), cur);
    NqSendMsgA(cur, NqLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(mats, NqOLAYM_INSERT, NULL, NULL, named(NqCLID_MATERIALBASE, "Wood"));
    NqSendMsgA(cur, NqLAYM_ENDATOMARYUNDO, NULL); // the inner end closes nothing
    NqSendMsgA3(effs, NqOLAYM_INSERT, NULL, NULL, named(NqCLID_POSTPARTICLEEFFECTMODEL, "Glow"));
    NqFLOAT width = 4;
    NqSetAttrs(box, NqCUBEA_Width, &width, NqTAG_END);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, named(NqCLID_CUBE, "Second"));
    EXPECT_EQ(NqObjectLayerCount(mats), 1);
    NqSendMsgA(cur, NqLAYM_ENDATOMARYUNDO, NULL);
    const std::string after = rtest::record_of(root);
    ASSERT_NE(after, before);

    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(rtest::record_of(root), before);
    EXPECT_EQ(NqObjectLayerCount(mats), 0);
    EXPECT_EQ(NqObjectLayerCount(effs), 0);
    EXPECT_FALSE(NqSendMsgA(mats, NqOLAYM_UNDO, NULL)); // taken back already

    ASSERT_TRUE(NqHostLayerRedo(effs));
    EXPECT_EQ(rtest::record_of(root), after);
    EXPECT_EQ(NqObjectLayerCount(mats), 1);
    EXPECT_EQ(NqObjectLayerCount(effs), 1);

    ASSERT_TRUE(NqSendMsgA(mats, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(rtest::record_of(root), before);
    EXPECT_EQ(NqObjectLayerCount(effs), 0);
    // An end without a begin closes nothing and answers the layer.
    EXPECT_EQ(NqSendMsgA(cur, NqLAYM_ENDATOMARYUNDO, NULL), cur);
}

// After the change was undone, a new step in one of the layers drops its part of the redo: the
// others' parts are not redone alone either.
TEST_F(LayerScene, ARedoNeverBringsBackHalfAChange)
{
    NqSendMsgA(cur, NqLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(mats, NqOLAYM_INSERT, NULL, NULL, named(NqCLID_MATERIALBASE, "Wood"));
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, named(NqCLID_CUBE, "Second"));
    NqSendMsgA(cur, NqLAYM_ENDATOMARYUNDO, NULL);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    ASSERT_EQ(NqObjectLayerCount(mats), 0);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, named(NqCLID_CUBE, "Third"));
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    const std::string now = rtest::record_of(root);
    EXPECT_FALSE(NqHostLayerRedo(mats));
    EXPECT_EQ(NqObjectLayerCount(mats), 0);
    EXPECT_EQ(rtest::record_of(root), now);
}

// Renaming a material or an effect renames the mappings that name it, and no other.
TEST_F(LayerScene, RenamingReferencesRenamesTheMappingsThatNameTheObject)
{
    NqOBJ *group = named(NqCLID_LEVEL, "Group");
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, group);
    NqOBJ *by_material = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_MaterialName, "Wood", NqTAG_END);
    NqOBJ *by_name = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_Name, "Wood", NqMAPA_SourceBaseClid,
                                             W(NqCLID_MATERIALBASE), NqTAG_END);
    NqOBJ *by_effect = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_EffectName, "Wood", NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_MaterialName, "Woods", NqTAG_END);
    for (NqOBJ *m : {by_material, by_effect}) NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, m);
    for (NqOBJ *m : {by_name, other}) NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, m);
    NqOBJ *wood = named(NqCLID_MATERIALBASE, "Wood"), *glow = named(NqCLID_POSTPARTICLEEFFECTMODEL, "Wood");
    auto text = [](NqOBJ *o, NqINT tag) {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return std::string(s ? s : "");
    };

    EXPECT_EQ(NqSendMsgA3(cur, NqLAYM_RENAMEREFERENCES, (void *)"Wood7", NULL, wood), (void *)1);
    EXPECT_EQ(text(by_material, NqMAPA_MaterialName), "Wood7");
    EXPECT_EQ(text(by_name, NqMAPA_Name), "Wood7");
    EXPECT_EQ(text(by_effect, NqMAPA_EffectName), "Wood");
    EXPECT_EQ(text(other, NqMAPA_MaterialName), "Woods");

    EXPECT_EQ(NqSendMsgA3(cur, NqLAYM_RENAMEREFERENCES, (void *)"Glow1", NULL, glow), (void *)1);
    EXPECT_EQ(text(by_effect, NqMAPA_EffectName), "Glow1");
    EXPECT_EQ(text(by_material, NqMAPA_MaterialName), "Wood7");
    EXPECT_EQ(NqSendMsgA3(cur, NqLAYM_RENAMEREFERENCES, NULL, NULL, wood), nullptr);
    NqObjectDelete(wood);
    NqObjectDelete(glow);
}

} // namespace
