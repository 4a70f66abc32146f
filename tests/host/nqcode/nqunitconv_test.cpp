// The host's unit converter: the texts of lengths, angles, areas, volumes and positions.
#include <math.h>
#include <string.h>

#include <string>

#include "nqcode/nqcodestandin.h"
#include "core/nqvector.h"
#include "nqcode/nqunitconv.h"
#include "support/app_fixture.h"

namespace {

// Each test gets its own converter, made in SetUp once the code classes are registered and deleted
// before the base fixture is torn down. The tests set the number of decimals as an attribute on
// it, then send a method with the kind, the address of the value and a buffer, and compare the
// text left there.
class UnitConv : public AppFixture {
  protected:
    NqOBJ *uc = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        uc = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
        ASSERT_NE(uc, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(uc);
        AppFixture::TearDown();
    }
};

} // namespace

TEST_F(UnitConv, WritesEachKindInItsUnit)
{
    // The longest text of the table: 17, 16 and 26 characters with two spaces and the unit make
    // 63, so the bound must be at least 64 with the terminator.
    const NqVECTOR big = {-1e300, 1e300, -999999999999999.0};
    // The method decides which of value and vector is sent; the other is ignored. Angles go in as
    // radians, so M_PI / 2 reads as 90 degrees. 1.25 with one decimal is an exact tie and goes to
    // the even digit, 1.2.
    struct Case {
        int method, kind, decimals;
        NqFLOAT value;
        NqVECTOR vector;
        const char *text;
    } cases[] = {
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_LENGTH, 3, 1.5, {}, "1.500 m"},
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_ANGLE, 3, M_PI / 2, {}, "90.000 deg"},
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_AREA, 2, 2, {}, "2.00 m2"},
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_VOLUME, 0, 2.6, {}, "3 m3"},
        {NqUNITCONVM_FLOATTOSTRING, 3, 1, 1.25, {}, "1.2"}, // a kind it does not know: the number
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_LENGTH, 3, -0.0, {}, "0.000 m"},
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_LENGTH, 2, 1234567e20, {}, "1.23e+26 m"},
        {NqUNITCONVM_FLOATTOSTRING, NqUNIT_LENGTH, 42, 1, {}, "1.000000000 m"}, // at most 9 decimals
        {NqUNITCONVM_VECTORTOSTRING, NqUNIT_LENGTH, 3, 0, {1, 2, 3}, "1.000 2.000 3.000 m"},
        {NqUNITCONVM_VECTORTOSTRING, NqUNIT_LENGTH, 9, 0, big,
         "-1.000000000e+300 1.000000000e+300 -999999999999999.000000000 m"},
    };
    for (const Case &c : cases) {
        // The decimals stay on the converter between rows, so every row sets its own.
        NqSetAttrs(uc, NqUNITCONVA_Decimals, nqw(c.decimals), NqTAG_END);
        // Twice the bound, so that a text running over it lands on the X filling inside the array,
        // where the check below sees it.
        char buffer[2 * NqUNITCONV_MAXTEXT];
        memset(buffer, 'X', sizeof buffer);
        const void *value = c.method == NqUNITCONVM_FLOATTOSTRING ? (const void *)&c.value : &c.vector;
        EXPECT_EQ(NqSendMsgA3(uc, c.method, nqw(c.kind), (void *)value, buffer), buffer) << c.text;
        EXPECT_STREQ(buffer, c.text);
        EXPECT_LT(strlen(buffer), (size_t)NqUNITCONV_MAXTEXT);
        EXPECT_EQ(buffer[NqUNITCONV_MAXTEXT], 'X'); // nothing written past the bound
    }
}

TEST_F(UnitConv, WritesNothingWithoutAValueOrABuffer)
{
    NqFLOAT v = 1;
    char buffer[8] = "keep";
    EXPECT_EQ(NqSendMsgA3(uc, NqUNITCONVM_FLOATTOSTRING, nqw(0), nullptr, buffer), nullptr);
    EXPECT_EQ(NqSendMsgA3(uc, NqUNITCONVM_VECTORTOSTRING, nqw(0), nullptr, buffer), nullptr);
    EXPECT_EQ(NqSendMsgA3(uc, NqUNITCONVM_FLOATTOSTRING, nqw(0), &v, nullptr), nullptr);
    EXPECT_STREQ(buffer, "keep");
    // Nothing was set on this converter, so the answer is its default; -1 would show that the
    // attribute was not answered.
    NqINT decimals = -1;
    NqGetAttrs(uc, NqUNITCONVA_Decimals, &decimals, NqTAG_END);
    EXPECT_EQ(decimals, 3);
}
