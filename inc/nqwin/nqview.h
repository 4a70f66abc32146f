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

/* What the view-control tools and the camera controls send a view. NqVM_MOUSEEVENT (p1 a window
   event id or one of the button messages below, p2 the sender, p3 the event record or, with a
   button message, the index of the sender's button) hands the view an event of a control that
   steers its camera: the button-down message, the raw events of the drag, the button-up
   message. NqVM_REFRESHPOSTPROCESS applies the post effects, NqVM_REFRESHRAYTRACE2 renders the
   view photo-realistically. This host's view keeps what arrives (nqwinstandin.h) and answers 1. */
#define NqVM_MOUSEEVENT 15049
#define NqVM_REFRESHPOSTPROCESS 15050
#define NqVM_LEFTBUTTONDOWN 15054
#define NqVM_RIGHTBUTTONDOWN 15055
#define NqVM_LEFTBUTTONUP 15056
#define NqVM_RIGHTBUTTONUP 15057
#define NqVM_REFRESHRAYTRACE2 15074

#define NqVCM_REGISTERFILEDROPGEOMETRYHANDLER 15139
#define NqVCM_REGISTERFILEDROPHANDLER_ALT 15140

int NqRegisterViewClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
