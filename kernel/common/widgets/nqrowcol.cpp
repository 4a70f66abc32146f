// The row/column manager (23, "nqrowcol"): a packer of lines, each line an
// inner packer that takes widgets until it is full; a reset re-wraps them all.
#include "oops/nqrowcol.h"

#include <stdint.h>
#include <stdio.h>

#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG rowcol_reg;

NqROWCOL *rdata(NqCLASS *cl, NqOBJ *obj) { return (NqROWCOL *)NqCL_IADDR(cl, obj); }

// The outer packer stacks the lines across their own direction.
void *outer_orientation(int lines)
{
    // For vertical lines this gives a horizontal outer packer, so the columns stand side by side;
    // any other value gives a vertical one.
    return NqIntToWord(lines == NqPAOF_VERTICAL ? NqPAOF_HORIZONTAL : NqPAOF_VERTICAL);
}

// Makes an inner packer, hangs it in the outer one and returns it, or returns NULL when the outer
// packer refuses it. The caller stores the result as the current line.
NqOBJ *new_line(NqCLASS *cl, NqOBJ *obj, NqROWCOL *r)
{
    char name[32];
    // The number comes from a counter that reset leaves alone, so names go on rising: with the
    // counter at 2 the next line is "row2", even if the earlier lines have just been emptied.
    snprintf(name, sizeof name, "row%d", r->rows);
    NqOBJ *line = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(r->orientation), NqRA_Name, name,
                                          NqTAG_END);
    if (!line) NqFAIL(NULL, "Cannot create new packer");
    r->rows++;
    const int anchor = r->orientation == NqPAOF_VERTICAL ? NqPAAF_W : NqPAAF_N;
    NqTAG tags[] = {{NqGMA_Slave, line},
                    {NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY)},
                    {NqPA_Anchor, NqIntToWord(anchor)},
                    {NqTAG_END, NULL}};
    // The insertion goes straight to the superclass. Sent to the object itself, it would arrive in
    // line_insert, which would treat the new line as a widget to be wrapped.
    if (!NqDoSuperA3(cl, obj, NqGMM_INSERT, NULL, NULL, tags)) {
        // The outer packer did not take the line, so it has to be deleted here.
        NqObjectDelete(line);
        return NULL;
    }
    // Both counters describe the current line only, so they start again once the new line is in
    // place.
    r->num_in_current = r->width_of_current = 0;
    return line;
}

void *line_insert(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqROWCOL *r = rdata(cl, obj);
    NqTAG *slave_tag = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    NqOBJ *widget = slave_tag ? (NqOBJ *)slave_tag->value : NULL;
    const bool horizontal = r->orientation == NqPAOF_HORIZONTAL;
    // Stays 0 when the tags name no widget, so such a call adds nothing to the used length.
    int size = 0;
    if (widget) NqGetAttrs(widget, horizontal ? NqWGA_MinWidth : NqWGA_MinHeight, &size, NqTAG_END);
    const int limit = horizontal ? r->rwidth : r->rheight;
    // A positive rowscols limits a line by count alone; otherwise the minimum sizes decide. With a
    // limit of 100 and 70 in use, a widget of 30 still fits, since 100 is not above the limit,
    // while one of 40 opens a new line. A widget larger than the limit is still placed, in a line
    // it starts itself.
    const bool full = r->rowscols > 0 ? r->num_in_current >= r->rowscols : size + r->width_of_current > limit;
    // When new_line fails, the current line becomes NULL, so the next insertion tries to open one
    // again.
    if (!r->current_rc || full) r->current_rc = new_line(cl, obj, r);
    if (!r->current_rc) return NULL;
    // The widget's own packing parameters apply inside its line.
    if (!NqSendMsgA3(r->current_rc, NqGMM_INSERT, NULL, NULL, tags)) return NULL;
    // Count and length grow only after the line has accepted the widget, so a refused one takes up
    // no room.
    r->num_in_current++;
    r->width_of_current += size;
    return obj;
}

NqOBJ *first_slave(NqOBJ *packer) { return (NqOBJ *)NqSendMsgA3(packer, NqPAM_GETFIRSTSLAVE, NULL, NULL, NULL); }

void remove_slave(NqOBJ *manager, NqOBJ *slave)
{
    NqTAG tags[] = {{NqGMA_Slave, slave}, {NqTAG_END, NULL}};
    // Serves both levels. The dispatcher has no case for this message, so when the manager is the
    // row/column object it goes on to the superclass.
    NqSendMsgA3(manager, NqGMM_REMOVE, NULL, NULL, tags);
}

// Takes the widget out of its line, remembering its packing parameters; false when memory is short.
bool take_out(NqLIST *kept, NqOBJ *line, NqOBJ *w)
{
    // The record is allocated before anything is touched, so on failure the widget is still in its
    // line.
    NqHANGERNODE *h = (NqHANGERNODE *)NqAllocMem(sizeof(NqHANGERNODE), 0);
    if (!h) return false;
    // This reference holds the widget while it belongs to no line; reset gives it back after the
    // new insertion.
    NqSendMsgA(w, NqRM_REF, NULL);
    h->child = w;
    // Zero is what gets reinserted for any parameter the query below does not fill in.
    h->packflags = h->anchor = h->padx = h->pady = h->ipadx = h->ipady = 0;
    NqTAG query[] = {
        {NqGMA_Slave, w},      {NqPA_PackFlags, &h->packflags}, {NqPA_Anchor, &h->anchor}, {NqPA_PadX, &h->padx},
        {NqPA_PadY, &h->pady}, {NqPA_IPadX, &h->ipadx},         {NqPA_IPadY, &h->ipady},   {NqTAG_END, NULL}};
    // The line has to be asked while the widget is still its slave, hence before remove_slave.
    NqSendMsgA3(line, NqGMM_GETINSERTPARAMS, NULL, NULL, query);
    // Adding at the tail, with reset taking from the head, keeps the widgets in their old order.
    NqAddTail(kept, &h->n);
    remove_slave(line, w);
    return true;
}

// Empties the lines into `kept`, deleting every emptied line. Stops early when
// memory runs short; the lines not reached then stay as they are.
void empty_lines(NqOBJ *obj, NqLIST *kept)
{
    NqOBJ *line;
    while ((line = first_slave(obj)) != NULL) {
        NqOBJ *w;
        // The first slave is asked for afresh on each pass, because take_out has just changed the
        // list.
        while ((w = first_slave(line)) != NULL) {
            if (!take_out(kept, line, w)) return;
            if (first_slave(line) == w) return; // the line would not let it go
        }
        remove_slave(obj, line);
        // Without this test, a line that stays in the outer packer would be found again on every
        // pass and the loop would not end.
        if (first_slave(obj) == line) return;
    }
}

void *reset(NqOBJ *obj, NqROWCOL *r)
{
    NqLIST kept;
    NqNewList(&kept);
    empty_lines(obj, &kept);
    // The old current line may be gone by now. Clearing the pointer makes the first insertion
    // below open a new line.
    r->current_rc = NULL;
    r->num_in_current = r->width_of_current = 0;
    NqNODE *n;
    while ((n = NqRemHead(&kept)) != NULL) {
        NqHANGERNODE *h = (NqHANGERNODE *)n;
        // Sent to the object, not its superclass, so each widget passes through line_insert and is
        // measured against the present limits.
        NqSendMsg(obj, NqGMM_INSERT, NqGMA_Slave, h->child, NqPA_PackFlags, NqIntToWord(h->packflags), NqPA_Anchor,
                  NqIntToWord(h->anchor), NqPA_PadX, NqIntToWord(h->padx), NqPA_PadY, NqIntToWord(h->pady), NqPA_IPadX,
                  NqIntToWord(h->ipadx), NqPA_IPadY, NqIntToWord(h->ipady), NqTAG_END);
        NqSendMsgA(h->child, NqRM_UNREF, NULL);
        NqFreeMem(h, sizeof(NqHANGERNODE));
    }
    return obj;
}

void *rowcol_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqROWCOL *r = rdata(cl, obj);
    // Changes are only noted during the loop. One SET with several new values then wraps the
    // widgets once, with all of them in force.
    bool layout_change = false, size_change = false;
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int v = NqWordToInt(t->value);
        switch (t->ident) {
        // The recommended sizes are kept here as the wrapping limits and are not passed on to the
        // superclass.
        case NqWGA_RecommendedMinWidth:
            if (v != r->rwidth) {
                r->rwidth = v;
                size_change = true;
            }
            break;
        case NqWGA_RecommendedMinHeight:
            if (v != r->rheight) {
                r->rheight = v;
                size_change = true;
            }
            break;
        case NqPA_Orientation:
            if (v != r->orientation) {
                r->orientation = v;
                // The superclass is the outer packer, so it gets the opposite direction to the one
                // stored for the lines.
                NqTAG one[] = {{NqPA_Orientation, outer_orientation(v)}, {NqTAG_END, NULL}};
                NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
                layout_change = true;
            }
            break;
        case NqRA_RowsCols:
            if (v != r->rowscols) {
                r->rowscols = v;
                layout_change = true;
            }
            break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    void *result = NqATTREND(cl, obj);
    // A new size limit matters only while lines are filled by size; with a fixed count per line it
    // would not move any widget.
    if (layout_change || (size_change && r->rowscols == 0)) reset(obj, r);
    return result;
}

void *rowcol_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqROWCOL *r = rdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // Answered from the object's own record, because the outer packer holds the opposite
        // orientation. A tag without a place for the result goes to the superclass.
        if (t->ident == NqPA_Orientation && t->value)
            *(NqINT *)t->value = r->orientation;
        else if (t->ident == NqRA_RowsCols && t->value)
            *(NqINT *)t->value = r->rowscols;
        else
            NqATTRSUPER(t->ident, t->value, 0);
    }
    return NqATTREND(cl, obj);
}

void *rowcol_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    NqTAG *o_tag = tags ? NqTagFind(NqPA_Orientation, tags) : NULL;
    const int o = o_tag ? NqWordToInt(o_tag->value) : NqPAOF_VERTICAL;
    // The caller's orientation speaks of the lines, so the outer packer is created with the
    // swapped value alone; the full tag list follows afterwards.
    NqTAG outer[] = {{NqPA_Orientation, outer_orientation(o)}, {NqTAG_END, NULL}};
    NqOBJ *created = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, outer);
    if (!created) return NULL;
    // The creation tags are applied as an ordinary SET, so the packer and the widget see them too.
    rowcol_set(cl, created, tags);
    return created;
}

} // namespace

static void *rowcol_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return rowcol_create(cl, obj, p1, p2, p3);
    case NqRM_SET: return rowcol_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return rowcol_get(cl, obj, (NqTAG *)p3);
    case NqGMM_INSERT: return line_insert(cl, obj, (NqTAG *)p3);
    case NqRCM_RESET: return reset(obj, rdata(cl, obj));
    case NqRCM_FREECLASS:
        // The registration is released only when the message is addressed to the class object
        // itself, not to an instance.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rowcol_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterRowColClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PACKER, NqCLID_ROWCOL, rowcol_dispatch, (int)sizeof(NqROWCOL),
                                   "nqrowcol",    "nqcommon",    nullptr,         0,
                                   nullptr,       nullptr};
    // The packer class is registered first, as this class is built on it; if that fails, the
    // second registration is not tried.
    return NqRegisterPackerClass(app) && NqClassRegister(app, &def, &rowcol_reg);
}
