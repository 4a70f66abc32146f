// The NURBS-mesh tool bar and its operations, driven through the host's selection gadget, its
// menus and the macro recorder on real host meshes.
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqgad/nqmxsuper.h"
#include "nqia/nqiamesh.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "selgad/s3numesh.h"
#include "support/fresh_process.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// Each entry is a recorder method with the text it was recorded with, in the order of recording,
// so a comparison checks the sequence as well as the content.
typedef std::vector<std::pair<int, std::string>> Events;

// The texts the recorder shows for the messages that surround or replace an operation: LOCK and
// RELEASE enclose a run on the meshes, NEWINTERACTOR and SET are what starting an interactor
// leaves behind.
const std::string LOCK = "#75018", RELEASE = "#75020", NEWINTERACTOR = "#63000", SET = "#4";

// Builds the recording expected of one click: the lock, the given operations in order, the
// release. One operation therefore gives three events, and the swap button with its two gives
// four.
Events run_events(std::initializer_list<const char *> extmethods)
{
    Events out = {{NqMCM_EXECSNDMSG, LOCK}};
    for (const char *e : extmethods) out.push_back({NqMCM_EXECSNDMSG, e});
    out.push_back({NqMCM_EXECSNDMSG, RELEASE});
    return out;
}

// Fixture for the mesh bar. SetUp registers the bar class, mesh() fills and selects, show_bar()
// brings up the bar, and then a test clicks, picks or runs a method and reads the recorder, the
// undo count or the mesh.
class MeshBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before anything uses what the base should have made.
        if (HasFatalFailure()) return;
        // SetUp runs on the complete object, so this call reaches the override of a derived
        // fixture; from a constructor it would get the empty text below. The file is written
        // before the bar class is registered.
        const std::string cat = catalogue();
        if (!cat.empty()) {
            const std::string dir = home_.userFolder() + "/locale/english";
            std::filesystem::create_directories(dir);
            FILE *f = fopen((dir + "/nqselgad.cat").c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs(cat.c_str(), f);
            fclose(f);
        }
        ASSERT_TRUE(NqRegisterNurbsMeshToolGadgetClass(app));
        // Ties the bar class to meshes in the selection gadget. show_bar() relies on this link to
        // find a bar for a selected mesh.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_NUMESH),
                        W(NqCLID_NURBSMESHTOOLGADGET), NqTAG_END);
    }
    // The text of the bar's catalogue file, "" for none.
    virtual std::string catalogue() const { return ""; }

    // A cu x cv mesh with point (u, v) = (u, v, 0, 1 + u), selected in the primitive layer.
    NqOBJ *mesh(int cu, int cv, int order_u = 2, int order_v = 2, NqOBJ *level = nullptr)
    {
        // The points are stored row by row with u running fastest, so point (u, v) is at v * cu +
        // u. In a 4 x 4 mesh, point (1, 1) is at index 5 and has weight 2. Tests below index the
        // array by this rule.
        std::vector<NqVECTOR4> points;
        for (int v = 0; v < cv; v++)
            for (int u = 0; u < cu; u++) points.push_back(NqVECTOR4{(double)u, (double)v, 0, 1.0 + u});
        NqOBJ *m =
            (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, points.data(), NqNUMA_OrderU, W(order_u),
                                    NqNUMA_OrderV, W(order_v), NqNUMA_CountU, W(cu), NqNUMA_CountV, W(cv), NqTAG_END);
        // A mesh given a level becomes a child of it and not a direct member of the layer, but it
        // is selected through the layer in both cases. The level has to be in the layer already.
        if (level)
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, m);
        else
            NqSendMsgA(prims, NqOLAYM_INSERT, m);
        // Meshes add to the selection: a second call leaves the first mesh selected too, which the
        // tests with two or three meshes build on.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, m);
        return m;
    }

    // The bar the selection gadget shows for the selection.
    NqNUMESHTOOLDATA *show_bar()
    {
        // Exactly one bar must come up. With none or several the result is null, which callers
        // have to check before they use a button.
        if (NqSelGadShow(selgad) != 1) return nullptr;
        bar = NqSelGadBar(selgad, 0);
        // The result points into the bar object itself, at the part that belongs to the mesh bar
        // class. It is good only as long as that bar lives, so tests call show_bar() again after
        // new_scene().
        return (NqNUMESHTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_NURBSMESHTOOLGADGET), bar);
    }

    // Runs an extension method on "NqCurrentPrims" as the tool menu does.
    void *run(const char *extmethod, intptr_t param = 0)
    {
        // The message goes to the recorder, which sends it on to the named object, and the answer
        // of the operation comes back: the tests see W(1) from the curve conversion and the layer
        // from an order change.
        return NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, extmethod,
                         NqMCT_ExecParam, W(param), NqMCT_ExecType, W(0), NqTAG_END);
    }

    // Picks item `index` of the popup menu of `button`.
    static void *pick(NqOBJ *button, int index)
    {
        NqOBJ *menu = nullptr;
        // The menu pointer starts as null, so a button without a popup menu gives null here
        // instead of a message to nothing. Items count from 0.
        NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
        return menu ? NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(index)) : nullptr;
    }

    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }

    // Set by show_bar() and null before it; tests that send messages straight to the bar must have
    // shown it first.
    NqOBJ *bar = nullptr;
};

// ---- conversion to curves ----

struct Curve {
    // Name and points are copies, so a Curve can still be compared after its object has changed or
    // gone.
    std::string name;
    NqINT count, order, closed;
    std::vector<NqVECTOR4> points;
};

Curve curve_of(NqOBJ *c)
{
    Curve out;
    const char *name = nullptr;
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqRA_Name, &name, NqNUA_Count, &out.count, NqNUA_Order, &out.order, NqNUA_Closed, &out.closed,
               NqNUA_Points, &p, NqTAG_END);
    // A curve without a name gives "", since a std::string must not be built from a null pointer.
    out.name = name ? name : "";
    // The attribute is a flat array with four numbers for each point, x, y, z and weight, so point
    // 2 is at p[8] to p[11]. A null array leaves the points empty, which the size check in the
    // test then catches.
    for (int i = 0; p && i < out.count; i++)
        out.points.push_back(NqVECTOR4{p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]});
    return out;
}

// Collects the curves that are direct members of the layer, in layer order, and passes over meshes
// and levels. The tests compare names by position, so this order matters: U curves come before V
// curves.
std::vector<Curve> curves_in(NqOBJ *layer)
{
    std::vector<Curve> out;
    for (int i = 0; i < NqObjectLayerCount(layer); i++) {
        NqOBJ *o = NqObjectLayerGet(layer, i);
        if (NqObjectIsOfKind(o, NqCLID_NURBS)) out.push_back(curve_of(o));
    }
    return out;
}

TEST_F(MeshBarTest, ToCurvesOfAMeshInATransformedLevelGivesTheNamedCurvesInAbsoluteSpace)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqOBJ *m = mesh(4, 3, 4, 3, level);
    // Only V is closed, and the orders differ as well (4 and 3), so a curve that took its values
    // from the wrong direction would show up in the checks.
    NqSetAttrs(m, NqNUMA_ClosedV, W(1), NqTAG_END);
    NqMATRIX moved;
    // The expected points are scaled first and moved afterwards: the point with u = 3 lands at 2 *
    // 3 + 10 = 16. The other order would give 2 * (3 + 10) = 26.
    NqMxTranslate(moved, 10, 0, 0);
    NqMxConcatScale(moved, 2, 2, 2);
    NqSetAttrs(level, NqPRIMA_Matrix, moved, NqTAG_END); // the level moves, and its mesh with it

    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    NqHostClickGadget(d->gad_tocurves, 0);
    EXPECT_EQ(recorded(), run_events({"NqNuMeshToCurvesUV"}));

    const std::vector<Curve> curves = curves_in(prims);
    // A mesh of 4 x 3 points has three rows, each a U curve of four points, and four columns, each
    // a V curve of three points: seven curves in all.
    ASSERT_EQ(curves.size(), 7u);
    for (int i = 0; i < 7; i++) {
        const Curve &c = curves[(size_t)i];
        const bool u_curve = i < 3;
        const int index = u_curve ? i : i - 3; // the row (U curves) or the column (V curves)
        EXPECT_EQ(c.name, (u_curve ? "U Curve " : "V Curve ") + std::to_string(index));
        EXPECT_EQ(c.count, u_curve ? 4 : 3) << c.name;
        EXPECT_EQ(c.order, u_curve ? 4 : 3) << c.name;
        EXPECT_EQ(c.closed, u_curve ? 0 : 1) << c.name;
        ASSERT_EQ((int)c.points.size(), c.count) << c.name;
        for (int k = 0; k < c.count; k++) {
            // Along a U curve u runs and the row is fixed; along a V curve it is the reverse. For
            // i = 4 the curve is "V Curve 1", column u = 1, so its points have x = 12, weight 2
            // and y = 0, 2, 4.
            const int u = u_curve ? k : index, v = u_curve ? index : k;
            const NqVECTOR4 &p = c.points[(size_t)k];
            EXPECT_DOUBLE_EQ(p.x, 10 + 2.0 * u) << c.name << " " << k;
            EXPECT_DOUBLE_EQ(p.y, 2.0 * v) << c.name << " " << k;
            EXPECT_DOUBLE_EQ(p.z, 0) << c.name << " " << k;
            EXPECT_DOUBLE_EQ(p.w, 1.0 + u) << c.name << " " << k; // the weight is kept
        }
    }
    // The mesh stays as it was.
    EXPECT_EQ(layer_int_of(m, NqNUMA_CountU), 4);
    // The level still has the mesh as its single child: the curves went into the layer, which is
    // why their points must be in absolute space.
    EXPECT_EQ(NqHostLevelChildCount(level), 1);
}

TEST_F(MeshBarTest, EachToCurvesVariantMakesItsDirectionsCurves)
{
    struct Case {
        int item; // of the ToCurves menu: both, U, V
        std::vector<std::string> names;
    } cases[] = {
        {0, {"U Curve 0", "U Curve 1", "V Curve 0", "V Curve 1", "V Curve 2"}},
        {1, {"U Curve 0", "U Curve 1"}},
        {2, {"V Curve 0", "V Curve 1", "V Curve 2"}},
    };
    for (const Case &c : cases) {
        // Starting over for each case keeps the curves of the case before out of the list of
        // names.
        new_scene();
        // Three by two points give two rows and three columns, so the number of names alone tells
        // the directions apart.
        mesh(3, 2);
        NqNUMESHTOOLDATA *d = show_bar();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(pick(d->gad_tocurves, c.item), W(1));
        std::vector<std::string> names;
        for (const Curve &curve : curves_in(prims)) names.push_back(curve.name);
        EXPECT_EQ(names, c.names) << c.item;
        // One undo takes all the curves of the click out of the layer again.
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << c.item;
        EXPECT_TRUE(curves_in(prims).empty()) << c.item;
    }
}

class MeshBarCatalogueTest : public MeshBarTest {
  protected:
    // The U format takes a text as well as a number and is unfit, as a number passed for %s would
    // be read as a pointer. The V format takes exactly one number and is good.
    std::string catalogue() const override { return "[s3numesh]\nUCurveName=U %s %d\nVCurveName=Spalte %d\n"; }
};

TEST_F(MeshBarCatalogueTest, ACurveNameFormatThatDoesNotTakeOneNumberIsNotUsed)
{
    mesh(2, 1);
    EXPECT_EQ(run("NqNuMeshToCurvesUV"), W(1));
    std::vector<std::string> names;
    for (const Curve &curve : curves_in(prims)) names.push_back(curve.name);
    // One row and two columns give one U and two V curves. The unfit U format falls back to the
    // built-in name while the V format of the same file is still used, so formats are judged one
    // by one.
    EXPECT_EQ(names, (std::vector<std::string>{"U Curve 0", "Spalte 0", "Spalte 1"}));
}

// ---- the editing operations ----

TEST_F(MeshBarTest, AnOrderChangeStaysWithinTwoToSixAndThePointsOfItsDirection)
{
    // The two flags at the end tell whether the U queries offer the change for the starting
    // orders. They are about U even in the cases whose operation works on V.
    struct Case {
        int count_u, count_v, order_u, order_v;
        const char *operation;
        int expect_u, expect_v;
        bool elevate_u_offered, reduce_u_offered;
    } cases[] = {
        {4, 3, 4, 2, "NqNurbsMeshIncreaseOrderU", 4, 2, false, true}, // 5 would exceed 4 points
        {4, 3, 4, 2, "NqNurbsMeshReduceDegreeU", 3, 2, false, true},
        {4, 3, 2, 2, "NqNurbsMeshReduceDegreeU", 2, 2, true, false},   // order 2 is not reduced
        {10, 3, 6, 2, "NqNurbsMeshIncreaseOrderU", 6, 2, false, true}, // 6 is the highest order
        {10, 3, 5, 2, "NqNurbsMeshIncreaseOrderU", 6, 2, true, true},
        {4, 3, 2, 3, "NqNurbsMeshIncreaseOrderV", 2, 3, true, false}, // 4 would exceed 3 points
        {4, 3, 2, 3, "NqNurbsMeshReduceDegreeV", 2, 2, true, false},
    };
    for (const Case &c : cases) {
        new_scene();
        NqOBJ *m = mesh(c.count_u, c.count_v, c.order_u, c.order_v);
        // The queries are sent to the class, not to a bar, together with the nodes of the layer's
        // selection list. No bar needs to be shown for them.
        NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_NURBSMESHTOOLGADGET);
        NqOBJ *list = nullptr;
        NqLIST *nodes = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        // Both queries come before the operation is run, because the expected flags belong to the
        // orders the mesh starts with. With 10 points and order 5 both are offered; after the step
        // to 6 raising would no longer be.
        EXPECT_EQ(NqSendMsgA3(cls, NqNMTGCM_QUERYELEVATEDEGREE_U, W(1), W(NqNMTGCA_QueryElevateDegreeUId), nodes) !=
                      nullptr,
                  c.elevate_u_offered)
            << c.operation << " " << c.order_u;
        EXPECT_EQ(NqSendMsgA3(cls, NqNMTGCM_QUERYREDUCEDEGREE_U, W(1), W(NqNMTGCA_QueryReduceDegreeUId), nodes) !=
                      nullptr,
                  c.reduce_u_offered)
            << c.operation << " " << c.order_u;
        // The layer is the answer even where the order is already at its limit and nothing
        // changes, so the return value does not tell whether a mesh was altered.
        EXPECT_EQ(run(c.operation), prims);
        EXPECT_EQ(layer_int_of(m, NqNUMA_OrderU), c.expect_u) << c.operation << " " << c.order_u;
        EXPECT_EQ(layer_int_of(m, NqNUMA_OrderV), c.expect_v) << c.operation << " " << c.order_v;
        // The knots follow the order.
        NqFLOAT *knots = nullptr;
        NqGetAttrs(m, NqNUMA_KnotsU, &knots, NqTAG_END);
        ASSERT_NE(knots, nullptr);
        // The knots begin with as many zeros as the order, so the last zero is at order - 1 and
        // the next knot is 1. For order 3 that is knots[2] = 0 and knots[3] = 1; knots left from
        // order 4 would still have 0 at index 3.
        EXPECT_EQ(knots[c.expect_u - 1], 0.0);
        EXPECT_EQ(knots[c.expect_u], 1.0);
    }
}

// The meshes start in opposite states, which separates a flip of each mesh from a common value
// written to both.
TEST_F(MeshBarTest, TogglingClosureFlipsEachMeshInOneUndoStepThatUndoRestores)
{
    NqOBJ *closed = mesh(3, 3);
    NqSetAttrs(closed, NqNUMA_ClosedU, W(1), NqTAG_END);
    NqOBJ *open = mesh(3, 3);
    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    // Counted after the meshes are made and the bar is shown, so the difference below is due to
    // the click alone.
    const NqINT steps = undo_steps();
    // A press alone changes nothing; the release toggles.
    EXPECT_EQ(NqSendMsgA3(bar, NqNMTGM_OPENCLOSEU, W(NqOGM_GADGETDOWN), NULL, NULL), W(1));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqHostClickGadget(d->gad_close_u, 0);
    EXPECT_EQ(recorded(), run_events({"NqNuMeshToggleCloseU"}));
    EXPECT_EQ(layer_int_of(closed, NqNUMA_ClosedU), 0);
    EXPECT_EQ(layer_int_of(open, NqNUMA_ClosedU), 1);
    // Two meshes changed but one step was added, so a single undo brings both back.
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(layer_int_of(closed, NqNUMA_ClosedU), 1);
    EXPECT_EQ(layer_int_of(open, NqNUMA_ClosedU), 0);
    // The menu opens or closes explicitly.
    pick(d->gad_close_u, 1);
    // After the undo the first mesh is closed and the second open. A toggle would give 0 and 1;
    // the menu item gives 1 and 1, so an already closed mesh stays closed.
    EXPECT_EQ(layer_int_of(closed, NqNUMA_ClosedU), 1);
    EXPECT_EQ(layer_int_of(open, NqNUMA_ClosedU), 1);
}

TEST_F(MeshBarTest, OperationsLeaveObjectsOfAnotherClassInTheSelectionAlone)
{
    NqOBJ *m = mesh(4, 3, 3, 2);
    NqOBJ *other = add_prim(NqCLID_PRIMITIVE); // put into the selection as a macro may
    // Messages from the setup are dropped, so the check after the loop speaks for the four
    // operations only.
    errors().clear();
    for (const char *op :
         {"NqNuMeshToggleCloseU", "NqNurbsMeshIncreaseOrderU", "NqNurbsMeshReduceDegreeV", "NqNuMeshToCurvesU"})
        run(op);
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(layer_int_of(m, NqNUMA_ClosedU), 1);
    // Order 3 could rise to 4 because the mesh has four points in U. The V reduction in the same
    // loop finds order 2, the lowest, and passes without a message.
    EXPECT_EQ(layer_int_of(m, NqNUMA_OrderU), 4);
    // The mesh is 4 x 3, and its three rows make three U curves; the primitive adds none.
    EXPECT_EQ(curves_in(prims).size(), 3u); // the mesh's rows only
    EXPECT_EQ(layer_int_of(other, NqNUMA_OrderU), 0);
}

// A dependent of a mesh that takes another mesh out of the scene when the first one changes.
constexpr NqCLID CLID_REMOVER = 3291;
// Shared between the test and the dispatcher, which has no other way to learn what to remove. A
// non-null victim arms the next update for one removal.
NqOBJ *remover_layer = nullptr, *remover_victim = nullptr;
// On an update it removes the armed victim from the layer, in the middle of whatever operation
// made the first mesh announce its change. Other methods go to the base class, so creation and
// deletion work as usual.
void *remover_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (remover_victim) NqSendMsgA(remover_layer, NqOLAYM_REMOVE, remover_victim);
    // Clearing the pointer makes the removal happen once. The removed mesh may be gone by now, and
    // a further update would otherwise use it again.
    remover_victim = nullptr;
    return W(1);
}

// The selection holds both meshes when the toggle starts. Changing the first one removes the
// second, so the walk over the selection must cope with an entry that vanishes before its turn.
TEST_F(MeshBarTest, AnEditThatTakesTheNextMeshOutOfTheSceneLeavesTheWalkSound)
{
    // A class stays registered for the life of the process, so a repeated run of the test finds it
    // and must not create it again.
    if (!NqClassFind(CLID_REMOVER)) {
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, CLID_REMOVER, remover_dispatch, 0, NqRCA_Name, "remover", NqTAG_END),
                  nullptr);
    }
    NqOBJ *first = mesh(2, 2), *second = mesh(2, 2);
    NqOBJ *remover = (NqOBJ *)NqObjectCreate(CLID_REMOVER, NqTAG_END);
    NqSendMsgA3(first, NqMM_ADDDEPENDENT, W(NqMF_SYNC | NqMF_NOREF), NULL, remover);
    remover_layer = prims;
    remover_victim = second; // the layer held its only reference
    for (const char *op : {"NqNuMeshToggleCloseU", "NqNurbsMeshIncreaseOrderU", "NqNuMeshToCurvesUV"}) {
        // The comparison is with a std::string so that it goes by the text and not by the address.
        // Only the first operation is armed; in the later ones the second mesh is already gone.
        remover_victim = op == std::string("NqNuMeshToggleCloseU") ? second : nullptr;
        EXPECT_NE(run(op), nullptr) << op;
    }
    EXPECT_EQ(layer_int_of(first, NqNUMA_ClosedU), 1);
    // The remaining 2 x 2 mesh gives two U and two V curves. Curves of the removed mesh would
    // raise the count.
    EXPECT_EQ(NqObjectLayerCount(prims), 1 + 4); // the first mesh and its curves
    // The link is undone before the remover is deleted, so that no later change of the mesh is
    // announced to a dead object.
    NqSendMsgA3(first, NqMM_REMOVEDEPENDENT, NULL, NULL, remover);
    NqObjectDelete(remover);
}

TEST_F(MeshBarTest, SwapRunsBothDirectionsInOneLockAndReallySwaps)
{
    NqOBJ *m = mesh(3, 2);
    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    NqHostClickGadget(d->gad_swapu, 0);
    // One click on the swap button runs both directions between a single lock and release.
    EXPECT_EQ(recorded(), run_events({"NqNurbsMeshSwapU", "NqNurbsMeshSwapV"}));
    NqVECTOR4 *p = nullptr;
    NqGetAttrs(m, NqNUMA_Points, &p, NqTAG_END);
    ASSERT_NE(p, nullptr);
    // With 3 x 2 points the two swaps take (u, v) to (2 - u, 1 - v). A swap in U alone would leave
    // y at 0 here.
    EXPECT_EQ(p[0].x, 2); // (0, 0) now holds (2, 1)
    EXPECT_EQ(p[0].y, 1);
    // Swap UV exchanges the directions.
    NqHostClickGadget(d->gad_swapuv, 0);
    // The counts show the exchange directly: 3 x 2 becomes 2 x 3.
    EXPECT_EQ(layer_int_of(m, NqNUMA_CountU), 2);
    EXPECT_EQ(layer_int_of(m, NqNUMA_CountV), 3);
}

// Elev U, Invert, Define UV and Concatenate change the selected meshes as one undo step; what
// a mesh has nothing to do for (Invert on meshes of order 2) is refused with its reason and the
// meshes stay as they were.
TEST_F(MeshBarTest, TheMeshOperationsChangeTheMeshesOrSayWhyNot)
{
    struct Case {
        // A member pointer names the button without a bar, as the table is built before any bar is
        // shown; it is applied to the new bar in each round.
        NqOBJ *NqNUMESHTOOLDATA::*button;
        int order;
        std::function<bool(NqOBJ *)> changed;
        const char *reason; // NULL: it changes the meshes
    } cases[] = {
        {&NqNUMESHTOOLDATA::gad_eledeg_u, 2, [](NqOBJ *m) { return layer_int_of(m, NqNUMA_OrderU) == 3; }, nullptr},
        {&NqNUMESHTOOLDATA::gad_interp, 3,
         [](NqOBJ *m) {
             // Index 5 is point (1, 1) with weight 2. At order 3 the surface does not run through
             // its inner control points, so making it do so has to move this point while the
             // weight stays.
             const NqVECTOR4 *p = nullptr;
             NqGetAttrs(m, NqNUMA_Points, &p, NqTAG_END);
             return p && p[5].w == 2 && (p[5].x != 1 || p[5].y != 1);
         },
         nullptr},
        {&NqNUMESHTOOLDATA::gad_interp, 2, [](NqOBJ *) { return false; }, "passes through its control points"},
        {&NqNUMESHTOOLDATA::gad_defuv, 2,
         [](NqOBJ *m) {
             // Point 15 is the last of the 4 x 4 points, (3, 3), so its UV must be the far corner
             // (1, 1). The array starts at zero, and values left unwritten would fail the check.
             double uv[4] = {};
             return NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, W(15), W((NqINT)NqPRIMA_PointwiseUVCoords), uv) &&
                    uv[0] == 1 && uv[1] == 1;
         },
         nullptr},
        {&NqNUMESHTOOLDATA::gad_concat, 2, [](NqOBJ *m) { return layer_int_of(m, NqNUMA_CountV) == 8; }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason ? c.reason : "changes");
        new_scene();
        NqOBJ *m = mesh(4, 4, c.order, c.order);
        // Concatenate needs a second mesh: the first one takes over its four rows and ends up with
        // 4 + 4 = 8.
        mesh(4, 4, c.order, c.order);
        NqNUMESHTOOLDATA *d = show_bar();
        ASSERT_NE(d, nullptr);
        // The button has to be enabled in the refused case too, since the reason is given when it
        // is clicked.
        ASSERT_EQ(geti(d->*c.button, NqGA_Disabled), 0);
        const size_t before = errors().size();
        NqHostClickGadget(d->*c.button, 0);
        if (!c.reason) {
            EXPECT_TRUE(c.changed(m));
            // The scene is new, so the count starts at zero and one step stands for the change of
            // both meshes.
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), 1);
            continue;
        }
        // Fatal on purpose: without a new message, back() would read an older one or an empty
        // list.
        ASSERT_GT(errors().size(), before);
        EXPECT_NE(errors().back().find(c.reason), std::string::npos) << errors().back();
        EXPECT_EQ(layer_int_of(m, NqNUMA_OrderU), c.order);
        EXPECT_EQ(layer_int_of(m, NqNUMA_CountU), 4);
        // A refusal leaves no undo step, so the user does not get an undo that does nothing.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), 0);
    }
}

// ---- the bar's refresh ----

TEST_F(MeshBarTest, AnUpdateOverMeshesOfDifferentResolutionsShowsAConflictAndChangesNothing)
{
    // The first mesh alone is put into edit mode when editing is set. The selector then shows its
    // resolution and reports a conflict if the second mesh has a different one.
    struct Case {
        bool editing;
        NqINT first, second;
        NqINT shown, conflict;
    } cases[] = {
        {true, NqNUMSR_POINT, NqNUMSR_CURVE, NqNUMSR_POINT, 1},
        {true, NqNUMSR_FACE, NqNUMSR_FACE, NqNUMSR_FACE, 0},
        {false, NqNUMSR_POINT, NqNUMSR_CURVE, NqNUMSR_OBJECT, 0}, // nothing edited: "Object"
    };
    for (const Case &c : cases) {
        new_scene();
        NqOBJ *a = mesh(2, 2), *b = mesh(2, 2);
        NqSetAttrs(a, NqNUMA_SelectResolution, W(c.first), NqTAG_END);
        NqSetAttrs(b, NqNUMA_SelectResolution, W(c.second), NqTAG_END);
        // Without this call the group shows "Object" and no conflict, even though the two meshes
        // still hold different resolutions.
        if (c.editing) NqSendMsgA3(a, NqPRIMM_SETEDIT, NULL, NULL, W(1));
        NqNUMESHTOOLDATA *d = show_bar();
        ASSERT_NE(d, nullptr);
        const NqINT steps = undo_steps();
        EXPECT_EQ(NqSelGadRefresh(selgad, NqNUMA_SelectResolution), 1);
        EXPECT_EQ(layer_int_of(d->gad_resolution, NqMXGA_Active), c.shown);
        EXPECT_EQ(layer_int_of(d->gad_resolution, NqGA_Conflict), c.conflict);
        // The group is built around an inner selector, and both must show the same choice.
        EXPECT_EQ(layer_int_of(NqHostMxSuperMember(d->gad_resolution), NqMXGA_Active), c.shown);
        // Setting the selector during a refresh must not count as a pick. If it did, the first
        // mesh's resolution would be written to the second, with a recording and an undo step.
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        EXPECT_EQ(undo_steps(), steps);
        EXPECT_EQ(layer_int_of(a, NqNUMA_SelectResolution), c.first);
        EXPECT_EQ(layer_int_of(b, NqNUMA_SelectResolution), c.second);
    }
}

TEST_F(MeshBarTest, TheButtonsOfferedFollowTheSelection)
{
    // Concatenate and Weld want exactly two meshes and Set Start exactly one, so with three meshes
    // these are all off, while Swap works on any of these numbers.
    struct Case {
        int meshes;
        bool concat, setstart, swap;
    } cases[] = {{1, false, true, true}, {2, true, false, true}, {3, false, false, true}};
    for (const Case &c : cases) {
        new_scene();
        for (int i = 0; i < c.meshes; i++) mesh(2, 2);
        NqNUMESHTOOLDATA *d = show_bar();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(layer_int_of(d->gad_concat, NqGA_Disabled), !c.concat) << c.meshes;
        EXPECT_EQ(layer_int_of(d->gad_weld, NqGA_Disabled), !c.concat) << c.meshes;
        EXPECT_EQ(layer_int_of(d->gad_setstart, NqGA_Disabled), !c.setstart) << c.meshes;
        EXPECT_EQ(layer_int_of(d->gad_swapu, NqGA_Disabled), !c.swap) << c.meshes;
        EXPECT_EQ(layer_int_of(d->gad_break, NqGA_Disabled), 0) << c.meshes; // never disabled
    }
}

// The interactor buttons (Fillet, Weight, Weld) start their interactor where the application
// has it; where it has not, a refresh turns them off and a press says why, recording nothing.
TEST_F(MeshBarTest, AnInteractorButtonTheApplicationCannotStartIsOffAndSaysWhy)
{
    new_scene();
    mesh(2, 2);
    mesh(2, 2);
    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    NqOBJ *bar = NqSelGadBar(selgad, 0);
    // Pairs each button with the message its press sends to the bar and the class of the
    // interactor it would start.
    struct Case {
        NqOBJ *NqNUMESHTOOLDATA::*button;
        int method;
        NqCLID interactor;
    } cases[] = {{&NqNUMESHTOOLDATA::gad_fillet, NqNMTGM_FILLET, NqCLID_IAFILLET},
                 {&NqNUMESHTOOLDATA::gad_weight, NqNMTGM_WEIGHT, NqCLID_IAWEIGHTS},
                 {&NqNUMESHTOOLDATA::gad_weld, NqNMTGM_WELD, NqCLID_IAWELD}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        if (NqClassFind(c.interactor)) continue; // started as the other interactor buttons are
        EXPECT_EQ(layer_int_of(d->*c.button, NqGA_Disabled), 1);
        NqMacroRecorderClear(recorder);
        const size_t before = errors().size();
        // The message goes to the bar itself because the button is off. It is the release that
        // acts, as with the other buttons of the bar.
        NqSendMsgA3(bar, c.method, W(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        ASSERT_EQ(errors().size(), before + 1);
        // The message names the interactor by its class number, which ties the reason to this
        // button and not to another one.
        EXPECT_NE(errors().back().find(std::to_string(c.interactor)), std::string::npos) << errors().back();
    }
}

// A dependent that counts the announcements of one attribute.
constexpr NqCLID CLID_COUNTER = 3290;
// Kept outside the objects because the dispatcher is a plain function. It lives across tests, so a
// test clears it before it counts.
std::map<int, int> &counted() // by model identifier
{
    static std::map<int, int> c;
    return c;
}
void *counter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // An update carries the identifier given when the dependent was added in p2 and the changed
    // attribute in p3. A first hit creates its entry at zero, so the increment gives 1.
    if (method == NqRM_UPDATE && NqWordToInt(p3) == NqNUMA_SelectResolution) counted()[NqWordToInt(p2)]++;
    if (method == NqRM_UPDATE) return W(1);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(MeshBarTest, APickInTheResolutionGroupWritesEverySelectedMeshOnceAndEditsThem)
{
    if (!NqClassFind(CLID_COUNTER)) {
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, CLID_COUNTER, counter_dispatch, 0, NqRCA_Name, "counter", NqTAG_END),
                  nullptr);
    }
    NqOBJ *counter = (NqOBJ *)NqObjectCreate(CLID_COUNTER, NqTAG_END);
    std::vector<NqOBJ *> meshes = {mesh(2, 2), mesh(3, 2)};
    // The index of the mesh serves as its identifier, so one counter can follow several meshes and
    // keep their counts apart.
    for (size_t i = 0; i < meshes.size(); i++)
        NqSendMsgA3(meshes[i], NqMM_ADDDEPENDENT, W(NqMF_SYNC | NqMF_NOREF), W((intptr_t)i), counter);
    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    // Cleared after the bar is shown, so what the setup announced is not counted as part of the
    // pick.
    counted().clear();
    const NqINT steps = undo_steps();
    NqOBJ *member = NqHostMxSuperMember(d->gad_resolution);
    ASSERT_NE(member, nullptr);
    NqSendMsgA3(member, NqMXBUTTONM_SELECT, NULL, NULL, W(NqNUMSR_CURVE));
    EXPECT_EQ(recorded(), run_events({"NqNuMeshResolutionChange"}));
    for (size_t i = 0; i < meshes.size(); i++) {
        EXPECT_EQ(layer_int_of(meshes[i], NqNUMA_SelectResolution), NqNUMSR_CURVE);
        EXPECT_NE(NqSendMsgA(meshes[i], NqPRIMM_EDITING, NULL), nullptr);
        // One announcement for each mesh: a refresh of the bar that wrote the value back would
        // make it two.
        EXPECT_EQ(counted()[(int)i], 1) << i;
    }
    EXPECT_EQ(undo_steps(), steps + 1);
    // The bar refreshed itself: the group shows the new resolution, and showing it was no pick.
    EXPECT_EQ(layer_int_of(d->gad_resolution, NqMXGA_Active), NqNUMSR_CURVE);
    // Still the lock, the operation and the release from the pick. The refresh that followed
    // recorded nothing.
    EXPECT_EQ(NqMacroRecorderCount(recorder), 3);
    // "Object" leaves edit mode.
    NqSendMsgA3(member, NqMXBUTTONM_SELECT, NULL, NULL, W(NqNUMSR_OBJECT));
    // Picking "Object" takes both meshes out of edit mode again, so the same group starts and ends
    // editing.
    for (NqOBJ *m : meshes) EXPECT_EQ(NqSendMsgA(m, NqPRIMM_EDITING, NULL), nullptr);
    for (NqOBJ *m : meshes) NqSendMsgA3(m, NqMM_REMOVEDEPENDENT, NULL, NULL, counter);
    NqObjectDelete(counter);
}

// ---- interactors ----

TEST_F(MeshBarTest, BreakSharpenAndSetStartStartTheirInteractorAndSetItUp)
{
    // A plain click works on both directions (2), item 0 on U (0) and item 1 on V (1). Sharpen and
    // Add Curve start the same interactor class and differ in the multiplicity, 30 against 1; a 0
    // in that column means it is not checked.
    struct Case {
        const char *what;
        NqOBJ *NqNUMESHTOOLDATA::*button;
        int item; // -1: a click of the button, else the menu item picked
        NqCLID clid;
        NqINT direction, multiplicity;
    } cases[] = {
        {"break", &NqNUMESHTOOLDATA::gad_break, -1, NqCLID_IANUMESHBREAK, 2, 0},
        {"break U", &NqNUMESHTOOLDATA::gad_break, 0, NqCLID_IANUMESHBREAK, 0, 0},
        {"break V", &NqNUMESHTOOLDATA::gad_break, 1, NqCLID_IANUMESHBREAK, 1, 0},
        {"sharpen", &NqNUMESHTOOLDATA::gad_sharpen, -1, NqCLID_IANUMESHSHARPEN, 2, 30},
        {"crease V", &NqNUMESHTOOLDATA::gad_sharpen, 1, NqCLID_IANUMESHSHARPEN, 1, 30},
        {"add curve", &NqNUMESHTOOLDATA::gad_addcurve, -1, NqCLID_IANUMESHSHARPEN, 2, 1},
        {"add U curve", &NqNUMESHTOOLDATA::gad_addcurve, 0, NqCLID_IANUMESHSHARPEN, 0, 1},
        {"set start", &NqNUMESHTOOLDATA::gad_setstart, -1, NqCLID_IANUMESETSTART, 2, 0},
        {"set start V", &NqNUMESHTOOLDATA::gad_setstart, 1, NqCLID_IANUMESETSTART, 1, 0},
    };
    mesh(3, 3);
    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        NqOBJ *button = d->*c.button;
        if (c.item < 0)
            NqHostClickGadget(button, 0);
        else
            pick(button, c.item);
        // Starting an interactor is recorded as its creation and its setup, without the lock and
        // release that surround an operation on the meshes.
        EXPECT_EQ(recorded(), (Events{{NqMCM_EXECSNDMSG, NEWINTERACTOR}, {NqMCM_EXECSNDMSG, SET}})) << c.what;
        // Asked from the layer, so the test sees the interactor that is really in place and not
        // just the one recorded.
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        ASSERT_NE(ia, nullptr) << c.what;
        EXPECT_EQ(((NqOBJECT *)ia)->clid, c.clid) << c.what;
        EXPECT_EQ(layer_int_of(ia, NqIANUMESPCA_Direction), c.direction) << c.what;
        // Only the sharpen interactor is asked for a multiplicity; the break and set-start rows
        // have 0 and skip this.
        if (c.multiplicity) {
            EXPECT_EQ(layer_int_of(ia, NqIANUMESHSHARPENA_Multiplicity), c.multiplicity) << c.what;
        }
    }
    // A press alone starts nothing.
    NqMacroRecorderClear(recorder);
    // The answer to a press is the bar itself, and nothing is recorded; the interactor waits for
    // the release.
    EXPECT_EQ(NqSendMsgA3(bar, NqNMTGM_BREAK, W(NqOGM_GADGETDOWN), NULL, NULL), bar);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

// ---- drags ----

TEST_F(MeshBarTest, ADraggedButtonBecomesANamedMacroRecordedOnce)
{
    mesh(2, 2);
    NqNUMESHTOOLDATA *d = show_bar();
    ASSERT_NE(d, nullptr);
    // The last number is how many events the first drag puts into the macro: one for Weld, three
    // for an operation with its lock and release. Delete comes from the general part of the bar
    // and follows the same rule.
    struct Case {
        NqOBJ *button;
        const char *name, *label;
        size_t events;
    } cases[] = {
        {d->gad_weld, "NUMESH Weld", "Weld", 1},
        {d->gad_close_u, "NUMESH OpenCloseU", "OpenCloseU", 3},
        {bar_data(bar)->gad_delete, "Delete selected", "Delete selected", 3},
    };
    for (const Case &c : cases) {
        // The first drag fills the named macro, the second finds it by its name and must add
        // nothing. Otherwise the macro would repeat its operation with each drag.
        for (int drag = 0; drag < 2; drag++) {
            NqMacroRecorderClear(recorder);
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr) << c.name;
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            size_t events = 0;
            // The comparison counts as 0 or 1, so the sum is the number of added macro events and
            // leaves other recordings out.
            for (const auto &e : recorded()) events += e.first == NqMCM_ADDMACEVENT;
            EXPECT_EQ(events, drag == 0 ? c.events : 0) << c.name << " " << drag;
            EXPECT_NE(NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)c.name), nullptr);
            // This deletes the dragged object, not the recorded macro: the next drag still finds
            // the name and its events.
            NqObjectDelete(macro);
        }
    }
    // The macro repeats the operation in a fresh scene.
    new_scene();
    NqOBJ *m = mesh(2, 2);
    // Created from the name alone, the macro gets the events recorded by the drags above. It plays
    // on the current selection, which is the new mesh.
    NqOBJ *macro = (NqOBJ *)NqObjectCreate(NqCLID_MACRO, NqRA_Name, "NUMESH OpenCloseU", NqTAG_END);
    EXPECT_EQ(NqMacroPlay(macro), 3);
    EXPECT_EQ(layer_int_of(m, NqNUMA_ClosedU), 1);
    NqObjectDelete(macro);
    // Buttons outside the drag table are no drag source.
    mesh(2, 2);
    // The new scene has a new bar, so the earlier pointers are replaced before the buttons are
    // used again.
    d = show_bar();
    ASSERT_NE(d, nullptr);
    for (NqOBJ *b : {d->gad_addcurve, d->gad_break, d->gad_tocurves, d->gad_defuv})
        EXPECT_EQ(NqHostDragWidget(b), nullptr);
}

} // namespace

namespace {

// ---- creation and registration ----

TEST_F(MeshBarTest, ACreationThatFailsDeletesWhatItMade)
{
    // The failures fall at the start, in the middle and at the end of the construction, so the
    // clean-up is tried with few, some and nearly all widgets made.
    struct Case {
        NqCLID failing;   // the class whose creation fails
        const char *icon; // for icons: the one that cannot be made
    } cases[] = {
        {NqCLID_MXSUPERGADGET, nullptr},      // the selector, before the buttons
        {NqCLID_ICON, "nqselgad/numeswap"},   // a button halfway along
        {NqCLID_ICON, "nqselgad/numefillet"}, // the last button, after the separator
    };
    // The kinds of object the check counts, the bar itself included. A kind missing here could
    // leak without notice.
    const std::initializer_list<NqCLID> kinds = {
        NqCLID_BUTTON, NqCLID_MENU,          NqCLID_SEPARATORGADGET,     NqCLID_PACKER,
        NqCLID_ICON,   NqCLID_MXSUPERGADGET, NqCLID_NURBSMESHTOOLGADGET, NqCLID_MXBUTTON};
    for (const Case &c : cases) {
        const std::vector<int> before = live_counts(kinds);
        NqOBJ *made;
        {
            // One of the two is filled in, and the refusal lasts until the end of this block. The
            // block closes before the objects are counted, so the helpers do not influence the
            // later checks or the next case.
            std::optional<RefusedClass> any;
            std::optional<RefusedIcon> named;
            if (c.icon)
                named.emplace(c.icon);
            else
                any.emplace(c.failing);
            made = (NqOBJ *)NqObjectCreate(NqCLID_NURBSMESHTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                           NqTAG_END);
        }
        EXPECT_EQ(made, nullptr) << c.failing;
        // The counts must equal those from before the attempt: a lower number would mean that
        // something was deleted that the failed bar did not own.
        EXPECT_EQ(live_counts(kinds), before) << "objects left after " << c.failing << " " << (c.icon ? c.icon : "");
    }
}

// A bar moved to another window takes every widget along, the close buttons too: when the old
// window goes, the bar's widgets live on, refresh and go with the bar.
TEST_F(MeshBarTest, ABarGivenANewWindowTakesEveryWidgetAlong)
{
    new_scene();
    mesh(2, 2);
    NqOBJ *old_window = window(240, 40), *other = window(240, 40);
    // Created directly and not through the selection gadget, so the test owns this bar and decides
    // when it goes.
    NqOBJ *own = (NqOBJ *)NqObjectCreate(NqCLID_NURBSMESHTOOLGADGET, NqWGA_Parent, old_window, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, curlayer, NqTAG_END);
    ASSERT_NE(own, nullptr);
    NqSetAttrs(own, NqWGA_Parent, other, NqTAG_END);
    NqNUMESHTOOLDATA *d = (NqNUMESHTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_NURBSMESHTOOLGADGET), own);
    // A sample from different parts of the bar: plain buttons, the close buttons, the selector,
    // the separator and the last button.
    for (NqOBJ *w : {d->gad_addcurve, d->gad_close_u, d->gad_close_v, d->gad_resolution, d->gad_separator, d->gad_weld,
                     d->gad_fillet}) {
        ASSERT_NE(w, nullptr);
        NqOBJ *parent = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // A widget still attached to the old window would go with it, and the update and the deletion
    // below would then touch a dead object.
    NqObjectDelete(old_window);
    NqSendMsgA3(own, NqRM_UPDATE, NULL, NULL, NULL); // reads every button
    EXPECT_EQ(layer_int_of(d->gad_close_u, NqGA_Disabled), 0);
    // The bar goes before the window it now sits in, so its widgets are still there to be
    // unmapped.
    NqObjectDelete(own); // unmaps every button
    NqObjectDelete(other);
}

TEST_F(MeshBarTest, RegistrationInstallsTheMeshToolsWithTheirQueries)
{
    // The binding table lives as long as the process: a fresh copy holds this registration only.
    nqtest::in_fresh_process([&] {
        EXPECT_EQ(NqRegisterNurbsMeshToolGadgetClass(app), 1); // again: at once, nothing installed twice
        // The count covers the tools of all object classes in the menu; the loop keeps those for
        // meshes.
        const int tools = NqSelGadToolMenu(selgad);
        // U has order 4 with four points and cannot rise, so Elev U and Increase Order U are off
        // and Reduce U is on. V has order 2, so it can rise to 3 but not be reduced. Concatenate,
        // Weld and Fillet are off with a single mesh.
        mesh(4, 3, 4, 2);
        std::vector<std::string> labels;
        std::vector<int> enabled;
        int toggle_v = -1;
        for (int i = 0; i < tools; i++) {
            NqCLID objclid = 0;
            int on = 0;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, &on);
            if (objclid != NqCLID_NUMESH) continue;
            // The index in the whole menu is kept, not the position among the mesh labels, because
            // running a tool takes the menu index.
            if (std::string(label) == "Open/Close V") toggle_v = i;
            labels.push_back(label);
            // Filled in step with the labels, so the same position in both lists means the same
            // tool.
            enabled.push_back(on);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"Concatenate",
                                                    "Define UV",
                                                    "Swap U",
                                                    "Swap V",
                                                    "Invert",
                                                    "Swap UV",
                                                    "Weld",
                                                    "Fillet",
                                                    "Open in U direction",
                                                    "Open/Close U",
                                                    "Close in U direction",
                                                    "Open in V direction",
                                                    "Open/Close V",
                                                    "Close in V direction",
                                                    "U Curves",
                                                    "V Curves",
                                                    "U and V Curves",
                                                    "Elev U",
                                                    "Elev V",
                                                    "Increase Order U",
                                                    "Increase Order V",
                                                    "Reduce U",
                                                    "Reduce V",
                                                    "Weight"}));
        // One selected mesh of 4 x 3 points with orders 4 and 2: what applies to it (the weight
        // tool asks the curve bar, which wants selected points).
        EXPECT_EQ(enabled, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0}));
        // A tool runs through the recorder.
        ASSERT_GE(toggle_v, 0);
        NqSelGadRunTool(selgad, toggle_v);
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        // The mesh was made open in V, so one run of the toggle must leave it closed. It is
        // fetched from the selection, where it is the single entry.
        EXPECT_EQ(layer_int_of(NqSelectListGet(list, 0), NqNUMA_ClosedV), 1);
    });
}

} // namespace
