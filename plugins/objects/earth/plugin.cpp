// The earth plug-in's entry: the host opens libnqearth from its plug-in directory and calls
// NqLibraryInit, which registers the plug-in's classes, each block only when the host classes
// it needs exist, and announces the elevation tiles and the tile services.
#include "nqdtype/nqimageloader.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqoops.h"
#include "oops/nqtransf.h"
#include "plugins/objects/earth/nqamazonelev.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqearthplugin.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqproj.h"
#include "plugins/objects/earth/nqsrvmap.h"

namespace {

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

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
