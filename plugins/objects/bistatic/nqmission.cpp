// The mission (2995, "nqmission", a radar base): radar pairs, targets and surveillance volumes,
// and for each target and radar pair a solution of one bistatic object per site pair, rebuilt
// when a target, a receiver or a transmitter below it changes.
#include "plugins/objects/bistatic/nqmission.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "nqradarclass.h"

namespace {

// Keeps the solutions of a mission in step with its targets and radars. A child's change enters
// through child_changed, which asks for one target or all of them to be updated; update_solution
// then visits each radar, and update_in finds or makes the solution there and sends it every
// receiver and transmitter pair. The busy flag in the instance data stops changes made by that
// work from starting it again. Objects may vanish while messages run, so NqHeld guards are checked
// between steps. Saving and loading share one fixed field order and a record version.
NqLOCALE mission_texts[] = {{(char *)"DefaultName", (char *)"Varkelon", 0},
                            {(char *)"ClassName", (char *)"Passive Radar", 0}};

NqCLASSREG mission_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 1;
const NqINT BUSY = 1;         // a rebuild that a child's change started is under way
const size_t MOST_SITES = 99; // the records a radar's walk collects of each kind

// mission_defaults fills these by position, so the order here and there must match. The text
// belongs to the mission: it is allocated with NqStrDup and released with NqStrFree when replaced.
// busy has neither an attribute row nor a place in the saved record.
struct nqidata_mission {
    NqINT show_bases;
    NqINT busy;
    char *text;
    NqINT color_by;
    NqINT auto_select;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    ".......XX.......", "......X..X......", ".....X....X.....", "....X......X....", "...X...  ...X...",
    "..X...    ...X..", ".X....    ....X.", "..X...    ...X..", "...X...  ...X...", "....X......X....",
    ".....X....X.....", "......X..X......", ".......XX.......", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clmission", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The ranges serve twice: read() looks up the same rows to clamp loaded values, so changing a
// bound here also changes what an old record turns into.
const NqTAGNAME mission_attrs[] = {
    NqField("ShowBases", NqMISSIONA_ShowBases, NqTID_BOOLEAN, NqIN(nqidata_mission, show_bases)).animated(),
    NqField("Text", NqMISSIONA_Text, NqTID_STRING, NqIN(nqidata_mission, text)).hidden(),
    NqField("ColorBy", NqMISSIONA_ColorBy, NqTID_INTEGER, NqIN(nqidata_mission, color_by))
        .range(NqSOLUTIONCOLOR_NONE, NqSOLUTIONCOLOR_TARGET)
        .animated(),
    NqField("AutoSelect", NqMISSIONA_AutoSelect, NqTID_INTEGER, NqIN(nqidata_mission, auto_select))
        .range(0, 1)
        .animated()
        .hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_mission mission_defaults = {1, 0, nullptr, NqSOLUTIONCOLOR_TARGET, 0};

// Declared ahead because the two need each other: mission_class stores this function, and its body
// passes mission_class on.
void mission_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS mission_class = {mission_attrs, &mission_defaults, "Mission", nullptr, mission_changed, nullptr};

void mission_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why) { nqradar::animate(mission_class, obj, taken, why); }

nqidata_mission *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_mission *)NqCL_IADDR(cl, obj); }

void *mission_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    nqradar::default_name(name, sizeof name, &mission_reg, counter);
    NqTAG named[] = {{NqRA_Name, name}, {NqLEVA_Open, NqIntToWord(1)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &mission_class);
    // The text is never missing: an empty one until a value is given.
    if (o && !idata(cl, o)->text) idata(cl, o)->text = NqStrDup("");
    return o;
}

// ---- the records of a measurement ----

struct Site {
    NqINT id = 0;
    char *name = nullptr;
    NqFLOATCOLOR color = {1, 1, 1, 1};
    NqVECTOR position = {0, 0, 0};
};

// Gathers the attributes that targets, receivers and transmitters have in common; the three record
// builders below add their own. The name is kept as the pointer NqGetAttrs delivers, with no copy
// made here, so a record should not outlive its object.
Site site_of(NqOBJ *o)
{
    Site s;
    NqGetAttrs(o, NqBIBASEA_Id, &s.id, NqRA_Name, &s.name, NqPRIMA_Color, &s.color, NqPRIMA_Position, &s.position,
               NqTAG_END);
    return s;
}

NqBITARGETREC target_record(NqOBJ *target)
{
    const Site s = site_of(target);
    // Filled by position. The closing 0 is the radar cross section until the next call supplies
    // it.
    NqBITARGETREC t = {s.id, s.color, s.position, 0};
    NqGetAttrs(target, NqTARGETA_RCS, &t.rcs, NqTAG_END);
    return t;
}

NqBIRECEIVERREC receiver_record(NqOBJ *rx)
{
    const Site s = site_of(rx);
    NqBIRECEIVERREC r = {s.name, s.id, s.color, 0, s.position};
    NqGetAttrs(rx, NqRECEIVERA_Noise, &r.noise, NqTAG_END);
    return r;
}

NqBITRANSMITTERREC transmitter_record(NqOBJ *tx)
{
    const Site s = site_of(tx);
    NqBITRANSMITTERREC x = {s.name, s.id, s.color, s.position, 0, 0};
    NqGetAttrs(tx, NqTRANSMITTERA_WaveLength, &x.wavelength, NqTRANSMITTERA_Power, &x.power, NqTAG_END);
    return x;
}

// The solution of the target in the radar, made when there is none.
NqOBJ *solution_in(NqCLASS *cl, NqOBJ *mission, NqOBJ *radar, NqOBJ *target, NqINT target_id)
{
    // The lookup goes by target id, not by name, so renaming a target does not lead to a second
    // solution.
    NqOBJ *s = (NqOBJ *)NqSendMsgA3(radar, NqBISTATICRADARM_FINDSOLUTION, NULL, NULL, NqIntToWord(target_id));
    if (s) return s;
    char *tname = NULL;
    NqGetAttrs(target, NqRA_Name, &tname, NqTAG_END);
    char name[NqMISSION_MAXNAME + 1];
    // A target without a name counts as an empty one, and snprintf cuts a long name to
    // NqMISSION_MAXNAME characters plus the terminator.
    snprintf(name, sizeof name, "%s solution", tname ? tname : "");
    // The mission's colour mode is handed over only at creation; a solution that already exists is
    // returned above without being touched.
    s = (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqRA_Name, name, NqSOLUTIONA_TargetId, NqIntToWord(target_id),
                                NqSOLUTIONA_ColorBy, NqIntToWord(idata(cl, mission)->color_by), NqTAG_END);
    if (s) NqSendMsgA3(radar, NqLEVM_ADDTAIL, NULL, NULL, s);
    return s;
}

// Brings one radar's solution for one target up to date in three steps: find or make the solution,
// collect the radar's sites, then send each site pair and prune. Collecting comes after the
// solution exists, so the radar is checked once more before its children are walked.
void update_in(NqCLASS *cl, NqOBJ *mission, NqOBJ *radar, NqOBJ *target, const NqBITARGETREC &T)
{
    NqHeld held_radar(radar);
    NqOBJ *solution = solution_in(cl, mission, radar, target, T.id);
    if (!solution || held_radar.deleted()) return;
    std::vector<NqBIRECEIVERREC> receivers;
    std::vector<NqBITRANSMITTERREC> transmitters;
    for (NqOBJ *c : nqradar::children(radar)) {
        // The walk ends as soon as either list holds 99 records, so a target gets at most 99 x 99
        // = 9801 pairs in a radar.
        if (receivers.size() >= MOST_SITES || transmitters.size() >= MOST_SITES) break;
        if (NqObjectIsOfKind(c, NqCLID_RECEIVER))
            receivers.push_back(receiver_record(c));
        else if (NqObjectIsOfKind(c, NqCLID_TRANSMITTER))
            transmitters.push_back(transmitter_record(c));
    }
    NqHeld held(solution);
    std::vector<NqOBJ *> kept;
    // One slot for each pair: 2 receivers and 3 transmitters reserve 6. Pairs for which no object
    // comes back leave their slot unused.
    kept.reserve(receivers.size() * transmitters.size());
    for (NqBIRECEIVERREC &R : receivers)
        for (NqBITRANSMITTERREC &X : transmitters) {
            // The message takes a writable pointer, so each pair gets a fresh copy and the
            // caller's record stays unchanged.
            NqBITARGETREC t = T;
            NqOBJ *m = (NqOBJ *)NqSendMsgA3(solution, NqSOLUTIONM_MAKESOLUTION, &t, &R, &X);
            // Making a pair's object may have deleted the solution; going on would send the next
            // message to a dead object.
            if (held.deleted()) return;
            if (m) kept.push_back(m);
        }
    // Passes the objects just made or refreshed, with their count and class, so that pairs whose
    // receiver or transmitter has gone can be told from current ones. With no pairs the count is
    // 0.
    NqSendMsgA3(solution, NqBIBASEM_PRUNE, NqIntToWord((intptr_t)kept.size()), NqIntToWord(NqCLID_BISTATIC),
                kept.data());
}

// Updates one target in every bistatic radar among the mission's children. Anything that is not a
// target is ignored, and the answer is 1 in each case, so it does not tell whether a solution was
// made.
void *update_solution(NqCLASS *cl, NqOBJ *mission, NqOBJ *target)
{
    if (!target || !NqObjectIsOfKind(target, NqCLID_TARGET)) return (void *)1;
    NqHeld held(mission), held_target(target);
    // Read once before the loop, so all radars work from the same position, colour and cross
    // section.
    const NqBITARGETREC T = target_record(target);
    for (NqOBJ *c : nqradar::children(mission)) {
        if (held.deleted() || held_target.deleted()) break;
        if (NqObjectIsOfKind(c, NqCLID_BISTATICRADAR)) update_in(cl, mission, c, target, T);
    }
    return (void *)1;
}

void *update_all(NqOBJ *mission)
{
    NqHeld held(mission);
    for (NqOBJ *c : nqradar::children(mission)) {
        if (held.deleted()) break;
        // Sent as a message instead of calling update_solution directly, so it passes through the
        // dispatch of the object's actual class.
        if (NqObjectIsOfKind(c, NqCLID_TARGET)) NqSendMsgA3(mission, NqMISSIONM_UPDATESOLUTION, NULL, NULL, c);
    }
    return (void *)1;
}

void *find_solution(NqOBJ *mission, NqINT target_id)
{
    for (NqOBJ *c : nqradar::children(mission)) {
        if (!NqObjectIsOfKind(c, NqCLID_SOLUTION)) continue;
        // Reset for each child, so an id left from the previous solution cannot match by accident.
        NqINT id = 0;
        NqGetAttrs(c, NqSOLUTIONA_TargetId, &id, NqTAG_END);
        if (id == target_id) return c;
    }
    return NULL;
}

// Answers 1 when the mission has at least one target and at least one radar that reports itself
// ready. One target with two radars, of which only the second is ready, gives 1; without a target
// the answer is 0 whatever the radars say.
void *can_run(NqOBJ *mission)
{
    bool target = false, radar = false;
    for (NqOBJ *c : nqradar::children(mission)) {
        if (NqObjectIsOfKind(c, NqCLID_TARGET)) target = true;
        // Once one radar is ready the others are not asked.
        if (!radar && NqObjectIsOfKind(c, NqCLID_BISTATICRADAR) && NqSendMsgA(c, NqBISTATICRADARM_ISREADY, NULL))
            radar = true;
    }
    return NqIntToWord(target && radar ? 1 : 0);
}

// Creates an object of the given class and adds it at the end of the mission's children. The
// pointer is returned as well, NULL when creation fails.
void *new_child(NqOBJ *mission, NqCLID clid, const char *name)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!o) return NULL;
    // Set only when a name was given, so that otherwise the name chosen by the child's own class
    // stands.
    if (name) NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
    NqSendMsgA3(mission, NqLEVM_ADDTAIL, NULL, NULL, o);
    return o;
}

// Starts the rebuild a child's change calls for, then lets the superclass handle the message. A
// changed target concerns only its own solutions; a receiver or transmitter takes part in the
// pairs of every target, so all are updated.
void *child_changed(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJ *changed = (NqOBJ *)p3;
    NqHeld held(obj);
    // The rebuild adds and alters objects below the mission, and their change messages can arrive
    // here again. While the flag is set they go straight to the superclass, which prevents endless
    // recursion.
    if (changed && !(idata(cl, obj)->busy & BUSY)) {
        const bool target = NqObjectIsOfKind(changed, NqCLID_TARGET);
        if (target || NqObjectIsOfKind(changed, NqCLID_RECEIVER) || NqObjectIsOfKind(changed, NqCLID_TRANSMITTER)) {
            idata(cl, obj)->busy |= BUSY;
            if (target)
                NqSendMsgA3(obj, NqMISSIONM_UPDATESOLUTION, NULL, NULL, changed);
            else
                NqSendMsgA(obj, NqMISSIONM_UPDATEALL, NULL);
            // If the mission was deleted during the rebuild, neither its flag nor the superclass
            // may be reached any more.
            if (held.deleted()) return NULL;
            idata(cl, obj)->busy &= ~BUSY;
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- records ----

bool write_long(NqOBJ *file, NqINT v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)) != NULL; }
// The file object fills an NqLONG, which is then narrowed to NqINT. On failure *v keeps its
// earlier value.
bool read_long(NqOBJ *file, NqINT *v)
{
    NqLONG l = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &l)) return false;
    *v = (NqINT)l;
    return true;
}

// Writes the superclass part, then show_bases, the text length, the text bytes, color_by and
// auto_select. read() expects exactly this order, so a new field belongs at the end, with a higher
// RECORD_VERSION.
void *write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqmission: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, p3)) return NULL;
    const nqidata_mission *d = idata(cl, obj);
    // The terminator is not counted or saved: "abc" is written as the length 3 and three bytes. A
    // missing text is written as length 0 with no bytes after it.
    const size_t n = d->text ? strlen(d->text) : 0;
    if (n > 0x7fffffff) NqFAIL(NULL, "nqmission: a text of %zu bytes cannot be written", n);
    if (!write_long(file, d->show_bases) || !write_long(file, (NqINT)n)) return NULL;
    if (n) {
        NqTAG tags[] = {{NqFIA_Buffer, d->text}, {NqFIA_Size, NqIntToWord((intptr_t)n)}, {NqTAG_END, NULL}};
        if (!NqSendMsgA3(file, NqFM_WRITE, NULL, NULL, tags)) return NULL;
    }
    if (!write_long(file, d->color_by) || !write_long(file, d->auto_select)) return NULL;
    return (void *)1;
}

// The fields are read whole before the object takes them: a record cut short or of a refused
// value leaves the mission as it was.
void *read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqmission: NqRM_READ without a file object");
    const int version = NqVersionForClid((int)cl->object.clid, (NqTAG *)p3);
    // A newer record may hold fields this code does not know, so it is refused before anything is
    // consumed from the file.
    if (version > RECORD_VERSION) NqFAIL(NULL, "nqmission: a record of version %d is newer than the class", version);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, p3)) return NULL;
    NqINT show_bases = 0, n = 0, color_by = 0, auto_select = 0;
    if (!read_long(file, &show_bases) || !read_long(file, &n)) return NULL;
    std::unique_ptr<char[]> text;
    if (n != 0) {
        // The length comes from the file, so it is tested before it is used as an allocation size:
        // a negative one, or one larger than the file can hold, is refused.
        if (n < 0 || !NqFileHolds(file, n, 1)) NqFAIL(NULL, "nqmission: a text of %ld bytes is refused", (long)n);
        text.reset(new char[(size_t)n + 1]);
        NqTAG tags[] = {{NqFIA_Buffer, text.get()}, {NqFIA_Size, NqIntToWord(n)}, {NqTAG_END, NULL}};
        if (!NqSendMsgA3(file, NqFM_READ, NULL, NULL, tags)) return NULL;
        // The saved bytes carry no terminator; the extra byte allocated above makes room for it.
        text[n] = 0;
    }
    if (!read_long(file, &color_by)) return NULL;
    // Version 0 records end before this field, so auto_select keeps its 0 for them.
    if (version > 0 && !read_long(file, &auto_select)) return NULL;
    // Values beyond the rows' bounds are clamped as SET clamps them.
    NqFLOAT colors = color_by, automatic = auto_select;
    // The bounding function works on an NqFLOAT, hence the detour through colors and automatic and
    // the casts back. A refusal returns before the mission's fields are set.
    if (!NqAttrBoundValue("Mission", NqAttrRow(&mission_class, NqMISSIONA_ColorBy), &colors) ||
        !NqAttrBoundValue("Mission", NqAttrRow(&mission_class, NqMISSIONA_AutoSelect), &automatic))
        return NULL;
    color_by = (NqINT)colors;
    auto_select = (NqINT)automatic;
    nqidata_mission *d = idata(cl, obj);
    // Reduces any nonzero number to 1, so a stored 5 loads as 1.
    d->show_bases = show_bases != 0;
    d->color_by = color_by;
    d->auto_select = auto_select;
    if (text) {
        // Duplicated before the old text is freed, so a failed allocation leaves the mission with
        // a valid text pointer.
        char *kept = NqStrDup(text.get());
        if (!kept) return NULL;
        NqStrFree(d->text);
        d->text = kept;
    }
    return (void *)1;
}

// Takes show_bases and the text from another mission, then always passes the message on, also when
// the source is of a different kind or the same object.
void *assign(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqOBJ *from = (NqOBJ *)p3;
    if (from && NqObjectIsOfKind(from, NqCLID_MISSION) && from != obj) {
        const nqidata_mission *s = idata(cl, from);
        nqidata_mission *d = idata(cl, obj);
        // A separate copy, because each mission frees its own text; sharing the pointer would free
        // it twice.
        char *text = s->text ? NqStrDup(s->text) : NULL;
        d->show_bases = s->show_bases;
        NqStrFree(d->text);
        d->text = text;
    }
    return NqDoSuperA3(cl, obj, NqRM_ASSIGN, NULL, NULL, p3);
}

// Messages are tried in a fixed order: creation and records first, then the attribute table, then
// the handling nqradar offers for class messages, and finally the mission's own. Write and read
// sent to the class itself skip the record functions and run on through the later stages.
void *mission_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool object = (NqOBJ *)cl != obj;
    switch (method) {
    case NqRM_CREATE: return mission_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE:
        if (object) return write(cl, obj, p1, p2, p3);
        break;
    case NqRM_READ:
        if (object) return read(cl, obj, p1, p2, p3);
        break;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mission_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &mission_reg, &class_icon, nullptr, &answer)) return answer;
    switch (method) {
    case NqMISSIONM_UPDATESOLUTION: return update_solution(cl, obj, (NqOBJ *)p3);
    case NqMISSIONM_FINDSOLUTION: return find_solution(obj, (NqINT)NqWordToInt(p3));
    case NqMISSIONM_NEWBISTATICRADAR: return new_child(obj, NqCLID_BISTATICRADAR, (const char *)p3);
    case NqMISSIONM_NEWTARGET: return new_child(obj, NqCLID_TARGET, (const char *)p3);
    case NqMISSIONM_NEWSURVEILLANCE: return new_child(obj, NqCLID_SURVEILLANCE, (const char *)p3);
    case NqMISSIONM_UPDATEALL: return update_all(obj);
    case NqMISSIONM_CANRUN: return can_run(obj);
    case NqMISSIONM_STATUS: return NULL;
    // The superclass handles the time, but its answer is dropped and 1 is returned instead.
    case NqTTM_TIME: NqDoSuperA3(cl, obj, method, p1, p2, p3); return (void *)1;
    case NqPRIMM_CHILDCHANGED: return child_changed(cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN: return assign(cl, obj, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMissionClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE,
                                   NqCLID_MISSION,
                                   mission_dispatch,
                                   (int)sizeof(nqidata_mission),
                                   "nqmission",
                                   "nqbistatic",
                                   mission_texts,
                                   2,
                                   tags,
                                   NULL};
    // A repeated call returns at once; both the stored class and the lookup must agree that the
    // class is still there.
    if (mission_reg.cl && NqClassFind(NqCLID_MISSION)) return 1;
    mission_reg.app = app;
    // The classes of objects below a mission are registered before the mission itself, and the
    // first failure ends the chain with 0. The description is set last because it needs both the
    // registered class and its texts.
    if (!NqRegisterSolutionClass(app) || !NqRegisterTargetClass(app) || !NqRegisterTransmitterClass(app) ||
        !NqRegisterReceiverClass(app) || !NqRegisterBistaticRadarClass(app) || !NqRegisterSurveillanceClass(app) ||
        !NqClassRegister(app, &def, &mission_reg))
        return 0;
    NqSetClassAttrs(NqCLID_MISSION, NqRCA_Description, NqClassRegText(&mission_reg, nqradar::T_CLASSNAME), NqTAG_END);
    return 1;
}
