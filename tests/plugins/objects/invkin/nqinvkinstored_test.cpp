// A handle saved by the tree before its class was a table (tests/data/records/invkin.rec: a
// handle with snap-to and a weight, bound to the two joints of a skeleton): it loads with the
// values it was saved with, and written, read and written again it gives the same bytes.
#include "plugins/objects/invkin/nqinvkin.h"
#include "support/constructor_fixture.h"
#include "support/stored_records.h"

namespace {

class InvKinStored : public ConstructorFixture {};

TEST_F(InvKinStored, AHandleLoadsWithItsValuesAndWritesTheSameBytes)
{
    load("nqinvkin");
    const std::string file = storedrec::stored("invkin.rec");
    NqOBJ *h = storedrec::read(file);
    ASSERT_NE(h, nullptr);
    EXPECT_VEC_NEAR(get_vec(h, NqINVKINA_Position), (NqVECTOR{0, 0, 0}), 1e-12);
    EXPECT_VEC_NEAR(get_vec(h, NqINVKINA_Direction), (NqVECTOR{0, 0, 2}), 1e-12);
    EXPECT_EQ(get_int(h, NqINVKINA_Snapto), 1);
    EXPECT_EQ(get_float(h, NqINVKINA_Weight), 0.625);
    EXPECT_EQ(get_float(h, NqINVKINA_Radius), 2);
    EXPECT_TRUE(storedrec::rewrites_the_same(h));
    NqObjectDelete(h);
}

} // namespace
