// The solid-modelling plug-in's entry: its globals, then, where the host draws and has layers,
// the selector interactor its tools build on, the tool group, the shape object with its wire
// and page, the conversion and solid tools' interactors, the shape among the objects a user
// creates, and the exchange formats.
#include "movira_select/chselect.h"
#include "nqia/nqiagad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqmainwin.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/objects/quarnex/QRX3IO.h"
#include "plugins/objects/quarnex/QRX3boolInt.h"
#include "plugins/objects/quarnex/QRX3convertInts.h"
#include "plugins/objects/quarnex/QRX3extractInt.h"
#include "plugins/objects/quarnex/QRX3extrudeInt.h"
#include "plugins/objects/quarnex/QRX3latheInt.h"
#include "plugins/objects/quarnex/QRX3modifyInts.h"
#include "plugins/objects/quarnex/QRX3sewingInt.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeGad.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "plugins/objects/quarnex/QRX3tools.h"
#include "plugins/objects/quarnex/QRXglobals.h"

namespace {

constexpr NqCLID kDrawContext = 267, kWireEngine = 141, kPropertiesGadgets = 167, kToolGroup = 2300;

bool has(NqCLID clid) { return NqClassFind(clid) != NULL; }

// The main window, once open, gets the plug-in's tab.
int qrx_startup_hook(NqOBJ *mainwindow) { return QRX_add_tool_buttons(mainwindow); }

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    DEFAULT_App = app;
    CreateQrxGlobals(app);
    if (!has(kDrawContext) || !has(NqCLID_PRIMLAYER)) return 1;
    if (!ChrRegisterSelectorInteractorClass(app)) return 0;
    if (has(NqCLID_TOOL))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord((NqINT)kToolGroup), NULL,
                         (void *)"Quarnex Tools");
    if (!QrxRegisterShapeClass(app)) return 0;
    if (!RegisterQrxToshapeInteractorClass(app) || !RegisterQrxFromshapeInteractorClass(app)) return 0;
    // The solid tools' interactors.
    if (!RegisterQrxBoolInteractorClass(app) || !RegisterQrxExtrudeInteractorClass(app) ||
        !RegisterQrxLatheInteractorClass(app) || !RegisterQrxExtractInteractorClass(app) ||
        !RegisterQrxSewingInteractorClass(app) || !RegisterQrxFilletInteractorClass(app) ||
        !RegisterQrxChamferInteractorClass(app) || !RegisterQrxThickenInteractorClass(app))
        return 0;
    if (has(kWireEngine) && !QrxRegisterShapeWireClass(app)) return 0;
    if (has(kPropertiesGadgets)) {
        if (!QrxRegisterShapeGadClass(app)) return 0;
        // The shape's wire comes from the page's class: named only where that class exists.
        if (has(kWireEngine))
            NqSetClassAttrs(QRX3CLID_SHAPE, NqPRIMCA_WireForObjClass, NqIntToWord((NqINT)QRX3CLID_SHAPEGAD),
                            NqPRIMCA_WireForObjMth, NqIntToWord(QRX3SHAPEGADM_WIREFOROBJECT), NqTAG_END);
    }
    if (has(NqCLID_SELECT) && !NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE,
                                                NqIntToWord((NqINT)QRX3CLID_SHAPE), (void *)"Quarnex Shape", NULL))
        return 0;
    // The exchange formats with the filer and the file requesters.
    const int formats = QrxRegisterFormats(app);
    if (formats != 1) return formats == 0 ? 0 : 1;
    // The tools, each with its control gadget for its interactor where the host has the bars.
    static const NqCLID order[] = {
        QRX3CLID_BOOLTOOL,   QRX3CLID_SEWINGTOOL,  QRX3CLID_EXTRACTTOOL, QRX3CLID_TOSHAPETOOL, QRX3CLID_FROMSHAPETOOL,
        QRX3CLID_FILLETTOOL, QRX3CLID_CHAMFERTOOL, QRX3CLID_THICKENTOOL, QRX3CLID_EXTRUDETOOL, QRX3CLID_LATHETOOL};
    for (NqCLID clid : order) {
        const QrxSolidTool *t = QrxSolidTools();
        while (t->tool != clid) t++;
        if (has(NqCLID_TOOLBAR) && !QrxRegisterSolidToolClass(app, t->tool)) return 0;
        if (has(NqCLID_CONTROLBAR) && QrxRegisterSolidToolGadgetClass(app, t->gadget))
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord((NqINT)t->interactor), NULL,
                             NqIntToWord((NqINT)t->gadget));
    }
    if (has(NqCLID_MAINWINDOW))
        NqSendClassMsgA3(NqCLID_MAINWINDOW, NqMWCM_REGISTERSTARTHOOK, NULL, NULL, (void *)qrx_startup_hook);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *)
{
    DeleteQrxGlobals();
    return 0;
}

} // extern "C"
