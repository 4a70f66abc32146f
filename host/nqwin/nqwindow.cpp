// The host's window class (20, "nqwindow"), headless: a window keeps its
// attributes and geometry, lays out its geometry manager, hands out a
// recording draw context and sends itself the size and refresh events a
// toolkit would send.
#include "nqwin/nqwindow.h"

#include <stddef.h>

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
#include "oops/nqattrtable.h"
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

// The widget a test put the mouse on, when it is this window or one of its widgets.
NqOBJ *mouse_on = nullptr;
void *under_mouse(NqOBJ *window)
{
    for (NqOBJ *w = mouse_on; w; w = widget_of(w)->parent)
        if (w == window) return mouse_on;
    return nullptr;
}

// Whether the key named `name` is held; nothing is held for a NULL name.
void *is_key_down(const void *name) { return NqIntToWord(name && held_keys().count((const char *)name) ? 1 : 0); }

struct WindowData {
    char *title;
    char *tooltip;
    NqINT flags, messages, canvasflags, subclass;
    NqINT borderless, smartrefresh, selected;
    NqINT max_width, max_height;
    NqOBJ *gmanager;     // referenced
    NqOBJ *dc;           // owned
    NqOBJ *font;         // referenced; NULL: the parent's or the default font
    NqOBJ *popupmenu;    // referenced
    NqOBJ *menu;         // the menu strip (NqWGA_Menu), referenced
    NqOBJ *taskbar_icon; // referenced
    NqINT activations;
    void *hook;      // NqRA_Hook: NqWINDOWHOOK, called with every window event
    void *hook_data; // NqRA_HookData
};

NqCLASSREG window_reg;

// The window whose hook the calling thread runs, and the event record of that call.
thread_local NqOBJ *hook_window = nullptr;
thread_local const void *hook_event = nullptr;
NqINT default_left = 0, default_top = 0, default_width = 640, default_height = 480;

WindowData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WindowData *)NqCL_IADDR(cl, obj); }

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
    replace_object(&d->menu, nullptr);
    replace_object(&d->taskbar_icon, nullptr);
    replace_object(&d->font, nullptr);
    if (d->dc) NqObjectDelete(d->dc);
    d->dc = nullptr;
    replace_string(&d->title, nullptr);
    replace_string(&d->tooltip, nullptr);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// ---- the tables ----

int font_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = window_font(obj, wdata(cl, obj));
    return 1;
}

int dc_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = draw_context(wdata(cl, obj));
    return 1;
}

template <NqINT NqWIDGET::*SIZE>
int total_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqINT *)v = widget_of(obj)->*SIZE;
    return 1;
}

// The event record of the hook call under way on the calling thread, for this window.
int hook_event_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(const void **)v = hook_window == obj ? hook_event : nullptr;
    return 1;
}

#define WINDOW_INT(name, tag, field) NqField(name, tag, NqTID_INTEGER, NqIN(WindowData, field))
#define WINDOW_HELD(name, tag, field)                                                                                  \
    NqAccess(name, tag, NqTID_OBJECT, held_get<offsetof(WindowData, field)>, held_set<offsetof(WindowData, field)>)

// The colours read as the window palette's entries.
const NqTAGNAME window_attrs[] = {
    WINDOW_INT("Flags", NqWA_Flags, flags),
    WINDOW_INT("Messages", NqWA_Messages, messages),
    WINDOW_INT("CanvasFlags", NqWA_CanvasFlags, canvasflags),
    WINDOW_INT("SubClass", NqWA_SubClass, subclass),
    WINDOW_INT("Borderless", NqWA_Borderless, borderless),
    WINDOW_INT("SmartRefresh", NqWA_SmartRefresh, smartrefresh),
    WINDOW_INT("Selected", NqWA_Selected, selected),
    WINDOW_INT("MaxWidth", NqWA_MaxWidth, max_width),
    WINDOW_INT("MaxHeight", NqWA_MaxHeight, max_height),
    NqField("Title", NqWA_Title, NqTID_STRING, NqIN(WindowData, title)),
    NqField("ToolTip", NqWA_ToolTip, NqTID_STRING, NqIN(WindowData, tooltip)),
    WINDOW_HELD("Gmanager", NqWA_Gmanager, gmanager),
    WINDOW_HELD("PopupMenu", NqWA_PopupMenu, popupmenu),
    WINDOW_HELD("Menu", NqWGA_Menu, menu),
    WINDOW_HELD("TaskBarIcon", NqWA_TaskBarIcon, taskbar_icon),
    NqField("Activations", NqWA_Activations, NqTID_INTEGER, NqIN(WindowData, activations)).readonly(),
    NqAccess("Font", NqWGA_Font, NqTID_OBJECT, font_get, held_set<offsetof(WindowData, font)>),
    NqField("Hook", NqRA_Hook, NqTID_WORD, NqIN(WindowData, hook)).hidden(),
    NqField("HookData", NqRA_HookData, NqTID_WORD, NqIN(WindowData, hook_data)).hidden(),
    NqAccess("DrawContext", NqWA_DrawContext, NqTID_OBJECT, dc_get, nullptr),
    NqAccess("TotalWidth", NqWA_TotalWidth, NqTID_INTEGER, total_get<&NqWIDGET::width>, nullptr),
    NqAccess("TotalHeight", NqWA_TotalHeight, NqTID_INTEGER, total_get<&NqWIDGET::height>, nullptr),
    // An address, handed out as it is (as an object is).
    NqAccess("HookEvent", NqWA_HookEvent, NqTID_OBJECT, hook_event_get, nullptr).hidden(),
    NqConstant("BackgroundColor", NqWA_BackgroundColor, NqWCOL_BACKGROUND),
    NqConstant("ForegroundColor", NqWA_ForegroundColor, NqWCOL_FOREGROUND),
    NqConstant("TopShadowColor", NqWA_TopShadowColor, NqWCOL_TOPSHADOW),
    NqConstant("BottomShadowColor", NqWA_BottomShadowColor, NqWCOL_BOTTOMSHADOW),
    NqConstant("DownColor", NqWA_DownColor, NqWCOL_DOWN),
    NqConstant("DownForegroundColor", NqWA_DownForegroundColor, NqWCOL_DOWNFOREGROUND),
    NqConstant("InputBackgroundColor", NqWA_InputBackgroundColor, NqWCOL_INPUTBACKGROUND),
    NqTAGNAME{},
};

// Where a new window stands when it is given no place.
const NqTAGNAME window_class_attrs[] = {
    NqClassVar("DefaultLeft", NqWCA_DefaultLeft, NqTID_INTEGER, &default_left).hidden(),
    NqClassVar("DefaultTop", NqWCA_DefaultTop, NqTID_INTEGER, &default_top).hidden(),
    NqClassVar("DefaultWidth", NqWCA_DefaultWidth, NqTID_INTEGER, &default_width).hidden(),
    NqClassVar("DefaultHeight", NqWCA_DefaultHeight, NqTID_INTEGER, &default_height).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS window_class = {window_attrs, nullptr, "Window", nullptr, nullptr, window_class_attrs};

// A copy holds what the original holds and draws through a context of its own.
void *window_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &window_class);
    if (!c) return NULL;
    WindowData *d = wdata(cl, c);
    hold_again({d->gmanager, d->popupmenu, d->menu, d->font, d->taskbar_icon});
    d->dc = nullptr;
    return c;
}

// A SET that changed the size of a shown window lays it out again.
void *window_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqWIDGET *w = widget_of(obj);
    const int old_w = w->width, old_h = w->height;
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, p3, &window_class, &answer);
    if (w->width != old_w || w->height != old_h) resized(obj, wdata(cl, obj));
    return answer;
}

} // namespace

static void *window_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl != obj) {
        if (method == NqRM_COPY) return window_copy(cl, obj, p1, p2, p3);
        if (method == NqRM_SET) return window_set(cl, obj, p1, p2, p3);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &window_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return window_delete(cl, obj, p1, p2, p3);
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
    case NqWM_TIMER:
    case NqWM_TASKBAR:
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
    case NqWM_ACTIVATE:
        if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        wdata(cl, obj)->activations++;
        return NqIntToWord(1);
    case NqWM_OBJECTUNDERMOUSE: return under_mouse(obj);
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

void NqHostSetObjectUnderMouse(NqOBJ *widget) { mouse_on = widget; }

const NqWINDOWEVENT *NqWindowHookEvent(NqOBJ *window)
{
    return window && hook_window == window ? (const NqWINDOWEVENT *)hook_event : nullptr;
}

NqINT NqGetModifiers(void)
{
    NqINT held = 0;
    if (held_keys().count("Shift")) held |= NqWAMD_LSHIFT;
    if (held_keys().count("Control")) held |= NqWAMD_CONTROL;
    if (held_keys().count("Alt")) held |= NqWAMD_LALT;
    return held;
}
