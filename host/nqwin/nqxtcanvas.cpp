// The toolkit side of the host's views (nqwin/nqwinstandin.h): the Core widget a view gives its
// canvas, realized on the display of $DISPLAY, the view's watch over the canvas's own X window
// (an event handler of the application), the toolkit's events handed to those handlers, and the
// view's frame through its draw context.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <math.h>
#include <stdint.h>

#include <mutex>

#include "nqsystem/nqsystem.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqdc.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

std::mutex toolkit_mutex;
XtAppContext context;
Display *display;

bool open_toolkit()
{
    std::lock_guard<std::mutex> lock(toolkit_mutex);
    if (display) return true;
    static bool initialized = false;
    if (!initialized) {
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        initialized = true;
    }
    int argc = 0;
    display = XtOpenDisplay(context, NULL, "nqhost", "NqHost", NULL, 0, &argc, NULL);
    return display != NULL;
}

// The events the toolkit has now: those of a window with a handler go to it, the rest to the
// toolkit's widgets. The number the handlers took.
int pump()
{
    if (!display) return 0;
    int taken = 0;
    for (XtInputMask pending; (pending = XtAppPending(context)) != 0;) {
        if (!(pending & XtIMXEvent)) {
            XtAppProcessEvent(context, pending);
            continue;
        }
        XEvent event;
        XtAppNextEvent(context, &event);
        if (NqAppDispatchEvent(NqApplicationContext, event.xany.window, &event))
            taken++;
        else
            XtDispatchEvent(&event);
    }
    return taken;
}

// An exposure of the canvas's window asks the canvas to show itself again.
void canvas_event(NqAPP *, void *event, void *canvas)
{
    const XEvent *e = (const XEvent *)event;
    if (e->type == Expose && e->xexpose.count == 0) NqSendMsgA3((NqOBJ *)canvas, NqWGM_REFRESH, NULL, NULL, NULL);
}

} // namespace

void *NqHostCanvasWidget(int width, int height)
{
    if (!open_toolkit()) return NULL;
    const Dimension w = (Dimension)(width > 0 ? width : 1), h = (Dimension)(height > 0 ? height : 1);
    Widget shell =
        XtVaAppCreateShell("view", "NqHost", applicationShellWidgetClass, display, XtNwidth, w, XtNheight, h, NULL);
    if (!shell) return NULL;
    Widget core = XtVaCreateManagedWidget("canvas", coreWidgetClass, shell, XtNwidth, w, XtNheight, h, NULL);
    XtRealizeWidget(shell);
    XSync(display, False);
    return core;
}

void NqHostDestroyCanvasWidget(void *widget)
{
    if (!widget) return;
    Widget shell = XtParent((Widget)widget);
    XtDestroyWidget(shell ? shell : (Widget)widget);
    // The toolkit destroys in two phases: the second runs when its events are dispatched.
    pump();
    XSync(display, False);
}

void NqHostResizeCanvasWidget(void *widget, int width, int height)
{
    if (!widget) return;
    const Dimension w = (Dimension)(width > 0 ? width : 1), h = (Dimension)(height > 0 ? height : 1);
    Widget shell = XtParent((Widget)widget);
    if (shell) XtVaSetValues(shell, XtNwidth, w, XtNheight, h, NULL);
    XtVaSetValues((Widget)widget, XtNwidth, w, XtNheight, h, NULL);
    pump();
    XSync(display, False);
}

void *NqHostCanvasDisplay(void) { return display; }

int NqHostWatchCanvas(NqOBJ *canvas)
{
    void *window = NULL;
    if (canvas) NqGetAttrs(canvas, NqRA_SysObject, &window, NqTAG_END);
    if (!window || !display) return 0;
    XSelectInput(display, (Window)(uintptr_t)window, ExposureMask);
    return NqAppAddEventHandler(NqApplicationContext, (unsigned long)(uintptr_t)window, canvas_event, canvas);
}

int NqHostProcessCanvasEvents(void)
{
    if (!display) return 0;
    XSync(display, False);
    return pump();
}

int NqHostViewFrame(NqOBJ *dc, NqOBJ *vmodel, int width, int height)
{
    if (!dc || !vmodel) return 0;
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    NqFLOAT scale = M_PI / 3;
    NqINT projection = NqVC_PERSPECTIVE;
    NqGetAttrs(vmodel, NqVMODA_CoordSys, &cs, NqVMODA_Scale, &scale, NqVMODA_Projection, &projection, NqTAG_END);
    // The image plane one frame width away shows the angle of view across.
    NqFLOAT focal = 0.5 / tan(scale / 2);
    NqSetAttrs(dc, 267504, NqIntToWord(width), 267505, NqIntToWord(height), 267502, &cs, 267503, &focal, 267506,
               NqIntToWord(projection == NqVC_PERSPECTIVE ? 1 : 0), NqTAG_END);
    // The frame begins (the scene's time goes on), is cleared, drawn and shown.
    NqSendMsgA3(dc, NqDCM_BEGINFRAME, NULL, NULL, NULL);
    const bool cleared = NqSendMsgA3(dc, NqDCM_CLEAR, NULL, NULL, NULL) != NULL;
    const bool shown = NqSendMsgA3(dc, NqDCM_SWAPBUFFERS, NULL, NULL, NULL) != NULL;
    return cleared && shown ? 1 : 0;
}
