// Every button of the subdivision-surface tool bar, walked from the bar's own packer, clicked as a
// user does on two selected surfaces that hold different values: a press alone writes nothing and
// makes no step; a click that changes a surface's saved record is exactly one undo step, undone
// to every saved record and redone. Replacing the bar after each click sends nothing to a widget
// of the old bar that was deleted.
#include <string>
#include <vector>

#include "nqobj/nqsubdiv.h"
#include "sdsgad/s3subdiv.h"
#include "support/button_table.h"
#include "support/record_bytes.h"

using namespace stest;

namespace {

// A cube of six quads, moved by `which` along x; the second has its first point raised and its
// second face selected, so that the two hold different values.
NqOBJ *two_cubes(int which)
{
    NqVECTOR points[8];
    for (int i = 0; i < 8; i++)
        points[i] = NqVECTOR{(double)(i & 1) + 2 * which, (double)((i >> 1) & 1), (double)(i >> 2)};
    if (which) points[0].t = -0.5;
    static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    NqSUBDIVFACE faces[6] = {};
    for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
    NqUBYTE selected[6] = {0, (NqUBYTE)which, 0, 0, 0, 0};
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points, points,
                                   NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces, NqSUBDIVA_SelectedFaces,
                                   selected, NqTAG_END);
}

using SubdivClicks = EveryButton;

TEST_F(SubdivClicks, EveryButtonIsOneUndoStepThatRestoresEveryRecordAndAPressAloneWritesNothing)
{
    ASSERT_TRUE(NqRegisterSubdivisionClass(app));
    const ClickedBar c = {"subdivision", NqRegisterSubDivisionToolGadgetClass, NqCLID_SUBDIVISION,
                          NqCLID_SUBDIVISIONTOOLGADGET, two_cubes};
    ASSERT_TRUE(c.register_bar(app));
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object_class), W(c.bar_class), NqTAG_END);
    NqOBJ *bar = show(c);
    ASSERT_NE(bar, nullptr);
    const size_t count = buttons_of(bar).size();
    ASSERT_GT(count, 0u);
    int changed = 0;
    for (size_t i = 0; i < count; i++) {
        bar = show(c); // each button on a fresh scene
        ASSERT_NE(bar, nullptr);
        NqOBJ *button = buttons_of(bar)[i];
        const std::string label = text_of(button);
        SCOPED_TRACE(label);
        std::vector<NqOBJ *> objects;
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        for (int k = 0; k < NqSelectListCount(list); k++) objects.push_back(NqSelectListGet(list, k));
        ASSERT_EQ(objects.size(), 2u);
        auto records = [&] {
            std::vector<std::string> now;
            for (NqOBJ *o : objects) now.push_back(rtest::record_of(o));
            now.push_back("objects " + std::to_string(NqObjectLayerCount(prims)));
            return now;
        };
        const std::vector<std::string> before = records();
        ASSERT_NE(before[0], before[1]) << "the two surfaces hold different values";
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        NqWINDOWEVENT ev = {};
        ev.object = ev.u.gadget.gadget = button;
        ev.type = NqOGM_GADGETDOWN;
        NqSendMsgA3(button, NqOGM_GADGETDOWN, NULL, NULL, &ev);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps) << "a press alone makes no step";
        EXPECT_EQ(records(), before) << "a press alone writes nothing";
        if (geti(button, NqGA_Disabled)) continue;
        NqHostClickGadget(button, 0);
        const std::vector<std::string> after = records();
        const NqINT made = layer_int_of(prims, NqOLAYA_UndoSteps) - steps;
        if (after == before) {
            EXPECT_LE(made, 1) << "a click that changed no surface makes at most its own step";
            continue;
        }
        changed++;
        ASSERT_EQ(made, 1) << "one click, one undo step";
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
        EXPECT_EQ(records(), before) << "undo";
        ASSERT_EQ(NqHostLayerRedo(prims), 1);
        EXPECT_EQ(records(), after) << "redo";
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(records(), before) << "undo again";
    }
    EXPECT_GT(changed, 0);
    show(c); // the last bar replaced: none of its widgets is sent to once it was deleted
    for (const std::string &e : errors()) EXPECT_EQ(e.find("deleted object"), std::string::npos) << e;
}

} // namespace
