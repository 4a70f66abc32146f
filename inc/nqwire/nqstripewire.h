/*
 * Stripe wires: boolean wires (8) that draw a box-shaped object (a geometry manager, a box
 * deformer) as stripes laid across the face of its box spanned by the edges P0-P1 and P0-P2.
 * The host's wire machinery draws; the class lays the stripes (NqWIREM_CALCSTRIPE), sets their
 * densities from the object's NqPRIMA_WireQuality2 (4q along, q + 1 across), keeps a class-wide
 * colour and binds itself to the object class through its wire-for-object class attributes.
 *
 * A plug-in describes its wire once, in static storage, and registers it:
 *
 *     static NqSTRIPEWIRE wire = {NqCLID_WIGM, NqCLID_GM, NqWIGMM_WIREFOROBJECT,
 *                                 NqGMA_P0, NqGMA_P1, NqGMA_P2, "nqwigm", "nqgmanag",
 *                                 "Geometry manager wire", NqRegisterWiBooleanClass};
 *     NqRegisterStripeWireClass(app, &wire);
 */
#ifndef NQ_NQWIRE_NQSTRIPEWIRE_H
#define NQ_NQWIRE_NQSTRIPEWIRE_H

#include "core/nqcolor.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqoops.h"

#ifdef __cplusplus
struct NqSTRIPEWIRE {
    NqCLID clid;        /* the wire class */
    NqCLID object_clid; /* the class whose objects it draws */
    int wire_method;    /* class method, p3 the object: a new wire for it */
    NqINT p0, p1, p2;   /* the object's attributes of its box's corners */
    const char *name, *catalog, *description;
    int (*register_super)(NqAPP *app); /* registers the boolean wire (the host's) */
    /* Kept by the class. */
    NqCLASSREG reg;
    NqWIRECOLOR color;
};

/* Registers the wire class `wire` describes (once; again after the class was freed) and binds
   it to its object class. Nonzero when the class exists afterwards. At most 8 stripe wire
   classes exist at once. */
int NqRegisterStripeWireClass(NqAPP *app, NqSTRIPEWIRE *wire);
#endif

#endif
