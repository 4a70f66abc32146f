// The earth plug-in's entry: the host opens libnqearth from its plug-in directory and calls
// NqLibraryInit, which registers the plug-in's classes, each block only when the host classes
// it needs exist, and announces the elevation tiles and the tile services.
#include "nqdtype/nqimageloader.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqoops.h"
#include "oops/nqtransf.h"
#include "plugins/objects/earth/nqamazonelev.h"
#include "nqsystem/nqsystem.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqearthgad.h"
#include "plugins/objects/earth/nqiaearth.h"
#include "plugins/objects/earth/nqearthplugin.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqproj.h"
#include "plugins/objects/earth/nqsrvmap.h"

namespace {

#ifndef NqCLID_PROPSWIN
#define NqCLID_PROPSWIN 225u
#endif

// The tile services in the order of the earth's table.
struct Service {
    NqCLID clid;
    int (*reg)(NqAPP *);
};
const Service kServices[] = {
    {NqCLID_SRVGOOGLE, NqRegisterSrvGoogleClass},
    {NqCLID_SRVOSM, NqRegisterSrvOsmClass},
    {NqCLID_SRVMML, NqRegisterSrvMmlClass},
    {NqCLID_SRVAMAZONAVS, NqRegisterSrvAmazonavsClass},
};

// The tags whose changes make the host draw again.
NqINT update_events[] = {3024500, 3024506,        3024507, 3024508, 3024509, 3024505,
                         3024504, NqGEOIDA_Level, 3024510, 3024512, 0};

// The plug-in's own catalogue, open from the selection's block until the plug-in is freed.
NqLOCALE builtin_texts[] = {{(char *)"Earth", (char *)"Earth", 0}};
NqLOCALE *plugin_texts = nullptr;

} // namespace

extern "C" {

NqCLID NqEarthServiceClass(int index)
{
    const int n = (int)(sizeof kServices / sizeof kServices[0]);
    return index >= 0 && index < n ? kServices[index].clid : 0;
}

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_PRIMITIVE)) {
        NqRegisterEarthClass(app);
        NqRegisterGeoidClass(app);
        NqRegisterWiGeoidClass(app);
    }
    if (NqClassFind(NqCLID_PROPSWIN)) {
        NqRegisterEarthGadgetClass(app);
        NqRegisterGeoidGadgetClass(app);
    }
    if (NqClassFind(NqCLID_TOOL)) NqRegisterEarthToolClass(app);
    if (NqClassFind(NqCLID_CONTROLBAR))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, (void *)(uintptr_t)NqCLID_IAEARTH, NULL,
                         (void *)(uintptr_t)NqCLID_IACONTROLGADGET);
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqearth", "plugin", builtin_texts, 1);
        NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, (void *)(uintptr_t)NqCLID_EARTH,
                         plugin_texts[0].value, NULL);
    }
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (NqRegisterEarthToolGadgetClass(app))
            NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, (void *)(uintptr_t)NqCLID_EARTH,
                             (void *)(uintptr_t)NqCLID_EARTHTOOLGADGET, NULL);
        if (NqRegisterGeoidToolGadgetClass(app))
            NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, (void *)(uintptr_t)NqCLID_GEOID,
                             (void *)(uintptr_t)NqCLID_GEOIDTOOLGADGET, NULL);
    }
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, update_events);
    NqRegisterImageLoaderClass(app);
    if (NqRegisterAmazonElevationClass(app))
        NqSendClassMsgA3(NqCLID_IMAGELOADER, NqILCM_REGISTERFILETYPE, NqIntToWord(0), NULL,
                         (void *)(uintptr_t)NqCLID_AMAZONELEVATION);
    NqRegisterTransferClass(app);
    for (const Service &s : kServices)
        if (s.reg(app) && NqClassFind(NqCLID_EARTH))
            NqSendClassMsgA3(NqCLID_EARTH, NqEARTHCM_REGISTERSERVICE, NULL, NULL, (void *)(uintptr_t)s.clid);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = nullptr;
    return 1;
}

} // extern "C"
