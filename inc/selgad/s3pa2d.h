/*
 * The 2D particle edit tool bar (2829, "s3part2d", a base tool bar 609) shown for selected 2D
 * particles (310): a Length field showing and setting the axis length (the distance between the
 * start and end points) of the selected particles. Each change is recorded as the primitive
 * layer's extension method "NqPa2DSetLength"; one drag of the field is one undo step.
 */
#ifndef NQ_SELGAD_S3PA2D_H
#define NQ_SELGAD_S3PA2D_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_2DPARTICLEEDITTOOLGADGET 2829u

#define Nq2DPATGM_LEN 2829000 /* p1 event code, p3 the Length field's NqFLOATGVAL */

typedef struct nqpart2dtooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, one reference held */
    NqOBJ *gad_len;
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* 1 while a Length drag holds an open undo step */
} NqPART2DTOOLDATA;

int NqRegister2DParticleEditToolGadgetClass(NqAPP *app);

/* The primitive layer's extension method "NqPa2DSetLength": p1 the editing flag (only the
   selected particles of objects in point-edit mode), p3 the address of the new length (a
   double, the first field of the Length field's value record). Answers the layer. */
void *NqPa2DSetLength(NqOBJ *layer, void *p1, void *p2, void *p3);

NQ_EXTERN_C_END

#endif
