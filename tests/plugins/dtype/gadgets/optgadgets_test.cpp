// The option-gadget helpers: each widget made of its class, mapped to the target's method and
// packed with the flags and anchor of its kind; the update functions show the value read (the
// constrained ones within their bounds) and leave it stored as it was; a NULL widget reads
// nothing; an undone mapping reports no more.
#include <gtest/gtest.h>

#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "plugins/dtype/nqoptgadgets.h"
#include "support/host_classes.h"

namespace optgadgets_test {

// An object that answers one double and one int attribute, counts the GETs of them and records
// the methods its widgets send it.
constexpr NqCLID kTargetClass = 9262u;
// 9262500 is below 1 << 24, so the letter in the top byte and the number do not overlap in the OR.
// The dispatcher answers this tag with a double and kInt with an NqINT.
constexpr NqINT kFloat = ('F' << 24) | 9262500;
constexpr NqINT kInt = 9262501;
constexpr int kChanged = 9262000;
// The target's state lives in globals because its class is created with an instance size of 0.
// They outlast a test, so SetUp resets them.
double stored = 0;
NqINT stored_int = 0;
int reads = 0;
std::vector<int> sent;

// A GET is answered for one tag only: kFloat is looked up first, and a list holding both would
// leave kInt unanswered. A GET with neither tag, like any other method, goes on to the superclass.
void *target_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_GET) {
        // The tag's value is the address to fill, so whoever asks for kFloat must supply room for
        // a double.
        if (NqTAG *t = NqTagFind(kFloat, (NqTAG *)p3)) {
            ++reads;
            *(double *)t->value = stored;
            return obj;
        }
        if (NqTAG *t = NqTagFind(kInt, (NqTAG *)p3)) {
            ++reads;
            *(NqINT *)t->value = stored_int;
            return obj;
        }
    }
    // Half-open range: 9262000 to 9262009 are recorded. The tests map kChanged + 0 to + 5, one per
    // widget, so the number alone tells which widget sent it.
    if (method >= kChanged && method < kChanged + 10) {
        sent.push_back(method);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct OptGadgets : HostClassesFixture {
    NqOBJ *window = nullptr, *packer = nullptr, *target = nullptr;
    // Widgets that TearDown removes from the packer and deletes; a widget not passed through
    // keep() is not cleaned up here.
    std::vector<NqOBJ *> made;
    void SetUp() override
    {
        // Set ahead of the base SetUp, so the flag is already false when that runs.
        load_plugins = false;
        HostClassesFixture::SetUp();
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(300), NqWGA_Height, nqw(200), NqTAG_END);
        packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, nqw(0), NqTAG_END);
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kTargetClass, target_dispatch, 0, NqTAG_END), nullptr);
        target = (NqOBJ *)NqObjectCreate(kTargetClass, NqTAG_END);
        ASSERT_TRUE(window && packer && target);
        stored = 0;
        stored_int = 0;
        reads = 0;
        sent.clear();
    }
    void TearDown() override
    {
        // The widgets go first, while the packer, the window and the target they are mapped to
        // still exist. The REMOVE is also sent for widgets that were created without a packer.
        for (NqOBJ *w : made) {
            NqSendMsg(packer, NqGMM_REMOVE, NqGMA_Slave, w, NqTAG_END);
            NqObjectDelete(w);
        }
        NqObjectDelete(target);
        NqObjectDelete(packer);
        NqObjectDelete(window);
        HostClassesFixture::TearDown();
    }
    NqOBJ *keep(NqOBJ *w)
    {
        // A failed creation is passed on but not recorded, so the test can assert on it and
        // TearDown meets no NULL.
        if (w) made.push_back(w);
        return w;
    }
    // The pack flags and anchor the packer holds for `w`; {-1, -1} when it holds none.
    std::pair<int, int> packed(NqOBJ *w) const
    {
        NqINT flags = -1, anchor = -1;
        if (!NqSendMsg(packer, NqGMM_GETINSERTPARAMS, NqGMA_Slave, w, NqPA_PackFlags, &flags, NqPA_Anchor, &anchor,
                       NqTAG_END))
            return {-1, -1};
        return {flags, anchor};
    }
    static double shown(NqOBJ *g)
    {
        // Starts at a value that no test expects, so an attribute left unanswered fails the
        // comparison.
        NqFLOAT f = -1;
        NqGetAttrs(g, NqFLGA_Float, &f, NqTAG_END);
        return f;
    }
};

TEST_F(OptGadgets, EachWidgetIsOfItsClassMappedAndPackedAsItsKindIs)
{
    const char *tips[] = {"one", "two", nullptr};
    const char *labels[] = {"A", "B", nullptr};
    struct Case {
        const char *what;
        NqOBJ *widget;
        NqCLID clid;
        std::pair<int, int> pack;
    };
    // The order matters: the checks after the loop pick the display gadget, the check box and the
    // radio buttons by index 1, 3 and 4.
    const Case cases[] = {
        {"float",
         keep(createFloatGadget("Size", "The size", 0, 10, 2, window, target, kChanged, packer)),
         NqCLID_FLOATGADGET,
         {NqPAPF_FILLX, NqPAAF_ALIGN}},
        {"display",
         keep(createFloatDisplayGadget("Shown", "Shown only", 1, window, packer)),
         NqCLID_FLOATGADGET,
         {NqPAPF_FILLX, NqPAAF_ALIGN}},
        {"integer",
         keep(createIntegerGadget("Count", "The count", window, target, kChanged + 1, packer)),
         NqCLID_INTEGER,
         {NqPAPF_FILLX, NqPAAF_ALIGN}},
        {"check box",
         keep(createCheckBoxGadget("Alpha", "With alpha", window, target, kChanged + 2, packer)),
         NqCLID_CHECKBOX,
         {NqPAPF_EXPAND, NqPAAF_W}},
        {"radio",
         keep(createRadioButtonGadget(tips, labels, window, target, kChanged + 3, packer)),
         NqCLID_RADIO,
         {NqPAPF_FILLX, NqPAAF_ALIGN}},
        {"vector",
         keep(createVectorGadget("Scale", "The scale", window, target, kChanged + 4, packer)),
         NqCLID_VECTORGADGET,
         {NqPAPF_FILLX, NqPAAF_ALIGN}},
        {"button",
         keep(createButtonGadget("Reset", "Resets", window, target, kChanged + 5, packer)),
         NqCLID_BUTTON,
         {NqPAPF_FILLX, NqPAAF_ALIGN}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.widget, nullptr);
        EXPECT_EQ(NqObjectIsOfKind(c.widget, c.clid), 1);
        EXPECT_EQ(packed(c.widget), c.pack);
    }
    const char *text = nullptr;
    NqGetAttrs(cases[3].widget, NqGA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "Alpha");
    // The radio buttons take their labels and tips.
    char **got = nullptr, **got_tips = nullptr;
    NqGetAttrs(cases[4].widget, NqMXILTGA_Labels, &got, NqMXILTGA_ToolTips, &got_tips, NqTAG_END);
    ASSERT_TRUE(got && got_tips);
    EXPECT_STREQ(got[1], "B");
    EXPECT_STREQ(got_tips[0], "one");
    // A user's choice reaches the target's method; after deleteMapping it no longer does.
    ASSERT_TRUE(NqHostGadChooseInt(cases[3].widget, 1));
    ASSERT_TRUE(NqHostGadChooseInt(cases[4].widget, 1));
    EXPECT_EQ(sent, (std::vector<int>{kChanged + 2, kChanged + 3}));
    deleteMapping(cases[3].widget, target, kChanged + 2);
    // The box was set to 1 above, so 0 is a real change; the count staying at 2 shows that the
    // mapping is gone, not that nothing happened.
    NqHostGadChooseInt(cases[3].widget, 0);
    EXPECT_EQ(sent.size(), 2u);
    // The display gadget maps nothing.
    NqHostGadChooseInt(cases[1].widget, 1);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(OptGadgets, TheConstrainedUpdatesShowTheValueWithinTheirBoundsAndKeepTheStoredOne)
{
    // The gadget's own range of 0 to 100 holds every value used here, so any limiting seen comes
    // from the update functions. With no target, the gadget has nothing to notify.
    NqOBJ *g = keep(createFloatGadget("Size", "The size", 0.0, 100.0, 2, window, nullptr, 0, packer));
    ASSERT_NE(g, nullptr);
    struct Case {
        double stored, min, max, shown;
    };
    // The last case has its bounds crossed: 3 is raised to 5, then lowered to 4, so the upper
    // bound is applied last. The other order would show 5.
    for (const Case c : {Case{0.5, 1, 10, 1}, Case{12, 1, 10, 10}, Case{7, 1, 10, 7}, Case{3, 5, 4, 4}}) {
        stored = c.stored;
        updateFloatGadgetConstraint2(g, kFloat, target, c.min, c.max);
        EXPECT_EQ(shown(g), c.shown) << c.stored;
        EXPECT_EQ(stored, c.stored);
    }
    stored = 3;
    // This variant takes a lower bound only: 3 is raised to 3.5.
    updateFloatGadgetConstraint1(g, kFloat, target, 3.5);
    EXPECT_EQ(shown(g), 3.5);
    // The plain update shows 3 again, so the earlier bound was not kept in the gadget.
    updateFloatGadget(g, kFloat, target);
    EXPECT_EQ(shown(g), 3);
    // The int kinds show the value read.
    NqOBJ *box = keep(createCheckBoxGadget("Alpha", "With alpha", window, nullptr, 0, packer));
    const char *labels[] = {"A", "B", "C", nullptr};
    NqOBJ *radio = keep(createRadioButtonGadget(labels, labels, window, nullptr, 0, packer));
    ASSERT_TRUE(box && radio);
    stored_int = 1;
    updateCheckBoxGadget(box, kInt, target);
    // Differs from the value the box was given, so each widget must show its own reading.
    stored_int = 2;
    updateRadioButtonGadget(radio, kInt, target);
    NqINT checked = -1, active = -1;
    NqGetAttrs(box, NqGCBA_Checked, &checked, NqTAG_END);
    NqGetAttrs(radio, NqMXGA_Active, &active, NqTAG_END);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(active, 2);
}

TEST_F(OptGadgets, DecimalsOfMinusOneLeaveTheWidgetsDefaultAndANullWidgetReadsNothing)
{
    // Made without the helper, as the reference for the default number of decimals, so the test
    // names no figure for it.
    NqOBJ *plain = keep((NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqTAG_END));
    NqOBJ *g = keep(createFloatGadget("Size", "The size", 0.0, 1.0, -1, window, nullptr, 0, nullptr));
    NqOBJ *three = keep(createFloatGadget("Size", "The size", 0.0, 1.0, 3, window, nullptr, 0, nullptr));
    ASSERT_TRUE(plain && g && three);
    // Three different start values: if the GETs wrote nothing, a and b would differ and c would
    // not be 3.
    NqINT a = -5, b = -6, c = -7;
    NqGetAttrs(plain, NqFLGA_NumDecimals, &a, NqTAG_END);
    NqGetAttrs(g, NqFLGA_NumDecimals, &b, NqTAG_END);
    NqGetAttrs(three, NqFLGA_NumDecimals, &c, NqTAG_END);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, 3);
    // The target and tags are valid, so a helper that read before testing its widget would raise
    // the count above 0.
    updateFloatGadget(nullptr, kFloat, target);
    updateFloatGadgetConstraint1(nullptr, kFloat, target, 0);
    updateFloatGadgetConstraint2(nullptr, kFloat, target, 0, 1);
    updateIntegerGadget(nullptr, kInt, target);
    updateCheckBoxGadget(nullptr, kInt, target);
    updateCycleGadget(nullptr, kInt, target);
    updateRadioButtonGadget(nullptr, kInt, target);
    updateVectorGadget(nullptr, kFloat, target);
    updateVectorGadgetConstraint1(nullptr, kFloat, target, 0);
    deleteMapping(nullptr, target, kChanged);
    EXPECT_EQ(reads, 0);
}

} // namespace optgadgets_test
