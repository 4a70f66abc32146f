// The "Quarnex" tab of the main window's tabbed tool bar with the solid tools' buttons.
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerlist.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqwidget.h"
#include "plugins/objects/quarnex/QRX3tools.h"

// Adds a tab with tool buttons to the tool bar of the window passed in. The tab comes first, then
// a packer and a bar inside it, and the buttons are created as children of the widget the bar
// reports as their parent. The current layer is read up front and handed to the tools. The id list
// is walked up to its closing 0.
const NqCLID qrx_installed_buttons[] = {
    QRX3CLID_BOOLTOOL,    QRX3CLID_SEWINGTOOL,  QRX3CLID_EXTRACTTOOL, QRX3CLID_TOSHAPETOOL, QRX3CLID_FILLETTOOL,
    QRX3CLID_CHAMFERTOOL, QRX3CLID_THICKENTOOL, QRX3CLID_EXTRUDETOOL, QRX3CLID_LATHETOOL,   0};

namespace {
const char *const kTab = "Quarnex";
}

int QRX_add_tool_buttons(NqOBJ *mw)
{
    if (!mw) return 0;
    NqHeld held(mw);
    NqOBJ *tabs = (NqOBJ *)NqSendMsgA3(mw, NqWGM_FINDBYNAMEANYWHERE, NULL, NULL, (void *)NqMW_TABBEDTOOLBARNAME);
    NqOBJ *layers = NULL, *layer = NULL;
    if (NqObjectIsOfKind(mw, NqCLID_MAINWINDOW)) NqGetAttrs(mw, NqMWIA_LayerList, &layers, NqTAG_END);
    if (layers) NqGetAttrs(layers, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    // A tab of this name already there ends the call, so calling again for the same window adds no
    // second set of buttons.
    if (!tabs || NqSendMsgA3(tabs, NqTTBM_FINDTAB, NULL, NULL, (void *)kTab)) return 0;
    NqOBJ *tab = (NqOBJ *)NqSendMsgA3(tabs, NqTTBM_ADDTAB, NULL, NULL, (void *)kTab);
    if (!tab) return 0;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END);
    if (!packer) return 0;
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_TOOLBAR, NqRA_Name, "qrx tools", NqWGA_Parent, tab, NqWGA_UserData,
                                         layers, NqTBA_Flat, NqIntToWord(1), NqTBA_Vertical, NqIntToWord(0), NqTAG_END);
    // The packer is handed to the tab only further down, so a failure here has to delete it.
    if (!bar) {
        NqObjectDelete(packer);
        return 0;
    }
    NqSendMsgA3(packer, NqPAM_ADD, NqIntToWord(4), NULL, bar);
    NqSetAttrs(tab, NqWA_Gmanager, packer, NqTAG_END);
    NqOBJ *parent = NULL;
    NqGetAttrs(bar, NqTBA_ButtonParent, &parent, NqTAG_END);
    for (const NqCLID *id = qrx_installed_buttons; *id; id++) {
        NqOBJ *button = (NqOBJ *)NqObjectCreate(*id, NqWGA_Parent, parent, NqTAG_END);
        if (!button) continue;
        // A separator is no tool: it gets no layer and is not announced to the bar, yet it is
        // realized like the buttons.
        if (*id != NqCLID_SEPARATORGADGET) {
            NqSetAttrs(button, NqTOOLA_Layer, layer, NqTAG_END);
            NqSendMsgA3(bar, NqTBM_ADDTOOL, NULL, NULL, button);
        }
        NqSendMsgA(button, NqWGM_REALIZE, NULL);
    }
    NqSendMsgA(bar, NqWGM_REALIZE, NULL);
    NqSendMsgA3(tab, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    return 0;
}
