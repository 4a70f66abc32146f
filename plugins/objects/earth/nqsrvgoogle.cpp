// The Google-style map tile service (3039, "nqsrvgoogle"): map tiles from a Google-style tile
// server, elevation from a topographic map server (map images: no heights).
#include <atomic>
#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqsrvmap.h"

namespace {

// Builds map addresses as a query and elevation addresses as a path, on two different servers, and
// leaves the cache and the download to the base class. With no row in the table here, Terrarium
// keeps the base's value 0, so the base's acquire answers null for elevation before it asks for a
// URL; the elevation address is for those who send NqSRVMAPM_ELEVATIONURL themselves.
NqLOCALE texts[] = {{(char *)"DefaultName", (char *)"Google", 0}, {(char *)"ClassName", (char *)"Google", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG reg;
std::atomic<int> counter{0};

void *color_url(char *out, const NqTILEXY &t, int z)
{
    // The percent escapes of the style belong in this string, which put_url takes as an argument.
    // Within the format itself they would be read as conversions.
    const std::string base = nqsrvmap::server_address(NqSRVMAP_GOOGLESERVER, nullptr) +
                             "/vt/lyrs=m@130&src=api&hl=en-US&apistyle=s.t:1%7Cp.h:%23ff2200%7Cp.s:50&";
    return nqsrvmap::put_url(out, "%sx=%d&y=%d&z=%d&s=Galile", base.c_str(), t.x, t.y, z);
}

void *elevation_url(NqOBJ *, char *out, const NqTILEXY &t, int z)
{
    const std::string base = nqsrvmap::server_address(NqSRVMAP_TOPOSERVER, nullptr);
    // The path runs zoom, column, row: tile x 5, y 2 at zoom 3 ends in 3/5/2.png.
    return nqsrvmap::put_url(out, "%s/%d/%d/%d.png", base.c_str(), z, t.x, t.y);
}

// The service keeps nothing of its own: the table holds no row.
const NqTAGNAME service_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS service_class = {service_attrs, nullptr, "SrvGoogle", nullptr, nullptr, nullptr};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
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
        // Refused before any address is made: a message to the class, a missing buffer, or a row
        // outside the world. From here on the wrapped tile and the limited zoom are used, not the
        // caller's.
        if ((NqOBJ *)cl == obj || !p3 || !nqsrvmap::server_tile((const NqTILEXY *)p1, NqWordToInt(p2), &tile, &z))
            return nullptr;
        return method == NqSRVMAPM_COLORURL ? color_url((char *)p3, tile, z) : elevation_url(obj, (char *)p3, tile, z);
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSrvGoogleClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"srvgoogle"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_SRVMAP, NqCLID_SRVGOOGLE, dispatch, 0, "nqsrvgoogle", "nqearth", texts, 2, tags, NULL};
    // A second registration changes nothing; the class must also still be found by its number for
    // this shortcut to hold.
    if (reg.cl && NqClassFind(NqCLID_SRVGOOGLE)) return 1;
    reg.app = app;
    if (!NqRegisterSrvMapClass(app) || !NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(NqCLID_SRVGOOGLE, NqRCA_Description, NqClassRegText(&reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
