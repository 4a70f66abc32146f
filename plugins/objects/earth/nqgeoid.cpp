// The geoid (3030, "geoid", a level): the earth ellipsoid of a scene in a hidden sub-level, the
// conversions between geographic coordinates, surface parameters and scene positions, and what
// a camera sees of the globe, found with rays against a private render world.
#include "plugins/objects/earth/nqgeoid.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqcube.h"
#include "nqsystem/nqicon.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqshapemap.h"
#include "nqobj/nqsurfeval.h"
#include "nqraytr/nqfrengine.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"

namespace {

NqLOCALE geoid_texts[] = {{(char *)"DefaultName", (char *)"geoid", 0}, {(char *)"ClassName", (char *)"Egeoid", 0}};
// Indexes into geoid_texts, in the same order. The number of texts is also written out as 2 in
// NqRegisterGeoidClass.
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG geoid_reg;
std::atomic<int> counter{0}; // names the next geoid; never lowered

constexpr double kDegrees = 57.29577951308232; // degrees in one radian
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kMercatorRadius = 6378137.0;
// Divides a height in geodetic_to_pos. The ellipsoid's axes are about 6.378 units long, so one
// unit stands for a thousand kilometres.
constexpr double kMetresPerUnit = 1000000.0;
// sweep_view steps the outline by 0.00390625, which is 1/256, so the step and this count change
// together.
constexpr int kSweepRays = 256;
// Bounds the walk in child_named, which otherwise ends only when the level answers null for an
// ordinal.
constexpr int kMaxChildren = 1 << 20;

// The ellipsoid's centre and axes.
const NqVECTOR kCentre = {0, 0, 0}, kAxisA = {-6.378, 0, 0}, kAxisB = {0, 0, 6.378},
               kAxisC = {0, -6.356999999999999, 0};

// The order of the members is fixed by geoid_defaults, which fills them by position. The two child
// pointers hold no reference, so find_children has to run after each change of the children before
// they are used again.
struct GeoidData {
    NqOBJ *engine; // the private render engine, one reference held; NULL until asked for
    NqINT level;
    // In both corners r is the longitude and s the latitude, in degrees; the coordinate attributes
    // read and write just these two.
    NqVECTOR min, max;
    NqOBJ *ellipsoid; // the sphere "ellipsoid" in "geoid-dir", found by name; not owned
    NqOBJ *dir;       // the sub-level "geoid-dir"; not owned
    // While this is above zero, NqPRIMM_CHILDCHANGED leaves the engine and the child pointers
    // alone. Each increment is paired with a decrement, except where the geoid was deleted in
    // between and the record is gone.
    NqINT busy;       // nesting of the geoid's own work on its children
};

GeoidData *idata(NqCLASS *cl, NqOBJ *obj) { return (GeoidData *)NqCL_IADDR(cl, obj); }

// ---- the box's accessors: one coordinate of a corner ----

template <NqVECTOR GeoidData::*CORNER, NqFLOAT NqVECTOR::*AXIS>
int coord_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = idata(cl, obj)->*CORNER.*AXIS;
    return 1;
}
// Stores the value as given, without ordering or wrapping the bounds. Being templates, the two
// accessors serve all four coordinates, with the corner and the axis fixed at compile time.
template <NqVECTOR GeoidData::*CORNER, NqFLOAT NqVECTOR::*AXIS>
int coord_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    idata(cl, obj)->*CORNER.*AXIS = *(const NqFLOAT *)v;
    return 1;
}

// ---- the class icon: a globe on a stand, made on the first request ----

NqHeldIcon<16> class_icon;

// The strings are packed several to a line, but their order is the usual one: the header, 7
// colours, then 16 rows. Here the blank is black and the dot is transparent, the reverse of what
// the blank means in many such images.
const char *const icon_xpm[] = {
    "16 16 7 1",        "  c black",        ". c none",         "o c #808000",      "g c #808080",
    "y c yellow",       "w c white",        "r c red",          ".....      .....", "...  wyyyo   ...",
    "..  wwyyyyoo  ..", ".. wyyyyrryyo ..", ". wyyyyyrryyyo .", ". yyyyyyyyyyyo .", ". yyyyyyyyyyoo .",
    ". oyyyyyyyyyoo .", ".. oyyyyyyyoo ..", ".. ooyyyyoooo ..", "...  ooooooo ...", ".....      .....",
    ".......gg.......", "......gggg......", "....gggggggg....", "................",
};
const void *const icon_data[] = {"nqearth2/clgeoid", icon_xpm};

// All geoids share this one icon. The class holds it until NqRCM_FREECACHE or NqRCM_FREECLASS
// releases it.
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The four coordinate attributes are views into Min and Max and carry no saved number, so each
// bound is stored once. Icon has no setter and can only be read.
const NqTAGNAME geoid_attrs[] = {
    NqField("Level", NqGEOIDA_Level, NqTID_INTEGER, NqIN(GeoidData, level)).animated().saved(1),
    NqField("Min", NqGEOIDA_Min, NqTID_VECTOR, NqIN(GeoidData, min)).hidden().saved(2),
    NqField("Max", NqGEOIDA_Max, NqTID_VECTOR, NqIN(GeoidData, max)).hidden().saved(3),
    NqAccess("MinLon", NqGEOIDA_MinLon, NqTID_FLOAT, coord_get<&GeoidData::min, &NqVECTOR::r>,
             coord_set<&GeoidData::min, &NqVECTOR::r>)
        .hidden(),
    NqAccess("MaxLon", NqGEOIDA_MaxLon, NqTID_FLOAT, coord_get<&GeoidData::max, &NqVECTOR::r>,
             coord_set<&GeoidData::max, &NqVECTOR::r>)
        .hidden(),
    NqAccess("MinLat", NqGEOIDA_MinLat, NqTID_FLOAT, coord_get<&GeoidData::min, &NqVECTOR::s>,
             coord_set<&GeoidData::min, &NqVECTOR::s>)
        .hidden(),
    NqAccess("MaxLat", NqGEOIDA_MaxLat, NqTID_FLOAT, coord_get<&GeoidData::max, &NqVECTOR::s>,
             coord_set<&GeoidData::max, &NqVECTOR::s>)
        .hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// The box starts as the whole globe, from -180 to 180 in longitude and from -90 to 90 in latitude.
const GeoidData geoid_defaults = {nullptr, 0, {-180, -90, 0}, {180, 90, 0}, nullptr, nullptr, 0};

// The wire class the host asks for a geoid's wire, bound by the geoid wire's registration.
NqINT wire_class = 0, wire_method = 0;
const NqTAGNAME geoid_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &wire_method).hidden(),
    NqTAGNAME{},
};

void geoid_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS geoid_class = {geoid_attrs, &geoid_defaults, "Geoid", nullptr, geoid_changed, geoid_class_attrs};

// ---- children ----

const char *name_of(NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    // A missing name is replaced so that child_named can hand the result to strcmp.
    return name ? name : "";
}

// Looks at the direct children only, in their order, and answers the first match; a second child
// of the same name is not reached. The result is not referenced for the caller.
NqOBJ *child_named(NqOBJ *level, const char *name)
{
    if (!level || !name) return nullptr;
    NqOBJ *c;
    for (intptr_t i = 0;
         i < kMaxChildren && (c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (strcmp(name_of(c), name) == 0) return c;
    return nullptr;
}

// Looks for the sub-level first and for the ellipsoid only inside it. Either may end up null, and
// then the conversions and rays that need it answer null instead of failing.
void find_children(GeoidData *d, NqOBJ *obj)
{
    d->dir = child_named(obj, NqGEOID_DIRNAME);
    d->ellipsoid = d->dir ? child_named(d->dir, NqGEOID_ELLIPSOIDNAME) : nullptr;
    // A child of the right name but another kind is refused, because centre_of asks it for a
    // sphere's attribute.
    if (d->ellipsoid && !NqObjectIsOfKind(d->ellipsoid, NqCLID_SPHERE)) d->ellipsoid = nullptr;
}

void drop_engine(GeoidData *d)
{
    // The member is cleared before the reference is given back, so a call that comes in during the
    // release finds no engine. The next get_engine builds a new one from the children of that
    // time.
    NqOBJ *engine = d->engine;
    d->engine = nullptr;
    if (engine) NqSendMsgA3(engine, NqRM_UNREF, NULL, NULL, NULL);
}

// One half of announcing an animated value: the preparation needs the tag and its type, the change
// only the tag, so type is unused when after is true.
void animate(NqOBJ *obj, NqINT tag, intptr_t type, bool after)
{
    if (after)
        NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(type),
                  NqTAG_END);
}

// The box and the level are animated values; a read geoid finds its children again.
void geoid_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    GeoidData *d = idata(cl, obj);
    if (why == NqACH_READ) {
        drop_engine(d);
        find_children(d, obj);
        return;
    }
    if (why != NqACH_SET) return;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        // The attributes to announce for one tag. A whole corner is announced as its two
        // coordinates: a SET of Min gives MinLon and MinLat.
        std::vector<std::pair<NqINT, intptr_t>> tags;
        switch (t->ident) {
        case NqGEOIDA_Level: tags = {{NqGEOIDA_Level, 1}}; break;
        case NqGEOIDA_Min: tags = {{NqGEOIDA_MinLon, 2}, {NqGEOIDA_MinLat, 2}}; break;
        case NqGEOIDA_Max: tags = {{NqGEOIDA_MaxLon, 2}, {NqGEOIDA_MaxLat, 2}}; break;
        case NqGEOIDA_MinLon:
        case NqGEOIDA_MaxLon:
        case NqGEOIDA_MinLat:
        case NqGEOIDA_MaxLat: tags = {{t->ident, 2}}; break;
        // This continue belongs to the for loop, so a tag without an animated value goes straight
        // to the next tag.
        default: continue;
        }
        // All values of a tag are prepared before the first of them is reported as changed.
        for (auto &a : tags) animate(obj, a.first, a.second, false);
        for (auto &a : tags) animate(obj, a.first, a.second, true);
    }
}

// The sphere and its mapping name the same geometry with different attribute ids, so the ids are
// parameters while the centre and axes are shared. That keeps the mapping exactly on the
// ellipsoid.
NqOBJ *make_sphere_like(NqCLID clid, const char *name, NqINT c, NqINT a, NqINT b, NqINT z)
{
    return (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, c, &kCentre, a, &kAxisA, b, &kAxisB, z, &kAxisC, NqTAG_END);
}

void *geoid_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    // fetch_add gives two geoids made at the same time different numbers. With the built-in text
    // the first is called geoid0. A number is used up even if the creation then fails.
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&geoid_reg, T_DEFAULTNAME), counter.fetch_add(1));
    // The caller's tags are chained behind the name rather than copied, so their list must stay
    // valid during the creation.
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &geoid_class);
    if (!o) return nullptr;
    GeoidData *d = idata(cl, o);
    d->engine = nullptr;
    // Adding the children below changes the geoid's own child list. Until that is finished the
    // messages about it are ignored, and find_children runs once at the end.
    d->busy++;
    // The sub-level is hidden from the wireframe and from ray tracing; get_engine lifts the second
    // flag when it renders into the private world.
    NqOBJ *dir = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, NqGEOID_DIRNAME, NqPRIMA_WfInvisible, NqIntToWord(1),
                                         NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    NqOBJ *sphere = make_sphere_like(NqCLID_SPHERE, NqGEOID_ELLIPSOIDNAME, NqSPHA_Center, NqSPHA_A, NqSPHA_B, NqSPHA_C);
    NqOBJ *map = make_sphere_like(NqCLID_SPHEREMAPPING, NqGEOID_MAPNAME, NqSPHMAPA_Center, NqSPHMAPA_A, NqSPHMAPA_B,
                                  NqSPHMAPA_C);
    if (dir) {
        if (sphere) NqSendMsgA3(dir, NqLEVM_ADDTAIL, NULL, NULL, sphere);
        if (map) NqSendMsgA3(dir, NqLEVM_ADDTAIL, NULL, NULL, map);
        NqSendMsgA3(o, NqLEVM_ADDTAIL, NULL, NULL, dir);
    } else {
        // Without the sub-level nothing would own these two, so they are deleted here. The geoid
        // is still returned, but without an ellipsoid.
        if (sphere) NqObjectDelete(sphere);
        if (map) NqObjectDelete(map);
    }
    d->busy--;
    find_children(d, o);
    return o;
}

// ---- conversions ----

bool finite2(const NqVECTOR &v) { return std::isfinite(v.r) && std::isfinite(v.s); }

// What "while x > 1, subtract 1; while x < 0, add 1" leaves, for any finite x at once.
NqFLOAT wrap_unit(NqFLOAT x)
{
    // The loop would stop at exactly 1, so a whole number above 1 gives 1 and not 0: 2 becomes 1,
    // and 2.25 becomes 0.25.
    if (x > 1) {
        const NqFLOAT r = fmod(x, 1.0);
        return r == 0 ? 1 : r;
    }
    if (x < 0) {
        // fmod keeps the sign of x, hence the added 1: -0.25 becomes 0.75, while -2 leaves a
        // remainder of zero and gives 0.
        const NqFLOAT r = fmod(x, 1.0);
        return r < 0 ? r + 1 : r;
    }
    return x;
}

// Crossing a pole comes out on the opposite meridian: v is reflected and u moves half a turn, so
// (0.25, 1.1) becomes (0.75, 0.9). The work is done on a copy, so in and out may be the same
// vector, and out is untouched when the input is refused.
void *wrap_uv(const NqVECTOR *in, NqVECTOR *out)
{
    if (!in || !out || !finite2(*in)) return nullptr;
    NqVECTOR w = *in;
    if (w.s < 0) {
        w.r += 0.5;
        w.s = -w.s;
    } else if (w.s > 1) {
        w.r += 0.5;
        w.s = 2 - w.s;
    }
    w.r = wrap_unit(w.r);
    // One reflection is not enough far outside the range: a v of 2.5 becomes -0.5, and this step
    // brings it to 0.5.
    w.s = wrap_unit(w.s);
    *out = w;
    return out;
}

// "While x > limit, subtract period" and "while x < limit, add period", at once.
NqFLOAT down_to(NqFLOAT x, NqFLOAT limit, NqFLOAT period)
{
    // Written as a negated comparison, so a value that is not a number also comes back unchanged.
    if (!(x > limit)) return x;
    // With limit 180 and period 360, 550 leaves a remainder of 10 and gives -170. For 540 the
    // remainder is 0 and the result is the limit itself, as the loop stops once x is no longer
    // above it.
    const NqFLOAT r = fmod(x - limit, period);
    return r == 0 ? limit : limit + r - period;
}
NqFLOAT up_to(NqFLOAT x, NqFLOAT limit, NqFLOAT period)
{
    if (!(x < limit)) return x;
    // The mirror image of down_to: with limit -180 and period 360, -190 leaves 10 and gives 170.
    const NqFLOAT r = fmod(limit - x, period);
    return r == 0 ? limit : limit - r + period;
}

// One axis of the box: the lower bound into [-half, half], the upper one above it by at most
// a period.
void normalize_axis(NqFLOAT *lo, NqFLOAT *hi, NqFLOAT period)
{
    // The lower bound is settled first because the upper one is measured against it. For 350 to
    // 370 with period 360, the lower bound becomes -10, 370 lies above 350 and comes down to 10,
    // and the box is -10 to 10.
    const NqFLOAT half = period / 2;
    *lo = up_to(down_to(*lo, half, period), -half, period);
    if (*hi > *lo + period) {
        *hi = down_to(*hi, *lo + period, period);
        // down_to already lands above the lower bound in exact arithmetic, so this catches only
        // what rounding takes away.
        if (*hi < *lo) *hi += period;
    } else {
        *hi = up_to(*hi, *lo, period);
    }
}

// Works in place on both corners. The answer is null whether or not the box was changed; a null or
// non-finite corner leaves both as they were.
void *normalize_box(NqVECTOR *lo, NqVECTOR *hi)
{
    if (!lo || !hi || !finite2(*lo) || !finite2(*hi)) return nullptr;
    normalize_axis(&lo->r, &hi->r, 360);
    // Both longitudes by whole turns: the upper one to 180 at most, then the lower one to -180
    // at least.
    NqFLOAT moved = down_to(hi->r, 180, 360);
    // Both bounds move by the same amount, which keeps the width. A box of 170 to 190 first goes
    // to -190 to -170 and then back to 170 to 190, so a box across the date line may end with its
    // upper bound above 180.
    lo->r -= hi->r - moved;
    hi->r = moved;
    moved = up_to(lo->r, -180, 360);
    hi->r += moved - lo->r;
    lo->r = moved;
    // The latitudes: steps of 180, as the longitude's first two steps.
    lo->s = up_to(down_to(lo->s, 90, 180), -90, 180);
    // Latitudes are stepped by whole periods here, not reflected at the pole as in wrap_uv: a
    // lower bound of -100 becomes 80.
    if (hi->s > lo->s + 180) {
        hi->s = down_to(hi->s, lo->s + 180, 180);
        if (hi->s < lo->s) hi->s += 180;
    } else {
        hi->s = up_to(hi->s, lo->s, 180);
    }
    return nullptr;
}

void *lonlat_to_uv(const NqVECTOR *g, NqVECTOR *uv)
{
    if (!g || !uv) return nullptr;
    // Only the latitude is held to its range, and the height is dropped. A longitude beyond a turn
    // gives a u outside 0 to 1, which evaluate_lonlat wraps afterwards. Longitude 90 and latitude
    // 45 give (0.75, 0.75).
    const NqFLOAT lat = g->s;
    *uv = NqVECTOR{(g->r + 180) / 360, lat > 90 ? 1 : lat < -90 ? 0 : (lat + 90) / 180, 0};
    return uv;
}

// The inverse of lonlat_to_uv: (0.75, 0.75) gives longitude 90 and latitude 45. u is not wrapped,
// and sweep_view depends on that to get longitudes beyond 180 for a view across the date line.
void *uv_to_lonlat(NqVECTOR *g, const NqVECTOR *uv)
{
    if (!g || !uv) return nullptr;
    *g = NqVECTOR{360 * uv->r - 180, uv->s > 1 ? 90 : 180 * uv->s - 90, 0};
    return g;
}

void *evaluate_lonlat(GeoidData *d, intptr_t mode, const NqVECTOR *g, NqVECTOR *out)
{
    NqVECTOR uv, wrapped;
    // The tests run from left to right, each filling what the next one reads. A null position is
    // refused by lonlat_to_uv, and coordinates that are still not finite are refused by wrap_uv.
    if (!d->ellipsoid || !out || !lonlat_to_uv(g, &uv) || !wrap_uv(&uv, &wrapped)) return nullptr;
    return NqSendMsgA3(d->ellipsoid, NqPRIMM_EVALUATE, NqIntToWord(mode), &wrapped, out);
}

// The ellipsoid must exist; both callers have made sure of it before they call.
NqVECTOR centre_of(GeoidData *d)
{
    NqVECTOR c = {0, 0, 0};
    NqGetAttrs(d->ellipsoid, NqSPHA_Center, &c, NqTAG_END);
    return c;
}

// The surface point lifted by h x 10^-6 units along the radial direction: a height means the
// same distance everywhere (the radar's sites are placed so).
void *geodetic_to_pos(GeoidData *d, const NqVECTOR *g, NqVECTOR *out)
{
    NqVECTOR e;
    // The height is tested here because the check inside wrap_uv looks only at r and s.
    if (!g || !out || !std::isfinite(g->t) || !evaluate_lonlat(d, 0, g, &e)) return nullptr;
    const NqVECTOR c = centre_of(d);
    NqVECTOR r, up;
    VSub(&r, &c, &e); // e - c
    // VNorm works in place, so the direction is taken from a copy and r keeps its full length for
    // the sum below.
    up = r;
    VNorm(&up);
    // A height of 500000 gives a lift of 0.5 units.
    VMul(&up, &up, g->t / kMetresPerUnit);
    VAdd(out, &r, &up);
    return out;
}

void *radial_direction(GeoidData *d, const NqVECTOR *p, NqVECTOR *out)
{
    if (!d->ellipsoid || !p || !out) return nullptr;
    const NqVECTOR c = centre_of(d);
    // VSub subtracts its second argument from its third, so this is p - c, the direction pointing
    // outwards.
    VSub(out, &c, p);
    VNorm(out);
    return out;
}

// ---- rays ----

void *get_engine(NqOBJ *obj, GeoidData *d)
{
    // The world is rendered once and kept until drop_engine, so repeated view queries cost only
    // their rays.
    if (d->engine) return d->engine;
    if (!d->dir) return nullptr;
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!engine) return nullptr;
    d->engine = engine;
    // Rendering sends messages that might delete the geoid. The hold lets the code notice this
    // before it touches the record again.
    NqHeld held(obj);
    // Without this, a child message caused by the flag change below would drop the engine while it
    // is being filled.
    d->busy++;
    NqOBJ *dir = d->dir;
    // The sub-level is normally invisible to ray tracing, so the flag has to be lifted before the
    // render, or the private world would have no globe to hit.
    NqSetAttrs(dir, NqPRIMA_RtInvisible, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(engine, NqRM_REF, NULL, NULL, NULL);
    if (NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL)) {
        NqSendMsg(dir, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
        NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
        NqSetAttrs(dir, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    }
    // The record went with the geoid, so not even busy is restored here.
    if (held.deleted()) return nullptr;
    d->busy--;
    return d->engine;
}

// The camera's eye a hair behind its position, and its line of sight.
bool eye_of(NqOBJ *camera, NqVECTOR *eye, NqVECTOR *dir)
{
    if (!camera) return false;
    NqVECTOR p = {0, 0, 0}, aim = {0, 0, 0};
    NqGetAttrs(camera, NqCAMA_Position, &p, NqCAMA_Direction, &aim, NqTAG_END);
    // This is aim - p: the camera's direction attribute is used as a point to look at, not as a
    // vector.
    VSub(dir, &p, &aim);
    // A camera that looks at its own position has no line of sight, and a position that is not
    // finite gives no usable ray.
    if (VNorm(dir) <= 0 || !finite2(p) || !std::isfinite(p.t)) return false;
    NqVECTOR back;
    VMul(&back, dir, 0.00000001);
    VSub(eye, &back, &p); // p - back
    return true;
}

// Reads the surface parameters of the hit the engine found last, so it has to follow a successful
// NqFRM_FINDHIT on the same engine before the next ray is sent.
bool hit_uv(NqOBJ *engine, NqVECTOR *uv)
{
    NqTAG channels[] = {{NqFRCH_MATERIALSPACE, uv}, {NqTAG_END, NULL}};
    return NqSendMsgA3(engine, NqFRM_EVALHIT, NULL, NULL, channels) != NULL;
}

// One ray along the line of sight. The answer is null, with out untouched, when the camera is
// unusable, there is no engine, or the ray passes the globe.
void *view_center(NqOBJ *obj, GeoidData *d, NqOBJ *camera, NqVECTOR *out)
{
    NqVECTOR eye, dir, hit, uv = {0, 0, 0};
    if (!out || !eye_of(camera, &eye, &dir)) return nullptr;
    NqOBJ *engine = (NqOBJ *)get_engine(obj, d);
    if (!engine || !NqSendMsgA3(engine, NqFRM_FINDHIT, &eye, &dir, &hit) || !hit_uv(engine, &uv)) return nullptr;
    return uv_to_lonlat(out, &uv);
}

// Answers the child of that name and creates it, closed, if there is none. With clear set, an
// existing one is emptied first and the same object is returned, so pointers to the level stay
// good.
void *child_level(NqOBJ *obj, bool clear, const char *name)
{
    if (!name) return nullptr;
    NqOBJ *level = child_named(obj, name);
    if (level) {
        if (clear) {
            NqHeld held(level);
            NqOBJ *c;
            // Each removal moves the next child to ordinal 0, so the loop keeps asking for 0 until
            // the level is empty. It also stops if a removal leads to the level's deletion.
            while (!held.deleted() && (c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, 0)))
                NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(1), NULL, c);
        }
        return level;
    }
    level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqLEVA_Open, NqIntToWord(0), NqTAG_END);
    if (level) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, level);
    return level;
}

void add_curve(NqOBJ *level, std::vector<NqVECTOR> *run)
{
    // A curve needs at least two points. A run that long is emptied even when there is no level to
    // take the curve, so the next one starts fresh.
    if (run->size() >= 2 && level) {
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqRA_Name, NqGEOID_CURVENAME, NqNUA_Points3, run->data(),
                                               NqNUA_Count, NqIntToWord((intptr_t)run->size()), NqTAG_END);
        if (curve) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve);
    }
    if (run->size() >= 2) run->clear();
}

// The box seen along the outline of the view: 256 rays through the camera's outline points.
// A hit's v is the latitude's own parameter (v grows northwards, as LONLATTOUV gives it).
int sweep_view(NqOBJ *obj, GeoidData *d, NqOBJ *camera, NqVECTOR *lo, NqVECTOR *hi)
{
    // The corners are set before the first early return, with the lower one at (180, 90) and the
    // upper one at (-180, -90). The first hit therefore replaces both, and a sweep without hits
    // fails the size test in solve_view.
    NqVECTOR eye, dir;
    *lo = NqVECTOR{180, 90, 0};
    *hi = NqVECTOR{-180, -90, 0};
    if (!eye_of(camera, &eye, &dir)) return 0;
    NqOBJ *engine = (NqOBJ *)get_engine(obj, d);
    // Empties the level that holds the curves of the previous sweep. This changes the geoid's
    // children, so solve_view raises busy around the whole sweep to keep the engine.
    NqOBJ *curves = (NqOBJ *)child_level(obj, true, NqGEOID_CROSSECTIONS);
    if (!engine) return 0;
    NqHeld held(obj);
    NqVECTOR st = {0, 0, 0};
    std::vector<NqVECTOR> run;
    bool first = true;
    NqFLOAT u0 = 0;
    for (int i = 0; i < kSweepRays && !held.deleted(); i++) {
        // i = 64 gives 0.25. The last ray is at 255/256, so the starting point of the outline is
        // not sent twice.
        st.r = 0.00390625 * i;
        NqVECTOR q, ray, hit, uv = {0, 0, 0};
        if (!NqSendMsgA3(camera, NqPRIMM_EVALUATE, NqIntToWord(0), &st, &q)) continue;
        // This is q - eye, the direction from the eye through the outline point.
        VSub(&ray, &eye, &q);
        if (VNorm(&ray) <= 0) continue;
        if (NqSendMsgA3(engine, NqFRM_FINDHIT, &eye, &ray, &hit) && hit_uv(engine, &uv)) {
            st.r = uv.r;
            st.s = uv.s;
            NqFLOAT u = uv.r, t = uv.s;
            if (first) {
                // The first hit fixes the turn on which all later longitudes are measured.
                u0 = u;
                first = false;
            } else {
                // Brings u to within half a turn of the first hit. With u0 = 0.95 a hit at 0.05
                // becomes 1.05, so the longitudes run from 162 to 198; left alone, it would be
                // -162 and the box would reach almost around the globe.
                if (u - u0 > 0.5)
                    u -= 1;
                else if (u - u0 < -0.5)
                    u += 1;
                t = std::min<NqFLOAT>(1, std::max<NqFLOAT>(0, t));
            }
            NqVECTOR g, at = {u, t, 0};
            uv_to_lonlat(&g, &at);
            lo->r = std::min(lo->r, g.r), lo->s = std::min(lo->s, g.s);
            hi->r = std::max(hi->r, g.r), hi->s = std::max(hi->s, g.s);
            run.push_back(hit);
        } else {
            // A ray that misses the globe ends the current run, so a view partly past the limb
            // yields separate arcs and not a line across the gap.
            add_curve(curves, &run);
        }
    }
    // The curves' level may have gone with the geoid, so the last run must not be added.
    if (held.deleted()) return 0;
    // The last run has no miss behind it to close it. The answer is 1 even if no ray hit; the
    // caller judges by the box.
    add_curve(curves, &run);
    return 1;
}

void *solve_view(NqOBJ *obj, GeoidData *d, NqOBJ *camera, NqVECTOR *lo, NqVECTOR *hi)
{
    if (!lo || !hi) return nullptr;
    NqHeld held(obj);
    // Held over the sweep, which builds the engine and adds curves; child messages in between
    // would otherwise drop the engine the rays are using.
    d->busy++;
    const int swept = sweep_view(obj, d, camera, lo, hi);
    if (held.deleted()) return nullptr;
    d->busy--;
    // The box has to be wider than 0.0000001 degrees on both axes, which rules out a sweep with a
    // single hit as well as one with none.
    if (swept && hi->r - 0.0000001 > lo->r && hi->s - 0.0000001 > lo->s) {
        normalize_box(lo, hi);
        return (void *)1;
    }
    *lo = d->min;
    *hi = d->max;
    // The stored box is kept only if it covers the whole globe; a lower longitude of -10, for
    // example, is replaced by the full -180 to 180 and -90 to 90.
    if (lo->r > -180 || hi->r < 180 || lo->s > -90.00000000000001 || hi->s < 90.00000000000001) {
        *lo = NqVECTOR{-180, -90, 0};
        *hi = NqVECTOR{180, 90, 0};
    }
    // Null tells the caller that the corners hold the fallback box and not a measured one.
    return nullptr;
}

void *geoid_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &geoid_class);
    if (!c) return nullptr;
    GeoidData *d = idata(cl, c);
    // The reference belongs to the source geoid. The copy starts without an engine, since dropping
    // a shared pointer later would release a reference it does not own.
    d->engine = nullptr;
    // A count taken over from a source at work would never return to zero, and the copy would
    // ignore its child messages from then on.
    d->busy = 0;
    // The pointers must lead to the copy's own children, not to those of the source.
    find_children(d, c);
    NqSendMsgA3(c, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
    return c;
}

void *geoid_assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GeoidData *d = idata(cl, obj);
    NqOBJ *from = (NqOBJ *)p3;
    // The values are taken over only from another geoid; any other source goes to the base class
    // alone.
    if (from && NqObjectIsOfKind(from, NqCLID_GEOID)) {
        const GeoidData *s = idata(cl, from);
        d->level = s->level;
        d->min = s->min;
        d->max = s->max;
    }
    void *answer = NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, p3);
    drop_engine(d); // the source keeps its own
    find_children(d, obj);
    return answer;
}

// The record's children replace the ones the creation made: "geoid-dir" leaves before the
// level reads its children (else every load would add a second one).
void *geoid_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GeoidData *d = idata(cl, obj);
    // Without a file object there is nothing to read, and the geoid is left as it was.
    if (!NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL)) return nullptr;
    drop_engine(d);
    d->busy++;
    if (d->dir) NqSendMsgA3(obj, NqLEVM_REMOVE, NqIntToWord(1), NULL, d->dir);
    // Cleared before reading, so nothing can use the removed sub-level while the new children come
    // in.
    d->dir = d->ellipsoid = nullptr;
    void *answer = nullptr;
    NqAttrHandle(cl, obj, NqRM_READ, p1, p2, p3, &geoid_class, &answer);
    d->busy--;
    // Child messages were ignored during the read, so the pointers are looked up once more at the
    // end.
    find_children(d, obj);
    return answer;
}

// A SET of the level it has already changes nothing and is not announced; every other tag (a
// bound set to the value it has too) is taken as given.
void *geoid_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const GeoidData *d = idata(cl, obj);
    std::vector<NqTAG> rest;
    bool same = false;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        // On a geoid of level 3, a SET of Level 3 and Min passes on only Min.
        if (t->ident == NqGEOIDA_Level && NqWordToInt(t->value) == d->level) {
            same = true;
            continue;
        }
        rest.push_back(*t);
    }
    void *answer = nullptr;
    if (!same) {
        // Nothing was filtered out, so the caller's own list goes on and the copy is not needed.
        NqAttrHandle(cl, obj, NqRM_SET, p1, p2, tags, &geoid_class, &answer);
        return answer;
    }
    if (rest.empty()) return nullptr;
    rest.push_back({NqTAG_END, NULL});
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, rest.data(), &geoid_class, &answer);
    return answer;
}

void *geoid_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A call on the class itself has no GeoidData. Everything but NqRM_CREATE is answered inside
    // this block, so the code that reads the record below is reached only for a geoid.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECACHE) {
            class_icon.release();
            return (void *)1;
        }
        // The icon and the registered texts are released before the base class finishes, and the
        // wire ids go back to 0.
        if (method == NqRCM_FREECLASS) {
            class_icon.release();
            wire_class = wire_method = 0;
            NqClassRegFree(&geoid_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        if (method != NqRM_CREATE && NqAttrHandle(cl, obj, method, p1, p2, p3, &geoid_class, &answer)) return answer;
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // These methods need work of their own around the attribute table, so they have to be caught
    // before NqAttrHandle gets to see them.
    switch (method) {
    case NqRM_CREATE: return geoid_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: return geoid_copy(cl, obj, p1, p2, p3);
    case NqRM_ASSIGN: return geoid_assign(cl, obj, p1, p2, p3);
    case NqRM_READ: return geoid_read(cl, obj, p1, p2, p3);
    case NqRM_SET: return geoid_set(cl, obj, p1, p2, (NqTAG *)p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &geoid_class, &answer)) return answer;
    GeoidData *d = idata(cl, obj);
    switch (method) {
    // The engine's reference is given back while the record still exists; after the base class has
    // run, it must not be touched.
    case NqRM_DELETE: drop_engine(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_CHILDCHANGED:
        answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // A change from outside makes the rendered world stale. The engine is only dropped here
        // and is built again when the next ray needs it.
        if (d->busy == 0) {
            drop_engine(d);
            find_children(d, obj);
        }
        return (void *)1;
    case NqPRIMM_EVALUATE: {
        NqVECTOR wrapped;
        // The geoid is evaluated as its ellipsoid, with parameters outside 0 to 1 wrapped first.
        if (!d->ellipsoid || !wrap_uv((const NqVECTOR *)p2, &wrapped)) return nullptr;
        return NqSendMsgA3(d->ellipsoid, NqPRIMM_EVALUATE, p1, &wrapped, p3);
    }
    case NqGEOIDM_WRAPUV: return wrap_uv((const NqVECTOR *)p1, (NqVECTOR *)p3);
    case NqGEOIDM_NORMALIZEBOX: return normalize_box((NqVECTOR *)p1, (NqVECTOR *)p3);
    case NqGEOIDM_GEODETICTOPOS: return geodetic_to_pos(d, (const NqVECTOR *)p1, (NqVECTOR *)p3);
    case NqGEOIDM_RADIALDIRECTION: return radial_direction(d, (const NqVECTOR *)p1, (NqVECTOR *)p3);
    case NqGEOIDM_GETENGINE: return get_engine(obj, d);
    case NqGEOIDM_SOLVEVIEWINTERSECTION: return solve_view(obj, d, (NqOBJ *)p1, (NqVECTOR *)p2, (NqVECTOR *)p3);
    case NqGEOIDM_VIEWCENTER: return view_center(obj, d, (NqOBJ *)p1, (NqVECTOR *)p3);
    case NqGEOIDM_UVTOLONLAT: return uv_to_lonlat((NqVECTOR *)p1, (const NqVECTOR *)p3);
    case NqGEOIDM_LONLATTOUV: return lonlat_to_uv((const NqVECTOR *)p1, (NqVECTOR *)p3);
    case NqGEOIDM_CHILDLEVEL: return child_level(obj, p1 != NULL, (const char *)p3);
    case NqGEOIDM_PASSTHROUGH: return p3;
    // Uses the degree forms of the projection, not the metre ones, so x is already the longitude;
    // the height passes through unchanged.
    case NqGEOIDM_MERCATORTOLONLAT: {
        const NqVECTOR *m = (const NqVECTOR *)p1;
        NqVECTOR *g = (NqVECTOR *)p3;
        if (!m || !g) return nullptr;
        *g = NqVECTOR{x2lon_d(m->r), y2lat_d(m->s), m->t};
        return g;
    }
    case NqGEOIDM_EVALUATELONLAT: return evaluate_lonlat(d, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

extern "C" {

// In the _d functions the projected plane is scaled to degrees, so x equals the longitude and only
// y needs a formula.
double lon2x_d(double lon) { return lon; }
double x2lon_d(double x) { return x; }
// Latitude 45 gives about 50.5 and the equator gives 0. The value grows without bound towards the
// poles, so the latitude should lie strictly between -90 and 90.
double lat2y_d(double lat) { return kDegrees * log(tan(lat / kDegrees / 2 + kQuarterPi)); }
// The inverse of lat2y_d: about 50.5 gives 45 again, and any finite y stays within -90 to 90.
double y2lat_d(double y) { return kDegrees * (2 * atan(exp(y / kDegrees)) - kHalfPi); }
// The _m functions use metres on a sphere of radius kMercatorRadius: longitude 180 gives about
// 20037508.
double lon2x_m(double lon) { return kMercatorRadius * lon / kDegrees; }
double x2lon_m(double x) { return kDegrees * x / kMercatorRadius; }
double lat2y_m(double lat) { return kMercatorRadius * log(tan(lat / kDegrees / 2 + kQuarterPi)); }
double y2lat_m(double y) { return kDegrees * (2 * atan(exp(y / kMercatorRadius)) - kHalfPi); }

} // extern "C"

int NqRegisterGeoidClass(NqAPP *app)
{
    // Both this list and the definition are static because the definition points to the list and
    // has to outlast the call.
    static NqTAG tags[] = {{NqRCA_Name, (void *)"geoid"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_GEOID, geoid_dispatch, (int)sizeof(GeoidData),
                                   "nqgeoid",    "nqearth",    geoid_texts,    2,
                                   tags,         NULL};
    // A repeated call succeeds without registering again.
    if (geoid_reg.cl && NqClassFind(NqCLID_GEOID)) return 1;
    geoid_reg.app = app;
    // The level class must already be there, while the sphere and the mapping that geoid_create
    // makes are registered on the way. The chain stops at the first failure, so the geoid is
    // registered only once everything before it has succeeded.
    if (!NqClassFind(NqCLID_LEVEL) || !NqRegisterSphereClass(app) || !NqRegisterSphereMappingClass(app) ||
        !NqRegisterAscChannelClass(app) || !NqClassRegister(app, &def, &geoid_reg))
        return 0;
    NqSetClassAttrs(NqCLID_GEOID, NqRCA_Description, NqClassRegText(&geoid_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
