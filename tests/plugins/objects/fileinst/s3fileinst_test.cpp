// The file-instance tool bar as the selection gadget shows it for two selected file instances of
// real files holding different values: a press, a loss of focus and a refresh write nothing; a
// click of Load Geometry makes both keep their geometry in one undo step that gives back every
// saved byte; a typed name goes to both; the bar shows the selection's values and conflicts.
#include "nqcode/nqmacro.h"
#include "nqfinst_fixture.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiaselgad.h"
#include "nqobj/nqgeoprims.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "selgad/s3primgd.h"
#include "support/record_bytes.h"

namespace {

using namespace finsttest;

// Puts the tool bar under a selection gadget with a and b selected. The helpers find the bar and
// its widgets afresh on each call, and the tests drive those widgets and compare the saved records
// and undo count of the two instances.
class FinstBar : public FinstTest {
  protected:
    NqOBJ *layer = nullptr, *win = nullptr, *selgad = nullptr, *a = nullptr, *b = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterFileInstanceToolGadgetClass(app));
        EXPECT_TRUE(NqRegisterFileInstanceToolGadgetClass(app)); // a second call finds the class
        // Ties the tool class to the file-instance class in the selection gadget. This comes
        // before the gadget is shown, so that showing the selection can bring up this bar.
        NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, nqw(NqCLID_FILEINSTANCE),
                         nqw(NqCLID_FILEINSTANCETOOLGADGET), NULL);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(layer && win);
        selgad = (NqOBJ *)NqObjectCreate(NqCLID_IASELECTGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, layer, NqTAG_END);
        ASSERT_NE(selgad, nullptr);
        ASSERT_TRUE(save_cube("a.nqd", {{0, 0, 0}, {1, 1, 1}}));
        ASSERT_TRUE(save_cube("b.nqd", {{0, 0, 0}, {2, 1, 3}}));
        a = finst(path("a.nqd"));
        b = finst(path("b.nqd"));
        // Sets the flag on a alone, so Render Instance starts in conflict while Load Geometry,
        // untouched on both, does not.
        NqSetAttrs(a, NqFINSTA_RenderInstance, nqw(1), NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, a);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, b);
        // Showing comes after both selections, and at least one bar must result, since the tests
        // read their widgets from it.
        ASSERT_GE(NqSelGadShow(selgad), 1);
    }
    void TearDown() override
    {
        // The gadget is deleted before the window that is its parent and the layer it was given.
        // The null checks cover a SetUp that stopped early.
        for (NqOBJ *o : {selgad, win, layer})
            if (o) NqObjectDelete(o);
        FinstTest::TearDown();
    }
    NqOBJ *bar() const
    {
        // Searches the bars by kind, so a bar of a derived class would match too. The result is
        // null when the gadget shows no such bar.
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqObjectIsOfKind(NqSelGadBar(selgad, i), NqCLID_FILEINSTANCETOOLGADGET)) return NqSelGadBar(selgad, i);
        return nullptr;
    }
    // The bar's widgets of class `clid`, in packing order.
    std::vector<NqOBJ *> widgets(NqCLID clid) const
    {
        // Goes from the bar to its packer and on to the packer's slave list. A missing link at any
        // stage leaves the pointer null and the result empty.
        NqOBJ *packer = nullptr;
        if (NqOBJ *bb = bar()) NqGetAttrs(bb, NqPTGA_Packer, &packer, NqTAG_END);
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        std::vector<NqOBJ *> out;
        // The node whose next is null ends the list and is not a slave, so the loop stops before
        // reading it as one.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *w = ((NqPACKERSLAVE *)n)->obj;
            // The class id must match exactly, unlike the kind test in bar(), so a widget of a
            // derived class is not counted.
            if (w && ((NqOBJECT *)w)->clid == clid) out.push_back(w);
        }
        return out;
    }
    size_t slaves() const
    {
        // Counts slaves of whatever class, so a widget that the lookups by class would miss still
        // shows up in the total.
        NqOBJ *packer = nullptr;
        NqGetAttrs(bar(), NqPTGA_Packer, &packer, NqTAG_END);
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        size_t n = 0;
        for (NqNODE *node = list ? list->head : nullptr; node && node->next; node = node->next) n++;
        return n;
    }
    // Relies on packing order: Load Geometry is the first check box and Render Instance the
    // second. If one is missing, at() throws instead of reading past the end.
    NqOBJ *load_geometry() const { return widgets(NqCLID_CHECKBOX).at(0); }
    NqOBJ *render_instance() const { return widgets(NqCLID_CHECKBOX).at(1); }
    NqOBJ *name_field() const { return widgets(NqCLID_BROWSEGADGET).at(0); }
    std::vector<std::string> records() const { return {rtest::record_of(a), rtest::record_of(b)}; }
    NqINT steps() const { return num(prims, NqOLAYA_UndoSteps); }
};

TEST_F(FinstBar, ShowsTheSelectionsValuesAndMarksWhereTheyDiffer)
{
    ASSERT_NE(bar(), nullptr);
    ASSERT_EQ(widgets(NqCLID_CHECKBOX).size(), 2u);
    ASSERT_EQ(widgets(NqCLID_BROWSEGADGET).size(), 1u);
    ASSERT_EQ(widgets(NqCLID_EDITMODEGADGET).size(), 1u);
    // Two check boxes, one browse field and one edit-mode button make 4, so one more slave of
    // another class would fail here.
    EXPECT_EQ(slaves(), 4u) << "none of the base's reset and visibility buttons";
    EXPECT_EQ(text(load_geometry(), NqGA_Text), "Load Geometry");
    EXPECT_EQ(num(load_geometry(), NqGCBA_Checked), 0);
    EXPECT_EQ(num(load_geometry(), NqGA_Conflict), 0);
    EXPECT_EQ(num(render_instance(), NqGA_Conflict), 1) << "one renders as an instance, the other not";
    EXPECT_EQ(num(name_field(), NqGA_Conflict), 1);
    // In conflict the field still holds a name, that of a, which was selected first.
    EXPECT_EQ(text(name_field(), NqFLA_File), path("a.nqd"));
    EXPECT_EQ(num(bar(), NqPTGA_ShowEdit), 0) << "the bar has its own edit-mode button";

    // A change made elsewhere reaches the bar through the selection gadget's refresh.
    NqSetAttrs(b, NqFINSTA_RenderInstance, nqw(1), NqTAG_END);
    // The refresh names the changed attribute. Both flags are now 1, so the conflict clears and
    // the box shows checked.
    NqSelGadRefresh(selgad, NqFINSTA_RenderInstance);
    EXPECT_EQ(num(render_instance(), NqGA_Conflict), 0);
    EXPECT_EQ(num(render_instance(), NqGCBA_Checked), 1);
    for (NqINT tag : {0, NqFINSTA_FullGeometry, NqFINSTA_RenderInstance, NqFINSTA_FileName, (NqINT)NqPRIMM_SETEDIT})
        EXPECT_TRUE(NqSendMsgA3(bar(), NqPTGM_NEEDSUPDATE, NULL, NULL, nqw(tag))) << tag;
}

TEST_F(FinstBar, LoadGeometryIsOneUndoStepForBothAndAPressOrLeaveWritesNothing)
{
    const std::vector<std::string> before = records();
    const NqINT steps0 = steps();
    for (NqOBJ *w : {load_geometry(), render_instance(), name_field()}) {
        NqHostGadPress(w);
        NqHostGadLeave(w);
    }
    NqHostGadRelease(name_field()); // nothing typed: the names differ, none is confirmed
    EXPECT_EQ(records(), before);
    EXPECT_EQ(steps(), steps0);

    // Both instances start at 0 and go to 1, yet the undo count rises by one, not two.
    ASSERT_TRUE(NqHostGadChooseInt(load_geometry(), 1));
    EXPECT_EQ(num(a, NqFINSTA_FullGeometry), 1);
    EXPECT_EQ(num(b, NqFINSTA_FullGeometry), 1);
    EXPECT_EQ(num(a, NqFINSTA_RenderInstance), 1) << "the other flag stays each one's own";
    EXPECT_EQ(num(b, NqFINSTA_RenderInstance), 0);
    EXPECT_EQ(steps(), steps0 + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    // Comparing whole records also catches a change that the undo left behind in some other saved
    // field.
    EXPECT_EQ(records(), before);
}

TEST_F(FinstBar, ATypedNameAndAnEditModeGoToEverySelectedInstance)
{
    ASSERT_TRUE(save_cube("c.nqd", {{0, 0, 0}, {1, 2, 1}}));
    const std::vector<std::string> before = records();
    const NqINT steps0 = steps();
    ASSERT_TRUE(NqHostGadType(name_field(), path("c.nqd").c_str()));
    // The names are checked after the release that follows the typing. With nothing typed, the
    // same release writes nothing, as the previous test shows.
    ASSERT_TRUE(NqHostGadRelease(name_field()));
    EXPECT_EQ(text(a, NqFINSTA_FileName), path("c.nqd"));
    EXPECT_EQ(text(b, NqFINSTA_FileName), path("c.nqd"));
    EXPECT_EQ(steps(), steps0 + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    // The two names differed before, so one undo has to give each instance its own name back, not
    // a common one.
    EXPECT_EQ(records(), before);

    NqOBJ *mode = widgets(NqCLID_EDITMODEGADGET).at(0);
    ASSERT_TRUE(NqHostGadChooseInt(mode, NqEDITMODE_POINTS));
    EXPECT_EQ(num(a, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
    EXPECT_EQ(num(b, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
}

TEST_F(FinstBar, ABarWithoutAPrimitiveLayerWritesNothing)
{
    // Made directly in the window with no primitive layer, so its methods have no selection to
    // write to, although a and b are still selected in prims.
    NqOBJ *lone = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCETOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(lone, nullptr);
    const std::vector<std::string> before = records();
    EXPECT_EQ(NqSendMsgA3(lone, NqFINSTGM_EDITMODE, nqw(NqOGM_GADGETUP), NULL, nqw(1)), nullptr);
    NqSendMsgA3(lone, NqFINSTGM_FULLGEOMETRY, nqw(NqOGM_GADGETUP), NULL, nqw(1));
    // An update must also get through without a layer to read values from.
    NqSendMsgA(lone, NqRM_UPDATE, NULL);
    EXPECT_EQ(records(), before);
    NqObjectDelete(lone);
}

} // namespace
