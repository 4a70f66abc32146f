// The host's point-wise attribute store: adding (a second add keeps the values), setting and
// reading, removing, following the points when they are resized or renumbered, the byte form the
// undo copies keep, and a triangle set answering its point-wise methods through it.
#include <gtest/gtest.h>

#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpointwise.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "oops/nqvaltype.h"
#include "support/layer_fixture.h"

using namespace nqobj;

namespace {

// Reads one point's four components; an empty vector stands for a refused read, so a test can tell
// a refusal from any stored value. The array starts at -1, so a component the store left unwritten
// would show up in a comparison.
std::vector<double> at(const PointwiseStore &s, NqINT id, size_t point)
{
    double v[4] = {-1, -1, -1, -1};
    if (!s.get(id, point, v)) return {};
    return {v[0], v[1], v[2], v[3]};
}

TEST(PointwiseStore, AddSetGetAndRemove)
{
    PointwiseStore s;
    // Three points give the valid indices 0 to 2; the refusals below use 3 as the first index past
    // the end.
    ASSERT_TRUE(s.add(7, 432, NqTID_FLOAT, "Weight", 3));
    EXPECT_EQ(at(s, 7, 2), (std::vector<double>{0.5, 0.5, 0.5, 0.5})) << "new values are one half";
    // The value's length follows from the attribute's type: one double for NqTID_FLOAT, three for
    // NqTID_COLOR_RGB. Since rgb has no fourth element, a set that read four would run past the
    // array.
    const double w = 0.25, rgb[3] = {1, 0, 0.5};
    ASSERT_TRUE(s.set(7, 1, &w));
    EXPECT_EQ(at(s, 7, 1)[0], 0.25);
    ASSERT_TRUE(s.add(9, 431, NqTID_COLOR_RGB, "Paint", 3));
    ASSERT_TRUE(s.set(9, 0, rgb));
    // Only the three given components are written; the fourth is still the one half it got from
    // the add.
    EXPECT_EQ(at(s, 9, 0), (std::vector<double>{1, 0, 0.5, 0.5})) << "three components of a colour";
    // Refusals: no attribute, no point, no value, a type without components.
    struct Case {
        const char *what;
        // Holds the answer of a call already made: the four calls run in order while the array is
        // initialised, before the loop checks any of them.
        bool ok;
    } refused[] = {{"unknown attribute", s.set(8, 0, &w)},
                   {"point past the end", s.set(7, 3, &w)},
                   {"no value", s.set(7, 0, nullptr)},
                   {"typeless add", s.add(11, 0, 0, "none", 3)}};
    for (const Case &c : refused) EXPECT_FALSE(c.ok) << c.what;
    EXPECT_TRUE(at(s, 7, 3).empty());
    EXPECT_TRUE(s.remove(7));
    // The first remove took the attribute away, so the same id is now unknown and the answer is
    // false.
    EXPECT_FALSE(s.remove(7));
    EXPECT_TRUE(at(s, 7, 0).empty());
    EXPECT_EQ(at(s, 9, 0)[0], 1) << "the other attribute stays";
}

TEST(PointwiseStore, ASecondAddKeepsTheValuesAndTheDescription)
{
    PointwiseStore s;
    const double w = 0.9;
    s.add(7, 432, NqTID_FLOAT, "Weight", 2);
    s.set(7, 1, &w);
    // This add differs in channel, type and name but uses the same id. It still answers true,
    // while the value 0.9, the name and the count of one attribute stay as the first add left
    // them.
    ASSERT_TRUE(s.add(7, 431, NqTID_COLOR_RGB, "Other", 2));
    EXPECT_EQ(at(s, 7, 1)[0], 0.9);
    EXPECT_EQ(s.find(7)->name, "Weight");
    EXPECT_EQ(s.attributes().size(), 1u);
}

TEST(PointwiseStore, ValuesFollowThePoints)
{
    PointwiseStore s;
    s.add(7, 432, NqTID_FLOAT, "Weight", 4);
    // Each point's value is its own index, so after the remap a value tells which old point it
    // came from.
    for (size_t i = 0; i < 4; i++) {
        double v = (double)i;
        s.set(7, i, &v);
    }
    // The list is indexed by the new point and holds the old one. An entry of -1, or one past the
    // old four points such as 9, has no source and takes the default one half.
    s.remap({3, 0, -1, 9}); // new point 0 from old 3, 1 from 0, 2 and 3 new
    EXPECT_EQ(at(s, 7, 0)[0], 3);
    EXPECT_EQ(at(s, 7, 1)[0], 0);
    EXPECT_EQ(at(s, 7, 2)[0], 0.5);
    EXPECT_EQ(at(s, 7, 3)[0], 0.5);
    // Shrinking makes index 2 unreadable at once. Growing back to three points makes it readable
    // again with the default value.
    s.resize(2);
    EXPECT_TRUE(at(s, 7, 2).empty());
    s.resize(3);
    EXPECT_EQ(at(s, 7, 2)[0], 0.5);
}

TEST(PointwiseStore, TheByteFormRestoresAndRefusesWhatItDidNotWrite)
{
    PointwiseStore s, t;
    const double w = 0.125;
    s.add(7, 432, NqTID_FLOAT, "Weight", 2);
    s.set(7, 1, &w);
    std::vector<unsigned char> bytes = s.bytes();
    EXPECT_EQ(bytes.size() % 4, 0u);
    // t starts without attributes, so both the value and the name found afterwards must have come
    // out of the bytes.
    ASSERT_TRUE(t.restore(bytes.data(), bytes.size()));
    EXPECT_EQ(at(t, 7, 1)[0], 0.125);
    EXPECT_EQ(t.find(7)->name, "Weight");
    // Each damaged form is built from a good one, so that only its length is wrong.
    struct Case {
        const char *what;
        std::vector<unsigned char> data;
    } bad[] = {{"cut short", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 9)},
               {"trailing", [&] {
                    std::vector<unsigned char> b = bytes;
                    // Eight zero bytes keep the length a multiple of four, so the refusal has to
                    // come from noticing data left over after the last attribute.
                    b.insert(b.end(), 8, 0);
                    return b;
                }()}};
    for (const Case &c : bad) {
        PointwiseStore u;
        // The store already has an attribute with an id the bytes do not contain. A restore that
        // emptied the store before finding the damage would lose it.
        u.add(1, 432, NqTID_FLOAT, "Kept", 1);
        EXPECT_FALSE(u.restore(c.data.data(), c.data.size())) << c.what;
        EXPECT_NE(u.find(1), nullptr) << c.what << ": unchanged";
    }
}

class TrisetPointwiseTest : public ltest::LayerTest {};

TEST_F(TrisetPointwiseTest, ASetAnswersItsPointwiseMethodsAndKeepsValuesThroughASecondAdd)
{
    NqOBJ *set = add(NqCLID_TRISET);
    // The points exist before the attribute is added, so it starts with two values and index 1 is
    // the last valid one.
    NqSetAttrs(set, NqTRISA_PointCount, NqIntToWord(2), NqTAG_END);
    NqTAG tags[] = {{NqTRISA_PointwiseID, NqIntToWord(5)},
                    {NqTRISA_PointwiseChannel, NqIntToWord(432)},
                    {NqTRISA_PointwiseType, NqIntToWord(NqTID_FLOAT)},
                    {NqTRISA_PointwiseName, (void *)"Weight"},
                    {NqTAG_END, nullptr}};
    ASSERT_TRUE(NqSendMsgA3(set, NqTRISM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags));
    double v = 0.75, got[4] = {0, 0, 0, 0};
    // The point index goes in the first parameter, the attribute id in the second and the address
    // of the value in the third; reading uses the same order.
    ASSERT_TRUE(NqSendMsgA3(set, NqTRISM_SETPOINTWISEVALUE, NqIntToWord(1), NqIntToWord(5), &v));
    ASSERT_TRUE(NqSendMsgA3(set, NqTRISM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags));
    ASSERT_TRUE(NqSendMsgA3(set, NqTRISM_GETPOINTWISEVALUE, NqIntToWord(1), NqIntToWord(5), got));
    // The second add of the same tags must not put the value back to one half.
    EXPECT_EQ(got[0], 0.75);
    // A third point holds the default; a point past the end or a negative one answers nothing.
    NqSetAttrs(set, NqTRISA_PointCount, NqIntToWord(3), NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(set, NqTRISM_GETPOINTWISEVALUE, NqIntToWord(2), NqIntToWord(5), got));
    EXPECT_EQ(got[0], 0.5);
    for (intptr_t point : {3, -1})
        EXPECT_FALSE(NqSendMsgA3(set, NqTRISM_GETPOINTWISEVALUE, NqIntToWord(point), NqIntToWord(5), got)) << point;
    // A copy has values of its own.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(set, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(NqSendMsgA3(set, NqTRISM_REMOVEPOINTWISEATTRIBUTE, NqIntToWord(5), NULL, NULL));
    EXPECT_FALSE(NqSendMsgA3(set, NqTRISM_GETPOINTWISEVALUE, NqIntToWord(1), NqIntToWord(5), got));
    ASSERT_TRUE(NqSendMsgA3(copy, NqTRISM_GETPOINTWISEVALUE, NqIntToWord(1), NqIntToWord(5), got));
    EXPECT_EQ(got[0], 0.75);
    NqObjectDelete(copy);
}

// Every object keeping point-wise attributes hands all of an attribute's values in one answer,
// the same as its point-by-point answers; an attribute it does not have answers nothing and
// leaves the record as it was.
TEST_F(TrisetPointwiseTest, AllValuesOfAnAttributeComeInOneAnswerAsPointByPoint)
{
    // One row per class: the add, set and get methods and the tags have ids of their own in each
    // class, while the message that reads all values at once is the same for the three.
    struct Kind {
        const char *name;
        NqOBJ *object;
        NqINT add, set, get, tag_id, tag_channel, tag_type, tag_name;
    };
    // Six points, laid out as 3 by 2 in the mesh, match the point counts of the other two objects,
    // so one loop can check them all.
    std::vector<NqVECTOR4> grid(6, NqVECTOR4{0, 0, 0, 1});
    for (size_t i = 0; i < grid.size(); i++) grid[i].x = (double)i;
    NqOBJ *set = add(NqCLID_TRISET);
    NqSetAttrs(set, NqTRISA_PointCount, NqIntToWord(6), NqTAG_END);
    NqOBJ *surface = add(NqCLID_SUBDIVISION);
    NqSetAttrs(surface, NqSUBDIVA_PointCount, NqIntToWord(6), NqTAG_END);
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, grid.data(), NqNUMA_CountU, NqIntToWord(3),
                                          NqNUMA_CountV, NqIntToWord(2), NqTAG_END);
    ASSERT_NE(mesh, nullptr);
    const Kind kinds[] = {
        {"triangle set", set, NqTRISM_ADDPOINTWISEATTRIBUTE, NqTRISM_SETPOINTWISEVALUE, NqTRISM_GETPOINTWISEVALUE,
         NqTRISA_PointwiseID, NqTRISA_PointwiseChannel, NqTRISA_PointwiseType, NqTRISA_PointwiseName},
        {"NURBS mesh", mesh, NqNUMM_ADDPOINTWISEATTRIBUTE, NqNUMM_SETPOINTWISEVALUE, NqNUMM_GETPOINTWISEVALUE,
         NqNUMA_PointwiseID, NqNUMA_PointwiseChannel, NqNUMA_PointwiseType, NqNUMA_PointwiseName},
        {"subdivision surface", surface, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NqSUBDIVM_SETPOINTWISEVALUE,
         NqSUBDIVM_GETPOINTWISEVALUE, NqSUBDIVA_PointwiseID, NqSUBDIVA_PointwiseChannel, NqSUBDIVA_PointwiseType,
         NqSUBDIVA_PointwiseName},
    };
    const NqINT ID = 0x5000;
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        const double marker = -7;
        // The record is filled with a count and an address that no good answer would give, so any
        // write to it by the refused call is noticed.
        NqPOINTWISEVALUES none = {-1, &marker};
        EXPECT_EQ(NqSendMsgA3(k.object, NqPRIMM_GETPOINTWISEVALUES, NqIntToWord(ID), NULL, &none), nullptr);
        EXPECT_EQ(none.count, -1);
        EXPECT_EQ(none.values, &marker);
        NqTAG tags[] = {{k.tag_id, NqIntToWord(ID)},
                        {k.tag_channel, NqIntToWord(431)},
                        {k.tag_type, NqIntToWord(NqTID_COLOR_RGB)},
                        {k.tag_name, (void *)"Paint"},
                        {NqTAG_END, nullptr}};
        ASSERT_TRUE(NqSendMsgA3(k.object, k.add, NULL, NULL, tags));
        const double rgb[3] = {0.25, 0.75, 1};
        // Only point 4 is set. The other five keep the default, so the comparison below covers
        // written and unwritten points alike.
        ASSERT_TRUE(NqSendMsgA3(k.object, k.set, NqIntToWord(4), NqIntToWord(ID), (void *)rgb));
        NqPOINTWISEVALUES all = {0, nullptr};
        ASSERT_TRUE(NqSendMsgA3(k.object, NqPRIMM_GETPOINTWISEVALUES, NqIntToWord(ID), NULL, &all));
        ASSERT_EQ(all.count, 6);
        ASSERT_NE(all.values, nullptr);
        for (int i = 0; i < all.count; i++) {
            double one[4] = {-1, -1, -1, -1};
            ASSERT_TRUE(NqSendMsgA3(k.object, k.get, NqIntToWord(i), NqIntToWord(ID), one));
            // The values lie in one row of four doubles per point, even for a colour of three
            // components, so point i starts at 4 * i.
            EXPECT_EQ(std::vector<double>(one, one + 4),
                      std::vector<double>(all.values + 4 * i, all.values + 4 * i + 4))
                << "point " << i;
        }
        // Point 4 starts at 16, so index 17 is its second component, the 0.75 of rgb. This ties
        // the row to the value set, not just to the other way of reading it.
        EXPECT_EQ(all.values[4 * 4 + 1], 0.75);
    }
    // The mesh was made directly with NqObjectCreate and not through add(), so the test deletes it
    // itself.
    NqObjectDelete(mesh);
}

} // namespace
