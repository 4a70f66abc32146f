// The separator (1465, "nqseparg"): a small child window that paints an
// etched frame and stretches across the layout direction of its parent, so
// that it reads as a dividing line between its neighbours.
#include "oops/nqseparg.h"

#include <stdint.h>

#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqdc.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

NqCLASSREG separator_reg;

constexpr int kMinSize = 3;

NqSEPARATOR *sdata(NqCLASS *cl, NqOBJ *obj) { return (NqSEPARATOR *)NqCL_IADDR(cl, obj); }

// Fills the colour cache that redraw paints from. It is needed at the first drawing and again
// after a palette change.
void read_colours(NqOBJ *obj, NqSEPARATOR *s)
{
    NqGetAttrs(obj, NqWA_BackgroundColor, &s->colors.bg, NqWA_ForegroundColor, &s->colors.fg, NqWA_TopShadowColor,
               &s->colors.topsh, NqWA_BottomShadowColor, &s->colors.botsh, NqTAG_END);
}

Nq2DPOINT pt(int x, int y)
{
    Nq2DPOINT p;
    p.x = (Nq1DPOINT)x;
    p.y = (Nq1DPOINT)y;
    return p;
}

// Left and top edges in the bottom-shadow colour, right and bottom edges in
// the top-shadow colour: a sunken groove in either orientation.
void redraw(NqOBJ *obj, NqSEPARATOR *s)
{
    // The draw context is fetched at the first drawing and then kept, and the colours are read
    // along with it. If none is available yet, nothing is painted and the next redraw asks again.
    if (!s->dc) {
        NqGetAttrs(obj, NqWA_DrawContext, &s->dc, NqTAG_END);
        read_colours(obj, s);
    }
    if (!s->dc) return;
    const int w = s->win_w, h = s->win_h;
    Nq2DPOINT a[3], b[3];
    // Both branches describe the same two edge paths and differ only in the end they start from.
    // For a 100 by 3 window, orientation 1 gives a as (0,2), (0,0), (99,0), and the other branch
    // runs through the same points backwards.
    if (s->orientation == 1) {
        a[0] = pt(0, h - 1), a[1] = pt(0, 0), a[2] = pt(w - 1, 0);
        b[0] = pt(0, h - 1), b[1] = pt(w - 1, h - 1), b[2] = pt(w - 1, 0);
    } else {
        a[0] = pt(w - 1, 0), a[1] = pt(0, 0), a[2] = pt(0, h - 1);
        b[0] = pt(w - 1, 0), b[1] = pt(w - 1, h - 1), b[2] = pt(0, h - 1);
    }
    // The background is cleared first, since the two paths cover only the edges.
    NqSendMsgA3(s->dc, NqDCM_CLEAR, NULL, NULL, NqIntToWord(s->colors.bg));
    NqSendMsgA3(s->dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(s->colors.botsh));
    NqSendMsgA3(s->dc, NqDCM_POLY, NqIntToWord(3), NULL, a);
    NqSendMsgA3(s->dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(s->colors.topsh));
    NqSendMsgA3(s->dc, NqDCM_POLY, NqIntToWord(3), NULL, b);
    // Leaves the foreground colour selected in the context after the shadow colours have been
    // used.
    NqSendMsgA3(s->dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(s->colors.fg));
    NqSendMsgA3(s->dc, NqDCM_SWAPBUFFERS, NULL, NULL, NULL);
}

// It stretches across the layout direction of its parent.
template <int ACROSS>
int expand_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = sdata(cl, obj)->orientation == ACROSS ? 0 : 1;
    // With orientation 1, ExpandX reads 0 and ExpandY reads 1; with orientation 0 the answers are
    // the other way round.
    return 1;
}

// The orientation is the window's too: the table lists it and the window keeps it (the separator
// follows it after each SET).
const NqTAGNAME separator_attrs[] = {
    NqAccess("ExpandX", NqWGA_ExpandX, NqTID_INTEGER, expand_get<1>, nullptr),
    NqAccess("ExpandY", NqWGA_ExpandY, NqTID_INTEGER, expand_get<0>, nullptr),
    NqTAGNAME{},
};
// It has no class attributes.
const NqTAGNAME no_class_attrs[] = {NqTAGNAME{}};
// Creation, SET, COPY and the general path in the dispatcher all hand over this same description.
const NqATTRCLASS separator_class = {separator_attrs, nullptr, "Separator", nullptr, nullptr, nullptr};

void *separator_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The defaults stand in front, and the last entry chains the caller's own tags behind them.
    NqTAG tags[] = {
        {NqWA_SubClass, NqIntToWord(NqWASUBCL_SUBWINDOW)},
        {NqWA_CanvasFlags, NqIntToWord(NqWACF_MAIN)},
        {NqWA_Messages, NqIntToWord(NqWAMF_NEWSIZE | NqWAMF_REFRESHWINDOW | NqWAMF_MOUSEBUTTONS | NqWAMF_MOUSEMOVE)},
        {NqWGA_MinWidth, NqIntToWord(kMinSize)},
        {NqWGA_MinHeight, NqIntToWord(kMinSize)},
        {NqWGA_Orientation, NqIntToWord(1)},
        {NqTAG_MORE, p3}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &separator_class);
    if (!o) return NULL;
    NqSEPARATOR *s = sdata(cl, o);
    s->orientation = 1;
    // Searches the caller's list and not the local one, which already contains the default
    // orientation of 1.
    NqTAG *given = p3 ? NqTagFind(NqWGA_Orientation, (NqTAG *)p3) : NULL;
    if (given) s->orientation = NqWordToInt(given->value); // stored without a redraw
    return o;
}

// A new orientation draws the separator again.
void *separator_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    void *answer = NULL;
    // The attribute handler runs first, so the window has taken in the new values before anything
    // is redrawn.
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, tags, &separator_class, &answer);
    NqSEPARATOR *s = sdata(cl, obj);
    NqTAG *o_tag = tags ? NqTagFind(NqWGA_Orientation, tags) : NULL;
    // A SET that repeats the present orientation causes no drawing: going from 1 to 0 repaints, 1
    // to 1 does not.
    if (o_tag && NqWordToInt(o_tag->value) != s->orientation) {
        s->orientation = NqWordToInt(o_tag->value);
        redraw(obj, s);
    }
    return answer;
}

// The answer depends only on the layout direction passed in, not on the separator's own
// orientation; a direction other than 0 or 1 gives NULL.
void *expand_flags(void *p3)
{
    switch (NqWordToInt(p3)) {
    case 1: return NqIntToWord(2); // in a horizontal layout it stretches vertically
    case 0: return NqIntToWord(1);
    default: return NULL;
    }
}

} // namespace

static void *separator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // CREATE, SET and COPY are caught before the general attribute handler because each has
    // instance data to bring up to date after the shared work.
    if (method == NqRM_CREATE) return separator_create(cl, obj, p1, p2, p3);
    // A SET on the class object itself is left to the general handler, since separator_set works
    // on an instance's data.
    if (method == NqRM_SET && (NqOBJ *)cl != obj) return separator_set(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy fetches its own window's draw context.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &separator_class);
        // With the pointer cleared, the first redraw of the copy fetches a context and colours for
        // itself instead of painting through the one of the source.
        if (c) sdata(cl, c)->dc = NULL;
        return c;
    }
    // The answer is used only when the handler reports that it dealt with the message; everything
    // else goes on to the switch.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &separator_class, &answer)) return answer;
    switch (method) {
    case NqWM_NEWSIZE: {
        NqSEPARATOR *s = sdata(cl, obj);
        const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
        // The size is remembered because redraw has no other source for it. Without an event the
        // last known size stays in use.
        if (ev) {
            s->win_w = ev->u.size.width;
            s->win_h = ev->u.size.height;
        }
        redraw(obj, s);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Answered here in full; the superclass does not see this message.
    case NqWM_REFRESHWINDOW: redraw(obj, sdata(cl, obj)); return NqIntToWord(1);
    case NqWGM_GETEXPANDFLAGS: return expand_flags(p3);
    case NqWGM_PALETTECHANGED: {
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        // The colours have to be read again explicitly, because redraw reads them only when it
        // fetches the draw context. The superclass has already been told of the change by then.
        read_colours(obj, sdata(cl, obj));
        redraw(obj, sdata(cl, obj));
        return NqIntToWord(1);
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&separator_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSeparatorGadgetClass(NqAPP *app)
{
    // The class definition below keeps a pointer to this array, so it is static and outlives the
    // call.
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Separator"}, {NqRCA_ClassAttrs, (void *)no_class_attrs}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_WINDOW,
                                   NqCLID_SEPARATORGADGET,
                                   separator_dispatch,
                                   (int)sizeof(NqSEPARATOR),
                                   "nqseparg",
                                   "nqcommon",
                                   nullptr,
                                   0,
                                   tags,
                                   nullptr};
    // The window class comes first because the separator names it as its superclass; the result is
    // true only if both registrations succeed.
    return NqRegisterWindowClass(app) && NqClassRegister(app, &def, &separator_reg);
}
