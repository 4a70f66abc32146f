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
/* View-model layer 1881 ("nqvmodlayer"): the active 3D view model (not referenced), or NULL. */
#define NqCLID_VMODLAYER 1881u
#define NqVMODLAYERA_Active3DViewModel 1881500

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
