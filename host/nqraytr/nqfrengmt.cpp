// The host's multi-threaded render engine 111: a ray engine (213) that renders in boxes, with
// the threads, remote servers and box settings the render daemon gives it. The stand-in keeps
// the settings; its renders are the ray engine's. Also the renderer configuration.
#include <stdint.h>
#include <string.h>

#include <string>

#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqfrserver.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

namespace {

struct EngineMTData {
    NqINT threads;
    char *servers; // the names of the remote servers, each followed by ';'
    char *box_template;
    NqINT boxes_x;
    NqINT boxes_y;
    NqINT auto_box;
};

NqCLASSREG frengmt_reg;

EngineMTData *engine_data(NqCLASS *cl, NqOBJ *obj) { return (EngineMTData *)NqCL_IADDR(cl, obj); }

// The server list arrives as a list of render-server entries; the engine keeps their names.
int servers_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    EngineMTData *d = engine_data(cl, obj);
    const NqLIST *list = *(const NqLIST **)v;
    std::string names;
    for (NqNODE *n = list ? list->head : NULL; n && n->next; n = n->next) {
        char *name = NULL;
        NqGetAttrs((NqOBJ *)n, NqRA_Name, &name, NqTAG_END);
        names += std::string(name ? name : "") + ";";
    }
    char *copy = NqStrDup(names.c_str());
    if (!copy) return 0;
    NqStrFree(d->servers);
    d->servers = copy;
    return 1;
}
int servers_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = engine_data(cl, obj)->servers ? engine_data(cl, obj)->servers : "";
    return 1;
}

// Servers: set a list of entries; get the names they had, each followed by ';'.
const NqTAGNAME engine_attrs[] = {
    NqField("Threads", NqFREMA_Threads, NqTID_INTEGER, NqIN(EngineMTData, threads)),
    NqAccess("Servers", NqFREMA_Servers, NqTID_LIST, servers_get, servers_set).hidden(),
    NqField("BoxTemplate", NqFREMA_BoxTemplate, NqTID_STRING, NqIN(EngineMTData, box_template)).max_length(255),
    NqField("BoxesX", NqFREMA_BoxesX, NqTID_INTEGER, NqIN(EngineMTData, boxes_x)).range(1, 32),
    NqField("BoxesY", NqFREMA_BoxesY, NqTID_INTEGER, NqIN(EngineMTData, boxes_y)).range(1, 32),
    NqField("AutoBox", NqFREMA_AutoBox, NqTID_BOOLEAN, NqIN(EngineMTData, auto_box)),
    NqTAGNAME{},
};
const EngineMTData engine_defaults = {1, nullptr, nullptr, 1, 1, 0};
const NqATTRCLASS engine_class = {engine_attrs, &engine_defaults, "FREngMultiThread", nullptr, nullptr, nullptr};

void *engine_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_DELETE) NqStrFree(engine_data(cl, obj)->servers), engine_data(cl, obj)->servers = NULL;
    if (method == NqRM_COPY) NqFAIL(NULL, "A render engine cannot be copied");
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&frengmt_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &engine_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFREngMultiThreadClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_FRENGINE,
                                   NqCLID_FRENGMULTITHREAD,
                                   engine_dispatch,
                                   (int)sizeof(EngineMTData),
                                   "nqfrengmt",
                                   "nqraytr",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterFREngineClass(app) && NqClassRegister(app, &def, &frengmt_reg);
}

int NqConfigRenderer(NqAPP *app) { return NqRegisterFREngineClass(app) && NqRegisterFREngMultiThreadClass(app); }
