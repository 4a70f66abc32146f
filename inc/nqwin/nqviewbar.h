/*
 * The host's view-settings bar (290, "nqviewbar"): the shading modes canvas kinds add to it,
 * each a button with its text, tool tip, icon and the mode callback the bar asks whether the
 * mode is on (query nonzero) and calls when the button is pressed; the palette (200,
 * "nqpalette") of a palette-based visual; and the window-properties classes (91 "nqwinprops",
 * 1711 "nquvwinprops", 1884 "nqcanvasprops") that learn which settings page edits the settings
 * model of a canvas kind.
 */
#ifndef NQ_NQWIN_NQVIEWBAR_H
#define NQ_NQWIN_NQVIEWBAR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VIEWBAR 290u
/* Class method: p1 the canvas class id, p2 the mode callback (NqVIEWBARMODE), tags NqGA_ToolTip,
   NqGA_Text (kept) and NqVIEWBARA_IconFunction (NqOBJ *(*)(void), the icon of the button). 1. */
#define NqVIEWBARCM_ADDSHADINGMODE 290017
#define NqVIEWBARA_IconFunction 290500
typedef int (*NqVIEWBARMODE)(int id, NqOBJ *view, int query);
typedef struct nqviewbarmode {
    NqINT canvas;
    NqVIEWBARMODE callback;
    const char *text, *tooltip;
    NqOBJ *(*icon)(void);
} NqVIEWBARMODEENTRY;
/* The modes added so far, in their order (NULL beyond the last). */
int NqViewBarModeCount(void);
const NqVIEWBARMODEENTRY *NqViewBarModeAt(int index);
/* Presses the mode's button on the view model `view`: the callback's answer. */
int NqViewBarPress(int index, NqOBJ *view);

#define NqCLID_PALETTE 200u
#define NqPALA_Colors 200500 /* NqINT: the entries of the colour map (its NqRA_SysObject) */
int NqRegisterPaletteClass(NqAPP *app);

#define NqCLID_WINPROPS 91u
#define NqCLID_UVWINPROPS 1711u
#define NqCLID_CANVASPROPS 1884u
/* Class methods: p1 a canvas class, p2 its settings model class, p3 the page (gadget) class that
   edits it. 1. */
#define NqWINPROPSCM_INSTALLCANVASPAGE 91018
#define NqUVWINPROPSCM_INSTALLCANVASPAGE 1711018
#define NqCANVASPROPSCM_INSTALLCANVASPAGE 1884001
/* The page class one of the three classes was given for `canvas` (0: none). */
NqINT NqWinPropsCanvasPage(NqCLID props, NqCLID canvas);

int NqRegisterViewBarClass(NqAPP *app);
int NqRegisterWinPropsClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
