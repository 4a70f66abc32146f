// The bend, rotate and move constructor tool bars, one table over the three: the value field
// each adds behind the constructor's controls, driven as the user drags it on two selected
// constructors that hold different values.
#include "support/cobar_fixture.h"

#include <math.h>

#include <string>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqcode/nqunitconv.h"

using namespace stest;

namespace {

struct Member {
    const char *name;
    NqCLID bar, edited;
    NqINT attribute;
    bool vector; // a vector field (move), else a float field with the limit 2 pi
    NqINT unittype_tag, unittype, converter_tag;
};

const Member members[] = {
    {"bend", NqCLID_BENDTOOLGADGET, NqCLID_BENDCONSTRUCTOR, NqCOBENDA_Angle, false, NqFLGA_UnitType, NqUNIU_ANGLE,
     NqFLGA_UnitConverter},
    {"rotate", NqCLID_ROTCOTOOLGADGET, NqCLID_ROTCONSTRUCTOR, NqROTCONSTRUCTORA_Angle, false, NqFLGA_UnitType,
     NqUNIU_ANGLE, NqFLGA_UnitConverter},
    {"move", NqCLID_MOVCOTOOLGADGET, NqCLID_MOVECONSTRUCTOR, NqMOVECONSTRUCTORA_Delta, true, NqVCGA_UnitType,
     NqUNIU_DISTANCE, NqVCGA_UnitConverter},
};

class CoValueBarTest : public CoBarTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;

    // Two selected constructors of the member's kind, holding `va` and `vb`.
    void select_two(const Member &m, double va, double vb)
    {
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        a = add_prim(m.edited);
        b = add_prim(m.edited);
        put(m, a, va);
        put(m, b, vb);
    }

    // The value of a float member, or the x of a move member's delta (y and z: x + 1, x + 2).
    static void put(const Member &m, NqOBJ *o, double v)
    {
        if (m.vector) {
            NqVECTOR d = {(NqFLOAT)v, (NqFLOAT)v + 1, (NqFLOAT)v + 2};
            NqSetAttrs(o, m.attribute, &d, NqTAG_END);
        } else {
            NqFLOAT f = (NqFLOAT)v;
            NqSetAttrs(o, m.attribute, &f, NqTAG_END);
        }
    }
    static double value(const Member &m, NqOBJ *o)
    {
        if (m.vector) {
            NqVECTOR d = {0, 0, 0};
            NqGetAttrs(o, m.attribute, &d, NqTAG_END);
            EXPECT_DOUBLE_EQ(d.s, d.r + 1);
            EXPECT_DOUBLE_EQ(d.t, d.r + 2);
            return d.r;
        }
        NqFLOAT f = -1;
        NqGetAttrs(o, m.attribute, &f, NqTAG_END);
        return f;
    }
    static double shown(const Member &m, NqOBJ *field)
    {
        if (m.vector) {
            NqVECTOR d = {0, 0, 0};
            NqGetAttrs(field, NqVCGA_Vector, &d, NqTAG_END);
            return d.r;
        }
        NqFLOAT f = -1;
        NqGetAttrs(field, NqFLGA_Float, &f, NqTAG_END);
        return f;
    }
    // A relative drag by `step` (every component of a vector).
    static void drag(const Member &m, NqOBJ *field, double step)
    {
        if (m.vector) {
            NqVECTOR v = {(NqFLOAT)step, (NqFLOAT)step, (NqFLOAT)step};
            ASSERT_TRUE(NqHostGadDragVector(field, &v, TRUE));
        } else {
            ASSERT_TRUE(NqHostGadDragFloat(field, (NqFLOAT)step, TRUE));
        }
    }

    NqCOVALUETOOLDATA *bar_of(const Member &m) { return record<NqCOVALUETOOLDATA>(m.bar, show_bar()); }
};

} // namespace

TEST_F(CoValueBarTest, EachFieldFollowsTheConstructorControlsWithItsUnitsLimitAndConverter)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        select_two(m, 0.5, 1.0);
        NqOBJ *bar = show_bar();
        NqCOVALUETOOLDATA *d = record<NqCOVALUETOOLDATA>(m.bar, bar);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->field, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(d->field, m.vector ? NqCLID_VECTORGADGET : NqCLID_FLOATGADGET));
        EXPECT_EQ(geti(d->field, m.unittype_tag), m.unittype);
        if (!m.vector) {
            NqFLOAT max = 0;
            NqGetAttrs(d->field, NqFLGA_Max, &max, NqTAG_END);
            EXPECT_DOUBLE_EQ(max, (NqFLOAT)(2 * M_PI));
        }
        NqOBJ *shown_converter = nullptr;
        NqGetAttrs(d->field, m.converter_tag, &shown_converter, NqTAG_END);
        EXPECT_EQ(shown_converter, converter);
        NqCONSTRUCTORTOOLDATA *c = constructor_data(bar);
        std::vector<NqOBJ *> expected = level_widgets(bar);
        expected.insert(expected.end(), {c->gad_construction, c->gad_bind, c->gad_unbind, d->field});
        EXPECT_EQ(packed(bar), expected);
        EXPECT_DOUBLE_EQ(shown(m, d->field), 0.5); // the first's value, marked as a conflict
        EXPECT_EQ(geti(d->field, m.vector ? NqVCGA_ConflictX : NqGA_Conflict), 1);
        const struct {
            NqINT tag;
            bool update;
        } updates[] = {{0, true}, {m.attribute, true}, {NqCONSTRUCTORA_Enabled, true}, {NqCONSTRUCTORA_Target, false}};
        for (const auto &u : updates)
            EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(u.tag)) != nullptr, u.update) << u.tag;
    }
    new_scene(); // the bars go before the converter
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, NULL, NqTAG_END);
    NqObjectDelete(converter);
}

TEST_F(CoValueBarTest, AClickChangesNothingAndADragMovesEachFromItsOwnValueInOneUndoStep)
{
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        select_two(m, 0.5, 1.0);
        NqCOVALUETOOLDATA *d = bar_of(m);
        ASSERT_NE(d, nullptr);
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        ASSERT_TRUE(NqHostGadPress(d->field));
        ASSERT_TRUE(NqHostGadRelease(d->field));
        EXPECT_DOUBLE_EQ(value(m, a), 0.5);
        EXPECT_DOUBLE_EQ(value(m, b), 1.0);
        ASSERT_TRUE(NqHostGadPress(d->field));
        drag(m, d->field, 0.25);
        drag(m, d->field, 0.25);
        ASSERT_TRUE(NqHostGadRelease(d->field));
        EXPECT_DOUBLE_EQ(value(m, a), 1.0);
        EXPECT_DOUBLE_EQ(value(m, b), 1.5);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
        EXPECT_LE(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 2); // the click's step, if any, and the drag's
        // One undo gives each its own value back, and the open bar shows it.
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_DOUBLE_EQ(value(m, a), 0.5);
        EXPECT_DOUBLE_EQ(value(m, b), 1.0);
        EXPECT_EQ(NqSelGadRefresh(selgad, m.attribute), 1); // as the host passes the undone change on
        EXPECT_DOUBLE_EQ(shown(m, d->field), 0.5);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

TEST_F(CoValueBarTest, ClosingTheBarMidDragClosesTheUndoStep)
{
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        select_two(m, 0.5, 1.0);
        NqCOVALUETOOLDATA *d = bar_of(m);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(NqHostGadPress(d->field));
        drag(m, d->field, 0.5);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 1);
        NqObjectDelete(selgad); // the selection window goes, and its bar with it
        selgad = nullptr;
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_DOUBLE_EQ(value(m, a), 0.5);
        EXPECT_DOUBLE_EQ(value(m, b), 1.0);
        new_scene();
    }
}

TEST_F(CoValueBarTest, ACreationThatFailsDeletesWhatItMadeAndReleasesThePacker)
{
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        const std::vector<int> before = made_counts();
        {
            RefusedClass refusal(m.vector ? NqCLID_VECTORGADGET : NqCLID_FLOATGADGET);
            EXPECT_EQ(NqObjectCreate(m.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END), nullptr);
        }
        EXPECT_EQ(made_counts(), before); // the packer among them
        EXPECT_EQ(instances(m.bar), 0);
    }
}
