/*
 * The mapping gadget "p3map" (class 241, a property gadget on the root 167), the property
 * gadget of texture mappings (NqCLID_MAPPING 514) and the base class of every mapping gadget.
 *
 * It edits what every mapping has: the material or effect it maps (two list-layer cycles that
 * both write NqMAPA_Name), the transform (Translate, Scale, Rotate, Skew), the Scope and its
 * fading at the X, Y and Z edges, the Finite X/Y/Z flags and the Priority, on every selected
 * mapping at once. The material selector is usable only when the selection maps materials
 * (NqMAPA_SourceBaseClid 792), the effect selector only when it maps post-particle effects
 * (296); a selection of both kinds disables both. A drag of a vector or float field is one
 * undo step; the selectors, check boxes and Priority write without a bracket.
 *
 * What a subclass (the gadget of one mapping kind) relies on:
 *  - Registration: it calls NqRegisterMappropgadgetClass first and fails when that answers 0;
 *    it makes its class with superclass NqCLID_MAPPROPGADGET and binds it to its own mapping
 *    class (INSTALLPRPGADCLASS) once its class exists.
 *  - CREATE: it passes NqRM_CREATE on first. The base makes its fourteen widgets, inserts them
 *    into the root's geometry manager (GET NqPRPGADA_Gmanager), maps them to 241000-241014,
 *    applies NqPRPGADA_Materials, NqPRPGADA_PostEffects, NqPRPGADA_UnitConverter, NqWGA_Parent
 *    and NqWGA_Model, and then sends the object NqRM_UPDATE (p1 = p2 = p3 = 0) through the
 *    object's own dispatcher: the subclass receives it before it has made any widget of its
 *    own, so it must not touch its widgets then. The subclass then reads NqWGA_Parent, GETs the
 *    geometry manager and inserts its widgets there: they follow the base's "Finite Z". Its
 *    widgets are mapped to methods of its own class number; 241000-241014 are the base's.
 *    When the base's creation fails the subclass gets NULL (the half-made object is already
 *    deleted); when the subclass's own part fails it deletes the object (NqObjectDelete), whose
 *    DELETE then reaches its dispatcher with the widgets it has not made still NULL.
 *  - SET: it takes its own tags and, unless creating, passes every other tag on. The base
 *    re-parents its widgets on a new NqWGA_Parent, keeps NqWGA_Model, hands
 *    NqPRPGADA_UnitConverter to its vector and float fields, and gives NqPRPGADA_Materials and
 *    NqPRPGADA_PostEffects to its two selectors; those two stop at the base.
 *  - NqPRPGADM_NEEDSUPDATE: it answers TRUE for its own tags and passes the rest on; the base
 *    answers TRUE for 0 and the mapping tags it shows.
 *  - NqPRPGADM_DOUPDATE: it refreshes its own widgets and passes the method on; the base
 *    refreshes its widgets and the selectors' enabling, then the root. A NULL select list
 *    leaves the widgets as they are.
 *  - DELETE: it unmaps its widgets and passes NqRM_DELETE on; the base closes a drag's undo
 *    step that is still open and unmaps its own.
 *  - NqRCM_FREECLASS: each class closes its own catalogue on its own class object.
 */
#ifndef NQ_PRIMGAD_P3MAP_H
#define NQ_PRIMGAD_P3MAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MAPPROPGADGET 241u

/* The methods the base's widgets are mapped to (p1 the event code, p3 the widget's value). */
#define NqPMAPGM_MATERIAL 241000       /* material selector: its chosen label to NqMAPA_Name */
#define NqPMAPGM_TRANSLATE 241001      /* NqVECTGVAL * */
#define NqPMAPGM_SCALE 241002          /* NqVECTGVAL * */
#define NqPMAPGM_ROTATE 241003         /* NqVECTGVAL * */
#define NqPMAPGM_SKEW 241004           /* NqVECTGVAL * */
#define NqPMAPGM_EFFECT 241005         /* effect selector: its chosen label to NqMAPA_Name */
#define NqPMAPGM_FILTERMATERIAL 241006 /* p3 a candidate: nonzero when the material selector lists it */
#define NqPMAPGM_FINITEX 241007        /* int */
#define NqPMAPGM_FINITEY 241008        /* int */
#define NqPMAPGM_FINITEZ 241009        /* int */
#define NqPMAPGM_SETSCOPE 241010       /* NqFLOATGVAL * */
#define NqPMAPGM_SETFADEX 241011       /* NqFLOATGVAL * */
#define NqPMAPGM_SETFADEY 241012       /* NqFLOATGVAL * */
#define NqPMAPGM_SETFADEZ 241013       /* NqFLOATGVAL * */
#define NqPMAPGM_SETPRIORITY 241014    /* int */

/* Nonzero when the class exists after the call; the property-gadget root must exist. */
int NqRegisterMappropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
