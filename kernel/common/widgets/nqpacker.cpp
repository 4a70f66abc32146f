// The packer (22, "nqpacker"): lays its slaves out in one line, hands surplus
// room to expanding slaves and places each slave in its cell by an anchor or
// by an alignment point shared with its neighbours. Requests are computed
// bottom-up and cached until a slave or a parameter of the current
// orientation changes; the layout runs at once on every refresh.
#include "oops/nqpacker.h"

#include <stdint.h>

#include <algorithm>

#include "nqheld.h"
#include "nqlistwalk.h"
#include "nqmanaged.h"
#include "nqsuperattr.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqplacer.h"
#include "oops/nqtags.h"

namespace {

using nqwidgets::add_frame_widths;
using nqwidgets::fit_frame_min_width;
using nqwidgets::is_manager;
using nqwidgets::removal_answer_counts;
using nqwidgets::send_held;
using nqwidgets::set_frame;
using nqwidgets::super_set_int;

NqCLASSREG packer_reg;

NqPACKER *pdata(NqCLASS *cl, NqOBJ *obj) { return (NqPACKER *)NqCL_IADDR(cl, obj); }

#define FOR_EACH_SLAVE(p, s)                                                                                           \
    for (NqPACKERSLAVE *s = (NqPACKERSLAVE *)(p)->slaves.head; s->node.next; s = (NqPACKERSLAVE *)s->node.next)

void clear_request(NqPACKER *p) { p->req_width = p->req_height = 0; }

// Sets `tags` on every slave in list order. A slave may, in its set, remove any
// slave (itself included) or delete the packer; false once the packer is gone.
bool set_on_slaves(NqOBJ *obj, NqPACKER *p, NqTAG *tags)
{
    nqwidgets::ListWalk walk(obj, &p->slaves);
    while (NqPACKERSLAVE *s = (NqPACKERSLAVE *)walk.next())
        if (s->obj) send_held(s->obj, NqRM_SET, NULL, NULL, tags);
    return !walk.owner_gone();
}

// ---------------------------------------------------------------------------
// Size calculation

void read_slave_request(NqPACKERSLAVE *s)
{
    if (!s->obj) return;
    NqGetAttrs(s->obj, NqWGA_MinWidth, &s->width, NqWGA_MinHeight, &s->height, NqWGA_AlignX, &s->align_x, NqWGA_AlignY,
               &s->align_y, NqWGA_DynamicExpandX, &s->dynamic_expand[0], NqWGA_DynamicExpandY, &s->dynamic_expand[1],
               NqTAG_END);
}

// The no-shrink rule: the request never falls below the largest one seen,
// until that largest one reaches the threshold.
void no_shrink(int *req, int *remembered, int threshold)
{
    if (*req < *remembered && *remembered < threshold)
        *req = *remembered;
    else
        *remembered = *req;
}

void calc_size(NqPACKER *p)
{
    p->max_align_x = p->max_align_y = 0;
    p->req_width = p->req_height = 0;
    if (p->flags & NqF_STEALTH) return;
    const int o = p->orientation;
    int right_x = 0, right_y = 0; // largest extent of aligned slaves beyond their alignment point
    FOR_EACH_SLAVE(p, s)
    {
        read_slave_request(s);
        const NqPACKERATTRS &a = s->attrs[o];
        // Across the packing direction the largest alignment counts; along it the first non-zero one.
        if (o == NqPAOF_VERTICAL || p->max_align_x == 0) p->max_align_x = std::max(p->max_align_x, s->align_x);
        if (o == NqPAOF_HORIZONTAL || p->max_align_y == 0) p->max_align_y = std::max(p->max_align_y, s->align_y);
        if (a.anchor == NqPAAF_ALIGN) {
            // The extent the layout gives an aligned slave: its box (size and inner
            // padding on both sides) after the alignment point, and its cell's outer
            // padding on both sides.
            right_x = std::max(right_x, s->width - s->align_x + 2 * a.ipadx + 2 * a.padx);
            right_y = std::max(right_y, s->height - s->align_y + 2 * a.ipady + 2 * a.pady);
        }
        if (o == NqPAOF_HORIZONTAL) {
            p->req_width += s->width + 2 * a.ipadx + 2 * a.padx;
            p->req_height = std::max(p->req_height, s->height + 2 * a.ipady + 2 * a.pady);
            p->req_height = std::max(p->req_height, p->max_align_y + right_y);
        } else {
            p->req_height += s->height + 2 * a.ipady + 2 * a.pady;
            p->req_width = std::max(p->req_width, s->width + 2 * a.ipadx + 2 * a.padx);
            p->req_width = std::max(p->req_width, p->max_align_x + right_x);
        }
    }
    add_frame_widths(p);
    if (p->flags & NqF_NOSHRINK) {
        no_shrink(&p->req_height, &p->min_height, p->shrinkiflarger_height);
        no_shrink(&p->req_width, &p->min_width, p->shrinkiflarger_width);
    }
    fit_frame_min_width(p);
}

// ---------------------------------------------------------------------------
// Layout

// A slave that takes a share of the surplus. A slave with a zero dimension
// takes none: it is not counted when the surplus is shared out.
bool expands(const NqPACKERSLAVE *s, int o)
{
    return s->dynamic_expand[o] && (s->attrs[o].flags & NqPAPF_EXPAND) && s->width && s->height;
}

struct Cell {
    int cx, cy, cw, ch; // the cell
    int sw, sh;         // the slave's box
};

// The slave's position in its cell by its anchor; ax, ay receive the shift an
// aligned slave gets.
void place_by_anchor(const NqPACKER *p, const NqPACKERSLAVE *s, int anchor, Cell &c, int *nx, int *ny, int *ax, int *ay)
{
    const int mx = c.cx + c.cw / 2, my = c.cy + c.ch / 2;
    *ax = *ay = 0;
    switch (anchor) {
    case NqPAAF_CENTER:
        *nx = mx - c.sw / 2;
        *ny = my - c.sh / 2;
        break;
    case NqPAAF_N:
        *nx = mx - c.sw / 2;
        *ny = c.cy;
        break;
    case NqPAAF_NE:
        *nx = c.cx + c.cw - c.sw;
        *ny = c.cy;
        break;
    case NqPAAF_E:
        *nx = c.cx + c.cw - c.sw;
        *ny = my - c.sh / 2;
        break;
    case NqPAAF_SE:
        *nx = c.cx + c.cw - c.sw;
        *ny = c.cy + c.ch - c.sh;
        break;
    case NqPAAF_S:
        *nx = mx - c.sw / 2;
        *ny = c.cy + c.ch - c.sh;
        break;
    case NqPAAF_SW:
        *nx = c.cx;
        *ny = c.cy + c.ch - c.sh;
        break;
    case NqPAAF_W:
        *nx = c.cx;
        *ny = my - c.sh / 2;
        break;
    case NqPAAF_NW:
        *nx = c.cx;
        *ny = c.cy;
        break;
    case NqPAAF_ALIGN:
        if (p->orientation == NqPAOF_HORIZONTAL) {
            *ay = p->max_align_y - s->align_y;
            *nx = c.cx;
            *ny = c.cy + *ay;
            if (*ny + c.sh > c.cy + c.ch) c.sh = c.cy + c.ch - *ny;
        } else {
            *ax = p->max_align_x - s->align_x;
            *nx = c.cx + *ax;
            *ny = c.cy;
            if (*nx + c.sw > c.cx + c.cw) c.sw = c.cx + c.cw - *nx;
        }
        break;
    default: *nx = *ny = 0; break;
    }
}

// Lays the slaves out and refreshes each. A slave may, in its refresh, remove
// any slave (itself included) or delete the packer: the walk goes on with the
// slaves still held, or ends.
void layout(NqOBJ *obj, NqPACKER *p)
{
    if ((p->flags & NqF_STEALTH) || p->width == 0 || p->height == 0) return;
    if (p->req_width == 0) calc_size(p);
    const int axo = p->align_x_offset, ayo = p->align_y_offset;
    int fx = 0, fy = 0; // origin of the frame's coordinates, which framed slaves use
    if (p->frame) {
        NqSetAttrs(p->frame, NqWGA_Left, NqIntToWord(p->left - axo), NqWGA_Top, NqIntToWord(p->top - ayo), NqWGA_Width,
                   NqIntToWord(p->width + axo), NqWGA_Height, NqIntToWord(p->height + ayo), NqTAG_END);
        NqGetAttrs(p->frame, NqWGA_AlignX, &fx, NqWGA_AlignY, &fy, NqTAG_END);
    }
    const int fl = p->frame ? p->frame_width_left : 0, fr = p->frame ? p->frame_width_right : 0;
    const int ft = p->frame ? p->frame_width_top : 0, fb = p->frame ? p->frame_width_bottom : 0;
    const int x0 = p->left + fl, y0 = p->top + ft;
    const int w = p->width - fl - fr, h = p->height - ft - fb;
    const int o = p->orientation;

    int n = 0;
    FOR_EACH_SLAVE(p, s) if (expands(s, o)) n++;
    int ex = 0, ey = 0;
    if (n > 0) {
        if (o == NqPAOF_HORIZONTAL)
            ex = std::max(0, (w - (p->req_width - fl - fr)) / n);
        else
            ey = std::max(0, (h - (p->req_height - ft - fb)) / n);
    }

    int cx = x0, cy = y0;
    const bool framed = p->frame != NULL;
    const int packer_left = p->left, packer_top = p->top;
    nqwidgets::ListWalk walk(obj, &p->slaves);
    while (NqPACKERSLAVE *s = (NqPACKERSLAVE *)walk.next()) {
        if (s->width == 0 && s->height == 0) continue; // takes no space, is neither moved nor refreshed
        const NqPACKERATTRS a = s->attrs[o];
        Cell c;
        c.sw = s->width + 2 * a.ipadx;
        c.sh = s->height + 2 * a.ipady;
        c.cw = o == NqPAOF_HORIZONTAL ? c.sw : w - 2 * a.padx;
        c.ch = o == NqPAOF_HORIZONTAL ? h - 2 * a.pady : c.sh;
        if (expands(s, o)) {
            c.cw += ex;
            c.ch += ey;
        }
        if (a.flags & NqPAPF_FILLX) c.sw = c.cw;
        if (a.flags & NqPAPF_FILLY) c.sh = c.ch;
        if (o == NqPAOF_HORIZONTAL) {
            cx += a.padx;
            cy = y0 + a.pady;
        } else {
            cy += a.pady;
            cx = x0 + a.padx;
        }
        c.cx = cx;
        c.cy = cy;
        int nx, ny, ax, ay;
        place_by_anchor(p, s, a.anchor, c, &nx, &ny, &ax, &ay);
        nx = std::max(nx, 0);
        ny = std::max(ny, 0);
        if (framed) {
            nx += axo;
            ny += ayo;
        }
        if (o == NqPAOF_HORIZONTAL)
            cx += c.cw + a.padx;
        else
            cy += c.ch + a.pady;
        // From here on the record and the packer may go; the slave is held so that it
        // outlives its own geometry and refresh when it leaves the packer or deletes
        // itself there.
        if (NqOBJ *slave = s->obj) {
            const int left = framed ? nx - packer_left - fx : nx;
            const int top = framed ? ny - packer_top - fy : ny;
            nqwidgets::Held held(slave);
            NqSetAttrs(slave, NqWGA_AlignXOffset, NqIntToWord(ax), NqWGA_AlignYOffset, NqIntToWord(ay), NqWGA_Left,
                       NqIntToWord(left), NqWGA_Top, NqIntToWord(top), NqWGA_Width, NqIntToWord(c.sw), NqWGA_Height,
                       NqIntToWord(c.sh), NqTAG_END);
            if (!walk.owner_gone() && !held.deleted()) NqSendMsgA3(slave, NqWGM_REFRESH, NULL, NULL, NULL);
        }
    }
}

// ---------------------------------------------------------------------------
// Visibility

NqOBJ *parent_manager(NqOBJ *obj)
{
    NqOBJ *pm = NULL;
    NqGetAttrs(obj, NqGMA_ParentManager, &pm, NqTAG_END);
    return pm;
}

int is_visible(NqOBJ *obj, NqPACKER *p)
{
    if (p->flags & NqF_STEALTH) return 0;
    if (NqOBJ *pm = parent_manager(obj)) return NqWordToInt(NqSendMsgA3(pm, NqWGM_ISVISIBLE, NULL, NULL, NULL)) ? 1 : 0;
    return 1;
}

// False when a slave deleted the packer on the way.
bool visibility_step(NqOBJ *obj, NqPACKER *p, int v)
{
    if (v) {
        if (p->flags & NqF_STEALTH)
            v = 0;
        else if (NqOBJ *pm = parent_manager(obj))
            v = NqWordToInt(NqSendMsgA3(pm, NqWGM_ISVISIBLE, NULL, NULL, NULL)) ? 1 : 0;
    }
    if (p->frame) NqSetAttrs(p->frame, NqWGA_Visible, NqIntToWord(v), NqTAG_END);
    NqTAG visible[] = {{NqWGA_Visible, NqIntToWord(v)}, {NqTAG_END, NULL}};
    return set_on_slaves(obj, p, visible);
}

// ---------------------------------------------------------------------------
// Slaves

NqPACKERSLAVE *find_record(NqPACKER *p, NqOBJ *slave)
{
    FOR_EACH_SLAVE(p, s) if (s->obj == slave) return s;
    return NULL;
}

// Reads the six packing parameters of a tag list into a set.
void read_params(NqTAG *tags, NqPACKERATTRS *a)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPA_PackFlags: a->flags = NqWordToInt(t->value); break;
        case NqPA_Anchor: a->anchor = NqWordToInt(t->value); break;
        case NqPA_PadX: a->padx = NqWordToInt(t->value); break;
        case NqPA_PadY: a->pady = NqWordToInt(t->value); break;
        case NqPA_IPadX: a->ipadx = NqWordToInt(t->value); break;
        case NqPA_IPadY: a->ipady = NqWordToInt(t->value); break;
        }
    }
}

void *packer_insert(NqOBJ *obj, NqPACKER *p, NqTAG *tags)
{
    NqPACKERSLAVE *s = (NqPACKERSLAVE *)NqAllocMem(sizeof(NqPACKERSLAVE), NqMEMF_CLEAR);
    if (!s) return NULL;
    const int o = p->orientation;
    read_params(tags, &s->attrs[o]);
    s->attrs[1 - o] = s->attrs[o];
    NqTAG *slave_tag = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    NqTAG *after_tag = tags ? NqTagFind(NqPA_InsertAfter, tags) : NULL;
    s->obj = slave_tag ? (NqOBJ *)slave_tag->value : NULL;
    if (s->obj) {
        NqSendMsgA(s->obj, NqRM_REF, NULL);
        if (is_manager(s->obj)) NqSetAttrs(s->obj, NqGMA_ParentManager, obj, NqTAG_END);
    }
    if (!after_tag) {
        NqAddTail(&p->slaves, &s->node);
    } else if (!after_tag->value) {
        NqAddHead(&p->slaves, &s->node);
    } else if (NqPACKERSLAVE *pred = find_record(p, (NqOBJ *)after_tag->value)) {
        NqInsert(&p->slaves, &s->node, &pred->node);
    } else {
        NqAddTail(&p->slaves, &s->node); // the named object is not a slave here: nothing is lost
    }
    p->num_slaves++;
    clear_request(p);
    return obj;
}

// Takes the record out and drops the packer's hold on its object.
void release_record(NqPACKER *p, NqPACKERSLAVE *s)
{
    NqOBJ *slave = s->obj;
    nqwidgets::ListWalk::node_leaving(&s->node);
    NqRemove(&s->node);
    p->num_slaves--;
    NqFreeMem(s, sizeof(NqPACKERSLAVE));
    if (!slave) return;
    if (is_manager(slave)) NqSetAttrs(slave, NqGMA_ParentManager, NULL, NqTAG_END);
    NqSendMsgA(slave, NqRM_UNREF, NULL);
}

void *packer_remove(NqOBJ *obj, NqPACKER *p, NqTAG *tags)
{
    NqTAG *slave_tag = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    NqOBJ *slave = slave_tag ? (NqOBJ *)slave_tag->value : NULL;
    void *answer = NULL;
    nqwidgets::ListWalk walk(obj, &p->slaves);
    while (NqPACKERSLAVE *s = (NqPACKERSLAVE *)walk.next()) {
        if (s->obj == slave) {
            release_record(p, s);
            answer = obj;
            break;
        }
        if (is_manager(s->obj)) {
            // A nested manager that did not hold the slave lets the walk go on to
            // the slaves listed after it.
            NqOBJ *nested = s->obj;
            void *r = send_held(nested, NqGMM_REMOVE, NULL, NULL, tags);
            if (r && removal_answer_counts(nested)) {
                answer = r;
                break;
            }
        }
    }
    if (walk.owner_gone()) return answer;
    clear_request(p);
    return answer;
}

void *set_insert_params(NqOBJ *obj, NqPACKER *p, NqTAG *tags)
{
    NqTAG *slave_tag = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    NqOBJ *slave = slave_tag ? (NqOBJ *)slave_tag->value : NULL;
    NqTAG *o_tag = tags ? NqTagFind(NqPA_Orientation, tags) : NULL;
    const int sel = o_tag ? (NqWordToInt(o_tag->value) ? 1 : 0) : p->orientation;
    nqwidgets::ListWalk walk(obj, &p->slaves); // a nested manager may change this packer
    while (NqPACKERSLAVE *s = (NqPACKERSLAVE *)walk.next()) {
        if (s->obj == slave) {
            read_params(tags, &s->attrs[sel]);
            if (sel == p->orientation) clear_request(p);
            break;
        }
        if (is_manager(s->obj)) send_held(s->obj, NqGMM_SETINSERTPARAMS, NULL, NULL, tags);
    }
    return obj;
}

void write_params(NqTAG *tags, const NqPACKERATTRS &a)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int *dest = (int *)t->value;
        if (!dest) continue;
        switch (t->ident) {
        case NqPA_PackFlags: *dest = a.flags; break;
        case NqPA_Anchor: *dest = a.anchor; break;
        case NqPA_PadX: *dest = a.padx; break;
        case NqPA_PadY: *dest = a.pady; break;
        case NqPA_IPadX: *dest = a.ipadx; break;
        case NqPA_IPadY: *dest = a.ipady; break;
        }
    }
}

void *get_insert_params(NqOBJ *obj, NqPACKER *p, NqTAG *tags)
{
    NqTAG *slave_tag = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    NqOBJ *slave = slave_tag ? (NqOBJ *)slave_tag->value : NULL;
    NqTAG *o_tag = tags ? NqTagFind(NqPA_Orientation, tags) : NULL;
    const int sel = o_tag ? (NqWordToInt(o_tag->value) ? 1 : 0) : p->orientation;
    nqwidgets::ListWalk walk(obj, &p->slaves); // a nested manager may change this packer
    while (NqPACKERSLAVE *s = (NqPACKERSLAVE *)walk.next()) {
        if (s->obj == slave) {
            write_params(tags, s->attrs[sel]);
            break;
        }
        if (is_manager(s->obj)) send_held(s->obj, NqGMM_GETINSERTPARAMS, NULL, NULL, tags);
    }
    return obj;
}

// A callback may remove any slave (its own included) or delete the packer: the
// enumeration goes on with the slaves still held, or ends.
void *enum_gadgets(NqOBJ *obj, NqPACKER *p, NqOBJ *target, void *method, void *data)
{
    nqwidgets::ListWalk walk(obj, &p->slaves);
    while (NqPACKERSLAVE *s = (NqPACKERSLAVE *)walk.next()) {
        NqOBJ *o = s->obj;
        void *r = NqIntToWord(1);
        if (o && NqObjectIsOfKind(o, NqCLID_GADGET)) {
            nqwidgets::Held held(o); // the gadget outlives the callback that takes it out or deletes it
            r = NqSendMsgA3(target, NqWordToInt(method), o, NULL, data);
        } else if (is_manager(o)) {
            r = send_held(o, NqGMM_ENUMGADGETS, target, method, data);
        }
        if (!r) return NULL;
    }
    return NqIntToWord(1);
}

// Position and extent of a slave along the packing direction.
void slave_span(NqOBJ *o, int orientation, int *start, int *size)
{
    *start = *size = 0;
    if (orientation == NqPAOF_HORIZONTAL)
        NqGetAttrs(o, NqWGA_Left, start, NqWGA_Width, size, NqTAG_END);
    else
        NqGetAttrs(o, NqWGA_Top, start, NqWGA_Height, size, NqTAG_END);
}

void *slave_by_position(NqPACKER *p, const Nq2DPOINT *pos)
{
    if (!pos) return NULL;
    const int v = p->orientation == NqPAOF_HORIZONTAL ? pos->x : pos->y;
    NqOBJ *result = NULL;
    FOR_EACH_SLAVE(p, s)
    {
        if (!s->obj) continue;
        int start, size;
        slave_span(s->obj, p->orientation, &start, &size);
        if (start + size / 2 < v) result = s->obj;
    }
    return result;
}

void *slaves_near_position(NqPACKER *p, NqOBJ **before, NqOBJ **after, const Nq2DPOINT *pos)
{
    if (before) *before = NULL;
    if (after) *after = NULL;
    if (!pos) return NULL;
    const int v = p->orientation == NqPAOF_HORIZONTAL ? pos->x : pos->y;
    NqOBJ *under = NULL;
    FOR_EACH_SLAVE(p, s)
    {
        if (!s->obj) continue;
        int start, size;
        slave_span(s->obj, p->orientation, &start, &size);
        if (start <= v && v < start + size) under = s->obj;
        if (before && start + size < v) *before = s->obj;
        if (after && !*after && start > v) *after = s->obj;
    }
    return under;
}

// ---------------------------------------------------------------------------
// Attributes

// Any nonzero value is horizontal. A new orientation asks for the request anew.
void set_orientation(NqPACKER *p, int value)
{
    const int o = value ? NqPAOF_HORIZONTAL : NqPAOF_VERTICAL;
    if (o != p->orientation) clear_request(p);
    p->orientation = o;
    p->min_width = p->min_height = 0;
}

int orientation_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = pdata(cl, obj)->orientation;
    return 1;
}

int orientation_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_orientation(pdata(cl, obj), *(const NqINT *)v);
    return 1;
}

// The packer shows or hides its frame and slaves with it (a stealth packer hides them).
int visible_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    return visibility_step(obj, pdata(cl, obj), given->value != NULL) ? 1 : 0; // 0: a slave deleted the packer
}

int stealth_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (pdata(cl, obj)->flags & NqF_STEALTH) ? 1 : 0;
    return 1;
}

int stealth_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqPACKER *p = pdata(cl, obj);
    const bool stealth = *(const NqINT *)v != 0;
    p->flags = stealth ? p->flags | NqF_STEALTH : p->flags & ~NqF_STEALTH;
    visibility_step(obj, p, !stealth);
    return 1;
}

int frame_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = pdata(cl, obj)->frame;
    return 1;
}

int frame_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_frame(pdata(cl, obj), *(NqOBJ **)v);
    return 1;
}

int slaves_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqLIST **)v = &pdata(cl, obj)->slaves;
    return 1;
}

// The request the packer computed for the GET asking it (see packer_dispatch); a SET of these
// sizes is the widget's.
template <int NqPACKER::*FIELD>
int request_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = pdata(cl, obj)->*FIELD;
    return 1;
}

// Taken as they are: the slaves are handed them after the SET (packer_changed).
int recommended_set(NqCLASS *, NqOBJ *, void *) { return 1; }

#define NQ_PACKER_INT(name, tag, field) NqField(name, tag, NqTID_INTEGER, NqIN(NqPACKER, field))
const NqTAGNAME packer_attrs[] = {
    NQ_PACKER_INT("Left", NqWGA_Left, left),
    NQ_PACKER_INT("Top", NqWGA_Top, top),
    NQ_PACKER_INT("Width", NqWGA_Width, width),
    NQ_PACKER_INT("Height", NqWGA_Height, height),
    NqAccess("MinWidth", NqWGA_MinWidth, NqTID_INTEGER, request_get<&NqPACKER::req_width>,
             super_set_int<NqWGA_MinWidth>),
    NqAccess("MinHeight", NqWGA_MinHeight, NqTID_INTEGER, request_get<&NqPACKER::req_height>,
             super_set_int<NqWGA_MinHeight>),
    NqAccess("AlignX", NqWGA_AlignX, NqTID_INTEGER, request_get<&NqPACKER::max_align_x>, super_set_int<NqWGA_AlignX>),
    NqAccess("AlignY", NqWGA_AlignY, NqTID_INTEGER, request_get<&NqPACKER::max_align_y>, super_set_int<NqWGA_AlignY>),
    NqAccess("RecommendedMinWidth", NqWGA_RecommendedMinWidth, NqTID_INTEGER, nullptr, recommended_set).hidden(),
    NqAccess("RecommendedMinHeight", NqWGA_RecommendedMinHeight, NqTID_INTEGER, nullptr, recommended_set).hidden(),
    NqFollowed("Visible", NqWGA_Visible, NqTID_BOOLEAN, visible_before),
    NqAccess("Orientation", NqPA_Orientation, NqTID_INTEGER, orientation_get, orientation_set),
    NqAccess("WidgetOrientation", NqWGA_Orientation, NqTID_INTEGER, nqwidgets::super_get<NqWGA_Orientation>,
             orientation_set)
        .hidden(),
    NQ_PACKER_INT("AlignXOffset", NqWGA_AlignXOffset, align_x_offset).hidden(),
    NQ_PACKER_INT("AlignYOffset", NqWGA_AlignYOffset, align_y_offset).hidden(),
    NqAccess("Frame", NqGMA_Frame, NqTID_OBJECT, frame_get, frame_set),
    NqAccess("Stealth", NqGMA_Stealth, NqTID_BOOLEAN, stealth_get, stealth_set),
    NqFlagBit<offsetof(NqPACKER, flags), NqF_NOSHRINK>("NoShrink", NqGMA_NoShrink),
    NQ_PACKER_INT("ShrinkIfLargerWidth", NqGMA_ShrinkIfLargerWidth, shrinkiflarger_width),
    NQ_PACKER_INT("ShrinkIfLargerHeight", NqGMA_ShrinkIfLargerHeight, shrinkiflarger_height),
    NqAccess("SlaveList", NqPA_SlaveList, NqTID_LIST, slaves_get, nullptr).hidden(),
    NqTAGNAME{},
};
#undef NQ_PACKER_INT

void packer_init(NqCLASS *cl, NqOBJ *obj)
{
    NqPACKER *p = pdata(cl, obj);
    p->shrinkiflarger_width = p->shrinkiflarger_height = NqGM_NOTHRESHOLD;
    NqNewList(&p->slaves);
}

// A recommended size (either side above 0) goes to every slave, both sides in one message.
void packer_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    const NqTAG *w = NqTagFind(NqWGA_RecommendedMinWidth, taken), *h = NqTagFind(NqWGA_RecommendedMinHeight, taken);
    if (!w && !h) return;
    const NqINT rec_w = w ? (NqINT)NqWordToInt(w->value) : 0, rec_h = h ? (NqINT)NqWordToInt(h->value) : 0;
    if (rec_w <= 0 && rec_h <= 0) return;
    NqTAG recommended[] = {{NqWGA_RecommendedMinWidth, NqIntToWord(rec_w)},
                           {NqWGA_RecommendedMinHeight, NqIntToWord(rec_h)},
                           {NqTAG_END, NULL}};
    set_on_slaves(obj, pdata(cl, obj), recommended);
}

const NqATTRCLASS packer_class = {packer_attrs, nullptr, "Packer", packer_init, packer_changed, nullptr};

bool is_request_tag(NqINT tag)
{
    return tag == NqWGA_MinWidth || tag == NqWGA_MinHeight || tag == NqWGA_AlignX || tag == NqWGA_AlignY;
}

// One size calculation per GET, however many request tags it holds.
void calc_for(NqPACKER *p, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!is_request_tag(t->ident)) continue;
        calc_size(p);
        return;
    }
}

// ---------------------------------------------------------------------------
// Life cycle

// A copy manages no slaves (each slave has one manager); it holds the frame with a reference
// of its own.
void *packer_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &packer_class);
    if (!c) return NULL;
    NqPACKER *p = pdata(cl, c);
    NqNewList(&p->slaves);
    p->num_slaves = 0;
    clear_request(p);
    if (p->frame) NqSendMsgA(p->frame, NqRM_REF, NULL);
    return c;
}

void *packer_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqPACKER *p = pdata(cl, obj);
    nqwidgets::ListWalk::owner_deleted(obj); // a layout running in a slave's refresh stops
    NqPACKERSLAVE *s;
    while ((s = (NqPACKERSLAVE *)NqRemHead(&p->slaves)) != NULL) {
        NqOBJ *slave = s->obj;
        NqFreeMem(s, sizeof(NqPACKERSLAVE));
        if (!slave) continue;
        if (is_manager(slave)) NqSetAttrs(slave, NqGMA_ParentManager, NULL, NqTAG_END);
        // A slave that outlives the packer does not keep a link to it.
        NqOBJ *manager = NULL;
        NqGetAttrs(slave, NqWGA_Manager, &manager, NqTAG_END);
        if (manager == obj) NqSetAttrs(slave, NqWGA_Manager, NULL, NqTAG_END);
        NqSendMsgA(slave, NqRM_UNREF, NULL);
    }
    p->num_slaves = 0;
    set_frame(p, NULL);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *packer_add(NqCLASS *cl, NqOBJ *obj, void *flags, void *anchor, void *slave)
{
    void *r = NqSendMsg(obj, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, flags, NqPA_Anchor, anchor, NqTAG_END);
    if (!r) return NULL;
    NqTAG tags[] = {{NqGMA_Slave, slave}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqGMM_INSERT, NULL, NULL, tags);
}

} // namespace

static void *packer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_GET && (NqOBJ *)cl != obj) calc_for(pdata(cl, obj), (NqTAG *)p3);
    if (method == NqRM_COPY) return packer_copy(cl, obj, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &packer_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return packer_delete(cl, obj, p1, p2, p3);
    case NqGMM_INSERT:
        if (!packer_insert(obj, pdata(cl, obj), (NqTAG *)p3)) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqGMM_REMOVE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return packer_remove(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqWGM_REFRESH:
    case NqGMM_REALREFRESH: layout(obj, pdata(cl, obj)); return obj;
    case NqGMM_ENUMGADGETS: return enum_gadgets(obj, pdata(cl, obj), (NqOBJ *)p1, p2, p3);
    case NqGMM_SETINSERTPARAMS: return set_insert_params(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqGMM_GETINSERTPARAMS: return get_insert_params(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqWGM_ISVISIBLE: return NqIntToWord(is_visible(obj, pdata(cl, obj)));
    case NqPAM_GETFIRSTSLAVE: {
        NqPACKER *p = pdata(cl, obj);
        return NqListIsEmpty(&p->slaves) ? NULL : ((NqPACKERSLAVE *)p->slaves.head)->obj;
    }
    case NqPAM_GETSLAVEBYPOSITION: return slave_by_position(pdata(cl, obj), (const Nq2DPOINT *)p3);
    case NqPAM_GETSLAVESNEARPOSITION:
        return slaves_near_position(pdata(cl, obj), (NqOBJ **)p1, (NqOBJ **)p2, (const Nq2DPOINT *)p3);
    case NqPAM_ADD: return packer_add(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&packer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPackerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_GMANAGER, NqCLID_PACKER, packer_dispatch, (int)sizeof(NqPACKER),
                                   "nqpacker",      "nqcommon",    nullptr,         0,
                                   nullptr,         nullptr};
    return NqRegisterGmanagerClass(app) && NqClassRegister(app, &def, &packer_reg);
}
