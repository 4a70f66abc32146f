// The tab of tool buttons, the start-up hook and the body highlight callback.
#include "plugins/objects/movira/CHentryNqD.h"

#include "movira_select/chselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerlist.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqwidget.h"

// Builds the plug-in's tab of tool buttons in the host's main window and supplies the body
// highlight callback. CH_startup_hook passes the window to CH_add_tool_buttons, which creates the
// tab, a toolbar inside it, and then the buttons in the order of this table. The loop stops at the
// closing 0, so new entries belong before it.
const NqCLID ch_tool_buttons[] = {2032,
                                  2030,
                                  2047,
                                  NqCLID_SEPARATORGADGET,
                                  2236,
                                  2271,
                                  2063,
                                  2071,
                                  2105,
                                  2043,
                                  NqCLID_SEPARATORGADGET,
                                  2011,
                                  2267,
                                  NqCLID_SEPARATORGADGET,
                                  2087,
                                  2239,
                                  2090,
                                  0};

extern "C" {

int CH_add_tool_buttons(void *mainwindow)
{
    NqOBJ *mw = (NqOBJ *)mainwindow;
    if (!mw) return 0;
    NqHeld held(mw);
    NqOBJ *bar = (NqOBJ *)NqSendMsgA3(mw, NqWGM_FINDBYNAMEANYWHERE, NULL, NULL, (void *)NqMW_TABBEDTOOLBARNAME);
    NqOBJ *layerlist = NULL, *layer = NULL;
    // The layer list is read only from a real main window; with another kind of object the tools
    // are created with a null layer.
    if (NqObjectIsOfKind(mw, NqCLID_MAINWINDOW)) NqGetAttrs(mw, NqMWIA_LayerList, &layerlist, NqTAG_END);
    if (layerlist) NqGetAttrs(layerlist, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    if (!bar) return 0;
    // The tab's name guards against a second run: when the tab is already there, nothing is added.
    if (NqSendMsgA3(bar, NqTTBM_FINDTAB, NULL, NULL, (void *)CH_TAB_NAME)) return 0;
    NqOBJ *tab = (NqOBJ *)NqSendMsgA3(bar, NqTTBM_ADDTAB, NULL, NULL, (void *)CH_TAB_NAME);
    if (!tab) return 0;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END);
    if (!packer) return 0;
    NqOBJ *toolbar =
        NqClassFind(NqCLID_TOOLBAR)
            ? (NqOBJ *)NqObjectCreate(NqCLID_TOOLBAR, NqRA_Name, "ch tools", NqWGA_Parent, tab, NqWGA_UserData,
                                      layerlist, NqTBA_Flat, NqIntToWord(1), NqTBA_Vertical, NqIntToWord(0), NqTAG_END)
            : NULL;
    if (!toolbar) {
        // The packer is attached to the tab only further down, so on this path it has to be
        // deleted by hand.
        NqObjectDelete(packer);
        return 0;
    }
    NqSendMsgA3(packer, NqPAM_ADD, NqIntToWord(7), NULL, toolbar);
    NqSetAttrs(tab, NqWA_Gmanager, packer, NqTAG_END);
    NqOBJ *parent = NULL;
    NqGetAttrs(toolbar, NqTBA_ButtonParent, &parent, NqTAG_END);
    if (!parent) return 0;
    for (const NqCLID *id = ch_tool_buttons; *id; id++) {
        // The tools come with the physics tools: a class not registered has no button.
        if (!NqClassFind(*id)) continue;
        NqOBJ *button = (NqOBJ *)NqObjectCreate(*id, NqWGA_Parent, parent, NqTAG_END);
        if (!button) continue;
        // A separator is only realized, while a tool gets the current layer and is then registered
        // with the toolbar. An object of any other class just stays under its parent.
        if (*id == NqCLID_SEPARATORGADGET) {
            NqSendMsgA(button, NqWGM_REALIZE, NULL);
        } else if (NqObjectIsOfKind(button, NqCLID_TOOL)) {
            NqSetAttrs(button, NqTOOLA_Layer, layer, NqTAG_END);
            NqSendMsgA3(toolbar, NqTBM_ADDTOOL, NULL, NULL, button);
        }
    }
    // Realizing and fitting wait until the loop is done, so that the toolbar is sized with its
    // buttons in place.
    NqSendMsgA(toolbar, NqWGM_REALIZE, NULL);
    NqSendMsgA3(toolbar, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    return 0;
}

int CH_startup_hook(NqOBJ *mainwindow)
{
    CH_add_tool_buttons(mainwindow);
    return 0;
}

} // extern "C"

int myCallbackHilight_BodyMode(chrono::ChSnapData *snap, chrono::ChSelector *selector)
{
    // Both steps run on the same selector, but only the answer of the class step for 2008 is
    // returned.
    chrono::stubCallbackHilight_Selectables(snap, selector);
    return chrono::stubCallbackHilight_Class(snap, selector, 2008);
}
