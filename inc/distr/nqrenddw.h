/*
 * The daemon window (class 2287, "nqrenddw") of libnqrendd: the control panel of a render
 * daemon. It shows and edits a daemon model (distr/nqrenddm.h, set as NqWGA_Model): turns the
 * rendering service on and off, edits the settings, lists the render servers, shows the
 * statistics and the server log, keeps a task-bar icon that tells whether the service is
 * off-line, idle or rendering, and polls the model's load while the service is on-line.
 */
#ifndef NQ_DISTR_NQRENDDW_H
#define NQ_DISTR_NQRENDDW_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RENDDWIN 2287u

/* Methods */
#define NqRENDDWINM_ABOUT 2287000
#define NqRENDDWINM_MANUAL 2287001
#define NqRENDDWINM_START 2287002
#define NqRENDDWINM_STOP 2287003
#define NqRENDDWINM_SHUTDOWN 2287004 /* shuts the service down and ends the application */
#define NqRENDDWINM_HIDE 2287005
#define NqRENDDWINM_CLIENTS 2287006 /* p1 event, p3 integer */
#define NqRENDDWINM_HOST 2287007    /* p1 event, p3 string */
#define NqRENDDWINM_PORT 2287008    /* p1 event, p3 integer */
#define NqRENDDWINM_PROXY 2287009   /* p1 event, p3 boolean */
#define NqRENDDWINM_PROXYCLEANUP 2287010
#define NqRENDDWINM_PATHS 2287011
#define NqRENDDWINM_ENABLE 2287012
#define NqRENDDWINM_TOGGLEVISIBLE 2287013
#define NqRENDDWINM_STATUS 2287014      /* p1 event, p3 boolean: start or stop */
#define NqRENDDWINM_SERVEREVENT 2287015 /* p1 event, p2 gadget, p3 value */
#define NqRENDDWINM_SELECTTAB 2287016   /* p3 page */
#define NqRENDDWINM_CLEARSTATISTICS 2287017
#define NqRENDDWINM_DEBUG 2287018 /* p1 event, p3 boolean */

/* Object attributes */
#define NqRENDDWINA_HtmlHelp 2287500 /* boolean */
/* Get only: the window's own widgets, for a host program that lays out or drives them */
#define NqRENDDWINA_Gadgets 2287510 /* NqOBJ *const *: NqRENDDWG_COUNT widgets, by NqRENDDWG_* */
#define NqRENDDWINA_Icons 2287511   /* NqOBJ *const *: the four icons, by NqRENDDWI_* */
#define NqRENDDWINA_Help 2287512    /* the help object */
#define NqRENDDWINA_Info 2287513    /* the information object that collects the log */
#define NqRENDDWINA_Popup 2287514   /* the pop-up menu */

/* Class attributes */
#define NqRENDDWINCA_Left 2287501
#define NqRENDDWINCA_Top 2287502
#define NqRENDDWINCA_Width 2287503
#define NqRENDDWINCA_Height 2287504
#define NqRENDDWINCA_ReferenceDirectory 2287505 /* char *, at most 255 characters */

/* The widgets of NqRENDDWINA_Gadgets */
#define NqRENDDWG_STATUS 0
#define NqRENDDWG_CLEAR 1
#define NqRENDDWG_CLIENTS 2
#define NqRENDDWG_RENDERREQS 3
#define NqRENDDWG_CANCELREQS 4
#define NqRENDDWG_FAILREQS 5
#define NqRENDDWG_RENDERSECS 6
#define NqRENDDWG_CAUSTICSSECS 7
#define NqRENDDWG_POSTPROCSECS 8
#define NqRENDDWG_TEXTURESECS 9
#define NqRENDDWG_IDLESECS 10
#define NqRENDDWG_SCENESECS 11
#define NqRENDDWG_HOST 12
#define NqRENDDWG_PORT 13
#define NqRENDDWG_PROXY 14
#define NqRENDDWG_PROXYCLEANUP 15
#define NqRENDDWG_PATHS 16
#define NqRENDDWG_DEBUG 17
#define NqRENDDWG_SERVERS 18
#define NqRENDDWG_TABBED 19
#define NqRENDDWG_COUNT 20
/* The icons of NqRENDDWINA_Icons */
#define NqRENDDWI_ON 0
#define NqRENDDWI_OFF 1
#define NqRENDDWI_BREAK 2
#define NqRENDDWI_RUN 3

/* Bytes of a log or error text the window hands on, cut to fit. */
#define NqRENDDW_TEXTSIZE 1024

int NqRegisterRendDWindowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
