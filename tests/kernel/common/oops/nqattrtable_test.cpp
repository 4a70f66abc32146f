// A class written as a struct and a table (oops/nqattrtable.h): the kernel's SET, GET, bounds,
// texts, accessors, class attributes, announcements, hook, copies and record fields.
#include <math.h>
#include <string.h>
#include <stdio.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "core/nqvector.h"
#include "oops/nqattrtable.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "oops_fixture.h"

namespace {

enum : NqCLID { CLID_BASE = 3100, CLID_GAUGE = 3101 };
enum {
    BASEA_Level = CLID_BASE * 1000 + 500, // int the superclass keeps
    BASEA_Mode,                           // int the superclass keeps and the gauge follows (0..100)
    GA_Count = CLID_GAUGE * 1000 + 500,   // int, 10 to 1000 (clamped)
    GA_Steps,                             // int 1..8, refused beyond
    GA_Length,                            // float above 0, at most 1000 (refused)
    GA_Offset,                            // vector
    GA_On,                                // boolean in a byte
    GA_Label,                             // owned text, at most 5 characters (cut)
    GA_Code,                              // text buffer of 4 (refused when longer)
    GA_Side,                              // float kept in a side record through an accessor
    GA_Secret,                            // private int
    GA_Points,                            // constant
    GA_Late,                              // int saved since version 2
    GA_Limit,                             // class attribute, floor 1
    GA_Shade,                             // class attribute the class answers only while it has one
    GA_Marks,                             // vectors kept through accessors, counted by GA_MarkCount
    GA_MarkCount,                         // read only, 1..4 (refused beyond)
    GA_Pins,                              // vectors kept through accessors, counted by GA_PinCount
    GA_PinCount,                          // floor 0, no ceiling
    GA_Size,                              // int 0..100, refused beyond: what the next three follow
    GA_Index,                             // int, an index into the size (0 .. size - 1), refused beyond
    GA_Order,                             // int 1 .. size (clamped)
    GA_Knots,                             // floats kept through accessors: size + order of them
    GA_Far,                               // int with a floor no integer reaches
    GA_Beads,                             // vectors kept through accessors, counted by GA_BeadCount
    GA_BeadCount,                         // read only: the steps
    GA_Fixed,                             // int given at creation, only repeated later
    GA_Held,                              // object kept referenced while stored
};

struct GaugeData {
    NqINT count;
    NqINT steps;
    NqFLOAT length;
    NqVECTOR offset;
    NqUBYTE on;
    char *label;
    char code[5];
    NqINT secret;
    NqINT late;
    NqINT size, index, order, far;
    NqINT fixed, created;
    NqOBJ *held;
};

// The value the accessor rows keep outside the instance, by object.
std::map<NqOBJ *, NqFLOAT> side;
int side_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = side[obj];
    return 1;
}
int side_set(NqCLASS *, NqOBJ *obj, void *v)
{
    side[obj] = *(const NqFLOAT *)v;
    return 1;
}

// The marks the array rows keep outside the instance, by object; what the setter was handed.
std::map<NqOBJ *, std::vector<NqVECTOR>> marks;
int marks_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqVECTOR **)v = marks[obj].data();
    return 1;
}
int marks_set(NqCLASS *, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *a = (const NqATTRARRAY *)v;
    if (!a->values) return 0;
    marks[obj].assign((const NqVECTOR *)a->values, (const NqVECTOR *)a->values + a->count);
    return 1;
}
int mark_count_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)marks[obj].size();
    return 1;
}
// The beads, by object: as many as the gauge has steps.
std::map<NqOBJ *, std::vector<NqVECTOR>> beads;
int beads_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqVECTOR **)v = beads[obj].data();
    return 1;
}
int beads_set(NqCLASS *, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *a = (const NqATTRARRAY *)v;
    if (!a->values) return 0;
    beads[obj].assign((const NqVECTOR *)a->values, (const NqVECTOR *)a->values + a->count);
    return 1;
}
int bead_count_get(NqCLASS *, NqOBJ *obj, void *v)
{
    NqGetAttrs(obj, GA_Steps, (NqINT *)v, NqTAG_END);
    return 1;
}
// The counts the pins' setter was handed.
std::vector<NqINT> pin_counts;
int pins_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqVECTOR **)v = nullptr;
    return 1;
}
int pins_set(NqCLASS *, NqOBJ *, void *v)
{
    pin_counts.push_back(((const NqATTRARRAY *)v)->count);
    return 1;
}
int pin_count_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    return 1;
}
// The knots, by object.
std::map<NqOBJ *, std::vector<NqFLOAT>> knots;
int knots_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT **)v = knots[obj].data();
    return 1;
}
int knots_set(NqCLASS *, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *a = (const NqATTRARRAY *)v;
    if (!a->values) return 0;
    knots[obj].assign((const NqFLOAT *)a->values, (const NqFLOAT *)a->values + a->count);
    return 1;
}

NqINT class_limit = 3;
// The class's own shade, answered while `shade_own` is set; else the superclass's answers.
bool shade_own = false;
NqINT class_shade = 0;
const NqINT BASE_SHADE = 42;
int shade_get(NqCLASS *, NqOBJ *, void *v)
{
    if (!shade_own) return 0;
    *(NqINT *)v = class_shade;
    return 1;
}
int shade_set(NqCLASS *, NqOBJ *, void *v)
{
    class_shade = *(const NqINT *)v;
    return 1;
}

struct Seen {
    int hooks = 0, announcements = 0, base_sets = 0;
    std::vector<NqINT> hooked, announced;
    std::vector<int> why;
    // The followed mode: what `before` was handed and how many SETs the superclass had by then,
    // and the same for the hook.
    std::vector<NqINT> before_values, hooked_modes;
    std::vector<int> before_base_sets, hook_base_sets;
} seen;

// The mode the gauge takes in place of its superclass.
const NqINT MODE_OWN = 13;
int mode_before(NqCLASS *, NqOBJ *, const NqTAG *given)
{
    seen.before_values.push_back(NqWordToInt(given->value));
    seen.before_base_sets.push_back(seen.base_sets);
    return NqWordToInt(given->value) != MODE_OWN;
}

const NqTAGNAME gauge_attrs[] = {
    NqField("Count", GA_Count, NqTID_INTEGER, NqIN(GaugeData, count)).ceiling(1000).floor(10).saved(1),
    NqField("Steps", GA_Steps, NqTID_INTEGER, NqIN(GaugeData, steps)).range(1, 8).refused().saved(2),
    NqField("Length", GA_Length, NqTID_FLOAT, NqIN(GaugeData, length)).above(0).ceiling(1000).unit("m").saved(3),
    NqField("Offset", GA_Offset, NqTID_VECTOR, NqIN(GaugeData, offset)).animated().saved(4),
    NqField("On", GA_On, NqTID_BOOLEAN, NqIN(GaugeData, on)).saved(5),
    NqField("Label", GA_Label, NqTID_STRING, NqIN(GaugeData, label)).max_length(5).saved(6),
    NqField("Code", GA_Code, NqTID_STRING, NqIN(GaugeData, code)).refused(),
    NqAccess("Side", GA_Side, NqTID_FLOAT, side_get, side_set).saved(7),
    NqField("Secret", GA_Secret, NqTID_INTEGER, NqIN(GaugeData, secret)).hidden(),
    NqConstant("Points", GA_Points, 4),
    NqField("Late", GA_Late, NqTID_INTEGER, NqIN(GaugeData, late)).saved(8, 2),
    NqListed("Level", BASEA_Level, NqTID_INTEGER).ceiling(100),
    NqFollowed("Mode", BASEA_Mode, NqTID_INTEGER, mode_before).ceiling(100),
    NqAccess("Marks", GA_Marks, NqTID_VECTOR, marks_get, marks_set).flagged(NqTNF_ARRAY).counted(GA_MarkCount),
    NqAccess("MarkCount", GA_MarkCount, NqTID_INTEGER, mark_count_get, nullptr).range(1, 4).refused(),
    NqAccess("Pins", GA_Pins, NqTID_VECTOR, pins_get, pins_set).flagged(NqTNF_ARRAY).counted(GA_PinCount),
    NqAccess("PinCount", GA_PinCount, NqTID_INTEGER, pin_count_get, nullptr).floor(0),
    NqField("Size", GA_Size, NqTID_INTEGER, NqIN(GaugeData, size)).range(0, 100).refused(),
    NqField("Index", GA_Index, NqTID_INTEGER, NqIN(GaugeData, index)).floor(0).below_row(GA_Size).refused(),
    NqField("Order", GA_Order, NqTID_INTEGER, NqIN(GaugeData, order)).at_most_row(GA_Size).floor(1),
    NqAccess("Knots", GA_Knots, NqTID_FLOAT, knots_get, knots_set).flagged(NqTNF_ARRAY).counted_sum(GA_Size, GA_Order),
    NqField("Far", GA_Far, NqTID_INTEGER, NqIN(GaugeData, far)).floor(5e9),
    NqAccess("Beads", GA_Beads, NqTID_VECTOR, beads_get, beads_set).flagged(NqTNF_ARRAY).counted(GA_BeadCount),
    NqAccess("BeadCount", GA_BeadCount, NqTID_INTEGER, bead_count_get, nullptr).floor(0),
    NqGivenAtCreation<GaugeData, &GaugeData::fixed, &GaugeData::created>("Fixed", GA_Fixed),
    NqHeldObject<GaugeData, &GaugeData::held>("Held", GA_Held),
    NqTAGNAME{},
};
const NqTAGNAME gauge_class_attrs[] = {
    NqClassVar("Limit", GA_Limit, NqTID_INTEGER, &class_limit).floor(1),
    NqAccess("Shade", GA_Shade, NqTID_INTEGER, shade_get, shade_set),
    NqTAGNAME{},
};

const GaugeData gauge_defaults = {10, 1, 1.0, {0, 0, 0}, 1, (char *)"gauge", "ab", 0, 7, 4, 0, 2, 0, 0, 0, nullptr};

void gauge_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_CREATE) ((GaugeData *)NqCL_IADDR(cl, obj))->created = 1;
    seen.hooks++;
    seen.why.push_back(why);
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        seen.hooked.push_back(t->ident);
        if (t->ident != BASEA_Mode) continue;
        seen.hooked_modes.push_back(NqWordToInt(t->value));
        seen.hook_base_sets.push_back(seen.base_sets);
    }
}

const NqATTRCLASS gauge_class = {gauge_attrs, &gauge_defaults, "Gauge", nullptr, gauge_changed, gauge_class_attrs};

// The superclass: a model that keeps one int and counts the SETs it receives.
void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SET || method == NqRM_GET) {
        if (method == NqRM_SET) seen.base_sets++;
        NqTAG *state = (NqTAG *)p3, *t;
        NqINT *kept = (NqINT *)NqCL_IADDR(cl, obj); // the level, the mode
        while ((t = NqTagNext(&state)) != NULL)
            if (t->ident == BASEA_Level || t->ident == BASEA_Mode) {
                NqINT *at = kept + (t->ident == BASEA_Mode);
                if (method == NqRM_SET)
                    *at = NqWordToInt(t->value);
                else
                    *(NqINT *)t->value = *at;
            }
        return (void *)1; // the root has no attributes to add
    }
    if (method == NqRM_GETCLATTR) {
        // The shade is the superclass's too; it answers every other tag as the root does.
        std::vector<NqTAG> rest;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL)
            if (t->ident == GA_Shade)
                *(NqINT *)t->value = BASE_SHADE;
            else
                rest.push_back(*t);
        if (rest.empty()) return NULL;
        rest.push_back({NqTAG_END, NULL});
        return NqDoSuperA(cl, obj, method, rest.data()) ? p3 : NULL;
    }
    if (method == NqMM_CHANGED) {
        seen.announcements++;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) seen.announced.push_back(t->ident);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *gauge_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gauge_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class AttrTable : public OopsTest {
  protected:
    NqOBJ *g = nullptr;
    void SetUp() override
    {
        OopsTest::SetUp();
        seen = Seen();
        side.clear();
        marks.clear();
        pin_counts.clear();
        knots.clear();
        class_limit = 3;
        shade_own = false;
        class_shade = 0;
        ASSERT_TRUE(NqRegisterModelClass(&app));
        ASSERT_TRUE(NqRegisterFileClass(&app));
        NqTAG version[] = {{NqRCA_Version, NqIntToWord(2)}, {NqTAG_END, NULL}};
        ASSERT_TRUE(NqClassCreate(NqCLID_MODEL, CLID_BASE, base_dispatch, (int)(2 * sizeof(NqINT)), NqTAG_END));
        ASSERT_TRUE(NqClassCreateA(CLID_BASE, CLID_GAUGE, gauge_dispatch, (int)sizeof(GaugeData), version));
        g = (NqOBJ *)NqObjectCreate(CLID_GAUGE, NqTAG_END);
        ASSERT_TRUE(g);
    }
    void TearDown() override
    {
        if (g) NqObjectDelete(g);
        OopsTest::TearDown();
    }
    GaugeData *data(NqOBJ *o) const { return (GaugeData *)NqCL_IADDR(NqClassFind(CLID_GAUGE), o); }
    NqINT get_int(NqOBJ *o, NqINT tag) const
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    NqFLOAT get_float(NqOBJ *o, NqINT tag) const
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    std::string get_text(NqOBJ *o, NqINT tag) const
    {
        char *v = nullptr;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v ? v : "(null)";
    }
};

TEST_F(AttrTable, CreationTakesTheDefaultsThenTheTagsAndAnnouncesNothing)
{
    EXPECT_EQ(get_int(g, GA_Count), 10);
    EXPECT_EQ(get_text(g, GA_Label), "gauge");
    EXPECT_NE(data(g)->label, gauge_defaults.label); // an own copy
    EXPECT_EQ(get_int(g, GA_Late), 7);
    EXPECT_EQ(get_int(g, GA_Points), 4);
    NqFLOAT len = 2.5;
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_GAUGE, GA_Count, NqIntToWord(3), GA_Length, &len, BASEA_Level,
                                       NqIntToWord(9), NqTAG_END);
    ASSERT_TRUE(o);
    EXPECT_EQ(get_int(o, GA_Count), 10); // the floor clamps
    EXPECT_EQ(get_float(o, GA_Length), 2.5);
    EXPECT_EQ(get_int(o, BASEA_Level), 0); // a tag of the superclass's: its creation saw it (it keeps none)
    EXPECT_EQ(seen.announcements, 0);
    ASSERT_EQ(seen.why, std::vector<int>{NqACH_CREATE});
    EXPECT_EQ(seen.hooked, (std::vector<NqINT>{GA_Count, GA_Length}));
    NqObjectDelete(o);
}

TEST_F(AttrTable, EachValueFollowsItsRowsRule)
{
    const struct Case {
        const char *what;
        NqINT tag;
        NqINT given, kept;
        bool reported;
    } cases[] = {
        {"inside the floor", GA_Count, 25, 25, false},
        {"below the floor: clamped", GA_Count, 2, 10, false},
        {"above the ceiling given before the floor: clamped", GA_Count, 5000, 1000, false},
        {"inside the range", GA_Steps, 8, 8, false},
        {"above a refusing range", GA_Steps, 9, 8, true},
        {"below it", GA_Steps, 0, 8, true},
        {"a boolean", GA_On, 0, 0, false},
        {"a superclass's bounded int: clamped, passed on", BASEA_Level, 500, 100, false},
    };
    for (const Case &c : cases) {
        errors.clear();
        NqSetAttrs(g, c.tag, NqIntToWord(c.given), NqTAG_END);
        EXPECT_EQ(get_int(g, c.tag), c.kept) << c.what;
        EXPECT_EQ(errors.size(), c.reported ? 1u : 0u) << c.what;
    }
    errors.clear();
    NqSetAttrs(g, GA_Steps, NqIntToWord(12), NqTAG_END);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Gauge: Steps refuses 12, outside 1..8");
}

TEST_F(AttrTable, FloatsRefuseWhatIsNoNumberAndWhatIsNotAbove)
{
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e300, 0.0, -1.0};
    for (double b : bad) {
        NqValueReportsRestart();
        errors.clear();
        NqSetAttrs(g, GA_Length, &b, NqTAG_END);
        EXPECT_EQ(get_float(g, GA_Length), 1.0) << b;
        EXPECT_EQ(errors.size(), 1u) << b;
        NqVECTOR v = {1, b, 2};
        NqSetAttrs(g, GA_Offset, &v, GA_Side, &b, NqTAG_END);
        NqVECTOR now = {9, 9, 9};
        NqGetAttrs(g, GA_Offset, &now, NqTAG_END);
        if (isfinite(b) && fabs(b) < 1e15) {
            EXPECT_EQ(now.s, b); // only Length has a bound
            EXPECT_EQ(get_float(g, GA_Side), b);
        } else {
            EXPECT_EQ(now.s, 0.0) << b;
            EXPECT_EQ(get_float(g, GA_Side), 0.0) << b;
        }
    }
    errors.clear();
    NqValueReportsRestart();
    const double zero = 0;
    NqSetAttrs(g, GA_Length, &zero, NqTAG_END);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Gauge: Length refuses 0, not above 0");
    // The ceiling of a row that refuses what is not above its low side refuses as well.
    errors.clear();
    const double large = 2000;
    NqSetAttrs(g, GA_Length, &large, NqTAG_END);
    EXPECT_EQ(get_float(g, GA_Length), 1.0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Gauge: Length refuses 2000, above 1000");
}

TEST_F(AttrTable, TextsAreOwnedAndKeptToTheirLength)
{
    char given[] = "abc";
    NqSetAttrs(g, GA_Label, given, NqTAG_END);
    given[0] = 'x';
    EXPECT_EQ(get_text(g, GA_Label), "abc");
    NqSetAttrs(g, GA_Label, "longer label", NqTAG_END);
    EXPECT_EQ(get_text(g, GA_Label), "longe"); // cut
    errors.clear();
    NqSetAttrs(g, GA_Code, "wxyz", NqTAG_END);
    EXPECT_EQ(get_text(g, GA_Code), "wxyz");
    NqSetAttrs(g, GA_Code, "vwxyz", NqTAG_END);
    EXPECT_EQ(get_text(g, GA_Code), "wxyz"); // refused
    EXPECT_EQ(errors.size(), 1u);
    // A copy has texts of its own: deleting both frees each once (AddressSanitizer).
    NqOBJ *c = (NqOBJ *)NqSendMsgA(g, NqRM_COPY, NULL);
    ASSERT_TRUE(c);
    EXPECT_NE(data(c)->label, data(g)->label);
    EXPECT_EQ(get_text(c, GA_Label), "longe");
    NqObjectDelete(c);
}

TEST_F(AttrTable, OneSetTakesItsTagsPassesTheRestOnOnceAndAnnouncesOnce)
{
    seen = Seen();
    const double len = 3, bad = NAN;
    NqSetAttrs(g, GA_Count, NqIntToWord(20), BASEA_Level, NqIntToWord(4), GA_Length, &len, GA_Side, &bad, GA_Points,
               NqIntToWord(9), 4242, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(seen.base_sets, 1); // the superclass's and the unknown tag together
    EXPECT_EQ(get_int(g, BASEA_Level), 4);
    EXPECT_EQ(get_int(g, GA_Points), 4); // read only
    EXPECT_EQ(seen.hooks, 1);
    EXPECT_EQ(seen.announcements, 1);
    EXPECT_EQ(seen.hooked, (std::vector<NqINT>{GA_Count, GA_Length}));
    EXPECT_EQ(seen.announced, seen.hooked);
    // A SET that takes nothing announces nothing and calls no hook.
    NqSetAttrs(g, GA_Side, &bad, NqTAG_END);
    EXPECT_EQ(seen.announcements, 1);
    EXPECT_EQ(seen.hooks, 1);
}

// A followed row of the superclass: checked, handed to `before` ahead of the superclass, then to
// the superclass in the one message, then seen by the hook; never announced by the class.
TEST_F(AttrTable, AFollowedRowIsTheSuperclasssAndTheHookSeesItAfterTheSuperclass)
{
    struct Case {
        const char *what;
        NqINT given, checked, kept; // checked: what before is handed; kept: what the superclass answers
        bool passed_on;
    } const cases[] = {
        {"a value", 5, 5, 5, true},
        {"clamped to the bound first", 250, 100, 100, true},
        {"stopped at the class by before", MODE_OWN, MODE_OWN, 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen();
        NqSetAttrs(g, GA_Count, NqIntToWord(30), BASEA_Mode, NqIntToWord(c.given), NqTAG_END);
        EXPECT_EQ(get_int(g, BASEA_Mode), c.kept);
        EXPECT_EQ(seen.before_values, std::vector<NqINT>{c.checked}) << "checked, then before";
        EXPECT_EQ(seen.before_base_sets, std::vector<int>{0}) << "before comes ahead of the superclass";
        EXPECT_EQ(seen.base_sets, c.passed_on ? 1 : 0);
        EXPECT_EQ(seen.hooks, 1);
        if (c.passed_on) {
            EXPECT_EQ(seen.hooked, (std::vector<NqINT>{GA_Count, BASEA_Mode})) << "in the caller's order";
            EXPECT_EQ(seen.hooked_modes, std::vector<NqINT>{c.kept});
            EXPECT_EQ(seen.hook_base_sets, std::vector<int>{1}) << "the hook follows the superclass";
        } else {
            EXPECT_EQ(seen.hooked, std::vector<NqINT>{GA_Count});
        }
        EXPECT_EQ(seen.announced, std::vector<NqINT>{GA_Count}) << "the superclass announces what it keeps";
    }
    // A SET of the followed row alone calls the hook and announces nothing.
    seen = Seen();
    NqSetAttrs(g, BASEA_Mode, NqIntToWord(7), NqTAG_END);
    EXPECT_EQ(seen.hooks, 1);
    EXPECT_EQ(seen.hooked_modes, std::vector<NqINT>{7});
    EXPECT_EQ(seen.announcements, 0);
    // At creation the superclass is created with it; before and the hook see it too.
    seen = Seen();
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_GAUGE, BASEA_Mode, NqIntToWord(9), NqTAG_END);
    ASSERT_TRUE(o);
    EXPECT_EQ(seen.before_values, std::vector<NqINT>{9});
    EXPECT_EQ(seen.hooked_modes, std::vector<NqINT>{9});
    EXPECT_EQ(seen.why, std::vector<int>{NqACH_CREATE});
    NqObjectDelete(o);
}

TEST_F(AttrTable, ACountedArrayIsCheckedValueByValueBeforeItsSetterRuns)
{
    const NqVECTOR two[] = {{1, 2, 3}, {4, 5, 6}};
    NqSetAttrs(g, GA_Marks, two, GA_MarkCount, NqIntToWord(2), NqTAG_END);
    ASSERT_EQ(get_int(g, GA_MarkCount), 2);
    const struct Case {
        const char *what;
        NqVECTOR given[3];
        bool with_count;
        NqINT count;
        NqINT kept;     // the count the object has after the SET
        NqFLOAT last_t; // the t of the last mark kept
        bool reported;
    } cases[] = {
        {"three finite values", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, true, 3, 3, 3, false},
        {"a NaN in the last one", {{1, 1, 1}, {2, 2, 2}, {3, 3, NAN}}, true, 3, 3, 3, true},
        {"an infinity in the first", {{INFINITY, 7, 7}, {7, 7, 7}, {7, 7, 7}}, true, 3, 3, 3, true},
        {"a value too large", {{7, 7, 7}, {7, 1e300, 7}, {7, 7, 7}}, true, 2, 3, 3, true},
        {"no count: as many as the object has", {{5, 5, 5}, {6, 6, 6}, {NAN, 7, 7}}, false, 0, 3, 3, true},
        {"a count beyond the count's bound", {{8, 8, 8}, {8, 8, 8}, {8, 8, 8}}, true, 5, 3, 3, true},
        {"fewer, none beyond them read", {{9, 9, 9}, {9, 9, 10}, {NAN, NAN, NAN}}, true, 2, 2, 10, false},
        {"no count: the two the object has", {{1, 1, 1}, {2, 2, 11}, {NAN, NAN, NAN}}, false, 0, 2, 11, false},
    };
    for (const Case &c : cases) {
        errors.clear();
        NqValueReportsRestart();
        seen = Seen();
        const std::vector<NqVECTOR> before = marks[g];
        if (c.with_count)
            NqSetAttrs(g, GA_Marks, c.given, GA_MarkCount, NqIntToWord(c.count), NqTAG_END);
        else
            NqSetAttrs(g, GA_Marks, c.given, NqTAG_END);
        EXPECT_EQ(get_int(g, GA_MarkCount), c.kept) << c.what;
        ASSERT_FALSE(marks[g].empty()) << c.what;
        EXPECT_EQ(marks[g].back().t, c.last_t) << c.what;
        EXPECT_EQ(errors.size(), c.reported ? 1u : 0u) << c.what;
        EXPECT_EQ(seen.announcements, c.reported ? 0 : 1) << c.what;
        if (c.reported) {
            ASSERT_EQ(marks[g].size(), before.size()) << c.what << ": the array refused is left as it was";
            for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(marks[g][i].r, before[i].r) << c.what;
        }
    }
}

// A count whose values could not all be checked (more floats than an int counts) is refused
// before its setter runs, not wrapped into a count the check skips.
TEST_F(AttrTable, ACountTooLargeToCheckIsRefused)
{
    const NqVECTOR two[] = {{1, 2, 3}, {4, 5, 6}};
    NqSetAttrs(g, GA_Pins, two, GA_PinCount, NqIntToWord(2), NqTAG_END);
    ASSERT_EQ(pin_counts, std::vector<NqINT>{2});
    for (const NqINT count : {(NqINT)0x40000000, (NqINT)0x7fffffff}) {
        errors.clear();
        NqValueReportsRestart();
        seen = Seen();
        pin_counts.clear();
        NqSetAttrs(g, GA_Pins, two, GA_PinCount, NqIntToWord(count), NqTAG_END);
        EXPECT_TRUE(pin_counts.empty()) << count;
        EXPECT_EQ(errors.size(), 1u) << count;
        EXPECT_EQ(seen.announcements, 0) << count;
    }
}

// An index below another row's value, an order at most it, knots as many as the two together:
// the other row's value is the one the same SET gives it, else the object's.
TEST_F(AttrTable, ABoundTakenFromAnotherRowFollowsThatRowsValue)
{
    const struct Case {
        const char *what;
        NqINT size, index, order; // size -1: not in the SET
        NqINT size_kept, index_kept, order_kept;
        size_t reports;
    } cases[] = {
        {"the last index of the size the object has", -1, 3, 4, 4, 3, 4, 0},
        {"an index at the size: refused", -1, 4, 4, 4, 3, 4, 1},
        {"an order above the size: clamped to it", -1, 3, 9, 4, 3, 4, 0},
        {"a larger size in the same SET makes room", 10, 9, 10, 10, 9, 10, 0},
        {"a smaller size in the same SET bounds them", 2, 5, 5, 10, 9, 10, 1},
        {"a size its row refuses bounds nothing and takes nothing", 200, 50, 50, 10, 9, 10, 1},
    };
    NqSetAttrs(g, GA_Index, NqIntToWord(3), GA_Order, NqIntToWord(4), NqTAG_END);
    for (const Case &c : cases) {
        errors.clear();
        if (c.size >= 0)
            NqSetAttrs(g, GA_Size, NqIntToWord(c.size), GA_Index, NqIntToWord(c.index), GA_Order, NqIntToWord(c.order),
                       NqTAG_END);
        else
            NqSetAttrs(g, GA_Index, NqIntToWord(c.index), GA_Order, NqIntToWord(c.order), NqTAG_END);
        EXPECT_EQ(get_int(g, GA_Size), c.size_kept) << c.what;
        EXPECT_EQ(get_int(g, GA_Index), c.index_kept) << c.what;
        EXPECT_EQ(get_int(g, GA_Order), c.order_kept) << c.what;
        EXPECT_EQ(errors.size(), c.reports) << c.what;
    }
    errors.clear();
    NqSetAttrs(g, GA_Index, NqIntToWord(10), NqTAG_END);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Gauge: Index refuses 10, not below Size 10");

    // Knots: size + order of them, both as the same SET gives them.
    std::vector<NqFLOAT> given(20, 1.5);
    NqSetAttrs(g, GA_Knots, given.data(), GA_Size, NqIntToWord(5), GA_Order, NqIntToWord(3), NqTAG_END);
    EXPECT_EQ(knots[g].size(), 8u);
    NqSetAttrs(g, GA_Knots, given.data(), NqTAG_END);
    EXPECT_EQ(knots[g].size(), 8u) << "the object's size and order";
}

// A count given with what it counts or bounds is refused with it, and the object keeps what it
// had; a count beyond its bound is reported once.
TEST_F(AttrTable, ACountAndWhatItCountsAreTakenTogetherOrNotAtAll)
{
    std::vector<NqFLOAT> given(20, 2.0);
    NqSetAttrs(g, GA_Size, NqIntToWord(5), GA_Index, NqIntToWord(4), GA_Order, NqIntToWord(3), GA_Knots, given.data(),
               NqTAG_END);
    ASSERT_EQ(knots[g].size(), 8u);
    const struct Case {
        const char *what;
        NqINT size;
        size_t nan_at; // 20: none
        NqINT index;
    } cases[] = {
        {"a NaN among the knots of a larger size", 9, 7, 8},
        {"a NaN past the knots the object has", 9, 10, 8},
        {"a size beyond its bound", 101, 20, 8},
        {"an index the size refuses", 5, 20, 5},
    };
    for (const Case &c : cases) {
        errors.clear();
        NqValueReportsRestart();
        seen = Seen();
        std::vector<NqFLOAT> k(20, 3.0);
        if (c.nan_at < k.size()) k[c.nan_at] = NAN;
        NqSetAttrs(g, GA_Size, NqIntToWord(c.size), GA_Knots, k.data(), GA_Index, NqIntToWord(c.index), GA_On,
                   NqIntToWord(0), NqTAG_END);
        EXPECT_EQ(get_int(g, GA_Size), 5) << c.what;
        EXPECT_EQ(get_int(g, GA_Index), 4) << c.what;
        ASSERT_EQ(knots[g].size(), 8u) << c.what;
        EXPECT_EQ(knots[g][0], 2.0) << c.what;
        EXPECT_EQ(errors.size(), 1u) << c.what << ": reported once";
        EXPECT_EQ(get_int(g, GA_On), 0) << c.what << ": a tag of no count taken";
        NqSetAttrs(g, GA_On, NqIntToWord(1), NqTAG_END);
    }
}

// An array counted by a count the SET does not give takes the count the tags before it left:
// here the steps the same SET sets first.
TEST_F(AttrTable, AnArrayCountedByTheObjectTakesTheCountTheTagsBeforeItLeft)
{
    const NqVECTOR given[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {NAN, 0, 0}};
    NqSetAttrs(g, GA_Steps, NqIntToWord(3), GA_Beads, given, NqTAG_END);
    ASSERT_EQ(beads[g].size(), 3u);
    EXPECT_EQ(beads[g][2].r, 3.0);
    errors.clear();
    NqSetAttrs(g, GA_Steps, NqIntToWord(4), GA_Beads, given, NqTAG_END);
    EXPECT_EQ(beads[g].size(), 3u) << "the fourth bead is no number";
    EXPECT_EQ(errors.size(), 1u);
}

// Integers stay integers: a row without a bound keeps every one, a floor beyond what an integer
// holds clamps to the largest one.
TEST_F(AttrTable, IntegersAreKeptWholeAndClampedToWhatTheyHold)
{
    for (const NqINT i : {(NqINT)INT32_MIN, (NqINT)-1, (NqINT)INT32_MAX}) {
        NqSetAttrs(g, GA_Late, NqIntToWord(i), NqTAG_END);
        EXPECT_EQ(get_int(g, GA_Late), i);
    }
    NqSetAttrs(g, GA_Far, NqIntToWord(7), NqTAG_END);
    EXPECT_EQ(get_int(g, GA_Far), INT32_MAX);
}

TEST_F(AttrTable, PrivateRowsAreListedButNotFoundByTheirNames)
{
    NqTAGNAME d = {};
    EXPECT_FALSE(NqSendMsgA3(g, NqRM_FINDTAGDESCRBYNAME, (void *)"Secret", NULL, &d));
    EXPECT_TRUE(NqSendMsgA3(g, NqRM_FINDTAGDESCRBYNAME, (void *)"Count", NULL, &d));
    EXPECT_EQ(d.tag, GA_Count);
    EXPECT_EQ(d.store, NqAS_INT);
    EXPECT_EQ(d.order, 1);
    EXPECT_FALSE(NqFindTagDescr(NULL, (NqOBJECT *)g, GA_Secret, NULL, &d));
    NqSetAttrs(g, GA_Secret, NqIntToWord(5), NqTAG_END); // still an attribute of the class
    EXPECT_EQ(get_int(g, GA_Secret), 5);
    EXPECT_EQ(NqAttrClassOf(NqClassFind(CLID_GAUGE)), &gauge_class);
    EXPECT_EQ(NqAttrClassOf(NqClassFind(CLID_BASE)), nullptr);
    const NqATTRCLASS *root = NqAttrClassOf(NqClassFind(NqCLID_ROOT)); // the root's own table
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, &gauge_class);
}

// Class attributes keep their bound, and answer as every class's do: 0 (every tag understood),
// which is what the class defaults' reader and writer go by.
TEST_F(AttrTable, ClassAttributesKeepTheirBound)
{
    EXPECT_EQ(NqSetClassAttrs(CLID_GAUGE, GA_Limit, NqIntToWord(0), NqTAG_END), 0);
    EXPECT_EQ(class_limit, 1);
    EXPECT_EQ(NqSetClassAttrs(CLID_GAUGE, GA_Limit, NqIntToWord(6), NqTAG_END), 0);
    NqINT v = 0;
    EXPECT_EQ(NqGetClassAttrs(CLID_GAUGE, GA_Limit, &v, NqTAG_END), 0);
    EXPECT_EQ(v, 6);
}

// A class attribute whose accessor declines is asked of the superclass and counts as refused;
// a refused tag is answered as the caller's own entry.
TEST_F(AttrTable, AClassAttributeTheClassDeclinesIsTheSuperclasssAndCountsAsRefused)
{
    EXPECT_EQ(NqSetClassAttrs(CLID_GAUGE, GA_Shade, NqIntToWord(5), NqTAG_END), 0);
    struct Case {
        bool own;
        NqINT shade;
        bool refused;
    } cases[] = {{false, BASE_SHADE, true}, {true, 5, false}, {false, BASE_SHADE, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.own);
        shade_own = c.own;
        NqINT limit = 0, shade = -1;
        NqTAG tags[] = {{GA_Limit, &limit}, {GA_Shade, &shade}, {NqTAG_END, NULL}};
        void *answer = NqSendClassMsgA3(CLID_GAUGE, NqRM_GETCLATTR, NULL, NULL, tags);
        EXPECT_EQ(answer, c.refused ? (void *)&tags[1] : nullptr);
        EXPECT_EQ(shade, c.shade);
        EXPECT_EQ(limit, 3);
    }
    const NqINT unknown_tag = CLID_GAUGE * 1000 + 999;
    NqTAG unknown[] = {{GA_Limit, NqIntToWord(4)}, {unknown_tag, NqIntToWord(1)}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqSendClassMsgA3(CLID_GAUGE, NqRM_SETCLATTR, NULL, NULL, unknown), (void *)&unknown[1]);
    EXPECT_EQ(class_limit, 4);
}

struct TempFile {
    char path[32] = "/tmp/nqattrXXXXXX";
    TempFile() { close(mkstemp(path)); }
    ~TempFile() { remove(path); }
    NqOBJ *open(const char *mode) const
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, mode, NqTAG_END);
    }
};

TEST_F(AttrTable, TheRecordHoldsTheSavedRowsInTheirOrder)
{
    const NqFLOAT len = 4.5, s = -2;
    NqVECTOR off = {1, 2, 3};
    NqSetAttrs(g, GA_Count, NqIntToWord(33), GA_Steps, NqIntToWord(5), GA_Length, &len, GA_Offset, &off, GA_On,
               NqIntToWord(0), GA_Label, "saved", GA_Side, &s, GA_Late, NqIntToWord(8), NqTAG_END);
    TempFile tmp;
    NqOBJ *f = tmp.open("wb");
    ASSERT_TRUE(NqObjectSave(g, NqRA_FileObject, f, NqTAG_END));
    NqObjectDelete(f);
    f = tmp.open("rb");
    seen = Seen();
    NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END);
    NqObjectDelete(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(get_int(back, GA_Count), 33);
    EXPECT_EQ(get_int(back, GA_Steps), 5);
    EXPECT_EQ(get_float(back, GA_Length), 4.5);
    NqVECTOR now = {};
    NqGetAttrs(back, GA_Offset, &now, NqTAG_END);
    EXPECT_EQ(now.t, 3);
    EXPECT_EQ(get_int(back, GA_On), 0);
    EXPECT_EQ(get_text(back, GA_Label), "saved");
    EXPECT_EQ(get_float(back, GA_Side), -2);
    EXPECT_EQ(get_int(back, GA_Late), 8);
    EXPECT_EQ(get_text(back, GA_Code), "ab"); // not saved: the default
    EXPECT_EQ(seen.announcements, 0);
    EXPECT_EQ(std::count(seen.why.begin(), seen.why.end(), NqACH_READ), 1);
    NqObjectDelete(back);
}

// The fields of version 1 (without Late) as the class wrote them then, with a Length and a
// Label; `cut`: the file ends inside the label, before its NUL.
void write_v1_fields(NqOBJ *f, NqFLOAT length, const char *label = "old", bool cut = false)
{
    const NqFLOAT off[3] = {0, 0, 0}, side_value = 1;
    NqSendMsgA3(f, NqFM_WRITELONG, NULL, NULL, NqIntToWord(12));
    NqSendMsgA3(f, NqFM_WRITELONG, NULL, NULL, NqIntToWord(2));
    NqSendMsgA3(f, NqFM_WRITEFLOAT, NULL, NULL, &length);
    for (const NqFLOAT &c : off) NqSendMsgA3(f, NqFM_WRITEFLOAT, NULL, NULL, (void *)&c);
    NqSendMsgA3(f, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(1));
    if (cut) {
        NqTAG bytes[] = {
            {NqFIA_Buffer, (void *)label}, {NqFIA_Size, NqIntToWord((intptr_t)strlen(label))}, {NqTAG_END, NULL}};
        NqSendMsgA3(f, NqFM_WRITE, NULL, NULL, bytes);
        return;
    }
    NqSendMsgA3(f, NqFM_WRITESTR, NULL, NULL, (void *)label);
    NqSendMsgA3(f, NqFM_WRITEFLOAT, NULL, NULL, (void *)&side_value);
}

TEST_F(AttrTable, AnOlderRecordLoadsANewerOrRefusedOneChangesNothing)
{
    NqCLASS *cl = NqClassFind(CLID_GAUGE);
    const struct Case {
        const char *what;
        int version;
        NqFLOAT length;
        bool read;
        const char *label = "old";
        bool cut = false;
    } cases[] = {
        {"version 1: Late keeps its value", 1, 2.0, true},
        {"a newer version is refused", 3, 2.0, false},
        {"a refused value fails the whole record", 1, NAN, false},
        {"a text longer than its field fails the whole record", 1, 2.0, false, "longer label"},
        {"a record cut short in its text is refused", 1, 2.0, false, "ol", true},
    };
    for (const Case &c : cases) {
        NqSetAttrs(g, GA_Late, NqIntToWord(7), GA_Count, NqIntToWord(10), NqTAG_END);
        TempFile tmp;
        NqOBJ *f = tmp.open("wb");
        write_v1_fields(f, c.length, c.label, c.cut);
        NqObjectDelete(f);
        f = tmp.open("rb");
        errors.clear();
        EXPECT_EQ(NqAttrReadFields(cl, g, f, c.version, &gauge_class), c.read ? 1 : 0) << c.what;
        NqObjectDelete(f);
        EXPECT_EQ(get_int(g, GA_Count), c.read ? 12 : 10) << c.what;
        EXPECT_EQ(get_int(g, GA_Late), 7) << c.what;
        EXPECT_EQ(errors.empty(), c.read) << c.what;
    }
}

} // namespace

namespace {

NqULONG references(NqOBJ *o) { return ((NqOBJECT *)o)->ref_count; }

TEST_F(AttrTable, AValueGivenAtCreationIsOnlyRepeatedAfterIt)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_GAUGE, GA_Fixed, NqIntToWord(1), NqTAG_END);
    ASSERT_TRUE(o);
    EXPECT_EQ(get_int(o, GA_Fixed), 1);
    EXPECT_TRUE(NqSetAttrs(o, GA_Fixed, NqIntToWord(1), NqTAG_END)); // the same value is kept
    NqSetAttrs(o, GA_Fixed, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(get_int(o, GA_Fixed), 1);
    NqObjectDelete(o);
}

TEST_F(AttrTable, AHeldObjectIsReferencedWhileItIsStored)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(CLID_BASE, NqTAG_END), *b = (NqOBJ *)NqObjectCreate(CLID_BASE, NqTAG_END);
    ASSERT_TRUE(a && b);
    // Their owner keeps them, as a filer keeps the model it hands a format object.
    NqSendMsgA(a, NqRM_REF, NULL);
    NqSendMsgA(b, NqRM_REF, NULL);
    const NqULONG alone = references(a);
    NqSetAttrs(g, GA_Held, a, NqTAG_END);
    EXPECT_EQ(references(a), alone + 1);
    NqSetAttrs(g, GA_Held, a, NqTAG_END); // stored already: no second reference
    EXPECT_EQ(references(a), alone + 1);
    NqSetAttrs(g, GA_Held, b, NqTAG_END);
    EXPECT_EQ(references(a), alone);
    EXPECT_EQ(references(b), alone + 1);
    NqOBJ *got = nullptr;
    NqGetAttrs(g, GA_Held, &got, NqTAG_END);
    EXPECT_EQ(got, b);
    NqSetAttrs(g, GA_Held, (NqOBJ *)nullptr, NqTAG_END);
    EXPECT_EQ(references(b), alone);
    NqSendMsgA(a, NqRM_UNREF, NULL); // the last references: they go
    NqSendMsgA(b, NqRM_UNREF, NULL);
}

} // namespace
