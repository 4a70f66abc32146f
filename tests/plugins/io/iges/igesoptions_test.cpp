// The IGES options: their defaults, the registry section they are kept in, the model that
// writes them and the two gadgets that show them with their enabling rules.
#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "igesgadget_support.h"
#include "nqsystem/nqsystem.h"
#include "support/hostile_dependent.h"

namespace igesoptions {

using igestest::IgesTest;
using nqiges::CConfiguration;
using nqiges::ConfigValues;

// The integer and double options, by their place in the store.
struct IntOption {
    const char *name;
    // Bytes from the start of ConfigValues, not of CConfiguration. int_of adds it to a base
    // pointer and reads an int there, so a row may only name an int member.
    size_t offset;
    NqINT tag; // 0: none
    // What a fresh store holds, and a second value for the round trip. The two differ in every
    // row; a row with equal values would pass even if the option were never stored.
    int fallback, other;
};
struct RealOption {
    const char *name;
    size_t offset;
    NqINT tag;
    // What a new store holds after other has been through the registry as text: 1.2345678 comes
    // back as 1.23457 and 123.45678 as 123.457, while 2.5 and 1e-7 come back unchanged.
    double fallback, other, read_back;
};
#define OFF(f) offsetof(ConfigValues, f)
const IntOption ints[] = {
    {"Unit", OFF(Unit), NqIGESMA_Unit, 4, 9},
    {"TrimExport", OFF(TrimExport), NqIGESMA_TrimExport, 2, 0},
    {"SDSExport", OFF(SDSExport), NqIGESMA_SDSExport, 2, 1},
    {"Hierarchy", OFF(Hierarchy), NqIGESMA_Hierarchy, 1, 0},
    {"SeparateLevels", OFF(SeparateLevels), NqIGESMA_SeparateLevels, 0, 1},
    {"ConcatSDSMesh", OFF(ConcatSDSMesh), NqIGESMA_ConcatSDSMesh, 0, 1},
    {"Terminator", OFF(Terminator), NqIGESMA_Terminator, 0, 2},
    {"CurvesToBezier", OFF(CurvesToBezier), 0, 0, 1},
    {"PolylineImport", OFF(PolylineImport), NqIGESMA_PolylineImport, 1, 3},
    {"InvisibleConstructors", OFF(InvisibleConstructors), NqIGESMA_InvisibleConstructors, 1, 0},
    {"PolyForceClosed", OFF(PolyForceClosed), NqIGESMA_PolyForceClosed, 1, 0},
    {"AutoScale", OFF(AutoScale), NqIGESMA_AutoScale, 0, 1},
    {"IGESScale", OFF(IGESScale), NqIGESMA_IGESScale, 1, 0},
    {"CenterHandles", OFF(CenterHandles), NqIGESMA_CenterHandles, 0, 1},
    {"CenterModel", OFF(CenterModel), NqIGESMA_CenterModel, 1, 0},
    {"ShowImportDialog", OFF(ShowImportDialog), NqIGESMA_ShowImportDialog, 1, 0},
    {"GroupByColor", OFF(GroupByColor), NqIGESMA_GroupByColor, 0, 1},
    {"YAsUp", OFF(YAsUp), NqIGESMA_YAsUp, 1, 0},
    {"NoDuplicates", OFF(NoDuplicates), NqIGESMA_NoDuplicates, 0, 1},
    {"NoTrimming", OFF(NoTrimming), NqIGESMA_NoTrimming, 0, 1},
};
const RealOption reals[] = {
    {"ModelScale", OFF(ModelScale), NqIGESMA_ModelScale, 1.0, 2.5, 2.5},
    {"Scale", OFF(Scale), NqIGESMA_Scale, 1.0, 1.2345678, 1.23457},
    {"Tolerance", OFF(Tolerance), NqIGESMA_Tolerance, 0.0001, 0.002, 0.002},
    {"PolyhedronDepth", OFF(PolyhedronDepth), NqIGESMA_PolyhedronDepth, 0.0, 3.25, 3.25},
    {"ImportScaleValue", OFF(ImportScaleValue), NqIGESMA_ImportScaleValue, 1.0, 123.45678, 123.457},
    {"ImportTolerance", OFF(ImportTolerance), NqIGESMA_ImportTolerance, 0.0, 1e-7, 1e-7},
};
#undef OFF
struct TextOption {
    const char *name;
    // A member pointer, so the test reads the string with c.*field and needs no offset or cast.
    char *ConfigValues::*field;
    NqINT tag;
    const char *fallback, *other;
};
// The comma and the semicolon in the second values are also the usual IGES delimiters; the texts
// must come back from the registry whole.
const TextOption texts[] = {
    {"Author", &ConfigValues::Author, NqIGESMA_Author, "<unspecified>", "Smith, John"},
    {"Organization", &ConfigValues::Organization, NqIGESMA_Organization, "<unspecified>", "Surfaces; Ltd"},
    {"Sender", &ConfigValues::Sender, NqIGESMA_Sender, "Nordquil3D-IGES", "Sender 2"},
    {"Receiver", &ConfigValues::Receiver, NqIGESMA_Receiver, "Nordquil3D-IGES", "Receiver 3"},
};

int int_of(const CConfiguration &c, const IntOption &o)
{
    // The cast to ConfigValues comes first because the offsets count from that base; without it
    // they would depend on where the base lies inside CConfiguration.
    return *(const int *)((const char *)static_cast<const ConfigValues *>(&c) + o.offset);
}
double real_of(const CConfiguration &c, const RealOption &o)
{
    // As int_of, for members declared double; the row's offset must lead to one.
    return *(const double *)((const char *)static_cast<const ConfigValues *>(&c) + o.offset);
}

// A fresh user has every option at its default.
TEST_F(IgesTest, AFreshUserHasTheDefaults)
{
    ASSERT_NE(nqiges::g_Config, nullptr);
    const CConfiguration &c = *nqiges::g_Config;
    for (const IntOption &o : ints) EXPECT_EQ(int_of(c, o), o.fallback) << o.name;
    for (const RealOption &o : reals) EXPECT_EQ(real_of(c, o), o.fallback) << o.name;
    for (const TextOption &o : texts) EXPECT_STREQ(c.*o.field, o.fallback) << o.name;
}

// Every option set through the model is in the store, written to the registry when a format
// object goes, and read by a new store; a double keeps six significant digits.
TEST_F(IgesTest, TheOptionsGoThroughTheRegistry)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_IGESMODEL, NqTAG_END);
    ASSERT_NE(model, nullptr);
    // CurvesToBezier has tag 0, so no attribute can set it; it is skipped here and set in the
    // store directly below.
    for (const IntOption &o : ints)
        if (o.tag) NqSetAttrs(model, o.tag, NqIntToWord(o.other), NqTAG_END);
    // A double goes by address, while an integer goes as a word and a string as its pointer.
    for (const RealOption &o : reals) NqSetAttrs(model, o.tag, &o.other, NqTAG_END);
    for (const TextOption &o : texts) NqSetAttrs(model, o.tag, o.other, NqTAG_END);
    nqiges::g_Config->CurvesToBezier = 1; // no tag: the registry's alone
    for (const IntOption &o : ints) EXPECT_EQ(int_of(*nqiges::g_Config, o), o.other) << o.name;
    // The store keeps the full double: Scale is still 1.2345678 here. Digits are lost only on the
    // way through the registry.
    for (const RealOption &o : reals) EXPECT_EQ(real_of(*nqiges::g_Config, o), o.other) << o.name;
    // The model does not answer the options.
    NqINT unit = -5;
    NqGetAttrs(model, NqIGESMA_Unit, &unit, NqTAG_END);
    // The model must leave the variable alone; -5 is neither the default 4 nor the 9 set above, so
    // an answer would show.
    EXPECT_EQ(unit, -5);
    NqObjectDelete(model);
    {
        // A second store reads the registry while g_Config already holds Unit 9. Reading 4 shows
        // that the change is still in memory only.
        CConfiguration before;
        EXPECT_EQ(before.Unit, 4) << "nothing is written before a format object goes";
    }
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IGES, NqIEA_FileName, path("options.igs").c_str(), NqTAG_END);
    ASSERT_NE(o, nullptr);
    // Deleting the format object is what writes the options, so the store that checks them has to
    // be made after this line.
    NqObjectDelete(o);
    CConfiguration back;
    for (const IntOption &k : ints) EXPECT_EQ(int_of(back, k), k.other) << k.name;
    // Compared with read_back, not other, since the value has now been through its six-digit text.
    for (const RealOption &k : reals) EXPECT_EQ(real_of(back, k), k.read_back) << k.name;
    for (const TextOption &k : texts) EXPECT_STREQ(back.*k.field, k.other) << k.name;
}

// A registry value outside an option's list, or no number, reads as the default.
TEST_F(IgesTest, ARegistryValueOutsideItsListReadsAsTheDefault)
{
    struct Case {
        const char *key, *text;
        size_t offset;
        int expected;
    };
    // 42, -1, 3 and 4 lie outside their lists, and 99999999999 is too large for a 32-bit int;
    // these five read as the defaults in ints. The word seven is expected as 0, a value Hierarchy
    // can take, and not as its default 1.
    const Case cases[] = {
        {"Unit", "42", offsetof(ConfigValues, Unit), 4},
        {"TrimExport", "-1", offsetof(ConfigValues, TrimExport), 2},
        {"SDSExport", "3", offsetof(ConfigValues, SDSExport), 2},
        {"PolylineImport", "4", offsetof(ConfigValues, PolylineImport), 1},
        {"Terminator", "99999999999", offsetof(ConfigValues, Terminator), 0},
        {"Hierarchy", "seven", offsetof(ConfigValues, Hierarchy), 0},
    };
    void *handle = NqAppCreateRegistry(app, NqREG_USER, NqIGES_REGISTRYKEY);
    ASSERT_NE(handle, nullptr);
    for (const Case &k : cases) ASSERT_TRUE(NqAppWriteRegistryString(app, handle, k.key, k.text));
    NqAppCloseRegistry(app, handle);
    // The store in use was filled before these strings were written, so it is made anew to read
    // them.
    CreateConfig();
    ASSERT_NE(nqiges::g_Config, nullptr);
    for (const Case &k : cases) {
        const int v = *(const int *)((const char *)static_cast<const ConfigValues *>(nqiges::g_Config) + k.offset);
        EXPECT_EQ(v, k.expected) << k.key;
    }
}

using igesgadget::Shown;

// "Concatenate mesh patches" applies to mesh patches only.
TEST_F(IgesTest, TheExportGadgetEnablesConcatenationForMeshPatches)
{
    Shown s(NqCLID_IGESEXPORTGADGET);
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *concat = s.widget("Concatenate mesh patches");
    // The chooser for SDSExport is found by its row, 9; the check after the first choice confirms
    // that it is the right one. A change in the gadget's row order has to be followed here.
    NqOBJ *sds = s.row_widget(9);
    ASSERT_TRUE(concat && sds);
    // SDSExport starts at its default 2, mesh patches, so the box is enabled before anything is
    // chosen.
    EXPECT_FALSE(Shown::disabled(concat));
    ASSERT_TRUE(NqHostGadChooseInt(sds, 1));
    EXPECT_EQ(nqiges::g_Config->SDSExport, 1);
    EXPECT_TRUE(Shown::disabled(concat));
    // Going back to 2 shows that the rule works in both directions, not just when the box is
    // switched off.
    ASSERT_TRUE(NqHostGadChooseInt(sds, 2));
    EXPECT_FALSE(Shown::disabled(concat));
}

// The polyline mode and "Use IGES scale" enable what applies; the stored values stay.
TEST_F(IgesTest, TheImportGadgetEnablesWhatApplies)
{
    Shown s(NqCLID_IGESIMPORTGADGET);
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *autoscale = s.widget("Autoscale"), *value = s.widget("Value:"), *iges = s.widget("Use IGES scale");
    NqOBJ *depth = s.widget("Depth:"), *closed = s.widget("Force Closed"), *tolerance = s.widget("Tolerance:");
    // The polyline mode is found by its row, 12; the loop below checks that it really writes
    // PolylineImport.
    NqOBJ *mode = s.row_widget(12);
    ASSERT_TRUE(autoscale && value && iges && depth && closed && tolerance && mode);
    // Use IGES scale is on by default.
    EXPECT_TRUE(Shown::disabled(autoscale));
    EXPECT_TRUE(Shown::disabled(value));
    ASSERT_TRUE(NqHostGadChooseInt(iges, 0));
    EXPECT_FALSE(Shown::disabled(autoscale));
    EXPECT_FALSE(Shown::disabled(value));
    // Autoscale is switched on while it is enabled, then disabled again through Use IGES scale.
    // AutoScale must still be 1 afterwards: disabling a widget does not reset its option.
    ASSERT_TRUE(NqHostGadChooseInt(autoscale, 1));
    ASSERT_TRUE(NqHostGadChooseInt(iges, 1));
    EXPECT_TRUE(Shown::disabled(autoscale));
    EXPECT_EQ(nqiges::g_Config->AutoScale, 1);
    struct Case {
        int mode;
        // True where the widget is expected to be enabled, the opposite of what Shown::disabled
        // returns.
        bool depth, closed, tolerance;
    };
    // The order makes each choice a real change: the mode starts at its default 1 and goes to 3,
    // 0, 1 and 2. Mode 3 enables all three widgets, 0 and 2 the tolerance alone, and 1 none.
    const Case cases[] = {
        {3, true, true, true}, {0, false, false, true}, {1, false, false, false}, {2, false, false, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        ASSERT_TRUE(NqHostGadChooseInt(mode, k.mode));
        EXPECT_EQ(nqiges::g_Config->PolylineImport, k.mode);
        EXPECT_EQ(!Shown::disabled(depth), k.depth);
        EXPECT_EQ(!Shown::disabled(closed), k.closed);
        EXPECT_EQ(!Shown::disabled(tolerance), k.tolerance);
    }
}

// The gadgets show the store and write it through the model, once per change; a press, an
// unchanged value or a refresh writes nothing.
TEST_F(IgesTest, TheGadgetsWriteChangesOnly)
{
    Shown s(NqCLID_IGESEXPORTGADGET);
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *author = s.widget("Author:"), *hierarchy = s.widget("Preserve Hierarchy"), *scale = s.widget("Amount:");
    NqOBJ *unit = s.widget("Unit:");
    ASSERT_TRUE(author && hierarchy && scale && unit);
    const char *shown = nullptr;
    NqGetAttrs(author, NqGSA_String, &shown, NqTAG_END);
    EXPECT_STREQ(shown, "<unspecified>");
    NqINT active = -1;
    NqGetAttrs(unit, NqMXGA_Active, &active, NqTAG_END);
    // The active entry and the stored unit are the same number: 4 at the start, and 1 after the
    // change at the end of the test.
    EXPECT_EQ(active, 4);
    // The watcher hangs on the model as a dependent and does nothing itself; it records the
    // updates the model sends, which is how a write is noticed.
    NqOBJ *watcher = hostile::watch(s.model, hostile::Act::Nothing);
    ASSERT_NE(watcher, nullptr);
    // The pointer is kept, not a copy of the text. Comparing addresses later also catches a write
    // that replaced the string with an equal one.
    const char *before = nqiges::g_Config->Author;
    NqHostGadPress(hierarchy);
    NqHostGadRelease(scale);
    NqHostGadLeave(scale);
    ASSERT_TRUE(NqHostGadChooseString(author, "<unspecified>"));
    // Hierarchy is 1 by default, so this choice, like the author string before it, repeats the
    // stored value and must not count as a change.
    ASSERT_TRUE(NqHostGadChooseInt(hierarchy, 1));
    NqSendMsgA3(s.gadget, NqWGM_REFRESH, NULL, NULL, NULL);
    NqSendMsgA3(s.gadget, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_FALSE(hostile::data(watcher)->acted) << "nothing was written";
    EXPECT_EQ(nqiges::g_Config->Author, before);
    ASSERT_TRUE(NqHostGadChooseString(author, "Smith, John"));
    EXPECT_STREQ(nqiges::g_Config->Author, "Smith, John");
    // Exactly one update for one changed string; the steps before it added none.
    EXPECT_EQ(hostile::updates(watcher), 1);
    ASSERT_TRUE(NqHostGadType(scale, "2.5"));
    NqHostGadRelease(scale);
    // 2.5 has an exact binary form, so the typed text can be compared without a tolerance.
    EXPECT_EQ(nqiges::g_Config->Scale, 2.5);
    ASSERT_TRUE(NqHostGadChooseInt(unit, 9));
    EXPECT_EQ(nqiges::g_Config->Unit, 9);
    // A change elsewhere is shown.
    NqSetAttrs(s.model, NqIGESMA_Unit, NqIntToWord(1), NqTAG_END);
    NqGetAttrs(unit, NqMXGA_Active, &active, NqTAG_END);
    EXPECT_EQ(active, 1);
    // The watcher leaves the model's dependents before it is released; otherwise the model would
    // still refer to it when it next sends an update.
    NqSendMsgA3(s.model, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    hostile::release(watcher);
}

// The tabs show one page at a time; a gadget needs its window; the requesters show the gadgets.
TEST_F(IgesTest, TheTabsShowOnePageAndTheRequestersTheGadgets)
{
    {
        Shown s(NqCLID_IGESEXPORTGADGET);
        ASSERT_NE(s.gadget, nullptr);
        NqOBJ *tabbed = s.data()->tabbed;
        ASSERT_NE(tabbed, nullptr);
        // True means hidden, one entry per page; the first page is the one shown at the start.
        EXPECT_EQ(s.hidden_pages(), (std::vector<bool>{false, true, true}));
        NqHostClickGadget(tabbed, 2);
        EXPECT_EQ(s.hidden_pages(), (std::vector<bool>{true, true, false}));
        NqHostClickGadget(tabbed, 1);
        EXPECT_EQ(s.hidden_pages(), (std::vector<bool>{true, false, true}));
        // The tabs count from 0 to 2, so 7 must leave the page chosen before it in place.
        NqHostClickGadget(tabbed, 7); // no such tab
        EXPECT_EQ(s.hidden_pages(), (std::vector<bool>{true, false, true}));
    }
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_IGES));
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, NqCLID_IGES));
    // Errors from the steps above are dropped, so the message checked below can only come from
    // creating the gadget without a window.
    clearErrors();
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_IGESMODEL, NqTAG_END);
    EXPECT_EQ(NqObjectCreate(NqCLID_IGESIMPORTGADGET, NqWGA_Model, model, NqTAG_END), nullptr);
    EXPECT_TRUE(reported("No window for gadget"));
    // The gadget was not created, so the model is still the test's own to delete.
    NqObjectDelete(model);
}

} // namespace igesoptions
