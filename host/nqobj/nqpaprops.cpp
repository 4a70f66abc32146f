// The registered properties of the host's particle systems. A particle class registers its
// properties once (NqPACM_REGISTERPROPERTY); each system then keeps, per property, an
// object-wise value and, when the property was made point-wise, one value per particle. Values
// are up to three doubles (one for a float, three for a vector or colour).
//
// What a system keeps lives in a table beside the object (its class keeps no instance data of
// its own), taken out when the object is deleted. Every message runs on the caller's thread;
// the table has its own lock, never held while a message is sent.
#include "nqpaprops.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqparticles.h"
#include "nqobjprivate.h"
#include "nqsystem/nqhostbounds.h"
#include "oops/nqerror.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace nqobj {
namespace paprops {
namespace {

using Value = std::array<NqFLOAT, 3>;

// The initial unit type of 4 is the default read_property uses too, so a property made in
// register_defaults agrees with one registered by message without a unit type.
struct Property {
    NqINT tag = 0, pwtag = 0;
    NqINT type = 0;
    NqCLID clid = 0;
    std::string label;
    // Tells a missing render label from an empty one: enumerate hands out NULL only when this is
    // false.
    bool has_render = false;
    std::string render;
    NqINT flags = 0, unittype = 4, usefixed = 0, fixedunit = 0;
};

// Every type other than NqTID_FLOAT counts as three doubles; the point values are stored and
// indexed with this step.
int components(NqINT type) { return type == NqTID_FLOAT ? 1 : 3; }

struct PointValues {
    // Kept beside the values so that state_row can write it without a look into the registry.
    NqINT pwtag = 0;
    std::vector<NqFLOAT> values; // components() per particle
};

struct RenderChannel {
    std::string label;
    NqCLID clid = 0;
};

// One system's record. Point values are brought to the particle count only when sized() runs, so
// between uses their number may differ from it.
struct Held {
    std::map<NqINT, Value> objectwise;        // by object-wise tag
    std::map<NqINT, PointValues> pointwise;   // by object-wise tag
    std::map<NqINT, RenderChannel> rendering; // by point-wise tag
    std::map<NqINT, NqOBJ *> curves;          // by object-wise tag, owned
    std::vector<NqFLOAT> state;               // the last row NqPAA_PropertyState answered
};

// Guards the two maps below, not what a Held contains. It is not recursive, so nothing that takes
// it may be called while it is held.
std::mutex table_mutex;
std::map<NqCLID, std::vector<Property>> &registry()
{
    static std::map<NqCLID, std::vector<Property>> r;
    return r;
}
std::map<NqOBJ *, std::unique_ptr<Held>> &held_table()
{
    static std::map<NqOBJ *, std::unique_ptr<Held>> t;
    return t;
}

// Makes an empty record at the first use, even for a mere GET. Each record is a separate heap
// object, so the reference outlives the lock and stays good when other systems are added; forget()
// ends it.
Held &held(NqOBJ *obj)
{
    std::lock_guard<std::mutex> lock(table_mutex);
    std::unique_ptr<Held> &h = held_table()[obj];
    if (!h) h.reset(new Held);
    return *h;
}

// The registered property whose object-wise (or, with `pointwise`, point-wise) tag is `tag`.
bool find_property(NqINT tag, bool pointwise, Property *out)
{
    if (!tag) return false;
    std::lock_guard<std::mutex> lock(table_mutex);
    // The search covers the properties of all classes, not only those of one system's class;
    // register_property keeps the tags unique across them. The match is copied out, so the caller
    // needs no lock afterwards.
    for (const auto &kv : registry())
        for (const Property &p : kv.second)
            if ((pointwise ? p.pwtag : p.tag) == tag) {
                *out = p;
                return true;
            }
    return false;
}

// Asks the object by a message each time, so the caller must not hold table_mutex. A count that is
// not answered, or is negative, gives 0.
NqINT particle_count(NqOBJ *obj)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqPAA_Count, &count, NqTAG_END);
    return count > 0 ? count : 0;
}

// The point values of `p` for the current count (new particles start from the object-wise value).
std::vector<NqFLOAT> &sized(NqOBJ *obj, Held &h, const Property &p, PointValues &pv)
{
    const size_t n = (size_t)components(p.type);
    const size_t want = (size_t)particle_count(obj) * n;
    // A property never set gets zeros here. In the loop the size modulo n picks the component: a
    // vector going from 2 to 3 particles has 6 numbers and wants 9, and 6, 7 and 8 modulo 3 take
    // components 0, 1 and 2.
    const Value &start = h.objectwise[p.tag];
    while (pv.values.size() < want) pv.values.push_back(start[pv.values.size() % n]);
    // Cuts the tail when particles went; if the count grows again, those places get the
    // object-wise value, not what they held before.
    pv.values.resize(want);
    return pv.values;
}

// Tags left out read as zero, apart from the unit type. The labels are copied into strings, so the
// caller's tag list need not outlive the call.
Property read_property(NqTAG *tags)
{
    Property p;
    p.tag = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PropTagId, NULL));
    p.pwtag = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PointwisePropTagId, NULL));
    p.type = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PropTypeId, NULL));
    p.clid = (NqCLID)NqWordToInt(NqTagVal(tags, NqPAA_PropChannelClid, NULL));
    const char *label = (const char *)NqTagVal(tags, NqPAA_PropLabel, NULL);
    p.label = label ? label : "";
    const char *render = (const char *)NqTagVal(tags, NqPAA_RenderPropLabel, NULL);
    p.has_render = render != nullptr;
    p.render = render ? render : "";
    p.flags = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PropFlags, NULL));
    p.unittype = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_UnitType, NqIntToWord(4)));
    p.usefixed = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_UseFixedUnit, NULL));
    p.fixedunit = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_FixedUnit, NULL));
    return p;
}

// Refuses a property that lacks either tag or repeats one registered on any class, since
// find_property looks up by tag alone.
bool register_property(NqCLID clid, const Property &p)
{
    if (!p.tag || !p.pwtag) return false;
    Property known;
    // These calls take table_mutex themselves, so the lock must come after them.
    if (find_property(p.tag, false, &known) || find_property(p.pwtag, true, &known)) return false;
    std::lock_guard<std::mutex> lock(table_mutex);
    registry()[clid].push_back(p);
    return true;
}

// Calls `target`'s `method` once per property registered on `clid`, with the property's tags.
NqINT enumerate(NqCLID clid, NqOBJ *target, int method)
{
    // The label pointers sent below point into this vector, so they hold only until enumerate
    // returns.
    std::vector<Property> props;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        auto it = registry().find(clid);
        if (it != registry().end()) props = it->second; // a copy: the callee may register more
    }
    if (!target) return 0;
    for (const Property &p : props) {
        NqTAG tags[] = {{NqPAA_PropTagId, NqIntToWord(p.tag)},
                        {NqPAA_PointwisePropTagId, NqIntToWord(p.pwtag)},
                        {NqPAA_PropTypeId, NqIntToWord(p.type)},
                        {NqPAA_PropChannelClid, NqIntToWord(p.clid)},
                        {NqPAA_PropLabel, (void *)p.label.c_str()},
                        {NqPAA_RenderPropLabel, p.has_render ? (void *)p.render.c_str() : NULL},
                        {NqPAA_PropFlags, NqIntToWord(p.flags)},
                        {NqPAA_UnitType, NqIntToWord(p.unittype)},
                        {NqPAA_UseFixedUnit, NqIntToWord(p.usefixed)},
                        {NqPAA_FixedUnit, NqIntToWord(p.fixedunit)},
                        {NqTAG_END, NULL}};
        NqSendMsgA3(target, method, NULL, NULL, tags);
    }
    // The number registered on exactly this class, whatever the target answered; those of a
    // superclass are not among them.
    return (NqINT)props.size();
}

// ---- the values as one row: per entry kind (0 object-wise, 1 point-wise), tag, count, values ----
std::vector<NqFLOAT> state_row(const Held &h)
{
    // An object-wise entry takes 6 numbers, for a float too; a point-wise one takes 4 and its
    // values. One float property held both ways for 2 particles gives 6 + 4 + 2 = 12.
    std::vector<NqFLOAT> row;
    for (const auto &kv : h.objectwise) {
        row.insert(row.end(), {0, (NqFLOAT)kv.first, 3});
        row.insert(row.end(), kv.second.begin(), kv.second.end());
    }
    for (const auto &kv : h.pointwise) {
        // The count is of doubles, not particles: 6 for a vector on 2 particles. The point-wise
        // tag after it is not counted.
        row.insert(row.end(), {1, (NqFLOAT)kv.first, (NqFLOAT)kv.second.values.size(), (NqFLOAT)kv.second.pwtag});
        row.insert(row.end(), kv.second.values.begin(), kv.second.values.end());
    }
    return row;
}

// Replaces the values by those of a row laid out as in state_row. A null row or a count of 0
// leaves the system without values; render channels and curves are not part of the row and stay.
void restore_row(Held &h, const NqFLOAT *row, size_t count)
{
    h.objectwise.clear();
    h.pointwise.clear();
    size_t i = 0;
    while (row && i + 3 <= count) {
        const int kind = (int)row[i];
        const NqINT tag = (NqINT)row[i + 1];
        const size_t n = (size_t)row[i + 2];
        if (kind == 0 && n == 3 && i + 6 <= count) {
            h.objectwise[tag] = {row[i + 3], row[i + 4], row[i + 5]};
            i += 6;
        } else if (kind == 1 && i + 4 + n <= count) {
            PointValues &pv = h.pointwise[tag];
            pv.pwtag = (NqINT)row[i + 3];
            pv.values.assign(row + i + 4, row + i + 4 + n);
            // Past the header of 4 and the values: with n = 6 the next entry starts 10 numbers on.
            i += 4 + n;
        } else {
            break; // not a row this class wrote
        }
    }
}

// The tag goes out with a NULL value: the message names what changed but does not carry the new
// value.
void announce(NqOBJ *obj, NqINT tag)
{
    NqTAG changed[2] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// A value record applied to `now`: an NqFLOATGVAL for a float, an NqVECTGVAL for the others
// (with `mask` the components written; 0 all).
void apply(NqINT type, const void *record, NqINT mask, NqFLOAT *now)
{
    // With now[0] at 2 and f at 3, a relative record gives 5 and an absolute one 3. The mask plays
    // no part for a float.
    if (type == NqTID_FLOAT) {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)record;
        now[0] = v->relative ? now[0] + v->f : v->f;
        return;
    }
    const NqVECTGVAL *v = (const NqVECTGVAL *)record;
    const NqFLOAT in[3] = {v->value.r, v->value.s, v->value.t};
    // Bit c of the mask stands for component c, so a mask of 5 writes the first and third and
    // leaves the second. Each component has its own relative flag.
    for (int c = 0; c < 3; c++)
        if (!mask || (mask & (1 << c))) now[c] = v->relative[c] ? now[c] + in[c] : in[c];
}

// The bytes come from the object itself. If it gives none, nothing counts as selected; the index
// is checked against the count before a byte is read.
bool selected(NqOBJ *obj, NqINT index)
{
    const NqUBYTE *bytes = nullptr;
    NqGetAttrs(obj, NqPRIMA_PointsSelection, &bytes, NqTAG_END);
    return bytes && index >= 0 && index < particle_count(obj) && bytes[index];
}

// Makes a registered property point-wise on this system. Of the tags only NqPAA_PropTagId is used;
// the rest comes from the registry. NULL means that the property is not registered.
void *add_property(NqOBJ *obj, NqINT flags, NqTAG *tags)
{
    Property p;
    const Property given = read_property(tags);
    if (!find_property(given.tag, false, &p)) return NULL;
    // Without the point-wise flag, or for a property that forbids it, nothing is stored and the
    // request still succeeds.
    if (!(flags & NqPAPF_POINTWISE) || (p.flags & NqPAPF_NOPOINTWISE)) return NqIntToWord(1);
    // The journal call stands before the change, here and in the methods below, so that the
    // property state read at that moment is still the old one.
    NqHostJournalChange(obj, NqPAA_PropertyState);
    Held &h = held(obj);
    // A property that is point-wise already keeps its values; sized() only fits them to the count.
    PointValues &pv = h.pointwise[p.tag];
    pv.pwtag = p.pwtag;
    sized(obj, h, p, pv);
    return NqIntToWord(1);
}

// Takes the point-wise tag, though the values are keyed by the object-wise one. The object-wise
// value stays, so adding the property again starts every particle from it. The answer is 1 even
// when nothing was held.
void *remove_property(NqOBJ *obj, NqINT pwtag)
{
    Property p;
    if (!find_property(pwtag, true, &p)) return NULL;
    NqHostJournalChange(obj, NqPAA_PropertyState);
    held(obj).pointwise.erase(p.tag);
    return NqIntToWord(1);
}

// Applies the value record of each point-wise tag to the selected particles only. Tags that name
// no registered property, or have a null value, are passed over.
void *set_point_property(NqOBJ *obj, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    const NqINT mask = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_ComponentMask, NULL));
    bool done = false;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        Property p;
        if (!t->value || !find_property(t->ident, true, &p)) continue;
        Held &h = held(obj);
        auto it = h.pointwise.find(p.tag);
        // Ends the whole call; tags earlier in the list have been applied and announced by then.
        if (it == h.pointwise.end()) return NULL; // not held point-wise
        NqHostJournalChange(obj, NqPAA_PropertyState);
        // Fitted to the count before the loop indexes it: particle 2 of a vector starts at number
        // 6.
        std::vector<NqFLOAT> &values = sized(obj, h, p, it->second);
        const int n = components(p.type);
        for (NqINT i = 0; i < particle_count(obj); i++)
            if (selected(obj, i)) apply(p.type, t->value, mask, &values[(size_t)i * n]);
        // Sent once per property after the loop, also when no particle was selected.
        announce(obj, p.pwtag);
        done = true;
    }
    return done ? NqIntToWord(1) : NULL;
}

// A property not held point-wise gives NULL; its object-wise value is not answered in its place.
void *get_point_attribute(NqOBJ *obj, NqINT pwtag, NqINT index, NqFLOAT *out)
{
    Property p;
    if (!out || !find_property(pwtag, true, &p) || index < 0 || index >= particle_count(obj)) return NULL;
    Held &h = held(obj);
    auto it = h.pointwise.find(p.tag);
    if (it == h.pointwise.end()) return NULL;
    // Reading can resize the stored values too, so particles made since the last use have theirs
    // here.
    const std::vector<NqFLOAT> &values = sized(obj, h, p, it->second);
    const int n = components(p.type);
    // Writes three numbers whatever the type, so out needs room for them: a float gives its value
    // and two zeros.
    for (int c = 0; c < 3; c++) out[c] = c < n ? values[(size_t)index * n + c] : 0;
    return NqIntToWord(1);
}

// The property must be registered, but need not be held point-wise, to have a render channel.
void *render_tag(NqOBJ *obj, int method, NqINT pwtag, NqTAG *tags)
{
    Property p;
    if (!find_property(pwtag, true, &p)) return NULL;
    Held &h = held(obj);
    if (method == NqPAM_GETRENDERPROPTAG) {
        const char **to = (const char **)NqTagVal(tags, NqPAA_RenderPropLabel, NULL);
        auto it = h.rendering.find(pwtag);
        // The pointer leads into the record's own string, so it holds only until this channel is
        // changed or the record goes.
        if (to) *to = it != h.rendering.end() ? it->second.label.c_str() : nullptr;
        return NqIntToWord(1);
    }
    const char *label = (const char *)NqTagVal(tags, NqPAA_RenderPropLabel, NULL);
    // A missing or empty label takes the channel out.
    if (!label || !*label)
        h.rendering.erase(pwtag);
    else
        h.rendering[pwtag] = {label, (NqCLID)NqWordToInt(NqTagVal(tags, NqPAA_PropChannelClid, NULL))};
    // Announced under the number of the method, not under the property's tag.
    announce(obj, NqPAM_SETRENDERPROPTAG);
    return NqIntToWord(1);
}

void *curve(NqOBJ *obj, int method, NqINT tag)
{
    Property p;
    if (!find_property(tag, false, &p)) return NULL;
    Held &h = held(obj);
    auto it = h.curves.find(tag);
    NqOBJ *found = it != h.curves.end() ? it->second : nullptr;
    switch (method) {
    case NqPAM_GETPROPERTYCURVE: return found;
    case NqPAM_CREATEPROPERTYCURVE:
        // One curve at most per property: a further request gets the model made before. A failed
        // creation stores nothing.
        if (!found) {
            found = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
            if (found) held(obj).curves[tag] = found;
        }
        return found;
    default:
        if (!found) return NULL;
        // Taken out of the record before the deletion, so that code run while the model goes
        // cannot find it here.
        held(obj).curves.erase(tag);
        NqObjectDelete(found);
        return NqIntToWord(1);
    }
}

} // namespace

void register_defaults()
{
    struct Default {
        NqINT tag, pwtag, type;
        const char *label, *render;
    };
    // Their order here is the order in which enumerate passes them on.
    static const Default defaults[] = {
        {NqPAA_LifeTime, NqPAA_PointwiseLifeTime, NqTID_FLOAT, "Life Time", nullptr},
        {NqPAA_DeathAge, NqPAA_PointwiseDeathAge, NqTID_FLOAT, "Death Age", nullptr},
        {NqPAA_Velocity, NqPAA_PointwiseVelocity, NqTID_VECTOR, "Velocity", nullptr},
        {NqPAA_Color, NqPAA_PointwiseColor, NqTID_COLOR_RGB, "Color", "Color"},
        {NqPAA_Size, NqPAA_PointwiseSize, NqTID_FLOAT, "Size", "Size"},
    };
    {
        // The particle classes are registered anew with each application: what an earlier one
        // registered goes.
        std::lock_guard<std::mutex> lock(table_mutex);
        // The lock's block must end before the loop, since register_property takes the same mutex.
        registry().clear();
    }
    // Flags, unit type and channel class keep Property's initial values; with no flags set, each
    // of these can be made point-wise.
    for (const Default &d : defaults) {
        Property p;
        p.tag = d.tag;
        p.pwtag = d.pwtag;
        p.type = d.type;
        p.label = d.label;
        p.has_render = d.render != nullptr;
        p.render = d.render ? d.render : "";
        register_property(NqCLID_PARTICLES, p);
    }
}

// True says only that the method belongs here: a failed request is true with a NULL answer.
// Otherwise *answer is left unset and particles_dispatch goes on to the class table.
bool handle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    (void)cl;
    switch (method) {
    case NqPACM_ENUMPROPERTIES:
    case NqPACM_REGISTERPROPERTY: {
        // Class messages: `obj` is the class object of the class addressed (a subclass's
        // message passes through here with its own class object).
        const NqCLID clid = ((NqCLASS *)obj)->object.clid;
        if (method == NqPACM_ENUMPROPERTIES)
            *answer = NqIntToWord(enumerate(clid, (NqOBJ *)p1, NqWordToInt(p2)));
        else
            *answer = NqIntToWord(register_property(clid, read_property((NqTAG *)p3)));
        return true;
    }
    case NqPAM_ADDPROPERTY: *answer = add_property(obj, NqWordToInt(p1), (NqTAG *)p3); return true;
    case NqPAM_ISPOINTWISE: {
        // Looks up by the object-wise tag, unlike NqPAM_REMOVEPROPERTY, which takes the point-wise
        // one.
        Held &h = held(obj);
        *answer = NqIntToWord(h.pointwise.count(NqWordToInt(p3)) != 0);
        return true;
    }
    case NqPAM_REMOVEPROPERTY: *answer = remove_property(obj, NqWordToInt(p3)); return true;
    case NqPAM_SETPOINTPROPERTY: *answer = set_point_property(obj, (NqTAG *)p3); return true;
    case NqPAM_EVALUATEPROPERTYFROMCHANNEL:
        // The stand-in has no channels to evaluate: the request fails.
        *answer = NULL;
        return true;
    case NqPAM_GETPOINTATTRIBUTE:
        *answer = get_point_attribute(obj, NqWordToInt(p1), NqWordToInt(p2), (NqFLOAT *)p3);
        return true;
    case NqPAM_GETRENDERPROPTAG:
    case NqPAM_SETRENDERPROPTAG: *answer = render_tag(obj, method, NqWordToInt(p1), (NqTAG *)p3); return true;
    case NqPAM_GETPROPERTYCURVE:
    case NqPAM_CREATEPROPERTYCURVE:
    case NqPAM_DELETEPROPERTYCURVE: *answer = curve(obj, method, NqWordToInt(p3)); return true;
    case NqPRIMM_HANDLESELECTED: *answer = NqIntToWord(selected(obj, NqWordToInt(p1))); return true;
    default: return false;
    }
}

bool attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest)
{
    bool any = false;
    const NqFLOAT *row = nullptr;
    // Below zero means that no count was given, unlike a count of 0, which clears the values.
    NqINT row_count = -1;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        Property p;
        if (t->ident == NqPAA_PropertyState || t->ident == NqPAA_PropertyStateCount) {
            Held &h = held(obj);
            if (method == NqRM_GET && t->value) {
                // The row is kept in the record because the caller gets a pointer into it; the
                // next GET of the state or of its count builds it anew.
                h.state = state_row(h);
                if (t->ident == NqPAA_PropertyState)
                    *(const NqFLOAT **)t->value = h.state.empty() ? nullptr : h.state.data();
                else
                    *(NqINT *)t->value = (NqINT)h.state.size();
            } else if (method == NqRM_SET) {
                if (t->ident == NqPAA_PropertyState)
                    row = (const NqFLOAT *)t->value;
                else
                    row_count = (NqINT)NqWordToInt(t->value);
            }
            any = true;
        } else if (method == NqRM_GET && (t->ident == NqPRIMA_PointCount || t->ident == NqPRIMA_CountU) && t->value) {
            *(NqINT *)t->value = particle_count(obj);
            // The particles form a single row: U counts them as the point count does, while V and
            // W are 1.
            any = true;
        } else if (method == NqRM_GET && (t->ident == NqPRIMA_CountV || t->ident == NqPRIMA_CountW) && t->value) {
            *(NqINT *)t->value = 1;
            any = true;
        } else if (find_property(t->ident, false, &p)) {
            Held &h = held(obj);
            // A property never set gets zeros here, which a GET then answers.
            Value &v = h.objectwise[p.tag];
            if (method == NqRM_GET && t->value) {
                const int n = components(p.type);
                // Writes one number for a float, so a caller's single NqFLOAT is not overrun.
                for (int c = 0; c < n; c++) ((NqFLOAT *)t->value)[c] = v[c];
            } else if (method == NqRM_SET && t->value) {
                NqHostJournalChange(obj, NqPAA_PropertyState);
                // Looked up again after the journal call, as a reference taken earlier would not
                // survive a restore_row in between. Existing point values are left alone; only
                // particles added later start from the new value.
                apply(p.type, t->value, 0, held(obj).objectwise[p.tag].data());
                announce(obj, p.tag);
            }
            any = true;
        } else {
            rest->push_back(*t);
        }
    }
    // The row and its count may stand in either order, so the restore waits for the end of the
    // list. A row without a count changes nothing.
    if (method == NqRM_SET && row_count >= 0) {
        NqHostJournalChange(obj, NqPAA_PropertyState);
        restore_row(held(obj), row, (size_t)row_count);
        announce(obj, NqPAA_PropertyState);
    }
    // With the end mark rest has at least one entry; particles_attrs_method takes a size above 1
    // as a sign that tags are left.
    rest->push_back({NqTAG_END, NULL});
    return any;
}

bool write(NqOBJ *obj, NqOBJ *file)
{
    // The fields go out in the order read() takes them: the row with its length, then per channel
    // the tag, the label's length, its letters without an end mark, and the class.
    Held &h = held(obj);
    const std::vector<NqFLOAT> row = state_row(h);
    if (!write_long(file, (intptr_t)row.size())) return false;
    for (NqFLOAT v : row)
        if (!write_float(file, v)) return false;
    if (!write_long(file, (intptr_t)h.rendering.size())) return false;
    for (const auto &kv : h.rendering)
        if (!write_long(file, kv.first) || !write_long(file, (intptr_t)kv.second.label.size()) ||
            !write_bytes(file, (const unsigned char *)kv.second.label.data(), kv.second.label.size()) ||
            !write_long(file, (intptr_t)kv.second.clid))
            return false;
    return true;
}

bool read(NqOBJ *obj, NqOBJ *file)
{
    const char *name = "nqparticles";
    size_t n = 0, channels = 0;
    std::vector<NqFLOAT> row;
    if (!read_count(file, 64 * (NqLONG)NqHOST_MAX_PARTICLES, name, "property values", &n) ||
        !read_floats_grown(file, n, &row) || !read_count(file, 1 << 12, name, "render channels", &channels))
        NqFAIL(false, "%s: a record's property values are corrupt or cut short", name);
    // Channels are gathered here, and the values in row, so that each failure return below leaves
    // the system's record untouched.
    std::map<NqINT, RenderChannel> rendering;
    for (size_t i = 0; i < channels; i++) {
        NqLONG tag = 0, clid = 0;
        size_t length = 0;
        if (!read_long(file, &tag) || !read_count(file, 1 << 12, name, "letters of a channel", &length)) return false;
        RenderChannel &c = rendering[(NqINT)tag];
        // The string needs its full length before the letters are read into it. With length 0,
        // &label[0] is still a valid address, that of the terminator.
        c.label.resize(length);
        if (!read_bytes(file, (unsigned char *)&c.label[0], length) || !read_long(file, &clid))
            NqFAIL(false, "%s: a record cut short in its render channels", name);
        c.clid = (NqCLID)clid;
    }
    Held &h = held(obj);
    restore_row(h, row.data(), row.size());
    h.rendering = std::move(rendering);
    return true;
}

void copy(NqOBJ *from, NqOBJ *to)
{
    // Both references can be held at once, since making the second record does not move the first.
    Held &source = held(from);
    Held &target = held(to);
    target.objectwise = source.objectwise;
    target.pointwise = source.pointwise;
    target.rendering = source.rendering; // curves stay with their system
}

// Must run when the object is deleted: a later object at the same address would otherwise find
// these values as its own.
void forget(NqOBJ *obj)
{
    std::unique_ptr<Held> gone;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        auto it = held_table().find(obj);
        if (it == held_table().end()) return;
        gone = std::move(it->second);
        held_table().erase(it);
    }
    // Deleted after the lock is released, because a deletion sends messages that may come back to
    // held().
    for (auto &kv : gone->curves) NqObjectDelete(kv.second);
}

} // namespace paprops
} // namespace nqobj
