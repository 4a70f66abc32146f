// The selection functions on a real layer's selection of bodies, and the constraint-state
// gadget's drawing as its window records it.
#include <math.h>

#include <string>
#include <vector>

#include "chg_fixture.h"
#include "chrono/chlinks.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqdc.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHGselect.h"
#include "plugins/objects/movira/CHRbody.h"

namespace {

using chrono::ChLcpConstraint;
using chrono::ChQuaternion;
using chrono::ChVector;

// The tests build real bodies in the fixture's object layer, select them, and compare what the
// selection functions show or write with what the gadgets and bodies then answer. The refreshers
// take the layer's selection list and copy an attribute of the selected objects into a gadget,
// while the setters take the layer itself and write a value to the objects selected in it. The
// constraint gadget needs no body: its drawing is read back call by call from the draw context of
// its window. The fixture's setup must have fetched the list before a refresher is called.
class ChgSelect : public ChgTest {
  protected:
    // Set in the constructor because the test framework runs it before SetUp, so the flag already
    // holds when the base class sets up.
    ChgSelect() { load_plugins = true; }
    // Fetched once per test and used again after each change of selection, so the tests rely on
    // the layer keeping the same list object.
    NqOBJ *list = nullptr;
    void SetUp() override
    {
        ChgTest::SetUp();
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        // A fatal failure here keeps the test body from running with a null list.
        ASSERT_NE(list, nullptr);
    }
    // A body at the top of the layer, selected, with the rotation and position given.
    NqOBJ *selected_body(const ChQuaternion<double> &q, const ChVector<double> &p)
    {
        NqOBJ *b = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
        if (!b) return nullptr;
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, b);
        double rot[4] = {q.e0, q.e1, q.e2, q.e3}, pos[3] = {p.x, p.y, p.z};
        NqSetAttrs(b, ChBODYA_Rotation, rot, ChBODYA_Position, pos, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, b);
        return b;
    }
    static NqINT conflict_of(NqOBJ *g)
    {
        // An attribute the gadget leaves unanswered stays -1, which matches neither expected
        // state, 0 or 1.
        NqINT c = -1;
        NqGetAttrs(g, NqGA_Conflict, &c, NqTAG_END);
        return c;
    }
};

// The refreshers: equal rotations agree, two vectors always conflict, no selection shows zeros.
TEST_F(ChgSelect, TheRefreshersShowTheSelectionsValue)
{
    NqOBJ *quat = (NqOBJ *)NqObjectCreate(ChCLID_CHGQUAT, NqWGA_Parent, window, NqTAG_END);
    NqOBJ *vect = (NqOBJ *)NqObjectCreate(ChCLID_CHGVECT, NqWGA_Parent, window, NqTAG_END);
    ASSERT_TRUE(quat && vect);
    const double s = sqrt(0.5);
    // With s as cosine and sine of 45 degrees, these are quarter turns about z and about x, both
    // of unit length, so making them unit quaternions changes nothing beyond rounding.
    const ChQuaternion<double> turn(s, 0, 0, s), other(s, s, 0, 0);
    const ChVector<double> at(1, 2, 3);
    // The last row puts the differing rotation third: the comparison must go on past an equal
    // second object, and the first object's rotation is still the one shown. The vector conflict
    // is 1 even though all positions are equal, since it depends on the number of objects and not
    // on their values.
    struct Case {
        const char *what;
        std::vector<ChQuaternion<double>> rotations;
        ChQuaternion<double> shown;
        NqINT quat_conflict, vect_conflict;
        ChVector<double> position;
    } cases[] = {
        {"no object", {}, ChQuaternion<double>(0, 0, 0, 0), 0, 0, ChVector<double>(0, 0, 0)},
        {"one object", {turn}, turn, 0, 0, at},
        {"equal rotations", {turn, turn}, turn, 0, 1, at},
        {"different rotations", {turn, turn, other}, turn, 1, 1, at},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        std::vector<NqOBJ *> bodies;
        for (const ChQuaternion<double> &q : c.rotations) bodies.push_back(selected_body(q, at));
        // Each flag starts at the opposite of what the case expects, 1 where 0 is wanted, so a
        // refresher that leaves it alone fails.
        NqSetAttrs(quat, NqGA_Conflict, NqIntToWord(1 - c.quat_conflict), NqTAG_END);
        NqSetAttrs(vect, NqGA_Conflict, NqIntToWord(1 - c.vect_conflict), NqTAG_END);
        NqOWuSetCHQuatGad(list, quat, ChBODYA_Rotation);
        NqOWuSetCHVectorGad(list, vect, ChBODYA_Position);
        ChQuaternion<double> q;
        // Starts at a value no case expects, so the zeros of the empty selection must come from
        // the gadget.
        ChVector<double> v(-1, -1, -1);
        NqGetAttrs(quat, CHGQUATA_Quaternion, &q, NqTAG_END);
        NqGetAttrs(vect, CHGVECTA_Vector, &v, NqTAG_END);
        EXPECT_NEAR(q.e0, c.shown.e0, 1e-12);
        EXPECT_NEAR(q.e1, c.shown.e1, 1e-12);
        EXPECT_NEAR(q.e3, c.shown.e3, 1e-12);
        EXPECT_EQ(conflict_of(quat), c.quat_conflict);
        EXPECT_EQ(v, c.position);
        EXPECT_EQ(conflict_of(vect), c.vect_conflict);
        // Removed only after the checks, so the next case starts without these bodies.
        for (NqOBJ *b : bodies) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, b);
    }
    NqObjectDelete(quat);
    NqObjectDelete(vect);
}

// The setters write every selected object as one undo step; none without a layer, none with a
// component that is no value.
TEST_F(ChgSelect, TheSettersWriteTheSelectionAndRefuseWhatIsNoValue)
{
    NqOBJ *a = selected_body(ChQuaternion<double>(1, 0, 0, 0), ChVector<double>(0, 0, 0));
    NqOBJ *b = selected_body(ChQuaternion<double>(1, 0, 0, 0), ChVector<double>(5, 0, 0));
    ASSERT_TRUE(a && b);
    ChVector<double> to(1, 2, 3);
    NqOWuSetCHVector(nullptr, ChBODYA_Position, &to); // nothing, no crash
    double pos[3] = {0, 0, 0};
    NqGetAttrs(a, ChBODYA_Position, pos, NqTAG_END);
    EXPECT_EQ(pos[0], 0);
    NqOWuSetCHVector(prims, ChBODYA_Position, &to);
    for (NqOBJ *o : {a, b}) {
        NqGetAttrs(o, ChBODYA_Position, pos, NqTAG_END);
        EXPECT_EQ(std::vector<double>(pos, pos + 3), std::vector<double>({1, 2, 3}));
    }
    const double s = sqrt(0.5);
    // A quarter turn about y: e2 goes from 0 to about 0.7071, so reading rot[2] is enough to see
    // the write.
    ChQuaternion<double> turn(s, 0, s, 0);
    NqOWuSetCHQuat(prims, ChBODYA_Rotation, &turn);
    double rot[4] = {0, 0, 0, 0};
    NqGetAttrs(b, ChBODYA_Rotation, rot, NqTAG_END);
    EXPECT_NEAR(rot[2], s, 1e-12);
    // A NaN component is refused: reported, nothing written.
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        // Emptied on each pass, so the report found below belongs to this component.
        reports().clear();
        NqValueReportsRestart(); // each a new edit of its own
        // Only one component is bad at a time, which shows that each of the four is checked by
        // itself.
        ChQuaternion<double> bad = turn;
        (&bad.e0)[i] = NAN;
        NqOWuSetCHQuat(prims, ChBODYA_Rotation, &bad);
        EXPECT_FALSE(reports().empty());
        NqGetAttrs(b, ChBODYA_Rotation, rot, NqTAG_END);
        for (double r : rot) EXPECT_TRUE(std::isfinite(r));
        EXPECT_NEAR(rot[2], s, 1e-12);
    }
    reports().clear();
    // Only y tells whether this was written: x is already 1, while y must keep the 2 of the
    // earlier write.
    ChVector<double> far(1, INFINITY, 0);
    NqOWuSetCHVector(prims, ChBODYA_Position, &far);
    EXPECT_FALSE(reports().empty());
    NqGetAttrs(a, ChBODYA_Position, pos, NqTAG_END);
    EXPECT_EQ(pos[1], 2);
    // The vector write is undone as one step.
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    // The first undo takes back the rotation and this one the position, so b returns from x = 1 to
    // 5. The five refused writes must have left no undo step, or two undos would not reach that
    // far.
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    NqGetAttrs(b, ChBODYA_Position, pos, NqTAG_END);
    EXPECT_EQ(pos[0], 5);
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, a);
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, b);
}

// The recorded drawing of each state: colours, the status field, its edges, letter and label.
TEST_F(ChgSelect, TheMaskGadgetDrawsTheConstraintsState)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGMASK, NqWGA_Parent, window, NqGA_Text, "Xr", NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> boxes = widgets(NqCLID_WINDOW);
    ASSERT_EQ(boxes.size(), 1u);
    NqOBJ *dc = nullptr;
    NqGetAttrs(boxes[0], NqWA_DrawContext, &dc, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    // All three are valid, so the two inactive ones differ only in the reason, free mode or
    // redundancy, and both draw the same letter and colour.
    ChLcpConstraint locked, freed, off;
    locked.SetValid(true);
    freed.SetValid(true);
    freed.SetMode(chrono::CONSTRAINT_FREE);
    off.SetValid(true);
    off.SetRedundant(true);
    struct Case {
        const char *what;
        const ChLcpConstraint *c;
        const char *letter;
        double r, g, b;
        NqINT active;
    } cases[] = {
        {"locked", &locked, "L", 0.8, 0.0, 0.0, 1},
        {"free", &freed, "N", 0.4, 0.9, 0.4, 0},
        {"redundant", &off, "N", 0.4, 0.9, 0.4, 0},
        {"none", nullptr, " ", 0.34, 0.3, 0.38, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared just before the set, so the calls counted below are those of the one redraw that
        // setting the constraint causes.
        NqRecDCClear(dc);
        NqSetAttrs(g, CHGMASKA_Constraint, c.c, NqTAG_END);
        NqINT active = -1;
        NqGetAttrs(g, CHGMASKA_Active, &active, NqTAG_END);
        EXPECT_EQ(active, c.active);
        // A non-null start value that is never dereferenced: in the "none" case the null must be
        // written by the gadget.
        const ChLcpConstraint *held = (const ChLcpConstraint *)1;
        NqGetAttrs(g, CHGMASKA_Constraint, &held, NqTAG_END);
        EXPECT_EQ(held == nullptr, c.c == nullptr);
        if (c.c) {
            EXPECT_NE(held, c.c) << "the gadget keeps a duplicate of its own";
        }
        // The checks below pick calls by position, so the count is fatal: another number would
        // shift the indexes or run past the end.
        ASSERT_EQ(NqRecDCCount(dc), 12);
        const NqDRAWCALL *status = NqRecDCCall(dc, 2);
        ASSERT_EQ(status->method, NqDCM_SETCOLORRGBA);
        const NqFLOAT *rgb = (const NqFLOAT *)status->p3;
        // Compared without tolerance: a 0.8 that had passed through single precision would fail.
        EXPECT_EQ(std::vector<double>(rgb, rgb + 3), std::vector<double>({c.r, c.g, c.b}));
        const NqDRAWCALL *field = NqRecDCCall(dc, 3);
        ASSERT_EQ(field->method, NqDCM_RECTFILL);
        EXPECT_EQ(std::vector<int>(field->rect, field->rect + 4), std::vector<int>({30, 2, 47, 17}));
        const NqDRAWCALL *left = NqRecDCCall(dc, 5);
        ASSERT_EQ(left->method, NqDCM_LINE);
        ASSERT_EQ(left->count, 2);
        // The edge ends at 17, the last number of the filled field's rectangle, so the two must
        // change together.
        EXPECT_EQ(left->points[1].y, 17);
        const NqDRAWCALL *letter = NqRecDCCall(dc, 10), *label = NqRecDCCall(dc, 11);
        ASSERT_EQ(letter->method, NqDCM_TEXT);
        EXPECT_STREQ(letter->text, c.letter);
        EXPECT_EQ(NqWordToInt(letter->p1), 33);
        EXPECT_STREQ(label->text, "Xr");
    }
    // Hidden, the gadget keeps the constraint and draws when it is shown again.
    NqSetAttrs(g, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    // Cleared after hiding, so calls made by the hiding itself do not count.
    NqRecDCClear(dc);
    NqSetAttrs(g, CHGMASKA_Constraint, &locked, NqTAG_END);
    EXPECT_EQ(NqRecDCCount(dc), 0);
    NqSetAttrs(g, NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    // The record was empty before the gadget was shown, so 12 means exactly one drawing.
    EXPECT_EQ(NqRecDCCount(dc), 12);
    // The window's refresh draws too.
    NqRecDCClear(dc);
    // Sent to the window and not to the gadget, with no attribute changed, so the drawing comes
    // from the constraint already held.
    NqSendMsgA3(boxes[0], NqWM_REFRESHWINDOW, NULL, NULL, NULL);
    EXPECT_EQ(NqRecDCCount(dc), 12);
    NqObjectDelete(g);
}

} // namespace
