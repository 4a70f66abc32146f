// NURBS curves, a NURBS mesh and a mesh mapping saved by the tree before their classes were
// tables (tests/data/records/nurbs*.rec, meshmapping.rec; each made as `fresh` below makes it:
// creation tags, then SETs of values off their defaults). Each loads with the values it was
// saved with and writes the stored bytes again, and an object made today the same way writes
// them too. NQ_STORE_RECORDS=1 in the environment writes the fresh objects over the stored
// files instead: only when the records are meant to change.
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbs2.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqshapemap.h"
#include "support/layer_fixture.h"
#include "support/stored_records.h"

using namespace ltest;

namespace {

// Guards the stored form of four NURBS classes against change. A table pairs each record file with
// a function that builds the same object afresh and a list of the attributes to compare. For each
// row the test builds the object, reads the stored one, compares the two attribute by attribute,
// then writes both and compares the bytes with the file. With the environment variable set, it
// writes the fresh object to the file and makes none of these comparisons. A change to a builder
// function therefore changes the expected bytes too.
typedef LayerTest StoredNurbs;

// One value an object is compared by: an integer, a float, or `n` doubles of an array.
struct Compared {
    // Decides the type of the variable the attribute is read into, so it has to match what the
    // class writes for that tag.
    enum Kind { INT, FLOAT, DOUBLES } kind;
    NqINT tag;
    // Used for DOUBLES only. That many values are read from both objects' arrays, so it must not
    // exceed what they hold.
    int n = 0;
};

// Each call of fresh makes a new object, which the caller deletes.
struct StoredCase {
    const char *file;
    NqOBJ *(*fresh)();
    std::vector<Compared> compared;
};

NqOBJ *curve()
{
    const NqVECTOR points[5] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0.5}, {3.5, 0, 1}, {4, 1, -1}};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqRA_Name, "Curve", NqNUA_Order, W(3), NqNUA_Count, W(5),
                                       NqNUA_Points3, points, NqNUA_Closed, W(0), NqTAG_END);
    // 5 points of order 3 take 5 + 3 = 8 knots. The inner ones are unevenly spaced, so evenly
    // spaced knots put in their place would not compare equal.
    const NqFLOAT knots[8] = {0, 0, 0, 0.5, 1.25, 2, 2, 2};
    const NqFLOAT diameter = 0.25;
    NqSetAttrs(c, NqNUA_Knots, knots, NqNUA_Parametrization, W(NqNUPC_CHORDLENGTH), NqNUA_Diameter1, &diameter,
               NqNUA_ScanLineQuality, W(3), NqTAG_END);
    NqFLOAT *p = nullptr;
    NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
    // The points were given as three coordinates but are read back as four values each, 5 * 4 =
    // 20, the weight last. Index 7 is 1 * 4 + 3, the weight of point 1. The change is made in a
    // copy and handed back by a SET, not written into the curve's own array.
    std::vector<NqFLOAT> weighted(p, p + 20);
    weighted[7] = 0.5; // the second point's weight
    NqSetAttrs(c, NqNUA_Points, weighted.data(), NqTAG_END);
    return c;
}

NqOBJ *closed_curve2()
{
    // Four points with one radius each; the last point and the uneven radii keep the tube from
    // being regular.
    const NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.25}};
    const NqFLOAT radii[4] = {0.5, 0.75, 1, 1.5};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS2, NqRA_Name, "Tube", NqNUA_Count, W(4), NqNUA_Order, W(2),
                                       NqNUA_Points3, points, NqNUA_Closed, W(1), NqNURBS2A_Radius, radii, NqTAG_END);
    const NqFLOAT diameter = 0.125;
    // The order rises from 2 to 3 after creation, so the record holds a curve whose order was
    // changed while it was closed.
    NqSetAttrs(c, NqNURBS2A_Diameter, &diameter, NqNURBS2A_ScanLineQuality, W(2), NqNUA_Order, W(3), NqTAG_END);
    return c;
}

NqOBJ *mesh()
{
    std::vector<NqVECTOR4> points;
    for (int v = 0; v < 2; v++)
        for (int u = 0; u < 3; u++) points.push_back(NqVECTOR4{(NqFLOAT)u, (NqFLOAT)v, 0.25 * u * v, 1});
    // Index 4 is u = 1, v = 1 in rows of 3, the middle point of the second row.
    points[4].w = 2;
    NqOBJ *m =
        (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqRA_Name, "Mesh", NqNUMA_CountU, W(3), NqNUMA_CountV, W(2),
                                NqNUMA_OrderU, W(3), NqNUMA_ClosedV, W(1), NqNUMA_Points, points.data(), NqTAG_END);
    // 3 points of order 3 take 6 knots, here a single span from 0 to 1.5.
    const NqFLOAT knots[6] = {0, 0, 0, 1.5, 1.5, 1.5};
    const NqFLOAT displacement = 0.5;
    NqSetAttrs(m, NqNUMA_KnotsU, knots, NqNUMA_SelectResolution, W(NqNUMSR_FACE), NqNUMA_Quality, W(4),
               NqNUMA_MaxDisplacement, &displacement, NqTAG_END);
    return m;
}

NqOBJ *mesh_mapping()
{
    std::vector<NqVECTOR4> points;
    for (int v = 0; v < 3; v++)
        for (int u = 0; u < 3; u++) points.push_back(NqVECTOR4{0.5 * u, 0.5 * v, 0.125 * (u + v), 1});
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPING, NqRA_Name, "Grid", NqNUMA_CountU, W(3), NqNUMA_CountV, W(3),
                                       NqNUMA_OrderU, W(3), NqNUMA_Points, points.data(), NqTAG_END);
    // The V order is set to 3 in the same list, and with 3 points it takes these 6 knots. They are
    // uneven at the end, and the range in use runs from knot 2 to knot 3, 0 to 0.75.
    const NqFLOAT knots[6] = {0, 0, 0, 0.75, 2, 2};
    NqSetAttrs(m, NqNUMA_OrderV, W(3), NqNUMA_KnotsV, knots, NqTAG_END);
    return m;
}

// The lengths follow from curve(): 5 points of 4 values make 20, and 5 points plus order 3 make 8
// knots. They must change with it.
const std::vector<Compared> curve_values = {
    {Compared::INT, NqNUA_Count},           {Compared::INT, NqNUA_Order},           {Compared::INT, NqNUA_Closed},
    {Compared::INT, NqNUA_Parametrization}, {Compared::DOUBLES, NqNUA_Points, 20},  {Compared::DOUBLES, NqNUA_Knots, 8},
    {Compared::FLOAT, NqNUA_Diameter1},     {Compared::INT, NqNUA_ScanLineQuality},
};

// 4 points of 4 values make 16. The knots number 4 + 3 = 7, counted with the order set last, not
// the 2 given at creation.
const std::vector<Compared> curve2_values = {
    {Compared::INT, NqNUA_Count},
    {Compared::INT, NqNUA_Order},
    {Compared::INT, NqNUA_Closed},
    {Compared::DOUBLES, NqNUA_Points, 16},
    {Compared::DOUBLES, NqNUA_Knots, 7},
    {Compared::FLOAT, NqNURBS2A_Diameter},
    {Compared::INT, NqNURBS2A_ScanLineQuality},
};

// 3 * 2 points of 4 values make 24. U has 3 + 3 = 6 knots; V, whose order mesh() never sets, has 2
// + 2 = 4.
const std::vector<Compared> mesh_values = {
    {Compared::INT, NqNUMA_CountU},
    {Compared::INT, NqNUMA_CountV},
    {Compared::INT, NqNUMA_OrderU},
    {Compared::INT, NqNUMA_OrderV},
    {Compared::INT, NqNUMA_ClosedV},
    {Compared::INT, NqNUMA_SelectResolution},
    {Compared::DOUBLES, NqNUMA_KnotsU, 6},
    {Compared::DOUBLES, NqNUMA_KnotsV, 4},
    {Compared::DOUBLES, NqNUMA_Points, 24},
    {Compared::INT, NqNUMA_Quality},
    {Compared::FLOAT, NqNUMA_MaxDisplacement},
};

// 3 * 3 points of 4 values make 36, and each direction has 3 + 3 = 6 knots.
const std::vector<Compared> mapping_values = {
    {Compared::INT, NqNUMA_CountU},         {Compared::INT, NqNUMA_CountV},
    {Compared::INT, NqNUMA_OrderU},         {Compared::INT, NqNUMA_OrderV},
    {Compared::DOUBLES, NqNUMA_KnotsU, 6},  {Compared::DOUBLES, NqNUMA_KnotsV, 6},
    {Compared::DOUBLES, NqNUMA_Points, 36},
};

// Has to stay below the value lists: each row copies its list when the program starts, and objects
// in one source file are initialized in the order they are defined.
const StoredCase stored_cases[] = {
    {"nurbs.rec", curve, curve_values},
    {"nurbs2.rec", closed_curve2, curve2_values},
    {"nurbsmesh.rec", mesh, mesh_values},
    {"meshmapping.rec", mesh_mapping, mapping_values},
};

// Values are compared exactly, without a tolerance, since a stored double has to come back
// unchanged.
void expect_same_values(NqOBJ *got, NqOBJ *want, const std::vector<Compared> &compared)
{
    for (const Compared &c : compared) {
        SCOPED_TRACE(c.tag);
        if (c.kind == Compared::INT) {
            // The two start values differ, so a tag that neither object answers fails instead of
            // comparing equal.
            NqINT x = -12345, y = -54321;
            NqGetAttrs(got, c.tag, &x, NqTAG_END);
            NqGetAttrs(want, c.tag, &y, NqTAG_END);
            EXPECT_EQ(x, y);
        } else if (c.kind == Compared::FLOAT) {
            NqFLOAT x = -12345, y = -54321;
            NqGetAttrs(got, c.tag, &x, NqTAG_END);
            NqGetAttrs(want, c.tag, &y, NqTAG_END);
            EXPECT_EQ(x, y);
        } else {
            const NqFLOAT *x = nullptr, *y = nullptr;
            NqGetAttrs(got, c.tag, &x, NqTAG_END);
            NqGetAttrs(want, c.tag, &y, NqTAG_END);
            // A missing array ends this function, not the test that called it, so the byte
            // comparisons still run.
            ASSERT_TRUE(x && y);
            // The contents are compared, as the two pointers lead to different objects' arrays.
            EXPECT_EQ(std::vector<NqFLOAT>(x, x + c.n), std::vector<NqFLOAT>(y, y + c.n));
        }
    }
}

TEST_F(StoredNurbs, EachLoadsWithItsValuesAndWritesTheStoredBytes)
{
    for (const StoredCase &s : stored_cases) {
        SCOPED_TRACE(s.file);
        const std::string file = storedrec::stored(s.file);
        NqOBJ *fresh = s.fresh();
        ASSERT_NE(fresh, nullptr);
        // Only the variable's presence counts: set to 0 or to nothing, it still overwrites the
        // files.
        if (getenv("NQ_STORE_RECORDS")) {
            EXPECT_TRUE(storedrec::write(fresh, file));
            NqObjectDelete(fresh);
            continue;
        }
        const std::vector<unsigned char> stored = storedrec::bytes_of(file);
        // A record that is missing or empty stops the test here, before anything is read from it.
        ASSERT_FALSE(stored.empty());
        NqOBJ *loaded = storedrec::read(file);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(((NqOBJECT *)loaded)->clid, ((NqOBJECT *)fresh)->clid);
        expect_same_values(loaded, fresh, s.compared);
        // Compared as a plain true or false, so a failure prints the message and not the whole
        // byte arrays.
        EXPECT_TRUE(storedrec::written(loaded) == stored) << "loaded and written again";
        EXPECT_TRUE(storedrec::written(fresh) == stored) << "made today as it was then";
        NqObjectDelete(loaded);
        NqObjectDelete(fresh);
    }
    // Checked once after all the rows, so an error reported while any of the objects was made,
    // read or written fails the test even if the values agree.
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

} // namespace
