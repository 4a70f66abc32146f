// The plug-in's entry as the host loads it: the creation-menu entries, the tool group, the
// start-up hook adding the tab "Movira" once with its tool bar, the paste handlers running in a
// real paste, the script gadget's drop tool dragged from the palette, and the entry in hosts of
// other class sets.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "nqdtype/nqpng.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqdropmsg.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqshell.h"
#include "nqwin/nqwindow.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqplugins.h"
#include "oops/nqprglng.h"
#include "oops/nqseparg.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRchjavascript.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "movira_fixture.h"
#include "widget/nqdsrwin.h"

namespace {

class MoviraEntry : public MoviraTest {
  protected:
    static int children_of(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        int n = 0;
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next)
            if (NqObjectIsOfKind((NqOBJ *)c, clid)) n++;
        return n;
    }
    // The button showing `text`, anywhere below `w`.
    static NqOBJ *find_button(NqOBJ *w, const char *text)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *shown = nullptr;
            if (NqObjectIsOfKind((NqOBJ *)c, NqCLID_BUTTON)) NqGetAttrs((NqOBJ *)c, NqGA_Text, &shown, NqTAG_END);
            if (shown && std::string(shown) == text) return (NqOBJ *)c;
            if (NqOBJ *found = find_button((NqOBJ *)c, text)) return found;
        }
        return nullptr;
    }
};

TEST_F(MoviraEntry, TheLoadedPlugInRegistersItsMenuEntriesAndToolGroup)
{
    ASSERT_NE(NqClassFind(ChCLID_SYSTEM), nullptr);
    for (NqCLID clid : {2003u, 2008u, 2012u, 2014u, 2021u, 2051u, 2235u, 2268u, 2263u, 2223u, 335u, 338u})
        EXPECT_NE(NqClassFind(clid), nullptr) << clid;
    std::string system_entry, placer_entry, readme_entry;
    for (int i = 0; i < NqSelectObjTypeCount(); i++) {
        NqCLID clid = 0;
        const char *label = NqSelectObjType(i, &clid);
        if (clid == 2003) system_entry = label ? label : "";
        if (clid == 2263) placer_entry = label ? label : "";
        if (clid == 2268) readme_entry = label ? label : "";
    }
    EXPECT_EQ(system_entry, "Movira system");
    EXPECT_EQ(readme_entry, "Movira readme");
    EXPECT_EQ(placer_entry, "Movira placer");
    ASSERT_NE(NqToolGroupName(ChCLID_TOOLGROUP), nullptr);
    EXPECT_STREQ(NqToolGroupName(ChCLID_TOOLGROUP), "Movira Tools");
}

TEST_F(MoviraEntry, TheStartUpHookAddsTheTabOnceWithItsToolBar)
{
    NqOBJ *mw = (NqOBJ *)NqObjectCreate(NqCLID_MAINWINDOW, NqMWIA_LayerList, layerlist, NqTAG_END);
    ASSERT_NE(mw, nullptr);
    NqOBJ *bar =
        (NqOBJ *)NqObjectCreate(NqCLID_TABBEDTOOLBAR, NqWGA_Parent, mw, NqRA_Name, NqMW_TABBEDTOOLBARNAME, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(NqMainWindowRunStartHooks(mw), 1) << "the plug-in registered its hook";
    NqOBJ *tab = (NqOBJ *)NqSendMsgA3(bar, NqTTBM_FINDTAB, NULL, NULL, (void *)CH_TAB_NAME);
    ASSERT_NE(tab, nullptr);
    NqOBJ *toolbar = (NqOBJ *)NqSendMsgA3(tab, NqWGM_FINDBYNAME, NULL, NULL, (void *)"Movira/ch tools");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(toolbar, NqCLID_TOOLBAR));
    NqOBJ *packer = nullptr;
    NqGetAttrs(tab, NqWA_Gmanager, &packer, NqTAG_END);
    EXPECT_NE(packer, nullptr);
    // The bar holds the three separators and a button for each tool of the list the host has
    // (each tool is there with its interactor), in the list's order.
    EXPECT_EQ(children_of(toolbar, NqCLID_SEPARATORGADGET), 3);
    std::vector<NqCLID> expected, shown;
    for (const NqCLID *id = ch_tool_buttons; *id; id++)
        if (*id != NqCLID_SEPARATORGADGET && NqClassFind(*id)) expected.push_back(*id);
    EXPECT_GE(expected.size(), 2u) << "Controls and Assembly need no interactor";
    NqOBJ *buttons = nullptr;
    NqGetAttrs(toolbar, NqTBA_ButtonParent, &buttons, NqTAG_END);
    ASSERT_NE(buttons, nullptr);
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), buttons);
    for (NqNODE *c = rec->children.head; c && c->next; c = c->next)
        if (NqObjectIsOfKind((NqOBJ *)c, NqCLID_TOOL)) shown.push_back(((NqOBJECT *)c)->clid);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(find_button(toolbar, "Controls"), nullptr);
    EXPECT_NE(find_button(toolbar, "Assembly"), nullptr);
    // A second start adds nothing (other plug-ins loaded may have added tabs of their own).
    const int tabs = children_of(bar, NqCLID_WINDOW);
    EXPECT_GE(tabs, 1);
    NqMainWindowRunStartHooks(mw);
    EXPECT_EQ(children_of(bar, NqCLID_WINDOW), tabs);
    EXPECT_EQ(children_of(toolbar, NqCLID_SEPARATORGADGET), 3);
    NqObjectDelete(mw);
}

TEST_F(MoviraEntry, APasteIntoTheLayerRunsThePlugInsHandlers)
{
    // A scene without a System: the handlers change nothing and the marker is pasted.
    NqOBJ *clipboard = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
    ASSERT_NE(clipboard, nullptr);
    NqOBJ *marker = (NqOBJ *)NqObjectCreate(2012u, NqTAG_END);
    ASSERT_NE(marker, nullptr);
    NqSendMsgA3(clipboard, NqCLPBM_INSERT, NULL, NULL, marker);
    const int pasted = NqHostPaste(prims, clipboard);
    EXPECT_EQ(pasted, 1) << "the handlers let the paste through";
    NqObjectDelete(clipboard);
}

// The drop tool shows its button in the window it is placed in, none without one; a copy holds
// no button, so that deleting it leaves the original's.
TEST_F(MoviraEntry, TheDropToolsButtonIsItsOwnAndNoCopys)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    struct Case {
        NqOBJ *window;
        bool button;
    } cases[] = {{nullptr, false}, {window, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        NqOBJ *tool = (NqOBJ *)NqObjectCreate(ChCLID_JSSELECTDR, NqDROPTOOLA_Window, c.window, NqTAG_END);
        ASSERT_NE(tool, nullptr);
        NqOBJ *button = nullptr, *copied = (NqOBJ *)1;
        NqGetAttrs(tool, NqDROPTOOLA_Button, &button, NqTAG_END);
        EXPECT_EQ(button != nullptr, c.button);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(tool, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqGetAttrs(copy, NqDROPTOOLA_Button, &copied, NqTAG_END);
        EXPECT_EQ(copied, nullptr);
        NqObjectDelete(copy);
        NqOBJ *still = nullptr;
        NqGetAttrs(tool, NqDROPTOOLA_Button, &still, NqTAG_END);
        EXPECT_EQ(still, button);
        NqObjectDelete(tool);
    }
    NqObjectDelete(window);
}

// The palette shows the script gadget's drop tool; dragging its button carries a drop message
// whose drop makes a selection gadget named uniquely by the drop-tool base.
TEST_F(MoviraEntry, TheDraggedDropToolMakesUniquelyNamedSelectionGadgets)
{
    ASSERT_NE(NqClassFind(ChCLID_JSSELECTDR), nullptr);
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_FINDIOHANDLER, NULL, NULL,
                                           NqIntToWord(ChCLID_JSSELECT))),
              (NqINT)ChCLID_JSSELECTDR)
        << "the drop tool saves and loads the gadgets";
    ASSERT_TRUE(NqRegisterDragSourceWindowClass(app));
    NqOBJ *palette = (NqOBJ *)NqObjectCreate(NqCLID_DRAGSOURCEWINDOW, NqTAG_END);
    ASSERT_NE(palette, nullptr);
    NqOBJ *button = find_button(palette, "Javascript tree");
    ASSERT_NE(button, nullptr) << "the palette shows the drop tool's button";
    NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(target, nullptr);
    std::vector<std::string> names;
    NqOBJ *dropped = nullptr;
    for (int i = 0; i < 2; i++) {
        NqOBJ *msg = (NqOBJ *)NqHostDragWidget(button);
        ASSERT_NE(msg, nullptr);
        ASSERT_EQ(NqCL_ID(msg), NqCLID_DROPMESSAGE);
        NqINT clid = 0;
        NqGetAttrs(msg, NqDRPMSGA_DropClid, &clid, NqTAG_END);
        EXPECT_EQ(clid, (NqINT)ChCLID_JSSELECT);
        NqOBJ *made = (NqOBJ *)NqSendMsgA3(msg, NqDRPMSGM_CREATEOBJECT, NULL, target, NULL);
        NqObjectDelete(msg);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(NqCL_ID(made), ChCLID_JSSELECT);
        const char *name = nullptr;
        NqGetAttrs(made, NqRA_Name, &name, NqTAG_END);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name).rfind("CHRjsselect_", 0), 0u) << name;
        names.push_back(name);
        if (!dropped) dropped = made;
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(children_of(target, ChCLID_JSSELECT), 2) << "both gadgets are in the window they were dropped on";
    // A dropped gadget is saved in a layout file and read back by its drop tool with its name.
    ASSERT_TRUE(NqRegisterIFFClass(app));
    const std::string file = home.path() + "/layout.iff";
    NqINT outer = NqIFF_FORM, type = MakeID('N', 'q', 'G', 'L');
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID,
                                         &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SAVE, dropped, NULL, out));
    NqObjectDelete(out);
    outer = type = 0;
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                                        &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(in, nullptr);
    NqOBJ *back = (NqOBJ *)NqSendClassMsg3(ChCLID_JSSELECTDR, NqDROPTOOLCM_LOAD, NqIntToWord(ChCLID_JSSELECT), in,
                                           NqDROPTOOLA_Parent, target, NqTAG_END);
    NqObjectDelete(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(NqCL_ID(back), ChCLID_JSSELECT);
    const char *name = nullptr;
    NqGetAttrs(back, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, names[0].c_str());
    // The palette goes first, its buttons with it; then the window with the gadgets.
    NqObjectDelete(palette);
    NqObjectDelete(target);
}

// The loaded plug-in's language, found by its extension as nqhost finds a script's language,
// runs text in the physics engine and prints the engine's errors while it exists.
TEST_F(MoviraEntry, TheLoadedLanguageRunsTextInThePhysicsEngine)
{
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_FINDCLASSBYEXTENSION, NULL, NULL, (void *)"chjs")),
              (NqINT)ChCLID_CHJAVASCRIPT);
    NqOBJ *shell = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END);
    ASSERT_NE(shell, nullptr);
    NqOBJ *language = (NqOBJ *)NqObjectCreate(ChCLID_CHJAVASCRIPT, NqPLA_OutputObj, shell, NqPLA_OutputMth,
                                              NqSHELLM_WRITE, NqTAG_END);
    ASSERT_NE(language, nullptr);
    auto text = [shell] {
        const char *t = nullptr;
        NqGetAttrs(shell, NqSHELLA_Text, &t, NqTAG_END);
        return std::string(t ? t : "");
    };
    EXPECT_EQ(NqDoA3(language, NqPLM_INTERP, NULL, NULL, (void *)"typeof GetSys + ' ' + 6 * 7"), NqIntToWord(1));
    EXPECT_NE(text().find("function 42"), std::string::npos) << text();
    double v = -1;
    EXPECT_EQ(NqDoA3(language, NqPLM_EVAL, &v, NULL, (void *)"Math.sqrt(2.25)"), NqIntToWord(1));
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(NqDoA3(language, NqPLM_INTERP, NULL, NULL, (void *)"noSuchThing.x"), nullptr);
    EXPECT_NE(text().find("noSuchThing"), std::string::npos) << "the error came through the log: " << text();
    NqObjectDelete(language);
    NqObjectDelete(shell);
}

// The entry in hosts made of some of the host's libraries: which of the plug-in's classes each
// gets, and the entry's answer.
namespace hosts {

const NqCLID kObjects[] = {2003, 2008, 2012, 2014, 2021, 2051, 2235, 2268, 2263, 2233};
const NqCLID kScriptSide[] = {ChCLID_CHJAVASCRIPT, ChCLID_JSSELECT, ChCLID_JSSELECTDR};
// The curve and function import/export and function analysis windows, made of the GUI classes.
const NqCLID kWindows[] = {2048, 2118, 2124, 2119, 2022, 2023};

void *refusing_select(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqSELCM_REGISTERNEWOBJTYPE) return NULL;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}
int RegisterRefusingSelect(NqAPP *)
{
    return NqClassCreate(NqCLID_ROOT, NqCLID_SELECT, refusing_select, 0, NqRCA_Name, "refusingselect", NqTAG_END) !=
           nullptr;
}

using Reg = int (*)(NqAPP *);
struct Host {
    const char *name;
    std::vector<Reg> libraries;
    int answer;                  // what the entry answers
    std::vector<NqCLID> present; // plug-in classes registered
    std::vector<NqCLID> absent;  // plug-in classes not registered
};

const std::vector<Reg> kHeadless = {NqRegisterSystemClasses, NqRegisterCodeClasses,  NqRegisterDTypeClasses,
                                    NqRegisterObjClasses,    NqRegisterLayerClasses, NqRegisterRaytrClasses,
                                    NqRegisterShadeClasses,  NqRegisterIntactClass};

std::vector<Reg> plus(std::vector<Reg> base, std::initializer_list<Reg> more)
{
    base.insert(base.end(), more);
    return base;
}

} // namespace hosts

class MoviraHosts : public AppFixture {
  protected:
    std::string plugin() const { return std::string(nqtest::plugin_dir()) + "/movira" + NqPLUGIN_SUFFIX; }
    // A host that does not free a library whose start failed: its exit is called here, as a
    // host that does would call it, so that the next application loads the plug-in afresh.
    void free_failed_start() const
    {
        void *handle = dlopen(plugin().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto library_free = (int (*)(NqAPP *))dlsym(handle, "NqLibraryFree");
        ASSERT_NE(library_free, nullptr);
        EXPECT_EQ(library_free(app), 0);
        dlclose(handle);
    }
};

TEST_F(MoviraHosts, EachHostGetsTheClassesItsLibrariesCarry)
{
    using namespace hosts;
    const std::vector<NqCLID> objects(std::begin(kObjects), std::end(kObjects));
    std::vector<NqCLID> script(std::begin(kScriptSide), std::end(kScriptSide));
    script.insert(script.end(), std::begin(kWindows), std::end(kWindows)); // the GUI side
    // The entry loads the host's PNG plug-in where it registers anything.
    auto plus_png = [](std::vector<NqCLID> v) {
        v.push_back(NqCLID_PNG);
        return v;
    };
    std::vector<NqCLID> everything = objects;
    everything.insert(everything.end(), script.begin(), script.end());
    const Host table[] = {
        {"without the primitive layer",
         {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterObjClasses},
         1,
         {},
         plus_png(everything)},
        {"without the GUI classes", kHeadless, 1, plus_png(objects), script},
        {"with every class",
         plus(kHeadless, {NqRegisterWinClasses, NqRegisterGadClasses, NqRegisterIaClasses, NqRegisterPrgLngClass}),
         1,
         plus_png(everything),
         {}},
        {"whose select class refuses the menu entry",
         plus(kHeadless, {NqRegisterWinClasses, NqRegisterGadClasses, RegisterRefusingSelect}),
         0,
         {2003},
         {2008, 2263, ChCLID_JSSELECT}},
    };
    for (const Host &host : table) {
        SCOPED_TRACE(host.name);
        if (app) NqAppDelete(app);
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqTAG_END);
        ASSERT_NE(app, nullptr);
        for (Reg reg : host.libraries) ASSERT_TRUE(reg(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        EXPECT_EQ(NqOpenHook(0, const_cast<char *>(plugin().c_str()), app) ? 1 : 0, host.answer);
        for (NqCLID clid : host.present) EXPECT_NE(NqClassFind(clid), nullptr) << clid;
        for (NqCLID clid : host.absent) EXPECT_EQ(NqClassFind(clid), nullptr) << clid;
        if (NqClassFind(NqCLID_SELECT) && host.answer) {
            std::vector<NqCLID> entries;
            for (int i = 0; i < NqSelectObjTypeCount(); i++) {
                NqCLID clid = 0;
                NqSelectObjType(i, &clid);
                entries.push_back(clid);
            }
            EXPECT_EQ(entries, (std::vector<NqCLID>{2003, 2268, 2263}));
        }
        if (!host.answer) free_failed_start();
    }
}

} // namespace
