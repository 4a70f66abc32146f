// The way from the application to its scene as nqhost lays it out: the root object answers its
// layer list, the layer list its current layer; both keep what they hold without a reference
// and take a new one.
#include <gtest/gtest.h>

#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "support/host_classes.h"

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

    // Nothing is referenced: the layers outlive their holders (AddressSanitizer sees the rest).
    NqAppSetRoot(app, NULL);
    NqObjectDelete(root);
    NqObjectDelete(list);
    NqObjectDelete(other);
    NqObjectDelete(layer);
}

} // namespace
