// The multi-step link interactor: the step machine over the link type's step records, the link
// made from them on acceptance, and the symbol that follows the cursor.
#include "plugins/objects/movira/CHRmlinkInt.h"

#include <math.h>
#include <string.h>

#include "chrono/chlinks.h"
#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "CHRmlinkSym.h"
#include "CHRmlinkStep.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"

using chrono::ChStepInfo;

namespace {

constexpr int kMaxSteps = chmlink::kMaxSteps;
// How many cursor moves after a click a MODE_REUSE step still takes over the previous step's
// frame. With 0 to 29 moves counted a click reuses it; from 30 on the click takes its own snap.
constexpr int kReuseMoves = 30;

NqCLASSREG mlink_reg;
// One value for all link tools: setting SymbolScale on one of them changes it for the others as
// well.
double default_symbol_scale = 1.0;

// The instance data of one tool. The object pointers in steps are plain copies of what the holds
// in picked keep, so both are written together through set_picked and read through picked.
struct MLinkData {
    // The last value given to the Point attribute; changed() turns it into a click.
    NqFLOAT entered[3];
    NqINT link_type;
    NqINT leave_symbols;
    // Index of the step waiting for input, from 0 to kMaxSteps - 1. Once it reaches step_count the
    // link has all its input and enter() sends the accept.
    NqINT step;
    ChStepInfo steps[kMaxSteps];
    // How many records the builder filled; 0 when the type has no builder, and accept() then makes
    // no link.
    NqINT step_count;
    NqKEPTHOLD created;
    // Cursor moves since the last click, counted just during MODE_REUSE steps and up to
    // kReuseMoves.
    NqINT moves;
    NqKEPTHOLD picked[kMaxSteps]; // the picked objects of the records, forgotten once deleted
};

MLinkData *data_of(NqCLASS *cl, NqOBJ *obj) { return (MLinkData *)NqCL_IADDR(cl, obj); }

// Takes a NULL object and then answers NULL, so lookups can be chained without a check at each
// link.
NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *v = nullptr;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}
NqOBJ *layer_of(NqOBJ *ia) { return object_attr(ia, NqIAA_Layer); }
NqOBJ *ilayer_of(NqOBJ *ia) { return object_attr(ia, NqIAA_InteractiveLayer); }

void notify(NqOBJ *obj, NqINT tag) { NqSendMsg(obj, NqMM_CHANGED, tag, NqIntToWord(0), NqTAG_END); }

// The picked object of record i, NULL once it was deleted.
NqOBJ *picked(MLinkData *d, int i)
{
    // The record's pointer is renewed from the hold, since it may be stale after a deletion. Code
    // that hands the records on, such as accept(), calls this for them first.
    d->steps[i].object = (NqOBJ *)NqHoldLive(&d->picked[i]);
    return d->steps[i].object;
}
void set_picked(MLinkData *d, int i, NqOBJ *obj)
{
    NqHoldKeep(&d->picked[i], obj);
    d->steps[i].object = obj;
}

// The records refilled from the builder of the link type, keeping what the user gave them.
void fill_steps(MLinkData *d)
{
    // The builder is asked for record 0, 1, 2 and so on until it refuses one or the array is full;
    // the number it accepted is the step count.
    chrono::ChBuilder_BASE *b = chrono::LinkNqD_FromTypeToInfo((int)d->link_type);
    int n = 0;
    while (b && n < kMaxSteps && b->Gui_FillStepInfo(n, &d->steps[n])) n++;
    d->step_count = n;
}

// Gathers what the symbol needs to draw itself for the current step. It reads d->step and
// d->moves, so its result differs before and after a change_step.
chsym::Placement placement(NqOBJ *ia, MLinkData *d, const chmlink::Snap &s)
{
    chsym::Placement p{};
    p.step = (int)d->step;
    p.steps = d->steps;
    p.reuse = (d->steps[d->step].flags & chmlink::MODE_REUSE) && d->moves < kReuseMoves;
    memcpy(p.pos, s.pos, sizeof p.pos);
    memcpy(p.axes, s.axes, sizeof p.axes);
    p.snapped = s.object;
    p.snapped_in_tree = s.object && chmlink::still_in_scene(ia, s.object);
    p.scale = chmlink::symbol_scale(ia, d->leave_symbols != 0, default_symbol_scale);
    return p;
}

// The step becomes `s`: the selector is set up for it and the symbol shows its parts.
void change_step(NqOBJ *obj, MLinkData *d, int s)
{
    // Clamped so that d->step is a valid index into steps for whatever number a caller computes,
    // such as the n + 1 after a click.
    if (s < 0) s = 0;
    if (s >= kMaxSteps) s = kMaxSteps - 1;
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    d->step = s;
    const ChStepInfo &st = d->steps[s];
    // Just the second step is told about the first pick, and it gets NULL if that object has been
    // deleted in the meantime.
    NqOBJ *body1 = s == 1 ? picked(d, 0) : nullptr;
    chmlink::configure_selector(obj, st.mode, st.flags, body1);
    if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    chsym::show_by_step(chsym::running(ilayer), s);
    NqHeld held(obj);
    NqSetAttrs(obj, ChMLINKA_Step, NqIntToWord(s), NqTAG_END);
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Back to an empty tool of the same link type: picks forgotten, records refilled, symbol removed.
// The symbol is built again by the next cursor move, not here.
void reset(NqOBJ *obj, MLinkData *d)
{
    d->step = 0;
    for (int i = 0; i < kMaxSteps; i++) {
        d->steps[i].done = 0;
        set_picked(d, i, nullptr);
    }
    fill_steps(d);
    d->moves = 0;
    chsym::remove(ilayer_of(obj));
    change_step(obj, d, 0);
}

// The object `k`-th in the selection of `list` (NULL: none).
NqOBJ *selected_at(NqLIST *entries, int k)
{
    int i = 0;
    // The list ends in a tail node without a successor, hence the test on n->next. Entries without
    // an object are passed over uncounted: in A, none, B the index 1 gives B.
    for (NqNODE *n = entries ? entries->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        if (i++ == k) return o;
    }
    return nullptr;
}

// Asks for a parent and a grandparent, so a root object, or one directly below a root, is not
// taken as a pick.
bool lies_in_a_level(NqOBJ *o)
{
    NqOBJ *p = object_attr(o, NqPRIMA_Parent);
    return p && object_attr(p, NqPRIMA_Parent);
}

// The steps again from what is done and what is selected: earlier steps stay done, and objects
// selected before the tool started fill, in selection order, the steps that select their pick.
void *update_status(NqOBJ *obj, MLinkData *d)
{
    NqOBJ *layer = layer_of(obj);
    if (!layer) return NqIntToWord(1);
    NqHeld held(obj);
    NqOBJ *list = object_attr(layer, NqOLAYA_SelectList);
    if (list) NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *entries = nullptr;
    if (list) NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    // The walk starts over from step 0 and advances again one step at a time, so the result
    // depends on the done flags and the selection and not on where the tool stood.
    change_step(obj, d, 0);
    // Position in the selection, raised for every selecting step passed. With two body steps and
    // two bodies selected beforehand, step 0 takes entry 0, step 1 takes entry 1, and the tool
    // waits at step 2.
    int k = 0;
    for (int i = 0; i < kMaxSteps && !held.deleted(); i++) {
        ChStepInfo &st = d->steps[i];
        // Read anew in each round because change_step moves d->step inside the loop.
        const int cur_flags = d->steps[d->step].flags;
        if (st.mode & chmlink::PICK_OBJECT) {
            if (!(cur_flags & chmlink::MODE_SELECT)) {
                if (st.done && i == d->step) change_step(obj, d, (int)d->step + 1);
            } else {
                // A selecting step is filled from the selection and its old done flag is not
                // consulted. This is why enter() selects what it picks and go_to_step() unselects
                // what it gives up.
                NqOBJ *o = selected_at(entries, k);
                if (o && lies_in_a_level(o) && i == d->step &&
                    ((cur_flags & chmlink::MODE_BODY) ||
                     ((cur_flags & chmlink::MODE_MARKER) && NqObjectIsOfKind(o, ChCLID_MARKER)))) {
                    chmlink::frame_from_object(o, &st);
                    st.sub_index = k;
                    st.done = 1;
                    set_picked(d, i, o);
                    change_step(obj, d, (int)d->step + 1);
                }
                k++;
            }
        }
        // The test on i == d->step also keeps a record that allows both kinds of pick from
        // advancing twice, as the branch above has then moved the step on.
        if ((st.mode & chmlink::PICK_EMPTY) && st.done && i == d->step) change_step(obj, d, (int)d->step + 1);
    }
    if (!held.deleted()) {
        // Records from the current step on count as not given, so accept() cannot take up a
        // leftover flag.
        for (int i = (int)d->step; i < kMaxSteps; i++) d->steps[i].done = 0;
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)d->steps[d->step].message);
    }
    if (list) NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// Back to step t (not later than the current one): the records from t on are given up.
void *go_to_step(NqOBJ *obj, MLinkData *d, int t)
{
    NqHeld held(obj);
    // Going forward is not possible by request: the steps are just worked out again and the answer
    // is 0.
    if (t > d->step) {
        update_status(obj, d);
        return NqIntToWord(0);
    }
    if (t < 0) t = 0;
    NqOBJ *layer = layer_of(obj);
    for (int i = t; i < kMaxSteps; i++) {
        ChStepInfo &st = d->steps[i];
        NqOBJ *o = picked(d, i);
        // Picked objects leave the selection as well, or update_status() would take them straight
        // back. Going from step 2 to step 1 unselects the second body; the first stays selected
        // and fills step 0 again.
        if ((st.mode & chmlink::PICK_OBJECT) && (st.flags & chmlink::MODE_SELECT) && o && st.done && layer) {
            NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
            NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
            NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
        }
        st.done = 0;
    }
    if (held.deleted()) return NqIntToWord(0);
    update_status(obj, d);
    if (!held.deleted()) change_step(obj, d, (int)d->step);
    return NqIntToWord(1);
}

// A click at `at` (the selector snapped first).
void *enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    // The superclass goes first because it makes the selector snap, which snap_of() reads
    // afterwards. If it refuses the click, or the tool is gone by then, nothing is recorded.
    if (!NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3) || held.deleted()) return NqIntToWord(0);
    MLinkData *d = data_of(cl, obj);
    if (d->step >= d->step_count) return NqIntToWord(1);
    const chmlink::Snap s = chmlink::snap_of(obj, (const NqVECTOR *)p3);
    const int n = (int)d->step;
    ChStepInfo &st = d->steps[n];
    // A quick second click reuses the previous frame, so both steps share one position and
    // orientation. Step 0 has no predecessor, hence the test on n.
    if ((st.flags & chmlink::MODE_REUSE) && n > 0 && d->moves < kReuseMoves) {
        const ChStepInfo &prev = d->steps[n - 1];
        memcpy(st.pos, prev.pos, sizeof st.pos);
        memcpy(st.axis_x, prev.axis_x, sizeof st.axis_x);
        memcpy(st.axis_y, prev.axis_y, sizeof st.axis_y);
        memcpy(st.axis_z, prev.axis_z, sizeof st.axis_z);
    } else {
        chmlink::take_snap(s, &st);
    }
    st.done = 0;
    // -1 marks a frame that came from a click; update_status() stores the selection index here
    // when it fills the record from a selected object.
    st.sub_index = -1;
    set_picked(d, n, nullptr);
    // Restarts the count, so the reuse window of the next step begins with this click.
    d->moves = 0;
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    bool advanced = false;
    if ((st.mode & chmlink::PICK_OBJECT) && s.object && chmlink::still_in_scene(obj, s.object)) {
        const bool marker_mode = st.flags & chmlink::MODE_MARKER;
        if (!marker_mode || NqObjectIsOfKind(s.object, ChCLID_MARKER)) {
            // The pick has to be in the selection before update_status() runs below, since that
            // rebuilds selecting steps from there.
            if ((st.flags & chmlink::MODE_SELECT) && layer) {
                NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
                NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, s.object);
                NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
            }
            set_picked(d, n, s.object);
            st.done = 1;
            // The symbol is placed while d->step is still n, which fixes the parts of the finished
            // step; the call further down places it again for the new step.
            chsym::place(chsym::running(ilayer), placement(obj, d, s));
            change_step(obj, d, n + 1);
            advanced = true;
        } else {
            chsym::place(chsym::running(ilayer), placement(obj, d, s));
        }
    }
    if (held.deleted()) return NqIntToWord(0);
    // A click that took no object still completes a step that allows an empty pick. Otherwise the
    // step stays open and waits for another click.
    if (!advanced && (st.mode & chmlink::PICK_EMPTY)) {
        st.done = 1;
        change_step(obj, d, n + 1);
    }
    if (held.deleted()) return NqIntToWord(0);
    chsym::place(chsym::running(ilayer), placement(obj, d, s));
    update_status(obj, d);
    // update_status() may have settled on an earlier step than n + 1, so the step is tested after
    // it. On a three-step link the third click brings the step to 3 and the link is made at once.
    if (!held.deleted() && d->step >= d->step_count) NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    if (!held.deleted()) notify(obj, NqIAM_ENTER);
    return NqIntToWord(1);
}

// The symbol follows the cursor (the selector snapped first).
void *move(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_MOVE, p1, p2, p3);
    if (held.deleted()) return answer;
    MLinkData *d = data_of(cl, obj);
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    if (!ilayer) return NqIntToWord(1);
    const chmlink::Snap s = chmlink::snap_of(obj, (const NqVECTOR *)p3);
    // The symbol is made on the first move over an interactive layer, and again after a reset or a
    // change of type removed it. change_step then shows the parts of the current step.
    if (!chsym::running(ilayer)) {
        if (chsym::make_running(ilayer, (int)d->link_type)) change_step(obj, d, (int)d->step);
        if (held.deleted()) return NqIntToWord(1);
    }
    if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // Taken before the move is counted: with 29 moves behind it the symbol still shows the reused
    // frame, with 30 it follows the cursor.
    const chsym::Placement p = placement(obj, d, s);
    if ((d->steps[d->step].flags & chmlink::MODE_REUSE) && d->moves < kReuseMoves) d->moves++;
    chsym::place(chsym::running(ilayer), p);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// The link of the four records, under the layer's lock in one undo step.
void *accept(NqCLASS *cl, NqOBJ *obj)
{
    NqHeld held(obj);
    MLinkData *d = data_of(cl, obj);
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    // The earlier link is let go first, so CreatedLink answers NULL when this run makes none.
    NqHoldDrop(&d->created);
    bool all_done = d->step_count > 0;
    for (int i = 0; i < d->step_count; i++) all_done = all_done && d->steps[i].done;
    for (int i = 0; i < d->step_count; i++) picked(d, i);
    chrono::ChBuilder_BASE *builder = chrono::LinkNqD_FromTypeToInfo((int)d->link_type);
    // With a step missing, or without a layer or builder, no link is made, yet the tool is still
    // reset and the superclass still gets the accept.
    if (all_done && layer && builder) {
        // The undo count from before the attempt tells take_back_failed() how far to go back.
        const NqINT before = chmlink::undo_steps(layer);
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        const chmlink::Made made = chmlink::make_link(layer, (int)d->link_type, d->steps);
        if (!made.link) {
            // What was made before the failure (a System, markers) goes with its step.
            NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
            NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
            chmlink::take_back_failed(layer, before);
            // Leaves without a reset, so the records stay as the user gave them.
            return NqIntToWord(0);
        }
        NqHoldKeep(&d->created, made.link);
        // Has to come before the reset below, which removes the running symbol.
        if (d->leave_symbols) chsym::keep_marker_parts(chsym::running(ilayer), made.marker1, made.marker2);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqSendMsg(layer, NqMM_CHANGED, ChLINKA_LinkType, NqIntToWord(d->link_type), NqTAG_END);
        // The undo step is closed while the layer is still locked, so no other change can slip
        // into it.
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    if (held.deleted()) return NqIntToWord(0);
    reset(obj, d);
    if (held.deleted()) return NqIntToWord(0);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
}

// ---- the attributes ----

int point_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    memcpy(v, data_of(cl, obj)->entered, sizeof data_of(cl, obj)->entered);
    return 1;
}
int point_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    memcpy(data_of(cl, obj)->entered, v, sizeof data_of(cl, obj)->entered);
    return 1;
}

// A type without a builder is refused with an error and the old type stays, so the records can be
// filled for the stored type.
int type_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT type = *(const NqINT *)v;
    if (!chrono::LinkNqD_FromTypeToInfo((int)type)) {
        NqErrPos((char *)__FILE__, __LINE__);
        Nq_Error((char *)"There is no link of type %d: the link tool keeps its type", (int)type);
        return 0;
    }
    data_of(cl, obj)->link_type = type;
    return 1;
}
int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->link_type;
    return 1;
}

int scale_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqFLOAT *)v = default_symbol_scale;
    return 1;
}
int scale_set(NqCLASS *, NqOBJ *, void *v)
{
    const NqFLOAT s = *(const NqFLOAT *)v;
    // The negated comparison turns away NaN along with zero and negative values; infinity is
    // caught by the second test.
    if (!(s > 0) || !std::isfinite(s)) return 0;
    default_symbol_scale = s;
    return 1;
}

int created_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&data_of(cl, obj)->created);
    return 1;
}

// Not stored but derived from the step: 0 for the first two steps, 1 from step 2 on.
int snapgrid_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->step > 1 ? 1 : 0;
    return 1;
}

int step_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->step;
    return 1;
}
// Just stores the number, without setting up the selector or the symbol. change_step() itself sets
// this attribute, so calling it from here would recurse; ChMLINKM_GOTOSTEP is the way to move the
// tool.
int step_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT s = *(const NqINT *)v;
    if (s < 0 || s >= kMaxSteps) return 0;
    data_of(cl, obj)->step = s;
    return 1;
}

// Carries out the effects of attributes once they are stored. Setting Point counts as a click at
// that place, so a script can drive the tool through its steps by setting it repeatedly.
void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    MLinkData *d = data_of(cl, obj);
    NqHeld held(obj);
    for (NqTAG *t = taken; t && t->ident != NqTAG_END && !held.deleted(); t++) {
        if (t->ident == ChMLINKA_Point) {
            NqVECTOR at = {d->entered[0], d->entered[1], d->entered[2]};
            NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &at);
        } else if (t->ident == ChMLINKA_LinkType) {
            fill_steps(d);
            // The first two steps are kept over a change of type and those from 2 on are given up.
            // If the tool stands before step 2, the message just works out the status again.
            NqSendMsgA3(obj, ChMLINKM_GOTOSTEP, NULL, NULL, NqIntToWord(2));
            if (held.deleted()) return;
            // The running symbol was made for the former type; the next move makes one for the new
            // type.
            chsym::remove(ilayer_of(obj));
            NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
        }
    }
}

const NqTAGNAME mlink_attrs[] = {
    NqAccess("Point", ChMLINKA_Point, NqTID_VECTOR, point_get, point_set),
    NqAccess("LinkType", ChMLINKA_LinkType, NqTID_INTEGER, type_get, type_set),
    NqAccess("Step", ChMLINKA_Step, NqTID_INTEGER, step_get, step_set),
    NqField("LeaveSymbols", ChMLINKA_LeaveSymbols, NqTID_BOOLEAN, NqIN(MLinkData, leave_symbols)),
    NqAccess("SymbolScale", ChMLINKA_SymbolScale, NqTID_FLOAT, scale_get, scale_set),
    NqAccess("CreatedLink", ChMLINKA_CreatedLink, NqTID_OBJECT, created_get, nullptr),
    NqAccess("DoSnapGrid", NqIAA_DoSnapGrid, NqTID_INTEGER, snapgrid_get, nullptr),
    NqTAGNAME{},
};

// All fields start as zero except the link type, so an instance created without tags gets type 1.
MLinkData make_defaults()
{
    MLinkData d{};
    d.link_type = 1;
    return d;
}
const MLinkData mlink_defaults = make_defaults();
const NqATTRCLASS mlink_class = {mlink_attrs, &mlink_defaults, "Link tool", nullptr, changed, nullptr};

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The default name applies only when the caller gives none; the caller's tags are chained
    // behind it.
    NqTAG named[] = {{NqRA_Name, (void *)"link"}, {NqTAG_MORE, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, NqTagFind(NqRA_Name, tags) ? tags : named, &mlink_class);
    if (!o) return NULL;
    MLinkData *d = data_of(cl, o);
    for (ChStepInfo &s : d->steps) s.sub_index = -1;
    NqHeld held(o);
    const NqINT type = d->link_type;
    // The type is set again through the attribute, so that type_set() checks it and changed()
    // fills the records. The -1 shows whether it was accepted: if it is still there, type 1 is
    // taken instead.
    d->link_type = -1;
    if (!NqSetAttrs(o, ChMLINKA_LinkType, NqIntToWord(type), NqTAG_END) || d->link_type < 0)
        NqSetAttrs(o, ChMLINKA_LinkType, NqIntToWord(1), NqTAG_END);
    if (held.deleted()) return NULL;
    reset(o, d);
    NqSendMsgA3(o, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    return held.deleted() ? NULL : o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A creation (of this class or a subclass) is sent to the class object being made.
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // Messages to the class object are handled apart, since it has no MLinkData for the code below
    // to work on.
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case ChMLINKM_SYMBOL: return chsym::symbol_of((int)NqWordToInt(p3));
        case NqRCM_FREECACHE: chsym::free_all(); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRCM_FREECLASS:
            chsym::free_all();
            NqClassRegFree(&mlink_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: break;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mlink_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_COPY) {
        // The copy holds what the records hold on its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mlink_class);
        if (!c) return NULL;
        MLinkData *from = data_of(cl, obj), *to = data_of(cl, c);
        // The hold is blanked and not dropped, because the original's hold must stay as it is; the
        // copy then takes its own.
        to->created = NqKEPTHOLD{};
        NqHoldKeep(&to->created, NqHoldLive(&from->created));
        for (int i = 0; i < kMaxSteps; i++) {
            to->picked[i] = NqKEPTHOLD{};
            NqHoldKeep(&to->picked[i], NqHoldLive(&from->picked[i]));
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mlink_class, &answer)) return answer;
    MLinkData *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // The holds live in the instance data, so they are dropped before the superclass deletes
        // the object.
        NqHoldDrop(&d->created);
        for (NqKEPTHOLD &h : d->picked) NqHoldDrop(&h);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return move(cl, obj, p1, p2, p3);
    case NqIAM_ENTER: return enter(cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_CANCEL: {
        NqHeld held(obj);
        reset(obj, d);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    }
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    // Undo here means one step back in the tool, not an undo in the layer. At step 0 nothing
    // changes, but the notification is still sent.
    case NqIAM_UNDO: {
        NqHeld held(obj);
        if (d->step > 0) NqSendMsgA3(obj, ChMLINKM_GOTOSTEP, NULL, NULL, NqIntToWord(d->step - 1));
        if (!held.deleted()) notify(obj, NqIAM_UNDO);
        return NqIntToWord(1);
    }
    case NqIAM_UPDATESTATUS: return update_status(obj, d);
    case ChMLINKM_GOTOSTEP: return go_to_step(obj, d, (int)NqWordToInt(p3));
    case ChMLINKM_SYMBOL: return chsym::symbol_of((int)NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterMLinkInteractorClass(NqAPP *app)
{
    if (mlink_reg.cl) return 1;
    // The superclass has to be registered before this class can be derived from it, and the link
    // class is needed for the links the tool makes. If either fails, nothing is registered here.
    if (!ChrRegisterLinkClass(app) || !ChrRegisterSelectorInteractorClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, ChCLID_MLINKINT, dispatch, (int)sizeof(MLinkData), "CHRmlinkInt", "movira", NULL, 0, tags,
        "Nordquil"};
    return NqClassRegister(app, &def, &mlink_reg);
}
