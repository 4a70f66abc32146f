// The layer: it names its primitive layer, the scene's material layer (its own unless given
// one) and the scene's unit converter, given at creation or set later, passes its other
// attributes on, and gives the interactors it starts the primitive layer to work on, the
// material layer and the unit converter.
#include "nqia/nqiastandin.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqprimlayer.h"
#include "support/layer_fixture.h"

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
