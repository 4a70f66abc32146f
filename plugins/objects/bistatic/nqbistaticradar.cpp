// The radar pair (3006, "nqbistaticradar", a radar base): its receivers and transmitters, the
// geometry child that keeps one base line per pair, readiness and the solutions below it.
#include "plugins/objects/bistatic/nqbistaticradar.h"

#include <stddef.h>
#include <stdio.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/nqcolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "plugins/objects/bistatic/nqbibaseline.h"
#include "plugins/objects/bistatic/nqradargeom.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "nqradarclass.h"

namespace {

NqLOCALE radar_texts[] = {{(char *)"DefaultName", (char *)"Radar", 0},
                          {(char *)"ClassName", (char *)"Radar geometry, consisting of a sensor and transmitters", 0}};

// Filled by NqRegisterBistaticRadarClass; the one-argument idata() reads cl from it, so that form
// needs the class to be registered.
NqCLASSREG radar_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 2;
// Bits of nqidata_radar::flags. F_ALL is their sum, 1 + 2 + 4 = 7, and the upper limit of the
// Flags attribute, so a new bit must be added to it too.
const NqINT F_BASEPLANE = 1, F_FRESHNEL = 2, F_ENABLE = 4, F_ALL = 7;
const NqINT BUSY = 1;
// Private attribute ids placed right behind the public FreshnelAmplitude. An attribute added to
// the header with the next number would clash with them.
const NqINT KEPT_FLAGS = NqBISTATICRADARA_FreshnelAmplitude + 1, KEPT_SERIAL = KEPT_FLAGS + 1;

// The busy member has no row in radar_attrs, so it is no attribute of the radar; flags packs the
// three switches into one word.
struct nqidata_radar {
    NqINT serial;
    NqINT busy;
    NqINT flags;
    NqINT profile;
    NqFLOAT amplitude;
};

// The header line announces 16 columns, 16 rows, 3 colours and 1 character per pixel, so three
// colour lines and sixteen rows must follow it.
const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "..X.........X...", "...X.......X....", "....X.....X.....", ".....X...X......", "......X.X.......",
    ".......X........", ".......X........", "....XXXXXXX.....", "...X.......X....", "..X.........X...",
    ".X...........X..", "X.............X.", "       ..       ", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clbistaticradar", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

const size_t FLAGS = offsetof(nqidata_radar, flags);

// Enable, Freshnel and BasePlane each stand for one bit of the flags word; the hidden, read-only
// Flags row covers the same word whole and has a save mark. The empty entry ends the table and
// must stay last.
const NqTAGNAME radar_attrs[] = {
    nqpair::flag_row<FLAGS, F_ENABLE>("Enable", NqBISTATICRADARA_Enable).animated(),
    nqpair::flag_row<FLAGS, F_FRESHNEL>("Freshnel", NqBISTATICRADARA_Freshnel).animated(),
    nqpair::flag_row<FLAGS, F_BASEPLANE>("BasePlane", NqBISTATICRADARA_BasePlane).animated(),
    NqField("Profile", NqBISTATICRADARA_Profile, NqTID_INTEGER, NqIN(nqidata_radar, profile))
        .range(NqBISTATICRADARPROFILE_ALL, NqBISTATICRADARPROFILE_SUBMARINE)
        .animated()
        .hidden(),
    NqField("FreshnelAmplitude", NqBISTATICRADARA_FreshnelAmplitude, NqTID_FLOAT, NqIN(nqidata_radar, amplitude))
        .range(0, 1)
        .animated()
        .hidden()
        .saved(3, 2),
    NqField("Flags", KEPT_FLAGS, NqTID_INTEGER, NqIN(nqidata_radar, flags))
        .range(0, F_ALL)
        .refused()
        .readonly()
        .hidden()
        .saved(1),
    NqField("Serial", KEPT_SERIAL, NqTID_INTEGER, NqIN(nqidata_radar, serial)).readonly().hidden().saved(2),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// Values follow the member order of nqidata_radar. A new radar starts with flags 1 | 4 = 5: base
// plane and enable on, Freshnel off.
const nqidata_radar radar_defaults = {0, 0, F_BASEPLANE | F_ENABLE, NqBISTATICRADARPROFILE_ALL, 0.0};

nqidata_radar *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_radar *)NqCL_IADDR(cl, obj); }
nqidata_radar *idata(NqOBJ *obj) { return idata(radar_reg.cl, obj); }

// ---- the geometry ----

NqOBJ *geometry(NqOBJ *obj)
{
    for (NqOBJ *c : nqradar::children(obj))
        if (NqObjectIsOfKind(c, NqCLID_RADARGEOM)) return c;
    // No geometry child yet: the new one is given the radar's present switches and amplitude at
    // creation, so it starts in step with them.
    const nqidata_radar *d = idata(obj);
    const NqFLOAT amplitude = d->amplitude;
    NqOBJ *geom = (NqOBJ *)NqObjectCreate(NqCLID_RADARGEOM, NqRA_Name, "geom", NqRADARGEOMA_Freshnel,
                                          NqIntToWord((d->flags & F_FRESHNEL) != 0), NqRADARGEOMA_BasePlane,
                                          NqIntToWord((d->flags & F_BASEPLANE) != 0), NqRADARGEOMA_FreshnelAmplitude,
                                          &amplitude, NqTAG_END);
    if (geom) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, geom);
    return geom;
}

// A copy by value of what a base line needs from a site, so the lists in update_geometry stay
// valid whatever later messages do to the children.
struct Site {
    std::string name;
    NqVECTOR position;
    NqFLOATCOLOR color;
    NqFLOAT mhz;
};

Site site_of(NqOBJ *o, bool transmitter)
{
    // A receiver keeps the white and the 1.0, as colour and frequency are asked of transmitters
    // alone.
    Site s = {"", {0, 0, 0}, {1, 1, 1, 1}, 1.0};
    char *name = NULL;
    NqGetAttrs(o, NqRA_Name, &name, NqPRIMA_Position, &s.position, NqTAG_END);
    if (name) s.name = name;
    if (transmitter) NqGetAttrs(o, NqPRIMA_Color, &s.color, NqTRANSMITTERA_Frequency, &s.mhz, NqTAG_END);
    return s;
}

// Collects the sites first, then asks the geometry for one line per pair: 2 receivers and 3
// transmitters make 6 requests, indexed (0,0) to (1,2). Answers NULL when there is no geometry or
// when it or the radar is deleted on the way.
void *update_geometry(NqOBJ *obj)
{
    NqHeld held(obj);
    NqOBJ *geom = geometry(obj);
    if (!geom || held.deleted()) return NULL;
    NqHeld geom_held(geom);
    std::vector<Site> receivers, transmitters;
    for (NqOBJ *c : nqradar::children(obj)) {
        // The scan ends as soon as either list holds NqBISTATIC_MAXSITES entries, which bounds the
        // number of pairs; sites further on in child order get no line.
        if (receivers.size() >= NqBISTATIC_MAXSITES || transmitters.size() >= NqBISTATIC_MAXSITES) break;
        if (NqObjectIsOfKind(c, NqCLID_RECEIVER))
            receivers.push_back(site_of(c, false));
        else if (NqObjectIsOfKind(c, NqCLID_TRANSMITTER))
            transmitters.push_back(site_of(c, true));
    }
    std::vector<NqOBJ *> lines;
    lines.reserve(receivers.size() * transmitters.size());
    for (size_t i = 0; i < receivers.size(); i++)
        for (size_t j = 0; j < transmitters.size(); j++) {
            // The previous request may have deleted the geometry, so this is checked before each
            // new one.
            if (geom_held.deleted()) return NULL;
            char name[NqBISTATIC_MAXNAME + 1];
            // The receiver's name comes first, as in "R1-T2"; a longer result is cut to
            // NqBISTATIC_MAXNAME characters.
            snprintf(name, sizeof name, "%s-%s", receivers[i].name.c_str(), transmitters[j].name.c_str());
            NqVECTOR points[2] = {receivers[i].position, transmitters[j].position};
            NqTAG tags[] = {{NqRA_Name, name},
                            {NqBIBASELINEA_Frequency, &transmitters[j].mhz},
                            {NqPRIMA_Color, &transmitters[j].color},
                            {NqPRIMA_Points, points},
                            {NqTAG_END, NULL}};
            if (NqOBJ *line =
                    (NqOBJ *)NqSendMsgA3(geom, NqRADARGEOMM_MAKEBASELINE, NqIntToWord(i), NqIntToWord(j), tags))
                lines.push_back(line);
        }
    if (geom_held.deleted()) return NULL;
    // Hands over the lines gathered in this run; without a receiver or a transmitter the count is
    // 0 and the message is still sent.
    NqSendMsgA3(geom, NqBIBASEM_PRUNE, NqIntToWord(lines.size()), NqIntToWord(NqCLID_BIBASELINE), lines.data());
    return (void *)1;
}

// The update runs once, however many children it touches.
void *guarded_update(NqOBJ *obj)
{
    nqidata_radar *d = idata(obj);
    // A nested call, such as one from NqPRIMM_CHILDCHANGED while lines are being made, ends here
    // with NULL and the outer run carries on.
    if (d->busy & BUSY) return NULL;
    NqHeld held(obj);
    d->busy |= BUSY;
    void *answer = NqSendMsgA(obj, NqBISTATICRADARM_UPDATEGEOMETRY, NULL);
    // Left set, the bit would block later updates; it is cleared through a fresh idata() and only
    // if the radar outlived the message.
    if (!held.deleted()) idata(obj)->busy &= ~BUSY;
    return answer;
}

// Declared ahead because radar_class needs its address, and its body in turn needs radar_class.
void radar_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS radar_class = {radar_attrs, &radar_defaults, "Radar", nullptr, radar_changed, nullptr};

// The switches and the amplitude go to the geometry child (made when missing), whose base lines
// are then made anew.
void radar_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    nqradar::animate(radar_class, obj, taken, why);
    if (why == NqACH_READ) return;
    bool geometric = false;
    // Enable and Profile are not geometric: a change to them alone leaves the child untouched.
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++)
        geometric |= t->ident == NqBISTATICRADARA_Freshnel || t->ident == NqBISTATICRADARA_BasePlane ||
                     t->ident == NqBISTATICRADARA_FreshnelAmplitude;
    if (!geometric) return;
    NqHeld held(obj);
    NqOBJ *geom = geometry(obj);
    if (!geom || held.deleted()) return;
    const nqidata_radar *d = idata(obj);
    const NqFLOAT amplitude = d->amplitude;
    NqSetAttrs(geom, NqRADARGEOMA_Freshnel, NqIntToWord((d->flags & F_FRESHNEL) != 0), NqRADARGEOMA_BasePlane,
               NqIntToWord((d->flags & F_BASEPLANE) != 0), NqRADARGEOMA_FreshnelAmplitude, &amplitude, NqTAG_END);
    if (!held.deleted()) guarded_update(obj);
}

void *radar_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    const int n = counter.load();
    nqradar::default_name(name, sizeof name, &radar_reg, counter);
    NqTAG named[] = {{NqRA_Name, name}, {NqLEVA_Open, NqIntToWord(1)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &radar_class);
    // Written after creation, since the instance data exists only then. n was read before
    // default_name received the counter, so a counter of 4 gives serial 5.
    if (o) idata(cl, o)->serial = n + 1;
    return o;
}

NqOBJ *new_site(NqOBJ *obj, NqCLID clid, const char *name)
{
    NqOBJ *site =
        name ? (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END) : (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (site) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, site);
    return site;
}

// Counts direct children only: one receiver with one transmitter gives 0, with two transmitters 1.
void *is_ready(NqOBJ *obj)
{
    int receivers = 0, transmitters = 0;
    for (NqOBJ *c : nqradar::children(obj)) {
        receivers += NqObjectIsOfKind(c, NqCLID_RECEIVER) ? 1 : 0;
        transmitters += NqObjectIsOfKind(c, NqCLID_TRANSMITTER) ? 1 : 0;
    }
    return NqIntToWord(receivers >= 1 && transmitters >= 2);
}

// Searches depth first in child order and returns the first solution with the id. Plain sublevels
// are entered, solutions are not; a NULL level or a depth beyond 1000 ends that branch with NULL.
NqOBJ *find_solution(NqOBJ *level, NqINT target_id, int depth)
{
    if (!level || depth > 1000) return NULL;
    for (NqOBJ *c : nqradar::children(level)) {
        if (NqObjectIsOfKind(c, NqCLID_SOLUTION)) {
            NqINT id = 0;
            NqGetAttrs(c, NqSOLUTIONA_TargetId, &id, NqTAG_END);
            if (id == target_id) return c;
        } else if (NqObjectIsOfKind(c, NqCLID_LEVEL)) {
            if (NqOBJ *found = find_solution(c, target_id, depth + 1)) return found;
        }
    }
    return NULL;
}

// A copy for the user is a radar of its own number; the undo journal's copy of the state (into
// memory of its own) keeps the number.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &radar_class);
    if (c) {
        // The original may be copied in the middle of an update; a BUSY bit taken over from it
        // would keep guarded_update from running on the copy.
        idata(cl, c)->busy = 0;
        if (!p1) idata(cl, c)->serial = counter.fetch_add(1);
    }
    return c;
}

// Creation, copying and reading come before NqAttrHandle because they need steps of their own
// around the attribute code. A message with obj equal to cl is meant for the class itself, so the
// instance branches for copying and reading leave it out.
void *radar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return radar_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return copy(cl, obj, p1, p2, p3);
    if (method == NqRM_READ && (NqOBJ *)cl != obj) {
        // The record's geometry is taken as saved: its children arriving rebuild nothing.
        NqHeld held(obj);
        idata(cl, obj)->busy |= BUSY;
        NqAttrHandle(cl, obj, method, p1, p2, p3, &radar_class, &answer);
        if (!held.deleted()) idata(cl, obj)->busy &= ~BUSY;
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &radar_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &radar_reg, &class_icon, nullptr, &answer)) return answer;
    switch (method) {
    case NqBISTATICRADARM_NEWTRANSMITTER: return new_site(obj, NqCLID_TRANSMITTER, (const char *)p3);
    case NqBISTATICRADARM_NEWRECEIVER: return new_site(obj, NqCLID_RECEIVER, (const char *)p3);
    // p1 may name a level to start from; without it the search covers the radar's own children.
    case NqBISTATICRADARM_FINDSOLUTION: return find_solution(p1 ? (NqOBJ *)p1 : obj, (NqINT)NqWordToInt(p3), 0);
    case NqBISTATICRADARM_ISREADY: return is_ready(obj);
    case NqBISTATICRADARM_RESERVED: return NULL;
    // Runs without looking at BUSY, which guarded_update has already set when it sends this
    // message.
    case NqBISTATICRADARM_UPDATEGEOMETRY: return update_geometry(obj);
    // Asking for the geometry creates and adds the child when there is none.
    case NqBISTATICRADARM_GETGEOMETRY: return geometry(obj);
    case NqPRIMM_CHILDCHANGED: {
        NqHeld held(obj);
        NqOBJ *child = (NqOBJ *)p3;
        // Changes to other children, the geometry among them, start no update.
        if (child && (NqObjectIsOfKind(child, NqCLID_RECEIVER) || NqObjectIsOfKind(child, NqCLID_TRANSMITTER)))
            guarded_update(obj);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_ASSIGN:
        // The kind check matters because idata() is applied to the source as well, which must
        // therefore have a radar's instance data.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_BISTATICRADAR)) {
            idata(cl, obj)->flags = idata(cl, (NqOBJ *)p3)->flags;
            idata(cl, obj)->serial = idata(cl, (NqOBJ *)p3)->serial;
        }
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBistaticRadarClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE,
                                   NqCLID_BISTATICRADAR,
                                   radar_dispatch,
                                   (int)sizeof(nqidata_radar),
                                   "nqbistaticradar",
                                   "nqbistatic",
                                   radar_texts,
                                   2,
                                   tags,
                                   NULL};
    if (radar_reg.cl && NqClassFind(NqCLID_BISTATICRADAR)) return 1;
    radar_reg.app = app;
    // The classes a radar works with are registered first and its own last; any failure gives 0.
    if (!NqRegisterSolutionClass(app) || !NqRegisterReceiverClass(app) || !NqRegisterTransmitterClass(app) ||
        !NqRegisterRadargeomClass(app) || !NqRegisterBibaseLineClass(app) || !NqClassRegister(app, &def, &radar_reg))
        return 0;
    // The text is fetched through radar_reg, so this has to follow the registration that fills it.
    NqSetClassAttrs(NqCLID_BISTATICRADAR, NqRCA_Description, NqClassRegText(&radar_reg, nqradar::T_CLASSNAME),
                    NqTAG_END);
    return 1;
}
