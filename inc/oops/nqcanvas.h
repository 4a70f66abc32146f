/*
 * The rendering canvas (264, "nqcanvas"): the abstract drawing surface of a
 * view. Concrete canvases are subclasses; the base answers their attributes
 * with neutral values and keeps the registry of canvas types, through which a
 * canvas subclass announces itself (display name, class id) right after its
 * registration and through which the host lists the available types.
 */
#ifndef NQ_OOPS_NQCANVAS_H
#define NQ_OOPS_NQCANVAS_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CANVAS 264u

/* Methods 264000 to 264003 belong to the canvas subclasses (their draw contexts). */
#define NqCANVASCM_REGISTERTYPE 264004 /* class method: p1 display name (not copied), p2 class id */
#define NqCANVASCM_ENUMTYPES                                                                                           \
    264005 /* class method: p1 object, p2 method, p3 data; the method gets
                                          p1 display name, p2 class id, p3 data; 0 ends the walk */

/* Registers the class (and the widget class) once; 1 when it exists. */
int NqRegisterCanvasClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
