// The public terrain tile service (3058, "nqsrvamazonavs"): normal-map tiles as map images and
// terrarium tiles as elevation, the one service whose elevation images are heights.
#include <atomic>
#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqsrvmap.h"

namespace {

// Builds the tile addresses of one server and leaves the cache and the download to the base class,
// which sends the two URL methods back to the object when a tile is missing. Apart from creation,
// messages meet the attribute table first, so its Terrarium row answers 1 before the base's 0 is
// reached.
NqLOCALE texts[] = {{(char *)"DefaultName", (char *)"Amazon", 0}, {(char *)"ClassName", (char *)"Amazon", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG reg;
std::atomic<int> counter{0};

// Zoom, column and row follow each other in the path: tile x 5, y 2 at zoom 3 ends in
// normal/3/5/2.png.
void *color_url(char *out, const NqTILEXY &t, int z)
{
    const std::string base = nqsrvmap::server_address(NqSRVMAP_TERRAINSERVER, nullptr);
    return nqsrvmap::put_url(out, "%s/%s/%s/%d/%d/%d.png", base.c_str(), "elevation-tiles-prod", "normal", z, t.x, t.y);
}

void *elevation_url(NqOBJ *, char *out, const NqTILEXY &t, int z)
{
    const std::string base = nqsrvmap::server_address(NqSRVMAP_TERRAINSERVER, nullptr);
    return nqsrvmap::put_url(out, "%s/%s/%s/%d/%d/%d.png", base.c_str(), "elevation-tiles-prod", "terrarium", z, t.x,
                             t.y);
}

// The elevation images are terrarium heights.
const NqTAGNAME amazon_attrs[] = {NqConstant("Terrarium", NqSRVMAPA_Terrarium, 1).hidden(), NqTAGNAME{}};
const NqATTRCLASS amazon_class = {amazon_attrs, nullptr, "SrvAmazonavs", nullptr, nullptr, nullptr};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method != NqRM_CREATE && NqAttrHandle(cl, obj, method, p1, p2, p3, &amazon_class, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE:
        // The atomic counter gives each creation its own number, so the first object is Amazon0;
        // the bare text goes along as the default cache folder.
        return nqsrvmap::create_named(cl, obj, p1, p2, (NqTAG *)p3, NqClassRegText(&reg, T_DEFAULTNAME),
                                      counter.fetch_add(1));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&reg);
        break;
    case NqSRVMAPM_COLORURL:
    case NqSRVMAPM_ELEVATIONURL: {
        NqTILEXY tile;
        int z;
        // The class itself has no tiles. server_tile wraps x round the world and refuses a y
        // outside it; p3 must have room for NqSRVMAP_URLSIZE characters, the bound put_url writes
        // to.
        if ((NqOBJ *)cl == obj || !p3 || !nqsrvmap::server_tile((const NqTILEXY *)p1, NqWordToInt(p2), &tile, &z))
            return nullptr;
        return method == NqSRVMAPM_COLORURL ? color_url((char *)p3, tile, z) : elevation_url(obj, (char *)p3, tile, z);
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSrvAmazonavsClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"srvamazonavs"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_SRVMAP, NqCLID_SRVAMAZONAVS, dispatch, 0, "nqsrvamazonavs", "nqearth", texts, 2, tags, NULL};
    if (reg.cl && NqClassFind(NqCLID_SRVAMAZONAVS)) return 1;
    reg.app = app;
    // The base must be registered first, since the definition names it as the superclass.
    if (!NqRegisterSrvMapClass(app) || !NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(NqCLID_SRVAMAZONAVS, NqRCA_Description, NqClassRegText(&reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
