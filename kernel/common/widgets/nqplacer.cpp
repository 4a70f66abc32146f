// The placer (25, "nqplacer"): every slave at its own position and size, in
// pixels or as fractions of the inner rectangle, with splitters between
// neighbouring panes that the user drags.
#include "oops/nqplacer.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>

#include "nqheld.h"
#include "nqlistwalk.h"
#include "nqmanaged.h"
#include "nqwin/nqsplitter.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"

namespace {

using nqwidgets::add_frame_widths;
using nqwidgets::fit_frame_min_width;
using nqwidgets::is_manager;
using nqwidgets::removal_answer_counts;
using nqwidgets::send_held;
using nqwidgets::set_frame;

NqCLASSREG placer_reg;
// Layout, measuring and dragging read it afresh, so a new size shows at a placer's next refresh.
// Freeing the class puts the default back.
int splitter_size = SPLITTER_SIZE; // shared by all placers (NqPCA_SplitterSize)

NqTAGNAME placer_class_attrs[] = {
    NqTagDescr("Splitter Size", NqPCA_SplitterSize, NqTID_INTEGER),
    NqTAGNAME{},
};

NqPLACER *pdata(NqCLASS *cl, NqOBJ *obj) { return (NqPLACER *)NqCL_IADDR(cl, obj); }

// The list ends at a tail node whose next is NULL. The step reads s after the body has run, so the
// body must not free or unlink s; loops that send messages which could do that use ListWalk
// instead.
#define FOR_EACH_SLAVE(p, s)                                                                                           \
    for (NqPLACERSLAVE *s = (NqPLACERSLAVE *)(p)->slaves.head; s->node.next; s = (NqPLACERSLAVE *)s->node.next)

// Rounded down, so a size of 5 gives 2.
int half_splitter() { return splitter_size / 2; }

// Sizes, positions and percentages made from fractions stay within this much
// either way, whatever the fraction (NaN counts as 0): far beyond any screen and
// far from overflowing when requests are added up.
constexpr int kLargest = 1 << 24;

// The double truncated towards zero, within +-kLargest.
int clamped_int(double v)
{
    // NaN needs its own test: comparisons with it are false, so std::max below would turn it into
    // -kLargest.
    if (std::isnan(v)) return 0;
    // The limits are applied while the value is still a double, because converting one that does
    // not fit an int is undefined.
    return (int)std::min<double>(kLargest, std::max<double>(-kLargest, v));
}

// Adding a half before the cut rounds positive results to the nearest pixel: 0.333 of 100 gives
// 33, and 0.5 of 101 gives 51.
int to_pixels(double fraction, int size) { return clamped_int(fraction * size + 0.5); }

// Answers NULL both for a missing tag and for a tag whose value is NULL, so callers cannot tell
// the two apart.
NqOBJ *slave_tag_value(NqTAG *tags)
{
    NqTAG *t = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    return t ? (NqOBJ *)t->value : NULL;
}

// ---------------------------------------------------------------------------
// Size calculation

// Moves relative width between the slave and the pane beyond its splitter, so
// that the slave shows its width without the placer growing.
void widen_slave(NqPLACERSLAVE *s, double W)
{
    // W must not be 0; the caller sees to that through grow_w. The half splitter is included
    // because layout_slave takes it off again: with W 400, a splitter of 8 and a width of 100, the
    // share becomes 104 / 400 = 0.26, which is laid out as 104 - 4 = 100 pixels.
    const double ss = splitter_size;
    double dv = (ss / 2) / W + s->width / W - s->rwidth;
    // A pane's neighbour is a splitter and the splitter's neighbour is the next pane, hence the
    // two hops. The pane to the left lends width only when there is none to the right.
    NqPLACERSLAVE *partner = s->neighbours.right ? s->neighbours.right->neighbours.right : NULL;
    NqPLACERSLAVE *before = NULL;
    if (!partner) before = s->neighbours.left ? s->neighbours.left->neighbours.left : NULL;
    NqPLACERSLAVE *other = partner ? partner : before;
    // Without a pane across a splitter there is nothing to take from, and the request then grows
    // instead.
    if (!other) return;
    if (!(W * (s->rwidth + dv) > s->min_width && W * (other->rwidth - dv) > other->min_width)) {
        // Share the two panes by their minimum widths.
        const double total = ss + s->min_width + other->min_width;
        // With no splitter size and no minimums there is no ratio to share by, so both panes keep
        // what they have.
        if (total <= 0) return;
        // Minimums of 60 and 130 with a splitter of 10 make a total of 200, so the slave's share
        // becomes 60 / 200 = 0.3.
        dv = s->min_width / total - s->rwidth;
    }
    // What one pane gains the other loses, so their sum stays the same and the panes beyond them
    // need not move. The left edge of whichever pane lies right of the splitter follows the new
    // boundary.
    s->rwidth += dv;
    other->rwidth -= dv;
    if (partner)
        partner->rx += dv;
    else
        s->rx -= dv;
}

// The same for heights. With the pane above as the partner, its minimum takes
// part only when it was measured in this calculation already.
void heighten_slave(NqPLACERSLAVE *s, double H)
{
    const double ss = splitter_size;
    double dv = (ss / 2) / H + s->height / H - s->rheight;
    NqPLACERSLAVE *partner = s->neighbours.bottom ? s->neighbours.bottom->neighbours.bottom : NULL;
    NqPLACERSLAVE *above = NULL;
    if (!partner) above = s->neighbours.top ? s->neighbours.top->neighbours.top : NULL;
    NqPLACERSLAVE *other = partner ? partner : above;
    if (!other) return;
    bool keep;
    // Both panes must stay above their minimums. A pane further down the list has not been
    // measured yet in this calculation, so its minimum is the one from the calculation before.
    if (partner)
        keep = H * (s->rheight + dv) > s->min_height && H * (other->rheight - dv) > other->min_height;
    else
        keep = !(other->flags & NqPLSLF_PROCESSED) || H * (other->rheight - dv) > other->min_height;
    if (!keep) {
        // As for widths: minimums of 40 and 150 with a splitter of 10 give the slave 40 / 200 =
        // 0.2 of the height.
        const double total = ss + s->min_height + other->min_height;
        if (total <= 0) return;
        dv = s->min_height / total - s->rheight;
    }
    s->rheight += dv;
    other->rheight -= dv;
    if (partner)
        partner->ry += dv;
    else
        s->ry -= dv;
}

// Raises the placer's request until this slave would fit at its position and share. With grow_w or
// grow_h set, it first tries to take the missing space from a neighbouring pane, which lowers the
// request that follows.
void measure_slave(NqPLACER *p, NqPLACERSLAVE *s, bool grow_w, bool grow_h)
{
    // Cleared first, so that a record without an object counts as having no minimum.
    s->min_width = s->min_height = 0;
    if (s->obj) NqGetAttrs(s->obj, NqWGA_MinWidth, &s->min_width, NqWGA_MinHeight, &s->min_height, NqTAG_END);
    // When no absolute width was given, the field carries the current minimum, renewed at each
    // calculation, and the code below can use it in either case.
    if (!s->abs_width_set) s->width = s->min_width;
    if (!s->abs_height_set) s->height = s->min_height;
    p->req_width = std::max(p->req_width, s->width + s->x);
    p->req_height = std::max(p->req_height, s->height + s->y);
    // A slave 100 wide with a share of 0.25 needs a placer of 100 / 0.25 = 400. The test for more
    // than 0 also keeps the division valid.
    if (s->rwidth > 0) {
        // Say the placer is 400 wide, the splitter 8 and the slave 120 with a share of 0.25: it
        // would need 480. Widening makes the share 124 / 400 = 0.31, and the request on the next
        // line drops to 387, which fits.
        if (s->width / s->rwidth > p->width && grow_w) widen_slave(s, p->width);
        // A tiny share makes the quotient enormous, so it is clamped before it becomes an int.
        p->req_width = std::max(p->req_width, clamped_int(s->width / s->rwidth));
    }
    if (s->rheight > 0) {
        if (s->height / s->rheight > p->height && grow_h) heighten_slave(s, p->height);
        p->req_height = std::max(p->req_height, clamped_int(s->height / s->rheight));
    }
    // A slave starting at rx has 1 - rx of the width left: 100 pixels at 0.75 need 100 / 0.25 =
    // 400. At 1 or beyond nothing is left and the division would fail, hence the upper bound.
    if (s->rx > 0 && s->rx < 1) {
        if (s->width / (1 - s->rx) > p->width && grow_w) widen_slave(s, p->width);
        p->req_width = std::max(p->req_width, clamped_int(s->width / (1 - s->rx)));
    }
    if (s->ry > 0 && s->ry < 1) {
        if (s->height / (1 - s->ry) > p->height && grow_h) heighten_slave(s, p->height);
        p->req_height = std::max(p->req_height, clamped_int(s->height / (1 - s->ry)));
    }
    // Added to the request rather than compared with it, since a splitter takes its room from the
    // panes on both sides. One that lacks a pane on either side adds nothing.
    if (s->splitter && s->neighbours.left && s->neighbours.right) p->req_width += splitter_size;
    if (s->splitter && s->neighbours.top && s->neighbours.bottom) p->req_height += splitter_size;
    s->flags |= NqPLSLF_PROCESSED;
}

void calc_size(NqPLACER *p)
{
    // Shares are moved between panes only once the placer has been laid out and has an earlier
    // request. Both flags must be read before the requests are reset below. Code that sets the
    // requests to 0 thereby keeps the next calculation from moving shares.
    const bool grow_w = p->refreshed && p->req_width > 0 && p->width > 0;
    const bool grow_h = p->refreshed && p->req_height > 0 && p->height > 0;
    p->req_width = p->req_height = 0;
    // A placer in stealth asks for no room, and its remembered minimums stay as they are.
    if (p->stealth) return;
    // A pass of its own, because heighten_slave looks at the flag of other records while the next
    // loop is still running.
    FOR_EACH_SLAVE(p, s) s->flags &= ~NqPLSLF_PROCESSED;
    FOR_EACH_SLAVE(p, s) measure_slave(p, s, grow_w, grow_h);
    add_frame_widths(p);
    if (!p->noshrink) {
        // The first request is remembered.
        if (p->min_width == 0) p->min_width = p->req_width;
        if (p->min_height == 0) p->min_height = p->req_height;
    } else {
        // Here the minimum only rises: requests of 300, 250 and 320 are answered with 300, 300 and
        // 320. The request remembered without noshrink is the starting point when noshrink is
        // switched on later.
        if (p->req_height < p->min_height)
            p->req_height = p->min_height;
        else
            p->min_height = p->req_height;
        if (p->req_width < p->min_width)
            p->req_width = p->min_width;
        else
            p->min_width = p->req_width;
    }
    fit_frame_min_width(p);
}

// ---------------------------------------------------------------------------
// Layout

struct Origin {
    int left, top; // subtracted from window positions: the frame's coordinates, or none
};

// Takes a position in window coordinates. With a frame at 100 and an AlignX of 4 the origin is
// 104, so an x of 110 is set as 6.
void place(NqOBJ *o, const Origin &org, int x, int y, int w, int h)
{
    NqSetAttrs(o, NqWGA_Left, NqIntToWord(x - org.left), NqWGA_Top, NqIntToWord(y - org.top), NqWGA_Width,
               NqIntToWord(w), NqWGA_Height, NqIntToWord(h), NqTAG_END);
}

void layout_slave(NqPLACERSLAVE *s, const Origin &org, int ox, int oy, int iw, int ih)
{
    // Starts from the absolute values; a relative value of 0 or more then replaces its
    // counterpart. A negative one leaves the absolute value in force.
    int w = s->width, h = s->height, px = ox + s->x, py = oy + s->y;
    if (s->rx >= 0) px = clamped_int(s->rx * iw + ox + 0.5);
    if (s->ry >= 0) py = clamped_int(s->ry * ih + oy + 0.5);
    if (s->rwidth >= 0) w = to_pixels(s->rwidth, iw);
    if (s->rheight >= 0) h = to_pixels(s->rheight, ih);
    if (!s->obj) return;
    const int ss = splitter_size, ss2 = half_splitter();
    // Splitters sit in the same coordinates as the panes they divide.
    if (s->neighbours.left) {
        px += ss2;
        w -= ss2;
    }
    if (s->neighbours.right) {
        w -= ss2;
        // A vertical splitter is placed by the pane on its left and a horizontal one by the pane
        // above it; the geometry in the splitter's own record is not used.
        if (s->neighbours.right->obj) place(s->neighbours.right->obj, org, px + w, py, ss, h);
    }
    // The side cuts come before these, so a horizontal splitter gets the pane's narrowed width,
    // while a vertical one has already been given the full height.
    if (s->neighbours.top) {
        py += ss2;
        h -= ss2;
    }
    if (s->neighbours.bottom) {
        h -= ss2;
        if (s->neighbours.bottom->obj) place(s->neighbours.bottom->obj, org, px, py + h, w, ss);
    }
    // The record may go in the slave's geometry or refresh; the slave is held so
    // that it outlives them when it leaves the placer or deletes itself there.
    NqOBJ *slave = s->obj;
    nqwidgets::Held held(slave);
    // The splitters had to be placed before this, as they are reached through s, which must not be
    // read from here on.
    place(slave, org, px, py, w, h);
    if (!held.deleted()) NqSendMsgA3(slave, NqWGM_REFRESH, NULL, NULL, NULL);
}

void layout(NqOBJ *obj, NqPLACER *p)
{
    // Without a size nothing can be placed, and refreshed stays unset, so calc_size does not yet
    // move shares between panes.
    if (p->stealth || p->width == 0 || p->height == 0) return;
    p->refreshed = 1;
    Origin org = {0, 0};
    int fl = 0, ft = 0, fr = 0, fb = 0;
    if (p->frame) {
        // The frame gets the placer's whole rectangle; the slaves are laid out in what its border
        // widths leave.
        NqSetAttrs(p->frame, NqWGA_Left, NqIntToWord(p->left), NqWGA_Top, NqIntToWord(p->top), NqWGA_Width,
                   NqIntToWord(p->width), NqWGA_Height, NqIntToWord(p->height), NqTAG_END);
        int fx = 0, fy = 0;
        NqGetAttrs(p->frame, NqWGA_AlignX, &fx, NqWGA_AlignY, &fy, NqTAG_END);
        org.left = p->left + fx;
        org.top = p->top + fy;
        fl = p->frame_width_left;
        ft = p->frame_width_top;
        fr = p->frame_width_right;
        fb = p->frame_width_bottom;
    }
    // The origin and the inner rectangle are worked out in local variables before the walk, so the
    // loop body does not read the placer while slaves are refreshing.
    const int ox = p->left + fl, oy = p->top + ft;
    const int iw = p->width - fl - fr, ih = p->height - ft - fb;
    // A slave may, in its refresh, remove any slave (itself included) or delete
    // the placer: the walk goes on with the slaves still held, or ends.
    nqwidgets::ListWalk walk(obj, &p->slaves);
    while (NqPLACERSLAVE *s = (NqPLACERSLAVE *)walk.next())
        if (!s->splitter) layout_slave(s, org, ox, oy, iw, ih);
}

// ---------------------------------------------------------------------------
// Splitters

void map_splitter(NqOBJ *placer, NqPLACERSLAVE *s, bool map)
{
    if (!s->obj) return;
    NqSendMsg(s->obj, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, placer, NqWGA_MapToMethod,
              NqIntToWord(NqPLM_SPLITCHANGED), NqTAG_END);
}

NqPLACERSLAVE *find_record(NqPLACER *p, NqOBJ *obj)
{
    // Records may have been inserted without an object; without this test a NULL would find one of
    // them.
    if (!obj) return NULL;
    FOR_EACH_SLAVE(p, s) if (s->obj == obj) return s;
    return NULL;
}

// Forgets every link to a record (its own and those of the other slaves).
void unlink_record(NqPLACER *p, NqPLACERSLAVE *r)
{
    // The whole list is searched because links need not be mutual: when two splitters name the
    // same pane on the same side, both point at the pane, but the pane points only at the later
    // one.
    FOR_EACH_SLAVE(p, s)
    {
        if (s->neighbours.left == r) s->neighbours.left = NULL;
        if (s->neighbours.right == r) s->neighbours.right = NULL;
        if (s->neighbours.top == r) s->neighbours.top = NULL;
        if (s->neighbours.bottom == r) s->neighbours.bottom = NULL;
    }
    r->neighbours.left = r->neighbours.right = r->neighbours.top = r->neighbours.bottom = NULL;
}

struct SplitterSides {
    NqOBJ *left = NULL, *right = NULL, *top = NULL, *bottom = NULL;
};

// Links a splitter to the panes named on its four sides.
void link_splitter(NqPLACER *p, NqPLACERSLAVE *n, const SplitterSides &sides)
{
    // Panes are looked up among the records already in the list, so they must be inserted before
    // their splitter. A side whose pane is not found keeps a NULL link.
    FOR_EACH_SLAVE(p, m)
    {
        // A side that was not named is NULL and would otherwise match a record without an object.
        if (!m->obj) continue;
        if (m->obj == sides.left) {
            n->neighbours.left = m;
            m->neighbours.right = n;
        }
        if (m->obj == sides.right) {
            n->neighbours.right = m;
            m->neighbours.left = n;
        }
        if (m->obj == sides.top) {
            n->neighbours.top = m;
            m->neighbours.bottom = n;
        }
        if (m->obj == sides.bottom) {
            n->neighbours.bottom = m;
            m->neighbours.top = n;
        }
    }
}

// Limits a move of d pixels between the pane before the splitter (relative
// size rb, size used wb, minimum minb) and the pane after it; answers the
// allowed move. A pane's pixels are its relative size of the placer's size.
int limit_move(int d, int size, int ss2, double rb, int wb, int minb, double ra, int wa, int mina)
{
    // Needs a size other than 0, which constrain_splitter checks. A positive d moves the splitter
    // right or down.
    const double S = size;
    const int pb = to_pixels(rb, size), pa = to_pixels(ra, size);
    if (rb > 0) {
        // The pane shows half a splitter less than its share. With pb 100, ss2 4, a minimum of 60
        // and d -50, only 46 pixels would remain, so d becomes 60 - 100 + 4 = -36 and exactly 60
        // are left.
        if (rb + d / S <= 0 || pb + d - ss2 <= minb) d = minb - pb + ss2;
    } else if (wb > 0 && wb + d <= minb) {
        // An absolute size is compared without the half splitter.
        d = minb - wb;
    }
    // The limit by the pane after the splitter wins when both bind.
    if (ra > 0) {
        // With pa 300, ss2 4, a minimum of 200 and d 120, the pane would show 176, so d becomes
        // 300 - 4 - 200 = 96 and it keeps its 200.
        if (ra - d / S <= 0 || pa - d - ss2 <= mina) d = pa - ss2 - mina;
    } else if (wa > 0 && wa - d <= mina) {
        d = wa - mina;
    }
    return d;
}

// Moves the boundary between the two panes of a splitter by as much of d as their minimums allow,
// writes the result into their records and answers the distance moved. The caller has to refresh
// for it to show.
int constrain_splitter(NqPLACER *p, NqOBJ *splitter, int d)
{
    // The pixel distance is divided by these sizes below.
    if (p->width == 0 || p->height == 0) return 0;
    NqPLACERSLAVE *r = find_record(p, splitter);
    // For a splitter without a record here no pane changes and d is answered as it came.
    if (!r) return d;
    const int ss2 = half_splitter();
    NqPLACERSLAVE *L = r->neighbours.left, *R = r->neighbours.right;
    if (L && R) {
        const double W = p->width;
        d = limit_move(d, p->width, ss2, L->rwidth, L->width, L->min_width, R->rwidth, R->width, R->min_width);
        // The pane after the splitter moves by d and shrinks by d, so its far edge stays put. With
        // a width of 400 and d 20, shares of 0.25 and 0.75 become 0.30 and 0.70, and an rx of 0.25
        // becomes 0.30.
        if (L->rwidth > 0)
            L->rwidth += d / W;
        else if (L->width > 0)
            L->width += d;
        // A negative position or share means that form is not in use, so it is left alone.
        if (R->x >= 0) R->x += d;
        if (R->width > 0) R->width -= d;
        if (R->rx >= 0) R->rx += d / W;
        if (R->rwidth > 0) R->rwidth -= d / W;
    }
    NqPLACERSLAVE *T = r->neighbours.top, *B = r->neighbours.bottom;
    // A splitter linked in both directions carries the distance already limited above into this
    // step.
    if (T && B) {
        const double H = p->height;
        d = limit_move(d, p->height, ss2, T->rheight, T->height, T->min_height, B->rheight, B->height, B->min_height);
        if (T->rheight > 0) T->rheight += d / H;
        if (T->height > 0) T->height += d;
        if (B->y >= 0) B->y += d;
        if (B->height > 0) B->height -= d;
        if (B->ry >= 0) B->ry += d / H;
        if (B->rheight > 0) B->rheight -= d / H;
    }
    return d;
}

void *split_changed(NqOBJ *obj, NqPLACER *p, void *code, NqOBJ *splitter)
{
    // The message names the attribute that changed; changes other than the drag distance are
    // ignored. The distance itself is read from the splitter.
    if (NqWordToInt(code) != NqSPLTA_Delta || !splitter) return NULL;
    int d = 0;
    NqGetAttrs(splitter, NqSPLTA_Delta, &d, NqTAG_END);
    const int c = constrain_splitter(p, splitter, d);
    NqSetAttrs(splitter, NqSPLTA_Delta, NqIntToWord(d - c), NqTAG_END); // the part not applied stays with the splitter
    // Sent last, because a slave may delete the placer during its refresh; afterwards only the
    // local c is used.
    NqSendMsgA3(obj, NqWGM_REFRESH, NULL, NULL, NULL);
    return NqIntToWord(c);
}

// ---------------------------------------------------------------------------
// Slaves

// Reads the position and size parameters of a tag list. `percent_any`: negative
// percentages are taken too (they hand the quantity back to the absolute value).
void read_geometry(NqPLACERSLAVE *s, NqTAG *tags, bool percent_any, SplitterSides *sides, bool *splitter_given)
{
    NqFLOAT *fr[4] = {NULL, NULL, NULL, NULL};
    // Listed in the order of the tags: the relative tags and the fraction tags are both turned
    // into an index here by subtracting the first of their group, so the order must match their
    // numbering.
    NqFLOAT *rel[4] = {&s->rx, &s->ry, &s->rwidth, &s->rheight};
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int v = NqWordToInt(t->value);
        switch (t->ident) {
        case NqPA_X: s->x = v; break;
        case NqPA_Y: s->y = v; break;
        case NqPA_Width: s->width = v; break;
        case NqPA_Height: s->height = v; break;
        case NqPA_RX:
        case NqPA_RY:
        case NqPA_RWidth:
        case NqPA_RHeight:
            // A percentage of 25 is stored as 0.25.
            if (v >= 0 || percent_any) *rel[t->ident - NqPA_RX] = v / 100.0;
            break;
        case NqPA_FRX:
        case NqPA_FRY:
        case NqPA_FRWidth:
        // Only the pointer is kept here and the fraction is read after the loop, so the tags may
        // come in any order. A NULL pointer leaves the value unchanged.
        case NqPA_FRHeight: fr[t->ident - NqPA_FRX] = (NqFLOAT *)t->value; break;
        case NqPA_Splitter:
            s->splitter = v;
            if (splitter_given) *splitter_given = true;
            break;
        case NqPA_SplitterLeft:
            if (sides) sides->left = (NqOBJ *)t->value;
            break;
        case NqPA_SplitterRight:
            if (sides) sides->right = (NqOBJ *)t->value;
            break;
        case NqPA_SplitterTop:
            if (sides) sides->top = (NqOBJ *)t->value;
            break;
        case NqPA_SplitterBottom:
            if (sides) sides->bottom = (NqOBJ *)t->value;
            break;
        }
    }
    // The fraction forms win over the percentages.
    for (int i = 0; i < 4; i++)
        if (fr[i]) *rel[i] = *fr[i];
    // -1 stands for a size that was not given, and measure_slave then fills in the slave's
    // minimum. Callers set the fields to -1 before reading the tags.
    s->abs_width_set = s->width != -1;
    s->abs_height_set = s->height != -1;
}

void *placer_insert(NqOBJ *obj, NqPLACER *p, NqTAG *tags)
{
    NqPLACERSLAVE *s = (NqPLACERSLAVE *)NqAllocMem(sizeof(NqPLACERSLAVE), NqMEMF_CLEAR);
    if (!s) return NULL;
    // Cleared memory leaves the relative values at 0; the absolute ones need an explicit mark for
    // not given.
    s->x = s->y = s->width = s->height = -1;
    s->obj = slave_tag_value(tags);
    SplitterSides sides;
    read_geometry(s, tags, false, &sides, NULL);
    // The placer holds this reference until release_record or placer_delete gives it back.
    if (s->obj) NqSendMsgA(s->obj, NqRM_REF, NULL);
    p->num_slaves++;
    // The record joins the list once its tags have been read, and a splitter is linked after that.
    NqAddTail(&p->slaves, &s->node);
    if (s->splitter) {
        map_splitter(obj, s, true);
        link_splitter(p, s, sides);
    }
    return obj;
}

void release_record(NqOBJ *obj, NqPLACER *p, NqPLACERSLAVE *s)
{
    // Done while the record still names the object and the placer still holds its reference.
    if (s->splitter) map_splitter(obj, s, false);
    unlink_record(p, s); // no other record keeps pointing at it
    // Comes before the record is unlinked and freed, as the walk in placer_remove is standing on
    // it at this moment.
    nqwidgets::ListWalk::node_leaving(&s->node);
    NqRemove(&s->node);
    p->num_slaves--;
    NqOBJ *slave = s->obj;
    NqFreeMem(s, sizeof(NqPLACERSLAVE));
    // Given back last, when nothing in the placer refers to the slave any more, since this may be
    // its final reference.
    if (slave) NqSendMsgA(slave, NqRM_UNREF, NULL);
}

// The answer is the placer when it, or a manager nested in it, held the slave; NULL
// otherwise, so that an enclosing packer goes on to the slaves after this placer.
void *placer_remove(NqOBJ *obj, NqPLACER *p, NqTAG *tags)
{
    NqOBJ *slave = slave_tag_value(tags);
    void *answer = NULL;
    nqwidgets::ListWalk walk(obj, &p->slaves); // a nested manager may change this placer
    while (NqPLACERSLAVE *s = (NqPLACERSLAVE *)walk.next()) {
        if (s->obj == slave) {
            release_record(obj, p, s);
            answer = obj;
            break;
        }
        if (is_manager(s->obj)) {
            NqOBJ *nested = s->obj;
            // The nested manager gets the same tags and searches its own slaves. The walk ends
            // only when its answer counts as a removal.
            void *r = send_held(nested, NqGMM_REMOVE, NULL, NULL, tags);
            if (r && removal_answer_counts(nested)) {
                answer = obj;
                break;
            }
        }
    }
    // Once the placer is gone, p must not be touched any more.
    if (walk.owner_gone()) return answer;
    // Makes calc_size leave the shares alone the next time, since it moves them only when there is
    // an earlier request.
    p->req_width = p->req_height = 0;
    return answer;
}

void *change_attrs(NqOBJ *obj, NqPLACER *p, NqTAG *tags)
{
    NqOBJ *slave = slave_tag_value(tags);
    FOR_EACH_SLAVE(p, s)
    {
        if (s->obj != slave) continue;
        // Absolute values missing from the tags are dropped, while relative ones keep their old
        // setting. No message is sent in this loop, so the plain list macro will do.
        s->x = s->y = s->width = s->height = -1;
        const int splitter = s->splitter;
        read_geometry(s, tags, false, NULL, NULL);
        s->splitter = splitter; // links and mapping stay
    }
    return obj;
}

void *set_insert_params(NqOBJ *obj, NqPLACER *p, NqTAG *tags)
{
    NqOBJ *slave = slave_tag_value(tags);
    nqwidgets::ListWalk walk(obj, &p->slaves); // a nested manager may change this placer
    while (NqPLACERSLAVE *s = (NqPLACERSLAVE *)walk.next()) {
        if (s->obj == slave) {
            const int was_splitter = s->splitter;
            s->x = s->y = s->width = s->height = -1;
            SplitterSides sides;
            bool splitter_given = false;
            // Negative percentages are accepted here: an RWidth of -1 is stored as -0.01, and
            // layout_slave then uses the absolute width again.
            read_geometry(s, tags, true, &sides, &splitter_given);
            // A slave that becomes a splitter here reports its drags like one made at insert.
            if (s->splitter && !was_splitter) map_splitter(obj, s, true);
            if (!s->splitter && was_splitter) map_splitter(obj, s, false);
            if (s->splitter) {
                // Only the links of this splitter are made afresh; the other splitters keep theirs.
                unlink_record(p, s);
                // The links come from this tag list alone, so the panes must be named again in it;
                // a side left out ends up without a pane.
                link_splitter(p, s, sides);
            } else if (was_splitter) {
                unlink_record(p, s);
            }
            // As after a removal, the next calculation then starts without moving shares.
            p->req_width = p->req_height = 0;
            break;
        }
        if (is_manager(s->obj)) send_held(s->obj, NqGMM_SETINSERTPARAMS, NULL, NULL, tags);
    }
    return obj;
}

// Rounds down after adding a half, so that negative values survive the round trip: -0.01 gives
// floor(-0.5) = -1, where a plain cut would give 0.
int percent_of(double v) { return clamped_int(floor(v * 100 + 0.5)); }

void write_geometry(const NqPLACERSLAVE *s, NqTAG *tags)
{
    const NqFLOAT rel[4] = {s->rx, s->ry, s->rwidth, s->rheight};
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // Each tag value is the address to write to, and tags without one are skipped.
        if (!t->value) continue;
        switch (t->ident) {
        case NqPA_X: *(NqINT *)t->value = s->x; break;
        case NqPA_Y: *(NqINT *)t->value = s->y; break;
        // For a slave without an absolute width this is the minimum last measured, or -1 before
        // the first calculation.
        case NqPA_Width: *(NqINT *)t->value = s->width; break;
        case NqPA_Height: *(NqINT *)t->value = s->height; break;
        case NqPA_RX:
        case NqPA_RY:
        case NqPA_RWidth:
        case NqPA_RHeight: *(NqINT *)t->value = percent_of(rel[t->ident - NqPA_RX]); break;
        case NqPA_FRX:
        case NqPA_FRY:
        case NqPA_FRWidth:
        case NqPA_FRHeight: *(NqFLOAT *)t->value = rel[t->ident - NqPA_FRX]; break;
        }
    }
}

void *get_insert_params(NqOBJ *obj, NqPLACER *p, NqTAG *tags)
{
    NqOBJ *slave = slave_tag_value(tags);
    nqwidgets::ListWalk walk(obj, &p->slaves); // a nested manager may change this placer
    while (NqPLACERSLAVE *s = (NqPLACERSLAVE *)walk.next()) {
        if (s->obj == slave) {
            write_geometry(s, tags);
            break;
        }
        // A nested manager gets the same tags and so the same addresses to fill in. Its answer is
        // not looked at, and the walk goes on.
        if (is_manager(s->obj)) send_held(s->obj, NqGMM_GETINSERTPARAMS, NULL, NULL, tags);
    }
    return obj;
}

// ---------------------------------------------------------------------------
// Visibility and attributes

// A slave may, in its set, remove any slave (itself included) or delete the
// placer; false once the placer is gone.
bool visibility_step(NqOBJ *obj, NqPLACER *p, int v)
{
    // A request to show turns into hiding when the placer is in stealth or its parent manager is
    // not visible. A request to hide needs no such check.
    if (v) {
        NqOBJ *pm = NULL;
        NqGetAttrs(obj, NqGMA_ParentManager, &pm, NqTAG_END);
        if (p->stealth)
            v = 0;
        else if (pm)
            v = NqSendMsgA3(pm, NqWGM_ISVISIBLE, NULL, NULL, NULL) ? 1 : 0;
    }
    if (p->frame) NqSetAttrs(p->frame, NqWGA_Visible, NqIntToWord(v), NqTAG_END);
    NqTAG visible[] = {{NqWGA_Visible, NqIntToWord(v)}, {NqTAG_END, NULL}};
    nqwidgets::ListWalk walk(obj, &p->slaves);
    while (NqPLACERSLAVE *s = (NqPLACERSLAVE *)walk.next()) {
        if (!s->obj) continue;
        // This applies only when showing; hiding reaches the splitters too.
        if (v && s->splitter && !p->splitters_visible) continue; // hidden splitters stay as they are
        send_held(s->obj, NqRM_SET, NULL, NULL, visible);
    }
    return !walk.owner_gone();
}

// Handles the placer's own attributes and passes others to the superclass. It lays nothing out:
// new sizes and positions reach the slaves at the next refresh.
void *placer_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqPLACER *p = pdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *v = t->value;
        switch (t->ident) {
        case NqWGA_Left:
            // Kept here for layout and handed to the superclass as well.
            p->left = NqWordToInt(v);
            NqATTRSUPER(t->ident, v, 0);
            break;
        case NqWGA_Top:
            p->top = NqWordToInt(v);
            NqATTRSUPER(t->ident, v, 0);
            break;
        case NqWGA_Width:
            p->width = NqWordToInt(v);
            NqATTRSUPER(t->ident, v, 0);
            break;
        case NqWGA_Height:
            p->height = NqWordToInt(v);
            NqATTRSUPER(t->ident, v, 0);
            break;
        case NqWGA_Visible:
            if (!visibility_step(obj, p, v != NULL)) return NULL; // a slave deleted the placer
            NqATTRSUPER(t->ident, v, 0);
            break;
        // Only stored; it takes effect the next time the slaves are made visible.
        case NqPA_SplittersVisible: p->splitters_visible = NqWordToInt(v); break;
        case NqGMA_NoShrink: p->noshrink = NqWordToInt(v); break;
        case NqGMA_Frame: set_frame(p, (NqOBJ *)v); break;
        case NqGMA_Stealth:
            // Must be stored before the call, since visibility_step reads it. Switching stealth on
            // hides the slaves; switching it off tries to show them.
            p->stealth = NqWordToInt(v);
            if (!visibility_step(obj, p, v == NULL)) return NULL;
            break;
        default: NqATTRSUPER(t->ident, v, 0);
        }
    }
    (void)creating; // at creation the unknown tags reach the superclass once more
    return NqATTREND(cl, obj);
}

void *placer_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqPLACER *p = pdata(cl, obj);
    // Runs for each get, whatever is asked, so the answers reflect the slaves' current minimums.
    // It may also move shares between panes.
    calc_size(p);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_MinWidth:
            if (t->value) *(NqINT *)t->value = p->req_width;
            break;
        case NqWGA_MinHeight:
            if (t->value) *(NqINT *)t->value = p->req_height;
            break;
        case NqPLA_SlaveList:
            // Hands out the live list and not a copy.
            if (t->value) *(NqLIST **)t->value = &p->slaves;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

// Serves both setting and getting the class attribute. A negative size is stored as 0, and
// existing placers are not refreshed from here.
void *placer_class_attrs_msg(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqPCA_SplitterSize)
            NqATTRSUPER(t->ident, t->value, 0);
        else if (method == NqRM_SETCLATTR)
            splitter_size = std::max(0, NqWordToInt(t->value));
        else if (t->value)
            *(NqINT *)t->value = splitter_size;
    }
    return NqATTREND(cl, obj);
}

void *placer_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    NqPLACER *p = pdata(cl, o);
    // The default and the empty list must be in place before the creation tags are applied: a tag
    // may change the default, and a visibility tag walks the list.
    p->splitters_visible = 1;
    NqNewList(&p->slaves);
    placer_set(cl, o, (NqTAG *)p3, true);
    return o;
}

void *placer_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqPLACER *p = pdata(cl, obj);
    nqwidgets::ListWalk::owner_deleted(obj); // a layout running in a slave's refresh stops
    NqPLACERSLAVE *s;
    // Each record leaves the list before messages about its slave go out. The links between
    // records need no clearing, as all of them are freed here.
    while ((s = (NqPLACERSLAVE *)NqRemHead(&p->slaves)) != NULL) {
        if (s->splitter) map_splitter(obj, s, false);
        NqOBJ *slave = s->obj;
        NqFreeMem(s, sizeof(NqPLACERSLAVE));
        if (!slave) continue;
        // A slave that outlives the placer does not keep a link to it.
        NqOBJ *manager = NULL;
        NqGetAttrs(slave, NqWGA_Manager, &manager, NqTAG_END);
        // Cleared only when it still names this placer; the slave may have another manager by now.
        if (manager == obj) NqSetAttrs(slave, NqWGA_Manager, NULL, NqTAG_END);
        NqSendMsgA(slave, NqRM_UNREF, NULL);
    }
    p->num_slaves = 0;
    set_frame(p, NULL);
    // Last, because p lies inside the object that the superclass deletes.
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *placer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return placer_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return placer_delete(cl, obj, p1, p2, p3);
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return placer_class_attrs_msg(cl, obj, method, (NqTAG *)p3);
    case NqRM_SET: return placer_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return placer_get(cl, obj, (NqTAG *)p3);
    case NqGMM_INSERT:
        // The superclass hears of the insert only when the record could be made.
        if (!placer_insert(obj, pdata(cl, obj), (NqTAG *)p3)) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The superclass goes first, while the placer still holds its reference; releasing the record
    // may end the slave.
    case NqGMM_REMOVE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return placer_remove(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqWGM_REFRESH:
    case NqGMM_REALREFRESH: layout(obj, pdata(cl, obj)); return obj;
    case NqGMM_SETINSERTPARAMS: return set_insert_params(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqGMM_GETINSERTPARAMS: return get_insert_params(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqPLM_CHANGEATTRS: return change_attrs(obj, pdata(cl, obj), (NqTAG *)p3);
    case NqPLM_SPLITCHANGED: return split_changed(obj, pdata(cl, obj), p1, (NqOBJ *)p2);
    case NqRCM_FREECLASS:
        // The shared state is reset only when the message is for this class itself.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&placer_reg);
            splitter_size = SPLITTER_SIZE;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPlacerClass(NqAPP *app)
{
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Placer"}, {NqRCA_ClassAttrs, placer_class_attrs}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_GMANAGER,
                                   NqCLID_PLACER,
                                   placer_dispatch,
                                   (int)sizeof(NqPLACER),
                                   "nqplacer",
                                   "nqcommon",
                                   nullptr,
                                   0,
                                   tags,
                                   nullptr};
    // The superclass has to be registered first; if that fails, the placer is not registered and
    // the answer is 0.
    return NqRegisterGmanagerClass(app) && NqClassRegister(app, &def, &placer_reg);
}
