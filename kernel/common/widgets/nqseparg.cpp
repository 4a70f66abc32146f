// The separator (1465, "nqseparg"): a small child window that paints an
// etched frame and stretches across the layout direction of its parent, so
// that it reads as a dividing line between its neighbours.
#include "oops/nqseparg.h"

#include <stdint.h>

#include "nqwin/nqwindow.h"
#include "oops/nqdc.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

NqCLASSREG separator_reg;

NqTAGNAME separator_attrs[] = {
    NqTAGNAME{},
};

constexpr int kMinSize = 3;

NqSEPARATOR *sdata(NqCLASS *cl, NqOBJ *obj) { return (NqSEPARATOR *)NqCL_IADDR(cl, obj); }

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
    if (!s->dc) {
        NqGetAttrs(obj, NqWA_DrawContext, &s->dc, NqTAG_END);
        read_colours(obj, s);
    }
    if (!s->dc) return;
    const int w = s->win_w, h = s->win_h;
    Nq2DPOINT a[3], b[3];
    if (s->orientation == 1) {
        a[0] = pt(0, h - 1), a[1] = pt(0, 0), a[2] = pt(w - 1, 0);
        b[0] = pt(0, h - 1), b[1] = pt(w - 1, h - 1), b[2] = pt(w - 1, 0);
    } else {
        a[0] = pt(w - 1, 0), a[1] = pt(0, 0), a[2] = pt(0, h - 1);
        b[0] = pt(w - 1, 0), b[1] = pt(w - 1, h - 1), b[2] = pt(0, h - 1);
    }
    NqSendMsgA3(s->dc, NqDCM_CLEAR, NULL, NULL, NqIntToWord(s->colors.bg));
    NqSendMsgA3(s->dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(s->colors.botsh));
    NqSendMsgA3(s->dc, NqDCM_POLY, NqIntToWord(3), NULL, a);
    NqSendMsgA3(s->dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(s->colors.topsh));
    NqSendMsgA3(s->dc, NqDCM_POLY, NqIntToWord(3), NULL, b);
    NqSendMsgA3(s->dc, NqDCM_SETCOLORINDEX, NULL, NULL, NqIntToWord(s->colors.fg));
    NqSendMsgA3(s->dc, NqDCM_SWAPBUFFERS, NULL, NULL, NULL);
}

void *separator_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {
        {NqWA_SubClass, NqIntToWord(NqWASUBCL_SUBWINDOW)},
        {NqWA_CanvasFlags, NqIntToWord(NqWACF_MAIN)},
        {NqWA_Messages, NqIntToWord(NqWAMF_NEWSIZE | NqWAMF_REFRESHWINDOW | NqWAMF_MOUSEBUTTONS | NqWAMF_MOUSEMOVE)},
        {NqWGA_MinWidth, NqIntToWord(kMinSize)},
        {NqWGA_MinHeight, NqIntToWord(kMinSize)},
        {NqWGA_Orientation, NqIntToWord(1)},
        {NqTAG_MORE, p3}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    NqSEPARATOR *s = sdata(cl, o);
    s->orientation = 1;
    NqTAG *given = p3 ? NqTagFind(NqWGA_Orientation, (NqTAG *)p3) : NULL;
    if (given) s->orientation = NqWordToInt(given->value); // stored without a redraw
    return o;
}

void *separator_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqSEPARATOR *s = sdata(cl, obj);
    NqTAG *o_tag = tags ? NqTagFind(NqWGA_Orientation, tags) : NULL;
    if (o_tag && NqWordToInt(o_tag->value) != s->orientation) {
        s->orientation = NqWordToInt(o_tag->value);
        redraw(obj, s);
    }
    NqTAG *state = tags;
    if (!tags || !NqTagNext(&state)) return NULL; // an empty list
    // Every tag of the message reaches the window class, the orientation too.
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags);
}

void *separator_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqSEPARATOR *s = sdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *d = (NqINT *)t->value;
        switch (t->ident) {
        case NqWGA_ExpandX:
            if (d) *d = s->orientation == 1 ? 0 : 1;
            break;
        case NqWGA_ExpandY:
            if (d) *d = s->orientation == 0 ? 0 : 1;
            break;
        case NqWGA_MinWidth:
        case NqWGA_MinHeight:
            if (d) *d = kMinSize;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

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
    switch (method) {
    case NqRM_CREATE: return separator_create(cl, obj, p1, p2, p3);
    case NqRM_SET: return separator_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return separator_get(cl, obj, (NqTAG *)p3);
    case NqWM_NEWSIZE: {
        NqSEPARATOR *s = sdata(cl, obj);
        const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
        if (ev) {
            s->win_w = ev->u.size.width;
            s->win_h = ev->u.size.height;
        }
        redraw(obj, s);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqWM_REFRESHWINDOW: redraw(obj, sdata(cl, obj)); return NqIntToWord(1);
    case NqWGM_GETEXPANDFLAGS: return expand_flags(p3);
    case NqWGM_PALETTECHANGED: {
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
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
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Separator"}, {NqRCA_ClassAttrs, separator_attrs}, {NqTAG_END, nullptr}};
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
    return NqRegisterWindowClass(app) && NqClassRegister(app, &def, &separator_reg);
}
