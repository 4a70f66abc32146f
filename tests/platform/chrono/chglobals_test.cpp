// The library's global record shared by its users: it goes with the last of them.
#include <gtest/gtest.h>

#include "chrono/chglobals.h"

using namespace chrono;

TEST(ChGlobals, TheRecordGoesWithItsLastUser)
{
    DLL_DeleteGlobals(); // the program's own use, which other cases may leave
    static const int physics = 0, solids = 0;
    ChGlobals *g = DLL_CreateGlobals(&physics);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(DLL_CreateGlobals(&solids), g) << "one record for both";
    EXPECT_EQ(DLL_CreateGlobals(&solids), g);
    DLL_DeleteGlobals(&solids);
    EXPECT_EQ(GLOBAL_Vars, g) << "the other user still has it";
    DLL_DeleteGlobals(&solids);
    EXPECT_EQ(GLOBAL_Vars, g) << "a user that left leaves nothing more";
    DLL_DeleteGlobals(&physics);
    EXPECT_EQ(GLOBAL_Vars, nullptr);
}
