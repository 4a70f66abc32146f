// The enumeration cycle: its entries stand for a list of values, it shows a value (one not in
// the list too) and a pick is reported as the value of the picked entry.
#include <gtest/gtest.h>

#include "nqgad/nqenumcycle.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "support/host_classes.h"

namespace enumcycle {

using EnumCycleTest = HostClassesFixture;

TEST_F(EnumCycleTest, APickIsReportedAsItsValue)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    const NqINT values[] = {3, 0, 2};
    const char *labels[] = {"average", "union", "boundary", NULL};
    NqOBJ *cycle = (NqOBJ *)NqObjectCreate(NqCLID_ENUMCYCLE, NqWGA_Parent, window, NqENUMCYCLEA_Values, values,
                                           NqENUMCYCLEA_Labels, labels, NqENUMCYCLEA_Active, NqIntToWord(2), NqTAG_END);
    ASSERT_NE(cycle, nullptr);
    NqINT active = -1, shown = -1;
    NqGetAttrs(cycle, NqENUMCYCLEA_Active, &active, NqMXGA_Active, &shown, NqTAG_END);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(shown, 2) << "value 2 is the third entry";
    // A value not in the list is kept and shows no entry.
    NqSetAttrs(cycle, NqENUMCYCLEA_Active, NqIntToWord(7), NqTAG_END);
    NqGetAttrs(cycle, NqENUMCYCLEA_Active, &active, NqMXGA_Active, &shown, NqTAG_END);
    EXPECT_EQ(active, 7);
    EXPECT_EQ(shown, -1);
    // The first entry picked reports 3 to a level's boolean mode.
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_NE(level, nullptr);
    NqSendMsg(cycle, NqWGM_MAPCHANGES, NqWGA_MapToObj, level, NqWGA_MapToTag, NqIntToWord(NqLEVA_Boolean), NqTAG_END);
    ASSERT_TRUE(NqHostGadChooseInt(cycle, 0));
    NqINT mode = -1;
    NqGetAttrs(level, NqLEVA_Boolean, &mode, NqTAG_END);
    EXPECT_EQ(mode, 3);
    NqGetAttrs(cycle, NqENUMCYCLEA_Active, &active, NqTAG_END);
    EXPECT_EQ(active, 3);
    NqObjectDelete(cycle);
    NqObjectDelete(level);
    NqObjectDelete(window);
}

} // namespace enumcycle
