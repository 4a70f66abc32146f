// The to-shape and from-shape interactors started as a tool starts them, through the macro
// recorder on "NqCurrentLayer": what an accept makes of the selection, in one undo step.
#include <BRepPrimAPI_MakeBox.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector4.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtriset.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3convertInts.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"
#include "support/host_classes.h"

namespace {

// The list is a function-local static, so it outlives each test and both the callback and the
// tests reach it through this reference. Its contents would carry over from one test to the next
// if SetUp did not clear it.
std::vector<std::string> &infos()
{
    static std::vector<std::string> i;
    return i;
}

int collect_info(char *, int, char *text, void *)
{
    // A null text is stored as an empty string, since building a std::string from null is
    // undefined; the message still counts in size().
    infos().push_back(text ? text : "");
    return 0;
}

// SetUp links a layer, `current`, to a primitives layer, `prims`, and gives both to the macro
// recorder. A test inserts and selects its sources in `prims`, has the recorder make the
// interactor, sends it enter and accept, then reads the results back from `prims` with
// top_objects.
class QrxConvertInts : public HostClassesFixture {
  protected:
    NqOBJ *current = nullptr, *prims = nullptr;

    void SetUp() override
    {
        // Set before the base SetUp runs; the classes under test are registered by hand just
        // below.
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(QrxRegisterShapeClass(app));
        ASSERT_TRUE(RegisterQrxToshapeInteractorClass(app));
        ASSERT_TRUE(RegisterQrxFromshapeInteractorClass(app));
        // Registering the same class a second time must report success as well.
        ASSERT_TRUE(RegisterQrxToshapeInteractorClass(app)); // once
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_TRUE(current && prims);
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
        infos().clear();
        app->nqinfo = collect_info;
    }
    void TearDown() override
    {
        // The callback goes first, so nothing reported while the layers are deleted lands in
        // infos().
        app->nqinfo = nullptr;
        NqObjectDelete(current);
        NqObjectDelete(prims);
        NqAppSetMacros(app, NULL);
        HostClassesFixture::TearDown();
    }
    NqOBJ *start(NqCLID clid)
    {
        // Each ExecParam is followed by the ExecType that describes it, so the method gets two
        // integers: 1 and the class id. The word that comes back is taken as the new interactor,
        // which the tests check for null.
        return (NqOBJ *)NqSendMsg(NqAppMacros(app), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth,
                                  NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(1), NqMCT_ExecType,
                                  NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord((NqINT)clid), NqMCT_ExecType,
                                  NqIntToWord(NqMCTP_INT), NqTAG_END);
    }
    void enter_and_accept(NqOBJ *ia)
    {
        // Both messages get the origin; the expected results follow from the selection, not from
        // this point.
        NqVECTOR p = {0, 0, 0};
        NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &p);
        NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, &p);
    }
    // The object must be in the layer before it can be selected there. The same pointer is
    // returned, so that a creation call can be nested in this one and the source still be compared
    // later.
    NqOBJ *insert_selected(NqOBJ *o)
    {
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    NqOBJ *square_mesh()
    {
        // Order 2 in both directions over 2 x 2 points of weight 1: a flat unit square at z = 0.
        const NqVECTOR4 p[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
        return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(2), NqNUMA_CountV, NqIntToWord(2),
                                       NqNUMA_OrderU, NqIntToWord(2), NqNUMA_OrderV, NqIntToWord(2), NqNUMA_Points, p,
                                       NqTAG_END);
    }
    NqOBJ *line_curve()
    {
        // Order 3 means degree 2, and the three control points are not in line, so the curve bends
        // despite the method's name.
        const NqVECTOR4 p[3] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}};
        return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(3), NqNUA_Order, NqIntToWord(3),
                                       NqNUA_Points, p, NqTAG_END);
    }
    NqOBJ *box_shape(double x)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        // The B-rep is written straight into the object's record, so UpdateAll has to follow to
        // bring the data derived from it into line.
        QrxShape *r = QrxSpaces::ShapeOf(o);
        *r->shape = BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape();
        r->UpdateAll();
        NqMATRIX M;
        NqMxIdentity(M);
        // 1000 shape units times 0.001 give one host unit, and the last column then moves the box:
        // with x = 2 it covers 2 to 3 on the first axis.
        for (int i = 0; i < 3; i++) M[i][i] = 0.001;
        M[0][3] = x;
        NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END);
        return o;
    }
    std::vector<NqOBJ *> top_objects(NqCLID clid)
    {
        // Matches keep the layer's order, and objects of derived classes count too.
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqOBJ *o = NqObjectLayerGet(prims, i); NqObjectIsOfKind(o, clid)) out.push_back(o);
        return out;
    }
    NqINT undo_steps()
    {
        // The tests compare two readings, before and after an accept, so the steps that the setup
        // itself adds do not matter.
        NqINT steps = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
        return steps;
    }
};

// A NURBS mesh and a curve become two shape objects in one undo step; one undo removes both and
// leaves the sources.
TEST_F(QrxConvertInts, ToShapeMakesOneShapePerSelectedObjectInOneStep)
{
    NqOBJ *mesh = insert_selected(square_mesh());
    NqOBJ *curve = insert_selected(line_curve());
    NqOBJ *ia = start(QRX3CLID_TOSHAPEINT);
    ASSERT_NE(ia, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(ia, QRX3CLID_TOSHAPEINT));
    EXPECT_STREQ(NqIaStatusText(ia, -1), "Press Accept or select other primitives");
    // Read after both inserts, so that the difference below is the accept's alone.
    const NqINT steps = undo_steps();
    enter_and_accept(ia);
    std::vector<NqOBJ *> shapes = top_objects(QRX3CLID_SHAPE);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(undo_steps(), steps + 1);
    for (NqOBJ *s : shapes) {
        QrxShape *r = QrxSpaces::ShapeOf(s);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(r->shape->IsNull());
        // The placement belongs in the object's matrix; a location left in the shape as well would
        // move it twice.
        EXPECT_TRUE(r->shape->Location().IsIdentity());
    }
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_TRUE(top_objects(QRX3CLID_SHAPE).empty());
    // Pointers are compared, so the sources must be the very same objects, not equal ones made
    // again.
    EXPECT_EQ(top_objects(NqCLID_NUMESH), std::vector<NqOBJ *>{mesh});
    EXPECT_EQ(top_objects(NqCLID_NURBS), std::vector<NqOBJ *>{curve});
}

// A shape object gives a second one, placed where the first is; an empty selection makes nothing
// and says so.
TEST_F(QrxConvertInts, ToShapeCopiesShapeObjectsAndExplainsAnEmptySelection)
{
    insert_selected(box_shape(3));
    NqOBJ *ia = start(QRX3CLID_TOSHAPEINT);
    ASSERT_NE(ia, nullptr);
    enter_and_accept(ia);
    const std::vector<NqOBJ *> shapes = top_objects(QRX3CLID_SHAPE);
    ASSERT_EQ(shapes.size(), 2u);
    // Source and copy go through the same checks, so their order in the layer does not matter.
    for (NqOBJ *s : shapes) {
        NqMATRIX M;
        NqMxIdentity(M);
        NqSendMsgA3(s, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
        EXPECT_NEAR(M[0][3], 3, 1e-12);
        EXPECT_NEAR(M[0][0], 0.001, 1e-15);
        EXPECT_TRUE(QrxSpaces::ShapeOf(s)->shape->Location().IsIdentity());
    }
    // IsPartner is true when two shapes share the same underlying TShape, whatever their
    // locations; false shows that the copy has its own.
    EXPECT_FALSE(QrxSpaces::ShapeOf(shapes[0])->shape->IsPartner(*QrxSpaces::ShapeOf(shapes[1])->shape));

    // Only the selection is emptied. Both shape objects stay in the layer, which is why the count
    // after the loop is still 2.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    for (NqCLID clid : {QRX3CLID_TOSHAPEINT, QRX3CLID_FROMSHAPEINT}) {
        // Cleared on each pass, so that the size of 1 below counts this interactor's message
        // alone.
        infos().clear();
        NqOBJ *empty = start(clid);
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(NqIaStatusText(empty, -1),
                     "Select a primitive (ex. a NURBS surface or a curve) to convert into a Quarnex shape");
        enter_and_accept(empty);
        ASSERT_EQ(infos().size(), 1u) << clid;
        EXPECT_EQ(infos()[0], clid == QRX3CLID_TOSHAPEINT
                                  ? "Error: you must select at least one object to be converted as Quarnex' 'Shape' "
                                  : "Error: you must select at least one Quarnex 'Shape' object to be converted.");
    }
    EXPECT_EQ(top_objects(QRX3CLID_SHAPE).size(), 2u);
}

// "Shape to NqD": a triangle set whose matrix is the shape object's absolute matrix after a
// scale of 1000, so that its points lie where the shape's faces lie.
TEST_F(QrxConvertInts, FromShapeMakesATriangleSetWhereTheFacesLie)
{
    NqOBJ *shape = insert_selected(box_shape(2));
    insert_selected(square_mesh()); // not a shape object: skipped
    NqOBJ *ia = start(QRX3CLID_FROMSHAPEINT);
    ASSERT_NE(ia, nullptr);
    enter_and_accept(ia);
    const std::vector<NqOBJ *> sets = top_objects(NqCLID_TRISET);
    ASSERT_EQ(sets.size(), 1u);
    // Both pointers stay null if the attributes are not delivered, so they are asserted before
    // being dereferenced.
    NqMATRIX *T = nullptr;
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqGetAttrs(sets[0], NqPRIMA_Matrix, &T, NqTRISA_PointCount, &count, NqTRISA_Points, &points, NqTAG_END);
    ASSERT_TRUE(T && points);
    ASSERT_GT(count, 0);
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(shape, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    for (int r = 0; r < 3; r++) {
        // The scale acts before the placement, so only the 3 x 3 part grows: 1000 * 0.001 = 1. The
        // translation stays 2; scaling after the placement would make it 2000.
        for (int c = 0; c < 3; c++) EXPECT_NEAR((*T)[r][c], 1000 * M[r][c], 1e-12);
        EXPECT_NEAR((*T)[r][3], M[r][3], 1e-12);
    }
    // The box's faces lie in [2, 3] x [0, 1] x [0, 1] in absolute space.
    for (NqINT i = 0; i < count; i++) {
        // The transform works in place, so it gets a copy and the set's own points stay as they
        // are.
        NqVECTOR p = points[i];
        NqMxFTransform(&p, *T);
        EXPECT_GE(p.r, 2 - 1e-9);
        EXPECT_LE(p.r, 3 + 1e-9);
        EXPECT_GE(p.s, -1e-9);
        EXPECT_LE(p.t, 1 + 1e-9);
    }
    EXPECT_EQ(top_objects(QRX3CLID_SHAPE).size(), 1u); // the source stays
}

// The tolerance: 1e-5 unless the creation tags give it, set and read back.
TEST_F(QrxConvertInts, TheToleranceIsKept)
{
    struct Case {
        NqCLID clid;
        NqINT tag;
    } cases[] = {{QRX3CLID_TOSHAPEINT, QRX3TOSHAPEIA_Tolerance}, {QRX3CLID_FROMSHAPEINT, QRX3FROMSHAPEIA_Tolerance}};
    for (const Case &c : cases) {
        NqOBJ *plain = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_END);
        ASSERT_NE(plain, nullptr);
        // A start value that no case expects, so a read that writes nothing fails the check.
        NqFLOAT v = -1;
        NqGetAttrs(plain, c.tag, &v, NqTAG_END);
        EXPECT_EQ(v, 1e-5);
        const NqFLOAT half = 0.5;
        // A tolerance is passed by address, unlike the integer attributes, which go through
        // NqIntToWord.
        NqSetAttrs(plain, c.tag, &half, NqTAG_END);
        NqGetAttrs(plain, c.tag, &v, NqTAG_END);
        EXPECT_EQ(v, 0.5);
        // Differs from both the default and the 0.5 set on `plain`, so a value shared between the
        // objects or a creation tag passed over would show.
        const NqFLOAT quarter = 0.25;
        NqOBJ *given = (NqOBJ *)NqObjectCreate(c.clid, c.tag, &quarter, NqTAG_END);
        ASSERT_NE(given, nullptr);
        NqGetAttrs(given, c.tag, &v, NqTAG_END);
        EXPECT_EQ(v, 0.25);
        char *name = nullptr;
        NqGetAttrs(given, NqRA_Name, &name, NqTAG_END);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.clid == QRX3CLID_TOSHAPEINT ? "Shape" : "Object");
        // Neither object was put in a layer, so the test deletes them itself.
        NqObjectDelete(plain);
        NqObjectDelete(given);
    }
}

} // namespace
