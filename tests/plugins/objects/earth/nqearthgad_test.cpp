// The earth plug-in's wire, pages, bars, interactor and tool: the geoid's wire binding and class
// colour; which change refreshes which gadget; the pages' slider ranges; every field of the two
// bars clicked as a user does (a press writes nothing, a change is one undo step); the tool's
// texts and its interactor, which makes one active earth in one undo step.
#include <string>
#include <vector>

#include "core/nqcolor.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwire.h"
#include "oops/nqgmanag.h"
#include "oops/nqidle.h"
#include "oops/nqpacker.h"
#include "oops/nqplugins.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqearthgad.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqiaearth.h"
#include "primgad/p3page.h"
#include "selgad/s3primgd.h"
#include "support/bar_clicks.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

// Every tile server of the settings is a closed port here: nothing leaves the machine.
void no_servers(NqAPP *app)
{
    // A missing key ends the helper quietly, with no test failure; otherwise the key stays open
    // for all the writes and is closed once after them.
    void *key = NqAppCreateRegistry(app, NqREG_USER, "nqearth");
    if (!key) return;
    // Only the names in this list are redirected, so a server setting that is added to the plug-in
    // needs its name here as well.
    for (const char *s : {"GoogleServer", "TopoServer", "OsmServer", "MmlServer", "MmlCoverageServer", "TerrainServer"})
        NqAppWriteRegistryString(app, key, s, "http://127.0.0.1:9");
    NqAppCloseRegistry(app, key);
}

// Shared ground for the tests below: the plug-in is loaded anew in each SetUp, and pending work is
// run off in each TearDown. A fatal failure in SetUp skips the test body, but TearDown still runs.
class EarthGadgets : public BarClicks {
  protected:
    void SetUp() override
    {
        BarClicks::SetUp();
        // The addresses are written before the library is loaded, so the plug-in finds them
        // already in place whenever it reads its settings.
        no_servers(app);
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        // The directory has to be set first, because the load below gives only the bare name
        // "nqearth". The casts are there because both calls take a plain char pointer.
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqearth")));
        // A load that reports success is not enough: the earth class must also be registered,
        // since the tests create objects by class id.
        ASSERT_NE(NqClassFind(NqCLID_EARTH), nullptr);
    }
    void TearDown() override
    {
        // Reconstructs run before the idle loop, so idle work they leave behind is still handled
        // while the application exists. The loop ends when NqAppDoIdle answers 0; idle work that
        // always asks for another turn would hang the test here.
        NqHostRunReconstructs();
        while (NqAppDoIdle(app)) {}
        BarClicks::TearDown();
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        // The start value is one that no test expects. If the object leaves the tag unanswered,
        // -999 comes back and cannot pass for a real 0, such as the packer orientation checked
        // further down.
        NqINT v = -999;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // A page of class `clid` in a window, its widgets in table order.
    NqOBJ *page(NqCLID clid, NqOBJ **window)
    {
        *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        // The caller owns both objects and deletes the page before the window that is its parent.
        // The result is not checked here, so a caller has to test it before use.
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, *window, NqWGA_Model, prims, NqTAG_END);
    }
};

// Fills the loader place in a ClickedBar. SetUp has already loaded the plug-in, so there is
// nothing left to do but answer yes.
int loaded(NqAPP *) { return 1; }

// Two earths that hold different values (left inactive: no pass starts).
NqOBJ *earth(int which)
{
    // Both attributes follow the argument: 0 gives quality 1 and map server 0, 1 gives quality 2
    // and map server 1. A bar that moves from one earth to the other therefore has to show new
    // values.
    return (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqEARTHA_Quality, NqIntToWord(1 + which), NqEARTHA_MapServer,
                                   NqIntToWord(which), NqTAG_END);
}

// Two geoids that hold different values.
NqOBJ *geoid(int which) { return (NqOBJ *)NqObjectCreate(NqCLID_GEOID, NqGEOIDA_Level, NqIntToWord(which), NqTAG_END); }

TEST_F(EarthGadgets, TheGeoidWireIsBoundAndKeepsItsClassColour)
{
    NqINT wire_class = 0, wire_method = 0;
    NqGetClassAttrs(NqCLID_GEOID, NqPRIMCA_WireForObjClass, &wire_class, NqPRIMCA_WireForObjMth, &wire_method,
                    NqTAG_END);
    EXPECT_EQ(wire_class, (NqINT)NqCLID_WIGEOID);
    EXPECT_EQ(wire_method, NqWIGEOIDM_NEWWIRE);
    NqOBJ *g = geoid(0);
    // The wire is made by a message to its class, with the geoid as the last argument, so this
    // part of the test needs no window.
    NqOBJ *wire = (NqOBJ *)NqSendClassMsgA3(NqCLID_WIGEOID, NqWIGEOIDM_NEWWIRE, NULL, NULL, g);
    ASSERT_NE(wire, nullptr);
    NqOBJ *bound = nullptr;
    NqINT shaded = 0;
    NqGetAttrs(wire, NqWIREA_Object, &bound, NqWIREA_RenderShaded, &shaded, NqTAG_END);
    EXPECT_EQ(bound, g);
    EXPECT_EQ(shaded, 1);
    // The wire goes first because it still refers to the geoid as its object.
    NqObjectDelete(wire);
    NqObjectDelete(g);

    NqFLOATCOLOR3 base = {-1, -1, -1}, own = {-1, -1, -1};
    NqGetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &base, NqTAG_END);
    NqGetClassAttrs(NqCLID_WIGEOID, NqWIRECA_Color, &own, NqTAG_END);
    // With no colour defined on it, the geoid's wire class answers with the colour of the base
    // wire class.
    EXPECT_EQ(own.red, base.red);
    const NqFLOATCOLOR3 red = {1, 0, 0};
    // The colour and the switch that makes it the class's own are set in the same call.
    NqSetClassAttrs(NqCLID_WIGEOID, NqWIRECA_Color, &red, NqWIRECA_DefineColor, NqIntToWord(1), NqTAG_END);
    NqGetClassAttrs(NqCLID_WIGEOID, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.red, 1);
    EXPECT_EQ(own.green, 0);
    EXPECT_EQ(own.blue, 0);
    // The colour belongs to the class and not to the deleted wire, so it has to be switched off
    // explicitly.
    NqSetClassAttrs(NqCLID_WIGEOID, NqWIRECA_DefineColor, NqIntToWord(0), NqTAG_END);
}

TEST_F(EarthGadgets, WhichChangeRefreshesWhichGadget)
{
    NqOBJ *window = nullptr;
    NqOBJ *earth_page = page(NqCLID_EARTHGADGET, &window);
    NqOBJ *geoid_page =
        (NqOBJ *)NqObjectCreate(NqCLID_GEOIDGADGET, NqWGA_Parent, window, NqWGA_Model, prims, NqTAG_END);
    NqOBJ *earth_bar =
        (NqOBJ *)NqObjectCreate(NqCLID_EARTHTOOLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer, prims, NqTAG_END);
    NqOBJ *geoid_bar =
        (NqOBJ *)NqObjectCreate(NqCLID_GEOIDTOOLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_TRUE(earth_page && geoid_page && earth_bar && geoid_bar);
    // One question to one gadget. Pages and bars have different methods for it, and tag 0 names no
    // single attribute. The rows come in contrasting pairs: latitude refreshes the earth's bar but
    // not its page, while the thread count does the reverse.
    struct Case {
        NqOBJ *gadget;
        int method;
        NqINT tag;
        bool refreshes;
    } cases[] = {
        {earth_page, NqPRPGADM_NEEDSUPDATE, 0, true},
        {earth_page, NqPRPGADM_NEEDSUPDATE, NqEARTHA_NumThreads, true},
        {earth_page, NqPRPGADM_NEEDSUPDATE, NqEARTHA_ResolLat, true},
        {earth_page, NqPRPGADM_NEEDSUPDATE, NqEARTHA_Latitude, false},
        {earth_page, NqPRPGADM_NEEDSUPDATE, NqEARTHA_Longitude, false},
        {earth_bar, NqPTGM_NEEDSUPDATE, NqEARTHA_Latitude, true},
        {earth_bar, NqPTGM_NEEDSUPDATE, NqEARTHA_Quality, true},
        {earth_bar, NqPTGM_NEEDSUPDATE, NqEARTHA_NumThreads, false},
        {geoid_page, NqPRPGADM_NEEDSUPDATE, 0, true},
        {geoid_page, NqPRPGADM_NEEDSUPDATE, NqGEOIDA_Level, true},
        {geoid_page, NqPRPGADM_NEEDSUPDATE, NqGEOIDA_MinLon, false},
        {geoid_page, NqPRPGADM_NEEDSUPDATE, NqGEOIDA_MaxLat, false},
        {geoid_bar, NqPTGM_NEEDSUPDATE, NqGEOIDA_Level, true},
        {geoid_bar, NqPTGM_NEEDSUPDATE, NqGEOIDA_MinLon, false},
    };
    // The tag travels as the last argument and any non-null answer means refresh. The latitude row
    // for the page thus passes only on a null answer. A failure prints the tag number.
    for (const Case &c : cases)
        EXPECT_EQ(NqSendMsgA3(c.gadget, c.method, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.refreshes) << c.tag;
    for (NqOBJ *o : {earth_bar, geoid_bar, geoid_page, earth_page, window}) NqObjectDelete(o);
}

TEST_F(EarthGadgets, ThePagesSlidersOfferTheSettingsBounds)
{
    NqOBJ *window = nullptr;
    NqOBJ *p = page(NqCLID_EARTHGADGET, &window);
    ASSERT_NE(p, nullptr);
    // The widgets are reached through the page's instance data, which is looked up with the page's
    // class.
    const p3page::Data *d = p3page::data_of(NqClassFind(NqCLID_EARTHGADGET), p);
    // The widgets in table order: Active, Server, ElevServer, Color, Elevation, the two orders,
    // the two resolutions, the threads, latitude and longitude.
    struct Case {
        // An index into the widget table, counted from 0: Active is 0, Elevation is 4, the orders
        // are 5 and 6, the resolutions 7 and 8, the threads 9. A widget inserted earlier in the
        // table shifts these numbers.
        int widget;
        NqINT lo, hi;
    } cases[] = {{5, 2, 4}, {6, 2, 4}, {7, 8, 24}, {8, 4, 24}, {9, 1, 32}};
    for (const Case &c : cases) {
        NqOBJ *w = d->widgets[c.widget];
        ASSERT_NE(w, nullptr) << c.widget;
        EXPECT_TRUE(NqObjectIsOfKind(w, NqCLID_SLIDER)) << c.widget;
        EXPECT_EQ(get_int(w, NqGSLA_Min), c.lo) << c.widget;
        EXPECT_EQ(get_int(w, NqGSLA_Max), c.hi) << c.widget;
    }
    NqOBJ *gwindow = nullptr;
    NqOBJ *gp = page(NqCLID_GEOIDGADGET, &gwindow);
    const p3page::Data *gd = p3page::data_of(NqClassFind(NqCLID_GEOIDGADGET), gp);
    EXPECT_EQ(get_int(gd->widgets[0], NqGSLA_Max), 2);
    for (NqOBJ *o : {gp, gwindow, p, window}) NqObjectDelete(o);
}

TEST_F(EarthGadgets, EveryBarFieldChangeIsOneUndoStepAndAPressWritesNothing)
{
    const ClickedBar bars[] = {
        {"geoid", loaded, NqCLID_GEOID, NqCLID_GEOIDTOOLGADGET, geoid},
        {"earth", loaded, NqCLID_EARTH, NqCLID_EARTHTOOLGADGET, earth},
    };
    // The result must be above 0, so a bar for which the helper counts nothing fails instead of
    // passing empty.
    for (const ClickedBar &c : bars) EXPECT_GT(expect_every_click_one_step(c, true), 0) << c.name;
}

// The earth's bar stands in four groups, each a column of its own, aligned in the bar: on/off
// and quality, the place under the camera, the map service, the elevation service and switch.
TEST_F(EarthGadgets, TheEarthBarsWidgetsStandInFourGroups)
{
    const ClickedBar c = {"earth", loaded, NqCLID_EARTH, NqCLID_EARTHTOOLGADGET, earth};
    NqOBJ *bar = show_in_scene(c);
    ASSERT_NE(bar, nullptr);
    NqOBJ *packer = nullptr;
    NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
    ASSERT_NE(packer, nullptr);
    struct Shown {
        NqCLID widget;
        const char *text;
    };
    // The outer order is that of the columns in the bar, the inner one that of the widgets in a
    // column. Text alone would not do: both widgets of the last group read "Elevation" and differ
    // only in class.
    const std::vector<std::vector<Shown>> groups = {
        {{NqCLID_CHECKBOX, "Active"}, {NqCLID_SLIDER, "Quality"}},
        {{NqCLID_FLOATGADGET, "Latitude"}, {NqCLID_FLOATGADGET, "Longitude"}},
        {{NqCLID_CYCLE, "Server"}},
        {{NqCLID_CYCLE, "Elevation"}, {NqCLID_CHECKBOX, "Elevation"}},
    };
    // Asks a geometry manager how it holds one slave. The same question serves a column in the bar
    // and a widget in a column; -1 remains if no anchor is given.
    auto anchor_in = [](NqOBJ *manager, NqOBJ *slave) {
        int anchor = -1;
        NqSendMsg(manager, NqGMM_GETINSERTPARAMS, NqGMA_Slave, slave, NqPA_Anchor, &anchor, NqTAG_END);
        return anchor;
    };
    const std::vector<NqOBJ *> columns = packer_slaves(packer);
    // This must stop the test on a mismatch, because the loop indexes columns by the number of
    // expected groups.
    ASSERT_EQ(columns.size(), groups.size());
    for (size_t g = 0; g < groups.size(); g++) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        NqOBJ *column = columns[g];
        ASSERT_TRUE(column && NqObjectIsOfKind(column, NqCLID_PACKER));
        EXPECT_EQ(get_int(column, NqPA_Orientation), 0);
        EXPECT_EQ(anchor_in(packer, column), NqPAAF_ALIGN);
        const std::vector<NqOBJ *> widgets = packer_slaves(column);
        ASSERT_EQ(widgets.size(), groups[g].size());
        for (size_t k = 0; k < widgets.size(); k++) {
            // The class id has to match exactly; a subclass would fail here, unlike in the kind-of
            // check on the column.
            EXPECT_EQ(NqCL_ID(widgets[k]), groups[g][k].widget) << k;
            EXPECT_EQ(text_of(widgets[k]), groups[g][k].text) << k;
            EXPECT_EQ(anchor_in(column, widgets[k]), NqPAAF_ALIGN) << k;
        }
    }
}

// The earth's bar names the primitive layer it writes to as its model, with the rest of a GET
// answered as before.
TEST_F(EarthGadgets, TheEarthBarsModelIsItsPrimitiveLayer)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *bar =
        (NqOBJ *)NqObjectCreate(NqCLID_EARTHTOOLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    // Errors from building the bar are dropped, so the check below concerns the GET alone.
    errors().clear();
    NqOBJ *model = nullptr, *layer = nullptr, *packer = nullptr;
    // All three tags go in one call, which shows that answering the model does not keep the others
    // from being answered.
    NqGetAttrs(bar, NqWGA_Model, &model, NqPTGA_PrimLayer, &layer, NqPTGA_Packer, &packer, NqTAG_END);
    EXPECT_EQ(model, prims);
    EXPECT_EQ(layer, prims);
    EXPECT_NE(packer, nullptr);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
    NqObjectDelete(bar);
    NqObjectDelete(window);
}

TEST_F(EarthGadgets, TheToolsTextsAndItsInteractor)
{
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_EARTHTOOL, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL), "Earth");
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_EARTHTOOL, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL),
                 "Earth Object");
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *tool = (NqOBJ *)NqObjectCreate(NqCLID_EARTHTOOL, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(tool, nullptr);
    // The attribute holds the class id of the interactor, not an interactor object.
    EXPECT_EQ(get_int(tool, NqTOOLA_Interactor), (NqINT)NqCLID_IAEARTH);
    NqObjectDelete(tool);
    NqObjectDelete(window);
}

TEST_F(EarthGadgets, TheInteractorMakesOneActiveEarthInOneUndoStep)
{
    // The count is compared with this value, so the layer need not start empty.
    const int before = NqObjectLayerCount(prims);
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_IAEARTH, NqIAA_Layer, prims, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    NqAppDoIdle(app); // it accepts itself when the host is idle
    NqOBJ *list = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    ASSERT_EQ(NqSelectListCount(list), 1);
    NqOBJ *made = NqSelectListGet(list, 0);
    EXPECT_TRUE(NqObjectIsOfKind(made, NqCLID_EARTH));
    EXPECT_EQ(get_int(made, NqEARTHA_Active), 1);
    EXPECT_GT(NqObjectLayerCount(prims), before);
    // One step takes it away again.
    NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    // A single undo must restore the exact count. If switching the earth on were a step of its own
    // after its creation, one undo would leave the earth in the layer.
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

} // namespace
