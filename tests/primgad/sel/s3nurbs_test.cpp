// The NURBS curve tool bar and its operations, driven through the host's selection gadget and
// macro recorder on real host curves.
#include "selgad/s3nurbs.h"

#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqinfo.h"
#include "nqia/nqianurbs.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "support/fresh_process.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// Each test puts selected curves in the primitive layer, gets the curve tool bar through the
// selection gadget or creates one directly, and presses its buttons or sends it messages. The
// outcome is read from the macro recorder, the error list, the layer's undo state and the curves
// themselves. The base fixture supplies the application, window, layers and recorder, so its SetUp
// runs first and its TearDown last.
class NurbsBar : public SelGadTest {
  protected:
    // Stays null if SetUp stops at its ASSERT, which is why TearDown tests it before deleting. The
    // measure test reads its messages from here.
    NqOBJ *info = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        // The bar class has to exist before the next message pairs it with the curve class. ASSERT
        // leaves SetUp at once on failure, so no pairing is made with an unregistered class.
        ASSERT_TRUE(NqRegisterNurbsToolGadgetClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_NURBS), W(NqCLID_NURBSTOOLGADGET),
                        NqTAG_END);
        info = (NqOBJ *)NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
        NqAppSetInfo(app, info);
    }
    void TearDown() override
    {
        // The application lets go of the info object before it is deleted, so it never holds a
        // pointer to a dead object.
        NqAppSetInfo(app, NULL);
        if (info) NqObjectDelete(info);
        SelGadTest::TearDown();
    }

    // A selected curve in the primitive layer through the points (x, 0, 0) for each x given.
    NqOBJ *add_curve(const std::vector<double> &xs, int order, int closed = 0)
    {
        // An empty xs gives a curve of zero points, which the concatenate cases use on purpose.
        std::vector<NqVECTOR> pts;
        for (double x : xs) pts.push_back(NqVECTOR{x, 0, 0});
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W((intptr_t)pts.size()), NqNUA_Order, W(order),
                                           NqNUA_Closed, W(closed), NqNUA_Points3, pts.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, c);
        // Selecting adds to what is already selected, so two calls of add_curve leave two curves
        // selected. The order of the calls matters to Concatenate, which appends to the curve
        // added first.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, c);
        return c;
    }

    // Reads back the x of each control point, the one coordinate add_curve varies. A curve without
    // points gives an empty vector.
    static std::vector<double> xs_of(NqOBJ *c)
    {
        NqINT n = 0;
        NqFLOAT *p = nullptr;
        NqGetAttrs(c, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
        std::vector<double> out;
        // A point takes four floats, so the x values sit at p[0], p[4], p[8] and so on. The fourth
        // component is not divided out.
        for (int i = 0; i < n; i++) out.push_back(p[4 * i]);
        return out;
    }

    // Everything the operations may change of a curve, to compare before and after.
    struct Shape {
        std::vector<double> xs;
        int order, closed, param;
        // Exact comparison of the x values works because the tests use small whole numbers, which
        // float and double both hold without rounding.
        bool operator==(const Shape &o) const
        {
            return xs == o.xs && order == o.order && closed == o.closed && param == o.param;
        }
    };
    static Shape shape_of(NqOBJ *c)
    {
        // The values follow the member order of Shape: xs, order, closed, param. Three of them are
        // plain ints, so a swapped pair would still compile.
        return {xs_of(c), layer_int_of(c, NqNUA_Order), layer_int_of(c, NqNUA_Closed),
                layer_int_of(c, NqNUA_Parametrization)};
    }

    // Call it after the curves are selected, as the gadget chooses its bars from the selection.
    // With nothing but curves selected exactly one bar is expected. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value. Tests delete the bars they create
    // themselves, but not the one returned here.
    NqOBJ *show_bar()
    {
        EXPECT_EQ(NqSelGadShow(selgad), 1);
        return NqSelGadBar(selgad, 0);
    }

    static NqNURBSTOOLDATA *nurbs_data(NqOBJ *bar)
    {
        // Takes the curve tool's own part of the bar object, so it works only while the class is
        // registered and for objects of that class.
        return (NqNURBSTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_NURBSTOOLGADGET), bar);
    }

    // The parameter of the recorded event at `index`.
    void *param_at(int index) const
    {
        // Returns null when there is no event at this index or the event has no ExecParam tag, so
        // a null result cannot be told apart from a recorded parameter of 0.
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, index);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecParam) return r->tags[t].value;
        return nullptr;
    }

    static int disabled(NqOBJ *button) { return geti(button, NqGA_Disabled); }

    // Runs an operation by its name on the current primitive layer without going through a bar, so
    // no button state can hold it back. The result is whatever the operation returns: the layer
    // for most of those tested here, 1 for Unify.
    void *run_on_prims(const char *extmethod, intptr_t param = 0)
    {
        return NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, extmethod,
                         NqMCT_ExecParam, W(param), NqMCT_ExecType, W(0), NqTAG_END);
    }
};

TEST_F(NurbsBar, TheBarMakesItsButtonsInBothModes)
{
    // The plain bar has 24 buttons. The trim curve bar has 19: it goes without buttons such as
    // gad_maptouv and gad_sweep, and gains the base class's Invert, which is not among the 24
    // counted below.
    struct Case {
        int trim;
        int buttons, separators;
        bool invert, trim_button, sweep;
    } cases[] = {{0, 24, 3, false, true, true}, {1, 19, 3, true, false, false}};
    for (const Case &c : cases) {
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_NURBSTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                             NqNTGA_IsTrimCurveGadget, W(c.trim), NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqNURBSTOOLDATA *d = nurbs_data(bar);
        // Walks the button members as an array starting at gad_addpnt. This holds only while the
        // 24 pointers stand next to each other in NqNURBSTOOLDATA, so adding, moving or removing a
        // button there means changing the count here too.
        NqOBJ *const *first = &d->gad_addpnt;
        int made = 0;
        for (int i = 0; i < 24; i++) made += first[i] != nullptr;
        EXPECT_EQ(made, c.buttons) << c.trim;
        NqPRIMTOOLDATA *base = bar_data(bar);
        EXPECT_EQ(base->sepcount, c.separators);
        EXPECT_NE(base->gad_delete, nullptr);
        EXPECT_EQ(base->gad_resethandles, nullptr);
        EXPECT_EQ(base->gad_invert != nullptr, c.invert);
        EXPECT_EQ(d->gad_maptouv != nullptr, c.trim_button);
        EXPECT_EQ(d->gad_sweep != nullptr, c.sweep);
        NqObjectDelete(bar);
    }
}

TEST_F(NurbsBar, ACreationThatFailsDeletesWhatItMade)
{
    const std::initializer_list<NqCLID> kinds = {NqCLID_BUTTON, NqCLID_MENU, NqCLID_SEPARATORGADGET,
                                                 NqCLID_PACKER, NqCLID_ICON, NqCLID_NURBSTOOLGADGET};
    // The window and the fixture may already own objects of these classes, so the test compares
    // counts before and after instead of expecting zero.
    const std::vector<int> before = live_counts(kinds);
    NqOBJ *bar;
    {
        // The inner block ends the life of the refusal before the counts are taken. Failing
        // halfway matters: by then some buttons, menus and icons exist and have to be deleted
        // again.
        RefusedIcon refused("nqselgad/nuswapdir"); // the icon of the Swap button, halfway along the bar
        bar = (NqOBJ *)NqObjectCreate(NqCLID_NURBSTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    }
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(live_counts(kinds), before) << "objects of these classes left: BUTTON MENU SEPARATOR PACKER ICON BAR";
}

TEST_F(NurbsBar, ARefreshOverCurvesWithDifferentValuesRecordsAndChangesNothing)
{
    // The two curves differ in order, closed state and parametrisation. No single value shown by
    // the bar fits both, so a refresh that wrote its shown value back would change at least one of
    // them.
    NqOBJ *a = add_curve({0, 1, 2, 3}, 2, 0), *b = add_curve({5, 7, 9}, 3, 1);
    NqSetAttrs(b, NqNUA_Parametrization, W(NqNUPC_CHORDLENGTH), NqTAG_END);
    const Shape sa = shape_of(a), sb = shape_of(b);
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    // Read after the bar is shown, so that the comparison below covers the refreshes alone.
    NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    for (NqINT tag : {0, (int)NqNUA_Closed, (int)NqNUA_Order, (int)NqNUA_Parametrization, (int)NqPRIMA_RtInvisible})
        EXPECT_EQ(NqSelGadRefresh(selgad, tag), 1) << tag;
    // The number of points is not something the bar displays, so a change of it refreshes no bar.
    EXPECT_EQ(NqSelGadRefresh(selgad, NqNUA_Count), 0);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_TRUE(shape_of(a) == sa);
    EXPECT_TRUE(shape_of(b) == sb);
    // Two curves: concatenating is offered, the one-curve tools are not.
    NqNURBSTOOLDATA *d = nurbs_data(bar);
    EXPECT_EQ(disabled(d->gad_concat), 0);
    for (NqOBJ *one_curve : {d->gad_sharpn, d->gad_break, d->gad_measure}) EXPECT_EQ(disabled(one_curve), 1);
    EXPECT_EQ(disabled(d->gad_setstart), 1); // one of them is open
    // Offered when the application can start its interactor; off when it would do nothing.
    EXPECT_EQ(disabled(d->gad_sweep), NqClassFind(NqCLID_IASWEEP) ? 0 : 1);
}

TEST_F(NurbsBar, WithOneCurveTheOneCurveToolsAreOffered)
{
    // The curve is closed because choosing a start point is offered for closed curves only.
    add_curve({0, 1, 2}, 2, 1);
    NqNURBSTOOLDATA *d = nurbs_data(show_bar());
    EXPECT_EQ(disabled(d->gad_concat), 1);
    for (NqOBJ *one_curve : {d->gad_sharpn, d->gad_break, d->gad_measure, d->gad_setstart})
        EXPECT_EQ(disabled(one_curve), 0);
    // A sweep needs at least two curves, so it is off here whether or not its interactor class is
    // installed.
    EXPECT_EQ(disabled(d->gad_sweep), 1);
}

TEST_F(NurbsBar, OneClickRunsTheOperationOnceAndReallyChangesTheCurve)
{
    // The button is a pointer to member, so the table can name it before a bar exists. Distribute
    // keeps the ends and spaces the rest evenly: {0, 1, 4} becomes {0, 2, 4}. Simplify drops the
    // point at 1 from {0, 1, 2, 3, 9}. Elevating and reducing the degree move the order by one and
    // keep the points. The last number of each Shape is the parametrisation, which only the Bezier
    // case changes.
    struct Case {
        NqOBJ *NqNURBSTOOLDATA::*button;
        const char *extmethod;
        std::vector<double> xs;
        int order, closed;
        Shape after;
    } cases[] = {
        {&NqNURBSTOOLDATA::gad_swapdir, "NqNurbsSwapDirection", {0, 1, 5}, 2, 0, {{5, 1, 0}, 2, 0, 0}},
        {&NqNURBSTOOLDATA::gad_eledeg, "NqNurbsElevateDegree", {0, 1, 2, 3, 4}, 2, 0, {{0, 1, 2, 3, 4}, 3, 0, 0}},
        {&NqNURBSTOOLDATA::gad_redudeg, "NqNurbsReduceDegree", {0, 1, 2, 3, 4}, 4, 0, {{0, 1, 2, 3, 4}, 3, 0, 0}},
        {&NqNURBSTOOLDATA::gad_bezier, "NqNurbsConvertToBezier", {0, 1}, 2, 0, {{0, 1}, 2, 0, NqNUPC_BEZIER}},
        {&NqNURBSTOOLDATA::gad_simplify, "NqNurbsSimplify", {0, 1, 2, 3, 9}, 2, 0, {{0, 2, 3, 9}, 2, 0, 0}},
        {&NqNURBSTOOLDATA::gad_distr, "NqNurbsDistribute", {0, 1, 4}, 2, 0, {{0, 2, 4}, 2, 0, 0}},
        {&NqNURBSTOOLDATA::gad_close, "NqNurbsToggleClose", {0, 1, 4}, 2, 0, {{0, 1, 4}, 2, 1, 0}},
        {&NqNURBSTOOLDATA::gad_close, "NqNurbsToggleClose", {0, 1, 4}, 2, 1, {{0, 1, 4}, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        // Each case starts with an empty layer and an empty recorder, so earlier curves are not
        // operated on and earlier events are not counted.
        new_scene();
        NqMacroRecorderClear(recorder);
        NqOBJ *curve = add_curve(c.xs, c.order, c.closed);
        NqOBJ *bar = show_bar();
        ASSERT_NE(bar, nullptr);
        NqHostClickGadget(nurbs_data(bar)->*c.button, 0);
        // One click leaves three events with the operation in the middle, at index 1. A button
        // that fired twice would record more and fail here.
        EXPECT_EQ(recorded(), three(c.extmethod)) << c.extmethod;
        EXPECT_TRUE(shape_of(curve) == c.after) << c.extmethod;
        // Both depths back at zero show that the lock and the undo step opened for the click were
        // closed again.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    }
}

TEST_F(NurbsBar, OpenCloseTurnsEachCurveItsOwnWay)
{
    // The curves differ only in their closed state. If the button sent one common value instead of
    // a toggle, both would end up alike.
    NqOBJ *open = add_curve({0, 1, 2}, 2, 0), *closed = add_curve({0, 1, 2}, 2, 1);
    NqHostClickGadget(nurbs_data(show_bar())->gad_close, 0);
    EXPECT_EQ(layer_int_of(open, NqNUA_Closed), 1);
    EXPECT_EQ(layer_int_of(closed, NqNUA_Closed), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0); // the bracket was closed
    // The toggle is one undo step that gives each curve its own state back.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(layer_int_of(open, NqNUA_Closed), 0);
    EXPECT_EQ(layer_int_of(closed, NqNUA_Closed), 1);
    // No step is left: the toggle of two curves took one undo step, and adding the curves took
    // none.
    EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
}

TEST_F(NurbsBar, AMeasureClickReportsTheLengthOnce)
{
    // With order 2 the curve is a chain of straight lines, so its length is 3 + 4 = 7.
    add_curve({0, 3, 7}, 2);
    NqHostClickGadget(nurbs_data(show_bar())->gad_measure, 0);
    EXPECT_EQ(recorded(), three("NqNurbsMeasure"));
    // ASSERT, because the next lines read message 0 and need it to exist.
    ASSERT_EQ(NqInfoMessageCount(info), 1);
    EXPECT_NE(strstr(NqInfoMessageText(info, 0, NULL), "Length of the curve =  7 m"), nullptr)
        << NqInfoMessageText(info, 0, NULL);
}

TEST_F(NurbsBar, AnInteractorButtonStartsItsInteractorWhichKeepsItsSettings)
{
    struct Case {
        NqOBJ *NqNURBSTOOLDATA::*button;
        NqCLID interactor;
    } cases[] = {{&NqNURBSTOOLDATA::gad_addpnt, NqCLID_IANURBSADDPOINT},
                 {&NqNURBSTOOLDATA::gad_sharpn, NqCLID_IANURBSSHARP},
                 {&NqNURBSTOOLDATA::gad_break, NqCLID_IANURBSBREAK},
                 {&NqNURBSTOOLDATA::gad_setstart, NqCLID_IANURBSSETSTART},
                 {&NqNURBSTOOLDATA::gad_parallel, NqCLID_IAPARALLELCURVE},
                 {&NqNURBSTOOLDATA::gad_round, NqCLID_IANUROUND}};
    // One closed curve meets the needs of all six buttons, including the start point button, which
    // is off for an open curve.
    add_curve({0, 1, 2}, 2, 1);
    NqNURBSTOOLDATA *d = nurbs_data(show_bar());
    for (const Case &c : cases) {
        // Removes the previous pass's click and the setting sent at its end, so that index 0 is
        // the event of this click.
        NqMacroRecorderClear(recorder);
        NqHostClickGadget(d->*c.button, 0);
        // Starting an interactor records one event, where an operation on the curves records
        // three.
        ASSERT_EQ(recorded(), (std::vector<std::pair<int, std::string>>{{NqMCM_EXECSNDMSG, "#63000"}}));
        EXPECT_EQ(param_at(0), W(c.interactor));
        // The interactor belongs to the current layer, not to the bar. Its class shows that this
        // click replaced the interactor of the previous pass.
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(((NqOBJECT *)ia)->clid, c.interactor);
        // A setting sent to "NqCurrentInteractor" reaches the interactor started.
        NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, W(NqRM_SET),
                  NqMCT_ExecTag, W(NqRA_Name), NqMCT_ExecParam, "edited", NqMCT_ExecType, W(NqMCTP_STRING), NqTAG_END);
        char *name = nullptr;
        NqGetAttrs(ia, NqRA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, "edited");
    }
}

// Every interactor button either starts its interactor or, where the application has not
// installed that interactor class, is off after a refresh and a press says why, recording nothing.
TEST_F(NurbsBar, AnInteractorButtonTheApplicationCannotStartIsOffAndSaysWhy)
{
    struct Case {
        NqOBJ *NqNURBSTOOLDATA::*button;
        int method;
        NqCLID interactor;
    } cases[] = {
        {&NqNURBSTOOLDATA::gad_invkin, NqNTGM_INVKIN, NqCLID_IAINVKINEM},
        {&NqNURBSTOOLDATA::gad_weight, NqNTGM_WEIGHT, NqCLID_IAWEIGHTS},
        {&NqNURBSTOOLDATA::gad_sweep, NqNTGM_SWEEP, NqCLID_IASWEEP},
        {&NqNURBSTOOLDATA::gad_rotate, NqNTGM_ROTATE, NqCLID_IAROTATECONSTRUCTOR},
        {&NqNURBSTOOLDATA::gad_crossect, NqNTGM_CROSSECT, NqCLID_IAXSECTCONSTRUCTOR},
        {&NqNURBSTOOLDATA::gad_extrude, NqNTGM_EXTRUDE, NqCLID_IAEXTRUDECONSTRUCTOR},
    };
    // Two selected curves satisfy a button such as Sweep, which needs more than one. When it is
    // off, the cause is then the missing interactor class and not the selection.
    add_curve({0, 1, 2}, 2, 0);
    add_curve({0, 1, 2, 3}, 3, 0);
    NqOBJ *bar = show_bar();
    NqNURBSTOOLDATA *d = nurbs_data(bar);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const bool installed = NqClassFind(c.interactor) != nullptr;
        if (installed) continue; // started like the others (the test above)
        EXPECT_EQ(disabled(d->*c.button), 1);
        NqMacroRecorderClear(recorder);
        const size_t before = errors().size();
        // The method goes straight to the bar because the button is disabled. The bar therefore
        // has to check for the interactor class itself, whatever the state of the button.
        NqSendMsgA3(bar, c.method, W(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        ASSERT_EQ(errors().size(), before + 1);
        // The error has to contain the id of the class that is not installed.
        EXPECT_NE(errors().back().find(std::to_string(c.interactor)), std::string::npos) << errors().back();
    }
}

// A host curve enters point editing: with points selected the bar offers Delete, I.K. and
// Weight, and Delete removes the selected points (undone as one step).
TEST_F(NurbsBar, ACurveWhosePointsAreEditedOffersThePointButtons)
{
    NqOBJ *c = add_curve({0, 1, 2, 3}, 2, 0);
    NqOBJ *bar = show_bar();
    NqNURBSTOOLDATA *d = nurbs_data(bar);
    // Delete belongs to the base tool class, so it is read from that class's part of the bar
    // object and not from NqNURBSTOOLDATA.
    NqOBJ *del = ((NqPRIMTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PRIMTOOLGADGET), bar))->gad_delete;
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(NqSendMsgA(c, NqPRIMM_EDITING, NULL), nullptr);
    NqSendMsgA3(prims, NqPLAYM_EDITOBJECTS, NULL, NULL, NULL);
    EXPECT_NE(NqSendMsgA(c, NqPRIMM_EDITING, NULL), nullptr);
    // Selecting a handle adds to the selection: handles 1 and 2 give a count of 2.
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(2), NULL, NULL);
    EXPECT_EQ(NqSendMsgA(c, NqPRIMM_SELECTCOUNT, NULL), W(2));
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(disabled(del), 0);
    EXPECT_EQ(disabled(d->gad_invkin), NqClassFind(NqCLID_IAINVKINEM) ? 0 : 1);
    EXPECT_EQ(disabled(d->gad_weight), NqClassFind(NqCLID_IAWEIGHTS) ? 0 : 1);
    NqOBJ *list = nullptr;
    NqLIST *nodes = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_NURBSTOOLGADGET);
    // The same queries the buttons depend on, asked of the class directly. They answer for the
    // selected points, not for the selected curve: a curve that is not being edited gives 0 for
    // I.K. in the query test below.
    for (int q : {NqNTGCM_QUERYINVKIN, NqNTGCM_QUERYWEIGHT}) EXPECT_NE(NqSendMsgA3(cls, q, W(1), NULL, nodes), nullptr);

    // Removing points 1 and 2 of {0, 1, 2, 3} leaves two points, just enough for order 2.
    NqHostClickGadget(del, 0);
    EXPECT_EQ(xs_of(c), (std::vector<double>{0, 3}));
    EXPECT_EQ(NqSendMsgA(c, NqPRIMM_SELECTCOUNT, NULL), W(0));
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(xs_of(c), (std::vector<double>{0, 1, 2, 3}));
    // Fewer points than the order needs stay; outside point editing nothing is selected.
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(0), NULL, NULL);
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
    NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(2), NULL, NULL);
    // Three of the four points are selected. Deleting them would leave one, fewer than order 2
    // needs, so the count is 0 and not the two that could go.
    EXPECT_EQ(NqSendMsgA(c, NqPRIMM_DELETABLESELECTCOUNT, NULL), W(0));
    NqSendMsgA3(c, NqPRIMM_SETEDIT, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA(c, NqPRIMM_SELECTCOUNT, NULL), nullptr);
}

// Concatenate appends the second curve's points to the first (the second is kept), one undo
// step; with one curve the layer says why it does nothing.
TEST_F(NurbsBar, ConcatenateJoinsTheSecondCurveOntoTheFirst)
{
    // The curve added first receives the points, the one added second supplies them.
    NqOBJ *a = add_curve({0, 1}, 2);
    NqOBJ *b = add_curve({5, 6, 7}, 2);
    NqHostClickGadget(nurbs_data(show_bar())->gad_concat, 0);
    EXPECT_EQ(xs_of(a), (std::vector<double>{0, 1, 5, 6, 7}));
    EXPECT_EQ(xs_of(b), (std::vector<double>{5, 6, 7}));
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(xs_of(a), (std::vector<double>{0, 1}));
    // Leaves only the first curve selected, so there is nothing to append.
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, b);
    const size_t before = errors().size();
    // The operation returns the layer even when it does nothing, so the error is what tells the
    // caller.
    EXPECT_EQ(run_on_prims("NqNurbsConcatenate"), prims);
    EXPECT_EQ(xs_of(a), (std::vector<double>{0, 1}));
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_NE(errors().back().find("two selected curves"), std::string::npos) << errors().back();
}

TEST_F(NurbsBar, APressWithAnotherEventCodeOrWithoutItsLayerSendsNothing)
{
    add_curve({0, 1, 2}, 2);
    NqOBJ *bar = show_bar();
    // The curve is selected and the layer is set, so the event code is the only thing that stops
    // these presses. The bar still returns itself as the answer.
    for (int method : {NqNTGM_CONCATENATE, NqNTGM_SWAPDIRECTION, NqNTGM_MEASURE, NqNTGM_DISTRIBUTE, NqNTGM_BREAK})
        for (int code : {0, NqOGM_GADGETDOWN})
            EXPECT_EQ(NqSendMsgA3(bar, method, W(code), NULL, NULL), bar) << method << " " << code;
    // This bar is created without a primitive layer. The presses now carry the right event code,
    // so the absent layer has to stop them. The recorder check below covers both halves of the
    // test.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_NURBSTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    for (int method : {NqNTGM_SWAPDIRECTION, NqNTGM_BREAK, NqNTGM_OPEN})
        NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(loose);
}

// A parametrisation that changes a curve runs quietly; one that changes none says why.
TEST_F(NurbsBar, AParametrisationThatChangesNoCurveSaysSo)
{
    NqOBJ *curve = add_curve({0, 1, 2}, 2);
    NqNURBSTOOLDATA *d = nurbs_data(show_bar());
    NqOBJ *menu = nullptr;
    NqGetAttrs(d->gad_param, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    // Drops errors from showing the bar. The list is not cleared again, so the has_error check
    // further down covers both the menu pick and the first click.
    errors().clear();
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(NqNUPC_CHORDLENGTH));
    EXPECT_EQ(layer_int_of(curve, NqNUA_Parametrization), NqNUPC_CHORDLENGTH);
    // A plain click asks for parametrisation 0, uniform. The first click changes the curve back
    // from chord length; the second finds it uniform already and reports that.
    NqHostClickGadget(d->gad_param, 0);
    EXPECT_EQ(layer_int_of(curve, NqNUA_Parametrization), NqNUPC_UNIFORM);
    EXPECT_FALSE(has_error("Param:"));
    NqHostClickGadget(d->gad_param, 0);
    EXPECT_TRUE(has_error("already have parametrisation 0"));
}

TEST_F(NurbsBar, TheParamMenuSendsItsValueAndTheButtonSendsZero)
{
    add_curve({0, 1, 2}, 2);
    NqNURBSTOOLDATA *d = nurbs_data(show_bar());
    NqOBJ *menu = nullptr;
    NqGetAttrs(d->gad_param, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    const NqNewMenu *items = nullptr;
    NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[1].text, "Chordlength"); // localised
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(1));
    EXPECT_EQ(recorded(), three("NqNurbsParametrization"));
    // Index 1 is the operation itself, between the two events recorded around it.
    EXPECT_EQ(param_at(1), W(1));
    NqMacroRecorderClear(recorder);
    NqHostClickGadget(d->gad_param, 0);
    EXPECT_EQ(recorded(), three("NqNurbsParametrization"));
    EXPECT_EQ(param_at(1), W(0));
}

TEST_F(NurbsBar, QueriesAnswerFromTheCountAndTheCurves)
{
    struct Curve {
        int points, order, closed;
    };
    // Elevating needs a curve whose order is below its number of points: 5 of 6 passes, 6 of 6 and
    // 4 of 4 do not. Reducing needs just one curve above order 2. Sweep accepts two curves but not
    // one or four. The start point needs every curve closed and at least one curve. Extrude
    // answers with the count itself, 3, so answers are compared by value and not as true or false.
    struct Case {
        int query;
        std::vector<Curve> curves;
        intptr_t answer;
    } cases[] = {
        {NqNTGCM_QUERYELEVATEDEGREE, {{6, 5, 0}}, 1},
        {NqNTGCM_QUERYELEVATEDEGREE, {{6, 6, 0}}, 0},
        {NqNTGCM_QUERYELEVATEDEGREE, {{4, 4, 0}}, 0},
        {NqNTGCM_QUERYREDUCEDEGREE, {{3, 2, 0}, {4, 2, 0}}, 0},
        {NqNTGCM_QUERYREDUCEDEGREE, {{3, 2, 0}, {4, 3, 0}}, 1},
        {NqNTGCM_QUERYSWEEP, {{2, 2, 0}}, 0},
        {NqNTGCM_QUERYSWEEP, {{2, 2, 0}, {2, 2, 0}}, 1},
        {NqNTGCM_QUERYROTATE, {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}}, 1},
        {NqNTGCM_QUERYSWEEP, {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}, {2, 2, 0}}, 0},
        {NqNTGCM_QUERYSETSTART, {{3, 2, 1}, {3, 2, 0}, {3, 2, 1}}, 0},
        {NqNTGCM_QUERYSETSTART, {{3, 2, 1}, {3, 2, 1}}, 1},
        {NqNTGCM_QUERYSETSTART, {}, 0},
        {NqNTGCM_QUERYDISTRIBUTE, {}, 1},
        {NqNTGCM_QUERYISSELECTED, {}, 0},
        {NqNTGCM_QUERYEXTRUDE, {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}}, 3},
        {NqNTGCM_QUERYMAPTOUV, {{2, 2, 0}}, 0},
        {NqNTGCM_QUERYINVKIN, {{2, 2, 0}}, 0},
        {NqPTGCM_QUERYINVERT, {{2, 2, 0}}, 0}, // answered by the base class
    };
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_NURBSTOOLGADGET);
    for (const Case &c : cases) {
        new_scene();
        for (const Curve &k : c.curves) {
            std::vector<double> xs;
            // The positions do not matter to these queries, so x is simply the index.
            for (int i = 0; i < k.points; i++) xs.push_back(i);
            add_curve(xs, k.order, k.closed);
        }
        NqOBJ *list = nullptr;
        NqLIST *nodes = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        // The number of selected curves is passed apart from the list, and the query goes to the
        // class, so no bar has to exist.
        EXPECT_EQ(NqSendMsgA3(cls, c.query, W((intptr_t)c.curves.size()), NULL, nodes), W(c.answer))
            << c.query << " with " << c.curves.size() << " curves";
    }
}

TEST_F(NurbsBar, NeedsUpdateAnswersForTheCurveTagsAndThenTheBase)
{
    // Created without a layer, as the answer depends on the tag alone.
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_NURBSTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    // Besides attributes, ids of curve methods that change the direction or the order count as
    // tags that need an update.
    struct {
        NqINT tag;
        bool update;
    } cases[] = {{NqNUA_Closed, true},        {NqNUA_Order, true},       {NqNUA_Parametrization, true},
                 {NqNUM_SWAPDIRECTION, true}, {NqNUM_CHANGEORDER, true}, {NqNUM_ELEVATEDEGREE, true},
                 {NqPRIMA_RtInvisible, true}, {NqNUA_Count, false},      {NqNUA_Knots, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
    NqObjectDelete(bar);
}

TEST_F(NurbsBar, ADraggedButtonIsRecordedOnceUnderItsNameAndReplaysInAFreshScene)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_NURBSTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, curlayer, NqTAG_END);
    NqNURBSTOOLDATA *d = nurbs_data(bar);
    // The last value is the number of events that make up the action: three for an operation on
    // the curves, one for starting an interactor.
    struct Case {
        NqOBJ *button;
        const char *name, *label;
        int events;
    } cases[] = {{d->gad_simplify, "Simplify Simplify", "Simplify", 3},
                 {d->gad_concat, "NURBS Concatenate", "Concatenate", 3},
                 {d->gad_swapdir, "NURBS Swap", "Swap", 3},
                 {d->gad_break, "NURBS Break", "Break", 1}};
    for (const Case &c : cases) {
        // Dragging twice shows that the events are recorded once and found by name afterwards.
        for (int time = 0; time < 2; time++) {
            const int before = NqMacroRecorderCount(recorder);
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr) << c.name;
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            // The first drag records the events (and the record-mode switches), the second finds them.
            int added = NqMacroRecorderCount(recorder) - before;
            if (time == 0)
                EXPECT_GT(added, c.events) << c.name;
            else
                EXPECT_EQ(added, 1) << c.name; // the search alone
            // The drag hands over a new macro object each time, which the test has to delete. The
            // recorded events stay in the recorder.
            NqObjectDelete(macro);
        }
    }
    // This button of the base class does not turn into a macro when dragged.
    EXPECT_EQ(NqHostDragWidget(bar_data(bar)->gad_rtinvisible), nullptr);
    NqObjectDelete(bar);

    // The dragged Swap macro reverses a curve of a new scene.
    new_scene();
    NqOBJ *curve = add_curve({0, 1, 5}, 2);
    // Created from its name alone, the macro takes its events from the recorder, so the recorder
    // must not be cleared after the drags. The bar they came from is already deleted.
    NqOBJ *macro = (NqOBJ *)NqObjectCreate(NqCLID_MACRO, NqRA_Name, "NURBS Swap", NqTAG_END);
    EXPECT_EQ(NqMacroPlay(macro), 3);
    EXPECT_EQ(xs_of(curve), (std::vector<double>{5, 1, 0}));
    NqObjectDelete(macro);
}

TEST_F(NurbsBar, OperationsRunThroughTheRecorderWithinTheCurveLimits)
{
    // A press that leaves the curve as it was says why with an error naming the operation.
    struct Case {
        // Simplify takes {0, 1, 6} to {0, 6}; Distribute moves the middle point to 6 / 2 = 3. Some
        // rows leave the curve unchanged without an error: reducing at order 2, raising the order
        // to more than the points allow, and opening an open curve. Only rows with a text in says
        // expect one.
        const char *extmethod;
        intptr_t param;
        std::vector<double> xs;
        int order;
        Shape after;
        const char *says; // NULL: no error
    } cases[] = {
        {"NqNurbsReduceDegree", 0, {0, 1, 2}, 2, {{0, 1, 2}, 2, 0, 0}, nullptr},  // order 2 is the least
        {"NqNurbsIncreaseOrder", 0, {0, 1, 2}, 3, {{0, 1, 2}, 3, 0, 0}, nullptr}, // no more than the points
        {"NqNurbsIncreaseOrder", 0, {0, 1, 2}, 2, {{0, 1, 2}, 3, 0, 0}, nullptr}, // one step
        {"NqNurbsSimplify", 0, {0, 6}, 2, {{0, 6}, 2, 0, 0}, "Simplify:"},        // too few points
        {"NqNurbsSimplify", 0, {0, 1, 6}, 2, {{0, 6}, 2, 0, 0}, nullptr},         // the middle point goes
        {"NqNurbsDistribute", 0, {0, 6}, 2, {{0, 6}, 2, 0, 0}, "Distribute:"},    // nothing between
        {"NqNurbsDistribute", 0, {0, 1, 6}, 2, {{0, 3, 6}, 2, 0, 0}, nullptr},
        {"NqNurbsOpenExact", 0, {0, 6, 3}, 2, {{0, 6, 3}, 2, 0, 0}, nullptr}, // an open curve stays
        {"NqNurbsSwapDirection", 0, {4}, 2, {{4}, 2, 0, 0}, "Swap:"},         // one point
        {"NqNurbsSwapDirection", 0, {0, 1, 5}, 2, {{5, 1, 0}, 2, 0, 0}, nullptr},
        {"NqNurbsInvert", 1, {0, 1}, 2, {{0, 1}, 2, 0, 0}, "Invert:"}, // order 2 passes through already
    };
    for (const Case &c : cases) {
        new_scene();
        NqOBJ *curve = add_curve(c.xs, c.order);
        // Cleared after the curve is built, so that only errors of the operation count.
        errors().clear();
        EXPECT_EQ(run_on_prims(c.extmethod, c.param), prims) << c.extmethod;
        EXPECT_TRUE(shape_of(curve) == c.after) << c.extmethod;
        if (c.says)
            EXPECT_TRUE(has_error(c.says)) << c.extmethod;
        else
            EXPECT_TRUE(errors().empty()) << c.extmethod << ": " << (errors().empty() ? "" : errors()[0]);
    }
    // Concatenate joins the later curves' points to the first; with nothing to join it says so.
    struct Join {
        // The second row adds a curve without points. Two curves are selected, yet there is
        // nothing to append, so the operation reports it and leaves the first curve at {0, 1}.
        std::vector<double> second, joined;
        bool says;
    } joins[] = {
        {{3, 4}, {0, 1, 3, 4}, false},
        {{}, {0, 1}, true},
    };
    for (const Join &j : joins) {
        new_scene();
        NqOBJ *first = add_curve({0, 1}, 2);
        add_curve(j.second, 2);
        errors().clear();
        EXPECT_EQ(run_on_prims("NqNurbsConcatenate"), prims);
        EXPECT_EQ(xs_of(first), j.joined);
        EXPECT_EQ(has_error("Concatenate:"), j.says);
    }
    // Unify gives every selected curve the largest order among them.
    new_scene();
    // The largest order is 4. The first curve has four points and rises from 2 to 4, the second
    // has order 4 already, and the third stops at its three points.
    NqOBJ *a = add_curve({0, 1, 2, 3}, 2), *b = add_curve({0, 1, 2, 3, 4}, 4), *c = add_curve({0, 1, 2}, 3);
    EXPECT_EQ(run_on_prims("NqNurbsUnify"), W(1));
    for (NqOBJ *o : {a, b}) EXPECT_EQ(layer_int_of(o, NqNUA_Order), 4);
    EXPECT_EQ(layer_int_of(c, NqNUA_Order), 3); // three points allow no more
}

TEST_F(NurbsBar, TheToolBindingsOfCurvesAreInstalledInOrder)
{
    // The binding table lives as long as the process: a fresh copy holds one registration's.
    nqtest::in_fresh_process([&] {
        const int tools = NqSelGadToolMenu(selgad);
        std::vector<std::string> labels;
        for (int i = 0; i < tools; i++) {
            NqCLID objclid = 0;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, NULL);
            // The menu lists the tools of other object classes too. Keeping only the curve
            // bindings makes the positions below count within the curve tools, not within the
            // whole menu.
            if (objclid == NqCLID_NURBS) labels.push_back(label);
        }
        // ASSERT guards the lookups that follow, which reach up to index 30.
        ASSERT_EQ(labels.size(), 31u);
        EXPECT_EQ(labels[0], "Delete");
        EXPECT_EQ(labels[2], "Concatenate");
        EXPECT_EQ(labels[3], "Sharpen");
        EXPECT_EQ(labels[30], "Unify");
    });
}

} // namespace
