// The plug-in's entry as the host loads it: the creation-menu entries, the tool group, the
// start-up hook adding the tab "Movira" once with its tool bar, and the paste handlers running
// in a real paste.
#include <string>

#include "nqia/nqiastandin.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqseparg.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "movira_fixture.h"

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
};

TEST_F(MoviraEntry, TheLoadedPlugInRegistersItsMenuEntriesAndToolGroup)
{
    ASSERT_NE(NqClassFind(ChCLID_SYSTEM), nullptr);
    for (NqCLID clid : {2003u, 2008u, 2012u, 2014u, 2021u, 2263u}) EXPECT_NE(NqClassFind(clid), nullptr) << clid;
    std::string system_entry, placer_entry;
    for (int i = 0; i < NqSelectObjTypeCount(); i++) {
        NqCLID clid = 0;
        const char *label = NqSelectObjType(i, &clid);
        if (clid == 2003) system_entry = label ? label : "";
        if (clid == 2263) placer_entry = label ? label : "";
    }
    EXPECT_EQ(system_entry, "Movira system");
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
    // The tools come with the physics tools: until then the bar holds the three separators.
    EXPECT_EQ(children_of(toolbar, NqCLID_SEPARATORGADGET), 3);
    // A second start adds nothing.
    NqMainWindowRunStartHooks(mw);
    EXPECT_EQ(children_of(bar, NqCLID_WINDOW), 1);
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

} // namespace
