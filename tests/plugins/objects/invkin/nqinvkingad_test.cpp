// The handle's tool, property page and selection-bar weight in the running host: the tool
// starts the interactor through the recorder and names its dragged macro the same each time;
// the page and bar on two handles with different values: a click writes nothing, a relative
// drag moves each from its own value in one undo step, the radius field moves the direction
// points, and the bar's weight edit is recorded with the tag typed INT and the weight FLOAT and
// replays in a fresh scene.
#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "support/constructor_gad_fixture.h"

namespace {

class InvKinGad : public ConstructorGadTest {
  protected:
    void SetUp() override
    {
        ConstructorGadTest::SetUp();
        load("nqinvkin");
    }
    NqOBJ *handle(NqFLOAT weight, NqFLOAT x)
    {
        NqVECTOR c = {x, 0, 0}, d = {x + 1, 0, 0};
        return add(NqCLID_INVKIN, NqINVKINA_Position, &c, NqINVKINA_Direction, &d, NqINVKINA_Weight, &weight);
    }
    static std::string str(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "";
    }
};

TEST_F(InvKinGad, TheToolStartsTheInteractorAndNamesItsMacroTheSameTwice)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_INVKINTOOL, NqWGA_Parent, win, NqTOOLA_Layer, curlayer, NqTAG_END);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(str(t, NqGA_Text), "Inv.Kin");
    EXPECT_EQ(str(t, NqGA_ToolTip), "Create a Inverse Kinematics object");
    // Before the interactor runs the tool has no defaults and its macro is named plainly.
    NqTOOLDEFAULTS defaults = {7, 7, "kept"};
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, &defaults), NqIntToWord(0));
    NqOBJ *plain = (NqOBJ *)NqHostDragWidget(t);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(str(plain, NqRA_Name), "Inv.Kin");
    NqObjectDelete(plain);
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_IAINVKIN);
    // While it runs, GETDEFAULTS answers 1 and writes nothing; the drag's name carries the
    // defaults type 0, the same number at every drag.
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, &defaults), NqIntToWord(1));
    EXPECT_EQ(defaults.mapclid, 7);
    EXPECT_STREQ(defaults.mapname, "kept");
    NqOBJ *first = (NqOBJ *)NqHostDragWidget(t), *second = (NqOBJ *)NqHostDragWidget(t);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(str(first, NqRA_Name), "Inv.Kin_0");
    EXPECT_EQ(str(second, NqRA_Name), "Inv.Kin_0");
    EXPECT_EQ(str(first, NqMACROA_Label), "Inv.Kin");
    NqObjectDelete(first);
    NqObjectDelete(second);
    NqObjectDelete(t);
}

TEST_F(InvKinGad, ThePageEditsEverySelectedHandleFromItsOwnValue)
{
    NqOBJ *a = handle(1.0, 0), *b = handle(0.5, 5);
    NqOBJ *panel = nullptr, *pwin = nullptr, *page = open_page(NqCLID_INVKINGADGET, &panel, &pwin);
    ASSERT_TRUE(page && panel && pwin);
    NqOBJ *weight = labelled(pwin, "Weight"), *radius = labelled(pwin, "Radius");
    ASSERT_TRUE(weight && radius);
    NqOBJ *snap = labelled(pwin, "Snap To");
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(labelled(pwin, "Position"), nullptr);
    // Toggling "Snap To" writes at once, to both.
    NqHostGadChooseInt(snap, 1);
    EXPECT_EQ(layer_int_of(a, NqINVKINA_Snapto), 1);
    EXPECT_EQ(layer_int_of(b, NqINVKINA_Snapto), 1);
    NqMacroRecorderClear(recorder);
    NqHostGadPress(weight);
    NqHostGadRelease(weight);
    EXPECT_EQ(getf(a, NqINVKINA_Weight), 1.0) << "a click writes nothing";
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqHostGadPress(weight);
    NqHostGadDragFloat(weight, 0.25, TRUE);
    NqHostGadDragFloat(weight, 0.25, TRUE);
    NqHostGadRelease(weight);
    EXPECT_DOUBLE_EQ(getf(a, NqINVKINA_Weight), 1.5);
    EXPECT_DOUBLE_EQ(getf(b, NqINVKINA_Weight), 1.0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqINVKINA_Weight), 1.0) << "the drag is one undo step";
    EXPECT_DOUBLE_EQ(getf(b, NqINVKINA_Weight), 0.5);
    // An absolute radius moves each direction point along its own direction.
    NqHostGadType(radius, "2");
    NqHostGadRelease(radius);
    NqVECTOR d = {0, 0, 0};
    NqGetAttrs(b, NqINVKINA_Direction, &d, NqTAG_END);
    EXPECT_NEAR(d.r, 7, 1e-9);
    EXPECT_NEAR(getf(a, NqINVKINA_Radius), 2, 1e-9);
    // Closing mid-drag closes the step.
    NqHostGadPress(weight);
    NqHostGadDragFloat(weight, 1.0, TRUE);
    close_page();
    EXPECT_DOUBLE_EQ(getf(a, NqINVKINA_Weight), 2.0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqINVKINA_Weight), 1.0);
}

// The weight bar asks the constructor bar for none of the base's standard buttons; the level bar
// under it keeps its own choice of the two visibility toggles (its tags come first), so only the
// reset-handles button is left out.
TEST_F(InvKinGad, TheSelectionBarOfAHandleLeavesOutResetHandlesAndEditMode)
{
    handle(1.0, 0);
    NqOBJ *bar = nullptr;
    NqSelGadShow(selgad);
    for (int i = 0; !bar && i < NqSelGadBarCount(selgad); i++)
        if (NqObjectIsOfKind(NqSelGadBar(selgad, i), NqCLID_INVKINCONTROLGADGET)) bar = NqSelGadBar(selgad, i);
    ASSERT_NE(bar, nullptr);
    const NqPRIMTOOLDATA *base = (const NqPRIMTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PRIMTOOLGADGET), bar);
    EXPECT_EQ(base->gad_resethandles, nullptr);
    EXPECT_NE(base->gad_rtinvisible, nullptr);
    EXPECT_NE(base->gad_wfinvisible, nullptr);
    EXPECT_NE(labelled(win, "Weight"), nullptr);
    NqINT show_edit = 7;
    EXPECT_NE(NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END), 0);
    EXPECT_EQ(show_edit, 0);
}

TEST_F(InvKinGad, TheBarRecordsTheWeightTypedAndReplaysIt)
{
    handle(1.0, 0);
    handle(0.5, 5);
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_INVKINCONTROLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, curlayer, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    NqSendMsgA(bar, NqRM_UPDATE, NULL);
    NqOBJ *weight = labelled(win, "Weight");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(str(weight, NqGA_ToolTip), "Strength of the I.K object");
    NqMacroRecorderClear(recorder);
    NqHostGadType(weight, "0.75");
    NqHostGadRelease(weight);
    ASSERT_EQ(NqMacroRecorderCount(recorder), 3);
    EXPECT_EQ(types_of(1), (std::vector<NqINT>{NqMCTP_INT, NqMCTP_FLOAT})) << "tag INT, weight FLOAT";
    // The widget follows the bar into another window.
    NqOBJ *other = window(240, 40), *parent = nullptr;
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    NqGetAttrs(weight, NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, other);
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    for (int i = 0; i < 3; i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        std::vector<NqTAG> tags;
        for (int t = 0; t < r->tagcount; t++)
            if (r->tags[t].ident != NqMCT_ExecOn) tags.push_back(r->tags[t]);
        tags.push_back({NqTAG_END, NULL});
        NqSendMsgA(recorder, NqMCM_ADDMACEVENT, tags.data());
    }
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "weight", NqTAG_END);
    NqObjectDelete(bar);
    NqObjectDelete(other);
    new_scene();
    NqOBJ *c = handle(3, 0), *d = handle(4, 5);
    EXPECT_EQ(NqMacroRecorderPlay(recorder, "weight"), 3);
    EXPECT_DOUBLE_EQ(getf(c, NqINVKINA_Weight), 0.75);
    EXPECT_DOUBLE_EQ(getf(d, NqINVKINA_Weight), 0.75);
}

} // namespace
