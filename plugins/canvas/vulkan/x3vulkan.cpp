// The Vulkan window "x3vulkan" (3060, a canvas 264): the X window (and the optional overlay)
// inside the toolkit widget of the canvas that the draw contexts make their Vulkan surface on,
// the list of those draw contexts, the view's drawing options passed on to them, the tiled
// backdrop buffer, and the Shaded and Wireframe buttons of the view-settings bar. Every X call
// on the toolkit's display is made holding the process-wide X lock.
#include "plugins/canvas/vulkan/nqvulkan.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>

#include "nqcode/nqmacro.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqviewbar.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "xtthr.h"

// The X lock is the host program's; a program without the thread layer makes no X calls from
// other threads, and there is nothing to hold.
#pragma weak XMutexLock
#pragma weak XMutexUnlock

namespace {

// Implements the canvas window class whose X window the Vulkan draw contexts render into. create()
// and copy() make the child windows inside the toolkit widget, new_dc() passes their handles and
// pointers to the backdrop fields to a new context and keeps it on dclist, and destroy() releases
// the contexts before the windows. Attributes pass through the vk_attrs table: some stay in the
// instance data, others are sent on to the contexts in the list, and vk_changed() acts after the
// whole tag list. NqRegisterVulkanClass() fills vk_reg, which destroy() and the two button
// callbacks read.
void x_lock()
{
    if (XMutexLock) XMutexLock();
}
void x_unlock()
{
    if (XMutexUnlock) XMutexUnlock();
}

enum { S_NAME, S_DESCRIPTION, S_NAME2, S_DESCRIPTION2, S_COUNT };
// The order must follow the S_ constants, which serve as indexes into this table in
// NqClassRegText().
NqLOCALE texts[S_COUNT] = {
    {(char *)"ClassName", (char *)"Shaded", 0},
    {(char *)"ClassDescription", (char *)"Shaded Vulkan rendering", 0},
    {(char *)"ClassName2", (char *)"Wireframe", 0},
    {(char *)"ClassDescription2", (char *)"Wireframe Vulkan rendering", 0},
};

NqCLASSREG vk_reg;
NqHeldIcon<16> shaded_icon, wire_icon;

// The two 16 x 16 pictures, one byte a pixel: a filled disc, and its outline with a cross.
struct Bits {
    NqUBYTE b[256];
};
constexpr Bits make_bits(bool wire)
{
    Bits bits{};
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Doubled coordinates put the centre between pixels 7 and 8, so the radius of 7.5
            // pixels becomes 15, squared 225. Pixel (1, 7) has dx = -13, dy = -1 and r2 = 170,
            // inside both the disc and the ring; corner (0, 0) has 450 and is set only by the
            // cross.
            const int dx = 2 * x - 15, dy = 2 * y - 15, r2 = dx * dx + dy * dy;
            const bool on = wire ? (r2 >= 144 && r2 <= 225) || x == y || x == 15 - y : r2 <= 225;
            bits.b[y * 16 + x] = on ? 1 : 0;
        }
    return bits;
}
constexpr Bits nqvulkanico_bits = make_bits(false);
constexpr Bits nqvulkanwire_bits = make_bits(true);

NQIDATA_VULKAN *vdata(NqCLASS *cl, NqOBJ *obj) { return (NQIDATA_VULKAN *)NqCL_IADDR(cl, obj); }

// Holds the X lock for a scope.
struct XLocked {
    XLocked() { x_lock(); }
    ~XLocked() { x_unlock(); }
    XLocked(const XLocked &) = delete;
    XLocked &operator=(const XLocked &) = delete;
};

template <class F>
void each_dc(NQIDATA_VULKAN *d, F f)
{
    // The list ends in a node without a next, which is no draw context, so the loop stops in front
    // of it. next is fetched before the call, so f may unlink its own node. The cast relies on the
    // list node lying at the object's address.
    for (NqNODE *n = d->dclist.head; n && n->next;) {
        NqNODE *next = n->next;
        f((NqOBJ *)n);
        n = next;
    }
}

NqINT size_of(NqOBJ *obj, NqINT tag)
{
    // Stays 0 if nobody answers the tag.
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

// ---- attributes ----
template <NqUINT BIT>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return NqFlagBitSet<offsetof(NQIDATA_VULKAN, flags), BIT>(cl, obj, v);
}

// Flag02 reaches every draw context at once.
int flag02_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqFlagBitSet<offsetof(NQIDATA_VULKAN, flags), NqVKF_FLAG02>(cl, obj, v);
    // Contexts receive a plain 0 or 1, whatever non-zero value was set.
    const NqINT on = *(NqINT *)v ? 1 : 0;
    each_dc(vdata(cl, obj), [&](NqOBJ *dc) { NqSetAttrs(dc, NqDCA_Flag02, NqIntToWord(on), NqTAG_END); });
    return 1;
}

#define NQ_VKFLAG(name, tag, bit)                                                                                      \
    NqAccess(name, tag, NqTID_BOOLEAN, NqFlagBitGet<offsetof(NQIDATA_VULKAN, flags), bit>, flag_set<bit>)

int widget_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NQIDATA_VULKAN *d = vdata(cl, obj);
    // Only the pointer is stored here; the X windows for a widget are made in create() and copy().
    d->widget = *(void **)v;
    if (!d->widget) {
        // The widget goes: the draw contexts lose their surface.
        void *record[NqVK_SURFACESLOTS] = {};
        each_dc(d, [&](NqOBJ *dc) { NqSetAttrs(dc, NqRA_SysObject, record, NqTAG_END); });
    }
    return 1;
}

// The tags no row keeps: what is asked of the window and the options it passes on.
int rest_set(NqCLASS *cl, NqOBJ *obj, NqTAG *t, int)
{
    NQIDATA_VULKAN *d = vdata(cl, obj);
    switch (t->ident) {
    case NqRA_SysObject: {
        // widget_set() expects the address of the value, as a table row would pass it, so the
        // value is put in a local first.
        void *w = t->value;
        widget_set(cl, obj, &w);
        return NqREST_TAKEN;
    }
    case NqCVA_Unsupported:
        NqErrPos("x3vulkan", 268);
        Nq_Error("Not implemented yet");
        return NqREST_REFUSED;
    case NqCVA_Available: return NqREST_SAME;
    default: break;
    }
    // Pairs of window tag and draw-context tag. The window keeps no value of these, so they reach
    // just the contexts that are on the list at that moment.
    static const NqINT forwarded[][2] = {
        {NqVKA_FlatShaded, NqDCVKA_FlatShaded},
        {NqVKA_TwoSided, NqDCVKA_TwoSided},
        {NqVKA_CullFace, NqDCVKA_CullFace},
        {NqVKA_Fog, NqDCVKA_Fog},
        {NqVKA_FogColor, NqDCVKA_FogColor},
        {NqVKA_FogEnd, NqDCVKA_FogEnd},
        {NqVKA_AntiAliasedLines, NqDCVKA_AntiAliasedLines},
        {NqVKA_SmoothEdges, NqDCVKA_SmoothEdges},
        {NqVKA_LineWidth, NqDCVKA_LineWidth},
        {NqVKA_FogStart, NqDCVKA_FogStart},
    };
    for (const auto &f : forwarded)
        if (f[0] == t->ident) {
            each_dc(d, [&](NqOBJ *dc) { NqSetAttrs(dc, f[1], t->value, NqTAG_END); });
            return NqREST_TAKEN;
        }
    return NqREST_PASS;
}

int rest_get(NqCLASS *cl, NqOBJ *obj, NqTAG *t, int)
{
    NQIDATA_VULKAN *d = vdata(cl, obj);
    // For a read, value is the address to write the answer to; without one the tag is passed on.
    if (!t->value) return NqREST_PASS;
    switch (t->ident) {
    // Reading is not the mirror of setting: the widget goes in, the X window made inside it comes
    // out.
    case NqRA_SysObject: *(void **)t->value = (void *)(uintptr_t)d->window; return NqREST_TAKEN;
    case NqCVA_Available: *(NqINT *)t->value = 1; return NqREST_TAKEN;
    case NqCVA_Palette: *(NqOBJ **)t->value = p3GetPalette(d); return NqREST_TAKEN;
    case NqCVA_BackgroundColor: *(NqINT *)t->value = p3GetBackgroundColor(d); return NqREST_TAKEN;
    default: return NqREST_PASS;
    }
}

NqINT options_class_value = 3; // GETCLATTR 267507

const NqTAGNAME vk_attrs[] = {
    NqFollowed("Left", NqWGA_Left, NqTID_INTEGER),
    NqFollowed("Top", NqWGA_Top, NqTID_INTEGER),
    NqFollowed("Width", NqWGA_Width, NqTID_INTEGER),
    NqFollowed("Height", NqWGA_Height, NqTID_INTEGER),
    NQ_VKFLAG("DoubleBuffer", NqCVA_DoubleBuffer, NqVKF_DOUBLEBUFFER),
    NQ_VKFLAG("Flag20", NqCVA_Flag20, NqVKF_FLAG20),
    NQ_VKFLAG("OverlayWindow", NqCVA_OverlayWindow, NqVKF_OVERLAY),
    NQ_VKFLAG("Flag08", NqCVA_Flag08, NqVKF_FLAG08),
    NQ_VKFLAG("Backdrop", NqCVA_Backdrop, NqVKF_BACKDROP),
    NqAccess("Flag02", NqCVA_Flag02, NqTID_BOOLEAN, NqFlagBitGet<offsetof(NQIDATA_VULKAN, flags), NqVKF_FLAG02>,
             flag02_set),
    NQ_VKFLAG("BackingStore", NqCVA_BackingStore, NqVKF_BACKINGSTORE),
    NqField("ClipLeft", NqCVA_ClipLeft, NqTID_INTEGER, NqIN(NQIDATA_VULKAN, clip_left)),
    NqField("ClipRight", NqCVA_ClipRight, NqTID_INTEGER, NqIN(NQIDATA_VULKAN, clip_right)),
    NqField("ClipTop", NqCVA_ClipTop, NqTID_INTEGER, NqIN(NQIDATA_VULKAN, clip_top)),
    NqField("ClipBottom", NqCVA_ClipBottom, NqTID_INTEGER, NqIN(NQIDATA_VULKAN, clip_bottom)),
    NqField("DrawContextClass", NqCVA_DrawContextClass, NqTID_INTEGER, NqIN(NQIDATA_VULKAN, dcclass))
        .range(1, 0x7fffffff)
        .hidden(),
    NqTableEnd().rest_to(rest_set, rest_get),
};
#undef NQ_VKFLAG

const NqTAGNAME vk_class_attrs[] = {
    NqClassVar("DcOptions", 267507, NqTID_INTEGER, &options_class_value).readonly().hidden(),
    NqTAGNAME{},
};

bool came(const NqTAG *taken, NqINT lo, NqINT hi)
{
    // Looks for a tag numbered lo to hi inclusive, so callers depend on related tags having
    // neighbouring numbers. A null list counts as no match.
    for (const NqTAG *t = taken; t && t->ident != NqTAG_END; t++)
        if (t->ident >= lo && t->ident <= hi) return true;
    return false;
}

void resize_windows(NQIDATA_VULKAN *d, NqINT width, NqINT height)
{
    if (!d->display) return;
    // X rejects a window of width or height 0 with BadValue, so a collapsed canvas keeps one
    // pixel.
    const unsigned w = (unsigned)(width > 1 ? width : 1), h = (unsigned)(height > 1 ? height : 1);
    XLocked lock;
    Display *dpy = (Display *)d->display;
    if (d->window) XResizeWindow(dpy, d->window, w, h);
    if (d->overlay) XResizeWindow(dpy, d->overlay, w, h);
    // The draw contexts' shells see the window through connections of their own: the server
    // has it at its new size before they ask for it.
    XSync(dpy, False);
}

// What follows the whole list: clip values, backdrop, geometry.
void vk_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // A pure read changed nothing, so there is nothing to pass on.
    if (why == NqACH_READ) return;
    NQIDATA_VULKAN *d = vdata(cl, obj);
    // One changed edge sends the full rectangle, so the contexts hold the same four values as the
    // window.
    if (came(taken, NqCVA_ClipLeft, NqCVA_ClipBottom))
        each_dc(d, [&](NqOBJ *dc) {
            NqSetAttrs(dc, NqDCA_ClipLeft, NqIntToWord(d->clip_left), NqDCA_ClipTop, NqIntToWord(d->clip_top),
                       NqDCA_ClipRight, NqIntToWord(d->clip_right), NqDCA_ClipBottom, NqIntToWord(d->clip_bottom),
                       NqTAG_END);
        });
    if (came(taken, NqCVA_Backdrop, NqCVA_Backdrop))
        NqAllocateBackDropBuffer(&d->backdrop, size_of(obj, NqWGA_Width), size_of(obj, NqWGA_Height));
    // A move without a change of size comes through here too; the backdrop then keeps its buffer
    // because its tile counts are the same.
    if (came(taken, NqWGA_Left, NqWGA_Height)) {
        const NqINT w = size_of(obj, NqWGA_Width), h = size_of(obj, NqWGA_Height);
        resize_windows(d, w, h);
        NqResizeBackDropBuffer(&d->backdrop, w, h);
    }
}

void vk_init(NqCLASS *cl, NqOBJ *obj)
{
    NQIDATA_VULKAN *d = vdata(cl, obj);
    NqNewList(&d->dclist);
    // The default class for new_dc(); the DrawContextClass attribute can replace it.
    d->dcclass = (NqINT)NqCLID_DCVULKAN;
    d->backdrop.tile = 256;
}

const NqATTRCLASS vk_class = {vk_attrs, nullptr, "VulkanWindow", vk_init, vk_changed, vk_class_attrs};

// A child window of `parent`, of its depth and visual, mapped.
Window child_window(Display *dpy, Window parent, unsigned w, unsigned h)
{
    XWindowAttributes pa;
    // Depth and visual come from the parent, so without its attributes no window is made and 0 is
    // returned.
    if (!XGetWindowAttributes(dpy, parent, &pa)) return 0;
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.border_pixel = 0;
    Window win =
        XCreateWindow(dpy, parent, 0, 0, w ? w : 1, h ? h : 1, 0, pa.depth, InputOutput, pa.visual, CWBorderPixel, &a);
    if (win) XMapWindow(dpy, win);
    return win;
}

void make_windows(NQIDATA_VULKAN *d)
{
    if (!d->widget) return;
    Widget widget = (Widget)d->widget;
    x_lock();
    x_lock();
    // Stored even if the widget has no window yet, so display being set does not prove that window
    // is.
    d->display = XtDisplay(widget);
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, NULL);
    Display *dpy = (Display *)d->display;
    // A widget has no X window until it is realized; before that this makes none.
    if (XtWindow(widget)) {
        d->window = child_window(dpy, XtWindow(widget), width, height);
        // The overlay is a child of the drawing window, not of the widget, so it moves with it and
        // lies on top of it.
        if (d->window && (d->flags & NqVKF_OVERLAY)) d->overlay = child_window(dpy, d->window, width, height);
        if (d->window && (d->flags & NqVKF_BACKINGSTORE)) {
            XSetWindowAttributes a;
            memset(&a, 0, sizeof a);
            a.backing_store = WhenMapped;
            XChangeWindowAttributes(dpy, d->window, CWBackingStore, &a);
        }
        // Sends the requests on their way without waiting for the server to carry them out.
        XFlush(dpy);
    }
    x_unlock();
    x_unlock();
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &vk_class);
    if (!o) return NULL;
    // Has to come after NqAttrCreate(), which takes the widget and the flags from the tags.
    make_windows(vdata(cl, o));
    return o;
}

void destroy(NQIDATA_VULKAN *d)
{
    // Contexts go first, while the window they draw on still exists. Each is taken off the list
    // and then loses the reference new_dc() took for it.
    NqNODE *n;
    while ((n = NqRemTail(&d->dclist)) != NULL) NqSendMsgA((NqOBJ *)n, NqRM_UNREF, NULL);
    if (d->palette) NqSendMsgA(d->palette, NqRM_UNREF, NULL);
    d->palette = NULL;
    XLocked lock;
    // The host's handlers of the windows go first, also when the widget (and with its window
    // the server's windows) went before: an event still queued for them reaches nothing freed.
    if (d->overlay) NqAppRemoveEventHandler(vk_reg.app, d->overlay);
    if (d->window) NqAppRemoveEventHandler(vk_reg.app, d->window);
    // A cleared widget has taken the server's windows with it, and destroying them again would be
    // a BadWindow error.
    if (d->widget && d->display) {
        Display *dpy = (Display *)d->display;
        // The child goes before its parent: XDestroyWindow on window would take the overlay with
        // it and leave this ID invalid.
        if (d->overlay) XDestroyWindow(dpy, d->overlay);
        if (d->window) XDestroyWindow(dpy, d->window);
        XFlush(dpy);
    }
    d->overlay = d->window = 0;
    NqFreeBackDropBuffer(&d->backdrop);
}

// A copy is a window of the same options with none of the original's windows and contexts.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &vk_class);
    if (!c) return NULL;
    NQIDATA_VULKAN *d = vdata(cl, c);
    // From here to the backdrop reset, the fields still name what belongs to the original. They
    // are cleared, not freed; otherwise both objects would release the same windows, palette and
    // pixels.
    NqNewList(&d->dclist);
    d->window = d->overlay = 0;
    d->palette = NULL;
    d->backdrop.pixels = NULL;
    d->backdrop.columns = d->backdrop.rows = 0;
    // Width and height are still the original's, so the copy gets a cleared buffer of the same
    // size.
    if (d->flags & NqVKF_BACKDROP) NqAllocateBackDropBuffer(&d->backdrop, d->backdrop.width, d->backdrop.height);
    make_windows(d);
    return c;
}

NqOBJ *new_dc(NqOBJ *obj, NQIDATA_VULKAN *d)
{
    const NqINT width = size_of(obj, NqWGA_Width), height = size_of(obj, NqWGA_Height);
    void *display;
    {
        XLocked lock;
        display = d->display;
    }
    void *record[NqVK_SURFACESLOTS] = {};
    NqBACKDROP &b = d->backdrop;
    // Slots 8 to 18 hold addresses of fields, not their values, so a context finds the new buffer
    // after a resize. The window's instance data must therefore stay in place while a context uses
    // the record's pointers.
    record[8] = &b.pixels;
    record[9] = &b.width;
    record[10] = &b.height;
    record[11] = &b.tile;
    record[12] = &b.columns;
    record[13] = &b.rows;
    record[14] = &d->backdrop_word;
    for (int i = 0; i < 4; i++) record[15 + i] = &d->backdrop_state[i];
    record[19] = (void *)(uintptr_t)d->window;
    record[20] = display;
    record[21] = (void *)(uintptr_t)d->window;
    record[22] = (void *)(uintptr_t)d->overlay;
    const NqINT f = d->flags;
    // The flags go out as masked bits, not as 0 or 1: f = 0x15 sends 1 for DoubleBuffer, 4 for
    // OverlayWindow, 0x10 for Backdrop and 0 for the others.
    NqOBJ *dc = (NqOBJ *)NqObjectCreate((NqCLID)d->dcclass, NqRA_SysObject, record, NqDCA_Options, NqIntToWord(11),
                                        NqDCA_DoubleBuffer, NqIntToWord(f & 1), NqDCA_OverlayWindow, NqIntToWord(f & 4),
                                        NqDCA_Flag08, NqIntToWord(f & 8), NqDCA_Backdrop, NqIntToWord(f & 0x10),
                                        NqDCA_BackingStore, NqIntToWord(f & 0x40), NqDCA_Flag02, NqIntToWord(f & 2),
                                        NqDCA_Width, NqIntToWord(width), NqDCA_Height, NqIntToWord(height), NqTAG_END);
    if (!dc) return NULL;
    NqSendMsgA3(dc, NqRM_ADDTAIL, NULL, NULL, &d->dclist);
    // The list's own reference, given back in destroy() or on NqCVM_RELEASEDRAWCONTEXT.
    NqSendMsgA(dc, NqRM_REF, NULL);
    return dc;
}

bool in_list(NQIDATA_VULKAN *d, NqOBJ *dc)
{
    bool found = false;
    // Compares addresses and never looks into dc, so a pointer to an object already gone can be
    // asked about.
    each_dc(d, [&](NqOBJ *o) { found = found || o == dc; });
    return found;
}

void *vk_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself arrives with the class as its object; the instance data may be
    // touched only when the two differ.
    const bool instance = (NqOBJ *)cl != obj;
    if (method == NqRM_CREATE && !instance) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && instance) return copy(cl, obj, p1, p2, p3);
    // No return here: after the window's own resources are gone, the message goes on to the code
    // below, which ends in the superclass.
    if (method == NqRM_DELETE && instance) destroy(vdata(cl, obj));
    if (method == NqRCM_FREECLASS && !instance) {
        // The icons go while the class registration still stands.
        shaded_icon.release();
        wire_icon.release();
        NqClassRegFree(&vk_reg);
        return NqIntToWord(1);
    }
    if (method == NqVKCM_GETFEATURES) return NqIntToWord(0);
    void *answer;
    // The attribute methods end here if the table code takes them; what it declines goes on to the
    // switch and then the superclass.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &vk_class, &answer)) return answer;
    if (instance) {
        NQIDATA_VULKAN *d = vdata(cl, obj);
        switch (method) {
        case NqCVM_NEWDRAWCONTEXT: return new_dc(obj, d);
        case NqCVM_RELEASEDRAWCONTEXT:
            // Only a context of this window's list is let go.
            if (p3 && in_list(d, (NqOBJ *)p3)) {
                // Unlinked first, so the list holds no pointer to a context that the release may
                // free.
                NqSendMsgA((NqOBJ *)p3, NqRM_REMOVE, NULL);
                NqSendMsgA((NqOBJ *)p3, NqRM_UNREF, NULL);
            }
            return NULL;
        case NqCVM_COPYDRAWCONTEXT: {
            NqOBJ *dc = new_dc(obj, d);
            // The new context belongs to this window and takes over the state of p3, which need
            // not be on this window's list.
            if (dc && p3) NqSendMsgA(dc, NqRM_ASSIGN, p3);
            return dc;
        }
        default: break;
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- backdrop ----
NqINT tiles(NqINT size, NqINT tile) { return (NqINT)(((long long)size + tile - 1) / tile); }

// A buffer larger than this is refused as one that cannot be allocated.
constexpr unsigned long long max_backdrop_bytes = 1ull << 31;

void *allocate(unsigned long long bytes, void *old, unsigned long long oldbytes)
{
    // The limit of 2147483648 bytes equals 8192 tiles of 256 x 256 at 4 bytes a pixel. The old
    // buffer is untouched on this path and remains the caller's to free.
    if (bytes > max_backdrop_bytes || bytes > (unsigned long long)SIZE_MAX) return NULL;
    if (!old) return NqAllocMem((size_t)bytes, NqMEMF_CLEAR);
    void *p = NqReAllocMem(old, (size_t)oldbytes, (size_t)bytes, 0);
    // Another number of columns moves the tiles to other places, so the old contents mean nothing
    // and are wiped.
    if (p) memset(p, 0, (size_t)bytes);
    return p;
}

} // namespace

unsigned long long NqBackDropBytes(NqINT columns, NqINT rows, NqINT tile)
{
    // Whole tiles count, at 4 bytes a pixel: 1000 x 600 with tile 256 takes 4 x 3 tiles, which is
    // 3145728 bytes. Empty dimensions give 0.
    if (columns <= 0 || rows <= 0 || tile <= 0) return 0;
    return (unsigned long long)columns * (unsigned long long)rows * (unsigned long long)tile *
           (unsigned long long)tile * 4ull;
}

void NqFreeBackDropBuffer(NqBACKDROP *r)
{
    if (!r) return;
    // The size is worked out again from columns, rows and tile, so none of them may change while
    // pixels is set. They keep their values afterwards; pixels alone tells whether there is a
    // buffer.
    if (r->pixels) NqFreeMem(r->pixels, (size_t)NqBackDropBytes(r->columns, r->rows, r->tile));
    r->pixels = NULL;
}

int NqAllocateBackDropBuffer(NqBACKDROP *r, NqINT width, NqINT height)
{
    if (!r) return 0;
    r->width = width;
    r->height = height;
    // An empty window needs no buffer, so this counts as success.
    if (width <= 0 || height <= 0) {
        NqFreeBackDropBuffer(r);
        return 1;
    }
    if (r->tile <= 0) r->tile = 256;
    const NqINT columns = tiles(width, r->tile), rows = tiles(height, r->tile);
    // The same tile grid keeps both the buffer and its contents.
    if (r->pixels && columns == r->columns && rows == r->rows) return 1;
    const unsigned long long bytes = NqBackDropBytes(columns, rows, r->tile);
    const bool again = r->pixels != NULL;
    // columns and rows still describe the old buffer here; they are updated only after success, so
    // the free on failure uses the right size.
    void *p = allocate(bytes, r->pixels, NqBackDropBytes(r->columns, r->rows, r->tile));
    if (!p) {
        NqFreeBackDropBuffer(r);
        NqErrPos("nqvulkanbackdrop", again ? 31 : 38);
        Nq_Error("Can not allocate backdrop buffer");
        return 0;
    }
    r->pixels = (NqUBYTE *)p;
    r->columns = columns;
    r->rows = rows;
    return 1;
}

int NqResizeBackDropBuffer(NqBACKDROP *r, NqINT width, NqINT height)
{
    if (!r) return 0;
    const NqINT tile = r->tile > 0 ? r->tile : 256;
    // Growing from 1000 to 1020 pixels still takes 4 columns of 256, so just the recorded size
    // changes and the picture survives.
    if (r->pixels && width > 0 && height > 0 && tiles(width, tile) == r->columns && tiles(height, tile) == r->rows) {
        r->width = width;
        r->height = height;
        return 1;
    }
    // Freed first, so the old and the new buffer never take up memory together.
    NqFreeBackDropBuffer(r);
    return NqAllocateBackDropBuffer(r, width, height);
}

void NqClearBackDropBuffer(NqBACKDROP *r)
{
    if (r && r->pixels) memset(r->pixels, 0, (size_t)NqBackDropBytes(r->columns, r->rows, r->tile));
}

// ---- colours ----
namespace {
double channel(unsigned long pixel, unsigned long mask)
{
    // Without a set bit the search for the lowest one below would not end.
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) shift++;
    for (unsigned long m = mask >> shift; m & 1; m >>= 1) bits++;
    // Scales the field to 0..1 by its largest value: mask 0xff00 gives shift 8 and 8 bits, so
    // pixel 0x8000 becomes 128 / 255, about 0.5. The mask's bits must be adjacent.
    return (double)((pixel & mask) >> shift) / (double)((1ul << bits) - 1);
}
} // namespace

int p3GetBackgroundColor(nqidata_vulkan *d)
{
    if (!d || !d->widget || !d->display) return 0;
    Widget widget = (Widget)d->widget;
    Display *dpy = (Display *)d->display;
    Pixel pixel = 0;
    XWindowAttributes wa, own;
    bool have = false;
    {
        XLocked lock;
        XtVaGetValues(widget, XtNbackground, &pixel, NULL);
    }
    {
        XLocked lock;
        memset(&wa, 0, sizeof wa);
        memset(&own, 0, sizeof own);
        if (XtWindow(widget) && XGetWindowAttributes(dpy, XtWindow(widget), &wa)) have = true;
        // The canvas's own window, if there is one, overrides what the widget's window reported.
        if (d->window && XGetWindowAttributes(dpy, d->window, &own)) wa = own, have = true;
    }
    // A TrueColor pixel packs three intensities, so it is taken apart and the first draw context
    // turns it into an index. With other visuals the pixel value itself is returned.
    if (have && wa.visual && wa.visual->c_class == TrueColor) {
        NqFLOAT rgb[3] = {channel(pixel, wa.visual->red_mask), channel(pixel, wa.visual->green_mask),
                          channel(pixel, wa.visual->blue_mask)};
        NqNODE *first = d->dclist.head;
        // No draw context to ask: the index the Vulkan draw context gives for every colour.
        if (!first || !first->next) return 0;
        return NqWordToInt(NqSendMsgA3((NqOBJ *)first, NqDCM_GETPALETTEINDEX, NULL, NULL, rgb));
    }
    return (int)pixel;
}

NqOBJ *p3GetPalette(nqidata_vulkan *d)
{
    if (!d) return NULL;
    // Made on the first request and kept until destroy(). Callers get the pointer without a
    // reference of their own.
    if (d->palette) return d->palette;
    if (!d->widget || !d->display) return NULL;
    Widget widget = (Widget)d->widget;
    Display *dpy = (Display *)d->display;
    XWindowAttributes wa, parent;
    memset(&wa, 0, sizeof wa);
    memset(&parent, 0, sizeof parent);
    {
        XLocked lock;
        const Window w = d->window ? d->window : XtWindow(widget);
        // Leaving from inside the block still releases the lock, through the destructor of
        // XLocked.
        if (!w || !XGetWindowAttributes(dpy, w, &wa)) return NULL;
        if (XtWindow(widget)) XGetWindowAttributes(dpy, XtWindow(widget), &parent);
    }
    // Only a PseudoColor visual gets a palette; others answer NULL, and the question is asked anew
    // next time.
    if (!wa.visual || wa.visual->c_class != PseudoColor) return NULL;
    d->palette = (NqOBJ *)NqObjectCreate(NqCLID_PALETTE, NqPALA_Colors, NqIntToWord(wa.visual->map_entries),
                                         NqRA_SysObject, (void *)(uintptr_t)parent.colormap, NqTAG_END);
    if (d->palette) NqSendMsgA(d->palette, NqRM_REF, NULL);
    return d->palette;
}

// ---- the shading-mode buttons ----
namespace {
int set_mode(NqOBJ *view, int query, bool shaded)
{
    if (!view) return 0;
    if (query) {
        NqINT on = 0;
        NqGetAttrs(view, NqVMODA_Shaded, &on, NqTAG_END);
        // The two buttons read one attribute in opposite senses, so exactly one of them shows as
        // active.
        return shaded ? (on != 0) : !on;
    }
    // The change is not set on the view directly but sent through the application's macro object,
    // as a NqRM_SET of NqVMODA_Shaded with 1 or 0.
    NqSendMsg(NqAppMacros(vk_reg.app), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentView", NqMCT_ExecOn, view,
              NqMCT_ExecMth, NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(NqVMODA_Shaded), NqMCT_ExecParam,
              NqIntToWord(shaded ? 1 : 0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    return 1;
}

NqOBJ *GetVULKANIcon() { return shaded_icon.get((const void *const *)nqvulkanico_bits.b); }
NqOBJ *NqGetVULKANWireIcon() { return wire_icon.get((const void *const *)nqvulkanwire_bits.b); }
} // namespace

int NqVulkanSetShaded(int, NqOBJ *view, int query) { return set_mode(view, query, true); }
int NqVulkanSetWire(int, NqOBJ *view, int query) { return set_mode(view, query, false); }

int NqRegisterVulkanClass(NqAPP *app)
{
    printf("Vulkan DC\n");
    fflush(stdout);
    // A repeated call stops here, so the buttons and the canvas type are not added twice.
    if (vk_reg.cl && NqClassFind(NqCLID_VULKANCANVAS)) return 1;
    // The superclass and the draw-context class come first: the definition below names
    // NqCLID_CANVAS as its base, and new_dc() creates contexts of the other by default.
    if (!NqRegisterCanvasClass(app) || !NqRegisterDcVulkanClass(app)) {
        fprintf(stderr, "Vulkan DC failed\n");
        return 0;
    }
    static NqTAG tags[] = {{NqRCA_Group, NULL}, {NqRCA_Description, (void *)"Vulkan"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CANVAS, NqCLID_VULKANCANVAS, vk_dispatch, (int)sizeof(NQIDATA_VULKAN),
                                   "x3vulkan",    "nqvulkan",          texts,       S_COUNT,
                                   tags,          "Nordquil"};
    if (!NqClassRegister(app, &def, &vk_reg)) return 0;
    // The buttons depend on the view bar being registered already; without it the canvas class
    // works, but has no buttons.
    if (NqClassFind(NqCLID_VIEWBAR)) {
        NqSendClassMsg3(NqCLID_VIEWBAR, NqVIEWBARCM_ADDSHADINGMODE, NqIntToWord(NqCLID_VULKANCANVAS),
                        (void *)NqVulkanSetShaded, NqGA_ToolTip, NqClassRegText(&vk_reg, S_DESCRIPTION), NqGA_Text,
                        NqClassRegText(&vk_reg, S_NAME), NqVIEWBARA_IconFunction, (void *)GetVULKANIcon, NqTAG_END);
        NqSendClassMsg3(NqCLID_VIEWBAR, NqVIEWBARCM_ADDSHADINGMODE, NqIntToWord(NqCLID_VULKANCANVAS),
                        (void *)NqVulkanSetWire, NqGA_ToolTip, NqClassRegText(&vk_reg, S_DESCRIPTION2), NqGA_Text,
                        NqClassRegText(&vk_reg, S_NAME2), NqVIEWBARA_IconFunction, (void *)NqGetVULKANWireIcon,
                        NqTAG_END);
    }
    // Announces the class to the canvas base class under its localized name, which is why it
    // follows NqClassRegister().
    NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_REGISTERTYPE, NqClassRegText(&vk_reg, S_NAME),
                     NqIntToWord(NqCLID_VULKANCANVAS), NULL);
    printf("Vulkan DC registered\n");
    fflush(stdout);
    return 1;
}
