/*
 * The 3D particle edit tool bar (2450, "s3part3d", a base tool bar 609) shown for selected 3D
 * particles (311): Roll XYZ (each selected particle's axes move on: x to y, y to z, z to x),
 * Orthogonal (the axes made perpendicular, keeping axis 1's direction and every length) and a
 * Size field showing and setting the three radii (axis lengths) of the selected particles.
 * Roll XYZ and Orthogonal are recorded; one drag of the Size field is one undo step.
 */
#ifndef NQ_SELGAD_S3PA3D_H
#define NQ_SELGAD_S3PA3D_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_3DPARTICLEEDITTOOLGADGET 2450u

#define Nq3DPATGM_SIZE 2450000       /* p1 event code, p3 the Size field's NqVECTGVAL */
#define Nq3DPATGM_ORTHOGONAL 2450001 /* p1 event code */
#define Nq3DPATGM_ROLL 2450002       /* p1 event code */

typedef struct nqpart3dtooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, one reference held */
    NqOBJ *gad_size;
    NqOBJ *gad_roll;
    NqOBJ *gad_ortho;
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* 1 while a Size drag holds an open undo step */
} NqPART3DTOOLDATA;

int NqRegister3DParticleEditToolGadgetClass(NqAPP *app);

/* The primitive layer's extension methods "NqPart3DRoll" and "NqPart3DMakeOrthogonal". */
void *NqPa3DRollXYZ(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqPa3DNormalize(NqOBJ *layer, void *p1, void *p2, void *p3);

NQ_EXTERN_C_END

#endif
