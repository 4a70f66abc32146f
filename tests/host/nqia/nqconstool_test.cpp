// The construction tools: the tool base's protocol, the gadget that shows one tool (its
// controls, its Apply after the selection check) and the tools window holding one gadget per
// tool.
#include "nqiatest.h"

#include <vector>

#include "nqia/nqconstoolstandin.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqwindow.h"
#include "oops/nqwidget.h"

namespace {

using namespace iatest;

enum : NqCLID { CLID_TESTCONS = 3280, CLID_NOCONTROLS = 3281, CLID_PLAINTOOL = 3282 };

// What the test tool was sent, in order: the method, and for the apply the layer of its tags.
struct Call {
    int method;
    NqOBJ *layer;
    void *p3;
};
std::vector<Call> &calls()
{
    static std::vector<Call> c;
    return c;
}
int accept_selection = 1;

void *testcons_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqTBM_CHECKSELECTION: calls().push_back({method, nullptr, p3}); return NqIntToWord(accept_selection);
    case NqTBM_APPLY: {
        NqTAG *t = NqTagFind(NqTBA_Layer, (NqTAG *)p3);
        calls().push_back({method, t ? (NqOBJ *)t->value : nullptr, p3});
        return NqIntToWord(1);
    }
    case NqTBM_CONTROLS: {
        NqTAG *t = NqTagFind(NqTBA_ParentWindow, (NqTAG *)p3);
        calls().push_back({method, nullptr, t ? t->value : nullptr});
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A tool whose controls cannot be made: it deletes itself and answers 0.
void *nocontrols_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqTBM_CONTROLS) {
        NqObjectDelete(obj);
        return NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class ConsToolTest : public IaTest {
  protected:
    void SetUp() override
    {
        IaTest::SetUp();
        calls().clear();
        accept_selection = 1;
        ASSERT_TRUE(NqRegisterConstructionToolGadgetClass(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_CONSTRUCTIONTOOL, CLID_TESTCONS, testcons_dispatch, 0, NqRCA_Name, "testcons",
                                  NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_CONSTRUCTIONTOOL, CLID_NOCONTROLS, nocontrols_dispatch, 0, NqRCA_Name,
                                  "nocontrols", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_TOOL, CLID_PLAINTOOL, NULL, 0, NqRCA_Name, "plaintool", NqTAG_END));
    }
    NqOBJ *gadget(NqCLID tool)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_CONSTOOLGADGET, NqCTGA_ToolClass, NqIntToWord((NqINT)tool), NqCTGA_Layer,
                                       prims, NqTAG_END);
    }
};

TEST_F(ConsToolTest, TheBaseAnswersItsProtocol)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTIONTOOL, NqTBA_Layer, prims, NqTAG_END);
    ASSERT_NE(t, nullptr);
    NqINT clid = 0;
    NqOBJ *layer = nullptr, *packer = t;
    NqGetAttrs(t, NqTBA_ToolClass, &clid, NqTBA_Layer, &layer, NqTBA_Controls, &packer, NqTAG_END);
    EXPECT_EQ(clid, (NqINT)NqCLID_CONSTRUCTIONTOOL);
    EXPECT_EQ(layer, prims);
    EXPECT_EQ(packer, nullptr);
    EXPECT_EQ(NqSendMsgA3(t, NqTBM_CHECKSELECTION, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(NqSendMsg(t, NqTBM_APPLY, NqTBA_Layer, prims, NqTAG_END), NqIntToWord(1));
    EXPECT_EQ(NqSendMsg(t, NqTBM_CONTROLS, NqTBA_ParentWindow, NULL, NqTAG_END), (void *)t);
    NqObjectDelete(t);
    NqOBJ *sub = (NqOBJ *)NqObjectCreate(CLID_TESTCONS, NqTAG_END);
    ASSERT_NE(sub, nullptr);
    NqGetAttrs(sub, NqTBA_ToolClass, &clid, NqTAG_END);
    EXPECT_EQ(clid, (NqINT)CLID_TESTCONS) << "the subclass's own id";
    NqObjectDelete(sub);
}

// The gadget makes its tool with the controls inside itself; Apply checks the layer's select
// list and applies to the layer only when the tool accepts it.
TEST_F(ConsToolTest, TheGadgetAppliesAfterTheSelectionCheck)
{
    NqOBJ *g = gadget(CLID_TESTCONS);
    ASSERT_NE(g, nullptr);
    NqOBJ *tool = nullptr, *list = nullptr;
    NqGetAttrs(g, NqCTGA_Tool, &tool, NqTAG_END);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].method, NqTBM_CONTROLS);
    EXPECT_EQ(calls()[0].p3, (void *)g);
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    calls().clear();
    EXPECT_EQ(NqSendMsgA(g, NqCTGM_APPLY, NULL), NqIntToWord(1));
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].method, NqTBM_CHECKSELECTION);
    EXPECT_EQ(calls()[0].p3, (void *)list);
    EXPECT_EQ(calls()[1].method, NqTBM_APPLY);
    EXPECT_EQ(calls()[1].layer, prims);
    accept_selection = 0;
    calls().clear();
    EXPECT_EQ(NqSendMsgA(g, NqCTGM_APPLY, NULL), NqIntToWord(0));
    ASSERT_EQ(calls().size(), 1u) << "refused: no apply";
    NqObjectDelete(g);

    NqOBJ *lost = gadget(CLID_NOCONTROLS);
    ASSERT_NE(lost, nullptr);
    NqGetAttrs(lost, NqCTGA_Tool, &tool, NqTAG_END);
    EXPECT_EQ(tool, nullptr) << "the tool deleted itself";
    EXPECT_EQ(NqSendMsgA(lost, NqCTGM_APPLY, NULL), NqIntToWord(0));
    NqObjectDelete(lost);
}

// The class messages: only construction tools are shown, each once; the tools window makes a
// gadget for each shown tool.
TEST_F(ConsToolTest, TheToolsWindowHoldsAGadgetPerTool)
{
    const int before = NqConstructionToolClassCount();
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_CONSTOOLGADGET, NqCTGCM_ADDTOOLCLASS, NULL, NULL, NqIntToWord(CLID_TESTCONS)),
              NqIntToWord(1));
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_CONSTOOLGADGET, NqCTGCM_ADDTOOLCLASS, NULL, NULL, NqIntToWord(CLID_TESTCONS)),
              NqIntToWord(1));
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_CONSTOOLGADGET, NqCTGCM_ADDTOOLCLASS, NULL, NULL, NqIntToWord(CLID_PLAINTOOL)),
              NqIntToWord(0));
    ASSERT_EQ(NqConstructionToolClassCount(), before + 1);
    EXPECT_EQ(NqConstructionToolClassAt(before), CLID_TESTCONS);
    EXPECT_EQ(
        NqSendClassMsgA3(NqCLID_TOOLSWINDOW, NqTWCM_ADDGADGETCLASS, NULL, NULL, NqIntToWord(NqCLID_CONSTOOLGADGET)),
        NqIntToWord(1));
    calls().clear();
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_TOOLSWINDOW, NqTWA_Layer, prims, NqTAG_END);
    ASSERT_NE(w, nullptr);
    int gadgets = 0;
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    for (NqNODE *c = rec->children.head; c && c->next; c = c->next)
        gadgets += NqObjectIsOfKind((NqOBJ *)c, NqCLID_CONSTOOLGADGET);
    EXPECT_EQ(gadgets, NqConstructionToolClassCount());
    EXPECT_EQ(calls().size(), 1u) << "the test tool's controls";
    NqObjectDelete(w);
}

// The layer rows of the tool, the gadget and the window follow their layer's deletion: they
// read NULL afterwards and an Apply applies to no layer, instead of to freed memory.
TEST_F(ConsToolTest, ADeletedLayerReadsAsNone)
{
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CONSTOOLGADGET, NqCTGA_ToolClass, NqIntToWord((NqINT)CLID_TESTCONS),
                                       NqCTGA_Layer, other, NqTAG_END);
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTIONTOOL, NqTBA_Layer, other, NqTAG_END);
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_TOOLSWINDOW, NqTWA_Layer, other, NqTAG_END);
    ASSERT_TRUE(g && t && w);
    NqObjectDelete(other);
    NqOBJ *layer = g;
    NqGetAttrs(g, NqCTGA_Layer, &layer, NqTAG_END);
    EXPECT_EQ(layer, nullptr);
    layer = t;
    NqGetAttrs(t, NqTBA_Layer, &layer, NqTAG_END);
    EXPECT_EQ(layer, nullptr);
    layer = w;
    NqGetAttrs(w, NqTWA_Layer, &layer, NqTAG_END);
    EXPECT_EQ(layer, nullptr);
    calls().clear();
    EXPECT_EQ(NqSendMsgA(g, NqCTGM_APPLY, NULL), NqIntToWord(1));
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].p3, nullptr) << "no select list";
    EXPECT_EQ(calls()[1].layer, nullptr);
    for (NqOBJ *o : {g, t, w}) NqObjectDelete(o);
}

} // namespace
