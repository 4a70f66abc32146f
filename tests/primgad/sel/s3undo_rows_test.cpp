// The buttons of the bars made of rows that work on the primitive layer (point group, trim
// curve, polygon, point translator, constructor binding), clicked as a user does on two objects
// of the bar's class holding different values beside one of another class: a press alone writes
// nothing; a click that changes objects (their saved records, what the layer holds, what the
// constructors refer to and are bound to, which objects are selected) is exactly one undo step,
// undone to every saved record and redone; a button that starts an interactor makes no step and leaves every record
// as it was, and so does one that changes the selection only.
#include <algorithm>
#include <string>
#include <vector>

#include "nqgad/nqeditmode.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtrimnurbs.h"
#include "nqobj/nqtriset.h"
#include "selgad/s3cobind.h"
#include "selgad/s3cogroup.h"
#include "selgad/s3group.h"
#include "selgad/s3polygon.h"
#include "selgad/s3trmnrb.h"
#include "support/record_bytes.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace s3undo_rows {

// COBOUND: the constructors of COBINDS, the last selected one bound to the others.
enum RowKind { GROUPS, TRIMS, POLYGONS, COGROUPS, COBINDS, COBOUND };
// What a click does: changes objects, starts an interactor, or changes the selection only
// (the records stay as they were).
enum RowEffect { CHANGES, STARTS_INTERACTOR, SELECTS };

class RowBarUndo : public SelGadTest {
  protected:
    NqOBJ *t1 = nullptr, *t2 = nullptr; // the groups' targets, not selected
    // The constructors bound to a target: what they refer to is compared as well, and they are
    // unbound before their scene goes (a constructor keeps its targets by pointer).
    std::vector<std::pair<NqOBJ *, NqOBJ *>> bound;

    void TearDown() override
    {
        unbind();
        SelGadTest::TearDown();
    }

    std::vector<NqOBJ *> constructors; // whose targets are compared, and unbound at the end

    void unbind()
    {
        for (const auto &b : bound) NqSendMsgA3(b.first, NqCONSTRUCTORM_UNBIND, W(1), NULL, b.second);
        bound.clear();
        for (NqOBJ *c : constructors)
            for (NqOBJ *t : targets(c)) NqSendMsgA3(c, NqCONSTRUCTORM_UNBIND, W(1), NULL, t);
        constructors.clear();
    }

    static std::vector<NqOBJ *> targets(NqOBJ *constructor)
    {
        NqOBJ *out[16];
        const int n = NqHostConstructorTargets(constructor, out, 16);
        return std::vector<NqOBJ *>(out, out + (n < 16 ? n : 16));
    }

    // The targets of the constructors as positions in `objects` (the click's selection).
    std::string bindings(const std::vector<NqOBJ *> &objects) const
    {
        std::string out;
        for (NqOBJ *c : constructors) {
            std::vector<size_t> at;
            for (NqOBJ *t : targets(c))
                at.push_back((size_t)(std::find(objects.begin(), objects.end(), t) - objects.begin()));
            std::sort(at.begin(), at.end());
            for (size_t i : at) out += std::to_string(i) + ",";
            out += ";";
        }
        return out;
    }

    // A selected point translator bound to `target`, referring to its points `refs`.
    NqOBJ *cogroup(NqOBJ *target, const std::vector<int> &refs)
    {
        NqOBJ *g = add_prim(NqCLID_COGROUP);
        NqSendMsgA3(g, NqCONSTRUCTORM_BIND, W(1), NULL, target);
        bound.push_back({g, target});
        NqHostCoGroupRefer(g, target, refs.data(), (int)refs.size());
        return g;
    }

    // What the bound constructors refer to, as text.
    std::string references() const
    {
        std::string out;
        for (const auto &b : bound) {
            int refs[32];
            const int n = NqHostCoGroupReferences(b.first, b.second, refs, 32);
            for (int i = 0; i < n && i < 32; i++) out += std::to_string(refs[i]) + ",";
            out += ";";
        }
        return out;
    }

    void SetUp() override
    {
        SelGadTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(NqRegisterGroupToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterTrimNurbsToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterPolygonToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterConstructGroupToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterCoBindToolGadgetClass(app));
    }

    NqOBJ *select(NqOBJ *o)
    {
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    NqOBJ *target(NqINT id)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, W(4), NqTTA_UniqueId, W(id), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        return o;
    }

    // A selected group referencing points of the targets: (unique id, index) pairs.
    NqOBJ *group(const std::vector<std::pair<NqINT, int32_t>> &refs)
    {
        std::vector<NqGROUPPOINT> points;
        for (const auto &r : refs) points.push_back({{0, 0, 0}, r.second, {NqTTA_UniqueId, r.first}});
        NqOBJ *targets[] = {t1, t2, nullptr};
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_GROUP, NqGROUPA_PointCount, W((intptr_t)points.size()),
                                           NqGROUPA_Points, points.data(), NqGROUPA_Targets, targets, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, g);
        return select(g);
    }

    NqOBJ *trim(NqINT cut, NqINT invert, double shift)
    {
        NqOBJ *o = add_prim(NqCLID_TRIMNURBS);
        const NqFLOAT points[] = {0.1, 0.1, 0, 1, 0.9, 0.1 + shift, 0, 1, 0.5, 0.9, 0, 1};
        NqSetAttrs(o, NqNUA_Count, W(3), NqNUA_Points, points, NqTMNUA_Cut, W(cut), NqTMNUA_Invert, W(invert),
                   NqTAG_END);
        return o;
    }

    NqOBJ *polygon(NqINT mode, std::vector<unsigned char> selected)
    {
        NqOBJ *o = add_prim(NqCLID_POLYGON);
        NqSetAttrs(o, NqPOLYGONA_Count, W((NqINT)selected.size()), NqPRIMA_EditResolution, W(mode),
                   NqPRIMA_PointsSelection, selected.data(), NqTAG_END);
        return o;
    }

    // Two objects of `kind` holding different values and one of another class, all selected (the
    // groups' targets follow: what a group operation changes may be theirs).
    std::vector<NqOBJ *> selection(RowKind kind)
    {
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        switch (kind) {
        case GROUPS:
            t1 = target(11);
            t2 = target(12);
            return {group({{11, 0}, {11, 2}, {12, 1}}), group({{11, 2}, {12, 3}}), select(target(13)), t1, t2};
        case TRIMS: return {trim(0, 0, 0), trim(1, 1, 0.2), polygon(0, {0, 1, 0})};
        case POLYGONS: return {polygon(0, {0, 0, 0, 0, 0}), polygon(0, {1, 0, 1}), trim(0, 1, 0)};
        case COGROUPS: {
            NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqTAG_END);
            NqSendMsgA(prims, NqOLAYM_INSERT, sphere);
            NqOBJ *a = cogroup(sphere, {0, 1, 2}), *b = cogroup(sphere, {1, 2, 3, 5});
            NqSetAttrs(b, NqRA_Name, "second", NqTAG_END);
            return {a, b, add_prim(NqCLID_TRISET), sphere};
        }
        case COBINDS:
        case COBOUND: {
            NqOBJ *a = add_prim(NqCLID_CONSTRUCTOR), *b = add_prim(NqCLID_CONSTRUCTOR);
            NqSetAttrs(b, NqRA_Name, "second", NqTAG_END);
            NqOBJ *sphere = add_prim(NqCLID_SPHERE);
            constructors = {a, b};
            if (kind == COBOUND)
                for (NqOBJ *t : {a, sphere}) NqSendMsgA3(b, NqCONSTRUCTORM_BIND, W(1), NULL, t);
            return {a, b, sphere};
        }
        }
        return {};
    }
};

template <class DATA>
DATA *row_bar_data(NqCLID bar_class, NqOBJ *bar)
{
    return (DATA *)NqCL_IADDR(NqClassFind(bar_class), bar);
}

// A button of a bar of `bar_class`, named by its slot in the bar's data.
#define S3_ROW_BUTTON(kind, bar_class, DATA, slot)                                                                     \
    kind, bar_class, [](NqOBJ *bar) { return row_bar_data<DATA>(bar_class, bar)->slot; }, #slot
#define S3_GROUP(slot) S3_ROW_BUTTON(GROUPS, NqCLID_GROUPTOOLGADGET, NqGROUPTOOLDATA, slot)
#define S3_TRIM(slot) S3_ROW_BUTTON(TRIMS, NqCLID_TRIMNURBSTOOLGADGET, NqTRIMNURBSTOOLDATA, slot)
#define S3_POLYGON(slot) S3_ROW_BUTTON(POLYGONS, NqCLID_POLYGONTOOLGADGET, NqPOLYGONTOOLDATA, slot)
#define S3_COGROUP(slot) S3_ROW_BUTTON(COGROUPS, NqCLID_COGROUPTOOLGADGET, NqCOGROUPTOOLDATA, slot)
#define S3_COBIND(kind, slot) S3_ROW_BUTTON(kind, NqCLID_COBINDTOOLGADGET, NqCOBINDTOOLDATA, slot)

} // namespace s3undo_rows

using s3undo_rows::RowBarUndo;

TEST_F(RowBarUndo, EveryButtonIsOneUndoStepOrStartsAnInteractorAndAPressAloneWritesNothing)
{
    using namespace s3undo_rows;
    using rtest::record_of;
    struct Case {
        s3undo_rows::RowKind kind;
        NqCLID bar_class;
        NqOBJ *(*button)(NqOBJ *bar);
        const char *slot;
        s3undo_rows::RowEffect effect;
        const char *skip; // why the row cannot pass yet (NULL: it runs)
    } cases[] = {
        {S3_GROUP(gad_invref), CHANGES, nullptr},
        {S3_GROUP(gad_xor), CHANGES, nullptr},
        {S3_GROUP(gad_select), CHANGES, nullptr},
        {S3_GROUP(gad_unselect), CHANGES, nullptr},
        {S3_TRIM(gad_mapto3d), CHANGES, nullptr},
        {S3_TRIM(gad_trim), CHANGES, nullptr},
        {S3_TRIM(gad_invert), CHANGES, nullptr},
        {S3_TRIM(gad_fillet), STARTS_INTERACTOR, nullptr},
        {S3_POLYGON(gad_addpoint), STARTS_INTERACTOR, nullptr},
        {S3_COGROUP(gad_invert), CHANGES, nullptr},
        {S3_COGROUP(gad_xor), CHANGES, nullptr},
        {S3_COGROUP(gad_select), SELECTS, nullptr},
        {S3_COGROUP(gad_unselect), SELECTS, nullptr},
        {S3_COBIND(COBINDS, gad_bind), CHANGES, nullptr},
        {S3_COBIND(COBOUND, gad_unbind), CHANGES, nullptr},
    };
    std::vector<std::string> skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        if (c.skip) {
            skipped.push_back(std::string(c.slot) + ": " + c.skip);
            continue;
        }
        new_scene();
        std::vector<NqOBJ *> objects = selection(c.kind);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar_class, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer,
                                             curlayer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        NqOBJ *button = c.button(bar);
        ASSERT_NE(button, nullptr);
        // What a click may change: the saved records, and what the layer holds (an operation may
        // add objects of its own).
        auto records = [&] {
            std::vector<std::string> now;
            for (NqOBJ *o : objects) now.push_back(record_of(o));
            now.push_back("objects " + std::to_string(layer_int_of(prims, NqOLAYA_NumObjects)));
            now.push_back("references " + references());
            now.push_back("bindings " + bindings(objects));
            NqOBJ *list = nullptr;
            NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
            std::string selection = "selected ";
            for (int i = 0; i < NqSelectListCount(list); i++) {
                const size_t at =
                    (size_t)(std::find(objects.begin(), objects.end(), NqSelectListGet(list, i)) - objects.begin());
                selection += std::to_string(at) + ",";
            }
            now.push_back(selection);
            return now;
        };
        const std::vector<std::string> before = records();
        ASSERT_NE(before[0], before[1]) << "the two objects hold different values";
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        NqWINDOWEVENT ev = {};
        ev.object = ev.u.gadget.gadget = button;
        ev.type = NqOGM_GADGETDOWN;
        NqSendMsgA3(button, NqOGM_GADGETDOWN, NULL, NULL, &ev);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps) << "a press alone makes no step";
        EXPECT_EQ(records(), before) << "a press alone writes nothing";

        NqHostClickGadget(button, 0);
        const std::vector<std::string> after = records();
        EXPECT_EQ(after[2], before[2]) << "the object of another class is left alone";
        const NqINT made = layer_int_of(prims, NqOLAYA_UndoSteps) - steps;
        if (c.effect == STARTS_INTERACTOR) {
            EXPECT_EQ(made, 0) << "starting an interactor makes no step";
            EXPECT_EQ(after, before) << "starting an interactor changes no object";
        } else if (c.effect == SELECTS) {
            EXPECT_LE(made, 1) << "a selection change makes at most its own step";
            EXPECT_EQ(after, before) << "a selection change leaves every record as it was";
        } else {
            EXPECT_NE(after, before) << "the click changed a selected object";
            ASSERT_EQ(made, 1) << "one click, one undo step";
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
            EXPECT_EQ(records(), before) << "undo";
            ASSERT_EQ(NqHostLayerRedo(prims), 1);
            EXPECT_EQ(records(), after) << "redo";
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            EXPECT_EQ(records(), before) << "undo again";
        }
        NqObjectDelete(bar);
        unbind();
    }
    if (!skipped.empty()) {
        std::string why;
        for (const std::string &s : skipped) why += s + "; ";
        GTEST_SKIP() << why;
    }
}

#undef S3_GROUP
#undef S3_TRIM
#undef S3_POLYGON
#undef S3_COGROUP
#undef S3_COBIND
#undef S3_ROW_BUTTON
