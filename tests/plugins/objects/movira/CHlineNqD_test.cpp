// Library lines on host curves of a real scene: evaluation, the curve's flags and points, and
// the trajectory line of a marker link finding its curve among the marker's children.
#include <math.h>

#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "oops/nqmodel.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHlineNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;
using namespace chrono::geometry;

// Tests of lines that take their shape from a host curve object. A small three-point curve, built
// by the helper below, is evaluated, closed, edited and duplicated through the line, and the host
// object is read back to show that both work on the same data. The link variant adds a lookup: its
// fields name a link, a marker and a child, and Update() turns them into a curve, so they must be
// set before that call. The last test sends a line through a memory stream and checks which fields
// survive.
class MoviraLine : public MoviraTest {
  protected:
    // The open curve of order 2 through (0, 0, 0), (2, 0, 0), (2, 2, 0).
    NqOBJ *curve(NqOBJ *parent = nullptr)
    {
        NqVECTOR pts[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
        return add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, (void *)3, NqNUA_Order, (void *)2, NqNUA_Points3,
                                           pts, NqTAG_END),
                   parent);
    }
};

void expect_near(const ChVector<double> &v, double x, double y, double z, const char *what)
{
    EXPECT_NEAR(v.x, x, 1e-3) << what;
    EXPECT_NEAR(v.y, y, 1e-3) << what;
    EXPECT_NEAR(v.z, z, 1e-3) << what;
}

TEST_F(MoviraLine, ALineIsEvaluatedOnItsCurveAndAnswersNothingWithout)
{
    NqOBJ *c = curve();
    ChLineNqD line(c);
    ChVector<double> p(7, 7, 7);
    // The two legs share the parameter range 0..1 equally, so 0.25 is halfway along the first leg
    // of length 2, which gives x = 1.
    line.Evaluate(p, 0.25, 0, 0);
    expect_near(p, 1, 0, 0, "a quarter along");
    // The derivative is taken by the 0..1 parameter, not by length: the second leg covers 2 units
    // in y over half the range, so 2 / 0.5 = 4.
    line.Derive(p, 0.75, 0, 0);
    expect_near(p, 0, 4, 0, "the tangent on the second leg");
    EXPECT_EQ(line.Get_numpoints(), 3);
    EXPECT_EQ(line.Get_complexity(), 3);
    // The degree is one less than the order of 2 the curve was created with.
    EXPECT_EQ(line.Get_degree(), 1);
    // The argument makes no difference to the result on this curve.
    EXPECT_NEAR(line.Lenght(100), line.Lenght(1), 1e-12);
    // The straight distance between the end points is about 2.83, so 2.8 is a loose lower bound;
    // the two legs add up to 4.
    EXPECT_GT(line.Lenght(1), 2.8);
    line.Set_closed(1);
    EXPECT_EQ(line.Get_closed(), 1);
    // Read from the host object itself, to show that Set_closed writes through to the curve and
    // keeps no flag of its own.
    NqINT closed = 0;
    NqGetAttrs(c, NqNUA_Closed, &closed, NqTAG_END);
    EXPECT_EQ(closed, 1);
    line.Set_closed(0);
    // Valid indices are 0 to 2; one step outside on either side gives a zero vector.
    for (int bad : {-1, 3}) expect_near(line.Get_point(bad), 0, 0, 0, "outside the points");
    // Set_point reports 0 for a refused index and 1 for a moved point.
    EXPECT_EQ(line.Set_point(3, ChVector<double>(1, 1, 1)), 0);
    EXPECT_EQ(line.Set_point(2, ChVector<double>(2, 4, 1)), 1);
    expect_near(line.Get_point(2), 2, 4, 1, "moved");
    line.Evaluate(p, 1, 0, 0);
    expect_near(p, 2, 4, 1, "the curve goes through the moved end");
    ChLineNqD *copy = (ChLineNqD *)line.Duplicate();
    EXPECT_EQ(copy->Get_curve(), c) << "shared";
    delete copy;

    ChLineNqD none;
    // The 7s are a marker value: without a curve, Evaluate and Derive must not write to the output
    // vector.
    p = ChVector<double>(7, 7, 7);
    none.Evaluate(p, 0.5, 0, 0);
    none.Derive(p, 0.5, 0, 0);
    expect_near(p, 7, 7, 7, "left alone");
    EXPECT_EQ(none.Get_closed() + none.Get_numpoints() + none.Get_degree() + none.Set_point(0, p), 0);
    expect_near(none.Get_point(0), 0, 0, 0, "no curve");
}

TEST_F(MoviraLine, TheLinkLineFindsItsCurveOnTheChosenMarker)
{
    // marker host 1 { curve, cube, instance of the curve, instance of the cube }; marker host 2 { curve }
    NqOBJ *h1 = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "m1", NqTAG_END));
    NqOBJ *h2 = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "m2", NqTAG_END));
    NqOBJ *c1 = curve(h1), *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END), h1);
    // Children are picked by position, so the order of the add calls matters: curve 0, cube 1,
    // instance of the curve 2, instance of the cube 3.
    add((NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, c1, NqTAG_END), h1);
    add((NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, cube, NqTAG_END), h1);
    NqOBJ *c2 = curve(h2);
    ChMarker m1, m2, bare;
    ChExternalObjectNqD e1(h1), e2(h2);
    m1.SetExternalObject(&e1);
    m2.SetExternalObject(&e2);
    ChLinkMarkers link;
    link.ReferenceMarkers(&m1, &m2);
    ChLinkMarkers on_bare;
    on_bare.ReferenceMarkers(&bare, &bare);
    struct Case {
        const char *what;
        ChLinkMarkers *link;
        int marker;
        bool linked;
        int child;
        NqOBJ *expected;
    } cases[] = {
        {"the first marker's child", &link, 1, false, 0, c1},
        {"the second marker's child", &link, 2, false, 0, c2},
        {"a child that is no curve", &link, 1, false, 1, nullptr},
        {"the object an instance refers to", &link, 1, true, 2, c1},
        {"an instance of no curve", &link, 1, true, 3, nullptr},
        {"a curve itself refers to nothing", &link, 1, true, 0, nullptr},
        {"no child there", &link, 1, false, 9, nullptr},
        {"no such marker", &link, 3, false, 0, nullptr},
        {"a marker without a host object", &on_bare, 1, false, 0, nullptr},
        {"no link", nullptr, 1, false, 0, nullptr},
    };
    for (const Case &k : cases) {
        ChLineNqDforLink line;
        line.Set_curve(c2); // forgotten by every update
        line.link = k.link;
        line.marker_number = k.marker;
        // When false the child itself must be a curve; when true the child must refer to one.
        // Child 2 therefore leads to c1, while child 0, a real curve, gives null.
        line.use_linked_object = k.linked;
        line.child_index = k.child;
        line.Update();
        EXPECT_EQ(line.Get_curve(), k.expected) << k.what;
    }
}

TEST_F(MoviraLine, LinesComeBackFromAStreamByClassWithoutCurveOrLink)
{
    ChLinkMarkers link;
    ChLineNqDforLink line;
    EXPECT_EQ(line.Get_closed(), 0);
    EXPECT_EQ(line.marker_number, 0);
    line.Set_curve(curve());
    line.link = &link;
    line.use_linked_object = true;
    line.child_index = 4;
    line.marker_number = 2;
    ChStreamOutBinaryMemory out;
    // Written through the base pointer, so the reader has to find the class to create from the
    // stream.
    out.AbstractWrite((ChGeometry *)&line);
    ChStreamInBinaryMemory in(out.GetBytes());
    ChGeometry *back = in.AbstractReadCreate<ChGeometry>();
    ChLineNqDforLink *l = dynamic_cast<ChLineNqDforLink *>(back);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(back->GetRTTI()->GetParentName(), "ChLineNqD");
    EXPECT_EQ(back->GetClassType(), 8);
    // The curve and the link are pointers to live objects and come back null; the plain selection
    // fields below keep their values.
    EXPECT_EQ(l->Get_curve(), nullptr);
    EXPECT_EQ(l->link, nullptr);
    EXPECT_TRUE(l->use_linked_object);
    EXPECT_EQ(l->child_index, 4);
    EXPECT_EQ(l->marker_number, 2);
    delete back;
    EXPECT_TRUE(ChClassRegisterCommon::IsRegistered("ChLineNqD"));
}

} // namespace
