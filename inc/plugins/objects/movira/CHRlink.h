// The physics Link object (2014, "Link", a level): a host group that owns one library link
// between two markers and the keyed rotations an engine link reads. It sits at marker 2's
// absolute frame; its attributes read and write the library link (a value of another link
// class than the link's reads 0 or NULL and is refused on SET). Its record carries the library
// link by class name, so that a link read back is of the class it was written as. Its icon
// (NqRA_Icon) shows its state, invalid winning over disabled; entering or leaving a level
// rebuilds the model once the application is idle again; the first two children of an actuator
// or free link are end pieces that follow the line between the markers.
#pragma once

#include <string>

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_LINK 2014u

/* ---- every link ---- */
#define ChLINKA_Link 2014500    /* chrono::ChLink *: its reference passes to the Link object */
#define ChLINKA_Marker1 2014501 /* object: the Marker whose library marker is marker 1 (NULL: none) */
#define ChLINKA_Marker2 2014502 /* object: the same for marker 2 */
#define ChLINKA_Valid 2014503   /* integer: the library link is bound to its markers */
#define ChLINKA_Mask 2014504    /* chrono::ChLinkMask *, read only (NULL unless a masked link) */
/* integer: the link-type code of the library link (-1 for a plain marker link); SET replaces the
   library link by a new one of that type that keeps its markers (every setting of the old
   kind starts again from the new kind's defaults), and the model is rebuilt. A type without
   table entry is refused. */
#define ChLINKA_LinkType 2014505
#define ChLINKA_Dof 2014506         /* integer, read only: free relative coordinates */
#define ChLINKA_Doc 2014507         /* integer, read only: constrained relative coordinates */
#define ChLINKA_RelPos 2014508      /* double[3], read only: marker 1 in marker 2's frame */
#define ChLINKA_RelRot 2014509      /* double[4], read only: marker 1's rotation against marker 2's */
#define ChLINKA_RelAngle 2014510    /* double *, read only: the angle of that rotation, radians */
#define ChLINKA_RelAxis 2014511     /* double[3], read only: its axis */
#define ChLINKA_RelSpeed 2014512    /* double[3], read only: marker 1's speed in marker 2's frame */
#define ChLINKA_RelAngSpeed 2014513 /* double[3], read only: the relative angular speed */
#define ChLINKA_RelAcc 2014514      /* double[3], read only: marker 1's acceleration in marker 2's frame */
#define ChLINKA_RelAngAcc 2014515   /* double[3], read only: the relative angular acceleration */
#define ChLINKA_Dist 2014535        /* double *, read only: the distance of the markers */
#define ChLINKA_DistSpeed 2014536   /* double *, read only: its speed */
#define ChLINKA_ReactForce 2014539  /* double[3], read only: the constraints' reaction force */
#define ChLINKA_ReactTorque 2014540 /* double[3], read only: their reaction torque */
#define ChLINKA_InnerForce 2014541  /* double[3], read only: the link forces' and springs' force */
#define ChLINKA_InnerTorque 2014542 /* double[3], read only: their torque */
#define ChLINKA_Time 2014543        /* double *, read only: the library link's time */
#define ChLINKA_RelX 2014544        /* double *, read only: x of ChLINKA_RelPos (y, z follow) */
#define ChLINKA_RelRx 2014547       /* double *, read only: x of the rotation vector (y, z follow) */
#define ChLINKA_RelRxAgain 2014550  /* double *, read only: the same as ChLINKA_RelRx */
#define ChLINKA_MarkID1 2014568     /* integer: the identifier of marker 1, which a rebuild finds it by */
#define ChLINKA_MarkID2 2014569     /* integer: the identifier of marker 2 */
#define ChLINKA_Disabled 2014570    /* boolean "LinkDisabled": no constraint or force of the link acts */
#define ChLINKA_Constraint0 2014653 /* pointer, read only: constraint 0 of the mask (to 2014659: 6) */

/* ---- masked links (the lock family and its kinds): the link forces, each a chrono::ChLinkForce
   *; SET keeps a copy (the caller keeps its force), GET answers the link's own. NULL, a force
   on a link that is not masked: refused. ---- */
#define ChLINKA_ForceD 2014559  /* on the markers' distance */
#define ChLINKA_ForceR 2014560  /* on the relative rotation angle */
#define ChLINKA_ForceX 2014561  /* on relative x (then y, z) */
#define ChLINKA_ForceRx 2014564 /* on the rotations about x (then y, z) */

/* ---- lock links: the motion laws (chrono::ChFunction *, copied on SET as the forces),
   the motion axis and angle set, the limits (chrono::ChLinkLimit *, copied on SET) ---- */
#define ChLINKA_MotionX 2014516    /* along x (then y, z: 2014517, 2014518) */
#define ChLINKA_MotionAng 2014519  /* first rotation angle (then 2014520, 2014521) */
#define ChLINKA_MotionAxis 2014522 /* double[3]: the axis of the imposed rotation */
#define ChLINKA_AngleSet 2014523   /* integer: how the relative rotation is imposed */
#define ChLINKA_LimitX 2014524     /* on x (then y, z; the rotations: 2014527 to 2014529) */
#define ChLINKA_LimitD 2014531     /* on the markers' distance */

/* ---- the kinds ---- */
#define ChLINKA_LinDistFunct 2014571 /* linear actuator: extension law d(t) */
#define ChLINKA_LinOffset 2014572    /* double *: its offset d0 */
#define ChLINKA_LinLearn 2014573     /* integer: its learn mode */
#define ChLINKA_LinTau 2014574       /* double *: its transmission ratio (not 0) */
#define ChLINKA_LinEta 2014575       /* double *: the transmission's efficiency (above 0, at most 1) */
#define ChLINKA_LinInertia 2014576   /* double *: the motor's inertia (not below 0) */
#define ChLINKA_LinMotTorque 2014577 /* the motor's torque recorder */
#define ChLINKA_LinMotRot 2014578    /* the motor's rotation recorder */
#define ChLINKA_SpringRest 2014579   /* spring: double *, rest length (not below 0) */
#define ChLINKA_SpringDeform 2014580 /* double *, read only: length less the rest length */
#define ChLINKA_SpringK 2014581      /* double *: stiffness */
#define ChLINKA_SpringR 2014582      /* double *: damping */
#define ChLINKA_SpringF 2014583      /* double *: the constant force */
#define ChLINKA_SpringModF                                                                                             \
    2014584                             /* the force's law of the time (then stiffness, damping by the
                                           deformation, damping by the speed: 2014585 to 2014587) */
#define ChLINKA_GearTau 2014588         /* gear: double *, transmission ratio (its absolute value kept) */
#define ChLINKA_GearAlpha 2014589       /* double *: pressure angle, degrees (0 to below 90) */
#define ChLINKA_GearBeta 2014590        /* double *: helix angle, degrees (above -90, below 90) */
#define ChLINKA_GearPhase 2014591       /* double *: mounting phase, degrees */
#define ChLINKA_GearInner 2014592       /* integer: the first wheel has inner teeth */
#define ChLINKA_GearCheckPhase 2014593  /* integer: the phase is kept checked */
#define ChLINKA_WheelRotFunct 2014594   /* wheel: the rotation law of the fast models */
#define ChLINKA_WheelCollision 2014595  /* integer: the contact method 0 or 1 */
#define ChLINKA_WheelFast 2014596       /* integer: the fast model 0 to 2 */
#define ChLINKA_WheelRadius 2014597     /* wheel: double *, radius; the Z limit's minimum becomes radius - thickness */
#define ChLINKA_WheelThick 2014598      /* double *: thickness, with the same Z limit */
#define ChLINKA_WheelFriction 2014599   /* double *: friction coefficient */
#define ChLINKA_WheelFriSpe 2014600     /* the friction's factor by the slipping speed */
#define ChLINKA_WheelFriNorm 2014601    /* the friction's factor by the contact's normal force */
#define ChLINKA_WheelSticking 2014602   /* integer: a contact that slips slower than the threshold sticks */
#define ChLINKA_WheelSlipThresh 2014603 /* double *: that threshold (not below 0) */
#define ChLINKA_WheelStaticFri 2014604  /* double *: the static friction (not below 0) */
#define ChLINKA_WheelUnilateral 2014605 /* integer: the contact may lift off */
#define ChLINKA_WheelSlipping 2014606   /* double *, read only: slipping speed (then frontal, lateral, */
                                        /* angle of derive, tangential, frontal and lateral contact */
                                        /* force, current friction: to 2014613) */
#define ChLINKA_WheelRadK 2014614       /* double *: the tyre's radial stiffness (not below 0) */
#define ChLINKA_WheelRadR 2014615       /* double *: its radial damping (not below 0) */
#define ChLINKA_WheelRadKDef 2014616    /* the radial stiffness's factor by the deformation */
#define ChLINKA_ScrewThread 2014617     /* screw: double *, advance per turn (kept per radian) */
#define ChLINKA_EngLearn 2014618        /* engine: boolean, learn mode (its rotation law records) */
#define ChLINKA_EngMode 2014619         /* integer, the mode 0 to 4 */
#define ChLINKA_EngShaft 2014620        /* integer: the shaft's constraint 0 to 2 */
#define ChLINKA_EngRotFunct 2014621     /* engine laws: rotation, speed, torque (2014622, 2014623) */
#define ChLINKA_EngTorqueW 2014624      /* the torque law's factor by the speed */
#define ChLINKA_EngBefore 2014625       /* integer: the laws are the motor's, before the reducer */
#define ChLINKA_EngEta 2014626          /* double *: the reducer's efficiency (above 0, at most 1) */
#define ChLINKA_EngTau 2014627          /* double *: the reducer's ratio (not 0) */
#define ChLINKA_EngInertia 2014628      /* double *: the motor's inertia (not below 0) */
#define ChLINKA_EngRot 2014629          /* double *, read only: shaft rotation (speed, acceleration follow) */
#define ChLINKA_EngMotRot 2014632       /* double *, read only: motor rotation (speed, acceleration follow) */
#define ChLINKA_EngTorque 2014635       /* double *, read only: the shaft's torque */
#define ChLINKA_EngMotTorque 2014636    /* double *, read only: the motor's torque */
#define ChLINKA_KeyAngle 2014651        /* double *: the key rotation of an engine link, degrees */
#define ChLINKA_KeyPolarRot 2014652     /* double[4]: the key polar rotation, a quaternion */
#define ChLINKA_BrakeTorque 2014637     /* brake: double *, braking torque */
#define ChLINKA_BrakeStick 2014638      /* double *: stick ratio */
#define ChLINKA_BrakeMode 2014639       /* integer: linear mode */
#define ChLINKA_PneuForce 2014640       /* pneumatic: double *, read only: the force on the piston */
#define ChLINKA_PneuValveA 2014641      /* double *: the command of valve A, 0 to 10 (5 closed; B: 2014642) */
#define ChLINKA_PneuPa 2014643          /* double *, read only: pressure in chamber A (B: 2014644) */
#define ChLINKA_PneuSupply 2014645      /* double *: supply pressure at valve A (B: 2014646) */
#define ChLINKA_PneuExhaust 2014647     /* double *: the exhaust pressure */
#define ChLINKA_PneuL 2014648           /* double *: the stroke length (above 0) */
#define ChLINKA_PneuRadius 2014649      /* double *: the piston's radius (its area pi r^2 kept) */
#define ChLINKA_PneuOffset 2014650      /* double *: the offset at zero stroke */
#define ChLINKA_TrajFunct 2014661       /* trajectory: the curvilinear coordinate law u(t) */

/* ---- methods ---- */
#define ChLINKM_NOTHING 2014000 /* answered 1 */
#define ChLINKM_CHANGED 2014004 /* the Link follows its library link: to marker 2's frame, wire redrawn */
/* p1 marker 1's Marker, p2 marker 2's, p3 a link type: the markers joined (an identifier 0
   becomes a new one), the model rebuilt, and the type applied when the link is then valid. 0,
   nothing changed, for an object that is no Marker or a type without table entry. */
#define ChLINKM_JOIN 2014005
#define ChLINKM_SWAP 2014007    /* the markers exchanged (and their identifiers) */
#define ChLINKM_REFRESH 2014008 /* the link brought up to date from its markers */

namespace chrono {

// The external object of a Link's library link: a change of the library link tells the Link.
class ChExternalObjectCHRlink : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRlink(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRlink(host_object); }
    void onChronoChanged() override;
};

} // namespace chrono

// 1 when every object of the select list `selection` is a Link whose library link is of the
// class named or derives from it ("ChLinkMasked" for a lock link) and there is at least one;
// 0 otherwise (also for an empty or NULL selection).
NQ_EXPORT int __AllLinksInheritedFrom(NqOBJ *selection, const std::string &class_name);

extern "C" {
// Registers the Link class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterLinkClass(NqAPP *app);
}
