/*
 * The triangle-set property gadget "p3triset" (class 800, a level gadget 653): shown for
 * selected triangle sets (532). A frame "Triset" shows the face and point counts, the selected
 * point's index and position, the Phong fix value and the selection resolution; below it the
 * point-wise attribute row ("Attribute", "Clear") and the attribute's "Value". Every edit goes to
 * all selected sets; a drag of "Phong Fix", "Position" or a "Value" is one undo step.
 *
 * Registering the class adds the extension method "NqTrisetAddPointwiseChannel" to the
 * primitive layer (73): it adds the point-wise attribute its tags describe (NqTRISA_PointwiseID,
 * Channel, Type, Name) to every selected object of the layer, as one undoable change.
 */
#ifndef NQ_PRIMGAD_P3TRISET_H
#define NQ_PRIMGAD_P3TRISET_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRISETPROPGADGET 800u

/* Methods the widgets are mapped to (p1 event, p2 widget, p3 value). */
#define NqTRISGDM_SELECTPOINT 800000      /* "Selected": index of the point to select */
#define NqTRISGDM_SETPOINT 800001         /* "Position": NqVECTGVAL * */
#define NqTRISGDM_PHONGC 800002           /* "Phong Fix": NqFLOATGVAL * */
#define NqTRISGDM_SELECTRESOLUTION 800003 /* "Select": 0 point, 1 edge, 2 face */
#define NqTRISGDM_ADDTAGPROP 800004       /* p1 attribute tag, p2 channel class: an entry of "Attribute" */
#define NqTRISGDM_ADDUSERTAG 800005       /* p3 tags with NqRA_SenderObject a user channel: an entry */
#define NqTRISGDM_TAGS 800006             /* "Attribute": position of the chosen entry */
#define NqTRISGDM_CLEARTAG 800007         /* "Clear" */
#define NqTRISGDM_FLOAT 800008            /* "Value" of a float attribute */
#define NqTRISGDM_COLOR 800009            /* "Value" of a colour attribute */
#define NqTRISGDM_VECTOR 800010           /* "Value" of a vector attribute */

/* 1 when the class exists after the call (also when it did before), 0 on failure. */
int NqRegisterTrisetPropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
