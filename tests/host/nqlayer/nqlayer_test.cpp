// The layer: it names its primitive layer, given at creation or set later, and passes its
// other attributes on.
#include "nqlayer/nqprimlayer.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest Layer;

TEST_F(Layer, NamesItsPrimitiveLayer)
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
    NqObjectDelete(cur);
    NqObjectDelete(prims);
}

} // namespace
