// The weld property gadget driven through the properties window on two selected welds with
// different sizes: the mesh gadget's frames above the two sizes, writes to every selected weld
// with one undo step per drag, unit converters reaching every value field, and creations that
// fail part-way.
#include "primgad/p3weld.h"

#include <string>

#include "nqobj/nqweld.h"
#include "oops/nqidle.h"
#include "primgad/p3numesh.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class WeldPageTest : public GadgetTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        for (int i = 0; i < 2; i++) ASSERT_TRUE(NqRegisterWeldGadgetClass(app)); // again: nothing new
    }
    void TearDown() override
    {
        close_window();
        GadgetTest::TearDown();
    }

    NqOBJ *show_two()
    {
        a = add_selected(NqCLID_WELD);
        b = add_selected(NqCLID_WELD);
        putf(a, NqWELDA_Size0, 1);
        putf(b, NqWELDA_Size0, 2);
        putf(a, NqWELDA_Size1, 3);
        putf(b, NqWELDA_Size1, 4);
        return show(NqCLID_WELDGADGET);
    }

    static void putf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    NqINT undo_depth() const { return geti(layer, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(WeldPageTest, TheSizesFollowTheWholeMeshPage)
{
    EXPECT_EQ(installs(NqCLID_WELDGADGET, NqCLID_WELD), 1);
    EXPECT_EQ(installs(NqCLID_NUMESHPROPGADGET, NqCLID_NUMESH), 1);
    ASSERT_NE(show_two(), nullptr);
    std::vector<std::string> all = labels();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 4, all.end()),
              (std::vector<std::string>{"Quality", "Max. Displacement", "Size 1", "Size 2"}));
    EXPECT_EQ(text_of(widget("Size 2"), NqGA_ToolTip), "Size for welding");
    EXPECT_DOUBLE_EQ(getf(widget("Size 1"), NqFLGA_Float), 1);
    EXPECT_EQ(conflict(widget("Size 1")), 1);
    // A change of the second size alone refreshes the page.
    NqOBJ *page = gadget_of(NqCLID_WELDGADGET);
    EXPECT_NE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqWELDA_Size1)), nullptr);
    EXPECT_NE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqPRIMA_CountU)), nullptr)
        << "the mesh page's own tags";
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no select list: nothing happens
}

// A click changes nothing; a relative drag moves each weld from its own size in one undo step;
// undo restores both and the open page shows them again.
TEST_F(WeldPageTest, ADragMovesEachWeldFromItsOwnSizeInOneUndoStep)
{
    struct Case {
        const char *label;
        NqINT attribute;
        double a, b;
    } cases[] = {{"Size 1", NqWELDA_Size0, 1, 2}, {"Size 2", NqWELDA_Size1, 3, 4}};
    ASSERT_NE(show_two(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        NqOBJ *w = widget(c.label);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), c.a) << "a click changed the value";
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), c.b);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), c.a + 1);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), c.b + 1);
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(undo_depth(), 0);
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), c.a);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), c.b);
        while (NqAppDoIdle(app)) {}
        EXPECT_DOUBLE_EQ(getf(widget(c.label), NqFLGA_Float), c.a) << "the open page shows the restored sizes";
    }
}

TEST_F(WeldPageTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    ASSERT_NE(show_two(), nullptr);
    NqOBJ *w = widget("Size 2");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 9, FALSE));
    EXPECT_EQ(undo_depth(), 1);
    close_window();
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqWELDA_Size1), 3);
    EXPECT_DOUBLE_EQ(getf(b, NqWELDA_Size1), 4);
}

// A unit converter set on the page reaches both sizes and, through the mesh page, its value fields.
TEST_F(WeldPageTest, AUnitConverterReachesEveryValueField)
{
    ASSERT_NE(show_two(), nullptr);
    NqOBJ *page = gadget_of(NqCLID_WELDGADGET);
    int converter = 0;
    NqSetAttrs(page, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
    for (const char *label : {"Size 1", "Size 2", "Weight", "Max. Displacement"}) {
        void *got = nullptr;
        std::vector<NqOBJ *> all = widgets();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (text_of(*it) == label) {
                NqGetAttrs(*it, NqFLGA_UnitConverter, &got, NqTAG_END);
                break;
            }
        EXPECT_EQ(got, &converter) << label;
    }
}

TEST_F(WeldPageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    {
        FailingParts parts({NqCLID_FLOATGADGET});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole = (NqOBJ *)NqObjectCreate(NqCLID_WELDGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 4);
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_WELDGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END), nullptr)
                << fail;
        }
        FailingParts::fail_at() = 0;
    }
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(window);
}

} // namespace
