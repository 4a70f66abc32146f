/*
 * The particle tool bar (1420, "s3partic", a base tool bar 609) shown for selected particle
 * systems (308): after the base's toggles, the base's Delete button, a Vertex Paint button that
 * starts the host's particle painter on the current layer (only while a painter class is set),
 * and the Convex and Surface buttons that run the particle conversions on the primitive layer.
 * Every button sends recordable events to the application's macro recorder.
 */
#ifndef NQ_SELGAD_S3PARTIC_H
#define NQ_SELGAD_S3PARTIC_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLETOOLGADGET 1420u

#define NqPATGM_QUERYENABLED 1420000        /* reserved */
#define NqPATGM_PARTICLECOLOR 1420001       /* p1 event code: Vertex Paint */
#define NqPATGCM_QUERYPARTICLECOLOR 1420002 /* class method: p1 count, p2 query id, p3 list of NqSELECTED nodes */
#define NqPATGM_CONVEX 1420003              /* p1 event code: Convex */
#define NqPATGM_TOSDS 1420004               /* p1 event code: Surface */

#define NqPATGA_QueryDeleteId 1420500
#define NqPATGA_QueryNoiseId 1420501 /* reserved */
#define NqPATGCA_QueryParticleColorId 1420502
#define NqPATGCA_ParticlePainterIaClid 1420503 /* NqCLID, one for the class: the painter interactor, 0 = none */

typedef struct nqparticletooldata {
    NqOBJ *window;
    NqOBJ *prims;
    NqOBJ *layer;
    NqOBJ *gad_vertp; /* NULL when no painter class was set at creation */
    NqOBJ *gad_conv;
    NqOBJ *gad_tosds;
    NqOBJ *packer; /* the base's; no reference is held */
} NqPARTICLETOOLDATA;

int NqRegisterParticleToolSpecificGadgetClass(NqAPP *app);

/* The layer's extension method "NqDefineParticleColor": starts the painter interactor. */
void *NqPaDefineParticleColor(NqOBJ *layer, void *p1, void *p2, void *p3);

NQ_EXTERN_C_END

#endif
