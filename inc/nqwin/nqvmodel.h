/*
 * The host's view models: the view-model layer (1881, "nqvmodlayer"), which names the layer's
 * active 3D view model, and the view model (90, "nqvmodel", a model), the camera state of one
 * view. Both hold the objects they name without a reference: whoever builds the views keeps
 * them alive.
 *
 * The camera state. The native coordinate system (NqVMODA_NativeCoordSys, absolute space) is
 * the view's standing frame: its vert axis points up, its hor and norm axes span the ground
 * (hor x vert = norm); by default the x, y and z axes. The camera stands at NqVMODA_Position and
 * is turned against that frame by NqVMODA_RelHeading (about vert), NqVMODA_RelPitching (up and
 * down) and NqVMODA_RelBanking (kept; it turns nothing), in radians. With heading h and pitch p
 * the line of sight is
 *     forward = cos p (-sin h hor - cos h norm) + sin p vert,
 * so heading 0 looks along -norm, heading pi along +norm (the native orientation, which RESET
 * gives), and a growing heading turns the view to the left (towards +hor when looking along
 * +norm); a growing pitch looks up. NqVMODA_CoordSys is the camera's frame: origin the
 * position, norm the line of sight, vert the camera's up, hor = vert x norm (the left of the
 * picture). NqVMODA_Scale is the angle of view (radians, above 0), NqVMODA_FocalDistance the
 * distance of the focal point ahead (above 0). NqVMODA_IPCoordSys is the view's input plane
 * (new objects are built on it), NqVMODA_KeepIPlaneOrthogonal (1 by default) makes turns of the
 * camera that name the input plane (NqVMODROTATE_IPLANE) carry it along, orthogonal to the line
 * of sight through the focal point.
 *
 * A change of the state (SET, ROTATE, RESET) is announced to the dependents with NqMM_CHANGED
 * (the tags changed; NqVMODA_CoordSys for a turn), except inside a RECURSIONSTOP bracket: the
 * one who opened it announces once when done. No change is an undo step.
 */
#ifndef NQ_NQWIN_NQVMODEL_H
#define NQ_NQWIN_NQVMODEL_H

#include "core/nqcoordsys.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqLAYA_ViewModels 63527 /* the view-model layer (not referenced): SET, GET */
/* View-model layer 1881 ("nqvmodlayer", a model): the active 3D and 2D view models (not
   referenced), or NULL, and whether the views are laid out four at a time (MultiView). Its
   dependents hear of every SET; NqOLAYM_SELECTOBJ (p3 a view model, NULL: none) makes a view
   model the selected one and is announced as the tag NqOLAYM_SELECTOBJ; NqOLAYM_GETFIRSTSELECTED
   answers it (NULL when none is). NqVMODLAYERM_TOGGLEMULTIVIEW turns MultiView over and
   announces it; 1. */
#define NqCLID_VMODLAYER 1881u
#define NqVMODLAYERA_Active3DViewModel 1881500
#define NqVMODLAYERA_Active2DViewModel 1881501
#define NqVMODLAYERA_MultiView 1881503 /* NqINT 0 or 1 */
#define NqVMODLAYERM_TOGGLEMULTIVIEW 1881003

#define NqCLID_VMODEL 90u
#define NqVMODA_VCam 90500                 /* NqOBJ *: the view camera (NqCLID_VCAM 71, not referenced), or NULL */
#define NqVMODA_CoordSys 90501             /* NqCOORDSYS * (GET): the camera's frame */
#define NqVMODA_Position 90502             /* NqVECTOR *: the eye */
#define NqVMODA_NativeCoordSys 90503       /* NqCOORDSYS *: the standing frame; its axes unit and orthogonal */
#define NqVMODA_RelHeading 90504           /* NqFLOAT * (radians) */
#define NqVMODA_RelPitching 90505          /* NqFLOAT * (radians) */
#define NqVMODA_RelBanking 90506           /* NqFLOAT * (radians) */
#define NqVMODA_Scale 90507                /* NqFLOAT *: the angle of view (radians); pi/3 by default */
#define NqVMODA_FocalDistance 90509        /* NqFLOAT *; 10 by default */
#define NqVMODA_IPCoordSys 90510           /* NqCOORDSYS *: the input plane; the ground plane y = 0 by default */
#define NqVMODA_KeepIPlaneOrthogonal 90511 /* NqINT */
#define NqVMODA_Camera 90512               /* NqOBJ *: the scene camera the view shows (NqCLID_CAMERA 332), or NULL */
#define NqVMODA_GridDraw 90534             /* NqINT: the view draws its grid */
/* The view's settings the view-control tools show and change (each an NqINT unless said). */
#define NqVMODA_Projection 90508      /* NqVC_PERSPECTIVE, NqVC_ORTHOGRAPHIC (other kinds up to 3) */
#define NqVMODA_View 90525            /* NqOBJ *: the view 15 that shows the model (not referenced), or NULL */
#define NqVMODA_Shaded 90529          /* the canvas draws shaded */
#define NqVMODA_RayTrace 90530        /* the view shows the photo-realistic rendering */
#define NqVMODA_GridSnap 90533        /* points snap to the grid */
#define NqVMODA_CanvasClass 90536     /* the class id of the view's canvas (264 and its subclasses) */
#define NqVMODA_TransformType 90538   /* NqVMTT_: what a drag in the view does */
#define NqVMODA_AttachToCamera 90541  /* the view tracks its scene camera */
#define NqVMODA_RenderBoxActive 90574 /* a render box limits the rendering */
#define NqVMODA_Locking 90617         /* NqVMLOCK_ */
#define NqVMODA_ShadingMode 90629     /* NqVMS_ */
/* The canvas's options the view keeps for it. */
#define NqVMODA_CanvasFlags 90528           /* NqINT bits: 4 double buffer, 8 true colour */
#define NqVMODA_UseDisplayLists 90544       /* NqINT */
#define NqVMODA_CanvasSpecificOptions 90550 /* announced (value 0) when a canvas extension changed */
#define NqVMODA_HiddenVisibility 90592      /* NqINT: handles forced visible in shaded mode */
#define NqVMODA_NoMaterialUpdates 90596     /* NqINT */

/* Canvas extensions: a model class that keeps a canvas kind's settings of a view. Class method
   REGISTEREXTENSION (p1 its label, not copied, p2 the model class id) adds one for every view
   model; FINDEXTENSION (p3 the model class id) answers the view model's own model of that class,
   made on first request and kept (one reference) until the view model goes, or NULL when no such
   extension is registered or it cannot be made. The extension that serves a canvas class answers
   NqCOPTM_ACCEPTS (643001, p3 the canvas class id) with 1 and takes NqCOPTM_APPLY (643000, p3
   the canvas) to set its settings on the canvas. The view model's record keeps the view's
   settings (projection, Shaded, canvas class, shading mode, canvas flags, display lists, hidden
   visibility, material updates) and the records of the extension models it has made; a record
   whose extension is of a class not registered as one here is refused. */
#define NqVMODCM_REGISTEREXTENSION 90003
#define NqVMODM_FINDEXTENSION 90004
/* The view model's extension that serves its canvas class (NqVMODA_CanvasClass), or NULL. */
NqOBJ *NqViewModelCanvasExtension(NqOBJ *vmodel);

#define NqVC_PERSPECTIVE 0
#define NqVC_ORTHOGRAPHIC 1

#define NqVMLOCK_NONE 0
#define NqVMLOCK_ALL 1       /* the camera stays where it is */
#define NqVMLOCK_DIRECTION 2 /* the camera may move but keeps its direction */

#define NqVMTT_ROTATE 0
#define NqVMTT_DEFINEX 2
#define NqVMTT_DEFINEZBYRAYHIT 4
#define NqVMTT_RECTZOOMINOUT 8
#define NqVMTT_DEFINEBOX 9

#define NqVMS_WIRE 0
#define NqVMS_SHADED 1
#define NqVMS_WIREONSHADED 2
#define NqVMS_HIDDENLINE 3

/* The camera fitted to the selected objects (p1 Shift: all objects, p3 the fit flag), its
   orientation fetched from the selected objects (p3) or given to them (p3): this host's view
   model knows no scene and keeps its camera, announcing NqVMODA_CoordSys. The front, side and
   top views (p3 nonzero: from the opposite side) turn the camera about the focal point to look
   along -norm (+norm), -hor (+hor) or down (up) the native frame and announce NqVMODA_CoordSys.
   Each answers 1, or 0 while NqVMODA_Locking forbids it (ALL every one, DIRECTION all but FIT). */
#define NqVMODM_FITOBJECTS 90000
#define NqVMODM_SPACEFROMOBJECTS 90001
#define NqVMODM_SPACETOOBJECTS 90002
#define NqVMODM_FRONT 90025
#define NqVMODM_SIDE 90026
#define NqVMODM_TOP 90027

/* p1 an NqFLOAT * heading and p2 an NqFLOAT * pitch (radians, added to the relative ones; NULL:
   0), p3 the NqVMODROTATE_ flags: CAMERA turns the camera, about the eye with ABOUTVP, else
   about the focal point (the eye moves); IPLANE carries the input plane along while
   NqVMODA_KeepIPlaneOrthogonal is set. 1. */
#define NqVMODM_ROTATE 90010
#define NqVMODROTATE_CAMERA 1
#define NqVMODROTATE_IPLANE 2
#define NqVMODROTATE_ABOUTVP 8
/* p3 +1 opens, -1 closes a bracket in which changes are not announced (brackets nest); the
   depth after it. */
#define NqVMODM_RECURSIONSTOP 90011
/* Hands the camera out to a scene camera the view tracks: nonzero when one took it (and
   announced it); this host tracks none and answers 0. */
#define NqVMODM_TRACKOUT 90012
/* Turns the camera back to the native orientation (heading pi, pitch 0, bank 0), the position
   kept; 1. */
#define NqVMODM_RESET 90013

int NqRegisterViewModelLayerClass(NqAPP *app);
int NqRegisterViewModelClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
