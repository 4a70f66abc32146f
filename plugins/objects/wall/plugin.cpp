// The building plug-in's entry: the host opens libnqwall from its plug-in directory and calls
// NqLibraryInit, which loads the measuring plug-in (the builders dimension with its measures)
// and registers the building classes in blocks, each when the host class it builds on exists;
// a host without a GUI gets the object classes alone.
#include "nqgad/nqprpgad.h"
#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqia/nqianp.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "nqwallbuild.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "plugins/objects/wall/nqwallprim.h"
#include "plugins/objects/wall/nqwallwire.h"
#include "selgad/s3primgd.h"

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

// The tool bars: the four object classes bound to the base tool bar, then each bar registered
// and bound to its object class. A bar registered by an earlier, failed initialisation of this
// application was bound then, and the base bar before it, so a retry binds nothing twice; a new
// application (whose classes the old one took with it) binds everything again.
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
    if (!NqClassFind(bars[0].bar_class))
        for (const auto &b : bars) bind_tool_bar(b.object_class, NqCLID_PRIMTOOLGADGET);
    for (const auto &b : bars) {
        const bool registered_before = NqClassFind(b.bar_class) != NULL;
        if (!b.registration(app)) return 0;
        if (!registered_before) bind_tool_bar(b.object_class, b.bar_class);
    }
    return 1;
}

void install(NqCLID bar, NqCLID interactor, NqCLID gadget)
{
    NqSendClassMsgA3(bar, NqIBCM_INSTALLGADGET, NqIntToWord(interactor), NULL, NqIntToWord(gadget));
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    // 1. The object classes; the builders dimension with the measuring plug-in's measures.
    if (NqClassFind(NqCLID_PRIMITIVE)) {
        if (!NqLoadPluginLibrary(app, (char *)"nqmeasure")) return 0;
        if (!NqRegisterWallClass(app)) return 0;
        if (!NqRegisterSubWallClass(app)) return 0;
        if (!NqRegisterRoofClass(app)) return 0; // the roof, after the wall
        if (!NqRegisterRoomClass(app)) return 0; // the room, inside the wall
    }
    const bool objects = NqClassFind(NqCLID_WALL) != NULL;
    // 2. The wire classes, on a host with the boolean wire they derive from (the wall wire first,
    // so that rooms end with the room wire while buildings and roofs keep the wall wire), and the
    // tags the generated parts carry.
    if (NqClassFind(NqCLID_WIRE) && objects) {
        if (NqClassFind(NqCLID_WIBOOLEAN) && (!NqRegisterWiWallClass(app) || !NqRegisterWiRoomClass(app))) return 0;
        bind_wall_tag(NqBBASCM_REGISTERMAPTAG, NqPRIMA_DrawOnlySelected, 1);
        bind_wall_tag(NqBBASCM_REGISTERWIRETAG, NqPRIMA_SelectiveVisibility, 2);
        bind_wall_tag(NqBBASCM_REGISTERWIRETAG, NqPRIMA_RtInvisible, 1);
        bind_wall_tag(NqBBASCM_REGISTERGEOMETRYTAG, NqPRIMA_SelectiveVisibility, 1);
        // The room's wall meshes and the boolean levels of its mouldings.
        NqSendClassMsgA3(NqCLID_ROOM, NqBBASCM_REGISTERGEOMETRYTAG, NqIntToWord(NqPRIMA_SelectiveVisibility), NULL,
                         NqIntToWord(1));
        NqSendClassMsgA3(NqCLID_ROOM, NqROOMCM_REGISTERBOOLEANWIRETAG, NqIntToWord(NqLEVA_NoAndWire), NULL,
                         NqIntToWord(1));
    }
    // 3. The property pages: wall, sub-wall, roof, room.
    if (NqClassFind(NqCLID_PROPERTIESWINDOW) && objects) {
        if (!NqRegisterWallGadgetClass(app)) return 0;
        if (!NqRegisterSubWallGadgetClass(app)) return 0;
        if (!NqRegisterRoofGadgetClass(app)) return 0;
        if (!NqRegisterRoomGadgetClass(app)) return 0;
    }
    // 4. Buildings are a new object type of the selection window.
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_locale) plugin_locale = NqAppOpenLocale(app, "nqwall", "plugin", plugin_texts, 1);
        const char *name = plugin_locale ? plugin_locale[0].value : plugin_texts[0].value;
        NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_WALL), (void *)name, NULL);
    }
    // 5. The hole and roof-line interactors show the host's accept and cancel strip (not required).
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterIaControlGadgetClass(app)) {
        install(NqCLID_CONTROLBAR, NqCLID_IAHOLE, NqCLID_IACONTROLGADGET);
        install(NqCLID_CONTROLBAR, NqCLID_IAROOFLINE, NqCLID_IACONTROLGADGET);
    }
    // 6. The wall tool, with its interactor.
    if (NqClassFind(NqCLID_TOOL) && objects && !NqRegisterWallToolClass(app)) return 0;
    // 7. The control-bar strips of the wall and room interactors.
    if (NqClassFind(NqCLID_CONTROLBAR) && objects) {
        if (!NqRegisterIaWallGadgetClass(app)) return 0;
        install(NqCLID_CONTROLBAR, NqCLID_IAWALL, NqCLID_IAWALLGADGET);
        if (!NqRegisterIaRoomGadgetClass(app)) return 0;
        install(NqCLID_CONTROLBAR, NqCLID_IAROOM, NqCLID_IAROOMGADGET);
    }
    // 8. The tool bars (they register the hole, room, wall and roof-line interactors).
    if (NqClassFind(NqCLID_IASELECTGADGET) && objects && !register_tool_bars(app)) return 0;
    // 9. The hole interactor's numeric strip in the status bar (not required).
    if (NqClassFind(NqCLID_STATUSBAR) && objects && NqRegisterNumHoleGadgetClass(app))
        install(NqCLID_STATUSBAR, NqCLID_IAHOLE, NqCLID_NUMIAHOLEGADGET);
    // 10. The views redraw on no tag of the plug-in's own.
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_locale) NqAppCloseLocale(app, plugin_locale, 1);
    plugin_locale = NULL;
    nqwall::release_kept_mesh_buffers();
    return 1;
}

} // extern "C"
