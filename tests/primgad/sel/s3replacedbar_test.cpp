// A tool bar the selection window replaced: a pop-up menu of one of its buttons that someone
// still holds reaches nothing when picked (the sanitizer reports anything sent to the freed bar).
#include <vector>

#include "nqobj/nqnurbs.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "selgad/s3nurbs.h"
#include "support/button_table.h"

using namespace stest;

namespace {

NqOBJ *replaced_curve(int which)
{
    std::vector<NqVECTOR> pts;
    for (int i = 0; i < 4; i++) pts.push_back(NqVECTOR{(double)i + which, (double)(i % 2), 0});
    return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(4), NqNUA_Order, NqIntToWord(3),
                                   NqNUA_Points3, pts.data(), NqTAG_END);
}

using ReplacedBar = EveryButton;

TEST_F(ReplacedBar, APickOnAMenuOfAReplacedBarReachesNothing)
{
    const ClickedBar c = {"nurbs", NqRegisterNurbsToolGadgetClass, NqCLID_NURBS, NqCLID_NURBSTOOLGADGET,
                          replaced_curve};
    ASSERT_TRUE(c.register_bar(app));
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object_class), W(c.bar_class), NqTAG_END);
    NqOBJ *bar = show(c);
    ASSERT_NE(bar, nullptr);
    NqOBJ *menu = nullptr;
    NqGetAttrs(((NqNURBSTOOLDATA *)NqCL_IADDR(NqClassFind(c.bar_class), bar))->gad_param, NqOGA_LeftPopupMenu, &menu,
               NqTAG_END);
    ASSERT_NE(menu, nullptr);
    NqSendMsgA(menu, NqRM_REF, NULL); // kept beyond the bar
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(1));
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "a pick while the bar is shown acts";
    ASSERT_EQ(NqSelGadShow(selgad), 1); // the bar replaced
    EXPECT_EQ(NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(2)), nullptr);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "a pick on the replaced bar's menu";
    NqSendMsgA(menu, NqRM_UNREF, NULL);
}

} // namespace
