// The building plug-in's entry: the host opens libnqwall from its plug-in directory and calls
// NqLibraryInit, which loads the measuring plug-in (the builders dimension with its measures)
// and registers the building classes in blocks, each when the host class it builds on exists;
// a host without a GUI gets the object classes alone.
#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "selgad/s3primgd.h"
#include "nqia/nqianp.h"
#include "nqgad/nqprpgad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "plugins/objects/wall/nqwallprim.h"
#include "plugins/objects/wall/nqwallwire.h"

namespace {

const NqCLID NqCLID_ASYNCDRAW = 83;
const int NqADRWCM_ADDUPDATEEVENT = 83011;

NqLOCALE plugin_texts[] = {{(char *)"Wall", (char *)"Wall", 0}};
NqLOCALE *plugin_locale = NULL;     // open from the selection block until NqLibraryFree
const NqUINT update_events[] = {0}; // the plug-in asks the views to redraw on no tag of its own

void bind_wall_tag(int method, NqINT tag, intptr_t value)
{
    NqSendClassMsgA3(NqCLID_WALL, method, NqIntToWord(tag), NULL, NqIntToWord(value));
}

void bind_tool_bar(NqCLID object_class, NqCLID bar_class)
{
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(object_class),
                    NqIntToWord(bar_class), NqTAG_END);
}

int register_tool_bars(NqAPP *app)
{
    static const struct {
        NqCLID object_class, bar_class;
        int (*registration)(NqAPP *);
    } bars[] = {
        {NqCLID_WALL, NqCLID_WALLTOOLGADGET, NqRegisterWallToolGadgetClass},
        {NqCLID_SUBWALL, NqCLID_SUBWALLTOOLGADGET, NqRegisterSubWallToolGadgetClass},
        {NqCLID_ROOF, NqCLID_ROOFTOOLGADGET, NqRegisterRoofToolGadgetClass},
        {NqCLID_ROOM, NqCLID_ROOMTOOLGADGET, NqRegisterRoomToolGadgetClass},
    };
    for (const auto &b : bars) {
        // A bar registered before (by an earlier, failed initialisation) was bound then.
        const bool registered_before = NqClassFind(b.bar_class) != NULL;
        if (!b.registration(app)) return 0;
        if (registered_before) continue;
        bind_tool_bar(b.object_class, NqCLID_PRIMTOOLGADGET);
        bind_tool_bar(b.object_class, b.bar_class);
    }
    return 1;
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_PRIMITIVE)) {
        if (!NqLoadPluginLibrary(app, (char *)"nqmeasure")) return 0;
        if (!NqRegisterWallClass(app)) return 0;
        if (!NqRegisterSubWallClass(app)) return 0;
        if (!NqRegisterRoofClass(app)) return 0; // the roof, after the wall
        if (!NqRegisterRoomClass(app)) return 0; // the room, inside the wall
    }
    if (NqClassFind(NqCLID_WIRE) && NqClassFind(NqCLID_WALL)) {
        bind_wall_tag(NqBBASCM_REGISTERMAPTAG, NqPRIMA_DrawOnlySelected, 1);
        bind_wall_tag(NqBBASCM_REGISTERWIRETAG, NqPRIMA_SelectiveVisibility, 2);
        bind_wall_tag(NqBBASCM_REGISTERWIRETAG, NqPRIMA_RtInvisible, 1);
        bind_wall_tag(NqBBASCM_REGISTERGEOMETRYTAG, NqPRIMA_SelectiveVisibility, 1);
    }
    // The wire classes, on a host with the boolean wire: the wall wire first, so that rooms end
    // with the room wire while buildings and roofs keep the wall wire.
    if (NqClassFind(NqCLID_WIBOOLEAN) && NqClassFind(NqCLID_WALL)) {
        if (!NqRegisterWiWallClass(app)) return 0;
        if (!NqRegisterWiRoomClass(app)) return 0;
    }
    // The room's wall meshes and the boolean levels of its mouldings.
    if (NqClassFind(NqCLID_WIRE) && NqClassFind(NqCLID_ROOM)) {
        NqSendClassMsgA3(NqCLID_ROOM, NqBBASCM_REGISTERGEOMETRYTAG, NqIntToWord(NqPRIMA_SelectiveVisibility), NULL,
                         NqIntToWord(1));
        NqSendClassMsgA3(NqCLID_ROOM, NqROOMCM_REGISTERBOOLEANWIRETAG, NqIntToWord(NqLEVA_NoAndWire), NULL,
                         NqIntToWord(1));
    }
    // The property pages, on a host with the properties window: wall, sub-wall, roof, room.
    if (NqClassFind(NqCLID_PROPERTIESWINDOW) && NqClassFind(NqCLID_WALL)) {
        if (!NqRegisterWallGadgetClass(app)) return 0;
        if (!NqRegisterSubWallGadgetClass(app)) return 0;
        if (!NqRegisterRoofGadgetClass(app)) return 0;
        if (!NqRegisterRoomGadgetClass(app)) return 0;
    }
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_locale) plugin_locale = NqAppOpenLocale(app, "nqwall", "plugin", plugin_texts, 1);
        const char *name = plugin_locale ? plugin_locale[0].value : plugin_texts[0].value;
        NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_WALL), (void *)name, NULL);
    }
    // Drawing buildings: the wall tool (with its interactor) on a host with tools, and the
    // interactor's control-bar strip on a host with a control bar.
    if (NqClassFind(NqCLID_TOOL) && NqClassFind(NqCLID_WALL) && !NqRegisterWallToolClass(app)) return 0;
    if (NqClassFind(NqCLID_CONTROLBAR) && NqClassFind(NqCLID_WALL)) {
        if (!NqRegisterIaWallGadgetClass(app)) return 0;
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAWALL), NULL,
                         NqIntToWord(NqCLID_IAWALLGADGET));
    }
    // The roof-line interactor, on a host with the n-point interactor; the control bar shows its
    // accept and cancel buttons.
    if (NqClassFind(NqCLID_IANP) && NqClassFind(NqCLID_ROOF)) {
        if (!NqRegisterIaRoofLineClass(app)) return 0;
        if (NqClassFind(NqCLID_CONTROLBAR))
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAROOFLINE), NULL,
                             NqIntToWord(NqCLID_IACONTROLGADGET));
    }
    // The room interactor and its control-bar strip, on a host with the control bar.
    if (NqClassFind(NqCLID_CONTROLBAR)) {
        if (!NqRegisterIaRoomGadgetClass(app)) return 0;
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAROOM), NULL,
                         NqIntToWord(NqCLID_IAROOMGADGET));
    }
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    // The hole interactor, with the plain control gadget in the control bar and its numeric
    // gadget in the status bar.
    if (NqClassFind(NqCLID_IA2P) && NqClassFind(NqCLID_WALL)) {
        if (!NqRegisterIaHoleClass(app)) return 0;
        if (NqClassFind(NqCLID_CONTROLBAR))
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAHOLE), NULL,
                             NqIntToWord(NqCLID_IACONTROLGADGET));
        if (NqClassFind(NqCLID_STATUSBAR)) {
            if (!NqRegisterNumHoleGadgetClass(app)) return 0;
            NqSendClassMsgA3(NqCLID_STATUSBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAHOLE), NULL,
                             NqIntToWord(NqCLID_NUMIAHOLEGADGET));
        }
    }
    // The tool bars, on a host with the selection gadget: once its own bar is registered, each
    // object class is bound to the base tool bar and then to its bar, so a retry binds nothing twice.
    if (NqClassFind(NqCLID_IASELECTGADGET) && NqClassFind(NqCLID_WALL) && !register_tool_bars(app)) return 0;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_locale) NqAppCloseLocale(app, plugin_locale, 1);
    plugin_locale = NULL;
    return 1;
}

} // extern "C"
