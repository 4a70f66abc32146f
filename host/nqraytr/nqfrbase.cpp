// The host's render-engine base class (754, "nqfrbase"). The headless host traces no rays:
// the engine records every surface message it receives, with copies of the vectors, floats
// and arrays the attributes point to, so that what a primitive drew can be read back. It can
// be told to refuse one message, as a real engine does when it runs out of memory.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nqraytrstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Engine {
    std::vector<NqRenderRecord> log;
    int refuse_in = 0;                                // messages until the refused one; 0: none is refused
    std::map<std::string, std::vector<char>> strings; // records registered under a text
};

// The object block holds just a pointer, because Engine has members that need construction and
// destruction. init_frbase or the copy branch creates the Engine, and NqRM_DELETE destroys it.
struct EngineData {
    Engine *engine;
};

NqCLASSREG frbase_reg;

// The value of each tag listed here is read as the address of an NqVECTOR. A tag carrying a plain
// number must not be added, or that number would be dereferenced.
const std::set<NqINT> vector_tags = {NqSCYLA_Center,  NqSCYLA_A,       NqVSLA_Center,  NqVSLA_Direction,
                                     NqSBALLA_Center, NqSCONEA_Center, NqSCONEA_A,     NqCDISKA_Center,
                                     NqCDISKA_A,      NqCDISKA_B,      NqCDISKA_Normal};
const std::set<NqINT> float_tags = {NqSCYLA_R, NqSBALLA_R, NqSCONEA_R, NqFPCUA_Diameter1, NqFPCUA_Diameter2};

Engine *engine_of(NqCLASS *cl, NqOBJ *obj) { return ((EngineData *)NqCL_IADDR(cl, obj))->engine; }

// The value of `tag` in `tags` as a count, `fallback` without it.
intptr_t count_of(NqTAG *tags, NqINT tag, intptr_t fallback)
{
    NqTAG *t = tags ? NqTagFind(tag, tags) : NULL;
    // Pointers travel through this as well: record_of asks for array addresses with a fallback of
    // 0 and casts them back.
    return t ? (intptr_t)t->value : fallback;
}

// Turns a tag list into a record in two passes: single values by tag first, then the arrays, whose
// lengths come from other tags.
NqRenderRecord record_of(int method, void *p1, NqTAG *tags)
{
    NqRenderRecord r;
    r.method = method;
    r.clid = (NqCLID)(uintptr_t)p1;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // A tag may be given twice. The three maps are checked together, so the first value stands
        // whichever map it went to.
        if (r.words.count(t->ident) || r.vectors.count(t->ident) || r.floats.count(t->ident)) continue; // first wins
        if (vector_tags.count(t->ident) && t->value)
            r.vectors[t->ident] = *(const NqVECTOR *)t->value;
        else if (float_tags.count(t->ident) && t->value)
            r.floats[t->ident] = *(const NqFLOAT *)t->value;
        else
            r.words[t->ident] = (intptr_t)t->value;
    }
    if (const NqVECTOR *mask = (const NqVECTOR *)count_of(tags, NqSURFA_Mask, 0))
        r.mask.assign(mask, mask + count_of(tags, NqSURFA_MaskPoints, 0));
    const intptr_t width = count_of(tags, NqFPCUA_Width, 0);
    if (const NqVECTOR4 *points = (const NqVECTOR4 *)count_of(tags, NqFPCUA_Points, 0))
        r.points.assign(points, points + width);
    if (const NqFLOAT *knots = (const NqFLOAT *)count_of(tags, NqFPCUA_Knots, 0)) {
        // The knot count is width plus order, and one more when closed. Width 4 and order 4 give 8
        // knots, or 9 when closed; without an Order tag the order is 2.
        const intptr_t n = width + count_of(tags, NqFPCUA_Order, 2) + (count_of(tags, NqFPCUA_Closed, 0) ? 1 : 0);
        r.knots.assign(knots, knots + n);
    }
    const intptr_t triangles = count_of(tags, NqSTRIA_Count, 0);
    if (const NqVECTOR *corners = (const NqVECTOR *)count_of(tags, NqSTRIA_Points, 0))
        if (triangles > 0) r.triangles.assign(corners, corners + 3 * triangles);
    if (const NqCLID *classes = (const NqCLID *)count_of(tags, NqFRPAA_RenderClasses, 0))
        for (; *classes; classes++) r.render_classes.push_back(*classes);
    return r;
}

void *receive(Engine *e, int method, void *p1, NqTAG *tags)
{
    NqRenderRecord r = record_of(method, p1, tags);
    // A countdown of 3 lets two messages pass and refuses the third. It then rests at 0 and later
    // messages are accepted. The refused one is still logged, marked as not accepted.
    if (e->refuse_in > 0 && --e->refuse_in == 0) r.accepted = false;
    // This is read before the record is moved into the log, as the moved-from record should not be
    // consulted.
    const bool accepted = r.accepted;
    e->log.push_back(std::move(r)); // a surface of many triangles is not copied twice
    return (void *)(intptr_t)(accepted ? 1 : 0);
}

// What the engine received is no attribute: the table holds none.
const NqTAGNAME frbase_attrs[] = {NqTAGNAME{}};

void init_frbase(NqCLASS *cl, NqOBJ *obj) { ((EngineData *)NqCL_IADDR(cl, obj))->engine = new Engine; }

const NqATTRCLASS frbase_class = {frbase_attrs, nullptr, "RenderEngineBase", init_frbase, nullptr, nullptr};

void *frbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The copy gets an Engine of its own, with the log, the registered strings and any pending
    // refusal. With a shared pointer, deleting both objects would free one Engine twice.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy has what the original received, as its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &frbase_class);
        if (c) ((EngineData *)NqCL_IADDR(cl, c))->engine = new Engine(*engine_of(cl, obj));
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &frbase_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: delete engine_of(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqFRM_BEGINSURFACE:
    case NqFRM_BEGINVOLUME:
    case NqFRM_CREATECOMPOUND:
    case NqFRM_BEGINLEVEL: return receive(engine_of(cl, obj), method, p1, (NqTAG *)p3);
    case NqFRM_FINDSTRING: {
        if (!p3) return NULL;
        Engine *e = engine_of(cl, obj);
        // The answer points into the engine's own storage. Adding other texts leaves it valid;
        // registering the same text again may not, and deleting the engine ends it.
        auto it = e->strings.find((const char *)p3);
        return it == e->strings.end() ? NULL : (void *)it->second.data();
    }
    case NqFRM_ADDSTRING: {
        const intptr_t size = NqWordToInt(p1);
        // The text comes in p3, the bytes in p2 and their number in p1, which must lie between 1
        // and NqFR_MAXSTRINGRECORD. Registering a known text replaces its bytes.
        if (!p3 || !p2 || size <= 0 || size > NqFR_MAXSTRINGRECORD) return NULL;
        const char *bytes = (const char *)p2;
        engine_of(cl, obj)->strings[(const char *)p3].assign(bytes, bytes + size);
        return (void *)1;
    }
    case NqFRM_ENDSURFACE:
    case NqFRM_ENDVOLUME:
    // End messages are logged without class or tags, and they count towards a pending refusal just
    // like the begin messages.
    case NqFRM_ENDLEVEL: return receive(engine_of(cl, obj), method, NULL, NULL);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&frbase_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

Engine *engine(NqOBJ *obj)
{
    NqCLASS *cl = frbase_reg.cl;
    // The data is looked up through the base class's own registration, so this also works for
    // objects of derived engine classes. Before registration, or for another kind of object, the
    // result is null.
    return cl && NqObjectIsOfKind(obj, NqCLID_FRBASE) ? engine_of(cl, obj) : nullptr;
}

} // namespace

// The reference is to the live log, not a snapshot: further messages extend it and
// NqHostRenderClear empties it. An object that is no engine gives a shared empty log.
const std::vector<NqRenderRecord> &NqHostRenderLog(NqOBJ *obj)
{
    static const std::vector<NqRenderRecord> none;
    Engine *e = engine(obj);
    return e ? e->log : none;
}

void NqHostRenderClear(NqOBJ *obj)
{
    // Only the log is emptied. Registered strings and a pending refusal stay.
    if (Engine *e = engine(obj)) e->log.clear();
}

void NqHostRenderRefuse(NqOBJ *obj, int n)
{
    // 1 refuses the very next message; 0 or less cancels a pending refusal.
    if (Engine *e = engine(obj)) e->refuse_in = n > 0 ? n : 0;
}

// Bits 0, 1 and 2 of the corner number choose the sign along u, v and w, which are half edges
// measured from the middle. Corner 5 is mid + u - v + w.
void NqBoxMidMask(const NqVECTOR *mid, const NqVECTOR *u, const NqVECTOR *v, const NqVECTOR *w, NqVECTOR *mask)
{
    for (int i = 0; i < 8; i++) {
        const NqFLOAT su = (i & 1) ? 1 : -1, sv = (i & 2) ? 1 : -1, sw = (i & 4) ? 1 : -1;
        mask[i].r = mid->r + su * u->r + sv * v->r + sw * w->r;
        mask[i].s = mid->s + su * u->s + sv * v->s + sw * w->s;
        mask[i].t = mid->t + su * u->t + sv * v->t + sw * w->t;
    }
}

// The corners come in the order -u-v, +u-v, -u+v, +u+v. That is row by row, not around the
// outline.
void NqRectMidMask(const NqVECTOR *mid, const NqVECTOR *u, const NqVECTOR *v, NqVECTOR *mask)
{
    for (int i = 0; i < 4; i++) {
        const NqFLOAT su = (i & 1) ? 1 : -1, sv = (i & 2) ? 1 : -1;
        mask[i].r = mid->r + su * u->r + sv * v->r;
        mask[i].s = mid->s + su * u->s + sv * v->s;
        mask[i].t = mid->t + su * u->t + sv * v->t;
    }
}

int NqRegisterFRBaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FRBASE, frbase_dispatch, (int)sizeof(EngineData), "nqfrbase", "nqraytr", NULL, 0,
        NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &frbase_reg);
}
