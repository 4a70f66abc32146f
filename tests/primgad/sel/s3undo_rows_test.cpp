// The buttons of the bars made of rows that work on the primitive layer (point group, trim
// curve, polygon), clicked as a user does on two objects of the bar's class holding different
// values beside one of another class: a press alone writes nothing; a click that changes objects
// is exactly one undo step, undone to every saved record and redone; a button that starts an
// interactor makes no step and leaves every record as it was.
#include <string>
#include <vector>

#include "nqobj/nqgroup.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtrimnurbs.h"
#include "nqobj/nqtriset.h"
#include "selgad/s3group.h"
#include "selgad/s3polygon.h"
#include "selgad/s3trmnrb.h"
#include "support/record_bytes.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace s3undo_rows {

enum RowKind { GROUPS, TRIMS, POLYGONS };
enum RowEffect { CHANGES, STARTS_INTERACTOR };

class RowBarUndo : public SelGadTest {
  protected:
    NqOBJ *t1 = nullptr, *t2 = nullptr; // the groups' targets, not selected

    void SetUp() override
    {
        SelGadTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(NqRegisterGroupToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterTrimNurbsToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterPolygonToolGadgetClass(app));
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
        {S3_GROUP(gad_select), CHANGES, "the layer journals no selection change made inside a bracket"},
        {S3_GROUP(gad_unselect), CHANGES, "the layer journals no selection change made inside a bracket"},
        {S3_TRIM(gad_mapto3d), CHANGES, nullptr},
        {S3_TRIM(gad_trim), CHANGES, nullptr},
        {S3_TRIM(gad_invert), CHANGES, nullptr},
        {S3_TRIM(gad_fillet), STARTS_INTERACTOR, nullptr},
        {S3_POLYGON(gad_addpoint), STARTS_INTERACTOR, nullptr},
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
        if (c.effect == s3undo_rows::STARTS_INTERACTOR) {
            EXPECT_EQ(made, 0) << "starting an interactor makes no step";
            EXPECT_EQ(after, before) << "starting an interactor changes no object";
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
#undef S3_ROW_BUTTON
