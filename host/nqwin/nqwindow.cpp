// The host's window class (20, "nqwindow"), headless: a window keeps its
// attributes and geometry, lays out its geometry manager, hands out a
// recording draw context and sends itself the size and refresh events a
// toolkit would send.
#include "nqwin/nqwindow.h"

#include <set>
#include <string>

#include "nqsystem/nqsystem.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqfont.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqrecdc.h"
#include "nqwin/nqsplitter.h"
#include "nqwin/nqwinhook.h"
#include "nqwinprivate.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"

using namespace nqwin;

namespace {

// The keys a test holds down: the headless host has no keyboard of its own.
std::set<std::string> &held_keys()
{
    static std::set<std::string> keys;
    return keys;
}

// Whether the key named `name` is held; nothing is held for a NULL name.
void *is_key_down(const void *name) { return NqIntToWord(name && held_keys().count((const char *)name) ? 1 : 0); }

struct WindowData {
    char *title;
    char *tooltip;
    NqINT flags, messages, canvasflags, subclass;
    NqINT borderless, smartrefresh, selected;
    NqINT max_width, max_height;
    NqOBJ *gmanager;  // referenced
    NqOBJ *dc;        // owned
    NqOBJ *font;      // referenced; NULL: the parent's or the default font
    NqOBJ *popupmenu; // referenced
    void *hook;       // NqRA_Hook: NqWINDOWHOOK, called with every window event
    void *hook_data;  // NqRA_HookData
};

NqCLASSREG window_reg;

// The window whose hook the calling thread runs, and the event record of that call.
thread_local NqOBJ *hook_window = nullptr;
thread_local const void *hook_event = nullptr;
NqINT default_left = 0, default_top = 0, default_width = 640, default_height = 480;

WindowData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WindowData *)NqCL_IADDR(cl, obj); }

void replace_object(NqOBJ **field, NqOBJ *obj)
{
    if (obj) NqSendMsgA(obj, NqRM_REF, NULL);
    if (*field) NqSendMsgA(*field, NqRM_UNREF, NULL);
    *field = obj;
}

// Lays the manager out over the whole window.
void layout_manager(NqOBJ *obj, WindowData *d)
{
    if (!d->gmanager) return;
    NqWIDGET *w = widget_of(obj);
    NqSetAttrs(d->gmanager, NqWGA_Left, NqIntToWord(0), NqWGA_Top, NqIntToWord(0), NqWGA_Width, NqIntToWord(w->width),
               NqWGA_Height, NqIntToWord(w->height), NqTAG_END);
    NqSendMsgA3(d->gmanager, NqWGM_REFRESH, NULL, NULL, NULL);
}

void send_new_size(NqOBJ *obj, WindowData *d)
{
    if (!(d->messages & NqWAMF_NEWSIZE)) return;
    NqWIDGET *w = widget_of(obj);
    NqWINDOWEVENT ev = {};
    ev.type = NqWM_NEWSIZE;
    ev.object = obj;
    ev.u.size.width = w->width;
    ev.u.size.height = w->height;
    NqSendMsgA3(obj, NqWM_NEWSIZE, NULL, NULL, &ev);
}

void send_refresh_window(NqOBJ *obj, WindowData *d)
{
    if (!(d->messages & NqWAMF_REFRESHWINDOW)) return;
    NqWINDOWEVENT ev = {};
    ev.type = NqWM_REFRESHWINDOW;
    ev.object = obj;
    NqSendMsgA3(obj, NqWM_REFRESHWINDOW, NULL, NULL, &ev);
}

// What the toolkit does when a shown window changes size.
void resized(NqOBJ *obj, WindowData *d)
{
    if (!(widget_of(obj)->flags & NqF_REALIZED)) return;
    layout_manager(obj, d);
    send_new_size(obj, d);
}

int palette_index(NqINT tag)
{
    switch (tag) {
    case NqWA_BackgroundColor: return NqWCOL_BACKGROUND;
    case NqWA_ForegroundColor: return NqWCOL_FOREGROUND;
    case NqWA_TopShadowColor: return NqWCOL_TOPSHADOW;
    case NqWA_BottomShadowColor: return NqWCOL_BOTTOMSHADOW;
    case NqWA_DownColor: return NqWCOL_DOWN;
    case NqWA_DownForegroundColor: return NqWCOL_DOWNFOREGROUND;
    case NqWA_InputBackgroundColor: return NqWCOL_INPUTBACKGROUND;
    default: return -1;
    }
}

NqINT *int_field(WindowData *d, NqINT tag)
{
    switch (tag) {
    case NqWA_Flags: return &d->flags;
    case NqWA_Messages: return &d->messages;
    case NqWA_CanvasFlags: return &d->canvasflags;
    case NqWA_SubClass: return &d->subclass;
    case NqWA_Borderless: return &d->borderless;
    case NqWA_SmartRefresh: return &d->smartrefresh;
    case NqWA_Selected: return &d->selected;
    case NqWA_MaxWidth: return &d->max_width;
    case NqWA_MaxHeight: return &d->max_height;
    default: return nullptr;
    }
}

void *window_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    WindowData *d = wdata(cl, obj);
    NqWIDGET *w = widget_of(obj);
    const int old_w = w->width, old_h = w->height;
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (NqINT *f = int_field(d, t->ident)) {
            *f = NqWordToInt(t->value);
            continue;
        }
        switch (t->ident) {
        case NqWA_Title: replace_string(&d->title, (const char *)t->value); break;
        case NqWA_ToolTip: replace_string(&d->tooltip, (const char *)t->value); break;
        case NqWA_Gmanager: replace_object(&d->gmanager, (NqOBJ *)t->value); break;
        case NqWA_PopupMenu: replace_object(&d->popupmenu, (NqOBJ *)t->value); break;
        case NqWGA_Font: replace_object(&d->font, (NqOBJ *)t->value); break;
        case NqRA_Hook: d->hook = t->value; break;
        case NqRA_HookData: d->hook_data = t->value; break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    void *result = NqATTREND(cl, obj);
    if (!creating && (w->width != old_w || w->height != old_h)) resized(obj, d);
    return result;
}

NqOBJ *window_font(NqOBJ *obj, WindowData *d)
{
    if (d->font) return d->font;
    NqOBJ *font = nullptr;
    NqOBJ *parent = widget_of(obj)->parent;
    if (parent) NqGetAttrs(parent, NqWGA_Font, &font, NqTAG_END);
    return font ? font : NqDefaultFont();
}

NqOBJ *draw_context(WindowData *d)
{
    if (!d->dc) d->dc = (NqOBJ *)NqObjectCreate(NqCLID_RECDRAWCONTEXT, NqTAG_END);
    return d->dc;
}

void *window_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    WindowData *d = wdata(cl, obj);
    NqWIDGET *w = widget_of(obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *dest = t->value;
        if (!dest) continue;
        if (NqINT *f = int_field(d, t->ident)) {
            *(NqINT *)dest = *f;
            continue;
        }
        const int palette = palette_index(t->ident);
        if (palette >= 0) {
            *(NqINT *)dest = palette;
            continue;
        }
        switch (t->ident) {
        case NqWA_Title: *(char **)dest = d->title; break;
        case NqWA_ToolTip: *(char **)dest = d->tooltip; break;
        case NqWA_Gmanager: *(NqOBJ **)dest = d->gmanager; break;
        case NqWA_PopupMenu: *(NqOBJ **)dest = d->popupmenu; break;
        case NqWA_DrawContext: *(NqOBJ **)dest = draw_context(d); break;
        case NqWA_TotalWidth: *(NqINT *)dest = w->width; break;
        case NqWA_TotalHeight: *(NqINT *)dest = w->height; break;
        case NqWGA_Font: *(NqOBJ **)dest = window_font(obj, d); break;
        case NqRA_Hook: *(void **)dest = d->hook; break;
        case NqRA_HookData: *(void **)dest = d->hook_data; break;
        case NqWA_HookEvent: *(const void **)dest = hook_window == obj ? hook_event : nullptr; break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

void *window_class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *f = nullptr;
        switch (t->ident) {
        case NqWCA_DefaultLeft: f = &default_left; break;
        case NqWCA_DefaultTop: f = &default_top; break;
        case NqWCA_DefaultWidth: f = &default_width; break;
        case NqWCA_DefaultHeight: f = &default_height; break;
        }
        if (!f) {
            NqATTRSUPER(t->ident, t->value, 0);
        } else if (method == NqRM_SETCLATTR) {
            *f = NqWordToInt(t->value);
        } else if (t->value) {
            *(NqINT *)t->value = *f;
        }
    }
    return NqATTREND(cl, obj);
}

// Grows the window to its manager's request and lays it out again.
void *fit(NqOBJ *obj, WindowData *d)
{
    if (!d->gmanager) return NqIntToWord(1);
    int mw = 0, mh = 0;
    NqGetAttrs(d->gmanager, NqWGA_MinWidth, &mw, NqWGA_MinHeight, &mh, NqTAG_END);
    NqWIDGET *w = widget_of(obj);
    const int nw = w->width < mw ? mw : w->width, nh = w->height < mh ? mh : w->height;
    if (nw != w->width || nh != w->height)
        NqSetAttrs(obj, NqWGA_Width, NqIntToWord(nw), NqWGA_Height, NqIntToWord(nh), NqTAG_END);
    layout_manager(obj, d);
    return NqIntToWord(1);
}

// A window at the top of a tree adds its own position (its place on the screen).
void *to_screen(NqCLASS *cl, NqOBJ *obj, int method, void *p3)
{
    NqWIDGET *w = widget_of(obj);
    Nq2DPOINT *p = (Nq2DPOINT *)p3;
    if (w->parent || !p) return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    const int sign = method == NqWGM_WINDOWTOSCREEN ? 1 : -1;
    p->x = (Nq1DPOINT)(p->x + sign * w->left);
    p->y = (Nq1DPOINT)(p->y + sign * w->top);
    return NqIntToWord(1);
}

void *window_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    WindowData *d = wdata(cl, obj);
    replace_object(&d->gmanager, nullptr);
    replace_object(&d->popupmenu, nullptr);
    replace_object(&d->font, nullptr);
    if (d->dc) NqObjectDelete(d->dc);
    d->dc = nullptr;
    replace_string(&d->title, nullptr);
    replace_string(&d->tooltip, nullptr);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *window_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) window_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE: return window_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return window_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return window_get(cl, obj, (NqTAG *)p3);
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return window_class_attrs(cl, obj, method, (NqTAG *)p3);
    case NqWGM_REFRESH:
        if (!wdata(cl, obj)->gmanager) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        layout_manager(obj, wdata(cl, obj));
        return obj;
    case NqWGM_REALIZE: {
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        layout_manager(obj, wdata(cl, obj));
        send_new_size(obj, wdata(cl, obj));
        send_refresh_window(obj, wdata(cl, obj));
        return r;
    }
    case NqWGM_FIT: return fit(obj, wdata(cl, obj));
    case NqWGM_WINDOWTOSCREEN:
    case NqWGM_SCREENTOWINDOW: return to_screen(cl, obj, method, p3);
    case NqWM_NEWSIZE:
    case NqWM_REFRESHWINDOW:
    case NqWM_MOUSEMOVE:
    case NqWM_LMBDOWN:
    case NqWM_LMBUP:
    case NqWM_RMBDOWN:
    case NqWM_RMBUP:
    case NqWM_INACTIVEWINDOW:
    case NqWM_RAWKEY:
    case NqWM_VANILLAKEY:
    case NqWM_CLOSEWINDOW: { // events a subclass or hook acts on
        void *hook = wdata(cl, obj)->hook;
        if (hook) {
            NqHeld held(obj); // the hook may close or release the window
            NqOBJ *const outer_window = hook_window;
            const void *const outer_event = hook_event;
            hook_window = obj, hook_event = p3;
            ((NqWINDOWHOOK)hook)(obj, method);
            hook_window = outer_window, hook_event = outer_event;
        }
        return NqIntToWord(1);
    }
    case NqWCM_ISKEYDOWN: return is_key_down(p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&window_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWindowClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_WIDGET, NqCLID_WINDOW, window_dispatch, (int)sizeof(WindowData), "nqwindow", "nqwin", NULL, 0,
        NULL,          NULL};
    return NqRegisterWidgetClass(app) && NqRegisterFontClass(app) && NqRegisterRecDrawContextClass(app) &&
           NqClassRegister(app, &def, &window_reg);
}

void NqHostSetKeyDown(const char *name, int down)
{
    if (!name) return;
    if (down)
        held_keys().insert(name);
    else
        held_keys().erase(name);
}
