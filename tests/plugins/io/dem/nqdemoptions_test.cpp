// The DEM options: the model's corrections of what it stores, the grid size the import object
// hands it, and the import gadget of the load requester.
#include <string.h>

#include "demtest_support.h"
#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

namespace {

using demtest::Dem;
using demtest::DemTest;
using DemOptions = DemTest;

// The starting -7 is a value that no test expects, so a tag the class does not answer fails the
// comparison instead of passing by chance.
NqINT int_option(NqINT tag)
{
    NqINT v = -7;
    NqGetClassAttrs(NqCLID_NQDEMFMT, tag, &v, NqTAG_END);
    return v;
}

// Separate from int_option because the class writes through the pointer it is given: the scales
// are doubles and need a double behind that pointer.
double float_option(NqINT tag)
{
    double v = -7;
    NqGetClassAttrs(NqCLID_NQDEMFMT, tag, &v, NqTAG_END);
    return v;
}

// What the model stores of what it is given, with no grid size known and with 120 columns.
TEST_F(DemOptions, TheModelCorrectsWhatItStores)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT_MODEL, NqTAG_END);
    ASSERT_NE(model, nullptr);
    struct Case {
        // One count serves as both the column and the row count, so a case need not say which of
        // the two its tag depends on.
        NqINT model_tag, class_tag, count, given, stored;
    };
    // A last index is held to count - 1 once the count is known: with 120 columns, -1, 120 and 500
    // all become 119, while 50 stays. With count 0 there is no bound, so 500 is kept and -1
    // becomes NqDEMFMT_LAST. Intervals below 1 become 1, and negative first indices become 0.
    const Case cases[] = {
        {NQDEMFMTMA_ColInt, NQDEMFMTCLA_ColInt, 0, 0, 1},
        {NQDEMFMTMA_RowInt, NQDEMFMTCLA_RowInt, 0, -3, 1},
        {NQDEMFMTMA_ColInt, NQDEMFMTCLA_ColInt, 0, 4, 4},
        {NQDEMFMTMA_StartCol, NQDEMFMTCLA_StartCol, 0, -5, 0},
        {NQDEMFMTMA_StartRow, NQDEMFMTCLA_StartRow, 0, 6, 6},
        {NQDEMFMTMA_EndCol, NQDEMFMTCLA_EndCol, 0, -1, NqDEMFMT_LAST},
        {NQDEMFMTMA_EndCol, NQDEMFMTCLA_EndCol, 0, 500, 500},
        {NQDEMFMTMA_EndCol, NQDEMFMTCLA_EndCol, 120, -1, 119},
        {NQDEMFMTMA_EndCol, NQDEMFMTCLA_EndCol, 120, 500, 119},
        {NQDEMFMTMA_EndCol, NQDEMFMTCLA_EndCol, 120, 120, 119},
        {NQDEMFMTMA_EndCol, NQDEMFMTCLA_EndCol, 120, 50, 50},
        {NQDEMFMTMA_EndRow, NQDEMFMTCLA_EndRow, 30, -1, 29},
        {NQDEMFMTMA_EndRow, NQDEMFMTCLA_EndRow, 0, -1, NqDEMFMT_LAST},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model_tag << " count " << c.count << " given " << c.given);
        // The counts go in before the value, in a call of their own, because the correction of a
        // last index depends on them. The model is shared by all cases, so each one has to replace
        // the counts of the case before.
        NqSetAttrs(model, NQDEMFMTMA_ColCount, NqIntToWord(c.count), NQDEMFMTMA_RowCount, NqIntToWord(c.count),
                   NqTAG_END);
        NqSetAttrs(model, c.model_tag, NqIntToWord(c.given), NqTAG_END);
        EXPECT_EQ(int_option(c.class_tag), c.stored);
        // The same value is read back through the model, so the model and the class options cannot
        // disagree unnoticed.
        NqINT seen = -7;
        NqGetAttrs(model, c.model_tag, &seen, NqTAG_END);
        EXPECT_EQ(seen, c.stored);
    }
    struct Scale {
        double given, stored;
    };
    // A negative scale falls back to 1.0, but zero is a legal scale and is stored as given.
    for (const Scale &s : {Scale{-2.0, 1.0}, Scale{0.0, 0.0}, Scale{0.25, 0.25}}) {
        SCOPED_TRACE(s.given);
        double v = s.given;
        // Scales travel as the address of a double, unlike the integers, which are packed into the
        // tag with NqIntToWord.
        NqSetAttrs(model, NQDEMFMTMA_HorScale, &v, NQDEMFMTMA_VertScale, &v, NqTAG_END);
        EXPECT_EQ(float_option(NQDEMFMTCLA_HorScale), s.stored);
        EXPECT_EQ(float_option(NQDEMFMTCLA_VertScale), s.stored);
    }
    // The class options outlive the model; the fixture's TearDown puts them back with defaults().
    NqObjectDelete(model);
}

// The widgets a gadget put into its window, by their texts.
struct Shown {
    NqOBJ *window = nullptr, *model = nullptr, *gadget = nullptr;
    // The window and the model must exist first, since the gadget is created with both. A failed
    // creation leaves a null member, which the tests check on gadget before they go on.
    Shown()
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        model = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT_MODEL, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT_GADGET, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    // Deleted in the reverse order of creation, so the gadget goes while the window and model it
    // was given still exist.
    ~Shown()
    {
        if (gadget) NqObjectDelete(gadget);
        if (model) NqObjectDelete(model);
        if (window) NqObjectDelete(window);
    }
    std::vector<NqOBJ *> all() const
    {
        std::vector<NqOBJ *> out;
        // The children hang in the window's instance data for the widget class, which NqCL_IADDR
        // locates. The walk stops at a node without a successor and does not return that node, as
        // it ends the list and is no widget.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) out.push_back((NqOBJ *)c);
        return out;
    }
    NqOBJ *widget(const char *text) const
    {
        // Returns the first widget whose text matches exactly, or null. Widgets that report no
        // text are passed over.
        for (NqOBJ *w : all()) {
            const char *t = nullptr;
            NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text)) return w;
        }
        return nullptr;
    }
    static double value(NqOBJ *w)
    {
        double v = -7;
        NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
        return v;
    }
    static bool disabled(NqOBJ *w)
    {
        NqINT d = 0;
        // A widget that does not answer the query counts as enabled, because d starts at 0.
        NqGetAttrs(w, NqGA_Disabled, &d, NqTAG_END);
        return d != 0;
    }
};

// These must equal the gadget's texts to the letter, since Shown::widget compares with strcmp.
const char *const kWidgets[] = {"Horizontal Scale", "Vertical Scale", "Number of columns", "Number of rows",
                                "First column",     "Last column",    "First row",         "Last row",
                                "Column interval",  "Row interval",   "Hide geometry",     "Phong shading"};

// The import object hands the model the grid size found at its creation: the gadget shows it
// and a last column beyond it becomes the last one.
TEST_F(DemOptions, ReadOptionsGivesTheGadgetTheGridSize)
{
    const Dem dem = Dem::grid(120, 3);
    ASSERT_TRUE(dem.save(path("wide.dem")));
    Shown s;
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *columns = s.widget("Number of columns"), *rows = s.widget("Number of rows");
    ASSERT_TRUE(columns && rows);
    // The state before a file is known: the displayed count is 0 and the last column is still
    // open. Without this check the values after READOPTIONS would prove less.
    EXPECT_EQ(Shown::value(columns), 0.0);
    EXPECT_EQ(int_option(NQDEMFMTCLA_EndCol), NqDEMFMT_LAST);
    NqOBJ *io = open(path("wide.dem"), s.model);
    ASSERT_NE(io, nullptr);
    EXPECT_TRUE(NqSendMsgA3(io, NqIEM_READOPTIONS, NULL, NULL, s.model));
    // The import object is gone before the checks, so what they see has to be held by the model,
    // the gadget and the class.
    NqObjectDelete(io);
    EXPECT_EQ(Shown::value(columns), 120.0);
    EXPECT_EQ(Shown::value(rows), 3.0);
    EXPECT_EQ(int_option(NQDEMFMTCLA_EndCol), 119);
    EXPECT_EQ(int_option(NQDEMFMTCLA_EndRow), 2);
    // The corrected index also reaches the widget, not just the stored option: 120 columns give
    // 119.
    EXPECT_EQ(Shown::value(s.widget("Last column")), 119.0);
}

// The load requester sends READOPTIONS to the format it made on the file picked.
TEST_F(DemOptions, TheLoadRequesterHandsTheFileToTheOptions)
{
    ASSERT_TRUE(Dem::grid(40, 2).save(path("picked.dem")));
    EXPECT_TRUE(NqHostShowLoadOptions(NqCLID_NQDEMFMT, path("picked.dem").c_str()));
    EXPECT_EQ(int_option(NQDEMFMTCLA_EndCol), 39);
    EXPECT_EQ(int_option(NQDEMFMTCLA_EndRow), 1);
    // A file the format refuses only shows the options.
    defaults();
    // No test file has this name. The defaults() call before it matters, because the first file
    // left 39 in the last column and would hide whether this call changed it.
    EXPECT_TRUE(NqHostShowLoadOptions(NqCLID_NQDEMFMT, path("missing.dem").c_str()));
    EXPECT_EQ(int_option(NQDEMFMTCLA_EndCol), NqDEMFMT_LAST);
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, NqCLID_NQDEMFMT));
}

// Typed values: an interval takes the integer part; a scale is bounded by its field.
TEST_F(DemOptions, TypedValuesSetTheOptions)
{
    Shown s;
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *colint = s.widget("Column interval");
    ASSERT_NE(colint, nullptr);
    // Typing and releasing belong together: the stored option is read only after the release.
    ASSERT_TRUE(NqHostGadType(colint, "7.9"));
    NqHostGadRelease(colint);
    EXPECT_EQ(int_option(NQDEMFMTCLA_ColInt), 7);
    NqOBJ *vert = s.widget("Vertical Scale");
    ASSERT_NE(vert, nullptr);
    ASSERT_TRUE(NqHostGadType(vert, "0.5"));
    NqHostGadRelease(vert);
    EXPECT_EQ(float_option(NQDEMFMTCLA_VertScale), 0.5);
    // Text that is not a number is turned down, and the 0.5 typed before stays in force.
    EXPECT_FALSE(NqHostGadType(vert, "nan"));
    NqHostGadRelease(vert);
    EXPECT_EQ(float_option(NQDEMFMTCLA_VertScale), 0.5);
    NqOBJ *hide = s.widget("Hide geometry");
    ASSERT_NE(hide, nullptr);
    // Pressing and choosing are separate steps; only the choice of entry 1 changes the option from
    // its default 0.
    NqHostGadPress(hide);
    EXPECT_EQ(int_option(NQDEMFMTCLA_HideGeometry), 0) << "a press writes nothing";
    ASSERT_TRUE(NqHostGadChooseInt(hide, 1));
    EXPECT_EQ(int_option(NQDEMFMTCLA_HideGeometry), 1);
}

// The gadget disabled as a whole disables all twelve widgets, the displays included.
TEST_F(DemOptions, TheGadgetIsDisabledAsAWhole)
{
    Shown s;
    ASSERT_NE(s.gadget, nullptr);
    NqSetAttrs(s.gadget, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    for (const char *name : kWidgets) {
        NqOBJ *w = s.widget(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(Shown::disabled(w)) << name;
    }
    // Enabling has to reach the widgets again too; one that takes input stands for the rest.
    NqSetAttrs(s.gadget, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    EXPECT_FALSE(Shown::disabled(s.widget("Column interval")));
}

// Phong shading is offered only by subdivision surfaces of class version 15 and later.
TEST_F(DemOptions, PhongIsOfferedFromSubdivisionVersion15)
{
    NqCLASS *sds = NqClassFind(NqCLID_SUBDIVISION);
    ASSERT_NE(sds, nullptr);
    const NqINT version = sds->version;
    EXPECT_GE(version, 15) << "the host's subdivision surfaces shade with Phong";
    for (const NqINT v : {14, 15}) {
        SCOPED_TRACE(v);
        // Set before Shown is built, so that the gadget is created under this version. Each pass
        // makes a new gadget, and the old one is destroyed at the end of the pass.
        sds->version = v;
        Shown s;
        ASSERT_NE(s.gadget, nullptr);
        NqOBJ *phong = s.widget("Phong shading");
        ASSERT_NE(phong, nullptr);
        EXPECT_EQ(Shown::disabled(phong), v < 15);
    }
    // The class record is shared by the whole process, so the host's own version must be back
    // before another test uses subdivision surfaces.
    sds->version = version;
}

// A gadget needs its window.
TEST_F(DemOptions, AGadgetWithoutWindowIsRefused)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT_MODEL, NqTAG_END);
    // The refused creation leaves the model with the test, which deletes it below.
    EXPECT_EQ(NqObjectCreate(NqCLID_NQDEMFMT_GADGET, NqWGA_Model, model, NqTAG_END), nullptr);
    EXPECT_TRUE(reported("No window for gadget"));
    NqObjectDelete(model);
}

} // namespace
