// A tracker saved by the tree before its class was a table (tests/data/records/traject.rec):
// it loads with the values it was saved with, and written, read and written again it gives the same bytes.
#include "plugins/objects/traject/nqtraject.h"
#include "support/constructor_fixture.h"
#include "support/stored_records.h"

namespace {

class TrajectStored : public ConstructorFixture {};

TEST_F(TrajectStored, ATrackerLoadsWithItsValuesAndWritesTheSameBytes)
{
    load("nqtraject");
    const std::string file = storedrec::stored("traject.rec");
    NqOBJ *tracker = storedrec::read(file);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_Mode), 1);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_LineType), 2);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_MaxCount), 7);
    EXPECT_EQ(get_float(tracker, NqTRAJECTA_LineWidth), 0.5);
    EXPECT_EQ(get_float(tracker, NqTRAJECTA_Step), 0.25);
    EXPECT_TRUE(storedrec::rewrites_the_same(tracker));
    NqObjectDelete(tracker);
}

} // namespace
