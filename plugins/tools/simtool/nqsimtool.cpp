// The interactor of a simulation-attribute family and its extension method: the interactor
// gathers the family's attributes of the selected primitives (a conflict flag where they
// disagree), keeps the values the user edits, and at accept writes the agreed and edited ones to
// every selected object through the method, one undo step.
#include <math.h>
#include <string.h>

#include <vector>

#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrcheck.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "plugins/tools/simtool/nqsimtool.h"
#include "simfamily.h"

namespace nqsim {

namespace {

// Runs an interactor class from a Family, whose rows tie each quantity's interactor attribute and
// conflict flag to a primitive attribute. ia_dispatch sends an update to gather, which fills the
// instance's slots from the selection, and an accept to accept, which packs slots and flags into
// tags for the layer's extension method. apply unpacks such tags, checks the values and writes
// them to the selected objects. In between, ia_changed clears the flag of a quantity that is set,
// so that apply will write it. Slot 0 holds the mode.
enum { T_NAME, T_READY, T_SELECT, T_ACCEPT };

const Family &family(NqCLASS *cl) { return *family_of_class(cl->object.clid); }
IaData *idata(NqCLASS *cl, NqOBJ *obj) { return (IaData *)NqCL_IADDR(cl, obj); }

// The one rule for a value of quantity k, from the interactor's table (its SET) or from the
// extension method (a macro, a script): the rule of the quantity's row (a mode is one of the
// four simulation modes, a double or vector finite and within its bound). The value is taken
// into the slot (*taken is the word to write); a refused value is reported and written nowhere.
bool take_value(const Family &f, const Quantity &q, Slot &s, const void *given, void **taken)
{
    const NqTAGNAME *row = NqAttrRow(f.ia_class, q.ia);
    if (!row) return false;
    const int channels = NqTypeFloatChannels(row->type);
    if (channels > 0) {
        if (!given || channels > 3) return false;
        // Copied before the check, so the check and the later write see the same numbers. A
        // refused value has then already replaced the slot: callers must go by the return value.
        NqFLOAT *v = channels == 1 ? &s.f : &s.v.r;
        memcpy(v, given, (size_t)channels * sizeof(NqFLOAT));
        *taken = v;
        return !NqAttrRefuses(f.ia_class, q.ia, v, channels);
    }
    // given is not used for whole numbers: the caller has already put the value in s.i. It passes
    // through x because the rule takes floats.
    NqFLOAT x = s.i;
    if (NqAttrRefuses(f.ia_class, q.ia, &x, 1)) return false;
    s.i = (NqINT)x;
    *taken = NqIntToWord(s.i);
    return true;
}

bool gathers(const Family &f, NqINT changed)
{
    // 0 and a new selection concern every family; another id counts only if it names one of this
    // family's primitive attributes, which spares a walk over the selection.
    if (changed == 0 || changed == NqOLAYM_SELECTOBJ) return true;
    for (int k = 0; k < f.count; k++)
        if (f.q[k].prim == changed) return true;
    return false;
}

// The selected objects of the layer's list (locked shared meanwhile).
std::vector<NqOBJ *> selection(NqOBJ *layer)
{
    // The objects are returned without references and the list is locked only while it is copied,
    // so both callers lock the layer first: gather shared, apply exclusive.
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *entries = NULL;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    for (NqNODE *n = entries ? entries->head : NULL; n && n->next; n = n->next)
        out.push_back(((NqSELECTED *)n)->object);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

void *gather(NqCLASS *cl, NqOBJ *obj, NqINT changed)
{
    const Family &f = family(cl);
    IaData *d = idata(cl, obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer) return NULL;
    if (!gathers(f, changed)) return (void *)1;
    NqHeld held(obj);
    NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
    // Checked before the layer is locked, so this return leaves no lock behind.
    if (held.deleted()) return NULL;
    NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL);
    const std::vector<NqOBJ *> objects = selection(layer);
    for (int k = 0; k < f.count; k++) d->s[k].conflict = 0;
    // -1 stands for no object read; the mode then falls back to the family's default below.
    NqINT local_mode = -1;
    NqFLOAT local_value = 1.0; // the charge rule's value before any object
    bool stored = false, first = true;
    for (NqOBJ *o : objects) {
        Slot read[MAX_QUANTITIES];
        memset(read, 0, sizeof read);
        NqTAG query[MAX_QUANTITIES + 1];
        for (int k = 0; k < f.count; k++) {
            void *dest = f.q[k].kind == K_FLOAT    ? (void *)&read[k].f
                         : f.q[k].kind == K_VECTOR ? (void *)&read[k].v
                                                   : (void *)&read[k].i;
            query[k] = {f.q[k].prim, dest};
        }
        query[f.count] = {NqTAG_END, NULL};
        NqGetAttrsA(o, query);
        if (f.charge_rule && NqSendMsgA3(o, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(f.q[1].prim))) stored = true;
        for (int k = 0; k < f.count; k++) {
            Slot &s = d->s[k];
            const Kind kind = f.q[k].kind;
            if (first) {
                // The mode and, under the charge rule, quantity 1 wait in locals, because their
                // slots may yet keep the interactor's own values. The others go straight into
                // their slots, where later objects are compared with them.
                if (k == 0)
                    local_mode = read[0].i;
                else if (f.charge_rule && k == 1)
                    local_value = read[k].f;
                else if (kind == K_FLOAT)
                    s.f = read[k].f;
                else if (kind == K_VECTOR)
                    s.v = read[k].v;
                else
                    s.i = read[k].i;
                continue;
            }
            const NqFLOAT now = f.charge_rule && k == 1 ? local_value : s.f;
            if (k == 0)
                s.conflict |= read[0].i != local_mode;
            else if (kind == K_FLOAT)
                s.conflict |= !(fabs(now - read[k].f) < 1e-8);
            else if (kind == K_VECTOR)
                s.conflict |= !VEq(&s.v, &read[k].v);
            else
                s.conflict |= read[k].i != s.i;
        }
        first = false;
    }
    // Objects that all have mode 0 leave the interactor's mode as it was. Modes 2 and 2 set it to
    // 2, modes 0 and 3 set it to 0 with the conflict flag, and an empty selection gives
    // default_mode.
    if (d->s[0].conflict || local_mode != 0) d->s[0].i = local_mode < 0 ? f.default_mode : local_mode;
    // Quantity 1 follows the first object only if some object carries its tag or the objects
    // disagree; otherwise the interactor's value stands.
    if (f.charge_rule && (d->s[1].conflict || stored)) d->s[1].f = local_value;
    // A listener may delete the interactor, so the loop asks before each message; the layer's lock
    // is released either way.
    for (int k = 0; k < f.count && !held.deleted(); k++)
        NqSendMsg(obj, NqMM_CHANGED, f.q[k].ia, NULL, f.q[k].ia_conflict, NULL, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return (void *)1;
}

void status(NqCLASS *cl, NqOBJ *obj, int text)
{
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(family(cl).ia_reg, text));
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    const Family &f = family(cl);
    IaData *d = idata(cl, obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    NqHeld held(obj);
    void *written = NULL;
    if (layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        std::vector<NqTAG> pairs;
        for (int k = 0; k < f.count; k++) {
            Slot &s = d->s[k];
            // Floats and vectors travel as addresses of the instance's slots, other kinds in the
            // word itself; apply reads them back by the same split.
            void *value = f.q[k].kind == K_FLOAT    ? (void *)&s.f
                          : f.q[k].kind == K_VECTOR ? (void *)&s.v
                                                    : NqIntToWord(s.i);
            pairs.push_back({f.q[k].ia, value});
            pairs.push_back({f.q[k].ia_conflict, NqIntToWord(s.conflict)});
        }
        pairs.push_back({NqTAG_END, NULL});
        written = NqSendEMsgA(layer, (char *)f.ext_method, pairs.data());
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    if (held.deleted()) return NULL;
    void *up = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (held.deleted()) return up;
    // Without a layer nothing was set: the status says so.
    if (written)
        status(cl, obj, T_READY);
    else
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"Nothing was set: the tool has no layer");
    return up;
}

NqOBJ *ia_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const Family &f = family(cl);
    NqTAG named[] = {{NqRA_Name, NqClassRegText(f.ia_reg, T_NAME)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, f.ia_class);
}

// A copy is a new interactor on the same layer holding the same values: what the interactor
// class keeps (its hold on the layer, its preview layer, its status texts) is the copy's own,
// never shared with the original.
void *ia_copy(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    // Without a layer the first tag is already NqTAG_END, so the arguments after it do not count.
    NqOBJ *c = (NqOBJ *)NqObjectCreate(((NqOBJECT *)obj)->clid, layer ? NqIAA_Layer : NqTAG_END, layer, NqTAG_END);
    if (c) *idata(cl, c) = *idata(cl, obj);
    return c;
}

} // namespace

int ia_size() { return (int)sizeof(IaData); }

void ia_init(NqCLASS *cl, NqOBJ *obj)
{
    const Family &f = family(cl);
    IaData *d = idata(cl, obj);
    d->s[0].i = f.default_mode;
    if (f.count > 1 && f.q[1].kind == K_FLOAT) d->s[1].f = f.initial;
}

void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    const Family &f = family(cl);
    IaData *d = idata(cl, obj);
    std::vector<NqTAG> cleared;
    NqTAG *state = taken, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        bool conflict = false;
        const int k = by_ia(f, t->ident, &conflict);
        if (k < 0) continue;
        Slot &s = d->s[k];
        if (conflict) {
            // Brings the flag to 0 or 1, and to 0 where the quantity's conflict is not stored. If
            // one list sets both value and flag, the flag ends at 0 in either order, because the
            // value branch clears it.
            s.conflict = f.q[k].conflict_stored && s.conflict ? 1 : 0;
        } else {
            s.conflict = 0;
            cleared.push_back({f.q[k].ia_conflict, NqIntToWord(0)});
        }
    }
    // The edited quantities' conflict flags changed with them.
    if (why != NqACH_SET || cleared.empty()) return;
    // Reached only when a set named at least one value; setting a flag alone announces nothing
    // here.
    cleared.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, cleared.data());
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return ia_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return ia_copy(cl, obj);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, family(cl).ia_class, &answer)) return answer;
    // Messages to the class object end in this block, because the cases below treat obj as an
    // instance with its own IaData.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            // Comes before the superclass's call, since family(cl) still has to read the class
            // that is being freed.
            NqClassRegFree(family(cl).ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_UPDATE: return gather(cl, obj, (NqINT)NqWordToInt(p3));
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIAA_SelectCount, &count, NqTAG_END);
        status(cl, obj, count ? T_ACCEPT : T_SELECT);
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *apply(const Family &f, NqOBJ *layer, NqTAG *tags)
{
    if (!layer) return NULL;
    Slot s[MAX_QUANTITIES];
    memset(s, 0, sizeof s);
    void *ptr[MAX_QUANTITIES] = {};
    for (int k = 0; k < f.count; k++) {
        if (f.q[k].kind == K_FLOAT || f.q[k].kind == K_VECTOR)
            NqTagGetS(tags, f.q[k].ia, &ptr[k], 8, NqTAG_END);
        else
            NqTagGetS(tags, f.q[k].ia, &s[k].i, 4, NqTAG_END);
        NqTagGetS(tags, f.q[k].ia_conflict, &s[k].conflict, 4, NqTAG_END);
    }
    NqHeld held(layer);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    std::vector<NqTAG> list;
    for (int k = 0; k < f.count; k++) {
        // A quantity in conflict is left out so that each object keeps its own value. With 2 and 5
        // selected neither changes; once the user sets 3, ia_changed has cleared the flag and both
        // get 3.
        if (s[k].conflict) continue;
        const bool by_address = f.q[k].kind == K_FLOAT || f.q[k].kind == K_VECTOR;
        if (by_address && !ptr[k]) continue; // a value left out is not written
        void *value = NULL;
        if (!take_value(f, f.q[k], s[k], ptr[k], &value)) continue;
        // For floats and vectors value points into s, so s has to outlive the
        // NqOLAYM_SETONSELECTED message.
        list.push_back({f.q[k].prim, value});
    }
    list.push_back({NqTAG_END, NULL});
    NqSendMsgA3(layer, NqOLAYM_SETONSELECTED, NULL, NULL, list.data());
    // The undo step was opened on the layer, so with the layer deleted there is none left to end.
    if (held.deleted()) return NULL;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *previous = NULL;
    for (NqOBJ *o : selection(layer)) {
        NqOBJ *parent = NULL;
        NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
        // previous spares repeats only between neighbours in the list: parents A, A, B, A are set
        // three times.
        if (parent && parent != previous) NqSetAttrs(parent, NqLEVA_Simulation, NqIntToWord(1), NqTAG_END);
        previous = parent;
    }
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    // Ended after the parents are set, so their change belongs to the same undo step as the
    // objects' values.
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return (void *)1;
}

int register_ia(NqAPP *app, const Family &f)
{
    const NqCLASSDEF def = {NqCLID_INTACT, f.ia_id,    ia_dispatch, ia_size(), f.ia_name,
                            "nqsimtool",   f.ia_texts, 4,           NULL,      NULL};
    // A repeated registration returns here, before the extension method would be added again.
    if (f.ia_reg->cl && NqClassFind(f.ia_id)) return 1;
    f.ia_reg->app = app;
    if (!NqRegisterIntactClass(app) || !NqClassRegister(app, &def, f.ia_reg)) return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)f.ext_method, f.ext);
    return 1;
}

} // namespace nqsim
