// The host's weld: a NURBS mesh with two weld sizes that the layer's undo restores.
#include "nqobj/nqweld.h"

#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// The plain layer fixture under a name of its own, which becomes the suite name.
typedef LayerTest Weld;

TEST_F(Weld, IsAMeshWithTwoSizesThatUndoRestores)
{
    NqOBJ *w = add(NqCLID_WELD);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(w, NqCLID_NUMESH));
    // The mesh keeps one point for each pair of counts: 3 by 2 gives the 6 points expected next.
    NqSetAttrs(w, NqNUMA_CountU, W(3), NqNUMA_CountV, W(2), NqTAG_END);
    EXPECT_EQ(get_int(w, NqPRIMA_PointCount), 6);
    NqFLOAT one = 1.5, two = 2.5;
    NqSetAttrs(w, NqWELDA_Size0, &one, NqWELDA_Size1, &two, NqTAG_END);
    EXPECT_DOUBLE_EQ(get_float(w, NqWELDA_Size0), 1.5);
    EXPECT_DOUBLE_EQ(get_float(w, NqWELDA_Size1), 2.5);

    NqFLOAT changed = 4.25;
    // The change goes through the layer's selection, not straight to the weld, and between the
    // begin and end of one undo step. One undo therefore takes Size1 from 4.25 back to 2.5, while
    // Size0 keeps its 1.5.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqWELDA_Size1, &changed, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_DOUBLE_EQ(get_float(w, NqWELDA_Size1), 4.25);
    EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_DOUBLE_EQ(get_float(w, NqWELDA_Size1), 2.5);
    EXPECT_DOUBLE_EQ(get_float(w, NqWELDA_Size0), 1.5);
    // A second registration finds the class.
    EXPECT_TRUE(NqRegisterWeldClass(app));
}

} // namespace
