// The OpenStreetMap tile service (3040, "nqsrvosm"): map tiles from the OpenStreetMap tile
// server, elevation from a topographic map server (map images: no heights).
#include <atomic>
#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqsrvmap.h"

namespace {

// Builds tile addresses of the form base/zoom/column/row.png for the common map-service class.
// Both URL requests pass the same check of tile and zoom and differ only in the server whose
// address stands in front. What the dispatcher does not answer goes on to the superclass. The
// class-wide state is the registration record, through which the default name is looked up, and
// the counter that numbers new objects.
NqLOCALE texts[] = {{(char *)"DefaultName", (char *)"Open Street Map", 0},
                    {(char *)"ClassName", (char *)"Open Street Map", 0}};
// The values index texts, so the two lists keep one order; the class definition gives their count,
// 2.
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG reg;
std::atomic<int> counter{0};

void *color_url(char *out, const NqTILEXY &t, int z)
{
    const std::string base = nqsrvmap::server_address(NqSRVMAP_OSMSERVER, nullptr);
    // Zoom comes first, then column, then row: x 4, y 2 at zoom 3 gives /3/4/2.png after the base
    // address.
    return nqsrvmap::put_url(out, "%s/%d/%d/%d.png", base.c_str(), z, t.x, t.y);
}

void *elevation_url(NqOBJ *, char *out, const NqTILEXY &t, int z)
{
    const std::string base = nqsrvmap::server_address(NqSRVMAP_TOPOSERVER, nullptr);
    return nqsrvmap::put_url(out, "%s/%d/%d/%d.png", base.c_str(), z, t.x, t.y);
}

// The service keeps nothing of its own: the table holds no row.
const NqTAGNAME service_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS service_class = {service_attrs, nullptr, "SrvOsm", nullptr, nullptr, nullptr};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation goes past the attribute handler, because there is no finished object yet whose
    // attributes it could handle.
    if (method != NqRM_CREATE && NqAttrHandle(cl, obj, method, p1, p2, p3, &service_class, &answer)) return answer;

    switch (method) {
    case NqRM_CREATE:
        return nqsrvmap::create_named(cl, obj, p1, p2, (NqTAG *)p3, NqClassRegText(&reg, T_DEFAULTNAME),
                                      counter.fetch_add(1));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&reg);
        break;
    case NqSRVMAPM_COLORURL:
    case NqSRVMAPM_ELEVATIONURL: {
        NqTILEXY tile;
        int z;
        if ((NqOBJ *)cl == obj || !p3 || !nqsrvmap::server_tile((const NqTILEXY *)p1, NqWordToInt(p2), &tile, &z))
            return nullptr;
        return method == NqSRVMAPM_COLORURL ? color_url((char *)p3, tile, z) : elevation_url(obj, (char *)p3, tile, z);
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSrvOsmClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"srvosm"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_SRVMAP, NqCLID_SRVOSM, dispatch, 0,    "nqsrvosm",
                                   "nqearth",     texts,         2,        tags, NULL};
    // A second call finds the class in place and reports success without registering again.
    if (reg.cl && NqClassFind(NqCLID_SRVOSM)) return 1;
    reg.app = app;
    if (!NqRegisterSrvMapClass(app) || !NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(NqCLID_SRVOSM, NqRCA_Description, NqClassRegText(&reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
