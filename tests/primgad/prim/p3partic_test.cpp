// The particle property gadget driven through the properties window: registration, the four
// tabs and the class-wide tab, the renderer checkboxes (five slots), the integer fields and the
// age definition recorded as integer steps, the emission channel, the property curves, the
// refresh of a selection whose systems differ, and creations that fail part-way.
#include <string.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqcurvegad.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqtabbed.h"
#include "nqobj/nqparticles.h"
#include "oops/nqmx.h"
#include "primgad/p3partic.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class ParticTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        NqHostParticleSetRenderers(nullptr);
        ASSERT_TRUE(NqRegisterParticlePropGadgetClass(app));
        NqSetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, NqIntToWord(0), NqTAG_END);
    }
    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        GadgetTest::TearDown();
    }

    // A selected 2D particle system of `count` particles.
    NqOBJ *system(NqINT count)
    {
        NqOBJ *o = add_selected(NqCLID_PARTICLE2D);
        NqSetAttrs(o, NqPAA_Count, NqIntToWord(count), NqTAG_END);
        return o;
    }

    NqOBJ *open() { return show(NqCLID_PARTICLEPROPGADGET); }

    // The widgets of class `clid` in the window, in creation order.
    std::vector<NqOBJ *> of_class(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) collect_class(window, clid, out);
        return out;
    }
    static void collect_class(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == clid) out.push_back((NqOBJ *)n);
            collect_class((NqOBJ *)n, clid, out);
        }
    }
    NqOBJ *tabbed() const
    {
        std::vector<NqOBJ *> t = of_class(NqCLID_TABBED);
        return t.empty() ? nullptr : t[0];
    }
    static NqOBJ *tab_packer(NqOBJ *gadget, int tab, NqOBJ **where = nullptr)
    {
        NqOBJ *stored = nullptr;
        NqOBJ *p = (NqOBJ *)NqSendMsgA3(gadget, NqPAPGM_GETTABPACKER, &stored, NULL, NqIntToWord(tab));
        if (where) *where = stored;
        return p;
    }
    static std::vector<NqINT> hidden_tabs(NqOBJ *gadget)
    {
        std::vector<NqINT> out;
        for (int i = 0; i < NqPAPG_TABCOUNT; i++) out.push_back(geti(tab_packer(gadget, i), NqGMA_Stealth));
        return out;
    }
    void refresh() { NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NULL); }
    static void *geti_ptr(NqOBJ *o, NqINT tag)
    {
        void *p = nullptr;
        NqGetAttrs(o, tag, &p, NqTAG_END);
        return p;
    }
    NqOBJ *list_of_layer() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }
};

TEST_F(ParticTest, RegistersOnceBindsToParticlesAndKeepsTheTabClassWide)
{
    EXPECT_TRUE(NqRegisterParticlePropGadgetClass(app));
    EXPECT_EQ(installs(NqCLID_PARTICLEPROPGADGET, NqCLID_PARTICLE), 1);
    const char *description = nullptr;
    NqGetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqRCA_Description, &description, NqTAG_END);
    EXPECT_STREQ(description, "Particle Property Gadget");
    NqINT tab = -1;
    NqSetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, NqIntToWord(2), NqTAG_END);
    NqGetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, &tab, NqTAG_END);
    EXPECT_EQ(tab, 2);
}

// The tabbed widget shows one tab; a pick shows another and becomes the tab the next gadget
// opens on.
TEST_F(ParticTest, ShowsOneTabAtATimeAndANewGadgetOpensOnTheLastChosen)
{
    system(3);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    char **labels = nullptr;
    NqGetAttrs(tabbed(), NqTABA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    std::vector<std::string> names;
    for (int i = 0; labels[i]; i++) names.push_back(labels[i]);
    EXPECT_EQ(names, (std::vector<std::string>{"Rendering", "Geometry", "Constructor", "Curves"}));
    NqOBJ *stored = nullptr;
    EXPECT_NE(tab_packer(g, 0, &stored), nullptr);
    EXPECT_EQ(stored, tabbed());
    EXPECT_EQ(tab_packer(g, 4), nullptr);
    EXPECT_EQ(hidden_tabs(g), (std::vector<NqINT>{0, 1, 1, 1}));

    ASSERT_NE(NqHostClickGadget(tabbed(), 3), nullptr);
    EXPECT_EQ(hidden_tabs(g), (std::vector<NqINT>{1, 1, 1, 0}));
    NqINT tab = -1;
    NqGetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, &tab, NqTAG_END);
    EXPECT_EQ(tab, 3);
    close_window();
    g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(geti(tabbed(), NqTABA_Active), 3);
    EXPECT_EQ(hidden_tabs(g), (std::vector<NqINT>{1, 1, 1, 0}));
}

// One checkbox per renderer class, at most five: a sixth class has no checkbox and no bit.
// A click writes the word of all five boxes to every selected system.
TEST_F(ParticTest, RendererCheckboxesStopAtFiveAndWriteTheirWholeWord)
{
    const NqCLID classes[] = {NqCLID_CHECKBOX, NqCLID_CYCLE, NqCLID_INTEGER,
                              NqCLID_SLIDER,   NqCLID_RADIO, NqCLID_STRING};
    const std::vector<std::string> names = {"nqcheckbox", "nqcycle", "nqinteger", "nqslider", "nqradio"};
    for (int n : {0, 2, 5, 6}) {
        SCOPED_TRACE(n);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        std::vector<NqCLID> list(classes, classes + n);
        list.push_back(0);
        NqHostParticleSetRenderers(list.data());
        NqOBJ *a = system(2), *b = system(2);
        NqSetAttrs(a, NqPAA_RendererFlags, NqIntToWord(1), NqTAG_END);
        NqSetAttrs(b, NqPAA_RendererFlags, NqIntToWord(3), NqTAG_END);
        ASSERT_NE(open(), nullptr);
        std::vector<std::string> shown;
        for (NqOBJ *w : of_class(NqCLID_CHECKBOX))
            if (text_of(w).rfind("nq", 0) == 0) shown.push_back(text_of(w));
        EXPECT_EQ(shown, std::vector<std::string>(names.begin(), names.begin() + std::min(n, 5)));
        if (n < 2) continue;
        NqOBJ *first = widget("nqcheckbox"), *second = widget("nqcycle");
        EXPECT_EQ(geti(first, NqGCBA_Checked), 1);
        EXPECT_EQ(conflict(first), 0);
        EXPECT_EQ(conflict(second), 1) << "the systems differ in bit 1";
        ASSERT_TRUE(NqHostGadChooseInt(second, 0));
        EXPECT_EQ(geti(a, NqPAA_RendererFlags), 1);
        EXPECT_EQ(geti(b, NqPAA_RendererFlags), 1);
    }
}

// Count, maximum count and creation rate (integer fields) and the age definition (cycle) show
// the selection's value or a conflict, and write through the macro object as three recorded
// steps whose parameters are integers, whatever the attribute's number.
TEST_F(ParticTest, IntegerSettingsRoundTripAndAreRecordedAsIntegerSteps)
{
    struct Case {
        const char *label;
        NqINT attribute;
        NqINT shown_tag;
        NqINT value;
    } cases[] = {{"Count", NqPAA_Count, NqGIA_Number, 7},
                 {"Max. Count", NqPAA_MaxCount, NqGIA_Number, 500},
                 {"Creation Rate", NqPAA_CreationRate, NqGIA_Number, 25},
                 {"Age Definition", NqPAA_LifeTimeConversion, NqMXGA_Active, NqPAPG_REMAININGLIFE}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = system(4), *b = system(4);
        NqSetAttrs(a, k.attribute, NqIntToWord(1), NqTAG_END);
        NqSetAttrs(b, k.attribute, NqIntToWord(2), NqTAG_END);
        ASSERT_NE(open(), nullptr);
        NqOBJ *w = widget(k.label);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(conflict(w), 1);
        NqMacroRecorderClear(NqAppMacros(app));
        ASSERT_TRUE(NqHostGadChooseInt(w, k.value));
        EXPECT_EQ(geti(a, k.attribute), k.value);
        EXPECT_EQ(geti(b, k.attribute), k.value);
        ASSERT_EQ(NqMacroRecorderCount(NqAppMacros(app)), 3);
        const int methods[] = {NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_SETONSELECTED, NqOLAYM_RELEASE};
        for (int i = 0; i < 3; i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(NqAppMacros(app), i);
            ASSERT_EQ(r->method, NqMCM_EXECSNDMSG);
            EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecMth, NULL)), methods[i]);
            EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecType, NqIntToWord(-1))), NqMCTP_INT);
            EXPECT_STREQ((const char *)NqTagVal(r->tags, NqMCT_ObjName, NULL), "NqCurrentPrims");
        }
        EXPECT_EQ(NqWordToInt(NqTagVal(NqMacroRecorderAt(NqAppMacros(app), 1)->tags, NqMCT_ExecParam, NULL)), k.value);
        refresh();
        EXPECT_EQ(geti(widget(k.label), k.shown_tag), k.value);
        EXPECT_EQ(conflict(widget(k.label)), 0);
    }
}

// A count typed on the page that no particle system can hold (or below 0) leaves every
// selected system with its own count and its particles.
TEST_F(ParticTest, ACountOutsideTheBoundLeavesEverySystem)
{
    for (NqINT bad : {(NqINT)2000000000, (NqINT)-5}) {
        SCOPED_TRACE(bad);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = system(4), *b = system(6);
        ASSERT_NE(open(), nullptr);
        ASSERT_TRUE(NqHostGadChooseInt(widget("Count"), bad));
        EXPECT_EQ(geti(a, NqPAA_Count), 4);
        EXPECT_EQ(geti(b, NqPAA_Count), 6);
        NqINT points = -1;
        NqGetAttrs(b, NqPRIMA_PointCount, &points, NqTAG_END);
        EXPECT_EQ(points, 6);
    }
}

// A loss of focus of an integer field, and a press or a loss of focus of the age cycle or of
// "Enable", write nothing and record nothing.
TEST_F(ParticTest, APressOrALossOfFocusWritesNothing)
{
    NqOBJ *a = system(2);
    NqTAG pointwise[] = {{NqPAA_PropTagId, NqIntToWord(NqPAA_Size)}, {NqTAG_END, NULL}};
    NqSendMsgA3(a, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NULL, pointwise);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    NqSendMsgA3(g, NqPAPGM_SETCURVECHANNEL, NULL, NULL, NqIntToWord(0));
    NqMacroRecorderClear(NqAppMacros(app));
    struct Case {
        int method;
        NqINT event, value;
    } cases[] = {{NqPAPGM_SETCOUNT, NqOGM_INACTIVE, 9},
                 {NqPAPGM_SETMAXCOUNT, NqOGM_INACTIVE, 9},
                 {NqPAPGM_SETCRERATE, NqOGM_INACTIVE, 9},
                 {NqPAPGM_LTCONVERSION, NqOGM_GADGETDOWN, NqPAPG_REMAININGLIFE},
                 {NqPAPGM_LTCONVERSION, NqOGM_INACTIVE, NqPAPG_REMAININGLIFE},
                 {NqPAPGM_ENABLECURVE, NqOGM_GADGETDOWN, 1},
                 {NqPAPGM_ENABLECURVE, NqOGM_INACTIVE, 1}};
    for (const Case &k : cases) {
        NqSendMsgA3(g, k.method, NqIntToWord(k.event), NULL, NqIntToWord(k.value));
        EXPECT_EQ(NqMacroRecorderCount(NqAppMacros(app)), 0) << k.method << " " << k.event;
        EXPECT_EQ(geti(a, NqPAA_Count), 2) << k.method << " " << k.event;
        EXPECT_NE(geti(a, NqPAA_LifeTimeConversion), NqPAPG_REMAININGLIFE) << k.method << " " << k.event;
        EXPECT_EQ(NqSendMsgA3(a, NqPAM_GETPROPERTYCURVE, NULL, NULL, NqIntToWord(NqPAA_Size)), nullptr)
            << k.method << " " << k.event;
    }
}

// Without a model the count handlers write nothing and record nothing.
TEST_F(ParticTest, CountWithoutModelDoesNothing)
{
    system(2);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    NqMacroRecorderClear(NqAppMacros(app));
    EXPECT_EQ(NqSendMsgA3(g, NqPAPGM_SETCOUNT, NULL, NULL, NqIntToWord(9)), g);
    EXPECT_EQ(NqMacroRecorderCount(NqAppMacros(app)), 0);
}

// The emission channel lists the render labels of properties that have a channel class; the
// cycle shows the selection's channel or a conflict, and position 0 clears it everywhere.
TEST_F(ParticTest, EmissionChannelShowsTheSelectionsChannelAndClearsIt)
{
    NqTAG prop[] = {{NqPAA_PropTagId, NqIntToWord(3080700)},
                    {NqPAA_PointwisePropTagId, NqIntToWord(3080701)},
                    {NqPAA_PropTypeId, NqIntToWord(NqTID_FLOAT)},
                    {NqPAA_PropChannelClid, NqIntToWord(431)},
                    {NqPAA_PropLabel, (void *)"Heat"},
                    {NqPAA_RenderPropLabel, (void *)"HeatChannel"},
                    {NqTAG_END, NULL}};
    NqSendClassMsgA3(NqCLID_PARTICLE, NqPACM_REGISTERPROPERTY, NULL, NULL, prop);
    struct Case {
        const char *first, *second;
        NqINT conflict;
        bool named; // the cycle shows the entry "HeatChannel" (else the empty entry)
    } cases[] = {{"", "", 0, false}, {"", "HeatChannel", 1, false}, {"HeatChannel", "HeatChannel", 0, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.first) + "/" + k.second);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = system(1), *b = system(1);
        NqSetAttrs(a, NqPAA_EmitChannel, k.first, NqTAG_END);
        NqSetAttrs(b, NqPAA_EmitChannel, k.second, NqTAG_END);
        ASSERT_NE(open(), nullptr);
        NqOBJ *cycle = widget("Emission Channel");
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        ASSERT_NE(labels, nullptr);
        EXPECT_STREQ(labels[0], "");
        NqINT heat = 0; // the entries are the render labels of properties with a channel class
        for (int i = 1; labels[i]; i++)
            if (strcmp(labels[i], "HeatChannel") == 0) heat = i;
        EXPECT_GT(heat, 0);
        EXPECT_EQ(conflict(cycle), k.conflict);
        EXPECT_EQ(geti(cycle, NqMXGA_Active), k.named ? heat : 0);
        ASSERT_TRUE(NqHostGadChooseInt(cycle, 0));
        for (NqOBJ *o : {a, b}) {
            const char *channel = nullptr;
            NqGetAttrs(o, NqPAA_EmitChannel, &channel, NqTAG_END);
            EXPECT_STREQ(channel ? channel : "", "");
        }
    }
}

// "Enable" creates or deletes the curve of the property chosen in "Properties" on every selected
// system; the curve gadget shows it. A position the rebuilt table no longer holds sends nothing.
TEST_F(ParticTest, CurvesFollowTheChosenPropertyAndIgnoreAPositionPastTheTable)
{
    NqOBJ *a = system(2), *b = system(2);
    NqTAG pointwise[] = {{NqPAA_PropTagId, NqIntToWord(NqPAA_Size)}, {NqTAG_END, NULL}};
    for (NqOBJ *o : {a, b}) NqSendMsgA3(o, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NULL, pointwise);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    NqOBJ *properties = widget("Properties");
    char **labels = nullptr;
    NqGetAttrs(properties, NqMXILTGA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels[0], "Size");
    EXPECT_EQ(labels[1], nullptr) << "only what every system holds point-wise";
    NqOBJ *enable = widget("Enable");
    NqOBJ *curve = of_class(NqCLID_AXISGRADIENTGADGET).at(0);
    EXPECT_EQ(geti(curve, NqGA_Disabled), 1);
    layer_log().clear();
    ASSERT_TRUE(NqHostGadChooseInt(enable, 1));
    for (NqOBJ *o : {a, b})
        EXPECT_NE(NqSendMsgA3(o, NqPAM_GETPROPERTYCURVE, NULL, NULL, NqIntToWord(NqPAA_Size)), nullptr);
    bool notified = false;
    for (const LayerEvent &e : layer_log())
        notified = notified || (e.method == NqMM_CHANGED && e.tag == NqPAM_CREATEPROPERTYCURVE);
    EXPECT_TRUE(notified);
    refresh();
    NqOBJ *model = nullptr;
    NqGetAttrs(curve, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, NqSendMsgA3(a, NqPAM_GETPROPERTYCURVE, NULL, NULL, NqIntToWord(NqPAA_Size)));
    EXPECT_EQ(geti(curve, NqGA_Disabled), 0);
    EXPECT_EQ(geti(enable, NqGCBA_Checked), 1);

    // A position past the point-wise table names no property: the curve stays.
    NqSendMsgA3(g, NqPAPGM_SETCURVECHANNEL, NULL, NULL, NqIntToWord(5));
    EXPECT_TRUE(NqSendMsgA3(g, NqPAPGM_ENABLECURVE, NULL, NULL, NqIntToWord(0)));
    EXPECT_NE(NqSendMsgA3(a, NqPAM_GETPROPERTYCURVE, NULL, NULL, NqIntToWord(NqPAA_Size)), nullptr);
    NqSendMsgA3(g, NqPAPGM_SETCURVECHANNEL, NULL, NULL, NqIntToWord(0));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Enable"), 0));
    for (NqOBJ *o : {a, b})
        EXPECT_EQ(NqSendMsgA3(o, NqPAM_GETPROPERTYCURVE, NULL, NULL, NqIntToWord(NqPAA_Size)), nullptr);
}

// A selection whose last system has no particles disables "Enable".
TEST_F(ParticTest, EnableIsDisabledWhenTheLastSystemHasNoParticles)
{
    for (NqINT last : {3, 0}) {
        SCOPED_TRACE(last);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        system(2);
        system(last);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(geti(widget("Enable"), NqGA_Disabled), last == 0 ? 1 : 0);
    }
}

TEST_F(ParticTest, RefreshWithoutSelectListIsSafe)
{
    system(2);
    NqOBJ *g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL), nullptr);
    struct Case {
        NqINT tag;
        bool concerns;
    } cases[] = {
        {0, true},          {NqPAA_Count, true},         {NqPAA_EmitChannel, true}, {NqPAM_MAKEPOINTWISE, true},
        {NqPAA_Size, true}, {NqPAA_PointwiseSize, true}, {NqPRIMM_TRANSFORM, true}, {999999, false}};
    for (const Case &k : cases)
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.concerns)
            << k.tag;
}

// Every part of the page that cannot be made: the creation fails and leaves nothing behind
// (LeakSanitizer checks the lists, labels and user channels).
TEST_F(ParticTest, CreationThatFailsPartWayLeavesNothing)
{
    const NqCLID renderers[] = {NqCLID_CHECKBOX, 0};
    NqHostParticleSetRenderers(renderers);
    system(2);
    int parts = 0;
    {
        FailingParts counting({NqCLID_PACKER, NqCLID_CYCLE, NqCLID_CHECKBOX, NqCLID_INTEGER, NqCLID_LISTVIEW,
                               NqCLID_CHANNELVALUEGADGET, NqCLID_TABBED, NqCLID_AXISGRADIENTGADGET});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        ASSERT_NE(open(), nullptr);
        parts = FailingParts::made();
        close_window();
    }
    ASSERT_GT(parts, 20);
    for (int i = 1; i <= parts; i++) {
        SCOPED_TRACE(i);
        FailingParts failing({NqCLID_PACKER, NqCLID_CYCLE, NqCLID_CHECKBOX, NqCLID_INTEGER, NqCLID_LISTVIEW,
                              NqCLID_CHANNELVALUEGADGET, NqCLID_TABBED, NqCLID_AXISGRADIENTGADGET});
        FailingParts::made() = 0;
        FailingParts::fail_at() = i;
        open(); // a failed part fails the page, but for a renderer checkbox, which is left out
        close_window();
    }
}

// The constructor registry: the cycle lists the registered constructors, shows the selection's
// constructor (0 for none, an unknown id or systems that differ, with a conflict for the last)
// and its gadget, and a choice writes the id; the 100th registration is refused.
TEST_F(ParticTest, ConstructorRegistryShowsAndWritesTheSelectionsConstructor)
{
    NqCLASS *cl = NqClassFind(NqCLID_PARTICLEPROPGADGET);
    ASSERT_NE(cl, nullptr);
    auto reg = [&](const char *id, NqCLID gadget, const char *label) {
        return NqWordToInt(NqCL_DISPATCHER(cl)(cl, (NqOBJ *)cl, NqPAPGCM_REGISTERCONSTRUCTORGADGET, (void *)id,
                                               NqIntToWord(gadget), (void *)label));
    };
    // The "Constructor" tab is shown: a hidden tab hides the gadgets on it.
    NqSetClassAttrs(NqCLID_PARTICLEPROPGADGET, NqPAPGCA_CurrentTab, NqIntToWord(NqPAPG_TAB_CONSTRUCTOR), NqTAG_END);
    ASSERT_EQ(reg("ctorA", 0, "A"), 1);
    ASSERT_EQ(reg("ctorB", NqCLID_CHECKBOX, "B"), 1);
    struct Case {
        const char *first, *second;
        NqINT conflict, active;
        bool b_shown;
    } cases[] = {{"ctorB", "ctorB", 0, 1, true},
                 {"ctorA", "ctorA", 0, 0, false},
                 {"other", "", 0, 0, false},
                 {"ctorA", "ctorB", 1, 0, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.first) + "/" + k.second);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = system(1), *b = system(1);
        NqSetAttrs(a, NqPAA_Constructor, k.first, NqTAG_END);
        NqSetAttrs(b, NqPAA_Constructor, k.second, NqTAG_END);
        ASSERT_NE(open(), nullptr);
        NqOBJ *cycle = widget("Constructor");
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        ASSERT_NE(labels, nullptr);
        EXPECT_STREQ(labels[0], "A");
        EXPECT_STREQ(labels[1], "B");
        EXPECT_EQ(conflict(cycle), k.conflict);
        if (!k.conflict) {
            EXPECT_EQ(geti(cycle, NqMXGA_Active), k.active);
        }
        NqOBJ *gadget_b = nullptr;
        for (NqOBJ *w : of_class(NqCLID_CHECKBOX))
            if (text_of(w).empty()) gadget_b = w;
        ASSERT_NE(gadget_b, nullptr);
        EXPECT_EQ(geti(gadget_b, NqWGA_Visible), k.b_shown ? 1 : 0);
    }
    ASSERT_TRUE(NqHostGadChooseInt(widget("Constructor"), 1));
    for (NqOBJ *o : {NqSelectListGet(list_of_layer(), 0), NqSelectListGet(list_of_layer(), 1)}) {
        const char *id = nullptr;
        NqGetAttrs(o, NqPAA_Constructor, &id, NqTAG_END);
        EXPECT_STREQ(id, "ctorB");
    }
    int added = 2;
    while (added < 120 && reg("more", 0, "More")) added++;
    EXPECT_EQ(added, 99) << "99 entries, the last followed by NULL";
}

// A system whose curve the page shows leaves the layer: the page refreshes without it, and the
// window closes cleanly whichever goes first.
TEST_F(ParticTest, ASystemLeavingTheLayerTakesItsCurveOffThePage)
{
    for (bool close_first : {false, true}) {
        SCOPED_TRACE(close_first);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        system(2); // stays selected
        NqOBJ *a = system(2);
        NqTAG pointwise[] = {{NqPAA_PropTagId, NqIntToWord(NqPAA_Size)}, {NqTAG_END, NULL}};
        NqSendMsgA3(a, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NULL, pointwise);
        ASSERT_NE(NqSendMsgA3(a, NqPAM_CREATEPROPERTYCURVE, NULL, NULL, NqIntToWord(NqPAA_Size)), nullptr);
        NqOBJ *b = NqSelectListGet(list_of_layer(), 0);
        NqSendMsgA3(b, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NULL, pointwise);
        ASSERT_NE(open(), nullptr);
        ASSERT_TRUE(NqHostGadChooseInt(widget("Properties"), 0));
        NqOBJ *curve = of_class(NqCLID_AXISGRADIENTGADGET).at(0);
        EXPECT_NE(geti_ptr(curve, NqWGA_Model), nullptr) << "the first system's curve";
        if (close_first) close_window();
        NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, a);
        if (close_first) continue;
        refresh();
        EXPECT_EQ(geti_ptr(of_class(NqCLID_AXISGRADIENTGADGET).at(0), NqWGA_Model), nullptr);
        close_window();
    }
}

} // namespace
