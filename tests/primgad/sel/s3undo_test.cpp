// Every operation of the tool bars, run as a click runs it (the recorded lock, extension method
// and release on the primitive layer), on two objects of the bar's class that hold different
// values beside one of another class: one click is exactly one undo step, one undo gives every
// object its saved record (the bytes the filer writes) and its arrays back, and one redo brings
// back what the click made.
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqfile.h"
#include "oops/nqlists.h"
#include "oops/nqpersist.h"
#include "selgad/s3numesh.h"
#include "selgad/s3nurbs.h"
#include "selgad/s3triset.h"
#include "support/record_bytes.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace s3undo {

// What undo must give back of an object: its saved record and the bytes of each array its
// class describes (a class may keep in arrays what its record leaves out).
struct Saved {
    // Taken with record_of(), so two records are equal only when they match byte for byte.
    std::string record;
    // Entries carry no tag, only a position: the class's attributes in the order its tables list
    // them, then the faces. Two lists are therefore comparable only when both come from saved() on
    // objects of the same class.
    std::vector<std::string> arrays;
    bool operator==(const Saved &o) const { return record == o.record && arrays == o.arrays; }
    // Needed beside operator== because ASSERT_NE compares with this operator, as do the direct
    // tests of after against before.
    bool operator!=(const Saved &o) const { return !(*this == o); }
};

using rtest::record_of;

// Whether a table of the object's class describes `tag` as an array (of a count it does not name).
bool d_is_array(NqOBJ *o, NqINT tag)
{
    // Zeroed first, and the flags are read only if the message reports that a description was
    // found, so an unknown tag gives false.
    NqTAGNAME descr = {};
    return NqSendMsgA3(o, NqRM_FINDTAGDESCR, W(tag), NULL, &descr) && (descr.flags & NqTNF_ARRAY);
}

// Each attribute the object's class describes, as bytes: arrays whole, values as the store
// keeps them; values kept by address are left out.
std::vector<std::string> arrays_of(NqOBJ *o)
{
    // Gathers each tag once. When several tables describe the same tag, the first occurrence fixes
    // its place, which keeps the order of the result the same from one call to the next.
    std::vector<NqINT> tags;
    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA3(o, NqRM_MAKETAGLIST, NULL, NULL, &tables);
    // The list ends in a node whose next is null. The loop stops there without reading a table
    // from it, so an empty list is skipped as well. Within a table, an entry without a name marks
    // the end.
    for (NqNODE *n = tables.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++)
            if (std::find(tags.begin(), tags.end(), d->tag) == tags.end()) tags.push_back(d->tag);
    // The tables can go now because the loop above copied the tag numbers out; nothing below
    // refers to a table entry.
    NqSendMsgA3(o, NqRM_FREETAGLIST, NULL, NULL, &tables);
    std::vector<std::string> out;
    for (NqINT tag : tags) {
        NqINT count_tag = 0, count = 0;
        // A nonzero size means an array whose element size and count attribute are both known;
        // count_tag then names the attribute that holds the number of elements.
        if (const int size = NqHostAttrArrayOf(o, tag, &count_tag)) {
            const char *p = nullptr;
            NqGetAttrs(o, count_tag, &count, tag, &p, NqTAG_END);
            // The whole array is copied as raw bytes, for example 5 elements of 24 bytes as a
            // string of 120. A null pointer or a count of zero still adds an empty string, so an
            // array that vanishes shows up as a difference and later entries keep their positions.
            out.push_back(p && count > 0 ? std::string(p, (size_t)count * (size_t)size) : std::string());
            continue;
        }
        // An array without a known count cannot be copied whole, and reading it as a plain number
        // would say nothing about its contents. It is left out here; the faces of a triangle set
        // are added separately by saved().
        if (NqHostAttrKindOf(o, tag) == NqATTRKIND_WORD && d_is_array(o, tag)) continue;
        switch (NqHostAttrKindOf(o, tag)) {
        case NqATTRKIND_FLOAT: {
            NqFLOAT f = 0;
            NqGetAttrs(o, tag, &f, NqTAG_END);
            // std::to_string writes six decimals, so 0.5 becomes "0.500000" and values are
            // compared to that precision.
            out.push_back(std::to_string(f));
            break;
        }
        case NqATTRKIND_VECTOR: {
            NqVECTOR v = {0, 0, 0};
            NqGetAttrs(o, tag, &v, NqTAG_END);
            out.push_back(std::to_string(v.r) + "," + std::to_string(v.s) + "," + std::to_string(v.t));
            break;
        }
        case NqATTRKIND_WORD: {
            NqINT i = 0;
            NqGetAttrs(o, tag, &i, NqTAG_END);
            out.push_back(std::to_string(i));
            break;
        }
        default: break; // a text or a value kept by address: not compared
        }
    }
    return out;
}

// A triangle set describes its faces (vertices and corner normals) without a count.
std::string faces_of(NqOBJ *o)
{
    NqINT count = 0;
    const char *faces = nullptr;
    // Other classes give an empty string, so curves and meshes also end their array list with one
    // entry, and it is equal in each snapshot.
    if (!NqObjectIsOfKind(o, NqCLID_TRISET)) return "";
    NqGetAttrs(o, NqTRISA_FaceCount, &count, NqTRISA_Faces, &faces, NqTAG_END);
    // Compares the complete face structures, so a changed normal counts as much as a changed
    // vertex index. For the sets built by triset() this is 2 * sizeof(NqTRISETFACE) bytes until an
    // operation alters the face count.
    return faces && count > 0 ? std::string(faces, (size_t)count * sizeof(NqTRISETFACE)) : std::string();
}

// The one way the tests take a snapshot. It copies everything into strings, so a snapshot stays
// valid while later operations replace the object's arrays.
Saved saved(NqOBJ *o)
{
    Saved s{record_of(o), arrays_of(o)};
    s.arrays.push_back(faces_of(o));
    return s;
}

// Chooses the builder used by selection(), and with it the class of the extra object: a mesh
// beside curves, a curve beside meshes or triangle sets.
enum Kind { CURVES, MESHES, TRISETS };

// Fixture for both tests below. selection() builds and selects the three objects through curve(),
// mesh() and triset(); run() then sends an operation by way of the recorder, while the button test
// creates a real bar and works its gadgets.
class BarUndo : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it has to be checked
        // here before app is used.
        if (HasFatalFailure()) return;
        // The bar classes must be registered before a test creates a bar by class id or looks its
        // class up in data_of().
        ASSERT_TRUE(NqRegisterNurbsToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterNurbsMeshToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterTrisetToolGadgetClass(app));
    }

    void put(NqOBJ *o, bool select = true)
    {
        // Insertion comes first because the layer is asked to select an object it already holds.
        // Objects are selected in the order they are built, so the one of another class is
        // selected last.
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        if (select) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
    }

    NqOBJ *curve(const std::vector<double> &xs, int order, int closed)
    {
        std::vector<NqVECTOR> pts;
        // The points lie on the parabola y = x * x / 4: x = 2 gives y = 1 and x = 9 gives y =
        // 20.25. The callers pass unevenly spaced x values, such as 0, 1, 2, 3, 9, so the
        // distances between points differ.
        for (double x : xs) pts.push_back(NqVECTOR{x, x * x / 4, 0});
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W((intptr_t)pts.size()), NqNUA_Order, W(order),
                                           NqNUA_Closed, W(closed), NqNUA_Points3, pts.data(), NqTAG_END);
        put(c);
        return c;
    }

    NqOBJ *mesh(int cu, int cv, double lift)
    {
        // Points are stored row by row with u running fastest, so point (u, v) sits at index v *
        // cu + u, matching CountU and CountV below. In mesh(3, 4, 0.5) the last point, u = 2 and v
        // = 3, has index 11 and the value (2, 3, 3, 3): the height is 0.5 * 2 * 3 and the fourth
        // component is 1 + 2. That component varies with u, so reversing the u direction changes
        // the data.
        std::vector<NqVECTOR4> points;
        for (int v = 0; v < cv; v++)
            for (int u = 0; u < cu; u++) points.push_back(NqVECTOR4{(double)u, (double)v, lift * u * v, 1.0 + u});
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, points.data(), NqNUMA_OrderU, W(2),
                                           NqNUMA_OrderV, W(2), NqNUMA_CountU, W(cu), NqNUMA_CountV, W(cv), NqTAG_END);
        put(m);
        return m;
    }

    // Two triangles over four points, of which `picked` are selected (in point mode).
    NqOBJ *triset(double lift, const std::vector<int> &picked)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTAG_END);
        // Point 4 belongs to neither face, which is what lets a merge selection such as {3, 4} or
        // {0, 4} avoid two points of one face. The lift also bends the pair: with 0.5 the first
        // triangle lies in the plane z = 0.5 * x, where point 3 would have height 0.5, but it is
        // at 1. The two faces thus have different normals, which smoothing relies on.
        NqVECTOR pts[5] = {{0, 0, 0}, {1, 0, lift}, {0, 1, 0}, {1, 1, 2 * lift}, {2, 2, lift}};
        NqTRISETFACE faces[2] = {};
        // Both triangles use the edge between points 1 and 2, so they form one connected surface
        // with two shared corners.
        const int32_t corners[2][3] = {{0, 1, 2}, {1, 3, 2}};
        for (int f = 0; f < 2; f++)
            for (int c = 0; c < 3; c++) faces[f].vertexind[c] = corners[f][c];
        NqSetAttrs(o, NqTRISA_PointCount, W(5), NqTRISA_Points, pts, NqTRISA_FaceCount, W(2), NqTRISA_Faces, faces,
                   NqTAG_END);
        put(o);
        // Points are picked by index after the object has its points and is in the layer. These
        // picks decide what the point operations work on.
        for (int p : picked) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(p), NULL, NULL);
        return o;
    }

    // Two objects of `kind` holding different values, prepared for `extmethod`, and one object
    // of another class, all selected.
    std::vector<NqOBJ *> selection(Kind kind, const std::string &extmethod)
    {
        // The order of the result is a contract with both tests: indices 0 and 1 are the objects
        // of the bar's class, index 2 is the one of another class.
        std::vector<NqOBJ *> objects;
        switch (kind) {
        // The two curves differ in number of points, order and closing: five points of order 3,
        // open, and six points of order 4, closed. An operation that opens or closes curves
        // therefore finds at least one it can change.
        case CURVES: objects = {curve({0, 1, 2, 3, 9}, 3, 0), curve({0, 2, 5, 6, 8, 11}, 4, 1)}; break;
        case MESHES: objects = {mesh(3, 4, 0.5), mesh(4, 2, 2)}; break;
        case TRISETS:
            // A merge takes points of which no face holds two; the other operations three points.
            if (extmethod == "NqTrisetMerge")
                objects = {triset(0.5, {3, 4}), triset(2, {0, 4})};
            else
                objects = {triset(0.5, {2, 3, 4}), triset(2, {0, 1, 4})};
            break;
        }
        // Smoothing needs corner normals that differ: flat ones first.
        if (extmethod == "NqTrisetSmooth")
            for (NqOBJ *o : objects) NqSendMsgA3(o, NqTRISM_FLATTEN, NULL, NULL, NULL);
        // One object of another class, selected as well: no operation may change it.
        objects.push_back(kind == CURVES ? mesh(2, 2, 1) : curve({0, 1, 2}, 2, 0));
        return objects;
    }

    // Sends three messages to the object named NqCurrentPrims: lock, the named extension method,
    // release. The test expects the undo count to rise by one over the whole sequence, so the
    // messages must stay together and in this order.
    void run(const char *extmethod)
    {
        // The pairs hold the tag that says how to execute and its value: a method id for the lock
        // and the release, the name as a string for the extension method. The vector keeps them in
        // sending order.
        for (const auto &e : std::vector<std::pair<NqINT, const void *>>{{NqMCT_ExecMth, W(NqOLAYM_LOCKEXCLUSIVE)},
                                                                         {NqMCT_ExecEMth, extmethod},
                                                                         {NqMCT_ExecMth, W(NqOLAYM_RELEASE)}})
            NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", e.first, e.second, NqMCT_ExecParam,
                      W(0), NqMCT_ExecType, W(0), NqTAG_END);
    }
};

} // namespace s3undo

using namespace s3undo;

TEST_F(BarUndo, EveryOperationIsOneUndoStepThatRestoresEveryRecordAndIsRedone)
{
    struct Case {
        Kind kind;
        const char *extmethod;
        const char *skip; // why the row cannot pass yet (NULL: it runs)
    } cases[] = {
        {CURVES, "NqNurbsSwapDirection", nullptr}, {CURVES, "NqNurbsSimplify", nullptr},
        {CURVES, "NqNurbsDistribute", nullptr},    {CURVES, "NqNurbsConvertToBezier", nullptr},
        {CURVES, "NqNurbsElevateDegree", nullptr}, {CURVES, "NqNurbsReduceDegree", nullptr},
        {CURVES, "NqNurbsInvert", nullptr},        {CURVES, "NqNurbsUnify", nullptr},
        {CURVES, "NqNurbsIncreaseOrder", nullptr}, {CURVES, "NqNurbsOpenExact", nullptr},
        {CURVES, "NqNurbsToggleClose", nullptr},   {CURVES, "NqNurbsOpen", nullptr},
        {CURVES, "NqNurbsClose", nullptr},         {MESHES, "NqNurbsMeshSwapU", nullptr},
        {MESHES, "NqNurbsMeshSwapV", nullptr},     {MESHES, "NqNurbsMeshSwapUV", nullptr},
        {MESHES, "NqNuMeshToggleCloseU", nullptr}, {MESHES, "NqNuMeshToggleCloseV", nullptr},
        {TRISETS, "NqTrisetFlip", nullptr},        {TRISETS, "NqTrisetSmooth", nullptr},
        {TRISETS, "NqTrisetFlatten", nullptr},     {TRISETS, "NqTrisetAddFace", nullptr},
        {TRISETS, "NqTrisetMerge", nullptr},       {TRISETS, "NqTrisetDeletePointsOrFaces", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extmethod);
        if (c.skip) continue;
        // Each row starts from a fresh scene, so no object or undo step of the row before it can
        // leak in. The last check of the loop, that nothing more can be undone, also depends on
        // building the selection leaving no undo step behind.
        new_scene();
        std::vector<NqOBJ *> objects = selection(c.kind, c.extmethod);
        std::vector<Saved> before;
        for (NqOBJ *o : objects) before.push_back(saved(o));
        // If the two were equal, an undo that gave one object the other's data would pass
        // unnoticed.
        ASSERT_NE(before[0], before[1]) << "the two objects hold different values";
        // Read after the selection is built, so that only steps made by the operation are counted.
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);

        run(c.extmethod);
        // Fatal on purpose: with no step or several, the undo below would not match this one
        // operation and its comparisons would mean nothing.
        ASSERT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "one click, one undo step";
        std::vector<Saved> after;
        for (NqOBJ *o : objects) after.push_back(saved(o));
        // One changed object is enough, since an operation may have nothing to do on the other;
        // closing the second curve, which is closed already, is such a case.
        EXPECT_TRUE(after[0] != before[0] || after[1] != before[1]) << "the operation changed something";
        EXPECT_EQ(after[2], before[2]) << "the object of another class is left alone";

        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
        // The same object pointers are read after undo and redo, so a step has to restore the
        // objects in place and not replace them with new ones.
        for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), before[i]) << "undo, object " << i;

        ASSERT_EQ(NqHostLayerRedo(prims), 1);
        for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), after[i]) << "redo, object " << i;
        // A second undo checks that the redo put the step back on the undo side and that the saved
        // state survived being used once.
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        for (size_t i = 0; i < objects.size(); i++)
            EXPECT_EQ(saved(objects[i]), before[i]) << "undo again, object " << i;
        EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << "nothing more to undo";
    }
}

namespace s3undo {

NqOBJ *menu_of(NqOBJ *button)
{
    // Stays null when the button has no menu; the caller asserts on that before it picks an item.
    NqOBJ *menu = nullptr;
    NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    return menu;
}

template <class DATA>
DATA *data_of(NqCLID bar_class, NqOBJ *bar)
{
    // Gives the part of the bar's instance that belongs to bar_class. The cast is unchecked, so
    // DATA must be the data structure of exactly that class, and the pointer is good only while
    // the bar exists.
    return (DATA *)NqCL_IADDR(NqClassFind(bar_class), bar);
}

// A button of a bar of `bar_class`, named by its slot in the bar's data.
#define S3_BUTTON(kind, bar_class, DATA, slot)                                                                         \
    kind, bar_class, [](NqOBJ *bar) { return data_of<DATA>(bar_class, bar)->slot; }, #slot
// Fills the first four members of a Case row. S3_CURVE(gad_close) yields CURVES, the class id, a
// function that fetches gad_close from a bar, and the text "gad_close" for messages. The function
// captures nothing, which is what allows it to be stored as a plain function pointer.
#define S3_CURVE(slot) S3_BUTTON(CURVES, NqCLID_NURBSTOOLGADGET, NqNURBSTOOLDATA, slot)
#define S3_MESH(slot) S3_BUTTON(MESHES, NqCLID_NURBSMESHTOOLGADGET, NqNUMESHTOOLDATA, slot)
#define S3_TRISET(slot) S3_BUTTON(TRISETS, NqCLID_TRISETTOOLGADGET, NqTRISETTOOLDATA, slot)

} // namespace s3undo

// Each operation button and menu item of the curve, mesh and triangle-set bars, clicked (or
// picked) as a user does with two objects of the bar's class and one of another class selected.
TEST_F(BarUndo, EveryButtonAndMenuItemIsOneUndoStepAndAPressAloneWritesNothing)
{
    // The first four members must keep this order, because the button macros expand to them by
    // position.
    struct Case {
        Kind kind;
        NqCLID bar_class;
        // A function and not a gadget pointer, since the table is built before any bar exists and
        // each row creates its own.
        NqOBJ *(*button)(NqOBJ *bar);
        const char *slot;
        int item;         // the menu item picked; -1: the button clicked
        const char *prep; // the operation the selection is prepared for
        const char *skip; // why the row cannot pass yet (NULL: it runs)
    } cases[] = {
        {S3_CURVE(gad_interp), -1, "", nullptr},
        {S3_CURVE(gad_close), -1, "", nullptr},
        {S3_CURVE(gad_close), 0, "", nullptr},
        {S3_CURVE(gad_close), 1, "", nullptr},
        {S3_CURVE(gad_close), 2, "", nullptr},
        {S3_CURVE(gad_param), -1, "", nullptr},
        {S3_CURVE(gad_param), 0, "", nullptr},
        {S3_CURVE(gad_param), 1, "", nullptr},
        {S3_CURVE(gad_param), 2, "", nullptr},
        {S3_CURVE(gad_bezier), -1, "", nullptr},
        {S3_CURVE(gad_eledeg), -1, "", nullptr},
        {S3_CURVE(gad_eledeg), 0, "", nullptr},
        {S3_CURVE(gad_eledeg), 1, "", nullptr},
        {S3_CURVE(gad_redudeg), -1, "", nullptr},
        {S3_CURVE(gad_maptouv), -1, "", nullptr},
        {S3_CURVE(gad_swapdir), -1, "", nullptr},
        {S3_CURVE(gad_concat), -1, "", nullptr},
        {S3_CURVE(gad_measure), -1, "", nullptr},
        {S3_CURVE(gad_distr), -1, "", nullptr},
        {S3_CURVE(gad_simplify), -1, "", nullptr},
        {S3_MESH(gad_swapu), -1, "", nullptr},
        {S3_MESH(gad_swapu), 0, "", nullptr},
        {S3_MESH(gad_swapu), 1, "", nullptr},
        {S3_MESH(gad_swapuv), -1, "", nullptr},
        {S3_MESH(gad_close_u), -1, "", nullptr},
        {S3_MESH(gad_close_u), 0, "", nullptr},
        {S3_MESH(gad_close_u), 1, "", nullptr},
        {S3_MESH(gad_close_v), -1, "", nullptr},
        {S3_MESH(gad_close_v), 0, "", nullptr},
        {S3_MESH(gad_close_v), 1, "", nullptr},
        {S3_MESH(gad_eledeg_u), -1, "", nullptr},
        {S3_MESH(gad_eledeg_v), -1, "", nullptr},
        {S3_MESH(gad_redudeg_u), -1, "", nullptr},
        {S3_MESH(gad_redudeg_v), -1, "", nullptr},
        {S3_MESH(gad_concat), -1, "", nullptr},
        {S3_MESH(gad_interp), -1, "", nullptr},
        {S3_MESH(gad_defuv), 0, "", nullptr},
        {S3_MESH(gad_defuv), 1, "", nullptr},
        {S3_MESH(gad_tocurves), -1, "", nullptr},
        {S3_MESH(gad_tocurves), 0, "", nullptr},
        {S3_MESH(gad_tocurves), 1, "", nullptr},
        {S3_MESH(gad_tocurves), 2, "", nullptr},
        {S3_MESH(gad_eledeg_u), 0, "", nullptr},
        {S3_MESH(gad_eledeg_u), 1, "", nullptr},
        {S3_MESH(gad_eledeg_v), 0, "", nullptr},
        {S3_MESH(gad_eledeg_v), 1, "", nullptr},
        {S3_MESH(gad_sharpen), -1, "", nullptr},
        {S3_MESH(gad_sharpen), 0, "", nullptr},
        {S3_MESH(gad_sharpen), 1, "", nullptr},
        {S3_MESH(gad_break), -1, "", nullptr},
        {S3_MESH(gad_break), 0, "", nullptr},
        {S3_MESH(gad_break), 1, "", nullptr},
        {S3_MESH(gad_weld), -1, "", nullptr},
        {S3_MESH(gad_fillet), -1, "", nullptr},
        {S3_MESH(gad_addcurve), -1, "", nullptr},
        {S3_MESH(gad_addcurve), 0, "", nullptr},
        {S3_MESH(gad_addcurve), 1, "", nullptr},
        {S3_MESH(gad_setstart), -1, "", nullptr},
        {S3_MESH(gad_setstart), 0, "", nullptr},
        {S3_MESH(gad_setstart), 1, "", nullptr},
        {S3_MESH(gad_weight), -1, "", nullptr},
        {S3_TRISET(gad_flip), -1, "", nullptr},
        {S3_TRISET(gad_smooth), -1, "NqTrisetSmooth", nullptr},
        {S3_TRISET(gad_flatten), -1, "", nullptr},
        {S3_TRISET(gad_addface), -1, "", nullptr},
        {S3_TRISET(gad_merge), -1, "NqTrisetMerge", nullptr},
        {S3_TRISET(gad_delete), -1, "", nullptr},
    };
    std::vector<std::string> skipped;
    for (const Case &c : cases) {
        // The item number is part of the trace because the same slot appears in several rows, once
        // per menu item.
        SCOPED_TRACE(std::string(c.slot) + " item " + std::to_string(c.item));
        if (c.skip) {
            skipped.push_back(std::string(c.slot) + ": " + c.skip);
            continue;
        }
        new_scene();
        // The prepared operation matters for triangle sets only: selection() reacts to the names
        // for merging and smoothing and gives the default objects otherwise.
        std::vector<NqOBJ *> objects = selection(c.kind, c.prep);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar_class, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer,
                                             curlayer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        // The bar was created after the objects were selected; the update lets it take in that
        // selection before a button is used.
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        NqOBJ *button = c.button(bar);
        ASSERT_NE(button, nullptr);
        // The snapshot and the step count are taken after the bar is created and updated, so
        // nothing done by those two can be mistaken for an effect of the click.
        std::vector<Saved> before;
        for (NqOBJ *o : objects) before.push_back(saved(o));
        ASSERT_NE(before[0], before[1]) << "the two objects hold different values";
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);

        // A press alone writes nothing and makes no step.
        NqWINDOWEVENT ev = {};
        // The event names the button both as its object and as its gadget, and is sent straight to
        // the button without a matching release.
        ev.object = ev.u.gadget.gadget = button;
        ev.type = NqOGM_GADGETDOWN;
        NqSendMsgA3(button, NqOGM_GADGETDOWN, NULL, NULL, &ev);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps) << "a press alone makes no step";
        for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), before[i]) << "press, object " << i;

        if (c.item < 0)
            NqHostClickGadget(button, 0);
        else {
            NqOBJ *menu = menu_of(button);
            ASSERT_NE(menu, nullptr);
            const NqNewMenu *items = nullptr;
            NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
            ASSERT_NE(items, nullptr);
            // Checks each entry up to the wanted one, so item 2 tests entries 0, 1 and 2. Stopping
            // at the first end marker keeps the loop from reading beyond the menu and keeps a
            // missing item from being picked.
            for (int i = 0; i <= c.item; i++) ASSERT_NE(items[i].type, NqNM_END) << "the menu has the item";
            NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(c.item));
        }
        std::vector<Saved> after;
        for (NqOBJ *o : objects) after.push_back(saved(o));
        EXPECT_EQ(after[2], before[2]) << "the object of another class is left alone";
        const NqINT made = layer_int_of(prims, NqOLAYA_UndoSteps) - steps;
        // Compares all three snapshots. They cover only these objects, so a click whose effect
        // lies elsewhere in the layer can make a step and still end up here; that is why one step
        // is accepted as well as none.
        if (after == before) {
            EXPECT_LE(made, 1) << "a click that changed no selected object makes at most its own step";
        } else {
            ASSERT_EQ(made, 1) << "one click, one undo step";
        }
        // Reached from both branches. A step that left the three objects alone is undone and
        // redone too, and must still leave them as they were; without a step there is nothing of
        // this click to undo.
        if (made == 1) {
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
            for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), before[i]) << "undo, object " << i;
            ASSERT_EQ(NqHostLayerRedo(prims), 1);
            for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), after[i]) << "redo, object " << i;
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            for (size_t i = 0; i < objects.size(); i++)
                EXPECT_EQ(saved(objects[i]), before[i]) << "undo again, object " << i;
        }
        // The bar was given this scene's layers, so it is deleted before the next row calls
        // new_scene().
        NqObjectDelete(bar);
    }
    if (!skipped.empty()) {
        std::string why;
        for (const std::string &s : skipped) why += s + "; ";
        // Skipping returns from the test, so the reasons are gathered during the loop and reported
        // only after the other rows have run.
        GTEST_SKIP() << why;
    }
}
