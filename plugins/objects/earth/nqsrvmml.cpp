// The land survey tile service (3041, "nqsrvmml"): WMTS map tiles from the survey's open
// map server and, as elevation, a WCS coverage of the tile's area (a GeoTIFF, which the
// elevation tiles do not read).
#include <atomic>
#include <string>

#include "core/nqvector.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqsrvmap.h"

namespace {

// Turns a tile's column, row and zoom into the address of an image, on behalf of the common
// map-service class. The dispatcher answers the two URL requests itself, filling the caller's text
// buffer, and passes what it does not handle to the superclass. A map tile goes out by row and
// column, while an elevation tile is first converted to ground coordinates by messages to the
// service object. The registration record and the name counter are shared by the whole class,
// which has to be registered before an object is created.
NqLOCALE texts[] = {{(char *)"DefaultName", (char *)"Maanmittauslaitos", 0},
                    {(char *)"ClassName", (char *)"Maanmittauslaitos", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG reg;
std::atomic<int> counter{0};

void *color_url(char *out, const NqTILEXY &t, int z)
{
    const std::string base = nqsrvmap::server_address(NqSRVMAP_MMLSERVER, nullptr);
    // The row is named before the column, so t.y comes ahead of t.x: x 4, y 2 at zoom 3 ends in
    // TileMatrix=3&TileRow=2&TileCol=4.
    return nqsrvmap::put_url(out, "%s/%s?%s&layer=%s&TileMatrixSet=%s&TileMatrix=%d&TileRow=%d&TileCol=%d",
                             base.c_str(), "avoin/wmts",
                             "service=WMTS&request=GetTile&version=1.0.0&style=default&format=image/png",
                             "maastokartta", "WGS84_Pseudo-Mercator", z, t.y, t.x);
}

// The coverage of the tile's corners in web-Mercator metres (EPSG:3857), the latitudes kept
// to the projection's range.
void *elevation_url(NqOBJ *obj, char *out, const NqTILEXY &t, int z)
{
    NqVECTOR corner[2], m[2];
    // The tile's own corner and that of its diagonal neighbour span the area: tile (3, 5) asks for
    // the corners of (3, 5) and (4, 6).
    const NqTILEXY tiles[2] = {t, {t.x + 1, t.y + 1}};
    for (int i = 0; i < 2; i++) {
        if (!NqSendMsgA3(obj, NqSRVMAPM_TILETOLONLAT, &corner[i], (void *)&tiles[i], NqIntToWord(z))) return nullptr;
        NqSendMsgA3(obj, NqSRVMAPM_TOSERVICE, &m[i], NULL, &corner[i]);
        // Web-Mercator y grows without bound towards the poles, so a latitude of 90 becomes
        // 85.0511287798 before lat2y_m sees it.
        const double lat = m[i].s < -85.0511287798 ? -85.0511287798 : m[i].s > 85.0511287798 ? 85.0511287798 : m[i].s;
        m[i] = NqVECTOR{lon2x_m(m[i].r), lat2y_m(lat), 0};
    }
    const std::string base = nqsrvmap::server_address(NqSRVMAP_MMLCOVERAGE, nullptr);
    const char *crs = "http://www.opengis.net/def/crs/EPSG/0/3857";
    return nqsrvmap::put_url(out,
                             "%s/wcs/service/ows?service=WCS&version=2.0.1&request=GetCoverage&CoverageID=ortokuva__"
                             "ortokuva&SUBSET=X(%.0f,%.0f)&SUBSET=Y(%.0f,%.0f)&SubsettingCRS=%s&OutputCRS=%s&format="
                             "image/tiff&geotiff:compression=LZW&geotiff:tiling=true&geotiff:tileheight=256&geotiff:"
                             "tilewidth=256",
                             base.c_str(), m[0].r, m[1].r, m[0].s, m[1].s, crs, crs);
}

// The service keeps nothing of its own: the table holds no row.
const NqTAGNAME service_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS service_class = {service_attrs, nullptr, "SrvMml", nullptr, nullptr, nullptr};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method != NqRM_CREATE && NqAttrHandle(cl, obj, method, p1, p2, p3, &service_class, &answer)) return answer;

    switch (method) {
    case NqRM_CREATE:
        // fetch_add hands each creation its own number even when two threads create at once.
        return nqsrvmap::create_named(cl, obj, p1, p2, (NqTAG *)p3, NqClassRegText(&reg, T_DEFAULTNAME),
                                      counter.fetch_add(1));
    case NqRCM_FREECLASS:
        // Only the freeing of this class itself releases the registration; for another receiver
        // the message just goes up.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&reg);
        break;
    case NqSRVMAPM_COLORURL:
    case NqSRVMAPM_ELEVATIONURL: {
        NqTILEXY tile;
        int z;
        // A request sent to the class, one without an output buffer and a tile that server_tile
        // turns down get NULL, and no URL is built.
        if ((NqOBJ *)cl == obj || !p3 || !nqsrvmap::server_tile((const NqTILEXY *)p1, NqWordToInt(p2), &tile, &z))
            return nullptr;
        return method == NqSRVMAPM_COLORURL ? color_url((char *)p3, tile, z) : elevation_url(obj, (char *)p3, tile, z);
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSrvMmlClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"srvmml"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_SRVMAP, NqCLID_SRVMML, dispatch, 0,    "nqsrvmml",
                                   "nqearth",     texts,         2,        tags, NULL};
    if (reg.cl && NqClassFind(NqCLID_SRVMML)) return 1;
    reg.app = app;
    if (!NqRegisterSrvMapClass(app) || !NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(NqCLID_SRVMML, NqRCA_Description, NqClassRegText(&reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
