// The NURBS2 gadget driven through the properties window on two selected NURBS2 curves: the
// selected point's radius as NqOWuSetSelectedRadius shows it, the recorded radius change, the
// diameter drag on curves with different values, and creations that fail part-way.
#include "primgad/p3nurbs2.h"

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqobj/nqnurbs2.h"
#include "nqobj/nqpolygon.h"
#include "oops/nqidle.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class Nurbs2PageTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        for (int i = 0; i < 2; i++) ASSERT_TRUE(NqRegisterNurbs2GadgetClass(app)); // again: nothing new
    }
    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        GadgetTest::TearDown();
    }

    // A selected curve of `clid` with these radii (NURBS2 only) and selected points.
    NqOBJ *add_curve(NqCLID clid, const std::vector<double> &radii, const std::vector<int> &selected)
    {
        NqOBJ *c = add_selected(clid);
        NqSetAttrs(c, NqNUA_Count, NqIntToWord((intptr_t)radii.size()), NqTAG_END);
        if (clid == NqCLID_NURBS2) NqSetAttrs(c, NqNURBS2A_Radius, radii.data(), NqTAG_END);
        for (int i : selected) NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, NqIntToWord(i), NULL, NULL);
        return c;
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    static double radius(NqOBJ *c, int i)
    {
        NqFLOAT *r = nullptr;
        NqGetAttrs(c, NqNURBS2A_Radius, &r, NqTAG_END);
        return r ? r[i] : -1;
    }

    // The page's own widget with that label (its widgets stand in the window itself; the NURBS
    // page a NURBS2 curve shows as well keeps its widgets in frames).
    NqOBJ *own(const std::string &label) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next)
            if (is_value_widget((NqOBJ *)n) && text_of((NqOBJ *)n) == label) return (NqOBJ *)n;
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }
};

TEST_F(Nurbs2PageTest, SelectedRadiusShowsTheOneSelectedPointsRadius)
{
    struct Curve {
        NqCLID clid;
        std::vector<double> radii;
        std::vector<int> selected;
    };
    struct Case {
        const char *what;
        std::vector<Curve> curves;
        int answer, index, index_conflict;
        bool shown;
        double value;
        int value_conflict, which;
    } cases[] = {
        {"one point, equal radii",
         {{NqCLID_NURBS2, {1, 2, 3}, {1}}, {NqCLID_NURBS2, {5, 2, 7}, {1}}},
         0,
         1,
         0,
         true,
         2,
         0,
         1},
        {"two selected points, equal radii", {{NqCLID_NURBS2, {2, 2, 3}, {0, 1}}}, 1, 0, 1, true, 2, 0, 0},
        {"radii that differ",
         {{NqCLID_NURBS2, {1, 2, 3}, {1}}, {NqCLID_NURBS2, {1, 4, 3}, {1}}},
         0,
         1,
         0,
         true,
         2,
         1,
         1},
        {"indices that differ",
         {{NqCLID_NURBS2, {1, 2, 3}, {1}}, {NqCLID_NURBS2, {2, 2, 3}, {0}}},
         1,
         1,
         1,
         true,
         2,
         0,
         1},
        {"no point selected", {{NqCLID_NURBS2, {1, 2}, {}}, {NqCLID_NURBS2, {1, 2}, {}}}, 1, 0, 1, false, 0, 1, -1},
        {"empty selection", {}, 0, 0, 0, false, 0, 1, -1},
        {"mixed with a curve without radii",
         {{NqCLID_NURBS2, {1, 2, 3}, {1}}, {NqCLID_NURBS, {0, 0, 0}, {1}}},
         0,
         1,
         0,
         true,
         2,
         1,
         1},
    };
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *index = (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, window, NqTAG_END);
    NqOBJ *field = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_TRUE(index && field);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (const Curve &curve : c.curves) add_curve(curve.clid, curve.radii, curve.selected);
        NqSetAttrs(field, NqGA_Conflict, NqIntToWord(0), NqTAG_END);
        double shown = 99;
        int which = 42;
        EXPECT_EQ(NqOWuSetSelectedRadius(select_list(), index, field, &shown, &which), c.answer);
        EXPECT_EQ(geti(index, NqGIA_Number), c.index);
        EXPECT_EQ(conflict(index), c.index_conflict);
        EXPECT_EQ(conflict(field), c.value_conflict);
        EXPECT_EQ(which, c.which);
        EXPECT_EQ(shown, c.shown ? c.value : 99);
        if (c.shown) {
            EXPECT_EQ(getf(field, NqFLGA_Float), c.value);
        }
    }
    // Without widgets only the buffers are written.
    double shown = 0;
    int which = -5;
    NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    add_curve(NqCLID_NURBS2, {1, 3}, {1});
    EXPECT_EQ(NqOWuSetSelectedRadius(select_list(), NULL, NULL, &shown, &which), 0);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(which, 1);
    NqObjectDelete(window);
}

// Changing the radius is recorded as three commands on "NqCurrentPrims", the radius as a float
// parameter, and sets the selected point of every curve; choosing an index tells the layer nothing.
TEST_F(Nurbs2PageTest, ARadiusChangeIsRecordedAndReachesEverySelectedCurve)
{
    EXPECT_EQ(installs(NqCLID_NURBS2PROPGADGET, NqCLID_NURBS2), 1);
    NqOBJ *a = add_curve(NqCLID_NURBS2, {1, 1, 1}, {});
    NqOBJ *b = add_curve(NqCLID_NURBS2, {2, 2, 2}, {});
    ASSERT_NE(show(NqCLID_NURBS2PROPGADGET), nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(own("Selected point"), 2));
    for (const LayerEvent &e : layer_log()) EXPECT_FALSE(e.method == NqMM_CHANGED && e.tag == NqOLAYM_SELECTOBJ);
    while (NqAppDoIdle(app)) {}
    NqMacroRecorderClear(recorder);
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    NqOBJ *w = own("Radius");
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE));
    ASSERT_TRUE(NqHostGadRelease(w));
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(radius(a, 2), 0.75);
    EXPECT_EQ(radius(b, 2), 0.75);
    EXPECT_EQ(radius(a, 1), 1) << "an unselected point keeps its radius";
    EXPECT_EQ(undo_steps(), steps + 1) << "the drag is one step";
    // Each event of the drag is recorded as the three commands; the radius travels as a float.
    std::vector<NqINT> methods;
    int floats = 0;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; t < r->tagcount; t++) {
            if (r->tags[t].ident == NqMCT_ExecMth) methods.push_back(NqWordToInt(r->tags[t].value));
            if (r->tags[t].ident == NqMCT_ExecType && NqWordToInt(r->tags[t].value) == NqMCTP_FLOAT) floats++;
        }
    }
    ASSERT_GE(methods.size(), 3u);
    EXPECT_EQ(methods.size() % 3, 0u);
    EXPECT_EQ(std::vector<NqINT>(methods.begin(), methods.begin() + 3),
              (std::vector<NqINT>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_RELEASE}));
    EXPECT_EQ(floats, (int)methods.size() / 3);
    // A relative drag moves the radius shown; a click records nothing.
    NqMacroRecorderClear(recorder);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(radius(a, 2), 0.75);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(radius(a, 2), 1.0);
    EXPECT_EQ(radius(b, 2), 1.0);
}

// A relative drag moves each curve's selected point from its own radius, not from the one
// shown; choosing another index shows that point's radius at once, the layer told nothing.
TEST_F(Nurbs2PageTest, ARelativeRadiusDragStartsFromEachCurvesOwnRadius)
{
    NqOBJ *a = add_curve(NqCLID_NURBS2, {1, 4, 1}, {1});
    NqOBJ *b = add_curve(NqCLID_NURBS2, {2, 6, 1}, {1});
    ASSERT_NE(show(NqCLID_NURBS2PROPGADGET), nullptr);
    NqOBJ *w = own("Radius");
    EXPECT_EQ(conflict(w), 1);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(radius(a, 1), 4.75);
    EXPECT_EQ(radius(b, 1), 6.75);
    EXPECT_EQ(radius(a, 0), 1) << "an unselected point keeps its radius";

    layer_log().clear();
    ASSERT_TRUE(NqHostGadChooseInt(own("Selected point"), 0));
    for (const LayerEvent &e : layer_log()) EXPECT_FALSE(e.method == NqMM_CHANGED && e.tag == NqOLAYM_SELECTOBJ);
    EXPECT_EQ(conflict(w), 1) << "radii 1 and 2 shown as one";
    EXPECT_EQ(getf(w, NqFLGA_Float), 1);
    ASSERT_TRUE(NqHostGadChooseInt(own("Selected point"), 2));
    EXPECT_EQ(conflict(w), 0);
    EXPECT_EQ(getf(w, NqFLGA_Float), 1);
}

// On two curves with different diameters a click changes nothing, a relative drag moves each
// from its own value in one step, undo restores both and the open page shows them again.
TEST_F(Nurbs2PageTest, TheDiameterDragMovesEachCurveFromItsOwnValue)
{
    NqOBJ *a = add_curve(NqCLID_NURBS2, {1, 1}, {});
    NqOBJ *b = add_curve(NqCLID_NURBS2, {1, 1}, {});
    NqFLOAT one = 1, two = 2;
    NqSetAttrs(a, NqNURBS2A_Diameter, &one, NqTAG_END);
    NqSetAttrs(b, NqNURBS2A_Diameter, &two, NqTAG_END);
    ASSERT_NE(show(NqCLID_NURBS2PROPGADGET), nullptr);
    NqOBJ *w = own("Diameter");
    EXPECT_EQ(conflict(w), 1);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(getf(a, NqNURBS2A_Diameter), 1) << "a click changed the value";
    EXPECT_EQ(getf(b, NqNURBS2A_Diameter), 2);
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(getf(a, NqNURBS2A_Diameter), 1.5);
    EXPECT_EQ(getf(b, NqNURBS2A_Diameter), 2.5);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(getf(a, NqNURBS2A_Diameter), 1);
    while (NqAppDoIdle(app)) {}
    EXPECT_EQ(getf(own("Diameter"), NqFLGA_Float), 1);
    // Closing the window mid-drag closes the step.
    ASSERT_TRUE(NqHostGadPress(own("Diameter")));
    ASSERT_TRUE(NqHostGadDragFloat(own("Diameter"), 4, FALSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    close_window();
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    // A refresh without a select list is safe.
    NqOBJ *page = show(NqCLID_NURBS2PROPGADGET);
    ASSERT_NE(page, nullptr);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
}

TEST_F(Nurbs2PageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    {
        FailingParts parts({NqCLID_INTEGER, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET, NqCLID_SLIDER});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole =
            (NqOBJ *)NqObjectCreate(NqCLID_NURBS2PROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 5);
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_NURBS2PROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END),
                      nullptr)
                << fail;
        }
        FailingParts::fail_at() = 0;
    }
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(window);
}

} // namespace
