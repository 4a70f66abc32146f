// The VRML option gadgets as the requesters show them: their widgets against the option table,
// each change written through the options model and kept by the registry, the enabling rules,
// the sky and ground curves seeded from the stored lists and edited into the export, and the
// gadgets' lifetime around the configuration.
#include <string.h>

#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqcurve.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"
#include "plugins/io/vrml/vrmlgadget.h"
#include "support/hostile_dependent.h"
#include "vrmltest_support.h"

namespace vrmlgadgets {

using vrmlgadget::GadgetData;
using vrmltest::VrmlTest;

// A gadget in a window of its own with an options model, as the requesters make it.
struct Shown {
    NqCLID clid;
    NqOBJ *window = nullptr, *model = nullptr, *gadget = nullptr;
    explicit Shown(NqCLID gadget_class) : clid(gadget_class)
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        model = (NqOBJ *)NqObjectCreate(NqCLID_VRMLMODEL, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(gadget_class, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    ~Shown()
    {
        if (gadget) NqObjectDelete(gadget);
        if (model) NqObjectDelete(model);
        if (window) NqObjectDelete(window);
    }
    const GadgetData *data() const { return (const GadgetData *)NqCL_IADDR(NqClassFind(clid), gadget); }
    NqOBJ *widget(const char *label) const { return vrmlgadget::widget_labelled(data(), clid, label); }
    static bool disabled(NqOBJ *w) { return geti(w, NqGA_Disabled) != 0; }
    static NqINT geti(NqOBJ *w, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(w, tag, &v, NqTAG_END);
        return v;
    }
    static std::string text(NqOBJ *w, NqINT tag)
    {
        const char *t = nullptr;
        NqGetAttrs(w, tag, &t, NqTAG_END);
        return t ? t : "";
    }
    std::vector<std::string> frame_titles() const
    {
        std::vector<std::string> out;
        for (NqOBJ *f : data()->frames)
            if (f && NqObjectIsOfKind(f, NqCLID_FRAME)) out.push_back(text(f, NqGA_Text));
        return out;
    }
    int pages() const
    {
        int n = 0;
        while (data()->pages[n]) n++;
        return n;
    }
    bool page_shown(int p) const { return geti(data()->pages[p], NqGMA_Stealth) == 0; }
};

using GadgetTest = VrmlTest;

enum Kind { CHECK, FLOAT, INT, STRING, CYCLE, COLOR };

struct Row {
    int page;
    const char *label, *tip;
    Kind kind;
    int method;
    NqINT tag;
};

// What a change of the widget writes: a check box flipped, 7 entered, 0.75 typed, "x.png"
// typed, the second choice, a grey.
void change(NqOBJ *w, Kind kind, NqOBJ *model, NqINT tag)
{
    switch (kind) {
    case CHECK: {
        NqINT now = 0;
        NqGetAttrs(model, tag, &now, NqTAG_END);
        ASSERT_TRUE(NqHostGadChooseInt(w, !now));
        break;
    }
    case INT: ASSERT_TRUE(NqHostGadChooseInt(w, 7)); break;
    case CYCLE: ASSERT_TRUE(NqHostGadChooseInt(w, 1)); break;
    case FLOAT:
        ASSERT_TRUE(NqHostGadType(w, "0.75"));
        NqHostGadRelease(w);
        break;
    case STRING: ASSERT_TRUE(NqHostGadChooseString(w, "x.png")); break;
    case COLOR: {
        const NqFLOATCOLOR3 grey = {0.5, 0.5, 0.5};
        ASSERT_TRUE(NqHostGadDragColor(w, &grey));
        NqHostGadRelease(w);
        break;
    }
    }
}

// The model's value of the tag as the registry writes it after a change.
std::string written(Kind kind, NqOBJ *model, NqINT tag, NqINT before)
{
    switch (kind) {
    case CHECK: {
        NqINT v = -1;
        NqGetAttrs(model, tag, &v, NqTAG_END);
        return v == !before ? "ok" : "flag " + std::to_string(v);
    }
    case INT:
    case CYCLE: {
        NqINT v = -1;
        NqGetAttrs(model, tag, &v, NqTAG_END);
        return v == (kind == INT ? 7 : 1) ? "ok" : "int " + std::to_string(v);
    }
    case FLOAT: {
        double v = -1;
        NqGetAttrs(model, tag, &v, NqTAG_END);
        return v == 0.75 ? "ok" : "float " + std::to_string(v);
    }
    case STRING: {
        const char *t = nullptr;
        NqGetAttrs(model, tag, &t, NqTAG_END);
        return t && !strcmp(t, "x.png") ? "ok" : std::string("text ") + (t ? t : "NULL");
    }
    case COLOR: {
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(model, tag, &v, NqTAG_END);
        return v.r == 0.5 && v.s == 0.5 && v.t == 0.5 ? "ok" : "colour";
    }
    }
    return "?";
}

// The row's method sent as its widget reports a release with another value: what the model has
// then ("ok" when it is that value).
std::string reported(NqOBJ *gadget, NqOBJ *w, const Row &r)
{
    const NqFLOAT f = 0.5;
    NqFLOATGVAL fv = {f, FALSE};
    NqFLOATCOLOR3 rgb = {0.25, 0.5, 1};
    NqINT flag = 0;
    void *value = nullptr;
    switch (r.kind) {
    case CHECK: {
        NqOBJ *model = nullptr;
        NqGetAttrs(gadget, NqWGA_Model, &model, NqTAG_END);
        NqGetAttrs(model, r.tag, &flag, NqTAG_END);
        value = NqIntToWord(!flag);
        break;
    }
    case INT: value = NqIntToWord(9); break;
    case CYCLE: value = NqIntToWord(0); break;
    case FLOAT:
        NqSetAttrs(w, NqFLGA_Float, &f, NqTAG_END);
        value = &fv;
        break;
    case STRING: value = (void *)"y.png"; break;
    case COLOR: value = &rgb; break;
    }
    NqSendMsgA3(gadget, r.method, NqIntToWord(NqOGM_GADGETUP), w, value);
    NqOBJ *model = nullptr;
    NqGetAttrs(gadget, NqWGA_Model, &model, NqTAG_END);
    NqINT i = -1;
    NqFLOAT d = -1;
    const char *t = nullptr;
    NqVECTOR c = {0, 0, 0};
    switch (r.kind) {
    case CHECK: NqGetAttrs(model, r.tag, &i, NqTAG_END); return i == !flag ? "ok" : "flag";
    case INT: NqGetAttrs(model, r.tag, &i, NqTAG_END); return i == 9 ? "ok" : "int";
    case CYCLE: NqGetAttrs(model, r.tag, &i, NqTAG_END); return i == 0 ? "ok" : "choice";
    case FLOAT: NqGetAttrs(model, r.tag, &d, NqTAG_END); return d == f ? "ok" : "float";
    case STRING: NqGetAttrs(model, r.tag, &t, NqTAG_END); return t && !strcmp(t, "y.png") ? "ok" : "text";
    case COLOR: NqGetAttrs(model, r.tag, &c, NqTAG_END); return c.r == 0.25 && c.t == 1 ? "ok" : "colour";
    }
    return "?";
}

// Every widget of both gadgets stands on its page with its label and tip, and a user's change
// of it reaches the configuration through the model.
void check_rows(NqCLID clid, const std::vector<Row> &rows, const std::vector<std::string> &frames, int pages)
{
    Shown s(clid);
    ASSERT_NE(s.gadget, nullptr);
    EXPECT_EQ(s.frame_titles(), frames);
    ASSERT_EQ(s.pages(), pages);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        NqOBJ *w = s.widget(r.label);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Shown::text(w, NqGA_ToolTip), r.tip);
        NqHostClickGadget(s.data()->tabbed, r.page);
        for (int p = 0; p < pages; p++) EXPECT_EQ(s.page_shown(p), p == r.page);
        EXPECT_EQ(Shown::geti(w, NqWGA_Visible), 1) << "on the page shown";
        NqINT before = 0; // a flag's value (the other kinds are set to a value of the test's)
        if (r.kind == CHECK) NqGetAttrs(s.model, r.tag, &before, NqTAG_END);
        change(w, r.kind, s.model, r.tag);
        EXPECT_EQ(written(r.kind, s.model, r.tag, before), "ok");
        // The widget's report arrives as the row's method: the value it carries is written.
        EXPECT_EQ(reported(s.gadget, w, r), "ok");
    }
}

// Every widget is enabled for the test: the switches that gate others are on.
void everything_enabled(CVRMLConfiguration &c)
{
    c.ImportAppearance = c.ImportMaterial = 1;
    c.ExportUVs = c.ExportFaceUVs = 1;
    c.ExportAnimations = 0;
    c.ExportFog = c.ExportBackground = 1;
}

TEST_F(GadgetTest, TheImportGadgetsWidgetsWriteTheirOptions)
{
    everything_enabled(config());
    const std::vector<Row> rows = {
        {0, "Scale:", "The whole model will be scaled with this value", FLOAT, 2148003, NqVRMLMA_ImportScale},
        {0, "Center model", "Places the imported model in the origo", CHECK, 2148001, NqVRMLMA_ImportCenter},
        {0, "Center handles", "Centers object handles to their local origo", CHECK, 2148002, NqVRMLMA_ImportHandles},
        {0, "Import appearance as VOV-material", "A material is created for each appearance node.", CHECK, 2148006,
         NqVRMLMA_ImportMaterial},
        {0, "Use existing materials",
         "If the named material is found in the material library, it is used instead of creating a new material.",
         CHECK, 2148007, NqVRMLMA_ImportUseExistingMaterials},
        {0, "Smooth SDS Normals", "All SDS object's normals are smoothed automatically", CHECK, 2148005,
         NqVRMLMA_ImportSmooth},
        {0, "Import appearances", "Imports VRML materials and textures", CHECK, 2148004, NqVRMLMA_ImportAppearance},
    };
    check_rows(NqCLID_VRMLIMPORTGADGET, rows, {"General"}, 1);
}

TEST_F(GadgetTest, TheExportGadgetsWidgetsWriteTheirOptions)
{
    everything_enabled(config());
    const std::vector<Row> rows = {
        {0, "Export Appearance", "Exports objects color attributes as VRML Appearance node", CHECK, 2147001,
         NqVRMLMA_ExportAppearance},
        {0, "Export Normals", "Exports normal vectors for IndexedFaceSets", CHECK, 2147002, NqVRMLMA_ExportNormals},
        {0, "Separate per face materials",
         "The subdivision surfaces are separated to multiple IFS object for each per face material they have.", CHECK,
         2147005, NqVRMLMA_ExportSeparate},
        {0, "Get SDS UVs from per face materials",
         "The subdivision surface's texture coordinates are generated from the per face materials.", CHECK, 2147004,
         NqVRMLMA_ExportFaceUVs},
        {0, "Export Texture Coordinates", "Exports texture coordinates for IndexedFaceSets", CHECK, 2147003,
         NqVRMLMA_ExportUVs},
        {0, "Export only visible objects", "Ignore objects that are set RT or WF invisible", CHECK, 2147006,
         NqVRMLMA_ExportVisible},
        {0, "Export Vertex Colors", "Exports SDS vertex colors", CHECK, 2147007, NqVRMLMA_ExportColors},
        {0, "Export Names", "Exports object names as VRML DEFs", CHECK, 2147008, NqVRMLMA_ExportNames},
        {0, "Export Animations", "Exports transformation animations (move, scale and rotate)", CHECK, 2147009,
         NqVRMLMA_ExportAnimations},
        {1, "Convert all objects to IndexedFaceSets", "All primitives are converted to IFS", CHECK, 2147010,
         NqVRMLMA_ExportConvertAll},
        {1, "U:", "Amount of tessalation in U direction", INT, 2147011, NqVRMLMA_ExportU},
        {1, "V:", "Amount of tessalation in V direction", INT, 2147012, NqVRMLMA_ExportV},
        {2, "Collision Distance", "Distance between the viewer and collision geometries", FLOAT, 2147015,
         NqVRMLMA_ExportAvatar1},
        {2, "Above Ground", "Height above the ground which the viewer stays", FLOAT, 2147016, NqVRMLMA_ExportAvatar2},
        {2, "Climb Level", "Height of the largest object the viewer can move over", FLOAT, 2147017,
         NqVRMLMA_ExportAvatar3},
        {2, "Enable Headlight", "A light is attached to the viewer", CHECK, 2147021, NqVRMLMA_ExportHeadlight},
        {2, "Speed", "Rate, which the viewer travels thru the scene", FLOAT, 2147020, NqVRMLMA_ExportSpeed},
        {2, "Type", "The type of navigation", CYCLE, 2147019, NqVRMLMA_ExportType},
        {2, "Visibility Limit", "How far the objects will be drawn (0.0 for infinitely)", FLOAT, 2147018,
         NqVRMLMA_ExportLimit},
        {3, "Title:", "Title for the world", STRING, 2147013, NqVRMLMA_ExportTitle},
        {3, "Info:", "Information about the world", STRING, 2147014, NqVRMLMA_ExportInfo},
        {4, "Color", "Color of the fog", COLOR, 2147023, NqVRMLMA_ExportFogColor},
        {4, "Range", "Range of the fog", FLOAT, 2147025, NqVRMLMA_ExportFogRange},
        {4, "Enable Fog", "Creates a Fog Node in VRML", CHECK, 2147022, NqVRMLMA_ExportFog},
        {5, "Enable Sky", "Creates Sky values in the Background Node", CHECK, 2147029, NqVRMLMA_ExportSky},
        {5, "Sky values:", "Number of sky values", INT, 2147027, NqVRMLMA_ExportSkyValues},
        {5, "Enable Ground", "Creates Ground values in the Background Node", CHECK, 2147030, NqVRMLMA_ExportGround},
        {5, "Ground values:", "Number of ground values", INT, 2147028, NqVRMLMA_ExportGroundValues},
        {5, "Left:", "URL for left image", STRING, 2147033, NqVRMLMA_ExportPanoramaLeft},
        {5, "Right:", "URL for right image", STRING, 2147034, NqVRMLMA_ExportPanoramaRight},
        {5, "Top:", "URL for top image", STRING, 2147031, NqVRMLMA_ExportPanoramaTop},
        {5, "Bottom:", "URL for bottom image", STRING, 2147032, NqVRMLMA_ExportPanoramaBottom},
        {5, "Front:", "URL for front image", STRING, 2147035, NqVRMLMA_ExportPanoramaFront},
        {5, "Back:", "URL for back image", STRING, 2147036, NqVRMLMA_ExportPanoramaBack},
        {5, "Enable Background", "Creates a Background Node in VRML", CHECK, 2147026, NqVRMLMA_ExportBackground},
    };
    check_rows(NqCLID_VRMLEXPORTGADGET, rows,
               {"General", "Conversion", "Accuracy", "Navigation", "World Info", "Fog", "Sky color", "Ground color",
                "Panorama"},
               6);
    // The fog type's cycle is the second "Type": it writes the fog's type.
    Shown s(NqCLID_VRMLEXPORTGADGET);
    NqOBJ *fog_type = nullptr;
    for (NqOBJ *w : s.data()->widgets)
        if (w && Shown::text(w, NqGA_ToolTip) == "Type of the fog") fog_type = w;
    ASSERT_NE(fog_type, nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(fog_type, 1));
    EXPECT_EQ(config().ExportFogType, 1);
}

// A change the gadget wrote is in the registry once the next format object is gone.
TEST_F(GadgetTest, TheRegistryKeepsWhatTheGadgetWrote)
{
    {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        ASSERT_TRUE(NqHostGadChooseInt(s.widget("U:"), 33));
        ASSERT_TRUE(NqHostGadChooseString(s.widget("Title:"), "Gallery"));
    }
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_VRML, NqIEA_FileName, path("x").c_str(), NqTAG_END);
    ASSERT_NE(o, nullptr);
    NqObjectDelete(o);
    void *h = NqAppOpenRegistry(app, NqREG_USER, "nqvrml");
    ASSERT_NE(h, nullptr);
    char u[NqREG_VALUE_SIZE] = "", title[NqREG_VALUE_SIZE] = "";
    EXPECT_TRUE(NqAppReadRegistry(app, h, "ExportU", u));
    EXPECT_TRUE(NqAppReadRegistry(app, h, "ExportTitle", title));
    NqAppCloseRegistry(app, h);
    EXPECT_STREQ(u, "33");
    EXPECT_STREQ(title, "Gallery");
}

// A press, a focus loss, an unchanged value and a refresh write nothing.
TEST_F(GadgetTest, OnlyAChangeIsWritten)
{
    Shown s(NqCLID_VRMLEXPORTGADGET);
    NqOBJ *watcher = hostile::watch(s.model, hostile::Act::Nothing);
    ASSERT_NE(watcher, nullptr);
    NqOBJ *speed = s.widget("Speed"), *normals = s.widget("Export Normals"), *title = s.widget("Title:");
    NqHostGadPress(normals);
    NqHostGadPress(speed);
    NqHostGadRelease(speed);
    NqHostGadLeave(speed);
    NqHostGadLeave(title);
    ASSERT_TRUE(NqHostGadChooseInt(normals, config().ExportNormals));
    ASSERT_TRUE(NqHostGadChooseString(title, config().ExportTitle));
    NqSendMsgA3(s.gadget, NqWGM_REFRESH, NULL, NULL, NULL);
    NqSendMsgA3(s.gadget, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_FALSE(hostile::data(watcher)->acted);
    EXPECT_FALSE(NqHostGadType(speed, "nan"));
    NqHostGadRelease(speed);
    EXPECT_EQ(config().ExportSpeed, 1.0);
    EXPECT_FALSE(hostile::data(watcher)->acted);
    NqSendMsgA3(s.model, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    hostile::release(watcher);
}

// Animations need the names; the material boxes need appearances; fog and background gate
// their widgets; without a configuration there are no sky and ground frames.
TEST_F(GadgetTest, TheRefreshRulesFollowTheSwitches)
{
    {
        config().ExportAnimations = 0;
        config().ExportNames = 0;
        Shown s(NqCLID_VRMLEXPORTGADGET);
        NqOBJ *anim = s.widget("Export Animations"), *names = s.widget("Export Names");
        EXPECT_FALSE(Shown::disabled(names));
        ASSERT_TRUE(NqHostGadChooseInt(anim, 1));
        EXPECT_TRUE(Shown::disabled(names));
        EXPECT_EQ(Shown::geti(names, NqGCBA_Checked), 1);
        EXPECT_EQ(config().ExportNames, 1);
        ASSERT_TRUE(NqHostGadChooseInt(anim, 0));
        EXPECT_FALSE(Shown::disabled(names));
        EXPECT_EQ(config().ExportNames, 1) << "the names stay on";
        // Animations stored without the names get them when shown.
        config().ExportNames = 0;
        config().ExportAnimations = 1;
        NqSendMsgA3(s.gadget, NqRM_UPDATE, NULL, NULL, NULL);
        EXPECT_EQ(config().ExportNames, 1);
        EXPECT_EQ(Shown::geti(names, NqGCBA_Checked), 1);
        EXPECT_TRUE(Shown::disabled(names));
        ASSERT_TRUE(NqHostGadChooseInt(anim, 0));

        struct Gate {
            const char *swtch;
            std::vector<const char *> gated;
        };
        const Gate gates[] = {
            {"Enable Fog", {"Color", "Range"}},
            {"Enable Background", {"Enable Sky", "Sky values:", "Enable Ground", "Ground values:", "Left:", "Back:"}},
            {"Export Texture Coordinates", {"Get SDS UVs from per face materials"}},
            {"Get SDS UVs from per face materials", {"Separate per face materials"}},
        };
        config().ExportUVs = 1;
        for (const Gate &g : gates) {
            SCOPED_TRACE(g.swtch);
            for (int on : {1, 0}) {
                ASSERT_TRUE(NqHostGadChooseInt(s.widget(g.swtch), on));
                for (const char *w : g.gated) EXPECT_EQ(Shown::disabled(s.widget(w)), !on) << w;
            }
            ASSERT_TRUE(NqHostGadChooseInt(s.widget(g.swtch), 1));
        }
        NqSendMsgA3(s.gadget, NqRM_UPDATE, NULL, NULL, NULL);
        for (int which : {0, 1}) EXPECT_FALSE(Shown::disabled(vrmlgadget::curve_gadget(s.data(), which)));
        ASSERT_TRUE(NqHostGadChooseInt(s.widget("Enable Background"), 0));
        for (int which : {0, 1}) EXPECT_TRUE(Shown::disabled(vrmlgadget::curve_gadget(s.data(), which)));
    }
    {
        config().ImportAppearance = 0;
        config().ImportMaterial = 1;
        config().ImportUseExistingMaterials = 1;
        Shown s(NqCLID_VRMLIMPORTGADGET);
        NqOBJ *vov = s.widget("Import appearance as VOV-material"), *existing = s.widget("Use existing materials");
        EXPECT_TRUE(Shown::disabled(vov));
        EXPECT_TRUE(Shown::disabled(existing));
        ASSERT_TRUE(NqHostGadChooseInt(s.widget("Import appearances"), 1));
        EXPECT_FALSE(Shown::disabled(vov));
        EXPECT_FALSE(Shown::disabled(existing));
        ASSERT_TRUE(NqHostGadChooseInt(vov, 0));
        EXPECT_TRUE(Shown::disabled(existing));
    }
    DeleteConfig();
    Shown s(NqCLID_VRMLEXPORTGADGET);
    ASSERT_NE(s.gadget, nullptr);
    EXPECT_EQ(s.frame_titles(), (std::vector<std::string>{"General", "Conversion", "Accuracy", "Navigation",
                                                          "World Info", "Fog", "Panorama"}));
    EXPECT_EQ(vrmlgadget::curve_gadget(s.data(), 0), nullptr);
    EXPECT_EQ(s.widget("Enable Sky"), nullptr);
}

// The tabs show one page at a time; the requesters show the gadgets; a gadget needs a window.
TEST_F(GadgetTest, TheTabsShowOnePageAndTheRequestersTheGadgets)
{
    {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        for (int p : {3, 5, 0}) {
            NqHostClickGadget(s.data()->tabbed, p);
            for (int q = 0; q < 6; q++) EXPECT_EQ(s.page_shown(q), q == p);
        }
        NqHostClickGadget(s.data()->tabbed, 9); // no such tab
        EXPECT_TRUE(s.page_shown(0));
        // The exported hook does what the tabbed widget's does.
        EXPECT_EQ(ExportTabbedhook(s.window, s.data()->tabbed, nullptr, 2), 1);
        EXPECT_TRUE(s.page_shown(2));
        EXPECT_FALSE(s.page_shown(0));
    }
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_VRML));
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, NqCLID_VRML));
    clearErrors();
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_VRMLMODEL, NqTAG_END);
    EXPECT_EQ(NqObjectCreate(NqCLID_VRMLIMPORTGADGET, NqWGA_Model, model, NqTAG_END), nullptr);
    EXPECT_TRUE(reported("No window for gadget"));
    NqObjectDelete(model);
}

// ---- the curves ----

std::vector<NqVECTOR> points(NqOBJ *curve, int sub)
{
    NqVECTOR *p = nullptr;
    NqINT n = 0;
    NqGetAttrs(curve, NqCURVA_Points + sub, &p, NqCURVA_PointCount0 + sub, &n, NqTAG_END);
    return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
}
std::vector<NqVECTOR> line(std::initializer_list<double> ys)
{
    std::vector<NqVECTOR> out;
    double x = 0;
    for (double y : ys) out.push_back({x++ * 0.5, y, 0});
    return out;
}

// The longest stored list seeds the curve of three, the shorter ones repeating their last
// point (a point already at that place is not added again): every stored point is kept, also
// when the first list is the longest and the second shorter than the third.
TEST_F(GadgetTest, TheLongestStoredListSeedsTheCurves)
{
    struct Case {
        const char *name;
        std::vector<NqVECTOR> lists[3];
        int seeding;
    };
    const Case cases[] = {
        {"4, 2, 2", {line({0.1, 0.2, 0.3, 0.4}), line({0.5, 0.6}), line({0.7, 0.8})}, 0},
        {"5, 2, 3", {line({0.1, 0.2, 0.3, 0.4, 0.5}), line({0.5, 0.6}), line({0.7, 0.8, 0.9})}, 0},
        {"2, 3, 3", {line({0.1, 0.2}), line({0.5, 0.6, 0.7}), line({0.7, 0.8, 0.9})}, 1},
        {"2, 2, 6", {line({0.1, 0.2}), line({0.5, 0.6}), line({0.1, 0.2, 0.3, 0.4, 0.5, 0.6})}, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        config().ReleaseCurves(); // the last case's curve would be kept as the lists
        for (int i = 0; i < 3; i++) config().SkyPoints[i] = k.lists[i];
        EXPECT_EQ(vrmlgadget::seeding_list(k.lists), k.seeding);
        Shown s(NqCLID_VRMLEXPORTGADGET);
        ASSERT_NE(s.data()->curves[0], nullptr);
        EXPECT_EQ(config().SkyCurve, s.data()->curves[0]);
        for (int sub = 0; sub < 3; sub++) {
            const std::vector<NqVECTOR> got = points(s.data()->curves[0], sub), &stored = k.lists[sub];
            ASSERT_EQ(got.size(), stored.size()) << "sub-curve " << sub;
            for (size_t i = 0; i < got.size(); i++) {
                EXPECT_DOUBLE_EQ(got[i].r, stored[i].r) << "sub-curve " << sub << " point " << i;
                EXPECT_DOUBLE_EQ(got[i].s, stored[i].s) << "sub-curve " << sub << " point " << i;
            }
        }
    }
}

// One stored point or none leaves the curve as the curve class makes it.
TEST_F(GadgetTest, OnePointOrNoneKeepsTheDefaults)
{
    const double lo = 0, hi = 3.14, one = 1;
    NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(3), NqCURVA_MinX, &lo,
                                           NqCURVA_MaxX, &hi, NqCURVA_MinY, &lo, NqCURVA_MaxY, &one, NqTAG_END);
    ASSERT_NE(fresh, nullptr);
    for (size_t n : {(size_t)0, (size_t)1}) {
        SCOPED_TRACE(n);
        config().ReleaseCurves();
        for (auto &l : config().SkyPoints) l = line({0.3}), l.resize(n);
        Shown s(NqCLID_VRMLEXPORTGADGET);
        for (int sub = 0; sub < 3; sub++) {
            const auto got = points(s.data()->curves[0], sub), want = points(fresh, sub);
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i].s, want[i].s);
        }
    }
    NqObjectDelete(fresh);
}

// A colour edited in the sky's curve gadget is what the export writes, and what the next gadget
// shows after the registry kept it.
TEST_F(GadgetTest, AnEditedSkyIsExported)
{
    config().ExportBackground = 1;
    config().ExportSkyValues = 1;
    for (auto &l : config().SkyPoints) l = {{0, 0.2, 0}, {3.14, 0.2, 0}};
    {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        NqOBJ *sky = vrmlgadget::curve_gadget(s.data(), 0);
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(Shown::geti(sky, NqAXCURA_Linked), 0);
        ASSERT_TRUE(NqHostGadMoveCurvePoint(sky, 0, 1, 3.14, 0.9));
        ASSERT_TRUE(NqHostGadMoveCurvePoint(sky, 2, 1, 3.14, 0.6));
    }
    vrml97::SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    auto *back = static_cast<vrml97::BackgroundNode *>(g.findNodeByType("Background"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getNSkyColor(), 2);
    float c[3];
    back->getSkyColor(1, c);
    EXPECT_NEAR(c[0], 0.9f, 1e-4);
    EXPECT_NEAR(c[1], 0.2f, 1e-4);
    EXPECT_NEAR(c[2], 0.6f, 1e-4);
    // The save let the curves go; the next gadget starts from what they showed.
    EXPECT_EQ(config().SkyCurve, nullptr);
    Shown again(NqCLID_VRMLEXPORTGADGET);
    const auto red = points(again.data()->curves[0], 0);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_DOUBLE_EQ(red[1].s, 0.9);
}

// ---- lifetime ----

// Made and deleted with and without a configuration, after the cache was freed, twice in a row
// and with the configuration let go while it is shown: nothing is touched after it is freed.
TEST_F(GadgetTest, TheExportGadgetOutlivesOrPrecedesTheConfiguration)
{
    for (int round = 0; round < 2; round++) {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        ASSERT_NE(s.gadget, nullptr);
        ASSERT_NE(s.data()->curves[0], nullptr);
    }
    {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        // The class's cache is the configuration: it goes while the gadget still shows its curves.
        NqSendClassMsgA3(NqCLID_VRMLEXPORTGADGET, NqRCM_FREECACHE, NULL, NULL, NULL);
        CVRMLConfiguration *c = nullptr;
        NqGetClassAttrs(NqCLID_VRML, NqVRMLCA_Config, &c, NqTAG_END);
        EXPECT_EQ(c, nullptr);
        NqSendMsgA3(s.gadget, NqRM_UPDATE, NULL, NULL, NULL);
    }
    for (int round = 0; round < 2; round++) {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        ASSERT_NE(s.gadget, nullptr);
        EXPECT_EQ(s.data()->curves[0], nullptr);
    }
    CreateConfig();
    Shown s(NqCLID_VRMLEXPORTGADGET);
    EXPECT_NE(s.data()->curves[1], nullptr);
}

// While the axis-curve gadgets are detached their curves are still there, also when the
// configuration let them go first: the detach may look at the curve it leaves.
NqDISPATCHER g_axis_dispatch = nullptr;
int g_detached_live = 0;
void *watching_axis(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SET && (NqOBJ *)cl != obj && NqTagFind(NqWGA_Model, (NqTAG *)p3)) {
        NqOBJ *old = nullptr;
        NqGetAttrs(obj, NqWGA_Model, &old, NqTAG_END);
        if (old && NqObjectIsOfKind(old, NqCLID_CURVE) > 0) g_detached_live++;
    }
    return g_axis_dispatch(cl, obj, method, p1, p2, p3);
}

TEST_F(GadgetTest, TheCurveGadgetsLetGoBeforeTheCurvesGo)
{
    NqCLASS *axis = NqClassFind(NqCLID_AXISCURVEGADGET);
    ASSERT_NE(axis, nullptr);
    g_axis_dispatch = axis->object.proc;
    axis->object.proc = watching_axis;
    g_detached_live = 0;
    {
        Shown s(NqCLID_VRMLEXPORTGADGET);
        ASSERT_NE(s.gadget, nullptr);
        NqSendClassMsgA3(NqCLID_VRMLEXPORTGADGET, NqRCM_FREECACHE, NULL, NULL, NULL);
        NqObjectDelete(s.gadget);
        s.gadget = nullptr;
    }
    axis->object.proc = g_axis_dispatch;
    EXPECT_EQ(g_detached_live, 2);
}

} // namespace vrmlgadgets
