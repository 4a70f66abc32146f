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
#include "oops/nqfile.h"
#include "oops/nqlists.h"
#include "oops/nqpersist.h"
#include "selgad/s3numesh.h"
#include "selgad/s3nurbs.h"
#include "selgad/s3triset.h"
#include "support/saved_record.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace s3undo {

// What undo must give back of an object: its saved record and the bytes of each array its
// class describes (a class may keep in arrays what its record leaves out).
struct Saved {
    std::string record;
    std::vector<std::string> arrays;
    bool operator==(const Saved &o) const { return record == o.record && arrays == o.arrays; }
    bool operator!=(const Saved &o) const { return !(*this == o); }
};

std::string record_of(NqOBJ *o) { return saved_record_of(o); }

// Whether a table of the object's class describes `tag` as an array (of a count it does not name).
bool d_is_array(NqOBJ *o, NqINT tag)
{
    NqTAGNAME descr = {};
    return NqSendMsgA3(o, NqRM_FINDTAGDESCR, W(tag), NULL, &descr) && (descr.flags & NqTNF_ARRAY);
}

// Each attribute the object's class describes, as bytes: arrays whole, values as the store
// keeps them; values kept by address are left out.
std::vector<std::string> arrays_of(NqOBJ *o)
{
    std::vector<NqINT> tags;
    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA3(o, NqRM_MAKETAGLIST, NULL, NULL, &tables);
    for (NqNODE *n = tables.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++)
            if (std::find(tags.begin(), tags.end(), d->tag) == tags.end()) tags.push_back(d->tag);
    NqSendMsgA3(o, NqRM_FREETAGLIST, NULL, NULL, &tables);
    std::vector<std::string> out;
    for (NqINT tag : tags) {
        NqINT count_tag = 0, count = 0;
        if (const int size = NqHostAttrArrayOf(o, tag, &count_tag)) {
            const char *p = nullptr;
            NqGetAttrs(o, count_tag, &count, tag, &p, NqTAG_END);
            out.push_back(p && count > 0 ? std::string(p, (size_t)count * (size_t)size) : std::string());
            continue;
        }
        if (NqHostAttrKindOf(o, tag) == NqATTRKIND_WORD && d_is_array(o, tag)) continue;
        switch (NqHostAttrKindOf(o, tag)) {
        case NqATTRKIND_FLOAT: {
            NqFLOAT f = 0;
            NqGetAttrs(o, tag, &f, NqTAG_END);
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
    if (!NqObjectIsOfKind(o, NqCLID_TRISET)) return "";
    NqGetAttrs(o, NqTRISA_FaceCount, &count, NqTRISA_Faces, &faces, NqTAG_END);
    return faces && count > 0 ? std::string(faces, (size_t)count * sizeof(NqTRISETFACE)) : std::string();
}

Saved saved(NqOBJ *o)
{
    Saved s{record_of(o), arrays_of(o)};
    s.arrays.push_back(faces_of(o));
    return s;
}

class BarUndo : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(NqRegisterNurbsToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterNurbsMeshToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterTrisetToolGadgetClass(app));
    }

    void put(NqOBJ *o, bool select = true)
    {
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        if (select) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
    }

    NqOBJ *curve(const std::vector<double> &xs, int order, int closed)
    {
        std::vector<NqVECTOR> pts;
        for (double x : xs) pts.push_back(NqVECTOR{x, x * x / 4, 0});
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W((intptr_t)pts.size()), NqNUA_Order, W(order),
                                           NqNUA_Closed, W(closed), NqNUA_Points3, pts.data(), NqTAG_END);
        put(c);
        return c;
    }

    NqOBJ *mesh(int cu, int cv, double lift)
    {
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
        NqVECTOR pts[5] = {{0, 0, 0}, {1, 0, lift}, {0, 1, 0}, {1, 1, 2 * lift}, {2, 2, lift}};
        NqTRISETFACE faces[2] = {};
        const int32_t corners[2][3] = {{0, 1, 2}, {1, 3, 2}};
        for (int f = 0; f < 2; f++)
            for (int c = 0; c < 3; c++) faces[f].vertexind[c] = corners[f][c];
        NqSetAttrs(o, NqTRISA_PointCount, W(5), NqTRISA_Points, pts, NqTRISA_FaceCount, W(2), NqTRISA_Faces, faces,
                   NqTAG_END);
        put(o);
        for (int p : picked) NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(p), NULL, NULL);
        return o;
    }

    void run(const char *extmethod)
    {
        for (const auto &e : std::vector<std::pair<NqINT, const void *>>{{NqMCT_ExecMth, W(NqOLAYM_LOCKEXCLUSIVE)},
                                                                         {NqMCT_ExecEMth, extmethod},
                                                                         {NqMCT_ExecMth, W(NqOLAYM_RELEASE)}})
            NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", e.first, e.second, NqMCT_ExecParam,
                      W(0), NqMCT_ExecType, W(0), NqTAG_END);
    }
};

enum Kind { CURVES, MESHES, TRISETS };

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
        new_scene();
        std::vector<NqOBJ *> objects;
        switch (c.kind) {
        case CURVES: objects = {curve({0, 1, 2, 3, 9}, 3, 0), curve({0, 2, 5, 6, 8, 11}, 4, 1)}; break;
        case MESHES: objects = {mesh(3, 4, 0.5), mesh(4, 2, 2)}; break;
        case TRISETS:
            // A merge takes points of which no face holds two; the other operations three points.
            if (std::string(c.extmethod) == "NqTrisetMerge")
                objects = {triset(0.5, {3, 4}), triset(2, {0, 4})};
            else
                objects = {triset(0.5, {2, 3, 4}), triset(2, {0, 1, 4})};
            break;
        }
        // Smoothing needs corner normals that differ: flat ones first.
        if (std::string(c.extmethod) == "NqTrisetSmooth")
            for (NqOBJ *o : objects) NqSendMsgA3(o, NqTRISM_FLATTEN, NULL, NULL, NULL);
        // One object of another class, selected as well: no operation may change it.
        objects.push_back(c.kind == CURVES ? mesh(2, 2, 1) : curve({0, 1, 2}, 2, 0));
        std::vector<Saved> before;
        for (NqOBJ *o : objects) before.push_back(saved(o));
        ASSERT_NE(before[0], before[1]) << "the two objects hold different values";
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);

        run(c.extmethod);
        ASSERT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1) << "one click, one undo step";
        std::vector<Saved> after;
        for (NqOBJ *o : objects) after.push_back(saved(o));
        EXPECT_TRUE(after[0] != before[0] || after[1] != before[1]) << "the operation changed something";
        EXPECT_EQ(after[2], before[2]) << "the object of another class is left alone";

        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
        for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), before[i]) << "undo, object " << i;

        ASSERT_EQ(NqHostLayerRedo(prims), 1);
        for (size_t i = 0; i < objects.size(); i++) EXPECT_EQ(saved(objects[i]), after[i]) << "redo, object " << i;
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        for (size_t i = 0; i < objects.size(); i++)
            EXPECT_EQ(saved(objects[i]), before[i]) << "undo again, object " << i;
        EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << "nothing more to undo";
    }
}
