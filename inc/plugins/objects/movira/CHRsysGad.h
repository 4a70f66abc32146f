// "CHRsysGad" 2004: the property page of the System objects (a page of the level gadget 653):
// the working system's settings on four tabs, its counts and timers, its commands, the event
// monitor, the four script files and the save of the mechanism as a ".chr" text with the scene
// exported as "3ds" beside it. Its class makes the System's wireframe (method 2004052).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_SYSGAD 2004u

/* The gadget's methods: the widgets' changes (p1 the event, p3 the value) and the commands
   sent from outside (each answers the gadget). */
#define CHRSYSGADM_INTEGRATION 2004003     /* p3 the cycle's entry: 0 writes 0, 1 writes 6 to 2003502 */
#define CHRSYSGADM_CHECKREDUNDANT 2004026  /* 2003001 on every selected System */
#define CHRSYSGADM_ASSEMBLY 2004027        /* 2003004 */
#define CHRSYSGADM_STATICS 2004028         /* 2003005 */
#define CHRSYSGADM_TAB 2004033             /* the tab widget's change */
#define CHRSYSGADM_OMEGA 2004034           /* p3 NqFLOATGVAL *: 2003532 */
#define CHRSYSGADM_RESETTIMERS 2004035     /* 2003006 */
#define CHRSYSGADM_REMOVEREDUNDANT 2004046 /* 2003002 */
#define CHRSYSGADM_DELKEYS 2004047         /* 2003530 = p3, then 2003013 */
#define CHRSYSGADM_SAVECHR 2004050         /* p3 the ".chr" file chosen: the save */
#define CHRSYSGADM_RESETPROBES 2004051     /* 2003530 = p3, then 2003014 */
#define CHRSYSGADM_SAVEAS 2004020          /* opens the ".chr" save requester */
#define CHRSYSGADM_RESERVED3 2004056       /* p3 the int written to 2003549 */
/* Class method, p3 a System: a new wireframe of it (CHRsystemWire 2494), the caller's. */
#define CHRSYSGADM_WIRE 2004052

/* The longest ".chr" file name the save takes (the "3ds" name beside it is as long). */
#define CHRSYSGAD_MAXNAME 199

extern "C" {
// Registers the page once (the System wireframe class, the parameter gadgets and the level gadget
// first), binds it to the System objects and names it the System's wire maker; 1 when it exists.
NQ_EXPORT int ChrRegisterSysGadClass(NqAPP *app);
// Draws the event monitor of the page whose monitor `window` is (on the "Database" tab):
// the recent events of the first selected System's working system, the one under mouse_x
// highlighted and named (0 highlights nothing).
NQ_EXPORT void NqRenderEvents(NqOBJ *window, int mouse_x);
}
