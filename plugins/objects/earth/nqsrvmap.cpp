// The tile service base (9939, "nqsrvmap", a model): tile numbers, keys and corners, the tile
// cache in the user folder, and the download of a missing tile through the service's transfer
// object. The services (Google, OpenStreetMap, Maanmittauslaitos, Amazon) add their URLs.
#include "plugins/objects/earth/nqsrvmap.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/nqvector.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqpng.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqtransf.h"

namespace {

// Converts between longitude/latitude and tile numbers, and answers a tile as the name of a file
// in the cache. A request wraps the tile, makes its key and file name and looks in the cache; only
// on a miss does it ask the object itself for a URL, so that a derived service supplies it, and
// pass that to the transfer object. Threads share two maps, the files already examined and the
// downloads under way, each behind its own mutex. Server addresses come from the user's registry
// or a built-in table.
NqLOCALE srvmap_texts[] = {{(char *)"DefaultName", (char *)"SrvMap", 0}, {(char *)"ClassName", (char *)"SrvMap", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG srvmap_reg;
std::atomic<int> counter{0};

constexpr size_t kDirChars = 100; // the longest cache folder name taken from an object's name

// The transfer object is a counted reference and is changed through hold_transfer. The folder is
// worked out by set_dir at creation, copy and assignment, and needs the fallback to be filled in
// by then.
struct SrvMapData {
    NqOBJ *transfer;
    char dir[kDirChars + 1]; // the cache folder: the object's name when it is a plain file name
    NqINT tilesize;
    char fallback[kDirChars + 1]; // the cache folder otherwise: the default name of the class
};

SrvMapData *idata(NqCLASS *cl, NqOBJ *obj) { return (SrvMapData *)NqCL_IADDR(cl, obj); }

// References the new object before it releases the old one, and switches the field in between, so
// whatever the release sets off already sees the new pointer. The same object again changes no
// count; null just lets go.
void hold_transfer(SrvMapData *d, NqOBJ *transfer)
{
    if (transfer == d->transfer) return;
    if (transfer) NqSendMsgA3(transfer, NqRM_REF, NULL, NULL, NULL);
    NqOBJ *old = d->transfer;
    d->transfer = transfer;
    if (old) NqSendMsgA3(old, NqRM_UNREF, NULL, NULL, NULL);
}

int transfer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = idata(cl, obj)->transfer;
    return 1;
}
int transfer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *t = *(NqOBJ **)v;
    // Null is accepted: the service then answers only the tiles it already has in the cache.
    if (t && !NqObjectIsOfKind(t, NqCLID_TRANSFER)) NqFAIL(0, "A tile service downloads with a transfer object only");
    hold_transfer(idata(cl, obj), t);
    return 1;
}

// The lower bound of TileSize matters, because lonlat_to_tile divides by it. Terrarium is 0 here;
// a service whose elevation images are heights answers 1 from its own table.
const NqTAGNAME srvmap_attrs[] = {
    NqAccess("Transfer", NqSRVMAPA_Transfer, NqTID_OBJECT, transfer_get, transfer_set).hidden(),
    NqField("TileSize", NqSRVMAPA_TileSize, NqTID_INTEGER, NqIN(SrvMapData, tilesize))
        .range(1, 4096)
        .refused()
        .hidden(),
    NqConstant("Terrarium", NqSRVMAPA_Terrarium, 0).hidden(),
    // The class's default name a service gives at its creation (its cache folder when its own
    // name is none).
    NqField("DefaultDir", NqSRVMAP_DEFAULTDIR, NqTID_STRING, NqIN(SrvMapData, fallback)).hidden(),
    NqTAGNAME{},
};
const SrvMapData srvmap_defaults = {nullptr, {0}, 256, {0}};
const NqATTRCLASS srvmap_class = {srvmap_attrs, &srvmap_defaults, "SrvMap", nullptr, nullptr, nullptr};

// ---- the cache folder ----

bool plain_file_name(const char *name)
{
    // The refused leading dot rules out the parent folder, and the permitted characters include no
    // slash or backslash, so the name stays a single folder. "Amazon0" passes, "a/b" and ".x" do
    // not.
    if (!name || !*name || name[0] == '.' || strlen(name) > kDirChars) return false;
    for (const char *p = name; *p; p++)
        if (!isalnum((unsigned char)*p) && !strchr(" _-.,()+", *p)) return false;
    return true;
}

// The object's name as its cache folder, or the default name of its class.
void set_dir(NqOBJ *obj, SrvMapData *d)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    // An object named "a/b" with the fallback "Amazon" caches in Amazon, together with any other
    // object that falls back to the same name.
    NqStrCpy(d->dir,
             plain_file_name(name)          ? name
             : plain_file_name(d->fallback) ? d->fallback
                                            : "SrvMap",
             sizeof d->dir);
}

// ---- tile numbers ----

int zoom_of(intptr_t z) { return z < 0 ? 0 : z > NqSRVMAP_MAXZOOM ? NqSRVMAP_MAXZOOM : (int)z; }
// Zoom 3 gives 8 tiles along each side. The zoom must have been through zoom_of, as a negative or
// too large shift is undefined.
long long tiles_at(int z) { return 1LL << z; }

void *quad_key(char *out, const NqTILEXY *xy, intptr_t zoom)
{
    if (!out || !xy) return nullptr;
    const int z = zoom_of(zoom);
    // The number of tiles is a power of two, so the mask wraps: at zoom 3 it is 7, which turns 9
    // into 1 and -1 into 7. Here y wraps too, whereas server_tile refuses it.
    const long long mask = tiles_at(z) - 1;
    snprintf(out, NqSRVMAP_NAMESIZE, "%d/%lld/%lld", z, (long long)xy->x & mask, (long long)xy->y & mask);
    return out;
}

void *config_name(char *out, const char *dir, const char *name)
{
    if (!out) return nullptr;
    char full[NqAPP_FILENAME_SIZE];
    NqAppConfigUserFileName(srvmap_reg.app ? srvmap_reg.app : NqApplicationContext, full, (char *)dir, (char *)name);
    // A path that does not fit is refused rather than cut, since a cut path would name a different
    // file. The caller's buffer must hold NqSRVMAP_NAMESIZE characters and is left empty on
    // failure.
    if (!full[0] || strlen(full) >= NqSRVMAP_NAMESIZE) {
        out[0] = 0;
        return nullptr;
    }
    NqStrCpy(out, full, NqSRVMAP_NAMESIZE);
    return out;
}

// A key as quad_key writes it: three runs of digits parted by '/', so no key leads out of the folder.
bool tile_key(const char *key)
{
    if (!key || strlen(key) > 64) return false;
    int parts = 0;
    for (const char *c = key; *c; c++) {
        const size_t digits = strspn(c, "0123456789");
        if (digits == 0) return false;
        c += digits;
        parts++;
        // Anything but a slash after the digits ends the check: "3/5/2" has three parts and
        // passes, "3/5" has two and "3/5/2x" goes on, so both fail.
        if (*c != '/') return parts == 3 && *c == 0;
    }
    // Reached by an empty key and by one that ends in a slash, such as "3/5/2/".
    return false;
}

void *cache_name(SrvMapData *d, char *out, const char *key, const char *suffix)
{
    // Keys also arrive straight from callers of the two name methods, so the form is checked here
    // and not only where quad_key makes it. "3/5/2" becomes 3/5/2.png or 3/5/2_elev.avs below the
    // object's folder.
    if (!tile_key(key)) {
        if (out) out[0] = 0;
        return nullptr;
    }
    const std::string name = std::string(key) + suffix;
    return config_name(out, d->dir, name.c_str());
}

void *lonlat_to_tile(SrvMapData *d, NqTILEXY *out, NqFLOAT *lonlat, intptr_t zoom)
{
    if (!out || !lonlat || !std::isfinite(lonlat[0]) || !std::isfinite(lonlat[1])) return nullptr;
    // The limits are written back into the caller's array. Longitude is not limited, so x may lie
    // outside the world until server_tile or quad_key wraps it.
    if (lonlat[1] < -90) lonlat[1] = -90;
    if (lonlat[1] > 90) lonlat[1] = 90;
    // The world's width in pixels: 64 bits, for zooms where 32 would overflow.
    const double w = (double)d->tilesize * (double)tiles_at(zoom_of(zoom));
    // Dividing by the tile size after this limit leaves at most 2147483647 either way, which keeps
    // the conversion to NqINT in range.
    const double limit = 2147483647.0 * d->tilesize;
    auto tile = [&](double unit) {
        double px = std::trunc(unit * w + 0.5);
        px = px > limit ? limit : px < -limit ? -limit : px;
        return (NqINT)((long long)px / d->tilesize);
    };
    // With 256-pixel tiles at zoom 2 the world is 1024 wide: longitude 10 gives pixel 540 and
    // column 2, latitude 50 gives pixel 796 and row 3. Rows count upwards from latitude -90.
    out->x = tile((lonlat[0] + 180) / 360);
    out->y = tile((lonlat[1] + 90) / 180);
    return out;
}

// Answers the corner with the smallest longitude and latitude: tile x 2, y 3 at zoom 2 gives 0 and
// 45. The tile size cancels out, and numbers outside the world are neither wrapped nor refused.
void *tile_to_lonlat(SrvMapData *d, NqVECTOR *out, const NqTILEXY *xy, intptr_t zoom)
{
    if (!out || !xy) return nullptr;
    const double w = (double)d->tilesize * (double)tiles_at(zoom_of(zoom));
    *out = NqVECTOR{((double)xy->x * d->tilesize / w - 0.5) * 360, ((double)xy->y * d->tilesize / w - 0.5) * 180, 0};
    return out;
}

// ---- the cache ----

// Files found whole, by their identity: a file replaced (every download is a new file moved in
// place) or changed is examined again.
struct FileId {
    dev_t dev;
    ino_t ino;
    off_t size;
    long long mtime_ns;
    bool operator==(const FileId &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime_ns == o.mtime_ns;
    }
};
// Held for the lookup and the insertion only, not while an image is being opened, so a slow file
// does not stop the other threads.
std::mutex checked_lock;
std::map<std::string, FileId> checked;
constexpr size_t kMaxChecked = 100000;

// Only a regular file has an identity here; a folder or a missing file answers false.
bool file_id(const char *name, FileId *id)
{
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *id = FileId{st.st_dev, st.st_ino, st.st_size, (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    return true;
}

// The cheap tests come first: extension, existence, then the map. Only a file not yet recorded
// with its present identity is opened as an image, and a reader object that can be created is the
// proof that it is whole.
bool is_cached(bool elevation, const char *name)
{
    if (!name || !*name || !NqFileMatchExtension((char *)(elevation ? ".avs" : ".png"), (char *)name) ||
        !NqSendClassMsgA3(NqCLID_FILE, NqFCM_EXISTS, NULL, NULL, (void *)name))
        return false;
    FileId id;
    if (!file_id(name, &id)) return false;
    {
        std::lock_guard<std::mutex> hold(checked_lock);
        auto at = checked.find(name);
        if (at != checked.end() && at->second == id) return true;
    }
    // Without the image class a file cannot be examined, so it counts as not cached.
    if (!NqClassFind(NqCLID_PNG)) return false;
    NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_PNG, NqDTFA_FileName, name, NqDTFA_Mode, NqIntToWord(NqDTMODE_READ),
                                           NqPNGA_Extension, elevation ? ".avs" : ".png", NqTAG_END);
    if (!image) return false;
    NqObjectDelete(image);
    FileId now;
    // The identity is taken again after the reading. If the file was replaced meanwhile, nothing
    // is recorded, because the examination may have concerned the earlier content.
    if (file_id(name, &now) && now == id) {
        std::lock_guard<std::mutex> hold(checked_lock);
        // Dropping the whole map costs no more than examining the files again.
        if (checked.size() >= kMaxChecked) checked.clear();
        checked[name] = id;
    }
    return true;
}

// One download of a file at a time: the threads that want the same tile wait for the first.
std::mutex fetching_lock;
// Weak pointers, so that an entry does not keep its mutex alive once the last thread interested in
// that file is done.
std::map<std::string, std::weak_ptr<std::mutex>> fetching;

// The caller must keep the returned pointer for as long as it uses the mutex. Were it dropped
// early, the entry would expire and the next thread would get a different mutex for the same file.
std::shared_ptr<std::mutex> fetch_lock_of(const std::string &name)
{
    std::lock_guard<std::mutex> hold(fetching_lock);
    std::shared_ptr<std::mutex> m = fetching[name].lock();
    if (!m) {
        m = std::make_shared<std::mutex>();
        fetching[name] = m;
    }
    // Every call sweeps out the expired entries, which keeps the map from growing with each tile
    // ever fetched. The entry just asked for survives, as m still holds it.
    for (auto it = fetching.begin(); it != fetching.end();) it = it->second.expired() ? fetching.erase(it) : ++it;
    return m;
}

// The cache file of a tile, fetched when it is not there whole.
void *acquire(NqOBJ *obj, SrvMapData *d, char *out, const NqTILEXY *xy, intptr_t zoom, bool elevation)
{
    char key[NqSRVMAP_NAMESIZE];
    NqTILEXY tile;
    int z;
    if (!out || !xy) return nullptr;
    // Callers must go by the answer and not by this buffer: it is empty after an early refusal,
    // but holds the file name when the download fails.
    out[0] = 0;
    if (!nqsrvmap::server_tile(xy, zoom, &tile, &z)) return nullptr; // no tile of the world
    if (elevation) {
        NqINT terrarium = 0;
        // Asked of the object and not read from a field, so that a derived service's own row can
        // answer.
        NqGetAttrs(obj, NqSRVMAPA_Terrarium, &terrarium, NqTAG_END);
        if (!terrarium) return nullptr; // no heights from this service
    }
    // The key is made from the wrapped tile, so columns 9 and 1 at zoom 3 share one file.
    quad_key(key, &tile, z);
    if (!cache_name(d, out, key, elevation ? "_elev.avs" : ".png")) return nullptr;
    if (is_cached(elevation, out)) return out;
    std::shared_ptr<std::mutex> fetch = fetch_lock_of(out);
    // Declared after the shared pointer and thus destroyed before it: the mutex is unlocked while
    // it still exists.
    std::lock_guard<std::mutex> one(*fetch);
    if (is_cached(elevation, out)) return out; // another thread fetched it
    char url[NqSRVMAP_URLSIZE];
    // The message goes to the object, whose own class builds the URL; this base class answers
    // null, and so ends the request.
    if (!d->transfer ||
        !NqSendMsgA3(obj, elevation ? NqSRVMAPM_ELEVATIONURL : NqSRVMAPM_COLORURL, &tile, NqIntToWord(z), url))
        return nullptr;
    char folder[NqSRVMAP_NAMESIZE];
    NqDirectoryOfPath(out, folder);
    NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, NULL, NULL, folder);
    if (!NqSendMsgA3(d->transfer, NqTRANSFM_DOWNLOAD, out, NULL, url)) return nullptr;
    // The transfer's success is not enough: the new file must also open as an image, or the tile
    // counts as not fetched.
    return is_cached(elevation, out) ? out : nullptr;
}

// ---- the object ----

void *srvmap_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const int n = counter.fetch_add(1);
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&srvmap_reg, T_DEFAULTNAME), n);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &srvmap_class);
    if (!o) return nullptr;
    SrvMapData *d = idata(cl, o);
    // create_named puts this tag in for a derived service. An object made directly from this class
    // gets the class's default name instead.
    const char *fallback = (const char *)NqTagVal(tags, NqSRVMAP_DEFAULTDIR, NULL);
    NqStrCpy(d->fallback, fallback ? fallback : NqClassRegText(&srvmap_reg, T_DEFAULTNAME), sizeof d->fallback);
    // A transfer object given among the creation tags is kept; otherwise one is made, provided its
    // class is registered.
    if (!d->transfer) {
        NqOBJ *t = NqClassFind(NqCLID_TRANSFER) ? (NqOBJ *)NqObjectCreate(NqCLID_TRANSFER, NqRA_Name, name, NqTAG_END)
                                                : nullptr;
        hold_transfer(d, t);
    }
    // Comes last because it reads both the object's final name and the fallback.
    set_dir(o, d);
    return o;
}

// A copy (and an assigned object) has a transfer object of its own, a copy of the source's.
void take_transfer_copy(SrvMapData *d, NqOBJ *from)
{
    NqOBJ *copy = from ? (NqOBJ *)NqSendMsgA3(from, NqRM_COPY, NULL, NULL, NULL) : nullptr;
    // The old pointer is dropped without a release. An object that holds a counted reference must
    // therefore give it up first, as assignment does; a fresh copy must not release what belongs
    // to its source.
    d->transfer = nullptr;
    hold_transfer(d, copy);
}

void *srvmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return srvmap_create(cl, obj, p1, p2, (NqTAG *)p3);
    // The class itself has no SrvMapData, so its messages are settled before idata is taken.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&srvmap_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &srvmap_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    SrvMapData *d = idata(cl, obj);
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &srvmap_class);
        if (!c) return nullptr;
        SrvMapData *cd = idata(cl, c);
        take_transfer_copy(cd, d->transfer);
        set_dir(c, cd);
        return c;
    }
    case NqRM_ASSIGN: {
        NqOBJ *from = (NqOBJ *)p3;
        answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Only a source of this class has a tile size and a transfer object to take over. The
        // fallback folder stays the target's own, and set_dir then works from the target's name.
        if (from && NqObjectIsOfKind(from, NqCLID_SRVMAP)) {
            SrvMapData *s = idata(cl, from);
            d->tilesize = s->tilesize;
            hold_transfer(d, nullptr);
            take_transfer_copy(d, s->transfer);
        }
        set_dir(obj, d);
        return answer;
    }
    // The reference is given up before the superclass deletes the object, while its data can still
    // be read.
    case NqRM_DELETE: hold_transfer(d, nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &srvmap_class, &answer)) return answer;
    switch (method) {
    case NqSRVMAPM_QUADKEY: return quad_key((char *)p1, (const NqTILEXY *)p2, NqWordToInt(p3));
    case NqSRVMAPM_QUADKEYTOTEXTURENAME: return cache_name(d, (char *)p1, (const char *)p3, ".png");
    case NqSRVMAPM_QUADKEYTODISPLACEMENTNAME: return cache_name(d, (char *)p1, (const char *)p3, "_elev.avs");
    case NqSRVMAPM_QUADKEYTODIRNAME: return config_name((char *)p1, (const char *)p2, (const char *)p3);
    // p1 serves as a flag here: anything but null asks for an elevation file.
    case NqSRVMAPM_ISCACHED: return NqIntToWord(is_cached(p1 != NULL, (const char *)p3) ? 1 : 0);
    case NqSRVMAPM_COLORURL:
    case NqSRVMAPM_ELEVATIONURL: return nullptr; // the services know their servers
    case NqSRVMAPM_ACQUIRECOLOR: return acquire(obj, d, (char *)p1, (const NqTILEXY *)p2, NqWordToInt(p3), false);
    case NqSRVMAPM_ACQUIREELEVATION: return acquire(obj, d, (char *)p1, (const NqTILEXY *)p2, NqWordToInt(p3), true);
    case NqSRVMAPM_LONLATTOTILE: return lonlat_to_tile(d, (NqTILEXY *)p1, (NqFLOAT *)p2, NqWordToInt(p3));
    case NqSRVMAPM_TILETOLONLAT: return tile_to_lonlat(d, (NqVECTOR *)p1, (const NqTILEXY *)p2, NqWordToInt(p3));
    // The base treats service coordinates and longitude/latitude as the same. The two methods
    // write in opposite directions: this one from p3 into p1, the next from p1 into p3.
    case NqSRVMAPM_TOSERVICE:
        if (!p1 || !p3) return nullptr;
        *(NqVECTOR *)p1 = *(const NqVECTOR *)p3;
        return p1;
    case NqSRVMAPM_FROMSERVICE:
        if (!p1 || !p3) return nullptr;
        *(NqVECTOR *)p3 = *(const NqVECTOR *)p1;
        return p3;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the server addresses ----

struct Fallback {
    const char *setting, *address;
};
constexpr Fallback kServers[] = {
    {NqSRVMAP_GOOGLESERVER, "https://mt1.google.com"},
    {NqSRVMAP_TOPOSERVER, "https://tile.opentopomap.org"},
    {NqSRVMAP_OSMSERVER, "https://tile.openstreetmap.org"},
    {NqSRVMAP_MMLSERVER, "https://avoin-karttakuva.maanmittauslaitos.fi"},
    {NqSRVMAP_MMLCOVERAGE, "https://avoin-karttakuva.maanmittauslaitos.fi"},
    {NqSRVMAP_TERRAINSERVER, "https://s3.amazonaws.com"},
};

// An http or https address of a host (and a port and path) with nothing a URL could be led
// astray by: no blanks, queries, fragments or user parts.
bool web_address(const std::string &a)
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; start becomes the length of the scheme, or 0 when there is none.
    const size_t start = a.rfind("https://", 0) == 0 ? 8 : a.rfind("http://", 0) == 0 ? 7 : 0;
    if (!start || a.size() <= start || a.size() > 200) return false;
    for (size_t i = start; i < a.size(); i++)
        if (!isalnum((unsigned char)a[i]) && !strchr(".-_:/~%", a[i])) return false;
    // Requires a host: the scheme may not be followed at once by a path or a port.
    return a[start] != '/' && a[start] != ':';
}

} // namespace

namespace nqsrvmap {

// A usable registry setting wins, then the caller's fallback, then the built-in table; an unknown
// setting without a fallback gives an empty string. Trailing slashes are removed because callers
// add their own. An unusable setting is reported and the default stays.
std::string server_address(const char *setting, const char *fallback)
{
    std::string address = fallback ? fallback : "";
    for (const Fallback &f : kServers)
        if (!fallback && strcmp(f.setting, setting) == 0) address = f.address;
    NqAPP *app = srvmap_reg.app ? srvmap_reg.app : NqApplicationContext;
    if (void *key = NqAppOpenRegistry(app, NqREG_USER, NqSRVMAP_REGKEY)) {
        char value[NqREG_VALUE_SIZE];
        if (NqAppReadRegistry(app, key, setting, value) && value[0]) {
            std::string given = value;
            while (!given.empty() && given.back() == '/') given.pop_back();
            if (web_address(given))
                address = given;
            else
                NqError("The tile server '%s' of the setting %s is no http or https address and is not used",
                        NqShown(value).text, setting);
        }
        NqAppCloseRegistry(app, key);
    }
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// Longitude goes round the world but latitude does not: at zoom 3, x 9 becomes 1 and x -1 becomes
// 7, while y 8 is refused. z must not be null, and it is written even when the row is then
// refused.
bool server_tile(const NqTILEXY *xy, intptr_t zoom, NqTILEXY *out, int *z)
{
    if (!xy || !out) return false;
    *z = zoom_of(zoom);
    const long long n = tiles_at(*z);
    if (xy->y < 0 || (long long)xy->y >= n) return false;
    out->x = (NqINT)((long long)xy->x & (n - 1));
    out->y = xy->y;
    return true;
}

void *create_named(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const char *name, int count)
{
    char text[128];
    snprintf(text, sizeof text, "%s%d", name, count);
    // The bare name becomes the fallback folder and the numbered one the object's name, for
    // instance Amazon and Amazon0. Both the text and the tags live on this stack frame, so they
    // last only for the creation call.
    NqTAG named[] = {{NqSRVMAP_DEFAULTDIR, (void *)name}, {NqRA_Name, text}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
}

void *put_url(char *out, const char *format, ...)
{
    if (!out) return nullptr;
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(out, NqSRVMAP_URLSIZE, format, args);
    va_end(args);
    // vsnprintf answers the length it needed, so a result equal to the buffer size already means a
    // cut URL. It is then emptied and refused, as a cut address would ask for something else.
    if (n < 0 || n >= NqSRVMAP_URLSIZE) {
        out[0] = 0;
        return nullptr;
    }
    return out;
}

} // namespace nqsrvmap

int NqRegisterSrvMapClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"srvmap"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MODEL, NqCLID_SRVMAP, srvmap_dispatch, (int)sizeof(SrvMapData),
                                   "nqsrvmap",   "nqearth",     srvmap_texts,    2,
                                   tags,         NULL};
    if (srvmap_reg.cl && NqClassFind(NqCLID_SRVMAP)) return 1;
    srvmap_reg.app = app;
    // The model class is the superclass and the transfer class serves srvmap_create, so both are
    // registered ahead of this one.
    if (!NqRegisterModelClass(app) || !NqRegisterTransferClass(app) || !NqClassRegister(app, &def, &srvmap_reg))
        return 0;
    NqSetClassAttrs(NqCLID_SRVMAP, NqRCA_Description, NqClassRegText(&srvmap_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
