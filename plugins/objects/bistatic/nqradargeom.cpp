// The radar geometry (3057, "nqradargeom", a radar base): one base line per receiver and
// transmitter pair, made or updated in place, with the pair's Fresnel ellipsoid and base plane
// while their switches are on.
#include "plugins/objects/bistatic/nqradargeom.h"

#include <math.h>
#include <stddef.h>

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/nqcolor.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqpolygon.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "plugins/objects/bistatic/nqbibaseline.h"
#include "nqradarclass.h"

namespace {

// Answers messages that find, make or prune the children drawn for radar pairs. A make message
// looks up the pair's line and changes or creates it, then reads the object's flags to decide
// whether the ellipsoid and the plane are brought up to date under names derived from the line's.
// Setting one of the class's own attributes leads to a prune message, which drops children whose
// switch is off. Lookups share one mutex-guarded map of child places, and an object's entry goes
// when the object is deleted. The class must be registered first, because the methods reach their
// data through the registration record.
NqLOCALE geom_texts[] = {{(char *)"DefaultName", (char *)"Radargeom", 0},
                         {(char *)"ClassName", (char *)"Radar geometry", 0}};

NqCLASSREG geom_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 1;
// One bit per switch, with F_ALL = 1 + 2 + 4 as the upper limit of the Flags row. A further switch
// needs its bit in F_ALL too, or the range would cut it off.
const NqINT F_BASEPLANE = 1, F_FRESHNEL = 2, F_GEOID = 4, F_ALL = 7;
const NqFLOAT FADE = 0.5;
const NqFLOAT FLOOR_HEIGHT = -0.1; // a base plane's lower edge without Geoid
const NqFLOAT GEOID_DROP = 0.9;    // with Geoid: a tenth of the way to the earth's centre
const NqINT KEPT_FLAGS = NqRADARGEOMA_Geoid + 1;

struct nqidata_radargeom {
    NqINT flags;
    NqFLOAT amplitude;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "................", ".X............X.", ".XX..........XX.", ".X.XX......XX.X.", ".X...XX..XX...X.",
    ".X.....XX.....X.", ".X...XX..XX...X.", ".X.XX......XX.X.", ".XX..........XX.", ".X............X.",
    "................", "  ............  ", "                ", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clradargeom", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The offset is a template argument of the switch rows, so it has to be a compile-time constant.
// Three rows share this one word and differ only in their bit.
const size_t FLAGS = offsetof(nqidata_radargeom, flags);

const NqTAGNAME geom_attrs[] = {
    nqpair::flag_row<FLAGS, F_FRESHNEL>("Freshnel", NqRADARGEOMA_Freshnel).animated(),
    NqField("FreshnelAmplitude", NqRADARGEOMA_FreshnelAmplitude, NqTID_FLOAT, NqIN(nqidata_radargeom, amplitude))
        .range(0, 1)
        .animated()
        .saved(2, 1),
    nqpair::flag_row<FLAGS, F_BASEPLANE>("BasePlane", NqRADARGEOMA_BasePlane).animated().hidden(),
    nqpair::flag_row<FLAGS, F_GEOID>("Geoid", NqRADARGEOMA_Geoid).animated().hidden(),
    NqField("Flags", KEPT_FLAGS, NqTID_INTEGER, NqIN(nqidata_radargeom, flags))
        .range(0, F_ALL)
        .refused()
        .readonly()
        .hidden()
        .saved(1),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// A new geometry starts with base planes on and ellipsoids off. Amplitude 0 leaves the computed
// Fresnel radius without any added share of the path length.
const nqidata_radargeom geom_defaults = {F_BASEPLANE, 0.0};

nqidata_radargeom *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_radargeom *)NqCL_IADDR(cl, obj); }
// Shorter form for helpers that are not handed the class. It takes the class from geom_reg, so it
// works only after registration.
nqidata_radargeom *idata(NqOBJ *obj) { return idata(geom_reg.cl, obj); }

bool own_tag(NqINT tag)
{
    return tag == NqRADARGEOMA_Freshnel || tag == NqRADARGEOMA_BasePlane || tag == NqRADARGEOMA_FreshnelAmplitude ||
           tag == NqRADARGEOMA_Geoid;
}

// Declared ahead because geom_class stores its address while its body in turn uses geom_class.
void geom_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS geom_class = {geom_attrs, &geom_defaults, "Radargeom", nullptr, geom_changed, nullptr};

// A switch turned off takes its objects away at once; one turned on makes them at the next
// base line of each pair.
void geom_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    nqradar::animate(geom_class, obj, taken, why);
    if (why == NqACH_READ) return;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (own_tag(t->ident)) {
            // One message is enough however many of the tags changed, since prune looks at all the
            // switches it serves in one pass. If a switch was turned on, prune simply finds
            // nothing to remove for it.
            NqSendMsgA(obj, NqRADARGEOMM_PRUNE, NULL);
            return;
        }
}

void *geom_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    nqradar::default_name(name, sizeof name, &geom_reg, counter);
    // The default name goes in front and the caller's list is chained behind it through
    // NqTAG_MORE, so the caller's tags are neither copied nor changed.
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &geom_class);
}

void *prune(NqOBJ *obj)
{
    NqHeld held(obj);
    const NqINT flags = idata(obj)->flags;
    for (NqOBJ *c : nqradar::children(obj)) {
        // Removing a child sends messages, and these may end in the deletion of the geometry
        // itself. The hold lets the loop notice this and stop before it sends to a deleted object.
        if (held.deleted()) return NULL;
        // Children are chosen by class and not by name, so base lines match neither test and stay.
        // The index is not corrected here: with line, sphere and plane at places 0, 1 and 2,
        // removing the sphere moves the plane to 1, and the next lookup at 2 misses and reads the
        // children again.
        if ((nqradar::is_class(c, NqCLID_SPHERE) && !(flags & F_FRESHNEL)) ||
            (nqradar::is_class(c, NqCLID_POLYGON) && !(flags & F_BASEPLANE)))
            NqSendMsgA3(obj, NqLEVM_REMOVE, NULL, NULL, c);
    }
    return NULL;
}

// ---- finding a pair's children ----
//
// An update makes or changes every pair's line, ellipsoid and plane: each is found through an
// index of the geometry's children kept beside the object (line by its indexes, the others by
// name, each to its place among the children). A place is trusted only when the child standing
// there now is one that matches; a miss reads the children afresh, so that whatever changed the
// children (an undo, a removal) is followed.

struct ChildIndex {
    std::unordered_map<long long, intptr_t> lines; // (receiver, transmitter) -> place
    std::unordered_map<std::string, intptr_t> named;
};
// Guards the map and every entry in it. It is not recursive and stays locked while children are
// queried, so nothing those queries run may come back into the lookups, append or forget_index on
// the same thread.
std::mutex index_lock;
std::unordered_map<NqOBJ *, ChildIndex> indexes;

long long pair_key(intptr_t receiver, intptr_t transmitter)
{
    // The receiver fills the upper 32 bits and the transmitter the lower: receiver 2 and
    // transmitter 3 give 2 * 4294967296 + 3 = 8589934595. Without the unsigned cast a transmitter
    // of -1 would be sign-extended and overwrite the receiver's half.
    return (long long)(uint32_t)receiver << 32 | (uint32_t)transmitter;
}

bool is_line(NqOBJ *c, intptr_t receiver, intptr_t transmitter)
{
    // The kind is checked first so that only base lines get the message. Mind the order: the
    // transmitter travels in the first parameter and the receiver in the last.
    return c && NqObjectIsOfKind(c, NqCLID_BIBASELINE) &&
           NqSendMsgA3(c, NqBIBASELINEM_MATCHIDS, NqIntToWord(transmitter), NULL, NqIntToWord(receiver));
}

NqOBJ *find_baseline(NqOBJ *obj, intptr_t receiver, intptr_t transmitter)
{
    std::lock_guard<std::mutex> hold(index_lock);
    // Creates an empty entry on the first lookup for this geometry, which then misses and fills
    // itself from the children.
    ChildIndex &x = indexes[obj];
    const long long key = pair_key(receiver, transmitter);
    auto at = x.lines.find(key);
    if (at != x.lines.end()) {
        NqOBJ *c = nqradar::child(obj, at->second);
        if (is_line(c, receiver, transmitter)) return c;
    }
    // Only the lines are dropped. The named places are checked on their own at each use, so they
    // can stay even if they are stale.
    x.lines.clear();
    NqOBJ *found = NULL;
    const std::vector<NqOBJ *> kids = nqradar::children(obj);
    for (size_t n = 0; n < kids.size(); n++) {
        // Other kinds are skipped but still counted by n, because a place is a position among all
        // the children, not among the lines.
        if (!NqObjectIsOfKind(kids[n], NqCLID_BIBASELINE)) continue;
        NqINT r = 0, t = 0;
        NqGetAttrs(kids[n], NqBIBASELINEA_ReceiverId, &r, NqBIBASELINEA_TransmitterId, &t, NqTAG_END);
        x.lines.emplace(pair_key(r, t), (intptr_t)n);
        // The loop runs on after a match so that one pass indexes every line. If two lines carry
        // the same ids, the first wins both here and in emplace, which leaves an existing key
        // alone.
        if (!found && r == receiver && t == transmitter) found = kids[n];
    }
    return found;
}

NqOBJ *find_named(NqOBJ *obj, const char *name)
{
    std::lock_guard<std::mutex> hold(index_lock);
    ChildIndex &x = indexes[obj];
    auto at = x.named.find(name);
    if (at != x.named.end()) {
        NqOBJ *c = nqradar::child(obj, at->second);
        if (c && nqradar::named(c, name)) return c;
    }
    x.named.clear();
    NqOBJ *found = NULL;
    const std::vector<NqOBJ *> kids = nqradar::children(obj);
    for (size_t n = 0; n < kids.size(); n++) {
        char *own = NULL;
        NqGetAttrs(kids[n], NqRA_Name, &own, NqTAG_END);
        // A child without a name cannot be a key, and building a std::string from a null pointer
        // is undefined.
        if (!own) continue;
        x.named.emplace(own, (intptr_t)n);
        if (!found && strcmp(own, name) == 0) found = kids[n];
    }
    return found;
}

// `made` appended as the last child, its place noted.
void append(NqOBJ *obj, NqOBJ *made, const char *name, intptr_t receiver, intptr_t transmitter, bool line)
{
    // Sent before the lock is taken, so that code run by the insertion may itself use the index.
    NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, made);
    NqINT count = 0;
    NqGetAttrs(obj, NqLEVA_SubCount, &count, NqTAG_END);
    // The place is noted only if the new child really stands last: five children after the
    // insertion mean place 4. Otherwise nothing is noted and the next lookup finds it by reading
    // the children.
    if (count <= 0 || nqradar::child(obj, count - 1) != made) return;
    std::lock_guard<std::mutex> hold(index_lock);
    ChildIndex &x = indexes[obj];
    if (line)
        x.lines.emplace(pair_key(receiver, transmitter), count - 1);
    else if (name)
        x.named.emplace(name, count - 1);
}

void forget_index(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(index_lock);
    // An address may be used again by a later object, which should begin with an empty index.
    indexes.erase(obj);
}

// The line's name with a suffix, at most NqBISTATIC_MAXSUFFIXED characters.
void suffixed(char out[NqBISTATIC_MAXSUFFIXED + 1], const char *name, const char *suffix)
{
    NqStrCpy(out, name ? name : "", NqBISTATIC_MAXSUFFIXED + 1);
    NqStrCat(out, suffix, NqBISTATIC_MAXSUFFIXED + 1);
}

// The drawn Fresnel radius of a path of length L (scene units) at F MHz, 0 when there is none.
NqFLOAT fresnel_radius(NqFLOAT L, NqFLOAT F, NqFLOAT a)
{
    // Written as negated comparisons so that a NaN is turned away along with zero and negative
    // values.
    if (!(F > 0) || !(L > 0)) return 0;
    // One scene unit counts as 1e6 metres here, so the ratio is kilometres over four times the
    // gigahertz. L = 0.1 at 100 MHz gives 100 / 0.4 = 250, and 17.31 * sqrt(250) is about 274
    // metres, or 0.000274 units.
    const NqFLOAT ratio = (L / 1000 / 1e-6) / ((F / 1000) * 4);
    const NqFLOAT r = 17.31 * sqrt(ratio) * 1e-6 * (1 - a) + a * L;
    // Keeps the radius between a hundredth of the path and its full length. The 0.000274 above
    // with amplitude 0 is raised to 0.001 for L = 0.1, while amplitude 0.5 gives about 0.0501 and
    // passes unchanged.
    return r < 0.01 * L ? 0.01 * L : fmin(r, L);
}

void fresnel(NqOBJ *obj, const char *name, const NqFLOATCOLOR *col, const NqVECTOR &A, const NqVECTOR &B, NqFLOAT F)
{
    char own[NqBISTATIC_MAXSUFFIXED + 1];
    suffixed(own, name, NqRADARGEOM_FRESHNELSUFFIX);
    NqVECTOR d, mid;
    VSub(&d, &A, &B); // B - A
    VMid(&mid, &A, &B);
    NqFLOAT radius = fresnel_radius(VLen(&d), F, idata(obj)->amplitude);
    if (radius <= 0) return;
    NqVECTOR perp, up;
    VGetPerpVect(&d, &perp, &up);
    VNorm(&perp);
    // t becomes a point one radius away from the middle of the path, at right angles to it. With
    // the two ends it gives the sphere the three points it is shaped by.
    NqVECTOR t = perp;
    VFMul(&t, radius);
    VFAdd(&t, &mid);
    NqOBJ *sphere = find_named(obj, own);
    if (sphere) {
        NqSetAttrs(sphere, NqRA_Name, own, NqPRIMA_Color, col, NqSPHA_Center, &mid, NqSPHA_Radius, &radius, NqTAG_END);
    } else {
        // Fade is set only at creation, so a value changed later survives the updates above.
        const NqFLOAT fade = FADE;
        sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, own, NqPRIMA_Color, col, NqSPHA_Center, &mid,
                                         NqSPHA_Radius, &radius, NqPRIMA_Fade, &fade, NqTAG_END);
        if (!sphere) return;
        append(obj, sphere, own, 0, 0, false);
    }
    NqVECTOR a = A, b = B;
    NqSendMsgA3(sphere, NqSPHM_SPHEROID, &a, &b, &t);
}

void base_plane(NqOBJ *obj, const char *name, const NqFLOATCOLOR *col, const NqVECTOR &A, const NqVECTOR &B)
{
    char own[NqBISTATIC_MAXSUFFIXED + 1];
    suffixed(own, name, NqRADARGEOM_PLANESUFFIX);
    // The corners run along the path and back, so points 2 and 3 lie under B and A and form the
    // lower edge. Swapping them would make the outline cross itself.
    NqVECTOR q[4] = {A, B, B, A};
    if (idata(obj)->flags & F_GEOID) {
        VFMul(&q[2], GEOID_DROP);
        VFMul(&q[3], GEOID_DROP);
    } else {
        q[2].s = q[3].s = FLOOR_HEIGHT;
    }
    if (NqOBJ *plane = find_named(obj, own)) {
        // The point count is not sent again, as the plane was created with four points and q has
        // four.
        NqSetAttrs(plane, NqPOLYGONA_Points, q, NqPRIMA_Color, col, NqTAG_END);
        return;
    }
    const NqFLOAT fade = FADE;
    NqOBJ *plane = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, q,
                                           NqPRIMA_Color, col, NqRA_Name, own, NqPRIMA_Fade, &fade, NqTAG_END);
    if (plane) append(obj, plane, own, 0, 0, false);
}

void *make_baseline(NqOBJ *obj, intptr_t i, intptr_t j, NqTAG *tags)
{
    const char *name = (const char *)NqTagVal(tags, NqRA_Name, NULL);
    const NqFLOATCOLOR *col = (const NqFLOATCOLOR *)NqTagVal(tags, NqPRIMA_Color, NULL);
    const NqVECTOR *P = (const NqVECTOR *)NqTagVal(tags, NqPRIMA_Points, NULL);
    static const NqFLOAT ONE_MHZ = 1.0;
    // A missing tag and a tag holding a null pointer both end up as 1 MHz, the second through the
    // check further down.
    const NqFLOAT *F = (const NqFLOAT *)NqTagVal(tags, NqBIBASELINEA_Frequency, (void *)&ONE_MHZ);
    if (!name || !col || !P) NqFAIL(NULL, "nqradargeom: a base line needs its name, colour and two points");
    if (!F) F = &ONE_MHZ;
    NqHeld held(obj);
    const NqVECTOR A = P[0], B = P[1];
    const NqFLOAT mhz = *F;
    NqOBJ *line = find_baseline(obj, i, j);
    if (line) {
        // The ids are left out because the line was found by them.
        NqSetAttrs(line, NqRA_Name, name, NqPRIMA_Color, col, NqPRIMA_Points, P, NqBIBASELINEA_Frequency, F, NqTAG_END);
    } else {
        line = (NqOBJ *)NqObjectCreate(NqCLID_BIBASELINE, NqRA_Name, name, NqBIBASELINEA_Frequency, F,
                                       NqBIBASELINEA_TransmitterId, NqIntToWord(j), NqBIBASELINEA_ReceiverId,
                                       NqIntToWord(i), NqPRIMA_Color, col, NqPRIMA_Points, P, NqTAG_END);
        if (line) append(obj, line, NULL, i, j, true);
    }
    // Creating or changing the line may delete the geometry, whose flags must not be read after
    // that. The same check follows the ellipsoid for the same reason.
    if (held.deleted()) return NULL;
    if (idata(obj)->flags & F_FRESHNEL) fresnel(obj, name, col, A, B, mhz);
    if (held.deleted()) return NULL;
    if (idata(obj)->flags & F_BASEPLANE) base_plane(obj, name, col, A, B);
    return line;
}

void *geom_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return geom_create(cl, obj, p1, p2, (NqTAG *)p3);
    // The class object receives messages here too but has no index entry, so only real objects are
    // forgotten.
    if (method == NqRM_DELETE && (NqOBJ *)cl != obj) forget_index(obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &geom_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &geom_reg, &class_icon, nullptr, &answer)) return answer;
    switch (method) {
    // The transmitter comes in the third parameter here but in the second for the make message,
    // whose third carries the tags.
    case NqRADARGEOMM_FINDBASELINE: return find_baseline(obj, NqWordToInt(p1), NqWordToInt(p3));
    case NqRADARGEOMM_MAKEBASELINE: return make_baseline(obj, NqWordToInt(p1), NqWordToInt(p2), (NqTAG *)p3);
    case NqRADARGEOMM_PRUNE: return prune(obj);
    case NqRM_ASSIGN:
        // The kind is tested first because an object of another class has no data block of this
        // layout to read.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_RADARGEOM))
            idata(cl, obj)->flags = idata(cl, (NqOBJ *)p3)->flags;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterRadargeomClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    // The 2 is the number of rows in geom_texts and has to follow it.
    static const NqCLASSDEF def = {NqCLID_BIBASE, NqCLID_RADARGEOM,
                                   geom_dispatch, (int)sizeof(nqidata_radargeom),
                                   "nqradargeom", "nqbistatic",
                                   geom_texts,    2,
                                   tags,          NULL};
    // A repeated call succeeds without registering again, provided the class can still be found.
    if (geom_reg.cl && NqClassFind(NqCLID_RADARGEOM)) return 1;
    geom_reg.app = app;
    // The base class and the child classes come before this one, and the first failure ends the
    // chain. The polygon class is only looked up, so it must already be registered by then.
    if (!NqRegisterBibaseClass(app) || !NqRegisterBibaseLineClass(app) || !NqRegisterSphereClass(app) ||
        !NqClassFind(NqCLID_POLYGON) || !NqClassRegister(app, &def, &geom_reg))
        return 0;
    // Comes last because the text is fetched through geom_reg, which the registration is given to
    // fill.
    NqSetClassAttrs(NqCLID_RADARGEOM, NqRCA_Description, NqClassRegText(&geom_reg, nqradar::T_CLASSNAME), NqTAG_END);
    return 1;
}
