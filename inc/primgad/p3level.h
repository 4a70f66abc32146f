/*
 * The level property gadget "p3level" (class 653) and the records every property gadget of
 * libnqprimgad shares.
 *
 * A property gadget edits the objects selected in a layer: the host's properties window creates
 * it with NqWGA_Parent (its window) and NqWGA_Model (the object layer), asks it with
 * NqPRPGADM_NEEDSUPDATE whether a changed attribute concerns it and refreshes it with
 * NqPRPGADM_DOUPDATE. Each widget the gadget creates is mapped to one method of the gadget;
 * the method writes the edited value to every selected object.
 *
 * The level gadget edits the boolean type and the simulation flag of levels. It is the base of
 * the constructor gadget, the fractal tree, extrusion and fiber gadgets and of the object
 * gadgets plug-ins derive; a derived gadget may hide the level's two widgets with the create
 * tags below.
 */
#ifndef NQ_PRIMGAD_P3LEVEL_H
#define NQ_PRIMGAD_P3LEVEL_H

#include "oops/nqtypes.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LEVELGADGET 653u

/* Create tags (read at creation only). */
#define NqLEVELPROPGA_HideBoolean 653500    /* NqBOOL: no boolean-type cycle */
#define NqLEVELPROPGA_HideSimulation 653501 /* NqBOOL: no simulation checkbox */

/* Methods the widgets are mapped to: p1 event, p2 widget, p3 the int value. */
#define NqLEVELPROPGM_SETTYPE 653000    /* writes the level's boolean type */
#define NqLEVELPROPGM_SIMULATION 653001 /* writes the level's simulation flag */

/* The transformation of a primitive: the derived gadgets that show it refresh on it. */
#ifndef NqPRIMM_TRANSFORM
#define NqPRIMM_TRANSFORM 140081
#endif

/* Positions of the boolean-type cycle: the values of the level's boolean type. */
#define NqLEVELPROPG_UNION 0
#define NqLEVELPROPG_INTERSECTION 1
#define NqLEVELPROPG_BOUNDARYSOLID 2
#define NqLEVELPROPG_MATERIALAVERAGE 3

/* Nonzero when the class exists after the call. */
int NqRegisterLevelGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
