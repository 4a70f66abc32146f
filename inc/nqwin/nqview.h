/*
 * The host's view (15, "nqview", a window 20): a window that shows the scene. Plug-ins register
 * handlers for geometry that arrives in the scene by a file dropped on a view.
 *
 * NqVCM_REGISTERFILEDROPGEOMETRYHANDLER (class message; p1 a class of dropped geometry, p2 the
 * class to call, p3 its class method): when a dropped scene file brings a top-level object of
 * that kind (or of a subclass), the view inserts it into the scene and sends the handler class
 * the class method with p1 the input plane (an NqCOORDSYS *, its origin at the drop point), p2
 * the primitive layer and p3 the object. Handlers are called in registration order; a pair
 * registered again is not added twice. Answers 1, 0 for a class id 0 or a method 0.
 *
 * NqVCM_REGISTERFILEDROPHANDLER_ALT (class message; p1 the class to call, p2 0, p3 its class
 * method): a dropped file is first offered whole to these handlers, in registration order, with
 * p1 the input plane (NqCOORDSYS *), p2 the primitive layer and p3 the file's name; the first
 * that answers an object (what it inserted) takes the drop, and the view loads nothing. Answers
 * 1, 0 for a class id 0 or a method 0.
 */
#ifndef NQ_NQWIN_NQVIEW_H
#define NQ_NQWIN_NQVIEW_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VIEW 15u

#define NqVCM_REGISTERFILEDROPGEOMETRYHANDLER 15139
#define NqVCM_REGISTERFILEDROPHANDLER_ALT 15140

int NqRegisterViewClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
