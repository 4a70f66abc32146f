// The error database, the attribute class and the selectable class.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqattrib.h"
#include "oops/nqerrdb.h"
#include "oops/nqoops.h"
#include "oops/nqslctbl.h"

namespace {

// Each test gets an application of its own, created without a GUI, and registers the class it
// needs with it. The tests then work through class messages or through objects made from the
// class.
class SmallClassesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        ASSERT_NE(app_, nullptr);
    }
    void TearDown() override { NqAppDelete(app_); }
    // Being a member, it exists before SetUp creates the application and is destroyed only after
    // TearDown has deleted it.
    NqTestHome home_;
    NqAPP *app_ = nullptr;
};

// The code travels in the first parameter and the text in the third; the answer is 1 on success.
void *register_error(int code, const char *text)
{
    return NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, (void *)(intptr_t)code, NULL, (void *)text);
}

// Here the code travels in the third parameter, unlike in register_error. An unknown code gives
// null.
const char *error_text(int code)
{
    return (const char *)NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_GETERRORSTRING, NULL, NULL,
                                          (void *)(intptr_t)code);
}

} // namespace

TEST_F(SmallClassesTest, ErrorDatabaseGrowsAndReplaces)
{
    ASSERT_TRUE(NqRegisterErrorDatabaseClass(app_));
    // Registering the class a second time succeeds as well.
    EXPECT_TRUE(NqRegisterErrorDatabaseClass(app_));
    EXPECT_EQ(error_text(999001), nullptr);
    // The strings live until the end of the test, so the checks hold whether or not the database
    // copies them.
    std::string texts[45];
    for (int i = 0; i < 45; i++) {
        texts[i] = "error " + std::to_string(i);
        ASSERT_EQ(register_error(999000 + i, texts[i].c_str()), (void *)1) << i;
    }
    // Reading starts only after all 45 codes, 999000 to 999044, are stored, so early entries must
    // survive the later ones.
    for (int i = 0; i < 45; i++) EXPECT_STREQ(error_text(999000 + i), texts[i].c_str()) << i;
    // A known code gets its text replaced.
    EXPECT_EQ(register_error(999003, "again"), (void *)1);
    EXPECT_STREQ(error_text(999003), "again");
    EXPECT_EQ(error_text(999045), nullptr);
}

TEST_F(SmallClassesTest, AttributeObjectOwnsItsDescriptorName)
{
    ASSERT_TRUE(NqRegisterAttributeClass(app_));
    char first_name[] = "Radius";
    NqTAGNAME d = NqTAGNAME();
    d.name = first_name;
    d.tag = 777500;
    d.type = NqTID_FLOAT;
    NqOBJ *attr = NqObjectCreate(NqCLID_ATTRIBUTE, NqATTRA_TagName, &d, NqATTRA_Integer, 42, NqATTRA_Value,
                                 (void *)0x1234, NqRA_Name, "attr", NqTAG_END);
    ASSERT_NE(attr, nullptr);

    char second_name[] = "Height";
    d.name = second_name;
    d.tag = 777501;
    // The second descriptor replaces the first, so the object has to give up its copy of "Radius"
    // and make one of "Height". The type is still float because d is reused.
    EXPECT_EQ(NqSetAttrs(attr, NqATTRA_TagName, &d, NqTAG_END), 0);
    // Six letters and the terminator fill the seven bytes of second_name exactly.
    strcpy(second_name, "xxxxxx"); // the object keeps its own copy

    NqTAGNAME got = NqTAGNAME();
    void *value = NULL;
    NqINT integer = 0;
    char *name = NULL;
    NqGetAttrs(attr, NqATTRA_TagName, &got, NqATTRA_Value, &value, NqATTRA_Integer, &integer, NqRA_Name, &name,
               NqTAG_END);
    ASSERT_NE(got.name, nullptr);
    EXPECT_STREQ(got.name, "Height");
    // A different address shows that the name is not the caller's buffer.
    EXPECT_NE(got.name, second_name);
    EXPECT_EQ(got.tag, 777501);
    EXPECT_EQ(got.type, NqTID_FLOAT);
    EXPECT_EQ(value, (void *)0x1234);
    EXPECT_EQ(integer, 42);
    EXPECT_STREQ(name, "attr");
    NqObjectDelete(attr); // the sanitizer sees a leaked or doubly freed name
}

TEST_F(SmallClassesTest, SelectableClassPassesEverythingToTheRoot)
{
    ASSERT_TRUE(NqRegisterSlctblClass(app_));
    EXPECT_TRUE(NqRegisterSlctblClass(app_));
    NqCLASS *cl = NqClassFind(NqCLID_SLCTBL);
    ASSERT_NE(cl, nullptr);
    EXPECT_STREQ(cl->object.name, "nqslctbl");
    ASSERT_NE(cl->super, nullptr);
    EXPECT_EQ(cl->super->object.clid, NqCLID_ROOT);
    NqOBJ *obj = NqObjectCreate(NqCLID_SLCTBL, NqTAG_END);
    ASSERT_NE(obj, nullptr);
    // The answer is a number and not just true: it is 2 for the root, which is the direct
    // superclass here.
    EXPECT_EQ(NqObjectIsOfKind(obj, NqCLID_ROOT), 2);
    NqObjectDelete(obj);
}
