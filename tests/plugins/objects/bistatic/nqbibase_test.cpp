// The radar base (Ids from the class counter, altitude on the earth sphere, finding and pruning
// children) and the base line (its Ids, record and wire).
#include <string>

#include "nqobj/nqcube.h"
#include "nqwire/nqwire.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"
#include "support/stored_records.h"
#include "bistatic_fixture.h"

namespace {

// Exercises the radar objects through the host's class calls alone: each test creates them by
// class Id, drives them with attributes and messages, compares what comes back and deletes them.
// New objects draw their Ids from a counter outside any one object, so the tests compare against
// an Id they have read, or one they set themselves, and not against a fixed first value. Two tests
// also send an object through a temporary file, to check what its record keeps.
class Bibase : public BistaticTest {
  protected:
    // Copies the text into a std::string, so the result stays valid after the object is deleted;
    // an object without a name gives an empty string.
    static std::string name(NqOBJ *o)
    {
        char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
    static NqOBJ *base() { return (NqOBJ *)NqObjectCreate(NqCLID_BIBASE, NqTAG_END); }
};

TEST_F(Bibase, IdsAndNamesFollowTheCounterInStepsOfTwo)
{
    // The two initialisers run from left to right, so a draws its Id before b; the expectations
    // below rely on that order.
    NqOBJ *a = base(), *b = base();
    ASSERT_TRUE(a && b);
    const NqINT first = get_int(a, NqBIBASEA_Id);
    EXPECT_EQ(first % 2, 1) << "Ids are odd";
    EXPECT_EQ(get_int(b, NqBIBASEA_Id), first + 2);
    // The number in the name is the Id less one: an Id of 1 goes with Bibase0, and the next
    // object, with Id 3, with Bibase2.
    EXPECT_EQ(name(a), "Bibase" + std::to_string(first - 1));
    EXPECT_EQ(name(b), "Bibase" + std::to_string(first + 1));
    // A subclass's own name wins and the counter still steps.
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    EXPECT_EQ(get_int(o, NqBIBASEA_Id), first + 4);
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // number open.
    EXPECT_EQ(name(o).rfind("Bistatic", 0), 0u) << name(o);
    // A named object keeps its name, an Id given keeps its Id.
    NqOBJ *named = (NqOBJ *)NqObjectCreate(NqCLID_BIBASE, NqRA_Name, "Site", NqBIBASEA_Id, nqw(100), NqTAG_END);
    EXPECT_EQ(name(named), "Site");
    EXPECT_EQ(get_int(named, NqBIBASEA_Id), 100);
    for (NqOBJ *x : {a, b, o, named}) NqObjectDelete(x);
}

TEST_F(Bibase, TheAltitudeIsTheHeightAboveTheEarthSphere)
{
    // One scene unit is a million metres and the sphere's radius is 6.378 units. The point (3, 4,
    // 0) lies 5 units from the centre, so its altitude is (5 - 6.378) * 1000000 = -1378000;
    // setting 1000 m keeps the direction (0.6, 0.8, 0) and stretches the length to 6.379.
    struct Case {
        NqVECTOR at;
        NqFLOAT altitude;
        NqVECTOR moved; // after setting 1000 m
    } cases[] = {
        {{6.378, 0, 0}, 0, {6.379, 0, 0}},
        {{0, 0, 0}, -6378000, {6.379, 0, 0}}, // the centre: placed on the X axis
        {{0, 0, 7}, 622000, {0, 0, 6.379}},
        {{3, 4, 0}, -1378000, {6.379 * 0.6, 6.379 * 0.8, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.altitude);
        NqOBJ *o = base();
        NqSetAttrs(o, NqPRIMA_Position, &c.at, NqTAG_END);
        EXPECT_NEAR(get_float(o, NqBIBASEA_Altitude), c.altitude, 1e-6);
        const NqFLOAT h = 1000;
        EXPECT_TRUE(NqSendMsgA3(o, NqBIBASEM_SETALTITUDE, NULL, NULL, (void *)&h));
        EXPECT_VEC_EQ(vec(o, NqPRIMA_Position), c.moved);
        // Back to the starting point, since otherwise the attribute would pass without doing
        // anything: the message has already moved the object.
        NqSetAttrs(o, NqPRIMA_Position, &c.at, NqTAG_END);
        NqSetAttrs(o, NqBIBASEA_Altitude, &h, NqTAG_END);
        EXPECT_VEC_EQ(vec(o, NqPRIMA_Position), c.moved);
        EXPECT_NEAR(get_float(o, NqBIBASEA_Altitude), 1000, 1e-6);
        NqObjectDelete(o);
    }
    // A non-finite altitude is refused.
    NqOBJ *o = base();
    const NqFLOAT bad = NAN;
    EXPECT_EQ(NqSendMsgA3(o, NqBIBASEM_SETALTITUDE, NULL, NULL, (void *)&bad), nullptr);
    NqSetAttrs(o, NqBIBASEA_Altitude, &bad, NqTAG_END);
    // A new base sits at the centre, where an accepted altitude would have pushed it out along the
    // X axis, so an unchanged origin shows the refusal.
    EXPECT_VEC_EQ(vec(o, NqPRIMA_Position), (NqVECTOR{0, 0, 0}));
    NqObjectDelete(o);
}

TEST_F(Bibase, ChildrenAreFoundByIdAndPrunedByClass)
{
    NqOBJ *level = base();
    NqOBJ *kids[3];
    for (NqOBJ *&k : kids) {
        k = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, k);
    }
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END), *site = base();
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, site);
    EXPECT_EQ(NqSendMsgA3(level, NqBIBASEM_FINDBYID, NULL, NULL, nqw(get_int(kids[1], NqBIBASEA_Id))), kids[1]);
    EXPECT_EQ(NqSendMsgA3(level, NqBIBASEM_FINDBYID, NULL, NULL, nqw(get_int(site, NqBIBASEA_Id))), site);
    EXPECT_EQ(NqSendMsgA3(level, NqBIBASEM_FINDBYID, NULL, NULL, nqw(-7)), nullptr);
    NqOBJ *keep[2] = {kids[0], kids[1]};
    // The count, the class and the list of children to keep. Only children of that class are
    // candidates: kids[2] goes, while the cube and the site stay without being listed, which
    // leaves four of five.
    NqSendMsgA3(level, NqBIBASEM_PRUNE, nqw(2), nqw(NqCLID_BISTATIC), keep);
    ASSERT_EQ(child_count(level), 4);
    EXPECT_EQ(child(level, 0), kids[0]);
    EXPECT_EQ(child(level, 1), kids[1]);
    EXPECT_EQ(child(level, 2), cube);
    EXPECT_EQ(child(level, 3), site);
    // With a count of zero nothing is kept, so both remaining children of the class go.
    NqSendMsgA3(level, NqBIBASEM_PRUNE, nqw(0), nqw(NqCLID_BISTATIC), NULL);
    EXPECT_EQ(child_count(level), 2);
    NqObjectDelete(level);
}

TEST_F(Bibase, AfterReadingObjectsNewOnesGetHigherIds)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    // The two Id attributes are separate and each is set, stored and checked on its own. 41 is
    // odd, as the counter's own Ids are.
    NqSetAttrs(o, NqBIBASEA_Id, nqw(41), NqBISTATICA_Id, nqw(41), NqTAG_END);
    char path[] = "/tmp/nqbibaseXXXXXX";
    // mkstemp writes the chosen name into path, which must therefore be a writable array; the
    // descriptor is not needed, as the record is written by name.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(storedrec::write(o, path));
    NqObjectDelete(o);
    NqOBJ *back = storedrec::read(path);
    ::remove(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqBIBASEA_Id), 41) << "a loaded Id stays";
    EXPECT_EQ(get_int(back, NqBISTATICA_Id), 41);
    NqOBJ *fresh = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0}), *site = base();
    EXPECT_GT(get_int(fresh, NqBIBASEA_Id), 41);
    EXPECT_GT(get_int(fresh, NqBISTATICA_Id), 41);
    // Stepping past 41 must land on an odd number again; a plain increment to 42 would fail here.
    EXPECT_EQ(get_int(site, NqBIBASEA_Id) % 2, 1) << "the counter keeps its step";
    for (NqOBJ *x : {back, fresh, site}) NqObjectDelete(x);
}

// Gives the base line tests a suite name of their own while keeping the helpers above.
class BaseLine : public Bibase {};

TEST_F(BaseLine, MatchesItsTransmitterAndReceiverIdsAndKeepsThemInItsRecord)
{
    NqVECTOR pts[2] = {{0, 0, 0}, {3, 0, 0}};
    // 433.5 has an exact binary form, so the comparison after reading back can use a tolerance of
    // zero.
    const NqFLOAT mhz = 433.5;
    NqOBJ *line = (NqOBJ *)NqObjectCreate(NqCLID_BIBASELINE, NqPRIMA_Points, pts, NqBIBASELINEA_TransmitterId, nqw(7),
                                          NqBIBASELINEA_ReceiverId, nqw(4), NqTAG_END);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(line, NqCLID_MEASURE));
    EXPECT_EQ(name(line).rfind("Bibaseline", 0), 0u);
    EXPECT_NEAR(get_float(line, NqBIBASELINEA_Frequency), 1.0, 0);
    NqSetAttrs(line, NqBIBASELINEA_Frequency, &mhz, NqTAG_END);
    // The transmitter's Id goes first and the receiver's last. The middle argument does not affect
    // the match: 99 here and NULL for the copy both succeed, while swapping the outer two fails.
    EXPECT_TRUE(NqSendMsgA3(line, NqBIBASELINEM_MATCHIDS, nqw(7), nqw(99), nqw(4)));
    EXPECT_FALSE(NqSendMsgA3(line, NqBIBASELINEM_MATCHIDS, nqw(4), nqw(99), nqw(7)));
    EXPECT_TRUE(storedrec::rewrites_the_same(line));
    const std::vector<unsigned char> bytes = storedrec::written(line);
    char path[] = "/tmp/nqbaselineXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(storedrec::write(line, path));
    NqOBJ *back = storedrec::read(path);
    ::remove(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqBIBASELINEA_TransmitterId), 7);
    EXPECT_EQ(get_int(back, NqBIBASELINEA_ReceiverId), 4);
    EXPECT_NEAR(get_float(back, NqBIBASELINEA_Frequency), mhz, 0);
    EXPECT_NEAR(get_float(back, NqMEASUREA_Length), 3, 1e-12);
    EXPECT_FALSE(bytes.empty());
    // The copy takes all three.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(line, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(NqSendMsgA3(copy, NqBIBASELINEM_MATCHIDS, nqw(7), NULL, nqw(4)));
    // The measure wire draws it.
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(line, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    // Compares the exact class, which is stricter than the kind test used on the line above, where
    // a base class is enough.
    EXPECT_EQ(((NqOBJECT *)wire)->clid, NqCLID_WIMEASURE);
    for (NqOBJ *x : {wire, copy, back, line}) NqObjectDelete(x);
}

} // namespace
