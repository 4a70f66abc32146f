// The behaviour every host value widget shares: the kept value, the state of what the user
// does and the reports of the user's presses, drags and releases. Each class's attributes are
// its table; its value is the one row value_row() keeps here. A programmatic SET changes the
// value silently.
#include <algorithm>
#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <map>
#include <string>
#include <vector>

#include "nqgadprivate.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmem.h"
#include "oops/nqwriteguard.h"

using namespace nqgad;

struct nqgad::ValueState {
    NqINT i = 0;
    NqINTGVAL iv = {0, 0};
    NqFLOATGVAL fv = {0, 0};
    NqVECTGVAL vv = {{0, 0, 0}, 0, {0, 0, 0}};
    // What a widget that reports changes hands over (iv, fv and vv hold what it shows).
    NqINTGVAL iout = {0, 0};
    NqFLOATGVAL fout = {0, 0};
    NqVECTGVAL vout = {{0, 0, 0}, 0, {0, 0, 0}};
    NqFLOATCOLOR3 color = {0, 0, 0};
    std::string s;
    std::vector<NqFLOAT> knots;
    int active_knot = -1;                      // the knot being dragged, -1 for none
    std::vector<bool> marked;                  // knots the user marked (selected), by index
    NqCHANNELSELECTION channel = {0, nullptr}; // the channel value gadget's last chosen channel
    std::string channel_name;
    // A press, or a move that arrived without one, began a drag that no release has ended: the
    // release or loss of focus that ends it carries no change (the moves carried them).
    bool pressed = false;
    // What the user typed since the value was last set: nothing, a value taken (shown now), or
    // text refused (the old value still shown).
    enum class Entry { NONE, TYPED, REFUSED } entry = Entry::NONE;
    // Whether the widget was given the minimum and the maximum of what may be typed into it.
    bool has_min = false, has_max = false;
};

namespace {

ValueState *state_of(NqCLASS *cl, NqOBJ *obj) { return ((ValueData *)NqCL_IADDR(cl, obj))->state; }

std::map<NqCLID, const ValueClass *> &value_classes()
{
    static std::map<NqCLID, const ValueClass *> classes;
    return classes;
}

// The value class whose table has a row: the class itself.
const ValueClass *value_class_of(NqCLASS *cl)
{
    auto it = cl ? value_classes().find(cl->object.clid) : value_classes().end();
    return it != value_classes().end() ? it->second : nullptr;
}

// After the knots were set or counted anew: the marks follow them, a dragged knot that is gone
// is dragged no more.
void knots_changed(ValueState *st)
{
    st->marked.resize(st->knots.size());
    if (st->active_knot >= (int)st->knots.size()) st->active_knot = -1;
}

// The value as the row's accessor is handed it (the form GET writes).
void set_value(const ValueClass &vc, ValueState *st, const void *value)
{
    switch (vc.kind) {
    case VK_INT: st->i = *(const NqINT *)value; break;
    case VK_INTRECORD: st->iv = {*(const NqINT *)value, 0}; break;
    case VK_FLOAT: st->fv = {*(const NqFLOAT *)value, 0}; break;
    case VK_VECTOR:
        st->vv.value = *(const NqVECTOR *)value;
        st->vv.relative[0] = st->vv.relative[1] = st->vv.relative[2] = 0;
        break;
    case VK_STRING: {
        const char *text = *(const char *const *)value;
        st->s = text ? text : "";
        break;
    }
    case VK_KNOTS: {
        // The count the same SET gives, or the knots the widget has.
        const NqATTRARRAY *a = (const NqATTRARRAY *)value;
        const NqFLOAT *k = (const NqFLOAT *)a->values;
        if (k) st->knots.assign(k, k + a->count);
        knots_changed(st);
        break;
    }
    case VK_COLOR: st->color = *(const NqFLOATCOLOR3 *)value; break;
    }
}

void get_value(const ValueClass &vc, ValueState *st, void *dest)
{
    switch (vc.kind) {
    case VK_INT: *(NqINT *)dest = st->i; break;
    case VK_INTRECORD: *(NqINT *)dest = st->iv.i; break;
    case VK_FLOAT: *(NqFLOAT *)dest = st->fv.f; break;
    case VK_VECTOR: *(NqVECTOR *)dest = st->vv.value; break;
    case VK_STRING: *(const char **)dest = st->s.c_str(); break;
    case VK_KNOTS: *(const NqFLOAT **)dest = st->knots.empty() ? nullptr : st->knots.data(); break;
    case VK_COLOR: *(NqFLOATCOLOR3 *)dest = st->color; break;
    }
}

// The accessor pair of every value row. Before the widget's state is made (while its superclass
// is created) there is no value to keep.
int value_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    const ValueClass *vc = value_class_of(cl);
    ValueState *st = vc ? state_of(cl, obj) : nullptr;
    if (!st) return 0;
    get_value(*vc, st, value);
    return 1;
}

int value_set(NqCLASS *cl, NqOBJ *obj, void *value)
{
    const ValueClass *vc = value_class_of(cl);
    ValueState *st = vc ? state_of(cl, obj) : nullptr;
    if (!st) return 0;
    set_value(*vc, st, value);
    st->entry = ValueState::Entry::NONE; // a refresh replaces what was typed
    return 1;
}

int knot_count_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    ValueState *st = state_of(cl, obj);
    if (!st) return 0;
    *(NqINT *)value = (NqINT)st->knots.size();
    return 1;
}

int knot_count_set(NqCLASS *cl, NqOBJ *obj, void *value)
{
    ValueState *st = state_of(cl, obj);
    if (!st) return 0;
    const NqINT count = *(const NqINT *)value; // the row's bound keeps it from 0 on
    st->knots.resize((size_t)count);
    knots_changed(st);
    return 1;
}

bool is_press_or_end(int code) { return code == NqOGM_GADGETDOWN || code == NqOGM_GADGETUP || code == NqOGM_INACTIVE; }

bool shows_conflict(NqOBJ *obj)
{
    void *conflict = nullptr;
    NqGetAttrs(obj, NqGA_Conflict, &conflict, NqTAG_END);
    return NqWordToInt(conflict) != 0;
}

// Whether a press, a release or a loss of focus hands over the shown value as entered: not while
// the user holds the widget (the moves carried the changes); a value typed, always; text refused,
// never; without typing, a release (Enter) of a field that does not mark differing values.
bool enters_shown(ValueState *st, NqOBJ *obj, int code)
{
    if (code == NqOGM_GADGETDOWN || st->pressed) return false;
    switch (st->entry) {
    case ValueState::Entry::TYPED: return true;
    case ValueState::Entry::REFUSED: return false;
    case ValueState::Entry::NONE: return code == NqOGM_GADGETUP && !shows_conflict(obj);
    }
    return false;
}

// The record of a widget that reports changes, for a press, a release or a loss of focus: the
// shown value as entered, or no change.
void prepare_change(const ValueClass &vc, ValueState *st, NqOBJ *obj, int code)
{
    const bool entered = enters_shown(st, obj, code);
    if (vc.kind == VK_INTRECORD) st->iout = entered ? NqINTGVAL{st->iv.i, FALSE} : NqINTGVAL{0, TRUE};
    if (vc.kind == VK_FLOAT) st->fout = entered ? NqFLOATGVAL{st->fv.f, FALSE} : NqFLOATGVAL{0, TRUE};
    if (vc.kind == VK_VECTOR)
        // A typed vector is the whole vector: its ordinal names no single component.
        st->vout = entered ? NqVECTGVAL{st->vv.value, -1, {0, 0, 0}} : NqVECTGVAL{{0, 0, 0}, -1, {1, 1, 1}};
    if (code != NqOGM_GADGETDOWN) st->entry = ValueState::Entry::NONE; // handed over (or dropped)
}

// What a report carries as p3.
void *reported_value(const ValueClass &vc, ValueState *st, NqOBJ *obj, int code)
{
    if (vc.reports_changes && is_press_or_end(code)) prepare_change(vc, st, obj, code);
    switch (vc.kind) {
    case VK_INT: return NqIntToWord(st->i);
    case VK_INTRECORD: return vc.reports_changes ? &st->iout : &st->iv;
    case VK_FLOAT: return vc.reports_changes ? &st->fout : &st->fv;
    case VK_KNOTS: return &st->fv;
    case VK_VECTOR: return vc.reports_changes ? &st->vout : &st->vv;
    case VK_STRING: return (void *)st->s.c_str();
    case VK_COLOR:
        // A colour has no relative form: the press, the end of a drag and a loss of focus carry
        // no colour (the moves carried it), so that a click leaves every selected object its own
        // colour; a release without a press is a colour picked.
        if (code == NqOGM_INACTIVE || (is_press_or_end(code) && st->pressed)) return NULL;
        return &st->color;
    }
    return NULL;
}

// The event code of a change while the user holds the widget: the channel value gadget names
// what changed (its value; a chosen channel is NqCHVALGA_SelectedChannel).
int change_code(const ValueClass &vc) { return vc.id == NqCLID_CHANNELVALUEGADGET ? NqCHVALGA_Value : NqVALGAD_DRAG; }

void *report(const ValueClass &vc, NqOBJ *obj, ValueState *st, int code)
{
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(code), NqIntToWord(NqWGMAPTYPE_VALUE), reported_value(vc, st, obj, code));
    return NqIntToWord(1);
}

void set_knots(ValueState *st, int count, const NqFLOAT *values)
{
    st->knots.assign(count > 0 && values ? values : nullptr, count > 0 && values ? values + count : nullptr);
    knots_changed(st);
}

} // namespace

bool nqgad::typed_text_refused(const ValueData *data)
{
    return data && data->state && data->state->entry == ValueState::Entry::REFUSED;
}

NqAttr nqgad::value_row(const char *name, NqINT tag, NqTYPEID type)
{
    return NqAccess(name, tag, type, value_get, value_set);
}

NqAttr nqgad::knot_count_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, knot_count_get, knot_count_set);
}

void nqgad::value_init(NqCLASS *cl, NqOBJ *obj) { ((ValueData *)NqCL_IADDR(cl, obj))->state = new ValueState; }

void nqgad::value_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    const ValueClass *vc = value_class_of(cl);
    ValueState *st = vc ? state_of(cl, obj) : nullptr;
    if (!st) return;
    for (const NqTAG *t = taken; t && t->ident != NqTAG_END; t++) {
        if (vc->min_tag && t->ident == vc->min_tag) st->has_min = true;
        if (vc->max_tag && t->ident == vc->max_tag) st->has_max = true;
    }
}

void *nqgad::value_dispatch(const ValueClass &vc, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy shows what the original shows, from a state of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, vc.attrs);
        if (c) {
            const ValueState *st = state_of(cl, obj);
            ((ValueData *)NqCL_IADDR(cl, c))->state = st ? new ValueState(*st) : new ValueState;
        }
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, vc.attrs, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_DELETE: {
        ValueData *d = (ValueData *)NqCL_IADDR(cl, obj);
        delete d->state;
        d->state = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqOGM_GADGETDOWN: state_of(cl, obj)->pressed = true; return report(vc, obj, state_of(cl, obj), method);
    case NqOGM_GADGETUP: {
        ValueState *st = state_of(cl, obj);
        // An integer field reports its number alone: refused text, or Enter over differing values
        // without typing, enters nothing and is not reported.
        if (vc.kind == VK_INT && vc.id == NqCLID_INTEGER && !enters_shown(st, obj, method) && !st->pressed) {
            st->entry = ValueState::Entry::NONE;
            return NqIntToWord(1);
        }
        void *r = report(vc, obj, st, method);
        st->pressed = false;
        st->active_knot = -1;
        return r;
    }
    case NqOGM_INACTIVE: {
        ValueState *st = state_of(cl, obj);
        void *r = report(vc, obj, st, method);
        st->pressed = false;
        return r;
    }
    case NqKGM_SETKNOTS:
        if (vc.kind != VK_KNOTS) break;
        set_knots(state_of(cl, obj), NqWordToInt(p1), (const NqFLOAT *)p3);
        return NqIntToWord(1);
    case NqKGM_ISACTIVE:
        if (vc.kind != VK_KNOTS) break;
        {
            const ValueState *st = state_of(cl, obj);
            const int i = NqWordToInt(p3);
            const bool marked = i >= 0 && i < (int)st->marked.size() && st->marked[i];
            return NqIntToWord((st->active_knot == i && i >= 0) || marked);
        }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

static void note_value_class(const ValueClass &vc);

NqINT nqgad::int_within(bool has_min, NqINT min, bool has_max, NqINT max, NqINT v)
{
    if (has_min && v < min) return min;
    const bool upper = has_max && (!has_min || max >= min);
    return upper && v > max ? max : v;
}

int nqgad::register_value_class(NqAPP *app, const NqCLASSDEF *def, NqCLASSREG *reg, const ValueClass &vc)
{
    if (!NqRegisterOSGadgetBase(app) || !NqClassRegister(app, def, reg)) return 0;
    note_value_class(vc);
    return 1;
}

// ---- driving ----

namespace {

// The value class a widget is (or derives from), with its state; false for anything else.
bool find_value_widget(NqOBJ *widget, const ValueClass **vc, ValueState **st)
{
    if (!widget) return false;
    for (NqCLASS *c = ((NqOBJECT *)widget)->nqclass; c; c = c->super) {
        auto it = value_classes().find(c->object.clid);
        if (it != value_classes().end() && NqClassFind(c->object.clid) == c) {
            *vc = it->second;
            *st = state_of(c, widget);
            return *st != nullptr;
        }
    }
    return false;
}

int send_event(NqOBJ *widget, int event)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st)) return 0;
    NqWINDOWEVENT ev = {};
    ev.type = event;
    ev.object = widget;
    ev.u.gadget.gadget = widget;
    NqSendMsgA3(widget, event, NULL, NULL, &ev);
    return 1;
}

} // namespace

static void note_value_class(const ValueClass &vc) { value_classes()[vc.id] = &vc; }

int NqHostGadPress(NqOBJ *widget) { return send_event(widget, NqOGM_GADGETDOWN); }
int NqHostGadRelease(NqOBJ *widget) { return send_event(widget, NqOGM_GADGETUP); }
int NqHostGadLeave(NqOBJ *widget)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st)) return 0;
    // An integer typed into a field is entered when the field loses the focus.
    if (vc->kind == VK_INT && st->entry == ValueState::Entry::TYPED && !st->pressed) send_event(widget, NqOGM_GADGETUP);
    st->entry = vc->kind == VK_INT ? ValueState::Entry::NONE : st->entry;
    return send_event(widget, NqOGM_INACTIVE);
}

int NqHostGadDragInt(NqOBJ *widget, NqINT value)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st)) return 0;
    if (vc->kind == VK_INT)
        st->i = value;
    else if (vc->kind == VK_INTRECORD)
        st->iv.i = value, st->iv.relative = 0, st->iout = {value, FALSE};
    else
        return 0;
    st->pressed = true;
    report(*vc, widget, st, NqVALGAD_DRAG);
    return 1;
}

int NqHostGadStepInt(NqOBJ *widget, NqINT step)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || vc->kind != VK_INTRECORD) return 0;
    st->iv.i += step;
    st->iout = {step, TRUE};
    st->pressed = true;
    report(*vc, widget, st, NqVALGAD_DRAG);
    return 1;
}

int NqHostGadDragFloat(NqOBJ *widget, NqFLOAT value, NqBOOL relative)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || vc->kind != VK_FLOAT) return 0;
    if (vc->reports_changes) {
        st->fout = {value, relative ? TRUE : FALSE};
        st->fv.f = relative ? st->fv.f + value : value;
    } else {
        st->fv.f = value;
        st->fv.relative = relative ? 1 : 0;
    }
    st->pressed = true;
    report(*vc, widget, st, change_code(*vc));
    return 1;
}

int NqHostGadDragVector(NqOBJ *widget, const NqVECTOR *value, NqBOOL relative)
{
    const ValueClass *vc;
    ValueState *st;
    if (!value || !find_value_widget(widget, &vc, &st) || vc->kind != VK_VECTOR) return 0;
    NqVECTGVAL &out = vc->reports_changes ? st->vout : st->vv;
    const NqVECTOR shown = st->vv.value;
    out.value = *value;
    out.ordnum = -1; // the whole vector changes, no single component
    for (NqBYTE &r : out.relative) r = relative ? 1 : 0;
    if (vc->reports_changes && relative)
        st->vv.value = {shown.r + value->r, shown.s + value->s, shown.t + value->t};
    else if (vc->reports_changes)
        st->vv.value = *value;
    st->pressed = true;
    report(*vc, widget, st, change_code(*vc));
    return 1;
}

int NqHostGadDragColor(NqOBJ *widget, const NqFLOATCOLOR3 *value)
{
    const ValueClass *vc;
    ValueState *st;
    if (!value || !find_value_widget(widget, &vc, &st) || vc->kind != VK_COLOR) return 0;
    st->color = *value;
    st->pressed = true;
    report(*vc, widget, st, NqVALGAD_DRAG);
    return 1;
}

int NqHostGadMarkKnot(NqOBJ *widget, int index, NqBOOL marked)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || vc->kind != VK_KNOTS) return 0;
    if (index < 0 || index >= (int)st->knots.size()) return 0;
    st->marked.resize(st->knots.size());
    st->marked[index] = marked != 0;
    return 1;
}

int NqHostGadDragKnot(NqOBJ *widget, int index, NqFLOAT value)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || vc->kind != VK_KNOTS) return 0;
    if (index < 0 || index >= (int)st->knots.size()) return 0;
    st->knots[index] = value;
    st->active_knot = index;
    st->fv.f = value;
    st->fv.relative = 0;
    // The knots were changed: reported with the whole row (NqKGA_KnotCnt values).
    NqSendMsgA3(widget, NqWGM_DOMAP, NqIntToWord(NqKGM_SETKNOTS), NqIntToWord(NqWGMAPTYPE_VALUE), st->knots.data());
    return 1;
}

int NqHostGadChooseChannel(NqOBJ *widget, NqINT clid, const char *name)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || vc->id != NqCLID_CHANNELVALUEGADGET) return 0;
    st->channel_name = name ? name : "";
    st->channel = {clid, (char *)st->channel_name.c_str()};
    NqSendMsgA3(widget, NqWGM_DOMAP, NqIntToWord(NqCHVALGA_SelectedChannel), NqIntToWord(NqWGMAPTYPE_VALUE),
                &st->channel);
    return 1;
}

int NqHostGadChooseInt(NqOBJ *widget, NqINT value)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st)) return 0;
    if (vc->kind == VK_INT)
        st->i = value;
    else if (vc->kind == VK_INTRECORD)
        st->iv.i = value, st->iv.relative = 0;
    else
        return 0;
    // A new entry, not the end of a drag.
    st->pressed = false;
    st->entry = ValueState::Entry::TYPED;
    return send_event(widget, NqOGM_GADGETUP);
}

int NqHostGadChooseString(NqOBJ *widget, const char *text)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || vc->kind != VK_STRING) return 0;
    st->s = text ? text : "";
    st->pressed = false;
    st->entry = ValueState::Entry::TYPED;
    return send_event(widget, NqOGM_GADGETUP);
}

// ---- typing ----

namespace {

// The numbers of `text` (separated by blanks or commas) into out[0..n-1]: false unless it holds
// exactly n numbers. NaN, inf and overflowing numbers are read as what they are, for the check.
bool read_numbers(const char *text, NqFLOAT *out, int n)
{
    if (!text) return false;
    const char *at = text;
    for (int i = 0; i < n; i++) {
        while (*at && (isspace((unsigned char)*at) || *at == ',')) at++;
        char *end = nullptr;
        out[i] = strtod(at, &end);
        if (end == at) return false;
        at = end;
    }
    while (*at && isspace((unsigned char)*at)) at++;
    return *at == '\0';
}

// The bounds of a number typed into the widget, as it was given them: *lo and *hi, each NULL
// where the widget has no such bound.
void typed_bounds(const ValueClass &vc, const ValueState *st, NqOBJ *obj, NqFLOAT room[2], const NqFLOAT **lo,
                  const NqFLOAT **hi)
{
    const NqINT tags[2] = {st->has_min ? vc.min_tag : 0, st->has_max ? vc.max_tag : 0};
    const NqFLOAT **bounds[2] = {lo, hi};
    for (int side = 0; side < 2; side++) {
        *bounds[side] = nullptr;
        if (!tags[side]) continue;
        if (vc.kind == VK_FLOAT) {
            NqGetAttrs(obj, tags[side], &room[side], NqTAG_END);
        } else {
            NqINT i = 0;
            NqGetAttrs(obj, tags[side], &i, NqTAG_END);
            room[side] = i;
        }
        *bounds[side] = &room[side];
    }
}

NqINT int_in_range(const ValueClass &vc, const ValueState *st, NqOBJ *obj, NqINT v)
{
    NqFLOAT room[2] = {0, 0};
    const NqFLOAT *lo, *hi;
    typed_bounds(vc, st, obj, room, &lo, &hi);
    return int_within(lo != nullptr, lo ? (NqINT)*lo : 0, hi != nullptr, hi ? (NqINT)*hi : 0, v);
}

// An integer typed into a field within its range.
bool int_taken(const ValueClass &vc, const ValueState *st, NqOBJ *obj, NqFLOAT v)
{
    if (!NqWriteGuardTypedOk(v, nullptr, nullptr) || v != floor(v) || v < INT_MIN || v > INT_MAX) return false;
    const NqINT i = (NqINT)v;
    return int_in_range(vc, st, obj, i) == i;
}

// Takes the typed text into the shown value; false when the field refuses it.
bool take_typed(const ValueClass &vc, ValueState *st, NqOBJ *obj, const char *text)
{
    NqFLOAT v[3];
    switch (vc.kind) {
    case VK_FLOAT: {
        if (!read_numbers(text, v, 1)) return false;
        NqFLOAT room[2] = {0, 0};
        const NqFLOAT *lo, *hi;
        typed_bounds(vc, st, obj, room, &lo, &hi);
        if (!NqWriteGuardTypedOk(v[0], lo, hi)) return false;
        st->fv = {v[0], FALSE};
        return true;
    }
    case VK_VECTOR:
        if (!read_numbers(text, v, 3)) return false;
        for (NqFLOAT c : v)
            if (!NqWriteGuardTypedOk(c, nullptr, nullptr)) return false;
        st->vv.value = {v[0], v[1], v[2]};
        return true;
    case VK_INTRECORD:
        if (!read_numbers(text, v, 1) || !int_taken(vc, st, obj, v[0])) return false;
        st->iv = {(NqINT)v[0], FALSE};
        return true;
    case VK_INT:
        if (vc.id != NqCLID_INTEGER || !read_numbers(text, v, 1) || !int_taken(vc, st, obj, v[0])) return false;
        st->i = (NqINT)v[0];
        return true;
    case VK_STRING: st->s = text ? text : ""; return true;
    default: return false;
    }
}

bool takes_text(const ValueClass &vc)
{
    return vc.kind == VK_FLOAT || vc.kind == VK_VECTOR || vc.kind == VK_INTRECORD || vc.kind == VK_STRING ||
           (vc.kind == VK_INT && vc.id == NqCLID_INTEGER);
}

} // namespace

int NqHostGadType(NqOBJ *widget, const char *text)
{
    const ValueClass *vc;
    ValueState *st;
    if (!find_value_widget(widget, &vc, &st) || !takes_text(*vc)) return 0;
    const bool taken = take_typed(*vc, st, widget, text);
    st->entry = taken ? ValueState::Entry::TYPED : ValueState::Entry::REFUSED;
    return taken ? 1 : 0;
}

NqINT nqgad::typed_int_within(const ValueClass &vc, NqCLASS *cl, NqOBJ *obj, NqINT v)
{
    const ValueState *st = state_of(cl, obj);
    return st ? int_in_range(vc, st, obj, v) : v;
}
