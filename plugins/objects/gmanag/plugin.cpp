// The geometry-manager plug-in's entry: the host opens libnqgmanag from its plug-in directory
// and calls NqLibraryInit, which registers the object classes and binds them to the host, each
// block only when the host class it builds on exists (a host without a GUI gets only the
// object classes). The packer's insert handler leaves texture mappings out of the layout.
#include <initializer_list>

#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqmapping.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqview.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqgmctl.h"
#include "plugins/objects/gmanag/nqgmtool.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/gmanag/nqiasnap.h"
#include "plugins/objects/gmanag/nqpggm.h"
#include "plugins/objects/gmanag/nqwigm.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "nqia/nqiaselgad.h"
#include "plugins/objects/gmanag/nqiggm.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

NqLOCALE plugin_defaults[1] = {{(char *)"Measure", (char *)"Measure", 0}};
NqLOCALE *plugin_texts = NULL; // open from NqLibraryInit until NqLibraryFree

// The attribute and method changes that make the views redraw.
const NqUINT update_events[26] = {NqGMPACKERA_Orientation,
                                  NqGMA_P0,
                                  NqGMA_P1,
                                  NqGMA_P2,
                                  NqGMA_P3,
                                  NqGMA_Width,
                                  NqGMA_Height,
                                  NqGMA_Depth,
                                  NqGMA_MinWidth,
                                  NqGMA_MinHeight,
                                  NqGMA_MinDepth,
                                  NqGMPACKERA_Expand,
                                  NqGMPACKERA_FillX,
                                  NqGMPACKERA_FillY,
                                  NqGMPACKERA_FillZ,
                                  NqGMPACKERA_PadX,
                                  NqGMPACKERA_PadY,
                                  NqGMPACKERA_PadZ,
                                  NqGMPACKERA_IPadX,
                                  NqGMPACKERA_IPadY,
                                  NqGMPACKERA_IPadZ,
                                  NqGMPACKERA_Anchor,
                                  NqGMPACKERA_Unmanage,
                                  NqGMM_ROTCLIENTSPACE,
                                  NqGMM_FIT,
                                  0};

// A texture mapping inserted into a packer takes no room in its layout.
void insert_handler(NqOBJ *gm, int index, NqOBJ *n)
{
    if (NqObjectIsOfKind(n, NqCLID_MAPPING))
        NqSendMsgA3(gm, NqRM_SETINDEXED, NqIntToWord(NqGMPACKERA_Unmanage), NqIntToWord(index), NqIntToWord(1));
}

const char *plugin_text(int n) { return plugin_texts ? plugin_texts[n].value : plugin_defaults[n].value; }

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqgmanag", "plugin", plugin_defaults, 1);
    if (NqClassFind(NqCLID_PRIMLAYER)) {
        if (!NqRegisterGmPackerClass(app) || !NqRegisterGmReplicatorClass(app)) return 0;
        NqSendClassMsgA3(NqCLID_GMPACKER, NqGMCM_REGISTERINSERTHANDLER, NULL, NULL, (void *)&insert_handler);
    }
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    if (NqClassFind(NqCLID_WFENGINE) && !NqRegisterWiGmClass(app)) return 0;
    // The packer property gadget, installed for packers and replicators once it exists (its
    // superclass, the geometry-manager gadget, is installed for no class of its own). A failed
    // registration installs nothing and fails nothing.
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) NqRegisterGmPackerPropGadgetClass(app);
    // The interactors, the file-drop snap handler, the tools and the control-bar gadgets.
    if (NqClassFind(NqCLID_LAYER) && NqClassFind(NqCLID_INTACT)) {
        if (!NqRegisterIaGmPackClass(app) || !NqRegisterIaGmReplClass(app) || !NqRegisterIaSnapClass(app)) return 0;
        // A geometry manager dropped on a view as a file snaps with its own settings.
        if (NqClassFind(NqCLID_VIEW))
            NqSendClassMsgA3(NqCLID_VIEW, NqVCM_REGISTERFILEDROPGEOMETRYHANDLER, NqIntToWord(NqCLID_GM),
                             NqIntToWord(NqCLID_IASNAP), NqIntToWord(NqIASNAPCM_FILEDROPHANDLER));
    }
    // The packer and replicator tools install themselves into the measuring tools' group: a
    // group installed again keeps the tools it has.
    if (NqClassFind(NqCLID_TOOL))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_MEASUREGROUP), NULL,
                         (void *)plugin_text(0));
    // The control-bar gadgets; a failed one only goes without its binding.
    if (NqClassFind(NqCLID_CONTROLBAR)) {
        if (NqRegisterIaSnapGadgetClass(app))
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IASNAP), NULL,
                             NqIntToWord(NqCLID_IASNAPGADGET));
        if (NqRegisterIcGmPackerGadgetClass(app)) {
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAGMPACK), NULL,
                             NqIntToWord(NqCLID_ICGMPACKERGADGET));
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAGMREPL), NULL,
                             NqIntToWord(NqCLID_ICGMPACKERGADGET));
        }
    }
    if (NqClassFind(NqCLID_TOOLBAR)) {
        if (!NqRegisterGmPackerToolClass(app) || !NqRegisterGmReplicatorToolClass(app) || !NqRegisterSnapToolClass(app))
            return 0;
    }
    // Selected packers and replicators show the packer tool bar; a bar that cannot be
    // registered leaves them without it and does not fail the load.
    if (NqClassFind(NqCLID_IASELECTGADGET) && NqRegisterIaGmPackGadgetClass(app)) {
        NqTAG none[] = {{NqTAG_END, NULL}};
        for (NqCLID manager : {NqCLID_GMPACKER, NqCLID_GMREPLICATOR})
            NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(manager),
                             NqIntToWord(NqCLID_IAGMPACKGADGET), none);
    }
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = NULL;
    return 1;
}

} // extern "C"
