// The Probe object (2051, "Probe", a level): placed under the physics object it measures (a
// System, Body, Marker, Link or Force), it owns a library probe that the System adds to the
// working system; each time that system records its probes the Probe fetches one quantity of its
// parent (a fixed attribute by index, or the value of a script expression) and puts it out by its
// type: a point of its curve, digits, a point of its recorder function, a trajectory curve, an
// arrow, a script variable or trailing snapshot copies of a shape. Its record carries its
// settings and its recorder after the level's fields as the library's binary stream.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_PROBE 2051u

/* Output types (ChPROBEA_Type). */
#define ChPROBE_CURVE 0
#define ChPROBE_DIGITS 1
#define ChPROBE_RECORDER 2
#define ChPROBE_TRAJECTORY 3
#define ChPROBE_VECTOR 4
#define ChPROBE_JSVARIABLE 5
#define ChPROBE_SNAPSHOTS 6

/* Parent kinds (ChPROBEA_ParentKind). */
#define ChPROBE_NOPARENT 0
#define ChPROBE_BODY 1
#define ChPROBE_MARKER 2
#define ChPROBE_LINK 3
#define ChPROBE_SYSTEM 4
#define ChPROBE_FORCE 5
#define ChPROBE_MOTOR 6 /* a Link whose library link is an engine */

/* Value types (ChPROBEA_ValueType). */
#define ChPROBE_VECTORVALUE 9
#define ChPROBE_QUATERNION 10
#define ChPROBE_SCALAR 11

#define ChPROBE_TEXT_SIZE 350 /* bytes of each text field, the terminator included */

#define ChPROBEA_Type 2051500       /* integer 0 .. 6 */
#define ChPROBEA_Index 2051501      /* integer: the recorded variable of the parent */
#define ChPROBEA_ParentKind 2051502 /* integer 0 .. 6 */
#define ChPROBEA_C1 2051503         /* double *: the current value's components */
#define ChPROBEA_C2 2051504
#define ChPROBEA_C3 2051505
#define ChPROBEA_C4 2051506
#define ChPROBEA_Time 2051507         /* double *: the current time */
#define ChPROBEA_Active 2051508       /* integer: records only while non-zero */
#define ChPROBEA_Curve 2051509        /* NqOBJ *: the probe's curve (the probe's own) */
#define ChPROBEA_Max 2051510          /* double *: the largest value recorded */
#define ChPROBEA_Min 2051511          /* double *: the smallest value recorded */
#define ChPROBEA_Stored 2051512       /* double *: kept with the probe, unused by it */
#define ChPROBEA_AngleRep 2051514     /* integer: 1 Euler, 2 Cardan, 5 Rodrigues, 6 quaternion part */
#define ChPROBEA_MaxPoints 2051515    /* integer: the trajectory's points, 0 unlimited, else at least 3 */
#define ChPROBEA_Recorder 2051516     /* chrono::ChFunction *: SET keeps a duplicate */
#define ChPROBEA_Component 2051517    /* integer 0 .. 6: the plotted number */
#define ChPROBEA_DataChanged 2051518  /* nothing stored: SET tells the dependents */
#define ChPROBEA_ValueType 2051519    /* integer, read only: 9, 10 or 11 */
#define ChPROBEA_Variable 2051520     /* char *: the script variable to set */
#define ChPROBEA_Expression 2051521   /* char *: the script expression to fetch */
#define ChPROBEA_Text 2051522         /* char *: kept with the probe, unused by it */
#define ChPROBEA_ObjectTree 2051523   /* NqLIST *, read only: the parent's script properties */
#define ChPROBEA_Probe 2051525        /* chrono::ChProbe *, read only */
#define ChPROBEA_Origin 2051526       /* char *: the script expression of the arrow's origin */
#define ChPROBEA_Scale 2051527        /* double *: the arrow's length scale */
#define ChPROBEA_Thickness 2051528    /* double *: the arrow's thickness */
#define ChPROBEA_MaxSnapshots 2051529 /* integer: 0 unlimited, else at least 3 */

/* Methods of a Probe. */
#define ChPROBEM_NOTHING 2051000
#define ChPROBEM_NOTHING2 2051002
#define ChPROBEM_CURVEIO 2051003    /* p3 parent widget: the curve import/export window */
#define ChPROBEM_RESET 2051005      /* the recorded data go */
#define ChPROBEM_MONITOR 2051006    /* the monitor window of the probe's type */
#define ChPROBEM_CONTEXT 2051008    /* the parent becomes the script context */
#define ChPROBEM_RECORD 2051009     /* p3 double *: one recording step at that time */
#define ChPROBEM_SETCONTEXT 2051010 /* p3 object: it becomes the script context */
#define ChPROBEM_OBJECTTREE 2051011 /* p1 object, p3 NqLIST *: its script properties */

/* The integer tag on the curves and copies a probe makes: the probe's number. */
#define ChPROBE_MARKTAG ((NqINT)0x4901FE1E)
/* The named integer tag of the arrow symbol's root: 1. */
#define ChPROBE_SYMBOLTAG ((NqINT)0x49737956)

namespace chrono {

class ChExternalObjectCHRprobe : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRprobe(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRprobe(host_object); }
    void onChronoProbeRecord(double t) override;
    void onChronoProbeReset() override;
};

namespace chr {

// While one lives, the probes queue the changes their recording makes to the scene (levels,
// links, curves, copies); the last one to go applies them, so that nothing a probe adds or
// removes reaches the system or the list being walked while it records.
class ProbeRecording {
  public:
    ProbeRecording();
    ~ProbeRecording();
    ProbeRecording(const ProbeRecording &) = delete;
    ProbeRecording &operator=(const ProbeRecording &) = delete;
};

} // namespace chr
} // namespace chrono

extern "C" {
// Registers the class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterMeasureClass(NqAPP *app);
}
