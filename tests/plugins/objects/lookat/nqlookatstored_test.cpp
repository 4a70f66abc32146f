// A look-at saved by the tree before its class was a table (tests/data/records/lookat.rec: one
// that evaluated once, recording its configuration, and was moved after): it loads with the
// values it was saved with, and written, read and written again it gives the same bytes.
#include "plugins/objects/lookat/nqlookat.h"
#include "support/constructor_fixture.h"
#include "support/stored_records.h"

namespace {

class LookAtStored : public ConstructorFixture {};

TEST_F(LookAtStored, ALookAtLoadsWithItsValuesAndWritesTheSameBytes)
{
    load("nqlookat");
    const std::string file = storedrec::stored("lookat.rec");
    NqOBJ *l = storedrec::read(file);
    ASSERT_NE(l, nullptr);
    EXPECT_VEC_NEAR(get_vec(l, NqLOOKATA_Position), (NqVECTOR{1.5, 2, 3}), 1e-12);
    EXPECT_VEC_NEAR(get_vec(l, NqLOOKATA_Direction), (NqVECTOR{1, 2.5, 4}), 1e-12);
    EXPECT_EQ(get_int(l, NqLOOKATA_Heading), 1);
    EXPECT_EQ(get_int(l, NqLOOKATA_Pitching), 0);
    EXPECT_EQ(get_int(l, NqLOOKATA_Banking), 1);
    EXPECT_TRUE(storedrec::rewrites_the_same(l));
    NqObjectDelete(l);
}

} // namespace
