/*
 * The position mark 2594 ("nqposmark") of the measuring plug-in: one point of the scene,
 * labelled in renderings with the coordinates of the mark's origin (or its name) and drawn,
 * by its style, with a ball at the point or a leader line with an arrow head. It takes the
 * text size, line radius and render switches of the measure base (nqmsrbase.h) and answers
 * the primitive protocol of a one-point primitive, so that moving, snapping and selecting
 * work on it.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRPOS_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRPOS_H

#include "core/nqcoordsys.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrprim.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POSITIONMARK 2594u

#define NqPOSMA_Position 2594500 /* NqVECTOR *: SET the absolute position (the mark's space moves there); GET it */
#define NqPOSMA_Style 2594501    /* NqINT: NqPOSMSTYLE_... */

/* Styles; other values are kept as given and drawn like NqPOSMSTYLE_NONE. */
#define NqPOSMSTYLE_NONE 0 /* the label only */
#define NqPOSMSTYLE_DOT 1  /* a ball at the point and the label */
#define NqPOSMSTYLE_LINE 2 /* a leader line from the point to the origin with an arrow head, and the label */
#define NqPOSMSTYLE_LAST 3

/* Instance record of the class (32 bytes). */
typedef struct nqposmarkdata {
    NqVECTOR point;   /* the marked point, object space; (0, 0, 0) */
    NqUBYTE selected; /* selection value of the point's handle; 0 */
    NqINT style;      /* NqPOSMSTYLE_DOT */
} nqposmarkdata;

/* The host's one-dimensional particle 701, the ball a scanline or post-processing renderer
   draws at a point. */
#ifndef NqCLID_FRPARTICLE1D
#define NqCLID_FRPARTICLE1D 701u
#define NqFP1DA_Points 701500    /* NqVECTOR * */
#define NqFP1DA_Count 701501     /* int */
#define NqFP1DA_Order 701502     /* int */
#define NqFP1DA_Diameters 701503 /* NqFLOAT * */
#endif

int NqRegisterPositionMarkClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
