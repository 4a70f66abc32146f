/*
 * Floating windows kept in files: the drop-target window (868, "nqDroptargetwindow"), a window
 * GUI elements are dropped into, and the floating-window drop tool (1203,
 * "nqFloatingwindowtool", below the drop tool 869), which saves such a window with its GUI
 * elements into a window file and loads one back.
 *
 * A window file is an IFF file of form type "NqFW": one chunk "NqFE" for each GUI element of the
 * window, holding the element's class id (LONG) and the element's record as the drop tool saves
 * it (NqDROPTOOLCM_SAVE). At most NqFLOATWIN_MAXELEMENTS elements and NqFLOATWIN_MAXFILESIZE
 * bytes are read; only regular files are.
 */
#ifndef NQ_NQWIN_NQFLOATWIN_H
#define NQ_NQWIN_NQFLOATWIN_H

#include "oops/nqapp.h"
#include "oops/nqiff.h"
#include "widget/nqdroptool.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DROPTARGETWINDOW 868u
#define NqCLID_FLOATWINTOOL 1203u

#define NqFLOATWIN_FORM MakeID('N', 'q', 'F', 'W')
#define NqFLOATWIN_ELEMENT MakeID('N', 'q', 'F', 'E')
#define NqFLOATWIN_MAXELEMENTS 1024
#define NqFLOATWIN_MAXFILESIZE (16L * 1024 * 1024)

/* Class messages of 1203.
   LOADWINDOW: p1 the window file's name (char *), p3 tags: NqDROPTOOLA_Parent (the new window's
   parent), NqDROPTOOLA_RootWindow and NqDROPTOOLA_LayerList (handed to the elements' loads). A
   new drop-target window (not realized) holding the file's elements, or NULL (reported) when the
   file is missing, is no window file or holds an element that cannot be read: nothing is left.
   SAVEWINDOW: p1 the window, p3 the file's name: its GUI elements that have an I/O handler are
   written, in their order; 1, or NULL (reported). */
#define NqFLOATWINCM_LOADWINDOW 1203002
#define NqFLOATWINCM_SAVEWINDOW 1203003

/* Each registers its class (once; the drop tool first for 1203); 1 when it exists. */
int NqRegisterDropTargetWindowClass(NqAPP *app);
int NqRegisterFloatWinToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
