/*
 * The tools of the measuring plug-in: buttons of the host's tool box (tool 187) in the tool
 * group "Measure". The distance tool 2575, the angle tool 2583 and the position-mark tool 2591
 * are toggles; a click asks the current layer, through the application's macro recorder, to
 * start their interactor (nqmsria.h). The volume-measure tool 2723 asks the layer to run the
 * extension method "NqMeasure3D", which wraps the selection in a new volume measure.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRTOOL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MEASURETOOL 2575u
#define NqCLID_ANGLEMEASURETOOL 2583u
#define NqCLID_POSITIONMARKTOOL 2591u
#define NqCLID_VOLUMEMEASURETOOL 2723u

/* The tool group of the four tools (a group id, not a class). */
#define NqCLID_MEASUREGROUP 2590u

/* Instance record of the volume-measure tool (the others keep nothing of their own). */
typedef struct nqvolmeastooldata {
    NqOBJ *layer; /* the layer 63 the action works on */
} NqVOLMEASTOOLDATA;

int NqRegisterMeasureToolClass(NqAPP *app);
int NqRegisterAngleMeasureToolClass(NqAPP *app);
int NqRegisterPositionMarkToolClass(NqAPP *app);
int NqRegisterVolumeMeasureToolClass(NqAPP *app);

/* The extension method "NqMeasure3D" of the layer class 63: in one undo step of the layer's
   primitive layer, a new volume measure goes into the level that holds the selection, the
   selected objects move into it and it becomes the only selected object, in the object space
   of the first of them. Answers 1. */
void *NqMeasure3D(NqOBJ *layer, void *p1, void *p2, void *p3);

NQ_EXTERN_C_END

#endif
