/*
 * The walk-through navigator "nqvcianavig" (2772, "Navigator"), an interactor (126) of the
 * view-control plug-in "nqviewctrl": the user walks through the scene of the current view as an
 * observer standing on the ground. Dragging turns the view, the keys w, a, s, d walk forward,
 * left, backward and right (upper case or Shift at half speed), the wheel changes the angle of
 * view. Every 40 ms, while anything is pending, an update step moves the view model's camera
 * toward its targets: held back by walls and kept at the observer height above the ground
 * found by the view's 3D painter (collision), falling onto the native ground plane (gravity),
 * slowed near obstacles ahead and smoothed over the last six steps (stabilizer). The walk can
 * be recorded as camera keys, played back, and on accept made into an animated camera or into
 * key frames of the selection; markers show the aim point, the focus frame and the input plane.
 */
#ifndef NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCIANAVIG_H
#define NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCIANAVIG_H

#include "core/nqvector.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANAVIG 2772u

/* Methods (answered 1 unless said otherwise) */
#define NqIANAVIGM_DRIVE 2772000            /* the timer's tick; answers the interactor */
#define NqIANAVIGM_CAMERA 2772001           /* makes the level "view" with a camera of the keys */
#define NqIANAVIGM_SETTARGETPOS 2772002     /* p3 NqVECTOR * */
#define NqIANAVIGM_SETTARGETHPB 2772003     /* p3 NqVECTOR * heading, pitch, bank */
#define NqIANAVIGM_APPLY 2772004            /* the recording made into what Action says */
#define NqIANAVIGM_SETTARGETFDIST 2772005   /* p3 NqFLOAT * */
#define NqIANAVIGM_SETTARGETANGLE 2772006   /* p3 NqFLOAT * */
#define NqIANAVIGM_UPDATEINPUTPLANE 2772007 /* p1 NqVECTOR * point, p3 NqVECTOR * unit normal */
#define NqIANAVIGM_ENABLECOLLDET 2772008    /* p3 TRUE: the painter's hit geometry is ready */
#define NqIANAVIGM_GETOBJBYID 2772009       /* p3 the hit identifier; the object or NULL */
#define NqIANAVIGM_ADDANIMATED 2772010      /* p1 object, p3 NqFLOAT * start; the time node or NULL */
#define NqIANAVIGM_DETECTANIMATED 2772011   /* the time node started, or NULL */
#define NqIANAVIGM_RESETANIM 2772012

/* Attributes */
#define NqIANAVIGA_TranslationSpeed 2772500 /* NqFLOAT *: units per second */
#define NqIANAVIGA_RotationSpeed 2772501    /* NqFLOAT *: radians per unit of pointer travel */
#define NqIANAVIGA_ObserverHeight 2772502   /* NqFLOAT * */
#define NqIANAVIGA_Play 2772503
#define NqIANAVIGA_Record 2772504
#define NqIANAVIGA_NumKeys 2772505 /* GET */
#define NqIANAVIGA_Keys 2772506    /* GET: NqVCCAMKEY * */
#define NqIANAVIGA_Gravity 2772507
#define NqIANAVIGA_Collision 2772508
#define NqIANAVIGA_Stabilizer 2772509
#define NqIANAVIGA_RecordThreshold 2772510 /* NqFLOAT * */
#define NqIANAVIGA_Action 2772511          /* NqIANAVIGACT_ */
#define NqIANAVIGA_FPS 2772512
#define NqIANAVIGA_StabilizerSamples 2772513
#define NqIANAVIGA_ManageIP 2772514
#define NqIANAVIGA_AutoFocus 2772515
#define NqIANAVIGA_CollisionEnabled 2772516 /* GET */
#define NqIANAVIGA_Priv1 2772517
#define NqIANAVIGA_DisableApply 2772525
#define NqIANAVIGA_Animations 2772526
#define NqIANAVIGA_Seconds 2772528 /* GET: NqFLOAT * */

/* Class attributes */
#define NqIANAVIGCA_DefaultTranslationSpeed 2772518
#define NqIANAVIGCA_DefaultRotationSpeed 2772519
#define NqIANAVIGCA_DefaultObserverHeight 2772520
#define NqIANAVIGCA_DefaultFPS 2772521
#define NqIANAVIGCA_DefaultFlags 2772522
#define NqIANAVIGCA_AimPointColor 2772523
#define NqIANAVIGCA_FocusFrameColor 2772524
#define NqIANAVIGCA_DefaultAnimations 2772527

#define NqIANAVIGACT_CAMERA 0
#define NqIANAVIGACT_TRANSFORM 1

/* Bits of the interactor's flags */
#define NqIANAVIGF_DRAGGING 0x1
#define NqIANAVIGF_HPBPENDING 0x2
#define NqIANAVIGF_POSPENDING 0x4
#define NqIANAVIGF_PLAY 0x8
#define NqIANAVIGF_RECORD 0x10
#define NqIANAVIGF_GRAVITY 0x20
#define NqIANAVIGF_COLLISION 0x40
#define NqIANAVIGF_STABILIZER 0x80
#define NqIANAVIGF_SLOW 0x100
#define NqIANAVIGF_ANGLEPENDING 0x200
#define NqIANAVIGF_MANAGEIP 0x400
#define NqIANAVIGF_IPPENDING 0x1000
#define NqIANAVIGF_GRIDSHOWN 0x2000
#define NqIANAVIGF_AUTOFOCUS 0x4000
#define NqIANAVIGF_FORWARD 0x8000
#define NqIANAVIGF_BACKWARD 0x10000
#define NqIANAVIGF_LEFT 0x20000
#define NqIANAVIGF_RIGHT 0x40000
#define NqIANAVIGF_TIMERARMED 0x80000
#define NqIANAVIGF_STATUSSHOWN 0x100000
#define NqIANAVIGF_NOTIFYREGISTERED 0x200000
#define NqIANAVIGF_HITPREPARED 0x400000
#define NqIANAVIGF_DISABLEAPPLY 0x800000
#define NqIANAVIGF_ANIMATIONS 0x1000000
#define NqIANAVIGF_ACTIVE 0x2000000
#define NqIANAVIGF_ANIMHIT 0x4000000
/* The bits that keep the update step running */
#define NqIANAVIGF_IDLEMASK 0x2078206

/* One recorded instant: the position relative to the native origin, heading, pitch, bank, the
   angle of view, the focal distance and the seconds since the recording began. */
typedef struct nqvccamkey {
    NqVECTOR pos;
    NqVECTOR hpb;
    NqFLOAT angle;
    NqFLOAT fdist;
    NqFLOAT t;
} NqVCCAMKEY;

/* An animation of a scene object on the walk's clock (the node holds a reference to obj);
   flags bit 0: runs backward, bit 1: started during playback. */
typedef struct nqtimenode {
    NqNODE n;
    NqOBJ *obj;
    NqFLOAT startt, endt;
    NqINT flags;
    NqINT chor, firstchor;
} NqTIMENODE;

int NqRegisterVcIaNavigClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
