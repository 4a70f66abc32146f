// The OBJ options model and gadgets in the running system: the model is the format's class
// attributes, the gadgets show it in the requesters and grey what does not apply.
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqenumcycle.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "objtest_support.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

namespace objgadget {

using objtest::ObjTest;

using OptionsTest = ObjTest;

NqINT int_option(NqINT tag)
{
    NqINT v = -1;
    NqGetClassAttrs(NqCLID_NQOBJFMT, tag, &v, NqTAG_END);
    return v;
}

double float_option(NqINT tag)
{
    double v = -1;
    NqGetClassAttrs(NqCLID_NQOBJFMT, tag, &v, NqTAG_END);
    return v;
}

// Every model shows the one set of options; a resolution below 1 is kept as 1.
TEST_F(OptionsTest, TheModelIsTheFormatsOptions)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_OBJIMPEXP_MODEL, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_OBJIMPEXP_MODEL, NqTAG_END);
    ASSERT_TRUE(a && b);
    double half = 0.5;
    NqSetAttrs(a, OBJIMPEXPMA_Density, &half, NqTAG_END);
    EXPECT_EQ(float_option(NQOBJFMTCLA_Density), 1.0);
    double seen = 0;
    NqGetAttrs(b, OBJIMPEXPMA_Density, &seen, NqTAG_END);
    EXPECT_EQ(seen, 1.0);
    NqSetAttrs(b, OBJIMPEXPMA_ObjectsMethod, NqIntToWord(OBJ_OBJ_O), OBJIMPEXPMA_Normals, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(int_option(NQOBJFMTCLA_ObjectsMethod), OBJ_OBJ_O);
    EXPECT_EQ(int_option(NQOBJFMTCLA_ExportNormals), 0);
    NqINT method = -1;
    NqGetAttrs(a, OBJIMPEXPMA_ObjectsMethod, &method, NqTAG_END);
    EXPECT_EQ(method, OBJ_OBJ_O);
    // A script's resolution beyond what a conversion uses is bounded too.
    double huge = 1e9;
    EXPECT_EQ(NqSetClassAttrs(NqCLID_NQOBJFMT, NQOBJFMTCLA_Density, &huge, NqTAG_END), 0);
    EXPECT_LE(float_option(NQOBJFMTCLA_Density), (double)NqOBJFMT_MAXDENSITY);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

// The widgets a gadget put into its window, by their texts.
struct Shown {
    NqOBJ *window = nullptr, *model = nullptr, *gadget = nullptr;
    Shown(NqCLID gadget_class)
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        model = (NqOBJ *)NqObjectCreate(NqCLID_OBJIMPEXP_MODEL, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(gadget_class, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    ~Shown()
    {
        if (gadget) NqObjectDelete(gadget);
        if (model) NqObjectDelete(model);
        if (window) NqObjectDelete(window);
    }
    NqOBJ *widget(const char *text) const
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *t = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text)) return (NqOBJ *)c;
        }
        return nullptr;
    }
    static bool disabled(NqOBJ *w)
    {
        NqINT d = 0;
        NqGetAttrs(w, NqGA_Disabled, &d, NqTAG_END);
        return d != 0;
    }
};

// Turning a switch off greys what depends on it, and on again gives it back.
TEST_F(OptionsTest, TheGadgetsGreyWhatDoesNotApply)
{
    struct Case {
        NqCLID gadget;
        const char *source;
        NqINT off;
        std::vector<const char *> greyed;
    };
    const Case cases[] = {
        {NqCLID_OBJEXPORT_GADGET, "Export uv coords", 0, {"UV coords as"}},
        {NqCLID_OBJEXPORT_GADGET, "Export objects as", 0, {"Export object hierarchy"}},
        {NqCLID_OBJIMPORT_GADGET,
         "Import uv coords",
         0,
         {"UV coords as", "Fold out of range uv coords", "Invert V coordinate"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        {
            Shown s(c.gadget);
            ASSERT_NE(s.gadget, nullptr);
            NqOBJ *source = s.widget(c.source);
            ASSERT_NE(source, nullptr);
            for (const char *g : c.greyed) {
                ASSERT_NE(s.widget(g), nullptr) << g;
                EXPECT_FALSE(Shown::disabled(s.widget(g))) << g;
            }
            ASSERT_TRUE(NqHostGadChooseInt(source, c.off));
            for (const char *g : c.greyed) EXPECT_TRUE(Shown::disabled(s.widget(g))) << g;
            ASSERT_TRUE(NqHostGadChooseInt(source, 1));
            for (const char *g : c.greyed) EXPECT_FALSE(Shown::disabled(s.widget(g))) << g;
            // The switch is the format's option, and greys a gadget made afterwards too.
            ASSERT_TRUE(NqHostGadChooseInt(source, c.off));
        }
        Shown again(c.gadget);
        for (const char *g : c.greyed) EXPECT_TRUE(Shown::disabled(again.widget(g))) << g;
        option(NQOBJFMTCLA_ExportUVCoords, 1);
        option(NQOBJFMTCLA_ImportUVCoords, 1);
        option(NQOBJFMTCLA_ObjectsMethod, OBJ_OBJ_G);
    }
}

// The gadget shows the model: the export's "UV coords as" shows the class default UV sets (2),
// which it does not list, and a widget's change goes to the options only as a change.
TEST_F(OptionsTest, TheExportGadgetShowsAndSetsTheOptions)
{
    Shown s(NqCLID_OBJEXPORT_GADGET);
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *uv = s.widget("UV coords as");
    ASSERT_NE(uv, nullptr);
    NqINT active = -1;
    NqGetAttrs(uv, NqENUMCYCLEA_Active, &active, NqTAG_END);
    EXPECT_EQ(active, OBJ_UV_SETS);
    ASSERT_TRUE(NqHostGadChooseInt(uv, 1));
    EXPECT_EQ(int_option(NQOBJFMTCLA_UVMethod), OBJ_UV_PERFACE);
    NqOBJ *normals = s.widget("Export vertex normals");
    ASSERT_NE(normals, nullptr);
    NqHostGadPress(normals);
    EXPECT_EQ(int_option(NQOBJFMTCLA_ExportNormals), 1) << "a press writes nothing";
    ASSERT_TRUE(NqHostGadChooseInt(normals, 0));
    EXPECT_EQ(int_option(NQOBJFMTCLA_ExportNormals), 0);
    NqOBJ *scale = s.widget("Scale");
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(NqHostGadType(scale, "2.5"));
    NqHostGadRelease(scale);
    EXPECT_EQ(float_option(NQOBJFMTCLA_ExportScale), 2.5);
    // A change of the option elsewhere is shown.
    double shown = -1;
    double three = 3;
    NqSetAttrs(s.model, OBJIMPEXPMA_ExportScale, &three, NqTAG_END);
    NqGetAttrs(scale, NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 3.0);
}

// The save and load requesters show the format's options; a gadget needs its window.
TEST_F(OptionsTest, TheRequestersShowTheOptions)
{
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_NQOBJFMT));
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, NqCLID_NQOBJFMT));
    clearErrors();
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_OBJIMPEXP_MODEL, NqTAG_END);
    EXPECT_EQ(NqObjectCreate(NqCLID_OBJEXPORT_GADGET, NqWGA_Model, model, NqTAG_END), nullptr);
    EXPECT_TRUE(reported("No window for gadget"));
    NqObjectDelete(model);
}

} // namespace objgadget
