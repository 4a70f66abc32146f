// The earth (3024, "nqearth", a level): a globe of map tiles over its geoid child. Its settings,
// children, record and copies; the view update that finds the tiles the camera sees, the tile
// passes that build the missing ones on the executor and hang them into the tile tree, the
// purge of the tiles no pass wants any more, and the latitude/longitude grid.
#include "plugins/objects/earth/nqearth.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "nqdtype/nqdtype.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "nqwire/nqwire.h"
#include "oops/nqasync.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "oops/nqmodel.h"
#include "oops/nqtransf.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqsrvmap.h"

// Keeps a globe covered with the map tiles its camera sees. A camera or geoid change queues one
// view update, which works out a zoom and a tile range; a changed range raises the generation and
// starts a pass. The pass travels in a Request: workers build the missing meshes in batches, the
// last batch posts apply_request, which hangs them into the tree, and purge_request later removes
// tiles with older stamps. Shared, held by the earth and by its passes, guards the tree and tells
// a pass that its earth was deleted.
extern "C" const char *const NqEarthServiceLabels[] = {"Google Map", "Open Street Map", "Maanmittauslaitos",
                                                       "Amazon AVS", NULL};

namespace {

NqLOCALE earth_texts[] = {{(char *)"DefaultName", (char *)"earth", 0}, {(char *)"ClassName", (char *)"Earth", 0}};
// These index earth_texts, so the enum and the table rows must keep the same order.
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG earth_reg;
std::atomic<int> counter{0};

// The bits are written to the record as they are, so their values are part of the file format;
// earth_read drops any other bit.
constexpr NqUINT F_ACTIVE = 1, F_COLOR = 2, F_ELEVATION = 4, F_GRID = 8;
// Upper bound for the walks over children, which otherwise end at the first ordinal without a
// child.
constexpr int kMaxChildren = 1 << 20;
constexpr int kMaxZoom = 23;
const char *const kPlaceholder = "textures/logo.gif";

// The class's table of service classes (written while the plug-in starts).
NqCLID server_clids[NqEARTH_MAXSERVICES];
// Slots are filled in order of registration, and that position is the index MapServer and
// ElevServer select.
int num_servers = 0;
NqINT default_map_server = 0;

// The knot rows of the orders 2, 3 and 4: 44 values each.
struct KnotRows {
    // Row n serves order n + 2. Only the first 28, 43 and 38 values of the rows form
    // non-decreasing knots; the rest stays 0. The largest tile, resolution 24 at order 4, has 27
    // points and needs 27 + 4 = 31 knots, which fits.
    NqFLOAT row[3][44];
    KnotRows()
    {
        memset(row, 0, sizeof row);
        row[0][0] = 0;
        for (int i = 1; i < 28; i++) row[0][i] = i - 1;
        for (int i = 0; i < 3; i++) row[1][i] = -1;
        // Order 3 doubles its knots: -1, -1, -1, 0, 0, 1, 1 and so on up to 19, 19. Order 4 below
        // counts evenly from -3 to 34.
        for (int i = 0; i < 40; i++) row[1][3 + i] = i / 2;
        for (int i = 0; i < 38; i++) row[2][i] = i - 3;
    }
};
const KnotRows knots;

// The passes' own object (class NqCLID_EARTHPASS, one for the process): the executor's calls
// and notifications of every pass go to it, so that a pass ends, and frees what it holds, also
// after its earth was deleted (a deleted object hears no more messages).
NqCLASSREG pass_reg;
std::mutex pass_lock;
NqOBJ *pass_obj = nullptr;

// Made on first use, under the lock so that two callers cannot each create one. The answer is null
// when the class is not registered or the creation fails, and callers have to test for it.
NqOBJ *pass_object()
{
    std::lock_guard<std::mutex> hold(pass_lock);
    if (!pass_obj && NqClassFind(NqCLID_EARTHPASS)) {
        pass_obj = (NqOBJ *)NqObjectCreate(NqCLID_EARTHPASS, NqTAG_END);
        if (pass_obj) NqSendMsgA3(pass_obj, NqRM_REF, NULL, NULL, NULL);
    }
    return pass_obj;
}

void drop_pass_object()
{
    NqOBJ *o;
    {
        std::lock_guard<std::mutex> hold(pass_lock);
        // Only the pointer is taken under the lock. The reference is dropped afterwards, so
        // nothing the release sets off runs with pass_lock held.
        o = pass_obj;
        pass_obj = nullptr;
    }
    if (o) NqSendMsgA3(o, NqRM_UNREF, NULL, NULL, NULL);
}

// What the earth shares with the passes it started: they outlive a deleted earth and find out
// that it was deleted. `lock` guards the tile tree and `parked`, the requests that wait for
// their purge.
struct Request;
// Lives until its last holder is gone: the earth has one shared_ptr and each Request another. The
// lock is recursive so that a message sent under it may lead back to code that takes it again.
// deleted changes once, from false to true, under the lock.
struct Shared {
    std::recursive_mutex lock;
    std::atomic<bool> deleted{false};
    std::set<Request *> parked;
};

// pending is 1 while a view update is queued or running. busy counts the nested stretches in which
// the earth changes its own children, and keeps geoid changes from queueing updates meanwhile.
// generation numbers the passes and becomes the stamp of their tiles. zoom and xmin to ymax
// describe the range last asked for.
struct EarthData {
    NqUINT flags;
    NqINT pending;
    NqINT busy;
    NqINT generation;
    NqFLOAT low, high;
    NqINT resol_lon, resol_lat;
    NqINT order_lon, order_lat;
    NqINT map_server, elev_server;
    NqINT quality;
    NqFLOAT latitude, longitude;
    NqINT zoom;
    NqINT xmin, ymin, xmax, ymax;
    // Not referenced: it is a child of this earth, and find_geoid looks it up again after a copy,
    // a read or an assignment.
    NqOBJ *geoid;
    NqINT threads;
    NqOBJ *services[NqEARTH_MAXSERVICES];
    NqINT service_count;
    // A plain pointer to the shared_ptr, because this struct is cleared with memset and copied
    // with memcpy, which a shared_ptr member would not survive.
    std::shared_ptr<Shared> *shared;
    NqINT reset_after_create;
};

EarthData *idata(NqCLASS *cl, NqOBJ *obj) { return (EarthData *)NqCL_IADDR(cl, obj); }
EarthData *idata(NqOBJ *obj) { return idata(earth_reg.cl, obj); }

// What one tile pass builds with: a copy of the earth's settings at the pass, and holds of
// the objects its workers call.
struct Settings {
    NqUINT flags;
    NqINT order_lon, order_lat, resol_lon, resol_lat;
    NqOBJ *map, *elev, *geoid;
};

// One tile to build. key is owned and freed by free_request. mesh carries a reference from
// build_tile until apply_request puts it into the tree or free_request drops it.
struct Entry {
    NqINT x, y, zoom;
    char *key;
    NqOBJ *mesh;
    NqINT generation;
    Request *request;
};

// Holds everything a pass needs from update_tiles to free_request. earth is not referenced, so the
// pass's steps may use it only under shared->lock and while deleted is false.
struct Request {
    std::shared_ptr<Shared> shared;
    NqOBJ *earth;
    Settings s;
    std::vector<NqULONG> held_from; // map, elev, geoid, tiles
    std::vector<Entry> entries;
    // Pointers into entries, which therefore must not grow once this list is filled.
    std::vector<Entry *> fresh;
    int total = 0, failed = 0;
    NqINT generation = 0, zoom = 0;
    NqOBJ *tiles = nullptr;
    std::atomic<int> tiles_done{0};
    int batch_count = 0;
    std::atomic<int> batches_done{0};
};

// Every request not yet freed, so that a pointer handed back later is looked up before use.
std::mutex requests_lock;
std::set<Request *> live_requests;

Request *new_request()
{
    Request *r = new Request;
    std::lock_guard<std::mutex> hold(requests_lock);
    live_requests.insert(r);
    return r;
}

// Compares the pointer and follows it only once it is found. Copying the shared_ptr under
// requests_lock keeps the mutex inside it alive even if the request is freed right afterwards.
bool live_request(Request *r, std::shared_ptr<Shared> *shared)
{
    std::lock_guard<std::mutex> hold(requests_lock);
    if (!live_requests.count(r)) return false;
    *shared = r->shared;
    return true;
}

// An absent object still gets an entry, 0, so that the positions keep matching the array in
// free_request.
void hold(Request *r, NqOBJ *o) { r->held_from.push_back(o ? NqObjectHold(o) : 0); }

void free_request(Request *r)
{
    for (Entry &e : r->entries) {
        if (e.mesh) NqSendMsgA3(e.mesh, NqRM_UNREF, NULL, NULL, NULL);
        e.mesh = nullptr;
        NqStrFree(e.key);
    }
    NqOBJ *held[] = {r->s.map, r->s.elev, r->s.geoid, r->tiles};
    // held_from is still empty when update_tiles gives up before taking its holds, hence the
    // second bound.
    for (size_t i = 0; i < 4 && i < r->held_from.size(); i++)
        if (held[i]) NqObjectLetGo(held[i], r->held_from[i]);
    {
        std::lock_guard<std::mutex> hold(requests_lock);
        // Taken out of the set before the memory goes, so live_request cannot find a request that
        // no longer exists.
        live_requests.erase(r);
    }
    delete r;
}

// ---- children ----

const char *name_of(NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

NqOBJ *child_at(NqOBJ *level, intptr_t i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
}

// Returns the first child with exactly this name. A null level is allowed, which lets ellipsoid_of
// nest two searches.
NqOBJ *child_named(NqOBJ *level, const char *name)
{
    if (!level || !name) return nullptr;
    NqOBJ *c;
    for (intptr_t i = 0; i < kMaxChildren && (c = child_at(level, i)); i++)
        if (strcmp(name_of(c), name) == 0) return c;
    return nullptr;
}

// 0 means no stamp: a null object, or one that leaves the attribute unanswered. purge does not
// remove such children.
NqINT stamp_of(NqOBJ *o)
{
    NqINT s = 0;
    if (o) NqGetAttrs(o, NqEARTHA_Stamp, &s, NqTAG_END);
    return s;
}

void remove_child(NqOBJ *level, NqOBJ *child) { NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(0), NULL, child); }

// The scene's exclusive lock (when the earth is in a scene) and the earth's own, in the order
// the asynchronous steps take them.
class TreeLock {
  public:
    // Code that needs both locks should take them through this class: a thread that held the
    // shared lock and then waited for the scene could deadlock with one that took them in this
    // order. Outside a scene layer_ is null and just the shared lock is taken.
    TreeLock(NqOBJ *earth, Shared *shared) : shared_(shared)
    {
        layer_ = (NqOBJ *)NqSendMsgA3(earth, NqTTM_EXCLUSIVELAYER, NULL, NULL, NULL);
        if (layer_) NqSendMsgA3(layer_, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        shared_->lock.lock();
    }
    ~TreeLock()
    {
        shared_->lock.unlock();
        if (layer_) NqSendMsgA3(layer_, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    TreeLock(const TreeLock &) = delete;
    TreeLock &operator=(const TreeLock &) = delete;

  private:
    Shared *shared_;
    NqOBJ *layer_;
};

// ---- the class icon ----

NqHeldIcon<16> class_icon;
const char *const icon_xpm[] = {
    "16 16 7 1",         "  c black",         ". c none",          "b c #2040c0",       "g c #30a030",
    "w c white",         "y c #c0c080",       "d c #102060",       ".....      .....",  "...  bbbbbb  ...",
    "..  bggbbbbbb  ..", ".. bgggbbbggbb ..", ". bbggbbbbgggbb .", ". bbbbbbbbggbbb .", ". bbbbyybbbbbbb .",
    ". bbbyyybbbbbbb .", ". bbbbyybbbgbbb .", ".. bbbbbbggbb ..",  "..  bbbbbbbb  ..",  "...  dddddd  ...",
    ".....      .....",  "................",  "......wwww......",  "................",
};
const void *const icon_data[] = {"nqearth2/clearth", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The class attribute: any nonzero value stores 1.
int default_map_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = default_map_server;
    return 1;
}
int default_map_set(NqCLASS *, NqOBJ *, void *v)
{
    default_map_server = *(const NqINT *)v ? 1 : 0;
    return 1;
}

#define EARTH_FLAG(name, tag, bit) NqFlagBit<offsetof(EarthData, flags), bit>(name, tag)

// The ranges serve twice, since earth_read clamps record values to them through clamp_to_row. The
// order range 2 to 4 must match the rows of knots, and make_points refuses a resolution above 24.
const NqTAGNAME earth_attrs[] = {
    EARTH_FLAG("Active", NqEARTHA_Active, F_ACTIVE).animated(),
    NqField("LowBound", NqEARTHA_LowBound, NqTID_FLOAT, NqIN(EarthData, low)).hidden(),
    NqField("HighBound", NqEARTHA_HighBound, NqTID_FLOAT, NqIN(EarthData, high)).hidden(),
    EARTH_FLAG("Color", NqEARTHA_Color, F_COLOR).hidden(),
    EARTH_FLAG("Elevation", NqEARTHA_Elevation, F_ELEVATION).hidden(),
    NqField("OrderLon", NqEARTHA_OrderLon, NqTID_INTEGER, NqIN(EarthData, order_lon)).range(2, 4).hidden(),
    NqField("OrderLat", NqEARTHA_OrderLat, NqTID_INTEGER, NqIN(EarthData, order_lat)).range(2, 4).hidden(),
    NqField("ResolLon", NqEARTHA_ResolLon, NqTID_INTEGER, NqIN(EarthData, resol_lon)).range(8, 24).hidden(),
    NqField("ResolLat", NqEARTHA_ResolLat, NqTID_INTEGER, NqIN(EarthData, resol_lat)).range(4, 24).hidden(),
    NqField("MapServer", NqEARTHA_MapServer, NqTID_INTEGER, NqIN(EarthData, map_server))
        .range(0, NqEARTH_MAXSERVICES - 1)
        .hidden(),
    NqField("ElevServer", NqEARTHA_ElevServer, NqTID_INTEGER, NqIN(EarthData, elev_server))
        .range(0, NqEARTH_MAXSERVICES - 1)
        .hidden(),
    NqField("Quality", NqEARTHA_Quality, NqTID_INTEGER, NqIN(EarthData, quality)).range(-kMaxZoom, kMaxZoom).hidden(),
    EARTH_FLAG("Grid", NqEARTHA_Grid, F_GRID).hidden(),
    NqField("Latitude", NqEARTHA_Latitude, NqTID_FLOAT, NqIN(EarthData, latitude)).range(-90, 90).hidden(),
    NqField("Longitude", NqEARTHA_Longitude, NqTID_FLOAT, NqIN(EarthData, longitude)).range(-360, 360).hidden(),
    NqField("NumThreads", NqEARTHA_NumThreads, NqTID_INTEGER, NqIN(EarthData, threads)).range(1, 32).hidden(),
    NqField("Generation", NqEARTHA_Generation, NqTID_INTEGER, NqIN(EarthData, generation)).readonly().hidden(),
    NqField("Zoom", NqEARTHA_Zoom, NqTID_INTEGER, NqIN(EarthData, zoom)).readonly().hidden(),
    NqField("Busy", NqEARTHA_Busy, NqTID_INTEGER, NqIN(EarthData, busy)).readonly().hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const NqTAGNAME earth_class_attrs[] = {
    NqAccess("DefaultMapServer", NqEARTHCA_DefaultMapServer, NqTID_INTEGER, default_map_get, default_map_set)
        .flagged(NqTNF_CLASSATTR),
    NqTAGNAME{},
};

EarthData make_defaults()
{
    EarthData d;
    // What is not named below starts at zero, so a new earth is inactive and shows no elevation.
    memset(&d, 0, sizeof d);
    d.flags = F_COLOR | F_GRID;
    d.low = -90.0;
    d.high = 90.0;
    d.resol_lon = 24;
    d.resol_lat = 12;
    d.order_lon = 4;
    d.order_lat = 4;
    d.elev_server = 2;
    d.quality = 1;
    d.threads = 8;
    return d;
}
const EarthData earth_defaults = make_defaults();

void earth_init(NqCLASS *cl, NqOBJ *obj) { idata(cl, obj)->map_server = default_map_server; }
void earth_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS earth_class = {earth_attrs, &earth_defaults, "Earth", earth_init, earth_changed, earth_class_attrs};

// A table row's bounds applied to a value read from a record.
NqINT clamp_to_row(NqINT tag, NqINT v)
{
    // A tag without a row leaves the value as it is. With the row's 2 to 4, a stored order of 9
    // becomes 4 and a stored 0 becomes 2.
    const NqTAGNAME *row = NqAttrRow(&earth_class, tag);
    if (!row) return v;
    return (NqINT)std::min<NqFLOAT>(row->high, std::max<NqFLOAT>(row->low, v));
}

// Null until new_shared has run and again after earth_delete, so callers must test it.
Shared *shared_of(EarthData *d) { return d->shared ? d->shared->get() : nullptr; }

void queue_view_update(NqOBJ *obj, EarthData *d)
{
    // However many changes arrive before the next idle moment, they end in one update, because
    // pending stays set until view_update is through.
    if (d->pending) return;
    d->pending = 1;
    // If the message cannot be queued the flag is taken back; otherwise no later change could
    // queue an update.
    if (!NqSendMsgA3(obj, NqTTM_DOMSGAWHENIDLE, obj, NqIntToWord(NqEARTHM_VIEWUPDATE), NULL)) d->pending = 0;
}

// Drops the whole tile level instead of single tiles. A pass under way still holds the old level,
// but apply_request sees that its parent is no longer the earth and discards the new meshes.
void *reset_tiles(NqOBJ *obj, EarthData *d, bool queue)
{
    if (Shared *sh = shared_of(d)) {
        TreeLock lock(obj, sh);
        if (NqOBJ *tiles = child_named(obj, "tiles")) remove_child(obj, tiles);
    }
    d->zoom = d->xmin = d->xmax = 0;
    if (queue) queue_view_update(obj, d);
    return nullptr;
}

void set_geoid_level(NqOBJ *obj, NqINT level)
{
    NqOBJ *c;
    for (intptr_t i = 0; i < kMaxChildren && (c = child_at(obj, i)); i++)
        if (NqObjectIsOfKind(c, NqCLID_GEOID)) NqSetAttrs(c, NqGEOIDA_Level, NqIntToWord(level), NqTAG_END);
}

void animate(NqOBJ *obj, NqINT tag, intptr_t type, bool after)
{
    if (after)
        NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(type),
                  NqTAG_END);
}

// The type code that animate sends: one for the four flags, one for the two angles and one for the
// remaining, integer attributes.
intptr_t anim_type(NqINT tag)
{
    switch (tag) {
    case NqEARTHA_Active:
    case NqEARTHA_Color:
    case NqEARTHA_Elevation:
    case NqEARTHA_Grid: return 17;
    case NqEARTHA_Latitude:
    case NqEARTHA_Longitude: return 2;
    default: return 1;
    }
}

// After a SET (or the creation tags): the animated values are told, and the tile-shaping ones
// reset the tiles (once for all of them).
void earth_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET && why != NqACH_CREATE) return;
    EarthData *d = idata(cl, obj);
    bool reset = false, quality = false;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        switch (t->ident) {
        // The new flag is already stored here, so switching on resets the tiles while switching
        // off leaves them alone.
        case NqEARTHA_Active: reset = reset || (d->flags & F_ACTIVE); break;
        case NqEARTHA_Color:
        case NqEARTHA_Elevation:
        case NqEARTHA_OrderLon:
        case NqEARTHA_OrderLat:
        case NqEARTHA_ResolLon:
        case NqEARTHA_ResolLat:
        case NqEARTHA_MapServer:
        case NqEARTHA_ElevServer: reset = true; break;
        case NqEARTHA_Quality: quality = reset = true; break;
        // These are announced without a reset. view_update itself sets Latitude and Longitude, so
        // a reset here would throw the tiles away whenever the view centre moved.
        case NqEARTHA_Grid:
        case NqEARTHA_Latitude:
        case NqEARTHA_Longitude:
        case NqEARTHA_NumThreads: break;
        default: continue;
        }
        if (why == NqACH_SET && t->ident != NqEARTHA_LowBound && t->ident != NqEARTHA_HighBound) {
            animate(obj, t->ident, anim_type(t->ident), false);
            animate(obj, t->ident, anim_type(t->ident), true);
        }
    }
    if (why == NqACH_CREATE) {
        // During creation there is neither shared state nor a geoid child yet, so the wish is
        // noted and earth_create carries it out at its end.
        d->reset_after_create = reset;
        return;
    }
    NqHeld held(obj);
    // The geoid gets its level before the reset queues an update that reads it. The message may
    // end in the earth's deletion, so held is asked before the instance data is used again.
    if (quality) set_geoid_level(obj, idata(cl, obj)->quality);
    if (held.deleted()) return;
    if (reset) reset_tiles(obj, idata(cl, obj), true);
}

// ---- services ----

void release_services(EarthData *d)
{
    for (int i = 0; i < d->service_count && i < NqEARTH_MAXSERVICES; i++) {
        if (d->services[i]) NqSendMsgA3(d->services[i], NqRM_UNREF, NULL, NULL, NULL);
        d->services[i] = nullptr;
    }
    d->service_count = 0;
}

// The service of index i, or NULL for an empty slot or an index outside the table.
NqOBJ *service_at(EarthData *d, NqINT i)
{
    return i >= 0 && i < d->service_count && i < NqEARTH_MAXSERVICES ? d->services[i] : nullptr;
}

// ---- creation, copies, deletion ----

void new_shared(EarthData *d) { d->shared = new std::shared_ptr<Shared>(std::make_shared<Shared>()); }

void *earth_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    // With the built-in text the first name is earth0. The number is drawn before the creation, so
    // a failed creation leaves a gap.
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&earth_reg, T_DEFAULTNAME), counter.fetch_add(1));
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &earth_class);
    if (!o) return nullptr;
    EarthData *d = idata(cl, o);
    new_shared(d);
    d->service_count = 0;
    for (int i = 0; i < num_servers; i++) {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(server_clids[i], NqTAG_END);
        // A service that cannot be created leaves a null slot instead of closing the gap, so the
        // others keep their indexes.
        if (s) NqSendMsgA3(s, NqRM_REF, NULL, NULL, NULL);
        d->services[i] = s;
    }
    d->service_count = num_servers;
    // While busy is raised, adding the geoid queues no view update for an earth whose children are
    // still incomplete.
    d->busy++;
    NqOBJ *geoid =
        (NqOBJ *)NqObjectCreate(NqCLID_GEOID, NqRA_Name, "geoid", NqGEOIDA_Level, NqIntToWord(d->quality), NqTAG_END);
    if (geoid) NqSendMsgA3(o, NqLEVM_ADDTAIL, NULL, NULL, geoid);
    const NqVECTOR position = {0, 0, 9.567}, aim = {0, 0, 0};
    const NqFLOAT angle = M_PI / 4;
    NqOBJ *camera = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqRA_Name, "camera", NqCAMA_Position, &position,
                                            NqCAMA_Direction, &aim, NqCAMA_Angle, &angle, NqTAG_END);
    if (camera) NqSendMsgA3(o, NqLEVM_ADDTAIL, NULL, NULL, camera);
    d = idata(cl, o);
    d->geoid = geoid;
    d->busy--;
    NqSendMsgA3(o, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_NONSELECTABLE));
    if (d->reset_after_create) {
        d->reset_after_create = 0;
        reset_tiles(o, d, true);
    }
    return o;
}

void find_geoid(NqOBJ *obj, EarthData *d)
{
    NqOBJ *g = child_named(obj, "geoid");
    d->geoid = g && NqObjectIsOfKind(g, NqCLID_GEOID) ? g : nullptr;
}

void copy_services(EarthData *to, const EarthData *from)
{
    // Writes over the target's slots without releasing them, so they must hold no references of
    // the target's own. Each service is copied, not shared, and a null slot stays null to preserve
    // the indexes.
    const int n = std::min<int>(from->service_count, NqEARTH_MAXSERVICES);
    for (int i = 0; i < n; i++) {
        NqOBJ *c = from->services[i] ? (NqOBJ *)NqSendMsgA3(from->services[i], NqRM_COPY, NULL, NULL, NULL) : nullptr;
        if (c) NqSendMsgA3(c, NqRM_REF, NULL, NULL, NULL);
        to->services[i] = c;
    }
    for (int i = n; i < NqEARTH_MAXSERVICES; i++) to->services[i] = nullptr;
    to->service_count = n;
}

void *earth_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &earth_class);
    if (!c) return nullptr;
    EarthData *d = idata(cl, c);
    // The copy needs a lock, a deleted flag and a parked list of its own; with shared ones,
    // deleting one earth would mark the other as deleted.
    new_shared(d);
    // No idle message is under way for the copy. A pending of 1 would make queue_view_update
    // return at once every time.
    d->pending = d->busy = 0;
    copy_services(d, idata(cl, obj));
    find_geoid(c, d);
    return c;
}

void *earth_assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *from = (NqOBJ *)p3;
    // An earth assigned to itself must not go further, because release_services would drop the
    // very services that are to be copied.
    if (!from || !NqObjectIsOfKind(from, NqCLID_EARTH) || from == obj)
        return NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, p3);
    EarthData *d = idata(cl, obj);
    const EarthData *s = idata(cl, from);
    release_services(d);
    std::shared_ptr<Shared> *shared = d->shared;
    // Saved across the memcpy together with shared: the queued update, the busy count and the
    // state the running passes use belong to this object, not to the one it is assigned from.
    const NqINT pending = d->pending, busy = d->busy;
    memcpy(d, s, sizeof *d);
    d->shared = shared;
    d->pending = pending;
    d->busy = busy;
    // The slots now hold the other earth's pointers. A count of 0 hides them until copy_services
    // has put copies in their place.
    d->service_count = 0;
    void *answer = NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, p3);
    d = idata(cl, obj);
    find_geoid(obj, d);
    copy_services(d, idata(cl, from));
    return answer;
}

void earth_delete(NqCLASS *cl, NqOBJ *obj)
{
    EarthData *d = idata(cl, obj);
    if (Shared *sh = shared_of(d)) {
        std::vector<Request *> parked;
        {
            TreeLock lock(obj, sh);
            // Set under the lock, so a worker that has found it false can finish its message to
            // the earth before the deletion goes on.
            sh->deleted = true;
            if (NqOBJ *tiles = child_named(obj, "tiles")) remove_child(obj, tiles);
            // The parked requests change owner here: once they are off the list, queue_purge and
            // purge_request leave them alone.
            parked.assign(sh->parked.begin(), sh->parked.end());
            sh->parked.clear();
        }
        for (Request *r : parked) free_request(r);
    }
    release_services(d);
    // Passes still running have a shared_ptr of their own, so the lock they use outlives this.
    delete d->shared;
    d->shared = nullptr;
}

// ---- record ----

bool write_long(NqOBJ *file, NqINT v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)) != NULL; }
bool write_float(NqOBJ *file, NqFLOAT v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v) != NULL; }
bool read_long(NqOBJ *file, NqINT *v)
{
    // Read into a local, so a failed read leaves the caller's value as it was.
    NqINT x = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &x)) return false;
    *v = x;
    return true;
}
bool read_float(NqOBJ *file, NqFLOAT *v)
{
    NqFLOAT x = 0;
    if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &x)) return false;
    *v = x;
    return true;
}

// After the inherited record come the flags, a reserved 0, two floats and thirteen longs.
// earth_read takes them back in this order, so a field added or moved here has to be added or
// moved there too. The zoom is not stored.
void *earth_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, p3)) return nullptr;
    const EarthData *d = idata(cl, obj);
    const bool ok = write_long(file, (NqINT)d->flags) && write_long(file, 0) && write_float(file, d->low) &&
                    write_float(file, d->high) && write_long(file, d->order_lon) && write_long(file, d->order_lat) &&
                    write_long(file, d->resol_lon) && write_long(file, d->resol_lat) &&
                    write_long(file, d->map_server) && write_long(file, d->elev_server) &&
                    write_long(file, d->quality) && write_long(file, d->generation) && write_long(file, d->xmin) &&
                    write_long(file, d->ymin) && write_long(file, d->xmax) && write_long(file, d->ymax) &&
                    write_long(file, d->threads);
    return ok ? (void *)1 : nullptr;
}

// The children the creation made give way to the saved ones; the read values keep the bounds
// SET keeps.
void *earth_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL);
    if (!file) return nullptr;
    EarthData *d = idata(cl, obj);
    d->busy++;
    // The inner loop removes every child of the name; a leftover would come before the saved one
    // in child_named.
    for (const char *n : {"geoid", "camera", "grid", "tiles"})
        while (NqOBJ *c = child_named(obj, n)) remove_child(obj, c);
    d->geoid = nullptr;
    void *answer = NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, p3);
    d = idata(cl, obj);
    d->busy--;
    find_geoid(obj, d);
    NqSendMsgA3(obj, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_NONSELECTABLE));
    if (!answer) return nullptr;
    NqINT flags = 0, reserved = 0;
    bool ok = read_long(file, &flags) && read_long(file, &reserved);
    if (ok) d->flags = (NqUINT)flags & (F_ACTIVE | F_COLOR | F_ELEVATION | F_GRID);
    NqFLOAT low = d->low, high = d->high;
    ok = ok && read_float(file, &low) && read_float(file, &high);
    if (ok) {
        d->low = std::isfinite(low) ? low : -90.0;
        d->high = std::isfinite(high) ? high : 90.0;
    }
    // Pairs each stored long with the attribute whose range bounds it; tag 0 means the value is
    // kept as read. The list follows the order of the record.
    struct Long {
        NqINT *field;
        NqINT tag;
    } longs[] = {{&d->order_lon, NqEARTHA_OrderLon},
                 {&d->order_lat, NqEARTHA_OrderLat},
                 {&d->resol_lon, NqEARTHA_ResolLon},
                 {&d->resol_lat, NqEARTHA_ResolLat},
                 {&d->map_server, NqEARTHA_MapServer},
                 {&d->elev_server, NqEARTHA_ElevServer},
                 {&d->quality, NqEARTHA_Quality},
                 {&d->generation, 0},
                 {&d->xmin, 0},
                 {&d->ymin, 0},
                 {&d->xmax, 0},
                 {&d->ymax, 0},
                 {&d->threads, NqEARTHA_NumThreads}};
    for (Long &l : longs) {
        NqINT v = 0;
        // After the first failed read the remaining fields keep the values they had, and the
        // method returns null.
        if (!ok || !(ok = read_long(file, &v))) break;
        *l.field = l.tag ? clamp_to_row(l.tag, v) : v;
    }
    // purge passes over stamps of 0 or less, so a negative generation would give tiles that are
    // never removed.
    if (d->generation < 0) d->generation = 0;
    return ok ? (void *)1 : nullptr;
}

// A SET of the quality it has already sends nothing.
void *earth_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const EarthData *d = idata(cl, obj);
    std::vector<NqTAG> rest;
    bool same = false;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        // Passing the tag on would reset all the tiles for nothing. A SET of Quality 1 and Grid 0
        // on an earth at quality 1 hands on Grid alone.
        if (t->ident == NqEARTHA_Quality && NqWordToInt(t->value) == d->quality) {
            same = true;
            continue;
        }
        rest.push_back(*t);
    }
    void *answer = nullptr;
    if (!same) {
        NqAttrHandle(cl, obj, NqRM_SET, p1, p2, tags, &earth_class, &answer);
        return answer;
    }
    if (rest.empty()) return nullptr;
    // The walk above ends at the end mark without copying it, so the new list needs its own.
    rest.push_back({NqTAG_END, NULL});
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, rest.data(), &earth_class, &answer);
    return answer;
}

// ---- the view ----

NqINT zoom_for_extent(const NqVECTOR *lo, const NqVECTOR *hi)
{
    if (!lo || !hi) return 0;
    NqVECTOR dv;
    VSub(&dv, lo, hi); // hi - lo
    // Longitude counts for at most 180 degrees. The result is the whole part of log2(360 / span):
    // the full globe gives 180 + 180, ratio 1 and zoom 0; a box of 10 by 5 degrees gives 360 / 15
    // = 24 and zoom 4, because 16 <= 24 < 32.
    const NqFLOAT span = std::min<NqFLOAT>(180, dv.r) + dv.s;
    if (!std::isfinite(span)) return 0;
    if (span == 0) return kMaxZoom;
    if (span < 0) return 0;
    const NqFLOAT r = 360 / span;
    // Catches tiny spans before the cast below, where the ratio could be too large for a long.
    if (r >= (NqFLOAT)(1 << kMaxZoom)) return kMaxZoom;
    const long n = (long)r;
    if (n < 1) return 0;
    int z = 0;
    while ((2L << z) <= n) z++;
    return std::min(z, kMaxZoom);
}

bool tile_of(NqOBJ *service, const NqVECTOR &at, NqINT zoom, NqTILEXY *xy)
{
    NqFLOAT ll[2] = {at.r, at.s};
    xy->x = xy->y = 0;
    NqSendMsgA3(service, NqSRVMAPM_LONLATTOTILE, xy, ll, NqIntToWord(zoom));
    // The world's far edges (longitude 180, latitude 90) lie on the first tile past the last.
    const NqINT last = (NqINT)((1LL << std::max<NqINT>(0, std::min<NqINT>(30, zoom))) - 1);
    // Zoom 3 has the tiles 0 to 7, so an x of 8 becomes 7. Capping the exponent at 30 keeps the
    // last index within 32 bits.
    xy->x = std::max<NqINT>(0, std::min(last, xy->x));
    xy->y = std::max<NqINT>(0, std::min(last, xy->y));
    return true;
}

long long range_count(NqINT xmin, NqINT ymin, NqINT xmax, NqINT ymax)
{
    // Both ends belong to the range: x 2 to 4 and y 1 to 2 make 3 * 2 = 6 tiles. Widening before
    // the subtraction avoids overflow with extreme values, which a record can bring in.
    return ((long long)xmax - xmin + 1) * ((long long)ymax - ymin + 1);
}

void *update_grid(NqOBJ *obj, EarthData *d, const NqVECTOR *lo, const NqVECTOR *hi);
void post_exclusive(int method, Request *r);
void *update_tiles(NqOBJ *obj, EarthData *d);

void *view_update(NqCLASS *cl, NqOBJ *obj)
{
    EarthData *d = idata(cl, obj);
    // Works only for a queued update; the message sent directly with pending at 0 does nothing.
    if (!d->pending) return nullptr;
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    NqOBJ *camera = child_named(obj, "camera");
    if (!parent || !camera || !d->geoid) {
        d->pending = 0;
        return nullptr;
    }
    NqHeld held(obj);
    // Raised until the end, so that geoid changes during the update do not count as new ones. The
    // early returns below may leave it raised, because they are taken only when the earth was
    // deleted.
    d->busy++;
    NqOBJ *geoid = d->geoid;
    NqHeld geoid_held(geoid);
    NqVECTOR centre = {0, 0, 0};
    if (NqSendMsgA3(geoid, NqGEOIDM_VIEWCENTER, camera, NULL, &centre))
        NqSetAttrs(obj, NqEARTHA_Latitude, &centre.s, NqEARTHA_Longitude, &centre.r, NqTAG_END);
    if (held.deleted()) return nullptr;
    // The whole globe, used when the geoid does not narrow the box.
    NqVECTOR lo = {-180, -90, 0}, hi = {180, 90, 0};
    if (!geoid_held.deleted()) NqSendMsgA3(geoid, NqGEOIDM_SOLVEVIEWINTERSECTION, camera, &lo, &hi);
    if (held.deleted()) return nullptr;
    d = idata(cl, obj);
    NqINT level = 0;
    if (!geoid_held.deleted()) NqGetAttrs(geoid, NqGEOIDA_Level, &level, NqTAG_END);
    // The geoid's level shifts the zoom found from the box: level 1 and box zoom 4 give 5, and a
    // negative level gives coarser tiles.
    NqINT zoom = std::max<NqINT>(0, std::min<NqINT>(NqSRVMAP_MAXZOOM, level + zoom_for_extent(&lo, &hi)));
    update_grid(obj, d, &lo, &hi);
    if (held.deleted()) return nullptr;
    d = idata(cl, obj);
    if (NqOBJ *map = service_at(d, d->map_server)) {
        NqTILEXY a, b;
        for (;;) {
            tile_of(map, lo, zoom, &a);
            tile_of(map, hi, zoom, &b);
            // Each step down leaves about a quarter of the tiles. At zoom 0 tile_of clamps both
            // corners to the one tile there is, so the loop ends.
            if (zoom == 0 || range_count(a.x, a.y, b.x, b.y) <= NqEARTH_MAXTILES) break;
            zoom--;
        }
        // A camera move that stays within the same tiles starts no pass.
        if (zoom != d->zoom || a.x != d->xmin || a.y != d->ymin || b.x != d->xmax || b.y != d->ymax) {
            // The apply step of an earlier pass reads the generation on the executor.
            if (Shared *sh = shared_of(d)) {
                std::lock_guard<std::recursive_mutex> hold(sh->lock);
                d->generation++;
            } else {
                d->generation++;
            }
            d->zoom = zoom;
            // update_tiles reads the range from these fields and counts upwards from the tile of
            // lo to the tile of hi, so it relies on a service whose y grows with latitude.
            d->xmin = a.x, d->ymin = a.y, d->xmax = b.x, d->ymax = b.y;
            update_tiles(obj, d);
            if (held.deleted()) return nullptr;
            d = idata(cl, obj);
        }
    }
    d->busy--;
    d->pending = 0;
    return (void *)1;
}

// ---- the tile tree ----

// The level named `name` below `level`, made (with the stamp) when missing and `make`.
NqOBJ *sub_level(NqOBJ *level, const char *name, NqINT stamp, bool make)
{
    NqOBJ *c = child_named(level, name);
    // A level that exists keeps the stamp of the pass that made it, even when newer tiles are put
    // below it. That is why purge searches an old level before removing it.
    if (c || !make) return c;
    c = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqEARTHA_Stamp, NqIntToWord(stamp), NqLEVA_Open,
                                NqIntToWord(1), NqPRIMA_HitInvisible, NqIntToWord(1), NqTAG_END);
    if (c) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c);
    return c;
}

void *child_level(NqOBJ *obj, EarthData *d, const char *name)
{
    if (!name) return nullptr;
    NqOBJ *c = child_named(obj, name);
    if (c) {
        NqSetAttrs(c, NqEARTHA_Stamp, NqIntToWord(d->generation), NqTAG_END);
        return c;
    }
    return sub_level(obj, name, d->generation, true);
}

std::vector<std::string> key_pieces(const char *key)
{
    std::vector<std::string> pieces;
    if (!key) return pieces;
    const char *p = key;
    for (;;) {
        const char *slash = strchr(p, '/');
        // Empty pieces are kept: 3/1/2 gives 3, 1 and 2, and an empty key gives one empty piece.
        pieces.emplace_back(p, slash ? (size_t)(slash - p) : strlen(p));
        if (!slash) break;
        p = slash + 1;
    }
    return pieces;
}

void *find_tile(NqOBJ *level, const char *key)
{
    if (!level || !key) return nullptr;
    // Each piece of the key names one level, and the tile in the last of them is named by the
    // whole key: 3/1/2 is looked for through the levels 3, 1 and 2 as the child 3/1/2.
    for (const std::string &piece : key_pieces(key))
        if (!(level = child_named(level, piece.c_str()))) return nullptr;
    return child_named(level, key);
}

void *insert_tile(NqOBJ *level, const char *key, NqOBJ *mesh)
{
    if (!level || !key) return nullptr;
    // New levels on the path take the mesh's stamp. Without a mesh the stamp is 0 and only the
    // levels are made, which purge then leaves alone.
    const NqINT stamp = stamp_of(mesh);
    for (const std::string &piece : key_pieces(key))
        if (!(level = sub_level(level, piece.c_str(), stamp, true))) return nullptr;
    if (mesh) NqSendMsgA3(level, NqPRIMM_INSERT, level, NULL, mesh);
    return level;
}

// Removes from `level` the meshes older than `g`, searches the older levels and removes those
// that the search emptied. True when `level` itself is empty afterwards.
bool purge(NqINT g, NqOBJ *level)
{
    std::vector<NqOBJ *> children;
    NqOBJ *c;
    // Collected before anything is removed, because a removal during the walk would shift the
    // ordinals.
    for (intptr_t i = 0; i < kMaxChildren && (c = child_at(level, i)); i++) children.push_back(c);
    size_t left = children.size();
    for (NqOBJ *child : children) {
        const NqINT s = stamp_of(child);
        // With g = 5 a tile stamped 3 goes, while one stamped 5 or not stamped at all stays and
        // counts as left. A level stamped g or later needs no search: outdated passes insert
        // nothing, so it holds no older tile.
        if (s <= 0 || s >= g) continue;
        if (NqObjectIsOfKind(child, NqCLID_NUMESH)) {
            remove_child(level, child);
            left--;
        } else if (NqObjectIsOfKind(child, NqCLID_LEVEL)) {
            if (purge(g, child)) {
                remove_child(level, child);
                left--;
            }
        } else {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("Internal error when purging tiles");
        }
    }
    return left == 0;
}

// ---- one tile ----

NqVECTOR4 *make_points(const Settings &s, const NqVECTOR *c1, const NqVECTOR *c2, int *nu, int *nv)
{
    if (!s.geoid || !c1 || !c2 || s.order_lon < 2 || s.order_lon > 4 || s.order_lat < 2 || s.order_lat > 4 ||
        s.resol_lon < 1 || s.resol_lon > 24 || s.resol_lat < 1 || s.resol_lat > 24)
        return nullptr;
    *nu = s.resol_lon + s.order_lon - 1;
    *nv = s.resol_lat + s.order_lat - 1;
    // The default resolutions 24 and 12 at order 4 give 27 * 15 = 405 points. The caller owns the
    // array and frees it with the size nu * nv.
    NqVECTOR4 *pts = (NqVECTOR4 *)NqAllocMem((NqULONG)(*nu * *nv) * sizeof(NqVECTOR4), NqMEMF_CLEAR);
    if (!pts) return nullptr;
    for (int j = 0; j < *nv; j++) {
        const double t = NqEarthKnotParam(j, s.order_lat, s.resol_lat);
        for (int i = 0; i < *nu; i++) {
            const double u = NqEarthKnotParam(i, s.order_lon, s.resol_lon);
            // u and t blend the two corners in degrees, 0 being c1 and 1 being c2, and the geoid
            // turns the result into a point in space. Longitude runs along the inner index.
            NqVECTOR g = {(1 - u) * c1->r + u * c2->r, (1 - t) * c1->s + t * c2->s, 0}, p = {0, 0, 0};
            NqSendMsgA3(s.geoid, NqGEOIDM_EVALUATELONLAT, NULL, &g, &p);
            pts[j * *nu + i] = NqVECTOR4{p.r, p.s, p.t, 1.0};
        }
    }
    return pts;
}

// The order minus 2 indexes knots, so the orders must be checked beforehand. For build_tile
// make_points does it by returning null points; the NqEARTHM_MAKETILEMESH case tests them itself.
NqOBJ *make_mesh(const Settings &s, const char *name, NqINT stamp, const NqVECTOR4 *pts, int nu, int nv)
{
    if (!pts) return nullptr;
    return (NqOBJ *)NqObjectCreate(
        NqCLID_NUMESH, NqRA_Name, name, NqNUMA_CountU, NqIntToWord(nu), NqNUMA_CountV, NqIntToWord(nv), NqNUMA_OrderU,
        NqIntToWord(s.order_lon), NqNUMA_OrderV, NqIntToWord(s.order_lat), NqNUMA_Points, pts, NqNUMA_ParametrizationU,
        NqIntToWord(4), NqNUMA_ParametrizationV, NqIntToWord(4), NqNUMA_KnotsU, knots.row[s.order_lon - 2],
        NqNUMA_KnotsV, knots.row[s.order_lat - 2], NqEARTHA_Stamp, NqIntToWord(stamp), NqPRIMA_UVTextureMap,
        kPlaceholder, (NqINT)(NqTT_IMASK | NqWIREA_ColorForWire), NqIntToWord(20), NqTAG_END);
}

NqOBJ *build_tile(const Settings &s, Entry *e)
{
    // The tile reaches from its own corner to the corner of its diagonal neighbour, x + 1 and y +
    // 1.
    NqTILEXY xy = {e->x, e->y}, xy1 = {e->x + 1, e->y + 1};
    NqVECTOR c1 = {0, 0, 0}, c2 = {0, 0, 0};
    NqSendMsgA3(s.map, NqSRVMAPM_TILETOLONLAT, &c1, &xy, NqIntToWord(e->zoom));
    NqSendMsgA3(s.map, NqSRVMAPM_TILETOLONLAT, &c2, &xy1, NqIntToWord(e->zoom));
    char texture[NqSRVMAP_NAMESIZE] = "", elevation[NqSRVMAP_NAMESIZE] = "";
    // A colour or elevation that cannot be acquired does not fail the tile: the mesh keeps the
    // placeholder texture or goes without displacement.
    const bool have_texture =
        (s.flags & F_COLOR) && NqSendMsgA3(s.map, NqSRVMAPM_ACQUIRECOLOR, texture, &xy, NqIntToWord(e->zoom));
    const bool have_elevation = (s.flags & F_ELEVATION) && s.elev &&
                                NqSendMsgA3(s.elev, NqSRVMAPM_ACQUIREELEVATION, elevation, &xy, NqIntToWord(e->zoom));
    int nu = 0, nv = 0;
    NqVECTOR4 *pts = make_points(s, &c1, &c2, &nu, &nv);
    NqOBJ *mesh = make_mesh(s, e->key, e->generation, pts, nu, nv);
    if (pts) NqFreeMem(pts, (NqULONG)(nu * nv) * sizeof(NqVECTOR4));
    if (!mesh) return nullptr;
    // This reference belongs to the Entry and keeps the mesh until it is hung into the tree.
    NqSendMsgA3(mesh, NqRM_REF, NULL, NULL, NULL);
    if (have_texture) NqSetAttrs(mesh, NqPRIMA_UVTextureMap, texture, NqTAG_END);
    if (have_elevation) {
        const NqFLOAT dmin = 0.0, dmax = -8e-06, most = 0.02;
        NqSetAttrs(mesh, NqPRIMA_UVDisplacementMap, elevation, NqPRIMA_UVDisplacementMin, &dmin,
                   NqPRIMA_UVDisplacementMax, &dmax, NqNUMA_MaxDisplacement, &most, NqTAG_END);
    }
    return mesh;
}

// Copies bare pointers, to which update_tiles adds the holds. An empty slot gives null: without a
// map update_tiles starts no pass, without an elevation service the tiles just get no
// displacement.
Settings settings_of(EarthData *d)
{
    return Settings{d->flags,
                    d->order_lon,
                    d->order_lat,
                    d->resol_lon,
                    d->resol_lat,
                    service_at(d, d->map_server),
                    service_at(d, d->elev_server),
                    d->geoid};
}

// ---- passes ----

void *update_tiles(NqOBJ *obj, EarthData *d)
{
    Shared *sh = shared_of(d);
    if (!sh) return nullptr;
    const long long total = range_count(d->xmin, d->ymin, d->xmax, d->ymax);
    if (total < 0) return (void *)1;
    NqOBJ *map = service_at(d, d->map_server);
    if (!d->geoid || total == 0 || total > NqEARTH_MAXTILES || !map) return nullptr;
    Request *r = new_request();
    // The pass gets a share of its own, so the lock and the deleted flag stay valid after the
    // earth is gone.
    r->shared = *d->shared;
    r->earth = obj;
    r->s = settings_of(d);
    r->generation = d->generation;
    r->zoom = d->zoom;
    r->total = (int)total;
    {
        TreeLock lock(obj, sh);
        r->tiles = (NqOBJ *)child_level(obj, d, "tiles");
        if (!r->tiles) {
            free_request(r);
            return nullptr;
        }
        d = idata(obj);
        // Same order as the array in free_request, which pairs each object with its entry in
        // held_from.
        hold(r, r->s.map);
        hold(r, r->s.elev);
        hold(r, r->s.geoid);
        hold(r, r->tiles);
        r->entries.reserve((size_t)total);
        for (NqINT x = d->xmin; x <= d->xmax; x++)
            for (NqINT y = d->ymin; y <= d->ymax; y++) {
                char key[NqSRVMAP_NAMESIZE] = "";
                NqTILEXY xy = {x, y};
                if (!NqSendMsgA3(map, NqSRVMAPM_QUADKEY, key, &xy, NqIntToWord(d->zoom))) continue;
                if (NqOBJ *mesh = (NqOBJ *)find_tile(r->tiles, key)) {
                    // An existing tile joins this pass by its stamp alone, which spares it from
                    // the pass's purge.
                    NqSetAttrs(mesh, NqEARTHA_Stamp, NqIntToWord(d->generation), NqTAG_END);
                    continue;
                }
                if (r->entries.size() >= (size_t)total) {
                    NqErrPos(__FILE__, __LINE__);
                    Nq_Error("FATAL: tileconfusion");
                    continue;
                }
                r->entries.push_back(Entry{x, y, d->zoom, NqStrDup(key), nullptr, d->generation, r});
            }
    }
    // Pointers are taken only now that entries is complete, since growth could move its elements.
    for (Entry &e : r->entries) r->fresh.push_back(&e);
    const int fresh = (int)r->fresh.size();
    if (fresh == 0) {
        free_request(r);
        return (void *)1;
    }
    char text[128];
    snprintf(text, sizeof text, "Creating %d new tiles and updating %d existing tiles\n", fresh, r->total - fresh);
    NqSendMsgA3(obj, NqPRIMM_PROGRESSBEGIN, text, NULL, NqIntToWord(fresh));
    // The setting is both the batch size and the thread count, one thread per tile. With 20 new
    // tiles and 8 threads, (20 + 7) / 8 = 3 batches of 8, 8 and 4 tiles are posted.
    const int threads = std::max<NqINT>(1, std::min<NqINT>(32, d->threads));
    r->batch_count = (fresh + threads - 1) / threads;
    NqOBJ *pass = pass_object();
    int posted = 0;
    for (int i = 0; i < fresh; i += threads) {
        const int n = std::min(threads, fresh - i);
        // P3 is the batch's first slot in fresh, a run of n Entry pointers, of which make_tile
        // expects one per call. The request travels as the notify context, and batch_done gets it
        // from p1, not p3.
        NqTAG tags[] = {{NqRA_P1, NULL},
                        {NqRA_P2, NULL},
                        {NqRA_P3, &r->fresh[(size_t)i]},
                        {NqASYNCA_NotifyObj, pass},
                        {NqASYNCA_NotifyMth, NqIntToWord(NqEARTHM_BATCHDONE)},
                        {NqASYNCA_NotifyContext, r},
                        {NqASYNCA_ThreadCount, NqIntToWord(n)},
                        {NqASYNCA_Synchronize, NULL},
                        {NqTAG_END, NULL}};
        if (!pass || !NqSendMsgA3(pass, NqTTM_DOASYNC, pass, NqIntToWord(NqEARTHM_MAKETILE), tags)) break;
        posted++;
    }
    if (posted < r->batch_count) {
        // Batches that could not be posted count as done, so that the pass still ends.
        const int missing = r->batch_count - posted;
        // With 3 batches of which 1 was posted, missing is 2. If that batch has already ended, the
        // count goes from 1 to 3 here and this call posts the apply step; otherwise batch_done
        // reaches 3 later. Either way one of them posts it.
        if (r->batches_done.fetch_add(missing) + missing == r->batch_count) post_exclusive(NqEARTHM_APPLYREQUEST, r);
    }
    return (void *)1;
}

void *make_tile(Entry *e)
{
    if (!e || !e->request) return nullptr;
    Request *r = e->request;
    // Once the earth is deleted the costly build is skipped, but the tile still counts as done so
    // that the batch and the pass come to their end.
    NqOBJ *mesh = r->shared->deleted ? nullptr : build_tile(r->s, e);
    e->mesh = mesh;
    // The tile's step is told on this worker, before its batch can end: every step of a pass
    // reaches the layer's indicator before the pass's end does, also while the main thread is busy.
    const int before = r->tiles_done.fetch_add(1);
    std::lock_guard<std::recursive_mutex> lock(r->shared->lock);
    if (!r->shared->deleted) NqSendMsgA3(r->earth, NqPRIMM_PROGRESSTO, NULL, NULL, NqIntToWord(before));
    return mesh;
}

void post_exclusive(int method, Request *r)
{
    NqTAG tags[] = {{NqRA_P1, NULL}, {NqRA_P2, NULL}, {NqRA_P3, r}, {NqASYNCA_Synchronize, NULL}, {NqTAG_END, NULL}};
    NqOBJ *pass = pass_object();
    if (!pass || !NqSendMsgA3(pass, NqTTM_DOASYNCEXCLUSIVE, pass, NqIntToWord(method), tags)) {
        std::lock_guard<std::recursive_mutex> lock(r->shared->lock);
        r->shared->parked.erase(r);
        free_request(r);
    }
}

void *batch_done(Request *r)
{
    if (!r) return nullptr;
    // The atomic add gives each batch a different total, so exactly one of them sees the last
    // number and posts the apply step.
    if (r->batches_done.fetch_add(1) + 1 == r->batch_count) post_exclusive(NqEARTHM_APPLYREQUEST, r);
    return nullptr;
}

// The earth is touched only under the pass's lock and while it was not deleted: its deletion
// marks the shared state under the same lock.
void *apply_request(Request *r)
{
    if (!r) return nullptr;
    // A share of its own, because free_request destroys the one in the request while this mutex
    // may still be locked.
    std::shared_ptr<Shared> sh = r->shared;
    std::unique_lock<std::recursive_mutex> lock(sh->lock);
    NqOBJ *obj = r->earth;
    if (sh->deleted) {
        lock.unlock();
        free_request(r);
        return nullptr;
    }
    // Whether the pass's level is still the earth's is asked of the level: the earth's own
    // children are the main thread's to walk (a walk moves the level's cursor).
    NqOBJ *tiles_parent = nullptr;
    if (!NqObjectIsDeleted(r->tiles)) NqGetAttrs(r->tiles, NqPRIMA_Parent, &tiles_parent, NqTAG_END);
    // An older generation means the view has moved on to another range; another parent means the
    // level was taken out of the earth. Either way the meshes are dropped together with the
    // request.
    const bool stale = r->generation < idata(obj)->generation || tiles_parent != obj;
    if (stale) {
        free_request(r);
        NqSendMsgA3(obj, NqPRIMM_PROGRESSEND, NULL, NULL, NULL);
        return nullptr;
    }
    for (Entry *e : r->fresh) {
        if (e->mesh) {
            insert_tile(r->tiles, e->key, e->mesh);
            // The entry gives up its reference after the insertion; clearing the pointer keeps
            // free_request from dropping it a second time.
            NqSendMsgA3(e->mesh, NqRM_UNREF, NULL, NULL, NULL);
            e->mesh = nullptr;
        } else {
            r->failed++;
        }
    }
    // Parked before the purge is queued, because queue_purge ignores a request that is not on the
    // list. From here the list decides who frees it: purge_request or earth_delete, whichever
    // takes it off.
    sh->parked.insert(r);
    NqTAG changed[] = {{NqLEVM_ADDTAIL, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    NqAppDoMsgAWhenIdleLowPri(earth_reg.app, obj, NqEARTHM_QUEUEPURGE, r);
    return nullptr;
}

bool parked(Shared *sh, Request *r) { return sh->parked.count(r) != 0; }

// A request waiting for its purge is known by its earth's list alone: a pointer the list does
// not hold (freed with a deleted earth) is never followed.
void *queue_purge(NqCLASS *cl, NqOBJ *obj, Request *r)
{
    Shared *sh = shared_of(idata(cl, obj));
    if (!sh || !r) return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(sh->lock);
        if (!parked(sh, r)) return nullptr;
    }
    post_exclusive(NqEARTHM_PURGEREQUEST, r);
    return nullptr;
}

void *purge_request(Request *r)
{
    if (!r) return nullptr;
    std::shared_ptr<Shared> sh;
    NqOBJ *obj;
    // The request may have been freed with its earth: it is looked up, not followed, first.
    if (!live_request(r, &sh)) return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(sh->lock);
        if (sh->deleted || !parked(sh.get(), r)) return nullptr;
        // Taken off the list under the lock, so earth_delete cannot free the same request.
        sh->parked.erase(r);
        obj = r->earth;
        // The limit is the pass's own generation, not the earth's present one, so tiles stamped by
        // a later pass stay.
        if (!NqObjectIsDeleted(r->tiles)) purge(r->generation, r->tiles);
        NqSendMsgA3(obj, NqPRIMM_PROGRESSEND, NULL, NULL, NULL);
    }
    free_request(r);
    return obj;
}

// ---- the grid ----

NqOBJ *ellipsoid_of(NqOBJ *obj)
{
    NqOBJ *geoid = child_named(obj, "geoid");
    if (!geoid) return nullptr;
    NqOBJ *e = child_named(geoid, NqGEOID_ELLIPSOIDNAME);
    if (!e) e = child_named(child_named(geoid, NqGEOID_DIRNAME), NqGEOID_ELLIPSOIDNAME);
    return e;
}

// The first grid line at or before `lower`: on the `start` + 10k steps strictly below it.
int grid_start(NqFLOAT lower, NqFLOAT start)
{
    if (lower <= start) return (int)lower;
    const NqFLOAT k = ceil((lower - start) / 10) - 1;
    return (int)(start + 10 * std::max<NqFLOAT>(0, k));
}

void add_line(NqOBJ *grid, NqOBJ *ellipsoid, const char *format, int value, bool along_lon, int from, NqFLOAT to,
              int at)
{
    std::vector<NqVECTOR> pts;
    // One point every 2 degrees, with the end left out. With along_lon the longitude varies and
    // the line is a parallel at latitude at; otherwise it is a meridian.
    for (int w = from; w < to; w += 2) {
        const NqFLOAT lon = along_lon ? w : at, lat = along_lon ? at : w;
        // Maps degrees to surface parameters from 0 to 1: longitude 90 at latitude 0 gives 0.75
        // and 0.5.
        NqVECTOR uv = {(lon + 180) / 360, (lat + 90) / 180, 0}, p = {0, 0, 0};
        NqSendMsgA3(ellipsoid, NqPRIMM_EVALUATE, NULL, &uv, &p);
        pts.push_back(p);
    }
    char name[32];
    snprintf(name, sizeof name, format, value);
    const NqFLOAT diameter = 0.012;
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqRA_Name, name, NqNUA_Points3, pts.data(), NqNUA_Count,
                                           NqIntToWord((intptr_t)pts.size()), NqNUA_Closed, NqIntToWord(0), NqNUA_Order,
                                           NqIntToWord(4), NqNUA_Diameter1, &diameter, NqNUA_Diameter2, &diameter,
                                           NqPRIMA_RtInvisible, NqIntToWord(0), NqTAG_END);
    if (curve) NqSendMsgA3(grid, NqLEVM_ADDTAIL, NULL, NULL, curve);
}

void *update_grid(NqOBJ *obj, EarthData *d, const NqVECTOR *lo, const NqVECTOR *hi)
{
    if (!lo || !hi || !std::isfinite(lo->r) || !std::isfinite(lo->s) || !std::isfinite(hi->r) || !std::isfinite(hi->s))
        return nullptr;
    NqOBJ *grid = child_named(obj, "grid");
    if (!(d->flags & F_GRID)) return grid;
    NqHeld held(obj);
    d->busy++;
    if (grid) {
        // The grid level itself is kept and emptied, taking child 0 each time because the others
        // move up.
        NqOBJ *c;
        while ((c = child_at(grid, 0))) remove_child(grid, c);
    } else {
        grid =
            (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "grid", NqPRIMA_HitInvisible, NqIntToWord(1), NqTAG_END);
        if (grid) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, grid);
    }
    if (held.deleted()) return nullptr;
    d = idata(obj);
    NqOBJ *ellipsoid = ellipsoid_of(obj);
    if (!grid || !ellipsoid) {
        d->busy--;
        return grid && ellipsoid ? grid : nullptr;
    }
    const int lon0 = grid_start(lo->r, -180), lat0 = grid_start(lo->s, -90);
    // A box wider than two turns draws no more than two turns of lines.
    const NqFLOAT lon1 = std::min<NqFLOAT>(hi->r, lon0 + 720), lat1 = std::min<NqFLOAT>(hi->s, lat0 + 360);
    // The upper bounds are excluded: the whole globe gives 18 parallels, -90 to 80, and 36
    // meridians, -180 to 170.
    for (int lat = lat0; lat < lat1; lat += 10) add_line(grid, ellipsoid, "Lat %d", lat, true, lon0, lon1, lat);
    for (int lon = lon0; lon < lon1; lon += 10) add_line(grid, ellipsoid, "Lon %d", lon, false, lat0, lat1, lon);
    d = idata(obj);
    d->busy--;
    return grid;
}

// ---- cache names of the earth's own ----

void *cache_name(EarthData *d, char *out, NqINT index, const char *key, const char *suffix)
{
    // Same order as NqEarthServiceLabels, so one index picks both the label and the directory.
    static const char *const dirs[] = {"GoogleMap", "OpenStreetMap", "Maanmittauslaitos", "Amazon"};
    if (!out) return nullptr;
    out[0] = 0;
    if (!key || index < 0 || index > 3) return out;
    // Only digits and slashes pass; any other character leaves out empty. The key 12/3 with the
    // suffix _elev.png becomes the file 12/3_elev.png.
    for (const char *c = key; *c; c++)
        if (!(isdigit((unsigned char)*c) || *c == '/')) return out;
    const std::string file = std::string(key) + suffix;
    NqAppConfigUserFileName(earth_reg.app, out, (char *)dirs[index], (char *)file.c_str());
    (void)d;
    return out;
}

void *is_valid_png(const char *file)
{
    // Validity is judged by opening: the file must exist and an image object must come up from it.
    // The object serves the test alone and is deleted again.
    if (!file || !NqSendClassMsgA3(NqCLID_FILE, NqFCM_EXISTS, NULL, NULL, (void *)file)) return nullptr;
    NqOBJ *png = (NqOBJ *)NqObjectCreate(2514, NqDTFA_FileName, file, NqDTFA_Mode, NqIntToWord(0), NqTAG_END);
    if (!png) return nullptr;
    NqObjectDelete(png);
    return (void *)1;
}

void *register_service(NqCLID clid)
{
    // A class already in the table counts as success, so registering twice adds no second slot.
    // Earths made earlier do not gain a new service, because their slots are filled at creation.
    for (int i = 0; i < num_servers; i++)
        if (server_clids[i] == clid) return (void *)1;
    if (num_servers >= NqEARTH_MAXSERVICES) return nullptr;
    server_clids[num_servers++] = clid;
    return (void *)1;
}

void *earth_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message to the class comes with obj equal to cl and has no EarthData behind it, so apart
    // from CREATE it is answered within this block.
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqEARTHCM_REGISTERSERVICE: return register_service((NqCLID)(uintptr_t)p3);
        case NqRCM_FREECACHE: class_icon.release(); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRCM_FREECLASS:
            class_icon.release();
            num_servers = 0;
            default_map_server = 0;
            NqClassRegFree(&earth_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: break;
        }
        if (method != NqRM_CREATE && NqAttrHandle(cl, obj, method, p1, p2, p3, &earth_class, &answer)) return answer;
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: return earth_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: return earth_copy(cl, obj, p1, p2, p3);
    case NqRM_ASSIGN: return earth_assign(cl, obj, p1, p2, p3);
    case NqRM_READ: return earth_read(cl, obj, p1, p2, p3);
    case NqRM_WRITE: return earth_write(cl, obj, p1, p2, p3);
    case NqRM_SET: return earth_set(cl, obj, p1, p2, (NqTAG *)p3);
    // Breaks out instead of returning: the deletion then skips NqAttrHandle and reaches the
    // default case below, where the base class completes it.
    case NqRM_DELETE: earth_delete(cl, obj); break;
    default: break;
    }
    if (method != NqRM_DELETE && NqAttrHandle(cl, obj, method, p1, p2, p3, &earth_class, &answer)) return answer;
    EarthData *d = idata(cl, obj);
    switch (method) {
    case NqPRIMM_CHILDCHANGED: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return (void *)1;
        d = idata(cl, obj);
        NqOBJ *child = (NqOBJ *)p3;
        // An active earth follows every change of a camera child, but changes of the geoid only
        // while busy is 0, that is, when the earth is not making them itself. An inactive earth
        // follows neither.
        if ((d->flags & F_ACTIVE) && child && !NqObjectIsDeleted(child)) {
            if (NqObjectIsOfKind(child, NqCLID_CAMERA))
                queue_view_update(obj, d);
            else if (d->busy == 0 && NqObjectIsOfKind(child, NqCLID_GEOID))
                queue_view_update(obj, d);
        }
        return (void *)1;
    }
    case NqEARTHM_RESETTILES: return reset_tiles(obj, d, true);
    case NqEARTHM_SETGEOIDLEVEL: set_geoid_level(obj, NqWordToInt(p3)); return nullptr;
    case NqEARTHM_ISVALIDPNG: return is_valid_png((const char *)p3);
    case NqEARTHM_QUADKEYTOTEXTURENAME: return cache_name(d, (char *)p1, d->map_server, (const char *)p3, ".png");
    case NqEARTHM_QUADKEYTODISPLACEMENTNAME:
        return cache_name(d, (char *)p1, d->elev_server, (const char *)p3, "_elev.png");
    case NqEARTHM_QUADKEYTODIRNAME:
        if (!p1) return nullptr;
        return NqAppConfigUserFileName(earth_reg.app, (char *)p1, (char *)p2, (char *)p3);
    case NqEARTHM_VIEWUPDATE: return view_update(cl, obj);
    case NqEARTHM_ZOOMFOREXTENT: return NqIntToWord(zoom_for_extent((const NqVECTOR *)p1, (const NqVECTOR *)p3));
    case NqEARTHM_UPDATEGRID: return update_grid(obj, d, (const NqVECTOR *)p2, (const NqVECTOR *)p3);
    case NqEARTHM_UPDATETILES: return update_tiles(obj, d);
    case NqEARTHM_CHILDLEVEL: {
        Shared *sh = shared_of(d);
        if (!sh) return nullptr;
        // child_level may add or restamp a child, so it runs under both locks, as it does in
        // update_tiles.
        TreeLock lock(obj, sh);
        return child_level(obj, idata(cl, obj), (const char *)p3);
    }
    case NqEARTHM_FINDTILE: return find_tile((NqOBJ *)p1, (const char *)p3);
    case NqEARTHM_INSERTTILE: return insert_tile((NqOBJ *)p1, (const char *)p2, (NqOBJ *)p3);
    case NqEARTHM_MAKEPOINTS: {
        Settings s = settings_of(d);
        s.geoid = (NqOBJ *)p1;
        // The counts are not handed back. The caller owns the returned array and works out its
        // size as (resolution + order - 1) for each direction.
        int nu = 0, nv = 0;
        return make_points(s, (const NqVECTOR *)p2, (const NqVECTOR *)p3, &nu, &nv);
    }
    case NqEARTHM_MAKETILEMESH: {
        const Settings s = settings_of(d);
        if (s.order_lon < 2 || s.order_lon > 4 || s.order_lat < 2 || s.order_lat > 4) return nullptr;
        return make_mesh(s, (const char *)p1, NqWordToInt(p2), (const NqVECTOR4 *)p3, s.resol_lon + s.order_lon - 1,
                         s.resol_lat + s.order_lat - 1);
    }
    case NqEARTHM_MAKETILE: return make_tile((Entry *)p3);
    case NqEARTHM_BATCHDONE: return batch_done((Request *)p1);
    case NqEARTHM_APPLYREQUEST: return apply_request((Request *)p3);
    // Handled here and not in pass_dispatch, because apply_request addresses its idle message to
    // the earth.
    case NqEARTHM_QUEUEPURGE: return queue_purge(cl, obj, (Request *)p3);
    case NqEARTHM_PURGEREQUEST: return purge_request((Request *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The passes' object: the steps of a pass, run by the executor.
const NqTAGNAME pass_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS pass_class = {pass_attrs, nullptr, "Earth pass", nullptr, nullptr, nullptr};

void *pass_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj && (method == NqRCM_FREECLASS || method == NqRCM_FREECACHE)) {
        // Made again on the next pass; the executor's calls queued before still reach it.
        drop_pass_object();
        if (method == NqRCM_FREECLASS) NqClassRegFree(&pass_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if ((NqOBJ *)cl != obj) switch (method) {
        case NqEARTHM_MAKETILE: return make_tile((Entry *)p3);
        case NqEARTHM_BATCHDONE: return batch_done((Request *)p1);
        case NqEARTHM_APPLYREQUEST: return apply_request((Request *)p3);
        case NqEARTHM_PURGEREQUEST: return purge_request((Request *)p3);
        default: break;
        }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &pass_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterEarthClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(NqEARTH_VERSION)},
                           {NqRCA_ClassAttrs, (void *)earth_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_EARTH, earth_dispatch, (int)sizeof(EarthData),
                                   "nqearth",    "nqearth",    earth_texts,    2,
                                   tags,         NULL};
    static const NqCLASSDEF pass_def = {
        NqCLID_TTAG, NqCLID_EARTHPASS, pass_dispatch, 0, "nqearthpass", "nqearth", NULL, 0, NULL, NULL};
    if (earth_reg.cl && NqClassFind(NqCLID_EARTH)) return 1;
    // Set before the registrations, since apply_request and cache_name read the application from
    // earth_reg.
    earth_reg.app = app;
    pass_reg.app = app;
    // The pass class goes first: without it pass_object returns null and an earth could post no
    // batch.
    if (!NqClassFind(NqCLID_TTAG) || !NqClassRegister(app, &pass_def, &pass_reg)) return 0;
    if (!NqClassFind(NqCLID_LEVEL) || !NqRegisterTransferClass(app) || !NqClassRegister(app, &def, &earth_reg))
        return 0;
    NqSetClassAttrs(NqCLID_EARTH, NqRCA_Description, NqClassRegText(&earth_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
