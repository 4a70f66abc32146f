// The solid tools and their control gadgets: the interactor each button starts and the one event
// it records, the class icon shared until the cache is freed, the gadgets' recorded settings and
// their refresh, and the "Quarnex" tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerlist.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqseparg.h"
#include "oops/nqwidget.h"
#include "plugins/objects/quarnex/QRX3modifyInts.h"
#include "plugins/objects/quarnex/QRX3tools.h"
#include "selgad/s3cgad.h"
#include "solid_ia_fixture.h"

namespace {

// One recorded event: its target name, method, tag and typed parameters.
struct Event {
    std::string name;
    // Both stay 0 when the record holds no such tag, so a missing method or tag fails its
    // comparison instead of comparing garbage.
    NqINT method = 0, tag = 0;
    // types and values run in parallel: values[i] is the parameter whose type is types[i].
    // Integers are widened to double so that one vector can hold both kinds.
    std::vector<NqINT> types;
    std::vector<double> values;
};

// Decodes a record in one pass, relying on the order of its tags: a parameter comes as its value
// followed by its type. The event gains an entry when the type is met, so a value with no type
// after it is dropped.
Event decode(const NqMACRORECORD *r)
{
    Event e;
    const void *param = nullptr;
    for (int t = 0; t < r->tagcount; t++) {
        const NqTAG &tag = r->tags[t];
        if (tag.ident == NqMCT_ObjName) e.name = (const char *)tag.value;
        if (tag.ident == NqMCT_ExecMth) e.method = (NqINT)NqWordToInt(tag.value);
        if (tag.ident == NqMCT_ExecTag) e.tag = (NqINT)NqWordToInt(tag.value);
        // Held back until the type tag arrives, because the word alone does not tell an integer
        // from the address of a float.
        if (tag.ident == NqMCT_ExecParam) param = tag.value;
        if (tag.ident == NqMCT_ExecType) {
            const NqINT type = (NqINT)NqWordToInt(tag.value);
            e.types.push_back(type);
            // A float travels by address and is copied here, while an integer is the word itself.
            // A radius of 2.5 is read through the pointer; a choice of 3 is the word 3 turned into
            // 3.0.
            e.values.push_back(type == NqMCTP_FLOAT ? *(const NqFLOAT *)param : (double)NqWordToInt(param));
        }
    }
    return e;
}

// Adds the solid tool classes, their gadget classes and a parent window to the interactor fixture.
// The helpers build tools and gadgets under that window and read back what the recorder, a
// gadget's widgets or a list of children hold.
class QrxTools : public SolidIaFixture {
  protected:
    NqOBJ *window = nullptr;
    void SetUp() override
    {
        // The base comes first because the registrations below need its application.
        SolidIaFixture::SetUp();
        for (int i = 0; i < QRX_TOOL_COUNT; i++) {
            // A table row names a tool class and its gadget class. Both must be registered before
            // a test can create an object by class id, and the streamed id tells which row failed.
            ASSERT_TRUE(QrxRegisterSolidToolClass(app, QrxSolidTools()[i].tool)) << QrxSolidTools()[i].tool;
            ASSERT_TRUE(QrxRegisterSolidToolGadgetClass(app, QrxSolidTools()[i].gadget)) << QrxSolidTools()[i].gadget;
        }
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    // The window was made after the base set-up, so it is deleted before the base tear-down.
    void TearDown() override
    {
        NqObjectDelete(window);
        SolidIaFixture::TearDown();
    }
    NqOBJ *recorder() { return NqAppMacros(app); }
    // Keeps the records that stand for a sent message and skips records of other methods. It does
    // not clear the recorder, so a test clears it just before the action it wants to measure.
    std::vector<Event> sent()
    {
        std::vector<Event> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++)
            if (NqMacroRecorderAt(recorder(), i)->method == NqMCM_EXECSNDMSG)
                out.push_back(decode(NqMacroRecorderAt(recorder(), i)));
        return out;
    }
    // The layer may be null, which gives a button with nothing to act on. The caller deletes the
    // tool.
    NqOBJ *tool(NqCLID clid, NqOBJ *layer)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqTOOLA_Layer, layer, NqTAG_END);
    }
    // The interactor may be null, which gives a gadget that has its widgets but no settings to
    // show yet.
    NqOBJ *gadget(NqCLID clid, NqOBJ *ia)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqIAGADA_Interactor, ia, NqIAGADA_Prims, prims,
                                       NqTAG_END);
    }
    // Reads the gadget's instance data directly: the class gives the place of its own data inside
    // the object. So clid must be a class whose data is a ControlData, and i an index that this
    // class fills.
    static NqOBJ *widget_of(NqCLID clid, NqOBJ *g, int i)
    {
        return ((s3cgad::ControlData *)NqCL_IADDR(NqClassFind(clid), g))->widgets[i];
    }
    // Returns the direct children of the given class or of a class derived from it, in list order.
    // Deeper descendants are not searched.
    static std::vector<NqOBJ *> children(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        std::vector<NqOBJ *> out;
        // The list ends in a marker node that has no next and is not an object. Testing c->next
        // stops the walk before that marker is cast and asked for its class.
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next)
            if (NqObjectIsOfKind((NqOBJ *)c, clid)) out.push_back((NqOBJ *)c);
        return out;
    }
    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        // None of the callers expects -1, so an attribute that is not answered cannot pass by
        // chance.
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

// Every tool starts its interactor with one event on "NqCurrentLayer": the replace option, then
// the interactor class; without a layer nothing is started or recorded.
TEST_F(QrxTools, APressStartsTheInteractorWithOneRecordedEvent)
{
    for (int i = 0; i < QRX_TOOL_COUNT; i++) {
        const QrxSolidTool &row = QrxSolidTools()[i];
        SCOPED_TRACE(row.tool);
        NqOBJ *t = tool(row.tool, current);
        ASSERT_NE(t, nullptr);
        // The tool must name its interactor class before it is pressed; the press is then checked
        // against the same table row.
        EXPECT_EQ(int_of(t, NqTOOLA_Interactor), (NqINT)row.interactor);
        // Cleared after the tool is created, so that the events counted below come from the press
        // alone.
        NqMacroRecorderClear(recorder());
        // The action is sent straight to the tool with the button-up operation, so the test needs
        // no mouse input.
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        // Compares the exact class id in the object's header. A kind-of test would also accept a
        // derived interactor.
        EXPECT_EQ(((NqOBJECT *)ia)->clid, row.interactor);
        const std::vector<Event> events = sent();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "NqCurrentLayer");
        EXPECT_EQ(events[0].method, NqLAYM_NEWINTERACTOR);
        // Asserted before the values are read: two types mean two values, so index 1 below exists.
        ASSERT_EQ(events[0].types, (std::vector<NqINT>{NqMCTP_INT, NqMCTP_INT}));
        // Index 1 is the interactor class; index 0, the replace option, is checked for its type
        // but not its value.
        EXPECT_EQ(events[0].values[1], (double)row.interactor);
        NqObjectDelete(t);

        // A tool without a layer must still be created; its press is what has to do nothing.
        NqOBJ *loose = tool(row.tool, nullptr);
        ASSERT_NE(loose, nullptr);
        NqMacroRecorderClear(recorder());
        NqSendMsgA3(loose, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        // Counts the raw records instead of calling sent(), so that a record of another method
        // fails here too.
        EXPECT_EQ(NqMacroRecorderCount(recorder()), 0);
        NqObjectDelete(loose);
    }
}

// The fillet tool and "Shape to NqD": their interactors, texts and group; the class icon is one
// object for every button until the cache is freed.
TEST_F(QrxTools, TheClassIconIsSharedUntilTheCacheIsFreed)
{
    struct Case {
        NqCLID tool, interactor;
        const char *text, *tip;
    } cases[] = {
        {QRX3CLID_FILLETTOOL, QRX3CLID_FILLETINT, "Fillet", "Creates fillets (roundings) on edges of Quarnex shapes."},
        {QRX3CLID_FROMSHAPETOOL, 2491, "Shape to NqD",
         "Given Quarnex 'Shapes' objects, convert them in Nordquil objects like Nurb surfaces or triangle meshes."},
    };
    for (const Case &c : cases) {
        // Two live buttons of one class are needed to see whether they share the icon.
        NqOBJ *a = tool(c.tool, current), *b = tool(c.tool, current);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(int_of(a, NqTOOLA_Interactor), (NqINT)c.interactor);
        const char *text = nullptr, *tip = nullptr;
        NqGetAttrs(a, NqGA_Text, &text, NqGA_ToolTip, &tip, NqTAG_END);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(tip, c.tip);
        NqOBJ *ia = nullptr, *ib = nullptr;
        NqGetAttrs(a, NqGA_Icon, &ia, NqTAG_END);
        NqGetAttrs(b, NqGA_Icon, &ib, NqTAG_END);
        ASSERT_NE(ia, nullptr);
        // Compares addresses: the buttons must hold the same icon object, not two equal ones.
        EXPECT_EQ(ia, ib);
        EXPECT_EQ(int_of(ia, NqICONA_Width), 24);
        EXPECT_EQ(int_of(ia, NqICONA_Height), 24);
        bool in_group = false;
        // The tool may sit anywhere in the group, so the matches are gathered over the whole group
        // before the check.
        for (int i = 0; i < NqToolGroupToolCount(2300); i++) in_group |= NqToolGroupTool(2300, i) == c.tool;
        EXPECT_TRUE(in_group);
        // Both buttons go before the cache is freed, so neither is left holding the shared icon.
        NqObjectDelete(a);
        NqObjectDelete(b);
        // Sent to the class, not to an object, because the cached icon belongs to the class.
        NqSendClassMsgA3(c.tool, NqRCM_FREECACHE, NULL, NULL, NULL);
        NqOBJ *fresh = tool(c.tool, current);
        ASSERT_NE(fresh, nullptr);
        NqOBJ *ic = nullptr;
        NqGetAttrs(fresh, NqGA_Icon, &ic, NqTAG_END);
        // Asks just for an icon, not for a different address: a newly made icon may land where the
        // freed one was.
        EXPECT_NE(ic, nullptr);
        NqObjectDelete(fresh);
    }
}

// Typing into the fillet's radius and choosing "Section" for the Boolean: one recorded SET each
// on "NqCurrentInteractor", typed by the widget; the interactor takes the value.
TEST_F(QrxTools, AGadgetChangeIsOneRecordedSet)
{
    NqOBJ *fillet = NqIaDriverStart(driver, QRX3CLID_FILLETINT, 0);
    ASSERT_NE(fillet, nullptr);
    NqOBJ *g = gadget(QRX3CLID_FILLETTOOLGAD, fillet);
    ASSERT_NE(g, nullptr);
    // Index 1 is the radius field in the fillet gadget's widget array. A change in the order of
    // its controls has to be carried over here.
    NqOBJ *radius = widget_of(QRX3CLID_FILLETTOOLGAD, g, 1);
    ASSERT_NE(radius, nullptr);
    NqMacroRecorderClear(recorder());
    ASSERT_TRUE(NqHostGadType(radius, "2.5"));
    // The events are read after the field is left, so typing and leaving together must give one
    // event, not one for each step.
    NqHostGadLeave(radius);
    std::vector<Event> events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "NqCurrentInteractor");
    EXPECT_EQ(events[0].method, NqRM_SET);
    EXPECT_EQ(events[0].tag, QRX3FILLETIA_Radius);
    EXPECT_EQ(events[0].types, std::vector<NqINT>{NqMCTP_FLOAT});
    // An exact comparison is right here, since 2.5 has an exact binary form.
    EXPECT_EQ(events[0].values[0], 2.5);
    NqFLOAT r = 0;
    NqGetAttrs(fillet, QRX3FILLETIA_Radius, &r, NqTAG_END);
    EXPECT_EQ(r, 2.5);
    // The gadget was built on this interactor, so it is deleted before the interactor is
    // cancelled.
    NqObjectDelete(g);
    NqSendMsgA3(fillet, NqIAM_CANCEL, NULL, NULL, NULL);

    NqOBJ *boolean = NqIaDriverStart(driver, QRX3CLID_BOOLINT, 0);
    ASSERT_NE(boolean, nullptr);
    g = gadget(QRX3CLID_BOOLTOOLGAD, boolean);
    ASSERT_NE(g, nullptr);
    NqMacroRecorderClear(recorder());
    // A choice takes effect at once, so no leave step follows as it does for the typed radius.
    ASSERT_TRUE(NqHostGadChooseInt(widget_of(QRX3CLID_BOOLTOOLGAD, g, 0), 3));
    events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tag, 2358501);
    EXPECT_EQ(events[0].types, std::vector<NqINT>{NqMCTP_INT});
    EXPECT_EQ(events[0].values[0], 3);
    NqObjectDelete(g);
}

// What a gadget refreshes for; a refresh before it has its interactor changes no widget.
TEST_F(QrxTools, RefreshesForItsOwnSettingsOnly)
{
    NqOBJ *fillet = NqIaDriverStart(driver, QRX3CLID_FILLETINT, 0);
    ASSERT_NE(fillet, nullptr);
    NqOBJ *fg = gadget(QRX3CLID_FILLETTOOLGAD, fillet);
    // Built without an interactor on purpose; the last part of the test refreshes it in that
    // state.
    NqOBJ *eg = gadget(QRX3CLID_EXTRUDETOOLGAD, nullptr);
    ASSERT_TRUE(fg && eg);
    // Tag 0 names no single setting, and both gadgets must answer 1 to it, the extrude gadget even
    // without an interactor.
    EXPECT_EQ(NqSendMsgA3(fg, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(0)), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA3(fg, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(QRX3FILLETIA_Radius)), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA3(eg, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(0)), NqIntToWord(1));
    // The fillet's radius is not a setting of the extrude gadget. Any answer but 1 counts as no.
    EXPECT_NE(NqSendMsgA3(eg, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(QRX3FILLETIA_Radius)), NqIntToWord(1));

    // Float attributes are passed by address, so the value needs a variable of its own.
    const NqFLOAT four = 4;
    NqSetAttrs(fillet, QRX3FILLETIA_Radius, &four, NqTAG_END);
    // The refresh is requested by hand, and must bring the 4 from the interactor into the radius
    // field.
    NqSendMsgA3(fg, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(0));
    NqFLOAT shown = -1;
    NqGetAttrs(widget_of(QRX3CLID_FILLETTOOLGAD, fg, 1), NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 4.0);

    NqOBJ *distance = widget_of(QRX3CLID_EXTRUDETOOLGAD, eg, 0);
    ASSERT_NE(distance, nullptr);
    const NqFLOAT seven = 7;
    // Puts a 7 into the field first, so that a refresh which wrote some default would be noticed.
    // shown still holds 4 from the fillet check, so a failed read cannot pass for 7 either.
    NqSetAttrs(distance, NqFLGA_Float, &seven, NqTAG_END);
    NqSendMsgA3(eg, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(0));
    NqGetAttrs(distance, NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 7.0) << "no interactor: nothing shown";
    NqObjectDelete(fg);
    NqObjectDelete(eg);
}

// The "Quarnex" tab: added once, its bar holding the nine buttons in table order on the window's
// current layer; a window without a layer list gives its buttons no layer.
TEST_F(QrxTools, TheTabIsAddedOnceWithNineButtons)
{
    // Made outside the loop because the window of the first pass uses it; it is deleted after both
    // windows are gone.
    NqOBJ *layers = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, current, NqTAG_END);
    ASSERT_NE(layers, nullptr);
    for (NqOBJ *list : {layers, (NqOBJ *)nullptr}) {
        SCOPED_TRACE(list ? "with a layer list" : "without");
        NqOBJ *mw = (NqOBJ *)NqObjectCreate(NqCLID_MAINWINDOW, NqMWIA_LayerList, list, NqTAG_END);
        ASSERT_NE(mw, nullptr);
        // QRX_add_tool_buttons is handed just the main window, so the toolbar is placed under it
        // with the name the window's toolbar is known by.
        NqOBJ *tabs = (NqOBJ *)NqObjectCreate(NqCLID_TABBEDTOOLBAR, NqWGA_Parent, mw, NqRA_Name, NqMW_TABBEDTOOLBARNAME,
                                              NqTAG_END);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(QRX_add_tool_buttons(mw), 0);
        // The second call must also report 0: finding the tab already there is no error.
        EXPECT_EQ(QRX_add_tool_buttons(mw), 0);
        EXPECT_EQ(children(tabs, NqCLID_WINDOW).size(), 1u) << "one tab";
        NqOBJ *tab = (NqOBJ *)NqSendMsgA3(tabs, NqTTBM_FINDTAB, NULL, NULL, (void *)"Quarnex");
        ASSERT_NE(tab, nullptr);
        NqOBJ *bar = (NqOBJ *)NqSendMsgA3(tab, NqWGM_FINDBYNAME, NULL, NULL, (void *)"Quarnex/qrx tools");
        ASSERT_NE(bar, nullptr);
        NqOBJ *parent = nullptr;
        // The buttons are children of the bar's button parent, not of the bar itself, so that
        // widget is the one to walk.
        NqGetAttrs(bar, NqTBA_ButtonParent, &parent, NqTAG_END);
        ASSERT_NE(parent, nullptr);
        std::vector<NqCLID> order;
        for (NqOBJ *b : children(parent, NqCLID_TOOL)) {
            order.push_back(((NqOBJECT *)b)->clid);
            // A marker that is neither the current layer nor null, so an unanswered attribute
            // fails in both passes. It is compared and never followed.
            NqOBJ *layer = (NqOBJ *)1;
            NqGetAttrs(b, NqTOOLA_Layer, &layer, NqTAG_END);
            EXPECT_EQ(layer, list ? current : nullptr);
        }
        // Comparing whole vectors checks the number of buttons and their order at once.
        EXPECT_EQ(order, (std::vector<NqCLID>{2357, 2363, 2369, 2366, 2452, 2455, 2458, 2462, 2464}));
        NqObjectDelete(mw);
    }
    NqObjectDelete(layers);
}

} // namespace
