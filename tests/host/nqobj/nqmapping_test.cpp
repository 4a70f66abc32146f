// The host's texture mappings: both kinds are mappings with a copied material name, the parallel
// mapping measures its box on its corners and a size moves the corner, the rest is kept.
#include <math.h>
#include <string.h>

#include "nqobj/nqmapping.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"

namespace {

// Fixture that readies the app for the mapping tests: every test here starts with the system
// classes and the object classes registered, in that order, on the app the base fixture supplies.
class MappingTest : public AppFixture {
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, since both registrations below use app. A failed
        // ASSERT in SetUp makes the test framework skip the test body, so no test runs with half
        // the classes missing.
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
};

} // namespace

// Runs the same checks on both class ids: the kind is asked for by the two base classes, then the
// material name is read back after the caller's buffer has changed.
TEST_F(MappingTest, BothKindsAreMappingsThatCopyTheirMaterialName)
{
    for (NqCLID clid : {NqCLID_PARALLELMAPPING, NqCLID_DEFAULTMAPPING}) {
        SCOPED_TRACE(clid);
        // A writable array and not a literal, because the test overwrites it in place below;
        // "glass" has the same five letters as "brick", so it fits with its terminator.
        char name[] = "brick";
        NqOBJ *map = (NqOBJ *)NqObjectCreate(clid, NqMAPA_MaterialName, name, NqTAG_END);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(map, NqCLID_MAPPING));
        EXPECT_TRUE(NqObjectIsOfKind(map, NqCLID_PRIMITIVE));
        // Overwriting the buffer after creation tells a copy from a kept pointer: a mapping that
        // had stored the pointer would now answer "glass".
        strcpy(name, "glass");
        char *kept = nullptr;
        NqGetAttrs(map, NqMAPA_MaterialName, &kept, NqTAG_END);
        ASSERT_NE(kept, nullptr);
        EXPECT_STREQ(kept, "brick");
        NqObjectDelete(map);
    }
}

TEST_F(MappingTest, ParallelBoxSizesAreTheCornerDistancesAndASizeMovesItsCorner)
{
    // The edges from p0 are (3, 4, 0), (0, 0, 2) and (0, -1, 0), so the sizes are 5, 2 and 1. The
    // first edge is slanted and the last one negative, which shows that a size is a distance and
    // not a coordinate difference.
    const NqVECTOR p0 = {1, 2, 3}, p1 = {4, 6, 3}, p2 = {1, 2, 5}, p3 = {1, 1, 3};
    NqOBJ *map = (NqOBJ *)NqObjectCreate(NqCLID_PARALLELMAPPING, NqPARMAPA_P0, &p0, NqPARMAPA_P1, &p1, NqPARMAPA_P2,
                                         &p2, NqPARMAPA_P3, &p3, NqTAG_END);
    ASSERT_NE(map, nullptr);
    struct Size {
        NqINT size, corner;
        NqFLOAT length;
        NqVECTOR moved; // the corner after the size is set to twice its length
    };
    // Doubling a size doubles the edge from p0: for the width, (1, 2, 3) + 2 * (3, 4, 0) = (7, 10,
    // 3). For the depth, 2 + 2 * -1 = 0 in s, so the edge keeps its direction.
    const Size sizes[] = {{NqPARMAPA_Width, NqPARMAPA_P1, 5, {7, 10, 3}},
                          {NqPARMAPA_Height, NqPARMAPA_P2, 2, {1, 2, 7}},
                          {NqPARMAPA_Depth, NqPARMAPA_P3, 1, {1, 0, 3}}};
    // All three sizes are changed on the same mapping in turn, so the later lengths also show that
    // an earlier size moved only its own corner.
    for (const Size &s : sizes) {
        SCOPED_TRACE(s.size);
        // No length is negative, so a -1 left here means that the attribute was not answered.
        NqFLOAT length = -1;
        NqGetAttrs(map, s.size, &length, NqTAG_END);
        EXPECT_NEAR(length, s.length, 1e-12);
        // Float attributes are passed by address, so the doubled length needs a variable of its
        // own.
        const NqFLOAT twice = 2 * s.length;
        NqSetAttrs(map, s.size, &twice, NqTAG_END);
        NqVECTOR corner = {0, 0, 0}, origin = {0, 0, 0};
        NqGetAttrs(map, s.corner, &corner, NqPARMAPA_P0, &origin, NqTAG_END);
        EXPECT_NEAR(corner.r, s.moved.r, 1e-12);
        EXPECT_NEAR(corner.s, s.moved.s, 1e-12);
        EXPECT_NEAR(corner.t, s.moved.t, 1e-12);
        EXPECT_EQ(origin.r, p0.r);
    }
    NqObjectDelete(map);
}

TEST_F(MappingTest, SwitchesTypesAndChannelsAreKept)
{
    // Integer switches travel in the tag value itself through NqIntToWord, while the channel name
    // below is passed as a string pointer.
    NqOBJ *par = (NqOBJ *)NqObjectCreate(NqCLID_PARALLELMAPPING, NqPARMAPA_Roll, NqIntToWord(1), NqTAG_END);
    NqOBJ *def = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqDEFMAPA_Type, NqIntToWord(NqDEFMAPTYPE_CUSTOM),
                                         NqDEFMAPA_Channel, "uv2", NqTAG_END);
    ASSERT_NE(par, nullptr);
    ASSERT_NE(def, nullptr);
    NqINT roll = 0, type = 0;
    char *channel = nullptr;
    NqGetAttrs(par, NqPARMAPA_Roll, &roll, NqTAG_END);
    NqGetAttrs(def, NqDEFMAPA_Type, &type, NqDEFMAPA_Channel, &channel, NqTAG_END);
    EXPECT_EQ(roll, 1);
    EXPECT_EQ(type, NqDEFMAPTYPE_CUSTOM);
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel, "uv2");
    NqObjectDelete(par);
    NqObjectDelete(def);
}

TEST_F(MappingTest, NormalisingTheSpaceCentresItOnTheBoxAndKeepsTheCornersInPlace)
{
    // A box with edges of length 2 along the axes, starting at (2, 0, 0); its centre is therefore
    // (2 + 1, 0 + 1, 0 + 1) = (3, 1, 1).
    const NqVECTOR corners[4] = {{2, 0, 0}, {4, 0, 0}, {2, 2, 0}, {2, 0, 2}};
    const NqINT tags[4] = {NqPARMAPA_P0, NqPARMAPA_P1, NqPARMAPA_P2, NqPARMAPA_P3};
    NqOBJ *map = (NqOBJ *)NqObjectCreate(NqCLID_PARALLELMAPPING, tags[0], &corners[0], tags[1], &corners[1], tags[2],
                                         &corners[2], tags[3], &corners[3], NqTAG_END);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(NqSendMsgA3(map, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL));
    NqVECTOR origin = {0, 0, 0};
    // The point is converted in place. The origin of the normalised space must land on the centre
    // of the box in absolute space.
    NqSendMsgA3(map, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    EXPECT_NEAR(origin.r, 3, 1e-12);
    EXPECT_NEAR(origin.s, 1, 1e-12);
    EXPECT_NEAR(origin.t, 1, 1e-12);
    for (int i = 0; i < 4; i++) {
        // NAN compares near to nothing, so a corner that is not written fails the checks instead
        // of passing on a leftover value.
        NqVECTOR p = {NAN, NAN, NAN};
        NqGetAttrs(map, tags[i], &p, NqTAG_END);
        // Normalising may change the corner values held in the object's own space; only their
        // absolute positions have to stay, hence the conversion before comparing.
        NqSendMsgA3(map, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        EXPECT_NEAR(p.r, corners[i].r, 1e-12) << i;
        EXPECT_NEAR(p.s, corners[i].s, 1e-12) << i;
        EXPECT_NEAR(p.t, corners[i].t, 1e-12) << i;
    }
    NqObjectDelete(map);
}
