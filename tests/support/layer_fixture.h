// Fixture of the layer and gadget tests: an application with the window, scene
// object, layer and value widget classes, and a layer holding a few levels.
#ifndef NQ_TESTS_HOST_NQLAYERTEST_H
#define NQ_TESTS_HOST_NQLAYERTEST_H

#include "nqwin/nqwinstandin.h"
#include "support/widget_fixture.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"

namespace ltest {

using namespace wtest;

class LayerTest : public WidgetTest {
  protected:
    NqOBJ *layer = nullptr;
    std::vector<NqOBJ *> objs;

    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterLayerClasses(app));
        ASSERT_TRUE(NqRegisterTextGadgetClass(app) && NqRegisterFrameClass(app));
        ASSERT_TRUE(NqRegisterGadClasses(app));
        layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(layer);
        WidgetTest::TearDown();
    }

    // A new object of `clid` in the layer, selected when `select`.
    NqOBJ *add(NqCLID clid, bool select = true)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqSendMsgA(layer, NqOLAYM_INSERT, o);
        if (select) NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
        objs.push_back(o);
        return o;
    }

    NqOBJ *list() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }

    int layer_int(NqINT tag) const
    {
        NqINT v = -1;
        NqGetAttrs(layer, tag, &v, NqTAG_END);
        return v;
    }

    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = 0;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT get_float(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = 0;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqVECTOR get_vector(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {0, 0, 0};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

// A LayerTest with a primitive layer of its own, deleted after each case.
class PrimLayerTest : public LayerTest {
  protected:
    NqOBJ *prims = nullptr;

    void SetUp() override
    {
        LayerTest::SetUp();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_NE(prims, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(prims);
        LayerTest::TearDown();
    }
};

} // namespace ltest

#endif
