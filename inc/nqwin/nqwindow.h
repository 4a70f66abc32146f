/*
 * The host's window class (20, "nqwindow") and its events.
 *
 * Headless: a window keeps its title, flags and geometry, hands out a draw
 * context that records the drawing calls made through it (inc/nqwin/nqrecdc.h)
 * and sends itself the events a toolkit would send: NqWM_NEWSIZE when it is
 * realized or its size changes while realized (when NqWAMF_NEWSIZE is among
 * its messages) and NqWM_REFRESHWINDOW after realizing (NqWAMF_REFRESHWINDOW).
 * A window with a geometry manager (NqWA_Gmanager) lays it out over its whole
 * area on NqWGM_REFRESH, on NqWM_NEWSIZE and on NqWGM_FIT, which first grows
 * the window to the manager's request.
 *
 * Palette indexes (NqWA_BackgroundColor ...) are the numbers of the host's
 * widget colours (NqWCOL_BACKGROUND ... in inc/nqsystem/nqsystem.h).
 */
#ifndef NQ_NQWIN_NQWINDOW_H
#define NQ_NQWIN_NQWINDOW_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WINDOW 20u

/* ---- events: the p3 of the NqWM_ and NqOGM_ event methods ---- */
typedef struct nqwindowevent {
    NqINT type;    /* the event's method: NqWM_MOUSEMOVE, NqWM_NEWSIZE, NqOGM_GADGETUP ... */
    NqOBJ *object; /* the window or gadget the event belongs to */
    union {
        struct {
            Nq2DPOINT xy;    /* position in the window */
            NqINT buttons;   /* NqWEB_LEFT ... */
            NqINT qualifier; /* modifier keys */
        } mouse;
        struct {
            NqINT width, height;
        } size;
        struct {
            NqOBJ *gadget;
            NqINT data; /* the gadget's value for this event (a chosen index, a state) */
        } gadget;
        struct {
            NqINT code;
            NqINT qualifier;
        } key;
    } u;
} NqWINDOWEVENT;

#define NqWEB_LEFT 1
#define NqWEB_RIGHT 2
#define NqWEB_MIDDLE 4

/* ---- methods (events) ---- */
#define NqWM_MOUSEMOVE 20003 /* p3 NqWINDOWEVENT *, mouse */
#define NqWM_LMBDOWN 20004
#define NqWM_LMBUP 20005
#define NqWM_INACTIVEWINDOW 20007
#define NqWM_RAWKEY 20009
#define NqWM_VANILLAKEY 20010
#define NqWM_NEWSIZE 20011 /* p3 NqWINDOWEVENT *, size */
#define NqWM_REFRESHWINDOW 20013
#define NqWM_CLOSEWINDOW 20014
#define NqWM_TIMER 20017            /* a tick of the window's timer */
#define NqWM_TASKBAR 20025          /* p3 NqWINDOWEVENT *: an event of the window's task-bar icon */
#define NqWM_ACTIVATE 20031         /* brings the window to the front and gives it the focus; 1 */
#define NqWM_OBJECTUNDERMOUSE 20035 /* the widget of the window under the mouse, or NULL */
#define NqWM_RMBDOWN 20036
#define NqWM_RMBUP 20037
/* Class method: p3 the name of a key; non-zero while it is held (headless: never). */
#define NqWCM_ISKEYDOWN 20032

/* ---- attributes ---- */
#define NqWA_Title 20500
#define NqWA_Flags 20501       /* NqWASF_ */
#define NqWA_Messages 20502    /* NqWAMF_: the events the window reports */
#define NqWA_CanvasFlags 20503 /* NqWACF_ */
#define NqWA_Borderless 20504
#define NqWA_SmartRefresh 20505
#define NqWA_TotalWidth 20506 /* get: the window's whole size */
#define NqWA_TotalHeight 20507
#define NqWA_BackgroundColor 20508 /* get: palette indexes */
#define NqWA_ForegroundColor 20509
#define NqWA_TopShadowColor 20510
#define NqWA_BottomShadowColor 20511
#define NqWA_DownColor 20512
#define NqWA_DownForegroundColor 20513
#define NqWA_InputBackgroundColor 20514
#define NqWA_PopupMenu 20515
#define NqWA_ToolTip 20516
#define NqWA_MaxWidth 20517
#define NqWA_MaxHeight 20518
#define NqWA_DrawContext 20523 /* get: the window's draw context, made on first use */
#define NqWA_Gmanager 20524    /* the window's top-level geometry manager; referenced */
#define NqWA_SubClass 20526    /* NqWASUBCL_ */
#define NqWA_Selected 20555
#define NqWA_TaskBarIcon 20557 /* NqOBJ *: the icon of the window's task-bar entry; referenced */
#define NqWA_Activations 20558 /* get: NqINT, the NqWM_ACTIVATE calls so far */

/* Class attributes: where new top-level windows open */
#define NqWCA_DefaultLeft 20619
#define NqWCA_DefaultTop 20620
#define NqWCA_DefaultWidth 20621
#define NqWCA_DefaultHeight 20622

/* Bits of NqWA_Messages */
#define NqWAMF_NEWSIZE (1 << 0)
#define NqWAMF_REFRESHWINDOW (1 << 1)
#define NqWAMF_MOUSEBUTTONS (1 << 2)
#define NqWAMF_MOUSEMOVE (1 << 3)
#define NqWAMF_GADGETDOWN (1 << 4)
#define NqWAMF_GADGETUP (1 << 5)
#define NqWAMF_MENUPICK (1 << 6)
#define NqWAMF_CLOSEWINDOW (1 << 7)
#define NqWAMF_RAWKEY (1 << 8)
#define NqWAMF_NEWPOSITION (1 << 25)

/* Bits of NqWA_Flags */
#define NqWASF_SIZE (1 << 0)
#define NqWASF_DRAGBAR (1 << 1)
#define NqWASF_DEPTH (1 << 2)
#define NqWASF_CLOSE (1 << 3)
#define NqWASF_MINIMIZE (1 << 8)
#define NqWASF_MAXIMIZE (1 << 9)

/* Bits of NqWA_CanvasFlags */
#define NqWACF_MAIN (1 << 0)
#define NqWACF_DOUBLEBUFFER (1 << 2)
#define NqWACF_TRUECOLOR (1 << 3)
#define NqWACF_BACKDROP (1 << 5)

/* Values of NqWA_SubClass */
#define NqWASUBCL_NORMAL 0
#define NqWASUBCL_SUBWINDOW 2
#define NqWASUBCL_SCROLLEDSUBWINDOW 3

/* Registers the window class and what it builds on (widget, draw contexts, font); 1 when it exists. */
int NqRegisterWindowClass(NqAPP *app);
/* The modifier keys held now, as NqWAMD_ bits (nqwin/nqwinhook.h). */
NqINT NqGetModifiers(void);

/* A window's hook (NqRA_Hook, its data NqRA_HookData: SET and GET): called with the window and
   the event's method for every window event (NqWM_*) the window receives, during that message;
   the window is held for the call, so the hook may close or release it. */
typedef void *(*NqWINDOWHOOK)(NqOBJ *window, NqINT event);

NQ_EXTERN_C_END

#endif
