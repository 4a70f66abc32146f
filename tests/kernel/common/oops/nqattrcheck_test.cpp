// Values given for an attribute other than through SET (oops/nqattrcheck.h): each follows its
// row's rule exactly as a SET of the row does, reports as the table does, and an object's row
// is found in its own class before the superclass's.
#include <math.h>

#include <limits>
#include <vector>

#include "oops/nqattrcheck.h"
#include "oops/nqmodel.h"
#include "oops/nqvalcheck.h"
#include "oops_fixture.h"

namespace {

enum : NqCLID { CLID_DIAL = 3110, CLID_KNOB = 3111, CLID_PLAIN = 3112 };
enum {
    DIA_Width = CLID_DIAL * 1000 + 500, // float above 0, at most 100 (refused beyond)
    DIA_Angle,                          // float 0..360 (clamped)
    DIA_Spot,                           // vector, no bound
    DIA_Shown,                          // float, shown range -1..1 (clamped to it)
    DIA_Step,                           // private float, floor 1 (clamped): a method's own argument
    KNA_Unknown = CLID_KNOB * 1000 + 500,
};

struct DialData {
    NqFLOAT width, angle;
    NqVECTOR spot;
    NqFLOAT shown, step;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

const NqTAGNAME dial_attrs[] = {
    NqField("Width", DIA_Width, NqTID_FLOAT, NqIN(DialData, width)).above(0).ceiling(100),
    NqField("Angle", DIA_Angle, NqTID_FLOAT, NqIN(DialData, angle)).range(0, 360),
    NqField("Spot", DIA_Spot, NqTID_VECTOR, NqIN(DialData, spot)),
    NqField("Shown", DIA_Shown, NqTID_FLOAT, NqIN(DialData, shown)).shown_range(-1, 1),
    NqField("Step", DIA_Step, NqTID_FLOAT, NqIN(DialData, step)).floor(1).hidden(),
    NqTAGNAME{},
};
const DialData dial_defaults = {1, 0, {0, 0, 0}, 0, 1};
const NqATTRCLASS dial_class = {dial_attrs, &dial_defaults, "Dial", nullptr, nullptr, nullptr};

// The knob lists the dial's width with a tighter ceiling.
const NqTAGNAME knob_attrs[] = {
    NqListed("Width", DIA_Width, NqTID_FLOAT).above(0).ceiling(10),
    NqTAGNAME{},
};
const NqATTRCLASS knob_class = {knob_attrs, nullptr, "Knob", nullptr, nullptr, nullptr};

void *dial_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dial_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *knob_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &knob_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A subclass without a table of its own.
void *plain_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class AttrCheck : public OopsTest {
  protected:
    NqOBJ *dial = nullptr, *knob = nullptr, *plain = nullptr;
    void SetUp() override
    {
        OopsTest::SetUp();
        NqValueReportsRestart();
        ASSERT_TRUE(NqRegisterModelClass(&app));
        ASSERT_TRUE(NqClassCreate(NqCLID_MODEL, CLID_DIAL, dial_dispatch, (int)sizeof(DialData), NqTAG_END));
        ASSERT_TRUE(NqClassCreate(CLID_DIAL, CLID_KNOB, knob_dispatch, 0, NqTAG_END));
        ASSERT_TRUE(NqClassCreate(CLID_DIAL, CLID_PLAIN, plain_dispatch, 0, NqTAG_END));
        dial = (NqOBJ *)NqObjectCreate(CLID_DIAL, NqTAG_END);
        knob = (NqOBJ *)NqObjectCreate(CLID_KNOB, NqTAG_END);
        plain = (NqOBJ *)NqObjectCreate(CLID_PLAIN, NqTAG_END);
        ASSERT_TRUE(dial && knob && plain);
    }
    void TearDown() override
    {
        for (NqOBJ *o : {dial, knob, plain})
            if (o) NqObjectDelete(o);
        OopsTest::TearDown();
    }
};

// Each value checked by its row answers and reports what a SET of the same row does with it.
TEST_F(AttrCheck, AValueFollowsItsRowAsASetOfTheRowDoes)
{
    const struct {
        NqINT tag;
        NqFLOAT given;
        bool refused;
        NqFLOAT taken; // the value after the check (clamped) where it is taken
        const char *report;
    } cases[] = {
        {DIA_Width, 2.5, false, 2.5, nullptr},
        {DIA_Width, 100, false, 100, nullptr},
        {DIA_Width, 0, true, 0, "Dial: Width refuses 0, not above 0"},
        {DIA_Width, -3, true, 0, "Dial: Width refuses -3, not above 0"},
        {DIA_Width, 150, true, 0, "Dial: Width refuses 150, above 100"},
        {DIA_Width, nan_, true, 0, "Dial: Width refuses"},
        {DIA_Angle, 90, false, 90, nullptr},
        {DIA_Angle, 400, false, 360, nullptr},
        {DIA_Angle, -10, false, 0, nullptr},
        {DIA_Angle, inf, true, 0, "Dial: Angle refuses inf"},
        {DIA_Angle, -inf, true, 0, "Dial: Angle refuses -inf"},
        {DIA_Angle, 1e300, true, 0, "Dial: Angle refuses 1e+300"},
        {DIA_Shown, 5, false, 1, nullptr},
        {DIA_Shown, -0.5, false, -0.5, nullptr},
        {DIA_Step, 0.25, false, 1, nullptr},
        {DIA_Step, 7, false, 7, nullptr},
    };
    for (const auto &c : cases) {
        errors.clear();
        NqValueReportsRestart();
        NqFLOAT v = c.given;
        EXPECT_EQ(NqAttrRefuses(&dial_class, c.tag, &v, 1), c.refused ? 1 : 0) << c.tag << " " << c.given;
        if (!c.refused) {
            EXPECT_EQ(v, c.taken) << c.tag << " " << c.given;
        }
        ASSERT_EQ(errors.size(), c.report ? 1u : 0u) << c.tag << " " << c.given;
        if (c.report) {
            EXPECT_NE(errors[0].find(c.report), std::string::npos) << errors[0];
        }
        // A SET of the row: refused keeps the old value, taken keeps the same value.
        errors.clear();
        NqValueReportsRestart();
        const NqFLOAT before = -777;
        NqFLOAT old = 0;
        NqGetAttrs(dial, c.tag, &old, NqTAG_END);
        NqFLOAT w = c.given;
        NqSetAttrs(dial, c.tag, &w, NqTAG_END);
        NqFLOAT now = before;
        NqGetAttrs(dial, c.tag, &now, NqTAG_END);
        EXPECT_EQ(now, c.refused ? old : c.taken) << c.tag << " " << c.given;
        EXPECT_EQ(errors.size(), c.report ? 1u : 0u) << c.tag << " " << c.given;
    }
}

TEST_F(AttrCheck, SeveralValuesAreRefusedTogetherWhenOneIsAndClampedEachOtherwise)
{
    NqFLOAT points[6] = {1, 2, 3, 4, nan_, 6};
    EXPECT_EQ(NqAttrRefuses(&dial_class, DIA_Spot, points, 6), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Dial: Spot refuses nan"), std::string::npos) << errors[0];
    points[4] = 5;
    EXPECT_EQ(NqAttrRefuses(&dial_class, DIA_Spot, points, 6), 0);
    // A bound that refuses refuses the whole list for one value beyond it; one that clamps
    // clamps each value.
    NqFLOAT widths[3] = {1, 2, 300};
    EXPECT_EQ(NqAttrRefuses(&dial_class, DIA_Width, widths, 3), 1);
    NqFLOAT angles[3] = {-5, 45, 720};
    EXPECT_EQ(NqAttrRefuses(&dial_class, DIA_Angle, angles, 3), 0);
    EXPECT_EQ(std::vector<NqFLOAT>(angles, angles + 3), (std::vector<NqFLOAT>{0, 45, 360}));
    // Nothing to check is taken; missing values or rows are refused with a report.
    EXPECT_EQ(NqAttrRefuses(&dial_class, DIA_Spot, nullptr, 0), 0);
    errors.clear();
    EXPECT_EQ(NqAttrRefuses(&dial_class, DIA_Spot, nullptr, 3), 1);
    EXPECT_EQ(NqAttrRefuses(&dial_class, KNA_Unknown, points, 3), 1);
    EXPECT_EQ(NqAttrRefuses(nullptr, DIA_Spot, points, 3), 1);
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(AttrCheck, AnObjectsRowIsItsOwnClasssBeforeTheSuperclasss)
{
    const struct {
        NqOBJ *obj;
        NqFLOAT width;
        bool refused;
        const char *report;
    } cases[] = {
        {dial, 50, false, nullptr},
        {knob, 50, true, "Knob: Width refuses 50, above 10"}, // the knob's listed row
        {knob, 5, false, nullptr},
        {plain, 50, false, nullptr}, // no table: the dial's row
        {plain, 150, true, "Dial: Width refuses 150, above 100"},
    };
    for (const auto &c : cases) {
        errors.clear();
        NqFLOAT v = c.width;
        EXPECT_EQ(NqObjAttrRefuses(c.obj, DIA_Width, &v, 1), c.refused ? 1 : 0) << c.width;
        ASSERT_EQ(errors.size(), c.report ? 1u : 0u) << c.width;
        if (c.report) {
            EXPECT_NE(errors[0].find(c.report), std::string::npos) << errors[0];
        }
    }
    const NqATTRCLASS *ac = nullptr;
    EXPECT_EQ(NqObjAttrRow(plain, DIA_Angle, &ac), NqAttrRow(&dial_class, DIA_Angle));
    EXPECT_EQ(ac, &dial_class);
    errors.clear();
    NqFLOAT v = 1;
    EXPECT_EQ(NqObjAttrRefuses(knob, KNA_Unknown, &v, 1), 1);
    EXPECT_EQ(NqObjAttrRefuses(nullptr, DIA_Width, &v, 1), 1);
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
