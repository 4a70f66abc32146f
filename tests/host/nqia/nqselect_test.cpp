// The selection class 19 keeps the object types plug-ins register, with copies of their names.
#include "nqiatest.h"

#include <string.h>

#include "nqia/nqselect.h"

namespace {

using namespace iatest;

using SelectTest = IaTest;

// Registers types from a reused name buffer and reads the list back by index. Registering 2571
// again changes its name but keeps its place, so two entries remain; an id of 0 or a null name is
// refused with 0.
TEST_F(SelectTest, ObjectTypesKeepCopiesOfTheirNamesAndARegisterAgainRenames)
{
    char name[16];
    strcpy(name, "Measure");
    struct Case {
        NqCLID clid;
        const char *name;
        int answer;
    } cases[] = {{2571, name, 1}, {2579, "Angle Measure", 1}, {2571, "Distance", 1}, {0, "none", 0}, {2594, NULL, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(NqWordToInt(NqSendClassMsg3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(c.clid),
                                              (void *)c.name, NqTAG_END)),
                  c.answer)
            << c.clid;
        // Overwrites the buffer after each registration, so a kept pointer would show up as
        // "scribbled".
        strcpy(name, "scribbled");
    }
    ASSERT_EQ(NqSelectObjTypeCount(), 2);
    NqCLID clid = 0;
    EXPECT_STREQ(NqSelectObjType(0, &clid), "Distance");
    EXPECT_EQ(clid, 2571u);
    EXPECT_STREQ(NqSelectObjType(1, &clid), "Angle Measure");
    EXPECT_EQ(NqSelectObjType(2, &clid), nullptr);
}

} // namespace
