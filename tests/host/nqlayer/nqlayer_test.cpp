// The layer: it names its primitive layer and the scene's unit converter, given at creation
// or set later, passes its other attributes on, and gives the interactors it starts the
// primitive layer to work on.
#include "nqia/nqiastandin.h"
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
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(cur, NqLAYM_NEWINTERACTOR, W(1), NULL, W(NqCLID_INTACT));
    ASSERT_NE(ia, nullptr);
    NqOBJ *target = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &target, NqTAG_END);
    EXPECT_EQ(target, prims);
    NqObjectDelete(cur); // deletes its interactor
    NqObjectDelete(prims);
}

} // namespace
